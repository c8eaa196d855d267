#pragma once
// Samples every match link's latency: one peer monitor per other user,
// each averaging 60 samples of the peer's one-way latency estimate into a
// ring of 30 averages, and telling the session when a link went silent
// for 12 s or was lost.
#include <cstdint>

struct NetGameLink;

namespace SoccerNet {

constexpr int kPingSlots = 6;
constexpr int kPingSamples = 60;
constexpr int kPingRing = 30;
constexpr std::uint32_t kPingSilenceMs = 12000;

// The session's hold on a link: disabled once the session resets it.
struct LinkHolder {
  std::int32_t disabled = 0;
  NetGameLink* link = nullptr;
};

class PingMonitorCallback {
 public:
  // reason 1: silent for 12 s; 2: link lost.
  virtual void OnPingEvent(LinkHolder* holder, int reason) = 0;

 protected:
  ~PingMonitorCallback() = default;
};

// Milliseconds on the net layer's tick since the last restart.
struct Stopwatch {
  std::uint32_t start = 0;
  void Restart();
  std::uint32_t Elapsed() const;
};

struct LatencyHistory {
  std::uint32_t maxBytesPerSecond = 0;
  std::uint32_t ring[kPingRing] = {};
  int position = 0;
  int made = 0;
  std::uint32_t samples[kPingSamples] = {};
  int sampleCount = 0;
  Stopwatch watch;
  void Add(std::uint32_t sample, std::uint32_t bytesPerSecond);
  // The average of the latest k ring entries (0 for k = 0).
  std::uint32_t Average(int k) const;
};

struct PeerMonitor {
  PingMonitorCallback* callback = nullptr;
  LinkHolder* holder = nullptr;
  int state = 0;  // 0 sampling, 1 silent, 2 link lost
  // Silence counts from the link's last received packet, or from the
  // first check after the arming, or from this monitor's own last
  // stand-still (a check that came 12 s or more after the one before: this
  // machine stood, not the peer).
  std::uint32_t quietSince = 0;
  std::uint32_t lastCheck = 0;
  bool checked = false;
  LatencyHistory history;
  bool active = false;
  bool silenceArmed = true;
  void Arm(bool silence);
  void SilenceCheck();
  void SampleStep();
};

class PingMonitor {
 public:
  PingMonitor() = default;
  ~PingMonitor() { Destroy(); }
  PingMonitor(const PingMonitor&) = delete;
  PingMonitor& operator=(const PingMonitor&) = delete;

  void Create(PingMonitorCallback* callback, LinkHolder* holders, int count);
  void Update();
  // A position outside 0 to count - 1 deactivates every monitor.
  void Deactivate(int position);
  // Arms the link-lost reports of one monitor (or all), and the silence
  // reports unless `silence` is false.
  void Activate(int position, bool silence = true);
  void Destroy();
  // The average of the slot whose holder has this link, -1 when none does.
  std::int32_t AverageFor(const NetGameLink* link) const;
  std::uint32_t Sum() const { return sum_; }
  bool AllIdle() const { return allIdle_; }
  int Count() const { return count_; }
  PeerMonitor* Monitor(int i) { return slots_[i] ? &slots_[i]->monitor : nullptr; }

 private:
  struct Slot {
    PeerMonitor monitor;
    std::int32_t average = -1;
  };
  PingMonitorCallback* callback_ = nullptr;
  Slot* slots_[kPingSlots] = {};
  Stopwatch watch_;
  bool allIdle_ = false;
  int count_ = 0;
  std::uint32_t sum_ = 0;
};

}  // namespace SoccerNet
