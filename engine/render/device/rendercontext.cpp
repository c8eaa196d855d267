// The graphics system's context list, the screen context's settings and
// format queries, and its per-frame operations (activate, present).
#include "engine/render/device/rendercontext.h"

#include "engine/platform/sys/winservices.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/movierecorder.h"
#include "platform/base/threads.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstring>

namespace GWGL {

namespace {

// Set by RenderSystem::Init and cleared by Shutdown or the destructor; this pointer does not own
// the system. It is null outside that span, so the functions here test it before use.
RenderSystem* g_registered = nullptr;
// Optional calls around the handling of a lost device in PresentFrame; null means nobody is told.
void (*g_lostBefore)() = nullptr;
void (*g_lostAfter)() = nullptr;
bool (*g_frameDrain)() = nullptr;

}  // namespace

// Shared with the device's life (devicelife.cpp).
namespace detail {
// Live parameters, handed out by reference through PresentParameters. SetSwapEffect writes into
// them and IsMultiSampleSupported reads the windowed flag from them.
D3DPRESENT_PARAMETERS g_presentParams {};
HWND g_window = nullptr;
// True only while the window belongs to the engine: WindowProc then offers it the messages, and
// the context's destructor may destroy the window.
bool g_engineOwnsWindow = false;
std::uint32_t g_frameCounter = 0;
int g_lastStartedKind = -1;
int g_screenWidth = 0;
int g_screenHeight = 0;
HRESULT g_lastResetResult = 0;
FixedFunctionCache g_cache;
}  // namespace detail

using namespace detail;

RenderSystem* GetRenderSystem()
{
    return g_registered;
}

CapsContext CurrentCapsContext()
{
    // Each answer falls back to false or 0 when no system or no screen context exists, so this can
    // be called at any time, even in the middle of RenderSystem::Init.
    CapsContext c;
    RenderSystem* system = g_registered;
    c.windowedOnly = system && system->WindowedOnly();
    c.deviceExists = GetDeviceHolder().Device() != nullptr;
    c.screenContextExists = system && system->ScreenContext();
    c.windowKind = c.screenContextExists ? system->ScreenContext()->Display().windowKind : 0;
    return c;
}

bool CurrentContextDepthWrite()
{
    RenderSystem* system = g_registered;
    RenderContextBase* current = system ? system->CurrentContext() : nullptr;
    // Only contexts of kind 0 are RenderContext objects, which the cast below relies on. For
    // another kind, or with no current context, the screen context answers; with none at all depth
    // writing counts as on.
    if (!current || current->Kind() != 0)
        current = system ? system->ScreenContext() : nullptr;
    return current ? static_cast<RenderContext*>(current)->GetDepthWrite() : true;
}

int BitsPerPixel(D3DFORMAT format)
{
    // The default case takes a range of format numbers as 16-bit. D3DFMT_R3G3B2 and D3DFMT_A8 lie
    // inside that range, so they need their own case to give 8. A format outside the range that is
    // not listed gives 0.
    switch (format) {
    case D3DFMT_R8G8B8: return 24;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 32;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8: return 8;
    default: return format >= D3DFMT_R5G6B5 && format <= D3DFMT_X4R4G4B4 ? 16 : 0;
    }
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_engineOwnsWindow) {
        LRESULT result = 0;
        // The result counts only when the dispatcher reports the message as handled; otherwise
        // Windows' default handling runs, as it does for a window the engine does not own.
        if (WINDOW_dispatch(window, message, wParam, lParam, &result))
            return result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void SetFrameMessageDrain(bool (*drain)())
{
    g_frameDrain = drain;
}

void SetLostDeviceNotifiers(void (*before)(), void (*after)())
{
    // Both are replaced together; passing null switches that side off.
    g_lostBefore = before;
    g_lostAfter = after;
}

D3DPRESENT_PARAMETERS& PresentParameters()
{
    return g_presentParams;
}

HWND ContextWindow()
{
    return g_window;
}

bool EngineOwnsWindow()
{
    return g_engineOwnsWindow;
}

std::uint32_t FrameCounter()
{
    return g_frameCounter;
}

int LastStartedWindowKind()
{
    return g_lastStartedKind;
}

int ScreenWidth()
{
    return g_screenWidth;
}

int ScreenHeight()
{
    return g_screenHeight;
}

HRESULT LastResetResult()
{
    return g_lastResetResult;
}

FixedFunctionCache& RenderStateCache()
{
    return g_cache;
}

// ------------------------------------------------------------ graphics system

RenderSystem::~RenderSystem()
{
    // Another system may have registered itself since, and its entry must stay.
    if (g_registered == this)
        g_registered = nullptr;
}

bool RenderSystem::Init()
{
    m_initialised = true;
    // Elements 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix.
    for (int i = 0; i < 16; ++i)
        m_identity[i] = i % 5 == 0 ? 1.0f : 0.0f;
    // Registration comes before the capability query, because CurrentCapsContext reads the
    // registered system. A failure below leaves it registered until Shutdown or the destructor.
    g_registered = this;
    if (!GetDeviceHolder().CreateDirect3D())
        return false;
    return GetCapsRecord(CurrentCapsContext()) != nullptr;
}

RenderContext* RenderSystem::CreateScreenContext()
{
    // The system owns the context through its list; DestroyContext or Shutdown deletes it, so the
    // caller must not.
    auto* context = new RenderContext(this);
    AddContext(context);
    m_screen = context;
    m_current = context;
    return context;
}

void RenderSystem::AddContext(RenderContextBase* context)
{
    // New contexts go to the front, so the list runs from newest to oldest. The link lives in the
    // context itself: adding one that is already listed would overwrite its link and break the
    // chain.
    context->Private()->next = m_contexts;
    m_contexts = context;
}

void RenderSystem::DestroyContext(RenderContextBase* context)
{
    if (!context)
        return;
    // Walking over the links instead of the contexts lets the head and a middle entry be unlinked
    // by the same assignment.
    for (RenderContextBase** link = &m_contexts; *link; link = &(*link)->Private()->next)
        if (*link == context) {
            *link = context->Private()->next;
            break;
        }
    if (m_current == context)
        m_current = nullptr;
    if (m_target == context)
        m_target = nullptr;
    // The newest remaining context of kind 0 takes over as the screen. This runs after the
    // unlinking, so the search cannot find the context that is about to go.
    if (m_screen == context) {
        m_screen = nullptr;
        for (RenderContextBase* c = m_contexts; c; c = c->Private()->next)
            if (c->Kind() == 0) {
                m_screen = static_cast<RenderContext*>(c);
                break;
            }
    }
    // Deletion comes last, since the steps above still read the context's link and compare its
    // address.
    delete context;
}

void RenderSystem::SetTargetContext(RenderContextBase* context)
{
    m_target = context;
    // Null ends drawing to a target and makes the screen context current again.
    m_current = context ? context : m_screen;
}

void RenderSystem::MakeScreenCurrent(RenderContext* context)
{
    m_screen = context;
    m_current = context;
}

void RenderSystem::Shutdown()
{
    // DestroyContext unlinks the head each time, which moves m_contexts on and ends the loop.
    while (m_contexts)
        DestroyContext(m_contexts);
    m_screen = nullptr;
    m_target = nullptr;
    m_current = nullptr;
    // The contexts have to go first: a screen context's destructor gives back the device, which
    // was made from the Direct3D object released here.
    GetDeviceHolder().ReleaseDirect3D();
    if (g_registered == this)
        g_registered = nullptr;
    m_initialised = false;
}

// -------------------------------------------------------------- screen context

namespace {

void SleepOneMillisecond()
{
    Sleep(1);
}

// Gives the restored setting something callable from the start.
void NothingToDo() {}

}  // namespace

// Declared outside the unnamed namespace on purpose: inside it, this would name a different
// function, local to this file.
void PostCloseAfterFailedReset(RenderContext* context);

// The base gets pointers to members of this same object, and the extension keeps one back to its
// owner. A copied or moved context would point into the old one, so it has to stay where it was
// created.
RenderContext::RenderContext(RenderSystem* system) : RenderContextBase(0), m_ext(this), m_system(system)
{
    m_extension = &m_ext;
    m_private = &m_priv;
    m_priv.owner = this;
    m_settings.idle = SleepOneMillisecond;
    m_settings.restored = NothingToDo;
    m_settings.failure = PostCloseAfterFailedReset;
}

RenderContext::~RenderContext()
{
    DeviceHolder& holder = GetDeviceHolder();
    // With a device, the extension lets go of the volatile resources before the device itself is
    // released. Without one, only the two surfaces may be left, and they are released here.
    if (holder.Device()) {
        m_ext.ReleaseVolatileResources(false);
        holder.ReleaseDevice();
    } else {
        if (m_settings.backBuffer)
            m_settings.backBuffer->Release();
        if (m_settings.depthStencil)
            m_settings.depthStencil->Release();
        m_settings.backBuffer = m_settings.depthStencil = nullptr;
    }
    if (m_settings.classRegistered) {
        // The window goes after the device that presented into it. DestroyWindow sends its
        // messages before it returns, and WindowProc passes them to WINDOW_dispatch only while the
        // ownership flag is set, so the flag is cleared afterwards.
        if (g_engineOwnsWindow && g_window)
            DestroyWindow(g_window);
        g_engineOwnsWindow = false;
        g_window = nullptr;
    }
    DestroyViews();
}

int RenderContext::Activate()
{
    if (m_system)
        m_system->MakeScreenCurrent(this);
    ResetFrameCounters();
    // A drain that returns true has dealt with the messages itself, and the loop below is skipped.
    // On false, or without a drain, the queue is emptied here.
    if (g_frameDrain && g_frameDrain())
        return 0;
    MSG msg;
    // The null window asks for the messages of all windows of this thread, and PM_REMOVE takes
    // each off the queue, so the loop ends once it is empty.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

void RenderContext::PresentFrame()
{
    DeviceHolder& holder = GetDeviceHolder();
    // Only a lost device is handled here; other results of Present are ignored. Without a device
    // nothing is presented, but the counters below still move on.
    if (holder.Device() && holder.Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST) {
        if (g_lostBefore)
            g_lostBefore();
        // The flag tells the handler whether a movie is being recorded at this moment.
        m_ext.HandleLostDevice(MOVIE_getRecorder().Recording());
        if (g_lostAfter)
            g_lostAfter();
    }
    // The index runs through the back buffers plus one: with a count of 2 it goes 0, 1, 2, 0. The
    // count must not be negative, as -1 would make the divisor zero.
    m_settings.backBufferIndex = (m_settings.backBufferIndex + 1) % (m_settings.backBufferCount + 1);
    ++g_frameCounter;
}

void RenderContext::GetSize(float* width, float* height)
{
    if (width)
        *width = static_cast<float>(m_settings.width);
    if (height)
        *height = static_cast<float>(m_settings.height);
}

void RenderContext::SetSize(float width, float height)
{
    // Fractions are cut off, so 799.9 becomes 799. Only the settings change; neither the window
    // nor the device is resized here.
    m_settings.width = static_cast<int>(width);
    m_settings.height = static_cast<int>(height);
}

void RenderContext::SetColourBits(int bits)
{
    m_settings.colourBits = bits;
    m_settings.currentColourBits = bits;
}

void RenderContext::SetDepthWrite(bool on)
{
    // The setting is stored even without a device, so GetDepthWrite and CurrentContextDepthWrite
    // can still report it.
    m_settings.depthWrite = on;
    if (GetDeviceHolder().Device())
        GetDeviceHolder().SetRenderState(D3DRS_ZWRITEENABLE, on ? TRUE : FALSE);
}

// ------------------------------------------------------------------ settings

ScreenSettings& RenderContextExtension::S() const
{
    return m_owner->Display();
}

namespace {

void SetStateIfDevice(D3DRENDERSTATETYPE state, DWORD value)
{
    // The stencil setters below store their value first and then come through here. Before a
    // device exists the value is only kept in the settings.
    if (GetDeviceHolder().Device())
        GetDeviceHolder().SetRenderState(state, value);
}

}  // namespace

void RenderContextExtension::SetStencilBits(int bits)
{
    S().stencilBits = bits;
}

int RenderContextExtension::GetStencilBits() const
{
    return S().stencilBits;
}

void RenderContextExtension::SetBackBufferCount(int count)
{
    S().backBufferCount = count;
}

void RenderContextExtension::SetMultiSampleType(DWORD type)
{
    S().multiSampleType = type;
}

DWORD RenderContextExtension::GetMultiSampleType() const
{
    return S().multiSampleType;
}

void RenderContextExtension::SetSwapEffect(int selector)
{
    S().swapEffect = selector;
    // Selectors 2 and 3 both mean copying. An unknown selector is stored but leaves the present
    // parameters as they were. Direct3D reads these parameters when a device is created or reset,
    // so a running device does not change at once.
    switch (selector) {
    case 0: g_presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD; break;
    case 1: g_presentParams.SwapEffect = D3DSWAPEFFECT_FLIP; break;
    case 2:
    case 3: g_presentParams.SwapEffect = D3DSWAPEFFECT_COPY; break;
    default: break;
    }
}

void RenderContextExtension::SetWindowKind(int kind)
{
    // The previous kind is replaced only on a real change: after 1, 2 and 2 again it is still 1,
    // not 2.
    if (S().windowKind != kind)
        S().previousWindowKind = S().windowKind;
    S().windowKind = kind;
}

void RenderContextExtension::SetHostWindow(HWND const* window)
{
    // The address of the handle is kept, not the handle, so the caller's variable must live as
    // long as this setting is used.
    S().hostWindow = window;
}

bool RenderContextExtension::SetName(char const* text)
{
    // The terminating zero needs a place too, so the longest accepted name is one character
    // shorter than the capacity. A refused name leaves the old one in place.
    if (!text || std::strlen(text) >= static_cast<size_t>(kContextNameCapacity))
        return false;
    std::strcpy(S().name, text);
    return true;
}

void RenderContextExtension::SetIdleCallback(IdleCallback routine)
{
    S().idle = routine;
}

void RenderContextExtension::SetRestoredCallback(RestoredCallback routine)
{
    S().restored = routine;
}

void RenderContextExtension::SetFailureCallback(FailureCallback routine)
{
    S().failure = routine;
}

void RenderContextExtension::SetStencilEnable(bool on)
{
    S().stencilEnable = on;
    SetStateIfDevice(D3DRS_STENCILENABLE, on ? TRUE : FALSE);
}

void RenderContextExtension::SetStencilFail(DWORD op)
{
    S().stencilFail = op;
    SetStateIfDevice(D3DRS_STENCILFAIL, op);
}

void RenderContextExtension::SetStencilZFail(DWORD op)
{
    S().stencilZFail = op;
    SetStateIfDevice(D3DRS_STENCILZFAIL, op);
}

void RenderContextExtension::SetStencilPass(DWORD op)
{
    S().stencilPass = op;
    SetStateIfDevice(D3DRS_STENCILPASS, op);
}

void RenderContextExtension::SetStencilFunc(DWORD func)
{
    S().stencilFunc = func;
    SetStateIfDevice(D3DRS_STENCILFUNC, func);
}

void RenderContextExtension::SetStencilRef(DWORD ref)
{
    S().stencilRef = ref;
    SetStateIfDevice(D3DRS_STENCILREF, ref);
}

void RenderContextExtension::SetStencilMask(DWORD mask)
{
    S().stencilMask = mask;
    SetStateIfDevice(D3DRS_STENCILMASK, mask);
}

void RenderContextExtension::SetStencilWriteMask(DWORD mask)
{
    S().stencilWriteMask = mask;
    SetStateIfDevice(D3DRS_STENCILWRITEMASK, mask);
}

bool RenderContextExtension::SetColourWriteMask(DWORD mask)
{
    S().colourWriteMask = mask;
    DeviceCaps const* record = CurrentCapsRecord();
    // False means that the mask was stored but did not reach a device: there is none, its
    // capabilities are not known, or it cannot mask colour channels.
    if (!GetDeviceHolder().Device() || !record || !(record->caps.PrimitiveMiscCaps & D3DPMISCCAPS_COLORWRITEENABLE))
        return false;
    GetDeviceHolder().SetRenderState(D3DRS_COLORWRITEENABLE, mask);
    return true;
}

void RenderContextExtension::SetFogEnable(bool on)
{
    // Unlike the stencil setters, this one only records the value and sets no render state.
    S().fogEnable = on;
}

bool RenderContextExtension::GetFogEnable() const
{
    return S().fogEnable;
}

D3DFORMAT RenderContextExtension::GetBackBufferFormat() const
{
    return S().backBufferFormat;
}

// ------------------------------------------------------------------- queries

D3DFORMAT RenderContextExtension::FindBackBufferFormat(UINT adapter, int colourBits, bool useDesktop)
{
    DeviceHolder& holder = GetDeviceHolder();
    // The desktop's format is taken as it is and the wanted colour depth is ignored. This path
    // also stores the format in the settings, which the search through the lists below does not
    // do.
    if (useDesktop) {
        D3DDISPLAYMODE mode {};
        if (holder.GetAdapterDisplayMode(adapter, &mode) < 0)
            return D3DFMT_UNKNOWN;
        S().backBufferFormat = mode.Format;
        return mode.Format;
    }
    // Both lists are in order of preference and the first format the device accepts wins. A
    // request for 32 bits can therefore end at a 16-bit format when neither 32-bit one is
    // accepted.
    static D3DFORMAT const deep[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5};
    static D3DFORMAT const shallow[] = {D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_A8R3G3B2,
                                        D3DFMT_X4R4G4B4};
    D3DFORMAT const* list = colourBits > 16 ? deep : shallow;
    // These counts have to match the lengths of the two lists above.
    int const n = colourBits > 16 ? 4 : 5;
    // Display and back buffer are asked for in the same format, and FALSE asks about full-screen
    // use.
    for (int i = 0; i < n; ++i)
        if (holder.CheckDeviceType(adapter, S().deviceType, list[i], list[i], FALSE) == D3D_OK)
            return list[i];
    return D3DFMT_UNKNOWN;
}

D3DFORMAT RenderContextExtension::FindDepthStencilFormat(UINT adapter, D3DFORMAT adapterFormat, int depthBits,
                                                         int stencilBits)
{
    D3DFORMAT f = D3DFMT_UNKNOWN;
    // Only these exact pairs have a format: 24 and 8 give D3DFMT_D24S8, while 16 and 8 give none.
    // For 32 depth bits the stencil bits are not looked at.
    if (depthBits == 16 && stencilBits == 0)
        f = D3DFMT_D16;
    else if (depthBits == 15 && stencilBits == 1)
        f = D3DFMT_D15S1;
    else if (depthBits == 24 && stencilBits == 0)
        f = D3DFMT_D24X8;
    else if (depthBits == 24 && stencilBits == 8)
        f = D3DFMT_D24S8;
    else if (depthBits == 24 && stencilBits == 4)
        f = D3DFMT_D24X4S4;
    else if (depthBits == 32)
        f = D3DFMT_D32;
    if (f == D3DFMT_UNKNOWN)
        return D3DFMT_UNKNOWN;
    DeviceHolder& holder = GetDeviceHolder();
    // Two separate questions: whether the format can be a depth surface in this display mode at
    // all, and whether it works together with a colour target of the same format as the display.
    if (holder.CheckDeviceFormat(adapter, S().deviceType, adapterFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                 f) != D3D_OK ||
        holder.CheckDepthStencilMatch(adapter, S().deviceType, adapterFormat, adapterFormat, f) != D3D_OK)
        return D3DFMT_UNKNOWN;
    return f;
}

bool RenderContextExtension::IsModeSupported(UINT adapter, int colourBits, int depthBits, int stencilBits,
                                             bool useDesktop)
{
    // With useDesktop set, this query also stores the desktop's format in the settings, through
    // FindBackBufferFormat.
    D3DFORMAT const colour = FindBackBufferFormat(adapter, colourBits, useDesktop);
    return colour != D3DFMT_UNKNOWN &&
           FindDepthStencilFormat(adapter, colour, depthBits, stencilBits) != D3DFMT_UNKNOWN;
}

bool RenderContextExtension::IsMultiSampleSupported(int colourBits, int depthBits, int stencilBits,
                                                    DWORD multiSampleType)
{
    // The answer depends on the present parameters of the moment: in a window the back buffer
    // takes the desktop's format, in full screen one is searched for.
    BOOL const windowed = g_presentParams.Windowed;
    UINT const adapter = S().adapter;
    D3DFORMAT const colour = FindBackBufferFormat(adapter, colourBits, windowed != FALSE);
    if (colour == D3DFMT_UNKNOWN)
        return false;
    D3DFORMAT const depth = FindDepthStencilFormat(adapter, colour, depthBits, stencilBits);
    if (depth == D3DFMT_UNKNOWN)
        return false;
    DeviceHolder& holder = GetDeviceHolder();
    auto const type = static_cast<D3DMULTISAMPLE_TYPE>(multiSampleType);
    // Direct3D wants the colour and the depth surface to use the same multisample type, so one of
    // them supporting it is not enough.
    return holder.CheckDeviceMultiSampleType(adapter, S().deviceType, colour, windowed, type, nullptr) == D3D_OK &&
           holder.CheckDeviceMultiSampleType(adapter, S().deviceType, depth, windowed, type, nullptr) == D3D_OK;
}

bool RenderContextExtension::CopyBackBufferRect(int x, int y, int width, int height, IDirect3DTexture9* texture)
{
    DeviceHolder& holder = GetDeviceHolder();
    if (!holder.Device() || !texture)
        return false;
    IDirect3DSurface9* back = nullptr;
    // The returned surface carries a reference, which each way out from here on has to release.
    if (holder.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) < 0 || !back)
        return false;
    IDirect3DSurface9* level = nullptr;
    if (texture->GetSurfaceLevel(0, &level) < 0 || !level) {
        back->Release();
        return false;
    }
    RECT source;
    // The edges are held to the screen one by one. With x = -50 and width = 20 both left and right
    // become 0, so the rectangle is empty.
    source.left = std::max(x, 0);
    source.top = std::max(y, 0);
    source.right = std::min(std::max(x + width, 0), g_screenWidth - 1);
    source.bottom = std::min(std::max(y + height, 0), g_screenHeight - 1);
    bool ok = true;
    // An empty rectangle is not an error: nothing is copied and the result stays true.
    if (source.right > source.left && source.bottom > source.top) {
        RECT dest {0, 0, width, height};
        ok = holder.StretchRect(back, &source, level, &dest, D3DTEXF_NONE) == 0;
    }
    level->Release();
    back->Release();
    return ok;
}

}  // namespace GWGL
