// The runtime's locks, semaphores, condition variables, threads, timing and
// process singleton registry.
#include <gtest/gtest.h>

#include <chrono>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

#include "movie/core/format.h"
#include "movie/core/process_facts.h"
#include "movie/core/registry.h"
#include "movie/core/startup.h"
#include "movie/core/sync.h"
#include "movie/core/thread.h"
#include "movie/core/timing.h"
#include "platform/base/debug.h"
#include "platform/base/handles.h"
#include "platform/base/sync.h"
#include "platform/base/sysinfo.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/library/library.h"
#include "platform/paths/paths.h"

namespace jx::core {
namespace {

// The upper bounds are the time that passed around the measurement, on the
// system's own clock: a busy machine lengthens both alike.
double MicrosecondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from).count();
}

TEST(Stopwatch, MeasuresMicroseconds)
{
    const auto around = std::chrono::steady_clock::now();
    Stopwatch w(Stopwatch::kMicroseconds, true);
    Sleep(2);
    w.Stop();
    const double passed = MicrosecondsSince(around);
    const float us = w.Read();
    EXPECT_GE(us, 1500.0f);
    EXPECT_LE(us, passed + 1000.0);
    // Stopped: reading twice gives the same value.
    EXPECT_EQ(w.Read(), us);
    w.Start();
    Sleep(1);
    EXPECT_GT(w.Read(), us);
}

TEST(Stopwatch, ShortIntervalsCountAtLeastOneTick)
{
    Stopwatch w(Stopwatch::kPerformanceTicks);
    w.Start();
    w.Stop();
    EXPECT_GE(w.Read(), 1.0f);
    Stopwatch ms(Stopwatch::kMilliseconds, true);
    Sleep(3);
    ms.Stop();
    EXPECT_GE(ms.Read(), 2.0f);
}

TEST(Stopwatch, TimeStampTicksAreScaledToThePerformanceCounter)
{
    const CounterFactors& tsc = TimeStampCounter();
    const CounterFactors& perf = PerformanceCounter();
    EXPECT_GT(tsc.frequency, 0.0);
    EXPECT_DOUBLE_EQ(perf.perMicro, 1000000.0 / perf.frequency);
    const auto around = std::chrono::steady_clock::now();
    Stopwatch w(Stopwatch::kTimeStampTicks, true);
    Sleep(5);
    w.Stop();
    const double passed = MicrosecondsSince(around) / 1e6;
    const double seconds = w.Read() / perf.frequency;
    EXPECT_GT(seconds, 0.004);
    EXPECT_LT(seconds, passed * 1.1 + 0.001);
}

TEST(TaggedWord, ChangesAllEightBytesTogether)
{
    TaggedWord w;
    const std::uint64_t a = 0x0123456789ABCDEFull, b = 0xFEDCBA9876543210ull;
    w.Store(a);
    EXPECT_EQ(w.Load(), a);
    EXPECT_EQ(w.CompareExchange(b, 0), a);  // not the expected value: unchanged
    EXPECT_EQ(w.Load(), a);
    EXPECT_EQ(w.CompareExchange(b, a), a);
    EXPECT_EQ(w.Load(), b);
}

DWORD HoldMutex(LPVOID p)
{
    auto* args = static_cast<std::pair<Mutex*, HANDLE>*>(p);
    args->first->Lock();
    WaitForSingleObject(args->second, INFINITE);
    args->first->Unlock();
    return 0;
}

TEST(Mutex, DeadlinesAndLockCounts)
{
    for (bool section : {true, false}) {
        Mutex m;
        MutexRecord record{static_cast<std::uint8_t>(section), ""};
        ASSERT_TRUE(m.Create(&record, false));
        EXPECT_EQ(m.IsCriticalSection(), section);
        EXPECT_EQ(m.Lock(), 1);
        EXPECT_EQ(m.Lock(), 2);
        EXPECT_EQ(m.Unlock(), 1);
        EXPECT_EQ(m.Unlock(), 0);

        HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        std::pair<Mutex*, HANDLE> args{&m, release};
        HANDLE t = CreateThread(nullptr, 0, &HoldMutex, &args, 0, nullptr);
        while (true) {  // until the other thread holds it
            const Deadline now = DeadlineAfter(0);
            const int r = m.Lock(&now);
            if (r == -2)
                break;
            m.Unlock();
            Sleep(1);
        }
        const Deadline past = DeadlineAfter(0) - 100;
        EXPECT_EQ(m.Lock(&past), -2);
        const Deadline soon = DeadlineAfter(30);
        EXPECT_EQ(m.Lock(&soon), -2);
        SetEvent(release);
        WaitForSingleObject(t, INFINITE);
        EXPECT_EQ(m.Lock(), 1);
        m.Unlock();
        CloseHandle(t);
        CloseHandle(release);
    }
}

// Takes the mutex, says so, and keeps it until released.
struct Holding {
    Mutex* mutex;
    HANDLE held;
    HANDLE release;
};
DWORD HoldMutexAndSay(LPVOID p)
{
    auto* h = static_cast<Holding*>(p);
    h->mutex->Lock();
    SetEvent(h->held);
    WaitForSingleObject(h->release, INFINITE);
    h->mutex->Unlock();
    return 0;
}

TEST(Mutex, NamedKernelMutexesAreShared)
{
    Mutex a, b;
    MutexRecord record{0, "movie-test-mutex"};
    ASSERT_TRUE(a.Create(&record, false));
    ASSERT_TRUE(b.Create(&record, false));
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Holding args{&a, held, done};
    HANDLE t = CreateThread(nullptr, 0, &HoldMutexAndSay, &args, 0, nullptr);
    // Only once the other thread holds it through the first object (a
    // fixed pause could end first, and this thread would take the mutex and
    // keep the other waiting for good).
    ASSERT_EQ(WaitForSingleObject(held, 60000), WAIT_OBJECT_0);
    const Deadline soon = DeadlineAfter(20);
    EXPECT_EQ(b.Lock(&soon), -2);
    SetEvent(done);
    WaitForSingleObject(t, INFINITE);
    EXPECT_EQ(b.Lock(), 1);
    b.Unlock();
    CloseHandle(t);
    CloseHandle(done);
    CloseHandle(held);
}

TEST(Semaphore, FastPathAndLimits)
{
    Semaphore s;
    ASSERT_TRUE(s.Create(nullptr, true));
    EXPECT_EQ(s.Release(1), 1);
    EXPECT_EQ(s.Wait(), 0);
    const Deadline soon = DeadlineAfter(10);
    EXPECT_EQ(s.Wait(&soon), -2);
    EXPECT_EQ(s.Count(), 0);  // the unit the waiter took is given back

    for (std::uint8_t fast : {1, 0}) {
        Semaphore limited;
        SemaphoreRecord record{2, 3, fast, ""};
        ASSERT_TRUE(limited.Create(&record, false));
        EXPECT_EQ(limited.Release(2), -1);
        EXPECT_EQ(limited.Count(), 2);
        EXPECT_EQ(limited.Release(1), 3);
        EXPECT_EQ(limited.Wait(), 2);
        EXPECT_EQ(limited.Wait(), 1);
        EXPECT_EQ(limited.Wait(), 0);
        const Deadline d = DeadlineAfter(5);
        EXPECT_EQ(limited.Wait(&d), -2);
    }
}

struct Waiters {
    Mutex mutex;
    ConditionVariable cv;
    std::atomic<int> woken{0};
    std::atomic<int> waiting{0};
};

DWORD WaitOnCondition(LPVOID p)
{
    auto* w = static_cast<Waiters*>(p);
    w->mutex.Lock();
    ++w->waiting;
    const int r = w->cv.Wait(w->mutex);
    if (r == 0)
        ++w->woken;
    w->mutex.Unlock();
    return 0;
}

TEST(ConditionVariable, SignalWakesOneOrAll)
{
    Waiters w;
    ASSERT_TRUE(w.mutex.Create(nullptr, true));
    ASSERT_TRUE(w.cv.Create());
    std::vector<HANDLE> threads;
    for (int i = 0; i < 4; ++i)
        threads.push_back(CreateThread(nullptr, 0, &WaitOnCondition, &w, 0, nullptr));
    while (w.waiting < 4)
        Sleep(1);
    // A waiter counts itself before it waits, holding the mutex, and gives
    // the mutex up only once it waits: holding it here means all four do.
    w.mutex.Lock();
    w.mutex.Unlock();
    w.cv.Signal(false);
    for (int i = 0; i < 60000 && w.woken < 1; ++i)
        Sleep(1);
    Sleep(10);
    EXPECT_EQ(w.woken, 1);
    w.cv.Signal(true);
    WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, 60000);
    EXPECT_EQ(w.woken, 4);
    for (HANDLE t : threads)
        CloseHandle(t);

    w.mutex.Lock();
    const Deadline d = DeadlineAfter(10);
    EXPECT_EQ(w.cv.Wait(w.mutex, &d), -2);
    w.mutex.Unlock();
}

std::uint32_t ReturnArgument(void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }
std::uint32_t Doubling(ThreadEntry entry, void* argument) { return 2 * entry(argument); }

TEST(Threads, StartRunsTheEntryThroughTheWrapper)
{
    ThreadParameters p;
    p.name = "movie worker";
    HANDLE t = StartThread(&ReturnArgument, reinterpret_cast<void*>(21), &p, &Doubling);
    ASSERT_NE(t, nullptr);
    WaitForSingleObject(t, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 42u);
    CloseHandle(t);
}

TEST(Threads, RefusedPrioritiesEndAsTimeCriticalOrIdle)
{
    HANDLE self = GetCurrentThread();
    EXPECT_EQ(SetPriority(self, 20), THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_EQ(SetPriority(self, -20), THREAD_PRIORITY_IDLE);
    EXPECT_EQ(SetPriority(self, 1), 1);
    EXPECT_EQ(SetPriority(self, 3), 1);  // 3 to 14 refused: left as it was
    SetThreadPriority(self, THREAD_PRIORITY_NORMAL);
}

TEST(Threads, IdealProcessorsWrapAtTheProcessorCount)
{
    platform::SetProcessorCountForTesting(4);
    ResetProcessorSettings();
    EXPECT_EQ(ChooseIdealProcessor(40), 0);
    EXPECT_EQ(ChooseIdealProcessor(6), 2);
    EXPECT_EQ(ChooseIdealProcessor(kIdealNone), kIdealNone);
    // Automatic: the next allowed index, rotating.
    SetAllowedProcessorMask(0b1010);
    EXPECT_EQ(ChooseIdealProcessor(kIdealAutomatic), 1);
    EXPECT_EQ(ChooseIdealProcessor(kIdealAutomatic), 3);
    EXPECT_EQ(ChooseIdealProcessor(kIdealAutomatic), 1);
    SetFixedIdealProcessor(7);
    EXPECT_EQ(ChooseIdealProcessor(kIdealAutomatic), 3);
    ResetProcessorSettings();
    platform::SetProcessorCountForTesting(0);
}

// A thread held on one processor reports that processor.
TEST(Threads, ProcessorNumberIsTheProcessorTheThreadRunsOn)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed), 0);
    int checked = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && checked < 3; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
        EXPECT_EQ(ProcessorNumber(), cpu);
        ++checked;
    }
    pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
    EXPECT_GT(checked, 0);
}

// Without a debugger the handler writes its line to the debugger's output
// (standard error here) and returns.
TEST(Threads, AssertionHandlerWritesTheTextAndReturnsWithoutADebugger)
{
    ASSERT_FALSE(IsDebuggerPresent());
    ::testing::internal::CaptureStderr();
    GetAssertionHandler()("count is negative", "jobs.cpp", 42);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "jobs.cpp(42): count is negative\n");
}

struct Gate {
    HANDLE open = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> arrived{0};
    std::atomic<int> withHandle{0};
};

std::uint32_t WaitAtGate(void* p)
{
    auto* g = static_cast<Gate*>(p);
    ++g->arrived;
    WaitForSingleObject(g->open, INFINITE);
    return 0;
}

TEST(Threads, RecordsBeyondThePoolComeFromTheHeap)
{
    Gate g;
    std::vector<HANDLE> threads;
    const int before = ThreadRecordsFromHeap();
    for (int i = 0; i < kThreadRecordPool + 1; ++i) {
        HANDLE t = StartThread(&WaitAtGate, &g);
        ASSERT_NE(t, nullptr);
        threads.push_back(t);
    }
    while (g.arrived < kThreadRecordPool + 1)
        Sleep(1);
    EXPECT_EQ(ThreadRecordsFromHeap(), before + 1);
    SetEvent(g.open);
    for (HANDLE t : threads) {
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
    }
    CloseHandle(g.open);
}

DWORD TakeCurrentHandle(LPVOID p)
{
    auto* g = static_cast<Gate*>(p);
    if (CurrentThreadHandle())
        ++g->withHandle;
    ++g->arrived;
    WaitForSingleObject(g->open, INFINITE);
    return 0;
}

TEST(Threads, HandleTableKeepsAtMost128LiveThreads)
{
    Gate g;
    const int already = ThreadTableSize();
    const int extra = kThreadTableSlots - already + 1;
    std::vector<HANDLE> threads;
    for (int i = 0; i < extra; ++i)
        threads.push_back(CreateThread(nullptr, 0, &TakeCurrentHandle, &g, 0, nullptr));
    while (g.arrived < extra)
        Sleep(1);
    EXPECT_EQ(g.withHandle, extra - 1);
    EXPECT_EQ(ThreadTableSize(), kThreadTableSlots);
    SetEvent(g.open);
    for (HANDLE t : threads) {
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
    }
    // Finished threads leave the table.
    EXPECT_EQ(ThreadTableSize(), already);
    CloseHandle(g.open);
    // The calling thread's handle is cached.
    EXPECT_EQ(CurrentThreadHandle(), CurrentThreadHandle());
}

TEST(Registry, OneObjectPerProcessFoundThroughTheEnvironment)
{
    ASSERT_TRUE(StartRuntime());
    const std::string name = RegistryName();
    char expected[64];
    FormatString(expected, sizeof expected, "SingleMgrMutex%08x", CurrentProcessId());
    EXPECT_EQ(name, expected);
    SingletonRegistry* r = Registry();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r) % 16, 0u);
    EXPECT_EQ(r->next, r);
    char address[32];
    FormatString(address, sizeof address, "%I64x", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(r)));
    EXPECT_EQ(GetProcessVariable(name.c_str()), address);
    EXPECT_TRUE(AcquireRegistry());  // a second user of this module
    ReleaseRegistry();
    EXPECT_EQ(Registry(), r);

    StopRuntime();
    EXPECT_EQ(Registry(), nullptr);
    EXPECT_EQ(GetProcessVariable(name.c_str()), "");
    // A registry that another module left in the variable is taken over.
    ASSERT_TRUE(StartRuntime());
    EXPECT_NE(Registry(), nullptr);
}

// Loading the library starts its runtime, which joins the registry this
// module created; unloading it leaves the registry to this module but takes
// the variable with it, as the last user of that module goes.
TEST(Registry, TheLoadedLibraryJoinsThisModulesRegistry)
{
    // The library is built beside this test's folder.
    const std::filesystem::path path =
        std::filesystem::path(platform::Utf16ToUtf8(GetModuleFileNameW())).parent_path().parent_path() / "jxmovie.so";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " not built";
    ASSERT_TRUE(StartRuntime());
    SingletonRegistry* r = Registry();
    ASSERT_NE(r, nullptr);
    const std::int32_t before = r->references;
    HMODULE library = LoadLibraryW(platform::Utf8ToUtf16(path.string()).c_str());
    ASSERT_NE(library, nullptr) << GetLastLibraryError();
    EXPECT_EQ(r->references, before + 1);
    FreeLibrary(library);
    EXPECT_EQ(r->references, before);
    EXPECT_EQ(GetProcessVariable(RegistryName().c_str()), "");
    StopRuntime();
}

TEST(Runtime, ProbesTheProcessor)
{
    ASSERT_TRUE(StartRuntime());
    EXPECT_TRUE(RuntimeStarted());
    EXPECT_EQ(Features().sse2, IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != 0);
    EXPECT_EQ(Features().mmx, IsProcessorFeaturePresent(PF_MMX_INSTRUCTIONS_AVAILABLE) != 0);
}

}  // namespace
}  // namespace jx::core
