#include "app/playback.h"

#include <gtest/gtest.h>

// After t seconds at speed v a step has advanced by floor(20 v t) samples from
// where playback started (samples are 0.05 s apart), and stops at its run's last sample.
struct PlayCase {
  const char* what;
  int start, last;
  double speed, elapsed;
  int expected;
};

class PlayedStep : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayedStep, FollowsTheWallTimeAndStopsAtTheLastSample) {
  const PlayCase c = GetParam();
  EXPECT_EQ(playedStep(c.start, c.last, c.speed, c.elapsed), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayedStep,
    ::testing::Values(PlayCase{"nothing elapsed", 0, 214, 1.0, 0.0, 0},
                      PlayCase{"just before the first sample", 0, 214, 1.0, 0.0499, 0},
                      PlayCase{"one second at 1x", 0, 214, 1.0, 1.0, 20},
                      PlayCase{"from where it started", 37, 650, 1.0, 1.01, 57},
                      PlayCase{"one second at 1/8x", 0, 650, 0.125, 1.0, 2},
                      PlayCase{"one second at 16x", 0, 650, 16.0, 1.0, 320},
                      PlayCase{"a slow frame skips samples, not time", 0, 650, 1.0, 7.77, 155},
                      PlayCase{"the run ends first: it waits at its last sample", 0, 214, 1.0, 32.5, 214},
                      PlayCase{"the reference goes on to its own end", 0, 650, 1.0, 32.5, 650},
                      PlayCase{"long after the end", 100, 650, 16.0, 1e6, 650},
                      PlayCase{"a run of one sample", 0, 0, 1.0, 3.0, 0}));
