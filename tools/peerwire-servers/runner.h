#pragma once
// What the three server runners share: endpoint parsing, the report of the
// endpoints really served and running until a signal asks them to stop. The
// servers' caps and expiries come from the environment
// (PEERWIRE_HP_MAX_PENDING, PEERWIRE_HP_PENDING_EXPIRY_MS,
// PEERWIRE_RELAY_MAX_GROUPS, PEERWIRE_RELAY_GROUP_EXPIRY_MS).
//
// When PEERWIRE_READY_FD names an open descriptor, a runner whose server has
// started writes one line per socket it serves on, "tcp ADDRESS:PORT" for a
// listening socket and "udp ADDRESS:PORT" for a bound datagram socket, then
// "ready", and closes the descriptor: a port of 0 given on the command line
// is read back there, and a runner that cannot serve writes nothing.
#include "peerwire/api/peerwire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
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

// The process's own sockets, found by descriptor: the library keeps them to
// itself, and these are the ones the server binds.
inline std::string ServedEndpoints() {
  std::string lines;
  for (int fd = 0; fd < 1024; ++fd) {
    int type = 0;
    socklen_t n = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &n) != 0) continue;
    sockaddr_in a{};
    socklen_t an = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &an) != 0 || a.sin_family != AF_INET || a.sin_port == 0)
      continue;
    int listening = 0;
    n = sizeof listening;
    if (type == SOCK_STREAM && (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &n) != 0 || !listening))
      continue;  // a link to another server, not a service
    if (type != SOCK_STREAM && type != SOCK_DGRAM) continue;
    char host[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a.sin_addr, host, sizeof host);
    lines += type == SOCK_STREAM ? "tcp " : "udp ";
    lines += host;
    lines += ':' + std::to_string(ntohs(a.sin_port)) + '\n';
  }
  return lines;
}

inline void ReportReady() {
  const char* text = std::getenv("PEERWIRE_READY_FD");
  if (text == nullptr || *text == '\0') return;
  char* end = nullptr;
  const long fd = std::strtol(text, &end, 10);
  if (*end != '\0' || fd < 0 || fd > 1023) return;
  const std::string lines = ServedEndpoints() + "ready\n";
  std::size_t at = 0;
  while (at < lines.size()) {
    const ssize_t k = write(static_cast<int>(fd), lines.data() + at, lines.size() - at);
    if (k <= 0) break;
    at += static_cast<std::size_t>(k);
  }
  close(static_cast<int>(fd));
}

inline void Usage(const char* text) {
  std::fprintf(stderr, "usage: %s\n", text);
  std::exit(2);
}

// Reports the server ready and runs every(…) once a second until SIGINT or
// SIGTERM; the signals are taken before the report, so a stop sent on it
// ends the server in order.
template <typename F>
void RunUntilSignal(F every) {
  struct sigaction sa{};
  sa.sa_handler = [](int) { gStop = 1; };
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  ReportReady();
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
