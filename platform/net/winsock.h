#pragma once
// Windows Sockets 2 stand-in: the calls, records, flags and error codes the
// system's socket code is written against, on POSIX sockets.
//
// Overlapped I/O: WSARecvFrom/WSASendTo/WSARecv/WSASend with a WSAOVERLAPPED
// either complete at once (result 0) or return SOCKET_ERROR with
// WSA_IO_PENDING; a pending operation is finished by the layer's own I/O
// thread (epoll) when the socket becomes ready, which stores the result in
// the record, signals its hEvent and, when the socket is associated with a
// completion port, queues a completion there. An immediate completion also
// signals the event and queues the completion, as on Windows.
// WSAGetOverlappedResult reads (or waits for) the result. closesocket ends
// every pending operation with WSA_OPERATION_ABORTED.
//
// Socket handles are descriptor numbers in a SOCKET (INVALID_SOCKET = ~0).
// The BSD-named calls (bind, connect, sendto, ...) are C++ overloads on this
// layer's own records. The constants below share names with the system's
// socket macros: a file that includes the system's socket headers includes
// platform/net/winsock_api.h (records and calls only) instead.
//
// Not built yet: WSAEventSelect/WSAEnumNetworkEvents and AcceptEx. Both fit
// the I/O thread: an event selection is one more watch on a socket's
// readiness, and an accept one more kind of pending operation.
#include "platform/net/winsock_api.h"

// Winsock's own values (SOL_SOCKET and the option names differ from the system's).
constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
constexpr int SOCKET_ERROR = -1;
constexpr int AF_INET = 2;
constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int SOCK_RAW = 3;
constexpr int IPPROTO_IP = 0;
constexpr int IPPROTO_TCP = 6;
constexpr int IPPROTO_UDP = 17;
constexpr ULONG INADDR_ANY = 0;
constexpr ULONG INADDR_NONE = 0xFFFFFFFFu;
constexpr int SOMAXCONN = 0x7FFFFFFF;
constexpr int SOL_SOCKET = 0xFFFF;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int SO_ERROR = 0x1007;
constexpr int SO_TYPE = 0x1008;
constexpr int TCP_NODELAY = 0x0001;
constexpr long FIONBIO = static_cast<long>(0x8004667Eu);
constexpr long FIONREAD = 0x4004667F;
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;
constexpr DWORD WSA_FLAG_OVERLAPPED = 0x01;
// Error codes (WSAGetLastError; the same value as GetLastError).
constexpr int WSA_IO_INCOMPLETE = 996;
constexpr int WSA_IO_PENDING = 997;
constexpr int WSA_OPERATION_ABORTED = 995;
constexpr int WSA_INVALID_HANDLE = 6;
constexpr int WSA_INVALID_PARAMETER = 87;
constexpr int WSA_NOT_ENOUGH_MEMORY = 8;
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSANO_DATA = 11004;
constexpr SHORT POLLRDNORM = 0x0100;
constexpr SHORT POLLWRNORM = 0x0010;
constexpr SHORT POLLERR = 0x0001;
constexpr SHORT POLLHUP = 0x0002;
constexpr SHORT POLLNVAL = 0x0004;
constexpr SHORT POLLIN = POLLRDNORM;
constexpr SHORT POLLOUT = POLLWRNORM;
