#pragma once
// The lowest layer of the library's runtime: 64-bit atomics, mutexes,
// semaphores and condition variables over the platform's kernel objects.
// Every wait takes a pointer to a deadline: an absolute tick count in
// milliseconds, kForever for no limit.
#include <cstdint>

#include "platform/base/sync.h"

namespace jx::core {

using Deadline = std::uint32_t;
constexpr Deadline kForever = 0xFFFFFFFFu;
// A deadline `milliseconds` from now (never kForever by accident).
Deadline DeadlineAfter(std::uint32_t milliseconds);
// Milliseconds left until the deadline: 0 once passed, INFINITE for kForever.
std::uint32_t MillisecondsLeft(const Deadline* deadline);

// A 64-bit word that is read and exchanged as a whole, so that a pointer
// and a counter can change together.
class TaggedWord {
public:
    std::uint64_t Load() const;
    // Replaces the value with `next` when it still equals `expected`;
    // returns the value found.
    std::uint64_t CompareExchange(std::uint64_t next, std::uint64_t expected);
    void Store(std::uint64_t value);

private:
    alignas(8) volatile std::int64_t value_ = 0;
};

// Creation record of a mutex: the first byte selects a process-local
// critical section (non-zero) or a kernel mutex; the name (from the second
// byte, empty = unnamed) only applies to kernel mutexes.
struct MutexRecord {
    std::uint8_t criticalSection;
    char name[63];
};

class Mutex {
public:
    Mutex() = default;
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // A null record with `local` set makes a critical section; a null record
    // without it an unnamed kernel mutex.
    bool Create(const MutexRecord* record, bool local);
    // The new lock count; -2 when the deadline passed, -1 on failure.
    int Lock(const Deadline* deadline = nullptr);
    // The new lock count.
    int Unlock();
    void Destroy();
    bool IsCriticalSection() const { return kind_ == 1; }

private:
    CRITICAL_SECTION section_{};
    HANDLE kernel_ = nullptr;
    volatile std::int32_t lockCount_ = 0;
    std::uint8_t kind_ = 0xFF;  // 1 critical section, 0 kernel mutex, 0xFF not created
};

// Creation record of a semaphore.
struct SemaphoreRecord {
    std::int32_t initialCount;
    std::int32_t maximum;
    std::uint8_t fast;
    char name[16];
};

// With the fast flag, waits and releases that need no blocking never reach
// the kernel semaphore.
class Semaphore {
public:
    Semaphore() = default;
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // A null record with `useDefault` set: fast, initial 0, largest maximum.
    bool Create(const SemaphoreRecord* record, bool useDefault);
    // The remaining count (never below 0), -2 when the deadline passed, -1
    // on failure.
    int Wait(const Deadline* deadline = nullptr);
    // The count after releasing (not below 0), or -1 when the maximum would
    // be exceeded or the kernel refuses.
    int Release(int count);
    void Close();
    std::int32_t Count() const { return __atomic_load_n(&count_, __ATOMIC_RELAXED); }

private:
    // Adds n to the count unless that passes the maximum; `before` is the
    // count found.
    bool AddWithinMaximum(int n, std::int32_t& before);

    HANDLE handle_ = nullptr;
    volatile std::int32_t count_ = 0;
    volatile std::int32_t pending_ = 0;
    std::int32_t maximum_ = 0;
    bool fast_ = false;
};

// Holds a mutex for a scope (an infinite deadline).
class MutexHold {
public:
    explicit MutexHold(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~MutexHold() { mutex_.Unlock(); }
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;

private:
    Mutex& mutex_;
};

class ConditionVariable {
public:
    ConditionVariable() = default;
    ~ConditionVariable();
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;

    bool Create(const char* name = nullptr);
    // Unlocks `mutex`, waits for a signal until the deadline and locks it
    // again: 0, -2 on time-out, -1 when the mutex cannot be taken again.
    int Wait(Mutex& mutex, const Deadline* deadline = nullptr);
    // Wakes one waiter, or every waiter when `all` is true.
    void Signal(bool all);
    void Destroy();

private:
    volatile std::int32_t waiters_ = 0;
    std::int32_t toWake_ = 0;
    std::int32_t gone_ = 0;
    Semaphore queue_;
    Semaphore gate_;
    Mutex internal_;
};

}  // namespace jx::core
