#pragma once
// The Direct3D 9 interfaces the program draws through, on OpenGL 3.3 core.
// Objects are reference counted as COM objects are: a creating call hands
// out one reference, AddRef and Release count, the last Release frees.
//
// One device exists per process; all of its calls belong to the thread that
// created it. Textures of the managed pool keep a copy of their pixels in
// memory and send the rectangles marked dirty to the GPU before they are
// drawn, so they survive a reset. Rendering goes to an off-screen back
// buffer that Present shows in the device window.
#include "platform/d3d9/d3d9types.h"
#include "platform/window/monitors.h"

#include <cstdint>

class IDirect3DDevice9;

class IDirect3DUnknown9 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IDirect3DUnknown9() = default;
};

class IDirect3DSurface9 : public IDirect3DUnknown9 {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, RECT const* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

class IDirect3DBaseTexture9 : public IDirect3DUnknown9 {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual DWORD GetLevelCount() = 0;
    virtual D3DRESOURCETYPE GetType() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, RECT const* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
    // Marks a rectangle of level 0 (null: all of it) for the next upload.
    virtual HRESULT AddDirtyRect(RECT const* rect) = 0;
    // Remakes the lower levels of an automatically mipmapped texture from
    // level 0 before its next use.
    virtual void GenerateMipSubLevels() = 0;
    virtual HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter) = 0;
};

// Six square faces, each with its own levels; sampled by shader programs.
class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, RECT const* rect,
                             DWORD flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) = 0;
    virtual HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, RECT const* rect) = 0;
};

// Shaders are GLSL programs of the project, found by name (see
// d3d9programs.h); the fixed-function path needs none.
class IDirect3DVertexShader9 : public IDirect3DUnknown9 {
};
class IDirect3DPixelShader9 : public IDirect3DUnknown9 {
};

class IDirect3DVertexDeclaration9 : public IDirect3DUnknown9 {
public:
    // With elements null, *count receives the number of elements with the
    // end marker.
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) = 0;
};

// Buffers keep their bytes in memory as well as on the GPU: a managed
// buffer survives a reset, and Lock hands out the memory copy.
class IDirect3DVertexBuffer9 : public IDirect3DUnknown9 {
public:
    // size 0 locks from offset to the end. DISCARD starts a fresh buffer
    // whose old contents are not kept.
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};
class IDirect3DIndexBuffer9 : public IDirect3DUnknown9 {
public:
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
};

class IDirect3D9;

class IDirect3DDevice9 : public IDirect3DUnknown9 {
public:
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT GetDirect3D(IDirect3D9** d3d) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
    virtual HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) = 0;
    // Refused while objects of the default pool live (managed ones survive)
    // and for parameters the device cannot honour: more than three back
    // buffers, copying with more than one, an interval other than one, two
    // or immediate, multisampling.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
    virtual HRESULT Present(RECT const* source, RECT const* dest, HWND window, void const* dirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) = 0;

    // Pools: default (render targets and dynamic textures), managed,
    // system memory and scratch (neither of the last two can be drawn
    // with). P8 textures draw through the current texture palette.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, HANDLE* shared) = 0;
    virtual HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** texture, HANDLE* shared) = 0;
    // 256 entries per palette number.
    virtual HRESULT SetPaletteEntries(UINT number, PALETTEENTRY const* entries) = 0;
    virtual HRESULT GetPaletteEntries(UINT number, PALETTEENTRY* entries) = 0;
    virtual HRESULT SetCurrentTexturePalette(UINT number) = 0;
    virtual HRESULT GetCurrentTexturePalette(UINT* number) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, HANDLE* shared) = 0;
    virtual HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) = 0;
    // Copies a render target into a system-memory surface of its size and a
    // 32-bit format.
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear(DWORD count, RECT const* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;

    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX const* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(D3DVIEWPORT9 const* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT SetClipPlane(DWORD index, float const* plane) = 0;
    virtual HRESULT GetClipPlane(DWORD index, float* plane) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    virtual HRESULT SetScissorRect(RECT const* rect) = 0;
    virtual HRESULT GetScissorRect(RECT* rect) = 0;

    virtual HRESULT SetFVF(DWORD fvf) = 0;
    virtual HRESULT GetFVF(DWORD* fvf) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;

    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, void const* vertices, UINT stride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount,
                                           UINT primitiveCount, void const* indices, D3DFORMAT indexFormat,
                                           void const* vertices, UINT stride) = 0;

    // Shaders and their constants. The function argument is a
    // D3D9ShaderFunction record (d3d9programs.h). Constant registers are
    // device state: they outlive the shader that reads them.
    virtual HRESULT CreateVertexShader(DWORD const* function, IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT CreatePixelShader(DWORD const* function, IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT SetVertexShaderConstantF(UINT first, float const* data, UINT count) = 0;
    virtual HRESULT GetVertexShaderConstantF(UINT first, float* data, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantF(UINT first, float const* data, UINT count) = 0;
    virtual HRESULT GetPixelShaderConstantF(UINT first, float* data, UINT count) = 0;
    virtual HRESULT CreateVertexDeclaration(D3DVERTEXELEMENT9 const* elements,
                                            IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;

    // Buffers, streams and drawing from them.
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, HANDLE* shared) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, HANDLE* shared) = 0;
    virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) = 0;
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minVertexIndex,
                                         UINT vertexCount, UINT startIndex, UINT primitiveCount) = 0;

    // Render targets and depth-stencil surfaces. Setting target 0 resets
    // the viewport to the whole target, as Direct3D 9 does.
    virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                       DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) = 0;
    virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                              IDirect3DSurface9** surface, HANDLE* shared) = 0;
    virtual HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
    virtual HRESULT StretchRect(IDirect3DSurface9* source, RECT const* sourceRect, IDirect3DSurface9* dest,
                                RECT const* destRect, D3DTEXTUREFILTERTYPE filter) = 0;

    // Device settings that are kept and reported back; nothing here has an
    // effect on drawing (lighting and materials belong to the shaders).
    virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) = 0;
    virtual void SetGammaRamp(UINT swapChain, DWORD flags, D3DGAMMARAMP const* ramp) = 0;
    virtual void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) = 0;
    virtual HRESULT SetDialogBoxMode(BOOL enable) = 0;
    virtual HRESULT SetSoftwareVertexProcessing(BOOL software) = 0;
    virtual BOOL GetSoftwareVertexProcessing() = 0;
    virtual HRESULT SetNPatchMode(float segments) = 0;
    virtual float GetNPatchMode() = 0;
    virtual HRESULT SetMaterial(D3DMATERIAL9 const* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
    virtual HRESULT SetLight(DWORD index, D3DLIGHT9 const* light) = 0;
    virtual HRESULT GetLight(DWORD index, D3DLIGHT9* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;
};

class IDirect3D9 : public IDirect3DUnknown9 {
public:
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                    BOOL windowed) = 0;
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
    virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) = 0;
    virtual HMONITOR GetAdapterMonitor(UINT adapter) = 0;
    virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) = 0;
    virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                               D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) = 0;
    // Fails with D3DERR_NOTAVAILABLE when OpenGL 3.3 cannot be had and with
    // D3DERR_INVALIDCALL while another device of the process exists or for
    // presentation parameters it cannot honour (see Reset).
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) = 0;
};

IDirect3D9* Direct3DCreate9(UINT sdkVersion);

// Bytes per pixel of a texture format; 0 for formats textures do not take.
UINT D3DFormatBytes(D3DFORMAT format);

// The adapter's video memory in bytes, as the GL driver tells it (or the
// setting OB2_VIDEO_MEMORY_MB); 0 when it cannot be measured.
std::uint64_t D3D9AdapterVideoMemory();

// How many calls of the process's device so far may have changed a render
// target or what a window shows: draws, clears, copies between targets,
// presents and resets, whoever made them. A caller that skips frames which
// would show the same picture draws again once it moved.
std::uint64_t D3D9PictureWorkCount();

// Debug markers: named groups and single markers in the GL debug stream,
// for a GL debugger's frame view.
int D3DPERF_BeginEvent(D3DCOLOR colour, LPCWSTR name);
int D3DPERF_EndEvent();
void D3DPERF_SetMarker(D3DCOLOR colour, LPCWSTR name);
