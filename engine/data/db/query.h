#pragma once
// Queries on a database: a main table, a condition, inner and outer joins;
// actions that run, count, update and delete; record sets and records read
// by column name.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/db/condition.h"
#include "engine/data/db/dbfile.h"

struct HASHTABLE;

namespace Tabrin::Database {

class AttribUpdate;

// Column lookups by name shared by a query, its record sets and records.
class ColumnCache {
 public:
  static constexpr std::int32_t kEntries = 64;
  struct Entry {
    ColumnInfo info;
    std::int32_t tablePosition = -1;
    bool found = false;
  };
  ColumnCache();
  ColumnCache(const ColumnCache&) = delete;
  ColumnCache& operator=(const ColumnCache&) = delete;
  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ == 0) delete this;
  }
  const Entry* Find(const char* name) const;
  // Nothing when 64 names are held: the cache never evicts.
  void Add(const char* name, const Entry& entry);
  std::int32_t Count() const { return count_; }

 private:
  std::int32_t refs_ = 1;
  std::int32_t count_ = 0;
  std::vector<std::uint64_t> tableMemory_;
  HASHTABLE* table_ = nullptr;
  std::string names_[kEntries];
  Entry entries_[kEntries];
};

// One joined record: its tables and rows (kNoRow for an outer join without
// a match).
class GetProxy {
 public:
  GetProxy(std::int32_t n, const std::uint32_t* tables, const std::uint32_t* rows, ColumnCache* cache);
  GetProxy(const GetProxy& o);
  GetProxy& operator=(const GetProxy& o);
  ~GetProxy();

  std::int32_t GetInt(const char* name) const;
  float GetFloat(const char* name) const;
  InlineString GetString(const char* name) const;
  bool HasColumn(const char* name) const;
  bool IsNull(const char* name) const;
  // The column and its table position; false when no table has it.
  bool FindColumn(const char* name, ColumnInfo* info, std::int32_t* position) const;

  std::int32_t TableCount() const { return n_; }
  std::uint32_t Row(std::int32_t i) const { return rows_[i]; }
  std::uint32_t Table(std::int32_t i) const { return tables_[i]; }
  ColumnCache* Cache() const { return cache_; }

 private:
  bool Resolve(const char* name, ColumnInfo* info, std::uint32_t* row) const;
  std::int32_t n_;
  const std::uint32_t* tables_;
  const std::uint32_t* rows_;
  ColumnCache* cache_;
};

class RecordSet {
 public:
  static constexpr std::int32_t kMaxTables = 17;
  RecordSet(std::int32_t n, const std::uint32_t* tables, ColumnCache* cache);
  RecordSet(const RecordSet&) = delete;
  RecordSet& operator=(const RecordSet&) = delete;
  void AddRef() { ++refs_; }
  void Release();
  std::int32_t GetNumRecords() const { return n_ ? std::int32_t(rows_.size()) / n_ : 0; }
  GetProxy GetRecord(std::int32_t i) const;
  void AppendRecord(const std::uint32_t* rows);
  // Reorders the rows by an integer column: order +1 ascending, -1
  // descending. The engine's sort, so equal keys keep no defined order.
  void SortByInt(std::int32_t order, const char* column);
  std::int32_t TableCount() const { return n_; }
  std::size_t HandleCapacity() const { return rows_.capacity(); }

  class Iterator {
   public:
    Iterator(const RecordSet* s, std::int32_t i) : s_(s), i_(i) {}
    GetProxy operator*() const { return s_->GetRecord(i_); }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return i_ != o.i_; }

   private:
    const RecordSet* s_;
    std::int32_t i_;
  };
  Iterator Begin() const { return Iterator(this, 0); }
  Iterator End() const { return Iterator(this, GetNumRecords()); }
  Iterator begin() const { return Begin(); }
  Iterator end() const { return End(); }

 private:
  ~RecordSet();
  std::int32_t refs_ = 1;
  std::int32_t n_;
  std::uint32_t tables_[kMaxTables];
  std::vector<std::uint32_t> rows_;
  ColumnCache* cache_;
};

// A counted reference to a record set.
class RecordSetRef {
 public:
  RecordSetRef() = default;
  explicit RecordSetRef(RecordSet* adopted) : s_(adopted) {}
  RecordSetRef(const RecordSetRef& o) : s_(o.s_) {
    if (s_) s_->AddRef();
  }
  RecordSetRef& operator=(const RecordSetRef& o) {
    Assign(o.s_);
    return *this;
  }
  ~RecordSetRef() {
    if (s_) s_->Release();
  }
  void Assign(RecordSet* s) {
    if (s) s->AddRef();
    if (s_) s_->Release();
    s_ = s;
  }
  RecordSet* Get() const { return s_; }
  RecordSet* operator->() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }

 private:
  RecordSet* s_ = nullptr;
};

class Query {
 public:
  static constexpr std::int32_t kMaxJoins = 8;
  Query(Database* db, const char* table);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ == 0) delete this;
  }

  Query& SetCondition(const Condition& c);
  // Up to eight names; the list ends at the first null.
  Query& InnerJoin(const char* t1, const char* t2 = nullptr, const char* t3 = nullptr, const char* t4 = nullptr,
                   const char* t5 = nullptr, const char* t6 = nullptr, const char* t7 = nullptr,
                   const char* t8 = nullptr);
  Query& OuterJoin(const char* t1, const char* t2 = nullptr, const char* t3 = nullptr, const char* t4 = nullptr,
                   const char* t5 = nullptr, const char* t6 = nullptr, const char* t7 = nullptr,
                   const char* t8 = nullptr);
  void SetRowLimit(std::int32_t limit) { rowLimit_ = limit; }

  // A new record set with one reference, owned by the caller.
  RecordSet* Run();
  std::int32_t Count();
  bool Update(AttribUpdate& u1, AttribUpdate& u2, AttribUpdate& u3, AttribUpdate& u4, AttribUpdate& u5,
              AttribUpdate& u6, AttribUpdate& u7, AttribUpdate& u8, AttribUpdate& u9, AttribUpdate& u10);
  bool Update(AttribUpdate& u1);
  bool Update(AttribUpdate& u1, AttribUpdate& u2);
  void Delete();

  Database* Db() const { return db_; }
  const std::vector<std::uint32_t>& TableVector() const { return tables_; }
  ColumnCache* Cache() const { return cache_; }
  bool HasCondition() const { return condition_ != nullptr; }

  struct Action;

 private:
  void BuildTableVector();
  void Scan(Action& action);
  void SetJoins(std::vector<ShortString>& list, const char* const* names);

  std::int32_t refs_ = 1;
  Database* db_;
  Condition* condition_ = nullptr;
  std::int32_t rowLimit_ = -1;
  ShortString main_;
  std::vector<ShortString> inner_;
  std::vector<ShortString> outer_;
  std::vector<std::uint32_t> tables_;
  ColumnCache* cache_ = nullptr;
};

class QueryRef {
 public:
  QueryRef() = default;
  explicit QueryRef(Query* adopted) : q_(adopted) {}
  QueryRef(const QueryRef& o) : q_(o.q_) {
    if (q_) q_->AddRef();
  }
  QueryRef& operator=(const QueryRef& o) {
    if (o.q_) o.q_->AddRef();
    if (q_) q_->Release();
    q_ = o.q_;
    return *this;
  }
  ~QueryRef() {
    if (q_) q_->Release();
  }
  Query* operator->() const { return q_; }
  Query* Get() const { return q_; }

 private:
  Query* q_ = nullptr;
};

QueryRef CreateQuery(Database* db, const char* table);
// Makes the database current first.
QueryRef CreateQuery(const DatabaseRef& db, const char* table);

// The int in `column` of the table's record whose "id" is `id`; 0 when no
// record has it (or without a database).
std::int32_t DB_getIntById(Database* db, const char* table, const char* column, std::int32_t id);

}  // namespace Tabrin::Database
