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

// The frame core's scene projection with the depth test less-or-equal, or
// its screen-space projection with the depth test always passing (the
// player viewer and the player drawing switch between them).
void UseSceneProjection();
void UseScreenProjection();

}  // namespace GWLAB
