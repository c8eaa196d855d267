// Frames per second of VP6 decoding on the encoder's 640 x 480 and
// 1280 x 720 streams of 300 frames: the simple decoder against ffmpeg's vp6
// decoder with one thread (processor time, as movie_bench), and the
// band-parallel pipeline with 4 contexts on 1, 2 and 4 workers against the
// simple decoder (wall-clock time, which is what parallel decoding buys).
//
// The comparison at the end alternates the runs and reports the median of
// each beside the fastest. The fastest suits a machine that is only ever
// slowed by other work; on virtual machines whose processors run at
// different speeds (a lone decoder here ran 1.4x faster on some processors
// than on others) the fastest lone run comes from the quickest processor
// while four workers also use slower ones, and the medians compare a
// typical processor with typical ones. Where the machine's speed drifts
// between rounds, the median of each round's own ratio is the steadier one.
#include <benchmark/benchmark.h>

#include "bench/run_then.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/movie/ffmpeg_time.h"
#include "movie/core/jobs.h"
#include "movie/core/timing.h"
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

// Profile word of the band jobs, which tells them from the output and gate
// jobs in the job manager's profile records.
constexpr std::uint32_t kBandWord = 0xBA4D;

bool DecodePipelined(int which, jx::core::JobManager& jobs)
{
    const EncodedCase& c = kCases[which];
    jx::core::JobDeclaration band;
    band.word = kBandWord;
    jx::vp6::Pipeline* p = jx::vp6::CreatePipeline(c.width, c.height, kContexts, &jobs, &band, nullptr, false);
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

// How far the job graph itself lets the pipeline go, from the band jobs'
// own times in runs on one worker: band k of a frame follows band k - 1,
// band k of an inter frame follows band k + 2 of the frame before (its output
// job past the last band), a frame's output follows its last band and the
// output before, and band 0 waits for the output `kContexts` frames back
// (its context). Returns the run's band time over the longest chain of that
// graph: the speed-up no number of workers can pass, whatever the overheads.
// Also gives how many workers bands kept busy on average over a run on
// `workers` workers (band time over wall-clock time).
struct GraphFigures {
    double bound = 0;
    double busyWorkers = 0;
    // The bands' summed time on `workers` workers over their summed time on
    // one: above 1 when each band runs slower beside the others (caches
    // shared or lines passed between processors), whatever the waiting.
    double bandSlowdown = 0;
};

// Batches come from whichever worker collected the last record of one.
struct ProfileSink {
    std::mutex mutex;
    std::vector<jx::core::ProfileRecord> records;
    static void On(const jx::core::ProfileRecord* r, std::uint32_t n, void* user)
    {
        auto& self = *static_cast<ProfileSink*>(user);
        std::lock_guard<std::mutex> hold(self.mutex);
        self.records.insert(self.records.end(), r, r + n);
    }
};

std::vector<jx::core::ProfileRecord> ProfiledRun(int which, std::uint32_t workers, double& wall)
{
    {
        jx::core::JobManager warm(Workers(workers));
        DecodePipelined(which, warm);
    }
    ProfileSink sink;
    {
        jx::core::JobManagerSettings s = Workers(workers);
        s.keepProfiles = true;
        jx::core::JobManager jobs(s);
        jobs.AddProfileListener(&ProfileSink::On, &sink);
        wall = WallSeconds([&] { DecodePipelined(which, jobs); });
    }  // the last records reach the sink when the manager goes
    std::vector<jx::core::ProfileRecord> bands;
    for (const auto& r : sink.records)
        if (r.word0 == kBandWord)
            bands.push_back(r);
    return bands;
}

GraphFigures AnalyseGraph(int which, std::uint32_t workers)
{
    GraphFigures g;
    const EncodedCase& c = kCases[which];
    const Frames& frames = Stream(which);
    const int B = (c.height + 16 * jx::vp6::kRowsPerBand - 1) / (16 * jx::vp6::kRowsPerBand);
    const std::size_t F = frames.size();
    double wall = 0;
    // Each band's shortest time over three runs: other work on the machine
    // only ever lengthens a band.
    std::vector<double> times(F * B, 1e30);
    double oneWorker = 1e30;
    auto summed = [](const std::vector<jx::core::ProfileRecord>& bands) {
        double sum = 0;
        for (const auto& r : bands)
            sum += static_cast<double>(r.end - r.start);
        return sum;
    };
    for (int run = 0; run < 3; ++run) {
        std::vector<jx::core::ProfileRecord> bands = ProfiledRun(which, 1, wall);
        if (bands.size() != F * B)
            return g;
        oneWorker = std::min(oneWorker, summed(bands));
        // A frame's bands are made in order, frame after frame: by sequence
        // number (16 bits, counted from the run's first job) they line up.
        const std::uint16_t first = static_cast<std::uint16_t>(
            std::min_element(bands.begin(), bands.end(), [](const auto& a, const auto& b) { return a.start < b.start; })
                ->word1);
        std::sort(bands.begin(), bands.end(), [first](const auto& a, const auto& b) {
            return static_cast<std::uint16_t>(a.word1 - first) < static_cast<std::uint16_t>(b.word1 - first);
        });
        for (std::size_t i = 0; i < times.size(); ++i)
            times[i] = std::min(times[i], static_cast<double>(bands[i].end - bands[i].start));
    }
    std::vector<std::vector<double>> finish(F, std::vector<double>(B + 1, 0));
    double total = 0;
    for (std::size_t f = 0; f < F; ++f) {
        const bool key = frames[f].empty() || (frames[f][0] & 0x80) == 0;
        for (int k = 0; k < B; ++k) {
            const double t = times[f * B + k];
            total += t;
            double start = k ? finish[f][k - 1] : 0;
            if (k == 0 && f >= static_cast<std::size_t>(kContexts))
                start = std::max(start, finish[f - kContexts][B]);
            if (!key && f > 0)
                start = std::max(start, finish[f - 1][std::min(k + 2, B)]);
            finish[f][k] = start + t;
        }
        finish[f][B] = std::max(finish[f][B - 1], f ? finish[f - 1][B] : 0.0);
    }
    g.bound = total / std::max(finish[F - 1][B], 1.0);

    // Both sums the least of three runs, as the band times above.
    double busy = 1e30;
    for (int run = 0; run < 3; ++run) {
        const double sum = summed(ProfiledRun(which, workers, wall));
        if (sum < busy) {
            busy = sum;
            g.busyWorkers = sum * jx::core::PerformanceCounter().perSecond / wall;
        }
    }
    g.bandSlowdown = busy / std::max(oneWorker, 1.0);
    return g;
}

// Each of `threads` simple decoders decoding the stream side by side, each on
// a thread of its own and sharing nothing: their mean wall-clock time. Over
// one decoder's time alone it is what running beside each other costs on
// this machine (shared caches, memory, clock, other work), the yardstick for
// the bands' own slowdown on as many workers.
double SideBySideSeconds(int which, std::uint32_t threads)
{
    std::vector<double> seconds(threads);
    std::vector<std::thread> running;
    for (std::uint32_t i = 0; i < threads; ++i)
        running.emplace_back([&seconds, which, i] { seconds[i] = WallSeconds([which] { DecodeSimple(which); }); });
    for (auto& t : running)
        t.join();
    double sum = 0;
    for (double s : seconds)
        sum += s;
    return sum / threads;
}

// Times of one measurement over the rounds.
struct Rounds {
    std::vector<double> seconds;
    void Add(double s) { seconds.push_back(s); }
    double Fastest() const { return seconds.empty() ? 1e9 : *std::min_element(seconds.begin(), seconds.end()); }
    double Slowest() const { return seconds.empty() ? 1e9 : *std::max_element(seconds.begin(), seconds.end()); }
    double Median() const
    {
        if (seconds.empty())
            return 1e9;
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    // The median over the rounds of this time over `other`'s in the same
    // round: runs seconds apart share the machine's speed of the moment,
    // which drifts between rounds on virtual machines.
    double PairedMedian(const Rounds& other) const
    {
        Rounds ratios;
        for (std::size_t i = 0; i < seconds.size() && i < other.seconds.size(); ++i)
            ratios.Add(seconds[i] / other.seconds[i]);
        return ratios.Median();
    }
};

constexpr int kRounds = 9;

void Compare(int which)
{
    const EncodedCase& c = kCases[which];
    const double frames = static_cast<double>(Stream(which).size());
    constexpr std::uint32_t kWorkers[] = {1, 2, 4};
    Rounds simpleWall, simpleCpu, pipeline[3], pipelineCpu[3], sideBySide;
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
    for (int round = 0; round < kRounds; ++round) {
        simpleWall.Add(WallSeconds([&] { DecodeSimple(which); }));
        simpleCpu.Add(ProcessorSeconds([&] { DecodeSimple(which); }));
        for (int w = 0; w < 3; ++w) {
            jx::core::JobManager jobs(Workers(kWorkers[w]));
            pipeline[w].Add(WallSeconds([&] { DecodePipelined(which, jobs); }));
            pipelineCpu[w].Add(ProcessorSeconds([&] { DecodePipelined(which, jobs); }));
        }
        sideBySide.Add(SideBySideSeconds(which, kWorkers[2]));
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
    std::printf("\n%s: %d x %d, %.0f frames, %d alternating rounds (%u processors), median (fastest):\n", c.name,
                c.width, c.height, frames, kRounds, std::thread::hardware_concurrency());
    if (ffmpeg < 1e9) {
        const double theirs = std::max(ffmpeg - ffmpegStart, 1e-6);
        std::printf("  simple decoder (processor time): %8.1f frames/s (fastest)\n", frames / simpleCpu.Fastest());
        std::printf("  ffmpeg -threads 1 (user time):   %8.1f frames/s (fastest)\n", frames / theirs);
        std::printf("  simple / ffmpeg:                 %8.2f (target: 1 or more)\n", theirs / simpleCpu.Fastest());
    } else {
        std::printf("  ffmpeg not available: no comparison with it\n");
    }
    std::printf("  simple decoder (wall clock):     %8.1f frames/s (%.1f; slowest round %.1f)\n",
                frames / simpleWall.Median(), frames / simpleWall.Fastest(), frames / simpleWall.Slowest());
    const char* targets[] = {"0.90 or more", "1.7 or more", "3 or more"};
    for (int w = 0; w < 3; ++w)
        std::printf("  pipeline, %d contexts, %u worker%s: %8.1f frames/s, %5.2f x simple (%.2f; round by round %.2f) "
                    "(target: %s)\n",
                    kContexts, kWorkers[w], kWorkers[w] == 1 ? " " : "s", frames / pipeline[w].Median(),
                    simpleWall.Median() / pipeline[w].Median(), simpleWall.Fastest() / pipeline[w].Fastest(),
                    simpleWall.PairedMedian(pipeline[w]), targets[w]);
    // On a busy machine wall-clock ratios say little; the processor time
    // of all threads shows what the pipeline costs over the simple decoder.
    for (int w = 0; w < 3; ++w)
        std::printf("  processor time, simple / pipeline on %u worker%s: %5.2f (%.2f)\n", kWorkers[w],
                    kWorkers[w] == 1 ? " " : "s", simpleCpu.Median() / pipelineCpu[w].Median(),
                    simpleCpu.Fastest() / pipelineCpu[w].Fastest());
    // What the graph of band jobs allows, apart from any overhead: band k of
    // a frame waits for band k + 2 of the frame before, so the costliest
    // three bands in a row set the pace of every frame (in the 640 x 480
    // stream band 1 takes three times as long as the others), key frames
    // (five times an inter frame there) hold up every later frame, and only
    // kContexts frames are in flight.
    const GraphFigures g = AnalyseGraph(which, kWorkers[2]);
    std::printf("  job graph with %d contexts: at most %.2f x one worker on any number of workers\n", kContexts,
                g.bound);
    std::printf("  workers kept busy by bands on %u workers: %.2f on average\n", kWorkers[2], g.busyWorkers);
    std::printf("  band time on %u workers over band time on one: %.2f\n", kWorkers[2], g.bandSlowdown);
    std::printf("  %u simple decoders side by side, each over one alone: %.2f (%.2f) (what the machine costs)\n",
                kWorkers[2], sideBySide.Median() / simpleWall.Median(), sideBySide.Fastest() / simpleWall.Fastest());
    std::printf("  pipeline on %u workers over one of %u decoders side by side: %.2f (%.2f)\n", kWorkers[2],
                kWorkers[2], sideBySide.Median() / pipeline[2].Median(), sideBySide.Fastest() / pipeline[2].Fastest());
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
