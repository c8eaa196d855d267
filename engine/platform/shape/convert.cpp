// Type conversion: the next-type and converter tables, palette preparation
// and SHAPE_converttype, which converts a row at a time.
#include <algorithm>
#include <cstring>

#include "engine/platform/shape/quant.h"
#include "engine/platform/shape/shape.h"
#include "engine/platform/shape/shapewindow.h"
#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/print.h"

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// Shared scratch: the palette prepared for the current step, in the step's
// own pixel format (16-bit entries in the low half of each word).
u32 g_palette[256];

u16 Get16(const u8* p) { return u16(p[0] | p[1] << 8); }
void Put16(u8* p, u32 v) { p[0] = u8(v), p[1] = u8(v >> 8); }
u32 Get32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}
void Put32(u8* p, u32 v) { std::memcpy(p, &v, 4); }

u32 Rep5(u32 v) { return v << 3 | v >> 2; }
u32 Rep6(u32 v) { return v << 2 | v >> 4; }
u32 Argb(u32 a, u32 r, u32 g, u32 b) { return a << 24 | r << 16 | g << 8 | b; }

// Pixel rules between 0xAARRGGBB and the other direct-colour types.
u32 From565(u32 v) { return Argb(255, Rep5(v >> 11 & 31), Rep6(v >> 5 & 63), Rep5(v & 31)); }
u32 From1555(u32 v) { return Argb(v & 0x8000 ? 255 : 0, Rep5(v >> 10 & 31), Rep5(v >> 5 & 31), Rep5(v & 31)); }
u32 From4444(u32 v) { return Argb((v >> 12 & 15) * 17, (v >> 8 & 15) * 17, (v >> 4 & 15) * 17, (v & 15) * 17); }
u32 To565(u32 c) {
  if (!(c >> 24)) return 0;
  return (c >> 19 & 31) << 11 | (c >> 10 & 63) << 5 | (c >> 3 & 31);
}
u32 To1555(u32 c) { return (c >> 31) << 15 | (c >> 19 & 31) << 10 | (c >> 11 & 31) << 5 | (c >> 3 & 31); }
u32 To4444(u32 c) { return (c >> 28) << 12 | (c >> 20 & 15) << 8 | (c >> 12 & 15) << 4 | (c >> 4 & 15); }

int Clamp255(float v) { return v < 0 ? 0 : v > 255 ? 255 : int(v); }

// --- Row converters (destination, source, pixel count). -------------------

void Copy4(u8* d, const u8* s, int n) { std::memcpy(d, s, std::size_t(n + 1) / 2); }
void Copy8(u8* d, const u8* s, int n) { std::memcpy(d, s, std::size_t(n)); }
void Copy16(u8* d, const u8* s, int n) { std::memcpy(d, s, std::size_t(n) * 2); }
void Copy24(u8* d, const u8* s, int n) { std::memcpy(d, s, std::size_t(n) * 3); }
void Copy32(u8* d, const u8* s, int n) { std::memcpy(d, s, std::size_t(n) * 4); }

void SwapNibbles(u8* d, const u8* s, int n) {
  for (int i = 0; i < (n + 1) / 2; ++i) d[i] = u8(s[i] << 4 | s[i] >> 4);
}
void YTo8(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = (s[i / 2] >> ((i & 1) * 4)) & 15;
}
void P8ToY(u8* d, const u8* s, int n) {
  for (int i = 0; i + 1 < n; i += 2) d[i / 2] = u8((s[i] & 15) | (s[i + 1] & 15) << 4);
  if (n & 1) d[n / 2] = s[n - 1] & 15;
}
void YTo16(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) Put16(d + 2 * i, g_palette[(s[i / 2] >> ((i & 1) * 4)) & 15]);
}
void YTo32(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) Put32(d + 4 * i, g_palette[(s[i / 2] >> ((i & 1) * 4)) & 15]);
}
void P8To16(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) Put16(d + 2 * i, g_palette[s[i]]);
}
void P8To32(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) Put32(d + 4 * i, g_palette[s[i]]);
}
void P8To24(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    u32 c = g_palette[s[i]];
    d[3 * i] = u8(c), d[3 * i + 1] = u8(c >> 8), d[3 * i + 2] = u8(c >> 16);
  }
}
void X1555To565(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    u32 v = Get16(s + 2 * i);
    u32 g = v >> 5 & 31;
    Put16(d + 2 * i, (v >> 10 & 31) << 11 | (g << 1 | g >> 4) << 5 | (v & 31));
  }
}
void X1555To8888(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) Put32(d + 4 * i, From1555(Get16(s + 2 * i)));
}
void X1555To4444(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    u32 v = Get16(s + 2 * i);
    Put16(d + 2 * i, (v & 0x8000 ? 15u : 0u) << 12 | (v >> 11 & 15) << 8 | (v >> 6 & 15) << 4 | (v >> 1 & 15));
  }
}
void X565To1555Opaque(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    u32 v = Get16(s + 2 * i);
    Put16(d + 2 * i, 0x8000u | (v >> 11) << 10 | (v >> 6 & 31) << 5 | (v & 31));
  }
}
void X565To1555Plain(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    u32 v = Get16(s + 2 * i);
    Put16(d + 2 * i, (v >> 11) << 10 | (v >> 6 & 31) << 5 | (v & 31));
  }
}
void X565To888(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    u32 c = From565(Get16(s + 2 * i));
    d[3 * i] = u8(c), d[3 * i + 1] = u8(c >> 8), d[3 * i + 2] = u8(c >> 16);
  }
}
void X565To8888(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) Put32(d + 4 * i, From565(Get16(s + 2 * i)));
}
void X565To4444(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    u32 v = Get16(s + 2 * i);
    Put16(d + 2 * i, 15u << 12 | (v >> 12) << 8 | (v >> 7 & 15) << 4 | (v >> 1 & 15));
  }
}
// Direct colour to indices: the nearest entry of the library's default
// palette (nothing in the system asks for it; no inverse table exists).
void X565To8(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = u8(SHAPE_nearestindex(nullptr, From565(Get16(s + 2 * i))));
}
void X888To8888(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) Put32(d + 4 * i, Argb(255, s[3 * i + 2], s[3 * i + 1], s[3 * i]));
}
// Branch-free so that the compiler vectorises the loop: the hot conversion
// of composed textures.
void X8888To565(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    u32 c = Get32(s + 4 * i);
    u32 keep = 0u - u32((c >> 24) != 0);
    u32 v = ((c >> 8) & 0xf800) | ((c >> 5) & 0x07e0) | ((c >> 3) & 0x001f);
    u16 out = u16(v & keep);
    std::memcpy(d + 2 * i, &out, 2);
  }
}
void X8888To1555(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) Put16(d + 2 * i, To1555(Get32(s + 4 * i)));
}
void X8888To888(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) d[3 * i] = s[4 * i], d[3 * i + 1] = s[4 * i + 1], d[3 * i + 2] = s[4 * i + 2];
}
void X8888To4444(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) Put16(d + 2 * i, To4444(Get32(s + 4 * i)));
}
void X8888To6666(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    u32 c = Get32(s + 4 * i);
    u32 v = (c >> 2 & 63) | (c >> 10 & 63) << 6 | (c >> 18 & 63) << 12 | (c >> 26) << 18;
    d[3 * i] = u8(v), d[3 * i + 1] = u8(v >> 8), d[3 * i + 2] = u8(v >> 16);
  }
}
void X8888To2101010(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    u32 c = Get32(s + 4 * i);
    Put32(d + 4 * i, (c & 255) * 4 | (c >> 8 & 255) * 4 << 10 | (c >> 16 & 255) * 4 << 20 | (c >> 30) << 30);
  }
}
void X8888ToLA(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) d[2 * i] = s[4 * i + 2], d[2 * i + 1] = s[4 * i + 3];
}
void X4444To8888(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) Put32(d + 4 * i, From4444(Get16(s + 2 * i)));
}
void X6666To8888(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    u32 v = s[3 * i] | s[3 * i + 1] << 8 | s[3 * i + 2] << 16;
    Put32(d + 4 * i, Argb(Rep6(v >> 18 & 63), Rep6(v >> 12 & 63), Rep6(v >> 6 & 63), Rep6(v & 63)));
  }
}
void X2101010To8888(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    u32 v = Get32(s + 4 * i);
    u32 a = v >> 30;
    Put32(d + 4 * i, Argb((a * 255 + 2) / 3, v >> 22 & 255, v >> 12 & 255, v >> 2 & 255));
  }
}
void XLATo8888(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) Put32(d + 4 * i, Argb(s[2 * i + 1], s[2 * i], s[2 * i], s[2 * i]));
}

u32 YuvPixel(int y, int u, int v) {
  float yy = 1.0625f * float(y);
  int r = Clamp255(yy + 1.14f * float(v));
  int g = Clamp255(yy - 0.394f * float(u) - 0.581f * float(v));
  int b = Clamp255(yy + 2.028f * float(u));
  return Argb(255, u32(r), u32(g), u32(b));
}
// Rows start on a pair (a blit from an odd pixel converts from the pair's
// start and skips one pixel). A row of odd width ends on a cut pair whose V
// lies outside the row: it reads as neutral (128) and is not written.
void YuvTo8888(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; ++i) {
    const u8* pair = s + (i / 2) * 4;
    bool cut = (i | 1) >= n;
    int u = pair[1] - 128, v = cut ? 0 : pair[3] - 128;
    Put32(d + 4 * i, YuvPixel(pair[(i & 1) * 2], u, v));
  }
}
void X8888ToYuv(u8* d, const u8* s, int n) {
  for (int i = 0; i < n; i += 2) {
    u32 p0 = Get32(s + 4 * i);
    u32 p1 = i + 1 < n ? Get32(s + 4 * i + 4) : p0;
    auto ch = [](u32 c, int sh) { return float((c >> sh) & 255); };
    float r = (ch(p0, 16) + ch(p1, 16)) / 2, g = (ch(p0, 8) + ch(p1, 8)) / 2, b = (ch(p0, 0) + ch(p1, 0)) / 2;
    float ym = 0.587f * g + 0.299f * r + 0.114f * b;
    int u = Clamp255(0.493f * (b - ym) + 128), v = Clamp255(0.877f * (r - ym) + 128);
    int y0 = Clamp255(0.587f * ch(p0, 8) + 0.299f * ch(p0, 16) + 0.114f * ch(p0, 0));
    int y1 = Clamp255(0.587f * ch(p1, 8) + 0.299f * ch(p1, 16) + 0.114f * ch(p1, 0));
    u8* o = d + (i / 2) * 4;
    o[0] = u8(16 + y0 * 224 / 255);
    o[1] = u8(u);
    if (i + 1 < n) {
      o[2] = u8(16 + y1 * 224 / 255);
      o[3] = u8(v);
    }
  }
}

// Table index of a type: z y { ~ x DEL } m f j h e; -1 outside.
int TypeIndex(int type) {
  switch (type) {
    case SHAPE_Z: return 0;
    case SHAPE_Y: return 1;
    case SHAPE_P8: case SHAPE_D: return 2;
    case SHAPE_1555: return 3;
    case SHAPE_565: return 4;
    case SHAPE_888: return 5;
    case SHAPE_8888: return 6;
    case SHAPE_4444: return 7;
    case SHAPE_6666: return 8;
    case SHAPE_2101010: return 9;
    case SHAPE_YUV: return 10;
    case SHAPE_LA: return 11;
    default: return -1;
  }
}

// Next type of a step, by current type and table target.
const char kNext[12][13] = {
    // z y { ~ x D } m f j h e
    "zyyyyyyyyyyy",  // z
    "zy{~x{}{{{}}",  // y
    "yy{~xD}m}}}}",  // { and d
    "xxx~xx}m}}}}",  // ~
    "{{{~xD}m}}}}",  // x
    "}}}}}D}}}}}}",  // DEL
    "xxx~xD}mfjhe",  // }
    "}}}}}}}m}}}}",  // m
    "}}}}}}}}f}}}",  // f
    "}}}}}}}}}j}}",  // j
    "}}}}}}}}}}h}",  // h
    "}}}}}}}}}}}e",  // e
};

int NextType(int from, int target) {
  int i = TypeIndex(from), j = TypeIndex(target);
  if (i < 0 || j < 0) return 0;
  char c = kNext[i][j];
  return c == 'D' ? SHAPE_888 : c == 'z' ? SHAPE_Z : c == 'y' ? SHAPE_Y : c == '{' ? SHAPE_P8 : c == '~' ? SHAPE_1555
       : c == 'x' ? SHAPE_565 : c == '}' ? SHAPE_8888 : c == 'm' ? SHAPE_4444 : c == 'f' ? SHAPE_6666
       : c == 'j' ? SHAPE_2101010 : c == 'h' ? SHAPE_YUV : SHAPE_LA;
}

SHAPE_RowConverter Converter(int from, int to, bool opaque) {
  if (from == SHAPE_D) from = SHAPE_P8;
  if (to == SHAPE_D) to = SHAPE_P8;
  if (from == to) {
    switch (SHAPE_bitsoftype(from)) {
      case 4: return Copy4;
      case 8: return Copy8;
      case 15: case 16: return Copy16;
      case 24: return Copy24;
      case 32: return Copy32;
      default: return nullptr;
    }
  }
  switch (from) {
    case SHAPE_Z:
      return to == SHAPE_Y ? SwapNibbles : nullptr;
    case SHAPE_Y:
      switch (to) {
        case SHAPE_Z: return SwapNibbles;
        case SHAPE_P8: return YTo8;
        case SHAPE_1555: case SHAPE_565: case SHAPE_4444: return YTo16;
        case SHAPE_8888: return YTo32;
        default: return nullptr;
      }
    case SHAPE_P8:
      switch (to) {
        case SHAPE_Y: return P8ToY;
        case SHAPE_1555: case SHAPE_565: case SHAPE_4444: return P8To16;
        case SHAPE_8888: return P8To32;
        case SHAPE_888: return P8To24;
        default: return nullptr;
      }
    case SHAPE_1555:
      switch (to) {
        case SHAPE_565: return X1555To565;
        case SHAPE_8888: return X1555To8888;
        case SHAPE_4444: return X1555To4444;
        default: return nullptr;
      }
    case SHAPE_565:
      switch (to) {
        case SHAPE_1555: return opaque ? X565To1555Opaque : X565To1555Plain;
        case SHAPE_888: return X565To888;
        case SHAPE_8888: return X565To8888;
        case SHAPE_4444: return X565To4444;
        case SHAPE_P8: return X565To8;
        default: return nullptr;
      }
    case SHAPE_888:
      return to == SHAPE_8888 ? X888To8888 : nullptr;
    case SHAPE_8888:
      switch (to) {
        case SHAPE_565: return X8888To565;
        case SHAPE_1555: return X8888To1555;
        case SHAPE_888: return X8888To888;
        case SHAPE_4444: return X8888To4444;
        case SHAPE_6666: return X8888To6666;
        case SHAPE_2101010: return X8888To2101010;
        case SHAPE_YUV: return X8888ToYuv;
        case SHAPE_LA: return X8888ToLA;
        default: return nullptr;
      }
    case SHAPE_4444: return to == SHAPE_8888 ? X4444To8888 : nullptr;
    case SHAPE_6666: return to == SHAPE_8888 ? X6666To8888 : nullptr;
    case SHAPE_2101010: return to == SHAPE_8888 ? X2101010To8888 : nullptr;
    case SHAPE_YUV: return to == SHAPE_8888 ? YuvTo8888 : nullptr;
    case SHAPE_LA: return to == SHAPE_8888 ? XLATo8888 : nullptr;
    default: return nullptr;
  }
}

// Fills g_palette for a step from an indexed type to a deeper one.
void PreparePalette(const SHAPE* palette, int sourceType, int stepType, int requested) {
  SHAPE_expandpalette(palette, sourceType, g_palette);
  int bits = SHAPE_bitsoftype(stepType);
  for (u32& e : g_palette) {
    if (requested == SHAPE_4444) e = To4444(e);
    else if (bits == 15) e = To1555(e);
    else if (bits == 16) e = To565(e);
  }
}

}  // namespace

void SHAPE_reportunconvertible(int from, int to) {
  PRINT_printf(PRINT_ALERT,
               "SHAPE_converttype - UNABLE TO CONVERT TO TARGET SHAPE TYPE.\nInitial shape type ($%02x). "
               "Target shape type ($%02x)\n",
               from, to);
}

namespace {

SHAPE* Unpack(const SHAPE* s) {
  int inner = s[0] & 0x7f;
  std::size_t data = SHAPE_imagesize(inner, SHAPE_width(s), SHAPE_height(s), SHAPE_levels(s), SHAPE_isswizzled(s));
  if (!data) return nullptr;
  std::size_t packedLen = SHAPE_blocksize(s) - 16;
  std::size_t attach = SHAPE_next(s) ? SHAPE_chainsize(s + SHAPE_next(s)) : 0;
  std::size_t imageSize = ShapeRound16(data);
  SHAPE* out = SHAPE_alloc(imageSize + attach);
  if (!out) return nullptr;
  std::memcpy(out, s, 16);
  out[0] = u8(inner);
  std::memset(out + 16, 0, data - 16);
  if (PACK_unpack(s + 16, packedLen, out + 16, data - 16) != data - 16) {
    SHAPE_free(out);
    return nullptr;
  }
  SHAPE_setnext(out, attach ? u32(imageSize) : 0);
  if (attach) std::memcpy(out + imageSize, s + SHAPE_next(s), attach);
  return out;
}

}  // namespace

void SHAPE_expandpalette(const SHAPE* pal, int sourceType, u32* out) {
  std::memset(out, 0, 256 * 4);
  if (!pal) {
    // An alpha-only image reads as white; any other indexed image without
    // a palette of its own reads through the library's default palette.
    if ((sourceType & 0x7f) == SHAPE_D)
      for (u32 i = 0; i < 256; ++i) out[i] = 0x00ffffffu | i << 24;
    else
      std::memcpy(out, SHAPE_defaultpalette(), 256 * 4);
    return;
  }
  int count = std::min(SHAPE_width(pal), 256);
  const u8* e = pal + 16;
  for (int i = 0; i < count; ++i) {
    u32 alpha255 = i == 255 ? 0u : 255u;
    switch (pal[0]) {
      case '"': {
        const u8* p = e + 3 * i;
        auto x = [](u32 v) { return (v * 255 + 32) / 63; };
        out[i] = Argb(alpha255, x(p[0] & 63), x(p[1] & 63), x(p[2] & 63));
        break;
      }
      case '$': out[i] = Argb(alpha255, e[3 * i], e[3 * i + 1], e[3 * i + 2]); break;
      case ')': out[i] = From565(Get16(e + 2 * i)); break;
      case '*': out[i] = Get32(e + 4 * i); break;
      case ',': {
        u32 v = Get32(e + 4 * i);
        out[i] = (From565(v & 0xffff) & 0xffffff) | (v & 0xff000000u);
        break;
      }
      case '-': out[i] = From1555(Get16(e + 2 * i)); break;
      case '.': {
        u32 v = Get32(e + 4 * i);
        out[i] = (From1555(v & 0x7fff) & 0xffffff) | (v & 0xff000000u);
        break;
      }
      default: return;  // recognised, not expanded
    }
  }
}

SHAPE_RowConverter SHAPE_rowconverter(const SHAPE* s, int type, int opaque) {
  if (!s) return nullptr;
  int from = s[0];
  if (TypeIndex(from) < 0 || NextType(from, type) != type) return nullptr;
  SHAPE_RowConverter c = Converter(from, type, opaque != 0);
  if (c && SHAPE_bitsoftype(from) <= 8 && SHAPE_bitsoftype(type) > 8)
    PreparePalette(SHAPE_findpalette(s), from, type, type);
  return c;
}

SHAPE* SHAPE_converttype(const SHAPE* src, int type, int opaque, int swizzle, int mips) {
  if (!src) return nullptr;
  SHAPE* owned = nullptr;  // the current intermediate, when not the source
  const SHAPE* cur = src;
  auto replace = [&](SHAPE* next) {
    if (owned) SHAPE_free(owned);
    owned = next;
    cur = next;
  };
  int requested = type;
  // A packed request is served unpacked: nothing reads packed results.
  if ((type & 0x80) && TypeIndex(type & 0x7f) >= 0) type &= 0x7f;
  bool wasSwizzled = false;
  bool decodedIsResult = false;
  if (cur[0] & 0x80) {
    replace(Unpack(cur));
    if (!cur) return nullptr;
  }
  if (SHAPE_isdxttype(cur[0])) {
    replace(SHAPE_decode(cur));
    if (!cur) return nullptr;
    decodedIsResult = cur[0] == type;
  } else if (SHAPE_isgsttype(cur[0])) {
    replace(SHAPE_fromgst(cur));
    if (!cur) return nullptr;
    decodedIsResult = cur[0] == type;
  }
  if (decodedIsResult) return owned == src ? SHAPE_clone(src) : owned;
  if (SHAPE_isswizzled(cur)) {
    wasSwizzled = true;
    SHAPE* lin = SHAPE_unswizzlecopy(cur);
    replace(lin);
    if (!cur) return nullptr;
  }
  bool mipmapped = SHAPE_levels(cur) > 0;
  int target = (SHAPE_isdxttype(type) || SHAPE_isgsttype(type) || (type & 0x80)) ? SHAPE_8888 : type;

  bool first = true;
  for (int step = 0; step < 10; ++step) {
    int from = cur[0];
    int next = NextType(from, target);
    // 'd' shares the rows of '{': it stays 'd' when that is the target.
    if (from == SHAPE_D && target == SHAPE_D) next = SHAPE_D;
    SHAPE_RowConverter conv = next ? Converter(from, next, opaque != 0) : nullptr;
    if (!conv) {
      SHAPE_reportunconvertible(from, requested);
      if (owned) SHAPE_free(owned);
      return nullptr;
    }
    if (SHAPE_bitsoftype(from) <= 8 && SHAPE_bitsoftype(next) > 8)
      PreparePalette(SHAPE_findpalette(cur), from, next, requested);
    int levels = (first && mips == 0 && mipmapped) ? 0 : SHAPE_levels(cur);
    int w = SHAPE_width(cur), h = SHAPE_height(cur);
    std::size_t image = SHAPE_imagesize(next, w, h, levels, false);
    std::size_t rounded = ShapeRound16(image);
    std::size_t attach = SHAPE_next(cur) ? SHAPE_chainsize(cur + SHAPE_next(cur)) : 0;
    SHAPE* out = image ? SHAPE_alloc(rounded + attach) : nullptr;
    if (!out) {
      if (owned) SHAPE_free(owned);
      return nullptr;
    }
    std::memcpy(out, cur, 16);
    out[0] = u8(next);
    // The pixels follow the header in every result.
    std::uint32_t placement = (SHAPE_placement(cur) & ~SHAPE_DATABYOFFSET & 0x0fffffffu) | u32(levels) << 28;
    std::memcpy(out + 12, &placement, 4);
    SHAPE_setnext(out, attach ? u32(rounded) : 0);
    if (attach) std::memcpy(out + rounded, cur + SHAPE_next(cur), attach);
    const u8* sp = SHAPE_pixels(cur);
    u8* dp = out + 16;
    int sb = SHAPE_bitsoftype(from), db = SHAPE_bitsoftype(next);
    for (int lv = 0; lv <= levels; ++lv) {
      int lw = std::max(w >> lv, 1), lh = std::max(h >> lv, 1);
      std::size_t srow = SHAPE_rowbytesoftype(from, lw), drow = SHAPE_rowbytesoftype(next, lw);
      (void)sb, (void)db;
      for (int y = 0; y < lh; ++y, sp += srow, dp += drow) conv(dp, sp, lw);
    }
    replace(out);
    first = false;
    if (next == target) break;
  }
  if (cur[0] != target) {
    SHAPE_reportunconvertible(cur[0], requested);
    if (owned) SHAPE_free(owned);
    return nullptr;
  }
  if (mips == 1 && !mipmapped) replace(SHAPE_makeallmips(cur));
  if (!cur) return nullptr;
  if (SHAPE_isgsttype(type)) {
    replace(SHAPE_togst(cur, type));
    if (!cur) return nullptr;
  } else if (SHAPE_isdxttype(type)) {
    if (type == SHAPE_DXT5) {
      // Interpolated alpha has no encoder; a header saying otherwise would be
      // a wrong file.
      PRINT_printf(PRINT_ALERT, "SHAPE_converttype - no DXT5 encoder\n");
      if (owned) SHAPE_free(owned);
      return nullptr;
    }
    replace(SHAPE_dxtencode(cur, type == SHAPE_DXT1 ? 1 : 3, 100));
    if (!cur) return nullptr;
  }
  int t = cur[0];
  if ((swizzle == 1 || (swizzle == -1 && wasSwizzled)) && !SHAPE_isswizzled(cur) && !SHAPE_isdxttype(t) &&
      t != SHAPE_YUV && !SHAPE_isgsttype(t))
    replace(SHAPE_swizzlecopy(cur));
  return owned;
}

SHAPE* SHAPE_convert(const SHAPE* s, int type) { return SHAPE_converttype(s, type, 1, -1, -1); }
SHAPE* SHAPE_converttobits(const SHAPE* s, int bits) {
  return SHAPE_converttype(s, SHAPE_typeforbits(bits), 1, -1, -1);
}
