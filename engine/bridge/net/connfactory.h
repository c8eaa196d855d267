#pragma once
// Turns a match's list of users into live connections before kick-off:
// finds the local user, gives every pair of users an identifier, connects
// to every other user through the peer connection manager or, with
// "COMM_USE_UDPRELAY" on, through the relay (a small TCP exchange with the
// negotiation server for a relay port, then UDP through that port), and
// hands the links to the core's connection manager and machine list.
//
// The relay knows a pair by its pair id and a plain check value only:
// nothing authenticates a peer or the relay.
#include <cstdint>

#include "engine/bridge/net/connapi.h"

struct NetSocket;
struct NetGameUtil;
struct NetGameLink;

namespace SoccerNet {

class ConnectionManager;
class MachineList;

constexpr int kFactoryPeers = 6;
constexpr int kFactoryGamePort = 3658;
constexpr std::uint32_t kAttemptMs = 50000;
// The address of a user whom no match set-up named (the client's unset
// value, 255.255.255.255): no datagram reaches a peer there, so such a
// peer fails at once instead of at the end of the connect time.
constexpr std::uint32_t kNoPeerAddress = 0xFFFFFFFFu;
constexpr int kRelayServerPort = 1050;
constexpr int kRelayRequest = 16, kRelayReply = 8;
constexpr int kRelayWidth = 256;
constexpr unsigned kRelayStartFlags = 0x102;

// The pair checksum of two user names (8 bits).
std::uint8_t PairChecksum(const char* a, const char* b);
std::uint32_t PairId(const char* a, const char* b, std::uint32_t gameId);
// The relay request's check value over its first 12 bytes.
std::uint32_t RelayCheck(const std::uint8_t* bytes, int n);
void BuildRelayRequest(std::uint32_t pairId, std::uint32_t usn, std::uint32_t csn, std::uint8_t out[kRelayRequest]);

// The relay negotiation: one non-blocking step per call.
struct RelayNegotiator {
  NetSocket* socket = nullptr;
  int state = 0;  // 0 idle, 1 running, 2 done
  int step = 0;   // 0 connect, 1 send, 2 receive
  int sent = 0, received = 0;
  std::uint8_t message[kRelayRequest] = {};
  std::uint8_t reply[kRelayReply] = {};
  bool failed = false;
  std::uint32_t word0 = 0, word1 = 0;
  void Start(std::uint32_t pairId, std::uint32_t usn, std::uint32_t csn);
  void Step();
  void Close();
  bool Done() const { return state == 2; }
  bool Succeeded() const { return Done() && !failed && word0 == 1 && (word1 & 0xFFFF) != 0; }
  int Port() const { return int(word1 & 0xFFFF); }
};

struct RelayAttempt {
  RelayNegotiator negotiator;
  NetGameUtil* utility = nullptr;
  NetGameLink* link = nullptr;
  int state = 0;  // 0 idle, 1 negotiating, 2 connecting, 3 connected, 4 failed
  std::uint32_t start = 0;
  void TearDown();
};

struct FactoryEntry {
  int connection = -1;
  std::int32_t pairId = -1;
  std::uint32_t usn = 0, csn = 0;
  int state = 0;  // 0 pending, 1 relay negotiation running, 2 connected, 3 failed
  bool local = false;
  bool afterLocal = false;
  ClientRecord record;
  int attempts = 0;
  NetGameUtil* utility = nullptr;
  NetGameLink* link = nullptr;
  bool ownsLink = false;  // the relay's, until established
  std::uint32_t watchStart = 0;
  RelayAttempt relay;
  void Reset();
};

enum FactoryState { kFactoryIdle = 0, kFactoryConnecting = 1, kFactoryEstablished = 2, kFactoryFailed = 3 };

// The relay negotiation server and the traversal service (process-wide,
// set by the client before a match; empty: nothing is contacted).
void FactorySetRelayServer(const char* address, int port);
void FactorySetTraversalServer(const char* address);
const char* FactoryRelayServer();
int FactoryRelayPort();
const char* FactoryTraversalServer();

// The core hands its connection manager and machine list over at creation.
void FactorySetCoreParts(ConnectionManager* connections, MachineList* machines);
void FactoryForgetCoreParts(ConnectionManager* connections);
ConnectionManager* FactoryCoreConnections();

class ConnectionFactory {
 public:
  // The core's parts (null: those handed over by the core).
  explicit ConnectionFactory(ConnectionManager* connections = nullptr, MachineList* machines = nullptr);
  ~ConnectionFactory();
  ConnectionFactory(const ConnectionFactory&) = delete;
  ConnectionFactory& operator=(const ConnectionFactory&) = delete;

  bool Init(const ClientRecord* records, int count, const char* localName, std::uint32_t gameId);
  bool AddPeer(int position, const ClientRecord& record);
  void RemovePeer(const char* name, bool keepPlace);
  void Update();
  void UpdateIfNeeded(bool force);
  FactoryEntry* FindPeer(const char* name);
  NetGameLink* GetLinkByName(const char* name);
  int GetConnectionId(int position);
  int GetConnectionType(int position);
  std::uint32_t GetConnectionAddr(int position);
  void Shutdown();
  // The relay negotiation server and the traversal service, for every
  // factory of the process.
  static void SetRelayServer(const char* address, int port) { FactorySetRelayServer(address, port); }
  static void SetCrossgateServerAddress(const char* address) { FactorySetTraversalServer(address); }

  int State() const { return state_; }
  int Count() const { return count_; }
  const FactoryEntry& Entry(int i) const { return entries_[i]; }
  bool UsesConnApi() const { return api_ != nullptr; }
  ConnApi* Api() const { return api_; }
  void SetGamePort(int port) { gamePort_ = port; }
  void SetLocalIds(std::uint32_t usn, std::uint32_t csn) { usn_ = usn, csn_ = csn; }
  // The settings the factory reads ("COMM_USE_UDPRELAY"); tests set it.
  void SetUseRelay(int useRelay) { useRelay_ = useRelay; }

 private:
  bool SetUpConnApi();
  void RelayStep(FactoryEntry& e);
  void Establish();
  void Recompute();
  // A peer of no address (kNoPeerAddress) is failed (state 3) as it is
  // added: Update settles the factory failed on its first pass.
  void FailWithoutAddress(FactoryEntry& e);
  int LocalIndex() const;

  ConnectionManager* connections_;
  MachineList* machines_;
  bool ownParts_;
  FactoryEntry entries_[kFactoryPeers];
  int count_ = 0;
  int gamePort_ = kFactoryGamePort;
  std::int32_t gameId_ = -1;
  std::uint32_t start_ = 0;
  std::uint32_t usn_ = 0, csn_ = 0;
  char localName_[32] = {};
  int state_ = kFactoryIdle;
  ConnApi* api_ = nullptr;
  ProtoUpnp* upnp_ = nullptr;
  int useRelay_ = -1;  // -1: read the setting
};

// The process's factory (the engine export reads it).
ConnectionFactory& TheConnectionFactory();

}  // namespace SoccerNet
