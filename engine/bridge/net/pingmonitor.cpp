// The ping monitor.
#include "engine/bridge/net/pingmonitor.h"

#include <new>

#include "engine/bridge/net/packets.h"
#include "engine/bridge/netlib/netgamelink.h"

namespace SoccerNet {

// The monotonic millisecond tick needs no calibration and no change of
// process or thread priority.
void Stopwatch::Restart() { start = Tick(); }
std::uint32_t Stopwatch::Elapsed() const { return Tick() - start; }

void LatencyHistory::Add(std::uint32_t sample, std::uint32_t bytesPerSecond) {
  // The gap asked for between samples (1/60 ms) is below the tick's
  // resolution: every update samples.
  watch.Restart();
  if (bytesPerSecond > maxBytesPerSecond) maxBytesPerSecond = bytesPerSecond;
  samples[sampleCount++] = sample;
  if (sampleCount < kPingSamples) return;
  std::uint64_t total = 0;
  for (std::uint32_t s : samples) total += s;
  ring[position] = std::uint32_t(total / kPingSamples);
  position = (position + 1) % kPingRing;
  ++made;
  sampleCount = 0;
}

std::uint32_t LatencyHistory::Average(int k) const {
  if (k <= 0) return 0;
  if (k > kPingRing) k = kPingRing;
  std::uint64_t total = 0;
  int i = ((position - k) % kPingRing + kPingRing) % kPingRing;
  for (int n = 0; n < k; ++n, i = (i + 1) % kPingRing) total += ring[i];
  return std::uint32_t(total / std::uint32_t(k));
}

void PeerMonitor::Arm(bool silence) {
  active = true;
  silenceArmed = silence;
  quietSince = Tick();
  checked = false;
}

void PeerMonitor::SilenceCheck() {
  if (!active || !silenceArmed || !holder || holder->disabled) return;
  const std::uint32_t now = Tick();
  // The first check after the arming starts the count: between the two
  // this machine may have stood (the match's loading after kick-off).
  if (!checked || now - lastCheck >= kPingSilenceMs) quietSince = now;
  checked = true;
  lastCheck = now;
  if (const NetGameLinkStatus* s = holder->link ? NetGameLinkQuery(holder->link) : nullptr)
    if (std::int32_t(s->lastReceive - quietSince) > 0) quietSince = s->lastReceive;
  if (now - quietSince >= kPingSilenceMs) {
    state = 1;
    active = false;
    if (callback) callback->OnPingEvent(holder, 1);
  }
}

void PeerMonitor::SampleStep() {
  if (state != 0 || !holder || holder->disabled) return;
  const NetGameLinkStatus* s = holder->link ? NetGameLinkQuery(holder->link) : nullptr;
  if (s && s->alive) {
    history.Add(s->peerLatency, s->linkBytesPerSecond);
  } else if (active) {
    state = 2;
    if (callback) callback->OnPingEvent(holder, 2);
  }
}

void PingMonitor::Create(PingMonitorCallback* callback, LinkHolder* holders, int count) {
  Destroy();
  callback_ = callback;
  if (count > kPingSlots) count = kPingSlots;
  if (count < 0) count = 0;
  watch_.Restart();
  for (int i = 0; i < count; ++i) {
    Slot* s = new (std::nothrow) Slot;
    if (!s) break;
    s->monitor.callback = callback;
    s->monitor.holder = holders ? &holders[i] : nullptr;
    s->monitor.history.watch.Restart();
    slots_[i] = s;
    count_ = i + 1;
  }
  sum_ = 0;
}

void PingMonitor::Update() {
  std::uint32_t sum = 0;
  bool anySampling = false;
  for (int i = 0; i < count_; ++i) {
    Slot* s = slots_[i];
    if (!s) continue;
    s->monitor.SilenceCheck();
    s->monitor.SampleStep();
    if (s->monitor.state == 0) {
      anySampling = true;
      s->average = std::int32_t(s->monitor.history.Average(1));
      sum += std::uint32_t(s->average);
    }
  }
  allIdle_ = !anySampling;
  sum_ = sum;
}

void PingMonitor::Deactivate(int position) {
  for (int i = 0; i < count_; ++i)
    if (slots_[i] && (position < 0 || position >= count_ || position == i)) slots_[i]->monitor.active = false;
}

void PingMonitor::Activate(int position, bool silence) {
  for (int i = 0; i < count_; ++i)
    if (slots_[i] && (position < 0 || position >= count_ || position == i)) slots_[i]->monitor.Arm(silence);
}

void PingMonitor::Destroy() {
  for (Slot*& s : slots_) {
    delete s;
    s = nullptr;
  }
  count_ = 0;
  sum_ = 0;
}

std::int32_t PingMonitor::AverageFor(const NetGameLink* link) const {
  for (int i = 0; i < count_; ++i)
    if (slots_[i] && slots_[i]->monitor.holder && slots_[i]->monitor.holder->link == link) return slots_[i]->average;
  return -1;
}

}  // namespace SoccerNet
