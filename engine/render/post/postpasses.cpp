// The post effects' passes, the bloom, the fade and the vignette.
#include "engine/render/post/postpasses.h"

#include "engine/render/device/rendercontext.h"
#include "engine/render/device/view.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/methods/quality.h"
#include "engine/render/methods/renderstates.h"
#include "engine/render/post/grab.h"
#include "engine/render/post/texturecontext.h"
#include "engine/render/prim/catalogue.h"
#include "engine/render/shapetex/texturehandle.h"
#include "engine/render/textures/immediatebatch.h"

#include <cstring>

namespace GWLAB {

namespace {

// The pass quad in clip space, (u, v) with v down the texture.
constexpr float kPassPositions[16] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
// Three floats per vertex, in the order of kPassPositions: the lower left corner (-1, -1) takes
// (0, 1) and the upper right takes (1, 0).
constexpr float kPassTexCoords[12] = {0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0};

}  // namespace

// Scale and mode matter only to Init, which derives the blur taps from them; a pass set up with
// InitPlain ignores both.
cSGR_PostPass::cSGR_PostPass(float scale, int mode) : m_scale(scale), m_mode(mode) {}

cSGR_PostPass::~cSGR_PostPass()
{
    Destroy();
}

// Makes the target first, then the context that draws into it and the view. If the target fails,
// it returns null before making the other two, and Run skips a pass that lacks them.
GWGL::TextureHandle* cSGR_PostPass::MakeTarget(GWGL::RenderSystem* system, int width, int height)
{
    m_target = GWGL::CreateRenderTarget(width, height, 32);
    if (!m_target)
        return nullptr;
    // Clamping keeps a later pass that samples past the edge from picking up texels from the
    // opposite side.
    m_target->addressU = m_target->addressV = m_target->addressW = D3DTADDRESS_CLAMP;
    m_context = GWGL::CreateTextureContext(system);
    m_context->SetTargets(m_target, nullptr);
    m_view = m_context->CreateView();
    m_view->SetClearColour(0xff008080u);
    m_view->SetViewport(0, 0, width, height, 0, 1);
    m_view->SetPerspective(45, 1, 1, 50000);
    return m_target;
}

void cSGR_PostPass::MakeQuad(char const* method, int width, int height)
{
    // Without a buffer manager the pass has no quad: Run then still clears its target but draws
    // nothing into it.
    BufferManager* buffers = GetBufferManager();
    if (!buffers)
        return;
    m_prim = new GeoPrim_PostFX(method);
    std::uint32_t const colours[4] = {m_colour, m_colour, m_colour, m_colour};
    // The device's pixel centres lie on whole coordinates, so the quad's
    // coordinates meet the texel corners: half a texel takes each sample
    // to its texel's centre. Without it every pass moved the picture half
    // a texel right and down.
    float uv[12];
    std::memcpy(uv, kPassTexCoords, sizeof uv);
    for (int k = 0; k < 4; ++k) {
        // For a 256 wide target the shift is 0.5 / 256, about 0.00195. A size of zero or less
        // counts as 1, which avoids dividing by zero.
        uv[3 * k] += 0.5f / float(width > 0 ? width : 1);
        uv[3 * k + 1] += 0.5f / float(height > 0 ? height : 1);
    }
    m_prim->positions = buffers->GetVertexBuffer({kPassPositions, sizeof kPassPositions, 16, nullptr});
    m_prim->colours = buffers->GetVertexBuffer({colours, sizeof colours, 4, nullptr});
    m_prim->texCoords = buffers->GetVertexBuffer({uv, sizeof uv, 12, nullptr});
    m_prim->renderState.primitiveType = D3DPT_TRIANGLESTRIP;
    // The strip's winding in clip space is the culled one.
    m_prim->renderState.cullEnable = 0;
}

// Rewrites the vertex colours only when the colour changes, so a steady tint costs no buffer
// update. The colour is remembered even without a quad, and MakeQuad starts from it.
void cSGR_PostPass::SetQuadColour(std::uint32_t argb)
{
    if (argb == m_colour)
        return;
    m_colour = argb;
    if (m_prim && m_prim->colours) {
        std::uint32_t const colours[4] = {argb, argb, argb, argb};
        m_prim->colours->Update(colours, sizeof colours);
    }
}

GWGL::TextureHandle* cSGR_PostPass::Init(GWGL::RenderSystem* system, int width, int height)
{
    // The offsets depend on the target's size, so the taps are computed here once and stay valid
    // as long as the target keeps that size.
    m_taps = MakeBlurTaps(m_scale, m_mode, width, height);
    // c0 to c3 the taps' offsets, c4 their weights (the outer ones: in
    // mode 2 every weight is a quarter).
    for (int i = 0; i < 4; ++i) {
        m_constants[i][0] = m_taps.offset[i][0];
        m_constants[i][1] = m_taps.offset[i][1];
        m_constants[4][i] = m_taps.outerWeight[i];
    }
    m_constantCount = 5;
    MakeQuad("TextureBlur", width, height);
    return MakeTarget(system, width, height);
}

// Sets no shader constants: RunExtractHot and RunTint fill them before each Run.
GWGL::TextureHandle* cSGR_PostPass::InitPlain(GWGL::RenderSystem* system, int width, int height, char const* method)
{
    MakeQuad(method, width, height);
    return MakeTarget(system, width, height);
}

void cSGR_PostPass::Run(GWGL::TextureHandle* source)
{
    if (source != m_source)
        m_source = source;
    // A null source also replaces the remembered one, so the pass is skipped, its target keeps
    // what it held and m_draws does not count it.
    if (!m_source || !m_context || !m_view)
        return;
    m_context->Activate();
    m_view->Begin();
    m_view->Clear(D3DCLEAR_TARGET);
    if (m_prim) {
        // Copies the whole table; passConstantCount tells how many rows of it belong to this pass,
        // so rows beyond it may hold anything.
        std::memcpy(m_prim->passConstants, m_constants, sizeof m_constants);
        m_prim->passConstantCount = m_constantCount;
        m_prim->texture = m_source;
        m_prim->Render(4, 4);
        // The quad must not keep a pointer to a texture that this pass does not own and that may
        // be gone by the next run.
        m_prim->texture = nullptr;
        // The source is a default-pool target: left bound, it would keep
        // the device from being reset.
        GWGL::BindToStage(0, nullptr);
    }
    m_view->End();
    m_context->PresentFrame();
    ++m_draws;
}

void cSGR_PostPass::RunExtractHot(float threshold, GWGL::TextureHandle* source)
{
    // Only the threshold and scale rows are used from the result, so the tint arguments are
    // neutral fillers. The rows must be in m_constants before Run, which copies them to the quad.
    BloomConstants const k = MakeBloomConstants(threshold, 1, 1, 1, 0, 0, 0);
    std::memcpy(m_constants[0], k.threshold, sizeof k.threshold);
    std::memcpy(m_constants[1], k.scale, sizeof k.scale);
    m_constantCount = 2;
    Run(source);
}

void cSGR_PostPass::RunTint(float red, float green, float blue, float addRed, float addGreen, float addBlue,
                            GWGL::TextureHandle* source)
{
    BloomConstants const k = MakeBloomConstants(0, red, green, blue, addRed, addGreen, addBlue);
    std::memcpy(m_constants[0], k.tint, sizeof k.tint);
    m_constantCount = 1;
    // The tint reaches the shader in two parts, one constant row and the vertex colour. The colour
    // has to be in the buffer before Run draws the quad.
    SetQuadColour(k.tintColour);
    Run(source);
}

// Takes things down in order of dependence: the buffers while the quad still holds their pointers,
// the view through its context, and the target after the context that draws into it. Every pointer
// is then nulled, so the destructor may follow an explicit call without releasing anything twice.
void cSGR_PostPass::Destroy()
{
    if (m_prim) {
        if (BufferManager* buffers = GetBufferManager())
            for (VertexBuffer* b : {m_prim->positions, m_prim->colours, m_prim->texCoords})
                if (b)
                    buffers->ReleaseVertexBuffer(b);
        delete m_prim;
    }
    m_prim = nullptr;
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
    : context(SGR_getScreenContext()),
      m_passes{new cSGR_PostPass(1, 2), new cSGR_PostPass(1, 2), new cSGR_PostPass(1, 2), new cSGR_PostPass(1, 2)}
{
    // The passes form a chain: 0 extracts the bright parts, 1 and 2 blur, 3 tints, and each reads
    // the target of the one before. Their size is fixed at 256 by 256, so a change of screen size
    // does not touch them.
    m_passes[0]->InitPlain(system, 256, 256, "BloomExtractHot");
    m_passes[1]->Init(system, 256, 256);
    m_passes[2]->Init(system, 256, 256);
    m_passes[3]->InitPlain(system, 256, 256, "BloomTint");
    // Without a screen context there is no view, and Render returns at its first test.
    if (context) {
        float w = 0, h = 0;
        context->GetSize(&w, &h);
        width = int(w), height = int(h);
        screenView = context->CreateView();
        screenView->SetClearColour(0xff000000u);
        screenView->SetViewport(0, 0, width, height, 0, 1);
    }
    // Both quads are drawn over the finished picture: no depth test or
    // write, no alpha test. The image is added at its alpha (the strength):
    // a bloom only brightens, and a dark frame stays as it is. The colour
    // quad multiplies the picture by the tint, so the white tint leaves it
    // unchanged.
    imageQuad = new ImmediateBatch(true);
    imageQuad->Init();
    colourQuad = new ImmediateBatch(false);
    colourQuad->Init();
    for (ImmediateBatch* q : {imageQuad, colourQuad}) {
        q->SetPrimitiveType(D3DPT_TRIANGLESTRIP);
        RenderStates& b = q->renderState;
        b.zFunc = D3DCMP_ALWAYS;
        b.zWriteEnable = 0;
        b.alphaTestEnable = 0;
        b.alphaBlendEnable = 1;
        b.blendOp = D3DBLENDOP_ADD;
    }
    imageQuad->renderState.srcBlend = D3DBLEND_SRCALPHA;
    imageQuad->renderState.destBlend = D3DBLEND_ONE;
    colourQuad->renderState.srcBlend = D3DBLEND_ZERO;
    colourQuad->renderState.destBlend = D3DBLEND_SRCCOLOR;
    imageQuad->SetTextureHandle(m_passes[3]->Target());
}

// The context came from SGR_getScreenContext and is left alone; only the view created on it here
// is destroyed.
cSGR_Bloom::~cSGR_Bloom()
{
    for (cSGR_PostPass* p : m_passes)
        delete p;
    delete imageQuad;
    delete colourQuad;
    if (context && screenView)
        context->DestroyView(screenView);
}

void cSGR_Bloom::Render(float strength, float threshold, float tintRed, float tintGreen, float tintBlue,
                        float addRed, float addGreen, float addBlue)
{
    // The negated comparison turns away zero, negative and NaN strengths alike, before any view
    // has been ended.
    if (!(strength > 0) || !context || !screenView)
        return;
    float w = 0, h = 0;
    context->GetSize(&w, &h);
    // The screen size is checked on each call, so a resized display needs no new bloom object:
    // only the viewport follows it.
    if (int(w) != width || int(h) != height) {
        width = int(w), height = int(h);
        screenView->SetViewport(0, 0, width, height, 0, 1);
    }
    // The passes and the quads begin views of their own, so the caller's view is ended first and
    // begun again at the end. Both steps are skipped if none was begun.
    GWGL::View* drawing = context->GetBegunView();
    if (drawing)
        drawing->End();
    // Strengths above 0 up to 0.01, or any positive strength with post effects disabled by
    // quality, take the cheap path: no scene copy and no passes, just the tint multiplied over the
    // picture.
    if (strength > 0.01f && !Quality().postEffectsDisabled) {
        // A copy already present is used as it is. m_copies counts the attempts made here,
        // including one that returned null.
        if (!sceneCopy) {
            sceneCopy = SGR_copyScene(context);
            ++m_copies;
        }
        // Without a copy there is nothing to bloom: the frame stays as
        // drawn (the colour quad is for a bloom too faint to draw).
        if (sceneCopy) {
            std::int32_t const filter = sceneCopy->filter;
            // The first pass shrinks the full picture to 256 by 256, so it samples with the better
            // filter. The handle's own filter is put back after the chain for other users of the
            // copy.
            sceneCopy->filter = D3DTEXF_ANISOTROPIC;
            m_passes[0]->RunExtractHot(threshold, sceneCopy);
            m_passes[1]->Run(m_passes[0]->Target());
            m_passes[2]->Run(m_passes[1]->Target());
            m_passes[3]->RunTint(tintRed, tintGreen, tintBlue, addRed, addGreen, addBlue, m_passes[2]->Target());
            sceneCopy->filter = filter;
            // Forgetting the copy makes the next call take a new one; otherwise the bloom would
            // keep showing this frame's picture.
            sceneCopy = nullptr;
            DrawImage(strength);
        }
    } else {
        DrawColour(tintRed, tintGreen, tintBlue);
    }
    if (drawing)
        drawing->Begin();
}

namespace {

// Corners run upper left, upper right, lower left, lower right, the strip's order: bit 0 of k
// selects the right side and bit 1 the lower. Corner 2 thus lies at (0, height) with texture
// coordinate (0, 1).
void ScreenQuad(ImmediateBatch& q, float width, float height, std::uint32_t colour)
{
    float const corners[4][2] = {{0, 0}, {width, 0}, {0, height}, {width, height}};
    for (int k = 0; k < 4; ++k) {
        float const p[4] = {corners[k][0], corners[k][1], 0, 1};
        float const t[3] = {float(k & 1), float(k >> 1), 1};
        q.AddVertex(p, colour, t);
    }
    q.EndPrimitive();
    // Flushing here gets the quad drawn before the caller unbinds the texture and ends the view.
    q.Flush();
}

}  // namespace

void cSGR_Bloom::DrawImage(float strength)
{
    screenView->SetPixelOrthographic(1, 65535);
    screenView->Begin();
    // Strength is expected in 0 to 1: 0.5 gives 127, so the vertex colour is 0x7FFFFFFF. The mask
    // drops higher bits and does not clamp, so 1.5 (382) would come out as 126.
    std::uint32_t const alpha = std::uint32_t(int(strength * 255.0f)) & 0xFFu;
    imageQuad->SetTextureHandle(m_passes[3]->Target());
    ScreenQuad(*imageQuad, float(width), float(height), alpha << 24 | 0xFFFFFFu);
    // This texture is the last pass's render target, drawn into again at the next bloom, so it
    // must not stay bound as a source.
    GWGL::BindToStage(0, nullptr);
    screenView->End();
    ++m_imageDraws;
}

// Needs no texture or alpha: the quad's blend factors ignore the source alpha and multiply the
// picture by the packed colour.
void cSGR_Bloom::DrawColour(float red, float green, float blue)
{
    screenView->SetPixelOrthographic(1, 65535);
    screenView->Begin();
    ScreenQuad(*colourQuad, float(width), float(height), PackColour(red, green, blue));
    screenView->End();
    ++m_colourDraws;
}

void DrawFade(float level, int width, int height)
{
    // A colour of 0 means no fade, and the function returns without touching any render state.
    std::uint32_t const colour = FadeColour(level);
    if (!colour)
        return;
    SGR_setProjectionMode(kSGRPixelProjection);
    SGR_setTexture(nullptr);
    // An alpha of 253 still uses mode 0; 254 and 255 use mode 3.
    SGR_setBlendMode((colour >> 24) < 254 ? 0 : 3);
    SGR_setDepthTest(false);
    SGR_setDepthWrite(false);
    SGR_resetWorldMatrix();
    SGR_setColour(colour);
    SGR_beginPrimitive(2);
    // One triangle with legs twice the screen's sides covers it all: at 640 by 480 the corners are
    // (0, 0), (1280, 0) and (0, 960), and the long side passes exactly through (640, 480).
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
    // A texture not yet known to the SGR layer is added before it is selected; a negative index
    // means not found.
    if (texture && SGR_findTexture(texture) < 0)
        SGR_addTexture(texture);
    SGR_setTexture(texture);
    SGR_resetWorldMatrix();
    SGR_setColour(0xffffffffu);
    float const hw = float(width) / 2, hh = float(height) / 2;
    // Per quadrant: the screen corner takes texture coordinate (0, 0), the
    // centre (1, 1).
    for (int q = 0; q < 4; ++q) {
        // Bit 0 of q picks the right half and bit 1 the lower, so one texture is mirrored into
        // four quadrants. For q = 1 the vertex at (width / 2, 0) gets (1, 0) and the one at
        // (width, 0) gets (0, 0). The halves are floats, so an odd width still meets in the middle
        // without a gap.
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
    // Texture, alpha test and depth states are set to fixed values, not to what they were before.
    // Projection, filter, blend mode, alpha function and colour stay as set above, so later
    // drawing has to choose its own.
    SGR_setTexture(nullptr);
    SGR_setAlphaTest(false);
    SGR_setDepthTest(true);
    SGR_setDepthWrite(true);
}

}  // namespace GWLAB
