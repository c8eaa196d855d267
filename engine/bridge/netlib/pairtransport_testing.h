#pragma once
// For tests of what sits on a comm transport: one end of an in-memory path
// whose delay and clock the test sets. What one end sends, the other
// receives `delay` ms later by the shared clock; the test raises the
// transport events itself.
#include <cstring>
#include <deque>
#include <vector>

#include "engine/bridge/netlib/commtransport.h"

namespace pairtest {

inline std::uint32_t g_now = 100000;

// One end of a path: what one end sends, the other receives `delay` ms
// later (by the shared clock).
struct End : CommTransport {
  End* other = nullptr;
  struct Packet {
    std::vector<std::uint8_t> bytes;
    std::uint32_t at;
    unsigned flags;
  };
  std::deque<Packet> inbox;
  std::vector<Packet> sent;
  std::uint32_t delay = 0;
  int state = kCommConnected;
  int queued = 0;  // what a zero-length send reports, less one
  CommEventCallback callback = nullptr;

  End() {
    Create = nullptr;
    Destroy = [](CommTransport*) {};
    Lookup = [](CommTransport*, const char*, char*, int, int) { return -1; };
    CancelLookup = [](CommTransport*) {};
    Listen = [](CommTransport*, const char*) { return -1; };
    StopListen = [](CommTransport*) { return 0; };
    Connect = [](CommTransport*, const char*) { return -1; };
    Disconnect = [](CommTransport* t) {
      static_cast<End*>(t)->state = kCommIdle;
      return 0;
    };
    SetEventCallback = [](CommTransport* t, CommEventCallback c) { static_cast<End*>(t)->callback = c; };
    GetState = [](CommTransport* t) { return static_cast<End*>(t)->state; };
    GetTime = [](CommTransport*) { return g_now; };
    Send = [](CommTransport* ct, const void* data, int length, unsigned flags) {
      End* t = static_cast<End*>(ct);
      if (t->state != kCommConnected) return -2;
      if (length == 0) return t->queued + 1;
      Packet p{std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(data),
                                         static_cast<const std::uint8_t*>(data) + length),
               g_now + t->delay, flags};
      t->sent.push_back(p);
      t->other->inbox.push_back(p);
      t->stats.datagramsSent += 1;
      t->stats.bytesSent += std::uint32_t(length);
      return 1;
    };
    Peek = nullptr;
    Receive = [](CommTransport* ct, void* buffer, int size, std::uint32_t* time) {
      End* t = static_cast<End*>(ct);
      if (t->inbox.empty() || t->inbox.front().at > g_now) return -7;
      const Packet& p = t->inbox.front();
      const int n = int(p.bytes.size());
      if (size < n) return -6;
      if (n) std::memcpy(buffer, p.bytes.data(), std::size_t(n));
      if (time) *time = p.at;
      t->inbox.pop_front();
      return n;
    };
    CommInitCommon(this, 526);
  }
  ~End() { CommFreeCommon(this); }
  // A transport event, as the socket layer's thread would raise one.
  void Event(int bits = kCommEventTick) {
    if (callback) callback(this, bits);
  }
  void Inject(std::vector<std::uint8_t> bytes) { inbox.push_back({std::move(bytes), g_now, 0}); }
};


}  // namespace pairtest
