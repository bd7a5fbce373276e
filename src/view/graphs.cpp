#include "view/graphs.h"

#include <cmath>
#include <cstdio>

#include "sim/shown.h"
#include "sim/store.h"
#include "view/axisticks.h"
#include "view/fonts.h"
#include "view/schemecolours.h"
#include "view/viewstate.h"

namespace {

constexpr double refWidth = 0.005;   // red reference curves (2 pixels)
constexpr double runWidth = 0.008;   // green run curves (3.2 pixels)
constexpr double errWidth = 0.003;   // thin error curves (1.2 pixels)
constexpr double compareWidth = 0.005;  // the five d(t) curves of compare (2 pixels)
constexpr double axisWidth = 0.006;  // time and value axes (2.4 pixels)
constexpr double endDotRadius = 0.01;
constexpr double stepDotRadius = 0.006;
constexpr double errDotRadius = 0.004;
constexpr double timeTickLength = 0.015;
constexpr double valueTickLength = 0.02;
constexpr double metre = 1.0;  // value tick pitch: one metre (a tenth of a metre of error on d)

// Values of one series, copied out of the display set before plotting, and the
// ends of the segments that lie inside the band.
double seriesBuffer[MAX];
Point2 segments[2 * MAX];

// The graphs' titles.
constexpr const char* xTitle = "x(t) and error";
constexpr const char* yTitle = "y(t) and error";
constexpr const char* dTitle = "path deviation d(t)";

// One graph's fixed texts, relative to its origin.
void graphTexts(Point2 O, const char* title, const char* unit, const char* note, bool withColours) {
  const BitmapFont h18 = fontHelvetica18;
  drawText(static_cast<float>(O.x + graphTitleDx), static_cast<float>(O.y + graphTitleDy), h18, title);
  if (withColours) {
    drawText(static_cast<float>(O.x + 0.11), static_cast<float>(O.y + 0.2), h18, "red :Theory");
    drawText(static_cast<float>(O.x + 0.11), static_cast<float>(O.y + 0.15), h18, "green:Real(FBC)");
  }
  drawText(static_cast<float>(O.x - 0.1), static_cast<float>(O.y + 0.2), h18, unit);
  drawText(static_cast<float>(O.x + 0.25), static_cast<float>(O.y + 0.05), fontHelvetica12, note);
}

// Value of a series at sample k of mechanism index i.
double seriesValue(int i, GraphSeries series, int k) {
  switch (series) {
    case seriesRefX: return disp.ref[i][k].v[iX];
    case seriesRunX: return disp.fb[i][k].v[iX];
    case seriesRefY: return disp.ref[i][k].v[iY];
    case seriesRunY: return disp.fb[i][k].v[iY];
    case seriesErrX: return disp.fbDev[i][k].v[iX];
    case seriesErrY: return disp.fbDev[i][k].v[iY];
    case seriesDev: return disp.fbDev[i][k].v[iD];
  }
  return 0.0;
}

int seriesLast(int i, GraphSeries series) {
  if (series == seriesRefX || series == seriesRefY) return disp.refCount[i];
  return store.count[i][shownMode];
}

// A value label other than the four of one metre, right-aligned left of the value axis.
void valueLabel(Point2 O, double baseline, double value) {
  char text[24];
  std::snprintf(text, sizeof text, "%g", value);
  const double width = textWidth(fontHelvetica18, text) / pixelsPerUnit;
  drawText(static_cast<float>(O.x - valueLabelRightGap - width), static_cast<float>(baseline),
           fontHelvetica18, text);
}

}  // namespace

namespace {

// draws seriesBuffer[0..n] as one series; dash > 0 keeps dash segments of
// every 2 dash (a dashed line), 0 all of them.
void plotBuffer(Point2 O, double hScale, double scale, double width, int n, int dash, const Colour& c) {
  Point2 prev{O.x, O.y + scale * seriesBuffer[0]};
  int drawn = 0;
  for (int k = 1; k <= n; k++) {
    const Point2 cur{O.x + k * hScale, O.y + scale * seriesBuffer[k]};
    const bool inDash = dash == 0 || ((k - 1) / dash) % 2 == 0;
    if (inDash && std::fabs(prev.y - O.y) < graphHalfHeight && std::fabs(cur.y - O.y) < graphHalfHeight) {
      segments[2 * drawn] = prev;
      segments[2 * drawn + 1] = cur;
      drawn++;
    }
    prev = cur;
  }
  drawThickLines(segments, drawn, width, c);  // one drawThickLine per segment kept
}

}  // namespace

void plotSeries(Point2 O, double hScale, double scale, double width, int i, GraphSeries series, const Colour& c) {
  const int n = seriesLast(i, series);
  for (int k = 0; k <= n; k++) seriesBuffer[k] = seriesValue(i, series, k);
  plotBuffer(O, hScale, scale, width, n, 0, c);
}

void drawGraphAxes(int kind, Point2 O, const char* title, double tEnd, double maxAbs) {
  const double right = O.x + graphWidth;
  drawThickLine(O, {right, O.y}, axisWidth, black);

  const double pitch = graphWidth / tEnd;
  const int nT = static_cast<int>(tEnd);
  // One tick per second while they stand apart; thinned on long runs.
  const int every = static_cast<int>(timeTickStep(pitch));
  for (int k = every; k <= nT; k += every)
    drawLine({O.x + k * pitch, O.y}, {O.x + k * pitch, O.y + timeTickLength}, black);
  const double X = nT == 0 ? right : O.x + nT * pitch;
  char label[24];
  std::snprintf(label, sizeof label, "%ds", nT);
  const double width = textWidth(fontHelvetica12, label) / pixelsPerUnit;
  const double labelX = timeLabelX(X, nT, width, right);
  const double titleWidth = textWidth(fontHelvetica18, title) / pixelsPerUnit;
  const double labelDy = timeLabelBaseline(labelX, width, O.x + graphTitleDx, titleWidth);
  drawText(static_cast<float>(labelX), static_cast<float>(O.y + labelDy), fontHelvetica12, label);

  drawLine({right, O.y - graphHalfHeight}, {right, O.y + graphHalfHeight}, black);

  const BitmapFont h18 = fontHelvetica18;
  const double vPitch = metre * graphHalfHeight / maxAbs;
  const int nV = static_cast<int>((maxAbs + 0.001) / metre);
  const double step = nV >= 1 ? valueTickStep(vPitch) : metre;
  if (step != metre) {  // far-reaching coordinates: ticks and labels at a coarser step
    const int n = static_cast<int>((maxAbs + 0.001) / step);
    const double sPitch = step * vPitch;
    for (int j = -n; j <= n; j++)
      drawLine({O.x, O.y + j * sPitch}, {O.x + valueTickLength, O.y + j * sPitch}, black);
    valueLabel(O, O.y + sPitch - upperLabelDrop, kind == axisMetres ? step : step / 10.0);
    valueLabel(O, O.y - sPitch + lowerLabelRise, kind == axisMetres ? -step : -step / 10.0);
  } else if (nV >= 1) {
    for (int j = -nV; j <= nV; j++)
      drawLine({O.x, O.y + j * vPitch}, {O.x + valueTickLength, O.y + j * vPitch}, black);
    if (kind == axisMetres) {
      drawText(static_cast<float>(O.x - 0.03), static_cast<float>(O.y + vPitch - 0.02), h18, "1");
      drawText(static_cast<float>(O.x - 0.05), static_cast<float>(O.y - vPitch + 0.01), h18, "-1");
    } else {
      drawText(static_cast<float>(O.x - 0.06), static_cast<float>(O.y + vPitch - 0.02), h18, "0.1");
      drawText(static_cast<float>(O.x - 0.09), static_cast<float>(O.y - vPitch + 0.01), h18, "-0.1");
    }
  } else {  // below a metre: half-metre ticks
    const double half = vPitch / 2.0;
    drawLine({O.x, O.y + half}, {O.x + valueTickLength, O.y + half}, black);
    drawLine({O.x, O.y - half}, {O.x + valueTickLength, O.y - half}, black);
    if (kind == axisMetres) {
      drawText(static_cast<float>(O.x - 0.06), static_cast<float>(O.y + half - 0.02), h18, "0.5");
      drawText(static_cast<float>(O.x - 0.09), static_cast<float>(O.y - half + 0.01), h18, "-0.5");
    } else {
      drawText(static_cast<float>(O.x - 0.09), static_cast<float>(O.y + half - 0.02), h18, "0.05");
      drawText(static_cast<float>(O.x - 0.12), static_cast<float>(O.y - half + 0.01), h18, "-0.05");
    }
  }

  drawThickLine({O.x, O.y - graphHalfHeight}, {O.x, O.y + graphHalfHeight}, axisWidth, black);
}

void drawGraphs(int AGV, int refStep, int runStep) {
  drawGraphCurves(AGV);
  drawStepDots(AGV, refStep, runStep);
}

namespace {

// Scales of mechanism index i's graphs [scene units per metre, per sample].
struct GraphScales {
  double vScale;   // value scale: maxAbs of the CP run reaches the band's edge
  double eScaleX;  // x error, 5 times enlarged
  double eScale;   // y error and d, 10 times enlarged
  double hScale;   // time scale: the longer run fills the width
};

GraphScales scalesOf(int i) {
  const double vScale = graphHalfHeight / view.extents[i].maxAbs;
  // Runs on a path shorter than one step of travel can both end at sample 0;
  // their single sample then stands on the value axis instead of at infinity.
  return {vScale, 5.0 * vScale, 10.0 * vScale, graphWidth / (disp.dispCount[i] > 0 ? disp.dispCount[i] : 1)};
}

}  // namespace

void drawGraphCurves(int AGV) {
  const int i = AGV - 1;
  const Point2 Ox = xGraphOrigin, Oy = yGraphOrigin, Od = dGraphOrigin;
  const double maxAbs = view.extents[i].maxAbs;
  const GraphScales g = scalesOf(i);
  const double vScale = g.vScale, eScaleX = g.eScaleX, eScale = g.eScale, hScale = g.hScale;
  const double tEnd = disp.dispTime[i];

  graphTexts(Ox, xTitle, "x[m]", "thin line:5*error", true);
  graphTexts(Oy, yTitle, "y[m]", "thin line:10*error", true);
  graphTexts(Od, dTitle, "d[m]", "10*error", false);

  drawGraphAxes(axisMetres, Ox, xTitle, tEnd, maxAbs);
  drawGraphAxes(axisMetres, Oy, yTitle, tEnd, maxAbs);
  drawGraphAxes(axisDeviation, Od, dTitle, tEnd, maxAbs);

  const int last = disp.refCount[i];
  drawDisc({Ox.x, Ox.y + vScale * disp.ref[i][0].v[iX]}, endDotRadius, red);
  drawDisc({Ox.x + graphWidth, Ox.y + vScale * disp.ref[i][last].v[iX]}, endDotRadius, red);
  drawDisc({Oy.x, Oy.y + vScale * disp.ref[i][0].v[iY]}, endDotRadius, red);
  drawDisc({Oy.x + graphWidth, Oy.y + vScale * disp.ref[i][last].v[iY]}, endDotRadius, red);

  plotSeries(Ox, hScale, vScale, refWidth, i, seriesRefX, red);
  plotSeries(Ox, hScale, vScale, runWidth, i, seriesRunX, green);
  plotSeries(Oy, hScale, vScale, refWidth, i, seriesRefY, red);
  plotSeries(Oy, hScale, vScale, runWidth, i, seriesRunY, green);
  plotSeries(Ox, hScale, eScaleX, errWidth, i, seriesErrX, green);
  plotSeries(Oy, hScale, eScale, errWidth, i, seriesErrY, green);
  plotSeries(Od, hScale, eScale, errWidth, i, seriesDev, green);
}

void drawCompareDeviation(int AGV) {
  const int i = AGV - 1;
  const Point2 Od = dGraphOrigin;
  const double maxAbs = view.extents[i].maxAbs;
  const double eScale = scalesOf(i).eScale;
  // The common time axis: the longest of the five runs.
  int longest = modeKnown;
  for (int m = modeKnown; m < modeKnown + comparedschemes(); m++)
    if (store.count[i][m] > store.count[i][longest]) longest = m;
  const int nMax = store.count[i][longest];
  const double hScale = graphWidth / (nMax > 0 ? nMax : 1);
  // White over the shown scheme's graph, up to the y(t) graph's band.
  drawRect({Od.x - 0.05, -1.0}, 2.0, Od.y + graphHalfHeight + 1.0 + 0.025, 0.0, white);
  graphTexts(Od, dTitle, "d[m]", "10*error", false);
  drawGraphAxes(axisDeviation, Od, dTitle, store.endTime[i][longest], maxAbs);
  for (int s = 0; s < comparedschemes(); s++) {
    const int m = modeKnown + s, n = store.count[i][m];
    for (int k = 0; k <= n; k++) seriesBuffer[k] = store.dev[m - 2][i][k].v[iD];
    plotBuffer(Od, hScale, eScale, compareWidth, n, s == dashedScheme ? dashSegments : 0, schemeColours[s]);
  }
}

void drawStepDots(int AGV, int refStep, int runStep) {
  const int i = AGV - 1;
  const Point2 Ox = xGraphOrigin, Oy = yGraphOrigin, Od = dGraphOrigin;
  const GraphScales g = scalesOf(i);
  const double vScale = g.vScale, eScaleX = g.eScaleX, eScale = g.eScale, hScale = g.hScale;
  const double tRef = refStep * hScale;
  const double tRun = runStep * hScale;
  drawDisc({Ox.x + tRef, Ox.y + vScale * disp.ref[i][refStep].v[iX]}, stepDotRadius, black);
  drawDisc({Ox.x + tRun, Ox.y + vScale * disp.fb[i][runStep].v[iX]}, stepDotRadius, black);
  drawDisc({Ox.x + tRun, Ox.y + eScaleX * disp.fbDev[i][runStep].v[iX]}, errDotRadius, black);
  drawDisc({Oy.x + tRef, Oy.y + vScale * disp.ref[i][refStep].v[iY]}, stepDotRadius, black);
  drawDisc({Oy.x + tRun, Oy.y + vScale * disp.fb[i][runStep].v[iY]}, stepDotRadius, black);
  drawDisc({Oy.x + tRun, Oy.y + eScale * disp.fbDev[i][runStep].v[iY]}, errDotRadius, black);
  drawDisc({Od.x + tRun, Od.y + eScale * disp.fbDev[i][runStep].v[iD]}, stepDotRadius, black);
}
