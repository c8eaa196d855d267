/*
 * Decodes blocks of 4-bit codes into float samples by prediction from the two previous outputs,
 * with raw 16-bit blocks mixed in. TakeBatchChunk points each channel at its stream inside a new
 * chunk, and Pump then draws samples from it through DecodeGwXaBlocks, which knows only whole
 * blocks. What a request leaves of a block waits in the channel's scratch for the next call. The
 * prediction histories live in the channel's job and run on from chunk to chunk.
 */
#include "movie/decoders/gwxa.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"

// The prediction relies on the project-wide -ffp-contract=off: a fused
// multiply-add would change its rounding.

namespace jx::Snd {

namespace {

// Weights of the last and the second-last output, picked by the upper four bits of a block's first
// byte. They are multiples of 1/64 and so exact in float.
constexpr float kPairs[4][2] = {{0.0f, 0.0f}, {0.9375f, 0.0f}, {1.796875f, -0.8125f}, {1.53125f, -0.859375f}};

// value(shift, code) = code * 2^(12 - shift), 0 for shifts 13..15; codes
// 8..15 stand for -8..-1.
const std::array<std::array<float, 16>, 16> kValues = [] {
    std::array<std::array<float, 16>, 16> t{};
    // Shift 0 spans -8 * 4096 = -32768 to 7 * 4096 = 28672, and shift 12 gives the bare code.
    // Shifts 13 to 15 keep the zeros of the initialisation, since 12 - s would be negative there.
    for (int s = 0; s <= 12; ++s)
        for (int c = 0; c < 16; ++c)
            t[s][c] = static_cast<float>((c < 8 ? c : c - 16) * (1 << (12 - s)));
    return t;
}();

}  // namespace

// Decodes whole blocks until count is used up or the next block does not fit before job.end. A
// count of 1 still writes a full block, so the destination needs room for count rounded up to
// whole blocks. On a stop, source stays at the block that was not decoded.
std::uint32_t DecodeGwXaBlocks(GwXaBlockJob& job, std::uint32_t& dataErrors)
{
    std::uint32_t written = 0;
    while (job.count >= 1) {
        if (!job.source || job.source >= job.end)
            break;
        const std::uint8_t* b = job.source;
        const auto room = static_cast<std::size_t>(job.end - b);
        if (b[0] == kGwXaRawMark) {
            if (room < kGwXaRawBlockBytes)
                break;
            // A raw block carries its own histories, so the coded block after it does not depend
            // on what came before.
            job.history1 = Be16(b + 1);
            job.history2 = Be16(b + 3);
            for (std::uint32_t i = 0; i < kGwXaBlockSamples; ++i)
                job.destination[i] = Be16(b + 5 + 2 * i);
            job.source += kGwXaRawBlockBytes;
        } else {
            if (room < kGwXaBlockBytes)
                break;
            unsigned k = b[0] >> 4;
            // An unknown pair is counted and decoded with pair 0, whose weights are zero, so the
            // samples become the plain table values.
            if (k > 3) {
                ++dataErrors;
                k = 0;
            }
            const float c1 = kPairs[k][0], c2 = kPairs[k][1];
            const auto& values = kValues[b[0] & 15];
            float h1 = job.history1, h2 = job.history2;
            for (std::uint32_t i = 0; i < kGwXaBlockSamples; ++i) {
                const std::uint8_t byte = b[1 + i / 2];
                // The upper half of a byte comes first: samples 0 and 1 are the high and low
                // halves of b[1].
                const unsigned code = (i & 1) ? byte & 15 : byte >> 4;
                // The order of the additions fixes the rounding, so keep the brackets. With pair
                // 2, shift 12, code 15 and histories 100 and 50: 179.6875 - 1 - 40.625 = 138.0625.
                // Nothing clamps the result.
                const float y = (h1 * c1 + values[code]) + h2 * c2;
                job.destination[i] = y;
                h2 = h1;
                h1 = y;
            }
            job.history1 = h1;
            job.history2 = h2;
            job.source += kGwXaBlockBytes;
        }
        job.destination += kGwXaBlockSamples;
        job.count -= static_cast<std::int32_t>(kGwXaBlockSamples);
        written += kGwXaBlockSamples;
    }
    return written;
}

// Serves a request in three steps: leftovers from scratch, whole blocks straight into the
// destination, then one block through scratch for the rest. Returns fewer than wanted when the
// chunk's sample count or its bytes run out.
std::uint32_t CGWXABLKDecf::Pump(GwXaChannel& ch, float* destination, std::uint32_t wanted)
{
    if (ch.remaining <= 0)
        return 0;
    wanted = static_cast<std::uint32_t>(std::min<std::int64_t>(wanted, ch.remaining));
    std::uint32_t written = 0;
    const std::uint32_t k = std::min(ch.leftover, wanted);
    if (k) {
        std::memcpy(destination, ch.scratchAt, k * sizeof(float));
        ch.scratchAt += k;
        ch.leftover -= k;
        ch.remaining -= k;
        wanted -= k;
        written += k;
    }
    // Rounded down to whole blocks, so the decoder cannot write past the caller's request.
    const std::uint32_t whole = wanted / kGwXaBlockSamples * kGwXaBlockSamples;
    if (whole) {
        ch.job.count = static_cast<std::int32_t>(whole);
        ch.job.destination = destination + written;
        const std::uint32_t got = DecodeGwXaBlocks(ch.job, dataErrors_);
        written += got;
        ch.remaining -= got;
        if (got < whole) {
            // The next block would leave the chunk: nothing more from it.
            ch.remaining = 0;
            ch.leftover = 0;
            return written;
        }
    }
    const std::uint32_t tail = wanted - whole;
    if (tail) {
        ch.job.count = static_cast<std::int32_t>(tail);
        // Scratch is free to overwrite: a tail exists only if the request outlasted the leftovers.
        ch.job.destination = ch.scratch;
        if (DecodeGwXaBlocks(ch.job, dataErrors_) < kGwXaBlockSamples) {
            ch.remaining = 0;
            ch.leftover = 0;
            return written;
        }
        std::memcpy(destination + written, ch.scratch, tail * sizeof(float));
        written += tail;
        ch.leftover = kGwXaBlockSamples - tail;
        ch.scratchAt = ch.scratch + tail;
        ch.remaining -= tail;
    }
    // The last block may hold more samples than the chunk announced; the surplus is dropped.
    if (ch.remaining <= 0)
        ch.leftover = 0;
    return written;
}

bool CGWXABLKDecf::Init(Allocator* allocator, std::uint32_t sampleRate, std::uint32_t channels, std::uint32_t option,
                        std::uint32_t)
{
    Release();
    allocator_ = allocator;
    sampleRate_ = sampleRate;
    channels_ = channels;
    option_ = option;
    batchFrames_ = sampleRate / 16;
    if (!allocator || channels < 1 || channels > kGwXaMaxChannels || batchFrames_ == 0)
        return false;
    // Computed in 64 bits because Alloc takes a 32-bit size and a wrapped product would give too
    // small a buffer.
    const std::uint64_t bufferBytes = (std::uint64_t{batchFrames_} + 4) * channels * sizeof(float);
    if (bufferBytes > 0xFFFFFFFFu)
        return false;
    void* states = allocator->Alloc(static_cast<std::uint32_t>(sizeof(GwXaChannel) * channels),
                                    "Snd::CGWXABLKDecf object", 0, 8, 0);
    if (!states)
        return false;
    states_ = static_cast<GwXaChannel*>(states);
    for (std::uint32_t c = 0; c < channels; ++c)
        new (&states_[c]) GwXaChannel();
    buffer_ = static_cast<float*>(
        allocator->Alloc(static_cast<std::uint32_t>(bufferBytes), "Snd::CGWXABLKDecf decoder buffer", 0, 4, 0));
    if (!buffer_) {
        Release();
        return false;
    }
    // Each channel keeps 4 spare floats in front of its batch. At 48000 Hz a batch is 3000 frames,
    // so channel 1 starts at 3004 + 4 = 3008.
    for (std::uint32_t c = 0; c < channels; ++c)
        batch_[c] = buffer_ + std::size_t{c} * (batchFrames_ + 4) + 4;
    return true;
}

void CGWXABLKDecf::Release()
{
    ReturnCurrentChunk();
    FreeBuffer(states_);
    FreeBuffer(buffer_);
    std::fill(std::begin(batch_), std::end(batch_), nullptr);
}

bool CGWXABLKDecf::TakeBatchChunk()
{
    // The channels run in step: whatever a channel still holds of the last
    // chunk is dropped (its blocks go back with the chunk), and a chunk that
    // does not hold its header and offsets gives no samples.
    for (std::uint32_t c = 0; c < channels_; ++c) {
        states_[c].remaining = 0;
        states_[c].leftover = 0;
        // Cleared before the chunk goes back, so no job points into returned memory; the block
        // decoder stops on a null source. The histories are left alone on purpose.
        states_[c].job.source = states_[c].job.end = nullptr;
    }
    ReturnCurrentChunk();
    TakeNextChunk();
    if (!chunk_)
        return false;
    std::uint32_t samples = 0;
    const std::uint8_t* starts[kGwXaMaxChannels] = {};
    // True means that a chunk was taken, not that it holds samples; false is kept for the end of
    // the chunks.
    if (!ReadChunkHeader(channels_, &samples, starts))
        return true;
    for (std::uint32_t c = 0; c < channels_; ++c) {
        GwXaChannel& ch = states_[c];
        ch.remaining = samples;
        ch.job.source = starts[c];
        // The limit is the end of the chunk for each channel, not the start of the next channel's
        // stream; the sample count is what normally stops a channel earlier.
        ch.job.end = chunk_->data + chunk_->size;
    }
    return true;
}

}  // namespace jx::Snd

namespace jx {

namespace {

std::uint32_t GwXaObjectSize() { return sizeof(Snd::CGWXABLKDecf); }
bool GwXaMatches(std::uint32_t code) { return code == fourcc::kGwXa; }
}  // namespace

// The size function and the creator must name the same class, as the object is built in place.
const CodecRegistration kGwXaDecoderRegistration = {&GwXaObjectSize, &GwXaMatches,
                                                    &CreateAudioDecoderInPlace<Snd::CGWXABLKDecf>, nullptr};

}  // namespace jx
