// The classic trackers' runs: on a straight line they settle as their tuning
// from fn designs, on a circle pure pursuit keeps no steady offset, and it
// cuts the cosine's peaks more as its look-ahead grows; the program's own
// fifteen runs stay bit for bit what they were before the trackers came.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>

#include "control/gains.h"
#include "control/scenario.h"
#include "control/trackers.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"
#include "sim/batch.h"
#include "sim/caltraj.h"
#include "sim/store.h"

#include "capture.h"
#include "storehash.h"

namespace {

// One run's data, too large for the stack.
RunData run;

// Every feedback run starts this far beside the path, heading along it, for
// as long as it lives.
struct StartBeside {
  explicit StartBeside(double d) { setoffset(d, 0.0); }
  ~StartBeside() { setoffset(0.0, 0.0); }
};

// The tracked offset of sample k: d at V, or (front) e_F.
double offsetat(const RunData& rd, int k, bool front) { return front ? rd.frontOffset[k] : rd.dev[k].v[iD]; }

// The first time after 0 where the offset, linearly between samples, crosses
// the level; -1 when it never does.
double crossing(const RunData& rd, double level, bool front) {
  for (int k = 1; k <= rd.count; ++k) {
    const double a = offsetat(rd, k - 1, front) - level, b = offsetat(rd, k, front) - level;
    if (a > 0.0 && b <= 0.0) return (k - 1 + a / (a - b)) * dt;
  }
  return -1.0;
}

const char* const mechanismNames[NAGV] = {"2DW1C", "1FDW1FS", "1RDW1FS"};

// On the line y = 0 (path 3 with A = 0), started 5 cm to its left, heading
// along it. Pure pursuit's d is e'' + 2 zeta W e' + W^2 e = 0 from e0 at rest:
// it first crosses 0 at 3 pi / (4 Wd) (Wd = W sqrt(1 - zeta^2)), and its
// first undershoot is e0 exp(-zeta pi / sqrt(1 - zeta^2)) at pi / Wd; both
// measured give W and zeta. A slow loop keeps e0 / Ld small: the linear regime.
TEST(StraightLine, PurePursuitSettlesWithTheNaturalFrequencyFnAndDampingOneOverRootTwo) {
  const double constants[2] = {0.0, 30.0};
  choosepath(3, 2, constants);
  const double fn = 0.1, e0 = 0.05;
  setloop(fn);
  const StartBeside beside(e0);
  for (int a = 0; a < NAGV; ++a) {
    calrun(3, a, modePursuit, run);
    ASSERT_TRUE(runended(run.outcome)) << mechanismNames[a];
    ASSERT_NEAR(run.dev[0].v[iD], e0, 1e-12);
    // the first undershoot: the least d after the first zero
    const double tZero = crossing(run, 0.0, false);
    ASSERT_GT(tZero, 0.0) << mechanismNames[a];
    int kMin = 0;
    for (int k = 0; k <= run.count; ++k)
      if (run.dev[k].v[iD] < run.dev[kMin].v[iD]) kMin = k;
    const double overshoot = -run.dev[kMin].v[iD] / e0;
    ASSERT_GT(overshoot, 0.0);
    const double lnos = std::log(overshoot);
    const double zetaGot = -lnos / std::sqrt(PI * PI + lnos * lnos);
    const double WdGot = 3.0 * PI / (4.0 * tZero);  // with zeta 1/sqrt 2 exactly
    const double WGot = WdGot / std::sqrt(1.0 - 0.5);
    EXPECT_NEAR(zetaGot, 1.0 / std::sqrt(2.0), 0.05 / std::sqrt(2.0)) << mechanismNames[a];
    EXPECT_NEAR(WGot, TWO_PI * fn, 0.05 * TWO_PI * fn) << mechanismNames[a];
    EXPECT_NEAR(kMin * dt, PI / WdGot, 0.05 * PI / WdGot) << mechanismNames[a];
  }
}

// Stanley's front offset decays as e0 exp(-W t): it reaches e0 / e at 1 / W.
TEST(StraightLine, StanleyFrontOffsetDecaysWithTheTimeConstantOneOverOmegaN) {
  const double constants[2] = {0.0, 30.0};
  choosepath(3, 2, constants);
  const double fn = 0.2, e0 = 0.05;
  setloop(fn);
  const StartBeside beside(e0);
  for (int a = 0; a < NAGV; ++a) {
    calrun(3, a, modeStanley, run);
    ASSERT_TRUE(runended(run.outcome)) << mechanismNames[a];
    ASSERT_NEAR(run.frontOffset[0], e0, 1e-9);
    const double tau = crossing(run, e0 / std::exp(1.0), true);
    EXPECT_NEAR(tau, 1.0 / omegaN, 0.05 / omegaN) << mechanismNames[a];
    // and it keeps decaying, without overshooting the line
    const int k6 = static_cast<int>(6.0 / omegaN / dt);
    ASSERT_LT(k6, run.count);
    for (int k = 0; k <= k6; ++k) ASSERT_GT(run.frontOffset[k], 0.0) << mechanismNames[a] << " k " << k;
    EXPECT_LT(std::fabs(run.frontOffset[k6]), 0.01 * e0) << mechanismNames[a];
  }
}

// max |d| over the run's samples [m].
double maxabsd(const RunData& rd) {
  double m = 0.0;
  for (int k = 0; k <= rd.count; ++k) m = std::fmax(m, std::fabs(rd.dev[k].v[iD]));
  return m;
}

// On a circle the arc through V and a goal on the circle, tangent to the
// heading, is the circle itself: started on it, pure pursuit keeps d at 0
// for any look-ahead, as long as the goal is on the circle, not at its end.
TEST(Circle, PurePursuitKeepsNoSteadyOffsetForAnyLookAhead) {
  const double R = 5.0, constants[2] = {R, 0.5};  // half a turn
  choosepath(15, 2, constants);
  setloop(1.0);
  const double uf = pathRecord[15].uf;
  for (const double Ld : {0.1, 0.5, 2.0, 6.0}) {
    lookAhead = Ld;
    for (int a = 0; a < NAGV; ++a) {
      calrun(15, a, modePursuit, run);
      ASSERT_TRUE(runended(run.outcome)) << mechanismNames[a] << " Ld " << Ld;
      double worst = 0.0;
      int n = 0;
      // the arc to a goal at the chord Ld
      const double arcToGoal = 2.0 * R * std::asin(Ld / (2.0 * R));
      for (int k = 0; k <= run.count; ++k) {
        if (R * (uf - run.traj[k].v[iU]) < arcToGoal + 0.05) continue;  // the goal is the end
        worst = std::fmax(worst, std::fabs(run.dev[k].v[iD]));
        ++n;
      }
      EXPECT_GT(n, 50);
      EXPECT_LT(worst, 1e-5) << mechanismNames[a] << " Ld " << Ld;
    }
  }
}

// Where the curvature changes (the cosine's peaks) the goal point lies on the
// far side of the bend: the longer the look-ahead, the wider the cut.
TEST(Cosine, PurePursuitCutsThePeaksMoreAsTheLookAheadGrows) {
  const double constants[3] = {1.0, 6.0, 1.0};
  choosepath(1, 3, constants);
  setloop(1.0);
  for (int a = 0; a < NAGV; ++a) {
    double before = 0.0;
    for (const double Ld : {0.1, 0.3, 0.6, 1.2}) {
      lookAhead = Ld;
      calrun(1, a, modePursuit, run);
      ASSERT_TRUE(runended(run.outcome)) << mechanismNames[a] << " Ld " << Ld;
      const double cut = maxabsd(run);
      EXPECT_GT(cut, 1.2 * before) << mechanismNames[a] << " Ld " << Ld;
      before = cut;
    }
  }
}

struct Golden {
  const char* name;
  int I;
  int nconst;
  double constants[2];
  double fn;
  int result;              // calall's
  std::uint64_t ownRuns;   // ownrunshash of the store, from a zeroed store
};

// Recorded with the program as it was before the classic trackers came, built
// and run the same way (the batch of its fifteen runs, from a zeroed store).
const Golden goldens[] = {
    {"cosine", 1, 0, {0, 0}, 1, 208, 0x8566e45fc11fdf16ull},
    {"cycloid", 2, 0, {0, 0}, 1, 74, 0x9cf9b92ba2415f7dull},
    {"quadratic", 3, 0, {0, 0}, 1, 30, 0xd092ea83ec29b936ull},
    {"cubic", 4, 0, {0, 0}, 1, 48, 0xc5f165c795e7459dull},
    {"ellipse", 11, 0, {0, 0}, 1, 194, 0x0f4475e2cbd6e08bull},
    {"spiral", 12, 0, {0, 0}, 1, 258, 0x75e46f89c2655775ull},
    {"cardioid", 13, 0, {0, 0}, 1, 222, 0xeb8e6767bded5fccull},
    {"rose", 14, 0, {0, 0}, 1, 134, 0x2180505b54ae9c1cull},
    {"circle", 15, 0, {0, 0}, 1, 126, 0xe50277dd48075632ull},
    {"wavy_circle", 16, 0, {0, 0}, 1, 262, 0x713165aef14667e7ull},
    {"cosine_fast_loop", 1, 0, {0, 0}, 4, 208, 0xba2c9b366267ce23ull},
    {"ellipse_slow_loop", 11, 0, {0, 0}, 0.5, 194, 0xd911873238798e17ull},
    {"circle_overflows_first_mechanism", 15, 2, {12, 1.1}, 1, 3000, 0xd9cb529a49ff7a47ull},
    {"cosine_overflows_second_mechanism", 1, 0, {0, 0}, 120, 3000, 0x3772169508f3ad4full},
    {"rose_not_a_number", 14, 2, {1, 3}, 50, 3001, 0x8c3ca44178f34f41ull},
    // the 1FDW1FS's pure pursuit run overflows the store here
    {"cosine_pursuit_overflows", 1, 0, {0, 0}, 2, 208, 0x22520645ece3b042ull},
};

void PrintTo(const Golden& g, std::ostream* os) { *os << g.name; }

class OwnRuns : public ::testing::TestWithParam<Golden> {};

ResultStore zeroed;

TEST_P(OwnRuns, AreBitForBitWhatTheyWereBeforeTheTrackersCame) {
  const Golden& g = GetParam();
  choosepath(g.I, g.nconst, g.constants);
  setloop(g.fn);
  for (const int threads : {1, 8}) {
    store = zeroed;
    Capture quiet;
    EXPECT_EQ(calall(g.I, threads), g.result) << threads << " workers";
    EXPECT_EQ(ownrunshash(store), g.ownRuns) << threads << " workers";
  }
}

// On the cosine at fn = 2 Hz the 1FDW1FS's pure pursuit crawls through the
// crests (kappa_c up to 2/Ld) and needs more than MAX samples: that is its own
// outcome, with its samples kept up to there; it prints nothing and the batch
// goes on to the end with the same result and messages as without it.
TEST(TrackerFailure, IsTheRunsOwnOutcomeAndStopsNothing) {
  choosepath(1, 0, nullptr);
  setloop(2.0);
  for (const int threads : {1, 8}) {
    store = zeroed;
    Capture cap;
    EXPECT_EQ(calall(1, threads), 208) << threads << " workers";
    // what the program printed here before the trackers came (its exporter adds one line break)
    EXPECT_EQ(cap.text(), "\n\n          AGV=1 計算終わり 次はAGV=2を計算\n\n\n          AGV=2 計算終わり 次はAGV=3を計算\n")
        << threads << " workers";
    for (int a = 0; a < NAGV; ++a)
      for (int m = 0; m < NRUN; ++m) {
        const bool fails = a == mech1FDW1FS - 1 && m == modePursuit;
        if (fails)
          EXPECT_EQ(runOutcome[a][m], runOverflow) << "a " << a << " m " << m;
        else
          EXPECT_TRUE(runended(runOutcome[a][m])) << "a " << a << " m " << m;
      }
    EXPECT_EQ(store.count[mech1FDW1FS - 1][modePursuit], MAX - 1);
    EXPECT_EQ(store.endTime[mech1FDW1FS - 1][modePursuit], (MAX - 1) * dt);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, OwnRuns, ::testing::ValuesIn(goldens),
                         [](const ::testing::TestParamInfo<Golden>& info) { return info.param.name; });

}  // namespace
