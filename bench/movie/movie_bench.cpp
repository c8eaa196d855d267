// Frames per second of the simple VP6 decoder on the largest stream the
// tests make (640 x 480, repeated to a 300-frame movie), and the same file
// through ffmpeg's vp6 decoder with one thread.
//
// The machine may be busy with other work, so the comparison at the end
// alternates the two and keeps the fastest run of each, both in processor
// time: the decoder's own, and the user time that ffmpeg -benchmark reports
// (less that of a one-frame file, for the process start).
#include <benchmark/benchmark.h>

#include "bench/run_then.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/movie/ffmpeg_time.h"
#include "movie/testing/support.h"
#include "movie/testing/vp6_compare.h"
#include "movie/testing/vp6_streams.h"
#include "movie/vp6/decoder.h"

namespace {

constexpr int kRepeats = 10;
const int kWidth = 16 * jx::vp6::testing::LargestStream().mbCols;
const int kHeight = 16 * jx::vp6::testing::LargestStream().mbRows;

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

bool DecodeAll()
{
    jx::vp6::FrameContext* c = jx::vp6::CreateSimple(kWidth, kHeight, false);
    bool ok = c != nullptr;
    for (const auto& f : Movie())
        ok = ok && jx::vp6::DecodeSimple(c, f.data(), f.size()) == 0;
    if (c)
        benchmark::DoNotOptimize(jx::vp6::Describe(c).y[0]);
    jx::vp6::DestroySimple(c);
    return ok;
}

void BM_SimpleDecoder(benchmark::State& state)
{
    Movie();
    for (auto _ : state)
        if (!DecodeAll())
            state.SkipWithError("decode failed");
    state.counters["fps"] = benchmark::Counter(static_cast<double>(Movie().size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SimpleDecoder)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double LibrarySeconds()
{
    const std::clock_t start = std::clock();
    DecodeAll();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

void CompareWithFfmpeg()
{
    if (!jx::testing::HaveFfmpeg()) {
        std::printf("ffmpeg not installed: no comparison\n");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / "ob2-movie-bench";
    std::filesystem::create_directories(dir);
    const std::string movie = (dir / "movie.avi").string();
    const std::string single = (dir / "single.avi").string();
    jx::testing::WriteAvi(movie, kWidth, kHeight, Movie());
    jx::testing::WriteAvi(single, kWidth, kHeight, {Movie().front()});
    double ours = 1e9, theirs = 1e9, start = 1e9;
    for (int round = 0; round < 9; ++round) {
        ours = std::min(ours, LibrarySeconds());
        const double t = bench::FfmpegDecodeSeconds(movie);
        const double s = bench::FfmpegDecodeSeconds(single);
        if (t < 0 || s < 0)
            break;
        theirs = std::min(theirs, t);
        start = std::min(start, s);
    }
    std::filesystem::remove_all(dir);
    const double frames = static_cast<double>(Movie().size());
    const double ffmpegDecode = std::max(theirs - start, 1e-6);
    std::printf("\n%d x %d, %zu frames, fastest of 9 alternating runs (processor time):\n", kWidth, kHeight, Movie().size());
    std::printf("  simple decoder: %8.1f frames/s\n", frames / ours);
    std::printf("  ffmpeg vp6:     %8.1f frames/s\n", frames / ffmpegDecode);
    std::printf("  ratio:          %8.2f (above 1: faster than ffmpeg)\n", ffmpegDecode / ours);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarksThen(argc, argv, [] { CompareWithFfmpeg(); });
}
