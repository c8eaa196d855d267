#pragma once
// The scaler: one face at one transform and resolution, and the glyph
// pipeline that turns a character into a bitmap with metrics: outline
// (TrueType glyph records, PFR and the engine's own formats all read by the
// engine), scaling to 26.6 pixels, hinting (the face's TrueType instructions
// through the installed interpreter, or the auto-hinter), metrics, the
// residual transform and scan conversion into 1-bit or 8-bit coverage (0
// empty to 126 full).
#include <cstdint>

#include "engine/hud/font/fnt_base.h"
#include "engine/hud/font/fnt_font.h"

struct FNT_AutoHinter;
struct FNT_HintState;
struct FNT_Server;
struct FNT_Scaler;

constexpr std::uint32_t FNT_SCALER_HEAD = 0x5A1234A5u;
constexpr std::uint32_t FNT_SCALER_TAIL = 0xA5FEDC5Au;

// Render flags.
enum : std::uint32_t {
  FNT_RENDER_AUTOHINT = 0x01,
  FNT_RENDER_BITMAP = 0x02,
  FNT_RENDER_KEEP_OUTLINE = 0x04,
  FNT_RENDER_GLYPH_INDEX = 0x08,
  FNT_RENDER_OFFSETS = 0x10,
  FNT_RENDER_METRICS_ONLY = 0x20,
  FNT_RENDER_CENTRE = 0x40,
  FNT_RENDER_INSTRUCTIONS = 0x80,
  FNT_RENDER_SUBPIXEL = 0x100,
  FNT_RENDER_LIGHT = 0x200,
};

// One scaling rule: font units to 26.6.
struct FNT_ScaleRule {
  std::int32_t form;  // 0 16.16 multiplication, 1 shift, 2 division
  std::int64_t a;
  std::int64_t units;
  std::int32_t shift;
  FNT_Fixed factor;
};
std::int32_t FNT_applyScale(const FNT_ScaleRule& rule, std::int32_t v);
FNT_ScaleRule FNT_makeScaleRule(std::int32_t ppem, std::int32_t unitsPerEm);

struct FNT_ScaledMetrics {
  std::int32_t present;
  FNT_Fixed ascender, descender, lineGap, advanceMax;
  FNT_Fixed caretX, caretY;
};

struct FNT_Glyph {
  std::int32_t advanceFlags;
  FNT_Fixed advanceX, advanceY;  // 16.16
  FNT_F26Dot6 left, top;         // whole pixels
  std::int32_t width, rows, pitch;
  std::uint8_t* bitmap;  // 8-bit coverage, or 1 bit per pixel when mono
  std::int32_t mono;
  std::int32_t bitmapNotOwned;  // the bitmap is the allocator's, a cache entry's or a member's
  std::int32_t glyphIndex;
};

// Hands out bitmap memory (the glyph cache's entries); null: none.
using FNT_BitmapAllocator = std::uint8_t* (*)(void* user, std::size_t bytes);
// The family loader: renders code through the family's members into the
// glyph record of scaler. Installed by the font server.
using FNT_FamilyLoader = void (*)(FNT_Scaler* scaler, void* user, std::uint32_t code, std::int32_t b, std::int32_t c,
                                  std::int32_t mode, std::uint32_t flags);

// Called after every render with the scaler and its user word.
using FNT_RenderHook = void (*)(FNT_Scaler* scaler, void* user);

// The TrueType instruction interpreter (fnt_hint.h installs its own by
// default); with none installed, glyphs that ask for their instructions keep
// their plainly scaled points. Its state for a face lives in the scaler
// (FNT_Scaler::instructions).
struct FNT_TrueTypeHinter {
  // The ppem pair changed: scale the control values, run "prep".
  void (*setSize)(FNT_Scaler* scaler, std::int32_t ppemX, std::int32_t ppemY);
  // Runs outline's instructions on its scaled points and its four phantom
  // points, in place. unitsX and unitsY are the same points in font units
  // (pointCount + 4 entries), null for a composite's merged points.
  void (*hintGlyph)(FNT_Scaler* scaler, FNT_Outline* outline, const std::int32_t* unitsX, const std::int32_t* unitsY);
  // The value the face's programs set with SCANCTRL (low 16 bits), or -1
  // when they set none.
  std::int32_t (*scanControl)(FNT_Scaler* scaler);
};
void FNT_setTrueTypeHinter(const FNT_TrueTypeHinter* hinter);
const FNT_TrueTypeHinter* FNT_trueTypeHinter();

// Dropout control runs up to this ppem unless the face's programs say
// otherwise; SCANCTRL's bit 0x2000 turns it off.
constexpr std::int32_t FNT_SCAN_CONTROL_DEFAULT = 255;
constexpr std::int32_t FNT_SCAN_CONTROL_OFF = 0x2000;
// Glyphs below this index have a bit in each dropout memory bitmap.
constexpr std::int32_t FNT_DROPOUT_GLYPHS = 2048;
// Sub-pixel levels per colour channel and the palette they index.
constexpr std::int32_t FNT_SUBPIXEL_LEVELS = 13;
constexpr std::int32_t FNT_SUBPIXEL_COLOURS = 122;

struct FNT_Scaler {
  std::uint32_t headMarker;
  FNT_Context* context;
  FNT_Fixed residual[4];  // xx, xy, yx, yy
  std::int32_t identity;
  // Dropout memory: two bitmaps of dropoutBytes each (x, then y); a set bit
  // means the glyph needed no dropout pixel in that axis at this ppem.
  std::uint8_t* dropoutMemory;
  std::int32_t dropoutBytes;
  void* allocatorUser;
  FNT_BitmapAllocator allocator;
  std::int32_t allocatorEnabled;
  FNT_Server* server;
  FNT_FamilyLoader loader;
  void* loaderUser;
  FNT_RenderHook renderHook;
  void* renderHookUser;
  // Coverage 0..126 widened to 0..255 (2v + v / 32), or replaced by
  // coverageTable[v]; the engine's callers set neither.
  std::int32_t expandTo255;
  const std::uint8_t* coverageTable;
  char name8[64];
  char16_t name16[64];
  std::int32_t faceCount;
  std::int32_t fixedPitch;
  std::int32_t firstChar, lastChar;
  FNT_ScaledMetrics horizontal, vertical;
  FNT_Glyph glyph;
  FNT_Outline outline;  // the working outline, kept with flag 0x04
  FNT_Outline bands;    // strokes drawn directly
  std::int32_t ppemX, ppemY;
  FNT_Fixed ppemFixedX, ppemFixedY;
  FNT_Fixed unitX, unitY;  // pixels per font unit, 16.16
  FNT_ScaleRule ruleX, ruleY;
  std::int32_t sizeValue;
  std::int32_t hintPpemX, hintPpemY;
  std::int32_t fontKind;
  std::int32_t unitsPerEm;
  std::int32_t scanControl;  // dropout control up to this ppem
  FNT_Font* font;
  FNT_AutoHinter* hinter;
  FNT_HintState* instructions;  // the interpreter's state for the face, made on first use
  // Sub-pixel triples (left, centre, right levels) to palette indexes.
  std::uint8_t subpixel[FNT_SUBPIXEL_LEVELS][FNT_SUBPIXEL_LEVELS][FNT_SUBPIXEL_LEVELS];
  std::uint32_t tailMarker;
};

FNT_Scaler* FNT_newScaler(FNT_Context* context, FNT_Font* font, std::int32_t* outError);
void FNT_setTransform(FNT_Scaler* scaler, bool apply, std::int32_t dpiX, std::int32_t dpiY,
                      const FNT_Fixed* transform, std::int32_t* outError);
// Renders into scaler->glyph. On an error the scaler's context is freed
// wholesale (and with it the font and the scaler).
void FNT_renderGlyph(FNT_Scaler* scaler, std::uint32_t code, std::int32_t b, std::int32_t c, std::int32_t mode,
                     std::uint32_t flags, std::int32_t* outError);
// The pipeline without a recovery point of its own (raises), for callers
// that hold one: the family loader and the glyph cache.
void FNT_renderGlyphRaising(FNT_Scaler* scaler, std::uint32_t code, std::int32_t b, std::int32_t c,
                            std::int32_t mode, std::uint32_t flags);
// The pipeline for the scaler's own face, ignoring a family loader.
void FNT_renderFaceGlyph(FNT_Scaler* scaler, std::uint32_t code, std::int32_t b, std::int32_t c, std::int32_t mode,
                         std::uint32_t flags);
void FNT_releaseGlyph(FNT_Scaler* scaler, std::int32_t level);
void FNT_closeScaler(FNT_Scaler* scaler, std::int32_t* outError);
// The face's name under the font's platform and encoding, into name8/name16.
void FNT_getScalerName(FNT_Scaler* scaler, std::int32_t languageId, std::int32_t nameId);

// The sub-pixel palette (ARGB) that sub-pixel renders index.
const std::uint32_t* FNT_subpixelPalette();

// 8-bit coverage from a 0..255 value.
inline std::uint8_t FNT_coverage126(std::uint8_t v) { return static_cast<std::uint8_t>((v * 126 + 127) / 255); }
