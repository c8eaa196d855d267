// The transports through the seeded impairment relay (loss, delay, jitter,
// reordering and duplication in both directions): every reliable packet
// arrives once and in order, an unreliable one at most once. TCP cannot go
// through a UDP relay; it gets the relay's delay from a small TCP proxy.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/netlib/commtransport.h"
#include "engine/bridge/netlib/netlib_testing.h"
#include "tools/peerwire-servers/impair.h"

namespace {

using Clock = std::chrono::steady_clock;

impair::Settings Rough() {
  impair::Settings s;
  s.loss = 0.05;
  s.delayMs = 20;
  s.jitterMs = 10;
  s.reorder = 0.05;
  s.duplicate = 0.02;
  return s;
}

struct Result {
  std::vector<std::uint32_t> reliable;
  std::vector<std::uint32_t> unreliable;
  bool finished = false;
};

// Sends `count` reliable packets (numbered, 16 bytes) and one unreliable
// packet after every tenth, from `from` to `to`, until every reliable one
// has arrived or none has for a minute. The guard is on a stall, not on
// the whole stream: on a machine many times over-committed the stream
// itself may take minutes, and only a transport that stops delivering is
// at fault.
Result Stream(CommTransport* from, CommTransport* to, std::uint32_t count, bool unreliableToo) {
  Result r;
  std::uint32_t sent = 0, unreliableSent = 0;
  auto lastArrival = Clock::now();
  std::uint8_t packet[16] = {};
  while (r.reliable.size() < count && Clock::now() - lastArrival < std::chrono::seconds(60)) {
    bool progress = false;
    while (sent < count) {
      std::memcpy(packet, &sent, 4);
      packet[4] = 'R';
      if (from->Send(from, packet, sizeof packet, 0) <= 0) break;
      ++sent;
      progress = true;
      if (unreliableToo && sent % 10 == 0) {
        std::memcpy(packet, &unreliableSent, 4);
        packet[4] = 'U';
        if (from->Send(from, packet, sizeof packet, kCommUnreliable) == 1) ++unreliableSent;
      }
    }
    for (int n; (n = to->Receive(to, packet, sizeof packet, nullptr)) >= 0;) {
      std::uint32_t number;
      std::memcpy(&number, packet, 4);
      (packet[4] == 'U' ? r.unreliable : r.reliable).push_back(number);
      if (packet[4] != 'U') lastArrival = Clock::now();
      progress = true;
    }
    if (!progress) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  r.finished = r.reliable.size() == count;
  return r;
}

void ExpectOnceInOrder(const Result& r, std::uint32_t count) {
  ASSERT_TRUE(r.finished) << r.reliable.size() << " of " << count;
  for (std::uint32_t i = 0; i < count; ++i) ASSERT_EQ(r.reliable[i], i) << "at " << i;
  std::set<std::uint32_t> seen(r.unreliable.begin(), r.unreliable.end());
  EXPECT_EQ(seen.size(), r.unreliable.size()) << "an unreliable packet arrived twice";
}

// A listener behind the relay's front and a connector in front of it.
struct Through {
  impair::Relay relay{Rough(), Rough(), 20240611};
  CommTransport* listener;
  CommTransport* connector;
  Through(CommTransport* (*make)(int, int, int), int packets) {
    netlibtest::StartLayer();
    listener = make(526, packets, packets);
    connector = make(526, packets, packets);
    EXPECT_EQ(listener->Listen(listener, ":0"), 0);
    const std::uint16_t front = relay.AddFront(0x7F000001u, std::uint16_t(netlibtest::PortOf(listener->socket)));
    relay.Start();
    EXPECT_EQ(connector->Connect(connector, ("127.0.0.1:0:" + std::to_string(front)).c_str()), 0);
    EXPECT_TRUE(netlibtest::WaitFor([&] {
      return listener->GetState(listener) == kCommConnected && connector->GetState(connector) == kCommConnected;
    }, 20000));
  }
  ~Through() {
    relay.Stop();
    connector->Destroy(connector);
    listener->Destroy(listener);
  }
};

TEST(Impairment, TenThousandUdpPacketsArriveOnceAndInOrder) {
  Through path(&CommUDPConstruct, 512);
  const Result r = Stream(path.connector, path.listener, 10000, true);
  ExpectOnceInOrder(r, 10000);
  EXPECT_GT(r.unreliable.size(), 0u);
  const impair::Counters up = path.relay.ToTarget(), down = path.relay.ToClient();
  EXPECT_GT(up.dropped, 0u);
  EXPECT_GT(up.held, 0u);
  EXPECT_GT(up.duplicated, 0u);
  EXPECT_GT(down.dropped + down.held + down.duplicated, 0u) << "the acknowledgements met the same path";
}

// Stop-and-wait: one packet a round trip and 250 ms for each loss, so a
// few hundred packets take seconds already.
TEST(Impairment, SimpleReliablePacketsArriveOnceAndInOrder) {
  Through path(&CommSRPConstruct, 64);
  const Result r = Stream(path.connector, path.listener, 200, true);
  ExpectOnceInOrder(r, 200);
  EXPECT_GT(path.relay.ToTarget().dropped + path.relay.ToClient().dropped, 0u);
}

// A TCP proxy that holds what it forwards for a fixed delay.
struct DelayProxy {
  int listener = -1;
  std::uint16_t port = 0;
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  DelayProxy(std::uint16_t target, int delayMs) {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    threads.emplace_back([this, target, delayMs] {
      const int in = ::accept(listener, nullptr, nullptr);
      const int out = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in t{};
      t.sin_family = AF_INET;
      t.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      t.sin_port = htons(target);
      if (in < 0 || ::connect(out, reinterpret_cast<sockaddr*>(&t), sizeof t) != 0) return;
      std::thread back([this, in, out, delayMs] { Pipe(out, in, delayMs); });
      Pipe(in, out, delayMs);
      back.join();
      ::close(in);
      ::close(out);
    });
  }
  // Copies from one socket to the other, each chunk after the delay.
  void Pipe(int from, int to, int delayMs) {
    std::mutex lock;
    std::deque<std::pair<Clock::time_point, std::vector<char>>> queue;
    std::atomic<bool> done{false};
    std::thread writer([&] {
      while (!done || !queue.empty()) {
        std::unique_lock<std::mutex> g(lock);
        if (queue.empty() || queue.front().first > Clock::now()) {
          g.unlock();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          continue;
        }
        std::vector<char> chunk = std::move(queue.front().second);
        queue.pop_front();
        g.unlock();
        if (::send(to, static_cast<const void*>(chunk.data()), chunk.size(), MSG_NOSIGNAL) < 0) return;
      }
    });
    char buf[4096];
    timeval tv{0, 100000};
    ::setsockopt(from, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    while (!stop) {
      const ssize_t n = ::recv(from, static_cast<void*>(buf), sizeof buf, 0);
      if (n == 0) break;
      if (n < 0) continue;
      std::lock_guard<std::mutex> g(lock);
      queue.emplace_back(Clock::now() + std::chrono::milliseconds(delayMs), std::vector<char>(buf, buf + n));
    }
    done = true;
    writer.join();
  }
  ~DelayProxy() {
    stop = true;
    ::shutdown(listener, SHUT_RDWR);
    ::close(listener);
    for (auto& t : threads) t.join();
  }
};

TEST(Impairment, TcpRecordsThroughADelayArriveOnceAndInOrder) {
  netlibtest::StartLayer();
  CommTransport* listener = CommTCPConstruct(526, 1024, 1024);
  CommTransport* connector = CommTCPConstruct(526, 1024, 1024);
  ASSERT_EQ(listener->Listen(listener, ":0"), 0);
  {
    DelayProxy proxy(std::uint16_t(netlibtest::PortOf(listener->socket)), 20);
    ASSERT_EQ(connector->Connect(connector, ("127.0.0.1:" + std::to_string(proxy.port)).c_str()), 0);
    ASSERT_TRUE(netlibtest::WaitFor([&] {
      return listener->GetState(listener) == kCommConnected && connector->GetState(connector) == kCommConnected;
    }, 20000));
    const Result r = Stream(connector, listener, 10000, false);
    ExpectOnceInOrder(r, 10000);
    connector->Disconnect(connector);
  }
  connector->Destroy(connector);
  listener->Destroy(listener);
}

}  // namespace
