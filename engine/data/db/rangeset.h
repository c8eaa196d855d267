#pragma once
// Sets of half-open ranges of row positions in one row area (a table's file
// rows or its overlay rows), narrowed by binary search on the key columns.
#include <cstdint>
#include <vector>

#include "engine/data/db/dbfile.h"

namespace Tabrin::Database {

class ColumnCache;

struct Range {
  std::int32_t begin;
  std::int32_t end;
};

class RowRangeSet {
 public:
  static constexpr std::int32_t kInline = 10;

  RowRangeSet();
  RowRangeSet(const RowRangeSet& o);
  RowRangeSet& operator=(const RowRangeSet& o);

  void Reset();
  void AllRows(std::uint32_t area);
  void FileRowsOf(Database* db, const char* table);
  void OverlayRowsOf(Database* db, const char* table);

  std::int32_t Count() const { return count_; }
  std::int32_t Capacity() const { return capacity_; }
  bool IsInline() const { return ranges_ == inline_; }
  const Range& At(std::int32_t i) const { return ranges_[i]; }
  // The slot after the last range (the terminator).
  const Range& Terminator() const { return ranges_[count_]; }
  std::uint32_t Area() const { return area_; }
  std::int32_t Depth() const { return depth_; }
  void SetDepth(std::int32_t d) { depth_ = d; }
  std::int32_t KeyCount() const { return keyCount_; }
  std::int32_t RowSize() const { return rowSize_; }

  void Add(std::int32_t begin, std::int32_t end);
  std::int32_t PositionCount() const;
  // Row handle of the i-th position in range order; kNoRow past the end and
  // for a file row that the table's overlay hides.
  std::uint32_t RowAt(std::int32_t i) const;
  std::uint32_t RowOfPosition(std::int32_t p) const { return RowHandle(area_, p, rowSize_); }
  bool IsHiddenPosition(std::int32_t p) const;
  void Normalize();
  void Unite(const RowRangeSet& other);

  std::int32_t KeyAt(std::int32_t p, std::int32_t level) const;
  std::int32_t UpperBound(const Range& r, std::int32_t level, std::int32_t v) const;
  std::int32_t LowerBound(const Range& r, std::int32_t level, std::int32_t v) const;
  void NarrowEqual(Range& r, std::int32_t level, std::int32_t v) const;
  void NarrowLess(Range& r, std::int32_t level, std::int32_t v) const;
  void NarrowLessEqual(Range& r, std::int32_t level, std::int32_t v) const;
  void NarrowGreater(Range& r, std::int32_t level, std::int32_t v) const;
  void NarrowGreaterEqual(Range& r, std::int32_t level, std::int32_t v) const;
  Range& MutableAt(std::int32_t i) { return ranges_[i]; }

  // The deepest key level (at most limit) through which every range holds a
  // single key prefix; -1 when none.
  std::int32_t ConstantPrefixDepth(std::int32_t limit) const;

 private:
  void Grow(std::int32_t needed);
  void RemoveAt(std::int32_t i);
  void Bind(std::uint32_t area);

  std::int32_t count_ = 0;
  std::int32_t capacity_ = kInline;
  Range inline_[kInline + 1];
  std::vector<Range> heap_;
  Range* ranges_;
  std::uint32_t area_ = kNoTable;
  std::int32_t depth_ = -1;
  // Read from the area's descriptor when the set is bound to it.
  std::int32_t rowSize_ = 0;
  std::int32_t keyCount_ = 0;
  std::int32_t rowCount_ = 0;
  std::uint32_t hideSlot_ = 0;
};

// Narrows every range of a set and normalizes it.
struct KeyValue {
  std::int32_t level;
  std::int32_t value;
};
void NarrowRangesEqual(RowRangeSet& s, KeyValue kv);
void NarrowRangesLess(RowRangeSet& s, KeyValue kv);
void NarrowRangesLessEqual(RowRangeSet& s, KeyValue kv);
void NarrowRangesGreater(RowRangeSet& s, KeyValue kv);
void NarrowRangesGreaterEqual(RowRangeSet& s, KeyValue kv);

// Narrows a set to the rows whose whole key equals the same-named columns
// of the main row. A key column that the main table lacks leaves no row.
void NarrowByKeyOf(RowRangeSet& set, std::uint32_t mainDescriptor, std::uint32_t mainRow, ColumnCache* cache);

}  // namespace Tabrin::Database
