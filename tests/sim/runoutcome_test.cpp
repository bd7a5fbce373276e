// How a run ends: at the path's end (reached) or having lost the path (lost),
// on the smallest cases that show each, computed run by run.
#include <gtest/gtest.h>

#include "control/gains.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"
#include "sim/caltraj.h"

#include "capture.h"

namespace {

// One run's data, too large for the stack.
RunData run;

void choosepath(int I, int nconst, const double* constants) {
  pathdefaults();
  pathParams.I = I;
  for (int j = 0; j < nconst; ++j) *pathconstant(I, j) = constants[j];
  Capture quiet;
  setpath(I);
}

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
