// The generic updates on the button entries: fire once, tap only and press
// and release, driven through the dispatch tick by tick.
#include <gtest/gtest.h>

#include <vector>

#include "engine/sim/match/rules/charge.h"

namespace {

std::vector<int>& HandlerCalls() {
  static std::vector<int> calls;
  return calls;
}
void HandlerAction1(Player*, void*) { HandlerCalls().push_back(1); }
void HandlerAction2(Player*, void*) { HandlerCalls().push_back(2); }

struct HandlerBinding {
  ButtonUpdate update;
  int binds = 0;
};
void HandlerBinder(ButtonEntry* e, Player* p, void* context) {
  auto* b = static_cast<HandlerBinding*>(context);
  ++b->binds;
  USER_bindEntry(e, b->update, p, HandlerAction1, HandlerAction2);
}

class teamai_services_ControlHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    HandlerCalls().clear();
    USER_createButtonEntries(entries);
  }
  // One dispatch with the pass entry (2) at the value.
  void Tick(std::int32_t value) {
    current[2] = value;
    USER_dispatchEntries(entries, kButtonEntries, previous, current, 1, HandlerBinder, nullptr, &binding);
    previous[2] = value;
  }
  // Press, hold for `held` dispatches after the press, release.
  void Tap(int held) {
    Tick(255);
    for (int i = 0; i < held; ++i) Tick(255);
    Tick(0);
  }
  ButtonEntry entries[kButtonEntries];
  std::int32_t previous[kButtonEntries] = {}, current[kButtonEntries] = {};
  HandlerBinding binding{nullptr};
};

TEST_F(teamai_services_ControlHandlers, FireOnceRunsInTheDispatchThatBindsIt) {
  binding.update = CTRLHANDLER_fireOnce;
  Tick(255);
  EXPECT_EQ(HandlerCalls(), std::vector<int>({1}));
  EXPECT_EQ(entries[2].update, nullptr);
  // Held on: no new edge, no second call.
  Tick(255);
  EXPECT_EQ(binding.binds, 1);
}

TEST_F(teamai_services_ControlHandlers, ATapFiresOnlyWhenReleasedWithinTenTicks) {
  binding.update = CTRLHANDLER_tapOnly;
  // Released when the count reads 10 (press at 0, held 9 more): fires.
  Tap(9);
  EXPECT_EQ(HandlerCalls(), std::vector<int>({1}));
  // Held until the count passes 10: ends without firing; the release
  // after it is no press.
  HandlerCalls().clear();
  Tick(255);
  for (int i = 0; i < 10; ++i) Tick(255);
  EXPECT_NE(entries[2].update, nullptr);
  Tick(255);
  EXPECT_EQ(entries[2].update, nullptr);
  Tick(0);
  EXPECT_TRUE(HandlerCalls().empty());
  EXPECT_EQ(binding.binds, 2);
}

TEST_F(teamai_services_ControlHandlers, PressAndReleaseCallsBothEnds) {
  binding.update = CTRLHANDLER_pressAndRelease;
  Tick(255);
  Tick(255);
  EXPECT_EQ(HandlerCalls(), std::vector<int>({1}));
  Tick(0);
  EXPECT_EQ(HandlerCalls(), std::vector<int>({1, 2}));
  EXPECT_EQ(entries[2].update, nullptr);
}

TEST_F(teamai_services_ControlHandlers, ACancelledEntryNeitherBindsNorAdvances) {
  binding.update = CTRLHANDLER_pressAndRelease;
  Tick(255);
  const std::int32_t ticks = entries[2].ticksHeld;
  USER_cancelButtonEntry(&entries[2]);
  Tick(0);
  EXPECT_EQ(entries[2].ticksHeld, ticks);
  EXPECT_EQ(HandlerCalls(), std::vector<int>({1}));
  // A button held since before the list was made is no press.
  SetUp();
  previous[2] = 255;
  Tick(255);
  EXPECT_EQ(binding.binds, 1);
}

}  // namespace
