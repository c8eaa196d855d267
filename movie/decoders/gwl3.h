#pragma once
// GW layer-3: MPEG-1, MPEG-2 and MPEG-2.5 Layer III granules in the
// library's own framing (a one-byte header and one granule per frame, no
// sync word, CRC or bit reservoir, optional PCM override blocks), decoded
// in floats and delivered as interleaved 16-bit or float samples in
// batches of rate / 32 frames.
#include <cstdint>

#include "movie/codec/codec.h"
#include "movie/decoders/batch.h"
#include "movie/decoders/layer3.h"
#include "movie/decoders/layer3_synth.h"

namespace jx::Snd {

constexpr std::uint32_t kGwL3MaxChannels = kBatchMaxChannels;
// Samples a fresh frame decoder drops before its first delivered one.
constexpr std::uint32_t kGwL3StartSkip = 1105;
constexpr std::uint8_t kGwL3PcmMark = 0xEE;

// Decodes the frames of one stream: both channels of a shared stream, or
// one channel's mono stream.
class GwLayer3FrameDecoder {
public:
    // `monoOnly`: a per-channel stream, where a stereo frame is refused.
    void Setup(Allocator* allocator, bool monoOnly);
    void Release();

    // Starts on a chunk's stream: bytes [begin, end), `samples` to deliver
    // (negative: until the stream ends).
    void TakeStream(const std::uint8_t* begin, const std::uint8_t* end, std::int32_t samples);
    // Up to `count` frames into outputs[0 .. outputCount - 1] (channels the
    // stream does not have are left alone); the frames written.
    std::uint32_t ReadSamples(float* const* outputs, std::uint32_t outputCount, std::uint32_t count);

    // Decodes the frame at `frame` (its header byte) into the decoded frame;
    // the frame's length in bytes, or -1 when the stream cannot go on
    // (reserved version, or a frame that does not fit before `end`). A frame
    // that cannot be decoded gives silence and its length.
    std::int32_t DecodeFrame(const std::uint8_t* frame, const std::uint8_t* end);

    const float* DecodedFrame() const { return frame_; }
    std::uint32_t Channels() const { return channels_; }
    std::int64_t SamplesRemaining() const { return samplesRemaining_; }
    std::uint32_t Available() const { return available_; }
    std::uint32_t FramesDecoded() const { return framesDecoded_; }

private:
    // Allocations at the first frame: channel count from its header byte.
    bool Start(std::uint8_t header);
    // Applies the PCM block at position_; false when it leaves the chunk.
    bool ApplyPcmBlock();

    Allocator* allocator_ = nullptr;
    bool monoOnly_ = false;
    bool started_ = false;
    bool firstFrame_ = true;
    std::uint32_t channels_ = 0;
    float* frame_ = nullptr;    // 576 floats per channel
    float* overlap_ = nullptr;  // IMDCT overlap, per channel
    float* history_ = nullptr;  // synthesis history, per channel
    layer3::SynthState synth_[2];
    layer3::SideInfo side_;
    layer3::ScaleFactors scale_[2];
    float lines_[2][layer3::kGranuleLines] = {};

    const std::uint8_t* position_ = nullptr;  // the skipped byte before the next frame
    const std::uint8_t* end_ = nullptr;
    bool ended_ = true;
    std::int64_t samplesRemaining_ = 0;
    std::uint32_t available_ = 0;
    std::uint32_t readIndex_ = 0;
    std::uint32_t skip_ = 0;
    std::uint32_t framesDecoded_ = 0;
};

class CGWLayer3DecF final : public BatchingAudioDecoder {
public:
    // False for channel counts outside 1..6, rates below 32 (the batch of
    // rate / 32 frames would be empty) or without an allocator.
    bool Init(Allocator* allocator, std::uint32_t sampleRate, std::uint32_t channels, std::uint32_t option,
              std::uint32_t extra) override;
    void Release() override;

    GwLayer3FrameDecoder& FrameDecoder(std::uint32_t index) { return decoders_[index]; }

private:
    bool FillBatch(std::uint32_t* written, std::uint32_t n) override;
    std::uint32_t PumpChannel(std::uint32_t channel, float* destination, std::uint32_t wanted) override
    {
        return decoders_[channel].ReadSamples(&destination, 1, wanted);
    }
    bool TakeBatchChunk() override;

    GwLayer3FrameDecoder* decoders_ = nullptr;
    std::uint32_t decoderCount_ = 0;
    float* buffer_ = nullptr;
};

}  // namespace jx::Snd

namespace jx {
extern const CodecRegistration kGwLayer3DecoderRegistration;
}  // namespace jx
