// The soft-shadow batch on the device.
#include "engine/render/post/softshadowdraw.h"

#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/textures/immediatebatch.h"
#include "engine/render/textures/texturemanager.h"

#include <cstring>

namespace GWLAB {
namespace {

// Holds the one soft-shadow texture and draws the frame's shadow quads as a single triangle list
// through the fixed-function pipeline. Loading remembers the texture manager's generation, and
// releasing compares it before giving the texture back. Drawing copies the shared batch into a
// vertex array, sets its render states, draws, and puts those render states back. It works with or
// without the texture, so a failed load changes the look but does not stop the draw.
TextureBase* g_softShadowTexture = nullptr;
// The manager generation the texture pointer belongs to; the pointer may only be given back to a
// manager for which this is still current.
std::uint32_t g_softShadowGeneration = 0;

}  // namespace

TextureBase* LoadSoftShadowTexture()
{
    // Gives back an earlier texture first, so loading twice does not lose a reference.
    ReleaseSoftShadowTexture();
    TextureManager* manager = GetTextureManager();
    if (!manager)
        return nullptr;
    TextureDesc desc;
    desc.SetName(kSoftShadowTexture);
    desc.SetFile(kSoftShadowTexture);
    // Clamping keeps filtering at the quad's border from blending in texels of the opposite edge.
    desc.addressU = desc.addressV = D3DTADDRESS_CLAMP;
    g_softShadowTexture = manager->GetTexture(desc);
    g_softShadowGeneration = manager->Generation();
    return g_softShadowTexture;
}

void ReleaseSoftShadowTexture()
{
    TextureManager* manager = GetTextureManager();
    // If the manager is gone or of another generation, the pointer is dropped without a call,
    // since it no longer belongs to that manager.
    if (g_softShadowTexture && manager && manager->IsCurrent(g_softShadowGeneration))
        manager->ReleaseTexture(g_softShadowTexture);
    g_softShadowTexture = nullptr;
}

TextureBase* SoftShadowTexture() { return g_softShadowTexture; }

int DrawSoftShadowBatch()
{
    SoftShadowBatch const& b = TheSoftShadowBatch();
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    if (b.quads <= 0 || !holder.Device())
        return 0;
    static TexturedVertex vertices[kSoftShadowQuads * 6];
    // Six vertices a quad, capped at the array's size: 3 quads give 18 vertices and a return value
    // of 6 triangles.
    int const count = (b.quads < kSoftShadowQuads ? b.quads : kSoftShadowQuads) * 6;
    // Without its texture a quad is its alpha in black.
    std::uint32_t const rgb = g_softShadowTexture ? 0x00FFFFFFu : 0u;
    for (int i = 0; i < count; ++i) {
        TexturedVertex& v = vertices[i];
        v.x = b.position[i][0], v.y = b.position[i][1], v.z = b.position[i][2];
        // The shift binds before the OR, so alpha 128 gives 0x80FFFFFF with the texture and
        // 0x80000000 without. Dividing by 6 gives a quad's six vertices the same alpha: vertices 6
        // to 11 read alpha[1].
        v.colour = std::uint32_t(b.alpha[i / 6]) << 24 | rgb;
        v.u = b.uv[i][0], v.v = b.uv[i][1];
    }
    // Each row holds a state, the value for this draw and a slot for the device's previous value,
    // which the loop after the draw writes back. A further render state changed for this draw
    // belongs in this table, or it would leak into later drawing.
    struct Saved {
        D3DRENDERSTATETYPE state;
        DWORD value;
        DWORD old;
    } states[] = {{D3DRS_ZENABLE, TRUE, 0},
                  {D3DRS_ZFUNC, D3DCMP_LESSEQUAL, 0},
                  {D3DRS_ZWRITEENABLE, FALSE, 0},
                  {D3DRS_ALPHABLENDENABLE, TRUE, 0},
                  {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, 0},
                  {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, 0},
                  {D3DRS_BLENDOP, D3DBLENDOP_ADD, 0},
                  {D3DRS_ALPHATESTENABLE, FALSE, 0},
                  {D3DRS_CULLMODE, D3DCULL_NONE, 0},
                  {D3DRS_LIGHTING, FALSE, 0},
                  {D3DRS_FOGENABLE, FALSE, 0}};
    for (Saved& s : states) {
        holder.GetRenderState(s.state, &s.old);
        holder.SetRenderState(s.state, s.value);
    }
    GWGL::ResetShaders(kTexturedFvf);
    GWGL::UnbindPixelShader();
    // With a texture, texel and vertex colour are multiplied; without one, the second argument
    // alone is taken, so the vertex's black and alpha pass through and the unbound texture is not
    // used.
    DWORD const colourOp = g_softShadowTexture ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
    holder.SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
    holder.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    holder.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    holder.SetTextureStageState(0, D3DTSS_ALPHAOP, colourOp);
    holder.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    holder.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    holder.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    if (g_softShadowTexture)
        g_softShadowTexture->Bind(0);
    else
        holder.SetTexture(0, nullptr);
    // The batch positions are already in world space, so the world transform must be identity; one
    // left by an earlier draw would move the shadows.
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    holder.SetTransform(D3DTS_WORLD, reinterpret_cast<D3DMATRIX const*>(identity));
    holder.SetTransform(D3DTS_VIEW, reinterpret_cast<D3DMATRIX const*>(SGR_getViewMatrix()));
    holder.SetTransform(D3DTS_PROJECTION, reinterpret_cast<D3DMATRIX const*>(SGR_getPerspectiveMatrix()));
    GWGL::SetPrimitiveType(D3DPT_TRIANGLELIST);
    GWGL::DrawUserPrimitives(UINT(count), vertices, sizeof(TexturedVertex));
    for (Saved const& s : states)
        holder.SetRenderState(s.state, s.old);
    return count / 3;
}

void UseSceneProjection()
{
    SGR_setProjectionMode(kSGRPerspectiveProjection);
    SGR_setDepthTest(true);
}

void UseScreenProjection()
{
    SGR_setProjectionMode(kSGRPixelProjection);
    SGR_setDepthTest(false);
}

}  // namespace GWLAB
