#include "movie/decoders/batch.h"

#include <algorithm>

namespace jx::Snd {

bool BatchingAudioDecoder::FillBatch(std::uint32_t* written, std::uint32_t n)
{
    bool dry = false;
    for (std::uint32_t c = 0; c < channels_; ++c) {
        const std::uint32_t got = PumpChannel(c, batch_[c] + written[c], n - written[c]);
        written[c] += got;
        if (got == 0 && written[c] < n)
            dry = true;
    }
    return dry;
}

bool BatchingAudioDecoder::ReadChunkHeader(std::uint32_t streams, std::uint32_t* samples,
                                           const std::uint8_t** starts) const
{
    if (!chunk_)
        return false;
    const std::uint32_t size = chunk_->size;
    const std::uint32_t header = 4 + 4 * channels_;
    if (size < header || streams > channels_)
        return false;
    const std::uint8_t* data = chunk_->data;
    auto be32 = [](const std::uint8_t* p) {
        return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
               static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    };
    for (std::uint32_t i = 0; i < streams; ++i) {
        const std::uint32_t offset = be32(data + 4 + 4 * i);
        if (offset > size - header)
            return false;
        starts[i] = data + header + offset;
    }
    *samples = be32(data);
    return true;
}

void BatchingAudioDecoder::Process(SampleRequest** requestPointer)
{
    if (!requestPointer || !*requestPointer)
        return;
    SampleRequest& request = **requestPointer;
    if (!batch_[0] || channels_ == 0 || channels_ > kBatchMaxChannels) {
        request.frames = 0;
        return;
    }
    const std::uint32_t wanted = request.frames;
    std::uint32_t delivered = 0;
    bool more = true;
    while (more && delivered < wanted) {
        const std::uint32_t n = std::min(wanted - delivered, batchFrames_);
        std::uint32_t written[kBatchMaxChannels] = {};
        for (;;) {
            const bool dry = FillBatch(written, n);
            const std::uint32_t least = *std::min_element(written, written + channels_);
            if (least == n)
                break;
            if (dry) {
                // The channels run in step: frames only some channels wrote
                // are dropped with the rest of the chunk.
                std::fill(written, written + channels_, least);
                if (!TakeBatchChunk()) {
                    more = false;
                    break;
                }
            }
        }
        const std::uint32_t frames = *std::min_element(written, written + channels_);
        if (request.format == 1) {
            float* out = static_cast<float*>(request.samples) + std::size_t{delivered} * channels_;
            if (channels_ == 2) {
                // Stereo interleaved in one pass the compiler can vectorise.
                const float* left = batch_[0];
                const float* right = batch_[1];
                for (std::uint32_t i = 0; i < frames; ++i) {
                    out[2 * i] = static_cast<float>(left[i] * kToFloat);
                    out[2 * i + 1] = static_cast<float>(right[i] * kToFloat);
                }
            } else {
                for (std::uint32_t i = 0; i < frames; ++i)
                    for (std::uint32_t c = 0; c < channels_; ++c)
                        *out++ = static_cast<float>(batch_[c][i] * kToFloat);
            }
        } else {
            std::int16_t* out = static_cast<std::int16_t*>(request.samples) + std::size_t{delivered} * channels_;
            for (std::uint32_t i = 0; i < frames; ++i)
                for (std::uint32_t c = 0; c < channels_; ++c) {
                    float& v = batch_[c][i];
                    if (!(v > -32768.0f))
                        v = -32768.0f;
                    else if (v > 32767.0f)
                        v = 32767.0f;
                    *out++ = static_cast<std::int16_t>(v);
                }
        }
        delivered += frames;
        if (!chunk_)
            more = false;
    }
    request.frames = delivered;
}

}  // namespace jx::Snd
