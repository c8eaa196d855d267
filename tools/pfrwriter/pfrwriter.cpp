// Builds PFR files: header, logical font directory and record, physical font
// with extra items, auxiliary entries and character records, glyph program
// strings.
#include "tools/pfrwriter/pfrwriter.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

// Lays out a PFR font in memory and returns its bytes, with every number written high byte first.
// PFR_file first turns each glyph into a program string and records its offset and size, because
// compounds and character records quote both. It then builds the physical font, whose length
// decides where the glyph strings begin, and last the logical font and header, which quote the
// final sizes. A glyph's program comes from one of three generators or from the caller's raw
// bytes. Input that breaks a checked limit ends in an exception, so no partial file is returned.
struct Out {
  std::vector<std::uint8_t> b;
  void u8(int v) { b.push_back(std::uint8_t(v)); }
  void u16(int v) {
    u8(v >> 8);
    u8(v);
  }
  void u24(int v) {
    u8(v >> 16);
    u8(v >> 8);
    u8(v);
  }
  void bytes(const std::vector<std::uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
};

// Both arguments as 16-bit absolute values: argument format 0b0101.
void Xy(Out& o, PfrPoint p) {
  o.u16(p.x & 0xFFFF);
  o.u16(p.y & 0xFFFF);
}

// Every point is absolute, so no current point has to be tracked. A move or line takes 5 bytes and
// a curve 14; a PFR_square contour comes to 1 + 5 + 4 * 5 + 1 = 27 bytes.
std::vector<std::uint8_t> SimpleProgram(const PfrGlyph& g) {
  Out o;
  o.u8(0x00);  // no controlled coordinates, no extra items
  for (const PfrContour& c : g.contours) {
    o.u8(0x50 | 0x05);  // move to an outside contour
    Xy(o, c.start);
    for (const PfrSegment& s : c.segments) {
      if (s.points.size() == 1) {
        o.u8(0x10 | 0x05);  // general line
        Xy(o, s.points[0]);
      } else if (s.points.size() == 3) {
        o.u8(0x80 | 0x05);  // general curve: the first point's format here,
        Xy(o, s.points[0]);
        // Four 2-bit formats, all 1: x and y of the second point in the low half, those of the
        // third in the high half.
        o.u8(0x55);  // then the other two points' formats
        Xy(o, s.points[1]);
        Xy(o, s.points[2]);
      } else {
        throw std::invalid_argument("a PFR segment has 1 or 3 points");
      }
    }
  }
  o.u8(0x00);  // end of glyph
  return o.b;
}

// The compact form: coordinates that two or more points share become
// controlled coordinates; each argument is then a repeat of the current
// point's coordinate (format 3), an index (0), a byte delta (2) or a 16-bit
// value (1); axis-parallel lines to a controlled coordinate of index below
// 16 and curves that fit them take the short forms.
class CompactWriter {
 public:
  // Counts coordinates over all contours. The maps iterate in ascending order without duplicates,
  // so both lists come out sorted, and Program relies on that for its one-byte steps.
  explicit CompactWriter(const PfrGlyph& g) {
    std::map<int, int> xs, ys;
    for (const PfrContour& c : g.contours) {
      ++xs[c.start.x];
      ++ys[c.start.y];
      for (const PfrSegment& s : c.segments)
        for (const PfrPoint& p : s.points) {
          ++xs[p.x];
          ++ys[p.y];
        }
    }
    // The cap of 255 keeps the list length within the single count byte that Program writes.
    for (auto [v, n] : xs)
      if (n >= 2 && xc_.size() < 255) xc_.push_back(v);
    for (auto [v, n] : ys)
      if (n >= 2 && yc_.size() < 255) yc_.push_back(v);
  }
  // Call once per object: cur_ starts at the origin and is not reset here. PFR_square(0, 0, 100,
  // 200) gives the lists {0, 100} and {0, 200} and the bytes 03 02 02, 05, 00 00 64 00 00 C8, 5F,
  // 31 21 30 20, 00: 16 bytes against 27 in the simple form.
  std::vector<std::uint8_t> Program(const PfrGlyph& g) {
    Out o;
    o.u8((xc_.empty() ? 0 : 0x02) | (yc_.empty() ? 0 : 0x01));
    if (!xc_.empty()) o.u8(int(xc_.size()));
    if (!yc_.empty()) o.u8(int(yc_.size()));
    std::vector<int> all = xc_;
    all.insert(all.end(), yc_.begin(), yc_.end());
    // Groups of eight run straight across the border between the x and y lists, so one mask can
    // cover values of both.
    for (std::size_t i = 0; i < all.size(); i += 8) {
      int mask = 0;
      std::vector<std::uint8_t> vals;
      for (std::size_t k = i; k < all.size() && k < i + 8; ++k) {
        const bool first = k == 0 || k == xc_.size();
        // The first value of each list has no predecessor; -1 sends it to the 16-bit branch. Later
        // steps are positive because the lists ascend, so only a gap above 255 goes wide.
        const int d = first ? -1 : all[k] - all[k - 1];
        if (d < 0 || d > 255) {
          mask |= 1 << (k - i);
          vals.push_back(std::uint8_t(all[k] >> 8));
          vals.push_back(std::uint8_t(all[k]));
        } else {
          vals.push_back(std::uint8_t(d));
        }
      }
      // The mask precedes the values it describes but is known only after them, hence the separate
      // vals buffer.
      o.u8(mask);
      o.b.insert(o.b.end(), vals.begin(), vals.end());
    }
    for (const PfrContour& c : g.contours) {
      Point(o, 0x50, c.start);
      for (const PfrSegment& s : c.segments) {
        if (s.points.size() == 1)
          Line(o, s.points[0]);
        else if (s.points.size() == 3)
          Curve(o, s.points[0], s.points[1], s.points[2]);
        else
          throw std::invalid_argument("a PFR segment has 1 or 3 points");
      }
    }
    o.u8(0x00);
    return o.b;
  }

 private:
  // Returns -1 for a value that is not controlled; callers test for it before they write an index.
  static int Index(const std::vector<int>& list, int v) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] == v) return int(i);
    return -1;
  }
  // Tries the forms from shortest to longest: nothing, one byte, one byte, two bytes. With the
  // current value 100 and neither target in the list, 160 is a delta of 60 (format 2), while 300
  // is 200 away and needs format 1.
  int Format(int v, int cur, const std::vector<int>& list) const {
    if (v == cur) return 3;
    if (Index(list, v) >= 0) return 0;
    if (v - cur >= -128 && v - cur <= 127) return 2;
    return 1;
  }
  // The caller must pass the same cur that Format saw, or a delta would be taken from the wrong
  // point. Format 3 writes nothing.
  void Arg(Out& o, int format, int v, int cur, const std::vector<int>& list) const {
    switch (format) {
      case 0: o.u8(Index(list, v)); break;
      case 1: o.u16(v & 0xFFFF); break;
      case 2: o.u8((v - cur) & 0xFF); break;
      default: break;
    }
  }
  int Formats(PfrPoint p, PfrPoint cur) const { return Format(p.x, cur.x, xc_) | Format(p.y, cur.y, yc_) << 2; }
  // Moves the current point only after both coordinates are out, since both deltas are relative to
  // the old one.
  void Args(Out& o, int formats, PfrPoint p) {
    Arg(o, formats & 3, p.x, cur_.x, xc_);
    Arg(o, (formats >> 2) & 3, p.y, cur_.y, yc_);
    cur_ = p;
  }
  void Point(Out& o, int op, PfrPoint p) {
    const int f = Formats(p, cur_);
    o.u8(op | f);
    Args(o, f, p);
  }
  // The short forms keep the index in the low four bits of the opcode, hence the limit of 16; a
  // line that fits neither goes through Point.
  void Line(Out& o, PfrPoint p) {
    const int xi = Index(xc_, p.x), yi = Index(yc_, p.y);
    if (p.y == cur_.y && xi >= 0 && xi < 16) {
      o.u8(0x20 | xi);
      cur_ = p;
    } else if (p.x == cur_.x && yi >= 0 && yi < 16) {
      o.u8(0x30 | yi);
      cur_ = p;
    } else {
      Point(o, 0x10, p);
    }
  }
  // Zero is refused although it fits in a byte, so a curve with a zero step here takes the general
  // form.
  static bool Byte(int d) { return d >= -128 && d <= 127 && d != 0; }
  void Curve(Out& o, PfrPoint a, PfrPoint b, PfrPoint c) {
    // Horizontal to vertical: a level with the current point, b on a
    // controlled x, c straight above or below b.
    if (a.y == cur_.y && Byte(a.x - cur_.x) && Index(xc_, b.x) >= 0 && Byte(b.y - a.y) && c.x == b.x &&
        Byte(c.y - b.y)) {
      // Five bytes in all, and the index has a whole byte, so the limit of 16 does not apply. From
      // (0, 0) with a (50, 0), b (100, 40), c (100, 90) and x 100 at index 1: 60 32 01 28 32.
      o.u8(0x60);
      o.u8((a.x - cur_.x) & 0xFF);
      o.u8(Index(xc_, b.x));
      o.u8((b.y - a.y) & 0xFF);
      o.u8((c.y - b.y) & 0xFF);
      cur_ = c;
      return;
    }
    // Vertical to horizontal: the mirror case.
    if (a.x == cur_.x && Byte(a.y - cur_.y) && Byte(b.x - a.x) && Index(yc_, b.y) >= 0 && c.y == b.y &&
        Byte(c.x - b.x)) {
      o.u8(0x70);
      o.u8((a.y - cur_.y) & 0xFF);
      o.u8((b.x - a.x) & 0xFF);
      o.u8(Index(yc_, b.y));
      o.u8((c.x - b.x) & 0xFF);
      cur_ = c;
      return;
    }
    const int fa = Formats(a, cur_);
    o.u8(0x80 | fa);
    Args(o, fa, a);
    // Args has just moved the current point to a, so b is measured from a. The formats of c share
    // a byte with those of b and must be chosen before b is written, hence the explicit b as
    // reference; by the time c is written, cur_ is b as well.
    const int fb = Formats(b, cur_);
    const int fc = Formats(c, b);
    o.u8(fb | fc << 4);
    Args(o, fb, b);
    Args(o, fc, c);
  }
  std::vector<int> xc_, yc_;
  PfrPoint cur_{0, 0};
};

// offset and size must already hold the values of every glyph named in g.elements. PFR_file sees
// to that, and its placed.at has range-checked the indexes used unchecked here.
std::vector<std::uint8_t> CompoundProgram(const PfrFont& font, const PfrGlyph& g, const std::vector<std::uint32_t>& offset,
                                          const std::vector<std::uint32_t>& size) {
  Out o;
  // The top bit tells a compound from the generated simple programs, whose first byte is at most
  // 0x03.
  o.u8(0x80 | int(g.elements.size()));
  for (const PfrElement& e : g.elements) {
    // Here 0 means that no offset is written, unlike in CompactWriter. dx -5 and dy 300 give 2 | 1
    // << 2 = 6, then the bytes FB and 01 2C.
    auto pick = [](int v) { return v == 0 ? 0 : (v >= -128 && v <= 127) ? 2 : 1; };
    int format = pick(e.dx) | pick(e.dy) << 2;
    if (e.xScale != 4096) format |= 0x10;
    if (e.yScale != 4096) format |= 0x20;
    if (font.wideGpsFields) format |= 0x40 | 0x80;
    o.u8(format);
    if (format & 0x10) o.u16(e.xScale & 0xFFFF);
    if (format & 0x20) o.u16(e.yScale & 0xFFFF);
    for (int v : {e.dx, e.dy}) {
      if (pick(v) == 1) o.u16(v & 0xFFFF);
      if (pick(v) == 2) o.u8(v & 0xFF);
    }
    const std::size_t k = std::size_t(e.glyph);
    if (font.wideGpsFields) {
      o.u16(int(size[k]));
      o.u24(int(offset[k]));
    } else {
      o.u8(int(size[k]));
      o.u16(int(offset[k]));
    }
  }
  return o.b;
}

}  // namespace

// Ends with an explicit line back to the start. Swapping x0 with x1, or y0 with y1, reverses the
// direction of the contour.
PfrContour PFR_square(int x0, int y0, int x1, int y1) {
  return {{x0, y0}, {{{{x0, y1}}}, {{{x1, y1}}}, {{{x1, y0}}}, {{{x0, y0}}}}};
}

std::vector<std::uint8_t> PFR_file(const PfrFont& font) {
  // Glyph program strings: a compound goes after the glyphs it holds, so
  // that it can refer to their offsets.
  const std::size_t n = font.glyphs.size();
  std::vector<std::uint32_t> offset(n), size(n);
  std::vector<bool> placed(n, false);
  Out gps;
  const std::size_t sizeLimit = font.wideGpsFields ? 0xFFFF : 0xFF;
  const std::size_t offsetLimit = font.wideGpsFields ? 0xFFFFFF : 0xFFFF;
  // Each pass places the glyphs whose elements are all placed. If glyph 0 is a compound of glyph
  // 1, the first pass places 1 and the second places 0, so strings need not follow glyph order.
  for (std::size_t done = 0; done < n;) {
    const std::size_t before = done;
    for (std::size_t i = 0; i < n; ++i) {
      if (placed[i]) continue;
      const PfrGlyph& g = font.glyphs[i];
      bool ready = true;
      // An index outside the glyph list, negative ones included, makes at() throw
      // std::out_of_range.
      for (const PfrElement& e : g.elements) ready = ready && placed.at(std::size_t(e.glyph));
      if (!ready) continue;
      std::vector<std::uint8_t> prog;
      // Raw bytes win over elements and contours, yet any elements listed must still be placed
      // first.
      if (!g.program.empty())
        prog = g.program;
      else if (!g.elements.empty())
        prog = CompoundProgram(font, g, offset, size);
      else if (font.compactPrograms)
        prog = CompactWriter(g).Program(g);
      else
        prog = SimpleProgram(g);
      // The limits follow from the field widths. The offset tested is where this program starts,
      // so the last one may run past it.
      if (prog.size() > sizeLimit || gps.b.size() > offsetLimit) throw std::invalid_argument("PFR glyph too big");
      offset[i] = std::uint32_t(gps.b.size());
      size[i] = std::uint32_t(prog.size());
      gps.bytes(prog);
      placed[i] = true;
      ++done;
    }
    // A pass that places nothing would repeat forever; a glyph that contains itself ends here too.
    if (done == before) throw std::invalid_argument("PFR compounds refer to each other");
  }

  // Physical font: 2-byte codes unless asked, extra items with the font id
  // and the kerning.
  std::vector<Out> kernItems;
  {
    bool wideCodes = false;
    int low = 0, high = 0;
    for (std::size_t i = 0; i < font.kerning.size(); ++i) {
      const PfrKernPair& k = font.kerning[i];
      wideCodes = wideCodes || k.left > 255 || k.right > 255;
      // The first pair sets the base, not zero. Adjustments -40, -10 and 30 give low -40 and are
      // written as 0, 30 and 70, one byte each.
      low = i == 0 || k.adjust < low ? k.adjust : low;
      high = i == 0 || k.adjust > high ? k.adjust : high;
    }
    const bool wideAdjust = high - low > 255;
    const std::size_t pairSize = (wideCodes ? 4 : 2) + (wideAdjust ? 2 : 1);
    // An item's length must fit in one byte, and 4 bytes go to its own header. Pairs of 3 bytes
    // allow 83 per item (253 bytes), pairs of 6 bytes allow 41 (250).
    const std::size_t perItem = (255 - 4) / pairSize;
    for (std::size_t i = 0; i < font.kerning.size(); i += perItem) {
      Out item;
      const std::size_t count = std::min(perItem, font.kerning.size() - i);
      item.u8(int(count));
      item.u16(low & 0xFFFF);
      item.u8((wideCodes ? 0x01 : 0) | (wideAdjust ? 0x02 : 0));
      for (std::size_t k = i; k < i + count; ++k) {
        const PfrKernPair& p = font.kerning[k];
        if (wideCodes) {
          item.u16(p.left);
          item.u16(p.right);
        } else {
          item.u8(p.left);
          item.u8(p.right);
        }
        if (wideAdjust)
          item.u16((p.adjust - low) & 0xFFFF);
        else
          item.u8(p.adjust - low);
      }
      kernItems.push_back(item);
    }
  }
  Out phy;
  phy.u16(0);  // font reference number
  phy.u16(font.outlineResolution);
  phy.u16(font.metricsResolution);
  phy.u16(font.bboxXMin & 0xFFFF);
  phy.u16(font.bboxYMin & 0xFFFF);
  phy.u16(font.bboxXMax & 0xFFFF);
  phy.u16(font.bboxYMax & 0xFFFF);
  // These bits announce the field widths of the character records below, so the two must change
  // together.
  const int flags = 0x80 | (font.proportional ? 0x04 : 0) | (font.oneByteCodes ? 0 : 0x02) |
                    (font.wideGpsFields ? 0x10 | 0x20 : 0) | (font.vertical ? 0x01 : 0);
  phy.u8(flags);
  if (!font.proportional) phy.u16(font.standardSetWidth & 0xFFFF);
  phy.u8(1 + int(font.extraItems.size() + kernItems.size()));  // extra items
  // The length includes the closing zero: the id "Ab" is written as 03 02 41 62 00.
  phy.u8(int(font.fontId.size()) + 1);
  phy.u8(2);  // the font id
  for (char c : font.fontId) phy.u8(c);
  phy.u8(0);
  for (const auto& [type, bytes] : font.extraItems) {
    phy.u8(int(bytes.size()));
    phy.u8(type);
    phy.bytes(bytes);
  }
  for (const Out& k : kernItems) {
    phy.u8(int(k.b.size()));
    phy.u8(4);  // kerning pairs
    phy.bytes(k.b);
  }
  // Built apart because its 24-bit length comes first; with neither entry that length is 0.
  Out aux;
  if (font.auxMetrics) {
    // Entry 2: 36 bytes with the metrics at 14.
    aux.u16(36);
    aux.u16(2);
    for (int k = 0; k < 10; ++k) aux.u8(0);
    aux.u16(font.ascent & 0xFFFF);
    aux.u16(font.descent & 0xFFFF);
    aux.u16(font.leading & 0xFFFF);
    for (int k = 0; k < 16; ++k) aux.u8(0);
  }
  if (font.auxEntry7) {
    // An entry's length counts its own length and type fields: 2 + 2 + 4 * 2 + 4 = 16.
    aux.u16(16);
    aux.u16(7);
    aux.u16(font.ascender7 & 0xFFFF);
    aux.u16(font.descender7 & 0xFFFF);
    aux.u16(font.lineGap7 & 0xFFFF);
    aux.u16(font.maxAdvance7 & 0xFFFF);
    // High half first: -12 degrees is -786432, written as FFF4 0000.
    aux.u16((font.italicAngle7 >> 16) & 0xFFFF);
    aux.u16(font.italicAngle7 & 0xFFFF);
  }
  phy.u24(int(aux.b.size()));
  phy.bytes(aux.b);
  phy.u8(0);   // no blue values
  phy.u8(0);   // blue fuzz
  phy.u8(0);   // blue scale
  phy.u16(0);  // standard vertical stem
  phy.u16(0);  // standard horizontal stem
  phy.u16(int(font.chars.size()));
  for (const PfrChar& c : font.chars) {
    if (font.oneByteCodes)
      phy.u8(c.code);
    else
      phy.u16(c.code);
    if (font.proportional) phy.u16(c.advance & 0xFFFF);
    const std::size_t g = std::size_t(c.glyph);
    if (font.wideGpsFields) {
      // Characters that share a glyph quote the same string; at() throws for an index outside the
      // glyph list.
      phy.u16(int(size.at(g)));
      phy.u24(int(offset.at(g)));
    } else {
      phy.u8(int(size.at(g)));
      phy.u16(int(offset.at(g)));
    }
  }
  // The logical font and the header both store this size in 16 bits.
  if (phy.b.size() > 0xFFFF) throw std::invalid_argument("PFR physical font too big");

  const int header = 58;
  const int logDirSize = 2 + 5;
  const int logDirOffset = header;
  Out logFont;
  // The parts follow each other without gaps: directory at 58, logical font at 65, physical font
  // at 83, then the glyph strings.
  const int logFontOffset = logDirOffset + logDirSize;
  const int logFontSize = 12 + 1 + 2 + 3;
  const int phyOffset = logFontOffset + logFontSize;
  const int gpsOffset = phyOffset + int(phy.b.size());
  // One non-zero entry is enough for the whole given matrix to be used, zeros included.
  const bool anyMatrix = font.matrix[0] || font.matrix[1] || font.matrix[2] || font.matrix[3];
  const int res = font.outlineResolution;
  for (int k = 0; k < 4; ++k) logFont.u24((anyMatrix ? font.matrix[k] : (k == 0 || k == 3 ? res : 0)) & 0xFFFFFF);
  logFont.u8(0);  // no stroke, bold or extra items
  logFont.u16(int(phy.b.size()));
  logFont.u24(phyOffset);

  Out f;
  f.u8('P');
  f.u8('F');
  f.u8('R');
  f.u8(font.signatureVersion);
  f.u16(1);       // version
  f.u16(0x0D0A);  // second signature
  f.u16(header);
  f.u16(logDirSize);
  f.u16(logDirOffset);
  f.u16(logFontSize);
  f.u24(logFontSize);
  f.u24(logFontOffset);
  f.u16(int(phy.b.size()));
  f.u24(int(phy.b.size()));
  f.u24(phyOffset);
  f.u16(int(sizeLimit));  // largest glyph program string
  f.u24(int(gps.b.size()));
  f.u24(gpsOffset);
  f.u8(0);   // max blue values
  f.u8(0);   // max x controlled coordinates
  f.u8(0);   // max y controlled coordinates
  // Zero is exact here, as the physical font was held to 0xFFFF bytes above.
  f.u8(0);   // physical font max size, high byte
  f.u8(0);   // colour flags
  f.u24(0);  // bitmap tables
  f.u24(0);
  f.u24(0);
  f.u16(1);  // physical fonts
  f.u8(0);   // max vertical stem snaps
  f.u8(0);   // max horizontal stem snaps
  f.u16(int(font.chars.size()));
  // All offsets were computed from the constant 58, so a header field added or dropped without
  // changing it stops here.
  if (f.b.size() != std::size_t(header)) throw std::logic_error("PFR header size");
  f.u16(1);  // logical font directory: one font
  f.u16(logFontSize);
  f.u24(logFontOffset);
  // The append order must match the offsets computed above.
  f.bytes(logFont.b);
  f.bytes(phy.b);
  f.bytes(gps.b);
  return f.b;
}
