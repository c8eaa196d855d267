// The standard 4-byte MPEG audio header: lengths of frames that ffmpeg
// writes (a wrong length loses the next sync word), Layer I from the
// standard's formula, and the headers that are refused.
#include "movie/decoders/layer3.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "movie/testing/support.h"

namespace jx::layer3 {
namespace {

using jx::testing::Quote;
using jx::testing::RunCommand;
using jx::testing::TempDir;

struct FfmpegCase {
    const char* name;
    const char* codec;  // ffmpeg encoder
    const char* format;
    std::uint32_t rate, channels, kbit, version, layer;
};
void PrintTo(const FfmpegCase& c, std::ostream* os) { *os << c.name; }

class StandardHeaderAgainstFfmpeg : public ::testing::TestWithParam<FfmpegCase> {};

// Walks the file header by header: every frame's length must land exactly
// on the next sync word, and the walk on the file's end.
TEST_P(StandardHeaderAgainstFfmpeg, FrameLengthsChainThroughTheFile)
{
    if (!jx::testing::HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    const FfmpegCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.File(std::string("a.") + c.format);
    const std::string extra = std::string(c.format) == "mp3" ? " -write_xing 0 -id3v2_version 0" : "";
    const auto r = RunCommand("ffmpeg -nostdin -v error -f lavfi -i 'sine=frequency=440:duration=2:sample_rate=" +
                              std::to_string(c.rate) + "' -ac " + std::to_string(c.channels) + " -c:a " + c.codec +
                              " -b:a " + std::to_string(c.kbit) + "k" + extra + " -f " + c.format + " " + Quote(file) +
                              " 2>&1");
    ASSERT_EQ(r.status, 0) << r.Text();
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);

    std::size_t pos = 0, frames = 0, padded = 0;
    while (pos + 4 <= bytes.size()) {
        StandardHeader h;
        const std::int32_t length = ParseStandardHeader(bytes.data() + pos, h);
        ASSERT_GE(length, 0) << "frame " << frames << " at " << pos;
        EXPECT_EQ(h.version, c.version);
        EXPECT_EQ(h.layer, c.layer);
        EXPECT_EQ(h.rate, c.rate);
        EXPECT_EQ(h.channels, c.channels);
        EXPECT_EQ(h.bitrate, c.kbit);
        padded += h.padding;
        pos += 4 + static_cast<std::size_t>(length);
        ++frames;
    }
    EXPECT_EQ(pos, bytes.size());
    const auto probe = RunCommand("ffprobe -v error -count_frames -select_streams a -show_entries stream=nb_read_frames "
                                  "-of csv=p=0 " + Quote(file));
    EXPECT_EQ(std::stoul(probe.Text()), frames);
    if (c.rate % 1000 != 0)
        EXPECT_GT(padded, 0u) << "44.1 kHz families pad some frames";
}

INSTANTIATE_TEST_SUITE_P(
    Files, StandardHeaderAgainstFfmpeg,
    ::testing::Values(FfmpegCase{"Mpeg1Layer3", "libmp3lame", "mp3", 44100, 2, 128, 3, 3},
                      FfmpegCase{"Mpeg1Layer3At32k", "libmp3lame", "mp3", 32000, 1, 56, 3, 3},
                      FfmpegCase{"Mpeg2Layer3", "libmp3lame", "mp3", 22050, 2, 64, 2, 3},
                      FfmpegCase{"Mpeg25Layer3", "libmp3lame", "mp3", 11025, 1, 32, 0, 3},
                      FfmpegCase{"Mpeg25Layer3At8k", "libmp3lame", "mp3", 8000, 1, 16, 0, 3},
                      FfmpegCase{"Mpeg1Layer2", "mp2", "mp2", 44100, 2, 192, 3, 2},
                      FfmpegCase{"Mpeg2Layer2", "mp2", "mp2", 24000, 1, 64, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeaderCase {
    std::uint32_t word;
    std::int32_t length;  // less the header; -1 refused
    std::uint32_t outputBytes;
};

TEST(StandardHeader, LayerOneLengthsOutputSizesAndRefusals)
{
    const HeaderCase cases[] = {
        // MPEG-1 Layer I, 448 kbit/s at 32 kHz: (12000 * 448 / 32000) * 4 = 672.
        {0xFFFFE8C0u, 668, 768},
        // The same padded, stereo: (168 + 1) * 4.
        {0xFFFFEA00u, 672, 1536},
        // MPEG-2 Layer I, 256 kbit/s at 22.05 kHz: 12000 * 256 / 22050 = 139.
        {0xFFF7E0C0u, 552, 768},
        // MPEG-1 Layer III, 320 kbit/s at 48 kHz: 960.
        {0xFFFBE4C0u, 956, 2304},
        // MPEG-2 Layer III, 160 kbit/s at 24 kHz: 72000 * 160 / 24000 = 480.
        {0xFFF3E4C0u, 476, 1152},
        // MPEG-2 Layer II is not halved: 144000 * 160 / 24000 = 960.
        {0xFFF5E4C0u, 956, 2304},
        {0xFFDBE4C0u, -1, 0},  // a sync bit clear
        {0xFFFB04C0u, -1, 0},  // bitrate index 0 (free format)
        {0xFFFBF4C0u, -1, 0},  // bitrate index 15
        {0xFFEFE4C0u, -1, 0},  // reserved version
        {0xFFF9E4C0u, -1, 0},  // reserved layer
        {0xFFFBEC00u, -1, 0},  // reserved rate
    };
    for (const HeaderCase& c : cases) {
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(c.word >> 24), static_cast<std::uint8_t>(c.word >> 16),
                                   static_cast<std::uint8_t>(c.word >> 8), static_cast<std::uint8_t>(c.word)};
        StandardHeader h;
        EXPECT_EQ(ParseStandardHeader(b, h), c.length) << std::hex << c.word;
        if (c.length >= 0)
            EXPECT_EQ(StandardOutputBytes(h), c.outputBytes) << std::hex << c.word;
    }
}

}  // namespace
}  // namespace jx::layer3
