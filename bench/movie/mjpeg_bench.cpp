// Decoding speed of the motion-JPEG decoder on a 640 x 480 4:2:0 JPEG, in
// ARGB and planar output, against libjpeg's own djpeg writing PPM on the
// same file in a loop (processor time, less that of the same loop on an
// 8 x 8 image for the process start).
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
#include "movie/decoders/mjpeg.h"
#include "movie/testing/support.h"

namespace {

// kLoop is the number of decodes in one timed round on both sides, so both totals are divided by
// it to get a time per image.
constexpr int kWidth = 640, kHeight = 480, kLoop = 200;

const std::filesystem::path& Dir()
{
    // The folder is created on the first call only; later calls return the same path without
    // creating it again, so nothing may write here once main has removed it.
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "ob2-mjpeg-bench";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::string MakeJpeg(const char* name, int w, int h)
{
    const std::string path = (Dir() / name).string();
    jx::testing::RunCommand("ffmpeg -v error -y -f lavfi -i testsrc2=s=" + std::to_string(w) + "x" + std::to_string(h) +
                            " -frames:v 1 -q:v 3 -pix_fmt yuvj420p " + jx::testing::Quote(path));
    return path;
}

const std::vector<std::uint8_t>& Jpeg()
{
    // The JPEG is made and read once, on first use. The file stays in the folder, because djpeg is
    // later timed on it.
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(MakeJpeg("a420.jpg", kWidth, kHeight), std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

// The frame holds raw pointers into the plane vectors, so these must keep their size, and a copied
// Target would still point at the original's buffers.
struct Target {
    jx::DecodedFrame frame{};
    std::vector<std::uint8_t> planes[3];
    explicit Target(std::uint32_t format)
    {
        // One size serves both formats: ARGB needs four bytes a pixel, 640 * 480 * 4 = 1228800,
        // and planar luma uses a quarter of that. Each 4:2:0 chroma plane is 320 x 240 = 76800
        // bytes.
        planes[0].resize(kWidth * kHeight * 4);
        planes[1].resize(kWidth * kHeight / 4);
        planes[2].resize(kWidth * kHeight / 4);
        for (int i = 0; i < 3; ++i)
            frame.planes[i] = planes[i].data();
        frame.pitches[0] = kWidth;
        frame.pitches[1] = frame.pitches[2] = kWidth / 2;
        frame.pixelFormat = format;
    }
    // Frame callback for the decoder: the context is the Target that Decode passes, and the same
    // frame is handed out each time, so a decode overwrites the one before.
    static jx::DecodedFrame* Get(void* context, void*) { return &static_cast<Target*>(context)->frame; }
};

// One decoder and one output frame, as a player keeps them.
struct Player {
    // Declared before the decoder so that it is destroyed after it; the decoder is given its
    // address in Init.
    jx::DefaultAllocator allocator;
    jx::VideoDecoder_Mjpeg decoder;
    Target target;
    bool ok;
    explicit Player(std::uint32_t format) : decoder(format), target(format)
    {
        ok = decoder.Init(&allocator, kWidth, kHeight);
    }
    ~Player() { decoder.Release(); }
    bool Decode()
    {
        // A failure sticks: once ok is false the decoder is not called again.
        ok = ok && decoder.Decode(Jpeg().data(), static_cast<std::uint32_t>(Jpeg().size()), 0, &Target::Get, &target,
                                  nullptr, nullptr);
        return ok;
    }
};

void BM_Decode(benchmark::State& state)
{
    Player player(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state)
        if (!player.Decode())
            state.SkipWithError("decode failed");
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Decode)->Arg(jx::VideoDecoder_Mjpeg::kFormatArgb)->Arg(jx::VideoDecoder_Mjpeg::kFormatPlanar)->Unit(benchmark::kMillisecond);

double OursSeconds(std::uint32_t format)
{
    Player player(format);
    // One decode before the clock starts keeps the making and loading of the JPEG, and first-use
    // costs, out of the timing.
    player.Decode();
    const std::clock_t start = std::clock();
    for (int i = 0; i < kLoop; ++i)
        player.Decode();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// The children's processor time of kLoop djpeg runs on a file.
double DjpegSeconds(const std::string& path)
{
    // TIMEFORMAT and the time keyword belong to bash, which prints the times on standard error,
    // hence the outer redirection. Output of "0.812 0.094" gives 0.906 s.
    const auto r = jx::testing::RunCommand("bash -c 'TIMEFORMAT=\"%3U %3S\"; time (for i in $(seq " +
                                           std::to_string(kLoop) + "); do djpeg -ppm -outfile /dev/null " +
                                           jx::testing::Quote(path) + "; done)' 2>&1");
    double user = -1, system = -1;
    if (r.status != 0 || std::sscanf(r.Text().c_str(), "%lf %lf", &user, &system) != 2)
        return -1;
    return user + system;
}

void CompareWithDjpeg()
{
    if (jx::testing::RunCommand("command -v djpeg >/dev/null").status != 0) {
        std::printf("djpeg not installed: no comparison\n");
        return;
    }
    // This file exists by the time djpeg reads it, since the first OursSeconds call of round 0
    // creates it through Jpeg().
    const std::string big = (Dir() / "a420.jpg").string();
    const std::string tiny = MakeJpeg("tiny.jpg", 8, 8);
    double argb = 1e9, planar = 1e9, djpeg = 1e9, start = 1e9;
    for (int round = 0; round < 5; ++round) {
        argb = std::min(argb, OursSeconds(jx::VideoDecoder_Mjpeg::kFormatArgb));
        planar = std::min(planar, OursSeconds(jx::VideoDecoder_Mjpeg::kFormatPlanar));
        djpeg = std::min(djpeg, DjpegSeconds(big));
        start = std::min(start, DjpegSeconds(tiny));
    }
    // With djpeg at 0.900 s and the tiny image at 0.300 s, this is 0.600 / 200 = 3 ms an image.
    // The floor keeps the divisor in the ratios below above zero.
    const double reference = std::max(djpeg - start, 1e-6) / kLoop;
    std::printf("\n%d x %d 4:2:0, fastest of 5 alternating rounds of %d decodes (processor time per image):\n", kWidth,
                kHeight, kLoop);
    std::printf("  djpeg -ppm (less its start): %7.3f ms\n", reference * 1e3);
    std::printf("  ARGB:   %7.3f ms, %.2fx djpeg's time\n", argb / kLoop * 1e3, argb / kLoop / reference);
    std::printf("  planar: %7.3f ms, %.2fx djpeg's time\n", planar / kLoop * 1e3, planar / kLoop / reference);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarksThen(argc, argv, [] { CompareWithDjpeg(); std::filesystem::remove_all(Dir()); });
}
