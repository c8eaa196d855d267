#pragma once
// The soft-shadow batch on the device: its texture and the one draw of a
// frame's quads, flat on the pitch, blended, tested but not writing depth.
namespace GWLAB {

class TextureBase;

constexpr char const* kSoftShadowTexture = "data2/players/soft_shadow.dds";

// The texture of the batch (loaded when the soft-shadows node loads); null
// when the file is missing, and the quads then draw as their alpha in black.
TextureBase* LoadSoftShadowTexture();
void ReleaseSoftShadowTexture();
TextureBase* SoftShadowTexture();
// Draws the batch's triangles in one call through the current view and
// perspective; the triangles drawn.
int DrawSoftShadowBatch();

}  // namespace GWLAB
