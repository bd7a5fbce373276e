/*
 * Keeps the one shared view that maps world metres to scene units. Zooming and panning build on
 * its current values, while fitting replaces zoom and pan outright and relies on the world offset
 * already set. The extents come from the points alone and leave the view untouched.
 */
#include "view/viewstate.h"

ViewState view;

// Zoom, steps and flags keep their values.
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
  // With max 2 and min -3, maxAbs becomes 3.
  if (absMin > out.maxAbs) out.maxAbs = absMin;
  if (!(out.maxAbs >= minExtent)) out.maxAbs = minExtent;
}

void zoomAbout(double sx, double sy, double factor) {
  // scene = zoom * (world + offset) + pan; keeping scene fixed for the world
  // point under (sx, sy) moves the pan towards it by the same factor.
  view.zoom *= factor;
  // With factor 2, sx 0.5 and panX 0.1, panX becomes -0.3.
  view.panX = sx - factor * (sx - view.panX);
  view.panY = sy - factor * (sy - view.panY);
}

void panBy(double dx, double dy) {
  view.panX += dx;
  view.panY += dy;
}

void fitView(double xmin, double xmax, double ymin, double ymax) {
  const double spanX = xmax - xmin > minFitSpan ? xmax - xmin : minFitSpan;
  const double spanY = ymax - ymin > minFitSpan ? ymax - ymin : minFitSpan;
  const double boxW = pathViewRight - pathViewLeft - 2.0 * fitMargin;
  const double boxH = pathViewTop - pathViewBottom - 2.0 * fitMargin;
  const double zx = boxW / spanX, zy = boxH / spanY;
  // The smaller ratio lets both spans fit: 5 m by 1.9 m gives min(0.25, 1) = 0.25.
  view.zoom = zx < zy ? zx : zy;
  const double cx = 0.5 * (xmin + xmax), cy = 0.5 * (ymin + ymax);
  // Needs the new zoom, so it follows that assignment.
  view.panX = 0.5 * (pathViewLeft + pathViewRight) - view.zoom * (cx + view.worldOffsetX);
  view.panY = 0.5 * (pathViewBottom + pathViewTop) - view.zoom * (cy + view.worldOffsetY);
}
