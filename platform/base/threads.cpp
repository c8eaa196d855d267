#include "platform/base/threads.h"

#include "platform/base/kernel_object.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/base/utf.h"
#include "platform/crash/crash.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

using platform::KernelObject;
using platform::ObjectKind;

namespace {

// Thread ids are the layer's own: multiples of 4 from 4 on, as Windows gives
// them, assigned at creation (so CreateThread can report the id at once) or
// on first use by threads the layer did not start.
std::atomic<DWORD> g_nextThreadId{4};
thread_local DWORD t_threadId = 0;

DWORD NewThreadId()
{
    DWORD id;
    do
        id = g_nextThreadId.fetch_add(4, std::memory_order_relaxed);
    while (id == 0);
    return id;
}

class ThreadObject : public KernelObject {
public:
    explicit ThreadObject(DWORD id) : KernelObject(ObjectKind::Thread), id_(id) {}
    bool Waitable() const override { return true; }
    bool IsSignaled(DWORD) const override { return finished_; }

    // All fields below are guarded by the kernel lock.
    DWORD id_;
    bool finished_ = false;
    DWORD exitCode_ = STILL_ACTIVE;
    DWORD suspendCount_ = 0;
    int priority_ = THREAD_PRIORITY_NORMAL;
    std::condition_variable resumed_;
    LPTHREAD_START_ROUTINE start_ = nullptr;
    LPVOID parameter_ = nullptr;
    pthread_t native_{};
    bool started_ = false;  // native_ is set
};

// Keeps the calling thread's object alive while it runs and marks the
// object finished when a thread the layer did not start ends.
struct CurrentThread {
    std::shared_ptr<ThreadObject> object;
    bool adopted = false;
    ~CurrentThread()
    {
        if (object && adopted) {
            auto lock = platform::LockKernel();
            object->finished_ = true;
            object->exitCode_ = 0;
            object->WakeWaiters();
        }
    }
};
thread_local CurrentThread t_current;

void Finish(ThreadObject& t, DWORD exitCode)
{
    auto lock = platform::LockKernel();
    t.exitCode_ = exitCode;
    t.finished_ = true;
    t.WakeWaiters();
}

void* ThreadMain(void* arg)
{
    // The creator's reference travels in arg; it becomes this thread's own.
    std::shared_ptr<ThreadObject> self(std::move(*static_cast<std::shared_ptr<ThreadObject>*>(arg)));
    delete static_cast<std::shared_ptr<ThreadObject>*>(arg);
    t_threadId = self->id_;
    t_current.object = self;
    {
        auto lock = platform::LockKernel();
        self->native_ = pthread_self();
        self->started_ = true;
    }
    {
        auto lock = platform::LockKernel();
        self->resumed_.wait(lock, [&] { return self->suspendCount_ == 0; });
    }
    DWORD code;
    {
        const CrashHandlerStack faultStack;
        code = self->start_(self->parameter_);
    }
    Finish(*self, code);
    return nullptr;
}

}  // namespace

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(::getpid());
}

DWORD GetCurrentThreadId()
{
    if (t_threadId == 0)
        t_threadId = NewThreadId();
    return t_threadId;
}

namespace platform {

std::shared_ptr<KernelObject> CurrentThreadObject()
{
    if (!t_current.object) {
        auto object = std::make_shared<ThreadObject>(GetCurrentThreadId());
        object->native_ = pthread_self();
        object->started_ = true;
        t_current.object = std::move(object);
        t_current.adopted = true;
    }
    return t_current.object;
}

}  // namespace platform

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>(NewThreadId());
    object->start_ = start;
    object->parameter_ = parameter;
    object->suspendCount_ = (creationFlags & CREATE_SUSPENDED) ? 1 : 0;

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackSize != 0) {
        long page = sysconf(_SC_PAGESIZE);
        SIZE_T size = stackSize < static_cast<SIZE_T>(PTHREAD_STACK_MIN) ? static_cast<SIZE_T>(PTHREAD_STACK_MIN) : stackSize;
        size = (size + page - 1) / page * page;
        pthread_attr_setstacksize(&attr, size);
    }
    HANDLE handle = platform::InsertHandle(object);
    auto* arg = new std::shared_ptr<ThreadObject>(object);
    pthread_t thread;
    int error = pthread_create(&thread, &attr, ThreadMain, arg);
    pthread_attr_destroy(&attr);
    if (error != 0) {
        delete arg;
        CloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId)
        *threadId = object->id_;
    return handle;
}

DWORD ResumeThread(HANDLE thread)
{
    auto t = platform::LookupHandleAs<ThreadObject>(thread, ObjectKind::Thread);
    if (!t)
        return 0xFFFFFFFFu;
    auto lock = platform::LockKernel();
    DWORD previous = t->suspendCount_;
    if (previous > 0 && --t->suspendCount_ == 0)
        t->resumed_.notify_all();
    return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    auto t = platform::LookupHandleAs<ThreadObject>(thread, ObjectKind::Thread);
    if (!t)
        return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lock = platform::LockKernel();
    *exitCode = t->exitCode_;
    return TRUE;
}

static std::shared_ptr<ThreadObject> ThreadOf(HANDLE thread)
{
    if (thread == GetCurrentThread())
        return std::static_pointer_cast<ThreadObject>(platform::CurrentThreadObject());
    return platform::LookupHandleAs<ThreadObject>(thread, ObjectKind::Thread);
}

DWORD GetThreadId(HANDLE thread)
{
    auto t = ThreadOf(thread);
    return t ? t->id_ : 0;
}

DWORD GetCurrentProcessorNumber()
{
    const int cpu = sched_getcpu();
    return cpu < 0 ? 0xFFFFFFFFu : static_cast<DWORD>(cpu);
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    bool valid = (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST) ||
                 priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL;
    auto t = ThreadOf(thread);
    if (!t)
        return FALSE;
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lock = platform::LockKernel();
    t->priority_ = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    auto t = ThreadOf(thread);
    if (!t)
        return THREAD_PRIORITY_ERROR_RETURN;
    auto lock = platform::LockKernel();
    return t->priority_;
}

namespace {

// The system's limit: 15 bytes and the terminating zero.
constexpr std::size_t kSystemNameBytes = 15;

std::string CutAtCharacter(std::string name)
{
    if (name.size() <= kSystemNameBytes)
        return name;
    std::size_t end = kSystemNameBytes;
    // Back off continuation bytes so no character is split.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}

}  // namespace

HRESULT SetThreadDescription(HANDLE thread, LPCWSTR name)
{
    auto t = ThreadOf(thread);
    if (!t || !name)
        return E_INVALIDARG;
    const std::string text = CutAtCharacter(platform::Utf16ToUtf8(name));
    // Held across the call: a thread is marked finished under this lock, so
    // the system thread cannot end (and its id be reused) meanwhile. A thread
    // that has not run yet has no system thread to name.
    auto lock = platform::LockKernel();
    if (!t->started_ || t->finished_)
        return E_FAIL;
    return pthread_setname_np(t->native_, text.c_str()) == 0 ? S_OK : E_FAIL;
}

HRESULT GetThreadDescription(HANDLE thread, std::u16string* name)
{
    auto t = ThreadOf(thread);
    if (!t || !name)
        return E_INVALIDARG;
    char buffer[kSystemNameBytes + 1] = {};
    {
        auto lock = platform::LockKernel();
        if (!t->started_ || t->finished_)
            return E_FAIL;
        if (pthread_getname_np(t->native_, buffer, sizeof buffer) != 0)
            return E_FAIL;
    }
    *name = platform::Utf8ToUtf16(buffer);
    return S_OK;
}

// ---------------------------------------------------------------- sleeping

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            pause();
    }
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

DWORD SleepEx(DWORD milliseconds, BOOL)
{
    Sleep(milliseconds);
    return 0;
}

BOOL SwitchToThread()
{
    sched_yield();
    return TRUE;
}

// ---------------------------------------------------------------- thread-local storage

namespace {

constexpr DWORD kTlsSlots = 1088;

// A slot's generation changes at every allocation, so a value a thread
// stored under an earlier owner of the slot reads as null.
struct TlsTable {
    std::mutex lock;
    bool used[kTlsSlots] = {};
    std::atomic<std::uint32_t> generation[kTlsSlots] = {};
};

TlsTable& Tls()
{
    static TlsTable table;
    return table;
}

struct TlsValue {
    std::uint32_t generation;
    LPVOID value;
};

// A thread's values are on the heap, up to the highest slot it has set: an
// array of every slot in thread-local storage would cost each thread of a
// host 17 KiB, more than the loader keeps for the thread-local blocks of
// libraries loaded after start-up.
struct TlsValues {
    TlsValue* values = nullptr;
    DWORD count = 0;
    ~TlsValues()
    {
        delete[] values;
        values = nullptr;
        count = 0;
    }
};
thread_local TlsValues t_tls;

// Room for `index` in this thread's values; false when it cannot be had.
bool TlsReserve(DWORD index)
{
    TlsValues& t = t_tls;
    if (index < t.count)
        return true;
    DWORD count = 64;
    while (count <= index)
        count *= 2;
    count = std::min(count, kTlsSlots);
    auto* grown = new (std::nothrow) TlsValue[count]();
    if (!grown)
        return false;
    std::copy(t.values, t.values + t.count, grown);
    delete[] t.values;
    t.values = grown;
    t.count = count;
    return true;
}

}  // namespace

DWORD TlsAlloc()
{
    TlsTable& t = Tls();
    std::lock_guard<std::mutex> g(t.lock);
    for (DWORD i = 0; i < kTlsSlots; ++i) {
        if (!t.used[i]) {
            t.used[i] = true;
            t.generation[i].fetch_add(1, std::memory_order_release);
            return i;
        }
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return TLS_OUT_OF_INDEXES;
}

static bool TlsValid(DWORD index)
{
    if (index >= kTlsSlots) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

BOOL TlsFree(DWORD index)
{
    if (!TlsValid(index))
        return FALSE;
    TlsTable& t = Tls();
    std::lock_guard<std::mutex> g(t.lock);
    if (!t.used[index]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t.used[index] = false;
    t.generation[index].fetch_add(1, std::memory_order_release);
    return TRUE;
}

LPVOID TlsGetValue(DWORD index)
{
    if (!TlsValid(index))
        return nullptr;
    // Windows clears the last error on success; callers tell a stored null
    // from a failure that way.
    SetLastError(ERROR_SUCCESS);
    const TlsValues& t = t_tls;
    if (index >= t.count)
        return nullptr;
    const TlsValue& v = t.values[index];
    return v.generation == Tls().generation[index].load(std::memory_order_acquire) ? v.value : nullptr;
}

BOOL TlsSetValue(DWORD index, LPVOID value)
{
    if (!TlsValid(index))
        return FALSE;
    if (!TlsReserve(index)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    t_tls.values[index] = {Tls().generation[index].load(std::memory_order_acquire), value};
    return TRUE;
}
