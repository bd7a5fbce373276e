// The remembered sines, cosines and arc tangents are the library's own doubles,
// whatever was asked before; pathxy is the position pathpoint gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "path/curves.h"
#include "path/families.h"
#include "path/pathsetup.h"
#include "path/trigmemo.h"

namespace {

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Trigmemo, RememberedValuesAreTheLibrarysBitForBit) {
  // Many arguments, each asked several times in a shuffled order, so that
  // slots are shared, overwritten and hit.
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < 5000; ++i) {
      const double x = std::ldexp(static_cast<double>((i * 7919 + pass * 104729) % 10007), -7) - 30.0;
      ASSERT_TRUE(same(msin(x), std::sin(x))) << x;
      ASSERT_TRUE(same(mcos(x), std::cos(x))) << x;
      ASSERT_TRUE(same(matan(x), std::atan(x))) << x;
      double s, c;
      msincos(x, s, c);
      ASSERT_TRUE(same(s, std::sin(x)) && same(c, std::cos(x))) << x;
      ASSERT_TRUE(same(msinnew(x), std::sin(x)) && same(mcosnew(x), std::cos(x))) << x;
      const double y = std::fabs(x);
      ASSERT_TRUE(same(mpow15(y), std::pow(y, 1.5))) << y;
    }
  }
  // Signed zeros are told apart.
  EXPECT_TRUE(same(msin(-0.0), -0.0));
  EXPECT_TRUE(same(msin(0.0), 0.0));
  EXPECT_TRUE(same(mcos(0.0), 1.0));
}

TEST(Trigmemo, PathXyIsThePositionOfPathpointForEveryFamily) {
  for (const PathFamily& f : pathFamilies) {
    const int I = f.I;
    pathdefaults();
    setpath(I);
    for (int i = -20; i <= 700; ++i) {
      const double u = 0.0137 * i;
      double xy[2], pose[3];
      pathxy(u, I, xy);
      pathpoint(u, I, pose);
      ASSERT_TRUE(same(xy[0], pose[0]) && same(xy[1], pose[1])) << "I=" << I << " u=" << u;
    }
  }
}

// pathxyahead is pathxy's position, and the speed asked for next (from what
// it kept) is the very double of fresh tables, for every family.
TEST(Trigmemo, PathXyAheadIsPathxyAndKeepsWhatTheSpeedReads) {
  static MemoTables kept, fresh;
  for (const PathFamily& f : pathFamilies) {
    const int I = f.I;
    pathdefaults();
    setpath(I);
    for (int i = -20; i <= 700; ++i) {
      const double u = 0.0137 * i;
      double xy[2], xyAhead[2];
      pathxy(u, I, xy);
      pathxyahead(kept, u, I, xyAhead);
      ASSERT_TRUE(same(xy[0], xyAhead[0]) && same(xy[1], xyAhead[1])) << "I=" << I << " u=" << u;
      fresh = memofilled();
      ASSERT_TRUE(same(pathspeed(kept, u, I), pathspeed(fresh, u, I))) << "I=" << I << " u=" << u;
    }
  }
}

TEST(Trigmemo, CurvatureDoesNotDependOnWhatWasAskedBefore) {
  pathdefaults();
  setpath(1);
  const double u = 0.4321;
  const double cold = pathcurv(u, 1);
  // Ask again after a point with changed constants: nothing stale comes back.
  pathParams.A1 = 0.5;
  const double other = pathcurv(u, 1);
  pathParams.A1 = 1.0;
  EXPECT_NE(other, cold);
  EXPECT_TRUE(same(pathcurv(u, 1), cold));
  double pose[3];
  pathpoint(u, 1, pose);
  EXPECT_TRUE(same(pathcurv(u, 1), cold));
}

}  // namespace
