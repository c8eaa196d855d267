#pragma once
// The shape image library: self-describing image blocks (a 16-byte header,
// the pixel data of one or more mip levels and a chain of attached blocks),
// their sizes, creation, loading, type conversion, levels, swizzling, the
// quantised GST kinds and DXT blocks. Every block is allocated from the C
// heap; the caller owns each block it is handed and frees it with SHAPE_free.
// The library keeps shared scratch state: one thread at a time.
#include <cstddef>
#include <cstdint>

using SHAPE = std::uint8_t;

// Image type codes.
enum : int {
  SHAPE_Z = 0x7A,      // 4-bit indices, first pixel in the high nibble
  SHAPE_Y = 0x79,      // 4-bit indices, first pixel in the low nibble
  SHAPE_P8 = 0x7B,     // '{' 8-bit indices
  SHAPE_D = 0x64,      // 8-bit alpha only
  SHAPE_1555 = 0x7E,   // '~'
  SHAPE_565 = 0x78,    // 'x'
  SHAPE_888 = 0x7F,    // B, G, R bytes
  SHAPE_8888 = 0x7D,   // '}' bytes B, G, R, A
  SHAPE_4444 = 0x6D,   // 'm'
  SHAPE_6666 = 0x66,   // 'f'
  SHAPE_2101010 = 0x6A,  // 'j'
  SHAPE_YUV = 0x68,    // 'h' Y0 U Y1 V
  SHAPE_LA = 0x65,     // 'e' luminance and alpha
  SHAPE_DXT1 = 0x60,
  SHAPE_DXT3 = 0x61,
  SHAPE_DXT5 = 0x62,
  SHAPE_PACKED = 0x80,
};

// Placement word bits.
enum : std::uint32_t {
  SHAPE_DATABYOFFSET = 0x1000,
  SHAPE_SWIZZLED = 0x2000,
};

// Header fields.
inline int SHAPE_code(const SHAPE* s) { return s[0]; }
std::uint32_t SHAPE_next(const SHAPE* s);
int SHAPE_width(const SHAPE* s);
int SHAPE_height(const SHAPE* s);
std::uint32_t SHAPE_placement(const SHAPE* s);
int SHAPE_levels(const SHAPE* s);  // extra levels after the first, 0 to 15
bool SHAPE_isswizzled(const SHAPE* s);
SHAPE* SHAPE_pixels(SHAPE* s);
const SHAPE* SHAPE_pixels(const SHAPE* s);
void SHAPE_setheader(SHAPE* s, int code, int width, int height, std::uint32_t placement);
void SHAPE_setnext(SHAPE* s, std::uint32_t next);
void SHAPE_setlevels(SHAPE* s, int levels);

// Type queries.
int SHAPE_bitsoftype(int type);
int SHAPE_bits(const SHAPE* s);
bool SHAPE_ispalette(int code);
bool SHAPE_isimage(int code);
bool SHAPE_isgsttype(int type);
bool SHAPE_isdxttype(int type);
int SHAPE_typeforbits(int bits);
int SHAPE_palettetypeforbits(int bits);
int SHAPE_rowbytes(const SHAPE* s);
// Bytes of a row of width pixels of a type (15 bits counted as 16).
std::size_t SHAPE_rowbytesoftype(int type, int width);

// Sizes.
std::size_t SHAPE_imagesize(int type, int width, int height, int levels, bool swizzled);
std::size_t SHAPE_blocksize(const SHAPE* block);
std::size_t SHAPE_chainsize(const SHAPE* block);
std::size_t SHAPE_datasize(int bits, int width, int height, int levels);
// Bytes of one level of an image of the type.
std::size_t SHAPE_levelsize(int type, int width, int height);
// Blocks in a chain start on 16-byte boundaries: a size rounded up to one.
inline std::size_t ShapeRound16(std::size_t v) { return (v + 15) & ~std::size_t(15); }

// GST geometry.
struct SHAPE_GstBlock {
  int width, height, extraBits;
};
SHAPE_GstBlock SHAPE_gstblock(int code);
std::size_t SHAPE_gstsize(int code, int width, int height);
int SHAPE_gstmode(int code);

// Creation and copies.
SHAPE* SHAPE_alloc(std::size_t size);  // C heap, 16-byte aligned; null on failure
SHAPE* SHAPE_create(int width, int height, int bits, int paletteBits, int levels, int textLength,
                    int infoLength);
void SHAPE_free(SHAPE* s);
void SHAPE_copychain(SHAPE* dst, const SHAPE* block);
SHAPE* SHAPE_clone(const SHAPE* block);

// Chain lookups.
const SHAPE* SHAPE_findpalette(const SHAPE* block);
const char* SHAPE_findtext(const SHAPE* block);
const SHAPE* SHAPE_findinfo(const SHAPE* block);

// Pixel positions from the start of the pixel data.
std::uint64_t SHAPE_swizzleoffset(int x, int y, int width, int height, int bits);
// Swizzled order covers exactly the pixels of a level only when both sides
// are powers of two; other images keep linear order under the swizzled bit.
bool SHAPE_swizzlefits(int width, int height);
std::uint64_t SHAPE_bitoffset(const SHAPE* s, int x, int y, int level);
SHAPE* SHAPE_pixeladdress(SHAPE* s, int x, int y, int level);

// Shape files: the whole file, checked, or null (with a print for a damaged
// file). SHAPE_checkfsh runs the same checks on bytes in memory.
SHAPE* SHAPE_loadfsh(const char* name, std::uint32_t loadFlags);
bool SHAPE_checkfsh(const void* data, std::size_t size);
int SHAPE_fshentryname(const SHAPE* file, int index, std::uint32_t* out);
// The image record of a directory entry of a loaded file, or null.
SHAPE* SHAPE_fshentry(SHAPE* file, int index);
int SHAPE_fshentrycount(const SHAPE* file);

// Packed image streams: the stream's length (bounded by limit), 0 when it
// does not end inside limit.
std::size_t PACK_streamlength(const void* stream, std::size_t limit);

// Conversion.
using SHAPE_RowConverter = void (*)(std::uint8_t* dst, const std::uint8_t* src, int count);
SHAPE* SHAPE_converttype(const SHAPE* s, int type, int opaque, int swizzle, int mips);
SHAPE* SHAPE_convert(const SHAPE* s, int type);
SHAPE* SHAPE_converttobits(const SHAPE* s, int bits);
SHAPE_RowConverter SHAPE_rowconverter(const SHAPE* s, int type, int opaque);
SHAPE* SHAPE_decode(const SHAPE* s);
// Prints that no conversion path leads from one type to the other (the
// conversion then gives null).
void SHAPE_reportunconvertible(int from, int to);
// The 256 32-bit entries of a palette block (null: none) for a source type.
void SHAPE_expandpalette(const SHAPE* palette, int sourceType, std::uint32_t* out);

// Levels and order.
SHAPE* SHAPE_halfsize(const SHAPE* s);
SHAPE* SHAPE_makemips(const SHAPE* s, int n);
SHAPE* SHAPE_makeallmips(const SHAPE* s);
bool SHAPE_swizzle(SHAPE* dst, const SHAPE* src);
SHAPE* SHAPE_swizzlecopy(const SHAPE* s);
SHAPE* SHAPE_unswizzlecopy(const SHAPE* s);

// GST shapes.
SHAPE* SHAPE_creategst(int code, const SHAPE* s, int paletteCode);
SHAPE* SHAPE_togst(const SHAPE* s, int code);
SHAPE* SHAPE_fromgst(const SHAPE* s);

// DXT blocks.
SHAPE* SHAPE_dxtencode(const SHAPE* s, int kind, int quality);
void SHAPE_dxtencodelevel(const std::uint32_t* pixels, std::uint8_t* blocks, int width, int height, int kind,
                          int quality);
void SHAPE_dxtencodeblock(const std::uint32_t* pixels, std::uint8_t* block, int rowLength, int blockWidth,
                          int blockHeight, int kind, std::uint32_t spreadLimit, int colourLimit,
                          std::uint32_t errorLimit);
// Decodes one 4 × 4 block of a DXT type into 16 0xAARRGGBB texels (row by
// row); decodeAlpha false keeps the colour block's alpha.
void SHAPE_dxtdecodeblock(int type, const std::uint8_t* block, std::uint32_t* texels, bool decodeAlpha);
