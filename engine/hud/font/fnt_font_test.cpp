// Tests of font files: detection, tables, character maps, names, and the
// engine's compact and stroke glyph formats; the character maps of real
// fonts are checked against FreeType's.
#include "engine/hud/font/fnt_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "engine/hud/font/fnt_testfonts.h"
#include "engine/hud/font/fonthost.h"
#include "platform/testing/ftreference.h"
#include "tools/pfrwriter/pfrwriter.h"

namespace {

using namespace fnt_test;

// Holds one context per test. A null context_ means the engine has already freed it, which happens
// after a failed Open or a raise caught by RaisedBy. Tests that go through several cases call
// Reset at the start of each, since the case before may have used the context up.
class FntFont : public ::testing::Test {
 protected:
  void SetUp() override {
    FNT_setMemoryHooks(FontAllocHook, FontFreeHook, FontReallocHook);
    context_ = FNT_newContext(nullptr);
  }
  // A fresh context for the next case of a table.
  void Reset() {
    if (context_) FNT_freeContextAll(context_);
    context_ = FNT_newContext(nullptr);
  }
  void TearDown() override {
    if (context_) FNT_freeContextAll(context_);
    // The hooks are cleared last, because the context was created while they were set and is freed
    // through them.
    FNT_setMemoryHooks(nullptr, nullptr, nullptr);
  }
  // Opens face of file; the error code when it fails (the context is gone).
  FNT_Font* Open(const std::vector<std::uint8_t>& file, std::int32_t face = 0, std::int32_t* error = nullptr) {
    // The file is kept in the fixture because callers pass temporaries, as in Open(Minimal({})),
    // and the stream is opened over these bytes and read again by later lookups and outline loads.
    bytes_ = file;
    stream_ = FNT_openMemoryStream(bytes_.data(), context_, std::uint32_t(bytes_.size()), nullptr);
    const std::int32_t kind = FNT_detectFormat(stream_);
    std::int32_t e = 0;
    FNT_Font* f = FNT_openFont(context_, kind, face, stream_, 0, nullptr, &e);
    // Without this, Reset or TearDown would free the same context a second time.
    if (!f) context_ = nullptr;
    if (error) *error = e;
    return f;
  }
  // Runs body and returns the code it raised (0 when none); a raise frees
  // the context as an operation's recovery point would.
  std::int32_t RaisedBy(const std::function<void()>& body) {
    try {
      body();
    } catch (const FNT_Raise& e) {
      // The font goes with its context, so after a nonzero result the tests touch neither the font
      // nor an outline set up with that context.
      FNT_freeContextAll(context_);
      context_ = nullptr;
      return e.code;
    }
    return 0;
  }
  FNT_Context* context_ = nullptr;
  FNT_Stream* stream_ = nullptr;
  // The bytes under stream_; replaced by the next Open, so a font from an earlier Open must not be
  // used after it.
  std::vector<std::uint8_t> bytes_;
};

// The smallest font Open accepts, plus the tables under test. The 10 zero bytes of loca are five
// short offsets, one more than the 4 glyphs of maxp, and as they are all equal each glyph is
// empty.
std::vector<std::uint8_t> Minimal(std::vector<Table> more, int glyphFormat = 0) {
  std::vector<Table> t = {{"head", Head(1000, 0, glyphFormat)}, {"maxp", Maxp(4)}, {"loca", std::vector<std::uint8_t>(10, 0)}};
  for (Table& m : more) t.push_back(std::move(m));
  return Sfnt(t);
}

TEST_F(FntFont, FormatDetection) {
  struct Case {
    std::vector<std::uint8_t> file;
    // The expected kind; -1 when the bytes match no known format, as with a lone glyf table, a
    // cut-off PFR signature or an empty file.
    std::int32_t kind;
  } cases[] = {
      {Sfnt({{"loca", {0, 0}}}), FNT_KIND_SFNT},
      {Sfnt({{"sloc", {0, 0}}}, 0x00020000), FNT_KIND_SFNT},
      {Sfnt({{"DSIG", {0}}, {"loca", {0, 0}}}), FNT_KIND_SIGNED},
      {Sfnt({{"glyf", {0, 0}}}), -1},
      {{'t', 't', 'c', 'f', 0, 1, 0, 0}, FNT_KIND_SFNT},
      {{'t', 'r', 'u', 'e', 0, 0}, FNT_KIND_SFNT},
      {{'P', 'F', 'R', '0', 0}, FNT_KIND_PFR},
      {{'P', 'F'}, -1},
      {{}, -1},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b = c.file;
    // The empty case passes a null pointer with size 0, so detection has to look at the size
    // before it reads.
    FNT_Stream* s = FNT_openMemoryStream(b.empty() ? nullptr : b.data(), context_, std::uint32_t(b.size()), nullptr);
    EXPECT_EQ(FNT_detectFormat(s), c.kind);
    // Detection must put the position back to the start, since Open hands the same stream on to
    // FNT_openFont.
    EXPECT_EQ(FNT_tell(s), 0u);
  }
}

TEST_F(FntFont, CharacterMapChoiceFollowsTheQuery) {
  // 'A' is glyph 1 in the 1/0 subtable and glyph 2 in the 3/1 subtable, so the glyph alone tells
  // which one was read.
  const auto file = Minimal({{"cmap", Cmap({{1, 0, CmapFormat0({{'A', 1}})}, {3, 1, CmapFormat4({{'A', 2}})}})}});
  FNT_Font* f = Open(file);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FNT_charToGlyph(f, 'A'), 2u);  // 3/1: the format 4 subtable
  // The subtable is chosen at the first lookup and then kept; clearing the mark makes the next
  // lookup choose again with the changed query.
  f->cmapBuilt = 0;
  f->queryEncoding = 10;  // 3/10: no match; the first format 0
  EXPECT_EQ(FNT_charToGlyph(f, 'A'), 1u);
  EXPECT_EQ(f->cmapFormat, 0);
}

// A glyph is the base of the code's high byte plus the number of mapped codes before it in that
// page. 0x40 gives 5 + 0, 0x41 gives 5 + 1, and 0x0102 starts page 1 at its base of 2. 0x42 has no
// bit set and gives 0 whatever the base.
TEST_F(FntFont, BitmapMapFormat9999) {
  std::vector<std::uint32_t> bases(256, 0);
  bases[0] = 5;
  bases[1] = 2;
  FNT_Font* f = Open(Minimal({{"cmap", Cmap({{3, 1, CmapFormat9999(bases, {0x40, 0x41, 0x0102})}})}}));
  ASSERT_NE(f, nullptr);
  // Minimal has 4 glyphs, and results at or past the glyph count become 0, so glyphs 5 and 6 would
  // be lost without a higher count.
  f->glyphCount = 100;
  EXPECT_EQ(FNT_charToGlyph(f, 0x40), 5u);
  EXPECT_EQ(FNT_charToGlyph(f, 0x41), 6u);
  EXPECT_EQ(FNT_charToGlyph(f, 0x42), 0u);
  EXPECT_EQ(FNT_charToGlyph(f, 0x0102), 2u);
  EXPECT_EQ(f->cmapFormat, 9999);
}

TEST_F(FntFont, ResultsOutsideTheGlyphCountAreZero) {
  FNT_Font* f = Open(Minimal({{"cmap", Cmap({{3, 1, CmapFormat6('a', {1, 2, 3, 70})}})}}));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FNT_glyphCount(f), 4);  // maxp 4, loca of 5 entries
  EXPECT_EQ(FNT_charToGlyph(f, 'c'), 3u);
  EXPECT_EQ(FNT_charToGlyph(f, 'd'), 0u);  // 70 is past the glyph count
  // The code just before 'a', the first one of the subtable: its distance from the first code is
  // negative and must not turn into an index.
  EXPECT_EQ(FNT_charToGlyph(f, '`'), 0u);
}

// A font without a cmap still opens and answers lookups; only a map that is present and malformed
// raises.
TEST_F(FntFont, NoCharacterMapGivesGlyphZero) {
  FNT_Font* f = Open(Minimal({}));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FNT_charToGlyph(f, 'A'), 0u);
}

TEST_F(FntFont, BadTablesAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::int32_t face;
  };
  auto beyond = Sfnt({{"head", Head(1000, 0, 0)}, {"loca", {0, 0}}});
  // 12 bytes of file header, 16 of head's directory entry, then 12 into loca's entry, past its
  // tag, checksum and offset. 0x7F in the top byte makes the length about 2 GB.
  beyond[12 + 16 + 12] = 0x7F;  // the loca table's length leaves the file
  // The collection in this list announces one font, at offset 16, so face 1 is the first index
  // past its count. A plain file has face 0 and no other.
  std::vector<Case> cases = {
      {"table outside the file", beyond, 0},
      {"index-to-loc format 2", Sfnt({{"head", Head(1000, 2, 0)}, {"loca", {0, 0}}}), 0},
      {"glyph data format 7", Sfnt({{"head", Head(1000, 0, 7)}, {"loca", {0, 0}}}), 0},
      {"collection face past the count", {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16}, 1},
      {"face index of a plain file", Minimal({}), 1},
  };
  for (const Case& c : cases) {
    // A refused open takes the context with it, so each case needs a new one.
    Reset();
    std::int32_t e = 0;
    EXPECT_EQ(Open(c.file, c.face, &e), nullptr) << c.what;
    EXPECT_EQ(e, FNT_ERR_BAD_FONT) << c.what;
  }
  context_ = nullptr;
}

TEST_F(FntFont, CharacterMapsPointingOutsideTheirTableAreRefused) {
  auto seg = CmapFormat4({{'A', 1}});
  seg[6] = 0x40;  // 32 segments in a table of 2
  // The second subtable announces format 0 with a length of 0x0106 = 262 bytes but ends after its
  // 6 header bytes. The third is intact here and gets its false entry count in the loop.
  const std::vector<std::vector<std::uint8_t>> bad = {seg, {0, 0, 1, 6, 0, 0}, CmapFormat6(0, {1, 2})};
  for (std::size_t i = 0; i < bad.size(); ++i) {
    Reset();
    auto sub = bad[i];
    // Byte 9 is the low half of the entry count. With first code 0, 'A' = 65 then lies inside the
    // announced 200 entries but beyond the 2 that exist.
    if (i == 2) sub[9] = 200;  // 200 entries in 2
    FNT_Font* f = Open(Minimal({{"cmap", Cmap({{3, 1, sub}})}}));
    ASSERT_NE(f, nullptr);
    // The font itself opens, because the map is checked at the first lookup and not in
    // FNT_openFont. The raise therefore comes from FNT_charToGlyph.
    EXPECT_EQ(RaisedBy([&] { FNT_charToGlyph(f, 'A'); }), FNT_ERR_BAD_FONT) << i;
  }
}

TEST_F(FntFont, ACollectionsSecondFaceIsReadAtTheSecondOffset) {
  const auto a = Minimal({{"name", Name(u"First")}});
  const auto b = Minimal({{"name", Name(u"Second")}});
  // ttcf header, then both fonts; table offsets are absolute, so each face's
  // directory entries are moved by where its font lands.
  Buf ttc;
  // Tag, version, count and two offsets take 4 bytes each, so the header is 20 bytes long and the
  // first font lands at 20, with the second right behind it.
  ttc.u32(0x74746366).u32(0x10000).u32(2).u32(20).u32(20 + std::uint32_t(a.size()));
  auto place = [](std::vector<std::uint8_t> f, std::uint32_t at) {
    // The table count sits in bytes 4 and 5 of a font's header, high byte first.
    const std::uint32_t n = std::uint32_t(f[4] << 8 | f[5]);
    for (std::uint32_t i = 0; i < n; ++i) {
      // Directory entries start after the 12-byte header and take 16 bytes each; the offset field
      // is 8 bytes into an entry. A table at 60 in its own file is at 80 once the font is placed
      // at 20.
      const std::uint32_t p = 12 + 16 * i + 8;
      std::uint32_t off = std::uint32_t(f[p]) << 24 | f[p + 1] << 16 | f[p + 2] << 8 | f[p + 3];
      off += at;
      f[p] = std::uint8_t(off >> 24), f[p + 1] = std::uint8_t(off >> 16), f[p + 2] = std::uint8_t(off >> 8), f[p + 3] = std::uint8_t(off);
    }
    return f;
  };
  ttc.bytes(place(a, 20)).bytes(place(b, 20 + std::uint32_t(a.size())));
  FNT_Font* f = Open(ttc.b, 1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->faceCount, 2);
  char n8[64];
  char16_t n16[64];
  EXPECT_EQ(FNT_getName(f, 1033, 1, n8, n16), 2);
  // Both faces have a name table, so reading through the first face's directory would give "First"
  // here.
  EXPECT_EQ(std::u16string(n16), u"Second");
}

TEST_F(FntFont, AMaxpOtherThanVersionOneGivesOnlyTheGlyphCount) {
  // 20 bytes of loca are ten short offsets, more than the eight that 7 glyphs need, so the count
  // seen below is limited by maxp and not by loca.
  FNT_Font* f = Open(Sfnt({{"head", Head(1000, 0, 0)}, {"loca", std::vector<std::uint8_t>(20, 0)}, {"maxp", Maxp(7, false)}}));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->maxpGlyphs, 7);
  EXPECT_EQ(f->maxp[0], 0);
  EXPECT_EQ(f->maxp[7], 1);  // function definitions at least 1
}

// ---- point coding ---------------------------------------------------------

TEST_F(FntFont, PointCodings) {
  // The top two bits of the first byte are the quadrant and the other 14 bits are v: 0x4898 is
  // quadrant 1 with v = 0x0898 = 2200. After the turn by the quadrant, the low bit of X marks a
  // point off the curve and dx is X halved, rounded down: X = 16 gives 8 on the curve, X = -1
  // gives -1 off it. With v = 0, as in the first two rows, both deltas follow as signed 16-bit
  // numbers, and the quadrant bits tell on from off.
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::int32_t dx, dy;
    bool on;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x05, 0xFF, 0xFE}, 5, -2, true},
      {{0x40, 0x00, 0x00, 0x05, 0xFF, 0xFE}, 5, -2, false},
      {{0x08, 0x98}, 0, 1, false},             // v = 2200: A = 1, B = 1
      {{0x00, 0x10}, 8, 0, true},              // v = 16 < 2200: A = 16
      {{0x48, 0x98}, -1, 1, false},            // quadrant 1: (-B, A) = (-1, 1)
      {{0x88, 0x99}, -1, -2, false},           // quadrant 2: A = 1, B = 2, X = -1 odd
      {{0x31, 0x3C, 0x05}, 0, 6, false},       // v = 12604: w = 5, A = 1, B = 6
      {{0x39, 0x3C, 0x00, 0x02}, 0, 2, true},  // v = 14652: w = 2, A = 0, B = 2
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b = c.bytes;
    FNT_Stream* s = FNT_openMemoryStream(b.data(), context_, std::uint32_t(b.size()), nullptr);
    // Starting values that no case expects, so a result the reader fails to write is noticed; on
    // starts as the opposite of the wanted value for the same reason.
    std::int32_t dx = 99, dy = 99;
    bool on = !c.on;
    FNT_readCodedPoint(s, &dx, &dy, &on, false);
    EXPECT_EQ(dx, c.dx) << int(c.bytes[0]) << " " << int(c.bytes[1]);
    EXPECT_EQ(dy, c.dy) << int(c.bytes[0]) << " " << int(c.bytes[1]);
    EXPECT_EQ(on, c.on) << int(c.bytes[0]) << " " << int(c.bytes[1]);
    // Codings take 2, 3, 4 or 6 bytes here, and the next point begins where this one ends, so
    // reading one byte too many or too few would garble the rest of a glyph.
    EXPECT_EQ(FNT_tell(s), c.bytes.size());
  }
}

// ---- format 2000 ----------------------------------------------------------

TEST_F(FntFont, CompactGlyphsLoadWithTheirMetrics) {
  // Glyph 2 places glyph 1 twice, moved by (50, 0) and by (600, 10). Glyphs 0 and 3 have no data.
  const auto file = CompactFont({{}, CompactGlyph({Square(100, 0, 500, 700), Square(200, 100, 400, 600)}),
                                 CompactComposite({{1, 50, 0}, {1, 600, 10}}), {}},
                                {{'A', 1}, {'B', 2}});
  FNT_Font* f = Open(file);
  ASSERT_NE(f, nullptr);
  FNT_Outline o{};
  o.context = context_;
  std::int32_t adv = 0, vadv = 0;
  FNT_loadOutline(f, 1, &o, &adv, &vadv);
  EXPECT_EQ(o.contourCount, 2);
  EXPECT_EQ(o.pointCount, 8);
  // ends holds the index of a contour's last point, so a first contour of 4 points ends at 3.
  EXPECT_EQ(o.ends[0], 3);
  EXPECT_EQ(o.xMin, 100);
  EXPECT_EQ(o.yMax, 700);
  EXPECT_EQ(adv, 600);
  // Phantoms: origin at xMin - lsb, advance point at origin + advance.
  EXPECT_EQ(o.x[8], 0);
  // The phantom points follow the real ones without being counted, so they are at pointCount and
  // pointCount + 1: 8 and 9 here, 0 and 1 for the empty glyph below.
  EXPECT_EQ(o.x[9], 600);
  // The same outline is loaded again without a reset; a load replaces what the outline held, or
  // the count would be 24 points and not 16.
  FNT_loadOutline(f, 2, &o, &adv, &vadv);
  EXPECT_EQ(o.contourCount, 4);
  EXPECT_EQ(o.pointCount, 16);
  // Points 0 to 7 are the first copy, so point 8 is the first corner of the second: 100 + 600 =
  // 700, and in y 0 + 10 = 10.
  EXPECT_EQ(o.x[8], 700);  // the second copy moved by 600
  EXPECT_EQ(o.y[8], 10);
  // Equal loca offsets: an empty outline with the glyph's metrics.
  FNT_loadOutline(f, 3, &o, &adv, &vadv);
  EXPECT_EQ(o.pointCount, 0);
  EXPECT_EQ(adv, 600);
  EXPECT_EQ(o.x[1] - o.x[0], 600);
  FNT_outlineFree(&o);
}

TEST_F(FntFont, BadCompactGlyphsRaise) {
  struct Case {
    const char* what;
    std::function<std::vector<std::uint8_t>()> make;
    std::uint32_t glyph;
    std::int32_t code;
  };
  const std::vector<Case> cases = {
      {"self reference", [] { return CompactFont({{}, CompactComposite({{1, 0, 0}})}, {}); }, 1, FNT_ERR_BAD_FONT},
      {"deep nesting",
       [] {
         std::vector<std::vector<std::uint8_t>> g = {{}};
         // Glyph 1 holds glyph 2 and so on up to glyph 11, which holds the square in glyph 12.
         // Unlike the self reference this chain does end, so it is its depth that gets it refused.
         for (int i = 1; i < 12; ++i) g.push_back(CompactComposite({{i + 1, 0, 0}}));
         g.push_back(CompactGlyph({Square(0, 0, 1, 1)}));
         return CompactFont(g, {});
       },
       1, FNT_ERR_BAD_FONT},
      {"decreasing loca",
       [] {
         auto f = CompactFont({{}, CompactGlyph({Square(0, 0, 1, 1)}), {}}, {});
         // loca is the sixth table; its second entry is made larger than the third.
         const std::uint32_t at = std::uint32_t(f[12 + 16 * 5 + 8]) << 24 | f[12 + 16 * 5 + 9] << 16 |
                                  f[12 + 16 * 5 + 10] << 8 | f[12 + 16 * 5 + 11];
         // 4 skips the first entry and 2 reaches the third byte of the next, so glyph 1 now starts
         // at 0x7F00 or later while its end stays where it was, giving a negative length.
         f[at + 4 + 2] = 0x7F;
         return f;
       },
       1, FNT_ERR_BAD_FONT},
      {"points past the glyph's bytes",
       [] {
         auto g = CompactGlyph({Square(0, 0, 1, 1)});
         // loca is built from the shortened glyph, so the file as a whole is consistent and the
         // error appears while the points are read.
         g.resize(g.size() - 3);
         return CompactFont({{}, g}, {});
       },
       1, FNT_ERR_BAD_FONT},
      {"32001 points",
       [] {
         // One point over the limit; the test after this one loads 32000. Coordinates stay within
         // 0 to 99 and 0 to 320, so the number of points is the one thing out of range.
         Contour c;
         for (int i = 0; i < 32001; ++i) c.push_back({i % 100, i / 100});
         return CompactFont({{}, CompactGlyph({c})}, {});
       },
       1, FNT_ERR_TOO_MANY_POINTS},
  };
  for (const Case& c : cases) {
    Reset();
    FNT_Font* f = Open(c.make());
    // Opening does not look into the glyphs, so even these fonts must open; the error belongs to
    // the load.
    ASSERT_NE(f, nullptr) << c.what;
    FNT_Outline o{};
    o.context = context_;
    // The outline is not freed after the raise, since RaisedBy has already freed its context.
    EXPECT_EQ(RaisedBy([&] { FNT_loadOutline(f, c.glyph, &o, nullptr, nullptr); }), c.code) << c.what;
  }
}

TEST_F(FntFont, ThirtyTwoThousandPointsStillLoad) {
  Contour c;
  for (int i = 0; i < 32000; ++i) c.push_back({i % 100, i / 100});
  FNT_Font* f = Open(CompactFont({{}, CompactGlyph({c})}, {}));
  ASSERT_NE(f, nullptr);
  FNT_Outline o{};
  o.context = context_;
  EXPECT_EQ(RaisedBy([&] { FNT_loadOutline(f, 1, &o, nullptr, nullptr); }), 0);
  EXPECT_EQ(o.pointCount, 32000);
  FNT_outlineFree(&o);
}

// ---- format 2002 ----------------------------------------------------------

TEST_F(FntFont, StrokeGlyphsWidenIntoClosedContours) {
  StrokeGlyph bar;
  bar.strokes = {{{100, 0}, {100, 500}}};  // an open vertical stroke
  StrokeGlyph ring;
  // The last point repeats the first, which makes this a closed stroke: it widens into two rings
  // and gets no caps.
  ring.strokes = {{{0, 0}, {0, 400}, {400, 400}, {400, 0}, {0, 0}}};
  const auto file = StrokeFont({{}, bar, ring}, {{'I', 1}, {'O', 2}}, {{"ffst", Ffst(0, 20, 60)}});
  FNT_Font* f = Open(file);
  ASSERT_NE(f, nullptr);
  f->widenStrokes = 1;
  f->grayMode = 1;
  FNT_Outline o{};
  o.context = context_;
  std::int32_t adv = 0;
  FNT_loadOutline(f, 1, &o, &adv, nullptr);
  // w = 20 + 0.5 x 40 = 40: a square-capped bar 80 wide, raised by w.
  EXPECT_EQ(o.stroke, 0);
  EXPECT_EQ(o.contourCount, 1);
  // The centre line at 100 less and plus the half width of 40 gives 60 and 140. In y the caps
  // stretch 0..500 to -40..540, and raising by 40 makes that 0..580.
  EXPECT_EQ(o.xMin, 60);
  EXPECT_EQ(o.xMax, 140);
  EXPECT_EQ(o.yMin, 0);
  EXPECT_EQ(o.yMax, 580);
  EXPECT_EQ(adv, 1000);  // no "ffhm": the units per em
  FNT_loadOutline(f, 2, &o, &adv, nullptr);
  EXPECT_EQ(o.contourCount, 2);  // a closed stroke: outer and inner ring
  // The outer ring lies 40 outside the centre line's 0..400. The flags on the font are read at
  // each load, so changing widenStrokes below takes effect without opening the font again.
  EXPECT_EQ(o.xMin, -40);
  EXPECT_EQ(o.xMax, 440);
  // Without widening the centre lines stay, with their half width.
  f->widenStrokes = 0;
  FNT_loadOutline(f, 1, &o, &adv, nullptr);
  EXPECT_EQ(o.stroke, 1);
  EXPECT_EQ(o.strokeHalfWidth, 40);
  EXPECT_EQ(o.pointCount, 2);
  FNT_outlineFree(&o);
}

TEST_F(FntFont, GridFittingPutsStrokeCentresOnPixelCentresOrEdges) {
  // 10 pixels per 1000 units: a pixel is 100 units; 0.1 px = 10 units.
  const FNT_Fixed unit = FNT_fixDiv(10, 1000);
  // A width of 2 x 50 = 100 units is one pixel, so 530 (5.3 px) and 560 (5.6 px) both go to 5.5
  // px, or 550. At 200 units, two pixels, 5.3 and 4.7 both go to the edge at 5.0. In gray mode the
  // second stroke may not join the first: 560 would land on 550 again and stays, while 880 finds
  // pixel 8 free and moves to 850.
  struct Case {
    std::int32_t halfWidth;  // font units
    bool gray;
    std::int32_t x0, x1;      // two vertical strokes
    std::int32_t want0, want1;
  } cases[] = {
      {50, false, 530, 560, 550, 550},   // 1 px wide: on pixel centres (5.5 px)
      {100, false, 530, 470, 500, 500},  // 2 px wide: on pixel edges
      {50, true, 530, 560, 550, 560},    // gray: the second keeps out of a taken pixel
      {50, true, 530, 880, 550, 850},    // gray: pixels apart, both move
  };
  for (const Case& c : cases) {
    Reset();
    FNT_Outline o{};
    o.context = context_;
    FNT_outlineReset(&o);
    for (std::int32_t x : {c.x0, c.x1}) {
      FNT_outlineAddPoint(&o, x, 0, true);
      FNT_outlineAddPoint(&o, x, 600, true);
      // The contour end is written straight into ends, so room for one more must be made first;
      // adding points does not add a contour.
      FNT_outlineReserve(&o, o.pointCount, o.contourCount + 1);
      o.ends[o.contourCount++] = std::int16_t(o.pointCount - 1);
    }
    FNT_gridFitStrokes(&o, c.halfWidth, unit, unit, c.gray);
    // Exact to the 26.6 step of a pixel, about 1.6 units here.
    EXPECT_NEAR(o.x[0], c.want0, 2) << c.halfWidth << " " << c.gray;
    // Both ends of a vertical stroke have to move by the same amount, or it would come out
    // slanted.
    EXPECT_EQ(o.x[1], o.x[0]);
    EXPECT_NEAR(o.x[2], c.want1, 2) << c.halfWidth << " " << c.gray;
    EXPECT_EQ(o.y[1], 600);  // the other axis: no horizontal segment, no move
    FNT_outlineFree(&o);
  }
}

TEST_F(FntFont, StrokeComponentsAreHonouredOnlyAtTheTopLevel) {
  StrokeGlyph dot;
  dot.strokes = {{{0, 0}, {10, 0}}};
  StrokeGlyph inner;  // has a component of its own
  inner.plain = {1};
  inner.strokes = {{{0, 100}, {0, 200}}};
  StrokeGlyph top;
  // Components are named by position in the font's list: dot is 1, inner 2 and top 3. If inner's
  // own component were followed, dot would add a third contour.
  top.shifted = {{2, 1000, 0}};
  top.strokes = {{{500, 0}, {500, 50}}};
  FNT_Font* f = Open(StrokeFont({{}, dot, inner, top}, {}));
  ASSERT_NE(f, nullptr);
  f->widenStrokes = 0;
  FNT_Outline o{};
  o.context = context_;
  FNT_loadOutline(f, 3, &o, nullptr, nullptr);
  // The component's own strokes, moved by 1000, then the glyph's stroke;
  // not the component's component.
  ASSERT_EQ(o.contourCount, 2);
  EXPECT_EQ(o.x[0], 1000);
  // Points 0 and 1 are the component's stroke, so point 2 begins the glyph's own, which the
  // component's shift of 1000 must leave alone.
  EXPECT_EQ(o.x[2], 500);
  FNT_outlineFree(&o);
}

TEST_F(FntFont, AdvancesOfStrokeFonts) {
  StrokeGlyph g;
  g.strokes = {{{0, 0}, {10, 0}}};
  // Glyph 1 has an entry of its own, 432; glyph 2 has none and takes the default of 777. 0x1FFFF
  // still counts as version 1, as the upper 16 bits decide. With 0x20000 the table is passed over
  // and both glyphs get the 1000 units per em.
  struct Case {
    std::uint32_t version;
    std::int32_t advance1, advance2;
  } cases[] = {{0x10000, 432, 777}, {0x1FFFF, 432, 777}, {0x20000, 1000, 1000}};
  for (const Case& c : cases) {
    Reset();
    FNT_Font* f = Open(StrokeFont({{}, g, g}, {}, {{"ffhm", Ffhm(c.version, 777, {{1, 432}})}}));
    ASSERT_NE(f, nullptr);
    FNT_Outline o{};
    o.context = context_;
    std::int32_t adv = 0;
    FNT_loadOutline(f, 1, &o, &adv, nullptr);
    EXPECT_EQ(adv, c.advance1) << std::hex << c.version;
    FNT_loadOutline(f, 2, &o, &adv, nullptr);
    EXPECT_EQ(adv, c.advance2) << std::hex << c.version;
    FNT_outlineFree(&o);
  }
}

TEST_F(FntFont, OneGlyphSlocRangesSitAtTheirBaseLessTheCorrection) {
  // The strokes differ in x, 7 against 3, so the coordinate read back shows which record the
  // offset led to.
  StrokeGlyph a;
  a.strokes = {{{7, 0}, {7, 9}}};
  StrokeGlyph b;
  b.strokes = {{{3, 0}, {3, 9}}};
  auto ra = StrokeRecord(a), rb = StrokeRecord(b);
  // glyf: 4 filler bytes, glyph 1, glyph 2; glyph 1's range base is 4 too
  // high and its correction byte takes it back.
  Buf glyf;
  glyf.u32(0).bytes(ra).bytes(rb);
  // Glyph 1 really starts at 4, behind the filler. Its stored base is 8 and its correction 4, and
  // 8 - 4 = 4. Glyph 2 has a correction of 0 and is found at its base unchanged.
  const std::uint32_t o1 = 4, o2 = 4 + std::uint32_t(ra.size());
  std::vector<Table> t = {{"cmap", Cmap({{3, 1, CmapFormat4({{'a', 1}})}})},
                          {"glyf", glyf.b},
                          {"head", Head(1000, 1, 2002)},
                          {"hhea", Hhea(800, -200, 0, 1)},
                          {"maxp", Maxp(3)},
                          {"sloc", Sloc({0, o1 + 4, o2}, std::uint32_t(glyf.size()), {0, 4, 0})}};
  FNT_Font* f = Open(Sfnt(t));
  ASSERT_NE(f, nullptr);
  f->widenStrokes = 0;
  FNT_Outline o{};
  o.context = context_;
  FNT_loadOutline(f, 1, &o, nullptr, nullptr);
  ASSERT_EQ(o.pointCount, 2);
  EXPECT_EQ(o.x[0], 7);
  FNT_loadOutline(f, 2, &o, nullptr, nullptr);
  ASSERT_EQ(o.pointCount, 2);
  EXPECT_EQ(o.x[0], 3);
  FNT_outlineFree(&o);
}

// Seeds for the font engine's fuzz target (OB2_FONT_SEEDS=folder): fonts of
// the engine's own formats and maps, which a fuzzer would not find alone.
TEST(FntFontSeeds, WriteSeeds) {
  const char* dir = std::getenv("OB2_FONT_SEEDS");
  if (!dir) GTEST_SKIP() << "OB2_FONT_SEEDS not set";
  StrokeGlyph bar, ring, composed;
  bar.strokes = {{{100, 0}, {100, 500, false}, {300, 500}}};
  ring.strokes = {{{0, 0}, {0, 400}, {400, 400}, {400, 0}, {0, 0}}};
  composed.plain = {1};
  composed.shifted = {{2, 300, 0}};
  composed.strokes = {{{0, 0}, {10, 10}}};
  std::vector<std::uint32_t> bases(256, 0);
  // Glyphs are numbered in code order from 1, so '0', 'A' and 'g' become 1, 2 and 3, all below the
  // 4 glyphs of that seed.
  bases[0] = 1;
  // Each seed maps '0', 'A' and 'g', which are among the codes the fuzz target looks up, so its
  // glyphs are reached without any mutation.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> seeds = {
      {"compact.ttf", CompactFont({{}, CompactGlyph({Square(0, 0, 500, 700), {{100, 100}, {200, 300, false}, {300, 100}}}),
                                   CompactComposite({{1, 50, 0}, {1, 600, 10}})},
                                  {{'A', 1}, {'g', 2}, {'0', 1}})},
      {"stroke.ttf", StrokeFont({{}, bar, ring, composed}, {{'A', 1}, {'g', 2}, {'0', 3}},
                                {{"ffst", Ffst(1, 20, 60)}, {"ffhm", Ffhm(0x10000, 500, {{1, 432}, {3, 700}})}})},
      {"bitmapmap.ttf", Sfnt({{"cmap", Cmap({{3, 1, CmapFormat9999(bases, {'A', 'g', '0'})}})},
                              {"head", Head(1000, 0, 0)}, {"loca", std::vector<std::uint8_t>(10, 0)}, {"maxp", Maxp(4)}})},
  };
  PfrFont pfr;
  pfr.fontId = "Seed";
  PfrGlyph square, pair;
  square.contours = {PFR_square(0, 0, 500, 700)};
  // The square twice, the second one 600 further right, which is why 'g' advances by 1200, two
  // times the square's 600.
  pair.elements = {{0, 0, 0}, {0, 600, 0}};
  pfr.glyphs = {square, pair};
  pfr.chars = {{'0', 600, 0}, {'A', 600, 0}, {'g', 1200, 1}};
  pfr.auxMetrics = true;
  pfr.ascent = 1500;
  pfr.descent = -500;
  auto all = seeds;
  all.push_back({"seed.pfr", PFR_file(pfr)});
  // Compact programs (controlled coordinates, short forms), a scaled
  // compound, kerning and the auxiliary entry 7.
  PfrFont compactPfr = pfr;
  // This font starts as a copy of pfr, so square and pair stay glyphs 0 and 1, and what is added
  // below becomes 2 and 3.
  compactPfr.compactPrograms = true;
  compactPfr.oneByteCodes = true;
  PfrGlyph frame, scaled;
  frame.contours = {PFR_square(0, 0, 900, 900), PFR_square(300, 300, 600, 600)};
  scaled.elements = {{2, 10, -10, 8192, 2048}, {0, 0, 0}};
  // The order matters: scaled refers to frame as glyph 2, and the character list below uses 2 for
  // '0' and 3 for 'f'.
  compactPfr.glyphs.push_back(frame);
  compactPfr.glyphs.push_back(scaled);
  compactPfr.chars = {{'0', 600, 2}, {'A', 600, 0}, {'f', 700, 3}, {'g', 1200, 1}};
  compactPfr.kerning = {{'A', 'g', -30}, {'f', 'A', 12}};
  compactPfr.auxEntry7 = true;
  compactPfr.italicAngle7 = 10 << 16;
  all.push_back({"compact.pfr", PFR_file(compactPfr)});
  for (const auto& [name, bytes] : all) {
    FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
    // The folder has to exist already, as fopen does not create it.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// ---- real fonts against FreeType -------------------------------------------

struct RealFont {
  const char* path;
};

TEST(FntFontReal, CharacterMapsAgreeWithFreeType) {
  // These tests do not use the fixture, so they set and clear the hooks themselves and free every
  // context before the hooks are cleared.
  FNT_setMemoryHooks(FontAllocHook, FontFreeHook, FontReallocHook);
  const char* paths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                         "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                         "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                         "/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf",
                         "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf"};
  std::int64_t codes = 0, agree = 0;
  int subtables = 0;
  for (const char* path : paths) {
    auto bytes = platform::testing::ReadFileBytes(path);
    // The fonts must be installed at these paths; a missing one fails the test and does not skip
    // it.
    ASSERT_FALSE(bytes.empty()) << path;
    auto ref = platform::testing::FtReference::Open(bytes);
    ASSERT_TRUE(ref) << path;
    const auto maps = ref->Charmaps();
    for (std::size_t m = 0; m < maps.size(); ++m) {
      const int fmt = maps[m].format;
      if (fmt != 0 && fmt != 2 && fmt != 4 && fmt != 6) continue;
      // Each subtable gets a context and font of its own, so that the map has not been chosen yet
      // when the query is set.
      FNT_Context* c = FNT_newContext(nullptr);
      FNT_Stream* s = FNT_openMemoryStream(bytes.data(), c, std::uint32_t(bytes.size()), nullptr);
      std::int32_t e = 0;
      FNT_Font* f = FNT_openFont(c, FNT_detectFormat(s), 0, s, 0, nullptr, &e);
      ASSERT_NE(f, nullptr) << path << " " << e;
      // Query this subtable's platform and encoding; its format must win.
      f->queryPlatform = maps[m].platformId;
      f->queryEncoding = maps[m].encodingId;
      // The result is not used; the lookup makes the engine choose its subtable, so that
      // cmapFormat can be read.
      FNT_charToGlyph(f, 0);
      // The engine may settle on another subtable for this query. Comparing that one with
      // FreeType's subtable m would say nothing, so it is left out of the counts.
      if (f->cmapFormat != fmt) {
        FNT_freeContextAll(c);
        continue;
      }
      ++subtables;
      // Format 0 covers one-byte codes; the other formats are compared over the full 16-bit range.
      const std::uint32_t top = fmt == 0 ? 0x100 : 0x10000;
      std::int64_t here = 0;
      for (std::uint32_t code = 0; code < top; ++code) {
        ++codes;
        const std::uint32_t want = ref->CharIndex(int(m), code);
        // Unmapped codes count too: both sides must then give glyph 0.
        if (FNT_charToGlyph(f, code) == want) ++agree, ++here;
      }
      EXPECT_EQ(here, std::int64_t(top)) << path << " subtable " << m << " format " << fmt;
      FNT_freeContextAll(c);
    }
  }
  std::printf("[ agreement ] character maps: %d subtables, %lld of %lld codes agree with FreeType\n", subtables,
              static_cast<long long>(agree), static_cast<long long>(codes));
  // If the subtables were all passed over, the loop would compare nothing and succeed; this keeps
  // the agreement from being an empty one.
  EXPECT_GE(subtables, 5);
  FNT_setMemoryHooks(nullptr, nullptr, nullptr);
}

TEST(FntFontReal, TablesAndMetricsAgreeWithFreeType) {
  FNT_setMemoryHooks(FontAllocHook, FontFreeHook, FontReallocHook);
  const char* paths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                         "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                         "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                         "/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf",
                         "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf"};
  long long advances = 0, agree = 0;
  for (const char* path : paths) {
    auto bytes = platform::testing::ReadFileBytes(path);
    auto ref = platform::testing::FtReference::Open(bytes);
    ASSERT_TRUE(ref) << path;
    FNT_Context* c = FNT_newContext(nullptr);
    FNT_Stream* s = FNT_openMemoryStream(bytes.data(), c, std::uint32_t(bytes.size()), nullptr);
    std::int32_t e = 0;
    FNT_Font* f = FNT_openFont(c, FNT_detectFormat(s), 0, s, 0, nullptr, &e);
    ASSERT_NE(f, nullptr) << path;
    EXPECT_EQ(FNT_glyphCount(f), ref->GlyphCount()) << path;
    EXPECT_EQ(FNT_unitsPerEm(f), ref->UnitsPerEm()) << path;
    FNT_LineMetrics h, v;
    FNT_lineMetrics(f, &h, &v);
    EXPECT_EQ(h.ascender, ref->Ascender()) << path;
    EXPECT_EQ(h.descender, ref->Descender()) << path;
    for (std::int32_t g = 0; g < FNT_glyphCount(f); ++g) {
      std::int32_t adv = 0, lsb = 0;
      FNT_horizontalMetrics(f, std::uint32_t(g), &adv, &lsb);
      ++advances;
      // The comparison adds 1 for a match and 0 otherwise, so a single wrong advance makes agree
      // fall short of advances at the end.
      agree += adv == ref->Advance(std::uint32_t(g));
    }
    FNT_freeContextAll(c);
  }
  std::printf("[ agreement ] advances: %lld of %lld glyphs agree with FreeType\n", agree, advances);
  EXPECT_EQ(agree, advances);
  FNT_setMemoryHooks(nullptr, nullptr, nullptr);
}

}  // namespace
