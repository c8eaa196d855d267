#pragma once
// Column updates: an assignment of an integer to a named column, written
// into overlay rows by the update action and by row insertion.
#include <cstdint>

#include "engine/data/db/dbfile.h"

namespace Tabrin::Database {

class AttribUpdate {
 public:
  virtual ~AttribUpdate() = default;
  // Resolves the column in a table and computes what the next write stores.
  virtual void Prepare(std::uint32_t table, std::uint32_t row) = 0;
  // Stores the pending value into the row's bytes; extra is the place
  // reserved in the string area (null, handle kNoRow, when none).
  virtual void Write(std::uint8_t* rowBytes, std::uint8_t* extra, std::uint32_t extraHandle) = 0;
  virtual std::int32_t ExtraSize() = 0;
  virtual const ShortString& ColumnName() const = 0;
};

class AttribUpdateImpl : public AttribUpdate {
 public:
  explicit AttribUpdateImpl(const ShortString& column) : column_(column) {}
  const ShortString& ColumnName() const override { return column_; }
  std::uint32_t Table() const { return table_; }
  const ColumnInfo& Info() const { return info_; }

 protected:
  ShortString column_;
  std::uint32_t table_ = kNoTable;
  ColumnInfo info_;
};

template <typename T>
class TypedAttribUpdateImpl;

template <>
class TypedAttribUpdateImpl<int> : public AttribUpdateImpl {
 public:
  TypedAttribUpdateImpl(const ShortString& column, std::int32_t value) : AttribUpdateImpl(column), value_(value) {}
  void Write(std::uint8_t* rowBytes, std::uint8_t* extra, std::uint32_t extraHandle) override;
  std::int32_t ExtraSize() override { return 0; }
  std::int32_t Pending() const { return pending_; }

 protected:
  std::int32_t value_;
  std::int32_t pending_ = 0;
};

template <typename T>
class AttribAssignment;

template <>
class AttribAssignment<int> : public TypedAttribUpdateImpl<int> {
 public:
  AttribAssignment(const ShortString& column, const std::int32_t& value) : TypedAttribUpdateImpl<int>(column, value) {}
  void Prepare(std::uint32_t table, std::uint32_t row) override;
};

class NoAttribUpdate : public AttribUpdate {
 public:
  void Prepare(std::uint32_t, std::uint32_t) override {}
  void Write(std::uint8_t*, std::uint8_t*, std::uint32_t) override {}
  std::int32_t ExtraSize() override { return 0; }
  const ShortString& ColumnName() const override;
};

// The placeholders that mark empty update slots (queries, row insertion).
NoAttribUpdate& NoUpdate();
NoAttribUpdate& NoInsertUpdate();
bool IsPlaceholder(const AttribUpdate* u);

// Stores the low w bits of v most significant bit first from bit position
// bit (0 = the 0x80 bit) of bytes; the other bits keep their values.
void WriteBits(std::uint8_t* bytes, std::int32_t bit, std::int32_t w, std::uint32_t v);

}  // namespace Tabrin::Database
