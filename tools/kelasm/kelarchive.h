#pragma once
// The shipped form of an assembled movie: a .big archive holding NAME.kel,
// NAME.const, one "N.em" scene model per meshed shape and, when the movie
// lists image pixels, NAME.fsh with one image record per image character.
#include <string>

#include "tools/archive/archivewriter.h"
#include "tools/kelasm/kelasm.h"

namespace kelasm {

// The model of one shape: a rectangle of two triangles over its bounds, in
// stage units at z 0. A fill draws with "GouraudKel" (position and colour);
// an image with "TextureKel" (position and texture coordinates, 0 0 at the
// top left corner, 1 1 at the bottom right), its primitive also named by
// the image's character index, the material its texture binds to.
archivewriter::Bytes ShapeModel(const ShapeMesh& mesh);
// The image file of the listed images (32-bit A8R8G8B8 records named by
// the decimal character index); empty when there are none.
archivewriter::Bytes ImageFile(const Output& out);
archivewriter::Bytes MovieArchive(const std::string& name, const Output& out);

}  // namespace kelasm
