// Depth of field on the device.
#include "engine/render/post/depthoffield.h"

#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/device/view.h"
#include "engine/render/post/postparams.h"
#include "engine/render/post/postpasses.h"
#include "engine/render/shapetex/texturehandle.h"

#include <algorithm>
#include <cstring>

namespace GWLAB {
namespace {

// Blurs and fogs the drawn scene by distance, using a depth texture filled while the scene is
// drawn. At frame start PrepareFrame puts that texture on as render target 1;
// SGR_renderDepthOfField later takes it off, copies the back buffer and draws the copy over the
// screen with the depth as a second texture. One shared object owns the textures and the hold on
// the shader program. Whichever of the two steps comes first builds it, and
// SGR_destroyDepthOfField frees it.
DofFog g_fog;
cSGR_DepthOfField* g_object = nullptr;

// The handle ends null, so the size checks in CreateDepthTarget and Render make a new texture, and
// Destroy can run twice.
void ReleaseHandle(GWGL::TextureHandle*& h)
{
    if (h) {
        h->Release();
        delete h;
    }
    h = nullptr;
}

}  // namespace

DofFog& SGR_dofFog() { return g_fog; }

cSGR_DepthOfField::~cSGR_DepthOfField()
{
    Destroy();
}

void cSGR_DepthOfField::Init(float scale)
{
    m_scale = scale;
    for (int i = 0; i < 2; ++i)
        if (!m_blur[i]) {
            m_blur[i] = new cSGR_PostPass(1, i);
            m_blur[i]->Init(GWGL::GetRenderSystem(), 256, 256);
        }
    // The program's pixel side is made only for a holder: this object.
    m_program = GWGL::FindShaderProgram("DepthOfField");
    if (m_program)
        m_program->AcquirePixel(false);
    SGR_createQuadBuffer();
    // The corners run round the quad: (0, 1), (1, 1), (1, 0), (0, 0). Both stages get the same set
    // because the copy and the depth texture are both screen-sized.
    float const uv[12] = {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0};
    SGR_setQuadTexCoords(uv, 0);
    SGR_setQuadTexCoords(uv, 1);
}

bool cSGR_DepthOfField::CreateDepthTarget()
{
    GWGL::RenderContext* screen = SGR_getScreenContext();
    if (!screen)
        return false;
    float w = 0, h = 0;
    screen->GetSize(&w, &h);
    // D3D9 needs render targets bound together to match in size, so a new screen size replaces the
    // texture. A failed creation leaves it null and the next call tries again.
    if (!m_depth || int(w) != m_depthWidth || int(h) != m_depthHeight) {
        ReleaseHandle(m_depth);
        m_depth = GWGL::CreateTexture(int(w), int(h), 32, D3DFMT_A8R8G8B8, true);
        m_depthWidth = int(w);
        m_depthHeight = int(h);
    }
    return m_depth && GWGL::SetRenderTarget(1, m_depth);
}

void cSGR_DepthOfField::UnbindDepthTarget()
{
    GWGL::SetRenderTarget(1, nullptr);
}

void cSGR_DepthOfField::Render(float blur, float second, float focus, float size, bool)
{
    m_parameters[0] = blur, m_parameters[1] = second, m_parameters[2] = focus, m_parameters[3] = size;
    // The depth texture is about to be sampled, which must not happen while it is still a render
    // target. Doing this before the early returns clears target 1 even when nothing is drawn.
    UnbindDepthTarget();
    if (GWGL::View const* view = SGR_currentView())
        view->GetPerspective(nullptr, nullptr, &m_near, &m_far);
    GWGL::RenderContext* screen = SGR_getScreenContext();
    if (!screen)
        return;
    float fw = 0, fh = 0;
    screen->GetSize(&fw, &fh);
    int const w = int(fw), h = int(fh);
    if (!m_copy || w != m_width || h != m_height) {
        ReleaseHandle(m_copy);
        m_copy = GWGL::CreateTexture(w, h, 32, D3DFMT_A8R8G8B8, true);
        if (m_copy)
            m_copy->filter = D3DTEXF_POINT;
        m_width = w;
        m_height = h;
    }
    if (!m_copy)
        return;
    // The whole screen area, pixel for pixel.
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* level = nullptr;
    if (holder.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK && back &&
        m_copy->resource->texture->GetSurfaceLevel(0, &level) == D3D_OK && level) {
        RECT const area{0, 0, w, h};
        holder.StretchRect(back, &area, level, &area, D3DTEXF_NONE);
    }
    if (level)
        level->Release();
    if (back)
        back->Release();
    SGR_setQuadTexture(0, m_copy);
    SGR_setQuadTexture(1, m_depth);
    SGR_setQuadProgram("DepthOfField");
    // Rows 4 to 10 are given only their first component below; clearing the block leaves the rest
    // at zero.
    std::memset(m_constants, 0, sizeof m_constants);
    float const taps[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        // Each tap lies one texel away diagonally: on a 1280 x 720 screen the first is 1/1280
        // across and 1/720 down. The tests keep a zero size from being a divisor.
        m_constants[i][0] = taps[i][0] / float(w > 0 ? w : 1);
        m_constants[i][1] = taps[i][1] / float(h > 0 ? h : 1);
    }
    DepthOfFieldState const& dof = SGR_dof();
    SGR_dofBiases(&m_constants[4][0], &m_constants[5][0]);
    m_constants[6][0] = dof.fileValues[4];
    m_constants[7][0] = dof.fileValues[5];
    // Without a depth target nothing says what lies out of focus or how far
    // away: the copy goes back as it is, neither blurred nor fogged.
    m_constants[8][0] = m_depth ? size / 1200.0f : 0.0f;
    m_constants[9][0] = g_fog.bias;
    m_constants[10][0] = m_depth ? g_fog.strength : 0.0f;
    std::memcpy(m_constants[11], g_fog.colour, sizeof g_fog.colour);
    GWGL::SetPixelShaderConstants(0, &m_constants[0][0], 13);
    // The quad covers the screen whatever the scene's states: no culling,
    // no depth test, no blending while it draws.
    struct Saved {
        D3DRENDERSTATETYPE state;
        DWORD value, old;
    } states[] = {{D3DRS_CULLMODE, D3DCULL_NONE, 0}, {D3DRS_ZENABLE, FALSE, 0}, {D3DRS_ALPHABLENDENABLE, FALSE, 0},
                  {D3DRS_ALPHATESTENABLE, FALSE, 0}};
    // Each old value is read before the change, so that the loops after the draw can put the
    // scene's own states back.
    for (Saved& st : states) {
        holder.GetRenderState(st.state, &st.old);
        holder.SetRenderState(st.state, st.value);
    }
    // Both stages point-sampled; the blur's taps at the screen's edges
    // repeat the edge instead of wrapping round to the far side.
    struct SavedSampler {
        DWORD stage;
        D3DSAMPLERSTATETYPE type;
        DWORD value, old;
    } samplers[] = {{0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP, 0}, {0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP, 0},
                    {0, D3DSAMP_MINFILTER, D3DTEXF_POINT, 0},    {0, D3DSAMP_MAGFILTER, D3DTEXF_POINT, 0},
                    {1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP, 0}, {1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP, 0},
                    {1, D3DSAMP_MINFILTER, D3DTEXF_POINT, 0},    {1, D3DSAMP_MAGFILTER, D3DTEXF_POINT, 0}};
    for (SavedSampler& st : samplers) {
        holder.Device()->GetSamplerState(st.stage, st.type, &st.old);
        holder.SetSamplerState(st.stage, st.type, st.value);
    }
    SGR_drawFullScreenQuad();
    for (SavedSampler const& st : samplers)
        holder.SetSamplerState(st.stage, st.type, st.old);
    for (Saved const& st : states)
        holder.SetRenderState(st.state, st.old);
    // The quad must let go of both textures: PrepareFrame binds the depth one as a target again,
    // and Destroy may free either.
    SGR_setQuadTexture(0, nullptr);
    SGR_setQuadTexture(1, nullptr);
}

void cSGR_DepthOfField::Destroy()
{
    ReleaseHandle(m_copy);
    ReleaseHandle(m_depth);
    for (cSGR_PostPass*& pass : m_blur) {
        delete pass;
        pass = nullptr;
    }
    // Gives back the pixel side taken in Init. Object calls Init once for each object, so the two
    // stay paired.
    if (m_program)
        m_program->ReleasePixel(false);
    m_program = nullptr;
}

namespace {

cSGR_DepthOfField* Object()
{
    if (!g_object) {
        g_object = new cSGR_DepthOfField;
        g_object->Init(1.0f);
        SGR_setDepthOfFieldDestroyer(SGR_destroyDepthOfField);
    }
    return g_object;
}

bool Active()
{
    return SGR_dof().strength != 0;
}

// At frame start the depth target goes on as render target 1, which the
// "highwithz" programs the frame core selects write depth into.
void PrepareFrame()
{
    Object()->CreateDepthTarget();
}

}  // namespace

void SGR_connectDepthOfFieldToFrame(bool on)
{
    // With on false, the hooks go in as default-constructed, without these two functions.
    SGR_DepthOfFieldHooks hooks;
    if (on) {
        hooks.active = Active;
        hooks.prepareFrame = PrepareFrame;
    }
    SGR_setDepthOfFieldHooks(hooks);
}

void SGR_renderDepthOfField(int cameraScheme, bool wideReplay)
{
    DepthOfFieldState& dof = SGR_dof();
    if (dof.strength == 0)
        return;
    Object();
    // Camera scheme 23 takes the far strength of its own.
    float const savedFar = dof.fileValues[5];
    if (cameraScheme == 23)
        dof.fileValues[5] = dof.fileValues[6];
    // The size is 1200 normally and 800 for a wide replay. Render divides it by 1200, so the
    // shader gets 1.0 or about 0.67.
    float const size = 1200.0f / (wideReplay ? 1.5f : 1.0f);
    g_object->Render(dof.blur, dof.second, dof.focus, size, dof.second != 0);
    // Render reads this slot for constant row 7, so the scheme's own value is in place only for
    // that call. Left there, it would carry over to the other camera schemes.
    dof.fileValues[5] = savedFar;
}

cSGR_DepthOfField* SGR_depthOfFieldObject() { return g_object; }

void SGR_destroyDepthOfField()
{
    delete g_object;
    // Back to null, so the next use builds and initialises a new object.
    g_object = nullptr;
}

}  // namespace GWLAB
