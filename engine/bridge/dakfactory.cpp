#include "engine/bridge/dakfactory.h"
#include "engine/bridge/net/connfactory.h"
#include "engine/bridge/net/dazuri.h"
#include "engine/bridge/scenefrontend.h"

#include "engine/bridge/callbackswrapper.h"
#include "engine/bridge/dakmatch.h"
#include "engine/bridge/dakviewer.h"
#include "engine/bridge/inputassigner.h"
#include "engine/bridge/enginesteps.h"
#include "engine/bridge/hudsources.h"
#include "engine/hud/elements/chateditbox.h"
#include "engine/render/device/rendercontext.h"
#include "engine/bridge/matchcursor.h"
#include "engine/bridge/matchtextures.h"
#include "engine/bridge/matchview.h"
#include "engine/bridge/tarnsetup.h"
#include "engine/sim/game/backend/gamematchsim.h"
#include "engine/sim/match/manage/items.h"
#include "engine/main/loading.h"
#include "engine/main/startup.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/render/device/devicecaps.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/shell/shell.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/methods/quality.h"
#include "engine/render/methods/screenservices.h"
#include "engine/render/pitch/stadium.h"
#include "platform/base/files.h"
#include "platform/base/utf.h"
#include "platform/d3d9/d3d9.h"
#include "platform/msgbox/msgbox.h"
#include "platform/window/monitors.h"
#include "platform/window/shellwin.h"
#include "engine/vectorui/device/kelengine.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <cstring>

namespace GWC {
namespace {

struct ExcludedMonitor {
    char16_t const* id;
    std::int32_t width, height;
};
constexpr ExcludedMonitor kExcludedMonitors[4] = {
    {u"DELLD010", 1600, 1200}, {u"DELLD011", 1600, 1200}, {u"DELD010", 1600, 1200}, {u"DELD011", 1600, 1200}};

// Filled once by the first Initialize.
std::vector<int> g_excludedMonitors;
bool g_monitorsScanned = false;

constexpr WPARAM kSysCommandMinimize = 0xF020;

void DebugOut(char const* text)
{
    std::fputs(text, stderr);
}

// The display-change callback: a windowed mode gives the shell's window
// the mode's size (the shell made it the size of the screen), so the frame
// fills it one to one instead of being scaled to the screen's shape. The
// size is the frame core's new one: the screen context takes it only after
// the settings push that calls this.
void FitShellWindow(int, int, bool windowed)
{
    SGR_DisplaySettings const& d = SGR_display();
    if (windowed && g_shellResizeHook && SHELL_mainWindow() && d.width >= 1 && d.height >= 1)
        g_shellResizeHook(static_cast<int>(d.width), static_cast<int>(d.height), true);
}

// The screen's size: the client's, 800 x 600 when unset.
std::int32_t OrDefault(std::int32_t value, std::int32_t fallback)
{
    return value > 0 ? value : fallback;
}

// The callbacks slots the screen context calls around a lost-device
// recovery.
void BeforeDeviceRecovery()
{
    if (IDakCallbacks* callbacks = DakFactory::Instance().GetCallbacks())
        callbacks->OnReserved8();
}

void AfterDeviceRecovery()
{
    if (IDakCallbacks* callbacks = DakFactory::Instance().GetCallbacks())
        callbacks->OnReserved9();
}

// The match's item system tells the client through the wrapper's first two
// slots: the team index in the first word, the engine's item record in the
// second (the client reads neither as a data pointer and a routine).
class ItemsToClient final : public ItemCallbacks {
public:
    void ItemActivated(std::int32_t team, ItemRecord const& item) override
    {
        if (IDakCallbacks* callbacks = DakFactory::Instance().GetCallbacks())
            callbacks->OnRequest0(TeamWord(team), ItemWord(item));
    }
    void ItemExpired(std::int32_t team, ItemRecord const& item) override
    {
        if (IDakCallbacks* callbacks = DakFactory::Instance().GetCallbacks())
            callbacks->OnRequest1(TeamWord(team), ItemWord(item));
    }

private:
    static void* TeamWord(std::int32_t team) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(team)); }
    static DakCompletion ItemWord(ItemRecord const& item)
    {
        return reinterpret_cast<DakCompletion>(reinterpret_cast<std::uintptr_t>(&item));
    }
};

ItemsToClient g_itemsToClient;

} // namespace

// The factory's 20-entry view of the shell's mode table: its rows in order,
// then empty ones. Availability is the device probe's.
ResolutionEntry const* ResolutionTable()
{
    static ResolutionEntry view[20];
    for (int i = 0; i < 20; ++i)
        view[i] = i < SHELL_MODE_COUNT ? ResolutionEntry {g_shellModes[i].available == 1, g_shellModes[i].width,
                                                          g_shellModes[i].height, g_shellModes[i].bitsPerPixel}
                                       : ResolutionEntry {false, 0, 0, 0};
    return view;
}

std::vector<int> ScanExcludedMonitors(std::vector<std::u16string> const& deviceIds)
{
    std::vector<int> matched;
    for (int row = 0; row < 4; ++row)
        // The first device is the primary display's and is not examined.
        for (std::size_t i = 1; i < deviceIds.size(); ++i)
            if (matched.size() < 10 && deviceIds[i].find(kExcludedMonitors[row].id) != std::u16string::npos)
                matched.push_back(row);
    return matched;
}

bool IsModeAllowed(std::int32_t width, std::int32_t height, std::vector<int> const& matched)
{
    for (int row : matched)
        if (row >= 0 && row < 4 &&
            (kExcludedMonitors[row].width == width || kExcludedMonitors[row].height == height))
            return false;
    return true;
}

void BuildDisplayModes(ResolutionEntry const* table, int count, std::int32_t initWidth, DakDisplayModes& out,
                       std::int32_t& selected, std::vector<int> const& excluded)
{
    std::memset(&out, 0, sizeof out);
    selected = 0;
    for (int i = 0; i < count && out.count < 20; ++i) {
        ResolutionEntry const& e = table[i];
        if (!e.available || e.depth != 32 || !IsModeAllowed(e.width, e.height, excluded))
            continue;
        if (e.width == initWidth)
            selected = out.count;
        out.modes[out.count++] = {e.width, e.height};
    }
}

DakFactory& DakFactory::Instance()
{
    static DakFactory factory;
    return factory;
}

LRESULT DakFactory::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DakFactory& f = Instance();
    // Outside a match the client's procedure owns the window, except while
    // the display mode changes.
    if (!f.m_inMatch && !f.m_changingMode && f.m_init.windowProc)
        return f.m_init.windowProc(window, message, wParam, lParam);
    // In a match the chat sees every message first.
    if (f.m_inMatch && ChatSystem::DispatchWindowMessage(message, wParam, lParam))
        return 0;
    if (window && window == SHELL_mainWindow())
        return SHELL_windowProc(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

bool DakFactory::Initialize(DakInitParams const* params, DakInitHandles* out, bool fillOut)
{
    if (!params)
        return false;
    // Before anything starts: the renderer answers the shell's device probe
    // and mode changes, and the client hears of lost-device recoveries.
    SHELL_setRenderServices(GWLAB::RenderShellServices());
    // The shell's quality levels select the active render configuration.
    GWLAB::ActiveConfigHooks config;
    config.select = GWLAB::activeconfig_select;
    config.index = GWLAB::activeconfig_getIndex;
    config.addListener = GWLAB::activeconfig_addListener;
    GWLAB::SetActiveConfigHooks(config);
    // The match cursor follows the local user of the client's match record.
    InstallMatchCursorQuery();
    // The match's loading brings a minimised display back before its mode.
    SHELL_Hooks hooks = SHELL_hooks();
    hooks.restoreDisplay = [] { Instance().Restore(); };
    SHELL_setHooks(hooks);
    // The HUD reads the record's users and the live match.
    InstallHudMatchSources();
    GWGL::SetLostDeviceNotifiers(BeforeDeviceRecovery, AfterDeviceRecovery);
    // In-match chat: the frame's message drain, which acts while the
    // input-method thread's record exists (the session's chat starts it).
    GWGL::SetFrameMessageDrain(&ChatSystem::DrainFrameMessages);
    m_init = *params;
    m_init.title[255] = 0;
    std::snprintf(GWLAB::Display().name, sizeof GWLAB::Display().name, "%s", m_init.title);
    if (!fillOut)
        m_init.windowProc = nullptr;
    m_current = {m_init.width, m_init.height};
    std::snprintf(g_shellWindowTitle, sizeof g_shellWindowTitle, "%s", m_init.title);
    // The engine's start-up, ending with the hand-over to the client.
    MAIN_setInitRecord({m_init.windowed, m_init.language, m_init.region});
    MAIN_setSeam("front-end hand-over", &DakFactory::GoToFrontEnd);
    // The vector-UI GUI starts with the engine's front end.
    KelEngineInstall();
    MAIN_setSeam("scene renderer", &DakFactory::StartRenderer);
    // The renderer's singletons and configuration, and the databases' match
    // state.
    ENGINESTEPS_install();
    // The online module's core, made at start-up when online play is on.
    ORBA::Dazuri::InstallSteps();
    // The match flow turns the client's record into its teams through the
    // set-up callback, installed by the engine's start-up.
    MAIN_setSeam("match-record callback", [] { GAME_setRecordCallback(&ParvelTarnCallback::Instance()); });
    // The match drawn in the window, when a device draws it.
    MATCHVIEW_install();
    MAIN_start();
    SETTINGS_setInt("WINDOWED", m_init.windowed ? 1 : 0);
    if (!m_window)
        m_window = SHELL_mainWindow();
    if (!m_window) {
        InitWindowing();
        const std::u16string title = platform::Utf8ToUtf16(m_init.title);
        m_window = CreateWindowExW(0, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                   m_init.width, m_init.height, nullptr, &DakFactory::WindowProc, nullptr);
        if (!m_window)
            return false;
    }
    if (!m_device) {
        CreateDevice();
        // A full-screen start takes the display at the client's size.
        if (!m_init.windowed)
            ApplyDisplayMode(m_init.width, m_init.height, false);
    }
    if (fillOut && out)
        *out = {m_window, m_direct3D, m_device, m_directInput};
    if (!g_monitorsScanned) {
        g_monitorsScanned = true;
        g_excludedMonitors = ScanExcludedMonitors(GetMonitorDeviceIds());
    }
    // The engine's start-up probes the device; a factory used before it
    // (or without a device) asks the probe itself.
    if (std::none_of(std::begin(g_shellModes), std::end(g_shellModes),
                     [](SHELL_DisplayMode const& m) { return m.available == 1; }))
        SHELL_renderServices().RENDER_probeDevice();
    BuildDisplayModes(ResolutionTable(), 20, m_init.width, m_modes, m_selected, g_excludedMonitors);
    SETTINGS_setInt("NOLOSSFOCUS", 0);
    m_initialized = true;
    m_shuttingDown = false;
    return true;
}

// The end of the engine's start-up (and of every match): the client's
// procedure answers the engine's window again, or without one the window
// is minimised.
void DakFactory::GoToFrontEnd()
{
    DebugOut("BE: Going to FE!\n");
    SGR_display().force = 0;
    HWND window = SHELL_mainWindow();
    if (!window)
        return;
    if (Instance().m_init.windowProc)
        SetWindowProcedure(window, &DakFactory::WindowProc);
    else
        PostMessageW(window, WM_SYSCOMMAND, kSysCommandMinimize, 0);
}

// The engine's start-up brings the frame core up on the shell's window at
// the size the client asked for.
void DakFactory::StartRenderer()
{
    DakFactory& f = Instance();
    GWLAB::Display().displayChanged = &FitShellWindow;
    GWLAB::Display().hostWindow = SHELL_mainWindow();
    if (!GWLAB::Display().hostWindow)
        return;
    SGR_display().width = static_cast<float>(OrDefault(f.m_init.width, 800));
    SGR_display().height = static_cast<float>(OrDefault(f.m_init.height, 600));
    SGR_init();
    // The render quality the video memory affords (where no card row chose
    // one), then the user's own shader quality option.
    GWLAB::SelectQualityFromVideoMemory();
    GWLAB::ApplyShaderQualityOption();
    PRINT_printf(PRINT_SYSTEM, "BE: render quality %d, shader quality %d (%d MiB of video memory)\n",
                 int(Settings::Instance().GetIntOr("RENDER_QUALITY", 0)),
                 int(Settings::Instance().GetIntOr("PCSHADERQUALITY", 0)),
                 int(GWGL::GetVideoMemorySize() >> 20));
}

// The one device of the process: the frame core's screen context makes it
// on the engine's window, sized as the client asked. Without OpenGL the
// engine still starts: the handles stay null and nothing is drawn.
void DakFactory::CreateDevice()
{
    if (!SGR_isInitialised()) {
        GWLAB::Display().displayChanged = &FitShellWindow;
        GWLAB::Display().hostWindow = m_window;
        SGR_display().width = static_cast<float>(OrDefault(m_init.width, 800));
        SGR_display().height = static_cast<float>(OrDefault(m_init.height, 600));
        SGR_init();
    }
    SGR_setDisplayMode(static_cast<float>(OrDefault(m_init.width, 800)), static_cast<float>(OrDefault(m_init.height, 600)),
                       m_init.windowed != 0, 24, 32);
    if (!GWGL::GetDeviceHolder().Device()) {
        char text[96];
        std::snprintf(text, sizeof text, "BE: no render device (0x%08x)\n",
                      GWLAB::Screen() ? unsigned(GWLAB::Screen()->Extension()->LastCreateResult()) : 0u);
        DebugOut(text);
    }
    m_direct3D = GWGL::GetDeviceHolder().Direct3D();
    m_device = GWGL::GetDeviceHolder().Device();
}

void DakFactory::ReleaseDevice()
{
    if (SGR_isInitialised())
        SGR_shutdown();
    GWLAB::ScreenClose();
    m_device = nullptr;
    m_direct3D = nullptr;
}

void DakFactory::GetDisplayModes(DakDisplayModes* out, std::int32_t* current)
{
    if (out)
        *out = m_modes;
    if (!current)
        return;
    *current = 0;
    for (int i = 0; i < m_modes.count; ++i)
        if (m_modes.modes[i].width == m_current.width && m_modes.modes[i].height == m_current.height)
            *current = i;
}

bool DakFactory::SelectDisplayMode(std::int32_t index)
{
    if (index < 0 || index >= m_modes.count)
        return false;
    m_selected = index;
    return true;
}

void DakFactory::SetFullscreen(bool fullscreen)
{
    const int windowed = fullscreen ? 0 : 1;
    // The init copy's flag follows "WINDOWED" and also holds while the
    // settings store is not yet set up.
    if (m_init.windowed == windowed)
        return;
    SETTINGS_setInt("WINDOWED", windowed);
    m_init.windowed = std::uint8_t(windowed);
    ApplyDisplayMode(m_init.width, m_init.height, windowed != 0);
}

void DakFactory::ApplyDisplayMode(std::int32_t width, std::int32_t height, bool windowed)
{
    if (!m_window)
        return;
    // The engine's own procedure answers the window while it changes.
    m_changingMode = true;
    if (windowed) {
        ChangeDisplaySettingsW(nullptr, 0);
        SetWindowFullscreen(m_window, FALSE);
        SetWindowPos(m_window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    } else {
        DEVMODEW mode {DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL, 32, DWORD(width), DWORD(height), 0};
        // A size the display does not list keeps the display's own mode.
        if (ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
            DebugOut("BE: display mode not available, full screen at the desktop's\n");
        SetWindowFullscreen(m_window, TRUE);
        SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // The back buffer covers the display in the mode it is in.
        DEVMODEW current {};
        if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &current)) {
            width = std::int32_t(current.dmPelsWidth);
            height = std::int32_t(current.dmPelsHeight);
        }
    }
    if (m_device) {
        SGR_setDisplayMode(static_cast<float>(OrDefault(width, 800)), static_cast<float>(OrDefault(height, 600)),
                           windowed, 24, 32);
    }
    if (m_device && !GWGL::GetDeviceHolder().Device()) {
        char text[96];
        std::snprintf(text, sizeof text, "BE: device reset failed (0x%08x)\n", unsigned(GWGL::LastResetResult()));
        DebugOut(text);
    }
    m_device = GWGL::GetDeviceHolder().Device();
    m_changingMode = false;
}

void DakFactory::BeginDialogMode()
{
    if (m_dialogMode || !m_window)
        return;
    m_dialogMode = true;
    if (GWLAB::Screen() && m_device)
        GWLAB::Screen()->Extension()->EnterDialogMode();
    m_dialogWasTopmost = (GetWindowLongW(m_window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (m_dialogWasTopmost)
        SetWindowPos(m_window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void DakFactory::EndDialogMode()
{
    if (!m_dialogMode)
        return;
    m_dialogMode = false;
    if (GWLAB::Screen() && m_device)
        GWLAB::Screen()->Extension()->LeaveDialogMode();
    if (m_dialogWasTopmost && m_window)
        SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool DakFactory::IsFullscreen()
{
    return m_init.windowed == 0;
}

void DakFactory::SetCallbacks(IDakCallbacks* client)
{
    DakMatchFactory::Instance();
    if (!m_callbacks)
        m_callbacks = std::make_unique<MPPS::DakCallbacksImpl>();
    m_callbacks->SetClient(client);
    ITEM_setCallbacks(&g_itemsToClient);
}

IDakCallbacks* DakFactory::GetCallbacks()
{
    return m_callbacks.get();
}

void DakFactory::SetCrossgateServerAddress(char const* address)
{
    SetTextField(m_crossgate, sizeof m_crossgate, address);
    SoccerNet::ConnectionFactory::SetCrossgateServerAddress(m_crossgate);
}

void DakFactory::SetRelayServer(char const* address, std::int32_t port)
{
    SetTextField(m_relay, sizeof m_relay, address);
    m_relayPort = port;
    SoccerNet::ConnectionFactory::SetRelayServer(m_relay, port);
}

// Stops the engine and returns: the client ends the process itself, so its
// own shutdown steps after the bridge still run.
bool DakFactory::Shutdown()
{
    m_shuttingDown = true;
    ChatSystem::ImeThreadStop();
    if (m_initialized)
        MAIN_shutdown();
    if (m_callbacks)
        m_callbacks->Stop();
    DakRenderPlayer::Instance().ReleaseScene();
    HudImages_Clear();
    ReleaseDevice();
    // The shell's window lives as long as the process.
    if (m_window && m_window != SHELL_mainWindow())
        DestroyWindow(m_window);
    m_window = nullptr;
    m_initialized = false;
    return true;
}

IDakMatchFactory* DakFactory::GetMatchFactory()
{
    return &DakMatchFactory::Instance();
}

IDakRenderPlayer* DakFactory::GetRenderPlayer()
{
    // The viewer draws through the scene graph from here on (as the
    // stand-in when the front-end scene file is missing).
    static bool installed = false;
    if (!installed) {
        InstallSceneFrontEnd();
        installed = true;
    }
    return &DakRenderPlayer::Instance();
}

IDakInputAssigner* DakFactory::GetInputAssigner()
{
    return &DakInputAssigner::Instance();
}

void DakFactory::BeginFrame(bool clear)
{
    if (m_shuttingDown || !m_device)
        return;
    SGR_beginFrame(clear);
    m_inFrame = true;
    DakInputAssigner::Instance().BeginClientFrame();
}

void DakFactory::EndFrame()
{
    if (m_shuttingDown || !m_device || !m_inFrame)
        return;
    m_inFrame = false;
    DakInputAssigner::Instance().EndClientFrame();
    // The screen context presents, and brings a lost device back.
    SGR_endFrame();
}

void DakFactory::Minimize()
{
    if (m_minimised)
        return;
    m_savedWidth = m_current.width;
    m_savedHeight = m_current.height;
    ApplyDisplayMode(640, 480, true);
    m_current = {640, 480};
    SHELL_onMinimize();
    m_minimised = true;
    DebugOut("Orba - DISPLAY MINIMIZED!\n");
}

void DakFactory::Restore()
{
    if (!m_minimised)
        return;
    const bool windowed = SETTINGS_getInt("WINDOWED") != 0;
    // In the front end and on the loading screen the size before the
    // minimise comes back; in a match the selected mode.
    if (g_mainFrontEnd) {
        SHELL_onRestore();
        m_current = {m_savedWidth, m_savedHeight};
        ApplyDisplayMode(m_current.width, m_current.height, windowed);
    } else if (MAIN_loadingShown()) {
        SHELL_onRestore();
        m_current = {m_savedWidth, m_savedHeight};
        ApplyDisplayMode(m_current.width, m_current.height, windowed);
        // The loading screen draws on from whatever the device still holds.
        GWLAB::ScreenRecreateResources();
    } else if (m_selected >= 0 && m_selected < m_modes.count) {
        SHELL_onRestore();
        m_current = m_modes.modes[m_selected];
        ApplyDisplayMode(m_current.width, m_current.height, windowed);
    }
    m_minimised = false;
    DebugOut("Orba - DISPLAY RESTORED!\n");
}

void DakFactory::StartMatchDisplay()
{
    DebugOut("BE: Starting Match!\n");
    SetMatchDisplay(true);
    const DakDisplayMode mode = MatchMode();
    SETTINGS_setInt("OPTIONS/RESOLUTION", SHELL_findModeIndex(mode.width, mode.height));
    // Compared in single precision, as 4:3 itself is.
    SETTINGS_setInt("OPTIONS/WIDESCREEN", float(mode.width) / float(mode.height) > 1.3333333730697632f ? 1 : 0);
    if (m_device)
        GWGL::GetDeviceHolder().SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The match applies its mode even when the display has that size.
    if (SGR_display().width == float(mode.width) && SGR_display().height == float(mode.height))
        SGR_display().force = 1;
}

DakDisplayMode DakFactory::MatchMode() const
{
    if (m_selected >= 0 && m_selected < m_modes.count)
        return m_modes.modes[m_selected];
    return {800, 600};
}

void DakFactory::ResetForTesting()
{
    if (m_callbacks)
        m_callbacks->SetClient(nullptr);
    m_minimised = false;
    m_selected = 0;
}

void SetTextField(char* field, std::size_t n, char const* text)
{
    Tarn::SetText(field, n, text);
}

} // namespace GWC

// The library's one entry for the client.
extern "C" __attribute__((visibility("default"))) GWC::IDakFactory* GetDakFactory(int version)
{
    if (version != GWC::kDakInterfaceVersion) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "Version numbers do not match!\nVersion you supplied: %d\nVersion implemented in DLL: %d\n",
                      version, GWC::kDakInterfaceVersion);
        const std::u16string wide = platform::Utf8ToUtf16(text);
        MessageBoxW(nullptr, wide.c_str(), u"GetDakFactory Version error!", MB_OK);
        return nullptr;
    }
    return &GWC::DakFactory::Instance();
}

namespace {

std::uint32_t g_overrideRandomSeed = 0;
// The two diagnostic streams: the first handle given for each is kept.
HANDLE g_streams[2] = {nullptr, nullptr};

} // namespace

std::uint32_t GWC::OverrideRandomSeed()
{
    return g_overrideRandomSeed;
}

// Unbuffered: every line goes to the handle as it is written.
bool GWC::EngineStreamWrite(int index, char const* text)
{
    if (index < 0 || index > 1 || !g_streams[index] || !text)
        return false;
    DWORD written = 0;
    const DWORD n = DWORD(std::strlen(text));
    return WriteFile(g_streams[index], text, n, &written, nullptr) && written == n;
}

void GWC::ResetEngineStreamsForTesting()
{
    g_streams[0] = g_streams[1] = nullptr;
}

extern "C" __attribute__((visibility("default"))) std::uint32_t SetOverrideRandomSeed(std::uint32_t seed)
{
    g_overrideRandomSeed = seed;
    return seed;
}

extern "C" __attribute__((visibility("default"))) void SetStreamHandles(HANDLE first, HANDLE second)
{
    HANDLE given[2] = {first, second};
    for (int i = 0; i < 2; ++i)
        if (!g_streams[i] && given[i] && given[i] != INVALID_HANDLE_VALUE)
            g_streams[i] = given[i];
}

// The address of a peer connection of the session: the first word of
// that user's client record in the connection factory (0 out of range).
extern "C" __attribute__((visibility("default"))) std::uint32_t GetConnectionAddr(int position)
{
    return SoccerNet::TheConnectionFactory().GetConnectionAddr(position);
}
