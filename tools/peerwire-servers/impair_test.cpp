#include "tools/peerwire-servers/impair.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Udp {
  Udp() {
    fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    int size = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Udp() { ::close(fd); }
  void SendTo(std::uint16_t to, const void* data, std::size_t n) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(to);
    ::sendto(fd, data, n, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  struct Got {
    std::uint32_t number;
    std::uint16_t fromPort;
    double delayMs;
  };
  // Datagrams of {u32 number, i64 send time in us} until ms of silence.
  std::vector<Got> Receive(int quietMs) const {
    std::vector<Got> out;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, quietMs) <= 0) return out;
      std::uint8_t buf[64];
      sockaddr_in from{};
      socklen_t len = sizeof from;
      ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 12) continue;
      Got g{};
      std::int64_t sent = 0;
      std::memcpy(&g.number, buf, 4);
      std::memcpy(&sent, buf + 4, 8);
      g.fromPort = ntohs(from.sin_port);
      g.delayMs = (Now() - sent) / 1000.0;
      out.push_back(g);
    }
  }
  static std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
  }
  void SendNumbered(std::uint16_t to, std::uint32_t number) const {
    std::uint8_t buf[12];
    std::int64_t now = Now();
    std::memcpy(buf, &number, 4);
    std::memcpy(buf + 4, &now, 8);
    SendTo(to, buf, sizeof buf);
  }
  int fd;
  std::uint16_t port;
};

TEST(ImpairmentRelay, PlainForwardingKeepsOneEndpointPerClientBothWays) {
  Udp target, a, b;
  impair::Relay relay({}, {}, 1);
  const std::uint16_t front = relay.AddFront(0x7F000001u, target.port);
  ASSERT_NE(front, 0);
  relay.Start();
  for (std::uint32_t i = 0; i < 50; ++i) {
    a.SendNumbered(front, i);
    b.SendNumbered(front, 1000 + i);
  }
  auto got = target.Receive(200);
  ASSERT_EQ(got.size(), 100u);
  std::map<std::uint16_t, std::vector<std::uint32_t>> byPort;
  for (const auto& g : got) byPort[g.fromPort].push_back(g.number);
  ASSERT_EQ(byPort.size(), 2u);  // each client has its own outbound endpoint
  for (auto& [port, numbers] : byPort) {
    EXPECT_NE(port, front);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));  // no impairment: order kept
    EXPECT_EQ(numbers.size(), 50u);
    // An answer to that endpoint goes back to the client that owns it.
    target.SendNumbered(port, numbers.front() + 7);
  }
  auto backA = a.Receive(200), backB = b.Receive(200);
  ASSERT_EQ(backA.size(), 1u);
  ASSERT_EQ(backB.size(), 1u);
  EXPECT_EQ(backA[0].number, 7u);
  EXPECT_EQ(backB[0].number, 1007u);
  EXPECT_EQ(backA[0].fromPort, front);  // from the front the client talks to
  EXPECT_EQ(relay.ToTarget().received, 100u);
  EXPECT_EQ(relay.ToTarget().sent, 100u);
  EXPECT_EQ(relay.ToClient().sent, 2u);
}

impair::Settings Rough() {
  impair::Settings s;
  s.loss = 0.1;
  s.delayMs = 40;
  s.jitterMs = 10;
  s.reorder = 0.1;
  s.reorderMs = 20;
  s.duplicate = 0.05;
  return s;
}

// Sends n numbered datagrams through a relay impairing the way to the target
// and returns what arrived. The receiver runs until the relay has taken
// every datagram, sent every copy it scheduled and the target holds them
// all, however long a busy machine makes that (bounded at a minute): no
// window of silence decides when the run is over.
std::vector<Udp::Got> Through(std::uint32_t seed, int n, impair::Counters& counters) {
  Udp target, client;
  impair::Relay relay(Rough(), {}, seed);
  const std::uint16_t front = relay.AddFront(0x7F000001u, target.port);
  relay.Start();
  // Received while sending, and paced, so that what the receiver measures is
  // the relay's delay and not a backlog in a socket buffer.
  std::vector<Udp::Got> got;
  std::atomic<std::int64_t> expected{-1};  // known once the relay is done
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
  std::thread receiver([&] {
    while (Clock::now() < deadline) {
      const std::int64_t want = expected.load();
      if (want >= 0 && static_cast<std::int64_t>(got.size()) >= want) return;
      auto more = target.Receive(20);
      got.insert(got.end(), more.begin(), more.end());
    }
  });
  for (int i = 0; i < n; ++i) {
    client.SendNumbered(front, static_cast<std::uint32_t>(i));
    usleep(250);
  }
  // Done: every datagram taken, and every copy of those kept sent.
  for (;;) {
    const impair::Counters c = relay.ToTarget();
    if (c.received == static_cast<std::uint64_t>(n) && c.sent == c.received - c.dropped + c.duplicated) {
      expected = static_cast<std::int64_t>(c.sent);
      break;
    }
    if (Clock::now() >= deadline) {
      expected = 0;
      break;
    }
    usleep(1000);
  }
  receiver.join();
  relay.Stop();
  counters = relay.ToTarget();
  return got;
}

TEST(ImpairmentRelay, LossDelayJitterReorderingAndDuplicationAsSet) {
  constexpr int kCount = 2000;
  impair::Counters c;
  auto got = Through(7, kCount, c);
  ASSERT_EQ(c.received, static_cast<std::uint64_t>(kCount));
  // What the counters say is what arrived.
  EXPECT_EQ(got.size(), c.sent);
  EXPECT_EQ(c.sent, c.received - c.dropped + c.duplicated);
  const double loss = static_cast<double>(c.dropped) / kCount;
  EXPECT_GT(loss, 0.07);
  EXPECT_LT(loss, 0.13);
  const double dup = static_cast<double>(c.duplicated) / (kCount - c.dropped);
  EXPECT_GT(dup, 0.03);
  EXPECT_LT(dup, 0.08);
  std::map<std::uint32_t, int> copies;
  std::vector<double> delays;
  for (const auto& g : got) {
    ++copies[g.number];
    delays.push_back(g.delayMs);
  }
  EXPECT_EQ(copies.size(), static_cast<std::size_t>(kCount - c.dropped));
  // A busy machine can only add to a delay, so the floor is exact; the
  // ceiling and the spread allow for it (the jitter of +-10 ms spreads the
  // middle half over about 10 ms; load only widens it). The ceiling catches
  // a datagram held back far beyond its delay.
  std::sort(delays.begin(), delays.end());
  EXPECT_GE(delays.front(), 29.5);  // 40 - 10, less the clock's rounding
  EXPECT_LT(delays.back(), 10000.0);
  EXPECT_GT(delays[delays.size() * 3 / 4] - delays[delays.size() / 4], 5.0);
  int outOfOrder = 0;
  for (std::size_t i = 1; i < got.size(); ++i) outOfOrder += got[i].number < got[i - 1].number;
  EXPECT_GT(outOfOrder, 10);
  int twice = 0;
  for (auto& [number, k] : copies) twice += k == 2;
  EXPECT_EQ(static_cast<std::uint64_t>(twice), c.duplicated);
}

TEST(ImpairmentRelay, FatesFollowTheSeed) {
  auto fates = [](std::uint32_t seed) {
    impair::Counters c;
    auto got = Through(seed, 400, c);
    std::map<std::uint32_t, int> copies;
    for (const auto& g : got) ++copies[g.number];
    return copies;
  };
  const auto first = fates(11);
  EXPECT_EQ(fates(11), first);
  EXPECT_NE(fates(12), first);
}

}  // namespace
