// ob2_collisionwrite <description.txt> <out file>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/collisionwriter/collisionwriter.h"

// Accepts box, quad and tri lines alike, since it uses the mesh parser. Returns 2 for a wrong
// argument count and 1 for a step that failed.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <description.txt> <out file>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<CollisionMesh> meshes;
  std::string error;
  if (!COLLISION_parseMeshes(text.str(), &meshes, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const auto bytes = COLLISION_writeMeshes(meshes);
  // Opening truncates the file, so it waits until the bytes are complete. Binary mode keeps a byte
  // of value 10 from being expanded on Windows.
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
