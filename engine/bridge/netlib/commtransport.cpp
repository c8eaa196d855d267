// What the comm transports share: the common record's set-up, the receive
// history, the link key and the slot rings.
#include "engine/bridge/netlib/commtransport.h"

#include <cstring>

void CommInitCommon(CommTransport* t, int width) {
  t->group = NetMemGroupCurrent();
  t->width = std::uint16_t(width < 0 ? 0 : width > 0xFFFF ? 0xFFFF : width);
  NetLockInit(&t->stats.historyLock, "commhistory");
}

void CommFreeCommon(CommTransport* t) { NetLockDestroy(&t->stats.historyLock); }

void CommAddHistory(CommTransport* t, std::uint8_t entry) {
  NetLockEnter(&t->stats.historyLock);
  if (t->stats.historyCount < kCommHistory) t->stats.history[t->stats.historyCount++] = entry;
  NetLockLeave(&t->stats.historyLock);
}

int CommTakeHistory(CommTransport* t, std::uint8_t* out, int size) {
  NetLockEnter(&t->stats.historyLock);
  int n = t->stats.historyCount < size ? t->stats.historyCount : size;
  if (n < 0) n = 0;
  if (out && n) std::memcpy(out, t->stats.history, std::size_t(n));
  t->stats.historyCount = 0;
  NetLockLeave(&t->stats.historyLock);
  return n;
}

void CommLinkKey(const char* address, std::int32_t* key) {
  const char* p = address ? std::strchr(address, '#') : nullptr;
  if (!p) return;
  std::int32_t h = 0;
  for (; *p; ++p) {
    const std::int32_t c = static_cast<signed char>(*p);
    h = std::int32_t(std::uint32_t(h) << 5) ^ (h >> 27) ^ c;
  }
  *key = h;
}

void CommRecordEndpoints(CommTransport* t, const SOCKADDR* peer) {
  SOCKADDR local{};
  std::uint32_t localAddress = 0;
  int localPort = 0;
  if (t->socket && NetSockInfo(t->socket, NetFourCC("bind"), 0, &local, sizeof local) == 0) {
    localAddress = NetAddrGetAddr(&local);
    localPort = NetAddrGetPort(&local);
  }
  const std::uint32_t peerAddress = NetAddrGetAddr(peer);
  if (localAddress == 0 && peerAddress != 0) localAddress = NetSockAddressToward(peerAddress);
  t->stats.localAddress = localAddress;
  t->stats.localPort = std::uint32_t(localPort);
  t->stats.peerAddress = peerAddress;
  t->stats.peerPort = std::uint32_t(NetAddrGetPort(peer));
}

bool CommRing::Alloc(int slotBytes, int count, std::int32_t group, std::uint32_t tag) {
  slotSize = slotBytes;
  slots = count < 2 ? 2 : count;
  write = read = 0;
  buffer = static_cast<std::uint8_t*>(NetMemAlloc(std::size_t(slotSize) * std::size_t(slots), tag, group));
  if (buffer) std::memset(buffer, 0, std::size_t(slotSize) * std::size_t(slots));
  return buffer != nullptr;
}

void CommRing::Free(std::uint32_t tag) {
  NetMemFree(buffer, tag);
  buffer = nullptr;
}

int CommParseEndpoints(const char* text, bool connect, CommEndpoints* out) {
  std::uint32_t address = 0;
  int port = 0, port2 = 0;
  const int bits = NetAddrPortParse(text, &address, &port, &port2);
  const bool second = (bits & 4) != 0;
  NetAddrInit(&out->peer, 0, 0);
  if (connect) {
    out->localPort = second ? port : port + 1;
    NetAddrInit(&out->peer, address, second ? port2 : port);
  } else {
    out->localPort = port;
    if (bits & 1) NetAddrInit(&out->peer, address, second ? port2 : port + 1);
  }
  return bits;
}
