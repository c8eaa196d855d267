// Tests of PFR faces: files made by the project's PFR writer (every glyph
// program form, compounds, kerning, the record field widths) read by the
// engine's PFR reader and checked against FreeType's PFR driver, and the
// reader's own rules (glyph 0, auxiliary entry 7 and its caret, bounds on
// bad programs, the font matrix) on fixtures laid out byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine/hud/font/fnt_font.h"
#include "engine/hud/font/fnt_pfr.h"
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

// A circle of four cubic arcs of radius r about (cx, cy); k = r x 0.552.
PfrContour Circle(int cx, int cy, int r, int k) {
  return {{cx - r, cy},
          {{{{cx - r, cy + k}, {cx - k, cy + r}, {cx, cy + r}}},
           {{{cx + k, cy + r}, {cx + r, cy + k}, {cx + r, cy}}},
           {{{cx + r, cy - k}, {cx + k, cy - r}, {cx, cy - r}}},
           {{{cx - k, cy - r}, {cx - r, cy - k}, {cx - r, cy}}}}};
}

// Glyphs whose compact programs take every argument form and short form:
// shared coordinates become controlled ones (horizontal and vertical lines
// to them, indexes), near points byte deltas, far ones 16-bit values, and
// the small circle's arcs the horizontal-vertical curve forms.
std::vector<PfrGlyph> CompactGlyphs() {
  PfrGlyph ring;  // an outside and an inside contour
  ring.contours = {PFR_square(100, 0, 1300, 1400), PFR_square(400, 300, 1000, 1100)};
  PfrGlyph small;
  small.contours = {Circle(600, 500, 100, 55)};
  PfrGlyph serif;
  serif.contours = {{{0, 0},
                     {{{{0, 40}}},
                      {{{120, 40}}},
                      {{{130, 1300}}},
                      {{{10, 1310}, {-30, 1400}, {40, 1500}}},
                      {{{900, 1500}}},
                      {{{960, 1420}, {980, 1330}, {900, 1300}}},
                      {{{500, 1300}}},
                      {{{500, 40}}},
                      {{{620, 40}}},
                      {{{620, 0}}}}}};
  PfrGlyph big;
  big.contours = {Circle(1000, 700, 600, 331)};
  PfrGlyph pair;  // offsets of a byte and of a word, one of them negative
  pair.elements = {{0, 100, -50}, {1, 1100, 0}};
  PfrGlyph scaled;  // a doubled width and a halved height: exact products
  scaled.elements = {{0, 0, 0, 8192, 2048}, {2, -3000, 200}};
  PfrGlyph nested;  // a compound holding a compound
  nested.elements = {{4, 10, 20}, {1, 0, 2000}};
  return {ring, small, serif, big, pair, scaled, nested};
}

// The fonts FreeType checks: the first test font, compact programs with
// one-byte codes and small kerning, wide record fields with codes past 255,
// a metrics resolution apart from the outline one and wide kerning, a
// fixed-pitch font with a bitmap strike list, and a vertical font.
struct OracleFont {
  const char* name;
  PfrFont font;
};

std::vector<OracleFont> OracleFonts() {
  std::vector<OracleFont> fonts;
  fonts.push_back({"simple", TestFont()});
  PfrFont compact;
  compact.fontId = "PfrCompact";
  compact.compactPrograms = true;
  compact.oneByteCodes = true;
  compact.glyphs = CompactGlyphs();
  compact.chars = {{'A', 1400, 0}, {'B', 1300, 1}, {'C', 1000, 2}, {'D', 2200, 3},
                   {'E', 2400, 4}, {'F', 2600, 5}, {'G', 2800, 6}};
  compact.kerning = {{'A', 'B', -40}, {'A', 'C', 25}, {'B', 'A', -120}, {'D', 'G', 90}};
  fonts.push_back({"compact", compact});
  PfrFont wide = compact;
  wide.fontId = "PfrWide";
  wide.oneByteCodes = false;
  wide.wideGpsFields = true;
  wide.metricsResolution = 1000;
  wide.compactPrograms = false;
  wide.chars = {{'A', 700, 0}, {'B', 651, 1}, {0x00E9, 333, 2}, {0x4E00, 1000, 3},
                {0xAC00, 999, 4}, {0xAC01, 1001, 5}, {0xD55C, 1200, 6}};
  wide.kerning = {{'A', 0x4E00, -300}, {0x00E9, 'B', 200}, {0xAC00, 0xAC01, -7}, {0xAC01, 'A', 1}};
  fonts.push_back({"wide", wide});
  PfrFont fixed = compact;
  fixed.fontId = "PfrFixed";
  fixed.proportional = false;
  fixed.standardSetWidth = 1229;
  fixed.kerning.clear();
  // A bitmap strike list the reader passes over: one strike of 12 x 12
  // pixels whose bitmap table is empty.
  fixed.extraItems = {{1, {0x00, 0x00, 0x08, 0x00, 0x01, 12, 12, 0x00, 0x00, 0x00, 0x00, 0x00, 0}}};
  fonts.push_back({"fixed", fixed});
  PfrFont vertical = TestFont();
  vertical.fontId = "PfrVertical";
  vertical.vertical = true;
  fonts.push_back({"vertical", vertical});
  return fonts;
}

// FreeType closes a contour of a simple glyph by comparing its last point
// with the end of the contour before it rather than with its own first
// point, so from the second contour on it keeps the closing point that
// repeats the first. The engine drops it in every contour; the reference
// outline is brought to the same form here.
void DropFreeTypeClosingPoints(std::vector<long>* xy, std::vector<short>* ends, std::vector<unsigned char>* tags) {
  std::vector<long> x2;
  std::vector<unsigned char> t2;
  std::vector<short> e2;
  std::size_t first = 0;
  for (short end : *ends) {
    std::size_t last = std::size_t(end);
    if (last > first && (*xy)[2 * last] == (*xy)[2 * first] && (*xy)[2 * last + 1] == (*xy)[2 * first + 1]) --last;
    for (std::size_t k = first; k <= last; ++k) {
      x2.push_back((*xy)[2 * k]);
      x2.push_back((*xy)[2 * k + 1]);
      t2.push_back((*tags)[k]);
    }
    e2.push_back(short(t2.size() - 1));
    first = std::size_t(end) + 1;
  }
  *xy = x2;
  *tags = t2;
  *ends = e2;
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
  // The glyph's outline in font units through the engine's loader.
  void Load(FNT_Font* f, std::uint32_t glyph, FNT_Outline* o, std::int32_t* advance) {
    *o = {};
    o->context = context_;
    FNT_loadOutline(f, glyph, o, advance, nullptr);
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
  EXPECT_EQ(f->pfr->resolutionUnit, 14);      // 2048 x 459 / 65536, rounded
  EXPECT_EQ(f->pfr->version, 0);               // "PFR0"
  EXPECT_EQ(f->pfr->metricsScale, FNT_ONE);
  PfrFont fine = TestFont();
  fine.outlineResolution = 60000;
  fine.metricsResolution = 15000;
  f = Open(fine);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->pfr->resolutionUnit, 420);  // 60000 x 459 / 65536 = 420.2
  EXPECT_EQ(f->pfr->metricsScale, FNT_ONE / 4);
  EXPECT_EQ(f->pfr->smallResolution, 0);
  char n8[64];
  char16_t n16[64];
  EXPECT_EQ(FNT_getName(f, 1033, 1, n8, n16), 1);
  EXPECT_STREQ(n8, "PfrTest-Regular");
}

// Line metrics: from auxiliary entry 2 or 7 when the font has one (7, the
// later, wins over 2), else from the top of 'f' and the bottom of 'g', else
// from the outline resolution; the widest advance from entry 7, else the
// widest set width; the caret from entry 7's italic angle.
TEST_F(FntPfr, LineMetricsFromAuxiliaryDataOrFromTheOutlines) {
  struct Case {
    const char* name;
    std::function<void(PfrFont*)> make;
    std::int32_t ascender, descender, lineGap, advanceMax;
    FNT_Fixed angle;  // the caret's
  };
  const Case cases[] = {
      {"no auxiliary data, no 'f' or 'g': three quarters and a quarter", [](PfrFont*) {}, 1536, -512, 0, 2400, 0},
      {"the top of 'f' and the bottom of 'g'",
       [](PfrFont* f) {
         PfrGlyph tall, low;
         tall.contours = {PFR_square(0, 0, 500, 1700)};
         low.contours = {PFR_square(0, -600, 500, 900)};
         f->glyphs.push_back(tall);
         f->glyphs.push_back(low);
         f->chars.push_back({'f', 700, 4});
         f->chars.push_back({'g', 700, 5});
       },
       1700, -600, 0, 2400, 0},
      {"only 'g': its bottom and three quarters of the resolution",
       [](PfrFont* f) {
         PfrGlyph low;
         low.contours = {PFR_square(0, -300, 500, 900)};
         f->glyphs.push_back(low);
         f->chars.push_back({'g', 700, 4});
       },
       1536, -300, 2048 - 300 - 1536, 2400, 0},
      {"entry 2",
       [](PfrFont* f) {
         f->auxMetrics = true;
         f->ascent = 1800;
         f->descent = -400;
         f->leading = 90;
       },
       1800, -400, 90, 2400, 0},
      {"entry 2 with a positive descent: below the baseline all the same",
       [](PfrFont* f) {
         f->auxMetrics = true;
         f->ascent = 1700;
         f->descent = 300;
         f->leading = 10;
       },
       1700, -300, 10, 2400, 0},
      {"entry 7",
       [](PfrFont* f) {
         f->auxEntry7 = true;
         f->ascender7 = 1650;
         f->descender7 = -420;
         f->lineGap7 = 80;
         f->maxAdvance7 = 2100;
         f->italicAngle7 = 12 << 16;
       },
       1650, -420, 80, 2100, 12 << 16},
      {"entries 2 and 7: 7 comes later",
       [](PfrFont* f) {
         f->auxMetrics = true;
         f->ascent = 1;
         f->descent = -1;
         f->leading = 1;
         f->auxEntry7 = true;
         f->ascender7 = 1600;
         f->descender7 = -500;
         f->maxAdvance7 = 1999;
         f->italicAngle7 = 0x8000;  // half a degree
       },
       1600, -500, 0, 1999, 0x8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PfrFont font = TestFont();
    c.make(&font);
    FNT_Font* f = Open(font);
    ASSERT_NE(f, nullptr);
    FNT_LineMetrics h, v;
    FNT_lineMetrics(f, &h, &v);
    EXPECT_EQ(h.present, 1);
    EXPECT_EQ(h.ascender, c.ascender);
    EXPECT_EQ(h.descender, c.descender);
    EXPECT_EQ(h.lineGap, c.lineGap);
    EXPECT_EQ(h.advanceMax, c.advanceMax);
    // run sin a, rise cos a = sin(90 - a), by the engine's sine.
    EXPECT_EQ(h.caretRun, FNT_fixSinDeg(c.angle));
    EXPECT_EQ(h.caretRise, FNT_fixSinDeg(90 * FNT_ONE - c.angle));
    EXPECT_EQ(v.present, 0);
  }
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

TEST_F(FntPfr, EveryGlyphMatchesFreeTypePointForPoint) {
  for (const OracleFont& of : OracleFonts()) {
    SCOPED_TRACE(of.name);
    FNT_Font* f = Open(of.font);
    ASSERT_NE(f, nullptr);
    auto ref = platform::testing::FtReference::Open(bytes_);
    ASSERT_TRUE(ref);
    ASSERT_EQ(FNT_glyphCount(f), ref->GlyphCount());
    for (const PfrChar& c : of.font.chars) {
      EXPECT_EQ(FNT_charToGlyph(f, c.code), ref->CharIndex(c.code)) << c.code;
      EXPECT_EQ(FNT_charToGlyph(f, c.code + 1u), ref->CharIndex(c.code + 1u)) << c.code + 1;
    }
    int points = 0;
    for (std::int32_t g = 1; g < FNT_glyphCount(f); ++g) {
      SCOPED_TRACE(g);
      FNT_Outline o;
      std::int32_t advance = 0;
      Load(f, std::uint32_t(g), &o, &advance);
      std::vector<long> xy;
      std::vector<short> ends;
      std::vector<unsigned char> tags;
      ASSERT_TRUE(ref->Outline(std::uint32_t(g), &xy, &ends, &tags));
      DropFreeTypeClosingPoints(&xy, &ends, &tags);
      EXPECT_EQ(o.curveOrder, 3);
      ASSERT_EQ(o.pointCount, std::int32_t(xy.size() / 2));
      ASSERT_EQ(o.contourCount, std::int32_t(ends.size()));
      for (std::int32_t k = 0; k < o.pointCount; ++k) {
        EXPECT_EQ(o.x[k], xy[2 * std::size_t(k)]) << "point " << k;
        EXPECT_EQ(o.y[k], xy[2 * std::size_t(k) + 1]) << "point " << k;
        EXPECT_EQ(o.onCurve[k], tags[std::size_t(k)] & 1) << "point " << k;
      }
      for (std::int32_t k = 0; k < o.contourCount; ++k) EXPECT_EQ(o.ends[k], ends[std::size_t(k)]);
      EXPECT_EQ(advance, ref->Advance(std::uint32_t(g)));
      if (of.font.vertical) {
        // A vertical font's set width is its vertical advance.
        std::int32_t down = 0;
        FNT_Outline again{};
        again.context = context_;
        FNT_loadOutline(f, std::uint32_t(g), &again, nullptr, &down);
        EXPECT_EQ(down, of.font.chars[std::size_t(g - 1)].advance);
        FNT_outlineFree(&again);
      }
      // The phantom points: origin at 0, the advance, the top a tenth of the
      // resolution over the highest point and the bottom one below it.
      const std::int32_t n = o.pointCount;
      EXPECT_EQ(o.x[n], 0);
      EXPECT_EQ(o.x[n + 1], advance);
      EXPECT_EQ(o.y[n + 2], o.yMax + of.font.outlineResolution / 10);
      EXPECT_EQ(o.y[n + 3], o.y[n + 2] - of.font.outlineResolution);
      points += n;
      FNT_outlineFree(&o);
    }
    EXPECT_GT(points, 20);
    // Kerning: every listed pair, each reversed, and the unlisted ones.
    for (const PfrChar& a : of.font.chars)
      for (const PfrChar& b : of.font.chars)
        EXPECT_EQ(FNT_pfrKerning(f->pfr, a.code, b.code), ref->Kerning(ref->CharIndex(a.code), ref->CharIndex(b.code)))
            << a.code << " " << b.code;
    const std::int32_t res = of.font.outlineResolution, mres = of.font.metricsResolution;
    for (const PfrKernPair& k : of.font.kerning)
      EXPECT_EQ(FNT_pfrKerning(f->pfr, k.left, k.right), std::lround(double(k.adjust) * res / mres));
    FNT_LineMetrics h, v;
    FNT_lineMetrics(f, &h, &v);
    EXPECT_EQ(h.advanceMax, (ref->MaxAdvance() * res + mres / 2) / mres);
    char n8[64];
    EXPECT_EQ(FNT_getName(f, 1033, 1, n8, nullptr), 1);
    EXPECT_EQ(n8, ref->FamilyName());
  }
}

// Whether a font-unit coordinate of the outline scales to an exact half
// 1/64 pixel below zero. The engine's scaling rule rounds such halves up
// where its divisor is a power of two, FreeType's away from zero, so such
// a glyph may differ by a 64th of a pixel for a reason of the scaler's.
bool HasNegativeHalf(const std::vector<long>& xy, long ppem, long unitsPerEm) {
  for (long v : xy)
    if (v < 0 && (-v * ppem * 64) % unitsPerEm == unitsPerEm / 2) return true;
  return false;
}

// Through the scaler: every glyph of the FreeType-checked fonts renders as
// FreeType renders it unhinted, at a size whose scale rounds and at one
// that is exact, with the same box, origin and advance, and coverage within
// the scan converter's tolerance.
TEST_F(FntPfr, EveryGlyphRendersAsFreeTypeRendersIt) {
  constexpr int kCoverageTolerance = 48;  // of 126
  int compared = 0, worst = 0;
  long long pixels = 0, off = 0;
  for (const OracleFont& of : OracleFonts()) {
    SCOPED_TRACE(of.name);
    FNT_Font* f = Open(of.font);
    ASSERT_NE(f, nullptr);
    auto ref = platform::testing::FtReference::Open(bytes_);
    std::int32_t e = 0;
    FNT_Scaler* s = FNT_newScaler(context_, f, &e);
    ASSERT_NE(s, nullptr);
    for (const std::int32_t ppem : {13, 32}) {
      SCOPED_TRACE(ppem);
      const FNT_Fixed t[4] = {ppem << 16, 0, 0, ppem << 16};
      FNT_setTransform(s, true, 72, 72, t, &e);
      ASSERT_EQ(e, 0);
      for (std::int32_t glyph = 1; glyph < FNT_glyphCount(f); ++glyph) {
        SCOPED_TRACE(glyph);
        std::vector<long> xy;
        std::vector<short> ends;
        ASSERT_TRUE(ref->Outline(std::uint32_t(glyph), &xy, &ends));
        if (HasNegativeHalf(xy, ppem, of.font.outlineResolution)) continue;
        ++compared;
        FNT_renderGlyph(s, std::uint32_t(glyph), 0, 0, 3, FNT_RENDER_BITMAP | FNT_RENDER_GLYPH_INDEX, &e);
        ASSERT_EQ(e, 0);
        platform::testing::FtBitmap want;
        ASSERT_TRUE(ref->Render(std::uint32_t(glyph), ppem, platform::testing::FtHinting::None, &want));
        const FNT_Glyph& g = s->glyph;
        ASSERT_EQ(g.width, want.width);
        ASSERT_EQ(g.rows, want.rows);
        EXPECT_EQ(g.left >> 6, want.left);
        EXPECT_EQ(g.top >> 6, want.top);
        EXPECT_EQ(g.advanceX >> 10, (want.advanceX + 32) & ~63);
        // The engine samples each pixel on its centre row and column where
        // FreeType measures its area: coverage agrees within a tolerance.
        for (int i = 0; i < g.width * g.rows; ++i) {
          const int d = std::abs(g.bitmap[i] - FNT_coverage126(want.pixels[std::size_t(i)]));
          pixels += 1;
          off += d > kCoverageTolerance;
          worst = std::max(worst, d);
        }
      }
    }
  }
  std::printf("[ agreement ] PFR renders: %d glyphs, %lld pixels, %lld off by more than %d (worst %d)\n", compared,
              pixels, off, kCoverageTolerance, worst);
  EXPECT_EQ(compared, 51);  // of 54: three hold such a half
  EXPECT_EQ(off, 0);
}

// Closing a face hands back every block the reader took: a font server
// opens and closes faces for the life of the program.
TEST_F(FntPfr, ClosingAFaceFreesEveryBlockItTook) {
  bytes_ = PFR_file(OracleFonts()[1].font);
  context_ = FNT_newContext(nullptr);
  FNT_Stream* s = FNT_openMemoryStream(bytes_.data(), context_, std::uint32_t(bytes_.size()), nullptr);
  const std::int32_t before = context_->liveCount;
  std::int32_t e = 0;
  FNT_Font* f = FNT_openFont(context_, FNT_KIND_PFR, 0, s, 0, nullptr, &e);
  ASSERT_NE(f, nullptr);
  EXPECT_GT(context_->liveCount, before);
  FNT_Outline o;
  Load(f, 7, &o, nullptr);
  FNT_outlineFree(&o);
  FNT_closeFont(f, &e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(context_->liveCount, before);
}

TEST_F(FntPfr, GlyphZeroIsEmptyAndStandsForEveryMissingCode) {
  FNT_Font* f = Open(TestFont());
  ASSERT_NE(f, nullptr);
  FNT_Outline o;
  std::int32_t advance = -1;
  Load(f, 0, &o, &advance);
  EXPECT_EQ(o.pointCount, 0);
  EXPECT_EQ(advance, 0);
  FNT_outlineFree(&o);
  // The first record is glyph 1, never glyph 0.
  EXPECT_EQ(FNT_charToGlyph(f, 'A'), 1u);
  EXPECT_EQ(FNT_charToGlyph(f, 0), 0u);
  EXPECT_EQ(FNT_charToGlyph(f, 0x10041), 0u);
  Load(f, 4, &o, &advance);  // past the last record
  EXPECT_EQ(o.pointCount, 0);
  FNT_outlineFree(&o);
  // Digits are known by their codes.
  PfrFont digits = TestFont();
  digits.chars = {{'0', 1000, 0}, {'7', 1000, 2}, {'A', 1400, 0}};
  f = Open(digits);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(FNT_isDigitGlyph(f, 1));
  EXPECT_TRUE(FNT_isDigitGlyph(f, 2));
  EXPECT_FALSE(FNT_isDigitGlyph(f, 3));
  EXPECT_FALSE(FNT_isDigitGlyph(f, 0));
}

// Auxiliary entry 7, laid out here byte by byte: length 16, type 7,
// ascender, descender, line gap, widest advance (16-bit each), then the
// italic angle in 16.16 degrees.
TEST_F(FntPfr, AuxiliaryEntry7LaidOutByteByByteGivesTheItalicCaret) {
  PfrFont italic = TestFont();
  italic.auxEntry7 = true;
  italic.ascender7 = 1650;
  italic.descender7 = -420;
  italic.lineGap7 = 80;
  italic.maxAdvance7 = 2100;
  italic.italicAngle7 = 12 << 16;
  const std::uint8_t entry[] = {0x00, 0x10, 0x00, 0x07, 0x06, 0x72, 0xFE, 0x5C,
                                0x00, 0x50, 0x08, 0x34, 0x00, 0x0C, 0x00, 0x00};
  const auto bytes = PFR_file(italic);
  bool found = false;
  for (std::size_t k = 0; k + sizeof entry <= bytes.size() && !found; ++k)
    found = std::memcmp(bytes.data() + k, entry, sizeof entry) == 0;
  ASSERT_TRUE(found) << "the writer lays entry 7 out as above";
  FNT_Font* f = Open(italic);
  ASSERT_NE(f, nullptr);
  FNT_LineMetrics h, v;
  FNT_lineMetrics(f, &h, &v);
  EXPECT_EQ(h.ascender, 1650);
  EXPECT_EQ(h.advanceMax, 2100);
  EXPECT_NEAR(double(h.caretRun) / h.caretRise, std::tan(12 * M_PI / 180), 0.002);
  // Through the scaler: a unit caret vector leaning right by 12 degrees.
  std::int32_t e = 0;
  FNT_Scaler* s = FNT_newScaler(context_, f, &e);
  ASSERT_NE(s, nullptr);
  const FNT_Fixed t[4] = {20 << 16, 0, 0, 20 << 16};
  FNT_setTransform(s, true, 72, 72, t, &e);
  ASSERT_EQ(e, 0);
  EXPECT_NEAR(s->horizontal.caretX / 65536.0, std::sin(12 * M_PI / 180), 0.002);
  EXPECT_NEAR(s->horizontal.caretY / 65536.0, std::cos(12 * M_PI / 180), 0.002);
  // 20 ppem at 2048 units: (5 v + 4) >> 3 in 26.6, held as 16.16.
  EXPECT_EQ(s->horizontal.ascender, ((5 * 1650 + 4) >> 3) * 1024);
}

// Glyphs the reader bounds or rejects: each gives the empty outline (and
// keeps the record's advance), never a crash, a hang or another glyph.
TEST_F(FntPfr, BadGlyphProgramsGiveTheEmptyOutline) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> program;
  };
  const Case cases[] = {
      {"a compound that holds itself", {0x81, 0x00, 5, 0x00, 0x00}},
      {"an element past the program strings", {0x81, 0x00, 10, 0xFF, 0x00}},
      {"a line before any move", {0x00, 0x15, 0x00, 0x10, 0x00, 0x10, 0x00}},
      {"an index past the controlled coordinates", {0x02, 0x01, 0x01, 0x00, 0x64, 0x50, 0x03, 0x00}},
      {"a horizontal line to a missing controlled x", {0x00, 0x55, 0x00, 0x10, 0x00, 0x10, 0x23, 0x00}},
      {"a program cut short", {0x00, 0x55, 0x00, 0x10, 0x00}},
      {"a curve without its end point", {0x00, 0x55, 0x00, 0x10, 0x00, 0x10, 0x85, 0x00, 0x20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PfrFont font;
    PfrGlyph bad;
    bad.program = c.program;
    font.glyphs = {bad};
    font.chars = {{'X', 1234, 0}};
    FNT_Font* f = Open(font);
    ASSERT_NE(f, nullptr);
    FNT_Outline o;
    std::int32_t advance = 0;
    Load(f, 1, &o, &advance);
    EXPECT_EQ(o.pointCount, 0);
    EXPECT_EQ(o.contourCount, 0);
    EXPECT_EQ(advance, 1234);
    FNT_outlineFree(&o);
  }
}

// Compounds nest as deep as the engine's component depth, and no deeper.
TEST_F(FntPfr, CompoundsNestToTheComponentDepth) {
  for (const std::int32_t depth : {FNT_MAX_COMPONENT_DEPTH, FNT_MAX_COMPONENT_DEPTH + 1}) {
    SCOPED_TRACE(depth);
    PfrFont font;
    PfrGlyph bar;
    bar.contours = {PFR_square(0, 0, 100, 100)};
    font.glyphs = {bar};
    for (std::int32_t k = 0; k < depth; ++k) {
      PfrGlyph up;
      up.elements = {{int(k), 10, 0}};
      font.glyphs.push_back(up);
    }
    font.chars = {{'X', 500, depth}};
    FNT_Font* f = Open(font);
    ASSERT_NE(f, nullptr);
    FNT_Outline o;
    Load(f, 1, &o, nullptr);
    if (depth <= FNT_MAX_COMPONENT_DEPTH) {
      ASSERT_EQ(o.pointCount, 4);
      EXPECT_EQ(o.xMin, 10 * depth);  // every level's offset
    } else {
      EXPECT_EQ(o.pointCount, 0);
    }
    FNT_outlineFree(&o);
  }
}

// Elements fan out by their count at every level; the element programs one
// glyph runs are bounded, so a wide fan of fans ends as the empty outline
// instead of running for minutes.
TEST_F(FntPfr, AFanOfCompoundsIsBounded) {
  for (const int width : {16, 63}) {
    SCOPED_TRACE(width);
    PfrFont font;
    PfrGlyph bar, fan, fans;
    bar.contours = {PFR_square(0, 0, 10, 10)};
    for (int k = 0; k < width; ++k) fan.elements.push_back({0, k, 0});
    for (int k = 0; k < width; ++k) fans.elements.push_back({1, 0, k});
    font.glyphs = {bar, fan, fans};
    font.chars = {{'X', 500, 2}};
    font.wideGpsFields = true;
    FNT_Font* f = Open(font);
    ASSERT_NE(f, nullptr);
    FNT_Outline o;
    Load(f, 1, &o, nullptr);
    EXPECT_EQ(o.pointCount, width == 16 ? 16 * 16 * 4 : 0);
    FNT_outlineFree(&o);
  }
}

TEST_F(FntPfr, ACompoundDrawsEachElementShifted) {
  FNT_Font* f = Open(TestFont());
  ASSERT_NE(f, nullptr);
  FNT_Outline bar, pair;
  Load(f, FNT_charToGlyph(f, 'B'), &pair, nullptr);
  // The bar alone is no character here; its points are the compound's
  // elements less their offsets (100, 0) and (1100, 0).
  ASSERT_EQ(pair.pointCount, 8);
  ASSERT_EQ(pair.contourCount, 2);
  const std::int32_t want[][2] = {{0, 0}, {0, 1000}, {300, 1000}, {300, 0}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(pair.x[k], want[k][0] + 100);
    EXPECT_EQ(pair.x[4 + k], want[k][0] + 1100);
    EXPECT_EQ(pair.y[k], want[k][1]);
    EXPECT_EQ(pair.y[4 + k], want[k][1]);
  }
  (void)bar;
  FNT_outlineFree(&pair);
}

// The font matrix, normalized by its largest entry, transforms every point:
// (2048, 0, 512, 2048) slants x by a quarter of y.
TEST_F(FntPfr, TheFontMatrixTransformsThePoints) {
  PfrFont slanted = TestFont();
  slanted.matrix[0] = 2048;
  slanted.matrix[2] = 512;
  slanted.matrix[3] = 2048;
  FNT_Font* f = Open(slanted);
  ASSERT_NE(f, nullptr);
  FNT_Outline o;
  Load(f, FNT_charToGlyph(f, 'A'), &o, nullptr);
  ASSERT_EQ(o.pointCount, 4);
  EXPECT_EQ(o.x[0], 200);        // (200, 0)
  EXPECT_EQ(o.x[1], 200 + 350);  // (200, 1400)
  EXPECT_EQ(o.y[1], 1400);
  EXPECT_EQ(o.x[2], 1200 + 350);
  FNT_outlineFree(&o);
}

// One byte of both controlled-coordinate counts (glyph flag 0x04) is read
// from files of signature version 1 on; version 0 files read the two
// separate counts of flags 0x02 and 0x01 instead.
TEST_F(FntPfr, OneByteCountsFromVersion1) {
  // One x control (100) and one y control (200), absolute; move to them by
  // index, line to x 300 with y repeated, end.
  const std::vector<std::uint8_t> program = {0x04, 0x11, 0x03, 0x00, 0x64, 0x00, 0xC8,
                                             0x50, 0x00, 0x00, 0x1D, 0x01, 0x2C, 0x00};
  for (const char version : {'1', '0'}) {
    SCOPED_TRACE(version);
    PfrFont font;
    font.signatureVersion = version;
    PfrGlyph g;
    g.program = program;
    font.glyphs = {g};
    font.chars = {{'X', 500, 0}};
    FNT_Font* f = Open(font);
    ASSERT_NE(f, nullptr);
    FNT_Outline o;
    Load(f, 1, &o, nullptr);
    if (version == '1') {
      ASSERT_EQ(o.pointCount, 2);
      EXPECT_EQ(o.x[0], 100);
      EXPECT_EQ(o.y[0], 200);
      EXPECT_EQ(o.x[1], 300);
      EXPECT_EQ(o.y[1], 200);
    } else {
      EXPECT_EQ(o.pointCount, 0);  // read without counts, the indexes run past
    }
    FNT_outlineFree(&o);
  }
}

TEST_F(FntPfr, RecordsThatDoNotFitAreRefused) {
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>*)> damage;
    std::int32_t faceIndex;
  };
  const Case cases[] = {
      {"the file cut inside the physical font", [](auto* b) { b->resize(58 + 7 + 18 + 20); }, 0},
      {"more character records than the physical font holds",
       [](auto* b) {
         // Three records of 7 bytes end the physical font; their count
         // comes just before them.
         const std::size_t physical = std::size_t((*b)[22] << 8 | (*b)[23]);
         (*b)[58 + 7 + 18 + physical - 21 - 1] = 4;
       },
       0},
      {"a face past the directory", [](auto*) {}, 1},
      {"a header cut short", [](auto* b) { b->resize(40); }, 0},
      {"a physical font past the file", [](auto* b) { (*b)[58 + 7 + 15] = 0x7F; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bytes_ = PFR_file(TestFont());
    c.damage(&bytes_);
    FNT_Context* context = FNT_newContext(nullptr);
    FNT_Stream* s = FNT_openMemoryStream(bytes_.data(), context, std::uint32_t(bytes_.size()), nullptr);
    std::int32_t e = 0;
    EXPECT_EQ(FNT_openFont(context, FNT_KIND_PFR, c.faceIndex, s, 0, nullptr, &e), nullptr);
    EXPECT_EQ(e, FNT_ERR_BAD_FONT);  // the context went with the failure
  }
  // Character codes that do not ascend cannot be bisected.
  PfrFont unsorted = TestFont();
  std::swap(unsorted.chars[0], unsorted.chars[1]);
  bytes_ = PFR_file(unsorted);
  FNT_Context* context = FNT_newContext(nullptr);
  FNT_Stream* s = FNT_openMemoryStream(bytes_.data(), context, std::uint32_t(bytes_.size()), nullptr);
  std::int32_t e = 0;
  EXPECT_EQ(FNT_openFont(context, FNT_KIND_PFR, 0, s, 0, nullptr, &e), nullptr);
  EXPECT_EQ(e, FNT_ERR_BAD_FONT);
}

// Pair lists of every length up to a few dozen: each pair is found, in
// both field widths. (FreeType's lookup misses pairs of some lists whose
// length is not a power of two, so the writer's list checks these.)
TEST_F(FntPfr, KerningFindsEveryPairOfAList) {
  for (const bool wide : {false, true})
    for (int n = 1; n <= 40; n += 3) {
      SCOPED_TRACE(n);
      PfrFont font = TestFont();
      font.kerning.clear();
      for (int k = 0; k < n; ++k)
        font.kerning.push_back({std::uint16_t('A' + k / 8 + (wide ? 0x300 : 0)), std::uint16_t('a' + k % 8),
                                wide ? -400 + 37 * k : 3 * k - 20});
      FNT_Font* f = Open(font);
      ASSERT_NE(f, nullptr);
      for (const PfrKernPair& k : font.kerning) EXPECT_EQ(FNT_pfrKerning(f->pfr, k.left, k.right), k.adjust);
      EXPECT_EQ(FNT_pfrKerning(f->pfr, font.kerning[0].right, font.kerning[0].left), 0);
      EXPECT_EQ(FNT_pfrKerning(f->pfr, 'z', 'z'), 0);
    }
}

}  // namespace
