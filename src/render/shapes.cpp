/*
 * Builds the outlines as vertices in order round each shape, and places them in the scene by a
 * turn about the shape's origin and then a shift.
 */
#include "render/shapes.h"

#include <cmath>

#include "base/model.h"  // PI

Point2 placed(Point2 p, double angle, double u, double v) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {p.x + c * u - s * v, p.y + s * u + c * v};
}

void Shape::add(double x, double y) {
  // A capsule fills the array exactly: 2 * (arcVertices - 1) arc points and 4 corners.
  if (n < maxShapeVertices) v[n++] = {x, y};
}

Shape capsuleShape(double L, double W) {
  Shape s;
  const double r = W / 2.0, h = L / 2.0;
  s.add(-h, r);
  for (int k = 1; k < arcVertices; k++) {
    const double a = PI / 2.0 + k * PI / arcVertices;
    s.add(-h + r * std::cos(a), r * std::sin(a));
  }
  s.add(-h, -r);
  s.add(h, -r);
  for (int k = 1; k < arcVertices; k++) {
    const double a = -PI / 2.0 + k * PI / arcVertices;
    s.add(h + r * std::cos(a), r * std::sin(a));
  }
  s.add(h, r);
  return s;
}

Shape rectShape(double w, double h) {
  Shape s;
  s.add(0.0, 0.0);
  s.add(w, 0.0);
  s.add(w, h);
  s.add(0.0, h);
  return s;
}

Shape bodyShape(double L, double W, double d, double nose) {
  Shape s;
  s.add(-d, -W / 2.0);
  s.add(L - d, -W / 2.0);
  // With L = 4, W = 2, d = 1 and nose = PI / 4 the tip lies at x = 3 + 1 = 4.
  s.add(L - d + (W / 2.0) * std::tan(nose), 0.0);
  s.add(L - d, W / 2.0);
  s.add(-d, W / 2.0);
  return s;
}

Shape halfTurn(double r, double a0) {
  Shape s;
  for (int k = 0; k < arcVertices; k++) {
    // The last vertex stops one step, PI / arcVertices, short of the half turn.
    const double a = a0 - k * PI / arcVertices;
    s.add(r * std::cos(a), r * std::sin(a));
  }
  return s;
}
