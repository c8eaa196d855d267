// Builds PFR files: header, logical font directory and record, physical font
// with character records, glyph program strings.
#include "tools/pfrwriter/pfrwriter.h"

#include <stdexcept>

namespace {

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

}  // namespace

PfrContour PFR_square(int x0, int y0, int x1, int y1) {
  return {{x0, y0}, {{{{x0, y1}}}, {{{x1, y1}}}, {{{x1, y0}}}, {{{x0, y0}}}}};
}

std::vector<std::uint8_t> PFR_file(const PfrFont& font) {
  // Glyph program strings: simple glyphs first, so that compounds can
  // refer to their offsets.
  std::vector<std::uint32_t> offset(font.glyphs.size()), size(font.glyphs.size());
  Out gps;
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
      const PfrGlyph& g = font.glyphs[i];
      if ((pass == 0) != g.elements.empty()) continue;
      std::vector<std::uint8_t> prog;
      if (g.elements.empty()) {
        prog = SimpleProgram(g);
      } else {
        Out o;
        o.u8(0x80 | int(g.elements.size()));
        for (const PfrElement& e : g.elements) {
          if (!font.glyphs[std::size_t(e.glyph)].elements.empty())
            throw std::invalid_argument("PFR compounds here hold simple glyphs");
          o.u8(0x05);  // 16-bit x and y offsets, 1-byte size, 2-byte offset
          o.u16(e.dx & 0xFFFF);
          o.u16(e.dy & 0xFFFF);
          o.u8(int(size[std::size_t(e.glyph)]));
          o.u16(int(offset[std::size_t(e.glyph)]));
        }
        prog = o.b;
      }
      if (prog.size() > 255 || gps.b.size() > 0xFFFF) throw std::invalid_argument("PFR glyph too big");
      offset[i] = std::uint32_t(gps.b.size());
      size[i] = std::uint32_t(prog.size());
      gps.bytes(prog);
    }

  // Physical font: proportional, 2-byte codes, extra item with the font id.
  Out phy;
  phy.u16(0);  // font reference number
  phy.u16(font.outlineResolution);
  phy.u16(font.metricsResolution);
  phy.u16(font.bboxXMin & 0xFFFF);
  phy.u16(font.bboxYMin & 0xFFFF);
  phy.u16(font.bboxXMax & 0xFFFF);
  phy.u16(font.bboxYMax & 0xFFFF);
  const int flags = 0x80 | 0x04 | 0x02;  // extra items, proportional, 2-byte codes
  phy.u8(flags);
  phy.u8(1);  // one extra item
  phy.u8(int(font.fontId.size()) + 1);
  phy.u8(2);  // the font id
  for (char c : font.fontId) phy.u8(c);
  phy.u8(0);
  if (font.auxMetrics) {
    // One auxiliary entry of type 2: 36 bytes with the metrics at 14.
    phy.u24(36);
    phy.u16(36);
    phy.u16(2);
    for (int k = 0; k < 10; ++k) phy.u8(0);
    phy.u16(font.ascent & 0xFFFF);
    phy.u16(font.descent & 0xFFFF);
    phy.u16(font.leading & 0xFFFF);
    for (int k = 0; k < 16; ++k) phy.u8(0);
  } else {
    phy.u24(0);  // no auxiliary data
  }
  phy.u8(0);   // no blue values
  phy.u8(0);   // blue fuzz
  phy.u8(0);   // blue scale
  phy.u16(0);  // standard vertical stem
  phy.u16(0);  // standard horizontal stem
  phy.u16(int(font.chars.size()));
  for (const PfrChar& c : font.chars) {
    phy.u16(c.code);
    phy.u16(c.advance & 0xFFFF);
    phy.u8(int(size[std::size_t(c.glyph)]));
    phy.u16(int(offset[std::size_t(c.glyph)]));
  }

  const int header = 58;
  const int logDirSize = 2 + 5;
  const int logDirOffset = header;
  Out logFont;  // the font matrix: the outline resolution on the diagonal
  const int logFontOffset = logDirOffset + logDirSize;
  const int logFontSize = 12 + 1 + 2 + 3;
  const int phyOffset = logFontOffset + logFontSize;
  const int gpsOffset = phyOffset + int(phy.b.size());
  logFont.u24(font.outlineResolution);
  logFont.u24(0);
  logFont.u24(0);
  logFont.u24(font.outlineResolution);
  logFont.u8(0);  // no stroke, bold or extra items
  logFont.u16(int(phy.b.size()));
  logFont.u24(phyOffset);

  Out f;
  f.u8('P');
  f.u8('F');
  f.u8('R');
  f.u8('0');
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
  f.u16(255);  // largest glyph program string
  f.u24(int(gps.b.size()));
  f.u24(gpsOffset);
  f.u8(0);   // max blue values
  f.u8(0);   // max x controlled coordinates
  f.u8(0);   // max y controlled coordinates
  f.u8(0);   // physical font max size, high byte
  f.u8(0);   // colour flags
  f.u24(0);  // bitmap tables
  f.u24(0);
  f.u24(0);
  f.u16(1);  // physical fonts
  f.u8(0);   // max vertical stem snaps
  f.u8(0);   // max horizontal stem snaps
  f.u16(int(font.chars.size()));
  if (f.b.size() != std::size_t(header)) throw std::logic_error("PFR header size");
  f.u16(1);  // logical font directory: one font
  f.u16(logFontSize);
  f.u24(logFontOffset);
  f.bytes(logFont.b);
  f.bytes(phy.b);
  f.bytes(gps.b);
  return f.b;
}
