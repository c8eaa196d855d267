#pragma once
// The game loop's time base: the master timer that wraps every 15 s, the
// timer handles that fire against it and the run of a custom timer.
#include <cstdint>

namespace Arch {

// Every handle is on one process-wide list, newest first, from construction
// to destruction. The list is used by the loop's thread only.
class TimerHandle {
 public:
  // Due at the current master time (0 without a master timer).
  TimerHandle(std::int32_t rate, std::int32_t maxPerRun, bool resync);
  virtual ~TimerHandle();
  TimerHandle(const TimerHandle&) = delete;
  TimerHandle& operator=(const TimerHandle&) = delete;

  virtual bool Fire() = 0;

  // Moves every handle's due time back by amount seconds.
  static void ShiftAll(float amount);
  static TimerHandle* First();

  std::int32_t GetSkippedPeriods() const { return dropped; }
  // period becomes 1 / rate.
  void SetRate(std::int32_t newRate);
  std::int32_t GetRate() const { return rate; }
  // The master time has reached the due time.
  bool IsDue() const;

  float due = 0.0f;
  float period = 0.0f;
  std::int32_t rate = 0;
  std::int32_t maxPerRun = 1;
  std::int32_t dropped = 0;
  std::uint8_t resync = 0;
  TimerHandle* next = nullptr;
};

// A timer whose firing always succeeds: the loop only asks whether it is due.
class CustomTimer : public TimerHandle {
 public:
  using TimerHandle::TimerHandle;
  bool Fire() override { return true; }
};

}  // namespace Arch

struct MasterTimer {
  float wrapLimit = 15.0f;
  float time = 0.0f;
  std::uint32_t lastCount = 0;
  std::uint32_t minDelta = 0;
  std::int32_t minDeltaDivisor = 6000;
  std::uint8_t paused = 0;
  std::int32_t source = 0;  // 3: performance counter, 5: milliseconds
  std::uint32_t frequency = 0;
};

constexpr std::int32_t MASTERTIMER_SOURCE_COUNTER = 3;
constexpr std::int32_t MASTERTIMER_SOURCE_MILLISECONDS = 5;

// Makes the master timer unless one exists (source is replaced by the one
// chosen) and raises the multimedia timer resolution; returns the source.
std::int32_t MasterTimer_create(std::int32_t source);
// Deletes it and lowers the resolution again.
void MasterTimer_delete();
// Null when none exists.
MasterTimer* MasterTimer_get();
void MasterTimer_reset();
void MasterTimer_update();
void MasterTimer_shift(float seconds);
// The master time; 0 without a master timer.
float MasterTimer_time();
// The low 32 bits of the chosen counter now.
std::uint32_t MasterTimer_readCounter();

// Fires timer as often as it is due (at most maxPerRun times); returns the
// firings whose Fire returned true.
std::int32_t CustomTimer_run(Arch::TimerHandle* timer);

// A counter for the master timer in place of the performance counter, with
// its frequency; yield is called where the timer gives up the processor.
// Null read restores the real counter. Takes effect at the next create.
// Tests drive loops with it, and a match nobody watches runs on simulated
// time through it.
struct MasterTimerClock {
  std::uint32_t (*read)(void* user) = nullptr;
  void (*yield)(void* user) = nullptr;
  void* user = nullptr;
  std::uint32_t frequency = 0;
};
void MasterTimer_setClock(const MasterTimerClock& clock);
// The counter set by MasterTimer_setClock (null read: the real one).
const MasterTimerClock& MasterTimer_installedClock();
