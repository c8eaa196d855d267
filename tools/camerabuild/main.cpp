// ob2_camerabuild <description.txt> <out file>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/camerabuild/camerabuild.h"

// Returns 2 for a wrong argument count and 1 when the input cannot be opened, the description does
// not parse or the output stream has failed. The output is opened only after parsing succeeds, so
// a rejected description leaves an existing file untouched.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ob2_camerabuild <description.txt> <out file>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<CameraSourceRecord> records;
  std::string error;
  if (!CAMERABUILD_parseText(text.str(), &records, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::vector<std::uint8_t> const bytes = CAMERABUILD_write(records);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 1;
}
