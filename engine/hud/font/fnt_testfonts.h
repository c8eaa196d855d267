/*
 * Builds font files in memory as byte vectors, so that a test can state a glyph's points and get
 * bytes for the engine's reader. Small writers append big-endian fields to a shared buffer type;
 * table builders return plain byte vectors; Sfnt packs those behind a directory. Three font
 * builders cover compact, TrueType and stroke glyphs, and each takes extra tables to add at the
 * end. Values that must agree, such as the glyph count, the metric count and the glyph offsets,
 * are derived there from one glyph list, while a test calling a table builder directly has to keep
 * them consistent itself.
 */
#pragma once
// Test fonts made in the tests themselves: an sfnt writer and the tables the
// font engine reads, including the engine's own glyph formats 2000 and 2002.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/hud/font/fnt_base.h"

namespace fnt_test {

// Each writer returns the buffer itself, so a table reads as one chain of fields in file order.
struct Buf {
  std::vector<std::uint8_t> b;
  // Keeps the low eight bits only. The wider writers rely on this, and negative values cast to
  // unsigned come out in two's complement: -200 through u16 becomes FF 38.
  Buf& u8(std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    return *this;
  }
  Buf& u16(std::uint32_t v) { return u8(v >> 8).u8(v); }
  Buf& u32(std::uint32_t v) { return u16(v >> 16).u16(v); }
  Buf& bytes(const std::vector<std::uint8_t>& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  std::size_t size() const { return b.size(); }
};

// A tag shorter than four characters is filled with spaces by Sfnt, and a longer one is cut.
struct Table {
  std::string tag;
  std::vector<std::uint8_t> data;
};

// An sfnt file of the tables (tags sorted as given), 4-byte aligned.
inline std::vector<std::uint8_t> Sfnt(const std::vector<Table>& tables, std::uint32_t version = 0x00010000) {
  Buf f;
  // The three search fields after the table count stay zero, as do the checksums in the directory,
  // so a reader that verifies them would refuse these fonts.
  f.u32(version).u16(std::uint32_t(tables.size())).u16(0).u16(0).u16(0);
  // Data starts after the 12-byte header and 16 bytes per table. With two tables the first sits at
  // 44; if it holds 5 bytes it takes 8, and the second sits at 52.
  std::uint32_t off = 12 + 16 * std::uint32_t(tables.size());
  std::vector<std::uint32_t> offsets;
  for (const Table& t : tables) {
    offsets.push_back(off);
    off += (std::uint32_t(t.data.size()) + 3) & ~3u;
  }
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const std::string& tag = tables[i].tag;
    for (int k = 0; k < 4; ++k) f.u8(k < int(tag.size()) ? std::uint8_t(tag[std::size_t(k)]) : ' ');
    // The directory gives the unpadded length, so a reader sees the end of a table where its
    // builder stopped.
    f.u32(0).u32(offsets[i]).u32(std::uint32_t(tables[i].data.size()));
  }
  for (const Table& t : tables) {
    // The padding here has to round exactly as the offset loop did, or the directory would point
    // to the wrong bytes. Both agree because the directory itself ends on a multiple of 4.
    f.bytes(t.data);
    while (f.size() & 3) f.u8(0);
  }
  return f.b;
}

// Makes the 54-byte table whose last two words steer glyph loading: indexToLoc 1 announces 32-bit
// loca offsets, and glyphFormat tells the record kinds apart (0, 2000 and 2002 in the fonts
// below). The font box is simply 0, 0 to upem, upem, not taken from the glyphs.
inline std::vector<std::uint8_t> Head(int upem, int indexToLoc, int glyphFormat, int lowestRec = 8) {
  Buf h;
  h.u32(0x10000).u32(0x10000).u32(0).u32(0x5F0F3CF5).u16(0).u16(std::uint32_t(upem));
  for (int k = 0; k < 16; ++k) h.u8(0);
  h.u16(0).u16(0).u16(std::uint32_t(upem)).u16(std::uint32_t(upem));
  h.u16(0).u16(std::uint32_t(lowestRec)).u16(2).u16(std::uint32_t(indexToLoc)).u16(std::uint32_t(glyphFormat));
  return h.b;
}

// The last word, metricCount, must equal the number of pairs given to Hmtx, since a reader uses it
// to find where the pairs end.
inline std::vector<std::uint8_t> Hhea(int asc, int desc, int gap, int metricCount) {
  Buf h;
  h.u32(0x10000).u16(std::uint32_t(asc)).u16(std::uint32_t(desc)).u16(std::uint32_t(gap)).u16(1000);
  h.u16(0).u16(0).u16(0);          // side bearings, extent
  h.u16(1).u16(0).u16(0);          // caret rise, run, offset
  for (int k = 0; k < 4; ++k) h.u16(0);
  h.u16(0).u16(std::uint32_t(metricCount));
  return h.b;
}

// Version 1 is 32 bytes, with the twelve limits after maxPoints left at zero. The short version
// stops after the glyph count at 6 bytes, and maxPoints is then ignored.
inline std::vector<std::uint8_t> Maxp(int glyphs, bool version1 = true, int maxPoints = 100) {
  Buf m;
  m.u32(version1 ? 0x10000 : 0x5000).u16(std::uint32_t(glyphs));
  if (version1) {
    m.u16(std::uint32_t(maxPoints));
    for (int k = 1; k < 13; ++k) m.u16(0);
  }
  return m.b;
}

// Four bytes per pair; a negative left side bearing wraps to its 16-bit form.
inline std::vector<std::uint8_t> Hmtx(const std::vector<std::pair<int, int>>& metrics) {
  Buf h;
  for (auto [adv, lsb] : metrics) h.u16(std::uint32_t(adv)).u16(std::uint32_t(lsb));
  return h.b;
}

// Subtables.
inline std::vector<std::uint8_t> CmapFormat0(const std::map<std::uint32_t, std::uint32_t>& m) {
  Buf s;
  // The length 262 is the 6-byte header plus one byte for each of 256 codes. Codes above 255 in
  // the map are dropped, and a glyph number above 255 loses its high bits.
  s.u16(0).u16(262).u16(0);
  for (std::uint32_t c = 0; c < 256; ++c) s.u8(m.count(c) ? m.at(c) : 0);
  return s.b;
}

// One segment per mapped code (idDelta form), plus the final 0xFFFF.
inline std::vector<std::uint8_t> CmapFormat4(const std::map<std::uint32_t, std::uint32_t>& m) {
  // The map iterates in rising code order, which the format demands of its segments. Codes must
  // stay below 0xFFFF, which the closing segment takes.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> segs(m.begin(), m.end());
  const std::uint32_t n = std::uint32_t(segs.size()) + 1;
  Buf s;
  // Length is 14 bytes of header, 2 of padding and four arrays of n words: 16 + 8n. The three
  // search hints are left at zero.
  s.u16(4).u16(16 + 8 * n).u16(0).u16(2 * n).u16(0).u16(0).u16(0);
  for (auto& [c, g] : segs) s.u16(c);
  s.u16(0xFFFF).u16(0);
  for (auto& [c, g] : segs) s.u16(c);
  s.u16(0xFFFF);
  // The delta is added to the code modulo 65536. Code 0x41 to glyph 3 stores 0xFFC2, and 0x41 +
  // 0xFFC2 = 0x10003, which wraps to 3.
  for (auto& [c, g] : segs) s.u16((g - c) & 0xFFFF);
  // Delta 1 takes the closing code 0xFFFF to glyph 0, the missing glyph.
  s.u16(1);
  // A zero range offset in each segment selects the delta form, so no glyph array follows.
  for (std::uint32_t k = 0; k < n; ++k) s.u16(0);
  return s.b;
}

// Covers one unbroken run of codes: glyphs[0] belongs to first, glyphs[1] to first + 1. A gap in
// the run needs an explicit 0.
inline std::vector<std::uint8_t> CmapFormat6(std::uint32_t first, const std::vector<std::uint32_t>& glyphs) {
  Buf s;
  s.u16(6).u16(10 + 2 * std::uint32_t(glyphs.size())).u16(0).u16(first).u16(std::uint32_t(glyphs.size()));
  for (std::uint32_t g : glyphs) s.u16(g);
  return s.b;
}

// The engine's bitmap map: per high byte a base and a 256-bit set.
inline std::vector<std::uint8_t> CmapFormat9999(const std::vector<std::uint32_t>& bases,
                                                const std::vector<std::uint32_t>& codes) {
  Buf s;
  s.u16(9999).u16(0).u16(0);
  // There are 256 base words whatever the caller passes; high bytes beyond the list get base 0.
  for (std::uint32_t h = 0; h < 256; ++h) s.u16(h < bases.size() ? bases[h] : 0);
  std::vector<std::uint8_t> bits(256 * 32, 0);
  // Each high byte owns a row of 32 bytes, low bit first. Code 0x0141 lands in byte 1 * 32 + 8 =
  // 40 as mask 0x02. Codes must fit in 16 bits, or the index runs past the 8192 bytes.
  for (std::uint32_t c : codes) bits[(c >> 8) * 32 + ((c >> 3) & 31)] |= std::uint8_t(1u << (c & 7));
  s.bytes(bits);
  return s.b;
}

struct Subtable {
  std::uint32_t platform, encoding;
  std::vector<std::uint8_t> data;
};

inline std::vector<std::uint8_t> Cmap(const std::vector<Subtable>& subs) {
  Buf c;
  c.u16(0).u16(std::uint32_t(subs.size()));
  // Offsets count from the start of the cmap table, after 4 bytes of header and 8 per record, so a
  // lone subtable starts at 12. Subtables follow each other without padding.
  std::uint32_t off = 4 + 8 * std::uint32_t(subs.size());
  for (const Subtable& s : subs) {
    c.u16(s.platform).u16(s.encoding).u32(off);
    off += std::uint32_t(s.data.size());
  }
  for (const Subtable& s : subs) c.bytes(s.data);
  return c.b;
}

inline std::vector<std::uint8_t> Name(const std::u16string& family) {
  Buf n;
  // The string area begins at 18, after the 6-byte header and the single 12-byte record.
  n.u16(0).u16(1).u16(6 + 12);
  // One Windows Unicode record in US English (1033) with name ID 1, the family. FontHostStart asks
  // for this same language. The length counts bytes, hence twice the number of UTF-16 units.
  n.u16(3).u16(1).u16(1033).u16(1).u16(2 * std::uint32_t(family.size())).u16(0);
  for (char16_t c : family) n.u16(c);
  return n.b;
}

// ---- point coding ---------------------------------------------------------

// The explicit form: a flag byte (0 on the curve, 0x40 off), 0, dx, dy.
inline void Point(Buf& b, int dx, int dy, bool on) {
  // Takes six bytes however small the step. A negative step wraps, so -3 is stored as 0xFFFD;
  // steps beyond 16 bits lose their high part.
  b.u8(on ? 0x00 : 0x40).u8(0).u16(std::uint32_t(dx) & 0xFFFF).u16(std::uint32_t(dy) & 0xFFFF);
}

// Seven bits per byte, lowest group first, with the top bit set while more follow: 300 becomes AC
// 02. The loop runs before it tests, so that zero still gives one byte.
inline void VarUInt(Buf& b, std::uint32_t v) {
  do {
    const std::uint8_t g = v & 0x7F;
    v >>= 7;
    b.u8(g | (v ? 0x80 : 0));
  } while (v);
}

struct Pt {
  int x, y;
  bool on = true;
};
using Contour = std::vector<Pt>;

// A simple glyph of format 2000 (absolute points, coded as deltas).
inline std::vector<std::uint8_t> CompactGlyph(const std::vector<Contour>& contours) {
  Buf g;
  g.u16(std::uint32_t(contours.size()));
  // Counts are stored less one, so each contour needs at least one point; an empty one would wrap
  // to a huge count.
  for (const Contour& c : contours) VarUInt(g, std::uint32_t(c.size()) - 1);
  // The pen carries over from contour to contour: the first point of a later contour is a step
  // from the last point of the one before.
  int x = 0, y = 0;
  for (const Contour& c : contours)
    for (const Pt& p : c) {
      Point(g, p.x - x, p.y - y, p.on);
      x = p.x;
      y = p.y;
    }
  return g.b;
}

// A composite of format 2000: components {glyph, dx, dy}.
inline std::vector<std::uint8_t> CompactComposite(const std::vector<std::array<int, 3>>& parts) {
  Buf g;
  // 0xFFFF stands where a simple glyph has its contour count and marks the record as a composite.
  g.u16(0xFFFF);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Word arguments (0x0001) that are x and y offsets (0x0002). The "more" bit 0x0020 is on all
    // but the last component, and its absence ends the list for a reader.
    const std::uint32_t flags = 0x0001 | 0x0002 | (i + 1 < parts.size() ? 0x0020 : 0);
    g.u16(flags).u16(std::uint32_t(parts[i][0])).u16(std::uint32_t(parts[i][1]) & 0xFFFF).u16(std::uint32_t(parts[i][2]) & 0xFFFF);
  }
  return g.b;
}

// glyf and a long loca for the glyph records.
inline std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> GlyfLoca(
    const std::vector<std::vector<std::uint8_t>>& glyphs) {
  Buf glyf, loca;
  for (const auto& g : glyphs) {
    // An empty record adds no bytes, so its offset equals the next one, which is how loca says
    // that a glyph has no outline.
    loca.u32(std::uint32_t(glyf.size()));
    glyf.bytes(g);
    while (glyf.size() & 3) glyf.u8(0);
  }
  // The extra closing entry gives the last glyph its length. Lengths found from loca include the
  // padding, so a reader may see up to three zero bytes after a record.
  loca.u32(std::uint32_t(glyf.size()));
  return {glyf.b, loca.b};
}

// A font of format 2000 glyphs: upem 1000, ascender 800, descender -200.
inline std::vector<std::uint8_t> CompactFont(const std::vector<std::vector<std::uint8_t>>& glyphs,
                                             const std::map<std::uint32_t, std::uint32_t>& cmap,
                                             const std::u16string& family = u"Box Test", int upem = 1000,
                                             std::vector<Table> extra = {}) {
  auto [glyf, loca] = GlyfLoca(glyphs);
  std::vector<std::pair<int, int>> metrics;
  // Each glyph gets the same advance and side bearing, 600 and 100 at upem 1000. One pair per
  // glyph matches the count that goes into hhea.
  for (std::size_t i = 0; i < glyphs.size(); ++i) metrics.push_back({upem * 6 / 10, upem / 10});
  // The tables stand in tag order by hand, because Sfnt does not sort.
  std::vector<Table> t = {{"cmap", Cmap({{3, 1, CmapFormat4(cmap)}})},
                          {"glyf", glyf},
                          {"head", Head(upem, 1, 2000)},
                          {"hhea", Hhea(upem * 8 / 10, -upem / 5, 0, int(glyphs.size()))},
                          {"hmtx", Hmtx(metrics)},
                          {"loca", loca},
                          {"maxp", Maxp(int(glyphs.size()))},
                          {"name", Name(family)}};
  // Extras land behind "name" in the order given. They add to the list and replace nothing, so a
  // tag already present would appear twice.
  for (Table& e : extra) t.push_back(std::move(e));
  return Sfnt(t);
}

// ---- TrueType glyph records -------------------------------------------------

// A simple glyph record, every coordinate a word; the box is the points'.
inline std::vector<std::uint8_t> TtSimple(const std::vector<Contour>& contours,
                                          const std::vector<std::uint8_t>& instructions = {}) {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0, n = 0;
  for (const Contour& c : contours)
    for (const Pt& p : c) {
      // The first point seeds the box, so the origin is not drawn into it. A glyph without points
      // keeps a box of zeros.
      x0 = n ? std::min(x0, p.x) : p.x;
      x1 = n ? std::max(x1, p.x) : p.x;
      y0 = n ? std::min(y0, p.y) : p.y;
      y1 = n ? std::max(y1, p.y) : p.y;
      ++n;
    }
  Buf b;
  b.u16(std::uint32_t(contours.size())).u16(std::uint32_t(x0)).u16(std::uint32_t(y0)).u16(std::uint32_t(x1)).u16(std::uint32_t(y1));
  int end = -1;
  // Writes the index of each contour's last point: contours of 4 and 3 points give 3 and 6. An
  // empty contour would repeat an index, which ReadTtSimple rejects.
  for (const Contour& c : contours) b.u16(std::uint32_t(end += int(c.size())));
  b.u16(std::uint32_t(instructions.size())).bytes(instructions);
  // Only the on-curve bit is ever set. With neither short nor same bits, the reader takes a signed
  // word for each coordinate, which is what follows.
  for (const Contour& c : contours)
    for (const Pt& p : c) b.u8(p.on ? 1 : 0);
  // All x steps come before all y steps, each run starting again from 0. Square(0, 0, 100, 100)
  // gives x steps 0, 0, 100, 0 and y steps 0, 100, 0, -100.
  int last = 0;
  for (const Contour& c : contours)
    for (const Pt& p : c) b.u16(std::uint32_t(p.x - last)), last = p.x;
  last = 0;
  for (const Contour& c : contours)
    for (const Pt& p : c) b.u16(std::uint32_t(p.y - last)), last = p.y;
  return b.b;
}

struct TtPart {
  int glyph;
  int a1, a2;           // offsets, or point numbers without xy
  std::uint16_t flags;  // beyond words, more and instructions
  // The size alone selects the scale flag, so another size would write values that no flag
  // announces and shift the rest of the record. 0x4000 is 1.0; four values run xx, yx, xy, yy.
  std::vector<int> scale;  // 2.14 values: none, one, two or four
};

// A composite record with word arguments.
inline std::vector<std::uint8_t> TtComposite(const std::vector<TtPart>& parts, int x1, int y1,
                                             const std::vector<std::uint8_t>& instructions = {}) {
  Buf b;
  // The box starts at 0, 0 and its far corner is the caller's word; it is not worked out from the
  // components.
  b.u16(0xFFFF).u16(0).u16(0).u16(std::uint32_t(x1)).u16(std::uint32_t(y1));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const TtPart& p = parts[i];
    std::uint16_t f = std::uint16_t(p.flags | 0x0001);
    if (i + 1 < parts.size()) f |= 0x0020;
    // Only the last component announces instructions, since ReadTtComposite looks at the flags
    // left over when its loop ends.
    if (i + 1 == parts.size() && !instructions.empty()) f |= 0x0100;
    if (p.scale.size() == 1) f |= 0x0008;
    if (p.scale.size() == 2) f |= 0x0040;
    if (p.scale.size() == 4) f |= 0x0080;
    b.u16(f).u16(std::uint32_t(p.glyph)).u16(std::uint32_t(p.a1)).u16(std::uint32_t(p.a2));
    for (int v : p.scale) b.u16(std::uint32_t(v));
  }
  if (!instructions.empty()) b.u16(std::uint32_t(instructions.size())).bytes(instructions);
  return b.b;
}

// A font of TrueType glyph records: upem 1000, ascender 800, descender -200.
inline std::vector<std::uint8_t> TrueTypeFont(const std::vector<std::vector<std::uint8_t>>& glyphs,
                                              const std::map<std::uint32_t, std::uint32_t>& cmap,
                                              std::vector<Table> extra = {}) {
  auto [glyf, loca] = GlyfLoca(glyphs);
  std::vector<std::pair<int, int>> metrics;
  for (std::size_t i = 0; i < glyphs.size(); ++i) metrics.push_back({600, 0});
  // Made without a "name" table; a test that needs a family name passes one in extra.
  std::vector<Table> t = {{"cmap", Cmap({{3, 1, CmapFormat4(cmap)}})},
                          {"glyf", glyf},
                          {"head", Head(1000, 1, 0, 0)},
                          {"hhea", Hhea(800, -200, 0, int(glyphs.size()))},
                          {"hmtx", Hmtx(metrics)},
                          {"loca", loca},
                          {"maxp", Maxp(int(glyphs.size()))}};
  for (Table& e : extra) t.push_back(std::move(e));
  return Sfnt(t);
}

// ---- format 2002 ----------------------------------------------------------

inline void GlyphIndex(Buf& b, std::uint32_t g) {
  // Below 240 an index is one byte. Above, each lead byte carries the low four bits and the rest
  // follows: 300 becomes 252, 18, read back as 12 + 18 * 16.
  while (g >= 240) {
    b.u8(240 | (g & 15));
    g >>= 4;
  }
  b.u8(g);
}

// StrokeRecord writes the three lists in this order, so components come before the glyph's own
// strokes.
struct StrokeGlyph {
  std::vector<std::uint32_t> plain;  // component glyphs
  std::vector<std::array<int, 3>> shifted;  // {glyph, dx, dy}
  std::vector<Contour> strokes;  // absolute points
};

inline std::vector<std::uint8_t> StrokeRecord(const StrokeGlyph& s) {
  Buf b;
  // The counts share seven bits: one for plain, one for shifted, three for strokes. A glyph may
  // therefore have at most one of each component kind and seven strokes. One plain component and
  // three strokes give 0x43, stored as 0x86 with the low "more" bit clear.
  const std::uint32_t v = std::uint32_t(s.plain.size() & 1) << 6 | std::uint32_t(s.shifted.size() & 1) << 5 |
                          std::uint32_t(s.strokes.size() & 7);
  b.u8(v << 1);
  for (std::uint32_t g : s.plain) GlyphIndex(b, g);
  for (const auto& c : s.shifted) {
    // Here the shift precedes the glyph index, the reverse of the {glyph, dx, dy} order in the
    // struct.
    Point(b, c[1], c[2], true);
    GlyphIndex(b, std::uint32_t(c[0]));
  }
  // Stroke lengths less one go in pairs, four bits of the first and three of the second per byte,
  // with the low bit for "more". Lengths 20 and 4 are 19 and 3, written as 37 10. An odd last
  // stroke is paired with 0.
  for (std::size_t k = 0; k < s.strokes.size(); k += 2) {
    std::uint32_t first = std::uint32_t(s.strokes[k].size()) - 1;
    std::uint32_t second = k + 1 < s.strokes.size() ? std::uint32_t(s.strokes[k + 1].size()) - 1 : 0;
    do {
      const std::uint32_t more = (first >> 4) || (second >> 3) ? 1 : 0;
      b.u8(((first & 15) << 3 | (second & 7)) << 1 | more);
      first >>= 4;
      second >>= 3;
    } while (first || second);
  }
  // The pen starts at the origin whatever the component shifts were, and runs on across strokes.
  int x = 0, y = 0;
  for (const Contour& c : s.strokes)
    for (const Pt& p : c) {
      Point(b, p.x - x, p.y - y, p.on);
      x = p.x;
      y = p.y;
    }
  return b.b;
}

// One "sloc" range per glyph (a one-glyph range sits at its base).
inline std::vector<std::uint8_t> Sloc(const std::vector<std::uint32_t>& offsets, std::uint32_t end,
                                      const std::vector<std::uint8_t>& corrections = {}) {
  Buf s;
  s.u32(0x10000).u16(std::uint32_t(offsets.size()));
  // Eight bytes per glyph: its number, a zero word and the offset of its record in glyf.
  for (std::size_t g = 0; g < offsets.size(); ++g) s.u16(std::uint32_t(g)).u16(0).u32(offsets[g]);
  // The end offset closes the last record, as the extra loca entry does in GlyfLoca.
  s.u32(end);
  // One correction byte per glyph; a short list is filled up with zeros.
  for (std::size_t g = 0; g < offsets.size(); ++g) s.u8(g < corrections.size() ? corrections[g] : 0);
  return s.b;
}

inline std::vector<std::uint8_t> Ffst(int kind, int minWidth, int maxWidth) {
  Buf f;
  f.u16(1).u16(std::uint32_t(kind)).u16(1).u16(std::uint32_t(minWidth)).u16(2).u16(std::uint32_t(maxWidth));
  return f.b;
}

inline std::vector<std::uint8_t> Ffhm(std::uint32_t version, int defaultAdvance,
                                      const std::vector<std::pair<int, int>>& advances) {
  Buf f;
  f.u32(version).u32(std::uint32_t(advances.size())).u16(std::uint32_t(defaultAdvance)).u16(0);
  // Two parallel arrays, all glyph numbers and then all advances, so both loops must walk the
  // pairs in the same order.
  for (auto [g, a] : advances) f.u16(std::uint32_t(g));
  for (auto [g, a] : advances) f.u16(std::uint32_t(a));
  return f.b;
}

inline std::vector<std::uint8_t> StrokeFont(const std::vector<StrokeGlyph>& glyphs,
                                            const std::map<std::uint32_t, std::uint32_t>& cmap,
                                            std::vector<Table> extra = {}, int upem = 1000) {
  Buf glyf;
  std::vector<std::uint32_t> offsets;
  for (const StrokeGlyph& g : glyphs) {
    // Records are packed without padding and may start at odd offsets. The offsets go to "sloc",
    // and this font has no loca.
    offsets.push_back(std::uint32_t(glyf.size()));
    glyf.bytes(StrokeRecord(g));
  }
  std::vector<Table> t = {{"cmap", Cmap({{3, 1, CmapFormat4(cmap)}})},
                          {"glyf", glyf.b},
                          {"head", Head(upem, 1, 2002)},
                          {"hhea", Hhea(upem * 8 / 10, -upem / 5, 0, 1)},
                          {"hmtx", Hmtx({{upem, 0}})},
                          {"maxp", Maxp(int(glyphs.size()))},
                          {"name", Name(u"Stroke Test")},
                          {"sloc", Sloc(offsets, std::uint32_t(glyf.size()))}};
  for (Table& e : extra) t.push_back(std::move(e));
  return Sfnt(t);
}

// A square contour (clockwise in y-up, as TrueType outlines run).
inline Contour Square(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

}  // namespace fnt_test
