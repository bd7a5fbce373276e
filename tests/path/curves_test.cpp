#include <gtest/gtest.h>

#include <cmath>

#include "path/curves.h"
#include "path/families.h"
#include "path/pathsetup.h"

namespace {

class Curves : public ::testing::Test {
 protected:
  void SetUp() override { pathdefaults(); }
};

void expectPose(double u, int I, double x, double y, double th) {
  double pose[3];
  pathpoint(u, I, pose);
  EXPECT_NEAR(pose[0], x, 1e-12);
  EXPECT_NEAR(pose[1], y, 1e-12);
  EXPECT_NEAR(pose[2], th, 1e-12);
}

TEST_F(Curves, CosineAtDefaults) {
  expectPose(0.0, 1, 0.0, 0.0, 0.0);
  expectPose(0.5, 1, 0.5, 1.0, std::atan(PI));
  EXPECT_NEAR(pathcurv(0.0, 1), PI * PI, 1e-12);
  double d1[3], d2[2];
  EXPECT_NEAR(pathderiv1(0.5, 1, d1), PI, 1e-12);
  EXPECT_EQ(d1[0], 1.0);
  EXPECT_EQ(d1[2], std::atan2(d1[1], 1.0));
  EXPECT_NEAR(pathderiv2(0.0, 1, d2), PI * PI, 1e-12);
  EXPECT_EQ(d2[0], 0.0);
}

TEST_F(Curves, CycloidRisesLevelToLevel) {
  setpath(2);  // derives k2
  double pose[3], d1[3];
  EXPECT_EQ(pathpoint(0.0, 2, pose), 0.0);
  EXPECT_NEAR(pathpoint(2.0, 2, pose), 2.0, 1e-12);
  EXPECT_NEAR(pathderiv1(0.0, 2, d1), 0.0, 1e-12);
  EXPECT_NEAR(pathderiv1(2.0, 2, d1), 0.0, 1e-12);
  EXPECT_NEAR(pathpoint(1.0, 2, pose), 1.0, 1e-12);  // half way up at mid length
}

TEST_F(Curves, EllipseAtDefaults) {
  expectPose(0.0, 11, 2.0, 0.0, HALF_PI);
  expectPose(HALF_PI, 11, 0.0, 1.0, PI);
  EXPECT_NEAR(pathcurv(0.0, 11), 2.0, 1e-12);     // A / B^2
  EXPECT_NEAR(pathcurv(HALF_PI, 11), 0.25, 1e-12);  // B / A^2
}

TEST_F(Curves, CircleHeadingAndCurvature) {
  pathParams.R15 = 2.5;
  for (double beta : {0.0, 0.3, PI, 5.0, 12.0}) {
    double pose[3];
    EXPECT_EQ(pathpoint(beta, 15, pose), 2.5);
    EXPECT_EQ(pose[2], beta + HALF_PI);
    EXPECT_NEAR(pathcurv(beta, 15), 0.4, 1e-14);
  }
}

TEST_F(Curves, SpiralAtTheOrigin) {
  const double c12 = pathParams.c12;
  double pose[3], d1[3];
  EXPECT_EQ(pathpoint(0.0, 12, pose), 0.0);
  EXPECT_EQ(pose[2], 0.0);
  EXPECT_EQ(pathderiv1(0.0, 12, d1), c12);
  EXPECT_NEAR(pathcurv(0.0, 12), 2.0 / c12, 1e-9);

  // c12 = 1e-5: Q = c12^2 is below 1e-8, so the curvature is taken at
  // beta = 0.001, where it is huge, and capped at 50.
  pathParams.c12 = 1e-5;
  EXPECT_EQ(pathcurv(0.0, 12), 50.0);
}

// The cardioid with offset 1 has a cusp at the origin (r = r' = 0): its
// curvature there is the one just beyond, capped at 50 only when above it.
TEST_F(Curves, CuspTakesTheCurvatureJustBeyond) {
  pathParams.B13 = 1.0;
  pathParams.A13 = 1.0;
  EXPECT_EQ(pathcurv(0.0, 13), 50.0);
  pathParams.A13 = 300.0;
  const double b = 0.001;
  const double r = 300.0 * (1.0 - std::cos(b)), r1 = 300.0 * std::sin(b), r2 = 300.0 * std::cos(b);
  const double Q = r * r + r1 * r1, P = r * r + 2 * r1 * r1 - r * r2;
  EXPECT_DOUBLE_EQ(pathcurv(0.0, 13), P / std::pow(Q, 1.5));
  EXPECT_LT(pathcurv(0.0, 13), 50.0);
}

// Branch count k = (theta - beta - atan2(r, r')) / 2 pi at beta.
int branch(double beta) {
  double pose[3], d1[3];
  const double r = pathpoint(beta, 14, pose);
  const double r1 = pathderiv1(beta, 14, d1);
  EXPECT_EQ(d1[2], pose[2]);
  return static_cast<int>(std::lround((pose[2] - beta - std::atan2(r, r1)) / TWO_PI));
}

TEST_F(Curves, RoseHeadingStaysContinuousWhereRadiusChangesSign) {
  pathParams.n14 = 3.0;
  setpath(14);
  const double b = PI / 3;
  EXPECT_EQ(branch(b), 0);  // 3 b - eps is still short of pi
  EXPECT_EQ(branch(b + 1e-8), 1);
  double before[3], after[3];
  pathpoint(b - 1e-7, 14, before);
  pathpoint(b + 1e-7, 14, after);
  EXPECT_NEAR(after[2] - before[2], 0.0, 1e-5);
  // the whole rose: no jump anywhere outside the eps windows
  double prev[3];
  pathpoint(0.0, 14, prev);
  for (int i = 1; i <= 3000; i++) {
    double pose[3];
    pathpoint(PI * (i + 0.5) / 3000.0, 14, pose);
    EXPECT_LT(std::fabs(pose[2] - prev[2]), 0.05) << i;
    std::copy(pose, pose + 3, prev);
  }
  EXPECT_EQ(branch(PI), 1);  // the end: 3 pi - eps is short of the third crossing
  EXPECT_EQ(branch(PI + 1.0), 2);
  EXPECT_EQ(branch(3 * PI), 3);  // beyond the end: at most N14
  EXPECT_EQ(branch(5 * PI), 3);
}

TEST_F(Curves, RoseOfHalfPetalsSwitchesBranchOnceAtTwoPi) {
  pathParams.n14 = 0.5;
  setpath(14);
  EXPECT_EQ(branch(0.0), 0);
  EXPECT_EQ(branch(3.0), 0);
  EXPECT_EQ(branch(TWO_PI), 0);
  EXPECT_EQ(branch(TWO_PI + 0.5e-8), 0);
  EXPECT_EQ(branch(TWO_PI + 2e-8), 1);
  EXPECT_EQ(branch(4 * PI), 1);
}

// The rose branch count done the long way: every i in turn.
int literalbranch(double beta) {
  const PathParameters& p = pathParams;
  int k = 0;
  if (p.n14 >= 0.99)
    for (int i = 1; i <= p.N14; i++)
      if (p.N14 * beta - 1e-8 >= (2 * i - 1) * PI) k = i;
  if (p.n14 < 1.0 && beta - 1e-8 > PI / p.n14) k = 1;
  return k;
}

TEST_F(Curves, RoseBranchCountEqualsTheCountOverEveryPetal) {
  for (double n14 : {0.99, 1.0, 2.0, 3.0, 7.0, 0.5, 0.3333, 250.0}) {
    SCOPED_TRACE(n14);
    pathParams.n14 = n14;
    setpath(14);
    const int N = pathParams.N14;
    for (int i = -10; i <= 4000; i++) {
      const double beta = (pathRecord[14].uf + 1.0) * i / 4000.0;
      ASSERT_EQ(branch(beta), literalbranch(beta)) << beta;
    }
    // right at every odd multiple, where the comparison is decided by rounding
    for (int i = 1; i <= N + 1; i++)
      for (double off : {-1e-8, 0.0, 1e-8, 2e-8}) {
        const double beta = ((2 * i - 1) * PI + 1e-8) / N + off / N;
        ASSERT_EQ(branch(beta), literalbranch(beta)) << beta;
      }
  }
}

// For every family the derivative arrays are the derivatives of the pose,
// theta is the direction of motion, and the curvature is the signed
// curvature of the plane curve (x(u), y(u)).
TEST_F(Curves, DerivativesAndCurvatureAgreeWithThePose) {
  setpath(2);
  pathParams.n14 = 3.0;
  setpath(14);
  const double h = 1e-5;
  for (const PathFamily& f : pathFamilies) {
    const int I = f.I;
    for (double u : {0.05, 0.37, 0.8, 1.3, 1.9, 2.6, 3.05}) {
      SCOPED_TRACE(testing::Message() << "I=" << I << " u=" << u);
      double pm[3], pp[3], pose[3], d1[3], d1m[3], d1p[3], d2[2];
      pathpoint(u, I, pose);
      pathpoint(u - h, I, pm);
      pathpoint(u + h, I, pp);
      pathderiv1(u, I, d1);
      pathderiv1(u - h, I, d1m);
      pathderiv1(u + h, I, d1p);
      pathderiv2(u, I, d2);
      for (int j = 0; j < 2; j++) {
        EXPECT_NEAR(d1[j], (pp[j] - pm[j]) / (2 * h), 1e-6 * (1 + std::fabs(d1[j])));
        EXPECT_NEAR(d2[j], (d1p[j] - d1m[j]) / (2 * h), 1e-5 * (1 + std::fabs(d2[j])));
      }
      EXPECT_EQ(d1[2], pose[2]);
      const double th = std::atan2(d1[1], d1[0]);
      EXPECT_NEAR(std::remainder(pose[2] - th, TWO_PI), 0.0, 1e-9);
      const double v2 = d1[0] * d1[0] + d1[1] * d1[1];
      const double kappa = (d1[0] * d2[1] - d1[1] * d2[0]) / (v2 * std::sqrt(v2));
      EXPECT_NEAR(pathcurv(u, I), kappa, 1e-9 * (1 + std::fabs(kappa)));
    }
  }
}

}  // namespace
