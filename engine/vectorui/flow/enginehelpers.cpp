// Shared engine helpers: the mouse-player test, the device slot cursor, the
// end-marked integer array, the pair vector and the fouls thresholds.
#include "engine/vectorui/flow/enginehelpers.h"

#include <cstdlib>
#include <new>

#include "engine/platform/sys/print.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/onpitch/player.h"

// Groups small stateless helpers with two process-wide objects, the device slot cursor and the
// fouls thresholds, each built on the first call of its accessor and shared by its callers. Both
// containers start on storage inside the object and move to a heap block as soon as they need
// more, so data_ either points into the object itself or owns a block that the destructor frees.
// Both also keep one element more than their capacity for an end marker, -1 for integers and {0,
// 0} for pairs.
bool PLAYER_isMouseControlled(const Player* player) {
  if (!player || !player->controller) return false;
  const PadState* pad = PAD_state(player->controller);
  return pad && pad->useMouse != 0;
}

namespace {
bool KindAt(const DeviceSlotIterator& it, std::uint32_t slot) {
  // Without a poller no slot matches, so Advance leaves the cursor where it is and AtEnd answers
  // true for kinds other than 3.
  return it.slotKind && it.slotKind(int(slot)) == it.kind;
}
}  // namespace

void DeviceSlotIterator::Advance(DeviceSlotIterator& it) {
  for (std::uint32_t s = it.slot; s < kSlots; ++s)
    if (KindAt(it, s)) {
      it.slot = s;
      return;
    }
}

bool DeviceSlotIterator::AtEnd(const DeviceSlotIterator& it) {
  // Kind 3 looks at the slot number alone, because its walk visits slots whatever kind the poller
  // reports.
  if (it.kind == 3) return it.slot >= kSlots;
  for (std::uint32_t s = it.slot; s < kSlots; ++s)
    if (KindAt(it, s)) return false;
  return true;
}

DeviceSlotIterator& DEVICE_slotCursor() {
  static DeviceSlotIterator cursor;
  return cursor;
}

std::int32_t* InlineIntArray::AllocSlots(std::int32_t n) {
  auto* block = new (std::nothrow) std::int32_t[std::size_t(n) + 1];
  if (!block) SYS_error("InlineIntArray: no memory for %d integers", n + 1);
  for (std::int32_t i = 0; i <= n; ++i) block[i] = -1;
  return block;
}

InlineIntArray::InlineIntArray(std::int32_t count, std::int32_t fill) {
  if (count < 0) count = 0;
  count_ = capacity_ = count;
  if (count > 0) {
    data_ = AllocSlots(count);
    for (std::int32_t i = 0; i < count; ++i) data_[i] = fill;
  }
  // Written for both storages: with count 0 this is the inline integer, otherwise the extra place
  // behind the last element.
  data_[count] = -1;
}

InlineIntArray::~InlineIntArray() {
  if (!IsInline()) delete[] data_;
}

void InlineIntArray::Swap(InlineIntArray& a, InlineIntArray& b) {
  const bool aInline = a.IsInline(), bInline = b.IsInline();
  std::int32_t* aData = a.data_;
  // An inline array must point at its own inline_, so that address is rebuilt for the new owner;
  // taking over the other's pointer would tie this array to the other object's lifetime.
  a.data_ = bInline ? &a.inline_ : b.data_;
  b.data_ = aInline ? &b.inline_ : aData;
  if (aInline || bInline) {
    const std::int32_t t = a.inline_;
    a.inline_ = b.inline_;
    b.inline_ = t;
  }
  const std::int32_t c = a.count_, k = a.capacity_;
  a.count_ = b.count_;
  a.capacity_ = b.capacity_;
  b.count_ = c;
  b.capacity_ = k;
}

IntPair* CopyPairs(const IntPair* first, const IntPair* last, IntPair* destination) {
  for (; first != last; ++first, ++destination) *destination = *first;
  return destination;
}

void CopyPairsBackward(const IntPair* first, const IntPair* last, IntPair* destination) {
  IntPair* end = destination + (last - first);
  while (last != first) *--end = *--last;
}

void SwapPairs(IntPair& a, IntPair& b) {
  const IntPair t = a;
  a = b;
  b = t;
}

InlinePairVector::~InlinePairVector() {
  if (!IsInline()) delete[] data_;
}

void InlinePairVector::Reserve(std::int32_t n) {
  if (n <= capacity_) return;
  auto* block = new (std::nothrow) IntPair[std::size_t(n) + 1];
  if (!block) SYS_error("InlinePairVector: no memory for %d pairs", n + 1);
  // The pairs are copied before the old block is freed, and data_ changes last because it is the
  // source until then.
  CopyPairs(data_, data_ + count_, block);
  block[count_] = {0, 0};
  if (!IsInline()) delete[] data_;
  data_ = block;
  capacity_ = n;
}

void InlinePairVector::InsertRange(const IntPair* first, const IntPair* last, std::int32_t position) {
  const std::int32_t n = std::int32_t(last - first);
  if (n <= 0) return;
  if (position < 0) position = 0;
  if (position > count_) position = count_;
  if (count_ + n > capacity_) {
    // Growth from 0 gives 1, from 1 gives 3 and from 4 gives 11; a larger insertion takes exactly
    // the places it needs.
    std::int32_t grown = 1 + std::int32_t(2.5 * capacity_);
    if (grown < count_ + n) grown = count_ + n;
    Reserve(grown);
  }
  if (position == count_) {
    CopyPairs(first, last, data_ + count_);
  } else {
    // The tail moves up first, last pair first, since source and target may overlap: inserting 5
    // pairs at 1 of 2 moves pair 1 to place 6.
    CopyPairsBackward(data_ + position, data_ + count_, data_ + position + n);
    CopyPairs(first, last, data_ + position);
  }
  count_ += n;
  data_[count_] = {0, 0};
}

PopupPlayerThresholds::Entry& PopupPlayerThresholds::FindOrAdd(std::int32_t player) {
  for (std::int32_t i = 0; i < count; ++i)
    if (entries[i].player == player) return entries[i];
  if (count < kEntries) {
    entries[count] = {player, 0};
    return entries[count++];
  }
  return entries[0];
}

void PopupPlayerThresholds::Reset() {
  for (Entry& e : entries) e = Entry();
  count = 0;
}

PopupPlayerThresholds& POPUP_thresholds() {
  static PopupPlayerThresholds table;
  return table;
}
