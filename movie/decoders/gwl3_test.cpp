/*
 * Runs the decoder created for kGwLayer3 on streams built in memory and checks the samples that
 * come out. Helpers build frames with one spectral line each; a harness struct creates the
 * decoder, feeds it chunks and turns its float output back into 16-bit units with the start skip
 * restored as zeros, so frame numbers map directly to sample positions. Many tests hold no stored
 * sample values: they decode a plain stream as reference and demand exact equality with a variant
 * of it. Chunks must be added before samples are asked for, since a request that finds no further
 * chunk comes back short.
 */
#include "movie/decoders/gwl3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"
#include "movie/decoders/layer3_tables.h"
#include "movie/testing/chunk_stream.h"
#include "movie/testing/decoder_harness.h"
#include "movie/testing/gwl3_frames.h"

namespace jx::Snd {
namespace {

using namespace jx::testing;
using Bytes = std::vector<std::uint8_t>;
// Size of one 16-bit step in the float output. 32768 / 2^30 would be exactly 1/32768; with 32769
// the step is slightly larger, so scaling back by 32768 would miss the values the tests compare
// with.
constexpr double kToFloat = 32769.0 / 1073741824.0;
constexpr std::uint8_t kMono44 = Gwl3Header(3, 0, 3, 0);
constexpr std::uint8_t kStereo44 = Gwl3Header(3, 0, 0, 0);

// One line of value +-1 per channel at `line`, at global gain `gain`.
Bytes ToneFrame(int line, std::uint32_t gain = 194, std::uint8_t header = kMono44, std::uint32_t channels = 1)
{
    std::vector<GranuleSide> sides(channels);
    std::vector<BitWriter> mains;
    for (std::uint32_t c = 0; c < channels; ++c) {
        std::vector<int> v(static_cast<std::size_t>(line) + 1, 0);
        v.back() = c == 0 ? 1 : -1;
        sides[c].globalGain = gain;
        mains.push_back(Table1Values(v, sides[c]));
    }
    return Gwl3Frame(header, 0, {}, sides, mains);
}

std::vector<Bytes> Tones(int count, int from = 0)
{
    std::vector<Bytes> f;
    for (int i = from; i < from + count; ++i)
        f.push_back(ToneFrame(i * 7 % 60, 180 + static_cast<std::uint32_t>(i % 5) * 4));
    return f;
}

Bytes Join(std::vector<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Harness bound to the kGwLayer3 code. Get() can use a plain static_cast because that code selects
// the class of the created object; it needs a successful Create() first.
struct Decoder : DecoderUnderTest {
    Decoder() : DecoderUnderTest(fourcc::kGwLayer3) {}
    CGWLayer3DecF& Get() { return *static_cast<CGWLayer3DecF*>(created.Get()); }
    // Float output back on the 16-bit scale, with the start skip put back
    // as zeros so that frame i covers [576 i, 576 (i + 1)).
    std::vector<double> Full(std::uint32_t frames = 100000)
    {
        // A request larger than what is left returns just what is left, so the default of 100000
        // drains the short streams used here.
        const auto f = AskDecoder<float>(*created.Get(), frames, channels);
        // The skip counts samples per channel, so interleaved output needs it once for each
        // channel.
        std::vector<double> out(std::size_t{kGwL3StartSkip} * channels, 0.0);
        for (float v : f)
            out.push_back(v / kToFloat);
        return out;
    }
};

// All of a single stream's output, one chunk with S = -1.
std::vector<double> DecodeAll(const std::vector<Bytes>& frames, std::uint32_t channels = 1)
{
    Decoder d;
    EXPECT_TRUE(d.Create(44100, channels));
    // A negative S sets no sample limit: the output ends where the stream's bytes end.
    d.stream.Add(1, Gwl3Chunk(-1, channels, {Gwl3Stream(frames)}));
    return d.Full();
}

// Cuts whole frames out of interleaved output as Full() returns it. A range past the end gives an
// empty vector, and two empty slices compare equal, so callers check the total size before
// comparing slices.
std::vector<double> Slice(const std::vector<double>& v, std::size_t frame, std::size_t frames,
                          std::uint32_t channels = 1)
{
    const std::size_t from = frame * 576 * channels, to = from + frames * 576 * channels;
    if (to > v.size())
        return {};
    return std::vector<double>(v.begin() + static_cast<std::ptrdiff_t>(from),
                               v.begin() + static_cast<std::ptrdiff_t>(to));
}

// Empty input counts as a failure, because Slice returns an empty vector for a frame that was not
// delivered.
bool AllZero(const std::vector<double>& v)
{
    return !v.empty() && std::all_of(v.begin(), v.end(), [](double x) { return x == 0.0; });
}

// ---------------------------------------------------------------- framing

TEST(GwLayer3, SixFramesDeliverS2304AndKeep47)
{
    Decoder d;
    ASSERT_TRUE(d.Create(44100, 1));
    d.stream.Add(1, Gwl3Chunk(2304, 1, {Gwl3Stream(Tones(8))}));
    // Five frames yield 5 * 576 - 1105 = 1775 samples, too few for the request; the sixth brings
    // 2351, which leaves 2351 - 2304 = 47 in the frame decoder. Those 47 stay unreachable because
    // S is used up.
    EXPECT_EQ(d.Ask(2304).size(), 2304u);
    EXPECT_EQ(d.Get().FrameDecoder(0).FramesDecoded(), 6u);
    EXPECT_EQ(d.Get().FrameDecoder(0).Available(), 47u);
    EXPECT_EQ(d.Get().FrameDecoder(0).SamplesRemaining(), 0);
    EXPECT_EQ(d.Ask(100).size(), 0u) << "S reached; no chunk follows";
}

// Chunks, request sizes and batch ends change nothing: histories run on
// across chunks.
TEST(GwLayer3, ChunkAndRequestSizesDoNotChangeTheSamples)
{
    const auto frames = Tones(12);
    const auto whole = DecodeAll(frames);
    ASSERT_EQ(whole.size(), 12u * 576);
    Decoder d;
    ASSERT_TRUE(d.Create(3200, 1));  // batches of 100 frames
    for (int c = 0; c < 4; ++c) {
        const std::vector<Bytes> part(frames.begin() + 3 * c, frames.begin() + 3 * c + 3);
        // The first S leaves out the start skip: 3 * 576 - 1105 = 623 samples. The three later
        // chunks hold 1728 each, which makes 5807 in total.
        d.stream.Add(1, Gwl3Chunk(c == 0 ? 3 * 576 - 1105 : 3 * 576, 1, {Gwl3Stream(part)}));
    }
    std::vector<double> split(kGwL3StartSkip, 0.0);
    // Sizes just below, at and just above the batch of 100, then ones larger than a frame. The
    // first six add up to 3878 of the 5807 samples, so the last request runs dry and the fourth
    // chunk is given back too.
    for (std::uint32_t n : {1u, 99u, 100u, 101u, 577u, 3000u, 10000u}) {
        for (float v : AskDecoder<float>(*d.created.Get(), n, 1))
            split.push_back(v / kToFloat);
    }
    EXPECT_EQ(split, whole);
    EXPECT_EQ(d.stream.returned, 4);
}

// Frames that cannot be decoded give 576 samples of silence; decoding goes
// on at the next frame with the histories as they were.
TEST(GwLayer3, RefusedFramesGiveSilenceAndDecodingGoesOn)
{
    // Layer III forbids block type 0 when window switching is on, so the side information itself
    // is what makes this frame undecodable.
    GranuleSide switched;
    switched.windowSwitching = true;
    switched.blockType = 0;
    BitWriter none;
    struct Row {
        const char* name;
        Bytes bad;
    };
    const Row rows[] = {
        {"rate index 3", ToneFrame(5, 194, Gwl3Header(3, 3, 3, 0))},
        {"window switching with block type 0", Gwl3Frame(kMono44, 0, {}, {switched}, {none})},
        {"channel mode change", ToneFrame(5, 194, kStereo44, 2)},
    };
    const auto good = Tones(6);
    const auto reference = DecodeAll(good);
    for (const Row& r : rows) {
        std::vector<Bytes> frames = good;
        // The bad frame takes slot 3 and moves good frames 3 to 5 into slots 4 to 6. That is why
        // slots 4 to 6 are compared with slots 3 to 5 of the reference; exact equality there shows
        // that the bad frame left no trace in the histories.
        frames.insert(frames.begin() + 3, r.bad);
        const auto got = DecodeAll(frames);
        ASSERT_EQ(got.size(), 7u * 576) << r.name;
        EXPECT_TRUE(AllZero(Slice(got, 3, 1))) << r.name;
        EXPECT_EQ(Slice(got, 0, 3), Slice(reference, 0, 3)) << r.name;
        EXPECT_EQ(Slice(got, 4, 3), Slice(reference, 3, 3)) << r.name;
    }
}

TEST(GwLayer3, StereoFrameInAPerChannelStreamIsSilence)
{
    const auto good = Tones(5);
    std::vector<Bytes> bad = good;
    bad[2] = ToneFrame(5, 194, kStereo44, 2);
    Decoder d;
    ASSERT_TRUE(d.Create(44100, 3));
    // One stream per channel, with the two-channel frame only in the middle one.
    d.stream.Add(1, Gwl3Chunk(-1, 3, {Gwl3Stream(good), Gwl3Stream(bad), Gwl3Stream(good)}));
    const auto got = d.Full();
    ASSERT_EQ(got.size(), 3u * 5 * 576);
    const auto mono = DecodeAll(good);
    // Sample 1152 is already past the 1105 zeros of the start skip. The outer channels must match
    // a mono decode to the end, so a refusal in one stream may not disturb its neighbours; the
    // middle channel is held to silence within frame 2.
    for (std::size_t i = 2 * 576; i < 5 * 576; ++i) {
        ASSERT_EQ(got[3 * i], mono[i]) << i;
        ASSERT_EQ(got[3 * i + 2], mono[i]) << i;
        ASSERT_EQ(got[3 * i + 1], i < 3 * 576 ? 0.0 : got[3 * i + 1]) << i;
    }
}

// Streams that cannot go on end for their chunk; the next chunk carries on
// with the histories.
TEST(GwLayer3, StreamEndsAndTheNextChunkCarriesOn)
{
    const auto first = Tones(3);
    const auto second = Tones(2, 10);
    std::vector<Bytes> joined = first;
    joined.insert(joined.end(), second.begin(), second.end());
    // The same five frames in one unbroken stream. Matching it needs the second chunk to start
    // from the histories that the first one left, whatever ended that first chunk.
    const auto reference = DecodeAll(joined);
    GranuleSide longMain;
    // 4000 bits announce 500 bytes of main data, while the writer for it is empty.
    longMain.part23Length = 4000;
    BitWriter none;
    struct Row {
        const char* name;
        Bytes tail;
    };
    // The reserved-version tail has a good frame behind the refused header. It must not be heard,
    // because the stream is over for this chunk; resuming at that frame would add samples and
    // break the equality.
    const Row rows[] = {
        {"reserved version", Join({Bytes{0}, ToneFrame(3, 194, Gwl3Header(1, 0, 3, 0)), Gwl3Stream(Tones(1))})},
        {"part2_3_length past the chunk", Join({Bytes{0}, Gwl3Frame(kMono44, 0, {}, {longMain}, {none})})},
        {"PCM block leaving the chunk", Join({Gwl3PcmBlock(576, std::vector<std::int16_t>(10, 5), 1, 11)})},
        {"negative S at the chunk's end", {}},
        {"a lone skipped byte", Bytes{0}},
    };
    for (const Row& r : rows) {
        Decoder d;
        ASSERT_TRUE(d.Create(44100, 1));
        d.stream.Add(1, Gwl3Chunk(-1, 1, {Join({Gwl3Stream(first), r.tail})}));
        d.stream.Add(1, Gwl3Chunk(-1, 1, {Gwl3Stream(second)}));
        EXPECT_EQ(d.Full(), reference) << r.name;
    }
}

TEST(GwLayer3, PcmBlocksReplaceTheirPartOfTheGranule)
{
    std::vector<std::int16_t> ramp(600);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::int16_t>(1000 + 37 * static_cast<int>(i));
    struct Row {
        const char* name;
        std::int16_t position;
        std::uint32_t count;
        std::uint32_t first;  // first sample replaced
        std::uint32_t from;   // index into the block's samples there
        std::uint32_t replaced;
    };
    // The position counts back from the end of the granule: 10 starts at 576 - 10 = 566. Position
    // 600 starts 24 samples before the granule, so the first 24 of the 30 samples are cut and the
    // last 6 land on samples 0 to 5.
    const Row rows[] = {
        {"whole granule", 576, 576, 0, 0, 576},
        {"tail", 10, 10, 566, 0, 10},
        {"past the end is cut", 10, 20, 566, 0, 10},
        {"before the start is cut", 600, 30, 0, 24, 6},
        {"nothing", 0, 0, 0, 0, 0},
    };
    const auto tones = Tones(5);
    const auto reference = DecodeAll(tones);
    for (const Row& r : rows) {
        const std::vector<std::int16_t> samples(ramp.begin(), ramp.begin() + r.count);
        // The block follows three frames and so patches the granule decoded last, frame 2. Frames
        // 3 and 4 must still equal the reference, which shows that the replaced samples do not
        // enter the histories.
        const std::vector<Bytes> head(tones.begin(), tones.begin() + 3), tail(tones.begin() + 3, tones.end());
        Decoder d;
        ASSERT_TRUE(d.Create(44100, 1));
        d.stream.Add(1, Gwl3Chunk(-1, 1, {Join({Gwl3Stream(head), Gwl3PcmBlock(r.position, samples, 1),
                                                   Gwl3Stream(tail)})}));
        const auto got = d.Full();
        ASSERT_EQ(got.size(), reference.size()) << r.name;
        for (std::uint32_t i = 0; i < 576; ++i) {
            const bool replaced = i >= r.first && i < r.first + r.replaced;
            // The expected value takes the same trip through float as the decoder's output.
            // Comparing with the bare integer could fail by the rounding of that cast.
            const double want = replaced ? static_cast<float>(samples[r.from + i - r.first] * kToFloat) / kToFloat
                                         : reference[2 * 576 + i];
            ASSERT_EQ(got[2 * 576 + i], want) << r.name << " sample " << i;
        }
        EXPECT_EQ(Slice(got, 3, 2), Slice(reference, 3, 2)) << r.name;
    }
}

TEST(GwLayer3, StereoPcmBlockIsInterleaved)
{
    const std::vector<Bytes> frames = {ToneFrame(3, 194, kStereo44, 2), ToneFrame(4, 194, kStereo44, 2),
                                       ToneFrame(5, 194, kStereo44, 2)};
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 576; ++i) {
        samples.push_back(static_cast<std::int16_t>(i));
        samples.push_back(static_cast<std::int16_t>(-i));
    }
    Decoder d;
    ASSERT_TRUE(d.Create(44100, 2));
    d.stream.Add(1, Gwl3Chunk(-1, 2, {Join({Gwl3Stream(frames), Gwl3PcmBlock(576, samples, 2)})}));
    const auto got = d.Ask(10000);
    ASSERT_EQ(got.size(), 2u * (3 * 576 - 1105));
    // Ask() adds no zeros for the start skip, so frame 2 begins at sample 2 * 576 - 1105 = 47 of
    // each channel, which is index 94 in the interleaved output.
    const std::size_t at = 2 * (2 * 576 - 1105);
    for (int i = 0; i < 576; ++i) {
        ASSERT_EQ(got[at + 2 * i], i);
        ASSERT_EQ(got[at + 2 * i + 1], -i);
    }
}

// Granule bits 0, 1, 0, 1: each second granule takes over the factors of
// the first of its own pair for the groups whose selection bit is set.
TEST(GwLayer3, ScaleFactorsAreReusedWithinEachPair)
{
    // Lines in the first band of each of the four groups.
    std::vector<int> values(163, 0);
    // A scale factor leaves no trace on a zero line, so each group gets one non-zero line to act
    // on.
    for (int line : {0, 24, 74, 162})
        values[static_cast<std::size_t>(line)] = 1;
    auto frame = [&](std::uint32_t granule, std::uint32_t scfsi, const std::vector<int>& factors) {
        GranuleSide s;
        s.scalefacCompress = 7;  // 1 and 3 bits
        s.globalGain = 200;
        BitWriter main;
        for (std::uint32_t g = 0; g < 4; ++g) {
            // Selection bits run from the top, group 0 being bit 3. With 0xA, binary 1010, the
            // second granule leaves out groups 0 and 2 and sends groups 1 and 3.
            if (granule == 1 && (scfsi >> (3 - g) & 1))
                continue;
            static constexpr int kFirst[5] = {0, 6, 11, 16, 21};
            for (int b = kFirst[g]; b < kFirst[g + 1]; ++b)
                main.Put(static_cast<std::uint32_t>(factors[static_cast<std::size_t>(b)]), g < 2 ? 1 : 3);
        }
        main.Append(Table1Values(values, s));
        return Gwl3Frame(kMono44, granule, {scfsi}, {s}, {main});
    };
    auto factors = [](int seed) {
        // Factors must fit their bit fields: below 2 for bands 0 to 10, below 8 for bands 11 to
        // 20.
        std::vector<int> f(21);
        for (int b = 0; b < 21; ++b)
            f[static_cast<std::size_t>(b)] = (b * 5 + seed) % (b < 11 ? 2 : 8);
        return f;
    };
    // Seeds 1 and 3 agree modulo 2, so a and c differ only from band 11 on. Each mask below reuses
    // group 2 or group 3, which keeps the two pairs distinguishable; a new mask or seed has to
    // preserve that.
    const auto a = factors(1), b = factors(2), c = factors(3), e = factors(4);
    for (std::uint32_t scfsi : {0xFu, 0xAu, 0x5u}) {
        // What the reused factors must equal, sent in full.
        auto merged = [&](const std::vector<int>& first, const std::vector<int>& sent) {
            std::vector<int> m = sent;
            static constexpr int kFirst[5] = {0, 6, 11, 16, 21};
            for (std::uint32_t g = 0; g < 4; ++g)
                if (scfsi >> (3 - g) & 1)
                    for (int k = kFirst[g]; k < kFirst[g + 1]; ++k)
                        m[static_cast<std::size_t>(k)] = first[static_cast<std::size_t>(k)];
            return m;
        };
        const auto reused = DecodeAll({frame(0, 0, a), frame(1, scfsi, b), frame(0, 0, c), frame(1, scfsi, e)});
        const auto sent = DecodeAll({frame(0, 0, a), frame(1, 0, merged(a, b)), frame(0, 0, c), frame(1, 0, merged(c, e))});
        // The last granule as it would sound if its factors came from the first pair instead of
        // its own. It must differ from the real output, or the equality with `sent` would not
        // prove which granule was reused.
        const auto wrongPair =
            DecodeAll({frame(0, 0, a), frame(1, 0, merged(a, b)), frame(0, 0, c), frame(1, 0, merged(a, e))});
        ASSERT_EQ(reused.size(), 4u * 576);
        EXPECT_EQ(reused, sent) << "scfsi " << scfsi;
        EXPECT_NE(Slice(reused, 3, 1), Slice(wrongPair, 3, 1)) << "scfsi " << scfsi;
    }
}

// Side information beyond what a granule holds: big_values above 288 is
// taken as 288 (the whole granule), and the reserved Huffman tables 4 and 14
// give zeros like table 0, without reading bits.
TEST(GwLayer3, OversizedBigValuesAndReservedTables)
{
    auto frame = [](std::uint32_t bigValues, std::uint32_t table) {
        GranuleSide s;
        s.globalGain = 190;
        std::vector<int> values(576, 0);
        for (std::size_t k = 0; k < values.size(); k += 5)
            values[k] = (k % 3) ? 1 : -1;
        // The main data is written before the side fields are overridden, so it is the same in the
        // frames built here and only the side information varies.
        BitWriter main = Table1Values(values, s);
        s.bigValues = bigValues;
        s.tables[0] = table;
        s.region0 = 0;  // region 0 ends after band 0
        return Gwl3Frame(kMono44, 0, {}, {s}, {main});
    };
    struct Row {
        const char* name;
        Bytes frame, same;
    };
    const Row rows[] = {
        {"big_values 511", frame(511, 1), frame(288, 1)},
        {"big_values 289", frame(289, 1), frame(288, 1)},
        {"table 4", frame(288, 4), frame(288, 0)},
        {"table 14", frame(288, 14), frame(288, 0)},
    };
    for (const Row& r : rows) {
        const auto tones = Tones(2);
        const auto got = DecodeAll({tones[0], r.frame, tones[1]});
        const auto want = DecodeAll({tones[0], r.same, tones[1]});
        ASSERT_EQ(got.size(), 3u * 576) << r.name;
        EXPECT_EQ(got, want) << r.name;
    }
    // Backs up the table rows above: if tables 4 and 1 decoded alike, the equality with table 0
    // would say nothing about the reserved table.
    const auto tones = Tones(2);
    EXPECT_NE(DecodeAll({tones[0], frame(288, 4), tones[1]}), DecodeAll({tones[0], frame(288, 1), tones[1]}))
        << "the table choice shows";
}

TEST(GwLayer3, MonoStreamUnderTwoChannelsLeavesTheSecondSilent)
{
    Decoder d;
    ASSERT_TRUE(d.Create(44100, 2));
    d.stream.Add(1, Gwl3Chunk(-1, 2, {Gwl3Stream(Tones(4))}));
    const auto got = d.Full();
    const auto mono = DecodeAll(Tones(4));
    ASSERT_EQ(got.size(), 2 * mono.size());
    bool sound = false;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        ASSERT_EQ(got[2 * i], mono[i]);
        ASSERT_EQ(got[2 * i + 1], 0.0);
        // Guards against a pass in which both decodes are silent.
        sound = sound || mono[i] != 0.0;
    }
    EXPECT_TRUE(sound);
}

TEST(GwLayer3, SixteenBitOutputClampsWhileFloatsDoNot)
{
    // Global gain moves in quarter powers of two: 250 is 56 steps above the default of 194, a
    // factor of 2^14, enough to leave the 16-bit range.
    const std::vector<Bytes> loud = {ToneFrame(0, 250), ToneFrame(1, 250), ToneFrame(0, 250)};
    Decoder f, s;
    ASSERT_TRUE(f.Create(44100, 1));
    ASSERT_TRUE(s.Create(44100, 1));
    f.stream.Add(1, Gwl3Chunk(-1, 1, {Gwl3Stream(loud)}));
    s.stream.Add(1, Gwl3Chunk(-1, 1, {Gwl3Stream(loud)}));
    const auto floats = AskDecoder<float>(*f.created.Get(), 10000, 1);
    const auto shorts = s.Ask(10000);
    ASSERT_EQ(floats.size(), shorts.size());
    int above = 0, below = 0;
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const double v = floats[i] / kToFloat;
        // Clamp first, then cut toward zero: 40000.7 becomes 32767 and -3.6 becomes -3.
        const double want = v > 32767.0 ? 32767.0 : (v < -32768.0 ? -32768.0 : std::trunc(v));
        ASSERT_NEAR(shorts[i], want, 1.0) << i;  // the float went through a cast
        above += floats[i] > 1.0f;
        below += floats[i] < -1.0f;
    }
    // Without samples beyond full scale on both sides, the clamping would go untested.
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
}

TEST(GwLayer3, InitRefusesWhatItCannotHold)
{
    struct Row {
        const char* name;
        std::uint32_t rate, channels;
        bool ok;
    };
    // A rate of 3200 gives batches of 100 frames, so 32 is the lowest rate that gives a whole
    // frame; 31 would leave an empty batch.
    const Row rows[] = {
        {"rate 32", 32, 1, true},         {"six channels", 44100, 6, true}, {"seven channels", 44100, 7, false},
        {"no channels", 44100, 0, false}, {"rate 31", 31, 1, false},
    };
    for (const Row& r : rows) {
        Decoder d;
        EXPECT_EQ(d.Create(r.rate, r.channels), r.ok) << r.name;
        // Destroy comes before the count, so the check covers what a refused Create may have
        // allocated as well as normal teardown.
        d.created.Destroy();
        EXPECT_EQ(d.allocator.OutstandingCount(), 0) << r.name;
    }
}

TEST(GwLayer3, CutAndCorruptChunksGiveNothingAndTheNextDecodes)
{
    const Bytes sound = Gwl3Chunk(-1, 1, {Gwl3Stream(Tones(3))});
    Bytes offsetOutside = sound;
    // Byte 5 lies in the offset, the second half of the 8-byte header, and makes it point far
    // beyond this small chunk.
    offsetOutside[5] = 0x7F;
    struct Row {
        const char* name;
        Bytes chunk;
    };
    const Row rows[] = {
        {"empty", {}},
        {"header cut", Bytes(sound.begin(), sound.begin() + 7)},
        {"offset outside", offsetOutside},
        {"S zero", Gwl3Chunk(0, 1, {Gwl3Stream(Tones(3))})},
        {"header only", Bytes(sound.begin(), sound.begin() + 8)},
        {"side information cut", Bytes(sound.begin(), sound.begin() + 12)},
    };
    const auto reference = DecodeAll(Tones(3));
    for (const Row& r : rows) {
        Decoder d;
        ASSERT_TRUE(d.Create(44100, 1));
        d.stream.Add(1, r.chunk);
        d.stream.Add(1, sound);
        // The full reference, start skip included, must still come out: the bad chunk may not use
        // up any of the skip or touch the histories.
        EXPECT_EQ(d.Full(), reference) << r.name;
        EXPECT_EQ(d.stream.returned, 2) << r.name;
    }
}

}  // namespace
}  // namespace jx::Snd
