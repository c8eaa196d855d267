#include "tools/collisionwriter/collisionwriter.h"

#include <cstring>
#include <sstream>

namespace {

void Put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>* out, std::uint16_t v) {
  out->push_back(static_cast<std::uint8_t>(v));
  out->push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutF(std::vector<std::uint8_t>* out, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  Put32(out, u);
}

// Corner i has x from bit 0, y from bit 1, z from bit 2.
constexpr std::uint16_t kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
constexpr std::uint16_t kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

}  // namespace

bool COLLISION_parseText(const std::string& text, std::vector<CollisionBox>* out, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word[0] == '#') continue;
    CollisionBox b;
    if (word != "box" || !(in >> b.name >> b.min[0] >> b.min[1] >> b.min[2] >> b.max[0] >> b.max[1] >> b.max[2])) {
      *error = "line " + std::to_string(number) + ": expected: box <name> minX minY minZ maxX maxY maxZ";
      return false;
    }
    out->push_back(b);
  }
  return true;
}

std::vector<std::uint8_t> COLLISION_write(const std::vector<CollisionBox>& boxes) {
  std::vector<std::uint8_t> out;
  Put32(&out, 1);
  Put32(&out, 0);
  Put32(&out, static_cast<std::uint32_t>(boxes.size()));
  for (const auto& b : boxes) {
    for (float f : b.min) PutF(&out, f);
    for (float f : b.max) PutF(&out, f);
    Put16(&out, 8);
    Put16(&out, 0);
    Put16(&out, 6);
    Put16(&out, 12);
    for (int i = 0; i < 8; ++i)
      for (int axis = 0; axis < 3; ++axis) PutF(&out, (i >> axis) & 1 ? b.max[axis] : b.min[axis]);
    for (const auto& f : kFaces)
      for (std::uint16_t v : f) Put16(&out, v);
    for (const auto& e : kEdges)
      for (std::uint16_t v : e) Put16(&out, v);
  }
  return out;
}
