// Shape blocks, type conversion, levels, swizzling and GST shapes; the 16-bit
// to 32-bit conversions are checked against pixman.
#include <gtest/gtest.h>
#include <pixman.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "engine/platform/shape/quant.h"
#include "engine/platform/shape/shape.h"
#include "engine/platform/shape/shapewindow.h"
#include "engine/platform/sys/filesys.h"
#include "platform/base/threads.h"
#include "tools/shapewriter/shapewriter.h"

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

// unique_ptr does not call the deleter for a null pointer, so an Owned can hold the null of a
// failed conversion.
struct Free {
  void operator()(SHAPE* s) const { SHAPE_free(s); }
};
using Owned = std::unique_ptr<SHAPE, Free>;

// A linear image of one level, no attachments unless a palette is given.
Owned Make(int type, int w, int h, const void* pixels, int palCode = 0, const void* pal = nullptr, int entries = 0,
           int levels = 0) {
  FshImage im;
  im.type = type, im.width = w, im.height = h, im.levels = levels;
  // SHAPE_imagesize counts the 16-byte header, which is taken off to get the pixel bytes of all
  // levels. The caller's array must hold that many: a 1 × 1 image of 32 bits with 3 extra levels
  // needs 16.
  std::size_t bytes = SHAPE_imagesize(type, w, h, levels, false) - 16;
  im.pixels.assign(static_cast<const u8*>(pixels), static_cast<const u8*>(pixels) + bytes);
  im.paletteCode = palCode, im.paletteEntries = entries;
  // The palette length follows from the entry type: 256 entries of '$' at 24 bits are 768 bytes,
  // 16 entries of '*' at 32 bits are 64.
  if (palCode)
    im.palette.assign(static_cast<const u8*>(pal),
                      static_cast<const u8*>(pal) + std::size_t(entries) * SHAPE_bitsoftype(palCode) / 8);
  std::vector<u8> rec = FSH_record(im);
  // The record is moved from the vector into a block of the library's own allocator, because Owned
  // releases it with SHAPE_free.
  SHAPE* s = SHAPE_alloc(rec.size());
  std::memcpy(s, rec.data(), rec.size());
  return Owned(s);
}

// The index counts pixels in stored order from the start of level 0, so it means row order only
// for a linear image. Going past the first level reads on into the next one.
u32 Px32(const SHAPE* s, int i) {
  u32 v;
  std::memcpy(&v, SHAPE_pixels(s) + 4 * i, 4);
  return v;
}
// Puts the value together from two bytes, low byte first, so the pixel needs no alignment.
u32 Px16(const SHAPE* s, int i) { return u32(SHAPE_pixels(s)[2 * i] | SHAPE_pixels(s)[2 * i + 1] << 8); }

// Counts the steps a conversion takes by watching intermediate types: the
// result of each one-step converter is asked directly.
TEST(ShapeConvert, NamedCases) {
  // 'y' with a 16-entry '*' palette: indices 1, 2 in the first byte.
  u32 pal[16] = {};
  pal[1] = 0xff102030, pal[2] = 0x80f0e0d0;
  // The low nibble comes first in 'y', so 0x21, 0x01 reads as indices 1, 2, 1. The high nibble of
  // the second byte is padding, as the image is three pixels wide.
  u8 yPix[] = {0x21, 0x01};
  Owned y = Make(SHAPE_Y, 3, 1, yPix, '*', pal, 16);
  // 'y' to 'x' is one step, so a row converter exists; 'y' to 'm' is not.
  EXPECT_NE(nullptr, SHAPE_rowconverter(y.get(), SHAPE_565, 1));
  // A null row converter means only that no single step exists; the full conversion to the same
  // type still succeeds below by going through another type.
  EXPECT_EQ(nullptr, SHAPE_rowconverter(y.get(), SHAPE_4444, 1));
  Owned x(SHAPE_converttype(y.get(), SHAPE_565, 1, 0, 0));
  ASSERT_TRUE(x);
  EXPECT_EQ(SHAPE_565, x.get()[0]);
  // Entry 1 is red 0x10, green 0x20, blue 0x30. Cut to 5, 6 and 5 bits these are 2, 8 and 6, which
  // pack to 0x1106.
  EXPECT_EQ(u32(0x10 >> 3) << 11 | u32(0x20 >> 2) << 5 | (0x30 >> 3), Px16(x.get(), 0));
  EXPECT_EQ(u32(0xf0 >> 3) << 11 | u32(0xe0 >> 2) << 5 | (0xd0 >> 3), Px16(x.get(), 1));
  EXPECT_EQ(Px16(x.get(), 0), Px16(x.get(), 2));
  Owned m(SHAPE_converttype(y.get(), SHAPE_4444, 1, 0, 0));
  ASSERT_TRUE(m);
  EXPECT_EQ(SHAPE_4444, m.get()[0]);
  // Each channel keeps its high nibble: 0xff102030 becomes 0xf123 and 0x80f0e0d0 becomes 0x8fed.
  // The alpha of 8 in the second shows that the type in between carries alpha.
  EXPECT_EQ(0xf123u, Px16(m.get(), 0));
  EXPECT_EQ(0x8fedu, Px16(m.get(), 1));
  // The palette block travels with the result.
  EXPECT_NE(nullptr, SHAPE_findpalette(m.get()));

  // 'x' to '~': the alpha bit by the table.
  u8 xPix[] = {0xff, 0xff};
  Owned x1 = Make(SHAPE_565, 1, 1, xPix);
  Owned opaque(SHAPE_converttype(x1.get(), SHAPE_1555, 1, 0, 0));
  Owned plain(SHAPE_converttype(x1.get(), SHAPE_1555, 0, 0, 0));
  // The source has no alpha, so the opaque argument alone decides bit 15: set gives 0xffff, clear
  // gives 0x7fff.
  EXPECT_EQ(0xffffu, Px16(opaque.get(), 0));
  EXPECT_EQ(0x7fffu, Px16(plain.get(), 0));

  // '}' with alpha 0 becomes 0 in 'x' whatever the colour.
  u32 argb[] = {0x00ffffff, 0x01ffffff};
  Owned t = Make(SHAPE_8888, 2, 1, argb);
  Owned t565(SHAPE_convert(t.get(), SHAPE_565));
  EXPECT_EQ(0u, Px16(t565.get(), 0));
  EXPECT_EQ(0xffffu, Px16(t565.get(), 1));

  // 'j' alpha 0 to 3.
  u32 j[] = {0u << 30, 1u << 30, 2u << 30, 3u << 30 | 0x3ff};
  Owned js = Make(SHAPE_2101010, 4, 1, j);
  Owned j8(SHAPE_convert(js.get(), SHAPE_8888));
  // Two bits of alpha widen to eight in steps of 85, so 3 becomes 255. In the last pixel the ten
  // blue bits 0x3ff become 0xff.
  EXPECT_EQ(0u, Px32(j8.get(), 0) >> 24);
  EXPECT_EQ(85u, Px32(j8.get(), 1) >> 24);
  EXPECT_EQ(170u, Px32(j8.get(), 2) >> 24);
  EXPECT_EQ(0xff0000ffu, Px32(j8.get(), 3));

  // 'd' without palette is white with alpha equal to the index.
  u8 d[] = {0, 7, 255};
  Owned ds = Make(SHAPE_D, 3, 1, d);
  Owned d8(SHAPE_convert(ds.get(), SHAPE_8888));
  EXPECT_EQ(0x00ffffffu, Px32(d8.get(), 0));
  EXPECT_EQ(0x07ffffffu, Px32(d8.get(), 1));
  EXPECT_EQ(0xffffffffu, Px32(d8.get(), 2));

  // '{' without palette reads through the library's default palette.
  u32* defaults = SHAPE_defaultpalette();
  u32 const kept = defaults[7];
  // The default palette is shared by the whole library. Entry 7 is put back right after the
  // conversion and before the ASSERT, which would leave the test early and hand the changed entry
  // to later tests.
  defaults[7] = 0xff336699u;
  u8 seven[] = {7};
  Owned bare = Make(SHAPE_P8, 1, 1, seven);
  Owned bare32(SHAPE_convert(bare.get(), SHAPE_8888));
  defaults[7] = kept;
  ASSERT_TRUE(bare32);
  EXPECT_EQ(0xff336699u, Px32(bare32.get(), 0));

  // A '$' palette: alpha 0 at index 255 only.
  std::vector<u8> rgb(256 * 3, 9);
  u8 idx[] = {254, 255};
  Owned p8 = Make(SHAPE_P8, 2, 1, idx, '$', rgb.data(), 256);
  Owned p32(SHAPE_convert(p8.get(), SHAPE_8888));
  EXPECT_EQ(0xff090909u, Px32(p32.get(), 0));
  EXPECT_EQ(0x00090909u, Px32(p32.get(), 1));

  // 'z' to 'z' is a copy of type 'z'; 'z' to '{' goes through 'y'.
  u8 z[] = {0x12};
  Owned zs = Make(SHAPE_Z, 2, 1, z);
  Owned zz(SHAPE_convert(zs.get(), SHAPE_Z));
  EXPECT_EQ(SHAPE_Z, zz.get()[0]);
  // 'z' holds its first pixel in the high nibble, so 0x12 must come out as 1 then 2 in the 8-bit
  // result; with the order of 'y' it would be 2 then 1.
  EXPECT_EQ(0x12, SHAPE_pixels(zz.get())[0]);
  Owned z8(SHAPE_convert(zs.get(), SHAPE_P8));
  EXPECT_EQ(1, SHAPE_pixels(z8.get())[0]);
  EXPECT_EQ(2, SHAPE_pixels(z8.get())[1]);
}

TEST(ShapeConvert, LevelsSwizzleAndCopies) {
  // Four levels of 64, 16, 4 and 1 pixels, 85 in all, stored one after another.
  std::vector<u32> px(8 * 8 + 4 * 4 + 2 * 2 + 1, 0xff336699);
  Owned s = Make(SHAPE_8888, 8, 8, px.data(), 0, nullptr, 0, 3);
  struct Case {
    const char* name;
    int swizzle, mips, wantLevels;
    bool wantSwizzled;
  } cases[] = {
      {"mips 0 drops the levels", 0, 0, 0, false},
      {"mips -1 keeps them", 0, -1, 3, false},
      {"swizzle 1", 1, -1, 3, true},
      {"swizzle -1 of a linear source", -1, -1, 3, false},
  };
  for (const Case& c : cases) {
    Owned r(SHAPE_converttype(s.get(), SHAPE_8888, 1, c.swizzle, c.mips));
    ASSERT_TRUE(r) << c.name;
    // Even a conversion that changes nothing must return a new block, or both owners would free
    // the same one.
    EXPECT_NE(s.get(), r.get());
    EXPECT_EQ(c.wantLevels, SHAPE_levels(r.get())) << c.name;
    EXPECT_EQ(c.wantSwizzled, SHAPE_isswizzled(r.get())) << c.name;
  }
  // A swizzled 'x' source: -1 keeps the order, 0 gives a linear result.
  std::vector<u8> x(8 * 8 * 2);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = u8(i);
  Owned xs = Make(SHAPE_565, 8, 8, x.data());
  Owned sw(SHAPE_swizzlecopy(xs.get()));
  Owned keep(SHAPE_converttype(sw.get(), SHAPE_565, 1, -1, -1));
  Owned lin(SHAPE_converttype(sw.get(), SHAPE_565, 1, 0, -1));
  EXPECT_TRUE(SHAPE_isswizzled(keep.get()));
  EXPECT_FALSE(SHAPE_isswizzled(lin.get()));
  // Swizzling and then converting to linear order must restore the source bytes exactly. The kept
  // copy is compared with the swizzled block instead, since its order must not change.
  EXPECT_EQ(0, std::memcmp(SHAPE_pixels(lin.get()), x.data(), x.size()));
  EXPECT_EQ(0, std::memcmp(SHAPE_pixels(keep.get()), SHAPE_pixels(sw.get()), x.size()));
  // mips 1 on a single level builds the chain.
  Owned chain(SHAPE_converttype(xs.get(), SHAPE_565, 1, 0, 1));
  // The sides go 8, 4, 2, 1, which makes three levels after the first.
  EXPECT_EQ(3, SHAPE_levels(chain.get()));
}

TEST(ShapeConvert, NoPathPrintsAndGivesNull) {
  u8 pix[4] = {};
  Owned odd = Make(0x05, 1, 1, pix);  // another platform's 32-bit type
  EXPECT_EQ(nullptr, SHAPE_convert(odd.get(), SHAPE_565));
  EXPECT_EQ(nullptr, SHAPE_convert(nullptr, SHAPE_565));
}

// pixman converts 16-bit pixels by bit replication, as the shape rules do.
TEST(ShapeConvert, SixteenToThirtyTwoBitsEqualPixman) {
  // A 256 × 256 image holds each of the 65536 possible 16-bit values once, so the comparison
  // covers every input and not a sample.
  std::vector<std::uint16_t> all(65536);
  for (int i = 0; i < 65536; ++i) all[i] = std::uint16_t(i);
  struct Case {
    int type;
    pixman_format_code_t format;
  } cases[] = {{SHAPE_565, PIXMAN_r5g6b5}, {SHAPE_1555, PIXMAN_a1r5g5b5}, {SHAPE_4444, PIXMAN_a4r4g4b4}};
  for (const Case& c : cases) {
    Owned s = Make(c.type, 256, 256, all.data());
    Owned r(SHAPE_convert(s.get(), SHAPE_8888));
    std::vector<u32> want(65536);
    // pixman takes row lengths in bytes: 256 pixels are 512 bytes at 16 bits and 1024 at 32. The
    // SRC operator replaces the target without blending, so alpha passes through unchanged.
    pixman_image_t* src = pixman_image_create_bits(c.format, 256, 256, reinterpret_cast<u32*>(all.data()), 512);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, want.data(), 1024);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 256, 256);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    EXPECT_EQ(0, std::memcmp(SHAPE_pixels(r.get()), want.data(), want.size() * 4)) << std::hex << c.type;
  }
}

TEST(ShapeBlocks, CreateSizesAndBlocks) {
  EXPECT_EQ(nullptr, SHAPE_create(0, 4, 32, 0, 0, 0, 0));
  EXPECT_EQ(nullptr, SHAPE_create(65537, 4, 32, 0, 0, 0, 0));
  // This image would need 6,400,000,000 bytes, more than 32 bits can count; the size must come
  // back as 0 and not as a wrapped, smaller number.
  EXPECT_EQ(0u, SHAPE_datasize(32, 40000, 40000, 0));
  EXPECT_EQ(64u * 64 + 32 * 32 + 16 * 16, SHAPE_datasize(8, 64, 64, 2));
  Owned s(SHAPE_create(16, 8, 8, 32, 0, 10, 1));
  ASSERT_TRUE(s);
  const SHAPE* pal = SHAPE_findpalette(s.get());
  ASSERT_TRUE(pal);
  EXPECT_EQ('*', pal[0]);
  EXPECT_EQ(256, SHAPE_width(pal));
  u32 e5;
  // Entry 5 lies 20 bytes after the palette block's 16-byte header. The expected value is opaque
  // grey of level 5, so a created palette is already filled in.
  std::memcpy(&e5, pal + 16 + 20, 4);
  EXPECT_EQ(0xff050505u, e5);
  EXPECT_NE(nullptr, SHAPE_findtext(s.get()));
  EXPECT_NE(nullptr, SHAPE_findinfo(s.get()));
  // A 1 × 1 image has a 1 × 1 level for every extra level.
  EXPECT_EQ(16u + 4 * 4, SHAPE_imagesize(SHAPE_8888, 1, 1, 3, false));
  EXPECT_EQ(16u + 16 + 8, SHAPE_imagesize(SHAPE_DXT1, 6, 3, 1, false));  // 8 × 4, then 4 × 4
  EXPECT_EQ(16u + 16 + 2, SHAPE_imagesize(0x08, 4, 4, 0, false));  // 8 indices → 16, 16 bits → 2 bytes
}

TEST(ShapeLevels, MipChainOfSixByFive) {
  std::vector<u32> px(30);
  // All four bytes of pixel i hold i * 8. The largest is 29 * 8 = 232, so the multiplication
  // carries nothing from one channel into the next.
  for (int i = 0; i < 30; ++i) px[i] = u32(i * 8) * 0x01010101u;
  Owned s = Make(SHAPE_8888, 6, 5, px.data());
  Owned m(SHAPE_makeallmips(s.get()));
  ASSERT_TRUE(m);
  // Odd sides round down: 6 × 5 becomes 3 × 2 and then 1 × 1, so there are two extra levels.
  EXPECT_EQ(2, SHAPE_levels(m.get()));
  const SHAPE* level1 = SHAPE_pixels(m.get()) + 30 * 4;
  // Level 1 is 3 × 2: pixel (0,0) averages (0,0),(1,0),(0,1),(1,1).
  u32 v;
  std::memcpy(&v, level1, 4);
  // The second row starts at pixel 6, so the four values are 0, 8, 48 and 56, and their mean is
  // 28.
  EXPECT_EQ(u32((0 + 8 + 48 + 56) / 4) * 0x01010101u, v);
  EXPECT_EQ(16u + (30 + 6 + 1) * 4, SHAPE_blocksize(m.get()));
  // Halving an image that already has levels must give its level 1 as the new first level, with
  // the 1 × 1 level behind it: 6 + 1 = 7 pixels in all.
  Owned half(SHAPE_halfsize(m.get()));
  EXPECT_EQ(3, SHAPE_width(half.get()));
  EXPECT_EQ(1, SHAPE_levels(half.get()));
  EXPECT_EQ(0, std::memcmp(SHAPE_pixels(half.get()), level1, 7 * 4));
}

TEST(ShapeLevels, HalfSizeOfAlphaBitsAndTypes) {
  std::uint16_t px[4] = {0x8000 | 31, 0x8000, 0x8000, 0};
  Owned s = Make(SHAPE_1555, 2, 2, px);
  Owned h(SHAPE_halfsize(s.get()));
  // One blue of 31 among four pixels averages to 7. Bit 15 must come out clear although three of
  // the four pixels have it set.
  EXPECT_EQ(31u / 4, Px16(h.get(), 0));
  u8 dxt[8] = {};
  Owned d = Make(SHAPE_DXT1, 4, 4, dxt);
  EXPECT_EQ(nullptr, SHAPE_halfsize(d.get()));
}

TEST(ShapeLevels, MortonSquaresAndFourBitSwizzle) {
  // A 16 × 4 level is four 4 × 4 Morton squares side by side.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) {
      u32 inside = 0;
      // The bits of x go to the even places and those of y to the odd ones. For x = 5, y = 2 the
      // pixel is in square 1 with inside = 1 + 8 = 9, so its offset is (16 + 9) * 32 = 800 bits.
      for (int b = 0; b < 2; ++b) inside |= ((x >> b) & 1) << (2 * b) | ((y >> b) & 1) << (2 * b + 1);
      EXPECT_EQ(((x / 4) * 16 + inside) * 32u, SHAPE_swizzleoffset(x, y, 16, 4, 32)) << x << "," << y;
    }
  u8 four[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Owned f = Make(SHAPE_Y, 4, 4, four);
  Owned sw(SHAPE_swizzlecopy(f.get()));
  EXPECT_TRUE(SHAPE_isswizzled(sw.get()));
  // For this 4-bit image swizzling sets the placement bit but leaves the bytes in their linear
  // order.
  EXPECT_EQ(0, std::memcmp(SHAPE_pixels(sw.get()), four, 8));
  Owned back(SHAPE_unswizzlecopy(sw.get()));
  EXPECT_FALSE(SHAPE_isswizzled(back.get()));
}

// A quantiser for tests: each vertical pair of a mode-8 image shares one
// index; the picture holds at most 256 colours.
std::vector<u32> g_testColours;
// Only the even rows are read, so a picture comes back unchanged only if each odd row equals the
// one above it. Indices are handed out in order of first appearance and kept in a byte, hence the
// limit of 256 colours. Rows are taken as width pixels apart, and rowBytes is not looked at.
bool TestQuantise(const QUANT_Image& im, int mode, u32* palette, int colours, u8* data) {
  if (mode != 8) return false;
  g_testColours.clear();
  for (int y = 0; y < im.height; y += 2)
    for (int x = 0; x < im.width; ++x) {
      u32 c = im.pixels[std::size_t(y) * im.width + x];
      auto it = std::find(g_testColours.begin(), g_testColours.end(), c);
      if (it == g_testColours.end()) it = g_testColours.insert(g_testColours.end(), c);
      data[(y / 2) * im.width + x] = u8(it - g_testColours.begin());
    }
  for (std::size_t i = 0; i < g_testColours.size() && int(i) < colours; ++i) palette[i] = g_testColours[i];
  return true;
}
// The inverse of TestQuantise: rows 2k and 2k + 1 of the output both come from index row k. The
// palette lookup is left to the caller.
void TestExpand(u8* out, const u8* data, int mode, int w, int h, bool) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out[y * w + x] = data[(y / 2) * w + x];
}
int g_allocatorSet = 0;
void TestSetAllocator(GW::Allocator::IAllocator*) { ++g_allocatorSet; }

TEST(ShapeGst, RoundTripThroughTheQuantiser) {
  std::vector<u32> px(8 * 4);
  // Red changes every two columns and blue every two rows, so both rows of a pair are equal and
  // the test quantiser loses nothing. Pixel 21, for example, is 0xff800080.
  for (int i = 0; i < 32; ++i) px[i] = 0xff000000u | u32((i % 8) / 2) * 0x400000u | u32((i / 16)) * 0x80u;
  Owned s = Make(SHAPE_8888, 8, 4, px.data());
  // Starts with no quantiser whatever ran before; the conversion must then give null.
  QUANT_install(nullptr);
  EXPECT_EQ(nullptr, SHAPE_convert(s.get(), 0x08));
  QUANT_Entries entries{TestQuantise, TestExpand, TestSetAllocator};
  QUANT_install(&entries);
  Owned g(SHAPE_convert(s.get(), 0x08));
  ASSERT_TRUE(g);
  EXPECT_EQ(0x08, g.get()[0]);
  EXPECT_EQ('*', SHAPE_findpalette(g.get())[0]);
  Owned back(SHAPE_convert(g.get(), SHAPE_8888));
  ASSERT_TRUE(back);
  EXPECT_EQ(8, SHAPE_width(back.get()));
  EXPECT_EQ(4, SHAPE_height(back.get()));
  EXPECT_EQ(0, std::memcmp(SHAPE_pixels(back.get()), px.data(), px.size() * 4));
  Owned again(SHAPE_convert(s.get(), 0x08));
  EXPECT_EQ(1, g_allocatorSet);  // installed once
  // The entries are a local of this test, so they are taken out before it ends.
  QUANT_install(nullptr);
}

TEST(ShapeGst, TwoBitPlaneIsFilledOnce) {
  // 32 × 8 pixels of two bits fill 64 bytes. With every source value 3, a byte other than 0xff
  // would show a place in the plane that was not written.
  std::vector<u8> src(32 * 8 / 4, 0xff), dst(64, 0);
  ASSERT_TRUE(QUANT_put2bitswizzled(src.data(), dst.data(), 32, 8));
  for (u8 b : dst) EXPECT_EQ(0xff, b);
  std::vector<int> seen(32 * 8 * 2 / 2, 0);
  // Halving the bit offset gives a slot number from 0 to 255. Each slot hit exactly once means
  // that no two pixels share a place and none is left over.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) ++seen[QUANT_bitoffset2(x, y, 32) / 2];
  for (int n : seen) EXPECT_EQ(1, n);
  // Values land at their own pixel's offset.
  std::vector<u8> one(64, 0), zero(64, 0);
  zero[0] = 0x02;  // pixel (0, 0) = 2
  ASSERT_TRUE(QUANT_put2bitswizzled(zero.data(), one.data(), 32, 8));
  u32 o = QUANT_bitoffset2(0, 0, 32);
  // The offset splits into a byte, o / 8, and a shift within it, o & 7.
  EXPECT_EQ(2, (one[o / 8] >> (o & 7)) & 3);
  EXPECT_FALSE(QUANT_put2bitswizzled(src.data(), dst.data(), 16, 8));
  EXPECT_FALSE(QUANT_put2bitswizzled(src.data(), dst.data(), 32, 4));
}

std::filesystem::path TempDir() {
  // The process id keeps test programs running at the same time out of each other's directory.
  // Tests in one process share the path, and each removes it when done.
  auto d = std::filesystem::temp_directory_path() / ("ob2_shape_test_" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(d);
  return d;
}

TEST(ShapeFile, LoadsCheckedFilesOnly) {
  auto dir = TempDir();
  FshImage im;
  im.name = "logo";
  im.type = SHAPE_P8, im.width = 4, im.height = 2;
  im.pixels.assign(8, 3);
  im.paletteCode = '*', im.paletteEntries = 256;
  // Every palette byte is 0x7f, so whichever entry index 3 picks, the converted pixel is
  // 0x7f7f7f7f.
  im.palette.assign(1024, 0x7f);
  im.longName = "a logo";
  im.comment = "pages";
  std::vector<u8> good = FSH_file({im});
  auto write = [&](const char* name, const std::vector<u8>& bytes) {
    std::ofstream((dir / name).string(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 std::streamsize(bytes.size()));
    return (dir / name).string();
  };
  FILESYS_init(0, 0, 0);
  std::string goodPath = write("good.fsh", good);
  // The extension is added when the name has none.
  std::string noExt = goodPath.substr(0, goodPath.size() - 4);
  Owned file(SHAPE_loadfsh(noExt.c_str(), 0));
  ASSERT_TRUE(file);
  std::uint32_t name = 0;
  EXPECT_EQ(1, SHAPE_fshentryname(file.get(), 0, &name));
  EXPECT_EQ(0, std::memcmp(&name, "logo", 4));
  EXPECT_EQ(0, SHAPE_fshentryname(file.get(), 1, &name));
  // The entry points into the loaded file, so it is not put in an Owned and must not be used after
  // the file is freed.
  SHAPE* entry = SHAPE_fshentry(file.get(), 0);
  EXPECT_STREQ("pages", SHAPE_findtext(entry));
  Owned conv(SHAPE_convert(entry, SHAPE_8888));
  EXPECT_EQ(0x7f7f7f7fu, Px32(conv.get(), 0));

  // The first image record starts at byte 32. Its eight pixel bytes are padded to 16, which puts
  // the palette record another 32 bytes on.
  std::size_t rec = 16 + 16;  // header and padded directory
  struct Case {
    const char* name;
    std::size_t at;
    u8 value;
  } damaged[] = {
      {"magic", 0, 'X'},
      {"entry count", 8, 9},
      {"entry offset", 20, 0xf0},
      {"next offset past the end", rec + 3, 0x7f},
      {"image height", rec + 7, 0x40},
      {"palette count", rec + 32 + 5, 0x02},
  };
  // Each case damages one byte of a fresh copy, so a rejection can come only from that field. The
  // palette case, for instance, raises the count from 256 to 512 entries while the file still
  // holds 1024 palette bytes.
  for (const Case& c : damaged) {
    std::vector<u8> bad = good;
    bad[c.at] = c.value;
    EXPECT_FALSE(SHAPE_checkfsh(bad.data(), bad.size())) << c.name;
    EXPECT_EQ(nullptr, SHAPE_loadfsh(write("bad.fsh", bad).c_str(), 0)) << c.name;
  }
  // Every shorter length, 0 included, must be refused; the full length accepted afterwards shows
  // that the refusals come from the missing bytes.
  for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(SHAPE_checkfsh(good.data(), n)) << n;
  EXPECT_TRUE(SHAPE_checkfsh(good.data(), good.size()));
  FILESYS_shutdown();
  std::filesystem::remove_all(dir);
}

// The shape-file writer turns pictures into files that load and read back.
TEST(ShapeFile, WriterToolPicturesLoad) {
  const char* bin = std::getenv("OB2_BINARY_DIR");
  ASSERT_NE(nullptr, bin);
  std::string tool = std::string(bin) + "/tools/shapewriter/ob2_fshwrite";
  ASSERT_TRUE(std::filesystem::exists(tool)) << "ob2_fshwrite is built with the tests";
  auto dir = TempDir();
  // A 3 × 2 24-bit BMP, bottom-up rows padded to 12 bytes.
  std::vector<u8> bmp(54 + 24, 0);
  // Writes the low n bytes of v in little-endian order, as BMP header fields are stored.
  auto put = [&](std::size_t at, u32 v, int n) {
    for (int i = 0; i < n; ++i) bmp[at + i] = u8(v >> (8 * i));
  };
  bmp[0] = 'B', bmp[1] = 'M';
  put(2, u32(bmp.size()), 4);
  // The fields in turn are the start of the pixels at byte 54, the info header's size of 40, width
  // 3, height 2, one plane and 24 bits per pixel.
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, 3, 4);
  put(22, 2, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  const u32 colours[6] = {0x102030, 0x405060, 0x102030, 0xa0b0c0, 0xd0e0f0, 0x000000};  // top row first
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      u32 c = colours[y * 3 + x];
      // The bottom row comes first in the file, so picture row y is stored as row 1 - y. The pixel
      // x = 1, y = 0 is at 54 + 12 + 3 = 69.
      std::size_t at = 54 + std::size_t(1 - y) * 12 + std::size_t(x) * 3;
      bmp[at] = u8(c), bmp[at + 1] = u8(c >> 8), bmp[at + 2] = u8(c >> 16);
    }
  std::ofstream((dir / "p.bmp").string(), std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
  std::string png = (dir / "p.png").string();
  // The PNG is made by the external convert program, so the test fails where that is not
  // installed.
  ASSERT_EQ(0, std::system(("convert '" + (dir / "p.bmp").string() + "' '" + png + "'").c_str()));
  std::string out = (dir / "pics.fsh").string();
  // The --type option applies to the pictures named after it: pal1 is written with 8 bits, argb
  // and png with 32.
  std::string cmd = "'" + tool + "' '" + out + "' --type 8 --comment 'a note' pal1=" + (dir / "p.bmp").string() +
                    " --type 32 argb=" + (dir / "p.bmp").string() + " png=" + png;
  ASSERT_EQ(0, std::system(cmd.c_str()));
  FILESYS_init(0, 0, 0);
  Owned file(SHAPE_loadfsh(out.c_str(), 0));
  ASSERT_TRUE(file);
  ASSERT_EQ(3, SHAPE_fshentrycount(file.get()));
  SHAPE* indexed = SHAPE_fshentry(file.get(), 0);
  EXPECT_EQ(SHAPE_P8, indexed[0]);
  EXPECT_STREQ("a note", SHAPE_findtext(indexed));
  for (int i = 0; i < 3; ++i) {
    Owned argb(SHAPE_convert(SHAPE_fshentry(file.get(), i), SHAPE_8888));
    ASSERT_TRUE(argb);
    // All three entries hold the same picture, so they must convert to the same pixels whether
    // they came through a palette, directly or through PNG. The BMP has no alpha, and the result
    // must be opaque.
    for (int p = 0; p < 6; ++p) EXPECT_EQ(0xff000000u | colours[p], Px32(argb.get(), p)) << i << " " << p;
  }
  FILESYS_shutdown();
  std::filesystem::remove_all(dir);
}

}  // namespace
