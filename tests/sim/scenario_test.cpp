// Runs that start beside the path and steer within set limits: the linear
// response the gains design, the offsets a run may start with, and what a
// steering limit does to a run.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "control/gains.h"
#include "control/laws.h"
#include "control/scenario.h"
#include "path/curves.h"
#include "path/pathcheck.h"
#include "path/pathquery.h"
#include "path/pathsetup.h"
#include "path/startoffset.h"
#include "sim/caltraj.h"
#include "sim/startpose.h"

namespace {

// Every test leaves the scenario as the program starts with it.
class Scenarios : public ::testing::Test {
 protected:
  void SetUp() override { scenario = scenarioDefaults; }
  void TearDown() override { scenario = scenarioDefaults; }
};

RunData runBuffer;

// sets up path family I with its defaults, or with the constants given.
void setfamily(int I, std::initializer_list<double> constants = {}) {
  pathdefaults();
  pathParams.I = I;
  int j = 0;
  for (double v : constants) *pathconstant(I, j++) = v;
  setpath(I, lengthQuiet);
}

// The solution of the linear loop s^3 + ... with roots -p1, -p2, -p2 from
// d(0), d'(0), d''(0): d = A e^{-p1 t} + (B + C t) e^{-p2 t}; for p1 = p2 the
// triple root, d = (A + B t + C t^2) e^{-p t}.
struct LinearResponse {
  double p1, p2, A, B, C;
  bool triple;
  double at(double t) const {
    if (triple) return (A + B * t + C * t * t) * std::exp(-p2 * t);
    return A * std::exp(-p1 * t) + (B + C * t) * std::exp(-p2 * t);
  }
};

LinearResponse triple(double p, double d0, double d1, double d2) {
  // d(0) = A, d'(0) = B - p A, d''(0) = 2 C - 2 p B + p^2 A
  const double B = d1 + p * d0;
  return {p, p, d0, B, (d2 + 2.0 * p * B - p * p * d0) / 2.0, true};
}

LinearResponse slowandpair(double p1, double p2, double d0, double d1, double d2) {
  // d(0) = A + B, d'(0) = -p1 A - p2 B + C, d''(0) = p1^2 A + p2^2 B - 2 p2 C;
  // with C eliminated: d2 + 2 p2 d1 = (p1^2 - 2 p1 p2) A + (p2^2 - 2 p2^2) B.
  const double r = d2 + 2.0 * p2 * d1;
  const double a11 = p1 * p1 - 2.0 * p1 * p2, a12 = -p2 * p2;
  const double A = (r - a12 * d0) / (a11 - a12);
  const double B = d0 - A;
  return {p1, p2, A, B, d1 + p1 * A + p2 * B, false};
}

struct LinearCase {
  double d0, psi0Deg;  // the offset
  double rateDeg;      // steering rate limit [deg/s], 0: the default
};

// The deviation of every mechanism under 'P' on a straight line (path 3 with
// A = 0, 6 m long) at fn = 1 Hz against the response of its linearised loop
// from the start's own errors. The gains put the roots at (s + W/4)(s + W)^2
// for the 2DW1C, whose PI law acts on d and e_theta from the first stage, and
// at (s + W)^3 for the steered mechanisms, which start with phi = 0. A 5 cm
// offset asks Kd d0 = 12 rad/s of the steered wheels at first, four times the
// default rate limit: with the limit lifted the loop is linear; with it a
// 1 cm offset stays within the rate limit.
TEST_F(Scenarios, OffsetRunUnderPFollowsTheLinearResponseOfItsDesignedPoles) {
  const LinearCase cases[] = {{0.05, 0.0, 10000.0}, {0.01, 0.0, 0.0}, {-0.03, -1.5, 10000.0}, {0.0, 2.0, 10000.0}};
  for (const LinearCase& c : cases) {
    scenario = scenarioDefaults;
    setfamily(3, {0.0, 6.0});
    setloop(1.0);
    const double W = omegaN;
    ASSERT_EQ(offsetverdict(3, c.d0, c.psi0Deg), offsetOk);
    setoffset(c.d0, c.psi0Deg);
    if (c.rateDeg > 0.0) setsteerrate(c.rateDeg);
    const double psi0 = c.psi0Deg * PI / 180.0;
    const double scale = std::fabs(c.d0) + 0.05 * std::fabs(psi0);  // the size of the start's error
    for (int a = 0; a < NAGV; ++a) {
      const int AGV = a + 1;
      LinearResponse lr{};
      // d' = V1 e_theta at the start; the steered wheels start straight (d'' = 0),
      // the 2DW1C turns at once at -Kd d0 - Kth psi0.
      const double d1 = V1 * std::sin(psi0);
      if (mechanismof(AGV) == mech2DW1C)
        lr = slowandpair(W / 4.0, W, c.d0, d1, V1 * (-Kd1 * c.d0 - Kth1 * psi0));
      else
        lr = triple(W, c.d0, d1, 0.0);
      calrun(3, a, modeKnown, runBuffer);
      ASSERT_TRUE(runended(runBuffer.outcome));
      double worst = 0.0;
      for (int k = 0; k < runBuffer.count; ++k) {
        const double e = std::fabs(runBuffer.dev[k].v[iD] - lr.at(k * dt));
        if (e > worst) worst = e;
      }
      EXPECT_LT(worst, 0.05 * scale) << "AGV " << AGV << " d0 " << c.d0 << " psi0 " << c.psi0Deg;
    }
  }
}

// The prediction itself: a loop of these roots falls from d0 with the initial
// slopes it is given (a check of the solved constants, not of the runs).
TEST(LinearResponseOfTheTest, MeetsItsInitialConditions) {
  for (const LinearResponse& lr : {triple(3.0, 0.1, 0.2, -0.4), slowandpair(0.75, 3.0, 0.1, 0.2, -0.4)}) {
    const double h = 1e-4;
    EXPECT_NEAR(lr.at(0.0), 0.1, 1e-12);
    EXPECT_NEAR((lr.at(h) - lr.at(-h)) / (2 * h), 0.2, 1e-6);
    EXPECT_NEAR((lr.at(h) - 2 * lr.at(0.0) + lr.at(-h)) / (h * h), -0.4, 1e-4);
  }
}

struct OffsetCase {
  int I;
  std::initializer_list<double> constants;  // empty: the family's defaults
  double d0, psi0Deg;
  OffsetVerdict verdict;
  const char* reason;  // a word of the refusal's text
};

// Offsets across every limit, on a straight line (path 3, A = 0), the ellipse
// 3 x 1.5 (radius 0.75 m at its start, so |d0| up to 0.375 m) and the cosine.
// An accepted offset starts every feedback run of every mechanism on a root
// of its lateral line at u >= 0, with d(0) = d0 when psi0 = 0, and the run
// goes on past its first step to the end of the path.
TEST_F(Scenarios, OffsetsAreAcceptedWithinTheirLimitsAndRefusedWithTheLimitNamed) {
  const OffsetCase cases[] = {
      {3, {0.0, 6.0}, 0.0, 0.0, offsetOk, ""},
      {3, {0.0, 6.0}, 0.5, 0.0, offsetOk, ""},
      {3, {0.0, 6.0}, -0.5, -30.0, offsetOk, ""},
      {3, {0.0, 6.0}, 0.0, -30.0, offsetOk, ""},
      {3, {0.0, 6.0}, 0.5001, 0.0, offsetD0Large, "0.5 m"},
      {3, {0.0, 6.0}, -0.6, 0.0, offsetD0Large, "0.5 m"},
      {3, {0.0, 6.0}, 0.1, 30.5, offsetPsi0Large, "30 deg"},
      {3, {0.0, 6.0}, 0.1, -45.0, offsetPsi0Large, "30 deg"},
      {3, {0.0, 6.0}, NAN, 0.0, offsetNotFinite, "finite"},
      {3, {0.0, 6.0}, 0.1, INFINITY, offsetNotFinite, "finite"},
      {3, {0.0, 6.0}, 0.2, -5.0, offsetBehind, "sign"},
      {3, {0.0, 6.0}, -0.2, 5.0, offsetBehind, "sign"},
      {11, {3.0, 1.5}, 0.3, 10.0, offsetOk, ""},
      {11, {3.0, 1.5}, -0.37, 0.0, offsetOk, ""},
      {11, {3.0, 1.5}, 0.38, 0.0, offsetCurved, "radius"},
      {11, {3.0, 1.5}, -0.45, -20.0, offsetCurved, "radius"},
      // the cosine starts on its crest, radius 0.1 m
      {1, {}, 0.04, 10.0, offsetOk, ""},
      {1, {}, 0.06, 0.0, offsetCurved, "radius"},
      {1, {}, -0.04, 3.0, offsetBehind, "sign"},
  };
  setloop(1.0);
  for (const OffsetCase& c : cases) {
    setfamily(c.I, c.constants);
    const OffsetVerdict v = offsetverdict(c.I, c.d0, c.psi0Deg);
    const std::string what = "path " + std::to_string(c.I) + " d0 " + std::to_string(c.d0) + " psi0 " +
                             std::to_string(c.psi0Deg);
    EXPECT_EQ(v, c.verdict) << what;
    EXPECT_NE(std::string(offsetverdicttext(v)).find(c.reason), std::string::npos) << what;
    if (v != offsetOk) continue;
    EXPECT_STREQ(offsetverdicttext(v), "");
    setoffset(c.d0, c.psi0Deg);
    for (int a = 0; a < NAGV; ++a) {
      for (int m = modeKnown; m < NMODE; ++m) {
        VehicleState yy;
        ReferencePoint ref;
        runstart(mainMemo, c.I, a + 1, m, yy, ref);
        // the reference point is a root of the line offset, on the path from its start on
        double pose[3];
        const double th = yy.v[iTH];
        const double g = lineoffset(c.I, std::sin(th), -std::cos(th), yy.v[iX] * std::cos(th) + yy.v[iY] * std::sin(th),
                                    ref.v[iU], pose);
        EXPECT_LT(std::fabs(g), 1e-7) << what;
        EXPECT_GE(ref.v[iU], 0.0) << what;
        if (c.psi0Deg == 0.0) {
          EXPECT_NEAR(ref.v[iD], c.d0, 1e-12) << what;
        }
        EXPECT_EQ(yy.v[iTH], pathRecord[c.I].th0 + c.psi0Deg * PI / 180.0) << what;
        calrun(c.I, a, m, runBuffer);
        EXPECT_TRUE(runended(runBuffer.outcome)) << what << " AGV " << a + 1 << " m " << m;
        EXPECT_GT(runBuffer.count, 10) << what << " AGV " << a + 1 << " m " << m;
        EXPECT_EQ(runBuffer.dev[0].v[iD], ref.v[iD]) << what;
      }
    }
    scenario = scenarioDefaults;
  }
}

// The CP runs keep to the path whatever the offset: they are the reference.
TEST_F(Scenarios, OffsetLeavesTheCpRunsOnThePath) {
  setfamily(1);
  setloop(1.0);
  calrun(1, 1, modeCPV1, runBuffer);
  const RunData plain = runBuffer;
  setoffset(0.2, 10.0);
  calrun(1, 1, modeCPV1, runBuffer);
  ASSERT_EQ(runBuffer.count, plain.count);
  for (int k = 0; k <= plain.count; ++k)
    for (int i = 0; i < 7; ++i) ASSERT_EQ(runBuffer.traj[k].v[i], plain.traj[k].v[i]);
}

// With no limit set the limits are today's constants themselves, not values
// converted from degrees, and 0 0 clears an offset.
TEST_F(Scenarios, DefaultLimitsAreTheMechanismConstants) {
  EXPECT_EQ(steerratelimit(), dPhiMax);
  EXPECT_EQ(feedforwardbudget(), dPhiFF);
  EXPECT_EQ(switchthreshold(), qSwitch);
  for (int AGV = 1; AGV <= NAGV; ++AGV)
    for (int m = 0; m < NMODE; ++m) EXPECT_EQ(anglelimit(AGV, m), phiLimit);
  EXPECT_EQ(desiredlimit(mech1FDW1FS), std::asin(sinDesMax));
  EXPECT_EQ(desiredlimit(mech1RDW1FS), phiLimit);
  EXPECT_FALSE(limitsset());
  setoffset(0.1, 2.0);
  EXPECT_TRUE(scenario.offsetSet);
  setoffset(0.0, 0.0);
  EXPECT_FALSE(scenario.offsetSet);
  EXPECT_EQ(scenario.psi0, 0.0);
}

// A set limit holds in every law of a steered wheel: the angle limit in the
// feedback runs (not the caster), the rate limit, and the feed-forward budget
// and D's switch within the rate limit.
TEST_F(Scenarios, SetLimitsBoundTheLawsOfTheSteeredWheels) {
  setsteermax(10.0);
  setsteerrate(60.0);
  const double phiMax = 10.0 * PI / 180.0, rate = 60.0 * PI / 180.0;
  EXPECT_TRUE(limitsset());
  EXPECT_EQ(anglelimit(mech1FDW1FS, modeKnown), phiMax);
  EXPECT_EQ(anglelimit(mech1RDW1FS, modeUnknown), phiMax);
  EXPECT_EQ(anglelimit(mech2DW1C, modeKnown), phiLimit);
  EXPECT_EQ(anglelimit(mech1FDW1FS, modeCPV1), phiLimit);
  EXPECT_EQ(clamprate(5.0), rate);
  EXPECT_EQ(clamprate(-5.0), -rate);
  EXPECT_EQ(feedforwardbudget(), rate);
  EXPECT_EQ(switchthreshold(), rate);
  for (int AGV : {mech1FDW1FS, mech1RDW1FS}) {
    EXPECT_EQ(phidesired(AGV, 0.9), phiMax);
    EXPECT_EQ(phidesired(AGV, -5.0), -phiMax);
    EXPECT_EQ(desiredlimit(AGV), phiMax);
  }
  EXPECT_EQ(phidesired(mech2DW1C, 0.1), std::atan(0.1));
}

// max |phi| and the fastest mean steering rate between two samples of a run
// (the last sample comes at the run's end time).
void steering(const RunData& rd, double& maxPhi, double& maxRate) {
  maxPhi = maxRate = 0.0;
  for (int k = 0; k <= rd.count; ++k) {
    maxPhi = std::fmax(maxPhi, std::fabs(rd.traj[k].v[iPHI]));
    if (k == 0) continue;
    const double span = (k == rd.count ? rd.endTime : k * dt) - (k - 1) * dt;
    maxRate = std::fmax(maxRate, std::fabs(rd.traj[k].v[iPHI] - rd.traj[k - 1].v[iPHI]) / span);
  }
}

double maxabsd(const RunData& rd) {
  double m = 0.0;
  for (int k = 0; k <= rd.count; ++k) m = std::fmax(m, std::fabs(rd.dev[k].v[iD]));
  return m;
}

// On the cosine with its defaults the 1FDW1FS under 'P' steers up to about
// 30 degrees; held to 10 it stands at the limit for seconds and falls far
// behind the path. A rate limit holds the change between two samples.
TEST_F(Scenarios, SteeringLimitHoldsTheAngleAndTheRunTracksFarWorse) {
  setfamily(1);
  setloop(1.0);
  const int a = mech1FDW1FS - 1;
  calrun(1, a, modeKnown, runBuffer);
  ASSERT_TRUE(runended(runBuffer.outcome));
  double freePhi, freeRate;
  steering(runBuffer, freePhi, freeRate);
  const double freeD = maxabsd(runBuffer);
  EXPECT_EQ(runBuffer.limitTime, 0.0);
  const double phiMax = 10.0 * PI / 180.0;
  ASSERT_GT(freePhi, 2.0 * phiMax);

  setsteermax(10.0);
  calrun(1, a, modeKnown, runBuffer);
  ASSERT_TRUE(runended(runBuffer.outcome));
  double phi, step;
  steering(runBuffer, phi, step);
  EXPECT_LE(phi, phiMax);
  EXPECT_GT(runBuffer.limitTime, 1.0);
  EXPECT_GT(maxabsd(runBuffer), 10.0 * freeD);

  scenario = scenarioDefaults;
  setsteerrate(20.0);
  const double rate = 20.0 * PI / 180.0;
  for (int AGV : {mech1FDW1FS, mech1RDW1FS})
    for (int m = modeKnown; m < NMODE; ++m) {
      calrun(1, AGV - 1, m, runBuffer);
      ASSERT_TRUE(runended(runBuffer.outcome));
      steering(runBuffer, phi, step);
      EXPECT_LE(step, rate * (1.0 + 1e-9)) << AGV << " " << m;
    }
}

}  // namespace
