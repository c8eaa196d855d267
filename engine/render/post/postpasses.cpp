// The post effects' passes, the bloom, the fade and the vignette.
#include "engine/render/post/postpasses.h"

#include "engine/render/device/rendercontext.h"
#include "engine/render/device/view.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/post/texturecontext.h"
#include "engine/render/shapetex/texturehandle.h"

namespace GWLAB {

cSGR_PostPass::cSGR_PostPass(float scale, int mode) : m_scale(scale), m_mode(mode) {}

cSGR_PostPass::~cSGR_PostPass()
{
    Destroy();
}

GWGL::TextureHandle* cSGR_PostPass::MakeTarget(GWGL::RenderSystem* system, int width, int height)
{
    m_target = GWGL::CreateRenderTarget(width, height, 32);
    if (!m_target)
        return nullptr;
    m_target->addressU = m_target->addressV = m_target->addressW = D3DTADDRESS_CLAMP;
    m_context = GWGL::CreateTextureContext(system);
    m_context->SetTargets(m_target, nullptr);
    m_view = m_context->CreateView();
    m_view->SetClearColour(0xff008080u);
    m_view->SetViewport(0, 0, width, height, 0, 1);
    m_view->SetPerspective(45, 1, 1, 50000);
    return m_target;
}

GWGL::TextureHandle* cSGR_PostPass::Init(GWGL::RenderSystem* system, int width, int height)
{
    m_taps = MakeBlurTaps(m_scale, m_mode, width, height);
    return MakeTarget(system, width, height);
}

GWGL::TextureHandle* cSGR_PostPass::InitPlain(GWGL::RenderSystem* system, int width, int height)
{
    return MakeTarget(system, width, height);
}

void cSGR_PostPass::Draw(GWGL::TextureHandle* source)
{
    if (source != m_source)
        m_source = source;
    if (!m_source || !m_context || !m_view)
        return;
    m_context->Activate();
    m_view->Begin();
    m_view->Clear(D3DCLEAR_TARGET);
    m_view->End();
    m_context->PresentFrame();
    ++m_draws;
}

void cSGR_PostPass::Destroy()
{
    if (m_context) {
        if (m_view)
            m_context->DestroyView(m_view);
        GWGL::DestroyTextureContext(m_context);
    }
    m_view = nullptr;
    m_context = nullptr;
    if (m_target) {
        m_target->Release();
        delete m_target;
    }
    m_target = nullptr;
    m_source = nullptr;
}

cSGR_Bloom::cSGR_Bloom(GWGL::RenderSystem* system)
    : m_passes{new cSGR_PostPass(1, 2), new cSGR_PostPass(1, 2), new cSGR_PostPass(1, 2), new cSGR_PostPass(1, 2)}
{
    m_passes[0]->InitPlain(system, 256, 256);
    m_passes[1]->Init(system, 256, 256);
    m_passes[2]->Init(system, 256, 256);
    m_passes[3]->InitPlain(system, 256, 256);
}

cSGR_Bloom::~cSGR_Bloom()
{
    for (cSGR_PostPass* p : m_passes)
        delete p;
}

BloomDraw cSGR_Bloom::Render(float intensity, float threshold, float, float red, float green, float blue, float x,
                             float y, float z, GWGL::TextureHandle* grab, bool postFxDisabled)
{
    BloomDraw const decision = BloomDecision(intensity, postFxDisabled);
    if (decision == BloomDraw::Nothing)
        return decision;
    GWGL::View* screen = SGR_currentView();
    bool const wasBegun = screen && screen->begun;
    if (wasBegun)
        screen->End();
    if (intensity > 0.01f && !postFxDisabled) {
        m_constants = MakeBloomConstants(threshold, red, green, blue, x, y, z);
        m_passes[0]->Draw(grab);
        m_passes[1]->Draw(m_passes[0]->Target());
        m_passes[2]->Draw(m_passes[1]->Target());
        m_passes[3]->Draw(m_passes[2]->Target());
    }
    // The composite of the tint target and the flat quad are left out (see
    // BloomDecision): the picture stays as the scene drew it.
    if (wasBegun)
        screen->Begin();
    return decision;
}

void DrawFade(float level, int width, int height)
{
    std::uint32_t const colour = FadeColour(level);
    if (!colour)
        return;
    SGR_setProjectionMode(kSGRPixelProjection);
    SGR_setTexture(nullptr);
    SGR_setBlendMode((colour >> 24) < 254 ? 0 : 3);
    SGR_setDepthTest(false);
    SGR_setDepthWrite(false);
    SGR_resetWorldMatrix();
    SGR_setColour(colour);
    SGR_beginPrimitive(2);
    SGR_vertex(0, 0, 0, 1);
    SGR_vertex(float(2 * width), 0, 0, 1);
    SGR_vertex(0, float(2 * height), 0, 1);
    SGR_endPrimitive();
    SGR_setDepthTest(true);
    // Depth writes end on whatever they were before: what the passes after
    // the screen effects expect.
    SGR_setDepthWrite(true);
}

void DrawVignette(TextureBase* texture, int width, int height)
{
    SGR_setProjectionMode(kSGRPixelProjection);
    SGR_setFilter(2);
    SGR_setBlendMode(0);
    SGR_setAlphaTest(true);
    SGR_setAlphaFunc(7);
    SGR_setAlphaRef(0);
    SGR_setDepthTest(false);
    SGR_setDepthWrite(false);
    if (texture && SGR_findTexture(texture) < 0)
        SGR_addTexture(texture);
    SGR_setTexture(texture);
    SGR_resetWorldMatrix();
    SGR_setColour(0xffffffffu);
    float const hw = float(width) / 2, hh = float(height) / 2;
    // Per quadrant: the screen corner takes texture coordinate (0, 0), the
    // centre (1, 1).
    for (int q = 0; q < 4; ++q) {
        float const x0 = (q & 1) ? hw : 0, y0 = (q & 2) ? hh : 0;
        float const u0 = (q & 1) ? 1.0f : 0.0f, v0 = (q & 2) ? 1.0f : 0.0f;
        SGR_beginPrimitive(3);
        for (int k = 0; k < 4; ++k) {
            float const dx = (k & 1) ? hw : 0, dy = (k & 2) ? hh : 0;
            SGR_setTexCoord((k & 1) ? 1 - u0 : u0, (k & 2) ? 1 - v0 : v0);
            SGR_vertex(x0 + dx, y0 + dy, 0, 1);
        }
        SGR_endPrimitive();
    }
    SGR_setTexture(nullptr);
    SGR_setAlphaTest(false);
    SGR_setDepthTest(true);
    SGR_setDepthWrite(true);
}

}  // namespace GWLAB
