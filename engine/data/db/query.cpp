/*
 * Runs queries by scanning the main table twice, first its file rows, then its overlay's, and
 * finding at most one row per joined table. Run, Count, Update and Delete rebuild the table vector
 * and hand Scan an Action, and Scan does the matching for all four. A record is an array of row
 * handles in the order of that vector: main table, inner joins, outer joins. Record sets store
 * such arrays back to back, and GetProxy reads columns by name from one. All of them can share one
 * counted ColumnCache.
 */
#include "engine/data/db/query.h"

#include <cstring>

#include "engine/data/db/enginesort.h"
#include "engine/data/db/overlay.h"
#include "engine/data/db/rangeset.h"
#include "engine/data/db/update.h"
#include "engine/data/db/virtattr.h"
#include "engine/data/text/strops.h"
#include "engine/data/text/textutil.h"
#include "engine/platform/settings/hashtable.h"
#include "engine/platform/sys/print.h"

namespace Tabrin::Database {

// ---- column cache ----

ColumnCache::ColumnCache() {
  std::uint32_t slots = 0;
  std::size_t bytes = HASHTABLE_memSize(kEntries, &slots);
  // The division rounds down and the two extra words more than make up for it: 100 bytes give 14
  // words, or 112 bytes. Words of 64 bits also keep the memory aligned for pointers.
  tableMemory_.assign(bytes / 8 + 2, 0);
  table_ = HASHTABLE_init(tableMemory_.data(), bytes, slots);
}

const ColumnCache::Entry* ColumnCache::Find(const char* name) const {
  if (!table_ || !name) return nullptr;
  return static_cast<const Entry*>(HASHTABLE_find(table_, name));
}

void ColumnCache::Add(const char* name, const Entry& entry) {
  if (count_ >= kEntries || !table_ || !name) return;
  // The hash table is given pointers into names_ and entries_, so the name is copied here first;
  // the caller's text may be a temporary. The slot counts as used only if the insert returns 1,
  // otherwise the next Add overwrites it.
  names_[count_] = name;
  entries_[count_] = entry;
  if (HASHTABLE_insert(table_, names_[count_].c_str(), &entries_[count_]) == 1) ++count_;
}

// ---- records ----

GetProxy::GetProxy(std::int32_t n, const std::uint32_t* tables, const std::uint32_t* rows, ColumnCache* cache)
    : n_(n), tables_(tables), rows_(rows), cache_(cache) {
  // Only the cache is counted. The table and row arrays stay borrowed, so a proxy from a record
  // set must not be used after that set is released, sorted or grown.
  if (cache_) cache_->AddRef();
}

GetProxy::GetProxy(const GetProxy& o) : n_(o.n_), tables_(o.tables_), rows_(o.rows_), cache_(o.cache_) {
  if (cache_) cache_->AddRef();
}

GetProxy& GetProxy::operator=(const GetProxy& o) {
  // The new reference is taken before the old one is dropped, so assigning a proxy to itself
  // cannot free the cache in between.
  if (o.cache_) o.cache_->AddRef();
  if (cache_) cache_->Release();
  n_ = o.n_;
  tables_ = o.tables_;
  rows_ = o.rows_;
  cache_ = o.cache_;
  return *this;
}

GetProxy::~GetProxy() {
  if (cache_) cache_->Release();
}

// The first table with the column wins, so a name shared by the main table and a joined one, such
// as a key column, is read from the main table.
bool GetProxy::FindColumn(const char* name, ColumnInfo* info, std::int32_t* position) const {
  for (std::int32_t p = 0; p < n_; ++p) {
    TableDescriptor d(tables_[p]);
    std::int32_t c = d.FindColumn(name);
    if (c >= 0) {
      *info = d.GetColumnInfo(c);
      *position = p;
      return true;
    }
  }
  return false;
}

bool GetProxy::Resolve(const char* name, ColumnInfo* info, std::uint32_t* row) const {
  if (cache_) {
    const ColumnCache::Entry* e = cache_->Find(name);
    // An entry holds a table position, not a row, so one entry serves all records of a query. A
    // cached miss, or a position beyond this record's tables, falls through to the search.
    if (e && e->found && e->tablePosition >= 0 && e->tablePosition < n_) {
      *info = e->info;
      *row = rows_[e->tablePosition];
      return true;
    }
  }
  std::int32_t p = -1;
  if (!FindColumn(name, info, &p)) return false;
  // The second lookup keeps a name that already has an entry, even a miss, from being inserted
  // twice.
  if (cache_ && !cache_->Find(name)) cache_->Add(name, ColumnCache::Entry{*info, p, true});
  *row = rows_[p];
  return true;
}

std::int32_t GetProxy::GetInt(const char* name) const {
  if (!name) return 0;
  // Names with a leading underscore are not columns: they go to the virtual attributes, which get
  // the whole record.
  if (name[0] == '_') return GetVirtualAttribute(name, *this);
  ColumnInfo ci;
  std::uint32_t row;
  // An unknown column and an outer join without a match both read as 0 here; HasColumn tells them
  // apart.
  if (!Resolve(name, &ci, &row) || row == kNoRow) return 0;
  return ReadInt(row, ci);
}

float GetProxy::GetFloat(const char* name) const {
  if (!name) return 0.0f;
  if (name[0] == '_') return GetVirtualAttributeFloat(name, *this);
  ColumnInfo ci;
  std::uint32_t row;
  if (!Resolve(name, &ci, &row) || row == kNoRow) return 0.0f;
  return ReadFloat(row, ci);
}

InlineString GetProxy::GetString(const char* name) const {
  if (!name) return InlineString();
  if (name[0] == '_') return GetVirtualAttributeString(name, *this);
  ColumnInfo ci;
  std::uint32_t row;
  if (!Resolve(name, &ci, &row) || row == kNoRow) return InlineString();
  switch (ci.type) {
    case COLUMN_STRING:
      // A row handle plus the column's byte offset addresses the stored word, and ReadString turns
      // that word into the text.
      return ReadString(ReadWord(row + std::uint32_t(ci.byteOffset)));
    case COLUMN_FLOAT:
      return FormatFloat(ReadFloat(row, ci));
    default:
      return EngineText::FromInt(ReadInt(row, ci));
  }
}

bool GetProxy::HasColumn(const char* name) const {
  if (!name) return false;
  if (cache_) {
    if (const ColumnCache::Entry* e = cache_->Find(name)) return e->found;
  }
  for (std::int32_t p = 0; p < n_; ++p) {
    TableDescriptor d(tables_[p]);
    if (d.GetColumnType(name) != COLUMN_ABSENT) {
      if (cache_) cache_->Add(name, ColumnCache::Entry{d.GetColumnInfoByName(name), p, true});
      return true;
    }
  }
  // Misses are stored too, so asking again does not walk the tables. Position -1 makes IsNull
  // answer true for such a name, and found = false keeps Resolve from using it.
  if (cache_) cache_->Add(name, ColumnCache::Entry{ColumnInfo{}, -1, false});
  return false;
}

// Null means that the record has no row in the column's table, or that no table has the column.
// Stored values are not looked at, so a stored 0 is not null.
bool GetProxy::IsNull(const char* name) const {
  if (!name) return true;
  if (cache_) {
    if (const ColumnCache::Entry* e = cache_->Find(name))
      return e->tablePosition < 0 || e->tablePosition >= n_ || rows_[e->tablePosition] == kNoRow;
  }
  for (std::int32_t p = 0; p < n_; ++p) {
    TableDescriptor d(tables_[p]);
    if (d.GetColumnType(name) != COLUMN_ABSENT) return rows_[p] == kNoRow;
  }
  return true;
}

RecordSet::RecordSet(std::int32_t n, const std::uint32_t* tables, ColumnCache* cache)
    : n_(n < 0 ? 0 : n > kMaxTables ? kMaxTables : n), cache_(cache) {
  // The table list is copied, so the set does not depend on the query's vector, which the next
  // action rebuilds.
  for (std::int32_t i = 0; i < kMaxTables; ++i) tables_[i] = i < n_ ? tables[i] : kNoTable;
  // Room for 63 records up front; AppendRecord grows it from there.
  rows_.reserve(std::size_t(63) * std::size_t(n_ ? n_ : 1));
  if (cache_) cache_->AddRef();
}

RecordSet::~RecordSet() {
  if (cache_) cache_->Release();
}

void RecordSet::Release() {
  if (--refs_ == 0) delete this;
}

GetProxy RecordSet::GetRecord(std::int32_t i) const {
  // Record i starts at handle i * n_: with three tables, record 2 starts at handle 6. The index is
  // not checked, so it must be below GetNumRecords().
  return GetProxy(n_, tables_, rows_.data() + std::size_t(i) * std::size_t(n_), cache_);
}

void RecordSet::SortByInt(std::int32_t order, const char* column) {
  const std::int32_t count = GetNumRecords();
  if (count < 2) return;
  struct Key {
    std::int32_t key, row;
  };
  std::vector<Key> keys(static_cast<std::size_t>(count));
  // Each key is read once before sorting, so the comparison needs no column lookups.
  for (std::int32_t i = 0; i < count; ++i) keys[std::size_t(i)] = {GetRecord(i).GetInt(column), i};
  auto sign = [](std::int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
  EngineSort(keys.data(), count, [&](const Key& a, const Key& b) {
    // The difference is taken in 64 bits because 2000000000 minus -2000000000 does not fit in 32.
    // With order -1, keys 5 and 3 give 1 * -1 < 0, so 5 comes first.
    return sign(std::int64_t(a.key) - std::int64_t(b.key)) * order < 0;
  });
  // Whole records move, n_ handles at a time, so the rows of a join stay together.
  std::vector<std::uint32_t> sorted;
  sorted.reserve(rows_.size());
  for (const Key& k : keys)
    sorted.insert(sorted.end(), rows_.begin() + std::ptrdiff_t(k.row) * n_, rows_.begin() + std::ptrdiff_t(k.row + 1) * n_);
  rows_.swap(sorted);
}

void RecordSet::AppendRecord(const std::uint32_t* rows) {
  if (rows_.size() + std::size_t(n_) > rows_.capacity()) {
    // Capacity grows to two and a half times plus one: a set with one table goes from 63 handles
    // to 63 * 5 / 2 + 1 = 158.
    std::size_t grown = rows_.capacity() * 5 / 2 + 1;
    std::size_t need = rows_.size() + std::size_t(n_);
    rows_.reserve(need > grown ? need : grown);
  }
  rows_.insert(rows_.end(), rows, rows + n_);
}

// ---- queries ----

Query::Query(Database* db, const char* table) : db_(db), main_(table) {
  // One main table plus eight inner and eight outer joins make 17, which is also
  // RecordSet::kMaxTables.
  tables_.reserve(17);
  // Without the flag cache_ stays null, and the readers search the tables on each call.
  if (db && db->ColumnCacheFlag()) cache_ = new ColumnCache();
}

Query::~Query() {
  if (cache_) cache_->Release();
  delete condition_;
}

QueryRef CreateQuery(Database* db, const char* table) { return QueryRef(new Query(db, table)); }

QueryRef CreateQuery(const DatabaseRef& db, const char* table) {
  MakeCurrent(db.Get());
  return CreateQuery(db.Get(), table);
}

std::int32_t DB_getIntById(Database* db, const char* table, const char* column, std::int32_t id) {
  if (!db) return 0;
  // Run makes the database current; the scope puts the caller's own back on return.
  CurrentDatabaseScope scope(db);
  QueryRef q = CreateQuery(db, table);
  q->SetCondition(AttribEquals<int>("id", id));
  RecordSetRef set(q->Run());
  if (!set || set->GetNumRecords() == 0) return 0;
  // If several records share the id, the first one found is read.
  return set->GetRecord(0).GetInt(column);
}

Query& Query::SetCondition(const Condition& c) {
  // The query owns a clone, so callers can pass a temporary condition.
  Condition* clone = c.Clone();
  delete condition_;
  condition_ = clone;
  return *this;
}

void Query::SetJoins(std::vector<ShortString>& list, const char* const* names) {
  list.clear();
  // The bound is tested before the name, so eight names need no closing null. A null first name
  // leaves the list empty, which is how joins are removed.
  for (int i = 0; i < kMaxJoins && names[i]; ++i) list.emplace_back(names[i]);
}

Query& Query::InnerJoin(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5,
                        const char* t6, const char* t7, const char* t8) {
  const char* names[] = {t1, t2, t3, t4, t5, t6, t7, t8};
  SetJoins(inner_, names);
  return *this;
}

Query& Query::OuterJoin(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5,
                        const char* t6, const char* t7, const char* t8) {
  const char* names[] = {t1, t2, t3, t4, t5, t6, t7, t8};
  SetJoins(outer_, names);
  return *this;
}

// The order must match the way Scan fills a record: main, inner, outer. A table that is not found
// still takes its place, so later positions do not shift.
void Query::BuildTableVector() {
  tables_.clear();
  tables_.push_back(FindTable(db_, main_.c_str()));
  for (const ShortString& s : inner_) tables_.push_back(FindTable(db_, s.c_str()));
  for (const ShortString& s : outer_) tables_.push_back(FindTable(db_, s.c_str()));
}

// Tells Scan what to do with a matching record and carries the results back. Each kind uses only
// its own fields.
struct Query::Action {
  enum Kind { RUN, COUNT, UPDATE, DELETE } kind;
  explicit Action(Kind k) : kind(k) {}
  RecordSet* set = nullptr;
  std::int32_t counter = 0;
  std::vector<AttribUpdate*> updates;
  std::vector<TableOverlay*> overlays;  // per table of the vector (update)
  TableOverlay* mainOverlay = nullptr;  // delete
  std::uint32_t mainEntry = kNoTable;
  // Overlay positions to delete. They are collected during the scan and removed afterwards, so the
  // positions being scanned do not move.
  std::vector<std::int32_t> removals;
  bool loggedNoOverlay = false;
};

namespace {

// What Scan looks up once per joined table instead of once per main row. Slot 0 means no overlay,
// as slots are numbered from the table index plus one.
struct JoinTable {
  std::uint32_t entry = kNoTable;
  std::uint32_t slot = 0;
  RowRangeSet fileRows;
};

JoinTable MakeJoin(Database* db, const ShortString& name) {
  JoinTable j;
  std::int32_t index = FindTableIndex(db, name.c_str());
  // An absent table keeps kNoTable, and FindJoinedRow then finds nothing: an inner join drops each
  // main row, an outer join leaves it without a match.
  if (index < 0) return j;
  j.entry = TableEntryOfIndex(index);
  TableOverlay* ov = db->Slot(std::uint32_t(index + 1));
  // The overlay in the slot counts only if it belongs to this table's file entry.
  if (ov && ov->FileEntry() == j.entry) j.slot = std::uint32_t(index + 1);
  j.fileRows.AllRows(j.entry);
  return j;
}

// Two matches count as none: a join adds one row or nothing and never multiplies records.
std::uint32_t UniqueRow(RowRangeSet& s) { return s.PositionCount() == 1 ? s.RowAt(0) : kNoRow; }

// The joined row whose whole key equals the same-named columns of the main
// row: from the overlay when it holds exactly one, else from the file.
std::uint32_t FindJoinedRow(Database* db, const JoinTable& t, std::uint32_t mainDesc, std::uint32_t mainRow,
                            ColumnCache* cache) {
  if (t.entry == kNoTable) return kNoRow;
  if (t.slot) {
    if (TableOverlay* ov = db->Slot(t.slot)) {
      RowRangeSet o;
      o.AllRows(ov->BaseHandle());
      NarrowByKeyOf(o, mainDesc, mainRow, cache);
      if (o.PositionCount() == 1) return o.RowAt(0);
    }
  }
  // Narrowing changes the set in place, so a copy is narrowed and fileRows stays whole for the
  // next main row.
  RowRangeSet f(t.fileRows);
  NarrowByKeyOf(f, mainDesc, mainRow, cache);
  return UniqueRow(f);
}

void LogNoOverlay(const char* what, const char* table) {
  PRINT_printf(PRINT_ALERT, "[Database] %s on table %s without an overlay: nothing changed\n", what, table);
}

}  // namespace

void Query::Scan(Action& action) {
  MakeCurrent(db_);
  const std::int32_t n = std::int32_t(tables_.size());
  std::int32_t mainIndex = FindTableIndex(db_, main_.c_str());
  // The limit on tables also protects the fixed record array below. On this return the action
  // stays as it was, so Run hands out an empty set.
  if (mainIndex < 0 || n > RecordSet::kMaxTables) return;
  std::uint32_t mainEntry = TableEntryOfIndex(mainIndex);
  std::uint32_t mainDesc = tables_[0];
  TableOverlay* mainOv = db_->Slot(std::uint32_t(mainIndex + 1));
  if (mainOv && mainOv->FileEntry() != mainEntry) mainOv = nullptr;

  std::vector<JoinTable> inner, outer;
  for (const ShortString& s : outer_) outer.push_back(MakeJoin(db_, s));
  for (const ShortString& s : inner_) inner.push_back(MakeJoin(db_, s));

  RowRangeSet ranges;
  ranges.AllRows(mainEntry);
  // A copy, so the query can run again with the same limit. Zero stops at once; a negative limit
  // is never counted down and means no limit.
  std::int32_t limit = rowLimit_;
  Condition* work = nullptr;
  std::uint32_t record[RecordSet::kMaxTables];

  for (int pass = 0; pass < 2; ++pass) {
    if (condition_) {
      delete work;
      // Each pass needs its own clone: the first pass deletes work when the key ranges answer the
      // condition, and the overlay's rows must be planned anew.
      work = condition_->Clone();
    }
    if (pass == 1) {
      if (mainOv) {
        ranges.AllRows(mainOv->BaseHandle());
      } else {
        ranges.Reset();
        ranges.SetDepth(-1);
      }
      if (!mainOv) break;
    }
    if (ranges.PositionCount() == 0) continue;
    // Planning narrows the ranges by the key and returns true when they answer the whole
    // condition. The row test is then dropped; otherwise work is still tested on each remaining
    // row.
    if (work && PlanCondition(ranges, *work)) {
      delete work;
      work = nullptr;
    }
    for (std::int32_t ri = 0; ri < ranges.Count(); ++ri) {
      const Range r = ranges.At(ri);
      for (std::int32_t p = r.begin; p < r.end; ++p) {
        if (limit == 0) {
          delete work;
          return;
        }
        // Hidden file rows still take up a position, so they are skipped here. Overlay rows have
        // no such check.
        if (pass == 0 && ranges.IsHiddenPosition(p)) continue;
        std::uint32_t mainRow = ranges.RowOfPosition(p);
        for (std::int32_t i = 0; i < n; ++i) record[i] = kNoRow;
        record[0] = mainRow;
        std::int32_t at = 1;
        bool keep = true;
        // The first inner join without a match ends the work on this row, before any outer join is
        // looked up.
        for (const JoinTable& j : inner) {
          std::uint32_t row = FindJoinedRow(db_, j, mainDesc, mainRow, cache_);
          if (row == kNoRow) {
            keep = false;
            break;
          }
          record[at++] = row;
        }
        if (!keep) continue;
        for (const JoinTable& j : outer) record[at++] = FindJoinedRow(db_, j, mainDesc, mainRow, cache_);
        // Tested after the joins because the condition may name columns of joined tables.
        if (work) {
          GetProxy proxy(n, tables_.data(), record, cache_);
          if (!work->Test(proxy)) continue;
        }
        switch (action.kind) {
          case Action::RUN:
            action.set->AppendRecord(record);
            break;
          case Action::COUNT:
            ++action.counter;
            break;
          case Action::UPDATE: {
            // Which row of each table takes which updates; a file row is
            // copied into its overlay first, and a row copied during this
            // action is left alone when the second pass meets it.
            struct Work {
              std::uint32_t row;
              TableOverlay* ov;
              std::vector<AttribUpdate*> list;
            };
            std::vector<Work> works;
            for (std::int32_t i = 0; i < n; ++i) {
              if (record[i] == kNoRow) continue;
              TableDescriptor d(tables_[i]);
              std::vector<AttribUpdate*> mine;
              // An update goes to every table of the join that has the column: setting a shared
              // key column changes the main row and the joined row alike.
              for (AttribUpdate* u : action.updates)
                if (d.GetColumnType(u->ColumnName().c_str()) != COLUMN_ABSENT) mine.push_back(u);
              if (mine.empty()) continue;
              TableOverlay* ov = action.overlays[std::size_t(i)];
              if (!ov) {
                if (!action.loggedNoOverlay) LogNoOverlay("Update", i == 0 ? main_.c_str() : "(joined)");
                action.loggedNoOverlay = true;
                continue;
              }
              if (IsFileHandle(record[i])) {
                record[i] = ov->CopyFileRow(record[i]);
                if (record[i] == kNoRow) continue;
              } else if (ov->IsMarked(record[i])) {
                continue;
              }
              works.push_back(Work{record[i], ov, std::move(mine)});
            }
            // Updates start only once the rows of all tables have been found and copied.
            for (Work& w : works)
              for (AttribUpdate* u : w.list) w.ov->ApplyUpdate(*u, w.row);
            break;
          }
          case Action::DELETE:
            if (IsFileHandle(mainRow))
              action.mainOverlay->HideFileRow(p);
            else
              action.removals.push_back(p);
            break;
        }
        // Counted for each match, even if an update found no overlay to write to.
        if (limit > 0) --limit;
      }
    }
  }
  delete work;
}

RecordSet* Query::Run() {
  MakeCurrent(db_);
  BuildTableVector();
  Action a(Action::RUN);
  a.set = new RecordSet(std::int32_t(tables_.size()), tables_.data(), cache_);
  Scan(a);
  return a.set;
}

std::int32_t Query::Count() {
  MakeCurrent(db_);
  BuildTableVector();
  Action a(Action::COUNT);
  Scan(a);
  return a.counter;
}

bool Query::Update(AttribUpdate& u1, AttribUpdate& u2, AttribUpdate& u3, AttribUpdate& u4, AttribUpdate& u5,
                   AttribUpdate& u6, AttribUpdate& u7, AttribUpdate& u8, AttribUpdate& u9, AttribUpdate& u10) {
  MakeCurrent(db_);
  BuildTableVector();
  Action a(Action::UPDATE);
  AttribUpdate* list[] = {&u1, &u2, &u3, &u4, &u5, &u6, &u7, &u8, &u9, &u10};
  for (AttribUpdate* u : list) {
    // The list ends at the first placeholder; updates after it are ignored.
    if (IsPlaceholder(u)) break;
    a.updates.push_back(u);
  }
  if (a.updates.empty()) return true;
  for (std::uint32_t d : tables_) a.overlays.push_back(FindOverlay(db_, d));
  std::vector<TableOverlay*> begun;
  for (TableOverlay* ov : a.overlays) {
    if (!ov) continue;
    bool seen = false;
    // A table joined twice yields the same overlay twice, but begin and end must run once for each
    // overlay.
    for (TableOverlay* b : begun) seen = seen || b == ov;
    if (seen) continue;
    ov->BeginUpdate();
    begun.push_back(ov);
  }
  Scan(a);
  // Ending has to wait for both passes, since the second still asks which rows are marked.
  for (TableOverlay* ov : begun) ov->EndUpdate();
  return true;
}

bool Query::Update(AttribUpdate& u1) {
  NoAttribUpdate& x = NoUpdate();
  return Update(u1, x, x, x, x, x, x, x, x, x);
}

bool Query::Update(AttribUpdate& u1, AttribUpdate& u2) {
  NoAttribUpdate& x = NoUpdate();
  return Update(u1, u2, x, x, x, x, x, x, x, x);
}

// Deletes rows of the main table only; joined tables merely help to choose them. File rows are
// hidden during the scan, overlay rows are removed after it.
void Query::Delete() {
  MakeCurrent(db_);
  BuildTableVector();
  Action a(Action::DELETE);
  a.mainOverlay = FindOverlay(db_, tables_[0]);
  if (!a.mainOverlay) {
    LogNoOverlay("Delete", main_.c_str());
    return;
  }
  Scan(a);
  EngineSort(a.removals.data(), std::int32_t(a.removals.size()),
             [](std::int32_t x, std::int32_t y) { return x < y; });
  // Each removal moves later rows down by one, so the i-th position is lowered by i: positions 2,
  // 5 and 6 are removed at 2, 4 and 4. This needs the ascending order from the sort.
  for (std::size_t i = 0; i < a.removals.size(); ++i) a.mainOverlay->RemoveRow(a.removals[i] - std::int32_t(i));
}

}  // namespace Tabrin::Database
