// mixrender SCENE OUT.wav
#include <cstdio>
#include <string>

#include "tools/mixrender/mixrender.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mixrender SCENE OUT.wav\n");
    return 2;
  }
  std::string error;
  if (!MixRender(argv[1], argv[2], &error)) {
    std::fprintf(stderr, "mixrender: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
