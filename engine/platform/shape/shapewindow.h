#pragma once
// The drawing window: blits with type conversion, fills, single pixels with
// alpha compositing and bilinearly scaled drawing into one shape at a time.
#include <cstdint>

#include "engine/platform/shape/shape.h"

struct ShapeWindow {
  std::uint32_t tag;  // 0x57494E44 while a window is set
  int width, height;
  int type;
  int bits;       // 15 for A1 R5 G5 B5
  int pixelBits;  // 15 counted as 16
  int x0, y0, x1, y1;  // clip rectangle, x1 and y1 exclusive
  int rowBytes;
  SHAPE* shape;
  std::uint8_t* pixels;
};

using SHAPE_RowFunction = void (*)(std::uint8_t* dst, const std::uint8_t* src, int count);

struct ShapeDrawOperator {
  SHAPE_RowFunction rows[5];  // 8-, 15-, 16-, 24- and 32-bit windows
  SHAPE_RowFunction override;
  int mode;        // 1: a needed conversion writes straight into the window
  int forcedType;  // 0: the window's type
};

extern const ShapeDrawOperator SHAPE_copyoperator;
extern const ShapeDrawOperator SHAPE_filloperator;

// False (and no window) for a shape without plain pixels: packed, DXT, GST.
bool SHAPE_setwindow(SHAPE* shape);
void SHAPE_resetwindow();
const ShapeWindow& SHAPE_currentwindow();

void SHAPE_blit(const ShapeDrawOperator* op, const SHAPE* shape, int x, int y, int srcX, int srcY, int width,
                int height);
void SHAPE_blitall(const SHAPE* shape, int x, int y, const ShapeDrawOperator* op);
void SHAPE_draw(SHAPE* shape, int x, int y);
void SHAPE_fillrect(int x, int y, int width, int height, std::uint32_t colour);
void SHAPE_fillwindow(std::uint32_t colour);
void SHAPE_drawscaled(const SHAPE* shape, int x, int y, int width, int height);
void SHAPE_drawscaledcopy(const SHAPE* shape, int x, int y, int width, int height);

void SHAPE_plot(int x, int y, std::uint32_t value);
void SHAPE_plotblend(int x, int y, std::uint32_t colour);
std::uint32_t SHAPE_readpixel(int x, int y);
std::uint32_t SHAPE_packcolour(std::uint32_t colour);
std::uint32_t SHAPE_unpackcolour(std::uint32_t value);
// Over entries 0 to 253 (null: the default palette).
int SHAPE_nearestindex(const std::uint32_t* palette, std::uint32_t colour);
std::uint8_t* SHAPE_windowaddress(int x, int y);
std::uint64_t SHAPE_windowbitoffset(int x, int y);
// The library's default palette (256 entries, zero until someone fills it).
std::uint32_t* SHAPE_defaultpalette();
