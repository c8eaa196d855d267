/*
 * Answers Direct3D 9 calls through one OpenGL 3.3 core context that is made once per process on a
 * hidden window. Direct3DCreate9 gives the object whose CreateDevice brings that context up and
 * then builds the single live Device. Most setters store a value and at most flag it as changed,
 * while clears, read-backs and presents do the OpenGL work. Render targets keep row 0 as their top
 * row, so Present flips the picture on its way to a window, or reads it back and paints it where
 * OpenGL cannot reach the window. Code that calls OpenGL first makes the hidden window current,
 * and presenting restores that. The globals at the top are shared with the test functions at the
 * end.
 */
#include "platform/d3d9/device_impl.h"

#include "platform/d3d9/d3d9programs.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/window/sdlvideo.h"
#include "platform/window/window.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

namespace d3d9impl {

// Filled in by EnsureGl, so nothing may call through this table until GlReady() is true.
GlFunctions gl;
// A pointer in here stays null when the driver lacks the extension, so it has to be tested before
// each call.
GlOptionalFunctions glx;

namespace {

// Replaced as a whole by D3D9TestSetAdapter. Its fields make caps queries, display mode queries
// and non-square textures fail on demand.
D3D9TestAdapter g_adapter;
// While this is set the device reports itself lost and Reset refuses to run.
bool g_testLost = false;
bool g_genericFixedProgram = false;
// The live device, without a reference of its own: the constructor sets it, the destructor clears
// it, and CreateDevice refuses while it is set.
Device* g_device = nullptr;
unsigned g_uploads = 0;
unsigned g_stateCalls = 0;
unsigned g_glErrors = 0;
unsigned g_glPresents = 0;
unsigned g_readBackPresents = 0;
unsigned g_partPresents = 0;
// Atomic, so it can be raised and read from different threads without a lock. Relaxed order is
// enough because no other data is published through it.
std::atomic<std::uint64_t> g_pictureWork {0};

SDL_Window* g_glWindow = nullptr;
SDL_GLContext g_glContext = nullptr;
// Tells a first attempt from later ones: a failed start is remembered and not tried again.
bool g_glTried = false;
bool g_glOk = false;

bool g_glErrorsFatal = false;

// Every message of type error means a call of ours was invalid: counted,
// written out, and with OB2_GL_DEBUG=fatal (the tests' setting) the end of
// the process. The shader compiler's messages are not: a text that does not
// compile is answered through its compile status and log, and refused.
void APIENTRY OnGlDebug(GLenum source, GLenum type, GLuint, GLenum severity, GLsizei, GLchar const* message,
                        void const*)
{
    if (source == GL_DEBUG_SOURCE_SHADER_COMPILER)
        return;
    // A message of high severity counts as an error even when its type says otherwise.
    if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH) {
        ++g_glErrors;
        std::fprintf(stderr, "d3d9: GL: %s\n", message);
        // The fatal setting also switches on synchronous messages in EnsureGl, so the process
        // stops inside the call that was invalid and the stack shows who made it.
        if (g_glErrorsFatal)
            std::abort();
    }
}

// The context lives for the rest of the process: a device created again
// (tests, a reset of the engine) reuses it.
bool EnsureGl()
{
    // After the first attempt the answer is fixed. On success the call still makes the hidden
    // window current, because the caller goes on to use OpenGL.
    if (g_glTried) {
        if (g_glOk)
            SDL_GL_MakeCurrent(g_glWindow, g_glContext);
        return g_glOk;
    }
    // Set before any step that can fail, so each early return below leaves the attempt marked as
    // made with g_glOk still false.
    g_glTried = true;
    // Another thread may be making or ending a window meanwhile (the
    // client's splash fades out while the engine starts).
    SdlWindowListLock windows;
    if (!StartSdlVideo()) {
        std::fprintf(stderr, "d3d9: no video: %s\n", SDL_GetError());
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    char const* debugSetting = std::getenv("OB2_GL_DEBUG");
    // Any value of the variable asks for a debug context; the exact word "fatal" also makes errors
    // end the process.
    bool debug = debugSetting != nullptr;
    g_glErrorsFatal = debug && std::strcmp(debugSetting, "fatal") == 0;
    if (debug)
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
    // The size does not matter: the device draws into framebuffer objects, and this window is
    // there to own the context. Presenting makes the same context current on the target window
    // instead.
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
    // On some platforms entry points can be looked up only while a context is current, so this
    // comes before the loading below.
    SDL_GL_MakeCurrent(g_glWindow, g_glContext);
    bool all = true;
// A missing function does not stop the loop, so one run prints the name of every function the
// driver lacks.
#define OB2_GL_LOAD(type, name)                                                  \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));              \
    if (!gl.name) {                                                              \
        std::fprintf(stderr, "d3d9: missing %s\n", #name);                       \
        all = false;                                                             \
    }
    OB2_GL_FUNCTIONS(OB2_GL_LOAD)
#undef OB2_GL_LOAD
    g_glOk = all;
    // The window and the context are kept, but with g_glOk false later calls of EnsureGl report
    // failure and MakeCurrent does nothing.
    if (!all)
        return false;
    // Extensions: each entry point only when the driver names its extension.
    GLint count = 0;
    // A core profile no longer gives the extensions as one string; they are asked for one by one,
    // by index.
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    auto has = [&](char const* name) {
        for (GLint i = 0; i < count; ++i)
            if (std::strcmp(reinterpret_cast<char const*>(gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))),
                            name) == 0)
                return true;
        return false;
    };
    glx.nvxMemory = has("GL_NVX_gpu_memory_info");
    glx.atiMemory = has("GL_ATI_meminfo");
    glx.s3tc = has("GL_EXT_texture_compression_s3tc");
    glx.anisotropic = has("GL_EXT_texture_filter_anisotropic") || has("GL_ARB_texture_filter_anisotropic");
    // A non-null address alone does not prove support, since some platforms return a stub for
    // names the driver does not implement. The extension list decides.
    if (has("GL_ARB_clip_control"))
        glx.glClipControl = reinterpret_cast<PFNGLCLIPCONTROLPROC>(SDL_GL_GetProcAddress("glClipControl"));
    if (has("GL_KHR_debug")) {
        glx.glDebugMessageCallback =
            reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(SDL_GL_GetProcAddress("glDebugMessageCallback"));
        glx.glPushDebugGroup = reinterpret_cast<PFNGLPUSHDEBUGGROUPPROC>(SDL_GL_GetProcAddress("glPushDebugGroup"));
        glx.glPopDebugGroup = reinterpret_cast<PFNGLPOPDEBUGGROUPPROC>(SDL_GL_GetProcAddress("glPopDebugGroup"));
        glx.glDebugMessageInsert =
            reinterpret_cast<PFNGLDEBUGMESSAGEINSERTPROC>(SDL_GL_GetProcAddress("glDebugMessageInsert"));
    }
    if (glx.glDebugMessageCallback) {
        gl.glEnable(GL_DEBUG_OUTPUT);
        // Without synchronous output the driver may deliver a message later or from another
        // thread, when the call that caused it can no longer be found.
        if (debug)
            gl.glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glx.glDebugMessageCallback(OnGlDebug, nullptr);
    }
    // Direct3D's depth runs 0..1 in clip space.
    if (glx.glClipControl)
        glx.glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    return true;
}

}  // namespace

bool EnsureGlContext()
{
    return EnsureGl();
}

void MakeCurrent()
{
    // Before EnsureGl has succeeded there is no context to select, so the call quietly does
    // nothing.
    if (g_glOk)
        SDL_GL_MakeCurrent(g_glWindow, g_glContext);
}

bool GlReady()
{
    return g_glOk;
}

D3D9TestAdapter const& TestAdapter()
{
    return g_adapter;
}

void CountUpload()
{
    ++g_uploads;
}

void CountPictureWork()
{
    g_pictureWork.fetch_add(1, std::memory_order_relaxed);
}

D3DMATRIX Identity()
{
    D3DMATRIX m {};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// Cuts the rectangle in place to 0..w by 0..h and tells whether any area is left. With w 16 and h
// 32, {-5, 10, 20, 40} becomes {0, 10, 16, 32} and gives true; {20, 0, 30, 10} ends with left 20
// and right 16 and gives false. After false the rectangle may be inverted and must not be used.
bool ClipRect(RECT& r, LONG w, LONG h)
{
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, w);
    r.bottom = std::min<LONG>(r.bottom, h);
    return r.left < r.right && r.top < r.bottom;
}



// ---------------------------------------------------------------- Surface

Surface::Surface(Kind kind, Device* device, Texture* texture, UINT level, UINT width, UINT height, D3DFORMAT format,
                 D3DPOOL pool)
    : m_kind(kind), m_device(device), m_texture(texture), m_level(level), m_width(width), m_height(height),
      m_format(format), m_pool(pool)
{
    // A texture level keeps its texture alive through this reference, which the destructor gives
    // back. The device pointer is not counted; Orphan clears it instead.
    if (m_texture)
        m_texture->AddRef();
    // Plain surfaces are the ones with memory of their own. The cast makes the whole product
    // size_t arithmetic: 64 by 32 pixels of 4 bytes give 8192 bytes, and large sizes do not wrap
    // at 32 bits.
    if (m_kind == Kind::Plain)
        m_bits.assign(static_cast<size_t>(width) * height * D3DFormatBytes(format), 0);
}

// Takes a reference that the destructor gives back. A cube set earlier is not released, so call
// this at most once for a surface.
void Surface::SetCubeFace(CubeTexture* cube, UINT face)
{
    m_cube = cube;
    m_face = face;
    m_cube->AddRef();
}

Surface::~Surface()
{
    if (m_texture)
        m_texture->Release();
    if (m_cube)
        m_cube->Release();
    // Orphan has set m_device to null when the device went first, and this test then keeps the
    // destructor from calling into a device that no longer exists.
    if ((m_kind == Kind::RenderTarget || m_kind == Kind::DepthStencil) && m_device)
        m_device->Forget(this);
    DropGl();
}

// The names go back to 0 even when OpenGL never started, so a repeated call deletes nothing twice.
// MakeStorage relies on this when it replaces storage.
void Surface::DropGl()
{
    if (GlReady()) {
        MakeCurrent();
        if (m_glTexture)
            gl.glDeleteTextures(1, &m_glTexture);
        if (m_glRenderbuffer)
            gl.glDeleteRenderbuffers(1, &m_glRenderbuffer);
    }
    m_glTexture = m_glRenderbuffer = 0;
}

// For a surface the program still holds when its device is destroyed: the GPU copy goes and the
// link back is cut. The object itself lives until its last Release, and GetDevice fails from then
// on.
void Surface::Orphan()
{
    DropGl();
    m_device = nullptr;
}

bool Surface::IsColourTarget() const
{
    // A level takes its answer from the texture it belongs to; a level without a 2D texture, such
    // as a cube face, is not a colour target.
    if (m_kind == Kind::TextureLevel)
        return m_texture && m_texture->IsRenderTarget();
    return m_kind == Kind::BackBuffer || m_kind == Kind::RenderTarget;
}

bool Surface::MakeStorage(UINT width, UINT height)
{
    // The old storage goes first, so when this method returns false the surface has no texture at
    // all and Attach gives a texture name of 0.
    DropGl();
    m_width = width;
    m_height = height;
    GLsizei w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
    if (m_kind == Kind::DepthStencil) {
        gl.glGenRenderbuffers(1, &m_glRenderbuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, m_glRenderbuffer);
        // D16 has no stencil bits; every other depth format is stored as 24 bits of depth with 8
        // of stencil. Attach and Clear test for D16 in the same way to know whether there is a
        // stencil, so the three must agree.
        gl.glRenderbufferStorage(GL_RENDERBUFFER, m_format == D3DFMT_D16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8,
                                 w, h);
        return true;
    }
    GlFormat f;
    if (!GlFormatOf(m_format, f))
        return false;
    gl.glGenTextures(1, &m_glTexture);
    BindForWriting(GL_TEXTURE_2D, m_glTexture);
    // Only level 0 is given storage. With the default maximum level, a mipmapping filter would
    // make the texture incomplete.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, f.internal, w, h, 0, f.format, f.type, nullptr);
    return true;
}

// Describes what a framebuffer can attach for this surface. Texture and renderbuffer both stay
// unset for a plain surface or a level of an ordinary texture, and callers test the name before
// they use it.
Attachment Surface::Attach()
{
    Attachment a;
    a.width = m_width;
    a.height = m_height;
    switch (m_kind) {
    case Kind::TextureLevel:
        if (m_texture && m_texture->IsRenderTarget()) {
            a.texture = m_texture->Prepare();
            a.level = static_cast<GLint>(m_level);
        }
        break;
    case Kind::BackBuffer:
    case Kind::RenderTarget: a.texture = m_glTexture; break;
    case Kind::DepthStencil:
        a.renderbuffer = m_glRenderbuffer;
        a.depth = true;
        a.stencil = m_format != D3DFMT_D16;
        break;
    case Kind::Plain: break;
    }
    return a;
}

ULONG Surface::AddRef()
{
    return ++m_ref;
}

ULONG Surface::Release()
{
    // The count goes into a local because after the delete m_ref can no longer be read.
    ULONG n = --m_ref;
    if (n == 0)
        delete this;
    return n;
}

HRESULT Surface::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    // A texture level asks its texture for the device, since the texture is the object that
    // belongs to it; other surfaces use their own pointer, which is null once they are orphaned.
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
    // Levels of textures and cube faces are described by their owner, so the answer matches what
    // the texture itself reports.
    if (m_texture)
        return m_texture->GetLevelDesc(m_level, desc);
    if (m_cube)
        return m_cube->GetLevelDesc(m_level, desc);
    std::memset(desc, 0, sizeof *desc);
    desc->Format = m_format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_kind == Kind::BackBuffer || m_kind == Kind::RenderTarget ? D3DUSAGE_RENDERTARGET
                  : m_kind == Kind::DepthStencil                           ? D3DUSAGE_DEPTHSTENCIL
                                                                           : 0;
    desc->Pool = m_pool;
    desc->Width = m_width;
    desc->Height = m_height;
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, RECT const* rect, DWORD flags)
{
    if (m_texture)
        return m_texture->LockRect(m_level, locked, rect, flags);
    if (m_cube)
        return m_cube->LockRect(static_cast<D3DCUBEMAP_FACES>(m_face), m_level, locked, rect, flags);
    // Memory of its own exists for plain surfaces alone, so back buffers, render targets and depth
    // surfaces are refused, as is a second lock before UnlockRect.
    if (m_kind != Kind::Plain || !locked || m_locked)
        return D3DERR_INVALIDCALL;
    RECT r {0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)};
    if (rect) {
        r = *rect;
        // The rectangle must lie wholly inside and hold at least one pixel. It is refused and not
        // clipped, because a clipped one would move pBits away from the corner the caller asked
        // for.
        if (r.left < 0 || r.top < 0 || r.right > static_cast<LONG>(m_width) ||
            r.bottom > static_cast<LONG>(m_height) || r.left >= r.right || r.top >= r.bottom)
            return D3DERR_INVALIDCALL;
    }
    UINT bpp = D3DFormatBytes(m_format);
    locked->Pitch = static_cast<INT>(m_width * bpp);
    // The pitch is that of the whole surface, whatever the rectangle. At 64 pixels of 4 bytes the
    // pitch is 256, and a rectangle starting at left 3, top 2 begins 2 * 256 + 3 * 4 = 524 bytes
    // in.
    locked->pBits = m_bits.data() + static_cast<size_t>(r.top) * locked->Pitch + static_cast<size_t>(r.left) * bpp;
    m_locked = true;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (m_texture)
        return m_texture->UnlockRect(m_level);
    if (m_cube)
        return m_cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(m_face), m_level);
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    return D3D_OK;
}

bool Surface::ReadArgb(std::vector<std::uint32_t>& out, UINT& width, UINT& height)
{
    // Colour targets have their current pixels on the GPU and are read back through the device;
    // everything else below is converted from its copy in memory.
    if (IsColourTarget()) {
        Device* d = m_texture ? m_texture->Owner() : m_device;
        return d && d->ReadTarget(this, out, width, height);
    }
    std::uint8_t const* bits = nullptr;
    D3DFORMAT format = m_format;
    if (m_texture) {
        if (!m_texture->LevelBits(m_level, bits, width, height))
            return false;
        format = m_texture->Format();
    } else if (m_cube) {
        if (!m_cube->Store().LevelBits(m_face, m_level, bits, width, height))
            return false;
        format = m_cube->Store().m_format;
    } else {
        bits = m_bits.data();
        width = m_width;
        height = m_height;
    }
    // The serial is a required output that is of no use here. Without a device, or without entries
    // for the current palette, LevelToArgb gets a null palette.
    std::uint64_t serial = 0;
    Device* d = m_texture ? m_texture->Owner() : m_device;
    return LevelToArgb(format, bits, width, height, d ? d->CurrentPalette(serial) : nullptr, out);
}

// ---------------------------------------------------------------- Device

Device::Device(Direct3D* d3d, HWND window, DWORD behaviour, D3DPRESENT_PARAMETERS const& params)
    : m_d3d(d3d), m_window(window), m_behaviour(behaviour)
{
    // Keeps the Direct3D object alive as long as the device; the destructor gives this back as its
    // last step.
    m_d3d->AddRef();
    m_params = params;
    m_software = (behaviour & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? TRUE : FALSE;
    // The default ramp is linear. Multiplying by 257 spreads 0..255 over the full 16 bits: 0 stays
    // 0, 128 becomes 32896 and 255 becomes 65535.
    for (UINT i = 0; i < 256; ++i)
        m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = static_cast<WORD>(i * 257);
    g_device = this;
}

Device::~Device()
{
    for (auto& t : m_textures)
        if (t) {
            t->Release();
            t = nullptr;
        }
    for (auto& c : m_cubes)
        if (c) {
            c->Release();
            c = nullptr;
        }
    // Unbinding through the setters drops the references the device holds, by the same path as
    // when the program passes null.
    SetVertexDeclaration(nullptr);
    SetVertexShader(nullptr);
    SetPixelShader(nullptr);
    for (DWORD i = 0; i < kStreams; ++i)
        SetStreamSource(i, nullptr, 0, 0);
    SetIndices(nullptr);
    for (auto& t : m_targets)
        if (t) {
            t->Release();
            t = nullptr;
        }
    if (m_depthStencil) {
        m_depthStencil->Release();
        m_depthStencil = nullptr;
    }
    // Objects the program still holds outlive the device without their GPU
    // copies.
    std::vector<Tracked*> tracked;
    // The list is moved out before the walk, so a call of Forget made meanwhile edits the empty
    // member and not the vector being iterated.
    tracked.swap(m_tracked);
    for (Tracked* t : tracked)
        t->Orphan();
    // The program may still hold these two. They are orphaned before the release so that a surface
    // that lives on does not point at the destroyed device.
    for (Surface* own : {m_backBuffer, m_autoDepth})
        if (own) {
            own->Orphan();
            own->Release();
        }
    if (g_glOk) {
        SDL_GL_MakeCurrent(g_glWindow, g_glContext);
        for (auto& l : m_linked)
            gl.glDeleteProgram(l.second.program);
        if (m_program)
            gl.glDeleteProgram(m_program);
        // An entry with program 0 records a set-up that did not link, so there is nothing to
        // delete for it.
        for (auto& f : m_fixedPrograms)
            if (f.second.program)
                gl.glDeleteProgram(f.second.program);
        if (m_vao)
            gl.glDeleteVertexArrays(1, &m_vao);
        if (m_vbo)
            gl.glDeleteBuffers(1, &m_vbo);
        if (m_ibo)
            gl.glDeleteBuffers(1, &m_ibo);
        gl.glDeleteSamplers(kStages, m_samplers);
        for (GLuint* fbo : {&m_fbo, &m_readFbo, &m_drawFbo})
            if (*fbo)
                gl.glDeleteFramebuffers(1, fbo);
    }
    // Once this is cleared, CreateDevice can make a new device on the same context.
    if (g_device == this)
        g_device = nullptr;
    // This may delete the Direct3D object, so it comes after everything else.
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

// Returns 0 after writing the log, with the shader already deleted, so a caller has something to
// clean up only when the result is not 0. The last byte of the log buffer is left out of the size
// and stays zero.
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

GLuint Device::Link(char const* vertex, char const* fragment)
{
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    // A null fragment text counts as a shader that failed, which ends in the clean-up below and
    // not in a program with one stage.
    GLuint fs = fragment ? Compile(GL_FRAGMENT_SHADER, fragment) : 0;
    if (!vs || !fs) {
        if (vs)
            gl.glDeleteShader(vs);
        if (fs)
            gl.glDeleteShader(fs);
        return 0;
    }
    GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    gl.glLinkProgram(program);
    // An attached shader is only marked for deletion and goes together with the program, so the
    // caller has just the program to delete.
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        std::fprintf(stderr, "d3d9: program does not link: %s\n", log);
        gl.glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool Device::TestLink(char const* vertex, char const* fragment)
{
    MakeCurrent();
    // The program is linked to learn whether it can be, then thrown away; nothing is added to the
    // device's own tables.
    GLuint const program = Link(vertex, fragment);
    if (program)
        gl.glDeleteProgram(program);
    return program != 0;
}

// May stop half way and return false. CreateDevice then releases the device, and the destructor
// frees what was made up to that point.
bool Device::Start()
{
    D3D9ProgramSource const* src = D3D9FindProgram("fixed_function");
    if (!src)
        return false;
    m_program = Link(src->vertex, src->fragment);
    if (!m_program)
        return false;
    FindFixedUniforms(m_program, m_uniform);
    // The benchmarks draw both ways in one run.
    if (char const* generic = std::getenv("OB2_D3D9_GENERIC_FIXED_PROGRAM"))
        g_genericFixedProgram = std::strcmp(generic, "1") == 0;
    gl.glGenVertexArrays(1, &m_vao);
    gl.glGenBuffers(1, &m_vbo);
    gl.glGenBuffers(1, &m_ibo);
    gl.glGenSamplers(kStages, m_samplers);
    gl.glGenFramebuffers(1, &m_fbo);
    gl.glGenFramebuffers(1, &m_readFbo);
    gl.glGenFramebuffers(1, &m_drawFbo);
    // Flat shading takes the colour of a triangle's first vertex.
    gl.glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // This has to come before SetDefaults, which binds the back buffer as target 0 and takes the
    // viewport and scissor sizes from the parameters completed here.
    if (!MakeBackBuffer())
        return false;
    SetDefaults();
    return true;
}

// Entry i of the table receives the location of name i, so the order of the names is the index
// order used by whoever sets the uniforms. The assertion catches a wrong count but not two names
// swapped.
void Device::FindFixedUniforms(GLuint program, GLint* uniform)
{
    char const* names[] = {"uWorld",      "uViewProj",   "uPretransformed", "uViewport",   "uTarget",
                           "uClipPlane",  "uClipMask",   "uTexture",        "uHasTexture", "uColorStage",
                           "uAlphaStage", "uFactor",     "uAlphaTest",      "uAlphaRef",   "uZFix",
                           "uFlat"};
    static_assert(sizeof names / sizeof names[0] == kUniformCount);
    // A name the program holds as a constant has no location (-1), which
    // the uniform calls pass over.
    for (int i = 0; i < kUniformCount; ++i)
        uniform[i] = gl.glGetUniformLocation(program, names[i]);
}

// The fixed-function program with the stage set-up `key` built in; the
// generic one (the set-up in uniforms) when the tests ask for it or the
// specialised one does not link.
Device::FixedProgram const* Device::FixedProgramFor(FixedKey const& key)
{
    if (g_genericFixedProgram)
        return nullptr;
    auto it = m_fixedPrograms.find(key);
    // A key that failed before is found here with program 0 and answered with null at once, so a
    // bad set-up is compiled one time and not on every draw.
    if (it != m_fixedPrograms.end())
        return it->second.program ? &it->second : nullptr;
    // The entry is made before the link is tried; that is what records a failure for the next
    // call.
    FixedProgram& made = m_fixedPrograms[key];
    D3D9ProgramSource const* src = D3D9FindProgram("fixed_function");
    std::string fragment = src ? src->fragment : "";
    // GLSL wants the version directive before other code, so the defines go in after the first
    // line. A text without a line break, which includes the empty one used when no source is
    // found, cannot take them.
    std::size_t const line = fragment.find('\n');
    if (line == std::string::npos)
        return nullptr;
    char defines[256];
    // Key entries 0 and 1 are the flat and texture switches, 2 to 4 the colour stage and 5 to 7
    // the alpha stage. A key of 0, 1, 4, 2, 1, 2, 2, 1 writes OB2_FLAT 0, OB2_HAS_TEXTURE 1,
    // OB2_COLOR_STAGE 4, 2, 1, 0 and OB2_ALPHA_STAGE 2, 2, 1, 0.
    std::snprintf(defines, sizeof defines,
                  "#define OB2_FIXED_STAGES 1\n#define OB2_FLAT %d\n#define OB2_HAS_TEXTURE %d\n"
                  "#define OB2_COLOR_STAGE %d, %d, %d, 0\n#define OB2_ALPHA_STAGE %d, %d, %d, 0\n",
                  key[0], key[1], key[2], key[3], key[4], key[5], key[6], key[7]);
    fragment.insert(line + 1, defines);
    made.program = Link(src->vertex, fragment.c_str());
    if (!made.program)
        return nullptr;
    FindFixedUniforms(made.program, made.uniform);
    return &made;
}

bool Device::MakeBackBuffer()
{
    // Fresh storage has nothing in common with what a window shows, so the next present must send
    // the whole picture.
    m_damageAll = true;
    // Each dimension is filled in separately: 0 by 600 on a desktop of 1920 by 1080 gives 1920 by
    // 600. The results are written into m_params, from where CreateDevice and Reset hand them back
    // to the program.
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
    if (m_params.BackBufferCount == 0)
        m_params.BackBufferCount = 1;
    UINT w = m_params.BackBufferWidth, h = m_params.BackBufferHeight;
    // The surface object survives a reset and only its storage is replaced, so a pointer from
    // GetBackBuffer stays usable.
    if (!m_backBuffer)
        m_backBuffer = new Surface(Surface::Kind::BackBuffer, this, nullptr, 0, w, h, m_params.BackBufferFormat,
                                   D3DPOOL_DEFAULT);
    // The back buffer's pixels are always 32-bit; its format says whether
    // alpha is kept.
    m_backBuffer->SetFormat(m_params.BackBufferFormat == D3DFMT_A8R8G8B8 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
    if (!m_backBuffer->MakeStorage(w, h))
        return false;
    // The automatic depth-stencil surface always exists; it is bound only
    // when the parameters ask for it.
    D3DFORMAT depth = m_params.AutoDepthStencilFormat == D3DFMT_D16 ? D3DFMT_D16 : D3DFMT_D24S8;
    // The depth surface, unlike the back buffer, is made anew each time. If the old one is bound,
    // m_depthStencil still refers to it, so SetDefaults has to follow to bind the new one.
    if (m_autoDepth)
        m_autoDepth->Release();
    m_autoDepth = new Surface(Surface::Kind::DepthStencil, this, nullptr, 0, w, h, depth, D3DPOOL_DEFAULT);
    // Reset refuses while a tracked object is in the default pool. Left on the list, the device's
    // own depth surface would block every reset.
    m_autoDepth->Untrack();
    m_autoDepth->MakeStorage(w, h);
    m_targetsDirty = true;
    return true;
}

// The documented initial values of the states the program touches.
void Device::SetDefaults()
{
    // States not named below start at 0, so a state whose default is something else needs a line
    // of its own here.
    std::fill(std::begin(m_rs), std::end(m_rs), 0u);
    m_rs[D3DRS_ZENABLE] = m_params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    m_rs[D3DRS_FILLMODE] = 3;
    m_rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    m_rs[D3DRS_ZWRITEENABLE] = TRUE;
    m_rs[D3DRS_LASTPIXEL] = TRUE;
    m_rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    m_rs[D3DRS_STENCILFAIL] = m_rs[D3DRS_STENCILZFAIL] = m_rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    m_rs[D3DRS_STENCILMASK] = m_rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    m_rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    m_rs[D3DRS_CLIPPING] = TRUE;
    m_rs[D3DRS_LIGHTING] = TRUE;
    m_rs[D3DRS_COLORVERTEX] = TRUE;
    m_rs[D3DRS_COLORWRITEENABLE] = m_rs[D3DRS_COLORWRITEENABLE1] = m_rs[D3DRS_COLORWRITEENABLE2] =
        m_rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    m_rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    m_rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    m_rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    m_rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    // Stage 0 multiplies texture and current colour and takes its alpha from the texture; the
    // later stages are disabled. Each stage starts with the texture coordinate set of its own
    // number.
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
        // The references held by the stage have to be given back before the pointers are cleared,
        // as this also runs on a reset with textures still bound.
        if (m_cubes[s]) {
            m_cubes[s]->Release();
            m_cubes[s] = nullptr;
        }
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
    // Targets: the back buffer, and the automatic depth surface if asked for.
    for (auto& t : m_targets)
        if (t) {
            t->Release();
            t = nullptr;
        }
    // Every target slot owns a reference, the back buffer's included, on top of the one the device
    // holds through m_backBuffer.
    m_targets[0] = m_backBuffer;
    m_backBuffer->AddRef();
    if (m_depthStencil)
        m_depthStencil->Release();
    m_depthStencil = nullptr;
    if (m_params.EnableAutoDepthStencil) {
        m_depthStencil = m_autoDepth;
        m_depthStencil->AddRef();
    }
    // Nothing OpenGL currently has set can be assumed to match the defaults, so targets, common
    // state and vertex layout are all marked for renewal.
    m_targetsDirty = true;
    m_commonDirty = true;
    m_layoutValid = false;
}

// After D3D9TestSetDeviceLost(true) this gives D3DERR_DEVICELOST, after
// D3D9TestSetDeviceLost(false) D3DERR_DEVICENOTRESET, and D3D_OK once Reset has succeeded. The
// order of the two tests makes that sequence.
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

// Presentation parameters the device can honour: up to three back buffers,
// a known swap effect (copy with one back buffer; none given is discard),
// an interval of one, two or immediate, no multisampling.
static bool PresentParamsValid(D3DPRESENT_PARAMETERS const& p)
{
    // A count of 0 is accepted and becomes 1 in MakeBackBuffer.
    if (p.BackBufferCount > 3)
        return false;
    if (p.SwapEffect > D3DSWAPEFFECT_COPY)
        return false;
    if (p.SwapEffect == D3DSWAPEFFECT_COPY && p.BackBufferCount > 1)
        return false;
    switch (p.PresentationInterval) {
    case D3DPRESENT_INTERVAL_DEFAULT:
    case D3DPRESENT_INTERVAL_ONE:
    case D3DPRESENT_INTERVAL_TWO:
    case D3DPRESENT_INTERVAL_IMMEDIATE: break;
    default: return false;
    }
    return p.MultiSampleType == D3DMULTISAMPLE_NONE;
}

// The arguments, the lost state and leftover default-pool objects are checked before anything
// changes, so those refusals leave the old parameters and storage in place.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params || !PresentParamsValid(*params))
        return D3DERR_INVALIDCALL;
    if (g_testLost)
        return D3DERR_DEVICELOST;
    CountPictureWork();
    // As on Windows: video-memory resources must be gone before a reset.
    for (Tracked* t : m_tracked)
        if (t->TrackedPool() == D3DPOOL_DEFAULT)
            return D3DERR_INVALIDCALL;
    SDL_GL_MakeCurrent(g_glWindow, g_glContext);
    for (auto& l : m_linked)
        l.second.vcSerial = l.second.pcSerial = 0;
    m_params = *params;
    if (!MakeBackBuffer())
        return D3DERR_DRIVERINTERNALERROR;
    *params = m_params;
    SetDefaults();
    // The managed pool's video copies are gone; they come back from memory.
    for (Tracked* t : m_tracked)
        t->DropGl();
    // Cleared only after the new storage exists; when Reset fails, a device that needed one still
    // needs it.
    m_needsReset = false;
    m_inScene = false;
    return D3D_OK;
}

bool Device::ReadTarget(Surface* surface, std::vector<std::uint32_t>& out, UINT& width, UINT& height)
{
    if (!g_glOk)
        return false;
    SDL_GL_MakeCurrent(g_glWindow, g_glContext);
    Attachment a = surface->Attach();
    // Depth surfaces, plain surfaces and levels of ordinary textures have no colour texture to
    // attach, so reading them fails here.
    if (!a.texture)
        return false;
    width = a.width;
    height = a.height;
    out.resize(static_cast<size_t>(width) * height);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, a.texture, a.level);
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
    // BGRA with the reversed packed type puts each pixel into its word as 0xAARRGGBB. Pixels of 4
    // bytes fit an alignment of 4 exactly, so rows follow each other without padding and the
    // vector's size is right.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Row 0 of every target is its top row.
    gl.glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
    // Detached again because deleting a texture does not remove it from a framebuffer that is not
    // bound at that moment.
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    GlFormat f {};
    // Formats without alpha report full alpha whatever the texture holds: 0x00336699 is returned
    // as 0xff336699.
    if (GlFormatOf(surface->Format(), f) && f.opaque)
        for (auto& p : out)
            p |= 0xff000000u;
    return true;
}

bool Device::ReadBackBuffer(std::vector<std::uint32_t>& out, UINT& width, UINT& height)
{
    return m_backBuffer && ReadTarget(m_backBuffer, out, width, height);
}

HRESULT Device::Present(RECT const*, RECT const*, HWND window, void const*)
{
    CountPictureWork();
    // Setting m_needsReset here means that a loss seen by a present lasts until a Reset, even if
    // the test flag is cleared in between.
    if (g_testLost || m_needsReset) {
        m_needsReset = true;
        return D3DERR_DEVICELOST;
    }
    // The window given to this call wins, then the one in the presentation parameters, then the
    // one the device was created with.
    HWND target = window ? window : (m_params.hDeviceWindow ? m_params.hDeviceWindow : m_window);
    // Known again only when this frame reaches a window through OpenGL.
    HWND const presentedBefore = m_presentedTo;
    m_presentedTo = nullptr;
    // A window that is missing or hidden is not an error: the frame is dropped and the call still
    // succeeds. The read-back path runs only when PresentThroughGl has returned false.
    if (target && IsWindow(target) && IsWindowVisible(target) && !PresentThroughGl(target, presentedBefore)) {
        UINT w = 0, h = 0;
        if (ReadBackBuffer(m_presented, w, h)) {
            PaintWindowPixels(target, m_presented.data(), static_cast<int>(w), static_cast<int>(h));
            ++g_readBackPresents;
        }
    }
    // The damage starts anew even when no window received this frame. That loses nothing, because
    // m_presentedTo is then null and the next frame is sent whole.
    m_damage.clear();
    m_damageAll = false;
    return D3D_OK;
}

namespace {

// The window system's copy of a rectangle of the current window's back
// buffer to the screen (GLX_MESA_copy_sub_buffer; x and y from the bottom
// left), or nothing where it has none: another window system or none, the
// extension missing, OB2_PRESENT_WHOLE=1.
std::function<void(int, int, int, int)> PartCopier()
{
    using GetDisplay = void* (*)();
    using GetDrawable = unsigned long (*)();
    using GetContext = void* (*)();
    using QueryContext = int (*)(void*, void*, int, int*);
    using QueryExtensions = char const* (*)(void*, int);
    using CopySub = void (*)(void*, unsigned long, int, int, int, int);
    static GetDisplay display = nullptr;
    static GetDrawable drawable = nullptr;
    static CopySub copy = nullptr;
    // Looked up once and kept for the process, so the first call must come with a context current;
    // without one the answer would stay false for good.
    static bool const found = [] {
        char const* whole = std::getenv("OB2_PRESENT_WHOLE");
        char const* driver = SDL_GetCurrentVideoDriver();
        // An unset, empty or "0" variable leaves partial copies allowed.
        if ((whole && *whole && std::strcmp(whole, "0") != 0) || !driver || std::strcmp(driver, "x11") != 0)
            return false;
        display = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
        drawable = reinterpret_cast<GetDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
        auto context = reinterpret_cast<GetContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
        auto queryContext = reinterpret_cast<QueryContext>(SDL_GL_GetProcAddress("glXQueryContext"));
        auto extensions = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
        copy = reinterpret_cast<CopySub>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
        if (!display || !drawable || !context || !queryContext || !extensions || !copy || !display() || !context())
            return false;
        constexpr int kGlxScreen = 0x800C;
        int screen = 0;
        // glXQueryContext returns 0 on success.
        if (queryContext(display(), context(), kGlxScreen, &screen) != 0)
            return false;
        char const* list = extensions(display(), screen);
        return list && std::strstr(list, "GLX_MESA_copy_sub_buffer") != nullptr;
    }();
    // Display and drawable are asked for on every call, since the current window can change
    // between presents.
    if (!found || !display() || !drawable())
        return {};
    // Both are copied into the function returned, which therefore goes on copying to the window
    // that was current when PartCopier was called.
    void* const d = display();
    unsigned long const w = drawable();
    return [d, w](int x, int y, int width, int height) { copy(d, w, x, y, width, height); };
}

} // namespace

// The back buffer scaled into the window's own framebuffer by the GPU and
// swapped in: no read back, no stretch on the processor. False where the
// window takes no OpenGL (headless), which then gets the read-back frame.
bool Device::PresentThroughGl(HWND target, HWND presentedBefore)
{
    SDL_Window* window = WindowForGl(target);
    if (!window || !g_glOk || !m_backBuffer)
        return false;
    Attachment a = m_backBuffer->Attach();
    // The hidden window is made current again even on failure, because the read-back that follows
    // and the rest of the device draw on that footing.
    if (!a.texture || SDL_GL_MakeCurrent(window, g_glContext) != 0) {
        SDL_GL_MakeCurrent(g_glWindow, g_glContext);
        return false;
    }
    // The interval belongs to the window the context is current on, so it is set again whenever
    // the target window changes and skipped while it stays the same.
    if (window != m_swapIntervalSet) {
        // The client paces its frames itself: a swap never waits.
        SDL_GL_SetSwapInterval(0);
        m_swapIntervalSet = window;
    }
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // The blit changes both bindings, the scissor test and a colour mask without telling the
    // device. All of them are saved here and put back below, so that the state the device believes
    // to be set is still true.
    GLint drawFbo = 0, readFbo = 0;
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    // The blit writes through the scissor and the colour mask of target 0:
    // both open while it does.
    GLboolean const scissor = gl.glIsEnabled(GL_SCISSOR_TEST);
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    gl.glGetBooleani_v(GL_COLOR_WRITEMASK, 0, mask);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, a.texture, a.level);
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Framebuffer 0 is the one of the window just made current.
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The picture keeps its aspect in the window, with black bars where
    // the window's differs; a picture that is scaled is filtered.
    const RECT r = PictureRect(dw, dh, static_cast<int>(a.width), static_cast<int>(a.height));
    const bool scaled = r.right - r.left != static_cast<LONG>(a.width) || r.bottom - r.top != static_cast<LONG>(a.height);
    // A window that still shows the frame presented before, one to one,
    // takes only what changed since: copied into its back buffer and from
    // there to the screen, the rest of the screen keeping its pixels.
    const auto copySub = PartCopier();
    // m_damage lists changes since the last present, so it is enough only if the window still
    // shows that very frame: same window, same size and a picture serial that has not moved.
    // Scaling rules it out because filtered pixels at a rectangle's edge depend on neighbours
    // outside it. The list may be empty; then nothing is copied.
    const bool part = copySub && !scaled && !m_damageAll && presentedBefore == target && m_presentedWidth == dw &&
                      m_presentedHeight == dh && GetWindowPictureSerial(target) == m_presentedSerial;
    if (part) {
        for (RECT const& d : m_damage) {
            // Window rows count from the bottom, so the tops and bottoms swap ends. With dh 600,
            // the picture at 0, 0 and damage {10, 20, 110, 70}, x runs 10 to 110 and y runs from
            // 580 down to 530, which turns the rows over.
            GLint const x0 = r.left + d.left, x1 = r.left + d.right;
            GLint const y0 = dh - r.top - d.top, y1 = dh - r.top - d.bottom;
            gl.glBlitFramebuffer(d.left, d.top, d.right, d.bottom, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    } else {
        // A swapped window's back buffer has undefined contents, so when the picture leaves bars
        // the whole of it is cleared to black first.
        if (r.left > 0 || r.top > 0 || r.right < dw || r.bottom < dh) {
            GLfloat clear[4] = {0, 0, 0, 1};
            gl.glClearBufferfv(GL_COLOR, 0, clear);
        }
        // Row 0 of every target is its top row, the window's first row its
        // bottom one.
        gl.glBlitFramebuffer(0, 0, static_cast<GLint>(a.width), static_cast<GLint>(a.height), r.left, dh - r.top,
                             r.right, dh - r.bottom, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    }
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
    gl.glColorMaski(0, mask[0], mask[1], mask[2], mask[3]);
    if (scissor)
        gl.glEnable(GL_SCISSOR_TEST);
    // A partial frame must not be swapped in: outside the damaged rectangles the window's back
    // buffer is not known to hold the picture. The copy wants the lower left corner, so the damage
    // {10, 20, 110, 70} in a height of 600 starts at 10, 530 and measures 100 by 50.
    if (part) {
        for (RECT const& d : m_damage)
            copySub(r.left + d.left, dh - r.top - d.bottom, d.right - d.left, d.bottom - d.top);
        ++g_partPresents;
    } else {
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_MakeCurrent(g_glWindow, g_glContext);
    // The serial is read after this call, so that a change made by noting our own frame is not
    // taken for somebody else's painting at the next present.
    NoteWindowPictureShown(target, static_cast<int>(a.width), static_cast<int>(a.height));
    m_presentedTo = target;
    m_presentedSerial = GetWindowPictureSerial(target);
    m_presentedWidth = dw;
    m_presentedHeight = dh;
    // The message is written for the first such frame of the process; the counter itself rises
    // with each one.
    if (g_glPresents++ == 0)
        std::fprintf(stderr, "d3d9: frames go to the window through OpenGL (%dx%d from %ux%u)\n", dw, dh, a.width,
                     a.height);
    return true;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    if (!surface || swapChain != 0 || index >= m_params.BackBufferCount)
        return D3DERR_INVALIDCALL;
    // The back buffers take turns only in the presented image, which is one
    // copy here: every index names the one being drawn.
    *surface = m_backBuffer;
    m_backBuffer->AddRef();
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    // Unused slots pass this test and end in D3DERR_NOTFOUND, with the caller's pointer set to
    // null and no reference taken.
    if (!surface || index >= kTargets)
        return D3DERR_INVALIDCALL;
    *surface = m_targets[index];
    if (!*surface)
        return D3DERR_NOTFOUND;
    m_targets[index]->AddRef();
    return D3D_OK;
}

namespace {

// Why a texture of these parameters cannot be made (D3D_OK when it can).
HRESULT CheckTextureRequest(UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool, bool squareOnly)
{
    // The size limits come from the same FillCaps that GetDeviceCaps uses, so what the program is
    // told and what is accepted agree.
    D3DCAPS9 caps;
    FillCaps(&caps);
    if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight ||
        (squareOnly && width != height) || pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    // Mip levels cannot be generated for block-compressed or palette formats here, so the request
    // is refused at creation.
    if ((usage & D3DUSAGE_AUTOGENMIPMAP) && (IsBlockFormat(format) || format == D3DFMT_P8))
        return D3DERR_INVALIDCALL;
    if (usage & D3DUSAGE_RENDERTARGET) {
        if (pool != D3DPOOL_DEFAULT || !RenderTargetFormatAllowed(format))
            return D3DERR_INVALIDCALL;
    } else if (pool == D3DPOOL_SCRATCH ? LevelBytesOf(format, 1, 1) == 0 : !TextureFormatAllowed(format)) {
        // Scratch textures take any format the memory copy can hold.
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

}  // namespace

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE*)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    HRESULT hr = CheckTextureRequest(width, height, usage, format, pool, g_adapter.squareOnly);
    if (hr != D3D_OK)
        return hr;
    auto* t = new Texture(this, width, height, levels, usage, format, pool);
    // The tracked list is what Reset searches for default-pool leftovers and what the destructor
    // orphans, so every texture made must be entered.
    Track(t);
    *texture = t;
    return D3D_OK;
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** texture, HANDLE*)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Cube textures cannot be drawn into. The square rule is passed as false below because both
    // sides are the same edge anyway.
    if (usage & D3DUSAGE_RENDERTARGET)
        return D3DERR_INVALIDCALL;
    HRESULT hr = CheckTextureRequest(edge, edge, usage, format, pool, false);
    if (hr != D3D_OK)
        return hr;
    auto* t = new CubeTexture(this, edge, levels, usage, format, pool);
    Track(t);
    *texture = t;
    return D3D_OK;
}

HRESULT Device::SetPaletteEntries(UINT number, PALETTEENTRY const* entries)
{
    if (!entries || number > 0xFFFFu)
        return D3DERR_INVALIDCALL;
    // Exactly 256 entries are read from the caller, and GetPaletteEntries counts on that size when
    // it copies them out.
    m_palettes[number].assign(entries, entries + 256);
    // The serial stands for the colours in use, so it rises when the current palette is rewritten
    // and when another becomes current, but not for changes to a palette that is not selected.
    if (number == m_currentPalette)
        ++m_paletteSerial;
    return D3D_OK;
}

HRESULT Device::GetPaletteEntries(UINT number, PALETTEENTRY* entries)
{
    auto it = m_palettes.find(number);
    if (!entries || it == m_palettes.end())
        return D3DERR_INVALIDCALL;
    std::memcpy(entries, it->second.data(), 256 * sizeof(PALETTEENTRY));
    return D3D_OK;
}

HRESULT Device::SetCurrentTexturePalette(UINT number)
{
    // A palette has to be given entries before it can be selected.
    if (m_palettes.find(number) == m_palettes.end())
        return D3DERR_INVALIDCALL;
    if (number != m_currentPalette)
        ++m_paletteSerial;
    m_currentPalette = number;
    return D3D_OK;
}

HRESULT Device::GetCurrentTexturePalette(UINT* number)
{
    if (!number)
        return D3DERR_INVALIDCALL;
    *number = m_currentPalette;
    return D3D_OK;
}

// Gives null as long as the current number has no entries, which is the case before the first
// SetPaletteEntries for it. The serial is set either way, so a caller can compare it with the one
// it converted with.
PALETTEENTRY const* Device::CurrentPalette(std::uint64_t& serial) const
{
    serial = m_paletteSerial;
    auto it = m_palettes.find(m_currentPalette);
    return it == m_palettes.end() ? nullptr : it->second.data();
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE*)
{
    // The surface's memory is sized by bytes per pixel, which block formats do not have in that
    // sense, so they are refused along with unknown formats.
    if (!surface || width == 0 || height == 0 || D3DFormatBytes(format) == 0 || IsBlockFormat(format) ||
        pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    *surface = new Surface(Surface::Kind::Plain, this, nullptr, 0, width, height, format, pool);
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest)
{
    // The cast gives null both for a null argument and for an object of another implementation,
    // and one test below handles the two cases.
    auto* rt = dynamic_cast<Surface*>(renderTarget);
    auto* dst = dynamic_cast<Surface*>(dest);
    if (!rt || !dst || !rt->IsColourTarget() || !dst->IsPlain() || dst->Pool() != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC s, d;
    rt->GetDesc(&s);
    dst->GetDesc(&d);
    // Nothing is scaled or converted: the sizes must match and the destination must have 32-bit
    // pixels, the form ReadTarget delivers.
    if (d.Width != s.Width || d.Height != s.Height || (d.Format != D3DFMT_A8R8G8B8 && d.Format != D3DFMT_X8R8G8B8))
        return D3DERR_INVALIDCALL;
    if (g_testLost)
        return D3DERR_DEVICELOST;
    std::vector<std::uint32_t> pixels;
    UINT w = 0, h = 0;
    if (!ReadTarget(rt, pixels, w, h))
        return D3DERR_DRIVERINTERNALERROR;
    D3DLOCKED_RECT lr;
    if (dst->LockRect(&lr, nullptr, 0) != D3D_OK)
        return D3DERR_INVALIDCALL;
    // Rows are copied singly so that the destination goes by the pitch LockRect reported.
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
        // Waits until the GPU has finished all commands so far, so the cost of drawing a scene
        // shows up in EndScene.
        gl.glFinish();
    }
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, RECT const* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if ((count && !rects) || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    CountPictureWork();
    // Without a depth-stencil surface the depth and stencil flags clear
    // nothing (the 2D layer clears all three on a device without one).
    if (!m_depthStencil)
        flags &= ~(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    // A lost device reports success and draws nothing, so a program can finish its frame and learn
    // of the loss from Present.
    if (!flags || Lost())
        return D3D_OK;
    if (flags & D3DCLEAR_TARGET)
        NoteBackBufferDamage();
    SDL_GL_MakeCurrent(g_glWindow, g_glContext);
    if (!ApplyTargets())
        return D3DERR_INVALIDCALL;
    // Clearing moves the scissor and the write masks.
    StateChanged();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        // The colour is 0xAARRGGBB: 0x80FF4000 gives red 1.0, green 64 / 255 or about 0.25, blue 0
        // and alpha 128 / 255 or about 0.5.
        gl.glClearColor(((color >> 16) & 255) / 255.0f, ((color >> 8) & 255) / 255.0f, (color & 255) / 255.0f,
                        (color >> 24) / 255.0f);
        // glClear obeys the write masks, so a mask left closed by an earlier draw would keep the
        // old contents. The same holds for depth and stencil below.
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
        gl.glClearDepth(z);
        gl.glDepthMask(GL_TRUE);
    }
    // A D16 surface has no stencil, so the flag is passed over. The pointer is not null here,
    // because the flag was removed above when no surface is bound.
    if ((flags & D3DCLEAR_STENCIL) && m_depthStencil->Format() != D3DFMT_D16) {
        mask |= GL_STENCIL_BUFFER_BIT;
        gl.glClearStencil(static_cast<GLint>(stencil));
        gl.glStencilMask(0xFFu);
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
    // Cuts each rectangle to the area and the target, then clears through the scissor. With a
    // viewport of 640 by 480 at the origin, {600, 400, 700, 500} becomes a box at 600, 400 of 40
    // by 80. No flip is needed, as row 0 is the top row in OpenGL's view too.
    auto clearIn = [&](RECT r) {
        r.left = std::max(r.left, area.left);
        r.top = std::max(r.top, area.top);
        r.right = std::min(r.right, area.right);
        r.bottom = std::min(r.bottom, area.bottom);
        if (!ClipRect(r, static_cast<LONG>(TargetWidth()), static_cast<LONG>(TargetHeight())))
            return;
        gl.glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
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
    // Transforms that SetTransform accepts without storing read back as identity.
    default: *matrix = Identity(); break;
    }
    return D3D_OK;
}

HRESULT Device::SetViewport(D3DVIEWPORT9 const* viewport)
{
    // A viewport that is empty or reaches past the current target is refused, not clipped, and the
    // earlier one stays in force.
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > TargetWidth() || viewport->Y + viewport->Height > TargetHeight())
        return D3DERR_INVALIDCALL;
    m_viewport = *viewport;
    StateChanged();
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
    // Counts every call, refused and repeated ones included.
    ++g_stateCalls;
    if (state >= D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    // Setting a state to the value it already has leaves the common state valid, so redundant
    // calls do not cause OpenGL state to be applied again.
    if (m_rs[state] != value)
        StateChanged();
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
    // A stage holds a 2D texture or a cube texture but not both. An empty stage gives null with
    // D3D_OK.
    if (!*texture)
        *texture = m_cubes[stage];
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    ++g_stateCalls;
    if (stage >= kStages)
        return D3DERR_INVALIDCALL;
    auto* t = dynamic_cast<Texture*>(texture);
    auto* c = dynamic_cast<CubeTexture*>(texture);
    // Textures of the system-memory and scratch pools cannot be drawn.
    if (texture && ((!t && !c) || (t && !t->Store().Drawable()) || (c && !c->Store().Drawable())))
        return D3DERR_INVALIDCALL;
    // The new texture is referenced before the old one is released; setting a texture again that
    // the stage alone keeps alive would otherwise destroy it.
    if (texture)
        texture->AddRef();
    if (m_textures[stage])
        m_textures[stage]->Release();
    if (m_cubes[stage])
        m_cubes[stage]->Release();
    // At most one of the two casts succeeded, so this also empties the slot of the other kind.
    m_textures[stage] = t;
    m_cubes[stage] = c;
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
    ++g_stateCalls;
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
    // The rectangle is stored unchecked; Clear and NoteBackBufferDamage cut it to the target
    // before they use it.
    m_scissor = *rect;
    StateChanged();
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
    // A vertex format replaces the declaration, and the other way round.
    SetVertexDeclaration(nullptr);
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

void Device::Forget(Tracked* object)
{
    // An object that is not on the list changes nothing, so a surface that was untracked earlier
    // may still call this from its destructor.
    m_tracked.erase(std::remove(m_tracked.begin(), m_tracked.end(), object), m_tracked.end());
}

bool Device::Lost() const
{
    return g_testLost || m_needsReset;
}

void Device::MarkLost()
{
    m_needsReset = true;
    // The next frame that reaches a window is then sent whole.
    m_damageAll = true;
}

// Notes the viewport, cut by the scissor when that test is on, as the largest area an operation
// can touch. The exact shape drawn is not known here, so the area may be too large but must not be
// too small.
void Device::NoteBackBufferDamage()
{
    // Drawing into other targets leaves the back buffer as it was. It may sit in any slot, so all
    // of them are searched.
    bool const drawnTo = std::find(std::begin(m_targets), std::end(m_targets), m_backBuffer) != std::end(m_targets);
    if (m_damageAll || !m_backBuffer || !drawnTo)
        return;
    RECT area {static_cast<LONG>(m_viewport.X), static_cast<LONG>(m_viewport.Y),
               static_cast<LONG>(m_viewport.X + m_viewport.Width), static_cast<LONG>(m_viewport.Y + m_viewport.Height)};
    if (m_rs[D3DRS_SCISSORTESTENABLE]) {
        area.left = std::max(area.left, m_scissor.left);
        area.top = std::max(area.top, m_scissor.top);
        area.right = std::min(area.right, m_scissor.right);
        area.bottom = std::min(area.bottom, m_scissor.bottom);
    }
    NoteBackBufferDamage(area);
}

// Keeps a short list of changed rectangles in back buffer pixels, or m_damageAll with the list
// empty. No rectangle on the list lies inside another, but partly overlapping ones stay separate.
void Device::NoteBackBufferDamage(RECT const& changed)
{
    // Past this many rectangles the frame counts as changed all over.
    constexpr size_t kMostRectangles = 16;
    if (m_damageAll)
        return;
    RECT r = changed;
    LONG const w = static_cast<LONG>(m_params.BackBufferWidth), h = static_cast<LONG>(m_params.BackBufferHeight);
    if (!ClipRect(r, w, h))
        return;
    if (r.left == 0 && r.top == 0 && r.right == w && r.bottom == h) {
        m_damageAll = true;
        m_damage.clear();
        return;
    }
    auto inside = [](RECT const& a, RECT const& b) {
        return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
    };
    for (RECT const& d : m_damage)
        if (inside(r, d))
            return;
    // Rectangles the new one covers are dropped: adding {0, 0, 50, 50} removes {0, 0, 10, 10} and
    // leaves a single entry.
    m_damage.erase(std::remove_if(m_damage.begin(), m_damage.end(), [&](RECT const& d) { return inside(d, r); }),
                   m_damage.end());
    m_damage.push_back(r);
    // The test comes after the rectangle is added, so 16 are kept and the 17th turns the frame
    // into a full one.
    if (m_damage.size() > kMostRectangles) {
        m_damageAll = true;
        m_damage.clear();
    }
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

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                               D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    // One device may live at a time, as g_device and the OpenGL context are shared by the whole
    // process. The caller's pointer is already null when any of these checks fails.
    if (adapter != 0 || !params || g_device || !PresentParamsValid(*params))
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    if (!EnsureGl())
        return D3DERR_NOTAVAILABLE;
    HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    auto* d = new Device(this, window, behaviour, *params);
    if (!d->Start()) {
        // Releasing the half-built device also clears g_device, so a later CreateDevice can try
        // again.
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

void D3D9TestSetAdapter(D3D9TestAdapter const& adapter)
{
    g_adapter = adapter;
}

void D3D9TestSetDeviceLost(bool lost)
{
    g_testLost = lost;
    // Clearing the flag does not undo this: the device goes on asking for a Reset, as a real one
    // does once it can be restored.
    if (lost && g_device)
        g_device->MarkLost();
}

// This and the other counts kept in globals run for the whole process and are not reset with a
// device, so a caller has to compare two readings.
unsigned D3D9TestStateCallCount()
{
    return g_stateCalls;
}

unsigned D3D9TestUploadCount()
{
    return g_uploads;
}

void D3D9TestUseGenericFixedProgram(bool generic)
{
    // Takes effect the next time a fixed-function program is looked up; programs already linked
    // stay in the table.
    g_genericFixedProgram = generic;
}

unsigned D3D9TestFixedProgramCount()
{
    return g_device ? g_device->LinkedFixedPrograms() : 0;
}

unsigned D3D9TestGlErrorCount()
{
    return g_glErrors;
}

unsigned D3D9TestGlPresentCount()
{
    return g_glPresents;
}

unsigned D3D9TestReadBackPresentCount()
{
    return g_readBackPresents;
}

unsigned D3D9TestPartPresentCount()
{
    return g_partPresents;
}

void D3D9TestFinish()
{
    if (g_glOk)
        gl.glFinish();
}

std::uint64_t D3D9PictureWorkCount()
{
    return g_pictureWork.load(std::memory_order_relaxed);
}

bool D3D9TestLinkProgram(char const* vertexProgram, char const* pixelProgram)
{
    // A live device is needed because the link runs through it and uses its context.
    if (!g_device || !vertexProgram || !pixelProgram)
        return false;
    std::string const vs = D3D9ProgramText(vertexProgram, true);
    std::string const fs = D3D9ProgramText(pixelProgram, false);
    // An empty text for either program counts as failure, before anything is compiled.
    if (vs.empty() || fs.empty())
        return false;
    return g_device->TestLink(vs.c_str(), fs.c_str());
}

namespace {

// Marker names are ASCII in practice; anything else becomes '?'.
std::string MarkerName(LPCWSTR name)
{
    // A null name gives an empty string, and longer ones are cut at 200 characters.
    std::string out;
    for (; name && *name && out.size() < 200; ++name)
        out += *name < 0x80 ? static_cast<char>(*name) : '?';
    return out;
}

// Counted even when OpenGL or its debug groups are missing, so the return values of the marker
// calls do not depend on the driver.
int g_markerDepth = 0;

}  // namespace

int D3DPERF_BeginEvent(D3DCOLOR, LPCWSTR name)
{
    if (g_glOk && glx.glPushDebugGroup) {
        MakeCurrent();
        std::string text = MarkerName(name);
        glx.glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, static_cast<GLsizei>(text.size()), text.c_str());
    }
    // Returns the level the event opened at, counted from 0. Two nested events return 0 and 1,
    // their ends return 1 and 0, and one end too many returns -1.
    return g_markerDepth++;
}

int D3DPERF_EndEvent()
{
    // This return also keeps an unmatched end from popping OpenGL's group stack, which reports an
    // error when it underflows.
    if (g_markerDepth == 0)
        return -1;
    if (g_glOk && glx.glPopDebugGroup) {
        MakeCurrent();
        glx.glPopDebugGroup();
    }
    return --g_markerDepth;
}

void D3DPERF_SetMarker(D3DCOLOR, LPCWSTR name)
{
    // A marker is a single message and leaves the nesting depth alone.
    if (g_glOk && glx.glDebugMessageInsert) {
        MakeCurrent();
        std::string text = MarkerName(name);
        glx.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 0, GL_DEBUG_SEVERITY_NOTIFICATION,
                                 static_cast<GLsizei>(text.size()), text.c_str());
    }
}
