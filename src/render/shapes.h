// The outlines of the filled shapes as the window draws them, vertex for vertex,
// in the shape's own frame [scene units]: for the targets that draw polygons
// themselves (the SVG writer, the raster target).
#pragma once

#include "view/target.h"

// a point (u, v) of a shape's own frame, placed at p and turned by angle [rad].
Point2 placed(Point2 p, double angle, double u, double v);

// Most vertices of one shape: a capsule's two half turns.
constexpr int maxShapeVertices = 2 * arcVertices + 2;
struct Shape {
  int n = 0;
  Point2 v[maxShapeVertices];
  // appends a vertex; a vertex past maxShapeVertices is left out.
  void add(double x, double y);
};

// capsule centred on the origin: straight part L along x, width W.
Shape capsuleShape(double L, double W);
// rectangle from the origin, w along x and h along y.
Shape rectShape(double w, double h);
// pentagon body: reference point at the origin, length L, width W, rear overhang d, nose angle [rad].
Shape bodyShape(double L, double W, double d, double nose);
// half a turn of arcVertices vertices clockwise from a0 [rad], radius r around the origin.
Shape halfTurn(double r, double a0);
