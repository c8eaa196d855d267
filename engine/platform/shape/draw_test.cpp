// The drawing window, bitmap text and shape pixels.
#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/shape/glyph.h"
#include "engine/platform/shape/shapewindow.h"

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

SHAPE* Image(int type, int w, int h) {
  std::size_t size = SHAPE_imagesize(type, w, h, 0, false);
  SHAPE* s = SHAPE_alloc(size);
  // Zeroed pixels let the tests take a 0 read back as "not drawn". The clearing must come before
  // the header is written. The caller frees the shape.
  std::memset(s, 0, size);
  SHAPE_setheader(s, type, w, h, 0);
  return s;
}

TEST(ShapeWindowTest, BlitClipsAndStartsAtTheCutColumn) {
  SHAPE* win = Image(SHAPE_8888, 4, 4);
  SHAPE* src = Image(SHAPE_8888, 4, 1);
  for (int i = 0; i < 4; ++i) SHAPE_setpixel(src, i, 0, 0, 0xff000000u + u32(i + 1));
  SHAPE_setwindow(win);
  // Two columns fall left of the window, so source pixels 2 and 3, holding 0xff000003 and
  // 0xff000004, land in columns 0 and 1. Column 2 stays 0 because the width shrank as well.
  SHAPE_blit(&SHAPE_copyoperator, src, -2, 1, 0, 0, 4, 1);
  EXPECT_EQ(0xff000003u, SHAPE_readpixel(0, 1));
  EXPECT_EQ(0xff000004u, SHAPE_readpixel(1, 1));
  EXPECT_EQ(0u, SHAPE_readpixel(2, 1));
  SHAPE* dxt = Image(SHAPE_DXT1, 4, 4);
  // A refused shape also drops the window set before it, which is why win is set again below.
  EXPECT_FALSE(SHAPE_setwindow(dxt));
  EXPECT_EQ(0u, SHAPE_currentwindow().tag);
  SHAPE_free(dxt);
  SHAPE_setwindow(win);
  SHAPE_blit(&SHAPE_copyoperator, src, 4, 0, 0, 0, 4, 1);  // wholly outside
  // The only row lies at -1, so clipping leaves a height of 0.
  SHAPE_blit(&SHAPE_copyoperator, src, 0, -1, 0, 0, 4, 1);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(0u, SHAPE_readpixel(x, 0));
  EXPECT_EQ(0u, SHAPE_readpixel(9, 9));
  // Reset before the frees, as the window still points into win.
  SHAPE_resetwindow();
  SHAPE_free(src);
  SHAPE_free(win);
}

TEST(ShapeWindowTest, FourBitSourceFromAnOddColumn) {
  // A 'y' source with a 16-entry palette: pixels 0..7 hold indices 1..8.
  std::size_t size = SHAPE_imagesize(SHAPE_Y, 8, 1, 0, false);
  // Rounds the palette's position up to a multiple of 16; a size of 20 would give 32.
  std::size_t palAt = (size + 15) & ~std::size_t(15);
  // Room for the palette's 16-byte header and 16 entries of four bytes.
  SHAPE* src = SHAPE_alloc(palAt + 16 + 64);
  std::memset(src, 0, palAt + 16 + 64);
  SHAPE_setheader(src, SHAPE_Y, 8, 1, 0);
  // The palette is linked by its byte offset from the start of src, the same offset used for pal
  // below.
  SHAPE_setnext(src, std::uint32_t(palAt));
  for (int i = 0; i < 8; ++i) SHAPE_setpixel(src, i, 0, 0, u32(i + 1));
  SHAPE* pal = src + palAt;
  SHAPE_setheader(pal, '*', 16, 1, 0);
  for (u32 i = 0; i < 16; ++i) {
    u32 e = 0xff000000u | i * 0x10;
    std::memcpy(pal + 16 + 4 * i, &e, 4);
  }
  SHAPE* win = Image(SHAPE_8888, 8, 1);
  SHAPE_setwindow(win);
  // Column 3 is the high nibble of its byte, so conversion must start one pixel early and drop it.
  // The first pixel drawn holds index 4, whose palette entry is 0xff000040.
  SHAPE_blit(&SHAPE_copyoperator, src, 0, 0, 3, 0, 4, 1);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(0xff000000u | u32(x + 4) * 0x10, SHAPE_readpixel(x, 0)) << x;
  SHAPE_resetwindow();
  SHAPE_free(win);
  SHAPE_free(src);
}

// A YUV source drawn from its second pixel takes the second half of the pair.
TEST(ShapeWindowTest, YuvSourceFromAnOddColumn) {
  SHAPE* src = Image(SHAPE_YUV, 4, 1);
  const u8 pairs[8] = {16, 90, 235, 200, 100, 60, 50, 180};
  std::memcpy(SHAPE_pixels(src), pairs, 8);
  SHAPE* all = Image(SHAPE_8888, 4, 1);
  SHAPE_setwindow(all);
  // The full draw from column 0 serves as the reference, so the test needs no YUV formula of its
  // own.
  SHAPE_blitall(src, 0, 0, &SHAPE_copyoperator);
  u32 whole[4];
  for (int x = 0; x < 4; ++x) whole[x] = SHAPE_readpixel(x, 0);
  SHAPE* part = Image(SHAPE_8888, 3, 1);
  SHAPE_setwindow(part);
  SHAPE_blit(&SHAPE_copyoperator, src, 0, 0, 1, 0, 3, 1);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(whole[x + 1], SHAPE_readpixel(x, 0)) << x;
  // Guards the comparison above: if the first two pixels were equal, a draw starting one column
  // too early could go unnoticed there.
  EXPECT_NE(whole[0], whole[1]);
  SHAPE_resetwindow();
  SHAPE_free(part);
  SHAPE_free(all);
  SHAPE_free(src);
}

TEST(ShapeWindowTest, FillsPlotsAndCompositing) {
  SHAPE* win = Image(SHAPE_565, 3, 2);
  SHAPE_setwindow(win);
  // The value is a raw 16-bit pixel, not ARGB, and reads back unchanged.
  SHAPE_fillrect(0, 0, 3, 2, 0x1234);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(0x1234u, SHAPE_readpixel(i % 3, i / 3));
  // A pixel of value 0 takes a half-transparent colour at half strength.
  SHAPE_plot(1, 1, 0);
  SHAPE_plotblend(1, 1, 0x80f8fcf8);
  u32 c = SHAPE_unpackcolour(SHAPE_readpixel(1, 1));
  // The blend gives 124. Five-bit storage cuts that to 15, which unpacks as 120, hence the
  // tolerance of 8.
  EXPECT_NEAR(int(c >> 16 & 255), (0xf8 * 0x80 + 128) >> 8, 8);
  EXPECT_NEAR(int(c & 255), (0xf8 * 0x80 + 128) >> 8, 8);
  SHAPE_resetwindow();
  SHAPE_free(win);

  SHAPE* argb = Image(SHAPE_8888, 1, 1);
  SHAPE_setwindow(argb);
  // Writes colour bits under alpha 0. They must not leak into the blend that follows.
  SHAPE_plot(0, 0, 0x00102030);
  SHAPE_plotblend(0, 0, 0x80405060);  // onto alpha 0: the colour unchanged
  EXPECT_EQ(0x80405060u, SHAPE_readpixel(0, 0));
  SHAPE_resetwindow();
  SHAPE_free(argb);
}

TEST(ShapeWindowTest, NearestIndexNeverPicksTheLastTwo) {
  std::vector<u32> pal(256, 0xff000000);
  pal[254] = 0xffffffff, pal[255] = 0xffffffff, pal[3] = 0xff808080;
  // White matches entries 254 and 255 exactly, but those are not candidates. Entry 3 wins with 3 ×
  // 127² = 48387, while the black entries lie at 195075, over the limit.
  EXPECT_EQ(3, SHAPE_nearestindex(pal.data(), 0xffffffff));
  EXPECT_EQ(3, SHAPE_nearestindex(pal.data(), 0xff909090));
  // Many entries hold the same black at distance 1, and the lowest index is taken.
  EXPECT_EQ(0, SHAPE_nearestindex(pal.data(), 0xff000001));
  // A nearest distance of 99999 or more gives index 0.
  std::vector<u32> far(256, 0xffffffff);
  far[7] = 0xffc0c0c0;  // 3 × 192² = 110592 from black
  EXPECT_EQ(0, SHAPE_nearestindex(far.data(), 0xff000000));
  far[7] = 0xffb0b0b0;  // 3 × 176² = 92928
  EXPECT_EQ(7, SHAPE_nearestindex(far.data(), 0xff000000));
}

// Rows wider than the intermediate buffer are converted in pieces.
TEST(ShapeWindowTest, WideConvertedRows) {
  // Splits into pieces of 8188 and 812 pixels.
  const int w = 9000;
  SHAPE* src = Image(SHAPE_565, w, 1);
  for (int x = 0; x < w; ++x) SHAPE_setpixel(src, x, 0, 0, u32(x * 7) & 0xffff);
  SHAPE* win = Image(SHAPE_8888, w, 1);
  SHAPE_setwindow(win);
  SHAPE_blitall(src, 0, 0, &SHAPE_copyoperator);
  // Samples both sides of the piece boundary at 8188 and of the buffer size at 8192, plus both
  // ends of the row.
  for (int x : {0, 8187, 8188, 8191, 8192, w - 1}) {
    u32 v = u32(x * 7) & 0xffff, r = v >> 11, g = v >> 5 & 63, b = v & 31;
    // The blit's converter fills the low bits by repeating the high ones, so 31 becomes 255.
    // SHAPE_unpackcolour, by contrast, would give 248.
    EXPECT_EQ(0xff000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2), SHAPE_readpixel(x, 0))
        << x;
  }
  SHAPE_resetwindow();
  SHAPE_free(win);
  SHAPE_free(src);
}

// The bilinear formula of the scaled drawing, written out for one sample.
u32 Model(const std::vector<u32>& src, int sw, int sh, std::int64_t X, std::int64_t Y) {
  auto at = [&](std::int64_t x, std::int64_t y) {
    // Clamping only the upper side is enough, because the positions passed in start at m, which is
    // at least 0.
    x = std::min<std::int64_t>(x, sw - 1), y = std::min<std::int64_t>(y, sh - 1);
    // Clears each channel's low bit before mixing, as the drawing does, so full alpha comes out as
    // 254.
    return src[std::size_t(y * sw + x)] & 0xfefefefe;
  };
  auto lerp = [](u32 a, u32 b, std::uint64_t f) {
    u32 o = 0;
    for (int k = 0; k < 32; k += 8)
      o |= u32(((a >> k & 255) * (65536 - f) + (b >> k & 255) * f + 32768) >> 16) << k;
    return o;
  };
  std::int64_t ix = X >> 16, iy = Y >> 16;
  // Mixes along x on two neighbouring rows, then between those rows along y. Each stage rounds, so
  // the order matters for an exact match.
  return lerp(lerp(at(ix, iy), at(ix + 1, iy), X & 0xffff), lerp(at(ix, iy + 1), at(ix + 1, iy + 1), X & 0xffff),
              Y & 0xffff);
}

TEST(ShapeWindowTest, ScaledCopyFollowsTheBilinearFormula) {
  const int sw = 5, sh = 3, w = 13, h = 7;
  SHAPE* src = Image(SHAPE_8888, sw, sh);
  std::vector<u32> px(sw * sh);
  for (int i = 0; i < sw * sh; ++i) px[i] = 0xff000000u | u32(i * 37 % 256) << 16 | u32(i * 91 % 256) << 8 | u32(i * 13);
  std::memcpy(SHAPE_pixels(src), px.data(), px.size() * 4);
  SHAPE* win = Image(SHAPE_8888, w, h);
  SHAPE_setwindow(win);
  SHAPE_drawscaledcopy(src, 0, 0, w, h);
  // Here factor is 170393 and step 25206, so m is 0. Both dx and dy come to 21845, and the last
  // column is sampled at 262140, just short of pixel 4 at 262144. The match is exact only if these
  // integer divisions truncate as the drawing's do.
  std::int64_t factor = std::int64_t(w) * 65536 / sw, step = (std::int64_t(1) << 32) / factor;
  std::int64_t m = std::max<std::int64_t>(step / 2 - 32768, 0);
  // The inset m comes from the width alone and is used for the rows too, as in the drawing.
  std::int64_t dx = ((sw - 1) * 65536 - 2 * m) / (w - 1), dy = ((sh - 1) * 65536 - 2 * m) / (h - 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      EXPECT_EQ(Model(px, sw, sh, m + dx * x, m + dy * y), SHAPE_readpixel(x, y)) << x << "," << y;
  // A 100-pixel source drawn 1 wide: factor 655, nothing drawn.
  SHAPE* wide = Image(SHAPE_8888, 100, 1);
  std::memset(SHAPE_pixels(wide), 0xff, 400);
  // Removes the previous picture. The source is all ones, so a 0 afterwards shows that nothing was
  // drawn.
  SHAPE_fillwindow(0);
  SHAPE_drawscaledcopy(wide, 0, 0, 1, 1);
  EXPECT_EQ(0u, SHAPE_readpixel(0, 0));
  SHAPE_resetwindow();
  SHAPE_free(wide);
  SHAPE_free(win);
  SHAPE_free(src);
}

TEST(ShapeWindowTest, ScaledDrawingRefusesTallSources) {
  // One row more than the offset table holds. The pixels are all ones, so any drawing would show
  // up in the 0 check.
  SHAPE* tall = Image(SHAPE_8888, 1, 8193);
  std::memset(SHAPE_pixels(tall), 0xff, 8193 * 4);
  SHAPE* win = Image(SHAPE_8888, 2, 2);
  SHAPE_setwindow(win);
  SHAPE_drawscaled(tall, 0, 0, 2, 2);
  EXPECT_EQ(0u, SHAPE_readpixel(0, 0));
  SHAPE_resetwindow();
  SHAPE_free(win);
  SHAPE_free(tall);
}

// A font of 12-byte glyphs for the given codes: width = code % 7 + 1,
// advance 10, offsets 1 and 2; line height 9 + 3, scales 2 and 1.5.
std::vector<u8> Font(const std::vector<int>& codes, std::vector<std::array<int, 3>> kerns = {}) {
  // Lays the font out as header, glyph records, then a four-byte kerning count and four-byte
  // pairs. The glyph count is written as one byte, so at most 255 codes fit.
  std::size_t table = FNTF_HEADERSIZE, kern = table + 12 * codes.size();
  std::vector<u8> f(kern + 4 + 4 * kerns.size(), 0);
  std::memcpy(f.data(), "FNTF", 4);
  f[10] = u8(codes.size());
  f[18] = 9, f[19] = 3;
  auto put32 = [&](std::size_t at, u32 v) { std::memcpy(&f[at], &v, 4); };
  put32(20, u32(table));
  put32(24, u32(kern));
  float hs = 2, vs = 1.5f, sp = 1;
  std::memcpy(&f[56], &hs, 4);
  std::memcpy(&f[60], &vs, 4);
  std::memcpy(&f[80], &sp, 4);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    u8* g = &f[table + 12 * i];
    g[0] = u8(codes[i]), g[1] = u8(codes[i] >> 8);
    g[2] = u8(codes[i] % 7 + 1), g[3] = 5, g[8] = 10, g[9] = 1, g[10] = 2;
    // Pairs are counted on the glyph of their second character: for 'A' followed by 'V', the
    // record of 'V' carries the count.
    for (const auto& k : kerns)
      if (k[1] == codes[i]) ++g[11];
  }
  put32(kern, u32(kerns.size()));
  for (std::size_t i = 0; i < kerns.size(); ++i) {
    u8* e = &f[kern + 4 + 4 * i];
    // A pair holds the first code, a signed adjustment and the second code. Going through int8_t
    // stores -3 as 0xFD.
    e[0] = u8(kerns[i][0]), e[2] = u8(std::int8_t(kerns[i][2])), e[3] = u8(kerns[i][1]);
  }
  return f;
}

struct Drawn {
  int code;
  float x, y;
};
std::vector<Drawn> g_drawn;
int g_prepared = 0;
// Stands in for real drawing: it reads the code back from the record's first two bytes and keeps
// the pen position.
void Record(const void*, const u8* glyph, float x, float y) { g_drawn.push_back({glyph[0] | glyph[1] << 8, x, y}); }
// Counts calls, so the test can tell whether the default font is prepared again on a second
// request.
const void* Prepare(const void* font) {
  ++g_prepared;
  return font;
}

TEST(BitmapText, LayoutFallbacksLineFeedsAndKerning) {
  std::vector<int> codes;
  for (int c = 32; c <= 90; ++c) codes.push_back(c);  // no lower case, no 127
  std::vector<u8> font = Font(codes, {{'A', 'V', -3}});
  ASSERT_TRUE(GLYPH_checkfont(font.data(), font.size()));
  SHAPE_FontHooks hooks{Record, nullptr, nullptr, Prepare, nullptr};
  SHAPE_setfonthooks(&hooks);
  g_drawn.clear();
  GLYPH_drawTextW(font.data(), 5, 7, u"AV\na~b");
  ASSERT_EQ(4u, g_drawn.size());
  EXPECT_EQ('A', g_drawn[0].code);
  EXPECT_EQ(5, g_drawn[0].x);
  EXPECT_EQ('V', g_drawn[1].code);
  EXPECT_EQ(5 + 20 + 1 - 6, g_drawn[1].x);  // advance 10 × 2, spacing 1, kerning -3 × 2
  EXPECT_EQ('A', g_drawn[2].code);           // 'a' drawn with 'A', after the line feed
  EXPECT_EQ(5, g_drawn[2].x);
  EXPECT_EQ(7 + 18, g_drawn[2].y);           // trunc(12 × 1.5)
  EXPECT_EQ('B', g_drawn[3].code);           // '~' has no glyph and no 127: skipped
  EXPECT_EQ(5 + 21, g_drawn[3].x);
  float l, t, w, h;
  // The box covers the glyphs, not the advances. It starts at offsets 1 × 2 and 2 × 1.5. 'B' has
  // its pen at 21 and is 4 × 2 wide, which makes the width 29. The height is 5 × 1.5.
  GLYPH_measureTextW(font.data(), u"AB", &l, &t, &w, &h);
  EXPECT_EQ(2, l);
  EXPECT_EQ(3, t);
  EXPECT_EQ(21 + ('B' % 7 + 1) * 2, w);
  EXPECT_EQ(7.5f, h);
  // A text whose only character cannot be drawn measures 0 wide.
  GLYPH_measureTextW(font.data(), u"~", &l, &t, &w, &h);
  EXPECT_EQ(0, w);
  // The default font is prepared once.
  g_prepared = 0;
  const void* a = SHAPE_defaultfont();
  const void* b = SHAPE_defaultfont();
  EXPECT_EQ(a, b);
  EXPECT_EQ(1, g_prepared);
  SHAPE_releasedefaultfont();
  SHAPE_setfonthooks(nullptr);
}

// With a run hook the text routine hands the laid-out glyphs over in runs
// of at most 128, the same glyphs at the same pens as glyph by glyph.
std::vector<int> g_runs;
void RecordRun(const void* font, const SHAPE_GlyphPlacement* p, int count) {
  g_runs.push_back(count);
  // Replays the run through Record, so both ways of drawing fill the same list and can be compared
  // entry by entry.
  for (int i = 0; i < count; ++i) Record(font, p[i].glyph, p[i].x, p[i].y);
}

TEST(BitmapText, RunsOfAtMost128PlacedGlyphs) {
  std::vector<int> codes;
  for (int c = 32; c <= 90; ++c) codes.push_back(c);
  std::vector<u8> font = Font(codes, {{'A', 'V', -3}});
  ASSERT_TRUE(GLYPH_checkfont(font.data(), font.size()));
  std::string text;
  // 300 glyphs make two full runs and a remainder of 44.
  for (int i = 0; i < 300; ++i) text += char('A' + i % 26);
  // The run hook is left out and therefore null, which selects glyph-by-glyph drawing.
  SHAPE_FontHooks single{Record, nullptr, nullptr, nullptr, nullptr};
  SHAPE_setfonthooks(&single);
  g_drawn.clear();
  GLYPH_drawText(font.data(), 3, 4, text.c_str());
  const std::vector<Drawn> one = g_drawn;
  SHAPE_FontHooks runs{Record, nullptr, nullptr, nullptr, nullptr, RecordRun};
  SHAPE_setfonthooks(&runs);
  g_drawn.clear();
  g_runs.clear();
  GLYPH_drawText(font.data(), 3, 4, text.c_str());
  EXPECT_EQ((std::vector<int>{128, 128, 44}), g_runs);
  ASSERT_EQ(one.size(), g_drawn.size());
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].code, g_drawn[i].code) << i;
    EXPECT_EQ(one[i].x, g_drawn[i].x) << i;
    EXPECT_EQ(one[i].y, g_drawn[i].y) << i;
  }
  g_runs.clear();
  // An empty text must not produce a run of zero glyphs.
  GLYPH_drawText(font.data(), 0, 0, "");
  EXPECT_TRUE(g_runs.empty());
  SHAPE_setfonthooks(nullptr);
}

// 16-byte glyph records: 16-bit advances and per-glyph kerning lists.
TEST(BitmapText, WideGlyphRecords) {
  // Two 16-byte records, then a count word and two four-byte pairs. The count stays 0 in this
  // font; each record gives the number and start of its own pairs.
  std::size_t table = FNTF_HEADERSIZE, kern = table + 32;
  std::vector<u8> f(kern + 4 + 8, 0);
  std::memcpy(f.data(), "FNTF", 4);
  f[10] = 2;
  u32 flags = FNTF_WIDEGLYPHS, t32 = u32(table), k32 = u32(kern);
  std::memcpy(&f[12], &flags, 4);
  std::memcpy(&f[20], &t32, 4);
  std::memcpy(&f[24], &k32, 4);
  float one = 1;
  std::memcpy(&f[56], &one, 4);
  std::memcpy(&f[60], &one, 4);
  const int codes[2] = {'A', 'V'};
  for (int i = 0; i < 2; ++i) {
    u8* g = &f[table + 16 * i];
    g[0] = u8(codes[i]);
    g[8] = 99;  // the 12-byte advance field, unused here
    // Too large for the one-byte advance, so the positions below show which field was read.
    std::int16_t advance = 300;
    std::memcpy(g + 14, &advance, 2);
  }
  f[table + 16 + 11] = 1;  // 'V' has one pair, at list entry 1
  f[table + 16 + 12] = 1;
  // Fills pair 1 and leaves pair 0 empty, so the test also checks that the record's start index is
  // followed.
  f[kern + 4 + 4] = 'A';
  f[kern + 4 + 6] = u8(std::int8_t(-2));
  ASSERT_TRUE(GLYPH_checkfont(f.data(), f.size()));
  SHAPE_FontHooks hooks{Record, nullptr, nullptr, nullptr, nullptr};
  SHAPE_setfonthooks(&hooks);
  g_drawn.clear();
  GLYPH_drawText(f.data(), 0, 0, "AVV");
  ASSERT_EQ(3u, g_drawn.size());
  // 300 - 2. Using the one-byte advance would have given 97.
  EXPECT_EQ(298, g_drawn[1].x);
  EXPECT_EQ(598, g_drawn[2].x);  // 'V' after 'V' has no pair
  SHAPE_setfonthooks(nullptr);
  std::vector<u8> bad = f;
  // Pair 2 would begin exactly at the end of the data.
  bad[table + 16 + 12] = 2;  // the list would run past the record
  EXPECT_FALSE(GLYPH_checkfont(bad.data(), bad.size()));
}

TEST(BitmapText, DamagedFontsAreRefused) {
  std::vector<u8> font = Font({'A', 'V'}, {{'A', 'V', -3}});
  EXPECT_TRUE(GLYPH_checkfont(font.data(), font.size()));
  // The last kerning pair ends at the font's last byte, so cutting off even a single byte must be
  // noticed.
  for (std::size_t n = 0; n < font.size(); ++n) EXPECT_FALSE(GLYPH_checkfont(font.data(), n)) << n;
  std::vector<u8> many = font;
  // 200 records of 12 bytes need 2400 bytes, far more than the font holds.
  many[10] = 200;
  EXPECT_FALSE(GLYPH_checkfont(many.data(), many.size()));
}

// The built-in font measures as FreeType lays out the same face.
TEST(BitmapText, BuiltInFontAdvancesMatchFreeType) {
  std::size_t size = 0;
  const u8* font = SHAPE_builtinfont(&size);
  ASSERT_TRUE(GLYPH_checkfont(font, size));
  FT_Library lib;
  FT_Face face;
  ASSERT_EQ(0, FT_Init_FreeType(&lib));
  ASSERT_EQ(0, FT_New_Face(lib, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 0, &face));
  FT_Set_Pixel_Sizes(face, 0, 12);
  const char16_t* text = u"Debug 42: x=1.5";
  int pen = 0, lastRight = 0, firstLeft = 0;
  for (const char16_t* p = text; *p; ++p) {
    FT_Load_Char(face, *p, FT_LOAD_RENDER);
    // Rendering is needed because the width is taken from the bitmap. A space has an empty one, so
    // it moves the pen without extending the right edge.
    if (face->glyph->bitmap.width) {
      if (p == text) firstLeft = face->glyph->bitmap_left;
      lastRight = pen + face->glyph->bitmap_left + int(face->glyph->bitmap.width);
    }
    // FreeType advances are in 1/64 pixel. Adding 32 rounds to the nearest whole pixel: 462
    // becomes 7.
    pen += int((face->glyph->advance.x + 32) >> 6);
  }
  float l, t, w, h;
  GLYPH_measureTextW(font, text, &l, &t, &w, &h);
  EXPECT_EQ(float(firstLeft), l);
  EXPECT_EQ(float(lastRight - firstLeft), w);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST(ShapePixels, OutsideReadsZeroAndNibblesStayApart) {
  SHAPE* s = Image(SHAPE_Y, 3, 2);
  // Writes the high nibble first, then the low one. The second write must leave 0xA in place,
  // giving the byte 0xA5.
  SHAPE_setpixel(s, 1, 0, 0, 0xA);
  SHAPE_setpixel(s, 0, 0, 0, 0x5);
  EXPECT_EQ(0xA5, SHAPE_pixels(s)[0]);
  EXPECT_EQ(0xAu, SHAPE_getpixel(s, 1, 0, 0));
  // Column 3 is the first one outside a 3-pixel row. With two pixels to a byte, its nibble may
  // still exist as padding, so the bounds check has to use the width.
  EXPECT_EQ(0u, SHAPE_getpixel(s, 3, 0, 0));
  EXPECT_EQ(0u, SHAPE_getpixel(s, 0, 2, 0));
  EXPECT_EQ(0u, SHAPE_getpixel(s, 0, 0, 1));
  SHAPE_free(s);
}

}  // namespace
