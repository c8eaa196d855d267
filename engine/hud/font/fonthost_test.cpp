// Tests of the font host: its memory hooks and the text services that the
// renderer's rendered-text textures take from the font manager.
#include "engine/hud/font/fonthost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/hud/font/fontmanager.h"
#include "engine/render/device/device_testing.h"
#include "engine/render/textures/texturemanager.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/testing/ftreference.h"

namespace {

TEST(FontHost, HooksAreAlignedClearedAndCounted) {
  const std::size_t before = FontHostBytes();
  auto* p = static_cast<std::uint8_t*>(FontAllocHook(40));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(FontHostBytes(), before + 40);
  std::memcpy(p, "0123456789", 10);
  auto* q = static_cast<std::uint8_t*>(FontReallocHook(p, 4000));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % 16, 0u);
  EXPECT_EQ(std::memcmp(q, "0123456789", 10), 0);
  FontFreeHook(q);
  EXPECT_EQ(FontHostBytes(), before + 4040);  // frees do not lower the count
  EXPECT_GE(FontHostHighWater(), FontHostBytes());
}

TEST(FontHost, RenderedTextTexturesShowTheText) {
  D3D9TestSetAdapter({});
  ASSERT_EQ(CreateWindowedTestDevice(64, 64), D3D_OK);
  const auto body = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const FontTableEntry table[2] = {{body.data(), body.size()}, {nullptr, 0}};
  FontHostStart(table, 2);
  {
    GWLAB::TextureManager manager;
    GWLAB::SetTextureManager(&manager);
    GWLAB::StringTexture* t = manager.GetStringTexture(u"Goal!", 0, 0xFFFFFFFFu, 20, 1, 1, false, 0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->renderResult, 1);
    EXPECT_GT(t->imageWidth, 40u);
    EXPECT_GT(t->imageHeight, 18u);
    int ink = 0;
    for (std::uint16_t px : t->pixels) ink += (px >> 12) >= 14 ? 1 : 0;  // near-opaque text pixels
    EXPECT_GT(ink, 30);
    EXPECT_NE(t->texture2D, nullptr);
    manager.DestroyAll();
    GWLAB::SetTextureManager(nullptr);
  }
  FontHostStop();
  EXPECT_FALSE(FontHostRunning());
  GWGL::GetDeviceHolder().ReleaseDevice();
  GWGL::GetDeviceHolder().ReleaseDirect3D();
}

// Each face of a two-font table draws its own text: face 1 (the Korean
// face here) must not measure with one font and render with another.
TEST(FontHost, BothFacesOfATwoFontTableDrawTheirText) {
  D3D9TestSetAdapter({});
  ASSERT_EQ(CreateWindowedTestDevice(64, 64), D3D_OK);
  const auto latin = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const auto hangul = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/nanum/NanumGothic.ttf");
  const FontTableEntry table[2] = {{latin.data(), latin.size()}, {hangul.data(), hangul.size()}};
  FontHostStart(table, 2);
  {
    GWLAB::TextureManager manager;
    GWLAB::SetTextureManager(&manager);
    struct Case {
      const char16_t* text;
      std::int32_t font;
    };
    for (const Case& c : {Case{u"Goal!", 0}, Case{u"Goal!", 1}, Case{u"\uACE8\uC778", 1}}) {
      SCOPED_TRACE(c.font);
      GWLAB::StringTexture* t = manager.GetStringTexture(c.text, c.font, 0xFFFFFFFFu, 20, 1, 1, false, 0, 0);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->renderResult, 1);
      int ink = 0;
      for (std::uint16_t px : t->pixels) ink += (px >> 12) >= 14 ? 1 : 0;
      EXPECT_GT(ink, 20);
    }
    manager.DestroyAll();
    GWLAB::SetTextureManager(nullptr);
  }
  FontHostStop();
  GWGL::GetDeviceHolder().ReleaseDevice();
  GWGL::GetDeviceHolder().ReleaseDirect3D();
}

// A rendered text whose font lacks some of its characters takes the face
// the font manager would choose: a Korean name asked for in the Latin body
// font draws as it does in the Korean face, not as boxes.
TEST(FontHost, ATextTheFontCannotDrawTakesTheManagersFace) {
  D3D9TestSetAdapter({});
  ASSERT_EQ(CreateWindowedTestDevice(64, 64), D3D_OK);
  const auto body = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const auto korean = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/nanum/NanumGothic.ttf");
  ASSERT_FALSE(korean.empty());
  const FontTableEntry table[2] = {{body.data(), body.size()}, {korean.data(), korean.size()}};
  FontHostStart(table, 2);
  {
    GWLAB::TextureManager manager;
    GWLAB::SetTextureManager(&manager);
    FontManager& fm = FontManager::Instance();
    EXPECT_FALSE(fm.FaceCovers(0, u"\uBC15\uAC10\uB3C5"));
    EXPECT_TRUE(fm.FaceCovers(1, u"\uBC15\uAC10\uB3C5"));
    EXPECT_TRUE(fm.FaceCovers(0, u"Goal!\n"));
    EXPECT_FALSE(fm.FaceCovers(5, u"Goal!"));
    GWLAB::StringTexture* inBody = manager.GetStringTexture(u"\uBC15\uAC10\uB3C5", 0, 0xFFFFFFFFu, 20, 0, 0, false, 0, 0);
    GWLAB::StringTexture* inKorean =
        manager.GetStringTexture(u"\uBC15\uAC10\uB3C5", 1, 0xFFFFFFFFu, 20, 0, 0, false, 0, 0);
    ASSERT_NE(inBody, nullptr);
    ASSERT_NE(inKorean, nullptr);
    EXPECT_EQ(inBody->imageWidth, inKorean->imageWidth);
    EXPECT_EQ(inBody->imageHeight, inKorean->imageHeight);
    EXPECT_EQ(inBody->pixels, inKorean->pixels);
    // A Latin text keeps the font it asked for: font 1 draws it in the
    // Korean face, font 0 in the body face, and the two differ.
    GWLAB::StringTexture* latinBody = manager.GetStringTexture(u"Goal!", 0, 0xFFFFFFFFu, 20, 0, 0, false, 0, 0);
    GWLAB::StringTexture* latinKorean = manager.GetStringTexture(u"Goal!", 1, 0xFFFFFFFFu, 20, 0, 0, false, 0, 0);
    EXPECT_NE(latinBody->pixels, latinKorean->pixels);
    manager.DestroyAll();
    GWLAB::SetTextureManager(nullptr);
  }
  FontHostStop();
  GWGL::GetDeviceHolder().ReleaseDevice();
  GWGL::GetDeviceHolder().ReleaseDirect3D();
}

}  // namespace
