// ebo-write DESCRIPTION.txt OUTPUT.ebo: writes a data image (and, for an
// external string table, OUTPUT.ebo.strings).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/ebo-write/ebowriter.h"

namespace {
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ebo-write DESCRIPTION.txt OUTPUT.ebo\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "ebo-write: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  ebowrite::Output out;
  std::string error;
  if (!ebowrite::Build(ss.str(), &out, &error)) {
    std::fprintf(stderr, "ebo-write: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::string path = argv[2];
  if (!WriteFile(path, out.image) || (!out.strings.empty() && !WriteFile(path + ".strings", out.strings))) {
    std::fprintf(stderr, "ebo-write: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
