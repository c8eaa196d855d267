#pragma once
// Bitmap-font records ("FNTF"), text layout through the renderer's font hooks,
// the default font, kerning, and single pixels and palettes of shapes.
//
// Record fields read here: glyph count (u16 at 10), flags (u32 at 12; 0x40000
// selects 16-byte glyph records, else 12), two bytes at 18 and 19 whose sum
// is the line height, glyph table offset (u32 at 20), kerning offset (u32 at
// 24), font page offset (u32 at 28: a shape record inside the font record, 0
// for none), horizontal and vertical scale (floats at 56 and 60) and extra
// spacing after each glyph (float at 80). Glyph records: code (u16 at 0),
// width (2), height (3), page position (u16 x at 4, u16 y at 6), advance (s8
// at 8; s16 at 14 in 16-byte records), offsets (s8 at 9 and 10), kerning
// count (11) and, in 16-byte records, the kerning list index (u16 at 12).
#include <cstddef>
#include <cstdint>

#include "engine/platform/shape/shape.h"

constexpr std::size_t FNTF_HEADERSIZE = 96;
constexpr std::uint32_t FNTF_WIDEGLYPHS = 0x40000;

// One laid-out glyph of a run: the glyph record and its pen position.
struct SHAPE_GlyphPlacement {
  const std::uint8_t* glyph;
  float x, y;
};
constexpr int SHAPE_GLYPHRUN = 128;

// The text routine hands a string to the renderer between beginText and
// endText: in runs of up to SHAPE_GLYPHRUN placed glyphs when drawGlyphRun
// is given, else glyph by glyph.
struct SHAPE_FontHooks {
  void (*drawGlyph)(const void* font, const std::uint8_t* glyph, float x, float y);
  void (*beginText)(const void* font);
  void (*endText)(const void* font);
  const void* (*prepareFont)(const void* font);
  void (*releaseFont)(const void* font);
  void (*drawGlyphRun)(const void* font, const SHAPE_GlyphPlacement* placements, int count) = nullptr;
};

// Checks a font record of size bytes: header, glyph table, kerning lists and
// font page all lie inside it.
bool GLYPH_checkfont(const void* font, std::size_t size);

void GLYPH_drawText(const void* font, float x, float y, const char* text);
void GLYPH_drawTextW(const void* font, float x, float y, const char16_t* text);
void GLYPH_measureTextW(const void* font, const char16_t* text, float* outLeft, float* outTop, float* outWidth,
                        float* outHeight);
const std::uint8_t* GLYPH_find(int code, const std::uint8_t* table, int count, int recordSize);
const void* GLYPH_prepareFont(const void* font);
void GLYPH_releaseFont(const void* font);

void SHAPE_setfonthooks(const SHAPE_FontHooks* hooks);
const SHAPE_FontHooks* SHAPE_fonthooks();
// The default font (prepared once), and its release.
const void* SHAPE_defaultfont();
void SHAPE_releasedefaultfont();
// The built-in font record.
const std::uint8_t* SHAPE_builtinfont(std::size_t* size);
int SHAPE_kerning(const void* font, const std::uint8_t* glyph, int previous);

const std::uint8_t* SHAPE_findtable(const SHAPE* shape);
std::uint32_t SHAPE_getpixel(const SHAPE* shape, int x, int y, int level);
void SHAPE_setpixel(SHAPE* shape, int x, int y, int level, std::uint32_t value);
// 256 entries: out, the palette block in place ('*'), or the shared palette.
const std::uint32_t* SHAPE_getpalette(const SHAPE* shape, std::uint32_t* out);
