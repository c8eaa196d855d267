#pragma once
// CGWCSystem: the client's one bridge object to the engine library. It loads
// the library from the program's own folder, starts the engine (which makes
// the window and the device), keeps the engine's objects, implements the
// callbacks the engine makes during a match, runs matches and sends the
// after-match report.
#include "client/bridge/matchservices.h"
#include "client/core/framework/zref.h"
#include "client/ui/graphics/graph.h"
#include "engine/interface/dakinterface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct HINSTANCE__;
class IClientConnection;

// The user's control options as the engine's input assigner takes them.
struct SControlOptions {
    int controllerKind = 2;       // 2 keyboard, above 2 a pad
    std::string padDeviceName;    // the pad's device name
    int padKeyConfig = 0;         // "PadKeyConfig": the pad layout
    int keyboardLayoutOption = 0; // 0 to 2
    int keyboardLayouts[2] = {0, 0};
    std::uint8_t keys[17] = {};      // engine key codes of controls 0 to 16
    std::uint8_t secondKeys[8] = {}; // controls 5 to 12, second key set
    std::uint8_t padButtons[8] = {};
};

// What the bridge needs of the rest of the client; defaults stand for
// absent subsystems.
class IBridgeHost {
public:
    virtual ~IBridgeHost() = default;
    virtual IClientConnection* Connection() { return nullptr; }
    virtual int ServiceNation() { return 4; }
    // Banned-word search of the static data: the word found, empty for none.
    virtual std::string FindCurseWord(std::u16string const&) { return {}; }
    // Folders the engine may write into (documents "Movie" and "Screen
    // Shots"), and the session's input-replay request counter.
    virtual std::string MovieFolder() { return "Movie"; }
    virtual std::string ScreenshotFolder() { return "Screen Shots"; }
    virtual int InputReplayRequests() { return 0; }
    virtual void SetMainWindow(void*) {}
    // The room's NAT-traversal service type (1 or 2).
    virtual int NatServiceType() { return 2; }
    virtual bool Feature(int) { return false; }
    // The folder the program was started from.
    virtual std::string ProgramFolder() { return "."; }
    virtual SControlOptions ControlOptions() { return {}; }
    // The option "Screen" of the region's options file (1 asks for a
    // window), and the Scroll Lock toggle on development machines.
    virtual int ScreenOption() { return 1; }
    virtual bool ScrollLockOn() { return false; }
    virtual std::u16string Localize(std::u16string const& text) { return text; }
    // The rest of the client as the room set-up reads it, and what the room
    // screens know of the coming match.
    virtual IMatchServices& MatchServices();
    virtual SRoomMatchInfo RoomMatchInfo();
    // The set-up's view of the options, data and time (the defaults: the
    // static data, the host's nation, folders and translation, now).
    virtual SMatchSetupEnv SetupEnv();
    // The session's user and team serials handed to the engine.
    virtual int LocalUsn() { return 0; }
    virtual int LocalCsn() { return 0; }
    // After a match: the options the engine wrote back (camera, its height
    // and zoom, commentary and effect volumes 0 to 10) go into the saved
    // options; the graphics layer takes the device back; the time-based
    // benefit pane refreshes.
    virtual void StoreMatchOptions(int camera, int cameraHeight, int cameraZoom, int expounder, int effect)
    {
        (void)camera;
        (void)cameraHeight;
        (void)cameraZoom;
        (void)expounder;
        (void)effect;
    }
    virtual void OnMatchOver() {}
    virtual void RefreshTimeBenefitPane() {}
};

class CGameContext;

// The NAT-traversal service host and the relay for the room: the room's own,
// or the built-in settings.
struct SServiceAddresses {
    std::string cgt, relay;
    int port = 0;
};
SServiceAddresses ChooseServiceAddresses(CGameContext const& ctx, int serviceNation, int serviceType);
// The user's controls on the engine's input assigner, committed.
void ApplyControllerMappingTo(GWC::IDakInputAssigner& assigner, SControlOptions const& options, bool force);

// The monitor the window goes to: the setting's, or the first when there
// is no such monitor.
inline std::size_t MonitorIndexFor(std::uint32_t setting, std::size_t monitors)
{
    return setting < monitors ? setting : 0;
}
// The bridge's first window mode: full screen, except on a development
// machine (by host name) whose Scroll Lock is off; full screen when the
// host name cannot be read.
bool InitialFullscreen(bool hostNameKnown, std::string const& hostName, std::vector<std::string> const& devHosts,
                       bool scrollLockOn);
// Whether the engine starts windowed: the option asks for it and the
// desktop is large enough (with feature 31 at least 1024 x 768, without it
// larger in both directions).
bool StartsWindowed(bool feature31, int desktopWidth, int desktopHeight, int screenOption);
// Whether the options' screen mode (0 full screen, otherwise windowed) asks
// the bridge to switch its window mode after log-in: full screen wanted
// while windowed, or a window wanted while full screen on a desktop large
// enough for one (as above).
bool ScreenOptionSwitchesMode(int screenOption, bool fullscreen, bool feature31, int desktopWidth, int desktopHeight);
// The regional log-in's rule: whenever the window mode differs from the
// one the options ask for, whatever the desktop's size.
bool RegionalScreenOptionSwitchesMode(int screenOption, bool fullscreen);
// The option "Screen" of section "options" in the client's ini file, the
// region folder code followed by "2.ini" in `folder`; 1 when the file or
// the key is missing.
int ReadScreenOption(std::string const& folder, std::u16string const& regionCode);
// The window full screen goes topmost; a windowed one moves to the
// monitor `setting` names (the first when there is no such monitor) and
// comes to the top.
void PlaceBridgeWindow(HWND window, bool fullscreen, std::uint32_t setting);
// Adds the clip styles the client's drawing needs and re-applies the frame
// in place.
void ApplyBridgeWindowStyle(HWND window);

// A match record as the bridge holds it: from the records' own recycler
// (16 to a block), each behind a 16-byte reference-counted header, shared
// by handle.
class CParMatchRef {
public:
    using Block = ZRefCountedDummy<Tarn::CParMatch>;
    // A new record with the defaults of a new record.
    static CParMatchRef New();
    static CParMatchRef CopyOf(Tarn::CParMatch const& m);

    Tarn::CParMatch* get() const noexcept { return m_ref ? &m_ref->value : nullptr; }
    Tarn::CParMatch* operator->() const noexcept { return get(); }
    Tarn::CParMatch& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return m_ref.get() != nullptr; }
    void reset() noexcept { m_ref = nullptr; }

private:
    ZRef<Block> m_ref;
};

class CGWCSystem final : public GWC::IDakCallbacks, public IGraphFrameHost, public IPlayerViewHost {
public:
    static constexpr std::uint32_t kMaxInputReplaySize = 15728639;
    static constexpr std::size_t kReportCapacity = 175940;

    explicit CGWCSystem(IBridgeHost& host);
    ~CGWCSystem();
    static CGWCSystem* GetInstance();

    // Loads and starts the engine; false when the library, its export or
    // its factory is missing, or the engine refuses to start.
    bool Init(int startArgument);
    // Loads the library file `path` instead of the program folder's engine
    // (tests).
    bool InitFrom(char16_t const* path, int startArgument);

    // Drives a factory at hand instead of a loaded library's (an engine
    // stand-in linked into a test); its window and device stay unset.
    void UseFactory(GWC::IDakFactory* factory)
    {
        m_factory = factory;
        m_inputAssigner = factory ? factory->GetInputAssigner() : nullptr;
    }
    GWC::IDakFactory* Factory() const { return m_factory; }
    HWND Window() const { return m_window; }
    // The engine's Direct3D object and device: the client draws on them and
    // never creates, resets or releases them.
    IDirect3D9* Direct3D() const { return m_direct3D; }
    IDirect3DDevice9* Device() const { return m_device; }
    bool Fullscreen() const { return m_fullscreen != 0; }
    int InitState() const { return m_initState; }
    bool Running() const { return m_running != 0; }
    // Called from the engine's tick reports while a match runs and the
    // client's main thread is parked inside it (the headless input script's
    // steps that touch no pane).
    void SetMatchTickHook(std::function<void()> hook) { m_matchTickHook = std::move(hook); }

    // Match record.
    Tarn::CParMatch* CurrentMatch() const { return m_current.get(); }
    Tarn::CParMatch* LastMatch() const { return m_last.get(); }
    // A fresh current record with the defaults, players cleared.
    Tarn::CParMatch& NewMatch();
    // Decompresses a record sent by the server into a temporary and takes
    // it only when it is exactly one record; every path field is then set
    // by the client. Returns zlib's result (Z_DATA_ERROR for a wrong size).
    int LoadCompressedMatch(void const* data, std::size_t length);
    // Replaces every path a record holds with the client's own.
    void SetOwnPaths(Tarn::CParMatch& m);

    // Room match set-up.
    // Builds the room's match and hands it to the engine when no match is
    // under way; InitializeMatch's result, 0 when the set-up fails.
    int OBInitializeMatchOnly();
    // Fills the current record (made when there is none) for the room as it
    // stands, the users rebuilt, with `banner`; the set-up's result.
    bool FillMatchRecord(std::u16string const& banner);
    // The single-player start's two presentation values (bandwidth and
    // variable-latency type), each cut to 3; every later set-up copies them
    // into the record's game settings.
    void SetMatchPresentation(int bandwidth, int latency);
    int MatchBandwidth() const { return m_bandwidth; }
    int MatchLatency() const { return m_latency; }
    // A training match of the local user against the computer: a fresh
    // record set up as a practice match from the game context's two sides
    // (the services build them from the room's users); false when a side
    // cannot be built or the set-up refuses.
    struct SLocalMatch {
        int seconds = 0;           // the time limit
        int controllerId = 2, controllerConfig = 0;
        bool useMouse = false;
        int lead = 0;              // goals the local side starts with
        int scenario = 0;          // the training's scenario (reported after the match)
        int kind = -1;             // the practice kind: -1 none, 0 to 4
        bool practice = false;     // the engine's practice mode (no full time)
    };
    bool SetupLocalMatch(SLocalMatch const& s);
    // Hands the record set up by the screens to the engine again (controls,
    // service addresses, the viewer let go first).
    int RefillMatch(std::u16string const& banner, bool force);
    // The room's record without the other users: game id, port and the
    // local user alone.
    bool InitParMatch();
    // Hands every other counted user of the room to the match object.
    bool UpdateParMatchUser();
    bool AddUserToSession(int index, Tarn::SUser const* user);
    // The record of the current set-up, made when there is none.
    Tarn::CParMatch& CurrentOrNewMatch();

    // Match run.
    int InitializeMatch(int localUsn = 0, int localCsn = 0);
    int InitUpdate();
    // 3 no engine, 2 session not ready, 0 the run returned 0, 1 otherwise.
    int RunSimulation(int* resultKind, int* status);
    // The room's match: window mode for the match, the run, the options the
    // engine wrote back; RunSimulation's result.
    int OBStartMatch(int* resultKind, int* status, int* connectionState);
    // Plays the last match's highlights again; the run's status, 7 when it
    // cannot run, 0 when the session never became ready.
    int ReplayLastMatch();
    void SendAfterGameReport(bool useLastRecord, std::int32_t state, std::int32_t errorCode);
    void ResetState();
    bool OBUninitialize();

    // Users of the current record.
    bool IsUserPresent(int index) const;
    // userCount of the current record, -1 without one.
    int GetUserCount() const { return m_current ? m_current->mGameSetup.userCount : -1; }
    // The engine's connection state of user `index` (6, invalid, without a
    // match object), and a log line of it for every present user.
    int GetUserConnectionState(int index) const;
    void UpdateConnectionStatus() const;
    // The room's view of user `index`: whether the current record holds it,
    // and its ping in ms (GetUserNetValue: negative while not connected)
    // with its name as the record holds it (empty without one).
    bool HasUser(int index) const { return IsUserPresent(index); }
    int GetUserPing(int index, std::u16string& name);
    // The server's word that a peer left (type, index) for the engine's
    // session (match object slot 16); -1 without a match object.
    int PeerDisconnect(int type, int index);
    // The engine's value of user `index` for a local or connected user (-1
    // unknown to the session, 0 without one); -2 for a user in any other
    // connection state or without a match object. Polls the session first.
    int GetUserNetValue(int index);
    // Texts shown in the match: a timed message (at most 1023 bytes), a
    // coloured notice line (256 bytes, colour as ARGB), and a name with its
    // text (20 and 600 bytes) as the two-text notice.
    void ShowInMatchMessage(std::u16string const& text, int durationMs);
    void ShowInMatchNotice(std::u16string const& text, std::uint32_t colour);
    void ShowInMatchNamedMessage(std::u16string const& name, std::u16string const& text);
    // The quick-chat texts into every user of the current record, or all
    // cleared when chat is off.
    void CopyChatMacros(bool enabled);
    std::u16string const& ChatMacro(int i) const { return m_chatMacros[i]; }

    // Hands the NAT-traversal service and the relay of the room, or the
    // built-in ones, to the engine.
    void UpdateCgtRelayAddress();
    // Hands the user's control options to the engine's input assigner.
    void ApplyControllerMapping(bool force);
    // 0 when matches may stay windowed, 1 when they run full screen.
    std::uint32_t MatchWindowCheck();
    void SetAudioCheckEnabled(bool on) { m_audioCheckEnabled = on; }
    // The "monitor" value of the state key; 0 when absent or not a DWORD.
    static std::uint32_t ReadMonitorSetting();
    // Puts the window topmost when full screen; windowed, on the monitor
    // the state key names (the first when there is no such monitor).
    void PlaceWindow();

    // Display.
    // The engine's display modes and, when asked, the index of the current one.
    bool GetDisplayModes(std::vector<GWC::DakDisplayMode>& out, int* current = nullptr);
    bool SelectDisplayMode(int index);
    void ToggleWindowMode();
    // Switches the window mode when the options' screen mode asks for it
    // (ScreenOptionSwitchesMode with the primary monitor's size).
    void ApplyScreenOption(int screenOption, bool feature31);
    // The same by the regional log-in's rule.
    void ApplyRegionalScreenOption(int screenOption);
    // The engine's controller assignment; null before the engine started.
    GWC::IDakInputAssigner* InputAssigner() const { return m_inputAssigner; }
    // The client's own drawing over the engine's display (dialog mode):
    // mode 1 swallows input in the client's window procedure.
    void BeginClientDrawing(int mode);
    void EndClientDrawing();
    bool ClientDrawing() const { return m_clientDrawing != 0; }
    int ClientDrawingMode() const { return m_clientDrawingMode; }
    bool CreatePlayerViews();
    // The views the lobby's 3D player layers hold.
    int AcquirePlayerView() override;
    void ReleasePlayerView(int view) override;
    GWC::IDakRenderPlayer* RenderPlayer() override { return m_viewer; }
    std::recursive_mutex& EngineLock() override { return m_viewLock; }
    bool PlayerViewAcquired(int view) const { return view >= 0 && view < 3 && m_viewsInUse[view]; }

    // The engine's frame around the graphics layer's drawing.
    void BeginFrame(int clear) override;
    void DrawUnacquiredPlayers() override;
    void EndFrame() override;
    bool ShowsUnacquiredPlayers() override;

    // Callbacks.
    void OnRequest0(void*, GWC::DakCompletion) override {}
    void OnRequest1(void*, GWC::DakCompletion) override {}
    void OnMatchTick(std::int32_t const* record) override;
    void OnUserRecordReport(std::int32_t side, std::int32_t userIndex, std::int32_t value) override;
    void OnMatchEventReport(GWC::DakEventRecord event) override;
    std::uint8_t OnCheckChatWord(char16_t const* text) override;
    void* OnRequestAllocateIRData(std::uint32_t size) override;
    void OnReleaseIRData() override;
    void OnReserved8() override {}
    void OnReserved9() override {}

    std::uint32_t HeldInputReplaySize() const { return m_irSize; }
    bool HoldsInputReplay() const { return m_irBuffer != nullptr; }

private:
    // A visible view of the viewer that no 3D player layer holds; under
    // the view lock.
    bool UnacquiredViewShown(int view);
    void Send(std::uint16_t id, std::vector<std::uint8_t> body);
    // Polls a connecting session every 30 ms until it is no longer
    // connecting (bounded); the last state.
    std::int32_t PollWhileConnecting(GWC::IDakMatchFactory& match, std::int32_t state, char const* logFormat);
    // RunMatch with `running` set around it; a fault inside the engine is
    // logged and gives status 7.
    std::int32_t RunGuarded(GWC::IDakMatchFactory& match);
    void FreeInputReplay();

    IBridgeHost& m_host;
    HINSTANCE__* m_library = nullptr;
    GWC::IDakFactory* m_factory = nullptr;
    CParMatchRef m_current;
    CParMatchRef m_last;
    std::uint32_t m_clientDrawing = 0;
    std::int32_t m_clientDrawingMode = 0;
    std::uint32_t m_running = 0;
    std::function<void()> m_matchTickHook;
    std::int32_t m_initState = 0;
    int m_bandwidth = 0, m_latency = 0;
    HWND m_window = nullptr;
    GWC::IDakRenderPlayer* m_viewer = nullptr;
    GWC::IDakInputAssigner* m_inputAssigner = nullptr;
    std::uint8_t* m_irBuffer = nullptr;
    std::uint32_t m_irSize = 0;
    IDirect3D9* m_direct3D = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirectInput8A* m_directInput = nullptr;
    std::uint32_t m_fullscreen = 1;
    std::recursive_mutex m_viewLock;
    int m_startArgument = 0;
    GWC::DakPlayerSetup m_playerSetup {};
    Tarn::SAppearance m_appearance {};
    Tarn::SKit m_kit {};
    Tarn::SAccessories m_accessories {};
    bool m_viewsInUse[3] = {};
    GWC::DakViewport m_shownViewport {0, 0, 262, 480};
    GWC::DakViewport m_parkedViewport {-1000, -1000, 1, 1};
    bool m_audioCheckEnabled = false;
    // The private copy a highlights replay plays; kept until the next.
    CParMatchRef m_replay;
    std::u16string m_chatMacros[10];
};
