#pragma once
// The texture render context: a render context whose views draw into level
// 0 of a render-target texture (and optionally the depth-stencil surface of
// a second one). Two process-wide registries remember which context draws
// into which texture, so that the surfaces are dropped before a device
// reset and picked up again from the re-created textures after it.
#include "engine/render/device/rendercontext.h"

#include <cstdint>

namespace GWGL {
class TextureHandle;

class TextureRenderContext final : public RenderContextBase {
public:
    explicit TextureRenderContext(RenderSystem* system);
    ~TextureRenderContext() override;

    // Makes this the render system's target context; the current context.
    int Activate() override;
    // The screen context becomes current again; nothing is presented.
    void PresentFrame() override;
    void GetSize(float* width, float* height) override;
    IDirect3DSurface9* ColourSurface() override { return m_colourSurface; }
    IDirect3DSurface9* DepthSurface() override { return m_depthSurface; }

    // colour must be a render-target texture with a device texture; depth
    // may be null. Returns 1 (0 for a colour texture without one).
    int SetTargets(TextureHandle* colour, TextureHandle* depth);

    RenderSystem* System() const { return m_system; }
    bool Active() const { return m_active; }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }

    // The registries' walks of a reset.
    static void ReleaseTargetSurfaces();
    static void RestoreColourTargets();
    static void RestoreDepthTargets();
    // Entries of the registries (tests).
    static int ColourEntries(TextureRenderContext const* owner);
    static int DepthEntries(TextureRenderContext const* owner);

private:
    void Unregister();

    GWGLInternal::RenderContextPrivate m_priv;
    RenderSystem* m_system;
    std::int32_t m_width = 0, m_height = 0;
    std::int32_t m_colourBits = 0, m_depthBits = 0;
    IDirect3DSurface9* m_colourSurface = nullptr;  // one reference held
    IDirect3DSurface9* m_depthSurface = nullptr;   // not referenced
    bool m_active = false;
};

// Creates a texture render context in the system's list (the screen and
// target contexts unchanged) and installs the registries' reset walks.
TextureRenderContext* CreateTextureContext(RenderSystem* system);
void DestroyTextureContext(TextureRenderContext* context);

}  // namespace GWGL
