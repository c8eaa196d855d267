/*
 * Decodes IMA ADPCM blocks in two layouts, the Microsoft one and the FLV one, into interleaved
 * 16-bit or float samples. Init allocates the channel states and a buffer for one decoded block;
 * Process then walks the input chunks block by block and calls the layout's DecodeBlock, which
 * expands codes through ImaAdpcmChannel::Step. Frames of a block that a request does not take stay
 * in the buffer for the next call. Each block header resets predictor and step index, so nothing
 * is predicted across blocks.
 */
#include "movie/decoders/ima_adpcm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"

namespace jx {

// Looked up with the low three bits of a code; the sign bit has no influence on the step size.
const std::int32_t kImaIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

const std::int32_t kImaStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

namespace {


// Slightly more than 1 / 32768: 32767 becomes 1.0 after rounding to float, and -32768 lands just
// below -1.
constexpr double kToFloat = 32769.0 / 1073741824.0;

// The count covers all channels, so callers multiply frames by channels first.
void Deliver(const std::int16_t* from, std::size_t samples, bool asFloat, void* out)
{
    if (!asFloat) {
        std::memcpy(out, from, samples * sizeof(std::int16_t));
        return;
    }
    auto* f = static_cast<float*>(out);
    for (std::size_t i = 0; i < samples; ++i)
        f[i] = static_cast<float>(from[i] * kToFloat);
}

// Most significant bit of each byte first.
class BitReader {
public:
    // The reader knows no length; the caller must hand it a whole block.
    explicit BitReader(const std::uint8_t* data) : data_(data) {}
    std::uint32_t Read(unsigned bits)
    {
        std::uint32_t v = 0;
        // Values may cross byte borders. From the byte 0xB4 (10110100), Read(2) gives 2 and a
        // following Read(3) gives 6.
        for (unsigned i = 0; i < bits; ++i, ++at_)
            v = v << 1 | ((data_[at_ >> 3] >> (7 - (at_ & 7))) & 1u);
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t at_ = 0;
};

}  // namespace

std::int32_t ImaAdpcmChannel::Step(unsigned code)
{
    // With step 7, code 7 gives (49 >> 2) + 0 = 12 and code 15 gives -12. Adding the shifted steps
    // one by one would give 7 + 3 + 1 = 11, so the two forms are not interchangeable. The sign is
    // applied last, which makes both directions round alike.
    std::int32_t diff = ((step * static_cast<std::int32_t>(code & 7)) >> 2) + (step >> 3);
    if (code & 8)
        diff = -diff;
    predictor = std::clamp(predictor + diff, -32768, 32767);
    // The index moves only after the old step has been used. From index 0, code 7 leads to index 8
    // and step 16; the clamp keeps the lookup inside the 89 entries.
    index = std::clamp(index + kImaIndexTable[code & 7], 0, 88);
    step = kImaStepTable[index];
    return predictor;
}

void ImaAdpcmChannel::Reset(std::int32_t predictorValue, std::int32_t indexValue)
{
    predictor = predictorValue;
    // A header can hold an index beyond the table, such as 200 in the Microsoft layout's whole
    // byte, which becomes 88.
    index = std::clamp(indexValue, 0, 88);
    step = kImaStepTable[index];
}

bool ImaAdpcmDecoder::Init(Allocator* allocator, std::uint32_t sampleRate, std::uint32_t channels, std::uint32_t,
                           std::uint32_t extra)
{
    // Runs before allocator_ is replaced, so a repeated Init first gives back what the earlier one
    // obtained.
    Release();
    allocator_ = allocator;
    channels_ = channels;
    const std::uint32_t n = SamplesPerBlockFor(sampleRate);
    // A sample count of 0 means that the layout does not support this rate.
    if (!allocator || (channels != 1 && channels != 2) || n == 0)
        return false;
    // Blocks of another size would be read across their boundaries and
    // decode to noise with a wrong frame count.
    const std::uint32_t fixed = FixedBlockBytes(channels);
    // A zero on either side, no size given or no fixed size, skips the comparison.
    if (extra != 0 && fixed != 0 && extra != fixed) {
        char text[160];
        std::snprintf(text, sizeof text, "IMA ADPCM: the stream's blocks are %u bytes; this decoder reads %u-byte blocks",
                      static_cast<unsigned>(extra), static_cast<unsigned>(fixed));
        ReportDecoderMessage(text);
        return false;
    }
    samplesPerBlock_ = n;
    // The codec object is constructed in this memory, so a smaller figure from CodecBytes must not
    // shrink it.
    const std::uint32_t codecBytes = std::max<std::uint32_t>(CodecBytes(), sizeof(ImaAdpcmBlockCodec));
    void* codecMemory = allocator->Alloc(codecBytes, CodecName(), 0, 16, 0);
    if (!codecMemory)
        return false;
    codec_ = new (codecMemory) ImaAdpcmBlockCodec();
    codec_->channels = channels;
    codec_->samplesPerBlock = n;
    // Room for one decoded block: 1024 stereo frames take 4096 bytes.
    buffer_ = static_cast<std::int16_t*>(allocator->Alloc(n * channels * 2, BufferName(), 0, 16, 0));
    if (!buffer_) {
        Release();
        return false;
    }
    leftover_ = 0;
    leftoverAt_ = buffer_;
    return true;
}

void ImaAdpcmDecoder::Release()
{
    ReturnCurrentChunk();
    FreeBuffer(buffer_);
    FreeBuffer(codec_);
    leftover_ = 0;
    // This pointed into the buffer that has just been freed.
    leftoverAt_ = nullptr;
}

// `frames` carries the wanted count in and the delivered count out. Fewer frames come back only
// when the input has run dry or the decoder has no buffer.
void ImaAdpcmDecoder::Process(SampleRequest** requestPointer)
{
    if (!requestPointer || !*requestPointer)
        return;
    SampleRequest& request = **requestPointer;
    if (!buffer_) {
        request.frames = 0;
        return;
    }
    const bool asFloat = request.format == 1;
    const std::size_t sampleBytes = asFloat ? sizeof(float) : sizeof(std::int16_t);
    auto* out = static_cast<std::uint8_t*>(request.samples);
    std::uint32_t left = request.frames;
    const std::uint32_t n = samplesPerBlock_;

    // Left-over frames precede the next block in time, so they go out first. If the request still
    // wants more, leftover_ is 0 from here on and buffer_ may be overwritten.
    if (leftover_ > 0 && left > 0) {
        const std::uint32_t k = std::min(left, leftover_);
        Deliver(leftoverAt_, std::size_t{k} * channels_, asFloat, out);
        leftoverAt_ += std::size_t{k} * channels_;
        out += std::size_t{k} * channels_ * sampleBytes;
        leftover_ -= k;
        left -= k;
    }
    if (!chunk_)
        TakeNextChunk();
    const std::uint32_t blockBytes = BlockBytes();
    // In the check below the size comparison has to come first, since the unsigned subtraction
    // would wrap for a chunk smaller than a block.
    while (left > 0 && chunk_) {
        // Only whole blocks are read: a tail shorter than a block is dropped.
        if (chunk_->size < blockBytes || offset_ > chunk_->size - blockBytes) {
            ReturnCurrentChunk();
            TakeNextChunk();
            continue;
        }
        const std::uint8_t* block = chunk_->data + offset_;
        // 16-bit blocks can be decoded straight into the caller's memory; float output has to pass
        // through buffer_. A request for exactly one block takes the other branch and leaves
        // nothing over.
        if (left > n) {
            if (asFloat) {
                DecodeBlock(block, buffer_);
                Deliver(buffer_, std::size_t{n} * channels_, true, out);
            } else {
                DecodeBlock(block, reinterpret_cast<std::int16_t*>(out));
            }
            out += std::size_t{n} * channels_ * sampleBytes;
            left -= n;
        } else {
            DecodeBlock(block, buffer_);
            Deliver(buffer_, std::size_t{left} * channels_, asFloat, out);
            // With blocks of 1024 frames and 100 wanted, 924 stay behind, starting at frame 100 of
            // the buffer.
            leftover_ = n - left;
            leftoverAt_ = buffer_ + std::size_t{left} * channels_;
            left = 0;
        }
        offset_ += blockBytes;
        // A used-up chunk goes back at once, not on the next call.
        if (offset_ == chunk_->size) {
            ReturnCurrentChunk();
            TakeNextChunk();
        }
    }
    // A request for 3000 frames with 2048 available ends with 952 unfilled and reports 2048.
    request.frames -= left;
}

// Each channel has a four-byte header: the predictor, low byte first, the step index, and a byte
// that is not read. The predictor itself is frame 0, so the codes begin with frame 1.
void AudioDecoder_MsImaAdpcm::DecodeBlock(const std::uint8_t* data, std::int16_t* out)
{
    const std::uint32_t ch = channels_;
    for (std::uint32_t c = 0; c < ch; ++c) {
        const std::uint8_t* h = data + 4 * c;
        const auto predictor = static_cast<std::int16_t>(h[0] | h[1] << 8);
        codec_->channel[c].Reset(predictor, h[2]);
        out[c] = predictor;
    }
    const std::uint8_t* codes = data + 4 * ch;
    if (ch == 1) {
        ImaAdpcmChannel& s = codec_->channel[0];
        for (std::uint32_t i = 0; i < (kFramesPerBlock - 1) / 2; ++i) {
            // The low nibble is the earlier sample; swapping the two calls would also spoil the
            // state for all later codes of the block.
            out[1 + 2 * i] = static_cast<std::int16_t>(s.Step(codes[i] & 15));
            out[2 + 2 * i] = static_cast<std::int16_t>(s.Step(codes[i] >> 4));
        }
        return;
    }
    // Groups of 8 frames: 4 bytes of channel 0 codes, then 4 of channel 1.
    for (std::uint32_t g = 0; g < (kFramesPerBlock - 1) / 8; ++g) {
        const std::uint8_t* group = codes + 8 * g;
        // Group 1 starts at frame 9, which is sample 18 of the interleaved output.
        std::int16_t* frames = out + 2 * (1 + 8 * g);
        for (std::uint32_t c = 0; c < 2; ++c) {
            ImaAdpcmChannel& s = codec_->channel[c];
            for (std::uint32_t i = 0; i < 4; ++i) {
                const std::uint8_t b = group[4 * c + i];
                // Byte i of a channel's four holds frames 2i and 2i + 1 of the group; for channel
                // 1 and i = 3 these are samples 13 and 15.
                frames[2 * (2 * i) + c] = static_cast<std::int16_t>(s.Step(b & 15));
                frames[2 * (2 * i + 1) + c] = static_cast<std::int16_t>(s.Step(b >> 4));
            }
        }
    }
}

std::uint32_t AudioDecoder_FlvImaAdpcm::SamplesPerBlockFor(std::uint32_t sampleRate) const
{
    // The block length grows with the rate, so a block lasts about 46 ms at each of the four. The
    // 0 for other rates makes Init refuse them.
    switch (sampleRate) {
    case 5512: return 256;
    case 11025: return 512;
    case 22050: return 1024;
    case 44100: return 2048;
    default: return 0;
    }
}

void AudioDecoder_FlvImaAdpcm::DecodeBlock(const std::uint8_t* data, std::int16_t* out)
{
    const std::uint32_t ch = channels_;
    BitReader bits(data);
    // Read only to move past them; the codes below are taken as four bits wide.
    bits.Read(2);
    for (std::uint32_t c = 0; c < ch; ++c) {
        // The cast restores the sign of the 16 bits, so 0xFFFE is -2. The six-bit index cannot
        // exceed 63.
        const auto predictor = static_cast<std::int16_t>(bits.Read(16));
        codec_->channel[c].Reset(predictor, static_cast<std::int32_t>(bits.Read(6)));
        out[c] = predictor;
    }
    // Mono codes start byte-aligned at byte 3; stereo pairs at bit 46.
    for (std::uint32_t i = 1; i < samplesPerBlock_; ++i)
        for (std::uint32_t c = 0; c < ch; ++c)
            out[i * ch + c] = static_cast<std::int16_t>(codec_->channel[c].Step(bits.Read(4)));
}

namespace {

// Tells how much memory a decoder needs, for creation in place in memory that already exists.
template <typename Decoder>
std::uint32_t ObjectSize()
{
    return sizeof(Decoder);
}

bool MatchesMsad(std::uint32_t code) { return code == fourcc::kMsImaAdpcm; }
bool MatchesFlad(std::uint32_t code) { return code == fourcc::kFlvImaAdpcm; }

}  // namespace

// Ties a stream's codec code to the size, the match function and the in-place creation of one
// decoder class.
const CodecRegistration kMsImaAdpcmDecoderRegistration = {&ObjectSize<AudioDecoder_MsImaAdpcm>, &MatchesMsad,
                                                          &CreateAudioDecoderInPlace<AudioDecoder_MsImaAdpcm>, nullptr};
const CodecRegistration kFlvImaAdpcmDecoderRegistration = {&ObjectSize<AudioDecoder_FlvImaAdpcm>, &MatchesFlad,
                                                           &CreateAudioDecoderInPlace<AudioDecoder_FlvImaAdpcm>, nullptr};

}  // namespace jx
