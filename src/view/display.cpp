#include "view/display.h"

#include <GL/glut.h>

#include <algorithm>
#include <cmath>

#include "path/pathsetup.h"
#include "shell/selection.h"
#include "shell/window.h"
#include "sim/store.h"
#include "view/figures.h"
#include "view/graphs.h"
#include "view/legend.h"
#include "view/viewstate.h"

namespace {

constexpr double twoPi = 2.0 * 3.14159265358979;
constexpr double markerRadius = 0.04 * baseScale;  // 3.2 pixels at every zoom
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

// The base circle of the wavy circle (path 16), radius R16 around the world origin.
void drawBaseCircle(Point2 O) {
  const double r = view.zoom * pathParams.R16;
  Point2 prev{O.x + r, O.y};
  for (int k = 0; k <= baseCircleSegments; k++) {
    const double a = twoPi * k / baseCircleSegments;
    const Point2 cur{O.x + r * std::cos(a), O.y + r * std::sin(a)};
    drawThickLine(prev, cur, baseCircleWidth, red);
    prev = cur;
  }
}

}  // namespace

Point2 sceneOf(Point2 p) {
  return {view.zoom * (p.x + view.worldOffsetX) + view.panX, view.zoom * (p.y + view.worldOffsetY) + view.panY};
}

void drawMarker(Point2 p, const Colour& c) { drawDisc(sceneOf(p), markerRadius, c); }

void drawWorldDisc(Point2 p, double r, const Colour& c) { drawDisc(sceneOf(p), r * view.zoom, c); }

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
  const int a = AGV - 1;
  const int m = shownMode;
  const Point2 O = worldOrigin();

  beginFrame();
  drawTitle();
  drawLegend();
  drawGrid(O, 0.0, gridHalfCount, view.zoom, view.zoom);

  if (view.runStep == store.count[a][m] && store.endDist[a][m] > lostPathDist)
    drawText(-0.5f, -0.5f, GLUT_BITMAP_HELVETICA_18, "Lost Path Sensing!");

  if (pathParams.I == 16) drawBaseCircle(O);

  // The markers drawMarker would draw, all at once.
  for (int k = 0; k <= view.runStep; k++) trail[k] = sceneOf(positionOf(disp.fb[a][k]));
  drawDiscs(trail, view.runStep + 1, markerRadius, green);
  const TrajectorySample& now = disp.fb[a][view.runStep];
  drawRobotFigure(positionOf(now), now.v[iTH], now.v[iPHI], green);

  const PathRecord& path = pathRecord[pathParams.I];
  drawMarker({path.x0, path.y0}, black);
  drawMarker({path.xe, path.ye}, black);

  // White panel behind the graphs: hides the path view right of x = 0.35.
  drawRect({yGraphOrigin.x - 0.05, yGraphOrigin.y - 5.0}, 2.0, 10.0, 0.0, white);
  drawGraphs(AGV, view.refStep, view.runStep);

  // The theoretical CP trajectory, one drawThickLine per sampling interval, all at once.
  const int n = disp.refCount[a];
  for (int k = 1; k <= n; k++) {
    curve[2 * k - 2] = sceneOf(positionOf(disp.ref[a][k - 1]));
    curve[2 * k - 1] = sceneOf(positionOf(disp.ref[a][k]));
  }
  drawThickLines(curve, n, cpCurveWidth, red);
}
