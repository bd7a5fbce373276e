// What the trackers' and the scenario's settings cost: one batch (all runs,
// one worker) with a setting pushed to a bound, against the same batch with
// none set, on the cosine and the ellipse with their defaults at fn = 1 Hz.
// Target: ratio_to_defaults <= 5 for every value a user may give --lookahead,
// --stanley-gain, --offset, --steer-max and --steer-rate-max. Each figure is
// the shortest of three batches, so a disturbed one does not count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "console/conio.h"
#include "control/gains.h"
#include "control/scenario.h"
#include "path/pathsetup.h"
#include "sim/batch.h"

namespace {

// One setting, 0 where it is not set.
struct Setting {
  double Ld, k, d0, psi0, steerMax, steerRate;
};

constexpr Setting settings[] = {
    {0.001, 0, 0, 0, 0, 0},  {0.5, 0, 0, 0, 0, 0},     {1, 0, 0, 0, 0, 0},        {2, 0, 0, 0, 0, 0},
    {5, 0, 0, 0, 0, 0},      {10, 0, 0, 0, 0, 0},      {34.52, 0, 0, 0, 0, 0},    {1e6, 0, 0, 0, 0, 0},
    {0, 1e-6, 0, 0, 0, 0},   {0, 1e6, 0, 0, 0, 0},     {0, 0, 0.5, 0, 0, 0},      {0, 0, 0.1, 89, 0, 0},
    {0, 0, 0, 0, 0.5, 0},    {0, 0, 0, 0, 89.9, 0},    {0, 0, 0, 0, 0, 1},        {0, 0, 0, 0, 0, 10000},
    {5, 0, 0.09, 20, 0, 20}, {34.52, 0.1185, 0.0935, 20.2, 0, 20.31},
};
constexpr int nSettings = sizeof settings / sizeof settings[0];

void setup(int I) {
  pathdefaults();
  pathParams.I = I;
  setpath(I);
  omegaN = TWO_PI * 1.0;
  zeta = 1.0;
  calgain();
  scenario = scenarioDefaults;
}

void apply(const Setting& s) {
  if (s.Ld > 0) lookAhead = s.Ld;
  if (s.k > 0) stanleyGain = s.k;
  if (s.d0 != 0 || s.psi0 != 0) setoffset(s.d0, s.psi0);
  if (s.steerMax > 0) setsteermax(s.steerMax);
  if (s.steerRate > 0) setsteerrate(s.steerRate);
}

// the shortest of three batches of path I [s].
double batchtime(int I) {
  double best = 1e30;
  for (int trial = 0; trial < 3; ++trial) {
    const auto t0 = std::chrono::steady_clock::now();
    calall(I, 1);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    if (took.count() < best) best = took.count();
  }
  return best;
}

void BM_setting(benchmark::State& state) {
  const int I = static_cast<int>(state.range(0));
  const Setting& s = settings[state.range(1)];
  FILE* quiet = std::fopen("/dev/null", "w");
  FILE* saved = conOut;
  conOut = quiet;
  setup(I);
  const double plain = batchtime(I);
  apply(s);
  const double set = batchtime(I);
  for (auto _ : state) benchmark::DoNotOptimize(calall(I, 1));
  conOut = saved;
  std::fclose(quiet);
  scenario = scenarioDefaults;
  state.counters["Ld"] = s.Ld;
  state.counters["k"] = s.k;
  state.counters["d0"] = s.d0;
  state.counters["psi0"] = s.psi0;
  state.counters["steer_max"] = s.steerMax;
  state.counters["steer_rate"] = s.steerRate;
  state.counters["ratio_to_defaults"] = set / plain;
}

void cases(benchmark::internal::Benchmark* b) {
  for (int I : {1, 11})
    for (int i = 0; i < nSettings; ++i) b->Args({I, i});
}

}  // namespace

BENCHMARK(BM_setting)->Apply(cases)->ArgNames({"path", "setting"})->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
