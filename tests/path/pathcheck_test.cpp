#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "path/families.h"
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

// The constants each family asks for, in the dialogue's order, with whether a
// typed 0 still makes a path; one row per family of the path table.
struct AskedConstants {
  int I;
  const char* names;  // the names, one letter each
  const char* zeroOk;  // per constant: 'y' when 0 is accepted
};
const AskedConstants askedConstants[] = {
    {1, "ALn", "ynn"}, {2, "AL", "yn"}, {3, "AL", "yn"}, {4, "AL", "yn"}, {11, "AB", "nn"},
    {12, "An", "nn"},  {13, "A", "n"},  {14, "An", "nn"}, {15, "Rn", "nn"}, {16, "An", "yy"},
};

const AskedConstants* askedrow(int I) {
  for (const AskedConstants& a : askedConstants)
    if (a.I == I) return &a;
  return nullptr;
}

// Every family of the path table: its count and names, and the verdicts on 0,
// a negative value, nan and infinity for each of its constants.
TEST(PathCheck, EveryFamilysConstantsAreAskedAndJudged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const PathFamily& f : pathFamilies) {
    const AskedConstants* a = askedrow(f.I);
    ASSERT_NE(a, nullptr) << "path " << f.I << " has no row of asked constants: add one";
    const int n = static_cast<int>(std::strlen(a->names));
    ASSERT_EQ(pathconstantcount(f.I), n) << "I=" << f.I;
    for (int j = 0; j < n; ++j) {
      EXPECT_EQ(pathconstantname(f.I, j), std::string(1, a->names[j])) << "I=" << f.I << " constant " << j;
      const struct {
        double value;
        ConstantVerdict verdict;
      } values[] = {{0.0, a->zeroOk[j] == 'y' ? constOk : constZero},
                    {-1.0, constNegative},
                    {nan, constNotFinite},
                    {inf, constNotFinite}};
      for (const auto& v : values) {
        pathdefaults();
        *pathconstant(f.I, j) = v.value;
        EXPECT_EQ(pathconstantverdict(f.I, j), v.verdict) << "I=" << f.I << " constant " << j << " = " << v.value;
        EXPECT_EQ(pathconstantsvalid(f.I), v.verdict == constOk ? 1 : 0) << "I=" << f.I;
      }
    }
    EXPECT_EQ(pathconstant(f.I, n), nullptr) << "I=" << f.I;
  }
}

TEST(PathCheck, AskedConstantsFollowTheDialoguesOrder) {
  const int counts[][2] = {{0, 0}, {5, 0}, {10, 0}, {17, 0}};
  for (const auto& c : counts) EXPECT_EQ(pathconstantcount(c[0]), c[1]) << "I=" << c[0];
  for (const AskedConstants& a : askedConstants)
    EXPECT_NE(pathfamily(a.I), nullptr) << "a row for path " << a.I << ", which is no family";
  EXPECT_EQ(pathconstant(15, 0), &pathParams.R15);
  EXPECT_EQ(pathconstant(16, 0), &pathParams.A16);
  EXPECT_EQ(pathconstant(13, 1), nullptr);
}
