#pragma once
// The application record, its start-up sequence, main loop and shutdown.
#include "client/core/app/pcroom.h"
#include "client/core/app/services.h"
#include "platform/base/wintypes.h"
#include "platform/library/library.h"
#include "platform/window/winmsg.h"

#include <functional>
#include <string>

// Work of one pass of CClientApp::PumpFrame, in the order a pass runs it.
constexpr DWORD FRAME_MESSAGES = 0x01;
constexpr DWORD FRAME_NETWORK = 0x02;
constexpr DWORD FRAME_INPUT = 0x04;
constexpr DWORD FRAME_DEFERRED = 0x40;
constexpr DWORD FRAME_CALLBACKS = 0x20;
constexpr DWORD FRAME_RENDER = 0x08;
constexpr DWORD FRAME_TIMERS = 0x10;
constexpr DWORD FRAME_ALL = 0xFFFF;

class CClientApp {
public:
    CClientApp();
    ~CClientApp();
    CClientApp(CClientApp const&) = delete;
    CClientApp& operator=(CClientApp const&) = delete;

    // Creates every manager in its fixed order; ends the process itself on
    // the failures of its checks and of the engine.
    void StartUp(HINSTANCE instance);
    // The modal result when ended by "Escape", 0 when ended by "Quit".
    int MainLoop();
    // One pass. A pass with FRAME_RENDER draws a frame only when one is due
    // and then waits, at most kFrameIntervalMs, for the next pass (the
    // server connection's network event ends the wait early); other passes
    // end with a 1 ms sleep. Frames are due at the display rate; the main
    // loop's passes (those with FRAME_MESSAGES) slow to the idle rate once
    // no window message and no network event came for kIdleAfterMs. A frame
    // costs milliseconds of processor time in the software renderer, so a
    // static screen drawn at full rate would keep a core busy.
    void PumpFrame(DWORD mask);
    static constexpr DWORD kFrameIntervalMs = 16;       // 60 frames a second
    static constexpr DWORD kIdleFrameIntervalMs = 250;  // 4 frames a second
    static constexpr DWORD kIdleAfterMs = 1000;
    void ShutDown();
    void InitGraph();

    HANDLE QuitEvent() const { return m_quit; }
    // A test's quit event in place of the one the start-up makes; the test
    // keeps and closes it.
    void SetQuitEventForTesting(HANDLE quit) { m_quit = quit; }
    HANDLE EscapeEvent() const { return m_escape; }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int r) { m_modalResult = r; }
    int PcRoomGrade() const { return m_pcRoomGrade; }
    void SetPcRoomGrade(int g) { m_pcRoomGrade = g; }
    BYTE* PcRoomCode() { return m_pcRoomCode; }
    // PC-room answers; the forms with a nation are those of a region.
    // The server has told the grade (kind 1) or sent a graded room (kind 2).
    bool HasPCRoomGrade() const;
    bool HasPCRoomGrade(int nation) const;
    bool IsPCRoom() const;
    bool IsPCRoom(int nation) const;
    // 1 when the room's grade reaches the table's minimum for the kind.
    int GetPCRoomBonus(int kind) const;
    int GetPCRoomBonus(int kind, int nation, const CIGRBonusTable* table) const;
    // The booster switch is region feature 15, which the data layer holds
    // (IsPCRoomBoosterActive in the session accessors asks it).
    bool IsPCRoomBoosterActive(bool boosterFeatureOn, int nation) const;
    CPCBangBoosterClient& Booster() { return m_booster; }
    // Values screens store for the next match, each at most 3.
    void SetMatchValue(int index, DWORD value);
    DWORD MatchValue(int index) const { return m_matchValues[index & 1]; }
    HWND MainWindow() const { return m_mainWindow; }
    // The system clipboard's text. Both work without an application record
    // (the edit controls call them wherever they run).
    static void CopyTextToClipboard(std::u16string_view text);
    // Empty when the clipboard holds no text or cannot be read.
    static std::u16string GetClipboardText();
    void SetMainWindow(HWND w) { m_mainWindow = w; }

private:
    HWND m_mainWindow = nullptr;
    HINSTANCE m_instance = nullptr;
    DWORD m_word0 = 0;
    HANDLE m_quit = nullptr;
    HANDLE m_escape = nullptr;
    int m_modalResult = -1;
    std::u16string m_text;
    int m_pcRoomGrade = -2;
    DWORD m_word1 = 0;
    BYTE m_pcRoomCode[38] = {};
    CPCBangBoosterClient m_booster;
    DWORD m_matchValues[2] = {0, 0};
    bool m_frameDrawn = false;
    DWORD m_lastFrame = 0;
    DWORD m_lastActivity = 0;
};

// The process-wide application record (null outside its life).
CClientApp* GetClientApp();

void RequestAppQuit();
// The normal exit of the start-up's checks (exit handlers run), once the
// splash window is gone.
[[noreturn]] void EndProcessNormally(int code);
// Removes the main window's pending messages except WM_PAINT.
void FlushWindowMessages();
// The network step of a pass: waits at most 1 ms for the connection's
// network event and polls it while it keeps reporting. True when it polled.
bool RunNetworkStep(IClientConnection& connection);
// Reads the events due on the connection's socket and runs their handlers
// (read, write, close); 1 when the events were read, 0 when they could not
// be.
int PollNetworkEvents(IClientConnection& connection, ws::WSAEVENT event);
void RenderFrame();
// Start-up step 24: the main window painted black before the intro movies.
BOOL PaintWindowBlack(HWND window);
LRESULT ClientWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs `action` once, as the window procedure takes the next left-button
// press, before any pane sees it (an input script's step that must land
// just before a press, with no timer or reply in between); empty disarms.
void RunAtNextLeftPress(std::function<void()> action);

// Message texts of the core, passed through the string table when shown.
std::u16string ProductTitle();
std::u16string Localized(std::u16string_view source);

// The program's entry: returns 0 on every normal end (through the services'
// ProcessExitCode, as every normal exit of the client does).
int WinMain(HINSTANCE instance, HINSTANCE previous, char16_t const* commandLine, int show);
// Keeps the keyboard's sticky, toggle and filter keys settings as found.
void SaveAccessibilityShortcutKeys();
// false: the shortcut keys of the features that are off are switched off
// for the game; true: the settings kept at entry are written back.
void SetAccessibilityShortcutKeys(bool restore);
void CheckPortalArguments();
void CheckOperatingSystem();
// The crash report file: the system folder + "ob2statslog.ini".
std::u16string const& GetCrashLogPath();
// Tests: the splash window is not shown.
void SetSplashEnabled(bool enabled);
