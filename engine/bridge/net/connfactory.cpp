// The connection factory and the relay negotiation.
#include "engine/bridge/net/connfactory.h"

#include <cstring>

#include "engine/bridge/net/core.h"
#include "engine/bridge/net/dazuri.h"
#include "engine/bridge/netlib/netgamelink.h"
#include "engine/bridge/netlib/netgameutil.h"
#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netproto/protoupnp.h"
#include "engine/platform/settings/settings.h"

namespace SoccerNet {

namespace {

struct Addresses {
  char relay[32] = {};
  int relayPort = kRelayServerPort;
  char traversal[256] = {};
  ConnectionManager* connections = nullptr;
  MachineList* machines = nullptr;
};
Addresses& Process() {
  static Addresses a;
  return a;
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8), p[2] = std::uint8_t(v >> 16), p[3] = std::uint8_t(v >> 24);
}
std::uint32_t GetLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

bool SameName(const ClientRecord& r, const char* name) {
  char n[33];
  RecordName(r, n);
  return std::strcmp(n, name) == 0;
}

}  // namespace

void FactorySetRelayServer(const char* address, int port) {
  NetStrCopy(Process().relay, address ? address : "", int(sizeof Process().relay));
  Process().relayPort = port;
}
void FactorySetTraversalServer(const char* address) {
  NetStrCopy(Process().traversal, address ? address : "", int(sizeof Process().traversal));
}
const char* FactoryRelayServer() {
  if (Process().relay[0]) return Process().relay;
  const char* configured = Settings::Instance().GetString("NET/RELAY_SERVER_ADDR");
  return configured ? configured : "";
}
int FactoryRelayPort() {
  if (Process().relay[0]) return Process().relayPort;
  const int port = int(Settings::Instance().GetInt("NET/RELAY_SERVER_PORT"));
  return port > 0 && port < 65536 ? port : kRelayServerPort;
}
const char* FactoryTraversalServer() {
  // Empty: the setting, which is empty unless configured.
  return Process().traversal[0] ? Process().traversal : ORBA::Dazuri::GetCrossgateServerAddress();
}

void FactorySetCoreParts(ConnectionManager* connections, MachineList* machines) {
  Process().connections = connections;
  Process().machines = machines;
}
void FactoryForgetCoreParts(ConnectionManager* connections) {
  if (Process().connections == connections) FactorySetCoreParts(nullptr, nullptr);
}
ConnectionManager* FactoryCoreConnections() { return Process().connections; }

// ---- pair ids -----------------------------------------------------------------

std::uint8_t PairChecksum(const char* a, const char* b) {
  const bool aFirst = std::strcmp(a, b) < 0;  // strcmp compares as unsigned char
  const char* names[2] = {aFirst ? a : b, aFirst ? b : a};
  std::uint32_t r = 55665, sum = 0;
  for (const char* name : names)
    for (const char* p = name; *p; ++p) {
      const std::uint8_t c = std::uint8_t(std::uint8_t(*p) ^ (r >> 8));
      r = ((std::uint32_t(std::int32_t(static_cast<std::int8_t>(c))) + r) * 52845u + 22719u) & 0xFFFFu;
      sum += c;
    }
  return std::uint8_t(sum);
}

std::uint32_t PairId(const char* a, const char* b, std::uint32_t gameId) { return PairChecksum(a, b) | gameId << 8; }

std::uint32_t RelayCheck(const std::uint8_t* bytes, int n) {
  std::uint32_t h = 0;
  for (int i = 0; i < n; ++i) h = h * 33u + bytes[i];
  return h;
}

void BuildRelayRequest(std::uint32_t pairId, std::uint32_t usn, std::uint32_t csn, std::uint8_t out[kRelayRequest]) {
  PutLe32(out, pairId);
  PutLe32(out + 4, usn);
  PutLe32(out + 8, csn);
  PutLe32(out + 12, RelayCheck(out, 12));
}

// ---- relay negotiator -------------------------------------------------------------

void RelayNegotiator::Start(std::uint32_t pairId, std::uint32_t usn, std::uint32_t csn) {
  Close();
  state = 1;
  step = 0;
  sent = received = 0;
  failed = false;
  word0 = word1 = 0;
  BuildRelayRequest(pairId, usn, csn, message);
}

void RelayNegotiator::Close() {
  if (socket) NetSockClose(socket);
  socket = nullptr;
}

void RelayNegotiator::Step() {
  if (state != 1) return;
  if (step == 0) {
    Close();
    if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
    socket = NetSockOpen(2, 1, 6);
    if (!socket) {
      Trace("SoccerNet::UdpNegotiator Failed to create TCP socket\n");
      state = 2, failed = true;
      return;
    }
    char text[64];
    NetPrintf(text, int(sizeof text), "%s:%d", FactoryRelayServer(), FactoryRelayPort());
    SOCKADDR to{};
    if ((NetSockAddrParse(&to, text) & 3) != 3) {
      Close();
      state = 2, failed = true;
      return;
    }
    if (NetSockConnect(socket, &to, sizeof to) >= 0) step = 1;
    return;
  }
  if (step == 1) {
    const int n = NetSockSendTo(socket, message + sent, kRelayRequest - sent, 0, nullptr, 0);
    if (n > 0) sent += n;
    else if (n < 0 && n != -2) {
      // A refused or unreachable server.
      Close();
      state = 2, failed = true;
      return;
    }
    if (sent >= kRelayRequest) step = 2;
    return;
  }
  const int n = NetSockRecvFrom(socket, reply + received, kRelayReply - received, 0, nullptr, nullptr);
  if (n > 0) received += n;
  if (received < kRelayReply) return;
  word0 = GetLe32(reply);
  word1 = GetLe32(reply + 4);
  state = 2;
  failed = false;
  Close();
}

void RelayAttempt::TearDown() {
  negotiator.Close();
  negotiator.state = 0;
  if (link) NetGameLinkClose(link);
  if (utility) NetGameUtilClose(utility);
  link = nullptr;
  utility = nullptr;
  state = 0;
}

void FactoryEntry::Reset() {
  relay.TearDown();
  if (ownsLink) {
    if (link) NetGameLinkClose(link);
    if (utility) NetGameUtilClose(utility);
  }
  link = nullptr;
  utility = nullptr;
  ownsLink = false;
  attempts = 0;
  state = 0;
  watchStart = Tick();
}

// ---- factory ----------------------------------------------------------------------

ConnectionFactory::ConnectionFactory(ConnectionManager* connections, MachineList* machines)
    : connections_(connections), machines_(machines), ownParts_(connections && machines) {}

ConnectionFactory::~ConnectionFactory() { Shutdown(); }

int ConnectionFactory::LocalIndex() const {
  for (int i = 0; i < count_; ++i)
    if (entries_[i].local) return i;
  return -1;
}

bool ConnectionFactory::SetUpConnApi() {
  const bool relay = useRelay_ >= 0 ? useRelay_ != 0 : ORBA::Dazuri::UseUdpRelay();
  if (relay) return false;
  api_ = ConnApiNew(gamePort_, kFactoryPeers, nullptr, nullptr);
  if (!api_) return false;
  upnp_ = ProtoUpnpOpen();
  char host[256];
  NetStrCopy(host, FactoryTraversalServer(), int(sizeof host));
  ConnApiSetOption(api_, NetFourCC("dsrv"), 0, 0, host);
  ConnApiSetOption(api_, NetFourCC("peer"), 1, 0, nullptr);
  ConnApiSetOption(api_, NetFourCC("type"), 1, 0, nullptr);
  ConnApiSetOption(api_, NetFourCC("auto"), 0, 0, nullptr);
  return true;
}

bool ConnectionFactory::Init(const ClientRecord* records, int count, const char* localName, std::uint32_t gameId) {
  if (count < 1 || count > kFactoryPeers || !records) {
    Trace("Number of peers out of bounds\n");
    return false;
  }
  if (state_ != kFactoryIdle) {
    Trace("This instance is not in IDLE state\n");
    return false;
  }
  if (!ownParts_) {
    // The parts the core handed over (the core may come after the factory).
    connections_ = Process().connections;
    machines_ = Process().machines;
  }
  if (!connections_ || !machines_) return false;
  connections_->DisconnectAll();
  connections_->OpenService(3);
  machines_->Clear();
  count_ = count;
  gameId_ = std::int32_t(gameId);
  start_ = Tick();
  NetStrCopy(localName_, localName ? localName : "", int(sizeof localName_));
  SetUpConnApi();
  int local = -1;
  for (int i = 0; i < count; ++i) {
    FactoryEntry& e = entries_[i];
    e.Reset();
    e.connection = -1;
    e.pairId = -1;
    e.record = records[i];
    e.local = SameName(e.record, localName_);
    e.afterLocal = false;
    if (e.local) {
      if (local >= 0) {
        Trace("SoccerNet::ConnectionFactory - Multiple local peers found!\n");
        entries_[local].local = false;
      }
      local = i;
    }
    if (!api_) e.attempts = 1;
    e.watchStart = Tick();
  }
  if (local < 0) {
    Trace("SoccerNet::ConnectionFactory - Local peer couldn't be determined!\n");
  }
  for (int i = 0; i < count; ++i) {
    FactoryEntry& e = entries_[i];
    e.afterLocal = local >= 0 && i > local;
    if (e.local) continue;
    char name[33];
    RecordName(e.record, name);
    e.pairId = std::int32_t(PairId(name, localName_, gameId));
    e.usn = usn_;
    e.csn = csn_;
    FailWithoutAddress(e);
  }
  if (api_) {
    const std::uint8_t* data = local >= 0 ? entries_[local].record.data : nullptr;
    ConnApiStart(api_, ORBA::Dazuri::GetGameFeatureId(), localName_, data);
    if (local == 0) ConnApiHost(api_, records, count, gameId);
    else ConnApiJoin(api_, records, count, gameId);
  }
  state_ = kFactoryConnecting;
  return true;
}

bool ConnectionFactory::AddPeer(int position, const ClientRecord& record) {
  if (position >= kFactoryPeers || position < 0 || count_ >= kFactoryPeers) {
    Trace("Peer Count Exceeds Max User Count\n");
    return false;
  }
  if (position > count_) position = count_;
  const int local = LocalIndex();
  if (local >= count_ + 1) Trace("Local peer Exceeds Max User Count\n");
  for (int i = count_; i > position; --i) entries_[i] = entries_[i - 1];
  ++count_;
  FactoryEntry& e = entries_[position];
  // The moved-up copy keeps the links; this place starts clean.
  e.relay = RelayAttempt{};
  e.link = nullptr;
  e.utility = nullptr;
  e.ownsLink = false;
  e.Reset();
  e.connection = -1;
  e.record = record;
  char name[33];
  RecordName(record, name);
  e.pairId = std::int32_t(PairId(name, localName_, std::uint32_t(gameId_)));
  e.usn = usn_;
  e.csn = csn_;
  e.local = false;
  const int newLocal = LocalIndex();
  for (int i = 0; i < count_; ++i) entries_[i].afterLocal = newLocal >= 0 && i > newLocal;
  if (api_) ConnApiAddPeer(api_, record);
  else e.attempts = 1;
  e.watchStart = Tick();
  FailWithoutAddress(e);
  if (state_ != kFactoryFailed) state_ = kFactoryConnecting;
  return true;
}

void ConnectionFactory::FailWithoutAddress(FactoryEntry& e) {
  if (e.local || e.record.address != kNoPeerAddress) return;
  char name[33];
  RecordName(e.record, name);
  Trace("SoccerNet::ConnectionFactory - %s has no address: failed\n", name);
  e.attempts = 2;
  e.state = 3;
}

void ConnectionFactory::RemovePeer(const char* name, bool keepPlace) {
  bool found = false;
  for (int i = 0; i < count_; ++i) {
    FactoryEntry& e = entries_[i];
    if (!SameName(e.record, name)) continue;
    found = true;
    if (e.link && machines_) machines_->RemoveByName(name);
    if (e.attempts == 0 && api_) ConnApiDropPeer(api_, name, -1);
    e.Reset();
    if (!keepPlace) {
      for (int j = i; j + 1 < count_; ++j) entries_[j] = entries_[j + 1];
      --count_;
      entries_[count_].relay = RelayAttempt{};
      entries_[count_].link = nullptr;
      entries_[count_].utility = nullptr;
      entries_[count_].ownsLink = false;
      entries_[count_].Reset();
      --i;
      Recompute();
    }
  }
  if (!found) Trace("Unhandled User Name who is still Game. Please report\n");
}

void ConnectionFactory::Recompute() {
  bool pending = false;
  for (int i = 0; i < count_; ++i) {
    const FactoryEntry& e = entries_[i];
    if (e.local) continue;
    if (e.state == 3) {
      state_ = kFactoryFailed;
      return;
    }
    if (e.state == 0 || e.state == 1) pending = true;
  }
  state_ = pending ? kFactoryConnecting : kFactoryEstablished;
}

void ConnectionFactory::RelayStep(FactoryEntry& e) {
  RelayAttempt& r = e.relay;
  const std::uint32_t now = Tick();
  if (r.state == 0) {
    if (e.state == 2 || e.state == 3) return;
    r.negotiator.Start(std::uint32_t(e.pairId), e.usn, e.csn);
    r.state = 1;
    r.start = now;
    e.state = 1;
    return;
  }
  if (r.state == 1) {
    r.negotiator.Step();
    if (r.negotiator.Done()) {
      if (!r.negotiator.Succeeded()) {
        r.state = 4;
      } else {
        r.utility = NetGameUtilOpen();
        if (r.utility) {
          NetGameUtilSetOption(r.utility, NetFourCC("mwid"), kRelayWidth);
          char dotted[16], text[64];
          NetStrCopy(dotted, NetInetText(NetInetParse(FactoryRelayServer())), int(sizeof dotted));
          NetPrintf(text, int(sizeof text), "%s:%d:%d", dotted, r.negotiator.Port(), r.negotiator.Port());
          if (NetGameUtilStart(r.utility, kRelayStartFlags, text) < 0) r.state = 4;
          else r.state = 2;
        } else {
          r.state = 4;
        }
      }
    } else if (now - r.start > kAttemptMs) {
      r.state = 4;
    }
  } else if (r.state == 2) {
    if (CommTransport* won = NetGameUtilPoll(r.utility)) {
      r.link = NetGameLinkOpen(won, false, kLinkBuffer);
      if (r.link) r.state = 3;
    }
    if (r.state == 2 && now - r.start > kAttemptMs) r.state = 4;
  }
  if (r.state == 3) {
    e.utility = r.utility;
    e.link = r.link;
    e.ownsLink = true;
    r.utility = nullptr;
    r.link = nullptr;
    r.state = 0;
    e.state = 2;
  } else if (r.state == 4) {
    r.TearDown();
    e.attempts = 2;
    e.state = 3;
  }
}

void ConnectionFactory::Update() {
  if (api_) {
    ConnApiPoll(api_);
    const ConnPeers peers = ConnApiPeers(api_);
    for (int k = 0; k < peers.count; ++k) {
      const ConnClient& c = peers.clients[k];
      char name[33];
      RecordName(c.record, name);
      FactoryEntry* e = FindPeer(name);
      if (!e) continue;
      e->record = c.record;
      if (!e->local && e->attempts == 0 && e->state == 2 && e->link && c.link != e->link) {
        // ConnApi has closed the link it lent (it went silent or dead): the
        // core's connection lets go of it before it reads the freed link,
        // and says the peer dropped; the user has failed.
        if (e->connection >= 0) connections_->Disconnect(e->connection, true);
        e->link = nullptr;
        e->utility = nullptr;
        e->connection = -1;
        e->state = 3;
        e->attempts = 2;
        continue;
      }
      if (e->local || e->attempts != 0 || e->state == 2) continue;
      if (c.game.state == kConnConnected) {
        e->utility = c.utility;
        e->link = c.link;
        e->ownsLink = false;
        e->state = 2;
      } else if (c.game.state == kConnClosed || Tick() - e->watchStart > kAttemptMs) {
        e->attempts = e->attempts + 1 > 2 ? 2 : e->attempts + 1;
        e->state = e->attempts >= 2 ? 3 : 0;
        // ConnApi has had its chance; without a relay path here the user fails.
        if (e->state == 0) e->state = 3, e->attempts = 2;
        ConnApiDropPeer(api_, name, -1);
        break;
      }
    }
  }
  for (int i = 0; i < count_; ++i)
    if (!entries_[i].local && entries_[i].attempts == 1) RelayStep(entries_[i]);
  bool all = true, settled = true;
  for (int i = 0; i < count_; ++i) {
    const FactoryEntry& e = entries_[i];
    if (e.local) continue;
    if (e.state != 2) all = false;
    if (e.state != 2 && e.state != 3) settled = false;
  }
  if (all) {
    Establish();
  } else if (settled) {
    state_ = kFactoryFailed;
  }
}

void ConnectionFactory::UpdateIfNeeded(bool force) {
  if (state_ == kFactoryConnecting || ((state_ == kFactoryEstablished || state_ == kFactoryFailed) && force)) Update();
}

void ConnectionFactory::Establish() {
  connections_->DisconnectAll();
  connections_->OpenService(3);
  machines_->Clear();
  const int local = LocalIndex();
  for (int i = 0; i < count_; ++i) {
    FactoryEntry& e = entries_[i];
    char name[33];
    RecordName(e.record, name);
    if (std::strlen(name) > 30) Trace("SoccerNet::ConnectionFactory - name cut to 30 characters: %s\n", name);
    if (e.local) {
      machines_->SetLocal(std::uint32_t(i), name, e.record.address);
      continue;
    }
    // The connection only uses what it adopts: the entry (or ConnApi)
    // still closes it, after the connection manager let go of it.
    e.connection = connections_->Adopt(e.utility, e.link, local >= 0 && local < i);
    machines_->Add(std::uint32_t(i), name, e.record.address);
  }
  state_ = kFactoryEstablished;
}

FactoryEntry* ConnectionFactory::FindPeer(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < count_; ++i)
    if (SameName(entries_[i].record, name)) return &entries_[i];
  return nullptr;
}

NetGameLink* ConnectionFactory::GetLinkByName(const char* name) {
  FactoryEntry* e = FindPeer(name);
  return e ? e->link : nullptr;
}

int ConnectionFactory::GetConnectionId(int position) {
  if (position < 0 || position >= count_) {
    Trace("ConnectionFactory::GetConnectionId - Index out of bounds\n");
    return -1;
  }
  return entries_[position].connection;
}

int ConnectionFactory::GetConnectionType(int position) {
  if (position < 0 || position >= count_) {
    Trace("ConnectionFactory::GetConnectionType - Index out of bounds\n");
    return -1;
  }
  return entries_[position].attempts;
}

std::uint32_t ConnectionFactory::GetConnectionAddr(int position) {
  if (position < 0 || position >= count_) {
    Trace("ConnectionFactory::GetConnectionAddr - Index out of bounds\n");
    return 0;
  }
  return entries_[position].record.address;
}

void ConnectionFactory::Shutdown() {
  if (connections_ && state_ != kFactoryIdle) connections_->DisconnectAll();
  for (int i = 0; i < count_; ++i) entries_[i].Reset();
  if (api_) {
    ConnApiStop(api_);
    ConnApiFree(api_);
    api_ = nullptr;
  }
  if (upnp_) ProtoUpnpRelease(upnp_);
  upnp_ = nullptr;
  count_ = 0;
  state_ = kFactoryIdle;
}

ConnectionFactory& TheConnectionFactory() {
  static ConnectionFactory factory;
  return factory;
}

}  // namespace SoccerNet
