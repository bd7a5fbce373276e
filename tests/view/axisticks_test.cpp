#include "view/axisticks.h"

#include <gtest/gtest.h>

// Time ticks stay one per second until they would crowd closer than 4 pixels,
// which happens for runs longer than 50 s on the 0.5-wide time axis.
struct TimeCase {
  double tEnd;   // [s]
  double every;  // expected tick step [s]
};

class TimeTicks : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTicks, ThinOnlyRunsLongerThanFiftySeconds) {
  const TimeCase c = GetParam();
  const double pitch = 0.5 / c.tEnd;
  const double every = timeTickStep(pitch);
  EXPECT_EQ(every, c.every) << c.tEnd << " s";
  EXPECT_GE(every * pitch, minTimeTickGap);
  // The step is the first of the series that stands apart: the one before it crowds.
  if (every > 1.0) {
    double before = 1.0;
    while (nextTickStep(before) < every) before = nextTickStep(before);
    EXPECT_LT(before * pitch, minTimeTickGap);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, TimeTicks,
                         ::testing::Values(TimeCase{0.7, 1}, TimeCase{9.55, 1}, TimeCase{32.5, 1}, TimeCase{50.0, 1},
                                           TimeCase{50.5, 2}, TimeCase{84.0, 2}, TimeCase{100.0, 2},
                                           TimeCase{138.0, 5}, TimeCase{250.0, 5}, TimeCase{260.0, 10},
                                           TimeCase{1000.0, 20}, TimeCase{3000.0, 100}));

TEST(TickSeries, GoesOneTwoFiveTen) {
  double step = 1.0;
  const double expected[] = {2, 5, 10, 20, 50, 100, 200, 500, 1000};
  for (double e : expected) {
    step = nextTickStep(step);
    EXPECT_EQ(step, e);
  }
}

// The pair "1" / "-1" (13-pixel digits, baselines 0.02 below and 0.01 above
// their ticks) keeps its place as long as the two labels stand apart; coordinates
// beyond about 9.2 m put them on top of each other.
struct ValueCase {
  double maxAbs;  // [m]
  double step;    // expected label step [m]
};

class ValueTicks : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTicks, CoarsenOnlyOverlappingLabels) {
  const ValueCase c = GetParam();
  const double vPitch = 0.3 / c.maxAbs;
  const double step = valueTickStep(vPitch);
  EXPECT_EQ(step, c.step) << c.maxAbs << " m";
  // Ink of the upper label: from its baseline up; of the lower label: the same.
  const double upperBase = step * vPitch - upperLabelDrop, lowerTop = -step * vPitch + lowerLabelRise + valueLabelHeight;
  EXPECT_GE(upperBase - lowerTop, valueLabelGap - 1e-12);
  // A labelled step never lies beyond the band: at least one tick each side.
  EXPECT_LE(step, c.maxAbs + 0.001);
}

INSTANTIATE_TEST_SUITE_P(Extents, ValueTicks,
                         ::testing::Values(ValueCase{1.0, 1}, ValueCase{4.0, 1}, ValueCase{9.0, 1},
                                           ValueCase{9.2, 1}, ValueCase{9.3, 2}, ValueCase{10.0, 2},
                                           ValueCase{20.0, 5}, ValueCase{45.0, 5}, ValueCase{48.0, 10},
                                           ValueCase{150.0, 20}));

// The end-time label stays where it was unless it would reach into the right
// edge line; then it ends edgeClearance left of it.
struct LabelCase {
  const char* what;
  double X;
  int seconds;
  double width;
  double expected;
};

class TimeLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(TimeLabel, MovesLeftOnlyWhereTheEdgeCutsIt) {
  const LabelCase c = GetParam();
  EXPECT_DOUBLE_EQ(timeLabelX(c.X, c.seconds, c.width, 0.9), c.expected) << c.what;
  EXPECT_LE(timeLabelX(c.X, c.seconds, c.width, 0.9) + c.width, 0.9 - edgeClearance + 1e-12) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Labels, TimeLabel,
    ::testing::Values(LabelCase{"7s well inside", 0.8, 7, 0.0325, 0.8},
                      LabelCase{"12s moved 0.02 as always", 0.85, 12, 0.045, 0.83},
                      LabelCase{"cosine defaults: 9s at 0.871 would reach 0.9035", 0.4 + 9 * 0.5 / 9.556, 9, 0.0325,
                                0.9 - 0.005 - 0.0325},
                      LabelCase{"32s at the edge", 0.4 + 32 * 0.5 / 32.5, 32, 0.0475, 0.9 - 0.005 - 0.0475},
                      LabelCase{"0s at the right end", 0.9, 0, 0.0325, 0.9 - 0.005 - 0.0325}));

// The end-time label drops below the title only where the two would come within
// a pixel of each other along the axis; the title is the d graph's 150 pixels.
TEST(TimeLabelBaseline, DropsBelowTheTitleOnlyWhereTheyWouldMeet) {
  struct Case {
    const char* what;
    double x, width;
    double expected;
  };
  const double titleX = 0.5, titleWidth = 150.0 / 400.0;  // ends at 0.875
  const Case cases[] = {
      {"cosine defaults: 9s at the edge", 0.9 - 0.005 - 0.0325, 0.0325, timeLabelBelowTitleDy},
      {"138s at the edge", 0.9 - 0.005 - 0.0675, 0.0675, timeLabelBelowTitleDy},
      {"a label two pixels right of the title", 0.88, 0.0125, timeLabelDy},
      {"a label half a pixel right of the title", 0.87625, 0.0125, timeLabelBelowTitleDy},
      {"a label under the title's middle", 0.6, 0.0325, timeLabelBelowTitleDy},
      {"a label ending two pixels left of the title", 0.4625, 0.0325, timeLabelDy},
  };
  for (const Case& c : cases)
    EXPECT_EQ(timeLabelBaseline(c.x, c.width, titleX, titleWidth), c.expected) << c.what;
  // The dropped label's ascent stays clear of the title's descenders.
  EXPECT_LT(timeLabelBelowTitleDy + 12.0 / 400.0, graphTitleDy - 5.0 / 400.0);
}
