#include <gtest/gtest.h>

#include <chrono>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/platform/sys/cpu.h"
#include "engine/platform/sys/fatal_testing.h"
#include "engine/platform/sys/thread.h"
#include "platform/base/sysinfo.h"
#include "engine/platform/sys/timer.h"
#include "platform/base/clocks.h"
#include "platform/base/threads.h"

namespace {

struct Node {
  LIST_NODE link;
  std::uint32_t key;
};

std::uint32_t KeyOf(const void* n, void*) { return static_cast<const Node*>(n)->key; }

std::vector<std::uint32_t> Keys(LIST* l) {
  std::vector<std::uint32_t> out;
  for (LIST_NODE* n = l->head; n; n = n->next) out.push_back(reinterpret_cast<Node*>(n)->key);
  return out;
}

TEST(List, SortedInsertPopAndRemove) {
  LIST l;
  LIST_init(&l, KeyOf, nullptr);
  EXPECT_EQ(LIST_popFront(&l), nullptr);
  Node a{{}, 5}, b{{}, 1}, c{{}, 3}, d{{}, 3};
  LIST_insertSorted(&l, &a);
  LIST_insertSorted(&l, &b);
  LIST_insertSorted(&l, &c);
  EXPECT_EQ(Keys(&l), (std::vector<std::uint32_t>{1, 3, 5}));
  LIST_insertSorted(&l, &d);  // before the first equal key
  EXPECT_EQ(l.head->next, &d.link);
  EXPECT_EQ(l.count, 4);
  EXPECT_EQ(LIST_remove(&l, &c), 1);
  EXPECT_EQ(LIST_remove(&l, &c), 0);
  EXPECT_EQ(LIST_popFront(&l), &b);
  EXPECT_EQ(b.link.next, nullptr);
  EXPECT_EQ(LIST_remove(&l, &a), 1);  // the tail
  EXPECT_EQ(l.tail, &d.link);
  LIST_pushBack(&l, &a);
  LIST_pushFront(&l, &b);
  LIST_pushBack(&l, nullptr);
  EXPECT_EQ(Keys(&l), (std::vector<std::uint32_t>{1, 3, 5}));
  auto isFive = [](const void* n, void*) { return int(static_cast<const Node*>(n)->key == 5); };
  EXPECT_EQ(LIST_find(&l, isFive, nullptr), &a);
  EXPECT_EQ(LIST_findRemove(&l, isFive, nullptr), &a);
  EXPECT_EQ(LIST_find(&l, isFive, nullptr), nullptr);
  LIST_destroy(&l);
}

TEST(List, ForEachStopsOnZeroOrChange) {
  LIST l;
  LIST_init(&l, KeyOf, nullptr);
  Node n[3] = {{{}, 1}, {{}, 2}, {{}, 3}};
  for (auto& x : n) LIST_pushBack(&l, &x);
  int calls = 0;
  EXPECT_EQ(LIST_forEach(&l, [](void* node, void*) { return int(static_cast<Node*>(node)->key != 2); }, nullptr), 2);
  EXPECT_EQ(LIST_forEach(&l, [](void*, void* c) { return ++*static_cast<int*>(c); }, &calls), -1);
  EXPECT_EQ(calls, 3);
  // A walk whose function changes the list stops after that node.
  struct Ctx {
    LIST* l;
  } ctx{&l};
  EXPECT_EQ(LIST_forEach(&l,
                         [](void* node, void* a) {
                           LIST_remove(static_cast<Ctx*>(a)->l, node);
                           return 1;
                         },
                         &ctx),
            1);
  EXPECT_EQ(l.count, 2);
  EXPECT_TRUE(l.flags & LIST_CHANGED);
  LIST_destroy(&l);
}

TEST(List, SharedLockIsTheSameLock) {
  LIST a, b;
  LIST_init(&a, nullptr, nullptr);
  LIST_initSharingLock(&b, nullptr, nullptr, &a);
  EXPECT_EQ(a.lock, b.lock);
  EXPECT_FALSE(b.flags & LIST_OWNS_LOCK);
  // Holding one list's lock keeps another thread out of the other list.
  LIST_lock(&a);
  std::atomic<bool> entered{false};
  THR_THREAD t{};
  struct Arg {
    LIST* b;
    std::atomic<bool>* entered;
  } arg{&b, &entered};
  ASSERT_TRUE(THR_create(&t,
                         [](void* p) {
                           auto* x = static_cast<Arg*>(p);
                           LIST_lock(x->b);
                           *x->entered = true;
                           LIST_unlock(x->b);
                         },
                         &arg, 0, 0));
  THR_sleep(30);
  EXPECT_FALSE(entered);
  LIST_unlock(&a);
  THR_join(&t);
  EXPECT_TRUE(entered);
  LIST_destroy(&b);
  LIST_destroy(&a);
}

TEST(Threads, MainThreadAndPriorities) {
  THR_registerMain();
  EXPECT_TRUE(THR_isCurrent(nullptr));
  EXPECT_TRUE(THR_isCurrent(THR_SELF));
  THR_THREAD t{};
  struct Seen {
    bool main, self;
  } seen{true, false};
  ASSERT_TRUE(THR_create(&t,
                         [](void* p) {
                           auto* s = static_cast<Seen*>(p);
                           s->main = THR_isCurrent(nullptr);
                           s->self = THR_isCurrent(THR_SELF);
                         },
                         &seen, 0, -1));
  EXPECT_NE(t.id, 0u);
  // The record keeps its handle until the join, so the priority is set
  // (and kept) whether or not the thread has ended by now.
  struct Case {
    int level, priority;
  } const cases[] = {{1, THREAD_PRIORITY_ABOVE_NORMAL}, {2, THREAD_PRIORITY_HIGHEST},
                     {3, THREAD_PRIORITY_TIME_CRITICAL}, {-1, THREAD_PRIORITY_BELOW_NORMAL},
                     {-2, THREAD_PRIORITY_LOWEST}, {-3, THREAD_PRIORITY_IDLE}, {0, THREAD_PRIORITY_NORMAL}};
  for (Case const& c : cases) {
    EXPECT_TRUE(THR_setPriority(&t, c.level)) << "level " << c.level;
    EXPECT_EQ(GetThreadPriority(t.handle), c.priority) << "level " << c.level;
  }
  THR_join(&t);
  EXPECT_FALSE(seen.main);
  EXPECT_TRUE(seen.self);
  EXPECT_TRUE(THR_setPriority(nullptr, 0));
  EXPECT_TRUE(THR_setPriority(THR_SELF, 0));
}

TEST(Threads, LocksAreRecursiveAndEventsAutoReset) {
  CS cs;
  CS_init(&cs);
  CS_enter(&cs);
  CS_enter(&cs);
  CS_leave(&cs);
  CS_leave(&cs);
  CS_destroy(&cs);
  std::uint32_t marker;
  std::memcpy(&marker, &cs, 4);
  EXPECT_EQ(marker, 0x6D757446u);

  EVENT e;
  ASSERT_TRUE(EVENT_create(&e));
  EVENT_set(&e);
  EVENT_wait(&e);  // consumes the signal
  EXPECT_EQ(WaitForSingleObject(e.handle, 0), WAIT_TIMEOUT);
  EVENT_close(&e);
}

// ---------------------------------------------------------------------------

TEST(Cpu, NamesAndClockClamp) {
  CPU_FLAGS f{};
  f.isIntel = 1;
  f.isP6 = 1;
  f.hasMmx = 1;
  f.hasSse = 1;
  EXPECT_STREQ(CPU_nameFor(f), "Pentium3");
  f.hasSse2 = 1;
  EXPECT_STREQ(CPU_nameFor(f), "Pentium4");
  CPU_FLAGS amd{};
  amd.isAmd = amd.has3dNow = amd.isP6 = amd.hasSse = 1;
  amd.processorCount = 2;
  EXPECT_STREQ(CPU_nameFor(amd), "AthlonMP");
  amd.processorCount = 1;
  EXPECT_STREQ(CPU_nameFor(amd), "AthlonXP");
  EXPECT_STREQ(CPU_nameFor(CPU_FLAGS{}), "Pentium");

  CPU_redetect(2400);
  EXPECT_EQ(CPU_flags().clockHz, 2400000000ull);
  EXPECT_EQ(CPU_detect(), 2400000000u);
  CPU_redetect(5000);
  EXPECT_EQ(CPU_flags().clockHz, 5000000000ull);
  EXPECT_EQ(CPU_flags().clockHz32, 4294967295u);
  EXPECT_EQ(CPU_record().clockHz, 5000000000ull);
  EXPECT_EQ(std::strlen(CPU_flags().vendorText), 12u);
  EXPECT_TRUE(CPU_flags().hasSse2);  // every x86-64 processor
}

// The clock comes from the system's record when it has one; only without
// one is it measured (cycles of a fifth of a second, five times).
TEST(Cpu, ClockFromTheSystemsRecordElseMeasured) {
  platform::SetProcessorRatedMhzForTesting(3100);
  CPU_redetect(0);
  EXPECT_EQ(CPU_flags().clockHz, 3100000000ull);
  platform::SetProcessorRatedMhzForTesting(0);
  CPU_redetect(0);
  EXPECT_NE(CPU_flags().clockHz, 3100000000ull);
  EXPECT_GT(CPU_flags().clockHz, 100000000ull);  // a measured rate, not the record
  platform::SetProcessorRatedMhzForTesting(-1);
  CPU_redetect(1000);
}

TEST(Cpu, EnvironmentOverridesChooseTheCopyPath) {
  setenv("ISSSE", "0", 1);
  setenv("ISMOVNT", "0", 1);
  CPU_redetect(1000);
  EXPECT_EQ(CPU_flags().hasSse, 0);
  EXPECT_NE(MEM_copyVariant(), MEM_SSE);
  EXPECT_EQ(MEM_copyVariant(), CPU_flags().hasMmx ? MEM_MMX : MEM_PLAIN);
  unsetenv("ISSSE");
  unsetenv("ISMOVNT");
  CPU_redetect(1000);
  EXPECT_EQ(MEM_copyVariant(), MEM_MOVNT);
  EXPECT_EQ(MEM_clearVariant(), MEM_SSE);
}

TEST(Cpu, MeasuredClockIsPlausible) {
  std::uint64_t hz = CPU_measureClock();
  EXPECT_GT(hz, 100000000ull);
  EXPECT_LT(hz, 20000000000ull);
}

TEST(Mem, MoveSetAndClear) {
  std::uint8_t buf[64];
  for (int i = 0; i < 64; ++i) buf[i] = std::uint8_t(i);
  MEM_move(buf + 1, buf, 40);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(buf[i + 1], i);
  MEM_copy(buf, buf + 32, 16);
  EXPECT_EQ(buf[0], 31);

  alignas(8) std::uint8_t m[16];
  std::memset(m, 0xEE, sizeof(m));
  MEM_set(m + 1, 0x11223344u, 0);
  EXPECT_EQ(m[1], 0xEE);
  MEM_set(m + 1, 0x11223344u, 3);  // one byte, then one aligned halfword
  EXPECT_EQ(m[1], 0x44);
  EXPECT_EQ(m[2], 0x44);
  EXPECT_EQ(m[3], 0x33);
  EXPECT_EQ(m[4], 0xEE);
  MEM_set(m + 1, 0xAABBCCDDu, 11);  // byte, halfword, two words
  const std::uint8_t expect[] = {0xEE, 0xDD, 0xDD, 0xCC, 0xDD, 0xCC, 0xBB, 0xAA, 0xDD, 0xCC, 0xBB, 0xAA, 0xEE};
  EXPECT_EQ(0, std::memcmp(m, expect, sizeof(expect)));
  MEM_clear(m, 16);
  for (auto b : m) EXPECT_EQ(b, 0);
}

// ---------------------------------------------------------------------------

int g_runs = 0, g_lateness = -1;
int CountTask(int, int late) {
  ++g_runs;
  g_lateness = late;
  return 4;
}
int EveryRun(int, int) { return 1; }

TEST(SyncTask, SchedulingAgainstTheTaskCount) {
  g_runs = 0;
  SYNCTASK_add(CountTask, 0, 0);
  EXPECT_EQ(SYNCTASK_run(0), 4);
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(SYNCTASK_run(0), 0);  // once per tick
  TIMER_tickForTesting(1);
  EXPECT_EQ(SYNCTASK_run(0), 4);
  EXPECT_EQ(g_runs, 2);
  SYNCTASK_add(CountTask, 3, 2);  // same function: new period and due count
  TIMER_tickForTesting(7);
  SYNCTASK_run(0);
  EXPECT_EQ(g_lateness, 5);
  SYNCTASK_add(EveryRun, -1, 0);
  EXPECT_EQ(SYNCTASK_run(0), 1);
  EXPECT_EQ(SYNCTASK_run(0), 1);
  SYNCTASK_remove(CountTask);
  SYNCTASK_remove(EveryRun);
  EXPECT_EQ(SYNCTASK_run(0), 0);
}

template <int N>
int Nth(int, int) {
  return 0;
}
template <int... N>
void AddMany(std::integer_sequence<int, N...>) {
  (SYNCTASK_add(Nth<N>, 0, 0), ...);
}

TEST(SyncTaskDeathTest, SeventeenthTaskIsFatal) {
  EXPECT_FATAL(AddMany(std::make_integer_sequence<int, 17>()), "SYNCTASK_add - LIST FULL");
}

TEST(Timer, RatesAndPause) {
  EXPECT_EQ(TIMER_init(0), 100);
  EXPECT_EQ(TIMER_getrate(), 100);
  // The count follows the system's millisecond clock, against which the
  // timer schedules its ticks. A busy machine can only deliver ticks late:
  // the count is never ahead of that clock, and whatever it lags catches up
  // (late ticks are counted together), so the lag shrinks back, however long
  // that takes; a wrong period's lag grows without end. A stall of over a
  // second restarts the schedule and drops the ticks it missed, by design:
  // the lag is then measured afresh from there.
  auto followsTheClock = [](std::uint32_t ms, std::uint32_t rate, std::uint32_t slack) {
    std::uint32_t t0 = GetTickCount(), c0 = TIMER_getcount();
    int resyncs = TIMER_resyncs();
    auto due = [&] { return static_cast<std::uint32_t>(std::uint64_t(GetTickCount() - t0) * rate / 1000); };
    // The count is read between two readings of the clock: it lies between
    // what was due at each, give or take the slack.
    std::int64_t ahead = 0, behind = 0;
    auto read = [&] {
      const std::uint32_t before = due(), n = TIMER_getcount() - c0, after = due();
      ahead = std::int64_t(n) - std::int64_t(after) - slack;
      behind = std::int64_t(before) - std::int64_t(n) - slack;
    };
    THR_sleep(ms);
    read();
    EXPECT_LE(ahead, 0) << "ahead of the clock";
    const std::uint32_t until = GetTickCount() + 30000;
    while (behind > 0 && std::int32_t(GetTickCount() - until) < 0) {
      THR_sleep(1);
      if (TIMER_resyncs() != resyncs) {
        t0 = GetTickCount();
        c0 = TIMER_getcount();
        resyncs = TIMER_resyncs();
      }
      read();
      EXPECT_LE(ahead, 0) << "ahead of the clock";
    }
    EXPECT_LE(behind, 0) << "the count fell behind the clock and stayed behind";
  };
  followsTheClock(500, 100, 4);
  // A paused timer stops counting: at most the ticks being counted as the
  // pause began still arrive, in one step; a timer that ignores the pause
  // would count ten in the 100 ms watched here.
  TIMER_pause(true);
  std::uint32_t last = TIMER_getcount();
  int steps = 0;
  for (int i = 0; i < 20; ++i) {
    THR_sleep(5);
    std::uint32_t now = TIMER_getcount();
    steps += now != last;
    last = now;
  }
  EXPECT_LE(steps, 1);
  TIMER_pause(false);

  EXPECT_EQ(TIMER_init(60), 60);
  followsTheClock(1000, 60, 3);
  std::uint32_t c0 = TIMER_getcount();
  TIMER_wait(3);
  EXPECT_GE(TIMER_getcount() - c0, 3u);
  TIMER_stop();
  EXPECT_EQ(TIMER_getrate(), 0);
  TIMER_wait(5);  // a stopped timer does not hang the wait
}

TEST(TimerDeathTest, BadRates) {
  EXPECT_FATAL(TIMER_init(20000), "BAD TIMER FREQUENCY SPECIFIED 20000");
  EXPECT_FATAL(TIMER_init(2000), "CANNOT SUPPORT THIS FREQUENCY");
}

}  // namespace
