// The sensor's settings and its draws: the verdicts, the portable logarithm
// against the library's, the normals' fixed bits and their moments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "control/sensor.h"

namespace {

TEST(Sensor, VerdictsOnTheDelayAndTheNoise) {
  struct Case {
    double ms, sd, spsi;
    SensorVerdict v;
  } cases[] = {
      {0, 0, 0, sensorOk},          {5, 0, 0, sensorOk},
      {1000, 0.01, 1, sensorOk},    {40, 1e-9, 0, sensorOk},
      {7, 0, 0, sensorDelayStep},   {2.5, 0, 0, sensorDelayStep},
      {-5, 0, 0, sensorDelayRange}, {1005, 0, 0, sensorDelayRange},
      {NAN, 0, 0, sensorDelayRange}, {0, -0.001, 0, sensorNoiseNegative},
      {0, 0, -1, sensorNoiseNegative}, {0, INFINITY, 0, sensorNoiseNotFinite},
      {0, 0, NAN, sensorNoiseNotFinite},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sensorverdict(c.ms, c.sd, c.spsi), c.v) << c.ms << " " << c.sd << " " << c.spsi;
    EXPECT_EQ(*sensorverdicttext(c.v) == '\0', c.v == sensorOk);
  }
  SensorModel s = perfectSensor;
  EXPECT_FALSE(sensoractive(s));
  setsensor(s, 40, 0.01, 0.5);
  EXPECT_EQ(s.delaySteps, 8);
  EXPECT_EQ(sensordelayms(s), 40.0);
  EXPECT_NEAR(s.sigmaPsi, 0.5 * M_PI / 180, 1e-9);
  EXPECT_TRUE(sensoractive(s) && sensornoisy(s));
  setsensor(s, 1000, 0, 0);
  EXPECT_EQ(s.delaySteps, delayStepsMax);
  EXPECT_FALSE(sensornoisy(s));
}

// The logarithm of our own stays within a few units in the last place of the
// library's over the range the polar method feeds it, and is exact at 1.
TEST(Sensor, PortableLogarithmAgreesWithTheLibrarys) {
  EXPECT_EQ(portablelog(1.0), 0.0);
  EXPECT_EQ(portablelog(0.5), -0.6931471805599453);
  double worst = 0.0;
  for (double x : {1e-300, 1e-20, 3e-5, 0.1, 0.25, 0.7071067811865475, 0.7071067811865476, 0.9999999, 0.75,
                   1.5, 2.0, 1e10}) {
    const double l = std::log(x);
    const double ulp = std::nextafter(std::fabs(l), INFINITY) - std::fabs(l);
    EXPECT_LE(std::fabs(portablelog(x) - l), 4 * ulp) << x;
  }
  for (int i = 1; i < 20000; ++i) {
    const double x = i / 20000.0;
    const double l = std::log(x);
    const double ulp = std::nextafter(std::fabs(l), INFINITY) - std::fabs(l);
    worst = std::fmax(worst, std::fabs(portablelog(x) - l) / ulp);
  }
  EXPECT_LE(worst, 4.0);
}

// The draws are fixed doubles of (seed, run, step): these are what every
// build must give (the browser's too). Changing the generator changes them.
TEST(Sensor, NormalsAreFixedBitsOfSeedRunAndStep) {
  struct Case {
    std::uint64_t seed;
    int run, step;
    double z1, z2;
  } cases[] = {
      {0u, 2, 0, 0x1.8a301f77f532p-1, 0x1.3e85345e95994p+1},
      {0u, 2, 1, -0x1.11c8942091907p-2, -0x1.493543fb50bf3p-2},
      {0u, 2, 999, -0x1.88a239483d6e7p-2, -0x1.615989a42dc38p-6},
      {1u, 2, 0, 0x1.7e1d0e53b5f6fp+0, -0x1.1bd1a64184b12p+0},
      {12345u, 2, 999, -0x1.6b463367a04f5p-2, -0x1.c3ea401fa2c5fp-1},
  };
  for (const Case& c : cases) {
    double z1, z2;
    sensornormals(c.seed, c.run, c.step, z1, z2);
    EXPECT_EQ(z1, c.z1) << c.seed << " " << c.step;
    EXPECT_EQ(z2, c.z2) << c.seed << " " << c.step;
  }
  // another run, step or seed is another draw
  double a1, a2, b1, b2, c1, c2;
  sensornormals(0, 2, 5, a1, a2);
  sensornormals(0, 3, 5, b1, b2);
  sensornormals(7, 2, 5, c1, c2);
  EXPECT_NE(a1, b1);
  EXPECT_NE(a1, c1);
}

// Mean 0, variance 1, no correlation between the pair or between steps, and
// the tails of a normal (about 4.6 % beyond 2 sigma).
TEST(Sensor, NormalsHaveTheMomentsOfAStandardNormal) {
  const int n = 40000;
  double s1 = 0, s2 = 0, q1 = 0, q2 = 0, c12 = 0, cStep = 0, prev = 0;
  int beyond2 = 0;
  for (int k = 0; k < n; ++k) {
    double z1, z2;
    sensornormals(42, 4, k, z1, z2);
    s1 += z1;
    s2 += z2;
    q1 += z1 * z1;
    q2 += z2 * z2;
    c12 += z1 * z2;
    cStep += z1 * prev;
    prev = z1;
    beyond2 += std::fabs(z1) > 2.0;
  }
  // bounds of about 4 standard errors
  EXPECT_NEAR(s1 / n, 0.0, 0.02);
  EXPECT_NEAR(s2 / n, 0.0, 0.02);
  EXPECT_NEAR(q1 / n, 1.0, 0.03);
  EXPECT_NEAR(q2 / n, 1.0, 0.03);
  EXPECT_NEAR(c12 / n, 0.0, 0.02);
  EXPECT_NEAR(cStep / n, 0.0, 0.02);
  EXPECT_NEAR(beyond2 / double(n), 0.0455, 0.005);
}

}  // namespace
