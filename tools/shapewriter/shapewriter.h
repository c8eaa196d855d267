#pragma once
// Builds shape files: a "SHPI" header, a directory of four-character names
// and image records, each with an optional palette, name and comment block.
#include <cstdint>
#include <string>
#include <vector>

struct FshImage {
  std::string name;  // directory name, four characters (padded with spaces)
  int type = 0x7D;   // image type code
  int width = 0, height = 0;
  int levels = 0;    // extra mip levels held in pixels
  std::vector<std::uint8_t> pixels;
  int paletteCode = 0;  // 0: no palette block
  std::vector<std::uint8_t> palette;  // entries in the palette code's layout
  int paletteEntries = 0;
  std::string longName;  // 'p' block when not empty
  std::string comment;   // 'o' block when not empty
};

// An 8-bit paletted image (type 0x7B) with a blank 256-entry 0x2A palette:
// the bytes are read as they are (coverage maps).
FshImage FSH_indexedImage(const std::string& name, int width, int height, std::vector<std::uint8_t> pixels);

// One image record with its attached blocks.
std::vector<std::uint8_t> FSH_record(const FshImage& image);
std::vector<std::uint8_t> FSH_file(const std::vector<FshImage>& images);
