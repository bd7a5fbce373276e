// The Gill stage and one integration step with its bookkeeping: the reference
// runs kept on the path, the caster angle rule, the steering limit, the reset.
#include <gtest/gtest.h>

#include <cmath>

#include "control/gains.h"
#include "path/curves.h"
#include "path/pathsetup.h"
#include "sim/rkg.h"

namespace {

// One Gill step of dy/dt = f(y) from y0 with step h.
template <class F>
double gillstep(double y0, double h, F f) {
  double y = y0, q = 0.0;
  for (int j = 1; j <= 4; ++j) y = rkgstage(j, h, gillC[j - 1], y, f(y), q, q);
  return y;
}

TEST(Rkgstage, ConstantDerivativeAddsTheRoundedCoefficientsSum) {
  const double h = 0.005, f = 2.0;
  const double y = gillstep(0.0, h, [&](double) { return f; });
  EXPECT_NEAR(y, 0.9999999996666668 * h * f, 1e-17);
  EXPECT_GT(std::fabs(y - h * f), 1e-12);  // the rounded coefficients show
}

TEST(Rkgstage, ExponentialGivesTheFourthOrderTaylorValue) {
  for (double h : {0.005, 0.1, -0.05}) {
    const double y = gillstep(1.0, h, [](double v) { return v; });
    const double taylor = 1 + h + h * h / 2 + h * h * h / 6 + h * h * h * h / 24;
    EXPECT_NEAR(y, taylor, 1e-9 * std::fabs(h)) << h;
  }
}

struct Step : ::testing::Test {
  VehicleState yy[NMODE], yyn[NMODE];
  ReferencePoint ref[NMODE], refn[NMODE];
  void SetUp() override {
    pathdefaults();
    omegaN = TWO_PI;
    zeta = 1.0;
    calgain();
  }
  void start(int I) {
    setpath(I);
    for (int m = 0; m < NMODE; ++m) {
      yy[m] = yyn[m] = pathRecord[I].startState;
      for (int j = 0; j < 7; ++j) ref[m].v[j] = yy[m].v[j];
      ref[m].v[iD] = 0.0;
      refn[m] = ref[m];
    }
  }
};

TEST_F(Step, ReferenceRunsStandOnTheirReferencePointAfterEveryStep) {
  start(1);
  for (int AGV = 1; AGV <= 3; ++AGV) {
    for (int m = 0; m <= 1; ++m) {
      start(1);
      for (int n = 0; n < 40; ++n) {
        rkg(n, n * 0.005, 0.005, 1, AGV, m, yy, yyn, ref, refn);
        for (int j = 0; j < 7; ++j) ASSERT_EQ(yyn[m].v[j], refn[m].v[j]) << AGV << m << n << j;
        ASSERT_NEAR(refn[m].v[iD], 0.0, 1e-6);
        yy[m] = yyn[m];
        ref[m] = refn[m];
      }
      EXPECT_GT(yyn[m].v[iU], 0.005);
    }
  }
}

TEST_F(Step, CasterAngleFollowsTheReferenceCurvature) {
  start(1);
  for (int m : {2, 4}) {
    for (int n = 0; n < 20; ++n) {
      rkg(n, 0.0, 0.005, 1, 1, m, yy, yyn, ref, refn);
      ASSERT_EQ(yyn[m].v[iPHI], std::atan(Lw * refn[m].v[iKAPPA]));
      ASSERT_EQ(yyn[m].v[iKAPPA], refn[m].v[iKAPPA]);
      ASSERT_EQ(yyn[m].v[iU], refn[m].v[iU]);
      yy[m] = yyn[m];
      ref[m] = refn[m];
    }
  }
}

TEST_F(Step, SteeringAngleIsLimitedAfterEveryStage) {
  // A 1FDW1FS half a metre beside a straight path steers at the full rate
  // towards it, from an angle just inside the limit.
  pathParams.A1 = 0.0;
  struct Case {
    double y, phi, limited;
  } cases[] = {{0.5, -1.565, -1.57}, {-0.5, 1.565, 1.57}};
  for (const Case& c : cases) {
    start(1);
    yy[2].v[iY] = c.y;
    yy[2].v[iPHI] = c.phi;
    ref[2].v[iD] = c.y;  // the path lies to the right (d > 0) when the vehicle is left of it
    rkg(0, 0.0, 0.005, 1, 2, 2, yy, yyn, ref, refn);
    // Unlimited, 0.005 s at 3 rad/s would carry it 0.015 rad further, past the limit.
    EXPECT_LE(std::fabs(yyn[2].v[iPHI]), 1.57) << c.phi;
    EXPECT_NEAR(yyn[2].v[iPHI], c.limited, 1e-3) << c.phi;
  }
}

TEST_F(Step, FirstStepOfARunClearsTheErrorsOfEveryRunMode) {
  start(1);
  for (int m = 0; m < NMODE; ++m) {
    fbErrors.d[m] = fbErrors.intd[m] = fbErrors.eth[m] = fbErrors.inteth[m] = 9.0;
  }
  rkg(0, 0.0, 0.005, 1, 2, 4, yy, yyn, ref, refn);
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(fbErrors.d[m], 0.0);
    EXPECT_EQ(fbErrors.intd[m], 0.0);
    EXPECT_EQ(fbErrors.eth[m], 0.0);
    EXPECT_EQ(fbErrors.inteth[m], 0.0);
  }
  // Run 4's own errors are the measurement at the end of the step.
  EXPECT_EQ(fbErrors.d[4], refn[4].v[iD]);
}

TEST_F(Step, ErrorIntegralsAccumulateTheMeasuredDeviation) {
  // A vehicle 0.1 m to the left of a straight path (the path lies to its
  // right), heading along it, under the simple FBC of the 2DW1C: d is +0.1.
  pathParams.A1 = 0.0;
  start(1);
  yy[3].v[iY] = 0.1;
  yy[3].v[iPHI] = 0.0;
  rkg(0, 0.0, 0.005, 1, 1, 3, yy, yyn, ref, refn);
  EXPECT_NEAR(fbErrors.d[3], 0.1, 1e-3);
  EXPECT_NEAR(fbErrors.intd[3], 0.1 * 0.005, 1e-5);
  // the vehicle turns right, towards the path
  EXPECT_LT(yyn[3].v[iTH], 0.0);
}

}  // namespace
