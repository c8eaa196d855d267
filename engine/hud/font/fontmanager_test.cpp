// Tests of the font manager on real fonts: face choice and fallback,
// layout, wrapping, alignment, scrolling, measuring and failure handling.
#include "engine/hud/font/fontmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/hud/font/fnt_cache.h"
#include "engine/hud/font/fnt_scaler.h"
#include "engine/hud/font/fnt_testfonts.h"
#include "engine/hud/font/fonthost.h"
#include "platform/testing/ftreference.h"
#include "tools/pfrwriter/pfrwriter.h"

namespace {

const char* kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kHangul = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

struct Image {
  std::int32_t width, height;
  std::vector<std::uint8_t> pixels;
  Image(std::int32_t w, std::int32_t h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), 0) {}
  std::uint8_t* data() { return pixels.data(); }
  std::int64_t Sum() const {
    std::int64_t s = 0;
    for (std::uint8_t p : pixels) s += p;
    return s;
  }
  // The first and last columns holding ink.
  std::pair<int, int> InkColumns() const {
    int first = width, last = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pixels[std::size_t(y * width + x)]) first = std::min(first, x), last = std::max(last, x);
    return {first, last};
  }
};

class Manager : public ::testing::Test {
 protected:
  void Start(std::vector<std::vector<std::uint8_t>> fonts) {
    fonts_ = std::move(fonts);
    std::vector<FontTableEntry> table;
    for (const auto& f : fonts_) table.push_back({f.data(), f.size()});
    FontHostStart(table.data(), std::int32_t(table.size()));
  }
  void SetUp() override {
    Start({platform::testing::ReadFileBytes(kLatin), platform::testing::ReadFileBytes(kHangul)});
  }
  void TearDown() override { FontHostStop(); }
  FontManager& m() { return FontManager::Instance(); }
  // Draws into a cleared image of w x h, box the same size.
  std::int32_t Draw(Image& img, const char16_t* text, std::int32_t size, bool wrap = false, std::int32_t align = 0,
                    std::int32_t style = 0, std::int32_t firstLine = 0, std::int32_t scroll = -1,
                    std::int32_t face = 0, std::int32_t explicitFace = 0) {
    std::int32_t w = 0, h = 0;
    float base = 0;
    return m().DrawText(face, text, size, img.width, img.height, img.data(), &w, &h, &base, 0, 0, 0, wrap, style,
                        img.width, img.height, align, firstLine, explicitFace, scroll);
  }
  std::vector<std::vector<std::uint8_t>> fonts_;
};

TEST_F(Manager, FamilyNamesAreReadAtStart) {
  EXPECT_EQ(std::u16string(FontHostFamilyName(0)), u"DejaVu Sans");
  EXPECT_EQ(std::u16string(FontHostFamilyName(1)), u"NanumGothic");
  EXPECT_GT(FontHostHighWater(), 0u);
}

TEST_F(Manager, ATextIsDrawnInFaceZeroUnlessItLacksACharacter) {
  EXPECT_EQ(m().SelectFace(u"Hello", 0, 1), 0);
  EXPECT_EQ(m().SelectFace(u"Hello \uD55C", 0, 0), 1);
  EXPECT_EQ(m().ActiveFace(), 1);
  EXPECT_EQ(m().SelectFace(u"Hello", 1, 1), 1);  // explicit
  // The whole mixed text comes out of face 1: its Latin letters look like
  // NanumGothic's, not DejaVu's.
  Image mixed(400, 60), nanum(400, 60);
  Draw(mixed, u"Ab\uD55C", 30);
  Draw(nanum, u"Ab\uD55C", 30, false, 0, 0, 0, -1, 1, 1);
  EXPECT_EQ(mixed.pixels, nanum.pixels);
  EXPECT_GT(mixed.Sum(), 0);
}

TEST_F(Manager, SizesFrom105AreRenderedAtHalfScale) {
  std::int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  m().MeasureText(0, u"Wide text", 110, &w1, &h1, 0, 0, false, 0, 2000, 0);
  m().MeasureText(0, u"Wide text", 55, &w2, &h2, 0, 0, false, 0, 2000, 0);
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(h1, h2);
  m().MeasureText(0, u"Wide text", 104, &w1, &h1, 0, 0, false, 0, 2000, 0);
  EXPECT_NEAR(w1, w2 * 104 / 55, 8);  // below 105: full scale
  m().MeasureText(0, u"Wide text", 105, &w2, &h2, 0, 0, false, 0, 2000, 0);
  EXPECT_LT(w2, w1 * 6 / 10);  // 105: half
}

TEST_F(Manager, TheSlantStyleShearsAndAnyStyleChangeEmptiesTheCache) {
  Image upright(200, 60), slanted(200, 60);
  Draw(upright, u"I", 40);
  EXPECT_GT(m().Cache()->entryCount, 0);
  Draw(slanted, u"I", 40, false, 0, 0x10);
  EXPECT_EQ(m().Cache()->entryCount, 1);  // flushed, then the one glyph
  // The slant is 0.650288 of the vertical scale: the column is 20 x 1.193
  // = 23.86 pixels long at 20 points.
  Image probe(200, 60);
  Draw(probe, u"I", 20, false, 0, 0x10);
  EXPECT_EQ(m().ActiveScaler()->ppemY, 24);
  const auto a = upright.InkColumns(), b = slanted.InkColumns();
  EXPECT_GT(b.second - b.first, 3 * (a.second - a.first));
  Draw(upright, u"I", 40, false, 0, 0x02);  // another style bit: flushed again
  EXPECT_EQ(m().Cache()->entryCount, 1);
}

TEST_F(Manager, ReturnValueCountsTheLinesLeftOver) {
  Image big(600, 200), small(600, 40);
  EXPECT_EQ(Draw(big, u"one\ntwo\nthree", 20), 1);
  // A box of one line: the other two are left.
  EXPECT_EQ(Draw(small, u"one\ntwo\nthree", 20), 3);
}

TEST_F(Manager, WrappedLinesBreakAtSpacesAndAlign) {
  Image left(200, 200), right(200, 200), centre(200, 200);
  const char16_t* text = u"alpha beta gamma delta epsilon";
  EXPECT_EQ(Draw(left, text, 20, true, 0), 1);
  Draw(right, text, 20, true, 1);
  Draw(centre, text, 20, true, 2);
  std::int32_t w = 0, h = 0;
  m().MeasureText(0, text, 20, &w, &h, 0, 0, true, 0, 200, 0);
  EXPECT_LE(w, 200);
  std::int32_t one = 0;
  m().MeasureText(0, u"alpha", 20, &w, &one, 0, 0, true, 0, 200, 0);
  EXPECT_GT(h, 2 * one);  // several lines
  const auto l = left.InkColumns(), r = right.InkColumns(), c = centre.InkColumns();
  EXPECT_LT(l.first, 3);
  EXPECT_GT(r.second, 195);
  EXPECT_GT(c.first, l.first);
  EXPECT_LT(c.second, r.second);
}

TEST_F(Manager, BreakLineHandlesLineEndsAndLongWords) {
  std::int32_t n = 0, w = 0;
  const char16_t* t = u"ab\r\ncd";
  const char16_t* next = m().BreakLine(t, false, 0, &n, &w, 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(next, t + 4);
  m().SelectFace(u"x", 0, 0);
  next = m().BreakLine(u"Wxyz", true, 1, &n, &w, 0);  // nothing fits: one character
  EXPECT_EQ(n, 1);
  const char16_t* words = u"aaa bbb";
  next = m().BreakLine(words, true, m().MeasureRunWidth(0, u"aaa b", 5), &n, &w, 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(next, words + 4);  // the space is consumed
  EXPECT_EQ(w, m().MeasureRunWidth(0, u"aaa", 3));
}

TEST_F(Manager, ASingleCharacterWiderThanAWrappedBoxStopsTheDrawing) {
  Image tiny(6, 100);
  EXPECT_EQ(Draw(tiny, u"WW", 40, true), 3);  // two lines laid out, none drawn
  EXPECT_EQ(tiny.Sum(), 0);
}

TEST_F(Manager, AFirstLineBeyondTheEndDrawsTheLastLinesThatFit) {
  const char16_t* text = u"one\ntwo\nthree\nfour\nfive";
  std::int32_t w = 0, h = 0;
  m().MeasureText(0, u"x", 20, &w, &h, 0, 0, false, 0, 100, 0);
  Image beyond(300, 2 * h + 4), fourth(300, 2 * h + 4);
  Draw(beyond, text, 20, false, 0, 0, 99);
  Draw(fourth, text, 20, false, 0, 0, 4);
  EXPECT_GT(beyond.Sum(), 0);
  EXPECT_EQ(beyond.pixels, fourth.pixels);
}

TEST_F(Manager, ScrollRotatesEveryRow) {
  Image plain(64, 40), scrolled(64, 40);
  Draw(plain, u"Scroll", 20, false, 0, 0, 0, 0);  // scroll 0: unclipped, no rotation
  Draw(scrolled, u"Scroll", 20, false, 0, 0, 0, 10);
  for (int y = 0; y < 40; ++y) {
    const std::uint8_t* p = &plain.pixels[std::size_t(y) * 64];
    std::vector<std::uint8_t> want(p + 10, p + 63);
    want.insert(want.end(), p, p + 10);
    want.push_back(p[63]);
    EXPECT_EQ(std::vector<std::uint8_t>(&scrolled.pixels[std::size_t(y) * 64], &scrolled.pixels[std::size_t(y) * 64 + 64]),
              want)
        << y;
  }
}

TEST_F(Manager, OverlappingGlyphsCombineByOr) {
  FontHostStop();
  using namespace fnt_test;
  // A glyph 1025 units wide that advances by 600: two in a row overlap, and
  // a half-covered edge (63) over a full pixel (126) gives 63 | 126 = 127.
  Start({CompactFont({{}, CompactGlyph({Square(-100, 0, 925, 1000)})}, {{'A', 1}}, u"Wide")});
  Image one(100, 40), two(100, 40);
  Draw(one, u"A", 20);
  Draw(two, u"AA", 20);
  const int row = 10;
  auto at = [&](const Image& i, int x) { return int(i.pixels[std::size_t(row * i.width + x)]); };
  // The first A covers pixels 1 to 22.5 (its left bearing moves it right by
  // one), the second 13 to 34.5: column 22 holds the first's half pixel and
  // the second's full one.
  ASSERT_EQ(at(one, 5), 126);
  ASSERT_NEAR(at(one, 22), 63, 1);
  EXPECT_EQ(at(two, 22), at(one, 22) | 126);
  EXPECT_EQ(at(two, 15), 126);  // not 252
}

TEST_F(Manager, CharacterAdvancesComeInWholePixels) {
  CharAdvanceList list;
  m().GetCharAdvances(0, 0, 20, u"iW", 2, &list, 0);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.Get(0)->character, u'i');
  EXPECT_EQ(list.Get(0)->advance, 6);   // DejaVu's i: 569 units of 2048 at 20 px
  EXPECT_EQ(list.Get(1)->advance, 20);  // W: 2025 units
  EXPECT_EQ(list.Get(0)->lineHeight, list.Get(1)->lineHeight);
  EXPECT_EQ(list.Get(2), nullptr);
  list.Clear();
  EXPECT_EQ(list.count, 0);
}

// A PFR face through the manager: its family name is the font id, its
// advances are the set widths at the size, and its text draws.
TEST_F(Manager, APfrFaceMeasuresAndDrawsThroughTheManager) {
  FontHostStop();
  PfrFont pfr;
  pfr.fontId = "PfrManager";
  PfrGlyph narrow, wide;
  narrow.contours = {PFR_square(100, 0, 1200, 1400)};
  wide.contours = {PFR_square(100, 0, 2200, 1400)};
  pfr.glyphs = {narrow, wide};
  pfr.chars = {{'A', 1400, 0}, {'B', 2400, 1}};
  Start({PFR_file(pfr)});
  EXPECT_EQ(std::u16string(FontHostFamilyName(0)), u"PfrManager");
  CharAdvanceList list;
  m().GetCharAdvances(0, 0, 20, u"AB", 2, &list, 0);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.Get(0)->advance, 14);  // 1400 units of 2048 at 20 px
  EXPECT_EQ(list.Get(1)->advance, 23);  // 2400 units
  EXPECT_GT(list.Get(0)->lineHeight, 0);
  Image img(80, 40);
  Draw(img, u"AB", 20);
  const auto [first, last] = img.InkColumns();
  EXPECT_GE(first, 0);
  // The two squares' ink spans from A's left edge to B's right one: about
  // (1400 + 2200 - 100) units at 20 px.
  EXPECT_NEAR(last - first + 1, (1400 + 2200 - 100) * 20 / 2048, 2);
}

TEST_F(Manager, ANoticeTextIsLaidOutInTheFaceItNames) {
  std::unique_ptr<CharAdvanceList> holder;
  NOTICE_layoutText(holder, u"iW", 1, 20);
  ASSERT_NE(holder, nullptr) << "made on first use";
  EXPECT_EQ(m().ActiveFace(), 1) << "face 1 although face 0 has both letters";
  CharAdvanceList chosen, own;
  m().GetCharAdvances(1, 0, 20, u"iW", 2, &chosen, 0);
  m().GetCharAdvances(1, 0, 20, u"iW", 2, &own, 1);
  ASSERT_EQ(holder->count, 2);
  ASSERT_EQ(own.count, 2);
  EXPECT_EQ(chosen.Get(0)->advance, 6) << "without the explicit face the text goes to face 0";
  EXPECT_NE(own.Get(0)->advance, chosen.Get(0)->advance);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(holder->Get(i)->character, own.Get(i)->character);
    EXPECT_EQ(holder->Get(i)->advance, own.Get(i)->advance);
    EXPECT_EQ(holder->Get(i)->lineHeight, own.Get(i)->lineHeight);
  }
  const CharAdvanceList* first = holder.get();
  NOTICE_layoutText(holder, std::u16string_view(u"iWW", 1), 0, 20);
  EXPECT_EQ(holder.get(), first) << "the holder is kept";
  ASSERT_EQ(holder->count, 1) << "only the text's own length";
  EXPECT_EQ(holder->Get(0)->advance, 6);
  NOTICE_layoutText(holder, u"", 0, 20);
  EXPECT_EQ(holder->count, 0);
}

TEST_F(Manager, MeasuredHeightFollowsTheLineCount) {
  std::int32_t w1 = 0, h1 = 0, w3 = 0, h3 = 0;
  m().MeasureText(0, u"line", 20, &w1, &h1, 2, 0, false, 0, 500, 0);
  m().MeasureText(0, u"line\nline\nline", 20, &w3, &h3, 2, 0, false, 0, 500, 0);
  EXPECT_EQ(m().ActiveFace(), 0);  // line ends are layout, not characters of face 0
  EXPECT_EQ(w1, w3);
  EXPECT_GT(w1, 4);
  // DejaVu at 20 px: ascender 18.56, descender -4.72, no gap.
  EXPECT_EQ(h1, 23);
  EXPECT_NEAR(h3 - h1, 2 * 23.28, 1);  // two more lines of 23.28 pixels
}

TEST_F(Manager, AFaceWhoseGlyphsFailIsDroppedAndTextFallsBack) {
  FontHostStop();
  using namespace fnt_test;
  // Face 0: 'A' is a composite that refers to itself.
  Start({CompactFont({{}, CompactComposite({{1, 0, 0}})}, {{'A', 1}}, u"Broken"),
         platform::testing::ReadFileBytes(kLatin)});
  Image first(100, 60), second(100, 60);
  Draw(first, u"A", 30);
  EXPECT_FALSE(m().FaceAvailable(0));
  Draw(second, u"A", 30);
  EXPECT_GT(second.Sum(), 0);  // from face 1
  EXPECT_EQ(m().ActiveFace(), 1);
}

TEST_F(Manager, AFileThatIsNoFontLeavesTheOtherFaceWorking) {
  FontHostStop();
  Start({platform::testing::ReadFileBytes(kLatin), std::vector<std::uint8_t>(64, 0xAB)});
  EXPECT_FALSE(m().FaceAvailable(1));
  Image img(200, 60);
  EXPECT_EQ(Draw(img, u"Fine", 30), 1);
  EXPECT_GT(img.Sum(), 0);
  Image none(200, 60);
  Draw(none, u"Fine", 30, false, 0, 0, 0, -1, 1, 1);
  EXPECT_EQ(none.Sum(), 0);
}

// DejaVu Sans and DejaVu Sans Bold share a family name and form one family:
// the second font is that family too, and the third (Hangul) its own.
TEST_F(Manager, AFontOfAnEarlierFontsFamilyDrawsAndLaterFontsKeepTheirOwn) {
  FontHostStop();
  Start({platform::testing::ReadFileBytes(kLatin),
         platform::testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
         platform::testing::ReadFileBytes(kHangul)});
  ASSERT_TRUE(m().FaceAvailable(1));
  ASSERT_TRUE(m().FaceAvailable(2));
  EXPECT_EQ(std::u16string(FontHostFamilyName(1)), u"DejaVu Sans");
  EXPECT_EQ(std::u16string(FontHostFamilyName(2)), u"NanumGothic");
  Image latin(200, 60), hangul(200, 60);
  Draw(latin, u"Taker 2", 24, false, 0, 0, 0, -1, 1, 1);
  EXPECT_GT(latin.Sum(), 0);
  Draw(hangul, u"\uD55C\uAD6D", 24, false, 0, 0, 0, -1, 2, 1);
  EXPECT_GT(hangul.Sum(), 0);
  EXPECT_EQ(m().ActiveFace(), 2);
}

// The picture of a few kinds of text, for review (OB2_FONT_SHOT=path.pgm).
TEST_F(Manager, ShotOfDrawnText) {
  const char* out = std::getenv("OB2_FONT_SHOT");
  if (!out) GTEST_SKIP() << "OB2_FONT_SHOT not set";
  Image canvas(800, 480);
  auto paste = [&](const Image& img, int x0, int y0, bool frame) {
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (y0 + y < canvas.height && x0 + x < canvas.width)
          canvas.pixels[std::size_t((y0 + y) * canvas.width + x0 + x)] |= img.pixels[std::size_t(y * img.width + x)];
    if (frame)
      for (int x = -1; x <= img.width; ++x)
        for (int y : {-1, img.height}) canvas.pixels[std::size_t((y0 + y) * canvas.width + x0 + x)] = 60;
    if (frame)
      for (int y = -1; y <= img.height; ++y)
        for (int x : {-1, img.width}) canvas.pixels[std::size_t((y0 + y) * canvas.width + x0 + x)] = 60;
  };
  Image latin(760, 40);
  Draw(latin, u"The quick brown fox jumps over the lazy dog 0123", 24);
  paste(latin, 20, 10, false);
  Image slant(760, 40);
  Draw(slant, u"Slanted style 0x10: Goal! 2 - 1", 24, false, 0, 0x10);
  paste(slant, 20, 55, false);
  Image hangul(760, 44);
  Draw(hangul, u"\uD55C\uAD6D\uC5B4 \uAE00\uAF34 \uB300\uCCB4: \uC548\uB155\uD558\uC138\uC694 (face 1)", 26);
  paste(hangul, 20, 100, false);
  const char16_t* paras[3] = {u"align 0: a wrapped paragraph in a box, breaking at spaces.",
                              u"align 1: a wrapped paragraph in a box, breaking at spaces.",
                              u"align 2: a wrapped paragraph in a box, breaking at spaces."};
  for (int a = 0; a < 3; ++a) {
    Image box(240, 150);
    Draw(box, paras[a], 18, true, a);
    paste(box, 20 + a * 255, 170, true);
  }
  Image plain(380, 40), scrolled(380, 40);
  Draw(plain, u"Scroll rotation: 0 pixels", 22, false, 0, 0, 0, 0);
  Draw(scrolled, u"Scroll rotation: 120 pixels", 22, false, 0, 0, 0, 120);
  paste(plain, 20, 350, true);
  paste(scrolled, 20, 410, true);
  Image big(360, 110);
  Draw(big, u"Big 120", 120);  // half scale from 105 up
  paste(big, 420, 340, true);
  std::ofstream f(out, std::ios::binary);
  f << "P5\n" << canvas.width << " " << canvas.height << "\n255\n";
  for (std::uint8_t p : canvas.pixels) f.put(char(p * 2 > 255 ? 255 : p * 2));
  ASSERT_TRUE(f.good());
}

}  // namespace
