#pragma once
// The batching Process shared by the GW decoders: each round fills one batch
// of up to B frames per channel into float buffers, taking the stream's next
// chunk whenever a channel runs dry, and writes the frames every channel
// filled as interleaved 16-bit or float samples.
#include <cstdint>

#include "movie/codec/codec.h"

namespace jx::Snd {

constexpr std::uint32_t kBatchMaxChannels = 6;

// The GW streams store their samples and predictor words big-endian.
inline std::int16_t Be16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] << 8 | p[1]); }

class BatchingAudioDecoder : public AudioDecoder {
public:
    void Process(SampleRequest** request) override;

protected:
    // Fills channel c's batch buffer from written[c] towards n frames,
    // advancing written[]; true when a channel that still wanted frames got
    // none, so the next chunk must be taken. By default each channel pumps
    // its own.
    virtual bool FillBatch(std::uint32_t* written, std::uint32_t n);
    // Up to `wanted` samples of one channel into `destination`; the count
    // written, 0 when the channel has nothing left of its chunk.
    virtual std::uint32_t PumpChannel(std::uint32_t channel, float* destination, std::uint32_t wanted) = 0;
    // Gives the current chunk back and sets the channels up from the next
    // one; false when the stream has none.
    virtual bool TakeBatchChunk() = 0;
    // The current chunk's header: S, then `streams` offsets counted from the
    // end of the header (4 + 4 x channels bytes), each turned into where its
    // data starts. False when the header or an offset lies outside the
    // chunk.
    bool ReadChunkHeader(std::uint32_t streams, std::uint32_t* samples, const std::uint8_t** starts) const;

    // Float samples are on the 16-bit scale: 1.0 out is 32,767 in.
    static constexpr double kToFloat = 32769.0 / 1073741824.0;

    std::uint32_t channels_ = 0;
    std::uint32_t sampleRate_ = 0;
    std::uint32_t option_ = 0;
    std::uint32_t batchFrames_ = 0;
    float* batch_[kBatchMaxChannels] = {};
};

}  // namespace jx::Snd
