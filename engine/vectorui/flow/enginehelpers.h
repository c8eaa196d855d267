#pragma once
// Small shared helpers of the engine: whether a player's user plays with
// the mouse, the cursor over the device manager's six slots, an integer
// array with a -1 end marker, a vector of key/value pairs with one inline
// place, and the HUD's per-player fouls thresholds.
#include <cstdint>

struct Player;

// True when the player is given, a user controls him and that user plays
// with the mouse.
bool PLAYER_isMouseControlled(const Player* player);

// The cursor over the six device slots: slotKind answers the kind of the
// device in a slot (the device manager's pollers). Its users reset the slot
// to 0, take the kind from the filter kind and Advance; then, until AtEnd,
// use the slot, step it by one and Advance again (skipping Advance while
// the kind is 3, so that such a walk meets every slot).
struct DeviceSlotIterator {
  std::int32_t filterKind = 2;
  std::int32_t kind = 2;
  std::int32_t (*slotKind)(int slot) = nullptr;
  std::uint32_t slot = 0;
  static constexpr std::uint32_t kSlots = 6;
  // To the first slot from the current one whose kind is the iterator's;
  // unchanged when none is left.
  static void Advance(DeviceSlotIterator& it);
  static bool AtEnd(const DeviceSlotIterator& it);
};
// The engine's one cursor, set up by the input start with the device
// manager and filter kind 2 (the pads), and walked by the controller
// assigner.
DeviceSlotIterator& DEVICE_slotCursor();

// count integers and the -1 marker at data[count].
class InlineIntArray {
 public:
  InlineIntArray() : InlineIntArray(0, 0) {}
  InlineIntArray(std::int32_t count, std::int32_t fill);
  ~InlineIntArray();
  InlineIntArray(const InlineIntArray&) = delete;
  InlineIntArray& operator=(const InlineIntArray&) = delete;
  // n + 1 integers, each -1. Allocation failure ends the process with a
  // message: the users cannot go on without the block.
  static std::int32_t* AllocSlots(std::int32_t n);
  static void Swap(InlineIntArray& a, InlineIntArray& b);
  std::int32_t count() const { return count_; }
  std::int32_t capacity() const { return capacity_; }
  const std::int32_t* data() const { return data_; }
  std::int32_t* data() { return data_; }
  bool IsInline() const { return data_ == &inline_; }

 private:
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
  std::int32_t inline_ = -1;
  std::int32_t* data_ = &inline_;
};

struct IntPair {
  std::int32_t key;
  std::int32_t value;
  bool operator==(const IntPair&) const = default;
};
IntPair* CopyPairs(const IntPair* first, const IntPair* last, IntPair* destination);
// Copies [first, last) to the places from destination on, last pair first,
// so that a range may move up inside one block.
void CopyPairsBackward(const IntPair* first, const IntPair* last, IntPair* destination);
void SwapPairs(IntPair& a, IntPair& b);

class InlinePairVector {
 public:
  InlinePairVector() = default;
  ~InlinePairVector();
  InlinePairVector(const InlinePairVector&) = delete;
  InlinePairVector& operator=(const InlinePairVector&) = delete;
  void Reserve(std::int32_t n);
  // Inserts [first, last), which must not lie inside this vector, before
  // position (0 to count).
  void InsertRange(const IntPair* first, const IntPair* last, std::int32_t position);
  std::int32_t count() const { return count_; }
  std::int32_t capacity() const { return capacity_; }
  const IntPair* data() const { return data_; }
  bool IsInline() const { return data_ == inline_; }

 private:
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
  IntPair inline_[1] = {{0, 0}};
  IntPair* data_ = inline_;
};

struct PopupPlayerThresholds {
  struct Entry {
    std::int32_t player = -1;
    std::int32_t value = 0;
  };
  static constexpr int kEntries = 32;
  Entry entries[kEntries];
  std::int32_t count = 0;
  // The id's entry; a new one while there is room; entry 0 when full.
  Entry& FindOrAdd(std::int32_t player);
  void Reset();
};
PopupPlayerThresholds& POPUP_thresholds();
