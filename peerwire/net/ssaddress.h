#pragma once
// An IPv4 endpoint as every part of the connector names it, and the socket
// record with its creation routine.
#include "platform/base/wintypes.h"
#include "platform/net/winsock_api.h"

#include <cstdint>

// The first 16 bytes are exactly the platform's IPv4 socket address; two
// endpoints are the same when those bytes are equal. The rest are caches.
struct SSAddress {
  std::uint16_t family = 0;  // 2 (IPv4) once built from a number or text; 0 in an empty address
  std::uint16_t port = 0;     // network byte order
  std::uint32_t address = 0;  // network byte order
  std::uint8_t zero[8] = {};
  char text[20] = {};
  std::uint16_t spare = 0;
  std::uint16_t hostPort = 0;

  SSAddress() = default;
  // ip and port in host byte order.
  SSAddress(std::uint32_t ipHost, std::uint16_t portHost);
  // Dotted text, or a host name resolved by a blocking lookup (first
  // answer). Null text is 0.0.0.0; a failed lookup gives 0.0.0.0 port 0.
  SSAddress(const char* host, int portHost);

  const char* GetText();
  std::uint16_t GetPort();
  std::uint32_t HostOrderAddress() const;
  SOCKADDR_IN ToSockaddr() const;
  static SSAddress FromSockaddr(const SOCKADDR_IN& sa);

  // Byte-wise order of the first 16 bytes: -1, 0 or 1.
  int Compare(const SSAddress& other) const;
  bool SameEndpoint(const SSAddress& other) const { return Compare(other) == 0; }
  bool IsZero() const;
};
static_assert(sizeof(SSAddress) == 40);

struct SSAddressLess {
  bool operator()(const SSAddress& a, const SSAddress& b) const { return a.Compare(b) < 0; }
};

inline constexpr HRESULT SS_FAIL = static_cast<HRESULT>(0x80004005u);

enum SSSocketKind : std::uint32_t { SS_SOCKET_UDP = 0, SS_SOCKET_TCP = 1, SS_SOCKET_RAW = 2 };

struct SSSocketRecord {
  SOCKET handle = ~static_cast<SOCKET>(0);
  SSAddress local;
  std::uint8_t bindFlag = 0;
  std::uint32_t kind = 0;

  bool Valid() const { return handle != ~static_cast<SOCKET>(0); }
  // The handle as the log lines print it: -1 when none.
  int LogHandle() const { return Valid() ? static_cast<int>(handle) : -1; }
};

// Creates a socket of the kind (0 UDP, 1 TCP, 2 raw), bound to the address
// when bindFlag is set; the record's address then holds the bound name.
// Failure leaves the handle invalid.
SSSocketRecord CreateSocket(std::uint32_t kind, const SSAddress& address, bool bindFlag);
HRESULT CloseSocket(SOCKET handle);
// Closes the record's socket and clears its address and bind flag.
void CloseSocketRecord(SSSocketRecord& record);

HRESULT StartNetwork();
HRESULT StopNetwork();

// Host/network byte order of 16 and 32-bit values (the wire is little-endian,
// socket addresses are big-endian).
inline std::uint16_t SSSwap16(std::uint16_t v) { return static_cast<std::uint16_t>((v >> 8) | (v << 8)); }
inline std::uint32_t SSSwap32(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
