#pragma once
// For tests: a clock that moves only when read (or when told), and
// connections between cores in one process over real UDP sockets on the
// loopback address.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "engine/bridge/net/core.h"
#include "engine/bridge/netlib/netgamelink.h"
#include "engine/bridge/netlib/netgameutil.h"
#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netlib/pairtransport_testing.h"
#include "platform/testing/processlock.h"

namespace nettest {

// Each read advances the clock by `step` ms, so waits that count time end
// after a fixed number of passes whatever the machine's load.
struct FakeClock {
  static std::atomic<std::uint32_t>& Now() {
    static std::atomic<std::uint32_t> now{1000};
    return now;
  }
  static std::atomic<std::uint32_t>& Step() {
    static std::atomic<std::uint32_t> step{0};
    return step;
  }
  static std::uint32_t Read() { return Now().fetch_add(Step()) ; }
  explicit FakeClock(std::uint32_t step = 0) {
    Now() = 1000;
    Step() = step;
    SoccerNet::SetTickSource(&Read);
  }
  ~FakeClock() { SoccerNet::SetTickSource(nullptr); }
  void Advance(std::uint32_t ms) { Now() += ms; }
};

inline const std::uint32_t kLoopback = SoccerNet::kLoopbackAddress;

// Holds port `port` for this process until it ends, against every other
// test process: another process's test may have found the port free a
// moment ago and not bound it yet; its lock says so.
inline bool ReservePort(int port) { return HoldProcessLock("ob2-test-udp-ports", std::to_string(port)); }

// A UDP port nobody holds at this moment and no other test process has
// been handed. It is taken below the system's range for port-0 binds
// (32768 and up on Linux), so that no other process's socket can be handed
// it between this call and the caller's own bind; each process walks the
// range from a place of its own and never hands out one port twice.
inline int FreeUdpPort() {
  if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
  constexpr int kFirst = 20000, kCount = 12000;
  static std::atomic<unsigned> next{std::random_device{}() % unsigned(kCount)};
  for (int tries = 0; tries < kCount; ++tries) {
    const int port = kFirst + int(next.fetch_add(1) % unsigned(kCount));
    NetSocket* s = NetSockOpen(2, 2, 17);
    if (!s) return 0;
    SOCKADDR a{};
    NetAddrInit(&a, 0, port);
    const bool free = NetSockBind(s, &a, sizeof a) == 0;
    NetSockClose(s);
    if (free && ReservePort(port)) return port;
  }
  return 0;
}

// Two free ports one apart: a second user behind one address takes the
// first one's port plus one.
inline int PortPair() {
  for (int tries = 0; tries < 100; ++tries) {
    const int p = FreeUdpPort(), q = FreeUdpPort();
    if (p > 0 && q == p + 1) return p;
  }
  return 0;
}

// Polls both connections until each side is connected; false when the
// handshake has not completed after 10 s of real time (a guard against a
// hang: the network library's threads answer within milliseconds).
inline bool PollPair(SoccerNet::ConnectionManager& a, int ia, SoccerNet::ConnectionManager& b, int ib) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    const bool ca = a.PollConnect(ia), cb = b.PollConnect(ib);
    if (ca && cb) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The host listens on a fresh port; the client connects to it. Returns the
// pair's connection indices through the out values.
inline bool ConnectPair(SoccerNet::ConnectionManager& host, SoccerNet::ConnectionManager& client, int* hostIndex,
                        int* clientIndex) {
  host.SetLocalPort(0);
  client.SetLocalPort(0);
  const int h = host.Listen(kLoopback, 1);
  if (h < 0) return false;
  const int port = static_cast<SoccerNet::RealConnection*>(host.GetConnection(h))->LocalPort();
  const int c = client.Connect(kLoopback, port);
  if (c < 0) return false;
  *hostIndex = h;
  *clientIndex = c;
  return PollPair(host, h, client, c);
}

// Connections that adopted game links on paths of a set delay: what the
// links measure is what the connections report, averaged by the manager.
struct AdoptedPath {
  pairtest::End near, far;
  NetGameUtil* utility = NetGameUtilOpen();
  NetGameLink* link;
  NetGameLink* peer;
  explicit AdoptedPath(std::uint32_t delay) {
    near.other = &far;
    far.other = &near;
    near.delay = far.delay = delay;
    link = NetGameLinkOpen(&near, false, 4096);
    peer = NetGameLinkOpen(&far, false, 4096);
  }
  ~AdoptedPath() {
    NetGameLinkClose(link);
    NetGameLinkClose(peer);
    NetGameUtilClose(utility);
  }
  // One packet each way, far from the last sample: each sample then
  // replaces the link's average.
  void Exchange() {
    std::uint8_t r[32] = {};
    r[4] = 1, r[6] = SoccerNet::kRecordData | kLinkTrailerBit;
    NetGameLinkWrite(link, r, 1);
    pairtest::g_now += near.delay;
    NetGameLinkRead(peer, nullptr, 4096);
    NetGameLinkWrite(peer, r, 1);
    pairtest::g_now += far.delay;
    NetGameLinkRead(link, nullptr, 4096);
    pairtest::g_now += 1100;
  }
};

// The net layer's tick read from the paths' clock.
inline std::uint32_t PathTick() { return pairtest::g_now; }

}  // namespace nettest
