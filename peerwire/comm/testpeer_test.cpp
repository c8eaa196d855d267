// Test helper (compiled into the test executable only).
#include "peerwire/comm/testpeer.h"

#include "platform/base/clocks.h"
#include "platform/net/winsock.h"

TestPeer::TestPeer() {
  s_ = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0);
  SOCKADDR_IN a = SSAddress(0x7F000001u, std::uint16_t{0}).ToSockaddr();
  bind(s_, reinterpret_cast<SOCKADDR*>(&a), sizeof a);
  int len = sizeof a;
  getsockname(s_, reinterpret_cast<SOCKADDR*>(&a), &len);
  address = SSAddress::FromSockaddr(a);
}

TestPeer::~TestPeer() { closesocket(s_); }

std::vector<std::vector<std::uint8_t>> TestPeer::Drain(int ms) {
  std::vector<std::vector<std::uint8_t>> out;
  DWORD end = timeGetTime() + static_cast<DWORD>(ms);
  for (;;) {
    int left = static_cast<int>(end - timeGetTime());
    if (left < 0) left = 0;
    WSAPOLLFD p{s_, POLLRDNORM, 0};
    if (WSAPoll(&p, 1, left) <= 0) return out;
    std::vector<std::uint8_t> buf(4096);
    int n = recvfrom(s_, reinterpret_cast<char*>(buf.data()), static_cast<int>(buf.size()), 0, nullptr, nullptr);
    if (n < 0) return out;
    buf.resize(static_cast<std::size_t>(n));
    out.push_back(std::move(buf));
  }
}

std::vector<std::vector<std::uint8_t>> TestPeer::Only(const std::vector<std::vector<std::uint8_t>>& all,
                                                      std::uint8_t command) {
  std::vector<std::vector<std::uint8_t>> out;
  for (const auto& d : all)
    if (!d.empty() && d[0] == command) out.push_back(d);
  return out;
}
