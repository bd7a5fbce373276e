// Time of one complete computation (all fifteen runs) for three paths:
// (a) the cosine with its defaults, (b) the ellipse with its defaults,
// (c) the circular arc R = 10, n = 1.1 (about 69 m), all at fn = 1 Hz;
// each with one worker (the runs one after another, threads:1) and with the
// default number of workers (threads:0, one per hardware thread, at most 15).
// Targets with the default workers on a 16-thread machine: (a) <= 10 ms,
// (b) <= 12 ms, (c) <= 45 ms; one worker is the plain sequential computation
// and the reference for them. Peak memory of the process under 32 MB
// (reported as the counter peak_rss_MB).
//
// BM_longestrun times the run that takes longest alone (found by timing each
// of the fifteen): the batch cannot finish before it, so it is the floor
// of the figures with workers. Its counters give the mechanism, the run mode
// and its share of the batch's integration stages.
//
// BM_trackerstep times one classic tracker's run against scheme 'd''s run of
// the same mechanism on the same path, per integration step (the runs have
// different lengths: 'd' may lose the path early). Target: ratio <= 1.3 on the
// cosine defaults and on the arc R = 10. Each run's time is its thread's CPU
// time, the median of repetitions taken in turn with 'd''s; the counters are
// ns_per_step of the tracker, of 'd' and their ratio, and both runs' steps.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "console/conio.h"
#include "control/gains.h"
#include "path/curves.h"
#include "path/pathsetup.h"
#include "sim/batch.h"
#include "sim/caltraj.h"
#include "sim/store.h"

namespace {

void setup(int I) {
  pathdefaults();
  if (I == 15) {
    pathParams.R15 = 10.0;
    pathParams.n15 = 1.1;
  }
  pathParams.I = I;
  setpath(I);
  omegaN = TWO_PI * 1.0;
  zeta = 1.0;
  calgain();
}

// integration stages of run m of mechanism a: samples x NSUB steps x 4 stages.
long runstages(int a, int m) { return 4L * NSUB * store.count[a][m]; }

long batchstages() {
  long stages = 0;
  for (int a = 0; a < NAGV; ++a)
    for (int m = 0; m < NRUN; ++m) stages += runstages(a, m);
  return stages;
}

double peakrssMB() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024.0;
}

void BM_calall(benchmark::State& state) {
  const int I = static_cast<int>(state.range(0));
  const int threads = state.range(1) > 0 ? static_cast<int>(state.range(1)) : defaultthreads();
  FILE* quiet = std::fopen("/dev/null", "w");
  FILE* saved = conOut;
  conOut = quiet;
  setup(I);
  int r = 0;
  for (auto _ : state) {
    r = calall(I, threads);
    benchmark::DoNotOptimize(r);
  }
  conOut = saved;
  std::fclose(quiet);
  if (r >= MAX) state.SkipWithError("the path overflowed the store");
  state.counters["stages"] = static_cast<double>(batchstages());
  state.counters["threads"] = threads;
  state.counters["peak_rss_MB"] = peakrssMB();
}

void BM_longestrun(benchmark::State& state) {
  const int I = static_cast<int>(state.range(0));
  FILE* quiet = std::fopen("/dev/null", "w");
  FILE* saved = conOut;
  conOut = quiet;
  setup(I);
  const int r = calall(I, 1);
  conOut = saved;
  std::fclose(quiet);
  if (r >= MAX) {
    state.SkipWithError("the path overflowed the store");
    return;
  }
  // Each run's time alone: the shortest of a few tries, the others being disturbed.
  double longest = -1.0;
  int la = 0, lm = 0;
  for (int a = 0; a < NAGV; ++a) {
    for (int m = 0; m < NRUN; ++m) {
      double s = 1e30;
      for (int trial = 0; trial < 3; ++trial) {
        const auto t0 = std::chrono::steady_clock::now();
        calrun(I, a, m, runData[a][m]);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        if (took.count() < s) s = took.count();
      }
      if (s > longest) {
        longest = s;
        la = a;
        lm = m;
      }
    }
  }
  for (auto _ : state) {
    calrun(I, la, lm, runData[la][lm]);
    benchmark::DoNotOptimize(runData[la][lm].count);
  }
  state.counters["agv"] = la + 1;
  state.counters["mode"] = lm;
  state.counters["stage_share"] = static_cast<double>(runstages(la, lm)) / batchstages();
}

// integration steps of a computed run: the whole steps to its end time (its
// last sample's time for a run that stopped), plus the shortened final one.
double runsteps(const RunData& rd) {
  const double h = dt / NSUB;
  const double t = runended(rd.outcome) ? rd.endTime : rd.saved * dt;
  return std::ceil(t / h - 1e-9);
}

// CPU time of this thread [s]: a run's time without what other processes took.
double threadseconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + 1e-9 * ts.tv_nsec;
}

// the CPU time of one computation of run m of mechanism a [s].
double runtime(int I, int a, int m) {
  const double t0 = threadseconds();
  calrun(I, a, m, runData[a][m]);
  return threadseconds() - t0;
}

double median(double v[], int n) {
  std::sort(v, v + n);
  return (n % 2 == 1) ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Repetitions of the pair of runs, 'd' and the tracker taken in turn, so that
// a disturbance of the machine falls on both alike; each run's figure is the
// median of its repetitions.
constexpr int pairRepeats = 11;

void BM_trackerstep(benchmark::State& state) {
  const int I = static_cast<int>(state.range(0));
  const int a = static_cast<int>(state.range(1)) - 1;
  const int m = static_cast<int>(state.range(2));
  const int d = 3;  // scheme 'd'
  setup(I);
  double timesD[pairRepeats], timesT[pairRepeats];
  for (int r = 0; r < pairRepeats; ++r) {
    timesD[r] = runtime(I, a, d);
    timesT[r] = runtime(I, a, m);
  }
  const double perD = median(timesD, pairRepeats) / runsteps(runData[a][d]);
  const double perT = median(timesT, pairRepeats) / runsteps(runData[a][m]);
  for (auto _ : state) {
    calrun(I, a, m, runData[a][m]);
    benchmark::DoNotOptimize(runData[a][m].saved);
  }
  state.counters["steps"] = runsteps(runData[a][m]);
  state.counters["d_steps"] = runsteps(runData[a][d]);
  state.counters["ns_per_step"] = perT * 1e9;
  state.counters["d_ns_per_step"] = perD * 1e9;
  state.counters["ratio_to_d"] = perT / perD;
}

// {path, mechanism 1..3, run mode 5 pure pursuit or 6 Stanley} over both paths.
void trackerruns(benchmark::internal::Benchmark* b) {
  for (int I : {1, 15})
    for (int agv = 1; agv <= NAGV; ++agv)
      for (int m : {5, 6}) b->Args({I, agv, m});
}

}  // namespace

BENCHMARK(BM_calall)->Args({1, 1})->Args({1, 0})->ArgNames({"cosine", "threads"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calall)->Args({11, 1})->Args({11, 0})->ArgNames({"ellipse", "threads"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calall)->Args({15, 1})->Args({15, 0})->ArgNames({"circle_R10_n1.1", "threads"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_longestrun)->Arg(1)->ArgName("cosine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_longestrun)->Arg(11)->ArgName("ellipse")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_longestrun)->Arg(15)->ArgName("circle_R10_n1.1")->Unit(benchmark::kMillisecond);

BENCHMARK(BM_trackerstep)->Apply(trackerruns)->ArgNames({"path", "agv", "mode"})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
