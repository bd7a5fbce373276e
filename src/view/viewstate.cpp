#include "view/viewstate.h"

ViewState view;

void setViewDefaults() {
  view.panX = 0.0;
  view.panY = 0.0;
  view.worldOffsetX = -2.0;
  view.worldOffsetY = -0.5;
}

void computeExtents(int n, const double points[][2], TrajectoryExtents& out) {
  double max = -1000.0;
  double min = 1000.0;
  for (int i = 0; i <= n; i++) {
    const double x = points[i][0];
    const double y = points[i][1];
    if (x > max) max = x;
    if (y > max) max = y;
    if (x < min) min = x;
    if (y < min) min = y;
  }
  out.max = max;
  out.min = min;
  out.maxAbs = max < 0 ? -max : max;
  const double absMin = min < 0 ? -min : min;
  if (absMin > out.maxAbs) out.maxAbs = absMin;
  if (!(out.maxAbs >= minExtent)) out.maxAbs = minExtent;
}
