// The game link over a comm transport. The transport's events arrive on
// the socket layer's threads and only try the link's lock; a missed event
// is made up by the next write.
#include "engine/bridge/netlib/netgamelink.h"

#include <cstring>
#include <new>

namespace nglk {
constexpr std::uint32_t kTag = NetFourCC("nglk");
}  // namespace nglk

struct NetGameLink {
  CommTransport* transport = nullptr;
  bool owns = false;
  std::int32_t group = 0;
  std::uint32_t lastSend = 0;
  std::uint32_t trailerReceived = 0;  // when the last trailer arrived
  std::uint32_t peerSendTime = 0;     // the send time it carried
  std::uint32_t trailerSent = 0;
  std::uint32_t slotStart = 0;
  std::int32_t average = 0, deviation = 0;
  NetGameLinkStatus status{};    // under the lock
  NetGameLinkStatus snapshot{};  // what the query hands out
  std::uint32_t linkBytes = 0, linkPackets = 0;
  std::uint32_t transportBytes = 0, transportDatagrams = 0, transportOverhead = 0;
  std::uint8_t* buffer = nullptr;
  int fill = 0, capacity = 0;
  NetLock lock;
  std::atomic<int> missed{0};
  bool pumping = false;
};

namespace nglk {


std::uint32_t Now(NetGameLink* l) { return l->transport->GetTime(l->transport); }

// An indicator is on from its on-time (off-time 0) or off from its
// off-time (on-time 0); `recent` is whether traffic in its direction came
// within the last 50 ms (always true when the traffic itself flips it).
void Flip(std::uint32_t& on, std::uint32_t& off, std::uint32_t now, bool recent) {
  if (on != 0 && now - on > kLinkActivityMs) {
    on = 0;
    off = now;
  } else if (on == 0 && now - off > kLinkActivityMs && recent) {
    on = now;
    off = 0;
  }
}

void Sample(NetGameLink* l, std::uint32_t received, std::uint32_t echo, std::uint32_t now) {
  std::int32_t m = std::int32_t(received - l->trailerReceived);
  if (m < 10) m = 10;
  l->trailerReceived = received;
  const std::int32_t sample = std::uint16_t(received - echo);
  if (sample > std::int32_t(kLinkMaxSample)) return;
  if (m >= 1024) {
    l->average = sample;
    l->deviation = 0;
  } else {
    const std::int32_t diff = sample > l->average ? sample - l->average : l->average - sample;
    l->deviation = (diff * m + l->deviation * (1024 - m)) / 1024;
    l->average = (l->average * (1024 - m) + sample * m) / 1024;
  }
  NetGameLinkStatus& s = l->status;
  s.latency = std::uint32_t(l->average + l->deviation);
  NetGameLinkSlot* slot = &s.slots[s.latencySlot];
  if (now - l->slotStart >= kLinkSlotMs) {
    s.latencySlot = (s.latencySlot + 1) % kLinkLatencySlots;
    slot = &s.slots[s.latencySlot];
    slot->minimum = slot->maximum = slot->average = std::uint16_t(sample);
    slot->count = 1;
    l->slotStart = now;
  } else {
    if (sample < slot->minimum) slot->minimum = std::uint16_t(sample);
    if (sample > slot->maximum) slot->maximum = std::uint16_t(sample);
    slot->average = std::uint16_t((std::uint32_t(slot->average) * slot->count + std::uint32_t(sample)) /
                                  (std::uint32_t(slot->count) + 1));
    if (slot->count < 0xFFFF) ++slot->count;
  }
  s.latencyTime = now;
}

// Moves waiting packets from the transport into the buffer. Under the lock.
void Pump(NetGameLink* l) {
  if (l->pumping) return;
  l->pumping = true;
  CommTransport* t = l->transport;
  for (;;) {
    const int space = l->capacity - l->fill;
    if (space <= kLinkRecordHeader) break;
    std::uint8_t* record = l->buffer + l->fill;
    std::uint32_t received = 0;
    const int n = t->Receive(t, record + kLinkRecordHeader, space - kLinkRecordHeader, &received);
    if (n < 0) break;  // nothing waiting, or it does not fit yet
    if (n == 0) continue;  // no kind byte: nothing to store
    const std::uint32_t now = Now(l);
    NetGameLinkStatus& s = l->status;
    s.updateTime = s.lastReceive = now;
    ++s.changes;
    s.bytesReceived += std::uint32_t(n);
    Flip(s.receiveOn, s.receiveOff, now, true);
    std::uint8_t* payload = record + kLinkRecordHeader;
    std::uint8_t kind = payload[n - 1];
    int length = n - 1;
    if (kind & kLinkTrailerBit) {
      // The trailer sits just before the kind byte; a packet too short to
      // hold it is not read from before its start.
      if (length < kLinkTrailer) continue;
      length -= kLinkTrailer;
      const std::uint8_t* trailer = payload + length;
      l->peerSendTime = NetReadBe32(trailer + 4);
      s.peerLatency = std::uint32_t(trailer[8] << 8 | trailer[9]);
      Sample(l, received, NetReadBe32(trailer), now);
      kind = std::uint8_t(kind & ~kLinkTrailerBit);
    }
    if (kind == kLinkDisconnect) {
      t->Disconnect(t);
      continue;
    }
    if (kind == kLinkTiming) continue;
    const int size = NetGameLinkReadSize(length);
    std::uint32_t size32 = std::uint32_t(size);
    const std::uint16_t length16 = std::uint16_t(length);
    std::memcpy(record, &size32, 4);
    std::memcpy(record + 4, &length16, 2);
    record[6] = kind;
    record[7] = 0;
    l->fill += size;
  }
  l->pumping = false;
}

int SendOne(NetGameLink* l, const std::uint8_t* record, std::uint32_t now) {
  CommTransport* t = l->transport;
  std::uint16_t length;
  std::memcpy(&length, record + 4, 2);
  std::uint8_t kind = record[6];
  std::uint8_t wire[2048];
  if (length > t->width || length + kLinkTrailer + 1 > int(sizeof wire)) return -1;
  std::memcpy(wire, record + kLinkRecordHeader, length);
  int n = length;
  const bool trailer = (kind & kLinkTrailerBit) || now - l->trailerSent > kLinkTrailerMs;
  if (trailer) {
    NetWriteBe32(wire + n, l->peerSendTime + (now - l->trailerReceived));
    NetWriteBe32(wire + n + 4, now);
    const std::uint32_t estimate = std::uint32_t(l->average + l->deviation + 1) / 2;
    wire[n + 8] = std::uint8_t(estimate >> 8);
    wire[n + 9] = std::uint8_t(estimate);
    wire[n + 10] = wire[n + 11] = 0;
    n += kLinkTrailer;
    kind |= kLinkTrailerBit;
  }
  wire[n++] = kind;
  const int plain = kind & ~kLinkTrailerBit;
  const unsigned flags = plain == kLinkUnreliable  ? kCommUnreliable
                         : plain == kLinkBroadcast ? kCommUnreliable | kCommBroadcast
                                                   : 0u;
  const int r = t->Send(t, wire, n, flags);
  if (r <= 0) return r < 0 ? r : -1;
  l->lastSend = now;
  if (trailer) l->trailerSent = now;
  l->linkBytes += std::uint32_t(n);
  ++l->linkPackets;
  l->status.bytesSent += std::uint32_t(n);
  l->status.lastSend = now;
  Flip(l->status.sendOn, l->status.sendOff, now, true);
  return n;
}

// Under the lock.
void Update(NetGameLink* l) {
  Pump(l);
  l->missed.store(0);
  CommTransport* t = l->transport;
  const std::uint32_t now = Now(l);
  NetGameLinkStatus& s = l->status;
  s.updateTime = now;
  ++s.changes;
  const std::uint32_t elapsed = now - s.rateTime;
  if (elapsed >= kLinkRateMs) {
    const std::uint32_t bytes = t->stats.bytesSent, datagrams = t->stats.datagramsSent,
                        overhead = t->stats.overheadSent;
    s.linkBytesPerSecond = std::uint32_t(std::uint64_t(l->linkBytes) * 1000 / elapsed);
    s.transportBytesPerSecond = std::uint32_t(std::uint64_t(bytes - l->transportBytes) * 1000 / elapsed);
    s.transportOverheadBytesPerSecond = std::uint32_t(
        std::uint64_t(bytes - l->transportBytes + overhead - l->transportOverhead) * 1000 / elapsed);
    s.linkPacketsPerSecond = std::uint32_t((std::uint64_t(l->linkPackets) * 1000 + 500) / elapsed);
    s.transportDatagramsPerSecond =
        std::uint32_t((std::uint64_t(datagrams - l->transportDatagrams) * 1000 + 500) / elapsed);
    s.rateTime = now;
    l->linkBytes = l->linkPackets = 0;
    l->transportBytes = bytes;
    l->transportDatagrams = datagrams;
    l->transportOverhead = overhead;
  }
  Flip(s.sendOn, s.sendOff, now, now - l->lastSend < kLinkRecentMs);
  Flip(s.receiveOn, s.receiveOff, now, now - s.lastReceive < kLinkRecentMs);
  if (now - l->lastSend > kLinkKeepAliveMs) {
    const int queued = t->Send(t, nullptr, 0, 0);
    if (queued >= 1 && queued <= 7) {
      std::uint8_t timing[kLinkRecordHeader] = {};
      timing[6] = kLinkTiming | kLinkTrailerBit;
      SendOne(l, timing, now);
    }
  }
}

void OnTransportEvent(CommTransport* t, int) {
  auto* l = static_cast<NetGameLink*>(t->owner);
  if (!l) return;
  if (!NetLockTry(&l->lock)) {
    l->missed.fetch_add(1);
    return;
  }
  Update(l);
  NetLockLeave(&l->lock);
}

}  // namespace nglk

NetGameLink* NetGameLinkOpen(CommTransport* transport, bool ownsTransport, int bufferSize) {
  using namespace nglk;
  if (!transport) return nullptr;
  const std::int32_t group = NetMemGroupCurrent();
  void* memory = NetMemAlloc(sizeof(NetGameLink), kTag, group);
  if (!memory) return nullptr;
  auto* l = new (memory) NetGameLink;
  l->capacity = bufferSize < kLinkMinBuffer ? kLinkMinBuffer : bufferSize;
  // A record's size is rounded up past its last byte: slack keeps that
  // rounding inside the allocation.
  l->buffer = static_cast<std::uint8_t*>(NetMemAlloc(std::size_t(l->capacity) + 4, kTag, group));
  if (!l->buffer) {
    l->~NetGameLink();
    NetMemFree(l, kTag);
    return nullptr;
  }
  l->transport = transport;
  l->owns = ownsTransport;
  l->group = group;
  NetLockInit(&l->lock, "netgamelink");
  const std::uint32_t now = Now(l);
  NetGameLinkStatus& s = l->status;
  s.created = s.lastSend = s.lastReceive = s.sendOff = s.receiveOff = s.rateTime = now;
  l->slotStart = now;
  for (NetGameLinkSlot& slot : s.slots) slot = {200, 200, 200, 1};
  l->transportBytes = transport->stats.bytesSent;
  l->transportDatagrams = transport->stats.datagramsSent;
  l->transportOverhead = transport->stats.overheadSent;
  transport->owner = l;
  transport->SetEventCallback(transport, &OnTransportEvent);
  return l;
}

void NetGameLinkClose(NetGameLink* l) {
  using namespace nglk;
  if (!l) return;
  CommTransport* t = l->transport;
  // Once the transport has taken the callback away under its own lock, no
  // event of it runs into this link any more.
  t->SetEventCallback(t, nullptr);
  t->owner = nullptr;
  if (l->owns) t->Destroy(t);
  NetLockDestroy(&l->lock);
  NetMemFree(l->buffer, kTag);
  l->~NetGameLink();
  NetMemFree(l, kTag);
}

CommTransport* NetGameLinkTransport(NetGameLink* l) { return l ? l->transport : nullptr; }

int NetGameLinkWrite(NetGameLink* l, const void* records, int byteLength) {
  using namespace nglk;
  if (!l || !records || byteLength <= 0) return 0;
  auto* bytes = static_cast<std::uint8_t*>(const_cast<void*>(records));
  NetLockEnter(&l->lock);
  const bool one = byteLength == 1;
  int offset = 0, result = 0;
  const std::uint32_t now = Now(l);
  while (one ? offset == 0 : offset + kLinkRecordHeader <= byteLength) {
    std::uint8_t* record = bytes + offset;
    std::uint16_t length;
    std::memcpy(&length, record + 4, 2);
    // The record must lie inside what the caller gave.
    if (!one && offset + kLinkRecordHeader + length > byteLength) break;
    const std::uint32_t size = std::uint32_t(NetGameLinkWrittenSize(length));
    std::memcpy(record, &size, 4);
    int r;
    if ((record[6] & ~kLinkTrailerBit) == kLinkDisconnect) {
      l->transport->Disconnect(l->transport);
      r = 1;
    } else {
      r = SendOne(l, record, now);
    }
    if (r <= 0) {
      if (offset == 0) result = r;
      break;
    }
    offset += int(size);
    if (one) break;
  }
  if (l->missed.load()) Update(l);
  NetLockLeave(&l->lock);
  if (result < 0) return result;
  return one ? offset : (offset < byteLength ? offset : byteLength);
}

int NetGameLinkRead(NetGameLink* l, void* buffer, int size) {
  using namespace nglk;
  if (!l) return 0;
  NetLockEnter(&l->lock);
  if (l->fill == 0) Pump(l);
  int taken = 0;
  if (l->fill > 0) {
    if (size == 1) {
      std::memcpy(&taken, l->buffer, 4);
    } else if (size >= l->fill) {
      taken = l->fill;
    } else {
      for (;;) {
        std::uint32_t next;
        std::memcpy(&next, l->buffer + taken, 4);
        if (next < std::uint32_t(kLinkRecordHeader) || taken + int(next) > size || taken + int(next) > l->fill) break;
        taken += int(next);
        if (taken >= l->fill) break;
      }
    }
  }
  if (taken > l->fill) taken = l->fill;
  if (taken > 0) {
    if (buffer) std::memcpy(buffer, l->buffer, std::size_t(taken));
    std::memmove(l->buffer, l->buffer + taken, std::size_t(l->fill - taken));
    l->fill -= taken;
  }
  NetLockLeave(&l->lock);
  return taken;
}

const NetGameLinkStatus* NetGameLinkQuery(NetGameLink* l) {
  using namespace nglk;
  if (!l) return nullptr;
  NetLockEnter(&l->lock);
  CommTransport* t = l->transport;
  NetGameLinkStatus& s = l->status;
  s.updateTime = Now(l);
  const int state = t->GetState(t);
  s.pending = state == kCommConnecting;
  s.alive = state == kCommConnecting || state == kCommConnected;
  s.datagramsSent = t->stats.datagramsSent;
  s.datagramsReceived = t->stats.datagramsReceived;
  s.packetsLost = t->stats.packetsLost;
  s.sameMs = t->stats.sameMs;
  t->stats.sameMs = 0;
  s.historyCount = CommTakeHistory(t, s.history, kCommHistory);
  l->snapshot = s;
  NetLockLeave(&l->lock);
  return &l->snapshot;
}
