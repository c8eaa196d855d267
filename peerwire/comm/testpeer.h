#pragma once
// A plain loopback UDP endpoint for tests: what the connector sends to it
// arrives through the kernel's own sockets.
#include "peerwire/comm/protocol.h"
#include "peerwire/net/ssaddress.h"

#include <cstdint>
#include <vector>

class TestPeer {
 public:
  TestPeer();
  ~TestPeer();
  // Every datagram that arrives within the next ms milliseconds.
  std::vector<std::vector<std::uint8_t>> Drain(int ms = 150);
  // The datagrams of one command among Drain's.
  static std::vector<std::vector<std::uint8_t>> Only(const std::vector<std::vector<std::uint8_t>>& all,
                                                     std::uint8_t command);
  SSAddress address;

 private:
  SOCKET s_;
};
