// The frame pipeline: drops by counter, the noise filter, key frames by
// interval and by scene change, and the whole sequence decoding as the
// encoder reconstructed it, in the library's decoder and in ffmpeg.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "movie/testing/moving_scene.h"
#include "movie/testing/vp6_compare.h"
#include "movie/vp6/decoder.h"
#include "movie/vp6/pipeline.h"
#include "movie/vp6/ratecontrol.h"

namespace jx::vp6 {
namespace {

using jx::testing::MovingScene;
using jx::testing::Picture;

TEST(Vp6NoiseFilter, SteadyPixelsPassAndSmallNoiseIsSmoothed)
{
    struct Case {
        int level;
        std::uint8_t history, next, expected;
    };
    // Six frames of `history` after a restart, then `next`.
    const Case cases[] = {
        {4, 100, 100, 100},  // a steady pixel is left alone
        {1, 37, 37, 37},
        {4, 100, 103, 100},  // within the noise: the mean of the history wins
        {4, 100, 110, 110},  // too far from the history: kept as it is
        {1, 100, 104, 104},  // a low level keeps smaller changes than a high one
    };
    for (const Case& c : cases) {
        NoiseFilter f;
        ASSERT_TRUE(f.Resize(1));
        std::uint8_t v = 0;
        for (int i = 0; i < 6; ++i) {
            v = c.history;
            f.Apply(&v, 1, c.level);
            EXPECT_EQ(v, c.history);
        }
        v = c.next;
        f.Apply(&v, 1, c.level);
        EXPECT_EQ(v, c.expected) << "level " << c.level << " " << int(c.history) << " -> " << int(c.next);
    }
}

// A smooth picture and a noisy one, for cuts between scenes.
void Flat(std::vector<std::uint8_t>& planes, int w, int h, int t)
{
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            planes[static_cast<std::size_t>(r) * w + c] = static_cast<std::uint8_t>(60 + (c + t) / 4 + r / 8);
    std::fill(planes.begin() + w * h, planes.end(), 128);
}
void Noisy(std::vector<std::uint8_t>& planes, unsigned seed)
{
    std::mt19937 rng(seed);
    for (auto& b : planes)
        b = static_cast<std::uint8_t>(rng());
}

struct Coded {
    std::vector<std::vector<std::uint8_t>> frames;  // coded frames only
    std::vector<Picture> recon;
    std::vector<int> coded;  // frame numbers coded
    std::vector<int> keys;   // frame numbers coded as key frames
};

// Codes `count` pictures made by `make(t, planes)` and checks that the
// decoders agree with the encoder's reconstruction.
template <class Make>
Coded Code(FramePipeline& pipe, int w, int h, int count, Make make)
{
    Coded run;
    std::vector<std::uint8_t> planes(static_cast<std::size_t>(w) * h * 3 / 2);
    std::vector<std::uint8_t> out;
    for (int t = 0; t < count; ++t) {
        make(t, planes);
        const SourcePicture pic{planes.data(), planes.data() + w * h, planes.data() + w * h + w * h / 4, w, w / 2};
        bool key = false;
        pipe.EncodeFrame(pic, out, key);
        if (out.empty()) {
            EXPECT_FALSE(key);
            continue;
        }
        run.frames.push_back(out);
        run.recon.push_back(jx::testing::LastFrame(pipe.Core().Frames()));
        run.coded.push_back(t);
        if (key)
            run.keys.push_back(t);
    }
    // Decoders give back whole macroblocks.
    const int cw = (w + 15) & ~15, ch = (h + 15) & ~15;
    const auto ours = jx::testing::DecodeWithLibrary(cw, ch, run.frames);
    EXPECT_EQ(ours.size(), run.frames.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(jx::testing::FirstDifference(run.recon[i], ours[i], cw, ch), "") << "frame " << run.coded[i];
    if (jx::testing::HaveFfmpeg()) {
        jx::testing::TempDir dir;
        std::string log;
        const auto theirs = jx::testing::DecodeWithFfmpeg(dir, cw, ch, run.frames, &log);
        EXPECT_EQ(theirs.size(), run.frames.size()) << log;
        for (std::size_t i = 0; i < theirs.size() && i < run.recon.size(); ++i)
            EXPECT_EQ(jx::testing::FirstDifference(run.recon[i], theirs[i], cw, ch), "") << "frame " << run.coded[i];
    }
    return run;
}

struct Recorder {
    Vp6EncoderSettings settings;
    EncoderParameters parameters;
    Recorder(int w, int h, std::int32_t keyInterval = 0)
    {
        const EncoderObjectValues v{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 30.0f, 800, 7500, 18,
                                    keyInterval};
        settings = FillSettings(v);
        parameters = ApplySettings(settings);
    }
};

TEST(Vp6Pipeline, DropLevelSkipsFramesAfterEveryCodedOne)
{
    Recorder s(64, 48);
    s.parameters.dropFrames = 2;
    FramePipeline pipe;
    ASSERT_TRUE(pipe.Init(s.settings, s.parameters));
    MovingScene scene(64, 48);
    const Coded run = Code(pipe, 64, 48, 10, [&](int t, std::vector<std::uint8_t>& planes) {
        scene.Render(t);
        const SourcePicture p = scene.Source();
        std::copy(p.y, p.y + 64 * 48, planes.begin());
        std::copy(p.u, p.u + 32 * 24, planes.begin() + 64 * 48);
        std::copy(p.v, p.v + 32 * 24, planes.begin() + 64 * 48 + 32 * 24);
    });
    EXPECT_EQ(run.coded, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(pipe.FramesCoded(), 4u);
}

// The process' byte count follows every coded frame of every pipeline, and
// a pipeline's first frame starts it again.
TEST(Vp6Pipeline, ProcessByteCountRestartsAtEachFirstFrame)
{
    Recorder s(64, 48);
    MovingScene scene(64, 48);
    auto make = [&](int t, std::vector<std::uint8_t>& planes) {
        scene.Render(t);
        const SourcePicture p = scene.Source();
        std::copy(p.y, p.y + 64 * 48, planes.begin());
        std::copy(p.u, p.u + 32 * 24, planes.begin() + 64 * 48);
        std::copy(p.v, p.v + 32 * 24, planes.begin() + 64 * 48 + 32 * 24);
    };
    auto bytes = [](const Coded& run) {
        std::uint64_t n = 0;
        for (const auto& f : run.frames)
            n += f.size();
        return n;
    };
    FramePipeline a, b;
    ASSERT_TRUE(a.Init(s.settings, s.parameters));
    ASSERT_TRUE(b.Init(s.settings, s.parameters));
    const Coded first = Code(a, 64, 48, 4, make);
    ASSERT_GT(bytes(first), 0u);
    EXPECT_EQ(FramePipeline::BytesCoded(), bytes(first));
    const Coded second = Code(b, 64, 48, 3, make);
    EXPECT_EQ(FramePipeline::BytesCoded(), bytes(second));
    // The first pipeline goes on with inter frames: they add to the count.
    std::vector<std::uint8_t> planes(64 * 48 * 3 / 2), out;
    make(4, planes);
    const SourcePicture pic{planes.data(), planes.data() + 64 * 48, planes.data() + 64 * 48 + 32 * 24, 64, 32};
    bool key = true;
    a.EncodeFrame(pic, out, key);
    EXPECT_FALSE(key);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(FramePipeline::BytesCoded(), bytes(second) + out.size());
}

TEST(Vp6Pipeline, SizesOutsideWholeMacroblocksArePadded)
{
    for (const auto& size : {std::pair{72, 40}, std::pair{100, 60}, std::pair{8, 8}}) {
        // Plain names: the lambda below captures them (clang before 16 does
        // not capture structured bindings).
        const int w = size.first, h = size.second;
        Recorder s(w, h);
        FramePipeline pipe;
        ASSERT_TRUE(pipe.Init(s.settings, s.parameters));
        MovingScene scene(w, h);
        const Coded run = Code(pipe, w, h, 6, [&](int t, std::vector<std::uint8_t>& planes) {
            scene.Render(t);
            const SourcePicture p = scene.Source();
            const std::size_t luma = static_cast<std::size_t>(w) * h;
            std::copy(p.y, p.y + luma, planes.begin());
            std::copy(p.u, p.u + luma / 4, planes.begin() + static_cast<std::ptrdiff_t>(luma));
            std::copy(p.v, p.v + luma / 4, planes.begin() + static_cast<std::ptrdiff_t>(luma + luma / 4));
        });
        EXPECT_EQ(run.frames.size(), 6u) << w << "x" << h;
        // The coded pictures are whole macroblocks, and the picture sits in
        // their first rows and columns (the reconstruction comes top row
        // first, the coded rows run the other way).
        const Geometry& g = pipe.Core().Frames().geo;
        ASSERT_EQ(g.width, (w + 15) & ~15);
        ASSERT_EQ(g.height, (h + 15) & ~15);
        ASSERT_FALSE(run.recon.empty());
        const Picture& last = run.recon.back();
        double se = 0;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const int d = last[static_cast<std::size_t>(g.height - 1 - r) * g.width + c] -
                              scene.Luma()[static_cast<std::size_t>(r) * w + c];
                se += d * d;
            }
        EXPECT_GT(10 * std::log10(255.0 * 255.0 * w * h / std::max(se, 1.0)), 28.0) << w << "x" << h;
    }
}

TEST(Vp6Pipeline, KeyFrameIntervalWithoutAutomaticKeys)
{
    Recorder s(48, 32, 5);
    ASSERT_FALSE(s.parameters.autoKeyFrames);
    FramePipeline pipe;
    ASSERT_TRUE(pipe.Init(s.settings, s.parameters));
    const Coded run = Code(pipe, 48, 32, 12, [](int t, std::vector<std::uint8_t>& planes) { Flat(planes, 48, 32, t); });
    EXPECT_EQ(run.keys, (std::vector<int>{0, 5, 10}));
}

TEST(Vp6Pipeline, SceneCutsBecomeKeyFramesAndSteadyScenesDoNot)
{
    Recorder s(96, 96);
    ASSERT_TRUE(s.parameters.autoKeyFrames);
    FramePipeline pipe;
    ASSERT_TRUE(pipe.Init(s.settings, s.parameters));
    // A cut after 12 frames of a slowly moving smooth scene; another cut
    // too soon after the first (within the minimum key distance); then a
    // long steady stretch.
    const Coded run = Code(pipe, 96, 96, 40, [](int t, std::vector<std::uint8_t>& planes) {
        if (t < 12 || (t >= 16 && t < 18))
            Flat(planes, 96, 96, t);
        else if (t < 16)
            Noisy(planes, 7);
        else
            Noisy(planes, 9);
    });
    EXPECT_EQ(run.keys, (std::vector<int>{0, 12}));
    EXPECT_EQ(run.coded.size(), 40u);
}

TEST(Vp6Pipeline, NoiseFilterTakesFlickerOutBeforeCoding)
{
    // A steady picture with +-3 flicker: filtered, the inter frames have
    // next to nothing left to code.
    std::size_t bytes[2] = {};
    for (int level : {0, 4}) {
        Recorder s(32, 32);
        s.parameters.noiseFilterLevel = level;
        FramePipeline pipe;
        ASSERT_TRUE(pipe.Init(s.settings, s.parameters));
        const Coded run = Code(pipe, 32, 32, 8, [](int t, std::vector<std::uint8_t>& planes) {
            Flat(planes, 32, 32, 0);
            for (std::size_t i = 0; i < planes.size(); ++i)
                planes[i] = static_cast<std::uint8_t>(planes[i] + 3 * ((i * 7 + static_cast<std::size_t>(t)) % 3) - 3);
        });
        ASSERT_EQ(run.frames.size(), 8u);
        for (std::size_t i = 1; i < run.frames.size(); ++i)
            bytes[level ? 1 : 0] += run.frames[i].size();
    }
    printf("inter bytes without filter %zu, with %zu\n", bytes[0], bytes[1]);
    EXPECT_LT(2 * bytes[1], bytes[0]);
}

// The size each resampling level codes at, per axis 16 x ceil(ceil(size x
// ratio) / 16) once rounded to macroblocks.
TEST(Vp6Resampling, LevelsScaleEachSideByItsRatio)
{
    struct Case {
        int level;
        bool interlaced;
        int w, h;  // from 160 x 100
    };
    const Case cases[] = {
        {0, false, 160, 100}, {1, false, 128, 100}, {2, false, 128, 80}, {3, false, 96, 80},
        {4, false, 96, 60},   {5, false, 80, 50},   {2, true, 96, 100},  {3, true, 80, 100},
        {4, true, 96, 50},    {5, true, 80, 50},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        ScaledPictureSize(c.level, c.interlaced, 160, 100, w, h);
        EXPECT_EQ(std::pair(w, h), std::pair(c.w, c.h)) << c.level << (c.interlaced ? " interlaced" : "");
    }
    int w = 0, h = 0;
    ScaledPictureSize(3, false, 99, 77, w, h);  // 59.4 x 61.6, rounded up
    EXPECT_EQ(std::pair(w, h), std::pair(60, 62));
}

// Each frame's pictures as ffmpeg decodes them, each at its own size (the
// stream changes size at key frames): `sizes` gives the coded size of every
// frame.
std::vector<Picture> FfmpegPicturesOfSizes(const std::vector<std::vector<std::uint8_t>>& frames,
                                           const std::vector<std::pair<int, int>>& sizes, std::string& log)
{
    jx::testing::TempDir dir;
    const std::string avi = dir.File("stream.avi");
    jx::testing::WriteAvi(avi, sizes[0].first, sizes[0].second, frames);
    const std::string err = dir.File("ffmpeg.log");
    const jx::testing::CommandResult r = jx::testing::RunCommand(
        "ffmpeg -nostdin -v error -threads 1 -i " + jx::testing::Quote(avi) +
        " -autoscale 0 -f rawvideo -pix_fmt yuv420p -fps_mode passthrough - 2>" + jx::testing::Quote(err));
    log = jx::testing::RunCommand("cat " + jx::testing::Quote(err)).Text();
    std::vector<Picture> out;
    std::size_t at = 0;
    for (const auto& [w, h] : sizes) {
        const std::size_t bytes = static_cast<std::size_t>(w) * h * 3 / 2;
        if (r.status != 0 || at + bytes > r.out.size())
            break;
        out.emplace_back(r.out.begin() + static_cast<std::ptrdiff_t>(at), r.out.begin() + static_cast<std::ptrdiff_t>(at + bytes));
        at += bytes;
    }
    if (at != r.out.size())
        log += "\n" + std::to_string(r.out.size() - at) + " bytes of output left over";
    return out;
}

struct ResampledRun {
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<Picture> recon;
    std::vector<std::pair<int, int>> sizes;  // coded size of each frame
    std::vector<int> levels;                 // level of each coded frame
    double worstPsnr = 99;                   // against the scaled-down scene
};

// Codes `count` frames of a moving scene of w x h, measuring each coded
// picture against the scene sampled at the scaled picture's sample centres,
// and checks that our decoder and ffmpeg read every frame as the encoder
// reconstructed it, at the size each key frame announces.
template <class Make>
ResampledRun CodeResampled(FramePipeline& pipe, int w, int h, int count, Make make)
{
    ResampledRun run;
    std::vector<std::uint8_t> planes(static_cast<std::size_t>(w) * h * 3 / 2), out;
    for (int t = 0; t < count; ++t) {
        make(t, planes);
        const SourcePicture pic{planes.data(), planes.data() + w * h, planes.data() + w * h + w * h / 4, w, w / 2};
        bool key = false;
        pipe.EncodeFrame(pic, out, key);
        if (out.empty())
            continue;
        const Geometry& g = pipe.Core().Frames().geo;
        run.frames.push_back(out);
        run.recon.push_back(jx::testing::LastFrame(pipe.Core().Frames()));
        run.sizes.emplace_back(g.width, g.height);
        run.levels.push_back(pipe.ResampleLevel());
        int sw = 0, sh = 0;
        ScaledPictureSize(pipe.ResampleLevel(), false, w, h, sw, sh);
        double se = 0;
        for (int r = 0; r < sh; ++r)
            for (int c = 0; c < sw; ++c) {
                const int sr = std::min(h - 1, (2 * r + 1) * h / (2 * sh)), sc = std::min(w - 1, (2 * c + 1) * w / (2 * sw));
                const int d = run.recon.back()[static_cast<std::size_t>(g.height - 1 - r) * g.width + c] -
                              planes[static_cast<std::size_t>(sr) * w + sc];
                se += d * d;
            }
        run.worstPsnr = std::min(run.worstPsnr, 10 * std::log10(255.0 * 255.0 * sw * sh / std::max(se, 1.0)));
    }
    // Our decoder, made for the input size, rebuilds itself at each key
    // frame that announces another.
    vp6::FrameContext* c = vp6::CreateSimple((w + 15) & ~15, (h + 15) & ~15, false);
    for (std::size_t i = 0; i < run.frames.size(); ++i) {
        EXPECT_EQ(vp6::DecodeSimple(c, run.frames[i].data(), run.frames[i].size()), 0) << "frame " << i;
        EXPECT_EQ(jx::testing::FirstDifference(run.recon[i], jx::testing::TopDown(vp6::Describe(c)), run.sizes[i].first,
                                               run.sizes[i].second),
                  "")
            << "frame " << i;
    }
    vp6::DestroySimple(c);
    if (jx::testing::HaveFfmpeg()) {
        std::string log;
        const auto theirs = FfmpegPicturesOfSizes(run.frames, run.sizes, log);
        EXPECT_EQ(theirs.size(), run.frames.size()) << log;
        for (std::size_t i = 0; i < theirs.size(); ++i)
            EXPECT_EQ(jx::testing::FirstDifference(run.recon[i], theirs[i], run.sizes[i].first, run.sizes[i].second), "")
                << "frame " << i;
    }
    return run;
}

// With resampling allowed, the first key frame codes at the level the
// settings chose: a scaled-down picture in fewer macroblocks.
TEST(Vp6Resampling, FirstKeyFrameCodesTheScaledPicture)
{
    for (const int level : {0, 1, 3, 5}) {
        Recorder s(160, 96);
        s.parameters.allowResampling = true;
        s.parameters.resampleLevel = level;
        FramePipeline pipe;
        ASSERT_TRUE(pipe.Init(s.settings, s.parameters));
        // Steep ramps across the whole picture, drifting: a picture cut
        // instead of scaled, or scaled by the wrong ratio, misses them by
        // tens of levels.
        const ResampledRun run = CodeResampled(pipe, 160, 96, 6, [](int t, std::vector<std::uint8_t>& planes) {
            for (int r = 0; r < 96; ++r)
                for (int c = 0; c < 160; ++c)
                    planes[static_cast<std::size_t>(r) * 160 + c] = static_cast<std::uint8_t>(20 + (c + t) * 150 / 166 + r * 80 / 96);
            std::fill(planes.begin() + 160 * 96, planes.end(), 128);
        });
        int sw = 0, sh = 0;
        ScaledPictureSize(level, false, 160, 96, sw, sh);
        ASSERT_EQ(run.frames.size(), 6u);
        for (const auto& size : run.sizes)
            EXPECT_EQ(size, std::pair((sw + 15) & ~15, (sh + 15) & ~15)) << "level " << level;
        EXPECT_GT(run.worstPsnr, 40.0) << "level " << level;
    }
}

// A buffer run low by a picture far above the rate: the next key frames
// step the level up, each codes at the new size, and the decoders follow
// the stream from size to size.
TEST(Vp6Resampling, LowBufferMovesTheLevelAtKeyFrames)
{
    const EncoderObjectValues v{160, 96, 30.0f, 8, 7500, 18, 4};
    Recorder s(160, 96);
    s.settings = FillSettings(v);
    s.parameters = ApplySettings(s.settings);
    ASSERT_TRUE(s.parameters.bufferModel);
    s.parameters.allowResampling = true;
    s.parameters.resampleLevel = 0;
    FramePipeline pipe;
    ASSERT_TRUE(pipe.Init(s.settings, s.parameters));
    const ResampledRun run = CodeResampled(pipe, 160, 96, 24, [](int t, std::vector<std::uint8_t>& planes) {
        Noisy(planes, static_cast<unsigned>(t));
    });
    std::string levels;
    for (int l : run.levels)
        levels += std::to_string(l);
    printf("levels of the coded frames: %s\n", levels.c_str());
    ASSERT_FALSE(run.levels.empty());
    EXPECT_EQ(run.levels.front(), 0);
    EXPECT_GT(run.levels.back(), 0) << levels;
    for (std::size_t i = 1; i < run.levels.size(); ++i) {
        EXPECT_LE(run.levels[i], run.levels[i - 1] + 1) << levels;
        int sw = 0, sh = 0;
        ScaledPictureSize(run.levels[i], false, 160, 96, sw, sh);
        EXPECT_EQ(run.sizes[i], std::pair((sw + 15) & ~15, (sh + 15) & ~15)) << "frame " << i;
    }
}

// A key frame coded at a scaled size aims at a key-frame target scaled by
// the sum of its sides.
TEST(Vp6Resampling, KeyFrameTargetFollowsTheScaledSides)
{
    for (const int level : {0, 2, 5}) {
        Recorder s(160, 96);
        s.parameters.allowResampling = true;
        s.parameters.resampleLevel = level;
        FramePipeline pipe;
        ASSERT_TRUE(pipe.Init(s.settings, s.parameters));
        std::vector<std::uint8_t> planes(160 * 96 * 3 / 2), out;
        Flat(planes, 160, 96, 0);
        bool key = false;
        pipe.EncodeFrame(SourcePicture{planes.data(), planes.data() + 160 * 96, planes.data() + 160 * 96 + 80 * 48, 160, 80},
                         out, key);
        ASSERT_TRUE(key);
        int sw = 0, sh = 0;
        ScaledPictureSize(level, false, 160, 96, sw, sh);
        const auto expected = std::min(static_cast<std::int64_t>(s.parameters.rate) / 2,
                                       static_cast<std::int64_t>(s.parameters.keyFrameTarget * (sw + sh) / (160 + 96)));
        EXPECT_EQ(pipe.Rate().Target(), expected) << "level " << level;
    }
}

// Without resampling allowed a level in the settings is not applied.
TEST(Vp6Resampling, NotAllowedKeepsTheInputSize)
{
    Recorder s(160, 96);
    s.parameters.resampleLevel = 4;
    ASSERT_FALSE(s.parameters.allowResampling);
    FramePipeline pipe;
    ASSERT_TRUE(pipe.Init(s.settings, s.parameters));
    std::vector<std::uint8_t> planes(160 * 96 * 3 / 2), out;
    Flat(planes, 160, 96, 0);
    bool key = false;
    pipe.EncodeFrame(SourcePicture{planes.data(), planes.data() + 160 * 96, planes.data() + 160 * 96 + 80 * 48, 160, 80},
                     out, key);
    EXPECT_EQ(pipe.Core().Frames().geo.width, 160);
    EXPECT_EQ(pipe.ResampleLevel(), 0);
}

}  // namespace
}  // namespace jx::vp6
