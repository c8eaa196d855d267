#include "engine/data/db/update.h"

#include <cstring>

namespace Tabrin::Database {

void WriteBits(std::uint8_t* bytes, std::int32_t bit, std::int32_t w, std::uint32_t v) {
  for (std::int32_t i = 0; i < w; ++i) {
    std::int32_t pos = bit + i;
    std::uint8_t mask = std::uint8_t(0x80u >> (pos % 8));
    bool on = (v >> (w - 1 - i)) & 1u;
    if (on)
      bytes[pos / 8] |= mask;
    else
      bytes[pos / 8] &= std::uint8_t(~mask);
  }
}

void TypedAttribUpdateImpl<int>::Write(std::uint8_t* rowBytes, std::uint8_t*, std::uint32_t) {
  if (table_ == kNoTable || !rowBytes || info_.byteOffset < 0) return;
  // A full-width field at bit 0 is a plain little-endian word; a packed field
  // anywhere else (a 32-bit one too) is written as its bits.
  if (info_.type == COLUMN_INT || (info_.bitWidth == 32 && info_.bitOffset == 0)) {
    std::uint32_t v = std::uint32_t(pending_);
    std::uint8_t* p = rowBytes + info_.byteOffset;
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
    return;
  }
  if (info_.type != COLUMN_PACKED || info_.bitWidth < 1 || info_.bitWidth > 32) return;
  if (pending_ < info_.minimum) pending_ = info_.minimum;
  if (pending_ > info_.maximum) pending_ = info_.maximum;
  std::uint32_t v = std::uint32_t(pending_) - std::uint32_t(info_.minimum);
  WriteBits(rowBytes + info_.byteOffset, info_.bitOffset, info_.bitWidth, v);
}

void AttribAssignment<int>::Prepare(std::uint32_t table, std::uint32_t) {
  TableDescriptor d(table);
  std::int32_t c = d.FindColumn(column_.c_str());
  if (c < 0) return;
  ColumnInfo ci = d.GetColumnInfo(c);
  // A field that a damaged descriptor places beyond the row is not written.
  if (std::int64_t(ci.byteOffset) + (ci.bitOffset + ci.bitWidth + 7) / 8 > d.RowSize()) return;
  table_ = table;
  info_ = ci;
  pending_ = value_;
}

const ShortString& NoAttribUpdate::ColumnName() const {
  static const ShortString empty;
  return empty;
}

NoAttribUpdate& NoUpdate() {
  static NoAttribUpdate u;
  return u;
}

NoAttribUpdate& NoInsertUpdate() {
  static NoAttribUpdate u;
  return u;
}

bool IsPlaceholder(const AttribUpdate* u) {
  return !u || u == &NoUpdate() || u == &NoInsertUpdate() || dynamic_cast<const NoAttribUpdate*>(u) != nullptr;
}

}  // namespace Tabrin::Database
