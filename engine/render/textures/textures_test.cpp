/*
 * Exercises the immediate batch, the texture manager and the sprites on a real 64 x 64 Direct3D 9
 * test device. The fixture installs its own manager, a fake font service and a draw observer, so a
 * test can follow a call from a sprite or batch down to the vertices drawn. The observer appends
 * to one global list, which tests clear just before the draws they want to count. Pictures come
 * from small files written into a temporary folder, and the last test reads the back buffer
 * instead of the recorded vertices.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/sys/filesys.h"
#include "engine/render/device/device_testing.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/textures/immediatebatch.h"
#include "engine/render/textures/sprites.h"
#include "engine/render/textures/texturemanager.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/testing/runfolder.h"
#include <algorithm>
#include "tools/shapewriter/shapewriter.h"

namespace {

using namespace GWLAB;

// One record per observed draw call. Only x is kept, so tests tell vertices apart by giving them
// distinct x values.
struct Draw {
  std::int32_t type;
  std::vector<float> xs;  // x of each vertex
};
std::vector<Draw> g_draws;

// Reads the first four bytes of each vertex as x and steps by the stride, so it serves every
// vertex layout that begins with its position, whatever follows it.
void Observe(std::int32_t type, int count, const void* vertices, int stride) {
  Draw d{type, {}};
  for (int i = 0; i < count; ++i) {
    float x;
    std::memcpy(&x, static_cast<const std::uint8_t*>(vertices) + std::size_t(i) * stride, 4);
    d.xs.push_back(x);
  }
  g_draws.push_back(d);
}

// The font manager's narrow fake: 5 units a character, 12 high; coverage
// 127 over the measured box.
int g_resolution = 96;
// Ignores font, point size, border and wrapping, so sizes in the tests follow from the length
// alone: "abcdefghij" measures 50 x 12 and an empty text 0 x 0.
void FakeMeasure(std::int32_t, const char16_t* text, std::int32_t, std::int32_t* w, std::int32_t* h, std::int32_t,
                 std::int32_t, bool, std::int32_t, std::int32_t) {
  int n = 0;
  while (text[n]) ++n;
  *w = 5 * n;
  *h = n ? 12 : 0;
}
std::int32_t FakeRender(std::int32_t, const char16_t* text, std::int32_t, std::int32_t width, std::int32_t height,
                        std::uint8_t* buffer, std::int32_t* tw, std::int32_t* th, float* extent, std::int32_t, bool,
                        std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  // The resolution changes only through the setter in kFakeFonts, so this holds only if the caller
  // has set 72 before rendering.
  EXPECT_EQ(g_resolution, 72) << "texts render at 72 dots an inch";
  int n = 0;
  while (text[n]) ++n;
  // Clipped to the buffer the caller sized; width is also the row pitch, so pixels outside the
  // text box keep what the caller put there.
  for (int y = 0; y < 12 && y < height; ++y)
    for (int x = 0; x < 5 * n && x < width; ++x) buffer[y * width + x] = 127;
  *tw = 5 * n;
  *th = 12;
  if (extent) *extent = float(5 * n);
  // An arbitrary status that TextSizesAndShadow expects to find again in renderResult.
  return 7;
}
// The order must match the members of FontServices: measure, render, get and set resolution. The
// lambdas capture nothing, which is what lets them convert to plain function pointers.
const FontServices kFakeFonts{FakeMeasure, FakeRender, [] { return std::int32_t(g_resolution); },
                              [](std::int32_t dpi) { g_resolution = dpi; }};

// GoogleTest builds a new fixture for each test, so every test starts with an empty manager; the
// recorded draws and the fake resolution are globals and outlive it.
class Textures : public ::testing::Test {
 protected:
  void SetUp() override {
    D3D9TestSetAdapter({});
    // The device comes before anything that could make a texture. A failure here skips the test
    // body, but TearDown still runs.
    ASSERT_EQ(CreateWindowedTestDevice(64, 64), D3D_OK);
    GWGL::ResetStateCache();
    SetTextureManager(&manager);
    SetFontServices(&kFakeFonts);
    SetBatchDrawObserver(Observe);
    g_draws.clear();
    FILESYS_init(0, 0, 0);
  }
  void TearDown() override {
    // Textures go first, while their device still exists. The manager is a member and is destroyed
    // only after TearDown, when the device is already released, so nothing may be left in it by
    // then.
    manager.DestroyAll();
    SetTextureManager(nullptr);
    SetFontServices(nullptr);
    SetBatchDrawObserver(nullptr);
    // Tests choose their own display height; without this reset it would carry over into the next
    // test.
    SetSpriteDisplayHeightSource(nullptr);
    GWGL::GetDeviceHolder().ReleaseDevice();
    GWGL::GetDeviceHolder().ReleaseDirect3D();
    FILESYS_shutdown();
  }
  // Writes a shape file holding a single w x h image tagged "ab  ", four bytes a pixel and every
  // byte 0x80, and returns its path. The stream is a temporary, so the file is closed and complete
  // before the return.
  std::string WriteShapeFile(const char* name, int w, int h) {
    FshImage im;
    im.name = "ab  ";
    im.type = 0x7D;
    im.width = w;
    im.height = h;
    im.pixels.assign(std::size_t(w) * h * 4, 0x80);
    std::vector<std::uint8_t> bytes = FSH_file({im});
    std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path;
  }
  TextureManager manager;
  std::string folder = TemporaryFolderUntilExit("ob2tex");
};

// The fullness table: a 258-vertex list draws 255 when the 255th comes;
// a 300-vertex strip draws 256 then 46 starting with the 255th and 256th
// again; a 260-vertex fan draws 256 then a fan of its centre and the 256th.
TEST_F(Textures, BatchFullnessRules) {
  // Later draws add the repeated vertices to the new ones: the strip's 46 are 2 repeated + 44 new,
  // the fan's 6 are 2 + 4, the line strip's 2 are 1 + 1. Lists repeat nothing, and their remainder
  // (3 triangle vertices, 44 points) is not drawn by EndPrimitive.
  struct Case {
    const char* name;
    std::int32_t type;
    int vertices;
    std::vector<int> draws;  // vertex counts drawn, after the end of the primitive
    std::vector<float> secondStarts;
  } const cases[] = {
      {"triangle list", 4, 258, {255}, {}},
      {"triangle strip", 5, 300, {256, 46}, {254, 255}},
      {"triangle fan", 6, 260, {256, 6}, {0, 255}},
      {"line strip", 3, 257, {256, 2}, {255}},
      {"point list", 1, 300, {256}, {}},
  };
  for (const Case& c : cases) {
    g_draws.clear();
    ImmediateBatch batch(false);
    batch.Init();
    batch.SetPrimitiveType(c.type);
    for (int i = 0; i < c.vertices; ++i) {
      // x is the vertex's index, so secondStarts can name exactly which vertices the second draw
      // begins with.
      const float p[4] = {float(i), 0, 0, 1};
      batch.AddVertex(p, 0xffffffffu);
    }
    batch.EndPrimitive();
    ASSERT_EQ(g_draws.size(), c.draws.size()) << c.name;
    for (std::size_t i = 0; i < c.draws.size(); ++i) EXPECT_EQ(int(g_draws[i].xs.size()), c.draws[i]) << c.name;
    // Indexing the second draw relies on the ASSERT on the draw count above; the cases that draw
    // once have no second starts.
    for (std::size_t i = 0; i < c.secondStarts.size(); ++i) EXPECT_EQ(g_draws[1].xs[i], c.secondStarts[i]) << c.name;
  }
  // The list's last three wait for the next flush; a flush of nothing
  // draws nothing.
  ImmediateBatch list(true);
  list.Init();
  list.SetPrimitiveType(4);
  for (int i = 0; i < 258; ++i) {
    // With w = 2, x comes out as i again. The automatic draw takes vertices 0 to 254, so the first
    // one left waiting is 255: 510 / 2 = 255.
    const float p[4] = {2.0f * float(i), 0, 0, 2};
    const float t[3] = {1, 1, 2};
    list.AddVertex(p, 0, t);
  }
  EXPECT_EQ(list.Count(), 3);
  g_draws.clear();
  list.Flush();
  list.Flush();
  ASSERT_EQ(g_draws.size(), 1u);
  EXPECT_EQ(g_draws[0].xs[0], 255.0f) << "positions are divided by w";
}

TEST_F(Textures, SameFileSharedByKeyAndParameters) {
  std::string path = folder + "/t.tga";
  // The initialiser fills the first 18 bytes; the language zeroes the remaining 16, the four
  // 4-byte pixels.
  std::uint8_t tga[18 + 4 * 4] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(tga), sizeof tga);
  std::int32_t p0 = 3;
  TextureDesc d;
  d.SetFile(path.c_str());
  // The description holds the address of p0, not its value. Changing p0 later therefore changes
  // the key of the next lookup without touching d, and p0 must live as long as d is used.
  d.params = {&p0};
  TextureBase* a = manager.GetTexture(d);
  TextureBase* b = manager.GetTexture(d);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->count, 2);
  EXPECT_EQ(a->mipLevels, 5) << "Targa files get five levels";
  EXPECT_EQ(a->bitsPerPixel, 32);
  p0 = 4;
  TextureBase* c = manager.GetTexture(d);
  EXPECT_NE(c, a) << "another parameter value, another key";
  EXPECT_EQ(manager.Textures().size(), 2u);
  d.SetFile((folder + "/missing.tga").c_str());
  EXPECT_EQ(manager.GetTexture(d), nullptr);
  // Both lookups returned the same texture with a count of 2, so it takes two releases to remove
  // it. After the second, a and b must not be used; only c remains.
  manager.ReleaseTexture(a);
  manager.ReleaseTexture(a);
  EXPECT_EQ(manager.Textures().size(), 1u);
  // Binding above stage 7 turns its filters linear for good.
  c->minFilter = c->magFilter = c->mipFilter = 1;
  // Stage 8 is the first one above 7. The filters start at 1 so that the change to 2 shows.
  c->Bind(8);
  EXPECT_EQ(c->minFilter, 2);
  EXPECT_EQ(c->mipFilter, 2);
  TextureDesc dyn;
  dyn.kind = kTextureDynamic;
  dyn.SetType("zzzz");
  EXPECT_EQ(manager.GetTexture(dyn), nullptr);
  EXPECT_TRUE(manager.DynamicTextures().empty());
  // Some codes match by their beginning, so "Tnme01" still counts as kind 1, while a dirt name
  // must match whole: one extra character makes it 0.
  EXPECT_EQ(DynamicKindOfType("Tnme01"), 1);
  EXPECT_EQ(DynamicKindOfType("adbb"), 7);
  EXPECT_EQ(DynamicKindOfType("adbd"), 0);
  EXPECT_EQ(DynamicKindOfType("ShortDirtBack"), 5);
  EXPECT_EQ(DynamicKindOfType("ShortDirtBack2"), 0);
}

TEST_F(Textures, SpriteTexturesArePowersOfTwo) {
  std::string path = WriteShapeFile("pic.fsh", 100, 30);
  // The file's tag is padded to four characters, yet the two-letter "ab" finds it. The 100 x 30
  // picture keeps its size in imageWidth and imageHeight while the texture grows to 128 x 32.
  SpriteTexture* t = manager.GetSpriteTexture(path.c_str(), "ab", 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 128u);
  EXPECT_EQ(t->height, 32u);
  EXPECT_EQ(t->imageWidth, 100u);
  EXPECT_EQ(t->imageHeight, 30u);
  EXPECT_EQ(manager.GetSpriteTexture(path.c_str(), "ab", 1), t);
  EXPECT_EQ(manager.GetSpriteTexture(path.c_str(), "zz", 1), nullptr);
  EXPECT_EQ(manager.GetSpriteTexture(nullptr, "ab", 1), nullptr);
  // The lower bound is 2, so 1 is raised to 2, while an exact power such as 128 stays as it is.
  EXPECT_EQ(PowerOfTwoAtLeast(1), 2u);
  EXPECT_EQ(PowerOfTwoAtLeast(100), 128u);
  EXPECT_EQ(PowerOfTwoAtLeast(128), 128u);
}

TEST_F(Textures, TextSizesAndShadow) {
  // Ten characters give 50 x 12, and the shadow offset of 2 each way makes the image 52 x 14.
  StringTexture* t = manager.GetStringTexture(u"abcdefghij", 1, 0xff00ff00u, 10, 2, 2, false, 0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 64u);
  EXPECT_EQ(t->height, 32u);
  EXPECT_EQ(t->imageWidth, 52u);
  EXPECT_EQ(t->imageHeight, 14u);
  EXPECT_EQ(t->renderResult, 7);
  EXPECT_EQ(g_resolution, 96) << "the resolution is put back";
  // 127 >> 3 is 15, the full 4-bit alpha. Green is the only colour channel set, so the A4R4G4B4
  // pixel is F, 0, F, 0.
  EXPECT_EQ(t->pixels[0], 0xF0F0u) << "the text's colour, alpha 127 >> 3";
  // Column 51 of row 13, in rows of 64 pixels, is the image's last pixel. The glyph box ends at
  // column 49 and row 11, so only the shadow, moved by (2, 2), reaches it.
  EXPECT_EQ(t->pixels[std::size_t(13) * 64 + 51], 0xF000u) << "black shadow, alpha 127 * 15 / 127";
  EXPECT_NE(t->texture2D, nullptr);
  StringTexture* empty = manager.GetStringTexture(u"", 1, 0, 10, 0, 0, false, 0, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->texture2D, nullptr) << "an empty text has no device texture";
}

// With 300 cached texts of which 10 are unreferenced (not the newest), a
// new text evicts those 10 and goes in front: 291 remain.
TEST_F(Textures, TextCacheEvictsUnreferencedFromTheOldEnd) {
  std::vector<StringTexture*> made;
  // The two letters encode i % 26 and i / 26, so all 300 texts differ; a repeated text would share
  // a texture and leave the cache short of 300.
  for (int i = 0; i < 300; ++i) {
    std::u16string s = u"t" + std::u16string(1, char16_t('A' + i % 26)) + std::u16string(1, char16_t('a' + i / 26));
    made.push_back(manager.GetStringTexture(s.c_str(), 0, 0, 10, 0, 0, false, 0, 0));
  }
  // Releasing the texture itself only lowers its count from 1 to 0; it stays cached until a miss
  // evicts it. The next miss drops these ten, fewer than the 30 allowed, and adds one: 300 - 10 +
  // 1 = 291.
  for (int i = 5; i < 15; ++i) made[i]->Release();
  ASSERT_EQ(manager.StringCache().size(), 300u);
  StringTexture* fresh = manager.GetStringTexture(u"new", 0, 0, 10, 0, 0, false, 0, 0);
  EXPECT_EQ(manager.StringCache().size(), 291u);
  EXPECT_EQ(manager.StringCache().front(), fresh);
  // A text whose count fell to 0 is still found while cached.
  StringTexture* again = manager.GetStringTexture(u"tAa", 0, 0, 10, 0, 0, false, 0, 0);
  EXPECT_EQ(again, made[0]);
  EXPECT_EQ(TextureManager::kStringCacheSize, 300u);
  EXPECT_EQ(TextureManager::kStringEvictions, 30u);
}

// A 100 x 30 picture drawn scaled on a 600-high display covers 50 x 15
// units from (x/2, y/2).
TEST_F(Textures, ImageSpriteOnTheVirtualScreen) {
  // A display 600 high halves sprite coordinates, as the virtual screen is 1200 high: x = 40 lands
  // at 20, and the width of 100 puts the right edge at 20 + 50 = 70. GetWidth still reports the
  // unscaled 100.
  SetSpriteDisplayHeightSource([] { return 600.0f; });
  std::string path = WriteShapeFile("ab.fsh", 100, 30);
  // The tag is the file's base name cut or space-padded to four characters, with either slash
  // accepted as separator.
  EXPECT_EQ(ImageSprite::ImageTagFromFile("data/gui/ab.fsh"), "ab  ");
  EXPECT_EQ(ImageSprite::ImageTagFromFile("data\\gui\\scoreboard.fsh"), "scor");
  ImageSprite sprite;
  // With no tag given, it is taken from the file name, so the file must be called ab.fsh to match
  // the image inside it.
  sprite.SetImage(path.c_str(), nullptr);
  ASSERT_NE(sprite.texture, nullptr);
  sprite.SetPosition(40, 20);
  g_draws.clear();
  sprite.Draw();
  ASSERT_EQ(g_draws.size(), 1u);
  ASSERT_EQ(g_draws[0].xs.size(), 4u);
  EXPECT_EQ(g_draws[0].type, 5);
  EXPECT_FLOAT_EQ(g_draws[0].xs[0], 20.0f);
  EXPECT_FLOAT_EQ(g_draws[0].xs[1], 70.0f);
  EXPECT_FLOAT_EQ(sprite.GetWidth(), 100.0f);
  // Alpha is clamped to 0..1 before it goes into the top byte; the other three bytes stay as they
  // were.
  sprite.SetAlpha(1.5f);
  EXPECT_EQ(sprite.colour, 0xffffffffu);
  sprite.SetAlpha(-1.0f);
  EXPECT_EQ(sprite.colour, 0x00ffffffu);
  // After DestroyAll the sprite's texture is gone: it draws nothing and
  // touches nothing.
  manager.DestroyAll();
  g_draws.clear();
  sprite.Draw();
  EXPECT_TRUE(g_draws.empty());
  EXPECT_EQ(sprite.GetWidth(), 0.0f);
}

TEST_F(Textures, TextSpriteAlignmentAndDirtiness) {
  // At 1200 the scale is 1, so the recorded x values are the sprite's own units.
  SetSpriteDisplayHeightSource([] { return 1200.0f; });
  StringSprite s;
  s.Set(1, u"abcdefghij", 0x00ff00u, 10, false, 20, 30, 0, 0, 0);
  EXPECT_FALSE(s.dirty);
  ASSERT_NE(s.texture, nullptr);
  // Differs from the colour given to Set only in the top byte, so the cached text can be kept.
  s.SetColour(0x7700ff00u);
  EXPECT_FALSE(s.dirty) << "only red, green and blue count";
  s.SetAlignX(1);
  g_draws.clear();
  s.Draw();
  ASSERT_EQ(g_draws.size(), 1u);
  EXPECT_FLOAT_EQ(g_draws[0].xs[0], 0.0f) << "right-aligned in a box narrower than the text: offset 0";
  // Now the box is wider than the 50-unit text, and right alignment leaves 200 - 50 = 150 on the
  // left.
  s.SetBox(200, 30);
  g_draws.clear();
  s.Draw();
  EXPECT_FLOAT_EQ(g_draws[0].xs[0], 150.0f);
  // Stale after DestroyAll: made again on the next draw.
  manager.DestroyAll();
  g_draws.clear();
  s.Draw();
  EXPECT_EQ(g_draws.size(), 1u);
  EXPECT_EQ(manager.StringCache().size(), 1u);
  // A text sprite lets go of its texture without deleting it.
  s.ReleaseTexture();
  EXPECT_EQ(manager.StringCache().size(), 1u);
  EXPECT_EQ(manager.StringCache().front()->count, 0);
  // An empty text has an empty texture and draws nothing.
  StringSprite empty;
  g_draws.clear();
  empty.Draw();
  EXPECT_TRUE(g_draws.empty());
  EXPECT_EQ(empty.GetWidth(), 0.0f);
}

TEST_F(Textures, GouraudLinesBothWays) {
  GouraudLine a, b;
  a.SetEnds({10, 50}, {100, 52});
  b.SetEnds({100, 52}, {10, 50});
  a.SetThickness(4);
  b.SetThickness(4);
  // Without scaling, the recorded x values are the end points themselves, whatever the display
  // height.
  a.SetScreenScaling(false);
  b.SetScreenScaling(false);
  g_draws.clear();
  a.Draw();
  b.Draw();
  ASSERT_EQ(g_draws.size(), 2u);
  std::vector<float> xa = g_draws[0].xs, xb = g_draws[1].xs;
  // The two directions may emit their corners in different orders, so the x values are compared
  // sorted.
  std::sort(xa.begin(), xa.end());
  std::sort(xb.begin(), xb.end());
  EXPECT_EQ(xa, xb);
  // The line runs 90 in x but 2 in y. Widened in y, each end gives two corners with the same x;
  // widening in x would have spread them around 10 and 100.
  EXPECT_EQ(xa, (std::vector<float>{10, 10, 100, 100})) << "a long-in-x line is widened in y";
}

// Drawn for real: a half-transparent Gouraud rectangle over an image
// sprite, read back from the 64 x 64 back buffer.
TEST_F(Textures, SpritesReachTheBackBuffer) {
  SetSpriteDisplayHeightSource([] { return 1200.0f; });
  std::string path = WriteShapeFile("ab.fsh", 16, 8);  // every byte 0x80: (128, 128, 128), alpha 128
  IDirect3DDevice9* dev = GWGL::GetDeviceHolder().Device();
  // Starting from black makes every untouched pixel read 0 once alpha is masked off.
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
  dev->BeginScene();
  ImageSprite image;
  image.SetImage(path.c_str(), "ab");
  image.SetPosition(4, 4);
  image.Draw();
  GouraudSprite box;
  box.SetColour(0xffff0000u);
  box.SetPosition(40, 40);
  box.SetSize(10, 6);
  box.Draw();
  // Box vertices may still be waiting in the shared batch; they have to be drawn before the scene
  // ends to show up in the read-back.
  SpriteGouraudBatch().Flush();
  dev->EndScene();
  std::vector<std::uint32_t> px = ReadBackBuffer();
  ASSERT_EQ(px.size(), 64u * 64u);
  auto at = [&](int x, int y) { return px[std::size_t(y) * 64 + std::size_t(x)] & 0xffffffu; };
  // The box covers columns 40 to 49 and rows 40 to 45, so 50 and 39 are the first columns outside
  // it.
  EXPECT_EQ(at(45, 42), 0xff0000u) << "inside the red box";
  EXPECT_EQ(at(50, 42), 0u) << "just right of it";
  EXPECT_EQ(at(39, 42), 0u);
  // The picture blends at alpha 128 over black: about half of 128.
  std::uint32_t p = at(10, 6);
  // 128 * 128 / 255 is about 64; the tolerance of 2 allows for rounding in the blend.
  EXPECT_NEAR(int(p >> 16 & 255), 64, 2) << std::hex << p;
  // Drawn from (4, 4), the picture covers columns 4 to 19 and rows 4 to 11, so column 20 and row
  // 12 are the first ones outside.
  EXPECT_EQ(at(20, 6), 0u) << "past the picture's 16 columns";
  EXPECT_EQ(at(10, 12), 0u) << "below its 8 rows";
}

}  // namespace
