// The peer connection manager.
#include "engine/bridge/net/connapi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/bridge/net/dazuri.h"
#include "engine/bridge/net/packets.h"
#include "engine/bridge/netlib/netgamelink.h"
#include "engine/bridge/netlib/netgameutil.h"
#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netproto/protocross.h"
#include "engine/bridge/netproto/prototunnel.h"
#include "engine/bridge/netproto/protoupnp.h"
#include "engine/bridge/netvoice/voipmanager.h"

namespace SoccerNet {

namespace {

constexpr unsigned kTypeGame = 1, kTypeVoice = 2;
constexpr std::uint32_t kTag = NetFourCC("conn");

// Both ends of a connection hash the same names into the pair key, so this must give the same bits
// everywhere: the right shift copies the sign bit and characters count as signed. "AB" gives 65,
// then 2080 ^ 0 ^ 66 = 2146.
std::int32_t NameHash(const char* text) {
  std::int32_t h = 0;
  for (const char* p = text; *p; ++p)
    h = std::int32_t(std::uint32_t(h) << 5) ^ (h >> 27) ^ std::int32_t(static_cast<signed char>(*p));
  return h;
}

// A record's text may fill all 32 bytes with no terminator, so it is copied out and ended here
// before any string function sees it.
void FieldText(const char* field, char out[33]) {
  std::memcpy(out, field, 32);
  out[32] = 0;
}

}  // namespace

void RecordName(const ClientRecord& r, char out[33]) { FieldText(r.name, out); }
void RecordKey(const ClientRecord& r, char out[33]) { FieldText(r.key, out); }

// Sorting the two names makes both ends build the same key, whichever of them is "own". Three
// groups of eight hex digits and two dashes take 26 characters, which fit the 32 with the
// terminator.
void ConnPairKey(const char* ownName, const char* otherName, std::uint32_t gameId, char out[32]) {
  const bool ownFirst = std::strcmp(ownName, otherName) < 0;
  const char* first = ownFirst ? ownName : otherName;
  const char* second = ownFirst ? otherName : ownName;
  NetPrintf(out, 32, "%08x-%08x-%08x", unsigned(NameHash(first)), unsigned(NameHash(second)), unsigned(gameId));
}

// Decides which end connects and names the link alike on both ends, the connecting end's key
// first. In a full mesh with keys "A" and "B", A connects and B listens, and both write "A-B".
// Otherwise the joining side connects, whatever the keys are.
bool ConnLinkKey(const char* ownKey, const char* otherKey, bool fullMesh, bool joining, char* out, int size) {
  bool connects;
  if (fullMesh) {
    connects = std::strcmp(ownKey, otherKey) <= 0;
  } else {
    connects = joining;
  }
  NetPrintf(out, size, "%s-%s", connects ? ownKey : otherKey, connects ? otherKey : ownKey);
  return connects;
}

// State of one manager. Options set here steer what ConnApiStart opens; Load fills the client list
// and sets mode (0 idle, 1 hosting, 2 joining); Update then moves each client's game and voice
// states on. The entries of clients are all constructed up to capacity, but only the first count
// are in use.
struct ConnApi {
  ConnCallback callback = nullptr;
  void* user = nullptr;
  std::int32_t group = 0;  // the creator's memory group
  // Starts at 1 because a client id of 0 in a record means "not assigned yet".
  std::uint32_t nextId = 1;
  int gamePort = 0;
  unsigned type = kTypeGame | kTypeVoice;
  char gameName[32] = {};
  std::uint32_t gameServer = 0;
  int linkBuffer = kConnDefaultLinkBuffer;
  NetGameUtil* lan = nullptr;
  ProtoCross* cross = nullptr;
  ProtoUpnp* upnp = nullptr;
  VoipManager* voip = nullptr;
  // True only if this manager opened the VoIP manager itself and so has to close it.
  bool ownVoip = false;
  ProtoTunnel* tunnel = nullptr;
  int tunnelPort = kConnTunnelPort;
  char crossHost[48] = {};
  char ownName[32] = {};
  std::uint8_t ownData[64] = {};
  // Index of the own entry in clients, -1 while there is none; found again by name whenever
  // entries move.
  int own = -1;
  std::uint32_t gameId = 0;
  std::uint32_t connectMs = kConnDefaultConnectMs, idleMs = kConnDefaultIdleMs, traversalMs = kConnDefaultTraversalMs;
  int minp = 0, mout = 0, mwid = 0;
  bool crss = true, tunl = false, upnpOn = true, vset = true, peer = false, rcbk = false, autoUpdate = true;
  // Set while the callback runs, so that ConnApiDropPeer only marks an entry then and does not
  // shift the list under the loop that is reporting.
  bool inCallback = false;
  bool started = false;
  int mode = 0;
  int count = 0, capacity = 0;
  ConnClient* clients = nullptr;
  // The client whose traversal exchange or report runs (-1 none).
  int crossClient = -1;
  int crossKind = 0;
  // The client whose game socket the running exchange borrowed (-1 none),
  // and where the traversal service is (to open it again).
  int lender = -1;
  char crossOpenHost[48] = {};
  int crossOpenPort = 0;
  bool reportRunning = false;
};

namespace {

void Report(ConnApi* api, int i, int kind, int oldState, int newState) {
  if (!api->callback) return;
  api->inCallback = true;
  api->callback(api, ConnEvent{i, kind, oldState, newState}, api->user);
  api->inCallback = false;
}

// The new state is stored before the report, so the callback already reads it from the client
// list. Setting the same state again reports nothing.
void SetGameState(ConnApi* api, int i, int state) {
  ConnBlock& g = api->clients[i].game;
  const int old = g.state;
  g.state = std::uint16_t(state);
  if (old != state) Report(api, i, 0, old, state);
}

void SetVoiceState(ConnApi* api, int i, int state);

// The running exchange sends from a socket that goes with this client's
// connection: it cannot go on, so the traversal client starts afresh and
// the connection it was for closes.
void AbortBorrowedExchange(ConnApi* api, int lender) {
  if (api->crossClient < 0 || api->lender != lender || !api->cross) return;
  ProtoCrossClose(api->cross);
  api->cross = ProtoCrossOpen(api->crossOpenHost, api->crossOpenPort, api->gameName, "");
  // Taken before the exchange's fields are cleared, since the close at the end still has to know
  // whose connection and which kind it was.
  const int i = api->crossClient, kind = api->crossKind;
  api->crossClient = -1;
  api->lender = -1;
  ConnBlock& b = kind == 0 ? api->clients[i].game : api->clients[i].voice;
  b.reportPending = 0;
  if (kind == 0) SetGameState(api, i, kConnClosed);
  else SetVoiceState(api, i, kConnClosed);
}

// Closes the game side in any state. It may report twice: first the change to closed, then, if
// there was a link or a caller was attached, an extra disconnected event that is never stored as a
// state.
void GameDisconnect(ConnApi* api, int i) {
  // Must come before the utility is closed, as a running exchange may be sending from that
  // utility's socket.
  AbortBorrowedExchange(api, i);
  ConnClient& c = api->clients[i];
  const bool had = c.link || c.caller;
  // The link runs on the transport the utility delivered, so it goes first.
  if (c.link) NetGameLinkClose(c.link);
  if (c.utility) NetGameUtilClose(c.utility);
  c.link = nullptr;
  c.utility = nullptr;
  SetGameState(api, i, kConnClosed);
  if (had) Report(api, i, 0, kConnClosed, kConnDisconnected);
}

// The VoIP manager in use: this manager's own, or the process's one that
// another owner may close (so it is looked up at each use).
VoipManager* Voip(ConnApi* api) {
  if (api->ownVoip) return api->voip;
  return api->voip ? VoipManagerGet() : nullptr;
}

void SetVoiceState(ConnApi* api, int i, int state) {
  ConnBlock& v = api->clients[i].voice;
  const int old = v.state;
  v.state = std::uint16_t(state);
  if (old != state) Report(api, i, 1, old, state);
}

void VoiceDisconnect(ConnApi* api, int i) {
  ConnClient& c = api->clients[i];
  if (Voip(api) && c.voiceId >= 0) VoipManagerDisconnect(Voip(api), c.voiceId);
  c.voiceId = -1;
  if (c.voice.state == kConnStart) c.voice.state = kConnClosed;  // never started: nothing to report
  else SetVoiceState(api, i, kConnClosed);
}

// Fills an entry from a record and replaces what is missing: a zero id, zero ports and an empty
// key. The key made up from addresses 0x0a000001 and 0xc0a80002 is "$0a000001$c0a80002".
void InitClient(ConnApi* api, ConnClient& c, const ClientRecord& r) {
  c = ConnClient{};
  c.record = r;
  if (c.record.clientId == 0) c.record.clientId = api->nextId++;
  if (c.record.gamePort == 0) c.record.gamePort = std::uint16_t(api->gamePort);
  if (c.record.voicePort == 0) c.record.voicePort = kConnDefaultVoicePort;
  if (c.record.key[0] == 0)
    NetPrintf(c.record.key, int(sizeof c.record.key), "$%08x$%08x", unsigned(r.address), unsigned(r.lanAddress));
  c.game.localPort = c.game.remotePort = c.record.gamePort;
  c.voice.localPort = c.record.voicePort;
  c.voice.remotePort = kConnDefaultVoicePort;
  c.typeBits = std::uint16_t(api->type);
}

// Exact, case-sensitive match on the name; the first of equal names wins, and -1 means none.
int FindByName(ConnApi* api, const char* name) {
  char n[33];
  for (int i = 0; i < api->count; ++i) {
    RecordName(api->clients[i].record, n);
    if (std::strcmp(n, name) == 0) return i;
  }
  return -1;
}

// The clients' LAN addresses from the advertisements of the game: lines
// "name\taddress text\titem", where the item "PPP:address:port" carries the
// address the advertisement came from; a line without those fields is
// passed over.
void RefreshLan(ConnApi* api) {
  if (!api->lan || !api->gameName[0]) return;
  char list[2048];
  if (NetGameUtilList(api->lan, api->gameName, list, int(sizeof list)) <= 0) return;
  list[sizeof list - 1] = 0;
  for (char* line = list; line && *line;) {
    // The line is ended before the fields are searched, so a short line cannot pick up tabs or
    // colons from the next one.
    char* end = std::strchr(line, '\n');
    if (end) *end = 0;
    char* tab = std::strchr(line, '\t');
    char* tab2 = tab ? std::strchr(tab + 1, '\t') : nullptr;
    char* colon = tab2 ? std::strchr(tab2 + 1, ':') : nullptr;
    char* colon2 = colon ? std::strchr(colon + 1, ':') : nullptr;
    if (colon2) {
      *tab = 0;
      *colon2 = 0;
      const int i = FindByName(api, line);
      const std::uint32_t address = NetInetParse(colon + 1);
      if (i >= 0 && address) api->clients[i].record.lanAddress = address;
    }
    line = end ? end + 1 : nullptr;
  }
}

// Takes over a game's client list for hosting or joining. It is refused unless the manager is
// idle, so ConnApiStop must come between two games. Records beyond capacity are dropped, and it
// succeeds even if the own name is not among them; then own is -1 and Update runs no connection
// steps.
bool Load(ConnApi* api, const ClientRecord* records, int count, std::uint32_t gameId, int mode) {
  if (api->mode != 0 || !records || count < 0) return false;
  if (count > api->capacity) count = api->capacity;
  api->gameId = gameId;
  api->count = count;
  for (int i = 0; i < count; ++i) InitClient(api, api->clients[i], records[i]);
  api->own = FindByName(api, api->ownName);
  if (api->own >= 0) {
    std::memcpy(api->ownData, api->clients[api->own].record.data, sizeof api->ownData);
    char key[33];
    RecordKey(api->clients[api->own].record, key);
    if (Voip(api)) VoipManagerSetName(Voip(api), key);
    if (api->tunnel) ProtoTunnelSetOption(api->tunnel, NetFourCC("clid"), std::int32_t(api->clients[api->own].record.clientId));
  }
  // Needs the entries in place, as it looks each advertised name up among them.
  RefreshLan(api);
  api->mode = mode;
  return true;
}

// Picks where a client is reached. A game server set by option replaces every client's address. A
// client with the same outer address as the own entry sits on the same network, so its LAN address
// is used; the others get their outer address.
std::uint32_t ClientAddress(ConnApi* api, const ConnClient& c) {
  if (api->gameServer) return api->gameServer;
  if (api->own >= 0 && c.record.address == api->clients[api->own].record.address) return c.record.lanAddress;
  return c.record.address;
}

bool Joining(ConnApi* api) { return api->mode == 2; }

// Reads the own record, so own must be a valid index here.
void PairKeyOf(ConnApi* api, const ConnClient& c, char key[32]) {
  char name[33], own[33];
  RecordName(c.record, name);
  RecordName(api->clients[api->own].record, own);
  ConnPairKey(own, name, api->gameId, key);
}

// The client's tunnel (its game port and the voice port), keyed by the
// pair key; once there, the connections go to its tunnel identifier.
void AddTunnel(ConnApi* api, ConnClient& c) {
  if (!api->tunnel || c.tunnelId != 0) return;
  ProtoTunnelPeer peer{};
  peer.remoteClientId = c.record.clientId;
  peer.remoteAddress = ClientAddress(api, c);
  // Slot 0 carries the game port and slot 1 the voice port.
  peer.ports[0] = c.game.remotePort;
  peer.ports[1] = kConnDefaultVoicePort;
  peer.flags[0] = peer.flags[1] = 1;
  char key[32];
  PairKeyOf(api, c, key);
  const std::int64_t id = ProtoTunnelAddPeer(api->tunnel, &peer, key);
  // Without a positive identifier tunnelId stays 0, and TargetAddress falls back to the plain
  // address.
  if (id > 0) c.tunnelId = std::uint32_t(id);
}

void RemoveTunnel(ConnApi* api, ConnClient& c) {
  if (!api->tunnel || c.tunnelId == 0) return;
  char key[32];
  PairKeyOf(api, c, key);
  ProtoTunnelRemovePeer(api->tunnel, c.tunnelId, key);
  // Zero lets AddTunnel enter the peer again, with the address then current, when a connection
  // next starts.
  c.tunnelId = 0;
}

std::uint32_t TargetAddress(ConnApi* api, const ConnClient& c) {
  return c.tunnelId ? c.tunnelId : ClientAddress(api, c);
}

// One step of a client's game connection: start, connecting, then connected. A failed attempt
// leads to the traversal state, which TraversalStep handles, or to closed. Nothing here starts a
// closed connection again. The caller makes sure that own is valid and that i is not own.
void GameStep(ConnApi* api, int i) {
  ConnClient& c = api->clients[i];
  if (!(c.typeBits & kTypeGame)) {
    // The game type was taken from this client, so whatever is under way is closed; a connection
    // not yet started just stays there.
    if (c.game.state != kConnStart && c.game.state != kConnClosed) GameDisconnect(api, i);
    return;
  }
  const std::uint32_t now = Tick();
  switch (c.game.state) {
    case kConnStart: {
      // Before the address is worked out, because TargetAddress prefers the tunnel identifier.
      AddTunnel(api, c);
      // Steps run from the idle hook, where another memory group may be current; the push makes
      // the utility allocate in the creator's group.
      NetMemGroupPush(api->group);
      c.utility = NetGameUtilOpen();
      NetMemGroupPop();
      if (!c.utility) {
        SetGameState(api, i, kConnClosed);
        return;
      }
      // Zero means not set and leaves the utility's own default.
      if (api->minp) NetGameUtilSetOption(c.utility, NetFourCC("minp"), api->minp);
      if (api->mout) NetGameUtilSetOption(c.utility, NetFourCC("mout"), api->mout);
      if (api->mwid) NetGameUtilSetOption(c.utility, NetFourCC("mwid"), api->mwid);
      char ownKey[33], otherKey[33], link[80], dotted[16], text[128];
      RecordKey(api->clients[api->own].record, ownKey);
      RecordKey(c.record, otherKey);
      const bool connects = ConnLinkKey(ownKey, otherKey, api->peer, Joining(api), link, int(sizeof link));
      NetStrCopy(dotted, NetInetText(TargetAddress(api, c)), int(sizeof dotted));
      NetPrintf(text, int(sizeof text), "%s:%d:%d#%s", dotted, api->gamePort, int(c.game.remotePort), link);
      if (NetGameUtilStart(c.utility, (connects ? kUtilConnect : kUtilListen) | kUtilUdp, text) < 0) {
        NetGameUtilClose(c.utility);
        c.utility = nullptr;
        SetGameState(api, i, kConnClosed);
        return;
      }
      c.started = now;
      SetGameState(api, i, kConnConnecting);
      return;
    }
    case kConnConnecting: {
      if (CommTransport* won = NetGameUtilPoll(c.utility)) {
        c.link = NetGameLinkOpen(won, false, api->linkBuffer < kLinkMinBuffer ? kLinkMinBuffer : api->linkBuffer);
        if (!c.link) {
          GameDisconnect(api, i);
          return;
        }
        // A pending report means this attempt followed a traversal exchange. The service is told 0
        // for success here and 1 for failure below.
        if (c.game.reportPending && api->cross) {
          ProtoCrossReport(api->cross, 0, -1);
          api->reportRunning = true;
          c.game.reportPending = 0;
        }
        SetGameState(api, i, kConnConnected);
        return;
      }
      // The unsigned difference stays right when the tick counter wraps. With connectMs at 10000
      // and a start at 5000, the attempt is given up once now is 15001.
      if (now - c.started > api->connectMs) {
        const bool reported = c.game.reportPending != 0;
        if (c.link) NetGameLinkClose(c.link);
        if (c.utility) NetGameUtilClose(c.utility);
        c.link = nullptr;
        c.utility = nullptr;
        // An attempt made after its own exchange closes for good; a first attempt goes on to the
        // traversal state if that service is enabled and open.
        if (reported) {
          if (api->cross) ProtoCrossReport(api->cross, 1, -1), api->reportRunning = true;
          c.game.reportPending = 0;
          SetGameState(api, i, kConnClosed);
        } else {
          SetGameState(api, i, api->crss && api->cross ? kConnTraversal : kConnClosed);
        }
      }
      return;
    }
    case kConnConnected: {
      const NetGameLinkStatus* s = NetGameLinkQuery(c.link);
      // The link stamps its receives on the socket layer's thread, so a
      // stamp may be newer than this step's reading of the clock: that is
      // no silence (unsigned, it would read as 49 days of it).
      const std::uint32_t quiet = s && std::int32_t(now - s->lastReceive) > 0 ? now - s->lastReceive : 0;
      // A link without a status counts as dead, like one that has been silent for longer than
      // idleMs.
      if (!s || !s->alive || quiet > api->idleMs) GameDisconnect(api, i);
      return;
    }
    default:
      return;
  }
}

// The voice counterpart of GameStep. It keeps no clock of its own: the VoIP manager's status tells
// when a call is up or closed. Without a manager the states stay as they are.
void VoiceStep(ConnApi* api, int i) {
  ConnClient& c = api->clients[i];
  VoipManager* voip = Voip(api);
  if (!voip) return;
  if (!(c.typeBits & kTypeVoice)) {
    if (c.voice.state != kConnStart && c.voice.state != kConnClosed) VoiceDisconnect(api, i);
    return;
  }
  switch (c.voice.state) {
    case kConnStart: {
      // Does nothing if the game side already added the tunnel; both kinds share one.
      AddTunnel(api, c);
      char key[33];
      RecordKey(c.record, key);
      const int id = VoipManagerConnect(voip, -1, key, TargetAddress(api, c), c.voice.remotePort,
                                        c.voice.localPort, c.record.clientId, 0);
      if (id >= 0) {
        c.voiceId = id;
        SetVoiceState(api, i, kConnConnecting);
      } else {
        SetVoiceState(api, i, kConnClosed);
      }
      return;
    }
    case kConnConnecting: {
      const int status = VoipManagerStatus(voip, c.voiceId);
      if (status & kVoipConnected) {
        if (c.voice.reportPending && api->cross) {
          ProtoCrossReport(api->cross, 0, -1);
          api->reportRunning = true;
          c.voice.reportPending = 0;
        }
        SetVoiceState(api, i, kConnConnected);
      } else if (status & kVoipClosed) {
        // The closed call's id is given back before voiceId is cleared, since VoiceDisconnect
        // skips a negative id.
        VoipManagerDisconnect(voip, c.voiceId);
        c.voiceId = -1;
        if (c.voice.reportPending) {
          if (api->cross) ProtoCrossReport(api->cross, 1, -1), api->reportRunning = true;
          c.voice.reportPending = 0;
          SetVoiceState(api, i, kConnClosed);
        } else {
          SetVoiceState(api, i, api->crss && api->cross ? kConnTraversal : kConnClosed);
        }
      }
      return;
    }
    case kConnConnected:
      if (VoipManagerStatus(voip, c.voiceId) & kVoipClosed) {
        VoipManagerDisconnect(voip, c.voiceId);
        c.voiceId = -1;
        SetVoiceState(api, i, kConnClosed);
      }
      return;
    default:
      return;
  }
}

bool AnyConnecting(ConnApi* api) {
  for (int i = 0; i < api->count; ++i)
    if (api->clients[i].game.state == kConnConnecting || api->clients[i].voice.state == kConnConnecting) return true;
  return false;
}

// The traversal exchange of a connection in state 2 (kind 0 game, 1
// voice); one exchange at a time.
void TraversalStep(ConnApi* api, int i, int kind) {
  ConnClient& c = api->clients[i];
  ConnBlock& b = kind == 0 ? c.game : c.voice;
  auto set = [&](int state) {
    if (kind == 0) SetGameState(api, i, state);
    else SetVoiceState(api, i, state);
  };
  // Checked against the manager's type, not the client's typeBits, and only for a connection that
  // is waiting in the traversal state.
  if (!(api->type & (kind == 0 ? kTypeGame : kTypeVoice)) || b.state != kConnTraversal || !api->cross) return;
  // Only while no client is connecting (a running exchange goes on).
  if (api->crossClient != i && AnyConnecting(api)) return;
  if (api->tunnel && (c.flags & 2) && api->crossClient != i) {
    // One tunnel socket serves both kinds: the other kind's exchange
    // already found where the peer's tunnel is.
    b.remotePort = (kind == 0 ? c.voice : c.game).remotePort;
    set(kConnStart);
    return;
  }
  if (api->crossClient == -1) {
    // The last result is still being reported through the same traversal client, so a new request
    // waits until Update sees that finish.
    if (api->reportRunning) return;
    char name[33], own[33], key[32];
    RecordName(c.record, name);
    RecordName(api->clients[api->own].record, own);
    ConnPairKey(own, name, api->gameId, key);
    // Stays set through the new attempt that a successful exchange starts; the step that sees its
    // outcome then sends the report and clears it.
    b.reportPending = 1;
    api->crossClient = i;
    api->crossKind = kind;
    // A connected client's game socket holds the game port: the exchange
    // borrows it, so that the probes leave where the connection will.
    NetSocket* socket = nullptr;
    api->lender = -1;
    // Only a game exchange borrows, and the first connected client with a usable socket lends it.
    // The lender's index is kept so that GameDisconnect can stop the exchange before that socket
    // goes.
    for (int j = 0; kind == 0 && j < api->count && !socket; ++j) {
      const ConnClient& o = api->clients[j];
      if (j == i || o.game.state != kConnConnected || !o.utility) continue;
      if (NetGameUtilGetInfo(o.utility, NetFourCC("sock"), &socket, int(sizeof socket)) <= 0) socket = nullptr;
      if (socket) api->lender = j;
    }
    const int r = socket ? ProtoCrossRequestOnSocket(api->cross, socket, key)
                         : ProtoCrossRequest(api->cross, kind == 0 ? api->gamePort : kConnDefaultVoicePort, key);
    // The request was refused, so the exchange is undone and the connection closes instead of
    // waiting for an answer.
    if (r != 0) {
      api->lender = -1;
      api->crossClient = -1;
      b.reportPending = 0;
      set(kConnClosed);
    }
    return;
  }
  // Some other connection's exchange, or this client's other kind, holds the traversal client;
  // this one waits its turn.
  if (api->crossClient != i || api->crossKind != kind) return;
  ProtoCrossPoll(api->cross);
  std::uint32_t address = 0;
  int port = 0;
  // Zero means still running; any other result ends the exchange, and it only counts as success if
  // it is positive and brings an address.
  const int r = ProtoCrossComplete(api->cross, &address, &port);
  if (r == 0) return;
  // Freed before the state changes below, so their reports do not find a finished exchange still
  // marked as running.
  api->crossClient = -1;
  api->lender = -1;
  if (r > 0 && address) {
    // Both addresses are set because ClientAddress picks one or the other depending on the own
    // outer address.
    c.record.address = c.record.lanAddress = address;
    b.remotePort = std::uint16_t(port);
    if (api->tunnel) {
      // The tunnel goes to the address learned; both kinds share it.
      c.flags |= 2;
      // The old tunnel points at the address that failed; removing it makes the next start add one
      // with the new address.
      RemoveTunnel(api, c);
    }
    set(kConnStart);
  } else {
    // A failed answer closes the connection.
    b.reportPending = 0;
    set(kConnClosed);
  }
}

// Closes a client and moves the later entries down by one. Every index kept elsewhere has to be
// put right here, and pointers or indexes held by callers no longer fit.
void RemoveAt(ConnApi* api, int i) {
  const bool report = api->rcbk;
  ConnCallback cb = api->callback;
  // With "rcbk" off the closing is silent; the callback is put back right afterwards.
  if (!report) api->callback = nullptr;
  GameDisconnect(api, i);
  VoiceDisconnect(api, i);
  RemoveTunnel(api, api->clients[i]);
  api->callback = cb;
  // Removing entry 2 while entry 4 has the exchange turns crossClient into 3. If the removed
  // client had it, the traversal client is released.
  if (api->crossClient == i) api->crossClient = -1, api->lender = -1;
  else if (api->crossClient > i) --api->crossClient;
  if (api->lender > i) --api->lender;
  for (int j = i; j + 1 < api->count; ++j) api->clients[j] = api->clients[j + 1];
  --api->count;
  api->clients[api->count] = ConnClient{};
  // The shift may have moved the own entry too.
  api->own = FindByName(api, api->ownName);
}

// One round for all clients, from the idle hook or ConnApiPoll: game steps, then voice, then
// traversal. A connection that fails in its step can therefore ask for an exchange in the same
// round, provided no other is connecting.
void Update(ConnApi* api) {
  if (api->mode == 0) return;
  const bool star = !api->peer;
  for (int i = 0; i < api->count; ++i) {
    // Worked out afresh each round, so a changed "type" or "peer" option takes effect on the next
    // one. Without "peer", only entry 0 keeps the game type at first.
    api->clients[i].typeBits = std::uint16_t(api->type);
    if (star && i != 0) api->clients[i].typeBits &= std::uint16_t(~kTypeGame);
  }
  // In star mode the host is entry 0: it connects to every client; a
  // joining side only to the host.
  if (star && api->own == 0)
    for (int i = 1; i < api->count; ++i) api->clients[i].typeBits |= std::uint16_t(api->type & kTypeGame);
  if (api->upnp) ProtoUpnpPoll(api->upnp);
  // Collects the end of a sent report, which frees the traversal client for the next exchange.
  if (api->reportRunning && api->cross) {
    ProtoCrossPoll(api->cross);
    std::uint32_t a = 0;
    int p = 0;
    if (ProtoCrossComplete(api->cross, &a, &p) != 0) api->reportRunning = false;
  }
  // A joining side in star mode takes game and traversal steps with entry 0 only, while the voice
  // loop below still covers every client.
  const int limit = star && Joining(api) ? (api->count > 0 ? 1 : 0) : api->count;
  for (int i = 0; i < limit && api->own >= 0; ++i)
    if (i != api->own) GameStep(api, i);
  if (Voip(api))
    for (int i = 0; i < api->count && api->own >= 0; ++i)
      if (i != api->own) VoiceStep(api, i);
  for (int kind = 0; kind < 2; ++kind)
    for (int i = 0; i < limit && api->own >= 0; ++i)
      if (i != api->own) TraversalStep(api, i, kind);
  if (api->tunnel) ProtoTunnelFlushAll(api->tunnel);
  // Removes the clients marked during a callback. Going downwards means each shift only moves
  // entries that were already looked at.
  for (int i = api->count - 1; i >= 0; --i)
    if (api->clients[i].flags & 1) RemoveAt(api, i);
}

void Idle(void* user, std::uint32_t) {
  ConnApi* api = static_cast<ConnApi*>(user);
  if (api->autoUpdate) Update(api);
}

}  // namespace

// Builds the manager and its client list in the caller's current memory group, which is remembered
// for later allocations. If the list cannot be had, the manager is undone and null is returned. No
// module is opened until ConnApiStart.
ConnApi* ConnApiNew(int gamePort, int capacity, ConnCallback callback, void* user) {
  if (capacity <= 0) return nullptr;
  const std::int32_t group = NetMemGroupCurrent();
  void* memory = NetMemAlloc(sizeof(ConnApi), kTag, group);
  if (!memory) return nullptr;
  ConnApi* api = new (memory) ConnApi;
  api->group = group;
  void* list = NetMemAlloc(sizeof(ConnClient) * std::size_t(capacity), kTag, group);
  if (!list) {
    api->~ConnApi();
    NetMemFree(memory, kTag);
    return nullptr;
  }
  api->clients = static_cast<ConnClient*>(list);
  for (int i = 0; i < capacity; ++i) new (&api->clients[i]) ConnClient;
  api->gamePort = gamePort;
  api->capacity = capacity;
  api->callback = callback;
  api->user = user;
  // Last, because from here on the idle hook may call Update; with mode still 0 that does nothing.
  NetSockAddIdle(&Idle, api);
  return api;
}

// Opens the modules that the options ask for, so those options have to be set before. A module
// that fails to open has its option switched off and the rest carries on, apart from the LAN
// utility.
void ConnApiStart(ConnApi* api, const char* gameName, const char* ownName, const std::uint8_t ownData[64]) {
  if (!api) return;
  NetStrCopy(api->gameName, gameName ? gameName : "", int(sizeof api->gameName));
  NetStrCopy(api->ownName, ownName ? ownName : "", int(sizeof api->ownName));
  if (ownData) std::memcpy(api->ownData, ownData, sizeof api->ownData);
  if (api->upnpOn) {
    api->upnp = ProtoUpnpOpen();
    if (api->upnp) {
      ProtoUpnpCommand(api->upnp, NetFourCC("port"), api->gamePort, nullptr);
      ProtoUpnpCommand(api->upnp, NetFourCC("spam"), 1, nullptr);
      ProtoUpnpCommand(api->upnp, NetFourCC("macr"), std::int32_t(NetFourCC("addp")), nullptr);
    } else {
      api->upnpOn = false;
    }
  }
  api->lan = NetGameUtilOpen();
  if (!api->lan) {
    // Without the LAN utility none of the later modules is opened.
    api->crss = false;
    api->started = true;
    return;
  }
  if (api->crss) {
    // "host" or "host:port"; without a port the traversal service's setting.
    char host[48];
    NetStrCopy(host, api->crossHost, int(sizeof host));
    // A port in the host text wins over this setting, but only from 1 to 65535: "host:70000" keeps
    // the setting.
    int port = ORBA::Dazuri::GetCrossgateServerPort() > 0 ? ORBA::Dazuri::GetCrossgateServerPort() : kConnTraversalPort;
    if (char* colon = std::strchr(host, ':')) {
      *colon = 0;
      const int p = std::atoi(colon + 1);
      if (p > 0 && p < 65536) port = p;
    }
    // Kept so that AbortBorrowedExchange can open the same service again.
    NetStrCopy(api->crossOpenHost, host, int(sizeof api->crossOpenHost));
    api->crossOpenPort = port;
    api->cross = ProtoCrossOpen(host, port, api->gameName, "");
    if (!api->cross) api->crss = false;
  }
  if (api->tunl) {
    // The own entry needs no tunnel, hence one less than capacity, but at least one.
    api->tunnel = ProtoTunnelOpen(api->capacity - 1 > 0 ? api->capacity - 1 : 1, api->tunnelPort);
    if (!api->tunnel) api->tunl = false;
  }
  if (api->vset) {
    // A manager that already runs in the process is shared; one is opened, and owned, only if
    // there is none.
    api->voip = VoipManagerGet();
    if (!api->voip) {
      api->voip = VoipManagerOpen(api->capacity - 1 > 0 ? api->capacity - 1 : 1);
      api->ownVoip = api->voip != nullptr;
    }
    if (api->voip) VoipManagerSetOption(api->voip, NetFourCC("time"), int(api->idleMs));
    else api->vset = false, api->type &= ~kTypeVoice;
  }
  // The exchange time grows with the number of clients, since they take turns: 5000 ms and a
  // capacity of 4 give 20000, cut to the cap if that is lower.
  std::uint32_t t = api->traversalMs * std::uint32_t(api->capacity);
  if (t > kConnTraversalCapMs) t = kConnTraversalCapMs;
  if (api->cross) ProtoCrossSetOption(api->cross, NetFourCC("time"), int(t));
  // Announced under the own player name, which is what another side's RefreshLan matches against
  // its records.
  NetGameUtilAnnounce(api->lan, api->gameName, api->ownName, "");
  api->started = true;
}

bool ConnApiHost(ConnApi* api, const ClientRecord* records, int count, std::uint32_t gameId) {
  return api && Load(api, records, count, gameId, 1);
}

bool ConnApiJoin(ConnApi* api, const ClientRecord* records, int count, std::uint32_t gameId) {
  return api && Load(api, records, count, gameId, 2);
}

// Appends at the end, so the other clients keep their indexes. It needs a loaded game and a free
// entry.
bool ConnApiAddPeer(ConnApi* api, const ClientRecord& record) {
  if (!api || api->mode == 0 || api->count >= api->capacity) return false;
  InitClient(api, api->clients[api->count++], record);
  return true;
}

// Finds the client by name, or by index if name is null, and returns its index, or -1 if there is
// none. The own entry, and the host in star mode, are never removed, though their index is still
// returned.
int ConnApiDropPeer(ConnApi* api, const char* name, int index) {
  if (!api) return -1;
  if (name) index = FindByName(api, name);
  if (index < 0 || index >= api->count) return -1;
  if (index == api->own || (!api->peer && index == 0)) return index;
  // Within a callback the mark is all that happens; the end of Update removes the client.
  api->clients[index].flags |= 1;
  if (!api->inCallback) RemoveAt(api, index);
  return index;
}

// Ends the game but leaves the modules open, so ConnApiHost or ConnApiJoin can follow without
// another ConnApiStart. Unlike RemoveAt it reports the closings whatever "rcbk" says.
void ConnApiStop(ConnApi* api) {
  if (!api) return;
  for (int i = 0; i < api->count; ++i) {
    GameDisconnect(api, i);
    VoiceDisconnect(api, i);
    RemoveTunnel(api, api->clients[i]);
    api->clients[i] = ConnClient{};
  }
  api->count = 0;
  api->own = -1;
  api->crossClient = -1;
  api->lender = -1;
  api->mode = 0;
}

ConnPeers ConnApiPeers(ConnApi* api) { return api ? ConnPeers{api->count, api->clients} : ConnPeers{0, nullptr}; }

// Sets one option by its four-character selector. Returns 0 when it is taken and -1 for an unknown
// selector, a refused value or a module that is not there.
int ConnApiSetOption(ConnApi* api, std::uint32_t selector, std::int32_t value, std::int32_t value2, void* pointer) {
  if (!api) return -1;
  auto is = [selector](const char (&t)[5]) { return selector == NetFourCC(t); };
  if (is("auto")) api->autoUpdate = value != 0;
  else if (is("cbfp")) api->callback = reinterpret_cast<ConnCallback>(pointer);
  else if (is("cbup")) api->user = pointer;
  else if (is("ctim")) {
    // Connect times under 10000 ms are refused and the old one stays.
    if (value <= 9999) return -1;
    api->connectMs = std::uint32_t(value);
  } else if (is("dist")) {
    if (value < 0 || value >= api->count) return -1;
    api->clients[value].caller = pointer;
  } else if (is("dsrv")) NetStrCopy(api->crossHost, pointer ? static_cast<const char*>(pointer) : "", int(sizeof api->crossHost));
  else if (is("dtim")) {
    api->traversalMs = std::uint32_t(value);
    // The same sum as in ConnApiStart, passed on at once if the service is already open.
    std::uint32_t t = api->traversalMs * std::uint32_t(api->capacity);
    if (t > kConnTraversalCapMs) t = kConnTraversalCapMs;
    if (api->cross) ProtoCrossSetOption(api->cross, NetFourCC("time"), int(t));
  } else if (is("gsrv")) api->gameServer = std::uint32_t(value);
  else if (is("lbuf")) api->linkBuffer = value;
  else if (is("minp")) api->minp = value;
  else if (is("mout")) api->mout = value;
  else if (is("mwid")) api->mwid = value;
  else if (is("crss")) api->crss = value != 0;
  else if (is("peer")) api->peer = value != 0;
  else if (is("rcbk")) api->rcbk = value != 0;
  else if (is("tctl")) {
    if (!api->tunnel) return -1;
    ProtoTunnelSetOption(api->tunnel, std::uint32_t(value), value2);
  }
  else if (is("time")) {
    api->idleMs = std::uint32_t(value);
    if (Voip(api)) VoipManagerSetOption(Voip(api), NetFourCC("time"), value);
  }
  else if (is("tunl")) {
    // The two values are independent: -1 with 6000 changes only the port. Both are read when
    // ConnApiStart opens the tunnel.
    if (value >= 0) api->tunl = value != 0;
    if (value2 > 0) api->tunnelPort = value2;
  } else if (is("type")) api->type = unsigned(value);
  else if (is("upnp")) api->upnpOn = value != 0;
  else if (is("voip")) {
    if (!Voip(api)) return -1;
    return VoipManagerSetOption(Voip(api), std::uint32_t(value), value2) < 0 ? -1 : 0;
  }
  else if (is("vset")) {
    api->vset = value != 0;
    if (!api->vset) api->type = kTypeGame;
  } else return -1;
  return 0;
}

void ConnApiPoll(ConnApi* api) {
  if (api) Update(api);
}

void ConnApiFree(ConnApi* api) {
  if (!api) return;
  if (api->upnp) {
    ProtoUpnpCommand(api->upnp, NetFourCC("dprt"), 0, nullptr);
    ProtoUpnpPoll(api->upnp);
  }
  // While the modules are still open, since closing the clients uses the VoIP manager, the tunnel
  // and the traversal client.
  ConnApiStop(api);
  // Must happen before the memory goes, or the idle hook would run on a freed manager.
  NetSockRemoveIdle(&Idle, api);
  if (api->ownVoip) VoipManagerClose(api->voip);
  if (api->tunnel) ProtoTunnelClose(api->tunnel);
  if (api->lan) NetGameUtilClose(api->lan);
  if (api->cross) ProtoCrossClose(api->cross);
  if (api->upnp) ProtoUpnpRelease(api->upnp);
  // All entries up to capacity were constructed in place by ConnApiNew, so all are destroyed by
  // hand, not just those in use.
  for (int i = 0; i < api->capacity; ++i) api->clients[i].~ConnClient();
  NetMemFree(api->clients, kTag);
  api->~ConnApi();
  NetMemFree(api, kTag);
}

int ConnApiMode(ConnApi* api) { return api ? api->mode : 0; }
int ConnApiOwnIndex(ConnApi* api) { return api ? api->own : -1; }
bool ConnApiUses(ConnApi* api, char module) {
  if (!api) return false;
  switch (module) {
    case 'c': return api->cross != nullptr;
    case 'u': return api->upnp != nullptr;
    case 'l': return api->lan != nullptr;
    // Looked up anew, so a shared manager that its owner has closed no longer counts.
    case 'v': return Voip(api) != nullptr;
    case 't': return api->tunnel != nullptr;
    default: return false;
  }
}
ProtoCross* ConnApiTraversal(ConnApi* api) { return api ? api->cross : nullptr; }
ProtoTunnel* ConnApiTunnel(ConnApi* api) { return api ? api->tunnel : nullptr; }

}  // namespace SoccerNet
