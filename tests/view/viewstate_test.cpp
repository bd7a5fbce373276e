#include <gtest/gtest.h>

#include "view/viewstate.h"

// The graphs scale by maxAbs, the larger magnitude of the extreme coordinates of
// the CP run, whichever of x and y and whichever sign holds it.
struct ExtentsCase {
  const char* what;
  double points[3][2];
  double max, min, maxAbs;
};

class ComputeExtents : public ::testing::TestWithParam<ExtentsCase> {};

TEST_P(ComputeExtents, BoundsAllCoordinatesOfTheRun) {
  const ExtentsCase& c = GetParam();
  TrajectoryExtents e{};
  computeExtents(2, c.points, e);
  EXPECT_DOUBLE_EQ(e.max, c.max) << c.what;
  EXPECT_DOUBLE_EQ(e.min, c.min) << c.what;
  EXPECT_DOUBLE_EQ(e.maxAbs, c.maxAbs) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ComputeExtents,
    ::testing::Values(
        ExtentsCase{"cosine-like run, y holds the max", {{0, 0}, {1, 2.5}, {2, 0}}, 2.5, 0.0, 2.5},
        ExtentsCase{"all negative: maxAbs is |min|", {{-1, -2}, {-3, -0.5}, {-0.2, -4}}, -0.2, -4.0, 4.0},
        ExtentsCase{"equal magnitudes: |max|", {{-3, 0}, {3, 1}, {0, 0}}, 3.0, -3.0, 3.0},
        ExtentsCase{"negative side larger", {{0, -5}, {4, 0}, {1, 1}}, 4.0, -5.0, 5.0},
        ExtentsCase{"x holds the min, y the max", {{-2, 0.5}, {0, 1.5}, {1, 0}}, 1.5, -2.0, 2.0}));

// Only samples 0..n take part: whatever lies beyond the run's last sample in the
// store is a left-over of an earlier computation.
TEST(ComputeExtentsRange, IgnoresSamplesBeyondTheLastIndex) {
  const double points[3][2] = {{0.0, 1.0}, {2.0, -1.0}, {100.0, -100.0}};
  TrajectoryExtents e{};
  computeExtents(1, points, e);
  EXPECT_EQ(e.max, 2.0);
  EXPECT_EQ(e.min, -1.0);
  EXPECT_EQ(e.maxAbs, 2.0);
}

// With the view defaults the world origin is drawn at scene (-0.4, -0.1) at base
// zoom; they touch neither the zoom nor the animation steps, which the dialogue sets.
TEST(ViewDefaults, ResetPanAndSetWorldOffsetOnly) {
  view.panX = 0.35;
  view.panY = -0.15;
  view.worldOffsetX = 7.0;
  view.worldOffsetY = 7.0;
  view.zoom = 0.5;
  view.refStep = 12;
  view.runStep = 14;
  setViewDefaults();
  EXPECT_EQ(view.panX, 0.0);
  EXPECT_EQ(view.panY, 0.0);
  EXPECT_EQ(view.worldOffsetX, -2.0);
  EXPECT_EQ(view.worldOffsetY, -0.5);
  EXPECT_EQ(view.zoom, 0.5);
  EXPECT_EQ(view.refStep, 12);
  EXPECT_EQ(view.runStep, 14);
  EXPECT_DOUBLE_EQ(baseScale * view.worldOffsetX + view.panX, -0.4);
  EXPECT_DOUBLE_EQ(baseScale * view.worldOffsetY + view.panY, -0.1);
}
