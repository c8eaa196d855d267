// LAN advertising on the advertisement port: publishing, withdrawing, the
// table of heard advertisements and its expiry.
#include "engine/bridge/netlib/protoadvt.h"

#include <cstring>
#include <new>

#include "engine/bridge/netlib/netsock.h"

namespace padv {

constexpr std::uint32_t kTag = NetFourCC("padv");
constexpr std::uint8_t kMagic[3] = {0x67, 0x47, 0x57};  // "gGW"
constexpr int kKindAt = 8, kNameAt = 40, kAddressAt = 72, kServiceAt = 264;

struct Entry {
  std::uint32_t identity;
  char kind[kAdvtKind + 1], name[kAdvtName + 1], address[kAdvtAddress + 1], service[kAdvtService + 1];
  std::uint32_t expiry;
  char senderText[16];
  std::uint32_t sender;  // host order
  std::uint32_t local;   // this machine's address toward the sender
  bool fromHere;
};

struct Own {
  std::uint8_t image[kAdvtDatagram];
  std::uint32_t due;  // 0: withdrawn
  int interval;
  Own* next;
};

void CopyField(char* out, const std::uint8_t* in, int field) {
  int n = 0;
  while (n < field && in[n] != 0) ++n;
  std::memcpy(out, in, std::size_t(n));
  out[n] = '\0';
}

void PutField(std::uint8_t* out, const char* text, int field) {
  std::memset(out, 0, std::size_t(field));
  if (!text) return;
  const std::size_t n = std::strlen(text);
  std::memcpy(out, text, n < std::size_t(field) ? n : std::size_t(field - 1));
}

int ClampInterval(int seconds) {
  if (seconds == 0) return 30;
  if (seconds <= 1) return 2;
  return seconds > 250 ? 250 : seconds;
}

}  // namespace padv

struct ProtoAdvt {
  NetLock lock;
  padv::Entry* table = nullptr;
  int entries = 0;
  std::uint32_t changes = 0;
  padv::Own* own = nullptr;
  std::int32_t group = 0;
  bool queryPending = false;
  NetSocket* socket = nullptr;
  SOCKADDR target{};
  int references = 0;
};

namespace padv {

ProtoAdvt* g_advt = nullptr;
NetLock* OpenLock() {
  static NetLock* lock = [] {
    auto* l = new NetLock;
    NetLockInit(l, "protoadvt-open");
    return l;
  }();
  return lock;
}

void Broadcast(ProtoAdvt* m, const std::uint8_t* image) {
  NetSockSendTo(m->socket, image, kAdvtDatagram, 0, &m->target, sizeof m->target);
}

void SendQuery(ProtoAdvt* m) {
  std::uint8_t image[kAdvtDatagram] = {};
  std::memcpy(image, kMagic, 3);
  image[kKindAt] = '?';
  Broadcast(m, image);
}

void Hear(ProtoAdvt* m, const ProtoAdvtImage& a, const SOCKADDR& from, std::uint32_t now) {
  const std::uint32_t sender = NetAddrGetAddr(&from);
  const std::uint32_t local = NetSockAddressToward(sender);
  if (std::strcmp(a.kind, "?") == 0) {
    for (Own* o = m->own; o; o = o->next)
      if (o->due != 0 && o->due - now > kAdvtQueryDueMs && std::int32_t(o->due - now) > 0) o->due = now + kAdvtQueryDueMs;
    return;
  }
  if (a.name[0] == '\0') return;
  Entry* e = nullptr;
  for (int i = 0; i < m->entries && !e; ++i) {
    Entry& x = m->table[i];
    // The identity is the publisher's tick at publishing: two machines that
    // publish one text in the same millisecond share it, so the sender is
    // part of what makes an entry, or their advertisements merge into one
    // and each side may end up seeing only its own.
    if (x.name[0] != '\0' && x.identity == a.identity && x.sender == sender && std::strcmp(x.kind, a.kind) == 0 &&
        std::strcmp(x.name, a.name) == 0)
      e = &x;
  }
  for (int i = 0; i < m->entries && !e; ++i)
    if (m->table[i].name[0] == '\0') {
      e = &m->table[i];
      std::memset(e, 0, sizeof *e);
      e->identity = a.identity;
      NetStrCopy(e->kind, a.kind, int(sizeof e->kind));
      NetStrCopy(e->name, a.name, int(sizeof e->name));
    }
  if (!e) return;  // the table is full
  NetStrCopy(e->address, a.address, int(sizeof e->address));
  NetStrCopy(e->service, a.service, int(sizeof e->service));
  e->expiry = now + std::uint32_t(a.interval) * 2000 + 1000;
  e->fromHere = sender == local;
  e->sender = sender;
  NetStrCopy(e->senderText, NetInetText(sender), int(sizeof e->senderText));
  e->local = local;
  ++m->changes;
}

// Under the module's lock.
void Idle(ProtoAdvt* m) {
  if (m->queryPending) {
    m->queryPending = false;
    SendQuery(m);
  }
  std::uint8_t d[kAdvtDatagram];
  for (;;) {
    std::memset(d, 0, sizeof d);
    SOCKADDR from{};
    int fromLength = sizeof from;
    const int n = NetSockRecvFrom(m->socket, d, kAdvtDatagram, 0, &from, &fromLength);
    if (n <= 0) break;
    ProtoAdvtImage a;
    if (ProtoAdvtDecode(d, n, &a)) Hear(m, a, from, NetSockTick());
  }
  const std::uint32_t now = NetSockTick();
  for (int i = 0; i < m->entries; ++i) {
    Entry& e = m->table[i];
    if (e.name[0] == '\0') continue;
    if (e.service[0] == '\0' || std::int32_t(now - e.expiry) > 0) {
      e.name[0] = '\0';
      ++m->changes;
    }
  }
  for (Own** p = &m->own; *p;) {
    Own* o = *p;
    if (o->due == 0) {
      std::memset(o->image + kServiceAt, 0, kAdvtService);
      Broadcast(m, o->image);
      *p = o->next;
      NetMemFree(o, kTag);
      continue;
    }
    if (std::int32_t(now - o->due) >= 0) {
      Broadcast(m, o->image);
      o->due = now + std::uint32_t(o->interval) * 1000;
      if (o->due == 0) o->due = 1;
    }
    p = &o->next;
  }
}

int SocketRoutine(NetSocket*, int, void* user) {
  auto* m = static_cast<ProtoAdvt*>(user);
  if (!NetLockTry(&m->lock)) return 0;
  Idle(m);
  NetLockLeave(&m->lock);
  return 0;
}

bool Same(const char* a, const char* b) { return !a || a[0] == '\0' || NetStrICmp(a, b) == 0; }

}  // namespace padv

bool ProtoAdvtDecode(const std::uint8_t* d, int length, ProtoAdvtImage* out) {
  using namespace padv;
  if (!d || length < 3 || std::memcmp(d, kMagic, 3) != 0) return false;
  std::uint8_t image[kAdvtDatagram] = {};
  std::memcpy(image, d, std::size_t(length < kAdvtDatagram ? length : kAdvtDatagram));
  out->interval = image[3];
  out->identity = std::uint32_t(image[4]) << 24 | std::uint32_t(image[5]) << 16 | std::uint32_t(image[6]) << 8 | image[7];
  CopyField(out->kind, image + kKindAt, kAdvtKind);
  CopyField(out->name, image + kNameAt, kAdvtName);
  CopyField(out->address, image + kAddressAt, kAdvtAddress);
  CopyField(out->service, image + kServiceAt, kAdvtService);
  return true;
}

void ProtoAdvtEncode(const ProtoAdvtImage& in, std::uint8_t out[kAdvtDatagram]) {
  using namespace padv;
  std::memset(out, 0, kAdvtDatagram);
  std::memcpy(out, kMagic, 3);
  out[3] = std::uint8_t(in.interval);
  out[4] = std::uint8_t(in.identity >> 24);
  out[5] = std::uint8_t(in.identity >> 16);
  out[6] = std::uint8_t(in.identity >> 8);
  out[7] = std::uint8_t(in.identity);
  PutField(out + kKindAt, in.kind, kAdvtKind);
  PutField(out + kNameAt, in.name, kAdvtName);
  PutField(out + kAddressAt, in.address, kAdvtAddress);
  PutField(out + kServiceAt, in.service, kAdvtService);
}

ProtoAdvt* ProtoAdvtOpen(int entries) {
  using namespace padv;
  if (entries < kAdvtMinEntries) entries = kAdvtMinEntries;
  NetLockEnter(OpenLock());
  ProtoAdvt* m = g_advt;
  if (m) {
    NetLockEnter(&m->lock);
    ++m->references;
    if (entries > m->entries) {
      // A later opener asks for a bigger table: grow it, keeping what it holds.
      auto* bigger = static_cast<Entry*>(NetMemAlloc(sizeof(Entry) * std::size_t(entries), kTag, m->group));
      if (bigger) {
        std::memset(bigger, 0, sizeof(Entry) * std::size_t(entries));
        std::memcpy(bigger, m->table, sizeof(Entry) * std::size_t(m->entries));
        NetMemFree(m->table, kTag);
        m->table = bigger;
        m->entries = entries;
      }
    }
    NetLockLeave(&m->lock);
    NetLockLeave(OpenLock());
    return m;
  }
  if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
  const std::int32_t group = NetMemGroupCurrent();
  void* memory = NetMemAlloc(sizeof(ProtoAdvt), kTag, group);
  auto* table = static_cast<Entry*>(NetMemAlloc(sizeof(Entry) * std::size_t(entries), kTag, group));
  NetSocket* s = NetSockOpen(2, 2, 17);
  SOCKADDR local;
  NetAddrInit(&local, 0, NetSockBroadcastPort());
  if (!memory || !table || !s || NetSockBind(s, &local, sizeof local) != 0) {
    if (s) NetSockClose(s);
    NetMemFree(table, kTag);
    NetMemFree(memory, kTag);
    NetLockLeave(OpenLock());
    return nullptr;
  }
  m = new (memory) ProtoAdvt;
  std::memset(table, 0, sizeof(Entry) * std::size_t(entries));
  m->table = table;
  m->entries = entries;
  m->group = group;
  m->socket = s;
  m->references = 1;
  NetLockInit(&m->lock, "protoadvt");
  NetAddrInit(&m->target, NetSockBroadcastAddress(), NetSockBroadcastPort());
  NetLockEnter(&m->lock);
  SendQuery(m);
  m->queryPending = true;
  NetLockLeave(&m->lock);
  NetSockSetCallback(s, kNetSockCallOnReceive, kAdvtPeriodMs, m, &SocketRoutine);
  g_advt = m;
  NetLockLeave(OpenLock());
  return m;
}

void ProtoAdvtClose(ProtoAdvt* m) {
  using namespace padv;
  if (!m) return;
  NetLockEnter(OpenLock());
  NetLockEnter(&m->lock);
  if (--m->references > 0) {
    NetLockLeave(&m->lock);
    NetLockLeave(OpenLock());
    return;
  }
  while (Own* o = m->own) {
    std::memset(o->image + kServiceAt, 0, kAdvtService);
    Broadcast(m, o->image);
    m->own = o->next;
    NetMemFree(o, kTag);
  }
  NetLockLeave(&m->lock);
  // Closing takes the socket layer's lock, which its threads hold while a
  // routine of this socket runs: after it, none runs any more.
  NetSockClose(m->socket);
  g_advt = nullptr;
  NetLockDestroy(&m->lock);
  NetMemFree(m->table, kTag);
  m->~ProtoAdvt();
  NetMemFree(m, kTag);
  NetLockLeave(OpenLock());
}

int ProtoAdvtPublish(ProtoAdvt* m, const char* kind, const char* name, const char* address, const char* service,
                     int intervalSeconds) {
  using namespace padv;
  if (!kind || kind[0] == '\0') return -1;
  if (!name || name[0] == '\0') return -2;
  if (!address) return -3;
  if (!service) return -4;
  const int interval = ClampInterval(intervalSeconds);
  NetLockEnter(&m->lock);
  const std::uint32_t now = NetSockTick();
  for (Own* o = m->own; o; o = o->next) {
    ProtoAdvtImage a;
    ProtoAdvtDecode(o->image, kAdvtDatagram, &a);
    if (NetStrICmp(a.kind, kind) != 0 || NetStrICmp(a.name, name) != 0) continue;
    if (std::strcmp(a.service, service) != 0 || std::strcmp(a.address, address) != 0) {
      PutField(o->image + kAddressAt, address, kAdvtAddress);
      PutField(o->image + kServiceAt, service, kAdvtService);
      o->due = now ? now : 1;
    }
    NetLockLeave(&m->lock);
    return 0;
  }
  auto* o = static_cast<Own*>(NetMemAlloc(sizeof(Own), kTag, m->group));
  if (!o) {
    NetLockLeave(&m->lock);
    return -1;
  }
  ProtoAdvtImage a{};
  a.interval = interval;
  a.identity = now;
  NetStrCopy(a.kind, kind, int(sizeof a.kind));
  NetStrCopy(a.name, name, int(sizeof a.name));
  NetStrCopy(a.address, address, int(sizeof a.address));
  NetStrCopy(a.service, service, int(sizeof a.service));
  ProtoAdvtEncode(a, o->image);
  o->interval = interval;
  Broadcast(m, o->image);
  o->due = now + kAdvtFirstRepeatMs;
  if (o->due == 0) o->due = 1;
  o->next = m->own;
  m->own = o;
  NetLockLeave(&m->lock);
  return 0;
}

int ProtoAdvtWithdraw(ProtoAdvt* m, const char* kind, const char* name) {
  using namespace padv;
  NetLockEnter(&m->lock);
  int result = -1;
  for (Own* o = m->own; o; o = o->next) {
    ProtoAdvtImage a;
    ProtoAdvtDecode(o->image, kAdvtDatagram, &a);
    if ((kind && NetStrICmp(a.kind, kind) != 0) || (name && NetStrICmp(a.name, name) != 0)) continue;
    o->due = 0;
    result = 0;
  }
  NetLockLeave(&m->lock);
  return result;
}

int ProtoAdvtList(ProtoAdvt* m, const char* kind, const char* protocols, char* output, int size, bool includeLocal) {
  using namespace padv;
  if (!output || size < 5) return -1;
  NetLockEnter(&m->lock);
  int count = 0, used = 0;
  output[0] = '\0';
  bool full = false;
  for (int i = 0; i < m->entries && !full; ++i) {
    const Entry& e = m->table[i];
    if (e.name[0] == '\0' || (kind && NetStrICmp(e.kind, kind) != 0) || (e.fromHere && !includeLocal)) continue;
    // One line per service item.
    const char* item = e.service;
    while (*item && !full) {
      const char* end = std::strchr(item, '\t');
      const int n = end ? int(end - item) : int(std::strlen(item));
      char piece[kAdvtService + 1];
      NetStrCopyN(piece, int(sizeof piece), item, n);
      item += n + (end ? 1 : 0);
      if (std::strstr(piece, "~2")) continue;
      if (protocols && protocols[0] != '\0') {
        char protocol[4];
        NetStrCopyN(protocol, int(sizeof protocol), piece, 3);
        if (std::strlen(protocol) < 3 || !NetStrIStr(protocols, protocol)) continue;
      }
      char expanded[kAdvtService + 32];
      expanded[0] = '\0';
      for (const char* p = piece; *p;) {
        if (p[0] == '~' && p[1] == '1') {
          NetStrAppend(expanded, int(sizeof expanded), e.senderText);
          p += 2;
        } else {
          const char one[2] = {*p++, '\0'};
          NetStrAppend(expanded, int(sizeof expanded), one);
        }
      }
      char line[kAdvtName + kAdvtAddress + sizeof expanded + 4];
      const int length = NetPrintf(line, int(sizeof line), "%s\t%s\t%s\n", e.name, e.address, expanded);
      if (used + length + 5 > size) {
        NetStrCopy(output + used, "...\n", size - used);
        full = true;
        break;
      }
      std::memcpy(output + used, line, std::size_t(length) + 1);
      used += length;
      ++count;
    }
  }
  NetLockLeave(&m->lock);
  return count;
}

std::uint32_t ProtoAdvtFind(ProtoAdvt* m, const char* kind, const char* name, std::uint32_t* local,
                            std::uint32_t defaultAddress) {
  using namespace padv;
  NetLockEnter(&m->lock);
  std::uint32_t result = defaultAddress;
  for (int i = 0; i < m->entries; ++i) {
    const Entry& e = m->table[i];
    if (e.name[0] == '\0' || e.fromHere || e.sender == 0 || !Same(kind, e.kind) || !Same(name, e.name)) continue;
    result = e.sender;
    if (local) *local = e.local;
    break;
  }
  NetLockLeave(&m->lock);
  return result;
}

std::uint32_t ProtoAdvtChanges(ProtoAdvt* m) {
  NetLockEnter(&m->lock);
  const std::uint32_t c = m->changes;
  NetLockLeave(&m->lock);
  return c;
}

void ProtoAdvtIdle(ProtoAdvt* m) {
  using namespace padv;
  NetLockEnter(&m->lock);
  Idle(m);
  NetLockLeave(&m->lock);
}
