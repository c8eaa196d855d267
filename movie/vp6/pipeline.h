#pragma once
// The per-frame spine of the VP6 encoder: frame dropping by counter, the
// input copy and its temporal noise filter, key frames (the first, those of
// the key distance and scene changes), golden refreshes, inter frames and
// the recode loop around the encode passes of the core.
#include <cstdint>
#include <memory>
#include <vector>

#include "movie/vp6/encoder_core.h"
#include "movie/vp6/encoder_settings.h"

namespace jx::vp6 {

class RateControl;

// The temporal noise filter: each byte is replaced by a weighted mean of
// its last seven values, weights falling with the squared difference.
class NoiseFilter {
public:
    // False when the history cannot be allocated; it comes from
    // `allocator`.
    bool Resize(std::size_t bytes, Allocator* allocator = nullptr);
    void Restart() { frames_ = 0; }
    void Apply(std::uint8_t* data, std::size_t bytes, int level);

private:
    CoreVector<std::uint8_t> history_;  // 7 slots per byte
    std::size_t bytes_ = 0;
    std::uint32_t frames_ = 0;
};

// The picture size a resampling level (0..5) codes an input of width x
// height at, before rounding up to whole macroblocks: each side scaled by
// its ratio of the level (interlaced pictures keep their lines longer) and
// rounded up.
void ScaledPictureSize(int level, bool interlaced, int width, int height, int& scaledWidth, int& scaledHeight);

class FramePipeline {
public:
    FramePipeline();
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // False when the picture size cannot be coded. Every block of the
    // pipeline comes from `allocator` (the heap when null).
    bool Init(const Vp6EncoderSettings& settings, const EncoderParameters& parameters, Allocator* allocator = nullptr);
    // Codes one picture of the input size (planes of width x height and
    // half that, rounded up); `out` receives the frame (empty when the frame
    // is dropped) and `isKey` whether it is a key frame.
    // `out`: a std::vector<std::uint8_t> or FrameBytes.
    template <class Bytes>
    void EncodeFrame(const SourcePicture& picture, Bytes& out, bool& isKey);

    const EncoderCore& Core() const { return core_; }
    const RateControl& Rate() const { return *rate_; }
    // The resampling level the pictures are coded at now.
    int ResampleLevel() const { return level_; }
    std::uint64_t FramesCoded() const { return framesCoded_; }
    // Bytes of every frame coded in this process since the latest first
    // frame of any pipeline (each instance's first frame starts it again).
    static std::uint64_t BytesCoded();

private:
    void PrepareInput(const SourcePicture& picture, bool restart);
    // Codes from here on at the level's size: geometry, input buffer and
    // key-frame target; false when the geometry cannot be built.
    bool ApplyResampling(int level);
    template <class Bytes>
    void EncodeKeyFrame(const SourcePicture& picture, bool first, bool forced, Bytes& out);
    template <class Bytes>
    void EncodeWithRecode(bool key, int q, bool refreshGolden, Bytes& out);
    bool SceneChanged(const AnalysisResult& a) const;

    EncoderParameters p_{};
    EncoderCore core_;
    Allocator* allocator_ = nullptr;
    RateControl* rate_ = nullptr;  // a block of allocator_
    NoiseFilter filter_;
    CoreVector<std::uint8_t> input_;  // Y, U, V packed, of the coded size
    int codedWidth_ = 0, codedHeight_ = 0;
    int scaledWidth_ = 0, scaledHeight_ = 0;  // the picture inside the coded size
    int level_ = 0;
    SourcePicture source_{};
    bool broken_ = false;  // the filter could not be built: nothing is coded
    bool first_ = true;
    int dropCountdown_ = 0;
    int framesSinceKey_ = 0;
    std::uint64_t framesCoded_ = 0;
    std::uint64_t previousInter_ = 0, previousIntra_ = 0;
};

}  // namespace jx::vp6
