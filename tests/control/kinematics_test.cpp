// calderiv: the kinematic models, the CP reference motion and the feedback
// branches, each evaluated once on a set-up path.
#include <gtest/gtest.h>

#include <cmath>

#include "control/gains.h"
#include "control/kinematics.h"
#include "path/curves.h"
#include "path/pathquery.h"
#include "path/pathsetup.h"

namespace {

constexpr double h = 0.005;

struct Calderiv : ::testing::Test {
  VehicleState st[NMODE] = {};
  ReferencePoint rf[NMODE] = {};
  double der[NMODE][7] = {};
  FeedbackErrors err = {};

  void SetUp() override {
    pathdefaults();
    omegaN = TWO_PI;
    zeta = 1.0;
    calgain();
  }
  // a vehicle of run mode m standing on the reference point at parameter u of path I.
  void standon(int I, int m, double u) {
    double pose[3];
    pathpoint(u, I, pose);
    const double k = pathcurv(u, I);
    const double v[7] = {0.0, pose[2], pose[0], pose[1], std::atan(Lw * k), k, u};
    for (int j = 0; j < 7; ++j) st[m].v[j] = rf[m].v[j] = v[j];
    rf[m].v[iD] = 0.0;
  }
  void run(int I, int AGV, int m) { calderiv(0.0, h, I, AGV, m, st, der, rf, err); }
};

TEST_F(Calderiv, CpRunOnACircleKeepsItsSpeedAndTurnsAtVKappa) {
  pathParams.R15 = 2.0;
  setpath(15);
  for (int m = 0; m <= 1; ++m) {
    const double V0 = (m == 0) ? V1 : V2;
    for (int AGV = 1; AGV <= 3; ++AGV) {
      standon(15, m, 0.7);
      rf[m].v[iD] = 0.4;
      run(15, AGV, m);
      const double phi = st[m].v[iPHI], th = st[m].v[iTH];
      const double ds = (AGV == 2) ? V0 * std::cos(phi) : V0;
      EXPECT_DOUBLE_EQ(der[m][iS], ds) << AGV;
      if (AGV == 2) {
        EXPECT_DOUBLE_EQ(der[m][iTH], V0 * std::sin(phi) / Lw);
      } else {
        EXPECT_DOUBLE_EQ(der[m][iTH], V0 * 0.5) << AGV;
      }
      EXPECT_DOUBLE_EQ(der[m][iX], ds * std::cos(th));
      EXPECT_DOUBLE_EQ(der[m][iY], ds * std::sin(th));
      if (AGV == 1) {
        EXPECT_DOUBLE_EQ(der[m][iPHI], (std::atan(Lw * V0 * 0.5 / V0) - phi) / h);
      } else {
        EXPECT_EQ(der[m][iPHI], 0.0) << AGV;
      }
      // The reference point of a CP run is the state itself, with d = 0.
      for (int j = 0; j < 7; ++j) EXPECT_EQ(rf[m].v[j], st[m].v[j]);
      EXPECT_EQ(rf[m].v[iD], 0.0);
    }
  }
}

TEST_F(Calderiv, CpRunSlowsWhereTheFeedForwardRateWouldExceedItsBudget) {
  setpath(1);
  const double ks = curvslope(0.1, 1);  // about -37.55 on the default cosine
  ASSERT_NEAR(ks, -37.55, 0.01);
  for (int AGV = 2; AGV <= 3; ++AGV) {
    standon(1, 0, 0.1);
    st[0].v[iPHI] = 0.2;  // the CP law reads the state's angle, not the path's
    run(1, AGV, 0);
    const double c = std::cos(st[0].v[iPHI]);
    const double q = (AGV == 2) ? Lw * ks * c * c * c : Lw * ks * c * c;
    ASSERT_GT(std::fabs(q), dPhiFF);
    const double V = dPhiFF / std::fabs(q);
    EXPECT_DOUBLE_EQ(der[0][iPHI], -dPhiFF) << AGV;
    EXPECT_DOUBLE_EQ(der[0][iS], (AGV == 2) ? V * c : V) << AGV;
  }
  // Run 1 at V2 slows only where |q| exceeds 4: at u = 0.45 the slope is small.
  standon(1, 1, 0.45);
  run(1, 3, 1);
  const double q = Lw * curvslope(0.45, 1) * std::pow(std::cos(st[1].v[iPHI]), 2);
  ASSERT_LT(std::fabs(q), 4.0);
  EXPECT_DOUBLE_EQ(der[1][iS], V2);
  EXPECT_DOUBLE_EQ(der[1][iPHI], q * V2);
}

TEST_F(Calderiv, FrontDrivenVehicleRollsAtTheWheelsSpeed) {
  pathParams.R15 = 2.0;
  setpath(15);
  standon(15, 2, 0.0);
  st[2].v[iPHI] = rf[2].v[iPHI] = 0.5;
  run(15, 2, 2);
  EXPECT_NEAR(der[2][iS], 0.8776, 5e-5);
  EXPECT_NEAR(der[2][iTH], 0.4794, 5e-5);
  EXPECT_EQ(der[2][iPHI], 0.0);
}

TEST_F(Calderiv, WithoutErrorsTheLawsAddNothingToTheFeedForward) {
  setpath(1);
  for (int m = 2; m <= 4; ++m) {
    standon(1, m, 0.3);
    run(1, 1, m);
    EXPECT_EQ(der[m][iTH], 0.0) << "2DW1C holds no curve without errors, m=" << m;
    EXPECT_DOUBLE_EQ(der[m][iS], (m == 3) ? V2 : V1);
  }
  const double ks = curvslope(0.3, 1);
  for (int AGV = 2; AGV <= 3; ++AGV) {
    standon(1, 2, 0.3);
    run(1, AGV, 2);
    EXPECT_EQ(der[2][iPHI], 0.0) << AGV;
    standon(1, 4, 0.3);
    run(1, AGV, 4);
    const double c = std::cos(rf[4].v[iPHI]);
    const double q = (AGV == 2) ? Lw * ks * c * c * c : Lw * ks * c * c;
    const double ff = (std::fabs(q) < qSwitch) ? q * V1 : (q > 0 ? dPhiFF : -dPhiFF);
    EXPECT_DOUBLE_EQ(der[4][iPHI], ff) << AGV;
  }
}

TEST_F(Calderiv, SchemePSteersByStateFeedbackOnTheReferenceAngle) {
  pathParams.R15 = 2.0;
  setpath(15);
  standon(15, 2, 0.2);
  rf[2].v[iD] = 0.001;
  st[2].v[iTH] += 0.002;
  st[2].v[iPHI] += 0.01;
  run(15, 3, 2);
  const double uphi = -Kd3 * 0.001 - Kth3 * (st[2].v[iTH] - rf[2].v[iTH]) - Kfi3 * 0.01;
  EXPECT_NEAR(der[2][iPHI], uphi, 1e-12);
  // a large error saturates at the rate limit
  rf[2].v[iD] = 1.0;
  run(15, 3, 2);
  EXPECT_EQ(der[2][iPHI], -dPhiMax);
}

TEST_F(Calderiv, SimpleFbcOfThe2DW1CIgnoresTheIntegrals) {
  setpath(1);
  standon(1, 3, 0.2);
  rf[3].v[iD] = 0.05;
  st[3].v[iTH] += 0.1;
  run(1, 1, 3);
  const double w = der[3][iTH];
  EXPECT_DOUBLE_EQ(w, -Kd1 * 0.05 - Kth1 * (st[3].v[iTH] - rf[3].v[iTH]));
  err.intd[3] = 5.0;
  err.inteth[3] = -3.0;
  err.d[3] = 1.0;
  run(1, 1, 3);
  EXPECT_EQ(der[3][iTH], w);
  EXPECT_EQ(der[3][iS], V2);
}

TEST_F(Calderiv, SimpleFbcOfSteeredVehiclesAimsAtTheAngleOfThePiYawRate) {
  setpath(1);
  err.d[3] = -0.03;  // omega_fb = Kd1 * 0.03 = 0.888 rad/s, r = 1.78
  for (int AGV = 2; AGV <= 3; ++AGV) {
    standon(1, 3, 0.2);
    st[3].v[iPHI] = 1.42;
    run(1, AGV, 3);
    const double r = Lw * (Kd1 * 0.03) / V2;
    const double phiDes = (AGV == 2) ? std::asin(0.99) : std::atan(r);
    double rate = (phiDes - 1.42) / h;
    if (rate > dPhiMax) rate = dPhiMax;
    if (rate < -dPhiMax) rate = -dPhiMax;
    EXPECT_DOUBLE_EQ(der[3][iPHI], rate) << AGV;
    EXPECT_EQ(der[3][iS], (AGV == 2) ? V2 * std::cos(1.42) : V2);
  }
}

// After every stage the 2DW1C's caster points along the motion: along the
// path's curvature at the new reference point, or in the simple FBC run along
// the vehicle's own turn theta'/s'. A steered wheel keeps the angle the
// integrator gave it, in every run mode.
TEST(StageAngle, TheCasterFollowsTheMotionAndASteeredWheelKeepsItsAngle) {
  const double der[7] = {0.5, 0.25, 0.0, 0.0, 7.0, 0.0, 0.0};  // s' = 0.5, theta' = 0.25: own kappa 0.5
  const double kappaRef = -0.8, phiBefore = 0.3;
  const double alongPath = std::atan(Lw * kappaRef), alongOwnTurn = std::atan(Lw * 0.5);
  struct Case {
    int AGV;
    int m;
    double phi;  // expected after the stage
  };
  const Case cases[] = {
      {1, modeCPV1, alongPath},     {1, modeCPV2, alongPath},      {1, modeKnown, alongPath},
      {1, modeUnknown, alongOwnTurn}, {1, modeEstimated, alongPath}, {2, modeCPV1, phiBefore},
      {2, modeKnown, phiBefore},    {2, modeUnknown, phiBefore},   {2, modeEstimated, phiBefore},
      {3, modeCPV2, phiBefore},     {3, modeKnown, phiBefore},     {3, modeUnknown, phiBefore},
      {3, modeEstimated, phiBefore},
  };
  for (const Case& c : cases) {
    MemoTables mt = memofilled();
    double phi = phiBefore;
    stageangle(mt, c.AGV, c.m, der, kappaRef, phi);
    EXPECT_DOUBLE_EQ(phi, c.phi) << "AGV=" << c.AGV << " m=" << c.m;
  }
}

}  // namespace
