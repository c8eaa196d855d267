#pragma once
// The tunnel: all UDP traffic between this machine and each peer through
// one UDP socket, so that a router maps a single port. Each peer gets a
// virtual IPv4 address (its tunnel identifier, 1.0.0.x); datagrams that
// game and voice sockets send to it are taken by the socket layer's send
// hook, packed up to 8 to a tunnel datagram, ARC4-encrypted with the pair's
// key and sent to the peer's real address. The other side decrypts, splits
// and injects each piece into the local socket of its port, from the
// sender's tunnel identifier.
//
// The tunnel is not authenticated: ARC4 hides the payloads but nothing
// checks their integrity, and whoever knows a pair's key can speak for the
// peer. Every datagram is parsed within its bounds; one that does not
// decrypt to a consistent layout is dropped.
#include <cstdint>

#include "engine/bridge/netlib/netsock.h"

struct ProtoTunnel;

// The caller's record of a peer (36 bytes as it travels between modules).
struct ProtoTunnelPeer {
  std::uint32_t remoteClientId;
  std::uint32_t remoteAddress;  // host order
  std::uint16_t remotePort;     // 0: the own tunnel port
  std::uint16_t reserved;
  std::uint16_t ports[8];  // virtual port numbers by index
  std::uint8_t flags[8];   // bit 0: encrypt that port's data
};
static_assert(sizeof(ProtoTunnelPeer) == 36);

constexpr int kTunnelDatagram = 1264, kTunnelMaxPayload = 1260, kTunnelSubPackets = 8, kTunnelKeys = 8;
constexpr int kTunnelKeyText = 127;
constexpr std::uint32_t kTunnelFirstId = 16777216u;  // 1.0.0.0
constexpr std::uint32_t kTunnelReceiveMs = 100;
constexpr int kTunnelBehindWindow = 0x4000;  // stream units behind that drop a datagram

// Binds the port, or any port when that fails. Null without a socket.
ProtoTunnel* ProtoTunnelOpen(int capacity, int port);
void ProtoTunnelClose(ProtoTunnel* module);
// The tunnel identifier, or -1 (key slots full, or the table at capacity).
std::int64_t ProtoTunnelAddPeer(ProtoTunnel* module, const ProtoTunnelPeer* peer, const char* key);
void ProtoTunnelRemovePeer(ProtoTunnel* module, std::uint32_t tunnelId, const char* key);
// "clid", "flsh" (the tunnel `value` now), "mode" (0 encrypted), "rate",
// "spam"; others go to the socket layer ("vadd", "vdel"). 0.
int ProtoTunnelSetOption(ProtoTunnel* module, std::uint32_t selector, std::int32_t value);
void ProtoTunnelFlushAll(ProtoTunnel* module);
int ProtoTunnelPort(ProtoTunnel* module);
// A sub-packet for port index `index` of the tunnel: 0, or -1 for a length
// of 0 or of 1260 and more, or no such tunnel.
int ProtoTunnelQueue(ProtoTunnel* module, std::uint32_t tunnelId, int index, const void* data, int length);
// A tunnel datagram as the socket brought it (tests and the receive routine).
void ProtoTunnelReceive(ProtoTunnel* module, const std::uint8_t* datagram, int length, const SOCKADDR* from);
// Counters of a tunnel: "dsnt" datagrams sent, "drcv" datagrams taken,
// "psnt" sub-packets sent, "estb" 1 once its receive key is known, "ctrl"
// the send-control flag, "rprt" its remote port. -1 without the tunnel.
std::int64_t ProtoTunnelStatus(ProtoTunnel* module, std::uint32_t tunnelId, std::uint32_t selector);
