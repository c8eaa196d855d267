// The HTTP client: the request text, the header parse, the body by length,
// by the server's close or in chunks, and redirects.
//
// The buffer holds the request while it is sent, then what came from the
// server: [0, fill) received, `at` the next unread byte.
#include "engine/bridge/netproto/protohttp.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netproto/protosecure.h"

namespace phttp {
constexpr std::uint32_t kTag = NetFourCC("phtp");
const char* const kMethods[4] = {"HEAD", "GET", "POST", "PUT"};
}  // namespace phttp

struct ProtoHttp {
  ProtoSecure* conn = nullptr;
  std::int32_t group = 0;
  int port = 0;
  bool secure = false;
  int state = kHttpIdle;
  int code = -1;
  std::uint32_t modified = 0;
  int headerLength = 0;
  int readAll = 0;
  int bufferSize = 0;
  int at = 0;         // read position; the send position while sending
  int fill = 0;       // bytes in the buffer; bytes left to send while sending
  int requestLength = 0;
  int queued = 0;  // body bytes of the request
  int bodyReceived = 0;
  int chunkLeft = 0;
  bool chunkEnded = false;
  int timeout = kHttpDefaultTimeoutMs;
  std::uint32_t deadline = 0;
  int keep = 0;
  char responseText[kHttpHeaderText] = {};
  char requestText[kHttpHeaderText] = {};
  char append[kHttpAppendText] = {};
  char host[kHttpHost] = {};
  bool timedOut = false;
  bool chunked = false;
  bool closeAfter = false;
  int spam = 1;
  bool checkHeader = true;
  bool http10 = false;
  int bodyLength = -1;
  int redirects = 0;
  int location = -1;
  bool headOnly = false;
  int method = 1;
  char* buffer = nullptr;
};

namespace phttp {

bool Blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Case-insensitive search in [p, p + n) (no NUL needed).
const char* Find(const char* p, int n, const char* what) {
  const int w = int(std::strlen(what));
  for (int i = 0; i + w <= n; ++i)
    if (NetStrNICmp(p + i, what, w) == 0) return p + i;
  return nullptr;
}

struct Url {
  char scheme[8];
  char host[kHttpHost];
  int port;
  char path[2048];
  int pathLength;
  bool secure;
};

void ParseUrl(const char* url, Url* u) {
  std::memset(u, 0, sizeof *u);
  const char* p = url ? url : "";
  while (*p != '\0' && Blank(*p)) ++p;
  int n = 0;
  while (n < 7 && p[n] >= 'a' && p[n] <= 'z') ++n;
  if (n > 0 && p[n] == ':') {
    std::memcpy(u->scheme, p, std::size_t(n));
    p += n + 1;
  }
  if (p[0] == '/' && p[1] == '/') p += 2;
  n = 0;
  while (*p != '\0' && !Blank(*p) && *p != '/' && *p != ':' && *p != '?' && static_cast<unsigned char>(*p) < 0x80) {
    if (n < kHttpHost - 1) u->host[n++] = *p;
    ++p;
  }
  u->secure = NetStrICmp(u->scheme, "https") == 0;
  u->port = u->secure ? 443 : 80;
  if (*p == ':') {
    ++p;
    int port = 0;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
      if (port < 100000) port = port * 10 + (*p - '0');
      digits = true;
    }
    if (digits && port > 0 && port <= 65535) u->port = port;
  }
  while (*p == ' ') ++p;
  // The path ends at a blank or control character, so that nothing from an
  // address can start a header line of its own.
  while (p[u->pathLength] != '\0' && !Blank(p[u->pathLength]) && u->pathLength < int(sizeof u->path) - 1) {
    u->path[u->pathLength] = p[u->pathLength];
    ++u->pathLength;
  }
}

void Fail(ProtoHttp* c) {
  c->state = kHttpFailed;
  ProtoSecureDisconnect(c->conn);
}

bool ConnectionUp(ProtoHttp* c) { return ProtoSecureControl(c->conn, NetFourCC("stat"), nullptr, 0) > 0; }

int Start(ProtoHttp* c, int method, const char* url, const char* body, int length, int redirects = 0);

// Sends the request again on a new connection (a kept one went away).
void Reconnect(ProtoHttp* c) {
  ProtoSecureConnect(c->conn, c->secure, c->host, 0, c->port);
  c->at = 0;
  c->fill = c->requestLength;
  c->keep = 1;
  c->state = kHttpConnecting;
}

void Redirect(ProtoHttp* c) {
  if (c->location < 0 || c->redirects >= kHttpMaxRedirects) {
    Fail(c);
    return;
  }
  const char* p = c->buffer + c->location + 10;  // past "\nLocation:"
  while (*p == ' ' || *p == '\t') ++p;
  int n = 0;
  while (p[n] != '\0' && !Blank(p[n])) ++n;
  // Only http and https addresses are followed.
  if (!(n > 7 && std::strncmp(p, "http://", 7) == 0) && !(n > 8 && std::strncmp(p, "https://", 8) == 0)) {
    Fail(c);
    return;
  }
  // The address moves to the end of the buffer, where the new request
  // text does not reach it.
  if (n >= c->bufferSize / 2) {
    Fail(c);
    return;
  }
  char* moved = c->buffer + c->bufferSize - n - 1;
  std::memmove(moved, p, std::size_t(n));
  moved[n] = '\0';
  c->keep = 0;
  Start(c, c->headOnly ? 0 : 1, moved, nullptr, 0, c->redirects + 1);
}

// The header is in [0, end): its fields, then the body's state.
void TakeHeader(ProtoHttp* c, int end) {
  char* b = c->buffer;
  const char kept = b[end];
  b[end] = '\0';
  c->headerLength = end;
  if (c->checkHeader && std::strncmp(b, "HTTP", 4) != 0) {
    b[end] = kept;
    Fail(c);
    return;
  }
  c->http10 = std::strncmp(b, "HTTP/1.0", 8) == 0;
  const char* p = b;
  while (*p != '\0' && !Blank(*p)) ++p;
  while (*p == ' ' || *p == '\t') ++p;
  int code = 0;
  bool digits = false;
  for (; *p >= '0' && *p <= '9' && code < 1000; ++p) {
    code = code * 10 + (*p - '0');
    digits = true;
  }
  c->code = digits ? code : 0;
  c->bodyLength = -1;
  if (const char* l = Find(b, end, "\nContent-Length:")) {
    const char* q = l + 16;
    while (*q == ' ' || *q == '\t') ++q;
    long v = 0;
    bool any = false;
    for (; *q >= '0' && *q <= '9' && v < 0x7FFFFFFF / 10; ++q) {
      v = v * 10 + (*q - '0');
      any = true;
    }
    if (any) c->bodyLength = int(v);
  }
  if (const char* m = Find(b, end, "\nLast-Modified:")) c->modified = NetTimeFromText(m + 15);
  c->chunked = Find(b, end, "\nTransfer-Encoding: chunked") != nullptr;
  const char* loc = Find(b, end, "\nLocation:");
  c->location = loc ? int(loc - b) : -1;
  c->closeAfter = Find(b, end, "\nConnection: close") != nullptr;
  NetStrCopy(c->responseText, b, kHttpHeaderText);
  const bool redirect = c->code >= 300 && c->code < 400;
  if (redirect) {
    // Redirect reads the address from the header text, still terminated.
    Redirect(c);
    return;
  }
  b[end] = kept;
  c->at = end;
  c->bodyReceived = c->fill - end;
  if (c->chunked) c->bodyLength = -1;
  if (c->http10 && c->bodyLength == 0 && c->bodyReceived > 0) c->bodyLength = -1;
  if (c->headOnly)
    c->state = kHttpDone;
  else
    c->state = c->bodyLength < 0 || c->bodyReceived < c->bodyLength ? kHttpBody : kHttpDone;
  if (c->state == kHttpDone && c->closeAfter) ProtoSecureDisconnect(c->conn);
}

// The body bytes that may be taken now; for a chunked body the next piece
// of the current chunk. -2 when the chunk framing is broken.
int Available(ProtoHttp* c) {
  if (!c->chunked) return c->fill - c->at;
  for (;;) {
    if (c->chunkLeft == 0) {
      if (c->chunkEnded) return 0;
      // A size line, hex digits up to "\r\n" (an extension after ";" is
      // passed over); it must have come whole.
      const char* line = c->buffer + c->at;
      const char* eol = Find(line, c->fill - c->at, "\r\n");
      if (!eol) return 0;
      unsigned long size = 0;
      const char* q = line;
      for (;; ++q) {
        const char ch = *q;
        const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                      : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                               : -1;
        if (d < 0 || q == eol) break;
        size = size * 16 + unsigned(d);
        if (size > 0x7FFFFFFF) return -2;
      }
      if (q == line || (q != eol && *q != ';' && *q != ' ')) return -2;
      if (size == 0) {
        // The last chunk: the body ends after the trailer lines and the
        // empty line that closes them, and the connection stays usable.
        const char* t = eol + 2;
        for (;;) {
          const char* e = Find(t, int(c->buffer + c->fill - t), "\r\n");
          if (!e) return 0;
          if (e == t) {
            c->at = int(e + 2 - c->buffer);
            c->chunkEnded = true;
            c->state = kHttpDone;
            if (c->closeAfter) ProtoSecureDisconnect(c->conn);
            return 0;
          }
          t = e + 2;
        }
      }
      c->chunkLeft = int(size);
      c->at = int(eol + 2 - c->buffer);
    }
    const int buffered = c->fill - c->at;
    if (buffered < c->chunkLeft) return buffered;
    // All of the chunk is here: it goes with its "\r\n", or half of it when
    // the buffer is full and the line end cannot come in.
    if (buffered >= c->chunkLeft + 2) {
      if (std::memcmp(c->buffer + c->at + c->chunkLeft, "\r\n", 2) != 0) return -2;
      return c->chunkLeft;
    }
    if (c->fill >= c->bufferSize - 1) return c->chunkLeft / 2 > 0 ? c->chunkLeft / 2 : 1;
    return 0;
  }
}

void Take(ProtoHttp* c, char* out, int n) {
  if (out) std::memcpy(out, c->buffer + c->at, std::size_t(n));
  c->at += n;
  if (c->chunked) {
    c->chunkLeft -= n;
    if (c->chunkLeft == 0) c->at += 2;  // the chunk's "\r\n"
  }
}

int BuildRequest(ProtoHttp* c, int method, const Url& u, int bodyLength) {
  const char* path = u.pathLength > 0 ? u.path : "/";
  int n = NetPrintf(c->buffer, c->bufferSize,
                    "%s %s HTTP/1.1\r\nHost: %s:%d\r\nContent-Length: %d\r\n%sUser-Agent: Custom/1.1\r\nAccept: "
                    "*/*\r\n\r\n",
                    kMethods[method], path, u.host, u.port, bodyLength,
                    c->keep != 0 ? "Connection: Keep-Alive\r\n" : "Connection: Close\r\n");
  if (c->append[0] != '\0') {
    if (const char* agent = Find(c->buffer, n, "User-Agent")) {
      n = int(agent - c->buffer);
      c->buffer[n] = '\0';
      n = NetStrAppend(c->buffer, c->bufferSize, c->append);
      n = NetStrAppend(c->buffer, c->bufferSize, "\r\n");
    }
  }
  NetStrCopy(c->requestText, c->buffer, kHttpHeaderText);
  return n;
}

// The body bytes queued (the poll at the end may already follow a
// redirect, which starts a request of its own: `redirects`, the ones
// followed to this request, is counted before that poll).
int Start(ProtoHttp* c, int method, const char* url, const char* body, int length, int redirects) {
  const bool previousDone = c->state == kHttpDone;
  c->state = kHttpIdle;
  c->code = -1;
  c->modified = 0;
  c->headerLength = 0;
  c->readAll = 0;
  c->bodyReceived = 0;
  c->chunkLeft = 0;
  c->chunkEnded = false;
  c->timedOut = false;
  c->chunked = false;
  c->closeAfter = false;
  c->http10 = false;
  c->bodyLength = -1;
  c->redirects = redirects;
  c->location = -1;
  c->responseText[0] = '\0';
  c->method = method;
  Url u;
  ParseUrl(url, &u);
  // The body goes after the request text, as far as the buffer allows; the
  // Content-Length names what is sent.
  int n = BuildRequest(c, method, u, length);
  int room = c->bufferSize - 1 - n;
  if (length > room) {
    length = room > 0 ? room : 0;
    n = BuildRequest(c, method, u, length);
    room = c->bufferSize - 1 - n;
    if (length > room) length = room > 0 ? room : 0;
  }
  const bool same = c->secure == u.secure && c->port == u.port && NetStrICmp(c->host, u.host) == 0;
  const bool reuse = same && previousDone && ConnectionUp(c);
  if (!reuse) {
    ProtoSecureDisconnect(c->conn);
    NetStrCopy(c->host, u.host, kHttpHost);
    c->port = u.port;
    c->secure = u.secure;
    c->keep = 0;
  }
  if (body && length > 0) std::memmove(c->buffer + n, body, std::size_t(length));
  c->queued = body ? length : 0;
  c->requestLength = n + c->queued;
  c->at = 0;
  c->fill = c->requestLength;
  c->headOnly = method == 0;
  c->deadline = NetSockTick() + std::uint32_t(c->timeout);
  if (c->keep > 0) {
    c->state = kHttpSending;
  } else {
    if (c->host[0] == '\0') {
      Fail(c);
    } else {
      ProtoSecureConnect(c->conn, c->secure, c->host, 0, c->port);
      c->state = kHttpConnecting;
    }
  }
  ++c->keep;
  const int queued = c->queued;
  ProtoHttpPoll(c);
  return queued;
}

}  // namespace phttp

ProtoHttp* ProtoHttpOpen(int bufferSize) {
  using namespace phttp;
  if (bufferSize < kHttpMinBuffer) bufferSize = kHttpMinBuffer;
  const std::int32_t group = NetMemGroupCurrent();
  void* memory = NetMemAlloc(sizeof(ProtoHttp) + std::size_t(bufferSize), kTag, group);
  if (!memory) return nullptr;
  auto* c = new (memory) ProtoHttp;
  c->group = group;
  c->bufferSize = bufferSize;
  c->buffer = static_cast<char*>(memory) + sizeof(ProtoHttp);
  NetMemGroupPush(group);
  c->conn = ProtoSecureCreate();
  NetMemGroupPop();
  if (!c->conn) {
    c->~ProtoHttp();
    NetMemFree(memory, kTag);
    return nullptr;
  }
  return c;
}

void ProtoHttpClose(ProtoHttp* c) {
  if (!c) return;
  ProtoSecureDestroy(c->conn);
  c->~ProtoHttp();
  NetMemFree(c, phttp::kTag);
}

int ProtoHttpFetch(ProtoHttp* c, const char* url, bool headOnly) {
  phttp::Start(c, headOnly ? 0 : 1, url, nullptr, 0);
  return 0;
}

int ProtoHttpSubmit(ProtoHttp* c, const char* url, const char* body, int length, bool put) {
  if (body && length <= 0) length = int(std::strlen(body));
  if (!body) length = 0;
  return phttp::Start(c, put ? 3 : 2, url, body, length);
}

int ProtoHttpSetOption(ProtoHttp* c, std::uint32_t selector, int value, const char* text) {
  if (selector == NetFourCC("apnd")) {
    NetStrCopy(c->append, text ? text : "", kHttpAppendText);
    return 0;
  }
  if (selector == NetFourCC("disc")) {
    ProtoSecureDisconnect(c->conn);
    return 0;
  }
  if (selector == NetFourCC("hver")) {
    c->checkHeader = value != 0;
    return 0;
  }
  if (selector == NetFourCC("keep")) {
    c->keep = value;
    return 0;
  }
  if (selector == NetFourCC("spam")) {
    c->spam = value;
    return 0;
  }
  if (selector == NetFourCC("time")) {
    c->timeout = value;
    return 0;
  }
  return -1;
}

int ProtoHttpQuery(ProtoHttp* c, std::uint32_t selector, char* buffer, int size) {
  const bool receiving = c->state == kHttpBody || c->state == kHttpDone;
  if (selector == NetFourCC("code")) return c->code;
  if (selector == NetFourCC("data")) return c->state == kHttpFailed ? -1 : receiving ? c->fill - c->at : 0;
  if (selector == NetFourCC("done")) return c->state == kHttpDone ? 1 : c->state == kHttpFailed ? -1 : 0;
  if (selector == NetFourCC("host")) {
    if (buffer && size > 0) NetStrCopy(buffer, c->host, size);
    return 0;
  }
  if (selector == NetFourCC("rtxt")) {
    if (buffer && size > 0) NetStrCopy(buffer, c->requestText, size);
    return 0;
  }
  if (selector == NetFourCC("sque")) return ProtoSecureControl(c->conn, NetFourCC("sque"), nullptr, 0);
  if (selector == NetFourCC("time")) return c->timedOut ? 1 : 0;
  if (receiving) {
    if (selector == NetFourCC("body")) return c->bodyLength;
    if (selector == NetFourCC("date")) return int(c->modified);
    if (selector == NetFourCC("head")) return c->headerLength;
    if (selector == NetFourCC("htxt")) {
      if (buffer && size > 0) NetStrCopy(buffer, c->responseText, size);
      return 0;
    }
  }
  return c->state == kHttpFailed ? -1 : -2;
}

void ProtoHttpPoll(ProtoHttp* c) {
  using namespace phttp;
  if (c->state >= kHttpConnecting && c->state <= kHttpBody && std::int32_t(NetSockTick() - c->deadline) > 0) {
    c->timedOut = true;
    Fail(c);
    return;
  }
  ProtoSecureUpdate(c->conn);
  if (c->state == kHttpConnecting) {
    const int s = ProtoSecureControl(c->conn, NetFourCC("stat"), nullptr, 0);
    if (s > 0) {
      c->state = kHttpSending;
      c->deadline = NetSockTick() + std::uint32_t(c->timeout);
    } else if (s < 0) {
      Fail(c);
      return;
    }
  }
  if (c->state == kHttpSending) {
    while (c->fill > 0) {
      const int n = ProtoSecureSend(c->conn, c->buffer + c->at, c->fill);
      if (n < 0) {
        // A kept connection the server has closed meanwhile.
        if (c->keep >= 2) {
          Reconnect(c);
          return;
        }
        Fail(c);
        return;
      }
      if (n == 0) break;
      c->at += n;
      c->fill -= n;
      c->deadline = NetSockTick() + std::uint32_t(c->timeout);
    }
    if (c->fill == 0) {
      c->state = kHttpWaiting;
      c->at = 0;
    }
  }
  if (c->state == kHttpWaiting) {
    const int n = ProtoSecureRecv(c->conn, c->buffer, 1);
    if (n > 0) {
      c->fill = 1;
      c->state = kHttpHeader;
    } else if (n < 0) {
      if (c->keep >= 2) {
        Reconnect(c);
        return;
      }
      Fail(c);
      return;
    }
  }
  if (c->state == kHttpHeader) {
    const int room = c->bufferSize - 1;
    for (;;) {
      if (c->fill > 4) {
        if (const char* end = Find(c->buffer, c->fill, "\r\n\r\n")) {
          TakeHeader(c, int(end + 4 - c->buffer));
          break;
        }
      }
      if (c->fill >= room) {
        // A header that fills the buffer without its end.
        Fail(c);
        return;
      }
      const int n = ProtoSecureRecv(c->conn, c->buffer + c->fill, room - c->fill);
      if (n < 0) {
        Fail(c);
        return;
      }
      if (n == 0) break;
      c->fill += n;
    }
  }
  if (c->state == kHttpBody) {
    const int room = c->bufferSize - 1;
    if (c->at == c->fill) c->at = c->fill = 0;
    if (c->fill == room && c->at > 0) {
      std::memmove(c->buffer, c->buffer + c->at, std::size_t(c->fill - c->at));
      c->fill -= c->at;
      c->at = 0;
    }
    while (c->fill < room) {
      const int n = ProtoSecureRecv(c->conn, c->buffer + c->fill, room - c->fill);
      if (n < 0) {
        // The server's close ends the body; short of a given length it
        // fails the request.
        if (c->bodyLength >= 0 && c->bodyReceived < c->bodyLength) {
          Fail(c);
          return;
        }
        c->state = kHttpDone;
        break;
      }
      if (n == 0) break;
      c->fill += n;
      c->bodyReceived += n;
    }
    if (c->state == kHttpBody && !c->chunked && c->bodyLength >= 0 && c->bodyReceived >= c->bodyLength)
      c->state = kHttpDone;
    if (c->state == kHttpDone && c->closeAfter) ProtoSecureDisconnect(c->conn);
  }
}

int ProtoHttpRead(ProtoHttp* c, char* buffer, int minimum, int maximum) {
  using namespace phttp;
  if (c->state == kHttpFailed) return -2;
  if (c->state != kHttpBody && c->state != kHttpDone) return -3;
  if (c->headOnly) return -4;
  const int limit = c->bufferSize - 1;
  if (minimum < 1) minimum = 1;
  if (minimum > limit) minimum = limit;
  if (maximum > limit) maximum = limit;
  if (maximum < minimum) maximum = minimum;
  if (limit - c->at < minimum && c->at > 0) {
    std::memmove(c->buffer, c->buffer + c->at, std::size_t(c->fill - c->at));
    c->fill -= c->at;
    c->at = 0;
    ProtoHttpPoll(c);
  }
  int available = Available(c);
  if (available < 0) {
    Fail(c);
    return -2;
  }
  if (available == 0 && c->state == kHttpBody) {
    ProtoHttpPoll(c);
    if (c->state == kHttpFailed) return -2;
    available = Available(c);
    if (available < 0) {
      Fail(c);
      return -2;
    }
  }
  if (available == 0) return c->state == kHttpDone ? -1 : 0;
  if (available < minimum && c->state != kHttpDone) return 0;
  const int n = available < maximum ? available : maximum;
  Take(c, buffer, n);
  return n;
}

int ProtoHttpReadAll(ProtoHttp* c, char* buffer, int size) {
  if (!buffer || size < 1) return -5;
  for (;;) {
    const int room = size - 1 - c->readAll;
    if (room <= 0) {
      // Full: done only when nothing of the body is left.
      const int left = c->state == kHttpDone ? phttp::Available(c) : 1;
      if (left == 0 && c->state == kHttpDone) break;
      return -5;
    }
    const int n = ProtoHttpRead(c, buffer + c->readAll, 1, room);
    if (n > 0) {
      c->readAll += n;
      continue;
    }
    // Not receiving yet: the answer is still on its way.
    if (n == 0 || (n == -3 && c->state < kHttpBody && c->state != kHttpIdle)) return 0;
    if (n == -1) break;
    return n;
  }
  buffer[c->readAll] = '\0';
  return c->readAll;
}

int ProtoHttpState(ProtoHttp* c) { return c->state; }
