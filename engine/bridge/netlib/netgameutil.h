#pragma once
// The game connection utility: opens one game connection to a peer by
// starting several comm transports at once and keeping the first that
// connects, and can find its partner on the LAN through the advertising
// module when neither side knows the other's address. The winner stays the
// utility's: a game link put on it must not own it, and closes first.
#include <cstdint>

#include "engine/bridge/netlib/commtransport.h"

struct NetGameUtil;

// Start flags.
constexpr unsigned kUtilListen = 0x001, kUtilConnect = 0x002, kUtilUdp = 0x100, kUtilTcp = 0x200, kUtilSrp = 0x400,
                   kUtilModem = 0x800;
constexpr int kUtilMaxWidthOption = 1200;
// The game link's trailer and kind byte, added to the width asked for.
constexpr int kUtilWidthExtra = 14;
constexpr std::uint32_t kUtilTcpHandicapMs = 5000;
constexpr const char* kUtilService = "TCP:~1:1024\tUDP:~1:1024";
constexpr const char* kUtilFindKind = "GmUtil";
// The transport slots, in the order they are tried.
enum { kUtilSlotUdp = 0, kUtilSlotSrp = 1, kUtilSlotTcp = 2, kUtilSlotModem = 3, kUtilSlots = 4 };

NetGameUtil* NetGameUtilOpen();
void NetGameUtilClose(NetGameUtil* util);
// "advf" advertisement interval, "minp" input packets, "mout" output
// packets, "mwid" width = value + 14 (only for values up to 1200).
void NetGameUtilSetOption(NetGameUtil* util, std::uint32_t selector, int value);
// The result of the last transport started, or -1 when the flags name
// neither listen nor connect, or no transport.
int NetGameUtilStart(NetGameUtil* util, unsigned flags, const char* address);
// The winning transport, or null while none has won.
CommTransport* NetGameUtilPoll(NetGameUtil* util);
// "hoip", "hprt", "peip", "pprt", "host", "join"; "sock" copies the
// winner's socket handle into out (size at least its width) and returns
// the bytes copied. -1 for others.
int NetGameUtilGetInfo(NetGameUtil* util, std::uint32_t selector, void* out, int size);
// Publishes an advertisement of that kind with the utility's services.
int NetGameUtilAnnounce(NetGameUtil* util, const char* kind, const char* name, const char* address);
int NetGameUtilList(NetGameUtil* util, const char* kind, char* output, int size);
// The transport in a slot (null when none), and whether the LAN
// advertisers are open (for tests and the connections' local port).
CommTransport* NetGameUtilTransport(NetGameUtil* util, int slot);
bool NetGameUtilAdvertising(NetGameUtil* util);
int NetGameUtilWidth(NetGameUtil* util);
