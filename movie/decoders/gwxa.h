#pragma once
// GW-XA block ADPCM: per channel a run of 15-byte blocks of 28 samples with
// two-tap prediction (four coefficient pairs, a shift per block) and 61-byte
// uncompressed blocks. Decoded in single precision, the channels in step,
// delivered as interleaved 16-bit or float samples.
#include <cstdint>

#include "movie/codec/codec.h"
#include "movie/decoders/batch.h"

namespace jx::Snd {

constexpr std::uint32_t kGwXaBlockSamples = 28;
constexpr std::uint32_t kGwXaBlockBytes = 15;
constexpr std::uint32_t kGwXaRawBlockBytes = 61;
constexpr std::uint8_t kGwXaRawMark = 0xEE;
constexpr std::uint32_t kGwXaMaxChannels = kBatchMaxChannels;

// One call of the block decoder: decodes blocks from `source` while `count`
// is at least 1, 28 samples (and 28 off the count) per block.
struct GwXaBlockJob {
    std::int32_t count = 0;
    float history1 = 0.0f;  // most recent sample
    float history2 = 0.0f;  // the one before
    const std::uint8_t* source = nullptr;
    const std::uint8_t* end = nullptr;  // end of the chunk the source lies in
    float* destination = nullptr;
};

struct GwXaChannel {
    std::uint32_t leftover = 0;      // decoded samples waiting in the scratch area
    std::int64_t remaining = 0;      // samples left of the current chunk
    const float* scratchAt = nullptr;
    float scratch[kGwXaBlockSamples] = {};
    GwXaBlockJob job;
};

// Decodes the job's blocks and returns the samples written; stops early
// (writing less) where the next block would leave the chunk. A coefficient
// index 4..15 decodes with pair 0 and adds one to `dataErrors`.
std::uint32_t DecodeGwXaBlocks(GwXaBlockJob& job, std::uint32_t& dataErrors);

class CGWXABLKDecf final : public BatchingAudioDecoder {
public:
    // False for channel counts outside 1..6, rates below 16 (the batch of
    // rate / 16 frames would be empty) or without an allocator.
    bool Init(Allocator* allocator, std::uint32_t sampleRate, std::uint32_t channels, std::uint32_t option,
              std::uint32_t extra) override;
    void Release() override;

    // Compressed blocks met with a coefficient index above 3.
    std::uint32_t DataErrors() const { return dataErrors_; }

    // Up to `wanted` samples of one channel into `destination`; the count
    // written, 0 when the channel has nothing left of its chunk.
    std::uint32_t Pump(GwXaChannel& channel, float* destination, std::uint32_t wanted);

private:
    std::uint32_t PumpChannel(std::uint32_t channel, float* destination, std::uint32_t wanted) override
    {
        return Pump(states_[channel], destination, wanted);
    }
    bool TakeBatchChunk() override;

    float* buffer_ = nullptr;
    GwXaChannel* states_ = nullptr;
    std::uint32_t dataErrors_ = 0;
};

}  // namespace jx::Snd

namespace jx {
extern const CodecRegistration kGwXaDecoderRegistration;
}  // namespace jx
