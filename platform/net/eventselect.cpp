/*
 * Offers Winsock-style calls over Linux sockets, where a SOCKET is the file descriptor itself and
 * errno values become WSA codes. An event is a plain record, not a kernel object: WSAEventSelect
 * binds it to a socket and a mask, the wait call polls that socket, and WSAEnumNetworkEvents polls
 * it again to tell what happened. A map leads from the socket back to its event, so that send can
 * arm FD_WRITE and closesocket can unbind. One lock guards the map and the events' fields, and it
 * is not held during a poll.
 */
#include "platform/net/eventselect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/base/lasterror.h"
#include "platform/net/wsafail.h"

namespace ws {

namespace {

// What a WSAEVENT points to. WSACreateEvent allocates it and WSACloseEvent deletes it; between the
// two its fields are used under g_eventSelectLock.
struct EventObject {
    SOCKET socket = INVALID_SOCKET;
    long mask = 0;
    // True while FD_WRITE is still to be reported: set by WSAEventSelect and by a send that would
    // block, cleared when the event is reported.
    bool writeArmed = false;
    // Once true, WatchFlags returns 0, so a closed connection, which poll would show as readable
    // for ever, does not keep waking the caller.
    bool closeReported = false;
    bool signalled = false;  // set by hand
};

// Which event each socket is bound to, so that a send that would block can
// re-arm FD_WRITE and a closed socket leaves its event quiet.
std::mutex g_eventSelectLock;
// The map does not own the events; WSACloseEvent removes an event's entry before it deletes the
// event.
std::unordered_map<SOCKET, EventObject*> g_bound;

int FailErrno() { return WsaFail(WSAErrorFromErrno(errno)); }

// Reading SO_ERROR also clears it, so a second call returns 0 for the same failure.
int PendingError(SOCKET s)
{
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(static_cast<int>(s), SOL_SOCKET, SO_ERROR, &err, &len) != 0) return WSAENOTSOCK;
    return err ? WSAErrorFromErrno(err) : 0;
}

// What poll should watch for on the event's socket; 0 when nothing can be due.
short WatchFlags(const EventObject& e)
{
    if (e.socket == INVALID_SOCKET || e.closeReported) return 0;
    short f = 0;
    // Reading and closing share these flags, because poll alone cannot tell unread bytes from the
    // end of the stream; WSAEnumNetworkEvents separates them by peeking.
    if (e.mask & (FD_READ | FD_CLOSE)) f |= POLLIN | POLLRDHUP;
    // A connected socket is writable nearly all the time, so watching POLLOUT without the armed
    // flag would end every wait at once.
    if ((e.mask & FD_WRITE) && e.writeArmed) f |= POLLOUT;
    return f;
}

}  // namespace

int WSAErrorFromErrno(int err)
{
    switch (err) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    // EWOULDBLOCK has the same value as EAGAIN on Linux, so a case of its own would not compile.
    case EAGAIN: return WSAEWOULDBLOCK;
    // Winsock reports a non-blocking connect that has been started as WSAEWOULDBLOCK.
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEINPROGRESS;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    // Writing to a connection the peer has closed gives EPIPE here, and callers see it as a reset.
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
    }
}

// Socket errors share the slot of GetLastError, so a caller should read the code before another
// call replaces it.
int WSAGetLastError() { return static_cast<int>(GetLastError()); }

// Only IPv4 stream sockets are made; any other family or type fails with WSAEAFNOSUPPORT.
// SOCK_CLOEXEC keeps the descriptor out of programs started by exec.
SOCKET socket(int family, int type, int protocol)
{
    if (family != PF_INET || type != ::SOCK_STREAM) {
        WsaFail(WSAEAFNOSUPPORT);
        return INVALID_SOCKET;
    }
    int fd = ::socket(PF_INET, ::SOCK_STREAM | SOCK_CLOEXEC, protocol);
    if (fd < 0) {
        FailErrno();
        return INVALID_SOCKET;
    }
    return fd;
}

int closesocket(SOCKET s)
{
    {
        // Unbinding comes before close: once the descriptor is closed, its number can be given to
        // a new socket, which must not find the old binding.
        std::lock_guard lock(g_eventSelectLock);
        auto it = g_bound.find(s);
        if (it != g_bound.end()) {
            // A signal set by hand goes with the socket: a loop that waits on
            // the event of a closed connection must wait, not return at once.
            it->second->socket = INVALID_SOCKET;
            it->second->signalled = false;
            g_bound.erase(it);
        }
    }
    if (::close(static_cast<int>(s)) != 0) return FailErrno();
    return 0;
}

// Makes the connect non-blocking so that the wait can be limited by timeoutMs, then polls until
// the socket is writable or the time is up. The address and port are copied as they are, so they
// must already be in network order. On failure the socket stays open and remains the caller's to
// close.
int connect(SOCKET s, const SOCKADDR_IN* addr, DWORD timeoutMs)
{
    const int fd = static_cast<int>(s);
    sockaddr_in a{};
    a.sin_family = PF_INET;
    a.sin_port = addr->sin_port;
    a.sin_addr.s_addr = addr->sin_addr;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return FailErrno();
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int result = 0;
    if (rc != 0 && errno != EINPROGRESS) {
        result = FailErrno();
    } else if (rc != 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // The remaining time is worked out anew in each round, so signals do not lengthen the
            // wait: with 5000 ms and an interruption after 2000, the next poll gets about 3000. A
            // timeout of 0 fails here unless the connection was made at once.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                result = WsaFail(WSAETIMEDOUT);
                break;
            }
            pollfd p{fd, POLLOUT, 0};
            int n = ::poll(&p, 1, static_cast<int>(left.count()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = FailErrno();
                break;
            }
            if (n == 0) continue;
            // A failed connect also makes the socket writable; only SO_ERROR tells success from,
            // for example, a refused connection.
            int err = PendingError(s);
            if (err) result = WsaFail(err);
            break;
        }
    }
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return result;
}

int recv(SOCKET s, void* buf, int len, int flags)
{
    for (;;) {
        ssize_t n = ::recv(static_cast<int>(s), buf, static_cast<size_t>(len), flags);
        // Zero is passed on as it is: for a stream it means that the peer has closed its side.
        if (n >= 0) return static_cast<int>(n);
        if (errno == EINTR) continue;
        return FailErrno();
    }
}

int send(SOCKET s, const void* buf, int len, int flags)
{
    for (;;) {
        // MSG_NOSIGNAL turns a write to a broken connection into EPIPE; otherwise SIGPIPE would
        // end the process by default. The result can be less than len, and the caller then sends
        // the rest.
        ssize_t n = ::send(static_cast<int>(s), buf, static_cast<size_t>(len), flags | MSG_NOSIGNAL);
        if (n >= 0) return static_cast<int>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            std::lock_guard lock(g_eventSelectLock);
            auto it = g_bound.find(s);
            // The socket's buffer is full, so the bound event reports FD_WRITE once more when
            // there is room again.
            if (it != g_bound.end()) it->second->writeArmed = true;
        }
        return FailErrno();
    }
}

namespace {

// The peer's or the local end's address through the C library's call.
template <class NameCall>
int SocketName(SOCKET s, SOCKADDR_IN* addr, NameCall call)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (call(static_cast<int>(s), reinterpret_cast<sockaddr*>(&a), &len) != 0) return FailErrno();
    // addr is written only after both checks, so a failed call leaves the caller's structure as it
    // was.
    if (a.sin_family != PF_INET) return WsaFail(WSAEAFNOSUPPORT);
    std::memset(addr, 0, sizeof *addr);
    addr->sin_family = PF_INET;
    addr->sin_port = a.sin_port;
    addr->sin_addr = a.sin_addr.s_addr;
    return 0;
}

}  // namespace

int getpeername(SOCKET s, SOCKADDR_IN* addr) { return SocketName(s, addr, ::getpeername); }

int getsockname(SOCKET s, SOCKADDR_IN* addr) { return SocketName(s, addr, ::getsockname); }

WSAEVENT WSACreateEvent() { return new EventObject; }

BOOL WSACloseEvent(WSAEVENT ev)
{
    if (!ev) return FALSE;
    auto* e = static_cast<EventObject*>(ev);
    {
        std::lock_guard lock(g_eventSelectLock);
        if (e->socket != INVALID_SOCKET) {
            auto it = g_bound.find(e->socket);
            // Another event may have been bound to the same socket since; its entry has to stay,
            // hence the comparison.
            if (it != g_bound.end() && it->second == e) g_bound.erase(it);
        }
    }
    delete e;
    return TRUE;
}

// The flag stays set through any number of waits, until WSAEnumNetworkEvents or closesocket clears
// it. It also works for an event with no socket.
BOOL WSASetEvent(WSAEVENT ev)
{
    if (!ev) return FALSE;
    std::lock_guard lock(g_eventSelectLock);
    static_cast<EventObject*>(ev)->signalled = true;
    return TRUE;
}

int WSAEventSelect(SOCKET s, WSAEVENT ev, long mask)
{
    if (!ev) return WsaFail(WSAEINVAL);
    auto* e = static_cast<EventObject*>(ev);
    const int fd = static_cast<int>(s);
    const int flags = ::fcntl(fd, F_GETFL);
    // Binding makes the socket non-blocking, as in Winsock, so later calls to recv and send can
    // fail with WSAEWOULDBLOCK.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return FailErrno();
    std::lock_guard lock(g_eventSelectLock);
    if (e->socket != INVALID_SOCKET && e->socket != s) g_bound.erase(e->socket);
    e->socket = s;
    e->mask = mask;
    e->closeReported = false;
    // A connected socket can be written at once; say so once.
    e->writeArmed = (mask & FD_WRITE) != 0;
    // A socket has one entry here: binding it to a second event replaces the first.
    g_bound[s] = e;
    return 0;
}

// Reports what is due now and does not wait. FD_READ comes back on each call while bytes are
// unread, FD_WRITE once per arming and FD_CLOSE once per binding. If nothing is due the call
// succeeds with an empty result.
int WSAEnumNetworkEvents(SOCKET s, WSAEVENT ev, WSANETWORKEVENTS* out)
{
    if (!ev || !out) return WsaFail(WSAEINVAL);
    auto* e = static_cast<EventObject*>(ev);
    std::memset(out, 0, sizeof *out);
    short watch;
    {
        std::lock_guard lock(g_eventSelectLock);
        if (e->socket != s || s == INVALID_SOCKET) return WsaFail(WSAENOTSOCK);
        // Cleared even if no network event is found, so a signal set by hand is used up by this
        // call.
        e->signalled = false;
        watch = WatchFlags(*e);
    }
    if (!watch) return 0;
    pollfd p{static_cast<int>(s), watch, 0};
    int n = ::poll(&p, 1, 0);
    if (n < 0) return FailErrno();
    if (n == 0) return 0;
    if (p.revents & POLLNVAL) return WsaFail(WSAENOTSOCK);

    std::lock_guard lock(g_eventSelectLock);
    if (p.revents & POLLOUT) {
        e->writeArmed = false;
        out->lNetworkEvents |= FD_WRITE;
    }
    if (p.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) {
        // Unread bytes come first; the close is reported once they are gone.
        char probe;
        // The peek leaves the byte in place for the caller's recv. If the peer sends 3 bytes and
        // closes, the peek finds data and gives FD_READ; once the 3 bytes are read it returns 0
        // and gives FD_CLOSE.
        ssize_t k = ::recv(static_cast<int>(s), &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (k > 0) {
            if (e->mask & FD_READ) out->lNetworkEvents |= FD_READ;
        } else if (k == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            // An orderly close gives 0 here unless an error is pending; a failed peek gives its
            // own code, such as WSAECONNRESET.
            const int err = k == 0 ? PendingError(s) : WSAErrorFromErrno(errno);
            if (e->mask & FD_CLOSE) {
                out->lNetworkEvents |= FD_CLOSE;
                out->iErrorCode[FD_CLOSE_BIT] = err;
            }
            // Set even when the mask lacks FD_CLOSE, since the ended stream would otherwise go on
            // waking the wait.
            e->closeReported = true;
        }
    }
    return 0;
}

DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT* events, BOOL waitAll, DWORD timeoutMs,
                               BOOL alertable)
{
    // One event per call is supported, so waitAll makes no difference.
    if (count != 1 || !events || !events[0]) {
        WsaFail(WSAEINVAL);
        return WSA_WAIT_FAILED;
    }
    auto* e = static_cast<EventObject*>(events[0]);
    SOCKET s;
    short watch;
    {
        std::lock_guard lock(g_eventSelectLock);
        // Looked at before the socket, so an event set by hand ends the wait even when nothing is
        // bound to it.
        if (e->signalled) return WSA_WAIT_EVENT_0;
        s = e->socket;
        watch = WatchFlags(*e);
    }
    const int wait = timeoutMs == WSA_INFINITE ? -1 : static_cast<int>(timeoutMs);
    if (!watch) {
        if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        return WSA_WAIT_TIMEOUT;
    }
    pollfd p{static_cast<int>(s), watch, 0};
    for (;;) {
        int n = ::poll(&p, 1, wait);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            FailErrno();
            return WSA_WAIT_FAILED;
        }
        // A descriptor that is no longer open counts as a quiet event, not as a failure.
        if (n == 0 || (p.revents & POLLNVAL)) return WSA_WAIT_TIMEOUT;
        return WSA_WAIT_EVENT_0;
    }
}

std::uint16_t HostToNet16(std::uint16_t v) { return htons(v); }
std::uint16_t NetToHost16(std::uint16_t v) { return ntohs(v); }
std::uint32_t HostToNet32(std::uint32_t v) { return htonl(v); }
std::uint32_t NetToHost32(std::uint32_t v) { return ntohl(v); }

void inet_ntoa_r(std::uint32_t addrNetworkOrder, char out[16])
{
    const std::uint32_t h = ntohl(addrNetworkOrder);
    std::snprintf(out, 16, "%u.%u.%u.%u", (h >> 24) & 255u, (h >> 16) & 255u, (h >> 8) & 255u, h & 255u);
}

bool inet_pton4(const char* text, std::uint32_t* addrNetworkOrder)
{
    in_addr a{};
    if (::inet_pton(PF_INET, text, &a) != 1) return false;
    *addrNetworkOrder = a.s_addr;
    return true;
}

SOCKADDR_IN MakeAddress(const char* dotted, std::uint16_t port)
{
    SOCKADDR_IN a{};
    a.sin_family = PF_INET;
    a.sin_port = htons(port);
    // The port is given in host order and converted above; the address already comes back in
    // network order.
    inet_pton4(dotted, &a.sin_addr);
    return a;
}

bool ResolveHostAddress(const char* host, std::uint32_t* addrNetworkOrder, int* error)
{
    *error = 0;
    if (!host || !*host) {
        *error = WSAHOST_NOT_FOUND;
        return false;
    }
    addrinfo hints{};
    // Asking for IPv4 alone is what makes the cast of ai_addr to sockaddr_in below valid. Of
    // several addresses the first is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host, nullptr, &hints, &found);
    if (rc != 0 || !found) {
        *error = rc == EAI_NODATA || rc == EAI_ADDRFAMILY ? WSANO_DATA : WSAHOST_NOT_FOUND;
        if (found) ::freeaddrinfo(found);
        return false;
    }
    *addrNetworkOrder = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

}  // namespace ws
