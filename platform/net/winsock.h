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
// Event selection (WSAEventSelect, platform/net/eventselect.h) is one more
// watch on a socket's readiness; an accept with first data (AcceptEx, from
// WSAIoctl) one more kind of pending operation.
#include "platform/net/winsock_api.h"
#include "platform/net/wsaerrors.h"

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
constexpr int SO_BROADCAST = 0x0020;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int SO_ERROR = 0x1007;
constexpr int SO_TYPE = 0x1008;
constexpr int TCP_NODELAY = 0x0001;
// At level IPPROTO_IP.
constexpr int IP_TTL = 4;
constexpr long FIONBIO = static_cast<long>(0x8004667Eu);
constexpr long FIONREAD = 0x4004667F;
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;
constexpr DWORD WSA_FLAG_OVERLAPPED = 0x01;
// Error codes.
using namespace wsaerr;
constexpr SHORT POLLRDNORM = 0x0100;
constexpr SHORT POLLWRNORM = 0x0010;
constexpr SHORT POLLERR = 0x0001;
constexpr SHORT POLLHUP = 0x0002;
constexpr SHORT POLLNVAL = 0x0004;
constexpr SHORT POLLIN = POLLRDNORM;
constexpr SHORT POLLOUT = POLLWRNORM;
