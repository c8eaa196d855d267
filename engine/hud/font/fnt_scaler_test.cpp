// Tests of the scaler, the glyph pipeline and the auto-hinter; FreeType
// faces are checked against FreeType's own renders.
#include "engine/hud/font/fnt_scaler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/hud/font/fnt_autohint.h"
#include "engine/hud/font/fnt_hint.h"
#include "engine/hud/font/fnt_testfonts.h"
#include "engine/hud/font/fonthost.h"
#include "platform/testing/ftreference.h"

namespace {

using namespace fnt_test;

// One face opened in its own context with a scaler at ppem x ppem.
struct Face {
  std::vector<std::uint8_t> bytes;
  FNT_Context* context = nullptr;
  FNT_Font* font = nullptr;
  FNT_Scaler* scaler = nullptr;
  std::int32_t error = 0;

  explicit Face(std::vector<std::uint8_t> file, std::int32_t ppem = 20) : bytes(std::move(file)) {
    context = FNT_newContext(nullptr);
    FNT_Stream* s = FNT_openMemoryStream(bytes.data(), context, std::uint32_t(bytes.size()), nullptr);
    font = FNT_openFont(context, FNT_detectFormat(s), 0, s, 0, nullptr, &error);
    if (!font) {
      context = nullptr;
      return;
    }
    scaler = FNT_newScaler(context, font, &error);
    if (!scaler) {
      context = nullptr;
      return;
    }
    Size(ppem);
  }
  void Size(std::int32_t ppem) {
    const FNT_Fixed t[4] = {ppem << 16, 0, 0, ppem << 16};
    FNT_setTransform(scaler, true, 72, 72, t, &error);
    if (error) context = nullptr;
  }
  // Renders; after an error the face is gone.
  std::int32_t Render(std::uint32_t code, std::int32_t mode, std::uint32_t flags) {
    std::int32_t e = 0;
    FNT_renderGlyph(scaler, code, 0, 0, mode, flags, &e);
    if (e) context = nullptr;
    return e;
  }
  std::uint8_t At(std::int32_t row, std::int32_t col) const {
    const FNT_Glyph& g = scaler->glyph;
    return g.bitmap[std::size_t(row) * std::size_t(g.pitch) + std::size_t(col)];
  }
  ~Face() {
    if (context) FNT_freeContextAll(context);
  }
};

class FntScaler : public ::testing::Test {
 protected:
  void SetUp() override { FNT_setMemoryHooks(FontAllocHook, FontFreeHook, FontReallocHook); }
  void TearDown() override { FNT_setMemoryHooks(nullptr, nullptr, nullptr); }
};

TEST(FntScaleRule, FormsAndValues) {
  struct Case {
    std::int32_t ppem, upem, form, v, want;
  } cases[] = {
      {12, 2048, 1, 1000, 375},    // reduces to (3v + 4) >> 3
      {12, 2048, 1, -1000, -375},  // the shift rounds toward minus infinity: (-3000 + 4) >> 3
      {16, 1000, 2, 1000, 1024},
      {16, 1000, 2, -999, -1023},  // rounded symmetrically
      {600, 3, 0, 3, 38400},       // a above 32767: a 16.16 product
  };
  for (const Case& c : cases) {
    const FNT_ScaleRule r = FNT_makeScaleRule(c.ppem, c.upem);
    EXPECT_EQ(r.form, c.form) << c.ppem << "/" << c.upem;
    EXPECT_EQ(FNT_applyScale(r, c.v), c.want) << c.ppem << "/" << c.upem << " " << c.v;
  }
  const FNT_ScaleRule r = FNT_makeScaleRule(12, 2048);
  EXPECT_EQ(r.a, 3);
  EXPECT_EQ(r.units, 8);
  EXPECT_EQ(r.shift, 3);
}

// ---- auto-hinter ------------------------------------------------------------

struct Hinter {
  FNT_Context* c = FNT_newContext(nullptr);
  FNT_AutoHinter* h = nullptr;
  Hinter(std::int32_t cap, std::int32_t x, std::int32_t base, std::int32_t desc, std::int32_t kind,
         std::int32_t ppem = 12, std::int32_t upem = 2048) {
    FNT_newAutoHinter(c, 100, upem, &h);
    std::int16_t g[54] = {};
    g[3] = std::int16_t(cap);
    g[9] = std::int16_t(x);
    g[15] = std::int16_t(base);
    g[21] = std::int16_t(desc);
    FNT_setAutoHintGlobals(h, g, kind);
    FNT_setAutoHintSize(h, ppem, ppem);
  }
  ~Hinter() { FNT_freeContextAll(c); }
};

TEST_F(FntScaler, AutoHinterRoundsTheXHeightByFontKind) {
  struct Case {
    std::int32_t x, kind, want;
  } cases[] = {{1062, 1, 384}, {1062, 2, 384}, {1085, 1, 448}, {1085, 2, 384}};
  for (const Case& c : cases) {
    Hinter h(1466, c.x, 0, -431, c.kind);
    ASSERT_FALSE(h.h->disabled);
    // The x-height lands on its rounded place (up to the half-unit rounding
    // of the band offsets), the baseline on 0, the cap height on a pixel.
    EXPECT_NEAR(FNT_autoHintMapY(h.h, c.x), c.want, 1) << c.x << " kind " << c.kind;
    EXPECT_NEAR(FNT_autoHintMapY(h.h, 0), 0, 1);
    EXPECT_EQ(FNT_autoHintMapY(h.h, 1466) & 63, 0);
    // Between the zones the mapping is linear and monotonic.
    EXPECT_LT(FNT_autoHintMapY(h.h, 500), FNT_autoHintMapY(h.h, 600));
  }
}

TEST_F(FntScaler, PointsOnTheXHeightBelongToTheBandBelowTheCapHeight) {
  Hinter h(1466, 1062, 0, -431, 1);
  const FNT_F26Dot6 at = FNT_autoHintMapY(h.h, 1062);
  EXPECT_EQ(at, FNT_fixMul(h.h->scale[1], 1062) + h.h->offset[1]);
  Hinter same(1062, 1062, 0, -431, 1);  // cap height equal to the x-height: band 0
  EXPECT_EQ(FNT_autoHintMapY(same.h, 1062), FNT_fixMul(same.h->scale[0], 1062) + same.h->offset[0]);
}

TEST_F(FntScaler, AnOutOfOrderZoneTableDisablesTheMapping) {
  Hinter h(1466, 0, 100, -431, 1);  // x-height below the baseline
  EXPECT_TRUE(h.h->disabled);
  FNT_Outline o{};
  o.context = h.c;
  FNT_outlineReserve(&o, 0, 0);
  FNT_outlineSetPhantoms(&o, 0, 640, 0, 0);
  EXPECT_EQ(FNT_autoHintGlyph(h.h, &o, FNT_HINT_LIGHT, false), -100);
  FNT_outlineFree(&o);
  std::int16_t g[54] = {};
  h.h->headMarker = 0;
  EXPECT_EQ(FNT_setAutoHintGlobals(h.h, g, 1), -1);
}

TEST_F(FntScaler, ZonesComeFromT2kgOrFromTheOutlines) {
  const auto capital = CompactGlyph({Square(0, 0, 600, 700)});
  const auto small = CompactGlyph({Square(0, 0, 500, 480)});
  const auto round = CompactGlyph({Square(0, -12, 500, 492)});
  std::map<std::uint32_t, std::uint32_t> cmap;
  for (char c : std::string("EFHIL")) cmap[std::uint32_t(c)] = 1;
  cmap['z'] = 2;
  for (char c : std::string("eco")) cmap[std::uint32_t(c)] = 3;
  Face measured(CompactFont({{}, capital, small, round}, cmap));
  ASSERT_TRUE(measured.font);
  std::int16_t g[54];
  FNT_autoHintMeasure(measured.font, g);
  EXPECT_EQ(g[3], 700);      // cap height flat
  EXPECT_EQ(g[9], 480);      // x-height flat
  EXPECT_EQ(g[10], 492);     // x-height round: the overshoot of "eco"
  EXPECT_EQ(g[11], 12);
  Buf t2kg;
  t2kg.u16(1);
  for (int z = 0; z < 10; ++z) t2kg.u16(std::uint32_t(100 * z)).u16(std::uint32_t(z));
  for (int k = 0; k < 24; ++k) t2kg.u16(0);
  Face given(CompactFont({{}, capital, small, round}, cmap, u"Box Test", 1000, {{"T2KG", t2kg.b}}));
  ASSERT_TRUE(given.font);
  FNT_autoHintMeasure(given.font, g);
  EXPECT_EQ(g[3], 100);  // zone 1 from the table, nothing measured
  EXPECT_EQ(g[4], 101);
  EXPECT_EQ(g[9], 300);
}

// ---- pipeline ---------------------------------------------------------------

TEST_F(FntScaler, AFullyCoveredPixelHasCoverage126) {
  Face f(CompactFont({{}, CompactGlyph({Square(0, 0, 1000, 1000)})}, {{'A', 1}}));
  ASSERT_TRUE(f.scaler);
  ASSERT_EQ(f.Render('A', 3, FNT_RENDER_BITMAP), 0);
  const FNT_Glyph& g = f.scaler->glyph;
  EXPECT_EQ(g.width, 20);
  EXPECT_EQ(g.rows, 20);
  EXPECT_EQ(g.pitch, 20);
  EXPECT_EQ(g.left, 2 * 64);  // the left bearing of 100 units moves the square right
  EXPECT_EQ(g.top, 20 * 64);
  EXPECT_EQ(f.At(10, 10), 126);
  EXPECT_EQ(f.At(0, 0), 126);
  EXPECT_EQ(g.advanceX, 12 << 16);  // 600 units at 20 ppem
}

TEST_F(FntScaler, HalfCoveredPixelsGetHalfCoverage) {
  // x from 0 to 1025 units at 20 ppem: 20.5 pixels; the last column half.
  Face f(CompactFont({{}, CompactGlyph({Square(0, 0, 1025, 1000)})}, {{'A', 1}}));
  ASSERT_EQ(f.Render('A', 3, FNT_RENDER_BITMAP), 0);
  EXPECT_EQ(f.scaler->glyph.width, 21);
  EXPECT_NEAR(f.At(5, 20), 63, 1);
}

TEST_F(FntScaler, MetricsOnlyComputesTheBoxWithoutABitmap) {
  Face f(CompactFont({{}, CompactGlyph({Square(100, 0, 500, 700)})}, {{'A', 1}}));
  ASSERT_EQ(f.Render('A', 3, FNT_RENDER_BITMAP | FNT_RENDER_METRICS_ONLY), 0);
  EXPECT_EQ(f.scaler->glyph.bitmap, nullptr);
  EXPECT_EQ(f.scaler->glyph.width, 8);
  EXPECT_EQ(f.scaler->glyph.rows, 14);
  EXPECT_EQ(f.scaler->glyph.left, 2 * 64);
}

TEST_F(FntScaler, AThinStemBetweenPixelCentresStillShowsInOneBit) {
  // At 10 ppem and 1000 units a pixel is 100 units; the stem from 160 to 190
  // covers no pixel centre (150, 250).
  Face f(CompactFont({{}, CompactGlyph({Square(160, 0, 190, 500)})}, {{'I', 1}}), 10);
  ASSERT_EQ(f.Render('I', 0, FNT_RENDER_BITMAP), 0);
  const FNT_Glyph& g = f.scaler->glyph;
  ASSERT_EQ(g.mono, 1);
  ASSERT_EQ(g.width, 1);
  int set = 0;
  for (int r = 0; r < g.rows; ++r) set += (f.At(r, 0) & 0x80) ? 1 : 0;
  EXPECT_EQ(set, g.rows);
  // With dropout control off the stem vanishes.
  f.scaler->scanControl = 0;
  ASSERT_EQ(f.Render('I', 0, FNT_RENDER_BITMAP), 0);
  set = 0;
  for (int r = 0; r < f.scaler->glyph.rows; ++r) set += (f.At(r, 0) & 0x80) ? 1 : 0;
  EXPECT_EQ(set, 0);
}

TEST_F(FntScaler, CentringMovesTheGlyphByHalfTheAdvanceRounding) {
  // 600 units at 11 ppem: 422/64 pixels, rounded to 448/64; with centring
  // the contours move right by 13/64, the advance stays.
  auto font = CompactFont({{}, CompactGlyph({Square(0, 0, 400, 400)})}, {{'A', 1}});
  Face plain(font, 11), centred(font, 11);
  ASSERT_EQ(plain.Render('A', 3, FNT_RENDER_BITMAP), 0);
  ASSERT_EQ(centred.Render('A', 3, FNT_RENDER_BITMAP | FNT_RENDER_CENTRE), 0);
  EXPECT_EQ(plain.scaler->glyph.advanceX, 7 << 16);
  EXPECT_EQ(centred.scaler->glyph.advanceX, 7 << 16);
  EXPECT_EQ(plain.scaler->glyph.left, 64);
  EXPECT_EQ(centred.scaler->glyph.left, 64);
  // The first column: 58/64 covered plainly, 45/64 centred.
  EXPECT_NEAR(plain.At(2, 0), 58 * 126 / 64, 2);
  EXPECT_NEAR(centred.At(2, 0), 45 * 126 / 64, 2);
}

TEST_F(FntScaler, SlantedTransformsShearTheGlyph) {
  Face f(CompactFont({{}, CompactGlyph({Square(0, 0, 100, 1000)})}, {{'I', 1}}));
  const FNT_Fixed t[4] = {20 << 16, FNT_Fixed(20 * 65536 * 0.650288), 0, 20 << 16};
  FNT_setTransform(f.scaler, true, 72, 72, t, &f.error);
  ASSERT_EQ(f.error, 0);
  EXPECT_FALSE(f.scaler->identity);
  EXPECT_EQ(f.scaler->ppemX, 20);
  EXPECT_EQ(f.scaler->ppemY, 24);  // the slanted column is longer
  ASSERT_EQ(f.Render('I', 3, FNT_RENDER_BITMAP), 0);
  EXPECT_GT(f.scaler->glyph.width, 12);  // a 1-pixel bar leaning over 13 pixels
}

TEST_F(FntScaler, BadRequestsEndTheRenderAndFreeTheFace) {
  struct Case {
    const char* what;
    std::int32_t mode;
    FNT_Fixed size;
    std::int32_t code;
  } cases[] = {{"mode 6", 6, 20 << 16, FNT_ERR_BAD_MODE},
               {"ppem 0", 3, 0, FNT_ERR_BAD_FONT},
               {"huge transform", 3, 0x7FFF0000, FNT_ERR_BAD_FONT}};
  for (const Case& c : cases) {
    Face f(CompactFont({{}, CompactGlyph({Square(0, 0, 100, 100)})}, {{'A', 1}}));
    ASSERT_TRUE(f.scaler);
    const FNT_Fixed t[4] = {c.size, 0, 0, c.size};
    std::int32_t e = 0;
    FNT_setTransform(f.scaler, true, 72, 72, t, &e);
    if (e) {
      f.context = nullptr;
      EXPECT_EQ(e, c.code) << c.what;
      continue;
    }
    EXPECT_EQ(f.Render('A', c.mode, FNT_RENDER_BITMAP), c.code) << c.what;
  }
}

TEST_F(FntScaler, StrokeFontsWidenOrDrawTheirStrokes) {
  StrokeGlyph bar;
  bar.strokes = {{{500, 0}, {500, 700}}};
  auto file = StrokeFont({{}, bar}, {{'l', 1}}, {{"ffst", Ffst(0, 40, 120)}});
  Face wide(file, 40), direct(file, 20);
  ASSERT_EQ(wide.Render('l', 3, FNT_RENDER_BITMAP), 0);   // 40 ppem: widened
  ASSERT_EQ(direct.Render('l', 3, FNT_RENDER_BITMAP), 0); // 20 ppem gray: drawn as bands
  // A stroke 160 units wide: 6.4 pixels at 40 ppem, 3.2 at 20.
  EXPECT_NEAR(wide.scaler->glyph.width, 7, 1);
  EXPECT_NEAR(direct.scaler->glyph.width, 4, 1);
  EXPECT_EQ(wide.At(wide.scaler->glyph.rows / 2, wide.scaler->glyph.width / 2), 126);
  EXPECT_EQ(direct.At(direct.scaler->glyph.rows / 2, direct.scaler->glyph.width / 2), 126);
}

// ---- FreeType faces against FreeType ----------------------------------------

struct Agreement {
  int glyphs = 0, identical = 0;
  long long pixels = 0, pixelsAgree = 0;
};

Agreement CompareWithFreeType(const char* path, std::int32_t ppem, std::uint32_t flags,
                              platform::testing::FtHinting hinting) {
  Agreement a;
  auto bytes = platform::testing::ReadFileBytes(path);
  auto ref = platform::testing::FtReference::Open(bytes);
  Face f(bytes, ppem);
  if (!ref || !f.scaler) return a;
  for (int gi = 0; gi < ref->GlyphCount(); ++gi) {
    platform::testing::FtBitmap want;
    if (!ref->Render(std::uint32_t(gi), ppem, hinting, &want)) continue;
    if (f.Render(std::uint32_t(gi), 3, flags | FNT_RENDER_GLYPH_INDEX | FNT_RENDER_BITMAP)) break;
    const FNT_Glyph& g = f.scaler->glyph;
    ++a.glyphs;
    const bool box = g.width == want.width && g.rows == want.rows && (g.left >> 6) == want.left &&
                     (g.top >> 6) == want.top && (want.pixels.empty() || g.bitmap);
    bool same = box;
    for (int r = 0; box && r < want.rows; ++r)
      for (int c = 0; c < want.width; ++c) {
        ++a.pixels;
        const bool ok = f.At(r, c) == FNT_coverage126(want.pixels[std::size_t(r * want.width + c)]);
        a.pixelsAgree += ok;
        same = same && ok;
      }
    a.identical += same;
  }
  return a;
}

TEST_F(FntScaler, FreeTypeFacesRenderAsFreeTypeRendersThem) {
  using H = platform::testing::FtHinting;
  struct Case {
    const char* path;
    std::int32_t ppem;
    std::uint32_t flags;
    H hinting;
    const char* name;
  } cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, 0, H::None, "DejaVuSans 16 unhinted"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48, 0, H::None, "DejaVuSans 48 unhinted"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, FNT_RENDER_LIGHT, H::LightAuto, "DejaVuSans 16 light"},
      {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", 24, FNT_RENDER_LIGHT, H::LightAuto, "NanumGothic 24 light"},
  };
  for (const Case& c : cases) {
    const Agreement a = CompareWithFreeType(c.path, c.ppem, c.flags, c.hinting);
    std::printf("[ agreement ] %s: %d of %d glyphs identical, %lld of %lld pixels\n", c.name, a.identical, a.glyphs,
                a.pixelsAgree, a.pixels);
    EXPECT_GT(a.glyphs, 1000) << c.name;
    EXPECT_EQ(a.identical, a.glyphs) << c.name;
  }
}

TEST_F(FntScaler, AFaultyHintingProgramEndsOnlyThatProgram) {
  // DejaVu Sans Mono with its font program replaced by stray ENDFs: the font
  // program faults at its first byte, and hinted renders go on.
  auto bytes = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  ASSERT_FALSE(bytes.empty());
  const std::uint32_t n = std::uint32_t(bytes[4] << 8 | bytes[5]);
  bool patched = false;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint8_t* e = &bytes[12 + 16 * i];
    if (std::string(reinterpret_cast<const char*>(e), 4) != "fpgm") continue;
    const std::uint32_t off = std::uint32_t(e[8]) << 24 | e[9] << 16 | e[10] << 8 | e[11];
    const std::uint32_t len = std::uint32_t(e[12]) << 24 | e[13] << 16 | e[14] << 8 | e[15];
    for (std::uint32_t k = 0; k < len; ++k) bytes[off + k] = 0x2D;
    patched = true;
  }
  ASSERT_TRUE(patched);
  Face broken(bytes, 16);
  ASSERT_TRUE(broken.scaler);
  for (std::uint32_t code : {std::uint32_t('A'), std::uint32_t('g')}) {
    ASSERT_EQ(broken.Render(code, 3, FNT_RENDER_BITMAP | FNT_RENDER_INSTRUCTIONS), 0) << code;
    EXPECT_GT(broken.scaler->glyph.width, 0) << code;
    EXPECT_TRUE(broken.scaler->glyph.bitmap) << code;
  }
  FNT_HintState* h = broken.scaler->instructions;
  ASSERT_TRUE(h);
  EXPECT_EQ(FNT_runHintProgram(h, FNT_PROGRAM_FONT, h->fpgm, h->fpgmLength), FNT_HINT_FAULT);
  EXPECT_EQ(h->ip, 1);
}

TEST_F(FntScaler, FacesOfFewerThan1000GlyphsAreOfAutoHintKindOne) {
  for (int glyphs : {999, 1000}) {
    Face f(CompactFont(std::vector<std::vector<std::uint8_t>>(std::size_t(glyphs)), {}));
    ASSERT_TRUE(f.scaler);
    EXPECT_EQ(f.scaler->fontKind, glyphs < 1000 ? 1 : 2) << glyphs;
  }
}

}  // namespace
