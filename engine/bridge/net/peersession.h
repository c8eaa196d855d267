#pragma once
// The engine's peer play session: turns the match record's user list into
// live connections to the other engines (through the connection factory on
// the network core), makes every engine start alike before kick-off (the
// record digests and one seed) and records why an online match ended. An
// offline match runs in the same object with the local user as its only
// peer, connected at once.
//
// All of it runs on the match thread; only RequestEnd may come from
// another thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/bridge/net/matchchecksum.h"
#include "engine/bridge/net/pingmonitor.h"
#include "engine/interface/parmatch.h"

namespace OrbaInput {
class InputDistributionInterface;
}

namespace SoccerNet {
class Interface;
class ConnectionFactory;
} // namespace SoccerNet

namespace MPPS {

class InputRecorder;

constexpr int kSessionUsers = 6;
// The match events the session reports for the bus's period start (24) and
// period end whistle (4).
constexpr std::uint32_t kPeriodStartReport = 0xF0ADF41Du;
constexpr std::uint32_t kPeriodEndReport = 0xDE4DB7EFu;
// The bus events the session listens to, with the payload sizes it takes.
constexpr std::int32_t kBusPeriodStart = 24, kBusPeriodEnd = 4, kBusPauseEnds = 178, kBusPauseBegins = 177;

// The index GetMismatchReport answers for: the record's word holds it, not
// an address (the record goes to the server).
constexpr std::int32_t kMismatchReportIndex = 1;

enum PeerSessionState : std::int32_t {
    kPeerIdle = 0,
    kPeerConnecting = 1,
    kPeerConnected = 2,
    kPeerStarted = 3,
    kPeerFailed = 4,
};

// The session's kinds: one engine alone (mode 0) or online.
enum PeerSessionKind : std::int32_t { kSessionOffline = 1, kSessionOnline = 2 };

// The running value of eState while a session connects and plays.
constexpr std::int32_t kEndRunning = 6;
constexpr std::int32_t kSideSpectator = 2;

// How long a peer's pause may last before the match ends with 12.
constexpr std::uint32_t kPeerPauseLimitMs = 60000;
// The network statistics: first line, line step, and the frames counted
// before a latency report is stamped.
constexpr float kNetStatsX = 200.0f, kNetStatsY = 100.0f, kNetStatsLine = 10.0f;
constexpr std::int32_t kNetStatsFrames = 300;
// The end reasons while the match runs (the record's eState).
constexpr std::int32_t kEndGameOver = 0;
constexpr std::int32_t kEndLocalLinkLost = 2;
constexpr std::int32_t kEndPeerLost = 4;
constexpr std::int32_t kEndQuitKey = 7;
constexpr std::int32_t kEndNoPlayerLeft = 9;
constexpr std::int32_t kEndSpectatorLinkLost = 10;
constexpr std::int32_t kEndPeerLostRanked = 11;
constexpr std::int32_t kEndPauseTooLong = 12;
// The presentation ended an online match at a period's end with a second
// peer still present.
constexpr std::int32_t kEndPeriodWithPeer = 8;
// How a peer lost is answered (ResolvePause).
enum PeerLossResolution : std::int32_t { kLossEndsMatch = 0, kLossDropsPeer = 1, kLossEndsRanked = 2 };

struct LatencyReport {
    std::int32_t localIndex = 0;
    struct Entry {
        std::int32_t present = 0;
        std::int32_t latencyMs = 0;
    } users[6];
};

struct PeerSlot {
    Tarn::SUser user {};
    std::int32_t connectionId = -1;
    bool isLocal = false;
    bool present = false;
    std::int32_t latencyMs = 0;
};

// Whether a record's user table may start a session: one local player (or
// a highlights replay) offline; online at most six users, a local index
// inside the table, players first and spectators last with at least two
// players before the first spectator.
bool ValidSessionSetup(Tarn::CParMatch const& m);

// Users behind one address get distinct ports: each later user with the
// address of an earlier one takes the next port above the highest of all.
// The local user's new port is written to localPort as well.
void AssignSharedAddressPorts(Tarn::CParMatch& m);

class DakMppsImpl final : public SoccerNet::PingMonitorCallback {
public:
    // What the session works through; every null member is the engine's
    // own (the online module's core, the process's connection factory and
    // input fetcher, the module's sync barrier, the simulation's generator
    // and the seeding of every generator).
    struct Parts {
        SoccerNet::Interface* core = nullptr;
        SoccerNet::ConnectionFactory* factory = nullptr;
        OrbaInput::InputDistributionInterface* fetcher = nullptr;
        std::function<void(std::uint32_t)> barrier;
        std::function<std::uint32_t()> draw;
        std::function<void(std::uint32_t)> seed;
        // Clears the online module's status at the set-up and the end.
        std::function<void()> clearModule;
        // The match input record the session plays from or records into.
        InputRecorder* recorder = nullptr;
    };

    // What the session asks of the match while it runs; every null member
    // is a match that is never over, has no score, whose clock always runs,
    // with no client listening. The bridge installs the engine's own.
    struct MatchHooks {
        std::function<bool()> matchOver;
        std::function<std::int32_t()> totalGoals;
        // The match clock stands (a pause, a replay, a sequence).
        std::function<bool()> clockStopped;
        // A peer's pause begins (true) or ends (false).
        std::function<void(bool)> peerPause;
        // The match's time step back at its game speed's tick rate, as the
        // pause's answer resumes the match.
        std::function<void()> resumeTimeStep;
        // Stops the match loop (the engine's run state 3).
        std::function<void()> stopLoop;
        // A report to the client: (kind, user index, value).
        std::function<void(std::int32_t, std::int32_t, std::int32_t)> report;
        // The client listens (its callbacks are set); null: it listens
        // whenever report is set.
        std::function<bool()> listening;
        // A latency report: the local index, each user's presence and
        // latency, when a peer is above the limit.
        std::function<void(LatencyReport const&)> latencyReport;
        // The network statistics: one text line at (x, y) over the frame,
        // and the match's frame number.
        std::function<void(float, float, char const*)> drawLine;
        std::function<std::int32_t()> frameNumber;
    };

    static DakMppsImpl& Instance();
    DakMppsImpl() = default;
    explicit DakMppsImpl(Parts parts) : m_parts(std::move(parts)) {}
    DakMppsImpl(DakMppsImpl const&) = delete;
    DakMppsImpl& operator=(DakMppsImpl const&) = delete;

    // Starts the session for the record (kept, not copied: the factory
    // owns it until the match ends); answers the new state.
    std::int32_t BeginSession(Tarn::CParMatch* record, std::int32_t kind, std::uint32_t localSerial,
                              std::uint32_t localCsn = 0);
    std::int32_t PollConnect();
    // Connected: the core's start handshake (online) and state 3. False in
    // any other state.
    bool StartMatch();
    void ResetSession();
    // The window closes under a match: the peers' links and the
    // connections go at once (the session's state and record stay for the
    // match's end).
    void CloseConnections();
    // The first reason requested stays, from whichever thread.
    void RequestEnd(std::int32_t reason);
    void SkipDigestExchange() { m_skipDigest = true; }

    bool AddPeer(std::int32_t slot, Tarn::SUser const& user);
    std::int32_t RemovePeerByName(char const* name);
    void DropPeer(std::int32_t index);

    // The named user's connection state (the client's CSTATE values).
    std::int32_t GetPeerStatus(char const* name);
    // The ping monitor's average latency of the named user's link: 0
    // without a session or a monitor, -1 before its first average or for a
    // user without a link.
    std::int32_t GetPeerLinkState(char const* name);
    // The sum of every link's average at the monitor's last update.
    std::int32_t GetLinkGroupTotal();
    // A link went silent (1) or was lost (2): its user leaves the session.
    void OnPingEvent(SoccerNet::LinkHolder* holder, int reason) override;
    // The holder of a peer's link; null for the local user, spectators and
    // before the links are built.
    SoccerNet::LinkHolder* LinkHolderOf(int peer);

    // Before the first tick: the peers announced to the input fetcher, the
    // digests compared and one seed for every engine. False: the match does
    // not start (eState says why).
    bool BeginDazuriMatch();
    void FinishMatch();
    // The input record's modes as the session sees them: a record played
    // back, and whether the match it holds was an online one (the loaded
    // record's game mode, which the recorder hands over as it starts).
    void SetReplayedGameMode(std::int32_t mode) { m_replayedGameMode = mode; }
    bool ReplayingRecord() const;
    bool ReplayingOnlineMatch() const { return ReplayingRecord() && m_replayedGameMode == 1; }
    // The text of the report the record's word names; null for any other
    // index or when there is none.
    char const* GetMismatchReport(std::int32_t index) const;

    void SetMatchHooks(MatchHooks hooks) { m_hooks = std::move(hooks); }
    // Each frame: the quit timer, the end request acted on, the watch on a
    // peer's pause and, while switched on, the network statistics.
    void Update(std::uint32_t nowMs);
    void EndSession(std::int32_t reason);
    // An online match that runs (the record's online mode, past StartMatch).
    bool OnlineMatchRunning() const;
    // The presentation's end of an online match at a period's end: the
    // links go, eState becomes 8 while a second peer is present (0 when
    // this engine was left alone) and the loop stops.
    void EndAtPeriodEnd();
    // The input distribution lost a user's link.
    void OnLinkLost(std::int32_t userIndex);
    // The sync words of a user's packages parted from the others' (the
    // input end step): handled as the loss of that user's link, so the
    // trace of random draws stops where the engines parted. A user already
    // dropped is not reported again.
    void ReportDesync(std::int32_t userIndex);
    // The network core's reports on one connection.
    void OnPeerLost(std::int32_t connectionId);
    void OnPeerPaused(std::int32_t connectionId, std::uint32_t nowMs);
    void OnLatencyReport(std::int32_t connectionId, std::int32_t latencyMs);
    // The match's events the session follows (the event bus's listeners,
    // registered for every match from BeginSession on): the period's start
    // (24) and its end whistle (4) go to the client as match events; the
    // pause menu's opening (177) hides the chat window and its end (178)
    // shows it again.
    void OnMatchBusEvent(std::int32_t id);
    // The client's answer to a peer's pause, for the user of that index.
    void ResolvePause(std::int32_t userIndex, std::int32_t resolution);
    bool PausedByPeer() const { return m_pausedByPeer; }
    // The network statistics each frame draws (the match's network overlay
    // key): the toggle answers the new switch.
    bool ToggleNetStats() { return m_showNetStats = !m_showNetStats; }
    bool ShowingNetStats() const { return m_showNetStats; }
    bool TwoPlayerPeerLeft() const { return m_twoPlayerPeerLeft; }
    // The input record: a peer's link was lost in this match, so the
    // random draws are no longer the same on every engine.
    bool PeerLost() const { return m_peerLostSeen; }
    std::int32_t Resolution() const { return m_resolution; }
    bool QuitTimerRunning() const { return m_quitElapsedMs < m_quitLimitMs; }
    // The quit key's early quit: while the record allows it (armed once a
    // match) and the quit timer still runs, the key ends the match with 7,
    // an early quit, instead of the in-match menu's plain leave.
    std::int32_t QuitRequestsLeft() const
    {
        return m_quickQuitAllowed && m_quickQuitArmed && QuitTimerRunning() ? 1 : 0;
    }
    void QuitCommand();
    std::uint32_t QuitTimerElapsed() const { return m_quitElapsedMs; }
    std::uint32_t QuitTimerLimit() const { return m_quitLimitMs; }
    // The early-exit time: the tick (of Update's clock) at which the quit
    // timer reached its limit, from when leaving is no longer early; false
    // while it has not.
    bool EarlyExitTime(std::uint32_t* at) const
    {
        if (m_quitPassed && at) *at = m_quitPassedMs;
        return m_quitPassed;
    }
    bool IsLocalSpectator() const;
    // A match file is read (a presentation pack), or the match loads:
    // online the peers' time-outs stand still meanwhile, so that a slow read
    // drops nobody (a peer still loading sends nothing). The calls nest; a
    // peer's pause keeps them suspended.
    void FileAccess(bool begins);

    // ---- In-match chat: the session's chat face (engine/bridge/sessionchat)
    // sits above this library and hooks in here.
    struct ChatHooks {
        std::function<void()> create;   // BeginDazuriMatch of an online match
        std::function<void()> receive;  // each frame, from Update
        std::function<void(bool)> show; // a peer's pause hides it, its end shows it
        std::function<void()> destroy;  // FinishMatch
    };
    void SetChatHooks(ChatHooks hooks) { m_chatHooks = std::move(hooks); }
    void CreateChat()
    {
        if (m_chatHooks.create)
            m_chatHooks.create();
    }
    void ReceiveChat()
    {
        if (m_chatHooks.receive)
            m_chatHooks.receive();
    }
    void ShowChat(bool on)
    {
        if (m_chatHooks.show)
            m_chatHooks.show(on);
    }
    // The network core the session plays on (its "chat" packets).
    SoccerNet::Interface& NetworkCore() { return Core(); }
    OrbaInput::InputDistributionInterface& InputFetcher() { return Fetcher(); }
    // ---- end of the chat block

    std::int32_t State() const { return m_state; }
    std::int32_t LinkStage() const { return m_linkStage; }
    std::int32_t PeerCount() const { return m_peerCount; }
    std::int32_t LocalIndex() const { return m_localIndex; }
    PeerSlot const& Peer(int i) const { return m_peers[i]; }
    std::int32_t EndReason() const { return m_endReason; }
    bool EndRequested() const { return m_endRequested.load() != 0; }
    std::uint32_t Seed() const { return m_seed; }
    ChecksumMismatchReport const& Mismatch() const { return m_mismatch; }
    Tarn::CParMatch* Record() const { return m_record; }
    std::int32_t CountPresentPlayers() const;
    bool IsAlone() const;

private:
    SoccerNet::Interface& Core();
    SoccerNet::ConnectionFactory& Factory();
    // A peer leaves the input distribution and the core (not yet the
    // connection factory, whose removal closes the link).
    void LetGoOfConnection(int index);
    OrbaInput::InputDistributionInterface& Fetcher();
    InputRecorder& Recorder() const;
    // A played-back online match: the recorded users after the first take
    // their packages from the record, not from a connection.
    void AnnounceReplayedUsers();
    void Barrier(std::uint32_t value);
    bool StartCommon();
    bool ConnectAll(bool announce);
    bool ConnectOne();
    bool StartFactory(int first, int count);
    bool SynchronizePeers();
    void FailBeforeKickOff(std::int32_t reason);

    void EndBeforeTheWhistle(std::int32_t reason);
    void DrawNetStats();
    void BuildLinks();
    void DestroyLinks();
    bool MatchOver() const { return m_hooks.matchOver && m_hooks.matchOver(); }
    // The client's callbacks take the session's reports.
    bool Listening() const;

    Parts m_parts;
    MatchHooks m_hooks;
    ChatHooks m_chatHooks;
    // The link holders handed to the ping monitor, one per remote player
    // in peer order, and the peer each stands for.
    SoccerNet::LinkHolder m_links[kSessionUsers];
    std::int32_t m_linkPeer[kSessionUsers] = {-1, -1, -1, -1, -1, -1};
    std::unique_ptr<SoccerNet::PingMonitor> m_ping;
    std::int32_t m_resolution = kLossEndsMatch;
    bool m_pausedByPeer = false;
    std::int32_t m_fileAccessDepth = 0;
    std::uint32_t m_pauseStartMs = 0;
    bool m_twoPlayerPeerLeft = false;
    std::uint32_t m_quitElapsedMs = 0, m_quitLastMs = 0, m_quitLimitMs = 0;
    std::uint32_t m_quitPassedMs = 0;
    bool m_quickQuitAllowed = false, m_quickQuitArmed = false;
    bool m_quitPassed = false;
    std::int32_t m_latencyLimitMs = 0;
    bool m_statsReported = false;
    bool m_showNetStats = false;
    std::int32_t m_statsFrameCount = 0, m_statsReportFrame = 0;
    Tarn::CParMatch* m_record = nullptr;
    std::int32_t m_kind = 0;
    std::int32_t m_state = kPeerIdle;
    std::int32_t m_linkStage = 0;
    PeerSlot m_peers[kSessionUsers];
    std::int32_t m_slotIndex[kSessionUsers] = {-1, -1, -1, -1, -1, -1};
    std::int32_t m_peerCount = 0;
    std::int32_t m_localIndex = 0;
    std::uint32_t m_localSerial = 0;
    std::uint32_t m_localCsn = 0;
    std::atomic<std::int32_t> m_endRequested {0};
    std::int32_t m_endReason = 0;
    bool m_skipDigest = false;
    bool m_peerLostSeen = false;
    std::int32_t m_replayedGameMode = -1;
    std::uint32_t m_seed = 0;
    ChecksumMismatchReport m_mismatch;
    std::string m_mismatchText;
};

} // namespace MPPS
