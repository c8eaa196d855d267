// The item notices' choreography against scripted item records: first
// places, two notices triggered together, the slide-in after an expiry, the
// blink and its hold; the image cache's order, replacement and limit.
#include "engine/hud/elements/itemnotices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/hud/elements/screenspace.h"
#include "engine/sim/match/manage/items.h"

namespace {

using namespace ItemNotices;

float g_itemNow = 10.0f;
bool g_itemBlink = false, g_itemHold = false;

struct ItemNoticesTest : ::testing::Test {
  std::unique_ptr<ItemRecord[]> items{new ItemRecord[4]()};
  void SetUp() override {
    HUD_updateLayout();
    for (int i = 0; i < 4; ++i) items[i].state = ITEM_READY;
    g_itemNow = 10.0f;
    g_itemBlink = g_itemHold = false;
    SetClock([] { return g_itemNow; });
    SetFlagSources([](const ItemRecord&) { return g_itemBlink; }, [](const ItemRecord&) { return g_itemHold; });
    for (int i = 0; i < 4; ++i) {
      items[i].type = i;
      std::snprintf(items[i].name, sizeof items[i].name, "data2/gui/hud/items/item%d", i);
    }
    ASSERT_TRUE(Load(items.get()));
  }
  void TearDown() override {
    Free();
    SetClock(nullptr);
    SetFlagSources(nullptr, nullptr);
  }
  ItemNotice& N(int i) { return Renderer().notices[i]; }
  float Right() const { return HUD_layout().marginRight - 16.0f; }
  float Top() const { return HUD_layout().marginTop; }
};

TEST_F(ItemNoticesTest, FirstPlacesInTheTopRow) {
  Update(true);
  for (int n = 0; n < 4; ++n) {
    EXPECT_FLOAT_EQ(N(n).x, HUD_layout().marginLeft + 28.0f + 24.0f * float(n)) << n;
    EXPECT_FLOAT_EQ(N(n).y, Top() + 2.0f) << n;
    EXPECT_EQ(N(n).state, kWaiting);
  }
}

TEST_F(ItemNoticesTest, TwoTriggeredTogetherTakeTheRowOneAfterTheOther) {
  Update(true);
  items[1].state = items[2].state = ITEM_ACTIVE;
  int bothRising = 0;
  for (int step = 0; step < 400; ++step) {
    Update(true);
    bothRising += N(1).state == kMoving && N(1).phase == kRise && N(2).state == kMoving && N(2).phase == kRise;
    // While sliding, the left one never comes closer than 18 units.
    if (N(1).phase == kSlide && N(2).phase == kSlide && std::abs(N(1).y - N(2).y) <= 18.0f)
      EXPECT_LE(N(1).x, N(2).x - 18.0f + 0.001f) << step;
  }
  EXPECT_EQ(bothRising, 0) << "one notice rises at a time";
  ASSERT_EQ(N(1).state, kParked);
  ASSERT_EQ(N(2).state, kParked);
  EXPECT_FLOAT_EQ(N(1).y, Top());
  EXPECT_FLOAT_EQ(N(1).x, Right());  // the left one rose last, at the margin
  EXPECT_LE(N(2).x, Right() - 18.0f);  // the first one was pushed left
  EXPECT_FALSE(Renderer().row);
  EXPECT_FALSE(AnyMoving());
  // The untouched notices still wait in the row.
  EXPECT_EQ(N(0).state, kWaiting);
  // When the right one expires, the parked one on its left slides in.
  items[1].state = ITEM_SPENT;
  for (int step = 0; step < 100; ++step) Update(true);
  EXPECT_EQ(N(1).state, kNone);
  EXPECT_FLOAT_EQ(N(2).x, Right());
}

TEST_F(ItemNoticesTest, BlinkRisesOverASecondAndHoldKeepsItsEnd) {
  g_itemBlink = true;
  Update(true);
  g_itemNow += 0.5f;
  Update(true);
  EXPECT_EQ(N(0).alpha, 128);
  g_itemNow += 0.75f;  // 1.25 s: the second ended, the direction turns
  Update(true);
  EXPECT_EQ(N(0).blinkDirection, -1);
  EXPECT_FLOAT_EQ(N(0).blinkStart, g_itemNow - 0.25f);
  // With the hold flag the alpha of the end of the first second stays.
  Free();
  ASSERT_TRUE(Load(items.get()));
  g_itemHold = true;
  Update(true);
  g_itemNow += 1.0f;
  Update(true);
  const std::int32_t end = N(0).alpha;
  EXPECT_EQ(end, 256);
  g_itemNow += 3.3f;
  Update(true);
  EXPECT_EQ(N(0).alpha, end);
  EXPECT_EQ(N(0).blinkDirection, 1);
}

TEST(ItemImageCacheTest, SortedByHashWithReplacementAndAFourEntryLimit) {
  ItemImageCache cache;
  const char* names[] = {"d", "b", "a", "c"};
  for (const char* n : names) EXPECT_TRUE(cache.Insert(n, std::make_unique<GWLAB::ImageSprite>()));
  EXPECT_EQ(cache.Count(), 4);
  for (int i = 1; i < 4; ++i) EXPECT_LT(cache.At(i - 1).hash, cache.At(i).hash);
  for (const char* n : names) {
    ASSERT_NE(cache.Find(n), nullptr) << n;
    EXPECT_EQ(cache.Find(n)->hash, NameHash(n));
  }
  EXPECT_FALSE(cache.Contains("e"));
  auto extra = std::make_unique<GWLAB::ImageSprite>();
  EXPECT_FALSE(cache.Insert("e", std::move(extra)));
  EXPECT_NE(extra, nullptr);  // a refused image stays with the caller
  EXPECT_EQ(NameHash(""), 0u);
  EXPECT_EQ(NameHash("a"), 97u * 33u);
}

}  // namespace
