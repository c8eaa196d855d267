// kelasm: assembles a movie source into NAME.kel and NAME.const.
//   kelasm SOURCE OUT_BASE [--big OUT.big NAME]
// With --big the two files also go into a .big archive as NAME.kel and
// NAME.const (the form a movie is shipped in), with the shapes' meshes and
// the images' file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/kelasm/kelarchive.h"
#include "tools/kelasm/kelasm.h"

namespace {

bool Write(const std::string& path, const std::vector<std::uint8_t>& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) std::fprintf(stderr, "kelasm: cannot write %s\n", path.c_str());
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 6) {
    std::fprintf(stderr, "usage: kelasm SOURCE OUT_BASE [--big OUT.big NAME]\n");
    return 2;
  }
  if (argc == 6 && std::string(argv[3]) != "--big") {
    std::fprintf(stderr, "usage: kelasm SOURCE OUT_BASE [--big OUT.big NAME]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kelasm: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  kelasm::Output out;
  std::string error;
  if (!kelasm::Assemble(source, &out, &error)) {
    // "line N: what" becomes "SOURCE:N: what", as compilers say it.
    std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str() + 5);
    return 1;
  }
  std::string base = argv[2];
  if (!Write(base + ".kel", out.kel) || !Write(base + ".const", out.constants)) return 1;
  if (argc == 6) {
    std::string name = argv[5];
    if (!Write(argv[4], kelasm::MovieArchive(name, out))) return 1;
  }
  return 0;
}
