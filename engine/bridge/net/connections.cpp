// The connection manager, the UDP links and the loopback connections.
#include "engine/bridge/net/connections.h"

#include <cstdio>
#include <cstring>

#include "engine/bridge/netlib/netgamelink.h"
#include "engine/bridge/netlib/netgameutil.h"
#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netvoice/voipmanager.h"

namespace SoccerNet {

// Keeps one connection per peer, opens and closes it, and moves packets through it, over UDP or
// through an in-process loopback. A connection goes from free to connecting when Listen or Connect
// opens it, and to connected once repeated PollConnect calls succeed; Adopt goes straight to
// connected. From then on the session calls Receive and Update regularly: Receive notes when the
// peer was last heard, and Update refreshes the figures, sends keep-alives and gives up on
// silence. Real connections report those events to their manager, which turns the connection into
// its index and calls the installed handler.
std::uint32_t ProbeLocalAddress() { return NetSockAddressToward(NetSockPublicProbe()); }

// ---- real connection --------------------------------------------------------

RealConnection::~RealConnection() { Disconnect(); }

// Asks the socket itself, so a port chosen by the system is reported too. The result is 0 until
// the utility has a transport with a socket.
int RealConnection::LocalPort() const {
  CommTransport* t = utility_ ? NetGameUtilTransport(utility_, kUtilSlotUdp) : nullptr;
  SOCKADDR local{};
  if (!t || !t->socket || NetSockInfo(t->socket, NetFourCC("bind"), 0, &local, sizeof local) != 0) return 0;
  return NetAddrGetPort(&local);
}

bool RealConnection::Listen(std::uint32_t address, int port) {
  if (port == 0) {
    Trace("Must specify the port for listening!\n");
    return false;
  }
  return Open(address, port, true);
}

bool RealConnection::Connect(std::uint32_t address, int port) {
  if (port == 0) {
    Trace("Must specify the port for contacting!\n");
    return false;
  }
  if (address == 0) {
    Trace("Must specify the IP address for contacting!\n");
    return false;
  }
  // Only this connection's own endpoint is refused: another engine on this
  // machine listens at the same address on a port of its own.
  const int localPort = owner_ ? owner_->LocalPort() : kLocalUdpPort;
  const bool here = address == ProbeLocalAddress() || (address >> 24) == 127;
  // A local port of 0 names no fixed endpoint, so there is nothing to compare the peer's port
  // with.
  if (here && localPort != 0 && port == localPort) return false;
  return Open(address, port, false);
}

bool RealConnection::Open(std::uint32_t address, int port, bool hostSide) {
  peerAddress_ = address;
  peerPort_ = port;
  hostSide_ = hostSide;
  if (utility_) return true;
  stats_ = Statistics{};
  utility_ = NetGameUtilOpen();
  if (!utility_) {
    Trace("Could not create NetGameUtil structure!\n");
    return false;
  }
  ownsLink_ = true;
  NetGameUtilSetOption(utility_, NetFourCC("mwid"), kMaxWidth);
  // The manager's port lets two engines share one process; a connection without an owner falls
  // back to the fixed port.
  const int localPort = owner_ ? owner_->LocalPort() : kLocalUdpPort;
  char dotted[16];
  NetStrCopy(dotted, NetInetText(peerAddress_), int(sizeof dotted));
  char text[64];
  NetPrintf(text, int(sizeof text), "%s:%d:%d", dotted, localPort, peerPort_);
  Trace("Opening connection to %s...", text);
  // On failure the utility is closed and cleared, which makes the connection free again for a
  // later attempt.
  if (NetGameUtilStart(utility_, (hostSide_ ? kUtilListen : kUtilConnect) | kUtilUdp, text) == -1) {
    NetGameUtilClose(utility_);
    utility_ = nullptr;
    return false;
  }
  Trace("... done! \n");
  return true;
}

void RealConnection::ResetObserver() { lastSend_ = lastReceive_ = Tick(); }

// Call this repeatedly after Open. It returns false until the utility has won a transport, then
// puts the game link on it, and that link is what turns connecting into connected.
bool RealConnection::PollConnect() {
  if (IsConnected()) return true;
  if (!utility_) return false;
  CommTransport* won = NetGameUtilPoll(utility_);
  if (!won) return false;
  // The utility keeps the transport; the link only sits on it.
  link_ = NetGameLinkOpen(won, false, kLinkBuffer);
  stats_.w[kStatLastSend] = stats_.w[kStatLastReceive] = Tick();
  // A reused connection may still have its time-outs running from an earlier peer. Without fresh
  // times the next observer step would measure silence from that old session.
  ResetObserver();
  if (!link_) return false;
  Trace("Connection established! \n");
  return true;
}

// Only a free connection can adopt, and it needs both the utility and the link. After a refusal
// nothing has changed and the caller's objects are untouched.
bool RealConnection::Adopt(NetGameUtil* utility, NetGameLink* link, bool hostSide) {
  if (utility_ || link_) {
    Trace("NetGameUtil already created!\n");
    return false;
  }
  if (!utility || !link) {
    Trace("Invalid NetGameUtil\n");
    return false;
  }
  utility_ = utility;
  link_ = link;
  stats_ = Statistics{};
  stats_.w[kStatLastSend] = stats_.w[kStatLastReceive] = Tick();
  ResetObserver();
  // Disconnect will then only forget the pointers; closing the adopted utility and link stays with
  // the caller. Open sets the flag back to true.
  ownsLink_ = false;
  hostSide_ = hostSide;
  return true;
}

// Clearing both pointers makes a second call harmless, which matters because the destructor calls
// this as well. The statistics stay until the next Open or Adopt, so the manager's average still
// includes them.
bool RealConnection::Disconnect() {
  if (ownsLink_) {
    // The link first: the utility destroys the transport it sits on.
    if (link_) NetGameLinkClose(link_);
    if (utility_) NetGameUtilClose(utility_);
  }
  utility_ = nullptr;
  link_ = nullptr;
  return true;
}

// Sends one record: the length at bytes 4 and 5, the kind at byte 6, the data after the header.
// 1199 bytes pass and 1200 are refused before the link is touched.
bool RealConnection::Send(const void* data, int length) {
  if (length > kMaxConnectionData || length < 0) {
    Trace("Invalid data length!\n");
    return false;
  }
  if (!IsConnected()) return false;
  std::uint8_t record[kLinkRecordHeader + kMaxConnectionData];
  const std::uint16_t n = std::uint16_t(length);
  std::memset(record, 0, kLinkRecordHeader);
  std::memcpy(record + 4, &n, 2);
  record[6] = kRecordData;
  if (length) std::memcpy(record + kLinkRecordHeader, data, std::size_t(length));
  if (NetGameLinkWrite(link_, record, 1) <= 0) return false;
  const std::uint32_t now = Tick();
  stats_.w[kStatLastSend] = now;
  // Data counts as a sign of life, so a connection that sends at least every 4 s needs no
  // keep-alive.
  lastSend_ = now;
  ++stats_.w[kStatSent];
  return true;
}

// Returns the data length, or 0 when there is nothing to hand over. A record refused for its kind
// or size has already been taken off the link and is lost; the next call goes on with the one
// after it.
int RealConnection::Receive(void* buffer, int size) {
  if (!IsConnected()) return 0;
  // A record of the widest packet the utility allows fits.
  std::uint8_t record[kLinkRecordHeader + kUtilMaxWidthOption + kUtilWidthExtra + 4];
  for (;;) {
    if (NetGameLinkRead(link_, record, 1) <= 0) return 0;
    std::uint16_t length;
    std::memcpy(&length, record + 4, 2);
    const int kind = record[6];
    // A record of any kind proves the peer is alive. This time moves only when records are read,
    // so a session that stops calling Receive will time out a peer that is still sending.
    lastReceive_ = Tick();
    if (kind == kRecordKeepAlive) continue;
    if (length == 0) return 0;
    if (kind != kRecordData) {
      Trace("Incorrect packet type (%d)!\n", kind);
      return 0;
    }
    // A positive size must be larger than the data, not equal to it: 6 bytes need a size of at
    // least 7.
    if (size > 0 && size <= length) {
      Trace("Not enough room in the buffer to store packet data!\n");
      return 0;
    }
    std::memcpy(buffer, record + kLinkRecordHeader, length);
    stats_.w[kStatLastReceive] = lastReceive_;
    ++stats_.w[kStatReceived];
    return length;
  }
}

void RealConnection::Update() {
  const std::uint32_t now = Tick();
  // Word 0 holds the tick of the last refresh. After one at 100000 the next comes at 101001 at the
  // earliest.
  if (link_ && stats_.w[kStatRefresh] + kStatisticsRefreshMs < now) {
    const NetGameLinkStatus* s = NetGameLinkQuery(link_);
    stats_.w[1] = s->linkBytesPerSecond;
    stats_.w[2] = s->linkPacketsPerSecond;
    stats_.w[3] = s->transportBytesPerSecond;
    stats_.w[kStatLatency] = s->latency;
    stats_.w[kStatPeerLatency] = s->peerLatency;
    stats_.w[10] = s->sameMs;
    const NetGameLinkSlot& slot = s->slots[s->latencySlot];
    stats_.w[11] = slot.minimum;
    stats_.w[12] = slot.maximum;
    stats_.w[kStatSlotAverage] = slot.average;
    stats_.w[14] = slot.count;
    // Entries are appended at each refresh, so the history grows until ClearLossHistory or a new
    // opening empties it.
    for (int i = 0; i < s->historyCount; ++i) stats_.loss.push_back(s->history[i] != 0);
    stats_.w[kStatRefresh] = now;
    if (IsConnected()) {
      // A dead link is handled as silence at once, even while time-outs are suspended. The link is
      // gone afterwards, so the observer step below returns early and the event is reported once.
      if (!s->alive)
        OnSilenceTimeout();
      else if (owner_)
        owner_->OnStatistics(this, stats_);
    }
  }
  ObserverStep();
}

void RealConnection::ObserverStep() {
  if (suspended_ || !IsConnected()) return;
  const std::uint32_t now = Tick();
  // Both limits must be exceeded: 4000 ms after the last send nothing happens, at 4001 a
  // keep-alive leaves. The unsigned difference stays right when the tick counter wraps.
  if (now - lastSend_ > kKeepAliveMs) SendKeepAlive();
  if (now - lastReceive_ > kSilenceMs) OnSilenceTimeout();
}

void RealConnection::SendKeepAlive() {
  std::uint8_t record[kLinkRecordHeader + 1] = {};
  record[4] = 1;  // one data byte, 0
  record[6] = kRecordKeepAlive;
  if (link_) NetGameLinkWrite(link_, record, 1);
  // Set whether or not the write succeeded, so the next keep-alive is tried only after the
  // interval has passed again.
  lastSend_ = Tick();
}

// Disconnects before telling the owner, so the handler already finds the connection free.
// Time-outs stay suspended until ResumeTimeouts.
void RealConnection::OnSilenceTimeout() {
  suspended_ = true;
  Disconnect();
  if (owner_) owner_->OnConnectionTimedOut(this);
}

void RealConnection::OnSilenceDisconnect() {
  Disconnect();
  if (owner_) owner_->OnConnectionDropped(this);
}

void RealConnection::ClearLossHistory() {
  if (!link_) {
    std::printf("connection's mGameLink is NULL.\n");
    return;
  }
  if (NetGameLinkQuery(link_)) stats_.loss.clear();
}

void RealConnection::ResumeTimeouts() {
  suspended_ = false;
  // Time spent suspended must not count as silence: after a 30 s pause the 12 s limit would
  // otherwise strike at the next update.
  ResetObserver();
}

// ---- loopback connection ----------------------------------------------------

TestConnection::TestConnection() {
  // The rings hold pointers into this object's own array. Each buffer sits in exactly one of them,
  // free or sent.
  for (auto& b : buffers_) free_.InsertElementAt(&b, free_.Count());
}

void TestConnection::Open() {
  if (open_) return;
  stats_ = Statistics{};
  open_ = true;
  polls_ = 0;
  stats_.w[kStatLastSend] = Tick();
}

bool TestConnection::Listen(std::uint32_t address, int port) {
  peerAddress_ = address;
  peerPort_ = port ? port : 1234;
  hostSide_ = true;
  Open();
  return true;
}

bool TestConnection::Connect(std::uint32_t address, int port) {
  // Address 0 is let through because the probe also gives 0 when the machine has no route.
  if (address != 0 && address == ProbeLocalAddress()) return false;
  peerAddress_ = address;
  peerPort_ = port ? port : 1234;
  hostSide_ = false;
  Open();
  return true;
}

bool TestConnection::PollConnect() {
  if (connected_) return true;
  // The first 60 polls answer false and the 61st connects, which lets callers exercise their
  // waiting path.
  if (++polls_ >= kConnectPolls) {
    connected_ = true;
    stats_.w[kStatLastReceive] = Tick();
  }
  return connected_;
}

bool TestConnection::Send(const void* data, int length) {
  if (length > kBufferBytes - 1) {
    Trace("Invalid data length!\n");
    return false;
  }
  if (!connected_) return false;
  // With all 32 buffers sent and unread, a further send fails until Receive returns one.
  Buffer* b = free_.Count() ? free_.RemoveFirst() : nullptr;
  if (!b) return false;
  std::memcpy(b->bytes, data, std::size_t(length));
  sent_.InsertElementAt(b, sent_.Count());
  stats_.w[kStatLastSend] = Tick();
  ++stats_.w[kStatSent];
  return true;
}

int TestConnection::Receive(void* buffer, int size) {
  if (!connected_ || sent_.Count() == 0) return 0;
  Buffer* b = sent_.RemoveFirst();
  const int n = size < kBufferBytes ? size : kBufferBytes;
  std::memcpy(buffer, b->bytes, std::size_t(n));
  std::memset(b->bytes, 0, sizeof b->bytes);
  free_.InsertElementAt(b, free_.Count());
  stats_.w[kStatLastReceive] = Tick();
  ++stats_.w[kStatReceived];
  return n;
}

void TestConnection::RefreshTestStatistics() {
  if (!connected_) return;
  stats_.w[0] = Tick();
  stats_.w[1] = 1000;
  stats_.w[2] = 60;
  stats_.w[3] = 1024;
  stats_.w[4] = 100;
  stats_.w[5] = 110;
  stats_.w[11] = 50;
  stats_.w[12] = 150;
  stats_.w[13] = 100;
  stats_.w[14] = 32;
  stats_.loss.flip();
}

void TestConnection::Update() {
  if (IsConnecting()) RefreshTestStatistics();
}

void TestConnection::ClearLossHistory() {
  if (IsConnecting()) stats_.loss.clear();
}

bool TestConnection::Disconnect() {
  // Must run before connected_ is cleared, since the figures are written only while connected.
  RefreshTestStatistics();
  while (sent_.Count()) free_.InsertElementAt(sent_.RemoveFirst(), free_.Count());
  open_ = connected_ = false;
  return true;
}

// ---- manager ----------------------------------------------------------------

ConnectionManager::ConnectionManager(int count, int kind) : count_(count) {
  if (count <= 0) {
    Trace("Invalid number of connections: %d!\n", count);
    count_ = 0;
  }
  // An unknown kind is only traced; anything but 2 builds real connections.
  if (kind < 0 || kind > 2) Trace("Invalid connection type!\n");
  for (int i = 0; i < count_; ++i) {
    if (kind == 2)
      connections_.push_back(new TestConnection);
    else
      connections_.push_back(new RealConnection(this));
  }
}

ConnectionManager::~ConnectionManager() {
  for (Connection* c : connections_) delete c;
}

bool ConnectionManager::OpenService(int service) {
  if (service_ != 0) {
    Trace("Service is already open!\n");
    return false;
  }
  if (service > 2) Trace("Invalid service type!\n");
  service_ = service;
  return true;
}

// Service 3 is active whenever the manager is enabled, and service 0 never is. The others need a
// connected peer, except that service 2 with role 1 also counts one still connecting.
bool ConnectionManager::IsActive() const {
  if (!enabled_) return false;
  if (service_ == 3) return true;
  if (service_ == 0) return false;
  for (int i = 0; i < count_; ++i)
    if (connections_[std::size_t(i)]->IsConnected()) return true;
  if (service_ == 2 && role_ == 1)
    for (int i = 0; i < count_; ++i)
      if (connections_[std::size_t(i)]->IsConnecting()) return true;
  return false;
}

int ConnectionManager::FirstFree() const {
  for (int i = 0; i < count_; ++i)
    if (connections_[std::size_t(i)]->IsFree()) return i;
  return -1;
}

int ConnectionManager::Listen(std::uint32_t address, int port) {
  const int i = FirstFree();
  if (i < 0 || !connections_[std::size_t(i)]->Listen(address, port)) return -1;
  // Role 1 is host, 2 is client and 3 follows when the opposite one was set before. From 3 it
  // falls back to the side just opened: Listen, Connect, Listen gives 1, 3, 1.
  role_ = role_ == 2 ? 3 : 1;
  return i;
}

int ConnectionManager::Connect(std::uint32_t address, int port) {
  const int i = FirstFree();
  if (i < 0 || !connections_[std::size_t(i)]->Connect(address, port)) return -1;
  role_ = role_ == 1 ? 3 : 2;
  return i;
}

int ConnectionManager::Adopt(NetGameUtil* utility, NetGameLink* link, bool hostSide) {
  const int i = FirstFree();
  if (i < 0 || !connections_[std::size_t(i)]->Adopt(utility, link, hostSide)) return -1;
  if (hostSide)
    role_ = role_ == 2 ? 3 : 1;
  else
    role_ = role_ == 1 ? 3 : 2;
  return i;
}

// Index -1 means every connection. Those still connecting are skipped; DisconnectAll closes them
// too.
void ConnectionManager::Disconnect(int index, bool notify) {
  if (index >= count_) {
    Trace("Connection id out of bounds\n");
    return;
  }
  for (int i = 0; i < count_; ++i) {
    if (index != -1 && i != index) continue;
    Connection* c = connections_[std::size_t(i)];
    if (!c->IsConnected()) continue;
    // Here the handler runs before the close and still finds the connection connected, unlike on a
    // time-out.
    if (notify && handlers_[kEventDropped]) handlers_[kEventDropped](i, 0);
    c->Disconnect();
  }
}

void ConnectionManager::DisconnectAll() {
  for (Connection* c : connections_)
    if (c->IsConnected() || c->IsConnecting()) c->Disconnect();
  // Clearing the service is what allows OpenService to succeed again.
  service_ = 0;
  role_ = 0;
}

Connection* ConnectionManager::GetConnection(int index) const {
  if (index < 0 || index >= count_) {
    Trace("Invalid connection index!\n");
    return nullptr;
  }
  return connections_[std::size_t(index)];
}

bool ConnectionManager::IsConnected(int index) const {
  Connection* c = GetConnection(index);
  return c && c->IsConnected();
}

bool ConnectionManager::PollConnect(int index) {
  Connection* c = GetConnection(index);
  return c && c->PollConnect();
}

ConnectionSet ConnectionManager::ConnectedSet() const {
  ConnectionSet set;
  for (int i = 0; i < count_; ++i)
    if (connections_[std::size_t(i)]->IsConnected()) set.Add(i);
  return set;
}

int ConnectionManager::SendTo(int index, const void* packet, int size) {
  Connection* c = GetConnection(index);
  if (!c) return 2;
  if (!packet) {
    Trace("Invalid data pointer!\n");
    return 1;
  }
  // The receiving side returns 0 for an empty record, the same as for no record, so empty packets
  // are refused here.
  if (size == 0) {
    Trace("Cannot send 0 sized data!\n");
    return 1;
  }
  if (!c->IsConnected()) return 2;
  return c->Send(packet, size) ? 0 : 1;
}

int ConnectionManager::ReceiveFrom(int index, void* buffer, int size) {
  Connection* c = GetConnection(index);
  if (!c) return 0;
  if (!buffer) {
    Trace("Invalid data pointer!\n");
    return 0;
  }
  return c->IsConnected() ? c->Receive(buffer, size) : 0;
}

// Connections that are not yet connected are passed over. Real ones start suspended, so
// ResumeTimeoutsAll has to come after the peers have connected.
void ConnectionManager::ForEachConnected(void (Connection::*step)()) {
  for (Connection* c : connections_)
    if (c->IsConnected()) (c->*step)();
}
void ConnectionManager::UpdateAll() { ForEachConnected(&Connection::Update); }
void ConnectionManager::ClearLossHistoryAll() { ForEachConnected(&Connection::ClearLossHistory); }
void ConnectionManager::SuspendTimeoutsAll() { ForEachConnected(&Connection::SuspendTimeouts); }
void ConnectionManager::ResumeTimeoutsAll() { ForEachConnected(&Connection::ResumeTimeouts); }

bool ConnectionManager::ConnectVoice(std::uint32_t address, int port, int localPort) {
  if (address == 0 || port <= 0 || port > 65535) return false;
  VoipManager* voip = VoipManagerGet();
  if (!voip) voip = VoipManagerOpen(1);
  if (!voip) return false;
  // The peer's address names the connection: a second ask for the same
  // peer is refused by the manager rather than doubled.
  char name[20];
  NetPrintf(name, int(sizeof name), "%08x:%d", unsigned(address), port);
  return VoipManagerConnect(voip, -1, name, address, port, localPort, 0, 0) >= 0;
}

// Returns a reference to one shared record, which the next call overwrites. Latencies of 100 and
// 200 give 150.
const Statistics& ConnectionManager::GetStatistics() {
  average_ = Statistics{};
  // Some words are ticks, and the sum of several could overflow 32 bits.
  std::uint64_t sums[20] = {};
  int n = 0;
  for (Connection* c : connections_) {
    const Statistics& s = c->GetStatistics();
    // No refresh has happened yet, and its zeros would pull the mean down.
    if (s.w[0] == 0) continue;
    ++n;
    for (int w = 0; w <= 14; ++w)
      if (w != 10) sums[w] += s.w[w];
    // Word 10 and the loss history are not averaged; the last connection counted supplies them.
    average_.w[10] = s.w[10];
    average_.loss = s.loss;
  }
  for (int w = 0; w <= 14; ++w)
    if (w != 10 && n) average_.w[w] = std::uint32_t(sums[w] / std::uint64_t(n));
  return average_;
}

bool ConnectionManager::SetEventHandler(int kind, EventHandler handler) {
  if (kind < 0 || kind >= 3) {
    Trace("Invalid connection event type!\n");
    return false;
  }
  // A null handler switches the event off, since callers test it before use.
  handlers_[kind] = handler;
  return true;
}

// Handlers get only the index and a zero word, so a statistics handler fetches the figures through
// GetConnection.
void ConnectionManager::Deliver(int kind, Connection* c) {
  int index = 0;
  for (int i = 0; i < count_; ++i)
    if (connections_[std::size_t(i)] == c) index = i;
  if (handlers_[kind]) handlers_[kind](index, 0);
}

}  // namespace SoccerNet
