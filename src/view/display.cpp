#include "view/display.h"

#include <cmath>

#include "base/model.h"  // TWO_PI
#include "path/families.h"
#include "path/pathsetup.h"
#include "sim/shown.h"
#include "sim/store.h"
#include "view/figures.h"
#include "view/graphs.h"
#include "view/keyhelp.h"
#include "view/lawmarks.h"
#include "view/legend.h"
#include "view/schemecolours.h"
#include "view/viewstate.h"

namespace {

constexpr double cpCurveWidth = 0.03 * baseScale;  // 2.4 pixels at every zoom
constexpr double baseCircleWidth = 0.002;          // 0.8 pixels: a thin guide
constexpr int baseCircleSegments = 100;

// World origin in scene units.
Point2 worldOrigin() {
  return {view.zoom * view.worldOffsetX + view.panX, view.zoom * view.worldOffsetY + view.panY};
}

Point2 positionOf(const TrajectorySample& s) { return {s.v[iX], s.v[iY]}; }

// Scene positions of the trail's markers and the ends of the red curve's segments.
Point2 trail[MAX];
Point2 curve[2 * MAX];

// true for a family drawn over its base circle (the wavy circle's).
bool hasbasecircle(int I) {
  const PathFamily* f = pathfamily(I);
  return f != nullptr && f->baseCircle;
}

// The base circle of the wavy circle (path 16), radius R16 around the world origin.
void drawBaseCircle(Point2 O) {
  const double r = view.zoom * pathParams.R16;
  Point2 prev{O.x + r, O.y};
  for (int k = 0; k <= baseCircleSegments; k++) {
    const double a = TWO_PI * k / baseCircleSegments;
    const Point2 cur{O.x + r * std::cos(a), O.y + r * std::sin(a)};
    drawThickLine(prev, cur, baseCircleWidth, red);
    prev = cur;
  }
}

// --- Kept layers of the frame ----------------------------------------------
// Two parts of the frame seldom change: the path view's background with the
// trail's markers, and the graph layer. A target may keep them (the OpenGL target
// keeps them as pixels); the scene tells it what they depend on.

bool layersKept = true;  // owner: keepFrameLayers

// What the path view's background shows, apart from the trail's markers: the
// legend texts, path 16's base circle, the view and the lost-path message.
// Doubles only, so that the target can compare its bytes.
struct BackgroundKey {
  double AGV, mode, I, R16;
  double zoom, panX, panY, offsetX, offsetY;
  double lost;
};

// What the graph layer shows besides the samples it plots: the scales.
struct GraphKey {
  double AGV, mode;
  double refCount, runCount, dispCount;
  double dispTime, maxAbs;
};

// The path view's background: everything of the frame before the markers.
void drawBackground(Point2 O, bool lost) {
  beginFrame();
  drawTitle();
  drawLegend();
  drawGrid(O, 0.0, gridHalfCount, view.zoom, view.zoom);
  if (lost) drawText(-0.5f, -0.5f, fontHelvetica18, "Lost Path Sensing!");
  if (hasbasecircle(pathParams.I)) drawBaseCircle(O);
}

// Background and markers 0..markers-1 (scene positions in trail), from the target's kept copy where it has one.
void drawBackgroundAndTrail(Point2 O, bool lost, int markers) {
  if (!layersKept) {
    drawBackground(O, lost);
    drawDiscs(trail, markers, markerRadius, green);
    return;
  }
  const BackgroundKey key{static_cast<double>(AGV), static_cast<double>(shownMode), static_cast<double>(pathParams.I),
                          pathParams.R16, view.zoom, view.panX, view.panY, view.worldOffsetX, view.worldOffsetY,
                          lost ? 1.0 : 0.0};
  const LayerBlock blocks[1] = {{&key, static_cast<long>(sizeof key)}};
  DrawTarget& t = target();
  const int kept = t.putBackground(blocks, 1, trail, markers);
  if (kept > 0) {
    drawDiscs(trail + kept, markers - kept, markerRadius, green);
  } else {
    drawBackground(O, lost);
    drawDiscs(trail, markers, markerRadius, green);
  }
  t.keepBackground(blocks, 1, trail, markers);
}

// The white panel and the graphs without their step dots.
void drawGraphLayer() {
  // White panel behind the graphs: hides the path view right of x = 0.35.
  drawRect({yGraphOrigin.x - 0.05, yGraphOrigin.y - 5.0}, 2.0, 10.0, 0.0, white);
  drawGraphCurves(AGV);
}

// True when the target holds the graph layer of now, to be put with putOverlay.
bool holdGraphLayer() {
  if (!layersKept) return false;
  const int a = AGV - 1;
  const GraphKey key{static_cast<double>(AGV),
                     static_cast<double>(shownMode),
                     static_cast<double>(disp.refCount[a]),
                     static_cast<double>(store.count[a][shownMode]),
                     static_cast<double>(disp.dispCount[a]),
                     disp.dispTime[a],
                     view.extents[a].maxAbs};
  const LayerBlock blocks[4] = {
      {&key, static_cast<long>(sizeof key)},
      {disp.ref[a], static_cast<long>((key.refCount + 1) * sizeof(TrajectorySample))},
      {disp.fb[a], static_cast<long>((key.runCount + 1) * sizeof(TrajectorySample))},
      {disp.fbDev[a], static_cast<long>((key.runCount + 1) * sizeof(DeviationSample))}};
  return target().holdOverlay(blocks, 4, drawGraphLayer);
}

constexpr double compareTrailWidth = 0.005;  // the five trails of compare (2 pixels)

// The compare frame, drawn afresh (the kept layers stay those of the shown
// scheme): the path view with the feedback trails of all five schemes of the
// shown mechanism as lines in their colours, no vehicle and no step dots; the
// graphs of the shown scheme with the five d(t) over its d(t).
void drawCompareFrame() {
  const int a = AGV - 1;
  const Point2 O = worldOrigin();
  drawBackground(O, false);
  drawCompareLegend();
  // the CP curve under the trails, which are what compare is about
  const int nRef = disp.refCount[a];
  for (int k = 1; k <= nRef; k++) {
    curve[2 * k - 2] = sceneOf(positionOf(disp.ref[a][k - 1]));
    curve[2 * k - 1] = sceneOf(positionOf(disp.ref[a][k]));
  }
  drawThickLines(curve, nRef, cpCurveWidth, red);
  for (int s = 0; s < comparedschemes(); s++) {
    const int m = modeKnown + s, n = store.count[a][m];
    int segs = 0;
    for (int k = 1; k <= n; k++) {
      if (s == dashedScheme && ((k - 1) / dashSegments) % 2 == 1) continue;
      curve[2 * segs] = sceneOf(positionOf(store.traj[m][a][k - 1]));
      curve[2 * segs + 1] = sceneOf(positionOf(store.traj[m][a][k]));
      segs++;
    }
    drawThickLines(curve, segs, compareTrailWidth, schemeColours[s]);
  }
  const PathRecord& path = pathRecord[pathParams.I];
  drawMarker({path.x0, path.y0}, black);
  drawMarker({path.xe, path.ye}, black);
  drawGraphLayer();
  drawCompareDeviation(AGV);
}

}  // namespace

void keepFrameLayers(bool on) { layersKept = on; }

void display() {
  drawFrame();
  endFrame();
}

bool readFrame(unsigned char* rgb, long maxBytes, int& width, int& height) {
  return target().readPixels(rgb, maxBytes, width, height);
}

namespace {

// The frame of the shown scheme: path view, vehicle, graphs and CP curve.
void drawSchemeFrame() {
  const int a = AGV - 1;
  const int m = shownMode;
  const Point2 O = worldOrigin();

  // A target that keeps the graph layer draws it alone first when it has
  // changed; the frame then starts afresh under it.
  const bool keptGraphs = holdGraphLayer();

  const bool lost = view.runStep == store.count[a][m] && runOutcome[a][m] == runLost;
  // The markers drawMarker would draw, all at once.
  for (int k = 0; k <= view.runStep; k++) trail[k] = sceneOf(positionOf(disp.fb[a][k]));
  drawBackgroundAndTrail(O, lost, view.runStep + 1);

  const TrajectorySample& now = disp.fb[a][view.runStep];
  drawRobotFigure(AGV, positionOf(now), now.v[iTH], now.v[iPHI], green);
  // A classic tracker's run may have stopped short (the program's own never
  // reach the window then): why, under where a lost path is announced.
  const char* stopped = outcomeText(a, m);
  if (stopped[0] != '\0') drawText(-0.5f, -0.6f, fontHelvetica18, stopped);

  const PathRecord& path = pathRecord[pathParams.I];
  drawMarker({path.x0, path.y0}, black);
  drawMarker({path.xe, path.ye}, black);

  if (keptGraphs)
    target().putOverlay();
  else
    drawGraphLayer();
  drawStepDots(AGV, view.refStep, view.runStep);

  // The theoretical CP trajectory, one drawThickLine per sampling interval, all at once.
  const int n = disp.refCount[a];
  for (int k = 1; k <= n; k++) {
    curve[2 * k - 2] = sceneOf(positionOf(disp.ref[a][k - 1]));
    curve[2 * k - 1] = sceneOf(positionOf(disp.ref[a][k]));
  }
  drawThickLines(curve, n, cpCurveWidth, red);
  if (view.marks) drawLawMarks();  // over the path they lie on
}

}  // namespace

void drawFrame() {
  if (view.compare)
    drawCompareFrame();
  else
    drawSchemeFrame();
  if (view.keyHelp) drawKeyHelp();  // over everything, after the kept layers were read
}

void recordFrame(RecordedFrame& f, int width, int height) {
  RecordingTarget recorder(f, 0, 0, width, height);
  DrawTarget* previous = setTarget(&recorder);
  drawFrame();
  setTarget(previous);
}
