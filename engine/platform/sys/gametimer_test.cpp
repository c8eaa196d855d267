/*
 * Checks the timer list, the master timer and CustomTimer_run, mostly against a counter that the
 * tests move by hand. The fixture installs that counter and then creates the master timer; Step
 * moves the counter and lets one update turn the ticks into master time, after which a test runs
 * its timers and looks at due, fired and the skipped periods. The TimerHandleTest cases need no
 * master timer, and the last test uses the real counter.
 */
#include "engine/platform/sys/gametimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A 10 MHz counter that only moves when the test moves it.
struct TestClock {
  static constexpr std::uint32_t kHz = 10000000;
  std::uint32_t count = 0x12345678;
  int yields = 0;
  // Adding 0.5 rounds to the nearest tick, so a product just under a whole number does not lose
  // one.
  void Advance(double seconds) { count += std::uint32_t(seconds * kHz + 0.5); }
};

class GameTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MasterTimerClock c;
    c.read = [](void* u) { return static_cast<TestClock*>(u)->count; };
    c.yield = [](void* u) { ++static_cast<TestClock*>(u)->yields; };
    c.user = &clock;
    c.frequency = TestClock::kHz;
    // Has to precede the create, which copies the installed clock.
    MasterTimer_setClock(c);
    ASSERT_EQ(MasterTimer_create(0), MASTERTIMER_SOURCE_COUNTER);
  }
  void TearDown() override {
    MasterTimer_delete();
    // A null read puts the real counter back for tests outside the fixture.
    MasterTimer_setClock(MasterTimerClock{});
  }
  void Step(double seconds) {
    clock.Advance(seconds);
    MasterTimer_update();
  }
  TestClock clock;
};

class CountingTimer : public Arch::TimerHandle {
 public:
  CountingTimer(int rate, int maxPerRun, bool resync, int failAt = -1)
      : TimerHandle(rate, maxPerRun, resync), failAt_(failAt) {}
  // The count goes up even when the firing fails. failAt 0 fails the first call; -1 never matches,
  // as fired starts at 0.
  bool Fire() override { return fired++ != failAt_; }
  int fired = 0;

 private:
  int failAt_;
};

TEST(TimerHandleTest, ShiftAllMovesEveryHandleOnTheList) {
  Arch::TimerHandle::ShiftAll(15.0f);  // nothing on the list: nothing happens
  struct Case {
    const char* name;
    float due, expected;
  };
  const Case cases[] = {{"past the wrap", 15.5f, 0.5f}, {"before the wrap", 3.0f, -12.0f}, {"at zero", 0.0f, -15.0f}};
  // The list links handles by address, so each lives in its own allocation and stays put when the
  // vector grows or erases.
  std::vector<std::unique_ptr<Arch::CustomTimer>> timers;
  for (const Case& c : cases) {
    timers.push_back(std::make_unique<Arch::CustomTimer>(1, 1, false));
    timers.back()->due = c.due;
  }
  Arch::TimerHandle::ShiftAll(15.0f);
  for (std::size_t i = 0; i < timers.size(); ++i) EXPECT_FLOAT_EQ(timers[i]->due, cases[i].expected) << cases[i].name;
  timers.erase(timers.begin() + 1);  // a handle leaves the list when deleted
  int onList = 0;
  for (auto* h = Arch::TimerHandle::First(); h; h = h->next) ++onList;
  EXPECT_EQ(onList, 2);
  EXPECT_EQ(Arch::TimerHandle::First(), timers.back().get()) << "newest first";
}

TEST(TimerHandleTest, SetRateSetsThePeriod) {
  Arch::CustomTimer t(60, 1, false);
  t.SetRate(4);
  EXPECT_FLOAT_EQ(t.period, 0.25f);
  EXPECT_EQ(t.GetRate(), 4);
  t.dropped = 7;
  EXPECT_EQ(t.GetSkippedPeriods(), 7);
}

TEST_F(GameTimerTest, UpdateYieldsBelowTheSmallestStep) {
  MasterTimer* m = MasterTimer_get();
  EXPECT_EQ(m->minDelta, TestClock::kHz / 6000);
  clock.count += m->minDelta;  // exactly the smallest step: not time passing
  MasterTimer_update();
  EXPECT_EQ(clock.yields, 1);
  EXPECT_EQ(m->time, 0.0f);
  // The earlier ticks were kept, so 1667 have now elapsed against a minDelta of 1666.
  clock.count += 1;
  MasterTimer_update();
  EXPECT_EQ(clock.yields, 1);
  EXPECT_GT(m->time, 0.0f);
}

TEST_F(GameTimerTest, PausedTimeStandsStill) {
  MasterTimer_get()->paused = 1;
  Step(1.0);
  EXPECT_EQ(MasterTimer_time(), 0.0f);
  MasterTimer_get()->paused = 0;
  Step(1.0);
  EXPECT_NEAR(MasterTimer_time(), 1.0f, 1e-4f);  // the paused second is not caught up
}

TEST_F(GameTimerTest, CounterWrapIsTakenModulo32Bits) {
  clock.count = 0xFFFFFF00u;
  // Makes the new count the baseline, 256 ticks short of the wrap; the 5,000,000 ticks of the step
  // then end at 4,999,744.
  MasterTimer_reset();
  Step(0.5);  // crosses 2^32
  EXPECT_NEAR(MasterTimer_time(), 0.5f, 1e-4f);
}

TEST_F(GameTimerTest, WrapAt15SecondsKeepsDueDistancesAndFiresNothingTwice) {
  CountingTimer t(10, 1, false);
  Arch::CustomTimer later(1, 1, false);
  later.due = 14.0f;
  // Run across the wrap at small steps; a 10 Hz timer fires once a period.
  for (int i = 0; i < 1995; ++i) {
    Step(0.01);
    CustomTimer_run(&t);
  }
  EXPECT_LT(MasterTimer_time(), 15.0f);
  EXPECT_NEAR(MasterTimer_time(), 4.95f, 0.01f);
  EXPECT_EQ(t.fired, 200);  // due at 0, 0.1, ... 19.9: none lost, none twice
  EXPECT_NEAR(later.due, -1.0f, 1e-3f);  // shifted with the time
}

TEST_F(GameTimerTest, RunAtMaxPerRunDropsTheBacklog) {
  CountingTimer t(30, 10, false);
  // Due at 0, 1/30 and so on up to 30/30. Ten firings leave due at 1/3 s, and the remainder is
  // counted as skipped.
  Step(1.0);  // 31 firings due
  EXPECT_EQ(CustomTimer_run(&t), 10);
  const float now = MasterTimer_time();
  EXPECT_EQ(t.GetSkippedPeriods(), int((now - 10.0f / 30.0f) * 30.0f));
  EXPECT_FLOAT_EQ(t.due, now + t.period);
  EXPECT_EQ(CustomTimer_run(&t), 0) << "the backlog is gone";
}

TEST_F(GameTimerTest, SingleFiringTimersKeepTheirBacklog) {
  CountingTimer t(30, 1, false);
  Step(1.0);
  // The firing moves due only from 0 to 1/30, far behind the master time of 1 s.
  EXPECT_EQ(CustomTimer_run(&t), 1);
  EXPECT_EQ(t.GetSkippedPeriods(), 0);
  EXPECT_EQ(CustomTimer_run(&t), 1);  // still due
}

TEST_F(GameTimerTest, ResyncAfterAnyFiringEvenAFailedOne) {
  CountingTimer t(30, 5, true, /*failAt=*/0);
  Step(0.11);  // 4 firings due
  // The failure ends the loop with due at 1/30, yet resync still applies: (0.11 - 0.033) * 30 is
  // about 2.3, cut to 2.
  EXPECT_EQ(CustomTimer_run(&t), 0);
  EXPECT_EQ(t.fired, 1);
  EXPECT_FLOAT_EQ(t.due, MasterTimer_time() + t.period);
  EXPECT_EQ(t.GetSkippedPeriods(), 2);  // 0.11 s less the one fired period, at 30 Hz
}

TEST_F(GameTimerTest, ResetMakesEveryHandleDueNow) {
  Arch::CustomTimer a(1, 1, false);
  a.due = 9.0f;
  Step(3.0);
  MasterTimer_reset();
  EXPECT_EQ(MasterTimer_time(), 0.0f);
  EXPECT_EQ(a.due, 0.0f);
  // Due and time are both 0, and IsDue counts equality as due.
  EXPECT_TRUE(a.IsDue());
}

TEST(MasterTimerSourceTest, RealCounterIsChosenAndRuns) {
  // The argument asks for milliseconds but is overridden, because the source follows from the
  // clock that create finds.
  EXPECT_EQ(MasterTimer_create(5), MASTERTIMER_SOURCE_COUNTER);
  EXPECT_EQ(MasterTimer_get()->frequency, 10000000u);
  EXPECT_EQ(MasterTimer_create(5), MASTERTIMER_SOURCE_COUNTER) << "one per process";
  MasterTimer_delete();
  EXPECT_EQ(MasterTimer_get(), nullptr);
}

}  // namespace
