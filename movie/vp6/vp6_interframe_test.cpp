// Inter frames from the encoder core on moving pictures: every frame's
// reconstruction equals what the library's decoder and ffmpeg make of the
// bytes, the modes the search can choose all occur, and the pictures stay
// close to the source.
#include <ostream>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "movie/testing/moving_scene.h"
#include "movie/testing/vp6_compare.h"
#include "movie/vp6/encoder_core.h"

namespace jx::vp6 {
namespace {

using jx::testing::DecodeWithFfmpeg;
using jx::testing::DecodeWithLibrary;
using jx::testing::FirstDifference;
using jx::testing::LastFrame;
using jx::testing::MovingScene;
using jx::testing::Picture;
using jx::testing::TempDir;

struct InterCase {
    const char* name;
    int w, h, q;
    int qualityMode, cpuLevel;
    int frames;
    int goldenEvery;  // refresh the golden frame on every n-th frame, 0 never
    int keyEvery;     // 0: only the first frame is a key frame
    bool everyMode = false;  // the case must reach every kind of mode
    bool interlaced = false;
    bool fixedProbabilities = false;
};
// Test lists and CTest names show the case's name, not its bytes.
inline void PrintTo(const InterCase& c, std::ostream* os) { *os << c.name; }

double LumaPsnr(const EncoderCore& e, const std::vector<std::uint8_t>& source)
{
    const FrameState& f = e.Frames();
    const Geometry& g = f.geo;
    double se = 0;
    for (int r = 0; r < g.height; ++r)
        for (int c = 0; c < g.width; ++c) {
            const int d = f.previous[g.yOrigin + static_cast<std::size_t>(r) * g.yStride + c] -
                          source[static_cast<std::size_t>(r) * g.width + c];
            se += d * d;
        }
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * g.width * g.height / se);
}

class InterFrames : public ::testing::TestWithParam<InterCase> {};

TEST_P(InterFrames, ReconstructionMatchesDecoders)
{
    const InterCase c = GetParam();
    MovingScene scene(c.w, c.h, c.interlaced ? 24 : 5);
    scene.SetCombed(c.interlaced);
    EncoderCore enc;
    ASSERT_TRUE(enc.SetSize(c.w, c.h));
    enc.Configure(c.qualityMode, c.cpuLevel, c.interlaced);
    enc.SetFixedProbabilities(c.fixedProbabilities);
    std::uint8_t firstAc[2][3][6][11] = {};
    int fieldMacroblocks = 0;
    std::vector<std::vector<std::uint8_t>> frames(static_cast<std::size_t>(c.frames));
    std::vector<Picture> recon;
    int modes[10] = {};
    double worst = 99;
    for (int t = 0; t < c.frames; ++t) {
        scene.Render(t);
        const bool key = t == 0 || (c.keyEvery && t % c.keyEvery == 0);
        if (key) {
            ASSERT_TRUE(enc.EncodeKeyFrame(scene.Source(), c.q, frames[static_cast<std::size_t>(t)]));
        } else {
            const bool golden = c.goldenEvery && t % c.goldenEvery == 0;
            ASSERT_TRUE(enc.EncodeInterFrame(scene.Source(), c.q, golden, frames[static_cast<std::size_t>(t)]));
            for (const MacroblockChoice& m : enc.Choices())
                ++modes[m.mode];
        }
        for (const MacroblockChoice& m : enc.Choices())
            fieldMacroblocks += m.interlaced;
        recon.push_back(LastFrame(enc.Frames()));
        if (t == 0)
            std::memcpy(firstAc, enc.CurrentModels().acNodes, sizeof firstAc);
        worst = std::min(worst, LumaPsnr(enc, scene.Luma()));
    }
    // Pictures 480 wide or more code with bands of their own choosing.
    const bool defaultBands =
        std::memcmp(enc.CurrentModels().scanBand, kScanBandsProgressive, sizeof kScanBandsProgressive) == 0;
    EXPECT_EQ(defaultBands, (c.w < 480 && !c.interlaced) || c.fixedProbabilities);
    // Fixed probabilities keep the first frame's beyond band 0.
    if (c.fixedProbabilities) {
        for (int plane = 0; plane < 2; ++plane)
            for (int cls = 0; cls < 3; ++cls)
                for (int band = 1; band < 6; ++band) {
                    EXPECT_EQ(std::memcmp(firstAc[plane][cls][band], enc.CurrentModels().acNodes[plane][cls][band], 11), 0);
                }
    }
    // Combed pictures code some macroblocks as fields, but not all.
    const int all = c.frames * (c.w / 16) * (c.h / 16);
    if (c.interlaced) {
        EXPECT_GT(fieldMacroblocks, 0);
        EXPECT_LT(fieldMacroblocks, all);
    } else {
        EXPECT_EQ(fieldMacroblocks, 0);
    }
    std::string counts;
    for (int m : modes)
        counts += std::to_string(m) + " ";
    std::size_t bytes = 0;
    for (const auto& f : frames)
        bytes += f.size();
    printf("%s: modes %s| %zu bytes, worst luma PSNR %.1f dB\n", c.name, counts.c_str(), bytes, worst);
    EXPECT_GT(worst, c.q >= 40 ? 30.0 : (c.q >= 20 ? 24.0 : 18.0));

    const auto ours = DecodeWithLibrary(c.w, c.h, frames);
    ASSERT_EQ(ours.size(), frames.size()) << "a frame failed to decode";
    for (std::size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(FirstDifference(recon[i], ours[i], c.w, c.h), "") << "frame " << i;

    if (c.everyMode) {
        for (int m : {kInterNoVector, kIntra, kInterDelta, kInterNearest, kInterNear, kInterFourVectors})
            EXPECT_GT(modes[m], 0) << "mode " << m;
        EXPECT_GT(modes[kGoldenNoVector] + modes[kGoldenDelta] + modes[kGoldenNearest] + modes[kGoldenNear], 0);
    }

    // ffmpeg's vp6 decoder refuses interlaced frames ("not yet implemented").
    if (c.interlaced)
        return;
    if (!jx::testing::HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    TempDir dir;
    std::string log;
    const auto theirs = DecodeWithFfmpeg(dir, c.w, c.h, frames, &log);
    ASSERT_EQ(theirs.size(), frames.size()) << log;
    for (std::size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(FirstDifference(recon[i], theirs[i], c.w, c.h), "") << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, InterFrames,
    ::testing::Values(InterCase{"Good", 96, 80, 40, 1, 0, 12, 4, 0, true}, InterCase{"GoodCoarse", 112, 48, 8, 1, 0, 10, 3, 0},
                      InterCase{"GoodFine", 64, 64, 60, 1, 0, 8, 0, 5},
                      InterCase{"RealTime", 160, 96, 30, 2, 4, 12, 6, 0},
                      InterCase{"RateDistortion", 96, 80, 40, 3, 0, 10, 4, 0, true},
                      InterCase{"RateDistortionInterlaced", 64, 64, 50, 3, 0, 6, 0, 0, false, true},
                      InterCase{"RecorderSpeed", 480, 64, 45, 2, 16, 10, 0, 0},
                      InterCase{"Interlaced", 128, 96, 40, 1, 0, 9, 4, 6, false, true},
                      InterCase{"FixedProbabilities", 480, 48, 40, 1, 0, 9, 3, 4, false, false, true},
                      InterCase{"InterlacedRealTime", 96, 64, 30, 2, 16, 6, 0, 0, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jx::vp6

namespace jx::vp6 {
namespace {

TEST(ModeDecision, AnUnchangedPictureTakesZeroErrorModesAtTheFloorError)
{
    // A flat picture, which the key frame reconstructs exactly.
    std::vector<std::uint8_t> planes(64 * 48 * 3 / 2, 128);
    const SourcePicture pic{planes.data(), planes.data() + 64 * 48, planes.data() + 64 * 48 * 5 / 4, 64, 32};
    EncoderCore enc;
    ASSERT_TRUE(enc.SetSize(64, 48));
    enc.Configure(1, 0);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(enc.EncodeKeyFrame(pic, 40, out));
    const AnalysisResult a = enc.AnalyseInterFrame(pic, 40);
    const int mbs = 4 * 3;
    // Every error measure of a macroblock is clamped to at least 100.
    EXPECT_EQ(a.interError, 100u * mbs);
    EXPECT_EQ(a.intraError, 100u * mbs);
    EXPECT_EQ(a.poorlyPredicted, 0);
    for (const MacroblockChoice& m : enc.Choices())
        EXPECT_TRUE(m.mode == kInterNoVector || m.mode == kGoldenNoVector) << int(m.mode);
}

}  // namespace
}  // namespace jx::vp6
