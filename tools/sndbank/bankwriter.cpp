// The bank's layout: data before the sounds, so that the layers' data
// offsets are known when their tags are written.
#include "tools/sndbank/bankwriter.h"

namespace {
void PutLe(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
}  // namespace

// DataStart is a multiple of 4, so aligning within data_ also aligns within the bank. With two
// sounds the data starts at 28; after a first piece of 5 bytes, the next gets offset 36.
std::uint32_t BankWriter::AddData(const void* data, std::size_t bytes) {
  data_.resize((data_.size() + 3) & ~std::size_t(3));
  const auto offset = std::uint32_t(DataStart() + data_.size());
  const auto* p = static_cast<const std::uint8_t*>(data);
  data_.insert(data_.end(), p, p + bytes);
  return offset;
}

// Leaves the writer unchanged; the header fields that depend on the sounds' place and size are
// filled in last.
std::vector<std::uint8_t> BankWriter::Build() const {
  std::vector<std::uint8_t> b(DataStart(), 0);
  const char magic[6] = {'S', 'B', 'N', 'K', 0, 1};
  for (int i = 0; i < 6; ++i) b[std::size_t(i)] = std::uint8_t(magic[i]);
  PutLe(b, 6, std::uint32_t(count_), 2);
  b.insert(b.end(), data_.begin(), data_.end());
  const std::size_t first = b.size();
  for (int i = 0; i < count_; ++i) {
    const auto& s = sounds_[std::size_t(i)];
    // The table was zeroed at the start, so skipping an empty sound leaves its offset 0.
    if (s.empty()) continue;
    b.resize((b.size() + 3) & ~std::size_t(3));
    const std::size_t entry = 0x14 + 4 * std::size_t(i);
    // The offset counts from the table entry itself, not from the bank's start, and must be taken
    // after the alignment above.
    PutLe(b, entry, std::uint32_t(b.size() - entry), 4);
    b.insert(b.end(), 4, 0);
    b.insert(b.end(), s.begin(), s.end());
  }
  PutLe(b, 8, std::uint32_t(first), 4);
  // This size covers the sounds with the padding between them, but not the sample data.
  PutLe(b, 12, std::uint32_t(b.size() - first), 4);
  return b;
}
