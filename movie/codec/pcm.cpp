#include "movie/codec/pcm.h"

#include <algorithm>
#include <new>

namespace jx {

int AudioEncoder_Pcm::Encode(const AudioSamples* samples)
{
    if (!samples || samples->sampleRate != sampleRate_ || samples->channels != channels_)
        return ReportError("AudioEncoder_Pcm: the supplied AudioSamples object has the wrong sampling properties.");
    const unsigned bytes = 16 * samples->frames * samples->channels / 8;
    if (!dataCallback_)
        return static_cast<int>(bytes);
    return dataCallback_(samples->samples, bytes, dataUser_);
}

bool AudioDecoder_Pcm::Init(Allocator* allocator, std::uint32_t, std::uint32_t channels, std::uint32_t bitsPerSample,
                            std::uint32_t)
{
    allocator_ = allocator;
    channels_ = channels;
    bitsPerSample_ = bitsPerSample;
    return true;
}

void AudioDecoder_Pcm::Release() { ReturnCurrentChunk(); }

void AudioDecoder_Pcm::Process(SampleRequest** requestPointer)
{
    if (!requestPointer || !*requestPointer)
        return;
    SampleRequest& request = **requestPointer;
    const std::uint32_t wanted = request.frames;
    std::uint32_t left = wanted;
    const std::uint32_t frameBytes = channels_ * bitsPerSample_ / 8;
    // A frame size of 0 could never consume a chunk.
    if (frameBytes == 0) {
        request.frames = 0;
        return;
    }
    if (!chunk_)
        TakeNextChunk();
    while (left > 0 && chunk_) {
        if (offset_ >= chunk_->size) {
            ReturnCurrentChunk();
            TakeNextChunk();
            continue;
        }
        const std::uint32_t n = std::min((chunk_->size - offset_) / frameBytes, left);
        if (n == 0) {
            // A piece smaller than one frame at the end of a chunk cannot be
            // decoded: the chunk is done.
            offset_ = chunk_->size;
            continue;
        }
        const std::size_t first = static_cast<std::size_t>(wanted - left) * channels_;
        const std::size_t count = static_cast<std::size_t>(n) * channels_;
        const std::uint8_t* in = chunk_->data + offset_;
        if (bitsPerSample_ == 8 || bitsPerSample_ == 16) {
            for (std::size_t i = 0; i < count; ++i) {
                std::int16_t s;
                if (bitsPerSample_ == 8)
                    s = static_cast<std::int16_t>((in[i] - 128) * 256);
                else
                    s = static_cast<std::int16_t>(in[2 * i] | in[2 * i + 1] << 8);
                if (request.format == 1)
                    static_cast<float*>(request.samples)[first + i] = static_cast<float>(s) * kSampleToFloat;
                else
                    static_cast<std::int16_t*>(request.samples)[first + i] = s;
            }
        }
        offset_ += n * frameBytes;
        left -= n;
        if (offset_ >= chunk_->size) {
            ReturnCurrentChunk();
            TakeNextChunk();
        }
    }
    request.frames = wanted - left;
}

namespace {

std::uint32_t PcmObjectSize() { return sizeof(AudioDecoder_Pcm); }
bool PcmMatches(std::uint32_t code) { return code == fourcc::kPcm; }
bool PcmCreate(void* memory, const std::uintptr_t* p)
{
    auto* decoder = new (memory) AudioDecoder_Pcm();
    decoder->Init(reinterpret_cast<Allocator*>(p[0]), static_cast<std::uint32_t>(p[1]), static_cast<std::uint32_t>(p[2]),
                  static_cast<std::uint32_t>(p[3]), 0);
    return true;
}

}  // namespace

const CodecRegistration kPcmDecoderRegistration = {&PcmObjectSize, &PcmMatches, &PcmCreate, nullptr};

}  // namespace jx
