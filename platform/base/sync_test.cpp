/*
 * Drives the synchronisation functions through their public calls and checks return values
 * together with the last error. Waits with a timeout of 0 serve as probes: they report the state
 * without blocking, but still consume an auto-reset signal, a semaphore count or a mutex acquire,
 * and later expectations count on that. Extra threads appear where ownership, wake-ups or
 * contention matter, and they are joined before their results are read.
 */
#include "platform/base/interlocked.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/base/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Closes the handle at scope exit, also when an ASSERT leaves the test early. A copy would close
// the same handle twice, so build it directly from a create or open call.
struct Handle {
    HANDLE h;
    explicit Handle(HANDLE v) : h(v) {}
    ~Handle()
    {
        if (h)
            CloseHandle(h);
    }
    operator HANDLE() const { return h; }
};

long long ElapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

TEST(Events, ManualResetStaysSignaledAutoResetReleasesOneWait)
{
    // The second wait tells the kinds apart: a manual event is still set, while an auto-reset one
    // was used up by the first wait.
    struct Case {
        BOOL manual;
        DWORD secondWait;
    } cases[] = {{TRUE, WAIT_OBJECT_0}, {FALSE, WAIT_TIMEOUT}};
    for (const Case& c : cases) {
        Handle e(CreateEventW(nullptr, c.manual, FALSE, nullptr));
        ASSERT_NE(e.h, nullptr);
        EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
        ASSERT_TRUE(SetEvent(e));
        EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(e, 0), c.secondWait) << "manual " << c.manual;
        // Matters for the manual row; the auto-reset event is already clear by now.
        ResetEvent(e);
        EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    }
}

TEST(Events, WaitTimesOutAfterAboutTheTimeout)
{
    Handle e(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(e, 50), WAIT_TIMEOUT);
    long long ms = ElapsedMs(start);
    // The lower bound catches a wait that ends early; the upper one is wide so that a busy machine
    // still passes.
    EXPECT_GE(ms, 50);
    EXPECT_LT(ms, 1000);
}

TEST(Events, SetFromAnotherThreadWakesAnInfiniteWait)
{
    Handle e(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    std::thread t([&] {
        // The pause lets the main thread start waiting first. Either order passes, because the
        // event holds its signal until a wait takes it.
        Sleep(20);
        SetEvent(e);
    });
    EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
    t.join();
}

TEST(Events, AutoResetWakesExactlyOneOfSeveralWaiters)
{
    Handle e(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    std::atomic<int> woken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            // The limit lets the two threads that get no signal finish, so that the joins below
            // return.
            if (WaitForSingleObject(e, 300) == WAIT_OBJECT_0)
                ++woken;
        });
    Sleep(30);
    SetEvent(e);
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(woken.load(), 1);
}

TEST(Events, NamedCreateOpensTheSameEvent)
{
    Handle a(CreateEventW(nullptr, TRUE, FALSE, u"Quit.test"));
    ASSERT_NE(a.h, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    Handle b(CreateEventW(nullptr, FALSE, TRUE, u"Quit.test"));  // flags of the second create are ignored
    ASSERT_NE(b.h, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_NE(a.h, b.h);
    // The second create asked for a signaled event; a timeout here shows that its initial state
    // was not applied.
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
    SetEvent(a);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);  // still manual reset
    Handle c(OpenEventA(EVENT_ALL_ACCESS, FALSE, "Quit.test"));
    EXPECT_NE(c.h, nullptr);
}

TEST(Events, NamesAreReleasedWithTheLastHandleAndSharedAcrossKinds)
{
    {
        // The inner scope closes the only handle to the event, which frees the name for the checks
        // that follow.
        Handle a(CreateEventW(nullptr, TRUE, FALSE, u"Shared.name"));
        SetLastError(0);
        EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"Shared.name"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, u"Shared.name"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    Handle m(CreateMutexW(nullptr, FALSE, u"Shared.name"));
    EXPECT_NE(m.h, nullptr);
}

TEST(Waits, MultipleObjectsAnyReportsTheLowestSignaledIndex)
{
    Handle a(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Handle b(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Handle c(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE all[] = {a, b, c};
    EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(c);
    EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 2);
    // The third event is manual and still set, so indexes 1 and 2 are both signaled and the lower
    // one must be reported.
    SetEvent(b);
    EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 1);
}

TEST(Waits, WaitAllTakesNothingUntilEverythingIsSignaled)
{
    // One object is ready and the other is not: the event starts set and the semaphore starts at
    // 0.
    Handle a(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    Handle s(CreateSemaphoreW(nullptr, 0, 5, nullptr));
    HANDLE both[] = {a, s};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0) << "the auto-reset event must not be consumed by a failed wait-all";
    // The probe above used up the event, so it has to be set again before both can be taken
    // together.
    SetEvent(a);
    ReleaseSemaphore(s, 1, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
}

TEST(Waits, BadArgumentsFail)
{
    Handle e(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The same object twice is refused when waiting for all.
    HANDLE twice[] = {e, e};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(0, twice, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // A bare handle, because the test closes it itself and the wrapper would close it once more.
    HANDLE closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_TRUE(CloseHandle(closed));
    EXPECT_FALSE(CloseHandle(closed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, 0), WAIT_FAILED);
}

TEST(Mutexes, RecursiveOwnershipAndReleaseByOwnerOnly)
{
    // The creator starts with one acquire and the wait below adds a second, so two releases
    // succeed and the third fails.
    Handle m(CreateMutexW(nullptr, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // owner takes it again
    DWORD other = 0;
    BOOL released = TRUE;
    std::thread([&] {
        // Another thread has to try this, since the owner's own wait would succeed as a recursive
        // acquire.
        other = WaitForSingleObject(m, 0);
        released = ReleaseMutex(m);
    }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    EXPECT_FALSE(released);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    std::thread([&] { other = WaitForSingleObject(m, 0); }).join();
    EXPECT_EQ(other, WAIT_OBJECT_0);
}

TEST(Mutexes, AMutexLeftByAnEndedThreadIsAbandoned)
{
    Handle m(CreateMutexW(nullptr, FALSE, nullptr));
    Handle n(CreateMutexW(nullptr, FALSE, nullptr));
    // The thread ends holding m but not n, so only m may be reported as abandoned.
    std::thread([&] {
        EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(n, 0), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(n));
    }).join();
    EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_ABANDONED);
    EXPECT_EQ(WaitForSingleObject(n, 0), WAIT_OBJECT_0) << "a released mutex is not abandoned";
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(n));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "abandonment is reported once";
    ReleaseMutex(m);
}

TEST(Semaphores, CountsAndMaximum)
{
    // The initial count 3 is above the maximum 2, so nothing is created.
    EXPECT_EQ(CreateSemaphoreW(nullptr, 3, 2, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    Handle s(CreateSemaphoreW(nullptr, 1, 3, nullptr));
    LONG previous = -1;
    // 1 + 2 reaches the maximum of 3, so one more is refused. Three waits then bring the count to
    // 0 and the fourth times out.
    EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
    EXPECT_EQ(previous, 1);
    EXPECT_FALSE(ReleaseSemaphore(s, 1, &previous));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
}

TEST(CriticalSections, RecursiveAndExclusive)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSectionAndSpinCount(&cs, 4000);
    EnterCriticalSection(&cs);
    // Entering again from the same thread succeeds and brings the recursion to 2, so it takes two
    // leaves to free the section.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    BOOL otherGot = TRUE;
    std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(otherGot);
    LeaveCriticalSection(&cs);
    std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(otherGot) << "one leave of two enters must keep the section";
    LeaveCriticalSection(&cs);
    std::thread([&] {
        // The thread that got the section must leave it itself: a leave from any other thread is
        // ignored, and the section would still be locked when it is deleted.
        otherGot = TryEnterCriticalSection(&cs);
        if (otherGot)
            LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(otherGot);
    DeleteCriticalSection(&cs);
}

TEST(CriticalSections, GuardsAPlainCounterUnderContention)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                // The nested enter checks that the inner leave does not let another thread in.
                // Four threads adding 20000 each must give exactly 80000; a lost update would show
                // as less.
                EnterCriticalSection(&cs);
                EnterCriticalSection(&cs);
                ++counter;
                LeaveCriticalSection(&cs);
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
    DeleteCriticalSection(&cs);
}

TEST(Interlocked, ResultsAndContention)
{
    volatile LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 9);
    // The return value is the old one, 9 + 3 = 12, whether or not the exchange took place.
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 0), 12);  // no match: unchanged
    EXPECT_EQ(v, 12);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 12), 12);
    EXPECT_EQ(v, 1);
    int x = 0, y = 0;
    PVOID volatile p = &x;
    // The comparand is &y while p holds &x, so nothing is exchanged and the old pointer comes
    // back.
    EXPECT_EQ(InterlockedCompareExchangePointer(&p, &y, &y), &x);
    EXPECT_EQ(InterlockedExchangePointer(&p, &y), &x);
    EXPECT_EQ(p, &y);

    volatile LONG counter = 0;
    volatile LONGLONG wide = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50000; ++i) {
                // Each round adds 1 + 2 - 1 = 2, so four threads of 50000 rounds end at 400000.
                InterlockedIncrement(&counter);
                InterlockedExchangeAdd(&counter, 2);
                InterlockedDecrement(&counter);
                LONGLONG seen;
                // The loop repeats until no other thread changed the value between the read and
                // the exchange, so each round adds exactly one and the total is 200000.
                do
                    seen = InterlockedCompareExchange64(&wide, 0, 0);  // an atomic read
                while (InterlockedCompareExchange64(&wide, seen + 1, seen) != seen);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 4 * 50000 * 2);
    EXPECT_EQ(wide, 4 * 50000);
}

TEST(WaitOnAddress, ReturnsAtOnceOnAChangedValueTimesOutOnTheSameAndWakes)
{
    std::atomic<std::uint32_t> word{5};
    // The word holds 5. Comparing with 4 must return at once despite the infinite limit, while
    // comparing with 5 sleeps until the 10 ms run out.
    std::uint32_t other = 4, same = 5;
    EXPECT_TRUE(WaitOnAddress(&word, &other, 4, INFINITE));
    SetLastError(0);
    EXPECT_FALSE(WaitOnAddress(&word, &same, 4, 10));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_FALSE(WaitOnAddress(&word, &same, 8, 10));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The store has to come before the wake: a thread woken first could still read 5, go back
        // to sleep and get no further wake.
        word.store(6);
        WakeByAddressAll(&word);
    });
    // Early returns are allowed: wait until the value really changed.
    while (word.load() == 5)
        WaitOnAddress(&word, &same, 4, INFINITE);
    waker.join();
    EXPECT_EQ(word.load(), 6u);
}
