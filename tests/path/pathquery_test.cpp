#include <gtest/gtest.h>

#include <cmath>

#include "path/curves.h"
#include "path/pathquery.h"
#include "path/pathsetup.h"

namespace {

class PathQuery : public ::testing::Test {
 protected:
  void SetUp() override { pathdefaults(); }
};

// The vertical line x = 2 (a = 0, b = 1, c = -2): the offset is x - 2.
TEST_F(PathQuery, LineOffsetOfTheVerticalLine) {
  for (double A1 : {0.0, 1.0, 3.5}) {
    pathParams.A1 = A1;
    double pose[3] = {-1, -1, -1};
    EXPECT_EQ(lineoffset(1, 0.0, 1.0, -2.0, 2.0, pose), 0.0);
    EXPECT_EQ(lineoffset(1, 0.0, 1.0, -2.0, 0.5, pose), -1.5);
    double expect[3];
    pathpoint(0.5, 1, expect);
    for (int j = 0; j < 3; j++) EXPECT_EQ(pose[j], expect[j]);
  }
}

// For a vehicle at (xv, yv) heading thv the offset is minus the distance by
// which the path point lies ahead along the heading, zero on its lateral line.
TEST_F(PathQuery, LineOffsetMeasuresAheadOfTheVehicle) {
  const double xv = 1.5, yv = 0.2, thv = 0.7;
  const double a = std::sin(thv), b = -std::cos(thv), c = xv * std::cos(thv) + yv * std::sin(thv);
  for (int I : {1, 11}) {
    for (double u : {0.1, 1.0, 2.3}) {
      double pose[3];
      const double f = lineoffset(I, a, b, c, u, pose);
      EXPECT_NEAR(f, -((pose[0] - xv) * std::cos(thv) + (pose[1] - yv) * std::sin(thv)), 1e-12);
    }
  }
}

struct SlopeCase {
  int I;
  double u, slope, tol;
};

TEST_F(PathQuery, CurvatureSlope) {
  const SlopeCase cases[] = {
      {1, 0.0, 0.0, 1e-6},    // cosine: curvature maximum pi^2
      {1, 0.1, -37.55, 0.005},
      {3, 0.0, 0.0, 1e-6},
      {3, 0.5, -1.5, 0.001},
      {15, 0.0, 0.0, 1e-9},  // circle: constant curvature
      {15, 2.0, 0.0, 1e-9},
  };
  for (const SlopeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "I=" << c.I << " u=" << c.u);
    EXPECT_NEAR(curvslope(c.u, c.I), c.slope, c.tol);
  }
}

// The spiral's curvature falls as its radius grows.
TEST_F(PathQuery, SpiralCurvatureFallsAlongThePath) {
  for (double beta = 0.05; beta < 4 * PI; beta += 0.25) EXPECT_LT(curvslope(beta, 12), 0.0) << beta;
}

// dkappa/ds against a difference of the curvature over a short arc.
TEST_F(PathQuery, SlopeIsPerMetreOfArc) {
  setpath(2);
  for (int I : {2, 4, 11, 13, 16}) {
    const double u = 0.6, du = 1e-3;
    double d1[3];
    pathderiv1(u, I, d1);
    const double speed = std::hypot(d1[0], d1[1]);
    const double expect = (pathcurv(u + du, I) - pathcurv(u - du, I)) / (2 * du) / speed;
    EXPECT_NEAR(curvslope(u, I), expect, 1e-4 * (1 + std::fabs(expect))) << I;
  }
}

}  // namespace
