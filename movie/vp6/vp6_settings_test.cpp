// The encoder object's settings record and the core's working parameters.
#include <gtest/gtest.h>

#include "movie/vp6/encoder_settings.h"

namespace jx::vp6 {
namespace {

EncoderObjectValues Recorder()
{
    return EncoderObjectValues{640, 480, 29.97f, 80, 7500, 18, 0};
}

TEST(Vp6Settings, SpeedPicksModeAndCpuLevel)
{
    struct Case {
        std::uint32_t speed;
        int mode, cpuLevel, qualityMode;
    };
    const Case cases[] = {{0, 2, 4, 3}, {1, 1, 4, 1}, {2, 0, 0, 2}, {18, 0, 16, 2}, {0xFFFFFFFF, 0, 16, 2}};
    for (const Case& c : cases) {
        EncoderObjectValues v = Recorder();
        v.speed = c.speed;
        const Vp6EncoderSettings s = FillSettings(v);
        EXPECT_EQ(s.mode, c.mode) << c.speed;
        EXPECT_EQ(s.cpuLevel, c.cpuLevel) << c.speed;
        const EncoderParameters p = ApplySettings(s);
        EXPECT_EQ(p.qualityMode, c.qualityMode) << c.speed;
        EXPECT_EQ(p.fullRdModeDecision, c.qualityMode == 3) << c.speed;
        EXPECT_EQ(p.pass, 0);
    }
}

TEST(Vp6Settings, QualityGivesTheLowestQuantiser)
{
    const std::pair<std::int32_t, int> cases[] = {{10000, 63}, {0, 0}, {7500, 47}, {5000, 31}};
    for (auto [quality, minIndex] : cases) {
        EncoderObjectValues v = Recorder();
        v.quality = quality;
        const Vp6EncoderSettings s = FillSettings(v);
        EXPECT_EQ(s.quality, 63 - quality * 63 / 10000);
        EXPECT_EQ(ApplySettings(s).minQuantiser, minIndex) << quality;
    }
}

TEST(Vp6Settings, RecorderValues)
{
    const Vp6EncoderSettings s = FillSettings(Recorder());
    EXPECT_EQ(s.frameRate, 30);
    EXPECT_EQ(s.frameSize, (640 << 16) | 480);
    EXPECT_EQ(s.autoKeyFrames, 1);
    EXPECT_EQ(s.keyFrameInterval, 30);
    EXPECT_EQ(s.bufferStyle, 1);
    EXPECT_EQ(s.targetRate, 80);
    // 80 / ((30 / 30) x 0.75 + 30 x 0.25) = 80 / 8.25
    EXPECT_EQ(s.keyFrameTarget, 9);
    const EncoderParameters p = ApplySettings(s);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_DOUBLE_EQ(p.rate, 80 * 1024.0);
    EXPECT_DOUBLE_EQ(p.frameRate, 30);
    EXPECT_TRUE(p.bufferModel);
    EXPECT_FALSE(p.allowDropping);
    EXPECT_FALSE(p.bufferLimitsQuantiser);  // real time
    EXPECT_DOUBLE_EQ(p.maximumBuffer, 4 * p.rate);
    EXPECT_DOUBLE_EQ(p.optimalBuffer, 5 * p.rate);
    EXPECT_EQ(p.refillPercent, 200);
    EXPECT_DOUBLE_EQ(p.dropLevel, 5 * p.rate * 20 / 100);  // from the setting, not the style
    EXPECT_DOUBLE_EQ(p.keyFrameTarget, 9 * 1024.0);
    EXPECT_DOUBLE_EQ(p.averageFrameBits, p.rate / 30);
    EXPECT_DOUBLE_EQ(p.interFrameBudget, (p.rate - 30 * 9 * 1024.0 / 30) / 30);
}

TEST(Vp6Settings, FixedKeyIntervalAndFirstPass)
{
    EncoderObjectValues v = Recorder();
    v.keyFrameInterval = 1;
    Vp6EncoderSettings s = FillSettings(v);
    EXPECT_EQ(s.autoKeyFrames, 0);
    EXPECT_EQ(s.keyFrameTarget, 80 / 30);
    // Key frames asking for more than half the rate are capped there.
    s.keyFrameTarget = 1000;
    EncoderParameters p = ApplySettings(s);
    EXPECT_DOUBLE_EQ(p.keyFrameTarget, p.rate / 2);
    // Thirty such key frames a second leave nothing for inter frames.
    EXPECT_DOUBLE_EQ(p.interFrameBudget, 1);

    s.mode = 3;
    s.allowDropping = 1;
    p = ApplySettings(s);
    EXPECT_EQ(p.pass, 1);
    EXPECT_EQ(p.fixedQuantiser, 32);
    EXPECT_EQ(p.maxKeyDistance, 99999);
    EXPECT_EQ(p.minKeyDistance, 0);
    EXPECT_FALSE(p.allowDropping);

    s.mode = 4;
    p = ApplySettings(s);
    EXPECT_EQ(p.pass, 2);
    EXPECT_EQ(p.refillPercent, 400);
    EXPECT_DOUBLE_EQ(p.startingBuffer, 5 * p.rate);
}

TEST(Vp6Settings, DroppingFollowsBitsPerPixel)
{
    Vp6EncoderSettings s;
    s.frameSize = (320 << 16) | 240;
    s.frameRate = 30;
    s.allowDropping = 1;
    s.allowResampling = 1;
    // bits per pixel: rate x 1024 / (320 x 240 x 30)
    const std::pair<int, int> cases[] = {{100, 0}, {50, 1}, {20, 2}};
    for (auto [rate, drop] : cases) {
        s.targetRate = rate;
        const EncoderParameters p = ApplySettings(s);
        EXPECT_EQ(p.dropFrames, drop) << rate;
    }
    s.targetRate = 300;  // 0.133 per pixel: no down-scaling
    EXPECT_EQ(ApplySettings(s).resampleLevel, 0);
    s.targetRate = 60;  // 0.0267, no dropping
    s.allowDropping = 0;
    EXPECT_EQ(ApplySettings(s).resampleLevel, 4);
}

}  // namespace
}  // namespace jx::vp6
