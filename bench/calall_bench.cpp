// Time of one complete computation (all fifteen runs) for three paths:
// (a) the cosine with its defaults, (b) the ellipse with its defaults,
// (c) the circular arc R = 10, n = 1.1 (about 69 m), all at fn = 1 Hz.
// Targets on one core: (a) under 40 ms, (c) under 250 ms; peak memory of the
// process under 32 MB (reported as the counter peak_rss_MB).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>

#include "console/conio.h"
#include "control/gains.h"
#include "path/curves.h"
#include "path/pathsetup.h"
#include "sim/batch.h"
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

void BM_calall(benchmark::State& state) {
  const int I = static_cast<int>(state.range(0));
  FILE* quiet = std::fopen("/dev/null", "w");
  FILE* saved = conOut;
  conOut = quiet;
  setup(I);
  int r = 0;
  for (auto _ : state) {
    r = calall(I);
    benchmark::DoNotOptimize(r);
  }
  conOut = saved;
  std::fclose(quiet);
  if (r >= MAX) state.SkipWithError("the path overflowed the store");
  // integration stages: samples x NSUB steps x 4 stages, over all fifteen runs
  long stages = 0;
  for (int a = 0; a < NAGV; ++a)
    for (int m = 0; m < NMODE; ++m) stages += 4L * NSUB * store.count[a][m];
  state.counters["stages"] = static_cast<double>(stages);
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_rss_MB"] = ru.ru_maxrss / 1024.0;
}

}  // namespace

BENCHMARK(BM_calall)->Arg(1)->ArgName("cosine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calall)->Arg(11)->ArgName("ellipse")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calall)->Arg(15)->ArgName("circle_R10_n1.1")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
