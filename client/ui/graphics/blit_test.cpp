#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/blit_simd.h"
#include "client/ui/graphics/canvas.h"
#include "platform/base/wintypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

ZRef<COBGraphCanvas> Canvas(int w, int h, int kind)
{
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    c->Create(w, h, 0, kind);
    return c;
}

std::uint32_t Get(COBGraphCanvas* c, int x, int y)
{
    COBGraphRawCanvas* t = c->GetTile(x, y);
    int pitch = 0;
    std::uint8_t* p = t->Lock(&pitch);
    int lx = x % c->GetTileWidth(), ly = y % c->GetTileHeight();
    std::uint32_t v = 0;
    std::memcpy(&v, p + ly * pitch + lx * (1 << KindBytesLog(c->GetKind())), 1 << KindBytesLog(c->GetKind()));
    t->Unlock(nullptr);
    return v;
}

void Set(COBGraphCanvas* c, int x, int y, std::uint32_t v)
{
    COBGraphRawCanvas* t = c->GetTile(x, y);
    int pitch = 0;
    std::uint8_t* p = t->Lock(&pitch);
    int lx = x % c->GetTileWidth(), ly = y % c->GetTileHeight();
    std::memcpy(p + ly * pitch + lx * (1 << KindBytesLog(c->GetKind())), &v, 1 << KindBytesLog(c->GetKind()));
    t->Unlock(nullptr);
}

std::uint32_t Pattern(int x, int y)
{
    return 0xff000000u | static_cast<std::uint32_t>(x * 7 & 255) << 16 | static_cast<std::uint32_t>(y * 13 & 255) << 8 |
           static_cast<std::uint32_t>((x + y) & 255);
}

ZRef<COBGraphCanvas> PatternCanvas(int w, int h)
{
    ZRef<COBGraphCanvas> c = Canvas(w, h, OBKIND_A8R8G8B8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Set(c, x, y, Pattern(x, y));
    return c;
}

TEST(BlitTables, OverAndLerpEntries)
{
    using namespace obblit;
    // g = 63, s = 16, d = 0: alpha 8, weight 15.
    EXPECT_EQ(kOver[63 | 16 << 6 | 0 << 11], 8 << 4 | 15);
    // Every entry against the rounded formula it stands for.
    for (int g = 0; g < 64; g += 7)
        for (int s = 0; s < 32; s += 3)
            for (int d = 0; d < 32; d += 5) {
                double a = g * s / 1953.0;
                double want = 15 * (1 - (1 - a) * (1 - d / 31.0));
                EXPECT_NEAR(kOver[g | s << 6 | d << 11] >> 4, want, 0.6) << g << " " << s << " " << d;
            }
    for (int w : {0, 7, 15}) {
        int A = 40 << 2 | 40 >> 4, B = 10 << 2 | 10 >> 4;
        EXPECT_EQ(kLerp[40 << 10 | 10 << 4 | w], (A * (15 - w) + B * w + 7) / 15);
    }
}

TEST(BlitConversions, Table)
{
    using namespace obblit;
    struct Case {
        std::uint32_t in, out;
        int from, to;
    } cases[] = {
        {0xF3A5, 0xff33aa55u, OBKIND_A4R4G4B4, OBKIND_A8R8G8B8},
        {0xF800, 0xfff80000u, OBKIND_R5G6B5, OBKIND_A8R8G8B8},  // full red reads 0xf8
        {0x07E0, 0xff00ff00u, OBKIND_R5G6B5, OBKIND_A8R8G8B8},
        {0x001F, 0xff0000ffu, OBKIND_R5G6B5, OBKIND_A8R8G8B8},
        {0x80f1e2d3u, 0x8fed, OBKIND_A8R8G8B8, OBKIND_A4R4G4B4},
        {0x80f1e2d3u, 0xF71A, OBKIND_A8R8G8B8, OBKIND_R5G6B5},
        {0x1F0F, 0xF81F, OBKIND_A4R4G4B4, OBKIND_R5G6B5},
        {0xFFFF, 0xFFFF, OBKIND_R5G6B5, OBKIND_A4R4G4B4},
    };
    for (Case const& c : cases)
        EXPECT_EQ(BlendPixel(c.to, 0, c.from, c.in, OBBLT_COPY), c.out) << std::hex << c.in;
}

TEST(BlitModes, PerPixelRules)
{
    using namespace obblit;
    struct Case {
        int dk;
        std::uint32_t d;
        int sk;
        std::uint32_t s;
        int mode;
        std::uint32_t want;
    } cases[] = {
        {OBKIND_A8R8G8B8, 0xff123456u, OBKIND_A8R8G8B8, 0x00ffffffu, OBBLT_OVER, 0xff123456u},  // alpha 0 keeps
        {OBKIND_A8R8G8B8, 0xff123456u, OBKIND_A8R8G8B8, 0xff654321u, OBBLT_OVER, 0xff654321u},  // opaque replaces
        {OBKIND_A8R8G8B8, 0x00000000u, OBKIND_A8R8G8B8, 0x80ff0000u, OBBLT_OVER, 0x88ff0000u},  // alpha 8 x 17
        {OBKIND_A8R8G8B8, 0xff000000u, OBKIND_A8R8G8B8, 0xffffffffu, 0, 0xff000000u},          // global alpha 0
        {OBKIND_A8R8G8B8, 0x80123456u, OBKIND_A8R8G8B8, 0x30ffffffu, OBBLT_ERASE, 0x4F123456u},  // the borrow of the colour bits shows
        {OBKIND_A8R8G8B8, 0x30123456u, OBKIND_A8R8G8B8, 0x80ffffffu, OBBLT_ERASE, 0},
        {OBKIND_A8R8G8B8, 0xff123456u, OBKIND_R5G6B5, 0xFFFF, OBBLT_ERASE, 0},
        {OBKIND_A4R4G4B4, 0xF123, OBKIND_A4R4G4B4, 0x3FFF, OBBLT_ERASE, 0xB123},
        {OBKIND_R5G6B5, 0x1234, OBKIND_A8R8G8B8, 0x7fffffffu, OBBLT_OVER, 0x1234},  // below half: kept
        {OBKIND_R5G6B5, 0x1234, OBKIND_A8R8G8B8, 0x80ffffffu, OBBLT_OVER, 0xFFFF},
        {OBKIND_R5G6B5, 0x1234, OBKIND_A4R4G4B4, 0x7FFF, OBBLT_OVER, 0x1234},
        {OBKIND_R5G6B5, 0x1234, OBKIND_A4R4G4B4, 0x8FFF, OBBLT_OVER, 0xFFFF},
        {OBKIND_R5G6B5, 0x1234, OBKIND_R5G6B5, 0x4321, 0, 0x1234},  // mode 0 keeps
        {OBKIND_R5G6B5, 0x1234, OBKIND_R5G6B5, 0x4321, 1, 0x4321},
        {OBKIND_R5G6B5, 0x1234, OBKIND_A4R4G4B4, 0x0FFF, 10, 0xFFFF},  // 0..254 converts
        {OBKIND_A4R4G4B4, 0x0000, OBKIND_A4R4G4B4, 0x8F00, OBBLT_OVER, 0x8F00},
    };
    for (Case const& c : cases)
        EXPECT_EQ(BlendPixel(c.dk, c.d, c.sk, c.s, c.mode), c.want)
            << std::hex << c.dk << " " << c.d << " <- " << c.sk << " " << c.s << " mode " << std::dec << c.mode;
}

TEST(Blt, MirrorsAndMirrorsBack)
{
    ZRef<COBGraphCanvas> src = PatternCanvas(40, 10);
    ZRef<COBGraphCanvas> dst = Canvas(40, 10, OBKIND_A8R8G8B8);
    EXPECT_EQ(Blt(dst, 0, 0, src, OBBLT_COPY, 0, 0, 0, 0, -40, 0), 1);
    for (int x = 0; x < 40; ++x)
        ASSERT_EQ(Get(dst, x, 3), Pattern(39 - x, 3)) << x;
    ZRef<COBGraphCanvas> back = Canvas(40, 10, OBKIND_A8R8G8B8);
    Blt(back, 0, 0, src, OBBLT_COPY, -40, 0, 0, 0, -40, 0);  // a negative dw mirrors back
    for (int x = 0; x < 40; ++x)
        ASSERT_EQ(Get(back, x, 2), Pattern(x, 2)) << x;
    Blt(back, 0, 0, src, OBBLT_COPY, 0, -10);
    EXPECT_EQ(Get(back, 3, 0), Pattern(3, 9));
}

TEST(Blt, ClipsToBothCanvasesAndReportsMisses)
{
    ZRef<COBGraphCanvas> src = PatternCanvas(20, 20);
    ZRef<COBGraphCanvas> dst = Canvas(30, 30, OBKIND_A8R8G8B8);
    EXPECT_EQ(Blt(dst, 40, 0, src, OBBLT_COPY), 0);
    EXPECT_EQ(Blt(dst, -5, 25, src, OBBLT_COPY), 1);
    EXPECT_EQ(Get(dst, 0, 25), Pattern(5, 0));
    EXPECT_EQ(Get(dst, 14, 29), Pattern(19, 4));
    EXPECT_EQ(Get(dst, 15, 29), 0u);
    ZRef<COBGraphCanvas> empty = new COBGraphCanvas();
    EXPECT_EQ(Blt(dst, 0, 0, empty, OBBLT_COPY), E_INVALIDARG);
}

TEST(Blt, OntoItselfShiftedOverlapsCorrectly)
{
    for (int shift : {1, -1}) {
        ZRef<COBGraphCanvas> c = PatternCanvas(300, 40);  // two tiles across
        Blt(c, shift, 0, c, OBBLT_COPY, 300, 40, 0, 0, 300, 40);
        for (int x = 2; x < 298; ++x)
            ASSERT_EQ(Get(c, x, 5), Pattern(x - shift, 5)) << x << " shift " << shift;
    }
    ZRef<COBGraphCanvas> c = PatternCanvas(64, 64);
    Blt(c, 0, 1, c, OBBLT_COPY, -64, 64, 0, 0, 64, 64);  // mirrored and overlapping
    EXPECT_EQ(Get(c, 0, 1), Pattern(63, 0));
    EXPECT_EQ(Get(c, 63, 63), Pattern(0, 62));
}

TEST(Blt, ScalesByNearestSampleAndCrossesTiles)
{
    ZRef<COBGraphCanvas> src = PatternCanvas(10, 10);
    ZRef<COBGraphCanvas> dst = Canvas(600, 30, OBKIND_A8R8G8B8);  // several tiles across
    Blt(dst, 0, 0, src, OBBLT_COPY, 600, 30, 0, 0, 10, 10);
    for (int x = 0; x < 600; x += 37)
        ASSERT_EQ(Get(dst, x, 17), Pattern(x * 10 / 600, 17 * 10 / 30)) << x;
    // Shrinking by 3 takes every third pixel.
    ZRef<COBGraphCanvas> small = Canvas(200, 10, OBKIND_A8R8G8B8);
    Blt(small, 0, 0, dst, OBBLT_COPY, 200, 10, 0, 0, 600, 30);
    EXPECT_EQ(Get(small, 199, 9), Get(dst, 597, 27));
}

TEST(Blt, LevelsHoldOnePixelPerBlock)
{
    ZRef<COBGraphCanvas> half = new COBGraphCanvas();
    ASSERT_TRUE(half->Create(20, 10, 1, OBKIND_A8R8G8B8));
    ZRef<COBGraphCanvas> src = PatternCanvas(20, 10);
    Blt(half, 0, 0, src, OBBLT_COPY);
    ZRef<COBGraphCanvas> full = Canvas(20, 10, OBKIND_A8R8G8B8);
    Blt(full, 0, 0, half, OBBLT_COPY);
    EXPECT_EQ(Get(full, 4, 2), Pattern(4, 2));
    EXPECT_EQ(Get(full, 5, 3), Pattern(4, 2));  // the block's first unit
}

TEST(Fill, ClearsCompositesAndBlackens)
{
    ZRef<COBGraphCanvas> r5 = Canvas(8, 8, OBKIND_R5G6B5);
    Set(r5, 1, 1, 0xFFFF);
    FillRect(r5, 0, 8, 0, 8, OBCOLOR_CLEAR);
    EXPECT_EQ(Get(r5, 1, 1), 0u);
    FillRect(r5, 0, 2, 0, 2, 0x80ff0000u);
    EXPECT_EQ(Get(r5, 1, 1), 0xF800u);
    FillRect(r5, 0, 2, 0, 2, 0x7f00ff00u);
    EXPECT_EQ(Get(r5, 1, 1), 0xF800u);

    ZRef<COBGraphCanvas> c = Canvas(8, 8, OBKIND_A8R8G8B8);
    FillRect(c, 2, 3, 4, 2, 0xff102030u);
    EXPECT_EQ(Get(c, 2, 4), 0xff102030u);
    EXPECT_EQ(Get(c, 5, 4), 0u);
    EXPECT_EQ(Get(c, 2, 6), 0u);
    Set(c, 0, 0, 0x80ffffffu);
    Set(c, 1, 0, 0x80fffffeu);
    Blacken(c, 0, 8, 0, 8);
    EXPECT_EQ(Get(c, 0, 0), 0x80ffffffu);
    EXPECT_EQ(Get(c, 1, 0), 0x80000000u);
    EXPECT_EQ(Get(c, 2, 4), 0xff000000u);
}

TEST(Line, StraightAndAntiAliased)
{
    ZRef<COBGraphCanvas> c = Canvas(20, 20, OBKIND_A8R8G8B8);
    DrawLine(c, 0, 0, 0, 10, 0xffffffffu);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(Get(c, 0, y), 0xffffffffu) << y;
    EXPECT_EQ(Get(c, 0, 10), 0u);  // the end point is not drawn

    ZRef<COBGraphCanvas> d = Canvas(20, 20, OBKIND_A8R8G8B8);
    DrawLine(d, 0, 0, 10, 3, 0xffffffffu);
    int partial = 0;
    for (int x = 1; x < 10; ++x) {
        int col = 0;
        for (int y = 0; y < 5; ++y) {
            std::uint32_t a = Get(d, x, y) >> 24;
            if (a) {
                ++col;
                partial += a < 255;
            }
        }
        EXPECT_GE(col, 1) << x;
        EXPECT_LE(col, 2) << x;
    }
    EXPECT_GT(partial, 5);
    // The ideal line passes through (5, 1.5): both neighbours about half.
    EXPECT_NEAR(static_cast<int>(Get(d, 5, 1) >> 24), 136, 20);
    EXPECT_NEAR(static_cast<int>(Get(d, 5, 2) >> 24), 119, 20);
}

TEST(Upload, ArgbAndRgbArrays)
{
    ZRef<COBGraphCanvas> c = Canvas(4, 4, OBKIND_A4R4G4B4);
    std::uint32_t argb[6] = {0xff112233u, 0x00ffffffu, 0xffffffffu, 0xff000000u, 0xff445566u, 0xff778899u};
    UploadARGB(c, argb, 12, 2, OBBLT_OVER);
    EXPECT_EQ(Get(c, 0, 0), 0xF123u);
    EXPECT_EQ(Get(c, 1, 0), 0u);
    EXPECT_EQ(Get(c, 2, 1), 0xF789u);
    EXPECT_EQ(Get(c, 3, 0), 0u);  // outside the array: left alone
    std::uint8_t bgr[6] = {0x33, 0x22, 0x11, 0x66, 0x55, 0x44};
    UploadRGB(c, bgr, 2, 6, 1);
    EXPECT_EQ(Get(c, 1, 0), 0xF456u);
}

}  // namespace

namespace {

// Rows of eight and more take the vector kernels where the processor has
// them; single pixels the table path. Both must agree bit for bit.
TEST(BlitKernels, RowsMatchSinglePixels)
{
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed ^ (seed >> 15);
    };
    for (int x = 0; x <= 255 * 15 + 7; ++x)
        ASSERT_EQ((x * 4370) >> 16, x / 15) << x;
    struct Pair {
        int dk, sk;
    } pairs[] = {{OBKIND_A8R8G8B8, OBKIND_A8R8G8B8}, {OBKIND_A8R8G8B8, OBKIND_A4R4G4B4}, {OBKIND_A8R8G8B8, OBKIND_R5G6B5}};
    for (Pair p : pairs)
        for (int mode : {OBBLT_OVER, OBBLT_COPY, 0, 77, 200, 254}) {
            constexpr int n = 203;
            std::uint32_t dst[n], want[n], src32[n];
            std::uint16_t src16[n];
            for (int i = 0; i < n; ++i) {
                dst[i] = next();
                src32[i] = next();
                if (i % 5 == 0)
                    src32[i] |= 0xff000000u;
                if (i % 7 == 0)
                    src32[i] &= 0x00ffffffu;
                src16[i] = static_cast<std::uint16_t>(src32[i] >> 8);
            }
            std::uint8_t const* src = p.sk == OBKIND_A8R8G8B8 ? reinterpret_cast<std::uint8_t const*>(src32)
                                                              : reinterpret_cast<std::uint8_t const*>(src16);
            auto srcAt = [&](int i) { return p.sk == OBKIND_A8R8G8B8 ? src32[i] : std::uint32_t {src16[i]}; };
            for (int i = 0; i < n; ++i)
                want[i] = obblit::BlendPixel(p.dk, dst[i], p.sk, srcAt(i), mode);
            std::uint32_t before[n];
            std::memcpy(before, dst, sizeof dst);
            obblit::BlendRow(p.dk, reinterpret_cast<std::uint8_t*>(dst), p.sk, src, 1, n, mode);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(dst[i], want[i]) << "kinds " << p.dk << "<-" << p.sk << " mode " << mode << " pixel " << i;
            // Step 0, as fills use it: one pixel (clear, translucent,
            // opaque) over the whole row.
            for (int k : {0, 1, 2, 5}) {
                std::memcpy(dst, before, sizeof dst);
                int bytes = p.sk == OBKIND_A8R8G8B8 ? 4 : 2;
                obblit::BlendRow(p.dk, reinterpret_cast<std::uint8_t*>(dst), p.sk, src + k * bytes, 0, n, mode);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(dst[i], obblit::BlendPixel(p.dk, before[i], p.sk, srcAt(k), mode))
                        << "kinds " << p.dk << "<-" << p.sk << " mode " << mode << " fill " << k << " pixel " << i;
            }
        }
}

// The vector kernels work out the OVER entries instead of reading the
// table: every entry must come out as the table has it.
TEST(BlitKernels, ComputedOverEntriesMatchTheTable)
{
    if (!obblit::simd::Available())
        GTEST_SKIP() << "no AVX2";
    std::uint16_t got[1024];
    for (int g = 0; g < 64; ++g) {
        obblit::simd::OverEntries(g, got);
        for (int s = 0; s < 32; ++s)
            for (int d = 0; d < 32; ++d)
                ASSERT_EQ(got[s | d << 5], std::uint16_t {obblit::kOver[g | s << 6 | d << 11]}) << "g " << g << " s " << s << " d " << d;
    }
}

}  // namespace
