#include "engine/render/images/gst.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform/shape/quant.h"
#include "engine/platform/shape/shape.h"

namespace {

using namespace GW::Gst;

std::vector<std::uint32_t> Picture(int w, int h, bool alpha) {
  std::vector<std::uint32_t> px(std::size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t r = std::uint32_t(x * 255 / (w - 1)), g = std::uint32_t(y * 255 / (h - 1));
      std::uint32_t b = ((x / 4 + y / 4) & 1) ? 200 : 40, a = alpha ? std::uint32_t((x * 7 + y) & 255) : 255;
      px[std::size_t(y) * w + x] = a << 24 | r << 16 | g << 8 | b;
    }
  return px;
}

// Every type at low and high quality: each decoded index lies in its
// block's ramp (base to base + ramp size - 1), inside the palette.
TEST(Gst, RoundTripLandsEveryPixelInItsBlocksRamp) {
  const int w = 32, h = 16;
  for (int type = 8; type <= 15; ++type)
    for (int quality : {0, 100})
      for (bool alpha : {false, true}) {
        std::vector<std::uint32_t> px = Picture(w, h, alpha);
        std::vector<std::uint32_t> palette(256);
        std::vector<std::uint8_t> level(LevelBytes(type, w, h));
        int count = 256;
        ASSERT_TRUE(GstEncodeImage(px.data(), w * 4, w, h, type, palette.data(), &count, level.data(), quality, false));
        TypeParams p = ParamsOf(type);
        ASSERT_GT(count, 0);
        EXPECT_EQ(count % p.rampSize, 0);
        EXPECT_LE(count, 256);
        std::vector<std::uint8_t> idx(std::size_t(w) * h);
        GstDecodeIndices(idx.data(), level.data(), level.size(), type, w, h, false);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            int base = level[std::size_t(y / 2) * (w / p.blockWidth) + std::size_t(x / p.blockWidth)];
            int i = idx[std::size_t(y) * w + x];
            ASSERT_GE(i, base) << type << " " << quality;
            ASSERT_LT(i, base + p.rampSize);
            ASSERT_LT(i, count);
          }
        // The colours come out near the picture's: mean error small.
        double err = 0;
        for (std::size_t i = 0; i < px.size(); ++i)
          for (int c = 0; c < 3; ++c) err += std::abs(int(px[i] >> (8 * c) & 255) - int(palette[idx[i]] >> (8 * c) & 255));
        EXPECT_LT(err / (px.size() * 3), 40.0) << type << " " << quality;
      }
}

TEST(Gst, FlatColourGivesOneClusterAndZeroSelectors) {
  std::vector<std::uint32_t> px(16, 0xff336699u);
  std::vector<std::uint32_t> palette(256, 0xdeadbeefu);
  std::vector<std::uint8_t> level(LevelBytes(13, 4, 4));
  int count = 256;
  ASSERT_TRUE(GstEncodeImage(px.data(), 16, 4, 4, 13, palette.data(), &count, level.data(), 0, false));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(palette[0], 0xff336699u);
  EXPECT_EQ(palette[1], 0u);
  EXPECT_EQ(palette[3], 0u);
  for (std::size_t i = 16; i < level.size(); ++i) EXPECT_EQ(level[i], 0) << i;
}

// Type 12 on 4 x 4: 8 block bytes padded to 16, then 4 selector bytes.
TEST(Gst, LevelLayoutAndSizesThatDoNotFit) {
  EXPECT_EQ(LevelBytes(12, 4, 4), 20u);
  EXPECT_EQ(ParamsOf(12).blockWidth, 1);
  EXPECT_EQ(ParamsOf(15).blockWidth, 8);
  EXPECT_EQ(ParamsOf(9).selectorBits, 1);
  EXPECT_EQ(ParamsOf(3).blockWidth, 4) << "outside 8-15: 4 x 2, 2 bits";
  EXPECT_EQ(ParamsOf(3).selectorBits, 2);
  std::vector<std::uint32_t> px(6 * 4, 0xff102030u), palette(256);
  std::vector<std::uint8_t> level(64, 0x5a);
  int count = 256;
  EXPECT_FALSE(GstEncodeImage(px.data(), 24, 6, 4, 14, palette.data(), &count, level.data(), 0, false))
      << "6 is not a multiple of the 4-pixel block";
  EXPECT_FALSE(GstEncodeImage(px.data(), 12, 3, 3, 12, palette.data(), &count, level.data(), 0, false));
  std::vector<std::uint8_t> idx(24, 9);
  GstDecodeIndices(idx.data(), level.data(), level.size(), 14, 6, 4, false);
  for (std::uint8_t i : idx) EXPECT_EQ(i, 0) << "a size that does not fit decodes to index 0";
  // A level shorter than its size is not read.
  idx.assign(16, 9);
  GstDecodeIndices(idx.data(), level.data(), 10, 12, 4, 4, false);
  for (std::uint8_t i : idx) EXPECT_EQ(i, 0);
}

TEST(Gst, EqualAlphaIgnoredAndCarriedByEveryColour) {
  std::vector<std::uint32_t> px = Picture(16, 8, false);
  for (std::uint32_t& p : px) p = (p & 0xffffffu) | 0x80000000u;
  std::vector<std::uint32_t> palette(256);
  std::vector<std::uint8_t> level(LevelBytes(14, 16, 8));
  int count = 256;
  ASSERT_TRUE(GstEncodeImage(px.data(), 64, 16, 8, 14, palette.data(), &count, level.data(), 50, false));
  for (int i = 0; i < count; ++i) {
    if (palette[std::size_t(i)]) {
      EXPECT_EQ(palette[std::size_t(i)] >> 24, 0x80u) << i;
    }
  }
}

// With one alpha over the whole image the alpha features are that value in
// every block and in every cluster's mean, so it cannot sway which blocks
// move in the first reassignment: an image gives the same colours and
// level whatever its single alpha is.
TEST(Gst, ASingleAlphaValueDoesNotChangeTheClustering) {
  const int w = 64, h = 64;
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 255u; };
  for (int image = 0; image < 4; ++image) {
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    for (std::uint32_t& p : px) {
      std::uint32_t const v = next();
      p = (v * 3 / 4) << 16 | (v / 2 + next() / 4) << 8 | next();
    }
    std::vector<std::uint32_t> palettes[2];
    std::vector<std::uint8_t> levels[2];
    int counts[2];
    for (int k = 0; k < 2; ++k) {
      std::vector<std::uint32_t> in = px;
      for (std::uint32_t& p : in) p |= k ? 0xff000000u : 0u;
      palettes[k].assign(256, 0);
      levels[k].assign(LevelBytes(14, w, h), 0);
      counts[k] = 256;
      ASSERT_TRUE(GstEncodeImage(in.data(), w * 4, w, h, 14, palettes[k].data(), &counts[k], levels[k].data(), 0,
                                 false));
      for (std::uint32_t& c : palettes[k]) c &= 0xffffffu;
    }
    EXPECT_EQ(counts[0], counts[1]) << image;
    EXPECT_EQ(palettes[0], palettes[1]) << image;
    EXPECT_EQ(levels[0], levels[1]) << image;
  }
}

// The codec is the shape library's quantiser: GST conversions go through it.
TEST(Gst, ServesTheShapeConversions) {
  GstInstall();
  ASSERT_NE(QUANT_installed(), nullptr);
  const int w = 16, h = 8;
  std::vector<std::uint32_t> px = Picture(w, h, false);
  std::vector<std::uint8_t> rec(16 + px.size() * 4);
  SHAPE_setheader(rec.data(), SHAPE_8888, w, h, 0);
  std::memcpy(rec.data() + 16, px.data(), px.size() * 4);
  SHAPE* g = SHAPE_convert(rec.data(), 0x0E);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g[0], 0x0E);
  SHAPE* back = SHAPE_convert(g, SHAPE_8888);
  ASSERT_NE(back, nullptr);
  double err = 0;
  const std::uint8_t* b = SHAPE_pixels(back);
  for (std::size_t i = 0; i < px.size() * 4; ++i) err += std::abs(int(b[i]) - int(reinterpret_cast<std::uint8_t*>(px.data())[i]));
  EXPECT_LT(err / double(px.size() * 4), 40.0);
  SHAPE_free(back);
  SHAPE_free(g);
}

// Working memory comes from the allocator handed over, all of it returned.
TEST(Gst, WorksInTheAllocatorHandedOver) {
  struct Counting : GW::Allocator::IAllocator {
    void* Alloc(std::size_t size, const GW::Allocator::Attribute*) override {
      ++live, ++total;
      return std::malloc(size);
    }
    void Free(void* p) override {
      --live;
      std::free(p);
    }
    int AddRef() override { return 1; }
    int Release() override { return 0; }
    int live = 0, total = 0;
  } counting;
  GstSetAllocator(&counting);
  std::vector<std::uint32_t> px = Picture(16, 8, true), palette(256);
  std::vector<std::uint8_t> level(LevelBytes(13, 16, 8));
  int count = 256;
  EXPECT_TRUE(GstEncodeImage(px.data(), 64, 16, 8, 13, palette.data(), &count, level.data(), 80, false));
  GstSetAllocator(nullptr);
  EXPECT_GT(counting.total, 0);
  EXPECT_EQ(counting.live, 0);
}

TEST(GstQuantiser, SplitsAlongTheSpreadAndStopsAtNoSpread) {
  std::uint8_t rec[8 * 3] = {};
  for (int i = 0; i < 8; ++i) rec[3 * i] = std::uint8_t(i < 4 ? 10 : 200);
  int perm[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  Box boxes[4];
  EXPECT_EQ(MedianCutRgb(rec, perm, 3, 8, boxes, 4), 2) << "two values: two boxes, then no spread";
  EXPECT_EQ(boxes[0].count, 4);
  EXPECT_NEAR(boxes[0].mean[0] + boxes[1].mean[0], 210, 0.5);
  EXPECT_EQ(MedianCutRgb(rec, perm, 3, 1, boxes, 4), 1);
}

// The 64 bins span the projections of the box's extreme corners, not the
// records' own extremes: here the records' extremes would put the fourth
// record on the left of the best split.
TEST(GstQuantiser, BinsSpanTheBoxsCorners) {
  const std::uint8_t rec[5 * 3] = {26, 217, 0, 50, 93, 0, 127, 77, 0, 160, 178, 0, 32, 98, 0};
  int perm[5] = {0, 1, 2, 3, 4};
  Box boxes[2];
  ASSERT_EQ(MedianCutRgb(rec, perm, 3, 5, boxes, 2), 2);
  EXPECT_EQ(boxes[0].count, 3);
  EXPECT_EQ(boxes[1].count, 2);
}

// The tile order keeps the same blocks and selectors at other places: a
// level coded in it decodes, read in it, to the indices of the plain one.
TEST(Gst, TileOrderCodesTheSameIndicesElsewhere) {
  for (int type : {9, 13}) {
    const int w = 32, h = 32;
    std::vector<std::uint32_t> px = Picture(w, h, false);
    std::vector<std::uint32_t> palette(256), tilePalette(256);
    std::vector<std::uint8_t> plain(LevelBytes(type, w, h)), tiled(plain.size());
    int count = 256, tileCount = 256;
    ASSERT_TRUE(GstEncodeImage(px.data(), w * 4, w, h, type, palette.data(), &count, plain.data(), 0, false));
    ASSERT_TRUE(GstEncodeImage(px.data(), w * 4, w, h, type, tilePalette.data(), &tileCount, tiled.data(), 0, true));
    EXPECT_EQ(palette, tilePalette);
    EXPECT_NE(plain, tiled) << type;
    std::vector<std::uint8_t> a(std::size_t(w) * h), b(a.size());
    GstDecodeIndices(a.data(), plain.data(), plain.size(), type, w, h, false);
    GstDecodeIndices(b.data(), tiled.data(), tiled.size(), type, w, h, true);
    EXPECT_EQ(a, b) << type;
  }
}

}  // namespace
