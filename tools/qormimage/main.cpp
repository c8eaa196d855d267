// ob2qormimage OUTPUT: writes the message-module image "Kaso2.csi" that
// declares every entry of the audio message catalogue.
#include <cstdio>
#include <fstream>

#include "engine/audio/format/catalogue.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  const auto image = AUDIOCAT_buildImage();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  return out ? 0 : 1;
}
