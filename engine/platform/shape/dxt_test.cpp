// DXT coding: the named cases, and libsquish's decoder and encoder on the
// same blocks.
#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <cstring>
#include <random>
#include <vector>

#include "engine/platform/shape/shape.h"
#include "platform/base/threads.h"
#include "platform/testing/sourcedir.h"

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

int Channel(u32 argb, int k) { return int(argb >> (16 - 8 * k)) & 255; }  // k: 0 R, 1 G, 2 B
// Repeats the decoder's widening on a 16-bit colour, to tell how far apart the two end colours of
// a block are in 8-bit steps.
int Widened(int c565, int k) {
  int v = k == 0 ? c565 >> 11 : k == 1 ? (c565 >> 5) & 63 : c565 & 31;
  return k == 1 ? (v << 2 | v >> 4) : (v << 3 | v >> 2);
}

// Compares our texels with squish's for one block.
void Compare(int type, const u8* block, const char* what) {
  u32 ours[16];
  SHAPE_dxtdecodeblock(type, block, ours, true);
  // squish writes bytes in the order R, G, B, A, while ours are ARGB words, hence the separate
  // channel access below.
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
      // Weights of 5/8 and 2/3 differ by 1/24, so the allowance is the distance of the end colours
      // over 24, rounded up, plus one for rounding. For 255 and 0 it is 11 + 1 = 12; the decoded
      // values are 159 and 170. End colours and the three-colour midpoint must match exactly.
      if (c0 > c1 && index >= 2) allowed = (std::abs(Widened(c0, k) - Widened(c1, k)) + 23) / 24 + 1;
      EXPECT_LE(d, allowed) << what << " pixel " << p << " index " << index << " channel " << k;
    }
    int da = std::abs(int(ours[p] >> 24) - theirs[4 * p + 3]);
    // DXT5 alpha is interpolated and may differ by one rounding step. The other two kinds have
    // nothing to round.
    EXPECT_LE(da, type == SHAPE_DXT5 ? 1 : 0) << what << " alpha of pixel " << p;
  }
}

// The fixed seed repeats the same blocks on every run. Random end colours fall in either order, so
// both palettes are met; for DXT1 the last 8 bytes go unread.
TEST(Dxt, DecoderAgreesWithSquishOnRandomBlocks) {
  std::mt19937 rng(11);
  for (int type : {SHAPE_DXT1, SHAPE_DXT3, SHAPE_DXT5})
    for (int i = 0; i < 3000; ++i) {
      u8 block[16];
      for (u8& b : block) b = u8(rng());
      Compare(type, block, "random");
    }
}

// Checks that both decoders read an encoded block alike, whichever encoder made it. Closeness to
// the source pixels is not tested here.
TEST(Dxt, OurBlocksAndSquishBlocksDecodeAlike) {
  std::mt19937 rng(12);
  for (int i = 0; i < 300; ++i) {
    u8 rgba[64];
    u32 argb[16];
    // Photo-like: a gradient with noise; every fourth block has holes.
    int base = int(rng() % 200);
    for (int p = 0; p < 16; ++p) {
      // The ranges stay within a byte: red reaches at most 199 + 45 + 7 = 251, and green falls no
      // lower than 255 - 199 - 30 = 26.
      int r = base + p * 3 + int(rng() % 8), g = 255 - base - p * 2, b = int(rng() % 256);
      int a = (i % 4 == 0 && p % 5 == 0) ? 0 : int(rng() % 256);
      // The same pixel goes out twice, as RGBA bytes for squish and as an ARGB word for our
      // encoder; the two must stay in step.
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
    // These limits rule out an early stop: a block has at most 16 entries, so the count cannot
    // exceed 16, and no error is below 0.
    SHAPE_dxtencodeblock(argb, ours, 4, 4, 4, 1, 100 * 104857u, 16, 0);
    Compare(SHAPE_DXT1, ours, "our DXT1 block");
    SHAPE_dxtencodeblock(argb, ours, 4, 4, 4, 3, 100 * 104857u, 16, 0);
    Compare(SHAPE_DXT3, ours, "our DXT3 block");
  }
}

TEST(Dxt, NamedEncoderAndDecoderCases) {
  u32 clear[16], black[16];
  // The clear pixels are white with alpha 0x20, which shows that the colour of a transparent pixel
  // is dropped.
  for (int i = 0; i < 16; ++i) clear[i] = 0x20ffffff, black[i] = 0xff000000;
  u8 b[8];
  SHAPE_dxtencodeblock(clear, b, 4, 4, 4, 1, 0, 16, 0);
  // c0 = 0 and c1 = 0x0821, low byte first, then index 3 for all pixels.
  const u8 wantClear[8] = {0, 0, 0x21, 0x08, 0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(0, std::memcmp(b, wantClear, 8));
  u32 texels[16];
  SHAPE_dxtdecodeblock(SHAPE_DXT1, b, texels, true);
  for (u32 t : texels) EXPECT_EQ(0u, t);
  SHAPE_dxtencodeblock(black, b, 4, 4, 4, 1, 0, 16, 0);
  // Black gives c0 = c1 = 0, where index 3 would be transparent; index 0 keeps it opaque, as the
  // decode below confirms.
  const u8 wantBlack[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(b, wantBlack, 8));
  SHAPE_dxtdecodeblock(SHAPE_DXT1, b, texels, true);
  EXPECT_EQ(0xff000000u, texels[5]);

  // Alpha below 96 is transparent in DXT1.
  u32 edge[16];
  for (int i = 0; i < 16; ++i) edge[i] = i < 8 ? 0x5fffffff : 0x60ffffff;
  SHAPE_dxtencodeblock(edge, b, 4, 4, 4, 1, 0, 16, 0);
  // Rows 0 and 1 are transparent, index 3 four times, 0xff. Rows 2 and 3 are white, stored as c1
  // because c0 must be the smaller, so index 1 four times, 0x55.
  const u8 wantEdge[8] = {0, 0, 0xff, 0xff, 0xff, 0xff, 0x55, 0x55};
  EXPECT_EQ(0, std::memcmp(b, wantEdge, 8));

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

// Builds an unswizzled shape that the caller frees. The level count sits in the top four bits of
// the placement word. Data shorter than the pixel area leaves zeros behind it, and longer data is
// cut off.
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
  // The row bytes stay 0, so all texels take index 0, white. A 6 × 6 image needs 2 × 2 such
  // blocks.
  for (int i = 0; i < 4; ++i) blocks[8 * i] = 0xff, blocks[8 * i + 1] = 0xff;  // white c0, black c1
  SHAPE* s = MakeImage(SHAPE_DXT1, 6, 6, 0, blocks);
  SHAPE* d = SHAPE_decode(s);
  ASSERT_TRUE(d);
  EXPECT_EQ(SHAPE_8888, d[0]);
  EXPECT_EQ(8, SHAPE_width(d));
  EXPECT_EQ(8, SHAPE_height(d));
  u32 px;
  // Texel 63 is the last of the 8 × 8 result and lies outside the 6 × 6 source. It must come from
  // the last block and not from the cleared buffer.
  std::memcpy(&px, SHAPE_pixels(d) + 4 * 63, 4);
  EXPECT_EQ(0xffffffffu, px);
  SHAPE_free(d);
  SHAPE_free(s);

  // DXT5 with a0 = a1 = 255 everywhere: alpha stays 255 whatever the codes.
  std::vector<u8> five(16, 0);
  five[0] = five[1] = 255;
  for (int i = 2; i < 8; ++i) five[i] = 0xff;  // codes 7 would read 255 anyway; 6 would read 0
  // 0x36 holds code 6 for texels 0 and 1. DecodeAlpha5 would turn both into 0, so 255 shows that
  // LevelOpaque made the decoder skip the alpha half. The colour half is all zeros, index 0, which
  // carries alpha 255.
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
  // The header of 16 bytes, then 4 × 4 blocks of 8 bytes.
  EXPECT_EQ(16u + 16 * 8, SHAPE_blocksize(e));
  EXPECT_EQ(nullptr, SHAPE_convert(img, SHAPE_DXT5));
  EXPECT_EQ(nullptr, SHAPE_dxtencode(img, 5, 100));
  SHAPE_free(e);
  SHAPE_free(img);
}

// The process id keeps runs at the same time apart. The directory stays until the test removes it.
std::filesystem::path TempDir(const char* name) {
  auto d = std::filesystem::temp_directory_path() / (std::string("ob2_dxt_") + name + "_" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(d);
  return d;
}

// A file that cannot be opened gives an empty vector, which the size checks of the callers then
// report.
std::vector<u8> ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(f)), {});
}

// Blocks of the kinds the encoder meets: photo-like (a gradient with noise),
// flat (one to three colours) and with transparent holes.
std::vector<std::array<u32, 16>> TestBlocks() {
  std::mt19937 rng(21);
  std::vector<std::array<u32, 16>> blocks;
  for (int i = 0; i < 600; ++i) {
    std::array<u32, 16> b;
    int style = i % 3;
    u32 flat[3];
    for (u32& f : flat) f = 0xff000000u | (u32(rng()) & 0xffffff);
    int base = int(rng() % 200);
    for (int p = 0; p < 16; ++p) {
      if (style == 0) {
        u32 r = u32(base + p * 3 + int(rng() % 8)) & 255, g = u32(255 - base - p) & 255, bl = u32(rng() % 256);
        b[p] = 0xff000000u | r << 16 | g << 8 | bl;
      } else if (style == 1) {
        b[p] = flat[rng() % (1 + i % 3)];
      } else {
        // The mask 0x5fffffff holds alpha at 0x5f or less, just under the limit for transparency
        // in kind 1. In the other branch a channel reaches at most 63 × 4 = 252, so the product
        // never carries into its neighbour.
        b[p] = (rng() % 4 == 0) ? (rng() & 0x5fffffffu) : (0xff000000u | (rng() & 0x3f3f3f) * (1 + i % 4));
      }
    }
    blocks.push_back(b);
  }
  return blocks;
}

// The NumPy model's blocks for its input (blocks of kind, quality and 16
// pixels), written to and read from `dir`.
std::vector<u8> DxtModelBlocks(const std::filesystem::path& dir, const std::vector<u8>& in) {
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the script reads it.
  std::ofstream(dir / "in", std::ios::binary).write(reinterpret_cast<const char*>(in.data()), std::streamsize(in.size()));
  // Debian's interpreter, which has python3-numpy.
  const std::string script = (TestSourceDir() / "engine/platform/shape/testdata/dxt_model.py").string();
  std::string cmd = "/usr/bin/python3 '" + script + "' '" + (dir / "in").string() + "' '" + (dir / "out").string() + "'";
  // A failing script does not end the test here; the size comparison in the caller does when the
  // output is missing or short.
  EXPECT_EQ(0, std::system(cmd.c_str()));
  return ReadAll(dir / "out");
}

// Every block equals the NumPy model of the pair search.
TEST(Dxt, EncoderEqualsTheNumPyModel) {
  auto dir = TempDir("model");
  std::vector<std::array<u32, 16>> blocks = TestBlocks();
  std::vector<u8> in, ours;
  for (int kind : {1, 3})
    for (const auto& b : blocks) {
      // A record is 66 bytes: kind, quality and 64 bytes of pixels. The model takes the quality
      // from it, while our call below passes the limits directly.
      in.push_back(u8(kind));
      in.push_back(100);
      const u8* bytes = reinterpret_cast<const u8*>(b.data());
      in.insert(in.end(), bytes, bytes + 64);
      u8 out[16];
      SHAPE_dxtencodeblock(b.data(), out, 4, 4, 4, kind, 100 * 104857u, 16, 0);
      ours.insert(ours.end(), out, out + (kind == 1 ? 8 : 16));
    }
  std::vector<u8> model = DxtModelBlocks(dir, in);
  ASSERT_EQ(ours.size(), model.size());
  std::size_t at = 0;
  // The model's output has no separators, so kinds and blocks must be walked in the order they
  // were written, 8 bytes for kind 1 and 16 for kind 3.
  for (int kind : {1, 3})
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      std::size_t n = kind == 1 ? 8 : 16;
      EXPECT_EQ(0, std::memcmp(&ours[at], &model[at], n)) << "kind " << kind << " block " << i;
      at += n;
    }
  std::filesystem::remove_all(dir);
}

// Below quality 100 the pair search may stop early: blocks of 9 to 16 bright
// colours near one line (a wide spread, a small error) through the level
// encoder at each quality, against the model with its early stop. Every
// fourth block is white and then 13 yellows: the widest spread 14 colours
// can have, the one that reaches quality 75's limit.
TEST(Dxt, QualityStopsTheSearchAsTheNumPyModel) {
  auto dir = TempDir("quality");
  std::mt19937 rng(5);
  // Several values lie on either side of a step in colourLimit: quality 12 gives 8 + 0 and 13
  // gives 8 + 1; 37 gives 10 and 38 gives 11.
  const int qualities[] = {0, 12, 13, 25, 37, 38, 50, 62, 63, 75, 87, 88, 99, 100};
  std::vector<u8> in, ours;
  int blocks = 0;
  for (int quality : qualities)
    for (int n = 0; n < 96; ++n) {
      const int colours = 9 + n % 8;
      std::array<u32, 16> b;
      const int r0 = 120 + int(rng() % 100), g0 = 100 + int(rng() % 120), b0 = 110 + int(rng() % 110);
      const int dr = 1 + int(rng() % 8), dg = 1 + int(rng() % 8), db = 1 + int(rng() % 8);
      // Pixels repeat after `colours` steps along the line. The noise and the cut to 5-6-5 can
      // still split or merge them, so the entry count may differ from `colours`.
      for (int p = 0; p < 16; ++p) {
        const int k = p % colours;
        const int r = std::min(255, r0 + dr * k + int(rng() % 3)), g = std::min(255, g0 + dg * k + int(rng() % 3)),
                  bl = std::min(255, b0 + db * k + int(rng() % 3));
        b[p] = 0xff000000u | u32(r) << 16 | u32(g) << 8 | u32(bl);
      }
      if (n % 4 == 0) {
        // Red 29 to 31 and green 59 to 63 (in 5-6-5), 13 of the 15 pairs.
        std::vector<u32> yellows;
        // The shifts put 5-6-5 values into the top bits of the 8-bit channels, so the encoder gets
        // back exactly r and g. Blue is 0.
        for (u32 r = 29; r <= 31; ++r)
          for (u32 g = 59; g <= 63; ++g) yellows.push_back(0xff000000u | r << 19 | g << 10);
        // The resulting order may depend on the standard library. That does no harm, as the model
        // reads the shuffled pixels from the record.
        std::shuffle(yellows.begin(), yellows.end(), rng);
        // White comes first to start the spread at 748. The yellows have no blue, so each of them
        // doubles the value and adds its own red and green.
        b[0] = 0xfff8fcf8u;
        for (int p = 1; p < 14; ++p) b[p] = yellows[std::size_t(p - 1)];
        // The last two pixels repeat earlier ones, which holds the entries at 14, one above the
        // colourLimit of 13 at quality 75.
        b[14] = b[rng() % 14], b[15] = b[rng() % 14];
      }
      const int kind = n % 5 == 0 ? 3 : 1;
      in.push_back(u8(kind));
      in.push_back(u8(quality));
      const u8* bytes = reinterpret_cast<const u8*>(b.data());
      in.insert(in.end(), bytes, bytes + 64);
      u8 out[16];
      // A 4 × 4 level is a single block, so the limits are derived from the quality as in real
      // use.
      SHAPE_dxtencodelevel(b.data(), out, 4, 4, kind, quality);
      ours.insert(ours.end(), out, out + (kind == 1 ? 8 : 16));
      ++blocks;
    }
  std::vector<u8> model = DxtModelBlocks(dir, in);
  ASSERT_EQ(ours.size(), model.size());
  std::size_t at = 0;
  int differ = 0;
  for (int i = 0; i < blocks; ++i) {
    const std::size_t n = in[std::size_t(i) * 66] == 1 ? 8 : 16;
    // Counts every mismatch but prints the first five.
    if (std::memcmp(&ours[at], &model[at], n) != 0 && ++differ <= 5)
      ADD_FAILURE() << "block " << i << " at quality " << int(in[std::size_t(i) * 66 + 1]);
    at += n;
  }
  EXPECT_EQ(differ, 0);
  std::filesystem::remove_all(dir);
}

// ImageMagick reads a DDS file around our encoder's output; its decoder
// weighs colours 2 and 3 by thirds, ours by eighths.
TEST(Dxt, ImageMagickReadsOurDds) {
  const int w = 32, h = 16;
  std::vector<u32> px(w * h);
  std::mt19937 rng(3);
  for (int i = 0; i < w * h; ++i) px[i] = 0xff000000u | u32(i * 7 % 256) << 16 | u32(rng() % 64 + 90) << 8 | u32(i % 256);
  std::vector<u8> blocks(std::size_t(w / 4) * (h / 4) * 8);
  SHAPE_dxtencodelevel(px.data(), blocks.data(), w, h, 1, 100);
  // Four bytes of magic and a header of 124 bytes; fields not set below stay 0.
  std::vector<u8> dds(128, 0);
  auto put = [&](std::size_t at, u32 v) { std::memcpy(&dds[at], &v, 4); };
  std::memcpy(dds.data(), "DDS ", 4);
  put(4, 124);
  put(8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);  // caps, height, width, pixel format, linear size
  put(12, h);
  put(16, w);
  put(20, u32(blocks.size()));
  put(76, 32);
  put(80, 0x4);  // a four-character code
  std::memcpy(&dds[84], "DXT1", 4);
  put(108, 0x1000);
  dds.insert(dds.end(), blocks.begin(), blocks.end());
  auto dir = TempDir("dds");
  std::ofstream(dir / "x.dds", std::ios::binary).write(reinterpret_cast<const char*>(dds.data()), std::streamsize(dds.size()));
  std::string cmd = "convert '" + (dir / "x.dds").string() + "' -depth 8 'rgba:" + (dir / "x.rgba").string() + "'";
  ASSERT_EQ(0, std::system(cmd.c_str()));
  std::vector<u8> rgba = ReadAll(dir / "x.rgba");
  ASSERT_EQ(std::size_t(w * h * 4), rgba.size());
  for (int by = 0; by < h / 4; ++by)
    for (int bx = 0; bx < w / 4; ++bx) {
      const u8* block = &blocks[std::size_t(by * (w / 4) + bx) * 8];
      u32 texels[16];
      SHAPE_dxtdecodeblock(SHAPE_DXT1, block, texels, true);
      int c0 = block[0] | block[1] << 8, c1 = block[2] | block[3] << 8;
      for (int p = 0; p < 16; ++p) {
        int index = (block[4 + p / 4] >> (2 * (p % 4))) & 3;
        const u8* theirs = &rgba[(std::size_t(by * 4 + p / 4) * w + bx * 4 + p % 4) * 4];
        for (int k = 0; k < 3; ++k) {
          // The same allowance as in Compare, since ImageMagick also uses thirds.
          int allowed = (c0 > c1 && index >= 2) ? (std::abs(Widened(c0, k) - Widened(c1, k)) + 23) / 24 + 1 : 0;
          EXPECT_LE(std::abs(Channel(texels[p], k) - theirs[k]), allowed) << bx << "," << by << " pixel " << p;
        }
      }
    }
  std::filesystem::remove_all(dir);
}

// Reported beside libsquish's cluster fit, not gated.
TEST(Dxt, QualityBesideSquish) {
  const int w = 128, h = 128;
  std::vector<u32> px(w * h);
  std::vector<u8> rgba(w * h * 4);
  std::mt19937 rng(8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The masks let the gradients wrap from 255 to 0, which puts hard edges into some blocks.
      u32 r = u32(x * 2 + rng() % 10) & 255, g = u32(y * 2 + rng() % 10) & 255, b = u32((x ^ y) + rng() % 20) & 255;
      px[y * w + x] = 0xff000000u | r << 16 | g << 8 | b;
      u8* q = &rgba[(y * w + x) * 4];
      q[0] = u8(r), q[1] = u8(g), q[2] = u8(b), q[3] = 255;
    }
  std::vector<u8> ours(std::size_t(w / 4) * (h / 4) * 8), theirs(ours.size());
  SHAPE_dxtencodelevel(px.data(), ours.data(), w, h, 1, 100);
  squish::CompressImage(rgba.data(), w, h, theirs.data(), squish::kDxt1 | squish::kColourClusterFit);
  // Both sets of blocks go through our decoder, so squish's are also judged with weights of 5/8
  // and 3/8.
  auto psnr = [&](const std::vector<u8>& blocks) {
    double sum = 0;
    for (int by = 0; by < h / 4; ++by)
      for (int bx = 0; bx < w / 4; ++bx) {
        u32 t[16];
        SHAPE_dxtdecodeblock(SHAPE_DXT1, &blocks[std::size_t(by * (w / 4) + bx) * 8], t, true);
        for (int p = 0; p < 16; ++p)
          for (int k = 0; k < 3; ++k) {
            double d = Channel(t[p], k) - Channel(px[(by * 4 + p / 4) * w + bx * 4 + p % 4], k);
            sum += d * d;
          }
      }
    return 10 * std::log10(255.0 * 255.0 / (sum / (w * h * 3)));
  };
  double a = psnr(ours), b = psnr(theirs);
  RecordProperty("psnr_ours", std::to_string(a));
  RecordProperty("psnr_squish_cluster_fit", std::to_string(b));
  std::cout << "DXT1 PSNR: ours " << a << " dB, libsquish cluster fit " << b << " dB\n";
  // The one check on the result: 20 dB stands for a mean squared error of about 650 per channel.
  EXPECT_GT(a, 20.0);
}

}  // namespace
