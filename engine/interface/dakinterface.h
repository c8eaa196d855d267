#pragma once
// The engine library's interface to the client: the one export
// `GetDakFactory`, the four engine objects it leads to, the client's
// callback object and the records that cross. Both deliverables are built
// from this one declaration; the client calls every operation by its slot,
// so the order of the virtual operations below is fixed. Appending is the
// only change that keeps older callers working.
#include "engine/interface/parmatch.h"
#include "platform/window/winmsg.h"

#include <cstddef>
#include <cstdint>

class IDirect3D9;
class IDirect3DDevice9;
struct IDirectInput8A;

namespace GWC {

constexpr int kDakInterfaceVersion = 7;
// The export's name and the engine library's file (loaded from the
// program's own folder only).
constexpr char kGetDakFactoryExport[] = "GetDakFactory";
constexpr char16_t kEngineLibraryName[] = u"Orba_z";

// Initialise record; the engine copies it whole and keeps the copy. An
// in-process record: the window procedure is a native pointer.
struct DakInitParams {
    std::int32_t width;
    std::int32_t height;
    std::int32_t depth;
    std::uint8_t windowed;
    char title[256]; // UTF-8, byte 255 always 0
    WNDPROC windowProc;
    std::int32_t language;
    std::int32_t region;
};
static_assert(offsetof(DakInitParams, windowed) == 12 && offsetof(DakInitParams, title) == 13);

struct DakInitHandles {
    HWND window;
    IDirect3D9* direct3D;
    IDirect3DDevice9* device;
    IDirectInput8A* directInput;
};

struct DakDisplayMode {
    std::int32_t width;
    std::int32_t height;
};
struct DakDisplayModes {
    std::int32_t count; // 0 to 20
    DakDisplayMode modes[20];
};
static_assert(sizeof(DakDisplayModes) == 164);

// Session set-up states returned by SetMatch and UpdateInit.
enum DakSessionState : std::int32_t {
    kSessionNone = 0,
    kSessionConnecting = 1,
    kSessionReady = 2,
    kSessionPrepared = 3,
    kSessionFailed = 4,
};

// Run status words the engine writes at offset 0 of the match record.
enum DakRunStatus : std::int32_t {
    kRunPlayed = 0,
    kRunNotRun = 1,
    kRunInvalidSituation = 1,
    kRunHomeTooManyPlayers = 2,
    kRunAwayTooManyPlayers = 3,
    kRunDigestMismatch = 5,
    kRunBadPositions = 6,
    kRunFaulted = 7, // set by the client when the run faulted
};

// Connection states of GetUserConnectionState (Tarn::CSTATE_*).
enum DakConnectionState : std::int32_t {
    CSTATE_LOCAL = 0,
    CSTATE_CONNECTING_DIRECT = 1,
    CSTATE_CONNECTING_RELAY = 2,
    CSTATE_CONNECTED_DIRECT = 3,
    CSTATE_CONNECTED_RELAY = 4,
    CSTATE_CONNECT_FAILED = 5,
    CSTATE_INVALID = 6,
};

struct DakViewport {
    std::int32_t x, y, width, height;
};
struct DakLight {
    float x, y, z;
    float red, green, blue;
    std::int32_t enabled;
};

// The viewer's player set-up as the client lays it out. The three records
// it points to are the match record's look, kit and custom kit logo
// layouts; the client keeps them valid for the call, the engine validates
// the look and kit records in place and sets customKitId to -1 once it has
// applied it.
struct DakPlayerSetup {
    char name[32];          // zero-terminated 8-bit text
    std::int32_t playerId;  // negative: a generic appearance
    std::int32_t dbId;      // the player's own head model
    std::int32_t weight;
    std::int32_t height;
    std::uint8_t styleFlag1;
    std::uint8_t styleFlag2;
    char kitFolder[128];
    std::uint8_t pad178[2];
    std::int32_t customKitId;
    Tarn::SAppearance* looks;
    Tarn::SKit* kit;
    Tarn::SAccessories* logo; // or null
};
static_assert(offsetof(DakPlayerSetup, styleFlag2) == 49 && offsetof(DakPlayerSetup, kitFolder) == 50 &&
              offsetof(DakPlayerSetup, customKitId) == 180);

struct DakMappingIn {
    std::uint8_t key;
    std::uint8_t pad[3];
    std::int32_t logical;
    std::int32_t kind;
    std::uint8_t reserved;
    std::uint8_t pad2[3];
};
struct DakMappingOut {
    char const* keyName;
    std::int32_t valueCount;
    std::int32_t value;
    std::int32_t notFound;
};

// The six words of a match event report, passed by value.
struct DakEventRecord {
    std::uint32_t words[6];
};
static_assert(sizeof(DakEventRecord) == 24);

using DakCompletion = void (*)(void* context, std::int32_t result);

// The client's callback object. The engine runs slots 0 to 5 on its own
// worker thread, one at a time in the order the engine made them (the
// engine does not wait for them), and slots 6 and 7 on the thread that
// makes them.
class IDakCallbacks {
public:
    virtual void OnRequest0(void* data, DakCompletion completion) = 0;
    virtual void OnRequest1(void* data, DakCompletion completion) = 0;
    virtual void OnMatchTick(std::int32_t const* record) = 0;
    virtual void OnUserRecordReport(std::int32_t side, std::int32_t userIndex, std::int32_t value) = 0;
    virtual void OnMatchEventReport(DakEventRecord event) = 0;
    virtual std::uint8_t OnCheckChatWord(char16_t const* text) = 0;
    virtual void* OnRequestAllocateIRData(std::uint32_t size) = 0;
    virtual void OnReleaseIRData() = 0;
    virtual void OnReserved8() = 0;
    virtual void OnReserved9() = 0;

protected:
    ~IDakCallbacks() = default;
};

class IDakMatchFactory {
public:
    virtual std::int32_t SetMatch(Tarn::CParMatch* record, std::int32_t localUsn, std::int32_t localCsn) = 0;
    virtual void SkipRecordCheck() = 0;
    virtual std::int32_t UpdateInit() = 0;
    virtual bool PrepareMatch() = 0;
    virtual void Uninitialize() = 0;
    virtual std::int32_t RunMatch() = 0;
    virtual std::int32_t RequestEnd() = 0;
    virtual bool AddUser(std::int32_t index, Tarn::SUser const* user) = 0;
    virtual std::int32_t RemoveUser(char const* name) = 0;
    virtual std::int32_t GetUserConnectionState(char const* name) = 0;
    // The client reads slot 10 as the user's net value and slot 14 as its
    // coloured in-match notice.
    virtual std::int32_t GetUserLatency(char const* name) = 0;
    virtual std::int32_t GetTotalLatency() = 0;
    virtual void SetHudMessage(char const* text, std::int32_t durationMs, std::int32_t style) = 0;
    virtual bool ShowBoxMessage(char const* text, std::int32_t durationMs) = 0;
    virtual void PostChatMessage(char const* text, std::int32_t colour) = 0;
    virtual void ShowNotice(char const* first, char const* second) = 0;
    virtual std::int32_t AnswerPausePrompt(std::int32_t answer, std::int32_t peer) = 0;
    virtual std::int32_t GetPeerPort() = 0;
    // The text of the mismatch report whose index the record's second word
    // holds (status 5); null for 0 or an unknown index.
    virtual char const* GetMismatchReport(std::int32_t index) = 0;

protected:
    ~IDakMatchFactory() = default;
};

// The lobby's 3D viewer: up to three players, each in its own rectangle of
// the screen. Every operation taking a view refuses (false) a view above 2
// or one that does not exist.
class IDakRenderPlayer {
public:
    using PlayerView = std::int32_t; // 0 to 2; 3 none
    static constexpr PlayerView kNoView = 3;

    virtual PlayerView CreateView(DakViewport const* rect, DakPlayerSetup* setup) = 0;
    virtual bool SetupView(PlayerView view, DakPlayerSetup* setup) = 0;
    // The rotation angle in degrees about axis 0, 1 or 2.
    virtual bool SetRotation(PlayerView view, float angle, std::int32_t axis) = 0;
    // Glides to one of the five positions (0 to 4).
    virtual bool MoveTo(PlayerView view, std::int32_t position) = 0;
    virtual bool SetPosition(PlayerView view, float x, float y, float z) = 0;
    virtual bool SetRect(PlayerView view, DakViewport const* rect) = 0;
    virtual bool SetVisible(PlayerView view, bool visible) = 0;
    virtual bool IsVisible(PlayerView view) = 0;
    virtual bool RenderView(PlayerView view) = 0;
    virtual bool RenderAll() = 0;
    // Frees every view (their visible flags stay); answers 0.
    virtual std::int32_t ReleaseScene() = 0;
    virtual bool IsReady() = 0;
    virtual bool PlayAnimation(PlayerView view, char const* name) = 0;
    virtual bool SetFieldOfView(PlayerView view, float degrees) = 0;
    virtual bool SetLight(std::int32_t index, DakLight const* light) = 0;
    virtual void SetBackground(std::uint32_t colour) = 0;
    virtual void SetModelLoaderFlag(std::int32_t flag) = 0;

protected:
    ~IDakRenderPlayer() = default;
};

class IDakInputAssigner {
public:
    virtual bool IsActive() = 0;
    virtual bool SelectDevice(char const* name) = 0;
    virtual std::int32_t GetMappingCount() = 0;
    virtual DakMappingOut* GetMapping(DakMappingOut* out, std::int32_t index) = 0;
    virtual DakMappingOut* GetAlternateMapping(DakMappingOut* out, std::int32_t index) = 0;
    virtual std::int32_t FindLogical(std::int32_t logical) = 0;
    virtual std::int32_t FindLogicalByName(char const* name) = 0;
    virtual bool SetMapping(std::int32_t index, DakMappingIn const* mapping) = 0;
    virtual std::uint8_t Commit() = 0;
    virtual std::uint8_t GetState() = 0;
    virtual std::int32_t GetAssignment(std::int32_t slot) = 0;
    virtual void Assign(std::int32_t slot, std::int32_t controller) = 0;
    virtual std::int32_t CountAssignable() = 0;

protected:
    ~IDakInputAssigner() = default;
};

class IDakFactory {
public:
    virtual bool Initialize(DakInitParams const* params, DakInitHandles* out, bool fillOut) = 0;
    virtual void GetDisplayModes(DakDisplayModes* out, std::int32_t* current) = 0;
    virtual bool SelectDisplayMode(std::int32_t index) = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    virtual bool IsFullscreen() = 0;
    virtual void BeginDialogMode() = 0;
    virtual void EndDialogMode() = 0;
    virtual void SetCallbacks(IDakCallbacks* client) = 0;
    virtual IDakCallbacks* GetCallbacks() = 0;
    virtual void SetCrossgateServerAddress(char const* address) = 0;
    virtual void SetRelayServer(char const* address, std::int32_t port) = 0;
    virtual bool Shutdown() = 0;
    virtual IDakMatchFactory* GetMatchFactory() = 0;
    virtual IDakRenderPlayer* GetRenderPlayer() = 0;
    virtual IDakInputAssigner* GetInputAssigner() = 0;
    virtual void BeginFrame(bool clear) = 0;
    virtual void EndFrame() = 0;
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    virtual bool IsMinimized() = 0;

protected:
    ~IDakFactory() = default;
};

using GetDakFactoryFn = IDakFactory* (*)(int version);

} // namespace GWC
