// ob2abkbuild DESCRIPTION FOLDER OUTPUT: assembles a code module from a
// description (see description.h); its bank descriptions lie beside it,
// WAV files and stream files come from FOLDER.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/abkbuild/description.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DESCRIPTION FOLDER OUTPUT\n", argv[0]);
    return 2;
  }
  std::vector<std::uint8_t> image;
  std::string error;
  if (!BuildModuleFromDescription(argv[1], argv[2], image, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  return out ? 0 : 1;
}
