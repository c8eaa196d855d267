// DXT coding: the named cases, and libsquish's decoder and encoder on the
// same blocks.
#include <gtest/gtest.h>
#include <squish.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/platform/shape/shape.h"

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

int Channel(u32 argb, int k) { return int(argb >> (16 - 8 * k)) & 255; }  // k: 0 R, 1 G, 2 B
int Widened(int c565, int k) {
  int v = k == 0 ? c565 >> 11 : k == 1 ? (c565 >> 5) & 63 : c565 & 31;
  return k == 1 ? (v << 2 | v >> 4) : (v << 3 | v >> 2);
}

// Compares our texels with squish's for one block.
void Compare(int type, const u8* block, const char* what) {
  u32 ours[16];
  SHAPE_dxtdecodeblock(type, block, ours, true);
  u8 theirs[64];
  int flags = type == SHAPE_DXT1 ? squish::kDxt1 : type == SHAPE_DXT3 ? squish::kDxt3 : squish::kDxt5;
  squish::Decompress(theirs, block, flags);
  const u8* colour = type == SHAPE_DXT1 ? block : block + 8;
  int c0 = colour[0] | colour[1] << 8, c1 = colour[2] | colour[3] << 8;
  for (int p = 0; p < 16; ++p) {
    int index = (colour[4 + p / 4] >> (2 * (p % 4))) & 3;
    // Our colour blocks follow the three-colour rule in every kind; squish
    // reads the colour blocks of DXT3 and DXT5 with four colours always.
    bool comparable = type == SHAPE_DXT1 || c0 > c1 || index < 2;
    for (int k = 0; k < 3 && comparable; ++k) {
      int d = std::abs(Channel(ours[p], k) - theirs[4 * p + k]);
      int allowed = 0;
      if (c0 > c1 && index >= 2) allowed = (std::abs(Widened(c0, k) - Widened(c1, k)) + 23) / 24 + 1;
      EXPECT_LE(d, allowed) << what << " pixel " << p << " index " << index << " channel " << k;
    }
    int da = std::abs(int(ours[p] >> 24) - theirs[4 * p + 3]);
    EXPECT_LE(da, type == SHAPE_DXT5 ? 1 : 0) << what << " alpha of pixel " << p;
  }
}

TEST(Dxt, DecoderAgreesWithSquishOnRandomBlocks) {
  std::mt19937 rng(11);
  for (int type : {SHAPE_DXT1, SHAPE_DXT3, SHAPE_DXT5})
    for (int i = 0; i < 3000; ++i) {
      u8 block[16];
      for (u8& b : block) b = u8(rng());
      Compare(type, block, "random");
    }
}

TEST(Dxt, OurBlocksAndSquishBlocksDecodeAlike) {
  std::mt19937 rng(12);
  for (int i = 0; i < 300; ++i) {
    u8 rgba[64];
    u32 argb[16];
    // Photo-like: a gradient with noise; every fourth block has holes.
    int base = int(rng() % 200);
    for (int p = 0; p < 16; ++p) {
      int r = base + p * 3 + int(rng() % 8), g = 255 - base - p * 2, b = int(rng() % 256);
      int a = (i % 4 == 0 && p % 5 == 0) ? 0 : int(rng() % 256);
      rgba[4 * p] = u8(std::min(r, 255)), rgba[4 * p + 1] = u8(g), rgba[4 * p + 2] = u8(b), rgba[4 * p + 3] = u8(a);
      argb[p] = u32(a) << 24 | u32(rgba[4 * p]) << 16 | u32(g) << 8 | u32(b);
    }
    u8 squishBlock[16];
    for (int flags : {squish::kDxt1, squish::kDxt3, squish::kDxt5}) {
      squish::Compress(rgba, squishBlock, flags);
      Compare(flags == squish::kDxt1 ? SHAPE_DXT1 : flags == squish::kDxt3 ? SHAPE_DXT3 : SHAPE_DXT5, squishBlock,
              "squish block");
    }
    u8 ours[16];
    SHAPE_dxtencodeblock(argb, ours, 4, 4, 4, 1, 100 * 104857u, 16, 0);
    Compare(SHAPE_DXT1, ours, "our DXT1 block");
    SHAPE_dxtencodeblock(argb, ours, 4, 4, 4, 3, 100 * 104857u, 16, 0);
    Compare(SHAPE_DXT3, ours, "our DXT3 block");
  }
}

TEST(Dxt, NamedEncoderAndDecoderCases) {
  u32 clear[16], black[16];
  for (int i = 0; i < 16; ++i) clear[i] = 0x20ffffff, black[i] = 0xff000000;
  u8 b[8];
  SHAPE_dxtencodeblock(clear, b, 4, 4, 4, 1, 0, 16, 0);
  const u8 wantClear[8] = {0, 0, 0x21, 0x08, 0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(0, std::memcmp(b, wantClear, 8));
  u32 texels[16];
  SHAPE_dxtdecodeblock(SHAPE_DXT1, b, texels, true);
  for (u32 t : texels) EXPECT_EQ(0u, t);
  SHAPE_dxtencodeblock(black, b, 4, 4, 4, 1, 0, 16, 0);
  const u8 wantBlack[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(b, wantBlack, 8));
  SHAPE_dxtdecodeblock(SHAPE_DXT1, b, texels, true);
  EXPECT_EQ(0xff000000u, texels[5]);

  // c0 > c1: colour 2 is (5 c0 + 3 c1) / 8.
  const u8 four[8] = {0xff, 0xff, 0, 0, 0xaa, 0xaa, 0xaa, 0xaa};
  SHAPE_dxtdecodeblock(SHAPE_DXT1, four, texels, true);
  EXPECT_EQ(0xff9f9f9fu, texels[0]);  // 255 × 5 / 8
  // c0 = c1: index 3 is transparent black.
  const u8 equal[8] = {0x34, 0x12, 0x34, 0x12, 0xff, 0, 0, 0};
  SHAPE_dxtdecodeblock(SHAPE_DXT1, equal, texels, true);
  EXPECT_EQ(0u, texels[0]);

  // A 2 × 1 level: one block, rows 1 to 3 at index 0.
  u32 two[2] = {0xffff0000, 0xff0000ff};
  u8 blk[8];
  SHAPE_dxtencodelevel(two, blk, 2, 1, 1, 100);
  EXPECT_EQ(0xf800, blk[0] | blk[1] << 8);
  EXPECT_EQ(0x001f, blk[2] | blk[3] << 8);
  EXPECT_EQ(0x04, blk[4]);
  EXPECT_EQ(0, blk[5]);
  EXPECT_EQ(0, blk[6]);
  EXPECT_EQ(0, blk[7]);
}

SHAPE* MakeImage(int type, int w, int h, int levels, const std::vector<u8>& data) {
  std::size_t size = SHAPE_imagesize(type, w, h, levels, false);
  SHAPE* s = SHAPE_alloc(size);
  std::memset(s, 0, size);
  SHAPE_setheader(s, type, w, h, std::uint32_t(levels) << 28);
  std::memcpy(s + 16, data.data(), std::min(data.size(), size - 16));
  return s;
}

TEST(Dxt, ShapesDecodeToRoundedSizesAndKeepOpaqueAlpha) {
  std::vector<u8> blocks(4 * 8, 0);
  for (int i = 0; i < 4; ++i) blocks[8 * i] = 0xff, blocks[8 * i + 1] = 0xff;  // white c0, black c1
  SHAPE* s = MakeImage(SHAPE_DXT1, 6, 6, 0, blocks);
  SHAPE* d = SHAPE_decode(s);
  ASSERT_TRUE(d);
  EXPECT_EQ(SHAPE_8888, d[0]);
  EXPECT_EQ(8, SHAPE_width(d));
  EXPECT_EQ(8, SHAPE_height(d));
  u32 px;
  std::memcpy(&px, SHAPE_pixels(d) + 4 * 63, 4);
  EXPECT_EQ(0xffffffffu, px);
  SHAPE_free(d);
  SHAPE_free(s);

  // DXT5 with a0 = a1 = 255 everywhere: alpha stays 255 whatever the codes.
  std::vector<u8> five(16, 0);
  five[0] = five[1] = 255;
  for (int i = 2; i < 8; ++i) five[i] = 0xff;  // codes 7 would read 255 anyway; 6 would read 0
  five[2] = 0x36;  // a mix of codes 6 and others
  SHAPE* f = MakeImage(SHAPE_DXT5, 4, 4, 0, five);
  SHAPE* fd = SHAPE_decode(f);
  for (int p = 0; p < 16; ++p) {
    std::memcpy(&px, SHAPE_pixels(fd) + 4 * p, 4);
    EXPECT_EQ(255u, px >> 24) << p;
  }
  SHAPE_free(fd);
  SHAPE_free(f);

  // Encoding a shape and the DXT5 refusal.
  std::vector<u8> argb(16 * 16 * 4, 0x80);
  SHAPE* img = MakeImage(SHAPE_8888, 16, 16, 0, argb);
  SHAPE* e = SHAPE_convert(img, SHAPE_DXT1);
  ASSERT_TRUE(e);
  EXPECT_EQ(SHAPE_DXT1, e[0]);
  EXPECT_EQ(16u + 16 * 8, SHAPE_blocksize(e));
  EXPECT_EQ(nullptr, SHAPE_convert(img, SHAPE_DXT5));
  EXPECT_EQ(nullptr, SHAPE_dxtencode(img, 5, 100));
  SHAPE_free(e);
  SHAPE_free(img);
}

}  // namespace
