// animbank-build DESCRIPTION.txt OUTPUT.bin: writes an animation bank image.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/animbank-build/animbank.h"

namespace {
// A failed open puts the stream in a failed state that write does not clear, so the one returned
// test covers both steps.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
}  // namespace

// Exits with 2 for a wrong argument count and 1 when reading, building or writing fails.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: animbank-build DESCRIPTION.txt OUTPUT.bin\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "animbank-build: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<uint8_t> image;
  std::string error;
  // The output path is opened only after Build succeeds, so a bad description leaves an existing
  // output file untouched.
  if (!animbank::Build(ss.str(), &image, &error)) {
    std::fprintf(stderr, "animbank-build: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!WriteFile(argv[2], image)) {
    std::fprintf(stderr, "animbank-build: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
