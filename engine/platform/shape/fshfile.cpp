// Shape files: loading, and the checks every block of a loaded file passes
// before anything reads it.
#include <algorithm>
#include <cstring>

#include "engine/platform/shape/glyph.h"
#include "engine/platform/shape/shape.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/print.h"

namespace {

// Copying the bytes lets p have any alignment, as offsets taken from a file may.
std::uint32_t Read32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The size of the block at pos, or 0 when it does not lie inside the file.
std::size_t CheckedBlockSize(const std::uint8_t* file, std::size_t size, std::size_t pos) {
  // The first test keeps size - pos from wrapping round. Past this line the 16 header bytes can be
  // read.
  if (pos > size || size - pos < 16) return 0;
  const std::uint8_t* b = file + pos;
  std::size_t room = size - pos;
  int code = b[0];
  std::size_t n;
  switch (code) {
    case 'i':
    case 'o':
    case '|':
      n = SHAPE_blocksize(b);
      break;
    case 'p': {
      // The block is a string from byte 4 on, so its size runs through the terminator: a zero at
      // byte 9 gives 10. The search is held to the bytes left in the file.
      const void* end = std::memchr(b + 4, 0, room - 4);
      if (!end) return 0;
      n = std::size_t(static_cast<const std::uint8_t*>(end) - b) + 1;
      break;
    }
    default:
      if (code & 0x80) {
        if (!SHAPE_bitsoftype(code)) return 0;
        std::size_t len = PACK_streamlength(b + 16, room - 16);
        if (!len) return 0;
        // The announced size must be the inner image's, so that unpacking
        // allocates no more than the stream says.
        std::size_t h = (b[16] & 1) ? 5 : 2;
        // Three bytes, high byte first: 01 00 00 announces 65536. The flag bit in the stream's
        // first byte moves them three bytes further on.
        std::size_t announced = std::size_t(b[16 + h]) << 16 | std::size_t(b[17 + h]) << 8 | b[18 + h];
        std::size_t inner = SHAPE_imagesize(code & 0x7f, SHAPE_width(b), SHAPE_height(b), SHAPE_levels(b),
                                            SHAPE_isswizzled(b));
        // SHAPE_imagesize counts the 16-byte block header and the stream does not, hence the 16
        // added here.
        if (!announced || !SHAPE_isimage(code & 0x7f) || inner != announced + 16) return 0;
        n = 16 + len;
      } else if (SHAPE_ispalette(code)) {
        if (SHAPE_width(b) > 256 || SHAPE_width(b) < 1) return 0;
        n = SHAPE_blocksize(b);
      } else if (SHAPE_isimage(code)) {
        if (SHAPE_width(b) < 1 || SHAPE_height(b) < 1) return 0;
        if (SHAPE_placement(b) & SHAPE_DATABYOFFSET) {
          // The word at 16 is the offset to the pixels. Below 20 it would point back into the
          // header or into the word itself.
          if (room < 20 || Read32(b + 16) < 20) return 0;
        }
        n = SHAPE_blocksize(b);
      } else {
        n = 16;  // a block kind this library does not read
      }
  }
  return n && n <= room ? n : 0;
}

// Follows the links from one block to the next until a link of 0. A link is at least 16, so pos
// grows on each turn and a damaged chain cannot loop for ever.
bool CheckChain(const std::uint8_t* file, std::size_t size, std::size_t pos) {
  for (;;) {
    std::size_t n = CheckedBlockSize(file, size, pos);
    if (!n) return false;
    // The low byte of the first word is the block's type and the upper 24 bits are the link,
    // counted from this block and not from the file.
    std::uint32_t next = Read32(file + pos) >> 8;
    if (!next) return true;
    if (next < 16 || next > size - pos) return false;
    // Pixels kept in place end before the next block: more levels or a
    // larger size than the record holds would read its attachments.
    const std::uint8_t* b = file + pos;
    if (SHAPE_isimage(b[0]) && !(SHAPE_placement(b) & SHAPE_DATABYOFFSET) && n > next) return false;
    pos += next;
  }
}

}  // namespace

bool SHAPE_checkfsh(const void* data, std::size_t size) {
  const std::uint8_t* file = static_cast<const std::uint8_t*>(data);
  if (!file || size < 16) return false;
  if (std::memcmp(file, "SHPI", 4) && std::memcmp(file, "SHPS", 4)) return false;
  std::uint32_t count = Read32(file + 8);
  // Dividing the room instead of multiplying the count avoids overflow. A file of 48 bytes has
  // room for (48 - 16) / 8 = 4 directory entries.
  if (count > (size - 16) / 8) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t off = Read32(file + 16 + 8 * i + 4);
    if (off < 16 || off >= size) return false;
    // A font record is no chain of blocks, so it gets its own check, bounded by the end of the
    // file.
    if (size - off >= 4 && !std::memcmp(file + off, "FNTF", 4)) {
      if (!GLYPH_checkfont(file + off, size - off)) return false;
      continue;
    }
    if (!CheckChain(file, size, off)) return false;
  }
  return true;
}

SHAPE* SHAPE_loadfsh(const char* name, std::uint32_t loadFlags) {
  if (!name) return nullptr;
  char path[132];
  std::size_t len = strnlen(name, 128);
  // The longest name, 127 characters, plus ".fsh" and its terminator fills the 132 bytes of path
  // exactly.
  if (len > 127) return nullptr;
  std::memcpy(path, name, len + 1);
  const char* sep = nullptr;
  // Only a dot after the last separator counts as an extension: "a.b/car" still becomes
  // "a.b/car.fsh".
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == ':' || *p == '\\') sep = p;
  if (!std::strchr(sep ? sep : path, '.')) std::memcpy(path + len, ".fsh", 5);
  std::uint64_t size = 0;
  SHAPE* file = static_cast<SHAPE*>(FILE_loadunpacked(path, loadFlags, &size));
  if (!file) return nullptr;
  // A file of another kind is refused silently; one with the right tag that fails the check below
  // is also reported.
  if (size < 4 || (std::memcmp(file, "SHPI", 4) && std::memcmp(file, "SHPS", 4))) {
    FILE_free(file);
    return nullptr;
  }
  if (!SHAPE_checkfsh(file, std::size_t(size))) {
    PRINT_printf(PRINT_GRAPHICS, "SHAPE_loadfsh - damaged shape file %s\n", path);
    FILE_free(file);
    return nullptr;
  }
  return file;
}

int SHAPE_fshentrycount(const SHAPE* file) { return file ? int(Read32(file + 8)) : 0; }

int SHAPE_fshentryname(const SHAPE* file, int index, std::uint32_t* out) {
  if (!file || index < 0 || std::uint32_t(index) >= Read32(file + 8)) return 0;
  *out = Read32(file + 16 + 8 * index);
  return 1;
}

// The result points into the loaded file and lasts as long as it does. Entry 2 has its name at
// byte 32 and its offset, counted from the file's start, at byte 36.
SHAPE* SHAPE_fshentry(SHAPE* file, int index) {
  if (!file || index < 0 || std::uint32_t(index) >= Read32(file + 8)) return nullptr;
  return file + Read32(file + 16 + 8 * index + 4);
}
