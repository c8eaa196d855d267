// The set plays' minimum-cost assignment for 20 x 20 (both sides' slots)
// and 11 x 11 matrices, with scipy's linear_sum_assignment timed on the same
// matrices in the same run as the yardstick (its figure is reported as the
// counter scipy_us per call).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/sim/match/setpieces/setplay.h"

namespace {

constexpr int kMatrices = 64;

// Ground distances in units, as the slot costs are: 0 to about 5000.
std::vector<std::vector<std::int32_t>> Matrices(int n) {
  // The seed depends on n alone, so repeated calls for one size, which the library makes while it
  // settles the iteration count, time the same matrices.
  std::mt19937 rng(std::uint32_t(n) * 7919u);
  std::uniform_int_distribution<std::int32_t> cost(0, 5000);
  std::vector<std::vector<std::int32_t>> m(kMatrices, std::vector<std::int32_t>(std::size_t(n * n)));
  for (auto& c : m)
    for (std::int32_t& v : c) v = cost(rng);
  return m;
}

// Returns the mean time of one scipy call, or -1 when Python or scipy is missing or the script
// fails.
double ScipyMicroseconds(const std::vector<std::vector<std::int32_t>>& mats, int n) {
  if (std::system("/usr/bin/python3 -c 'import scipy.optimize' 2>/dev/null") != 0) return -1;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lap_bench_" + std::to_string(n));
  std::filesystem::create_directories(dir);
  {
    // The enclosing block closes the file, which flushes it before Python opens it.
    std::ofstream f(dir / "in.txt");
    for (const auto& c : mats) {
      for (std::int32_t v : c) f << v << ' ';
      f << '\n';
    }
  }
  // The stream is a temporary, so the script is complete on disk at the end of this statement.
  // Imports and parsing come before t0; 200 rounds over 64 matrices make 12800 timed calls, so
  // 1.28 s would give 100 microseconds.
  std::ofstream(dir / "t.py") << "import sys, time, numpy as np\n"
                                 "from scipy.optimize import linear_sum_assignment\n"
                                 "n = int(sys.argv[2])\n"
                                 "ms = [np.array([int(t) for t in l.split()], dtype=np.int64).reshape(n, n)"
                                 " for l in open(sys.argv[1])]\n"
                                 "reps = 200\n"
                                 "t0 = time.perf_counter()\n"
                                 "for _ in range(reps):\n"
                                 "    for m in ms: linear_sum_assignment(m)\n"
                                 "t1 = time.perf_counter()\n"
                                 "open(sys.argv[3], 'w').write('%f' % ((t1 - t0) * 1e6 / (reps * len(ms))))\n";
  const std::string cmd = "/usr/bin/python3 '" + (dir / "t.py").string() + "' '" + (dir / "in.txt").string() +
                          "' " + std::to_string(n) + " '" + (dir / "out.txt").string() + "'";
  double us = -1;
  // The result is read only after a zero exit status; otherwise us keeps its -1.
  if (std::system(cmd.c_str()) == 0) std::ifstream(dir / "out.txt") >> us;
  std::filesystem::remove_all(dir);
  return us;
}

void BM_LapSolve(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto mats = Matrices(n);
  std::int32_t a[kLapMaxSize];
  std::size_t i = 0;
  for (auto _ : state) {
    LAP_solve(mats[i].data(), n, a, 100000);
    benchmark::DoNotOptimize(a);
    // Steps through the 64 matrices in turn, so the figure averages over many inputs instead of
    // resting on one.
    i = (i + 1) % mats.size();
  }
  // Called after the timed loop, so the Python process adds nothing to the time reported for
  // LAP_solve.
  state.counters["scipy_us"] = ScipyMicroseconds(mats, n);
}
BENCHMARK(BM_LapSolve)->Arg(20)->Arg(11)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
