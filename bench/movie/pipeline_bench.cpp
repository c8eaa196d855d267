// Frames per second of VP6 decoding on the encoder's 640 x 480 and
// 1280 x 720 streams of 300 frames: the simple decoder against ffmpeg's vp6
// decoder with one thread (processor time, as movie_bench), and the
// band-parallel pipeline with 4 contexts on 1, 2 and 4 workers against the
// simple decoder (wall-clock time, which is what parallel decoding buys).
//
// The machine may be busy with other work, so the comparison at the end
// alternates the runs and keeps the fastest of each.
#include <benchmark/benchmark.h>

#include "bench/run_then.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/movie/ffmpeg_time.h"
#include "movie/core/jobs.h"
#include "movie/testing/support.h"
#include "movie/testing/vp6_compare.h"
#include "movie/testing/vp6_encoded.h"
#include "movie/vp6/band_pipeline.h"
#include "movie/vp6/decoder.h"

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;
using jx::vp6::testing::EncodedCase;

constexpr int kContexts = 4;
const EncodedCase kCases[] = {jx::vp6::testing::Encoded640x480(), jx::vp6::testing::Encoded1280x720()};

const Frames& Stream(int which)
{
    static Frames streams[2];
    if (streams[which].empty())
        streams[which] = jx::vp6::testing::EncodedStream(kCases[which]);
    return streams[which];
}

bool DecodeSimple(int which)
{
    const EncodedCase& c = kCases[which];
    jx::vp6::FrameContext* ctx = jx::vp6::CreateSimple(c.width, c.height, false);
    bool ok = ctx != nullptr;
    for (const auto& f : Stream(which))
        ok = ok && jx::vp6::DecodeSimple(ctx, f.data(), f.size()) == 0;
    if (ctx)
        benchmark::DoNotOptimize(jx::vp6::Describe(ctx).y[0]);
    jx::vp6::DestroySimple(ctx);
    return ok;
}

bool DecodePipelined(int which, jx::core::JobManager& jobs)
{
    const EncodedCase& c = kCases[which];
    jx::vp6::Pipeline* p = jx::vp6::CreatePipeline(c.width, c.height, kContexts, &jobs, nullptr, nullptr, false);
    if (!p)
        return false;
    const Frames& frames = Stream(which);
    const jx::vp6::FrameOutput output;
    bool ok = true;
    for (std::uint32_t i = 0; i < frames.size(); ++i)
        ok = ok && jx::vp6::DecodePipelined(p, frames[i].data(), frames[i].size(), i, output, nullptr, nullptr,
                                            nullptr) == 0;
    jx::vp6::WaitForLastOutput(p);
    ok = ok && jx::vp6::FailedFrames(p) == 0;
    jx::vp6::DestroyPipeline(p);
    return ok;
}

jx::core::JobManagerSettings Workers(std::uint32_t n)
{
    jx::core::JobManagerSettings s;
    s.workers = n;
    return s;
}

void BM_Simple(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    Stream(which);
    for (auto _ : state)
        if (!DecodeSimple(which))
            state.SkipWithError("decode failed");
    state.counters["fps"] = benchmark::Counter(static_cast<double>(Stream(which).size()),
                                               benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Simple)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pipeline(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    Stream(which);
    jx::core::JobManager jobs(Workers(static_cast<std::uint32_t>(state.range(1))));
    for (auto _ : state)
        if (!DecodePipelined(which, jobs))
            state.SkipWithError("decode failed");
    state.counters["fps"] = benchmark::Counter(static_cast<double>(Stream(which).size()),
                                               benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Pipeline)->ArgsProduct({{0, 1}, {1, 2, 4}})->Unit(benchmark::kMillisecond)->UseRealTime();

double WallSeconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of the whole process (every thread) for a run.
double ProcessorSeconds(const std::function<void()>& run)
{
    const std::clock_t start = std::clock();
    run();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

void Compare(int which)
{
    const EncodedCase& c = kCases[which];
    const double frames = static_cast<double>(Stream(which).size());
    constexpr std::uint32_t kWorkers[] = {1, 2, 4};
    double simpleWall = 1e9, simpleCpu = 1e9, pipeline[3] = {1e9, 1e9, 1e9}, pipelineCpu[3] = {1e9, 1e9, 1e9};
    double ffmpeg = 1e9, ffmpegStart = 1e9;
    const bool haveFfmpeg = jx::testing::HaveFfmpeg();
    const auto dir = std::filesystem::temp_directory_path() / "ob2-pipeline-bench";
    const std::string movie = (dir / "movie.avi").string();
    const std::string single = (dir / "single.avi").string();
    if (haveFfmpeg) {
        std::filesystem::create_directories(dir);
        jx::testing::WriteAvi(movie, c.width, c.height, Stream(which));
        jx::testing::WriteAvi(single, c.width, c.height, {Stream(which).front()});
    }
    for (int round = 0; round < 5; ++round) {
        simpleWall = std::min(simpleWall, WallSeconds([&] { DecodeSimple(which); }));
        simpleCpu = std::min(simpleCpu, ProcessorSeconds([&] { DecodeSimple(which); }));
        for (int w = 0; w < 3; ++w) {
            jx::core::JobManager jobs(Workers(kWorkers[w]));
            pipeline[w] = std::min(pipeline[w], WallSeconds([&] { DecodePipelined(which, jobs); }));
            pipelineCpu[w] = std::min(pipelineCpu[w], ProcessorSeconds([&] { DecodePipelined(which, jobs); }));
        }
        if (haveFfmpeg) {
            const double t = bench::FfmpegDecodeSeconds(movie), s = bench::FfmpegDecodeSeconds(single);
            if (t >= 0 && s >= 0) {
                ffmpeg = std::min(ffmpeg, t);
                ffmpegStart = std::min(ffmpegStart, s);
            }
        }
    }
    if (haveFfmpeg)
        std::filesystem::remove_all(dir);
    std::printf("\n%s: %d x %d, %.0f frames, fastest of 5 alternating rounds (%u processors):\n", c.name, c.width,
                c.height, frames, std::thread::hardware_concurrency());
    if (ffmpeg < 1e9) {
        const double theirs = std::max(ffmpeg - ffmpegStart, 1e-6);
        std::printf("  simple decoder (processor time): %8.1f frames/s\n", frames / simpleCpu);
        std::printf("  ffmpeg -threads 1 (user time):   %8.1f frames/s\n", frames / theirs);
        std::printf("  simple / ffmpeg:                 %8.2f (target: 1 or more)\n", theirs / simpleCpu);
    } else {
        std::printf("  ffmpeg not available: no comparison with it\n");
    }
    std::printf("  simple decoder (wall clock):     %8.1f frames/s\n", frames / simpleWall);
    const char* targets[] = {"0.90 or more", "1.7 or more", "3 or more"};
    for (int w = 0; w < 3; ++w)
        std::printf("  pipeline, %d contexts, %u worker%s: %8.1f frames/s, %5.2f x simple (target: %s)\n", kContexts,
                    kWorkers[w], kWorkers[w] == 1 ? " " : "s", frames / pipeline[w], simpleWall / pipeline[w],
                    targets[w]);
    // On a busy machine wall-clock ratios say little; the processor time
    // of all threads shows what the pipeline costs over the simple decoder.
    for (int w = 0; w < 3; ++w)
        std::printf("  processor time, simple / pipeline on %u worker%s: %5.2f\n", kWorkers[w],
                    kWorkers[w] == 1 ? " " : "s", simpleCpu / pipelineCpu[w]);
}

}  // namespace

int main(int argc, char** argv)
{
    // With a filter only the chosen benchmarks run (for profiling one of
    // them); the comparison pass runs otherwise.
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || std::string(argv[i]).rfind("--benchmark_filter", 0) == 0;
    return bench::RunBenchmarksThen(argc, argv, [filtered] {
        if (!filtered) {
            Compare(0);
            Compare(1);
        }
    });
}
