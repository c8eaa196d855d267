// The game connection utility: the race of the transports and the LAN
// partner find.
#include "engine/bridge/netlib/netgameutil.h"

#include <cstring>
#include <new>

#include "engine/bridge/netlib/commserial.h"
#include "engine/bridge/netlib/protoadvt.h"

namespace ngut {
constexpr std::uint32_t kTag = NetFourCC("ngut");
}  // namespace ngut

struct NetGameUtil {
  std::int32_t group = 0;
  char kind[32] = {};
  char address[128] = {};
  ProtoAdvt* listing = nullptr;  // listing and publishing (16 entries)
  ProtoAdvt* finding = nullptr;  // the partner find (8 entries)
  int join = 0;
  std::uint32_t localAddress = 0, localPort = 0, peerAddress = 0, peerPort = 0;
  NetSocket* socket = nullptr;
  unsigned flags = 0;
  int width = 526, outputPackets = 32, inputPackets = 32, interval = 0;
  struct Slot {
    CommTransport* transport = nullptr;
    std::uint32_t connectedAt = 0;
    std::uint32_t delay = 0;
  } slots[kUtilSlots];
};

namespace ngut {

void DestroyTransports(NetGameUtil* u, const CommTransport* keep = nullptr) {
  for (auto& slot : u->slots) {
    if (slot.transport && slot.transport != keep) {
      slot.transport->Destroy(slot.transport);
      slot.transport = nullptr;
    }
    if (!slot.transport) slot = NetGameUtil::Slot{};
  }
}

void CloseAdvertisers(NetGameUtil* u) {
  if (u->listing) ProtoAdvtClose(u->listing);
  if (u->finding) ProtoAdvtClose(u->finding);
  u->listing = u->finding = nullptr;
}

// Null without a configured modem device: the race goes on without it.
CommTransport* CreateModem(int width, int in, int out) { return CommModemConstruct(width, in, out); }

}  // namespace ngut

NetGameUtil* NetGameUtilOpen() {
  using namespace ngut;
  const std::int32_t group = NetMemGroupCurrent();
  void* memory = NetMemAlloc(sizeof(NetGameUtil), kTag, group);
  if (!memory) return nullptr;
  auto* u = new (memory) NetGameUtil;
  u->group = group;
  return u;
}

void NetGameUtilClose(NetGameUtil* u) {
  using namespace ngut;
  if (!u) return;
  DestroyTransports(u);
  CloseAdvertisers(u);
  u->~NetGameUtil();
  NetMemFree(u, kTag);
}

void NetGameUtilSetOption(NetGameUtil* u, std::uint32_t selector, int value) {
  if (selector == NetFourCC("advf")) u->interval = value;
  if (selector == NetFourCC("minp")) u->inputPackets = value;
  if (selector == NetFourCC("mout")) u->outputPackets = value;
  if (selector == NetFourCC("mwid") && value >= 0 && value <= kUtilMaxWidthOption) u->width = value + kUtilWidthExtra;
}

int NetGameUtilStart(NetGameUtil* u, unsigned flags, const char* address) {
  using namespace ngut;
  if (!(flags & (kUtilListen | kUtilConnect)) || !(flags & (kUtilUdp | kUtilTcp | kUtilSrp | kUtilModem)))
    return -1;
  NetStrCopy(u->address, address ? address : "", int(sizeof u->address));
  u->flags = flags & ~(kUtilListen | kUtilConnect);
  u->join = (flags & kUtilConnect) ? 1 : 0;
  DestroyTransports(u);
  if ((flags & kUtilListen) && (flags & kUtilConnect)) {
    if (!u->finding) u->finding = ProtoAdvtOpen(8);
    if (!u->finding) return -1;
    ProtoAdvtPublish(u->finding, kUtilFindKind, u->address, "", kUtilService, 0);
    return 0;
  }
  NetMemGroupPush(u->group);
  if (flags & kUtilUdp) u->slots[kUtilSlotUdp].transport = CommUDPConstruct(u->width, u->inputPackets, u->outputPackets);
  if (flags & kUtilSrp) u->slots[kUtilSlotSrp].transport = CommSRPConstruct(u->width, u->inputPackets, u->outputPackets);
  // The handicap counts against a datagram transport that was made.
  const bool racing = u->slots[kUtilSlotUdp].transport || u->slots[kUtilSlotSrp].transport;
  if (flags & kUtilTcp) {
    u->slots[kUtilSlotTcp].transport = CommTCPConstruct(u->width, u->inputPackets, u->outputPackets);
    u->slots[kUtilSlotTcp].delay = racing ? kUtilTcpHandicapMs : 0;
  }
  if (flags & kUtilModem) u->slots[kUtilSlotModem].transport = CreateModem(u->width, u->inputPackets, u->outputPackets);
  NetMemGroupPop();
  int result = 0;
  for (auto& slot : u->slots) {
    CommTransport* t = slot.transport;
    if (!t) continue;
    result = (flags & kUtilConnect) ? t->Connect(t, u->address) : t->Listen(t, u->address);
    if (result < 0) break;
  }
  return result;
}

CommTransport* NetGameUtilPoll(NetGameUtil* u) {
  using namespace ngut;
  bool any = false;
  for (auto& slot : u->slots) any = any || slot.transport;
  if (u->finding && !any) {
    std::uint32_t local = 0;
    const std::uint32_t partner = ProtoAdvtFind(u->finding, kUtilFindKind, u->address, &local, 0);
    if (partner == 0) return nullptr;
    char text[sizeof u->address + 16];
    char stored[sizeof u->address];
    NetStrCopy(stored, u->address, int(sizeof stored));
    // The higher address listens, the lower one connects to it.
    if (partner > local) {
      NetPrintf(text, int(sizeof text), "%d.%d.%d.%d%s", int(partner >> 24), int(partner >> 16 & 0xFF),
                int(partner >> 8 & 0xFF), int(partner & 0xFF), stored);
      NetGameUtilStart(u, u->flags | kUtilConnect, text);
    } else {
      NetGameUtilStart(u, u->flags | kUtilListen, stored);
    }
    NetStrCopy(u->address, stored, int(sizeof u->address));
    return nullptr;
  }
  CommTransport* first = nullptr;
  for (auto& slot : u->slots)
    if (!first) first = slot.transport;
  if (!first) return nullptr;
  const std::uint32_t now = first->GetTime(first);
  for (auto& slot : u->slots) {
    CommTransport* t = slot.transport;
    if (!t || t->GetState(t) != kCommConnected) continue;
    if (slot.connectedAt == 0) slot.connectedAt = now ? now : 1;
    if (now - slot.connectedAt < slot.delay) continue;
    u->localAddress = t->stats.localAddress;
    u->localPort = t->stats.localPort;
    u->peerAddress = t->stats.peerAddress;
    u->peerPort = t->stats.peerPort;
    u->socket = t->socket;
    DestroyTransports(u, t);
    CloseAdvertisers(u);
    return t;
  }
  return nullptr;
}

int NetGameUtilGetInfo(NetGameUtil* u, std::uint32_t selector, void* out, int size) {
  if (selector == NetFourCC("hoip")) return std::int32_t(u->localAddress);
  if (selector == NetFourCC("hprt")) return std::int32_t(u->localPort);
  if (selector == NetFourCC("peip")) return std::int32_t(u->peerAddress);
  if (selector == NetFourCC("pprt")) return std::int32_t(u->peerPort);
  if (selector == NetFourCC("host")) return u->join ? 0 : 1;
  if (selector == NetFourCC("join")) return u->join;
  if (selector == NetFourCC("sock")) {
    if (!out || size < int(sizeof u->socket)) return -1;
    std::memcpy(out, &u->socket, sizeof u->socket);
    return int(sizeof u->socket);
  }
  return -1;
}

int NetGameUtilAnnounce(NetGameUtil* u, const char* kind, const char* name, const char* address) {
  if (!u->listing) u->listing = ProtoAdvtOpen(16);
  if (!u->listing) return -1;
  NetStrCopy(u->kind, kind ? kind : "", int(sizeof u->kind));
  return ProtoAdvtPublish(u->listing, kind, name, address, kUtilService, u->interval);
}

int NetGameUtilList(NetGameUtil* u, const char* kind, char* output, int size) {
  if (!u->listing) u->listing = ProtoAdvtOpen(16);
  if (!u->listing) return -1;
  return ProtoAdvtList(u->listing, kind ? kind : u->kind, "", output, size, false);
}

CommTransport* NetGameUtilTransport(NetGameUtil* u, int slot) {
  return slot >= 0 && slot < kUtilSlots ? u->slots[slot].transport : nullptr;
}

bool NetGameUtilAdvertising(NetGameUtil* u) { return u->listing || u->finding; }
int NetGameUtilWidth(NetGameUtil* u) { return u->width; }
