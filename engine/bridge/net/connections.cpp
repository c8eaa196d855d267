// The connection manager, the UDP links and the loopback connections.
#include "engine/bridge/net/connections.h"

#include <cstdio>
#include <cstring>

#include "platform/net/eventselect.h"
#include "platform/net/winsock.h"

namespace SoccerNet {

using ws::HostToNet16;
using ws::HostToNet32;
using ws::NetToHost16;
using ws::NetToHost32;

// ---- local address ----------------------------------------------------------

namespace {
// The socket layer is started for as long as a socket of ours is open
// (its start-up and clean-up are counted).
bool StartSockets() {
  WSADATA data;
  return WSAStartup(0x0202, &data) == 0;
}

SOCKET OpenDatagramSocket() {
  if (!StartSockets()) return INVALID_SOCKET;
  const SOCKET s = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0);
  if (s == INVALID_SOCKET) WSACleanup();
  return s;
}

void CloseDatagramSocket(SOCKET s) {
  closesocket(s);
  WSACleanup();
}

SOCKADDR_IN SocketAddress(std::uint32_t address, int port) {
  SOCKADDR_IN to{};
  to.sin_family = AF_INET;
  to.sin_port = HostToNet16(std::uint16_t(port));
  to.sin_addr.s_addr = HostToNet32(address);
  return to;
}
}  // namespace

std::uint32_t ProbeLocalAddress() {
  // The interface that routes toward a public address: a documentation
  // address, so that connecting the probe socket sends nothing anywhere.
  std::uint32_t address = 0;
  const SOCKET s = OpenDatagramSocket();
  if (s == INVALID_SOCKET) return 0;
  const SOCKADDR_IN probe = SocketAddress(0xC6336401, 53);  // 198.51.100.1
  if (connect(s, reinterpret_cast<const SOCKADDR*>(&probe), sizeof probe) == 0) {
    SOCKADDR_IN local{};
    int len = sizeof local;
    if (getsockname(s, reinterpret_cast<SOCKADDR*>(&local), &len) == 0) address = NetToHost32(local.sin_addr.s_addr);
  }
  CloseDatagramSocket(s);
  return address;
}

// ---- UDP link ---------------------------------------------------------------

namespace {
// Greeting datagrams, outside the record kinds the connections use.
constexpr std::uint8_t kHello = 0xF0, kWelcome = 0xF1;
constexpr int kDatagram = 1 + kPacketImage;

// One waiting datagram and its source (host order); 0 or less when none.
int ReceiveDatagram(SOCKET s, std::uint8_t* buffer, int size, std::uint32_t* address, int* port) {
  SOCKADDR_IN from{};
  int len = sizeof from;
  const int n = recvfrom(s, reinterpret_cast<char*>(buffer), size, 0, reinterpret_cast<SOCKADDR*>(&from), &len);
  *address = NetToHost32(from.sin_addr.s_addr);
  *port = NetToHost16(from.sin_port);
  return n;
}
}  // namespace

UdpLink::~UdpLink() {
  if (socket_ != INVALID_SOCKET) CloseDatagramSocket(socket_);
}

UdpLink* UdpLink::Open(bool listen, std::uint32_t address, int port, int localPort) {
  const SOCKET s = OpenDatagramSocket();
  if (s == INVALID_SOCKET) return nullptr;
  ULONG nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  const char on = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  SOCKADDR_IN local = SocketAddress(INADDR_ANY, localPort);
  if (bind(s, reinterpret_cast<const SOCKADDR*>(&local), sizeof local) != 0) {
    CloseDatagramSocket(s);
    return nullptr;
  }
  int len = sizeof local;
  getsockname(s, reinterpret_cast<SOCKADDR*>(&local), &len);
  UdpLink* link = new UdpLink;
  link->socket_ = s;
  link->listen_ = listen;
  link->peerAddress_ = address;
  link->peerPort_ = port;
  link->localPort_ = NetToHost16(local.sin_port);
  return link;
}

void UdpLink::Greet(std::uint8_t kind) {
  const SOCKADDR_IN to = SocketAddress(peerAddress_, peerPort_);
  sendto(socket_, reinterpret_cast<const char*>(&kind), 1, 0, reinterpret_cast<const SOCKADDR*>(&to), sizeof to);
}

bool UdpLink::Poll() {
  if (socket_ == INVALID_SOCKET) return false;
  if (established_) return true;
  if (!listen_) Greet(kHello);
  std::uint8_t d[kDatagram];
  for (;;) {
    std::uint32_t a = 0;
    int p = 0;
    const int n = ReceiveDatagram(socket_, d, int(sizeof d), &a, &p);
    if (n <= 0) return false;
    if (listen_) {
      if (d[0] != kHello || (peerAddress_ && peerAddress_ != a)) continue;
      peerAddress_ = a;
      peerPort_ = p;
      Greet(kWelcome);
      return established_ = true;
    }
    if (a != peerAddress_ || p != peerPort_) continue;
    if (d[0] == kWelcome) return established_ = true;
  }
}

int UdpLink::Write(int kind, const void* data, int length) {
  if (socket_ == INVALID_SOCKET || !established_ || length < 0 || length > kPacketImage) return -1;
  std::uint8_t d[kDatagram];
  d[0] = std::uint8_t(kind);
  if (length) std::memcpy(d + 1, data, std::size_t(length));
  const SOCKADDR_IN to = SocketAddress(peerAddress_, peerPort_);
  const int n =
      sendto(socket_, reinterpret_cast<const char*>(d), length + 1, 0, reinterpret_cast<const SOCKADDR*>(&to), sizeof to);
  return n > 0 ? int(n) : -1;
}

bool UdpLink::Read(int* kind, std::uint8_t* data, int* length, int capacity) {
  if (socket_ == INVALID_SOCKET || !established_) return false;
  std::uint8_t d[kDatagram];
  for (;;) {
    std::uint32_t a = 0;
    int p = 0;
    const int n = ReceiveDatagram(socket_, d, int(sizeof d), &a, &p);
    if (n <= 0) return false;
    if (a != peerAddress_ || p != peerPort_) continue;  // only the peer's records count
    if (d[0] == kHello) {  // the peer missed the answer
      Greet(kWelcome);
      continue;
    }
    if (d[0] == kWelcome) continue;
    *kind = d[0];
    *length = int(n) - 1 < capacity ? int(n) - 1 : capacity;
    std::memcpy(data, d + 1, std::size_t(*length));
    return true;
  }
}

// ---- real connection --------------------------------------------------------

RealConnection::~RealConnection() { Disconnect(); }

int RealConnection::LocalPort() const { return utility_ ? utility_->LocalPort() : 0; }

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
  if (address == ProbeLocalAddress()) return false;  // this machine
  return Open(address, port, false);
}

bool RealConnection::Open(std::uint32_t address, int port, bool hostSide) {
  peerAddress_ = address;
  peerPort_ = port;
  hostSide_ = hostSide;
  if (utility_) return true;
  stats_ = Statistics{};
  const int localPort = owner_ ? owner_->LocalPort() : kLocalUdpPort;
  char text[64];
  char dotted[16];
  ws::inet_ntoa_r(HostToNet32(peerAddress_), dotted);
  std::snprintf(text, sizeof text, "%s:%d:%d", dotted, localPort, peerPort_);
  Trace("Opening connection to %s...", text);
  utility_ = UdpLink::Open(hostSide_, peerAddress_, hostSide_ ? 0 : peerPort_, localPort);
  if (!utility_) {
    Trace("Could not create NetGameUtil structure!\n");
    return false;
  }
  ownsLink_ = true;
  Trace("... done! \n");
  return true;
}

void RealConnection::ResetObserver() { lastSend_ = lastReceive_ = Tick(); }

bool RealConnection::PollConnect() {
  if (IsConnected()) return true;
  if (!utility_ || !utility_->Poll()) return false;
  link_ = utility_;
  stats_.w[kStatLastSend] = stats_.w[kStatLastReceive] = Tick();
  ResetObserver();
  Trace("Connection established! \n");
  return true;
}

bool RealConnection::Adopt(UdpLink* link, bool hostSide) {
  if (utility_ || link_) {
    Trace("NetGameUtil already created!\n");
    return false;
  }
  if (!link) {
    Trace("Invalid NetGameUtil\n");
    return false;
  }
  utility_ = link_ = link;
  stats_ = Statistics{};
  stats_.w[kStatLastSend] = stats_.w[kStatLastReceive] = Tick();
  ResetObserver();
  ownsLink_ = false;
  hostSide_ = hostSide;
  return true;
}

bool RealConnection::Disconnect() {
  if (ownsLink_) delete utility_;
  utility_ = link_ = nullptr;
  return true;
}

bool RealConnection::Send(const void* data, int length) {
  if (length > kMaxConnectionData) {
    Trace("Invalid data length!\n");
    return false;
  }
  if (!IsConnected()) return false;
  if (link_->Write(kRecordData, data, length) <= 0) return false;
  const std::uint32_t now = Tick();
  stats_.w[kStatLastSend] = now;
  lastSend_ = now;
  ++stats_.w[kStatSent];
  return true;
}

int RealConnection::Receive(void* buffer, int size) {
  if (!IsConnected()) return 0;
  std::uint8_t record[1024 + kPacketImage];
  for (;;) {
    int kind = 0, length = 0;
    if (!link_->Read(&kind, record, &length, int(sizeof record))) return 0;
    lastReceive_ = Tick();
    if (kind == kRecordKeepAlive) continue;
    if (length == 0) return 0;
    if (kind != kRecordData) {
      Trace("Incorrect packet type (%d)!\n", kind);
      return 0;
    }
    if (size > 0 && size <= length) {
      Trace("Not enough room in the buffer to store packet data!\n");
      return 0;
    }
    std::memcpy(buffer, record, std::size_t(length));
    stats_.w[kStatLastReceive] = lastReceive_;
    ++stats_.w[kStatReceived];
    return length;
  }
}

void RealConnection::Update() {
  const std::uint32_t now = Tick();
  if (link_ && stats_.w[kStatRefresh] + kStatisticsRefreshMs < now) {
    // The link keeps no latency measurements of its own; only its liveness
    // and the refresh tick are taken.
    if (IsConnected()) {
      if (!link_->Alive())
        OnSilenceTimeout();
      else if (owner_)
        owner_->OnStatistics(this, stats_);
    }
    stats_.w[kStatRefresh] = now;
  }
  ObserverStep();
}

void RealConnection::ObserverStep() {
  if (suspended_ || !IsConnected()) return;
  const std::uint32_t now = Tick();
  if (now - lastSend_ > kKeepAliveMs) SendKeepAlive();
  if (now - lastReceive_ > kSilenceMs) OnSilenceTimeout();
}

void RealConnection::SendKeepAlive() {
  const std::uint8_t zero = 0;
  if (link_) link_->Write(kRecordKeepAlive, &zero, 1);
  lastSend_ = Tick();
}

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
  stats_.loss.clear();
}

void RealConnection::ResumeTimeouts() {
  suspended_ = false;
  ResetObserver();
}

// ---- loopback connection ----------------------------------------------------

TestConnection::TestConnection() {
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
  if (address != 0 && address == ProbeLocalAddress()) return false;
  peerAddress_ = address;
  peerPort_ = port ? port : 1234;
  hostSide_ = false;
  Open();
  return true;
}

bool TestConnection::PollConnect() {
  if (connected_) return true;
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
  role_ = role_ == 2 ? 3 : 1;
  return i;
}

int ConnectionManager::Connect(std::uint32_t address, int port) {
  const int i = FirstFree();
  if (i < 0 || !connections_[std::size_t(i)]->Connect(address, port)) return -1;
  role_ = role_ == 1 ? 3 : 2;
  return i;
}

int ConnectionManager::Adopt(UdpLink* link, bool hostSide) {
  const int i = FirstFree();
  if (i < 0 || !connections_[std::size_t(i)]->Adopt(link, hostSide)) return -1;
  if (hostSide)
    role_ = role_ == 2 ? 3 : 1;
  else
    role_ = role_ == 1 ? 3 : 2;
  return i;
}

void ConnectionManager::Disconnect(int index, bool notify) {
  if (index >= count_) {
    Trace("Connection id out of bounds\n");
    return;
  }
  for (int i = 0; i < count_; ++i) {
    if (index != -1 && i != index) continue;
    Connection* c = connections_[std::size_t(i)];
    if (!c->IsConnected()) continue;
    if (notify && handlers_[kEventDropped]) handlers_[kEventDropped](i, 0);
    c->Disconnect();
  }
}

void ConnectionManager::DisconnectAll() {
  for (Connection* c : connections_)
    if (c->IsConnected() || c->IsConnecting()) c->Disconnect();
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

void ConnectionManager::ForEachConnected(void (Connection::*step)()) {
  for (Connection* c : connections_)
    if (c->IsConnected()) (c->*step)();
}
void ConnectionManager::UpdateAll() { ForEachConnected(&Connection::Update); }
void ConnectionManager::ClearLossHistoryAll() { ForEachConnected(&Connection::ClearLossHistory); }
void ConnectionManager::SuspendTimeoutsAll() { ForEachConnected(&Connection::SuspendTimeouts); }
void ConnectionManager::ResumeTimeoutsAll() { ForEachConnected(&Connection::ResumeTimeouts); }

const Statistics& ConnectionManager::GetStatistics() {
  average_ = Statistics{};
  std::uint64_t sums[20] = {};
  int n = 0;
  for (Connection* c : connections_) {
    const Statistics& s = c->GetStatistics();
    if (s.w[0] == 0) continue;
    ++n;
    for (int w = 0; w <= 14; ++w)
      if (w != 10) sums[w] += s.w[w];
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
  handlers_[kind] = handler;
  return true;
}

void ConnectionManager::Deliver(int kind, Connection* c) {
  int index = 0;
  for (int i = 0; i < count_; ++i)
    if (connections_[std::size_t(i)] == c) index = i;
  if (handlers_[kind]) handlers_[kind](index, 0);
}

}  // namespace SoccerNet
