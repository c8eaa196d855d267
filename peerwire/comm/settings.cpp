#include "peerwire/comm/settings.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A positive decimal number no larger than `most`, or false.
bool Number(const char* name, unsigned long most, unsigned long& out) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 10);
  if (*end != '\0' || v == 0 || v > most) return false;
  out = v;
  return true;
}

// Dotted IPv4 text into a host-order number; false for anything else.
bool Dotted(const std::string& text, std::uint32_t& out) {
  std::uint32_t value = 0;
  std::size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
    std::size_t end = at;
    while (end < text.size() && end - at < 3 && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == at) return false;
    unsigned long octet = std::strtoul(text.substr(at, end - at).c_str(), nullptr, 10);
    if (octet > 255) return false;
    value = value << 8 | static_cast<std::uint32_t>(octet);
    at = end;
  }
  if (at != text.size()) return false;
  out = value;
  return true;
}

}  // namespace

SSServerSettings SSServerSettings::FromEnvironment() {
  SSServerSettings s;
  unsigned long v = 0;
  if (Number("PEERWIRE_HP_MAX_PENDING", 1u << 20, v)) s.maxPending = v;
  if (Number("PEERWIRE_HP_PENDING_EXPIRY_MS", 86400000u, v)) s.pendingExpiry = static_cast<DWORD>(v);
  if (Number("PEERWIRE_RELAY_MAX_GROUPS", 1u << 20, v)) s.maxRelayGroups = v;
  if (Number("PEERWIRE_RELAY_GROUP_EXPIRY_MS", 86400000u, v)) s.relayGroupExpiry = static_cast<DWORD>(v);
  if (const char* text = std::getenv("PEERWIRE_HP_FALLBACK_MAIN")) {
    std::string t = text;
    std::string host = t, port;
    if (std::size_t colon = t.find(':'); colon != std::string::npos) {
      host = t.substr(0, colon);
      port = t.substr(colon + 1);
    }
    std::uint32_t address = 0;
    char* end = nullptr;
    unsigned long p = port.empty() ? 19190 : std::strtoul(port.c_str(), &end, 10);
    const bool portOk = port.empty() || (port[0] >= '0' && port[0] <= '9' && *end == '\0' && p >= 1 && p <= 65535);
    if ((host.empty() || Dotted(host, address)) && portOk) {
      s.fallbackAddress = address;
      s.fallbackPort = static_cast<std::uint16_t>(p);
    }
  }
  return s;
}

SSAddress SSServerSettings::FallbackMain(std::uint32_t mainAddress) const {
  return SSAddress(fallbackAddress != 0 ? fallbackAddress : mainAddress, fallbackPort);
}
