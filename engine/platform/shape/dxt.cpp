// DXT1/3/5 decoding and DXT1/3 encoding of shapes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform/shape/shape.h"

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// Reads the low byte first whatever the host's byte order, and needs no alignment of p.
u16 Get16(const u8* p) { return u16(p[0] | p[1] << 8); }

// The top bits of a channel are repeated in its low bits, so the range ends stay exact: 31 becomes
// 248 | 7 = 255, and 63 becomes 252 | 3 = 255.
void Widen(u32 c, u32* rgb) {
  u32 r = c >> 11 & 31, g = c >> 5 & 63, b = c & 31;
  rgb[0] = r << 3 | r >> 2, rgb[1] = g << 2 | g >> 4, rgb[2] = b << 3 | b >> 2;
}

u32 Pack(const u32* rgb, u32 a) { return a << 24 | rgb[0] << 16 | rgb[1] << 8 | rgb[2]; }

// The order of the two end colours selects the palette: c0 > c1 gives four opaque colours,
// otherwise index 3 is transparent black. DXT3 and DXT5 colour halves come through here too and
// follow the same rule.
void DecodeColour(const u8* block, u32* out) {
  u32 c0 = Get16(block), c1 = Get16(block + 2);
  u32 a[3], b[3], colours[4];
  Widen(c0, a);
  Widen(c1, b);
  colours[0] = Pack(a, 255);
  colours[1] = Pack(b, 255);
  u32 m[3], n[3];
  if (c0 > c1) {
    for (int i = 0; i < 3; ++i) m[i] = (5 * a[i] + 3 * b[i]) >> 3, n[i] = (3 * a[i] + 5 * b[i]) >> 3;
    colours[2] = Pack(m, 255);
    colours[3] = Pack(n, 255);
  } else {
    for (int i = 0; i < 3; ++i) m[i] = (a[i] + b[i]) >> 1;
    colours[2] = Pack(m, 255);
    colours[3] = 0;
  }
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) out[4 * y + x] = colours[(block[4 + y] >> (2 * x)) & 3];
}

// Replaces just the top byte of each texel, so the colours must already be in out. The +2 and +3
// round to nearest: a0 = 255, a1 = 0 gives v[2] = 1533 / 7 = 219.
void DecodeAlpha5(const u8* block, u32* out) {
  u32 a0 = block[0], a1 = block[1], v[8] = {a0, a1};
  if (a1 >= a0) {
    for (u32 i = 1; i <= 4; ++i) v[1 + i] = ((5 - i) * a0 + i * a1 + 2) / 5;
    v[6] = 0, v[7] = 255;
  } else {
    for (u32 i = 1; i <= 6; ++i) v[1 + i] = ((7 - i) * a0 + i * a1 + 3) / 7;
  }
  // The 3-bit codes cross byte borders (texel 2 uses bits 6 to 8), so all 48 bits are gathered
  // before they are split.
  std::uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= std::uint64_t(block[2 + i]) << (8 * i);
  for (int p = 0; p < 16; ++p) out[p] = (out[p] & 0xffffff) | v[(bits >> (3 * p)) & 7] << 24;
}

// For DXT5 two end values of 255 are enough, whatever the codes. Code 6 would read as 0 in
// DecodeAlpha5, so the caller's skipping of the alpha step changes the result for such blocks, not
// just the speed.
bool LevelOpaque(int type, const u8* blocks, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const u8* b = blocks + 16 * i;
    if (type == SHAPE_DXT3) {
      for (int k = 0; k < 8; ++k)
        if (b[k] != 0xff) return false;
    } else if (b[0] != 255 || b[1] != 255) {
      return false;
    }
  }
  return true;
}

// --- Encoder. --------------------------------------------------------------

struct Entry {
  u32 colour;  // 5-6-5
  int count;
  bool transparent;
};

int Ch(u32 c, int k) { return k == 0 ? int(c >> 11) : k == 1 ? int(c >> 5 & 63) : int(c & 31); }
u32 Make565(int r, int g, int b) { return u32(r) << 11 | u32(g) << 5 | u32(b); }
// Picks the palette colour for an entry, in 5-6-5 steps. Error, which scores a whole pair, uses
// squares on the 8-bit scale instead, so the two can rank colours differently.
int Dist(u32 a, u32 b) {
  int d = 0;
  for (int k = 0; k < 3; ++k) d += std::abs(Ch(a, k) - Ch(b, k));
  return d;
}
u32 Error(u32 a, u32 b) {
  int dr = 8 * (Ch(a, 0) - Ch(b, 0)), dg = 4 * (Ch(a, 1) - Ch(b, 1)), db = 8 * (Ch(a, 2) - Ch(b, 2));
  return u32(dr * dr + dg * dg + db * db);
}
// Gives (2a + b) / 3 rounded down. The weights add up to slightly less than 1 << 17, and 21845
// makes up for it: Third(31, 31) would be 30 without it.
int Third(int a, int b) { return (a * 87380 + b * 43690 + 21845) >> 17; }

}  // namespace

// Takes 8 bytes for DXT1 and 16 for the others, whose alpha half comes first. The colour step has
// to run before the alpha step, which keeps the low 24 bits it finds.
void SHAPE_dxtdecodeblock(int type, const u8* block, u32* texels, bool decodeAlpha) {
  if (type == SHAPE_DXT1) {
    DecodeColour(block, texels);
    return;
  }
  DecodeColour(block + 8, texels);
  if (!decodeAlpha) return;
  if (type == SHAPE_DXT3) {
    for (int p = 0; p < 16; ++p) {
      // A row holds four 4-bit values, leftmost lowest. Times 17 spreads them over the byte: 15
      // becomes 255, 8 becomes 136.
      u32 v = (Get16(block + 2 * (p / 4)) >> (4 * (p % 4))) & 15;
      texels[p] = (texels[p] & 0xffffff) | (v * 17) << 24;
    }
  } else {
    DecodeAlpha5(block, texels);
  }
}

// The result is a new shape for the caller to free, with width and height rounded up to whole
// blocks: 6 × 6 becomes 8 × 8. Attached shapes are copied behind the pixels.
SHAPE* SHAPE_decode(const SHAPE* s) {
  if (!s) return nullptr;
  int type = s[0];
  if (!SHAPE_isdxttype(type)) {
    if (type & 0x80) return SHAPE_converttype(s, type & 0x7f, 1, -1, -1);
    return SHAPE_clone(s);
  }
  int w = (SHAPE_width(s) + 3) & ~3, h = (SHAPE_height(s) + 3) & ~3;
  int levels = SHAPE_levels(s);
  std::size_t size = SHAPE_imagesize(SHAPE_8888, w, h, levels, false);
  std::size_t attach = SHAPE_next(s) ? SHAPE_chainsize(s + SHAPE_next(s)) : 0;
  if (!size) return nullptr;
  SHAPE* out = SHAPE_alloc(ShapeRound16(size) + attach);
  if (!out) return nullptr;
  std::memcpy(out, s, 16);
  // Texels are written row by row straight behind the 16-byte header, so neither placement flag
  // may carry over from the source.
  std::uint32_t placement = SHAPE_placement(s) & ~(SHAPE_SWIZZLED | SHAPE_DATABYOFFSET);
  SHAPE_setheader(out, SHAPE_8888, w, h, placement);
  // Copied after SHAPE_setheader so that the source's four bytes win whatever the call leaves
  // there.
  std::memcpy(out + 8, s + 8, 4);
  // Clears the padding and also texels that no block reaches. A source 9 wide is decoded as 12;
  // its level 1 is 6 wide, but the source level is 4 wide and has one block, so columns 4 and 5
  // stay 0.
  std::memset(out + 16, 0, ShapeRound16(size) - 16);
  const u8* src = SHAPE_pixels(s);
  u8* dst = out + 16;
  int blockBytes = type == SHAPE_DXT1 ? 8 : 16;
  int sw = SHAPE_width(s), sh = SHAPE_height(s);
  for (int lv = 0; lv <= levels; ++lv) {
    // Decoded levels halve the rounded size; the blocks follow the source's.
    int lw = std::max(w >> lv, 1), lh = std::max(h >> lv, 1);
    int bw = (std::max(sw >> lv, 1) + 3) / 4, bh = (std::max(sh >> lv, 1) + 3) / 4;
    bool opaque = type != SHAPE_DXT1 && LevelOpaque(type, src, std::size_t(bw) * bh);
    for (int by = 0; by < bh; ++by)
      for (int bx = 0; bx < bw; ++bx) {
        u32 texels[16];
        SHAPE_dxtdecodeblock(type, src + (std::size_t(by) * bw + bx) * blockBytes, texels, !opaque);
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < 4; ++x) {
            int px = 4 * bx + x, py = 4 * by + y;
            // Small levels use part of a block: a 2 × 2 level keeps four of the 16 texels.
            if (px < lw && py < lh) std::memcpy(dst + (std::size_t(py) * lw + px) * 4, &texels[4 * y + x], 4);
          }
      }
    src += std::size_t(bw) * bh * blockBytes;
    dst += std::size_t(lw) * lh * 4;
  }
  SHAPE_setnext(out, attach ? u32(ShapeRound16(size)) : 0);
  if (attach) std::memcpy(out + ShapeRound16(size), s + SHAPE_next(s), attach);
  return out;
}

// Writes 8 bytes for kind 1 and 16 for kind 3. Equal 5-6-5 colours are merged into entries, then
// end colours are chosen for the entries, by pair search when there are three or more. blockWidth
// and blockHeight run from 1 to 4; rowLength is counted in pixels.
void SHAPE_dxtencodeblock(const u32* pixels, u8* block, int rowLength, int blockWidth, int blockHeight, int kind,
                          u32 spreadLimit, int colourLimit, u32 errorLimit) {
  Entry entries[16];
  int count = 0, owner[16] = {};
  int transparentEntry = -1;
  u8* colourBlock = block;
  if (kind == 3) {
    // The alpha nibbles are ORed in, so the bytes must start at 0; pixels outside a clipped block
    // keep alpha 0.
    std::memset(block, 0, 8);
    for (int y = 0; y < blockHeight; ++y)
      for (int x = 0; x < blockWidth; ++x) {
        u32 a = pixels[std::size_t(y) * rowLength + x] >> 28;
        block[2 * y + x / 2] |= u8(a << (4 * (x & 1)));
      }
    colourBlock = block + 8;
  }
  for (int y = 0; y < blockHeight; ++y)
    for (int x = 0; x < blockWidth; ++x) {
      u32 p = pixels[std::size_t(y) * rowLength + x];
      // Alpha is the top byte, so comparing the whole pixel tests alpha < 0x60. Such pixels share
      // one entry whatever their colour.
      bool transparent = kind == 1 && p < 0x60000000u;
      u32 c = Make565(int(p >> 19 & 31), int(p >> 10 & 63), int(p >> 3 & 31));
      int e = -1;
      for (int i = 0; i < count; ++i)
        if (transparent ? entries[i].transparent : (!entries[i].transparent && entries[i].colour == c)) e = i;
      if (e < 0) {
        e = count++;
        entries[e] = {transparent ? 0u : c, 0, transparent};
        if (transparent) transparentEntry = e;
      }
      entries[e].count++;
      owner[4 * y + x] = e;
    }
  u32 c0 = 0, c1 = 0;
  int index[16] = {};  // index per entry
  if (count == 1) {
    if (transparentEntry == 0) {
      // c0 must not exceed c1, or index 3 would be an opaque colour.
      c0 = 0, c1 = 0x0821;
      index[0] = 3;
    } else {
      c0 = entries[0].colour, c1 = 0;
      index[0] = 0;
    }
  } else if (count == 2 && transparentEntry >= 0) {
    int o = 1 - transparentEntry;
    // With c0 = 0 the order c0 <= c1 holds for every colour, black included, which keeps index 3
    // transparent.
    c0 = 0, c1 = entries[o].colour;
    index[o] = 1, index[transparentEntry] = 3;
  } else if (count == 2) {
    int hi = entries[0].colour >= entries[1].colour ? 0 : 1;
    c0 = entries[hi].colour, c1 = entries[1 - hi].colour;
    index[hi] = 0, index[1 - hi] = 1;
  } else {
    // The spread measure over the entries, for the early stop.
    u32 spread = 0;
    for (int i = 0; i < count; ++i) {
      int b8 = 8 * Ch(entries[i].colour, 2);
      // A running value that depends on entry order. A first entry of 31, 63, 31 gives 248 + 252 +
      // 248 = 748; a second of 31, 63, 0 gives 748 + 748 + 252 + 248 = 1996. The transparent entry
      // counts as colour 0 and doubles the value.
      spread = spread + u32(std::abs(int(spread) - b8)) + 4 * u32(Ch(entries[i].colour, 1)) +
               8 * u32(Ch(entries[i].colour, 0));
    }
    bool withTransparent = transparentEntry >= 0;
    u32 best = 0xffffffffu;
    int bestIndex[16] = {};
    u32 bestC0 = 0, bestC1 = 0;
    bool stop = spread > spreadLimit && count > colourLimit;
    bool skipRest = false;
    for (int i = 0; i < count; ++i) {
      if (entries[i].transparent) continue;
      bool firstPartner = true;
      for (int j = i + 1; j < count; ++j) {
        if (entries[j].transparent) continue;
        if (skipRest && !firstPartner) break;
        firstPartner = false;
        // Opaque entries have distinct colours, so L > S strictly, and their order can select
        // either palette.
        u32 L = std::max(entries[i].colour, entries[j].colour), S = std::min(entries[i].colour, entries[j].colour);
        int idx[16] = {};
        u32 err = 0;
        u32 P = 0, Q = 0, M = 0;
        if (withTransparent) {
          M = Make565((Ch(L, 0) + Ch(S, 0)) >> 1, (Ch(L, 1) + Ch(S, 1)) >> 1, (Ch(L, 2) + Ch(S, 2)) >> 1);
        } else {
          P = Make565(Third(Ch(L, 0), Ch(S, 0)), Third(Ch(L, 1), Ch(S, 1)), Third(Ch(L, 2), Ch(S, 2)));
          Q = Make565(Third(Ch(S, 0), Ch(L, 0)), Third(Ch(S, 1), Ch(L, 1)), Third(Ch(S, 2), Ch(L, 2)));
        }
        for (int k = 0; k < count; ++k) {
          if (entries[k].transparent) {
            idx[k] = 3;
            continue;
          }
          u32 c = entries[k].colour, chosen;
          if (withTransparent) {
            int dm = Dist(c, M), dl = Dist(c, L), ds = Dist(c, S);
            // Index numbers match the order stored below: S is c0, L is c1, M is 2. On a tie an
            // end colour beats M, and S beats L.
            if (dm < dl && dm < ds) idx[k] = 2, chosen = M;
            else if (dl < ds) idx[k] = 1, chosen = L;
            else idx[k] = 0, chosen = S;
          } else {
            int dl = Dist(c, L), dp = Dist(c, P), dq = Dist(c, Q), ds = Dist(c, S);
            // Walks along the line from L through P and Q to S and stops at the first colour that
            // the next one does not beat.
            if (dl <= dp) idx[k] = 0, chosen = L;
            else if (dp < dq) idx[k] = 2, chosen = P;
            else if (dq < ds) idx[k] = 3, chosen = Q;
            else idx[k] = 1, chosen = S;
          }
          err += u32(entries[k].count) * Error(c, chosen);
        }
        // The strict test keeps the earliest pair on a tie. At least two opaque entries exist
        // here, so best is set at least once.
        if (err < best) {
          best = err;
          std::memcpy(bestIndex, idx, sizeof(idx));
          bestC0 = withTransparent ? S : L;
          bestC1 = withTransparent ? L : S;
        }
        if (stop && best < errorLimit) skipRest = true;
        // Ends the partners of this i alone; later entries still try their first opaque partner
        // and may improve best.
        if (skipRest) break;
      }
    }
    c0 = bestC0, c1 = bestC1;
    std::memcpy(index, bestIndex, sizeof(index));
  }
  colourBlock[0] = u8(c0), colourBlock[1] = u8(c0 >> 8);
  colourBlock[2] = u8(c1), colourBlock[3] = u8(c1 >> 8);
  for (int y = 0; y < 4; ++y) {
    u8 row = 0;
    // Rows and columns outside the level get index 0.
    if (y < blockHeight)
      for (int x = 0; x < blockWidth; ++x) row |= u8(index[owner[4 * y + x]] << (2 * x));
    colourBlock[4 + y] = row;
  }
}

void SHAPE_dxtencodelevel(const u32* pixels, u8* blocks, int width, int height, int kind, int quality) {
  u32 spreadLimit = u32(quality) * 104857u;
  // The step is the single-precision 0.08 (a little below it), the product
  // exact: 15 at quality 100, 9 at 25. A single-precision product would
  // round up to the next whole number at 25, 50, 75 and 100.
  int colourLimit = 8 + int(double(quality) * double(0.08f));
  // At quality 100 the limit is 0 and no unsigned error is below it, so the search runs in full.
  // At 75 it is 5000.
  u32 errorLimit = u32(100 - quality) * 200u;
  int blockBytes = kind == 1 ? 8 : 16;
  for (int by = 0; by < (height + 3) / 4; ++by)
    for (int bx = 0; bx < (width + 3) / 4; ++bx) {
      int bw = std::min(4, width - 4 * bx), bh = std::min(4, height - 4 * by);
      SHAPE_dxtencodeblock(pixels + std::size_t(4 * by) * width + 4 * bx, blocks, width, bw, bh, kind, spreadLimit,
                           colourLimit, errorLimit);
      blocks += blockBytes;
    }
}

// Returns a new shape, or null on failure. Any kind other than 1 and 5 is coded as DXT3. The size
// in the header stays unrounded, unlike in SHAPE_decode.
SHAPE* SHAPE_dxtencode(const SHAPE* s, int kind, int quality) {
  if (!s) return nullptr;
  // Interpolated alpha has no encoder.
  if (kind == 5) return nullptr;
  SHAPE* tmp = nullptr;
  if (s[0] != SHAPE_8888 || SHAPE_isswizzled(s)) {
    tmp = s[0] == SHAPE_8888 ? SHAPE_unswizzlecopy(s) : SHAPE_converttype(s, SHAPE_8888, 1, 0, -1);
    if (!tmp) return nullptr;
    // From here the header, pixels and attached shapes are read from tmp, so it has to live until
    // the copying is done.
    s = tmp;
  }
  int type = kind == 1 ? SHAPE_DXT1 : SHAPE_DXT3;
  kind = kind == 1 ? 1 : 3;
  // Keeps 100 - quality from going negative, which would wrap to a huge errorLimit.
  quality = std::clamp(quality, 0, 100);
  int w = SHAPE_width(s), h = SHAPE_height(s), levels = SHAPE_levels(s);
  std::size_t size = SHAPE_imagesize(type, w, h, levels, false);
  std::size_t attach = SHAPE_next(s) ? SHAPE_chainsize(s + SHAPE_next(s)) : 0;
  SHAPE* out = size ? SHAPE_alloc(ShapeRound16(size) + attach) : nullptr;
  if (out) {
    std::memcpy(out, s, 16);
    out[0] = u8(type);
    std::uint32_t placement = SHAPE_placement(s) & ~(SHAPE_SWIZZLED | SHAPE_DATABYOFFSET);
    std::memcpy(out + 12, &placement, 4);
    std::memset(out + 16, 0, ShapeRound16(size) - 16);
    const u8* src = SHAPE_pixels(s);
    u8* dst = out + 16;
    for (int lv = 0; lv <= levels; ++lv) {
      int lw = std::max(w >> lv, 1), lh = std::max(h >> lv, 1);
      SHAPE_dxtencodelevel(reinterpret_cast<const u32*>(src), dst, lw, lh, kind, quality);
      src += std::size_t(lw) * lh * 4;
      dst += SHAPE_levelsize(type, lw, lh);
    }
    SHAPE_setnext(out, attach ? u32(ShapeRound16(size)) : 0);
    if (attach) std::memcpy(out + ShapeRound16(size), s + SHAPE_next(s), attach);
  }
  SHAPE_free(tmp);
  return out;
}
