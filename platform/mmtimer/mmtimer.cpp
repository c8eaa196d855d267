#include "platform/mmtimer/mmtimer.h"
#include "platform/crash/crash.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Event {
  Clock::time_point due;
  UINT period;  // 0 for one-shot
  LPTIMECALLBACK callback;
  DWORD_PTR user;
};

// One dispatcher thread serves every event in due order. It is started on
// first use and left running (detached) for the life of the process.
struct Timer {
  std::mutex mutex;
  std::condition_variable wake;
  std::map<UINT, Event> events;
  UINT nextId = 1;
  bool started = false;

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      if (events.empty()) {
        wake.wait(lock);
        continue;
      }
      auto first = events.begin();
      for (auto it = events.begin(); it != events.end(); ++it)
        if (it->second.due < first->second.due) first = it;
      auto now = Clock::now();
      if (first->second.due > now) {
        // A copy: the event may be killed while the lock is released.
        Clock::time_point due = first->second.due;
        wake.wait_until(lock, due);
        continue;
      }
      UINT id = first->first;
      Event e = first->second;
      if (e.period) {
        first->second.due += std::chrono::milliseconds(e.period);
      } else {
        events.erase(first);
      }
      lock.unlock();
      e.callback(id, 0, e.user, 0, 0);
      lock.lock();
    }
  }
};

Timer& TheTimer() {
  static Timer* timer = new Timer;  // never destroyed: its thread outlives statics
  return *timer;
}

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (!callback) return 0;
  Timer& t = TheTimer();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (!t.started) {
    std::thread([&t] {
        const CrashHandlerStack faultStack;
        t.Run();
    }).detach();
    t.started = true;
  }
  UINT id = t.nextId++;
  if (t.nextId == 0) t.nextId = 1;
  UINT period = (flags & TIME_PERIODIC) ? (delay ? delay : 1) : 0;
  t.events[id] = Event{Clock::now() + std::chrono::milliseconds(delay), period, callback, user};
  t.wake.notify_one();
  return id;
}

MMRESULT timeKillEvent(UINT timerId) {
  Timer& t = TheTimer();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.events.erase(timerId) ? TIMERR_NOERROR : TIMERR_NOCANDO;
}
