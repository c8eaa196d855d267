// The VP6 decoder on frames whose pictures are known: DC values, motion,
// the golden picture, Huffman bands, interlaced macroblocks, size changes,
// and frames that are cut off or corrupt.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "movie/testing/vp6_random.h"
#include "movie/testing/vp6_writer.h"
#include "movie/vp6/context.h"
#include "movie/vp6/decoder.h"
#include "movie/vp6/recon_plain.h"
#include "movie/codec/allocator.h"

namespace jx::vp6 {
namespace {

using testing::BlockSpec;
using testing::FrameSpec;
using testing::MacroblockSpec;
using testing::StreamWriter;

// A key frame of cols x rows macroblocks, 16 luma pixels a side, that differ from their defaults
// only where a test changes them afterwards.
FrameSpec KeyFrame(int cols, int rows, int q)
{
    FrameSpec f;
    f.key = true;
    f.q = q;
    f.mbCols = cols;
    f.mbRows = rows;
    f.mb.resize(static_cast<std::size_t>(cols) * rows);
    return f;
}

// Built on KeyFrame so both kinds share their layout. Without coefficients or a change of mode,
// such a frame repeats the co-located pixels of the picture before it.
FrameSpec InterFrame(int cols, int rows, int q)
{
    FrameSpec f = KeyFrame(cols, rows, q);
    f.key = false;
    for (auto& mb : f.mb)
        mb.mode = kInterNoVector;
    return f;
}

// Owns one context with all three planes for the length of a test. The accessors ask Describe
// again on each call instead of keeping plane pointers, since a decoded frame can change which
// memory holds the picture, and its size too.
struct Decoder {
    explicit Decoder(int w, int h) : c(CreateSimple(w, h, false)) {}
    ~Decoder() { DestroySimple(c); }
    int Decode(const std::vector<std::uint8_t>& f) { return DecodeSimple(c, f.data(), f.size()); }
    int Y(int x, int y) const
    {
        const PictureDescription d = Describe(c);
        return d.y[static_cast<std::ptrdiff_t>(y) * d.yStride + x];
    }
    int U(int x, int y) const
    {
        const PictureDescription d = Describe(c);
        return d.u[static_cast<std::ptrdiff_t>(y) * d.uvStride + x];
    }
    // Copies the visible pixels line by line and drops the bytes between width and stride. The
    // result is a snapshot that stays valid after further frames, which the tests rely on when
    // they compare before and after.
    std::vector<std::uint8_t> Luma() const
    {
        const PictureDescription d = Describe(c);
        std::vector<std::uint8_t> out;
        for (int y = 0; y < d.height; ++y)
            out.insert(out.end(), d.y + static_cast<std::ptrdiff_t>(y) * d.yStride,
                       d.y + static_cast<std::ptrdiff_t>(y) * d.yStride + d.width);
        return out;
    }
    FrameContext* c;
};

// 128 plus the full transform of a block holding only a DC.
int IntraDcPixel(int dc, int q)
{
    // The coefficient is scaled by four times the DC step, then multiplied twice by 46341/65536,
    // about 0.7071, which halves it in two truncating steps. With dc * dcStep = 40, v is 160, then
    // 113, then 79; (79 + 8) >> 4 is 5, so the pixel is 133.
    const int v = dc * 4 * kQuant[q].dcStep;
    // The long long product is needed because 46341 * x leaves the int range once x passes 46340.
    // Both truncations must stay separate, as a single halving would give 80 instead of 79 for v =
    // 160.
    auto m = [](int x) { return static_cast<int>((46341LL * x) >> 16); };
    return std::clamp(128 + ((m(m(v)) + 8) >> 4), 0, 255);
}

TEST(Vp6Decoder, KeyFrameBlocksCarryTheirDcValues)
{
    const int q = 30;
    FrameSpec f = KeyFrame(3, 2, q);
    std::mt19937 rng(7);
    for (auto& mb : f.mb)
        for (auto& b : mb.block)
            b.coef[0] = static_cast<std::int16_t>(static_cast<int>(rng() % 41) - 20);
    StreamWriter w;
    Decoder d(48, 32);
    ASSERT_EQ(d.Decode(w.WriteFrame(f)), 0);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            // Macroblocks are stored row by row, so row 1, column 2 of this three-column frame is
            // entry 5.
            const MacroblockSpec& mb = f.mb[row * 3 + col];
            for (int b = 0; b < 4; ++b) {
                // Bit 0 of the block number selects the column and bit 1 the row: block 2 of
                // macroblock 0 starts at (0, 8), block 3 at (8, 8).
                const int x0 = 16 * col + 8 * (b & 1), y0 = 16 * row + 8 * (b >> 1);
                for (int y = y0; y < y0 + 8; ++y)
                    for (int x = x0; x < x0 + 8; ++x)
                        ASSERT_EQ(d.Y(x, y), IntraDcPixel(mb.block[b].coef[0], q)) << "block " << b;
            }
            // Chroma has half the resolution, so a macroblock covers 8 x 8 pixels of U, coded as
            // its block 4.
            for (int y = 8 * row; y < 8 * row + 8; ++y)
                for (int x = 8 * col; x < 8 * col + 8; ++x)
                    ASSERT_EQ(d.U(x, y), IntraDcPixel(mb.block[4].coef[0], q));
        }
}

// A key frame of flat 8 x 8 luma blocks with distinct values.
FrameSpec PatternKeyFrame(int cols, int rows, int q, unsigned seed)
{
    // DC values run from -15 to 15 and depend only on the seed, so a test can repeat its picture.
    // With no other coefficients, a shifted prediction shows up where neighbouring blocks differ.
    FrameSpec f = KeyFrame(cols, rows, q);
    std::mt19937 rng(seed);
    for (auto& mb : f.mb)
        for (auto& b : mb.block)
            b.coef[0] = static_cast<std::int16_t>(static_cast<int>(rng() % 31) - 15);
    return f;
}

// Takes the size, not the last index: with hi = 64, -3 becomes 0 and 70 becomes 63. Used on
// reference coordinates, it repeats the edge pixels beyond the picture.
int Clamp(int v, int hi) { return std::clamp(v, 0, hi - 1); }

TEST(Vp6Decoder, InterFrameFollowsItsVectors)
{
    const int cols = 4, rows = 3, w = 64, h = 48;
    // Whole pixels, a quarter pixel left, a diagonal fraction and a vector
    // reaching beyond the border.
    const MotionVector vectors[] = {{8, -4}, {-1, 0}, {5, -7}, {-241, 203}};
    // Writer and decoder are made anew for each vector, so no models or pictures carry over from
    // the previous one.
    for (const MotionVector v : vectors) {
        StreamWriter writer;
        Decoder d(w, h);
        ASSERT_EQ(d.Decode(writer.WriteFrame(PatternKeyFrame(cols, rows, 20, 3))), 0);
        // The reference has to be copied before the inter frame is decoded, since afterwards
        // Describe gives the new picture.
        const std::vector<std::uint8_t> before = d.Luma();
        auto ref = [&](int x, int y) { return before[static_cast<std::size_t>(Clamp(y, h)) * w + Clamp(x, w)]; };
        FrameSpec f = InterFrame(cols, rows, 20);
        // The first macroblock codes the vector; the others find it as their
        // nearest candidate, so their deltas are 0.
        for (auto& mb : f.mb) {
            mb.mode = kInterDelta;
            mb.vector = v;
        }
        ASSERT_EQ(d.Decode(writer.WriteFrame(f)), 0);
        // Vectors count quarter pixels. The shift rounds down and the mask gives the remainder,
        // also below zero: -1 gives whole part -1 and fraction 3, so fx is 6; -241 gives -61 and
        // 3. The doubling turns quarters into eighths, the unit of the filter weights.
        const int ix = v.x >> 2, iy = v.y >> 2, fx = (v.x & 3) * 2, fy = (v.y & 3) * 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto across = [&](int yy) {
                    // Two-tap filter whose weights add up to 128. For vector x = -1, fx = 6 weighs
                    // the pixel to the left with 32 and the pixel in place with 96, which is a
                    // quarter pixel to the left.
                    return (ref(x + ix, yy) * (128 - 16 * fx) + ref(x + ix + 1, yy) * 16 * fx + 64) >> 7;
                };
                const int expected =
                    fy == 0 ? across(y + iy) : (across(y + iy) * (128 - 16 * fy) + across(y + iy + 1) * 16 * fy + 64) >> 7;
                ASSERT_EQ(d.Y(x, y), expected) << "vector " << v.x << "," << v.y << " at " << x << "," << y;
            }
    }
}

TEST(Vp6Decoder, GoldenPictureOutlivesLaterFrames)
{
    const int cols = 2, rows = 2;
    StreamWriter writer;
    Decoder d(32, 32);
    // The key frame supplies the golden picture as well as the last one, which is why its luma is
    // what the third frame must reproduce.
    ASSERT_EQ(d.Decode(writer.WriteFrame(PatternKeyFrame(cols, rows, 20, 11))), 0);
    const auto golden = d.Luma();

    // An inter frame of new intra content that does not refresh the golden picture.
    FrameSpec other = InterFrame(cols, rows, 20);
    for (auto& mb : other.mb) {
        mb.mode = kIntra;
        mb.block[0].coef[0] = 9;
    }
    ASSERT_EQ(d.Decode(writer.WriteFrame(other)), 0);
    // Needed for the last check to mean anything: if the second picture equalled the first,
    // predicting from the previous picture instead of the golden one would pass too.
    ASSERT_NE(d.Luma(), golden);

    // No coefficients are added, so the result must match the golden picture exactly, not just
    // closely.
    FrameSpec back = InterFrame(cols, rows, 20);
    for (auto& mb : back.mb)
        mb.mode = kGoldenNoVector;
    ASSERT_EQ(d.Decode(writer.WriteFrame(back)), 0);
    EXPECT_EQ(d.Luma(), golden);
}

TEST(Vp6Decoder, KeyFrameWithAnotherSizeRebuildsThePictures)
{
    StreamWriter writer;
    Decoder d(64, 48);
    ASSERT_EQ(d.Decode(writer.WriteFrame(PatternKeyFrame(4, 3, 30, 1))), 0);
    // The new size comes from a stream with a writer of its own, while the decoder stays the same
    // and must adapt from the key frame alone.
    StreamWriter second;
    ASSERT_EQ(d.Decode(second.WriteFrame(PatternKeyFrame(2, 5, 30, 2))), 0);
    const PictureDescription p = Describe(d.c);
    EXPECT_EQ(p.width, 32);
    EXPECT_EQ(p.height, 80);
    // Lines are 96 bytes longer than the 32 visible pixels, so the stride has to follow the new
    // width.
    EXPECT_EQ(p.yStride, 32 + 96);
    // An inter frame after the change shows that prediction works with the rebuilt pictures as
    // well, not only the output of the key frame.
    ASSERT_EQ(d.Decode(second.WriteFrame(InterFrame(2, 5, 30))), 0);
}

// The expected picture of a key frame: 128 plus the transform of each
// block's coefficients (placed through the scan order of `m`).
std::vector<std::uint8_t> ExpectedKeyLuma(const FrameSpec& f, const Models& m, bool huffmanDcOnly)
{
    const int w = 16 * f.mbCols, h = 16 * f.mbRows;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h);
    std::int16_t factors[64];
    for (int i = 0; i < 64; ++i)
        factors[i] = static_cast<std::int16_t>(4 * kQuant[f.q].acStep);
    // Entry 0 is overwritten because DC has a step of its own; the other 63 entries share the AC
    // step.
    factors[0] = static_cast<std::int16_t>(4 * kQuant[f.q].dcStep);
    for (int row = 0; row < f.mbRows; ++row)
        for (int col = 0; col < f.mbCols; ++col) {
            const MacroblockSpec& mb = f.mb[row * f.mbCols + col];
            for (int b = 0; b < 4; ++b) {
                std::int16_t coef[64] = {}, residual[64];
                bool ac = false;
                for (int i = 0; i < 64; ++i) {
                    // The spec lists coefficients in coding order. The scan turns a coding
                    // position into a zigzag index and kZigzag turns that into the place in the
                    // block, so both lookups are needed, in this order.
                    coef[kZigzag[m.scan[i]]] = mb.block[b].coef[i];
                    ac |= i > 0 && mb.block[b].coef[i] != 0;
                }
                // With huffmanDcOnly set, a block without AC coefficients goes through the short
                // transform; otherwise even a lone DC takes the full one. The choice depends on
                // the coefficient values, not on how many were coded.
                if (huffmanDcOnly && !ac)
                    plain::TransformDcOnly(coef, factors, residual);
                else
                    plain::TransformFull(coef, factors, residual);
                for (int j = 0; j < 8; ++j) {
                    const int y = mb.interlaced ? 16 * row + (b >> 1) + 2 * j : 16 * row + 8 * (b >> 1) + j;
                    for (int i = 0; i < 8; ++i)
                        out[static_cast<std::size_t>(y) * w + 16 * col + 8 * (b & 1) + i] =
                            static_cast<std::uint8_t>(std::clamp(128 + residual[8 * j + i], 0, 255));
                }
            }
        }
    return out;
}

// Updates that give AC band 4 and 5 probabilities of their own, unlike band 3.
struct DistinctBands final : testing::Updates {
    // Returning -1 leaves a node alone; another value is stored doubled, with 0 stored as 1. Node
    // 0 thus becomes 20 in band 3 and 200 in bands 4 and 5, far enough apart that using the wrong
    // band picks different codes.
    int Coefficient(int kind, int, int, int band, int node) override
    {
        if (kind != kAc)
            return -1;
        return band == 3 ? 10 + node : (band >= 4 ? 100 - 5 * node : -1);
    }
};

TEST(Vp6Decoder, HuffmanTokensUseAllSixBands)
{
    FrameSpec f = KeyFrame(2, 2, 63);
    f.huffman = true;
    DistinctBands bands;
    // The frame keeps only a pointer, so the update object must live until WriteFrame has run.
    f.updates = &bands;
    std::mt19937 rng(5);
    for (auto& mb : f.mb)
        for (auto& b : mb.block) {
            b.coef[0] = static_cast<std::int16_t>(static_cast<int>(rng() % 21) - 10);
            // The positions are spread up to the last coefficient, so that tokens from the high
            // bands occur too. Values run from -4 to 4, and a zero simply leaves its position
            // empty.
            for (int pos : {3, 25, 40, 63})
                b.coef[pos] = static_cast<std::int16_t>(static_cast<int>(rng() % 9) - 4);
        }
    StreamWriter w;
    const auto bytes = w.WriteFrame(f);
    Decoder d(32, 32);
    ASSERT_EQ(d.Decode(bytes), 0);
    // Confirms that the updates arrived. If bands 3 and 4 were equal, a decoder that confused them
    // would still give the right picture.
    EXPECT_NE(w.CurrentModels().acNodes[0][0][4][0], w.CurrentModels().acNodes[0][0][3][0]);
    EXPECT_EQ(d.Luma(), ExpectedKeyLuma(f, w.CurrentModels(), true));
}

// The same frame is checked with both token coders, because the transform chosen for a lone DC
// depends on the coder.
TEST(Vp6Decoder, DcOnlyHuffmanBlocksUseTheDcOnlyTransform)
{
    for (bool huffman : {false, true}) {
        FrameSpec f = KeyFrame(2, 1, 63);
        f.huffman = huffman;
        std::int16_t dc = 1;
        for (auto& mb : f.mb)
            for (auto& b : mb.block)
                b.coef[0] = dc++;
        StreamWriter w;
        Decoder d(32, 16);
        ASSERT_EQ(d.Decode(w.WriteFrame(f)), 0);
        EXPECT_EQ(d.Luma(), ExpectedKeyLuma(f, w.CurrentModels(), huffman)) << "huffman " << huffman;
    }
}

TEST(Vp6Decoder, InterlacedMacroblocksTakeAlternateLines)
{
    for (bool huffman : {false, true}) {
        FrameSpec f = KeyFrame(3, 2, 50);
        f.interlaced = true;
        f.huffman = huffman;
        f.interlaceProb = 90;
        std::mt19937 rng(9);
        for (auto& mb : f.mb) {
            // The choice is made per macroblock, so progressive and interlaced ones can stand side
            // by side in one frame.
            mb.interlaced = rng() % 2;
            for (auto& b : mb.block) {
                b.coef[0] = static_cast<std::int16_t>(static_cast<int>(rng() % 21) - 10);
                // The position lies between 1 and 20 and therefore cannot overwrite the DC set
                // just before.
                b.coef[1 + rng() % 20] = static_cast<std::int16_t>(static_cast<int>(rng() % 9) - 4);
            }
        }
        StreamWriter w;
        Decoder d(48, 32);
        ASSERT_EQ(d.Decode(w.WriteFrame(f)), 0);
        // The interlaced scan is in force from the key frame on.
        EXPECT_EQ(std::vector<std::uint8_t>(d.c->models.scanBand + 1, d.c->models.scanBand + 64),
                  std::vector<std::uint8_t>(kScanBandsInterlaced + 1, kScanBandsInterlaced + 64));
        EXPECT_EQ(d.Luma(), ExpectedKeyLuma(f, w.CurrentModels(), huffman));
    }
}

// In an interlaced macroblock the motion-compensated prediction of a luma
// block is taken from eight consecutive reference lines starting at the
// block's first line, and stored on every other line; the co-located copy
// of the no-vector modes takes every other line.
TEST(Vp6Decoder, InterlacedMacroblocksPredictFromConsecutiveLines)
{
    StreamWriter w;
    FrameSpec key = PatternKeyFrame(2, 2, 20, 5);
    // The flag belongs to the stream and is set on the key frame; the macroblocks then choose for
    // themselves.
    key.interlaced = true;
    Decoder d(32, 32);
    ASSERT_EQ(d.Decode(w.WriteFrame(key)), 0);
    const auto before = d.Luma();
    auto ref = [&](int x, int y) { return before[static_cast<std::size_t>(Clamp(y, 32)) * 32 + Clamp(x, 32)]; };
    FrameSpec f = InterFrame(2, 2, 20);
    f.interlaced = true;  // the stream flag stays from the key frame
    f.mb[0].mode = kInterDelta;
    f.mb[0].vector = MotionVector{8, 4};  // two pixels right, one down
    for (auto& mb : f.mb)
        mb.interlaced = true;
    ASSERT_EQ(d.Decode(w.WriteFrame(f)), 0);
    // Macroblock 0, block 2 (lower left) starts on line 1.
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            ASSERT_EQ(d.Y(i, 1 + 2 * j), ref(i + 2, 1 + j + 1)) << i << "," << j;
    // Macroblock 3 keeps the no-vector mode: every other line in place.
    for (int j = 0; j < 16; ++j)
        for (int i = 16; i < 32; ++i)
            ASSERT_EQ(d.Y(i, 16 + j), ref(i, 16 + j));
}

TEST(Vp6Decoder, KeyFrameModelsFollowTheScratchRow)
{
    // DC node 3 and AC node 7 of one set get new values; on a key frame the
    // nodes not updated take the last value of their node index.
    struct Some final : testing::Updates {
        // The nodes are visited in coding order, DC before AC, and the test depends on that order.
        // For AC nodes, a is the second index of acNodes and b the first, so a = 1, b = 0, c = 2
        // lands in acNodes[0][1][2].
        int Coefficient(int kind, int a, int b, int c, int node) override
        {
            if (kind == kDc && a == 1 && node == 3)
                return 20;  // 40
            if (kind == kAc && a == 1 && b == 0 && c == 2 && node == 3)
                return 30;  // 60
            if (kind == kAc && a == 0 && b == 1 && c == 0 && node == 7)
                return 0;   // 1
            return -1;
        }
    } updates;
    FrameSpec f = KeyFrame(1, 1, 40);
    f.updates = &updates;
    StreamWriter w;
    Decoder d(16, 16);
    ASSERT_EQ(d.Decode(w.WriteFrame(f)), 0);
    const Models& m = d.c->models;
    // DC set 0 comes before the update of set 1 and still holds the starting value 128.
    EXPECT_EQ(m.dcNodes[0][3], 128);
    EXPECT_EQ(m.dcNodes[1][3], 40);
    EXPECT_EQ(m.acNodes[0][0][0][3], 40);   // before the AC update: the DC's value
    EXPECT_EQ(m.acNodes[0][1][2][3], 60);
    EXPECT_EQ(m.acNodes[1][2][5][3], 60);   // after it
    EXPECT_EQ(m.acNodes[1][0][0][7], 1);
    EXPECT_EQ(m.acNodes[0][0][0][7], 128);  // read before the update
    EXPECT_EQ(m.acNodes[0][1][0][0], 128);
    // Only coefficient nodes were overridden, so the mode, vector and run models must hold their
    // key frame defaults.
    EXPECT_EQ(std::memcmp(m.modeStats, kModeStatsDefault, sizeof m.modeStats), 0);
    EXPECT_EQ(m.vector[0].isShort, 162);
    EXPECT_EQ(m.runNodes[1][13], 254);
}

TEST(Vp6Decoder, InterFrameWithoutUpdatesKeepsEveryProbability)
{
    std::mt19937 rng(3);
    testing::RandomUpdates updates(rng, 0.3, false);
    FrameSpec key = KeyFrame(2, 2, 40);
    // The key frame moves probabilities away from their defaults. Without that, an inter frame
    // that wrongly reset them could not be told from one that keeps them.
    key.updates = &updates;
    StreamWriter w;
    Decoder d(32, 32);
    ASSERT_EQ(d.Decode(w.WriteFrame(key)), 0);
    // A full copy, because the decoder updates its models in place; a reference would compare them
    // with themselves.
    const Models before = d.c->models;
    ASSERT_EQ(d.Decode(w.WriteFrame(InterFrame(2, 2, 40))), 0);
    const Models& after = d.c->models;
    EXPECT_EQ(std::memcmp(before.dcNodes, after.dcNodes, sizeof before.dcNodes), 0);
    EXPECT_EQ(std::memcmp(before.acNodes, after.acNodes, sizeof before.acNodes), 0);
    EXPECT_EQ(std::memcmp(before.runNodes, after.runNodes, sizeof before.runNodes), 0);
    EXPECT_EQ(std::memcmp(before.scan, after.scan, sizeof before.scan), 0);
    EXPECT_EQ(std::memcmp(before.modeStats, after.modeStats, sizeof before.modeStats), 0);
    // Recomputed from the unchanged statistics: context 0, previous mode 0.
    EXPECT_EQ(after.sameAsPrevious[0][0], 255 - (255 * 69) / (42 + 69 + 1));
}

// Feeds identical frames to a full and an alpha-only decoder. Frames 0 and 3 are key frames and
// the rest inter frames, so a luma difference would also carry into later predictions.
TEST(Vp6Decoder, AlphaOnlyDecoderKeepsTheLumaPlane)
{
    std::mt19937 rng(31);
    testing::RandomOptions o;
    o.mbCols = 3;
    o.mbRows = 2;
    testing::RandomUpdates updates(rng, 0.2, false);
    StreamWriter w;
    Decoder full(48, 32);
    // Created directly because the Decoder helper passes false for this option, and therefore
    // destroyed by hand below.
    FrameContext* alpha = CreateSimple(48, 32, true);
    ASSERT_NE(alpha, nullptr);
    for (int i = 0; i < 6; ++i) {
        const auto frame = w.WriteFrame(testing::RandomFrame(rng, o, i % 3 == 0, &updates));
        ASSERT_EQ(full.Decode(frame), 0);
        ASSERT_EQ(DecodeSimple(alpha, frame.data(), frame.size()), 0);
        const PictureDescription a = Describe(alpha);
        // Callers must expect a null U plane from such a context, and the loop below reads Y
        // alone.
        EXPECT_EQ(a.u, nullptr);
        std::vector<std::uint8_t> luma;
        for (int y = 0; y < a.height; ++y)
            luma.insert(luma.end(), a.y + static_cast<std::ptrdiff_t>(y) * a.yStride,
                        a.y + static_cast<std::ptrdiff_t>(y) * a.yStride + a.width);
        EXPECT_EQ(luma, full.Luma()) << "frame " << i;
    }
    DestroySimple(alpha);
}

TEST(Vp6Decoder, CreationFailuresLeaveNothingAllocated)
{
    auto* vp6 = new TrackingAllocator("VP6");
    // Width 30 is not a whole number of 16-pixel macroblocks, height 0 is empty, and 4096 pixels
    // are 256 macroblocks, one more than a byte can count.
    EXPECT_EQ(CreateSimple(30, 16, false, vp6), nullptr);
    EXPECT_EQ(CreateSimple(16, 0, false, vp6), nullptr);
    EXPECT_EQ(CreateSimple(4096, 16, false, vp6), nullptr);
    EXPECT_EQ(vp6->CurrentBytes(), 0);
    FrameContext* c = CreateSimple(32, 32, false, vp6);
    ASSERT_NE(c, nullptr);
    // Shows that the context really draws on this allocator; otherwise the zero counts before and
    // after would prove nothing.
    EXPECT_GT(vp6->CurrentBytes(), 0);
    DestroySimple(c);
    EXPECT_EQ(vp6->CurrentBytes(), 0);
    EXPECT_EQ(vp6->OutstandingCount(), 0);
    ::testing::internal::CaptureStdout();
    // Deleted only after the context is gone. Standard output is captured around it, so that text
    // printed by the destructor stays out of the test log.
    delete vp6;
    ::testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------- damaged input

std::vector<std::vector<std::uint8_t>> SmallStream(bool huffman)
{
    std::mt19937 rng(21);
    testing::RandomOptions o;
    o.mbCols = 3;
    o.mbRows = 2;
    o.huffman = huffman;
    testing::RandomUpdates updates(rng, 0.2, false);
    StreamWriter w;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(w.WriteFrame(testing::RandomFrame(rng, o, i == 0, &updates)));
    return frames;
}

// Zeros after a cut are a valid continuation of arithmetic-coded data, so a
// frame cut near its end may still decode (to a different picture); what
// matters is that no read leaves the bytes given, that a frame cut before
// its token partition is always rejected, and that a rejected frame leaves
// the last good picture.
TEST(Vp6Decoder, CutOffFramesAreRejectedAndLeaveTheLastPicture)
{
    for (bool huffman : {false, true}) {
        const auto frames = SmallStream(huffman);
        int cuts = 0, rejected = 0;
        for (std::size_t which = 0; which < frames.size(); ++which) {
            const auto& full = frames[which];
            // The offset of the second partition is big-endian, at bytes 2 and 3 of a key frame
            // and bytes 1 and 2 of an inter frame. Bytes 0x01 and 0x2C, for example, mean 300.
            const std::size_t partition2 = which == 0 ? (full[2] << 8 | full[3]) : (full[1] << 8 | full[2]);
            for (std::size_t len = 0; len < full.size(); ++len) {
                // A cut frame that still decodes changes pictures and models, so each length
                // starts with a new decoder brought up to date with the intact frames.
                Decoder d(48, 32);
                for (std::size_t i = 0; i < which; ++i)
                    ASSERT_EQ(d.Decode(frames[i]), 0);
                // When the key frame itself is cut, this is the picture as created, which must
                // also stay unchanged.
                const auto before = d.Luma();
                // Exactly `len` bytes on the heap, so that a read past them is caught.
                std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
                const int r = DecodeSimple(d.c, cut.empty() ? nullptr : cut.data(), cut.size());
                ++cuts;
                rejected += r != 0;
                if (len < partition2) {
                    ASSERT_EQ(r, -1) << "frame " << which << " cut to " << len;
                }
                if (r != 0) {
                    ASSERT_EQ(d.Luma(), before);
                }
            }
        }
        // More than nine in ten cuts must be rejected, counted over all frames of one coder.
        // Multiplying both sides keeps it in integers: of 200 cuts, 180 are too few and 181 are
        // enough.
        EXPECT_GT(rejected * 10, cuts * 9) << rejected << " of " << cuts << " cuts rejected";
    }
}

TEST(Vp6Decoder, CorruptFramesNeverReadOutsideTheirBytes)
{
    for (bool huffman : {false, true}) {
        const auto frames = SmallStream(huffman);
        std::mt19937 rng(99);
        for (int trial = 0; trial < 300; ++trial) {
            // One decoder takes all three damaged frames, so the later ones also meet whatever
            // state the earlier ones left.
            Decoder d(48, 32);
            for (const auto& f : frames) {
                std::vector<std::uint8_t> bad = f;
                // One to four bits are flipped and the length stays the same. Two flips can hit
                // the same bit and cancel out, and damage may still decode, so both results are
                // accepted.
                const int flips = 1 + static_cast<int>(rng() % 4);
                for (int k = 0; k < flips; ++k)
                    bad[rng() % bad.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                const int r = d.Decode(bad);
                ASSERT_TRUE(r == 0 || r == -1);
            }
        }
    }
}

TEST(Vp6Decoder, RejectsWhatCannotBeDecoded)
{
    StreamWriter w;
    const auto key = w.WriteFrame(PatternKeyFrame(2, 2, 10, 1));
    const auto inter = w.WriteFrame(InterFrame(2, 2, 10));
    {
        Decoder d(32, 32);
        // Without a key frame there is nothing to predict from. The refusal must not spoil the
        // context, which the next two calls check.
        EXPECT_EQ(d.Decode(inter), -1) << "inter frame before any key frame";
        EXPECT_EQ(d.Decode(key), 0);
        EXPECT_EQ(d.Decode(inter), 0);
    }
    // This decoder has seen no frame, and the cases below each damage a fresh copy of the intact
    // key frame, so the rejections do not depend on one another.
    Decoder d(32, 32);
    auto bad = key;
    // As the high byte of the offset, 0xFF puts the partition at 65280 or later.
    bad[2] = 0xFF;  // partition 2 beyond the frame
    EXPECT_EQ(d.Decode(bad), -1);
    bad = key;
    bad[2] = 0;
    // The offset becomes 2, which points at the offset field itself.
    bad[3] = 2;  // partition 2 inside the header
    EXPECT_EQ(d.Decode(bad), -1);
    // No macroblock rows: bytes 4.. are the size literals, read raw.
    bad = key;
    bad[4] = 0;
    EXPECT_EQ(d.Decode(bad), -1);
    EXPECT_EQ(DecodeSimple(d.c, nullptr, 0), -1);
}

}  // namespace
}  // namespace jx::vp6
