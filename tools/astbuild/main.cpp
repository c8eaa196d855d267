// ob2astbuild OUTPUT [--gstr] [--format pcm16|pcm8|adpcm] [--chunk FRAMES] WAV...:
// writes a stream file with one item per WAV file, in order.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/astbuild/astwriter.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT [--gstr] [--format pcm16|pcm8|adpcm] [--chunk FRAMES] WAV...\n", argv[0]);
    return 2;
  }
  std::vector<ast::Item> items;
  ast::Item proto;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--gstr") {
      proto.gstr = true;
    } else if (a == "--format" && i + 1 < argc) {
      const std::string f = argv[++i];
      proto.format = f == "adpcm" ? 10 : f == "pcm8" ? 9 : 8;
    } else if (a == "--chunk" && i + 1 < argc) {
      proto.chunkFrames = std::uint32_t(std::strtoul(argv[++i], nullptr, 10));
    } else {
      std::ifstream in(a, std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
      ast::Item item = proto;
      std::string error;
      if (!in.good() && bytes.empty()) {
        std::fprintf(stderr, "%s: cannot be read\n", a.c_str());
        return 1;
      }
      if (!ParseWav(bytes, item.wav, error)) {
        std::fprintf(stderr, "%s: %s\n", a.c_str(), error.c_str());
        return 1;
      }
      items.push_back(std::move(item));
    }
  }
  const auto out = ast::Write(items);
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  return file ? 0 : 1;
}
