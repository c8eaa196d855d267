#pragma once
// A TLS client session (OpenSSL, TLS 1.2 or later) that touches no socket:
// the caller moves the bytes between it and its own connection, so that
// the session runs non-blocking on whatever socket layer the caller has.
// The server's chain is checked against the system's trust store and an
// optional CA file, and its name against the host asked for (subject
// alternative names first, letter case ignored).
//
// Reads give the data of at most one record per call.

namespace platform {

struct TlsClient;

enum TlsResult {
  kTlsMore = 0,       // waiting for bytes from the server
  kTlsDone = 1,       // the handshake is complete
  kTlsClosed = -1,    // the server closed the session (close_notify or end of input)
  kTlsRejected = -2,  // the server's certificate failed its checks
  kTlsFailed = -3,    // a protocol error or an alert
};

// host: a name or a dotted IPv4 address; caFile: null or empty for the
// system store alone. Null when no session can be made.
TlsClient* TlsClientCreate(const char* host, const char* caFile);
void TlsClientDestroy(TlsClient* client);
// Bytes that came from the server; all of them are taken.
void TlsClientPutInput(TlsClient* client, const void* bytes, int length);
// The server's side of the connection ended: no more input will come.
void TlsClientInputEnded(TlsClient* client);
// Input given but not yet used by the session.
int TlsClientInputPending(TlsClient* client);
// Bytes for the server: the count copied, at most `size`.
int TlsClientTakeOutput(TlsClient* client, void* buffer, int size);
int TlsClientOutputPending(TlsClient* client);
// kTlsDone, kTlsMore, kTlsRejected or kTlsFailed.
int TlsClientHandshake(TlsClient* client);
// The bytes read (of one record at most), kTlsMore, kTlsClosed or kTlsFailed.
int TlsClientRead(TlsClient* client, void* buffer, int size);
// The bytes taken, or kTlsFailed.
int TlsClientWrite(TlsClient* client, const void* bytes, int length);
// The server certificate's DER length (copied when it fits), or -1.
int TlsClientPeerCertificate(TlsClient* client, void* buffer, int size);
// The negotiated protocol's name ("TLSv1.3"), or "".
const char* TlsClientProtocol(TlsClient* client);

}  // namespace platform
