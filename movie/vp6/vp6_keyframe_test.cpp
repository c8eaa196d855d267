// Key frames from the encoder core: the encoder's reconstruction equals what
// the library's decoder and ffmpeg make of the bytes, and resembles the
// source.
#include <ostream>
#include <gtest/gtest.h>

#include <random>

#include "movie/testing/vp6_compare.h"
#include "movie/vp6/encoder_core.h"

namespace jx::vp6 {
namespace {

using jx::testing::DecodeWithFfmpeg;
using jx::testing::DecodeWithLibrary;
using jx::testing::FirstDifference;
using jx::testing::Picture;
using jx::testing::TempDir;

// Gradients, a sharp-edged box, texture noise and saturated corners.
struct Synthetic {
    int w, h;
    std::vector<std::uint8_t> y, u, v;
    // The engine's output for a seed is fixed by the C++ standard and no library distribution is
    // used, so a case gets the same picture on each platform.
    Synthetic(int width, int height, unsigned seed) : w(width), h(height)
    {
        std::mt19937 rng(seed);
        y.resize(static_cast<std::size_t>(w) * h);
        u.resize(static_cast<std::size_t>(w / 2) * (h / 2));
        v.resize(u.size());
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                // Each ramp adds at most 127 and the noise lies in -4..4. In a 64x48 picture,
                // column 32 of row 24 gives 63 + 63 = 126 before noise. At 512 wide, column 8 of
                // row 0 gives 1, which noise can take to -3, hence the clamp below.
                int s = (c * 255) / w / 2 + (r * 255) / h / 2 + static_cast<int>(rng() % 9) - 4;
                if (c > w / 4 && c < w / 2 && r > h / 3 && r < 2 * h / 3)
                    s = 240;
                // Set after the ramp and the box so that it wins: an 8x8 checkerboard of 255 and
                // 0.
                if (c < 8 && r < 8)
                    s = (c + r) & 1 ? 0 : 255;
                y[static_cast<std::size_t>(r) * w + c] = static_cast<std::uint8_t>(std::clamp(s, 0, 255));
            }
        for (int r = 0; r < h / 2; ++r)
            for (int c = 0; c < w / 2; ++c) {
                u[static_cast<std::size_t>(r) * (w / 2) + c] = static_cast<std::uint8_t>(64 + (c * 128) / (w / 2));
                // No clamp is needed: the ramp starts at 200 and falls by less than 150, and the
                // noise adds 0..4, so values stay within 51..204.
                v[static_cast<std::size_t>(r) * (w / 2) + c] =
                    static_cast<std::uint8_t>(200 - (r * 150) / (h / 2) + static_cast<int>(rng() % 5));
            }
    }
    // Hands out pointers into this object's vectors, so the object must outlive their use. The
    // strides are w for luma and w / 2 for chroma.
    SourcePicture Source() const { return SourcePicture{y.data(), u.data(), v.data(), w, w / 2}; }
    // Top row first, as the decoders hand pictures back (the coded order
    // runs from the bottom row up).
    Picture TopDown() const
    {
        Picture p;
        for (int r = h - 1; r >= 0; --r)
            p.insert(p.end(), y.begin() + static_cast<std::ptrdiff_t>(r) * w, y.begin() + static_cast<std::ptrdiff_t>(r + 1) * w);
        for (const auto* plane : {&u, &v})
            for (int r = h / 2 - 1; r >= 0; --r)
                p.insert(p.end(), plane->begin() + static_cast<std::ptrdiff_t>(r) * (w / 2),
                         plane->begin() + static_cast<std::ptrdiff_t>(r + 1) * (w / 2));
        return p;
    }
};

Picture Reconstruction(const EncoderCore& e) { return jx::testing::LastFrame(e.Frames()); }

using jx::testing::Psnr;

struct KeyCase {
    // Sides must be even for the half-size chroma planes; the listed cases are also multiples of
    // 16, so pictures compare without padding.
    int w, h, q;
};
// Test lists and CTest names show the case, not its bytes.
inline void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.w << "x" << c.h << "q" << c.q; }

class KeyFrames : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyFrames, ReconstructionMatchesDecoders)
{
    const KeyCase c = GetParam();
    // Seeding with q varies the noise between cases. No listed q reaches 99, the second picture's
    // seed, so the two pictures of a case differ.
    Synthetic s(c.w, c.h, static_cast<unsigned>(c.q));
    EncoderCore enc;
    ASSERT_TRUE(enc.SetSize(c.w, c.h));
    std::vector<std::vector<std::uint8_t>> frames(2);
    ASSERT_TRUE(enc.EncodeKeyFrame(s.Source(), c.q, frames[0]));
    // Taken before the next encode, which replaces the core's last frame.
    const Picture first = Reconstruction(enc);
    // A second key frame of another picture starts from scratch again.
    Synthetic s2(c.w, c.h, 99);
    ASSERT_TRUE(enc.EncodeKeyFrame(s2.Source(), c.q, frames[1]));
    const Picture second = Reconstruction(enc);

    const auto ours = DecodeWithLibrary(c.w, c.h, frames);
    // Stops here on a wrong count, because the lines below index both pictures.
    ASSERT_EQ(ours.size(), 2u);
    EXPECT_EQ(FirstDifference(first, ours[0], c.w, c.h), "");
    EXPECT_EQ(FirstDifference(second, ours[1], c.w, c.h), "");

    // TopDown() puts the luma plane first, so the first w * h bytes leave chroma out of the
    // measure.
    const std::size_t luma = static_cast<std::size_t>(c.w) * c.h;
    const double psnr = Psnr(first, s.TopDown(), luma);
    printf("%dx%d q=%d: %zu + %zu bytes, luma PSNR %.1f dB\n", c.w, c.h, c.q, frames[0].size(), frames[1].size(), psnr);
    // A higher q means finer coding: q 63 must pass 40 dB, 40 and 45 must pass 28, and 0 and 20
    // must pass 20.
    EXPECT_GT(psnr, c.q >= 60 ? 40.0 : (c.q >= 30 ? 28.0 : 20.0));

    // Comes last because the skip leaves the test; the library decoder's checks have run by then.
    if (!jx::testing::HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    TempDir dir;
    std::string log;
    const auto theirs = DecodeWithFfmpeg(dir, c.w, c.h, frames, &log);
    ASSERT_EQ(theirs.size(), 2u) << log;
    EXPECT_EQ(FirstDifference(first, theirs[0], c.w, c.h), "");
    EXPECT_EQ(FirstDifference(second, theirs[1], c.w, c.h), "");
}

// The 512 wide case is the one past the 480 width from which the encoder chooses its own scan
// bands.
INSTANTIATE_TEST_SUITE_P(Sizes, KeyFrames,
                         ::testing::Values(KeyCase{64, 48, 0}, KeyCase{64, 48, 20}, KeyCase{96, 64, 40},
                                           KeyCase{80, 32, 63}, KeyCase{512, 32, 45}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "q" +
                                    std::to_string(info.param.q);
                         });

TEST(EncoderCore, RefusesWhatItCannotCode)
{
    EncoderCore enc;
    std::vector<std::uint8_t> out;
    std::uint8_t plane[256] = {};
    // One 256-byte array serves all three planes: 16x16 luma fills it, and each 8x8 chroma plane
    // reads 64 bytes.
    const SourcePicture p{plane, plane, plane, 16, 8};
    EXPECT_FALSE(enc.EncodeKeyFrame(p, 10, out));  // no size yet
    EXPECT_FALSE(enc.SetSize(0, 16));
    // One past 4080, which is 255 macroblocks of 16. The next size, 4096, is a whole 256
    // macroblocks and is refused too.
    EXPECT_FALSE(enc.SetSize(4081, 16));
    EXPECT_FALSE(enc.SetSize(4096, 16));
    ASSERT_TRUE(enc.SetSize(16, 16));
    // With a valid size set, only q can cause this refusal; 63 is the highest accepted, and the
    // refused call leaves the encoder usable.
    EXPECT_FALSE(enc.EncodeKeyFrame(p, 64, out));
    EXPECT_TRUE(enc.EncodeKeyFrame(p, 63, out));
}

}  // namespace
}  // namespace jx::vp6
