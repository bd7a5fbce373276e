#include "view/axisticks.h"

double nextTickStep(double step) {
  // 1 -> 2 -> 5 -> 10: the mantissa decides the factor.
  double m = step;
  while (m >= 10.0) m /= 10.0;
  while (m < 1.0) m *= 10.0;
  return m > 4.0 ? step * 2.0 : (m > 1.5 ? step * 2.5 : step * 2.0);
}

double timeTickStep(double pitch) {
  double step = 1.0;
  // pitch > 0: a run has at least one sample interval; the guard ends the loop on 0 or nan.
  for (int n = 0; n < 64 && !(step * pitch >= minTimeTickGap); n++) step = nextTickStep(step);
  return step;
}

double valueTickStep(double vPitch) {
  // Baselines: +step label at y = v - upperLabelDrop, -step label at -v + lowerLabelRise;
  // the lower label's ink reaches valueLabelHeight above its baseline.
  const double needed = valueLabelHeight + valueLabelGap + upperLabelDrop + lowerLabelRise;
  double step = 1.0;
  for (int n = 0; n < 64 && !(2.0 * step * vPitch >= needed); n++) step = nextTickStep(step);
  return step;
}

double timeLabelX(double X, int seconds, double width, double right) {
  double x = seconds < 10 ? X : X - 0.02;
  if (x + width > right - edgeClearance) x = right - edgeClearance - width;
  return x;
}

double timeLabelBaseline(double x, double width, double titleX, double titleWidth) {
  const bool meets = x < titleX + titleWidth + titleClearance && x + width > titleX - titleClearance;
  return meets ? timeLabelBelowTitleDy : timeLabelDy;
}
