#pragma once
// The settings record the VP6 video encoder object fills for the encoder
// core, and the working parameters the core derives from it.
#include <cstdint>

namespace jx::vp6 {

constexpr int kNotSet = -999;

struct Vp6EncoderSettings {
    std::int32_t frameSize = 0;  // width << 16 | height
    std::int32_t targetRate = 300;  // kbit/s, 1 kbit = 1024 bits
    std::int32_t frameRate = 0;     // 0: the default frame rate
    std::int32_t keyFrameInterval = 120;
    std::int32_t keyFrameTarget = 0;  // kbit
    std::int32_t quality = 56;        // 0..63
    std::int32_t allowDropping = 0;
    std::int32_t qualityMode = kNotSet;
    std::int32_t autoKeyFrames = 1;
    std::int32_t sceneThreshold = 90;
    std::int32_t minKeyDistance = 8;
    std::int32_t maxKeyDistance = 120;
    std::int32_t noiseFilterLevel = 0;
    std::int32_t allowResampling = 0;
    std::int32_t interlaced = 0;
    std::int32_t fixedQuantiser = 0;
    std::int32_t startingBuffer = 4;  // seconds
    std::int32_t maximumBuffer = 5;
    std::int32_t dropWatermark = 20;  // percent of the maximum buffer
    std::int32_t resampleDownWatermark = 35;
    std::int32_t resampleUpWatermark = 45;
    std::int32_t defaultFrameRate = 30;
    std::int32_t cpuLevel = 4;
    std::int32_t fixedProbabilities = 0;
    std::int32_t goldenBoostOff = 0;
    std::int32_t quantiserHeadroom = 4;
    std::int32_t interTargetPercent = 90;
    std::int32_t refillPercent = 100;
    std::int32_t optimalBuffer = 6;
    std::int32_t pass = kNotSet;
    std::int32_t mode = 1;  // 0 real time, 1 good, 2 best, 3 first pass, 4 second pass
    std::int32_t bufferStyle = 0;
    // 0: the tokens of every frame are bool coded; otherwise large frames
    // may be Huffman coded (see TokenCoding).
    std::int32_t huffmanTokens = 1;
    char firstPassFile[512] = "firstpass.fpf";
};

// What the video encoder object knows when it prepares the core.
struct EncoderObjectValues {
    std::uint32_t width;
    std::uint32_t height;
    float frameRate;
    std::uint32_t bitRate;  // units of 1024 bit/s
    std::int32_t quality;   // 0..10000
    std::uint32_t speed;
    std::int32_t keyFrameInterval;  // 0: automatic
};

Vp6EncoderSettings FillSettings(const EncoderObjectValues& v);

// The core's working parameters after the settings are applied.
struct EncoderParameters {
    int width = 0, height = 0;
    double rate = 102400;  // bit/s
    double frameRate = 30;
    int mode = 1;
    int qualityMode = 1;
    int pass = 0;
    int cpuLevel = 4;
    bool fullRdModeDecision = false;
    bool bufferModel = false;
    bool allowDropping = false;
    bool allowResampling = false;
    bool autoKeyFrames = true;
    bool interlaced = false;
    bool fixedProbabilities = false;
    bool huffmanTokens = true;
    bool bufferLimitsQuantiser = false;
    int noiseFilterLevel = 4;
    int sceneThreshold = 90;
    int minKeyDistance = 8;
    int maxKeyDistance = 120;
    int keyFrameInterval = 120;
    int fixedQuantiser = -1;  // -1: none
    int minQuantiser = 32;
    int maxQuantiser = 60;
    int quantiserHeadroom = 4;
    int interTargetPercent = 90;
    int refillPercent = 100;
    double startingBuffer = 0, maximumBuffer = 0, optimalBuffer = 0;
    double dropLevel = 0, resampleDownLevel = 0, resampleUpLevel = 0;
    double keyFrameTarget = 0;  // bits
    int dropFrames = 0;         // frames skipped after each coded one
    int resampleLevel = 0;
    double averageFrameBits = 0;
    double keyBitsPerSecond = 0;
    double interFrameBudget = 0;
};

EncoderParameters ApplySettings(const Vp6EncoderSettings& s);

}  // namespace jx::vp6
