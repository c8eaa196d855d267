// The colour-correction pass.
#include "engine/render/post/colourcorrect.h"

#include "engine/platform/shell/shell.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/prim/catalogue.h"
#include "engine/render/post/posteffects.h"
#include "engine/render/post/postparams.h"
#include "engine/render/post/postpasses.h"
#include "engine/render/shapetex/texturehandle.h"
#include "engine/render/textures/texturemanager.h"

#include <cstring>

namespace GWLAB {
namespace {

// Draws the end-of-frame screen effects in a fixed order: colour correction, bloom, then vignette.
// InstallPostFxDrawer hands DrawFrame to the parameter code, and DrawFrame makes the colour pass,
// the bloom and the vignette texture when a frame first needs them. The colour pass copies the
// back buffer into a texture and draws it back over the screen through a scaled colour matrix. Its
// matrix and the size of its copy sit in one shared state, so the code serves one pass at a time.
ColourCorrectionState g_colourCorrection;
GeoPrim_PostFX* g_framePass = nullptr;

// Release gives up the device texture and delete the handle itself. The pointer ends null, which
// RunColourCorrection takes as the sign to make a new copy.
void ReleaseCopy(GeoPrim_PostFX& prim)
{
    if (prim.texture) {
        prim.texture->Release();
        delete prim.texture;
    }
    prim.texture = nullptr;
}

void QuadPositions(float width, float height, float out[16])
{
    // Four x, y, z, w corners in strip order: top left, top right, bottom left, bottom right. The
    // texture coordinates in InitColourCorrection follow the same order, so the two must change
    // together.
    float const p[16] = {0, 0, 0, 1, width, 0, 0, 1, 0, height, 0, 1, width, height, 0, 1};
    std::memcpy(out, p, sizeof p);
}

}  // namespace

ColourCorrectionState& TheColourCorrection() { return g_colourCorrection; }

GeoPrim_PostFX* InitColourCorrection(float width, float height)
{
    BufferManager* buffers = GetBufferManager();
    if (!buffers)
        return nullptr;
    auto* prim = new GeoPrim_PostFX;
    // Sets the recorded copy size back to 0 x 0, so the first run sees a mismatch and makes its
    // copy.
    g_colourCorrection = {};
    float positions[16];
    QuadPositions(width, height, positions);
    std::uint32_t const colours[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    float const uv[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    prim->positions = buffers->GetVertexBuffer({positions, sizeof positions, 16, nullptr});
    prim->colours = buffers->GetVertexBuffer({colours, sizeof colours, 4, nullptr});
    prim->texCoords = buffers->GetVertexBuffer({uv, sizeof uv, 12, nullptr});
    prim->renderState.primitiveType = D3DPT_TRIANGLESTRIP;
    return prim;
}

bool RunColourCorrection(GeoPrim_PostFX* prim, ColourCorrection const& s, bool postFxOn)
{
    ColourCorrectionState& st = g_colourCorrection;
    // The weights, their average and the matrix are stored before any early exit, so the state
    // shows the latest settings even when nothing is drawn. Weights of 0.2, 0.3 and 0.4 average
    // 0.3.
    std::memcpy(st.weights, s.weight, sizeof st.weights);
    st.average = (s.weight[0] + s.weight[1] + s.weight[2]) / 3.0f;
    bool const applied = BuildColourMatrix(s, st.matrix);
    if (!applied || !postFxOn || !prim)
        return false;
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    GWGL::RenderContext* screen = SGR_getScreenContext();
    if (!holder.Device() || !screen)
        return false;
    IDirect3DSurface9* back = nullptr;
    if (holder.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK || !back)
        return false;
    D3DSURFACE_DESC d = {};
    back->GetDesc(&d);
    int const levels = 1;
    // The copy follows the back buffer's size, level count and format.
    if (!prim->texture || int(d.Width) != st.width || int(d.Height) != st.height || levels != st.levels ||
        unsigned(d.Format) != st.format) {
        // If CreateTexture fails, the new size is still recorded, but the null texture makes the
        // next run try again.
        ReleaseCopy(*prim);
        prim->texture = GWGL::CreateTexture(int(d.Width), int(d.Height), SGR_display().colourBits, d.Format, true);
        if (prim->texture)
            prim->texture->filter = D3DTEXF_POINT;
        st.width = int(d.Width), st.height = int(d.Height), st.levels = levels, st.format = unsigned(d.Format);
    }
    IDirect3DSurface9* level = nullptr;
    bool copied = false;
    if (prim->texture && GWGL::GetSurface(prim->texture, 0, &level) && level) {
        RECT const area{0, 0, LONG(d.Width), LONG(d.Height)};
        // Both areas are the same size, so this is a one-to-one copy without filtering. The copy
        // is needed because the pass draws into the back buffer and cannot sample it at the same
        // time.
        copied = holder.StretchRect(back, &area, level, &area, D3DTEXF_NONE) == D3D_OK;
        level->Release();
    }
    // GetBackBuffer added a reference, so it is given back before the failure exit too.
    back->Release();
    if (!copied)
        return false;
    float positions[16];
    QuadPositions(float(d.Width), float(d.Height), positions);
    prim->positions->Update(positions, sizeof positions);
    // Rows 0 to 2 of the matrix, then its last column, a quarter each.
    MethodConstants& k = TheMethodConstants();
    std::memset(k.colourCorrection, 0, sizeof k.colourCorrection);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            k.colourCorrection[r][c] = st.matrix[r * 4 + c] * 0.25f;
    // Row 3 gathers elements 3, 7, 11 and 15. With the identity matrix it becomes 0, 0, 0, 0.25,
    // while row 0 becomes 0.25, 0, 0, 0.
    for (int r = 0; r < 4; ++r)
        k.colourCorrection[3][r] = st.matrix[r * 4 + 3] * 0.25f;
    // The quad's corners are in pixels. The mode stays changed on return; DrawFrame saves it
    // beforehand and restores it.
    if (SGR_getProjectionMode() != kSGRPixelProjection)
        SGR_setProjectionMode(kSGRPixelProjection);
    prim->Render(4, 0);
    // The copy is a default-pool target: left bound, it would keep the
    // device from being reset.
    GWGL::BindToStage(0, nullptr);
    ++st.runs;
    return true;
}

void DestroyColourCorrection(GeoPrim_PostFX*& prim)
{
    if (!prim)
        return;
    ReleaseCopy(*prim);
    // The vertex buffers came from the buffer manager, so they go back to it instead of being
    // deleted here.
    if (BufferManager* buffers = GetBufferManager())
        for (VertexBuffer* b : {prim->positions, prim->colours, prim->texCoords})
            if (b)
                buffers->ReleaseVertexBuffer(b);
    delete prim;
    prim = nullptr;
}

namespace {

bool g_drawerInstalled = false;
SpriteTexture* g_vignetteTexture = nullptr;
cSGR_BloomTint* g_bloom = nullptr;
constexpr int kVignetteSize = 64;

void FreeVignette()
{
    if (!g_vignetteTexture)
        return;
    SGR_removeTexture(g_vignetteTexture);
    delete g_vignetteTexture;
    g_vignetteTexture = nullptr;
}

void MakeVignette(float inner, float outer, float offset, float maximum)
{
    FreeVignette();
    std::uint32_t texels[kVignetteSize * kVignetteSize];
    MakeVignetteTexels(texels, inner, outer, offset, maximum);
    TextureDesc desc;
    desc.mipLevels = 1;
    desc.addressU = desc.addressV = desc.addressW = D3DTADDRESS_CLAMP;
    g_vignetteTexture = new SpriteTexture(desc);
    g_vignetteTexture->width = g_vignetteTexture->height = kVignetteSize;
    // On failure the pointer goes back to null: SGR_setVignette then returns false, and DrawFrame
    // tries again with its default values.
    if (g_vignetteTexture->Create(texels, sizeof texels) != 0)
        FreeVignette();
}

void DrawFrame(PostFxFrame const& f)
{
    if (f.colourCorrection) {
        if (!g_framePass) {
            float w = 0, h = 0;
            if (GWGL::RenderContext* screen = SGR_getScreenContext())
                screen->GetSize(&w, &h);
            g_framePass = InitColourCorrection(w, h);
        }
        ColourCorrection s{f.brightness, f.saturation, f.contrast, {f.offset[0], f.offset[1], f.offset[2]},
                           {f.weight[0], f.weight[1], f.weight[2]}};
        int const mode = SGR_getProjectionMode();
        RunColourCorrection(g_framePass, s, SGR_postFxSwitch());
        SGR_restoreProjectionMode(mode);
    }
    // The bloom with the white tint and no additive colour: the tint and
    // additive words of the sets are not the bloom's colours here.
    if (f.bloom && f.bloomIntensity > 0 && SGR_getScreenContext()) {
        if (!g_bloom)
            g_bloom = new cSGR_BloomTint(GWGL::GetRenderSystem());
        int const mode = SGR_getProjectionMode();
        g_bloom->Render(f.bloomIntensity, f.bloomThreshold, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        SGR_restoreProjectionMode(mode);
    }
    if (f.vignette) {
        // Values given earlier through SGR_setVignette stay in force, because the defaults apply
        // only when no texture exists.
        if (!g_vignetteTexture)
            MakeVignette(0.9f, 1.1f, 0.0f, 255.0f);
        GWGL::RenderContext* screen = SGR_getScreenContext();
        if (g_vignetteTexture && screen) {
            float w = 0, h = 0;
            screen->GetSize(&w, &h);
            int const mode = SGR_getProjectionMode();
            DrawVignette(g_vignetteTexture, int(w), int(h));
            SGR_restoreProjectionMode(mode);
        }
    }
}

}  // namespace

void InstallPostFxDrawer()
{
    // The colour correction runs only while the client does not own the
    // window (the engine's front-end flag is clear).
    SGR_setPostFxDrawer(DrawFrame, [] { return g_mainFrontEnd != 0; });
    SGR_setFadeDrawer(DrawFade);
    g_drawerInstalled = true;
}

cSGR_BloomTint* SGR_bloomObject() { return g_bloom; }

void ReleasePostFxDrawer()
{
    // Unhooked first, so that the parameter code no longer holds DrawFrame when its objects are
    // freed. The pointers end null, so a later install starts afresh and the vignette returns to
    // its default values.
    SGR_setPostFxDrawer(nullptr, nullptr);
    SGR_setFadeDrawer(nullptr);
    DestroyColourCorrection(g_framePass);
    delete g_bloom;
    g_bloom = nullptr;
    FreeVignette();
    g_drawerInstalled = false;
}

bool SGR_setVignette(float inner, float outer, float offset, float maximum)
{
    if (!g_drawerInstalled)
        return false;
    MakeVignette(inner, outer, offset, maximum);
    return g_vignetteTexture != nullptr;
}

}  // namespace GWLAB
