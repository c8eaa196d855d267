#pragma once
// The software blitter: every pixel of the 2D layer is written here, into
// the locked tiles of canvases. Compositing is table driven (integer only).
//
// Modes: -1 copy, 255 over, 0..254 over with a global alpha, -2 erase.
#include <cstdint>

class COBGraphCanvas;

constexpr int OBBLT_COPY = -1;
constexpr int OBBLT_OVER = 255;
constexpr int OBBLT_ERASE = -2;
constexpr std::uint32_t OBCOLOR_CLEAR = 0x00ffffffu;

// Copies the source rectangle (sx, sy, sw, sh) onto (dx, dy, dw, dh). sw or
// sh 0: the source canvas's size; negative: mirrored. dw or dh 0: the source
// size; negative: toggles the mirroring. 1 when drawn (or nothing needed
// drawing), 0 when the rectangles do not meet, E_INVALIDARG when a canvas
// has no tiles.
int Blt(COBGraphCanvas* dst, int dx, int dy, COBGraphCanvas* src, int mode, int dw = 0, int dh = 0, int sx = 0,
        int sy = 0, int sw = 0, int sh = 0);
// 0x00ffffff clears to transparent black; other colours are composited.
void FillRect(COBGraphCanvas* canvas, int x, int width, int y, int height, std::uint32_t colour);
// Non-white pixels with some alpha become black, keeping their alpha.
void Blacken(COBGraphCanvas* canvas, int x, int width, int y, int height);
void DrawLine(COBGraphCanvas* canvas, int x0, int y0, int x1, int y1, std::uint32_t colour);
// pitch in bytes; the array's width is pitch / 4.
void UploadARGB(COBGraphCanvas* canvas, std::uint32_t const* pixels, int pitch, int rows, int mode);
// 3-byte pixels (blue, green, red).
void UploadRGB(COBGraphCanvas* canvas, std::uint8_t const* pixels, int width, int pitch, int rows);

namespace obblit {

// The compositing tables.
extern std::uint8_t const* const kLerp;  // (a << 10) | (b << 4) | w
extern std::uint8_t const* const kOver;  // g | (s << 6) | (d << 11)

// Conversions between the pixel kinds.
std::uint32_t A4ToA8(std::uint16_t p);
std::uint32_t R5ToA8(std::uint16_t p);
std::uint16_t A8ToA4(std::uint32_t p);
std::uint16_t A8ToR5(std::uint32_t p);
std::uint16_t A4ToR5(std::uint16_t p);
std::uint16_t R5ToA4(std::uint16_t p);

// One pixel of a kind (as its raw value) put onto another by a mode, as the
// kernels do it.
std::uint32_t BlendPixel(int dstKind, std::uint32_t dst, int srcKind, std::uint32_t src, int mode);

// Pixel rows of one kind onto another: count pixels from src (stepping by
// srcStep pixels, +1 or -1) onto dst.
void BlendRow(int dstKind, std::uint8_t* dst, int srcKind, std::uint8_t const* src, int srcStep, int count, int mode);

}  // namespace obblit
