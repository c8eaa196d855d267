// ob2spkbank DESCRIPTION WAV_FOLDER HEADERS.big DATA.big: builds every bank
// of a description (see spkbank.h) and archives the ".hdr" headers and the
// ".dat" data members at matching indexes. Player-name banks ("pn" names)
// go last, where the speech system looks for them.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/archive/archivewriter.h"
#include "tools/spkbank/spkbank.h"

namespace {

bool SpkWrite(const char* path, const archivewriter::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) std::fprintf(stderr, "%s: cannot be written\n", path);
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DESCRIPTION WAV_FOLDER HEADERS.big DATA.big\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<spkbank::Bank> banks;
  std::string error;
  if (!spkbank::ParseBanks(text, argv[2], &banks, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::vector<archivewriter::Member> headers, data;
  for (int pass = 0; pass < 2; ++pass)
    for (const spkbank::Bank& b : banks) {
      const bool name = b.name.rfind("pn", 0) == 0;
      if (name != (pass == 1)) continue;
      if (b.name.empty() || b.name.find_first_of("/\\") != std::string::npos) {
        std::fprintf(stderr, "%s: a bank needs a plain name\n", argv[1]);
        return 1;
      }
      spkbank::Bytes h, d;
      if (!spkbank::WriteBank(b, &h, &d, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
      }
      headers.push_back({b.name + ".hdr", std::move(h)});
      data.push_back({b.name + ".dat", std::move(d)});
    }
  return SpkWrite(argv[3], archivewriter::WriteBig(headers)) && SpkWrite(argv[4], archivewriter::WriteBig(data)) ? 0 : 1;
}
