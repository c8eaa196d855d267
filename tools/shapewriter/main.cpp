// Turns PNG or BMP pictures into a shape file.
// Usage: ob2_fshwrite <out.fsh> [--type 32|16|15|4444|8] [--comment TEXT]
//                     [--longname TEXT] NAME=<picture.png|picture.bmp> ...
// Options apply to the pictures after them. Type 8 writes palette indices with
// a 32-bit palette and needs a picture of at most 256 colours.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/shapewriter/shapewriter.h"

namespace {

using Pixels = std::vector<std::uint32_t>;  // 0xAARRGGBB

// Uses libpng's simplified interface, which converts the picture's own format to the one asked
// for. Rows come out top first, as ReadBmp also gives them.
bool ReadPng(const std::string& path, int& w, int& h, Pixels& out) {
  png_image image;
  // libpng wants the structure zeroed and its version set before reading begins.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The bytes B, G, R, A in memory read as 0xAARRGGBB on a little-endian machine, which is the
  // layout Encode takes apart.
  image.format = PNG_FORMAT_BGRA;
  w = int(image.width), h = int(image.height);
  out.resize(std::size_t(w) * h);
  // A row stride of 0 means rows without gaps, which fits the buffer of w * h pixels.
  bool ok = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
  png_image_free(&image);
  return ok;
}

// Reads n bytes, low byte first, without a bounds check. The 54-byte minimum in ReadBmp covers the
// header fields it reads this way.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= std::uint32_t(b[at + i]) << (8 * i);
  return v;
}

// Uncompressed 24- and 32-bit BMP files.
bool ReadBmp(const std::string& path, int& w, int& h, Pixels& out) {
  std::ifstream f(path, std::ios::binary);
  std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(f)), {});
  // 54 bytes are the 14-byte file header and the 40-byte info header. A file that could not be
  // opened gives an empty vector and fails here too.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  std::uint32_t data = Le(b, 10, 4);
  std::int32_t bw = std::int32_t(Le(b, 18, 4)), bh = std::int32_t(Le(b, 22, 4));
  int bits = int(Le(b, 28, 2)), compression = int(Le(b, 30, 4));
  if ((bits != 24 && bits != 32) || (compression != 0 && compression != 3) || bw <= 0 || bh == 0) return false;
  // A positive height means the file's first row is the bottom one, and a negative height means it
  // is the top one.
  bool bottomUp = bh > 0;
  w = bw, h = bottomUp ? bh : -bh;
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3)
  // & ~3 gives 16.
  std::size_t stride = (std::size_t(w) * bits / 8 + 3) & ~std::size_t(3);
  if (data + stride * std::size_t(h) > b.size()) return false;
  out.resize(std::size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = &b[data + stride * std::size_t(bottomUp ? h - 1 - y : y)];
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = row + std::size_t(x) * bits / 8;
      // 24-bit pixels have no alpha byte, so they become opaque.
      std::uint32_t a = bits == 32 ? p[3] : 255;
      out[std::size_t(y) * w + x] = a << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
  }
  return true;
}

void Put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.push_back(std::uint8_t(x));
  v.push_back(std::uint8_t(x >> 8));
}

// Appends the pixels to im and sets its type code. The direct colour types are finished by the
// first loop; type 8 adds nothing there and is built after the second switch. An unknown type, or
// too many colours for type 8, gives false.
bool Encode(FshImage& im, const Pixels& px, int bits) {
  for (std::uint32_t c : px) {
    std::uint32_t a = c >> 24, r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
    switch (bits) {
      case 32: for (int k = 0; k < 4; ++k) im.pixels.push_back(std::uint8_t(c >> (8 * k))); break;
      // 5, 6 and 5 bits, alpha dropped: FF8000 gives 31 << 11 | 32 << 5 | 0 = 0xFC00, stored as 00
      // FC.
      case 16: Put16(im.pixels, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3); break;
      // Alpha shrinks to the top bit, set from 128 upwards.
      case 15: Put16(im.pixels, (a >= 128 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3); break;
      case 4444: Put16(im.pixels, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4); break;
      default: break;
    }
  }
  switch (bits) {
    case 32: im.type = 0x7D; return true;
    case 16: im.type = 0x78; return true;
    case 15: im.type = 0x7E; return true;
    case 4444: im.type = 0x6D; return true;
    case 8: break;
    default: return false;
  }
  // Indices are given in order of first appearance. The key holds alpha too, so two pixels that
  // differ in alpha alone take two palette entries.
  std::map<std::uint32_t, int> index;
  std::vector<std::uint32_t> colours;
  for (std::uint32_t c : px) {
    auto it = index.find(c);
    if (it == index.end()) {
      // An index is one byte, so a 257th colour has no place. The image is left half filled, and
      // main drops it and stops.
      if (colours.size() == 256) return false;
      it = index.emplace(c, int(colours.size())).first;
      colours.push_back(c);
    }
    im.pixels.push_back(std::uint8_t(it->second));
  }
  // Filled up with zeros so that the palette agrees with the 256 entries declared below, even for
  // a picture of few colours.
  colours.resize(256, 0);
  im.type = 0x7B;
  im.paletteCode = '*';
  im.paletteEntries = 256;
  for (std::uint32_t c : colours)
    for (int k = 0; k < 4; ++k) im.palette.push_back(std::uint8_t(c >> (8 * k)));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ob2_fshwrite <out.fsh> [--type 32|16|15|4444|8] [--comment TEXT] "
                         "[--longname TEXT] NAME=<picture> ...\n");
    return 2;
  }
  int bits = 32;
  std::string comment, longName;
  std::vector<FshImage> images;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // An option that is the last argument has no value, so it falls through to the NAME=picture
    // check and is refused there.
    if ((a == "--type" || a == "--comment" || a == "--longname") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--type") bits = std::atoi(v.c_str());
      else if (a == "--comment") comment = v;
      else longName = v;
      continue;
    }
    std::size_t eq = a.find('=');
    // eq is also the length of the name, which must be 1 to 4 characters to fit the directory
    // entry.
    if (eq == std::string::npos || eq == 0 || eq > 4) {
      std::fprintf(stderr, "ob2_fshwrite: expected NAME=picture, got %s\n", a.c_str());
      return 2;
    }
    // The split is at the first '=', so the path may contain more of them.
    std::string path = a.substr(eq + 1);
    FshImage im;
    im.name = a.substr(0, eq);
    Pixels px;
    // Files with other endings go to ReadBmp, which refuses those without the BM mark.
    bool png = path.size() > 4 && (path.compare(path.size() - 4, 4, ".png") == 0 || path.compare(path.size() - 4, 4, ".PNG") == 0);
    // The record header keeps width and height in 16 bits each, so larger values would lose their
    // upper bits.
    if (!(png ? ReadPng(path, im.width, im.height, px) : ReadBmp(path, im.width, im.height, px)) ||
        im.width > 65535 || im.height > 65535) {
      std::fprintf(stderr, "ob2_fshwrite: cannot read %s\n", path.c_str());
      return 1;
    }
    if (!Encode(im, px, bits)) {
      std::fprintf(stderr, "ob2_fshwrite: %s cannot be written as type %d\n", path.c_str(), bits);
      return 1;
    }
    im.comment = comment;
    im.longName = longName;
    images.push_back(std::move(im));
  }
  std::vector<std::uint8_t> file = FSH_file(images);
  // Opened after the pictures have been read and encoded, so a bad picture leaves an existing
  // output file alone.
  FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size()) return 1;
  // Buffered bytes may reach the disk as late as the close, so its result counts too.
  return std::fclose(out) == 0 ? 0 : 1;
}
