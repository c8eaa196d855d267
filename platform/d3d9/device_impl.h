#pragma once
// The classes behind the Direct3D 9 interfaces (inside the platform layer
// only).
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl_functions.h"

#include <cstdint>
#include <vector>

namespace d3d9impl {

extern GlFunctions gl;

class Device;
class Texture;

class Surface final : public IDirect3DSurface9 {
public:
    enum class Kind { TextureLevel, BackBuffer, Plain };

    Surface(Kind kind, Device* device, Texture* texture, UINT level, UINT width, UINT height, D3DFORMAT format,
            D3DPOOL pool);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, RECT const* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    bool IsBackBuffer() const { return m_kind == Kind::BackBuffer; }
    bool IsPlain() const { return m_kind == Kind::Plain; }
    D3DPOOL Pool() const { return m_pool; }
    // The surface's pixels as 0xAARRGGBB, top row first.
    bool ReadArgb(std::vector<std::uint32_t>& out, UINT& width, UINT& height);

private:
    ~Surface() override;

    ULONG m_ref = 1;
    Kind m_kind;
    Device* m_device;
    Texture* m_texture;
    UINT m_level;
    UINT m_width;
    UINT m_height;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    std::vector<std::uint8_t> m_bits;
    bool m_locked = false;
};

class Texture final : public IDirect3DTexture9 {
public:
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, RECT const* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(RECT const* rect) override;

    Device* Owner() const { return m_device; }
    D3DFORMAT Format() const { return m_format; }
    D3DPOOL Pool() const { return m_pool; }
    bool LevelBits(UINT level, std::uint8_t const*& bits, UINT& width, UINT& height) const;
    // Sends the dirty rectangles to the GPU (creating the GL texture first
    // when needed) and leaves the texture bound; 0 when it cannot be drawn.
    GLuint Prepare();
    // Forgets the GL copy (a reset, the end of the device); the memory copy
    // stays and is sent again when the texture is next drawn.
    void DropGl();
    void Orphan()
    {
        DropGl();
        m_device = nullptr;
    }

private:
    ~Texture() override;
    void MarkAllDirty();

    struct Level {
        UINT width = 0;
        UINT height = 0;
        std::vector<std::uint8_t> bits;
        RECT dirty {};
        bool isDirty = false;
        bool locked = false;
    };

    ULONG m_ref = 1;
    Device* m_device;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    std::vector<Level> m_levels;
    GLuint m_gl = 0;
};

class Direct3D final : public IDirect3D9 {
public:
    ULONG AddRef() override;
    ULONG Release() override;
    UINT GetAdapterCount() override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

private:
    ~Direct3D() override = default;
    ULONG m_ref = 1;
};

class Device final : public IDirect3DDevice9 {
public:
    static constexpr DWORD kStages = 8;

    Device(Direct3D* d3d, HWND window, D3DPRESENT_PARAMETERS const& params);
    bool Start();

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(RECT const* source, RECT const* dest, HWND window, void const* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, RECT const* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX const* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(D3DVIEWPORT9 const* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetClipPlane(DWORD index, float const* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetScissorRect(RECT const* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, void const* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount, UINT primitiveCount,
                                   void const* indices, D3DFORMAT indexFormat, void const* vertices,
                                   UINT stride) override;

    D3DPRESENT_PARAMETERS const& Params() const { return m_params; }
    UINT BackBufferWidth() const { return m_params.BackBufferWidth; }
    UINT BackBufferHeight() const { return m_params.BackBufferHeight; }
    bool ReadBackBuffer(std::vector<std::uint32_t>& out, UINT& width, UINT& height);
    void Forget(Texture* texture);
    void MarkLost();

private:
    ~Device() override;
    bool Lost() const;
    GLuint Compile(GLenum kind, char const* source);
    bool MakeBackBuffer();
    void DropBackBuffer();
    void SetDefaults();
    bool ApplyState(bool pretransformed);
    HRESULT Draw(D3DPRIMITIVETYPE type, UINT vertexCount, void const* vertices, UINT stride, GLsizei indexCount,
                 void const* indices, D3DFORMAT indexFormat);

    enum Uniform {
        kWorld,
        kViewProj,
        kPretransformed,
        kViewport,
        kTarget,
        kClipPlane,
        kClipMask,
        kTexture,
        kHasTexture,
        kColorStage,
        kAlphaStage,
        kFactor,
        kAlphaTest,
        kAlphaRef,
        kUniformCount
    };

    ULONG m_ref = 1;
    Direct3D* m_d3d;
    HWND m_window;
    D3DPRESENT_PARAMETERS m_params {};
    bool m_needsReset = false;
    bool m_inScene = false;

    DWORD m_rs[D3DRS_COUNT] {};
    DWORD m_tss[kStages][D3DTSS_COUNT] {};
    DWORD m_samp[kStages][D3DSAMP_COUNT] {};
    Texture* m_textures[kStages] {};
    D3DMATRIX m_world {}, m_view {}, m_projection {};
    D3DVIEWPORT9 m_viewport {};
    RECT m_scissor {};
    float m_clip[6][4] {};
    DWORD m_fvf = 0;
    std::vector<Texture*> m_live;

    GLuint m_program = 0;
    GLint m_uniform[kUniformCount] {};
    GLuint m_vao = 0, m_vbo = 0, m_ibo = 0, m_sampler = 0;
    GLuint m_fbo = 0, m_colour = 0, m_depth = 0;
    // Kept between frames: a fresh 3 MB buffer per frame costs more in page
    // faults than the copy itself.
    std::vector<std::uint32_t> m_readRows;
    std::vector<std::uint32_t> m_presented;
};

Device* CurrentDevice();

}  // namespace d3d9impl
