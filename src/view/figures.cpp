#include "view/figures.h"

#include <cmath>

#include "base/model.h"  // HALF_PI
#include "view/worldmap.h"

namespace {

// Drawing dimensions of the vehicles [m]; all but the fixed-width lines scale with the zoom.
constexpr double bodyLength = 1.2;
constexpr double bodyWidth = 1.0;
constexpr double rearOverhang = 0.2;      // body length minus overhang = a wheel base of 1.0 m
constexpr double noseAngle = 0.5235988;   // 30 degrees
constexpr double halfTread = 0.6;
constexpr double rearWheelLength = 0.24;  // straight part of the rear wheel capsule
constexpr double rearWheelWidth = 0.12;
constexpr double frontWheelLength = 0.12; // front wheel or caster wheel
constexpr double frontWheelWidth = 0.08;
constexpr double boxSide = 0.16;          // motor boxes and drive unit
constexpr double shaftWidth = 0.04;       // axles, stubs and shafts [m]
constexpr double casterTrail = 0.2;       // swivel axis to caster wheel centre
constexpr double casterArm = 0.08;
constexpr double forkHalfWidth = 0.048;
constexpr double casterForkLength = 0.16;
constexpr double pivotRadius = 0.04;      // swivel / steering axis disc, reference dot
// Fork sides, drive-unit diagonals and the caster cross-bar keep this width
// [scene units] at every zoom (3.2 pixels).
constexpr double forkLine = 0.008;

// Scene units per metre of the figure: the zoom, the figure drawn to the
// vehicle's wheel base (its dimensions below are those of a 1 m wheel base).
double figureScale() { return view.zoom * Lw; }

// Q + z (a u + b v): a point given in metres along two directions of the figure.
Point2 at(Point2 Q, double a, Point2 u, double b, Point2 v) {
  const double z = figureScale();
  return {Q.x + z * (a * u.x + b * v.x), Q.y + z * (a * u.y + b * v.y)};
}

// A white part with a black outline drawn over it.
void whiteBox(Point2 corner, double angle) {
  const double s = boxSide * figureScale();
  drawRect(corner, s, s, angle, white);
  drawRectOutline(corner, s, s, angle, black);
}

void whiteCapsule(Point2 centre, double angle) {
  const double z = figureScale();
  drawCapsule(centre, frontWheelLength * z, frontWheelWidth * z, angle, white);
  drawCapsuleOutline(centre, frontWheelLength * z, frontWheelWidth * z, angle, black);
}

void body(Point2 P, double theta, const Colour& c) {
  const double z = figureScale();
  drawBody(P, bodyLength * z, bodyWidth * z, rearOverhang * z, noseAngle, theta, c);
}

void rearWheels(Point2 WL, Point2 WR, double theta, const Colour& c) {
  const double z = figureScale();
  drawCapsule(WL, rearWheelLength * z, rearWheelWidth * z, theta, c);
  drawCapsule(WR, rearWheelLength * z, rearWheelWidth * z, theta, c);
}

// Steered front wheel of mechanisms 2 and 3: the half of the steering-axis disc
// behind the wheel's direction, the two fork sides and the wheel itself.
void steeredWheel(Point2 F, double psi, Point2 f1, Point2 n1) {
  const double r = pivotRadius * figureScale();
  drawHalfDisc(F, r, psi - HALF_PI, white);
  drawHalfCircleOutline(F, r, psi - HALF_PI, black);
  const double w = forkHalfWidth;
  drawThickLine(at(F, w, f1, w, n1), at(F, -w, f1, w, n1), forkLine, black);
  drawThickLine(at(F, w, f1, -w, n1), at(F, -w, f1, -w, n1), forkLine, black);
  whiteCapsule(F, psi);
}

}  // namespace

void drawRobotFigure(int AGV, Point2 p, double theta, double phi, const Colour& c) {
  const double z = figureScale();
  const double psi = theta + phi;  // direction of the front wheel or caster
  const Point2 P = sceneOf(p);
  const Point2 f{std::cos(theta), std::sin(theta)};
  const Point2 n{-std::sin(theta), std::cos(theta)};
  const Point2 f1{std::cos(psi), std::sin(psi)};
  const Point2 n1{-std::sin(psi), std::cos(psi)};
  const Point2 F = at(P, bodyLength - rearOverhang, f, 0.0, n);
  const Point2 WL = at(P, 0.0, f, halfTread, n);
  const Point2 WR = at(P, 0.0, f, -halfTread, n);
  const double shaft = shaftWidth * z;

  switch (mechanismof(AGV)) {
    case mech2DW1C: {  // two driven rear wheels with their motors, a front caster
      body(P, theta, c);
      rearWheels(WL, WR, theta, c);
      drawThickLine(at(P, 0.0, f, 0.54, n), at(P, 0.0, f, 0.38, n), shaft, black);
      whiteBox(at(P, -0.08, f, 0.22, n), theta);
      drawThickLine(at(P, 0.0, f, -0.54, n), at(P, 0.0, f, -0.38, n), shaft, black);
      whiteBox(at(P, -0.08, f, -0.38, n), theta);
      whiteCapsule(at(F, -casterTrail, f1, 0.0, n1), psi);
      const Point2 A = at(F, -casterArm, f1, 0.0, n1);
      drawThickLine(F, A, shaft, black);
      const double w = forkHalfWidth, s = casterForkLength;
      drawThickLine(at(A, 0.0, f1, w, n1), at(A, -s, f1, w, n1), forkLine, black);
      drawThickLine(at(A, 0.0, f1, w, n1), at(A, 0.0, f1, -w, n1), forkLine, black);
      drawThickLine(at(A, -s, f1, -w, n1), at(A, 0.0, f1, -w, n1), forkLine, black);
      drawDisc(F, pivotRadius * z, white);
      drawCircleOutline(F, pivotRadius * z, black);
      break;
    }
    case mech1FDW1FS:  // the front wheel drives and steers, free rear wheels
      drawThickLine(WL, WR, shaft, black);
      body(P, theta, c);
      rearWheels(WL, WR, theta, c);
      steeredWheel(F, psi, f1, n1);
      drawThickLine(at(F, 0.0, f1, 0.04, n1), at(F, 0.0, f1, 0.12, n1), shaft, black);
      whiteBox(at(F, -0.08, f1, 0.12, n1), psi);
      break;
    case mech1RDW1FS:  // one driven wheel mid rear axle, a steered front wheel
      body(P, theta, c);
      drawThickLine(WL, WR, shaft, black);
      rearWheels(WL, WR, theta, c);
      whiteBox(at(P, -0.08, f, -0.08, n), theta);
      drawThickLine(at(P, -0.08, f, -0.08, n), at(P, 0.08, f, 0.08, n), forkLine, black);
      drawThickLine(at(P, 0.08, f, -0.08, n), at(P, -0.08, f, 0.08, n), forkLine, black);
      drawThickLine(at(P, 0.08, f, 0.0, n), at(P, 0.16, f, 0.0, n), shaft, black);
      whiteBox(at(P, 0.16, f, -0.08, n), theta);
      steeredWheel(F, psi, f1, n1);
      break;
  }
  drawWorldDisc(p, pivotRadius * Lw, white);
}
