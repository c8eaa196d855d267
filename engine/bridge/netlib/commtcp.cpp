// The TCP comm transport: length-prefixed records (a 2-byte little-endian
// length, then the payload) on one connection, with a keep-alive record of
// length 0 on a quiet line. Everything is reliable and ordered.
#include <cstring>
#include <new>

#include "engine/bridge/netlib/commtransport.h"

namespace ctcp {

constexpr std::uint32_t kTag = NetFourCC("ctcp");
constexpr std::uint32_t kKeepAliveMs = 50, kPeriodMs = 100;
enum State { kIdle = 1, kConnecting = 2, kListening = 3, kOpen = 4, kClosed = 5 };
// Slot: the tick (4 bytes), the length (2), the payload.
constexpr int kSlotTick = 0, kSlotLength = 4, kSlotPayload = 6;

struct Tcp : CommTransport {
  SOCKADDR peer{};
  std::atomic<int> state{kIdle};
  CommRing in, out;
  int inBytes = 0;    // of the record being read, its length bytes included
  int outBytes = -1;  // of the record being written; -1 none
  std::uint32_t lastSend = 0;
  NetLock lock;
  CommEvents events;
};

Tcp* AsTcp(CommTransport* t) { return static_cast<Tcp*>(t); }

int Length(const std::uint8_t* slot) { return slot[kSlotLength] | slot[kSlotLength + 1] << 8; }
int MaxPayload(const Tcp* t) { return t->in.slotSize - 8; }

void CloseSocket(Tcp* t) {
  if (t->socket) NetSockClose(t->socket);
  t->socket = nullptr;
}

int Routine(NetSocket*, int, void* user);

void Read(Tcp* t) {
  while (t->state == kOpen && !t->in.Full()) {
    std::uint8_t* slot = t->in.Slot(t->in.write);
    int want, n;
    std::uint8_t* at;
    if (t->inBytes < 2) {
      want = 2 - t->inBytes;
      at = slot + kSlotLength + t->inBytes;
    } else {
      want = 2 + Length(slot) - t->inBytes;
      at = slot + kSlotPayload + (t->inBytes - 2);
    }
    if (want > 0) {
      n = NetSockRecvFrom(t->socket, at, want, 0, nullptr, nullptr);
      if (n < 0) {  // an error, or the peer closed: a partial record is never delivered
        t->state = kClosed;
        return;
      }
      if (n == 0) return;
      if (t->inBytes == 0) {
        const std::uint32_t tick = NetSockTick();
        std::memcpy(slot + kSlotTick, &tick, 4);
      }
      t->inBytes += n;
      t->stats.bytesReceived += std::uint32_t(n);
      if (t->inBytes < 2) continue;
      // A record longer than a slot holds is not one this link speaks.
      if (Length(slot) > MaxPayload(t)) {
        t->state = kClosed;
        return;
      }
      if (t->inBytes < 2 + Length(slot)) continue;
    }
    t->inBytes = 0;
    if (Length(slot) == 0) continue;  // a keep-alive
    t->stats.datagramsReceived += 1;
    t->in.write = t->in.Next(t->in.write);
    t->events.pending |= kCommEventData;
    CommAddHistory(t, 1);
  }
}

void Write(Tcp* t, std::uint32_t now) {
  while (t->state == kOpen && !t->out.Empty()) {
    std::uint8_t* slot = t->out.Slot(t->out.read);
    const int total = 2 + Length(slot);
    if (t->outBytes < 0) t->outBytes = 0;
    const int n = NetSockSendTo(t->socket, slot + kSlotLength + t->outBytes, total - t->outBytes, 0, nullptr, 0);
    if (n <= 0) return;  // would block (or failed): the rest goes later
    t->lastSend = now;
    t->outBytes += n;
    t->stats.bytesSent += std::uint32_t(n);
    t->stats.overheadSent += 40;
    if (t->outBytes < total) continue;
    t->stats.datagramsSent += 1;
    t->outBytes = -1;
    t->out.read = t->out.Next(t->out.read);
  }
}

// Under the lock.
void Update(Tcp* t) {
  const std::uint32_t now = NetSockTick();
  if (t->state == kConnecting && t->socket && NetSockInfo(t->socket, NetFourCC("stat"), 0, nullptr, 0) == 1) {
    t->state = kOpen;
    t->lastSend = now;
    CommRecordEndpoints(t, &t->peer);
  } else if (t->state == kListening && t->socket) {
    SOCKADDR from{};
    int length = sizeof from;
    if (NetSocket* accepted = NetSockAccept(t->socket, &from, &length)) {
      NetSockClose(t->socket);  // the connection takes the listening socket's place
      t->socket = accepted;
      t->peer = from;
      std::memset(reinterpret_cast<std::uint8_t*>(&t->peer) + 8, 0, 8);
      NetSockSetCallback(accepted, 0, kPeriodMs, t, &Routine);
      t->state = kOpen;
      t->lastSend = now;
      CommRecordEndpoints(t, &t->peer);
    }
  }
  if (t->state == kOpen) {
    Read(t);
    if (t->outBytes < 0 && t->out.Empty() && now - t->lastSend > kKeepAliveMs) {
      std::uint8_t* slot = t->out.Slot(t->out.write);
      std::memcpy(slot + kSlotTick, &now, 4);
      slot[kSlotLength] = slot[kSlotLength + 1] = 0;
      t->out.write = t->out.Next(t->out.write);
    }
    Write(t, now);
  }
  t->events.Raise(t);
}

int Routine(NetSocket*, int, void* user) {
  Tcp* t = static_cast<Tcp*>(user);
  if (!NetLockTry(&t->lock)) return 0;
  Update(t);
  NetLockLeave(&t->lock);
  return 0;
}

void Destroy(CommTransport* ct) {
  Tcp* t = AsTcp(ct);
  NetLockEnter(&t->lock);
  CloseSocket(t);
  NetLockLeave(&t->lock);
  t->in.Free(kTag);
  t->out.Free(kTag);
  NetLockDestroy(&t->lock);
  CommFreeCommon(t);
  t->~Tcp();
  NetMemFree(t, kTag);
}

int Lookup(CommTransport*, const char*, char*, int, int) { return -1; }
void CancelLookup(CommTransport*) {}

void Reset(Tcp* t) {
  t->in.read = t->in.write = t->out.read = t->out.write = 0;
  t->inBytes = 0;
  t->outBytes = -1;
  t->lastSend = NetSockTick();
}

int Listen(CommTransport* ct, const char* address) {
  Tcp* t = AsTcp(ct);
  CommEndpoints ends;
  if (!(CommParseEndpoints(address, false, &ends) & 2)) return -3;
  NetLockEnter(&t->lock);
  int result = 0;
  if (t->state != kIdle || t->socket) {
    result = -2;
  } else {
    if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
    NetSocket* s = NetSockOpen(2, 1, 6);
    SOCKADDR local;
    NetAddrInit(&local, 0, ends.localPort);
    if (!s) {
      result = -4;
    } else if (NetSockBind(s, &local, sizeof local) != 0 || NetSockListen(s, 5) != 0) {
      NetSockClose(s);
      result = -5;
    } else {
      Reset(t);
      t->socket = s;
      t->state = kListening;
      NetSockSetCallback(s, 0, kPeriodMs, t, &Routine);
    }
  }
  NetLockLeave(&t->lock);
  return result;
}

int Connect(CommTransport* ct, const char* address) {
  Tcp* t = AsTcp(ct);
  CommEndpoints ends;
  if ((CommParseEndpoints(address, true, &ends) & 3) != 3) return -3;
  NetLockEnter(&t->lock);
  int result = 0;
  if (t->state != kIdle || t->socket) {
    result = -2;
  } else {
    if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
    NetSocket* s = NetSockOpen(2, 1, 6);
    if (!s) {
      result = -4;
    } else {
      Reset(t);
      t->socket = s;
      t->peer = ends.peer;
      const int r = NetSockConnect(s, &t->peer, sizeof t->peer);
      if (r < 0) {
        CloseSocket(t);
        result = r;
      } else {
        t->state = kConnecting;
        NetSockSetCallback(s, 0, kPeriodMs, t, &Routine);
      }
    }
  }
  NetLockLeave(&t->lock);
  return result;
}

int Stop(CommTransport* ct) {
  Tcp* t = AsTcp(ct);
  NetLockEnter(&t->lock);
  CloseSocket(t);
  t->state = kIdle;
  NetLockLeave(&t->lock);
  return 0;
}

void SetEventCallback(CommTransport* ct, CommEventCallback callback) {
  Tcp* t = AsTcp(ct);
  NetLockEnter(&t->lock);
  t->events.Install(callback);
  NetLockLeave(&t->lock);
}

int GetState(CommTransport* ct) { return CommReportState(AsTcp(ct)->state.load()); }

std::uint32_t GetTime(CommTransport*) { return NetSockTick(); }

int Send(CommTransport* ct, const void* data, int length, unsigned) {
  Tcp* t = AsTcp(ct);
  NetLockEnter(&t->lock);
  int result;
  if (t->state != kOpen) {
    result = -2;
  } else if (t->out.Full()) {
    result = 0;
  } else if (length < 0 || length > t->out.slotSize - 8) {
    result = -6;
  } else if (length == 0) {
    result = t->out.Used() + 1;
  } else {
    std::uint8_t* slot = t->out.Slot(t->out.write);
    const std::uint32_t now = NetSockTick();
    std::memcpy(slot + kSlotTick, &now, 4);
    slot[kSlotLength] = std::uint8_t(length);
    slot[kSlotLength + 1] = std::uint8_t(length >> 8);
    std::memcpy(slot + kSlotPayload, data, std::size_t(length));
    t->out.write = t->out.Next(t->out.write);
    result = t->out.Used() > 0 ? t->out.Used() : 1;
  }
  Update(t);
  NetLockLeave(&t->lock);
  return result;
}

int Take(CommTransport* ct, void* buffer, int size, std::uint32_t* time, bool remove) {
  Tcp* t = AsTcp(ct);
  NetLockEnter(&t->lock);
  int result = -7;
  if (!t->in.Empty()) {
    const std::uint8_t* slot = t->in.Slot(t->in.read);
    result = Length(slot);
    if (time) std::memcpy(time, slot + kSlotTick, 4);
    if (size > 0 && buffer) std::memcpy(buffer, slot + kSlotPayload, std::size_t(size < result ? size : result));
    if (remove) t->in.read = t->in.Next(t->in.read);
  }
  NetLockLeave(&t->lock);
  return result;
}

const CommOperations kOperations = {&CommTCPConstruct, &Destroy, &Lookup, &CancelLookup, &Listen, &Stop, &Connect, &Stop,
                                     &SetEventCallback, &GetState, &GetTime, &Send, &CommPeekWith<Take>,
                                     &CommReceiveWith<Take>};

}  // namespace ctcp

CommTransport* CommTCPConstruct(int width, int inputPackets, int outputPackets) {
  using namespace ctcp;
  Tcp* t = CommConstructRinged<Tcp>(kOperations, kTag, "commtcp", width, (width + 11) & ~3, inputPackets, outputPackets,
                                     &Destroy);
  return t;
}
