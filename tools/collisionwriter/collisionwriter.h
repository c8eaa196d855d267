#pragma once
// Stadium collision files from a text description. Each non-empty line that
// does not start with '#' reads: box <name> minX minY minZ maxX maxY maxZ.
// A box becomes one collision object with its 8 corners, 6 faces as quads
// and 12 edges as pairs.
#include <cstdint>
#include <string>
#include <vector>

struct CollisionBox {
  std::string name;
  float min[3], max[3];
};

bool COLLISION_parseText(const std::string& text, std::vector<CollisionBox>* out, std::string* error);
std::vector<std::uint8_t> COLLISION_write(const std::vector<CollisionBox>& boxes);
