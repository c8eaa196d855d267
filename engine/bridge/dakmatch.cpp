#include "engine/bridge/dakmatch.h"
#include "engine/bridge/net/dazuri.h"
#include "engine/bridge/net/matchperf.h"
#include "engine/bridge/net/peersession.h"

#include "engine/bridge/callbackswrapper.h"
#include "engine/bridge/crashdump.h"
#include "engine/bridge/dakfactory.h"
#include "engine/bridge/dakviewer.h"
#include "engine/bridge/matchdiagnostics.h"
#include "engine/bridge/matchpresentation.h"
#include "engine/bridge/matchevents.h"
#include "engine/bridge/matchhooks.h"
#include "engine/bridge/matchtextures.h"
#include "engine/bridge/matchview.h"
#include "engine/bridge/setupservices.h"
#include "engine/bridge/sessionchat.h"
#include "engine/bridge/tarnsetup.h"
#include "engine/main/backend.h"
#include "engine/main/gameloop.h"
#include "engine/main/matchhost.h"
#include "engine/main/matchstep.h"
#include "engine/main/pauseflags.h"
#include "engine/main/services.h"
#include "engine/main/startup.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/hud/elements/chateditbox.h"
#include "engine/platform/input/vibration.h"
#include "engine/platform/notice/noticeboard.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/shell/shell.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/render/frame/overlay.h"
#include "engine/render/world/match/matchscene.h"
#include "engine/sim/game/backend/gamematchsim.h"
#include "engine/vectorui/flow/guiflow.h"
#include "platform/base/clocks.h"
#include "platform/base/paths.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"
#include "platform/window/window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace GWC {
namespace {

// How long the screenshot confirmation stays on screen.
constexpr std::int32_t kScreenshotNoticeMs = 1000;

bool Terminated(char const* field, std::size_t capacity)
{
    return std::memchr(field, 0, capacity) != nullptr;
}

// FNV-1a over the values the run registered and the match's hash stream
// (every tick's state), so that the end hash the client reports tells two
// runs of one match apart the moment they went different ways.
std::uint32_t HashResults(Tarn::CParMatch const& m)
{
    std::uint32_t h = 2166136261u;
    auto add = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= std::uint8_t(std::uint32_t(v) >> (8 * i));
            h *= 16777619u;
        }
    };
    for (std::int32_t v : m.resultCounts) add(v);
    add(m.resultValue);
    add(m.teams[0].matchResult);
    add(m.teams[1].matchResult);
    GameMatchSim const& sim = GAME_backEndSim();
    add(std::int32_t(sim.StateStream() & 0xFFFFFFFFu));
    add(std::int32_t(sim.StateStream() >> 32));
    add(sim.StreamTicks());
    return h;
}

// Whether the match's local user plays with the mouse, for the cursor.
int LocalUserUsesMouse()
{
    Tarn::CParMatch const* m = DakMatchFactory::Instance().Current();
    if (!m)
        return -1;
    const std::int32_t local = m->mGameSetup.localUserIndex;
    if (local < 0 || local >= 6)
        return -1;
    return m->users[local].useMouse ? 1 : 0;
}

// The match as the back end reports it: each frame the end request and the
// heartbeat, each event to the client and into the queue, and at the end the
// digest of the results.
class BridgeMatchHost final : public MAIN_MatchHost {
public:
    void FrameStep() override
    {
        DakMatchFactory& match = DakMatchFactory::Instance();
        if (match.EndRequested() && g_mainLoopState == 0)
            g_mainLoopState = 3;
        // The pause menu's quit ends the match as the quit key does: the
        // peers' links go, the record says "quit" (1), not aborted. A loop
        // state set already (a batch run's quit writes 4) stays.
        if (match.TakeMenuQuit()) {
            std::int32_t const loop = g_mainLoopState;
            MAIN_endMatch(kMenuQuitReason);
            if (loop != 0)
                g_mainLoopState = loop;
        }
        TheMatchEventQueue().Heartbeat(GetTickCount(), MAIN_matchSim().FrameNumber(),
                                       DakFactory::Instance().GetCallbacks());
        // An undrawn match (a headless run) has no render frame, whose start
        // takes the window's messages: its frames take them here, so that
        // the window's input (the chat's keys and text) reaches the match.
        if (!MATCHVIEW_running())
            TakeWindowMessages();
    }

private:
    static void TakeWindowMessages()
    {
        if (ChatSystem::DrainFrameMessages())
            return;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

public:
    void EventReported(std::uint32_t const (&words)[6]) override
    {
        DakEventRecord e {};
        for (int i = 0; i < 6; ++i)
            e.words[i] = words[i];
        if (IDakCallbacks* callbacks = DakFactory::Instance().GetCallbacks())
            callbacks->OnMatchEventReport(e);
        TheMatchEventQueue().Push(e);
    }
    void MatchFinished(Tarn::CParMatch& m) override
    {
        m.resultHash = HashResults(m);
        GameMatchSim const& sim = GAME_backEndSim();
        std::fprintf(stderr, "BE: match hash stream: %d ticks, digest %016llx, end hash %08x\n", sim.StreamTicks(),
                     static_cast<unsigned long long>(sim.StateStream()), m.resultHash);
    }
};

BridgeMatchHost g_host;

// The match loop's peer session: the session's synchronisation before the
// first tick and its clean-up after the match.
class SessionPeer final : public MAIN_PeerSession {
public:
    // The online module's step with the loop's housekeeping (twice a
    // frame): its debug values, the direct-IP connector and the core.
    void PeerFrameStep() override { ORBA::Dazuri::Update(); }
    bool PeerStart() override
    {
        m_overlayShown = false;
        m_overlaySelection = -1;
        const bool started = MPPS::DakMppsImpl::Instance().BeginDazuriMatch();
        MatchPerformance_Prepare();
        return started;
    }
    void PeerEnd() override
    {
        MatchPerformance_Write();
        MPPS::DakMppsImpl::Instance().FinishMatch();
    }
    // Once a frame (the match frame's call, or the loop frame's where none
    // was drawn): the session's timers, chat and end requests, and the
    // per-frame samplers.
    void PeerPlayFrame() override
    {
        MPPS::DakMppsImpl::Instance().Update(GetTickCount());
        MPPS::TheMatchPerformanceRecord().Sample();
        VIBRATION_update();
    }
    // A peer's pause holds the match: the loop draws on meanwhile (the wait
    // box), and a wait of more than a minute by the engine's clock ends it.
    bool PeerWaiting() override
    {
        const bool waiting = Own().PausedByPeer();
        if (waiting && !m_waiting)
            m_waitStamp = GetTickCount();
        m_waiting = waiting;
        return waiting;
    }
    std::uint32_t PeerWaitStamp() override { return m_waitStamp; }
    // The network overlay key: the session's network statistics.
    void ToggleNetworkOverlay() override { Own().ToggleNetStats(); }
    // The quit key: an early quit while the session allows one.
    std::int32_t PeerQuitRequestsLeft() override { return Own().QuitRequestsLeft(); }
    void PeerSendRequest(std::int32_t request) override
    {
        if (request == MPPS::kEndQuitKey)
            Own().QuitCommand();
    }
    // The help overlay over the match: the page the help keys chose (-1
    // none) and whether it shows; turning it off selects none.
    std::int32_t OverlaySelection() override { return m_overlaySelection; }
    void SetOverlaySelection(std::int32_t image) override { m_overlaySelection = image; }
    bool ToggleOverlay() override
    {
        m_overlayShown = !m_overlayShown;
        if (!m_overlayShown)
            m_overlaySelection = -1;
        return m_overlayShown;
    }
    bool OverlayShown() const { return m_overlayShown; }
    bool LocalPeerSpectating() override { return MPPS::DakMppsImpl::Instance().IsLocalSpectator(); }
    // The presentation's online rules: the pause rules with more than one
    // peer, and the end of the match at a period's end.
    bool OnlineMatchRunning() override { return Own().OnlineMatchRunning(); }
    std::int32_t OnlinePeerCount() override { return Own().PeerCount(); }
    void EndOnlineMatch() override { Own().EndAtPeriodEnd(); }
    void PeerReportDesync(std::int32_t user) override { MPPS::DakMppsImpl::Instance().ReportDesync(user); }
    void PeerFileAccessBegins() override { MPPS::DakMppsImpl::Instance().FileAccess(true); }
    void PeerFileAccessEnds() override { MPPS::DakMppsImpl::Instance().FileAccess(false); }
    // ---- In-match chat: the quick-chat keys reach the session's chat face.
    bool PeerChatAllowed() override { return MPPS::TheSessionChat().Manager() != nullptr; }
    bool NetworkChatAllowed() override { return MPPS::TheSessionChat().ChatEnabled(); }
    bool QuickChatReady(std::int32_t message) override { return MPPS::TheSessionChat().QuickChatReady(message); }
    void SendChat(std::uint16_t type, std::uint16_t value) override
    {
        if (type == kQuickChatType)
            MPPS::TheSessionChat().SendQuickChat(value);
    }

    // Tests: the session the waiting flag is read from (null: the engine's).
    MPPS::DakMppsImpl* m_session = nullptr;

private:
    MPPS::DakMppsImpl& Own() { return m_session ? *m_session : MPPS::DakMppsImpl::Instance(); }
    bool m_waiting = false;
    std::uint32_t m_waitStamp = 0;
    bool m_overlayShown = false;
    std::int32_t m_overlaySelection = -1;
};

SessionPeer g_peer;

MPPS::DakMppsImpl& Session()
{
    return MPPS::DakMppsImpl::Instance();
}

// The pause menu's quit request (GuiQuitGame), set once per match.
std::atomic_ref<std::int32_t> MenuQuitFlag()
{
    return std::atomic_ref<std::int32_t>(GuiDazuri().quitRequested);
}

// The teams the back end sets up; the rest of the record reaches the
// settings through the set-up callback.
void ApplyMatchTeams(Tarn::CParMatch& m)
{
    SETTINGS_setInt("HOME_TEAM", m.teams[0].dbId);
    SETTINGS_setInt("AWAY_TEAM", m.teams[1].dbId);
}

} // namespace

MAIN_PeerSession& MatchPeerSession(MPPS::DakMppsImpl* session)
{
    g_peer.m_session = session;
    return g_peer;
}

bool MatchHelpOverlayShown()
{
    return g_peer.OverlayShown();
}

std::int32_t MatchHelpOverlayPage()
{
    return g_peer.OverlaySelection();
}

// What the session reads of the running match and how it stops it.
MPPS::DakMppsImpl::MatchHooks EngineMatchHooks()
{
    MPPS::DakMppsImpl::MatchHooks h;
    h.matchOver = [] { return (MAIN_matchSim().Flags() & MAIN_MatchSim::kFlagOver) != 0; };
    h.totalGoals = [] { return MAIN_matchSim().Score(0) + MAIN_matchSim().Score(1); };
    // The online quit timer stands while the match is paused (a peer's
    // pause), a replay plays or a scripted sequence runs.
    h.clockStopped = [] {
        return MAIN_pauseFlags().Paused() || matchscene_replayPlaying() || NIS_isPlaying() ||
               MAIN_matchSim().ScriptedSequenceActive();
    };
    // A peer's pause: the engine's paused flag and bit 0x10 of its pause
    // flags, which pad vibration rests on.
    h.peerPause = [](bool on) { MAIN_pauseFlags().SetPeerPause(on); };
    // Whatever held or slowed the match meanwhile (the pause menu's tick
    // rate), it goes on at the game speed's rate, 16.16 ticks a second.
    h.resumeTimeStep = [] { g_backEnd.matchRate = GAME_getTicksPerSecond() << 16; };
    h.stopLoop = [] { g_mainLoopState = 3; };
    h.drawLine = [](float x, float y, char const* text) { SGR_printAt(x, y, "%s", text); };
    h.frameNumber = [] { return std::int32_t(MAIN_matchSim().FrameNumber()); };
    h.listening = [] { return DakFactory::Instance().GetCallbacks() != nullptr; };
    h.report = [](std::int32_t kind, std::int32_t user, std::int32_t value) {
        if (IDakCallbacks* callbacks = DakFactory::Instance().GetCallbacks())
            callbacks->OnUserRecordReport(kind, user, value);
    };
    return h;
}

bool IsRecordPathInside(char const* path, std::size_t capacity, std::string const& programFolder,
                        std::string const& userFolder)
{
    if (!path || !Terminated(path, capacity) || !*path)
        return false;
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    std::string resolved;
    if (p[0] != '/')
        return !programFolder.empty() && platform::ResolveInside(programFolder, platform::Utf8ToUtf16(p), resolved);
    // An absolute path names a file below one of the two folders, spelled
    // as given or as the folder's real path.
    namespace fs = std::filesystem;
    for (std::string const* folder : {&programFolder, &userFolder}) {
        if (folder->empty())
            continue;
        std::error_code ec;
        const fs::path real = fs::weakly_canonical(fs::absolute(*folder, ec), ec);
        for (std::string prefix : {fs::absolute(*folder, ec).lexically_normal().string(), real.string()}) {
            while (prefix.size() > 1 && prefix.back() == '/')
                prefix.pop_back();
            if (prefix.empty() || p.size() <= prefix.size() + 1 || p.compare(0, prefix.size(), prefix) != 0 ||
                p[prefix.size()] != '/')
                continue;
            const std::size_t rest = p.find_first_not_of('/', prefix.size());
            return rest != std::string::npos &&
                   platform::ResolveInside(*folder, platform::Utf8ToUtf16(p.substr(rest)), resolved);
        }
    }
    return false;
}

bool IsSafeRecordPath(char const* path, std::size_t capacity)
{
    // The program's folder is where the engine starts (its working folder).
    const char* install = SHELL_installDirectory();
    const std::string program = install[0] ? platform::NativePathUtf8(install) : std::string(".");
    return IsRecordPathInside(path, capacity, program, platform::Utf16ToUtf8(GetUserDataFolder()));
}

DakMatchFactory& DakMatchFactory::Instance()
{
    static DakMatchFactory match;
    return match;
}

std::int32_t DakMatchFactory::SetMatch(Tarn::CParMatch* record, std::int32_t localUsn, std::int32_t localCsn)
{
    if (!record)
        return kSessionFailed;
    m_record = record;
    MAIN_setMatchRecord(record);
    ParvelTarnCallback::Instance().SetRecord(record);
    SHELL_setMatchMouseQuery(LocalUserUsesMouse);
    m_chatLine.clear();
    m_chatColour = 0;
    // In-match chat: the session's chat face hooks into the session.
    MPPS::TheSessionChat().Install();
    m_endRequest = 0;
    m_endReason = 0;
    m_skipRecordCheck = false;
    // A quit asked for in an earlier match's pause menu ends no later one.
    MenuQuitFlag().store(0);
    m_menuQuitTaken = false;
    // The match session's start: the client's reports flow from here on.
    if (auto* callbacks = static_cast<MPPS::DakCallbacksImpl*>(DakFactory::Instance().GetCallbacks()))
        callbacks->Start();
    Tarn::CParMatch& m = *record;
    if (m.mGameSettings.bLoadHighlightsReplay) {
        m.mGameSetup.waitTime = 0;
        m.mGameSetup.enableChatSystem = 0;
        m.mGameSetup.mode = 0;
        m.mGameSetup.userCount = 1;
        m.mGameSetup.localUserIndex = 0;
    }
    m_localUsn = localUsn;
    m_localCsn = localCsn;
    if (m.mGameSetup.mode != 0) {
        SETTINGS_setInt("COMM_USE_UDPRELAY", m.mGameSettings.bForceRelay);
        SETTINGS_setInt("LOCAL_USN", localUsn);
        SETTINGS_setInt("LOCAL_CSN", localCsn);
    }
    // Validation: counts the record gives are clamped into range and
    // written back.
    if (m.mGameSetup.userCount < 0 || m.mGameSetup.userCount > 6)
        m.mGameSetup.userCount = m.mGameSetup.userCount < 0 ? 0 : 6;
    // The session of this match, whatever the last one left.
    Session().ResetSession();
    MAIN_pauseFlags() = EnginePauseFlags {};
    Session().SetMatchHooks(EngineMatchHooks());
    m_state = Session().BeginSession(record, m.mGameSetup.mode == 0 ? MPPS::kSessionOffline : MPPS::kSessionOnline,
                                     std::uint32_t(localUsn), std::uint32_t(localCsn));
    return m_state;
}

std::int32_t DakMatchFactory::UpdateInit()
{
    if (m_record && (m_state == kSessionConnecting || m_state == kSessionReady))
        m_state = Session().PollConnect();
    return m_state;
}

bool DakMatchFactory::PrepareMatch()
{
    if (m_state != kSessionReady || !Session().StartMatch())
        return false;
    m_state = kSessionPrepared;
    // The match input record: record, play back or stay off.
    InputRecord_Start(m_record);
    return true;
}

void DakMatchFactory::Uninitialize()
{
    m_state = 0;
    InputRecord_MatchEnded();
    Session().ResetSession();
    // A match that ended during a peer's pause leaves no pause behind.
    MAIN_pauseFlags() = EnginePauseFlags {};
    // The session's end: every report made so far reaches the client first.
    if (auto* callbacks = static_cast<MPPS::DakCallbacksImpl*>(DakFactory::Instance().GetCallbacks()))
        callbacks->Stop();
    // The client may free its record once the match object has let go.
    m_record = nullptr;
    MAIN_setMatchRecord(nullptr);
    ParvelTarnCallback::Instance().SetRecord(nullptr);
    SETTINGS_setInt("OPTIONS/WIDESCREEN", 0);
}

std::int32_t DakMatchFactory::RequestEnd()
{
    std::int32_t expected = 0;
    if (m_endRequest.compare_exchange_strong(expected, 1)) {
        m_endReason = 3;
        Session().RequestEnd(3);
        return 0;
    }
    return expected;
}

bool DakMatchFactory::TakeMenuQuit()
{
    if (m_menuQuitTaken || !m_record || MenuQuitFlag().load() == 0)
        return false;
    m_menuQuitTaken = true;
    return true;
}

MAIN_MatchHost& DakMatchFactory::Host()
{
    return g_host;
}

bool DakMatchFactory::AddUser(std::int32_t index, Tarn::SUser const* user)
{
    if (!m_record || !user || index < 0 || index > 5 || m_record->mGameSetup.userCount >= 6)
        return false;
    if (!Terminated(user->name, sizeof user->name) || !user->name[0])
        return false;
    if (!Session().AddPeer(index, *user))
        return false;
    m_state = Session().State();
    return true;
}

std::int32_t DakMatchFactory::RemoveUser(char const* name)
{
    if (!m_record || !name)
        return 0;
    if (Session().RemovePeerByName(name) == 0)
        return 0;
    m_state = Session().State();
    return 1;
}

std::int32_t DakMatchFactory::GetUserConnectionState(char const* name)
{
    if (!m_record || !name || m_state == 0)
        return CSTATE_INVALID;
    Tarn::CParMatch const& m = *m_record;
    const int local = m.mGameSetup.localUserIndex;
    if (local >= 0 && local < 6 && std::strncmp(m.users[local].name, name, sizeof m.users[local].name) == 0)
        return CSTATE_LOCAL;
    return Session().GetPeerStatus(name);
}

std::int32_t DakMatchFactory::GetTotalLatency()
{
    return Session().GetLinkGroupTotal();
}

std::int32_t DakMatchFactory::GetUserLatency(char const* name)
{
    // Only an online session keeps the ping monitor that measures its
    // peers; without one the value is 0.
    if (!m_record || !name || m_state == 0 || m_record->mGameSetup.mode == 0)
        return 0;
    return Session().GetPeerLinkState(name);
}

void DakMatchFactory::PostChatMessage(char const* text, std::int32_t colour)
{
    // The chat box lives with the match set up; outside one there is none.
    if (!m_record || !text)
        return;
    m_chatLine.assign(text, strnlen(text, 256));
    m_chatColour = colour;
    MPPS::TheSessionChat().AddChatLine(text, colour);
}

std::int32_t ReadPeerPort(Settings& settings, bool& portIniRead)
{
    if (!settings.Exists("PORT") && !portIniRead) {
        portIniRead = true;
        settings.LoadFile("port.ini", "");
    }
    return settings.Exists("PORT") ? settings.GetInt("PORT") : -1;
}

// The client's texts go to the engine's notice board, which the HUD reads;
// each is read up to its bound even when the client left it unterminated.
void DakMatchFactory::SetHudMessage(char const* text, std::int32_t durationMs, std::int32_t style)
{
    if (!text)
        return;
    const std::string t(text, strnlen(text, 1023));
    NoticeBoard::Get().SetMessage(t.c_str(), durationMs, style);
}

bool DakMatchFactory::ShowBoxMessage(char const* text, std::int32_t durationMs)
{
    const std::string t = text ? std::string(text, strnlen(text, 1023)) : std::string();
    return NoticeBoard::Get().SetNotice(t.c_str(), durationMs > 0 ? durationMs : 0);
}

void DakMatchFactory::ShowNotice(char const* first, char const* second)
{
    if (!first || !second)
        return;
    const std::string a(first, strnlen(first, 255)), b(second, strnlen(second, 255));
    NoticeBoard::Get().SetTwoLine(a.c_str(), b.c_str());
}

bool DakMatchFactory::ScreenshotSaved()
{
    if (!m_record || m_record->mGameSettings.bLoadHighlightsReplay)
        return false;
    const char* text = m_record->screenshotSavedText;
    return NoticeBoard::Get().SetNotice(std::string(text, strnlen(text, sizeof m_record->screenshotSavedText)).c_str(),
                                        kScreenshotNoticeMs);
}

std::int32_t DakMatchFactory::AnswerPausePrompt(std::int32_t answer, std::int32_t peer)
{
    // The session's list leaves the local user out.
    const std::int32_t local = m_record ? m_record->mGameSetup.localUserIndex : 0;
    m_pauseAnswer = answer;
    m_pausePeer = peer > local ? peer - 1 : peer;
    Session().ResolvePause(peer, answer);
    return 0;
}

char const* DakMatchFactory::GetMismatchReport(std::int32_t index)
{
    return Session().GetMismatchReport(index);
}

std::int32_t DakMatchFactory::GetPeerPort()
{
    return ReadPeerPort(Settings::Instance(), m_portIniRead);
}

std::int32_t DakMatchFactory::RunMatch()
{
    const bool completed = RunBody();
    if (completed && m_record)
        return m_record->status;
    return kRunNotRun;
}

// A match of game type 0 is played in the engine's loop; any other is only
// simulated for its result, without the loop and without the display.
bool DakMatchFactory::RunBody()
{
    DakRenderPlayer::Instance().ReleaseScene();
    if (!m_record)
        return false;
    Tarn::CParMatch& m = *m_record;
    Tarn::SGameSettings& gs = m.mGameSettings;
    if (gs.bLoadHighlightsReplay) {
        // A saved highlight (its magic and version), not merely a file, where
        // the match saved it and the back end's start reads it: the record's
        // name in the save folder.
        std::string saved;
        if (!MAIN_highlightSavePath(m, &saved) || !IsHighlightsFile(platform::NativePathUtf8(saved).c_str()))
            return false;
        if (gs.bSaveHighlightsMovie && !IsSafeRecordPath(gs.movieFilePath, sizeof gs.movieFilePath))
            return false;
    }
    DakFactory& factory = DakFactory::Instance();
    IDakCallbacks* callbacks = factory.GetCallbacks();

    if (m.mGameType != 0) {
        ApplyMatchTeams(m);
        if (MAIN_simulateMatch(m)) {
            g_host.MatchFinished(m);
            m.mismatchReport = Tarn::kNoMismatchReport;
            m.status = kRunPlayed;
            // The simulation ran to its end: "game over", not the running
            // value the session wrote at its start.
            m.eState = 0;
        }
        return true;
    }
    if (m_state != kSessionPrepared)
        return false;
    // An engine that is shutting down plays no match: that is no run.
    if (g_mainBusy)
        return false;

    factory.StartMatchDisplay();
    // The HUD chat's quick-chat phrases, fitted to its lines.
    MPPS::TheSessionChat().PrepareQuickChatTexts(m);
    m.eState = 6;
    ApplyMatchTeams(m);
    TheMatchEventQueue().Clear();
    m.mismatchReport = Tarn::kNoMismatchReport;
    // The match's own failures (its set-up) write their codes over this.
    m.status = kRunPlayed;
    MAIN_setMatchHost(&g_host);
    MAIN_setPeerSession(&g_peer);
    MAIN_setPresentation(&MatchPresentation());
    MatchPerformance_GameStartBegins();
    Telemetry_MatchBegins(m);
    {
        // A fault in the match leaves a crash dump in the working folder
        // (Chinese configuration); the process still ends after it.
        CrashDumpGuard guard(TheSetupServices().IsChinese());
        MAIN_enterGame();
    }
    MAIN_setPeerSession(nullptr);
    MAIN_setPresentation(nullptr);
    MAIN_setMatchHost(nullptr);
    MAIN_BackEndCounts const& counts = g_mainBackEndCounts;
    std::fprintf(stderr, "BE: match played: %d passes, %d engine ticks, %d frames\n", counts.passes, counts.ticks,
                 counts.frames);
    // The benchmarks' figures: the passes' wall time and the loop's waits
    // for a tick's input (online, for the peers' packages).
    std::fprintf(stderr,
                 "BE: match wall time %.3f s; input waits %d, %.4f ms a tick on average, worst %.3f ms\n",
                 double(counts.wallMicros) / 1e6, counts.inputWaits,
                 counts.ticks > 0 ? double(counts.inputWaitMicros) / 1000.0 / counts.ticks : 0.0,
                 double(counts.worstInputWaitMicros) / 1000.0);
    // How the match ended, as the session records it: the client's end
    // request (3), else a match that ran to its end (0, "game over"); the
    // running value (6) stays on a match left otherwise.
    // Saved highlights that could not be played are no replay: the client
    // must not report a movie saved.
    if (gs.bLoadHighlightsReplay && g_backEnd.savedHighlightsUnplayed)
        m.status = kRunNotRun;
    if (m_endReason == 3) {
        m.mGameSetup.sessionAborted = 1;
        m.eState = 3;
    } else if (m.eState == 6 && GAME_backEndSim().ResultsWritten()) {
        m.eState = 0;
    }
    Telemetry_MatchEnds(m);
    std::fprintf(stderr, "BE: match ended: state %d, aborted %d\n", m.eState, m.mGameSetup.sessionAborted);
    factory.SetMatchDisplay(false);
    // The back end has ended: the match's images go.
    HudImages_Clear();
    if (callbacks)
        static_cast<MPPS::DakCallbacksImpl*>(callbacks)->Drain();
    return true;
}

void DakMatchFactory::ResetForTesting()
{
    m_record = nullptr;
    m_state = 0;
    m_endRequest = 0;
    m_endReason = 0;
    m_menuQuitTaken = false;
    NoticeBoard::Get().Clear();
    m_chatLine.clear();
    m_pauseAnswer = 0;
    m_pausePeer = -1;
    m_chatColour = 0;
}

} // namespace GWC
