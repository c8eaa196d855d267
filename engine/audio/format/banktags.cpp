// The tag stream's reader and writer.
#include "engine/audio/format/banktags.h"

const int kBankDataOffsetTags[6] = {136, 137, 148, 149, 162, 163};
const int kBankSecondOffsetTags[6] = {26, 38, 39, 40, 41, 42};
const int kBankTempoTags[6] = {152, 153, 154, 155, 164, 165};
const int kBankAngleTags[6] = {156, 157, 158, 159, 166, 167};

// Flipping the sign bit and subtracting it extends the sign: the byte 0xFF gives 255, then 127,
// then -1, while 0x7F gives 255, then 127. Four bytes already fill the word.
std::int32_t BankTagValue(const std::uint8_t* data, std::uint32_t length) {
  if (length < 1 || length > 4) return 0;
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < length; ++i) v = v << 8 | data[i];
  if (length < 4) {
    const std::uint32_t sign = 1u << (8 * length - 1);
    v = (v ^ sign) - sign;
  }
  return std::int32_t(v);
}

int BankTagReader::Next(BankTag& tag) {
  for (;;) {
    if (!at || at >= end) return -1;
    const int t = *at;
    if (t == TAG_PAD) {
      ++at;
      continue;
    }
    if (t == TAG_END) {
      // The end tag is consumed, so another call reads whatever follows it.
      ++at;
      return 0;
    }
    tag = BankTag{t, nullptr, 0, 0};
    if (t == TAG_MARK || t == TAG_END_LAYER) {
      ++at;
      return 1;
    }
    // Room is measured as a distance from the end, so a huge stored length cannot carry a pointer
    // past the buffer. The position moves only after every check, so a failed call stays on the
    // bad tag and fails again.
    if (end - at < 2) return -1;
    std::uint32_t length = at[1];
    const std::uint8_t* data = at + 2;
    if (length == 255) {
      if (end - data < 4) return -1;
      length = std::uint32_t(data[0]) << 24 | std::uint32_t(data[1]) << 16 | std::uint32_t(data[2]) << 8 | data[3];
      data += 4;
    }
    if (std::size_t(end - data) < length) return -1;
    tag.data = data;
    tag.length = length;
    tag.value = BankTagValue(data, length);
    at = data + length;
    return 1;
  }
}

void BankTagWriter::Value(int tag, std::int32_t value) {
  // The fewest bytes whose sign extension gives the value back.
  int bytes = 1;
  // For example, 127 and -128 take one byte, but 128 takes two, since 0x80 alone reads back as
  // -128.
  while (bytes < 4 && (value < -(std::int64_t(1) << (8 * bytes - 1)) || value >= (std::int64_t(1) << (8 * bytes - 1))))
    ++bytes;
  Value(tag, value, bytes);
}

// The byte count must be 1 to 4, the size of the local buffer.
void BankTagWriter::Value(int tag, std::int32_t value, int bytes) {
  std::uint8_t b[4];
  for (int i = 0; i < bytes; ++i) b[i] = std::uint8_t(std::uint32_t(value) >> (8 * (bytes - 1 - i)));
  Data(tag, b, std::uint32_t(bytes));
}

void BankTagWriter::Data(int tag, const void* data, std::uint32_t length) {
  out_.push_back(std::uint8_t(tag));
  // A length of exactly 255 needs the long form, because that byte value announces it.
  if (length < 255) {
    out_.push_back(std::uint8_t(length));
  } else {
    out_.push_back(255);
    for (int s = 24; s >= 0; s -= 8) out_.push_back(std::uint8_t(length >> s));
  }
  const auto* p = static_cast<const std::uint8_t*>(data);
  out_.insert(out_.end(), p, p + length);
}

void BankTagWriter::AlignedData(int tag, const void* data, std::uint32_t length, std::uint32_t align) {
  // The header's size counts towards the alignment. With 5 bytes written, a short block and an
  // alignment of 4, one pad makes the data start at 8.
  const std::size_t header = length < 255 ? 2 : 6;
  while ((out_.size() + header) % align) out_.push_back(TAG_PAD);
  Data(tag, data, length);
}
