#pragma once
// Query conditions: integer comparisons on named columns combined with
// "and" and "or". Planning narrows a table's rows by its key order and drops
// what it answers; the rest is tested on each joined record.
#include <cstdint>
#include <memory>

#include "engine/platform/util/strings.h"

namespace Tabrin::Database {

class RowRangeSet;
class GetProxy;

namespace Detail {
class InjectNew {};
}  // namespace Detail

// The destructor is the last of the four operations.
class Condition : public Detail::InjectNew {
 public:
  // Narrows the ranges where it can; true when every row left satisfies
  // the condition.
  virtual bool Plan(RowRangeSet& ranges, const ShortString& keyColumn, std::int32_t level) = 0;
  virtual bool Test(const GetProxy& record) const = 0;
  virtual Condition* Clone() const = 0;
  virtual ~Condition() = default;
};

class ConditionAnd : public Condition {
 public:
  ConditionAnd(const Condition& left, const Condition& right) : left_(left.Clone()), right_(right.Clone()) {}
  ~ConditionAnd() override;
  bool Plan(RowRangeSet& ranges, const ShortString& keyColumn, std::int32_t level) override;
  bool Test(const GetProxy& record) const override;
  Condition* Clone() const override;
  const Condition* Left() const { return left_; }
  const Condition* Right() const { return right_; }

 private:
  ConditionAnd(Condition* l, Condition* r, int) : left_(l), right_(r) {}
  Condition* left_;
  Condition* right_;
};

class ConditionOr : public Condition {
 public:
  ConditionOr(const Condition& left, const Condition& right) : left_(left.Clone()), right_(right.Clone()) {}
  ~ConditionOr() override;
  bool Plan(RowRangeSet& ranges, const ShortString& keyColumn, std::int32_t level) override;
  bool Test(const GetProxy& record) const override;
  Condition* Clone() const override;

 private:
  ConditionOr(Condition* l, Condition* r, int) : left_(l), right_(r) {}
  Condition* left_;
  Condition* right_;
};

enum class Comparison { Equals, Less, LessEqual, Greater, GreaterEqual };

template <typename T, Comparison C>
class AttribCompare;

template <Comparison C>
class AttribCompare<int, C> : public Condition {
 public:
  AttribCompare(const ShortString& column, std::int32_t value) : column_(column), value_(value) {}
  AttribCompare(const char* column, std::int32_t value) : column_(column), value_(value) {}
  bool Plan(RowRangeSet& ranges, const ShortString& keyColumn, std::int32_t level) override;
  bool Test(const GetProxy& record) const override;
  Condition* Clone() const override { return new AttribCompare(column_, value_); }
  const ShortString& Column() const { return column_; }
  std::int32_t Value() const { return value_; }

 private:
  ShortString column_;
  std::int32_t value_;
};

template <typename T>
using AttribEquals = AttribCompare<T, Comparison::Equals>;
template <typename T>
using AttribLessThan = AttribCompare<T, Comparison::Less>;
template <typename T>
using AttribLessThanEqual = AttribCompare<T, Comparison::LessEqual>;
template <typename T>
using AttribGreaterThan = AttribCompare<T, Comparison::Greater>;
template <typename T>
using AttribGreaterThanEqual = AttribCompare<T, Comparison::GreaterEqual>;

extern template class AttribCompare<int, Comparison::Equals>;
extern template class AttribCompare<int, Comparison::Less>;
extern template class AttribCompare<int, Comparison::LessEqual>;
extern template class AttribCompare<int, Comparison::Greater>;
extern template class AttribCompare<int, Comparison::GreaterEqual>;

// Offers the condition every key level in turn; true when it is answered.
bool PlanCondition(RowRangeSet& ranges, Condition& condition);

}  // namespace Tabrin::Database
