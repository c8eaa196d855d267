#pragma once
// The post effects on the device: a pass that renders into its own 256 ×
// 256 render-target texture through a texture render context and a view,
// the bloom made of four passes, and the screen fade and vignette drawn
// with the immediate mode over the picture.
#include "engine/render/post/posteffects.h"

#include <cstdint>

namespace GWGL {
class RenderSystem;
class TextureHandle;
class TextureRenderContext;
class View;
}  // namespace GWGL

namespace GWLAB {

class cSGR_PostPass {
public:
    cSGR_PostPass(float scale, int mode);
    ~cSGR_PostPass();
    cSGR_PostPass(cSGR_PostPass const&) = delete;
    cSGR_PostPass& operator=(cSGR_PostPass const&) = delete;

    // Builds the taps and the target with its context and view; the target.
    GWGL::TextureHandle* Init(GWGL::RenderSystem* system, int width, int height);
    // The bright and tint passes: a target without taps.
    GWGL::TextureHandle* InitPlain(GWGL::RenderSystem* system, int width, int height);
    // Renders the pass from a source into its target. The pass programs
    // have no drawing of their own, so the target keeps its clear colour.
    void Draw(GWGL::TextureHandle* source);
    void Destroy();

    GWGL::TextureHandle* Target() const { return m_target; }
    GWGL::TextureRenderContext* Context() const { return m_context; }
    BlurTaps const& Taps() const { return m_taps; }
    int DrawCount() const { return m_draws; }

private:
    GWGL::TextureHandle* MakeTarget(GWGL::RenderSystem* system, int width, int height);

    float m_scale;
    int m_mode;
    BlurTaps m_taps{};
    GWGL::TextureHandle* m_target = nullptr;
    GWGL::TextureHandle* m_source = nullptr;
    GWGL::TextureRenderContext* m_context = nullptr;
    GWGL::View* m_view = nullptr;
    int m_draws = 0;
};

class cSGR_Bloom {
public:
    explicit cSGR_Bloom(GWGL::RenderSystem* system);
    virtual ~cSGR_Bloom();
    cSGR_Bloom(cSGR_Bloom const&) = delete;
    cSGR_Bloom& operator=(cSGR_Bloom const&) = delete;

    // One frame's bloom over a screen grab (null: none held). What it drew.
    BloomDraw Render(float intensity, float threshold, float blur, float red, float green, float blue, float x,
                     float y, float z, GWGL::TextureHandle* grab, bool postFxDisabled);
    BloomConstants const& Constants() const { return m_constants; }
    cSGR_PostPass& Pass(int i) { return *m_passes[i & 3]; }

private:
    int m_width = 0, m_height = 0;
    BloomConstants m_constants{};
    cSGR_PostPass* m_passes[4];
};
class cSGR_BloomTint final : public cSGR_Bloom {
public:
    using cSGR_Bloom::cSGR_Bloom;
};

// The screen fade over the current view: black for negative levels, white
// for positive ones, nothing for |level| × 255 below 3.
void DrawFade(float level, int width, int height);
// The vignette: four quadrants of the 64 × 64 texture mirrored so that its
// full-alpha corner lies at each screen corner.
void DrawVignette(class TextureBase* texture, int width, int height);

}  // namespace GWLAB
