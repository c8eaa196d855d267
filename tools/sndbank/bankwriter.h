#pragma once
// Lays out a sample bank: the header, the sound offset table, the sample
// data, then each sound (4 unread bytes and its layers' tag stream).
#include <cstddef>
#include <cstdint>
#include <vector>

class BankWriter {
 public:
  explicit BankWriter(int soundCount) : count_(soundCount), sounds_(std::size_t(soundCount)) {}
  // Appends sample data (at a 4-byte boundary); its offset from the bank's
  // start, which layer tags then name.
  std::uint32_t AddData(const void* data, std::size_t bytes);
  // The tag stream of sound `index` (its layers, each ended by 254, then
  // 255); a sound left empty has offset 0.
  void SetSound(int index, std::vector<std::uint8_t> tags) { sounds_[std::size_t(index)] = std::move(tags); }
  std::vector<std::uint8_t> Build() const;

 private:
  std::size_t DataStart() const { return 0x14 + 4 * std::size_t(count_); }
  int count_;
  std::vector<std::uint8_t> data_;
  std::vector<std::vector<std::uint8_t>> sounds_;
};
