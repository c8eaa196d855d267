// The immediate mode, the full-screen quad and the back-buffer grab.
#include "engine/render/frame/immediate.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/methods/renderstates.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/prim/texture.h"
#include "engine/render/shapetex/texturehandle.h"
#include "engine/render/textures/immediatebatch.h"

namespace {

// One slot of the ring. The source pointer is the search key and is not owned. The handle is owned
// and is made from the source's device texture at the moment the slot is filled, so a device
// texture the source gets later does not reach it.
struct Binding {
    GWLAB::TextureBase const* source = nullptr;
    std::unique_ptr<GWGL::TextureHandle> handle;
};

// What the next primitive is drawn with. SGR_beginPrimitive copies the block, the sampling and the
// world matrix into a batch, while colour and texture coordinates are read afresh at each vertex.
struct ImmediateState {
    GWLAB::RenderStates block;
    GWLAB::ImmediateBatch gouraud {false};
    GWLAB::ImmediateBatch textured {true};
    Binding ring[kSGRTextureRing];
    // Slots 0 to count - 1 are in use. Until the ring is full writeIndex equals count; once it is
    // full, writeIndex names the slot the next addition overwrites.
    int writeIndex = 0;
    int count = 0;
    // Not owned: points at a handle in the ring or at the capture texture. Whatever deletes such a
    // handle has to clear this first. Null selects the untextured batch.
    GWGL::TextureHandle* current = nullptr;
    std::uint32_t colour = 0xffffffffu;
    float texCoord[4] = {0, 0, 1, 1};
    int filter = D3DTEXF_LINEAR;
    int address = D3DTADDRESS_CLAMP;
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool open = false;
};
std::unique_ptr<ImmediateState> g_state;

struct QuadVertex {
    float x, y, z, extra;
    float t0[3];
    float t1[3];
};
// The size doubles as the stream stride: 16 bytes of position and extra, then 12 for each
// coordinate set, which puts t0 at offset 16 and t1 at offset 28.
static_assert(sizeof(QuadVertex) == 40);

// The corners are in clip space, counter-clockwise from (-1, -1), so a triangle fan over them
// covers the whole target. The array is the master copy, and dirty says that the vertex buffer
// lags behind it.
struct Quad {
    IDirect3DVertexBuffer9* buffer = nullptr;
    QuadVertex vertices[4] = {{-1, -1, 0, 0, {}, {}}, {1, -1, 0, 0, {}, {}}, {1, 1, 0, 0, {}, {}}, {-1, 1, 0, 0, {}, {}}};
    bool dirty = true;
    GWGL::TextureHandle* stages[2] = {};
    char program[80] = {};
} g_quad;

struct Grab {
    bool pending = false;
    int width = 256, height = 256;
    // Made by the first request served with a screen context and kept for later ones.
    GWGL::TextureHandle* texture = nullptr;
    GWGL::TextureHandle* capturedImage = nullptr;
    std::unique_ptr<std::uint8_t[]> capturedBits;
    bool capturedFlag = false;
} g_grab;

SGR_CaptureHooks g_hooks;

// Creates the state on first use, so setters work without an explicit create. It also means that a
// call after SGR_destroyImmediateState brings a fresh state into being.
ImmediateState& State()
{
    if (!g_state)
        SGR_createImmediateState();
    return *g_state;
}

void Identity(float* m)
{
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// The batch follows the current binding at the time of the call. Changing the texture between
// begin and end would therefore send the remaining vertices, and the closing flush, to the other
// batch.
GWLAB::ImmediateBatch& Active()
{
    ImmediateState& s = State();
    return s.current ? s.textured : s.gouraud;
}

}  // namespace

void SGR_createImmediateState()
{
    g_state = std::make_unique<ImmediateState>();
    ImmediateState& s = *g_state;
    // The defaults come first, then the blend preset, then the single fields, so that the later
    // writes win over the earlier ones.
    GWLAB::InitRenderStates(s.block);
    GWLAB::SetBlendPreset(s.block, 1);
    s.block.zFunc = D3DCMP_LESSEQUAL;
    s.block.keepTextures = 0;
    s.block.alphaBlendEnable = 1;
    s.block.cullEnable = 0;
    s.gouraud.Init();
    s.textured.Init();
}

// The test of g_state matters because SGR_clearTextures goes through State(), which would
// otherwise create a state just to empty it.
void SGR_destroyImmediateState()
{
    // Each binding holds a reference to its texture's device texture.
    if (g_state)
        SGR_clearTextures();
    g_state.reset();
}

bool SGR_hasImmediateState()
{
    return g_state != nullptr;
}

// Compares addresses only, within the used slots. A texture should be removed before it is
// destroyed, or a new object at the same address would find the old binding. Returns -1 when there
// is none.
int SGR_findTexture(GWLAB::TextureBase const* texture)
{
    ImmediateState& s = State();
    for (int i = 0; i < s.count; ++i)
        if (s.ring[i].source == texture)
            return i;
    return -1;
}

int SGR_addTexture(GWLAB::TextureBase* texture)
{
    ImmediateState& s = State();
    int slot = s.writeIndex;
    Binding& b = s.ring[slot];
    // The slot being overwritten may hold the handle in use; clearing current keeps it from
    // pointing at a deleted handle.
    if (b.handle && s.current == b.handle.get())
        s.current = nullptr;
    if (b.handle)
        b.handle->Release();
    b.source = texture;
    b.handle.reset(GWGL::CreateFromDeviceTexture(texture ? texture->DeviceTexture() : nullptr));
    // Wraps after the last slot: from 49 the next index is 50 % 50 = 0, so a full ring loses its
    // oldest written slot first.
    s.writeIndex = (s.writeIndex + 1) % kSGRTextureRing;
    if (s.count < kSGRTextureRing)
        ++s.count;
    return slot;
}

// Keeps the used slots contiguous by moving the last one into the gap. With 10 bindings, removing
// slot 3 moves slot 9 there and leaves count and writeIndex at 9. An unknown texture changes
// nothing.
void SGR_removeTexture(GWLAB::TextureBase const* texture)
{
    int at = SGR_findTexture(texture);
    if (at < 0)
        return;
    ImmediateState& s = State();
    if (s.ring[at].handle && s.current == s.ring[at].handle.get())
        s.current = nullptr;
    if (s.ring[at].handle)
        s.ring[at].handle->Release();
    s.ring[at].handle.reset();
    s.ring[at].source = nullptr;
    int last = s.count - 1;
    if (at != last) {
        s.ring[at].source = s.ring[last].source;
        // Moving the unique_ptr leaves the handle at its address, so current stays valid if it
        // points at the binding that moves.
        s.ring[at].handle = std::move(s.ring[last].handle);
        s.ring[last].source = nullptr;
    }
    s.count = last;
    s.writeIndex = last;
}

void SGR_clearTextures()
{
    ImmediateState& s = State();
    for (Binding& b : s.ring) {
        if (b.handle)
            b.handle->Release();
        b.handle.reset();
        b.source = nullptr;
    }
    s.count = s.writeIndex = 0;
    s.current = nullptr;
}

int SGR_textureCount()
{
    return State().count;
}

GWGL::TextureHandle* SGR_currentBinding()
{
    return State().current;
}

// Looks the texture up before adding it, so repeated use of one texture takes a single slot. Null
// means drawing without a texture.
void SGR_setTexture(GWLAB::TextureBase* texture)
{
    if (!texture) {
        SGR_clearTexture();
        return;
    }
    int at = SGR_findTexture(texture);
    if (at < 0)
        at = SGR_addTexture(texture);
    ImmediateState& s = State();
    s.current = s.ring[at].handle.get();
    s.block.keepTextures = 1;
}

void SGR_clearTexture()
{
    ImmediateState& s = State();
    s.current = nullptr;
    s.block.keepTextures = 0;
}

// Binds a handle from outside the ring; SGR_releaseCapture clears it again before deleting it.
// Without a capture texture this has the same effect as SGR_clearTexture.
void SGR_useCaptureTexture()
{
    ImmediateState& s = State();
    s.current = g_grab.texture;
    s.block.keepTextures = g_grab.texture ? 1 : 0;
}

void SGR_setColour(std::uint32_t argb)
{
    State().colour = argb;
}

void SGR_setTexCoord(float u, float v)
{
    State().texCoord[0] = u;
    State().texCoord[1] = v;
}

void SGR_setTexCoord(float const* uv)
{
    SGR_setTexCoord(uv[0], uv[1]);
}

void SGR_setFilter(int kind)
{
    // Any kind other than 0 and 2 falls back to linear. The value reaches the binding at the next
    // SGR_beginPrimitive.
    State().filter = kind == 0 ? int(D3DTEXF_POINT) : kind == 2 ? int(D3DTEXF_ANISOTROPIC) : int(D3DTEXF_LINEAR);
}

void SGR_setClampAddressing()
{
    State().address = D3DTADDRESS_CLAMP;
}

void SGR_setDepthTest(bool on)
{
    State().block.zFunc = on ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS;
}

bool SGR_getDepthTest() { return State().block.zFunc != D3DCMP_ALWAYS; }

void SGR_setDepthWrite(bool on)
{
    GWGL::RenderContext* screen = SGR_getScreenContext();
    if (screen && screen->GetDepthWrite() == on)
        return;
    if (screen)
        screen->SetDepthWrite(on);
    State().block.zWriteEnable = on ? 1 : 0;
}

void SGR_setAlphaTest(bool on)
{
    State().block.alphaTestEnable = on ? 1 : 0;
}

void SGR_setAlphaRef(int value)
{
    State().block.alphaRef = value;
}

void SGR_setAlphaFunc(int comparison)
{
    // Indexed by the caller's comparison number, not by the D3DCMP value: 5, for example, gives
    // D3DCMP_GREATEREQUAL. Entry 0 only fills the place, as the range check below starts at 1.
    static constexpr int kFunctions[8] = {D3DCMP_NEVER,    D3DCMP_ALWAYS,       D3DCMP_LESS,    D3DCMP_LESSEQUAL,
                                          D3DCMP_EQUAL,    D3DCMP_GREATEREQUAL, D3DCMP_GREATER, D3DCMP_NOTEQUAL};
    State().block.alphaFunc = comparison >= 1 && comparison <= 7 ? kFunctions[comparison] : int(D3DCMP_NEVER);
}

void SGR_setBlendMode(int kind)
{
    // Translates the caller's kind to a preset number: 0 to 1, 1 to 2, 3 to 0. The -1 for other
    // kinds leaves the block untouched.
    int preset = kind == 0 ? 1 : kind == 1 ? 2 : kind == 3 ? 0 : -1;
    if (preset >= 0)
        GWLAB::SetBlendPreset(State().block, preset);
}

GWLAB::RenderStates const& SGR_immediateStates()
{
    return State().block;
}

// Colour, texture coordinates, filter and world matrix are not saved. The binding is kept as a
// bare pointer, so its handle has to stay alive until the restore.
void SGR_saveImmediateStates(SGR_SavedStates* out)
{
    // The header holds the block as 16 plain 32-bit words to avoid needing the full type; this
    // stops the build if RenderStates is no longer 64 bytes.
    static_assert(sizeof out->block == sizeof(GWLAB::RenderStates));
    ImmediateState const& s = State();
    std::memcpy(out->block, &s.block, sizeof out->block);
    out->binding = s.current;
    GWGL::RenderContext* screen = SGR_getScreenContext();
    out->depthWrite = screen ? (screen->GetDepthWrite() ? 1 : 0) : -1;
    out->saved = true;
}

// Does nothing for a record that was never filled. A depthWrite of -1, saved without a screen
// context, leaves the context's setting alone.
void SGR_restoreImmediateStates(SGR_SavedStates const& saved)
{
    if (!saved.saved)
        return;
    ImmediateState& s = State();
    std::memcpy(&s.block, saved.block, sizeof saved.block);
    s.current = saved.binding;
    GWGL::RenderContext* screen = SGR_getScreenContext();
    if (screen && saved.depthWrite >= 0)
        screen->SetDepthWrite(saved.depthWrite != 0);
}

void SGR_setAlphaBlend(bool on)
{
    State().block.alphaBlendEnable = on ? 1 : 0;
}

void SGR_resetWorldMatrix()
{
    Identity(State().world);
}

void SGR_setWorldMatrix(float const* matrix)
{
    std::memcpy(State().world, matrix, sizeof State().world);
}

// Loads the batch chosen by the current binding with a copy of the state. Changes made to the
// block after this call do not reach the batch until the next begin.
void SGR_beginPrimitive(int type)
{
    ImmediateState& s = State();
    if (s.current) {
        s.current->filter = s.filter;
        s.current->addressU = s.current->addressV = s.current->addressW = s.address;
        // The copied block brings a primitive type of its own, so the batch's type is put back
        // after the copy.
        std::int32_t const keep = s.textured.primitiveType;
        s.textured.renderState = s.block;
        s.textured.renderState.primitiveType = keep;
        // Vertices still waiting belong to the handle the batch holds now, so they are flushed
        // before it is replaced.
        s.textured.Flush();
        s.textured.textureHandle = s.current;
        s.textured.texture = nullptr;
        std::memcpy(s.textured.world, s.world, sizeof s.world);
    } else {
        s.gouraud.renderState = s.block;
        s.gouraud.renderState.primitiveType = s.gouraud.primitiveType;
        std::memcpy(s.gouraud.world, s.world, sizeof s.world);
    }
    static constexpr int kTypes[4] = {D3DPT_POINTLIST, D3DPT_LINELIST, D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP};
    if (type >= 0 && type <= 3) {
        if (s.current) {
            s.textured.SetPrimitiveType(kTypes[type]);
            return;
        }
        s.gouraud.SetPrimitiveType(kTypes[type]);
    } else if (type == 4) {
        GWLAB::ImmediateBatch& b = Active();
        b.Flush();
        // Leaves the batch without a primitive type after the flush; a later begin with type 0 to
        // 3 sets one again.
        b.primitiveType = -1;
        b.renderState.primitiveType = -1;
    }
    s.open = true;
}

void SGR_vertex(float const* position)
{
    SGR_vertex(position[0], position[1], position[2], 1.0f);
}

void SGR_vertex(float x, float y, float z, float w)
{
    ImmediateState& s = State();
    float const p[4] = {x, y, z, w};
    float const t[3] = {s.texCoord[0], s.texCoord[1], 1.0f};
    // The coordinates go along only for the textured batch, with 1 as their third component; the
    // untextured one gets null.
    Active().AddVertex(p, s.colour, s.current ? t : nullptr);
}

void SGR_endPrimitive()
{
    Active().Flush();
    State().open = false;
}

bool SGR_primitiveOpen()
{
    return State().open;
}

GWLAB::ImmediateBatch& SGR_immediateBatch(bool textured)
{
    return textured ? State().textured : State().gouraud;
}

// --- The full-screen quad ---------------------------------------------------

void SGR_createQuadBuffer()
{
    if (g_quad.buffer)
        return;
    if (GWGL::GetDeviceHolder().CreateVertexBuffer(sizeof g_quad.vertices, D3DUSAGE_WRITEONLY, 0x142, D3DPOOL_MANAGED,
                                                   &g_quad.buffer, nullptr) != D3D_OK)
        g_quad.buffer = nullptr;
    // A new buffer has no contents, so the corners must be uploaded even if they have not changed.
    // After a failed creation the null buffer makes the draw return early, and a later call can
    // try again.
    g_quad.dirty = true;
}

void SGR_releaseQuadBuffer()
{
    if (g_quad.buffer)
        g_quad.buffer->Release();
    g_quad.buffer = nullptr;
}

bool SGR_hasQuadBuffer()
{
    return g_quad.buffer != nullptr;
}

void SGR_setQuadTexture(int stage, GWGL::TextureHandle* texture)
{
    // Keeps the pointer without taking a reference: the handle must live for as long as the quad
    // is drawn with it. Other stages are ignored.
    if (stage == 0 || stage == 1)
        g_quad.stages[stage] = texture;
}

void SGR_setQuadProgram(char const* name)
{
    // Copies at most 79 characters, and the line below ends the string even when a longer name was
    // cut.
    std::strncpy(g_quad.program, name ? name : "", sizeof g_quad.program - 1);
    g_quad.program[sizeof g_quad.program - 1] = 0;
}

// Points follow the corner order of the vertices: (-1, -1), (1, -1), (1, 1), (-1, 1). Only the
// array changes here; the next draw uploads it.
void SGR_setQuadTexCoords(float const* points, int set)
{
    if (!points || (set != 0 && set != 1))
        return;
    for (int i = 0; i < 4; ++i)
        std::memcpy(set == 0 ? g_quad.vertices[i].t0 : g_quad.vertices[i].t1, points + 3 * i, 3 * sizeof(float));
    g_quad.dirty = true;
}

void SGR_drawFullScreenQuad()
{
    GWGL::DeviceHolder& d = GWGL::GetDeviceHolder();
    if (!d.Device() || !g_quad.buffer)
        return;
    GWGL::BindToStage(0, g_quad.stages[0]);
    GWGL::BindToStage(1, g_quad.stages[1]);
    if (g_quad.dirty) {
        void* bytes = nullptr;
        if (g_quad.buffer->Lock(0, sizeof g_quad.vertices, &bytes, 0) == D3D_OK) {
            std::memcpy(bytes, g_quad.vertices, sizeof g_quad.vertices);
            g_quad.buffer->Unlock();
            // Cleared only after a successful lock, so a failed upload is tried again at the next
            // draw.
            g_quad.dirty = false;
        }
    }
    GWGL::BindNamedProgram(g_quad.program);
    d.SetStreamSource(0, g_quad.buffer, 0, sizeof(QuadVertex));
    GWGL::ResetStreamCache();
    // A fan of two triangles uses all four corners.
    d.DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
    GWGL::BindToStage(0, nullptr);
    GWGL::BindToStage(1, nullptr);
}

// --- The back-buffer grab ---------------------------------------------------

void SGR_requestBackBufferGrab()
{
    g_grab.pending = true;
    g_grab.width = g_grab.height = 256;
}

// Serves at most one grab however many requests came before. The request is cleared even when
// there is no screen context or no texture, so it does not linger until a later call.
void SGR_serveBackBufferGrab()
{
    if (!g_grab.pending)
        return;
    GWGL::RenderContext* screen = SGR_getScreenContext();
    if (!g_grab.texture && screen) {
        D3DFORMAT const format = screen->Extension()->GetBackBufferFormat();
        g_grab.texture = GWGL::CreateTexture(g_grab.width, g_grab.height, screen->GetCurrentColourBits(), format, true);
    }
    if (g_grab.texture && g_grab.texture->resource && screen)
        screen->Extension()->CopyBackBufferRect(0, 0, g_grab.width, g_grab.height, g_grab.texture->resource->texture);
    g_grab.pending = false;
}

bool SGR_hasCaptureTexture()
{
    return g_grab.texture != nullptr;
}

GWGL::TextureHandle* SGR_getCaptureTexture()
{
    return g_grab.texture;
}

// Only drops the pointer, with no release or delete; the next served request then makes a new
// texture.
void SGR_forgetCaptureTexture()
{
    g_grab.texture = nullptr;
}

void SGR_releaseCapturedImage()
{
    if (g_grab.capturedImage) {
        g_grab.capturedImage->Release();
        delete g_grab.capturedImage;
    }
    g_grab.capturedImage = nullptr;
    g_grab.capturedBits.reset();
}

void SGR_releaseCapture()
{
    if (g_hooks.releasePostEffectCapture)
        g_hooks.releasePostEffectCapture();
    SGR_releaseCapturedImage();
    if (g_grab.texture) {
        // Reads g_state directly rather than through State(), so that releasing the capture does
        // not create an immediate state.
        if (g_state && g_state->current == g_grab.texture)
            g_state->current = nullptr;
        g_grab.texture->Release();
        delete g_grab.texture;
    }
    g_grab.texture = nullptr;
}

void SGR_clearCapturedImageFlag()
{
    g_grab.capturedFlag = false;
}

void SGR_setCaptureHooks(SGR_CaptureHooks const& hooks)
{
    g_hooks = hooks;
}

// Returns 0 while no hook is installed.
int SGR_grabScreen(int format)
{
    return g_hooks.grabScreen ? g_hooks.grabScreen(format) : 0;
}
