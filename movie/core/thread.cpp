#include "movie/core/thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/base/debug.h"
#include "platform/base/handles.h"
#include "platform/base/interlocked.h"
#include "platform/base/sync.h"
#include "platform/base/sysinfo.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"

namespace jx::core {

namespace {

struct ThreadRecord {
    HANDLE handle;
    DWORD id;
    volatile LONG state;  // 0 created, 1 running, 2 finished
    std::uint32_t exitCode;
    ThreadEntry entry;
    void* argument;
    HANDLE lookupHandle;
    ThreadWrapper wrapper;
    volatile LONG references;
    int idealProcessor;
    char name[64];
    bool fromHeap;
};

ThreadRecord g_pool[kThreadRecordPool];
volatile LONG g_poolInUse[kThreadRecordPool];
std::atomic<int> g_fromHeap{0};

// Process-wide processor settings.
std::atomic<std::uint64_t> g_allowedMask{~std::uint64_t{0}};
std::atomic<int> g_fixedIdeal{kIdealNone};
std::atomic<int> g_rotation{0};

int ProcessorCount()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

// The handle table and the thread-local slot of the current thread's handle.
struct Runtime {
    CRITICAL_SECTION lock;
    HANDLE handles[kThreadTableSlots] = {};
    DWORD tlsIndex;
    Runtime()
    {
        InitializeCriticalSection(&lock);
        tlsIndex = TlsAlloc();
    }
    ~Runtime()
    {
        for (HANDLE& h : handles)
            if (h) {
                CloseHandle(h);
                h = nullptr;
            }
        if (tlsIndex != TLS_OUT_OF_INDEXES)
            TlsFree(tlsIndex);
        DeleteCriticalSection(&lock);
    }
};

Runtime& TheRuntime()
{
    static Runtime runtime;
    return runtime;
}

ThreadRecord* TakeRecord()
{
    for (int i = 0; i < kThreadRecordPool; ++i)
        if (InterlockedCompareExchange(&g_poolInUse[i], 1, 0) == 0) {
            ThreadRecord* r = &g_pool[i];
            std::memset(static_cast<void*>(r), 0, sizeof *r);
            return r;
        }
    auto* r = new (std::nothrow) ThreadRecord{};
    if (r) {
        r->fromHeap = true;
        ++g_fromHeap;
    }
    return r;
}

void DropRecord(ThreadRecord* r)
{
    if (InterlockedDecrement(&r->references) != 0)
        return;
    if (r->handle)
        CloseHandle(r->handle);
    if (r->fromHeap) {
        delete r;
        return;
    }
    InterlockedExchange(&g_poolInUse[r - g_pool], 0);
}

DWORD ThreadMain(LPVOID parameter)
{
    auto* r = static_cast<ThreadRecord*>(parameter);
    Runtime& rt = TheRuntime();
    if (rt.tlsIndex != TLS_OUT_OF_INDEXES)
        TlsSetValue(rt.tlsIndex, r->lookupHandle);
    InterlockedExchange(&r->state, 1);
    // The system's own thread name (cut to what it keeps), set from the
    // thread itself: before it runs there is no system thread to name.
    if (r->name[0])
        SetThreadDescription(GetCurrentThread(), platform::Utf8ToUtf16(r->name).c_str());
    const std::uint32_t code = r->wrapper ? r->wrapper(r->entry, r->argument) : r->entry(r->argument);
    r->exitCode = code;
    if (rt.tlsIndex != TLS_OUT_OF_INDEXES)
        TlsSetValue(rt.tlsIndex, nullptr);
    InterlockedExchange(&r->state, 2);
    DropRecord(r);
    return code;
}

// Records of started threads by their returned handle's thread id, for the
// name and ideal-processor queries.
ThreadRecord* FindRecord(HANDLE thread)
{
    const DWORD id = GetThreadId(thread);
    if (!id)
        return nullptr;
    for (int i = 0; i < kThreadRecordPool; ++i)
        if (g_poolInUse[i] && g_pool[i].id == id)
            return &g_pool[i];
    return nullptr;
}

}  // namespace

int SetPriority(HANDLE thread, int priority)
{
    if (priority == 0)
        return 0;
    for (int p = priority; p <= 14; ++p)
        if (SetThreadPriority(thread, p))
            return p;
    if (priority > 14) {
        SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
        return THREAD_PRIORITY_TIME_CRITICAL;
    }
    if (priority <= -15) {
        SetThreadPriority(thread, THREAD_PRIORITY_IDLE);
        return THREAD_PRIORITY_IDLE;
    }
    return GetThreadPriority(thread);
}

int ChooseIdealProcessor(int ideal)
{
    const int count = ProcessorCount();
    if (ideal >= 0) {
        int expected = ideal;
        g_rotation.compare_exchange_strong(expected, (ideal + 1) % 32);
        return ideal % count;
    }
    if (ideal == kIdealNone)
        return kIdealNone;
    const int fixed = g_fixedIdeal.load();
    if (fixed != kIdealNone)
        return fixed % count;
    const std::uint64_t mask = g_allowedMask.load();
    int index = g_rotation.load();
    // The next allowed index in 0..31, wrapping after 31.
    for (int tries = 0; tries < 32; ++tries) {
        const int candidate = (index + tries) % 32;
        if (mask & (std::uint64_t{1} << candidate)) {
            g_rotation.store((candidate + 1) % 32);
            return candidate % count;
        }
    }
    return 0;
}

HANDLE StartThread(ThreadEntry entry, void* argument, const ThreadParameters* parameters, ThreadWrapper wrapper)
{
    if (!entry)
        return nullptr;
    TheRuntime();
    const ThreadParameters defaults;
    const ThreadParameters& p = parameters ? *parameters : defaults;
    ThreadRecord* r = TakeRecord();
    if (!r)
        return nullptr;
    r->entry = entry;
    r->argument = argument;
    r->wrapper = wrapper;
    r->references = 2;  // the thread's and the starter's
    std::strncpy(r->name, p.name ? p.name : "", sizeof r->name - 1);
    DWORD id = 0;
    HANDLE h = CreateThread(nullptr, p.stackSize, &ThreadMain, r, CREATE_SUSPENDED, &id);
    if (!h) {
        r->references = 1;
        DropRecord(r);
        return nullptr;
    }
    r->id = id;
    HANDLE own = nullptr;
    DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS);
    r->handle = own;
    r->lookupHandle = own;
    SetPriority(h, p.priority);
    r->idealProcessor = ChooseIdealProcessor(p.idealProcessor);
    if (ResumeThread(h) == 0xFFFFFFFFu) {
        CloseHandle(h);
        r->references = 1;
        DropRecord(r);
        return nullptr;
    }
    // The starter's reference ends here; the record lives on with the thread.
    DropRecord(r);
    return h;
}

const char* ThreadName(HANDLE thread)
{
    ThreadRecord* r = FindRecord(thread);
    return r ? r->name : nullptr;
}

int ThreadIdealProcessor(HANDLE thread)
{
    ThreadRecord* r = FindRecord(thread);
    return r ? r->idealProcessor : -3;
}

int ThreadRecordsFromHeap() { return g_fromHeap.load(); }

namespace {

// Frees the slots of threads that have ended. Called under the table lock.
void PruneFinished(Runtime& rt)
{
    for (HANDLE& h : rt.handles) {
        if (!h)
            continue;
        DWORD code = 0;
        if (!GetExitCodeThread(h, &code) || code != STILL_ACTIVE) {
            CloseHandle(h);
            h = nullptr;
        }
    }
}

}  // namespace

HANDLE CurrentThreadHandle()
{
    Runtime& rt = TheRuntime();
    if (rt.tlsIndex != TLS_OUT_OF_INDEXES)
        if (HANDLE cached = TlsGetValue(rt.tlsIndex))
            return cached;
    HANDLE real = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &real, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return nullptr;
    EnterCriticalSection(&rt.lock);
    PruneFinished(rt);
    bool kept = false;
    for (HANDLE& h : rt.handles)
        if (!h) {
            h = real;
            kept = true;
            break;
        }
    LeaveCriticalSection(&rt.lock);
    if (!kept) {
        // Every slot is taken: the handle cannot be kept.
        CloseHandle(real);
        return nullptr;
    }
    if (rt.tlsIndex != TLS_OUT_OF_INDEXES)
        TlsSetValue(rt.tlsIndex, real);
    return real;
}

int ThreadTableSize()
{
    Runtime& rt = TheRuntime();
    EnterCriticalSection(&rt.lock);
    PruneFinished(rt);
    int n = 0;
    for (HANDLE h : rt.handles)
        n += h != nullptr;
    LeaveCriticalSection(&rt.lock);
    return n;
}

void SleepFor(std::uint32_t milliseconds) { SleepEx(milliseconds, TRUE); }

int ProcessorNumber()
{
    const DWORD cpu = GetCurrentProcessorNumber();
    return cpu == 0xFFFFFFFFu ? -1 : static_cast<int>(cpu);
}

void SetAllowedProcessorMask(std::uint64_t mask) { g_allowedMask.store(mask); }
void SetFixedIdealProcessor(int index) { g_fixedIdeal.store(index); }
void ResetProcessorSettings()
{
    g_allowedMask.store(~std::uint64_t{0});
    g_fixedIdeal.store(kIdealNone);
    g_rotation.store(0);
}

namespace {

void DefaultAssertionHandler(const char* text, const char* file, int line)
{
    char message[1024];
    std::snprintf(message, sizeof message, "%s(%d): %s\n", file ? file : "?", line, text ? text : "");
    OutputDebugStringA(message);
    DebugBreak();
}

}  // namespace

AssertionHandler GetAssertionHandler() { return &DefaultAssertionHandler; }

}  // namespace jx::core
