#include "engine/bridge/net/peersession.h"

#include "engine/bridge/net/connfactory.h"
#include "engine/bridge/net/core.h"
#include "engine/bridge/net/dazuri.h"
#include "engine/bridge/net/inputrecord.h"
#include "engine/bridge/net/peersync.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/inputstep.h"
#include "engine/main/matchhost.h"
#include "engine/platform/notice/noticeboard.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/players/ssrand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace MPPS {
namespace {

bool IsSpectator(Tarn::SUser const& u)
{
    return u.sideAssignment == kSideSpectator;
}

// A user's name as text: the record's field may lack its terminator.
std::string UserName(Tarn::SUser const& u)
{
    return std::string(u.name, strnlen(u.name, sizeof u.name));
}

SoccerNet::ClientRecord Descriptor(Tarn::SUser const& u)
{
    SoccerNet::ClientRecord r;
    r.address = r.lanAddress = u.address;
    r.gamePort = std::uint16_t(u.port > 0 && u.port < 65536 ? u.port : 0);
    std::memcpy(r.name, u.name, sizeof r.name);
    return r;
}

// The network core's handlers carry no object: they reach the process's
// session.
void PeerLostHandler(int connection, std::uint32_t)
{
    DakMppsImpl::Instance().OnPeerLost(connection);
}

void LatencyHandler(int connection, std::uint32_t latencyMs)
{
    DakMppsImpl::Instance().OnLatencyReport(connection, std::int32_t(latencyMs));
}

void PeerPausedHandler(int connection, std::uint32_t)
{
    DakMppsImpl::Instance().OnPeerPaused(connection, SoccerNet::Tick());
}

void SessionBusListener(std::int32_t id, const void*)
{
    DakMppsImpl::Instance().OnMatchBusEvent(id);
}

// Runs at every match's start, on the table the last match's end cleared.
void RegisterSessionListeners()
{
    EVENTBUS_register(kBusPeriodStart, 8, SessionBusListener);
    EVENTBUS_register(kBusPeriodEnd, 16, SessionBusListener);
    EVENTBUS_register(kBusPauseEnds, 20, SessionBusListener);
    EVENTBUS_register(kBusPauseBegins, 20, SessionBusListener);
}

} // namespace

bool ValidSessionSetup(Tarn::CParMatch const& m)
{
    Tarn::SGameSetup const& s = m.mGameSetup;
    // One engine alone: its one local player, or no user at all (the
    // engine's own matches: the computer against itself).
    if (s.mode == 0)
        return m.mGameSettings.bLoadHighlightsReplay || s.userCount == 0 ||
               (s.userCount == 1 && s.localUserIndex == 0 && !IsSpectator(m.users[0]));
    if (s.userCount < 0 || s.userCount > kSessionUsers || s.localUserIndex < 0 || s.localUserIndex >= kSessionUsers)
        return false;
    int players = 0;
    bool spectators = false;
    for (int i = 0; i < s.userCount; ++i) {
        if (IsSpectator(m.users[i])) {
            if (players < 2)
                return false;
            spectators = true;
        } else if (spectators) {
            return false;
        } else {
            ++players;
        }
    }
    return true;
}

void AssignSharedAddressPorts(Tarn::CParMatch& m)
{
    const int n = m.mGameSetup.userCount;
    std::int32_t highest = 0;
    for (int i = 0; i < n; ++i)
        highest = std::max(highest, m.users[i].port);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (m.users[j].address != m.users[i].address)
                continue;
            m.users[j].port = ++highest;
            if (j == m.mGameSetup.localUserIndex)
                m.mGameSetup.localPort = highest;
        }
}

DakMppsImpl& DakMppsImpl::Instance()
{
    static DakMppsImpl session;
    return session;
}

SoccerNet::Interface& DakMppsImpl::Core()
{
    if (m_parts.core)
        return *m_parts.core;
    SoccerNet::Interface* core = ORBA::Dazuri::GetCore();
    if (!core)
        SoccerNet::Core::Instance(&core);
    return *core;
}

SoccerNet::ConnectionFactory& DakMppsImpl::Factory()
{
    return m_parts.factory ? *m_parts.factory : SoccerNet::TheConnectionFactory();
}

OrbaInput::InputDistributionInterface& DakMppsImpl::Fetcher()
{
    return m_parts.fetcher ? *m_parts.fetcher : static_cast<OrbaInput::InputDistributionInterface&>(OrbaInput::TheFetcher());
}

InputRecorder& DakMppsImpl::Recorder() const
{
    return m_parts.recorder ? *m_parts.recorder : TheInputRecorder();
}

bool DakMppsImpl::ReplayingRecord() const
{
    return Recorder().Mode() == kRecordPlaying;
}

void DakMppsImpl::Barrier(std::uint32_t value)
{
    if (m_parts.barrier) {
        m_parts.barrier(value);
        return;
    }
    OrbaInput::InputDistributionInterface& fetcher = Fetcher();
    ORBA::Dazuri::SyncBarrierOn(Core(), value, [&fetcher] { fetcher.Stop(); });
}

std::int32_t DakMppsImpl::BeginSession(Tarn::CParMatch* record, std::int32_t kind, std::uint32_t localSerial,
                                       std::uint32_t localCsn)
{
    if (!record)
        return kPeerFailed;
    Tarn::CParMatch& m = *record;
    if (m.mGameSetup.mode == 1)
        m_linkStage = 0;
    m_peerLostSeen = false;
    m_replayedGameMode = -1;
    m_endReason = kEndRunning;
    for (PeerSlot& p : m_peers)
        p = PeerSlot {};
    for (std::int32_t& s : m_slotIndex)
        s = -1;
    m_mismatch = ChecksumMismatchReport {};
    m_mismatchText.clear();
    // The client's limit above which a peer's latency is reported to it
    // (its record calls the field the input buffer's limit).
    m_latencyLimitMs = m.mGameSettings.inputBufferLimit;
    // The network statistics start afresh: an earlier match's report frame
    // is not this one's.
    m_statsReported = false;
    m_statsFrameCount = m_statsReportFrame = 0;
    if (!ValidSessionSetup(m)) {
        PRINT_printf(PRINT_SYSTEM, "MPPS: the match's user table is not valid: no session\n");
        // Nothing may reach an earlier match's record, which its owner may
        // have freed.
        m_record = nullptr;
        return kPeerFailed;
    }
    m_record = record;
    m_kind = kind;
    if (this == &Instance())
        EVENTBUS_addMatchSetUp(&RegisterSessionListeners);
    m_localSerial = localSerial;
    m_localCsn = localCsn;
    if (kind == kSessionOnline) {
        const bool started = m.mGameSetup.userCount < 2 ? ConnectOne() : ConnectAll(true);
        if (!started) {
            m_state = kPeerFailed;
            m_linkStage = 3;
            return m_state;
        }
        m_state = kPeerConnecting;
        m_linkStage = 1;
        return m_state;
    }
    if (m_state != kPeerIdle && m.mGameSetup.mode != 0)
        return m_state;
    m_endRequested = 0;
    m_peerCount = m.mGameSetup.userCount;
    m_localIndex = m.mGameSetup.localUserIndex;
    m.eState = kEndRunning;
    if (m.mGameSetup.mode == 1) {
        m_state = ConnectAll(false) ? kPeerConnecting : kPeerFailed;
        return m_state;
    }
    m_peerCount = 1;
    m_localIndex = 0;
    m_peers[0].user = m.users[0];
    m_peers[0].connectionId = -1;
    m_peers[0].present = m_peers[0].isLocal = true;
    m_slotIndex[0] = 0;
    m_state = kPeerConnected;
    return m_state;
}

// The part of a connecting start both ways share: only from idle.
bool DakMppsImpl::StartCommon()
{
    if (m_state != kPeerIdle)
        return false;
    m_endRequested = 0;
    m_localIndex = m_record->mGameSetup.localUserIndex;
    m_record->eState = kEndRunning;
    return true;
}

bool DakMppsImpl::ConnectAll(bool /*announce*/)
{
    Tarn::CParMatch& m = *m_record;
    if (m.mGameSetup.mode != 1 || !StartCommon())
        return false;
    m_peerCount = m.mGameSetup.userCount;
    Core().Reset();
    if (m_parts.clearModule)
        m_parts.clearModule();
    else
        ORBA::Dazuri::Reset();
    AssignSharedAddressPorts(m);
    return StartFactory(0, m_peerCount);
}

bool DakMppsImpl::ConnectOne()
{
    if (!StartCommon())
        return false;
    m_peerCount = 1;
    return StartFactory(m_localIndex, 1);
}

// Peers from the record's users [first, first + count), each handed to
// the connection factory with its address and port.
bool DakMppsImpl::StartFactory(int first, int count)
{
    Tarn::CParMatch& m = *m_record;
    SoccerNet::ClientRecord descriptors[kSessionUsers];
    const std::string ownName = UserName(m.users[m_localIndex]);
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        PeerSlot& p = m_peers[k];
        if (i == m_localIndex && m.users[i].address == 0)
            m.users[i].address = Core().GetLocalAddress();
        p.user = m.users[i];
        p.present = true;
        p.isLocal = i == m_localIndex;
        m_slotIndex[k] = i;
        descriptors[k] = Descriptor(m.users[i]);
    }
    if (count == 1)
        m_localIndex = 0;
    SoccerNet::ConnectionFactory& f = Factory();
    f.SetGamePort(m.mGameSetup.localPort > 0 ? m.mGameSetup.localPort : SoccerNet::kFactoryGamePort);
    f.SetLocalIds(m_localSerial, m_localCsn);
    return f.Init(descriptors, count, ownName.c_str(), std::uint32_t(m.mGameSetup.gameId));
}

std::int32_t DakMppsImpl::PollConnect()
{
    if (m_kind == kSessionOnline) {
        if (m_linkStage == 2 && !m_ping)
            BuildLinks();
        if (m_linkStage > 1 && m_ping)
            m_ping->Update();
    }
    if (m_state != kPeerConnecting)
        return m_state;
    SoccerNet::ConnectionFactory& f = Factory();
    f.Update();
    if (f.State() == SoccerNet::kFactoryFailed) {
        m_state = kPeerFailed;
        if (m_kind == kSessionOnline)
            m_linkStage = 3;
        return m_state;
    }
    if (f.State() != SoccerNet::kFactoryEstablished)
        return m_state;
    for (int i = 0; i < m_peerCount; ++i) {
        PeerSlot& p = m_peers[i];
        p.connectionId = p.isLocal ? -1 : f.GetConnectionId(i);
        const int slot = m_slotIndex[i];
        if (m_record && slot >= 0)
            m_record->users[slot].connectionType = f.GetConnectionType(i) == 0 ? 1 : 2;
    }
    m_state = kPeerConnected;
    Core().SuspendTimeouts();
    if (m_kind == kSessionOnline) {
        m_linkStage = 2;
        BuildLinks();
    }
    return m_state;
}

void DakMppsImpl::BuildLinks()
{
    if (m_ping || m_linkStage != 2 || !m_record)
        return;
    int n = 0;
    for (int i = 0; i < m_peerCount; ++i) {
        if (m_peers[i].isLocal || IsSpectator(m_peers[i].user))
            continue;
        const std::string name = UserName(m_peers[i].user);
        m_links[n] = SoccerNet::LinkHolder {0, Factory().GetLinkByName(name.c_str())};
        m_linkPeer[n++] = i;
    }
    m_ping = std::make_unique<SoccerNet::PingMonitor>();
    m_ping->Create(this, m_links, n);
    m_linkStage = 4;
}

void DakMppsImpl::DestroyLinks()
{
    if (!m_ping)
        return;
    m_ping->Destroy();
    m_ping.reset();
    for (int k = 0; k < kSessionUsers; ++k) {
        m_links[k] = SoccerNet::LinkHolder {};
        m_linkPeer[k] = -1;
    }
}

SoccerNet::LinkHolder* DakMppsImpl::LinkHolderOf(int peer)
{
    if (!m_ping)
        return nullptr;
    for (int k = 0; k < kSessionUsers; ++k)
        if (m_linkPeer[k] == peer)
            return &m_links[k];
    return nullptr;
}

std::int32_t DakMppsImpl::GetPeerLinkState(char const* name)
{
    if (m_state <= 0 || !m_ping || !name)
        return 0;
    NetGameLink const* link = Factory().GetLinkByName(name);
    return link ? m_ping->AverageFor(link) : -1;
}

std::int32_t DakMppsImpl::GetLinkGroupTotal()
{
    return m_state > 0 && m_ping ? std::int32_t(m_ping->Sum()) : 0;
}

void DakMppsImpl::OnPingEvent(SoccerNet::LinkHolder* holder, int reason)
{
    // After the final whistle a peer that has finished first closes its
    // link: that is no loss.
    if (m_kind == kSessionOffline || m_endReason != kEndRunning || (reason != 1 && reason != 2) || MatchOver())
        return;
    for (int k = 0; k < kSessionUsers; ++k) {
        const int i = m_linkPeer[k];
        if (&m_links[k] != holder || i < 0 || i >= m_peerCount)
            continue;
        PRINT_printf(PRINT_SYSTEM, "MPPS: the link of peer %d was %s\n", i, reason == 1 ? "silent" : "lost");
        // Out the way a lost peer goes: the input distribution and the
        // core let go of the connection before the factory's removal closes
        // the link under it (the core would go on reading a freed link).
        LetGoOfConnection(i);
        m_slotIndex[i] = -1;
        Factory().RemovePeer(UserName(m_peers[i].user).c_str(), false);
        // The monitor of a lost link stays armed and would report the
        // same link silent 12 s later: that user is out already.
        m_ping->Deactivate(k);
        m_linkPeer[k] = -1;
        return;
    }
}

bool DakMppsImpl::StartMatch()
{
    if (m_state != kPeerConnected)
        return false;
    for (SoccerNet::LinkHolder& h : m_links)
        h.disabled = 0;
    if (m_kind == kSessionOnline)
        Core().Handshake(m_localSerial);
    m_state = kPeerStarted;
    return true;
}

void DakMppsImpl::ResetSession()
{
    DestroyLinks();
    Factory().Shutdown();
    m_record = nullptr;
    m_peerCount = 0;
    m_state = kPeerIdle;
    m_skipDigest = false;
    Settings::Instance().SetInt("OPTIONS/WIDESCREEN", 0);
}

void DakMppsImpl::CloseConnections()
{
    DestroyLinks();
    Factory().Shutdown();
}

void DakMppsImpl::RequestEnd(std::int32_t reason)
{
    std::int32_t expected = 0;
    if (m_endRequested.compare_exchange_strong(expected, 1))
        m_endReason = reason;
}

bool DakMppsImpl::AddPeer(std::int32_t slot, Tarn::SUser const& user)
{
    if (!m_record || slot < 0 || slot >= kSessionUsers || m_record->mGameSetup.userCount >= kSessionUsers ||
        m_peerCount >= kSessionUsers)
        return false;
    // The peer's own port: without it the factory would take this engine's
    // game port, which on one address is this engine itself.
    const SoccerNet::ClientRecord r = Descriptor(user);
    if (!Factory().AddPeer(slot, r))
        return false;
    Tarn::CParMatch& m = *m_record;
    // The record holds its users by slot; the peers are kept in slot order,
    // as the factory keeps its entries: the new one goes last and moves
    // forward past every higher slot.
    const int at = m_peerCount;
    ++m_peerCount;
    ++m.mGameSetup.userCount;
    m_slotIndex[at] = slot;
    m.users[slot] = user;
    m_peers[at] = PeerSlot {};
    m_peers[at].user = user;
    m_peers[at].present = true;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = m_peerCount - 1; i > 0; --i) {
            if (m_slotIndex[i] < 0 || m_slotIndex[i - 1] < 0 || m_slotIndex[i - 1] <= m_slotIndex[i])
                continue;
            std::swap(m_peers[i], m_peers[i - 1]);
            std::swap(m_slotIndex[i], m_slotIndex[i - 1]);
            swapped = true;
        }
    }
    for (int i = 0; i < m_peerCount; ++i)
        if (m_peers[i].isLocal)
            m_localIndex = i;
    DestroyLinks();
    m_state = kPeerConnecting;
    m_linkStage = 1;
    return true;
}

std::int32_t DakMppsImpl::RemovePeerByName(char const* name)
{
    if (!m_record || !name)
        return 0;
    Tarn::CParMatch& m = *m_record;
    for (int i = 0; i < m_peerCount; ++i) {
        if (std::strncmp(m_peers[i].user.name, name, sizeof m_peers[i].user.name) != 0)
            continue;
        if (m_peers[i].isLocal)
            return 0;
        DropPeer(i);
        // The record's users by slot and the peers by place both close up.
        const int slot = m_slotIndex[i];
        if (slot >= 0 && slot < kSessionUsers) {
            for (int k = slot; k + 1 < kSessionUsers; ++k)
                m.users[k] = m.users[k + 1];
            m.users[kSessionUsers - 1] = Tarn::SUser {};
            if (slot < m.mGameSetup.localUserIndex)
                --m.mGameSetup.localUserIndex;
        }
        for (int k = i; k + 1 < m_peerCount; ++k) {
            m_peers[k] = m_peers[k + 1];
            m_slotIndex[k] = m_slotIndex[k + 1] > slot ? m_slotIndex[k + 1] - 1 : m_slotIndex[k + 1];
        }
        for (int k = 0; k < i; ++k)
            if (m_slotIndex[k] > slot)
                --m_slotIndex[k];
        m_peers[m_peerCount - 1] = PeerSlot {};
        m_slotIndex[m_peerCount - 1] = -1;
        --m.mGameSetup.userCount;
        if (i < m_localIndex)
            --m_localIndex;
        --m_peerCount;
        DestroyLinks();
        m_state = kPeerConnecting;
        m_linkStage = 1;
        return 1;
    }
    return 0;
}

void DakMppsImpl::DropPeer(std::int32_t index)
{
    if (index < 0 || index >= m_peerCount)
        return;
    PeerSlot& p = m_peers[index];
    if (m_state < kPeerStarted)
        if (SoccerNet::LinkHolder* h = LinkHolderOf(index)) {
            *h = SoccerNet::LinkHolder {};
            m_ping->Deactivate(int(h - m_links));
        }
    LetGoOfConnection(index);
    const std::string name = UserName(p.user);
    Factory().RemovePeer(name.c_str(), m_state == kPeerStarted);
}

void DakMppsImpl::LetGoOfConnection(int index)
{
    PeerSlot& p = m_peers[index];
    if (p.connectionId >= 0)
        Fetcher().RemovePeer(p.connectionId, index, false);
    p.present = false;
    if (p.connectionId >= 0)
        Core().Disconnect(p.connectionId);
}

std::int32_t DakMppsImpl::GetPeerStatus(char const* name)
{
    constexpr std::int32_t kInvalid = 6;
    if (m_state < 0 || !name)
        return kInvalid;
    SoccerNet::FactoryEntry const* e = Factory().FindPeer(name);
    if (!e)
        return kInvalid;
    if (e->local)
        return 0;
    switch (e->state) {
    case 0:
    case 1:
        return e->attempts != 0 ? 2 : 1;
    case 2:
        return e->attempts != 0 ? 4 : 3;
    case 3:
        return 5;
    default:
        return kInvalid;
    }
}

std::int32_t DakMppsImpl::CountPresentPlayers() const
{
    int n = 0;
    for (int i = 0; i < m_peerCount; ++i)
        n += m_peers[i].present && !IsSpectator(m_peers[i].user);
    return n;
}

bool DakMppsImpl::IsAlone() const
{
    int n = 0;
    for (int i = 0; i < m_peerCount; ++i)
        n += m_peers[i].present;
    return n == 1;
}

bool DakMppsImpl::BeginDazuriMatch()
{
    if (!m_record)
        return false;
    if (this == &Instance()) {
        Core().SetEventHandler(SoccerNet::kEventDropped, PeerLostHandler);
        Core().SetEventHandler(SoccerNet::kEventStatistics, LatencyHandler);
        Core().SetEventHandler(SoccerNet::kEventTimedOut, PeerPausedHandler);
    }
    // An online match played back from its input record is played by this
    // engine alone: no peer is reached, its users' input is the record's.
    const bool online = m_record->mGameSetup.mode == 1 && !ReplayingOnlineMatch();
    m_quickQuitAllowed = m_record->mGameSetup.setupFlag != 0;
    m_quickQuitArmed = true;
    m_quitElapsedMs = m_quitLastMs = m_quitPassedMs = 0;
    m_quitPassed = false;
    m_quitLimitMs =
        online && !IsLocalSpectator() && m_record->mGameSetup.waitTime > 0 ? std::uint32_t(m_record->mGameSetup.waitTime) : 0;
    // An online match with this engine's user playing: the readers of the
    // flag switch to online play.
    if (online && !IsLocalSpectator())
        ORBA::Dazuri::Module().matchActive = true;
    // The HUD's message boards start the match empty.
    NoticeBoard::Get().Clear();
    Settings::Instance().SetInt("DAZURI_GAME_OVER", 0);
    Settings::Instance().SetInt("OPTIONS/RADAR", 1);
    const bool ok = SynchronizePeers();
    // Online the input distribution plays with every peer, once the
    // engines agree: its packages would share the core's queues with the
    // exchanges before kick-off, and the barriers stop it. A match of one
    // engine keeps the local user's input as the engine's start opened it.
    if (ok && ReplayingOnlineMatch())
        AnnounceReplayedUsers();
    if (ok && online) {
        OrbaInput::InputDistributionInterface& fetcher = Fetcher();
        // Started first: the start clears every user's store, which the
        // announcements below open again.
        fetcher.Start();
        fetcher.OpenUser(m_localIndex);
        for (int i = 0; i < m_peerCount; ++i) {
            PeerSlot const& p = m_peers[i];
            if (p.present && !p.isLocal && p.connectionId >= 0)
                fetcher.AddPeer(p.connectionId, i);
        }
    }
    Core().ResumeTimeouts();
    if (ok && online) {
        CreateChat();
        // From kick-off a link that closes takes its user out of the
        // match. A silent one is left to the core's own time-outs, which
        // make it the peer's pause and put the wait to the user: a peer
        // still loading the match is silent for as long as that takes
        // (each engine's time-outs stand still while it loads, FileAccess),
        // and dropped after 12 s he would play on alone.
        if (m_ping)
            m_ping->Activate(-1, false);
    }
    return ok;
}

// A failed exchange before kick-off: the links go and the record says why.
void DakMppsImpl::FailBeforeKickOff(std::int32_t reason)
{
    DestroyLinks();
    m_record->mGameSetup.sessionAborted = 0;
    m_record->eState = reason;
}

// The record's users after the first, as they were recorded, take their
// packages from the record: their stores open beside the local user's,
// and the played-back frames fill them.
void DakMppsImpl::AnnounceReplayedUsers()
{
    OrbaInput::InputDistributionInterface& fetcher = Fetcher();
    fetcher.Start();
    fetcher.OpenUser(0);
    const int users = std::min<int>(m_record->mGameSetup.userCount, kRecordSlots);
    // The live match's input ran on from one period to the next while it
    // had peers (and started again with each period while it had none):
    // the recording's package numbers follow that.
    if (users > 1)
        fetcher.PlayRecordedUsers();
    for (int u = 1; u < users; ++u)
        fetcher.OpenUserStore(u);
    PRINT_printf(PRINT_SYSTEM, "MPPS: playing back an online match of %d users from its input record\n",
                 int(m_record->mGameSetup.userCount));
}

bool DakMppsImpl::SynchronizePeers()
{
    Tarn::CParMatch& m = *m_record;
    // A played-back record plays from its recorded seed: nothing is drawn
    // and nothing exchanged.
    const bool replaying = ReplayingRecord();
    std::uint32_t seed = replaying ? Recorder().Seed()
                         : m_parts.draw ? m_parts.draw()
                                        : SSRand::Next("MPPS::DakMppsImpl::_SynchronizePeers", 1416);
    bool ok = true;
    if (m.mGameSetup.mode == 1 && !replaying) {
        Barrier(m_localSerial);
        SyncPeer view[kSessionUsers];
        for (int i = 0; i < m_peerCount; ++i)
            view[i] = SyncPeer {m_peers[i].connectionId, m_peers[i].isLocal, m_peers[i].present};
        if (!m_skipDigest) {
            const DigestOutcome digests = ExchangeDigests(Core(), m, view, m_peerCount);
            if (!digests.ok) {
                if (digests.endReason == kEndRecordsDiffer) {
                    m_mismatch = digests.report;
                    const int peer = m_mismatch.peerIndex;
                    const std::string name =
                        peer >= 0 && peer < m_peerCount ? UserName(m_peers[peer].user) : std::string();
                    m_mismatchText = DescribeMismatch(m_mismatch, name.c_str());
                    PRINT_printf(PRINT_SYSTEM, "MPPS: %s\n", m_mismatchText.c_str());
                    m.status = kEndRecordsDiffer;
                    m.mismatchReport = kMismatchReportIndex;
                } else {
                    PRINT_printf(PRINT_SYSTEM, "MPPS: a peer's record digest did not come in time\n");
                }
                FailBeforeKickOff(digests.endReason);
                ok = false;
            }
        }
        if (ok) {
            const bool sender = m_localIndex == 0;
            const std::int32_t from = m_peerCount > 0 ? m_peers[0].connectionId : -1;
            if (!ExchangeSeed(Core(), sender, from, &seed)) {
                PRINT_printf(PRINT_SYSTEM, "MPPS: the seed of user 0 did not come\n");
                FailBeforeKickOff(kEndPeersMissing);
                ok = false;
            }
            Barrier(0);
        }
    }
    // The input record: a played-back match plays from the recorded seed,
    // a recorded one keeps the seed it plays from.
    seed = Recorder().MatchSeed(seed);
    m_seed = seed;
    // The match seeds itself from the record as it starts: online the
    // agreed seed is the record's, so every engine plays from it.
    if (ok && m.mGameSetup.mode == 1) {
        m.simEngineRandomSeed = seed;
        PRINT_printf(PRINT_SYSTEM, "MPPS: match seed %u from %s\n", unsigned(seed),
                     replaying ? "the input record" : "user 0");
    }
    if (m_parts.seed)
        m_parts.seed(seed);
    else
        ORBA::Dazuri::SeedGenerators(seed);
    return ok;
}

void DakMppsImpl::FinishMatch()
{
    // The first four users' controllers leave their sides.
    for (int i = 0; i < m_peerCount && i < 4; ++i)
        OrbaInput::ReleaseUserController(i, m_peers[i].user.controllerId);
    if (m_chatHooks.destroy)
        m_chatHooks.destroy();
    if (this == &Instance())
        for (int kind : {SoccerNet::kEventDropped, SoccerNet::kEventStatistics, SoccerNet::kEventTimedOut})
            Core().SetEventHandler(kind, nullptr);
    Core().Reset();
    if (m_parts.clearModule)
        m_parts.clearModule();
    else
        ORBA::Dazuri::Reset();
    if (m_record && m_record->mGameSetup.mode == 1) {
        // The local user's input drives the engine again, as at its start.
        Fetcher().Stop();
        Fetcher().OpenUser(0);
        // What the other users' devices last held goes with them.
        OrbaInput::ResetRemoteUsersDevices();
    }
    m_peerCount = 0;
    ORBA::Dazuri::Module().matchActive = false;
    m_twoPlayerPeerLeft = false;
    m_resolution = kLossEndsMatch;
    m_pausedByPeer = false;
    m_pauseStartMs = 0;
    m_fileAccessDepth = 0;
}

void DakMppsImpl::FileAccess(bool begins)
{
    if (!m_record || m_record->mGameSetup.mode != 1 || m_state != kPeerStarted || ReplayingOnlineMatch())
        return;
    // The reads nest (the match's loading reads the presentation's script
    // files): only the outermost end lets the time-outs run again.
    if (!begins && m_fileAccessDepth == 0)
        return;
    m_fileAccessDepth += begins ? 1 : -1;
    if (m_pausedByPeer || m_fileAccessDepth != (begins ? 1 : 0))
        return;
    if (begins)
        Core().SuspendTimeouts();
    else
        Core().ResumeTimeouts();
}

bool DakMppsImpl::IsLocalSpectator() const
{
    return m_localIndex >= 0 && m_localIndex < m_peerCount && IsSpectator(m_peers[m_localIndex].user);
}

void DakMppsImpl::EndSession(std::int32_t reason)
{
    DestroyLinks();
    if (m_record) {
        m_record->mGameSetup.sessionAborted = reason == kEndQuitKey && QuitTimerRunning() ? 1 : 0;
        m_record->eState = reason;
    }
    m_endReason = reason;
    if (m_hooks.stopLoop)
        m_hooks.stopLoop();
}

bool DakMppsImpl::OnlineMatchRunning() const
{
    return m_record && m_record->mGameSetup.mode == 1 && m_state == kPeerStarted;
}

void DakMppsImpl::EndAtPeriodEnd()
{
    int present = 0;
    for (int i = 0; i < m_peerCount; ++i)
        present += m_peers[i].present;
    EndBeforeTheWhistle(present > 1 ? kEndPeriodWithPeer : kEndGameOver);
}

void DakMppsImpl::QuitCommand()
{
    if (QuitRequestsLeft() == 0)
        return;
    m_quickQuitArmed = false;
    EndSession(kEndQuitKey);
}

// An end the session decides on its own while the match runs.
void DakMppsImpl::EndBeforeTheWhistle(std::int32_t reason)
{
    DestroyLinks();
    if (m_record) {
        m_record->mGameSetup.sessionAborted = 0;
        m_record->eState = reason;
    }
    if (m_hooks.stopLoop)
        m_hooks.stopLoop();
}

void DakMppsImpl::Update(std::uint32_t nowMs)
{
    // A peer's pause is its link's silence: the client's answer decides,
    // not the monitor.
    if (m_ping && !m_pausedByPeer)
        m_ping->Update();
    if (m_quitElapsedMs < m_quitLimitMs) {
        if (m_hooks.totalGoals && m_hooks.totalGoals() > 0)
            m_quitElapsedMs = m_quitLimitMs + 1;
        else if (!(m_hooks.clockStopped && m_hooks.clockStopped()) && m_quitLastMs != 0)
            m_quitElapsedMs += nowMs - m_quitLastMs;
        m_quitLastMs = nowMs;
    }
    if (!m_quitPassed && m_quitElapsedMs >= m_quitLimitMs) {
        m_quitPassed = true;
        m_quitPassedMs = nowMs;
    }
    ReceiveChat();
    if (EndRequested())
        EndSession(m_endReason);
    if (m_showNetStats)
        DrawNetStats();
    if (m_pausedByPeer && nowMs - m_pauseStartMs > kPeerPauseLimitMs) {
        PRINT_printf(PRINT_SYSTEM, "MPPS: a peer's pause lasted more than %u ms\n", unsigned(kPeerPauseLimitMs));
        m_pausedByPeer = false;
        EndBeforeTheWhistle(kEndPauseTooLong);
    }
}

void DakMppsImpl::DrawNetStats()
{
    float y = kNetStatsY;
    char line[96];
    for (int i = 0; i < m_peerCount; ++i) {
        PeerSlot const& p = m_peers[i];
        if (p.isLocal || !p.present)
            continue;
        std::snprintf(line, sizeof line, "Latency [peer %d, connection %d] : %d ms", i, int(p.connectionId),
                      int(p.latencyMs));
        if (m_hooks.drawLine)
            m_hooks.drawLine(kNetStatsX, y, line);
        y += kNetStatsLine;
    }
    if (m_statsReportFrame != 0) {
        std::snprintf(line, sizeof line, "Statistics reported to the hosting application at frame %d!",
                      int(m_statsReportFrame));
        if (m_hooks.drawLine)
            m_hooks.drawLine(kNetStatsX, y, line);
    }
    // Reports within the first 300 frames counted are forgotten; the first
    // one after them stamps its frame and the count starts again.
    if (m_statsFrameCount < kNetStatsFrames) {
        ++m_statsFrameCount;
        m_statsReported = false;
    } else if (m_statsReported) {
        m_statsFrameCount = 0;
        m_statsReportFrame = m_hooks.frameNumber ? m_hooks.frameNumber() : 0;
    }
}

void DakMppsImpl::OnMatchBusEvent(std::int32_t id)
{
    // Online, the period's start and the pause's end would also hold a sync
    // barrier, whose stop of the input distribution in the middle of a
    // lockstep match would drop the packages each engine holds (a different
    // number on each) and stall the match: the engines stay in step
    // through their input alone.
    switch (id) {
    case kBusPeriodStart:
        MatchEvent_Report(kPeriodStartReport, 0, 0, 0);
        break;
    case kBusPeriodEnd:
        MatchEvent_Report(kPeriodEndReport, 0, 0, 0);
        break;
    case kBusPauseEnds:
        ShowChat(true);
        if (m_kind == kSessionOnline)
            m_linkStage = 6;
        break;
    case kBusPauseBegins:
        ShowChat(false);
        if (m_kind == kSessionOnline)
            m_linkStage = 8;
        break;
    default:
        break;
    }
}

void DakMppsImpl::OnLinkLost(std::int32_t userIndex)
{
    m_peerLostSeen = true;
    if (IsLocalSpectator())
        EndSession(kEndSpectatorLinkLost);
    else if (userIndex == m_localIndex)
        EndSession(kEndLocalLinkLost);
    else
        DropPeer(userIndex);
    if (Listening() && !MatchOver())
        m_hooks.report(1, userIndex, 0);
}

bool DakMppsImpl::Listening() const
{
    if (!m_hooks.report)
        return false;
    return !m_hooks.listening || m_hooks.listening();
}

void DakMppsImpl::ReportDesync(std::int32_t userIndex)
{
    // The end step checks every frame and the parted packages stay queued
    // for a while: one report a user.
    if (userIndex < 0 || userIndex >= m_peerCount || !m_peers[userIndex].present)
        return;
    OnLinkLost(userIndex);
}

void DakMppsImpl::OnPeerPaused(std::int32_t connectionId, std::uint32_t nowMs)
{
    for (int i = 0; i < m_peerCount; ++i) {
        if (m_peers[i].isLocal || m_peers[i].connectionId != connectionId)
            continue;
        // Only a client that listens can answer the pause.
        if (!Listening())
            return;
        if (MatchOver()) {
            EndBeforeTheWhistle(kEndGameOver);
            return;
        }
        if (m_hooks.peerPause)
            m_hooks.peerPause(true);
        ShowChat(false);
        Core().SuspendTimeouts();
        m_pausedByPeer = true;
        m_pauseStartMs = nowMs;
        m_hooks.report(0, connectionId + (connectionId >= m_localIndex ? 1 : 0), 0);
        return;
    }
}

void DakMppsImpl::ResolvePause(std::int32_t userIndex, std::int32_t resolution)
{
    const std::int32_t connection = userIndex > m_localIndex ? userIndex - 1 : userIndex;
    // Only a user some peer stands for is answered.
    bool known = false;
    for (int i = 0; i < m_peerCount; ++i)
        known = known || (!m_peers[i].isLocal && m_peers[i].connectionId == connection);
    if (!known)
        return;
    m_resolution = resolution;
    if (!m_pausedByPeer)
        return;
    OnPeerLost(connection);
    if (m_hooks.peerPause)
        m_hooks.peerPause(false);
    ShowChat(true);
    m_pausedByPeer = false;
    m_pauseStartMs = 0;
    if (m_hooks.resumeTimeStep)
        m_hooks.resumeTimeStep();
    Core().ResumeTimeouts();
}

void DakMppsImpl::OnPeerLost(std::int32_t connectionId)
{
    if (m_resolution == kLossDropsPeer) {
        for (int i = 0; i < m_peerCount; ++i) {
            PeerSlot& p = m_peers[i];
            if (p.isLocal || p.connectionId != connectionId || !p.present)
                continue;
            const bool leader = m_localIndex < m_peerCount && p.user.teamLeader &&
                                p.user.sideAssignment == m_peers[m_localIndex].user.sideAssignment;
            DropPeer(i);
            if (leader)
                for (int k = 0; k < m_peerCount; ++k)
                    if (m_peers[k].present && m_peers[k].user.sideAssignment == p.user.sideAssignment) {
                        m_peers[k].user.teamLeader = 1;
                        break;
                    }
            if (m_peerCount == 2)
                m_twoPlayerPeerLeft = true;
        }
    } else {
        PRINT_printf(PRINT_SYSTEM, "MPPS: the peer on connection %d was lost\n", int(connectionId));
        EndBeforeTheWhistle(m_resolution == kLossEndsRanked ? kEndPeerLostRanked : kEndPeerLost);
    }
    if (IsLocalSpectator() && CountPresentPlayers() == 0 && !MatchOver())
        EndBeforeTheWhistle(kEndNoPlayerLeft);
}

void DakMppsImpl::OnLatencyReport(std::int32_t connectionId, std::int32_t latencyMs)
{
    int updated = -1;
    for (int i = 0; i < m_peerCount; ++i) {
        PeerSlot& p = m_peers[i];
        if (p.isLocal)
            continue;
        if (updated >= 0 && p.present)
            return; // another present peer follows: its report comes later
        if (updated < 0 && p.connectionId == connectionId) {
            p.latencyMs = latencyMs;
            updated = i;
        }
    }
    if (updated < 0)
        return;
    LatencyReport report;
    report.localIndex = m_localIndex;
    bool above = false;
    for (int i = 0; i < kSessionUsers; ++i) {
        report.users[i].present = i < m_peerCount && m_peers[i].present;
        report.users[i].latencyMs = i < m_peerCount ? m_peers[i].latencyMs : 0;
        above = above || (i < m_peerCount && m_peers[i].present && !m_peers[i].isLocal &&
                          m_peers[i].latencyMs > m_latencyLimitMs);
    }
    if (above) {
        m_statsReported = true;
        if (m_hooks.latencyReport)
            m_hooks.latencyReport(report);
    }
}

char const* DakMppsImpl::GetMismatchReport(std::int32_t index) const
{
    if (index != kMismatchReportIndex || m_mismatchText.empty())
        return nullptr;
    return m_mismatchText.c_str();
}

} // namespace MPPS

// The rules' practice restarts ask the match's session to end play once the
// practice's time is up: the session ends with their reason, which stops
// the match loop.
void SESSION_endPlay(std::int32_t reason)
{
    MPPS::DakMppsImpl::Instance().EndSession(reason);
}
