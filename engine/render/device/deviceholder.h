/*
 * Splits the work between two interface pointers. Adapter and format questions go through m_d3d
 * and can be asked once CreateDirect3D has succeeded; state, resource and draw calls go through
 * m_device and also need a successful CreateDevice. The order is therefore Direct3D object, format
 * checks, device, drawing, and teardown runs backwards. A device outlives resets: the same pointer
 * stays valid while its default-pool resources are released and made again around Reset. The
 * forwarders are inline, while creation, release and the capability reading live in the source
 * file.
 */
#pragma once
// The device holder: the one IDirect3D9 object and the one device of the
// engine, and a thin operation per Direct3D call the renderer makes. Results
// pass through unchanged; no operation checks for a missing device.
// Main thread only.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9.h"

namespace GWGL {

// A forward declaration is enough, as only a pointer is returned; users of this header need not
// take in the capabilities header.
struct DeviceCaps;

// There is no destructor that releases, so shutdown must call ReleaseDevice and then
// ReleaseDirect3D. Pass the holder by reference: a copy would hold the same pointers without
// references of its own.
class DeviceHolder {
public:
    // False when the object exists already (the first one is kept).
    bool CreateDirect3D();
    // Gives up the holder's reference only; the object itself lives on while something else still
    // refers to it.
    bool ReleaseDirect3D();
    // Writes the new pointer over m_device, so a device already held must be released first.
    // Direct3D may also write to params, for example a back buffer size that was passed as zero.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                         D3DPRESENT_PARAMETERS* params);
    bool ReleaseDevice();
    // Fills the capabilities record from the device; null with a failure
    // text in the buffer.
    DeviceCaps* ReadDeviceCaps(char* message, int size);

    // Borrowed: no reference is added, so the caller must not release it. Null before
    // CreateDirect3D.
    IDirect3D9* Direct3D() const { return m_d3d; }
    // Borrowed like the one above. Null tells the device life code to create a device rather than
    // reset one.
    IDirect3DDevice9* Device() const { return m_device; }
    // The file-in-memory texture loaders, with the holder's device first.
    HRESULT CreateTextureFromFileInMemory(void const* data, UINT size, UINT width, UINT height, UINT mipLevels,
                                          DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                          DWORD mipFilter, D3DCOLOR colourKey, D3DXIMAGE_INFO* info,
                                          PALETTEENTRY* palette, IDirect3DTexture9** texture)
    {
        // On success the texture comes back with one reference, which is the caller's to release.
        // The info and palette pointers may be null.
        return D3DXCreateTextureFromFileInMemoryEx(m_device, data, size, width, height, mipLevels, usage, format,
                                                   pool, filter, mipFilter, colourKey, info, palette, texture);
    }
    HRESULT CreateCubeTextureFromFileInMemory(void const* data, UINT size, UINT edge, UINT mipLevels, DWORD usage,
                                              D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                              D3DCOLOR colourKey, D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                              IDirect3DCubeTexture9** texture)
    {
        // One edge length serves all six faces, so there is no separate height.
        return D3DXCreateCubeTextureFromFileInMemoryEx(m_device, data, size, edge, mipLevels, usage, format, pool,
                                                       filter, mipFilter, colourKey, info, palette, texture);
    }

    // Adapters and formats.
    HMONITOR GetAdapterMonitor(UINT adapter) { return m_d3d->GetAdapterMonitor(adapter); }
    // Gives the mode the desktop is in now; windowed mode takes its back buffer format from here.
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
    {
        return m_d3d->GetAdapterDisplayMode(adapter, mode);
    }
    // Asks about a display format and a back buffer format as a pair; either may be fine alone and
    // still be refused together.
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed)
    {
        return m_d3d->CheckDeviceType(adapter, type, adapterFormat, backBufferFormat, windowed);
    }
    // Asks whether a format can be used in one way under a display format. For depth formats this
    // is half of the question, as it says nothing of the colour target.
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format)
    {
        return m_d3d->CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, format);
    }
    // The other half: whether the depth format works together with that render target format.
    // ChooseDepthStencilFormat asks both.
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT targetFormat,
                                   D3DFORMAT depthFormat)
    {
        return m_d3d->CheckDepthStencilMatch(adapter, type, adapterFormat, targetFormat, depthFormat);
    }
    // On success quality receives the number of levels, not the highest one: 4 means that levels 0
    // to 3 can be asked for.
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, DWORD* quality)
    {
        return m_d3d->CheckDeviceMultiSampleType(adapter, type, format, windowed, multiSample, quality);
    }

    // Device state.
    HRESULT TestCooperativeLevel() { return m_device->TestCooperativeLevel(); }
    // Fails while a default-pool resource or a fetched back buffer is still held, hence the
    // release pass in ResetDevice before it.
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) { return m_device->Reset(params); }
    // Four nulls show the whole back buffer in the device's window. A lost device is reported
    // here, so the result has to be looked at.
    HRESULT Present(RECT const* source, RECT const* dest, HWND window, void const* dirty)
    {
        return m_device->Present(source, dest, window, dirty);
    }
    // Turning this on needs a lockable back buffer without multisampling, which UseHostWindow
    // arranges in dialog mode.
    HRESULT SetDialogBoxMode(BOOL enable) { return m_device->SetDialogBoxMode(enable); }
    // The Direct3D call has no result, so a failure cannot be seen here.
    void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) { m_device->GetGammaRamp(swapChain, ramp); }
    // Switches on a device created with mixed vertex processing; OpenDevice asks for that kind
    // unless the software setting is on.
    HRESULT SetSoftwareVertexProcessing(BOOL software) { return m_device->SetSoftwareVertexProcessing(software); }
    HRESULT SetNPatchMode(float segments) { return m_device->SetNPatchMode(segments); }

    // Render and sampler state.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) { return m_device->SetRenderState(state, value); }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) { return m_device->GetRenderState(state, value); }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
    {
        return m_device->SetTextureStageState(stage, type, value);
    }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
    {
        return m_device->SetSamplerState(sampler, type, value);
    }
    // Null unbinds the stage. The device keeps its own reference to a bound texture, so a texture
    // still bound outlives its owner's release.
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) { return m_device->SetTexture(stage, texture); }
    HRESULT SetPaletteEntries(UINT number, PALETTEENTRY const* entries)
    {
        return m_device->SetPaletteEntries(number, entries);
    }
    HRESULT SetCurrentTexturePalette(UINT number) { return m_device->SetCurrentTexturePalette(number); }
    HRESULT SetMaterial(D3DMATERIAL9 const* material) { return m_device->SetMaterial(material); }
    HRESULT LightEnable(DWORD index, BOOL enable) { return m_device->LightEnable(index, enable); }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX const* matrix)
    {
        return m_device->SetTransform(state, matrix);
    }
    HRESULT SetViewport(D3DVIEWPORT9 const* viewport) { return m_device->SetViewport(viewport); }

    // Shaders and declarations.
    HRESULT CreateVertexShader(DWORD const* function, IDirect3DVertexShader9** shader)
    {
        return m_device->CreateVertexShader(function, shader);
    }
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) { return m_device->SetVertexShader(shader); }
    // Both numbers count registers of four floats: first 8 and count 4 read 16 floats from data
    // and fill c8 to c11.
    HRESULT SetVertexShaderConstantF(UINT first, float const* data, UINT count)
    {
        return m_device->SetVertexShaderConstantF(first, data, count);
    }
    HRESULT CreatePixelShader(DWORD const* function, IDirect3DPixelShader9** shader)
    {
        return m_device->CreatePixelShader(function, shader);
    }
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) { return m_device->SetPixelShader(shader); }
    // Counted in registers of four floats too.
    HRESULT SetPixelShaderConstantF(UINT first, float const* data, UINT count)
    {
        return m_device->SetPixelShaderConstantF(first, data, count);
    }
    // The element array carries no length; it must end with the D3DDECL_END entry.
    HRESULT CreateVertexDeclaration(D3DVERTEXELEMENT9 const* elements, IDirect3DVertexDeclaration9** declaration)
    {
        return m_device->CreateVertexDeclaration(elements, declaration);
    }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
    {
        return m_device->SetVertexDeclaration(declaration);
    }
    // Takes the place of the current vertex declaration, as SetVertexDeclaration takes the place
    // of the FVF; the later call counts.
    HRESULT SetFVF(DWORD fvf) { return m_device->SetFVF(fvf); }

    // Resources.
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared)
    {
        return m_device->CreateVertexBuffer(length, usage, fvf, pool, buffer, shared);
    }
    // The length is in bytes: 100 indices of D3DFMT_INDEX16 need 200.
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              HANDLE* shared)
    {
        return m_device->CreateIndexBuffer(length, usage, format, pool, buffer, shared);
    }
    // Zero levels ask for the full chain, which is 9 levels for a 256 by 256 texture. Textures in
    // the default pool must be released before a reset.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared)
    {
        return m_device->CreateTexture(width, height, levels, usage, format, pool, texture, shared);
    }
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared)
    {
        return m_device->CreateRenderTarget(width, height, format, multiSample, quality, lockable, surface, shared);
    }
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface, HANDLE* shared)
    {
        return m_device->CreateDepthStencilSurface(width, height, format, multiSample, quality, discard, surface,
                                                   shared);
    }
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared)
    {
        return m_device->CreateOffscreenPlainSurface(width, height, format, pool, surface, shared);
    }

    // Surfaces and targets.
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
    {
        return m_device->GetBackBuffer(swapChain, index, type, surface);
    }
    // Adds a reference that the caller must release, as GetBackBuffer and GetRenderTarget do.
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) { return m_device->GetDepthStencilSurface(surface); }
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
    {
        return m_device->GetRenderTarget(index, surface);
    }
    // Setting target 0 also sets the viewport to the whole new target, so a custom viewport must
    // be set after it.
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
    {
        return m_device->SetRenderTarget(index, surface);
    }
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) { return m_device->SetDepthStencilSurface(surface); }
    HRESULT StretchRect(IDirect3DSurface9* source, RECT const* sourceRect, IDirect3DSurface9* dest,
                        RECT const* destRect, D3DTEXTUREFILTERTYPE filter)
    {
        return m_device->StretchRect(source, sourceRect, dest, destRect, filter);
    }

    // Streams and drawing.
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
    {
        return m_device->SetStreamSource(stream, buffer, offset, stride);
    }
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) { return m_device->SetIndices(buffer); }
    // The count is of primitives, not vertices: 2 in a triangle list read 6 vertices.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count)
    {
        return m_device->DrawPrimitive(type, startVertex, count);
    }
    // The base is added to each index: index 5 with base 100 fetches vertex 105. The lowest index
    // is given before that addition.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                 UINT startIndex, UINT count)
    {
        return m_device->DrawIndexedPrimitive(type, baseVertex, minIndex, vertexCount, startIndex, count);
    }
    // Reads the vertices from the caller's memory and leaves stream 0 unset, so a later buffered
    // draw must set its stream again.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, void const* vertices, UINT stride)
    {
        return m_device->DrawPrimitiveUP(type, count, vertices, stride);
    }
    // Unsets the index buffer as well as stream 0.
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT count,
                                   void const* indices, D3DFORMAT indexFormat, void const* vertices, UINT stride)
    {
        return m_device->DrawIndexedPrimitiveUP(type, minIndex, vertexCount, count, indices, indexFormat, vertices,
                                                stride);
    }

    // Scenes.
    HRESULT BeginScene() { return m_device->BeginScene(); }
    HRESULT EndScene() { return m_device->EndScene(); }
    // A zero count with null rects clears the whole viewport.
    HRESULT Clear(DWORD count, RECT const* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
    {
        return m_device->Clear(count, rects, flags, colour, z, stencil);
    }

private:
    IDirect3D9* m_d3d = nullptr;
    // Stays the same through a reset; only CreateDevice and ReleaseDevice change it.
    IDirect3DDevice9* m_device = nullptr;
};

DeviceHolder& GetDeviceHolder();

}  // namespace GWGL
