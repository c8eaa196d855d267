// animdata-write DESCRIPTION.txt OUTPUT.ebo: writes an animation data image
// (evaluator graphs, the node graph's object, clips) from its description
// (tools/ebo-write/animdesc.h).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/ebo-write/animdesc.h"

// Reads the whole description into memory, parses it into a writer and builds the image from that;
// the output file is opened only after both succeed, so a refused description leaves an existing
// output untouched. Exits with 2 for wrong arguments and 1 for a failed step.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: animdata-write DESCRIPTION.txt OUTPUT.ebo\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "animdata-write: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  ebowrite::AnimDataWriter writer;
  ebowrite::Output out;
  std::string error;
  if (!ebowrite::ParseAnimationData(ss.str(), &writer, &error) ||
      !ebowrite::BuildAnimationData(writer, &out, &error)) {
    std::fprintf(stderr, "animdata-write: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::ofstream file(argv[2], std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.image.data()), static_cast<std::streamsize>(out.image.size()));
  // One test after the write also catches a failed open.
  if (!file) {
    std::fprintf(stderr, "animdata-write: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
