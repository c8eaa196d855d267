#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/base/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

DWORD ReturnParameter(LPVOID p) { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p)); }

std::atomic<int> g_ran{0};
DWORD MarkRan(LPVOID) { return static_cast<DWORD>(++g_ran); }

DWORD ReportOwnId(LPVOID p)
{
    *static_cast<DWORD*>(p) = GetCurrentThreadId();
    return 0;
}

}  // namespace

TEST(Threads, HandleSignalsAtEndAndGivesTheExitCode)
{
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(42), 0, &id);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(GetThreadId(t), id);
    EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);  // stays signaled
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(CloseHandle(t));
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume)
{
    g_ran = 0;
    HANDLE t = CreateThread(nullptr, 64 * 1024, MarkRan, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(WaitForSingleObject(t, 30), WAIT_TIMEOUT);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(g_ran.load(), 0);
    EXPECT_EQ(ResumeThread(t), 1u);
    EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(g_ran.load(), 1);
    EXPECT_EQ(ResumeThread(t), 0u);
    CloseHandle(t);
}

TEST(Threads, IdsAreDistinctAndMatchWhatCreateReported)
{
    DWORD seen = 0, reported = 0;
    HANDLE t = CreateThread(nullptr, 0, ReportOwnId, &seen, 0, &reported);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    EXPECT_EQ(seen, reported);
    EXPECT_NE(seen, GetCurrentThreadId());
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
}

TEST(Threads, ClosingTheHandleOfARunningThreadIsSafe)
{
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = CreateThread(nullptr, 0, [](LPVOID e) -> DWORD { return WaitForSingleObject(e, 5000); }, go, 0, nullptr);
    CloseHandle(t);
    SetEvent(go);
    Sleep(20);
    CloseHandle(go);
}

TEST(Threads, DuplicatedCurrentThreadHandleSignalsWhenAForeignThreadEnds)
{
    HANDLE dup = nullptr;
    std::thread worker([&] {
        EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &dup, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS));
        EXPECT_EQ(WaitForSingleObject(dup, 0), WAIT_TIMEOUT);
    });
    worker.join();
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(WaitForSingleObject(dup, 1000), WAIT_OBJECT_0);
    CloseHandle(dup);
}

TEST(Threads, PrioritiesFollowTheWindowsRange)
{
    HANDLE self = GetCurrentThread();
    EXPECT_TRUE(SetThreadPriority(self, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_HIGHEST);
    EXPECT_FALSE(SetThreadPriority(self, 7));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(SetThreadPriority(self, THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_TRUE(SetThreadPriority(self, THREAD_PRIORITY_NORMAL));
}

TEST(ThreadLocalStorage, SlotsArePerThreadAndStartNullAfterReuse)
{
    DWORD slot = TlsAlloc();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    int a = 0, b = 0;
    EXPECT_EQ(TlsGetValue(slot), nullptr);
    EXPECT_TRUE(TlsSetValue(slot, &a));
    LPVOID inOther = &b;
    std::thread([&] {
        inOther = TlsGetValue(slot);
        TlsSetValue(slot, &b);
    }).join();
    EXPECT_EQ(inOther, nullptr);
    EXPECT_EQ(TlsGetValue(slot), &a);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(TlsFree(slot));
    EXPECT_FALSE(TlsFree(slot));
    DWORD again = TlsAlloc();
    EXPECT_EQ(again, slot);  // the lowest free slot
    EXPECT_EQ(TlsGetValue(again), nullptr);
    TlsFree(again);
    EXPECT_FALSE(TlsSetValue(5000, &a));
}

// Every slot holds its own value, however high: a thread's values grow to
// the slot it sets, keeping what it set below.
TEST(ThreadLocalStorage, EverySlotUpToTheLastKeepsItsValue)
{
    std::vector<DWORD> slots;
    for (DWORD s; (s = TlsAlloc()) != TLS_OUT_OF_INDEXES;)
        slots.push_back(s);
    ASSERT_GE(slots.size(), 1000u);
    std::vector<int> values(slots.size());
    // Here the first set is the highest slot; the other thread sets from the
    // lowest up, growing step by step.
    for (std::size_t i = slots.size(); i-- > 0;)
        ASSERT_TRUE(TlsSetValue(slots[i], &values[i])) << slots[i];
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(TlsGetValue(slots[i]), &values[i]) << slots[i];
    std::size_t seenInOther = 0;
    std::thread([&] {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (TlsGetValue(slots[i]))
                ++seenInOther;
            TlsSetValue(slots[i], &values[0]);
        }
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (TlsGetValue(slots[i]) != &values[0])
                ++seenInOther;
    }).join();
    EXPECT_EQ(seenInOther, 0u);
    EXPECT_EQ(TlsGetValue(slots.back()), &values.back());
    for (DWORD s : slots)
        EXPECT_TRUE(TlsFree(s));
}

TEST(ThreadLocalStorage, DistinctSlots)
{
    std::set<DWORD> slots;
    for (int i = 0; i < 100; ++i)
        slots.insert(TlsAlloc());
    EXPECT_EQ(slots.size(), 100u);
    EXPECT_EQ(slots.count(TLS_OUT_OF_INDEXES), 0u);
    for (DWORD s : slots)
        TlsFree(s);
}
