#pragma once
// Finding a decoder by FourCC: the registration records of the library's
// decoders, in groups, and the lookup over them.
#include <cstdint>
#include <new>

#include "movie/codec/codec.h"

namespace jx {

// The FourCC groups: the same code may name an audio decoder and a video
// decoder ("VP60" names both a video and an alpha-plane decoder).
enum class CodecGroup : std::uint32_t {
    kAudio = 0,
    kVideo = 1,
    kAlpha = 2,
};

// The registration record of the decoder for `fourcc` in `group`, or null.
const CodecRegistration* FindDecoder(std::uint32_t fourcc, CodecGroup group);

// A registration record's Create for an audio decoder: constructs it in
// `memory` and initialises it with the five creation words; on refusal it
// is released and destroyed again and Create reports false.
template <typename Decoder>
bool CreateAudioDecoderInPlace(void* memory, const std::uintptr_t* p)
{
    auto* decoder = new (memory) Decoder();
    if (decoder->Init(reinterpret_cast<Allocator*>(p[0]), static_cast<std::uint32_t>(p[1]),
                      static_cast<std::uint32_t>(p[2]), static_cast<std::uint32_t>(p[3]),
                      static_cast<std::uint32_t>(p[4])))
        return true;
    decoder->Release();
    decoder->~Decoder();
    return false;
}

// An audio decoder made from its registration record, in memory of its own
// from the allocator given as the first creation parameter; released,
// destroyed and given back when this goes.
class CreatedAudioDecoder {
public:
    CreatedAudioDecoder() = default;
    ~CreatedAudioDecoder() { Destroy(); }
    CreatedAudioDecoder(const CreatedAudioDecoder&) = delete;
    CreatedAudioDecoder& operator=(const CreatedAudioDecoder&) = delete;

    // `parameters[0]` is the Allocator*, then sample rate, channels, option
    // and one more word. False when the allocator or the decoder refuses.
    bool Create(const CodecRegistration& registration, const std::uintptr_t* parameters);
    AudioDecoder* Get() const { return decoder_; }
    void Destroy();

private:
    Allocator* allocator_ = nullptr;
    AudioDecoder* decoder_ = nullptr;
};

}  // namespace jx
