/*
 * Runs one end of a peer session, either a connector or, with relayServer set, the relay server
 * that forwards for others. Create opens the sockets, and for a connector also the current channel
 * and two periodic workers; AddSession then fills the channel with peers, and the phase methods
 * move connector and sessions through measuring, loading and lockstep. The workers, the socket
 * callbacks and the host's calls share channel_, localIndex_ and commState_, which are atomics,
 * while the maps of channels, relay groups and users have a lock each. localIndex_ is a position
 * in the current channel, so whatever adds or removes sessions has to find it again by name.
 */
#include "peerwire/comm/comm.h"

#include "platform/base/clocks.h"
#include "platform/base/threads.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

SSComm::SSComm() = default;

// Deletes the relay groups and the channels StartSync set aside; those had to live until here
// because other threads might still have been using them.
SSComm::~SSComm() {
  for (auto& kv : relayGroups_) {
    kv.second->Destroy();
    delete kv.second;
  }
  relayGroups_.clear();
  channels_.clear();
  users_.clear();
  for (SSChannel* c : retiredChannels_) delete c;
}

int SSComm::WriteLog(bool flag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = log_.WriteLogV(flag, format, args);
  va_end(args);
  return r;
}

// Sessions copy the relay address when AddSession creates them, so a call made later doesn't reach
// those already there. noHolePunching keeps AddSession from registering the local session with the
// hole-punching server.
void SSComm::SetRelayServerAddr(const SSAddress& address, bool noHolePunching) {
  relayAddress_ = address;
  noHolePunching_ = noHolePunching;
}

// Stops at the first step that fails and returns SS_FAIL, with what was opened before it still in
// place. The object can be created again: old sockets are closed and old channels deleted on the
// way.
HRESULT SSComm::Create(const SSCommConfig& c) {
  relayTimeout_ = c.relayTimeout;
  localIndex_ = -1;
  relayServer_ = c.relayServer;
  waitStallCount = 0;
  directTimeout_ = c.directTimeout;
  tcpLink_ = c.tcpLink;

  if (udp_ != nullptr) {
    udp_->Close();
    delete udp_;
  }
  udp_ = new SSUDPSocket;
  udp_->SetLog(&log_);
  if (udp_->Open(true, relayServer_ ? 0 : 1) != S_OK) return SS_FAIL;
  if (udp_->Bind(c.local) != S_OK) return SS_FAIL;
  udp_->SetOwner(this);
  // A relay server needs nothing beyond its bound UDP socket: it gets no TCP link, no current
  // channel and no workers.
  if (relayServer_) {
    commState_ = COMM_STATE_OFFLINE;
    return S_OK;
  }

  // The three endpoints, rebuilt from their text and port.
  SSAddress mt = c.mainTcp, mu = c.mainUdp, su = c.subUdp;
  mainTcp_ = SSAddress(mt.GetText(), mt.GetPort());
  mainUdp_ = SSAddress(mu.GetText(), mu.GetPort());
  subUdp_ = SSAddress(su.GetText(), su.GetPort());

  if (tcpLink_) {
    if (tcp_ != nullptr) {
      tcp_->Close();
      // Only a socket this object owns is deleted; closing it happens either way.
      if (tcpOwned_) delete tcp_;
    }
    tcp_ = new SSTCPSocket;
    tcpOwned_ = true;
    tcp_->SetLog(&log_);
    if (tcp_->Open(true) != S_OK) return SS_FAIL;
    if (tcp_->Create(c.tcpLocal, true) != S_OK) return SS_FAIL;
    tcp_->SetOwner(this);
    WriteLog(true, "SSComm::Create - Channel [%d]", static_cast<int>(c.channelId));
    WriteLog(true, "\t\t\t\t\thole punch main TCP [%s:%d]", mainTcp_.GetText(), mainTcp_.GetPort());
    WriteLog(true, "\t\t\t\t\thole punch main UDP [%s:%d]", mainUdp_.GetText(), mainUdp_.GetPort());
    WriteLog(true, "\t\t\t\t\thole punch sub  UDP [%s:%d]", subUdp_.GetText(), subUdp_.GetPort());
    // With tolerateTcpFailure a hole-punching server that can't be reached doesn't end Create, and
    // the connector goes on without that link.
    if (tcp_->Connect(mainTcp_) != S_OK && !c.tolerateTcpFailure) return SS_FAIL;
  }

  // Both old channels must leave the map before the new one is looked up; otherwise a second
  // Create with the same id would get the old channel back, sessions included.
  DeleteChannel(channel_);
  DeleteChannel(relayChannel_);
  channel_ = GetOrCreateChannel(c.channelId);

  // The workers start last because their ticks read channel_ and localIndex_.
  keepAliveWorker_ = SSStartWorker(&SSComm::KeepAliveTick, this, 500, true);
  networkInfoWorker_ = SSStartWorker(&SSComm::SendNetworkInfoProbes, this, 1000, true);
  commState_ = COMM_STATE_OFFLINE;
  return S_OK;
}

// Takes the channel out of the member, then out of the map, and deletes it. An empty member is
// left alone, so the first Create may call this as well.
void SSComm::DeleteChannel(std::atomic<SSChannel*>& which) {
  // Exchanging first means that whoever loads the member from now on gets null, not a pointer
  // about to be deleted.
  SSChannel* c = which.exchange(nullptr);
  if (c == nullptr) return;
  {
    SSAutoLock guard(channelMapLock_);
    // The search goes by pointer, not by id, so it removes the entry of this very channel whatever
    // key it has.
    for (auto it = channels_.begin(); it != channels_.end(); ++it) {
      if (it->second == c) {
        channels_.erase(it);
        break;
      }
    }
  }
  // The map lock has been released by now, so Reset does not run under it.
  c->Reset();
  delete c;
}

HRESULT SSComm::OnUdpSocketClosed(SSSocket*) { return S_OK; }

HRESULT SSComm::OnTcpSocketClosed(SSSocket* socket) {
  // The socket is dropped from the connector's records before it is closed, so that nothing picks
  // it up for sending in between.
  ForgetSocket(socket);
  if (socket != nullptr) static_cast<SSTCPSocket*>(socket)->Close();
  return S_OK;
}

// ---- periodic workers ---------------------------------------------------------

HRESULT SSComm::SendProbe(std::uint32_t channelId, int index, SSSession* peer, DWORD now) {
  SSProbeRecord probe;
  probe.target = static_cast<std::uint8_t>(index);
  // fetch_add returns the value before the increment: a counter at 7 sends 7 and becomes 8, so
  // successive probes to one session have different numbers.
  probe.sequence = peer->infoRequestSequence.fetch_add(1);
  probe.sendTime = now;
  std::uint8_t payload[kSSProbeSize];
  SSEncodeProbe(payload, probe);
  return SendToSession(channelId, index, localIndex_.load(), SSPROTO_CMD_NETWORKINFO_REQUEST, payload, sizeof payload);
}

DWORD SSComm::SendNetworkInfoProbes(void* p, DWORD, DWORD) {
  auto* self = static_cast<SSComm*>(p);
  DWORD now = timeGetTime();
  // Probing ends once the connector waits for loading; KeepAliveTick goes on longer, until the
  // lockstep begins.
  if (self->commState_.load() >= COMM_STATE_WAIT_FOR_LOADING) return 0;
  SSChannel* channel = self->channel_.load();
  if (channel == nullptr) return 0;
  // HighestIndex is itself a valid index, and slots below it can be empty after a removal without
  // reordering, hence the lookup check in the loop.
  for (int i = 0; i <= channel->HighestIndex(); ++i) {
    if (i == self->localIndex_.load()) continue;
    SSSession* s = nullptr;
    if (channel->GetSession(i, &s, false) != S_OK || s == nullptr) continue;
    // A session that StartGetInitialNetworkInfo has put into its measuring phase is no longer
    // CONNECTED and gets no periodic probe.
    if (s->state.load() != SESSION_STATE_CONNECTED) continue;
    self->WriteLog(true, "send networkinfo request");
    self->SendProbe(channel->Id(), i, s, now);
  }
  return 0;
}

DWORD SSComm::KeepAliveTick(void* p, DWORD, DWORD) {
  auto* self = static_cast<SSComm*>(p);
  if (self->commState_.load() >= COMM_STATE_SYNCHRONIZING) return 0;
  SSChannel* channel = self->channel_.load();
  if (channel == nullptr) return 0;
  int local = self->localIndex_.load();
  SSSession* s = nullptr;
  // Until the local session has been added there is no sender to name, so nothing goes out.
  if (channel->GetSession(local, &s, false) != S_OK || s == nullptr) return 0;
  self->Broadcast(local, SSPROTO_CMD_KEEP_ALIVE, nullptr, 0, local);
  s->keepAliveTime = timeGetTime();
  return 0;
}

// ---- channel map ----------------------------------------------------------------

SSChannel* SSComm::FindChannel(std::uint32_t id) {
  // The lock covers only the lookup. The pointer is used after it is released, so the channel must
  // not be deleted meanwhile.
  SSAutoLock guard(channelMapLock_);
  auto it = channels_.find(id);
  return it == channels_.end() ? nullptr : it->second;
}

SSChannel* SSComm::GetOrCreateChannel(std::uint32_t id) {
  // Lookup and insertion share one lock, so two callers asking for the same id get the same
  // channel.
  SSAutoLock guard(channelMapLock_);
  auto it = channels_.find(id);
  if (it != channels_.end()) return it->second;
  auto* c = new SSChannel;
  // Initialized before it enters the map, so that a lookup can't return a channel without owner
  // and id.
  c->Init(this, id);
  channels_[id] = c;
  return c;
}

HRESULT SSComm::RemoveChannelEntry(std::uint32_t id) {
  SSAutoLock guard(channelMapLock_);
  // Only the map entry goes; the channel object stays and remains the caller's concern.
  return channels_.erase(id) != 0 ? S_OK : SS_FAIL;
}

// Gives the current channel another id while its sessions stay as they are. Without a current
// channel there is nothing to rename, and that counts as success.
HRESULT SSComm::ChangeChannel(std::uint32_t newId) {
  SSChannel* c = channel_.load();
  if (c == nullptr) return S_OK;
  WriteLog(true, "ChangeChannel [%d] -> [%d]", static_cast<int>(c->Id()), static_cast<int>(newId));
  SSAutoLock guard(channelMapLock_);
  // The key in the map and the id inside the channel must agree, so the old key is erased while
  // Id() still returns it, and the new one is set after SetId.
  channels_.erase(c->Id());
  c->SetId(newId);
  channels_[newId] = c;
  // The relay channel's id follows the current one.
  if (SSChannel* r = relayChannel_.load()) {
    channels_.erase(r->Id());
    r->SetId(RelayChannelId(newId));
    channels_[r->Id()] = r;
  }
  return S_OK;
}

// ---- relay groups and users ----------------------------------------------------------

SSRelayGroup* SSComm::FindRelayGroup(const SSAddress& address) {
  SSAutoLock guard(relayGroupLock_);
  auto it = relayGroups_.find(address);
  return it == relayGroups_.end() ? nullptr : it->second;
}

SSRelayGroup* SSComm::CreateRelayGroup(const SSAddress& address, std::uint32_t channelId) {
  SSAutoLock guard(relayGroupLock_);
  auto it = relayGroups_.find(address);
  // An endpoint has one relay group. Asking again for the same address only moves that group to
  // the given channel.
  if (it != relayGroups_.end()) {
    it->second->channelId = channelId;
    return it->second;
  }
  SSAddress a = address;
  WriteLog(true, "Create RelayGroup [%s:%d] Channel [%d]", a.GetText(), a.GetPort(), static_cast<int>(channelId));
  auto* g = new SSRelayGroup;
  g->Create(this, address, channelId);
  relayGroups_[address] = g;
  return g;
}

HRESULT SSComm::DestroyRelayGroup(const SSAddress& address) {
  SSAutoLock guard(relayGroupLock_);
  auto it = relayGroups_.find(address);
  if (it == relayGroups_.end()) return SS_FAIL;
  SSAddress a = address;
  WriteLog(true, "Destroy RelayGroup [%s:%d] Channel [%d]", a.GetText(), a.GetPort(),
           static_cast<int>(it->second->channelId.load()));
  SSRelayGroup* g = it->second;
  // The group's pointer was saved and its channel logged first, because erasing makes the iterator
  // invalid.
  relayGroups_.erase(it);
  g->Destroy();
  delete g;
  return S_OK;
}

HRESULT SSComm::ChangeRelayGroupAddress(const SSAddress& oldAddress, const SSAddress& newAddress) {
  SSAutoLock guard(relayGroupLock_);
  auto it = relayGroups_.find(oldAddress);
  if (it == relayGroups_.end()) return SS_FAIL;
  SSRelayGroup* g = it->second;
  // The map key and creator have to stay the same address. CleanupRelayGroupsAt destroys groups by
  // their creator; if that were not a key, DestroyRelayGroup would fail and the cleanup would find
  // the same group forever.
  g->creator = newAddress;
  relayGroups_.erase(it);
  relayGroups_[newAddress] = g;
  return S_OK;
}

HRESULT SSComm::CleanupRelayGroups(DWORD age) { return CleanupRelayGroupsAt(age, timeGetTime()); }

// Removes one expired group per pass and then scans from the start, because DestroyRelayGroup
// erases from the map being walked. That call takes relayGroupLock_ again on the same thread, so
// the lock has to be re-entrant.
HRESULT SSComm::CleanupRelayGroupsAt(DWORD age, DWORD now) {
  SSAutoLock guard(relayGroupLock_);
  for (;;) {
    SSRelayGroup* found = nullptr;
    for (auto& kv : relayGroups_) {
      DWORD t = kv.second->time.load();
      // With age 5000 and now 20000, a group stamped 14999 goes and one stamped 15000 stays. The
      // first test guards the unsigned subtraction: a stamp of 20005, set after now was read,
      // would otherwise look billions of milliseconds old.
      if (t < now && now - t > age) {
        found = kv.second;
        break;
      }
    }
    if (found == nullptr) return S_OK;
    // A copy, because DestroyRelayGroup takes its address by reference and deletes the group that
    // holds the original.
    SSAddress creator = found->creator;
    std::printf("Cleanup RelayGroup Channel [%d] Link [%s:%d] Time [%d]\n", static_cast<int>(found->channelId.load()),
                creator.GetText(), creator.GetPort(), static_cast<int>(now));
    WriteLog(true, "Cleanup RelayGroup Channel [%d] Link [%s:%d] Time [%d]", static_cast<int>(found->channelId.load()),
             creator.GetText(), creator.GetPort(), static_cast<int>(now));
    DestroyRelayGroup(creator);
  }
}

void SSComm::UnregisterLinkInChannel(std::uint32_t channelId, const SSAddress& address) {
  // Held for the whole walk, so that no group is added or deleted meanwhile. Groups that have no
  // member are passed over.
  SSAutoLock guard(relayGroupLock_);
  for (auto& kv : relayGroups_)
    if (kv.second->channelId.load() == channelId && kv.second->member != nullptr)
      kv.second->member->UnRegisterLinkAddr(address);
}

std::size_t SSComm::RelayGroupCount() {
  SSAutoLock guard(relayGroupLock_);
  return relayGroups_.size();
}

HRESULT SSComm::FindUser(const char* userId, SSAddress& out) {
  SSAutoLock guard(userLock_);
  // A null id stands for the empty string here and in the other user methods. When the user is
  // unknown, out keeps its old value.
  auto it = users_.find(userId != nullptr ? userId : "");
  if (it == users_.end()) return SS_FAIL;
  out = it->second;
  return S_OK;
}

HRESULT SSComm::AddUser(const char* userId, const SSAddress& address) {
  SSAutoLock guard(userLock_);
  std::string key = userId != nullptr ? userId : "";
  // A known user is not overwritten; a changed address has to go through SetUserAddress, which in
  // turn refuses unknown users.
  if (users_.count(key) != 0) return SS_FAIL;
  SSAddress a = address;
  users_[key] = address;
  WriteLog(true, "AddUser UserId [%s] Link [%s:%d]", key.c_str(), a.GetText(), a.GetPort());
  return S_OK;
}

HRESULT SSComm::RemoveUser(const char* userId) {
  SSAutoLock guard(userLock_);
  auto it = users_.find(userId != nullptr ? userId : "");
  if (it == users_.end()) return SS_FAIL;
  // Logged before the erase, since the text comes from the entry itself.
  WriteLog(true, "RemoveUser UserId [%s] Link [%s:%d]", it->first.c_str(), it->second.GetText(),
           it->second.GetPort());
  users_.erase(it);
  return S_OK;
}

HRESULT SSComm::SetUserAddress(const char* userId, const SSAddress& address) {
  SSAutoLock guard(userLock_);
  auto it = users_.find(userId != nullptr ? userId : "");
  if (it == users_.end()) return SS_FAIL;
  it->second = address;
  return S_OK;
}

// ---- sessions -------------------------------------------------------------------------

const char* SSComm::LocalUserName() {
  // Returns an empty string, not null, when there is no local session. The pointer otherwise
  // belongs to the session and is good only as long as that is; RememberLocalName gives a copy
  // instead.
  SSChannel* c = channel_.load();
  SSSession* s = nullptr;
  if (c == nullptr || c->GetSession(localIndex_.load(), &s, false) != S_OK || s == nullptr) return "";
  return s->UserName();
}

// Returns a copy of the name, which outlasts changes to the channel. AddSession and RemoveSession
// take it before they touch the sessions and then pass it to FindLocalByName.
std::string SSComm::RememberLocalName() {
  SSChannel* c = channel_.load();
  SSSession* s = nullptr;
  if (c != nullptr && c->GetSession(localIndex_.load(), &s, false) == S_OK && s != nullptr) return s->UserName();
  return std::string();
}

// Finds the local index again after sessions may have moved: with alice at 0, adding aaron can put
// her at 1. If the name isn't found, the index stays as it was.
void SSComm::FindLocalByName(const std::string& name, bool logIt) {
  SSChannel* c = channel_.load();
  SSSession* s = nullptr;
  if (c != nullptr && c->FindByName(&s, name.c_str()) == S_OK && s != nullptr) {
    localIndex_ = s->id.load();
    if (logIt) WriteLog(true, "Local is now [%d]", localIndex_.load());
  }
}

// The channel must exist already. A name that is already in it adds nothing and still returns
// S_OK. A new local session is connected at once, while a new remote one starts out trying its
// direct link and hole punching.
HRESULT SSComm::AddSession(std::uint32_t channelId, int sessionId, const SSAddress& link, const char* userName,
                           bool isLocal) {
  if (udp_ == nullptr) {
    std::printf(" NO SOCKET!\n");
    return SS_FAIL;
  }
  SSChannel* channel = FindChannel(channelId);
  if (channel == nullptr) {
    std::printf("AddSession - Channel [%d] doesn't exist\n", static_cast<int>(channelId));
    return SS_FAIL;
  }
  // A relay server ignores the caller's index: sessions with this name are removed first, then the
  // new one gets the lowest free slot, for example 2 when 0 and 1 are taken.
  if (relayServer_) {
    SSSession* dup = nullptr;
    while (channel->FindByName(&dup, userName) == S_OK && dup != nullptr) RemoveSession(channelId, dup->id.load());
    sessionId = 0;
    SSSession* s = nullptr;
    while (sessionId < kSSMaxSessions && channel->GetSession(sessionId, &s, false) == S_OK) ++sessionId;
  }
  SSAddress l = link;
  WriteLog(true, "AddSession - Channel [%d] Session [%d][%s] from [%s:%d] Local [%d]", static_cast<int>(channelId),
           sessionId, userName != nullptr ? userName : "", l.GetText(), l.GetPort(), isLocal ? 1 : 0);
  SSSession* existing = nullptr;
  if (channel->FindByName(&existing, userName) == S_OK && existing != nullptr) {
    WriteLog(true, " SESSION IS ALREADY HERE!!!");
  } else {
    // Read before CreateSession, because afterwards localIndex_ may point at another session.
    std::string localName = RememberLocalName();
    SSSession* s = nullptr;
    // Passed by address, so CreateSession can answer with a slot other than the one asked for; the
    // code below uses the answer.
    int index = sessionId;
    if (channel->CreateSession(&s, userName, &index) != S_OK || s == nullptr) return SS_FAIL;
    s->AddSocket(udp_);
    s->relayAddress = relayAddress_;
    DWORD now = timeGetTime();
    if (isLocal) {
      s->SetState(SESSION_STATE_CONNECTED, now);
      localIndex_ = index;
      // Registering needs the TCP link and a connector that allows hole punching; otherwise the
      // local session is added without a message.
      if (!relayServer_ && !noHolePunching_ && tcp_ != nullptr) {
        SSUserInfo info;
        std::strncpy(info.name, userName != nullptr ? userName : "", 32);
        SendUserInfoTcp(tcp_, SSPROTO_CMD_HP_REGISTER, channelId, static_cast<std::uint8_t>(index), info);
      }
    } else {
      s->TryDirectAndPunch(now);
      if (!relayServer_ && !localName.empty()) FindLocalByName(localName, false);
      WriteLog(true, " link added [%s:%d]", l.GetText(), l.GetPort());
      s->RegisterLinkAddr(link);
    }
  }
  WriteLog(true, " local session = [%d]", localIndex_.load());
  std::int32_t offline = COMM_STATE_OFFLINE;
  // Only OFFLINE becomes CONNECTING. A session added later leaves a connector that has got further
  // in the state it has reached.
  commState_.compare_exchange_strong(offline, COMM_STATE_CONNECTING);
  return S_OK;
}

// The local session can't be removed this way: the call leaves it in place and returns S_OK. A
// connector works on its current channel whatever channelId says; only a relay server looks the
// channel up.
HRESULT SSComm::RemoveSession(std::uint32_t channelId, int sessionId) {
  SSChannel* channel;
  if (relayServer_) {
    channel = FindChannel(channelId);
    if (channel == nullptr) {
      std::printf(" remove session fail channel is null\n");
      return SS_FAIL;
    }
  } else {
    channel = channel_.load();
  }
  if (sessionId == localIndex_.load()) {
    std::printf(" remove session return cannot remove local session\n");
    return S_OK;
  }
  if (channel == nullptr) return SS_FAIL;
  std::string localName = RememberLocalName();
  // The shared pointer keeps the buffer alive through this call even if the connector lets go of
  // it meanwhile.
  std::shared_ptr<SSSyncBuffer> buffer = SyncBuffer();
  if (commState_.load() >= COMM_STATE_GET_INITIALNETWORKINFO) {
    // Without reordering: the ids stay those of the sync frames' slots.
    channel->DestroySession(sessionId, false);
    WriteLog(true, "RemoveSession -> DestroySession for session [%d], next sync frame [%d], next local sync frame [%d]",
             sessionId, buffer ? static_cast<int>(buffer->syncId.load()) : 0,
             buffer ? static_cast<int>(buffer->Buffered()) : 0);
  } else {
    // Before the measuring phase the remaining sessions may close the gap, which can change the
    // local index; hence the search by name below.
    channel->DestroySession(sessionId, true);
  }
  if (!localName.empty() && channel_.load() != nullptr) FindLocalByName(localName, true);
  // Runs after the session is gone, so that the buffer sees the slot as free.
  if (buffer) buffer->ForgetFreeSlots(channel_.load());
  return S_OK;
}

HRESULT SSComm::RemoveAllSessions(std::uint32_t channelId) {
  SSChannel* channel = relayServer_ ? FindChannel(channelId) : channel_.load();
  if (channel == nullptr) return SS_FAIL;
  // Without reordering, because the loop counts upwards: if removing 0 moved session 1 into its
  // place, the next step would miss it.
  for (int i = 0; i <= channel->HighestIndex(); ++i)
    if (i != localIndex_.load()) channel->DestroySession(i, false);
  if (std::shared_ptr<SSSyncBuffer> buffer = SyncBuffer()) buffer->ForgetFreeSlots(channel_.load());
  return S_OK;
}

// ---- phases -------------------------------------------------------------------------------

HRESULT SSComm::StartGetInitialNetworkInfo() {
  SSChannel* channel = channel_.load();
  if (channel == nullptr || relayServer_) return SS_FAIL;
  WriteLog(true, "StartGetInitialNetworkInfo");
  // The periodic probes are paused before the sessions enter their measuring phase.
  if (networkInfoWorker_ != nullptr) networkInfoWorker_->Pause();
  DWORD now = timeGetTime();
  for (int i = 0; i <= channel->HighestIndex(); ++i) {
    SSSession* s = nullptr;
    if (channel->GetSession(i, &s, false) != S_OK || s == nullptr) continue;
    // Sessions that have not connected take no part and keep their state.
    if (s->state.load() != SESSION_STATE_CONNECTED) continue;
    s->BeginPhase(true, SESSION_STATE_GET_INITIALNETWORKINFO, now);
  }
  commState_ = COMM_STATE_GET_INITIALNETWORKINFO;
  return S_OK;
}

HRESULT SSComm::StartLoading() {
  SSChannel* channel = channel_.load();
  if (channel == nullptr || relayServer_) return SS_FAIL;
  DWORD now = timeGetTime();
  for (int i = 0; i <= channel->HighestIndex(); ++i) {
    SSSession* s = nullptr;
    if (channel->GetSession(i, &s, false) != S_OK || s == nullptr) continue;
    // The local session goes along whatever its state, whereas a peer must have finished its
    // measurement.
    bool take = i == localIndex_.load() || s->state.load() == SESSION_STATE_FINISH_GET_INITIALNETWORKINFO;
    // Sessions already waiting for loading or further on are not set back, so a second call
    // doesn't restart their phase.
    if (!take || s->state.load() >= SESSION_STATE_WAIT_FOR_LOADING) continue;
    s->BeginPhase(false, SESSION_STATE_WAIT_FOR_LOADING, now);
  }
  commState_ = COMM_STATE_WAIT_FOR_LOADING;
  return S_OK;
}

HRESULT SSComm::FinishLocalLoading() {
  SSChannel* channel = channel_.load();
  if (channel == nullptr || relayServer_) return SS_FAIL;
  // Only the local session is marked, and the call returns S_OK even when there is none.
  SSSession* s = nullptr;
  if (channel->GetSession(localIndex_.load(), &s, false) == S_OK && s != nullptr)
    s->SetState(SESSION_STATE_FINISH_LOADING, timeGetTime());
  return S_OK;
}

HRESULT SSComm::StartSync() {
  SSChannel* channel = channel_.load();
  if (channel == nullptr || relayServer_) return SS_FAIL;
  DWORD now = timeGetTime();
  bool relayed = false;
  for (int i = 0; i <= channel->HighestIndex(); ++i) {
    SSSession* s = nullptr;
    if (channel->GetSession(i, &s, false) != S_OK || s == nullptr) continue;
    // Every session in the channel is moved, whatever state it was in, and the same pass notes
    // whether one of them runs over the relay.
    s->SetState(SESSION_STATE_SYNCHRONIZING, now);
    if (s->linkMode.load() == SS_LINK_RELAY) relayed = true;
  }
  if (!relayed) {
    // With no session relayed, the relay channel is no longer needed. It leaves the member and the
    // map but is kept in retiredChannels_, because another thread may have loaded the pointer just
    // before; the destructor deletes it.
    SSChannel* r = relayChannel_.exchange(nullptr);
    if (r != nullptr) {
      RemoveChannelEntry(r->Id());
      SSAutoLock guard(channelMapLock_);
      retiredChannels_.push_back(r);
    }
  }
  commState_ = COMM_STATE_SYNCHRONIZING;
  return S_OK;
}

// ---- queries ------------------------------------------------------------------------------------

std::int32_t SSComm::SessionState(int id) {
  SSChannel* channel = channel_.load();
  SSSession* s = nullptr;
  if (channel == nullptr || channel->GetSession(id, &s, false) != S_OK || s == nullptr) return SESSION_STATE_OFFLINE;
  std::int32_t st = s->state.load();
  // The local session counts as connected from the start, so a host that waits for all sessions
  // isn't held up by its own.
  if (id == localIndex_.load() && st < SESSION_STATE_CONNECTED) return SESSION_STATE_CONNECTED;
  return st;
}

SSSession* SSComm::FindSession(int id) {
  SSChannel* channel = channel_.load();
  SSSession* s = nullptr;
  if (channel == nullptr || channel->GetSession(id, &s, false) != S_OK) return nullptr;
  return s;
}

SSSession* SSComm::FindSessionByName(const char* name) {
  SSChannel* channel = channel_.load();
  SSSession* s = nullptr;
  if (channel == nullptr || channel->FindByName(&s, name) != S_OK) return nullptr;
  return s;
}

SSNetworkInfoRecord SSComm::SessionNetworkInfo(int id) {
  SSChannel* channel = channel_.load();
  SSSession* s = nullptr;
  // This lookup passes true where most others pass false, as does the one in
  // SetSessionNetworkInfoExitState, so both reach the same sessions. A failed lookup gives an
  // empty record.
  if (channel == nullptr || channel->GetSession(id, &s, true) != S_OK || s == nullptr) return SSNetworkInfoRecord{};
  return s->CurrentInfo();
}

SSNetworkInfoRecord SSComm::SessionNetworkInfoByName(const char* name) {
  SSSession* s = FindSessionByName(name);
  return s == nullptr ? SSNetworkInfoRecord{} : s->CurrentInfo();
}

SSNetworkInfoRecord SSComm::SessionInitialNetworkInfo(int id) {
  SSSession* s = FindSession(id);
  return s == nullptr ? SSNetworkInfoRecord{} : s->InitialInfo();
}

void SSComm::SetSessionNetworkInfoExitState(int id, std::int32_t value) {
  SSChannel* channel = channel_.load();
  SSSession* s = nullptr;
  if (channel != nullptr && channel->GetSession(id, &s, true) == S_OK && s != nullptr) s->SetExitState(value);
}

// ---- relay channel -----------------------------------------------------------------------------

void SSComm::OnSessionRelayed(SSSession*) {
  // Nothing to open on a relay server itself, or while no relay address has been set.
  if (relayServer_ || relayAddress_.family == 0 || relayAddress_.IsZero()) return;
  SSChannel* current = channel_.load();
  if (current == nullptr || udp_ == nullptr) return;
  SSChannel* fresh = nullptr;
  {
    SSAutoLock guard(channelMapLock_);
    // The connector uses one relay channel for all its sessions: when a further session falls back
    // later, the channel is there and no second ADDUSER is sent.
    if (relayChannel_.load() != nullptr) return;
    std::uint32_t id = RelayChannelId(current->Id());
    auto it = channels_.find(id);
    if (it != channels_.end()) {
      fresh = it->second;
    } else {
      fresh = new SSChannel;
      fresh->Init(this, id);
      channels_[id] = fresh;
    }
  }
  // The relay channel holds a single nameless session, asked for at index 0, whose link is the
  // relay server itself.
  SSSession* link = nullptr;
  int index = 0;
  if (fresh->CreateSession(&link, nullptr, &index) == S_OK && link != nullptr) {
    link->AddSocket(udp_);
    link->relayAddress = relayAddress_;
    link->SetState(SESSION_STATE_CONNECTED, timeGetTime());
    link->RegisterLinkAddr(relayAddress_);
  }
  // Published only once its session has socket and link, so that a thread loading relayChannel_
  // doesn't find it half set up.
  relayChannel_ = fresh;
  std::uint8_t payload[kSSNameSize];
  SSEncodeName(payload, LocalUserName());
  // The message names the current channel, not the relay channel, along with the local index and
  // user name.
  SSMemChunk* chunk =
      Frame(SSPROTO_CMD_ADDUSER, current->Id(), static_cast<std::uint8_t>(localIndex_.load()), payload, sizeof payload);
  if (chunk != nullptr) {
    udp_->SendTo(relayAddress_, chunk->Data(), chunk->Length());
    // The chunk is this method's to release, and only after SendTo has been given its data.
    chunk->Release();
  }
  SSAddress relay = relayAddress_;
  WriteLog(true, "relay channel opened to [%s:%d]", relay.GetText(), relay.GetPort());
}
