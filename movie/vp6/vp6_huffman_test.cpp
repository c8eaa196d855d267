// Huffman-coded token partitions from the encoder core: every frame reads
// back to the encoder's reconstruction in the library's decoder and, where
// the upper AC bands share band 3's codes, in ffmpeg's; and the choice
// between bool and Huffman coding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "movie/testing/vp6_compare.h"
#include "movie/vp6/bitreader.h"
#include "movie/vp6/encoder_core.h"
#include "movie/vp6/pipeline.h"
#include "movie/vp6/tables.h"

namespace jx::vp6 {
namespace {

using jx::testing::DecodeWithFfmpeg;
using jx::testing::DecodeWithLibrary;
using jx::testing::FirstDifference;
using jx::testing::LastFrame;
using jx::testing::Picture;
using jx::testing::TempDir;

// The frame's useHuffman flag, read from its first partition.
bool HuffmanFlag(const std::vector<std::uint8_t>& frame)
{
    const bool key = (frame.at(0) & 0x80) == 0;
    BoolDecoder bd;
    bd.Start(frame.data(), frame.size(), key ? 4 : 3);
    // Key frames: the sizes (4 x 8 bits) and 2 more bits; inter frames the
    // golden refresh flag.
    for (int i = 0; i < (key ? 34 : 1); ++i)
        bd.Decode(128);
    return bd.Decode(128) != 0;
}

// A planar 4:2:0 picture whose samples come from a function of (plane, x, y, t).
struct Planes {
    int w, h;
    std::vector<std::uint8_t> y, u, v;
    using Sample = std::function<int(int plane, int x, int y, int t)>;
    Planes(int width, int height) : w(width), h(height) {}
    void Render(const Sample& f, int t)
    {
        y.resize(static_cast<std::size_t>(w) * h);
        u.resize(static_cast<std::size_t>(w / 2) * (h / 2));
        v.resize(u.size());
        auto fill = [&](std::vector<std::uint8_t>& p, int plane, int pw, int ph) {
            for (int r = 0; r < ph; ++r)
                for (int c = 0; c < pw; ++c)
                    p[static_cast<std::size_t>(r) * pw + c] = static_cast<std::uint8_t>(std::clamp(f(plane, c, r, t), 0, 255));
        };
        fill(y, 0, w, h);
        fill(u, 1, w / 2, h / 2);
        fill(v, 2, w / 2, h / 2);
    }
    SourcePicture Source() const { return SourcePicture{y.data(), u.data(), v.data(), w, w / 2}; }
};

unsigned Hash(int a, int b, int c)
{
    unsigned h = static_cast<unsigned>(a) * 0x9E3779B1u ^ static_cast<unsigned>(b) * 0x85EBCA77u ^
                 static_cast<unsigned>(c) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 13);
}

// What a case's tokens must contain, so that the fixture shows its point.
enum Needs {
    kNothing = 0,
    kLongBlockRun = 1,  // a zero-DC or end-of-block run longer than one run code carries
    kLongZeroRun = 2,   // an AC zero run of 9 or more
    kCategory6 = 4,     // a coefficient of magnitude 67 or more
};

struct HuffmanCase {
    const char* name;
    int w, h, q;
    int frames;
    Planes::Sample sample;
    int needs;
};

int Flat(int, int, int, int) { return 128; }
// Constant 8 x 8 blocks: DC only, one end-of-block run per plane.
int DcBlocks(int plane, int x, int y, int t) { return 40 + static_cast<int>(Hash(plane, x / 8 + t, y / 8) % 170); }
// One horizontal frequency per block: a long zero run before it.
int HighFrequency(int plane, int x, int y, int t)
{
    const int k = 5 + static_cast<int>(Hash(plane, x / 8, y / 8 + t) % 3);
    return 128 + static_cast<int>(60 * std::cos((2 * (x % 8) + 1) * k * M_PI / 16));
}
// Black and white checks: large coefficients everywhere.
int Checks(int plane, int x, int y, int t) { return plane ? 128 : (((x + t) ^ y) & 1) * 255; }
int Scene(int plane, int x, int y, int t)
{
    const double s = 128 + 60 * std::sin((x + 2 * t) * 0.19) * std::cos(y * 0.13) + 20 * std::sin((x + y) * 0.05);
    return plane ? 128 + (plane == 1 ? 30 : -30) * (x > 3 * t) : static_cast<int>(s) + static_cast<int>(Hash(x / 2, y / 2, 0) % 9);
}

const HuffmanCase kCases[] = {
    {"FlatAllZero", 176, 128, 40, 3, Flat, kLongBlockRun},
    {"DcOnlyBlocks", 160, 128, 50, 3, DcBlocks, kLongBlockRun},
    {"HighFrequency", 96, 64, 50, 3, HighFrequency, kLongZeroRun},
    {"ChecksFine", 64, 48, 63, 3, Checks, kCategory6},
    {"Scene", 128, 96, 36, 5, Scene, kNothing},
};

int NeedsMet(const Tokeniser& t, std::size_t blocks)
{
    int met = 0;
    const auto& list = t.Entries();
    std::size_t k = 0;
    for (std::size_t block = 0; block < blocks; ++block) {
        // The first block of a zero-DC or end-of-block run carries its length.
        const std::uint32_t dc = list.at(k++);
        if (TokenKind(dc) == kZero && TokenPayload(dc) == Tokeniser::kMaxHuffmanRun)
            met |= kLongBlockRun;
        met |= TokenKind(dc) == kCat6 ? kCategory6 : 0;
        for (int pos = 1; pos < 64;) {
            const std::uint32_t e = list.at(k++);
            const int kind = TokenKind(e);
            if (kind == kEndOfBlock) {
                if (pos == 1 && TokenPayload(e) == Tokeniser::kMaxHuffmanRun)
                    met |= kLongBlockRun;
                break;
            }
            if (kind == kZero) {
                met |= TokenPayload(e) >= 8 ? kLongZeroRun : 0;
                pos += static_cast<int>(TokenPayload(e)) + 1;
                continue;
            }
            met |= kind == kCat6 ? kCategory6 : 0;
            ++pos;
        }
    }
    return met;
}

struct Coded {
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<Picture> recon;
    int huffmanFrames = 0;
    int needsMet = 0;
};

// A key frame and inter frames (the second a golden refresh).
Coded Encode(const HuffmanCase& c, TokenCoding coding)
{
    Coded out;
    Planes pic(c.w, c.h);
    EncoderCore enc;
    EXPECT_TRUE(enc.SetSize(c.w, c.h));
    enc.Configure(1, 0);
    enc.SetTokenCoding(coding);
    for (int t = 0; t < c.frames; ++t) {
        pic.Render(c.sample, t);
        std::vector<std::uint8_t> frame;
        const bool ok = t == 0 ? enc.EncodeKeyFrame(pic.Source(), c.q, frame)
                               : enc.EncodeInterFrame(pic.Source(), c.q, t == 2, frame);
        EXPECT_TRUE(ok) << "frame " << t;
        EXPECT_EQ(HuffmanFlag(frame), enc.LastFrameHuffman()) << "frame " << t;
        out.huffmanFrames += enc.LastFrameHuffman();
        out.needsMet |= NeedsMet(enc.Tokens(), static_cast<std::size_t>(c.w / 16) * (c.h / 16) * 6);
        out.frames.push_back(std::move(frame));
        out.recon.push_back(LastFrame(enc.Frames()));
    }
    return out;
}

void PrintTo(const HuffmanCase& c, std::ostream* os) { *os << c.name; }

class HuffmanFrames : public ::testing::TestWithParam<HuffmanCase> {};

TEST_P(HuffmanFrames, DecodeToTheReconstruction)
{
    const HuffmanCase& c = GetParam();
    const Coded run = Encode(c, TokenCoding::kHuffman);
    EXPECT_EQ(run.huffmanFrames, c.frames);
    EXPECT_EQ(run.needsMet & c.needs, c.needs) << "the fixture lost its point";
    const auto ours = DecodeWithLibrary(c.w, c.h, run.frames);
    ASSERT_EQ(ours.size(), run.frames.size()) << "a frame failed to decode";
    for (std::size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(FirstDifference(run.recon[i], ours[i], c.w, c.h), "") << "frame " << i;
}

// Where the bands agree frames go Huffman; every frame, either way, reads
// the same in ffmpeg.
TEST_P(HuffmanFrames, AgreeingFramesDecodeAlikeInFfmpeg)
{
    if (!jx::testing::HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    const HuffmanCase& c = GetParam();
    const Coded run = Encode(c, TokenCoding::kHuffmanWhenAgreeing);
    TempDir dir;
    std::string log;
    const auto theirs = DecodeWithFfmpeg(dir, c.w, c.h, run.frames, &log);
    ASSERT_EQ(theirs.size(), run.frames.size()) << log;
    for (std::size_t i = 0; i < theirs.size(); ++i)
        ASSERT_EQ(FirstDifference(run.recon[i], theirs[i], c.w, c.h), "") << "frame " << i;
    printf("%s: %d of %d frames Huffman coded\n", c.name, run.huffmanFrames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(Pictures, HuffmanFrames, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HuffmanBandsAgree, ComparesTheCodesOfBands3To5)
{
    Models base{};
    ResetModelsForKeyFrame(base, false);
    for (int plane = 0; plane < 2; ++plane)
        for (int cls = 0; cls < 3; ++cls)
            for (int band = 0; band < 6; ++band)
                for (int n = 0; n < 11; ++n)
                    base.acNodes[plane][cls][band][n] = static_cast<std::uint8_t>(20 + 20 * n + 2 * band * (band < 3));
    ASSERT_TRUE(HuffmanBandsAgree(base));
    struct Change {
        int plane, cls, band, node, value;
        bool agree;
    };
    const Change changes[] = {
        {0, 0, 4, 0, 250, false},  // luma, upper band
        {1, 2, 5, 10, 2, false},   // chroma, last node of the last band
        {1, 1, 3, 2, 230, false},  // band 3 itself
        {0, 1, 2, 0, 250, true},   // below band 3: no decoder reads it otherwise
        {0, 0, 5, 10, 218, true},    // a different probability with the same codes
    };
    for (const Change& c : changes) {
        Models m = base;
        m.acNodes[c.plane][c.cls][c.band][c.node] = static_cast<std::uint8_t>(c.value);
        EXPECT_EQ(HuffmanBandsAgree(m), c.agree)
            << "plane " << c.plane << " class " << c.cls << " band " << c.band << " node " << c.node;
    }
}

struct ChoiceCase {
    const char* name;
    int w, h, q;
    Planes::Sample sample;
    bool overThreshold, agree;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class HuffmanChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Over 16000 estimated token bits with agreeing bands: Huffman; otherwise bool.
TEST_P(HuffmanChoice, FollowsTheSizeAndTheBands)
{
    const ChoiceCase& c = GetParam();
    Planes pic(c.w, c.h);
    pic.Render(c.sample, 0);
    // What the frame's models become with Huffman counts.
    EncoderCore forced;
    ASSERT_TRUE(forced.SetSize(c.w, c.h));
    forced.Configure(1, 0);
    forced.SetTokenCoding(TokenCoding::kHuffman);
    std::vector<std::uint8_t> frame;
    ASSERT_TRUE(forced.EncodeKeyFrame(pic.Source(), c.q, frame));
    const bool agree = HuffmanBandsAgree(forced.CurrentModels());
    EXPECT_EQ(agree, c.agree) << "the fixture lost its point";

    for (TokenCoding coding : {TokenCoding::kAuto, TokenCoding::kBool}) {
        EncoderCore enc;
        ASSERT_TRUE(enc.SetSize(c.w, c.h));
        enc.Configure(1, 0);
        enc.SetTokenCoding(coding);
        enc.AnalyseKeyFrame(pic.Source());
        const std::uint32_t bits = enc.EncodePass(pic.Source(), true, c.q);  // key frames: the tokens alone
        EXPECT_EQ(bits > kHuffmanTokenBits, c.overThreshold) << bits;
        ASSERT_TRUE(enc.WriteFrame(true, true, frame));
        const bool expected = coding == TokenCoding::kAuto && bits > kHuffmanTokenBits && agree;
        EXPECT_EQ(HuffmanFlag(frame), expected) << (coding == TokenCoding::kAuto ? "auto" : "bool");
        const auto ours = DecodeWithLibrary(c.w, c.h, {frame});
        ASSERT_EQ(ours.size(), 1u);
        EXPECT_EQ(FirstDifference(LastFrame(enc.Frames()), ours[0], c.w, c.h), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, HuffmanChoice,
                         ::testing::Values(ChoiceCase{"SmallDcBlocks", 48, 32, 50, DcBlocks, false, true},
                                           ChoiceCase{"LargeDcBlocks", 320, 240, 60, DcBlocks, true, true},
                                           ChoiceCase{"LargeChecks", 192, 160, 45, Checks, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The recorder's settings leave Huffman coding on; a setting turns it off.
TEST(HuffmanChoice, SettingTurnsHuffmanOff)
{
    const EncoderObjectValues values{320, 240, 30.0f, 8000, 10000, 18, 0};
    for (int setting : {1, 0}) {
        Vp6EncoderSettings settings = FillSettings(values);
        EXPECT_EQ(settings.huffmanTokens, 1);
        settings.huffmanTokens = setting;
        const EncoderParameters parameters = ApplySettings(settings);
        EXPECT_EQ(parameters.huffmanTokens, setting != 0);
        FramePipeline pipe;
        ASSERT_TRUE(pipe.Init(settings, parameters));
        Planes pic(320, 240);
        pic.Render(DcBlocks, 0);
        std::vector<std::uint8_t> frame;
        bool key = false;
        pipe.EncodeFrame(pic.Source(), frame, key);
        ASSERT_TRUE(key);
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(HuffmanFlag(frame), setting != 0);
    }
}

}  // namespace
}  // namespace jx::vp6
