#pragma once
// Stadium collision files from a text description. Each non-empty line that
// does not start with '#' is one collision object:
//   box <name> minX minY minZ maxX maxY maxZ
//       8 corners, 6 faces as quads and 12 edges as pairs;
//   quad <name> x0 y0 z0 x1 y1 z1 x2 y2 z2 x3 y3 z3
//       one flat face (a slanted stand, a wall) with its 4 edges;
//   tri <name> x0 y0 z0 x1 y1 z1 x2 y2 z2
//       one triangle, written as a quad whose last two corners are the same.
// Each object's bounds are those of its corners.
#include <cstdint>
#include <string>
#include <vector>

struct CollisionBox {
  std::string name;
  float min[3], max[3];
};

struct CollisionMesh {
  std::string name;
  std::vector<float> vertices;  // 3 per corner
  std::vector<std::uint16_t> quads;  // 4 corner indices each
  std::vector<std::uint16_t> pairs;  // 2 corner indices each
};

bool COLLISION_parseText(const std::string& text, std::vector<CollisionBox>* out, std::string* error);
std::vector<std::uint8_t> COLLISION_write(const std::vector<CollisionBox>& boxes);

CollisionMesh COLLISION_boxMesh(const CollisionBox& box);
bool COLLISION_parseMeshes(const std::string& text, std::vector<CollisionMesh>* out, std::string* error);
std::vector<std::uint8_t> COLLISION_writeMeshes(const std::vector<CollisionMesh>& meshes);
