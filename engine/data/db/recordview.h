#pragma once
// The fields of one database record, in memory or behind the paged view:
// word 3 the reference of the record's name table, words 4 onward its
// value slots, one per name of the table. In the paged mode a field is
// read at (the current base offset + its byte offset) through the view.
#include <cstdint>

namespace Tabrin::Database {

class RecordView {
 public:
  static constexpr int kMaxDepth = 16;
  // Translates a database offset into the 32-bit word there (null when it
  // lies outside the data).
  using Translate = const std::uint32_t* (*)(std::uint32_t offset);

  // Records are plain memory.
  RecordView() = default;
  // Records are reached through offsets; `base` is the offset of the
  // record being read.
  RecordView(Translate translate, std::uint32_t base);

  std::uint32_t NameTable(const void* record) const;
  std::uint32_t Slot(const void* record, std::int32_t index) const;
  // The name's index in the record's name table (a dictionary of the
  // current database, looked up as the database looks up its names); -1
  // when the table holds no names or the base-offset stack is full.
  std::int32_t FindName(const void* record, const char* name);
  // The value slot of the name; false (and *value untouched) when the name
  // has no index.
  bool ValueOf(const void* record, const char* name, std::uint32_t* value);
  std::int32_t Depth() const { return depth_; }

 private:
  std::uint32_t Word(const void* record, std::uint32_t byteOffset) const;

  bool direct_ = true;
  Translate translate_ = nullptr;
  std::uint32_t bases_[kMaxDepth] = {};
  std::int32_t depth_ = 0;
};

}  // namespace Tabrin::Database
