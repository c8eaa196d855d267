// Frames per second of the simple VP6 decoder on the largest stream the
// tests make (640 x 480, repeated to a longer movie), against ffmpeg's vp6
// decoder (one thread) on the same AVI file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/avi_writer.h"
#include "movie/testing/support.h"
#include "movie/testing/vp6_compare.h"
#include "movie/testing/vp6_streams.h"
#include "movie/vp6/decoder.h"

namespace {

constexpr int kRepeats = 10;

const std::vector<std::vector<std::uint8_t>>& Movie()
{
    static const std::vector<std::vector<std::uint8_t>> frames = [] {
        const auto once = jx::vp6::testing::RandomStream(jx::vp6::testing::LargestStream());
        std::vector<std::vector<std::uint8_t>> all;
        for (int i = 0; i < kRepeats; ++i)
            all.insert(all.end(), once.begin(), once.end());
        return all;
    }();
    return frames;
}

const int kWidth = 16 * jx::vp6::testing::LargestStream().mbCols;
const int kHeight = 16 * jx::vp6::testing::LargestStream().mbRows;

void BM_SimpleDecoder(benchmark::State& state)
{
    const auto& frames = Movie();
    for (auto _ : state) {
        jx::vp6::FrameContext* c = jx::vp6::CreateSimple(kWidth, kHeight, false);
        for (const auto& f : frames)
            if (jx::vp6::DecodeSimple(c, f.data(), f.size()) != 0)
                state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(jx::vp6::Describe(c).y[0]);
        jx::vp6::DestroySimple(c);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SimpleDecoder)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ffmpeg decoding the same file with one thread; the process start is
// measured apart (a one-frame file) and taken off.
void BM_Ffmpeg(benchmark::State& state)
{
    if (!jx::testing::HaveFfmpeg()) {
        state.SkipWithError("ffmpeg not installed");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / "ob2-movie-bench";
    std::filesystem::create_directories(dir);
    const std::string movie = (dir / "movie.avi").string();
    const std::string single = (dir / "single.avi").string();
    jx::testing::WriteAvi(movie, kWidth, kHeight, Movie());
    jx::testing::WriteAvi(single, kWidth, kHeight, {Movie().front()});
    auto run = [](const std::string& path) {
        const auto start = std::chrono::steady_clock::now();
        const auto r = jx::testing::RunCommand("ffmpeg -nostdin -v error -threads 1 -i " + jx::testing::Quote(path) +
                                               " -f null - 2>&1");
        const auto end = std::chrono::steady_clock::now();
        if (r.status != 0)
            std::fprintf(stderr, "ffmpeg failed: %s\n", r.Text().c_str());
        return std::chrono::duration<double>(end - start).count();
    };
    for (auto _ : state) {
        double overhead = 1e9;
        for (int i = 0; i < 3; ++i)
            overhead = std::min(overhead, run(single));
        const double total = run(movie);
        state.SetIterationTime(std::max(total - overhead, 1e-6));
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(Movie().size()), benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Ffmpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
