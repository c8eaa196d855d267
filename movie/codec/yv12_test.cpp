#include "movie/codec/yv12.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "movie/codec/allocator.h"
#include "movie/testing/support.h"

namespace jx {
namespace {

struct Image {
    Image(std::uint32_t w, std::uint32_t h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {}
    void Set(std::uint32_t x, std::uint32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
    {
        std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
    }
    void Fill(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                Set(x, y, r, g, b);
    }
    VideoFrame Frame() const { return VideoFrame{width, height, width * 4, pixels.data()}; }
    std::uint32_t width, height;
    std::vector<std::uint8_t> pixels;
};

TEST(Argb32ToYv12, TablesHoldTheFixedPointCoefficients)
{
    using C = Argb32ToYv12;
    EXPECT_EQ(C::LookupTable(C::kYR)[0], 540672);            // 16.5 x 32768
    EXPECT_EQ(C::LookupTable(C::kYR)[255], static_cast<std::int32_t>((0.257 * 255 + 16.5) * 32768.0));
    EXPECT_EQ(C::LookupTable(C::kYG)[100], static_cast<std::int32_t>(0.504 * 100 * 32768.0));
    EXPECT_EQ(C::LookupTable(C::kYB)[1], 3211);               // 0.098 x 32768, truncated
    EXPECT_EQ(C::LookupTable(C::kUR)[255], static_cast<std::int32_t>((-0.148 * 255 + 128.5) * 32768.0));
    EXPECT_EQ(C::LookupTable(C::kUG)[255], -2431549);  // -2431549.44, truncated toward zero
    EXPECT_EQ(C::LookupTable(C::kUB)[200], static_cast<std::int32_t>(0.439 * 200 * 32768.0));
    EXPECT_EQ(C::LookupTable(C::kVG)[0], 4210688);
    EXPECT_EQ(C::LookupTable(C::kVB)[255], static_cast<std::int32_t>(-0.071 * 255 * 32768.0));
}

TEST(Argb32ToYv12, PrimaryColoursLandInVideoRange)
{
    struct Case {
        std::uint8_t r, g, b;
        int y, u, v;
    };
    const Case cases[] = {
        {0, 0, 0, 16, 128, 128},   {255, 255, 255, 235, 128, 128}, {0, 0, 255, 41, 240, 110},
        {255, 0, 0, 82, 90, 240},  {0, 255, 0, 145, 54, 34},       {128, 128, 128, 126, 128, 128},
    };
    DefaultAllocator a;
    for (const Case& c : cases) {
        Image img(32, 16);
        img.Fill(c.r, c.g, c.b);
        Argb32ToYv12 conv(&a, 32, 16);
        const VideoFrame f = img.Frame();
        conv.Convert(&f);
        for (int i = 0; i < 32 * 16; ++i)
            ASSERT_EQ(conv.Y()[i], c.y) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        for (int i = 0; i < 16 * 8; ++i) {
            ASSERT_EQ(conv.U()[i], c.u);
            ASSERT_EQ(conv.V()[i], c.v);
        }
    }
}

TEST(Argb32ToYv12, ReadsTheSourceBottomUpAndIgnoresAlpha)
{
    DefaultAllocator a;
    Image img(4, 4);
    img.Fill(0, 0, 0);
    for (std::uint32_t x = 0; x < 4; ++x)
        img.Set(x, 0, 255, 0, 0, static_cast<std::uint8_t>(x * 60));
    Argb32ToYv12 conv(&a, 4, 4);
    const VideoFrame f = img.Frame();
    conv.Convert(&f);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(conv.Y()[3 * 4 + x], 82);  // the top source row is the last luma row
        EXPECT_EQ(conv.Y()[x], 16);
    }
    EXPECT_EQ(conv.V()[2], conv.V()[3]);
}

TEST(Argb32ToYv12, ChromaAveragesRoundHalfUp)
{
    DefaultAllocator a;
    Image img(2, 2);
    img.Fill(0, 0, 0);
    img.Set(1, 1, 2, 0, 0);  // red 0, 0, 0, 2 averages to 1
    Argb32ToYv12 conv(&a, 2, 2);
    const VideoFrame f = img.Frame();
    conv.Convert(&f);
    const auto* ub = Argb32ToYv12::LookupTable(Argb32ToYv12::kUB);
    const auto* vg = Argb32ToYv12::LookupTable(Argb32ToYv12::kVG);
    const auto* vb = Argb32ToYv12::LookupTable(Argb32ToYv12::kVB);
    EXPECT_EQ(conv.V()[0], (ub[1] + vg[0] + vb[0]) >> 15);
}

TEST(Argb32ToYv12, BufferComesFromTheAllocatorByName)
{
    auto* a = new TrackingAllocator("Video Allocator");
    {
        Argb32ToYv12 conv(a, 64, 32);
        EXPECT_EQ(a->CurrentBytes(), 64 * 32 * 3 / 2);
        EXPECT_EQ(conv.U() - conv.Y(), 64 * 32);
        EXPECT_EQ(conv.V() - conv.U(), 32 * 16);
    }
    EXPECT_EQ(a->CurrentBytes(), 0);
    ::testing::internal::CaptureStdout();
    delete a;
    ::testing::internal::GetCapturedStdout();
}

TEST(Argb32ToYv12, MatchesFfmpegWithinOneLevel)
{
    if (!jx::testing::HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    const std::uint32_t w = 96, h = 64;
    Image img(w, h);
    std::mt19937 rng(12);
    for (auto& v : img.pixels)
        v = static_cast<std::uint8_t>(rng());
    jx::testing::TempDir dir;
    std::ofstream(dir.File("in.bgra"), std::ios::binary)
        .write(reinterpret_cast<const char*>(img.pixels.data()), static_cast<std::streamsize>(img.pixels.size()));
    // The area filter averages each 2 x 2 block for the chroma planes, as
    // the converter does.
    const auto r = jx::testing::RunCommand("ffmpeg -nostdin -v error -f rawvideo -pix_fmt bgra -s 96x64 -i " +
                                           jx::testing::Quote(dir.File("in.bgra")) +
                                           " -sws_flags area+accurate_rnd -f rawvideo -pix_fmt yuv420p -");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.out.size(), w * h * 3 / 2);
    DefaultAllocator a;
    Argb32ToYv12 conv(&a, w, h);
    const VideoFrame f = img.Frame();
    conv.Convert(&f);
    int worst = 0;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            worst = std::max(worst, std::abs(conv.Y()[y * w + x] - r.out[(h - 1 - y) * w + x]));
    const std::size_t cw = w / 2, ch = h / 2;
    for (std::size_t y = 0; y < ch; ++y)
        for (std::size_t x = 0; x < cw; ++x) {
            worst = std::max(worst, std::abs(conv.U()[y * cw + x] - r.out[w * h + (ch - 1 - y) * cw + x]));
            worst = std::max(worst, std::abs(conv.V()[y * cw + x] - r.out[w * h * 5 / 4 + (ch - 1 - y) * cw + x]));
        }
    EXPECT_LE(worst, 1);
}

TEST(RowCopiers, PlanesGoToSeparateOrPackedFrames)
{
    std::vector<std::uint8_t> y(40 * 4), u(20 * 2), v(20 * 2);
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 0; i < u.size(); ++i) {
        u[i] = static_cast<std::uint8_t>(100 + i);
        v[i] = static_cast<std::uint8_t>(200 + i);
    }
    // Separate planes, source pitch 40, picture 8 x 4.
    std::vector<std::uint8_t> fy(10 * 4), fu(5 * 2), fv(5 * 2);
    DecodedFrame f{};
    f.planes[0] = fy.data();
    f.planes[1] = fu.data();
    f.planes[2] = fv.data();
    f.pitches[0] = 10;
    f.pitches[1] = f.pitches[2] = 5;
    f.pixelFormat = 3;
    CopyPlanesToFrame(y.data(), u.data(), v.data(), 8, 4, 40, &f);
    EXPECT_EQ(f.width, 8u);
    EXPECT_EQ(f.planeSizes[0], 32u);
    EXPECT_EQ(f.planeSizes[1], 8u);
    EXPECT_EQ(fy[10 * 3 + 7], y[40 * 3 + 7]);
    EXPECT_EQ(fu[5 + 3], u[20 + 3]);
    EXPECT_EQ(fv[5 + 3], v[20 + 3]);

    // Packed: chroma after the luma with half its pitch.
    std::vector<std::uint8_t> packed(8 * 4 * 3 / 2 + 8 * 4);
    DecodedFrame p{};
    p.planes[0] = packed.data();
    p.pitches[0] = 8;
    p.layout = 1;
    p.pixelFormat = 4;
    p.alphaPitch = 8;
    CopyPlanesToFrame(y.data(), u.data(), v.data(), 8, 4, 40, &p);
    EXPECT_EQ(p.planeSizes[0], 48u);
    EXPECT_EQ(packed[32 + 4 + 1], u[20 + 1]);
    EXPECT_EQ(packed[40 + 4 + 1], v[20 + 1]);
    std::vector<std::uint8_t> alpha(8 * 4);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = static_cast<std::uint8_t>(i + 1);
    CopyAlphaToFrame(alpha.data(), 8, 4, 8, &p, true);
    EXPECT_EQ(p.planeSizes[0], 80u);
    EXPECT_EQ(packed[48 + 3 * 8], alpha[0]);  // flipped: source row 0 is the last row

    // Other pixel formats only get their sizes.
    DecodedFrame other{};
    other.planes[0] = fy.data();
    other.pixelFormat = 1;
    std::fill(fy.begin(), fy.end(), 0);
    CopyPlanesToFrame(y.data(), u.data(), v.data(), 8, 4, 40, &other);
    EXPECT_EQ(other.height, 4u);
    EXPECT_EQ(std::count(fy.begin(), fy.end(), 0), 40);
}

}  // namespace
}  // namespace jx
