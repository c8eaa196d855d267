// The UDP comm transport. One process-wide lock ("commudp-global") guards
// the list of transports, the shared receive buffer, the redundancy cap and
// the rings; the socket layer's threads only try it and count a miss, which
// the next reliable Send makes up for.
#include "engine/bridge/netlib/commudp.h"

#include <cstring>
#include <new>
#include <utility>

namespace cudp {

constexpr std::uint32_t kTag = NetFourCC("cudp");

struct Udp : CommTransport {
  Udp* next = nullptr;
  SOCKADDR peer{};
  std::atomic<int> state{kUdpIdle};
  std::int32_t key = 0;
  int boundPort = 0;  // the local port asked for; 0: any (never shared)
  CommRing in, out;
  int outSend = 0;  // the next packet to send
  std::uint32_t expected = kUdpFirstReliable, expectedUnreliable = kUdpFirstUnreliable;
  std::uint32_t ackedToPeer = kUdpFirstReliable;
  int deliveredSinceAck = 0;
  std::uint32_t nextSend = kUdpFirstReliable, nextUnreliable = kUdpFirstUnreliable;
  int lastError = 0;
  std::uint32_t lastSend = 0, lastReceive = 0, lastDelivery = 0, lastTick = 0;
  CommEvents events;
};

struct Global {
  NetLock lock;
  Udp* head = nullptr;
  std::atomic<int> missed{0};
  int depth = 0;  // receive steps running (a step's callbacks may send)
  int cap = 2;
  std::uint8_t receive[kUdpSlotHeader + kNetSockRecvBuffer];
};
Global& G() {
  static Global* g = [] {
    auto* n = new Global;  // kept for the process: a late socket callback may still try its lock
    NetLockInit(&n->lock, "commudp-global");
    return n;
  }();
  return *g;
}

Udp* AsUdp(CommTransport* t) { return static_cast<Udp*>(t); }

// Slot header fields (host order): length, time, sequence, acknowledgement.
struct SlotHeader {
  std::uint32_t length, time, sequence, ack;
};
SlotHeader* Header(const CommRing& r, int i) { return reinterpret_cast<SlotHeader*>(r.Slot(i)); }
std::uint8_t* Payload(const CommRing& r, int i) { return r.Slot(i) + kUdpSlotHeader; }

bool UsesSocket(const Udp* except, const NetSocket* s) {
  for (Udp* t = G().head; t; t = t->next)
    if (t != except && t->socket == s) return true;
  return false;
}

int SendDatagram(Udp* t, std::uint32_t sequence, std::uint32_t ack, const std::uint8_t* payload, int length,
                 const SOCKADDR* to = nullptr) {
  if (!t->socket) return -1;
  std::uint8_t d[kUdpHeader + kNetSockRecvBuffer];
  if (length < 0 || length > kNetSockRecvBuffer - kUdpHeader) return -1;
  NetWriteBe32(d, sequence);
  NetWriteBe32(d + 4, ack);
  if (length) std::memcpy(d + kUdpHeader, payload, std::size_t(length));
  const int n = NetSockSendTo(t->socket, d, kUdpHeader + length, 0, to ? to : &t->peer, sizeof(SOCKADDR));
  if (n <= 0) {
    t->lastError = n;
    return n < 0 ? n : -1;
  }
  t->stats.bytesSent += std::uint32_t(n);
  t->stats.datagramsSent += 1;
  t->stats.overheadSent += 28;
  t->lastSend = NetSockTick();
  if (sequence >= kUdpFirstReliable) {
    t->deliveredSinceAck = 0;
    t->ackedToPeer = t->expected;
  }
  if (t->sentHook && length) t->sentHook(t, payload, length, t->lastSend);
  return n;
}

void SendControl(Udp* t, std::uint32_t sequence, std::uint32_t word) { SendDatagram(t, sequence, word, nullptr, 0); }

void ResetLink(Udp* t) {
  const std::uint32_t now = NetSockTick();
  t->in.read = t->in.write = 0;
  t->out.read = t->out.write = t->outSend = 0;
  t->expected = kUdpFirstReliable;
  t->expectedUnreliable = kUdpFirstUnreliable;
  t->nextSend = kUdpFirstReliable;
  t->nextUnreliable = kUdpFirstUnreliable;
  t->ackedToPeer = kUdpFirstReliable;
  t->deliveredSinceAck = 0;
  t->lastError = 0;
  t->lastSend = t->lastReceive = now - 5000;
  t->lastDelivery = t->lastTick = now;
}

// Gives up the transport's socket, closing it unless another transport of
// the list shares it. Under the lock.
void ReleaseSocket(Udp* t) {
  if (t->socket && !UsesSocket(t, t->socket)) NetSockClose(t->socket);
  t->socket = nullptr;
  t->boundPort = 0;
}

// ---- flushing ---------------------------------------------------------------

void Flush(Udp* t, std::uint32_t now) {
  Global& g = G();
  int inFlight = 0;
  for (int i = t->out.read; i != t->outSend; i = t->out.Next(i)) inFlight += int(Header(t->out, i)->length);
  int budget = kUdpWindow - inFlight;
  if (budget < kUdpIdleBudget) {
    if (now - t->lastSend > kUdpIdleSendMs)
      budget = kUdpIdleBudget;
    else if (budget <= 0)
      return;
  }
  std::uint8_t payload[kNetSockRecvBuffer];
  while (budget > 0 && t->outSend != t->out.write) {
    // The new packets of one datagram, oldest first.
    int taken[kUdpBundlePackets];
    int count = 0, total = 0;
    const int limit = budget < kUdpBundleBytes ? budget : kUdpBundleBytes;
    int i = t->outSend;
    while (i != t->out.write && count < kUdpBundlePackets) {
      const int length = int(Header(t->out, i)->length);
      if (count > 0 && total + length + 1 > limit) break;
      taken[count++] = i;
      total += length + 1;
      i = t->out.Next(i);
      if (length > kUdpSmallPacket) break;
    }
    t->outSend = i;
    // The newest is the header packet; the older ones follow it newest
    // first, each with its length byte.
    const int newest = taken[count - 1];
    int n = int(Header(t->out, newest)->length);
    std::memcpy(payload, Payload(t->out, newest), std::size_t(n));
    int appended = 0;
    for (int k = count - 2; k >= 0; --k) {
      const int length = int(Header(t->out, taken[k])->length);
      std::memcpy(payload + n, Payload(t->out, taken[k]), std::size_t(length));
      n += length;
      payload[n++] = std::uint8_t(length);
      ++appended;
    }
    // Redundancy: older packets still waiting for their acknowledgement
    // ride along while the datagram is small.
    int oldest = taken[0];
    while (oldest != t->out.read && appended < g.cap) {
      const int j = t->out.Prev(oldest);
      const int length = int(Header(t->out, j)->length);
      if (n + length + 1 > kUdpRedundantBytes) break;
      std::memcpy(payload + n, Payload(t->out, j), std::size_t(length));
      n += length;
      payload[n++] = std::uint8_t(length);
      ++appended;
      oldest = j;
    }
    g.cap = oldest == t->out.read ? 2 : g.cap == 2 ? 4 : g.cap == 4 ? 8 : 15;
    const std::uint32_t sequence = Header(t->out, newest)->sequence | std::uint32_t(appended) << 28;
    if (SendDatagram(t, sequence, t->expected - 1, payload, n) <= 0) {
      t->outSend = taken[0];  // not sent: they go with the next flush
      return;
    }
    budget -= n;
  }
}

// ---- receiving --------------------------------------------------------------

// Drops every queued packet the peer has acknowledged.
void Acknowledge(Udp* t, std::uint32_t ack) {
  if (ack < kUdpFirstReliable - 1) return;  // no acknowledgement means that
  while (!t->out.Empty() && Header(t->out, t->out.read)->sequence <= ack) {
    if (t->outSend == t->out.read) t->outSend = t->out.Next(t->outSend);
    t->out.read = t->out.Next(t->out.read);
  }
}

void Store(Udp* t, const std::uint8_t* data, int length, std::uint32_t sequence, std::uint32_t ack,
           std::uint32_t tick) {
  SlotHeader* h = Header(t->in, t->in.write);
  h->length = std::uint32_t(length);
  h->time = tick;
  h->sequence = sequence;
  h->ack = ack;
  if (length) std::memcpy(Payload(t->in, t->in.write), data, std::size_t(length));
  t->in.write = t->in.Next(t->in.write);
  t->events.pending |= kCommEventData;
  CommAddHistory(t, 1);
  if (t->deliveredHook) t->deliveredHook(t, data, length, tick);
  if (tick == t->lastDelivery) t->stats.sameMs += 1;
}

// 0 delivered or dropped as the channel's rules say; -1 the bundle ends.
int Deliver(Udp* t, std::uint32_t sequence, std::uint32_t ack, const std::uint8_t* data, int length,
            std::uint32_t tick) {
  if (t->in.Full() || length > t->in.slotSize - kUdpSlotHeader) return -1;
  int result = 0;
  if (sequence < kUdpFirstReliable) {
    const std::uint32_t distance = (sequence - t->expectedUnreliable) & 127u;
    // A copy of one already seen, or one overtaken by later ones, is
    // dropped: the unreliable channel delivers a packet at most once.
    if (distance >= 96) return 0;
    if (distance < 32) t->stats.packetsLost += distance;
    t->expectedUnreliable = sequence == 255 ? kUdpFirstUnreliable : sequence + 1;
    if (t->in.Room() > kUdpUnreliableReserve) Store(t, data, length, sequence, ack, tick);
  } else if (sequence < t->expected) {
    return 0;
  } else if (sequence > t->expected) {
    const std::uint32_t gap = sequence - t->expected;
    t->stats.packetsLost += gap;
    for (std::uint32_t k = 0; k < gap && k < std::uint32_t(kCommHistory); ++k) CommAddHistory(t, 0);
    SendControl(t, kUdpResendRequest, t->expected);
    return -1;
  } else if (length == 0) {
    return 0;  // an acknowledgement only
  } else {
    Store(t, data, length, sequence, ack, tick);
    ++t->expected;
    t->deliveredSinceAck += length;
  }
  t->lastDelivery = tick;
  return result;
}

void Control(Udp* t, std::uint32_t sequence, std::uint32_t word, std::uint32_t now) {
  if (std::int32_t(word) != t->key) {
    if (sequence == kUdpConnectRequest) t->state = kUdpClosed;
    return;
  }
  t->lastReceive = now - 1000;
  if (sequence == kUdpConnectRequest) {
    CommRecordEndpoints(t, &t->peer);
    SendControl(t, kUdpConnectAccepted, std::uint32_t(t->key));
  } else if (sequence == kUdpConnectAccepted && t->state == kUdpConnecting) {
    CommRecordEndpoints(t, &t->peer);
    t->state = kUdpOpen;
  } else if (sequence == kUdpDisconnect && t->state == kUdpOpen) {
    t->state = kUdpClosed;
  }
}

// One datagram from this transport's peer.
void Process(Udp* t, const std::uint8_t* d, int n, std::uint32_t tick, std::uint32_t now) {
  const std::uint32_t sequence = NetReadBe32(d), ack = NetReadBe32(d + 4);
  const std::uint8_t* payload = d + kUdpHeader;
  const int length = n - kUdpHeader;
  t->stats.bytesReceived += std::uint32_t(n);
  t->stats.datagramsReceived += 1;
  if (t->state == kUdpConnecting && (sequence == kUdpFirstUnreliable || sequence == kUdpFirstReliable))
    t->state = kUdpOpen;
  if (sequence >= kUdpConnectRequest && sequence <= kUdpDisconnect) {
    if (length == 0) Control(t, sequence, ack, now);
    return;
  }
  if (t->state != kUdpOpen) return;
  if (sequence == kUdpResendRequest) {
    if (length != 0 || ack < kUdpFirstReliable) return;
    t->lastReceive = now;
    Acknowledge(t, ack - 1);
    t->outSend = t->out.read;  // go back to the oldest unacknowledged packet
    Flush(t, now);
    return;
  }
  if (sequence < kUdpFirstUnreliable) return;  // no meaning
  t->lastReceive = now;
  const std::uint32_t appended = sequence >> 28, newest = sequence & 0x0FFFFFFFu;
  if (sequence < kUdpFirstReliable || appended == 0) {
    Acknowledge(t, ack);
    Deliver(t, sequence, ack, payload, length, tick);
    return;
  }
  int offsets[16], lengths[16];
  const int packets = CommUDPSplitBundle(payload, length, int(appended), offsets, lengths);
  if (packets < 0 || newest < kUdpFirstReliable + appended) return;
  for (int k = 0; k < packets; ++k) {
    Acknowledge(t, ack);
    if (Deliver(t, newest - appended + std::uint32_t(k), ack, payload + offsets[k], lengths[k], tick) < 0) break;
  }
}

void Timers(Udp* t, std::uint32_t now) {
  const int state = t->state;
  if (state == kUdpConnecting && now - t->lastSend > kUdpConnectRetryMs) {
    SendControl(t, kUdpConnectRequest, std::uint32_t(t->key));
  } else if (state == kUdpOpen) {
    if (t->outSend != t->out.write) Flush(t, now);
    if (now - t->lastReceive > kUdpSilenceMs && now - t->lastSend < kUdpSilenceSendMs) {
      SendControl(t, kUdpDisconnect, std::uint32_t(t->key));
      t->key = 0;
      t->state = kUdpClosed;
    }
  } else if (state == kUdpListening && NetAddrGetAddr(&t->peer) != 0 && now - t->lastSend > kUdpConnectRetryMs) {
    SendControl(t, kUdpProbe, std::uint32_t(t->key));
  }
  if (t->events.pending == 0 && now - t->lastTick > kUdpTickEventMs) {
    t->events.pending |= kCommEventTick;
    t->lastTick = now;
  }
  t->events.Raise(t);
  // The acknowledgement timer: only once everything queued has gone out.
  if (t->state != kUdpOpen || t->outSend != t->out.write) return;
  const std::uint32_t quiet = now - t->lastSend;
  const bool owed = t->expected != t->ackedToPeer, waiting = !t->out.Empty();
  if ((quiet > kUdpAckDelayMs && (owed || waiting)) || quiet > kUdpAckIdleMs || t->deliveredSinceAck >= kUdpWindow) {
    t->deliveredSinceAck = 0;
    if (waiting) {
      const int i = t->out.Prev(t->out.write);
      SendDatagram(t, Header(t->out, i)->sequence, t->expected - 1, Payload(t->out, i),
                   int(Header(t->out, i)->length));
    } else {
      SendDatagram(t, t->nextSend, t->expected - 1, nullptr, 0);
    }
  }
}

// Under the lock: reads one datagram (if any socket holds one) and runs
// every transport's timers. 1 when a datagram was read.
int ReceiveStep() {
  Global& g = G();
  ++g.depth;
  std::uint8_t* d = g.receive + kUdpSlotHeader;
  SOCKADDR from{};
  NetSocket* got = nullptr;
  int n = 0;
  NetSocket* tried = nullptr;
  for (Udp* t = g.head; t && !got; t = t->next) {
    if (!t->socket || t->socket == tried) continue;
    tried = t->socket;
    int fromLength = sizeof from;
    n = NetSockRecvFrom(t->socket, d, kNetSockRecvBuffer, 0, &from, &fromLength);
    if (n > 0) got = t->socket;
  }
  const std::uint32_t now = NetSockTick();
  // Shorter than the header: read, and ignored.
  const bool valid = got && n >= kUdpHeader;
  const std::uint32_t sequence = valid ? NetReadBe32(d) : 0, word = valid ? NetReadBe32(d + 4) : 0;
  const bool empty = n == kUdpHeader;
  std::uint32_t tick = 0;
  std::memcpy(&tick, reinterpret_cast<const std::uint8_t*>(&from) + 8, 4);
  tick = NetSwap32(tick);
  // The socket address with its tick cleared, as peers are stored.
  std::memset(reinterpret_cast<std::uint8_t*>(&from) + 8, 0, 8);
  Udp* candidate = nullptr;
  for (Udp* t = g.head; t; t = t->next) {
    if (valid && t->socket == got) {
      const int state = t->state;
      if (state == kUdpListening && !candidate && empty && sequence == kUdpConnectRequest &&
          std::int32_t(word) == t->key)
        candidate = t;
      if (state != kUdpListening && state != kUdpClosed && NetAddrCompare(&t->peer, &from) == 0)
        Process(t, d, n, tick, now);
    }
    Timers(t, now);
  }
  if (valid && empty && (sequence == kUdpConnectRequest || sequence == kUdpProbe)) {
    // Port learning: a NAT may have moved the peer to another port.
    for (Udp* t = g.head; t; t = t->next) {
      const int state = t->state;
      if ((state == kUdpConnecting || state == kUdpListening) && t->socket == got &&
          NetAddrGetAddr(&t->peer) == NetAddrGetAddr(&from) && std::int32_t(word) == t->key) {
        std::memcpy(&t->peer, &from, sizeof from);
        break;
      }
    }
  }
  if (candidate && empty && std::int32_t(word) == candidate->key &&
      (NetAddrGetAddr(&candidate->peer) == 0 || NetAddrGetAddr(&candidate->peer) == NetAddrGetAddr(&from))) {
    std::memcpy(&candidate->peer, &from, sizeof from);
    candidate->state = kUdpConnecting;
    SendControl(candidate, kUdpConnectAccepted, std::uint32_t(candidate->key));
    SendControl(candidate, kUdpConnectRequest, std::uint32_t(candidate->key));
  }
  --g.depth;
  return got ? 1 : 0;
}

int SocketCallback(NetSocket*, int, void*) {
  Global& g = G();
  if (!NetLockTry(&g.lock)) {
    g.missed.fetch_add(1);
    return 0;
  }
  if (g.depth == 0)
    while (ReceiveStep()) {
    }
  NetLockLeave(&g.lock);
  return 0;
}

// The socket for a local port: shared with a transport already bound to
// it, else a new one. Under the lock. 0, -4 no socket, -5 bind failed,
// -9 port in use (only when `anyPortToo` is false).
int TakeSocket(Udp* t, int port, bool anyPortToo, bool* opened) {
  *opened = false;
  if (port != 0)
    for (Udp* o = G().head; o; o = o->next)
      if (o != t && o->socket && o->boundPort == port) {
        t->socket = o->socket;
        t->boundPort = port;
        return 0;
      }
  if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
  NetSocket* s = NetSockOpen(2, 2, 17);
  if (!s) return -4;
  SOCKADDR local;
  NetAddrInit(&local, 0, port);
  if (NetSockBind(s, &local, sizeof local) != 0) {
    const bool inUse = NetSockLastError() == 10048;  // WSAEADDRINUSE
    NetAddrInit(&local, 0, 0);
    if (!anyPortToo || NetSockBind(s, &local, sizeof local) != 0) {
      NetSockClose(s);
      return anyPortToo || !inUse ? -5 : -9;
    }
    port = 0;
  }
  t->socket = s;
  t->boundPort = port;
  *opened = true;
  NetSockSetCallback(s, kNetSockCallOnReceive, kUdpPeriodMs, nullptr, &SocketCallback);
  return 0;
}

// ---- the operation table ------------------------------------------------------

void Destroy(CommTransport* ct) {
  Udp* t = AsUdp(ct);
  Global& g = G();
  NetLockEnter(&g.lock);
  for (Udp** p = &g.head; *p; p = &(*p)->next)
    if (*p == t) {
      *p = t->next;
      break;
    }
  if (t->state == kUdpOpen) SendControl(t, kUdpDisconnect, std::uint32_t(t->key));
  ReleaseSocket(t);
  t->in.Free(kTag);
  t->out.Free(kTag);
  NetLockLeave(&g.lock);
  CommFreeCommon(t);
  t->~Udp();
  NetMemFree(t, kTag);
}

int Lookup(CommTransport*, const char*, char*, int, int) { return -1; }
void CancelLookup(CommTransport*) {}

int Listen(CommTransport* ct, const char* address) {
  Udp* t = AsUdp(ct);
  CommEndpoints ends;
  const int bits = CommParseEndpoints(address, false, &ends);
  if (!(bits & 2)) return -3;
  Global& g = G();
  NetLockEnter(&g.lock);
  // A transport that is not idle keeps its link as it is.
  if (t->state != kUdpIdle) {
    NetLockLeave(&g.lock);
    return -2;
  }
  ResetLink(t);
  t->peer = ends.peer;
  bool opened = false;
  const int r = TakeSocket(t, ends.localPort, false, &opened);
  if (r != 0) {
    t->state = kUdpFailed;
    NetLockLeave(&g.lock);
    return r;
  }
  CommLinkKey(address, &t->key);
  t->state = kUdpListening;
  NetLockLeave(&g.lock);
  return 0;
}

int StopListen(CommTransport* ct) {
  Udp* t = AsUdp(ct);
  NetLockEnter(&G().lock);
  if (t->state == kUdpListening) {
    ReleaseSocket(t);
    t->state = kUdpIdle;
  }
  NetLockLeave(&G().lock);
  return 0;
}

int Connect(CommTransport* ct, const char* address) {
  Udp* t = AsUdp(ct);
  CommEndpoints ends;
  if ((CommParseEndpoints(address, true, &ends) & 3) != 3) return -3;
  Global& g = G();
  NetLockEnter(&g.lock);
  if (t->state != kUdpIdle) {
    NetLockLeave(&g.lock);
    return -2;
  }
  CommLinkKey(address, &t->key);
  bool opened = false;
  const int r = TakeSocket(t, ends.localPort, true, &opened);
  if (r != 0) {
    NetLockLeave(&g.lock);
    return r;
  }
  ResetLink(t);
  t->peer = ends.peer;
  t->state = kUdpConnecting;
  // The first request goes at once rather than at the first timer run.
  SendControl(t, kUdpConnectRequest, std::uint32_t(t->key));
  NetLockLeave(&g.lock);
  return 0;
}

int Disconnect(CommTransport* ct) {
  Udp* t = AsUdp(ct);
  NetLockEnter(&G().lock);
  if (t->state == kUdpOpen) SendControl(t, kUdpDisconnect, std::uint32_t(t->key));
  t->key = 0;
  ReleaseSocket(t);
  t->state = kUdpIdle;
  NetLockLeave(&G().lock);
  return 0;
}

void SetEventCallback(CommTransport* ct, CommEventCallback callback) {
  Udp* t = AsUdp(ct);
  NetLockEnter(&G().lock);
  t->events.Install(callback);
  NetLockLeave(&G().lock);
}

int GetState(CommTransport* ct) { return CommReportState(AsUdp(ct)->state.load()); }

std::uint32_t GetTime(CommTransport*) { return NetSockTick(); }

int Send(CommTransport* ct, const void* data, int length, unsigned flags) {
  Udp* t = AsUdp(ct);
  Global& g = G();
  NetLockEnter(&g.lock);
  int result;
  if (t->state != kUdpOpen) {
    result = -2;
  } else if (t->out.Full()) {
    result = 0;
  } else if (length < 0 || length > t->out.slotSize - kUdpSlotHeader) {
    result = -6;
  } else if (length == 0) {
    result = t->out.Used() + 1;
  } else {
    const std::uint32_t now = NetSockTick();
    SlotHeader* h = Header(t->out, t->out.write);
    h->length = std::uint32_t(length);
    h->time = now;
    std::memcpy(Payload(t->out, t->out.write), data, std::size_t(length));
    if (flags & kCommUnreliable) {
      SOCKADDR broadcast;
      NetAddrInit(&broadcast, NetSockBroadcastAddress(), NetAddrGetPort(&t->peer));
      h->sequence = t->nextUnreliable;
      h->ack = t->expected - 1;
      SendDatagram(t, h->sequence, h->ack, Payload(t->out, t->out.write), length,
                   (flags & kCommBroadcast) ? &broadcast : nullptr);
      t->nextUnreliable = t->nextUnreliable == 255 ? kUdpFirstUnreliable : t->nextUnreliable + 1;
      result = 1;
    } else {
      h->sequence = t->nextSend++;
      h->ack = t->expected - 1;
      t->out.write = t->out.Next(t->out.write);
      if (t->out.Used() < 16) {
        Flush(t, now);
        if (g.missed.load() && g.depth == 0) {
          g.missed.store(0);
          while (ReceiveStep()) {
          }
        }
      }
      result = t->out.Used() > 0 ? t->out.Used() : 1;
    }
  }
  NetLockLeave(&g.lock);
  return result;
}

int Take(CommTransport* ct, void* buffer, int size, std::uint32_t* time, bool remove) {
  Udp* t = AsUdp(ct);
  NetLockEnter(&G().lock);
  int result;
  if (t->in.Empty()) {
    result = -7;
  } else {
    const SlotHeader* h = Header(t->in, t->in.read);
    result = int(h->length);
    if (time) *time = h->time;
    if (size > 0) {
      if (size < result)
        result = -6;
      else
        std::memcpy(buffer, Payload(t->in, t->in.read), std::size_t(result));
    }
    if (remove && result >= 0) t->in.read = t->in.Next(t->in.read);
  }
  NetLockLeave(&G().lock);
  return result;
}

const CommOperations kOperations = {&CommUDPConstruct, &Destroy, &Lookup, &CancelLookup, &Listen, &StopListen, &Connect, &Disconnect,
                                     &SetEventCallback, &GetState, &GetTime, &Send, &CommPeekWith<Take>,
                                     &CommReceiveWith<Take>};

}  // namespace cudp

int CommUDPSplitBundle(const std::uint8_t* payload, int length, int appended, int* offsets, int* lengths) {
  if (appended < 1 || appended > 15 || length < appended) return -1;
  // From the end: each older packet's length byte follows its bytes, and
  // the last of them belongs to the oldest packet.
  int end = length;
  for (int k = 0; k < appended; ++k) {
    if (end < 1) return -1;
    const int n = payload[end - 1];
    const int start = end - 1 - n;
    if (start < 0) return -1;  // would reach before the payload
    offsets[k] = start;
    lengths[k] = n;
    end = start;
  }
  // What is left is the newest packet of all.
  offsets[appended] = 0;
  lengths[appended] = end;
  return appended + 1;
}

CommTransport* CommUDPConstruct(int width, int inputPackets, int outputPackets) {
  using namespace cudp;
  void* memory = NetMemAlloc(sizeof(Udp), kTag, NetMemGroupCurrent());
  if (!memory) return nullptr;
  Udp* t = new (memory) Udp;
  static_cast<CommOperations&>(*t) = kOperations;
  CommInitCommon(t, width);
  const int slot = (width + 19) & ~3;
  if (!t->in.Alloc(slot, inputPackets, t->group, kTag) || !t->out.Alloc(slot, outputPackets, t->group, kTag)) {
    t->in.Free(kTag);
    t->out.Free(kTag);
    CommFreeCommon(t);
    t->~Udp();
    NetMemFree(t, kTag);
    return nullptr;
  }
  ResetLink(t);
  NetLockEnter(&G().lock);
  t->next = G().head;
  G().head = t;
  NetLockLeave(&G().lock);
  return t;
}

bool CommUDPInspect(CommTransport* ct, CommUDPView* view) {
  using namespace cudp;
  Udp* t = AsUdp(ct);
  NetLockEnter(&G().lock);
  view->state = t->state;
  view->key = t->key;
  view->inputQueued = t->in.Used();
  view->outputQueued = t->out.Used();
  int unsent = 0;
  for (int i = t->outSend; i != t->out.write; i = t->out.Next(i)) ++unsent;
  view->outputUnsent = unsent;
  view->expected = t->expected;
  view->nextSend = t->nextSend;
  view->peer = t->peer;
  NetLockLeave(&G().lock);
  return true;
}

int CommUDPRedundancyCap() {
  using namespace cudp;
  NetLockEnter(&G().lock);
  const int cap = G().cap;
  NetLockLeave(&G().lock);
  return cap;
}
