// The path through a file's points: a natural cubic spline that passes
// through every point, is twice continuously differentiable, has no
// curvature at its ends, starts at its first point, and whose length and
// curvature agree with the curve the positions draw.
#include <gtest/gtest.h>

#include <cmath>

#include "path/curves.h"
#include "path/families.h"
#include "path/pathpoints.h"
#include "path/pathsetup.h"

namespace {

constexpr int I = pointsFamilyI;

// Irregular spacing, a turn each way, and a first point away from the origin.
const double knotX[] = {2.0, 2.7, 3.1, 4.5, 5.0, 6.2, 7.9, 8.3};
const double knotY[] = {1.0, 1.2, 0.9, 0.4, 0.6, 1.5, 1.1, 1.0};
constexpr int nKnots = sizeof knotX / sizeof knotX[0];

class Spline : public ::testing::Test {
 protected:
  void SetUp() override {
    pathdefaults();
    load(knotX, knotY, nKnots);
  }
  void TearDown() override { clearpoints(); }
  static void load(const double* x, const double* y, int n) {
    pathPoints.n = n;
    for (int i = 0; i < n; ++i) {
      pathPoints.x[i] = x[i];
      pathPoints.y[i] = y[i];
    }
    pathParams.I = I;
    setpath(I, lengthQuiet);
  }
  // y, y', y'' of the spline at world x
  static void at(double x, double& y, double& y1, double& y2) {
    double pose[3], d1[3], d2[2];
    const double u = x - pathPoints.x[0];
    pathpoint(u, I, pose);
    EXPECT_NEAR(pose[0], x, 1e-12);
    y = pose[1];
    y1 = pathderiv1(u, I, d1);
    y2 = pathderiv2(u, I, d2);
  }
};

TEST_F(Spline, PassesThroughEveryPointWithNoCurvatureAtItsEnds) {
  for (int i = 0; i < nKnots; ++i) {
    double y, y1, y2;
    at(knotX[i], y, y1, y2);
    EXPECT_NEAR(y, knotY[i], 1e-12) << "point " << i;
    if (i == 0 || i == nKnots - 1) {
      EXPECT_NEAR(y2, 0.0, 1e-12) << "end " << i;
    }
  }
}

// y, y' and y'' agree on both sides of every inner point: a wrong system for
// the second derivatives leaves a kink in y' or a step in y''.
TEST_F(Spline, IsTwiceContinuouslyDifferentiableAcrossThePoints) {
  const double e = 1e-9;
  for (int i = 1; i < nKnots - 1; ++i) {
    double yl, y1l, y2l, yr, y1r, y2r;
    at(knotX[i] - e, yl, y1l, y2l);
    at(knotX[i] + e, yr, y1r, y2r);
    EXPECT_NEAR(yl, yr, 1e-8) << "point " << i;
    EXPECT_NEAR(y1l, y1r, 1e-7) << "point " << i;
    EXPECT_NEAR(y2l, y2r, 1e-6) << "point " << i;
    EXPECT_GT(std::fabs(y2l), 1e-3) << "point " << i << ": the spline bends there";
  }
}

// Three points (0,0), (1,1), (2,0): y''(1) = -3 from the one inner equation
// 2 (1 + 1) m = 6 (-1 - 1), and y(1/2) = 11/16 on the first piece.
TEST_F(Spline, ThreePointsGiveTheHandSolvedSpline) {
  const double x[] = {0.0, 1.0, 2.0}, y[] = {0.0, 1.0, 0.0};
  load(x, y, 3);
  double v, v1, v2;
  at(1.0, v, v1, v2);
  EXPECT_NEAR(v2, -3.0, 1e-12);
  EXPECT_NEAR(v1, 0.0, 1e-12);
  at(0.5, v, v1, v2);
  EXPECT_NEAR(v, 11.0 / 16.0, 1e-12);
  EXPECT_NEAR(v2, -1.5, 1e-12);
}

// The path starts at its first point and ends at its last, u running over
// x - x1; the headings are the spline's tangents there.
TEST_F(Spline, ItsEndsAreTheFirstAndLastPoints) {
  const PathRecord& r = pathRecord[I];
  EXPECT_EQ(r.x0, knotX[0]);
  EXPECT_EQ(r.y0, knotY[0]);
  EXPECT_EQ(r.xe, knotX[nKnots - 1]);
  EXPECT_EQ(r.ye, knotY[nKnots - 1]);
  EXPECT_DOUBLE_EQ(r.uf, knotX[nKnots - 1] - knotX[0]);
  double d1[3];
  EXPECT_NEAR(r.th0, std::atan(pathderiv1(0.0, I, d1)), 1e-15);
  EXPECT_NEAR(r.the, std::atan(pathderiv1(r.uf, I, d1)), 1e-15);
  EXPECT_EQ(r.startState.v[iX], knotX[0]);
  EXPECT_EQ(r.startState.v[iY], knotY[0]);
  EXPECT_EQ(measurelength(I), lengthOk);
}

// Beyond its ends (where the reference-point search looks) the path goes
// straight on along the end tangents, with no jump.
TEST_F(Spline, GoesStraightOnBeyondItsEnds) {
  const double ends[2] = {knotX[0], knotX[nKnots - 1]};
  for (int j = 0; j < 2; ++j) {
    double y, y1, y2;
    at(ends[j], y, y1, y2);
    for (double dx : {0.3, 1.0}) {
      const double x = j == 0 ? ends[j] - dx : ends[j] + dx;
      double ya, y1a, y2a;
      at(x, ya, y1a, y2a);
      EXPECT_NEAR(ya, y + y1 * (x - ends[j]), 1e-12) << x;
      EXPECT_NEAR(y1a, y1, 1e-12) << x;
      EXPECT_EQ(y2a, 0.0) << x;
      EXPECT_EQ(pathcurv(x - knotX[0], I), 0.0) << x;
    }
  }
}

// The measured length against a polyline of a hundred thousand chords.
TEST_F(Spline, TheLengthIsThatOfAFinePolyline) {
  const int n = 100000;
  const double uf = pathRecord[I].uf;
  double chords = 0.0, prev[2], cur[2];
  pathxy(0.0, I, prev);
  for (int k = 1; k <= n; ++k) {
    pathxy(uf * k / n, I, cur);
    chords += std::hypot(cur[0] - prev[0], cur[1] - prev[1]);
    prev[0] = cur[0];
    prev[1] = cur[1];
  }
  EXPECT_NEAR(pathRecord[I].sf, chords, 1e-7 * chords);
}

// The curvature estimated from three nearby positions: the turning of the
// chord over the mean chord length.
double chordcurvature(double u) {
  const double h = 1e-5;  // short enough that the step of y''' at a point hardly shows
  double a[2], b[2], c[2];
  pathxy(u - h, I, a);
  pathxy(u, I, b);
  pathxy(u + h, I, c);
  const double t1 = std::atan2(b[1] - a[1], b[0] - a[0]), t2 = std::atan2(c[1] - b[1], c[0] - b[0]);
  const double ds = 0.5 * (std::hypot(b[0] - a[0], b[1] - a[1]) + std::hypot(c[0] - b[0], c[1] - b[1]));
  return (t2 - t1) / ds;
}

// The curvature against the positions', inside the pieces and on the inner points.
TEST_F(Spline, TheCurvatureIsThatOfThePositions) {
  const auto expectcurvature = [](double u) {
    const double kappa = pathcurv(u, I);
    EXPECT_NEAR(kappa, chordcurvature(u), 1e-5 * (1.0 + std::fabs(kappa))) << "u=" << u;
  };
  for (double u = 0.05; u < pathRecord[I].uf - 0.05; u += 0.173) expectcurvature(u);
  for (int i = 1; i < nKnots - 1; ++i) expectcurvature(knotX[i] - knotX[0]);
}

}  // namespace
