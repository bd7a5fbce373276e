#include <gtest/gtest.h>

#include "view/viewstate.h"

// A CP run that stays at the origin (a centimetre rose ends after one sample,
// back where it started) must still give the graphs a positive scale.
TEST(Extents, RunThatNeverLeavesTheOriginKeepsAPositiveScale) {
  const double points[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
  TrajectoryExtents e;
  computeExtents(1, points, e);
  EXPECT_EQ(e.max, 0.0);
  EXPECT_EQ(e.min, 0.0);
  EXPECT_EQ(e.maxAbs, minExtent);
}
