#pragma once
// The records and calls of the Windows Sockets stand-in, without its
// constants, so that the implementation can include the system's socket
// headers beside it. Everything else includes platform/net/winsock.h.
#include "platform/base/wintypes.h"

#include <cstddef>
#include <cstdint>

using SOCKET = std::uintptr_t;  // as on Windows; INVALID_SOCKET is ~0
using WSAEVENT = HANDLE;

// The 16-byte IPv4 socket address, byte for byte as the platform's.
struct IN_ADDR {
  ULONG s_addr;  // network byte order
};
struct SOCKADDR {
  USHORT sa_family;
  char sa_data[14];
};
struct SOCKADDR_IN {
  SHORT sin_family;
  USHORT sin_port;  // network byte order
  IN_ADDR sin_addr;
  char sin_zero[8];
};
static_assert(sizeof(SOCKADDR_IN) == 16 && sizeof(SOCKADDR) == 16);

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
};

struct WSABUF {
  ULONG len;
  char* buf;
};

// Internal holds the status (STATUS_PENDING 0x103 while the operation runs,
// 0 on success, else the WSA error), InternalHigh the bytes moved.
struct WSAOVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  WSAEVENT hEvent;
};
using LPWSAOVERLAPPED = WSAOVERLAPPED*;
using LPWSAOVERLAPPED_COMPLETION_ROUTINE = void (*)(DWORD, DWORD, LPWSAOVERLAPPED, DWORD);

struct WSAPOLLFD {
  SOCKET fd;
  SHORT events;
  SHORT revents;
};

struct ADDRINFOA {
  int ai_flags;
  int ai_family;
  int ai_socktype;
  int ai_protocol;
  std::size_t ai_addrlen;
  char* ai_canonname;
  SOCKADDR* ai_addr;
  ADDRINFOA* ai_next;
};

// Start-up and clean-up are counted; every other call fails with
// WSANOTINITIALISED while the count is 0.
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

SOCKET WSASocketW(int af, int type, int protocol, void* protocolInfo, unsigned group, DWORD flags);
int closesocket(SOCKET s);
int bind(SOCKET s, const SOCKADDR* name, int namelen);
int listen(SOCKET s, int backlog);
int connect(SOCKET s, const SOCKADDR* name, int namelen);
SOCKET accept(SOCKET s, SOCKADDR* addr, int* addrlen);
int getsockname(SOCKET s, SOCKADDR* name, int* namelen);
int getpeername(SOCKET s, SOCKADDR* name, int* namelen);
int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);
int ioctlsocket(SOCKET s, long cmd, ULONG* argp);
int shutdown(SOCKET s, int how);
int send(SOCKET s, const char* buf, int len, int flags);
int recv(SOCKET s, char* buf, int len, int flags);
int sendto(SOCKET s, const char* buf, int len, int flags, const SOCKADDR* to, int tolen);
int recvfrom(SOCKET s, char* buf, int len, int flags, SOCKADDR* from, int* fromlen);
int WSAPoll(WSAPOLLFD* fds, ULONG count, int timeout);

// Overlapped calls; completion routines are not supported (must be null).
int WSARecvFrom(SOCKET s, WSABUF* buffers, DWORD count, DWORD* bytesReceived, DWORD* flags, SOCKADDR* from,
                int* fromlen, LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
int WSASendTo(SOCKET s, WSABUF* buffers, DWORD count, DWORD* bytesSent, DWORD flags, const SOCKADDR* to, int tolen,
              LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
int WSARecv(SOCKET s, WSABUF* buffers, DWORD count, DWORD* bytesReceived, DWORD* flags, LPWSAOVERLAPPED overlapped,
            LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
int WSASend(SOCKET s, WSABUF* buffers, DWORD count, DWORD* bytesSent, DWORD flags, LPWSAOVERLAPPED overlapped,
            LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
BOOL WSAGetOverlappedResult(SOCKET s, LPWSAOVERLAPPED overlapped, DWORD* bytes, BOOL wait, DWORD* flags);

// Socket I/O control: only SIO_GET_EXTENSION_FUNCTION_POINTER, which hands
// out an extension function for its published identifier (in: its identifier,
// out: the function pointer), without an overlapped record.
int WSAIoctl(SOCKET s, DWORD code, void* in, DWORD inLength, void* out, DWORD outLength, DWORD* bytesReturned,
             LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
inline constexpr DWORD SIO_GET_EXTENSION_FUNCTION_POINTER = 0xC8000006u;
// The platform's GUID record, under a name of its own: the graphics layer
// has its own GUID, and a file may see both layers.
struct WSAEXTENSIONID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
inline constexpr WSAEXTENSIONID WSAID_ACCEPTEX = {0xb5367df1, 0xcbac, 0x11cf, {0x95, 0xca, 0x00, 0x80, 0x5f, 0x48, 0xa1, 0x92}};
inline constexpr WSAEXTENSIONID WSAID_GETACCEPTEXSOCKADDRS = {
    0xb5367df2, 0xcbac, 0x11cf, {0x95, 0xca, 0x00, 0x80, 0x5f, 0x48, 0xa1, 0x92}};

// Accept with first data: takes the next connection of a listening socket
// into acceptSocket (a fresh, unbound, unconnected stream socket, whose
// handle stays the same), then waits for the connection's first data. The
// output buffer holds up to receiveDataLength bytes of that data, then the
// local and the remote address in slots of localAddressLength and
// remoteAddressLength bytes (each at least 32: the 16-byte address and 16
// more). It completes with the bytes of data received, 0 when the peer
// closed without sending or when receiveDataLength is 0; the completion
// goes to the port (and key) that the listening socket had when the accept
// started. TRUE when it completed at once, else FALSE with WSA_IO_PENDING
// or the error. Closing either socket aborts it.
using LPFN_ACCEPTEX = BOOL (*)(SOCKET listenSocket, SOCKET acceptSocket, void* outputBuffer, DWORD receiveDataLength,
                               DWORD localAddressLength, DWORD remoteAddressLength, DWORD* bytesReceived,
                               LPWSAOVERLAPPED overlapped);
// Points at the two addresses of an accept's output buffer.
using LPFN_GETACCEPTEXSOCKADDRS = void (*)(void* outputBuffer, DWORD receiveDataLength, DWORD localAddressLength,
                                           DWORD remoteAddressLength, SOCKADDR** local, int* localLength,
                                           SOCKADDR** remote, int* remoteLength);

// Socket events are the platform's manual-reset events.
WSAEVENT WSACreateEvent();
BOOL WSACloseEvent(WSAEVENT event);
BOOL WSASetEvent(WSAEVENT event);
BOOL WSAResetEvent(WSAEVENT event);
inline constexpr WSAEVENT WSA_INVALID_EVENT = nullptr;

// Completion ports. A socket is associated by passing its handle cast to
// HANDLE, as on Windows; a port is closed with CloseHandle.
HANDLE CreateIoCompletionPort(HANDLE fileHandle, HANDLE existingPort, ULONG_PTR key, DWORD concurrentThreads);
BOOL GetQueuedCompletionStatus(HANDLE port, DWORD* bytes, ULONG_PTR* key, LPWSAOVERLAPPED* overlapped,
                               DWORD milliseconds);
BOOL PostQueuedCompletionStatus(HANDLE port, DWORD bytes, ULONG_PTR key, LPWSAOVERLAPPED overlapped);
// One packet of a batch take: Internal holds the operation's status (0 on
// success, else the WSA error).
struct OVERLAPPED_ENTRY {
  ULONG_PTR lpCompletionKey;
  LPWSAOVERLAPPED lpOverlapped;
  ULONG_PTR Internal;
  DWORD dwNumberOfBytesTransferred;
};
// Takes up to `count` packets in one wait; FALSE with WAIT_TIMEOUT when none
// came within the time. A thread counts against the port's concurrency from
// a take that gave it packets until its next take.
BOOL GetQueuedCompletionStatusEx(HANDLE port, OVERLAPPED_ENTRY* entries, ULONG count, ULONG* removed,
                                 DWORD milliseconds, BOOL alertable);

// Dotted text and host names.
int InetPtonA(int family, const char* text, void* address);
const char* InetNtopA(int family, const void* address, char* text, std::size_t size);
int GetAddrInfoA(const char* node, const char* service, const ADDRINFOA* hints, ADDRINFOA** result);
void FreeAddrInfoA(ADDRINFOA* info);

