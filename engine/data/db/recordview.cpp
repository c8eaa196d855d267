// A database record's name table and value slots, in either mode.
#include "engine/data/db/recordview.h"

#include <cstring>

#include "engine/data/db/dbfile.h"

namespace Tabrin::Database {


RecordView::RecordView(Translate translate, std::uint32_t base) : direct_(false), translate_(translate) {
  bases_[0] = base;
}

std::uint32_t RecordView::Word(const void* record, std::uint32_t byteOffset) const {
  if (direct_) {
    std::uint32_t w = 0;
    if (record) std::memcpy(&w, static_cast<const std::uint8_t*>(record) + byteOffset, sizeof w);
    return w;
  }
  const std::uint32_t* p = translate_ ? translate_(bases_[depth_] + byteOffset) : nullptr;
  return p ? *p : 0;
}

std::uint32_t RecordView::NameTable(const void* record) const { return Word(record, 12); }

std::uint32_t RecordView::Slot(const void* record, std::int32_t index) const {
  return index < 0 ? 0 : Word(record, 16 + 4 * std::uint32_t(index));
}

std::int32_t RecordView::FindName(const void* record, const char* name) {
  if (!name || depth_ + 1 >= kMaxDepth) return -1;
  const std::uint32_t table = NameTable(record);
  const std::uint32_t length = std::uint32_t(std::strlen(name));
  // The lookup reads the name table (a handle of the current database) at
  // its own offset.
  bases_[++depth_] = table;
  const std::int32_t index = DictionaryLookup(table, name, length);
  --depth_;
  return index;
}

bool RecordView::ValueOf(const void* record, const char* name, std::uint32_t* value) {
  const std::int32_t index = FindName(record, name);
  // A name without an index would read word 3, the name table's reference.
  if (index < 0) return false;
  if (value) *value = Slot(record, index);
  return true;
}

}  // namespace Tabrin::Database
