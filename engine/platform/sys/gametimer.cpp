// The master timer, the timer-handle list and the custom-timer run.
#include "engine/platform/sys/gametimer.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/base/clocks.h"

namespace {

// Raw pointers to handles owned elsewhere. The list does not depend on g_master, so handles may
// exist before the master timer is made and after it is deleted.
Arch::TimerHandle* g_handles = nullptr;
MasterTimer* g_master = nullptr;
MasterTimerClock g_installedClock;
MasterTimerClock g_clock;  // the one the master timer was made with

std::uint32_t ReadPerformanceCounter(void*) {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  // Differences stay right without the high bits while fewer than 2^32 ticks, about 429 s at 10
  // MHz, pass between two counted updates.
  return std::uint32_t(now.QuadPart);
}
std::uint32_t ReadMilliseconds(void*) { return timeGetTime(); }

// A plain yield returns at once when nothing else is runnable, and the idle
// loop would then hold a whole core: there is no display retrace to block on
// when headless.
void GiveUpSlice(void*) { std::this_thread::sleep_for(std::chrono::microseconds(100)); }

}  // namespace

namespace Arch {

TimerHandle::TimerHandle(std::int32_t rate_, std::int32_t maxPerRun_, bool resync_)
    : maxPerRun(maxPerRun_), resync(resync_ ? 1 : 0) {
  SetRate(rate_);
  due = MasterTimer_time();
  next = g_handles;
  g_handles = this;
}

TimerHandle::~TimerHandle() {
  // Walks the links themselves, so unlinking the head rewrites g_handles by the same assignment
  // that closes a gap further down.
  for (TimerHandle** link = &g_handles; *link; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      break;
    }
  }
}

void TimerHandle::ShiftAll(float amount) {
  for (TimerHandle* h = g_handles; h; h = h->next) h->due = h->due - amount;
}

TimerHandle* TimerHandle::First() { return g_handles; }

void TimerHandle::SetRate(std::int32_t newRate) {
  rate = newRate;
  period = 1.0f / float(newRate);
}

bool TimerHandle::IsDue() const { return MasterTimer_time() >= due; }

}  // namespace Arch

void MasterTimer_setClock(const MasterTimerClock& clock) { g_installedClock = clock; }
const MasterTimerClock& MasterTimer_installedClock() { return g_installedClock; }

std::int32_t MasterTimer_create(std::int32_t source) {
  if (g_master) return g_master->source;
  auto* t = new MasterTimer;
  t->source = source;
  MasterTimerClock clock;
  clock.yield = GiveUpSlice;
  if (g_installedClock.read) {
    clock = g_installedClock;
    // MasterTimer_update calls yield without a null check.
    if (!clock.yield) clock.yield = GiveUpSlice;
  } else {
    LARGE_INTEGER frequency{};
    LARGE_INTEGER now{};
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0 &&
        QueryPerformanceCounter(&now) && now.QuadPart != 0) {
      clock.read = ReadPerformanceCounter;
      clock.frequency = std::uint32_t(frequency.QuadPart);
    }
  }
  // An installed clock also counts as the counter source. One with zero frequency falls back to
  // milliseconds, since MasterTimer_update divides by the frequency.
  if (clock.read && clock.frequency) {
    t->source = MASTERTIMER_SOURCE_COUNTER;
  } else {
    clock.read = ReadMilliseconds;
    clock.frequency = 1000;
    t->source = MASTERTIMER_SOURCE_MILLISECONDS;
  }
  t->frequency = clock.frequency;
  g_clock = clock;
  g_master = t;
  timeBeginPeriod(1);
  // Must follow the three assignments above, which reset relies on. minDelta becomes frequency /
  // 6000: 1666 ticks at 10 MHz, but 0 at 1000 Hz, where a single tick already counts.
  MasterTimer_reset();
  return t->source;
}

void MasterTimer_delete() {
  if (!g_master) return;
  delete g_master;
  g_master = nullptr;
  timeEndPeriod(1);
}

MasterTimer* MasterTimer_get() { return g_master; }

float MasterTimer_time() { return g_master ? g_master->time : 0.0f; }

std::uint32_t MasterTimer_readCounter() { return g_clock.read ? g_clock.read(g_clock.user) : 0; }

void MasterTimer_reset() {
  if (!g_master) return;
  g_master->lastCount = MasterTimer_readCounter();
  g_master->time = 0.0f;
  g_master->minDelta = g_master->frequency / std::uint32_t(g_master->minDeltaDivisor);
  for (Arch::TimerHandle* h = Arch::TimerHandle::First(); h; h = h->next) h->due = g_master->time;
}

void MasterTimer_shift(float seconds) { Arch::TimerHandle::ShiftAll(seconds); }

void MasterTimer_update() {
  MasterTimer* t = g_master;
  if (!t) return;
  const std::uint32_t now = MasterTimer_readCounter();
  const std::uint32_t elapsed = now - t->lastCount;
  // lastCount stays put on this path, so short intervals add up until they exceed minDelta instead
  // of being lost.
  if (elapsed <= t->minDelta) {
    g_clock.yield(g_clock.user);
    return;
  }
  if (!t->paused) {
    t->time += float(elapsed) / float(t->frequency);
    if (t->time > t->wrapLimit) {
      t->time -= t->wrapLimit;
      // Time and due values drop together: 15.5 against a due of 15.6 becomes 0.5 against 0.6,
      // still 0.1 s apart.
      MasterTimer_shift(t->wrapLimit);
    }
  }
  t->lastCount = now;
}

std::int32_t CustomTimer_run(Arch::TimerHandle* timer) {
  const float now = MasterTimer_time();
  std::int32_t firings = 0;
  std::int32_t succeeded = 0;
  while (now >= timer->due && firings < timer->maxPerRun) {
    // Advanced before Fire, so a failed firing uses up its period too.
    timer->due += timer->period;
    ++firings;
    if (!timer->Fire()) break;
    ++succeeded;
  }
  // A maxPerRun of 1 is excluded, so such a timer catches up over later runs. With rate 4,
  // maxPerRun 2, due 0 and now 1.1, two firings bring due to 0.5, dropped becomes trunc(0.6 /
  // 0.25) = 2 and due restarts at 1.35.
  const bool backlogDropped = firings == timer->maxPerRun && timer->maxPerRun > 1;
  if (backlogDropped || (timer->resync && firings > 0)) {
    if (now > timer->due) timer->dropped = std::int32_t(std::trunc((now - timer->due) / timer->period));
    timer->due = now + timer->period;
  }
  return succeeded;
}
