#pragma once
// The connector object behind every handle of the library: its sockets, its
// channels and registries, its periodic workers, its log and its send path.
// The same class serves as a relay server (relay-server flag) and as the
// packet handler of a hole-punching server.
//
// Joining the relay group. The relay server forwards a client's datagrams to
// the endpoints of the users that the client's own connect requests named,
// and learns a user's endpoint from that user's SSPROTO_CMD_ADDUSER, connect
// request or connect response. A connector therefore opens its relay channel
// the first time one of its sessions switches from the direct path to the
// relay path (TryRelay), provided a relay server address was set:
//   - the relay channel is an SSChannel under the id RelayChannelId(current
//     channel id) (the current id with its top bit flipped), entered in the
//     channel map like any channel;
//   - it holds one session, the relay link: state CONNECTED, the
//     connector's UDP socket, the relay server's address as its only link
//     address. Relayed peers are not listed in it one by one, because the
//     relay server already fans every datagram out to the whole group: one
//     session per peer would send each packet once per relayed peer;
//   - the connector sends SSPROTO_CMD_ADDUSER with its local user name to the
//     relay server, so that the server knows its endpoint before the first
//     connect request names it (the connect requests that the state machine
//     repeats every 500 ms register it as well, should the datagram be lost).
// From then on SendToSession on a relayed peer and every Broadcast reach the
// relay server once; StartSync keeps the relay channel while any session is
// relayed, and Close deletes it.
#include "peerwire/comm/protocol.h"
#include "peerwire/net/sockets.h"
#include "peerwire/session/channel.h"
#include "peerwire/session/log.h"
#include "peerwire/session/session.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

enum SSCommState : std::int32_t {
  COMM_STATE_OFFLINE = 0,
  COMM_STATE_CONNECTING = 1,
  COMM_STATE_CONNECTING_FAILED = 2,
  COMM_STATE_CONNECTING_TIMEOUT = 3,
  COMM_STATE_CONNECTED = 4,
  COMM_STATE_GET_INITIALNETWORKINFO = 5,
  COMM_STATE_FINISH_GET_INITIALNETWORKINFO = 6,
  COMM_STATE_WAIT_FOR_LOADING = 7,
  COMM_STATE_FINISH_LOADING = 8,
  COMM_STATE_SYNCHRONIZING = 9,
  COMM_STATE_PAUSE_SYNCHRONIZING = 10,
};

#include "peerwire/session/syncbuffer.h"

struct SSCommConfig {
  std::uint32_t channelId = 0;
  SSAddress local, mainTcp, subTcp, mainUdp, subUdp;
  DWORD directTimeout = 5000;
  DWORD relayTimeout = 5000;
  bool relayServer = false;
  bool tolerateTcpFailure = false;
  bool tcpLink = false;
  SSAddress tcpLocal{0u, std::uint16_t{0}};  // where the TCP link is bound (any port by default)
};

class SSComm : public SSDatagramOwner, public SSStreamOwner {
 public:
  SSComm();
  virtual ~SSComm();
  SSComm(const SSComm&) = delete;
  SSComm& operator=(const SSComm&) = delete;

  HRESULT Create(const SSCommConfig& config);
  // Stops the workers, says goodbye unless quiet, and tears everything down.
  HRESULT Close(bool quiet);

  // Socket owners.
  HRESULT OnDatagram(SSSocket* socket, SSAddress source, const std::uint8_t* data, DWORD bytes) override;
  HRESULT OnUdpSocketClosed(SSSocket* socket) override;
  HRESULT OnTcpData(SSSocket* socket, const std::uint8_t* data, DWORD bytes) override;
  HRESULT OnTcpSocketClosed(SSSocket* socket) override;

  // Periodic workers.
  static DWORD SendNetworkInfoProbes(void* connector, DWORD round, DWORD period);
  static DWORD KeepAliveTick(void* connector, DWORD round, DWORD period);
  // One network-info request to a peer, numbered from that peer's own
  // sequence: the probe worker and Process share it, so that every peer sees
  // one run of numbers and a skip in the answers is a real loss.
  HRESULT SendProbe(std::uint32_t channelId, int index, SSSession* peer, DWORD now);

  // Channel map.
  SSChannel* FindChannel(std::uint32_t id);
  SSChannel* GetOrCreateChannel(std::uint32_t id);
  HRESULT RemoveChannelEntry(std::uint32_t id);
  HRESULT ChangeChannel(std::uint32_t newId);
  static std::uint32_t RelayChannelId(std::uint32_t channelId) { return channelId ^ 0x80000000u; }

  // Relay groups (relay server).
  SSRelayGroup* FindRelayGroup(const SSAddress& address);
  SSRelayGroup* CreateRelayGroup(const SSAddress& address, std::uint32_t channelId);
  HRESULT DestroyRelayGroup(const SSAddress& address);
  HRESULT ChangeRelayGroupAddress(const SSAddress& oldAddress, const SSAddress& newAddress);
  HRESULT CleanupRelayGroups(DWORD age);
  HRESULT CleanupRelayGroupsAt(DWORD age, DWORD now);
  void UnregisterLinkInChannel(std::uint32_t channelId, const SSAddress& address);
  std::size_t RelayGroupCount();

  // Users (relay server).
  HRESULT FindUser(const char* userId, SSAddress& out);
  HRESULT AddUser(const char* userId, const SSAddress& address);
  HRESULT RemoveUser(const char* userId);
  HRESULT SetUserAddress(const char* userId, const SSAddress& address);

  // Sessions.
  HRESULT AddSession(std::uint32_t channelId, int sessionId, const SSAddress& link, const char* userName,
                     bool isLocal);
  HRESULT RemoveSession(std::uint32_t channelId, int sessionId);
  HRESULT RemoveAllSessions(std::uint32_t channelId);

  // Phases.
  HRESULT StartGetInitialNetworkInfo();
  HRESULT StartLoading();
  HRESULT FinishLocalLoading();
  HRESULT StartSync();

  // Queries.
  std::int32_t SessionState(int id);
  SSSession* FindSession(int id);
  SSSession* FindSessionByName(const char* name);
  SSNetworkInfoRecord SessionNetworkInfo(int id);
  SSNetworkInfoRecord SessionNetworkInfoByName(const char* name);
  SSNetworkInfoRecord SessionInitialNetworkInfo(int id);
  void SetSessionNetworkInfoExitState(int id, std::int32_t value);

  // Send path.
  HRESULT SendToChannel(std::uint32_t channelId, int sender, std::uint8_t command, const void* payload, int length,
                        int except);
  HRESULT Broadcast(int sender, std::uint8_t command, const void* payload, int length, int except);
  HRESULT SendDirect(std::uint32_t channelId, int target, int sender, std::uint8_t command, const void* payload,
                     int length);
  HRESULT SendToSession(std::uint32_t channelId, int target, int sender, std::uint8_t command, const void* payload,
                        int length);
  HRESULT Chat(bool flag, int value, const char* name, const char* text);
  HRESULT SendSyncInfo(std::uint32_t first, std::uint32_t second);
  HRESULT SendDesync();
  HRESULT ReportStatsByQuery(const char* text);
  // Frames one 48-byte message of the hole-punching exchange onto a TCP socket.
  HRESULT SendUserInfoTcp(SSTCPSocket* socket, std::uint8_t command, std::uint32_t channelId, std::uint8_t sender,
                          const SSUserInfo& info);
  // The same message as one datagram from the UDP socket (the probes).
  HRESULT SendUserInfoUdp(const SSAddress& to, std::uint8_t command, std::uint32_t channelId, std::uint8_t sender,
                          const SSUserInfo& info);
  // Frames one packet into a pooled chunk of length + 8 bytes; null when the
  // length does not fit the 16-bit field.
  static SSMemChunk* Frame(std::uint8_t command, std::uint32_t channelId, std::uint8_t sender, const void* payload,
                           int length);

  // Lockstep exchange.
  HRESULT CreateSync(int dataSize, int repeatCount);
  HRESULT InputSyncData(const std::uint8_t* input);
  // frameLength: bytes copied, or -1 when no frame was taken (still filling).
  HRESULT NextSyncData(std::uint8_t* out, int capacity, int& frameLength);
  HRESULT WaitForSyncData(int& session, DWORD timeout);
  int SyncProcess();
  void SetSyncBufferSize(int n);
  int GetSyncDataCount();
  HRESULT PauseSync();
  HRESULT StoreRemoteInput(std::uint32_t firstId, int slot, const std::uint8_t* input);
  // Sends `count` earlier local inputs from `firstId` every repeat count
  // frames, and `extra` (the new input) after them when given.
  void SendLocalInputs(const std::shared_ptr<SSSyncBuffer>& buffer, std::int64_t firstId, int count,
                       const std::uint8_t* extra, bool logGap);

  // State machine: one step of time-outs, resends and buffer retuning.
  HRESULT Process();
  // The state machine at a given clock (tests).
  HRESULT ProcessAt(DWORD now);

  // A datagram that names session `s` as its sender really comes from it:
  // from one of its registered link addresses, or from the relay server when
  // the session is on the relay path.
  bool FromSession(SSSession* s, const SSAddress& source);
  // Relay server receive.
  HRESULT OnRelayDatagram(SSSocket* socket, SSAddress source, const std::uint8_t* data, DWORD bytes);
  // Relay-server limits: groups and users beyond maxGroups are refused once
  // no group has been idle for groupExpiry ms to make room.
  void SetRelayLimits(std::size_t maxGroups, DWORD groupExpiry) {
    maxRelayGroups_ = maxGroups;
    relayGroupExpiry_ = groupExpiry;
  }

  // Hole-punching exchange. A connector plays the client unless it is made
  // the main or the sub server of the exchange.
  enum HolepunchRole { HP_CLIENT = 0, HP_MAIN_SERVER = 1, HP_SUB_SERVER = 2 };
  struct HolepunchEntry {
    SSUserInfo info;
    std::int32_t state = 0;  // 2 answered, 4 main probe seen, 7 complete
    DWORD lastSend = 0;
    DWORD created = 0;
    SSTCPSocket* socket = nullptr;
    std::uint32_t channelId = 0;
    std::uint8_t sender = 0;
  };
  void SetHolepunchRole(HolepunchRole role) { hpRole_ = role; }
  // A sub server: the main server to reconnect to when a report cannot be
  // sent over its link.
  void SetFallbackMain(const SSAddress& address) { fallbackMain_ = address; }
  // A sub server announces itself on its link to the main server.
  HRESULT SignOnAsSubServer();
  // A sub server's link to the main server at mainTcp, made and freed by the
  // server; a link that the handler makes itself (the fall-back) it frees.
  void SetTcpLink(SSTCPSocket* link, const SSAddress& mainTcp) {
    tcp_ = link;
    tcpOwned_ = false;
    mainTcp_ = mainTcp;
  }
  // Pending registrations beyond maxPending are refused; one older than
  // expiry ms is dropped at the next resend pass.
  void SetHolepunchLimits(std::size_t maxPending, DWORD expiry) {
    hpMaxPending_ = maxPending;
    hpExpiry_ = expiry;
  }
  HRESULT ResendPending();
  HRESULT ResendPendingAt(DWORD now);
  // Drops the registrations, the partial message and the sub-server mark of a
  // TCP link that closed.
  HRESULT ForgetSocket(SSSocket* socket);
  bool PendingEntry(const char* name, HolepunchEntry& out);
  std::size_t PendingCount();
  // UDP commands of the exchange at the servers: 17, 19 and 25.
  HRESULT OnHolepunchDatagram(SSSocket* socket, const SSAddress& source, const SSPacketHeader& h,
                              const std::uint8_t* payload, std::size_t length);
  static std::uint32_t StatsQueryCount();

  // Relay path: opens the relay channel when a session first goes relayed.
  void OnSessionRelayed(SSSession* session);

  // Log.
  SSLog& Log() { return log_; }
  int WriteLog(bool flag, const char* format, ...) __attribute__((format(printf, 3, 4)));

  // Fields other parts read and write.
  SSChannel* Channel() const { return channel_.load(); }
  SSChannel* RelayChannel() const { return relayChannel_.load(); }
  SSUDPSocket* UdpSocket() const { return udp_; }
  SSTCPSocket* TcpSocket() const { return tcp_; }
  std::int32_t CommState() const { return commState_.load(); }
  void SetCommState(std::int32_t s) { commState_ = s; }
  int LocalIndex() const { return localIndex_.load(); }
  bool IsRelayServer() const { return relayServer_; }
  DWORD DirectTimeout() const { return directTimeout_; }
  DWORD RelayTimeout() const { return relayTimeout_; }
  void SetRelayServerAddr(const SSAddress& address, bool noHolePunching);
  const SSAddress& RelayAddress() const { return relayAddress_; }
  bool NoHolePunching() const { return noHolePunching_; }
  const SSAddress& MainUdpAddress() const { return mainUdp_; }
  const SSAddress& SubUdpAddress() const { return subUdp_; }
  const SSAddress& MainTcpAddress() const { return mainTcp_; }
  SSWorkerThread* NetworkInfoWorker() const { return networkInfoWorker_; }
  SSWorkerThread* KeepAliveWorker() const { return keepAliveWorker_; }
  std::shared_ptr<SSSyncBuffer> SyncBuffer() const {
    SSAutoLock guard(syncLock_);
    return syncBuffer_;
  }
  const char* LocalUserName();

  using Callback = int (*)(void* handle, int command, void* record);
  std::atomic<Callback> callback{nullptr};
  std::atomic<std::int32_t> sendDuplicateCount{1};
  std::atomic<std::int32_t> waitStallCount{0};
  std::atomic<std::int32_t> inputSize{0};

 private:
  void DeleteChannel(std::atomic<SSChannel*>& which);
  std::string RememberLocalName();
  void FindLocalByName(const std::string& name, bool logIt);

  std::shared_ptr<SSSyncBuffer> syncBuffer_;
  mutable SSLock syncLock_;
  std::size_t maxRelayGroups_ = 4096;
  DWORD relayGroupExpiry_ = 10000;
  std::map<std::string, DWORD> userSeen_;  // under userLock_: last datagram time per relay user
  std::atomic<SSChannel*> channel_{nullptr};
  std::atomic<SSChannel*> relayChannel_{nullptr};
  SSLock channelMapLock_;
  SSLock relayGroupLock_;
  SSLock userLock_;
  SSLock spareLock1_;
  std::map<std::uint32_t, SSChannel*> channels_;
  std::map<SSAddress, SSRelayGroup*, SSAddressLess> relayGroups_;
  std::map<std::string, SSAddress> users_;
  SSUDPSocket* udp_ = nullptr;
  SSTCPSocket* tcp_ = nullptr;
  bool tcpOwned_ = true;  // tcp_ was made by this connector
  std::atomic<std::int32_t> commState_{COMM_STATE_OFFLINE};
  std::atomic<int> localIndex_{-1};
  bool relayServer_ = false;
  SSAddress relayAddress_;
  SSAddress mainTcp_, mainUdp_, subUdp_;
  SSLog log_;
  bool noHolePunching_ = false;
  SSWorkerThread* keepAliveWorker_ = nullptr;
  SSWorkerThread* networkInfoWorker_ = nullptr;
  SSLock spareLock2_;
  DWORD directTimeout_ = 5000;
  DWORD relayTimeout_ = 5000;
  bool tcpLink_ = false;
  // Relay channels dropped by StartSync; other threads may still hold them,
  // so they are deleted at Close.
  std::vector<SSChannel*> retiredChannels_;

  HRESULT OnTcpMessage(SSSocket* socket, const std::uint8_t* message, std::size_t bytes);
  HolepunchRole hpRole_ = HP_CLIENT;
  SSAddress fallbackMain_;
  std::size_t hpMaxPending_ = 4096;
  DWORD hpExpiry_ = 60000;
  SSLock hpLock_;  // the pending map, the stream buffers and the sub-server links
  std::map<std::string, HolepunchEntry> pending_;
  std::map<SSSocket*, std::vector<std::uint8_t>> streams_;
  std::set<SSSocket*> subLinks_;
};
