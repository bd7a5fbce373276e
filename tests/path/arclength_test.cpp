/*
 * Checks arc length, the integral of pathspeed along a path parameter, against hand-built Simpson
 * sums and closed forms. The DivStep test covers the step cutter alone and needs no path
 * constants. The other tests read the global pathParams, which the fixture resets before each of
 * them, so a test may change a radius without affecting the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "path/arclength.h"
#include "path/curves.h"
#include "path/families.h"
#include "path/pathsetup.h"

namespace {

class ArcLength : public ::testing::Test {
 protected:
  void SetUp() override { pathdefaults(); }
};

// Inputs delta and h0, then the expected count n and signed step h; 0.0059 over 0.002 is 2.95, so
// 3 steps of 0.0059 / 3.
struct StepCase {
  double delta, h0;
  int n;
  double h;
};

TEST(DivStep, CutsIntoWholeStepsNearTheNominal) {
  const StepCase cases[] = {
      {0.0, 0.002, 0, 0.0},          {5e-5, 0.002, 0, 0.0},        {-9e-5, 0.002, 0, 0.0},
      {0.0015, 0.002, 1, 0.0015},    {-0.0015, 0.002, 1, -0.0015}, {0.01, 0.002, 5, 0.002},
      {-0.01, 0.002, 5, -0.002},     {0.0059, 0.002, 3, 0.0059 / 3}, {4.0, 0.002, 2000, 0.002},
      {0.0039, 0.002, 2, 0.00195},   {1.0, 0.3, 3, 1.0 / 3},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.delta);
    // Starting at -1 makes the cases that expect 0 fail if divstep leaves an output unset.
    double h = -1;
    int n = -1;
    divstep(c.delta, c.h0, h, n);
    EXPECT_EQ(n, c.n);
    EXPECT_DOUBLE_EQ(h, c.h);
  }
}

// Simpson over n panels of width w from u0, written out.
double simpson(double u0, double w, int n, int I) {
  double sum = 0;
  for (int i = 0; i < n; i++) {
    const double a = u0 + i * w;
    sum += pathspeed(a, I) + 4 * pathspeed(a + w / 2, I) + pathspeed(a + w, I);
  }
  // Each panel contributes (w / 2) / 3 times its weighted sum, so the common factor is applied
  // once here.
  return sum * (w / 2) / 3;
}

struct PanelCase {
  double u0, delta;
  int n;  // panels
};

// Short intervals are one panel over the whole interval; longer ones are cut
// into panels just under 0.002 wide.
TEST_F(ArcLength, PanelsFollowTheInterval) {
  const PanelCase cases[] = {
      {0.3, 5e-5, 1}, {0.3, 0.0015, 1}, {0.3, 0.01, 5}, {1.1, 0.0234, 11}, {0.0, 4.0, 2000},
  };
  for (int I : {1, 3, 11, 13}) {
    for (const PanelCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "I=" << I << " delta=" << c.delta);
      // The tolerance grows with the panel count, as rounding adds up: 2e-10 for 2000 panels.
      EXPECT_NEAR(arclength(c.u0, c.u0 + c.delta, I), simpson(c.u0, c.delta / c.n, c.n, I),
                  1e-13 * c.n);
    }
  }
}

// Limits 5e-9 apart in either direction give exactly zero, while 2e-8 apart is already measured.
TEST_F(ArcLength, CloseLimitsGiveZero) {
  EXPECT_EQ(arclength(1.0, 1.0, 1), 0.0);
  EXPECT_EQ(arclength(1.0, 1.0 + 5e-9, 1), 0.0);
  EXPECT_EQ(arclength(1.0, 1.0 - 5e-9, 11), 0.0);
  EXPECT_GT(arclength(1.0, 1.0 + 2e-8, 1), 0.0);
}

TEST_F(ArcLength, ReversedLimitsGiveTheNegative) {
  for (const PathFamily& f : pathFamilies) {
    const int I = f.I;
    SCOPED_TRACE(I);
    // Some families need constants that only setpath derives, such as k2 of family 2, which is 0
    // after pathdefaults.
    setpath(I);
    for (double d : {3e-5, 0.0015, 0.0173, 0.9}) {
      const double fwd = arclength(0.2, 0.2 + d, I);
      EXPECT_GT(fwd, 0.0);
      EXPECT_NEAR(arclength(0.2 + d, 0.2, I), -fwd, 1e-12 * (1 + fwd));
    }
  }
}

TEST_F(ArcLength, CircleLengthIsRadiusTimesAngle) {
  pathParams.R15 = 3.7;
  EXPECT_NEAR(arclength(0.0, TWO_PI, 15), 3.7 * TWO_PI, 1e-11);
  EXPECT_NEAR(arclength(1.0, 1.00005, 15), 3.7 * 5e-5, 1e-15);
  EXPECT_NEAR(arclength(2.0, -5.0, 15), -3.7 * 7.0, 1e-11);
  EXPECT_EQ(pathspeed(0.4, 15), 3.7);
}

TEST_F(ArcLength, SpeedOfTheFamilies) {
  EXPECT_EQ(pathspeed(0.0, 1), 1.0);  // level at the start
  // With wavelength 2, u = 0.5 is a quarter wave, where the slope is pi.
  EXPECT_NEAR(pathspeed(0.5, 1), std::sqrt(1 + PI * PI), 1e-12);
  EXPECT_NEAR(pathspeed(0.0, 11), 2.0, 1e-12);      // ellipse: r = A, r' = 0 on the x axis
  EXPECT_NEAR(pathspeed(HALF_PI, 11), 1.0, 1e-12);  // and r = B on the y axis
  // The spiral starts with r = 0, so only r' = c12 is left in the speed.
  EXPECT_NEAR(pathspeed(0.0, 12), pathParams.c12, 1e-15);
}

TEST_F(ArcLength, CosinePathLength) {
  EXPECT_NEAR(arclength(0.0, 4.0, 1), 9.2196, 5e-5);
  // additive over adjoining intervals (to the grid's accuracy)
  EXPECT_NEAR(arclength(0.0, 1.3, 1) + arclength(1.3, 4.0, 1), arclength(0.0, 4.0, 1), 1e-9);
}

}  // namespace
