#pragma once
// Builds PFR files (format version 1) with one logical and one physical
// font: a font matrix (the outline resolution on the diagonal unless given),
// a font id string, character records with their set widths, glyph program
// strings of moves, lines and cubic curves (in 16-bit absolute coordinates,
// or compactly: controlled coordinates, horizontal and vertical lines to
// them, indexes, byte deltas and repeats), compounds of other glyphs with
// offsets and scales (compounds of compounds too), kerning pairs, and
// optionally the auxiliary line metrics (entry 2) and the auxiliary entry 7
// with the widest advance and the italic angle. No bitmaps.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PfrPoint {
  int x, y;
};

// One contour: a move to the first point, then a line (one point) or a
// cubic curve (three points: two controls and the end) per segment.
struct PfrSegment {
  std::vector<PfrPoint> points;  // 1: line, 3: curve
};
struct PfrContour {
  PfrPoint start;
  std::vector<PfrSegment> segments;
};

struct PfrElement {
  int glyph;  // index into PfrFont::glyphs
  int dx, dy;
  int xScale = 4096, yScale = 4096;  // 12 fraction bits; 4096 is written as no scale
};

struct PfrKernPair {
  std::uint16_t left, right;  // character codes
  int adjust;                 // metrics-resolution units
};

struct PfrGlyph {
  std::vector<PfrContour> contours;  // a simple glyph
  std::vector<PfrElement> elements;  // a compound glyph when not empty
  // Raw program bytes written as they stand (for malformed or hand-laid
  // programs); used when not empty.
  std::vector<std::uint8_t> program;
};

struct PfrChar {
  std::uint16_t code;
  int advance;
  int glyph;  // index into PfrFont::glyphs
};

struct PfrFont {
  int outlineResolution = 2048;
  int metricsResolution = 2048;
  int bboxXMin = 0, bboxYMin = -512, bboxXMax = 2048, bboxYMax = 1536;
  std::string fontId;
  // Auxiliary entry 2: line metrics in font units, written when set.
  bool auxMetrics = false;
  int ascent = 0, descent = 0, leading = 0;
  // Auxiliary entry 7 (after entry 2 when both are written): ascender,
  // descender, line gap, widest advance, italic angle (16.16 degrees).
  bool auxEntry7 = false;
  int ascender7 = 0, descender7 = 0, lineGap7 = 0, maxAdvance7 = 0, italicAngle7 = 0;
  // The font matrix {xx, yx, xy, yy}; all zero: the outline resolution on
  // the diagonal.
  int matrix[4] = {0, 0, 0, 0};
  char signatureVersion = '0';  // the signature's fourth byte
  bool compactPrograms = false;
  bool oneByteCodes = false;   // else two-byte character codes
  bool wideGpsFields = false;  // two-byte program sizes and three-byte offsets
  bool proportional = true;    // else every character has standardSetWidth
  bool vertical = false;       // set widths are vertical advances
  // More physical-font extra items {type, bytes}, written after the font id
  // (a bitmap strike list is type 1).
  std::vector<std::pair<int, std::vector<std::uint8_t>>> extraItems;
  int standardSetWidth = 0;
  std::vector<PfrGlyph> glyphs;
  std::vector<PfrChar> chars;  // sorted by code
  std::vector<PfrKernPair> kerning;  // sorted by (left, right)
};

std::vector<std::uint8_t> PFR_file(const PfrFont& font);
// A square glyph contour of lines.
PfrContour PFR_square(int x0, int y0, int x1, int y1);
