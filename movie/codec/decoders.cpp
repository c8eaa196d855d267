// The decoder registrations, by group, and the lookup by FourCC.
#include "movie/codec/decoders.h"

#include "movie/codec/allocator.h"
#include "movie/codec/pcm.h"
#include "movie/decoders/gwl3.h"
#include "movie/decoders/gwxa.h"
#include "movie/decoders/ima_adpcm.h"
#include "movie/decoders/mjpeg.h"
#include "movie/decoders/vp6.h"

namespace jx {

namespace {

struct Registered {
    CodecGroup group;
    const CodecRegistration* record;
};

// One row per decoder the library carries.
const Registered kRegistered[] = {
    {CodecGroup::kAudio, &kFlvImaAdpcmDecoderRegistration},
    {CodecGroup::kAudio, &kMsImaAdpcmDecoderRegistration},
    {CodecGroup::kAudio, &kPcmDecoderRegistration},
    {CodecGroup::kAudio, &kGwXaDecoderRegistration},
    {CodecGroup::kAudio, &kGwLayer3DecoderRegistration},
    {CodecGroup::kVideo, &kMjpegDecoderRegistration},
    {CodecGroup::kVideo, &kVp6VideoDecoderRegistration},
    {CodecGroup::kAlpha, &kVp6AlphaDecoderRegistration},
};

}  // namespace

// The group is compared as well because "VP60" names both a video and an alpha decoder. The first
// matching row wins.
const CodecRegistration* FindDecoder(std::uint32_t fourcc, CodecGroup group)
{
    for (const Registered& r : kRegistered)
        if (r.group == group && r.record->Matches(fourcc))
            return r.record;
    return nullptr;
}

// Any earlier decoder is destroyed first, so after a failure Get() returns null and not the old
// one.
bool CreatedAudioDecoder::Create(const CodecRegistration& registration, const std::uintptr_t* parameters)
{
    Destroy();
    auto* allocator = parameters ? reinterpret_cast<Allocator*>(parameters[0]) : nullptr;
    if (!allocator)
        return false;
    void* memory = allocator->Alloc(registration.GetObjectSize(), "jx::CreatedAudioDecoder", 0, 16, 0);
    if (!memory)
        return false;
    if (!registration.Create(memory, parameters)) {
        // Gives back just the memory. CreateAudioDecoderInPlace has already released and destroyed
        // the object when it reports false.
        allocator->Free(memory, 0);
        return false;
    }
    // Audio decoders are built with AudioDecoder as their only base, at the
    // start of the memory.
    allocator_ = allocator;
    decoder_ = static_cast<AudioDecoder*>(memory);
    return true;
}

// Calling this twice is harmless, as the pointer is cleared. The allocator must outlive this
// object, since it takes the memory back here.
void CreatedAudioDecoder::Destroy()
{
    if (!decoder_)
        return;
    decoder_->Release();
    // Memory from the allocator needs an explicit destructor call; being virtual, it runs the
    // concrete decoder's destructor. It comes after Release and before the memory goes.
    decoder_->~AudioDecoder();
    allocator_->Free(decoder_, 0);
    decoder_ = nullptr;
}

}  // namespace jx
