#pragma once
// The game link: typed packet records on any comm transport, a receive
// buffer of whole records, a timing trailer on outgoing packets that
// measures the latency to the peer, a keep-alive on a quiet line, and a
// status block with traffic rates, latency history and loss history.
#include <cstdint>

#include "engine/bridge/netlib/commtransport.h"

// A record as callers write and read it (little-endian host order).
struct NetGameLinkRecord {
  std::uint32_t size;    // set by the link
  std::uint16_t length;  // payload bytes
  std::uint8_t kind;     // 0x40: the timing trailer is present
  std::uint8_t reserved;
  std::uint8_t payload[1];
};
constexpr int kLinkRecordHeader = 8;
constexpr int kLinkTrailer = 12;
constexpr std::uint8_t kLinkTrailerBit = 0x40;
// Kinds: 0 empty timing packet (never stored), 2 disconnect, 5 unreliable,
// 6 unreliable broadcast; every other kind is reliable and stored.
constexpr std::uint8_t kLinkTiming = 0, kLinkDisconnect = 2, kLinkUnreliable = 5, kLinkBroadcast = 6;
constexpr int kLinkMinBuffer = 4096;
constexpr std::uint32_t kLinkTrailerMs = 250, kLinkKeepAliveMs = 500, kLinkRateMs = 1000, kLinkSlotMs = 250,
                        kLinkActivityMs = 100, kLinkRecentMs = 50, kLinkMaxSample = 2500;
constexpr int kLinkLatencySlots = 32;

struct NetGameLinkSlot {
  std::uint16_t minimum, maximum, average, count;
};

struct NetGameLinkStatus {
  std::uint32_t updateTime;
  std::uint32_t changes;
  std::uint32_t latency;      // average + deviation
  std::uint32_t peerLatency;  // the peer's one-way estimate
  std::uint32_t created;
  std::uint32_t bytesSent, bytesReceived;
  std::uint32_t lastSend, lastReceive;
  std::uint32_t sendOn, receiveOn, sendOff, receiveOff;
  std::uint32_t linkBytesPerSecond, transportBytesPerSecond, transportOverheadBytesPerSecond;
  std::uint32_t linkPacketsPerSecond, transportDatagramsPerSecond;
  std::uint32_t rateTime;
  std::uint32_t datagramsSent, datagramsReceived, packetsLost, sameMs;
  std::uint8_t pending, alive;
  std::uint32_t latencyTime;
  int latencySlot;
  NetGameLinkSlot slots[kLinkLatencySlots];
  int historyCount;
  std::uint8_t history[kCommHistory];
};

struct NetGameLink;

// Null when memory is short. The buffer holds at least 4096 bytes.
NetGameLink* NetGameLinkOpen(CommTransport* transport, bool ownsTransport, int bufferSize);
void NetGameLinkClose(NetGameLink* link);
// Bytes of records consumed, or the failure of the first record (-1 a
// payload wider than the transport). A byte length of 1: exactly one record.
int NetGameLinkWrite(NetGameLink* link, const void* records, int byteLength);
// Bytes of whole records taken (0 when none). A size of 1: exactly one
// record. A null buffer discards.
int NetGameLinkRead(NetGameLink* link, void* buffer, int size);
// The status block, copied for the caller (valid until the next query).
const NetGameLinkStatus* NetGameLinkQuery(NetGameLink* link);
CommTransport* NetGameLinkTransport(NetGameLink* link);
// The record size a writer's record occupies (room for trailer and kind).
inline int NetGameLinkWrittenSize(int length) { return (length + 27) & ~3; }
inline int NetGameLinkReadSize(int length) { return (length + 11) & ~3; }
