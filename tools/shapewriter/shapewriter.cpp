/*
 * Builds the bytes of a shape file in memory, with numbers stored low byte first. FSH_file
 * reserves the header and directory, then appends what FSH_record returns for each image and fills
 * in offsets and the total size as they become known. Within a record the blocks form a chain that
 * starts at the image header, and Link writes the distance to a new block into the one before it.
 * Records start on 16-byte boundaries and are padded to 16 bytes, so alignment worked out inside a
 * record also holds in the file.
 */
#include "tools/shapewriter/shapewriter.h"

#include <cstring>
#include <utility>

namespace {

// Overwrites four bytes in place, so the vector must already reach at + 4.
void Put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = std::uint8_t(x >> (8 * i));
}

void Align16(std::vector<std::uint8_t>& v) { v.resize((v.size() + 15) & ~std::size_t(15), 0); }

// Appends a block and links the previous one to it.
void Link(std::vector<std::uint8_t>& out, std::size_t& last, const std::vector<std::uint8_t>& block) {
  Align16(out);
  std::size_t at = out.size();
  // The low byte keeps the block's code and the upper 24 bits take the distance. A type 0x7B image
  // with 100 pixel bytes ends at 116, the next block starts at 128, and the word becomes
  // 0x0000807B. The last block keeps distance 0.
  std::uint32_t word = out[last] | std::uint32_t(at - last) << 8;
  Put32(out, last, word);
  out.insert(out.end(), block.begin(), block.end());
  last = at;
}

// Bytes 1 to 3 stay zero for Link to fill.
std::vector<std::uint8_t> Header(int code, int w, int h, std::uint32_t placement) {
  std::vector<std::uint8_t> b(16, 0);
  b[0] = std::uint8_t(code);
  b[4] = std::uint8_t(w), b[5] = std::uint8_t(w >> 8);
  b[6] = std::uint8_t(h), b[7] = std::uint8_t(h >> 8);
  Put32(b, 12, placement);
  return b;
}

}  // namespace

std::vector<std::uint8_t> FSH_record(const FshImage& im) {
  // The level count sits in the top four bits of the last header word.
  std::vector<std::uint8_t> out = Header(im.type, im.width, im.height, std::uint32_t(im.levels) << 28);
  out.insert(out.end(), im.pixels.begin(), im.pixels.end());
  std::size_t last = 0;
  if (im.paletteCode) {
    std::vector<std::uint8_t> p = Header(im.paletteCode, im.paletteEntries, 1, 0);
    p.insert(p.end(), im.palette.begin(), im.palette.end());
    Link(out, last, p);
  }
  if (!im.longName.empty()) {
    std::vector<std::uint8_t> p(4, 0);
    p[0] = 'p';
    p.insert(p.end(), im.longName.begin(), im.longName.end());
    p.push_back(0);
    Link(out, last, p);
  }
  if (!im.comment.empty()) {
    std::vector<std::uint8_t> o(8, 0);
    o[0] = 'o';
    // The length includes the closing zero: "abc" is stored as 4.
    Put32(o, 4, std::uint32_t(im.comment.size() + 1));
    o.insert(o.end(), im.comment.begin(), im.comment.end());
    o.push_back(0);
    Link(out, last, o);
  }
  Align16(out);
  return out;
}

std::vector<std::uint8_t> FSH_file(const std::vector<FshImage>& images) {
  std::vector<std::uint8_t> out(16 + 8 * images.size(), 0);
  std::memcpy(out.data(), "SHPI", 4);
  Put32(out, 8, std::uint32_t(images.size()));
  std::memcpy(out.data() + 12, "G001", 4);
  Align16(out);
  for (std::size_t i = 0; i < images.size(); ++i) {
    std::string name = images[i].name;
    // Pads a short name with spaces and cuts a longer one, so the copy below always has four
    // bytes.
    name.resize(4, ' ');
    std::memcpy(out.data() + 16 + 8 * i, name.data(), 4);
    // The offset counts from the start of the file and must be taken before the record is
    // appended.
    Put32(out, 16 + 8 * i + 4, std::uint32_t(out.size()));
    std::vector<std::uint8_t> rec = FSH_record(images[i]);
    out.insert(out.end(), rec.begin(), rec.end());
  }
  Put32(out, 4, std::uint32_t(out.size()));
  return out;
}

FshImage FSH_indexedImage(const std::string& name, int width, int height, std::vector<std::uint8_t> pixels)
{
  FshImage image;
  image.name = name;
  image.type = 0x7B;
  image.width = width;
  image.height = height;
  image.pixels = std::move(pixels);
  image.paletteCode = 0x2A;
  image.palette.assign(256 * 4, 0);
  image.paletteEntries = 256;
  return image;
}
