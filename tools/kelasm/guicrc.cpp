// guicrc: the expected CRCs of the shipped GUI archives, computed with the
// file layer's CRC over each archive's bytes, written as the rows
// {"movie name", 0x........u}, that the GUI host records at front-end start.
//   guicrc OUT.inc NAME=ARCHIVE...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/sys/archive.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: guicrc OUT.inc NAME=ARCHIVE...\n");
    return 2;
  }
  std::string rows = "// Written by guicrc at build time: the shipped GUI archives' CRCs.\n";
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "guicrc: \"%s\" is not NAME=ARCHIVE\n", argv[i]);
      return 2;
    }
    std::ifstream in(arg.substr(eq + 1), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad() || bytes.empty()) {
      std::fprintf(stderr, "guicrc: cannot read %s\n", arg.substr(eq + 1).c_str());
      return 1;
    }
    char row[160];
    std::snprintf(row, sizeof row, "{\"%s\", 0x%08xu},\n", arg.substr(0, eq).c_str(),
                  unsigned(CRC32_block(bytes.data(), bytes.size())));
    rows += row;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << rows;
  out.close();
  if (!out) {
    std::fprintf(stderr, "guicrc: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
