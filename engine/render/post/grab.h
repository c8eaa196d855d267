#pragma once
// The screen grab of the post effects: the back buffer scaled into a
// 256 x 256 render-target texture.
#include "platform/d3d9/d3d9.h"

namespace GWGL {
class TextureHandle;
}

namespace GWLAB {

constexpr int kGrabSize = 256;

// Only for the screen's own back-buffer format (null otherwise, or when
// no texture can be made). The texture lives until the next grab or
// ReleaseGrab.
GWGL::TextureHandle* GrabScreen(D3DFORMAT format);
GWGL::TextureHandle* GrabTexture();
void ReleaseGrab();
// The frame core's capture hooks: its screen grab and capture release.
void InstallGrabHooks();

}  // namespace GWLAB
