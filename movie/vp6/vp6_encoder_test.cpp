// The encoder's block arithmetic and byte writers: the forward transform
// against a double-precision reference and against the inverse, the token
// lookup, the tokeniser's list and statistics, and the bool encoder and raw
// packer read back by the decoder's readers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "movie/vp6/bitreader.h"
#include "movie/vp6/boolwriter.h"
#include "movie/vp6/models.h"
#include "movie/vp6/recon.h"
#include "movie/vp6/tables.h"
#include "movie/vp6/tokens.h"

namespace jx::vp6 {
namespace {

// Four times the orthonormal 8 x 8 DCT-II, the scale of the coefficients.
void ReferenceDct(const std::int16_t* in, double* out)
{
    const double pi = std::acos(-1.0);
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            double s = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    s += in[8 * y + x] * std::cos((2 * y + 1) * u * pi / 16) * std::cos((2 * x + 1) * v * pi / 16);
            const double cu = u ? 0.5 : std::sqrt(0.125), cv = v ? 0.5 : std::sqrt(0.125);
            out[8 * u + v] = 4 * cu * cv * s;
        }
}

std::vector<std::array<std::int16_t, 64>> SampleBlocks()
{
    std::vector<std::array<std::int16_t, 64>> blocks;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> full(-255, 255), small(-20, 20);
    for (int n = 0; n < 400; ++n) {
        std::array<std::int16_t, 64> b{};
        for (int i = 0; i < 64; ++i)
            b[i] = static_cast<std::int16_t>(n % 2 ? full(rng) : small(rng));
        blocks.push_back(b);
    }
    std::array<std::int16_t, 64> flat{}, extreme{}, checker{};
    for (int i = 0; i < 64; ++i) {
        flat[i] = 100;
        extreme[i] = static_cast<std::int16_t>((i & 1) ? -255 : 255);
        checker[i] = static_cast<std::int16_t>(((i >> 3) + i) & 1 ? 127 : -128);
    }
    blocks.push_back(flat);
    blocks.push_back(extreme);
    blocks.push_back(checker);
    return blocks;
}

TEST(Vp6ForwardDct, MatchesDoublePrecisionReference)
{
    // The fixed-point steps truncate toward zero in both passes: a few units
    // at most on this scale, shrinking magnitudes by about one on average;
    // a wrong constant or butterfly is off by far more.
    double worst = 0, sum = 0, bias = 0;
    int n = 0;
    for (const auto& b : SampleBlocks()) {
        std::int16_t c[64];
        double ref[64];
        ForwardDct(b.data(), c);
        ReferenceDct(b.data(), ref);
        for (int i = 0; i < 64; ++i) {
            const double d = c[i] - ref[i];
            worst = std::max(worst, std::fabs(d));
            sum += std::fabs(d);
            bias += ref[i] > 0.5 ? d : (ref[i] < -0.5 ? -d : 0);
            ++n;
        }
    }
    EXPECT_LE(worst, 8.0);
    EXPECT_LT(sum / n, 1.5);
    EXPECT_LT(bias / n, 0.0);
    EXPECT_GT(bias / n, -1.5);
    printf("forward transform against the reference: worst %.2f, mean %.3f, shrink %.3f\n", worst, sum / n, bias / n);
}

TEST(Vp6ForwardDct, ConstantBlockHasOnlyDc)
{
    std::int16_t in[64], c[64];
    std::fill(in, in + 64, std::int16_t{-37});
    ForwardDct(in, c);
    // 2 x -37 per sample; rows: C4 x -592 -> -418; columns: C4 x -3344 ->
    // -2364; halved.
    EXPECT_EQ(c[0], -1182);
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(c[i], 0) << i;
}

TEST(Vp6ForwardDct, InverseRestoresTheResidual)
{
    const RoutineSet& r = PlainRoutines();
    std::int16_t ones[64];
    std::fill(ones, ones + 64, std::int16_t{1});
    int worst = 0, off = 0;
    for (const auto& b : SampleBlocks()) {
        std::int16_t c[64], slots[64] = {}, back[64];
        ForwardDct(b.data(), c);
        for (int z = 0; z < 64; ++z)
            slots[r.storage[z]] = c[kZigzag[z]];
        r.transformFull(slots, ones, back, -1);
        for (int i = 0; i < 64; ++i) {
            worst = std::max(worst, std::abs(back[i] - b[i]));
            off += back[i] != b[i];
        }
    }
    EXPECT_LE(worst, 2);
    printf("forward then inverse: worst %d, %d of %zu samples off\n", worst, off, SampleBlocks().size() * 64);
    EXPECT_LT(off, static_cast<int>(SampleBlocks().size() * 64 / 4));
}

TEST(Vp6Tokens, CostTableTellingRows)
{
    const int rows[][2] = {{0, 2047}, {1, 2047}, {2, 1791}, {64, 511}, {128, 255}, {192, 105}, {254, 1}, {255, 1}};
    for (const auto& row : rows)
        EXPECT_EQ(Cost(static_cast<unsigned>(row[0])), row[1]) << row[0];
    for (unsigned p = 2; p < 255; ++p) {
        const double exact = 256 * std::log2(256.0 / p) - 1;
        EXPECT_NEAR(Cost(p), exact, 1.0) << p;
    }
}

TEST(Vp6Tokens, ValueLookup)
{
    struct Case {
        int value, token, extra;
    };
    const Case cases[] = {{0, kZero, 0},    {1, kOne, 0},     {-4, kFour, 0},   {5, kCat1, 0},   {-6, kCat1, 1},
                          {7, kCat2, 0},    {10, kCat2, 3},   {11, kCat3, 0},   {18, kCat3, 7},  {19, kCat4, 0},
                          {-34, kCat4, 15}, {35, kCat5, 0},   {66, kCat5, 31},  {67, kCat6, 0},  {-2048, kCat6, 1981},
                          {2047, kCat6, 1980}};
    for (const Case& c : cases) {
        const std::uint32_t e = TokenOf(c.value);
        EXPECT_EQ(TokenKind(e), c.token) << c.value;
        if (c.token != kZero) {
            EXPECT_EQ(TokenPayload(e), static_cast<std::uint32_t>(c.extra << 1 | (c.value < 0))) << c.value;
        }
    }
    // Category 6 carries 11 extra bits: its largest extra value fits them.
    EXPECT_LT(TokenPayload(TokenOf(-2048)) >> 1, 1u << kCategories[5].bits);
    EXPECT_EQ(kTokenExtraBits[kCat6], 12);
}

TEST(Vp6Tokens, NodeProbabilities)
{
    // 100 EOB, 50 zero, 50 one, nothing else.
    std::uint32_t counts[12] = {};
    counts[kEndOfBlock] = 100;
    counts[kZero] = 50;
    counts[kOne] = 50;
    std::uint8_t nodes[11];
    NodeProbabilities(counts, nodes);
    EXPECT_EQ(nodes[0], 190);  // 150 * 255 / 200 = 191, made even
    EXPECT_EQ(nodes[1], 170);  // (100 * 255 + 75) / 150 = 170
    EXPECT_EQ(nodes[2], 254);  // all ones: 255 becomes 254
    for (int k = 3; k < 11; ++k)
        EXPECT_EQ(nodes[k], 128) << k;
    counts[kOne] = 0;
    counts[kCat6] = 1000000;
    NodeProbabilities(counts, nodes);
    EXPECT_EQ(nodes[2], 1);   // no ones among a million values: 0 becomes 1
    EXPECT_EQ(nodes[10], 1);
}

class TokeniserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModelsForKeyFrame(m, false);
        t.Begin();
    }
    Models m{};
    Tokeniser t;
};

TEST_F(TokeniserTest, EmptyBlockIsZeroDcAndEndOfBlock)
{
    std::int16_t c[64] = {};
    EXPECT_EQ(t.Tokenise(m, c, 0, 1, 0), m.lastToSize[0]);
    ASSERT_EQ(t.Entries().size(), 2u);
    EXPECT_EQ(t.Entries()[0], static_cast<std::uint32_t>(kZero) | (1u << 8));
    EXPECT_EQ(TokenKind(t.Entries()[1]), kEndOfBlock);
    const TokenStatistics& s = t.Statistics();
    EXPECT_EQ(s.dc[0][kZero], 1u);
    EXPECT_EQ(s.ac[0][0][0][kEndOfBlock], 1u);
    // Costs with no statistics: four bits per token.
    t.EstimateFrameBits();
    Tokeniser fresh;
    fresh.Begin();
    EXPECT_EQ(fresh.EstimateFrameBits(), 0u);
    EXPECT_EQ(fresh.TokenCost(c, 1), 512u);
}

TEST_F(TokeniserTest, RunsValuesAndEndOfBlock)
{
    std::int16_t c[64] = {};
    c[0] = -3;
    c[3] = 1;
    c[4] = 70;
    c[9] = 6;
    const int size = t.Tokenise(m, c, 1, 0, 0);
    EXPECT_EQ(size, m.lastToSize[9]);
    const std::vector<std::uint32_t> expected = {
        TokenOf(-3),        MakeEntry(kZero, 1), TokenOf(1), TokenOf(70), MakeEntry(kZero, 3),
        TokenOf(6),         kEndOfBlock,
    };
    EXPECT_EQ(std::vector<std::uint32_t>(t.Entries().begin(), t.Entries().end()), expected);
    const TokenStatistics& s = t.Statistics();
    EXPECT_EQ(s.dc[1][kThree], 1u);
    EXPECT_EQ(s.ac[1][2][kPositionBand[1]][kZero], 1u);  // after a DC of 3
    EXPECT_EQ(s.ac[1][0][kPositionBand[3]][kOne], 1u);   // after the zero run
    EXPECT_EQ(s.ac[1][1][kPositionBand[4]][kCat6], 1u);  // after a one
    EXPECT_EQ(s.ac[1][2][kPositionBand[5]][kZero], 1u);
    EXPECT_EQ(s.ac[1][0][kPositionBand[9]][kCat1], 1u);
    EXPECT_EQ(s.ac[1][2][kPositionBand[10]][kEndOfBlock], 1u);
    EXPECT_EQ(s.runLength[0][2], 1u);
    EXPECT_EQ(s.runLength[0][4], 1u);  // the run starts at 5, before 6
    EXPECT_EQ(s.runs[0], 2u);
    EXPECT_EQ(s.zeroAt[m.scan[3]][1], 1u);
    EXPECT_EQ(s.zeroAt[m.scan[63]][0], 1u);

    // The estimate charges every token and its extra bits.
    const std::uint32_t bits = t.EstimateFrameBits();
    EXPECT_GE(bits, 1u + 1 + 2 + 12 + 2);
    EXPECT_LT(bits, 200u);
    EXPECT_GT(t.TokenCost(c, 1), 64u * (1 + 1 + 12 + 2));
}

TEST_F(TokeniserTest, HuffmanRunsAreCountedOnce)
{
    std::int16_t zero[64] = {}, dcOnly[64] = {}, withAc[64] = {};
    dcOnly[0] = 2;
    withAc[0] = 2;
    withAc[1] = 1;
    for (int k = 0; k < 3; ++k)
        t.Tokenise(m, zero, 0, 0, 0);  // entries 0..5
    t.Tokenise(m, dcOnly, 0, 0, 0);     // entries 6, 7: closes the DC run
    t.Tokenise(m, withAc, 0, 0, 0);     // closes the end-of-block run
    t.Tokenise(m, zero, 1, 0, 0);       // chroma runs, closed at the end
    t.End();
    const auto& e = t.Entries();
    EXPECT_EQ(TokenPayload(e[0]), 3u);  // three zero DCs
    EXPECT_EQ(TokenPayload(e[1]), 4u);  // four blocks ending at the DC
    EXPECT_EQ(TokenPayload(e[2]), 0u);
    EXPECT_EQ(TokenPayload(e[3]), 0u);
    const TokenStatistics& s = t.Statistics();
    EXPECT_EQ(s.dc[0][kZero], 3u);
    EXPECT_EQ(s.huffmanDc[0][kZero], 1u);
    EXPECT_EQ(s.ac[0][0][0][kEndOfBlock], 3u);
    EXPECT_EQ(s.huffmanAc[0][0][0][kEndOfBlock], 1u);
    EXPECT_EQ(s.huffmanAc[0][2][0][kEndOfBlock], 0u);  // inside the run
    EXPECT_EQ(s.ac[0][2][0][kEndOfBlock], 1u);
    EXPECT_EQ(TokenPayload(e[e.size() - 2]), 1u);
    EXPECT_EQ(TokenPayload(e.back()), 1u);
}

TEST_F(TokeniserTest, LongHuffmanRunsSplit)
{
    std::int16_t zero[64] = {};
    for (std::uint32_t k = 0; k < Tokeniser::kMaxHuffmanRun + 2; ++k)
        t.Tokenise(m, zero, 0, 0, 0);
    t.End();
    const auto& e = t.Entries();
    EXPECT_EQ(TokenPayload(e[0]), Tokeniser::kMaxHuffmanRun);
    EXPECT_EQ(TokenPayload(e[2 * Tokeniser::kMaxHuffmanRun]), 2u);
    EXPECT_EQ(t.Statistics().huffmanDc[0][kZero], 2u);
}

TEST(Vp6BoolEncoder, DecoderReadsBackEveryBit)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<std::pair<int, unsigned>> bits;
        const int n = 1 + static_cast<int>(rng() % 3000);
        for (int i = 0; i < n; ++i) {
            // Mostly skewed probabilities with the likely value, so carries
            // through runs of 0xFF bytes happen.
            // 0 stands for a half-probability read.
            unsigned p = trial % 3 == 0 ? 1 + rng() % 255 : (rng() % 2 ? 254 : 1 + rng() % 4);
            if (rng() % 4 == 0)
                p = 0;
            const int likely = p >= 128 ? 0 : 1;
            bits.emplace_back(rng() % 16 ? likely : !likely, p);
        }
        std::vector<std::uint8_t> out = {0xAB};  // bytes before the coder stay
        BoolEncoder e(out);
        for (auto [b, p] : bits)
            e.Encode(b, p ? p : 128);
        e.Literal(0x5A5, 11);
        e.Flush();
        ASSERT_EQ(out[0], 0xAB);
        BoolDecoder d;
        d.Start(out.data(), out.size(), 1);
        for (std::size_t i = 0; i < bits.size(); ++i)
            ASSERT_EQ(bits[i].second ? d.Decode(bits[i].second) : d.Half(), bits[i].first)
                << "trial " << trial << " bit " << i;
        unsigned lit = 0;
        for (int i = 0; i < 11; ++i)
            lit = lit << 1 | static_cast<unsigned>(d.Half());
        EXPECT_EQ(lit, 0x5A5u);
    }
}

TEST(Vp6BoolEncoder, FlushWritesFourBytes)
{
    std::vector<std::uint8_t> out;
    BoolEncoder e(out);
    e.Flush();
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(Vp6RawWriter, BitReaderReadsBack)
{
    std::mt19937 rng(3);
    std::vector<std::pair<std::uint32_t, int>> fields;
    std::vector<std::uint8_t> out;
    RawWriter w(out);
    int total = 0;
    for (int i = 0; i < 500; ++i) {
        const int n = 1 + static_cast<int>(rng() % 32);
        const std::uint32_t v = static_cast<std::uint32_t>(rng()) & (n == 32 ? ~0u : (1u << n) - 1);
        fields.emplace_back(v, n);
        w.Put(v | (n < 32 ? 1u << n : 0), n);  // bits above n are ignored
        total += n;
    }
    w.Flush();
    EXPECT_EQ(out.size(), static_cast<std::size_t>((total + 7) / 8));
    BitReader r;
    r.Start(out.data(), out.size(), 0);
    for (auto [v, n] : fields)
        ASSERT_EQ(r.Read(n), v);
    EXPECT_FALSE(r.Overran());
}

}  // namespace
}  // namespace jx::vp6
