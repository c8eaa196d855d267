// The socket layer's address and text routines: dotted texts, address and
// port texts, socket-address helpers and bounded string routines.
#include <cstdio>
#include <cstring>

#include "engine/bridge/netlib/netsock.h"

std::uint16_t NetSwap16(std::uint16_t v) { return std::uint16_t(v >> 8 | v << 8); }
std::uint32_t NetSwap32(std::uint32_t v) {
  return v >> 24 | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | v << 24;
}

std::uint32_t NetAddrGetAddr(const SOCKADDR* a) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(a);
  return std::uint32_t(b[4]) << 24 | std::uint32_t(b[5]) << 16 | std::uint32_t(b[6]) << 8 | b[7];
}

int NetAddrGetPort(const SOCKADDR* a) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(a);
  return b[2] << 8 | b[3];
}

void NetAddrInit(SOCKADDR* a, std::uint32_t address, int port) {
  std::memset(a, 0, sizeof *a);
  auto* b = reinterpret_cast<std::uint8_t*>(a);
  b[0] = 2;  // family, host (little-endian) order
  b[2] = std::uint8_t(port >> 8);
  b[3] = std::uint8_t(port);
  b[4] = std::uint8_t(address >> 24);
  b[5] = std::uint8_t(address >> 16);
  b[6] = std::uint8_t(address >> 8);
  b[7] = std::uint8_t(address);
}

const char* NetInetText(std::uint32_t address) {
  static char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, address >> 16 & 0xFF, address >> 8 & 0xFF,
                address & 0xFF);
  return text;
}

namespace naddr {

// A dotted address at the front of `text`: exactly four parts of 1 to 3
// digits, each at most 255. Sets *end past it; false when malformed.
bool ParseDotted(const char* text, std::uint32_t* address, const char** end) {
  std::uint32_t a = 0;
  const char* p = text;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (*p != '.') return false;
      ++p;
    }
    int digits = 0, value = 0;
    while (*p >= '0' && *p <= '9' && digits < 4) {
      value = value * 10 + (*p++ - '0');
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    a = a << 8 | std::uint32_t(value);
  }
  *address = a;
  *end = p;
  return true;
}

// A port: 1 to 5 digits, at most 65535.
bool ParsePort(const char*& p, int* port) {
  int digits = 0;
  long value = 0;
  while (*p >= '0' && *p <= '9') {
    if (++digits > 5) return false;
    value = value * 10 + (*p++ - '0');
  }
  if (digits == 0 || value > 65535) return false;
  *port = int(value);
  return true;
}

}  // namespace naddr

std::uint32_t NetInetParse(const char* text) {
  using namespace naddr;
  if (!text) return 0;
  std::uint32_t a = 0;
  const char* end = nullptr;
  if (!ParseDotted(text, &a, &end) || *end != '\0') return 0;
  return a;
}

char* NetAddrToText(const SOCKADDR* address, char* buffer, int size) {
  if (size <= 0 || !buffer) return nullptr;
  if (size <= 15 || !address) {
    buffer[0] = '\0';
    return nullptr;
  }
  NetStrCopy(buffer, NetInetText(NetAddrGetAddr(address)), size);
  return buffer;
}

int NetAddrFromText(SOCKADDR* address, const char* text) {
  using namespace naddr;
  std::uint32_t a = 0;
  const char* end = nullptr;
  auto* b = reinterpret_cast<std::uint8_t*>(address);
  if (!text || !ParseDotted(text, &a, &end) || *end != '\0') {
    std::memset(b + 4, 0, 4);
    return -1;
  }
  b[4] = std::uint8_t(a >> 24);
  b[5] = std::uint8_t(a >> 16);
  b[6] = std::uint8_t(a >> 8);
  b[7] = std::uint8_t(a);
  return 0;
}

int NetAddrPortParse(const char* text, std::uint32_t* address, int* port, int* port2) {
  using namespace naddr;
  if (!text) return 0;
  const char* p = text;
  while (*p != '\0' && std::uint8_t(*p) < '!') ++p;
  int bits = 0;
  // The run of digits and dots, whatever its shape; it names an address
  // only when it is a well-formed dotted text.
  const char* start = p;
  while ((*p >= '0' && *p <= '9') || *p == '.') ++p;
  std::uint32_t a = 0;
  if (p > start) {
    char run[24];
    const int n = int(p - start) < int(sizeof run) ? int(p - start) : 0;
    if (n > 0) {
      std::memcpy(run, start, std::size_t(n));
      run[n] = '\0';
      a = NetInetParse(run);
    }
  }
  if (address) *address = a;
  if (a != 0) bits |= 1;
  int value = 0;
  if (*p == ':') {
    ++p;
    if (ParsePort(p, &value)) {
      if (port) *port = value;
      bits |= 2;
      if (*p == ':' && port2) {
        ++p;
        if (ParsePort(p, &value)) {
          *port2 = value;
          bits |= 4;
        }
      }
    }
  }
  return bits;
}

int NetSockAddrParse(SOCKADDR* address, const char* text) {
  std::uint32_t a = 0;
  int port = 0;
  const int bits = NetAddrPortParse(text, &a, &port, nullptr);
  NetAddrInit(address, a, port);
  return bits;
}

int NetAddrHexText(char* buffer64, const void* address) {
  if (!buffer64 || !address || reinterpret_cast<std::uintptr_t>(address) % 4 != 0) return 0;
  std::uint32_t v;
  std::memcpy(&v, address, 4);
  std::snprintf(buffer64, 64, "$%08x", NetSwap32(v));
  return 1;
}

int NetAddrCompare(const SOCKADDR* a, const SOCKADDR* b) {
  const auto* x = reinterpret_cast<const std::uint8_t*>(a);
  const auto* y = reinterpret_cast<const std::uint8_t*>(b);
  const int fa = x[0] | x[1] << 8, fb = y[0] | y[1] << 8;
  if (fa != fb) return fa - fb;
  const int n = fa == 2 ? 6 : 14;
  for (int i = 2; i < 2 + n; ++i)
    if (x[i] != y[i]) return int(x[i]) - int(y[i]);
  return 0;
}

// ---- text -------------------------------------------------------------------

int NetPrintfV(char* buffer, int size, const char* format, va_list args) {
  if (!buffer || size <= 0) return 0;
  const int n = std::vsnprintf(buffer, std::size_t(size), format, args);
  if (n < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return n < size ? n : size - 1;
}

int NetPrintf(char* buffer, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = NetPrintfV(buffer, size, format, args);
  va_end(args);
  return n;
}

char* NetStrCopy(char* buffer, const char* text, int size) {
  if (!buffer || size <= 0) return buffer;
  int i = 0;
  for (; text && text[i] != '\0' && i < size - 1; ++i) buffer[i] = text[i];
  buffer[i] = '\0';
  return buffer;
}

int NetStrCopyN(char* buffer, int size, const char* text, int n) {
  if (!buffer || size <= 0) return 0;
  int i = 0;
  for (; text && text[i] != '\0' && i < n && i < size - 1; ++i) buffer[i] = text[i];
  buffer[i] = '\0';
  return i;
}

int NetStrAppend(char* buffer, int size, const char* text) {
  if (!buffer || size <= 0) return 0;
  int n = 0;
  while (n < size && buffer[n] != '\0') ++n;
  if (n >= size) {  // not terminated within the buffer: end it
    buffer[size - 1] = '\0';
    return size - 1;
  }
  for (int i = 0; text && text[i] != '\0' && n < size - 1; ++i) buffer[n++] = text[i];
  buffer[n] = '\0';
  return n;
}

namespace naddr {
int Lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
}  // namespace naddr

int NetStrNICmp(const char* a, const char* b, int n) {
  using namespace naddr;
  for (int i = 0; i < n; ++i) {
    const int x = Lower(std::uint8_t(a[i])), y = Lower(std::uint8_t(b[i]));
    if (x != y) return x - y;
    if (x == 0) return 0;
  }
  return 0;
}

int NetStrICmp(const char* a, const char* b) { return NetStrNICmp(a, b, 0x7FFFFFFF); }

const char* NetStrIStr(const char* haystack, const char* needle) {
  if (!haystack || !needle) return nullptr;
  const int n = int(std::strlen(needle));
  for (const char* p = haystack;; ++p) {
    if (NetStrNICmp(p, needle, n) == 0) return p;
    if (*p == '\0') return nullptr;
  }
}
