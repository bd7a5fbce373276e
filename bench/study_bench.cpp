// Time of a 39-value fn study of the cosine with its defaults (fn = 0.2, 0.3,
// ..., 4.0 Hz, as --fn 0.2:4:0.1): the 21 runs of every value on one pool
// (BM_study), against the values one after another, each a batch of its own
// (BM_valuebyvalue, the exporter's former way: every batch waits for its
// longest run). threads:1 is the plain sequential computation; threads:0 the
// default, one worker per hardware thread, at most 15.
//
// Target: BM_study at the default workers within 1.3 x (the CPU time of
// threads:1) / min(hardware threads, 15). Run with repetitions and read the
// medians, e.g.
//   build/study_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The counter target_ms of the threads:1 rows is that bound; peak_rss_MB the
// process's peak memory (each value in flight holds some 8 MB of run data).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

#include "base/model.h"  // conOut
#include "control/gains.h"
#include "path/curves.h"
#include "path/pathsetup.h"
#include "sim/batch.h"
#include "sim/caltraj.h"

namespace {

constexpr int studyValues = 39;
LoopTuning tunes[studyValues];

void setup() {
  pathdefaults();
  pathParams.I = 1;
  setpath(1);
  for (int v = 0; v < studyValues; ++v) {
    setloop(0.2 + 0.1 * v);
    tunes[v] = loopTuning;
  }
}

double peakrssMB() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024.0;
}

// the commit of a value: the result is read, the study goes on unless it failed
int takeresult(int /*v*/, int result, void* context) {
  *static_cast<int*>(context) += result;
  return result < MAX;
}

int workers(const benchmark::State& state) {
  return state.range(0) > 0 ? static_cast<int>(state.range(0)) : defaultthreads();
}

// the CPU time of the whole process so far [s]: every worker's
double processcpu() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + 1e-9 * ts.tv_nsec;
}

// the counters of a row; cpu is the process's CPU time of all iterations [s]
void report(benchmark::State& state, int threads, int taken, double cpu) {
  if (taken != studyValues) state.SkipWithError("a value of the study failed");
  const double perStudy = cpu / static_cast<double>(state.iterations());
  state.counters["threads"] = threads;
  state.counters["values"] = taken;
  state.counters["process_cpu_ms"] = 1e3 * perStudy;
  state.counters["peak_rss_MB"] = peakrssMB();
  // the target of the default workers from this row's CPU time
  if (threads == 1) state.counters["target_ms"] = 1.3 * 1e3 * perStudy / defaultthreads();
}

void BM_study(benchmark::State& state) {
  const int threads = workers(state);
  FILE* quiet = std::fopen("/dev/null", "w");
  FILE* saved = conOut;
  conOut = quiet;
  setup();
  int taken = 0;
  const double cpu0 = processcpu();
  for (auto _ : state) {
    int sum = 0;
    taken = calstudy(1, tunes, studyValues, threads, takeresult, &sum);
    benchmark::DoNotOptimize(sum);
  }
  const double cpu = processcpu() - cpu0;
  conOut = saved;
  std::fclose(quiet);
  report(state, threads, taken, cpu);
}

void BM_valuebyvalue(benchmark::State& state) {
  const int threads = workers(state);
  FILE* quiet = std::fopen("/dev/null", "w");
  FILE* saved = conOut;
  conOut = quiet;
  setup();
  int taken = 0;
  const double cpu0 = processcpu();
  for (auto _ : state) {
    int sum = 0;
    taken = 0;
    for (int v = 0; v < studyValues; ++v) {
      loopTuning = tunes[v];
      if (!takeresult(v, calall(1, threads, batchQuiet), &sum)) break;
      ++taken;
    }
    benchmark::DoNotOptimize(sum);
  }
  const double cpu = processcpu() - cpu0;
  conOut = saved;
  std::fclose(quiet);
  report(state, threads, taken, cpu);
}

}  // namespace

BENCHMARK(BM_study)->Arg(1)->Arg(0)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_valuebyvalue)->Arg(0)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
