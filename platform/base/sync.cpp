/*
 * Implements Win32-style waits and synchronisation objects on Linux. The handle functions look an
 * object up, take the kernel lock and change its state, and a change that can satisfy a wait ends
 * in WakeWaiters. Waits gather the objects behind the handles and pass them to WaitForObjects; the
 * object classes supply IsSignaled, which tests without changing anything, and Acquire, which
 * takes the object and returns whether it had been abandoned. Critical sections and address waits
 * use no handles: the first wrap a std::mutex in the caller's record, the second go straight to
 * the futex call.
 */
#include "platform/base/sync.h"

#include "platform/base/kernel_object.h"
#include "platform/base/lasterror.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/namedobj/shared_events.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <new>
#include <thread>

using platform::KernelObject;
using platform::ObjectKind;

// ---------------------------------------------------------------- waits

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    // The limit of 64 also keeps results apart: signaled indexes give 0 to 63, abandoned ones 128
    // to 191.
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // These shared pointers keep the objects alive for the whole wait, even if another thread
    // closes a handle meanwhile.
    std::vector<std::shared_ptr<KernelObject>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        // The value of GetCurrentThread is mapped to the calling thread's object before any handle
        // lookup.
        auto object = handles[i] == GetCurrentThread() ? platform::CurrentThreadObject()
                                                       : platform::LookupHandle(handles[i]);
        if (!object)
            return WAIT_FAILED;
        if (!object->Waitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // Objects are compared, not handles, so two handles to one event count as a duplicate. A
        // wait for any object accepts duplicates.
        if (waitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    return platform::WaitForObjects(objects, waitAll != FALSE, milliseconds);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    // A wait for any of one object, so the index is 0 and the result is plain WAIT_OBJECT_0 or
    // WAIT_ABANDONED.
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

// ---------------------------------------------------------------- address waits

BOOL WaitOnAddress(volatile void* address, void* compare, SIZE_T size, DWORD milliseconds)
{
    // A futex word is 32 bits wide, hence the single accepted size.
    if (!address || !compare || size != 4) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::uint32_t expected;
    std::memcpy(&expected, compare, 4);
    timespec limit{};
    timespec* timeout = nullptr;
    // FUTEX_WAIT takes a relative time, and a null pointer means no limit. 1500 ms becomes 1 s and
    // 500000000 ns; the remainder is at most 999 ms, so the nanoseconds stay below one second as
    // the call demands.
    if (milliseconds != INFINITE) {
        limit.tv_sec = static_cast<time_t>(milliseconds / 1000);
        limit.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
        timeout = &limit;
    }
    // The kernel compares the word with the expected value and goes to sleep as one step with
    // respect to wakes. A store and wake that come just before this call are therefore not lost:
    // the value differs and the call returns at once. The private form reaches threads of this
    // process only.
    const long r = syscall(SYS_futex, const_cast<void*>(address), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr, 0);
    if (r != 0 && errno == ETIMEDOUT) {
        SetLastError(ERROR_TIMEOUT);
        return FALSE;
    }
    // Woken, interrupted, or the value had already changed (EAGAIN).
    return TRUE;
}

void WakeByAddressSingle(void* address)
{
    if (address)
        syscall(SYS_futex, address, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void WakeByAddressAll(void* address)
{
    if (address)
        syscall(SYS_futex, address, FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

// ---------------------------------------------------------------- critical sections

namespace {

// The recursion count is plain because only the thread holding the lock changes it.
struct CriticalSection {
    std::mutex lock;
    // Atomic because threads that do not hold the lock read it too. Relaxed order is enough: a
    // thread finds its own id here only if it stored it itself, and the mutex orders the guarded
    // data. 0 means no owner.
    std::atomic<DWORD> owner{0};
    LONG recursion = 0;
    DWORD spinCount = 0;
};
// The object is built inside the caller's opaque bytes, so a member that outgrows them must stop
// the build.
static_assert(sizeof(CriticalSection) <= sizeof(CRITICAL_SECTION));
static_assert(alignof(CriticalSection) <= alignof(CRITICAL_SECTION));

CriticalSection* Cs(LPCRITICAL_SECTION cs)
{
    // The bytes hold an object made by placement new, and launder yields a valid pointer to it.
    // The section must have been initialised before.
    return std::launder(reinterpret_cast<CriticalSection*>(cs->opaque));
}

}  // namespace

// No allocation here: the pool allocator's own locks are critical sections.
void InitializeCriticalSection(LPCRITICAL_SECTION cs)
{
    new (cs->opaque) CriticalSection;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount)
{
    InitializeCriticalSection(cs);
    // Keeps the low 24 bits: 0x80000FA0 is stored as 0xFA0, which is 4000 tries.
    Cs(cs)->spinCount = spinCount & 0x00FFFFFF;
    return TRUE;
}

DWORD SetCriticalSectionSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount)
{
    CriticalSection* c = Cs(cs);
    DWORD previous = c->spinCount;
    c->spinCount = spinCount & 0x00FFFFFF;
    return previous;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs)
{
    CriticalSection* c = Cs(cs);
    const DWORD self = GetCurrentThreadId();
    // Locking a std::mutex again from the thread that holds it is undefined, so re-entry is caught
    // here and only counted.
    if (c->owner.load(std::memory_order_relaxed) == self) {
        ++c->recursion;
        return;
    }
    bool locked = false;
    // With a spin count of 0 the loop is skipped and the thread goes straight to the blocking
    // lock.
    for (DWORD i = 0; i < c->spinCount && !locked; ++i)
        locked = c->lock.try_lock();
    if (!locked)
        c->lock.lock();
    c->owner.store(self, std::memory_order_relaxed);
    c->recursion = 1;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs)
{
    CriticalSection* c = Cs(cs);
    const DWORD self = GetCurrentThreadId();
    if (c->owner.load(std::memory_order_relaxed) == self) {
        ++c->recursion;
        return TRUE;
    }
    // One try without spinning; a failure leaves owner and recursion as they were.
    if (!c->lock.try_lock())
        return FALSE;
    c->owner.store(self, std::memory_order_relaxed);
    c->recursion = 1;
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs)
{
    CriticalSection* c = Cs(cs);
    if (c->owner.load(std::memory_order_relaxed) != GetCurrentThreadId())
        return;  // leaving a section one does not own is a caller's fault; ignore it rather than corrupt the lock
    // Two enters need two leaves. The owner is cleared before the unlock, since clearing it
    // afterwards could wipe out the id of the thread that entered next.
    if (--c->recursion == 0) {
        c->owner.store(0, std::memory_order_relaxed);
        c->lock.unlock();
    }
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs)
{
    // This destroys the mutex, so no thread may hold it or wait for it. The bytes stay with the
    // caller and can be initialised again.
    Cs(cs)->~CriticalSection();
}

// ---------------------------------------------------------------- events, mutexes, semaphores

namespace {

// An event known to this process only. Setting it twice before a wait leaves one signal, not two.
class EventObject : public KernelObject {
public:
    EventObject(bool manual, bool state) : KernelObject(ObjectKind::Event), manual_(manual), state_(state) {}
    bool Waitable() const override { return true; }
    bool IsSignaled(DWORD) const override { return state_; }
    bool Acquire(DWORD) override
    {
        // An auto-reset event gives up its signal to the wait that takes it; a manual one stays
        // set until it is reset.
        if (!manual_)
            state_ = false;
        return false;
    }
    void Set(bool state)
    {
        state_ = state;
        if (state)
            WakeWaiters();
    }

private:
    bool manual_;
    bool state_;
};

// Declared early because the list below names it; the list's destructor calls Abandon and so is
// defined after the class.
class MutexObject;

// The mutexes the calling thread owns; when the thread ends they are
// abandoned: the next wait takes them and reports WAIT_ABANDONED.
struct OwnedMutexes {
    // Weak pointers, so that having owned a mutex does not keep it alive after its last handle is
    // gone.
    std::vector<std::weak_ptr<MutexObject>> list;
    ~OwnedMutexes();
};
thread_local OwnedMutexes t_owned;

class MutexObject : public KernelObject, public std::enable_shared_from_this<MutexObject> {
public:
    MutexObject() : KernelObject(ObjectKind::Mutex) {}
    bool Waitable() const override { return true; }
    bool IsSignaled(DWORD self) const override { return owner_ == 0 || owner_ == self; }
    bool Acquire(DWORD self) override
    {
        // Only the first acquire records the owner; later ones raise the count. The list is that
        // of the running thread, so Acquire has to run on the thread whose id is passed.
        if (count_++ == 0) {
            owner_ = self;
            t_owned.list.push_back(weak_from_this());
        }
        bool abandoned = abandoned_;
        abandoned_ = false;
        return abandoned;
    }
    bool Release(DWORD self)
    {
        if (owner_ != self || count_ == 0)
            return false;
        // Three acquires need three releases. The last one also takes the mutex off the thread's
        // list, so that the thread's end does not find it there.
        if (--count_ == 0) {
            owner_ = 0;
            auto& owned = t_owned.list;
            auto it = std::find_if(owned.begin(), owned.end(), [this](const auto& w) { return w.lock().get() == this; });
            if (it != owned.end())
                owned.erase(it);
            WakeWaiters();
        }
        return true;
    }
    void Abandon(DWORD self)
    {
        if (owner_ != self)
            return;
        // The count is dropped whatever the recursion depth, so the next Acquire counts as a first
        // one and records its owner.
        owner_ = 0;
        count_ = 0;
        abandoned_ = true;
        WakeWaiters();
    }

private:
    DWORD owner_ = 0;
    DWORD count_ = 0;
    bool abandoned_ = false;
};

OwnedMutexes::~OwnedMutexes()
{
    // Threads that own no mutex end without touching the kernel lock.
    if (list.empty())
        return;
    DWORD self = GetCurrentThreadId();
    auto lock = platform::LockKernel();
    for (auto& w : list)
        if (auto m = w.lock())
            m->Abandon(self);
}

class SemaphoreObject : public KernelObject {
public:
    SemaphoreObject(LONG count, LONG maximum) : KernelObject(ObjectKind::Semaphore), count_(count), max_(maximum) {}
    bool Waitable() const override { return true; }
    bool IsSignaled(DWORD) const override { return count_ > 0; }
    bool Acquire(DWORD) override
    {
        // Relies on IsSignaled having been true under the same lock; the count is not checked
        // again here.
        --count_;
        return false;
    }
    bool Release(LONG n, LONG* previous)
    {
        // Subtracting avoids the overflow that count_ + n could cause. With a maximum of 3 and a
        // count of 2, a release of 2 is refused because only 1 fits. A refusal changes nothing and
        // leaves the previous count unwritten.
        if (n > max_ - count_)
            return false;
        if (previous)
            *previous = count_;
        count_ += n;
        WakeWaiters();
        return true;
    }

private:
    LONG count_;
    LONG max_;
};

std::u16string NameOf(LPCSTR name)
{
    return platform::Utf8ToUtf16(name);
}

}  // namespace

// A named event is shared with the user's other processes; when the shared
// table cannot hold it, it is shared within the process only.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    // Stays false unless the callback runs and CreateSharedEvent sets it; the name then counts as
    // existing although this process has just made its own object.
    bool elsewhere = false;
    HANDLE h = platform::CreateNamedObject(ObjectKind::Event, name, [&]() -> std::shared_ptr<KernelObject> {
        if (name && *name)
            if (auto shared = platform::CreateSharedEvent(name, manualReset != FALSE, initialState != FALSE, &elsewhere))
                return shared;
        return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE);
    });
    if (h && elsewhere)
        SetLastError(ERROR_ALREADY_EXISTS);
    return h;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    // The converted string is a temporary that lives until the end of the full expression, so the
    // pointer is valid throughout the call.
    return CreateEventW(attributes, manualReset, initialState, name ? NameOf(name).c_str() : nullptr);
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name)
{
    return platform::OpenNamedObject(ObjectKind::Event, name,
                                     [&] { return platform::OpenSharedEvent(name ? name : u""); });
}
HANDLE OpenEventA(DWORD access, BOOL inherit, LPCSTR name)
{
    return OpenEventW(access, inherit, name ? NameOf(name).c_str() : nullptr);
}

static BOOL SetEventState(HANDLE event, bool state)
{
    auto e = platform::LookupHandle(event, ObjectKind::Event);
    if (!e)
        return FALSE;
    auto lock = platform::LockKernel();
    // Cross-process events are not EventObject instances, so this test must come before the cast.
    if (e->CrossProcess())
        platform::SetSharedEvent(*e, state);
    else
        static_cast<EventObject&>(*e).Set(state);
    return TRUE;
}

BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }
BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name)
{
    bool created = false;
    HANDLE h = platform::CreateNamedObject(
        ObjectKind::Mutex, name, [] { return std::make_shared<MutexObject>(); }, &created);
    // The initial owner is granted only to the creator, not to an opener.
    if (h && created && initialOwner) {
        // Ownership is taken through an ordinary wait, which also enters the mutex in the thread's
        // list. The error code left by the create is put back in case the wait changed it.
        DWORD error = GetLastError();
        WaitForSingleObject(h, 0);
        SetLastError(error);
    }
    return h;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name)
{
    return CreateMutexW(attributes, initialOwner, name ? NameOf(name).c_str() : nullptr);
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) { return platform::OpenNamedObject(ObjectKind::Mutex, name); }

BOOL ReleaseMutex(HANDLE mutex)
{
    auto m = platform::LookupHandleAs<MutexObject>(mutex, ObjectKind::Mutex);
    if (!m)
        return FALSE;
    DWORD self = GetCurrentThreadId();
    auto lock = platform::LockKernel();
    if (!m->Release(self)) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR name)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::CreateNamedObject(ObjectKind::Semaphore, name,
                       [&] { return std::make_shared<SemaphoreObject>(initialCount, maximumCount); });
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name)
{
    return CreateSemaphoreW(attributes, initialCount, maximumCount, name ? NameOf(name).c_str() : nullptr);
}

HANDLE OpenSemaphoreW(DWORD, BOOL, LPCWSTR name) { return platform::OpenNamedObject(ObjectKind::Semaphore, name); }

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount)
{
    auto s = platform::LookupHandleAs<SemaphoreObject>(semaphore, ObjectKind::Semaphore);
    if (!s)
        return FALSE;
    // Release compares only against the room left, which would let zero or a negative count
    // through, so they are stopped here.
    if (releaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lock = platform::LockKernel();
    if (!s->Release(releaseCount, previousCount)) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    return TRUE;
}

bool UsePrivateObjectNamespace()
{
    return platform::UsePrivateObjectNamespaceImpl();
}

void EndPrivateObjectNamespace()
{
    platform::EndPrivateObjectNamespaceImpl();
}
