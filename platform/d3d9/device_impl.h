#pragma once
// The classes behind the Direct3D 9 interfaces (inside the platform layer
// only).
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl_functions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct D3D9TestAdapter;

struct SDL_Window;

namespace d3d9impl {

extern GlFunctions gl;
extern GlOptionalFunctions glx;

// The one GL context of the process, made on first use.
bool EnsureGlContext();
void MakeCurrent();
bool GlReady();
D3D9TestAdapter const& TestAdapter();
void CountUpload();
// A call that may change a render target or what a window shows.
void CountPictureWork();

struct GlFormat {
    GLint internal;
    GLenum format;
    GLenum type;
    bool opaque;
    bool compressed = false;
    // How the colour channels are read (GL_TEXTURE_SWIZZLE_RGBA); all zero
    // for the plain order.
    GLint swizzle[4] = {};
};
bool GlFormatOf(D3DFORMAT f, GlFormat& out);
D3DMATRIX Identity();
// Clips r to [0, w) x [0, h); false when nothing is left.
bool ClipRect(RECT& r, LONG w, LONG h);

// What the adapter reports (adapter.cpp): the test profile or the driver.
bool TextureFormatAllowed(D3DFORMAT f);
bool RenderTargetFormatAllowed(D3DFORMAT f);
bool DepthFormatAllowed(D3DFORMAT f);
void FillCaps(D3DCAPS9* caps);
void DesktopMode(D3DDISPLAYMODE* mode);

class Device;
class Texture;
class CubeTexture;

// A device object that holds GPU memory: the device keeps a list of them to
// refuse a reset while default-pool objects live, to drop GPU copies at a
// reset and to let go of them when it ends first.
class Tracked {
public:
    virtual D3DPOOL TrackedPool() const = 0;
    // The GPU copy is gone (a reset, the end of the device); what is kept
    // in memory is sent again on next use.
    virtual void DropGl() = 0;
    virtual void Orphan() = 0;

protected:
    ~Tracked() = default;
};

// What a surface puts on a framebuffer: a texture level or a renderbuffer.
struct Attachment {
    GLuint texture = 0;
    GLint level = 0;
    GLuint renderbuffer = 0;
    UINT width = 0;
    UINT height = 0;
    bool depth = false;
    bool stencil = false;
};

class Surface final : public IDirect3DSurface9, public Tracked {
public:
    // The back buffer and the automatic depth surface are the device's own
    // render target and depth-stencil surfaces.
    enum class Kind { TextureLevel, BackBuffer, Plain, RenderTarget, DepthStencil };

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
    Kind GetKind() const { return m_kind; }
    D3DPOOL Pool() const { return m_pool; }
    D3DFORMAT Format() const { return m_format; }
    Texture* OfTexture() const { return m_texture; }
    // The surface's pixels as 0xAARRGGBB, top row first.
    bool ReadArgb(std::vector<std::uint32_t>& out, UINT& width, UINT& height);
    // Where a framebuffer finds the surface; texture 0 and renderbuffer 0
    // when it cannot be drawn to.
    Attachment Attach();
    bool IsColourTarget() const;
    // (Re)makes the GPU storage of a render-target, back-buffer or
    // depth-stencil surface at a size.
    bool MakeStorage(UINT width, UINT height);
    // The back buffer takes the format of each reset.
    void SetFormat(D3DFORMAT format) { m_format = format; }
    // Makes the surface a level of a cube face (made with no texture).
    void SetCubeFace(CubeTexture* cube, UINT face);

    D3DPOOL TrackedPool() const override { return m_pool; }
    void DropGl() override;
    void Orphan() override;
    void Untrack() { m_device = nullptr; }

private:
    ~Surface() override;

    ULONG m_ref = 1;
    Kind m_kind;
    Device* m_device;
    Texture* m_texture;
    CubeTexture* m_cube = nullptr;
    UINT m_face = 0;
    UINT m_level;
    UINT m_width;
    UINT m_height;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    std::vector<std::uint8_t> m_bits;
    bool m_locked = false;
    GLuint m_glTexture = 0;
    GLuint m_glRenderbuffer = 0;
};

// Storage of a format: bytes of a row of blocks (or pixels) and the rows of
// a level. DXT formats store 4 x 4 blocks.
bool IsBlockFormat(D3DFORMAT f);
UINT RowPitchOf(D3DFORMAT f, UINT width);
UINT RowsOf(D3DFORMAT f, UINT height);
std::size_t LevelBytesOf(D3DFORMAT f, UINT width, UINT height);
// One 4 x 4 block of a DXT format as 16 0xAARRGGBB texels, row by row.
void DecodeDxtBlock(D3DFORMAT f, std::uint8_t const* block, std::uint32_t* texels);
// Pixels of a level as 0xAARRGGBB, top row first (DXT decoded, P8 through
// the palette); false for formats it cannot read.
bool LevelToArgb(D3DFORMAT f, std::uint8_t const* bits, UINT width, UINT height, PALETTEENTRY const* palette,
                 std::vector<std::uint32_t>& out);

// The levels of a texture or of the faces of a cube texture, in memory and
// on the GPU. Managed, system-memory and scratch textures keep their pixels
// in memory; render targets live on the GPU only.
class TextureStore {
public:
    TextureStore(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                 UINT faces);
    UINT LevelCount() const { return m_levelCount; }
    HRESULT LevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
    HRESULT Lock(UINT face, UINT level, D3DLOCKED_RECT* locked, RECT const* rect, DWORD flags);
    HRESULT Unlock(UINT face, UINT level);
    HRESULT AddDirty(UINT face, RECT const* rect);
    bool LevelBits(UINT face, UINT level, std::uint8_t const*& bits, UINT& width, UINT& height) const;
    void RequestMips() { m_mipsWanted = true; }
    // Sends what changed to the GPU (making the GL texture first when
    // needed) and leaves it bound to its target on the active unit; 0 when
    // it cannot be drawn.
    GLuint Prepare();
    void DropGl();
    GLenum Target() const { return m_faces == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D; }
    bool Drawable() const { return m_pool == D3DPOOL_DEFAULT || m_pool == D3DPOOL_MANAGED; }

    Device* m_device;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;

private:
    struct Level {
        UINT width = 0;
        UINT height = 0;
        std::vector<std::uint8_t> bits;
        RECT dirty {};
        bool isDirty = false;
        bool locked = false;
    };
    Level& At(UINT face, UINT level) { return m_levels[face * m_levelCount + level]; }
    void MarkAllDirty();

    UINT m_faces;
    UINT m_levelCount = 0;
    UINT m_glLevels = 0;  // with automatic mipmaps the GPU holds more than memory
    std::vector<Level> m_levels;
    GLuint m_gl = 0;
    bool m_mipsWanted = false;
    std::uint64_t m_paletteSerial = 0;  // of the palette a P8 texture was expanded with
};

class Texture final : public IDirect3DTexture9, public Tracked {
public:
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD GetLevelCount() override { return m_store.LevelCount(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return m_store.LevelDesc(level, desc); }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, RECT const* rect, DWORD flags) override
    {
        return m_store.Lock(0, level, locked, rect, flags);
    }
    HRESULT UnlockRect(UINT level) override { return m_store.Unlock(0, level); }
    HRESULT AddDirtyRect(RECT const* rect) override { return m_store.AddDirty(0, rect); }
    void GenerateMipSubLevels() override { m_store.RequestMips(); }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter) override
    {
        return filter == D3DTEXF_POINT || filter == D3DTEXF_LINEAR ? D3D_OK : D3DERR_INVALIDCALL;
    }

    Device* Owner() const { return m_store.m_device; }
    D3DFORMAT Format() const { return m_store.m_format; }
    D3DPOOL Pool() const { return m_store.m_pool; }
    bool IsRenderTarget() const { return (m_store.m_usage & D3DUSAGE_RENDERTARGET) != 0; }
    D3DPOOL TrackedPool() const override { return m_store.m_pool; }
    bool LevelBits(UINT level, std::uint8_t const*& bits, UINT& width, UINT& height) const
    {
        return m_store.LevelBits(0, level, bits, width, height);
    }
    TextureStore& Store() { return m_store; }
    GLuint Prepare() { return m_store.Prepare(); }
    // Forgets the GL copy (a reset, the end of the device); the memory copy
    // stays and is sent again when the texture is next drawn.
    void DropGl() override { m_store.DropGl(); }
    void Orphan() override
    {
        DropGl();
        m_store.m_device = nullptr;
    }

private:
    ~Texture() override;
    ULONG m_ref = 1;
    TextureStore m_store;
};

class CubeTexture final : public IDirect3DCubeTexture9, public Tracked {
public:
    CubeTexture(Device* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    ULONG AddRef() override { return ++m_ref; }
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD GetLevelCount() override { return m_store.LevelCount(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return m_store.LevelDesc(level, desc); }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, RECT const* rect,
                     DWORD flags) override
    {
        return face > 5 ? D3DERR_INVALIDCALL : m_store.Lock(face, level, locked, rect, flags);
    }
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override
    {
        return face > 5 ? D3DERR_INVALIDCALL : m_store.Unlock(face, level);
    }
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, RECT const* rect) override
    {
        return face > 5 ? D3DERR_INVALIDCALL : m_store.AddDirty(face, rect);
    }
    TextureStore& Store() { return m_store; }
    D3DPOOL TrackedPool() const override { return m_store.m_pool; }
    void DropGl() override { m_store.DropGl(); }
    void Orphan() override
    {
        DropGl();
        m_store.m_device = nullptr;
    }

private:
    ~CubeTexture() override;
    ULONG m_ref = 1;
    TextureStore m_store;
};

// The bytes of a vertex or index buffer, in memory and on the GPU.
class BufferStore {
public:
    BufferStore(Device* device, UINT size, DWORD usage, D3DPOOL pool);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    // Sends what changed and leaves the buffer bound to the target.
    GLuint Prepare(GLenum target);
    void DropGl();
    UINT Size() const { return static_cast<UINT>(m_bytes.size()); }
    // Whether the GPU copy is missing or behind the memory copy.
    bool Pending() const { return m_gl == 0 || m_whole || m_dirtyLo < m_dirtyHi; }
    GLuint GlName() const { return m_gl; }
    std::uint8_t const* Bytes() const { return m_bytes.data(); }
    Device* m_device;
    DWORD m_usage;
    D3DPOOL m_pool;

private:
    std::vector<std::uint8_t> m_bytes;
    GLuint m_gl = 0;
    bool m_locked = false;
    bool m_whole = true;  // the GPU copy must be made again from scratch
    UINT m_dirtyLo = 0, m_dirtyHi = 0;
};

// What vertex and index buffers share: the count, the bytes and their part
// in the device's list.
template <class Interface>
class BufferObject : public Interface, public Tracked {
public:
    BufferObject(Device* device, UINT size, DWORD usage, D3DPOOL pool) : m_store(device, size, usage, pool) {}
    ULONG AddRef() override { return ++m_ref; }
    ULONG Release() override
    {
        ULONG n = --m_ref;
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        return m_store.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return m_store.Unlock(); }
    BufferStore& Store() { return m_store; }
    D3DPOOL TrackedPool() const override { return m_store.m_pool; }
    void DropGl() override { m_store.DropGl(); }
    void Orphan() override
    {
        m_store.DropGl();
        m_store.m_device = nullptr;
    }

protected:
    ~BufferObject() override;
    ULONG m_ref = 1;
    BufferStore m_store;
};

class VertexBuffer final : public BufferObject<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(Device* device, UINT size, DWORD usage, DWORD fvf, D3DPOOL pool)
        : BufferObject(device, size, usage, pool), m_fvf(fvf)
    {
    }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    DWORD m_fvf;
};

class IndexBuffer final : public BufferObject<IDirect3DIndexBuffer9> {
public:
    IndexBuffer(Device* device, UINT size, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : BufferObject(device, size, usage, pool), m_format(format)
    {
    }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    D3DFORMAT Format() const { return m_format; }

private:
    D3DFORMAT m_format;
};

class VertexDeclaration final : public IDirect3DVertexDeclaration9 {
public:
    explicit VertexDeclaration(std::vector<D3DVERTEXELEMENT9> elements) : m_elements(std::move(elements)) {}
    ULONG AddRef() override { return ++m_ref; }
    ULONG Release() override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
    std::vector<D3DVERTEXELEMENT9> const& Elements() const { return m_elements; }

private:
    ~VertexDeclaration() override = default;
    ULONG m_ref = 1;
    std::vector<D3DVERTEXELEMENT9> m_elements;  // without the end marker
};

// A shader is the name of a registered program; the device links a vertex
// half and a pixel half together when the pair is first drawn with.
template <class Interface>
class Shader final : public Interface {
public:
    explicit Shader(std::string program) : m_program(std::move(program)) {}
    ULONG AddRef() override { return ++m_ref; }
    ULONG Release() override
    {
        ULONG n = --m_ref;
        if (n == 0)
            delete this;
        return n;
    }
    std::string const& Program() const { return m_program; }

private:
    ~Shader() override = default;
    ULONG m_ref = 1;
    std::string m_program;
};
using VertexShader = Shader<IDirect3DVertexShader9>;
using PixelShader = Shader<IDirect3DPixelShader9>;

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
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
    HMONITOR GetAdapterMonitor(UINT adapter) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

private:
    ~Direct3D() override = default;
    ULONG m_ref = 1;
};

class Device final : public IDirect3DDevice9 {
public:
    static constexpr DWORD kStages = 8;
    static constexpr DWORD kStreams = 3;
    static constexpr DWORD kTargets = 4;
    static constexpr UINT kVertexConstants = 260;
    static constexpr UINT kPixelConstants = 32;

    Device(Direct3D* d3d, HWND window, DWORD behaviour, D3DPRESENT_PARAMETERS const& params);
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
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, HANDLE* shared) override;
    HRESULT SetPaletteEntries(UINT number, PALETTEENTRY const* entries) override;
    HRESULT GetPaletteEntries(UINT number, PALETTEENTRY* entries) override;
    HRESULT SetCurrentTexturePalette(UINT number) override;
    HRESULT GetCurrentTexturePalette(UINT* number) override;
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

    HRESULT CreateVertexShader(DWORD const* function, IDirect3DVertexShader9** shader) override;
    HRESULT CreatePixelShader(DWORD const* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetVertexShaderConstantF(UINT first, float const* data, UINT count) override;
    HRESULT GetVertexShaderConstantF(UINT first, float* data, UINT count) override;
    HRESULT SetPixelShaderConstantF(UINT first, float const* data, UINT count) override;
    HRESULT GetPixelShaderConstantF(UINT first, float* data, UINT count) override;
    HRESULT CreateVertexDeclaration(D3DVERTEXELEMENT9 const* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minVertexIndex, UINT vertexCount,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* shared) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT StretchRect(IDirect3DSurface9* source, RECT const* sourceRect, IDirect3DSurface9* dest,
                        RECT const* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) override;
    void SetGammaRamp(UINT swapChain, DWORD flags, D3DGAMMARAMP const* ramp) override;
    void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) override;
    HRESULT SetDialogBoxMode(BOOL enable) override;
    HRESULT SetSoftwareVertexProcessing(BOOL software) override;
    BOOL GetSoftwareVertexProcessing() override { return m_software; }
    HRESULT SetNPatchMode(float segments) override;
    float GetNPatchMode() override { return m_nPatch; }
    HRESULT SetMaterial(D3DMATERIAL9 const* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, D3DLIGHT9 const* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;

    D3DPRESENT_PARAMETERS const& Params() const { return m_params; }
    UINT BackBufferWidth() const { return m_params.BackBufferWidth; }
    UINT BackBufferHeight() const { return m_params.BackBufferHeight; }
    bool ReadBackBuffer(std::vector<std::uint32_t>& out, UINT& width, UINT& height);
    // presentedBefore: the window the frame before reached through OpenGL.
    bool PresentThroughGl(HWND target, HWND presentedBefore);
    // What of the back buffer a clear, a draw or a copy may change: the
    // viewport within the scissor rectangle when the back buffer is a
    // target being drawn to (the given rectangle for a copy).
    void NoteBackBufferDamage();
    void NoteBackBufferDamage(RECT const& r);
    // Reads a colour surface the GPU draws to, top row first.
    bool ReadTarget(Surface* surface, std::vector<std::uint32_t>& out, UINT& width, UINT& height);
    // The current texture palette (256 entries) and a number that changes
    // whenever it does; null without one.
    PALETTEENTRY const* CurrentPalette(std::uint64_t& serial) const;
    void Track(Tracked* object) { m_tracked.push_back(object); }
    void Forget(Tracked* object);
    void MarkLost();
    bool Lost() const;

private:
    ~Device() override;
    GLuint Compile(GLenum kind, char const* source);
    bool Compiles(char const* program, bool vertex);
    GLuint Link(char const* vertex, char const* fragment);

public:
    // Links a pair as a draw would and deletes the result (tests).
    bool TestLink(char const* vertex, char const* fragment);

private:
    bool MakeBackBuffer();
    void SetDefaults();
    bool ApplyTargets();
    bool ApplyCommon(bool pretransformed);
    // Each target's colour-write mask; targets the current program does
    // not write (bit n of writes clear) get none.
    void ApplyWriteMasks(unsigned writes);
    void ApplyFixed(bool pretransformed);
    bool ApplyShaders();
    void ApplySampler(DWORD stage, GLuint texture, GLenum target = GL_TEXTURE_2D);
    bool BindVertexLayout(std::vector<D3DVERTEXELEMENT9> const& elements, int baseVertex);
    HRESULT Draw(D3DPRIMITIVETYPE type, UINT vertexCount, void const* vertices, UINT stride, GLsizei indexCount,
                 void const* indices, D3DFORMAT indexFormat);
    // Sends the state, program and vertex layout of a draw (and the user
    // vertices, when given); draw says whether to go on (not when lost).
    HRESULT BeginDraw(std::vector<D3DVERTEXELEMENT9> const& elements, void const* userVertices, UINT userBytes,
                      UINT stride, bool& draw);
    // Whether every stream the layout reads holds vertices [first, first + count).
    bool StreamsHold(std::vector<D3DVERTEXELEMENT9> const& elements, std::int64_t first, UINT count) const;
    HRESULT MakeTargetSurface(bool depth, UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                              IDirect3DSurface9** surface);
    UINT TargetWidth() const;
    UINT TargetHeight() const;
    bool CheckFvfLayout(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& out) const;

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
        kZFix,
        kFlat,
        kUniformCount
    };

    // A linked pair of shader halves and where its register uniforms are.
    struct Linked {
        GLuint program = 0;
        GLint vc = -1, pc = -1, fix = -1, alphaTest = -1, alphaRef = -1;
        std::uint64_t vcSerial = 0, pcSerial = 0;
        // The values last given to the program (uniforms stay with it).
        float fix3[3] = {-1, -1, -1};
        GLint alpha[2] = {-1, -1};
        float alphaRefValue = -1;
        unsigned writes = 0;  // bit n: the program writes oCn
    };

    // What the vertex array was last pointed at, to leave it alone while
    // draws from the same streams follow each other.
    struct LayoutKey {
        void const* declaration = nullptr;
        DWORD fvf = 0;
        GLuint buffers[3] = {};
        UINT offsets[3] = {};
        UINT strides[3] = {};
        bool operator==(LayoutKey const&) const = default;
    };
    void UseProgram(GLuint program);
    void StateChanged() { m_commonDirty = true; }
    std::vector<D3DVERTEXELEMENT9> const* CurrentLayout();

    struct Stream {
        VertexBuffer* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    };

    ULONG m_ref = 1;
    Direct3D* m_d3d;
    HWND m_window;
    DWORD m_behaviour;
    D3DPRESENT_PARAMETERS m_params {};
    bool m_needsReset = false;
    bool m_inScene = false;

    DWORD m_rs[D3DRS_COUNT] {};
    DWORD m_tss[kStages][D3DTSS_COUNT] {};
    DWORD m_samp[kStages][D3DSAMP_COUNT] {};
    Texture* m_textures[kStages] {};
    CubeTexture* m_cubes[kStages] {};
    std::map<UINT, std::vector<PALETTEENTRY>> m_palettes;
    UINT m_currentPalette = 0xFFFFu;
    std::uint64_t m_paletteSerial = 1;
    D3DMATRIX m_world {}, m_view {}, m_projection {};
    D3DVIEWPORT9 m_viewport {};
    RECT m_scissor {};
    float m_clip[6][4] {};
    DWORD m_fvf = 0;
    VertexDeclaration* m_declaration = nullptr;
    VertexShader* m_vertexShader = nullptr;
    PixelShader* m_pixelShader = nullptr;
    float m_vc[kVertexConstants][4] {};
    float m_pc[kPixelConstants][4] {};
    std::uint64_t m_vcSerial = 1, m_pcSerial = 1;
    UINT m_vcHigh = 0, m_pcHigh = 0;  // registers in use: [0, high)
    Stream m_streams[kStreams];
    IndexBuffer* m_indices = nullptr;
    Surface* m_targets[kTargets] {};
    Surface* m_depthStencil = nullptr;
    Surface* m_backBuffer = nullptr;
    Surface* m_autoDepth = nullptr;
    bool m_targetsDirty = true;
    bool m_targetsComplete = false;
    // The output-merger and viewport state must be sent again.
    bool m_commonDirty = true;
    bool m_lastPretransformed = false;
    // The masks last given to OpenGL, for the program outputs in
    // m_masksWrites; invalid whenever the common states are applied again.
    bool m_masksValid = false;
    unsigned m_masksWrites = 0;
    GLuint m_usedProgram = 0;
    LayoutKey m_layout;
    bool m_layoutValid = false;
    std::vector<D3DVERTEXELEMENT9> m_fvfLayout;
    DWORD m_fvfLayoutOf = 0xFFFFFFFFu;
    std::vector<Tracked*> m_tracked;
    std::map<std::pair<std::string, std::string>, Linked> m_linked;

    D3DGAMMARAMP m_gamma {};
    BOOL m_dialogBoxMode = FALSE;
    BOOL m_software = FALSE;
    float m_nPatch = 0.0f;
    D3DMATERIAL9 m_material {};
    std::map<DWORD, std::pair<D3DLIGHT9, BOOL>> m_lights;

    GLuint m_program = 0;
    GLint m_uniform[kUniformCount] {};
    // The fixed-function program linked for one stage set-up: flat shading,
    // a bound texture, the colour and alpha stages' operation and arguments.
    struct FixedProgram {
        GLuint program = 0;
        GLint uniform[kUniformCount] {};
    };
    using FixedKey = std::array<GLint, 8>;
    std::map<FixedKey, FixedProgram> m_fixedPrograms;
    FixedProgram const* FixedProgramFor(FixedKey const& key);

public:
    unsigned LinkedFixedPrograms() const
    {
        unsigned n = 0;
        for (auto const& f : m_fixedPrograms)
            n += f.second.program != 0;
        return n;
    }

private:
    void FindFixedUniforms(GLuint program, GLint* uniform);
    GLuint m_vao = 0, m_vbo = 0, m_ibo = 0;
    GLuint m_samplers[kStages] {};
    GLuint m_unitTextures[kStages] {};  // what each texture unit was last given
    bool m_unitCubes[kStages] {};       // whether a unit holds a cube texture
    GLuint m_fbo = 0, m_readFbo = 0, m_drawFbo = 0;
    // Kept between frames: a fresh 3 MB buffer per frame costs more in page
    // faults than the copy itself.
    std::vector<std::uint32_t> m_presented;
    // The back buffer's rectangles changed since the frame presented before
    // (all of it once they are too many), and the window that frame went
    // to with its picture serial and drawable size then: a window that
    // still holds that frame takes only the changed rectangles.
    std::vector<RECT> m_damage;
    bool m_damageAll = true;
    HWND m_presentedTo = nullptr;
    std::uint32_t m_presentedSerial = 0;
    int m_presentedWidth = 0, m_presentedHeight = 0;
    // The window whose swap interval was last set (it is the drawable's).
    SDL_Window* m_swapIntervalSet = nullptr;
};

Device* CurrentDevice();

// Texture objects are made and filled on a unit that no stage samples: a
// bind for writing on a stage's unit would leave that stage reading a
// texture it was never given while the device believes the unit empty.
inline void BindForWriting(GLenum target, GLuint texture)
{
    gl.glActiveTexture(GL_TEXTURE0 + Device::kStages);
    gl.glBindTexture(target, texture);
}

}  // namespace d3d9impl
