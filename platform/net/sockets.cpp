// Windows Sockets on POSIX sockets. Overlapped operations that cannot finish
// at once wait in their socket's queues until the I/O thread (one epoll loop
// per process, edge-triggered) sees the socket ready and finishes them.
#include "platform/net/winsock_api.h"

#include "platform/base/handles.h"
#include "platform/base/kernel_object.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/base/threads.h"
#include "platform/net/eventselect.h"
#include "platform/net/wsafail.h"
#include "platform/crash/crash.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Winsock's values, spelled apart from the system's macros of the same names.
constexpr int kWsSolSocket = 0xFFFF;
constexpr int kWsSoReuseAddr = 0x0004;
constexpr int kWsSoBroadcast = 0x0020;
constexpr int kWsSoSndBuf = 0x1001;
constexpr int kWsSoRcvBuf = 0x1002;
constexpr int kWsSoError = 0x1007;
constexpr int kWsSoType = 0x1008;
constexpr int kWsIpprotoTcp = 6;
constexpr int kWsTcpNoDelay = 1;
constexpr int kWsIpprotoIp = 0;
constexpr int kWsIpTtl = 4;
constexpr long kWsFionbio = static_cast<long>(0x8004667Eu);
constexpr long kWsFionread = 0x4004667F;
constexpr SOCKET kInvalidSocket = ~static_cast<SOCKET>(0);
constexpr int kSocketError = -1;
constexpr ULONG_PTR kStatusPending = 0x103;
constexpr int kIoPending = 997;
constexpr int kIoIncomplete = 996;
constexpr int kOperationAborted = 995;
constexpr int kMaxBuffers = 8;

// One mapping of errno values for both socket styles of this folder.
int WsaFromErrno(int e) { return e == 0 ? 0 : ws::WSAErrorFromErrno(e); }

void SetWsa(int code) { SetLastError(static_cast<DWORD>(code)); }
int FailErrno() { return WsaFail(WsaFromErrno(errno)); }

std::atomic<int> g_startups{0};

bool Started() {
  if (g_startups.load(std::memory_order_acquire) > 0) return true;
  SetWsa(10093);  // WSANOTINITIALISED
  return false;
}

// ---- completion ports ----------------------------------------------------

struct Completion {
  DWORD bytes;
  ULONG_PTR key;
  WSAOVERLAPPED* overlapped;
  bool ok;
  int error;
};

// A port releases at most `concurrency` threads at a time, as on Windows: a
// thread counts as running from the moment a take hands it packets until
// it comes back for more. A packet that arrives while the running takers
// are at their limit wakes nobody; the taker finds it when it comes back.
// So a busy receiver takes whole batches without a single wake-up, and an
// idle port wakes one thread for the first packet of a burst only.
class CompletionPort : public platform::KernelObject, public std::enable_shared_from_this<CompletionPort> {
 public:
  explicit CompletionPort(DWORD concurrency)
      : KernelObject(platform::ObjectKind::Other), concurrency_(concurrency != 0 ? concurrency : Processors()) {}
  void Post(const Completion& c) {
    bool wake;
    {
      std::lock_guard<std::mutex> g(mu_);
      wake = queue_.empty() && running_ < concurrency_;
      queue_.push_back(c);
    }
    if (wake) cv_.notify_one();
  }
  // Takes up to `max` packets, oldest first; 0 after `ms` without any.
  std::size_t Take(Completion* out, std::size_t max, DWORD ms) {
    std::unique_lock<std::mutex> g(mu_);
    Leave(g);
    auto ready = [&] { return !queue_.empty() && running_ < concurrency_; };
    if (ms == 0xFFFFFFFFu) {
      cv_.wait(g, ready);
    } else if (!cv_.wait_for(g, std::chrono::milliseconds(ms), ready)) {
      return 0;
    }
    std::size_t n = 0;
    while (n < max && !queue_.empty()) {
      out[n++] = queue_.front();
      queue_.pop_front();
    }
    ++running_;
    t_running.port = shared_from_this();
    // Packets left over (a take of one at a time) go to another thread
    // when the limit allows one more.
    const bool more = !queue_.empty() && running_ < concurrency_;
    g.unlock();
    if (more) cv_.notify_one();
    return n;
  }

 private:
  static DWORD Processors() {
    const unsigned n = std::thread::hardware_concurrency();
    return n != 0 ? n : 1;
  }
  // The calling thread stops counting as running on the port it last took
  // from (this one, or another whose lock is taken apart from ours).
  void Leave(std::unique_lock<std::mutex>& g) {
    std::shared_ptr<CompletionPort> last = t_running.port.lock();
    t_running.port.reset();
    if (!last) return;
    if (last.get() == this) {
      --running_;
      return;
    }
    g.unlock();
    last->Release();
    g.lock();
  }
  void Release() {
    bool wake;
    {
      std::lock_guard<std::mutex> g(mu_);
      --running_;
      wake = !queue_.empty() && running_ < concurrency_;
    }
    if (wake) cv_.notify_one();
  }
  // A thread that ends while it counts as running no longer holds the
  // port's other threads back.
  struct Running {
    std::weak_ptr<CompletionPort> port;
    ~Running() {
      if (auto p = port.lock()) p->Release();
    }
  };

  static thread_local Running t_running;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Completion> queue_;
  const DWORD concurrency_;
  DWORD running_ = 0;  // threads released by Take that have not come back
};
thread_local CompletionPort::Running CompletionPort::t_running;

// ---- sockets and their pending operations --------------------------------

enum class OpKind { kRecv, kSend, kAccept };

struct Sock;

struct Op {
  OpKind kind;
  WSAOVERLAPPED* ov;
  iovec iov[kMaxBuffers];
  int iovcnt;
  std::size_t total;
  std::size_t done;  // stream sends: bytes already written
  SOCKADDR* from;
  int* fromlen;
  sockaddr_in to;
  bool hasTo;
  // An accept: waits in the listening socket's receives for a connection,
  // then (with its data length above 0) in the accepted socket's receives
  // for the first data. It reports to the listening socket's port.
  std::shared_ptr<Sock> target;
  char* out;
  DWORD dataLength, localLength, remoteLength;
  bool reroute;
  std::shared_ptr<CompletionPort> port;
  ULONG_PTR key;
};

struct Sock {
  std::uint64_t id = 0;
  int fd = -1;
  int type = 0;  // SOCK_STREAM 1, SOCK_DGRAM 2
  std::mutex mu;
  bool closed = false;
  // False once a receive found nothing to read; the I/O thread sets it again
  // when the socket signals new data (edge-triggered, so no edge is missed).
  bool readable = true;
  // Datagram sockets are watched one event at a time: armed while an
  // operation waits for the socket, so that datagrams arriving while the
  // receives are being taken care of already wake no thread.
  std::uint32_t armed = 0;  // the events the socket is watched for, 0 when it is not
  WSAOVERLAPPED* starting = nullptr;  // the operation whose call is running
  std::deque<Op> recvs;
  std::deque<Op> sends;
  std::shared_ptr<CompletionPort> port;
  ULONG_PTR key = 0;
};

struct Registry {
  // Read on every socket call of every thread, written only when a socket
  // opens or closes: readers share it instead of queueing behind each other.
  std::shared_mutex mu;
  std::unordered_map<int, std::shared_ptr<Sock>> byFd;
  std::unordered_map<std::uint64_t, std::shared_ptr<Sock>> byId;
  std::uint64_t nextId = 1;
  int epfd = -1;
  int wakefd = -1;
  std::thread loop;
};

Registry& Reg() {
  static Registry* r = new Registry;  // the I/O thread may outlive static destructors
  return *r;
}

std::shared_ptr<Sock> FindSock(SOCKET s) {
  if (s == kInvalidSocket || s > 0x7FFFFFFF) return nullptr;
  Registry& r = Reg();
  std::shared_lock<std::shared_mutex> g(r.mu);
  auto it = r.byFd.find(static_cast<int>(s));
  return it == r.byFd.end() ? nullptr : it->second;
}

ULONG_PTR LoadStatus(const WSAOVERLAPPED* ov) {
  return std::atomic_ref<const ULONG_PTR>(ov->Internal).load(std::memory_order_acquire);
}

// Stores the result and tells the waiters. Called with the socket's lock
// held, so WSAGetOverlappedResult (which takes it too) never sees the status
// without the event, and the record is not reused before the signal.
void Complete(Sock& s, Op& op, std::size_t bytes, int error, DWORD flags) {
  WSAOVERLAPPED* ov = op.ov;
  HANDLE ev = ov->hEvent;
  ov->InternalHigh = bytes;
  ov->Offset = flags;
  std::atomic_ref<ULONG_PTR>(ov->Internal).store(static_cast<ULONG_PTR>(error), std::memory_order_release);
  // As on Windows, an operation that fails at once (its call returns the
  // error) queues no packet: the caller has already learnt the outcome.
  const std::shared_ptr<CompletionPort>& port = op.reroute ? op.port : s.port;
  if (port && !(error != 0 && ov == s.starting))
    port->Post({static_cast<DWORD>(bytes), op.reroute ? op.key : s.key, ov, error == 0, error});
  if (ev != nullptr) SetEvent(ev);
}

void ProgressRecvs(Sock& s);
bool TakeConnection(Sock& s, Op& op);

// Runs the queued receives (on a listening socket, the accepts) while data
// or connections are there. Returns with the lock held.
void ProgressRecvs(Sock& s) {
  while (!s.recvs.empty() && !s.closed) {
    Op& op = s.recvs.front();
    if (op.kind == OpKind::kAccept) {
      if (!TakeConnection(s, op)) return;
      continue;
    }
    sockaddr_in from{};
    msghdr m{};
    m.msg_iov = op.iov;
    m.msg_iovlen = static_cast<std::size_t>(op.iovcnt);
    if (op.from != nullptr) {
      m.msg_name = &from;
      m.msg_namelen = sizeof from;
    }
    ssize_t n = ::recvmsg(s.fd, &m, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      s.readable = false;
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    if (op.from != nullptr && n >= 0) {
      int want = op.fromlen != nullptr ? *op.fromlen : 16;
      std::memcpy(op.from, &from, static_cast<std::size_t>(want < 16 ? want : 16));
      if (op.fromlen != nullptr) *op.fromlen = 16;
    }
    if (n < 0) {
      int e = errno == ECONNREFUSED && s.type == 2 ? 10054 : WsaFromErrno(errno);
      Complete(s, op, 0, e, 0);
    } else if (s.type == 2 && (m.msg_flags & MSG_TRUNC) != 0) {
      Complete(s, op, op.total, 10040, 0);  // WSAEMSGSIZE: the datagram did not fit
    } else {
      Complete(s, op, static_cast<std::size_t>(n), 0, 0);
    }
    s.recvs.pop_front();
  }
}

void ProgressSends(Sock& s) {
  while (!s.sends.empty() && !s.closed) {
    Op& op = s.sends.front();
    // Skip what a stream send already wrote.
    iovec iov[kMaxBuffers];
    int cnt = 0;
    std::size_t skip = op.done;
    for (int i = 0; i < op.iovcnt; ++i) {
      if (skip >= op.iov[i].iov_len) {
        skip -= op.iov[i].iov_len;
        continue;
      }
      iov[cnt].iov_base = static_cast<char*>(op.iov[i].iov_base) + skip;
      iov[cnt].iov_len = op.iov[i].iov_len - skip;
      skip = 0;
      ++cnt;
    }
    msghdr m{};
    m.msg_iov = iov;
    m.msg_iovlen = static_cast<std::size_t>(cnt);
    if (op.hasTo) {
      m.msg_name = &op.to;
      m.msg_namelen = sizeof op.to;
    }
    ssize_t n = ::sendmsg(s.fd, &m, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Complete(s, op, op.done, WsaFromErrno(errno), 0);
    } else {
      op.done += static_cast<std::size_t>(n);
      if (s.type == 1 && op.done < op.total) continue;
      Complete(s, op, op.done, 0, 0);
    }
    s.sends.pop_front();
  }
}

constexpr std::uint32_t kStreamEvents = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;

void WatchAgain(Sock& s);

// The front accept of a listening socket takes the next connection; false
// when none is waiting. The connection moves onto the accept socket's own
// descriptor number, so that its handle stays what the caller made; the
// accept then waits there for the first data (or ends at once without a
// data length). Called with the listening socket's lock held; takes the
// accept socket's.
bool TakeConnection(Sock& s, Op& front) {
  sockaddr_in peer{};
  socklen_t peerLength = sizeof peer;
  // Taken without blocking whatever the listening socket's own mode.
  const int mode = ::fcntl(s.fd, F_GETFL);
  const bool blocking = mode >= 0 && (mode & O_NONBLOCK) == 0;
  if (blocking) ::fcntl(s.fd, F_SETFL, mode | O_NONBLOCK);
  const int fd = ::accept4(s.fd, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
  const int acceptError = errno;
  if (blocking) ::fcntl(s.fd, F_SETFL, mode);
  errno = acceptError;
  if (fd < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      s.readable = false;
      return false;
    }
    // A connection that went before it was taken is not an accept's end.
    if (errno == EINTR || errno == ECONNABORTED) return true;
    Complete(s, front, 0, WsaFromErrno(errno), 0);
    s.recvs.pop_front();
    return true;
  }
  Op op = front;
  s.recvs.pop_front();
  Sock& t = *op.target;
  std::lock_guard<std::mutex> g(t.mu);
  if (t.closed) {
    ::close(fd);
    Complete(s, op, 0, kOperationAborted, 0);
    return true;
  }
  const int moved = ::dup2(fd, t.fd);
  const int moveError = errno;
  ::close(fd);
  if (moved < 0) {
    Complete(s, op, 0, WsaFromErrno(moveError), 0);
    return true;
  }
  // The unconnected socket that the number held has gone, and its watch with
  // it: the connection is watched in its place.
  WatchAgain(t);
  sockaddr_in local{};
  socklen_t localLength = sizeof local;
  ::getsockname(t.fd, reinterpret_cast<sockaddr*>(&local), &localLength);
  char* addresses = op.out + op.dataLength;
  std::memset(addresses, 0, op.localLength + op.remoteLength);
  std::memcpy(addresses, &local, 16);
  std::memcpy(addresses + op.localLength, &peer, 16);
  if (op.dataLength == 0) {
    Complete(t, op, 0, 0, 0);
    return true;
  }
  op.kind = OpKind::kRecv;
  op.iov[0].iov_base = op.out;
  op.iov[0].iov_len = op.dataLength;
  op.iovcnt = 1;
  op.total = op.dataLength;
  op.from = nullptr;
  op.fromlen = nullptr;
  // An accept that fails while its call runs reports through the call alone.
  WSAOVERLAPPED* const starting = t.starting;
  if (s.starting == op.ov) t.starting = op.ov;
  t.recvs.push_front(op);
  t.readable = true;
  ProgressRecvs(t);
  t.starting = starting;
  return true;
}
constexpr std::uint32_t kDatagramEvents = EPOLLET | EPOLLONESHOT;  // armed by Rearm

// A datagram socket with operations still waiting is watched again, for the
// directions that wait only (a datagram socket can nearly always send). The
// kernel reports a socket that is ready at this point at once, so nothing
// that arrived since the last attempt is missed. Called with the lock held.
void Rearm(Sock& s) {
  if (s.type != 2 || s.closed) return;
  const std::uint32_t want = (s.recvs.empty() ? 0u : std::uint32_t{EPOLLIN}) | (s.sends.empty() ? 0u : std::uint32_t{EPOLLOUT});
  if ((s.armed & want) == want) return;
  epoll_event ev{};
  ev.events = kDatagramEvents | want | s.armed;
  ev.data.u64 = s.id;
  if (::epoll_ctl(Reg().epfd, EPOLL_CTL_MOD, s.fd, &ev) == 0) s.armed = want | s.armed;
}

void AbortAll(Sock& s) {
  for (Op& op : s.recvs) Complete(s, op, 0, kOperationAborted, 0);
  for (Op& op : s.sends) Complete(s, op, op.done, kOperationAborted, 0);
  s.recvs.clear();
  s.sends.clear();
}

void IoLoop(int epfd, int wakefd) {
  const CrashHandlerStack faultStack;
  epoll_event events[64];
  for (;;) {
    int n = ::epoll_wait(epfd, events, 64, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < n; ++i) {
      if (events[i].data.u64 == 0) {
        std::uint64_t v;
        if (::read(wakefd, &v, sizeof v) < 0) {
        }
        return;  // stop request
      }
      std::shared_ptr<Sock> s;
      {
        // A copy: the kernel's event record is packed, so its 64-bit field
        // may sit where no reference to it can be taken.
        const std::uint64_t id = events[i].data.u64;
        Registry& r = Reg();
        std::shared_lock<std::shared_mutex> g(r.mu);
        auto it = r.byId.find(id);
        if (it != r.byId.end()) s = it->second;
      }
      if (!s) continue;
      std::lock_guard<std::mutex> g(s->mu);
      // A datagram socket is no longer watched after an event, so whatever
      // the event was, its readiness to read is unknown again.
      s->armed = 0;
      if (s->type == 2 || (events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP | EPOLLRDHUP))) {
        s->readable = true;
        ProgressRecvs(*s);
      }
      if (events[i].events & (EPOLLOUT | EPOLLERR | EPOLLHUP)) ProgressSends(*s);
      Rearm(*s);
    }
  }
}

// Starts the I/O thread with the first start-up; called under the start lock.
std::mutex g_lifecycle;

void StartLoop() {
  Registry& r = Reg();
  if (r.epfd >= 0) return;
  r.epfd = ::epoll_create1(EPOLL_CLOEXEC);
  r.wakefd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = 0;
  ::epoll_ctl(r.epfd, EPOLL_CTL_ADD, r.wakefd, &ev);
  r.loop = std::thread(IoLoop, r.epfd, r.wakefd);
}

void StopLoop() {
  Registry& r = Reg();
  if (r.epfd < 0) return;
  std::uint64_t one = 1;
  if (::write(r.wakefd, &one, sizeof one) < 0) {
  }
  r.loop.join();
  std::vector<std::shared_ptr<Sock>> left;
  {
    std::lock_guard<std::shared_mutex> g(r.mu);
    for (auto& kv : r.byFd) left.push_back(kv.second);
    r.byFd.clear();
    r.byId.clear();
  }
  // Sockets still open at the last clean-up are closed, as Winsock does.
  for (auto& s : left) {
    std::lock_guard<std::mutex> g(s->mu);
    s->closed = true;
    AbortAll(*s);
    ::close(s->fd);
  }
  ::close(r.wakefd);
  ::close(r.epfd);
  r.epfd = r.wakefd = -1;
}

int Buffers(Op& op, WSABUF* buffers, DWORD count) {
  if (buffers == nullptr || count == 0 || count > kMaxBuffers) return 10022;
  op.iovcnt = static_cast<int>(count);
  op.total = 0;
  for (DWORD i = 0; i < count; ++i) {
    op.iov[i].iov_base = buffers[i].buf;
    op.iov[i].iov_len = buffers[i].len;
    op.total += buffers[i].len;
  }
  return 0;
}

// Queues an operation and runs it at once when the socket is ready.
int StartOp(const std::shared_ptr<Sock>& s, Op& op, DWORD* bytes) {
  std::lock_guard<std::mutex> g(s->mu);
  if (s->closed) return WsaFail(10038);
  WSAOVERLAPPED* ov = op.ov;
  std::atomic_ref<ULONG_PTR>(ov->Internal).store(kStatusPending, std::memory_order_relaxed);
  ov->InternalHigh = 0;
  if (ov->hEvent != nullptr) ResetEvent(ov->hEvent);
  auto& q = op.kind == OpKind::kSend ? s->sends : s->recvs;
  q.push_back(op);
  // A receive takes what is already waiting at once, on the caller's
  // thread, together with the receives queued before it (which come
  // first): a caller that posts receives while datagrams stream in reads
  // them itself instead of waiting for the I/O thread.
  s->starting = ov;
  if (op.kind != OpKind::kSend) {
    if (s->readable) ProgressRecvs(*s);
  } else if (q.size() == 1) {
    ProgressSends(*s);
  }
  s->starting = nullptr;
  Rearm(*s);
  ULONG_PTR status = std::atomic_ref<ULONG_PTR>(ov->Internal).load(std::memory_order_relaxed);
  if (status == kStatusPending) return WsaFail(kIoPending);
  if (status != 0) return WsaFail(static_cast<int>(status));
  if (bytes != nullptr) *bytes = static_cast<DWORD>(ov->InternalHigh);
  return 0;
}

int ToSockaddr(const SOCKADDR* name, int namelen, sockaddr_in& out) {
  if (name == nullptr || namelen < 16) return 10014;
  std::memcpy(&out, name, sizeof out);
  if (out.sin_family != AF_INET) return 10047;
  return 0;
}

bool OptionOf(int level, int name, int& sysLevel, int& sysName) {
  if (level == kWsSolSocket) {
    sysLevel = SOL_SOCKET;
    switch (name) {
      case kWsSoReuseAddr: sysName = SO_REUSEADDR; return true;
      case kWsSoBroadcast: sysName = SO_BROADCAST; return true;
      case kWsSoSndBuf: sysName = SO_SNDBUF; return true;
      case kWsSoRcvBuf: sysName = SO_RCVBUF; return true;
      case kWsSoError: sysName = SO_ERROR; return true;
      case kWsSoType: sysName = SO_TYPE; return true;
      default: return false;
    }
  }
  if (level == kWsIpprotoIp && name == kWsIpTtl) {
    sysLevel = IPPROTO_IP;
    sysName = IP_TTL;
    return true;
  }
  if (level == kWsIpprotoTcp && name == kWsTcpNoDelay) {
    sysLevel = IPPROTO_TCP;
    sysName = TCP_NODELAY;
    return true;
  }
  return false;
}

int FdOf(SOCKET s) { return s > 0x7FFFFFFF ? -1 : static_cast<int>(s); }

// Enters a new descriptor in the registry and in the I/O thread's watch.
SOCKET Register(int fd, int type) {
  auto s = std::make_shared<Sock>();
  s->fd = fd;
  s->type = type;
  Registry& r = Reg();
  {
    std::lock_guard<std::shared_mutex> g(r.mu);
    s->id = r.nextId++;
    r.byFd[fd] = s;
    r.byId[s->id] = s;
  }
  epoll_event ev{};
  ev.events = type == 2 ? kDatagramEvents : kStreamEvents;
  ev.data.u64 = s->id;
  ::epoll_ctl(r.epfd, EPOLL_CTL_ADD, fd, &ev);
  return static_cast<SOCKET>(fd);
}

void WatchAgain(Sock& s) {
  epoll_event ev{};
  ev.events = kStreamEvents;
  ev.data.u64 = s.id;
  if (::epoll_ctl(Reg().epfd, EPOLL_CTL_ADD, s.fd, &ev) != 0 && errno == EEXIST)
    ::epoll_ctl(Reg().epfd, EPOLL_CTL_MOD, s.fd, &ev);
}

}  // namespace

int WSAStartup(WORD versionRequested, WSADATA* data) {
  BYTE major = static_cast<BYTE>(versionRequested & 0xFF);
  BYTE minor = static_cast<BYTE>(versionRequested >> 8);
  if (major < 1 || (major == 1 && minor < 1)) return 10092;  // WSAVERNOTSUPPORTED
  if (data != nullptr) {
    std::memset(data, 0, sizeof *data);
    data->wVersion = major >= 2 ? 0x0202 : versionRequested;
    data->wHighVersion = 0x0202;
    std::strcpy(data->szDescription, "POSIX sockets");
    std::strcpy(data->szSystemStatus, "Running");
  }
  std::lock_guard<std::mutex> g(g_lifecycle);
  if (g_startups.load() == 0) StartLoop();
  g_startups.fetch_add(1, std::memory_order_release);
  return 0;
}

int WSACleanup() {
  std::lock_guard<std::mutex> g(g_lifecycle);
  if (g_startups.load() == 0) return WsaFail(10093);
  if (g_startups.fetch_sub(1) == 1) StopLoop();
  return 0;
}

int WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSASetLastError(int error) { SetWsa(error); }

SOCKET WSASocketW(int af, int type, int protocol, void*, unsigned, DWORD) {
  if (!Started()) return kInvalidSocket;
  if (af != 2) {
    SetWsa(10047);
    return kInvalidSocket;
  }
  int sysType = type == 1 ? SOCK_STREAM : type == 2 ? SOCK_DGRAM : type == 3 ? SOCK_RAW : -1;
  if (sysType < 0) {
    SetWsa(10044);
    return kInvalidSocket;
  }
  int fd = ::socket(AF_INET, sysType | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    SetWsa(WsaFromErrno(errno));
    return kInvalidSocket;
  }
  return Register(fd, type);
}

int closesocket(SOCKET sock) {
  if (!Started()) return kSocketError;
  std::shared_ptr<Sock> s;
  {
    Registry& r = Reg();
    std::lock_guard<std::shared_mutex> g(r.mu);
    auto it = r.byFd.find(FdOf(sock));
    if (it == r.byFd.end()) return WsaFail(10038);
    s = it->second;
    r.byFd.erase(it);
    r.byId.erase(s->id);
  }
  std::lock_guard<std::mutex> g(s->mu);
  s->closed = true;
  AbortAll(*s);
  ::epoll_ctl(Reg().epfd, EPOLL_CTL_DEL, s->fd, nullptr);
  ::close(s->fd);
  return 0;
}

int bind(SOCKET s, const SOCKADDR* name, int namelen) {
  if (!Started()) return kSocketError;
  sockaddr_in a;
  if (int e = ToSockaddr(name, namelen, a)) return WsaFail(e);
  if (!FindSock(s)) return WsaFail(10038);
  return ::bind(FdOf(s), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : FailErrno();
}

int listen(SOCKET s, int backlog) {
  if (!Started()) return kSocketError;
  if (!FindSock(s)) return WsaFail(10038);
  if (backlog < 0 || backlog > SOMAXCONN) backlog = SOMAXCONN;
  return ::listen(FdOf(s), backlog) == 0 ? 0 : FailErrno();
}

int connect(SOCKET s, const SOCKADDR* name, int namelen) {
  if (!Started()) return kSocketError;
  sockaddr_in a;
  if (int e = ToSockaddr(name, namelen, a)) return WsaFail(e);
  if (!FindSock(s)) return WsaFail(10038);
  int r;
  do {
    r = ::connect(FdOf(s), reinterpret_cast<sockaddr*>(&a), sizeof a);
  } while (r < 0 && errno == EINTR);
  return r == 0 ? 0 : FailErrno();
}

SOCKET accept(SOCKET s, SOCKADDR* addr, int* addrlen) {
  if (!Started()) return kInvalidSocket;
  auto ls = FindSock(s);
  if (!ls) {
    SetWsa(10038);
    return kInvalidSocket;
  }
  sockaddr_in a{};
  socklen_t len = sizeof a;
  int fd;
  do {
    fd = ::accept4(ls->fd, reinterpret_cast<sockaddr*>(&a), &len, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    SetWsa(WsaFromErrno(errno));
    return kInvalidSocket;
  }
  if (addr != nullptr && addrlen != nullptr && *addrlen >= 16) {
    std::memcpy(addr, &a, 16);
    *addrlen = 16;
  }
  return Register(fd, 1);
}

int getsockname(SOCKET s, SOCKADDR* name, int* namelen) {
  if (!Started()) return kSocketError;
  if (name == nullptr || namelen == nullptr || *namelen < 16) return WsaFail(10014);
  if (!FindSock(s)) return WsaFail(10038);
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getsockname(FdOf(s), reinterpret_cast<sockaddr*>(&a), &len) != 0) return FailErrno();
  std::memcpy(name, &a, 16);
  *namelen = 16;
  return 0;
}

int getpeername(SOCKET s, SOCKADDR* name, int* namelen) {
  if (!Started()) return kSocketError;
  if (name == nullptr || namelen == nullptr || *namelen < 16) return WsaFail(10014);
  if (!FindSock(s)) return WsaFail(10038);
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getpeername(FdOf(s), reinterpret_cast<sockaddr*>(&a), &len) != 0) return FailErrno();
  std::memcpy(name, &a, 16);
  *namelen = 16;
  return 0;
}

int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
  if (!Started()) return kSocketError;
  if (!FindSock(s)) return WsaFail(10038);
  int sl, sn;
  if (!OptionOf(level, optname, sl, sn)) return WsaFail(10042);
  if (optval == nullptr || optlen < static_cast<int>(sizeof(int))) return WsaFail(10014);
  int v;
  std::memcpy(&v, optval, sizeof v);
  return ::setsockopt(FdOf(s), sl, sn, &v, sizeof v) == 0 ? 0 : FailErrno();
}

int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
  if (!Started()) return kSocketError;
  if (!FindSock(s)) return WsaFail(10038);
  int sl, sn;
  if (!OptionOf(level, optname, sl, sn)) return WsaFail(10042);
  if (optval == nullptr || optlen == nullptr || *optlen < static_cast<int>(sizeof(int))) return WsaFail(10014);
  int v = 0;
  socklen_t len = sizeof v;
  if (::getsockopt(FdOf(s), sl, sn, &v, &len) != 0) return FailErrno();
  if (sl == SOL_SOCKET && sn == SO_ERROR) v = WsaFromErrno(v);
  std::memcpy(optval, &v, sizeof v);
  *optlen = sizeof v;
  return 0;
}

int ioctlsocket(SOCKET s, long cmd, ULONG* argp) {
  if (!Started()) return kSocketError;
  if (!FindSock(s)) return WsaFail(10038);
  if (argp == nullptr) return WsaFail(10014);
  int fd = FdOf(s);
  if (cmd == kWsFionbio) {
    int fl = ::fcntl(fd, F_GETFL);
    fl = *argp != 0 ? (fl | O_NONBLOCK) : (fl & ~O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, fl) == 0 ? 0 : FailErrno();
  }
  if (cmd == kWsFionread) {
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0) return FailErrno();
    *argp = static_cast<ULONG>(n);
    return 0;
  }
  return WsaFail(10045);
}

int shutdown(SOCKET s, int how) {
  if (!Started()) return kSocketError;
  if (!FindSock(s)) return WsaFail(10038);
  int h = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
  return ::shutdown(FdOf(s), h) == 0 ? 0 : FailErrno();
}

int send(SOCKET s, const char* buf, int len, int flags) {
  if (!Started()) return kSocketError;
  if (!FindSock(s)) return WsaFail(10038);
  if (len < 0) return WsaFail(10014);
  ssize_t n = ::send(FdOf(s), static_cast<const void*>(buf), static_cast<std::size_t>(len), MSG_NOSIGNAL);
  return n < 0 ? FailErrno() : static_cast<int>(n);
}

int recv(SOCKET s, char* buf, int len, int flags) {
  if (!Started()) return kSocketError;
  if (!FindSock(s)) return WsaFail(10038);
  if (len < 0) return WsaFail(10014);
  ssize_t n = ::recv(FdOf(s), static_cast<void*>(buf), static_cast<std::size_t>(len), 0);
  return n < 0 ? FailErrno() : static_cast<int>(n);
}

int sendto(SOCKET s, const char* buf, int len, int flags, const SOCKADDR* to, int tolen) {
  if (!Started()) return kSocketError;
  sockaddr_in a;
  if (int e = ToSockaddr(to, tolen, a)) return WsaFail(e);
  if (!FindSock(s)) return WsaFail(10038);
  if (len < 0) return WsaFail(10014);
  ssize_t n = ::sendto(FdOf(s), static_cast<const void*>(buf), static_cast<std::size_t>(len), MSG_NOSIGNAL,
                       reinterpret_cast<sockaddr*>(&a), sizeof a);
  return n < 0 ? FailErrno() : static_cast<int>(n);
}

int recvfrom(SOCKET s, char* buf, int len, int flags, SOCKADDR* from, int* fromlen) {
  if (!Started()) return kSocketError;
  auto st = FindSock(s);
  if (!st) return WsaFail(10038);
  if (len < 0) return WsaFail(10014);
  sockaddr_in a{};
  socklen_t alen = sizeof a;
  ssize_t n = ::recvfrom(st->fd, static_cast<void*>(buf), static_cast<std::size_t>(len), MSG_TRUNC,
                         reinterpret_cast<sockaddr*>(&a), &alen);
  if (n < 0) return FailErrno();
  if (from != nullptr && fromlen != nullptr && *fromlen >= 16) {
    std::memcpy(from, &a, 16);
    *fromlen = 16;
  }
  if (st->type == 2 && n > len) return WsaFail(10040);
  return static_cast<int>(n);
}

int WSAPoll(WSAPOLLFD* fds, ULONG count, int timeout) {
  if (!Started()) return kSocketError;
  if (fds == nullptr && count != 0) return WsaFail(10014);
  std::vector<pollfd> p(count);
  for (ULONG i = 0; i < count; ++i) {
    p[i].fd = FdOf(fds[i].fd);
    p[i].events = static_cast<short>(((fds[i].events & 0x0100) ? POLLIN : 0) | ((fds[i].events & 0x0010) ? POLLOUT : 0));
  }
  int r;
  do {
    r = ::poll(p.data(), count, timeout);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return FailErrno();
  for (ULONG i = 0; i < count; ++i) {
    short re = p[i].revents;
    fds[i].revents = static_cast<SHORT>(((re & POLLIN) ? 0x0100 : 0) | ((re & POLLOUT) ? 0x0010 : 0) |
                                        ((re & POLLERR) ? 0x0001 : 0) | ((re & POLLHUP) ? 0x0002 : 0) |
                                        ((re & POLLNVAL) ? 0x0004 : 0));
  }
  return r;
}

int WSARecvFrom(SOCKET sock, WSABUF* buffers, DWORD count, DWORD* bytesReceived, DWORD* flags, SOCKADDR* from,
                int* fromlen, LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
  if (!Started()) return kSocketError;
  if (overlapped == nullptr || routine != nullptr) return WsaFail(10045);
  if (from != nullptr && (fromlen == nullptr || *fromlen < 16)) return WsaFail(10014);
  auto s = FindSock(sock);
  if (!s) return WsaFail(10038);
  Op op{};
  op.kind = OpKind::kRecv;
  op.ov = overlapped;
  if (int e = Buffers(op, buffers, count)) return WsaFail(e);
  op.from = from;
  op.fromlen = fromlen;
  if (flags != nullptr) *flags = 0;
  return StartOp(s, op, bytesReceived);
}

int WSARecv(SOCKET sock, WSABUF* buffers, DWORD count, DWORD* bytesReceived, DWORD* flags,
            LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
  return WSARecvFrom(sock, buffers, count, bytesReceived, flags, nullptr, nullptr, overlapped, routine);
}

int WSASendTo(SOCKET sock, WSABUF* buffers, DWORD count, DWORD* bytesSent, DWORD flags, const SOCKADDR* to,
              int tolen, LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
  if (!Started()) return kSocketError;
  if (overlapped == nullptr || routine != nullptr) return WsaFail(10045);
  auto s = FindSock(sock);
  if (!s) return WsaFail(10038);
  Op op{};
  op.kind = OpKind::kSend;
  op.ov = overlapped;
  if (int e = Buffers(op, buffers, count)) return WsaFail(e);
  if (to != nullptr) {
    if (int e = ToSockaddr(to, tolen, op.to)) return WsaFail(e);
    op.hasTo = true;
  }
  return StartOp(s, op, bytesSent);
}

int WSASend(SOCKET sock, WSABUF* buffers, DWORD count, DWORD* bytesSent, DWORD flags, LPWSAOVERLAPPED overlapped,
            LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
  return WSASendTo(sock, buffers, count, bytesSent, flags, nullptr, 0, overlapped, routine);
}

namespace {

BOOL AcceptWithData(SOCKET listenSocket, SOCKET acceptSocket, void* outputBuffer, DWORD receiveDataLength,
                    DWORD localAddressLength, DWORD remoteAddressLength, DWORD* bytesReceived,
                    LPWSAOVERLAPPED overlapped) {
  if (!Started()) return FALSE;
  if (overlapped == nullptr || outputBuffer == nullptr) {
    WsaFail(10014);
    return FALSE;
  }
  if (localAddressLength < 32 || remoteAddressLength < 32) {
    WsaFail(10022);
    return FALSE;
  }
  auto ls = FindSock(listenSocket);
  auto as = FindSock(acceptSocket);
  if (!ls || !as) {
    WsaFail(10038);
    return FALSE;
  }
  int listening = 0;
  socklen_t length = sizeof listening;
  sockaddr_in peer{};
  socklen_t peerLength = sizeof peer;
  if (ls->type != 1 || as->type != 1 || ls == as ||
      ::getsockopt(ls->fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || listening == 0 ||
      ::getpeername(as->fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0) {
    WsaFail(10022);  // not a listening socket, or an accept socket already in use
    return FALSE;
  }
  Op op{};
  op.kind = OpKind::kAccept;
  op.ov = overlapped;
  op.target = as;
  op.out = static_cast<char*>(outputBuffer);
  op.dataLength = receiveDataLength;
  op.localLength = localAddressLength;
  op.remoteLength = remoteAddressLength;
  op.reroute = true;
  {
    std::lock_guard<std::mutex> g(ls->mu);
    op.port = ls->port;
    op.key = ls->key;
  }
  return StartOp(ls, op, bytesReceived) == 0 ? TRUE : FALSE;
}

void AcceptAddresses(void* outputBuffer, DWORD receiveDataLength, DWORD localAddressLength, DWORD,
                     SOCKADDR** local, int* localLength, SOCKADDR** remote, int* remoteLength) {
  char* at = static_cast<char*>(outputBuffer) + receiveDataLength;
  if (local != nullptr) *local = reinterpret_cast<SOCKADDR*>(at);
  if (localLength != nullptr) *localLength = 16;
  if (remote != nullptr) *remote = reinterpret_cast<SOCKADDR*>(at + localAddressLength);
  if (remoteLength != nullptr) *remoteLength = 16;
}

}  // namespace

int WSAIoctl(SOCKET s, DWORD code, void* in, DWORD inLength, void* out, DWORD outLength, DWORD* bytesReturned,
             LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
  if (!Started()) return kSocketError;
  if (!FindSock(s)) return WsaFail(10038);
  if (code != SIO_GET_EXTENSION_FUNCTION_POINTER || overlapped != nullptr || routine != nullptr)
    return WsaFail(10045);
  if (in == nullptr || inLength < sizeof(WSAEXTENSIONID) || out == nullptr || outLength < sizeof(void*)) return WsaFail(10014);
  WSAEXTENSIONID id;
  std::memcpy(&id, in, sizeof id);
  void* function = nullptr;
  if (std::memcmp(&id, &WSAID_ACCEPTEX, sizeof id) == 0) {
    LPFN_ACCEPTEX f = &AcceptWithData;
    std::memcpy(&function, &f, sizeof f);
  } else if (std::memcmp(&id, &WSAID_GETACCEPTEXSOCKADDRS, sizeof id) == 0) {
    LPFN_GETACCEPTEXSOCKADDRS f = &AcceptAddresses;
    std::memcpy(&function, &f, sizeof f);
  } else {
    return WsaFail(10022);
  }
  std::memcpy(out, &function, sizeof function);
  if (bytesReturned != nullptr) *bytesReturned = sizeof function;
  return 0;
}

BOOL WSAGetOverlappedResult(SOCKET sock, LPWSAOVERLAPPED ov, DWORD* bytes, BOOL wait, DWORD* flags) {
  if (ov == nullptr) {
    SetWsa(10014);
    return FALSE;
  }
  auto s = FindSock(sock);
  for (;;) {
    ULONG_PTR status;
    if (s) {
      std::lock_guard<std::mutex> g(s->mu);
      status = LoadStatus(ov);
    } else {
      status = LoadStatus(ov);  // closed: every operation was finished by closesocket
    }
    if (status != kStatusPending) {
      if (bytes != nullptr) *bytes = static_cast<DWORD>(ov->InternalHigh);
      if (flags != nullptr) *flags = ov->Offset;
      if (status == 0) return TRUE;
      SetWsa(static_cast<int>(status));
      return FALSE;
    }
    if (!wait) {
      SetWsa(kIoIncomplete);
      return FALSE;
    }
    if (ov->hEvent != nullptr)
      WaitForSingleObject(ov->hEvent, 0xFFFFFFFFu);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

WSAEVENT WSACreateEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }
BOOL WSACloseEvent(WSAEVENT event) { return CloseHandle(event); }
BOOL WSASetEvent(WSAEVENT event) { return SetEvent(event); }
BOOL WSAResetEvent(WSAEVENT event) { return ResetEvent(event); }

HANDLE CreateIoCompletionPort(HANDLE fileHandle, HANDLE existingPort, ULONG_PTR key, DWORD concurrentThreads) {
  std::shared_ptr<CompletionPort> port;
  HANDLE result = existingPort;
  if (existingPort == nullptr) {
    port = std::make_shared<CompletionPort>(concurrentThreads);
    result = platform::InsertHandle(port);
  } else {
    port = std::static_pointer_cast<CompletionPort>(platform::LookupHandle(existingPort, platform::ObjectKind::Other));
    if (!port || dynamic_cast<CompletionPort*>(port.get()) == nullptr) {
      SetLastError(6);
      return nullptr;
    }
  }
  if (fileHandle != INVALID_HANDLE_VALUE) {
    auto s = FindSock(static_cast<SOCKET>(reinterpret_cast<std::uintptr_t>(fileHandle)));
    if (!s) {
      if (existingPort == nullptr) CloseHandle(result);
      SetLastError(6);
      return nullptr;
    }
    std::lock_guard<std::mutex> g(s->mu);
    s->port = port;
    s->key = key;
  }
  return result;
}

BOOL GetQueuedCompletionStatus(HANDLE port, DWORD* bytes, ULONG_PTR* key, LPWSAOVERLAPPED* overlapped,
                               DWORD milliseconds) {
  auto obj = platform::LookupHandle(port, platform::ObjectKind::Other);
  auto* p = dynamic_cast<CompletionPort*>(obj.get());
  if (p == nullptr) {
    SetLastError(6);
    if (overlapped != nullptr) *overlapped = nullptr;
    return FALSE;
  }
  Completion c;
  if (p->Take(&c, 1, milliseconds) == 0) {
    if (overlapped != nullptr) *overlapped = nullptr;
    SetLastError(258);  // WAIT_TIMEOUT
    return FALSE;
  }
  if (bytes != nullptr) *bytes = c.bytes;
  if (key != nullptr) *key = c.key;
  if (overlapped != nullptr) *overlapped = c.overlapped;
  if (!c.ok) {
    SetLastError(static_cast<DWORD>(c.error));
    return FALSE;
  }
  return TRUE;
}

BOOL GetQueuedCompletionStatusEx(HANDLE port, OVERLAPPED_ENTRY* entries, ULONG count, ULONG* removed,
                                 DWORD milliseconds, BOOL) {
  if (removed != nullptr) *removed = 0;
  auto obj = platform::LookupHandle(port, platform::ObjectKind::Other);
  auto* p = dynamic_cast<CompletionPort*>(obj.get());
  if (p == nullptr) {
    SetLastError(6);
    return FALSE;
  }
  if (entries == nullptr || count == 0 || removed == nullptr) {
    SetLastError(87);  // ERROR_INVALID_PARAMETER
    return FALSE;
  }
  constexpr ULONG kChunk = 64;
  Completion taken[kChunk];
  const std::size_t n = p->Take(taken, count < kChunk ? count : kChunk, milliseconds);
  if (n == 0) {
    SetLastError(258);  // WAIT_TIMEOUT
    return FALSE;
  }
  for (std::size_t i = 0; i < n; ++i) {
    entries[i].lpCompletionKey = taken[i].key;
    entries[i].lpOverlapped = taken[i].overlapped;
    entries[i].Internal = static_cast<ULONG_PTR>(taken[i].ok ? 0 : taken[i].error);
    entries[i].dwNumberOfBytesTransferred = taken[i].bytes;
  }
  *removed = static_cast<ULONG>(n);
  return TRUE;
}

BOOL PostQueuedCompletionStatus(HANDLE port, DWORD bytes, ULONG_PTR key, LPWSAOVERLAPPED overlapped) {
  auto obj = platform::LookupHandle(port, platform::ObjectKind::Other);
  auto* p = dynamic_cast<CompletionPort*>(obj.get());
  if (p == nullptr) {
    SetLastError(6);
    return FALSE;
  }
  p->Post({bytes, key, overlapped, true, 0});
  return TRUE;
}

int InetPtonA(int family, const char* text, void* address) {
  if (family != 2) return WsaFail(10047);
  if (text == nullptr || address == nullptr) return WsaFail(10014);
  return ::inet_pton(AF_INET, text, address) == 1 ? 1 : 0;
}

const char* InetNtopA(int family, const void* address, char* text, std::size_t size) {
  if (family != 2 || address == nullptr || text == nullptr) {
    SetWsa(10022);
    return nullptr;
  }
  const char* r = ::inet_ntop(AF_INET, address, text, static_cast<socklen_t>(size));
  if (r == nullptr) SetWsa(10022);
  return r;
}

int GetAddrInfoA(const char* node, const char* service, const ADDRINFOA* hints, ADDRINFOA** result) {
  if (result == nullptr) return 10014;
  *result = nullptr;
  addrinfo h{};
  h.ai_family = AF_INET;
  if (hints != nullptr) {
    h.ai_flags = 0;
    h.ai_socktype = hints->ai_socktype == 1 ? SOCK_STREAM : hints->ai_socktype == 2 ? SOCK_DGRAM : 0;
    h.ai_protocol = hints->ai_protocol;
  }
  addrinfo* res = nullptr;
  int r = ::getaddrinfo(node, service, &h, &res);
  if (r != 0) {
    int code = r == EAI_NONAME ? 11001 : r == EAI_AGAIN ? 11002 : r == EAI_NODATA ? 11004 : 11003;
    SetWsa(code);
    return code;
  }
  ADDRINFOA* head = nullptr;
  ADDRINFOA** tail = &head;
  for (addrinfo* a = res; a != nullptr; a = a->ai_next) {
    if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
    auto* n = new ADDRINFOA{};
    n->ai_family = 2;
    n->ai_socktype = a->ai_socktype == SOCK_STREAM ? 1 : a->ai_socktype == SOCK_DGRAM ? 2 : 0;
    n->ai_protocol = a->ai_protocol;
    n->ai_addrlen = 16;
    n->ai_addr = new SOCKADDR;
    std::memcpy(n->ai_addr, a->ai_addr, 16);
    *tail = n;
    tail = &n->ai_next;
  }
  ::freeaddrinfo(res);
  if (head == nullptr) {
    SetWsa(11004);
    return 11004;
  }
  *result = head;
  return 0;
}

void FreeAddrInfoA(ADDRINFOA* info) {
  while (info != nullptr) {
    ADDRINFOA* next = info->ai_next;
    delete info->ai_addr;
    delete info;
    info = next;
  }
}
