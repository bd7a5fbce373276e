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
#include <cstdio>
#include <system_error>
#include <thread>

#include "base/catalogue.h"
#include "base/model.h"  // conOut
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
static constexpr RunMode takeModes[NRUN] = {modeCPV2,  modeUnknown, modePursuit,  modeStanley,
                                            modeCPV1, modeKnown,   modeEstimated};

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

// Computes every run of path I into runData with the given number of workers
// (the calling thread is one of them). A run after one of the program's own
// that failed, in the order of the commit, is not needed and is not started;
// a classic tracker's failure is its own outcome and stops nothing.
static void computeruns(int I, int threads) {
  std::atomic<int> next{0};
  std::atomic<int> firstFailed{runCount};
  auto work = [&]() {
    for (;;) {
      const int i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= runCount) return;
      const int run = takeOrder.run[i];
      if (run > firstFailed.load(std::memory_order_relaxed)) continue;
      RunData& rd = runData[run / NRUN][run % NRUN];
      calrun(I, run / NRUN, run % NRUN, rd);
      if (rd.outcome == runEnded || isclassicrun(runmodeof(run % NRUN))) continue;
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

int calall(int I, int threads) { return calall(I, threads, batchProgress); }

int calall(int I, int threads, BatchTalk talk) {
  if (threads > threadsMax) threads = threadsMax;
  const bool parallel = threads > 1;
  if (parallel) computeruns(I, threads);
  int r = 0;
  for (int a = 0; a < NAGV; ++a) {
    r = parallel ? caltrajstore(a, I) : caltraj(a, I);
    if (r >= MAX) {
      // an overflow names the path's length; a run that stopped being a number
      // or could not follow the path has said why
      if (r == MAX) say(conOut, fitsfarwithin(I) ? txBatchNotReached : txBatchTooLong, pathRecord[I].sf);
      return r;
    }
    if (a < NAGV - 1 && talk == batchProgress) say(conOut, txProgress, a + 1, a + 2);
  }
  return r;
}

int calall(int I) { return calall(I, batchThreads > 0 ? batchThreads : defaultthreads()); }
