#include "movie/decoders/gwl3.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"

namespace jx::Snd {

namespace {

using layer3::kGranuleLines;

float* AllocFloats(Allocator* allocator, std::uint32_t count, const char* name)
{
    auto* p = static_cast<float*>(allocator->Alloc(count * static_cast<std::uint32_t>(sizeof(float)), name, 0, 4, 0));
    if (p)
        std::fill(p, p + count, 0.0f);
    return p;
}

}  // namespace

// ---------------------------------------------------------------- frame decoder

void GwLayer3FrameDecoder::Setup(Allocator* allocator, bool monoOnly)
{
    allocator_ = allocator;
    monoOnly_ = monoOnly;
}

void GwLayer3FrameDecoder::Release()
{
    for (float** p : {&frame_, &overlap_, &history_}) {
        if (*p && allocator_)
            allocator_->Free(*p, 0);
        *p = nullptr;
    }
    started_ = false;
}

bool GwLayer3FrameDecoder::Start(std::uint8_t header)
{
    // The decoded frame is sized here, so the channel count is the first
    // frame's for the rest of the decoder's life.
    const std::uint32_t channels = monoOnly_ ? 1 : layer3::ParseHeader(header).channels;
    if (started_ && history_ && allocator_)
        allocator_->Free(history_, 0);
    history_ = AllocFloats(allocator_, channels * layer3::kSynthHistoryFloats, "PolySynthHistoryF");
    if (!frame_)
        frame_ = AllocFloats(allocator_, channels * kGranuleLines, "GwLayer3DecodedFrame");
    if (!overlap_)
        overlap_ = AllocFloats(allocator_, channels * layer3::kOverlapFloats, "MP3HybridHistory");
    if (!history_ || !frame_ || !overlap_) {
        Release();
        return false;
    }
    channels_ = channels;
    for (std::uint32_t c = 0; c < channels; ++c) {
        synth_[c].history = history_ + c * layer3::kSynthHistoryFloats;
        synth_[c].position = 0;
    }
    started_ = true;
    return true;
}

std::int32_t GwLayer3FrameDecoder::DecodeFrame(const std::uint8_t* frame, const std::uint8_t* end)
{
    if (frame >= end || !started_)
        return -1;
    const layer3::Header header = layer3::ParseHeader(frame[0]);
    // Version 1 leaves the side information's layout, and so the frame's
    // length, unknown.
    if (header.version == 1)
        return -1;
    layer3::BitReader bits(frame, static_cast<std::size_t>(end - frame));
    bits.Skip(8);
    layer3::ReadSideInfo(bits, header, header.channels, side_);
    std::size_t mainBits = bits.Position();
    for (std::uint32_t c = 0; c < header.channels; ++c)
        mainBits += side_.channel[c].part23Length;
    const std::size_t length = (mainBits + 7) / 8;
    if (bits.Past() || length > static_cast<std::size_t>(end - frame))
        return -1;

    ++framesDecoded_;
    bool refused = header.rateIndex == 3 || header.channels != channels_;
    for (std::uint32_t c = 0; c < header.channels; ++c)
        if (side_.channel[c].windowSwitching && side_.channel[c].blockType == 0)
            refused = true;
    if (refused) {
        std::fill(frame_, frame_ + channels_ * kGranuleLines, 0.0f);
        return static_cast<std::int32_t>(length);
    }

    const bool intensity = header.mode == 1 && (header.modeExtension & 1);
    std::size_t at = bits.Position();
    for (std::uint32_t c = 0; c < header.channels; ++c) {
        const std::size_t channelEnd = at + side_.channel[c].part23Length;
        bits.Seek(at);
        std::fill(lines_[c], lines_[c] + kGranuleLines, 0.0f);
        layer3::DecodeSpectrum(bits, channelEnd, header, side_.channel[c], side_.scfsi[c], side_.granule,
                               intensity && c == 1, scale_[c], lines_[c]);
        at = channelEnd;
    }
    if (header.channels == 2)
        layer3::JointStereo(header, side_, scale_[1], lines_[0], lines_[1]);
    for (std::uint32_t c = 0; c < header.channels; ++c)
        layer3::SynthesiseGranule(header, side_.channel[c], lines_[c], overlap_ + c * layer3::kOverlapFloats,
                                  synth_[c], frame_ + c * kGranuleLines);
    return static_cast<std::int32_t>(length);
}

void GwLayer3FrameDecoder::TakeStream(const std::uint8_t* begin, const std::uint8_t* end, std::int32_t samples)
{
    position_ = begin;
    end_ = end;
    ended_ = begin >= end;
    samplesRemaining_ = samples;
    available_ = 0;
    readIndex_ = 0;
}

bool GwLayer3FrameDecoder::ApplyPcmBlock()
{
    const std::size_t room = static_cast<std::size_t>(end_ - position_);
    if (room < 5)
        return false;
    const std::int32_t p = Be16(position_ + 1);
    const std::int32_t n = Be16(position_ + 3);
    const std::size_t samples = n > 0 ? static_cast<std::size_t>(n) * channels_ : 0;
    if (5 + 2 * samples > room)
        return false;
    // Samples whose place 576 - P + i falls outside the granule are dropped.
    const std::uint8_t* s = position_ + 5;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t at = static_cast<std::int32_t>(kGranuleLines) - p + i;
        for (std::uint32_t c = 0; c < channels_; ++c, s += 2)
            if (at >= 0 && at < static_cast<std::int32_t>(kGranuleLines))
                frame_[c * kGranuleLines + static_cast<std::uint32_t>(at)] = Be16(s);
    }
    position_ += 5 + 2 * samples;
    return true;
}

std::uint32_t GwLayer3FrameDecoder::ReadSamples(float* const* outputs, std::uint32_t outputCount, std::uint32_t count)
{
    if (samplesRemaining_ >= 0) {
        if (samplesRemaining_ == 0)
            return 0;
        count = static_cast<std::uint32_t>(std::min<std::int64_t>(count, samplesRemaining_));
    }
    std::uint32_t written = 0;
    while (count > 0) {
        if (available_ == 0) {
            // A frame needs its skipped byte and at least its header byte.
            if (ended_ || end_ - position_ < 2) {
                ended_ = true;
                break;
            }
            const std::uint8_t* frame = position_ + 1;
            if (firstFrame_) {
                if (!Start(frame[0])) {
                    ended_ = true;
                    break;
                }
                skip_ = kGwL3StartSkip;
                firstFrame_ = false;
            }
            const std::int32_t length = DecodeFrame(frame, end_);
            if (length < 0) {
                ended_ = true;
                break;
            }
            position_ = frame + length;
            available_ = kGranuleLines;
            readIndex_ = 0;
            if (position_ < end_ && *position_ == kGwL3PcmMark && !ApplyPcmBlock()) {
                // A PCM block that would leave the chunk is ignored and the
                // stream ends after this frame.
                position_ = end_;
            }
        }
        if (skip_) {
            if (skip_ >= available_) {
                skip_ -= available_;
                available_ = 0;
                continue;
            }
            readIndex_ += skip_;
            available_ -= skip_;
            skip_ = 0;
        }
        const std::uint32_t k = std::min(count, available_);
        const std::uint32_t copies = std::min(channels_, outputCount);
        for (std::uint32_t c = 0; c < copies; ++c)
            std::memcpy(outputs[c] + written, frame_ + c * kGranuleLines + readIndex_, k * sizeof(float));
        readIndex_ += k;
        available_ -= k;
        if (samplesRemaining_ >= 0)
            samplesRemaining_ -= k;
        count -= k;
        written += k;
    }
    return written;
}

// ---------------------------------------------------------------- decoder

bool CGWLayer3DecF::Init(Allocator* allocator, std::uint32_t sampleRate, std::uint32_t channels,
                         std::uint32_t option, std::uint32_t)
{
    Release();
    allocator_ = allocator;
    sampleRate_ = sampleRate;
    channels_ = channels;
    option_ = option;
    batchFrames_ = sampleRate / 32;
    if (!allocator || channels < 1 || channels > kGwL3MaxChannels || batchFrames_ == 0)
        return false;
    // rate / 32 x 6 channels x 4 bytes stays below 2^32.
    decoderCount_ = channels > 2 ? channels : 1;
    void* memory = allocator->Alloc(static_cast<std::uint32_t>(sizeof(GwLayer3FrameDecoder) * decoderCount_),
                                    "Snd::CGWLayer3DecF object", 0, alignof(GwLayer3FrameDecoder), 0);
    if (!memory) {
        decoderCount_ = 0;
        return false;
    }
    decoders_ = static_cast<GwLayer3FrameDecoder*>(memory);
    for (std::uint32_t i = 0; i < decoderCount_; ++i) {
        new (&decoders_[i]) GwLayer3FrameDecoder();
        decoders_[i].Setup(allocator, channels > 2);
    }
    // Zeroed, so a channel the stream never writes gives silence.
    buffer_ = AllocFloats(allocator, batchFrames_ * channels, "Snd::CGWLayer3DecF decoder buffer");
    if (!buffer_) {
        Release();
        return false;
    }
    for (std::uint32_t c = 0; c < channels; ++c)
        batch_[c] = buffer_ + std::size_t{c} * batchFrames_;
    return true;
}

void CGWLayer3DecF::Release()
{
    ReturnCurrentChunk();
    for (std::uint32_t i = 0; i < decoderCount_; ++i) {
        decoders_[i].Release();
        decoders_[i].~GwLayer3FrameDecoder();
    }
    decoderCount_ = 0;
    FreeBuffer(decoders_);
    FreeBuffer(buffer_);
    std::fill(std::begin(batch_), std::end(batch_), nullptr);
}

bool CGWLayer3DecF::FillBatch(std::uint32_t* written, std::uint32_t n)
{
    if (decoderCount_ == 1) {
        // One shared stream fills every channel's batch buffer.
        float* outputs[kGwL3MaxChannels];
        for (std::uint32_t c = 0; c < channels_; ++c)
            outputs[c] = batch_[c] + written[0];
        const std::uint32_t got = decoders_[0].ReadSamples(outputs, channels_, n - written[0]);
        for (std::uint32_t c = 0; c < channels_; ++c)
            written[c] += got;
        return got == 0;
    }
    return BatchingAudioDecoder::FillBatch(written, n);
}

bool CGWLayer3DecF::TakeBatchChunk()
{
    // Channels run in step: what a stream still holds of the last chunk is
    // dropped with it.
    for (std::uint32_t i = 0; i < decoderCount_; ++i)
        decoders_[i].TakeStream(nullptr, nullptr, 0);
    ReturnCurrentChunk();
    TakeNextChunk();
    if (!chunk_)
        return false;
    // A stream runs from its offset to the chunk's end.
    std::uint32_t samples = 0;
    const std::uint8_t* starts[kGwL3MaxChannels] = {};
    if (!ReadChunkHeader(decoderCount_, &samples, starts))
        return true;
    // A negative count means "no limit": a header count past the signed
    // range is held to the largest limit instead.
    for (std::uint32_t i = 0; i < decoderCount_; ++i)
        decoders_[i].TakeStream(starts[i], chunk_->data + chunk_->size,
                                static_cast<std::int32_t>(std::min<std::uint32_t>(samples, INT32_MAX)));
    return true;
}

}  // namespace jx::Snd

namespace jx {

namespace {
std::uint32_t GwLayer3ObjectSize() { return sizeof(Snd::CGWLayer3DecF); }
bool GwLayer3Matches(std::uint32_t code) { return code == fourcc::kGwLayer3; }
}  // namespace

const CodecRegistration kGwLayer3DecoderRegistration = {&GwLayer3ObjectSize, &GwLayer3Matches,
                                                        &CreateAudioDecoderInPlace<Snd::CGWLayer3DecF>, nullptr};

}  // namespace jx
