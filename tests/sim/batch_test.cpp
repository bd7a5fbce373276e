// The batch of all 21 runs with many workers leaves the store and the console
// exactly as the runs one after another do: every double as bits, the counts, the end times
// and distances, every byte printed and the result, from the same earlier
// store contents; on every family, several fn, paths that overflow the store
// in the first and in the second mechanism, one whose runs stop being
// numbers, and paths too sharp for the step in the first and in the second
// mechanism. And the worker count as both programs read it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console/conio.h"
#include "control/gains.h"
#include "path/curves.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"
#include "sim/batch.h"
#include "sim/caltraj.h"
#include "sim/store.h"

#include "capture.h"
#include "storehash.h"

namespace {

// Like both programs, this test program takes the batch's worker count from
// AGVSIM_THREADS, for every calall(I) of its tests (the race check sets 8, so
// that even two cores interleave).
class ThreadsFromEnvironment : public ::testing::Environment {
  void SetUp() override {
    if (const char* env = std::getenv("AGVSIM_THREADS")) batchThreads = parsethreads(env);
  }
};
::testing::Environment* const threadsEnvironment =
    ::testing::AddGlobalTestEnvironment(new ThreadsFromEnvironment);


// Stores too large for the stack: the earlier contents both batches start
// from, and what the runs one after another leave.
ResultStore earlier, sequential;
DisplaySet dispEarlier;

// Earlier contents that no run writes by chance: every double a distinct
// negative value, every count 7.
void fillearlier() {
  double v = -1.0;
  for (auto& run : earlier.traj)
    for (auto& mech : run)
      for (TrajectorySample& s : mech)
        for (double& x : s.v) x = (v -= 0.25);
  for (auto& run : earlier.dev)
    for (auto& mech : run)
      for (DeviationSample& s : mech)
        for (double& x : s.v) x = (v -= 0.25);
  for (auto& mech : earlier.frontOffset)
    for (double& x : mech) x = (v -= 0.25);
  for (int a = 0; a < NAGV; ++a) {
    for (int m = 0; m < NRUN; ++m) {
      earlier.count[a][m] = 7;
      earlier.endTime[a][m] = (v -= 0.25);
      earlier.endDist[a][m] = (v -= 0.25);
    }
  }
  std::memset(&dispEarlier, 0x5a, sizeof dispEarlier);
}

bool samebits(const double& x, const double& y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// Where two stores first differ, "" when they agree bit for bit.
std::string firstdifference(const ResultStore& got, const ResultStore& want) {
  char where[160] = "";
  for (int m = 0; m < NRUN; ++m)
    for (int a = 0; a < NAGV; ++a)
      for (int k = 0; k < MAX; ++k)
        for (int j = 0; j < 7; ++j)
          if (!samebits(got.traj[m][a][k].v[j], want.traj[m][a][k].v[j])) {
            std::snprintf(where, sizeof where, "traj m=%d a=%d k=%d j=%d: %.17g, not %.17g", m, a, k,
                          j, got.traj[m][a][k].v[j], want.traj[m][a][k].v[j]);
            return where;
          }
  for (int m = 2; m < NRUN; ++m)
    for (int a = 0; a < NAGV; ++a)
      for (int k = 0; k < MAX; ++k)
        for (int j = 0; j < 8; ++j)
          if (!samebits(got.dev[m - 2][a][k].v[j], want.dev[m - 2][a][k].v[j])) {
            std::snprintf(where, sizeof where, "dev m=%d a=%d k=%d j=%d: %.17g, not %.17g", m, a, k,
                          j, got.dev[m - 2][a][k].v[j], want.dev[m - 2][a][k].v[j]);
            return where;
          }
  for (int a = 0; a < NAGV; ++a)
    for (int k = 0; k < MAX; ++k)
      if (!samebits(got.frontOffset[a][k], want.frontOffset[a][k])) {
        std::snprintf(where, sizeof where, "frontOffset a=%d k=%d: %.17g, not %.17g", a, k,
                      got.frontOffset[a][k], want.frontOffset[a][k]);
        return where;
      }
  for (int a = 0; a < NAGV; ++a)
    for (int k = 0; k < MAX; ++k)
      for (int j = 0; j < 4; ++j)
        if ((j < 2 && !samebits(got.goalPoint[a][k][j], want.goalPoint[a][k][j])) ||
            !samebits(got.frontPoint[a][k][j], want.frontPoint[a][k][j])) {
          std::snprintf(where, sizeof where, "goalPoint or frontPoint a=%d k=%d j=%d", a, k, j);
          return where;
        }
  for (int a = 0; a < NAGV; ++a)
    for (int m = 0; m < NRUN; ++m) {
      if (got.count[a][m] != want.count[a][m] || !samebits(got.endTime[a][m], want.endTime[a][m]) ||
          !samebits(got.endDist[a][m], want.endDist[a][m])) {
        std::snprintf(where, sizeof where, "a=%d m=%d: count %d endTime %.17g endDist %.17g, not %d %.17g %.17g",
                      a, m, got.count[a][m], got.endTime[a][m], got.endDist[a][m], want.count[a][m],
                      want.endTime[a][m], want.endDist[a][m]);
        return where;
      }
    }
  return "";
}

struct Case {
  const char* name;
  int I;
  int nconst;
  double constants[3];  // in the dialogue's order
  double fn;
  const char* printed;  // text the runs one after another print (proves the case's path)
};

const Case cases[] = {
    {"cosine", 1, 0, {}, 1.0, "AGV=2 計算終わり 次はAGV=3を計算"},
    {"cycloid", 2, 0, {}, 1.0, "AGV=2 計算終わり"},
    {"quadratic", 3, 0, {}, 1.0, "AGV=2 計算終わり"},
    {"cubic", 4, 0, {}, 1.0, "AGV=2 計算終わり"},
    {"ellipse", 11, 0, {}, 1.0, "AGV=2 計算終わり"},
    {"spiral", 12, 0, {}, 1.0, "AGV=2 計算終わり"},
    {"cardioid", 13, 0, {}, 1.0, "AGV=2 計算終わり"},
    {"rose", 14, 0, {}, 1.0, "AGV=2 計算終わり"},
    {"circle", 15, 0, {}, 1.0, "AGV=2 計算終わり"},
    {"wavy_circle", 16, 0, {}, 1.0, "AGV=2 計算終わり"},
    {"cosine_slow_loop", 1, 0, {}, 0.2, "AGV=2 計算終わり"},
    {"cosine_fast_loop", 1, 0, {}, 4.0, "AGV=2 計算終わり"},
    {"ellipse_slow_loop", 11, 0, {}, 0.5, "AGV=2 計算終わり"},
    {"ellipse_fast_loop", 11, 0, {}, 3.0, "AGV=2 計算終わり"},
    {"longest_circle", 15, 2, {10.0, 1.1}, 1.0, "AGV=2 計算終わり"},
    // run 1 of the 2DW1C needs more than MAX samples
    {"circle_overflows_first_mechanism", 15, 2, {12.0, 1.1}, 1.0,
     "\ncaltraj() I=15 AGV=1 刻み数NN=3000>=3000=MAX"},
    // the 2DW1C completes, then a run of the 1FDW1FS overflows
    {"cosine_overflows_second_mechanism", 1, 0, {}, 120.0,
     "AGV=1 計算終わり 次はAGV=2を計算\n\ncaltraj() I=1 AGV=2 刻み数NN=3000>=3000=MAX"},
    // a run of the 2DW1C stops being a number
    {"rose_not_a_number", 14, 2, {1.0, 3.0}, 50.0, "\ncaltraj() I=14 AGV=1 計算値が数値でない"},
    // a CP run of the 2DW1C falls back before the start of a sharp quadratic
    {"quadratic_too_sharp_first_mechanism", 3, 2, {1.0, 0.2}, 1.0, "\ncaltraj() I=3 AGV=1 経路が5msの刻みには急過ぎる"},
    // the 2DW1C completes a 1 cm cosine; the 1FDW1FS's CP run crawls on it
    {"cosine_too_sharp_second_mechanism", 1, 3, {0.001, 0.01, 1.0}, 1.0,
     "AGV=1 計算終わり 次はAGV=2を計算\n\ncaltraj() I=1 AGV=2 経路が5msの刻みには急過ぎる"},
    // the 1FDW1FS never reaches the end of a 1.02 m cubic: an overflow, told apart in English only
    {"cubic_not_reached", 4, 2, {1.0, 0.1}, 1.0, "\ncaltraj() I=4 AGV=2 刻み数NN=3000>=3000=MAX"},
};

// A case shows as its name in the test's messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ManyWorkers : public ::testing::TestWithParam<Case> {};

TEST_P(ManyWorkers, LeaveTheStoreAndTheConsoleAsTheRunsOneAfterAnother) {
  const Case& c = GetParam();
  pathdefaults();
  pathParams.I = c.I;
  for (int j = 0; j < c.nconst; ++j) *pathconstant(c.I, j) = c.constants[j];
  {
    Capture quiet;
    setpath(c.I);
  }
  omegaN = TWO_PI * c.fn;
  zeta = 1.0;
  calgain();
  fillearlier();

  store = earlier;
  int want;
  std::string wantText;
  {
    Capture cap;
    want = calall(c.I, 1);
    wantText = cap.text();
  }
  sequential = store;
  RunOutcome wantOutcome[NAGV][NRUN];
  std::memcpy(wantOutcome, runOutcome, sizeof wantOutcome);
  ASSERT_NE(wantText.find(c.printed), std::string::npos) << wantText;

  for (int threads : {2, 8, threadsMax + 5}) {
    store = earlier;
    disp = dispEarlier;
    Capture cap;
    const int got = calall(c.I, threads);
    EXPECT_EQ(got, want) << threads << " workers";
    EXPECT_EQ(cap.text(), wantText) << threads << " workers";
    EXPECT_EQ(firstdifference(store, sequential), "") << threads << " workers";
    EXPECT_EQ(std::memcmp(runOutcome, wantOutcome, sizeof wantOutcome), 0) << threads << " workers";
    EXPECT_EQ(std::memcmp(&disp, &dispEarlier, sizeof disp), 0) << "the batch wrote the display set";
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, ManyWorkers, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Parsethreads, WholeNumbersFromOneAreTakenAndLargeOnesCapped) {
  struct Row {
    const char* text;
    int threads;  // 0: refused
  } rows[] = {
      {"1", 1},   {"8", 8},   {"15", 15}, {"16", 15}, {"007", 7},
      {"99999999999999999999999", 15},
      {"0", 0},   {"00", 0},  {"", 0},    {"-1", 0},  {"+3", 0},
      {" 3", 0},  {"3 ", 0},  {"3.0", 0}, {"1e3", 0}, {"0x10", 0},
      {"eight", 0}, {"4k", 0},
  };
  for (const Row& r : rows) EXPECT_EQ(parsethreads(r.text), r.threads) << "'" << r.text << "'";
  EXPECT_EQ(parsethreads(nullptr), 0);
}

TEST(Defaultthreads, IsTheHardwareThreadsWithinOneToFifteen) {
  const unsigned hw = std::thread::hardware_concurrency();
  const int n = defaultthreads();
  EXPECT_GE(n, 1);
  EXPECT_LE(n, threadsMax);
  if (hw >= 1) {
    EXPECT_EQ(n, hw > static_cast<unsigned>(threadsMax) ? threadsMax : static_cast<int>(hw));
  }
}

}  // namespace

namespace {

// What a study's commit saw of one value: the result, the console text since
// the previous value, the run outcomes and every byte of the store.
struct ValueSeen {
  int result;
  std::string text;
  std::uint64_t storeHash;
  RunOutcome outcome[NAGV][NRUN];
};

struct Seen {
  Capture* cap = nullptr;
  size_t printed = 0;      // console bytes taken by earlier values
  int stopAfter = -1;      // the commit ends the study after this value (-1: at a failure only)
  std::vector<ValueSeen> values;
};

int seevalue(int v, int result, void* context) {
  Seen& s = *static_cast<Seen*>(context);
  ValueSeen seen{result, "", fnvbytes(14695981039346656037ull, &store, sizeof store), {}};
  const std::string all = s.cap->text();
  seen.text = all.substr(s.printed);
  s.printed = all.size();
  std::memcpy(seen.outcome, runOutcome, sizeof seen.outcome);
  s.values.push_back(seen);
  return result < MAX && v != s.stopAfter;
}

// the tunings of the values fn: the loop's, with the trackers' overridden for every third
std::vector<LoopTuning> tunings(const std::vector<double>& fn) {
  std::vector<LoopTuning> t;
  for (size_t v = 0; v < fn.size(); ++v) {
    setloop(fn[v]);
    if (v % 3 == 2) {
      lookAhead = 0.3;
      stanleyGain = 2.0;
    }
    t.push_back(loopTuning);
  }
  return t;
}

// the values of a study one after another, each a batch of its own tuning (the exporter's former way)
Seen valuebyvalue(int I, const std::vector<LoopTuning>& t, int stopAfter) {
  store = earlier;
  Capture cap;
  Seen s;
  s.cap = &cap;
  s.stopAfter = stopAfter;
  for (size_t v = 0; v < t.size(); ++v) {
    loopTuning = t[v];
    if (!seevalue(static_cast<int>(v), calall(I, 8, batchQuiet), &s)) break;
  }
  s.cap = nullptr;
  return s;
}

void setcase(int I, int nconst, const double* constants) {
  pathdefaults();
  pathParams.I = I;
  for (int j = 0; j < nconst; ++j) *pathconstant(I, j) = constants[j];
  Capture quiet;
  setpath(I);
}

}  // namespace

// A study on one pool leaves, value by value, the store, the outcomes, the
// console text and the result that the value's own batch leaves, for any
// number of workers; a failing value, or a commit that asks to stop, ends it
// there, with the values before it taken and none after.
TEST(Study, EveryValueIsWhatItsOwnBatchLeaves) {
  fillearlier();
  const double rose[] = {1.0, 3.0};
  const struct {
    const char* name;
    int I, nconst;
    const double* constants;
    std::vector<double> fn;
    int stopAfter;
    int taken;  // values the commit takes
  } cases[] = {
      {"cosine", 1, 0, nullptr, {0.2, 0.5, 1.0, 2.0, 4.0, 0.7, 3.0, 1.5, 0.3}, -1, 9},
      {"rose, fn = 50 fails", 14, 2, rose, {1.0, 50.0, 2.0, 0.5}, -1, 2},
      {"cosine, the commit stops", 1, 0, nullptr, {1.0, 2.0, 0.5, 4.0, 0.2}, 2, 3},
  };
  for (const auto& c : cases) {
    setcase(c.I, c.nconst, c.constants);
    const std::vector<LoopTuning> t = tunings(c.fn);
    const Seen want = valuebyvalue(c.I, t, c.stopAfter);
    ASSERT_EQ(want.values.size(), static_cast<size_t>(c.taken)) << c.name;
    for (int threads : {1, 2, 8, threadsMax + 5}) {
      store = earlier;
      Capture cap;
      Seen got;
      got.cap = &cap;
      got.stopAfter = c.stopAfter;
      const int taken = calstudy(c.I, t.data(), static_cast<int>(t.size()), threads, seevalue, &got);
      const std::string what = std::string(c.name) + ", " + std::to_string(threads) + " workers";
      EXPECT_EQ(taken, c.taken) << what;
      ASSERT_EQ(got.values.size(), want.values.size()) << what;
      for (size_t v = 0; v < want.values.size(); ++v) {
        EXPECT_EQ(got.values[v].result, want.values[v].result) << what << ", value " << v;
        EXPECT_EQ(got.values[v].text, want.values[v].text) << what << ", value " << v;
        EXPECT_EQ(got.values[v].storeHash, want.values[v].storeHash) << what << ", value " << v;
        EXPECT_EQ(std::memcmp(got.values[v].outcome, want.values[v].outcome, sizeof got.values[v].outcome), 0)
            << what << ", value " << v;
      }
    }
  }
  // the failing value said why, in the batch's words
  setcase(14, 2, rose);
  EXPECT_NE(valuebyvalue(14, tunings({1.0, 50.0}), -1).values[1].text.find("\ncaltraj() I=14 AGV=1 "),
            std::string::npos);
}

namespace {

// The store's entries of run m of every mechanism agree bit for bit: samples,
// deviations, front offsets, the trackers' points, counts, end times and distances.
bool samerun(const ResultStore& x, const ResultStore& y, int m) {
  if (std::memcmp(x.traj[m], y.traj[m], sizeof x.traj[m]) != 0) return false;
  if (m >= 2 && std::memcmp(x.dev[m - 2], y.dev[m - 2], sizeof x.dev[m - 2]) != 0) return false;
  if (m == modeStanley && std::memcmp(x.frontOffset, y.frontOffset, sizeof x.frontOffset) != 0) return false;
  if (m == modeStanley && std::memcmp(x.frontPoint, y.frontPoint, sizeof x.frontPoint) != 0) return false;
  if (m == modePursuit && std::memcmp(x.goalPoint, y.goalPoint, sizeof x.goalPoint) != 0) return false;
  for (int a = 0; a < NAGV; ++a)
    if (x.count[a][m] != y.count[a][m] || !samebits(x.endTime[a][m], y.endTime[a][m]) ||
        !samebits(x.endDist[a][m], y.endDist[a][m]) || !samebits(x.limitTime[a][m], y.limitTime[a][m]))
      return false;
  return true;
}

const Case& casenamed(const char* name) {
  for (const Case& c : cases)
    if (std::strcmp(c.name, name) == 0) return c;
  return cases[0];
}

void setfromcase(const Case& c) {
  setcase(c.I, c.nconst, c.constants);
  omegaN = TWO_PI * c.fn;
  zeta = 1.0;
  calgain();
}

}  // namespace

// A batch of a set of runs computes those (and the CP runs) exactly as the
// whole batch does, with the whole batch's text when the set holds the
// fifteen, and leaves every other run's entries in the store as they were.
TEST(RunSubsets, ComputeTheirRunsAsTheWholeBatchAndTouchNoOther) {
  fillearlier();
  const RunSet sets[] = {1u << modeKnown, 1u << modeUnknown, 1u << modePursuit,
                         (1u << modeStanley) | (1u << modeUnknown), runsOwn, 0u};
  for (const char* name : {"cosine", "ellipse", "cosine_overflows_second_mechanism",
                           "quadratic_too_sharp_first_mechanism"}) {
    const Case& c = casenamed(name);
    const bool cpFails = std::strcmp(name, "quadratic_too_sharp_first_mechanism") == 0;
    setfromcase(c);
    store = earlier;
    int want;
    std::string wantText;
    {
      Capture cap;
      want = calall(c.I, 1);
      wantText = cap.text();
    }
    sequential = store;
    const bool ended = want < MAX;
    for (const RunSet runs : sets) {
      for (int threads : {1, 8}) {
        const std::string what = std::string(name) + ", set " + std::to_string(runs) + ", " +
                                 std::to_string(threads) + " workers";
        store = earlier;
        Capture cap;
        const int got = calruns(c.I, threads, batchProgress, runs);
        if (runs == runsOwn) {
          EXPECT_EQ(got, want) << what;
          EXPECT_EQ(cap.text(), wantText) << what;
        }
        if (!ended) {
          // a CP run fails in every set; a feedback run only in a set that holds it
          if (runs == runsOwn || cpFails) {
            EXPECT_GE(got, MAX) << what;
          }
          continue;
        }
        EXPECT_LT(got, MAX) << what;
        for (int m = 0; m < NRUN; ++m) {
          const bool computed = (((runs | runsCP) >> m) & 1u) != 0;
          EXPECT_TRUE(samerun(store, computed ? sequential : earlier, m))
              << what << ": run " << m << (computed ? " differs from the whole batch's" : " was written");
        }
      }
    }
  }
}

// The programs' batch computes the fifteen runs with the whole batch's text
// and result, and the trackers when asked, each once: the store is then the
// whole batch's bit for bit, whatever the tuning has become in between.
TEST(LateTrackers, AreTheWholeBatchsWhenComputedAndComputedOnce) {
  fillearlier();
  const int keptThreads = batchThreads;
  for (const char* name : {"cosine", "wavy_circle", "cosine_fast_loop"}) {
    for (int threads : {1, 8}) {
      const Case& c = casenamed(name);
      const std::string what = std::string(name) + ", " + std::to_string(threads) + " workers";
      batchThreads = threads;
      setfromcase(c);
      store = earlier;
      int want;
      std::string wantText;
      {
        Capture cap;
        want = calall(c.I, threads);
        wantText = cap.text();
      }
      sequential = store;
      RunOutcome wantOutcome[NAGV][NRUN];
      std::memcpy(wantOutcome, runOutcome, sizeof wantOutcome);
      EXPECT_EQ(trackerspending(), 0) << what << ": the whole batch leaves none";
      EXPECT_EQ(caltrackers(), 0) << what;

      store = earlier;
      std::memset(runOutcome, 0x7f, sizeof runOutcome);
      {
        Capture cap;
        EXPECT_EQ(calown(c.I), want) << what;
        EXPECT_EQ(cap.text(), wantText) << what;
      }
      EXPECT_EQ(trackerspending(), 1) << what;
      EXPECT_EQ(ownrunshash(store), ownrunshash(sequential)) << what;
      EXPECT_TRUE(samerun(store, earlier, modePursuit) && samerun(store, earlier, modeStanley))
          << what << ": the trackers were computed with the fifteen";
      // a tuning changed since the batch does not reach its trackers
      setloop(3.0 * c.fn);
      {
        Capture cap;
        EXPECT_EQ(caltrackers(), 1) << what;
        EXPECT_EQ(cap.text(), "") << what;
      }
      EXPECT_EQ(trackerspending(), 0) << what;
      EXPECT_EQ(firstdifference(store, sequential), "") << what;
      EXPECT_TRUE(samerun(store, sequential, modePursuit) && samerun(store, sequential, modeStanley)) << what;
      // the runs the batch computes; the own law's (run mode 7) is never among them
      for (int a = 0; a < NAGV; ++a)
        EXPECT_EQ(std::memcmp(runOutcome[a], wantOutcome[a], NSHOWN * sizeof(RunOutcome)), 0) << what;
      store = earlier;
      EXPECT_EQ(caltrackers(), 0) << what << ": computed twice";
      EXPECT_EQ(firstdifference(store, earlier), "") << what;
    }
  }
  // a failed batch, or a whole batch after calown, leaves no trackers to compute
  setfromcase(casenamed("rose_not_a_number"));
  {
    Capture quiet;
    EXPECT_EQ(calown(14), resultNotFinite);
  }
  EXPECT_EQ(trackerspending(), 0);
  setfromcase(casenamed("cosine"));
  {
    Capture quiet;
    EXPECT_LT(calown(1), MAX);
    EXPECT_EQ(trackerspending(), 1);
    EXPECT_LT(calall(1, 2), MAX);
  }
  EXPECT_EQ(trackerspending(), 0);
  batchThreads = keptThreads;
}

// A study of a set of runs leaves, value by value, those runs as the whole study
// does, and the same results and text when the set holds the fifteen.
TEST(Study, OfASetOfRunsComputesThoseAsTheWholeStudy) {
  fillearlier();
  setcase(1, 0, nullptr);
  const std::vector<LoopTuning> t = tunings({0.5, 1.0, 2.0, 4.0});
  struct Kept {
    int result;
    std::string text;
    std::uint64_t hash[NRUN];
  };
  struct Values {
    Capture* cap;
    size_t printed;
    std::vector<Kept> kept;
  };
  auto keep = [](int, int result, void* context) {
    Values& s = *static_cast<Values*>(context);
    Kept k{result, "", {}};
    const std::string all = s.cap->text();
    k.text = all.substr(s.printed);
    s.printed = all.size();
    for (int m = 0; m < NRUN; ++m) {
      std::uint64_t h = fnvbytes(14695981039346656037ull, store.traj[m], sizeof store.traj[m]);
      if (m >= 2) h = fnvbytes(h, store.dev[m - 2], sizeof store.dev[m - 2]);
      for (int a = 0; a < NAGV; ++a) h = fnvbytes(h, &store.endTime[a][m], sizeof store.endTime[a][m]);
      k.hash[m] = h;
    }
    s.kept.push_back(k);
    return 1;
  };
  auto study = [&](int threads, RunSet runs) {
    store = earlier;
    Capture cap;
    Values s{&cap, 0, {}};
    calstudy(1, t.data(), static_cast<int>(t.size()), threads, keep, &s, runs);
    return s.kept;
  };
  const std::vector<Kept> whole = study(1, runsAll);
  ASSERT_EQ(whole.size(), t.size());
  for (const RunSet runs : {runsOwn, RunSet{1u << modeStanley}, RunSet{(1u << modeKnown) | (1u << modePursuit)}}) {
    for (int threads : {1, 3, 8}) {
      const std::vector<Kept> got = study(threads, runs);
      ASSERT_EQ(got.size(), whole.size());
      for (size_t v = 0; v < got.size(); ++v) {
        const std::string what =
            "set " + std::to_string(runs) + ", " + std::to_string(threads) + " workers, value " + std::to_string(v);
        EXPECT_LT(got[v].result, MAX) << what;
        if (runs == runsOwn) {
          EXPECT_EQ(got[v].result, whole[v].result) << what;
          EXPECT_EQ(got[v].text, whole[v].text) << what;
        }
        for (int m = 0; m < NRUN; ++m)
          if (((runs | runsCP) >> m) & 1u) {
            EXPECT_EQ(got[v].hash[m], whole[v].hash[m]) << what << ", run " << m;
          }
      }
    }
  }
}
