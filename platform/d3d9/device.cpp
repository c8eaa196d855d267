#include "platform/d3d9/device_impl.h"

#include "platform/d3d9/d3d9programs.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/window/sdlvideo.h"
#include "platform/window/window.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace d3d9impl {

GlFunctions gl;

namespace {

D3D9TestAdapter g_adapter;
bool g_testLost = false;
Device* g_device = nullptr;
unsigned g_uploads = 0;

SDL_Window* g_glWindow = nullptr;
SDL_GLContext g_glContext = nullptr;
bool g_glTried = false;
bool g_glOk = false;

// The context lives for the rest of the process: a device created again
// (tests, a reset of the engine) reuses it.
bool EnsureGl()
{
    if (g_glTried) {
        if (g_glOk)
            SDL_GL_MakeCurrent(g_glWindow, g_glContext);
        return g_glOk;
    }
    g_glTried = true;
    if (!StartSdlVideo()) {
        std::fprintf(stderr, "d3d9: no video: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    g_glWindow = SDL_CreateWindow("ob2-d3d9", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!g_glWindow) {
        std::fprintf(stderr, "d3d9: no GL window: %s\n", SDL_GetError());
        return false;
    }
    g_glContext = SDL_GL_CreateContext(g_glWindow);
    if (!g_glContext) {
        std::fprintf(stderr, "d3d9: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        SDL_DestroyWindow(g_glWindow);
        g_glWindow = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(g_glWindow, g_glContext);
    bool all = true;
#define OB2_GL_LOAD(type, name)                                                  \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));              \
    if (!gl.name) {                                                              \
        std::fprintf(stderr, "d3d9: missing %s\n", #name);                       \
        all = false;                                                             \
    }
    OB2_GL_FUNCTIONS(OB2_GL_LOAD)
#undef OB2_GL_LOAD
    g_glOk = all;
    return g_glOk;
}

struct GlFormat {
    GLint internal;
    GLenum format;
    GLenum type;
    bool opaque;
};

bool GlFormatOf(D3DFORMAT f, GlFormat& out)
{
    switch (f) {
    case D3DFMT_A8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false}; return true;
    case D3DFMT_X8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true}; return true;
    case D3DFMT_R5G6B5: out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true}; return true;
    case D3DFMT_A1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case D3DFMT_X1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true}; return true;
    case D3DFMT_A4R4G4B4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
    case D3DFMT_A8: out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false}; return true;
    default: return false;
    }
}

bool TextureFormatAllowed(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_A8R8G8B8: return !g_adapter.noA8R8G8B8;
    case D3DFMT_A4R4G4B4: return !g_adapter.noA4R4G4B4;
    case D3DFMT_R5G6B5: return !g_adapter.noR5G6B5;
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A8: return true;
    default: return false;
    }
}

void FillCaps(D3DCAPS9* caps)
{
    std::memset(caps, 0, sizeof *caps);
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP |
                        (g_adapter.squareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0);
    caps->MaxTextureWidth = g_adapter.maxTextureWidth;
    caps->MaxTextureHeight = g_adapter.maxTextureHeight;
    caps->MaxTextureAspectRatio = g_adapter.squareOnly ? 1 : 0;
    caps->MaxSimultaneousTextures = 1;
    caps->MaxTextureBlendStages = 1;
    caps->MaxActiveLights = 8;
    caps->MaxUserClipPlanes = 6;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = 1;
}

void DesktopMode(D3DDISPLAYMODE* mode)
{
    mode->Width = 1024;
    mode->Height = 768;
    mode->RefreshRate = 60;
    mode->Format = D3DFMT_X8R8G8B8;
    SDL_DisplayMode dm;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &dm) == 0 && dm.w > 0 && dm.h > 0) {
        mode->Width = static_cast<UINT>(dm.w);
        mode->Height = static_cast<UINT>(dm.h);
        if (dm.refresh_rate > 0)
            mode->RefreshRate = static_cast<UINT>(dm.refresh_rate);
    }
}

GLenum GlBlend(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum GlBlendOp(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum GlCompare(DWORD f)
{
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLint GlAddress(DWORD a)
{
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives)
{
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
    }
}

GLenum GlPrimitive(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLE_FAN;
    }
}

D3DMATRIX Identity()
{
    D3DMATRIX m {};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

D3DMATRIX Multiply(D3DMATRIX const& a, D3DMATRIX const& b)
{
    D3DMATRIX r {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

bool ClipRect(RECT& r, LONG w, LONG h)
{
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, w);
    r.bottom = std::min<LONG>(r.bottom, h);
    return r.left < r.right && r.top < r.bottom;
}

void Unite(RECT& into, bool& has, RECT const& r)
{
    if (!has) {
        into = r;
        has = true;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

}  // namespace

// ---------------------------------------------------------------- Surface

Surface::Surface(Kind kind, Device* device, Texture* texture, UINT level, UINT width, UINT height, D3DFORMAT format,
                 D3DPOOL pool)
    : m_kind(kind), m_device(device), m_texture(texture), m_level(level), m_width(width), m_height(height),
      m_format(format), m_pool(pool)
{
    if (m_texture)
        m_texture->AddRef();
    if (m_kind == Kind::Plain)
        m_bits.assign(static_cast<size_t>(width) * height * D3DFormatBytes(format), 0);
}

Surface::~Surface()
{
    if (m_texture)
        m_texture->Release();
}

ULONG Surface::AddRef()
{
    return ++m_ref;
}

ULONG Surface::Release()
{
    ULONG n = --m_ref;
    if (n == 0)
        delete this;
    return n;
}

HRESULT Surface::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    Device* d = m_texture ? m_texture->Owner() : m_device;
    *device = d;
    if (!d)
        return D3DERR_INVALIDCALL;
    d->AddRef();
    return D3D_OK;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    if (m_texture)
        return m_texture->GetLevelDesc(m_level, desc);
    std::memset(desc, 0, sizeof *desc);
    desc->Format = m_format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_kind == Kind::BackBuffer ? D3DUSAGE_RENDERTARGET : 0;
    desc->Pool = m_pool;
    if (m_kind == Kind::BackBuffer && m_device) {
        desc->Width = m_device->BackBufferWidth();
        desc->Height = m_device->BackBufferHeight();
    } else {
        desc->Width = m_width;
        desc->Height = m_height;
    }
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, RECT const* rect, DWORD flags)
{
    if (m_texture)
        return m_texture->LockRect(m_level, locked, rect, flags);
    if (m_kind != Kind::Plain || !locked || m_locked)
        return D3DERR_INVALIDCALL;
    RECT r {0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)};
    if (rect) {
        r = *rect;
        if (r.left < 0 || r.top < 0 || r.right > static_cast<LONG>(m_width) ||
            r.bottom > static_cast<LONG>(m_height) || r.left >= r.right || r.top >= r.bottom)
            return D3DERR_INVALIDCALL;
    }
    UINT bpp = D3DFormatBytes(m_format);
    locked->Pitch = static_cast<INT>(m_width * bpp);
    locked->pBits = m_bits.data() + static_cast<size_t>(r.top) * locked->Pitch + static_cast<size_t>(r.left) * bpp;
    m_locked = true;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (m_texture)
        return m_texture->UnlockRect(m_level);
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    return D3D_OK;
}

bool Surface::ReadArgb(std::vector<std::uint32_t>& out, UINT& width, UINT& height)
{
    if (m_kind == Kind::BackBuffer)
        return m_device && m_device->ReadBackBuffer(out, width, height);
    std::uint8_t const* bits = nullptr;
    D3DFORMAT format = m_format;
    if (m_texture) {
        if (!m_texture->LevelBits(m_level, bits, width, height))
            return false;
        format = m_texture->Format();
    } else {
        bits = m_bits.data();
        width = m_width;
        height = m_height;
    }
    out.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < out.size(); ++i) {
        std::uint32_t v;
        switch (format) {
        case D3DFMT_A8R8G8B8: std::memcpy(&v, bits + i * 4, 4); break;
        case D3DFMT_X8R8G8B8: std::memcpy(&v, bits + i * 4, 4); v |= 0xff000000u; break;
        case D3DFMT_A4R4G4B4: {
            std::uint16_t p;
            std::memcpy(&p, bits + i * 2, 2);
            v = 0;
            for (int c = 0; c < 4; ++c) {
                std::uint32_t n = (p >> (c * 4)) & 15u;
                v |= (n << 4 | n) << (c * 8);
            }
            break;
        }
        case D3DFMT_R5G6B5: {
            std::uint16_t p;
            std::memcpy(&p, bits + i * 2, 2);
            std::uint32_t r = p >> 11, g = (p >> 5) & 63u, b = p & 31u;
            v = 0xff000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
            break;
        }
        default: return false;
        }
        out[i] = v;
    }
    return true;
}

// ---------------------------------------------------------------- Texture

Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_device(device), m_usage(usage), m_format(format), m_pool(pool)
{
    UINT w = width, h = height;
    for (UINT i = 0;; ++i) {
        Level l;
        l.width = w;
        l.height = h;
        l.bits.assign(static_cast<size_t>(w) * h * D3DFormatBytes(format), 0);
        l.dirty = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
        l.isDirty = true;
        m_levels.push_back(std::move(l));
        if ((levels && m_levels.size() >= levels) || (w == 1 && h == 1))
            break;
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
}

Texture::~Texture()
{
    if (m_device)
        m_device->Forget(this);
    DropGl();
}

ULONG Texture::AddRef()
{
    return ++m_ref;
}

ULONG Texture::Release()
{
    ULONG n = --m_ref;
    if (n == 0)
        delete this;
    return n;
}

HRESULT Texture::GetDevice(IDirect3DDevice9** device)
{
    if (!device || !m_device)
        return D3DERR_INVALIDCALL;
    *device = m_device;
    m_device->AddRef();
    return D3D_OK;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    std::memset(desc, 0, sizeof *desc);
    desc->Format = m_format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    desc->Width = m_levels[level].width;
    desc->Height = m_levels[level].height;
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    *surface = new Surface(Surface::Kind::TextureLevel, nullptr, this, level, m_levels[level].width,
                           m_levels[level].height, m_format, m_pool);
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, RECT const* rect, DWORD flags)
{
    if (!locked || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    Level& l = m_levels[level];
    // Video memory of the default pool is not reachable, except dynamic.
    if (l.locked || (m_pool == D3DPOOL_DEFAULT && !(m_usage & D3DUSAGE_DYNAMIC)))
        return D3DERR_INVALIDCALL;
    RECT r {0, 0, static_cast<LONG>(l.width), static_cast<LONG>(l.height)};
    if (rect) {
        r = *rect;
        if (r.left < 0 || r.top < 0 || r.right > static_cast<LONG>(l.width) ||
            r.bottom > static_cast<LONG>(l.height) || r.left >= r.right || r.top >= r.bottom)
            return D3DERR_INVALIDCALL;
    }
    UINT bpp = D3DFormatBytes(m_format);
    locked->Pitch = static_cast<INT>(l.width * bpp);
    locked->pBits = l.bits.data() + static_cast<size_t>(r.top) * locked->Pitch + static_cast<size_t>(r.left) * bpp;
    l.locked = true;
    if (!(flags & (D3DLOCK_NO_DIRTY_UPDATE | D3DLOCK_READONLY)))
        Unite(l.dirty, l.isDirty, r);
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level)
{
    if (level >= m_levels.size() || !m_levels[level].locked)
        return D3DERR_INVALIDCALL;
    m_levels[level].locked = false;
    return D3D_OK;
}

HRESULT Texture::AddDirtyRect(RECT const* rect)
{
    Level& l0 = m_levels[0];
    RECT r {0, 0, static_cast<LONG>(l0.width), static_cast<LONG>(l0.height)};
    if (rect) {
        r = *rect;
        if (!ClipRect(r, static_cast<LONG>(l0.width), static_cast<LONG>(l0.height)))
            return D3D_OK;
    }
    Unite(l0.dirty, l0.isDirty, r);
    for (size_t i = 1; i < m_levels.size(); ++i) {
        Level& l = m_levels[i];
        RECT whole {0, 0, static_cast<LONG>(l.width), static_cast<LONG>(l.height)};
        Unite(l.dirty, l.isDirty, whole);
    }
    return D3D_OK;
}

bool Texture::LevelBits(UINT level, std::uint8_t const*& bits, UINT& width, UINT& height) const
{
    if (level >= m_levels.size())
        return false;
    bits = m_levels[level].bits.data();
    width = m_levels[level].width;
    height = m_levels[level].height;
    return true;
}

void Texture::MarkAllDirty()
{
    for (Level& l : m_levels) {
        l.dirty = {0, 0, static_cast<LONG>(l.width), static_cast<LONG>(l.height)};
        l.isDirty = true;
    }
}

void Texture::DropGl()
{
    if (m_gl && g_glOk) {
        gl.glDeleteTextures(1, &m_gl);
    }
    m_gl = 0;
    MarkAllDirty();
}

GLuint Texture::Prepare()
{
    GlFormat f;
    if (!GlFormatOf(m_format, f))
        return 0;
    if (!m_gl) {
        gl.glGenTextures(1, &m_gl);
        gl.glBindTexture(GL_TEXTURE_2D, m_gl);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_levels.size() - 1));
        if (f.opaque)
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        if (m_format == D3DFMT_A8) {
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ZERO);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ZERO);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ZERO);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
        for (size_t i = 0; i < m_levels.size(); ++i)
            gl.glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), f.internal, static_cast<GLsizei>(m_levels[i].width),
                            static_cast<GLsizei>(m_levels[i].height), 0, f.format, f.type, nullptr);
        MarkAllDirty();
    } else {
        gl.glBindTexture(GL_TEXTURE_2D, m_gl);
    }
    UINT bpp = D3DFormatBytes(m_format);
    for (size_t i = 0; i < m_levels.size(); ++i) {
        Level& l = m_levels[i];
        if (!l.isDirty)
            continue;
        RECT r = l.dirty;
        l.isDirty = false;
        if (!ClipRect(r, static_cast<LONG>(l.width), static_cast<LONG>(l.height)))
            continue;
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(l.width));
        std::uint8_t const* p = l.bits.data() + (static_cast<size_t>(r.top) * l.width + r.left) * bpp;
        gl.glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), r.left, r.top, r.right - r.left, r.bottom - r.top,
                           f.format, f.type, p);
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        ++g_uploads;
    }
    return m_gl;
}

// ---------------------------------------------------------------- Device

Device::Device(Direct3D* d3d, HWND window, D3DPRESENT_PARAMETERS const& params) : m_d3d(d3d), m_window(window)
{
    m_d3d->AddRef();
    m_params = params;
    g_device = this;
}

Device::~Device()
{
    for (auto& t : m_textures)
        if (t) {
            t->Release();
            t = nullptr;
        }
    for (Texture* t : m_live)
        t->Orphan();
    m_live.clear();
    if (g_glOk) {
        SDL_GL_MakeCurrent(g_glWindow, g_glContext);
        if (m_program)
            gl.glDeleteProgram(m_program);
        if (m_vao)
            gl.glDeleteVertexArrays(1, &m_vao);
        if (m_vbo)
            gl.glDeleteBuffers(1, &m_vbo);
        if (m_ibo)
            gl.glDeleteBuffers(1, &m_ibo);
        if (m_sampler)
            gl.glDeleteSamplers(1, &m_sampler);
        DropBackBuffer();
    }
    if (g_device == this)
        g_device = nullptr;
    m_d3d->Release();
}

ULONG Device::AddRef()
{
    return ++m_ref;
}

ULONG Device::Release()
{
    ULONG n = --m_ref;
    if (n == 0)
        delete this;
    return n;
}

GLuint Device::Compile(GLenum kind, char const* source)
{
    GLuint s = gl.glCreateShader(kind);
    gl.glShaderSource(s, 1, &source, nullptr);
    gl.glCompileShader(s);
    GLint ok = 0;
    gl.glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        std::fprintf(stderr, "d3d9: shader does not compile: %s\n", log);
        gl.glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Device::Start()
{
    D3D9ProgramSource const* src = D3D9FindProgram("fixed_function");
    if (!src)
        return false;
    GLuint vs = Compile(GL_VERTEX_SHADER, src->vertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, src->fragment);
    if (!vs || !fs)
        return false;
    m_program = gl.glCreateProgram();
    gl.glAttachShader(m_program, vs);
    gl.glAttachShader(m_program, fs);
    gl.glLinkProgram(m_program);
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint ok = 0;
    gl.glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.glGetProgramInfoLog(m_program, sizeof log - 1, nullptr, log);
        std::fprintf(stderr, "d3d9: program does not link: %s\n", log);
        return false;
    }
    char const* names[] = {"uWorld",      "uViewProj",   "uPretransformed", "uViewport",  "uTarget",
                           "uClipPlane",  "uClipMask",   "uTexture",        "uHasTexture", "uColorStage",
                           "uAlphaStage", "uFactor",     "uAlphaTest",      "uAlphaRef"};
    for (int i = 0; i < kUniformCount; ++i)
        m_uniform[i] = gl.glGetUniformLocation(m_program, names[i]);
    gl.glGenVertexArrays(1, &m_vao);
    gl.glGenBuffers(1, &m_vbo);
    gl.glGenBuffers(1, &m_ibo);
    gl.glGenSamplers(1, &m_sampler);
    if (!MakeBackBuffer())
        return false;
    SetDefaults();
    return true;
}

bool Device::MakeBackBuffer()
{
    DropBackBuffer();
    if (m_params.BackBufferWidth == 0 || m_params.BackBufferHeight == 0) {
        D3DDISPLAYMODE mode;
        DesktopMode(&mode);
        if (m_params.BackBufferWidth == 0)
            m_params.BackBufferWidth = mode.Width;
        if (m_params.BackBufferHeight == 0)
            m_params.BackBufferHeight = mode.Height;
    }
    if (m_params.BackBufferFormat == D3DFMT_UNKNOWN)
        m_params.BackBufferFormat = D3DFMT_X8R8G8B8;
    GLsizei w = static_cast<GLsizei>(m_params.BackBufferWidth), h = static_cast<GLsizei>(m_params.BackBufferHeight);
    gl.glGenTextures(1, &m_colour);
    gl.glBindTexture(GL_TEXTURE_2D, m_colour);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    gl.glGenRenderbuffers(1, &m_depth);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    gl.glGenFramebuffers(1, &m_fbo);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colour, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    bool ok = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return ok;
}

void Device::DropBackBuffer()
{
    if (m_fbo)
        gl.glDeleteFramebuffers(1, &m_fbo);
    if (m_colour)
        gl.glDeleteTextures(1, &m_colour);
    if (m_depth)
        gl.glDeleteRenderbuffers(1, &m_depth);
    m_fbo = m_colour = m_depth = 0;
}

// The documented initial values of the states the program touches.
void Device::SetDefaults()
{
    std::fill(std::begin(m_rs), std::end(m_rs), 0u);
    m_rs[D3DRS_ZENABLE] = m_params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    m_rs[D3DRS_FILLMODE] = 3;
    m_rs[D3DRS_SHADEMODE] = 2;
    m_rs[D3DRS_ZWRITEENABLE] = TRUE;
    m_rs[D3DRS_LASTPIXEL] = TRUE;
    m_rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    m_rs[D3DRS_STENCILFAIL] = m_rs[D3DRS_STENCILZFAIL] = m_rs[D3DRS_STENCILPASS] = 1;
    m_rs[D3DRS_STENCILMASK] = m_rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    m_rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    m_rs[D3DRS_CLIPPING] = TRUE;
    m_rs[D3DRS_LIGHTING] = TRUE;
    m_rs[D3DRS_COLORVERTEX] = TRUE;
    m_rs[D3DRS_COLORWRITEENABLE] = 0xF;
    m_rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    m_rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    m_rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    m_rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    for (DWORD s = 0; s < kStages; ++s) {
        std::fill(std::begin(m_tss[s]), std::end(m_tss[s]), 0u);
        m_tss[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        m_tss[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        m_tss[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        m_tss[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        m_tss[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        m_tss[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        m_tss[s][D3DTSS_TEXCOORDINDEX] = s;
        std::fill(std::begin(m_samp[s]), std::end(m_samp[s]), 0u);
        m_samp[s][D3DSAMP_ADDRESSU] = m_samp[s][D3DSAMP_ADDRESSV] = m_samp[s][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        m_samp[s][D3DSAMP_MAGFILTER] = m_samp[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        m_samp[s][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        if (m_textures[s]) {
            m_textures[s]->Release();
            m_textures[s] = nullptr;
        }
    }
    m_world = m_view = m_projection = Identity();
    m_viewport = {0, 0, m_params.BackBufferWidth, m_params.BackBufferHeight, 0.0f, 1.0f};
    m_scissor = {0, 0, static_cast<LONG>(m_params.BackBufferWidth), static_cast<LONG>(m_params.BackBufferHeight)};
    std::memset(m_clip, 0, sizeof m_clip);
    m_fvf = 0;
}

HRESULT Device::TestCooperativeLevel()
{
    if (g_testLost)
        return D3DERR_DEVICELOST;
    if (m_needsReset)
        return D3DERR_DEVICENOTRESET;
    return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D9** d3d)
{
    if (!d3d)
        return D3DERR_INVALIDCALL;
    *d3d = m_d3d;
    m_d3d->AddRef();
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps || g_adapter.capsFail)
        return D3DERR_INVALIDCALL;
    FillCaps(caps);
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    if (!mode || swapChain != 0 || g_adapter.displayModeFails)
        return D3DERR_INVALIDCALL;
    DesktopMode(mode);
    return D3D_OK;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    if (g_testLost)
        return D3DERR_DEVICELOST;
    // As on Windows: video-memory resources must be gone before a reset.
    for (Texture* t : m_live)
        if (t->Pool() == D3DPOOL_DEFAULT)
            return D3DERR_INVALIDCALL;
    SDL_GL_MakeCurrent(g_glWindow, g_glContext);
    m_params = *params;
    if (!MakeBackBuffer())
        return D3DERR_DRIVERINTERNALERROR;
    *params = m_params;
    SetDefaults();
    // The managed pool's video copies are gone; they come back from memory.
    for (Texture* t : m_live)
        t->DropGl();
    m_needsReset = false;
    m_inScene = false;
    return D3D_OK;
}

bool Device::ReadBackBuffer(std::vector<std::uint32_t>& out, UINT& width, UINT& height)
{
    if (!g_glOk || !m_fbo)
        return false;
    SDL_GL_MakeCurrent(g_glWindow, g_glContext);
    width = m_params.BackBufferWidth;
    height = m_params.BackBufferHeight;
    std::vector<std::uint32_t>& raw = m_readRows;
    raw.resize(static_cast<size_t>(width) * height);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, raw.data());
    out.resize(raw.size());
    std::uint32_t alpha = m_params.BackBufferFormat == D3DFMT_A8R8G8B8 ? 0u : 0xff000000u;
    for (UINT y = 0; y < height; ++y) {
        std::uint32_t const* src = raw.data() + static_cast<size_t>(height - 1 - y) * width;
        std::uint32_t* dst = out.data() + static_cast<size_t>(y) * width;
        for (UINT x = 0; x < width; ++x)
            dst[x] = src[x] | alpha;
    }
    return true;
}

HRESULT Device::Present(RECT const*, RECT const*, HWND window, void const*)
{
    if (g_testLost || m_needsReset) {
        m_needsReset = true;
        return D3DERR_DEVICELOST;
    }
    HWND target = window ? window : (m_params.hDeviceWindow ? m_params.hDeviceWindow : m_window);
    if (target && IsWindow(target) && IsWindowVisible(target)) {
        UINT w = 0, h = 0;
        if (ReadBackBuffer(m_presented, w, h))
            PaintWindowPixels(target, m_presented.data(), static_cast<int>(w), static_cast<int>(h));
    }
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    if (!surface || swapChain != 0 || index != 0)
        return D3DERR_INVALIDCALL;
    *surface = new Surface(Surface::Kind::BackBuffer, this, nullptr, 0, 0, 0, m_params.BackBufferFormat,
                           D3DPOOL_DEFAULT);
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (index != 0)
        return D3DERR_NOTFOUND;
    return GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, surface);
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE*)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    D3DCAPS9 caps;
    FillCaps(&caps);
    if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight ||
        (g_adapter.squareOnly && width != height) || pool == D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    if (!TextureFormatAllowed(format) || (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)))
        return D3DERR_INVALIDCALL;
    auto* t = new Texture(this, width, height, levels, usage, format, pool);
    m_live.push_back(t);
    *texture = t;
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface || width == 0 || height == 0 || D3DFormatBytes(format) == 0 || pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    *surface = new Surface(Surface::Kind::Plain, this, nullptr, 0, width, height, format, pool);
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest)
{
    auto* rt = dynamic_cast<Surface*>(renderTarget);
    auto* dst = dynamic_cast<Surface*>(dest);
    if (!rt || !dst || !rt->IsBackBuffer() || !dst->IsPlain() || dst->Pool() != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC d;
    dst->GetDesc(&d);
    if (d.Width != m_params.BackBufferWidth || d.Height != m_params.BackBufferHeight ||
        (d.Format != D3DFMT_A8R8G8B8 && d.Format != D3DFMT_X8R8G8B8))
        return D3DERR_INVALIDCALL;
    if (g_testLost)
        return D3DERR_DEVICELOST;
    std::vector<std::uint32_t> pixels;
    UINT w = 0, h = 0;
    if (!ReadBackBuffer(pixels, w, h))
        return D3DERR_DRIVERINTERNALERROR;
    D3DLOCKED_RECT lr;
    if (dst->LockRect(&lr, nullptr, 0) != D3D_OK)
        return D3DERR_INVALIDCALL;
    for (UINT y = 0; y < h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(lr.pBits) + static_cast<size_t>(y) * lr.Pitch,
                    pixels.data() + static_cast<size_t>(y) * w, w * 4);
    dst->UnlockRect();
    return D3D_OK;
}

HRESULT Device::BeginScene()
{
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    if (g_glOk && !Lost()) {
        SDL_GL_MakeCurrent(g_glWindow, g_glContext);
        gl.glFinish();
    }
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, RECT const* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if ((count && !rects) || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    if (Lost())
        return D3D_OK;
    SDL_GL_MakeCurrent(g_glWindow, g_glContext);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        gl.glClearColor(((color >> 16) & 255) / 255.0f, ((color >> 8) & 255) / 255.0f, (color & 255) / 255.0f,
                        (color >> 24) / 255.0f);
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
        gl.glClearDepth(z);
        gl.glDepthMask(GL_TRUE);
    }
    if (flags & D3DCLEAR_STENCIL) {
        mask |= GL_STENCIL_BUFFER_BIT;
        gl.glClearStencil(static_cast<GLint>(stencil));
    }
    // The cleared area is the viewport, within the scissor rectangle when
    // that test is on, within each rectangle given.
    RECT area {static_cast<LONG>(m_viewport.X), static_cast<LONG>(m_viewport.Y),
               static_cast<LONG>(m_viewport.X + m_viewport.Width), static_cast<LONG>(m_viewport.Y + m_viewport.Height)};
    if (m_rs[D3DRS_SCISSORTESTENABLE]) {
        area.left = std::max(area.left, m_scissor.left);
        area.top = std::max(area.top, m_scissor.top);
        area.right = std::min(area.right, m_scissor.right);
        area.bottom = std::min(area.bottom, m_scissor.bottom);
    }
    gl.glEnable(GL_SCISSOR_TEST);
    auto clearIn = [&](RECT r) {
        r.left = std::max(r.left, area.left);
        r.top = std::max(r.top, area.top);
        r.right = std::min(r.right, area.right);
        r.bottom = std::min(r.bottom, area.bottom);
        if (!ClipRect(r, static_cast<LONG>(m_params.BackBufferWidth), static_cast<LONG>(m_params.BackBufferHeight)))
            return;
        gl.glScissor(r.left, static_cast<GLint>(m_params.BackBufferHeight) - r.bottom, r.right - r.left,
                     r.bottom - r.top);
        gl.glClear(mask);
    };
    if (count == 0)
        clearIn(area);
    for (DWORD i = 0; i < count; ++i)
        clearIn(rects[i]);
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX const* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD: m_world = *matrix; return D3D_OK;
    case D3DTS_VIEW: m_view = *matrix; return D3D_OK;
    case D3DTS_PROJECTION: m_projection = *matrix; return D3D_OK;
    default: return D3D_OK;  // texture transforms: unused
    }
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD: *matrix = m_world; break;
    case D3DTS_VIEW: *matrix = m_view; break;
    case D3DTS_PROJECTION: *matrix = m_projection; break;
    default: *matrix = Identity(); break;
    }
    return D3D_OK;
}

HRESULT Device::SetViewport(D3DVIEWPORT9 const* viewport)
{
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > m_params.BackBufferWidth ||
        viewport->Y + viewport->Height > m_params.BackBufferHeight)
        return D3DERR_INVALIDCALL;
    m_viewport = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD index, float const* plane)
{
    if (index >= 6 || !plane)
        return D3DERR_INVALIDCALL;
    std::memcpy(m_clip[index], plane, sizeof m_clip[index]);
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane)
{
    if (index >= 6 || !plane)
        return D3DERR_INVALIDCALL;
    std::memcpy(plane, m_clip[index], sizeof m_clip[index]);
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    m_rs[state] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= D3DRS_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = m_rs[state];
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (stage >= kStages || !texture)
        return D3DERR_INVALIDCALL;
    *texture = m_textures[stage];
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= kStages)
        return D3DERR_INVALIDCALL;
    auto* t = dynamic_cast<Texture*>(texture);
    if (texture && !t)
        return D3DERR_INVALIDCALL;
    if (t)
        t->AddRef();
    if (m_textures[stage])
        m_textures[stage]->Release();
    m_textures[stage] = t;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kStages || type >= D3DTSS_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = m_tss[stage][type];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kStages || type >= D3DTSS_COUNT)
        return D3DERR_INVALIDCALL;
    m_tss[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler >= kStages || type >= D3DSAMP_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = m_samp[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= kStages || type >= D3DSAMP_COUNT)
        return D3DERR_INVALIDCALL;
    m_samp[sampler][type] = value;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(RECT const* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    m_scissor = *rect;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    *rect = m_scissor;
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf)
{
    m_fvf = fvf;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = m_fvf;
    return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader)
{
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}

bool Device::ApplyState(bool pretransformed)
{
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    gl.glUseProgram(m_program);
    GLint th = static_cast<GLint>(m_params.BackBufferHeight);
    if (pretransformed)
        gl.glViewport(0, 0, static_cast<GLsizei>(m_params.BackBufferWidth), th);
    else
        gl.glViewport(static_cast<GLint>(m_viewport.X), th - static_cast<GLint>(m_viewport.Y + m_viewport.Height),
                      static_cast<GLsizei>(m_viewport.Width), static_cast<GLsizei>(m_viewport.Height));
    gl.glDepthRange(m_viewport.MinZ, m_viewport.MaxZ);

    D3DMATRIX viewProj = Multiply(m_view, m_projection);
    gl.glUniformMatrix4fv(m_uniform[kWorld], 1, GL_FALSE, &m_world.m[0][0]);
    gl.glUniformMatrix4fv(m_uniform[kViewProj], 1, GL_FALSE, &viewProj.m[0][0]);
    gl.glUniform1i(m_uniform[kPretransformed], pretransformed ? 1 : 0);
    gl.glUniform4f(m_uniform[kViewport], static_cast<float>(m_viewport.X), static_cast<float>(m_viewport.Y),
                   static_cast<float>(m_viewport.Width), static_cast<float>(m_viewport.Height));
    gl.glUniform2f(m_uniform[kTarget], static_cast<float>(m_params.BackBufferWidth),
                   static_cast<float>(m_params.BackBufferHeight));
    gl.glUniform4fv(m_uniform[kClipPlane], 6, &m_clip[0][0]);
    DWORD clipMask = m_rs[D3DRS_CLIPPLANEENABLE] & 0x3F;
    gl.glUniform1i(m_uniform[kClipMask], static_cast<GLint>(clipMask));
    for (int i = 0; i < 6; ++i) {
        if (clipMask & (1u << i))
            gl.glEnable(GL_CLIP_DISTANCE0 + i);
        else
            gl.glDisable(GL_CLIP_DISTANCE0 + i);
    }

    // Texture stage 0.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glUniform1i(m_uniform[kTexture], 0);
    GLuint tex = 0;
    if (Texture* t = m_textures[0])
        tex = t->Prepare();
    gl.glBindTexture(GL_TEXTURE_2D, tex);
    gl.glUniform1i(m_uniform[kHasTexture], tex ? 1 : 0);
    gl.glBindSampler(0, m_sampler);
    DWORD const* s = m_samp[0];
    gl.glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, GlAddress(s[D3DSAMP_ADDRESSU]));
    gl.glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, GlAddress(s[D3DSAMP_ADDRESSV]));
    bool linearMag = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    bool linearMin = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (s[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    gl.glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    gl.glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    DWORD const* st = m_tss[0];
    gl.glUniform4i(m_uniform[kColorStage], static_cast<GLint>(st[D3DTSS_COLOROP]),
                   static_cast<GLint>(st[D3DTSS_COLORARG1]), static_cast<GLint>(st[D3DTSS_COLORARG2]), 0);
    gl.glUniform4i(m_uniform[kAlphaStage], static_cast<GLint>(st[D3DTSS_ALPHAOP]),
                   static_cast<GLint>(st[D3DTSS_ALPHAARG1]), static_cast<GLint>(st[D3DTSS_ALPHAARG2]), 0);
    DWORD f = m_rs[D3DRS_TEXTUREFACTOR];
    gl.glUniform4f(m_uniform[kFactor], ((f >> 16) & 255) / 255.0f, ((f >> 8) & 255) / 255.0f, (f & 255) / 255.0f,
                   (f >> 24) / 255.0f);
    // The alpha test compares 8-bit values.
    gl.glUniform2i(m_uniform[kAlphaTest], m_rs[D3DRS_ALPHATESTENABLE] ? 1 : 0,
                   static_cast<GLint>(m_rs[D3DRS_ALPHAFUNC]));
    gl.glUniform1f(m_uniform[kAlphaRef], static_cast<float>(m_rs[D3DRS_ALPHAREF] & 255));

    // Output merger.
    if (m_rs[D3DRS_ALPHABLENDENABLE]) {
        gl.glEnable(GL_BLEND);
        DWORD sa = m_rs[D3DRS_SEPARATEALPHABLENDENABLE] ? m_rs[D3DRS_SRCBLENDALPHA] : m_rs[D3DRS_SRCBLEND];
        DWORD da = m_rs[D3DRS_SEPARATEALPHABLENDENABLE] ? m_rs[D3DRS_DESTBLENDALPHA] : m_rs[D3DRS_DESTBLEND];
        DWORD oa = m_rs[D3DRS_SEPARATEALPHABLENDENABLE] ? m_rs[D3DRS_BLENDOPALPHA] : m_rs[D3DRS_BLENDOP];
        gl.glBlendFuncSeparate(GlBlend(m_rs[D3DRS_SRCBLEND]), GlBlend(m_rs[D3DRS_DESTBLEND]), GlBlend(sa), GlBlend(da));
        gl.glBlendEquationSeparate(GlBlendOp(m_rs[D3DRS_BLENDOP]), GlBlendOp(oa));
    } else {
        gl.glDisable(GL_BLEND);
    }
    DWORD cw = m_rs[D3DRS_COLORWRITEENABLE];
    // Write-enable bits: 1 red, 2 green, 4 blue, 8 alpha.
    gl.glColorMask(cw & 1 ? GL_TRUE : GL_FALSE, cw & 2 ? GL_TRUE : GL_FALSE, cw & 4 ? GL_TRUE : GL_FALSE,
                   cw & 8 ? GL_TRUE : GL_FALSE);
    if (m_rs[D3DRS_ZENABLE] && m_params.EnableAutoDepthStencil) {
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GlCompare(m_rs[D3DRS_ZFUNC]));
    } else {
        gl.glDisable(GL_DEPTH_TEST);
    }
    gl.glDepthMask(m_rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    // Direct3D's clockwise (y down) is OpenGL's counter-clockwise (y up).
    gl.glFrontFace(GL_CCW);
    if (m_rs[D3DRS_CULLMODE] == D3DCULL_CCW) {
        gl.glEnable(GL_CULL_FACE);
        gl.glCullFace(GL_BACK);
    } else if (m_rs[D3DRS_CULLMODE] == D3DCULL_CW) {
        gl.glEnable(GL_CULL_FACE);
        gl.glCullFace(GL_FRONT);
    } else {
        gl.glDisable(GL_CULL_FACE);
    }
    if (m_rs[D3DRS_SCISSORTESTENABLE]) {
        gl.glEnable(GL_SCISSOR_TEST);
        RECT r = m_scissor;
        ClipRect(r, static_cast<LONG>(m_params.BackBufferWidth), th);
        gl.glScissor(r.left, th - r.bottom, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top));
    } else {
        gl.glDisable(GL_SCISSOR_TEST);
    }
    return true;
}

HRESULT Device::Draw(D3DPRIMITIVETYPE type, UINT vertexCount, void const* vertices, UINT stride, GLsizei indexCount,
                     void const* indices, D3DFORMAT indexFormat)
{
    DWORD pos = m_fvf & D3DFVF_POSITION_MASK;
    if (pos != D3DFVF_XYZ && pos != D3DFVF_XYZRHW)
        return D3DERR_INVALIDCALL;
    UINT posSize = pos == D3DFVF_XYZ ? 12 : 16;
    UINT offset = posSize;
    if (m_fvf & D3DFVF_NORMAL)
        offset += 12;
    if (m_fvf & D3DFVF_PSIZE)
        offset += 4;
    int diffuse = -1;
    if (m_fvf & D3DFVF_DIFFUSE) {
        diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if (m_fvf & D3DFVF_SPECULAR)
        offset += 4;
    UINT texCount = (m_fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    int tex0 = texCount ? static_cast<int>(offset) : -1;
    offset += texCount * 8;
    if (stride < offset)
        return D3DERR_INVALIDCALL;
    if (Lost())
        return D3D_OK;

    SDL_GL_MakeCurrent(g_glWindow, g_glContext);
    ApplyState(pos == D3DFVF_XYZRHW);
    gl.glBindVertexArray(m_vao);
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * stride, vertices, GL_STREAM_DRAW);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, pos == D3DFVF_XYZ ? 3 : 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), nullptr);
    if (diffuse >= 0) {
        gl.glEnableVertexAttribArray(1);
        gl.glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride),
                                 reinterpret_cast<void const*>(static_cast<uintptr_t>(diffuse)));
    } else {
        gl.glDisableVertexAttribArray(1);
        gl.glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (tex0 >= 0) {
        gl.glEnableVertexAttribArray(2);
        gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                 reinterpret_cast<void const*>(static_cast<uintptr_t>(tex0)));
    } else {
        gl.glDisableVertexAttribArray(2);
        gl.glVertexAttrib4f(2, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (indices) {
        GLsizeiptr bytes = static_cast<GLsizeiptr>(indexCount) * (indexFormat == D3DFMT_INDEX32 ? 4 : 2);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, indices, GL_STREAM_DRAW);
        gl.glDrawElements(GlPrimitive(type), indexCount,
                          indexFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    } else {
        gl.glDrawArrays(GlPrimitive(type), 0, static_cast<GLsizei>(vertexCount));
    }
    gl.glBindVertexArray(0);
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, void const* vertices, UINT stride)
{
    UINT n = VertexCount(type, primitiveCount);
    if (!vertices || n == 0 || stride == 0)
        return D3DERR_INVALIDCALL;
    return Draw(type, n, vertices, stride, 0, nullptr, D3DFMT_UNKNOWN);
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount,
                                       UINT primitiveCount, void const* indices, D3DFORMAT indexFormat,
                                       void const* vertices, UINT stride)
{
    UINT n = VertexCount(type, primitiveCount);
    if (!vertices || !indices || n == 0 || stride == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    // Indices beyond the vertices given would read past them.
    UINT limit = minVertexIndex + vertexCount;
    for (UINT i = 0; i < n; ++i) {
        UINT v = indexFormat == D3DFMT_INDEX16 ? static_cast<std::uint16_t const*>(indices)[i]
                                               : static_cast<std::uint32_t const*>(indices)[i];
        if (v >= limit)
            return D3DERR_INVALIDCALL;
    }
    return Draw(type, limit, vertices, stride, static_cast<GLsizei>(n), indices, indexFormat);
}

void Device::Forget(Texture* t)
{
    m_live.erase(std::remove(m_live.begin(), m_live.end(), t), m_live.end());
}

bool Device::Lost() const
{
    return g_testLost || m_needsReset;
}

void Device::MarkLost()
{
    m_needsReset = true;
}

// ---------------------------------------------------------------- Direct3D

ULONG Direct3D::AddRef()
{
    return ++m_ref;
}

ULONG Direct3D::Release()
{
    ULONG n = --m_ref;
    if (n == 0)
        delete this;
    return n;
}

UINT Direct3D::GetAdapterCount()
{
    return 1;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != 0 || !mode || g_adapter.displayModeFails)
        return D3DERR_INVALIDCALL;
    DesktopMode(mode);
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                  BOOL)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    bool ok = (adapterFormat == D3DFMT_X8R8G8B8 || adapterFormat == D3DFMT_R5G6B5) &&
              (backBufferFormat == D3DFMT_X8R8G8B8 || backBufferFormat == D3DFMT_A8R8G8B8 ||
               backBufferFormat == D3DFMT_UNKNOWN);
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return checkFormat == D3DFMT_D24S8 || checkFormat == D3DFMT_D24X8 || checkFormat == D3DFMT_D16
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    if ((resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE) && !(usage & D3DUSAGE_RENDERTARGET))
        return TextureFormatAllowed(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    return D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (adapter != 0 || !caps || type != D3DDEVTYPE_HAL || g_adapter.capsFail)
        return D3DERR_INVALIDCALL;
    FillCaps(caps);
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                               D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || !params || g_device)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    if (!EnsureGl())
        return D3DERR_NOTAVAILABLE;
    HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    auto* d = new Device(this, window, *params);
    if (!d->Start()) {
        d->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *params = d->Params();
    *device = d;
    return D3D_OK;
}

Device* CurrentDevice()
{
    return g_device;
}

}  // namespace d3d9impl

using namespace d3d9impl;

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new Direct3D();
}

UINT D3DFormatBytes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4: return 2;
    case D3DFMT_A8: return 1;
    default: return 0;
    }
}

void D3D9TestSetAdapter(D3D9TestAdapter const& adapter)
{
    g_adapter = adapter;
}

void D3D9TestSetDeviceLost(bool lost)
{
    g_testLost = lost;
    if (lost && g_device)
        g_device->MarkLost();
}

unsigned D3D9TestUploadCount()
{
    return g_uploads;
}
