#pragma once
// Uncompressed audio: the encoder of every recording ("PCM Audio Encoder
// (signed, 16 bit, LE)"), which hands the caller's bytes unchanged to its
// data callback, and the PCM decoder registered under "PCM ".
#include <cstdint>

#include "movie/codec/codec.h"

namespace jx {

class AudioEncoder_Pcm final : public AudioEncoder {
public:
    std::uint32_t GetBitsPerSample() override { return 16; }
    // The data callback's result, or the byte count without a callback; 0
    // when the samples do not match the encoder's rate and channel count.
    int Encode(const AudioSamples* samples) override;
};

// Turns 8-bit unsigned or 16-bit signed little-endian interleaved samples
// from a chunk stream into 16-bit or float samples.
class AudioDecoder_Pcm final : public AudioDecoder {
public:
    bool Init(Allocator* allocator, std::uint32_t sampleRate, std::uint32_t channels, std::uint32_t bitsPerSample,
              std::uint32_t extra) override;
    void Release() override;
    void Process(SampleRequest** request) override;

private:
    std::uint32_t channels_ = 0;
    std::uint32_t bitsPerSample_ = 0;
};

// The library's integer-to-float factor of every audio decoder.
constexpr float kSampleToFloat = 32769.0f / 1073741824.0f;

extern const CodecRegistration kPcmDecoderRegistration;

}  // namespace jx
