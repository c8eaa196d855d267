#pragma once
// The record every comm transport starts with: one table of operations, the
// per-packet hooks, the creator's memory group, the owner that sits on the
// transport, its socket, its width and its statistics. The game link and
// the connection utility work through this record only, so one transport
// stands in for another.
#include <atomic>
#include <cstdint>
#include <new>

#include "engine/bridge/netlib/netsock.h"

struct CommTransport;

// Event bits: 1 data delivered, 2 callback (re)installed, 4 periodic tick.
using CommEventCallback = void (*)(CommTransport* transport, int events);
using CommPacketHook = void (*)(CommTransport* transport, const void* packet, int length, std::uint32_t time);

constexpr int kCommEventData = 1, kCommEventInstalled = 2, kCommEventTick = 4;
// Send flags.
constexpr unsigned kCommUnreliable = 1, kCommBroadcast = 2;
// GetState answers.
constexpr int kCommIdle = 1, kCommConnecting = 2, kCommConnected = 3, kCommFailed = 4;
constexpr int kCommHistory = 1024;

// A statistics word that one thread writes under the transport's lock and
// another reads without it (the game link's status query).
struct CommCounter {
  std::atomic<std::uint32_t> v{0};
  operator std::uint32_t() const { return v.load(std::memory_order_relaxed); }
  CommCounter& operator=(std::uint32_t x) {
    v.store(x, std::memory_order_relaxed);
    return *this;
  }
  CommCounter& operator+=(std::uint32_t x) {
    v.fetch_add(x, std::memory_order_relaxed);
    return *this;
  }
};

struct CommStatistics {
  CommCounter bytesSent, bytesReceived, datagramsSent, datagramsReceived;
  CommCounter packetsLost;   // gaps seen in the reliable and unreliable sequences
  CommCounter sameMs;        // deliveries in the same millisecond as the one before
  CommCounter overheadSent;  // 28 per datagram: the IP and UDP headers
  CommCounter localAddress, peerAddress, localPort, peerPort;  // host order
  // Receive history: 1 a packet was delivered, 0 one was found missing;
  // entries stop at 1024 until a reader takes them (under historyLock).
  NetLock historyLock;
  int historyCount = 0;
  std::uint8_t history[kCommHistory] = {};
};

// The operation table, in its fixed order (the first fields of every
// transport's record).
struct CommOperations {
  CommTransport* (*Create)(int width, int inputPackets, int outputPackets);
  void (*Destroy)(CommTransport* t);
  int (*Lookup)(CommTransport* t, const char* name, char* out, int size, int separator);
  void (*CancelLookup)(CommTransport* t);
  int (*Listen)(CommTransport* t, const char* address);
  int (*StopListen)(CommTransport* t);
  int (*Connect)(CommTransport* t, const char* address);
  int (*Disconnect)(CommTransport* t);
  void (*SetEventCallback)(CommTransport* t, CommEventCallback callback);
  int (*GetState)(CommTransport* t);
  std::uint32_t (*GetTime)(CommTransport* t);
  int (*Send)(CommTransport* t, const void* data, int length, unsigned flags);
  int (*Peek)(CommTransport* t, void* buffer, int size, std::uint32_t* time);
  int (*Receive)(CommTransport* t, void* buffer, int size, std::uint32_t* time);
};

struct CommTransport : CommOperations {
  CommPacketHook sentHook = nullptr;
  CommPacketHook deliveredHook = nullptr;
  std::int32_t group = 0;
  void* owner = nullptr;  // the game link that sits on the transport
  NetSocket* socket = nullptr;
  std::uint16_t width = 0;
  CommStatistics stats;
};

// A transport's event callback: raised under the transport's own lock and
// never re-entered for the same transport.
struct CommEvents {
  CommEventCallback callback = nullptr;
  int pending = 0;
  int nesting = 0;
  // Under the transport's lock: the new callback hears "installed" first.
  void Install(CommEventCallback c) {
    callback = c;
    pending |= kCommEventInstalled;
  }
  void Raise(CommTransport* t) {
    if (nesting != 0 || !pending || !callback) return;
    const int events = pending;
    pending = 0;
    ++nesting;
    callback(t, events);
    --nesting;
  }
};

// What GetState reports for the link states 0 failed, 1 idle, 2
// connecting, 3 listening, 4 open, 5 closed.
inline int CommReportState(int state) {
  return state == 1 || state == 5 ? kCommIdle : state == 2 || state == 3 ? kCommConnecting : state == 4 ? kCommConnected : kCommFailed;
}

// A ring of fixed slots; N slots hold at most N-1 packets. Indices are
// slot numbers.
struct CommRing {
  int slotSize = 0;
  int slots = 0;
  int write = 0;  // the head
  int read = 0;   // the oldest
  std::uint8_t* buffer = nullptr;
  bool Alloc(int slotBytes, int count, std::int32_t group, std::uint32_t tag);
  void Free(std::uint32_t tag);
  std::uint8_t* Slot(int index) const { return buffer + std::size_t(index) * std::size_t(slotSize); }
  int Next(int index) const { return index + 1 == slots ? 0 : index + 1; }
  int Prev(int index) const { return index == 0 ? slots - 1 : index - 1; }
  bool Empty() const { return write == read; }
  bool Full() const { return Next(write) == read; }
  int Used() const { return write >= read ? write - read : write + slots - read; }
  // Packets that can still be stored.
  int Room() const { return slots - 1 - Used(); }
};

// Helpers every transport shares.
void CommInitCommon(CommTransport* t, int width);
void CommFreeCommon(CommTransport* t);
void CommAddHistory(CommTransport* t, std::uint8_t entry);
// Copies up to `size` history entries and clears the count; the count taken.
int CommTakeHistory(CommTransport* t, std::uint8_t* out, int size);
// The address text's link key: a hash of the text from its "#" on; `key`
// unchanged when the text has none.
void CommLinkKey(const char* address, std::int32_t* key);
// An address text "a.b.c.d:port[:port2][#link]" read for a listen or a
// connect: the local port, and the peer (address 0 when the text names
// none). Listening, the peer's port is the second port, else the first + 1;
// connecting, the local port is the first when a second is given (the
// peer's), else the first + 1 (and the peer's the first). The parse bits
// of NetAddrPortParse.
struct CommEndpoints {
  int localPort;
  SOCKADDR peer;
};
int CommParseEndpoints(const char* text, bool connect, CommEndpoints* out);
// Records the local and peer endpoints of an open link in the statistics.
void CommRecordEndpoints(CommTransport* t, const SOCKADDR* peer);

// The two reading operations of a transport whose reader looks at
// (Peek) or takes (Receive) the oldest packet.
using CommTakeRoutine = int (*)(CommTransport* t, void* buffer, int size, std::uint32_t* time, bool remove);
template <CommTakeRoutine Take>
int CommPeekWith(CommTransport* t, void* buffer, int size, std::uint32_t* time) {
  return Take(t, buffer, size, time, false);
}
template <CommTakeRoutine Take>
int CommReceiveWith(CommTransport* t, void* buffer, int size, std::uint32_t* time) {
  return Take(t, buffer, size, time, true);
}

// Makes a transport T (a CommTransport with a lock and the rings `in` and
// `out`) in the current memory group under `tag`: its operations, the
// common record, the named lock and both rings of `slot`-byte slots. When
// a ring cannot be had the half-made transport goes through `destroy`.
template <class T>
T* CommConstructRinged(const CommOperations& operations, std::uint32_t tag, const char* lockName, int width, int slot,
                       int inputPackets, int outputPackets, void (*destroy)(CommTransport*)) {
  void* memory = NetMemAlloc(sizeof(T), tag, NetMemGroupCurrent());
  if (!memory) return nullptr;
  T* t = new (memory) T;
  static_cast<CommOperations&>(*t) = operations;
  CommInitCommon(t, width);
  NetLockInit(&t->lock, lockName);
  if (!t->in.Alloc(slot, inputPackets, t->group, tag) || !t->out.Alloc(slot, outputPackets, t->group, tag)) {
    destroy(t);
    return nullptr;
  }
  return t;
}

// The transports' constructors (their tables' Create).
CommTransport* CommUDPConstruct(int width, int inputPackets, int outputPackets);
CommTransport* CommTCPConstruct(int width, int inputPackets, int outputPackets);
CommTransport* CommSRPConstruct(int width, int inputPackets, int outputPackets);
