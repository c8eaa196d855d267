// ob2sndbank DESCRIPTION WAV_FOLDER OUTPUT: builds a sample bank from the
// WAV files a description names (see description.h for its words).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sndbank/description.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DESCRIPTION WAV_FOLDER OUTPUT\n", argv[0]);
    return 2;
  }
  std::vector<std::uint8_t> bank;
  std::string error;
  if (!BuildBankFromDescription(argv[1], argv[2], bank, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
    return 1;
  }
  return 0;
}
