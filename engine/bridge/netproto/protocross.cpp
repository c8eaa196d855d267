// The traversal exchange: the address request, the answer's keys, probe
// rounds and the status report.
#include "engine/bridge/netproto/protocross.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/bridge/netproto/protohttp.h"

namespace pcrs {
constexpr std::uint32_t kTag = NetFourCC("pcrs");
}

struct ProtoCross {
  ProtoHttp* http = nullptr;
  NetSocket* probe = nullptr;
  NetSocket* game = nullptr;  // taken over from the caller; never closed here
  std::int32_t group = 0;
  std::uint32_t ownAddress = 0;
  int ownPort = 0;
  std::uint32_t peerAddress = 0;
  int peerPort = 0;
  char session[65] = {};
  char feature[33] = {};
  char text[65] = {};
  char host[33] = {};
  int servicePort = 0;
  int status = 0;
  int nextProbePort = 0;
  int state = kCrossIdle;
  char answer[kCrossAnswer] = {};
};

namespace pcrs {

// Caller texts go into a request line and a header: they end at the first
// control character.
void CopyText(char* out, const char* in, int size) {
  int n = 0;
  for (; in && in[n] != '\0' && static_cast<unsigned char>(in[n]) >= ' ' && n < size - 1; ++n) out[n] = in[n];
  out[n] = '\0';
}

// The value of `key` on a line of [from, to): at most `limit` characters,
// ending at a line break. False without the key.
bool Value(const char* from, const char* to, const char* key, char* out, int limit) {
  const int k = int(std::strlen(key));
  for (const char* line = from; line < to;) {
    const char* end = line;
    while (end < to && *end != '\r' && *end != '\n') ++end;
    if (end - line > k && std::strncmp(line, key, std::size_t(k)) == 0 && line[k] == '=') {
      int n = 0;
      for (const char* v = line + k + 1; v < end && n < limit; ++v) out[n++] = *v;
      out[n] = '\0';
      return true;
    }
    line = end;
    while (line < to && (*line == '\r' || *line == '\n')) ++line;
  }
  return false;
}

void Ask(ProtoCross* c) {
  char url[256];
  NetPrintf(url, sizeof url, "http://%s:%d/getPeerAddress?myIP=%s&myPort=%d&version=1.0", c->host, c->servicePort,
            NetInetText(c->ownAddress), c->ownPort);
  char cookie[96];
  NetPrintf(cookie, sizeof cookie, "Cookie: sessionID=%s\r\n", c->session);
  ProtoHttpSetOption(c->http, NetFourCC("apnd"), 0, cookie);
  ProtoHttpFetch(c->http, url, false);
  c->state = kCrossAsking;
}

int BoundPort(NetSocket* s) {
  SOCKADDR a{};
  return s && NetSockInfo(s, NetFourCC("bind"), 0, &a, sizeof a) == 0 ? NetAddrGetPort(&a) : 0;
}

void DropProbe(ProtoCross* c) {
  if (c->probe && c->probe != c->game) {
    NetSockShutdown(c->probe, 2);
    NetSockClose(c->probe);
  }
  c->probe = nullptr;
}

struct Block {
  std::uint32_t target;
  int port, sourcePort, sends;
  char tag[kCrossValue + 1];
};

// One block of keys "name-N=value" with one digit N for the whole block;
// false when it is not usable.
bool ReadBlock(const char* from, const char* to, Block* b) {
  std::memset(b, 0, sizeof *b);
  int digit = -1;
  // Every key of the block must carry the same digit.
  for (const char* line = from; line < to;) {
    const char* end = line;
    while (end < to && *end != '\r' && *end != '\n') ++end;
    const char* eq = static_cast<const char*>(std::memchr(line, '=', std::size_t(end - line)));
    if (eq && eq - line >= 3 && eq[-2] == '-') {
      const int d = eq[-1] - '0';
      if (d < 0 || d > 9 || (digit >= 0 && d != digit)) return false;
      digit = d;
    }
    line = end;
    while (line < to && (*line == '\r' || *line == '\n')) ++line;
  }
  if (digit < 0) return false;
  char key[24], value[kCrossValue + 1];
  auto get = [&](const char* name) {
    NetPrintf(key, sizeof key, "%s-%d", name, digit);
    return Value(from, to, key, value, kCrossValue);
  };
  if (get("targetIP")) b->target = NetInetParse(value);
  if (get("targetPort")) b->port = std::atoi(value);
  if (get("sendCount")) b->sends = std::atoi(value);
  if (get("sourcePort")) b->sourcePort = std::atoi(value);
  const bool tag = get("tag");
  if (tag) NetStrCopy(b->tag, value, sizeof b->tag);
  return b->target != 0 && b->port > 0 && b->port <= 65535 && tag && b->sends >= kCrossMinSends &&
         b->sends <= kCrossMaxSends && b->sourcePort >= 0 && b->sourcePort <= 65535;
}

// The probe socket of a block; false without one.
bool ChooseSocket(ProtoCross* c, const Block& b) {
  if (b.sourcePort != 0 && b.sourcePort == c->ownPort && c->game) {
    if (c->probe != c->game) DropProbe(c);
    c->probe = c->game;
    return true;
  }
  DropProbe(c);
  NetSocket* s = NetSockOpen(2, 2, 17);  // IPv4, datagram, UDP
  if (!s) return false;
  SOCKADDR a;
  int port = b.sourcePort;
  if (port == 0) {
    port = c->nextProbePort + 1;
    c->nextProbePort += 2;
  }
  NetAddrInit(&a, 0, port);
  if (NetSockBind(s, &a, sizeof a) != 0) {
    NetSockClose(s);
    return false;
  }
  c->probe = s;
  return true;
}

void Probe(ProtoCross* c, const char* rest, const char* end) {
  int blocks = 0;
  for (const char* p = rest; p < end;) {
    // A block runs to the next empty line.
    const char* q = p;
    const char* stop = end;
    while (q < end) {
      const char* e = q;
      while (e < end && *e != '\n') ++e;
      const char* line = q;
      q = e < end ? e + 1 : end;
      if (e - line == 0 || (e - line == 1 && *line == '\r')) {
        stop = line;
        break;
      }
    }
    if (stop > p) {
      Block b;
      if (!ReadBlock(p, stop, &b)) break;
      if (!ChooseSocket(c, b)) {
        c->state = kCrossFailed;
        return;
      }
      ++blocks;
      const int port = BoundPort(c->probe);
      SOCKADDR to;
      NetAddrInit(&to, b.target, b.port);
      char own[16];
      NetStrCopy(own, NetInetText(c->ownAddress), sizeof own);
      for (int i = 0; i < b.sends; ++i) {
        char d[256];
        const int n = NetPrintf(d, sizeof d, "sourceIP=%s\r\nsourcePort=%d\r\ntag=%s\r\nsendCount=%d\r\n", own, port,
                                b.tag, i);
        NetSockSendTo(c->probe, d, n + 1, 0, &to, sizeof to);
      }
    }
    p = q;
  }
  (void)blocks;
  Ask(c);
}

void Answer(ProtoCross* c, int length) {
  const char* a = c->answer;
  const char* end = a + length;
  char status[kCrossShortValue + 1] = {};
  // The status line comes first.
  const char* eol = a;
  while (eol < end && *eol != '\r' && *eol != '\n') ++eol;
  if (!Value(a, eol, "status", status, kCrossShortValue)) {
    c->state = kCrossFailed;
    return;
  }
  const char* rest = eol;
  while (rest < end && (*rest == '\r' || *rest == '\n')) {
    if (*rest == '\n') {
      ++rest;
      break;
    }
    ++rest;
  }
  if (std::strncmp(status, "success", 7) == 0) {
    char ip[kCrossShortValue + 1], port[kCrossValue + 1];
    const bool haveIp = Value(rest, end, "peerIP", ip, kCrossShortValue);
    const bool havePort = Value(rest, end, "peerPort", port, kCrossValue);
    c->peerAddress = haveIp ? NetInetParse(ip) : 0;
    c->peerPort = havePort ? std::atoi(port) : 0;
    c->state = c->peerAddress != 0 && havePort && c->peerPort > 0 && c->peerPort <= 65535 ? kCrossKnown : kCrossFailed;
  } else if (std::strncmp(status, "probe", 5) == 0) {
    Probe(c, rest, end);
  } else {
    c->state = kCrossFailed;
  }
}

}  // namespace pcrs

ProtoCross* ProtoCrossOpen(const char* serviceHost, int servicePort, const char* gameFeatureId, const char* text) {
  using namespace pcrs;
  const std::int32_t group = NetMemGroupCurrent();
  void* memory = NetMemAlloc(sizeof(ProtoCross), kTag, group);
  if (!memory) return nullptr;
  auto* c = new (memory) ProtoCross;
  c->group = group;
  c->http = ProtoHttpOpen(kHttpMinBuffer);
  if (!c->http) {
    c->~ProtoCross();
    NetMemFree(memory, kTag);
    return nullptr;
  }
  ProtoHttpSetOption(c->http, NetFourCC("keep"), 1, nullptr);
  ProtoHttpSetOption(c->http, NetFourCC("time"), kCrossHttpTimeoutMs, nullptr);
  // Host names hold letters, digits, dots and dashes only.
  int n = 0;
  for (const char* h = serviceHost ? serviceHost : ""; *h != '\0' && n < int(sizeof c->host) - 1; ++h) {
    const char ch = *h;
    if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' || ch == '-'))
      break;
    c->host[n++] = ch;
  }
  c->host[n] = '\0';
  c->servicePort = servicePort;
  CopyText(c->feature, gameFeatureId, sizeof c->feature);
  CopyText(c->text, text, sizeof c->text);
  c->nextProbePort = 2000 + int(NetSockTick() % 8000);
  return c;
}

void ProtoCrossClose(ProtoCross* c) {
  if (!c) return;
  pcrs::DropProbe(c);
  ProtoHttpClose(c->http);
  c->~ProtoCross();
  NetMemFree(c, pcrs::kTag);
}

int ProtoCrossRequest(ProtoCross* c, int ownPort, const char* sessionId) {
  c->ownAddress = NetSockLocalAddress();
  c->ownPort = ownPort;
  pcrs::CopyText(c->session, sessionId, sizeof c->session);
  ProtoHttpSetOption(c->http, NetFourCC("disc"), 0, nullptr);
  if (c->host[0] == '\0' || c->servicePort <= 0 || c->servicePort > 65535) {
    // No service configured: nothing is sent anywhere.
    c->state = kCrossFailed;
    return 0;
  }
  pcrs::Ask(c);
  return 0;
}

int ProtoCrossRequestOnSocket(ProtoCross* c, NetSocket* socket, const char* sessionId) {
  c->game = socket;
  return ProtoCrossRequest(c, pcrs::BoundPort(socket), sessionId);
}

void ProtoCrossPoll(ProtoCross* c) {
  if (c->state == kCrossAsking) {
    ProtoHttpPoll(c->http);
    const int n = ProtoHttpReadAll(c->http, c->answer, sizeof c->answer);
    if (n > 0)
      pcrs::Answer(c, n);
    else if (n < 0)
      c->state = kCrossFailed;
  } else if (c->state == kCrossReporting) {
    ProtoHttpPoll(c->http);
    const int done = ProtoHttpQuery(c->http, NetFourCC("done"), nullptr, 0);
    if (done != 0)
      c->state = done > 0 && ProtoHttpQuery(c->http, NetFourCC("code"), nullptr, 0) == 200 ? kCrossKnown : kCrossFailed;
  }
}

int ProtoCrossComplete(ProtoCross* c, std::uint32_t* peerAddress, int* peerPort) {
  if (c->state == kCrossAsking || c->state == kCrossReporting) return 0;
  const bool known = c->state == kCrossKnown;
  if (known) {
    if (peerAddress) *peerAddress = c->peerAddress;
    if (peerPort) *peerPort = c->peerPort;
  }
  // The probe socket goes; the game socket was only borrowed.
  pcrs::DropProbe(c);
  c->game = nullptr;
  c->state = kCrossIdle;
  return known ? 1 : -1;
}

int ProtoCrossReport(ProtoCross* c, int result, int latency) {
  if (result != 0 && result != 1) return -1;
  char url[128], body[kCrossReportBody + 1], headers[160];
  NetPrintf(url, sizeof url, "http://%s:%d/%s", c->host, c->servicePort, "connectionStatus");
  NetPrintf(headers, sizeof headers, "Cookie: sessionID=%s\r\nContent-Type: application/x-www-form-urlencoded\r\n",
            c->session);
  char own[16];
  NetStrCopy(own, NetInetText(c->ownAddress), sizeof own);
  int n = NetPrintf(body, sizeof body, "myIP=%s&myPort=%d&version=1.0&status=%s&gameFeatureID=%s\n", own, c->peerPort,
                    result == 0 ? "connected" : "failed", c->feature);
  if (latency >= 0) {
    char l[24];
    NetPrintf(l, sizeof l, "&latency=%d", latency);
    n = NetStrAppend(body, sizeof body, l);
  }
  c->state = kCrossReporting;
  if (c->host[0] == '\0' || c->servicePort <= 0) {
    c->state = kCrossFailed;
    return 0;
  }
  ProtoHttpSetOption(c->http, NetFourCC("apnd"), 0, headers);
  ProtoHttpSubmit(c->http, url, body, n, false);
  return 0;
}

int ProtoCrossSetOption(ProtoCross* c, std::uint32_t selector, int value) {
  if (selector == NetFourCC("time")) return ProtoHttpSetOption(c->http, NetFourCC("time"), value, nullptr);
  return -1;
}

int ProtoCrossGetInfo(ProtoCross* c, std::uint32_t selector) {
  if (selector == NetFourCC("idle")) return c->state == kCrossIdle ? 1 : 0;
  if (selector == NetFourCC("time")) return ProtoHttpQuery(c->http, NetFourCC("time"), nullptr, 0);
  return -1;
}

int ProtoCrossState(ProtoCross* c) { return c->state; }
int ProtoCrossNextProbePort(ProtoCross* c) { return c->nextProbePort + 1; }
