#pragma once
// IMA ADPCM audio decoders: "MSAD" reads the WAV-style blocks (512 bytes per
// channel, 1,017 frames), "FLAD" the Flash bit layout (N = 256..2,048 frames
// by sample rate). Both take blocks from a chunk stream and deliver
// interleaved 16-bit or float samples for one or two channels.
#include <cstdint>

#include "movie/codec/codec.h"

namespace jx {

// The standard IMA tables: index change per code magnitude, step per index.
extern const std::int32_t kImaIndexTable[8];
extern const std::int32_t kImaStepTable[89];

// One channel's IMA state; a fresh one holds predictor 0, index 0, step 7.
struct ImaAdpcmChannel {
    std::int32_t predictor = 0;
    std::int32_t index = 0;
    std::int32_t step = 7;

    // Decodes one 4-bit code and returns the new sample. The difference is
    // ((step * (code & 7)) >> 2) + (step >> 3), which can be one above the
    // usual bitwise sum; decoders rely on this form.
    std::int32_t Step(unsigned code);
    // Sets the state from a block header; the index is clamped to 0..88.
    void Reset(std::int32_t predictorValue, std::int32_t indexValue);
};

// Per-decoder block state: both channels, the channel count and N (0 for
// "MSAD", which always uses 1,017).
struct ImaAdpcmBlockCodec {
    ImaAdpcmChannel channel[2];
    std::uint32_t channels = 0;
    std::uint32_t samplesPerBlock = 0;
};

// What both IMA decoders share: the block loop of Process, the leftover
// frames and the buffers.
class ImaAdpcmDecoder : public AudioDecoder {
public:
    // False (nothing kept) without an allocator, for channel counts other
    // than 1 and 2, for a rate the format has no block length for, or when
    // `extra`, the stream's block size in bytes where its container names
    // one (0: not known), is not the format's.
    bool Init(Allocator* allocator, std::uint32_t sampleRate, std::uint32_t channels, std::uint32_t option,
              std::uint32_t extra) override;
    void Release() override;
    void Process(SampleRequest** request) override;

protected:
    // N for the rate, or 0 when the format refuses it.
    virtual std::uint32_t SamplesPerBlockFor(std::uint32_t sampleRate) const = 0;
    virtual std::uint32_t BlockBytes() const = 0;
    // The format's fixed block size for `channels`, or 0 when the stream's
    // own block size is not checked.
    virtual std::uint32_t FixedBlockBytes(std::uint32_t) const { return 0; }
    // Decodes the block of BlockBytes() bytes at `data` into N interleaved
    // frames at `out`.
    virtual void DecodeBlock(const std::uint8_t* data, std::int16_t* out) = 0;
    virtual const char* CodecName() const = 0;
    virtual const char* BufferName() const = 0;
    virtual std::uint32_t CodecBytes() const = 0;

    std::uint32_t channels_ = 0;
    ImaAdpcmBlockCodec* codec_ = nullptr;
    std::uint32_t samplesPerBlock_ = 0;
    std::int16_t* buffer_ = nullptr;
    std::uint32_t leftover_ = 0;
    const std::int16_t* leftoverAt_ = nullptr;
};

class AudioDecoder_MsImaAdpcm final : public ImaAdpcmDecoder {
public:
    static constexpr std::uint32_t kFramesPerBlock = 1017;
    static constexpr std::uint32_t kBytesPerChannel = 512;

protected:
    std::uint32_t SamplesPerBlockFor(std::uint32_t) const override { return kFramesPerBlock; }
    std::uint32_t BlockBytes() const override { return kBytesPerChannel * channels_; }
    std::uint32_t FixedBlockBytes(std::uint32_t channels) const override { return kBytesPerChannel * channels; }
    void DecodeBlock(const std::uint8_t* data, std::int16_t* out) override;
    const char* CodecName() const override { return "AudioDecoder_MsImaAdpcm internal codec."; }
    const char* BufferName() const override { return "AudioDecoder_MsImaAdpcm sample buffer."; }
    std::uint32_t CodecBytes() const override { return 4100; }
};

class AudioDecoder_FlvImaAdpcm final : public ImaAdpcmDecoder {
protected:
    std::uint32_t SamplesPerBlockFor(std::uint32_t sampleRate) const override;
    // Mono N / 2 + 3, stereo N + 5.
    std::uint32_t BlockBytes() const override
    {
        return channels_ == 1 ? samplesPerBlock_ / 2 + 3 : samplesPerBlock_ + 5;
    }
    void DecodeBlock(const std::uint8_t* data, std::int16_t* out) override;
    const char* CodecName() const override { return "AudioDecoder_FlvImaAdpcm internal codec."; }
    const char* BufferName() const override { return "AudioDecoder_FlvImaAdpcm sample buffer."; }
    std::uint32_t CodecBytes() const override { return 8228; }
};

extern const CodecRegistration kMsImaAdpcmDecoderRegistration;
extern const CodecRegistration kFlvImaAdpcmDecoderRegistration;

}  // namespace jx
