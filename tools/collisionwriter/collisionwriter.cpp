/*
 * Turns a line-based description into the bytes of a collision file. Both parsers run through
 * EachLine, which hands a lambda the first word of a line and a stream standing at its arguments;
 * the lambda appends to the caller's list or fills in the error and stops the loop. Boxes and flat
 * faces all end up as a CollisionMesh, and COLLISION_writeMeshes is the single place where bytes
 * are laid out. Object names stay in memory and are not written.
 */
#include "tools/collisionwriter/collisionwriter.h"

#include <cstring>
#include <sstream>

namespace {

// Lowest byte first whatever the host's own order: 0x00000102 is stored as 02 01 00 00.
void Put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>* out, std::uint16_t v) {
  out->push_back(static_cast<std::uint8_t>(v));
  out->push_back(static_cast<std::uint8_t>(v >> 8));
}
// Stores the float's bit pattern, copied with memcpy because reading it through a cast pointer
// would be undefined. 1.0 is 0x3F800000 and comes out as 00 00 80 3F.
void PutF(std::vector<std::uint8_t>* out, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  Put32(out, u);
}

// Corner i has x from bit 0, y from bit 1, z from bit 2.
constexpr std::uint16_t kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
// The two corners of an edge differ in exactly one bit: the first four edges run along x, the next
// four along y, the last four along z.
constexpr std::uint16_t kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

std::string LineError(int number, const char* form) {
  return "line " + std::to_string(number) + ": expected: " + form;
}

// Values read before a failure stay in out, so callers pass a list they drop on error.
bool ReadFloats(std::istringstream& in, int count, std::vector<float>* out) {
  for (int i = 0; i < count; ++i) {
    float f;
    if (!(in >> f)) return false;
    out->push_back(f);
  }
  return true;
}

// A flat face of n corners (3 or 4) given in order around it.
CollisionMesh Face(const std::string& name, const std::vector<float>& corners, int n) {
  CollisionMesh m;
  m.name = name;
  m.vertices = corners;
  const std::uint16_t last = static_cast<std::uint16_t>(n - 1);
  // A triangle gets the quad 0, 1, 2, 2 but only the edges 0-1, 1-2 and 2-0, so the doubled corner
  // adds no edge of zero length.
  m.quads = {0, 1, 2, n == 4 ? std::uint16_t{3} : std::uint16_t{2}};
  for (std::uint16_t i = 0; i < n; ++i) {
    m.pairs.push_back(i);
    m.pairs.push_back(i == last ? std::uint16_t{0} : static_cast<std::uint16_t>(i + 1));
  }
  return m;
}

// Calls take(word, rest of the line, line number) for each line that is not
// empty or a comment, until it answers false.
template <class Take>
bool EachLine(const std::string& text, Take take) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before the skip below, so that blank and comment lines still count and an error
    // names the line as an editor shows it.
    ++number;
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word[0] == '#') continue;
    if (!take(word, in, number)) return false;
  }
  return true;
}

bool ReadBox(std::istringstream& in, CollisionBox* b) {
  return bool(in >> b->name >> b->min[0] >> b->min[1] >> b->min[2] >> b->max[0] >> b->max[1] >> b->max[2]);
}

constexpr const char* kBoxForm = "box <name> minX minY minZ maxX maxY maxZ";

}  // namespace

// Accepts box lines only. Boxes from lines before a bad one stay in out when this returns false.
bool COLLISION_parseText(const std::string& text, std::vector<CollisionBox>* out, std::string* error) {
  return EachLine(text, [&](const std::string& word, std::istringstream& in, int number) {
    CollisionBox b;
    if (word != "box" || !ReadBox(in, &b)) {
      *error = LineError(number, kBoxForm);
      return false;
    }
    out->push_back(b);
    return true;
  });
}

CollisionMesh COLLISION_boxMesh(const CollisionBox& b) {
  CollisionMesh m;
  m.name = b.name;
  // Corner 5 is binary 101, so it takes max x, min y and max z. kFaces and kEdges rely on this
  // numbering.
  for (int i = 0; i < 8; ++i)
    for (int axis = 0; axis < 3; ++axis) m.vertices.push_back((i >> axis) & 1 ? b.max[axis] : b.min[axis]);
  for (const auto& f : kFaces) m.quads.insert(m.quads.end(), f, f + 4);
  for (const auto& e : kEdges) m.pairs.insert(m.pairs.end(), e, e + 2);
  return m;
}
std::vector<std::uint8_t> COLLISION_write(const std::vector<CollisionBox>& boxes) {
  std::vector<CollisionMesh> meshes;
  for (const auto& b : boxes) meshes.push_back(COLLISION_boxMesh(b));
  return COLLISION_writeMeshes(meshes);
}

bool COLLISION_parseMeshes(const std::string& text, std::vector<CollisionMesh>* out, std::string* error) {
  return EachLine(text, [&](const std::string& word, std::istringstream& in, int number) {
    std::string name;
    std::vector<float> v;
    if (word == "box") {
      CollisionBox b;
      if (!ReadBox(in, &b)) {
        *error = LineError(number, kBoxForm);
        return false;
      }
      out->push_back(COLLISION_boxMesh(b));
    } else if (word == "quad") {
      if (!(in >> name) || !ReadFloats(in, 12, &v)) {
        *error = LineError(number, "quad <name> x0 y0 z0 x1 y1 z1 x2 y2 z2 x3 y3 z3");
        return false;
      }
      out->push_back(Face(name, v, 4));
    } else if (word == "tri") {
      if (!(in >> name) || !ReadFloats(in, 9, &v)) {
        *error = LineError(number, "tri <name> x0 y0 z0 x1 y1 z1 x2 y2 z2");
        return false;
      }
      out->push_back(Face(name, v, 3));
    } else {
      *error = "line " + std::to_string(number) + ": unknown object kind '" + word + "' (box, quad or tri)";
      return false;
    }
    return true;
  });
}

std::vector<std::uint8_t> COLLISION_writeMeshes(const std::vector<CollisionMesh>& meshes) {
  std::vector<std::uint8_t> out;
  Put32(&out, 1);
  Put32(&out, 0);
  Put32(&out, static_cast<std::uint32_t>(meshes.size()));
  for (const auto& m : meshes) {
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    // A mesh without corners skips the loop and keeps bounds of zero.
    for (std::size_t i = 0; i + 2 < m.vertices.size(); i += 3)
      for (std::size_t a = 0; a < 3; ++a) {
        float f = m.vertices[i + a];
        // The first corner sets both bounds. Without that, the zeros above would count as a
        // corner, and an object spanning 2 to 5 would get a minimum of 0.
        if (i == 0 || f < lo[a]) lo[a] = f;
        if (i == 0 || f > hi[a]) hi[a] = f;
      }
    for (float f : lo) PutF(&out, f);
    for (float f : hi) PutF(&out, f);
    // Counts and corner indices take 16 bits, so a mesh has to stay within 65535 of each. A box
    // writes 8, 0, 6, 12 here and takes 224 bytes in all: 24 of bounds, 8 of counts, 96 of
    // corners, 48 of quads and 48 of pairs.
    Put16(&out, static_cast<std::uint16_t>(m.vertices.size() / 3));
    Put16(&out, 0);
    Put16(&out, static_cast<std::uint16_t>(m.quads.size() / 4));
    Put16(&out, static_cast<std::uint16_t>(m.pairs.size() / 2));
    for (float f : m.vertices) PutF(&out, f);
    for (std::uint16_t v : m.quads) Put16(&out, v);
    for (std::uint16_t v : m.pairs) Put16(&out, v);
  }
  return out;
}
