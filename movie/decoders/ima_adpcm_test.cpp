/*
 * Checks the IMA ADPCM decoders against a separately written model of the two block layouts, and
 * the model against ffmpeg. Random or ffmpeg-made blocks are cut into chunks, queued in a
 * TestStream and pulled through a decoder found by its four-character code; the samples must equal
 * what Model computes from the same bytes. The order is Create, AttachInput, then Ask; where leaks
 * are checked, Destroy comes before the allocator's count is read. The ffmpeg tests skip
 * themselves when ffmpeg or sox is missing.
 */
#include "movie/decoders/ima_adpcm.h"

#include <ostream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"
#include "movie/testing/chunk_stream.h"
#include "movie/testing/support.h"

namespace jx {
namespace {

using jx::testing::TestStream;
using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;

// ---------------------------------------------------------------- model
// A reference decoder written separately from the decoder, block by block
// from the layouts. The step rule can be switched to ffmpeg's (its WAV
// decoder rounds, its SWF decoder sums shifted steps), so that the model's
// parsing can be checked against ffmpeg exactly; with the product form it
// is the reference for ours.
enum class Rule { kProduct, kBitwise, kRounded };

// Unlike ImaAdpcmChannel this keeps no cached step: the step is looked up from the index for each
// code, so index must be within 0..88 before Code is called.
struct ModelChannel {
    int predictor = 0;
    int index = 0;
    // Applies one 4-bit code: bits 0 to 2 are the magnitude, bit 3 the sign. At step 7 magnitude 7
    // gives 13 by kRounded (15 * 7 >> 3), 11 by kBitwise (0 + 7 + 3 + 1) and 12 by kProduct (49 >>
    // 2, plus 0).
    int Code(int code, Rule rule)
    {
        // Read before the index moves: a code is scaled by the step that its predecessors chose,
        // and its own index change counts from the next code on.
        const int step = kImaStepTable[index];
        int diff;
        if (rule == Rule::kRounded) {
            diff = ((2 * (code & 7) + 1) * step) >> 3;
        } else if (rule == Rule::kBitwise) {
            diff = step >> 3;
            if (code & 4)
                diff += step;
            if (code & 2)
                diff += step >> 1;
            if (code & 1)
                diff += step >> 2;
        } else {
            // Multiplication binds tighter than the shift, so this is (step * magnitude) >> 2.
            // Shifting first would lose the low bits of the step: for 7 * 7 it would give 7
            // instead of 12.
            diff = (step * (code & 7) >> 2) + (step >> 3);
        }
        predictor += (code & 8) ? -diff : diff;
        // The clamped value is what the next code builds on, so clamping only the output would let
        // the state run away from the decoder's after a loud passage.
        predictor = std::max(-32768, std::min(32767, predictor));
        // The sign bit is masked off, so codes 7 and 15 both raise the index by 8.
        index = std::max(0, std::min(88, index + kImaIndexTable[code & 7]));
        return predictor;
    }
};

// "MSAD": code k of channel c sits in 4-byte run k / 8 of that channel.
Samples ModelMsad(const Bytes& data, int channels, Rule rule)
{
    Samples out;
    const std::size_t blockBytes = 512u * channels;
    // The condition admits whole blocks only, so a cut tail yields no frames, as is expected of
    // the decoder for the end of a chunk.
    for (std::size_t b = 0; b + blockBytes <= data.size(); b += blockBytes) {
        const std::uint8_t* block = data.data() + b;
        ModelChannel ch[2];
        Samples frames(1017u * channels);
        for (int c = 0; c < channels; ++c) {
            // Little-endian with a sign: bytes 0x00 0x80 make 0x8000, which the cast turns into
            // -32768.
            ch[c].predictor = static_cast<std::int16_t>(block[4 * c] | block[4 * c + 1] << 8);
            ch[c].index = std::min<int>(block[4 * c + 2], 88);
            // The header predictor is itself the block's first frame. That is why 508 bytes of
            // codes per channel, 1,016 codes, give 1,017 frames.
            frames[c] = static_cast<std::int16_t>(ch[c].predictor);
        }
        for (int k = 0; k < 1016; ++k)
            for (int c = 0; c < channels; ++c) {
                // Mono codes are contiguous after the 4-byte header. Stereo alternates 4-byte runs
                // after 8 header bytes: code 9 of channel 1 is in byte 8 + 8 + 4 + 0 = 20, and its
                // last code, 1015, in byte 8 + 1008 + 4 + 3 = 1023, the end of the block.
                const std::size_t byte = channels == 1 ? 4 + k / 2 : 8 + 8 * (k / 8) + 4 * c + (k % 8) / 2;
                // The low half of a byte comes first in time, so even codes take bits 0 to 3 and
                // odd codes bits 4 to 7.
                const int code = (k & 1) ? block[byte] >> 4 : block[byte] & 15;
                frames[(1 + k) * channels + c] = static_cast<std::int16_t>(ch[c].Code(code, rule));
            }
        out.insert(out.end(), frames.begin(), frames.end());
    }
    return out;
}

// "FLAD" (and ffmpeg's packets with n = 4096): the bit string, read out
// of a vector of bits.
Samples ModelFlad(const Bytes& data, int channels, int n, Rule rule)
{
    Samples out;
    // Mono needs 2 + 22 + 4 * (n - 1) bits, which is 4 bits short of n / 2 + 3 bytes; stereo needs
    // 2 + 44 + 8 * (n - 1), which is 2 bits short of n + 5 bytes. The next block starts on a byte
    // boundary, after those spare bits.
    const std::size_t blockBytes = channels == 1 ? n / 2 + 3 : n + 5;
    for (std::size_t b = 0; b + blockBytes <= data.size(); b += blockBytes) {
        std::vector<int> bits;
        // Highest bit first, so that fields crossing byte boundaries read as consecutive entries.
        for (std::size_t i = 0; i < blockBytes; ++i)
            for (int j = 7; j >= 0; --j)
                bits.push_back(data[b + i] >> j & 1);
        // The first two bits of the block are skipped; no field is taken from them.
        std::size_t at = 2;
        // Takes the next `count` bits as an unsigned number, first bit highest: 1, 0, 1, 1 gives
        // 11. It advances `at`, so the order of the calls is the layout. The checked at() throws
        // if a wrong block length makes it run past the end.
        auto read = [&](int count) {
            int v = 0;
            while (count--)
                v = v * 2 + bits.at(at++);
            return v;
        };
        ModelChannel ch[2];
        for (int c = 0; c < channels; ++c) {
            ch[c].predictor = static_cast<std::int16_t>(read(16));
            // Six bits reach 63 at most, so no clamp to 88 is needed here, unlike the whole index
            // byte in ModelMsad.
            ch[c].index = read(6);
            // Pushed while the headers are read, channel by channel, which already is the
            // interleaved first frame; the loop below therefore starts at frame 1.
            out.push_back(static_cast<std::int16_t>(ch[c].predictor));
        }
        for (int i = 1; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                out.push_back(static_cast<std::int16_t>(ch[c].Code(read(4), rule)));
    }
    return out;
}

// ---------------------------------------------------------------- driver

std::uint32_t Fourcc(const char* text) { return MakeFourCC(text[0], text[1], text[2], text[3]); }

// Holds a decoder created through its registration and the allocator that counts its memory. The
// allocator is declared first, so it is destroyed last and outlives `created`.
struct Decoder {
    TrackingAllocator allocator{"ima test"};
    CreatedAudioDecoder created;
    // `blockBytes`: the stream's block size as its container names it (0: not known).
    bool Create(const char* fourcc, std::uint32_t rate, std::uint32_t channels, std::uint32_t blockBytes = 0)
    {
        const CodecRegistration* r = FindDecoder(Fourcc(fourcc), CodecGroup::kAudio);
        if (!r)
            return false;
        // The values stand in the order of the parameters of ImaAdpcmDecoder::Init: allocator,
        // rate, channels, option (0 here) and extra, each widened to pointer size.
        const std::uintptr_t p[] = {reinterpret_cast<std::uintptr_t>(&allocator), rate, channels, 0, blockBytes};
        return created.Create(*r, p);
    }
    Samples Ask(std::uint32_t frames, std::uint32_t channels)
    {
        bool past = false;
        Samples out = jx::testing::AskDecoder<std::int16_t>(*created.Get(), frames, channels, &past);
        // An EXPECT, since gtest's ASSERT macros return without a value and so cannot be used in a
        // function that returns samples.
        EXPECT_FALSE(past) << "wrote past what it reported";
        return out;
    }
    std::vector<float> AskFloat(std::uint32_t frames, std::uint32_t channels)
    {
        return jx::testing::AskDecoder<float>(*created.Get(), frames, channels);
    }
};

// The standard fixes the output of mt19937 for a given seed, so a failing case comes back with the
// same bytes on every run and platform.
Bytes RandomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<std::uint8_t>(rng());
    return b;
}

// Random blocks whose header index bytes stay sane, so that decoding
// exercises the whole step table.
Bytes RandomMsad(std::size_t blocks, int channels, unsigned seed)
{
    Bytes b = RandomBytes(blocks * 512 * channels, seed);
    // Byte 2 of each channel header is the index. Taken modulo 89 it spreads over 0..88, for
    // example 200 becomes 22; left alone, the 167 values above 88 would start about two thirds of
    // the blocks at the largest step.
    for (std::size_t k = 0; k < blocks; ++k)
        for (int c = 0; c < channels; ++c)
            b[k * 512 * channels + 4 * c + 2] %= 89;
    return b;
}

// The block sizes are written out as numbers rather than asked from the decoder, so a change to
// its size rule shows up as a failure.
struct Format {
    const char* name;
    const char* fourcc;
    std::uint32_t rate;
    std::uint32_t channels;
    std::uint32_t n;           // frames per block
    std::uint32_t blockBytes;  // bytes per block
};
// Test lists and CTest names show the case's name, not its bytes.
inline void PrintTo(const Format& c, std::ostream* os) { *os << c.name; }

// SecondAttachWaitsForItsStream takes its frame count from entry 0 and expects mono "MSAD" there,
// so that entry must stay first.
const Format kFormats[] = {
    {"MsadMono", "MSAD", 22050, 1, 1017, 512},   {"MsadStereo", "MSAD", 44100, 2, 1017, 1024},
    {"FladMono5512", "FLAD", 5512, 1, 256, 131}, {"FladMono22050", "FLAD", 22050, 1, 1024, 515},
    {"FladStereo22050", "FLAD", 22050, 2, 1024, 1029}, {"FladStereo44100", "FLAD", 44100, 2, 2048, 2053},
    {"FladStereo11025", "FLAD", 11025, 2, 512, 517},
};

Samples Model(const Format& f, const Bytes& data, Rule rule)
{
    return std::strcmp(f.fourcc, "MSAD") == 0 ? ModelMsad(data, static_cast<int>(f.channels), rule)
                                              : ModelFlad(data, static_cast<int>(f.channels), static_cast<int>(f.n),
                                                          rule);
}

// "FLAD" bytes can stay fully random because their 6-bit index cannot leave the step table; "MSAD"
// headers need the adjustment made in RandomMsad.
Bytes BlocksFor(const Format& f, std::size_t blocks, unsigned seed)
{
    return std::strcmp(f.fourcc, "MSAD") == 0 ? RandomMsad(blocks, static_cast<int>(f.channels), seed)
                                              : RandomBytes(blocks * f.blockBytes, seed);
}

class ImaFormats : public ::testing::TestWithParam<Format> {};

// Whatever the request sizes, the frames delivered are the model's, in
// order, one block per N frames: N and N + 1, 3 then N, and odd sizes
// across chunk ends.
TEST_P(ImaFormats, RequestsOfAnySizeDeliverTheModelsFrames)
{
    const Format& f = GetParam();
    const Bytes data = BlocksFor(f, 7, 11);
    const Samples want = Model(f, data, Rule::kProduct);
    ASSERT_EQ(want.size(), std::size_t{7} * f.n * f.channels);
    // Each plan lists successive requests to one decoder, so frames left over from one request
    // must come first in the next.
    const std::vector<std::vector<std::uint32_t>> plans = {
        {f.n, 1, f.n - 1, f.n},     // exactly N leaves nothing over
        {f.n + 1, f.n - 1, 5},      // N + 1: one block straight, N - 1 over
        {3, f.n, f.n * 3 + 2, 1},   // 3 then N starts at the block's frame 3
        {100000},
    };
    for (const auto& plan : plans) {
        Decoder d;
        ASSERT_TRUE(d.Create(f.fourcc, f.rate, f.channels));
        TestStream stream;
        // Chunks of 2, 1, 3 and 1 blocks.
        std::size_t at = 0;
        for (std::size_t blocks : {2, 1, 3, 1}) {
            stream.Add(9, Bytes(data.begin() + at, data.begin() + at + blocks * f.blockBytes));
            at += blocks * f.blockBytes;
        }
        d.created.Get()->AttachInput(&stream, 9);
        Samples got;
        std::uint32_t asked = 0;
        for (std::uint32_t n : plan) {
            const Samples s = d.Ask(n, f.channels);
            // What is left of the seven blocks caps the request: with N = 1,017, asking for
            // 100,000 must give 7,119. The inner min keeps the unsigned subtraction from wrapping
            // if a plan asks on after the end.
            const std::uint32_t expected = std::min<std::uint32_t>(n, 7 * f.n - std::min(asked, 7 * f.n));
            EXPECT_EQ(s.size(), std::size_t{expected} * f.channels) << "request of " << n;
            got.insert(got.end(), s.begin(), s.end());
            asked += n;
        }
        // Sizes are already checked per request; comparing the common part keeps a short result
        // from being read past its end.
        const std::size_t common = std::min(got.size(), want.size());
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + common, want.begin())) << "plan starting " << plan[0];
        d.created.Destroy();
        EXPECT_EQ(d.allocator.OutstandingCount(), 0);
        // The single request for 100,000 frames is the one that drains the stream. The others stop
        // after 3N, 2N + 5 and 4N + 6 frames, with chunks still to come.
        if (plan.size() == 1) {
            EXPECT_EQ(stream.returned, 4) << "every chunk given back";
        }
    }
}

// A chunk with a tail shorter than a block decodes its whole blocks only;
// float output is the 16-bit output scaled.
TEST_P(ImaFormats, CutTailsAreDroppedAndFloatIsScaled)
{
    const Format& f = GetParam();
    const Bytes data = BlocksFor(f, 3, 5);
    const Samples want = Model(f, data, Rule::kProduct);
    for (bool asFloat : {false, true}) {
        Decoder d;
        ASSERT_TRUE(d.Create(f.fourcc, f.rate, f.channels));
        TestStream stream;
        // One byte short of two blocks. The next chunk starts again at block 1, so a decoder that
        // joined the tail to it would produce different samples.
        stream.Add(1, Bytes(data.begin(), data.begin() + 2 * f.blockBytes - 1));  // one whole block
        stream.Add(1, Bytes(data.begin() + f.blockBytes, data.end()));            // two
        stream.Add(1, Bytes(data.begin(), data.begin() + f.blockBytes / 2));      // none
        d.created.Get()->AttachInput(&stream, 1);
        // Block 0 from the first chunk, then blocks 1 and 2 from the second; the third chunk adds
        // nothing.
        Samples expect(want.begin(), want.begin() + f.n * f.channels);
        expect.insert(expect.end(), want.begin() + f.n * f.channels, want.end());
        if (asFloat) {
            const std::vector<float> got = d.AskFloat(10 * f.n, f.channels);
            ASSERT_EQ(got.size(), expect.size());
            // The factor is 32769 / 2^30, slightly more than 1 / 32768. Comparing exactly requires
            // the decoder's result to round to the same float as this double product.
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], static_cast<float>(expect[i] * (32769.0 / 1073741824.0))) << i;
        } else {
            EXPECT_EQ(d.Ask(10 * f.n, f.channels), expect);
        }
        // Three, so the chunk without a single whole block must be given back too.
        EXPECT_EQ(stream.returned, 3);
    }
}

// gtest builds the test names from these strings, so names in kFormats must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(, ImaFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImaAdpcmChannel, StepUsesTheProductForm)
{
    struct Row {
        const char* name;
        int predictor, index;
        unsigned code;
        int sample, nextIndex;
    };
    const Row rows[] = {
        {"code15AtStep7", 0, 0, 15, -12, 8},      // the usual bitwise sum gives -11
        {"code7AtStep7", 0, 0, 7, 12, 8},
        {"code0AtStep7", 100, 0, 0, 100, 0},
        {"code5AtStep16", 0, 8, 5, 2 + 20, 12},   // (16 * 5 >> 2) + 2
        {"clampsHigh", 32760, 88, 7, 32767, 88},
        {"clampsLow", -32760, 88, 15, -32768, 88},
    };
    for (const Row& r : rows) {
        ImaAdpcmChannel c;
        c.Reset(r.predictor, r.index);
        EXPECT_EQ(c.Step(r.code), r.sample) << r.name;
        EXPECT_EQ(c.index, r.nextIndex) << r.name;
        // The channel caches its step beside the index, so the two must move together; a stale
        // step would spoil the next code, not this one.
        EXPECT_EQ(c.step, kImaStepTable[r.nextIndex]) << r.name;
    }
    ImaAdpcmChannel fresh;
    EXPECT_EQ(fresh.step, 7);
    fresh.Reset(0, 200);
    EXPECT_EQ(fresh.index, 88);
}

// Header predictors 32767 and -32768 with codes 0 at step 7 hold their
// value, so the float output of both extremes shows.
TEST(AudioDecoderMsImaAdpcm, FloatExtremesAndIndexClamp)
{
    Bytes block(1024, 0);
    block[0] = 0xFF, block[1] = 0x7F;  // channel 0: 32767
    block[4] = 0x00, block[5] = 0x80;  // channel 1: -32768
    block[6] = 200;                    // index above 88: clamped, not read past the table
    Decoder d;
    ASSERT_TRUE(d.Create("MSAD", 8000, 2));
    TestStream stream;
    stream.Add(1, block);
    d.created.Get()->AttachInput(&stream, 1);
    // Interleaved: entries 0 and 1 are frame 0 of channels 0 and 1, entries 2 and 3 are frame 1.
    const std::vector<float> got = d.AskFloat(2, 2);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], static_cast<float>(32767 * 32769.0 / 1073741824.0));
    EXPECT_EQ(got[2], got[0]);
    EXPECT_NEAR(got[1], -1.00003, 1e-5);
    // Channel 1 at index 88: code 0 adds 32767 >> 3 each frame.
    EXPECT_EQ(got[3], static_cast<float>((-32768 + 4095) * 32769.0 / 1073741824.0));
}

TEST(ImaAdpcmDecoders, CreateRefusesWhatTheyCannotDecode)
{
    struct Row {
        const char* name;
        const char* fourcc;
        std::uint32_t rate, channels;
        bool ok;
        std::uint32_t blockBytes = 0;  // the stream's, as its container names it
    };
    // For "MSAD" a named block size must be exactly 512 per channel, so 1024 passes for stereo and
    // fails for mono. "FLAD" takes even 7, because its FixedBlockBytes stays 0.
    const Row rows[] = {
        {"msadMono", "MSAD", 1, 1, true},         {"msadStereo", "MSAD", 96000, 2, true},
        {"msadNoChannels", "MSAD", 22050, 0, false}, {"msadThree", "MSAD", 22050, 3, false},
        {"fladEachRate5512", "FLAD", 5512, 1, true}, {"flad11025", "FLAD", 11025, 2, true},
        {"flad44100", "FLAD", 44100, 1, true},     {"fladOtherRate", "FLAD", 48000, 1, false},
        {"fladRate5513", "FLAD", 5513, 1, false},   {"fladThree", "FLAD", 22050, 3, false},
        {"msadMonoBlocks512", "MSAD", 22050, 1, true, 512},
        {"msadMonoBlocks511", "MSAD", 22050, 1, false, 511},
        {"msadMonoBlocks513", "MSAD", 22050, 1, false, 513},
        {"msadMonoBlocks1024", "MSAD", 22050, 1, false, 1024},
        {"msadMonoBlocks256", "MSAD", 22050, 1, false, 256},
        {"msadStereoBlocks1024", "MSAD", 22050, 2, true, 1024},
        {"msadStereoBlocks1023", "MSAD", 22050, 2, false, 1023},
        {"msadStereoBlocks1025", "MSAD", 22050, 2, false, 1025},
        {"msadStereoBlocks512", "MSAD", 22050, 2, false, 512},
        {"fladBlockSizeNotChecked", "FLAD", 22050, 1, true, 7},
    };
    for (const Row& r : rows) {
        Decoder d;
        EXPECT_EQ(d.Create(r.fourcc, r.rate, r.channels, r.blockBytes), r.ok) << r.name;
        d.created.Destroy();
        // Checked for refused rows as well: a failed creation must leave no allocation behind.
        EXPECT_EQ(d.allocator.OutstandingCount(), 0) << r.name;
    }
    // Without an allocator nothing can be made, and Process delivers nothing.
    AudioDecoder_MsImaAdpcm bare;
    EXPECT_FALSE(bare.Init(nullptr, 22050, 1, 0, 0));
    TestStream stream;
    stream.Add(1, Bytes(512));
    bare.AttachInput(&stream, 1);
    std::int16_t out[4];
    SampleRequest r{out, 0, 0, 4, 0};
    SampleRequest* rp = &r;
    bare.Process(&rp);
    EXPECT_EQ(r.frames, 0u);
    // There is no value to compare; the test passes if the call returns.
    bare.Process(nullptr);
}

TEST(ImaAdpcmDecoders, NamedBuffersComeFromTheAllocator)
{
    Decoder d;
    ASSERT_TRUE(d.Create("FLAD", 22050, 2));
    EXPECT_EQ(d.allocator.OutstandingCount(), 3);  // object, codec state, sample buffer
    d.created.Destroy();
    EXPECT_EQ(d.allocator.OutstandingCount(), 0);
}

// A second AttachInput waits for the stream to reach its id.
TEST(ImaAdpcmDecoders, SecondAttachWaitsForItsStream)
{
    const Format& f = kFormats[0];
    // Different seeds, so that the two blocks decode differently and the wrong one being delivered
    // would be noticed.
    const Bytes a = RandomMsad(1, 1, 1), b = RandomMsad(1, 1, 2);
    Decoder d;
    ASSERT_TRUE(d.Create("MSAD", 22050, 1));
    TestStream stream;
    stream.Add(1, a);
    stream.Add(2, b);
    d.created.Get()->AttachInput(&stream, 1);
    // No stream is passed this time, yet the second request below must deliver the block queued
    // under id 2.
    d.created.Get()->AttachInput(nullptr, 2);
    EXPECT_EQ(d.Ask(f.n, 1), ModelMsad(a, 1, Rule::kProduct));
    EXPECT_EQ(d.Ask(f.n, 1), ModelMsad(b, 1, Rule::kProduct));
    EXPECT_TRUE(d.Ask(f.n, 1).empty());
}

// ---------------------------------------------------------------- ffmpeg

Bytes ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector; WaveData then leaves the block align at
    // 0 and the caller's check of it fails.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Samples AsSamples(const Bytes& b)
{
    Samples s(b.size() / 2);
    // Copies in the machine's byte order, which matches ffmpeg's s16le output on little-endian
    // hosts.
    std::memcpy(s.data(), b.data(), s.size() * 2);
    return s;
}

// The data chunk of a RIFF WAVE file and its block align.
Bytes WaveData(const Bytes& file, std::uint32_t* blockAlign)
{
    // Skips "RIFF", the 4-byte size and "WAVE"; the chunks start after these.
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::uint32_t len = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | file[at + 7] << 24;
        // Block align lies 12 bytes into the chunk's content, after its 8-byte header, hence
        // offset 20. It is set only if "fmt " precedes "data", since the search ends at "data".
        if (std::memcmp(&file[at], "fmt ", 4) == 0)
            *blockAlign = file[at + 20] | file[at + 21] << 8;
        if (std::memcmp(&file[at], "data", 4) == 0)
            return Bytes(file.begin() + at + 8, file.begin() + std::min(file.size(), at + 8 + len));
        // Chunks are padded to an even length that `len` does not count: 5 content bytes advance
        // by 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    return {};
}

// Signal-to-noise ratio in decibels over the common length; an error of a tenth of the signal
// gives 20.
double Snr(const Samples& ref, const Samples& got)
{
    double s = 0, e = 0;
    for (std::size_t i = 0; i < std::min(ref.size(), got.size()); ++i) {
        s += double(ref[i]) * ref[i];
        e += (double(ref[i]) - got[i]) * (double(ref[i]) - got[i]);
    }
    // The floor of 1 on the error avoids a division by zero when both inputs are identical.
    return 10 * std::log10(s / std::max(e, 1.0));
}

// `chunkBytes` must be a multiple of the block size, because the decoder drops a partial block at
// the end of each chunk.
Samples DecodeAll(const char* fourcc, std::uint32_t rate, std::uint32_t channels, const Bytes& data,
                  std::size_t chunkBytes)
{
    Decoder d;
    EXPECT_TRUE(d.Create(fourcc, rate, channels));
    TestStream stream;
    for (std::size_t at = 0; at < data.size(); at += chunkBytes)
        stream.Add(1, Bytes(data.begin() + at, data.begin() + std::min(data.size(), at + chunkBytes)));
    d.created.Get()->AttachInput(&stream, 1);
    // A byte holds at most two codes, so four frames per byte is more than the data can yield and
    // one request drains it.
    return d.Ask(static_cast<std::uint32_t>(data.size() * 4), channels);
}

struct Source {
    const char* name;
    int channels;
    const char* synth;  // sox synth arguments
};
// The two sines of sweepStereo run in opposite directions, so swapped channels would not pass
// unnoticed.
const Source kSources[] = {
    {"sweepMono", 1, "1 sine 50-9000 vol 0.9"},
    {"pinkStereo", 2, "1 pinknoise vol 0.7"},
    {"clippedSquareMono", 1, "1 square 440 gain 6"},
    {"sweepStereo", 2, "1 sine 50-9000 sine 9000-50 vol 0.8"},
};

TEST(ImaAdpcmAgainstFfmpeg, MsadMatchesFfmpegsBlocks)
{
    if (!jx::testing::HaveFfmpeg() || jx::testing::RunCommand("command -v sox >/dev/null").status != 0)
        GTEST_SKIP() << "ffmpeg or sox missing";
    jx::testing::TempDir dir;
    using jx::testing::Quote;
    for (const Source& s : kSources) {
        SCOPED_TRACE(s.name);
        const std::string src = dir.File("src.wav"), ima = dir.File("ima.wav");
        ASSERT_EQ(jx::testing::RunCommand("sox -D -n -r 22050 -b 16 -c " + std::to_string(s.channels) + " " +
                                          Quote(src) + " synth " + s.synth + " 2>&1")
                      .status,
                  0);
        ASSERT_EQ(jx::testing::RunCommand("ffmpeg -nostdin -loglevel error -y -i " + Quote(src) +
                                          " -c:a adpcm_ima_wav -block_size " + std::to_string(512 * s.channels) +
                                          " " + Quote(ima))
                      .status,
                  0);
        std::uint32_t align = 0;
        const Bytes data = WaveData(ReadFile(ima), &align);
        ASSERT_EQ(align, 512u * s.channels);
        const Samples theirs =
            AsSamples(jx::testing::RunCommand("ffmpeg -nostdin -loglevel error -i " + Quote(ima) + " -f s16le -").out);
        const Samples source =
            AsSamples(jx::testing::RunCommand("ffmpeg -nostdin -loglevel error -i " + Quote(src) + " -f s16le -").out);
        ASSERT_EQ(theirs.size(), data.size() / align * 1017 * s.channels);
        // The model's block parsing is ffmpeg's, exactly, with ffmpeg's step.
        EXPECT_EQ(ModelMsad(data, s.channels, Rule::kRounded), theirs);
        // Ours is the model with the product step, across chunk sizes.
        const Samples ours = DecodeAll("MSAD", 22050, s.channels, data, align * 5);
        EXPECT_EQ(ours, ModelMsad(data, s.channels, Rule::kProduct));
        ASSERT_EQ(ours.size(), theirs.size());
        // Visits the first frame of each block. It comes straight from the header, before any step
        // is applied, so it must equal ffmpeg's although the step rules differ.
        for (std::size_t i = 0; i < ours.size(); i += 1017 * s.channels)
            for (int c = 0; c < s.channels; ++c)
                ASSERT_EQ(ours[i + c], theirs[i + c]) << "block header at " << i;
        // The samples differ by the step rule, so closeness to the source is compared instead,
        // within 0.1 dB.
        EXPECT_NEAR(Snr(source, ours), Snr(source, theirs), 0.1);
    }
}

TEST(ImaAdpcmAgainstFfmpeg, FladMatchesFfmpegsSwfPacketsCut)
{
    if (!jx::testing::HaveFfmpeg() || jx::testing::RunCommand("command -v sox >/dev/null").status != 0)
        GTEST_SKIP() << "ffmpeg or sox missing";
    jx::testing::TempDir dir;
    using jx::testing::Quote;
    for (const Source& s : kSources) {
        for (int n : {512, 1024, 2048}) {
            const std::uint32_t rate = n == 512 ? 11025 : n == 1024 ? 22050 : 44100;
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(rate));
            const std::string src = dir.File("src.wav"), flv = dir.File("a.flv");
            ASSERT_EQ(jx::testing::RunCommand("sox -D -n -r " + std::to_string(rate) + " -b 16 -c " +
                                              std::to_string(s.channels) + " " + Quote(src) + " synth " + s.synth +
                                              " 2>&1")
                          .status,
                      0);
            ASSERT_EQ(jx::testing::RunCommand("ffmpeg -nostdin -loglevel error -y -i " + Quote(src) +
                                              " -c:a adpcm_swf " + Quote(flv))
                          .status,
                      0);
            // ffmpeg's packets hold 4,096 frames each.
            const Bytes packets = jx::testing::RunCommand("ffmpeg -nostdin -loglevel error -i " + Quote(flv) +
                                                          " -map 0:a -c copy -f data -")
                                      .out;
            const Samples theirs = AsSamples(
                jx::testing::RunCommand("ffmpeg -nostdin -loglevel error -i " + Quote(flv) + " -f s16le -").out);
            // The "FLAD" block formulas with 4,096 frames: 4096 / 2 + 3 = 2051 and 4096 + 5 =
            // 4101.
            const std::size_t packetBytes = s.channels == 1 ? 2051 : 4101;
            ASSERT_EQ(packets.size() % packetBytes, 0u);
            const std::size_t count = packets.size() / packetBytes;
            ASSERT_GT(count, 2u);
            EXPECT_EQ(ModelFlad(packets, s.channels, 4096, Rule::kBitwise), theirs);
            // Each packet cut to one block of N frames.
            const std::size_t blockBytes = s.channels == 1 ? n / 2 + 3 : n + 5;
            // The start of a packet is a valid shorter block, since the header comes first and the
            // codes follow in time order. Mono with N = 512 uses 2,068 of the 2,072 bits kept; the
            // other 4 belong to the packet's next code and must be ignored.
            Bytes blocks;
            for (std::size_t p = 0; p < count; ++p)
                blocks.insert(blocks.end(), packets.begin() + p * packetBytes,
                              packets.begin() + p * packetBytes + blockBytes);
            const Samples ours = DecodeAll("FLAD", rate, s.channels, blocks, blockBytes * 3);
            EXPECT_EQ(ours, ModelFlad(blocks, s.channels, n, Rule::kProduct));
            ASSERT_EQ(ours.size(), count * n * s.channels);
            // Block p starts at frame p * n in our output but at p * 4096 in ffmpeg's, which
            // decoded the uncut packets.
            for (std::size_t p = 0; p < count; ++p)
                for (int c = 0; c < s.channels; ++c)
                    ASSERT_EQ(ours[p * n * s.channels + c], theirs[p * 4096 * s.channels + c]);
        }
    }
}

}  // namespace
}  // namespace jx
