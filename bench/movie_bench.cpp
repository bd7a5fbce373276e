// Time of the exporter's movie of the cosine's P run of the 2DW1C (the cosine
// with its defaults at fn = 1 Hz, 800 x 800, speed 1: one frame per sample,
// some 190 frames). Target: under 5 s for the whole call.
//
// BM_writemovie: the movie alone, in this process (drawing every frame into the
// raster image and writing the GIF; one thread), the runs computed once before.
// BM_exportmovie: the whole call of agvsim-export with --movie, as a user runs
// it (the computation on its default workers, or on one with --threads 1).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/window/inprocess.h"
#include "report/movie.h"

namespace {

void BM_writemovie(benchmark::State& state) {
  if (!computeInProcess(1, 1, 2, 2, 1)) {
    state.SkipWithError("the cosine was not computed");
    return;
  }
  MovieSettings s;  // mechanism 1, 'P', speed 1, 800 x 800
  const std::string path = "/tmp/agvsim_movie_bench_" + std::to_string(getpid()) + ".gif";
  long bytes = 0;
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    showmovierun(s);
    if (f == nullptr || !writemovie(f, s)) state.SkipWithError("the movie was not written");
    if (f) {
      bytes = std::ftell(f);
      std::fclose(f);
    }
  }
  std::remove(path.c_str());
  state.counters["gif_kB"] = static_cast<double>(bytes) / 1000.0;
}
BENCHMARK(BM_writemovie)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_exportmovie(benchmark::State& state) {
  const std::string path = "/tmp/agvsim_movie_bench_export_" + std::to_string(getpid()) + ".gif";
  const std::string threads = state.range(0) == 0 ? "" : " --threads " + std::to_string(state.range(0));
  const std::string cmd = std::string(AGVSIM_EXPORT) + " --path 1 --params 1,2,2 --fn 1 --movie " + path +
                          threads + " >/dev/null 2>&1";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("agvsim-export failed");
  std::remove(path.c_str());
}
// 0: the default workers (one per hardware thread, at most 15); 1: one worker.
BENCHMARK(BM_exportmovie)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
