// Shape blocks: header fields, type tables, sizes, blank shapes, copies,
// chain lookups and pixel positions.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform/shape/shape.h"

namespace {

// Stores shapes as chains of byte blocks. Byte 0 of a block holds its code, and the upper 24 bits
// of the first word hold the distance to the next block, where zero ends the chain. The code picks
// a bit depth from one table, and the row, level, image and block sizes all follow from that
// depth. SHAPE_create sizes and links a chain inside one allocation, while copying and cloning
// measure a chain by walking it. The pixel lookups have to add up level sizes just as the size
// functions do, so change both together.
std::uint32_t ShapeRead32(const SHAPE* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void Write32(SHAPE* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Bits per pixel by the low 7 bits of a code; 0 is no image.
struct BitsTable {
  // Codes missing from the pairs stay at 0, and the size functions and SHAPE_isimage read that as
  // having no pixels.
  std::uint8_t bits[128] = {};
  constexpr BitsTable() {
    const int pairs[][2] = {
        {0x01, 4},  {0x02, 8},  {0x03, 15}, {0x04, 24}, {0x05, 32}, {0x06, 16}, {0x08, 8},  {0x09, 8},
        {0x0A, 8},  {0x0B, 8},  {0x0C, 8},  {0x0D, 8},  {0x0E, 8},  {0x0F, 8},  {0x10, 4},  {0x11, 8},
        {0x12, 8},  {0x13, 16}, {0x14, 16}, {0x15, 15}, {0x16, 32}, {0x18, 4},  {0x19, 8},  {0x1A, 16},
        {0x1C, 12}, {0x1E, 4},  {0x20, 15}, {0x21, 32}, {0x22, 24}, {0x24, 24}, {0x29, 16}, {0x2A, 32},
        {0x2C, 32}, {0x2D, 15}, {0x2E, 32}, {0x30, 16}, {0x31, 16}, {0x32, 15}, {0x33, 32}, {0x38, 32},
        {0x40, 4},  {0x41, 8},  {0x42, 15}, {0x43, 24}, {0x58, 4},  {0x59, 8},  {0x5A, 15}, {0x5B, 16},
        {0x5C, 16}, {0x5D, 24}, {0x5E, 32}, {0x60, 4},  {0x61, 8},  {0x62, 8},  {0x64, 8},  {0x65, 16},
        {0x66, 24}, {0x67, 16}, {0x68, 16}, {0x6A, 32}, {0x6C, 12}, {0x6D, 16}, {0x78, 16}, {0x79, 4},
        {0x7A, 4},  {0x7B, 8},  {0x7D, 32}, {0x7E, 15}, {0x7F, 24},
    };
    for (const auto& p : pairs) bits[p[0]] = std::uint8_t(p[1]);
  }
};
constexpr BitsTable kBits;

// 15-bit pixels are stored in two full bytes, so strides and offsets must use this value and not
// the table's.
int EvenBits(int bits) { return bits == 15 ? 16 : bits; }

// Puts the bits of x at the even positions and those of y at the odd ones: x = 3, y = 1 gives 1 +
// 4 + 2 = 7. Only the low 16 bits of each are used.
std::uint32_t Interleave(std::uint32_t x, std::uint32_t y) {
  std::uint32_t r = 0;
  for (int i = 0; i < 16; ++i) r |= ((x >> i) & 1u) << (2 * i) | ((y >> i) & 1u) << (2 * i + 1);
  return r;
}

int FloorLog2(int v) {
  int r = 0;
  while (v > 1) v >>= 1, ++r;
  return r;
}

}  // namespace

// The distance counts bytes from the start of this block, not from the start of the chain, so a
// chain can be moved in memory unchanged.
std::uint32_t SHAPE_next(const SHAPE* s) { return ShapeRead32(s) >> 8; }
int SHAPE_width(const SHAPE* s) { return s[4] | s[5] << 8; }
int SHAPE_height(const SHAPE* s) { return s[6] | s[7] << 8; }
std::uint32_t SHAPE_placement(const SHAPE* s) { return ShapeRead32(s + 12); }
// The top four bits count the levels beyond the full-size one, so 0 means a single level.
int SHAPE_levels(const SHAPE* s) { return int(SHAPE_placement(s) >> 28); }
bool SHAPE_isswizzled(const SHAPE* s) { return SHAPE_placement(s) & SHAPE_SWIZZLED; }
// An image flagged SHAPE_DATABYOFFSET keeps, in the word after its header, the distance from the
// block's start to its pixels. Other blocks, palettes among them, have their data right after the
// 16 header bytes whatever the flag says.
SHAPE* SHAPE_pixels(SHAPE* s) {
  return SHAPE_isimage(s[0]) && (SHAPE_placement(s) & SHAPE_DATABYOFFSET) ? s + ShapeRead32(s + 16) : s + 16;
}
const SHAPE* SHAPE_pixels(const SHAPE* s) { return SHAPE_pixels(const_cast<SHAPE*>(s)); }

// Writing the code also zeroes the link, so call this before SHAPE_setnext on the same block.
// Width and height keep only their low 16 bits.
void SHAPE_setheader(SHAPE* s, int code, int width, int height, std::uint32_t placement) {
  Write32(s, std::uint32_t(code) & 0xff);
  s[4] = std::uint8_t(width), s[5] = std::uint8_t(width >> 8);
  s[6] = std::uint8_t(height), s[7] = std::uint8_t(height >> 8);
  Write32(s + 8, 0);
  Write32(s + 12, placement);
}

// Keeps the code byte and replaces the rest of the word; the distance has 24 bits, so it must stay
// below 0x1000000.
void SHAPE_setnext(SHAPE* s, std::uint32_t next) { Write32(s, (ShapeRead32(s) & 0xff) | next << 8); }

void SHAPE_setlevels(SHAPE* s, int levels) {
  Write32(s + 12, (SHAPE_placement(s) & 0x0fffffffu) | std::uint32_t(levels & 15) << 28);
}

// Masks off bit 7, which marks packed data, so a packed shape reports the depth of its unpacked
// type.
int SHAPE_bitsoftype(int type) { return kBits.bits[type & 0x7f]; }
int SHAPE_bits(const SHAPE* s) { return s ? SHAPE_bitsoftype(s[0]) : 0; }

// The gaps inside 0x20 to 0x38 are exactly the codes without an entry in the bits table; a palette
// code added there needs a change here too.
bool SHAPE_ispalette(int code) {
  if (code < 0x20 || code > 0x38) return false;
  if (code == 0x23 || (code >= 0x25 && code <= 0x28) || code == 0x2B || code == 0x2F) return false;
  return !(code >= 0x34 && code <= 0x37);
}

bool SHAPE_isimage(int code) {
  if (!SHAPE_bitsoftype(code) || SHAPE_ispalette(code)) return false;
  return code != 'i' && code != 'o' && code != 'p' && code != '|' && code != 'n';
}

bool SHAPE_isgsttype(int type) { return type >= 0x08 && type <= 0x0F; }
bool SHAPE_isdxttype(int type) { return type >= SHAPE_DXT1 && type <= SHAPE_DXT5; }

// Takes either a plain depth or the channel widths written as digits, so 16 and 565 give the same
// type. SHAPE_datasize and SHAPE_create refuse a request when this returns 0.
int SHAPE_typeforbits(int bits) {
  switch (bits) {
    case 4: return SHAPE_Y;
    case 8: return SHAPE_P8;
    case 15: case 555: case 1555: return SHAPE_1555;
    case 16: case 565: return SHAPE_565;
    case 24: case 888: return SHAPE_888;
    case 32: case 8888: return SHAPE_8888;
    case 484: return SHAPE_YUV;
    case 4444: return SHAPE_4444;
    case 6666: return SHAPE_6666;
    case 2101010: return SHAPE_2101010;
    default: return 0;
  }
}

// The characters are the block codes themselves. An 18-bit palette gets 0x22, which the table
// lists with 24 bits, so each entry takes three bytes.
int SHAPE_palettetypeforbits(int bits) {
  switch (bits) {
    case 15: return '-';
    case 16: return ')';
    case 18: return '"';
    case 24: return '$';
    case 32: return '*';
    default: return 0;
  }
}

// Rounds a row up to whole bytes: five 4-bit pixels are 20 bits and take 3 bytes.
std::size_t SHAPE_rowbytesoftype(int type, int width) {
  return (std::size_t(width) * EvenBits(SHAPE_bitsoftype(type)) + 7) / 8;
}

int SHAPE_rowbytes(const SHAPE* s) {
  if (s[0] == SHAPE_P8) return SHAPE_width(s);
  return int(SHAPE_rowbytesoftype(s[0], SHAPE_width(s)));
}

SHAPE_GstBlock SHAPE_gstblock(int code) {
  switch (code) {
    case 0x09: return {2, 2, 1};
    case 0x0A: return {4, 2, 1};
    case 0x0B: return {8, 2, 1};
    case 0x0C: return {1, 2, 2};
    case 0x0D: return {2, 2, 2};
    case 0x0E: return {4, 2, 2};
    case 0x0F: return {8, 2, 2};
    default: return {1, 2, 1};
  }
}

// One byte for each block of pixels, rounded to 16, followed by extraBits for every pixel. Code
// 0x0A at 64 x 64 has 4096 / 8 = 512 bytes of blocks plus 4096 / 8 = 512 more, 1024 in all.
std::size_t SHAPE_gstsize(int code, int width, int height) {
  SHAPE_GstBlock b = SHAPE_gstblock(code);
  std::size_t pixels = std::size_t(width) * height;
  return ShapeRound16(pixels / std::size_t(b.width * b.height)) + pixels * b.extraBits / 8;
}

int SHAPE_gstmode(int code) { return code >= 0x09 && code <= 0x0F ? code : 8; }

std::size_t SHAPE_levelsize(int type, int w, int h) {
  if (SHAPE_isdxttype(type)) {
    // DXT data comes in whole 4 x 4 blocks, so even a 1 x 1 level takes the space of 16 pixels.
    std::size_t rw = (std::size_t(w) + 3) & ~std::size_t(3), rh = (std::size_t(h) + 3) & ~std::size_t(3);
    return rw * rh * SHAPE_bitsoftype(type) / 8;
  }
  if (SHAPE_isgsttype(type)) return SHAPE_gstsize(type, w, h);
  return SHAPE_rowbytesoftype(type, w) * std::size_t(h);
}

// Includes the 16 header bytes, and returns 0 for a type without bits. The loop runs up to and
// including levels because the count leaves out the full-size image.
std::size_t SHAPE_imagesize(int type, int width, int height, int levels, bool swizzled) {
  std::size_t sum = 0;
  int bits = SHAPE_bitsoftype(type);
  if ((type == 0x20 || type == 0x21) && swizzled) {
    std::size_t w = std::size_t(width);
    // Swizzled palettes of these two types can take more room than their entry count. For 0x21
    // with 16 entries, w becomes 24, so the data is 24 * 32 / 8 = 96 bytes and the result 112; 8
    // entries count as 16.
    if (w & 16) {
      if ((w & 31) < 24) w = (w & ~std::size_t(31)) | 24;
    } else if ((w & 31) > 7) {
      w += 8;
    }
    sum = w * bits / 8;
  } else if (bits) {
    for (int i = 0; i <= levels; ++i) sum += SHAPE_levelsize(type, std::max(width >> i, 1), std::max(height >> i, 1));
  }
  return sum ? sum + 16 : 0;
}

// Finds the stream's length by stepping over its commands without unpacking it. Back references
// take no room beyond their command bytes, so only literals are added. Returns 0 if no end command
// turns up within limit.
std::size_t PACK_streamlength(const void* stream, std::size_t limit) {
  const std::uint8_t* p = static_cast<const std::uint8_t*>(stream);
  // Bit 0 of the first byte announces three extra bytes ahead of the three-byte unpacked size;
  // PackedAnnounced skips them the same way.
  std::size_t pos = (limit >= 1 && (p[0] & 1)) ? 5 : 2;
  pos += 3;
  while (pos < limit) {
    std::uint8_t c = p[pos];
    std::size_t len;
    if (c < 0x80) {
      len = 2 + (c & 3);
    } else if (c < 0xC0) {
      // This command's literal count sits in its second byte, which must lie within limit before
      // it is read.
      if (pos + 1 >= limit) return 0;
      len = 3 + (p[pos + 1] >> 6);
    } else if (c < 0xE0) {
      len = 4 + (c & 3);
    } else if (c < 0xFC) {
      // A run of literals only: 0xE0 is one command byte and 4 literals, 0xFB one and 112.
      len = 1 + ((c & 0x1F) + 1) * 4;
    } else {
      // The end command can still carry up to three literals, which belong to the stream.
      pos += 1 + (c & 3);
      return pos <= limit ? pos : 0;
    }
    pos += len;
  }
  return 0;
}

namespace {
// The unpacked size a packed image's stream announces.
std::uint32_t PackedAnnounced(const SHAPE* data) {
  std::size_t h = (data[0] & 1) ? 5 : 2;
  return std::uint32_t(data[h]) << 16 | std::uint32_t(data[h + 1]) << 8 | data[h + 2];
}
}  // namespace

// Returns the bytes one block occupies, header included, but not the blocks linked after it. With
// pixels at an offset, the end is the offset plus the pixel bytes: n = 80 with offset 32 gives 32
// + 80 - 16 = 96.
std::size_t SHAPE_blocksize(const SHAPE* b) {
  int code = b[0];
  switch (code) {
    case 'i': {
      std::size_t n = 16;
      if (b[6] & 16) {
        std::size_t len = b[4] | b[5] << 8;
        // A stored length of 0 stands for 64 bytes, the form SHAPE_create writes.
        n += len ? len : 64;
      }
      return n;
    }
    case 'o': return std::size_t(ShapeRead32(b + 4)) + 8;
    case 'p': return std::strlen(reinterpret_cast<const char*>(b + 4)) + 5;
    case '|': return std::size_t(ShapeRead32(b + 4)) * 8 + 8;
    default: break;
  }
  if (code & 0x80) {
    if (!PackedAnnounced(b + 16)) return 0;
    // The stream was bounded when the shape was loaded; in-memory shapes
    // made by this library end their streams.
    return 16 + PACK_streamlength(b + 16, std::size_t(-1) / 2);
  }
  std::size_t n = SHAPE_imagesize(code, SHAPE_width(b), SHAPE_height(b), SHAPE_levels(b), SHAPE_isswizzled(b));
  // A block kind without pixels is its header, so that chains stay whole.
  if (!n) return 16;
  // Pixels held at an offset belong to the block: copies take them along.
  if (SHAPE_isimage(code) && (SHAPE_placement(b) & SHAPE_DATABYOFFSET)) n = std::max(n, std::size_t(ShapeRead32(b + 16)) + n - 16);
  return n;
}

// The furthest end of any block: a block's data may reach past the start of
// the next one.
std::size_t SHAPE_chainsize(const SHAPE* block) {
  std::size_t offset = 0, end = SHAPE_blocksize(block);
  const SHAPE* b = block;
  while (std::uint32_t next = SHAPE_next(b)) {
    // Links are relative, so they are summed to give the block's position from the start of the
    // chain.
    offset += next;
    b += next;
    end = std::max(end, offset + SHAPE_blocksize(b));
  }
  return end;
}

// Counts pixel bytes without a header and returns 0 for a bad size or depth. Unlike
// SHAPE_imagesize it stops once a level reaches 1 x 1.
std::size_t SHAPE_datasize(int bits, int width, int height, int levels) {
  if (width < 1 || width > 65536 || height < 1 || height > 65536) return 0;
  // The product is formed in 64 bits, since 65536 x 65536 would overflow an int.
  if (std::uint64_t(width) * std::uint64_t(height) > 1000000000u) return 0;
  int type = SHAPE_typeforbits(bits);
  if (!type) return 0;
  std::size_t sum = 0;
  for (int i = 0; i <= levels; ++i) {
    int w = std::max(width >> i, 1), h = std::max(height >> i, 1);
    sum += SHAPE_levelsize(type, w, h);
    if (w == 1 && h == 1) break;
  }
  return sum;
}

// aligned_alloc wants a size that is a multiple of the alignment, hence the rounding. The memory
// is not cleared, and the result is null on failure.
SHAPE* SHAPE_alloc(std::size_t size) {
  if (!size) size = 16;
  return static_cast<SHAPE*>(std::aligned_alloc(16, ShapeRound16(size)));
}

// Lays out image, palette, text and info in that order in one allocation, each starting on a
// multiple of 16. An 8-bit 64 x 64 shape with a 32-bit palette has the palette at 16 + 4096 = 4112
// and takes 4112 + 1040 = 5152 bytes. Returns null on a bad argument or when memory runs out.
SHAPE* SHAPE_create(int width, int height, int bits, int paletteBits, int levels, int textLength, int infoLength) {
  if (!bits) bits = 32;
  levels = std::clamp(levels, 0, 15);
  std::size_t data = SHAPE_datasize(bits, width, height, levels);
  // Widths and heights are 16-bit fields.
  if (!data || width > 65535 || height > 65535 || textLength < 0 || infoLength < 0) return nullptr;
  int type = SHAPE_typeforbits(bits);
  // The header counts every extra level, also those past 1 × 1: the pixel
  // data covers them so that nothing reads past the block.
  data = std::max(data, SHAPE_imagesize(type, width, height, levels, false) - 16);
  // An unknown palette depth leaves out the palette without failing the call.
  int palType = (bits <= 8 && paletteBits) ? SHAPE_palettetypeforbits(paletteBits) : 0;
  int entries = bits == 4 ? 16 : 256;
  std::size_t palSize = palType ? 16 + std::size_t(entries) * SHAPE_bitsoftype(palType) / 8 : 0;
  std::size_t imageSize = ShapeRound16(16 + data);
  std::size_t textSize = textLength ? ShapeRound16(std::size_t(textLength) + 8) : 0;
  std::size_t infoSize = infoLength ? 16 + 64 : 0;
  std::size_t total = imageSize + ShapeRound16(palSize) + textSize + infoSize;
  SHAPE* s = SHAPE_alloc(total);
  if (!s) return nullptr;
  // Only the header is cleared; the pixels hold whatever was in memory until the caller fills
  // them.
  std::memset(s, 0, 16);
  SHAPE_setheader(s, type, width, height, std::uint32_t(levels) << 28);
  SHAPE* last = s;
  std::size_t pos = imageSize;
  auto link = [&](SHAPE* block) {
    // The distance runs from the previous block, so last must move on with every link. The newest
    // block keeps a zero link and so ends the chain.
    SHAPE_setnext(last, std::uint32_t(block - last));
    last = block;
  };
  if (palType) {
    SHAPE* p = s + pos;
    std::memset(p, 0, 16);
    SHAPE_setheader(p, palType, entries, 1, 0);
    SHAPE* e = p + 16;
    if (SHAPE_bitsoftype(palType) < 32) {
      std::memset(e, 0xff, palSize - 16);
    } else {
      // Without a caller's palette the entries form an opaque grey ramp: entry 128 becomes
      // 0xff808080.
      for (int i = 0; i < entries; ++i) Write32(e + 4 * i, 0xff000000u | std::uint32_t(i) * 0x010101u);
    }
    link(p);
    pos += ShapeRound16(palSize);
  }
  if (textLength) {
    SHAPE* t = s + pos;
    std::memset(t, 0, textSize);
    t[0] = 'o';
    Write32(t + 4, std::uint32_t(textLength));
    link(t);
    pos += textSize;
  }
  if (infoLength) {
    SHAPE* info = s + pos;
    std::memset(info, 0, infoSize);
    info[0] = 'i';
    // Flag 16 with the length left at 0 makes SHAPE_blocksize count 16 + 64 bytes, matching
    // infoSize. The value of infoLength decides only whether the block exists.
    info[6] = 16;
    link(info);
  }
  return s;
}

// Takes the pointer SHAPE_alloc returned, which is the first block; blocks SHAPE_create linked
// behind it share that allocation and go with it.
void SHAPE_free(SHAPE* s) {
  if (!s) return;
  s[0] = 0;
  std::free(s);
}

// The destination needs SHAPE_chainsize bytes and must not overlap the source.
void SHAPE_copychain(SHAPE* dst, const SHAPE* block) { std::memcpy(dst, block, SHAPE_chainsize(block)); }

SHAPE* SHAPE_clone(const SHAPE* block) {
  if (!block) return nullptr;
  std::size_t n = SHAPE_chainsize(block);
  SHAPE* s = SHAPE_alloc(n + 16);
  if (s) std::memcpy(s, block, n);
  return s;
}

const SHAPE* SHAPE_findpalette(const SHAPE* b) {
  for (; b; b = SHAPE_next(b) ? b + SHAPE_next(b) : nullptr)
    if (SHAPE_ispalette(b[0])) return b;
  return nullptr;
}

const char* SHAPE_findtext(const SHAPE* b) {
  for (; b; b = SHAPE_next(b) ? b + SHAPE_next(b) : nullptr)
    if (b[0] == 'o') return reinterpret_cast<const char*>(b + 8);
  return nullptr;
}

// The first info block decides: if it lacks a body the result is null, even when another info
// block follows.
const SHAPE* SHAPE_findinfo(const SHAPE* b) {
  for (; b; b = SHAPE_next(b) ? b + SHAPE_next(b) : nullptr)
    if (b[0] == 'i') return (b[6] & 16) ? b + 16 : nullptr;
  return nullptr;
}

bool SHAPE_swizzlefits(int width, int height) {
  return width > 0 && height > 0 && !(width & (width - 1)) && !(height & (height - 1));
}

// Returns bits. The image is cut into squares along its longer side, and the pixels inside a
// square follow interleaved order. For 8 x 4 with x = 5, y = 2, s is 2, the second square starts
// at 16 and the place inside is 25 & 15 = 9, so the pixel is number 25.
std::uint64_t SHAPE_swizzleoffset(int x, int y, int width, int height, int bits) {
  int s = std::min(FloorLog2(width), FloorLog2(height));
  std::uint32_t c = std::uint32_t(width >= height ? x : y);
  std::uint64_t square = std::uint64_t(c >> s) << (2 * s);
  std::uint64_t inside = Interleave(std::uint32_t(x), std::uint32_t(y)) & ((std::uint64_t(1) << (2 * s)) - 1);
  return (square + inside) * EvenBits(bits);
}

// Counts in bits because two 4-bit pixels share a byte. The base skips the larger levels stored
// first, and level must be one the shape holds.
std::uint64_t SHAPE_bitoffset(const SHAPE* s, int x, int y, int level) {
  int type = s[0], bits = SHAPE_bitsoftype(type);
  int w = SHAPE_width(s), h = SHAPE_height(s);
  std::uint64_t base = 0;
  for (int i = 0; i < level; ++i) base += SHAPE_levelsize(type, std::max(w >> i, 1), std::max(h >> i, 1)) * 8;
  int lw = std::max(w >> level, 1), lh = std::max(h >> level, 1);
  // A DXT1 block is 64 bits, so all 16 pixels of a block get the same offset.
  if (type == SHAPE_DXT1) return base + (std::uint64_t(y / 4) * ((lw + 3) / 4) + std::uint64_t(x / 4)) * 64;
  if (SHAPE_isswizzled(s) && SHAPE_swizzlefits(w, h)) return base + SHAPE_swizzleoffset(x, y, lw, lh, bits);
  // Rows start on whole bytes, as in SHAPE_rowbytesoftype: at 4 bits and width 5 a row is 24 bits,
  // so x = 1, y = 2 lies at bit 52.
  std::uint64_t rowBits = (std::uint64_t(lw) * EvenBits(bits) + 7) & ~std::uint64_t(7);
  return base + std::uint64_t(x) * EvenBits(bits) + std::uint64_t(y) * rowBits;
}

// Rounds down to the byte holding the pixel; for 4-bit types the caller still has to pick the
// half.
SHAPE* SHAPE_pixeladdress(SHAPE* s, int x, int y, int level) {
  return SHAPE_pixels(s) + SHAPE_bitoffset(s, x, y, level) / 8;
}
