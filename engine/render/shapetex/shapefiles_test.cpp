// Shape files as the renderer takes them: a table of damaged files, each
// made from one good file by a single change, gives no file (nothing read
// outside the file's bytes); a swizzled image gives the fallback texture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/shape/shape.h"
#include "engine/render/device/device_testing.h"
#include "engine/render/shapetex/texturehandle.h"
#include "platform/d3d9/d3d9test.h"
#include "tools/shapewriter/shapewriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}

// Two images: a 4 x 4 565 image with a comment and an 8-bit image with a
// 256-entry palette; then a packed 565 image.
Bytes GoodFile() {
  FshImage a;
  a.name = "aaaa";
  a.type = SHAPE_565;
  a.width = a.height = 4;
  a.pixels.assign(32, 0x11);
  a.comment = "TXLY,pg01,0,0,16,16,1";
  FshImage b;
  b.name = "bbbb";
  b.type = SHAPE_P8;
  b.width = b.height = 4;
  b.pixels.assign(16, 3);
  b.paletteCode = '*';
  b.paletteEntries = 256;
  b.palette.assign(1024, 0x40);
  return FSH_file({a, b});
}

std::size_t Record(const Bytes& f, int entry) { return Get32(f, 16 + 8 * std::size_t(entry) + 4); }

// A file whose one entry is a packed 4 x 4 565 image: a 2-byte stream
// header, the unpacked size (big-endian), literal codes and an end code.
Bytes PackedFile(std::uint32_t announced, int literalCount, bool end) {
  Bytes f(32, 0);
  std::memcpy(&f[0], "SHPI", 4);
  Put32(f, 8, 1);
  std::memcpy(&f[16], "pack", 4);
  Put32(f, 20, 32);
  Bytes rec(16, 0);
  rec[0] = SHAPE_565 | 0x80;
  rec[4] = 4, rec[6] = 4;
  rec.push_back(0x10), rec.push_back(0xFB);
  rec.push_back(std::uint8_t(announced >> 16)), rec.push_back(std::uint8_t(announced >> 8));
  rec.push_back(std::uint8_t(announced));
  // 0xE0 + k: (k + 1) * 4 literals follow.
  for (int left = literalCount; left > 0; left -= 4) {
    rec.push_back(std::uint8_t(0xE0 + 0));
    for (int i = 0; i < 4; ++i) rec.push_back(0x22);
  }
  if (end) rec.push_back(0xFC);
  f.insert(f.end(), rec.begin(), rec.end());
  Put32(f, 4, std::uint32_t(f.size()));
  return f;
}

TEST(ShapeFiles, DamagedFilesGiveNoFile) {
  const Bytes good = GoodFile();
  ASSERT_TRUE(SHAPE_checkfsh(good.data(), good.size()));
  const std::size_t a = Record(good, 0), b = Record(good, 1);
  const std::size_t aNext = SHAPE_next(good.data() + a);  // the comment block
  struct Case {
    const char* name;
    void (*change)(Bytes& f, std::size_t a, std::size_t b, std::size_t comment);
  } const cases[] = {
      {"shorter than its header", [](Bytes& f, std::size_t, std::size_t, std::size_t) { f.resize(12); }},
      {"wrong magic", [](Bytes& f, std::size_t, std::size_t, std::size_t) { f[3] = 'X'; }},
      {"directory offset past the file",
       [](Bytes& f, std::size_t, std::size_t, std::size_t) { Put32(f, 20, std::uint32_t(f.size()) + 16); }},
      {"more entries than the directory holds",
       [](Bytes& f, std::size_t, std::size_t, std::size_t) { Put32(f, 8, 0x10000000u); }},
      {"next leaving the file",
       [](Bytes& f, std::size_t a, std::size_t, std::size_t) {
         Put32(f, a, (Get32(f, a) & 0xff) | std::uint32_t(f.size()) << 8);
       }},
      {"next pointing backwards into its own header",
       [](Bytes& f, std::size_t a, std::size_t, std::size_t) { Put32(f, a, (Get32(f, a) & 0xff) | 4u << 8); }},
      {"pixels at an offset outside the file",
       [](Bytes& f, std::size_t a, std::size_t, std::size_t) {
         Put32(f, a + 12, Get32(f, a + 12) | SHAPE_DATABYOFFSET);
         Put32(f, a + 16, 0x00F00000u);
       }},
      {"a size larger than the record",
       [](Bytes& f, std::size_t a, std::size_t, std::size_t) { f[a + 5] = 0x40; }},
      {"more levels than the record holds",
       [](Bytes& f, std::size_t a, std::size_t, std::size_t) { Put32(f, a + 12, Get32(f, a + 12) | 0xF0000000u); }},
      {"palette count against the data",
       [](Bytes& f, std::size_t, std::size_t b, std::size_t) {
         std::size_t pal = b + SHAPE_next(f.data() + b);
         f[pal + 5] = 0x40;  // 0x4000 entries
       }},
      {"comment length past the record",
       [](Bytes& f, std::size_t a, std::size_t, std::size_t c) { Put32(f, a + c + 4, 0x7fffffffu); }},
      {"cut inside the last record", [](Bytes& f, std::size_t, std::size_t, std::size_t) { f.resize(f.size() - 40); }},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    c.change(bad, a, b, aNext);
    // An exact-size copy: a read past the bytes is a fault the sanitizers see.
    Bytes exact(bad.begin(), bad.end());
    EXPECT_FALSE(SHAPE_checkfsh(exact.data(), exact.size())) << c.name;
  }
  // Packed images: a stream that runs past its end, one that announces a
  // size other than its image's, and a sound one.
  Bytes sound = PackedFile(32, 32, true);
  EXPECT_TRUE(SHAPE_checkfsh(sound.data(), sound.size()));
  Bytes unended = PackedFile(32, 32, false);
  EXPECT_FALSE(SHAPE_checkfsh(unended.data(), unended.size())) << "a stream past its end";
  Bytes huge = PackedFile(0xFFFFFF, 32, true);
  EXPECT_FALSE(SHAPE_checkfsh(huge.data(), huge.size())) << "a huge unpacked size";
  // Every truncation of the good file is refused.
  for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(SHAPE_checkfsh(good.data(), n)) << n;
}

TEST(ShapeFiles, SwizzledImageShowsTheFallback) {
  D3D9TestSetAdapter({});
  ASSERT_EQ(CreateWindowedTestDevice(16, 16), D3D_OK);
  Bytes f = GoodFile();
  std::size_t a = Record(f, 0);
  Put32(f, a + 12, Get32(f, a + 12) | SHAPE_SWIZZLED);
  ASSERT_EQ(GWGL::FormatOfImage(f.data() + a), D3DFORMAT(D3DFMT_R5G6B5 | 0x80000000u));
  GWGL::TextureHandle h;
  GWGL::CreateFromImage(&h, f.data() + a);
  EXPECT_EQ(GWGL::GetImage(&h), GWGL::FallbackImage());
  h.Release();
  GWGL::GetDeviceHolder().ReleaseDevice();
  GWGL::GetDeviceHolder().ReleaseDirect3D();
}

}  // namespace
