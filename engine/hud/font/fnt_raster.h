#pragma once
// The scan converter: a 26.6 outline (quadratic or cubic) into a 1-bit or
// 8-bit coverage bitmap by the nonzero winding rule, sampling pixel rows
// (and, for dropout control and gray coverage, pixel columns) at their
// centres.
#include <cstdint>

#include "engine/hud/font/fnt_base.h"

struct FNT_Outline;

// The whole-pixel box of the outline's points: left and top (pixels, y up)
// and its size; no points give a 0 x 0 box.
void FNT_rasterBox(const FNT_Outline* o, std::int32_t* left, std::int32_t* top, std::int32_t* width,
                   std::int32_t* rows);

struct FNT_RasterRequest {
  std::int32_t mono;       // 1 bit per pixel, else coverage 0..126
  std::int32_t dropoutX;   // 1-bit: dropout control along the rows
  std::int32_t dropoutY;   // and along the columns
  std::int32_t sizeValue;  // the scaler's size value, raising the curve tolerance
  std::int32_t left, top, width, rows, pitch;  // the box (whole pixels) and the row length in bytes
};

// Bits of FNT_scanConvert's result.
enum : std::int32_t { FNT_DROPOUT_USED_X = 1, FNT_DROPOUT_USED_Y = 2 };

// The curve tolerance in 26.6 units: how far a split curve may stray.
std::int32_t FNT_curveTolerance(bool mono, std::int32_t sizeValue);

// Draws into buffer (rows x pitch, top row first, cleared by the caller);
// the converter's state comes from the context's scan scratch buffer.
// Returns which axes needed dropout pixels.
std::int32_t FNT_scanConvert(FNT_Context* context, const FNT_Outline* o, const FNT_RasterRequest& r,
                             std::uint8_t* buffer);

// The weighted average by which a pixel's column coverage joins its row
// coverage (both 0..126).
std::int32_t FNT_mergeCoverage(std::int32_t rowCoverage, std::int32_t columnCoverage);
