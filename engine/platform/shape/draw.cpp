// The drawing window: blits, fills, pixels, compositing and scaled drawing.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform/shape/shapewindow.h"
#include "engine/platform/sys/print.h"

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

// Marks g_window as set. Clip and InClip compare the tag before they use any other field, so after
// a reset or a refused shape, blits and fills draw nothing and pixel reads give 0.
constexpr u32 kWindowTag = 0x57494E44;
constexpr int kRowPixels = 8192;   // intermediate row: 32768 bytes
// Must stay even and below kRowPixels. One extra pixel may be converted ahead of the chunk, so the
// buffer takes up to 8189. An even count lets 4-bit sources advance by whole bytes (8188 pixels
// are 4094 bytes) and keeps YUV sources at the start of a pair.
constexpr int kChunkPixels = 8188;  // room for the odd-start correction

// The single target of all drawing here, shared without locking, as are the fill value, the row
// offset table and DrawSpan's buffer. Only one thread may draw at a time.
ShapeWindow g_window;
// Passes the colour to the Fill functions, whose row signature has no argument for it. It must be
// set before BlitCore runs.
u32 g_fillValue;
u32 g_defaultPalette[256];
// Row offsets of the last scaled source.
std::size_t g_rowOffsets[8192];
// Key of the cached offsets: g_rowOffsets holds i * g_rowLength for the first g_rowsFilled rows.
// DrawScaled refills it when the row length differs or more rows are needed.
std::size_t g_rowLength;
int g_rowsFilled;

void Copy1(u8* d, const u8* s, int n) { std::memcpy(d, s, std::size_t(n)); }
void Copy2(u8* d, const u8* s, int n) { std::memcpy(d, s, std::size_t(n) * 2); }
void Copy3(u8* d, const u8* s, int n) { std::memcpy(d, s, std::size_t(n) * 3); }
void Copy4(u8* d, const u8* s, int n) { std::memcpy(d, s, std::size_t(n) * 4); }
void Fill1(u8* d, const u8*, int n) { std::memset(d, int(g_fillValue & 255), std::size_t(n)); }
void Fill2(u8* d, const u8*, int n) {
  // Writes the low byte first, the same order SHAPE_plot and SHAPE_readpixel use for 16-bit
  // pixels.
  for (int i = 0; i < n; ++i) d[2 * i] = u8(g_fillValue), d[2 * i + 1] = u8(g_fillValue >> 8);
}
void Fill3(u8* d, const u8*, int n) {
  for (int i = 0; i < n; ++i) d[3 * i] = u8(g_fillValue), d[3 * i + 1] = u8(g_fillValue >> 8), d[3 * i + 2] = u8(g_fillValue >> 16);
}
void Fill4(u8* d, const u8*, int n) {
  for (int i = 0; i < n; ++i) std::memcpy(d + 4 * i, &g_fillValue, 4);
}

// Maps a depth to its place in an operator's rows table. A 4-bit window has no slot, so an
// operator without an override draws nothing there.
int DepthSlot(int bits) {
  switch (bits) {
    case 8: return 0;
    case 15: return 1;
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return -1;
  }
}

// Each channel must already be at most 255, because a larger value would spill into the channel
// above it.
u32 Argb(u32 a, u32 r, u32 g, u32 b) { return a << 24 | r << 16 | g << 8 | b; }
u32 A(u32 c) { return c >> 24; }
u32 R(u32 c) { return c >> 16 & 255; }
u32 G(u32 c) { return c >> 8 & 255; }
u32 B(u32 c) { return c & 255; }

bool InClip(int x, int y) {
  return g_window.tag == kWindowTag && x >= g_window.x0 && x < g_window.x1 && y >= g_window.y0 && y < g_window.y1;
}

// Composites onto a '~' or 'x' window pixel.
void CompositeInto(int x, int y, u32 colour) {
  u32 a = A(colour);
  if (!a) return;
  // Opaque colours bypass the mix, which divides by 256 while its weights add up to 255: white
  // mixed over white would come out as 254.
  if (a == 255) {
    SHAPE_plot(x, y, SHAPE_packcolour(colour));
    return;
  }
  u32 p = SHAPE_unpackcolour(SHAPE_readpixel(x, y));
  // Rounded weighting by a / 256. For s = 248, d = 0 and a = 128 it gives (31744 + 128) >> 8 =
  // 124.
  auto mix = [a](u32 s, u32 d) { return (s * a + d * (255 - a) + 128) >> 8; };
  u32 out = Argb(std::max(a, A(p)), mix(R(colour), R(p)), mix(G(colour), G(p)), mix(B(colour), B(p)));
  SHAPE_plot(x, y, SHAPE_packcolour(out));
}

// The clipped rectangle walk shared by blits and fills.
struct Rect {
  int x, y, sx, sy, w, h;
};

// Cuts the rectangle to the window and moves the source start by the amount cut on the left and
// top. With x = -2, sx = 0 and w = 4 against a left edge of 0, it becomes x = 0, sx = 2, w = 2.
// False means there is nothing to draw, which includes zero and negative sizes.
bool Clip(Rect& r) {
  if (g_window.tag != kWindowTag) return false;
  // r.x is assigned last because the two earlier adjustments still need its old value.
  if (r.x < g_window.x0) r.sx += g_window.x0 - r.x, r.w -= g_window.x0 - r.x, r.x = g_window.x0;
  if (r.y < g_window.y0) r.sy += g_window.y0 - r.y, r.h -= g_window.y0 - r.y, r.y = g_window.y0;
  if (r.x + r.w > g_window.x1) r.w = g_window.x1 - r.x;
  if (r.y + r.h > g_window.y1) r.h = g_window.y1 - r.y;
  return r.w > 0 && r.h > 0;
}

struct Span {
  SHAPE_RowFunction row;   // writes into the window
  SHAPE_RowConverter conv;  // null: the source rows are the window's type
  bool direct;             // the converter writes straight into the window
  int srcBits, rowBits;
};

// Draws count source pixels starting at bit offset srcBit of src. A source
// pixel that does not start its unit (a 4-bit pixel at an odd x, the second
// pixel of a YUV pair) is converted from the unit's start and the first
// converted pixel skipped.
void DrawSpan(const Span& sp, u8* dst, const u8* src, std::uint64_t srcBit, int count, bool oddPair = false) {
  // Each pixel of a YUV pair takes 16 bits, so this steps back to the pair's first pixel.
  if (oddPair) srcBit -= 16;
  const u8* s = src ? src + srcBit / 8 : nullptr;
  // srcBit & 7 is nonzero for a 4-bit pixel at an odd column. The division above has already
  // rounded s down to the byte that holds it.
  int skip = (src && ((srcBit & 7) || oddPair)) ? 1 : 0;
  // Without a converter, source and row share a format, so the row function reads the source in
  // place. Fills come this way too, with a null source.
  if (!sp.conv) {
    sp.row(dst, s, count);
    return;
  }
  // A converter can write straight to the window only when no leading pixel has to be dropped,
  // since that pixel would land in the window.
  if (sp.direct && !skip) {
    sp.conv(dst, s, count);
    return;
  }
  static u8 buffer[kRowPixels * 4];
  int rowBytes = (sp.rowBits == 15 ? 16 : sp.rowBits) / 8;
  int dstBytes = (g_window.pixelBits) / 8;
  while (count > 0) {
    int n = std::min(count, kChunkPixels);
    // The skip applies to each chunk, not just the first: s moves on by n whole pixels and so
    // stays one pixel ahead of the next one wanted.
    sp.conv(buffer, s, n + skip);
    sp.row(dst, buffer + skip * rowBytes, n);
    s += std::size_t(n) * sp.srcBits / 8;
    dst += std::size_t(n) * dstBytes;
    count -= n;
  }
}

// Shared path of blits and fills: clip, find a way to turn source rows into the row type, pick the
// row function, then send spans to DrawSpan. With fill set, shape is null and is not read.
void BlitCore(const ShapeDrawOperator* op, const SHAPE* shape, Rect r, bool fill) {
  if (!Clip(r)) return;
  int rowType = op->forcedType ? op->forcedType : g_window.type;
  const SHAPE* src = shape;
  SHAPE* owned = nullptr;
  Span sp{};
  bool opaque = op->mode != 1;
  if (!fill && src[0] != rowType) {
    sp.conv = SHAPE_rowconverter(src, rowType, opaque);
    // With the 0x80 bit set and no direct converter, the source is first converted to its own type
    // without that bit, and the converter lookup is repeated on the result.
    if (!sp.conv && (src[0] & 0x80)) {
      owned = SHAPE_converttype(src, src[0] & 0x7f, opaque, -1, -1);
      if (!owned) return;
      src = owned;
      sp.conv = SHAPE_rowconverter(src, rowType, opaque);
    }
    // Last resort: convert the whole image to the row type. sp.conv stays null, so DrawSpan then
    // treats the rows as ready to use.
    if (!sp.conv && src[0] != rowType) {
      SHAPE* whole = SHAPE_converttype(src, rowType, opaque, 0, 0);
      // Freed only after the second conversion, because src may still point at the first result.
      SHAPE_free(owned);
      owned = whole;
      if (!owned) return;
      src = owned;
    }
  }
  int slot = DepthSlot(g_window.bits);
  // An override takes precedence over the depth table and also serves depths that have no slot.
  sp.row = op->override ? op->override : slot >= 0 ? op->rows[slot] : nullptr;
  if (!sp.row) {
    SHAPE_free(owned);
    return;
  }
  sp.direct = op->mode == 1;
  // 15-bit pixels occupy 16 bits in memory, and the pointer steps in DrawSpan need the stored
  // size.
  sp.srcBits = fill ? 0 : (SHAPE_bits(src) == 15 ? 16 : SHAPE_bits(src));
  sp.rowBits = SHAPE_bitsoftype(rowType);
  const u8* pixels = fill ? nullptr : SHAPE_pixels(src);
  bool srcSwizzled = !fill && SHAPE_isswizzled(src);
  bool winSwizzled = g_window.shape && SHAPE_isswizzled(g_window.shape);
  for (int row = 0; row < r.h; ++row) {
    int sy = r.sy + row, dy = r.y + row;
    if (!srcSwizzled && !winSwizzled) {
      std::uint64_t bit = fill ? 0 : SHAPE_bitoffset(src, r.sx, sy, 0);
      // Only conversion needs the whole pair. A copy between equal types can start at either half.
      bool oddPair = !fill && sp.conv && src[0] == SHAPE_YUV && (r.sx & 1);
      DrawSpan(sp, SHAPE_windowaddress(r.x, dy), pixels, bit, r.w, oddPair);
    } else if (srcSwizzled && !winSwizzled && !(r.sx & 1)) {
      for (int c = 0; c + 1 < r.w; c += 2)
        DrawSpan(sp, SHAPE_windowaddress(r.x + c, dy), pixels, SHAPE_bitoffset(src, r.sx + c, sy, 0), 2);
    } else {
      // Neighbouring pixels of a swizzled shape need not be adjacent in memory, so each pixel gets
      // its own source offset and window address.
      for (int c = 0; c < r.w; ++c) {
        std::uint64_t bit = fill ? 0 : SHAPE_bitoffset(src, r.sx + c, sy, 0);
        DrawSpan(sp, SHAPE_windowaddress(r.x + c, dy), pixels, bit, 1);
      }
    }
  }
  SHAPE_free(owned);
}

void DrawScaled(const SHAPE* shape, int x, int y, int w, int h, bool copy) {
  if (!shape || g_window.tag != kWindowTag) return;
  SHAPE* owned = nullptr;
  // The sampler below reads four-byte pixels through linear row offsets, so any other type or a
  // swizzled layout is converted first. If that fails, nothing is drawn.
  if (shape[0] != SHAPE_8888 || SHAPE_isswizzled(shape)) {
    owned = SHAPE_converttype(shape, SHAPE_8888, 1, 0, 0);
    if (!owned) return;
    shape = owned;
  }
  int sw = SHAPE_width(shape), sh = SHAPE_height(shape);
  if (sh > 8192) {
    PRINT_printf(PRINT_GRAPHICS, "SHAPE_drawscaled - source of %d rows, at most 8192\n", sh);
    SHAPE_free(owned);
    return;
  }
  // Horizontal scale in 16.16 fixed point: 5 pixels drawn 13 wide give 170393, about 2.6.
  std::int64_t factor = std::int64_t(w) * 65536 / sw;
  // Refuses scales of about 1/100 and below, and also keeps a factor of 0 out of the division for
  // step. It has to use the requested width, before that is raised to 2.
  if (std::llabs(factor) <= 655) {
    SHAPE_free(owned);
    return;
  }
  // The steps below divide by w - 1 and h - 1, so each must be at least 2.
  if (w < 2) w = 2;
  if (h < 2) h = 2;
  // Source distance per drawn pixel, in 16.16. When shrinking, m insets both ends so that samples
  // fall mid-group: 8 pixels drawn 2 wide give step 4.0 and m 1.5, hence samples at 1.5 and 5.5.
  // When enlarging, m is 0 and the end pixels are hit exactly.
  std::int64_t step = (std::int64_t(1) << 32) / std::llabs(factor);
  std::int64_t m = std::max<std::int64_t>(step / 2 - 32768, 0);
  std::int64_t x0 = m, x1 = std::int64_t(sw - 1) * 65536 - m;
  std::int64_t y0 = m, y1 = std::int64_t(sh - 1) * 65536 - m;
  if (factor < 0) std::swap(x0, x1), std::swap(y0, y1);
  std::int64_t dx = (x1 - x0) / (w - 1), dy = (y1 - y0) / (h - 1);
  std::size_t rowLength = std::size_t(sw) * 4;
  if (rowLength != g_rowLength || sh > g_rowsFilled) {
    for (int i = 0; i < sh; ++i) g_rowOffsets[i] = std::size_t(i) * rowLength;
    g_rowLength = rowLength;
    g_rowsFilled = sh;
  }
  const u8* pixels = SHAPE_pixels(shape);
  int cx0 = std::max(x, g_window.x0), cy0 = std::max(y, g_window.y0);
  int cx1 = std::min(x + w, g_window.x1), cy1 = std::min(y + h, g_window.y1);
  auto texel = [&](std::int64_t px, std::int64_t py) {
    // The right and lower neighbours of an edge sample lie outside the source, so the edge pixel
    // is repeated.
    px = std::clamp<std::int64_t>(px, 0, sw - 1);
    py = std::clamp<std::int64_t>(py, 0, sh - 1);
    u32 v;
    std::memcpy(&v, pixels + g_rowOffsets[py] + std::size_t(px) * 4, 4);
    return v & 0xfefefefeu;  // each channel's lowest bit cleared
  };
  auto lerp = [](u32 a, u32 b, u32 f) {
    u32 out = 0;
    for (int k = 0; k < 32; k += 8) {
      std::uint64_t ca = a >> k & 255, cb = b >> k & 255;
      // Blends one channel with rounding: 0 and 254 at f = 16384 give 63.5, stored as 64. Equal
      // inputs come back unchanged.
      out |= u32((ca * (65536 - f) + cb * f + 32768) >> 16) << k;
    }
    return out;
  };
  for (int py = cy0; py < cy1; ++py) {
    // Positions count from the unclipped y and x, so clipping cuts the picture without shifting
    // it.
    std::int64_t Y = y0 + dy * (py - y);
    for (int px = cx0; px < cx1; ++px) {
      std::int64_t X = x0 + dx * (px - x);
      std::int64_t ix = X >> 16, iy = Y >> 16;
      u32 fx = u32(X & 0xffff), fy = u32(Y & 0xffff);
      u32 top = lerp(texel(ix, iy), texel(ix + 1, iy), fx);
      u32 bottom = lerp(texel(ix, iy + 1), texel(ix + 1, iy + 1), fx);
      u32 c = lerp(top, bottom, fy);
      int t = g_window.type;
      if (copy) {
        SHAPE_plot(px, py, SHAPE_packcolour(c));
      } else if (t == SHAPE_1555 || t == SHAPE_565) {
        CompositeInto(px, py, c);
      } else if (t == SHAPE_P8) {
        u32 a = A(c);
        if (a == 255) SHAPE_plot(px, py, u32(SHAPE_nearestindex(nullptr, c)));
        else if (a) SHAPE_plot(px, py, u32(SHAPE_nearestindex(nullptr, g_defaultPalette[SHAPE_readpixel(px, py) & 255])));
      } else {
        SHAPE_plotblend(px, py, c);
      }
    }
  }
  SHAPE_free(owned);
}

}  // namespace

// Slots follow DepthSlot: 8, 15, 16, 24 and 32 bits. 15 and 16 share a function because both are
// stored in two bytes.
const ShapeDrawOperator SHAPE_copyoperator = {{Copy1, Copy2, Copy2, Copy3, Copy4}, nullptr, 0, 0};
const ShapeDrawOperator SHAPE_filloperator = {{Fill1, Fill2, Fill2, Fill3, Fill4}, nullptr, 0, 0};

bool SHAPE_setwindow(SHAPE* shape) {
  // Clears first, so a refused shape leaves no window rather than the previous one. Null counts as
  // success and simply unsets the window.
  g_window = ShapeWindow{};
  if (!shape) return true;
  // Only plain pixels can be drawn into: packed, DXT and GST data cannot.
  int code = shape[0];
  if ((code & 0x80) || !SHAPE_isimage(code) || SHAPE_isdxttype(code) || SHAPE_isgsttype(code)) return false;
  g_window.tag = kWindowTag;
  g_window.width = SHAPE_width(shape);
  g_window.height = SHAPE_height(shape);
  g_window.type = shape[0];
  g_window.bits = SHAPE_bits(shape);
  g_window.pixelBits = g_window.bits == 15 ? 16 : g_window.bits;
  g_window.x1 = g_window.width;
  g_window.y1 = g_window.height;
  g_window.rowBytes = SHAPE_rowbytes(shape);
  // The window keeps bare pointers into the shape, so the shape must stay alive until another
  // window is set or this one is reset.
  g_window.shape = shape;
  g_window.pixels = SHAPE_pixels(shape);
  return true;
}

void SHAPE_resetwindow() { g_window = ShapeWindow{}; }
const ShapeWindow& SHAPE_currentwindow() { return g_window; }

void SHAPE_blit(const ShapeDrawOperator* op, const SHAPE* shape, int x, int y, int srcX, int srcY, int width,
                int height) {
  if (!op || !shape || !SHAPE_isimage(shape[0] & 0x7f)) return;
  // The source rectangle stays inside the source.
  if (srcX < 0) x -= srcX, width += srcX, srcX = 0;
  if (srcY < 0) y -= srcY, height += srcY, srcY = 0;
  width = std::min(width, SHAPE_width(shape) - srcX);
  height = std::min(height, SHAPE_height(shape) - srcY);
  BlitCore(op, shape, Rect{x, y, srcX, srcY, width, height}, false);
}

void SHAPE_blitall(const SHAPE* shape, int x, int y, const ShapeDrawOperator* op) {
  if (shape) SHAPE_blit(op, shape, x, y, 0, 0, SHAPE_width(shape), SHAPE_height(shape));
}

void SHAPE_draw(SHAPE* shape, int x, int y) {
  if (!shape) return;
  SHAPE_blitall(shape, x, y, &SHAPE_copyoperator);
  // Stores x in bits 0-11 and y in bits 16-27 and keeps the top four bits of each half. x = 5, y =
  // 3 sets 0x00030005. This happens even if clipping left nothing drawn.
  u32 p = (SHAPE_placement(shape) & 0xf000f000u) | (u32(x) & 0xfff) | (u32(y) & 0xfff) << 16;
  std::memcpy(shape + 12, &p, 4);
}

// colour is a raw value in the window's own pixel format; pass an ARGB colour through
// SHAPE_packcolour first.
void SHAPE_fillrect(int x, int y, int width, int height, u32 colour) {
  switch (g_window.bits) {
    case 4: g_fillValue = (colour & 15) * 17; break;
    case 8: g_fillValue = (colour & 255) * 0x01010101u; break;
    // Repeats the pixel across the word, so 0x1234 becomes 0x12341234.
    case 15: case 16: g_fillValue = (colour & 0xffff) * 0x10001u; break;
    default: g_fillValue = colour;
  }
  BlitCore(&SHAPE_filloperator, nullptr, Rect{x, y, 0, 0, width, height}, true);
}

void SHAPE_fillwindow(u32 colour) {
  SHAPE_fillrect(g_window.x0, g_window.y0, g_window.x1 - g_window.x0, g_window.y1 - g_window.y0, colour);
}

void SHAPE_drawscaled(const SHAPE* shape, int x, int y, int width, int height) {
  DrawScaled(shape, x, y, width, height, false);
}
void SHAPE_drawscaledcopy(const SHAPE* shape, int x, int y, int width, int height) {
  DrawScaled(shape, x, y, width, height, true);
}

std::uint64_t SHAPE_windowbitoffset(int x, int y) {
  if (g_window.shape) return SHAPE_bitoffset(g_window.shape, x, y, 0);
  return std::uint64_t(y) * g_window.rowBytes * 8 + std::uint64_t(x) * g_window.pixelBits;
}

// Byte address only. In a 4-bit window two pixels share it, so callers need bit 4 of the offset to
// tell them apart.
u8* SHAPE_windowaddress(int x, int y) { return g_window.pixels + SHAPE_windowbitoffset(x, y) / 8; }

void SHAPE_plot(int x, int y, u32 value) {
  if (!InClip(x, y)) return;
  std::uint64_t bit = SHAPE_windowbitoffset(x, y);
  u8* p = g_window.pixels + bit / 8;
  switch (g_window.pixelBits) {
    case 4:
      // The odd pixel sits in the high nibble, and the other nibble is written back unchanged.
      if (bit & 4) *p = u8((*p & 0x0f) | (value & 15) << 4);
      else *p = u8((*p & 0xf0) | (value & 15));
      break;
    case 8: *p = u8(value); break;
    case 16: p[0] = u8(value), p[1] = u8(value >> 8); break;
    case 24: p[0] = u8(value), p[1] = u8(value >> 8), p[2] = u8(value >> 16); break;
    case 32: std::memcpy(p, &value, 4); break;
    default: break;
  }
}

u32 SHAPE_readpixel(int x, int y) {
  if (!InClip(x, y)) return 0;
  std::uint64_t bit = SHAPE_windowbitoffset(x, y);
  const u8* p = g_window.pixels + bit / 8;
  switch (g_window.pixelBits) {
    case 4: return (bit & 4) ? *p >> 4 : *p & 15u;
    case 8: return *p;
    case 16: return u32(p[0] | p[1] << 8);
    case 24: return u32(p[0] | p[1] << 8 | p[2] << 16);
    case 32: {
      u32 v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: return 0;
  }
}

u32 SHAPE_packcolour(u32 c) {
  int bits = g_window.bits, t = g_window.type;
  if (bits <= 8) return u32(SHAPE_nearestindex(nullptr, c));
  // Any nonzero alpha sets the top bit. Alpha 0 packs to plain 0, dropping the colour.
  if (bits == 15) return A(c) ? 0x8000u | (R(c) >> 3) << 10 | (G(c) >> 3) << 5 | B(c) >> 3 : 0u;
  if (bits == 16) {
    if (t == SHAPE_4444) return (A(c) >> 4) << 12 | (R(c) >> 4) << 8 | (G(c) >> 4) << 4 | B(c) >> 4;
    if (t == SHAPE_LA) return A(c) << 8 | R(c);
    // With no alpha bits, 0 stands for transparent, and unpacking reads it that way. Opaque black
    // packs to 0 as well.
    return A(c) ? (R(c) >> 3) << 11 | (G(c) >> 2) << 5 | B(c) >> 3 : 0u;
  }
  if (t == SHAPE_6666) return (B(c) >> 2) | (G(c) >> 2) << 6 | (R(c) >> 2) << 12 | (A(c) >> 2) << 18;
  if (t == SHAPE_2101010) return B(c) * 4 | G(c) * 4 << 10 | R(c) * 4 << 20 | (A(c) >> 6) << 30;
  return c;
}

u32 SHAPE_unpackcolour(u32 v) {
  int bits = g_window.bits, t = g_window.type;
  if (bits <= 8) return g_defaultPalette[v & 255];
  // Channels are widened by shifting alone, so 31 becomes 248, not 255. Packing the result gives
  // back the same bits.
  if (bits == 15) return Argb(v & 0x8000 ? 255 : 0, (v >> 10 & 31) << 3, (v >> 5 & 31) << 3, (v & 31) << 3);
  if (bits == 16) {
    if (t == SHAPE_4444) return Argb((v >> 12 & 15) << 4, (v >> 8 & 15) << 4, (v >> 4 & 15) << 4, (v & 15) << 4);
    if (t == SHAPE_LA) return Argb(v >> 8 & 255, v & 255, v & 255, v & 255);
    if (!(v & 0xffff)) return 0;
    return Argb(255, (v >> 11 & 31) << 3, (v >> 5 & 63) << 2, (v & 31) << 3);
  }
  if (t == SHAPE_6666) return Argb((v >> 18 & 63) << 2, (v >> 12 & 63) << 2, (v >> 6 & 63) << 2, (v & 63) << 2);
  // Spreads two alpha bits over the full range: 0, 1, 2, 3 become 0, 85, 170, 255.
  if (t == SHAPE_2101010) return Argb(((v >> 30) * 255 + 2) / 3, v >> 22 & 255, v >> 12 & 255, v >> 2 & 255);
  return v;
}

void SHAPE_plotblend(int x, int y, u32 colour) {
  if (!InClip(x, y)) return;
  if (g_window.type == SHAPE_565 && g_window.pixels) {
    CompositeInto(x, y, colour);
    return;
  }
  u32 a = A(colour);
  if (a == 255) {
    SHAPE_plot(x, y, SHAPE_packcolour(colour));
    return;
  }
  if (!a) return;
  u32 d = SHAPE_unpackcolour(SHAPE_readpixel(x, y));
  u32 da = A(d);
  // Nothing lies beneath, so the colour is stored with its own alpha instead of being mixed with
  // leftover channel values.
  if (!da) {
    SHAPE_plot(x, y, SHAPE_packcolour(colour));
    return;
  }
  u32 f = da * (255 - a) >> 8;
  // Combined coverage of both layers. It cannot be 0 here, since a and da are both at least 1, so
  // the division in mix is defined.
  u32 l = 255 - (255 - da) * (255 - a) / 255;
  auto mix = [&](u32 s, u32 p) { return std::min<u32>((s * a + p * f) / l, 255); };
  SHAPE_plot(x, y, SHAPE_packcolour(Argb(l, mix(R(colour), R(d)), mix(G(colour), G(d)), mix(B(colour), B(d)))));
}

// Finds the smallest squared RGB distance, ignoring alpha. Entries 254 and 255 are not considered,
// and the strict comparison keeps the lowest index on a tie.
int SHAPE_nearestindex(const u32* palette, u32 colour) {
  if (!palette) palette = g_defaultPalette;
  int best = 0;
  int bound = 99999;
  for (int i = 0; i < 254; ++i) {
    int dr = int(R(palette[i])) - int(R(colour)), dg = int(G(palette[i])) - int(G(colour));
    int db = int(B(palette[i])) - int(B(colour));
    int d = dr * dr + dg * dg + db * db;
    if (d < bound) bound = d, best = i;
  }
  return best;
}

// Hands out the live table, not a copy: writes through it take effect at once in nearest matching
// and in unpacking of 8-bit windows.
u32* SHAPE_defaultpalette() { return g_defaultPalette; }
