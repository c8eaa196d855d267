#include "movie/core/sync.h"

#include <algorithm>
#include <cstring>

#include "platform/base/clocks.h"
#include "platform/base/handles.h"
#include "platform/base/interlocked.h"
#include "platform/base/threads.h"

namespace jx::core {

Deadline DeadlineAfter(std::uint32_t milliseconds)
{
    if (milliseconds == kForever)
        return kForever;
    Deadline d = GetTickCount() + milliseconds;
    return d == kForever ? d - 1 : d;
}

std::uint32_t MillisecondsLeft(const Deadline* deadline)
{
    if (!deadline || *deadline == kForever)
        return INFINITE;
    // Compared as a signed distance so that the tick count may wrap.
    std::int32_t left = static_cast<std::int32_t>(*deadline - GetTickCount());
    return left > 0 ? static_cast<std::uint32_t>(left) : 0;
}

std::uint64_t TaggedWord::Load() const
{
    // A compare-exchange that never changes anything reads all 8 bytes at once.
    auto* self = const_cast<volatile std::int64_t*>(&value_);
    return static_cast<std::uint64_t>(InterlockedCompareExchange64(self, 0, 0));
}

std::uint64_t TaggedWord::CompareExchange(std::uint64_t next, std::uint64_t expected)
{
    return static_cast<std::uint64_t>(InterlockedCompareExchange64(&value_, static_cast<std::int64_t>(next),
                                                                   static_cast<std::int64_t>(expected)));
}

void TaggedWord::Store(std::uint64_t value)
{
    std::uint64_t seen = Load();
    for (;;) {
        std::uint64_t found = CompareExchange(value, seen);
        if (found == seen)
            return;
        seen = found;
    }
}

// ---------------------------------------------------------------- Mutex

Mutex::~Mutex() { Destroy(); }

bool Mutex::Create(const MutexRecord* record, bool local)
{
    Destroy();
    bool section = record ? record->criticalSection != 0 : local;
    lockCount_ = 0;
    if (section) {
        InitializeCriticalSection(&section_);
        kind_ = 1;
        return true;
    }
    const char* name = record && record->name[0] ? record->name : nullptr;
    char copy[sizeof(record->name) + 1] = {};
    if (name) {
        std::memcpy(copy, record->name, sizeof(record->name));
        name = copy;
    }
    kernel_ = CreateMutexA(nullptr, FALSE, name);
    if (!kernel_)
        return false;
    kind_ = 0;
    return true;
}

int Mutex::Lock(const Deadline* deadline)
{
    if (kind_ == 1) {
        if (!deadline || *deadline == kForever) {
            EnterCriticalSection(&section_);
        } else {
            while (!TryEnterCriticalSection(&section_)) {
                if (MillisecondsLeft(deadline) == 0)
                    return -2;
                Sleep(1);
            }
        }
    } else if (kind_ == 0) {
        DWORD r = WaitForSingleObject(kernel_, MillisecondsLeft(deadline));
        if (r == WAIT_TIMEOUT)
            return -2;
        if (r != WAIT_OBJECT_0 && r != WAIT_ABANDONED)
            return -1;
    } else {
        return -1;
    }
    return InterlockedIncrement(&lockCount_);
}

int Mutex::Unlock()
{
    int count = InterlockedDecrement(&lockCount_);
    if (kind_ == 1)
        LeaveCriticalSection(&section_);
    else if (kind_ == 0)
        ReleaseMutex(kernel_);
    return count;
}

void Mutex::Destroy()
{
    if (kind_ == 1)
        DeleteCriticalSection(&section_);
    else if (kind_ == 0 && kernel_)
        CloseHandle(kernel_);
    kernel_ = nullptr;
    kind_ = 0xFF;
}

// ---------------------------------------------------------------- Semaphore

Semaphore::~Semaphore() { Close(); }

bool Semaphore::Create(const SemaphoreRecord* record, bool useDefault)
{
    Close();
    SemaphoreRecord r{};
    if (record) {
        r = *record;
    } else if (useDefault) {
        r.initialCount = 0;
        r.maximum = 0x7FFFFFFF;
        r.fast = 1;
    } else {
        return false;
    }
    if (r.maximum <= 0 || r.initialCount < 0 || r.initialCount > r.maximum)
        return false;
    char name[sizeof(r.name) + 1] = {};
    std::memcpy(name, r.name, sizeof(r.name));
    fast_ = r.fast != 0;
    // The fast path keeps the available units in count_; the kernel object
    // only ever holds units handed to blocked waiters.
    handle_ = CreateSemaphoreA(nullptr, fast_ ? 0 : r.initialCount, r.maximum, name[0] ? name : nullptr);
    if (!handle_)
        return false;
    count_ = r.initialCount;
    pending_ = 0;
    maximum_ = r.maximum;
    return true;
}

int Semaphore::Wait(const Deadline* deadline)
{
    if (!handle_)
        return -1;
    if (fast_) {
        std::int32_t c = InterlockedDecrement(&count_);
        if (c >= 0)
            return c;
        DWORD r = WaitForSingleObject(handle_, MillisecondsLeft(deadline));
        if (r == WAIT_OBJECT_0)
            return 0;
        // Give the unit back: cancel our waiter slot while the count is still
        // negative; otherwise a release already counted us and left a unit in
        // the kernel object, which the next release applies.
        for (;;) {
            std::int32_t v = __atomic_load_n(&count_, __ATOMIC_RELAXED);
            if (v < 0) {
                if (InterlockedCompareExchange(&count_, v + 1, v) == v)
                    break;
            } else {
                InterlockedIncrement(&pending_);
                break;
            }
        }
        return r == WAIT_TIMEOUT ? -2 : -1;
    }
    DWORD r = WaitForSingleObject(handle_, MillisecondsLeft(deadline));
    if (r == WAIT_TIMEOUT)
        return -2;
    if (r != WAIT_OBJECT_0)
        return -1;
    return std::max(InterlockedDecrement(&count_), 0);
}

bool Semaphore::AddWithinMaximum(int n, std::int32_t& before)
{
    for (;;) {
        before = __atomic_load_n(&count_, __ATOMIC_RELAXED);
        if (static_cast<std::int64_t>(before) + n > maximum_)
            return false;
        if (InterlockedCompareExchange(&count_, before + n, before) == before)
            return true;
    }
}

int Semaphore::Release(int n)
{
    if (!handle_ || n < 0)
        return -1;
    if (fast_) {
        // Units left in the kernel object by waiters that gave up serve the
        // waiters that exist now.
        for (;;) {
            std::int32_t p = __atomic_load_n(&pending_, __ATOMIC_RELAXED);
            std::int32_t v = __atomic_load_n(&count_, __ATOMIC_RELAXED);
            if (p <= 0 || v >= 0)
                break;
            if (InterlockedCompareExchange(&pending_, p - 1, p) != p)
                continue;
            InterlockedIncrement(&count_);
        }
        std::int32_t v;
        if (!AddWithinMaximum(n, v))
            return -1;
        std::int32_t waiters = v < 0 ? -v : 0;
        std::int32_t wake = std::min<std::int32_t>(n, waiters);
        if (wake > 0 && !ReleaseSemaphore(handle_, wake, nullptr)) {
            InterlockedExchangeAdd(&count_, -n);
            return -1;
        }
        return std::max(v + n, 0);
    }
    std::int32_t v;
    if (!AddWithinMaximum(n, v))
        return -1;
    if (n > 0 && !ReleaseSemaphore(handle_, n, nullptr)) {
        InterlockedExchangeAdd(&count_, -n);
        return -1;
    }
    return std::max(v + n, 0);
}

void Semaphore::Close()
{
    if (handle_)
        CloseHandle(handle_);
    handle_ = nullptr;
}

// ---------------------------------------------------------------- ConditionVariable
//
// Waiters enter through a gate; a signal closes the gate, wakes a group and
// the last woken member of the group opens it again, so a signal never wakes
// a waiter that arrived after it.

namespace {
constexpr std::int32_t kGoneFold = 0x3FFFFFFE;
}

ConditionVariable::~ConditionVariable() { Destroy(); }

bool ConditionVariable::Create(const char* name)
{
    (void)name;  // the parts are always process-local
    SemaphoreRecord queue{0, 0x7FFFFFFF, 0, {}};
    SemaphoreRecord gate{1, 1, 0, {}};
    waiters_ = toWake_ = gone_ = 0;
    return queue_.Create(&queue, false) && gate_.Create(&gate, false) && internal_.Create(nullptr, true);
}

int ConditionVariable::Wait(Mutex& mutex, const Deadline* deadline)
{
    gate_.Wait();
    InterlockedIncrement(&waiters_);
    gate_.Release(1);

    mutex.Unlock();
    int r = queue_.Wait(deadline);
    bool timedOut = r < 0;

    internal_.Lock();
    std::int32_t signalsLeft = toWake_;
    std::int32_t wasGone = 0;
    if (signalsLeft != 0) {
        if (timedOut) {
            if (waiters_ != 0)
                InterlockedDecrement(&waiters_);
            else
                ++gone_;
        }
        if (--toWake_ == 0) {
            if (waiters_ != 0) {
                gate_.Release(1);
                signalsLeft = 0;
            } else if (gone_ != 0) {
                wasGone = gone_;
                gone_ = 0;
            }
        }
    } else if (++gone_ == kGoneFold) {
        gate_.Wait();
        InterlockedExchangeAdd(&waiters_, -gone_);
        gate_.Release(1);
        gone_ = 0;
    }
    internal_.Unlock();

    if (signalsLeft == 1) {
        // Units released for waiters that had already given up are taken
        // back before the gate opens.
        for (; wasGone > 0; --wasGone)
            queue_.Wait();
        gate_.Release(1);
    }
    if (mutex.Lock() < 0)
        return -1;
    return timedOut ? -2 : 0;
}

void ConditionVariable::Signal(bool all)
{
    std::int32_t issue = 0;
    internal_.Lock();
    if (toWake_ != 0) {
        if (waiters_ == 0) {
            internal_.Unlock();
            return;
        }
        if (all) {
            issue = waiters_;
            toWake_ += issue;
            waiters_ = 0;
        } else {
            issue = 1;
            ++toWake_;
            InterlockedDecrement(&waiters_);
        }
    } else if (waiters_ > gone_) {
        gate_.Wait();
        if (gone_ != 0) {
            InterlockedExchangeAdd(&waiters_, -gone_);
            gone_ = 0;
        }
        if (all) {
            issue = toWake_ = waiters_;
            waiters_ = 0;
        } else {
            issue = toWake_ = 1;
            InterlockedDecrement(&waiters_);
        }
    } else {
        internal_.Unlock();
        return;
    }
    internal_.Unlock();
    queue_.Release(issue);
}

void ConditionVariable::Destroy()
{
    queue_.Close();
    gate_.Close();
    internal_.Destroy();
}

}  // namespace jx::core
