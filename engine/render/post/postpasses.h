#pragma once
// The post effects on the device: a pass that renders a source through its
// method into its own 256 × 256 render-target texture through a texture
// render context and a view, the bloom made of four passes and two
// screen quads, and the screen fade and vignette drawn with the immediate
// mode over the picture.
#include "engine/render/post/posteffects.h"

#include <cstdint>

namespace GWGL {
class RenderContext;
class RenderSystem;
class TextureHandle;
class TextureRenderContext;
class View;
}  // namespace GWGL

namespace GWLAB {

class GeoPrim_PostFX;
class ImmediateBatch;

class cSGR_PostPass {
public:
    cSGR_PostPass(float scale, int mode);
    ~cSGR_PostPass();
    cSGR_PostPass(cSGR_PostPass const&) = delete;
    cSGR_PostPass& operator=(cSGR_PostPass const&) = delete;

    // A blur pass ("TextureBlur"): the taps, the quad and the target with
    // its context and view; the target.
    GWGL::TextureHandle* Init(GWGL::RenderSystem* system, int width, int height);
    // A pass of its own method without taps (the bright and tint passes).
    GWGL::TextureHandle* InitPlain(GWGL::RenderSystem* system, int width, int height, char const* method);
    // Renders the source through the pass's method into its target (the
    // target is cleared first). Nothing without a source.
    void Run(GWGL::TextureHandle* source);
    // The bright pass: threshold (t, t, t, 0) and scale (s, s, s, 1) with
    // s = 1 / (1 - t) below 1, else 0, then Run.
    void RunExtractHot(float threshold, GWGL::TextureHandle* source);
    // The tint pass: the quad's four colours the opaque packed tint, the
    // additive vector (red, green, blue, 0), then Run.
    void RunTint(float red, float green, float blue, float addRed, float addGreen, float addBlue,
                 GWGL::TextureHandle* source);
    void Destroy();

    GWGL::TextureHandle* Target() const { return m_target; }
    GWGL::TextureRenderContext* Context() const { return m_context; }
    BlurTaps const& Taps() const { return m_taps; }
    int DrawCount() const { return m_draws; }
    std::uint32_t QuadColour() const { return m_colour; }
    float const* Constant(int i) const { return m_constants[i & 7]; }

private:
    GWGL::TextureHandle* MakeTarget(GWGL::RenderSystem* system, int width, int height);
    void MakeQuad(char const* method, int width, int height);
    void SetQuadColour(std::uint32_t argb);

    float m_scale;
    int m_mode;
    BlurTaps m_taps{};
    GWGL::TextureHandle* m_target = nullptr;
    GWGL::TextureHandle* m_source = nullptr;
    GWGL::TextureRenderContext* m_context = nullptr;
    GWGL::View* m_view = nullptr;
    GeoPrim_PostFX* m_prim = nullptr;
    std::uint32_t m_colour = 0xFFFFFFFFu;
    float m_constants[8][4] = {};
    int m_constantCount = 0;
    int m_draws = 0;
};

// The bloom: the bright parts of a 256 x 256 copy of the frame, blurred
// twice, tinted and added over the screen at the strength's alpha.
class cSGR_Bloom {
public:
    explicit cSGR_Bloom(GWGL::RenderSystem* system);
    virtual ~cSGR_Bloom();
    cSGR_Bloom(cSGR_Bloom const&) = delete;
    cSGR_Bloom& operator=(cSGR_Bloom const&) = delete;

    // One frame's bloom; strength, threshold and the colours in 0 to 1.
    void Render(float strength, float threshold, float tintRed, float tintGreen, float tintBlue, float addRed,
                float addGreen, float addBlue);
    void DrawImage(float strength);
    void DrawColour(float red, float green, float blue);

    cSGR_PostPass& Pass(int i) { return *m_passes[i & 3]; }
    int Width() const { return width; }
    int Height() const { return height; }
    GWGL::View* ScreenView() const { return screenView; }
    int ImageDraws() const { return m_imageDraws; }
    int ColourDraws() const { return m_colourDraws; }
    int CopiesAsked() const { return m_copies; }

private:
    int width = 0, height = 0;
    GWGL::TextureHandle* sceneCopy = nullptr;
    GWGL::RenderContext* context = nullptr;
    GWGL::View* screenView = nullptr;
    cSGR_PostPass* m_passes[4];  // extract, blur 1, blur 2, tint
    ImmediateBatch* imageQuad = nullptr;
    ImmediateBatch* colourQuad = nullptr;
    int m_imageDraws = 0, m_colourDraws = 0, m_copies = 0;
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
