#pragma once
// The socket layer's records, shared by its source files only.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/bridge/netlib/netsock.h"
#include "platform/base/wintypes.h"

struct NetSocket {
  NetSocket* next = nullptr;
  NetSocket* nextRelease = nullptr;
  int family = 0;
  int type = 0;  // 1 stream, 2 datagram, 3 raw
  int protocol = 0;
  std::atomic<int> status{0};  // 0 unknown, 1 connected, -1 failed
  bool imported = false;
  bool isVirtual = false;  // under recvLock
  std::atomic<bool> closed{false};
  std::uint8_t shutdownBits = 0;
  std::atomic<SOCKET> os{~SOCKET(0)};
  SOCKADDR local{};
  SOCKADDR peer{};
  std::uint16_t virtualPort = 0;
  // The receive and periodic routine (set under the global and record locks).
  int callbackFlags = 0;
  std::atomic<std::uint32_t> lastCall{0};  // ~0 while a call runs
  std::uint32_t period = 0;
  void* user = nullptr;
  NetSockCallback routine = nullptr;
  // The receive, under recvLock (the receive thread and NetSockRecvFrom).
  WSAOVERLAPPED overlapped{};
  NetLock recvLock;
  int lastError = 0;
  SOCKADDR recvFrom{};  // written by a receive in flight
  int recvFromLength = 0;
  DWORD recvFlags = 0;
  bool pending = false;
  SOCKADDR source{};  // of the held datagram
  int held = 0;       // bytes held; 0 none; negative: the receive's error
  std::uint8_t buffer[kNetSockRecvBuffer];
};

namespace netsock {

constexpr std::uint32_t kTag = NetFourCC("sock");
constexpr int kIdlePlaces = 32;

// An entry of the address translation table (host order), as "xmap" copies it.
struct MapEntry {
  std::uint32_t matched, mask, replacement;
  std::uint16_t matchedPort, replacementPort;
};
static_assert(sizeof(MapEntry) == 16);

struct Idle {
  NetIdleFn routine;
  void* user;
};

struct Module {
  NetSocket* sockets = nullptr;   // under the global lock
  NetSocket* released = nullptr;  // under the global lock; freed by the idle thread
  MapEntry map[32] = {};   // under the global lock
  std::atomic<bool> mapped{false};  // the table's first entry is in use
  char names[32][104] = {};
  int lastCopied = 0;
  std::uint16_t virtualPorts[32] = {};
  std::int32_t dns = 0;
  std::int32_t group = 0;
  std::uint16_t version = 0;  // major in the high byte
  std::atomic<bool> running{false}, receiving{false};
  HANDLE wake = nullptr;  // auto-reset
  NetLock recvEventLock;
  NetLock idleLock;
  Idle idle[kIdlePlaces] = {};
  int idleCount = 0;
  bool ranIdle = false;
  std::uint32_t lastRunIdle = 0;
};

// What the layer keeps whether or not it is open.
struct Globals {
  std::atomic<std::uint32_t> localOverride{0};
  std::atomic<int> connected{0};
  std::atomic<std::int32_t> online{0};
  std::mutex hookLock;
  NetSockSendHook hook = nullptr;
  void* hookUser = nullptr;
  std::atomic<std::uint32_t> privateProbe{0xC0000201u};  // 192.0.2.1
  std::atomic<std::uint32_t> publicProbe{0xC6336401u};   // 198.51.100.1
  std::atomic<std::uint32_t> broadcastAddress{0x7F000001u};
  std::atomic<int> broadcastPort{9999};
};

extern Module* g_module;
Globals& TheGlobals();
// The error map applied to every socket result.
int MapError(int result);
int MapErrorCode(int error);
void Translate(const SOCKADDR* in, SOCKADDR* out);
NetSocket* NewRecord(int family, int type, int protocol);
void FreeRecord(NetSocket* s);
void Link(NetSocket* s);

}  // namespace netsock
