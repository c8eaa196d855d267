#pragma once
// What the application core reaches of the client's higher subsystems
// (server connection, data managers, match bridge, panes, graphics, cash
// and club managers, screens). The core cannot include them: they register
// their implementation here at start-up (the program's entry does it), and
// every operation has a default that behaves as if the subsystem were
// absent.
#include "platform/base/wintypes.h"
#include "platform/net/eventselect.h"
#include "platform/library/library.h"
#include "platform/window/winmsg.h"

#include <cstdint>
#include <string>
#include <string_view>

// The client's single server connection (CClientSocket). The main loop
// waits on its network event and hands what the event reports to its read,
// write and close handlers (PollNetworkEvents).
class IClientConnection {
public:
    virtual ~IClientConnection() = default;
    // The socket and the event object selected for FD_READ, FD_WRITE and
    // FD_CLOSE on it; INVALID_SOCKET and null while never connected.
    virtual ws::SOCKET GetSocket() const = 0;
    virtual ws::WSAEVENT GetNetworkEvent() const = 0;
    // Reads what the socket holds, then assembles and dispatches.
    virtual void OnReceive(int inMatch) = 0;
    virtual void FlushSendQueue() = 0;
    // Outside a match throws ZException 0xE8001002.
    virtual void Disconnect() = 0;
    // Assembles what was received into messages and dispatches them.
    virtual void ProcessReceived(int inMatch) = 0;
    // Closes the socket; safe when never connected. Sends after it are
    // quiet no-ops.
    virtual int Close() = 0;
    // Frames, scrambles, queues and flushes one message (id, then body).
    virtual void SendMessage(WORD id, void const* body, size_t size) = 0;
};

class CClientServices {
public:
    virtual ~CClientServices() = default;

    // Localized string lookup of a run-time text: the text itself in the
    // Korean edition, else its translation in the string table.
    virtual std::u16string Localize(std::u16string_view source);
    // Program entry: the string table (core) and the region information
    // (data managers).
    virtual void LoadStringTable();
    virtual void LoadRegionInfo() {}

    // Start-up steps, in their order, and their counterparts at shutdown.
    virtual void CreateFriendMap() {}
    virtual void DeleteFriendMap() {}
    // The connection object, connected to the configured server (the
    // program's entry connects it here until the login screens do).
    virtual IClientConnection* CreateConnection() { return nullptr; }
    virtual void DeleteConnection() {}
    // Loads the engine, obtains its factory, has it create the game window
    // (with ClientWndProc) and the device. False when the engine cannot be
    // loaded or refuses.
    virtual bool InitMatchBridge(HINSTANCE instance) { return false; }
    virtual HWND GetMainWindow() { return nullptr; }
    virtual void ResetKeepAlive() {}
    virtual void DeleteMatchBridge() {}
    virtual void CreateDxInput() {}
    virtual void DeleteDxInput() {}
    // The engine's input assigner is shown each controller name the
    // controller list finds (in the system code page).
    virtual void ShowControllerName(std::string const& systemName) { (void)systemName; }
    virtual void CreateOptions() {}
    virtual void DeleteOptions() {}
    virtual void CreatePermanentData() {}
    virtual void DestroyPermanentData() {}
    // The region's feature switch; 0 when absent.
    virtual int GetFeature(int feature) { return 0; }
    virtual void InitGraph() {}
    virtual void PurgeResourceCache() {}
    virtual void DeleteGraph() {}
    virtual void CreatePaneManager() {}
    virtual void DeletePaneManager() {}
    virtual bool HasPaneManager() { return false; }
    virtual void CreateTimerManager() {}
    virtual void DeleteTimerManager() {}
    virtual void TickTimers() {}
    virtual void CreateCursor() {}
    virtual void DeleteCursor() {}
    virtual void CreateMemoList() {}
    virtual void DestroyMemoList() {}
    virtual void CreateCashManager() {}
    virtual void DeleteCashManager() {}
    virtual void CreateQuickEquipManager() {}
    virtual void LoadNotice(int nation) {}
    virtual void CreateClubManager() {}
    // The log-out's rebuild: the lobby's main bar let go (the next log-in
    // makes a new one), and a new lobby main pane in place of the root,
    // whose old tree is closed once the click that asked has been handled.
    virtual void DeleteMainBar() {}
    virtual void RebuildMainScreen() {}
    virtual void OpenAccountPane() {}
    virtual void StartAccountPaneFadeIn() {}
    virtual void PlayIntroMovies() {}

    // Main loop.
    virtual void RenderFrame() {}
    virtual void RunGameControllerInput() {}
    // The pane manager's share of the window procedure; true when taken.
    virtual bool OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { return false; }
    // The engine's own window handling (0 none, 1 or 2 its modes).
    virtual int EngineWindowMode() { return 0; }
    virtual LRESULT OnCopyData(LPARAM data) { return 0; }

    // The entry's fatal-error path: clears the migration login token, and
    // shows the text in the client's own modal box on the current main
    // screen. False when there is no main screen to show it on.
    virtual void ClearMigrationToken() {}
    virtual bool ShowOnMainScreen(std::u16string const& text) { return false; }
    // The text the entry shows for a fatal ZException code: the lost-
    // connection text for 0xE8001002, the same and " : " with the id of the
    // message being dispatched for 38, empty for any other code (the
    // connection's own description).
    virtual std::u16string DescribeFatal(std::uint32_t code) { return {}; }
    // Shows a framework exception that a caller caught and survives (a
    // static table that could not be read) in a warning box titled
    // "ZOZarave Error"; returns when it is closed. This default shows the
    // code alone; the program's shows the user-facing text of the code.
    virtual void ReportZException(std::uint32_t code);
    // The code the process ends with, given that of a normal end (the
    // program's headless runs make it say whether their input script ran
    // to its end).
    virtual int ProcessExitCode(int code) { return code; }
};

// The registered services; a default instance until one is registered.
CClientServices& GetClientServices();
void SetClientServices(CClientServices* services);

// The connection object while it exists (start-up step 9 to shutdown).
IClientConnection* GetClientConnection();
// Tests: a connection of their own in place of the start-up's.
void SetClientConnectionForTesting(IClientConnection* connection);
