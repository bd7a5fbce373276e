// How a run ends: at the path's end (reached) or having lost the path (lost),
// on the smallest cases that show each, computed run by run; a reference
// point that jumps along the path loses it, and the metrics end before the
// jump; Stanley's front point measured on the end tangent past the end; the
// caster unbounded by a steering limit.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

#include "control/gains.h"
#include "control/ownlaw.h"
#include "control/scenario.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"
#include "sim/caltraj.h"

#include "capture.h"

namespace {

// One run's data, too large for the stack.
RunData run;

struct OutcomeCase {
  const char* what;
  int I;
  int nconst;
  double constants[3];
  double fn;
  int a;  // mechanism index
  int m;  // run mode
  RunOutcome outcome;
};

// The cosine defaults at fn = 1: the 2DW1C with the path known reaches the
// end; the steered vehicles under 'd' fall back behind the start 4 m short;
// the 2DW1C's Stanley run turns away in its first step and stops there.
const OutcomeCase outcomeCases[] = {
    {"cosine, 2DW1C, P", 1, 3, {1, 2, 2}, 1.0, 0, modeKnown, runReached},
    {"cosine, 2DW1C, pure pursuit", 1, 3, {1, 2, 2}, 1.0, 0, modePursuit, runReached},
    {"cosine, 1FDW1FS, d", 1, 3, {1, 2, 2}, 1.0, 1, modeUnknown, runLost},
    {"cosine, 1RDW1FS, d", 1, 3, {1, 2, 2}, 1.0, 2, modeUnknown, runLost},
    {"cosine, 2DW1C, Stanley", 1, 3, {1, 2, 2}, 1.0, 0, modeStanley, runLost},
    {"cosine, 1FDW1FS, CP", 1, 3, {1, 2, 2}, 1.0, 1, modeCPV1, runReached},
};

// A closed path's start is also its end: a run whose reference point jumps
// there in its first step ends close to the end, but has not followed the path.
const OutcomeCase closedCases[] = {
    {"R = 2 circle, 2DW1C, Stanley", 15, 2, {2, 1}, 1.0, 0, modeStanley, runLost},
    {"3,1.5 ellipse, 2DW1C, Stanley", 11, 2, {3, 1.5}, 1.0, 0, modeStanley, runLost},
    {"R = 2 circle, 2DW1C, pure pursuit", 15, 2, {2, 1}, 1.0, 0, modePursuit, runReached},
};

TEST(RunOutcome, AClosedPathsStartReachedByAJumpIsNoEnd) {
  for (const OutcomeCase& c : closedCases) {
    choosepath(c.I, c.nconst, c.constants);
    setloop(c.fn);
    calrun(c.I, c.a, c.m, run);
    EXPECT_EQ(run.outcome, c.outcome) << c.what;
    // either way the run ends within a few centimetres of the end point
    EXPECT_LT(run.endDist, 0.05) << c.what;
    if (c.outcome == runLost) {
      EXPECT_EQ(run.jumpSample, run.count) << c.what;
    } else {
      EXPECT_EQ(run.jumpSample, -1) << c.what;
    }
  }
}

// max |d| over samples 0..last [m].
double maxabsd(const RunData& rd, int last) {
  double m = 0.0;
  for (int k = 0; k <= last; ++k) m = std::fmax(m, std::fabs(rd.dev[k].v[iD]));
  return m;
}

// The 1RDW1FS under 'd' on the cosine: the last step's root lies elsewhere on
// the path (u from 0.34 back to -0.06 at fn = 1), so the samples from there on
// measure d from another part of the path; the vehicle itself stood about 0.25 m off.
TEST(RunOutcome, AJumpOfTheReferencePointLosesThePathAndEndsTheMetricsBeforeIt) {
  const struct {
    double fn;
    double after;   // max |d| over every sample, the jump's included, is above this [m]
    double before;  // max |d| before the jump is below this [m]
  } cases[] = {{1.0, 0.5, 0.3}, {3.0, 3.0, 0.2}};
  const double constants[3] = {1, 2, 2};
  for (const auto& c : cases) {
    choosepath(1, 3, constants);
    setloop(c.fn);
    calrun(1, 2, modeUnknown, run);
    ASSERT_EQ(run.outcome, runLost) << "fn " << c.fn;
    ASSERT_GT(run.jumpSample, 0) << "fn " << c.fn;
    EXPECT_GT(maxabsd(run, run.count), c.after) << "fn " << c.fn;
    EXPECT_LT(maxabsd(run, run.jumpSample - 1), c.before) << "fn " << c.fn;
    EXPECT_GT(maxabsd(run, run.jumpSample - 1), 0.1) << "fn " << c.fn;
  }
  // the program's own runs that follow the path never jump
  choosepath(1, 3, constants);
  setloop(1.0);
  for (int a = 0; a < NAGV; ++a) {
    calrun(1, a, modeKnown, run);
    EXPECT_EQ(run.jumpSample, -1) << "AGV " << a + 1;
  }
}

// Values an independent implementation of the laws gives, within 1e-9 + 1e-7 |x|.
bool agrees(double got, double want) { return std::fabs(got - want) <= 1e-9 + 1e-7 * std::fabs(want); }

struct ReferenceCase {
  const char* what;
  int I;
  int nconst;
  double constants[3];
  double steerMaxDeg;  // 0: no limit set
  double fn;           // [Hz]
  int a, m;
  int sample;        // -1: the run's end
  double want;       // e_F at the sample, or end_dist at the end
  int count;         // the run's count (end cases only)
  double maxAbsD;    // its max |d| (end cases with a value only, else 0)
};

const ReferenceCase referenceCases[] = {
    // F's root passes the cosine's end at sample 275: it is measured on the end tangent
    {"cosine, 1FDW1FS, Stanley, e_F at sample 275", 1, 3, {1, 2, 2}, 0, 1.0, 1, modeStanley, 275,
     -0.005942843409, 0, 0},
    // on a closed path F past the end would otherwise meet the start again
    {"R = 2 circle, 1FDW1FS, Stanley, end", 15, 2, {2, 1}, 0, 1.0, 1, modeStanley, -1, 0.1953155928, 511, 0},
    // the caster keeps its 1.57 rad under a 10 degree steering limit
    {"cosine, 2DW1C, pure pursuit, steering limit 10 deg", 1, 3, {1, 2, 2}, 10, 1.0, 0, modePursuit, -1,
     0.003793948358, 368, 0.00998551733},
    // F stands past the end of a short steep quadratic at the start, its lateral
    // line within 5.7 degrees of parallel to the end tangent: its distance from
    // the end point (the formula continued past uf would give -9.881267322)
    {"quadratic 2.51,0.504 at 3.67 Hz, 2DW1C, Stanley, e_F at sample 0", 3, 2, {2.51, 0.504}, 0, 3.67, 0,
     modeStanley, 0, 2.558537864, 0, 0},
    // the same path's 1RDW1FS turns away in its first interval: its start stays sample 0
    {"quadratic 2.51,0.504 at 3.67 Hz, 1RDW1FS, Stanley, end", 3, 2, {2.51, 0.504}, 0, 3.67, 2, modeStanley, -1,
     2.554160712, 1, 0},
    // F's lateral line runs near parallel to the end tangent for most of the
    // run: the count of an independent reading of the rule (the formula
    // continued past uf gave 62); the end distance is this program's
    {"quadratic 2.49,1.9 at 2.54 Hz, 2DW1C, Stanley, end", 3, 2, {2.49, 1.9}, 0, 2.54, 0, modeStanley, -1,
     2.682933271, 54, 0},
};

TEST(RunReference, StanleyPastTheEndAndTheCasterUnderASteeringLimitAgreeWithAnIndependentImplementation) {
  for (const ReferenceCase& c : referenceCases) {
    scenario = scenarioDefaults;
    if (c.steerMaxDeg > 0) setsteermax(c.steerMaxDeg);
    choosepath(c.I, c.nconst, c.constants);
    setloop(c.fn);
    calrun(c.I, c.a, c.m, run);
    scenario = scenarioDefaults;
    ASSERT_TRUE(runended(run.outcome)) << c.what;
    if (c.sample >= 0) {
      ASSERT_LE(c.sample, run.count) << c.what;
      EXPECT_TRUE(agrees(run.frontOffset[c.sample], c.want))
          << c.what << ": " << std::setprecision(13) << run.frontOffset[c.sample];
      continue;
    }
    EXPECT_EQ(run.count, c.count) << c.what;
    EXPECT_TRUE(agrees(run.endDist, c.want)) << c.what << ": " << std::setprecision(13) << run.endDist;
    if (c.maxAbsD > 0) {
      EXPECT_TRUE(agrees(maxabsd(run, run.count), c.maxAbsD))
          << c.what << ": " << std::setprecision(13) << maxabsd(run, run.count);
    }
  }
}

// A run that ends within its first sampling interval without a final step:
// the classic trackers and the own law keep their start as sample 0 and the
// end as sample 1; the program's own runs keep the linear rule's count 0, the
// final state over sample 0.
TEST(RunOutcome, ATrackerThatEndsInItsFirstIntervalKeepsItsStart) {
  const struct {
    const char* what;
    int I;
    int nconst;
    double constants[3];
    double fn;
    int a, m;
    int count;
  } cases[] = {
      // Stanley's 2DW1C turns away at once on a steep quadratic and on the cosine
      {"quadratic 2,1 at 4 Hz, 2DW1C, Stanley", 3, 2, {2, 1}, 4.0, 0, modeStanley, 1},
      {"cosine, 2DW1C, Stanley", 1, 3, {1, 2, 2}, 1.0, 0, modeStanley, 1},
      {"quadratic 2,1 at 4 Hz, 2DW1C, own law (Stanley's)", 3, 2, {2, 1}, 4.0, 0, modeOwn, 1},
      // on a 1 cm ellipse the 1RDW1FS under 'P' ends after 45 ms
      {"ellipse 0.01,0.01 at 2 Hz, 1RDW1FS, P", 11, 2, {0.01, 0.01}, 2.0, 2, modeKnown, 0},
  };
  const OwnLaw savedLaw = ownLaw;
  ownLaw = OwnLaw{ownstanley, nullptr};
  for (const auto& c : cases) {
    choosepath(c.I, c.nconst, c.constants);
    setloop(c.fn);
    calrun(c.I, c.a, c.m, run);
    ASSERT_TRUE(runended(run.outcome)) << c.what;
    ASSERT_EQ(run.count, c.count) << c.what;
    EXPECT_GT(run.endTime, 0.0) << c.what;
    EXPECT_LT(run.endTime, dt) << c.what;
    const PathRecord& pr = pathRecord[c.I];
    const TrajectorySample& first = run.traj[0];
    const TrajectorySample& last = run.traj[run.count];
    const double ex = last.v[iX] - pr.xe, ey = last.v[iY] - pr.ye;
    EXPECT_DOUBLE_EQ(run.endDist, std::sqrt(ex * ex + ey * ey)) << c.what;  // the last sample is the end
    const bool start = first.v[iX] == pr.x0 && first.v[iY] == pr.y0 && first.v[iTH] == pr.th0;
    EXPECT_EQ(start, c.count == 1) << c.what;  // sample 0 is the start, or the end over it
  }
  ownLaw = savedLaw;
}

TEST(RunOutcome, ARunReachesTheEndOrLosesThePath) {
  for (const OutcomeCase& c : outcomeCases) {
    choosepath(c.I, c.nconst, c.constants);
    setloop(c.fn);
    calrun(c.I, c.a, c.m, run);
    EXPECT_EQ(run.outcome, c.outcome) << c.what;
    ASSERT_TRUE(runended(run.outcome)) << c.what;
    // lost runs end far from the end, reached ones close to it
    if (c.outcome == runLost)
      EXPECT_GT(run.endDist, 3.0) << c.what;
    else
      EXPECT_LT(run.endDist, 0.05) << c.what;
  }
}

}  // namespace
