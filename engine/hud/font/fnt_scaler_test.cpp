// Tests of the scaler, the glyph pipeline and the auto-hinter; FreeType
// faces are checked against FreeType's own renders.
#include "engine/hud/font/fnt_scaler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/hud/font/fnt_autohint.h"
#include "engine/hud/font/fnt_hint.h"
#include "engine/hud/font/fnt_raster.h"
#include "engine/hud/font/fnt_testfonts.h"
#include "engine/hud/font/fonthost.h"
#include "platform/ftface/ftface.h"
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

// ---- the scan converter against FreeType's --------------------------------

// FreeType's rasterizers measure each pixel's exact covered area; the
// engine samples each pixel along its centre row and its centre column and
// blends the two, so edge pixels of slanted and curved edges differ by up to
// about a third of full coverage. Beyond that only pixels of features
// thinner than a pixel that miss both the centre row and the centre column
// (one in ten thousand); and 1-bit pixels whose centres lie within the
// curve tolerance (1/32 pixel) of an edge, which the engine's chords and
// FreeType's curves put on either side (under one in a hundred).
constexpr int kCoverageTolerance = 48;  // of 126

struct RasterAgreement {
  int glyphs = 0;
  long long pixels = 0, grayOff = 0, monoOff = 0;
  int worst = 0;
};

void* TestAlloc(std::size_t n) { return std::malloc(n); }
void TestFree(void* p) { std::free(p); }
void* TestRealloc(void* p, std::size_t n) { return std::realloc(p, n); }

// Renders every step-th glyph through the pipeline unhinted and rasterizes
// the very outline the pipeline kept with FreeType: 8-bit coverage within
// the tolerance, and 1-bit pixels (both without dropout control) alike.
RasterAgreement CompareRasterWithFreeType(const char* path, std::int32_t ppem, int step) {
  RasterAgreement a;
  Face f(platform::testing::ReadFileBytes(path), ppem);
  if (!f.scaler) return a;
  f.scaler->scanControl = 0;
  platform::ftface::Rasterizer* raster = nullptr;
  if (platform::ftface::OpenRasterizer({TestAlloc, TestFree, TestRealloc}, &raster)) return a;
  std::vector<std::uint8_t> want;
  for (int gi = 0; gi < FNT_glyphCount(f.font); gi += step) {
    for (int mode : {3, 0}) {
      if (f.Render(std::uint32_t(gi), mode, FNT_RENDER_GLYPH_INDEX | FNT_RENDER_BITMAP | FNT_RENDER_KEEP_OUTLINE))
        return a;
      const FNT_Glyph& g = f.scaler->glyph;
      const FNT_Outline& o = f.scaler->outline;
      if (!g.bitmap || o.pointCount == 0) break;
      const platform::ftface::RasterOutline ro{o.x, o.y, o.onCurve, o.ends, o.contourCount, o.pointCount,
                                               o.curveOrder, false};
      want.assign(std::size_t(g.pitch) * std::size_t(g.rows), 0);
      if (platform::ftface::Rasterize(raster, ro, mode == 0, g.left >> 6, g.top >> 6, g.width, g.rows, g.pitch,
                                      want.data()))
        continue;
      if (mode == 3) {
        ++a.glyphs;
        a.pixels += g.width * g.rows;
        for (std::size_t k = 0; k < want.size(); ++k) {
          const int d = std::abs(int(g.bitmap[k]) - int(FNT_coverage126(want[k])));
          a.grayOff += d > kCoverageTolerance;
          a.worst = d > a.worst ? d : a.worst;
        }
      } else {
        for (std::int32_t r = 0; r < g.rows; ++r)
          for (std::int32_t c = 0; c < g.width; ++c) {
            const std::size_t at = std::size_t(r) * std::size_t(g.pitch) + std::size_t(c >> 3);
            const int bit = 0x80 >> (c & 7);
            a.monoOff += (g.bitmap[at] & bit) != (want[at] & bit);
          }
      }
    }
  }
  platform::ftface::CloseRasterizer(raster);
  return a;
}

TEST_F(FntScaler, ScanConversionAgreesWithFreeTypesRasterizers) {
  struct Case {
    const char* path;
    std::int32_t ppem;
  } cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 9},   {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16},  {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48},
      {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", 12},  {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", 24},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", 20},
  };
  for (const Case& c : cases) {
    const RasterAgreement a = CompareRasterWithFreeType(c.path, c.ppem, 7);
    std::printf("[ agreement ] %s at %d: %d glyphs, %lld pixels; gray: %lld off by more than %d (worst %d); "
                "1-bit: %lld differ\n",
                c.path, c.ppem, a.glyphs, a.pixels, a.grayOff, kCoverageTolerance, a.worst, a.monoOff);
    EXPECT_GT(a.glyphs, 400) << c.path;
    EXPECT_LE(a.grayOff * 10000, a.pixels) << c.path << " " << c.ppem;
    EXPECT_LE(a.monoOff * 100, a.pixels) << c.path << " " << c.ppem;
  }
}

TEST_F(FntScaler, AFaultyHintingProgramEndsOnlyTheHinting) {
  // DejaVu Sans Mono with its font program replaced by stray ENDFs: the font
  // program faults at its first byte; hinted renders go on, and the glyph
  // programs still run (these call no function).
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
  auto plain = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  Face broken(bytes, 16), hinted(plain, 16), unhinted(plain, 16);
  ASSERT_TRUE(broken.scaler);
  int differ = 0, moved = 0;
  for (std::uint32_t code : {std::uint32_t('A'), std::uint32_t('g'), std::uint32_t('m')}) {
    ASSERT_EQ(broken.Render(code, 3, FNT_RENDER_BITMAP | FNT_RENDER_INSTRUCTIONS), 0) << code;
    ASSERT_TRUE(broken.scaler->instructions) << code;
    ASSERT_EQ(hinted.Render(code, 3, FNT_RENDER_BITMAP | FNT_RENDER_INSTRUCTIONS), 0) << code;
    ASSERT_TRUE(hinted.scaler->instructions) << code;
    EXPECT_EQ(hinted.scaler->instructions->fault, 0) << code;
    ASSERT_EQ(unhinted.Render(code, 3, FNT_RENDER_BITMAP), 0) << code;
    const FNT_Glyph& a = broken.scaler->glyph;
    const FNT_Glyph& h = hinted.scaler->glyph;
    const FNT_Glyph& u = unhinted.scaler->glyph;
    ASSERT_TRUE(a.bitmap && a.width > 0 && a.rows > 0) << code;
    EXPECT_EQ(a.advanceX, h.advanceX) << code;  // a fixed-pitch face
    moved += a.width != u.width || a.rows != u.rows ||
             std::vector<std::uint8_t>(a.bitmap, a.bitmap + a.width * a.rows) !=
                 std::vector<std::uint8_t>(u.bitmap, u.bitmap + u.width * u.rows);
    differ += a.width != h.width || a.rows != h.rows ||
              std::vector<std::uint8_t>(a.bitmap, a.bitmap + a.width * a.rows) !=
                  std::vector<std::uint8_t>(h.bitmap, h.bitmap + h.width * h.rows);
  }
  EXPECT_GT(moved, 0);   // the glyph programs ran on the faulty face
  EXPECT_GT(differ, 0);  // but without the font program's functions
  FNT_HintState* st = broken.scaler->instructions;
  ASSERT_TRUE(st);
  EXPECT_EQ(FNT_runHintProgram(st, FNT_PROGRAM_FONT, st->fpgm, st->fpgmLength), FNT_HINT_FAULT);
  EXPECT_EQ(st->ip, 1);
}

TEST_F(FntScaler, FacesOfFewerThan1000GlyphsAreOfAutoHintKindOne) {
  for (int glyphs : {999, 1000}) {
    Face f(CompactFont(std::vector<std::vector<std::uint8_t>>(std::size_t(glyphs)), {}));
    ASSERT_TRUE(f.scaler);
    EXPECT_EQ(f.scaler->fontKind, glyphs < 1000 ? 1 : 2) << glyphs;
  }
}


// ---- TrueType glyph records -------------------------------------------------

const char* const kRealFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",     "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
    "/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf",
};

TEST_F(FntScaler, SimpleGlyphOutlinesEqualFreeTypesPointForPoint) {
  long long glyphs = 0, equal = 0, points = 0;
  for (const char* path : kRealFonts) {
    const auto bytes = platform::testing::ReadFileBytes(path);
    auto ref = platform::testing::FtReference::Open(bytes);
    Face f(bytes);
    ASSERT_TRUE(ref && f.scaler) << path;
    FNT_Outline o{};
    o.context = f.context;
    for (int gi = 0; gi < ref->GlyphCount(); ++gi) {
      std::int32_t advance = 0;
      FNT_loadOutline(f.font, std::uint32_t(gi), &o, &advance, nullptr);
      if (o.contourCount < 0) continue;
      std::vector<long> xy;
      std::vector<short> ends;
      ASSERT_TRUE(ref->Outline(std::uint32_t(gi), &xy, &ends)) << path << " " << gi;
      ++glyphs;
      // FreeType puts the origin phantom point (x minimum less the left
      // bearing) at 0.
      const std::int32_t n = o.pointCount, origin = o.x[n];
      bool same = o.pointCount * 2 == std::int32_t(xy.size()) && o.contourCount == std::int32_t(ends.size()) &&
                  advance == ref->Advance(std::uint32_t(gi));
      for (std::int32_t k = 0; same && k < o.pointCount; ++k)
        same = o.x[k] - origin == xy[std::size_t(2 * k)] && o.y[k] == xy[std::size_t(2 * k + 1)];
      for (std::int32_t c = 0; same && c < o.contourCount; ++c) same = o.ends[c] == ends[std::size_t(c)];
      // The advance phantom point lies one advance right of the origin.
      same = same && o.x[n + 1] - o.x[n] == advance;
      equal += same;
      points += o.pointCount;
      EXPECT_TRUE(same) << path << " glyph " << gi;
    }
    FNT_outlineFree(&o);
  }
  std::printf("[ agreement ] simple glyphs: %lld of %lld equal FreeType's outlines (%lld points)\n", equal, glyphs,
              points);
  EXPECT_GT(glyphs, 30000);
  EXPECT_EQ(equal, glyphs);
}

TEST_F(FntScaler, CompositeGlyphsMergeTheirComponentsAsFreeTypeDoes) {
  // At 32 ppem a 2048-unit em is one 26.6 unit per font unit, so the merged
  // outline reads in font units. Components that ask for rounded offsets
  // are put on whole pixels (64 units) here, where FreeType leaves unhinted
  // offsets as they are: the points of one contour all move alike, by less
  // than a pixel (half a pixel for the offset's rounding; nested components
  // round once per level).
  long long composites = 0, equal = 0, rounded = 0, beyondHalf = 0;
  for (const char* path : {kRealFonts[0], kRealFonts[1], kRealFonts[2]}) {
    const auto bytes = platform::testing::ReadFileBytes(path);
    auto ref = platform::testing::FtReference::Open(bytes);
    Face f(bytes, 32);
    ASSERT_TRUE(ref && f.scaler) << path;
    ASSERT_EQ(FNT_unitsPerEm(f.font), 2048);
    FNT_Outline probe{};
    probe.context = f.context;
    for (int gi = 0; gi < ref->GlyphCount(); ++gi) {
      FNT_loadOutline(f.font, std::uint32_t(gi), &probe, nullptr, nullptr);
      if (probe.contourCount >= 0) continue;
      ASSERT_EQ(f.Render(std::uint32_t(gi), 3, FNT_RENDER_GLYPH_INDEX | FNT_RENDER_OFFSETS | FNT_RENDER_KEEP_OUTLINE),
                0);
      std::vector<long> xy;
      std::vector<short> ends;
      ASSERT_TRUE(ref->Outline(std::uint32_t(gi), &xy, &ends));
      const FNT_Outline& o = f.scaler->outline;
      ++composites;
      ASSERT_EQ(o.pointCount * 2, std::int32_t(xy.size())) << path << " glyph " << gi;
      ASSERT_EQ(o.contourCount, std::int32_t(ends.size())) << path << " glyph " << gi;
      bool same = true;
      std::int32_t from = 0;
      for (std::int32_t c = 0; c < o.contourCount; ++c) {
        ASSERT_EQ(o.ends[c], ends[std::size_t(c)]);
        const long dx = o.x[from] - xy[std::size_t(2 * from)], dy = o.y[from] - xy[std::size_t(2 * from + 1)];
        EXPECT_LE(std::abs(dx), 64) << path << " glyph " << gi;
        EXPECT_LE(std::abs(dy), 64) << path << " glyph " << gi;
        beyondHalf += std::abs(dx) > 32 || std::abs(dy) > 32;
        for (std::int32_t k = from; k <= o.ends[c]; ++k) {
          EXPECT_EQ(o.x[k] - xy[std::size_t(2 * k)], dx) << path << " glyph " << gi << " point " << k;
          EXPECT_EQ(o.y[k] - xy[std::size_t(2 * k + 1)], dy) << path << " glyph " << gi << " point " << k;
        }
        same = same && dx == 0 && dy == 0;
        from = o.ends[c] + 1;
      }
      equal += same;
      rounded += !same;
    }
    FNT_outlineFree(&probe);
  }
  std::printf("[ agreement ] composites: %lld, %lld equal FreeType's, %lld moved by rounded offsets (%lld contours "
              "by more than half a pixel)\n",
              composites, equal, rounded, beyondHalf);
  EXPECT_GT(composites, 1000);
}

// A square of the given corners as a TrueType contour (clockwise).
Contour TtSquare(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

TEST_F(FntScaler, TrueTypeRecordsLoadWithTheirMetricsAndComponents) {
  const auto square = TtSimple({TtSquare(100, 0, 500, 700)}, {0xB0, 0x01});
  const auto composite = TtComposite({{1, 0, 0, 0x0002, {}},               // as it is
                                      {1, 1000, 50, 0x0002, {0x2000}},     // half size, moved
                                      {1, 4, 0, 0x0000, {}}},              // point 4 onto point 0
                                     1500, 700);
  const auto file = TrueTypeFont({{}, square, composite, {}}, {{'A', 1}, {'B', 2}, {' ', 3}});
  Face f(file, 10);
  ASSERT_TRUE(f.scaler);
  FNT_Outline o{};
  o.context = f.context;
  std::int32_t advance = 0;
  FNT_loadOutline(f.font, 1, &o, &advance, nullptr);
  ASSERT_EQ(o.contourCount, 1);
  ASSERT_EQ(o.pointCount, 4);
  EXPECT_EQ(o.x[2], 500);
  EXPECT_EQ(o.y[2], 700);
  EXPECT_EQ(o.instructionLength, 2);
  EXPECT_EQ(o.instructions[0], 0xB0);
  EXPECT_EQ(advance, 600);
  // Phantom points: origin at xMin less the left bearing (0), the advance,
  // the top origin midway at yMax plus the top bearing, the bottom an
  // advance height below it (both 0 without "vhea" and "vmtx").
  EXPECT_EQ(o.x[4], 100);
  EXPECT_EQ(o.x[5], 700);
  EXPECT_EQ(o.x[6], 400);
  EXPECT_EQ(o.y[6], 700);
  EXPECT_EQ(o.y[7], 700);
  // The composite keeps its records: three components of eight values.
  FNT_loadOutline(f.font, 2, &o, nullptr, nullptr);
  EXPECT_LT(o.contourCount, 0);
  ASSERT_EQ(o.componentLength, 3 * FNT_COMPONENT_VALUES);
  EXPECT_EQ(o.components[FNT_COMPONENT_VALUES + 2], 1000);
  EXPECT_EQ(o.components[FNT_COMPONENT_VALUES + 4], 0x2000);
  EXPECT_EQ(o.components[FNT_COMPONENT_VALUES + 7], 0x2000);
  // Equal loca offsets: no contours, the glyph's metrics.
  FNT_loadOutline(f.font, 3, &o, &advance, nullptr);
  EXPECT_EQ(o.pointCount, 0);
  EXPECT_EQ(o.contourCount, 0);
  EXPECT_EQ(o.x[1] - o.x[0], 600);
  FNT_outlineFree(&o);
  // Through the pipeline at 10 ppem (1000 units are 640 in 26.6): the
  // second copy is half size and 1000 units right and 50 up; the third puts
  // its point 0 onto merged point 4, the second copy's first point.
  ASSERT_EQ(f.Render('B', 3, FNT_RENDER_KEEP_OUTLINE | FNT_RENDER_OFFSETS), 0);
  const FNT_Outline& m = f.scaler->outline;
  ASSERT_EQ(m.contourCount, 3);
  ASSERT_EQ(m.pointCount, 12);
  EXPECT_EQ(m.ends[1], 7);
  auto u = [](int v) { return (v * 64 * 10 + 500) / 1000; };
  EXPECT_EQ(m.x[0], u(100));
  EXPECT_EQ(m.x[4], FNT_fixMul(u(100), 0x8000) + u(1000));
  EXPECT_EQ(m.y[6], FNT_fixMul(u(700), 0x8000) + u(50));
  EXPECT_EQ(m.x[8], m.x[4]);
  EXPECT_EQ(m.y[8], m.y[4]);
  EXPECT_EQ(m.x[10] - m.x[8], m.x[2] - m.x[0]);
}


TEST(FntRaster, CurveToleranceAndCoverageMerge) {
  EXPECT_EQ(FNT_curveTolerance(true, 0), 2);
  EXPECT_EQ(FNT_curveTolerance(false, 0), 4);
  EXPECT_EQ(FNT_curveTolerance(false, 9), 9);  // raised to the size value
  EXPECT_EQ(FNT_curveTolerance(true, 40), 16);
  // Weights 3970 - (63 - v)^2: a half-covered value outweighs a full or an
  // empty one almost entirely.
  EXPECT_EQ(FNT_mergeCoverage(126, 126), 126);
  EXPECT_EQ(FNT_mergeCoverage(0, 0), 0);
  EXPECT_EQ(FNT_mergeCoverage(0, 63), (63 * 3970 + 3971 / 2) / 3971);
  EXPECT_EQ(FNT_mergeCoverage(126, 32), (126 * 1 + 32 * 3009 + 3010 / 2) / 3010);
  EXPECT_EQ(FNT_mergeCoverage(1, 126), 2);  // weights 126 and 1
  EXPECT_EQ(FNT_mergeCoverage(126, 1), 2);
}

// The interpreter's side, faked: counts its calls and answers a SCANCTRL value.
struct FakeHinter {
  static int sizes, glyphs;
  static std::int32_t scanControl;
  static void SetSize(FNT_Scaler*, std::int32_t, std::int32_t) { ++sizes; }
  static void Hint(FNT_Scaler*, FNT_Outline* o, const std::int32_t*, const std::int32_t*) {
    ++glyphs;
    for (std::int32_t k = 0; k < o->pointCount; ++k) o->x[k] += 64;  // a visible move
  }
  static std::int32_t Scan(FNT_Scaler*) { return scanControl; }
};
int FakeHinter::sizes = 0, FakeHinter::glyphs = 0;
std::int32_t FakeHinter::scanControl = -1;
const FNT_TrueTypeHinter kFakeHinter{FakeHinter::SetSize, FakeHinter::Hint, FakeHinter::Scan};

struct WithFakeHinter {
  const FNT_TrueTypeHinter* installed = FNT_trueTypeHinter();
  WithFakeHinter() {
    FakeHinter::sizes = FakeHinter::glyphs = 0;
    FakeHinter::scanControl = -1;
    FNT_setTrueTypeHinter(&kFakeHinter);
  }
  ~WithFakeHinter() { FNT_setTrueTypeHinter(installed); }
};

// A 30-unit stem between the pixel centres at 10 ppem, with instructions so
// that the face counts as hinted.
std::vector<std::uint8_t> ThinStemFont() {
  return TrueTypeFont({{}, TtSimple({TtSquare(160, 0, 190, 500)}, {0xB0, 0x00})}, {{'I', 1}});
}

int SetPixels(const Face& f) {
  int set = 0;
  for (int r = 0; r < f.scaler->glyph.rows; ++r)
    for (int c = 0; c < f.scaler->glyph.width; ++c) set += (f.At(r, c >> 3) & (0x80 >> (c & 7))) ? 1 : 0;
  return set;
}

TEST_F(FntScaler, InstructionsRunOnlyWhenAskedAndScanControlRulesDropouts) {
  WithFakeHinter fake;
  Face f(ThinStemFont(), 10);
  ASSERT_TRUE(f.scaler);
  EXPECT_EQ(FakeHinter::sizes, 1);  // the transform was applied
  // The font manager's flags leave the instructions alone.
  ASSERT_EQ(f.Render('I', 0, 0x242), 0);
  EXPECT_EQ(FakeHinter::glyphs, 0);
  ASSERT_EQ(f.Render('I', 0, FNT_RENDER_BITMAP | FNT_RENDER_INSTRUCTIONS), 0);
  EXPECT_EQ(FakeHinter::glyphs, 1);
  // The origin sits at x minimum less a left bearing of 0: unhinted the stem
  // starts at 0; the fake moved it a pixel right.
  EXPECT_EQ(f.scaler->glyph.left, 64);
  // Dropout control: on by default at 10 ppem, off with SCANCTRL's 0x2000,
  // off above a SCANCTRL threshold of 9.
  struct Case {
    std::int32_t scanControl;
    int rows;
  } cases[] = {{-1, 5}, {FNT_SCAN_CONTROL_OFF | 0xFF, 0}, {9, 0}, {10, 5}};
  for (const Case& c : cases) {
    Face g(ThinStemFont(), 10);
    FakeHinter::scanControl = c.scanControl;
    ASSERT_EQ(g.Render('I', 0, FNT_RENDER_BITMAP), 0);
    EXPECT_EQ(SetPixels(g), c.rows) << c.scanControl;
  }
}

TEST_F(FntScaler, DropoutControlRunsUpToTheDefaultThreshold) {
  // From 2 to 3 units of 1000: at 255 and 256 ppem between the centres of
  // pixels 0 and 1.
  const auto file = TrueTypeFont({{}, TtSimple({TtSquare(2, 0, 3, 500)})}, {{'I', 1}});
  for (std::int32_t ppem : {FNT_SCAN_CONTROL_DEFAULT, FNT_SCAN_CONTROL_DEFAULT + 1}) {
    Face f(file, ppem);
    ASSERT_EQ(f.Render('I', 0, FNT_RENDER_BITMAP), 0);
    EXPECT_EQ(SetPixels(f) > 0, ppem <= 255) << ppem;
  }
}

TEST_F(FntScaler, DropoutMemorySkipsGlyphsThatNeededNoneUntilThePpemChanges) {
  Face f(TrueTypeFont({{}, TtSimple({TtSquare(100, 0, 500, 500)}), TtSimple({TtSquare(160, 0, 190, 500)})},
                      {{'O', 1}, {'I', 2}}),
         10);
  ASSERT_TRUE(f.scaler);
  ASSERT_EQ(f.Render('O', 0, FNT_RENDER_BITMAP), 0);  // a wide box: no dropout pixel
  ASSERT_EQ(f.Render('I', 0, FNT_RENDER_BITMAP), 0);  // the thin stem needs them
  EXPECT_EQ(f.scaler->dropoutMemory[0], 0x02);        // glyph 1 in x
  EXPECT_EQ(f.scaler->dropoutMemory[f.scaler->dropoutBytes], 0x02 | 0x04);  // in y both (no thin rows)
  EXPECT_EQ(SetPixels(f), 5);
  // A glyph remembered as needing none in x is drawn without: simulate
  // that for the stem, whose pixels then vanish.
  f.scaler->dropoutMemory[0] |= 0x04;
  ASSERT_EQ(f.Render('I', 0, FNT_RENDER_BITMAP), 0);
  EXPECT_EQ(SetPixels(f), 0);
  f.Size(11);
  EXPECT_EQ(f.scaler->dropoutMemory[0], 0);
  // 8-bit renders keep no memory.
  ASSERT_EQ(f.Render('O', 3, FNT_RENDER_BITMAP), 0);
  EXPECT_EQ(f.scaler->dropoutMemory[0], 0);
}

TEST_F(FntScaler, TheRenderHookSeesEveryGlyph) {
  Face f(ThinStemFont(), 20);
  int calls = 0;
  f.scaler->renderHook = [](FNT_Scaler* s, void* user) {
    ++*static_cast<int*>(user);
    EXPECT_EQ(s->glyph.advanceFlags & 1, 1);
  };
  f.scaler->renderHookUser = &calls;
  ASSERT_EQ(f.Render('I', 3, FNT_RENDER_BITMAP), 0);
  ASSERT_EQ(f.Render('I', 3, FNT_RENDER_METRICS_ONLY), 0);
  EXPECT_EQ(calls, 2);
}

TEST_F(FntScaler, SubpixelRendersIndexThePalette) {
  Face f(TrueTypeFont({{}, TtSimple({TtSquare(0, 0, 1000, 1000)}), TtSimple({TtSquare(500, 0, 1000, 1000)})},
                      {{'A', 1}, {'B', 2}}),
         20);
  // Table rule off the listed triples.
  EXPECT_EQ(f.scaler->subpixel[1][2][4], (1 + 2 + 1 + 2 + 4) / 4);
  EXPECT_EQ(f.scaler->subpixel[0][0][0], 0);  // the first listed triple
  EXPECT_EQ(f.scaler->subpixel[12][12][9], 120);  // the last listed triple
  ASSERT_EQ(f.Render('A', 3, FNT_RENDER_BITMAP | FNT_RENDER_SUBPIXEL), 0);
  const FNT_Glyph& g = f.scaler->glyph;
  EXPECT_EQ(g.width, 20);
  // A full interior pixel: all three levels full, the white of the palette's
  // listed (12, 12, 12) is not listed (a gray), so the rule gives 12.
  EXPECT_EQ(f.At(10, 10), f.scaler->subpixel[12][12][12]);
  for (int k = 0; k < g.width * g.rows; ++k) EXPECT_LT(g.bitmap[k], FNT_SUBPIXEL_COLOURS);
  EXPECT_EQ(FNT_subpixelPalette()[FNT_SUBPIXEL_COLOURS - 1], 0xFFFFFFFFu);
}


TEST_F(FntScaler, BadTrueTypeRecordsEndTheRender) {
  auto square = TtSimple({TtSquare(0, 0, 500, 500), TtSquare(100, 100, 400, 400)});
  auto backwards = square;
  backwards[12] = 0;  // the second contour ends before the first: 3, then 0
  backwards[13] = 0;
  auto longInstructions = TtSimple({TtSquare(0, 0, 500, 500)});
  longInstructions[12] = 0x7F;  // more instruction bytes than the record holds
  std::vector<std::vector<std::uint8_t>> many(2);
  Contour big;
  for (int k = 0; k < FNT_MAX_POINTS + 1; ++k) big.push_back({k % 1000, k / 1000});
  many[1] = TtSimple({big});
  struct Case {
    const char* name;
    std::vector<std::vector<std::uint8_t>> glyphs;
    std::int32_t error;
  } cases[] = {
      {"end points going back", {{}, backwards}, FNT_ERR_BAD_FONT},
      {"instructions past the record", {{}, longInstructions}, FNT_ERR_BAD_FONT},
      {"a composite made of itself", {{}, TtComposite({{1, 0, 0, 0x0002, {}}}, 10, 10)}, FNT_ERR_BAD_FONT},
      {"a point number past the merged points", {{}, TtComposite({{2, 9, 0, 0, {}}}, 10, 10), square},
       FNT_ERR_BAD_FONT},
      {"32001 points", many, FNT_ERR_TOO_MANY_POINTS},
      {"32000 points load", {{}, TtSimple({Contour(big.begin(), big.end() - 1)})}, 0},
  };
  for (const Case& c : cases) {
    Face f(TrueTypeFont(c.glyphs, {{'A', 1}}), 12);
    ASSERT_TRUE(f.scaler) << c.name;
    EXPECT_EQ(f.Render('A', 3, FNT_RENDER_BITMAP), c.error) << c.name;
  }
}

}  // namespace
