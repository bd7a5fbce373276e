// The classic trackers' laws on their own: the angle wrap, the steering
// limits, the signs under which the errors decay, the tuning from omega_n, and
// pure pursuit's goal point on a straight line.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "control/gains.h"
#include "control/trackers.h"
#include "path/arclength.h"
#include "path/curves.h"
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

// A path set up with the given constants, quietly.
void usepath(int I, std::initializer_list<double> constants) {
  pathdefaults();
  pathParams.I = I;
  int j = 0;
  for (double c : constants) *pathconstant(I, j++) = c;
  setpath(I, lengthQuiet);
}

// The goal found the slow way: the path sampled every 1e-4 in u from uR, the
// first sample at Ld or more from V (or, byArc, Ld of arc or more from R)
// narrowed by bisection; the path's end where no sample gets that far.
void densegoal(int I, double x, double y, double uR, double Ld, bool byArc, double goal[2]) {
  const PathRecord& pr = pathRecord[I];
  double ua = uR, arcA = 0.0;  // the arc from uR to ua, summed sample by sample
  // arclength takes pieces under 1e-8 in u as none: there the speed times the piece
  auto arcto = [&](double u) {
    return u - ua < 1e-6 ? arcA + pathspeed(mainMemo, ua, I) * (u - ua) : arcA + arclength(mainMemo, ua, u, I);
  };
  auto gap = [&](double u) {
    double p[2];
    pathxy(mainMemo, u, I, p);
    return byArc ? arcto(u) - Ld : std::hypot(p[0] - x, p[1] - y) - Ld;
  };
  const double du = 1e-4;
  for (;;) {
    if (ua >= pr.uf) {
      goal[0] = pr.xe;
      goal[1] = pr.ye;
      return;
    }
    const double ub = std::fmin(ua + du, pr.uf);
    if (gap(ub) >= 0.0) {
      double lo = ua, hi = ub;
      for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (lo + hi);
        (gap(mid) >= 0.0 ? hi : lo) = mid;
      }
      pathxy(mainMemo, hi, I, goal);
      return;
    }
    arcA += arclength(mainMemo, ua, ub, I);
    ua = ub;
  }
}

// Long look-aheads on curved paths, where the goal lies many of the search's
// ordinary steps ahead, or nowhere before the path's end (the whole closed
// ellipse lies inside the circle of radius Ld): the same point as a dense
// search, within a nanometre.
TEST(PursuitGoal, FarAheadIsTheFirstPointAtLdFromV) {
  const struct {
    int I;
    std::initializer_list<double> constants;
    double uR, offset;  // V stands this far left of the path point at uR [m]
    double Ld;
  } rows[] = {
      {11, {2, 1}, 0.3, 0.05, 0.5},   {11, {2, 1}, 0.3, 0.05, 3.0},   {11, {2, 1}, 1.0, -0.2, 3.9},
      {11, {2, 1}, 0.3, 0.05, 5.0},   {11, {2, 1}, 2.0, 0.09, 34.52}, {15, {10, 1.1}, 0.5, 0.1, 5.0},
      {15, {10, 1.1}, 0.5, -0.3, 19.0}, {15, {10, 1.1}, 5.0, 0.0, 15.0}, {15, {10, 1.1}, 0.5, 0.0, 1e6},
      {1, {1, 2, 2}, 0.1, 0.02, 2.0}, {1, {1, 2, 2}, 0.1, 0.02, 3.9},  {1, {1, 2, 2}, 3.0, 0.02, 5.0},
  };
  for (const auto& r : rows) {
    usepath(r.I, r.constants);
    double p[3];
    pathpoint(mainMemo, r.uR, r.I, p);
    const double x = p[0] - r.offset * std::sin(p[2]), y = p[1] + r.offset * std::cos(p[2]);
    double goal[2], want[2];
    pursuitgoal(mainMemo, r.I, x, y, r.uR, arclength(0.0, r.uR, r.I), -r.offset, r.Ld, goal, nullptr);
    densegoal(r.I, x, y, r.uR, r.Ld, false, want);
    EXPECT_NEAR(goal[0], want[0], 1e-9) << r.I << " uR=" << r.uR << " Ld=" << r.Ld;
    EXPECT_NEAR(goal[1], want[1], 1e-9) << r.I << " uR=" << r.uR << " Ld=" << r.Ld;
  }
}

// Beside the path by Ld or more, the goal is Ld of arc ahead of R. A run's
// searches carry the measured arc from one to the next: R creeping forward
// (and once standing still) must give, search after search, what a fresh
// search gives, and what the dense one does.
TEST(PursuitGoal, LdOfArcAheadKeepsItsPlaceAsRMoves) {
  const struct {
    int I;
    std::initializer_list<double> constants;
    double u0, du, Ld;
  } rows[] = {
      {11, {2, 1}, 0.2, 0.003, 1.0},
      {1, {1, 2, 2}, 0.05, 0.0021, 2.5},
      {15, {10, 1.1}, 0.1, 0.0004, 5.0},
  };
  for (const auto& r : rows) {
    usepath(r.I, r.constants);
    ArcMemo memo{};
    const double x = 50.0, y = 50.0, d = 80.0;  // far from the path: |d| >= Ld
    for (int i = 0; i < 40; ++i) {
      const double uR = r.u0 + (i == 20 ? 19 : i) * r.du;
      double kept[2], fresh[2], want[2];
      const double sR = arclength(0.0, uR, r.I);
      pursuitgoal(mainMemo, r.I, x, y, uR, sR, d, r.Ld, kept, &memo);
      pursuitgoal(mainMemo, r.I, x, y, uR, sR, d, r.Ld, fresh, nullptr);
      densegoal(r.I, x, y, uR, r.Ld, true, want);
      for (int j = 0; j < 2; ++j) {
        EXPECT_NEAR(kept[j], fresh[j], 1e-9) << r.I << " step " << i;
        EXPECT_NEAR(kept[j], want[j], 1e-9) << r.I << " step " << i;
      }
    }
    // R behind the kept point's R: a fresh search
    double kept[2], want[2];
    pursuitgoal(mainMemo, r.I, x, y, r.u0, arclength(0.0, r.u0, r.I), d, r.Ld, kept, &memo);
    densegoal(r.I, x, y, r.u0, r.Ld, true, want);
    EXPECT_NEAR(kept[0], want[0], 1e-9) << r.I;
    EXPECT_NEAR(kept[1], want[1], 1e-9) << r.I;
  }
}
