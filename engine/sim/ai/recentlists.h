#pragma once
// Two fixed-capacity ring lists that remember the most recently used values,
// newest last, and forget the oldest when full: 22 int32 values
// (RecentValueList) and 60 item ids compared as int16 (RecentItemIdList).
// Header-only, so that any library can keep one without a link dependency.
#include <cstdint>

template <class T, int N>
class RecentList {
 public:
  static constexpr int kCapacity = N;

  void Clear() {
    for (int i = 0; i < N; ++i) values_[i] = 0;
    count_ = 0;
    head_ = 0;
  }
  // The storage index of the value, searched oldest to newest; -1 when it
  // is not held.
  std::int32_t Find(std::int32_t value) const {
    const T v = static_cast<T>(value);
    for (int i = 0; i < count_; ++i) {
      const int at = (head_ + i) % N;
      if (values_[at] == v) return at;
    }
    return -1;
  }
  bool Contains(std::int32_t value) const { return Find(value) != -1; }
  // Makes the value the newest: a held value moves there, a new one is
  // appended (the oldest dropped when the list is full).
  void Touch(std::int32_t value) {
    const std::int32_t b = Find(value);
    if (b < 0) {
      if (count_ == N) {
        head_ = (head_ + 1) % N;
        count_ = N - 1;
      }
      values_[(head_ + count_) % N] = static_cast<T>(value);
      ++count_;
      return;
    }
    const int k = Newer(b);
    if (k <= 0) return;
    ShiftDown(b, k);
    values_[(head_ + count_ - 1) % N] = static_cast<T>(value);
  }
  // Forgets the value when it is held.
  void Remove(std::int32_t value) {
    const std::int32_t b = Find(value);
    if (b < 0) return;
    ShiftDown(b, Newer(b));
    --count_;
  }
  std::int32_t Count() const { return count_; }
  std::int32_t Head() const { return head_; }
  // The i-th value, oldest first.
  T At(int i) const { return values_[(head_ + i) % N]; }

 private:
  // Entries newer than the one at storage index b.
  int Newer(std::int32_t b) const {
    const int unwrapped = b < head_ ? b + N : b;
    return head_ + count_ - unwrapped - 1;
  }
  // Each of the k entries after b moves one place toward the oldest.
  void ShiftDown(std::int32_t b, int k) {
    for (int i = 0; i < k; ++i) values_[(b + i) % N] = values_[(b + i + 1) % N];
  }

  T values_[N];
  std::int32_t count_ = 0;
  std::int32_t head_ = 0;
};

using RecentValueList = RecentList<std::int32_t, 22>;
using RecentItemIdList = RecentList<std::int16_t, 60>;
