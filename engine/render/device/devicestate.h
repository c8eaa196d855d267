#pragma once
// The device layer's state cache, draw counters and sampling overrides: the
// renderer's bindings go through here so that a binding that changes
// nothing never reaches the device, and each frame's work is counted.
// Main thread only.
#include "platform/d3d9/d3d9.h"

#include <cstdint>

namespace GWGL {

// What the device layer needs of the renderer's buffer objects: the device
// buffer and, for vertices, the stride.
struct VertexSource {
    IDirect3DVertexBuffer9* buffer = nullptr;
    UINT stride = 0;
};
struct IndexSource {
    IDirect3DIndexBuffer9* buffer = nullptr;
};

// A shader program of the render methods: binding its vertex half sets the
// declaration and the vertex shader of its current variant.
class ProgramBinding {
public:
    virtual void BindVertex() = 0;
    virtual IDirect3DVertexShader9* CurrentVertexShader() = 0;
    virtual IDirect3DPixelShader9* CurrentPixelShader() = 0;

protected:
    ~ProgramBinding() = default;
};

// What a render method offers for binding: its program, or a vertex shader
// of its own.
struct VertexProgram {
    ProgramBinding* program = nullptr;
    IDirect3DVertexShader9* vertexShader = nullptr;
};

// Vertex count to primitive count: (n - offset) / divisor, by primitive type.
struct PrimitiveCountRule {
    UINT divisor;
    UINT offset;
    static UINT Count(D3DPRIMITIVETYPE type, UINT vertices);
};

bool SetSoftwareVertexProcessing(bool on);
// After a reset or a new device the switch is unknown again.
void ForgetSoftwareVertexProcessing();
bool SetFilterOverride(DWORD filter);
bool ClearFilterOverride();
bool SetMipLodBiasOverride(float bias);
// -1 (as unsigned) or 0.0 when not overridden.
DWORD FilterOverride();
DWORD MipFilterOverride();
float MipLodBiasOverride();

void BindVertexProgram(VertexProgram const* method);
void BindPixelProgram(IDirect3DPixelShader9* shader);
void UnbindPixelShader();
void ResetShaders(DWORD fvf);
void SetVertexShaderConstants(UINT first, float const* data, UINT count);
void SetPixelShaderConstants(UINT first, float const* data, UINT count);
// Zeroes when the device refuses the range.
void GetPixelShaderConstants(UINT first, float* data, UINT count);

void BindStream(UINT stream, VertexSource const* object);
void SelectIndexBuffer(IndexSource const* object);
void SelectBaseVertex(INT index);
void ApplyIndices();

void SetPrimitiveType(D3DPRIMITIVETYPE type);
D3DPRIMITIVETYPE PrimitiveType();
void DrawStreams(UINT startVertex, UINT vertexCount, UINT primitiveCount);
HRESULT DrawUserPrimitives(UINT vertexCount, void const* data, UINT stride);
HRESULT DrawUserIndexedPrimitives(UINT minVertexIndex, UINT vertexCount, void const* vertices, UINT stride,
                                  UINT indexCount, std::uint16_t const* indices);
HRESULT DrawIndexed(UINT minVertexIndex, UINT vertexCount, UINT startIndex, UINT ignored, UINT primitiveCount);

void SetRenderTargets(IDirect3DSurface9* colour, IDirect3DSurface9* depthStencil);
void ResetStateCache();
// Off, every program, stream and index binding reaches the device even
// when it changes nothing.
void SetStateCacheEnabled(bool on);
void ResetStreamCache();
void ResetFrameCounters();

struct DrawCounters {
    std::uint32_t vertices;
    std::uint32_t primitives;
    std::uint32_t drawCalls;
    std::uint32_t pixelShaderChanges;
    std::uint32_t bufferChanges;
    std::uint32_t vertexProgramChanges;
};
DrawCounters GetDrawCounters();
IDirect3DPixelShader9* BoundPixelShader();

}  // namespace GWGL
