// The fin grass on the device: its buffers, the upload after a build, the
// render states and constants of a draw and one indexed draw a side.
#include "engine/render/pitch/fingrass.h"

#include "engine/platform/settings/settings.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/methods/shaderprograms.h"

#include <cstring>

namespace GWLAB {
namespace {

struct GrassDevice {
    GWGL::VertexSource vertices;
    GWGL::IndexSource indices;
    bool enabled = false;
    bool visible = true;
    float pitchTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GWGL::ShaderProgram* program = nullptr;  // its pixel side held while the grass exists
    FinGrassDraw last[4] = {};
    int lastCount = 0;
} g_device;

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
    g_device.vertices = {};
    g_device.indices = {};
}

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
    if (holder.CreateVertexBuffer(kFinGrassVertexBytes, 0, 834, D3DPOOL_MANAGED, &vb, nullptr) != D3D_OK ||
        holder.CreateIndexBuffer(kFinGrassIndexBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr) != D3D_OK) {
        if (vb)
            vb->Release();
        if (ib)
            ib->Release();
        return false;
    }
    g_device.vertices = {vb, 64};
    // The program's pixel side is made only for a holder: the grass holds it
    // while it exists, as a render method of the program would.
    g_device.program = GWGL::FindShaderProgram("fingrass");
    if (g_device.program)
        g_device.program->AcquirePixel(false);
    g_device.indices = {ib};
    FinGrassGeometry& g = FinGrass();
    fingrass_resetSides(g);
    fingrass_buildGeometry(g, FinGrassParameters());
    fingrass_clearAdFade();
    return true;
}

void fingrass_release()
{
    ReleaseBuffers();
    if (g_device.program)
        g_device.program->ReleasePixel(false);
    g_device.program = nullptr;
    g_device.enabled = false;
}

bool fingrass_enabled() { return g_device.enabled; }
void fingrass_setVisible(bool on) { g_device.visible = on; }
bool fingrass_visible() { return g_device.visible; }

void fingrass_setPitchTransform(float const matrix[16])
{
    std::memcpy(g_device.pitchTransform, matrix, sizeof g_device.pitchTransform);
}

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

int fingrass_lastDraws(FinGrassDraw out[4])
{
    std::memcpy(out, g_device.last, sizeof g_device.last);
    return g_device.lastCount;
}

int fingrass_draw(float const camera[3], float const forward[3])
{
    g_device.lastCount = 0;
    if (!g_device.enabled || !g_device.vertices.buffer || !g_device.indices.buffer)
        return 0;
    FinGrassGeometry& g = FinGrass();
    FinGrassParams& p = FinGrassParameters();
    // The grass focus: where the view's forward ray meets the ground, or the
    // point under the camera when it looks up.
    float focus[3] = {camera[0], 0, camera[2]};
    if (forward[1] < 0)
        fingrass_groundPoint(camera, forward, focus);
    FinGrassDraw draws[4];
    int const count = fingrass_drawList(g, forward[0], forward[2], focus[0], focus[2], draws);
    fingrass_followParameters(p);

    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    // Constants: the transform's columns, the tilt vectors, the fades and
    // the view point.
    float columns[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            columns[c * 4 + r] = g_device.pitchTransform[r * 4 + c];
    GWGL::SetVertexShaderConstants(0, columns, 4);
    float tilt[16] = {};
    for (int s = 0; s < 4; ++s)
        tilt[s * 4 + 1] = g.side[s].footprint;
    GWGL::SetVertexShaderConstants(16, tilt, 4);
    float fades[4] = {};
    for (int i = 0; i < count; ++i)
        fades[i] = draws[i].fade;
    GWGL::SetVertexShaderConstants(45, fades, 1);
    float const point[4] = {camera[0], camera[1], camera[2], 0};
    GWGL::SetVertexShaderConstants(15, point, 1);
    float const one[4] = {1, 0, 0, 0};
    GWGL::SetPixelShaderConstants(14, one, 1);
    GWGL::SetPixelShaderConstants(26, point, 1);
    float block[9][4];
    fingrass_constantBlock(p, block);
    float const c15[4] = {0.939f, 1.1017f, 0, 0};
    GWGL::SetPixelShaderConstants(15, c15, 1);
    GWGL::SetPixelShaderConstants(16, block[1], 1);
    GWGL::SetPixelShaderConstants(17, block[3], 6);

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
        if (s.state != D3DRS_BLENDOP && s.state != D3DRS_ALPHAREF)
            holder.SetRenderState(s.state, s.value);
    }
    GWGL::BindNamedProgram("fingrass");
    bool drawn = true;
    if (g.dirty && !Upload(g))
        drawn = false;  // a failed lock abandons this frame's draw
    if (drawn) {
        GWGL::BindStream(0, &g_device.vertices);
        GWGL::SelectIndexBuffer(&g_device.indices);
        GWGL::SetPrimitiveType(D3DPT_TRIANGLELIST);
        for (int i = 0; i < count; ++i) {
            GWGL::SelectBaseVertex(draws[i].baseVertex);
            GWGL::ApplyIndices();
            GWGL::DrawIndexed(0, UINT(4 * draws[i].quads), 0, 0, UINT(2 * draws[i].quads));
            g_device.last[g_device.lastCount++] = draws[i];
        }
        GWGL::SelectBaseVertex(0);
    }
    holder.SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    for (Saved const& s : states)
        holder.SetRenderState(s.state, s.old);
    return g_device.lastCount;
}

}  // namespace GWLAB
