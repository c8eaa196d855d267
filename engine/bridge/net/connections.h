#pragma once
// The peers of an online match, one connection each. The manager owns a
// fixed array of connections of one kind (real UDP links, or in-process
// loopbacks for tests of the layers above), opens them, knows which are
// connected, moves packet images through them and reports dropped,
// timed-out and statistics events to handlers the session installs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/bridge/net/packets.h"

struct NetGameUtil;
struct NetGameLink;

namespace SoccerNet {

// The local UDP port of every connection.
constexpr int kLocalUdpPort = 3658;
// The widest packet the link carries (the utility's "mwid").
constexpr int kMaxWidth = 512;
constexpr int kLinkBuffer = 9084;
constexpr int kMaxConnectionData = 1199;
constexpr std::uint32_t kKeepAliveMs = 4000;
constexpr std::uint32_t kSilenceMs = 12000;
constexpr std::uint32_t kStatisticsRefreshMs = 1000;
// Record kinds on the link.
constexpr int kRecordData = 4;
constexpr int kRecordKeepAlive = 32;

struct Statistics {
  std::uint32_t w[20] = {};
  // Loss history bits (words 15-19 of the record): one bit per entry.
  std::vector<bool> loss;
};
constexpr int kStatRefresh = 0, kStatLatency = 4, kStatPeerLatency = 5, kStatLastSend = 6, kStatLastReceive = 7,
              kStatSent = 8, kStatReceived = 9, kStatSlotAverage = 13;

class Connection;

// This machine's address toward the public network (host order), 0 when
// it has no route there: a route question toward the public probe address,
// which is never sent anything.
std::uint32_t ProbeLocalAddress();

class ConnectionEvents {
 public:
  virtual void OnConnectionDropped(Connection* c) = 0;
  virtual void OnStatistics(Connection* c, const Statistics& s) = 0;
  virtual void OnConnectionTimedOut(Connection* c) = 0;

 protected:
  ~ConnectionEvents() = default;
};

class Connection {
 public:
  virtual ~Connection() = default;
  virtual bool Listen(std::uint32_t address, int port) = 0;
  virtual bool Connect(std::uint32_t address, int port) = 0;
  // Takes over a connection utility and its game link set up elsewhere.
  virtual bool Adopt(NetGameUtil* /*utility*/, NetGameLink* /*link*/, bool /*hostSide*/) { return false; }
  virtual bool PollConnect() = 0;
  virtual bool Disconnect() = 0;
  virtual bool IsConnecting() const = 0;
  virtual bool IsHostConnecting() const = 0;
  virtual bool IsClientConnecting() const = 0;
  virtual bool IsFree() const = 0;
  virtual bool IsConnected() const = 0;
  virtual void Update() = 0;
  virtual void ClearLossHistory() = 0;
  virtual bool Send(const void* data, int length) = 0;
  virtual int Receive(void* buffer, int size) = 0;
  virtual void SuspendTimeouts() = 0;
  virtual void ResumeTimeouts() = 0;
  virtual const Statistics& GetStatistics() const = 0;
};

class ConnectionManager;

// A game link on the UDP transport that a connection utility won, with
// the connection's own keep-alive and silence time-out.
class RealConnection : public Connection {
 public:
  explicit RealConnection(ConnectionManager* owner) : owner_(owner) {}
  ~RealConnection() override;
  bool Listen(std::uint32_t address, int port) override;
  bool Connect(std::uint32_t address, int port) override;
  bool Adopt(NetGameUtil* utility, NetGameLink* link, bool hostSide) override;
  bool PollConnect() override;
  bool Disconnect() override;
  bool IsConnecting() const override { return utility_ && !link_; }
  bool IsHostConnecting() const override { return hostSide_ && IsConnecting(); }
  bool IsClientConnecting() const override { return !hostSide_ && IsConnecting(); }
  bool IsFree() const override { return !utility_ && !link_; }
  bool IsConnected() const override { return utility_ && link_; }
  void Update() override;
  void ClearLossHistory() override;
  bool Send(const void* data, int length) override;
  int Receive(void* buffer, int size) override;
  void SuspendTimeouts() override { suspended_ = true; }
  void ResumeTimeouts() override;
  const Statistics& GetStatistics() const override { return stats_; }

  // The observer's steps.
  void OnSilenceDisconnect();
  void SendKeepAlive();
  void OnSilenceTimeout();
  bool Suspended() const { return suspended_; }
  // The UDP port the connection's transport is bound to (0 before one is).
  int LocalPort() const;
  NetGameLink* Link() const { return link_; }

 private:
  bool Open(std::uint32_t address, int port, bool hostSide);
  void ObserverStep();
  void ResetObserver();

  ConnectionManager* owner_;
  std::uint32_t lastReceive_ = 0, lastSend_ = 0;
  bool suspended_ = true;
  NetGameUtil* utility_ = nullptr;
  NetGameLink* link_ = nullptr;
  Statistics stats_;
  std::uint32_t peerAddress_ = 0;
  int peerPort_ = 0;
  bool hostSide_ = false;
  bool ownsLink_ = true;
};

// An in-process loopback: what it sends, it receives.
class TestConnection : public Connection {
 public:
  static constexpr int kBuffers = 32, kBufferBytes = 512, kConnectPolls = 61;
  TestConnection();
  bool Listen(std::uint32_t address, int port) override;
  bool Connect(std::uint32_t address, int port) override;
  bool PollConnect() override;
  bool Disconnect() override;
  bool IsConnecting() const override { return open_ && !connected_; }
  bool IsHostConnecting() const override { return hostSide_ && IsConnecting(); }
  bool IsClientConnecting() const override { return !hostSide_ && IsConnecting(); }
  bool IsFree() const override { return !open_; }
  bool IsConnected() const override { return connected_; }
  void Update() override;
  void ClearLossHistory() override;
  bool Send(const void* data, int length) override;
  int Receive(void* buffer, int size) override;
  void SuspendTimeouts() override {}
  void ResumeTimeouts() override {}
  const Statistics& GetStatistics() const override { return stats_; }
  int PeerPort() const { return peerPort_; }

 private:
  struct Buffer {
    std::uint8_t bytes[kBufferBytes];
  };
  void Open();
  void RefreshTestStatistics();
  bool open_ = false, connected_ = false;
  int polls_ = 0;
  std::uint32_t peerAddress_ = 0;
  int peerPort_ = 0;
  bool hostSide_ = false;
  Statistics stats_;
  Buffer buffers_[kBuffers];
  Ring<Buffer, kBuffers> free_, sent_;
};

using EventHandler = void (*)(int index, std::uint32_t word);
enum EventKind { kEventStatistics = 0, kEventDropped = 1, kEventTimedOut = 2 };

class ConnectionManager : public ConnectionEvents {
 public:
  // kind 0 and 1: real connections; 2: loopbacks.
  ConnectionManager(int count, int kind);
  ~ConnectionManager();
  ConnectionManager(const ConnectionManager&) = delete;
  ConnectionManager& operator=(const ConnectionManager&) = delete;

  bool OpenService(int service);
  int GetService() const { return service_; }
  int GetRole() const { return role_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  int GetConnectionCount() const { return count_; }
  bool IsActive() const;
  int Listen(std::uint32_t address, int port);
  int Connect(std::uint32_t address, int port);
  int Adopt(NetGameUtil* utility, NetGameLink* link, bool hostSide);
  void Disconnect(int index, bool notify);
  void DisconnectAll();
  Connection* GetConnection(int index) const;
  bool IsConnected(int index) const;
  bool PollConnect(int index);
  int FirstFree() const;
  ConnectionSet ConnectedSet() const;
  // 0 sent, 1 refused by the connection, 2 not connected.
  int SendTo(int index, const void* packet, int size);
  int ReceiveFrom(int index, void* buffer, int size);
  void UpdateAll();
  void ClearLossHistoryAll();
  void SuspendTimeoutsAll();
  void ResumeTimeoutsAll();
  const Statistics& GetStatistics();
  // A voice connection to address:port (host order) through the
  // process's VoIP manager, opened here with one connection when no owner
  // has opened it, its socket on localPort. True when the manager took the
  // connection (it connects in the background); false when it has no slot,
  // its socket is bound to another port, or it could not open.
  bool ConnectVoice(std::uint32_t address, int port, int localPort);
  bool SetEventHandler(int kind, EventHandler handler);

  void OnConnectionDropped(Connection* c) override { Deliver(kEventDropped, c); }
  void OnStatistics(Connection* c, const Statistics&) override { Deliver(kEventStatistics, c); }
  void OnConnectionTimedOut(Connection* c) override { Deliver(kEventTimedOut, c); }

  // The UDP port the real connections bind (the fixed port unless a test
  // runs two engines' connections in one process).
  void SetLocalPort(int port) { localPort_ = port; }
  int LocalPort() const { return localPort_; }

 private:
  void Deliver(int kind, Connection* c);
  void ForEachConnected(void (Connection::*step)());
  EventHandler handlers_[3] = {};
  int count_;
  std::vector<Connection*> connections_;
  Statistics average_;
  int service_ = 0;
  int role_ = 0;
  bool enabled_ = true;
  int localPort_ = kLocalUdpPort;
};

}  // namespace SoccerNet
