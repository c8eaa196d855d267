#pragma once
// One opened face of a font file held in memory: format detection, the sfnt
// tables the engine uses, character maps (formats 0, 2, 4, 6 and the
// engine's bitmap format 9999), names, line metrics, and outlines in font
// units of TrueType glyph records and of the engine's own glyph formats
// 2000 (compact) and 2002 (stroke).
//
// PFR files are the PFR reader's (fnt_pfr.h).
#include <cstdint>

#include "engine/hud/font/fnt_base.h"

struct FNT_PfrFont;

// A bounded view of bytes: reads past the end give zeros.
struct FNT_Bytes {
  const std::uint8_t* p = nullptr;
  std::uint32_t n = 0;
  std::uint8_t U8(std::uint32_t at) const { return at < n ? p[at] : 0; }
  std::uint16_t U16(std::uint32_t at) const {
    return at < n && n - at >= 2 ? static_cast<std::uint16_t>(p[at] << 8 | p[at + 1]) : 0;
  }
  std::int16_t S16(std::uint32_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::uint32_t at) const {
    return at < n && n - at >= 4 ? std::uint32_t(p[at]) << 24 | std::uint32_t(p[at + 1]) << 16 |
                                       std::uint32_t(p[at + 2]) << 8 | p[at + 3]
                                 : 0;
  }
  FNT_Bytes Sub(std::uint32_t at, std::uint32_t len) const {
    if (at > n) return {};
    return {p + at, len > n - at ? n - at : len};
  }
};

enum : std::int32_t { FNT_KIND_SIGNED = 7, FNT_KIND_SFNT = 2, FNT_KIND_PFR = 3 };

struct FNT_LineMetrics {
  std::int32_t present;
  std::int32_t ascender, descender, lineGap, advanceMax;
  std::int32_t caretRise, caretRun;
  // Filled by FNT_lineMetrics for the horizontal set: from "post".
  std::int32_t underlinePosition, underlineThickness;
};

// An outline. Points [0, pointCount) belong to the contours; the four after
// them are the phantom points: origin, advance, top origin, bottom. x and y
// hold font units when loaded and 26.6 once scaled.
struct FNT_Outline {
  std::int32_t contourCount;  // negative while it is a composite
  std::int32_t contourCapacity;
  std::int16_t* ends;
  std::int32_t pointCount;
  std::int32_t pointCapacity;
  std::int32_t* x;
  std::int32_t* y;
  std::uint8_t* onCurve;
  std::int32_t curveOrder;  // 2 quadratic, 3 cubic
  std::int32_t xMin, yMin, xMax, yMax;
  std::int32_t glyph;
  std::int32_t stroke;  // 1: the contours are the centre lines of strokes
  std::int32_t strokeHalfWidth;  // font units, for strokes drawn directly
  // A composite (contourCount < 0): FNT_COMPONENT_VALUES values per
  // component: flags, glyph, argument 1, argument 2 (words, sign-extended
  // unless they are point numbers), then xx, yx, xy, yy in 2.14 (identity
  // when the record has no scale).
  std::uint16_t* components;
  std::int32_t componentLength;  // in values
  std::int32_t componentCapacity;
  // The glyph's TrueType instructions, a view into the font data.
  const std::uint8_t* instructions;
  std::int32_t instructionLength;
  FNT_Context* context;
};

constexpr std::int32_t FNT_COMPONENT_VALUES = 8;
// Component flags of TrueType composite records.
enum : std::uint16_t {
  FNT_COMP_ARGS_ARE_WORDS = 0x0001,
  FNT_COMP_ARGS_ARE_XY = 0x0002,
  FNT_COMP_ROUND_XY = 0x0004,
  FNT_COMP_SCALE = 0x0008,
  FNT_COMP_MORE = 0x0020,
  FNT_COMP_XY_SCALE = 0x0040,
  FNT_COMP_TWO_BY_TWO = 0x0080,
  FNT_COMP_INSTRUCTIONS = 0x0100,
  FNT_COMP_USE_MY_METRICS = 0x0200,
};

constexpr std::int32_t FNT_MAX_POINTS = 32000;
constexpr std::int32_t FNT_MAX_COMPONENT_DEPTH = 8;

struct FNT_StrokeParams {
  std::int32_t p0, minWidth, maxWidth, p3, p4;
  std::int32_t kind;
};

struct FNT_Font {
  FNT_Context* context;
  FNT_Stream* stream;
  FNT_Bytes file;
  std::int32_t kind;
  std::int32_t faceIndex;
  std::int32_t faceCount;
  FNT_Bytes directory;  // the table records of this face
  std::int32_t tableCount;
  // head
  std::int32_t unitsPerEm;
  std::int32_t indexToLoc;
  std::int32_t glyphDataFormat;
  std::int32_t lowestRecPpem;
  // maxp: the glyph count and, for version 1.0, its thirteen fields.
  std::int32_t maxpGlyphs;
  std::uint16_t maxp[13];
  FNT_Bytes loca;
  std::int32_t locaCount;
  FNT_Bytes glyf;
  FNT_LineMetrics hhea, vhea;
  std::int32_t hMetricCount, vMetricCount;
  FNT_Bytes hmtx, vmtx;
  std::int32_t underlinePosition, underlineThickness, fixedPitch;
  std::int32_t firstChar, lastChar;
  FNT_Bytes cff, dsig, name, cmapTable, t2kg;
  // The engine's own tables.
  FNT_Bytes sloc;
  std::int32_t slocRanges;
  FNT_StrokeParams strokes;
  FNT_Bytes ffhm;
  std::int32_t ffhmCount, ffhmDefault;
  std::uint16_t advanceKeys[251];
  std::uint16_t advanceValues[251];
  // Character map, built on first use.
  std::int32_t cmapBuilt;
  FNT_Bytes cmap;  // the chosen subtable
  std::int32_t cmapFormat;
  std::int32_t digitGlyphs[10];
  std::int32_t queryPlatform, queryEncoding;
  std::int32_t glyphCount;
  // Per-glyph parameters set by the pipeline.
  std::int32_t embolden;
  FNT_Fixed strokeWeight;
  FNT_Fixed strokeWeight2;
  std::int32_t hintRequested;
  std::int32_t grayMode;
  std::int32_t widenStrokes;
  std::int32_t ppemX, ppemY;
  FNT_Fixed strokeScale;   // pixels per font unit in x (16.16), 0 when unknown
  FNT_Fixed strokeScaleY;  // and in y
  // The auto-hinter's global record (Part of the auto-hinter), once measured.
  std::int32_t autoHintSet;
  std::int16_t autoHintGlobals[54];
  // The PFR reader of a PFR face, else null.
  FNT_PfrFont* pfr;
};

std::int32_t FNT_detectFormat(FNT_Stream* stream);
FNT_Font* FNT_openFont(FNT_Context* context, std::int32_t kind, std::int32_t faceIndex, FNT_Stream* stream,
                       std::int32_t value, const std::int32_t* extra, std::int32_t* outError);
void FNT_closeFont(FNT_Font* font, std::int32_t* outError);
std::uint32_t FNT_charToGlyph(FNT_Font* font, std::uint32_t code);
bool FNT_isDigitGlyph(FNT_Font* font, std::uint32_t glyph);
// Names: returns bit 0 when outText8 was filled, bit 1 when outText16 was
// (each at most 63 units and terminated); 0 when the font has no such name.
std::int32_t FNT_getName(FNT_Font* font, std::int32_t languageId, std::int32_t nameId, char* outText8,
                         char16_t* outText16);
std::int32_t FNT_unitsPerEm(FNT_Font* font);
std::int32_t FNT_glyphCount(const FNT_Font* font);
std::int32_t FNT_maxPoints(const FNT_Font* font);
void FNT_lineMetrics(FNT_Font* font, FNT_LineMetrics* horizontal, FNT_LineMetrics* vertical);
// Whether the face's glyphs are TrueType glyph records that may carry
// instructions (glyph data format 0, a "glyf" table, no "CFF ").
bool FNT_hasTrueTypeInstructions(const FNT_Font* font);

// The bytes of the face's table of tag (big-endian, e.g. 'fpgm'), or none.
FNT_Bytes FNT_fontTable(const FNT_Font* font, std::uint32_t tag);

// Horizontal metrics of a glyph in font units (advance and left bearing).
void FNT_horizontalMetrics(FNT_Font* font, std::uint32_t glyph, std::int32_t* advance, std::int32_t* leftBearing);

// Loads an outline in font units (raises on bad data): the glyph's contours
// or strokes, or a composite's component records, and the four phantom
// points. PFR faces' outlines come from the PFR reader.
void FNT_loadOutline(FNT_Font* font, std::uint32_t glyph, FNT_Outline* outline, std::int32_t* outAdvance,
                     std::int32_t* outVerticalAdvance);

// Outline operations (the arrays come from outline->context).
void FNT_outlineReset(FNT_Outline* o);
void FNT_outlineReserve(FNT_Outline* o, std::int32_t points, std::int32_t contours);
void FNT_outlineAddPoint(FNT_Outline* o, std::int32_t x, std::int32_t y, bool onCurve);
void FNT_outlineEndContour(FNT_Outline* o);
void FNT_outlineSetPhantoms(FNT_Outline* o, std::int32_t leftBearing, std::int32_t advance,
                            std::int32_t topBearing, std::int32_t advanceHeight);
void FNT_outlineFree(FNT_Outline* o);
// Reads the TrueType glyph record bytes into o (font units): a simple
// glyph's contours, points and instructions, or a composite's components
// and instructions; the box is the record's own.
void FNT_readTrueTypeGlyph(FNT_Context* context, const FNT_Bytes& record, FNT_Outline* o);

// The point coding of the compact and stroke formats.
void FNT_readCodedPoint(FNT_Stream* s, std::int32_t* x, std::int32_t* dy, bool* onCurve, bool fullX);
// Grid-fits the axis-parallel segments of stroke centre lines (font units)
// of half width w at the pixels per unit of each axis (16.16).
void FNT_gridFitStrokes(FNT_Outline* strokes, std::int32_t halfWidth, FNT_Fixed scaleX, FNT_Fixed scaleY, bool gray);
// Widens the stroke centre lines of outline into closed contours of half
// width w (font units), cap style 3 and join style 0.
void FNT_widenStrokes(const FNT_Outline* strokes, std::int32_t halfWidth, FNT_Outline* out);
