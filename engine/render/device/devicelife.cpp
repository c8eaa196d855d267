// The screen context's device life: mode and format selection, its own or
// the host's window, device creation, the release and restore of
// default-pool objects around a reset, lost-device recovery, the start that
// applies every setting, and dialog-box mode.
#include "engine/platform/sys/print.h"
#include "engine/platform/sys/winservices.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicesettings.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/movierecorder.h"
#include "engine/render/device/rendercontext.h"
#include "platform/base/threads.h"
#include "platform/window/focus.h"
#include "platform/window/monitors.h"
#include "platform/window/shellwin.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace GWGL {

namespace detail {
// One block for the whole process. PrepareOwnWindow and UseHostWindow zero and fill it;
// ResetDevice keeps its Windowed flag, sizes and swap effect, so a recovery asks for the same
// screen as the last start.
extern D3DPRESENT_PARAMETERS g_presentParams;
extern HWND g_window;
extern bool g_engineOwnsWindow;
extern std::uint32_t g_frameCounter;
extern int g_lastStartedKind;
extern int g_screenWidth;
extern int g_screenHeight;
// Set on every way out of ResetDevice, so the failure callback can log the code of the reset that
// has just failed.
extern HRESULT g_lastResetResult;
extern FixedFunctionCache g_cache;
}  // namespace detail

using namespace detail;

namespace {

VolatileOwners g_owners;
void (*g_textureStageDefaults)() = nullptr;
D3DDISPLAYMODE g_desktopMode {};
D3DGAMMARAMP g_gammaRamp {};
// The window class some context registered last: the name the own window
// is created under.
std::string g_className;

constexpr DWORD kWsSysMenu = 0x00080000;
constexpr DWORD kWsMaximizeBox = 0x00010000;
constexpr DWORD kOwnFullScreenStyle = WS_POPUP | WS_VISIBLE | kWsSysMenu | kWsMaximizeBox;
// The styles given to AdjustWindowRect. Their frame bits must match those of kOwnWindowedStyle, or
// the client area will not come out at the size asked for.
constexpr DWORD kOwnWindowedFrame = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
constexpr DWORD kOwnWindowedStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;

// Order is preference in both lists, for the display format and the back buffer format alike.
D3DFORMAT const kDeepFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
// A deep request that finds nothing falls back to the first two entries only, so reordering this
// list also changes that fallback.
D3DFORMAT const kShallowFormats[] = {D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_A8R3G3B2,
                                     D3DFMT_X4R4G4B4};

void Run(void (*hook)())
{
    if (hook)
        hook();
}

// Takes at most one message and returns at once when the queue is empty, so the lost-device loop
// can test the device between messages.
void DispatchOneMessage()
{
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Widens each byte to one code unit without decoding. The cast to unsigned keeps bytes above 0x7F
// positive: 0xE9 becomes 0x00E9, not 0xFFE9. The text must not be null.
std::u16string Wide(char const* text)
{
    std::u16string out;
    for (char const* p = text; *p; ++p)
        out.push_back(static_cast<unsigned char>(*p));
    return out;
}

}  // namespace

// Replaces the whole set; hooks are not merged with earlier ones. One left null is skipped, so its
// resources take no part in the release and restore around a reset.
void SetVolatileOwners(VolatileOwners const& owners)
{
    g_owners = owners;
}

void SetTextureStageDefaults(void (*reset)())
{
    g_textureStageDefaults = reset;
}

// The failure callback a context starts with. The game ends as a quit, so
// the reason is logged first.
void PostCloseAfterFailedReset(RenderContext*)
{
    PRINT_printf(PRINT_GRAPHICS, "GWGL: the device could not be reset (0x%08x); closing\n",
                 static_cast<unsigned>(g_lastResetResult));
    // Posted, not sent, so the close is handled when messages are next pumped and not inside the
    // recovery that called this.
    if (g_window)
        PostMessageW(g_window, WM_CLOSE, 0, 0);
}

// ------------------------------------------------------------- mode selection

DWORD RenderContextExtension::PresentFlags() const
{
    // Dialog-box mode needs a back buffer the system can lock; the
    // context's own flags come back when the mode ends.
    return S().presentationFlags | (m_dialogMode ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0);
}

// Finds a display and back buffer format pair, then a refresh rate and a presentation interval.
// With keepDefaults the last two take fixed values and the capability record is not read. When no
// pair is found it returns before touching the present parameters.
bool RenderContextExtension::SelectFullScreenMode(bool keepDefaults)
{
    ScreenSettings& s = S();
    DeviceHolder& holder = GetDeviceHolder();
    // The display format is the outer loop, so for the deep list the order is A8/A8, A8/X8, X8/A8,
    // X8/X8, and the first pair the hardware device accepts for full screen wins.
    auto findPair = [&](D3DFORMAT const* list, int n, D3DFORMAT* display, D3DFORMAT* back) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (holder.CheckDeviceType(s.adapter, D3DDEVTYPE_HAL, list[i], list[j], FALSE) == D3D_OK) {
                    *display = list[i];
                    *back = list[j];
                    return true;
                }
        return false;
    };
    D3DFORMAT display = D3DFMT_UNKNOWN, back = D3DFMT_UNKNOWN;
    bool const deep = s.colourBits > 16;
    bool found = deep ? findPair(kDeepFormats, 2, &display, &back) : findPair(kShallowFormats, 5, &display, &back);
    // Above 16 bits a failed search tries again with 16-bit formats and writes the lower depth
    // back to the settings, so later starts ask for 16 bits too. At 16 bits or less there is
    // nothing further to try.
    if (!found && deep) {
        if (!findPair(kShallowFormats, 2, &display, &back))
            return false;
        s.colourBits = s.currentColourBits = 16;
    } else if (!found) {
        return false;
    }
    g_presentParams.Windowed = FALSE;
    s.adapterFormat = display;
    s.backBufferFormat = back;
    // Dialog-box mode does not take a back buffer with alpha, so the format found is replaced; the
    // display format stays as it was.
    if (m_dialogMode)
        s.backBufferFormat = D3DFMT_X8R8G8B8;
    g_presentParams.BackBufferFormat = s.backBufferFormat;
    g_presentParams.Flags = PresentFlags();
    // Rate 0 leaves the choice of refresh rate to Direct3D.
    if (keepDefaults) {
        g_presentParams.FullScreen_RefreshRateInHz = 0;
        g_presentParams.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        return true;
    }
    DeviceCaps const* record = CurrentCapsRecord();
    UINT rate = 0;
    // Choice 1 takes the lowest and 2 the highest rate of the entry that matches size and format;
    // a later match replaces an earlier one. Any other choice, a missing record or no match leaves
    // 0, the default rate.
    if ((s.refreshRateChoice == 1 || s.refreshRateChoice == 2) && record)
        for (DisplayModeEntry const& e : record->displayModes)
            if (e.inUse && static_cast<int>(e.width) == s.width && static_cast<int>(e.height) == s.height &&
                e.format == static_cast<DWORD>(s.backBufferFormat))
                rate = s.refreshRateChoice == 1 ? e.lowestRefresh : e.highestRefresh;
    g_presentParams.FullScreen_RefreshRateInHz = rate;
    if (!record) {
        g_presentParams.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        return true;
    }
    DWORD const intervals = record->caps.PresentationIntervals;
    // Immediate presentation is used only when vertical sync is off and the device offers it. With
    // sync off on a device that offers just the one-interval mode, that mode is used; with
    // neither, the selection fails.
    if (!s.verticalSync && (intervals & D3DPRESENT_INTERVAL_IMMEDIATE))
        g_presentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    else if (intervals & D3DPRESENT_INTERVAL_ONE)
        g_presentParams.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    else
        return false;
    return true;
}

// A window shares the desktop, so its formats and colour depth come from the current display mode
// and overwrite those in the settings. Fails when that mode cannot be read.
bool RenderContextExtension::SelectWindowedMode()
{
    ScreenSettings& s = S();
    if (GetDeviceHolder().GetAdapterDisplayMode(s.adapter, &g_desktopMode) < 0)
        return false;
    g_presentParams.Windowed = TRUE;
    s.adapterFormat = s.backBufferFormat = g_desktopMode.Format;
    g_presentParams.BackBufferFormat = g_desktopMode.Format;
    g_presentParams.Flags = PresentFlags();
    int const bits = BitsPerPixel(g_desktopMode.Format);
    // Keeps the depth setting only when depth and stencil together fill a pixel and such a format
    // exists. On a 32-bit desktop 24 + 8 can stay, while 24 + 0 makes the depth 32.
    if (bits != s.depthBits + s.stencilBits ||
        FindDepthStencilFormat(s.adapter, g_desktopMode.Format, s.depthBits, s.stencilBits) == D3DFMT_UNKNOWN)
        s.depthBits = bits;
    s.colourBits = s.currentColourBits = bits;
    g_presentParams.FullScreen_RefreshRateInHz = 0;
    g_presentParams.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    return true;
}

// Picks a format for the bits asked and writes back the bits it really has, which may differ from
// the request. The three outputs change only on success. The display and back buffer formats must
// be selected first, as each candidate is tested against them.
bool RenderContextExtension::ChooseDepthStencilFormat(UINT adapter, D3DDEVTYPE type, int* depthBits,
                                                      int* stencilBits, D3DFORMAT* format)
{
    DeviceHolder& holder = GetDeviceHolder();
    D3DFORMAT const display = S().adapterFormat;
    D3DFORMAT const target = S().backBufferFormat;
    auto accepted = [&](D3DFORMAT f) {
        return holder.CheckDeviceFormat(adapter, type, display, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, f) ==
               D3D_OK;
    };
    auto matches = [&](D3DFORMAT f) { return holder.CheckDepthStencilMatch(adapter, type, display, target, f) == D3D_OK; };
    auto take = [&](D3DFORMAT f, int depth, int stencil) {
        *format = f;
        *depthBits = depth;
        *stencilBits = stencil;
        return true;
    };
    int const d = *depthBits, st = *stencilBits;
    // Up to 24 depth bits, a candidate must be accepted by the adapter and match the target, or
    // the next one is tried. A request for 24 + 8 passes over D16, D15S1 and D24X8 and takes D24S8
    // if both tests pass.
    if (d <= 16 && st == 0 && accepted(D3DFMT_D16) && matches(D3DFMT_D16))
        return take(D3DFMT_D16, 16, 0);
    if (d <= 15 && st <= 1 && accepted(D3DFMT_D15S1) && matches(D3DFMT_D15S1))
        return take(D3DFMT_D15S1, 15, 1);
    if (d <= 24) {
        if (st == 0 && accepted(D3DFMT_D24X8) && matches(D3DFMT_D24X8))
            return take(D3DFMT_D24X8, 24, 0);
        if (st <= 8 && accepted(D3DFMT_D24S8) && matches(D3DFMT_D24S8))
            return take(D3DFMT_D24S8, 24, 8);
        if (st <= 4 && accepted(D3DFMT_D24X4S4)) {
            if (matches(D3DFMT_D24X4S4))
                return take(D3DFMT_D24X4S4, 24, 4);
            // When D24X4S4 exists but does not match the target, D16 is taken instead, and the
            // stencil bits drop to 0.
            if (accepted(D3DFMT_D16) && matches(D3DFMT_D16))
                return take(D3DFMT_D16, 16, 0);
        }
    }
    if (d > 32)
        return false;
    // Reached with 25 to 32 depth bits, or when nothing above fitted. Here the first format the
    // adapter accepts decides: if it does not match the target, the method fails without trying
    // the rest. The stencil request is not looked at, so 32 + 8 may come back as 32 + 0.
    if (accepted(D3DFMT_D32))
        return matches(D3DFMT_D32) && take(D3DFMT_D32, 32, 0);
    if (accepted(D3DFMT_D24S8))
        return matches(D3DFMT_D24S8) && take(D3DFMT_D24S8, 24, 8);
    if (accepted(D3DFMT_D24X4S4))
        return matches(D3DFMT_D24X4S4) && take(D3DFMT_D24X4S4, 24, 4);
    if (accepted(D3DFMT_D24X8))
        return matches(D3DFMT_D24X8) && take(D3DFMT_D24X8, 24, 0);
    return false;
}

// Copies what does not depend on the adapter. The callers zero the block beforehand; the
// depth-stencil fields are filled later by ChooseAutoDepthStencil.
void RenderContextExtension::FillPresentParameters()
{
    ScreenSettings const& s = S();
    g_presentParams.BackBufferCount = static_cast<UINT>(s.backBufferCount);
    g_presentParams.BackBufferWidth = static_cast<UINT>(s.width);
    g_presentParams.BackBufferHeight = static_cast<UINT>(s.height);
    g_presentParams.hDeviceWindow = g_window;
    // Values 2 and 3 both mean copy; an unlisted value leaves the effect as it stands in the
    // block.
    switch (s.swapEffect) {
    case 0: g_presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD; break;
    case 1: g_presentParams.SwapEffect = D3DSWAPEFFECT_FLIP; break;
    case 2:
    case 3: g_presentParams.SwapEffect = D3DSWAPEFFECT_COPY; break;
    default: break;
    }
    g_presentParams.MultiSampleType = s.multiSampleType;
}

// ------------------------------------------------------------------ windows

HRESULT RenderContextExtension::PrepareOwnWindow()
{
    ScreenSettings& s = S();
    if (!s.classRegistered) {
        // One class at a time: the class another context registered goes
        // and this context's name becomes the class (and window title).
        g_className = s.name;
        s.classRegistered = true;
    }
    // A change of kind needs a new window, as the full-screen and the windowed one differ in
    // style. With the same kind the window is kept and only resized.
    if (s.previousWindowKind != s.windowKind) {
        // A host's window is never the engine's to destroy.
        if (s.previousWindowKind != 2 && s.previousWindowKind != 3 && g_engineOwnsWindow && g_window)
            DestroyWindow(g_window);
        // Cleared even when the old window was the host's, so the branches below create one
        // instead of moving it.
        g_window = nullptr;
        g_engineOwnsWindow = false;
        s.previousWindowKind = s.windowKind;
    }
    std::u16string const title = Wide(g_className.c_str());
    if (s.windowKind == 0) {
        int const w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        if (g_window) {
            MoveWindow(g_window, 0, 0, w, h, TRUE);
        } else {
            g_window = CreateWindowExW(WS_EX_TOPMOST, title.c_str(), kOwnFullScreenStyle, 0, 0, w, h, nullptr,
                                       WindowProc, nullptr);
            if (!g_window)
                return E_FAIL;
            SetFocus(g_window);
            ShowWindow(g_window, SW_SHOW);
            UpdateWindow(g_window);
            WINDOW_setmain(g_window, g_window, true);
            g_engineOwnsWindow = true;
        }
    } else {
        RECT r {0, 0, s.width, s.height};
        // Grows the rectangle outwards from the client size, so left and top turn negative and the
        // size must be taken as a difference. If 800 by 600 becomes (-8, -31, 808, 608), the
        // window is 816 by 639.
        AdjustWindowRect(&r, kOwnWindowedFrame, FALSE);
        int const w = r.right - r.left, h = r.bottom - r.top;
        if (g_window) {
            // Resizes in place: the position the user gave the window and its depth order are
            // kept.
            SetWindowPos(g_window, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
            UpdateWindow(g_window);
        } else {
            g_window = CreateWindowExW(0, title.c_str(), kOwnWindowedStyle, CW_USEDEFAULT, CW_USEDEFAULT, w, h,
                                       nullptr, WindowProc, nullptr);
            if (!g_window)
                return E_FAIL;
            UpdateWindow(g_window);
            WINDOW_setmain(g_window, g_window, false);
            g_engineOwnsWindow = true;
        }
    }
    // Zeroed before the selection so that nothing of an earlier mode carries over.
    g_presentParams = D3DPRESENT_PARAMETERS {};
    bool const selected = s.windowKind == 0 ? SelectFullScreenMode(false) : SelectWindowedMode();
    if (!selected)
        return E_FAIL;
    FillPresentParameters();
    // An existing device is reset to the new parameters, not created again. ResetDevice repeats
    // the mode selection for itself.
    return GetDeviceHolder().Device() ? ResetDevice() : OpenDevice(false);
}

// Runs on a window the host created. The handle is read through the pointer on each call, so the
// host may change it between calls. Quiet keeps default timing in full screen, and a device
// created this way leaves the hardware vertex flags undecided. Fails without a host window, before
// anything is changed.
HRESULT RenderContextExtension::UseHostWindow(bool windowed, bool quiet)
{
    ScreenSettings& s = S();
    if (!s.hostWindow || !*s.hostWindow)
        return E_FAIL;
    if (s.previousWindowKind != s.windowKind) {
        s.previousWindowKind = s.windowKind;
        if (g_engineOwnsWindow && g_window)
            DestroyWindow(g_window);
        g_engineOwnsWindow = false;
    }
    g_window = *s.hostWindow;
    g_presentParams = D3DPRESENT_PARAMETERS {};
    bool const selected = windowed ? SelectWindowedMode() : SelectFullScreenMode(quiet);
    if (!selected)
        return E_FAIL;
    FillPresentParameters();
    // A lockable back buffer cannot be multisampled, so this must follow FillPresentParameters,
    // which copies the setting.
    if (m_dialogMode)
        g_presentParams.MultiSampleType = 0;
    return GetDeviceHolder().Device() ? ResetDevice() : OpenDevice(quiet);
}

// ------------------------------------------------------------------ devices

void RenderContextExtension::KeepSurfaces()
{
    ScreenSettings& s = S();
    DeviceHolder& holder = GetDeviceHolder();
    // Each fetch adds a reference, held until ReleaseVolatileResources gives it up. The null tests
    // stop a second call from fetching over a pointer that still owns one.
    if (!s.backBuffer)
        holder.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s.backBuffer);
    if (g_presentParams.EnableAutoDepthStencil && !s.depthStencil)
        holder.GetDepthStencilSurface(&s.depthStencil);
}

// Kinds 1 and 3 go to the windowed record, the others to the full-screen one. The hardware flags
// are decided only when the device could be read.
void RenderContextExtension::StoreCapsOfKind(bool decideHardware)
{
    DeviceCaps* record = StoreLiveCaps(S().windowKind == 1 || S().windowKind == 3);
    if (record && decideHardware) {
        DecideHardwareTnL(*record);
        DecideHardwareVertexProcessing(*record);
    }
}

// Without depth bits no depth-stencil buffer; else the chosen format, or
// false when the adapter has none for them.
bool RenderContextExtension::ChooseAutoDepthStencil()
{
    ScreenSettings& s = S();
    g_presentParams.EnableAutoDepthStencil = FALSE;
    if (s.depthBits == 0)
        return true;
    // The bit counts go in as a request and come out as what was chosen, so the settings change
    // with the result.
    if (!ChooseDepthStencilFormat(s.adapter, s.deviceType, &s.depthBits, &s.stencilBits, &s.depthStencilFormat))
        return false;
    g_presentParams.EnableAutoDepthStencil = TRUE;
    g_presentParams.AutoDepthStencilFormat = s.depthStencilFormat;
    return true;
}

HRESULT RenderContextExtension::OpenDevice(bool quiet)
{
    if (!g_window)
        return E_FAIL;
    ScreenSettings& s = S();
    DeviceHolder& holder = GetDeviceHolder();
    // The device below is created as a hardware device, so the depth formats have to be checked
    // for that type too.
    auto depthStencil = [&]() {
        g_presentParams.Flags = PresentFlags();
        if (s.depthBits != 0)
            s.deviceType = D3DDEVTYPE_HAL;
        return ChooseAutoDepthStencil();
    };
    if (!depthStencil())
        return E_FAIL;
    // Mixed processing lets the engine switch between hardware and software vertices later; the
    // setting forces software from the start.
    DWORD const behaviour = GWLAB::SoftwareVertexProcessingSetting() ? D3DCREATE_SOFTWARE_VERTEXPROCESSING
                                                                      : D3DCREATE_MIXED_VERTEXPROCESSING;
    HRESULT hr = holder.CreateDevice(s.adapter, D3DDEVTYPE_HAL, g_window, behaviour, &g_presentParams);
    m_lastCreateResult = hr;
    if (hr < 0) {
        // The refused call may have written to the parameters, so flags and depth format are set
        // again before the second try, which asks for software vertex processing.
        depthStencil();
        hr = holder.CreateDevice(s.adapter, D3DDEVTYPE_HAL, g_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                 &g_presentParams);
        m_lastCreateResult = hr;
        if (hr < 0)
            return hr;
    }
    KeepSurfaces();
    // Taken from the parameters after creation, so the settings show the back buffer the device
    // really has.
    s.colourBits = s.currentColourBits = BitsPerPixel(g_presentParams.BackBufferFormat);
    StoreCapsOfKind(!quiet);
    return hr;
}

// Must run before a reset, since Direct3D refuses one while default-pool objects are alive.
// Calling it twice is harmless to the kept surfaces, as both pointers are nulled after their
// release.
void RenderContextExtension::ReleaseVolatileResources(bool withMovieSurfaces)
{
    ScreenSettings& s = S();
    Run(g_owners.releaseBuffers);
    Run(g_owners.releaseTextures);
    if (withMovieSurfaces)
        MOVIE_getRecorder().ReleaseSurfaces();
    if (s.backBuffer)
        s.backBuffer->Release();
    if (s.depthStencil)
        s.depthStencil->Release();
    s.backBuffer = s.depthStencil = nullptr;
    Run(g_owners.releaseRenderTargetTextures);
    Run(g_owners.releaseTargetSurfaces);
    Run(g_owners.releaseVertexPrograms);
    Run(g_owners.releasePixelPrograms);
}

// The counterpart, run after a successful reset. KeepSurfaces comes before the target hooks, so
// the new back buffer and depth surface are in the settings when those run.
void RenderContextExtension::RestoreVolatileResources()
{
    Run(g_owners.restoreBuffers);
    Run(g_owners.restoreTextures);
    MOVIE_getRecorder().CreateSurfaces();
    KeepSurfaces();
    Run(g_owners.reacquireVertexPrograms);
    Run(g_owners.reacquirePixelPrograms);
    Run(g_owners.restoreRenderTargetTextures);
    Run(g_owners.restoreColourTargets);
    Run(g_owners.restoreDepthTargets);
}

namespace {

// The engine's own window shows the display rectangle (0, 0, width,
// height): full screen as it is, windowed with its frame around it.
void PlaceOwnWindow(int kind, int width, int height)
{
    RECT r {0, 0, width, height};
    if (kind == 1)
        AdjustWindowRect(&r, kOwnWindowedFrame, FALSE);
    // The size is a difference, as the framed rectangle starts at negative coordinates; the outer
    // corner goes to the top left of the screen.
    SetWindowPos(g_window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
}

}  // namespace

void RenderContextExtension::SetDefaultLights()
{
    DeviceHolder& holder = GetDeviceHolder();
    DeviceCaps const* record = CurrentCapsRecord();
    // At most 16 lights, and none without a record. A device with 8 gets lights 0 to 2 turned on
    // and 3 to 7 turned off.
    DWORD const lights = std::min<DWORD>(record ? record->caps.MaxActiveLights : 0, 16);
    for (DWORD i = 0; i < lights; ++i)
        holder.LightEnable(i, i < 3 ? TRUE : FALSE);
    S().activeLights = lights;
    holder.SetRenderState(D3DRS_LIGHTING, g_cache.lighting ? TRUE : FALSE);
    D3DMATERIAL9 material {};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    holder.SetMaterial(&material);
    holder.SetRenderState(D3DRS_AMBIENT, 0);
}

// Releases, selects the mode again, resets and restores. It tries a second time only when the
// device then says it can be reset. On failure the released resources stay released until a later
// reset succeeds.
HRESULT RenderContextExtension::ResetDevice()
{
    ScreenSettings& s = S();
    DeviceHolder& holder = GetDeviceHolder();
    ReleaseVolatileResources();
    auto prepare = [&]() {
        g_presentParams.Flags = PresentFlags();
        // The Windowed flag left by the last selection decides which way to go, not the window
        // kind.
        bool const selected = g_presentParams.Windowed ? SelectWindowedMode() : SelectFullScreenMode(false);
        if (!selected)
            return false;
        // Replaces the depth that SelectWindowedMode settled on by what the stencil leaves of a
        // pixel: 32 bits with 8 of stencil give 24.
        if (g_presentParams.Windowed)
            s.depthBits = BitsPerPixel(s.backBufferFormat) - s.stencilBits;
        return ChooseAutoDepthStencil();
    };
    if (!prepare())
        return g_lastResetResult = E_FAIL;
    HRESULT hr = holder.Reset(&g_presentParams);
    if (hr < 0) {
        if (g_window) {
            ShowWindow(g_window, SW_MINIMIZE);
            ShowWindow(g_window, SW_RESTORE);
            SetActiveWindow(g_window);
        }
        Sleep(1);
        HRESULT const level = holder.TestCooperativeLevel();
        if (level != D3DERR_DEVICENOTRESET)
            // A device that reports itself fine after a refused reset was
            // still not reset: the reset's failure stands.
            return g_lastResetResult = level < 0 ? level : hr;
        // Selected afresh, as the refused reset may have changed the parameters and the display
        // mode may be another by now.
        if (!prepare())
            return g_lastResetResult = E_FAIL;
        hr = holder.Reset(&g_presentParams);
        if (hr < 0)
            return g_lastResetResult = hr;
    }
    if (g_window) {
        SetFocus(g_window);
        ShowWindow(g_window, SW_RESTORE);
        UpdateWindow(g_window);
    }
    StoreCapsOfKind(true);
    RestoreVolatileResources();
    // A reset puts lights, material and render states back to Direct3D's defaults, so they are set
    // again.
    SetDefaultLights();
    return g_lastResetResult = 0;
}

// With wait it stays here until the device is no longer lost, pumping messages and calling the
// idle hook. Without wait a device that is still lost is left for a later call. A device that is
// fine returns early in both cases; otherwise it is reset.
void RenderContextExtension::HandleLostDevice(bool wait)
{
    DeviceHolder& holder = GetDeviceHolder();
    if (!holder.Device())
        return;
    HRESULT level = holder.TestCooperativeLevel();
    if (wait) {
        while (level == D3DERR_DEVICELOST) {
            if (S().idle)
                S().idle();
            // Messages must keep flowing, as the device usually comes back when the user returns
            // to the window.
            DispatchOneMessage();
            level = holder.TestCooperativeLevel();
        }
        if (level == D3D_OK)
            return;
    } else if (level == D3D_OK || level == D3DERR_DEVICELOST) {
        return;
    }
    ForgetSoftwareVertexProcessing();
    if (ResetDevice() < 0 && S().failure)
        S().failure(m_owner);
    // The reset changed device state behind the cache, so the remembered values no longer hold.
    ResetStateCache();
    Run(g_textureStageDefaults);
    UnbindPixelShader();
    g_frameCounter = 0;
    if (S().restored)
        S().restored();
}

// Opens or resets the device for the window kind, then writes every setting to it. Returns 1 on
// success and 0 when the window, mode or device failed or the kind is unknown. It may be called
// again on a running device, which is first recovered if lost.
int RenderContextExtension::Start()
{
    ScreenSettings& s = S();
    DeviceHolder& holder = GetDeviceHolder();
    if (holder.Device() && holder.TestCooperativeLevel() != D3D_OK)
        HandleLostDevice(true);
    HRESULT hr = E_FAIL;
    switch (s.windowKind) {
    case 0:
    case 1: hr = PrepareOwnWindow(); break;
    case 2: hr = UseHostWindow(false, false); break;
    case 3: hr = UseHostWindow(true, false); break;
    default: break;
    }
    if (hr < 0 || !holder.Device())
        return 0;
    DeviceCaps const* record = GetCapsRecord(CurrentCapsContext());
    g_lastStartedKind = s.windowKind;
    holder.GetGammaRamp(0, &g_gammaRamp);

    auto rs = [&](D3DRENDERSTATETYPE state, DWORD value) { holder.SetRenderState(state, value); };
    // Direct3D takes float states as the bits of the float, not as a converted number: 1.0f must
    // arrive as 0x3F800000, where a cast would send 1.
    auto rf = [&](D3DRENDERSTATETYPE state, float value) {
        DWORD bits;
        std::memcpy(&bits, &value, sizeof bits);
        holder.SetRenderState(state, bits);
    };
    // Without a record no fog capability counts as present, and the two guarded fog modes are
    // skipped.
    DWORD const raster = record ? record->caps.RasterCaps : 0;
    rs(D3DRS_DITHERENABLE, s.dither);
    rs(D3DRS_ZWRITEENABLE, s.depthWrite);
    rs(D3DRS_CULLMODE, s.cullMode);
    rs(D3DRS_STENCILZFAIL, s.stencilZFail);
    rs(D3DRS_STENCILPASS, s.stencilPass);
    rs(D3DRS_STENCILFAIL, s.stencilFail);
    rs(D3DRS_STENCILFUNC, s.stencilFunc);
    rs(D3DRS_STENCILREF, s.stencilRef);
    rs(D3DRS_STENCILMASK, s.stencilMask);
    rs(D3DRS_STENCILWRITEMASK, s.stencilWriteMask);
    rs(D3DRS_STENCILENABLE, s.stencilEnable);
    rs(D3DRS_ALPHABLENDENABLE, TRUE);
    rs(D3DRS_ZENABLE, s.depthEnable);
    rs(D3DRS_FOGENABLE, s.fogEnable);
    if (raster & D3DPRASTERCAPS_FOGTABLE)
        rs(D3DRS_FOGTABLEMODE, s.fogTableMode);
    if (raster & D3DPRASTERCAPS_FOGVERTEX)
        rs(D3DRS_FOGVERTEXMODE, s.fogVertexMode);
    rf(D3DRS_FOGSTART, s.fogStart);
    rf(D3DRS_FOGEND, s.fogEnd);
    // What the fixed-function drawing last set wins over the settings.
    rs(D3DRS_FOGENABLE, g_cache.fogEnable);
    rs(D3DRS_FOGTABLEMODE, g_cache.fogTableMode);
    rs(D3DRS_FOGVERTEXMODE, g_cache.fogVertexMode);
    rf(D3DRS_FOGSTART, s.fogStart);
    rf(D3DRS_FOGEND, s.fogEnd);
    rf(D3DRS_FOGDENSITY, s.fogDensity);
    rs(D3DRS_FOGCOLOR, 0xFFFFFFFFu);
    rs(D3DRS_NORMALIZENORMALS, TRUE);
    // Reads the lighting flag from the cache, so it has to come before ResetStateCache further
    // down, as do the fog values above.
    SetDefaultLights();

    g_screenWidth = s.width;
    g_screenHeight = s.height;
    holder.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000u, 1.0f, 0);
    Sleep(0);
    // This first frame shows the black just cleared. The device can be lost already at this point,
    // and then it is recovered before the start goes on.
    if (holder.Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST)
        HandleLostDevice(true);
    s.firstStart = false;
    if (g_engineOwnsWindow && g_window)
        PlaceOwnWindow(s.windowKind, s.width, s.height);
    s.backBufferIndex = 1;
    // The states above were written straight through the holder, so the cache is reset only after
    // the last of them.
    ResetStateCache();
    Run(g_textureStageDefaults);
    UnbindPixelShader();
    ForgetSoftwareVertexProcessing();
    g_frameCounter = 0;
    return 1;
}

// --------------------------------------------------------- dialog-box mode

void RenderContextExtension::EnterDialogMode()
{
    // Set first, because the mode selection and the present flags read it while UseHostWindow
    // rebuilds the back buffer; only then can the device be put into dialog-box mode.
    m_dialogMode = true;
    UseHostWindow(S().windowKind != 2, false);
    if (GetDeviceHolder().Device())
        GetDeviceHolder().SetDialogBoxMode(TRUE);
    S().backBufferIndex = 0;
}

void RenderContextExtension::LeaveDialogMode()
{
    // The reverse order: the device leaves the mode while its back buffer is still lockable, then
    // the flag is cleared, and the reset brings back the context's own flags, format and
    // multisampling.
    if (GetDeviceHolder().Device())
        GetDeviceHolder().SetDialogBoxMode(FALSE);
    m_dialogMode = false;
    UseHostWindow(S().windowKind != 2, false);
}

}  // namespace GWGL
