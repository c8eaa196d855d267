#pragma once
// For the network library's tests: a clock that moves only when told, a
// bounded wait for what the layer's threads do, a scripted UDP peer that
// speaks the wire format from its tables, a send hook that watches (or
// drops) what the transports send, and Python for hand-made datagrams.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/netlib/netsock.h"
#include "platform/testing/loopback.h"

namespace netlibtest {

// The net layer's tick: frozen unless advanced (Advance), so that timers
// fire after a fixed amount of the test's own time whatever the load.
struct FakeClock {
  static std::atomic<std::uint32_t>& Now() {
    static std::atomic<std::uint32_t> now{100000};
    return now;
  }
  static std::uint32_t Read() { return Now().load(); }
  FakeClock() {
    Now() = 100000;
    NetSockSetTickSource(&Read);
  }
  ~FakeClock() { NetSockSetTickSource(nullptr); }
  void Advance(std::uint32_t ms) { Now() += ms; }
  // Advances in steps and runs the idle routines after each (the sockets'
  // periodic calls), as the idle thread would.
  void Run(std::uint32_t ms, std::uint32_t step = 50) {
    for (std::uint32_t t = 0; t < ms; t += step) {
      Advance(step);
      NetSockRunIdle();
    }
  }
};

// Waits until done() holds, polling; false after `limitMs` of real time
// (a guard against a hang, not a window the test's outcome depends on).
inline bool WaitFor(const std::function<bool()>& done, int limitMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline void StartLayer() {
  if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
}

inline std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
inline void PutBe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v >> 24);
  p[1] = std::uint8_t(v >> 16);
  p[2] = std::uint8_t(v >> 8);
  p[3] = std::uint8_t(v);
}

// A plain UDP socket on 127.0.0.1 that plays the other side by hand.
struct UdpPeer : platformtest::LoopbackUdp {
  using platformtest::LoopbackUdp::LoopbackUdp;
  // A transport datagram: the 8-byte header in network order and a payload.
  void SendUdp(std::uint16_t to, std::uint32_t sequence, std::uint32_t ack, const std::vector<std::uint8_t>& payload = {}) const {
    std::vector<std::uint8_t> d(8 + payload.size());
    PutBe32(d.data(), sequence);
    PutBe32(d.data() + 4, ack);
    if (!payload.empty()) std::memcpy(d.data() + 8, payload.data(), payload.size());
    SendTo(to, d.data(), d.size());
  }
  struct Got {
    std::vector<std::uint8_t> bytes;
    std::uint16_t from;
  };
  // The next datagram within `ms` of real time; empty bytes when none came.
  Got Receive(int ms = 5000) const {
    Got g{{}, 0};
    if (!ReceiveFrom(ms, &g.bytes, &g.from)) g = Got{{}, 0};
    return g;
  }
  // Datagrams until one whose sequence word is `sequence` (the others are
  // dropped); false when none came.
  bool ReceiveSequence(std::uint32_t sequence, Got* out = nullptr, int ms = 5000) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      Got g = Receive(50);
      if (g.bytes.size() >= 8 && Be32(g.bytes.data()) == sequence) {
        if (out) *out = g;
        return true;
      }
    }
    return false;
  }
};

// The networking layer started, with its LAN broadcasts sent to a port of
// the loopback that nothing holds (no test's broadcast leaves the
// machine); the port. NetSockSetBroadcast(0, 0) puts it back.
inline int StartLayerBroadcastingOnLoopback() {
  StartLayer();
  int port;
  {
    UdpPeer probe;
    port = probe.port;
  }
  NetSockSetBroadcast(0x7F000001u, port);
  return port;
}

// Every datagram the transports send passes this process-wide hook; a
// test looks at it and may keep it from leaving.
struct SendWatch {
  struct Sent {
    NetSocket* socket;
    std::vector<std::uint8_t> bytes;
    int port;  // the destination's
    std::uint32_t tick;
  };
  std::mutex lock;
  std::vector<Sent> sent;
  // Returns true to drop the datagram.
  std::function<bool(const std::vector<std::uint8_t>&)> drop;
  SendWatch() { NetSockControl(nullptr, NetFourCC("sdcb"), 0, reinterpret_cast<void*>(&Hook), this); }
  ~SendWatch() { NetSockControl(nullptr, NetFourCC("sdcb"), 0, nullptr, nullptr); }
  static int Hook(NetSocket* s, int, const void* data, int length, const SOCKADDR* to, void* user) {
    auto* w = static_cast<SendWatch*>(user);
    std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(data),
                                    static_cast<const std::uint8_t*>(data) + length);
    std::lock_guard<std::mutex> g(w->lock);
    w->sent.push_back({s, bytes, to ? NetAddrGetPort(to) : 0, NetSockTick()});
    return w->drop && w->drop(bytes) ? length : 0;
  }
  std::vector<Sent> Take() {
    std::lock_guard<std::mutex> g(lock);
    std::vector<Sent> out;
    out.swap(sent);
    return out;
  }
};

// Runs a Python 3 script; its standard output, or "<failed>".
inline std::string Python(const std::string& script) { return platformtest::ScriptOutput("python3", script); }

inline int PortOf(NetSocket* s) {
  SOCKADDR a{};
  return NetSockInfo(s, NetFourCC("bind"), 0, &a, sizeof a) == 0 ? NetAddrGetPort(&a) : 0;
}

}  // namespace netlibtest
