#pragma once
// The screen grab of the post effects: the back buffer scaled into a
// 256 x 256 render-target texture.
#include "platform/d3d9/d3d9.h"

namespace GWGL {
class RenderContext;
class TextureHandle;
}

namespace GWLAB {

constexpr int kGrabSize = 256;

// Only for the screen's own back-buffer format (null otherwise, or when
// no texture can be made). The texture lives until the next grab or
// ReleaseGrab.
GWGL::TextureHandle* GrabScreen(D3DFORMAT format);
GWGL::TextureHandle* GrabTexture();
// The bloom's copy of the scene: the grab of the context's surfaces when it
// is the engine's screen context (null otherwise, or when no copy can be
// made). The copy stays with the grab, which frees it on its next call.
GWGL::TextureHandle* SGR_copyScene(GWGL::RenderContext* context);
void ReleaseGrab();
// The frame core's capture hooks: its screen grab and capture release.
void InstallGrabHooks();

}  // namespace GWLAB
