// The runs of every mechanism on every family with its defaults, and the batch
// with its progress and failure messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <unistd.h>
#include <string>
#include <vector>

#include "console/conio.h"
#include "control/gains.h"
#include "control/scenario.h"
#include "path/curves.h"
#include "path/families.h"
#include "path/pathcheck.h"
#include "path/pathpoints.h"
#include "path/pathsetup.h"
#include "sim/batch.h"
#include "sim/caltraj.h"
#include "sim/store.h"

#include "capture.h"

namespace {


void setgains(double fn) {
  omegaN = TWO_PI * fn;
  zeta = 1.0;
  calgain();
}

class EveryFamily : public ::testing::TestWithParam<int> {};

TEST_P(EveryFamily, RunsStayOnThePathOrWithinCentimetres) {
  const int I = GetParam();
  pathdefaults();
  setpath(I);
  setgains(1.0);
  Capture cap;
  const int r = calall(I);
  ASSERT_LT(r, MAX) << cap.text();
  EXPECT_EQ(r, store.count[2][4]);
  const PathRecord& pr = pathRecord[I];
  for (int a = 0; a < NAGV; ++a) {
    for (int m = 0; m < NMODE; ++m) {
      const int c = store.count[a][m];
      ASSERT_GT(c, 0);
      ASSERT_LT(c, MAX);
      if (m <= 1) {
        // A CP run lies on the path and ends some micrometres from its end.
        for (int k = 0; k <= c; ++k) {
          const TrajectorySample& s = store.traj[m][a][k];
          double pose[3];
          pathpoint(s.v[iU], I, pose);
          ASSERT_NEAR(s.v[iX], pose[0], 1e-12) << a << m << k;
          ASSERT_NEAR(s.v[iY], pose[1], 1e-12) << a << m << k;
        }
        EXPECT_LT(store.endDist[a][m], 1e-4) << a << m;
        EXPECT_NEAR(store.traj[m][a][c].v[iS], pr.sf, 1e-4) << a << m;
      } else if (m != 3) {
        // Schemes 'P' and 'D' hold every vehicle within centimetres.
        double maxd = 0;
        for (int k = 0; k <= c; ++k) maxd = std::fmax(maxd, std::fabs(store.dev[m - 2][a][k].v[iD]));
        EXPECT_LT(maxd, 0.07) << "AGV=" << a + 1 << " m=" << m;
        EXPECT_LT(store.endDist[a][m], 0.05) << "AGV=" << a + 1 << " m=" << m;
      }
    }
    // Sample 0 of every feedback run stands on the start: only run 3's
    // straight steering differs from the reference.
    for (int m = 2; m <= 4; ++m) {
      const DeviationSample& d0 = store.dev[m - 2][a][0];
      for (int j = 0; j < 8; ++j) {
        const double want = (m == 3 && j == iPHI) ? -std::atan(Lw * pr.startState.v[iKAPPA]) : 0.0;
        EXPECT_EQ(d0.v[j], want) << "AGV=" << a + 1 << " m=" << m << " j=" << j;
      }
    }
  }
  EXPECT_NE(cap.text().find("\n\n          AGV=1 計算終わり 次はAGV=2を計算\n"
                            "\n\n          AGV=2 計算終わり 次はAGV=3を計算\n"),
            std::string::npos);
}

// The path numbers of the family table.
static std::vector<int> familynumbers() {
  std::vector<int> numbers;
  for (const PathFamily& f : pathFamilies) numbers.push_back(f.I);
  return numbers;
}

INSTANTIATE_TEST_SUITE_P(Defaults, EveryFamily, ::testing::ValuesIn(familynumbers()));

TEST(Calall, PathLongerThanRun1CanStoreOverflowsWithBothMessages) {
  // About 83 m: run 1 at 0.5 m/s needs more than 3000 samples.
  pathdefaults();
  pathParams.R15 = 12.0;
  pathParams.n15 = 1.1;
  setpath(15);
  ASSERT_NEAR(pathRecord[15].sf, 82.938, 1e-3);
  setgains(1.0);
  for (int a = 0; a < NAGV; ++a)
    for (int m = 0; m < NMODE; ++m) store.count[a][m] = 7;
  Capture cap;
  EXPECT_EQ(calall(15), MAX);
  EXPECT_EQ(cap.text(),
            "\ncaltraj() I=15 AGV=1 刻み数NN=3000>=3000=MAX 経路長長過ぎる．経路設定し直し"
            "\n経路長=82.938 長過ぎる．経路パラメータ設定し直し");
  // Run 0 was completed; the runs from the overflowing one on keep the old counts.
  EXPECT_GT(store.count[0][0], 1600);
  EXPECT_EQ(store.count[0][1], 7);
  EXPECT_EQ(store.count[0][4], 7);
  EXPECT_EQ(store.count[1][0], 7);
}

// A loop far too fast for the integration step: the state of the first run
// that uses the gains stops being a number. One message, which is not the
// too-long one, and a result that the dialogue can tell from an overflow.
TEST(Calall, RunThatStopsBeingANumberStopsTheBatchWithItsOwnMessage) {
  const struct {
    int I;
    double fn;
    const char* message;
  } cases[] = {
      {14, 50.0, "\ncaltraj() I=14 AGV=1 計算値が数値でない．fnか経路の定数が極端．経路とfnを設定し直し"},
      {1, 1e20, "\ncaltraj() I=1 AGV=1 計算値が数値でない．fnか経路の定数が極端．経路とfnを設定し直し"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.I);
    pathdefaults();
    setpath(c.I);
    ASSERT_EQ(fnvalid(c.fn), 1);
    setgains(c.fn);
    Capture cap;
    EXPECT_EQ(caltraj(0, c.I), resultNotFinite);
    EXPECT_EQ(calall(c.I), resultNotFinite);
    EXPECT_EQ(cap.text(), std::string(c.message) + c.message);
  }
}

TEST(Caltraj, RunThatEndsOnItsEndParameterTakesTheFinalStep) {
  pathdefaults();
  setpath(1);
  setgains(1.0);
  Capture cap;
  ASSERT_LT(caltraj(0, 1), MAX);
  // The final step lands the CP run's reference parameter on uf.
  const int c = store.count[0][0];
  EXPECT_NEAR(store.traj[0][0][c].v[iU], pathRecord[1].uf, 1e-4);
  // The 1RDW1FS of scheme 'd' loses this path: its reference point falls
  // before the start and the run ends without a final step at n h.
  ASSERT_LT(caltraj(2, 1), MAX);
  EXPECT_EQ(store.count[2][3], 33);
  EXPECT_DOUBLE_EQ(store.endTime[2][3], 337 * 0.005);
  EXPECT_GT(store.endDist[2][3], 0.2);
}

// Sets up path I with the given constants (the points path: from the lines
// of a points file) at fn = 1 Hz, quietly.
void usepath(int I, std::initializer_list<double> constants, const char* points = nullptr) {
  pathdefaults();
  pathParams.I = I;
  if (points) {
    const std::string file = testing::TempDir() + "crawl_" + std::to_string(getpid()) + ".csv";
    std::ofstream(file) << points;
    FILE* quiet = std::fopen("/dev/null", "w");
    ASSERT_EQ(loadpoints(file.c_str(), quiet), 1);
    std::fclose(quiet);
    std::remove(file.c_str());
  }
  int j = 0;
  for (double c : constants) *pathconstant(I, j++) = c;
  setpath(I, lengthQuiet);
  setgains(1.0);
}

// The final step as the linear rule takes it wherever it lasts at most
// finalStepMax, and bounded where it would be longer. Rows: the cosine's and
// the cardioid's CP runs, whose steps of 0.06 to 0.13 s land where the rule
// lands them; the small cardioid's CP runs, whose 0.57 s step would land them
// a millimetre off; and the 'D' run of the 1FDW1FS on the small cardioids,
// which crawls at the end (the linear step would take 11 s and 614 s), lost
// where it stands, 4 to 6 mm short, with no final step.
TEST(Caltraj, FinalStepIsTheLinearOneUpToItsBoundAndACrawlAtTheEndIsLost) {
  const struct {
    const char* what;
    int I;
    std::initializer_list<double> constants;
    double fn;
    int a, m;
    RunOutcome outcome;
    int count;
    double endTime;  // [s]
    double endDist;  // [m]; 0: below lostPathDist only
  } rows[] = {
      {"cosine, 1FDW1FS, CP at V2", 1, {1, 2, 2}, 1, 1, modeCPV2, runReached, 650, 32.56918869, 9.215980927e-06},
      {"cardioid 1.5, 1FDW1FS, CP at V1", 13, {1.5}, 2.5, 1, modeCPV1, runReached, 359, 17.99944699,
       3.916367809e-05},
      {"cardioid 1.5, 1FDW1FS, CP at V2", 13, {1.5}, 2.5, 1, modeCPV2, runReached, 679, 34.07655032,
       3.935793419e-05},
      {"cardioid 1.5, 1FDW1FS, P", 13, {1.5}, 2.5, 1, modeKnown, runReached, 359, 18.00951551, 0.000383764327},
      {"cardioid 0.19, 1FDW1FS, CP at V1", 13, {0.19}, 1, 1, modeCPV1, runReached, 226, 11.52790065,
       0.0004444105651},
      {"cardioid 0.19, 1FDW1FS, CP at V2", 13, {0.19}, 1, 1, modeCPV2, runReached, 401, 20.27764043,
       3.357447582e-05},
      {"cardioid 0.19, 1FDW1FS, D", 13, {0.19}, 1, 1, modeEstimated, runLost, 422, 21.1, 0},
      {"cardioid 0.3, 1FDW1FS, D", 13, {0.3}, 1, 1, modeEstimated, runLost, 1616, 80.8, 0},
  };
  for (const auto& r : rows) {
    usepath(r.I, r.constants);
    setgains(r.fn);
    RunData& rd = runData[r.a][r.m];
    calrun(r.I, r.a, r.m, rd);
    EXPECT_EQ(rd.outcome, r.outcome) << r.what;
    EXPECT_EQ(rd.count, r.count) << r.what;
    EXPECT_NEAR(rd.endTime, r.endTime, 1e-8 * r.endTime) << r.what;
    if (r.endDist > 0) {
      EXPECT_NEAR(rd.endDist, r.endDist, 1e-9 * r.endDist) << r.what;
    } else {
      // a crawl ends at a sample, where the run stands, close to the end
      EXPECT_DOUBLE_EQ(rd.endTime, rd.count * dt) << r.what;
      EXPECT_LT(rd.endDist, 0.01) << r.what;
    }
  }
  // Whatever the path, the last sample comes at most finalStepMax after the
  // step before it, and only a feedback run ends lost by a crawl.
  const struct {
    int I;
    std::initializer_list<double> constants;
  } paths[] = {{1, {1, 2, 2}}, {13, {0.19}}, {12, {1, 2}}, {15, {10, 1.1}}, {16, {0.2, 4}}};
  for (const auto& r : paths) {
    usepath(r.I, r.constants);
    for (int a = 0; a < NAGV; ++a) {
      for (int m = 0; m < NRUN; ++m) {
        RunData& rd = runData[a][m];
        calrun(r.I, a, m, rd);
        if (!runended(rd.outcome) || rd.count == 0) continue;
        const std::string label = "I=" + std::to_string(r.I) + " a=" + std::to_string(a) + " m=" + std::to_string(m);
        EXPECT_LE(rd.endTime - (rd.count - 1) * dt, dt + finalStepMax + 1e-12) << label;
      }
    }
  }
}

// The four points of a path 4.3 mm long: its reference points crawl.
constexpr const char* crawlingPoints = "x,y\n0,0\n0.001,-0.0005\n0.002,0.0005\n0.003,0.001\n";

// A CP run moves its reference point at its own constant speed; one that
// advances less than a millimetre of arc in a second cannot follow the path,
// and the batch says so instead of running into the store's end. A feedback
// run that stalls beside the path ends by the path's own rules, as before.
TEST(Caltraj, CpRunWhoseReferencePointCrawlsIsTooSharp) {
  usepath(5, {}, crawlingPoints);
  RunData& cp = runData[1][0];
  calrun(5, 1, 0, cp);
  EXPECT_EQ(cp.outcome, runTooSharp);
  EXPECT_LT(cp.saved, 3 * crawlSamples);
  {
    Capture cap;
    EXPECT_EQ(calall(5), resultTooSharp);
    EXPECT_NE(cap.text().find("AGV=2"), std::string::npos) << cap.text();
  }
  clearpoints();
  // a tiny rose whose CP run went round its centre for 12 s
  usepath(14, {0.01, 3});
  {
    Capture cap;
    EXPECT_EQ(calall(14), resultTooSharp);
  }
  // scheme 'd' of the 1FDW1FS on the cosine stalls beside the path and is
  // lost where it always was
  usepath(1, {1, 2, 2});
  RunData& rd = runData[1][3];
  calrun(1, 1, 3, rd);
  EXPECT_EQ(rd.outcome, runLost);
  EXPECT_EQ(rd.count, 214);
}

// The time at the steering limit is summed over the steps the run took: a
// final step back from past the end takes back the part of the latest step
// it undoes, so the limit time never exceeds the end time.
TEST(Caltraj, LimitTimeNeverExceedsTheEndTime) {
  const struct {
    int I;
    std::initializer_list<double> constants;
    double steerMax;
  } rows[] = {{12, {1, 2}, 53.99}, {1, {1, 2, 2}, 10}, {11, {2, 1}, 5}, {15, {2, 1}, 20}};
  for (const auto& r : rows) {
    usepath(r.I, r.constants);
    scenario = scenarioDefaults;
    setsteermax(r.steerMax);
    for (int a = 1; a < NAGV; ++a) {  // the steered mechanisms
      for (int m = 2; m < NRUN; ++m) {
        RunData& rd = runData[a][m];
        calrun(r.I, a, m, rd);
        if (!runended(rd.outcome)) continue;
        EXPECT_LE(rd.limitTime, rd.endTime) << r.I << " a=" << a << " m=" << m;
      }
    }
  }
  // the case that showed it: always at the limit, through a final step back
  usepath(12, {1, 2});
  setsteermax(53.99);
  calrun(12, 1, 2, runData[1][2]);
  EXPECT_DOUBLE_EQ(runData[1][2].limitTime, runData[1][2].endTime);
  scenario = scenarioDefaults;
}

}  // namespace
