#pragma once
// The one kind of background thread of the connector, and the scoped lock.
#include "platform/base/sync.h"
#include "platform/base/wintypes.h"

#include <atomic>
#include <vector>
#include <chrono>
#include <condition_variable>
#include <mutex>

// A critical section that lives and dies with its owner.
class SSLock {
 public:
  SSLock() { InitializeCriticalSection(&cs_); }
  ~SSLock() { DeleteCriticalSection(&cs_); }
  SSLock(const SSLock&) = delete;
  SSLock& operator=(const SSLock&) = delete;
  CRITICAL_SECTION* get() { return &cs_; }

 private:
  CRITICAL_SECTION cs_;
};

// An event private to one object (a socket's send and completion events):
// the same set/reset/wait semantics as a platform event, without a handle,
// so that the hot paths pay for one lock and one wake only.
class SSEvent {
 public:
  explicit SSEvent(bool manualReset = false) : manual_(manualReset) {}
  void Set() {
    {
      std::lock_guard<std::mutex> g(mu_);
      signaled_ = true;
    }
    if (manual_)
      cv_.notify_all();
    else
      cv_.notify_one();
  }
  // Signals every waiter, now and later, until Reset: how the workers that
  // share an auto-reset event are all woken to stop.
  void SetForAll() {
    {
      std::lock_guard<std::mutex> g(mu_);
      signaled_ = held_ = true;
    }
    cv_.notify_all();
  }
  void Reset() {
    std::lock_guard<std::mutex> g(mu_);
    signaled_ = held_ = false;
  }
  // True when signalled within ms (an auto-reset event is reset by the wait).
  bool Wait(DWORD ms) {
    std::unique_lock<std::mutex> g(mu_);
    if (!cv_.wait_for(g, std::chrono::milliseconds(ms), [&] { return signaled_; })) return false;
    if (!manual_ && !held_) signaled_ = false;
    return true;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool signaled_ = false;
  bool held_ = false;
  bool manual_;
};

class SSAutoLock {
 public:
  explicit SSAutoLock(CRITICAL_SECTION* cs) : cs_(cs) {
    if (cs_ != nullptr) EnterCriticalSection(cs_);
  }
  explicit SSAutoLock(SSLock& lock) : SSAutoLock(lock.get()) {}
  ~SSAutoLock() { Release(); }
  SSAutoLock(const SSAutoLock&) = delete;
  SSAutoLock& operator=(const SSAutoLock&) = delete;
  void Release() {
    if (cs_ != nullptr) LeaveCriticalSection(cs_);
    cs_ = nullptr;
  }
  // Takes the lock again after a Release.
  void Enter(SSLock& lock) {
    Release();
    cs_ = lock.get();
    EnterCriticalSection(cs_);
  }

 private:
  CRITICAL_SECTION* cs_;
};

// A thread that calls its callback round after round while resumed. Start
// leaves it blocked until Resume; Pause lets the round in progress finish;
// Stop ends the thread (never call it from the callback itself).
class SSWorkerThread {
 public:
  using Callback = DWORD (*)(void* argument, DWORD round, DWORD period);

  SSWorkerThread() = default;
  ~SSWorkerThread() = default;  // the owner calls Stop first
  SSWorkerThread(const SSWorkerThread&) = delete;
  SSWorkerThread& operator=(const SSWorkerThread&) = delete;

  HRESULT Start();
  void SetCallback(Callback callback, void* argument) {
    callback_ = callback;
    argument_ = argument;
  }
  void SetPeriod(DWORD ms) { period_ = ms; }
  DWORD Period() const { return period_; }
  void Resume();
  void Pause();
  HRESULT Stop();
  // Signals the thread to end without waiting for it (Stop then waits).
  void RequestStop();
  bool Running() const { return running_.load(); }
  // Signalled once the worker is to end: callbacks that wait include it.
  HANDLE StopEvent() const { return stopEvent_; }

 private:
  static DWORD ThreadProc(void* self);

  std::atomic<bool> running_{false};
  Callback callback_ = nullptr;
  DWORD period_ = 1000;
  HANDLE runEvent_ = nullptr;
  HANDLE stopEvent_ = nullptr;
  // The thread itself: signalled once it has left the library's code, so
  // that the library can be unloaded as soon as Stop returns.
  HANDLE thread_ = nullptr;
  void* argument_ = nullptr;
};

// Makes a worker, sets it up and lets it run (or leaves it paused).
SSWorkerThread* SSStartWorker(SSWorkerThread::Callback callback, void* argument, DWORD period, bool resume);
// Stops and deletes a worker; null is ignored.
void SSStopWorker(SSWorkerThread*& worker);
// Stops a set of workers together: all are told first, then each is waited for.
void SSStopWorkers(std::vector<SSWorkerThread*>& workers);

// The number of processors the socket layer sizes itself by (the platform's
// count; tests set it through platform::SetProcessorCountForTesting).
DWORD SSProcessorCount();
