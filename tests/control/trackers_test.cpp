// The classic trackers' laws on their own: the angle wrap, the steering
// limits, the signs under which the errors decay, the tuning from omega_n, and
// pure pursuit's goal point on a straight line.
#include <gtest/gtest.h>

#include <cmath>

#include "control/gains.h"
#include "control/trackers.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"

namespace {

TEST(Wrapangle, BringsAnyNumberOfTurnsIntoMinusPiExclusiveToPi) {
  const struct {
    double in, out;
  } rows[] = {
      {0.0, 0.0},         {1.0, 1.0},          {-1.0, -1.0},       {PI, PI},
      {-PI, PI},          {3 * PI / 2, -PI / 2}, {-3 * PI / 2, PI / 2}, {1000 * TWO_PI + 0.5, 0.5},
      {-1000 * TWO_PI - 0.5, -0.5},
  };
  for (const auto& r : rows) EXPECT_NEAR(wrapangle(r.in), r.out, 1e-9) << r.in;
  EXPECT_TRUE(std::isnan(wrapangle(INFINITY)));
  EXPECT_TRUE(std::isnan(wrapangle(NAN)));
}

TEST(Trackers, AreTunedFromOmegaNAndLimitedToEachMechanismsSteering) {
  setloop(1.0);
  EXPECT_NEAR(lookAhead, std::sqrt(2.0) * 0.5 / TWO_PI, 1e-15);
  EXPECT_EQ(stanleyGain, TWO_PI);
  EXPECT_NEAR(trackerphimax(mech1FDW1FS), 1.4293, 1e-4);
  EXPECT_EQ(trackerphimax(mech2DW1C), 1.57);
  EXPECT_EQ(trackerphimax(mech1RDW1FS), 1.57);
  // a goal 1 mm to the left asks for a radius of half a millimetre, and a
  // path far left and heading left for more than a quarter turn: the limit,
  // each mechanism its own
  const double left[2] = {0.0, 0.001};
  for (int AGV = 1; AGV <= NAGV; ++AGV) {
    EXPECT_EQ(pursuitphi(AGV, 0.0, 0.0, 0.0, left, 0.001), trackerphimax(AGV)) << AGV;
    EXPECT_EQ(stanleyphi(AGV, 0.0, -100.0, 0.5, 1.0), trackerphimax(AGV)) << AGV;
    EXPECT_EQ(stanleyphi(AGV, 0.0, 100.0, -0.5, 1.0), -trackerphimax(AGV)) << AGV;
  }
  // a goal straight behind gives no turn at all: sin(alpha) = 0 (the law's blind spot)
  const double behind[2] = {-1.0, 0.0};
  EXPECT_NEAR(pursuitphi(mech1RDW1FS, 0.0, 0.0, 0.0, behind, 1.0), 0.0, 1e-12);
}

// d and e_F are + when the path lies to the right: both laws then steer right
// (phi < 0); a path heading left of the vehicle steers left.
TEST(Trackers, SteerTowardsThePath) {
  const struct {
    double goalY;  // pure pursuit's goal 1 m ahead, this far to the left [m]
    double eF, thF;  // Stanley's front offset and path angle
    int sign;      // of the steering angle both ask for
  } rows[] = {{0.1, -0.1, 0.0, +1}, {-0.1, 0.1, 0.0, -1}, {0.0, 0.0, 0.2, +1}, {0.0, 0.0, -0.2, -1}};
  for (const auto& r : rows) {
    const double goal[2] = {1.0, r.goalY};
    if (r.goalY != 0.0) {
      const double phi = pursuitphi(mech1RDW1FS, 0.0, 0.0, 0.0, goal, 1.0);
      EXPECT_EQ(phi > 0 ? 1 : -1, r.sign) << r.goalY;
      // the arc through the goal: kappa = 2 sin(alpha) / Ld
      EXPECT_NEAR(std::tan(phi), 2.0 * std::sin(std::atan2(r.goalY, 1.0)) / 1.0, 1e-12);
    }
    const double phi = stanleyphi(mech1RDW1FS, 0.0, r.eF, r.thF, 2.0);
    EXPECT_EQ(phi > 0 ? 1 : -1, r.sign) << r.eF << " " << r.thF;
  }
}

// On the line y = 0 the goal is where the circle of radius Ld about V meets
// it ahead of R; beside it by Ld or more, Ld of arc ahead of R; near the end,
// the end.
TEST(PursuitGoal, LiesLdAheadOnALineOrAtItsEnd) {
  pathdefaults();
  pathParams.I = 3;
  *pathconstant(3, 0) = 0.0;
  *pathconstant(3, 1) = 10.0;
  setpath(3, lengthQuiet);
  const struct {
    double x, y, Ld;
    double gx;  // the goal's x (its y is 0)
  } rows[] = {
      {2.0, 0.0, 0.5, 2.5},
      {2.0, 0.3, 0.5, 2.4},   // sqrt(0.5^2 - 0.3^2) = 0.4 ahead
      {2.0, -0.6, 0.5, 2.5},  // |d| >= Ld: Ld of arc ahead of R
      {9.8, 0.0, 0.5, 10.0},  // the path ends first
  };
  for (const auto& r : rows) {
    double goal[2];
    pursuitgoal(mainMemo, 3, r.x, r.y, r.x, -r.y, r.Ld, goal);
    EXPECT_NEAR(goal[0], r.gx, 1e-8) << r.x << " " << r.y;
    EXPECT_NEAR(goal[1], 0.0, 1e-12);
  }
}

}  // namespace
