#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "path/pathcheck.h"
#include "path/pathsetup.h"

// Which typed constants make a path. Zero stays allowed only where it gives a
// straight line (Cartesian amplitudes) or a plain circle (the wavy circle's wave).
TEST(PathCheck, VerdictsOnTypedConstants) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int I, j;
    double value;
    ConstantVerdict verdict;
  } cases[] = {
      {1, 0, 0.0, constOk},         {1, 1, 0.0, constZero},      {1, 2, 0.0, constZero},
      {2, 0, 0.0, constOk},         {3, 0, 0.0, constOk},        {4, 0, 0.0, constOk},
      {11, 0, 0.0, constZero},      {11, 1, 0.0, constZero},     {12, 0, 0.0, constZero},
      {13, 0, 0.0, constZero},      {14, 1, 0.0, constZero},     {15, 0, 0.0, constZero},
      {16, 0, 0.0, constOk},        {16, 1, 0.0, constOk},       {1, 1, -2.0, constNegative},
      {16, 0, -0.1, constNegative}, {1, 2, nan, constNotFinite}, {13, 0, inf, constNotFinite},
      {15, 1, 1.19, constOk},
  };
  for (const Case& c : cases) {
    pathdefaults();
    *pathconstant(c.I, c.j) = c.value;
    EXPECT_EQ(pathconstantverdict(c.I, c.j), c.verdict) << "I=" << c.I << " constant " << c.j << " = " << c.value;
    EXPECT_EQ(pathconstantsvalid(c.I), c.verdict == constOk ? 1 : 0) << "I=" << c.I;
  }
}

TEST(PathCheck, AskedConstantsFollowTheDialoguesOrder) {
  const int counts[][2] = {{1, 3}, {2, 2}, {3, 2}, {4, 2}, {11, 2}, {12, 2}, {13, 1}, {14, 2}, {15, 2}, {16, 2},
                           {0, 0}, {5, 0}, {10, 0}, {17, 0}};
  for (const auto& c : counts) EXPECT_EQ(pathconstantcount(c[0]), c[1]) << "I=" << c[0];
  EXPECT_EQ(pathconstant(15, 0), &pathParams.R15);
  EXPECT_EQ(pathconstant(16, 0), &pathParams.A16);
  EXPECT_EQ(pathconstant(13, 1), nullptr);
}
