// GW layer-3 against real decoders: sources from sox, encoded by lame
// without bit reservoir, repacked into GW frames by the project's tool,
// checked field by field by a second script, decoded by us and compared
// with mpg123's and ffmpeg's float output of the MP3 files they came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"
#include "movie/decoders/gwl3.h"
#include "movie/testing/chunk_stream.h"
#include "movie/testing/support.h"
#include "platform/testing/sourcedir.h"

namespace jx::Snd {
namespace {

using jx::testing::Quote;
using jx::testing::RunCommand;

constexpr std::uint32_t kChunkBytes = 32768;
constexpr std::uint32_t kGranulesPerChunk = 24;
// The full-accuracy bound of ISO/IEC 11172-4 on the 16-bit scale: RMS of
// the difference below 2^-15 / sqrt(12) of full scale, no sample off by
// more than 2^-14.
const double kRmsBound = 65536.0 / 32768.0 / std::sqrt(12.0) / 2.0;
constexpr double kMaxBound = 2.0;

std::string Script(const char* name)
{
    return (TestSourceDir() / "movie/decoders/testdata" / name).string();
}

bool HaveTools()
{
    return RunCommand("command -v sox && command -v lame && command -v mpg123 && command -v ffmpeg && "
                      "/usr/bin/python3 -c 'import sys' >/dev/null 2>&1")
               .status == 0;
}

std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::vector<double> Floats(const std::vector<std::uint8_t>& bytes, double scale)
{
    std::vector<double> out(bytes.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float f;
        std::memcpy(&f, bytes.data() + 4 * i, 4);
        out[i] = f * scale;
    }
    return out;
}

// Our float output of a repacked file, on the 16-bit scale.
std::vector<double> DecodeFile(const std::string& path, std::uint32_t rate, std::uint32_t channels)
{
    const auto bytes = ReadAll(path);
    TrackingAllocator allocator("gwl3 reference");
    CreatedAudioDecoder decoder;
    const std::uintptr_t p[] = {reinterpret_cast<std::uintptr_t>(&allocator), rate, channels, 0, 0};
    EXPECT_TRUE(decoder.Create(*FindDecoder(fourcc::kGwLayer3, CodecGroup::kAudio), p));
    if (!decoder.Get())
        return {};
    jx::testing::TestStream stream;
    for (std::size_t at = 0; at + kChunkBytes <= bytes.size(); at += kChunkBytes)
        stream.Add(1, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(at + kChunkBytes)));
    decoder.Get()->AttachInput(&stream, 1);
    std::vector<double> out;
    for (;;) {
        const auto got = jx::testing::AskDecoder<float>(*decoder.Get(), 5000, channels);
        if (got.empty())
            break;
        for (float v : got)
            out.push_back(v / (32769.0 / 1073741824.0));
    }
    return out;
}

struct Difference {
    double rms = 0.0;
    double max = 0.0;
};

// Ours against the reference from its sample `offset` on, one channel of
// `channels` (or all with channel < 0).
Difference Compare(const std::vector<double>& ours, const std::vector<double>& ref, std::size_t channels,
                   std::ptrdiff_t offset, int channel = -1)
{
    Difference d;
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const std::ptrdiff_t r = static_cast<std::ptrdiff_t>(i) + offset * static_cast<std::ptrdiff_t>(channels);
        if (channel >= 0 && static_cast<int>(i % channels) != channel)
            continue;
        if (r < 0 || static_cast<std::size_t>(r) >= ref.size())
            continue;
        const double e = ours[i] - ref[static_cast<std::size_t>(r)];
        sum += e * e;
        d.max = std::max(d.max, std::fabs(e));
        ++n;
    }
    d.rms = n ? std::sqrt(sum / static_cast<double>(n)) : 1e9;
    return d;
}

// The offset into the reference that matches our output best, searched
// around the start skip.
std::ptrdiff_t BestOffset(const std::vector<double>& ours, const std::vector<double>& ref, std::size_t channels)
{
    std::ptrdiff_t best = 0;
    double bestRms = 1e300;
    for (std::ptrdiff_t off = static_cast<std::ptrdiff_t>(kGwL3StartSkip) - 64;
         off <= static_cast<std::ptrdiff_t>(kGwL3StartSkip) + 64; ++off) {
        std::vector<double> head(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(
                                                                   std::min<std::size_t>(ours.size(), 8192 * channels)));
        const double rms = Compare(head, ref, channels, off, 0).rms;
        if (rms < bestRms)
            bestRms = rms, best = off;
    }
    return best;
}

struct Encoding {
    const char* name;
    const char* lame;
    std::uint32_t rate;
    std::uint32_t channels;
    // ffmpeg ends the 24 kHz long band 18 at line 330 where the standard
    // (and lame and mpg123) has 332, so it is no reference at that rate.
    bool ffmpegToo = true;
};

void MakeSource(const std::string& path, int seconds10)
{
    // Pink noise, a sine chord and bursts of white noise (for short blocks).
    const std::string dur = std::to_string(seconds10 / 10) + "." + std::to_string(seconds10 % 10);
    const std::string cmd = "sox -D -n -r 44100 -b 16 -c 2 " + Quote(path + ".pink.wav") + " synth " + dur +
                            " pinknoise vol 0.25 && sox -D -n -r 44100 -b 16 -c 2 " + Quote(path + ".chord.wav") +
                            " synth " + dur + " sine 440 sine 661 vol 0.25 && sox -D -n -r 44100 -b 16 -c 2 " +
                            Quote(path + ".burst.wav") +
                            " synth 0.04 whitenoise vol 0.4 pad 0 0.2 repeat 12 trim 0 " + dur +
                            " && sox -D -m " + Quote(path + ".pink.wav") + " " + Quote(path + ".chord.wav") + " " +
                            Quote(path + ".burst.wav") + " " + Quote(path) + " >/dev/null 2>&1";
    ASSERT_EQ(RunCommand(cmd).status, 0) << cmd;
}

TEST(GwLayer3Reference, MatchesMpg123AndFfmpegForEveryRateAndMode)
{
    if (!HaveTools())
        GTEST_SKIP() << "sox, lame, mpg123, ffmpeg or Debian's python3 missing";
    jx::testing::TempDir dir;
    const std::string src = dir.File("src.wav");
    MakeSource(src, 25);
    const Encoding rows[] = {
        {"44.1 kHz stereo", "-m s -b 128", 44100, 2},
        {"44.1 kHz joint stereo", "-m j -b 128", 44100, 2},
        {"44.1 kHz mono", "-m m -b 64", 44100, 1},
        {"48 kHz stereo", "-m s -b 128 --resample 48", 48000, 2},
        {"48 kHz joint stereo", "-m j -b 128 --resample 48", 48000, 2},
        {"48 kHz mono", "-m m -b 64 --resample 48", 48000, 1},
        {"32 kHz stereo", "-m s -b 96 --resample 32", 32000, 2},
        {"32 kHz joint stereo", "-m j -b 96 --resample 32", 32000, 2},
        {"32 kHz mono", "-m m -b 48 --resample 32", 32000, 1},
        {"22.05 kHz joint stereo", "-m j -b 64 --resample 22.05", 22050, 2},
        {"24 kHz stereo", "-m s -b 64 --resample 24", 24000, 2, false},
        {"16 kHz mono", "-m m -b 32 --resample 16", 16000, 1},
        {"11.025 kHz joint stereo", "-m j -b 32 --resample 11.025", 11025, 2},
        {"12 kHz stereo", "-m s -b 32 --resample 12", 12000, 2},
        {"8 kHz mono", "-m m -b 16 --resample 8", 8000, 1},
    };
    double worstRms = 0.0, worstMax = 0.0;
    for (const Encoding& e : rows) {
        const std::string mp3 = dir.File("x.mp3"), gw = dir.File("x.gw");
        ASSERT_EQ(RunCommand("lame --quiet -t --nores --cbr " + std::string(e.lame) + " " + Quote(src) + " " +
                             Quote(mp3))
                      .status,
                  0)
            << e.name;
        const std::string chunking = " " + std::to_string(kGranulesPerChunk) + " " + std::to_string(kChunkBytes) + " ";
        auto repack = RunCommand("/usr/bin/python3 " + Quote(Script("gwl3_repack.py")) + " " + Quote(gw) + chunking +
                                 Quote(mp3) + " 2>&1");
        ASSERT_EQ(repack.status, 0) << e.name << ": " << repack.Text();
        auto check = RunCommand("/usr/bin/python3 " + Quote(Script("gwl3_check.py")) + " " + Quote(gw) + " " +
                                std::to_string(kChunkBytes) + " " + Quote(mp3) + " 2>&1");
        ASSERT_EQ(check.status, 0) << e.name << ": " << check.Text();
        std::istringstream counts(check.Text());
        int granules = 0, shortBlocks = 0;
        counts >> granules >> shortBlocks;
        EXPECT_GT(shortBlocks, 0) << e.name << ": no short blocks to test";

        const auto ours = DecodeFile(gw, e.rate, e.channels);
        ASSERT_EQ(ours.size(), (static_cast<std::size_t>(granules) * 576 - kGwL3StartSkip) * e.channels)
            << e.name;
        const auto mpg123 =
            Floats(RunCommand("mpg123 --no-gapless -q -e f32 -s " + Quote(mp3)).out, 32768.0);
        const auto ffmpeg =
            Floats(RunCommand("ffmpeg -nostdin -v error -i " + Quote(mp3) + " -f f32le -").out, 32768.0);
        EXPECT_EQ(BestOffset(ours, mpg123, e.channels), static_cast<std::ptrdiff_t>(kGwL3StartSkip)) << e.name;
        for (const auto* ref : {&mpg123, &ffmpeg}) {
            if (ref == &ffmpeg && !e.ffmpegToo)
                continue;
            const Difference d = Compare(ours, *ref, e.channels, kGwL3StartSkip);
            EXPECT_LT(d.rms, kRmsBound) << e.name << (ref == &mpg123 ? " vs mpg123" : " vs ffmpeg");
            EXPECT_LE(d.max, kMaxBound) << e.name << (ref == &mpg123 ? " vs mpg123" : " vs ffmpeg");
            if (ref == &mpg123) {
                std::printf("%-24s RMS %.5f, largest %.4f (vs mpg123)\n", e.name, d.rms, d.max);
                worstRms = std::max(worstRms, d.rms);
                worstMax = std::max(worstMax, d.max);
            }
        }
    }
    RecordProperty("worst_rms_vs_mpg123", std::to_string(worstRms));
    RecordProperty("worst_max_vs_mpg123", std::to_string(worstMax));
}

// More than two channels: one mono stream per channel.
TEST(GwLayer3Reference, PerChannelStreamsMatchMpg123)
{
    if (!HaveTools())
        GTEST_SKIP() << "sox, lame, mpg123, ffmpeg or Debian's python3 missing";
    jx::testing::TempDir dir;
    const std::string src = dir.File("src.wav");
    MakeSource(src, 15);
    const char* parts[] = {".pink.wav", ".chord.wav", ".burst.wav"};
    std::string inputs;
    std::vector<std::string> mp3s;
    for (const char* part : parts) {
        const std::string mp3 = dir.File(std::string(part) + ".mp3");
        ASSERT_EQ(RunCommand("lame --quiet -t --nores --cbr -m m -b 64 " + Quote(src + part) + " " + Quote(mp3)).status,
                  0);
        mp3s.push_back(mp3);
        inputs += " " + Quote(mp3);
    }
    const std::string gw = dir.File("x.gw");
    auto repack = RunCommand("/usr/bin/python3 " + Quote(Script("gwl3_repack.py")) + " " + Quote(gw) + " " +
                             std::to_string(kGranulesPerChunk) + " " + std::to_string(kChunkBytes) + inputs + " 2>&1");
    ASSERT_EQ(repack.status, 0) << repack.Text();
    auto check = RunCommand("/usr/bin/python3 " + Quote(Script("gwl3_check.py")) + " " + Quote(gw) + " " +
                            std::to_string(kChunkBytes) + inputs + " 2>&1");
    ASSERT_EQ(check.status, 0) << check.Text();
    const auto ours = DecodeFile(gw, 44100, 3);
    ASSERT_FALSE(ours.empty());
    for (int c = 0; c < 3; ++c) {
        const auto mono = Floats(RunCommand("mpg123 --no-gapless -q -e f32 -s " + Quote(mp3s[c])).out, 32768.0);
        std::vector<double> channel;
        for (std::size_t i = static_cast<std::size_t>(c); i < ours.size(); i += 3)
            channel.push_back(ours[i]);
        const Difference d = Compare(channel, mono, 1, kGwL3StartSkip);
        EXPECT_LT(d.rms, kRmsBound) << "channel " << c;
        EXPECT_LE(d.max, kMaxBound) << "channel " << c;
    }
}

// Mixed blocks at 8 kHz, whose long part (six long bands, to line 72)
// reaches past the two long-window subbands: a real encoder's short blocks
// made mixed where their bits mean the same either way, against mpg123.
TEST(GwLayer3Reference, MixedBlocksAt8kHzMatchMpg123)
{
    if (!HaveTools())
        GTEST_SKIP() << "sox, lame, mpg123, ffmpeg or Debian's python3 missing";
    jx::testing::TempDir dir;
    const std::string src = dir.File("src.wav"), lame = dir.File("lame.mp3"), mp3 = dir.File("mixed.mp3"),
                      gw = dir.File("x.gw");
    // Bursts of white noise (repeatable): lame's short blocks.
    ASSERT_EQ(RunCommand("sox -R -D -n -r 8000 -b 16 -c 1 " + Quote(src) +
                         " synth 0.04 whitenoise vol 0.9 pad 0 0.2 repeat 12 lowpass 2500 >/dev/null 2>&1")
                  .status,
              0);
    ASSERT_EQ(RunCommand("lame --quiet -t --nores --cbr -m m -b 16 " + Quote(src) + " " + Quote(lame)).status, 0);
    const auto mixed = RunCommand("/usr/bin/python3 " + Quote(Script("mp3_mixed.py")) + " " + Quote(lame) + " " +
                                  Quote(mp3) + " 2>&1");
    ASSERT_EQ(mixed.status, 0) << mixed.Text();
    std::istringstream counts(mixed.Text());
    int frames = 0, changed = 0;
    counts >> frames >> changed;
    ASSERT_GE(changed, 3) << "too few short blocks made mixed";
    const std::string chunking = " " + std::to_string(kGranulesPerChunk) + " " + std::to_string(kChunkBytes) + " ";
    auto repack = RunCommand("/usr/bin/python3 " + Quote(Script("gwl3_repack.py")) + " " + Quote(gw) + chunking +
                             Quote(mp3) + " 2>&1");
    ASSERT_EQ(repack.status, 0) << repack.Text();
    const auto ours = DecodeFile(gw, 8000, 1);
    ASSERT_EQ(ours.size(), static_cast<std::size_t>(frames) * 576 - kGwL3StartSkip);
    const auto mpg123 = Floats(RunCommand("mpg123 --no-gapless -q -e f32 -s " + Quote(mp3)).out, 32768.0);
    const Difference d = Compare(ours, mpg123, 1, kGwL3StartSkip);
    std::printf("8 kHz, %d mixed granules: RMS %.5f, largest %.4f (vs mpg123)\n", changed, d.rms, d.max);
    EXPECT_LT(d.rms, kRmsBound);
    EXPECT_LE(d.max, kMaxBound);
}

}  // namespace
}  // namespace jx::Snd
