// Tests of PFR faces: a file made by the project's PFR writer, read by
// FreeType's PFR driver both directly and through the font engine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/hud/font/fnt_font.h"
#include "engine/hud/font/fnt_scaler.h"
#include "engine/hud/font/fonthost.h"
#include "platform/testing/ftreference.h"
#include "tools/pfrwriter/pfrwriter.h"

namespace {

PfrFont TestFont() {
  PfrFont f;
  f.fontId = "PfrTest-Regular";
  PfrGlyph square;
  square.contours = {PFR_square(200, 0, 1200, 1400)};
  PfrGlyph round;  // a circle of four cubic arcs
  const int c = 1100, r = 500, k = 276;  // k = r x 0.552
  round.contours = {{{c - r, 700},
                     {{{{c - r, 700 + k}, {c - k, 700 + r}, {c, 700 + r}}},
                      {{{c + k, 700 + r}, {c + r, 700 + k}, {c + r, 700}}},
                      {{{c + r, 700 - k}, {c + k, 700 - r}, {c, 700 - r}}},
                      {{{c - k, 700 - r}, {c - r, 700 - k}, {c - r, 700}}}}}};
  PfrGlyph bar;
  bar.contours = {PFR_square(0, 0, 300, 1000)};
  PfrGlyph pair;  // two bars 1000 units apart
  pair.elements = {{2, 100, 0}, {2, 1100, 0}};
  f.glyphs = {square, round, bar, pair};
  f.chars = {{'A', 1400, 0}, {'B', 2400, 3}, {'O', 2200, 1}};
  return f;
}

class FntPfr : public ::testing::Test {
 protected:
  void SetUp() override { FNT_setMemoryHooks(FontAllocHook, FontFreeHook, FontReallocHook); }
  void TearDown() override {
    if (context_) FNT_freeContextAll(context_);
    FNT_setMemoryHooks(nullptr, nullptr, nullptr);
  }
  FNT_Font* Open(const PfrFont& font) {
    bytes_ = PFR_file(font);
    if (context_) FNT_freeContextAll(context_);
    context_ = FNT_newContext(nullptr);
    FNT_Stream* s = FNT_openMemoryStream(bytes_.data(), context_, std::uint32_t(bytes_.size()), nullptr);
    EXPECT_EQ(FNT_detectFormat(s), FNT_KIND_PFR);
    std::int32_t e = 0;
    FNT_Font* f = FNT_openFont(context_, FNT_KIND_PFR, 0, s, 0, nullptr, &e);
    EXPECT_EQ(e, 0);
    if (!f) context_ = nullptr;
    return f;
  }
  FNT_Context* context_ = nullptr;
  std::vector<std::uint8_t> bytes_;
};

TEST_F(FntPfr, FreeTypeReadsTheWritersFile) {
  const auto bytes = PFR_file(TestFont());
  auto ref = platform::testing::FtReference::Open(bytes);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->GlyphCount(), 4);  // three characters and FreeType's empty glyph 0
  EXPECT_NE(ref->CharIndex('A'), 0u);
  std::vector<long> xy;
  std::vector<short> ends;
  ASSERT_TRUE(ref->Outline(ref->CharIndex('B'), &xy, &ends));
  EXPECT_EQ(ends.size(), 2u);  // the compound's two bars
}

TEST_F(FntPfr, TheEngineOpensAPfrFace) {
  FNT_Font* f = Open(TestFont());
  ASSERT_NE(f, nullptr);
  auto ref = platform::testing::FtReference::Open(bytes_);
  EXPECT_EQ(FNT_glyphCount(f), 4);
  EXPECT_EQ(FNT_unitsPerEm(f), 2048);
  for (std::uint32_t code : {'A', 'B', 'O'}) EXPECT_EQ(FNT_charToGlyph(f, code), ref->CharIndex(code)) << code;
  EXPECT_EQ(FNT_charToGlyph(f, 'Z'), 0u);  // not in the character records
  char n8[64];
  char16_t n16[64];
  EXPECT_EQ(FNT_getName(f, 1033, 1, n8, n16), 1);
  EXPECT_STREQ(n8, "PfrTest-Regular");
}

TEST_F(FntPfr, LineMetricsFromAuxiliaryDataOrFromTheOutlines) {
  FNT_LineMetrics h, v;
  // Without auxiliary metrics and without 'f' and 'g': from the resolution.
  FNT_Font* f = Open(TestFont());
  ASSERT_NE(f, nullptr);
  FNT_lineMetrics(f, &h, &v);
  EXPECT_EQ(h.ascender, 1536);
  EXPECT_EQ(h.descender, -512);
  EXPECT_EQ(h.lineGap, 0);
  // With 'f' and 'g': the top of one and the bottom of the other.
  PfrFont withFg = TestFont();
  PfrGlyph tall, low;
  tall.contours = {PFR_square(0, 0, 500, 1700)};
  low.contours = {PFR_square(0, -600, 500, 900)};
  withFg.glyphs.push_back(tall);
  withFg.glyphs.push_back(low);
  withFg.chars.push_back({'f', 700, 4});
  withFg.chars.push_back({'g', 700, 5});
  f = Open(withFg);
  ASSERT_NE(f, nullptr);
  FNT_lineMetrics(f, &h, &v);
  EXPECT_EQ(h.ascender, 1700);
  EXPECT_EQ(h.descender, -600);
  EXPECT_EQ(h.lineGap, 2048 - 600 - 1700 < 0 ? 0 : 2048 - 600 - 1700);
  // Auxiliary metrics win.
  PfrFont aux = TestFont();
  aux.auxMetrics = true;
  aux.ascent = 1800;
  aux.descent = -400;
  aux.leading = 90;
  f = Open(aux);
  ASSERT_NE(f, nullptr);
  FNT_lineMetrics(f, &h, &v);
  EXPECT_EQ(h.ascender, 1800);
  EXPECT_EQ(h.descender, -400);
  EXPECT_EQ(h.lineGap, 90);
}

TEST_F(FntPfr, GlyphsRenderAsFreeTypeRendersThem) {
  FNT_Font* f = Open(TestFont());
  ASSERT_NE(f, nullptr);
  auto ref = platform::testing::FtReference::Open(bytes_);
  std::int32_t e = 0;
  FNT_Scaler* s = FNT_newScaler(context_, f, &e);
  ASSERT_NE(s, nullptr);
  const FNT_Fixed t[4] = {32 << 16, 0, 0, 32 << 16};
  FNT_setTransform(s, true, 72, 72, t, &e);
  ASSERT_EQ(e, 0);
  for (std::uint32_t code : {'A', 'B', 'O'}) {
    FNT_renderGlyph(s, code, 0, 0, 3, FNT_RENDER_BITMAP, &e);
    ASSERT_EQ(e, 0);
    platform::testing::FtBitmap want;
    ASSERT_TRUE(ref->Render(ref->CharIndex(code), 32, platform::testing::FtHinting::None, &want));
    const FNT_Glyph& g = s->glyph;
    ASSERT_EQ(g.width, want.width) << code;
    ASSERT_EQ(g.rows, want.rows) << code;
    EXPECT_EQ(g.left >> 6, want.left) << code;
    EXPECT_EQ(g.top >> 6, want.top) << code;
    // FreeType's exact areas against the engine's sampled coverage: edge
    // pixels differ by up to about a third of full coverage.
    int differ = 0;
    for (int i = 0; i < g.width * g.rows; ++i)
      differ += std::abs(int(g.bitmap[i]) - int(FNT_coverage126(want.pixels[std::size_t(i)]))) > 48;
    EXPECT_EQ(differ, 0) << code;
  }
  // The compound: two bars of 300 units 1000 apart, with empty columns
  // between them (32 px per 2048 units: bars 4.7 px wide, 15.6 px apart).
  FNT_renderGlyph(s, 'B', 0, 0, 3, FNT_RENDER_BITMAP, &e);
  const FNT_Glyph& g = s->glyph;
  EXPECT_EQ(g.width, 21);
  const int row = g.rows / 2;
  EXPECT_EQ(g.bitmap[row * g.pitch + 2], 126);
  EXPECT_EQ(g.bitmap[row * g.pitch + 10], 0);
  EXPECT_EQ(g.bitmap[row * g.pitch + 18], 126);
  // Auto-hinted PFR glyphs (flag 0x80 on a face without instructions falls
  // back to auto-hinting) still render.
  FNT_renderGlyph(s, 'O', 0, 0, 3, FNT_RENDER_BITMAP | FNT_RENDER_INSTRUCTIONS, &e);
  EXPECT_EQ(e, 0);
  EXPECT_GT(s->glyph.width, 10);
}

}  // namespace
