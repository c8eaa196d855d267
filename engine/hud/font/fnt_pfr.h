#pragma once
// PFR font files as one face of the font engine: the header, one logical
// font and its physical font (resolutions, metrics, blue values, stem snaps,
// the font id, kerning, the auxiliary line metrics and italic angle, and the
// character records), and the glyph program strings, simple and compound,
// decoded into cubic outlines in outline-resolution units.
//
// Glyph indexes are the character records' positions plus one: glyph 0 is
// the empty glyph that every code without a record maps to, so that a
// missing character never draws the first record's glyph.
#include <cstdint>

#include "engine/hud/font/fnt_font.h"

struct FNT_PfrChar {
  std::uint32_t code;
  std::int32_t setWidth;  // metrics-resolution units
  std::uint32_t gpsSize;
  std::uint32_t gpsOffset;  // from the start of the glyph program strings
};

// One kerning extra item: its pairs stay in the file, sorted by the pair
// (first code << 16 | second code).
struct FNT_PfrKernItem {
  std::uint32_t at;  // the first pair, from the start of the file
  std::uint32_t count;
  std::uint32_t pairSize;
  std::int32_t baseAdjust;
  std::uint8_t flags;  // 0x01 two-byte codes, 0x02 two-byte adjustments
};

constexpr std::int32_t FNT_PFR_MAX_KERN_ITEMS = 16;
constexpr std::int32_t FNT_PFR_MAX_STEM_SNAPS = 15;
constexpr std::int32_t FNT_PFR_MAX_BLUES = 32;

struct FNT_PfrFont {
  FNT_Context* context;
  FNT_Bytes file;
  std::int32_t faceIndex;
  std::int32_t faceCount;  // logical fonts in the directory
  std::int32_t version;    // the signature's fourth byte minus '0'
  std::uint32_t gpsBase;   // where the glyph program strings start
  std::uint32_t logicalDirectory;
  // The font matrix {xx, yx, xy, yy} in 16.16, its largest magnitude 1.0:
  // the transform every glyph starts from.
  FNT_Fixed matrix[4];
  std::int32_t outlineResolution, metricsResolution;
  FNT_Fixed metricsScale;  // metrics resolution / outline resolution
  std::int32_t smallResolution;  // outline resolution below 256 in version 2 and later
  std::int16_t bbox[4];  // xMin, yMin, xMax, yMax
  std::uint8_t flags;    // the physical font flags (below)
  std::int32_t standardSetWidth;
  char fontId[64];
  std::int32_t verticalStems, horizontalStems;
  std::int16_t stemSnaps[2 * FNT_PFR_MAX_STEM_SNAPS];  // vertical ones first
  std::int32_t blueCount;
  std::int16_t blues[FNT_PFR_MAX_BLUES];
  std::int32_t blueFuzz, blueScale;
  std::int32_t standardVerticalStem, standardHorizontalStem;
  std::int32_t resolutionUnit;  // outline resolution x 459 / 65536, rounded
  std::int32_t charCount;
  FNT_PfrChar* chars;  // sorted by code
  std::uint32_t firstChar, lastChar;
  std::int32_t fixedPitch;
  std::int32_t kernItemCount;
  FNT_PfrKernItem kern[FNT_PFR_MAX_KERN_ITEMS];
  // Auxiliary entries: 2 gives ascent, descent and leading; 7 gives those,
  // the widest advance and the italic angle.
  std::int32_t auxMetrics, auxAdvanceMax, auxItalic;
  std::int32_t auxAscent, auxDescent, auxLeading, auxMaxAdvance;
  FNT_Fixed italicAngle;  // degrees, 16.16, positive for a lean to the right
  // Line metrics in outline-resolution units.
  std::int32_t ascender, descender, lineGap, advanceMax;
};

enum : std::uint8_t {
  FNT_PFR_VERTICAL = 0x01,
  FNT_PFR_TWO_BYTE_CODES = 0x02,
  FNT_PFR_PROPORTIONAL = 0x04,
  FNT_PFR_ASCII_CODES = 0x08,
  FNT_PFR_TWO_BYTE_GPS_SIZE = 0x10,
  FNT_PFR_THREE_BYTE_GPS_OFFSET = 0x20,
  FNT_PFR_EXTRA_ITEMS = 0x80,
};

// Reads the file's logical font faceIndex and its physical font; raises
// 10025 on a record that does not fit the file.
FNT_PfrFont* FNT_openPfr(FNT_Context* context, FNT_Bytes file, std::int32_t faceIndex);
// Frees the reader's blocks (the file stays the caller's).
void FNT_closePfr(FNT_PfrFont* pfr);
std::uint32_t FNT_pfrCharToGlyph(const FNT_PfrFont* pfr, std::uint32_t code);
// The character code of glyph, or -1 for glyph 0 and glyphs past the count.
std::int32_t FNT_pfrGlyphCode(const FNT_PfrFont* pfr, std::uint32_t glyph);
std::int32_t FNT_pfrGlyphCount(const FNT_PfrFont* pfr);
// The outline of glyph in outline-resolution units with its four phantom
// points; a glyph without a record or whose program string is unreadable or
// malformed gives the empty outline (with the record's advance).
void FNT_pfrLoadOutline(FNT_PfrFont* pfr, std::uint32_t glyph, FNT_Outline* outline, std::int32_t* outAdvance,
                        std::int32_t* outVerticalAdvance);
const char* FNT_pfrName(const FNT_PfrFont* pfr);
// The kerning adjustment between two character codes, in outline-resolution
// units like the advances; 0 when the font lists no such pair.
std::int32_t FNT_pfrKerning(const FNT_PfrFont* pfr, std::uint32_t left, std::uint32_t right);
// The line metrics in outline-resolution units and the caret as a 16.16
// vector (run, rise) from the italic angle.
void FNT_pfrLineMetrics(const FNT_PfrFont* pfr, FNT_LineMetrics* out);
