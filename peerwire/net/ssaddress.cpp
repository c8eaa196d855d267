#include "peerwire/net/ssaddress.h"

#include "platform/base/clocks.h"
#include "platform/net/winsock.h"

#include <cstdio>
#include <cstring>

SSAddress::SSAddress(std::uint32_t ipHost, std::uint16_t portHost) {
  family = 2;
  port = SSSwap16(portHost);
  address = SSSwap32(ipHost);
}

SSAddress::SSAddress(const char* host, int portHost) {
  family = 2;
  if (host == nullptr) {
    port = SSSwap16(static_cast<std::uint16_t>(portHost));
    return;
  }
  IN_ADDR a{};
  if (InetPtonA(AF_INET, host, &a) == 1) {
    address = a.s_addr;
    port = SSSwap16(static_cast<std::uint16_t>(portHost));
    return;
  }
  ADDRINFOA hints{};
  hints.ai_family = AF_INET;
  ADDRINFOA* res = nullptr;
  if (GetAddrInfoA(host, nullptr, &hints, &res) != 0 || res == nullptr) return;  // 0.0.0.0, port 0
  SOCKADDR_IN sa;
  std::memcpy(&sa, res->ai_addr, sizeof sa);
  address = sa.sin_addr.s_addr;
  port = SSSwap16(static_cast<std::uint16_t>(portHost));
  FreeAddrInfoA(res);
}

const char* SSAddress::GetText() {
  IN_ADDR a{address};
  if (InetNtopA(AF_INET, &a, text, sizeof text) == nullptr) text[0] = '\0';
  return text;
}

std::uint16_t SSAddress::GetPort() {
  hostPort = SSSwap16(port);
  return hostPort;
}

std::uint32_t SSAddress::HostOrderAddress() const { return SSSwap32(address); }

SOCKADDR_IN SSAddress::ToSockaddr() const {
  SOCKADDR_IN sa;
  std::memcpy(&sa, this, sizeof sa);
  return sa;
}

SSAddress SSAddress::FromSockaddr(const SOCKADDR_IN& sa) {
  SSAddress a;
  std::memcpy(static_cast<void*>(&a), &sa, sizeof sa);
  return a;
}

int SSAddress::Compare(const SSAddress& other) const {
  int c = std::memcmp(this, &other, 16);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool SSAddress::IsZero() const { return address == 0 && port == 0; }

SSSocketRecord CreateSocket(std::uint32_t kind, const SSAddress& address, bool bindFlag) {
  SSSocketRecord r;
  r.local = address;
  r.bindFlag = bindFlag ? 1 : 0;
  r.kind = kind;
  SOCKADDR_IN sa = address.ToSockaddr();
  if (kind == SS_SOCKET_UDP) {
    r.handle = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (r.handle == INVALID_SOCKET) return r;
    int size = 32768;
    setsockopt(r.handle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof size);
    if (bindFlag && bind(r.handle, reinterpret_cast<const SOCKADDR*>(&sa), sizeof sa) == SOCKET_ERROR) {
      std::printf("create udp socket error [%d]\n", WSAGetLastError());
      closesocket(r.handle);
      r.handle = INVALID_SOCKET;
      return r;
    }
  } else if (kind == SS_SOCKET_TCP) {
    r.handle = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (r.handle == INVALID_SOCKET) return r;
    if (bindFlag && bind(r.handle, reinterpret_cast<const SOCKADDR*>(&sa), sizeof sa) == SOCKET_ERROR) {
      std::printf("create tcp socker error [%d]\n", WSAGetLastError());
      closesocket(r.handle);
      r.handle = INVALID_SOCKET;
      return r;
    }
  } else if (kind == SS_SOCKET_RAW) {
    r.handle = WSASocketW(AF_INET, SOCK_RAW, IPPROTO_IP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (r.handle == INVALID_SOCKET) return r;
  } else {
    return r;
  }
  SOCKADDR_IN name{};
  int len = sizeof name;
  if (getsockname(r.handle, reinterpret_cast<SOCKADDR*>(&name), &len) == 0) std::memcpy(static_cast<void*>(&r.local), &name, 16);
  return r;
}

HRESULT CloseSocket(SOCKET handle) {
  if (handle == INVALID_SOCKET) return SS_FAIL;
  closesocket(handle);
  return S_OK;
}

void CloseSocketRecord(SSSocketRecord& record) {
  CloseSocket(record.handle);
  record.handle = INVALID_SOCKET;
  record.local = SSAddress();
  record.bindFlag = 0;
}

HRESULT StartNetwork() {
  WSADATA data;
  if (WSAStartup(0x0202, &data) != 0) return SS_FAIL;
  timeBeginPeriod(1);
  return S_OK;
}

HRESULT StopNetwork() {
  if (WSACleanup() != 0) return SS_FAIL;
  timeEndPeriod(1);
  return S_OK;
}
