// caldd: the reference point of a vehicle's lateral line on the path, the sign
// of d, the end case, the start of the path, and the curvature estimate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "control/gains.h"
#include "control/scenario.h"
#include "path/curves.h"
#include "path/pathsetup.h"
#include "sim/caldd.h"

namespace {

struct Caldd : ::testing::Test {
  ReferencePoint older = {}, newer = {}, out = {};
  void SetUp() override { pathdefaults(); }
  // the x axis from 0 to 4: a cosine path of zero amplitude (du0 = 0.04)
  void straight() {
    pathParams.A1 = 0.0;
    setpath(1);
  }
};

TEST_F(Caldd, DeviationIsPositiveWhenThePathLiesToTheRight) {
  straight();
  struct Case {
    double x, y, th, d, u;
  } cases[] = {
      {1.0, 0.3, 0.0, 0.3, 1.0},          // path to the right
      {1.0, -0.3, 0.0, -0.3, 1.0},        // path to the left
      {1.0, 0.3, PI / 4, 0.3 * std::sqrt(2.0), 1.3},  // both axis terms apply
      {2.5, 0.3, PI, -0.3, 2.5},          // heading back along the path
  };
  for (const Case& c : cases) {
    const double d = caldd(1, c.x, c.y, c.th, c.x - 0.05, older, newer, out, 'K');
    EXPECT_NEAR(d, c.d, 1e-7) << c.x << " " << c.y << " " << c.th;
    EXPECT_EQ(out.v[iD], d);
    EXPECT_NEAR(out.v[iU], c.u, 1e-7);
    EXPECT_NEAR(out.v[iX], c.u, 1e-7);
    EXPECT_EQ(out.v[iY], 0.0);
  }
}

TEST_F(Caldd, ArcLengthContinuesFromTheNewerPoint) {
  pathParams.R15 = 2.0;
  setpath(15);
  newer.v[iS] = 5.0;
  newer.v[iU] = 0.3;
  const double b = 0.5;
  caldd(15, 1.5 * std::cos(b), 1.5 * std::sin(b), b + HALF_PI, 0.42, older, newer, out, 'K');
  EXPECT_NEAR(out.v[iU], b, 1e-8);
  EXPECT_NEAR(out.v[iS], 5.0 + 2.0 * (b - 0.3), 1e-8);
  EXPECT_NEAR(out.v[iD], 0.5, 1e-8);  // inside a counter-clockwise circle: the path is to the right
  EXPECT_DOUBLE_EQ(out.v[iKAPPA], 0.5);
  EXPECT_DOUBLE_EQ(out.v[iPHI], std::atan(Lw * 0.5));
  EXPECT_NEAR(out.v[iTH], b + HALF_PI, 1e-8);
}

TEST_F(Caldd, RootAtTheStartOrTheFirstProbeIsTakenAsItIs) {
  straight();
  caldd(1, 1.0, 0.2, 0.0, 1.0, older, newer, out, 'K');
  EXPECT_EQ(out.v[iU], 1.0);
  // The first probe u0 + du0 lands exactly on the root: that root stands, the
  // search does not run on to the end of the path.
  const double u0 = 0.98, x = u0 + 0.04;
  caldd(1, x, 0.2, 0.0, u0, older, newer, out, 'K');
  EXPECT_EQ(out.v[iU], x);
  EXPECT_NEAR(out.v[iD], 0.2, 1e-12);
}

TEST_F(Caldd, BeyondTheSearchLimitTheEndPointIsTheReference) {
  setpath(1);
  const PathRecord& pr = pathRecord[1];
  for (double th : {0.0, 1.0, -2.0}) {
    const double d = caldd(1, 3.0, 1.0, th, pr.Um, older, newer, out, 'K');
    for (int j = 0; j < 7; ++j) EXPECT_EQ(out.v[j], pr.endRef.v[j]);
    EXPECT_DOUBLE_EQ(d, std::sqrt(1.0 + 1.0));
  }
  // A vehicle past the end whose lateral line meets the path only beyond Um.
  straight();
  const double d = caldd(1, 6.0, 0.5, 0.0, 3.9, older, newer, out, 'K');
  EXPECT_EQ(out.v[iU], pathRecord[1].uf);
  EXPECT_DOUBLE_EQ(d, std::sqrt(4.0 + 0.25));
}

TEST_F(Caldd, BeforeTheStartTheBackwardSearchStopsWhereItRanOff) {
  straight();
  // du0 = 0.04: the search steps back from 0 until ub + 2 du0 < 0.
  caldd(1, -1.0, 0.1, 0.0, 0.0, older, newer, out, 'K');
  EXPECT_NEAR(out.v[iU], -0.12, 1e-12);
  EXPECT_LT(out.v[iU], 0.0);
  EXPECT_NEAR(out.v[iX], -0.12, 1e-12);
}

TEST_F(Caldd, UnknownPathEstimatesTheCurvatureFromTheTwoEarlierPoints) {
  const double R = 3.0;
  pathParams.R15 = R;
  setpath(15);
  // Two earlier reference points on the circle, 0.1 rad apart.
  older.v[iS] = R * 0.2;
  older.v[iTH] = 0.2 + HALF_PI;
  older.v[iU] = 0.2;
  newer.v[iS] = R * 0.3;
  newer.v[iTH] = 0.3 + HALF_PI;
  newer.v[iU] = 0.3;
  newer.v[iKAPPA] = 7.0;
  newer.v[iPHI] = 0.9;
  const double b = 0.35;
  caldd(15, R * std::cos(b), R * std::sin(b), b + HALF_PI, 0.25, older, newer, out, 'N');
  EXPECT_NEAR(out.v[iKAPPA], 1.0 / R, 1e-12);
  EXPECT_DOUBLE_EQ(out.v[iPHI], std::atan(Lw * out.v[iKAPPA]));
  // Equal points (the first stage of a run): the newer point's curvature.
  caldd(15, R * std::cos(b), R * std::sin(b), b + HALF_PI, 0.25, newer, newer, out, 'N');
  EXPECT_EQ(out.v[iKAPPA], 7.0);
  // End case: the newer point's curvature and angle.
  caldd(15, R, 0.0, 0.0, pathRecord[15].Um, older, newer, out, 'N');
  EXPECT_EQ(out.v[iKAPPA], 7.0);
  EXPECT_EQ(out.v[iPHI], 0.9);
  EXPECT_EQ(out.v[iU], pathRecord[15].uf);
}

// A stage measured with a trail: recorded, then taken from the log where the
// stage starts from the very same pose and parameter, searched again where it
// does not; every bit of the reference point as caldd without a trail gives.
TEST_F(Caldd, ATrailRecordsAndReplaysRootsWithoutChangingABit) {
  struct Case {
    int I;
    double x, y, th, u0;
    char letter;
  } cases[] = {
      {1, 1.0, 0.3, 0.2, 0.95, 'K'},    // cosine, bracketed then refined
      {1, 2.0, 2.1, -0.4, 1.9, 'N'},    // near the crest, the curvature estimated
      {15, 0.9, 0.5, 2.1, 0.4, 'K'},    // arc
      {15, 1.0, 0.0, 1.6, 6.5, 'K'},    // beyond the search limit: the end point
      {1, 0.0, -0.1, 0.0, -0.05, 'K'},  // the root at the start
  };
  auto log = std::make_unique<RootLog>();
  for (const Case& c : cases) {
    pathdefaults();
    setpath(c.I);
    older.v[iS] = 0.1;
    older.v[iTH] = 0.05;
    newer.v[iS] = 0.2;
    newer.v[iTH] = 0.1;
    newer.v[iU] = c.u0 + 0.05;
    ReferencePoint alone{}, recorded{}, replayed{}, moved{}, movedAlone{};
    caldd(c.I, c.x, c.y, c.th, c.u0, older, newer, alone, c.letter);
    log->valid = true;
    log->count = 0;
    RootTrail writing{log.get(), nullptr, 0};
    caldd(mainMemo, c.I, c.x, c.y, c.th, c.u0, older, newer, recorded, c.letter, writing);
    EXPECT_EQ(writing.stage, 1);
    ASSERT_EQ(log->count, 1);
    EXPECT_EQ(log->at[0].u0, c.u0);
    RootTrail reading{nullptr, log.get(), 0};
    caldd(mainMemo, c.I, c.x, c.y, c.th, c.u0, older, newer, replayed, c.letter, reading);
    // One ulp off in x: not the logged start, so searched afresh.
    const double x2 = std::nextafter(c.x, 10.0);
    RootTrail reading2{nullptr, log.get(), 0};
    caldd(mainMemo, c.I, x2, c.y, c.th, c.u0, older, newer, moved, c.letter, reading2);
    caldd(c.I, x2, c.y, c.th, c.u0, older, newer, movedAlone, c.letter);
    EXPECT_EQ(std::memcmp(&alone, &recorded, sizeof alone), 0) << c.I << " " << c.x;
    EXPECT_EQ(std::memcmp(&alone, &replayed, sizeof alone), 0) << c.I << " " << c.x;
    EXPECT_EQ(std::memcmp(&movedAlone, &moved, sizeof moved), 0) << c.I << " " << c.x;
  }
}

// A log holds roots of its own stages only: a root logged for another start,
// for a later stage, or in a log of another path is never taken.
TEST_F(Caldd, ATrailTakesNoRootOfAnotherStartStageOrPath) {
  setpath(1);
  auto log = std::make_unique<RootLog>();
  const double x = 1.0, y = 0.3, th = 0.2, u0 = 0.95;
  ReferencePoint alone{}, got{};
  caldd(1, x, y, th, u0, older, newer, alone, 'K');
  struct Case {
    const char* what;
    bool valid;
    int count;
    RootStage logged;
    int stage;
  } cases[] = {
      {"another start", true, 1, {x, y + 1e-9, th, u0, 2.5}, 0},
      {"another parameter", true, 1, {x, y, th, u0 + 1e-9, 2.5}, 0},
      {"a stage beyond the log", true, 1, {x, y, th, u0, 2.5}, 1},
      {"a log of another path", false, 1, {x, y, th, u0, 2.5}, 0},
  };
  for (const Case& c : cases) {
    log->valid = c.valid;
    log->count = c.count;
    log->at[0] = c.logged;
    log->at[1] = {x, y, th, u0, 2.5};  // written, but not counted
    RootTrail reading{nullptr, log.get(), c.stage};
    caldd(mainMemo, 1, x, y, th, u0, older, newer, got, 'K', reading);
    EXPECT_EQ(std::memcmp(&alone, &got, sizeof alone), 0) << c.what;
  }
}

// calfront measures F, Lw ahead on the heading, as caldd measures a vehicle
// there, bit for bit: on the path, inside and outside a bend, heading across
// it, and behind the start of a run set off beside it (the start tangent
// continued); past the end it is on the end tangent at uf.
TEST(CalFront, IsTheReferencePointOfThePointLwAheadOnThePath) {
  struct Case {
    int I;
    double x, y, th, u0;
    bool offset;  // a run set off beside the path: the start tangent goes on behind it
    const char* what;
  } cases[] = {
      {1, 0.5, 0.2, 0.3, 0.5, false, "cosine, left of the path"},
      {1, 1.7, 1.4, -0.2, 1.9, false, "cosine at the crest, heading down"},
      {1, 2.9, -0.3, 1.2, 3.0, false, "cosine, heading across"},
      {15, 0.9, 0.2, 1.9, 0.1, false, "arc, inside"},
      {15, 1.3, 0.6, 2.1, 0.4, false, "arc, outside"},
      {11, 1.9, -0.9, HALF_PI, 0.0, false, "ellipse, inside near its start"},
      {1, -1.45, 0.05, 0.0, 0.0, true, "behind the start, beside it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pathdefaults();
    pathParams.R15 = 1.0;
    setpath(c.I);
    scenario.offsetSet = c.offset;
    ReferencePoint start{}, want{};
    start.v[iU] = c.u0;
    caldd(c.I, c.x + Lw * std::cos(c.th), c.y + Lw * std::sin(c.th), c.th, c.u0, start, start, want, 'K');
    double eF = 0.0, thF = 0.0, uF = 0.0;
    calfront(mainMemo, c.I, c.x, c.y, c.th, c.u0, eF, thF, uF);
    scenario.offsetSet = false;
    ASSERT_LT(want.v[iU], pathRecord[c.I].uf);
    EXPECT_EQ(eF, want.v[iD]);
    EXPECT_EQ(thF, want.v[iTH]);
    EXPECT_EQ(uF, want.v[iU]);
  }
  pathdefaults();
  setpath(1);
  double eF = 0.0, thF = 0.0, uF = 0.0;
  calfront(mainMemo, 1, 3.95, 0.02, 0.0, 3.9, eF, thF, uF);  // F beyond the end x = 4
  EXPECT_EQ(uF, pathRecord[1].uf);
  EXPECT_EQ(thF, pathRecord[1].the);
  EXPECT_NEAR(eF, 0.02, 1e-12);  // the end tangent is the x axis: F's offset is its y
}

}  // namespace
