// simtable-build: writes a quick-result table file from its text form.
//   simtable-build <table.txt> <table.bin>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/simtable-build/simtablewriter.h"

// Exit status 2 means a wrong command line and 1 a failed read, parse or write.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: simtable-build <table.txt> <table.bin>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "simtable-build: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const auto bytes = SIMTABLE_fromText(text.str(), &error);
  // An empty result can stand for failure because a successful parse gives the full table, even
  // from an empty text.
  if (bytes.empty()) {
    std::fprintf(stderr, "simtable-build: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // Binary mode keeps bytes of value 10 from being expanded on Windows. Opening after the parse
  // spares an existing table when the text has an error.
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "simtable-build: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
