#pragma once
// The servers' settings: what outside hosts can make them hold, and where a
// sub hole-punching server turns when its link to the main server breaks.
// Read from the environment when a server is made; unset or unreadable
// values keep their defaults.
//
//   PEERWIRE_HP_MAX_PENDING          registrations a main server holds (4096)
//   PEERWIRE_HP_PENDING_EXPIRY_MS    age at which a registration goes (60000)
//   PEERWIRE_RELAY_MAX_GROUPS        relay groups, and users, a relay server holds (4096)
//   PEERWIRE_RELAY_GROUP_EXPIRY_MS   idle time after which a relay server that is
//                                    full drops a group to make room (10000)
//   PEERWIRE_HP_FALLBACK_MAIN        "address[:port]" of the main server a sub
//                                    server reconnects to; the address defaults
//                                    to the main server it was made for, the
//                                    port to 19190
#include "peerwire/net/ssaddress.h"

#include <cstddef>
#include <cstdint>

struct SSServerSettings {
  std::size_t maxPending = 4096;
  DWORD pendingExpiry = 60000;
  std::size_t maxRelayGroups = 4096;
  DWORD relayGroupExpiry = 10000;
  std::uint32_t fallbackAddress = 0;  // host order; 0: the main server's own address
  std::uint16_t fallbackPort = 19190;

  static SSServerSettings FromEnvironment();
  // The fall-back endpoint for a sub server made for the given main server.
  SSAddress FallbackMain(std::uint32_t mainAddress) const;
};
