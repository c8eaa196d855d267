/*
 * Checks the GW-XA decoder on chunks put together by hand, with expected samples that follow from
 * the codes or are recomputed in the test. Blocks are built singly, joined into one run per
 * channel and placed behind a sample count and an offset table. Most tests then queue the chunks
 * on the stream of a freshly created decoder and compare what a request returns, while the pump
 * test drives Pump directly on a channel state of its own.
 */
#include "movie/decoders/gwxa.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"
#include "movie/testing/chunk_stream.h"
#include "movie/testing/decoder_harness.h"

namespace jx::Snd {
namespace {

using jx::testing::TestStream;
using Bytes = std::vector<std::uint8_t>;

// A compressed block: coefficient index k, shift s, 28 codes -8..7.
Bytes Compressed(int k, int s, const std::vector<int>& codes)
{
    Bytes b(kGwXaBlockBytes, 0);
    // Index 2 with shift 13 gives 0x2D. Index 14 with shift 14 would give 0xEE, the mark of an
    // uncompressed block, so that pair cannot be used here.
    b[0] = static_cast<std::uint8_t>(k << 4 | s);
    for (std::size_t i = 0; i < kGwXaBlockSamples; ++i) {
        // The mask turns a negative code into its four-bit two's complement, -8 into 8 and -1 into
        // 15. Codes missing from the list become 0.
        const int c = (i < codes.size() ? codes[i] : 0) & 15;
        // The even sample goes into the high nibble, so codes 1, -1 make the byte 0x1F.
        b[1 + i / 2] |= static_cast<std::uint8_t>((i & 1) ? c : c << 4);
    }
    return b;
}

// An uncompressed block: the mark, the history pair with the most recent sample first, then 28
// samples, all 16-bit big-endian, which makes 1 + 2 * 30 = 61 bytes. The history is given apart
// from the samples, so a test can make the two disagree. Missing samples become 0.
Bytes Raw(int h1, int h2, const std::vector<int>& samples)
{
    Bytes b{kGwXaRawMark};
    auto put = [&](int v) {
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    };
    put(h1);
    put(h2);
    for (std::size_t i = 0; i < kGwXaBlockSamples; ++i)
        put(i < samples.size() ? samples[i] : 0);
    return b;
}

// Blocks follow each other without padding; the first byte of each tells whether 15 or 61 bytes
// belong to it.
Bytes Join(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Appends the highest byte first: 56 becomes 00 00 00 38.
void PutBe32(Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk: S, one offset per channel, then the runs laid end to end.
Bytes MakeChunk(std::uint32_t samples, const std::vector<Bytes>& runs)
{
    Bytes b;
    PutBe32(b, samples);
    // Offsets count from the end of the offset table, so the first is 0. Two runs of 15 bytes get
    // 0 and 15, their data starts at byte 12 and the chunk is 42 bytes long. The sample count is
    // written as given, which lets a test promise more than the runs hold.
    std::uint32_t at = 0;
    for (const Bytes& r : runs) {
        PutBe32(b, at);
        at += static_cast<std::uint32_t>(r.size());
    }
    for (const Bytes& r : runs)
        b.insert(b.end(), r.begin(), r.end());
    return b;
}

struct Decoder : jx::testing::DecoderUnderTest {
    Decoder() : DecoderUnderTest(fourcc::kGwXa) {}
    // The cast relies on the decoder created for this code being a CGWXABLKDecf, and the reference
    // is usable only after Create has succeeded.
    CGWXABLKDecf& Get() { return *static_cast<CGWXABLKDecf*>(created.Get()); }
};

// Runs from -8 to 7 and then from -8 to 3, so each of the 16 code values occurs in one block.
std::vector<int> AllCodes()
{
    std::vector<int> c;
    for (int i = 0; i < 28; ++i)
        c.push_back(i % 16 - 8);
    return c;
}

// Pair 0 predicts nothing and shift 12 scales by 1, so the codes themselves must appear as
// samples.
TEST(GwXaBlocks, PairZeroWithShiftTwelveGivesTheCodes)
{
    Decoder d;
    ASSERT_TRUE(d.Create(16000, 1));
    d.stream.Add(1, MakeChunk(28, {Compressed(0, 12, AllCodes())}));
    const auto got = d.Ask(28);
    ASSERT_EQ(got.size(), 28u);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(got[i], i % 16 - 8) << i;
    EXPECT_EQ(d.Get().DataErrors(), 0u);
}

// Shifts: code 1 at shift s with pair 0 is 2^(12 - s), and nothing from 13.
TEST(GwXaBlocks, ShiftScalesTheCodesAndHighShiftsArePurePrediction)
{
    for (int s = 0; s < 16; ++s) {
        Decoder d;
        ASSERT_TRUE(d.Create(16000, 1));
        // The uncompressed block supplies a known history and fills output 0 to 27, so the block
        // under test starts at 28. From shift 13 on pair 2 is used, since pair 0 would give only
        // zeros and show no prediction.
        d.stream.Add(1, MakeChunk(56, {Join({Raw(1000, 200, {}), Compressed(s >= 13 ? 2 : 0, s, {1, -1})})}));
        const auto f = d.AskFloat(56);
        ASSERT_EQ(f.size(), 56u);
        // Dividing by this factor takes float output back to 16-bit units; shift 0 then gives 4096
        // and -4096 for the codes 1 and -1.
        const float scale = static_cast<float>(32769.0 / 1073741824.0);
        if (s <= 12) {
            EXPECT_FLOAT_EQ(f[28] / scale, static_cast<float>(1 << (12 - s))) << "shift " << s;
            EXPECT_FLOAT_EQ(f[29] / scale, -static_cast<float>(1 << (12 - s))) << "shift " << s;
        } else {
            // Pair 2 from the uncompressed block's history 1000, 200.
            float h1 = 1000.0f, h2 = 200.0f;
            for (int i = 0; i < 28; ++i) {
                // The comparison is exact, so this has to stay in single precision and add the
                // terms in this order. The unscaled, unrounded y becomes the next history.
                const float y = (h1 * 1.796875f + 0.0f) + h2 * -0.8125f;
                EXPECT_EQ(f[28 + i], static_cast<float>(y * (32769.0 / 1073741824.0))) << "shift " << s << " " << i;
                h2 = h1;
                h1 = y;
            }
        }
    }
}

// After an uncompressed block, prediction starts from its bytes 1-4, not
// from its last samples; its own samples come out as they are.
TEST(GwXaBlocks, PredictionAfterAnUncompressedBlockUsesItsHistoryBytes)
{
    Decoder d;
    ASSERT_TRUE(d.Create(16000, 1));
    // These samples are far from the history 1000, 200: predicting from them would give about
    // -12152 at output 28 in place of 1634.
    std::vector<int> raw(28, -12345);
    d.stream.Add(1, MakeChunk(56, {Join({Raw(1000, 200, raw), Compressed(2, 13, {})})}));
    const auto got = d.Ask(56);
    ASSERT_EQ(got.size(), 56u);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(got[i], -12345);
    EXPECT_EQ(got[28], 1634);  // 1000 * 1.796875 - 200 * 0.8125 = 1634.375
    EXPECT_EQ(got[29], 2124);  // 1634.375 * 1.796875 - 1000 * 0.8125 = 2124.27
}

// 16-bit output clamps and truncates toward zero.
TEST(GwXaBlocks, SixteenBitOutputClampsAndTruncates)
{
    struct Row {
        const char* name;
        int h1, k;
        std::int16_t first;
    };
    const Row rows[] = {
        {"above", 32767, 2, 32767},    // 58,878.3
        {"below", -32768, 2, -32768},  // -58,880
        {"truncates", -3, 1, -2},      // -2.8125
        {"truncatesUp", 3, 1, 2},      // 2.8125
    };
    for (const Row& r : rows) {
        Decoder d;
        ASSERT_TRUE(d.Create(16000, 1));
        // With h2 at 0 and no codes, the first predicted sample is h1 times the pair's first
        // coefficient, such as 3 * 0.9375 = 2.8125. The count of 29 delivers just that one sample
        // of the second block.
        d.stream.Add(1, MakeChunk(29, {Join({Raw(r.h1, 0, {}), Compressed(r.k, 14, {})})}));
        const auto got = d.Ask(29);
        ASSERT_EQ(got.size(), 29u) << r.name;
        EXPECT_EQ(got[28], r.first) << r.name;
    }
}

TEST(GwXaPump, ThirtyThenTwentySixComesFromTheScratch)
{
    Decoder d;
    ASSERT_TRUE(d.Create(16000, 1));
    // Shift 11 doubles the codes, so a sample's size tells which of the two blocks it came from.
    const Bytes run = Join({Compressed(0, 12, AllCodes()), Compressed(0, 11, AllCodes())});
    GwXaChannel ch;
    // The channel state is filled in by hand: 56 samples to give and a run of two blocks to take
    // them from.
    ch.remaining = 56;
    ch.job.source = run.data();
    ch.job.end = run.data() + run.size();
    float out[56] = {};
    // 30 samples need the whole first block and two samples of the second, which leaves 26 decoded
    // ones waiting.
    EXPECT_EQ(d.Get().Pump(ch, out, 30), 30u);
    EXPECT_EQ(ch.leftover, 26u);
    EXPECT_EQ(ch.job.source, run.data() + run.size());
    EXPECT_EQ(ch.job.count, 2 - 28);  // the partial block's count ends at r - 28
    EXPECT_EQ(d.Get().Pump(ch, out + 30, 26), 26u);
    EXPECT_EQ(ch.leftover, 0u);
    EXPECT_EQ(ch.job.count, 2 - 28) << "decoded again";
    for (int i = 0; i < 56; ++i)
        EXPECT_EQ(out[i], static_cast<float>((i % 28 % 16 - 8) * (i < 28 ? 1 : 2))) << i;
    // All 56 samples have been handed out, so a further request gets nothing.
    EXPECT_EQ(d.Get().Pump(ch, out, 5), 0u);
}

// Batches, pumps and chunk ends do not change the samples, whatever the
// request sizes.
TEST(GwXaProcess, RequestSizesDoNotChangeTheSamples)
{
    // The seed is fixed and the chunks are built once, so the three plans below decode the same
    // bytes.
    std::mt19937 rng(7);
    auto randomRun = [&](int blocks) {
        std::vector<Bytes> parts;
        for (int b = 0; b < blocks; ++b) {
            if (rng() % 9 == 0) {
                parts.push_back(Raw(static_cast<int>(rng() % 2000) - 1000, static_cast<int>(rng() % 2000) - 1000,
                                    std::vector<int>(28, static_cast<int>(rng() % 100))));
                continue;
            }
            std::vector<int> codes(28);
            for (int& c : codes)
                c = static_cast<int>(rng() % 16) - 8;
            parts.push_back(Compressed(static_cast<int>(rng() % 4), static_cast<int>(4 + rng() % 9), codes));
        }
        return Join(parts);
    };
    std::vector<Bytes> chunks;
    // 280 fills ten blocks exactly, 100, 29 and 57 end inside a block, and 0 is a chunk without
    // samples.
    const std::uint32_t sizes[] = {100, 0, 280, 29, 57};
    for (std::uint32_t s : sizes) {
        // Rounds up to whole blocks: 29 samples need 2 and 0 samples need none.
        const int blocks = static_cast<int>((s + 27) / 28);
        chunks.push_back(MakeChunk(s, {randomRun(blocks), randomRun(blocks)}));
    }
    auto run = [&](const std::vector<std::uint32_t>& plan) {
        Decoder d;
        EXPECT_TRUE(d.Create(800, 2));  // batches of 50 frames
        for (const Bytes& c : chunks)
            d.stream.Add(1, c);
        std::vector<std::int16_t> all;
        for (std::uint32_t n : plan) {
            const auto got = d.Ask(n);
            all.insert(all.end(), got.begin(), got.end());
        }
        // The chunk without samples has to be given back as well.
        EXPECT_EQ(d.stream.returned, 5);
        return all;
    };
    const auto whole = run({10000});
    EXPECT_EQ(whole.size(), 2u * (100 + 280 + 29 + 57));
    // The first plan asks for amounts around the block length of 28, the second for amounts around
    // the batch length of 50. Each ends with a request above the 466 frames there are.
    EXPECT_EQ(run({1, 27, 28, 30, 26, 3, 10000}), whole);
    EXPECT_EQ(run({50, 51, 49, 100, 1000}), whole);
}

// Cut and corrupted chunks: what each gives, one row each, followed by a
// sound chunk that must still decode.
TEST(GwXaProcess, CutAndCorruptedChunks)
{
    const Bytes block = Compressed(0, 12, AllCodes());
    const Bytes sound = MakeChunk(28, {block, block});
    struct Row {
        const char* name;
        Bytes chunk;
        std::size_t frames;  // from the bad chunk
        std::uint32_t errors;
    };
    Bytes offsetOutside = MakeChunk(28, {block, block});
    // Byte 11 is the low byte of the second offset, after the count in bytes 0-3 and the first
    // offset in 4-7. It changes from 15 to 200, while the runs take only 30 bytes.
    offsetOutside[11] = 200;  // channel 1 offset past the chunk
    const Bytes twoEach = MakeChunk(56, {Join({block, block}), Join({block, block})});
    const Bytes raw = Raw(0, 0, {});
    Bytes badPair = MakeChunk(28, {block, block});
    badPair[12] = 0x5C;  // channel 0: coefficient index 5, shift 12
    // The channels advance together, so the one with fewer whole blocks decides the frame count.
    // Cutting one byte from channel 1's second block therefore leaves 28 frames, not 56.
    const Row rows[] = {
        {"empty", {}, 0, 0},
        {"header cut", Bytes(sound.begin(), sound.begin() + 11), 0, 0},
        {"offset outside", offsetOutside, 0, 0},
        {"second block cut", Bytes(twoEach.begin(), twoEach.end() - 1), 28, 0},
        {"block cut", Bytes(sound.begin(), sound.end() - 1), 0, 0},
        {"S zero", MakeChunk(0, {block, block}), 0, 0},
        {"uncompressed block cut", MakeChunk(28, {block, Bytes(raw.begin(), raw.end() - 1)}), 0, 0},
        {"coefficient index 5", badPair, 28, 1},
        {"channel 1 shorter", MakeChunk(56, {Join({block, block}), block}), 28, 0},
    };
    for (const Row& r : rows) {
        Decoder d;
        ASSERT_TRUE(d.Create(16000, 2));
        d.stream.Add(1, r.chunk);
        d.stream.Add(1, sound);
        const auto got = d.Ask(1000);
        ASSERT_EQ(got.size(), 2 * (r.frames + 28)) << r.name;
        // Channel 0 of the sound chunk follows whatever the bad one gave.
        for (int i = 0; i < 28; ++i)
            ASSERT_EQ(got[2 * (r.frames + i)], i % 16 - 8) << r.name << " frame " << i;
        EXPECT_EQ(d.Get().DataErrors(), r.errors) << r.name;
    }
}

TEST(GwXaProcess, InitRefusesWhatItCannotHold)
{
    struct Row {
        const char* name;
        std::uint32_t rate, channels;
        bool ok;
    };
    // Rate 16 is the lowest that gives a batch of one frame. The huge rate asks for 268435455
    // frames of six floats, about 6.4 billion bytes, more than 32 bits can count.
    const Row rows[] = {
        {"mono", 16, 1, true},          {"six channels", 44100, 6, true}, {"seven channels", 44100, 7, false},
        {"no channels", 44100, 0, false}, {"rate 15", 15, 1, false},       {"huge rate", 0xFFFFFFFFu, 6, false},
    };
    for (const Row& r : rows) {
        Decoder d;
        EXPECT_EQ(d.Create(r.rate, r.channels), r.ok) << r.name;
        // Destroyed before counting, because a refused Init must leave no memory behind either.
        d.created.Destroy();
        EXPECT_EQ(d.allocator.OutstandingCount(), 0) << r.name;
    }
}

// Stream 2 is attached while stream 1 still has its chunk. One request must return the 28 samples
// of stream 1 first and then those of stream 2, whose shift of 11 doubles the codes.
TEST(GwXaProcess, SecondAttachWaitsForItsStream)
{
    Decoder d;
    ASSERT_TRUE(d.Create(16000, 1));
    d.stream.Add(1, MakeChunk(28, {Compressed(0, 12, AllCodes())}));
    d.stream.Add(2, MakeChunk(28, {Compressed(0, 11, AllCodes())}));
    d.created.Get()->AttachInput(nullptr, 2);
    const auto got = d.Ask(100);
    ASSERT_EQ(got.size(), 56u);
    EXPECT_EQ(got[28 + 1], 2 * -7);
}

}  // namespace
}  // namespace jx::Snd
