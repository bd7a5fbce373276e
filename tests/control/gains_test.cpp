#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "control/gains.h"
#include "path/curves.h"

namespace {

void setfn(double fn) {
  omegaN = TWO_PI * fn;
  zeta = 1.0;
  calgain();
}

// The values the settings report prints for fn = 1 Hz.
TEST(Gains, ValuesAtOneHertz) {
  setfn(1.0);
  EXPECT_NEAR(Kd1, 29.609, 5e-4);
  EXPECT_NEAR(Kth1, 14.137, 5e-4);
  EXPECT_NEAR(KI1, 2.094, 5e-4);
  EXPECT_NEAR(Kd2, 248.050, 5e-4);
  EXPECT_NEAR(Kth2, 118.435, 5e-4);
  EXPECT_NEAR(Kfi2, 18.850, 5e-4);
  // the two steered mechanisms hold equal but separate gains
  EXPECT_EQ(Kd3, Kd2);
  EXPECT_EQ(Kth3, Kth2);
  EXPECT_EQ(Kfi3, Kfi2);
}

// Each gain scales with the power of omegaN it carries.
TEST(Gains, ScaleWithTheFrequency) {
  setfn(1.0);
  const double g1[9] = {Kd1, Kth1, KI1, Kd2, Kth2, Kfi2, Kd3, Kth3, Kfi3};
  setfn(2.0);
  const double g2[9] = {Kd1, Kth1, KI1, Kd2, Kth2, Kfi2, Kd3, Kth3, Kfi3};
  const double factor[9] = {4, 2, 2, 8, 4, 2, 8, 4, 2};
  for (int i = 0; i < 9; i++) EXPECT_NEAR(g2[i] / g1[i], factor[i], 1e-12) << i;
}

// The gains follow the vehicle: the steered loops' Kd carries Lw / V1^2 and
// their Kth Lw / V1; the 2DW1C's Kd carries 1 / V1 and its Kth and KI neither;
// the steering-angle gain neither; pure pursuit's look-ahead is sqrt2 V2 / wn.
TEST(Gains, FollowTheWheelBaseAndTheSpeeds) {
  struct Case {
    Vehicle v;
  } cases[] = {{{2.0, 1.0, 0.5}}, {{1.0, 2.0, 0.5}}, {{0.5, 0.25, 0.1}}, {{3.0, 4.0, 4.0}}};
  setfn(1.0);
  const double g1[9] = {Kd1, Kth1, KI1, Kd2, Kth2, Kfi2, Kd3, Kth3, Kfi3};
  for (const Case& c : cases) {
    vehicle = c.v;
    setfn(1.0);
    const double g[9] = {Kd1, Kth1, KI1, Kd2, Kth2, Kfi2, Kd3, Kth3, Kfi3};
    const double L = c.v.Lw, V = c.v.V1;
    const double factor[9] = {1 / V, 1, 1, L / (V * V), L / V, 1, L / (V * V), L / V, 1};
    for (int i = 0; i < 9; i++) EXPECT_NEAR(g[i] / g1[i], factor[i], 1e-12) << "Lw=" << L << " V1=" << V << " " << i;
    EXPECT_NEAR(lookAhead, std::sqrt(2.0) * c.v.V2 / TWO_PI, 1e-15);
  }
  vehicle = defaultVehicle;
  setfn(1.0);
  const double back[9] = {Kd1, Kth1, KI1, Kd2, Kth2, Kfi2, Kd3, Kth3, Kfi3};
  for (int i = 0; i < 9; i++) EXPECT_EQ(back[i], g1[i]) << i;
}

// Value of the monic cubic s^3 + a2 s^2 + a1 s + a0 at s.
double cubic(double a2, double a1, double a0, double s) { return ((s + a2) * s + a1) * s + a0; }

// Closed loops at V1: the 2DW1C polynomial with its PI law has the roots
// -W/4 and a double -W; the steered loops have -W and the pair of
// s^2 + 2 Z W s + W^2 (a triple -W at Z = 1, two complex roots below).
TEST(Gains, LoopPolynomialsHaveTheDesignedRoots) {
  for (double fn : {0.2, 1.0, 4.0}) {
    SCOPED_TRACE(fn);
    setfn(fn);
    const double W = omegaN;
    const double a2 = Kth1, a1 = Kd1 * V1 + Kth1 * KI1, a0 = KI1 * Kd1 * V1;
    // coefficients of (s + W/4)(s + W)^2
    EXPECT_NEAR(a2, 2.25 * W, 1e-9 * W);
    EXPECT_NEAR(a1, 1.5 * W * W, 1e-9 * W * W);
    EXPECT_NEAR(a0, 0.25 * W * W * W, 1e-9 * W * W * W);
    EXPECT_NEAR(cubic(a2, a1, a0, -W / 4), 0.0, 1e-9 * W * W * W);

    for (int m = 0; m < 2; m++) {
      const double Kd = m == 0 ? Kd2 : Kd3, Kth = m == 0 ? Kth2 : Kth3, Kfi = m == 0 ? Kfi2 : Kfi3;
      EXPECT_NEAR(Kfi, 3 * W, 1e-9 * W);
      EXPECT_NEAR(Kth * V1 / Lw, 3 * W * W, 1e-9 * W * W);
      EXPECT_NEAR(Kd * V1 * V1 / Lw, W * W * W, 1e-9 * W * W * W);
    }
  }

  // With a damping other than 1 the steered loop still factors as designed.
  omegaN = 5.0;
  zeta = 0.6;
  calgain();
  const double W = 5.0, Z = 0.6;
  const double b2 = Kfi2, b1 = Kth2 * V1 / Lw, b0 = Kd2 * V1 * V1 / Lw;
  EXPECT_NEAR(cubic(b2, b1, b0, -W), 0.0, 1e-9);
  const double re = -Z * W, im = W * std::sqrt(1 - Z * Z);
  // the complex root re + i im: evaluate the cubic in complex arithmetic
  double pr = 1, pi = 0;  // running s^k
  double sr = 0, si = 0;
  const double coef[4] = {b0, b1, b2, 1.0};
  for (int k = 0; k < 4; k++) {
    sr += coef[k] * pr;
    si += coef[k] * pi;
    const double nr = pr * re - pi * im;
    pi = pr * im + pi * re;
    pr = nr;
  }
  EXPECT_NEAR(sr, 0.0, 1e-9);
  EXPECT_NEAR(si, 0.0, 1e-9);
}

// fn must be a finite number above 0 whose nine gains are finite and positive;
// slow and fast values outside the prompt's advice stay allowed.
TEST(Gains, FnVerdicts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double fn;
    FnVerdict verdict;
  } cases[] = {
      {1.0, fnOk},
      {0.2, fnOk},
      {4.0, fnOk},
      {40.0, fnOk},
      {1e-100, fnOk},
      {1e100, fnOk},
      {0.0, fnNotPositive},
      {-0.0, fnNotPositive},
      {-1.0, fnNotPositive},
      {-1e300, fnNotPositive},
      {nan, fnNotFinite},
      {inf, fnNotFinite},
      {-inf, fnNotFinite},
      {1e-300, fnGainsUnderflow},  // the cubes underflow: Kd 0, KI1 0/0
      {1e-110, fnGainsUnderflow},
      {1e102, fnGainsOverflow},  // (2 pi fn)^3 overflows
      {1e200, fnGainsOverflow},
      {1e300, fnGainsOverflow},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fnverdict(c.fn), c.verdict) << "fn=" << c.fn;
    EXPECT_EQ(fnvalid(c.fn), c.verdict == fnOk ? 1 : 0) << "fn=" << c.fn;
  }
}

// An accepted fn derives exactly the gains that the verdict judged.
TEST(Gains, AcceptedFnGivesFinitePositiveGains) {
  for (double fn : {1e-100, 1e-5, 0.05, 1.0, 50.0, 1e100}) {
    ASSERT_EQ(fnverdict(fn), fnOk) << fn;
    setfn(fn);
    const double g[9] = {Kd1, Kth1, KI1, Kd2, Kth2, Kfi2, Kd3, Kth3, Kfi3};
    for (int i = 0; i < 9; i++) EXPECT_TRUE(std::isfinite(g[i]) && g[i] > 0.0) << "fn=" << fn << " gain " << i;
  }
}

}  // namespace
