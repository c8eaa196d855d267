// Name lookups on threads of their own, and this machine's address toward
// a target (a route question only: nothing is sent).
#include <cstring>
#include <new>
#include <string>

#include "engine/bridge/netlib/netsock_internal.h"
#include "platform/base/handles.h"
#include "platform/base/threads.h"
#include "platform/net/winsock.h"
#include "platform/paths/paths.h"

namespace nlookup {

constexpr std::uint32_t kLookupTag = NetFourCC("sock");

void Release(NetLookup* lookup) {
  // The caller and the lookup thread each release once; whichever comes
  // second frees the record, and neither touches it after its release.
  if (lookup->releases.fetch_add(1, std::memory_order_acq_rel) != 1) return;
  lookup->~NetLookup();
  NetMemFree(lookup, kLookupTag);
}

// The first IPv4 address of a name (host order), 0 when none.
std::uint32_t Resolve(const char* name) {
  WSADATA data;
  if (WSAStartup(0x0202, &data) != 0) return 0;
  ADDRINFOA hints{};
  hints.ai_family = AF_INET;
  ADDRINFOA* info = nullptr;
  std::uint32_t address = 0;
  if (GetAddrInfoA(name, nullptr, &hints, &info) == 0 && info && info->ai_addr)
    address = NetAddrGetAddr(info->ai_addr);
  FreeAddrInfoA(info);
  WSACleanup();
  return address;
}

DWORD LookupThread(LPVOID parameter) {
  auto* lookup = static_cast<NetLookup*>(parameter);
  const std::uint32_t address = Resolve(lookup->name);
  lookup->address.store(address, std::memory_order_relaxed);
  lookup->state.store(address ? 1 : -1, std::memory_order_release);
  Release(lookup);
  return 0;
}

bool DigitsAndDots(const char* text) {
  if (*text == '\0') return false;
  for (const char* p = text; *p; ++p)
    if (!((*p >= '0' && *p <= '9') || *p == '.')) return false;
  return true;
}

}  // namespace nlookup

void NetLookup::Free() { nlookup::Release(this); }

NetLookup* NetSockLookup(const char* host, int timeLimitMs) {
  using namespace nlookup;
  if (timeLimitMs < 0 || !host) return nullptr;
  void* memory = NetMemAlloc(sizeof(NetLookup), kLookupTag, NetMemGroupCurrent());
  if (!memory) return nullptr;
  auto* lookup = new (memory) NetLookup;
  NetStrCopy(lookup->name, host, int(sizeof lookup->name));
  if (DigitsAndDots(host)) {
    // No thread: the caller's release is the only one.
    lookup->releases.store(1);
    const std::uint32_t a = NetInetParse(host);
    lookup->address.store(a);
    lookup->state.store(a != 0 || std::strcmp(host, "0.0.0.0") == 0 ? 1 : -2);
    return lookup;
  }
  HANDLE thread = CreateThread(nullptr, 0, &LookupThread, lookup, 0, nullptr);
  if (!thread) {
    lookup->state.store(-1);
    lookup->releases.store(1);
    return lookup;
  }
  CloseHandle(thread);
  return lookup;
}

// ---- local addresses ----------------------------------------------------------

std::uint32_t NetSockAddressToward(std::uint32_t target) {
  using namespace nlookup;
  WSADATA data;
  if (WSAStartup(0x0202, &data) != 0) return 0;
  std::uint32_t address = 0;
  // The interface the route toward the target leaves by: a connected
  // datagram socket names it without sending anything.
  const SOCKET s = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0);
  if (s != INVALID_SOCKET) {
    SOCKADDR to;
    NetAddrInit(&to, target, 9);
    if (connect(s, &to, sizeof to) == 0) {
      SOCKADDR local{};
      int len = sizeof local;
      if (getsockname(s, &local, &len) == 0) address = NetAddrGetAddr(&local);
    }
    closesocket(s);
  }
  if (address == 0x7F000001u) address = target;
  WSACleanup();
  if (address == 0) {
    std::string name;
    if (GetComputerName(name)) address = Resolve(name.c_str());
  }
  return address;
}

std::uint32_t NetSockLocalAddress() {
  return NetSockAddressToward(netsock::TheGlobals().privateProbe.load());
}

int NetSockRouteAddress(const SOCKADDR* target, int length, SOCKADDR* result, int size) {
  if (!target || !result || length != size) return -1;
  if (length < int(sizeof(SOCKADDR)) || reinterpret_cast<const std::uint8_t*>(target)[0] != 2) return -3;
  std::memcpy(result, target, sizeof *result);
  const std::uint32_t local = NetSockAddressToward(NetAddrGetAddr(target));
  auto* b = reinterpret_cast<std::uint8_t*>(result);
  b[4] = std::uint8_t(local >> 24);
  b[5] = std::uint8_t(local >> 16);
  b[6] = std::uint8_t(local >> 8);
  b[7] = std::uint8_t(local);
  return 0;
}

void NetSockSetProbeAddresses(std::uint32_t privateProbe, std::uint32_t publicProbe) {
  if (privateProbe) netsock::TheGlobals().privateProbe.store(privateProbe);
  if (publicProbe) netsock::TheGlobals().publicProbe.store(publicProbe);
}

std::uint32_t NetSockPublicProbe() { return netsock::TheGlobals().publicProbe.load(); }

void NetSockSetBroadcast(std::uint32_t address, int port) {
  netsock::TheGlobals().broadcastAddress.store(address ? address : 0x7F000001u);
  netsock::TheGlobals().broadcastPort.store(port > 0 && port <= 0xFFFF ? port : 9999);
}
std::uint32_t NetSockBroadcastAddress() { return netsock::TheGlobals().broadcastAddress.load(); }
int NetSockBroadcastPort() { return netsock::TheGlobals().broadcastPort.load(); }
