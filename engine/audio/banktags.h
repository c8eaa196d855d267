#pragma once
// The tag stream that sample bank layers and stream headers are written in:
// a tag byte; 252 padding; 255 the end; 253 and 254 markers without data
// (254 ends a layer or header); any other tag a length byte and that many
// data bytes, a length byte of 255 giving a 4-byte big-endian length first.
#include <cstddef>
#include <cstdint>
#include <vector>

enum : int { TAG_PAD = 252, TAG_MARK = 253, TAG_END_LAYER = 254, TAG_END = 255 };

struct BankTag {
  int tag;
  const std::uint8_t* data;
  std::uint32_t length;
  // Data of 1 to 4 bytes read big-endian, sign-extended for 1, 2 and 3
  // bytes; 0 otherwise.
  std::int32_t value;
};

// Reads tags from [at, end). Every length is checked against `end`.
struct BankTagReader {
  const std::uint8_t* at;
  const std::uint8_t* end;
  // 1 with the next tag (markers included), 0 at the end tag (255),
  // -1 when a tag or its data would pass `end` (the reader stops there).
  int Next(BankTag& tag);
};

std::int32_t BankTagValue(const std::uint8_t* data, std::uint32_t length);

// Builds a tag stream (for the bank builder and tests).
class BankTagWriter {
 public:
  // A numeric tag in the fewest big-endian bytes that read back as `value`.
  void Value(int tag, std::int32_t value);
  // A numeric tag in exactly `bytes` bytes.
  void Value(int tag, std::int32_t value, int bytes);
  void Data(int tag, const void* data, std::uint32_t length);
  void Marker(int tag) { out_.push_back(std::uint8_t(tag)); }
  const std::vector<std::uint8_t>& Bytes() const { return out_; }
  std::vector<std::uint8_t>& Bytes() { return out_; }

 private:
  std::vector<std::uint8_t> out_;
};
