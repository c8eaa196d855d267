// The .big form of an assembled movie with its shape meshes and images.
#include "tools/kelasm/kelarchive.h"

#include <cstdio>

#include "tools/modelwriter/modelwriter.h"
#include "tools/shapewriter/shapewriter.h"

namespace kelasm {

archivewriter::Bytes ShapeModel(const ShapeMesh& mesh) {
  const float l = mesh.bounds[0], t = mesh.bounds[1], r = mesh.bounds[2], b = mesh.bounds[3];
  // Each row is x, y, u, v. The order top left, top right, bottom left, bottom right is what the
  // indices below count on.
  const float corners[4][4] = {{l, t, 0, 0}, {r, t, 1, 0}, {l, b, 0, 1}, {r, b, 1, 1}};
  modelfile::Primitive p;
  p.name = "shape";
  const bool textured = mesh.image >= 0;
  p.methodNames.push_back(textured ? "TextureKel" : "GouraudKel");
  if (textured) p.methodNames.push_back(std::to_string(mesh.image));
  p.type = 4;  // triangle list
  // Bytes per vertex: 12 for the position, plus 8 for two texture coordinates or 4 for a colour.
  // It has to match what the loop appends.
  p.stream0.stride = textured ? 20 : 16;
  for (const auto& c : corners) {
    modelfile::PutFloat(p.stream0.bytes, c[0]);
    modelfile::PutFloat(p.stream0.bytes, c[1]);
    modelfile::PutFloat(p.stream0.bytes, 0.0f);
    if (textured) {
      modelfile::PutFloat(p.stream0.bytes, c[2]);
      modelfile::PutFloat(p.stream0.bytes, c[3]);
    } else {
      modelfile::PutU32(p.stream0.bytes, mesh.fill);  // D3DCOLOR: 0xAARRGGBB
    }
  }
  // Both triangles use corners 1 and 2, the diagonal from top right to bottom left, so four
  // vertices cover the rectangle.
  p.indices = modelfile::Indices16({0, 1, 2, 2, 1, 3});
  modelfile::Mesh m;
  m.name = "shape";
  m.primitives.push_back(std::move(p));
  modelfile::Model model;
  model.name = std::to_string(mesh.character);
  // Puts the smaller bound first even when the source gives them reversed: left 10 and right 0
  // become 0 and 10.
  const float box[6] = {l < r ? l : r, t < b ? t : b, 0, l < r ? r : l, t < b ? b : t, 0};
  for (int i = 0; i < 6; ++i) model.box[i] = box[i];
  model.sphere[0] = (l + r) / 2, model.sphere[1] = (t + b) / 2;
  // Half of width plus height is at least the half diagonal, so the sphere encloses the rectangle:
  // 30 by 40 gives 35, with the corners 25 from the centre.
  model.sphere[3] = (box[3] - box[0] + box[4] - box[1]) / 2;
  model.meshes.push_back(std::move(m));
  return modelfile::Write(model);
}

archivewriter::Bytes ImageFile(const Output& out) {
  if (out.images.empty()) return {};
  std::vector<FshImage> records;
  for (const ImagePixels& image : out.images) {
    FshImage r;
    r.name = std::to_string(image.character);
    r.type = 0x7D;
    r.width = image.width;
    r.height = image.height;
    // Low byte first, so 0xAARRGGBB is stored as BB, GG, RR, AA.
    for (std::uint32_t argb : image.pixels)
      for (int shift = 0; shift < 32; shift += 8) r.pixels.push_back(static_cast<std::uint8_t>(argb >> shift));
    records.push_back(std::move(r));
  }
  return FSH_file(records);
}

archivewriter::Bytes MovieArchive(const std::string& name, const Output& out) {
  std::vector<archivewriter::Member> members = {{name + ".kel", out.kel}, {name + ".const", out.constants}};
  for (const ShapeMesh& mesh : out.meshes) members.push_back({std::to_string(mesh.character) + ".em", ShapeModel(mesh)});
  archivewriter::Bytes images = ImageFile(out);
  if (!images.empty()) members.push_back({name + ".fsh", std::move(images)});
  return archivewriter::WriteBig(members);
}

}  // namespace kelasm
