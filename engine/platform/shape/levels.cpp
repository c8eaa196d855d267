// Whole-shape operations: half size, mip chains, swizzled order, and the GST
// shapes with the quantiser's seam.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform/shape/quant.h"
#include "engine/platform/shape/shape.h"

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

// Pixel data this file can address: an unpacked image.
bool PlainImage(const SHAPE* s) { return !(s[0] & 0x80) && SHAPE_isimage(s[0]); }

// The bytes from the first attached block to the end of the chain. Links are relative to their own
// block, so the chain can be copied elsewhere as one piece.
std::size_t AttachSize(const SHAPE* s) { return SHAPE_next(s) ? SHAPE_chainsize(s + SHAPE_next(s)) : 0; }

// A new single-level image block of type, size w × h, with no attachments.
SHAPE* NewImage(int type, int w, int h, u32 placement, const SHAPE* headerFrom, std::size_t extra = 0) {
  // The attachments start at the next multiple of 16 after the pixels; extra reserves room for
  // them, and the caller copies them in and sets the link.
  std::size_t size = SHAPE_imagesize(type, w, h, 0, false);
  if (!size) return nullptr;
  SHAPE* s = SHAPE_alloc(ShapeRound16(size) + extra);
  if (!s) return nullptr;
  // Bytes 8 to 11 of the header are carried over from headerFrom. They are kept aside and written
  // again after SHAPE_setheader has filled in the rest.
  if (headerFrom) std::memcpy(s + 8, headerFrom + 8, 4);
  else std::memset(s + 8, 0, 4);
  u32 word8;
  std::memcpy(&word8, s + 8, 4);
  // The new block has one level and its pixels in place, so the level count in the top four bits
  // and the offset flag are dropped.
  SHAPE_setheader(s, type, w, h, placement & ~(SHAPE_DATABYOFFSET | 0xf0000000u));
  std::memcpy(s + 8, &word8, 4);
  return s;
}

// '}': every byte the mean of its 2 × 2 square, a row at a time.
void Reduce8888(const u8* src, u8* dst, int w, int h) {
  // An odd last column or row is left out: width 5 gives 2. The mean rounds down, so 1, 2, 2, 2
  // gives 7 >> 2 = 1.
  int dw = w / 2, dh = h / 2;
  std::size_t srow = std::size_t(w) * 4, drow = std::size_t(dw) * 4;
  for (int y = 0; y < dh; ++y) {
    const u8* r0 = src + std::size_t(2 * y) * srow;
    const u8* r1 = r0 + srow;
    u8* d = dst + std::size_t(y) * drow;
    for (int x = 0; x < dw; ++x)
      for (int c = 0; c < 4; ++c)
        d[4 * x + c] = u8((r0[8 * x + c] + r0[8 * x + 4 + c] + r1[8 * x + c] + r1[8 * x + 4 + c]) >> 2);
  }
}

// The 2 × 2 reductions of one level: src w × h to dst (w/2) × (h/2).
bool Reduce(int type, const u8* src, u8* dst, int w, int h) {
  if (type == SHAPE_8888) {
    Reduce8888(src, dst, w, h);
    return true;
  }
  int dw = w / 2, dh = h / 2;
  std::size_t srow = SHAPE_rowbytesoftype(type, w), drow = SHAPE_rowbytesoftype(type, dw);
  auto get16 = [](const u8* p) { return u32(p[0] | p[1] << 8); };
  auto put16 = [](u8* p, u32 v) { p[0] = u8(v), p[1] = u8(v >> 8); };
  for (int y = 0; y < dh; ++y) {
    const u8* r0 = src + std::size_t(2 * y) * srow;
    const u8* r1 = r0 + srow;
    u8* d = dst + std::size_t(y) * drow;
    for (int x = 0; x < dw; ++x) {
      switch (type) {
        case SHAPE_8888:
          for (int c = 0; c < 4; ++c)
            d[4 * x + c] = u8((r0[8 * x + c] + r0[8 * x + 4 + c] + r1[8 * x + c] + r1[8 * x + 4 + c]) >> 2);
          break;
        case SHAPE_565:
        case SHAPE_4444:
        case SHAPE_LA:
        case SHAPE_1555: {
          // The 2 × 2 square: two neighbours from the upper row, then the two below them.
          u32 p[4] = {get16(r0 + 4 * x), get16(r0 + 4 * x + 2), get16(r1 + 4 * x), get16(r1 + 4 * x + 2)};
          // Channel fields (shift, width) of each 16-bit layout.
          static const int k565[][2] = {{0, 5}, {5, 6}, {11, 5}};
          static const int k4444[][2] = {{0, 4}, {4, 4}, {8, 4}, {12, 4}};
          static const int kLA[][2] = {{0, 8}, {8, 8}};
          static const int k1555[][2] = {{0, 5}, {5, 5}, {10, 5}};
          const int(*f)[2] = type == SHAPE_565 ? k565 : type == SHAPE_4444 ? k4444 : type == SHAPE_LA ? kLA : k1555;
          int n = type == SHAPE_4444 ? 4 : type == SHAPE_LA ? 2 : 3;
          u32 v = 0;
          // Each channel is summed on its own so that no carry runs into the next. Four 5-bit
          // values 31, 31, 0, 0 sum to 62 and give 15.
          for (int c = 0; c < n; ++c) {
            u32 m = (1u << f[c][1]) - 1, sum = 0;
            for (u32 q : p) sum += q >> f[c][0] & m;
            v |= (sum >> 2) << f[c][0];
          }
          // The single top bit cannot hold a mean; it stays set only where all four pixels have
          // it.
          if (type == SHAPE_1555 && (p[0] & p[1] & p[2] & p[3] & 0x8000)) v |= 0x8000;
          put16(d + 2 * x, v);
          break;
        }
        case SHAPE_Y: {
          u8 px = r0[x] & 15;  // pixel 2x sits in the low nibble of byte x
          // Two result pixels share a byte. The even one writes the whole byte and the odd one
          // then adds the high nibble, so x must run upwards.
          if (x & 1) d[x / 2] = u8((d[x / 2] & 15) | px << 4);
          else d[x / 2] = px;
          break;
        }
        // These are palette indices, and the mean of two indices would name an unrelated colour,
        // so the upper left pixel is taken.
        case SHAPE_P8: d[x] = r0[2 * x]; break;
        case SHAPE_6666: std::memcpy(d + 3 * x, r0 + 6 * x, 3); break;
        case SHAPE_888: std::memcpy(d + 3 * x, r0 + 6 * x, 3); break;
        default: return false;
      }
    }
  }
  return true;
}

// Must list exactly the types Reduce handles: SHAPE_halfsize relies on this test and does not look
// at Reduce's result.
bool HalfSizeType(int type) {
  switch (type) {
    case SHAPE_8888: case SHAPE_565: case SHAPE_4444: case SHAPE_LA: case SHAPE_1555:
    case SHAPE_Y: case SHAPE_P8: case SHAPE_6666: case SHAPE_888:
      return true;
    default:
      return false;
  }
}

// Reorders every level between linear and swizzled order.
bool Reorder(SHAPE* dst, const SHAPE* src, bool toSwizzled) {
  int bits = SHAPE_bits(src);
  // Only pixels are reordered: DXT blocks and GST data keep their order.
  if (!PlainImage(src) || SHAPE_isdxttype(src[0]) || SHAPE_isgsttype(src[0])) return false;
  if (bits != 8 && bits != 15 && bits != 16 && bits != 32) return false;
  // 15-bit pixels take two bytes, where 15 / 8 would give one.
  int bytes = bits == 15 ? 2 : bits / 8;
  int w = SHAPE_width(src), h = SHAPE_height(src);
  if (!SHAPE_swizzlefits(w, h)) return false;
  const u8* sp = SHAPE_pixels(src);
  u8* dp = SHAPE_pixels(dst);
  for (int lv = 0; lv <= SHAPE_levels(src); ++lv) {
    int lw = std::max(w >> lv, 1), lh = std::max(h >> lv, 1);
    for (int y = 0; y < lh; ++y)
      for (int x = 0; x < lw; ++x) {
        std::size_t lin = (std::size_t(y) * lw + x) * bytes;
        // SHAPE_swizzleoffset counts in bits, hence the division; the offset is within the current
        // level.
        std::size_t swz = SHAPE_swizzleoffset(x, y, lw, lh, bits) / 8;
        if (toSwizzled) std::memcpy(dp + swz, sp + lin, bytes);
        else std::memcpy(dp + lin, sp + swz, bytes);
      }
    // A level takes the same room in both orders, so the two pointers move on together.
    std::size_t n = SHAPE_levelsize(src[0], lw, lh);
    sp += n;
    dp += n;
  }
  return true;
}

const QUANT_Entries* g_quant = nullptr;

}  // namespace

SHAPE* SHAPE_halfsize(const SHAPE* s) {
  if (!s || !PlainImage(s)) return nullptr;
  int type = s[0], w = SHAPE_width(s), h = SHAPE_height(s);
  // With further levels present nothing is computed: the first level is dropped and the second
  // becomes the image, so 64 × 64 with 3 more levels turns into 32 × 32 with 2.
  if (SHAPE_levels(s) > 0) {
    std::size_t first = SHAPE_levelsize(type, w, h);
    int levels = SHAPE_levels(s) - 1;
    int nw = std::max(w >> 1, 1), nh = std::max(h >> 1, 1);
    std::size_t size = SHAPE_imagesize(type, nw, nh, levels, false);
    // A type without a size (no bit count) has no levels to drop.
    if (size < 16) return nullptr;
    std::size_t attach = AttachSize(s);
    SHAPE* out = SHAPE_alloc(ShapeRound16(size) + attach);
    if (!out) return nullptr;
    std::memcpy(out, s, 16);
    SHAPE_setheader(out, type, nw, nh, SHAPE_placement(s) & ~SHAPE_DATABYOFFSET);
    // Written after SHAPE_setheader so that bytes 8 to 11 end up as in the source.
    std::memcpy(out + 8, s + 8, 4);
    SHAPE_setlevels(out, levels);
    std::memcpy(out + 16, SHAPE_pixels(s) + first, size - 16);
    // The header copied above still holds the source's link, which no longer fits the smaller
    // image. Without attachments it must become 0, or the chain would run past the block.
    SHAPE_setnext(out, attach ? u32(ShapeRound16(size)) : 0);
    if (attach) std::memcpy(out + ShapeRound16(size), s + SHAPE_next(s), attach);
    return out;
  }
  if (!HalfSizeType(type) || w / 2 < 1 || h / 2 < 1) return nullptr;
  // The reduction needs neighbours side by side, so it works on a linear copy and swizzles the
  // result. The copy no longer has the swizzled flag, so the inner call does not come back here.
  if (SHAPE_isswizzled(s)) {
    SHAPE* lin = SHAPE_unswizzlecopy(s);
    SHAPE* half = lin ? SHAPE_halfsize(lin) : nullptr;
    SHAPE_free(lin);
    SHAPE* out = half ? SHAPE_swizzlecopy(half) : nullptr;
    SHAPE_free(half);
    return out;
  }
  std::size_t attach = AttachSize(s);
  SHAPE* out = NewImage(type, w / 2, h / 2, SHAPE_placement(s), s, attach);
  if (!out) return nullptr;
  std::size_t size = ShapeRound16(SHAPE_imagesize(type, w / 2, h / 2, 0, false));
  // Clears the padding up to the 16-byte boundary as well, so no bytes there are left undefined.
  std::memset(out + 16, 0, size - 16);
  Reduce(type, SHAPE_pixels(s), out + 16, w, h);
  SHAPE_setnext(out, attach ? u32(size) : 0);
  if (attach) std::memcpy(out + size, s + SHAPE_next(s), attach);
  return out;
}

// Builds a copy with n levels after the first. Levels the source already has are not used; each
// one is made anew from the level before it.
SHAPE* SHAPE_makemips(const SHAPE* s, int n) {
  if (!s || !PlainImage(s)) return nullptr;
  if (SHAPE_isswizzled(s)) {
    SHAPE* lin = SHAPE_unswizzlecopy(s);
    SHAPE* mips = lin ? SHAPE_makemips(lin, n) : nullptr;
    SHAPE_free(lin);
    SHAPE* out = mips ? SHAPE_swizzlecopy(mips) : nullptr;
    SHAPE_free(mips);
    return out;
  }
  int type = s[0], w = SHAPE_width(s), h = SHAPE_height(s);
  int limit = 0;
  // Counts the halvings until the shorter side is 1: 64 × 16 allows 4, the last being 4 × 1. The
  // cap of 15 is what the four-bit level count can hold.
  for (int m = std::min(w, h); m > 1; m >>= 1) ++limit;
  n = std::clamp(n, 0, std::min(limit, 15));
  // With n at 0 nothing is reduced, so any plain image type can still be copied down to its first
  // level.
  if (n > 0 && !HalfSizeType(type)) return nullptr;
  std::size_t size = SHAPE_imagesize(type, w, h, n, false);
  std::size_t attach = AttachSize(s);
  SHAPE* out = size ? SHAPE_alloc(ShapeRound16(size) + attach) : nullptr;
  if (!out) return nullptr;
  std::memcpy(out, s, 16);
  // The old level count is masked off before the new one goes into the top four bits: n = 3 sets
  // 0x30000000.
  std::uint32_t placement = (SHAPE_placement(s) & ~SHAPE_DATABYOFFSET & 0x0fffffffu) | u32(n) << 28;
  std::memcpy(out + 12, &placement, 4);
  std::memset(out + 16, 0, ShapeRound16(size) - 16);
  std::size_t level0 = SHAPE_levelsize(type, w, h);
  std::memcpy(out + 16, SHAPE_pixels(s), level0);
  u8* prev = out + 16;
  for (int i = 1; i <= n; ++i) {
    int pw = std::max(w >> (i - 1), 1), ph = std::max(h >> (i - 1), 1);
    u8* next = prev + SHAPE_levelsize(type, pw, ph);
    if (!Reduce(type, prev, next, pw, ph)) {
      SHAPE_free(out);
      return nullptr;
    }
    prev = next;
  }
  SHAPE_setnext(out, attach ? u32(ShapeRound16(size)) : 0);
  if (attach) std::memcpy(out + ShapeRound16(size), s + SHAPE_next(s), attach);
  return out;
}

// 15 asks for the most the count can hold; SHAPE_makemips cuts it to what the size allows.
SHAPE* SHAPE_makeallmips(const SHAPE* s) { return SHAPE_makemips(s, 15); }

bool SHAPE_swizzle(SHAPE* dst, const SHAPE* src) {
  bool done = Reorder(dst, src, true);
  u32 p = SHAPE_placement(dst) | SHAPE_SWIZZLED;
  std::memcpy(dst + 12, &p, 4);
  return done;
}

// The clone supplies the header, the attachments and the room, while the pixels are read from s,
// so source and target do not overlap. A shape that is already swizzled comes back as a plain
// copy.
SHAPE* SHAPE_swizzlecopy(const SHAPE* s) {
  SHAPE* c = SHAPE_clone(s);
  if (c && !SHAPE_isswizzled(c)) SHAPE_swizzle(c, s);
  return c;
}

SHAPE* SHAPE_unswizzlecopy(const SHAPE* s) {
  SHAPE* c = SHAPE_clone(s);
  if (c && SHAPE_isswizzled(c)) {
    u32 p = SHAPE_placement(c) & ~SHAPE_SWIZZLED;
    std::memcpy(c + 12, &p, 4);
    // Reads from s, which is still swizzled, and overwrites the clone's pixels in linear order.
    Reorder(c, s, false);
  }
  return c;
}

// --- GST shapes. ---------------------------------------------------------

void QUANT_install(const QUANT_Entries* entries) { g_quant = entries; }
const QUANT_Entries* QUANT_installed() { return g_quant; }

namespace VellShape {
void* GstAllocator::Alloc(std::size_t size, const GW::Allocator::Attribute*) { return std::malloc(size); }
// Must stay the counterpart of malloc in Alloc.
void GstAllocator::Free(void* block) { std::free(block); }
GstAllocator& GstAllocator::Instance() {
  static GstAllocator instance;
  return instance;
}
}  // namespace VellShape

// Lays out the image header, room for the indices, a palette block of 256 entries and the source's
// other attachments. Indices and palette are left zero for the caller to fill in.
SHAPE* SHAPE_creategst(int code, const SHAPE* s, int paletteCode) {
  if (!s) return nullptr;
  int w = SHAPE_width(s), h = SHAPE_height(s);
  std::size_t data = ShapeRound16(16 + SHAPE_gstsize(code, w, h));
  std::size_t pal = 16 + std::size_t(256) * SHAPE_bitsoftype(paletteCode) / 8;
  const SHAPE* rest = nullptr;
  // Looks for the first attachment that is neither palette nor image. From there on the whole
  // chain is kept, including any palette further along.
  for (const SHAPE* b = s; SHAPE_next(b);) {
    b += SHAPE_next(b);
    if (!SHAPE_ispalette(b[0]) && !SHAPE_isimage(b[0])) {
      rest = b;
      break;
    }
  }
  std::size_t restSize = rest ? SHAPE_chainsize(rest) : 0;
  SHAPE* out = SHAPE_alloc(data + ShapeRound16(pal) + restSize);
  if (!out) return nullptr;
  std::memset(out, 0, data + ShapeRound16(pal));
  SHAPE_setheader(out, code, w, h, 0);
  std::memcpy(out + 8, s + 8, 4);
  SHAPE_setnext(out, u32(data));
  SHAPE* p = out + data;
  SHAPE_setheader(p, paletteCode, 256, 1, 0);
  if (rest) {
    // 32 times the bit count is 256 entries in bytes: 32-bit entries take 1024, so the link is
    // 1040. The product is a multiple of 16, so the next block begins where the rounded size above
    // ends.
    SHAPE_setnext(p, u32(16 + 32 * SHAPE_bitsoftype(paletteCode)));
    std::memcpy(p + 16 + 32 * SHAPE_bitsoftype(paletteCode), rest, restSize);
  }
  return out;
}

SHAPE* SHAPE_togst(const SHAPE* s, int code) {
  if (!s) return nullptr;
  if (!g_quant || !g_quant->quantise) {
    SHAPE_reportunconvertible(s[0], code);
    return nullptr;
  }
  SHAPE* lin = nullptr;
  // The quantiser is given linear 32-bit pixels, so other shapes are converted first. From then on
  // s stands for that temporary copy, which is freed at the end.
  if (s[0] != SHAPE_8888 || SHAPE_isswizzled(s)) {
    lin = SHAPE_converttype(s, SHAPE_8888, 1, 0, 0);
    if (!lin) return nullptr;
    s = lin;
  }
  SHAPE* out = SHAPE_creategst(code, s, '*');
  if (out) {
    static bool installed = false;
    // The allocator is handed over once per process, ahead of the first quantise call made here.
    if (!installed && g_quant->setallocator) g_quant->setallocator(&VellShape::GstAllocator::Instance());
    installed = true;
    int w = SHAPE_width(s), h = SHAPE_height(s);
    QUANT_Image image{reinterpret_cast<const u32*>(SHAPE_pixels(s)), w * 4, w, h, 32, 0};
    u32* palette = reinterpret_cast<u32*>(out + SHAPE_next(out) + 16);
    // Palette and indices are written straight into the new shape, so a failure has to throw the
    // whole shape away.
    if (!g_quant->quantise(image, SHAPE_gstmode(code), palette, 256, out + 16)) {
      SHAPE_free(out);
      out = nullptr;
    }
  }
  SHAPE_free(lin);
  return out;
}

SHAPE* SHAPE_fromgst(const SHAPE* s) {
  if (!s) return nullptr;
  if (!g_quant || !g_quant->expand) {
    SHAPE_reportunconvertible(s[0], SHAPE_8888);
    return nullptr;
  }
  int w = SHAPE_width(s), h = SHAPE_height(s);
  // One byte per pixel: expand unpacks the indices here, and the colours are looked up afterwards.
  u8* indices = static_cast<u8*>(std::malloc(std::size_t(w) * h));
  if (!indices) return nullptr;
  g_quant->expand(indices, SHAPE_pixels(s), SHAPE_gstmode(s[0]), w, h, SHAPE_isswizzled(s));
  u32 palette[256];
  SHAPE_expandpalette(SHAPE_findpalette(s), s[0], palette);
  std::size_t attach = AttachSize(s);
  // expand is told about the swizzled order and the loop below fills the pixels row by row, so the
  // result must not keep the flag.
  SHAPE* out = NewImage(SHAPE_8888, w, h, SHAPE_placement(s) & ~SHAPE_SWIZZLED, s, attach);
  if (out) {
    std::size_t size = ShapeRound16(SHAPE_imagesize(SHAPE_8888, w, h, 0, false));
    u8* d = out + 16;
    // An index is a byte, so it cannot reach past the 256 palette entries.
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) std::memcpy(d + 4 * i, &palette[indices[i]], 4);
    SHAPE_setnext(out, attach ? u32(size) : 0);
    if (attach) std::memcpy(out + size, s + SHAPE_next(s), attach);
  }
  std::free(indices);
  return out;
}

// Gives the bit offset of a 2-bit pixel in the swizzled plane. For x = 5, y = 2, width = 32: yp is
// 0, c is 1 + 4 * (1 ^ 1 ^ 0) = 1, b is 1, and the result is 2 * (16 + 1) = 34, that is byte 4,
// shift 2.
u32 QUANT_bitoffset2(int x, int y, int width) {
  auto bit = [](int v, int k) { return (v >> k) & 1; };
  int yp = bit(y, 0) + 2 * (y >> 3);
  int c = bit(x, 0) + 2 * bit(x, 1) + 4 * (bit(x, 2) ^ bit(y, 1) ^ bit(y, 3));
  int b = (yp * width) / 4 + c + 8 * (x >> 5);
  return u32(2 * (16 * b + 8 * bit(x, 4) + 4 * bit(y, 2) + 2 * bit(x, 3) + bit(y, 1)));
}

bool QUANT_put2bitswizzled(const u8* src, u8* dst, int width, int height) {
  // Other sizes give two pixels one bit pair or reach past the plane.
  if (width <= 0 || height <= 0 || width % 32 || height % 8) return false;
  for (int y = 0; y < height; ++y)
    for (int g = 0; 4 * g < width; ++g) {
      // A source byte holds four pixels, lowest bits first: 0xE4 gives 0, 1, 2, 3. Rows follow
      // each other without padding.
      u8 v = *src++;
      for (int k = 0; k < 4; ++k) {
        u32 o = QUANT_bitoffset2(4 * g + k, y, width);
        u8& byte = dst[o / 8];
        int shift = int(o & 7);
        // Only the pixel's own two bits change, because the other pairs in the byte belong to
        // pixels written at other times. The offset is even, so a pair never straddles two bytes.
        byte = u8((byte & ~(3 << shift)) | ((v >> (2 * k)) & 3) << shift);
      }
    }
  return true;
}
