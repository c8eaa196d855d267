// The simple reliable UDP transport: one type byte per datagram, 6-bit
// sequences and stop-and-wait: only the oldest unacknowledged packet is in
// flight, resent every 250 ms until acknowledged. Unreliable packets bypass
// the queue.
#include <cstring>
#include <new>

#include "engine/bridge/netlib/commtransport.h"

namespace csrp {

constexpr std::uint32_t kTag = NetFourCC("csrp");
constexpr std::uint32_t kRetryMs = 1000, kResendMs = 250, kKeepAliveMs = 5000, kPeriodMs = 100;
enum State { kIdle = 0, kConnecting = 1, kListening = 2, kOpen = 3, kClosed = 4 };
enum Type : std::uint8_t {
  kConnectRequest = 16,
  kProbe = 17,
  kAccepted = 18,
  kKeepAlive = 19,
  kDisconnect = 20,
  kUnreliable = 64,
  kReliable = 128,
  kAck = 192
};
// Slot: the tick (4 bytes; for output the last transmission, 0 not yet
// sent), the datagram's length with its type byte (4), the datagram.
constexpr int kSlotTick = 0, kSlotLength = 4, kSlotDatagram = 8;

struct Srp : CommTransport {
  SOCKADDR peer{};
  std::atomic<int> state{kIdle};
  CommRing in, out;
  int reserve = 0;
  std::uint32_t lastSend = 0;
  std::uint32_t lastReceive = 0;
  int nextUnreliable = 0, lastUnreliable = -1;
  int nextReliable = 0, lastReliable = -1;
  NetLock lock;
  CommEvents events;
};

Srp* AsSrp(CommTransport* t) { return static_cast<Srp*>(t); }

std::uint32_t& SlotTick(std::uint8_t* slot) { return *reinterpret_cast<std::uint32_t*>(slot + kSlotTick); }
std::uint32_t& SlotLength(std::uint8_t* slot) { return *reinterpret_cast<std::uint32_t*>(slot + kSlotLength); }

int SendRaw(Srp* t, const std::uint8_t* datagram, int length, const SOCKADDR* to) {
  if (!t->socket) return -1;
  const int n = NetSockSendTo(t->socket, datagram, length, 0, to, sizeof *to);
  if (n > 0) {
    t->stats.bytesSent += std::uint32_t(n);
    t->stats.datagramsSent += 1;
    t->stats.overheadSent += 28;
    t->lastSend = NetSockTick();
  }
  return n;
}

void SendType(Srp* t, std::uint8_t type, const SOCKADDR* to) { SendRaw(t, &type, 1, to); }

bool FromPeer(const Srp* t, const SOCKADDR& from) { return NetAddrCompare(&t->peer, &from) == 0; }

void Store(Srp* t, const std::uint8_t* d, int n) {
  std::uint8_t* slot = t->in.Slot(t->in.write);
  SlotTick(slot) = NetSockTick();
  SlotLength(slot) = std::uint32_t(n);
  std::memcpy(slot + kSlotDatagram, d, std::size_t(n));
  t->in.write = t->in.Next(t->in.write);
  t->events.pending |= kCommEventData;
  CommAddHistory(t, 1);
}

void Datagram(Srp* t, const std::uint8_t* d, int n, const SOCKADDR& from, std::uint32_t now) {
  const std::uint8_t type = d[0];
  const int state = t->state;
  if (type >= 16 && type < 64) {
    if (n != 1) return;
    if (type == kConnectRequest) {
      if (state == kListening) {
        t->peer = from;
        CommRecordEndpoints(t, &t->peer);
        t->state = kOpen;
      }
      if (FromPeer(t, from)) {
        t->lastReceive = now - 1000;
        SendType(t, kAccepted, &t->peer);
      }
      return;
    }
    // The other control packets only count from the peer; a probe may come
    // from a new port of the peer's address (a NAT's).
    if (type == kProbe && state == kConnecting && NetAddrGetAddr(&from) == NetAddrGetAddr(&t->peer)) {
      t->peer = from;
      t->lastReceive = now - 1000;
      return;
    }
    if (!FromPeer(t, from)) return;
    t->lastReceive = now - 1000;
    if (type == kAccepted && state == kConnecting) {
      CommRecordEndpoints(t, &t->peer);
      t->state = kOpen;
    } else if (type == kDisconnect && state == kOpen) {
      t->state = kClosed;
    }
    return;
  }
  if (type < 64 || state != kOpen || !FromPeer(t, from)) return;
  t->lastReceive = now;
  if (type >= kAck) {
    if (t->out.Empty()) return;
    std::uint8_t* slot = t->out.Slot(t->out.read);
    if (slot[kSlotDatagram] + 64 == type) t->out.read = t->out.Next(t->out.read);
    return;
  }
  // A datagram longer than an input slot holds is dropped.
  if (n > t->in.slotSize - kSlotDatagram) return;
  const int sequence = type & 63;
  if (type >= kReliable) {
    if (sequence == ((t->lastReliable + 1) & 63) && !t->in.Full()) {
      Store(t, d, n);
      t->lastReliable = sequence;
    } else if (sequence != t->lastReliable) {
      return;  // out of order: the resend brings it again
    }
    const std::uint8_t ack = std::uint8_t(type + 64);
    SendRaw(t, &ack, 1, &t->peer);
    return;
  }
  // Unreliable packets keep no order: each is stored while more input
  // slots than the reserve are free.
  t->lastUnreliable = sequence;
  if (t->in.Room() > t->reserve) Store(t, d, n);
}

// Under the lock.
void Update(Srp* t) {
  std::uint32_t now = NetSockTick();
  const int state = t->state;
  const bool hasPeer = NetAddrGetAddr(&t->peer) != 0;
  if ((state == kConnecting || state == kListening) && hasPeer && now - t->lastSend >= kRetryMs)
    SendType(t, state == kConnecting ? kConnectRequest : kProbe, &t->peer);
  std::uint8_t d[kNetSockRecvBuffer];
  while (t->socket && t->state >= kConnecting && t->state <= kOpen) {
    SOCKADDR from{};
    int fromLength = sizeof from;
    const int n = NetSockRecvFrom(t->socket, d, int(sizeof d), 0, &from, &fromLength);
    if (n == -1 || n == 0) break;  // nothing held (or a refused send reported back)
    if (n < 0) {
      t->state = kClosed;
      break;
    }
    std::memset(reinterpret_cast<std::uint8_t*>(&from) + 8, 0, 8);
    t->stats.bytesReceived += std::uint32_t(n);
    t->stats.datagramsReceived += 1;
    now = NetSockTick();
    Datagram(t, d, n, from, now);
  }
  if (t->state == kOpen) {
    if (t->out.Empty()) {
      if (now - t->lastSend > kKeepAliveMs) SendType(t, kKeepAlive, &t->peer);
    } else {
      std::uint8_t* slot = t->out.Slot(t->out.read);
      if (SlotTick(slot) == 0 || now - SlotTick(slot) >= kResendMs) {
        if (SendRaw(t, slot + kSlotDatagram, int(SlotLength(slot)), &t->peer) > 0) SlotTick(slot) = now ? now : 1;
      }
    }
  }
  t->events.Raise(t);
}

int Routine(NetSocket*, int, void* user) {
  Srp* t = static_cast<Srp*>(user);
  if (!NetLockTry(&t->lock)) return 0;
  Update(t);
  NetLockLeave(&t->lock);
  return 0;
}

void CloseSocket(Srp* t) {
  if (t->socket) NetSockClose(t->socket);
  t->socket = nullptr;
}

void Reset(Srp* t) {
  t->in.read = t->in.write = t->out.read = t->out.write = 0;
  t->nextUnreliable = t->nextReliable = 0;
  t->lastUnreliable = t->lastReliable = -1;
  t->lastSend = NetSockTick() - 5000;
  t->lastReceive = NetSockTick();
}

int OpenBound(Srp* t, int port) {
  if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
  NetSocket* s = NetSockOpen(2, 2, 17);
  if (!s) return -4;
  SOCKADDR local;
  NetAddrInit(&local, 0, port);
  if (NetSockBind(s, &local, sizeof local) != 0) {
    NetSockClose(s);
    return -5;
  }
  t->socket = s;
  NetSockSetCallback(s, kNetSockCallOnReceive, kPeriodMs, t, &Routine);
  return 0;
}

void Destroy(CommTransport* ct) {
  Srp* t = AsSrp(ct);
  NetLockEnter(&t->lock);
  if (t->state == kOpen) SendType(t, kDisconnect, &t->peer);
  CloseSocket(t);
  NetLockLeave(&t->lock);
  t->in.Free(kTag);
  t->out.Free(kTag);
  NetLockDestroy(&t->lock);
  CommFreeCommon(t);
  t->~Srp();
  NetMemFree(t, kTag);
}

int Lookup(CommTransport*, const char*, char*, int, int) { return -1; }
void CancelLookup(CommTransport*) {}

// Listening, the peer is the one the text names (if any); connecting, the
// text must name it.
int Open(CommTransport* ct, const char* address, bool connect) {
  Srp* t = AsSrp(ct);
  CommEndpoints ends;
  const int bits = CommParseEndpoints(address, connect, &ends);
  if (connect ? (bits & 3) != 3 : !(bits & 2)) return -3;
  NetLockEnter(&t->lock);
  int result = -2;
  if (t->state == kIdle && !t->socket) {
    Reset(t);
    result = OpenBound(t, ends.localPort);
    if (result == 0) {
      t->peer = ends.peer;
      t->state = connect ? kConnecting : kListening;
    }
  }
  NetLockLeave(&t->lock);
  return result;
}

int Listen(CommTransport* ct, const char* address) { return Open(ct, address, false); }
int Connect(CommTransport* ct, const char* address) { return Open(ct, address, true); }

int Stop(CommTransport* ct) {
  Srp* t = AsSrp(ct);
  NetLockEnter(&t->lock);
  CloseSocket(t);
  t->state = kIdle;
  NetLockLeave(&t->lock);
  return 0;
}

void SetEventCallback(CommTransport* ct, CommEventCallback callback) {
  Srp* t = AsSrp(ct);
  NetLockEnter(&t->lock);
  t->events.Install(callback);
  NetLockLeave(&t->lock);
}

int GetState(CommTransport* ct) {
  static const int kReport[] = {kCommIdle, kCommConnecting, kCommConnecting, kCommConnected, kCommIdle};
  const int state = AsSrp(ct)->state.load();
  return state >= 0 && state <= kClosed ? kReport[state] : kCommFailed;
}

std::uint32_t GetTime(CommTransport*) { return NetSockTick(); }

int Send(CommTransport* ct, const void* data, int length, unsigned flags) {
  Srp* t = AsSrp(ct);
  NetLockEnter(&t->lock);
  int result;
  if (t->state != kOpen) {
    result = -2;
  } else if (t->out.Full()) {
    result = 0;
  } else if (length < 0 || length > t->out.slotSize - 11) {
    result = -6;
  } else if (length == 0) {
    result = t->out.Used() + 1;
  } else if (flags & kCommUnreliable) {
    std::uint8_t d[kNetSockRecvBuffer];
    d[0] = std::uint8_t(kUnreliable + t->nextUnreliable);
    t->nextUnreliable = (t->nextUnreliable + 1) & 63;
    const int n = length < int(sizeof d) - 1 ? length : int(sizeof d) - 1;
    std::memcpy(d + 1, data, std::size_t(n));
    SendRaw(t, d, n + 1, &t->peer);
    result = 1;
  } else {
    std::uint8_t* slot = t->out.Slot(t->out.write);
    SlotTick(slot) = 0;
    SlotLength(slot) = std::uint32_t(length + 1);
    slot[kSlotDatagram] = std::uint8_t(kReliable + t->nextReliable);
    t->nextReliable = (t->nextReliable + 1) & 63;
    std::memcpy(slot + kSlotDatagram + 1, data, std::size_t(length));
    t->out.write = t->out.Next(t->out.write);
    Update(t);
    result = t->out.Used() > 0 ? t->out.Used() : 1;
  }
  NetLockLeave(&t->lock);
  return result;
}

int Take(CommTransport* ct, void* buffer, int size, std::uint32_t* time, bool remove) {
  Srp* t = AsSrp(ct);
  NetLockEnter(&t->lock);
  int result = -7;
  if (!t->in.Empty()) {
    std::uint8_t* slot = t->in.Slot(t->in.read);
    result = int(SlotLength(slot)) - 1;
    if (time) *time = SlotTick(slot);
    if (size > 0) {
      if (size < result)
        result = -6;
      else
        std::memcpy(buffer, slot + kSlotDatagram + 1, std::size_t(result));
    }
    if (remove && result >= 0) t->in.read = t->in.Next(t->in.read);
  }
  NetLockLeave(&t->lock);
  return result;
}

const CommOperations kOperations = {&CommSRPConstruct, &Destroy, &Lookup, &CancelLookup, &Listen, &Stop, &Connect, &Stop,
                                     &SetEventCallback, &GetState, &GetTime, &Send, &CommPeekWith<Take>,
                                     &CommReceiveWith<Take>};

}  // namespace csrp

CommTransport* CommSRPConstruct(int width, int inputPackets, int outputPackets) {
  using namespace csrp;
  Srp* t = CommConstructRinged<Srp>(kOperations, kTag, "commsrp", width, (width + 14) & ~3, inputPackets, outputPackets,
                                     &Destroy);
  if (t) t->reserve = inputPackets / 8;
  return t;
}
