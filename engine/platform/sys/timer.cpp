#include "engine/platform/sys/timer.h"

#include <atomic>

#include "engine/platform/sys/print.h"
#include "engine/platform/sys/shutdown.h"
#include "engine/platform/sys/thread.h"
#include "platform/base/threads.h"
#include "platform/mmtimer/mmtimer.h"

namespace {

struct TimerState {
  std::atomic<int> rate{0};
  std::uint32_t periodFixed = 0;  // milliseconds per tick, 16.16
  std::uint32_t fraction = 0;
  std::uint32_t due = 0;
  std::atomic<std::uint32_t> timerCount{0};
  std::atomic<std::uint32_t> taskCount{0};
  std::atomic<bool> paused{false};
  std::atomic<int> resyncs{0};
  UINT event = 0;
  std::uint32_t generation = 0;  // callbacks of an earlier run are ignored
  bool periodBegun = false;
  THR_THREAD thread{};
  EVENT wake{};
  std::atomic<bool> threadRunning{false};
  std::atomic<bool> stopThread{false};
  // Ticks fired but not yet counted. The wake event does not queue: two ticks
  // that fire before the thread runs again would otherwise count as one, and
  // the count would fall behind the clock on a loaded machine.
  std::atomic<std::uint32_t> pending{0};
};

TimerState g;
CS g_lock;
bool g_lockReady = [] {
  CS_init(&g_lock);
  return true;
}();

void TimerThread(void*) {
  g.threadRunning = true;
  while (!g.stopThread) {
    EVENT_wait(&g.wake);
    if (g.stopThread) break;
    std::uint32_t ticks = g.pending.exchange(0);
    if (!g.paused && ticks) {
      g.timerCount.fetch_add(ticks);
      g.taskCount.fetch_add(ticks);
    }
  }
  g.threadRunning = false;
}

void Tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

// Computes the next due time and schedules the one-shot event for it.
// Called under g_lock.
void Schedule() {
  g.fraction += g.periodFixed;
  g.due += g.fraction >> 16;
  g.fraction &= 0xFFFF;
  if (!g.rate) return;
  std::uint32_t now = GetTickCount();
  std::int32_t delay = std::int32_t(g.due - now - 1);
  if (delay < 1) {
    if (std::int32_t(now - g.due) > 1000) {
      g.due = now + 1;
      ++g.resyncs;
    }
    delay = 1;
  }
  g.event = timeSetEvent(UINT(delay), 1, Tick, g.generation, TIME_ONESHOT);
  if (!g.event) {
    g.rate = 0;
    if (g.periodBegun) timeEndPeriod(1);
    g.periodBegun = false;
  }
}

void Tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  CS_enter(&g_lock);
  bool current = user == g.generation && g.rate;
  if (current) {
    g.event = 0;
    Schedule();
    g.pending.fetch_add(1);
    EVENT_set(&g.wake);
  }
  CS_leave(&g_lock);
}

}  // namespace

void TIMER_stop() {
  CS_enter(&g_lock);
  g.rate = 0;
  ++g.generation;
  if (g.event) timeKillEvent(g.event);
  g.event = 0;
  if (g.periodBegun) timeEndPeriod(1);
  g.periodBegun = false;
  CS_leave(&g_lock);
  if (g.thread.handle) {
    g.stopThread = true;
    EVENT_set(&g.wake);
    while (g.threadRunning) Sleep(1);
    THR_join(&g.thread);
  }
  if (g.wake.handle) EVENT_close(&g.wake);
  g.stopThread = false;
  g.pending = 0;
  g.fraction = 0;
  g.periodFixed = 0;
  g.paused = false;
}

int TIMER_init(int rate) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    TIMER_stop();
    if (rate == 0) rate = 100;
    if (rate < 1 || rate > 10000) SYS_error("TIMER_init - BAD TIMER FREQUENCY SPECIFIED %d\n", rate);
    g.periodFixed = std::uint32_t(65536000 / rate);
    g.fraction = 0;
    g.timerCount = 0;
    TIMECAPS caps{};
    if (timeGetDevCaps(&caps, sizeof(caps)) != TIMERR_NOERROR)
      SYS_error("TIMER_init - MULTIMEDIA TIMER NOT FOUND.\n");
    if (rate > 1000) SYS_error("TIMER_init - MULTIMEDIA TIMER CANNOT SUPPORT THIS FREQUENCY.\n");
    if (!EVENT_create(&g.wake) || !THR_create(&g.thread, TimerThread, nullptr, 0, 2))
      SYS_error("TIMER_init - FAILED TO CREATE TIMER THREAD.\n");
    if (UINT err = timeBeginPeriod(1); err != TIMERR_NOERROR)
      SYS_error("TIMER_init - FAILED TO INITIALIZE MULTIMEDIA TIMER : 0x%x.\n", err);
    SYS_addShutdownCallback(TIMER_stop);

    CS_enter(&g_lock);
    g.periodBegun = true;
    g.rate = rate;
    g.due = GetTickCount();
    Schedule();  // the first tick, without waking the thread
    CS_leave(&g_lock);

    std::uint32_t start = g.timerCount;
    for (int waited = 0; waited < 5 * rate; ++waited) {
      if (g.timerCount != start) return rate;
      Sleep(1);
    }
  }
  SYS_error("TIMER_init - FAILED TO INITIALIZE WINDOWS MULTIMEDIA TIMER, TRY RE-RUNNING.\n");
}

std::uint32_t TIMER_getcount() { return g.timerCount; }
int TIMER_getrate() { return g.rate; }
void TIMER_pause(bool paused) { g.paused = paused; }
int TIMER_resyncs() { return g.resyncs; }

void TIMER_tickForTesting(std::uint32_t ticks) {
  g.timerCount.fetch_add(ticks);
  g.taskCount.fetch_add(ticks);
}

void TIMER_wait(std::uint32_t ticks) {
  std::uint32_t start = g.timerCount;
  // A stopped timer would never get there.
  while (std::int32_t(g.timerCount - start) < std::int32_t(ticks) && g.rate) {
    SYNCTASK_run(0);
    Sleep(0);
  }
}

// ---------------------------------------------------------------------------

namespace {

struct Task {
  SYNCTASK_Fn function;
  int period;
  std::uint32_t due;
  bool busy;
};
Task g_tasks[16];
int g_addsInProgress = 0;

}  // namespace

void SYNCTASK_add(SYNCTASK_Fn function, int period, int delay) {
  int ticks = period == -1 ? 0 : (period == 0 ? 1 : period);
  std::uint32_t due = g.taskCount + std::uint32_t(delay);
  for (auto& t : g_tasks) {
    if (t.function == function) {
      t.period = ticks;
      t.due = due;
      return;
    }
  }
  // A nested add (from inside another) must not take the same free slot.
  int skip = g_addsInProgress++;
  for (auto& t : g_tasks) {
    if (t.function) continue;
    if (skip-- > 0) continue;
    t = Task{function, ticks, due, false};
    --g_addsInProgress;
    return;
  }
  --g_addsInProgress;
  SYS_error("SYNCTASK_add - LIST FULL\n");
}

void SYNCTASK_remove(SYNCTASK_Fn function) {
  for (auto& t : g_tasks)
    if (t.function == function) t = Task{};
}

int SYNCTASK_run(int argument) {
  int result = 0;
  for (auto& t : g_tasks) {
    if (!t.function || t.busy) continue;
    std::uint32_t now = g.taskCount;
    if (std::int32_t(now - t.due) < 0) continue;
    t.busy = true;
    int r = t.function(argument, int(now - t.due));
    t.busy = false;
    if (t.function) t.due = g.taskCount + std::uint32_t(t.period);
    result |= r;
  }
  return result;
}
