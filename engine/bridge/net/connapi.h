#pragma once
// The peer connection manager: a game's list of clients and, for every
// other client, a game connection (a connection utility race won by the
// UDP transport, then a game link on it) and a voice connection on the
// VoIP manager, both through the tunnel when "tunl" is on (off by
// default). A connection that does not come
// up within "ctim" asks the traversal service for the peer's public
// address and tries again once; UPnP maps the game port while the manager
// runs; LAN advertisements refresh the clients' LAN addresses. Every state
// change is reported through one callback.
//
// Peers are known by their names and unique key texts only: nothing here
// authenticates a peer.
#include <cstdint>

struct NetGameUtil;
struct NetGameLink;
struct ProtoCross;
struct ProtoUpnp;
struct ProtoTunnel;

namespace SoccerNet {

// A client as the caller gives it (144 bytes, host byte order).
struct ClientRecord {
  std::uint32_t address = 0;
  std::uint32_t lanAddress = 0;
  std::uint32_t clientId = 0;  // 0: the manager numbers it
  std::uint16_t gamePort = 0;  // 0: the manager's game port
  std::uint16_t voicePort = 0;  // 0: 6000
  std::uint8_t data[64] = {};
  char name[32] = {};
  char key[32] = {};  // empty: "$%08x$%08x" of the two addresses
};
static_assert(sizeof(ClientRecord) == 144);

// A record's name and key texts, read as ending at their field's end when
// they carry no terminator.
void RecordName(const ClientRecord& r, char out[33]);
void RecordKey(const ClientRecord& r, char out[33]);

// Connection states (events also use 6 for a disconnection).
enum ConnState { kConnStart = 0, kConnConnecting = 1, kConnTraversal = 2, kConnConnected = 3, kConnClosed = 5,
                 kConnDisconnected = 6 };

constexpr int kConnDefaultVoicePort = 6000;
constexpr int kConnDefaultLinkBuffer = 1024;
constexpr std::uint32_t kConnDefaultConnectMs = 10000;
constexpr std::uint32_t kConnDefaultIdleMs = 15000;
constexpr std::uint32_t kConnDefaultTraversalMs = 15000;
constexpr std::uint32_t kConnTraversalCapMs = 60000;
constexpr int kConnTraversalPort = 3658;
constexpr int kConnTunnelPort = 3658;

struct ConnBlock {
  std::uint16_t state = kConnStart;
  std::uint16_t localPort = 0;
  std::uint16_t remotePort = 0;
  std::uint16_t reportPending = 0;
};

struct ConnClient {
  ClientRecord record;
  ConnBlock game, voice;
  NetGameUtil* utility = nullptr;
  NetGameLink* link = nullptr;
  void* caller = nullptr;  // attached with "dist"
  std::uint32_t started = 0;
  std::uint32_t tunnelId = 0;
  std::int32_t voiceId = -1;
  std::uint16_t typeBits = 0;
  std::uint16_t flags = 0;  // 1 removal pending
};

// client index, kind (0 game, 1 voice), old state, new state.
struct ConnEvent {
  std::int32_t client, kind, oldState, newState;
};
struct ConnApi;
using ConnCallback = void (*)(ConnApi* api, const ConnEvent& event, void* user);

// The client list: the count, then the entries.
struct ConnPeers {
  int count;
  const ConnClient* clients;
};

ConnApi* ConnApiNew(int gamePort, int capacity, ConnCallback callback, void* user);
void ConnApiStart(ConnApi* api, const char* gameName, const char* ownName, const std::uint8_t ownData[64]);
bool ConnApiHost(ConnApi* api, const ClientRecord* records, int count, std::uint32_t gameId);
bool ConnApiJoin(ConnApi* api, const ClientRecord* records, int count, std::uint32_t gameId);
bool ConnApiAddPeer(ConnApi* api, const ClientRecord& record);
int ConnApiDropPeer(ConnApi* api, const char* name, int index);
void ConnApiStop(ConnApi* api);
ConnPeers ConnApiPeers(ConnApi* api);
// 0, or -1 (another selector, or a refused value).
int ConnApiSetOption(ConnApi* api, std::uint32_t selector, std::int32_t value, std::int32_t value2, void* pointer);
void ConnApiPoll(ConnApi* api);
void ConnApiFree(ConnApi* api);

// For tests and the factory.
int ConnApiMode(ConnApi* api);  // 0 stopped, 1 host, 2 join
int ConnApiOwnIndex(ConnApi* api);
// Whether a module is in use after start: 'c' traversal, 'u' UPnP, 'l' LAN,
// 'v' the VoIP manager, 't' the tunnel.
bool ConnApiUses(ConnApi* api, char module);
ProtoCross* ConnApiTraversal(ConnApi* api);
ProtoTunnel* ConnApiTunnel(ConnApi* api);

// The pair key of two names and a game: the traversal identifier.
void ConnPairKey(const char* ownName, const char* otherName, std::uint32_t gameId, char out[32]);
// The link key of a game connection and whether this side connects.
bool ConnLinkKey(const char* ownKey, const char* otherKey, bool fullMesh, bool joining, char* out, int size);

}  // namespace SoccerNet
