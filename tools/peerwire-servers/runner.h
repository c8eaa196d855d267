#pragma once
// What the three server runners share: endpoint parsing and running until a
// signal asks them to stop. The servers' caps and expiries come from the
// environment (PEERWIRE_HP_MAX_PENDING, PEERWIRE_HP_PENDING_EXPIRY_MS,
// PEERWIRE_RELAY_MAX_GROUPS, PEERWIRE_RELAY_GROUP_EXPIRY_MS).
#include "peerwire/api/peerwire.h"

#include <arpa/inet.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace runner {

inline volatile sig_atomic_t gStop = 0;

// "a.b.c.d:port" into a host-order address and a port; false on bad text.
inline bool ParseEndpoint(const char* text, std::uint32_t& address, std::uint16_t& port) {
  const char* colon = std::strrchr(text, ':');
  if (colon == nullptr) return false;
  std::string host(text, colon);
  in_addr a{};
  if (host.empty() || inet_pton(AF_INET, host.c_str(), &a) != 1) return false;
  char* end = nullptr;
  long p = std::strtol(colon + 1, &end, 10);
  if (*end != '\0' || p < 0 || p > 65535) return false;
  address = ntohl(a.s_addr);
  port = static_cast<std::uint16_t>(p);
  return true;
}

inline void Usage(const char* text) {
  std::fprintf(stderr, "usage: %s\n", text);
  std::exit(2);
}

// Runs every(…) once a second until SIGINT or SIGTERM.
template <typename F>
void RunUntilSignal(F every) {
  struct sigaction sa{};
  sa.sa_handler = [](int) { gStop = 1; };
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  while (!gStop) {
    every();
    sleep(1);
  }
}

// The body of both hole-punching runners: two endpoints, then serve.
inline int RunHolepunching(int argc, char** argv, bool mainServer, const char* usage) {
  if (argc != 3) Usage(usage);
  SSHolepunching::PEERWIRE_SERVER_CONFIG cfg{};
  if (!ParseEndpoint(argv[1], cfg.tcpAddress, cfg.tcpPort) || !ParseEndpoint(argv[2], cfg.udpAddress, cfg.udpPort))
    Usage(usage);
  cfg.mainFlag = mainServer ? 1 : 0;
  cfg.acceptCount = 8;
  void* server = nullptr;
  if (SSHolepunching::Create(&server, cfg) != 1) {
    std::fprintf(stderr, "%s hole-punching server could not start\n", mainServer ? "main" : "sub");
    return 1;
  }
  RunUntilSignal([] {});
  SSHolepunching::Destroy(server);
  return 0;
}

}  // namespace runner
