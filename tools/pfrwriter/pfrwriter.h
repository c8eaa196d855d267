#pragma once
// Builds PFR files (format version 1) with one logical and one physical
// font: an identity font matrix, a font id string, character records with
// their set widths, and glyph program strings of moves, lines and cubic
// curves in 16-bit absolute coordinates, or compounds of other glyphs with
// offsets, and optionally the auxiliary line metrics. No bitmaps or kerning.
#include <cstdint>
#include <string>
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
};

struct PfrGlyph {
  std::vector<PfrContour> contours;  // a simple glyph
  std::vector<PfrElement> elements;  // a compound glyph when not empty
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
  std::vector<PfrGlyph> glyphs;
  std::vector<PfrChar> chars;  // sorted by code
};

std::vector<std::uint8_t> PFR_file(const PfrFont& font);
// A square glyph contour of lines.
PfrContour PFR_square(int x0, int y0, int x1, int y1);
