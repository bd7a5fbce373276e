// The building blocks of the control laws: clamps, speed rules, desired angles,
// the heading-error wrap and the PI law.
#include <gtest/gtest.h>

#include <cmath>

#include "control/gains.h"
#include "control/laws.h"
#include "path/curves.h"

namespace {

// Both bounds belong to the allowed range, so -3.0 comes back unchanged; exact equality fits
// because the expected result is either the input or the bound itself.
TEST(Laws, SteeringRateIsClampedToThreeRadiansPerSecond) {
  EXPECT_EQ(clamprate(5.0), 3.0);
  EXPECT_EQ(clamprate(-5.0), -3.0);
  EXPECT_EQ(clamprate(2.5), 2.5);
  EXPECT_EQ(clamprate(-3.0), -3.0);
}

// The speed depends on the magnitude of q only: V1 up to and including 2, then 2/|q|, so 4 gives
// 0.5 and 8 gives 0.25.
TEST(Laws, SchemePSpeedFallsWithTheSteeringRateFactor) {
  struct Case {
    double q, V;
  } cases[] = {{0.0005, V1}, {-0.0005, V1}, {0.001, V1}, {1.0, V1}, {4.0, 0.5}, {-4.0, 0.5},
               {2.0, V1}, {8.0, 0.25}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(speedP(c.q), c.V) << "q=" << c.q;
}

// In each row ff equals V*q. Below the switch V stays 1 and ff follows q; beyond it V = 2/|q|
// holds ff at 2 with the sign of q.
TEST(Laws, SchemeDSwitchesToTheRateBudgetAtQSwitch) {
  struct Case {
    double q, V, ff;
  } cases[] = {{1.999, 1.0, 1.999}, {2.0, 1.0, 2.0},  {-2.0, 1.0, -2.0},
               {4.0, 0.5, 2.0},     {-4.0, 0.5, -2.0}, {0.0, 1.0, 0.0}};
  for (const Case& c : cases) {
    double V, ff;
    speedD(c.q, V, ff);
    EXPECT_DOUBLE_EQ(V, c.V) << "q=" << c.q;
    EXPECT_DOUBLE_EQ(ff, c.ff) << "q=" << c.q;
  }
}

TEST(Laws, CpSpeedSlowsOnlyBeyondTheFeedForwardBudget) {
  struct Case {
    double q, V0, V, ff;
  } cases[] = {
      {0.0, V1, V1, 0.0},   {2.0, V1, V1, 2.0},  // |ff| exactly dPhiFF keeps V0
      {4.0, V1, 0.5, 2.0},  {-4.0, V1, 0.5, -2.0},
      {4.0, V2, V2, 2.0},   {8.0, V2, 0.25, 2.0},  // at V2 only |q| above 4 slows
  };
  for (const Case& c : cases) {
    double V, ff;
    cpspeed(c.q, c.V0, V, ff);
    EXPECT_DOUBLE_EQ(V, c.V) << "q=" << c.q << " V0=" << c.V0;
    EXPECT_DOUBLE_EQ(ff, c.ff) << "q=" << c.q << " V0=" << c.V0;
  }
}

// Mechanism 2 goes through asin, undefined beyond 1, so 1.5 is held at 0.99 with its sign kept;
// mechanism 3 uses atan, which takes 1.5 as it is.
TEST(Laws, DesiredSteeringAngleOfSchemeD) {
  EXPECT_NEAR(phidesired(2, 1.5), 1.4293, 5e-5);
  EXPECT_DOUBLE_EQ(phidesired(2, 1.5), std::asin(0.99));
  EXPECT_DOUBLE_EQ(phidesired(2, -1.5), -std::asin(0.99));
  EXPECT_DOUBLE_EQ(phidesired(2, 0.3), std::asin(0.3));
  EXPECT_DOUBLE_EQ(phidesired(3, 1.5), std::atan(1.5));
}

TEST(Laws, HeadingErrorGetsOneCorrectionEachWay) {
  EXPECT_DOUBLE_EQ(headingerror(3.5, 0.0), 3.5 - TWO_PI);
  EXPECT_DOUBLE_EQ(headingerror(0.0, 4.0), -4.0 + TWO_PI);
  EXPECT_DOUBLE_EQ(headingerror(10.0, 0.0), 10.0 - TWO_PI);  // stays above pi
  EXPECT_DOUBLE_EQ(headingerror(1.0, 0.5), 0.5);
}

TEST(Laws, SteerFactorUsesCubeOrSquareOfTheCosine) {
  EXPECT_DOUBLE_EQ(steerfactor(2, 2.0, std::cos(0.5)), Lw * 2.0 * std::pow(std::cos(0.5), 3));
  EXPECT_DOUBLE_EQ(steerfactor(3, 2.0, std::cos(0.5)), Lw * 2.0 * std::pow(std::cos(0.5), 2));
}

TEST(Laws, PiYawRateReadsTheErrorsOfItsOwnRunMode) {
  // calgain() takes no arguments, so the globals it tunes from are set first.
  omegaN = TWO_PI;
  zeta = 1.0;
  calgain();
  FeedbackErrors e = {};
  e.d[4] = 0.1;
  e.eth[4] = -0.2;
  e.intd[4] = 0.3;
  e.inteth[4] = 0.05;
  e.d[2] = 7.0;  // another run's errors do not enter
  // The errors enter negated: eth = -0.2 contributes +Kth1 * 0.2. KI1 scales the integrals after
  // Kd1 and Kth1 have weighted them.
  EXPECT_DOUBLE_EQ(piyawrate(4, e),
                   -Kd1 * 0.1 + Kth1 * 0.2 - KI1 * (Kd1 * 0.3 + Kth1 * 0.05));
  // Run 3 still holds the zeros from the initialiser, so its rate is exactly 0.
  EXPECT_EQ(piyawrate(3, e), 0.0);
}

}  // namespace
