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

// The wheel zooms about the pointer: the world point drawn under it stays there,
// whatever the zoom and pan before.
TEST(ZoomAbout, KeepsTheWorldPointUnderThePointer) {
  const double pointers[][2] = {{0.0, 0.0}, {-0.8, 0.3}, {0.34, -0.99}};
  for (const auto& p : pointers)
    for (double factor : {1.0 / 0.9, 0.9, 1.0 / 0.9 / 0.9}) {
      setViewDefaults();
      view.zoom = 0.37;
      view.panX = 0.11;
      view.panY = -0.23;
      const double wx = (p[0] - view.panX) / view.zoom - view.worldOffsetX;
      const double wy = (p[1] - view.panY) / view.zoom - view.worldOffsetY;
      zoomAbout(p[0], p[1], factor);
      EXPECT_DOUBLE_EQ(view.zoom, 0.37 * factor);
      EXPECT_NEAR(view.zoom * (wx + view.worldOffsetX) + view.panX, p[0], 1e-12);
      EXPECT_NEAR(view.zoom * (wy + view.worldOffsetY) + view.panY, p[1], 1e-12);
    }
}

TEST(PanBy, MovesTheViewByTheDrag) {
  setViewDefaults();
  panBy(0.125, -0.05);
  panBy(0.025, 0.0);
  EXPECT_DOUBLE_EQ(view.panX, 0.15);
  EXPECT_DOUBLE_EQ(view.panY, -0.05);
}

// 'a' puts a box of world coordinates, centred, fitMargin inside the path view
// left of the graph panel; the tighter of the two directions sets the zoom.
struct FitCase {
  const char* what;
  double xmin, xmax, ymin, ymax;
  bool widthBinds;
};

class FitView : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitView, BoxFillsThePathViewLeftOfThePanel) {
  const FitCase c = GetParam();
  setViewDefaults();
  view.panX = 0.3;  // what was before does not matter
  view.zoom = 7.0;
  fitView(c.xmin, c.xmax, c.ymin, c.ymax);
  auto sx = [](double x) { return view.zoom * (x + view.worldOffsetX) + view.panX; };
  auto sy = [](double y) { return view.zoom * (y + view.worldOffsetY) + view.panY; };
  const double tol = 1e-12;
  EXPECT_GE(sx(c.xmin), pathViewLeft + fitMargin - tol) << c.what;
  EXPECT_LE(sx(c.xmax), pathViewRight - fitMargin + tol) << c.what;
  EXPECT_GE(sy(c.ymin), pathViewBottom + fitMargin - tol) << c.what;
  EXPECT_LE(sy(c.ymax), pathViewTop - fitMargin + tol) << c.what;
  EXPECT_NEAR(sx(c.xmin) + sx(c.xmax), pathViewLeft + pathViewRight, tol) << c.what;
  EXPECT_NEAR(sy(c.ymin) + sy(c.ymax), pathViewBottom + pathViewTop, tol) << c.what;
  if (c.widthBinds)
    EXPECT_NEAR(sx(c.xmax) - sx(c.xmin), pathViewRight - pathViewLeft - 2 * fitMargin, tol) << c.what;
  else
    EXPECT_NEAR(sy(c.ymax) - sy(c.ymin), pathViewTop - pathViewBottom - 2 * fitMargin, tol) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FitView,
    ::testing::Values(FitCase{"cosine defaults: 4 m by 2 m", 0.0, 4.0, 0.0, 2.0, true},
                      FitCase{"circle R = 10", -10.0, 10.0, -10.0, 10.0, true},
                      FitCase{"tall and narrow", 0.0, 1.0, -20.0, 3.0, false},
                      FitCase{"all negative", -40.0, -35.0, -9.0, -8.0, true}));

TEST(FitViewDegenerate, APointGetsTheSmallestSpanNotAnInfiniteZoom) {
  setViewDefaults();
  fitView(1.0, 1.0, 2.0, 2.0);
  EXPECT_DOUBLE_EQ(view.zoom, (pathViewRight - pathViewLeft - 2 * fitMargin) / minFitSpan);
  EXPECT_NEAR(view.zoom * (1.0 + view.worldOffsetX) + view.panX, 0.5 * (pathViewLeft + pathViewRight), 1e-12);
}
