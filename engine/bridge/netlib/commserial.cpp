// The serial comm transport. One thread per transport reads the line,
// parses frames out of a 2048-byte receive buffer and runs the protocol
// under the transport's lock; callers' Send pushes frames out under the
// same lock. The line is a non-blocking tty descriptor waited on with poll.
#include "engine/bridge/netlib/commserial.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/threads.h"
#include "platform/serial/serialport.h"
#include "platform/trace/trace.h"
#include "platform/crash/crash.h"

namespace cser {

constexpr std::uint32_t kTag = NetFourCC("cser");
// Slot header: payload length, time, sequence, acknowledgement.
constexpr int kSlotLength = 0, kSlotTime = 4, kSlotSeq = 8, kSlotAck = 12;

// A name a caller may pass to Listen or Connect and the device it stands for. Device paths
// themselves are not accepted as port text.
struct PortEntry {
  std::string name, device;
};

// Shared by every serial transport in the process, so both members are touched only under the
// lock. The ports start as the four usual ttys and stand until CommSerialSetPorts replaces the
// whole list; lines holds the modem descriptors that "TAPI<fd>" may name.
struct Registry {
  std::mutex lock;
  std::vector<PortEntry> ports{{"COM1", "/dev/ttyS0"}, {"COM2", "/dev/ttyS1"}, {"COM3", "/dev/ttyS2"},
                               {"COM4", "/dev/ttyS3"}};
  std::set<int> lines;
};
// A function-local static is built on first use, so the registry exists even for code that runs
// before main.
Registry& R() {
  static Registry r;
  return r;
}

// The reader thread runs from construction to Destroy and follows state, which is atomic because
// the loops poll it without the lock. The rings, sequence numbers and tx are shared with callers
// and need the lock. rx and rxFill are used by the thread without it; callers reset them only in
// Open, when the state is idle and the thread is not in Step.
struct Serial : CommTransport {
  int fd = -1;
  bool line = false;  // a modem's line: not ours to close
  std::atomic<int> state{0};
  std::uint32_t linkId = 0;
  CommRing in, out;
  int outNext = 0;  // next to send; out.read the oldest unacknowledged
  // The sequence number the next new packet must carry. Outgoing data frames and keep-alives
  // acknowledge expected - 1, the last packet taken in order.
  std::uint32_t expected = kSerialFirstData;
  std::atomic<int> receiving{0};
  std::uint32_t nextSeq = kSerialFirstData;
  std::uint8_t rx[kSerialBuffer];
  int rxFill = 0;
  std::uint8_t tx[kSerialBuffer];
  std::atomic<int> txFill{0};  // the thread's waits read it without the lock
  std::uint32_t lastSend = 0, lastRecv = 0;
  NetLock lock;
  CommEvents events;
  std::thread thread;
};

Serial* AsSerial(CommTransport* t) { return static_cast<Serial*>(t); }

std::uint32_t Le32(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24; }
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
// Slot words are copied in the machine's own byte order, since slot headers stay in memory and
// only CommSerialFrame writes the wire's little-endian form. memcpy is used because a slot's size
// follows the caller's width, so a slot may start at an unaligned address.
std::uint32_t SlotWord(const std::uint8_t* s, int at) {
  std::uint32_t v;
  std::memcpy(&v, s + at, 4);
  return v;
}
void SetSlotWord(std::uint8_t* s, int at, std::uint32_t v) { std::memcpy(s + at, &v, 4); }

// The smaller of the slot width and the protocol's limit. Send and CommSerialFindFrame both hold
// to it, which keeps a payload inside a ring slot and inside Frame::payload.
int MaxPayload(const Serial* t) { return t->width < kSerialMaxPayload ? t->width : kSerialMaxPayload; }

// ---- sending --------------------------------------------------------------

void Flush(Serial* t) {
  // Callers hold the lock, since tx is filled by both the thread and Send.
  if (t->fd < 0 || t->txFill == 0) return;
  const int n = SerialWrite(t->fd, t->tx, t->txFill);
  if (n <= 0) return;
  t->stats.bytesSent += std::uint32_t(n);
  // The line may take only part of the bytes. The rest moves to the front, so tx starts with the
  // oldest unsent byte and a frame is continued exactly where it broke off.
  std::memmove(t->tx, t->tx + n, std::size_t(t->txFill.load() - n));
  t->txFill -= n;
}

int Append(Serial* t, std::uint32_t seq, std::uint32_t ack, const void* payload, int length) {
  // A frame goes in whole or not at all. With 16 bytes of framing and a 2048-byte buffer, a
  // 100-byte payload needs 116 bytes, so it still fits when txFill is 1932 but not at 1933.
  if (t->txFill + length + kSerialHeader + kSerialTrailer > kSerialBuffer) return -1;
  t->txFill += CommSerialFrame(t->tx + t->txFill, seq, ack, payload, length);
  t->lastSend = NetSockTick();
  t->stats.datagramsSent += 1;
  Flush(t);
  return 0;
}

// The result is dropped on purpose of the protocol's shape: a connect request that finds no room
// leaves lastSend alone, so a later Step tries again.
void SendControl(Serial* t, std::uint32_t seq, std::uint32_t ack) { Append(t, seq, ack, nullptr, 0); }

// Frames from next-to-send while what is out and unacknowledged stays
// within the window.
void SendWindow(Serial* t) {
  // Recounted on each call from the slots between out.read and outNext, so no running total has to
  // be kept right when Acknowledge frees packets or moves outNext back.
  int inFlight = 0;
  for (int i = t->out.read; i != t->outNext; i = t->out.Next(i))
    inFlight += int(SlotWord(t->out.Slot(i), kSlotLength)) + kSerialHeader + kSerialTrailer;
  while (t->outNext != t->out.write) {
    std::uint8_t* s = t->out.Slot(t->outNext);
    const int length = int(SlotWord(s, kSlotLength));
    const int bytes = length + kSerialHeader + kSerialTrailer;
    if (inFlight + bytes > kSerialWindow) return;
    SetSlotWord(s, kSlotAck, t->expected - 1);
    // Called under the lock, once per attempt: a packet that is resent, or whose Append finds no
    // room, passes through here again.
    if (t->sentHook) t->sentHook(t, s + kSerialSlotHeader, length, NetSockTick());
    // With no room in tx, outNext stays on this packet and a later Step on a connected link tries
    // it again.
    if (Append(t, SlotWord(s, kSlotSeq), t->expected - 1, s + kSerialSlotHeader, length) != 0) return;
    inFlight += bytes;
    t->outNext = t->out.Next(t->outNext);
  }
}

// ---- receiving ------------------------------------------------------------

struct Frame {
  int length;
  std::uint32_t seq, ack, time;
  std::uint8_t payload[kSerialMaxPayload];
};

// A modem line's text between frames: a carrier drop ends the link.
bool CarrierDropped(const Serial* t, const std::uint8_t* from, int count) {
  // On a plain serial line the same words are only noise between frames and must not end the link.
  if (!t->line) return false;
  static const char kDrop[] = "NO CARRIER";
  // sizeof counts the terminating zero, so the text is 10 characters long and a count below 10
  // never enters the loop.
  for (int i = 0; i + int(sizeof kDrop) - 1 <= count; ++i)
    if (std::memcmp(from + i, kDrop, sizeof kDrop - 1) == 0) return true;
  return false;
}

// One frame out of the receive buffer (reading more first); false when no
// whole frame is there. Noise and bad frames are skipped byte by byte; a
// frame still arriving stays in the buffer. *lost: the line hung up or
// its modem lost the carrier (applied by the caller under the lock).
bool ReadFrame(Serial* t, Frame* f, bool* lost) {
  // Runs without the lock, so callers are not held up by the read. The buffer cannot be filled for
  // good by an unfinished frame: the length is one byte, so a frame is at most 255 + 16 = 271
  // bytes.
  while (t->rxFill < kSerialBuffer) {
    const int n = SerialRead(t->fd, t->rx + t->rxFill, kSerialBuffer - t->rxFill);
    if (n < 0) {
      *lost = true;  // the line is gone: a link on it ends
      // Only the reading stops; bytes already in the buffer are still searched below.
      break;
    }
    if (n == 0) break;
    t->rxFill += n;
    t->stats.bytesReceived += std::uint32_t(n);
  }
  int at = 0;
  // When nothing is found, at marks how much can be dropped. It ends 3 bytes before the fill if no
  // header start is waiting, and earlier if a frame is still arriving, which is how the carrier
  // search below tells the two apart.
  const int start = CommSerialFindFrame(t->rx, t->rxFill, MaxPayload(t), &at);
  const bool found = start >= 0;
  if (found) {
    const std::uint8_t* p = t->rx + start;
    f->length = p[2];
    f->seq = Le32(p + 4);
    f->ack = Le32(p + 8);
    f->time = NetSockTick();
    // The copy fits because CommSerialFindFrame refuses lengths above MaxPayload.
    std::memcpy(f->payload, p + 12, std::size_t(f->length));
    t->stats.datagramsReceived += 1;
  }
  // The text between frames, never a frame's payload: up to the frame
  // found, or to a frame start still arriving, or all of it.
  if (CarrierDropped(t, t->rx, found ? start : at >= t->rxFill - 3 ? t->rxFill : at)) *lost = true;
  // Keep a possible frame start (or a partial "NO CARRIER") for the next read.
  std::memmove(t->rx, t->rx + at, std::size_t(t->rxFill - at));
  t->rxFill -= at;
  return found;
}

// Frees packets the far side has. A plain acknowledgement names the last one received, a resend
// request the first one missing. With 20, 21 and 22 queued, an acknowledgement of 21 frees 20 and
// 21; a resend request for 21 frees only 20.
void Acknowledge(Serial* t, std::uint32_t ack, bool resend) {
  while (!t->out.Empty()) {
    const std::uint32_t seq = SlotWord(t->out.Slot(t->out.read), kSlotSeq);
    if (resend ? seq >= ack : seq > ack) break;
    // Keeps outNext from falling behind out.read when the packet being freed had not been sent, or
    // was rewound for a resend.
    if (t->outNext == t->out.read) t->outNext = t->out.Next(t->outNext);
    t->out.read = t->out.Next(t->out.read);
  }
  if (resend) {
    // Everything from the missing packet on goes out again, because the receiver stores nothing
    // that arrives past a gap.
    t->outNext = t->out.read;
    SendWindow(t);
  }
}

void Data(Serial* t, const Frame& f) {
  // With no free slot the packet is dropped and expected stays put, so the sender is not told it
  // arrived and keeps it. A lower number is a duplicate, usual after a resend.
  if (t->in.Full() || f.seq < t->expected) return;
  // If 20 is expected and 22 arrives, 22 is thrown away and a resend from 20 is requested. Only
  // packets in unbroken order reach the ring.
  if (f.seq > t->expected) {
    t->stats.packetsLost += 1;
    CommAddHistory(t, 0);
    SendControl(t, kSerialResendRequest, t->expected);
    return;
  }
  if (f.length == 0) return;  // an acknowledgement or keep-alive
  std::uint8_t* s = t->in.Slot(t->in.write);
  SetSlotWord(s, kSlotLength, std::uint32_t(f.length));
  SetSlotWord(s, kSlotTime, f.time);
  SetSlotWord(s, kSlotSeq, f.seq);
  SetSlotWord(s, kSlotAck, f.ack);
  std::memcpy(s + kSerialSlotHeader, f.payload, std::size_t(f.length));
  t->in.write = t->in.Next(t->in.write);
  t->expected += 1;
  CommAddHistory(t, 1);
  // Hooks run on the reader thread with the lock held. Calling Stop or Destroy from one would
  // hang, as both wait for this same thread.
  if (t->deliveredHook) t->deliveredHook(t, f.payload, f.length, f.time);
  t->events.pending |= kCommEventData;
}

void Control(Serial* t, const Frame& f) {
  // Control frames carry the link id in the acknowledgement field and have no payload. The id
  // check keeps a late frame of an earlier link from touching this one.
  if (f.length != 0 || f.ack != t->linkId) return;
  // Answered even when already connected: if the first acceptance was lost, the caller repeats its
  // request and needs another.
  if (f.seq == kSerialConnectRequest)
    SendControl(t, kSerialConnectAccepted, t->linkId);
  else if (f.seq == kSerialConnectAccepted && t->state == kSerConnecting)
    t->state = kSerConnected;
  else if (f.seq == kSerialDisconnect && t->state == kSerConnected)
    t->state = kSerDisconnected;
}

std::uint32_t MakeLinkId(const Serial* t) {
  std::uint32_t id = std::uint32_t(reinterpret_cast<std::uintptr_t>(t) >> 4) * 2654435761u ^ NetSockTick();
  // Zero means that no id has been chosen, and a listener ignores a request carrying it.
  return id ? id : 1;
}

// A link on a line that is gone ends; the port stays open.
void LineLost(Serial* t) {
  // Run only sleeps in kSerPortOpen, so this also stops it from spinning on a hung-up descriptor
  // whose poll returns at once.
  if (t->state == kSerConnected || t->state == kSerConnecting || t->state == kSerListening) t->state = kSerPortOpen;
}

// One pass of the protocol: read without the lock, then apply the result and run the timers under
// it. If the line was lost on a live link, the state changes first and a frame read in the same
// pass is ignored.
void Step(Serial* t) {
  Frame f;
  bool lost = false;
  const bool got = ReadFrame(t, &f, &lost);
  NetLockEnter(&t->lock);
  if (lost) LineLost(t);
  Flush(t);
  const std::uint32_t now = NetSockTick();
  // The unsigned difference stays right when the tick counter wraps past zero.
  if (t->state == kSerConnected && now - t->lastRecv >= kSerialSilenceMs) t->state = kSerClosing;
  // Stop and Destroy only set kSerClosing; the thread sends the goodbye here and moves on to
  // kSerDisconnected, which is what they wait for.
  if (t->state == kSerClosing) {
    SendControl(t, kSerialDisconnect, t->linkId);
    t->linkId = 0;
    t->state = kSerDisconnected;
  }
  if (t->state == kSerConnected) SendWindow(t);
  // Repeated until accepted, with no limit here; only Stop, Destroy or a lost line ends it. The id
  // is made once per attempt to connect, so an acceptance of any of the repeats matches.
  if (t->state == kSerConnecting && now - t->lastSend > kSerialConnectRetryMs) {
    if (t->linkId == 0) t->linkId = MakeLinkId(t);
    SendControl(t, kSerialConnectRequest, t->linkId);
  }
  // The empty frame carries the number the next packet will get. A receiver that has everything
  // sees its expected number and ignores it; one that missed the last packet sees a gap and asks
  // for a resend. It also carries acknowledgements when there is no data to send.
  if (t->state == kSerConnected && t->outNext == t->out.write && now - t->lastSend >= kSerialKeepAliveMs)
    SendControl(t, t->nextSeq, t->expected - 1);
  if (got) {
    const int st = t->state;
    if (st == kSerConnected || st == kSerConnecting) {
      // The sequence field doubles as the frame's type, so the control codes must form one range
      // from request to disconnect and data numbers must stay out of it.
      if (f.seq >= kSerialConnectRequest && f.seq <= kSerialDisconnect)
        Control(t, f);
      else if (f.seq == kSerialResendRequest)
        Acknowledge(t, f.ack, true);
      else {
        Acknowledge(t, f.ack, false);
        Data(t, f);
      }
      t->lastRecv = now;
    } else if (st == kSerListening && f.seq == kSerialConnectRequest && f.length == 0 && f.ack != 0) {
      // The listener takes over the caller's id and echoes it in the acceptance, which lets the
      // caller recognise the answer to its own request.
      t->linkId = f.ack;
      t->state = kSerConnected;
      t->lastRecv = now;
      SendControl(t, kSerialConnectAccepted, t->linkId);
    }
  }
  t->events.Raise(t);
  NetLockLeave(&t->lock);
}

void Run(Serial* t) {
  const CrashHandlerStack faultStack;
  for (;;) {
    const int st = t->state;
    if (st == kSerDestroy) return;
    // The thread itself reports kSerIdle, from outside Step. Once Stop sees that, the descriptor
    // is no longer in use here and can be closed.
    if (st == kSerStop) {
      t->state = kSerIdle;
      continue;
    }
    if (st == kSerIdle || st == kSerPortOpen || st == kSerDisconnected || st == 0) {
      // Step does not run in this state, so a goodbye the line would not take at once is pushed
      // out here.
      if (st == kSerDisconnected && t->txFill > 0) {
        NetLockEnter(&t->lock);
        Flush(t);
        NetLockLeave(&t->lock);
        Sleep(25);
      } else {
        Sleep(50);
      }
      continue;
    }
    // The 100 ms limit keeps the timers in Step running on a quiet line. Room to write is waited
    // for only when tx holds something; otherwise an idle line, nearly always writable, would wake
    // the thread constantly.
    if (SerialWait(t->fd, 100, t->txFill > 0) < 0) {
      // Hung up: the link ends; a pty whose far end closed polls so at once.
      NetLockEnter(&t->lock);
      LineLost(t);
      NetLockLeave(&t->lock);
      continue;
    }
    Step(t);
  }
}

// ---- the port -------------------------------------------------------------

// "NAME[:options]" → the device's descriptor, or -1. Only configured names
// and registered modem lines are opened.
int OpenPort(Serial* t, const char* text) {
  if (std::strlen(text) > std::size_t(kSerialPortText)) return -1;
  char name[32];
  const char* colon = std::strchr(text, ':');
  const std::size_t nameLength = colon ? std::size_t(colon - text) : std::strlen(text);
  std::memcpy(name, text, nameLength);
  name[nameLength] = 0;
  const char* options = colon ? colon + 1 : "";
  // "TAPI7" means descriptor 7, already open and owned by a modem. It must have been registered
  // through CommSerialAllowLine, and "TAPI" alone or "TAPI7x" is refused. Options after a colon
  // are not looked at for such a line.
  if (NetStrNICmp(name, "TAPI", 4) == 0) {
    char* end = nullptr;
    const long fd = std::strtol(name + 4, &end, 10);
    if (end == name + 4 || *end || fd < 0) return -1;
    std::lock_guard<std::mutex> g(R().lock);
    if (!R().lines.count(int(fd))) return -1;
    if (!SerialMakeRaw(int(fd))) return -1;
    t->line = true;
    return int(fd);
  }
  std::string device;
  {
    std::lock_guard<std::mutex> g(R().lock);
    for (const PortEntry& e : R().ports)
      if (NetStrICmp(e.name.c_str(), name) == 0) device = e.device;
  }
  if (device.empty()) return -1;
  int baud = 0;
  bool rts = false, cts = false;
  // "COM1:9600,+RTS" gives baud 9600 and rts true. The last setting of a kind wins, and seven
  // digits at most keep atoi within range.
  for (const char* p = options; *p;) {
    const char* comma = std::strchr(p, ',');
    const std::string option(p, comma ? std::size_t(comma - p) : std::strlen(p));
    p = comma ? comma + 1 : p + option.size();
    if (option == "+RTS")
      rts = true;
    else if (option == "-RTS")
      rts = false;
    else if (option == "+CTS")
      cts = true;
    else if (option == "-CTS")
      cts = false;
    else if (!option.empty() && option.find_first_not_of("0123456789") == std::string::npos && option.size() <= 7)
      baud = std::atoi(option.c_str());
    else if (!option.empty())
      TraceLine("commserial: ignored port option \"" + option + "\"");
  }
  const int fd = SerialOpen(device.c_str());
  if (fd < 0) return -1;
  // RTS handshake and CTS output flow are one switch on a Linux tty.
  if (!SerialConfigure(fd, baud, rts || cts) && !SerialConfigure(fd, 0, rts || cts)) {
    SerialClose(fd);
    return -1;
  }
  if (baud != 0) {
    int set = 0;
    if (!SerialQuery(fd, &set, nullptr) || set != baud) TraceLine("commserial: baud rate " + std::to_string(baud) + " not available");
  }
  t->line = false;
  return fd;
}

void ClosePort(Serial* t) {
  if (t->fd < 0) return;
  // A modem's descriptor is only forgotten, because its owner goes on using it after the link has
  // ended.
  if (!t->line) {
    SerialPurge(t->fd);
    SerialClose(t->fd);
  }
  t->fd = -1;
  t->line = false;
}

void ResetCounters(Serial* t) {
  t->in.read = t->in.write = 0;
  t->out.read = t->out.write = t->outNext = 0;
  t->expected = t->nextSeq = kSerialFirstData;
  t->rxFill = t->txFill = 0;
  // Backdated so that the first connect request need not wait for a retry period, as long as that
  // period is under 5000 ms.
  t->lastSend = NetSockTick() - 5000;
  t->lastRecv = NetSockTick();
  t->linkId = 0;
}

// Returns -2 for null text or a transport that is not idle, -4 if the port cannot be opened. A
// link that ended by itself is not idle yet: it needs Stop before it can be opened again.
int Open(CommTransport* ct, const char* text, int state) {
  Serial* t = AsSerial(ct);
  if (!text) return -2;
  NetLockEnter(&t->lock);
  if (t->state != kSerIdle) {
    NetLockLeave(&t->lock);
    return -2;
  }
  ResetCounters(t);
  const int fd = OpenPort(t, text);
  if (fd < 0) {
    NetLockLeave(&t->lock);
    return -4;
  }
  t->fd = fd;
  SerialPurge(fd);
  // Set last, because the thread reads it without the lock and starts polling fd as soon as it
  // sees a listening or connecting state.
  t->state = state;
  NetLockLeave(&t->lock);
  return 0;
}

void WaitFor(Serial* t, int from) {
  while (t->state == from) Sleep(1);
}

// A connected link says goodbye first; then the thread is stopped and the
// port closed.
int Stop(CommTransport* ct) {
  Serial* t = AsSerial(ct);
  if (t->state == kSerIdle) return 0;
  NetLockEnter(&t->lock);
  if (t->state == kSerConnected) t->state = kSerClosing;
  NetLockLeave(&t->lock);
  // Waits without the lock, which the thread needs in order to send the goodbye.
  WaitFor(t, kSerClosing);
  NetLockEnter(&t->lock);
  Flush(t);
  // Set under the lock so that a Step in progress finishes its own state changes first and cannot
  // overwrite this one.
  t->state = kSerStop;
  NetLockLeave(&t->lock);
  while (t->state != kSerIdle) Sleep(1);
  NetLockEnter(&t->lock);
  ClosePort(t);
  NetLockLeave(&t->lock);
  return 0;
}

// ---- the table ------------------------------------------------------------

void Destroy(CommTransport* ct) {
  Serial* t = AsSerial(ct);
  // State changes under the lock: the thread's steps change it there too.
  NetLockEnter(&t->lock);
  const bool connected = t->state == kSerConnected;
  if (connected) t->state = kSerClosing;
  NetLockLeave(&t->lock);
  if (connected) WaitFor(t, kSerClosing);
  NetLockEnter(&t->lock);
  t->state = kSerDestroy;
  NetLockLeave(&t->lock);
  // The port, rings and lock go only after the join, since the thread uses them until it returns.
  if (t->thread.joinable()) t->thread.join();
  ClosePort(t);
  t->in.Free(kTag);
  t->out.Free(kTag);
  NetLockDestroy(&t->lock);
  CommFreeCommon(t);
  // The object was built by placement new in NetMemAlloc memory, so its destructor is called by
  // hand before the memory goes back.
  t->~Serial();
  NetMemFree(t, kTag);
}

int Lookup(CommTransport*, const char* name, char* out, int size, int separator) {
  if (!name || !*name) return -1;
  if (!out || size < 64 || int(std::strlen(name)) + 2 > size) return -6;
  // Any other name is handed back unchanged as its own address, with no check that such a port
  // exists; Open decides that later.
  if (NetStrICmp(name, "localhost") != 0) {
    std::memset(out, 0, std::size_t(size));
    std::memcpy(out, name, std::strlen(name));
    return 1;
  }
  std::vector<PortEntry> ports;
  {
    std::lock_guard<std::mutex> g(R().lock);
    // Copied so that the registry is not locked while each device is tried.
    ports = R().ports;
  }
  int at = 0;
  for (const PortEntry& e : ports) {
    if (!SerialCanOpen(e.device.c_str())) continue;
    const int n = int(e.name.size());
    // The 2 leaves room for both closing zeros. After "COM1", adding "COM2" needs 4 + 1 + 4 + 2 =
    // 11 bytes.
    if (at + (at ? 1 : 0) + n + 2 > size) break;
    if (at) out[at++] = char(separator);
    std::memcpy(out + at, e.name.data(), std::size_t(n));
    at += n;
  }
  out[at] = 0;
  out[at + 1] = 0;
  return 1;
}

void CancelLookup(CommTransport*) {}
int Listen(CommTransport* ct, const char* text) { return Open(ct, text, kSerListening); }
int Connect(CommTransport* ct, const char* text) { return Open(ct, text, kSerConnecting); }
void SetEventCallback(CommTransport*, CommEventCallback) {}

int GetState(CommTransport* ct) {
  const int st = AsSerial(ct)->state;
  if (st == kSerConnecting || st == kSerListening) return kCommConnecting;
  if (st == kSerIdle || st == kSerDisconnected) return kCommIdle;
  if (st == kSerConnected || st == kSerPortOpen) return kCommConnected;
  return kCommFailed;
}

std::uint32_t GetTime(CommTransport*) { return NetSockTick(); }

// Returns -2 in a state that takes no packets, -6 for a bad length, 0 when the ring is full,
// otherwise the packets queued. That count includes packets sent but not yet acknowledged, as only
// Acknowledge frees them. A length of 0 queues nothing and returns the count plus one.
int Send(CommTransport* ct, const void* data, int length, unsigned) {
  Serial* t = AsSerial(ct);
  NetLockEnter(&t->lock);
  int result;
  if (t->state != kSerConnected && t->state != kSerPortOpen)
    result = -2;
  else if (length == 0)
    result = t->out.Used() + 1;
  else if (length < 0 || length > MaxPayload(t))
    result = -6;
  else if (t->out.Full())
    result = 0;
  else {
    std::uint8_t* s = t->out.Slot(t->out.write);
    SetSlotWord(s, kSlotLength, std::uint32_t(length));
    SetSlotWord(s, kSlotTime, NetSockTick());
    SetSlotWord(s, kSlotSeq, t->nextSeq++);
    SetSlotWord(s, kSlotAck, t->expected - 1);
    std::memcpy(s + kSerialSlotHeader, data, std::size_t(length));
    t->out.write = t->out.Next(t->out.write);
    if (t->state == kSerConnected) SendWindow(t);
    result = t->out.Used();
  }
  NetLockLeave(&t->lock);
  return result;
}

// Returns the packet's full length even if the buffer is smaller: a 100-byte packet read into 64
// bytes copies 64 and returns 100, and with remove set the rest is gone. An empty ring gives -7,
// and a null buffer just reads the length.
int Take(CommTransport* ct, void* buffer, int size, std::uint32_t* time, bool remove) {
  Serial* t = AsSerial(ct);
  NetLockEnter(&t->lock);
  int result = -7;
  if (!t->in.Empty()) {
    const std::uint8_t* s = t->in.Slot(t->in.read);
    result = int(SlotWord(s, kSlotLength));
    if (time) *time = SlotWord(s, kSlotTime);
    if (buffer && size > 0) std::memcpy(buffer, s + kSerialSlotHeader, std::size_t(size < result ? size : result));
    if (remove) t->in.read = t->in.Next(t->in.read);
  }
  NetLockLeave(&t->lock);
  return result;
}

int Peek(CommTransport* ct, void* buffer, int size, std::uint32_t* time) { return Take(ct, buffer, size, time, false); }
int Receive(CommTransport* ct, void* buffer, int size, std::uint32_t* time) { return Take(ct, buffer, size, time, true); }

const CommOperations kOperations = {&CommSerialConstruct, &Destroy, &Lookup,   &CancelLookup, &Listen,
                                     &Stop,                &Connect, &Stop,     &SetEventCallback, &GetState,
                                     &GetTime,             &Send,    &Peek,     &Receive};

// A null list or one without a good entry leaves the target empty. At most 8 entries are taken.
void SetList(std::vector<PortEntry>* into, const char* list, int nameLimit) {
  CommDeviceEntry items[8];
  const int n = CommParseDeviceList(list, nameLimit, items, 8);
  into->clear();
  for (int i = 0; i < n; ++i) into->push_back({items[i].name, items[i].device});
}

}  // namespace cser

// Reads "name=device;name=device". Malformed items are skipped without using up a place, so
// "broken entry;=x;y=" yields 0 entries.
int CommParseDeviceList(const char* list, int nameLimit, CommDeviceEntry* out, int max) {
  if (!list) return 0;
  const std::string s(list);
  int count = 0;
  std::size_t at = 0;
  while (at < s.size() && count < max) {
    std::size_t end = s.find(';', at);
    if (end == std::string::npos) end = s.size();
    const std::string item = s.substr(at, end - at);
    at = end + 1;
    const std::size_t eq = item.find('=');
    // The length limits leave room for the terminating zero in the 64-byte name and 192-byte
    // device fields.
    if (eq == std::string::npos || eq == 0 || eq + 1 >= item.size() || int(eq) > nameLimit || eq >= 64 ||
        item.size() - eq - 1 >= 192)
      continue;
    NetStrCopy(out[count].name, item.substr(0, eq).c_str(), 64);
    NetStrCopy(out[count].device, item.substr(eq + 1).c_str(), 192);
    ++count;
  }
  return count;
}

// Each step multiplies before adding, so order counts: bytes 1, 2 give 1 * 13 + 2 = 15, while 2, 1
// give 27.
std::uint16_t CommSerialChecksum(const std::uint8_t* bytes, int count) {
  std::uint32_t h = 0;
  for (int i = 0; i < count; ++i) h = (h * 13 + bytes[i]) & 0xFFFF;
  return std::uint16_t(h);
}

// Returns the start of the first whole frame, or -1, and sets *consumed to the bytes the caller
// may drop. With 10 bytes of noise that is 7, since the last 3 could begin a header.
int CommSerialFindFrame(const std::uint8_t* buffer, int fill, int maxPayload, int* consumed) {
  int at = 0;
  while (at + 4 <= fill) {
    const std::uint8_t* p = buffer + at;
    if (p[0] != 'G' || p[1] != 'S' || p[3] != std::uint8_t(~p[2])) {
      ++at;
      continue;
    }
    const int length = p[2];
    // Refused before waiting for the rest; otherwise noise that looks like a header would hold up
    // the frames behind it.
    if (length > maxPayload) {  // more than a slot holds: not a frame of ours
      ++at;
      continue;
    }
    const int size = length + kSerialHeader + kSerialTrailer;
    if (at + size > fill) break;  // the rest is still on its way
    const std::uint16_t sum = std::uint16_t(p[length + 12] | p[length + 13] << 8);
    if (p[length + 14] != '\r' || p[length + 15] != '\n' || CommSerialChecksum(p + 4, length + 8) != sum) {
      // Only one byte is skipped, so a real frame that begins inside the false one is still found.
      ++at;
      continue;
    }
    *consumed = at + size;
    return at;
  }
  *consumed = at;
  return -1;
}

// The buffer needs length + 16 bytes, and length must fit in one byte. The inverted copy guards
// the length; the checksum covers sequence, acknowledgement and payload. An empty control frame is
// 16 bytes, and its payload may be null.
int CommSerialFrame(std::uint8_t* out, std::uint32_t sequence, std::uint32_t ack, const void* payload, int length) {
  out[0] = 'G';
  out[1] = 'S';
  out[2] = std::uint8_t(length);
  out[3] = std::uint8_t(~length);
  cser::PutLe32(out + 4, sequence);
  cser::PutLe32(out + 8, ack);
  if (length > 0) std::memcpy(out + 12, payload, std::size_t(length));
  const std::uint16_t sum = CommSerialChecksum(out + 4, length + 8);
  out[length + 12] = std::uint8_t(sum);
  out[length + 13] = std::uint8_t(sum >> 8);
  out[length + 14] = '\r';
  out[length + 15] = '\n';
  return length + 16;
}

void CommSerialSetPorts(const char* list) {
  std::lock_guard<std::mutex> g(cser::R().lock);
  cser::SetList(&cser::R().ports, list, 15);
}

// Registration goes by descriptor number, which the system reuses, so a line should be withdrawn
// before it is closed.
void CommSerialAllowLine(int fd, bool allow) {
  std::lock_guard<std::mutex> g(cser::R().lock);
  if (allow)
    cser::R().lines.insert(fd);
  else
    cser::R().lines.erase(fd);
}

bool CommSerialInspect(CommTransport* ct, CommSerialView* v) {
  using namespace cser;
  // The constructor pointer copied in from kOperations identifies the type; without this check the
  // cast below could read another kind of transport as a Serial.
  if (!ct || ct->Create != &CommSerialConstruct) return false;
  Serial* t = AsSerial(ct);
  NetLockEnter(&t->lock);
  v->state = t->state;
  v->linkId = t->linkId;
  v->expected = t->expected;
  v->nextSend = t->nextSeq;
  v->inputQueued = t->in.Used();
  v->outputQueued = t->out.Used();
  v->fd = t->fd;
  NetLockLeave(&t->lock);
  return true;
}

CommTransport* CommSerialConstruct(int width, int inputPackets, int outputPackets) {
  using namespace cser;
  void* memory = NetMemAlloc(sizeof(Serial), kTag, NetMemGroupCurrent());
  if (!memory) return nullptr;
  Serial* t = new (memory) Serial;
  static_cast<CommOperations&>(*t) = kOperations;
  CommInitCommon(t, width);
  NetLockInit(&t->lock, "commserial");
  const int slot = width + kSerialSlotHeader;
  if (!t->in.Alloc(slot, inputPackets, t->group, kTag) || !t->out.Alloc(slot, outputPackets, t->group, kTag)) {
    // No thread has started and fd is still -1, so Destroy has nothing to wait for, join or close.
    t->state = kSerDestroy;
    Destroy(t);
    return nullptr;
  }
  t->state = kSerIdle;
  // Started last, because Run uses the state and the lock at once.
  t->thread = std::thread(&Run, t);
  return t;
}
