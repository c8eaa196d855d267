// The socket layer's module and sockets: start-up, the receive thread that
// holds one datagram per datagram socket, the idle thread, the status and
// control selectors, the error map and the translation table.
#include "engine/bridge/netlib/netsock.h"

#include <cstring>
#include <mutex>

#include "engine/bridge/netlib/netsock_internal.h"
#include "platform/base/handles.h"
#include "platform/base/sync.h"
#include "platform/base/sysinfo.h"
#include "platform/base/threads.h"
#include "platform/net/winsock.h"

namespace netsock {

Module* g_module = nullptr;

// The state the layer keeps from before its start-up (the status "open" is
// answered closed too, and settings may be given before the first open).
Globals& TheGlobals() {
  static Globals* g = new Globals;
  return *g;
}

int MapError(int result) { return result >= 0 ? result : MapErrorCode(WSAGetLastError()); }

int MapErrorCode(int error) {
  switch (error) {
    case WSA_IO_PENDING:
    case WSAEWOULDBLOCK:
    case WSAECONNRESET:
      return 0;
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
      return -5;
    case WSAENOTCONN:
      return -2;
    case WSAECONNREFUSED:
      return -6;
    case WSAEINVAL:
      return -11;
    default:
      return -7;
  }
}

bool IsDatagram(const NetSocket* s) { return s->type == SOCK_DGRAM || s->type == SOCK_RAW; }

void Wake() {
  if (g_module) SetEvent(g_module->wake);
}

void Translate(const SOCKADDR* in, SOCKADDR* out) {
  std::memcpy(out, in, sizeof *out);
  Module* m = g_module;
  // Every send asks: an empty table costs no lock.
  if (!m || !m->mapped.load(std::memory_order_acquire)) return;
  NetLockEnter(nullptr);
  const std::uint32_t address = NetAddrGetAddr(in);
  const int port = NetAddrGetPort(in);
  for (const MapEntry& e : m->map) {
    if (e.replacement == 0) break;
    if ((address & e.mask) != e.matched) continue;
    if (e.matchedPort != 0 && port != 0 && e.matchedPort != port) continue;
    NetAddrInit(out, e.replacement, e.replacementPort != 0 ? e.replacementPort : port);
    break;
  }
  NetLockLeave(nullptr);
}

namespace {

// ---- the receive thread ----------------------------------------------------

// The receive tick of a datagram just held, in bytes 8-11 of its source
// address. Under the record's lock.
void StampArrival(NetSocket* s) {
  if (s->type == SOCK_STREAM) return;
  const std::uint32_t tick = NetSwap32(NetSockTick());
  std::memcpy(reinterpret_cast<char*>(&s->source) + 8, &tick, 4);
}

// The socket's receive routine, when it asks to be called for every
// datagram. Called without the record's lock, so that a routine reading
// other sockets never holds two record locks.
void CallOnArrival(NetSocket* s) {
  if (!(s->callbackFlags & kNetSockCallOnReceive) || !s->routine) return;
  s->lastCall.store(~0u);
  s->routine(s, 0, s->user);
  s->lastCall.store(NetSockTick());
}

// Under the record's lock; true when a datagram arrived at once.
bool PostReceive(NetSocket* s) {
  if (s->held != 0 || s->pending || s->isVirtual) return false;
  const SOCKET os = s->os.load();
  if (os == INVALID_SOCKET) return false;
  WSABUF buf{kNetSockRecvBuffer, reinterpret_cast<char*>(s->buffer)};
  DWORD bytes = 0;
  s->recvFlags = 0;
  s->recvFromLength = sizeof s->recvFrom;
  std::memset(&s->recvFrom, 0, sizeof s->recvFrom);
  const int r = s->type == SOCK_STREAM
                    ? WSARecv(os, &buf, 1, &bytes, &s->recvFlags, &s->overlapped, nullptr)
                    : WSARecvFrom(os, &buf, 1, &bytes, &s->recvFlags, &s->recvFrom, &s->recvFromLength,
                                  &s->overlapped, nullptr);
  if (r == 0) {
    s->held = int(bytes);
    std::memcpy(&s->source, &s->recvFrom, sizeof s->source);
    StampArrival(s);
    return s->held > 0;
  }
  const int error = WSAGetLastError();
  if (error == WSA_IO_PENDING) {
    s->pending = true;
    return false;
  }
  s->held = -error;
  s->lastError = error;
  return false;
}

// Under the record's lock: a pending receive that has finished. True when
// it brought a datagram.
bool Collect(NetSocket* s) {
  if (!s->pending) return false;
  const SOCKET os = s->os.load();
  DWORD bytes = 0, flags = 0;
  if (os != INVALID_SOCKET && WSAGetOverlappedResult(os, &s->overlapped, &bytes, FALSE, &flags)) {
    s->pending = false;
    s->held = int(bytes);
    std::memcpy(&s->source, &s->recvFrom, sizeof s->source);
    StampArrival(s);
    return s->held > 0;
  }
  if (os == INVALID_SOCKET || WSAGetLastError() != WSA_IO_INCOMPLETE) s->pending = false;
  return false;
}

bool Listed(const NetSocket* s) {
  for (NetSocket* i = g_module->sockets; i; i = i->next)
    if (i == s) return true;
  return false;
}

// The one receive thread of every datagram socket. The global lock comes
// before the receive-event lock everywhere, and no record lock is held
// while another is taken.
//
// A routine that only tries its module's lock may find it busy and leave
// the datagram where it is; such a datagram is offered to it again after a
// short wait instead of waiting for the routine's next periodic call (or
// for ever, without one).
constexpr DWORD kRetryMs = 2;

DWORD ReceiveThread(LPVOID) {
  Module* m = g_module;
  HANDLE events[MAXIMUM_WAIT_OBJECTS];
  NetSocket* listed[MAXIMUM_WAIT_OBJECTS];
  while (m->receiving.load()) {
    NetLockEnter(nullptr);
    NetLockEnter(&m->recvEventLock);
    DWORD n = 1;
    bool untaken = false;
    events[0] = m->wake;
    listed[0] = nullptr;
    for (NetSocket* s = m->sockets; s && n < MAXIMUM_WAIT_OBJECTS; s = s->next) {
      if (!IsDatagram(s) || s->isVirtual || s->os.load() == INVALID_SOCKET) continue;
      NetLockEnter(&s->recvLock);
      const bool waiting = s->held != 0;  // left by the last call
      bool arrived = false;
      if (!waiting) {
        arrived = Collect(s);
        if (s->held == 0) arrived = PostReceive(s) || arrived;
      }
      NetLockLeave(&s->recvLock);
      if (arrived || waiting) CallOnArrival(s);
      NetLockEnter(&s->recvLock);
      const bool wait = s->held == 0 && s->pending;
      untaken = untaken || (s->held != 0 && (s->callbackFlags & kNetSockCallOnReceive) && s->routine);
      NetLockLeave(&s->recvLock);
      if (!wait) continue;
      events[n] = s->overlapped.hEvent;
      listed[n] = s;
      ++n;
    }
    NetLockLeave(&m->recvEventLock);
    NetLockLeave(nullptr);
    const DWORD r = WaitForMultipleObjects(n, events, FALSE, untaken ? kRetryMs : INFINITE);
    if (r >= WAIT_OBJECT_0 + 1 && r < WAIT_OBJECT_0 + n) {
      NetLockEnter(nullptr);
      NetLockEnter(&m->recvEventLock);
      if (Listed(listed[r - WAIT_OBJECT_0])) ResetEvent(events[r - WAIT_OBJECT_0]);
      NetLockLeave(&m->recvEventLock);
      NetLockLeave(nullptr);
    } else if (r == WAIT_FAILED) {
      // A socket closed between the list and the wait: its event is gone.
      Sleep(1);
    }
  }
  return 0;
}

// ---- the idle thread ----------------------------------------------------------

void RunIdleRoutines(Module* m) {
  const std::uint32_t tick = NetSockTick();
  for (int i = 0; i < m->idleCount; ++i) m->idle[i].routine(m->idle[i].user, tick);
}

DWORD IdleThread(LPVOID) {
  Module* m = g_module;
  while (m->running.load()) {
    if (NetLockTry(&m->idleLock)) {
      RunIdleRoutines(m);
      NetLockLeave(&m->idleLock);
    }
    Sleep(50);
  }
  return 0;
}

// The first idle routine: the sockets' periodic calls, then the records
// that closed sockets left behind.
void ReleaseRoutine(void*, std::uint32_t) {
  Module* m = g_module;
  NetLockEnter(nullptr);
  for (NetSocket* s = m->sockets; s; s = s->next) {
    if (s->period == 0 || !s->routine) continue;
    const std::uint32_t last = s->lastCall.load();
    if (last == ~0u || NetSockTick() - last <= s->period) continue;
    s->lastCall.store(~0u);
    s->routine(s, 0, s->user);
    s->lastCall.store(NetSockTick());
  }
  while (NetSocket* s = m->released) {
    m->released = s->nextRelease;
    FreeRecord(s);
  }
  NetLockLeave(nullptr);
}

}  // namespace

void FreeRecord(NetSocket* s) {
  NetLockDestroy(&s->recvLock);
  if (s->overlapped.hEvent) WSACloseEvent(s->overlapped.hEvent);
  s->~NetSocket();
  NetMemFree(s, kTag);
}

NetSocket* NewRecord(int family, int type, int protocol) {
  void* memory = NetMemAlloc(sizeof(NetSocket), kTag, NetMemGroupCurrent());
  if (!memory) return nullptr;
  NetSocket* s = new (memory) NetSocket;
  s->family = family;
  s->type = type;
  s->protocol = protocol;
  s->overlapped.hEvent = WSACreateEvent();
  NetLockInit(&s->recvLock, "recvthread");
  return s;
}

void Link(NetSocket* s) {
  NetLockEnter(nullptr);
  s->next = g_module->sockets;
  g_module->sockets = s;
  NetLockLeave(nullptr);
}

}  // namespace netsock


int NetSockStartup() {
  using namespace netsock;
  static std::mutex startLock;
  std::lock_guard<std::mutex> g(startLock);
  if (g_module) return -1;
  Module* m = new Module;
  m->group = NetMemGroupCurrent();
  NetLockInit(&m->idleLock, "netsock-idle");
  m->idle[0] = {&ReleaseRoutine, nullptr};
  m->idleCount = 1;
  WSADATA data;
  if (WSAStartup(0x0002, &data) == 0) m->version = std::uint16_t((data.wVersion & 0xFF) << 8 | data.wVersion >> 8);
  m->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  NetLockInit(&m->recvEventLock, "recv-event-crit");
  m->running = true;
  m->receiving = true;
  g_module = m;
  // Both threads would run at the highest priority; an unprivileged
  // process cannot raise them, so the priority is only asked for.
  HANDLE idle = CreateThread(nullptr, 0, &IdleThread, nullptr, 0, nullptr);
  SetThreadPriority(idle, THREAD_PRIORITY_HIGHEST);
  CloseHandle(idle);
  HANDLE receive = CreateThread(nullptr, 0, &ReceiveThread, nullptr, 0, nullptr);
  SetThreadPriority(receive, THREAD_PRIORITY_HIGHEST);
  CloseHandle(receive);
  return 0;
}

void NetSockSetConnectionStatus(int connected, std::int32_t online) {
  using namespace netsock;
  TheGlobals().connected.store(connected);
  TheGlobals().online.store(online);
}

std::int32_t NetSockStatus(std::uint32_t selector, void* out) {
  using namespace netsock;
  if (selector == NetFourCC("open")) return g_module ? 1 : 0;
  if (!g_module) return -1;
  if (selector == NetFourCC("addr")) return std::int32_t(NetSockLocalAddress());
  if (selector == NetFourCC("conn"))
    return std::int32_t(TheGlobals().connected.load() ? NetFourCC("+onl") : NetFourCC("-dsc"));
  if (selector == NetFourCC("macx")) {
    std::uint8_t mac[6];
    if (!out || !platform::FirstHardwareAddress(mac)) return -1;
    std::memcpy(out, mac, 6);
    return 1;
  }
  if (selector == NetFourCC("bbnd")) return 1;
  if (selector == NetFourCC("onln")) return TheGlobals().online.load();
  if (selector == NetFourCC("type")) return 4;
  return -1;
}

namespace netsock {

// "poll": waits up to `ms` for one of at most 8 sockets to be readable or
// in error. A datagram the receive thread already holds counts as readable
// at once: the system socket no longer shows it.
int Poll(NetSocket** list, int ms) {
  NetSocket* unique[8];
  int n = 0;
  for (int i = 0; list && list[i] && n < 8; ++i) {
    bool seen = false;
    for (int j = 0; j < n; ++j) seen = seen || unique[j] == list[i];
    if (!seen) unique[n++] = list[i];
  }
  int held = 0;
  WSAPOLLFD fds[8];
  ULONG count = 0;
  for (int i = 0; i < n; ++i) {
    NetLockEnter(&unique[i]->recvLock);
    held += unique[i]->held > 0;
    NetLockLeave(&unique[i]->recvLock);
    const SOCKET os = unique[i]->os.load();
    if (os == INVALID_SOCKET) continue;
    fds[count++] = WSAPOLLFD{os, POLLRDNORM, 0};
  }
  if (held) return held;
  if (count == 0) {
    Sleep(DWORD(ms < 0 ? 0 : ms));
    return 0;
  }
  return MapError(WSAPoll(fds, count, ms < 0 ? 0 : ms));
}

}  // namespace netsock

int NetSockControl(NetSocket* socket, std::uint32_t selector, std::int32_t value, void* pointer, void* pointer2) {
  using namespace netsock;
  Module* m = g_module;
  if (!m) return -1;
  Globals& g = TheGlobals();
  if (selector == NetFourCC("ladr")) {
    g.localOverride.store(std::uint32_t(value));
    return 0;
  }
  if (selector == NetFourCC("madr")) {
    if (!pointer || !pointer2) return -1;
    Translate(static_cast<const SOCKADDR*>(pointer), static_cast<SOCKADDR*>(pointer2));
    return 0;
  }
  if (selector == NetFourCC("poll")) return Poll(static_cast<NetSocket**>(pointer), value);
  if (selector == NetFourCC("push")) {
    if (!socket || !pointer || value < 0) return -1;
    NetLockEnter(&socket->recvLock);
    // A receive in flight writes into the same buffer.
    if (socket->pending) {
      NetLockLeave(&socket->recvLock);
      return -1;
    }
    const int n = value > kNetSockRecvBuffer ? kNetSockRecvBuffer : value;
    std::memcpy(socket->buffer, pointer, std::size_t(n));
    if (pointer2)
      std::memcpy(&socket->source, pointer2, sizeof socket->source);
    else
      std::memset(&socket->source, 0, sizeof socket->source);
    socket->held = n;
    NetLockLeave(&socket->recvLock);
    CallOnArrival(socket);
    return 0;
  }
  if (selector == NetFourCC("sdcb")) {
    std::lock_guard<std::mutex> lock(g.hookLock);
    g.hook = reinterpret_cast<NetSockSendHook>(pointer);
    g.hookUser = pointer2;
    return 0;
  }
  if (selector == NetFourCC("vadd") || selector == NetFourCC("vdel")) {
    const bool add = selector == NetFourCC("vadd");
    NetLockEnter(nullptr);
    int result = add ? -1 : 0;
    for (std::uint16_t& port : m->virtualPorts) {
      if (add && port == 0) {
        port = std::uint16_t(value);
        result = 0;
        break;
      }
      if (!add && port == std::uint16_t(value)) port = 0;
    }
    NetLockLeave(nullptr);
    return result;
  }
  if (selector == NetFourCC("xdns")) {
    m->dns = value;
    return 0;
  }
  if (selector == NetFourCC("xmap") || selector == NetFourCC("xnam")) {
    if (!pointer || value < 0) return -1;
    const int n = value > 32 ? 32 : value;
    NetLockEnter(nullptr);
    if (selector == NetFourCC("xmap")) {
      std::memset(m->map, 0, sizeof m->map);
      std::memcpy(m->map, pointer, std::size_t(n) * sizeof(MapEntry));
      m->mapped.store(m->map[0].replacement != 0, std::memory_order_release);
    } else {
      std::memcpy(m->names, pointer, std::size_t(n) * sizeof m->names[0]);
    }
    m->lastCopied = n;
    NetLockLeave(nullptr);
    return 0;
  }
  return -1;
}

// ---- sockets ------------------------------------------------------------------

NetSocket* NetSockOpen(int family, int type, int protocol) {
  using namespace netsock;
  if (!g_module) return nullptr;
  const SOCKET os = WSASocketW(family, type, protocol, nullptr, 0, WSA_FLAG_OVERLAPPED);
  if (os == INVALID_SOCKET) return nullptr;
  ULONG nonBlocking = 1;
  ioctlsocket(os, FIONBIO, &nonBlocking);
  if (type == SOCK_DGRAM) {
    const int on = 1;
    setsockopt(os, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
  }
  NetSocket* s = NewRecord(family, type, protocol);
  if (!s) {
    closesocket(os);
    return nullptr;
  }
  s->os.store(os);
  Link(s);
  return s;
}

NetSocket* NetSockImport(SOCKET os) {
  using namespace netsock;
  if (!g_module || os == INVALID_SOCKET) return nullptr;
  NetLockEnter(nullptr);
  for (NetSocket* s = g_module->sockets; s; s = s->next)
    if (s->os.load() == os) {
      NetLockLeave(nullptr);
      return s;
    }
  NetLockLeave(nullptr);
  int type = 0, len = sizeof type;
  if (getsockopt(os, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &len) != 0) return nullptr;
  NetSocket* s = NewRecord(AF_INET, type, 0);
  if (!s) return nullptr;
  s->os.store(os);
  s->imported = true;
  int alen = sizeof s->local;
  getsockname(os, &s->local, &alen);
  alen = sizeof s->peer;
  getpeername(os, &s->peer, &alen);
  Link(s);
  return s;
}

namespace netsock {
int CloseRecord(NetSocket* s, bool closeSystemSocket) {
  Module* m = g_module;
  if (!m || !s) return -1;
  NetLockEnter(nullptr);
  NetLockEnter(&m->recvEventLock);
  for (NetSocket** p = &m->sockets; *p; p = &(*p)->next)
    if (*p == s) {
      *p = s->next;
      break;
    }
  const SOCKET os = s->os.exchange(INVALID_SOCKET);
  s->closed = true;
  if (os != INVALID_SOCKET) {
    shutdown(os, SD_BOTH);
    if (closeSystemSocket) closesocket(os);
  }
  s->nextRelease = m->released;
  m->released = s;
  NetLockLeave(&m->recvEventLock);
  NetLockLeave(nullptr);
  Wake();
  return 0;
}
}  // namespace netsock

int NetSockClose(NetSocket* socket) { return netsock::CloseRecord(socket, true); }
int NetSockRelease(NetSocket* socket) { return netsock::CloseRecord(socket, false); }

int NetSockShutdown(NetSocket* socket, int how) {
  if (!socket) return -1;
  socket->shutdownBits |= std::uint8_t(1 << (how & 3));
  const SOCKET os = socket->os.load();
  if (os != INVALID_SOCKET) shutdown(os, how);
  return 0;
}

namespace netsock {
bool IsVirtualPort(int port) {
  bool found = false;
  NetLockEnter(nullptr);
  for (std::uint16_t p : g_module->virtualPorts) found = found || (p != 0 && p == port);
  NetLockLeave(nullptr);
  return found;
}
}  // namespace netsock

int NetSockBind(NetSocket* socket, const SOCKADDR* address, int length) {
  using namespace netsock;
  if (!socket || !address || length < int(sizeof(SOCKADDR))) return -11;
  SOCKADDR a;
  std::memcpy(&a, address, sizeof a);
  const std::uint32_t override = TheGlobals().localOverride.load();
  if (NetAddrGetAddr(&a) == 0 && override != 0) NetAddrInit(&a, override, NetAddrGetPort(&a));
  if (socket->type == SOCK_DGRAM && IsVirtualPort(NetAddrGetPort(&a))) {
    const SOCKET os = socket->os.exchange(INVALID_SOCKET);
    if (os != INVALID_SOCKET) closesocket(os);
    NetLockEnter(&socket->recvLock);
    // The receive thread may have posted a receive on the system socket
    // before this bind; closing it aborted that receive, and the thread
    // never collects a virtual socket's, so it is cleared here or every
    // push would find a receive in flight.
    socket->pending = false;
    socket->held = 0;
    socket->isVirtual = true;
    socket->virtualPort = std::uint16_t(NetAddrGetPort(&a));
    NetLockLeave(&socket->recvLock);
    return 0;
  }
  const SOCKET os = socket->os.load();
  if (os == INVALID_SOCKET) return -11;
  const int r = MapError(bind(os, &a, sizeof a));
  if (r != 0) return r;
  int len = sizeof socket->local;
  getsockname(os, &socket->local, &len);
  if (IsDatagram(socket)) Wake();
  return 0;
}

int NetSockConnect(NetSocket* socket, const SOCKADDR* address, int length) {
  using namespace netsock;
  if (!socket || !address || length < int(sizeof(SOCKADDR))) return -11;
  socket->status.store(0);
  const SOCKET os = socket->os.load();
  if (os == INVALID_SOCKET) return -11;
  SOCKADDR any;
  NetAddrInit(&any, 0, 0);
  const int b = NetSockBind(socket, &any, sizeof any);
  if (b != 0 && b != -11) return b;
  SOCKADDR to;
  Translate(address, &to);
  std::memcpy(&socket->peer, &to, sizeof to);
  const int r = MapError(connect(os, &to, sizeof to));
  if (r == 0) {
    int len = sizeof socket->local;
    getsockname(os, &socket->local, &len);
    if (IsDatagram(socket)) Wake();
  }
  return r;
}

int NetSockListen(NetSocket* socket, int backlog) {
  using namespace netsock;
  if (!socket) return -11;
  const SOCKET os = socket->os.load();
  if (os == INVALID_SOCKET) return -11;
  return MapError(listen(os, backlog));
}

NetSocket* NetSockAccept(NetSocket* socket, SOCKADDR* address, int* length) {
  using namespace netsock;
  if (!socket || socket->family != AF_INET) return nullptr;
  if (address && (!length || *length < int(sizeof(SOCKADDR)))) return nullptr;
  const SOCKET os = socket->os.load();
  if (os == INVALID_SOCKET) return nullptr;
  SOCKADDR from{};
  int fromLength = sizeof from;
  const SOCKET accepted = accept(os, &from, &fromLength);
  if (accepted == INVALID_SOCKET) return nullptr;
  ULONG nonBlocking = 1;
  ioctlsocket(accepted, FIONBIO, &nonBlocking);
  NetSocket* s = NewRecord(socket->family, socket->type, socket->protocol);
  if (!s) {
    closesocket(accepted);
    return nullptr;
  }
  s->os.store(accepted);
  std::memcpy(&s->peer, &from, sizeof from);
  int len = sizeof s->local;
  getsockname(accepted, &s->local, &len);
  s->status.store(1);
  Link(s);
  if (address) {
    std::memcpy(address, &from, sizeof from);
    *length = sizeof from;
  }
  return s;
}

int NetSockSendTo(NetSocket* socket, const void* data, int length, int flags, const SOCKADDR* to, int toLength) {
  using namespace netsock;
  if (!socket) return -11;
  {
    Globals& g = TheGlobals();
    NetSockSendHook hook;
    void* user;
    {
      std::lock_guard<std::mutex> lock(g.hookLock);
      hook = g.hook;
      user = g.hookUser;
    }
    if (hook) {
      const int r = hook(socket, socket->type, data, length, to, user);
      if (r > 0) return r;
    }
  }
  const SOCKET os = socket->os.load();
  if (os == INVALID_SOCKET || length < 0) return -11;
  const char* bytes = static_cast<const char*>(data);
  if (socket->type == SOCK_RAW) {
    // The caller builds the IPv4 header; the system adds its own, so only
    // its time-to-live is taken over.
    if (length < 20) return -11;
    const int ttl = std::uint8_t(bytes[8]);
    setsockopt(os, IPPROTO_IP, IP_TTL, reinterpret_cast<const char*>(&ttl), sizeof ttl);
    const int header = (bytes[0] & 0x0F) * 4;
    if (header > length) return -11;
    bytes += header;
    length -= header;
  }
  if (to) {
    if (toLength < int(sizeof(SOCKADDR))) return -11;
    SOCKADDR translated;
    Translate(to, &translated);
    return MapError(sendto(os, bytes, length, flags, &translated, sizeof translated));
  }
  return MapError(send(os, bytes, length, flags));
}

int NetSockRecvFrom(NetSocket* socket, void* buffer, int size, int flags, SOCKADDR* from, int* fromLength) {
  using namespace netsock;
  if (!socket) return -11;
  if (socket->closed) return -11;
  if (IsDatagram(socket) || socket->isVirtual) {
    NetLockEnter(&socket->recvLock);
    const int held = socket->held;
    if (size <= 0) {
      NetLockLeave(&socket->recvLock);
      return held;
    }
    int result = -1;
    if (held > 0) {
      if (from) {
        std::memcpy(from, &socket->source, sizeof socket->source);
        if (fromLength) *fromLength = sizeof socket->source;
      }
      result = size < held ? size : held;
      std::memcpy(buffer, socket->buffer, std::size_t(result));
      socket->lastError = 0;
    } else if (held < 0) {
      result = MapErrorCode(-held);
    }
    socket->held = 0;
    // The receive thread posts the next receive once the held one is gone.
    const bool wake = held != 0 && socket->lastError != WSA_IO_PENDING;
    if (socket->lastError != WSA_IO_PENDING) socket->lastError = 0;
    NetLockLeave(&socket->recvLock);
    if (wake) Wake();
    return result;
  }
  const SOCKET os = socket->os.load();
  if (os == INVALID_SOCKET || !buffer) return -11;
  const int n = recv(os, static_cast<char*>(buffer), size, flags);
  if (n == 0) return -1;  // the peer has closed
  if (n < 0) return MapError(n);
  if (from) {
    std::memcpy(from, &socket->peer, sizeof socket->peer);
    const std::uint32_t tick = NetSwap32(NetSockTick());
    std::memcpy(reinterpret_cast<char*>(from) + 8, &tick, 4);
    if (fromLength) *fromLength = sizeof socket->peer;
  }
  return n;
}

namespace netsock {
// 1 connected, 0 not (yet).
int ConnectionStatus(NetSocket* s) {
  const SOCKET os = s->os.load();
  if (s->status.load() == 0 && os != INVALID_SOCKET) {
    WSAPOLLFD fd{os, POLLWRNORM, 0};
    if (WSAPoll(&fd, 1, 0) > 0) {
      if (fd.revents & (POLLERR | POLLHUP))
        s->status.store(-1);
      else if (fd.revents & POLLWRNORM)
        s->status.store(1);
    }
  }
  if (s->status.load() == 1 && os != INVALID_SOCKET) {
    SOCKADDR peer;
    int len = sizeof peer;
    if (MapError(getpeername(os, &peer, &len)) == -2) s->status.store(-1);
  }
  return s->status.load() > 0 ? 1 : 0;
}
}  // namespace netsock

int NetSockInfo(NetSocket* socket, std::uint32_t selector, std::int32_t value, void* out, int length) {
  using namespace netsock;
  if (!socket) {
    if (selector != NetFourCC("bind") || !g_module || !out) return -1;
    int result = -1;
    NetLockEnter(nullptr);
    for (NetSocket* s = g_module->sockets; s; s = s->next) {
      const int port = s->isVirtual ? s->virtualPort : NetAddrGetPort(&s->local);
      if (port == value) {
        *static_cast<NetSocket**>(out) = s;
        result = 0;
        break;
      }
    }
    NetLockLeave(nullptr);
    return result;
  }
  if (socket->closed || (socket->os.load() == INVALID_SOCKET && !socket->isVirtual)) return -7;
  auto copyAddress = [&](const SOCKADDR& a) {
    if (!out || length < int(sizeof a)) return -1;
    std::memcpy(out, &a, sizeof a);
    return 0;
  };
  if (selector == NetFourCC("bind")) {
    if (socket->isVirtual) {
      SOCKADDR a;
      NetAddrInit(&a, 0, socket->virtualPort);
      return copyAddress(a);
    }
    SOCKADDR a{};
    int len = sizeof a;
    if (getsockname(socket->os.load(), &a, &len) != 0) return -7;
    return copyAddress(a);
  }
  if (selector == NetFourCC("conn") || selector == NetFourCC("peer")) return copyAddress(socket->peer);
  if (selector == NetFourCC("prot")) return socket->protocol;
  if (selector == NetFourCC("stat")) return ConnectionStatus(socket);
  return -1;
}

int NetSockSetCallback(NetSocket* socket, int flags, std::uint32_t periodMs, void* user, NetSockCallback routine) {
  using namespace netsock;
  if (!socket) return -1;
  NetLockEnter(nullptr);
  NetLockEnter(&socket->recvLock);
  socket->callbackFlags = flags;
  socket->period = periodMs;
  socket->user = user;
  socket->routine = routine;
  socket->lastCall.store(NetSockTick());
  NetLockLeave(&socket->recvLock);
  NetLockLeave(nullptr);
  // A datagram may already be held for the new routine.
  Wake();
  return 0;
}

int NetSockLastError() { return WSAGetLastError(); }

// ---- idle routines ------------------------------------------------------------

int NetSockAddIdle(NetIdleFn routine, void* user) {
  using namespace netsock;
  Module* m = g_module;
  if (!m || !routine) return -1;
  NetLockEnter(&m->idleLock);
  int result = 0;
  for (int i = 0; i < m->idleCount; ++i)
    if (m->idle[i].routine == routine && m->idle[i].user == user) result = -1;
  if (result == 0 && m->idleCount >= kIdlePlaces) result = -2;
  if (result == 0) m->idle[m->idleCount++] = {routine, user};
  NetLockLeave(&m->idleLock);
  return result;
}

int NetSockRemoveIdle(NetIdleFn routine, void* user) {
  using namespace netsock;
  Module* m = g_module;
  if (!m) return -1;
  NetLockEnter(&m->idleLock);
  int result = -1;
  for (int i = 0; i < m->idleCount; ++i) {
    if (m->idle[i].routine != routine || m->idle[i].user != user) continue;
    m->idle[i] = m->idle[--m->idleCount];
    result = 0;
    break;
  }
  NetLockLeave(&m->idleLock);
  return result;
}

void NetSockRunIdle() {
  using namespace netsock;
  Module* m = g_module;
  if (!m) return;
  NetLockEnter(&m->idleLock);
  const std::uint32_t now = NetSockTick();
  if (!m->ranIdle || now - m->lastRunIdle >= 5) {
    m->ranIdle = true;
    m->lastRunIdle = now;
    RunIdleRoutines(m);
  }
  NetLockLeave(&m->idleLock);
}
