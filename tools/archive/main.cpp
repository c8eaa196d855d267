// ob2archive: makes the engine's archives and packed files from plain files.
//   ob2archive big OUT.big [-v F|1..8] [-t] NAME=PATH ...
//   ob2archive c0fb OUT NAME=PATH ...
//   ob2archive pack IN OUT [-s]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/archive/archivewriter.h"

namespace {

bool ReadFile(const std::string& path, archivewriter::Bytes* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::string& path, const archivewriter::Bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  return bool(out);
}

int Usage() {
  std::fprintf(stderr,
               "usage: ob2archive big OUT [-v F|1..8] [-t] NAME=PATH...\n"
               "       ob2archive c0fb OUT NAME=PATH...\n"
               "       ob2archive pack IN OUT [-s]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string cmd = argv[1];
  try {
    if (cmd == "pack") {
      if (argc < 4) return Usage();
      archivewriter::Bytes in;
      if (!ReadFile(argv[2], &in)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
      }
      bool skipped = argc > 4 && std::strcmp(argv[4], "-s") == 0;
      return WriteFile(argv[3], archivewriter::Pack(in, skipped)) ? 0 : 1;
    }
    if (cmd != "big" && cmd != "c0fb") return Usage();
    char version = 'F';
    bool trailer = false;
    std::vector<archivewriter::Member> members;
    for (int i = 3; i < argc; ++i) {
      std::string a = argv[i];
      if (a == "-v" && i + 1 < argc) {
        version = argv[++i][0];
        continue;
      }
      if (a == "-t") {
        trailer = true;
        continue;
      }
      auto eq = a.find('=');
      if (eq == std::string::npos) return Usage();
      archivewriter::Member m;
      m.name = a.substr(0, eq);
      if (!ReadFile(a.substr(eq + 1), &m.data)) {
        std::fprintf(stderr, "cannot read %s\n", a.substr(eq + 1).c_str());
        return 1;
      }
      members.push_back(std::move(m));
    }
    auto out = cmd == "big" ? archivewriter::WriteBig(members, version, trailer)
                            : archivewriter::WriteC0FB(members);
    return WriteFile(argv[2], out) ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ob2archive: %s\n", e.what());
    return 1;
  }
}
