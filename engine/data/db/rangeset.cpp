#include "engine/data/db/rangeset.h"

#include "engine/data/db/enginesort.h"
#include "engine/data/db/overlay.h"
#include "engine/data/db/query.h"

namespace Tabrin::Database {

RowRangeSet::RowRangeSet() : ranges_(inline_) {
  for (Range& r : inline_) r = {-1, -1};
}

RowRangeSet::RowRangeSet(const RowRangeSet& o) : ranges_(inline_) { *this = o; }

RowRangeSet& RowRangeSet::operator=(const RowRangeSet& o) {
  if (this == &o) return *this;
  count_ = o.count_;
  capacity_ = o.capacity_;
  for (int i = 0; i <= kInline; ++i) inline_[i] = o.inline_[i];
  heap_ = o.heap_;
  ranges_ = o.ranges_ == o.inline_ ? inline_ : heap_.data();
  area_ = o.area_;
  depth_ = o.depth_;
  rowSize_ = o.rowSize_;
  keyCount_ = o.keyCount_;
  rowCount_ = o.rowCount_;
  hideSlot_ = o.hideSlot_;
  return *this;
}

void RowRangeSet::Reset() {
  count_ = 0;
  capacity_ = kInline;
  heap_.clear();
  heap_.shrink_to_fit();
  ranges_ = inline_;
  for (Range& r : inline_) r = {-1, -1};
}

void RowRangeSet::Bind(std::uint32_t area) {
  area_ = area;
  rowSize_ = keyCount_ = rowCount_ = 0;
  hideSlot_ = 0;
  if (area == kNoTable) return;
  TableDescriptor d(AreaDescriptor(area));
  rowSize_ = d.RowSize();
  keyCount_ = d.NumInt();
  rowCount_ = d.AreaRowCount(area);
  if (IsFileHandle(area)) hideSlot_ = OverlaySlotForEntry(CurrentDatabase(), area);
}

void RowRangeSet::AllRows(std::uint32_t area) {
  Reset();
  Bind(area);
  depth_ = -1;
  Add(0, rowCount_);
}

void RowRangeSet::FileRowsOf(Database* db, const char* table) {
  std::uint32_t entry = FindTableEntry(db, table);
  if (entry == kNoTable) {
    Reset();
    Bind(kNoTable);
    depth_ = -1;
    return;
  }
  AllRows(entry);
}

void RowRangeSet::OverlayRowsOf(Database* db, const char* table) {
  TableOverlay* ov = FindOverlay(db, FindTable(db, table));
  if (!ov) {
    Reset();
    Bind(kNoTable);
    depth_ = -1;
    return;
  }
  AllRows(ov->BaseHandle());
}

void RowRangeSet::Grow(std::int32_t needed) {
  if (needed <= capacity_) return;
  std::int32_t grown = std::int32_t(std::int64_t(capacity_) * 5 / 2 + 1);
  std::int32_t cap = needed > grown ? needed : grown;
  if (cap <= kInline) {
    capacity_ = cap;
    return;
  }
  std::vector<Range> h(std::size_t(cap) + 1, Range{-1, -1});
  for (std::int32_t i = 0; i < count_; ++i) h[std::size_t(i)] = ranges_[i];
  heap_.swap(h);
  ranges_ = heap_.data();
  capacity_ = cap;
}

void RowRangeSet::Add(std::int32_t begin, std::int32_t end) {
  Grow(count_ + 1);
  ranges_[count_++] = {begin, end};
  ranges_[count_] = {-1, -1};
}

void RowRangeSet::RemoveAt(std::int32_t i) {
  for (std::int32_t j = i; j + 1 < count_; ++j) ranges_[j] = ranges_[j + 1];
  --count_;
  ranges_[count_] = {-1, -1};
}

std::int32_t RowRangeSet::PositionCount() const {
  std::int64_t n = 0;
  for (std::int32_t i = 0; i < count_; ++i)
    if (ranges_[i].end > ranges_[i].begin) n += ranges_[i].end - ranges_[i].begin;
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : std::int32_t(n);
}

bool RowRangeSet::IsHiddenPosition(std::int32_t p) const {
  if (!hideSlot_) return false;
  Database* db = CurrentDatabase();
  TableOverlay* ov = db ? db->Slot(hideSlot_) : nullptr;
  return ov && ov->IsFileRowHidden(p);
}

std::uint32_t RowRangeSet::RowAt(std::int32_t i) const {
  if (i < 0) return kNoRow;
  for (std::int32_t k = 0; k < count_; ++k) {
    std::int32_t n = ranges_[k].end - ranges_[k].begin;
    if (n <= 0) continue;
    if (i < n) {
      std::int32_t p = ranges_[k].begin + i;
      if (p < 0 || p >= rowCount_ || IsHiddenPosition(p)) return kNoRow;
      return RowOfPosition(p);
    }
    i -= n;
  }
  return kNoRow;
}

void RowRangeSet::Normalize() {
  EngineSort(ranges_, count_, [](const Range& a, const Range& b) { return a.begin < b.begin; });
  std::int32_t i = 0;
  while (i + 1 < count_) {
    if (ranges_[i].begin == ranges_[i].end) {
      RemoveAt(i);
      i = 0;
    } else if (ranges_[i].end >= ranges_[i + 1].begin) {
      if (ranges_[i + 1].end > ranges_[i].end) ranges_[i].end = ranges_[i + 1].end;
      RemoveAt(i + 1);
      i = 0;
    } else {
      ++i;
    }
  }
}

void RowRangeSet::Unite(const RowRangeSet& other) {
  for (std::int32_t i = 0; i < other.count_; ++i) Add(other.ranges_[i].begin, other.ranges_[i].end);
  Normalize();
}

std::int32_t RowRangeSet::KeyAt(std::int32_t p, std::int32_t level) const {
  return ReadSigned(RowOfPosition(p) + 4 * std::uint32_t(level));
}

std::int32_t RowRangeSet::UpperBound(const Range& r, std::int32_t level, std::int32_t v) const {
  std::int32_t lo = r.begin, hi = r.end;
  // Positions outside the area, or a level that is not a key, match nothing.
  if (lo < 0 || hi > rowCount_ || lo >= hi || level < 0 || level >= keyCount_) return hi;
  while (lo != hi) {
    std::int32_t mid = lo + (hi - lo) / 2;
    std::int32_t key = KeyAt(mid, level);
    if (v < key) {
      hi = mid;
    } else if (v > key) {
      lo = mid + 1;
    } else {
      std::int32_t p = mid + 1;
      while (p < r.end && KeyAt(p, level) == v) ++p;
      return p;
    }
  }
  return hi;
}

std::int32_t RowRangeSet::LowerBound(const Range& r, std::int32_t level, std::int32_t v) const {
  std::int32_t u = UpperBound(r, level, v);
  if (r.begin < 0 || r.end > rowCount_ || level < 0 || level >= keyCount_) return u;
  while (u > r.begin && KeyAt(u - 1, level) == v) --u;
  return u;
}

void RowRangeSet::NarrowEqual(Range& r, std::int32_t level, std::int32_t v) const {
  if (r.begin < 0 || r.end > rowCount_ || level < 0 || level >= keyCount_) {
    r.end = r.begin;
    return;
  }
  std::int32_t u = UpperBound(r, level, v);
  std::int32_t l = u;
  while (l > r.begin && KeyAt(l - 1, level) == v) --l;
  r = {l, u};
}

void RowRangeSet::NarrowLess(Range& r, std::int32_t level, std::int32_t v) const {
  r.end = LowerBound(r, level, v);
}
void RowRangeSet::NarrowLessEqual(Range& r, std::int32_t level, std::int32_t v) const {
  r.end = UpperBound(r, level, v);
}
void RowRangeSet::NarrowGreater(Range& r, std::int32_t level, std::int32_t v) const {
  r.begin = UpperBound(r, level, v);
}
void RowRangeSet::NarrowGreaterEqual(Range& r, std::int32_t level, std::int32_t v) const {
  r.begin = LowerBound(r, level, v);
}

std::int32_t RowRangeSet::ConstantPrefixDepth(std::int32_t limit) const {
  std::int32_t best = -1;
  for (std::int32_t d = 0; d <= limit && d < keyCount_; ++d) {
    for (std::int32_t i = 0; i < count_; ++i) {
      const Range& r = ranges_[i];
      if (r.end - r.begin <= 1) continue;
      if (KeyAt(r.begin, d) != KeyAt(r.end - 1, d)) return best;
    }
    best = d;
  }
  return best;
}

namespace {
template <typename F>
void NarrowAll(RowRangeSet& s, F f) {
  for (std::int32_t i = 0; i < s.Count(); ++i) f(s.MutableAt(i));
  s.Normalize();
}
}  // namespace

void NarrowRangesEqual(RowRangeSet& s, KeyValue kv) {
  NarrowAll(s, [&](Range& r) { s.NarrowEqual(r, kv.level, kv.value); });
}
void NarrowRangesLess(RowRangeSet& s, KeyValue kv) {
  NarrowAll(s, [&](Range& r) { s.NarrowLess(r, kv.level, kv.value); });
}
void NarrowRangesLessEqual(RowRangeSet& s, KeyValue kv) {
  NarrowAll(s, [&](Range& r) { s.NarrowLessEqual(r, kv.level, kv.value); });
}
void NarrowRangesGreater(RowRangeSet& s, KeyValue kv) {
  NarrowAll(s, [&](Range& r) { s.NarrowGreater(r, kv.level, kv.value); });
}
void NarrowRangesGreaterEqual(RowRangeSet& s, KeyValue kv) {
  NarrowAll(s, [&](Range& r) { s.NarrowGreaterEqual(r, kv.level, kv.value); });
}

void NarrowByKeyOf(RowRangeSet& set, std::uint32_t mainDescriptor, std::uint32_t mainRow, ColumnCache* cache) {
  if (set.Count() == 0) return;
  TableDescriptor joined(AreaDescriptor(set.Area()));
  TableDescriptor main(mainDescriptor);
  for (std::int32_t k = 0; k < joined.NumInt(); ++k) {
    InlineString name = joined.ColumnName(k);
    ColumnInfo ci;
    bool have = false;
    if (cache) {
      const ColumnCache::Entry* e = cache->Find(name.c_str());
      // Only an entry of the main table describes the main row.
      if (e && e->found && e->tablePosition == 0) {
        ci = e->info;
        have = true;
      }
    }
    if (!have) {
      std::int32_t c = main.FindColumn(name.c_str());
      if (c < 0) {
        for (std::int32_t i = 0; i < set.Count(); ++i) set.MutableAt(i).end = set.MutableAt(i).begin;
        return;
      }
      ci = main.GetColumnInfo(c);
      if (cache && !cache->Find(name.c_str())) cache->Add(name.c_str(), ColumnCache::Entry{ci, 0, true});
    }
    std::int32_t v = ReadInt(mainRow, ci);
    for (std::int32_t i = 0; i < set.Count(); ++i) set.NarrowEqual(set.MutableAt(i), k, v);
  }
}

}  // namespace Tabrin::Database
