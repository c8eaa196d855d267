// The VoIP manager's connections, packets and worker.
#include "engine/bridge/netvoice/voipmanager.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <new>
#include <thread>

#include "engine/bridge/netlib/netsock.h"
#include "platform/base/threads.h"
#include "platform/crash/crash.h"

namespace {

constexpr std::uint32_t kManagerTag = NetFourCC("voip");
constexpr int kFamilyInet = 2;
constexpr int kVoiceBuffer = kVoipVoiceHeader + kVoipBlockBytes;

struct Connection {
  SOCKADDR peer;    // where packets go
  SOCKADDR source;  // where the peer's packets come from (family 0: not yet claimed)
  std::uint32_t peerId;
  std::uint32_t pair;
  char name[kVoipNameBytes];
  int status;
  int state;  // 0 free, 1 connecting, 2 connected
  int voiceFill;
  std::uint8_t voice[kVoiceBuffer];
  std::uint32_t lastVoice, lastControl, lastReceive;
  std::uint32_t packets, bytes;
  std::uint8_t peerVoiceOn;
};

}  // namespace

struct VoipManager {
  NetSocket* socket = nullptr;
  NetLock lock;
  VoipAudio* audio = nullptr;
  int capacity = 0;
  Connection* connections = nullptr;
  std::uint32_t micr = 0, spkr = 0, from = 0;
  std::uint32_t flags = 0;
  std::uint32_t lastVoice = 0;
  char name[kVoipNameBytes] = {};
  int boundPort = 0;
  std::uint32_t timeout = kVoipDefaultTimeoutMs;
  std::uint8_t voiceOn = 0;
  std::thread worker;
  std::atomic<bool> run{false};
};

namespace {

std::atomic<VoipManager*> g_manager{nullptr};

void PutHeader(std::uint8_t* p, const char* kind, std::uint8_t fourth) {
  std::memcpy(p, kind, 3);
  p[3] = fourth;
  std::memset(p + 4, 0, 4);
}

void Send(VoipManager* m, Connection& c, const std::uint8_t* data, int length) {
  if (m->socket) NetSockSendTo(m->socket, data, length, 0, &c.peer, int(sizeof c.peer));
}

void SendConnect(VoipManager* m, Connection& c) {
  std::uint8_t p[kVoipConnectBytes];
  PutHeader(p, "COb", m->voiceOn);
  NetWriteBe32(p + 8, c.peerId);
  NetWriteBe32(p + 12, c.pair);
  std::memcpy(p + 16, m->name, kVoipNameBytes);
  p[36] = c.packets > 0 ? 1 : 0;
  Send(m, c, p, int(sizeof p));
}

void SendPing(VoipManager* m, Connection& c) {
  std::uint8_t p[kVoipPingBytes];
  PutHeader(p, "PNG", m->voiceOn);
  NetWriteBe32(p + 8, c.peerId);
  Send(m, c, p, int(sizeof p));
}

void SendDisconnect(VoipManager* m, Connection& c) {
  std::uint8_t p[kVoipDisconnectBytes];
  PutHeader(p, "DSC", 0);
  NetWriteBe32(p + 8, c.peerId);
  NetWriteBe32(p + 12, c.pair);
  Send(m, c, p, int(sizeof p));
}

// Talkers announced to the audio side follow the "spkr" mask; a free slot
// is never announced.
void SetSpeakers(VoipManager* m, std::uint32_t mask) {
  const std::uint32_t changed = mask ^ m->spkr;
  for (int i = 0; i < m->capacity; ++i) {
    const std::uint32_t bit = 1u << i;
    if (!(changed & bit)) continue;
    if ((mask & bit) && m->connections[i].state == 0) {
      mask &= ~bit;
      continue;
    }
    VoipAudioTalker(m->audio, m->connections[i].name, (mask & bit) != 0);
  }
  m->spkr = mask;
}

void BecomeConnected(VoipManager* m, int i) {
  Connection& c = m->connections[i];
  c.state = 2;
  c.status |= kVoipConnected;
  m->micr |= 1u << i;
  SetSpeakers(m, m->spkr | 1u << i);
}

void DisconnectOne(VoipManager* m, int i) {
  Connection& c = m->connections[i];
  if (c.state == 0) return;
  SendDisconnect(m, c);
  c.state = 0;
  m->micr &= ~(1u << i);
  SetSpeakers(m, m->spkr & ~(1u << i));
  m->from &= ~(1u << i);
  std::memset(&c, 0, sizeof c);
  c.status = kVoipClosed;
}

int ReceiveRoutine(NetSocket*, int, void*) { return 0; }

void CloseSocket(VoipManager* m) {
  if (m->socket) NetSockClose(m->socket);
  m->socket = nullptr;
  m->boundPort = 0;
}

int OpenSocket(VoipManager* m, int localPort) {
  NetSocket* s = NetSockOpen(2, 2, 17)  /* IPv4, datagram, UDP */;
  if (!s) return -1;
  SOCKADDR a;
  NetAddrInit(&a, 0, localPort);
  if (NetSockBind(s, &a, int(sizeof a)) != 0) {
    NetAddrInit(&a, 0, 0);
    if (NetSockBind(s, &a, int(sizeof a)) != 0) {
      NetSockClose(s);
      return -1;
    }
  }
  SOCKADDR bound{};
  NetSockInfo(s, NetFourCC("bind"), 0, &bound, int(sizeof bound));
  m->socket = s;
  m->boundPort = NetAddrGetPort(&bound);
  NetSockSetCallback(s, kNetSockCallOnReceive, kVoipReceivePeriodMs, m, &ReceiveRoutine);
  return 0;
}

bool SameName(const char* a, const std::uint8_t* b) {
  char name[kVoipNameBytes];
  std::memcpy(name, b, kVoipNameBytes);
  name[kVoipNameBytes - 1] = 0;  // a name without its terminator ends at the 20th byte
  return a[0] && std::strncmp(a, name, kVoipNameBytes) == 0;
}

void Handle(VoipManager* m, int i, const std::uint8_t* p, int length, const SOCKADDR& from, std::uint32_t now) {
  Connection& c = m->connections[i];
  c.bytes += std::uint32_t(length);
  c.packets += 1;
  if (NetAddrGetPort(&from) != NetAddrGetPort(&c.peer)) {
    // Replies follow the peer's NAT mapping.
    NetAddrInit(&c.peer, NetAddrGetAddr(&c.peer), NetAddrGetPort(&from));
    c.packets = 1;
  }
  if (std::memcmp(p, "COb", 3) == 0) {
    if (length < kVoipConnectBytes || NetReadBe32(p + 12) != c.pair) return;
    std::memcpy(c.name, p + 16, kVoipNameBytes);
    c.name[kVoipNameBytes - 1] = 0;
    c.peerVoiceOn = p[3];
    if (p[36] == 1 && c.state == 1) BecomeConnected(m, i);
  } else if (std::memcmp(p, "PNG", 3) == 0) {
    if (length < kVoipPingBytes) return;
    if (c.state == 1) BecomeConnected(m, i);
    c.peerVoiceOn = p[3];
    c.status &= ~(kVoipTalking | kVoipReceived);
    if (m->voiceOn && c.peerVoiceOn) c.status |= kVoipBothWays;
  } else if (std::memcmp(p, "MIC", 3) == 0) {
    if (length < kVoipVoiceHeader) return;
    if (c.state == 1) BecomeConnected(m, i);
    c.status |= kVoipTalking | kVoipBothWays | kVoipReceived;
    if (m->spkr & (1u << i)) {
      VoipFrame f;
      f.length = length - kVoipVoiceHeader;
      f.sequence = p[8];
      std::memcpy(f.data, p + kVoipVoiceHeader, std::size_t(f.length));
      VoipAudioVoiceIn(m->audio, c.name, &f);
    }
  } else if (std::memcmp(p, "DSC", 3) == 0) {
    if (length < kVoipDisconnectBytes || NetReadBe32(p + 12) != c.pair) return;
    DisconnectOne(m, i);
    return;
  } else {
    return;
  }
  c.lastReceive = now;
}

// One datagram from outside, as the receive step takes it.
void Datagram(VoipManager* m, const std::uint8_t* p, int n, const SOCKADDR& from, std::uint32_t now) {
  if (n < 8 || n > kVoipReceiveBytes) return;
  const std::uint32_t fromAddress = NetAddrGetAddr(&from);
  const int fromPort = NetAddrGetPort(&from);
  int found = -1;
  for (int i = 0; i < m->capacity && found < 0; ++i) {
    const Connection& c = m->connections[i];
    if (c.state != 0 && c.source.sa_family == kFamilyInet && NetAddrGetAddr(&c.source) == fromAddress &&
        NetAddrGetPort(&c.source) == fromPort)
      found = i;
  }
  // Only a connect packet with the connection's name and pair value
  // claims a connection for a new source address.
  if (found < 0 && n >= kVoipConnectBytes && std::memcmp(p, "COb", 3) == 0) {
    for (int i = 0; i < m->capacity && found < 0; ++i) {
      Connection& c = m->connections[i];
      if (c.state != 0 && SameName(c.name, p + 16) && NetReadBe32(p + 12) == c.pair) {
        NetAddrInit(&c.source, fromAddress, fromPort);
        found = i;
      }
    }
  }
  if (found >= 0) Handle(m, found, p, n, from, now);
}

void Receive(VoipManager* m, std::uint32_t now) {
  std::uint8_t p[kNetSockRecvBuffer];
  for (int guard = 0; m->socket && guard < 256; ++guard) {
    SOCKADDR from{};
    int fromLength = int(sizeof from);
    const int n = NetSockRecvFrom(m->socket, p, int(sizeof p), 0, &from, &fromLength);
    if (n <= 0) break;
    Datagram(m, p, n, from, now);
  }
}

void NetworkUpdate(VoipManager* m, std::uint32_t now) {
  Receive(m, now);
  bool used = false;
  for (int i = 0; i < m->capacity; ++i) used = used || m->connections[i].state != 0;
  if (!used) CloseSocket(m);
  std::uint32_t from = 0;
  for (int i = 0; i < m->capacity; ++i) {
    Connection& c = m->connections[i];
    if (c.state == 0) continue;
    if (now - c.lastControl >= kVoipControlMs) {
      c.state == 1 ? SendConnect(m, c) : SendPing(m, c);
      c.lastControl = now;
    }
    if (c.voiceFill > 0) {
      if (c.peerVoiceOn) {
        Send(m, c, c.voice, c.voiceFill);
        c.lastVoice = now;
        m->flags |= kVoipFlagSent;
      }
      c.voiceFill = 0;
    }
    const std::uint32_t limit = c.state == 1 ? kVoipConnectingMs : m->timeout;
    if (now - c.lastReceive >= limit) {
      DisconnectOne(m, i);
      continue;
    }
    if (c.status & kVoipTalking) from |= 1u << i;
  }
  m->from = from;
}

// The audio side's encoded frame goes to every connected peer that can take it.
void VoiceOut(const std::uint8_t* data, int length, void* context, int sequence) {
  VoipManager* m = static_cast<VoipManager*>(context);
  if (length <= 0 || length > kVoipBlockBytes) return;
  const std::uint32_t now = NetSockTick();
  for (int i = 0; i < m->capacity; ++i) {
    Connection& c = m->connections[i];
    if (c.state != 2 || !(m->micr & (1u << i)) || c.voiceFill != 0) continue;
    PutHeader(c.voice, "MIC", 0);
    c.voice[8] = std::uint8_t(sequence);
    c.voice[9] = 1;
    std::memcpy(c.voice + kVoipVoiceHeader, data, std::size_t(length));
    c.voiceFill = kVoipVoiceHeader + length;
    if (c.peerVoiceOn) {
      Send(m, c, c.voice, c.voiceFill);
      c.voiceFill = 0;
      c.lastVoice = now;
      m->flags |= kVoipFlagSent;
    }
  }
  m->lastVoice = now;
}

void Work(VoipManager* m) {
  const CrashHandlerStack faultStack;
  while (m->run) {
    NetLockEnter(&m->lock);
    const std::uint32_t now = NetSockTick();
    NetworkUpdate(m, now);
    VoipAudioUpdate(m->audio, now);
    NetLockLeave(&m->lock);
    Sleep(kVoipWorkerMs);
  }
}

}  // namespace

VoipManager* VoipManagerOpen(int capacity) {
  if (g_manager.load() || capacity <= 0 || capacity > 32) return nullptr;
  VoipMemoryGroupSet(NetMemGroupCurrent());
  const std::int32_t group = VoipMemoryGroupGet();
  void* memory = NetMemAlloc(sizeof(VoipManager), kManagerTag, group);
  if (!memory) return nullptr;
  VoipManager* m = new (memory) VoipManager;
  m->connections = static_cast<Connection*>(NetMemAlloc(sizeof(Connection) * std::size_t(capacity), kManagerTag, group));
  if (!m->connections) {
    m->~VoipManager();
    NetMemFree(m, kManagerTag);
    return nullptr;
  }
  std::memset(m->connections, 0, sizeof(Connection) * std::size_t(capacity));
  m->capacity = capacity;
  NetLockInit(&m->lock, "voipconnection");
  VoipCodecRegister(NetFourCC("lpcm"), VoipCodecLpcm());
  VoipCodecRegister(NetFourCC("dvi "), VoipCodecDvi());
  m->audio = VoipAudioCreate(capacity, &VoiceOut, m);
  if (!m->audio) {
    NetLockDestroy(&m->lock);
    NetMemFree(m->connections, kManagerTag);
    m->~VoipManager();
    NetMemFree(m, kManagerTag);
    return nullptr;
  }
  VoipAudioControl(m->audio, NetFourCC("cdec"), int(NetFourCC("dvi ")));
  g_manager = m;
  m->run = true;
  // Normal priority: a higher one needs privileges this process lacks.
  m->worker = std::thread(&Work, m);
  return m;
}

VoipManager* VoipManagerGet() { return g_manager.load(); }

void VoipManagerClose(VoipManager* m) {
  if (!m) return;
  m->run = false;
  if (m->worker.joinable()) m->worker.join();
  VoipAudioDestroy(m->audio);
  NetMemFree(m->connections, kManagerTag);
  CloseSocket(m);
  NetLockDestroy(&m->lock);
  if (g_manager.load() == m) g_manager = nullptr;
  m->~VoipManager();
  NetMemFree(m, kManagerTag);
}

void VoipManagerSetName(VoipManager* m, const char* name) {
  NetLockEnter(&m->lock);
  std::memset(m->name, 0, sizeof m->name);
  if (name) std::strncpy(m->name, name, kVoipNameBytes - 1);
  NetLockLeave(&m->lock);
}

int VoipManagerConnect(VoipManager* m, int index, const char* peerName, std::uint32_t address, int remotePort,
                       int localPort, std::uint32_t peerId, std::uint32_t pair) {
  NetLockEnter(&m->lock);
  int result;
  char name[kVoipNameBytes] = {};
  if (peerName) std::strncpy(name, peerName, kVoipNameBytes - 1);
  if (m->socket && localPort != m->boundPort) {
    result = -2;
  } else if (!m->socket && OpenSocket(m, localPort) != 0) {
    result = -1;
  } else {
    result = -3;
    for (int i = 0; i < m->capacity; ++i)
      if (name[0] && m->connections[i].state != 0 && std::strncmp(m->connections[i].name, name, kVoipNameBytes) == 0)
        index = -4;  // already there
    if (index == -1) {
      for (int i = 0; i < m->capacity && result == -3; ++i)
        if (m->connections[i].state == 0) result = i;
    } else if (index >= 0 && index < m->capacity) {
      DisconnectOne(m, index);
      result = index;
    }
    if (result >= 0) {
      Connection& c = m->connections[result];
      std::memset(&c, 0, sizeof c);
      NetAddrInit(&c.peer, address, remotePort);
      c.peerId = peerId;
      c.pair = pair;
      std::memcpy(c.name, name, sizeof name);
      c.status = 0;
      c.state = 1;
      c.lastReceive = NetSockTick();
      c.lastControl = c.lastReceive - kVoipControlMs;
      PutHeader(c.voice, "MIC", 0);
      m->flags = kVoipFlagConnecting;
      m->voiceOn = 1;
    }
  }
  NetLockLeave(&m->lock);
  return result;
}

void VoipManagerDisconnect(VoipManager* m, int index) {
  NetLockEnter(&m->lock);
  for (int i = 0; i < m->capacity; ++i)
    if (index == -2 || index == i) DisconnectOne(m, i);
  NetLockLeave(&m->lock);
}

int VoipManagerStatus(VoipManager* m, int index) {
  NetLockEnter(&m->lock);
  int result = INT_MIN;
  if (index == -2) {
    result = 0;
    for (int i = 0; i < m->capacity; ++i) result |= m->connections[i].status;
  } else if (index >= 0 && index < m->capacity) {
    result = m->connections[index].status;
  }
  NetLockLeave(&m->lock);
  return result;
}

int VoipManagerInfo(VoipManager* m, std::uint32_t selector, int value, void* out, int size) {
  NetLockEnter(&m->lock);
  int result = -1;
  switch (selector) {
    case NetFourCC("from"):
      result = int(m->from);
      break;
    case NetFourCC("micr"):
      result = int(m->micr);
      break;
    case NetFourCC("spkr"):
      result = int(m->spkr);
      break;
    case NetFourCC("lprt"):
      result = m->boundPort;
      break;
    case NetFourCC("sock"):
      result = m->socket ? 1 : 0;
      break;
    case NetFourCC("idev"):
    case NetFourCC("odev"): {
      const bool input = selector == NetFourCC("idev");
      if (value == -1) {
        result = VoipAudioDeviceCount(m->audio, input);
      } else if (const WAVECAPS* caps = VoipAudioDevice(m->audio, input, value)) {
        if (out && size >= int(sizeof(WAVECAPS))) std::memcpy(out, caps, sizeof(WAVECAPS));
        result = 0;
      }
      break;
    }
    default:
      break;
  }
  NetLockLeave(&m->lock);
  return result;
}

int VoipManagerSetOption(VoipManager* m, std::uint32_t selector, int value) {
  NetLockEnter(&m->lock);
  int result = 0;
  if (selector == NetFourCC("micr"))
    VoipAudioSetTalk(m->audio, value);
  else if (selector == NetFourCC("qual"))
    VoipCodecControl(selector, value);
  else if (selector == NetFourCC("time"))
    m->timeout = std::uint32_t(value);
  else
    result = VoipAudioControl(m->audio, selector, value);
  NetLockLeave(&m->lock);
  return result;
}

bool VoipManagerInspect(VoipManager* m, int index, VoipConnectionView* v) {
  if (index < 0 || index >= m->capacity) return false;
  NetLockEnter(&m->lock);
  const Connection& c = m->connections[index];
  v->state = c.state;
  v->peerPort = NetAddrGetPort(&c.peer);
  v->sourceAddress = c.source.sa_family == kFamilyInet ? NetAddrGetAddr(&c.source) : 0;
  v->sourcePort = c.source.sa_family == kFamilyInet ? NetAddrGetPort(&c.source) : 0;
  v->peerVoiceOn = c.peerVoiceOn;
  std::memcpy(v->name, c.name, sizeof v->name);
  NetLockLeave(&m->lock);
  return true;
}

VoipAudio* VoipManagerAudio(VoipManager* m) { return m->audio; }

void VoipManagerDatagram(VoipManager* m, const void* data, int length, std::uint32_t address, int port) {
  SOCKADDR from;
  NetAddrInit(&from, address, port);
  NetLockEnter(&m->lock);
  Datagram(m, static_cast<const std::uint8_t*>(data), length, from, NetSockTick());
  NetLockLeave(&m->lock);
}
