// The three time-series graphs on the right: x(t), y(t) and the path deviation d(t).
#pragma once

#include "view/primitives.h"

// Graph origins [scene units]: time runs right from O, values up from O.y.
constexpr Point2 xGraphOrigin{0.4, 0.68};
constexpr Point2 yGraphOrigin{0.4, 0.07};
constexpr Point2 dGraphOrigin{0.4, -0.56};

// Axis kinds of drawGraphAxes: metre labels, or tenth-metre labels (d graph, 10 * error).
constexpr int axisMetres = 1;
constexpr int axisDeviation = 2;

// Which recorded quantity plotSeries draws.
enum GraphSeries {
  seriesRefX,    // reference trajectory x, samples 0..refCount
  seriesRunX,    // feedback trajectory x, samples 0..count of the shown run
  seriesRefY,    // reference trajectory y
  seriesRunY,    // feedback trajectory y
  seriesErrX,    // feedback deviation dx
  seriesErrY,    // feedback deviation dy
  seriesDev,     // signed lateral deviation d
};

// the three graphs of mechanism AGV with step dots at refStep and runStep:
// drawGraphCurves, then drawStepDots.
void drawGraphs(int AGV, int refStep, int runStep);
// the graphs' texts, axes, reference end dots and the seven series of mechanism AGV.
void drawGraphCurves(int AGV);
// compare: over the d(t) graph of mechanism AGV, the d(t) of all five feedback
// runs in their scheme colours on the time axis of the longest (D dashed).
void drawCompareDeviation(int AGV);
// the black dots of the current animation steps on the three graphs.
void drawStepDots(int AGV, int refStep, int runStep);
// one series of mechanism index i, clipped to the band O.y +- 0.3 (segments with an end outside are left out).
void plotSeries(Point2 O, double hScale, double scale, double width, int i, GraphSeries series, const Colour& c);
// time axis with one tick per second and its end label (below the graph's title
// where the two would meet), right edge, value ticks and labels, value axis.
void drawGraphAxes(int kind, Point2 O, const char* title, double tEnd, double maxAbs);
