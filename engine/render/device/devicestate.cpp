/*
 * Keeps one shared record of what the device was last given, so a bind can compare against it and
 * skip the device call when nothing differs. Draws take their primitive type from the same record
 * and add to its counters. Indexed drawing goes in steps: selecting an index buffer and base
 * vertex just records them, ApplyIndices sends the buffer to the device, and DrawIndexed then
 * draws without applying anything itself. User-memory draws and resets drop parts of the record so
 * that later binds go through again.
 */
#include "engine/render/device/devicestate.h"

#include "engine/render/device/deviceholder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace GWGL {

namespace {

constexpr DWORD kNoOverride = 0xFFFFFFFFu;
constexpr UINT kStreams = 16;
// Null is a valid recorded index source and converts to 0, so "nothing known" needs a value of its
// own that no recorded source matches.
constexpr std::intptr_t kUnset = -1;

struct State {
    // -1 means unknown, 0 off and 1 on; unknown differs from both requests, so the first switch
    // reaches the device.
    int software = -1;
    DWORD filterOverride = kNoOverride;
    DWORD mipFilterOverride = kNoOverride;
    float lodBiasOverride = 0.0f;
    void const* boundProgram = nullptr;  // a program, or a method's own vertex shader
    IDirect3DPixelShader9* boundPixelShader = nullptr;
    IndexSource const* recordedIndices = nullptr;
    INT recordedBase = 0;
    // The pair last set on the device; kUnset after a reset.
    std::intptr_t setIndices = kUnset;
    std::intptr_t setBase = kUnset;
    VertexSource const* streams[kStreams] = {};
    // What each stream was given: a buffer object freed and another made at
    // its address, or one whose device buffer was made again, is not the
    // binding the device holds.
    VertexSource bound[kStreams] = {};
    D3DPRIMITIVETYPE primitiveType = D3DPT_TRIANGLELIST;
    DrawCounters counters {};
    bool drawIndexedFailureLogged = false;
    // Off: every binding reaches the device (a measure of what the cache
    // saves).
    bool cache = true;
};

State g;

IDirect3DDevice9* Device()
{
    return GetDeviceHolder().Device();
}

void ForgetUserDrawBindings()
{
    // A user-memory draw leaves stream 0 and the indices unset on the device:
    // the next indexed draw sets its indices again, even the same ones.
    g.recordedIndices = nullptr;
    g.recordedBase = 0;
    g.setIndices = g.setBase = kUnset;
    g.streams[0] = nullptr;
}

}  // namespace

// Direct3D numbers its primitive types from 1, so entry 0 is just a placeholder and types outside
// 1 to 6 count as 0. Leftover vertices are dropped by the integer division: a line list of 7 gives
// 7 / 2 = 3, a triangle strip of 6 gives (6 - 2) / 1 = 4.
UINT PrimitiveCountRule::Count(D3DPRIMITIVETYPE type, UINT vertices)
{
    static PrimitiveCountRule const rules[7] = {{1, 0}, {1, 0}, {2, 0}, {1, 1}, {3, 0}, {1, 2}, {1, 2}};
    if (type < 1 || type > 6)
        return 0;
    PrimitiveCountRule const& r = rules[type];
    // The subtraction is unsigned: a strip of 1 vertex would wrap to a huge count without the test
    // against the offset.
    return vertices < r.offset ? 0 : (vertices - r.offset) / r.divisor;
}

bool SetSoftwareVertexProcessing(bool on)
{
    int want = on ? 1 : 0;
    if (want != g.software) {
        // Cached bindings are dropped before the switch, so the next binds are sent again under
        // the new mode. The reset leaves the software field alone, which is why it is set
        // separately.
        ResetStateCache();
        g.software = want;
        Device()->SetSoftwareVertexProcessing(on ? TRUE : FALSE);
    }
    return true;
}

void ForgetSoftwareVertexProcessing()
{
    g.software = -1;
}

bool SetFilterOverride(DWORD filter)
{
    g.filterOverride = filter;
    return true;
}

bool ClearFilterOverride()
{
    g.filterOverride = kNoOverride;
    return true;
}

bool SetMipLodBiasOverride(float bias)
{
    g.lodBiasOverride = bias;
    return true;
}

DWORD FilterOverride()
{
    return g.filterOverride;
}

DWORD MipFilterOverride()
{
    return g.mipFilterOverride;
}

float MipLodBiasOverride()
{
    return g.lodBiasOverride;
}

void BindVertexProgram(VertexProgram const* method)
{
    // The program takes precedence when a method has both. Either pointer serves as the cache key,
    // since one field remembers both kinds.
    void const* key = method->program ? static_cast<void const*>(method->program)
                                      : static_cast<void const*>(method->vertexShader);
    if (key == g.boundProgram && g.cache)
        return;
    g.boundProgram = key;
    ++g.counters.vertexProgramChanges;
    if (method->program)
        method->program->BindVertex();
    else if (method->vertexShader)
        Device()->SetVertexShader(method->vertexShader);
}

void BindPixelProgram(IDirect3DPixelShader9* shader)
{
    if (shader == g.boundPixelShader && g.cache)
        return;
    g.boundPixelShader = shader;
    Device()->SetPixelShader(shader);
    ++g.counters.pixelShaderChanges;
}

void UnbindPixelShader()
{
    // This test ignores the cache switch: with no shader recorded, the device is not called even
    // when caching is off.
    if (!g.boundPixelShader)
        return;
    g.boundPixelShader = nullptr;
    Device()->SetPixelShader(nullptr);
}

void ResetShaders(DWORD fvf)
{
    // The record is cleared along with the device's shaders, so the next non-null bind is sent
    // even if it names the shader used before.
    g.boundProgram = nullptr;
    g.boundPixelShader = nullptr;
    Device()->SetVertexShader(nullptr);
    Device()->SetPixelShader(nullptr);
    Device()->SetFVF(fvf);
}

void SetVertexShaderConstants(UINT first, float const* data, UINT count)
{
    Device()->SetVertexShaderConstantF(first, data, count);
}

void SetPixelShaderConstants(UINT first, float const* data, UINT count)
{
    Device()->SetPixelShaderConstantF(first, data, count);
}

void GetPixelShaderConstants(UINT first, float* data, UINT count)
{
    if (Device()->GetPixelShaderConstantF(first, data, count) != D3D_OK)
        std::fill(data, data + 4 * count, 0.0f);
}

void BindStream(UINT stream, VertexSource const* object)
{
    if (stream >= kStreams)
        return;
    // Compared and kept by value, so a change inside the same object is noticed: if its stride
    // goes from 24 to 32, the stream is set again. A null object unbinds the stream.
    VertexSource const given = object ? *object : VertexSource {};
    if (g.streams[stream] == object && g.bound[stream].buffer == given.buffer &&
        g.bound[stream].stride == given.stride && g.cache)
        return;
    Device()->SetStreamSource(stream, given.buffer, 0, given.stride);
    ++g.counters.bufferChanges;
    g.streams[stream] = object;
    g.bound[stream] = given;
}

void SelectIndexBuffer(IndexSource const* object)
{
    g.recordedIndices = object;
}

void SelectBaseVertex(INT index)
{
    g.recordedBase = index;
}

// Call after selecting and before DrawIndexed. A changed base vertex alone also misses the cache,
// although the base itself reaches the device as an argument of the draw.
void ApplyIndices()
{
    auto indices = reinterpret_cast<std::intptr_t>(g.recordedIndices);
    if (indices == g.setIndices && g.recordedBase == g.setBase && g.cache)
        return;
    g.setIndices = indices;
    g.setBase = g.recordedBase;
    Device()->SetIndices(g.recordedIndices ? g.recordedIndices->buffer : nullptr);
    ++g.counters.bufferChanges;
}

void SetStateCacheEnabled(bool on)
{
    g.cache = on;
}

void SetPrimitiveType(D3DPRIMITIVETYPE type)
{
    g.primitiveType = type;
}

D3DPRIMITIVETYPE PrimitiveType()
{
    return g.primitiveType;
}

void DrawStreams(UINT startVertex, UINT vertexCount, UINT primitiveCount)
{
    Device()->DrawPrimitive(g.primitiveType, startVertex, primitiveCount);
    // The vertex count serves the statistics alone; the device works from the primitive count, so
    // the caller must keep the two consistent.
    g.counters.vertices += vertexCount;
    g.counters.primitives += primitiveCount;
    ++g.counters.drawCalls;
}

HRESULT DrawUserPrimitives(UINT vertexCount, void const* data, UINT stride)
{
    // A lost device ends the call early, with counters and recorded bindings untouched.
    if (Device()->TestCooperativeLevel() == D3DERR_DEVICELOST)
        return D3DERR_DEVICELOST;
    UINT primitives = PrimitiveCountRule::Count(g.primitiveType, vertexCount);
    Device()->DrawPrimitiveUP(g.primitiveType, primitives, data, stride);
    g.counters.vertices += vertexCount;
    g.counters.primitives += primitives;
    ++g.counters.drawCalls;
    ForgetUserDrawBindings();
    return 0;
}

HRESULT DrawUserIndexedPrimitives(UINT minVertexIndex, UINT vertexCount, void const* vertices, UINT stride,
                                  UINT indexCount, std::uint16_t const* indices)
{
    if (Device()->TestCooperativeLevel() == D3DERR_DEVICELOST)
        return D3DERR_DEVICELOST;
    // For indexed draws the rule is fed the index count, since indices form the primitives: 36
    // indices of a triangle list make 12.
    UINT primitives = PrimitiveCountRule::Count(g.primitiveType, indexCount);
    Device()->DrawIndexedPrimitiveUP(g.primitiveType, minVertexIndex, vertexCount, primitives, indices,
                                     D3DFMT_INDEX16, vertices, stride);
    g.counters.vertices += vertexCount;
    g.counters.primitives += primitives;
    ++g.counters.drawCalls;
    ForgetUserDrawBindings();
    g.setIndices = g.setBase = kUnset;
    // A successful draw reports success (its callers pass the result on).
    return 0;
}

HRESULT DrawIndexed(UINT minVertexIndex, UINT vertexCount, UINT startIndex, UINT, UINT primitiveCount)
{
    HRESULT level = Device()->TestCooperativeLevel();
    // Any state other than D3D_OK is returned before drawing, so a device waiting for a reset is
    // refused as well as a lost one.
    if (level != D3D_OK)
        return level;
    HRESULT hr = Device()->DrawIndexedPrimitive(g.primitiveType, g.recordedBase, minVertexIndex, vertexCount,
                                                startIndex, primitiveCount);
    // A failed draw is not the caller's to handle, but it says the bindings
    // are wrong: the first one is written out.
    if (hr < 0 && !g.drawIndexedFailureLogged) {
        g.drawIndexedFailureLogged = true;
        std::fprintf(stderr, "GWGL: DrawIndexedPrimitive failed: 0x%x\n", static_cast<unsigned>(hr));
    }
    // Reached after a failed draw too, so the counters measure draws submitted, not draws that
    // succeeded.
    g.counters.vertices += vertexCount;
    g.counters.primitives += primitiveCount;
    ++g.counters.drawCalls;
    return 0;
}

void SetRenderTargets(IDirect3DSurface9* colour, IDirect3DSurface9* depthStencil)
{
    Device()->SetRenderTarget(0, colour);
    Device()->SetDepthStencilSurface(depthStencil);
}

// Needs a live device, because it also sets the texture factor to opaque white. Filter overrides,
// primitive type and counters survive.
void ResetStateCache()
{
    g.boundPixelShader = nullptr;
    g.boundProgram = nullptr;
    g.recordedIndices = nullptr;
    g.recordedBase = 0;
    ResetStreamCache();
    g.setIndices = g.setBase = kUnset;
    Device()->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
}

void ResetStreamCache()
{
    for (auto& s : g.streams)
        s = nullptr;
}

void ResetFrameCounters()
{
    g.counters = {};
}

DrawCounters GetDrawCounters()
{
    return g.counters;
}

IDirect3DPixelShader9* BoundPixelShader()
{
    return g.boundPixelShader;
}

}  // namespace GWGL
