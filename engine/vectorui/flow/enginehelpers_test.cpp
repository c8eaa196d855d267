// Tests of the shared engine helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/vectorui/flow/enginehelpers.h"

namespace {

// Copies the counted pairs and leaves out the {0, 0} end marker, so a comparison checks order and
// length together.
std::vector<IntPair> Pairs(const InlinePairVector& v) { return {v.data(), v.data() + v.count()}; }

TEST(InlineIntArray, EndMarkerAndSwap) {
  InlineIntArray empty;
  EXPECT_TRUE(empty.IsInline());
  EXPECT_EQ(empty.data()[0], -1);
  InlineIntArray three(3, 7);
  EXPECT_EQ(std::vector<std::int32_t>(three.data(), three.data() + 4), (std::vector<std::int32_t>{7, 7, 7, -1}));
  // Swapping an inline array with a heap one is the delicate case: the block changes owner, while
  // the emptied side has to point at its own inline marker again.
  InlineIntArray::Swap(empty, three);
  EXPECT_FALSE(empty.IsInline());
  EXPECT_EQ(empty.count(), 3);
  EXPECT_EQ(empty.data()[3], -1);
  EXPECT_TRUE(three.IsInline());
  EXPECT_EQ(three.count(), 0);
  EXPECT_EQ(three.data()[0], -1);
}

TEST(InlinePairVector, GrowthAndOrder) {
  InlinePairVector v;
  EXPECT_TRUE(v.IsInline());
  const IntPair one[] = {{1, 10}};
  v.InsertRange(one, one + 1, 0);
  EXPECT_EQ(v.capacity(), 1);
  const IntPair two[] = {{2, 20}};
  v.InsertRange(two, two + 1, 1);
  EXPECT_EQ(v.capacity(), 3);  // 1 + 2.5 x 1
  InlinePairVector w;
  w.Reserve(2);
  const IntPair ab[] = {{1, 1}, {9, 9}};
  w.InsertRange(ab, ab + 2, 0);
  const IntPair five[] = {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
  // Two pairs plus five need 7 places, while the growth rule offers 1 + 5 = 6, so the need
  // decides. Inserting at 1 also makes {9, 9} move up behind the new pairs.
  w.InsertRange(five, five + 5, 1);
  EXPECT_EQ(w.capacity(), 7);  // count + n beats 1 + 2.5 x 2
  EXPECT_EQ(Pairs(w), (std::vector<IntPair>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {9, 9}}));
  InlinePairVector x;
  x.Reserve(4);
  x.InsertRange(ab, ab + 2, 0);
  // Here 2 + 3 = 5 exceeds capacity 4, and the growth rule's 11 wins over the need.
  x.InsertRange(five, five + 3, 2);
  EXPECT_EQ(x.capacity(), 11);  // 1 + 2.5 x 4
}

TEST(PopupPlayerThresholds, FindOrAdd) {
  PopupPlayerThresholds t;
  t.FindOrAdd(5).value = 3;
  EXPECT_EQ(&t.FindOrAdd(5), &t.entries[0]);
  // Id 5 and these 31 ids fill the 32 entries, so the next unknown id, 999, is answered with entry
  // 0 and reads the 3 stored for id 5.
  for (int id = 100; id < 131; ++id) t.FindOrAdd(id);
  EXPECT_EQ(t.count, 32);
  EXPECT_EQ(&t.FindOrAdd(999), &t.entries[0]);
  EXPECT_EQ(t.FindOrAdd(999).value, 3);
  t.Reset();
  PopupPlayerThresholds::Entry& e = t.FindOrAdd(7);
  EXPECT_EQ(&e, &t.entries[0]);
  EXPECT_EQ(e.value, 0);
  EXPECT_EQ(t.entries[1].player, -1);
}

std::int32_t g_kinds[6];
std::int32_t KindOf(int slot) { return g_kinds[slot]; }

TEST(DeviceSlotIterator, Walk) {
  const std::int32_t kinds[6] = {1, 2, 1, 2, 1, 1};
  std::copy(kinds, kinds + 6, g_kinds);
  DeviceSlotIterator it;
  it.slotKind = &KindOf;
  std::vector<std::uint32_t> visited;
  it.slot = 0;
  // The walk follows the cursor's contract: reset the slot, take the kind from the filter,
  // Advance, then step by one before each further Advance. Without the step it would stay on slot
  // 1.
  it.kind = it.filterKind;
  DeviceSlotIterator::Advance(it);
  while (!DeviceSlotIterator::AtEnd(it)) {
    visited.push_back(it.slot);
    ++it.slot;
    DeviceSlotIterator::Advance(it);
  }
  EXPECT_EQ(visited, (std::vector<std::uint32_t>{1, 3}));
  EXPECT_EQ(it.slot, 4u);  // unchanged once no slot is left
  it.slot = 6;
  for (std::int32_t k : {1, 2, 3}) {
    it.kind = k;
    EXPECT_TRUE(DeviceSlotIterator::AtEnd(it));
    DeviceSlotIterator::Advance(it);
    EXPECT_EQ(it.slot, 6u);
  }
}

TEST(PlayerMouse, NullSafe) { EXPECT_FALSE(PLAYER_isMouseControlled(nullptr)); }

}  // namespace
