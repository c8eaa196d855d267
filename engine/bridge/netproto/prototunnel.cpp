// The tunnel: the send hook, sub-packet queues and flushes, the stream
// positions of the ARC4 keystream, key trials and injection.
#include "engine/bridge/netproto/prototunnel.h"

#include <cstring>
#include <new>

#include "engine/bridge/netproto/netcrypt.h"

namespace ptun {

constexpr std::uint32_t kTag = NetFourCC("ptun");
constexpr int kReserved = 2 + 2 * kTunnelSubPackets;
constexpr int kControl = 7, kControlLength = 6;

struct Tunnel {
  ProtoTunnelPeer peer;
  std::uint32_t id;
  NetLock lock;
  std::uint16_t sendPos, recvPos;
  Arc4State send, recv;
  char keys[kTunnelKeys][kTunnelKeyText + 1];
  bool established;
  int references;
  int sendKey, recvKey;
  bool sendControl;
  bool learned;
  std::uint8_t buffer[kTunnelDatagram];
  int fill;
  int count;
  std::uint8_t index[kTunnelSubPackets];
  std::uint16_t length[kTunnelSubPackets];
  std::uint32_t datagramsSent, datagramsTaken, subSent, bytesSent, bytesTaken;
};

}  // namespace ptun

struct ProtoTunnel {
  std::int32_t group = 0;
  NetSocket* socket = nullptr;
  int port = 0;
  std::uint32_t clientId = 0;
  int count = 0, capacity = 0;
  int spam = 0;
  int mode = 0;
  std::uint32_t nextId = kTunnelFirstId;
  std::uint32_t rate = 0;
  std::uint32_t lastFlush = 0;
  NetLock sendLock, recvLock;
  ptun::Tunnel* tunnels = nullptr;
  // The hook that was installed before this module's, called for what this
  // module does not take.
  NetSockSendHook previousHook = nullptr;
  void* previousUser = nullptr;
};

namespace ptun {

ProtoTunnel*& HookOwner() {
  static ProtoTunnel* owner = nullptr;
  return owner;
}

void PutBe16(std::uint8_t* p, int v) {
  p[0] = std::uint8_t(v >> 8);
  p[1] = std::uint8_t(v);
}
int Be16(const std::uint8_t* p) { return p[0] << 8 | p[1]; }

bool Encrypted(const Tunnel& t, int index) { return index == kControl || (t.peer.flags[index & 7] & 1); }

int RemotePort(const ProtoTunnel* m, const Tunnel& t) { return t.peer.remotePort ? t.peer.remotePort : m->port; }

// Encrypted region of `n` bytes: the position moves by whole 4-byte units,
// the rest of a last unit's keystream is passed over.
void Advance(Arc4State* s, std::uint16_t* pos, int n) {
  *pos = std::uint16_t(*pos + n / 4);
  if (n % 4) {
    Arc4Discard(s, 4 - n % 4);
    *pos = std::uint16_t(*pos + 1);
  }
}

// Under the tunnel's lock.
void Flush(ProtoTunnel* m, Tunnel* t) {
  if (!m->socket || t->count == 0) return;
  std::uint8_t out[kTunnelDatagram + 8];
  int headers = 0;
  std::uint8_t order[kTunnelSubPackets + 1];
  int at[kTunnelSubPackets];
  int offset = kReserved;
  for (int i = 0; i < t->count; ++i) {
    at[i] = offset;
    offset += t->length[i];
  }
  const bool control = t->sendControl;
  int n = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < t->count; ++i)
      if (Encrypted(*t, t->index[i]) == (pass == 0)) order[n++] = std::uint8_t(i);
  headers = n + (control ? 1 : 0);
  int w = 2;
  if (control) PutBe16(out + w, kControlLength << 4 | kControl), w += 2;
  for (int k = 0; k < n; ++k) PutBe16(out + w, t->length[order[k]] << 4 | t->index[order[k]]), w += 2;
  int encryptedEnd = w;
  if (control) {
    out[w] = 0;
    NetWriteBe32(out + w + 1, m->clientId);
    out[w + 5] = t->established ? 1 : 0;
    w += kControlLength;
    encryptedEnd = w;
  }
  for (int k = 0; k < n; ++k) {
    const int i = order[k];
    std::memcpy(out + w, t->buffer + at[i], t->length[i]);
    w += t->length[i];
    if (Encrypted(*t, t->index[i])) encryptedEnd = w;
  }
  const int region = encryptedEnd - 2;
  if (m->mode == 0) {
    PutBe16(out, t->sendPos);
    Arc4Crypt(&t->send, out + 2, region);
    Advance(&t->send, &t->sendPos, region);
  } else {
    PutBe16(out, region);
  }
  ++t->datagramsSent;
  t->subSent += std::uint32_t(headers);
  t->bytesSent += std::uint32_t(w);
  t->count = 0;
  t->fill = 0;
  SOCKADDR to;
  NetAddrInit(&to, t->peer.remoteAddress, RemotePort(m, *t));
  NetSockSendTo(m->socket, out, w, 0, &to, sizeof to);
}

Tunnel* Find(ProtoTunnel* m, std::uint32_t id) {
  for (int i = 0; i < m->count; ++i)
    if (m->tunnels[i].id == id) return &m->tunnels[i];
  return nullptr;
}

int Queue(Tunnel* t, ProtoTunnel* m, int index, const void* data, int length) {
  if (length <= 0 || length >= kTunnelMaxPayload || index < 0 || index > 15) return -1;
  // With its two headers and the control sub-packet a payload must still
  // fit one datagram (the reserved headers leave 1246 bytes otherwise, and
  // longer ones would run past the buffer).
  if (kReserved + length + 2 + kControlLength > kTunnelDatagram) return -1;
  NetLockEnter(&t->lock);
  // The control sub-packet and its header need room beside the queue.
  if (t->count > 0 && (t->fill + length + 2 + kControlLength > kTunnelDatagram || t->count == kTunnelSubPackets))
    Flush(m, t);
  if (t->count == 0) t->fill = kReserved;
  t->index[t->count] = std::uint8_t(index);
  t->length[t->count] = std::uint16_t(length);
  ++t->count;
  std::memcpy(t->buffer + t->fill, data, std::size_t(length));
  t->fill += length;
  NetLockLeave(&t->lock);
  return 0;
}

int Hook(NetSocket* socket, int type, const void* data, int length, const SOCKADDR* to, void* user) {
  auto* m = static_cast<ProtoTunnel*>(user);
  if (type == 2 && to && socket != m->socket) {
    const std::uint32_t dest = NetAddrGetAddr(to);
    const int port = NetAddrGetPort(to);
    NetLockEnter(&m->sendLock);
    Tunnel* t = Find(m, dest);
    int index = -1;
    for (int i = 0; t && i < kControl && index < 0; ++i)
      if (t->peer.ports[i] == port) index = i;
    if (index >= 0) Queue(t, m, index, data, length);
    NetLockLeave(&m->sendLock);
    // A datagram for a tunnelled port that the tunnel refuses (too long to
    // share a datagram with the control sub-packet) is lost, as a datagram
    // may be: sent as it stands it would go to whatever real host has the
    // tunnel's virtual address.
    if (index >= 0 && length > 0) return length;
  }
  return m->previousHook ? m->previousHook(socket, type, data, length, to, m->previousUser) : 0;
}

struct Layout {
  int count;
  int index[16];
  int length[16];
};

// Decrypts the headers two bytes at a time until they and their payloads
// add up to the datagram exactly. The state moves on only on success.
bool Headers(const std::uint8_t* d, int n, Arc4State* s, bool encrypted, Layout* out, std::uint8_t* plain) {
  Arc4State work = *s;
  int sum = 2;
  out->count = 0;
  for (int at = 2; at + 2 <= n && out->count < 16; at += 2) {
    std::uint8_t h[2] = {d[at], d[at + 1]};
    if (encrypted) Arc4Crypt(&work, h, 2);
    plain[at] = h[0];
    plain[at + 1] = h[1];
    const int v = Be16(h);
    out->index[out->count] = v & 15;
    out->length[out->count] = v >> 4;
    ++out->count;
    sum += 2 + (v >> 4);
    if (sum == n) {
      *s = work;
      return true;
    }
    if (sum > n) return false;
  }
  return false;
}

// Decrypts a copy with the state and returns whether it is consistent (and
// for a tunnel without its receive key, whether it names the peer).
bool Decode(ProtoTunnel* m, Tunnel* t, const std::uint8_t* d, int n, Arc4State* s, std::uint16_t* pos, bool fresh,
            Layout* lay, std::uint8_t* plain) {
  const bool encrypted = m->mode == 0;
  Arc4State work = *s;
  std::uint16_t p = *pos;
  if (encrypted) {
    const int at = Be16(d);
    const int behind = (p - at) & 0xFFFF;
    if (behind != 0 && behind <= kTunnelBehindWindow) return false;
    const int ahead = (at - p) & 0xFFFF;
    Arc4Discard(&work, ahead * 4);
    p = std::uint16_t(at);
  }
  if (!Headers(d, n, &work, encrypted, lay, plain)) return false;
  int w = 2 + 2 * lay->count;
  int encryptedEnd = w;
  for (int i = 0; i < lay->count; ++i) {
    std::memcpy(plain + w, d + w, std::size_t(lay->length[i]));
    if (Encrypted(*t, lay->index[i]) && encrypted) {
      Arc4Crypt(&work, plain + w, lay->length[i]);
      encryptedEnd = w + lay->length[i];
    }
    w += lay->length[i];
  }
  if (!encrypted) {
    // The plain form names the region's length instead of a position.
    if (Be16(d) > n - 2) return false;
  }
  if (fresh) {
    // A trial key must show the peer's client identifier.
    if (lay->count == 0 || lay->index[0] != kControl || lay->length[0] != kControlLength) return false;
    const std::uint8_t* c = plain + 2 + 2 * lay->count;
    if (NetReadBe32(c + 1) != t->peer.remoteClientId) return false;
  }
  if (encrypted) Advance(&work, &p, encryptedEnd - 2);
  *s = work;
  *pos = p;
  return true;
}

bool TryKeys(ProtoTunnel* m, Tunnel* t, const std::uint8_t* d, int n, Layout* lay, std::uint8_t* plain) {
  for (int k = 0; k < kTunnelKeys; ++k) {
    if (t->keys[k][0] == '\0') continue;
    Arc4State s;
    Arc4Setup(&s, t->keys[k], int(std::strlen(t->keys[k])), 1);
    std::uint16_t pos = 0;
    if (!Decode(m, t, d, n, &s, &pos, !t->established, lay, plain)) continue;
    t->recv = s;
    t->recvPos = pos;
    t->recvKey = k;
    t->established = true;
    return true;
  }
  return false;
}

void Deliver(ProtoTunnel* m, Tunnel* t, const Layout& lay, const std::uint8_t* plain) {
  int w = 2 + 2 * lay.count;
  bool control = false;
  for (int i = 0; i < lay.count; ++i) {
    const int index = lay.index[i], length = lay.length[i];
    const std::uint8_t* p = plain + w;
    w += length;
    if (index == kControl) {
      if (length == kControlLength) {
        control = true;
        if (p[5] == 1) t->sendControl = false;
      }
      continue;
    }
    if (index > kControl || t->peer.ports[index] == 0) continue;
    NetSocket* target = nullptr;
    if (NetSockInfo(nullptr, NetFourCC("bind"), t->peer.ports[index], &target, sizeof target) != 0 || !target) continue;
    SOCKADDR from;
    NetAddrInit(&from, t->id, t->peer.ports[index]);
    NetSockControl(target, NetFourCC("push"), length, const_cast<std::uint8_t*>(p), &from);
  }
  if (!control && t->learned) t->sendControl = false;
}

int Receive(NetSocket* socket, int, void* user) {
  auto* m = static_cast<ProtoTunnel*>(user);
  if (!NetLockTry(&m->recvLock)) return 0;
  std::uint8_t d[kNetSockRecvBuffer];
  for (;;) {
    SOCKADDR from{};
    int len = sizeof from;
    const int n = NetSockRecvFrom(socket, d, sizeof d, 0, &from, &len);
    if (n <= 0) break;
    ProtoTunnelReceive(m, d, n, &from);
  }
  NetLockLeave(&m->recvLock);
  return 0;
}

}  // namespace ptun

ProtoTunnel* ProtoTunnelOpen(int capacity, int port) {
  using namespace ptun;
  if (capacity < 1 || capacity > 255) return nullptr;
  const std::int32_t group = NetMemGroupCurrent();
  void* memory = NetMemAlloc(sizeof(ProtoTunnel) + sizeof(Tunnel) * std::size_t(capacity), kTag, group);
  if (!memory) return nullptr;
  auto* m = new (memory) ProtoTunnel;
  m->group = group;
  m->capacity = capacity;
  m->tunnels = reinterpret_cast<Tunnel*>(static_cast<std::uint8_t*>(memory) + sizeof(ProtoTunnel));
  m->socket = NetSockOpen(2, 2, 17);  // IPv4, datagram, UDP
  SOCKADDR a;
  NetAddrInit(&a, 0, port);
  if (m->socket && NetSockBind(m->socket, &a, sizeof a) != 0) {
    NetAddrInit(&a, 0, 0);
    NetSockBind(m->socket, &a, sizeof a);
  }
  if (!m->socket) {
    m->~ProtoTunnel();
    NetMemFree(memory, kTag);
    return nullptr;
  }
  SOCKADDR bound{};
  NetSockInfo(m->socket, NetFourCC("bind"), 0, &bound, sizeof bound);
  m->port = NetAddrGetPort(&bound);
  NetLockInit(&m->sendLock, "prototunnel-global-send");
  NetLockInit(&m->recvLock, "prototunnel-global-recv");
  NetSockSetCallback(m->socket, kNetSockCallOnReceive, kTunnelReceiveMs, m, &Receive);
  // The hook before this one stays reachable through it.
  std::memset(&m->previousHook, 0, sizeof m->previousHook);
  if (ProtoTunnel* before = HookOwner()) {
    m->previousHook = &Hook;
    m->previousUser = before;
  }
  HookOwner() = m;
  NetSockControl(nullptr, NetFourCC("sdcb"), 0, reinterpret_cast<void*>(&Hook), m);
  return m;
}

void ProtoTunnelClose(ProtoTunnel* m) {
  using namespace ptun;
  if (!m) return;
  if (HookOwner() == m) {
    HookOwner() = static_cast<ProtoTunnel*>(m->previousUser);
    NetSockControl(nullptr, NetFourCC("sdcb"), 0, m->previousHook ? reinterpret_cast<void*>(&Hook) : nullptr,
                   m->previousUser);
  } else {
    for (ProtoTunnel* o = HookOwner(); o; o = static_cast<ProtoTunnel*>(o->previousUser))
      if (o->previousUser == m) {
        o->previousHook = m->previousHook;
        o->previousUser = m->previousUser;
        break;
      }
  }
  NetSockSetCallback(m->socket, 0, 0, nullptr, nullptr);
  NetSockClose(m->socket);
  for (int i = 0; i < m->count; ++i) NetLockDestroy(&m->tunnels[i].lock);
  NetLockDestroy(&m->sendLock);
  NetLockDestroy(&m->recvLock);
  m->~ProtoTunnel();
  NetMemFree(m, kTag);
}

std::int64_t ProtoTunnelAddPeer(ProtoTunnel* m, const ProtoTunnelPeer* peer, const char* key) {
  using namespace ptun;
  if (!peer || !key) return -1;
  NetLockEnter(&m->sendLock);
  NetLockEnter(&m->recvLock);
  std::int64_t result = -1;
  Tunnel* t = nullptr;
  for (int i = 0; i < m->count && !t; ++i)
    if (m->tunnels[i].peer.remoteClientId == peer->remoteClientId) t = &m->tunnels[i];
  if (t) {
    for (int k = 0; k < kTunnelKeys; ++k)
      if (t->keys[k][0] == '\0') {
        NetStrCopy(t->keys[k], key, kTunnelKeyText + 1);
        ++t->references;
        result = t->id;
        break;
      }
  } else if (m->count < m->capacity) {
    t = &m->tunnels[m->count];
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    t->peer = *peer;
    t->peer.flags[kControl] |= 1;
    NetStrCopy(t->keys[0], key, kTunnelKeyText + 1);
    Arc4Setup(&t->send, t->keys[0], int(std::strlen(t->keys[0])), 1);
    t->references = 1;
    t->sendControl = true;
    t->id = m->nextId++;
    NetLockInit(&t->lock, "prototunnel-tunnel");
    ++m->count;
    result = t->id;
  }
  NetLockLeave(&m->recvLock);
  NetLockLeave(&m->sendLock);
  return result;
}

void ProtoTunnelRemovePeer(ProtoTunnel* m, std::uint32_t id, const char* key) {
  using namespace ptun;
  NetLockEnter(&m->sendLock);
  NetLockEnter(&m->recvLock);
  for (int i = 0; i < m->count; ++i) {
    Tunnel* t = &m->tunnels[i];
    if (t->id != id) continue;
    if (t->references <= 1) {
      NetLockEnter(&t->lock);
      Flush(m, t);
      NetLockLeave(&t->lock);
      NetLockDestroy(&t->lock);
      for (int k = i; k + 1 < m->count; ++k) {
        std::memcpy(static_cast<void*>(&m->tunnels[k]), &m->tunnels[k + 1], sizeof(Tunnel));
      }
      --m->count;
      break;
    }
    for (int k = 0; k < kTunnelKeys; ++k) {
      if (!key || std::strcmp(t->keys[k], key) != 0) continue;
      t->keys[k][0] = '\0';
      if (k == t->sendKey) {
        for (int j = 0; j < kTunnelKeys; ++j)
          if (t->keys[j][0] != '\0') {
            t->sendKey = j;
            Arc4Setup(&t->send, t->keys[j], int(std::strlen(t->keys[j])), 1);
            Arc4Discard(&t->send, t->sendPos * 4);
            break;
          }
      }
      break;
    }
    --t->references;
    break;
  }
  NetLockLeave(&m->recvLock);
  NetLockLeave(&m->sendLock);
}

int ProtoTunnelSetOption(ProtoTunnel* m, std::uint32_t selector, std::int32_t value) {
  using namespace ptun;
  if (selector == NetFourCC("clid")) {
    m->clientId = std::uint32_t(value);
  } else if (selector == NetFourCC("flsh")) {
    NetLockEnter(&m->sendLock);
    if (Tunnel* t = Find(m, std::uint32_t(value))) {
      NetLockEnter(&t->lock);
      Flush(m, t);
      NetLockLeave(&t->lock);
    }
    NetLockLeave(&m->sendLock);
  } else if (selector == NetFourCC("mode")) {
    m->mode = value;
  } else if (selector == NetFourCC("rate")) {
    m->rate = std::uint32_t(value);
  } else if (selector == NetFourCC("spam")) {
    m->spam = value;
  } else {
    NetSockControl(nullptr, selector, value, nullptr, nullptr);
  }
  return 0;
}

void ProtoTunnelFlushAll(ProtoTunnel* m) {
  using namespace ptun;
  const std::uint32_t now = NetSockTick();
  if (m->rate != 0 && now - m->lastFlush < m->rate) return;
  m->lastFlush = now;
  NetLockEnter(&m->sendLock);
  for (int i = 0; i < m->count; ++i) {
    NetLockEnter(&m->tunnels[i].lock);
    Flush(m, &m->tunnels[i]);
    NetLockLeave(&m->tunnels[i].lock);
  }
  NetLockLeave(&m->sendLock);
}

int ProtoTunnelPort(ProtoTunnel* m) { return m->port; }

int ProtoTunnelQueue(ProtoTunnel* m, std::uint32_t id, int index, const void* data, int length) {
  NetLockEnter(&m->sendLock);
  ptun::Tunnel* t = ptun::Find(m, id);
  const int r = t ? ptun::Queue(t, m, index, data, length) : -1;
  NetLockLeave(&m->sendLock);
  return r;
}

void ProtoTunnelReceive(ProtoTunnel* m, const std::uint8_t* d, int n, const SOCKADDR* from) {
  using namespace ptun;
  if (n < 4 || n > kTunnelDatagram) return;
  const std::uint32_t a = NetAddrGetAddr(from);
  const int p = NetAddrGetPort(from);
  NetLockEnter(&m->recvLock);
  Tunnel* t = nullptr;
  for (int i = 0; i < m->count && !t; ++i)
    if (m->tunnels[i].peer.remoteAddress == a && RemotePort(m, m->tunnels[i]) == p) t = &m->tunnels[i];
  Layout lay;
  std::uint8_t plain[kTunnelDatagram];
  bool ok = false;
  if (t) {
    NetLockEnter(&t->lock);
    if (!t->established) {
      ok = TryKeys(m, t, d, n, &lay, plain);
    } else {
      // A datagram that does not decode with the receive state gets the
      // keys tried once more (the peer may have changed its key).
      ok = Decode(m, t, d, n, &t->recv, &t->recvPos, false, &lay, plain) || TryKeys(m, t, d, n, &lay, plain);
    }
  } else {
    for (int i = 0; i < m->count && !ok; ++i) {
      Tunnel* c = &m->tunnels[i];
      if (c->established) continue;
      NetLockEnter(&c->lock);
      if (TryKeys(m, c, d, n, &lay, plain)) {
        ok = true;
        t = c;
        if (!t->learned) {
          // Found by its key: the peer's address is where it sends from.
          t->peer.remoteAddress = a;
          t->peer.remotePort = std::uint16_t(p);
          t->learned = true;
        }
        break;
      }
      NetLockLeave(&c->lock);
    }
  }
  if (ok) {
    ++t->datagramsTaken;
    t->bytesTaken += std::uint32_t(n);
    Deliver(m, t, lay, plain);
  }
  if (t) NetLockLeave(&t->lock);
  NetLockLeave(&m->recvLock);
}

std::int64_t ProtoTunnelStatus(ProtoTunnel* m, std::uint32_t id, std::uint32_t selector) {
  ptun::Tunnel* t = ptun::Find(m, id);
  if (!t) return -1;
  if (selector == NetFourCC("dsnt")) return t->datagramsSent;
  if (selector == NetFourCC("drcv")) return t->datagramsTaken;
  if (selector == NetFourCC("psnt")) return t->subSent;
  if (selector == NetFourCC("estb")) return t->established ? 1 : 0;
  if (selector == NetFourCC("ctrl")) return t->sendControl ? 1 : 0;
  if (selector == NetFourCC("rprt")) return ptun::RemotePort(m, *t);
  return -1;
}
