// ob2evtbuild DESCRIPTION OUTPUT: writes an event rule file ("pbp_xxx.evt")
// from its text description (see spkbank.h for the words).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/spkbank/spkbank.h"

// Reads the whole description, parses it into a RuleFile and builds the output bytes in memory.
// The output is opened only after that, so a bad description leaves an existing output file as it
// was. The exit status is 2 for a wrong argument count, 1 for other failures and 0 on success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DESCRIPTION OUTPUT\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && text.empty()) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  spkbank::RuleFile file;
  spkbank::Bytes bytes;
  std::string error;
  // The || runs WriteEvents only when parsing succeeded, and both share one error text.
  if (!spkbank::ParseEvents(text, &file, &error) || !spkbank::WriteEvents(file, &bytes, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
