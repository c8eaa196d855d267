#pragma once
// The vector-UI host's render services on the engine's renderer: shape
// meshes become model instances (parsed from the archive's ".em" models),
// images textures of the texture manager, text sprites rendered texts drawn
// as "TextureKel" quads, masks counts in the stencil buffer, all under the
// GUI pass's world transform and a pixel projection of the viewport.
// Render thread only; the frame core (device, buffer and texture managers)
// must be up between install and remove.
#include <cstdint>

// Fills the movie host's, the drawing host's and the GUI host's render
// entries; remove empties them again and frees what the services hold.
void KelRenderInstall();
void KelRenderRemove();
bool KelRenderInstalled();

// What the last frame drew (tests, diagnostics).
struct KelRenderCounters {
  int meshDraws = 0, spriteDraws = 0, maskWrites = 0, stencilClears = 0;
  int liveObjects = 0, liveSprites = 0;
};
const KelRenderCounters& KelRenderCount();
void KelRenderResetCounters();
// The GUI pass's world transform (row vectors) as the last
// setWorldTransform left it.
const float* KelRenderGuiWorld();
