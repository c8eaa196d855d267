// The stream connection: lookup, connect, and for a secure connection the
// TLS session fed from the socket and drained into it, each within one
// 16384-byte buffer per direction.
#include "engine/bridge/netproto/protosecure.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "engine/bridge/netlib/netsock.h"
#include "platform/tls/tlsclient.h"

namespace psec {

constexpr std::uint32_t kTag = NetFourCC("pssl");

std::mutex& CaLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::string& CaFile() {
  static std::string* s = new std::string;
  return *s;
}

}  // namespace psec

struct ProtoSecure {
  NetSocket* socket = nullptr;
  NetLookup* lookup = nullptr;
  std::int32_t group = 0;
  char host[256] = {};
  SOCKADDR server{};
  int state = kSecureIdle;
  bool closed = false;
  bool secure = false;
  platform::TlsClient* tls = nullptr;
  bool haveCert = false;
  ServerCertInfo cert{};
  // Bytes of the TLS session waiting for the socket.
  std::uint8_t out[kSecureBuffer];
  int outAt = 0, outLength = 0;
  std::uint8_t in[kSecureBuffer];
};

namespace psec {

void Reset(ProtoSecure* c) {
  if (c->socket) NetSockClose(c->socket);
  c->socket = nullptr;
  if (c->lookup) c->lookup->Free();
  c->lookup = nullptr;
  if (c->tls) platform::TlsClientDestroy(c->tls);
  c->tls = nullptr;
  c->state = kSecureIdle;
  c->closed = true;
  c->outAt = c->outLength = 0;
  c->haveCert = false;
  std::memset(&c->cert, 0, sizeof c->cert);
}

bool Failed(const ProtoSecure* c) { return c->state >= kSecureLookupFailed; }

// Sends what the session has for the server; true when bytes left.
bool Flush(ProtoSecure* c) {
  bool progress = false;
  for (;;) {
    if (c->outAt == c->outLength) {
      c->outAt = 0;
      c->outLength = c->tls ? platform::TlsClientTakeOutput(c->tls, c->out, kSecureBuffer) : 0;
      if (c->outLength == 0) return progress;
    }
    const int n = NetSockSendTo(c->socket, c->out + c->outAt, c->outLength - c->outAt, 0, nullptr, 0);
    if (n < 0) {
      c->closed = true;
      return progress;
    }
    if (n == 0) return progress;
    c->outAt += n;
    progress = true;
  }
}

// Reads what the socket has into the session, one buffer at most while the
// session has not used what it was given; true when bytes came.
bool Fill(ProtoSecure* c) {
  if (c->closed || !c->tls || platform::TlsClientInputPending(c->tls) >= kSecureBuffer) return false;
  const int n = NetSockRecvFrom(c->socket, c->in, kSecureBuffer, 0, nullptr, nullptr);
  if (n > 0) {
    platform::TlsClientPutInput(c->tls, c->in, n);
    return true;
  }
  if (n < 0) {
    c->closed = true;
    platform::TlsClientInputEnded(c->tls);
  }
  return false;
}

// A connect that the system refused shows as an error on the socket
// before it is ever writable: "poll" sees it, "stat" still answers 0.
bool ConnectFailed(ProtoSecure* c) {
  NetSocket* list[2] = {c->socket, nullptr};
  if (NetSockControl(nullptr, NetFourCC("poll"), 0, list, nullptr) <= 0) return false;
  return NetSockInfo(c->socket, NetFourCC("stat"), 0, nullptr, 0) != 1;
}

void Handshake(ProtoSecure* c) {
  for (int round = 0; round < 64 && !Failed(c) && c->state != kSecureEstablished; ++round) {
    const bool sent = Flush(c);
    const bool came = Fill(c);
    const int r = platform::TlsClientHandshake(c->tls);
    if (r == platform::kTlsDone) {
      c->state = kSecureEstablished;
      std::uint8_t der[kSecureBuffer];
      const int n = platform::TlsClientPeerCertificate(c->tls, der, sizeof der);
      c->haveCert = n > 0 && n <= int(sizeof der) && ServerCertParse(der, n, &c->cert) == 0;
    } else if (r == platform::kTlsRejected) {
      c->state = kSecureCertificateRejected;
    } else if (r == platform::kTlsFailed) {
      c->state = kSecureFailed;
    } else {
      c->state = kSecureHandshaking;
    }
    Flush(c);
    if (!sent && !came) break;
  }
  // The server went away in the middle of the handshake.
  if (c->closed && c->state != kSecureEstablished && !Failed(c)) c->state = kSecureFailed;
}

}  // namespace psec

void ProtoSecureSetCaFile(const char* path) {
  std::lock_guard<std::mutex> g(psec::CaLock());
  psec::CaFile() = path ? path : "";
}

ProtoSecure* ProtoSecureCreate() {
  const std::int32_t group = NetMemGroupCurrent();
  void* memory = NetMemAlloc(sizeof(ProtoSecure), psec::kTag, group);
  if (!memory) return nullptr;
  auto* c = new (memory) ProtoSecure;
  c->group = group;
  return c;
}

void ProtoSecureDestroy(ProtoSecure* c) {
  if (!c) return;
  psec::Reset(c);
  c->~ProtoSecure();
  NetMemFree(c, psec::kTag);
}

int ProtoSecureConnect(ProtoSecure* c, int secure, const char* address, std::uint32_t ipAddress, int defaultPort) {
  psec::Reset(c);
  c->secure = secure != 0;
  const char* text = address ? address : "";
  int n = 0;
  while (text[n] != '\0' && text[n] != ':' && n < 255) {
    c->host[n] = text[n];
    ++n;
  }
  c->host[n] = '\0';
  int port = defaultPort;
  if (const char* colon = std::strchr(text, ':')) {
    int p = 0;
    const char* q = colon + 1;
    for (; *q >= '0' && *q <= '9' && p <= 65535; ++q) p = p * 10 + (*q - '0');
    if (q != colon + 1 && p > 0 && p <= 65535) port = p;
  }
  if (c->secure) {
    std::string ca;
    {
      std::lock_guard<std::mutex> g(psec::CaLock());
      ca = psec::CaFile();
    }
    c->tls = platform::TlsClientCreate(c->host, ca.c_str());
    if (!c->tls) {
      psec::Reset(c);
      return -8;
    }
  }
  c->socket = NetSockOpen(2, 1, 6);  // IPv4, stream, TCP
  if (!c->socket) {
    psec::Reset(c);
    return -9;
  }
  std::uint32_t a = NetInetParse(c->host);
  if (a == 0) a = ipAddress;
  if (a != 0) {
    NetAddrInit(&c->server, a, port);
    c->state = kSecureAddressKnown;
  } else {
    NetAddrInit(&c->server, 0, port);
    c->lookup = NetSockLookup(c->host, kSecureLookupMs);
    c->state = c->lookup ? kSecureResolving : kSecureLookupFailed;
  }
  return 0;
}

int ProtoSecureDisconnect(ProtoSecure* c) {
  psec::Reset(c);
  return 0;
}

void ProtoSecureUpdate(ProtoSecure* c) {
  using namespace psec;
  if (c->state == kSecureResolving && c->lookup && c->lookup->Done() != 0) {
    const std::uint32_t a = c->lookup->Done() == 1 ? c->lookup->address.load() : 0;
    c->lookup->Free();
    c->lookup = nullptr;
    if (a != 0) {
      NetAddrInit(&c->server, a, NetAddrGetPort(&c->server));
      c->state = kSecureAddressKnown;
    } else {
      c->state = kSecureLookupFailed;
    }
  }
  if (c->state == kSecureAddressKnown) {
    const int r = NetSockConnect(c->socket, &c->server, sizeof c->server);
    c->state = r < 0 ? kSecureConnectFailed : kSecureConnecting;
  }
  if (c->state == kSecureConnecting) {
    const int s = NetSockInfo(c->socket, NetFourCC("stat"), 0, nullptr, 0);
    if (s == 1) {
      c->state = c->secure ? kSecureHandshakeStart : kSecurePlain;
      c->closed = false;
    } else if (s < 0 || ConnectFailed(c)) {
      c->state = kSecureConnectFailed;
      c->closed = true;
    }
  }
  if (c->socket && c->state >= kSecureHandshakeStart && c->state < kSecureEstablished) Handshake(c);
  if (c->state == kSecureEstablished) {
    Flush(c);
    Fill(c);
  }
}

int ProtoSecureSend(ProtoSecure* c, const void* bytes, int length) {
  if (!bytes) return -1;
  if (length < 0) length = int(std::strlen(static_cast<const char*>(bytes)));
  if (c->state == kSecurePlain) {
    if (c->closed) return -1;
    const int n = NetSockSendTo(c->socket, bytes, length, 0, nullptr, 0);
    if (n < 0) c->closed = true;
    return n;
  }
  if (c->state != kSecureEstablished || c->closed) return -1;
  psec::Flush(c);
  if (c->outAt != c->outLength || platform::TlsClientOutputPending(c->tls) > 0) return 0;
  if (length > kSecureMaxSend) length = kSecureMaxSend;
  const int n = platform::TlsClientWrite(c->tls, bytes, length);
  if (n < 0) {
    c->state = kSecureFailed;
    return -1;
  }
  ProtoSecureUpdate(c);
  return n;
}

int ProtoSecureRecv(ProtoSecure* c, void* buffer, int size) {
  if (!buffer || size <= 0) return c->state == kSecureEstablished || c->state == kSecurePlain ? 0 : -1;
  auto* out = static_cast<std::uint8_t*>(buffer);
  int n;
  if (c->state == kSecurePlain) {
    if (c->closed) return -1;
    n = NetSockRecvFrom(c->socket, out, size, 0, nullptr, nullptr);
    if (n < 0) {
      c->closed = true;
      return -1;
    }
  } else if (c->state == kSecureEstablished) {
    ProtoSecureUpdate(c);
    n = platform::TlsClientRead(c->tls, out, size);
    if (n == platform::kTlsMore) {
      if (c->closed) return -1;
      n = 0;
    } else if (n == platform::kTlsClosed) {
      c->closed = true;
      return -1;
    } else if (n < 0) {
      c->state = kSecureFailed;
      return -1;
    }
  } else {
    return -1;
  }
  if (n < size) out[n] = 0;
  return n;
}

int ProtoSecureControl(ProtoSecure* c, std::uint32_t selector, void* buffer, int size) {
  if (selector == NetFourCC("sock")) {
    if (!buffer || size != int(sizeof(NetSocket*))) return -1;
    std::memcpy(buffer, &c->socket, sizeof c->socket);
    return 0;
  }
  if (selector == NetFourCC("cert")) {
    if (!c->haveCert || !buffer || size != int(sizeof(ServerCertInfo))) return -1;
    std::memcpy(buffer, &c->cert, sizeof c->cert);
    return 0;
  }
  if (!c->socket) return -1;
  if (selector == NetFourCC("stat")) {
    if (psec::Failed(c)) return -1;
    if (c->state < kSecureEstablished) return 0;
    // The socket layer's answer (1 or 0) stays 1 after the server's orderly
    // close: that one shows through the closed flag.
    if (c->closed) return -1;
    return NetSockInfo(c->socket, selector, 0, nullptr, 0);
  }
  if (selector == NetFourCC("sque"))
    return c->outLength - c->outAt + (c->tls ? platform::TlsClientOutputPending(c->tls) : 0);
  return NetSockInfo(c->socket, selector, 0, buffer, size);
}

int ProtoSecureState(ProtoSecure* c) { return c->state; }
bool ProtoSecureClosed(ProtoSecure* c) { return c->closed; }
