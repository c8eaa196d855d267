// The modem transport: a Hayes-compatible modem on a configured serial
// device stands in for the telephony service. The transport's thread
// drives the AT dialogue (ATD to dial, RING answered with ATA, CONNECT as
// the call being up, NO CARRIER and BUSY as drops and failures), each
// exchange bounded by a time-out, and then hands the open line to the
// serial transport as "TAPI<descriptor>:". Its record comes from the heap.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/netlib/commserial.h"
#include "platform/base/threads.h"
#include "platform/serial/serialport.h"
#include "platform/trace/trace.h"
#include "platform/crash/crash.h"

namespace cmdm {

enum State {
  kStarting = 0,
  kUnavailable = 1,
  kReady = 2,
  kDialing = 3,
  kWaiting = 4,
  kCallUp = 5,
  kRedialing = 6,
  kWaitingAgain = 7,
  kFailed = 8,
  kShutdown = 9
};
// Where the AT dialogue stands: nothing sent, the dial sent, waiting for a
// ring, the answer sent.
enum Phase { kIdlePhase, kDialSent, kRingWait, kAnswerSent };

struct Device {
  std::string name, path;
};

struct Config {
  std::mutex lock;
  std::vector<Device> devices;
  std::uint32_t answerMs = 60000;
  std::uint32_t guardMs = 1100;
};
Config& C() {
  static Config c;
  return c;
}

struct Modem : CommTransport {
  CommTransport* serial = nullptr;
  int device = -1;
  int fd = -1;
  std::atomic<int> state{kStarting};
  std::atomic<bool> quit{false};  // apart from the state, which the thread's steps overwrite
  bool answering = false;
  char number[256] = {};
  Phase phase = kIdlePhase;
  std::uint32_t deadline = 0;
  std::string line;
  std::mutex lock;
  std::thread thread;
};

Modem* AsModem(CommTransport* t) { return static_cast<Modem*>(t); }

std::vector<Device> Devices() {
  std::lock_guard<std::mutex> g(C().lock);
  return C().devices;
}

void Command(Modem* m, const std::string& text) {
  if (m->fd >= 0) SerialWrite(m->fd, text.data(), int(text.size()));
}

// The next whole response line, without its CR LF; false when none waits.
bool NextLine(Modem* m, std::string* out) {
  char buffer[256];
  for (;;) {
    const std::size_t end = m->line.find_first_of("\r\n");
    if (end != std::string::npos) {
      *out = m->line.substr(0, end);
      m->line.erase(0, end + 1);
      if (out->empty()) continue;
      return true;
    }
    if (m->line.size() > 512) m->line.clear();  // garbage without an end
    const int n = m->fd >= 0 ? SerialRead(m->fd, buffer, int(sizeof buffer)) : -1;
    if (n <= 0) return false;
    m->line.append(buffer, std::size_t(n));
  }
}

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

void CloseLine(Modem* m) {
  if (m->fd >= 0) {
    CommSerialAllowLine(m->fd, false);
    SerialClose(m->fd);
  }
  m->fd = -1;
  m->line.clear();
  m->phase = kIdlePhase;
}

bool OpenLine(Modem* m) {
  if (m->fd >= 0) return true;
  const std::vector<Device> devices = Devices();
  if (m->device < 0 || m->device >= int(devices.size())) return false;
  m->fd = SerialOpen(devices[std::size_t(m->device)].path.c_str());
  if (m->fd < 0) return false;
  SerialMakeRaw(m->fd);
  SerialPurge(m->fd);
  m->line.clear();
  m->phase = kIdlePhase;
  return true;
}

void Fail(Modem* m) {
  CloseLine(m);
  m->state = kFailed;
}

// The call is up: the serial transport takes the line.
void HandOver(Modem* m, bool again) {
  char text[32];
  std::snprintf(text, sizeof text, "TAPI%d:", m->fd);
  CommSerialAllowLine(m->fd, true);
  const int r = m->answering && !again ? m->serial->Listen(m->serial, text) : m->serial->Connect(m->serial, text);
  if (r != 0) {
    Fail(m);
    return;
  }
  m->state = kCallUp;
}

// Leaves data mode (the escape after a guard time) and hangs up.
void HangUp(Modem* m) {
  std::uint32_t guard;
  {
    std::lock_guard<std::mutex> g(C().lock);
    guard = C().guardMs;
  }
  Sleep(guard);
  Command(m, "+++");
  Sleep(guard);
  Command(m, "ATH\r");
}

void Step(Modem* m) {
  const int st = m->state;
  const std::uint32_t now = NetSockTick();
  std::uint32_t answerMs;
  {
    std::lock_guard<std::mutex> g(C().lock);
    answerMs = C().answerMs;
  }
  std::string reply;
  if (st == kDialing || st == kRedialing) {
    if (!OpenLine(m)) return Fail(m);
    if (m->phase == kIdlePhase) {
      Command(m, std::string("ATD") + m->number + "\r");
      m->phase = kDialSent;
      m->deadline = now + answerMs;
    }
    while (NextLine(m, &reply)) {
      if (StartsWith(reply, "CONNECT")) return HandOver(m, st == kRedialing);
      if (reply == "BUSY" || reply == "NO CARRIER" || reply == "NO DIALTONE" || reply == "NO ANSWER" ||
          reply == "ERROR")
        return Fail(m);
    }
    if (std::int32_t(now - m->deadline) >= 0) return Fail(m);
  } else if (st == kWaiting || st == kWaitingAgain) {
    if (!OpenLine(m)) return Fail(m);
    if (m->phase == kIdlePhase) m->phase = kRingWait;
    while (NextLine(m, &reply)) {
      if (m->phase == kRingWait && reply == "RING") {
        Command(m, "ATA\r");
        m->phase = kAnswerSent;
        m->deadline = now + answerMs;
      } else if (m->phase == kAnswerSent && StartsWith(reply, "CONNECT")) {
        return HandOver(m, false);
      } else if (m->phase == kAnswerSent && (reply == "NO CARRIER" || reply == "ERROR")) {
        m->phase = kRingWait;
      }
    }
    if (m->phase == kAnswerSent && std::int32_t(now - m->deadline) >= 0) return Fail(m);
  } else if (st == kCallUp) {
    CommSerialView v{};
    CommSerialInspect(m->serial, &v);
    // 5: the carrier dropped ("NO CARRIER" or the line hung up); 7: the peer
    // or the silence ended the link while the call is still up.
    if (v.state != kSerPortOpen && v.state != kSerDisconnected) return;
    m->serial->Disconnect(m->serial);
    CommSerialAllowLine(m->fd, false);
    if (v.state == kSerDisconnected) HangUp(m);
    m->line.clear();
    m->phase = kIdlePhase;
    m->state = m->answering ? kWaitingAgain : kRedialing;
  }
}

void Run(Modem* m) {
  const CrashHandlerStack faultStack;
  m->state = kReady;
  while (!m->quit) {
    int fd;
    {
      std::lock_guard<std::mutex> g(m->lock);
      Step(m);
      fd = m->state != kCallUp ? m->fd : -1;
    }
    // A line closed meanwhile only ends the wait early.
    if (fd < 0 || SerialWait(fd, 20, false) < 0) Sleep(20);
  }
}

// ---- the table ------------------------------------------------------------

void Destroy(CommTransport* ct) {
  Modem* m = AsModem(ct);
  // The thread reads the serial transport: it ends first.
  m->quit = true;
  if (m->thread.joinable()) m->thread.join();
  m->state = kShutdown;
  if (m->serial) m->serial->Destroy(m->serial);
  m->serial = nullptr;
  CloseLine(m);
  CommFreeCommon(m);
  delete m;
}

int Lookup(CommTransport*, const char* name, char* out, int size, int separator) {
  if (!name || !*name) return -1;
  if (!out || size < 64 || int(std::strlen(name)) + 2 > size) return -6;
  const std::vector<Device> devices = Devices();
  std::memset(out, 0, std::size_t(size));
  int at = 0;
  const bool all = NetStrICmp(name, "localhost") == 0;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (all) {
      const int n = int(devices[i].name.size());
      if (at + (at ? 1 : 0) + n + 2 > size) break;
      if (at) out[at++] = char(separator);
      std::memcpy(out + at, devices[i].name.data(), std::size_t(n));
      at += n;
    } else if (NetStrICmp(devices[i].name.c_str(), name) == 0) {
      std::snprintf(out, std::size_t(size), "%d", int(i));
      break;
    }
  }
  return 1;
}

void CancelLookup(CommTransport*) {}

// The device index from the text's leading digits, or a device name.
int DeviceIndex(const char* text, const char* end) {
  if (std::isdigit(static_cast<unsigned char>(*text))) return std::atoi(text);
  const std::string name(text, end ? std::size_t(end - text) : std::strlen(text));
  const std::vector<Device> devices = Devices();
  for (std::size_t i = 0; i < devices.size(); ++i)
    if (NetStrICmp(devices[i].name.c_str(), name.c_str()) == 0) return int(i);
  return -1;
}

int Listen(CommTransport* ct, const char* text) {
  Modem* m = AsModem(ct);
  std::lock_guard<std::mutex> g(m->lock);
  if (m->state != kReady || !text) return -2;
  m->device = DeviceIndex(text, std::strchr(text, ':'));
  m->answering = true;
  m->number[0] = 0;
  if (!OpenLine(m)) {
    m->state = kFailed;
    return -4;
  }
  m->state = kWaiting;
  return 0;
}

// Only what a dial string holds: digits and the dialling modifiers. Anything
// else (a CR or ";" would start another command) refuses the dial.
bool DialableNumber(const char* number) {
  if (!*number || std::strlen(number) > 255) return false;
  for (const char* p = number; *p; ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p)) && !std::strchr("*#+,WwPpTt -", *p)) return false;
  return true;
}

int Connect(CommTransport* ct, const char* text) {
  Modem* m = AsModem(ct);
  std::lock_guard<std::mutex> g(m->lock);
  if (m->state != kReady || !text) return -2;
  const char* colon = std::strchr(text, ':');
  if (!colon || !DialableNumber(colon + 1)) return -3;
  m->device = DeviceIndex(text, colon);
  m->answering = false;
  NetStrCopy(m->number, colon + 1, int(sizeof m->number));
  if (!OpenLine(m)) {
    m->state = kFailed;
    return -4;
  }
  m->phase = kIdlePhase;
  m->state = kDialing;
  return 0;
}

int StopListen(CommTransport* ct) {
  Modem* m = AsModem(ct);
  return m->serial->StopListen(m->serial);
}

int Disconnect(CommTransport* ct) {
  Modem* m = AsModem(ct);
  std::lock_guard<std::mutex> g(m->lock);
  const int st = m->state;
  if (st == kCallUp || st == kFailed) m->serial->Disconnect(m->serial);
  if (st == kCallUp) HangUp(m);
  if (st == kDialing || st == kCallUp || st == kFailed || st == kWaiting || st == kRedialing || st == kWaitingAgain) {
    CloseLine(m);
    m->state = kReady;
  }
  return 0;
}

void SetEventCallback(CommTransport*, CommEventCallback) {}

int GetState(CommTransport* ct) {
  Modem* m = AsModem(ct);
  switch (int(m->state)) {
    case kDialing:
    case kWaiting:
      return kCommConnecting;
    case kReady:
    case kFailed:
      return kCommIdle;
    case kRedialing:
    case kWaitingAgain:
      return kCommConnected;
    case kCallUp: {
      CommSerialView v{};
      CommSerialInspect(m->serial, &v);
      if (v.state == kSerConnecting || v.state == kSerListening) return kCommConnecting;
      if (v.state == kSerIdle) return kCommIdle;
      if (v.state == kSerConnected) return kCommConnected;
      return kCommFailed;
    }
    default:
      return kCommFailed;
  }
}

std::uint32_t GetTime(CommTransport*) { return NetSockTick(); }
int Send(CommTransport* ct, const void* data, int length, unsigned flags) {
  CommTransport* s = AsModem(ct)->serial;
  return s->Send(s, data, length, flags);
}
int Peek(CommTransport* ct, void* buffer, int size, std::uint32_t* time) {
  CommTransport* s = AsModem(ct)->serial;
  return s->Peek(s, buffer, size, time);
}
int Receive(CommTransport* ct, void* buffer, int size, std::uint32_t* time) {
  CommTransport* s = AsModem(ct)->serial;
  return s->Receive(s, buffer, size, time);
}

const CommOperations kOperations = {&CommModemConstruct, &Destroy, &Lookup,   &CancelLookup,     &Listen,
                                     &StopListen,         &Connect, &Disconnect, &SetEventCallback, &GetState,
                                     &GetTime,            &Send,    &Peek,     &Receive};

}  // namespace cmdm

void CommModemSetDevices(const char* list) {
  using namespace cmdm;
  std::lock_guard<std::mutex> g(C().lock);
  CommDeviceEntry items[8];
  const int n = CommParseDeviceList(list, 60, items, 8);
  C().devices.clear();
  for (int i = 0; i < n; ++i) C().devices.push_back({items[i].name, items[i].device});
}

void CommModemSetAnswerTimeout(std::uint32_t ms) {
  std::lock_guard<std::mutex> g(cmdm::C().lock);
  cmdm::C().answerMs = ms;
}

void CommModemSetGuardTime(std::uint32_t ms) {
  std::lock_guard<std::mutex> g(cmdm::C().lock);
  cmdm::C().guardMs = ms;
}

CommTransport* CommModemConstruct(int width, int inputPackets, int outputPackets) {
  using namespace cmdm;
  if (Devices().empty()) return nullptr;  // no modem: as on a machine without telephony devices
  Modem* m = new (std::nothrow) Modem;
  if (!m) return nullptr;
  static_cast<CommOperations&>(*m) = kOperations;
  CommInitCommon(m, width);
  m->serial = CommSerialConstruct(width, inputPackets, outputPackets);
  if (!m->serial) {
    CommFreeCommon(m);
    delete m;
    return nullptr;
  }
  m->thread = std::thread(&Run, m);
  while (m->state == kStarting) Sleep(1);
  return m;
}
