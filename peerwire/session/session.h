#pragma once
// One peer of a channel: its state with time stamps, its links (sockets and
// peer addresses) and its network measurements.
#include "peerwire/net/ssaddress.h"
#include "peerwire/net/worker.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

class SSComm;
class SSUDPSocket;

enum SSSessionState : std::int32_t {
  SESSION_STATE_INVALID = 0,
  SESSION_STATE_OFFLINE = 1,
  SESSION_STATE_CONNECTING = 2,
  SESSION_STATE_CONFIRMCONNECTED = 3,
  SESSION_STATE_CONNECTED = 4,
  SESSION_STATE_LOADING_TIMEOUT = 5,
  SESSION_STATE_HOLE_PUNCHING = 6,
  SESSION_STATE_GET_INITIALNETWORKINFO = 7,
  SESSION_STATE_FINISH_GET_INITIALNETWORKINFO = 8,
  SESSION_STATE_WAIT_FOR_LOADING = 9,
  SESSION_STATE_FINISH_LOADING = 10,
  SESSION_STATE_SYNCHRONIZING = 11,
  SESSION_STATE_PAUSE_SYNCHRONIZING = 12,
  SESSION_STATE_DISCONNECTING = 13,
  SESSION_STATE_EXITED = 14,
};

enum SSLinkMode : std::int32_t { SS_LINK_DIRECT = 0, SS_LINK_RELAY = 1, SS_LINK_FAILED = 2 };

// The network-information record as it is copied out to the host: twelve
// 32-bit values, then the public address, two ports, exit state, link mode.
struct SSNetworkInfoRecord {
  std::uint32_t mean, largest, smallest, recentMean, recentLargest, recentSmallest, last, count;
  std::uint32_t lost;
  float lossRate;
  std::uint32_t bytesSent, bytesReceived;
  std::uint32_t publicAddress;
  std::uint16_t port1, port2;
  std::uint32_t exitState;
  std::uint32_t linkMode;
};
static_assert(sizeof(SSNetworkInfoRecord) == 64);

class SSSessionNetworkInfo : public SSNetworkInfoRecord {
 public:
  SSSessionNetworkInfo() { Clear(); }
  // Zeroes every 32-bit field, sets both ports to 1 and empties the lists.
  void Clear();
  // Clears what a phase start clears: latency statistics, loss, byte counts
  // and the exit state (the public address and ports stay).
  void ClearMeasured();
  // Adds a latency sample (half a probe's round trip).
  void AddSample(std::uint32_t sample);
  void CountLost();
  // Traffic windows: {now, size + 40} appended, samples 1000 ms old or more
  // dropped, the sum becomes the byte count.
  void AddSent(std::uint32_t now, std::uint32_t size);
  void AddReceived(std::uint32_t now, std::uint32_t size);
  SSNetworkInfoRecord CopyOut() const { return *this; }

  std::deque<std::uint32_t> window;
  std::deque<std::pair<std::uint32_t, std::uint32_t>> sent, received;
  // The sums of the two windows, kept as samples come and go: a relay
  // forwarding thousands of datagrams a second must not add up its whole
  // window on every one.
  std::uint32_t sentSum = 0, receivedSum = 0;
};

class SSSession {
 public:
  SSSession() = default;
  ~SSSession() = default;
  SSSession(const SSSession&) = delete;
  SSSession& operator=(const SSSession&) = delete;

  // Starts the slot for an owner: offline, no links, times and counters zero.
  void Begin(SSComm* owner);

  // Links.
  HRESULT AddSocket(SSUDPSocket* socket);
  HRESULT RegisterLinkAddr(const SSAddress& address);
  HRESULT UnRegisterLinkAddr(const SSAddress& address);
  void UnRegisterLinkAddrAll();
  bool IsLinkAddr(const SSAddress& address);
  std::vector<SSAddress> LinkAddresses();
  std::size_t SocketCount();
  // Queues the packet on every socket to every link address (all but
  // `excluded` for SendExcept). Both return 0.
  HRESULT Send(const void* data, int length);
  HRESULT SendExcept(const void* data, int length, const SSAddress& excluded);
  // The current path failed: direct -> relay, relay -> failed and offline.
  void TryRelay();
  DWORD ConnectTimeout() const;

  // State setters; each stamps the times its state calls for.
  void SetState(std::int32_t state, DWORD now);
  void SetOffline(DWORD now) { SetState(SESSION_STATE_OFFLINE, now); }
  void TryDirect(DWORD now);
  void TryDirectAndPunch(DWORD now);
  void SwitchToRelay(DWORD now);
  void ConnectionFailed(DWORD now);

  SSNetworkInfoRecord CurrentInfo();
  SSNetworkInfoRecord InitialInfo();
  void SetExitState(std::int32_t value);
  std::int32_t ExitState();
  void SetPublicAddress(std::uint32_t address, std::uint16_t port1, std::uint16_t port2);
  void AddReceivedTraffic(DWORD now, std::uint32_t length);
  void AddLatencySample(bool initial, std::uint32_t sample);
  void CountLostResponse(bool initial);
  void ClearInfo(bool initial);
  // A phase start: the phase's record and both probe sequences cleared, then the state.
  void BeginPhase(bool initial, std::int32_t state, DWORD now);

  const char* UserName() const { return name_; }
  void SetUserName(const char* name);
  SSComm* Owner() const { return owner_; }

  std::atomic<std::int32_t> id{0};
  std::atomic<std::int32_t> state{SESSION_STATE_INVALID};
  std::atomic<std::int32_t> loggedState{SESSION_STATE_INVALID};
  std::atomic<std::int32_t> linkMode{SS_LINK_DIRECT};
  std::atomic<std::uint32_t> stateTime{0};
  std::atomic<std::uint32_t> lastReceiveTime{0};
  std::atomic<std::uint32_t> linkTime{0};
  std::atomic<std::uint32_t> loadingTime{0};
  std::atomic<std::uint32_t> keepAliveTime{0};
  std::atomic<std::uint32_t> probeTime{0};
  std::atomic<std::uint32_t> infoRequestSequence{0};
  std::atomic<std::uint32_t> infoExpectedSequence{0};
  std::atomic<std::uint32_t> lastContiguousSyncId{0};
  SSAddress relayAddress;

 private:
  void SetLinkMode(std::int32_t mode, DWORD now, const char* what);

  SSComm* owner_ = nullptr;
  char name_[33] = {};
  std::vector<SSUDPSocket*> sockets_;
  std::vector<SSAddress> links_;
  SSLock socketLock_;
  SSLock linkLock_;
  SSLock infoLock_;  // guards both network-info records
  SSSessionNetworkInfo initial_;
  SSSessionNetworkInfo current_;
};

// The record with which a relay server forwards one sender's traffic.
class SSRelayGroup {
 public:
  SSRelayGroup() = default;
  ~SSRelayGroup();
  HRESULT Create(SSComm* owner, const SSAddress& creator, std::uint32_t channelId);
  HRESULT Forward(const void* data, int length);
  void Destroy();

  SSComm* owner = nullptr;
  std::atomic<std::uint32_t> channelId{0};
  SSSession* member = nullptr;
  std::atomic<std::uint32_t> time{0};
  SSAddress creator;
};
