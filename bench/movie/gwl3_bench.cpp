// Decoding speed of the GW layer-3 decoder on 60 s of 44.1 kHz stereo at
// 128 kbit/s (lame, joint stereo, no bit reservoir, repacked into GW
// chunks) to floats, against `mpg123 -q -e f32 -s` on the MP3 it was repacked from
// writing to /dev/null (processor time, less that of a one-frame file for
// the process start), and in this process against libmpg123 decoding the
// same MP3 from memory to floats (its fastest decoder for this machine).
// The GWL3 decode runs with its fast paths (0) and its plain twins (1).
#include <benchmark/benchmark.h>

#include "bench/run_then.h"

#include <mpg123.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/decoders/gwl3.h"
#include "movie/decoders/layer3.h"
#include "movie/testing/chunk_stream.h"
#include "movie/testing/support.h"
#include "platform/testing/runfolder.h"

namespace {

constexpr std::uint32_t kChunkBytes = 65536;
constexpr int kRounds = 5;

using jx::testing::Quote;
using jx::testing::RunCommand;

const std::filesystem::path& Dir()
{
    // Removed with what it holds when the program ends.
    static const std::filesystem::path dir = TemporaryFolderUntilExit("ob2-gwl3-bench-");
    return dir;
}

std::string Mp3(const char* name, const char* seconds)
{
    const std::string wav = (Dir() / (std::string(name) + ".wav")).string();
    const std::string mp3 = (Dir() / (std::string(name) + ".mp3")).string();
    RunCommand("sox -D -n -r 44100 -b 16 -c 2 " + Quote(wav) + " synth " + seconds +
               " pinknoise sine 440 vol 0.3 >/dev/null 2>&1 && lame --quiet -t --nores --cbr -b 128 -m j " +
               Quote(wav) + " " + Quote(mp3));
    return mp3;
}

const std::vector<std::uint8_t>& Repacked()
{
    static const std::vector<std::uint8_t> bytes = [] {
        const std::string mp3 = Mp3("sixty", "60");
        const std::string gw = (Dir() / "sixty.gw").string();
        RunCommand("/usr/bin/python3 " + Quote(GWL3_REPACK) + " " + Quote(gw) + " 100 " + std::to_string(kChunkBytes) +
                   " " + Quote(mp3) + " >/dev/null");
        std::ifstream in(gw, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

// Decodes the whole file to floats; the frames delivered.
std::uint64_t DecodeAll()
{
    const auto& bytes = Repacked();
    jx::DefaultAllocator allocator;
    jx::Snd::CGWLayer3DecF decoder;
    if (!decoder.Init(&allocator, 44100, 2, 0, 0))
        return 0;
    jx::testing::TestStream stream;
    for (std::size_t at = 0; at + kChunkBytes <= bytes.size(); at += kChunkBytes)
        stream.Add(1, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(at + kChunkBytes)));
    decoder.AttachInput(&stream, 1);
    std::vector<float> out(2 * 4096);
    std::uint64_t frames = 0;
    for (;;) {
        jx::SampleRequest r{out.data(), 0, 0, 4096, 1};
        jx::SampleRequest* rp = &r;
        decoder.Process(&rp);
        frames += r.frames;
        if (r.frames < 4096)
            break;
    }
    decoder.Release();
    return frames;
}

void BM_Gwl3Decode(benchmark::State& state)
{
    Repacked();
    jx::layer3::SetPlainPaths(state.range(0) != 0);
    std::uint64_t frames = 0;
    for (auto _ : state)
        frames = DecodeAll();
    jx::layer3::SetPlainPaths(false);
    if (frames == 0)
        state.SkipWithError("nothing decoded");
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_Gwl3Decode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The MP3 the GW file was repacked from, whole in memory.
const std::vector<unsigned char>& Mp3Bytes()
{
    static const std::vector<unsigned char> bytes = [] {
        Repacked();
        std::ifstream in(Dir() / "sixty.mp3", std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

// libmpg123 fed the whole MP3, read out as 32-bit floats; the frames read.
std::uint64_t Mpg123DecodeAll()
{
    const auto& mp3 = Mp3Bytes();
    int error = 0;
    mpg123_handle* h = mpg123_new(nullptr, &error);
    if (!h)
        return 0;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    std::uint64_t frames = 0;
    if (mpg123_open_feed(h) == MPG123_OK && mpg123_feed(h, mp3.data(), mp3.size()) == MPG123_OK) {
        std::vector<unsigned char> out(2 * 4 * 4096);
        for (;;) {
            std::size_t done = 0;
            const int r = mpg123_read(h, out.data(), out.size(), &done);
            frames += done / 8;
            if (r == MPG123_NEW_FORMAT)
                continue;
            if (r != MPG123_OK)
                break;
        }
    }
    mpg123_delete(h);
    return frames;
}

void BM_Mpg123InProcess(benchmark::State& state)
{
    Mp3Bytes();
    std::uint64_t frames = 0;
    for (auto _ : state)
        frames = Mpg123DecodeAll();
    if (frames == 0)
        state.SkipWithError("nothing decoded");
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_Mpg123InProcess)->Unit(benchmark::kMillisecond);

// Both in one loop, alternating, so that a loaded machine slows both alike:
// the counter is GWL3's time over libmpg123's.
void BM_Gwl3OverMpg123(benchmark::State& state)
{
    Repacked();
    Mp3Bytes();
    jx::layer3::SetPlainPaths(state.range(0) != 0);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DecodeAll());
        const auto b = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Mpg123DecodeAll());
        const auto c = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(b - a).count();
        theirs += std::chrono::duration<double>(c - b).count();
    }
    jx::layer3::SetPlainPaths(false);
    state.counters["gwl3_over_mpg123"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_Gwl3OverMpg123)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

double OursSeconds()
{
    const std::clock_t start = std::clock();
    DecodeAll();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// The children's processor time of one mpg123 run.
double Mpg123Seconds(const std::string& mp3)
{
    const auto r = RunCommand("bash -c 'TIMEFORMAT=\"%3U %3S\"; time (mpg123 -q -e f32 -s " + Quote(mp3) +
                              " >/dev/null)' 2>&1");
    double user = -1, system = -1;
    if (r.status != 0 || std::sscanf(r.Text().c_str(), "%lf %lf", &user, &system) != 2)
        return -1;
    return user + system;
}

void CompareWithMpg123()
{
    if (RunCommand("command -v mpg123 >/dev/null && command -v lame >/dev/null && command -v sox >/dev/null").status != 0) {
        std::printf("mpg123, lame or sox not installed: no comparison\n");
        return;
    }
    const std::string mp3 = (Dir() / "sixty.mp3").string();
    const std::string tiny = Mp3("tiny", "0.03");
    double ours = 1e9, theirs = 1e9, start = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        ours = std::min(ours, OursSeconds());
        theirs = std::min(theirs, Mpg123Seconds(mp3));
        start = std::min(start, Mpg123Seconds(tiny));
    }
    const double reference = std::max(theirs - start, 1e-6);
    std::printf("\n60 s of 44.1 kHz stereo at 128 kbit/s to floats, fastest of %d alternating rounds:\n", kRounds);
    std::printf("  mpg123 -q -e f32 -s (less its start): %7.1f ms\n", reference * 1e3);
    std::printf("  GWL3:                                 %7.1f ms, %.2fx mpg123's time\n", ours * 1e3,
                ours / reference);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarksThen(argc, argv, [] { CompareWithMpg123(); });
}
