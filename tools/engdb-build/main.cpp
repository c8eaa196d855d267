// engdb-build DESCRIPTION.txt OUTPUT.db: writes a database file.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/engdb-build/engdbwriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: engdb-build DESCRIPTION.txt OUTPUT.db\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "engdb-build: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  engdb::Description d;
  std::string error;
  if (!engdb::Parse(ss.str(), &d, &error)) {
    std::fprintf(stderr, "engdb-build: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::vector<std::uint8_t> bytes = engdb::Build(d, &error);
  if (bytes.empty()) {
    std::fprintf(stderr, "engdb-build: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "engdb-build: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
