// The datagram ring: slots of a 32-bit length, the 16-byte source address
// and the datagram, at a stride of the maximum size (rounded up to 4) plus
// 20. The read index points at the slot read last: the ring is empty when
// the next slot is the write index, and full when the write index has come
// round to the read index.
#include "engine/bridge/netproto/protoudp.h"

#include <cstring>
#include <new>

namespace pudp {
constexpr std::uint32_t kTag = NetFourCC("pudp");
}

struct ProtoUdp {
  NetSocket* socket = nullptr;
  NetLock lock;
  std::int32_t group = 0;
  std::uint8_t* ring = nullptr;
  int maximumSize = 0;
  int stride = 0;
  int ringSize = 0;
  int read = 0;
  int write = 0;
};

ProtoUdp* ProtoUdpOpen(int maximumSize, int depth) {
  using namespace pudp;
  if (maximumSize < 1 || depth < 2 || maximumSize > 65536 || depth > 4096) return nullptr;
  const int stride = ((maximumSize + 3) & ~3) + 20;
  const std::int32_t group = NetMemGroupCurrent();
  void* memory = NetMemAlloc(sizeof(ProtoUdp) + std::size_t(stride) * std::size_t(depth), kTag, group);
  if (!memory) return nullptr;
  auto* r = new (memory) ProtoUdp;
  r->group = group;
  r->ring = static_cast<std::uint8_t*>(memory) + sizeof(ProtoUdp);
  r->maximumSize = maximumSize;
  r->stride = stride;
  r->ringSize = stride * depth;
  r->read = 0;
  r->write = stride;
  NetLockInit(&r->lock, "protoudp");
  return r;
}

void ProtoUdpClose(ProtoUdp* r) {
  using namespace pudp;
  if (!r) return;
  if (r->socket) NetSockClose(r->socket);
  NetLockDestroy(&r->lock);
  r->~ProtoUdp();
  NetMemFree(r, kTag);
}

int ProtoUdpBind(ProtoUdp* r, int port) {
  NetLockEnter(&r->lock);
  if (r->socket) NetSockClose(r->socket);
  r->socket = NetSockOpen(2, 2, 17);  // IPv4, datagram, UDP
  int result = -1;
  if (r->socket) {
    SOCKADDR a;
    NetAddrInit(&a, 0, port);
    result = NetSockBind(r->socket, &a, sizeof a);
  }
  NetLockLeave(&r->lock);
  return result;
}

int ProtoUdpSendTo(ProtoUdp* r, const void* data, int length, const SOCKADDR* to) {
  if (!r || !r->socket) return -1;
  return NetSockSendTo(r->socket, data, length, 0, to, sizeof(SOCKADDR));
}

void ProtoUdpPoll(ProtoUdp* r) {
  if (!r || !NetLockTry(&r->lock)) return;
  while (r->socket && r->write != r->read) {
    std::uint8_t* slot = r->ring + r->write;
    SOCKADDR from{};
    int fromLength = sizeof from;
    const int n = NetSockRecvFrom(r->socket, slot + 20, r->maximumSize, 0, &from, &fromLength);
    if (n <= 0) break;
    const std::int32_t length = n;
    std::memcpy(slot, &length, 4);
    std::memcpy(slot + 4, &from, 16);
    r->write = (r->write + r->stride) % r->ringSize;
  }
  NetLockLeave(&r->lock);
}

int ProtoUdpRead(ProtoUdp* r, void* buffer, int size, SOCKADDR* from) {
  if (!r || !r->socket) return -1;
  NetLockEnter(&r->lock);
  const int next = (r->read + r->stride) % r->ringSize;
  int result = 0;
  if (next != r->write) {
    const std::uint8_t* slot = r->ring + next;
    std::int32_t length;
    std::memcpy(&length, slot, 4);
    if (!buffer || size < length) {
      result = -1;
    } else {
      std::memcpy(buffer, slot + 20, std::size_t(length));
      if (from) std::memcpy(from, slot + 4, 16);
      r->read = next;
      result = length;
    }
  }
  NetLockLeave(&r->lock);
  return result;
}

int ProtoUdpPort(ProtoUdp* r) {
  if (!r || !r->socket) return 0;
  SOCKADDR a{};
  return NetSockInfo(r->socket, NetFourCC("bind"), 0, &a, sizeof a) == 0 ? NetAddrGetPort(&a) : 0;
}

int ProtoUdpWaiting(ProtoUdp* r) {
  if (!r) return 0;
  NetLockEnter(&r->lock);
  const int slots = r->ringSize / r->stride;
  const int n = ((r->write - r->read) / r->stride + slots - 1) % slots;
  NetLockLeave(&r->lock);
  return n;
}
