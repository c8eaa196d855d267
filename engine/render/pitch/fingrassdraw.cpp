// The fin grass on the device: its buffers, the upload after a build, the
// render states and constants of a draw and one indexed draw a side.
#include "engine/render/pitch/fingrass.h"

#include "engine/platform/settings/settings.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/shapetex/texturehandle.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/match/eventbus.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace GWLAB {
namespace {

// Keeps the device objects of the fins in one shared record, g_device, and turns the CPU geometry
// into draws. fingrass_create makes the buffers and builds the geometry, which stays marked dirty
// until fingrass_draw copies it to the device. A draw goes from the camera to a focus on the
// ground, from there to a list of sides with row ranges, and then issues one indexed call a side
// before putting the saved render states back. The screen copy is made and dropped by its own
// calls, apart from fingrass_release.
struct GrassDevice {
    GWGL::VertexSource vertices;
    GWGL::IndexSource indices;
    bool enabled = false;
    bool visible = true;
    float pitchTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GWGL::ShaderProgram* program = nullptr;  // its pixel side held while the grass exists
    FinGrassDraw last[4] = {};
    int lastCount = 0;
    TextureBase* textures[8] = {};  // stages 0, 3, 4, 5 and 7
    // The manager's generation at loading time. ReleaseGrassTextures compares it so that pointers
    // from before a DestroyAll are dropped, not handed back.
    std::uint32_t textureGeneration = 0;
    GWGL::TextureHandle* screenCopy = nullptr;
    int copyWidth = 0, copyHeight = 0, copyBits = 0;
    D3DFORMAT copyFormat = D3DFMT_UNKNOWN;
} g_device;

// The five pitch textures: stage, file, U and V addressing, and whether the
// mip bias is -2 at the high shader quality.
struct GrassTexture {
    int stage;
    char const* file;
    std::int32_t address;
    bool sharpened;
};

void LoadGrassTextures()
{
    TextureManager* manager = GetTextureManager();
    if (!manager)
        return;
    int const quality = SETTINGS_getInt("PCSHADERQUALITY");
    char wear[80];
    // The table below keeps a pointer into this array, so it is filled first and has to outlive
    // the loop.
    fingrass_wearFile(WV_world().nLevelOfWear, quality, wear, int(sizeof wear));
    // Requested in the order strip, colour, pitch lines, wear, noise.
    GrassTexture const table[] = {
        {5, "data2/pitch/textures/Grass_StripWithAlpha.dds", D3DTADDRESS_WRAP, true},
        {0, "data2/pitch/textures/grass_color.dds", D3DTADDRESS_WRAP, true},
        {4, "data2/pitch/textures/grass_pitchlines.dds", D3DTADDRESS_MIRROR, false},
        {3, wear, D3DTADDRESS_CLAMP, false},
        {7, "data2/pitch/textures/Pitch_noise.dds", D3DTADDRESS_WRAP, false},
    };
    for (GrassTexture const& t : table) {
        TextureDesc desc;
        desc.SetName(t.file);
        desc.SetFile(t.file);
        desc.mipLevels = -1;
        desc.minFilter = desc.magFilter = desc.mipFilter = D3DTEXF_LINEAR;
        desc.maxAnisotropy = 1;
        desc.addressU = desc.addressV = t.address;
        desc.addressW = D3DTADDRESS_WRAP;
        // The bias applies when both conditions hold: the strip and colour textures at quality 0
        // get -2, which selects finer mip levels; everything else gets 0.
        desc.mipLodBias = t.sharpened && quality == 0 ? -2 : 0;
        // Indexed by stage, not by table position, so slots 1, 2 and 6 stay null. Stage 6 belongs
        // to the screen copy.
        g_device.textures[t.stage] = manager->GetTexture(desc);
    }
    g_device.textureGeneration = manager->Generation();
}

void ReleaseGrassTextures()
{
    TextureManager* manager = GetTextureManager();
    for (TextureBase*& t : g_device.textures) {
        // Textures of an earlier generation went with the manager's DestroyAll.
        if (t && manager && manager->IsCurrent(g_device.textureGeneration))
            manager->ReleaseTexture(t);
        t = nullptr;
    }
}

// Passes the id on unfiltered, stamped with the match clock at delivery; fingrass_onEvent decides
// whether it starts the fade.
void GrassOnEvent(std::int32_t id, void const*) { fingrass_onEvent(int(id), fingrass_clockTime()); }

void ReleaseGrassCopy()
{
    if (g_device.screenCopy) {
        g_device.screenCopy->Release();
        delete g_device.screenCopy;
    }
    g_device.screenCopy = nullptr;
}

void ReleaseBuffers()
{
    // The device layer's cache knows the buffers by their source records,
    // which outlive the buffers: unbind them so that buffers made later in
    // the same records are bound again.
    if (GWGL::GetDeviceHolder().Device() && (g_device.vertices.buffer || g_device.indices.buffer)) {
        GWGL::BindStream(0, nullptr);
        GWGL::SelectIndexBuffer(nullptr);
        GWGL::SelectBaseVertex(0);
        GWGL::ApplyIndices();
    }
    if (g_device.vertices.buffer)
        g_device.vertices.buffer->Release();
    if (g_device.indices.buffer)
        g_device.indices.buffer->Release();
    // Null buffer pointers are what make a later fingrass_draw return 0 early.
    g_device.vertices = {};
    g_device.indices = {};
}

// Needs both buffers made and both vectors at full size, because the copies read fixed byte
// counts: 3584000 / 64 = 56000 vertices and 168000 / 2 = 84000 indices, room for 14000 quads. If
// either lock fails, dirty stays set and the next draw copies both again.
bool Upload(FinGrassGeometry& g)
{
    void* bytes = nullptr;
    if (g_device.vertices.buffer->Lock(0, kFinGrassVertexBytes, &bytes, 0) != D3D_OK || !bytes)
        return false;
    std::memcpy(bytes, g.vertices.data(), kFinGrassVertexBytes);
    g_device.vertices.buffer->Unlock();
    bytes = nullptr;
    if (g_device.indices.buffer->Lock(0, kFinGrassIndexBytes, &bytes, 0) != D3D_OK || !bytes)
        return false;
    std::memcpy(bytes, g.indices.data(), kFinGrassIndexBytes);
    g_device.indices.buffer->Unlock();
    g.dirty = false;
    return true;
}

}  // namespace

bool fingrass_create()
{
    g_device.enabled = true;
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    if (!holder.Device())
        return false;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    // The index buffer is tried after the vertex buffer succeeds, so a failure can leave one of
    // them made; the block releases whichever exists.
    if (holder.CreateVertexBuffer(kFinGrassVertexBytes, 0, 834, D3DPOOL_MANAGED, &vb, nullptr) != D3D_OK ||
        holder.CreateIndexBuffer(kFinGrassIndexBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr) != D3D_OK) {
        if (vb)
            vb->Release();
        if (ib)
            ib->Release();
        return false;
    }
    // The stride: 16 floats of 4 bytes make 64.
    g_device.vertices = {vb, 64};
    // The program's pixel side is made only for a holder: the grass holds it
    // while it exists, as a render method of the program would.
    g_device.program = GWGL::FindShaderProgram("fingrass");
    if (g_device.program)
        g_device.program->AcquirePixel(false);
    g_device.indices = {ib};
    FinGrassGeometry& g = FinGrass();
    // The side table must be reset before the build reads it. The build sets dirty, so the copy to
    // the device waits for the first draw.
    fingrass_resetSides(g);
    fingrass_buildGeometry(g, FinGrassParameters());
    LoadGrassTextures();
    fingrass_registerEvents();
    fingrass_clearAdFade();
    return true;
}

// Registering again adds no second listener, so creating the grass repeatedly still starts one
// fade per event.
void fingrass_registerEvents() { EVENTBUS_register(8, 0, &GrassOnEvent); }

// A level outside 0 to 3 falls back to 0 and any nonzero quality counts as 1: level 5 at quality 2
// gives grass_wear_0_1.dds.
void fingrass_wearFile(int level, int quality, char* out, int size)
{
    std::snprintf(out, std::size_t(size), "data2/pitch/textures/grass_wear_%d_%d.dds", level >= 0 && level <= 3 ? level : 0,
                  quality != 0 ? 1 : 0);
}

TextureBase* fingrass_texture(int stage) { return stage >= 0 && stage < 8 ? g_device.textures[stage] : nullptr; }

GWGL::TextureHandle* fingrass_updateScreenCopy()
{
    GWGL::RenderContext* screen = SGR_getScreenContext();
    if (!screen || !GWGL::GetDeviceHolder().Device())
        return g_device.screenCopy;
    float fw = 0, fh = 0;
    screen->GetSize(&fw, &fh);
    int const w = int(fw), h = int(fh), bits = SGR_display().colourBits;
    D3DFORMAT const format = screen->Extension() ? screen->Extension()->GetBackBufferFormat() : D3DFMT_X8R8G8B8;
    if (g_device.screenCopy && w == g_device.copyWidth && h == g_device.copyHeight && bits == g_device.copyBits &&
        format == g_device.copyFormat)
        return g_device.screenCopy;
    // The key is stored before the texture is made. A failed creation is still retried at the next
    // call, because the match above also requires a texture.
    g_device.copyWidth = w, g_device.copyHeight = h, g_device.copyBits = bits, g_device.copyFormat = format;
    ReleaseGrassCopy();
    if (w > 0 && h > 0)
        g_device.screenCopy = GWGL::CreateTexture(w, h, bits, format, true);
    return g_device.screenCopy;
}

GWGL::TextureHandle* fingrass_screenCopy() { return g_device.screenCopy; }

void fingrass_releaseScreenCopy()
{
    ReleaseGrassCopy();
    g_device.copyWidth = g_device.copyHeight = g_device.copyBits = 0;
    g_device.copyFormat = D3DFMT_UNKNOWN;
}

// Can be called twice: each pointer is nulled after its release. ReleasePixel pairs with the
// AcquirePixel of fingrass_create.
void fingrass_release()
{
    ReleaseBuffers();
    ReleaseGrassTextures();
    if (g_device.program)
        g_device.program->ReleasePixel(false);
    g_device.program = nullptr;
    g_device.enabled = false;
}

bool fingrass_enabled() { return g_device.enabled; }
// fingrass_draw does not read this switch; fingrass_gate takes it as an argument.
void fingrass_setVisible(bool on) { g_device.visible = on; }
bool fingrass_visible() { return g_device.visible; }

void fingrass_setPitchTransform(float const matrix[16])
{
    std::memcpy(g_device.pitchTransform, matrix, sizeof g_device.pitchTransform);
}

// Shares pixel registers 17 to 22 with fingrass_draw, which puts other vectors there (17 is B
// here, D there), so each upload has to precede its own drawing.
void fingrass_setPitchConstants()
{
    float block[9][4];
    fingrass_constantBlock(FinGrassParameters(), block);
    GWGL::SetPixelShaderConstants(17, block[1], 1);  // colour B
    GWGL::SetPixelShaderConstants(18, block[2], 3);  // C, D, E
    if (SETTINGS_getInt("PCSHADERQUALITY") == 0)
        GWGL::SetPixelShaderConstants(22, block[6], 3);  // G, H, I
    GWGL::SetVertexShaderConstants(48, block[5], 1);     // F
}

// Copies all four records; those from the returned count onwards may be left from earlier draws.
int fingrass_lastDraws(FinGrassDraw out[4])
{
    std::memcpy(out, g_device.last, sizeof g_device.last);
    return g_device.lastCount;
}

FinGrassCamera fingrass_currentCamera()
{
    FinGrassCamera c = {};
    std::memcpy(c.view, SGR_getViewMatrix(), sizeof c.view);
    float forward[3], side[3], up[3];
    fingrass_viewAxes(c.view, forward, side, up);
    // The eye from the view's rotation (its columns are the axes) and
    // translation.
    float const* t = &c.view[12];
    // Inverts the view for row vectors: the eye is minus the translation times the transposed
    // rotation, valid while the axes are unit length and perpendicular. An unrotated view with
    // translation (0, -100, 0) gives the eye (0, 100, 0).
    for (int i = 0; i < 3; ++i) {
        c.position[i] = -(t[0] * c.view[i * 4 + 0] + t[1] * c.view[i * 4 + 1] + t[2] * c.view[i * 4 + 2]);
        c.target[i] = c.position[i] + 1000.0f * forward[i];
    }
    float nearZ = 0, farZ = 0;
    SGR_getPerspective(&c.viewFieldOfView, &nearZ, &farZ);
    c.fieldOfView = c.viewFieldOfView;
    c.aspect = SGR_getAspectRatio();
    return c;
}

int fingrass_draw(FinGrassCamera const& camera)
{
    // Cleared before the early return, so fingrass_lastDraws reports 0 for a frame without grass.
    g_device.lastCount = 0;
    if (!g_device.enabled || !g_device.vertices.buffer || !g_device.indices.buffer)
        return 0;
    FinGrassGeometry& g = FinGrass();
    FinGrassParams& p = FinGrassParameters();
    FinGrassPresentation const pres = fingrass_presentation();
    float forward[3], side[3], up[3];
    fingrass_viewAxes(camera.view, forward, side, up);
    float point[3];
    fingrass_viewPoint(camera.position, camera.target, camera.fieldOfView, pres, point);
    float focus[3];
    // Must run before fingrass_drawList: it finds the focus the row ranges are centred on and
    // stores the half-extents in the side table.
    fingrass_footprint(g, point, forward, side, up, camera.viewFieldOfView, camera.aspect, focus);
    float tilt[4][4];
    fingrass_tiltVectors(g, up, tilt);
    FinGrassDraw draws[4];
    int const count = fingrass_drawList(g, forward[0], forward[2], focus[0], focus[2], draws);
    // Comes before fingrass_constantBlock below, so vector F carries the newly loaded value in
    // this same draw.
    fingrass_followParameters(p);

    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    // A second target takes no grass.
    IDirect3DSurface9* second = nullptr;
    // A successful query adds a reference to the surface, which is released at the end, after the
    // target is set back.
    if (holder.GetRenderTarget(1, &second) != D3D_OK)
        second = nullptr;
    if (second)
        holder.SetRenderTarget(1, nullptr);

    // Constants: the transform's columns, the tilt vectors, the fades and
    // the view point.
    float columns[16];
    // Transposes the row-vector matrix so that each register holds a column: the x translation,
    // element 12, lands in element 3.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            columns[c * 4 + r] = g_device.pitchTransform[r * 4 + c];
    GWGL::SetVertexShaderConstants(0, columns, 4);
    GWGL::SetVertexShaderConstants(16, &tilt[0][0], 4);
    // Slot i belongs to draws[i], not to side i; slots past the count stay 0.
    float fades[4] = {};
    for (int i = 0; i < count; ++i)
        fades[i] = draws[i].fade;
    GWGL::SetVertexShaderConstants(45, fades, 1);
    float const viewPoint[4] = {point[0], point[1], point[2], 0};
    GWGL::SetVertexShaderConstants(15, viewPoint, 1);
    // A forward y below -0.8 means looking more than about 53 degrees down.
    bool const overhead = pres.onlineReplay && pres.cameraKind == 13 && forward[1] < -0.8f;
    float const c14[4] = {overhead ? 0.15f : 1.0f, 0, 0, 0};
    GWGL::SetPixelShaderConstants(14, c14, 1);
    GWGL::SetPixelShaderConstants(26, viewPoint, 1);
    float block[9][4];
    fingrass_constantBlock(p, block);
    bool const close = (pres.cameraKind >= 4 && pres.cameraKind <= 7) || (pres.cameraMode >= 8 && pres.cameraMode <= 11);
    float const c15[4] = {0.939f, 1.1017f, close ? 1.0f : 0.0f, 0};
    GWGL::SetPixelShaderConstants(15, c15, 1);
    GWGL::SetPixelShaderConstants(16, block[1], 1);
    GWGL::SetPixelShaderConstants(17, block[3], 6);
    D3DVIEWPORT9 vp = {};
    // Viewport offset and scale relative to the target, with the identity kept if a query fails or
    // a size is 0. A 640-wide viewport at x = 320 in a 1280-wide target gives 0.25 and 2.
    float c25[4] = {0, 0, 1, 1};
    IDirect3DSurface9* target = nullptr;
    if (holder.Device()->GetViewport(&vp) == D3D_OK && holder.GetRenderTarget(0, &target) == D3D_OK && target) {
        D3DSURFACE_DESC d = {};
        if (target->GetDesc(&d) == D3D_OK && d.Width && d.Height && vp.Width && vp.Height) {
            c25[0] = float(vp.X) / float(d.Width);
            c25[1] = float(vp.Y) / float(d.Height);
            c25[2] = float(d.Width) / float(vp.Width);
            c25[3] = float(d.Height) / float(vp.Height);
        }
        target->Release();
    }
    GWGL::SetPixelShaderConstants(25, c25, 1);

    struct Saved {
        D3DRENDERSTATETYPE state;
        DWORD value;
        DWORD old;
    } states[] = {{D3DRS_ZENABLE, TRUE, 0},          {D3DRS_ZWRITEENABLE, FALSE, 0},
                  {D3DRS_ALPHABLENDENABLE, TRUE, 0}, {D3DRS_ALPHATESTENABLE, TRUE, 0},
                  {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS, 0}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, 0},
                  {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, 0}, {D3DRS_CULLMODE, D3DCULL_NONE, 0},
                  {D3DRS_BLENDOP, 0, 0},              {D3DRS_ALPHAREF, 0, 0}};
    for (Saved& s : states) {
        holder.GetRenderState(s.state, &s.old);
        // These two are saved and restored but not written; their 0 in the table is a filler.
        if (s.state != D3DRS_BLENDOP && s.state != D3DRS_ALPHAREF)
            holder.SetRenderState(s.state, s.value);
    }
    // A missing texture clears its stage, so that one left by an earlier draw is not sampled.
    for (int stage : {0, 3, 4, 5, 7})
        if (g_device.textures[stage])
            g_device.textures[stage]->Bind(stage);
        else
            SetStageTexture(stage, nullptr);
    GWGL::BindToStage(6, g_device.screenCopy);
    GWGL::BindNamedProgram("fingrass");
    bool drawn = true;
    // A flag instead of a return, because the states, stage 6 and the second target still have to
    // be put back below.
    if (g.dirty && !Upload(g))
        drawn = false;  // a failed lock abandons this frame's draw
    if (drawn) {
        GWGL::BindStream(0, &g_device.vertices);
        GWGL::SelectIndexBuffer(&g_device.indices);
        GWGL::SetPrimitiveType(D3DPT_TRIANGLELIST);
        for (int i = 0; i < count; ++i) {
            GWGL::SelectBaseVertex(draws[i].baseVertex);
            GWGL::ApplyIndices();
            // Indices start at 0 for each side and the base vertex moves them to its first row.
            // Rows 512 to 1167 of side 0 are 656 quads: base vertex 2048, 2624 vertices, 1312
            // triangles.
            GWGL::DrawIndexed(0, UINT(4 * draws[i].quads), 0, 0, UINT(2 * draws[i].quads));
            g_device.last[g_device.lastCount++] = draws[i];
        }
        GWGL::SelectBaseVertex(0);
    }
    holder.SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    for (Saved const& s : states)
        holder.SetRenderState(s.state, s.old);
    // Unbound so the stage does not hold on to a texture that fingrass_updateScreenCopy may
    // replace.
    SetStageTexture(6, nullptr);
    if (second) {
        holder.SetRenderTarget(1, second);
        second->Release();
    }
    return g_device.lastCount;
}

}  // namespace GWLAB
