#include "client/core/app/clientapp.h"

#include "client/core/app/appsettings.h"
#include "client/core/app/crashhandler.h"
#include "client/core/app/filecheck.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "client/core/app/servertime.h"
#include "client/core/app/splash.h"
#include "client/core/app/startupmarks.h"
#include "client/core/app/stringtable.h"
#include "client/core/framework/zexception.h"
#include "platform/base/clocks.h"
#include "platform/base/handles.h"
#include "platform/base/sync.h"
#include "platform/base/threads.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/process/process.h"
#include "platform/window/window.h"

#include <cstdlib>

namespace {
CClientApp* g_app = nullptr;
CClientServices g_defaultServices;
CClientServices* g_services = &g_defaultServices;
IClientConnection* g_connection = nullptr;
POINT g_savedCursor {0, 0};
} // namespace

CClientServices& GetClientServices()
{
    return *g_services;
}

void SetClientServices(CClientServices* services)
{
    g_services = services ? services : &g_defaultServices;
}

IClientConnection* GetClientConnection()
{
    return g_connection;
}

void SetClientConnectionForTesting(IClientConnection* connection)
{
    g_connection = connection;
}

CClientApp* GetClientApp()
{
    return g_app;
}

std::u16string CClientServices::Localize(std::u16string_view source)
{
    // Without a table holding pairs every text is its own translation, and
    // the edition need not be read.
    CStringTable* table = CStringTable::Published();
    if (!table || table->GetPairCount() == 0 || GetNationCode() == 0)
        return std::u16string(source);
    return ToU16String(table->Translate(ZXString<char16_t>(source.data(), static_cast<int>(source.size()))));
}

void CClientServices::ReportZException(std::uint32_t code)
{
    const std::string text = "error code : " + std::to_string(static_cast<std::int32_t>(code));
    MessageBoxW(nullptr, std::u16string(text.begin(), text.end()).c_str(), u"ZOZarave Error", MB_ICONWARNING);
}

void CClientServices::LoadStringTable() { CStringTable::GetInstance()->LoadFile(); }

std::u16string Localized(std::u16string_view source)
{
    return GetClientServices().Localize(source);
}

std::u16string ProductTitle()
{
    return Localized(appsettings::kProductTitle);
}

CClientApp::CClientApp()
{
    g_app = this;
}

CClientApp::~CClientApp()
{
    if (g_app == this)
        g_app = nullptr;
}

void CClientApp::SetMatchValue(int index, DWORD value)
{
    m_matchValues[index & 1] = value > 3 ? 3 : value;
}

void CClientApp::InitGraph()
{
    GetClientServices().InitGraph();
}

void CClientApp::StartUp(HINSTANCE instance)
{
    CClientServices& s = GetClientServices();
    // 1. The ActiveX hosting module has nothing to start on this platform.
    // 2. No minidumps; the pack manager finds the region folder.
    GetExceptionHandler().SetMinidump(false, 0);
    CreatePackManager();
    // 3.
    m_instance = instance;
    m_quit = CreateEventW(nullptr, TRUE, FALSE, u"Quit");
    m_escape = CreateEventW(nullptr, TRUE, FALSE, u"Escape");
    // 4.
    GetLog().Init(CLog::kChannels);
    LogInfo("Log Created");
    // 5.
    CheckPortalArguments();
    LogInfo("Arguments checked");
    // 6.
    CheckOperatingSystem();
    LogInfo("Operating system checked");
    // 7.
    CheckDataFiles();
    LogInfo("File list checked");
    MarkStartupPhase("file-check");
    // 8.
    s.CreateFriendMap();
    LogInfo("Friend list created");
    // 9.
    g_connection = s.CreateConnection();
    LogInfo("Client socket created");
    // 10.
    GetCursorPos(&g_savedCursor);
    // Start-up goes on while the splash fades out on its own thread; the
    // window layer keeps the engine's new windows apart from its teardown.
    EndSplashWindow();
    LogInfo("Splash window hided");
    MarkStartupPhase("splash");
    // 11.
    if (!s.InitMatchBridge(instance)) {
        MessageBoxW(nullptr,
                    Localized(u"Sorry, we failed to load dll, Please check your system and contact the publisher.").c_str(),
                    ProductTitle().c_str(), MB_OK);
        ExitProcessQuick(s.ProcessExitCode(0));
    }
    m_mainWindow = s.GetMainWindow();
    LogInfo("GWC system initialized");
    MarkStartupPhase("engine");
    // 12.
    s.CreateDxInput();
    LogInfo("DxInput created");
    // 13.
    SetCursorPos(g_savedCursor.x, g_savedCursor.y);
    s.CreateOptions();
    LogInfo("Options created");
    // 14.
    std::srand(timeGetTime());
    s.CreatePermanentData();
    LogInfo("Permanent data created");
    MarkStartupPhase("static-data");
    // 15.
    InitGraph();
    LogInfo("Graph initialized");
    MarkStartupPhase("graph");
    // 16.
    s.CreatePaneManager();
    LogInfo("Pane manager created");
    MarkStartupPhase("panes");
    // 17.
    s.CreateTimerManager();
    LogInfo("Timer manager created");
    // 18.
    s.CreateCursor();
    LogInfo("Cursor created");
    // 19.
    if (s.GetFeature(11)) {
        s.CreateMemoList();
        LogInfo("Memo Manager created");
    }
    // 20.
    s.CreateCashManager();
    ZThread::Start(CServerTimeThread::GetInstance(), 0);
    s.ResetKeepAlive();
    s.CreateQuickEquipManager();
    // 21.
    s.LoadNotice(GetNationCode());
    // 22.
    if (s.GetFeature(26)) {
        s.CreateClubManager();
        LogInfo("Club manager created");
    }
    // 23.
    s.OpenAccountPane();
    LogInfo("Cross over account pane");
    MarkStartupPhase("screen");
    // 24.
    std::string host;
    if (GetComputerName(host)) {
        bool listed = host.find(appsettings::kNoMovieMachinePart) != std::string::npos;
        for (auto const& m : appsettings::kNoMovieMachines)
            listed = listed || host == m;
        if (!listed) {
            RenderFrame();
            PaintWindowBlack(m_mainWindow);
            s.PlayIntroMovies();
        }
    }
    // 25.
    s.StartAccountPaneFadeIn();
    // 26.
    StartFileEraser(u"data");
}

int CClientApp::MainLoop()
{
    if (g_connection)
        g_connection->ProcessReceived(0);
    while (WaitForSingleObject(m_quit, 0) != WAIT_OBJECT_0) {
        if (WaitForSingleObject(m_escape, 0) == WAIT_OBJECT_0) {
            FlushWindowMessages();
            ResetEvent(m_escape);
            return m_modalResult;
        }
        PumpFrame(FRAME_ALL);
    }
    return 0;
}

void CClientApp::PumpFrame(DWORD mask)
{
    CClientServices& s = GetClientServices();
    DWORD const passStart = timeGetTime();
    RunMainThreadCalls(GetMainThreadCallQueue());
    bool active = !m_frameDrawn;
    if (mask & FRAME_MESSAGES) {
        while (WaitForSingleObject(m_quit, 0) != WAIT_OBJECT_0) {
            if (WaitForSingleObject(m_escape, 0) == WAIT_OBJECT_0)
                return;
            MSG msg;
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                break;
            if (msg.message == WM_KEYDOWN)
                DispatchHotKey(GetHotKeyTable(), static_cast<DWORD>(msg.wParam));
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            active = true;
        }
        if (WaitForSingleObject(m_quit, 0) == WAIT_OBJECT_0)
            return;
    }
    if ((mask & FRAME_NETWORK) && g_connection && RunNetworkStep(*g_connection))
        active = true;
    if (mask & FRAME_INPUT)
        s.RunGameControllerInput();
    if (mask & FRAME_DEFERRED)
        RunDeferredMessages(GetDeferredMessageQueue());
    if (mask & FRAME_CALLBACKS)
        GetPostedCallbackQueue().Run();
    if (active)
        m_lastActivity = timeGetTime();
    if (mask & FRAME_RENDER) {
        DWORD now = timeGetTime();
        bool idle = (mask & FRAME_MESSAGES) && now - m_lastActivity >= kIdleAfterMs;
        if (!m_frameDrawn || now - m_lastFrame >= (idle ? kIdleFrameIntervalMs : kFrameIntervalMs)) {
            m_frameDrawn = true;
            m_lastFrame = now;
            RenderFrame();
        }
    }
    if (mask & FRAME_TIMERS)
        s.TickTimers();
    if (!(mask & FRAME_RENDER)) {
        Sleep(1);
        return;
    }
    // Until the next pass at the display rate, so that input is seen within
    // a frame even while frames are drawn at the idle rate; the server's
    // messages end the wait.
    DWORD since = timeGetTime() - passStart;
    DWORD wait = since >= kFrameIntervalMs ? 1 : kFrameIntervalMs - since;
    ws::WSAEVENT event = (mask & FRAME_NETWORK) && g_connection ? g_connection->GetNetworkEvent() : nullptr;
    if (event)
        ws::WSAWaitForMultipleEvents(1, &event, FALSE, wait, FALSE);
    else
        Sleep(wait);
}

void CClientApp::ShutDown()
{
    CClientServices& s = GetClientServices();
    // 1.
    StopFileEraser();
    LogInfo("file eraser thread terminated.");
    // The server-time thread never sends by itself, but it is stopped and
    // joined before the connection goes, so that nothing it queued can
    // outlive it.
    if (CServerTimeThread* t = CServerTimeThread::GetInstance())
        t->Stop();
    // 2.
    if (g_connection)
        g_connection->Close();
    // 3.
    s.DeletePaneManager();
    s.DeleteTimerManager();
    // 4.
    s.PurgeResourceCache();
    s.DeleteGraph();
    // 5.
    s.DestroyPermanentData();
    // 6.
    s.DeleteOptions();
    // 7.
    s.DeleteDxInput();
    s.DeleteCursor();
    // 8.
    s.DeleteConnection();
    g_connection = nullptr;
    s.DeleteFriendMap();
    // 9.
    if (s.GetFeature(11))
        s.DestroyMemoList();
    // 10.
    s.DeleteCashManager();
    // 11.
    CServerTimeThread::DestroyInstance();
    // 12.
    s.DeleteMatchBridge();
    // 13.
    if (m_escape)
        CloseHandle(m_escape);
    if (m_quit)
        CloseHandle(m_quit);
    m_escape = m_quit = nullptr;
    // 14. Nothing of the ActiveX hosting to terminate here.
}

void EndProcessNormally(int code)
{
    StopSplashWindow();
    ExitProcessNormal(GetClientServices().ProcessExitCode(code));
}

void RequestAppQuit()
{
    if (g_app && g_app->QuitEvent())
        SetEvent(g_app->QuitEvent());
}

void FlushWindowMessages()
{
    HWND w = g_app ? g_app->MainWindow() : nullptr;
    if (!w)
        return;
    MSG msg;
    while (PeekMessageW(&msg, w, 0, WM_GETTEXTLENGTH, PM_REMOVE)) {
    }
    while (PeekMessageW(&msg, w, WM_CLOSE, 0xFFFFFFFFu, PM_REMOVE)) {
    }
}

bool RunNetworkStep(IClientConnection& c)
{
    bool polled = false;
    for (;;) {
        // A reconnect inside a handler replaces the event: read it each time.
        ws::WSAEVENT event = c.GetNetworkEvent();
        if (!event || ws::WSAWaitForMultipleEvents(1, &event, FALSE, 1, FALSE) != ws::WSA_WAIT_EVENT_0)
            return polled;
        polled = true;
        if (!PollNetworkEvents(c, event))
            return polled;
    }
}

int PollNetworkEvents(IClientConnection& c, ws::WSAEVENT event)
{
    ws::WSANETWORKEVENTS ev {};
    if (c.GetSocket() == ws::INVALID_SOCKET || ws::WSAEnumNetworkEvents(c.GetSocket(), event, &ev) != 0)
        return 0;
    if (ev.lNetworkEvents & ws::FD_READ) {
        if (ev.iErrorCode[ws::FD_READ_BIT])
            c.Disconnect();
        c.OnReceive(0);
    }
    if (ev.lNetworkEvents & ws::FD_WRITE) {
        if (ev.iErrorCode[ws::FD_WRITE_BIT])
            c.Disconnect();
        c.FlushSendQueue();
    }
    if (ev.lNetworkEvents & ws::FD_CLOSE) {
        if (ev.iErrorCode[ws::FD_CLOSE_BIT])
            c.Disconnect();
        c.Disconnect();
    }
    // The connection signals its event by hand when a handler that runs a
    // nested loop leaves received messages queued: they are dispatched here
    // instead of waiting for the socket's next bytes.
    if (!(ev.lNetworkEvents & ws::FD_READ))
        c.ProcessReceived(0);
    return 1;
}

BOOL PaintWindowBlack(HWND window)
{
    // One pixel, scaled over the whole window.
    std::uint32_t const black = 0xFF000000u;
    return PaintWindowPixels(window, &black, 1, 1);
}

void RenderFrame()
{
    GetClientServices().RenderFrame();
}

namespace {
std::function<void()>& NextLeftPressAction()
{
    static auto* action = new std::function<void()>;
    return *action;
}
} // namespace

void RunAtNextLeftPress(std::function<void()> action) { NextLeftPressAction() = std::move(action); }

LRESULT ClientWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CClientServices& s = GetClientServices();
    if (message != WM_COPYDATA && InSendMessage())
        return 0;
    int mode = s.EngineWindowMode();
    if (mode == 1) {
        bool input = (message >= WM_MOUSEMOVE && message <= 0x20D) || (message >= WM_KEYDOWN && message <= WM_UNICHAR);
        bool activation = message == WM_ACTIVATE || message == WM_ACTIVATEAPP || message == WM_MOUSEACTIVATE ||
                          message == WM_CHILDACTIVATE || message == WM_NCACTIVATE || message == WM_MDIACTIVATE;
        if (input || activation)
            return 0;
    }
    if (message == WM_LBUTTONDOWN && NextLeftPressAction()) {
        const std::function<void()> action = std::move(NextLeftPressAction());
        NextLeftPressAction() = nullptr;
        action();
    }
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        SetCapture(window);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        ReleaseCapture();
        break;
    }
    if (s.HasPaneManager() && s.OnWindowMessage(window, message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    case WM_CLOSE: {
        if (IClientConnection* c = GetClientConnection()) {
            BYTE body[4] = {2, 0, 0, 0};
            c->SendMessage(10, body, sizeof body);
        }
        RequestAppQuit();
        return 0;
    }
    case WM_SETCURSOR:
        if (mode == 2)
            ShowCursor(FALSE);
        else if (mode == 1)
            ShowCursor(TRUE);
        else
            ShowCursor((lParam & 0xFFFF) == HTCLIENT ? FALSE : TRUE);
        return 1;
    case WM_COPYDATA:
        return lParam ? s.OnCopyData(lParam) : 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
