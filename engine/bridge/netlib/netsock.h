#pragma once
// The socket layer at the bottom of the engine's network library: one
// module per process with its list of non-blocking sockets, a receive thread
// that collects the datagrams of every datagram socket, an idle thread that
// runs registered routines every 50 ms, name lookups on threads of their
// own, the address translation table, virtual ports and a send hook, named
// recursive locks, memory groups with tagged allocations, the millisecond
// tick, and the address, date and text routines the modules share.
//
// Results are plain integers: 0 or a positive count for success, negative
// codes for failure. Addresses are 16-byte IPv4 socket addresses (family 2,
// port and address in network order); for a received datagram bytes 8-11
// carry its receive tick in network order.
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "platform/net/winsock_api.h"

// Four-character codes: the first character is the most significant byte.
constexpr std::uint32_t NetFourCC(const char (&t)[5]) {
  return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
         std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint32_t(std::uint8_t(t[3]));
}

// Big-endian words, as the wire formats carry them.
inline std::uint32_t NetReadBe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
inline void NetWriteBe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v >> 24);
  p[1] = std::uint8_t(v >> 16);
  p[2] = std::uint8_t(v >> 8);
  p[3] = std::uint8_t(v);
}

// ---- locks ----------------------------------------------------------------

// A recursive lock with an owner, a count and a try-enter. Routines that run
// on the socket layer's threads only try a module's lock and count a miss,
// so those threads never wait on a caller.
struct NetLock {
  void* impl = nullptr;
  char name[32] = {};
};
void NetLockInit(NetLock* lock, const char* name);
void NetLockDestroy(NetLock* lock);
// 1 taken, 0 held by another thread. A null lock is the module's global lock.
int NetLockTry(NetLock* lock);
void NetLockEnter(NetLock* lock);
void NetLockLeave(NetLock* lock);

// ---- memory ---------------------------------------------------------------

// At most 16 deep; a push beyond that is ignored, and so is its pop.
void NetMemGroupPush(std::int32_t group);
void NetMemGroupPop();
std::int32_t NetMemGroupCurrent();
// The C heap, charged to the pool "LobbyAlloc" for the tags of the lobby
// service modules and to "NetAlloc" for every other tag.
void* NetMemAlloc(std::size_t size, std::uint32_t tag, std::int32_t group);
void NetMemFree(void* pointer, std::uint32_t tag);
// The tags charged to "LobbyAlloc" (at most 16; none by default).
void NetMemSetLobbyTags(const std::uint32_t* tags, int count);
// Blocks outstanding in a pool ("LobbyAlloc" or "NetAlloc"); -1 for others.
long NetMemPoolCount(const char* pool);

// ---- the tick -------------------------------------------------------------

using NetTickFn = std::uint32_t (*)();
// Milliseconds, from the platform's tick unless a test installs its own
// clock here (null: the platform's again).
std::uint32_t NetSockTick();
void NetSockSetTickSource(NetTickFn tick);

// ---- the module -----------------------------------------------------------

struct NetSocket;
// (socket, 0, user value): a socket's receive or periodic call.
using NetSockCallback = int (*)(NetSocket* socket, int zero, void* user);
// (socket, type, data, length, address or null, user value): offered every
// send first; a positive result is the send's result.
using NetSockSendHook = int (*)(NetSocket* socket, int type, const void* data, int length, const SOCKADDR* to,
                               void* user);
using NetIdleFn = void (*)(void* user, std::uint32_t tick);

constexpr int kNetSockRecvBuffer = 1264;
constexpr int kNetSockCallOnReceive = 0x02;

// 0, or -1 when the module is already open.
int NetSockStartup();
// "open" 1 when open (also answered closed); while closed every other
// selector gives -1. "addr" the local address, "conn" "+onl" or "-dsc",
// "macx" the first adapter's 6-byte hardware address into out (1, or -1
// without one), "bbnd" 1, "onln" the online value, "type" 4.
std::int32_t NetSockStatus(std::uint32_t selector, void* out);
// The connection and online values the status answers; a module that knows
// the machine's connection state sets them.
void NetSockSetConnectionStatus(int connected, std::int32_t online);
// See the selectors in netsock.cpp ("ladr", "madr", "poll", "push", "sdcb",
// "vadd", "vdel", "xdns", "xmap", "xnam"). 0, or -1.
int NetSockControl(NetSocket* socket, std::uint32_t selector, std::int32_t value, void* pointer, void* pointer2);

// ---- sockets --------------------------------------------------------------

NetSocket* NetSockOpen(int family, int type, int protocol);
NetSocket* NetSockImport(SOCKET s);
int NetSockClose(NetSocket* socket);
int NetSockRelease(NetSocket* socket);
int NetSockShutdown(NetSocket* socket, int how);
int NetSockBind(NetSocket* socket, const SOCKADDR* address, int length);
int NetSockConnect(NetSocket* socket, const SOCKADDR* address, int length);
int NetSockListen(NetSocket* socket, int backlog);
NetSocket* NetSockAccept(NetSocket* socket, SOCKADDR* address, int* length);
int NetSockSendTo(NetSocket* socket, const void* data, int length, int flags, const SOCKADDR* to, int toLength);
int NetSockRecvFrom(NetSocket* socket, void* buffer, int size, int flags, SOCKADDR* from, int* fromLength);
// "bind" (also with a null socket: the record bound to port `value` into
// *(NetSocket**)out), "conn"/"peer", "prot", "stat".
int NetSockInfo(NetSocket* socket, std::uint32_t selector, std::int32_t value, void* out, int length);
int NetSockSetCallback(NetSocket* socket, int flags, std::uint32_t periodMs, void* user, NetSockCallback routine);
// The Windows Sockets error of the calling thread's last socket call (for
// modules that tell a port in use from other bind failures).
int NetSockLastError();

// ---- name lookups ---------------------------------------------------------

// A name lookup. state: 0 pending, 1 done, -1 host not found, -2 malformed
// dotted address. The caller and the lookup thread share the record; the
// second of their two releases frees it (the caller's is Free()).
struct NetLookup {
  std::atomic<int> state{0};
  std::atomic<std::uint32_t> address{0};  // host order, once done
  char name[64] = {};
  std::atomic<int> releases{0};
  int Done() const { return state.load(std::memory_order_acquire); }
  void Free();
};
// Null when the time limit is negative (it is not used otherwise).
NetLookup* NetSockLookup(const char* host, int timeLimitMs);

// ---- addresses ------------------------------------------------------------

// The local IPv4 address (host order) that routes toward the private probe
// address (a setting; nothing is ever sent to it).
std::uint32_t NetSockLocalAddress();
// This machine's IPv4 address (host order) toward a target address; 0 when
// none is known.
std::uint32_t NetSockAddressToward(std::uint32_t target);
// 0, -1 when the lengths differ, -3 for a target other than IPv4.
int NetSockRouteAddress(const SOCKADDR* target, int length, SOCKADDR* result, int size);
// The probe addresses (host order): set by the engine from its settings.
void NetSockSetProbeAddresses(std::uint32_t privateProbe, std::uint32_t publicProbe);
std::uint32_t NetSockPublicProbe();
// Where LAN advertisements and broadcast datagrams go (host order). Until
// the engine sets it from its settings: 127.0.0.1 and port 9999, so that
// nothing leaves the machine. An address or port of 0 keeps that default.
void NetSockSetBroadcast(std::uint32_t address, int port);
std::uint32_t NetSockBroadcastAddress();
int NetSockBroadcastPort();

// ---- idle routines --------------------------------------------------------

// 0, -1 already registered, -2 all 32 places taken.
int NetSockAddIdle(NetIdleFn routine, void* user);
int NetSockRemoveIdle(NetIdleFn routine, void* user);
// Runs every idle routine now (at most once per 5 ms while the module is open).
void NetSockRunIdle();

// ---- address, time and text routines --------------------------------------

// Dotted text in one static buffer, overwritten by the next call.
const char* NetInetText(std::uint32_t address);
// Host order, 0 when malformed.
std::uint32_t NetInetParse(const char* text);
char* NetAddrToText(const SOCKADDR* address, char* buffer, int size);
int NetAddrFromText(SOCKADDR* address, const char* text);
// Bits: 1 a non-zero address, 2 a port after a colon, 4 a second port (only
// with `port2`). `address` host order.
int NetAddrPortParse(const char* text, std::uint32_t* address, int* port, int* port2);
int NetSockAddrParse(SOCKADDR* address, const char* text);
int NetAddrHexText(char* buffer64, const void* address);
int NetAddrCompare(const SOCKADDR* a, const SOCKADDR* b);
std::uint16_t NetSwap16(std::uint16_t v);
std::uint32_t NetSwap32(std::uint32_t v);
// The four socket-address accessors in host order.
std::uint32_t NetAddrGetAddr(const SOCKADDR* a);
int NetAddrGetPort(const SOCKADDR* a);
void NetAddrInit(SOCKADDR* a, std::uint32_t address, int port);

struct NetDate {
  int second, minute, hour;
  int day;    // 1-31
  int month;  // 0-11
  int year;   // - 1900
  int yearDay;
  int daylight;  // 0
};
// Seconds since 1970; 0 when the text names no valid time.
std::uint32_t NetTimeFromText(const char* text);
NetDate NetTimeToDate(std::uint32_t seconds);
// 0 for a date outside the seconds an unsigned 32-bit count holds.
std::uint32_t NetDateToTime(const NetDate& date);

// Always terminated; the characters written.
int NetPrintf(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int NetPrintfV(char* buffer, int size, const char* format, va_list args);
// Copies with termination (truncated to the buffer); the buffer.
char* NetStrCopy(char* buffer, const char* text, int size);
// At most n characters into a buffer of `size`; the characters copied.
int NetStrCopyN(char* buffer, int size, const char* text, int n);
// Appends within `size`; the new length.
int NetStrAppend(char* buffer, int size, const char* text);
// Without regard to ASCII letter case.
int NetStrICmp(const char* a, const char* b);
int NetStrNICmp(const char* a, const char* b, int n);
const char* NetStrIStr(const char* haystack, const char* needle);
