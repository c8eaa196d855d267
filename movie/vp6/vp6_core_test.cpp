// The pieces under the VP6 decoder: bit readers, Huffman codes, transforms,
// predictions and buffer rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "movie/testing/vp6_writer.h"
#include "movie/vp6/bitreader.h"
#include "movie/vp6/boolwriter.h"
#include "movie/vp6/frame.h"
#include "movie/vp6/huffman.h"
#include "movie/vp6/memory.h"
#include "movie/vp6/models.h"
#include "movie/vp6/recon.h"
#include "movie/vp6/recon_plain.h"
#include "movie/codec/allocator.h"

namespace jx::vp6 {
namespace {

TEST(BoolDecoder, HalfReadsAfterAZeroFirstBitAreRawBits)
{
    // From range 255 a first 0 bit leaves range 256, where every half read
    // returns the next stream bit as it is.
    const std::uint8_t bytes[] = {0x05, 0xA3, 0x7E, 0x01, 0xFF, 0x00};
    BoolDecoder d;
    d.Start(bytes, sizeof bytes, 0);
    // 0x05 begins with a 0 bit. Halving range 256 gives 128 for either outcome, which doubles back
    // to 256, so the range no longer changes and the bits come out raw.
    EXPECT_EQ(d.Literal(8), 0x05u);
    EXPECT_EQ(d.Range(), 256u);
    EXPECT_EQ(d.Literal(8), 0xA3u);
    EXPECT_EQ(d.Literal(8), 0x7Eu);
    EXPECT_EQ(d.Literal(8), 0x01u);
    EXPECT_EQ(d.Literal(8), 0xFFu);
    // A first 1 bit leaves the raw reading behind.
    const std::uint8_t other[] = {0x85, 0x00, 0x00, 0x00};
    // Start also resets a decoder that has been used before.
    d.Start(other, sizeof other, 0);
    EXPECT_EQ(d.Half(), 1);
    // The 1 branch keeps 255 - 128 = 127, which doubles to 254. From there a half read no longer
    // lines up with single stream bits.
    EXPECT_EQ(d.Range(), 254u);
}

// The bool coder stores no probabilities, so the reader has to ask with the same ones in the same
// order as the writer. The list of decisions carries them across.
TEST(BoolDecoder, MirrorsTheEncoderAndCountsWhatItConsumed)
{
    std::mt19937 rng(1);
    std::vector<std::pair<int, int>> decisions;
    std::vector<std::uint8_t> bytes;
    BoolEncoder e(bytes);
    for (int i = 0; i < 5000; ++i) {
        const int prob = 1 + static_cast<int>(rng() % 255);
        // prob is the chance of a 0 out of 256, so drawing the bit this way gives the encoder the
        // statistics it is told about.
        const int bit = static_cast<int>(rng() % 256) >= prob;
        decisions.emplace_back(bit, prob);
        // Half-probability reads take bits written at 128.
        e.Encode(bit, i % 7 == 0 ? 128u : static_cast<unsigned>(prob));
    }
    // Writes out the bits the encoder still holds. Without it the last decisions would be missing
    // from bytes.
    e.Flush();
    BoolDecoder d;
    d.Start(bytes.data(), bytes.size(), 0);
    for (std::size_t i = 0; i < decisions.size(); ++i) {
        const int bit = i % 7 == 0 ? d.Half() : d.Decode(static_cast<unsigned>(decisions[i].second));
        ASSERT_EQ(bit, decisions[i].first) << i;
    }
    // Reading every decision from the whole buffer must not count as an overrun, although the
    // decoder fetches bytes ahead of the bits it returns.
    EXPECT_FALSE(d.Overran());
    // The same decisions from a buffer cut short run out of bytes.
    BoolDecoder cut;
    cut.Start(bytes.data(), bytes.size() / 2, 0);
    for (std::size_t i = 0; i < decisions.size(); ++i)
        i % 7 == 0 ? cut.Half() : cut.Decode(static_cast<unsigned>(decisions[i].second));
    EXPECT_TRUE(cut.Overran());
}

TEST(BitReader, ReadsAcrossWordsAndReportsOverrun)
{
    const std::uint8_t bytes[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x12, 0x34};
    BitReader r;
    r.Start(bytes, sizeof bytes, 0);
    EXPECT_EQ(r.Read(4), 0xDu);
    // Starts 4 bits into the buffer and ends 4 bits into the fifth byte, so it needs more than one
    // 32-bit word.
    EXPECT_EQ(r.Read(32), 0xEADBEEF1u);
    // The bits left are 0x234, so the next six are 001000, or 8. Peek consumes nothing: the read
    // below returns the same bits again.
    EXPECT_EQ(r.Peek(6), 0x2u >> 0 << 2 | 0u);  // 0010 00..
    EXPECT_EQ(r.Read(12), 0x234u);
    // 4 + 32 + 12 is all 48 bits, and reaching the end exactly is not an overrun.
    EXPECT_FALSE(r.Overran());
    // Past the end the reader supplies zeros, and only then reports the overrun.
    EXPECT_EQ(r.Read(8), 0u);
    EXPECT_TRUE(r.Overran());
}

// Builds random trees, writes symbols with the codes taken from a tree and reads them back with
// the same tree.
TEST(Huffman, CodesArePrefixFreeAndDecodeBack)
{
    std::mt19937 rng(3);
    for (int trial = 0; trial < 200; ++trial) {
        std::uint8_t nodes[14];
        // Every tenth trial uses only the extreme probabilities 1 and 255, which give the most
        // lopsided trees and so the longest codes.
        for (auto& n : nodes)
            n = static_cast<std::uint8_t>(trial % 10 == 0 ? (rng() % 2 ? 1 : 255) : 1 + rng() % 255);
        HuffmanTree tree;
        const bool runs = trial % 3 == 0;
        if (runs)
            BuildRunTree(nodes, tree);
        else
            BuildTokenTree(nodes, tree);
        HuffmanCode codes[12];
        HuffmanCodes(tree, codes);
        std::vector<int> symbols;
        std::vector<std::uint8_t> bytes;
        RawWriter w(bytes);
        for (int i = 0; i < 300; ++i) {
            const int s = static_cast<int>(rng() % static_cast<unsigned>(tree.symbols));
            symbols.push_back(s);
            w.Put(codes[s].bits, codes[s].length);
        }
        // Pads and writes the last partial byte, which still holds symbol bits.
        w.Flush();
        BitReader r;
        r.Start(bytes.data(), bytes.size(), 0);
        for (int s : symbols)
            ASSERT_EQ(DecodeSymbol(r, tree), s);
        // Kraft equality: a full binary tree.
        double kraft = 0;
        // A code of length L takes up 2^-L of the code space, and a tree without gaps adds up to
        // 1: lengths 1, 2, 2 give 0.5 + 0.25 + 0.25. Sums of powers of two are exact in a double,
        // so the comparison is too.
        for (int s = 0; s < tree.symbols; ++s)
            kraft += 1.0 / (1u << codes[s].length);
        EXPECT_DOUBLE_EQ(kraft, 1.0);
    }
}

TEST(Huffman, WeightsFollowTheNodeProbabilities)
{
    std::uint8_t nodes[11];
    std::fill(nodes, nodes + 11, 128);
    std::uint32_t w[12];
    TokenWeights(nodes, w);
    EXPECT_EQ(w[kEndOfBlock], 64u);  // (128 x 128) >> 8
    // The other branch of a node at 128 weighs 255 - 128 = 127, so both this weight and the next
    // are 16256 >> 8 = 63.
    EXPECT_EQ(w[kZero], (127u * 128) >> 8);
    EXPECT_EQ(w[kOne], (128u * 127) >> 8);
    // Equal weights: later symbols go first, so symbol 0 and 1 join last...
    std::uint32_t equal[4] = {5, 5, 5, 5};
    HuffmanTree t;
    BuildHuffmanTree(equal, 4, t);
    HuffmanCode codes[12];
    HuffmanCodes(t, codes);
    // Joining four equal weights in pairs gives a balanced tree with two bits for each symbol.
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(codes[s].length, 2);
    // ... and a weight of 0 counts as 1.
    std::uint32_t zeros[3] = {0, 1, 4};
    BuildHuffmanTree(zeros, 3, t);
    HuffmanCodes(t, codes);
    // The two weights of 1 join first and the 4 joins them last, so symbol 2 sits directly under
    // the root.
    EXPECT_EQ(codes[2].length, 1);
    EXPECT_EQ(codes[0].length, 2);
}

TEST(Models, ScanOrderAndSizeIndexFollowTheBands)
{
    Models m{};
    ResetModelsForKeyFrame(m, false);
    EXPECT_EQ(m.scan[0], 0);
    // 64 distinct values among 64 entries: no coefficient is visited twice or left out.
    std::set<int> seen(m.scan, m.scan + 64);
    EXPECT_EQ(seen.size(), 64u);
    // Progressive bands keep the zigzag order.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(m.scan[i], i);
    // lastToSize[i] is one more than the highest zigzag index among scan positions 0 to i. While
    // the scan is the plain zigzag, that is i + 1.
    EXPECT_EQ(m.lastToSize[0], 1);
    EXPECT_EQ(m.lastToSize[1], 2);
    EXPECT_EQ(m.lastToSize[63], 64);
    m.scanBand[63] = 0;  // index 63 joins band 0, after index 1
    // The scan order and the sizes are derived from scanBand, so they have to be rebuilt after any
    // change to it.
    BuildScanOrder(m);
    EXPECT_EQ(m.scan[1], 1);
    EXPECT_EQ(m.scan[2], 63);
    EXPECT_EQ(m.scan[3], 2);
    EXPECT_EQ(m.lastToSize[1], 2);
    // The first three positions now visit 0, 1 and 63, so a block that ends at position 2 already
    // needs the size of a full one.
    EXPECT_EQ(m.lastToSize[2], 64);
}

TEST(Models, DcContextsAreClampedCombinations)
{
    Models m{};
    // Two planes of 11 nodes each are filled as one run of 22 bytes.
    std::fill(&m.dcNodes[0][0], &m.dcNodes[0][0] + 22, 255);
    ComputeDcContext(m);
    EXPECT_EQ(m.dcContext[0][0][0], 255);                      // (255 x 122 + 128) >> 8 = 122, + 133 clamps
    // (36210 + 128) >> 8 is 141, and less 16 it is 125, inside the range and so not clamped.
    EXPECT_EQ(m.dcContext[0][2][0], ((255 * 142 + 128) >> 8) - 16);
    EXPECT_EQ(m.dcContext[1][1][1], 1);                        // 0 x p + 1
    std::fill(&m.dcNodes[0][0], &m.dcNodes[0][0] + 22, 1);
    ComputeDcContext(m);
    EXPECT_EQ(m.dcContext[0][2][2], 1);                        // (221 + 128) >> 8 - 30 clamps up
}

// The same lone DC of 113 gives 4 through the DC-only transform and 3 through the full one. The
// two are therefore not interchangeable, and a decoder has to choose between them exactly as the
// format does.
TEST(Transforms, DcOnlyAndFullDifferForSomeValues)
{
    alignas(16) std::int16_t coef[64] = {}, factors[64], out[64];
    std::fill(factors, factors + 64, 1);
    coef[0] = 113;
    plain::TransformDcOnly(coef, factors, out);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[63], 4);
    // The transform clears the coefficient it used, which is why the next call needs it set again.
    EXPECT_EQ(coef[0], 0);
    coef[0] = 113;
    plain::TransformFull(coef, factors, out);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[37], 3);
}

// ConstantResidual must predict what the transforms make of a block with only a DC, so that the
// transform can be skipped. Size 1 stands for the DC-only transform and larger sizes for the full
// one, which round differently.
TEST(Transforms, LoneDcTakesTheShortcutWithTheSameResult)
{
    std::mt19937 rng(8);
    for (int trial = 0; trial < 5000; ++trial) {
        alignas(16) std::int16_t coef[64] = {}, factors[64], out[64];
        const auto f = static_cast<std::int16_t>(4 + rng() % 185);
        std::fill(factors, factors + 64, f);
        // The whole 16-bit range. Multiplied by factors up to 188 it goes far beyond 16 bits, and
        // the shortcut has to agree there as well.
        const auto dc = static_cast<std::int16_t>(static_cast<int>(rng() % 65536) - 32768);
        for (int size : {1, 2, 11}) {
            // Set again for each size, because the transform before it cleared the value.
            coef[0] = dc;
            if (size == 1)
                plain::TransformDcOnly(coef, factors, out);
            else
                plain::TransformFull(coef, factors, out);
            ASSERT_TRUE(std::all_of(out, out + 64, [&](std::int16_t v) { return v == ConstantResidual(size, dc, f); }))
                << dc << " x " << f << " size " << size;
        }
    }
}

TEST(Transforms, ReducedEqualsFullOnTheFirstTenCoefficients)
{
    std::mt19937 rng(4);
    for (int trial = 0; trial < 500; ++trial) {
        alignas(16) std::int16_t a[64] = {}, b[64] = {}, factors[64], ra[64], rb[64];
        for (auto& f : factors)
            f = static_cast<std::int16_t>(4 + rng() % 200);
        // Both arrays get the same values, nonzero only in the first ten zigzag positions, the
        // only ones the reduced transform may be used for. Each routine works on a copy of its
        // own.
        for (int z = 0; z < 10; ++z)
            a[kZigzag[z]] = b[kZigzag[z]] = static_cast<std::int16_t>(static_cast<int>(rng() % 201) - 100);
        plain::TransformReduced(a, factors, ra);
        plain::TransformFull(b, factors, rb);
        ASSERT_TRUE(std::equal(ra, ra + 64, rb));
    }
}

// Every routine set gives the plain set's results, big values included.
TEST(Transforms, Sse2SetMatchesThePlainSet)
{
    const RoutineSet* sse2 = Sse2Routines();
    if (!sse2 || !ProcessorHasSse2())
        GTEST_SKIP() << "no SSE2";
    const RoutineSet& plainSet = PlainRoutines();
    std::mt19937 rng(5);
    for (int trial = 0; trial < 20000; ++trial) {
        // Each routine set has its own order of coefficients in memory. storage maps a zigzag
        // position to that order, so natural and slots hold the same block laid out differently,
        // and the factors need the same treatment.
        alignas(16) std::int16_t natural[64] = {}, slots[64] = {}, plainFactors[64], sseFactors[64];
        alignas(16) std::int16_t expected[64], actual[64];
        const int dc = static_cast<int>(4 * (1 + rng() % 47));
        const int ac = static_cast<int>(4 * (1 + rng() % 94));
        const int n = 1 + static_cast<int>(rng() % 12);
        const int scale = trial % 5 == 0 ? 30000 : (trial % 5 == 1 ? 3000 : 300);
        // Every fifth block sits just inside the sum the SSE2 set takes on
        // its 16-bit path, where values come closest to overflowing.
        const int room = 30000 / std::max(dc, ac);
        // With factors 100 and 200 the room is 150: the magnitudes share out 150 among them, and
        // 150 x 200 reaches 30000.
        int left = room;
        for (int k = 0; k < n; ++k) {
            // Every third trial stays within the first ten positions, so that the reduced
            // transform gets its share of blocks.
            const int z = trial % 3 ? static_cast<int>(rng() % 64) : static_cast<int>(rng() % 10);
            int v = static_cast<int>(rng() % static_cast<unsigned>(2 * scale + 1)) - scale;
            if (trial % 5 == 4) {
                // The last coefficient takes all that is left, so the magnitudes drawn add up to
                // exactly room.
                v = k == n - 1 ? left : static_cast<int>(rng() % static_cast<unsigned>(left + 1));
                left -= v;
                if (rng() % 2)
                    v = -v;
            }
            // A position can be drawn more than once, so values add up, and slots takes the total
            // so far.
            natural[plainSet.storage[z]] = static_cast<std::int16_t>(natural[plainSet.storage[z]] + v);
            slots[sse2->storage[z]] = natural[plainSet.storage[z]];
        }
        for (int z = 0; z < 64; ++z) {
            plainFactors[plainSet.storage[z]] = static_cast<std::int16_t>(z ? ac : dc);
            sseFactors[sse2->storage[z]] = static_cast<std::int16_t>(z ? ac : dc);
        }
        // Summed from the stored block and not from the values drawn, as two draws at one position
        // can cancel each other.
        int sum = 0;
        for (int i = 0; i < 64; ++i)
            sum += std::abs(static_cast<int>(slots[i]));
        // With the bound the decoder passes, and without one.
        const std::int32_t bound = trial % 2 ? sum * std::max(dc, ac) : -1;
        // Blocks within the first ten zigzag positions also go through the
        // reduced transform.
        bool firstTen = true;
        for (int z = 10; z < 64; ++z)
            firstTen = firstTen && slots[sse2->storage[z]] == 0;
        // The expected picture always comes from the plain full transform. In the first ten
        // positions the reduced one must give the same.
        plainSet.transformFull(natural, plainFactors, expected, -1);
        if (firstTen && trial % 2)
            sse2->transformReduced(slots, sseFactors, actual, bound);
        else
            sse2->transformFull(slots, sseFactors, actual, bound);
        ASSERT_TRUE(std::equal(expected, expected + 64, actual)) << "trial " << trial;
        // The block must come back all zero whichever path the transform took, so nothing is left
        // over for the next block.
        ASSERT_TRUE(std::all_of(slots, slots + 64, [](std::int16_t v) { return v == 0; }));
    }
}

TEST(Predictions, Sse2BlendsAndStoresLikeThePlainSet)
{
    const RoutineSet* sse2 = Sse2Routines();
    if (!sse2 || !ProcessorHasSse2())
        GTEST_SKIP() << "no SSE2";
    std::mt19937 rng(6);
    std::vector<std::uint8_t> src(32 * 32);
    for (auto& v : src)
        v = static_cast<std::uint8_t>(rng());
    for (int fx = 0; fx < 8; ++fx)
        for (int fy = 0; fy < 8; ++fy) {
            // Without a fraction there is nothing to blend.
            if (!fx && !fy)
                continue;
            std::uint8_t a[64], b[64];
            // Offset 40 is row 1, column 8, so the samples to the right and below that a blend
            // reads are inside the source.
            PlainRoutines().bilinear(src.data() + 40, 32, fx, fy, a);
            sse2->bilinear(src.data() + 40, 32, fx, fy, b);
            ASSERT_TRUE(std::equal(a, a + 64, b)) << fx << "," << fy;
        }
    for (int trial = 0; trial < 200; ++trial) {
        // Rows are 20 apart but only 8 wide. The 12 bytes between them start at zero and are
        // compared too, so a store that writes too wide is noticed.
        std::uint8_t pred[64], da[8 * 20] = {}, db[8 * 20] = {};
        alignas(16) std::int16_t res[64];
        for (int i = 0; i < 64; ++i) {
            pred[i] = static_cast<std::uint8_t>(rng());
            // Odd trials cover every 16-bit residual, where adding the prediction can overflow 16
            // bits, and even ones stay near the usual range.
            res[i] = static_cast<std::int16_t>(trial % 2 ? static_cast<int>(rng() % 65536) - 32768 : static_cast<int>(rng() % 601) - 300);
        }
        PlainRoutines().addStore(pred, res, da, 20);
        sse2->addStore(pred, res, db, 20);
        ASSERT_TRUE(std::equal(da, da + sizeof da, db));
    }
}

TEST(Predictions, NegativeQuarterPixelBlendsLeftNeighbour)
{
    // vx = -1: samples -1 and 0 with weights 32 and 96.
    std::vector<std::uint8_t> plane(64 * 64);
    // A horizontal ramp, so each result tells which columns were read. The largest value is 63 x 4
    // = 252.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            plane[y * 64 + x] = static_cast<std::uint8_t>(x * 4);
    std::uint8_t out[64];
    PredictFromVector(PlainRoutines(), plane.data() + 16 * 64 + 16, 64, 32, 32, 16, 8, 8, -1, 0, true, out);
    const int left = (8 + 16 - 1) * 4, here = (8 + 16) * 4;
    // The picture starts at plane column 16, so the block is at column 24: (92 x 32 + 96 x 96 +
    // 64) >> 7 = 95.
    EXPECT_EQ(out[0], (left * 32 + here * 96 + 64) >> 7);
    // Chroma takes the same value as eighth pixels.
    PredictFromVector(PlainRoutines(), plane.data() + 16 * 64 + 16, 64, 32, 32, 16, 8, 8, -1, 0, false, out);
    // An eighth pixel halves the neighbour's weight: (92 x 16 + 96 x 112 + 64) >> 7 = 96.
    EXPECT_EQ(out[0], (left * 16 + here * 112 + 64) >> 7);
    // Far outside the border: the nearest picture sample.
    PredictFromVector(PlainRoutines(), plane.data() + 16 * 64 + 16, 64, 32, 32, 16, 8, 8, -4 * 200, 0, true, out);
    // 200 pixels to the left lands on the picture's first column, plane column 16. The border here
    // continues the ramp with smaller values, so 64 shows that the position was clamped to the
    // picture and the border was not used.
    EXPECT_EQ(out[0], 16 * 4);
}

TEST(FrameBuffers, GeometryRotationAndCoreAllocator)
{
    Geometry g;
    ComputeGeometry(640, 480, false, g);
    // 640 and a border of 48 on each side. The chroma planes have half the size and half the
    // border.
    EXPECT_EQ(g.yStride, 736);
    EXPECT_EQ(g.uvStride, 368);
    EXPECT_EQ(g.yOrigin, 48u * 736 + 48);
    // U follows the whole luma plane of 736 x 576, and V follows U, which is a quarter of that
    // size.
    EXPECT_EQ(g.uOrigin, 736u * 576 + 24 * 368 + 24);
    EXPECT_EQ(g.vOrigin, 736u * 576 * 5 / 4 + 24 * 368 + 24);
    EXPECT_EQ(g.bufferSize, 736u * 576 * 3 / 2);
    // Candidates are offsets in the macroblock grid: the first is directly above, the last two
    // rows up and two columns to the right.
    EXPECT_EQ(g.candidate[0], -g.gridCols);
    EXPECT_EQ(g.candidate[11], -2 * g.gridCols + 2);

    // On the heap, because its report is printed on destruction, and the test has to choose that
    // moment.
    auto* vp6 = new TrackingAllocator("VP6 Allocator");
    {
        FrameState s;
        s.allocator = vp6;
        ASSERT_TRUE(SetGeometry(s, 64, 32));
        // More than the three pictures, as other per-frame data comes from the same allocator.
        EXPECT_GT(vp6->CurrentBytes(), 3 * static_cast<int>(s.geo.bufferSize));
        for (std::uint8_t* b : s.buffers)
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 32, 0u);
        std::uint8_t* a = s.current;
        std::uint8_t* b = s.previous;
        std::uint8_t* c = s.golden;
        // After a key frame a is both the previous and the golden picture, so b and c are free and
        // b is next. c must stay reachable, or the rotation after that would have no picture to
        // decode into.
        RotateBuffers(s, true);  // a key frame decoded into a
        EXPECT_EQ(s.previous, a);
        EXPECT_EQ(s.golden, a);
        EXPECT_EQ(s.current, b);
        RotateBuffers(s, false);  // then an inter frame into b
        EXPECT_EQ(s.previous, b);
        EXPECT_EQ(s.golden, a);
        EXPECT_EQ(s.current, c);  // the old golden picture
        EXPECT_FALSE(SetGeometry(s, 48, 20));  // not a multiple of 16
        // A refused size also gives up the old buffers, so the state holds no pictures after a
        // failure.
        EXPECT_EQ(vp6->CurrentBytes(), 0);
    }
    ::testing::internal::CaptureStdout();
    // Everything was given back above, so the report printed here has the high-water mark and no
    // word of a leak.
    delete vp6;
    const std::string report = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("VP6 Allocator: High-water-mark"), std::string::npos);
    EXPECT_EQ(report.find("leak"), std::string::npos);
}

TEST(FrameBuffers, BordersRepeatTheEdges)
{
    FrameState s;
    ASSERT_TRUE(SetGeometry(s, 32, 16));
    const Geometry& g = s.geo;
    std::uint8_t* y = s.current + g.yOrigin;
    // The values differ along both axes and reach at most 181, so the checks below can tell which
    // edge sample was repeated.
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 32; ++i)
            y[j * g.yStride + i] = static_cast<std::uint8_t>(10 * j + i);
    // A picture 16 high has a single macroblock row, which is both the first and the last, so this
    // one call fills the borders on all four sides.
    ExtendRow(g, s.current, 0, false);
    EXPECT_EQ(y[-48], 0);
    // Column 79 is 32 + 47, the last one of the right border, and it repeats column 31 of the same
    // row.
    EXPECT_EQ(y[5 * g.yStride + 79], 5 * 10 + 31);
    EXPECT_EQ(y[-48 * g.yStride - 48], 0);            // corner above
    // Row 63 is 16 + 47, the lowest border row. The corner takes the picture's last sample, 181.
    EXPECT_EQ(y[63 * g.yStride + 32 + 47], 15 * 10 + 31);  // corner below
    ReleaseGeometry(s);
}

}  // namespace
}  // namespace jx::vp6
