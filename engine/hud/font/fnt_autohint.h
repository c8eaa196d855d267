#pragma once
// The auto-hinter of the engine's own glyph formats: ten vertical alignment
// zones measured once per face from chosen characters (or read from a
// "T2KG" table), rounded per size, and a piecewise-linear y mapping per
// glyph in light mode that puts the cap height, x-height, baseline and
// descender line of every glyph on pixel boundaries.
#include <cstdint>

#include "engine/hud/font/fnt_base.h"

struct FNT_Font;
struct FNT_Outline;

constexpr std::uint32_t FNT_HINTER_HEAD = 0xA5A0F5A5u;
constexpr std::uint32_t FNT_HINTER_TAIL = 0x0FA55AF0u;
constexpr std::int32_t FNT_HINT_LIGHT = 3;

struct FNT_AutoHinter {
  std::uint32_t headMarker;
  std::int32_t unitsPerEm;
  std::int32_t kind;  // 1 below 1000 glyphs, else 2
  std::int32_t ppemX, ppemY;
  std::int16_t globals[54];
  // Per size: the flats of cap height, x-height, baseline and descender.
  std::int32_t capFlat, xFlat, baseFlat, descFlat;
  FNT_Fixed scale[5];
  FNT_F26Dot6 offset[5];
  std::int32_t disabled;
  std::int32_t roundedAdvance;  // of the last glyph, whole pixels
  std::uint32_t tailMarker;
};

std::int32_t FNT_newAutoHinter(FNT_Context* context, std::int32_t maxPoints, std::int32_t unitsPerEm,
                               FNT_AutoHinter** outHinter);
std::int32_t FNT_setAutoHintGlobals(FNT_AutoHinter* h, const std::int16_t* record, std::int32_t kind);
std::int32_t FNT_setAutoHintSize(FNT_AutoHinter* h, std::int32_t ppemX, std::int32_t ppemY);
// Light mode maps y of every point and phantom point from font units to
// 26.6 in place; other modes change nothing. -100 when the mapping is off.
std::int32_t FNT_autoHintGlyph(FNT_AutoHinter* h, FNT_Outline* outline, std::int32_t mode, bool isDigit);
// One y in font units through the mapping (26.6).
FNT_F26Dot6 FNT_autoHintMapY(const FNT_AutoHinter* h, std::int32_t y);
std::int32_t FNT_freeAutoHinter(FNT_Context* context, FNT_AutoHinter* h);

// The face's global record: from "T2KG" when present, else measured from
// the outlines of the zone characters; kept with the face.
void FNT_autoHintMeasure(FNT_Font* font, std::int16_t* outRecord);
