// Batch run: the seven runs of each of the three mechanisms, stopping at the
// first mechanism whose own five runs cannot be stored.
//
// The 21 runs are independent: each starts from the path's start state
// and reads only the path record, the path parameters and the gains; what it
// carries from step to step is its own (its RunData). So with more than one
// worker they are computed at the same time, each into its own RunData, and
// then the calling thread commits them to the store in the order of the runs,
// printing what the runs one after another would print at the same points.
// The workers print nothing and touch nothing but their runs' data.
#include "sim/batch.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/catalogue.h"
#include "base/model.h"  // conOut
#include "control/scenario.h"
#include "control/sensor.h"
#include "path/pathsetup.h"
#include "sim/caltraj.h"
#include "sim/store.h"

int batchThreads = 0;

// The runs, numbered a * NRUN + m in the order of the commit: the program's
// own fifteen and the six of the classic trackers, in one pass.
static constexpr int runCount = NAGV * NRUN;

// The order in which the workers take the runs, mode by mode over every
// mechanism: runs 1, 3, 5 and 6 drive at V2, half the nominal speed, and take
// about twice the steps, so they start first and no long run is left to start last.
static constexpr RunMode takeModes[NRUN] = {modeCPV2, modeUnknown, modePursuit,   modeStanley,
                                            modeOwn,  modeCPV1,    modeKnown,     modeEstimated};

struct RunOrder {
  int run[runCount];  // run numbers a * NRUN + m in the order they are taken
};

static constexpr RunOrder takeorder() {
  RunOrder o{};
  int i = 0;
  for (const RunMode m : takeModes)
    for (int a = 0; a < NAGV; ++a) o.run[i++] = a * NRUN + m;
  return o;
}

// every run exactly once
static constexpr bool takesevery(const RunOrder& o) {
  for (int run = 0; run < runCount; ++run) {
    int n = 0;
    for (const int r : o.run) n += (r == run) ? 1 : 0;
    if (n != 1) return false;
  }
  return true;
}

static constexpr RunOrder takeOrder = takeorder();
static_assert(takesevery(takeOrder), "the workers must take every run once");

int defaultthreads() {
  const unsigned hw = std::thread::hardware_concurrency();  // 0 when not known
  if (hw < 1) return 1;
  return hw > static_cast<unsigned>(threadsMax) ? threadsMax : static_cast<int>(hw);
}

int parsethreads(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  int n = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    n = 10 * n + (*c - '0');
    if (n > threadsMax) n = threadsMax + 1;  // stays above the cap, never overflows
  }
  if (n < 1) return 0;
  return n > threadsMax ? threadsMax : n;
}

// Computes every run of the set runs of path I into runData, with tune, with
// the given number of workers (the calling thread is one of them). A run after
// one of the program's own that failed, in the order of the commit, is not
// needed and is not started; a classic tracker's failure is its own outcome and
// stops nothing.
static void computeruns(int I, int threads, RunSet runs, const LoopTuning& tune, FailureCommit rule = commitStops) {
  std::atomic<int> next{0};
  std::atomic<int> firstFailed{runCount};
  auto work = [&]() {
    for (;;) {
      const int i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= runCount) return;
      const int run = takeOrder.run[i];
      if (!((runs >> (run % NRUN)) & 1u)) continue;
      if (rule == commitStops && run > firstFailed.load(std::memory_order_relaxed)) continue;
      RunData& rd = runData[run / NRUN][run % NRUN];
      calrun(I, run / NRUN, run % NRUN, tune, rd);
      if (runended(rd.outcome) || isclassicrun(runmodeof(run % NRUN))) continue;
      int seen = firstFailed.load(std::memory_order_relaxed);
      while (run < seen && !firstFailed.compare_exchange_weak(seen, run, std::memory_order_relaxed)) {
      }
    }
  };
  std::thread pool[threadsMax - 1];
  int started = 0;
  for (; started < threads - 1; ++started) {
    // A thread the system refuses leaves its share to the others.
    try {
      pool[started] = std::thread(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (int i = 0; i < started; ++i) pool[i].join();
}

int settingscause(const LoopTuning& tune, Language lang, char* buf, int size) {
  int len = 0, named = 0;
  buf[0] = '\0';
  // one item after the head and a separator after each before it
  auto item = [&](TextId id, auto... values) {
    if (len >= size) return;
    if (named++ == 0) len += std::snprintf(buf + len, size - len, "%s", textin(txCauseHead, lang));
    else len += std::snprintf(buf + len, size - len, "%s", textin(txCauseSeparator, lang));
    if (len < size) len += std::snprintf(buf + len, size - len, textin(id, lang), values...);
  };
  const SensorModel& m = tune.sensor;
  if (m.delaySteps > 0) item(txCauseDelay, sensordelayms(m));
  if (sensornoisy(m)) item(txCauseNoise, m.sigmaD, m.sigmaPsiDeg);
  if (vehicleset()) item(txCauseVehicle, vehicle.Lw, vehicle.V1, vehicle.V2);
  if (scenario.steerMaxSet) item(txCauseSteerMax, scenario.phiMax * (180.0 / PI));
  if (scenario.steerRateSet) item(txCauseSteerRate, scenario.rateMax * (180.0 / PI));
  return named > 0;
}

// Writes the runs of every mechanism into the store in the order of the runs,
// from data when they are computed already, else computing each just before
// (caltraj); stops at the first mechanism that failed, after its messages and,
// for an overflow or a run that stopped being a number, the line naming the
// settings of tune, the vehicle and the scenario that may be the cause,
// unless the rule is commitGoesOn: then every mechanism's runs are written and
// the first failure's result is returned.
static int commitbatch(int I, const RunData (*data)[NRUN], BatchTalk talk, RunSet runs, const LoopTuning& tune,
                       FailureCommit rule = commitStops) {
  int r = 0, failed = 0;
  failedBlame = blameNone;
  for (int a = 0; a < NAGV; ++a) {
    r = caltrajruns(a, I, data ? data[a] : nullptr, runs, rule);
    if (r >= MAX) {
      // an overflow names the path's length; a run that stopped being a number
      // or could not follow the path has said why
      if (r == MAX && !failed)
        say(conOut, !fitsfarwithin(I) ? txBatchTooLong : failedBlame != blameNone ? txBatchLimited : txBatchNotReached,
            pathRecord[I].sf);
      char cause[causeLineMax];
      if (!failed && r != resultTooSharp && failedBlame == blameNone &&
          settingscause(tune, language, cause, sizeof cause))
        std::fprintf(conOut, "\n%s", cause);
      if (rule == commitStops) return r;
      if (!failed) failed = r;
      continue;
    }
    if (a < NAGV - 1 && talk == batchProgress) say(conOut, txProgress, a + 1, a + 2);
  }
  return failed ? failed : r;
}

int calall(int I, int threads) { return calall(I, threads, batchProgress); }

// The classic trackers of the last calown, still to be computed (owner: the
// batch; calruns clears it, calown sets it, caltrackers clears it).
static struct {
  bool pending;
  int I;
  LoopTuning tune;  // loopTuning as calown saw it
} lateTrackers;

int calall(int I, int threads, BatchTalk talk) { return calruns(I, threads, talk, runsAll); }

// calruns with the rule of what a failed run ends.
static int calrunsrule(int I, int threads, BatchTalk talk, RunSet runs, FailureCommit rule) {
  lateTrackers.pending = false;
  runs |= runsCP;
  if (threads > threadsMax) threads = threadsMax;
  const bool parallel = threads > 1;
  if (parallel) computeruns(I, threads, runs, loopTuning, rule);
  return commitbatch(I, parallel ? runData : nullptr, talk, runs, loopTuning, rule);
}

int calruns(int I, int threads, BatchTalk talk, RunSet runs) {
  return calrunsrule(I, threads, talk, runs, commitStops);
}

static int workers() { return batchThreads > 0 ? batchThreads : defaultthreads(); }

int calown(int I) {
  const int r = calruns(I, workers(), batchProgress, runsOwn);
  if (r < MAX) lateTrackers = {true, I, loopTuning};
  return r;
}

int trackerspending() { return lateTrackers.pending ? 1 : 0; }

int caltrackers() {
  if (!lateTrackers.pending) return 0;
  lateTrackers.pending = false;
  const int I = lateTrackers.I, threads = workers();
  if (threads > 1) {
    computeruns(I, threads > threadsMax ? threadsMax : threads, runsTrackers, lateTrackers.tune);
  } else {
    for (int a = 0; a < NAGV; ++a)
      for (int m = NMODE; m < NRUN; ++m)
        if ((runsTrackers >> m) & 1u) calrun(I, a, m, lateTrackers.tune, runData[a][m]);
  }
  for (int a = 0; a < NAGV; ++a) caltrajtrackers(a, I, runData[a]);
  return 1;
}

// The run data of one value of a study in flight.
struct StudySlot {
  RunData data[NAGV][NRUN];
};

// the values one after another, each through calall with its tuning.
static int studyinturn(int I, const LoopTuning tunes[], int n, int threads, StudyCommit commit, void* context,
                       RunSet runs, FailureCommit rule) {
  for (int v = 0; v < n; ++v) {
    loopTuning = tunes[v];
    const int r = calrunsrule(I, threads, batchQuiet, runs, rule);
    if (!commit(v, r, context)) return v + 1;
  }
  return n;
}

int calstudy(int I, const LoopTuning tunes[], int n, int threads, StudyCommit commit, void* context) {
  return calstudy(I, tunes, n, threads, commit, context, runsAll);
}

int calstudy(int I, const LoopTuning tunes[], int n, int threads, StudyCommit commit, void* context, RunSet runs) {
  return calstudy(I, tunes, n, threads, commit, context, runs, commitStops);
}

int calstudy(int I, const LoopTuning tunes[], int n, int threads, StudyCommit commit, void* context, RunSet runs,
             FailureCommit rule) {
  runs |= runsCP;
  if (threads > threadsMax) threads = threadsMax;
  if (threads <= 1 || n <= 1) return studyinturn(I, tunes, n, threads, commit, context, runs, rule);
  // The runs of the set, in the batch's order.
  RunOrder order{};
  int perValue = 0;
  for (const int run : takeOrder.run)
    if ((runs >> (run % NRUN)) & 1u) order.run[perValue++] = run;
  // Value v lives in slot v % slots from its first run taken to its commit;
  // its runs wait until value v - slots has been committed. The workers take
  // the runs value by value, in each the batch's order, so the runs of the
  // values before v are all taken before any of v's: the value the commit
  // waits for always has its runs in the workers' hands.
  // Twice as many slots as workers: in a grid whose values end at very
  // different times (runs lost or overflowing beside runs of a few seconds),
  // the workers go on with later values while the commit waits for a long one.
  const int slots = 2 * threads < n ? 2 * threads : n;
  std::unique_ptr<StudySlot[]> slot(new StudySlot[slots]);
  std::mutex lock;
  std::condition_variable changed;
  int finished[2 * threadsMax] = {};  // runs of each slot's value done (guarded by lock)
  int committed = 0;              // values committed (guarded by lock)
  bool stop = false;              // the commit ended the study (guarded by lock)
  std::atomic<int> next{0};
  const int items = n * perValue;
  auto work = [&]() {
    for (;;) {
      const int i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= items) return;
      const int v = i / perValue, run = order.run[i % perValue];
      {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return stop || committed > v - slots; });
        if (stop) return;
      }
      calrun(I, run / NRUN, run % NRUN, tunes[v], slot[v % slots].data[run / NRUN][run % NRUN]);
      {
        std::lock_guard<std::mutex> held(lock);
        ++finished[v % slots];
      }
      changed.notify_all();
    }
  };
  std::thread pool[threadsMax];
  int started = 0;
  for (; started < threads; ++started) {
    // A thread the system refuses leaves its share to the others.
    try {
      pool[started] = std::thread(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (started == 0) return studyinturn(I, tunes, n, 1, commit, context, runs, rule);
  int v = 0;
  for (; v < n; ++v) {
    {
      std::unique_lock<std::mutex> held(lock);
      changed.wait(held, [&] { return finished[v % slots] == perValue; });
    }
    const int r = commitbatch(I, slot[v % slots].data, batchQuiet, runs, tunes[v], rule);
    const int more = commit(v, r, context);
    {
      std::lock_guard<std::mutex> held(lock);
      finished[v % slots] = 0;
      committed = v + 1;
      stop = !more;
    }
    changed.notify_all();
    if (!more) break;
  }
  for (int i = 0; i < started; ++i) pool[i].join();
  return v < n ? v + 1 : n;
}

int calall(int I) { return calall(I, workers()); }
