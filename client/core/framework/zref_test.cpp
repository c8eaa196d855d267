/*
 * Exercises ZRef reference counting and the creation, detaching and exit-time destruction of two
 * singleton templates. Constructors and destructors of the probe types bump counters or write to
 * stderr, so a test can still observe builds and deaths once the object is gone. A published
 * instance is state shared by the whole process, so the singleton tests use probe types of their
 * own and delete what they create. Exit behaviour is observed in child processes through their
 * exit code and stderr.
 */
#include "client/core/framework/zmemory.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The counter belongs to the test and must outlive the object, because it is written during
// destruction and read afterwards.
struct Tracked : ZRefCounted
{
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

TEST(ZRef, NewObjectStartsAtZeroAndFirstHandleTakesItToOne)
{
    int deaths = 0;
    auto* t = new Tracked(&deaths);
    EXPECT_EQ(t->GetRefCount(), 0);
    {
        ZRef<Tracked> a(t);
        EXPECT_EQ(t->GetRefCount(), 1);
        ZRef<Tracked> b = a;
        EXPECT_EQ(t->GetRefCount(), 2);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(ZRef, AssigningTheHeldObjectKeepsItAlive)
{
    int deaths = 0;
    ZRef<Tracked> a(new Tracked(&deaths));
    // The implicit conversion to a raw pointer adds no reference, so the count stays at 1.
    Tracked* raw = a;
    // The pointer assignment counts 1, 2, 1. Releasing before adding would reach 0 and delete the
    // object that is about to be stored.
    a = raw;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(raw->GetRefCount(), 1);
    a = a;
    EXPECT_EQ(raw->GetRefCount(), 1);
    EXPECT_EQ(deaths, 0);
}

TEST(ZRef, ReleaseOfEmptyDoesNothingAndDoubleReleaseDeletesOnce)
{
    int deaths = 0;
    ZRef<Tracked> empty;
    empty.Release();
    ZRef<Tracked> a(new Tracked(&deaths));
    a.Release();
    // The first Release cleared the handle's pointer, so this one finds null and never touches the
    // deleted object.
    a.Release();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(a.get(), nullptr);
}

struct SelfReferencing : ZRefCounted
{
    explicit SelfReferencing(int* deaths) : deaths(deaths) {}
    ~SelfReferencing() override
    {
        // ZRefCounted::Release set the count back to 1 before deleting, so this handle takes it to
        // 2 and back to 1. From 0 it would go to 1 and back to 0, and start a second delete.
        ZRef<SelfReferencing> self(this); // taken and dropped while dying
        ++*deaths;
    }
    int* deaths;
};

TEST(ZRef, HandleTakenDuringDestructionDoesNotDeleteAgain)
{
    int deaths = 0;
    {
        ZRef<SelfReferencing> a(new SelfReferencing(&deaths));
    }
    EXPECT_EQ(deaths, 1);
}

struct Stream
{
    virtual ~Stream() = default;
    int bytes = 7;
};
// With Stream as first base, the ZRefCounted part does not sit at the start of the object. ZRef
// has to convert the pointer for counting, and the virtual destructor has to free the whole
// object.
struct Counted2nd : Stream, ZRefCounted
{
    explicit Counted2nd(int* deaths) : deaths(deaths) {}
    ~Counted2nd() override { ++*deaths; }
    int* deaths;
};

TEST(ZRef, CountingWorksOnASecondBase)
{
    int deaths = 0;
    ZRef<Counted2nd> a(new Counted2nd(&deaths));
    EXPECT_EQ(a->bytes, 7);
    ZRef<Counted2nd> b;
    b = a;
    a = nullptr;
    EXPECT_EQ(deaths, 0);
    b.Release();
    EXPECT_EQ(deaths, 1);
}

TEST(ZRef, CountsHoldAcrossThreads)
{
    int deaths = 0;
    ZRef<Tracked> shared(new Tracked(&deaths));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // The handle in the test keeps one reference throughout, so the count cannot reach 0
            // here. A lost update among the 80000 copies would leave the final count different
            // from 1.
            for (int i = 0; i < 20000; ++i)
            {
                ZRef<Tracked> copy = shared;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(deaths, 0);
}

TEST(ZRef, DummyWrapsARecordFromItsRecycler)
{
    struct Record
    {
        int a = 1;
        double b = 2.5;
    };
    using Dummy = ZRefCountedDummy<Record>;
    Dummy* raw = new Dummy;
    EXPECT_EQ(ZAllocSize(raw), sizeof(Dummy)); // a recycler element, not a pool class
    {
        ZRef<Dummy> a(raw);
        ZRef<Dummy> b = a;
        b->value.a = 9;
        EXPECT_EQ(a->value.a, 9);
    }
    // GiveBack pushes onto the head of the free list and Take pops from it, so the same address
    // returns as long as no other Dummy is allocated in between.
    Dummy* again = new Dummy(Record{3, 4.0});
    EXPECT_EQ(again, raw); // the freed element is reused first
    EXPECT_EQ(again->value.a, 3);
    // No ZRef ever held this object, so its count is still 0 and it is deleted directly.
    delete again;
}

// --- singletons ------------------------------------------------------------

struct Plain : TSingleton<Plain>
{
    int value = 42;
};

TEST(TSingleton, CreatesOnFirstUseAndForgetsOnDestruction)
{
    EXPECT_EQ(Plain::Instance(), nullptr);
    Plain* p = Plain::GetInstance();
    EXPECT_EQ(p->value, 42);
    EXPECT_EQ(Plain::GetInstance(), p);
    delete p;
    EXPECT_EQ(Plain::Instance(), nullptr);
}

// The test expects totals of exactly 1 and 2, so nothing else in the process may build an Auto
// before it.
int g_autoBuilt = 0;
struct Auto : TAutoSingleton<Auto>
{
    Auto() { ++g_autoBuilt; }
};

TEST(TAutoSingleton, GetterCreatesOnceAndRebuildsAfterDetach)
{
    Auto* a = Auto::GetInstance();
    EXPECT_EQ(Auto::GetInstance(), a);
    EXPECT_EQ(g_autoBuilt, 1);
    delete a; // detaches
    EXPECT_EQ(Auto::Published(), nullptr);
    Auto* b = Auto::GetInstance();
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(g_autoBuilt, 2);
    delete b;
}

struct Nested;
struct Outer : TAutoSingleton<Outer>
{
    Outer();
    Nested* inner;
};
struct Nested : TAutoSingleton<Nested>
{
};
// Defined after Nested because GetInstance needs the complete type.
Outer::Outer() : inner(Nested::GetInstance()) {}

TEST(TAutoSingleton, ConstructorMayCreateAnotherUnderTheSameLock)
{
    // Nested's getter runs while Outer's is still constructing, so a lock shared by both must let
    // the thread that holds it enter again.
    Outer* o = Outer::GetInstance();
    EXPECT_EQ(o->inner, Nested::Published());
    delete o->inner;
    delete o;
}

struct Throwing : TAutoSingleton<Throwing>
{
    Throwing() { throw std::runtime_error("no"); }
};

TEST(TAutoSingleton, ThrowingConstructorPublishesNothing)
{
    EXPECT_THROW(Throwing::GetInstance(), std::runtime_error);
    // The base constructor had attached it: the base destructor, run while
    // the exception unwinds, detached it again.
    EXPECT_EQ(Throwing::Published(), nullptr);
}

std::atomic<int> g_racyBuilt{0};
struct Racy : TAutoSingleton<Racy>
{
    Racy() { ++g_racyBuilt; }
};

TEST(TAutoSingleton, RacingGettersBuildOneInstance)
{
    std::vector<std::thread> threads;
    // Sized before the threads start: each thread writes only its own slot, so the vector needs no
    // lock.
    std::vector<Racy*> seen(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { seen[t] = Racy::GetInstance(); });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(g_racyBuilt.load(), 1);
    for (Racy* p : seen)
        EXPECT_EQ(p, seen[0]);
    delete seen[0];
}

// A still-published instance is destroyed at process exit: checked in a
// child process that exits normally.
struct ExitProbe : TAutoSingleton<ExitProbe>
{
    ~ExitProbe()
    {
        std::fputs("exit-probe-destroyed", stderr);
        std::fflush(stderr);
    }
};

TEST(TAutoSingletonDeathTest, StillPublishedInstanceIsDestroyedAtExit)
{
    EXPECT_EXIT(
        {
            ExitProbe::GetInstance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "exit-probe-destroyed");
}

// An instance that is not on the heap (a local, a member of a fixture) is
// published like any other, but the exit handler must not delete it: the
// process exits cleanly and the destructor does not run on freed memory.
struct LocalProbe : TAutoSingleton<LocalProbe>
{
    ~LocalProbe()
    {
        std::fputs("local-probe-destroyed", stderr);
        std::fflush(stderr);
    }
};
// The leading int puts the probe at a non-zero offset, so the published address is not the start
// of the enclosing object.
struct HoldsProbe
{
    int before = 1;
    LocalProbe probe;
};

TEST(TAutoSingletonDeathTest, InstanceNotFromNewIsLeftToItsOwnerAtExit)
{
    // std::exit does not unwind the stack, so the local's destructor never runs; the empty-output
    // pattern fails if the exit handler destroys it.
    EXPECT_EXIT(
        {
            LocalProbe local;
            EXPECT_EQ(LocalProbe::Published(), &local);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
    // The anchored pattern accepts the message once only, so a second destruction by the exit
    // handler would show.
    EXPECT_EXIT(
        {
            static HoldsProbe holder; // its own destructor runs at exit
            EXPECT_EQ(LocalProbe::Published(), &holder.probe);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^local-probe-destroyed$");
    EXPECT_EXIT(
        {
            new LocalProbe; // an explicit creation still goes at exit
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^local-probe-destroyed$");
}

} // namespace
