#include "view/display.h"

// glWindowPos (OpenGL 1.4) places the copied layers on whole pixels.
#define GL_GLEXT_PROTOTYPES
#include <GL/glut.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/model.h"  // TWO_PI
#include "path/families.h"
#include "path/pathsetup.h"
#include "sim/shown.h"
#include "sim/store.h"
#include "view/figures.h"
#include "view/graphs.h"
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
// A frame is painted in a fixed order with neither blending nor depth test, so
// every pixel ends as the colour of the last primitive that covers it, whatever
// lay beneath. Two parts that seldom change are therefore kept as pixels and
// copied back (glReadPixels, glDrawPixels of 8-bit BGRA: exact) instead of
// being drawn again:
//  - the path view's background: clear, texts, grid, lost-path message, base
//    circle and the trail markers up to a step. While the view and the run stay
//    the same, a later step only adds its new markers on top of the kept copy;
//  - the graph layer: the white panel, the graphs' texts, axes, end dots and
//    curves (not the step dots). It is drawn once over a key colour that none
//    of its primitives has, and copied back only where it drew.
// What they depend on is compared every frame; any difference draws afresh.

constexpr int maxLayerWidth = 4096, maxLayerHeight = 4096;  // larger windows draw everything every frame
constexpr int layerBytes = maxLayerWidth * maxLayerHeight * 4;
// Background of the graph layer while it is drawn alone: magenta, a colour
// the panel, the graphs and their texts never use.
constexpr float keyRed = 1.0f, keyGreen = 0.0f, keyBlue = 1.0f;

bool layersKept = true;
// New markers drawn over the kept background before it is read back again
// (one second of playback at real speed; drawing them costs far less than a read).
constexpr int markersPerRenewal = 20;

// What the path view's background shows, apart from the trail's markers.
struct BackgroundKey {
  int width, height;  // viewport [pixels]
  int AGV, mode, I;   // legend texts; path 16 draws its base circle
  double R16;
  double zoom, panX, panY, offsetX, offsetY;
  bool lost;  // "Lost Path Sensing!" shown
};

bool sameBackground(const BackgroundKey& a, const BackgroundKey& b) {
  return a.width == b.width && a.height == b.height && a.AGV == b.AGV && a.mode == b.mode && a.I == b.I &&
         a.R16 == b.R16 && a.zoom == b.zoom && a.panX == b.panX && a.panY == b.panY && a.offsetX == b.offsetX &&
         a.offsetY == b.offsetY && a.lost == b.lost;
}

unsigned char backgroundPixels[layerBytes];
BackgroundKey keptBackground;
Point2 keptTrail[MAX];
int keptMarkers = 0;  // markers in the kept background; 0: nothing kept
int keptCols = 0;     // columns 0..keptCols-1 of the background were kept

// What the graph layer shows: the scales and every sample it plots.
struct GraphKey {
  int width, height;
  int AGV, mode;
  int refCount, runCount, dispCount;
  double dispTime, maxAbs;
};

bool sameGraphs(const GraphKey& a, const GraphKey& b) {
  return a.width == b.width && a.height == b.height && a.AGV == b.AGV && a.mode == b.mode &&
         a.refCount == b.refCount && a.runCount == b.runCount && a.dispCount == b.dispCount &&
         a.dispTime == b.dispTime && a.maxAbs == b.maxAbs;
}

unsigned char graphPixels[layerBytes];
GraphKey keptGraphKey;
bool graphsKept = false;
TrajectorySample keptRef[MAX], keptRun[MAX];
DeviationSample keptDev[MAX];
int graphCol0, graphRow0, graphCols, graphRows;  // box of the pixels the layer drew
int graphFullCol;  // from this column on the layer drew every pixel (the panel)

// Columns of the background that can show: those left of the kept graph layer's panel.
int shownBackgroundCols(int width, int height) {
  return graphsKept && keptGraphKey.width == width && keptGraphKey.height == height ? graphFullCol : width;
}

bool sameSamples(const void* a, const void* b, int n, size_t size) {
  return std::memcmp(a, b, static_cast<size_t>(n) * size) == 0;
}

// Reads columns 0..cols-1 of the back buffer into a layer of the given width.
void readLayer(unsigned char* pixels, int width, int cols, int height) {
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, width);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, cols, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

// Copies the box (col0, row0, cols, rows) of a kept layer of the given width back.
void putLayer(const unsigned char* pixels, int width, int col0, int row0, int cols, int rows) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, col0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, row0);
  glWindowPos2i(col0, row0);
  glDrawPixels(cols, rows, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

// The path view's background: everything of the frame before the markers.
void drawBackground(Point2 O, bool lost) {
  beginFrame();
  drawTitle();
  drawLegend();
  drawGrid(O, 0.0, gridHalfCount, view.zoom, view.zoom);
  if (lost) drawText(-0.5f, -0.5f, GLUT_BITMAP_HELVETICA_18, "Lost Path Sensing!");
  if (hasbasecircle(pathParams.I)) drawBaseCircle(O);
}

// The line width the background leaves: the base circle's 2 pixels, else the grid's 1.
void backgroundLineWidth() { glLineWidth(hasbasecircle(pathParams.I) ? 2.0f : 1.0f); }

// Background and markers 0..steps-1 (scene positions in trail), from the kept copy where it serves.
void drawBackgroundAndTrail(Point2 O, bool lost, int markers, int width, int height) {
  const BackgroundKey key{width,          height,    AGV,       shownMode,          pathParams.I,       pathParams.R16,
                          view.zoom,      view.panX, view.panY, view.worldOffsetX, view.worldOffsetY, lost};
  const bool keep = layersKept && width <= maxLayerWidth && height <= maxLayerHeight;
  const int cols = shownBackgroundCols(width, height);
  if (keep && keptMarkers > 0 && keptMarkers <= markers && cols <= keptCols && sameBackground(key, keptBackground) &&
      sameSamples(trail, keptTrail, keptMarkers, sizeof(Point2))) {
    beginFrame();
    putLayer(backgroundPixels, width, 0, 0, cols, height);
    backgroundLineWidth();
    drawDiscs(trail + keptMarkers, markers - keptMarkers, markerRadius, green);
  } else {
    drawBackground(O, lost);
    drawDiscs(trail, markers, markerRadius, green);
    if (!keep) return;
    keptMarkers = 0;
  }
  // Reading pixels back waits for all drawing so far: during playback the kept
  // copy is renewed only once the markers drawn on top of it add up.
  if (keptMarkers > 0 && markers - keptMarkers < markersPerRenewal) return;
  readLayer(backgroundPixels, width, cols, height);
  keptCols = cols;
  keptBackground = key;
  std::memcpy(keptTrail, trail, static_cast<size_t>(markers) * sizeof(Point2));
  keptMarkers = markers;
}

// The white panel and the graphs without their step dots.
void drawGraphLayer() {
  // White panel behind the graphs: hides the path view right of x = 0.35.
  drawRect({yGraphOrigin.x - 0.05, yGraphOrigin.y - 5.0}, 2.0, 10.0, 0.0, white);
  drawGraphCurves(AGV);
}

// Draws the graph layer alone over the key colour and keeps the pixels it drew.
void keepGraphLayer(const GraphKey& key) {
  const int a = AGV - 1;
  glClearColor(keyRed, keyGreen, keyBlue, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glLoadIdentity();
  drawGraphLayer();
  readLayer(graphPixels, key.width, key.width, key.height);
  const unsigned char kb = 255, kg = 0, kr = 255;  // the key colour as read back (BGRA)
  int c0 = key.width, c1 = -1, r0 = key.height, r1 = -1;
  for (int r = 0; r < key.height; r++)
    for (int c = 0; c < key.width; c++) {
      unsigned char* p = graphPixels + 4 * (static_cast<long>(r) * key.width + c);
      const bool drawn = !(p[0] == kb && p[1] == kg && p[2] == kr);
      p[3] = drawn ? 255 : 0;
      if (!drawn) continue;
      c0 = std::min(c0, c);
      c1 = std::max(c1, c);
      r0 = std::min(r0, r);
      r1 = std::max(r1, r);
    }
  graphCol0 = c0;
  graphRow0 = r0;
  graphCols = c1 >= c0 ? c1 - c0 + 1 : 0;
  graphRows = r1 >= r0 ? r1 - r0 + 1 : 0;
  graphFullCol = key.width;
  for (bool full = true; full && graphFullCol > 0;) {
    for (int r = 0; r < key.height && full; r++) full = graphPixels[4 * (static_cast<long>(r) * key.width + graphFullCol - 1) + 3] != 0;
    if (full) graphFullCol--;
  }
  keptGraphKey = key;
  std::memcpy(keptRef, disp.ref[a], static_cast<size_t>(key.refCount + 1) * sizeof(TrajectorySample));
  std::memcpy(keptRun, disp.fb[a], static_cast<size_t>(key.runCount + 1) * sizeof(TrajectorySample));
  std::memcpy(keptDev, disp.fbDev[a], static_cast<size_t>(key.runCount + 1) * sizeof(DeviationSample));
  graphsKept = true;
}

// True when the kept graph layer shows what drawGraphLayer would draw now.
bool graphLayerHolds(const GraphKey& key) {
  const int a = AGV - 1;
  return graphsKept && sameGraphs(key, keptGraphKey) &&
         sameSamples(disp.ref[a], keptRef, key.refCount + 1, sizeof(TrajectorySample)) &&
         sameSamples(disp.fb[a], keptRun, key.runCount + 1, sizeof(TrajectorySample)) &&
         sameSamples(disp.fbDev[a], keptDev, key.runCount + 1, sizeof(DeviationSample));
}

// The graph key of now; false when the window is too large to keep layers of.
bool graphKeyOf(GraphKey& key, int width, int height) {
  const int a = AGV - 1;
  key = {width, height, AGV, shownMode, disp.refCount[a], store.count[a][shownMode], disp.dispCount[a],
         disp.dispTime[a], view.extents[a].maxAbs};
  return layersKept && width <= maxLayerWidth && height <= maxLayerHeight;
}

// The graph layer as pixels where it drew; the state it leaves as drawn: lines 2 pixels wide.
void putGraphLayer() {
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.5f);
  putLayer(graphPixels, keptGraphKey.width, graphCol0, graphRow0, graphCols, graphRows);
  glDisable(GL_ALPHA_TEST);
  glLineWidth(2.0f);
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
  for (int s = 0; s < compareSchemes; s++) {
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
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  width = viewport[2];
  height = viewport[3];
  if (width <= 0 || height <= 0 || static_cast<long>(width) * height * 3 > maxBytes) return false;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  // OpenGL counts rows from the bottom; a picture file from the top.
  const long rowBytes = static_cast<long>(width) * 3;
  for (int row = 0; row < height / 2; row++)
    std::swap_ranges(rgb + row * rowBytes, rgb + (row + 1) * rowBytes, rgb + (height - 1 - row) * rowBytes);
  return true;
}

void drawFrame() {
  if (view.compare) {
    drawCompareFrame();
    return;
  }
  const int a = AGV - 1;
  const int m = shownMode;
  const Point2 O = worldOrigin();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int width = viewport[2], height = viewport[3];

  // The graph layer is drawn alone first when it has changed; the frame then
  // starts afresh over it.
  GraphKey graphKey;
  const bool keepGraphs = graphKeyOf(graphKey, width, height);
  if (keepGraphs && !graphLayerHolds(graphKey)) keepGraphLayer(graphKey);

  const bool lost = view.runStep == store.count[a][m] && store.endDist[a][m] > lostPathDist;
  // The markers drawMarker would draw, all at once.
  for (int k = 0; k <= view.runStep; k++) trail[k] = sceneOf(positionOf(disp.fb[a][k]));
  drawBackgroundAndTrail(O, lost, view.runStep + 1, width, height);

  const TrajectorySample& now = disp.fb[a][view.runStep];
  drawRobotFigure(AGV, positionOf(now), now.v[iTH], now.v[iPHI], green);
  // A classic tracker's run may have stopped short (the program's own never
  // reach the window then): why, under where a lost path is announced.
  const char* stopped = outcomeText(a, m);
  if (stopped[0] != '\0') drawText(-0.5f, -0.6f, GLUT_BITMAP_HELVETICA_18, stopped);

  const PathRecord& path = pathRecord[pathParams.I];
  drawMarker({path.x0, path.y0}, black);
  drawMarker({path.xe, path.ye}, black);

  if (keepGraphs)
    putGraphLayer();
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
}
