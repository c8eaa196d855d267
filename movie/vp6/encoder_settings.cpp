#include "movie/vp6/encoder_settings.h"

#include <algorithm>

namespace jx::vp6 {

Vp6EncoderSettings FillSettings(const EncoderObjectValues& v)
{
    Vp6EncoderSettings s;
    const int fps = static_cast<int>(v.frameRate + 0.5f);
    s.frameRate = s.defaultFrameRate = fps;
    s.frameSize = static_cast<std::int32_t>((v.width << 16) + (v.height & 0xFFFF));
    s.qualityMode = kNotSet;
    s.bufferStyle = 1;
    s.quality = 63 - v.quality * 63 / 10000;
    s.targetRate = static_cast<std::int32_t>(v.bitRate);
    if (v.keyFrameInterval != 0) {
        s.autoKeyFrames = 0;
        s.keyFrameInterval = v.keyFrameInterval;
    } else {
        s.autoKeyFrames = 1;
        s.keyFrameInterval = fps;
    }
    if (v.keyFrameInterval == 1) {
        s.keyFrameTarget = fps ? static_cast<std::int32_t>(v.bitRate / static_cast<std::uint32_t>(fps)) : 0;
    } else {
        const float f = static_cast<float>(fps);
        const float share = (f / static_cast<float>(s.keyFrameInterval)) * 0.75f + f * 0.25f;
        s.keyFrameTarget = share > 0 ? static_cast<std::int32_t>(static_cast<float>(v.bitRate) / share) : 0;
    }
    const std::uint32_t speed = std::min<std::uint32_t>(v.speed, 18);
    if (speed == 0) {
        s.mode = 2;
    } else if (speed == 1) {
        s.mode = 1;
    } else {
        s.mode = 0;
        s.cpuLevel = static_cast<std::int32_t>(speed - 2);
    }
    return s;
}

EncoderParameters ApplySettings(const Vp6EncoderSettings& s)
{
    EncoderParameters p;
    p.rate = s.targetRate * 1024.0;
    p.bufferModel = s.maximumBuffer > 0;
    p.noiseFilterLevel = s.noiseFilterLevel;
    p.interlaced = s.interlaced != 0;
    p.autoKeyFrames = s.autoKeyFrames != 0;
    p.sceneThreshold = s.sceneThreshold;
    p.minKeyDistance = s.minKeyDistance;
    p.maxKeyDistance = s.maxKeyDistance;
    p.fixedProbabilities = s.fixedProbabilities != 0;
    p.huffmanTokens = s.huffmanTokens != 0;
    p.cpuLevel = s.cpuLevel;
    p.quantiserHeadroom = s.quantiserHeadroom;
    p.interTargetPercent = s.interTargetPercent;
    p.refillPercent = s.refillPercent;
    p.allowDropping = s.allowDropping && p.bufferModel;
    p.allowResampling = s.allowResampling && p.bufferModel;

    p.startingBuffer = s.startingBuffer * p.rate;
    p.maximumBuffer = s.maximumBuffer * p.rate;
    p.optimalBuffer = s.optimalBuffer * p.rate;
    p.dropLevel = p.maximumBuffer * s.dropWatermark / 100;
    p.resampleDownLevel = p.maximumBuffer * s.resampleDownWatermark / 100;
    p.resampleUpLevel = p.maximumBuffer * s.resampleUpWatermark / 100;

    p.fixedQuantiser = s.fixedQuantiser > 0 ? 63 - s.quality : -1;

    p.mode = s.mode;
    static constexpr int kQualityMode[5] = {2, 1, 3, 1, 1};
    static constexpr int kPass[5] = {0, 0, 0, 1, 2};
    const int mode = std::clamp(s.mode, 0, 4);
    p.qualityMode = s.qualityMode == kNotSet ? kQualityMode[mode] : s.qualityMode;
    p.pass = s.pass == kNotSet ? kPass[mode] : s.pass;
    if (mode == 3) {
        p.noiseFilterLevel = 0;
        p.fixedQuantiser = 32;
        p.maxKeyDistance = 99999;
        p.minKeyDistance = 0;
        p.allowResampling = false;
        p.allowDropping = false;
    }
    if (p.qualityMode == 0)
        p.qualityMode = 3;
    p.fullRdModeDecision = p.qualityMode == 3;

    if (s.bufferStyle == 1) {
        if (mode <= 3) {
            p.startingBuffer = p.maximumBuffer = 4 * p.rate;
            p.optimalBuffer = 5 * p.rate;
            p.refillPercent = 200;
            p.bufferLimitsQuantiser = p.qualityMode != 2;
        } else {
            p.startingBuffer = p.maximumBuffer = p.optimalBuffer = 5 * p.rate;
            p.refillPercent = 400;
        }
    }

    p.frameRate = s.frameRate == 0 ? s.defaultFrameRate : std::min(s.frameRate, 1000);
    if (p.frameRate <= 0)
        p.frameRate = 30;
    p.keyFrameTarget = std::min(s.keyFrameTarget * 1024.0, p.rate / 2);
    p.keyFrameInterval = std::max(s.keyFrameInterval, 1);
    p.minQuantiser = 63 - std::clamp(s.quality, 0, 63);
    p.width = (s.frameSize >> 16) & 0xFFFF;
    p.height = s.frameSize & 0xFFFF;

    if (p.bufferModel) {
        const double w = p.width ? p.width : 320, h = p.height ? p.height : 240;
        const double f = p.frameRate;
        const double bpp = s.targetRate * 1024.0 / (w * h * f);
        double coded = f;
        if (p.allowDropping) {
            p.dropFrames = bpp > 0.025 ? 0 : (bpp > 0.015 ? 1 : 2);
            coded = f / (p.dropFrames + 1);
        }
        const double bpp2 = s.targetRate * 1024.0 / (w * h * coded);
        p.resampleLevel = bpp2 > 0.09 ? 0 : bpp2 > 0.06 ? 1 : bpp2 > 0.04 ? 2 : bpp2 > 0.03 ? 3 : bpp2 > 0.015 ? 4 : 5;
        if (!p.allowResampling)
            p.resampleLevel = 0;
    }

    p.averageFrameBits = p.rate / p.frameRate;
    p.keyBitsPerSecond = p.frameRate * p.keyFrameTarget / p.keyFrameInterval;
    p.interFrameBudget = p.keyBitsPerSecond < p.rate ? (p.rate - p.keyBitsPerSecond) / p.frameRate : 1;
    return p;
}

}  // namespace jx::vp6
