#pragma once
// One outgoing stream connection to a server, plain TCP or TLS, behind one
// set of non-blocking operations driven by ProtoSecureUpdate: name lookup,
// TCP connect, handshake and data as the socket allows.
//
// The secure side is TLS 1.2 or later (the platform's TLS session over the
// socket layer's socket); the server's chain is checked against the
// system's trust store and the CA file set with ProtoSecureSetCaFile, and
// its name against the host asked for. The certificate record of the
// server's first certificate is filled for callers that read it.
#include <cstdint>

#include "engine/bridge/netproto/servercert.h"

struct ProtoSecure;

// Connection states.
enum ProtoSecureState {
  kSecureIdle = 0,
  kSecureResolving = 1,
  kSecureAddressKnown = 2,
  kSecureConnecting = 3,
  kSecureHandshakeStart = 20,  // the TCP connection is up, nothing sent yet
  kSecureHandshaking = 21,     // the handshake is under way
  kSecureEstablished = 30,
  kSecurePlain = 31,
  kSecureLookupFailed = 4097,
  kSecureConnectFailed = 4098,
  kSecureCertificateRejected = 4099,
  kSecureFailed = 4100,  // handshake, record or alert
};

// At most this many bytes go into one record (one ProtoSecureSend).
constexpr int kSecureMaxSend = 16000;
constexpr int kSecureBuffer = 16384;
// The time limit the name lookup is asked with.
constexpr int kSecureLookupMs = 30000;

// Null when memory is short.
ProtoSecure* ProtoSecureCreate();
void ProtoSecureDestroy(ProtoSecure* connection);
// address: a host name or dotted IPv4 address, optionally ":port" (null
// counts as empty); without a dotted address the IPv4 address argument
// (host order) is used, else the name is looked up. 0; -8 when the secure
// state cannot be made; -9 without a stream socket.
int ProtoSecureConnect(ProtoSecure* connection, int secure, const char* address, std::uint32_t ipAddress,
                       int defaultPort);
// Resets the connection; it stays secure for the next connect. 0.
int ProtoSecureDisconnect(ProtoSecure* connection);
void ProtoSecureUpdate(ProtoSecure* connection);
// Bytes taken (secure: at most 16000, one record), 0 while the previous
// record is still leaving, -1 when not established. A negative length
// takes the text length.
int ProtoSecureSend(ProtoSecure* connection, const void* bytes, int length);
// Bytes copied (secure: of one record), 0 when nothing is ready, -1 when
// closed or not established. A NUL follows when fewer than `size` came.
int ProtoSecureRecv(ProtoSecure* connection, void* buffer, int size);
// "sock": the socket layer's socket into a buffer of the pointer's size,
// 0 (else -1). "stat": -1 after a failure (states 4097 and above) or
// without a socket, 0 while resolving, connecting or handshaking, then the
// socket layer's own answer, and -1 once closed. "sque": bytes waiting to leave.
// "cert": the server's certificate record into a buffer of its size, 0
// (-1 when none was read). Others go to the socket layer's info call.
int ProtoSecureControl(ProtoSecure* connection, std::uint32_t selector, void* buffer, int size);
// The current state (tests and diagnostics).
int ProtoSecureState(ProtoSecure* connection);
// The closed flag: the server closed, or the socket failed.
bool ProtoSecureClosed(ProtoSecure* connection);

// The CA file trusted besides the system store (empty: none); for every
// connection made after the call.
void ProtoSecureSetCaFile(const char* path);
