// Encoding speed of the VP6 encoder at the recorder's settings (640 x 480,
// 400 KiB/s, 30 fps, quality 0.75, speed 18) on ten seconds of moving
// synthetic frames, against libvpx VP8 in real-time mode through ffmpeg on
// the same frames, one thread each; and the bits per frame against the rate
// asked.
//
// The machine may be busy with other work, so the comparison at the end
// alternates the two and keeps the fastest run of each, both in processor
// time: the encoder's own (colour conversion included), and the user time
// that ffmpeg -benchmark reports (less that of a one-frame run, for the
// process start and set-up).
#include <benchmark/benchmark.h>

#include "bench/run_then.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/recorder/test_scene.h"
#include "bench/movie/ffmpeg_time.h"
#include "movie/testing/support.h"
#include "movie/vp6/vp6_encoder.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 300;
constexpr float kFps = 30.0f;
constexpr std::uint32_t kBitsPerSecond = 400u << 13;

const std::vector<std::vector<std::uint32_t>>& Frames()
{
    static const std::vector<std::vector<std::uint32_t>> frames = [] {
        jx::recorder::testing::Scene scene;
        std::vector<std::vector<std::uint32_t>> all(kFrames);
        for (int i = 0; i < kFrames; ++i)
            scene.Render(i, kWidth, kHeight, kWidth, all[static_cast<std::size_t>(i)]);
        return all;
    }();
    return frames;
}

int CountBytes(const void*, unsigned size, unsigned, int, void* user)
{
    *static_cast<std::uint64_t*>(user) += size;
    return static_cast<int>(size);
}

// Encodes every frame once; the compressed size in bytes.
std::uint64_t EncodeAll()
{
    jx::DefaultAllocator allocator;
    jx::vp6::VideoEncoder_Vp6 encoder(18, 0);
    std::uint64_t bytes = 0;
    encoder.SetBitRate(kBitsPerSecond);
    encoder.SetFrameRate(kFps);
    encoder.SetWidth(kWidth);
    encoder.SetHeight(kHeight);
    encoder.SetQuality(7500);
    encoder.SetAllocator(&allocator);
    encoder.SetDataCallback(CountBytes, &bytes);
    encoder.Begin();
    for (const auto& f : Frames()) {
        const jx::VideoFrame frame{kWidth, kHeight, kWidth * 4, f.data()};
        encoder.Encode(&frame);
    }
    encoder.End();
    encoder.Release();
    return bytes;
}

void BM_Vp6Encoder(benchmark::State& state)
{
    Frames();
    std::uint64_t bytes = 0;
    for (auto _ : state)
        bytes = EncodeAll();
    state.counters["fps"] = benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate);
    const double asked = kBitsPerSecond / kFps;
    state.counters["bits/frame"] = 8.0 * static_cast<double>(bytes) / kFrames;
    state.counters["of asked"] = 8.0 * static_cast<double>(bytes) / kFrames / asked;
}
BENCHMARK(BM_Vp6Encoder)->Unit(benchmark::kMillisecond)->MinTime(3.0);

double EncoderSeconds(std::uint64_t* bytes)
{
    const std::clock_t start = std::clock();
    *bytes = EncodeAll();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// ffmpeg's user time for `frames` frames of the raw file, or a negative
// value when it failed.
double FfmpegSeconds(const std::string& raw, int frames, const std::string& out)
{
    const std::string command = "ffmpeg -nostdin -hide_banner -nostats -benchmark -f rawvideo -pix_fmt bgra -s " +
                                std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -r 30 -i " +
                                jx::testing::Quote(raw) + " -frames:v " + std::to_string(frames) +
                                " -pix_fmt yuv420p -c:v libvpx -deadline realtime -cpu-used 8 -threads 1 -b:v " +
                                std::to_string(kBitsPerSecond) + " -y " + jx::testing::Quote(out) + " 2>&1";
    return bench::FfmpegUserSeconds(command);
}

void CompareWithLibvpx()
{
    if (!jx::testing::HaveFfmpeg()) {
        std::printf("ffmpeg not installed: no comparison\n");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / "ob2-movie-encode-bench";
    std::filesystem::create_directories(dir);
    const std::string raw = (dir / "frames.bgra").string();
    const std::string out = (dir / "vp8.webm").string();
    {
        std::ofstream f(raw, std::ios::binary);
        for (const auto& frame : Frames())
            f.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size() * 4));
    }
    double ours = 1e9, theirs = 1e9, start = 1e9;
    std::uint64_t bytes = 0;
    for (int round = 0; round < 5; ++round) {
        ours = std::min(ours, EncoderSeconds(&bytes));
        const double t = FfmpegSeconds(raw, kFrames, out);
        const double s = FfmpegSeconds(raw, 1, out);
        if (t < 0 || s < 0)
            break;
        theirs = std::min(theirs, t);
        start = std::min(start, s);
    }
    if (theirs > 1e8 || FfmpegSeconds(raw, kFrames, out) < 0) {
        std::printf("ffmpeg's libvpx encoder failed: no comparison\n");
        std::filesystem::remove_all(dir);
        return;
    }
    const double vp8Bits = 8.0 * static_cast<double>(std::filesystem::file_size(out)) / kFrames;
    std::filesystem::remove_all(dir);
    const double libvpx = std::max(theirs - start, 1e-6);
    const double asked = kBitsPerSecond / kFps;
    const double bits = 8.0 * static_cast<double>(bytes) / kFrames;
    std::printf("\n%d x %d, %d frames (10 s), fastest of 5 alternating runs (processor time, one thread):\n", kWidth,
                kHeight, kFrames);
    std::printf("  VP6 encoder:           %8.1f frames/s\n", kFrames / ours);
    std::printf("  libvpx VP8 real time:  %8.1f frames/s\n", kFrames / libvpx);
    std::printf("  ratio:                 %8.2f (above 1: faster than libvpx)\n", libvpx / ours);
    std::printf("  VP6 bits per frame:    %8.0f of %.0f asked (%.1f %%)\n", bits, asked, 100.0 * bits / asked);
    std::printf("  VP8 bits per frame:    %8.0f (webm file, for reference)\n", vp8Bits);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarksThen(argc, argv, [] { CompareWithLibvpx(); });
}
