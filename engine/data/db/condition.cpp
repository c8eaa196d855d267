#include "engine/data/db/condition.h"

#include <cstring>

#include "engine/data/db/query.h"
#include "engine/data/db/rangeset.h"

namespace Tabrin::Database {

template <Comparison C>
bool AttribCompare<int, C>::Plan(RowRangeSet& ranges, const ShortString& keyColumn, std::int32_t level) {
  if (column_.size() != keyColumn.size() ||
      std::memcmp(column_.c_str(), keyColumn.c_str(), std::size_t(column_.size())) != 0)
    return false;
  // Below the levels fixed by equalities the rows are not ordered by this key.
  if (ranges.Depth() < level - 1) return false;
  KeyValue kv{level, value_};
  switch (C) {
    case Comparison::Equals:
      NarrowRangesEqual(ranges, kv);
      ranges.SetDepth(level);
      break;
    case Comparison::Less:
      NarrowRangesLess(ranges, kv);
      break;
    case Comparison::LessEqual:
      NarrowRangesLessEqual(ranges, kv);
      break;
    case Comparison::Greater:
      NarrowRangesGreater(ranges, kv);
      break;
    case Comparison::GreaterEqual:
      NarrowRangesGreaterEqual(ranges, kv);
      break;
  }
  return true;
}

template <Comparison C>
bool AttribCompare<int, C>::Test(const GetProxy& record) const {
  std::int32_t v = record.GetInt(column_.c_str());
  switch (C) {
    case Comparison::Equals:
      return v == value_;
    case Comparison::Less:
      return v < value_;
    case Comparison::LessEqual:
      return v <= value_;
    case Comparison::Greater:
      return v > value_;
    case Comparison::GreaterEqual:
      return v >= value_;
  }
  return false;
}

template class AttribCompare<int, Comparison::Equals>;
template class AttribCompare<int, Comparison::Less>;
template class AttribCompare<int, Comparison::LessEqual>;
template class AttribCompare<int, Comparison::Greater>;
template class AttribCompare<int, Comparison::GreaterEqual>;

ConditionAnd::~ConditionAnd() {
  delete right_;
  delete left_;
}

bool ConditionAnd::Plan(RowRangeSet& ranges, const ShortString& keyColumn, std::int32_t level) {
  bool a = left_ ? left_->Plan(ranges, keyColumn, level) : true;
  bool b = right_ ? right_->Plan(ranges, keyColumn, level) : true;
  if (a) {
    delete left_;
    left_ = nullptr;
  }
  if (b) {
    delete right_;
    right_ = nullptr;
  }
  return a && b;
}

bool ConditionAnd::Test(const GetProxy& record) const {
  if (left_ && !left_->Test(record)) return false;
  if (right_ && !right_->Test(record)) return false;
  return true;
}

Condition* ConditionAnd::Clone() const {
  return new ConditionAnd(left_ ? left_->Clone() : nullptr, right_ ? right_->Clone() : nullptr, 0);
}

ConditionOr::~ConditionOr() {
  delete right_;
  delete left_;
}

// Each side is planned on a clone, so that what planning removes from a side
// is never lost from the row test: the "or" stays whole unless both sides
// answered every row of their ranges. The union keeps an equality depth only
// as deep as every united range still holds one key prefix.
bool ConditionOr::Plan(RowRangeSet& ranges, const ShortString& keyColumn, std::int32_t level) {
  RowRangeSet other(ranges);
  std::unique_ptr<Condition> l(left_ ? left_->Clone() : nullptr);
  std::unique_ptr<Condition> r(right_ ? right_->Clone() : nullptr);
  bool a = l ? l->Plan(ranges, keyColumn, level) : true;
  bool b = r ? r->Plan(other, keyColumn, level) : true;
  std::int32_t depth = ranges.Depth() < other.Depth() ? ranges.Depth() : other.Depth();
  ranges.Unite(other);
  ranges.SetDepth(ranges.ConstantPrefixDepth(depth));
  return a && b;
}

bool ConditionOr::Test(const GetProxy& record) const {
  if (!left_ || left_->Test(record)) return true;
  if (!right_ || right_->Test(record)) return true;
  return false;
}

Condition* ConditionOr::Clone() const {
  return new ConditionOr(left_ ? left_->Clone() : nullptr, right_ ? right_->Clone() : nullptr, 0);
}

bool PlanCondition(RowRangeSet& ranges, Condition& condition) {
  TableDescriptor d(AreaDescriptor(ranges.Area()));
  std::int32_t n = d.NumInt();
  for (std::int32_t level = 0; level < n; ++level) {
    InlineString name = d.ColumnName(level);
    ShortString key(name.c_str(), name.size());
    if (condition.Plan(ranges, key, level)) return true;
  }
  return false;
}

}  // namespace Tabrin::Database
