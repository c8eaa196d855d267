// The recently used lists: ring order, the oldest dropped when full, a
// touch moving a held value to the newest place, removal, and the item
// ids compared as 16-bit values.
#include "engine/sim/ai/recentlists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <class L>
std::vector<int> Values(const L& l) {
  std::vector<int> v;
  for (int i = 0; i < l.Count(); ++i) v.push_back(l.At(i));
  return v;
}

TEST(teamai_services_RecentLists, AFullListForgetsTheOldest) {
  RecentValueList l;
  l.Clear();
  for (int v = 1; v <= 23; ++v) l.Touch(v);
  EXPECT_EQ(l.Count(), 22);
  EXPECT_FALSE(l.Contains(1));
  EXPECT_TRUE(l.Contains(2));
  EXPECT_EQ(Values(l).front(), 2);
  EXPECT_EQ(Values(l).back(), 23);
  // Touching the oldest of the full list moves it to the newest place and
  // drops nothing.
  l.Touch(2);
  EXPECT_EQ(l.Count(), 22);
  EXPECT_EQ(Values(l).front(), 3);
  EXPECT_EQ(Values(l).back(), 2);
  // The newest touched again changes nothing.
  const std::vector<int> before = Values(l);
  const std::int32_t head = l.Head();
  l.Touch(2);
  EXPECT_EQ(Values(l), before);
  EXPECT_EQ(l.Head(), head);
}

TEST(teamai_services_RecentLists, TouchAndRemoveKeepTheOrder) {
  RecentItemIdList l;
  l.Clear();
  for (int v : {5, 6, 7, 8}) l.Touch(v);
  l.Touch(6);
  EXPECT_EQ(Values(l), std::vector<int>({5, 7, 8, 6}));
  l.Remove(7);
  EXPECT_EQ(Values(l), std::vector<int>({5, 8, 6}));
  l.Remove(99);
  EXPECT_EQ(Values(l), std::vector<int>({5, 8, 6}));
  // Item ids are 16-bit: 65537 is 1.
  l.Touch(65537);
  EXPECT_TRUE(l.Contains(1));
  EXPECT_EQ(l.Find(1), l.Find(65537));
  // Removing the only value leaves an empty list with its head in place.
  RecentItemIdList one;
  one.Clear();
  for (int v = 0; v < 61; ++v) one.Touch(v);
  for (int v = 1; v < 60; ++v) one.Remove(v);
  const std::int32_t head = one.Head();
  ASSERT_EQ(one.Count(), 1);
  one.Remove(60);
  EXPECT_EQ(one.Count(), 0);
  EXPECT_EQ(one.Head(), head);
  EXPECT_EQ(one.Find(60), -1);
}

}  // namespace
