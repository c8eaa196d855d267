// One team's rows out of 200,000: the planned lookup (binary search on the
// key), the same query forced to scan every row, and SQLite with an index.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <random>

#include "engine/data/db/condition.h"
#include "engine/data/db/query.h"
#include "tools/engdb-build/engdbwriter.h"

using namespace Tabrin::Database;

namespace {

constexpr int kRows = 200000;
constexpr int kTeams = 7000;

// The equality without its key plan: every row is tested.
struct ScanEquals : AttribEquals<int> {
  using AttribEquals<int>::AttribEquals;
  bool Plan(RowRangeSet&, const ShortString&, std::int32_t) override { return false; }
  Condition* Clone() const override { return new ScanEquals(Column(), Value()); }
};

struct World {
  MemoryDisk disk;
  std::vector<std::uint8_t> buffer;
  DatabaseRef db;
  sqlite3* sql = nullptr;
  sqlite3_stmt* stmt = nullptr;

  World() {
    engdb::Table t{"teamplayerlinks",
                   {{"teamid", engdb::Kind::Int}, {"playerid", engdb::Kind::Int}, {"jersey", engdb::Kind::Packed, 1, 99}},
                   {}};
    std::mt19937 rng(7);
    for (int i = 0; i < kRows; ++i)
      t.rows.push_back({{int(rng() % kTeams), 0.0f, {}}, {i, 0.0f, {}}, {int(1 + rng() % 99), 0.0f, {}}});
    engdb::Description d;
    d.tables.push_back(t);
    std::string err;
    disk = MemoryDisk(engdb::Build(d, &err));
    buffer.resize(disk.Bytes().size());
    db = CreateDatabase(&disk, buffer.data(), std::uint32_t(buffer.size()), 524288, true);
    sqlite3_open(":memory:", &sql);
    sqlite3_exec(sql, "CREATE TABLE tpl(teamid INTEGER, playerid INTEGER, jersey INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_exec(sql, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins;
    sqlite3_prepare_v2(sql, "INSERT INTO tpl VALUES(?,?,?)", -1, &ins, nullptr);
    for (const auto& r : t.rows) {
      sqlite3_bind_int(ins, 1, r[0].i);
      sqlite3_bind_int(ins, 2, r[1].i);
      sqlite3_bind_int(ins, 3, r[2].i);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(sql, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(sql, "CREATE INDEX tpl_team ON tpl(teamid, playerid)", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(sql, "SELECT playerid, jersey FROM tpl WHERE teamid = ?", -1, &stmt, nullptr);
  }
};

World& TheWorld() {
  static World w;
  return w;
}

template <typename Cond>
void Lookup(benchmark::State& state) {
  World& w = TheWorld();
  QueryRef q = CreateQuery(w.db, "teamplayerlinks");
  std::int64_t rows = 0, sum = 0;
  int team = 0;
  for (auto _ : state) {
    q->SetCondition(Cond("teamid", team));
    team = (team + 977) % kTeams;
    RecordSetRef rs(q->Run());
    for (GetProxy r : *rs.Get()) sum += r.GetInt("jersey") + r.GetInt("playerid");
    rows += rs->GetNumRecords();
  }
  benchmark::DoNotOptimize(sum);
  state.counters["rows/lookup"] = double(rows) / double(state.iterations());
}

void BM_PlannedLookup(benchmark::State& s) { Lookup<AttribEquals<int>>(s); }
void BM_ForcedScan(benchmark::State& s) { Lookup<ScanEquals>(s); }

void BM_SqliteIndexed(benchmark::State& state) {
  World& w = TheWorld();
  std::int64_t rows = 0, sum = 0;
  int team = 0;
  for (auto _ : state) {
    sqlite3_bind_int(w.stmt, 1, team);
    team = (team + 977) % kTeams;
    while (sqlite3_step(w.stmt) == SQLITE_ROW) {
      sum += sqlite3_column_int(w.stmt, 1) + sqlite3_column_int(w.stmt, 0);
      ++rows;
    }
    sqlite3_reset(w.stmt);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["rows/lookup"] = double(rows) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_PlannedLookup);
BENCHMARK(BM_ForcedScan);
BENCHMARK(BM_SqliteIndexed);
