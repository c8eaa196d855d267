#pragma once
// Stream sockets in the Windows Sockets shape with the event-select style:
// one event object per socket reports FD_READ, FD_WRITE and FD_CLOSE with an
// error code per event. Built on POSIX sockets and poll.
//
// Semantics of the event-select interface that the callers rely on:
// - FD_READ is reported while unread bytes wait (reading re-arms it).
// - FD_WRITE is reported once after the selection and then only after a send
//   failed with WSAEWOULDBLOCK and buffer space came back.
// - FD_CLOSE is reported once, when the peer closed or the connection broke;
//   its error code is the socket's pending error (SO_ERROR), 0 for a
//   graceful close. Bytes still unread are reported as FD_READ first.
// - WSAEventSelect makes the socket non-blocking.
// - Sending never raises SIGPIPE.
// Everything lives in namespace ws so that it cannot meet the C library's
// socket calls of the same names.
#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/net/wsaerrors.h"

namespace ws {

using SOCKET = std::intptr_t;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

using WSAEVENT = void*;

// The C library defines these two as macros of the same values.
#ifndef AF_INET
constexpr int AF_INET = 2;
#endif
#ifndef SOCK_STREAM
constexpr int SOCK_STREAM = 1;
#endif

// 16 bytes, as peers and stored records carry it: family, port and address
// in network byte order, eight bytes of zero.
struct SOCKADDR_IN {
    std::uint16_t sin_family;
    std::uint16_t sin_port;
    std::uint32_t sin_addr;
    std::uint8_t sin_zero[8];
};
static_assert(sizeof(SOCKADDR_IN) == 16);

constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;
constexpr int FD_READ_BIT = 0;
constexpr int FD_WRITE_BIT = 1;
constexpr int FD_CONNECT_BIT = 4;
constexpr int FD_CLOSE_BIT = 5;
constexpr int FD_MAX_EVENTS = 10;

struct WSANETWORKEVENTS {
    long lNetworkEvents;
    int iErrorCode[FD_MAX_EVENTS];
};

constexpr DWORD WSA_WAIT_EVENT_0 = 0;
constexpr DWORD WSA_WAIT_TIMEOUT = 258;
constexpr DWORD WSA_WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD WSA_INFINITE = 0xFFFFFFFFu;

// Error codes (the calling thread's last error after a failed call).
using namespace wsaerr;

int WSAGetLastError();
// Maps a POSIX errno value to its code above (WSAEINVAL for the rest). The
// overlapped sockets of platform/net/winsock.h report through it too.
int WSAErrorFromErrno(int err);

SOCKET socket(int family, int type, int protocol);
int closesocket(SOCKET s);
// Connects a blocking socket; gives up after timeoutMs (WSAETIMEDOUT).
// The socket stays blocking afterwards.
int connect(SOCKET s, const SOCKADDR_IN* addr, DWORD timeoutMs);
int recv(SOCKET s, void* buf, int len, int flags);
int send(SOCKET s, const void* buf, int len, int flags);
int getpeername(SOCKET s, SOCKADDR_IN* addr);
// The local end of a connected socket (the address peers on this network
// reach the host at).
int getsockname(SOCKET s, SOCKADDR_IN* addr);

WSAEVENT WSACreateEvent();
BOOL WSACloseEvent(WSAEVENT ev);
// Signals the event by hand until the next WSAEnumNetworkEvents on it.
BOOL WSASetEvent(WSAEVENT ev);
// Binds the event to the socket for the events in mask (0 unbinds) and makes
// the socket non-blocking.
int WSAEventSelect(SOCKET s, WSAEVENT ev, long mask);
// Reports and clears the events that are due on the socket.
int WSAEnumNetworkEvents(SOCKET s, WSAEVENT ev, WSANETWORKEVENTS* out);
// Waits until one of the events has something to report (only one event is
// supported in this layer, which is all the client needs).
DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT* events, BOOL waitAll, DWORD timeoutMs,
                               BOOL alertable);

// Byte order and address helpers.
std::uint16_t HostToNet16(std::uint16_t v);
std::uint16_t NetToHost16(std::uint16_t v);
std::uint32_t HostToNet32(std::uint32_t v);
std::uint32_t NetToHost32(std::uint32_t v);
// Dotted form of an address in network order, into a buffer of 16 bytes.
void inet_ntoa_r(std::uint32_t addrNetworkOrder, char out[16]);
// Parses a dotted IPv4 address; false when it is not one.
bool inet_pton4(const char* text, std::uint32_t* addrNetworkOrder);
SOCKADDR_IN MakeAddress(const char* dotted, std::uint16_t port);
// The first IPv4 address of a host name or dotted address (network order).
// False with the socket error code (WSAHOST_NOT_FOUND, WSANO_DATA, ...) in
// *error when the name does not resolve to one.
bool ResolveHostAddress(const char* host, std::uint32_t* addrNetworkOrder, int* error);

}  // namespace ws
