// The block error measures of the mode decision: the SSE2 set agrees with
// the plain set, and the plain set with the definitions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "movie/vp6/block_error.h"

namespace jx::vp6 {
namespace {

// A random source block s and a reference r that differs from it by at most spread per sample,
// clamped to a byte. A spread of 0 makes them equal.
struct Blocks {
    std::vector<std::uint8_t> s, r;
    // Wider than the 8 samples measured, so a routine that ignored its stride would read the wrong
    // ones.
    static constexpr int kStride = 24;
    explicit Blocks(unsigned seed, int spread)
    {
        std::mt19937 rng(seed);
        s.resize(8 * kStride);
        r.resize(8 * kStride);
        for (std::size_t i = 0; i < s.size(); ++i) {
            s[i] = static_cast<std::uint8_t>(rng() % 256);
            // For spread 3 the remainder is 0 to 6, and less 3 it is -3 to 3.
            const int d = spread ? static_cast<int>(rng() % (2 * spread + 1)) - spread : 0;
            r[i] = static_cast<std::uint8_t>(std::clamp(s[i] + d, 0, 255));
        }
    }
};

// error and intra are 64 times the sum of squares less the square of the sum, so a constant offset
// between the blocks costs nothing in error.
TEST(Vp6BlockError, PlainMatchesTheDefinitions)
{
    const ErrorRoutines& p = PlainErrorRoutines();
    for (int spread : {0, 3, 255}) {
        Blocks b(static_cast<unsigned>(spread), spread);
        std::int64_t sad = 0, sum = 0, sq = 0, ss = 0, ssq = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int a = b.s[y * Blocks::kStride + x], c = b.r[y * Blocks::kStride + x];
                sad += std::abs(a - c);
                sum += a - c;
                sq += (a - c) * (a - c);
                ss += a;
                ssq += a * a;
            }
        // The limit is far above the largest possible sum, 64 x 255 = 16320, so it never cuts the
        // sum short.
        EXPECT_EQ(p.sad(b.s.data(), Blocks::kStride, b.r.data(), Blocks::kStride, 1u << 28), sad);
        EXPECT_EQ(p.error(b.s.data(), Blocks::kStride, b.r.data(), Blocks::kStride), 64 * sq - sum * sum);
        EXPECT_EQ(p.intra(b.s.data(), Blocks::kStride), 64 * ssq - ss * ss);
    }
    // Extremes: the largest energy still fits.
    std::vector<std::uint8_t> checker(8 * 8);
    // Adding i / 8 shifts every other row by one, which gives a true checkerboard with 32 samples
    // of 255. The result is 133171200 - 66585600 = 66585600.
    for (int i = 0; i < 64; ++i)
        checker[static_cast<std::size_t>(i)] = (i + i / 8) % 2 ? 255 : 0;
    EXPECT_EQ(p.intra(checker.data(), 8), 64u * 32 * 255 * 255 - 32u * 255 * 32 * 255);
}

TEST(Vp6BlockError, Sse2AgreesWithPlain)
{
    const ErrorRoutines* sse2 = Sse2ErrorRoutines();
    if (!sse2)
        GTEST_SKIP() << "no SSE2";
    const ErrorRoutines& p = PlainErrorRoutines();
    for (unsigned seed = 0; seed < 200; ++seed) {
        const int spread = seed % 4 == 0 ? 255 : static_cast<int>(seed % 20);
        Blocks b(seed, spread);
        // The two offsets run through all 64 pairs of alignments within 8 bytes.
        const std::uint8_t* s = b.s.data() + seed % 8;
        const std::uint8_t* r = b.r.data() + (seed / 8) % 8;
        // A stride of 16 keeps the shifted blocks inside the buffer: the last sample read is at 7
        // + 7 x 16 + 7 = 126 of 192.
        const int st = Blocks::kStride - 8;
        const std::uint32_t exact = p.sad(s, st, r, st, 1u << 28);
        EXPECT_EQ(sse2->sad(s, st, r, st, 1u << 28), exact);
        // Under a limit both give the exact sum when it is within it, and
        // something above the limit otherwise.
        const std::uint32_t limit = exact / 2;
        // The two results are not compared with each other, as each set may stop adding at a
        // different point.
        EXPECT_GT(sse2->sad(s, st, r, st, limit), limit);
        EXPECT_GT(p.sad(s, st, r, st, limit), limit);
        EXPECT_EQ(sse2->error(s, st, r, st), p.error(s, st, r, st));
        EXPECT_EQ(sse2->intra(s, st), p.intra(s, st));
    }
}

}  // namespace
}  // namespace jx::vp6
