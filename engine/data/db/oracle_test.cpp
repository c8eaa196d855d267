// The query layer against SQLite: the same tables in both, the same
// conditions and joins, the same rows (join keys are unique here, where the
// two agree on what a join means).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "engine/data/db/condition.h"
#include "engine/data/db/query.h"
#include "engine/data/db/testdb.h"

using namespace Tabrin::Database;

namespace {

engdb::Value Int(std::int32_t v) {
  engdb::Value x;
  x.i = v;
  return x;
}

struct Fixture {
  engdb::Description desc;
  sqlite3* sql = nullptr;
  std::unique_ptr<dbtest::TestDb> db;

  Fixture() {
    std::mt19937 rng(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    engdb::Table teams{"teams", {{"teamid", engdb::Kind::Int}, {"prestige", engdb::Kind::Packed, 0, 20}}, {}};
    engdb::Table players{"players",
                         {{"playerid", engdb::Kind::Int}, {"overall", engdb::Kind::Packed, 40, 99}},
                         {}};
    engdb::Table links{"teamplayerlinks",
                       {{"teamid", engdb::Kind::Int}, {"playerid", engdb::Kind::Int},
                        {"jersey", engdb::Kind::Packed, 1, 99}},
                       {}};
    engdb::Table stats{"playerstats", {{"playerid", engdb::Kind::Int}, {"goals", engdb::Kind::Packed, 0, 50}}, {}};
    for (int t = -3; t < 40; ++t) teams.rows.push_back({Int(t), Int(pick(0, 20))});
    int next = 1000;
    for (int t = -3; t < 40; ++t) {
      int n = pick(0, 25);
      for (int k = 0; k < n; ++k) {
        int id = next;
        next += pick(1, 3);
        links.rows.push_back({Int(t), Int(id), Int(pick(1, 99))});
        players.rows.push_back({Int(id), Int(pick(40, 99))});
        if (pick(0, 3)) stats.rows.push_back({Int(id), Int(pick(0, 50))});
      }
    }
    // Rows given out of key order: the builder sorts them.
    std::shuffle(links.rows.begin(), links.rows.end(), rng);
    desc.tables = {teams, players, links, stats};
    std::string err;
    db = std::make_unique<dbtest::TestDb>(engdb::Build(desc, &err));
    EXPECT_EQ(sqlite3_open(":memory:", &sql), SQLITE_OK);
    for (const engdb::Table& t : desc.tables) {
      std::string cols, keys;
      for (const engdb::Column& c : t.columns) {
        cols += (cols.empty() ? "" : ",") + c.name + " INTEGER";
        if (c.kind == engdb::Kind::Int) keys += (keys.empty() ? "" : ",") + c.name;
      }
      Exec("CREATE TABLE " + t.name + "(" + cols + ", PRIMARY KEY(" + keys + "))");
      Exec("BEGIN");
      for (const auto& row : t.rows) {
        std::string vals;
        for (const engdb::Value& v : row) vals += (vals.empty() ? "" : ",") + std::to_string(v.i);
        Exec("INSERT INTO " + t.name + " VALUES(" + vals + ")");
      }
      Exec("COMMIT");
    }
  }
  ~Fixture() { sqlite3_close(sql); }

  void Exec(const std::string& s) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(sql, s.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << " in " << s;
  }

  std::vector<std::string> Sql(const std::string& s) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(sql, s.c_str(), -1, &st, nullptr), SQLITE_OK) << s;
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string line;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (c) line += "|";
        line += sqlite3_column_type(st, c) == SQLITE_NULL ? "NULL" : std::to_string(sqlite3_column_int(st, c));
      }
      out.push_back(line);
    }
    sqlite3_finalize(st);
    return out;
  }
};

std::vector<std::string> Ours(Query& q, const std::vector<const char*>& cols) {
  RecordSetRef rs(q.Run());
  std::vector<std::string> out;
  for (GetProxy r : *rs.Get()) {
    std::string line;
    for (std::size_t c = 0; c < cols.size(); ++c) {
      if (c) line += "|";
      line += r.IsNull(cols[c]) ? "NULL" : std::to_string(r.GetInt(cols[c]));
    }
    out.push_back(line);
  }
  return out;
}

using C = std::unique_ptr<Condition>;
template <typename T>
C Make(const char* col, int v) {
  return std::make_unique<T>(col, v);
}
C And(C a, C b) { return std::make_unique<ConditionAnd>(*a, *b); }
C Or(C a, C b) { return std::make_unique<ConditionOr>(*a, *b); }

}  // namespace

TEST(SqliteOracle, ConditionsAndJoinsGiveTheSameRows) {
  Fixture f;
  struct Case {
    const char* main;
    C cond;
    std::vector<const char*> inner, outer, cols;
    std::string sql;
  };
  std::vector<Case> cases;
  const std::string tpl = "SELECT tpl.teamid, tpl.playerid, tpl.jersey FROM teamplayerlinks tpl ";
  const std::vector<const char*> tplCols = {"teamid", "playerid", "jersey"};
  cases.push_back({"teamplayerlinks", Make<AttribEquals<int>>("teamid", 7), {}, {}, tplCols,
                   tpl + "WHERE teamid = 7"});
  cases.push_back({"teamplayerlinks", Make<AttribEquals<int>>("teamid", 99), {}, {}, tplCols,
                   tpl + "WHERE teamid = 99"});
  cases.push_back({"teamplayerlinks",
                   And(Make<AttribEquals<int>>("teamid", 12), Make<AttribGreaterThanEqual<int>>("playerid", 1200)),
                   {}, {}, tplCols, tpl + "WHERE teamid = 12 AND playerid >= 1200"});
  cases.push_back({"teamplayerlinks", Make<AttribLessThan<int>>("teamid", 2), {}, {}, tplCols,
                   tpl + "WHERE teamid < 2"});
  cases.push_back({"teamplayerlinks",
                   And(Make<AttribGreaterThan<int>>("teamid", 5), Make<AttribLessThanEqual<int>>("teamid", 9)), {},
                   {}, tplCols, tpl + "WHERE teamid > 5 AND teamid <= 9"});
  cases.push_back({"teamplayerlinks", Make<AttribEquals<int>>("playerid", 1100), {}, {}, tplCols,
                   tpl + "WHERE playerid = 1100"});
  cases.push_back({"teamplayerlinks", Make<AttribGreaterThan<int>>("jersey", 90), {}, {}, tplCols,
                   tpl + "WHERE jersey > 90"});
  cases.push_back({"teamplayerlinks",
                   Or(Make<AttribEquals<int>>("teamid", 3), Make<AttribEquals<int>>("teamid", 4)), {}, {}, tplCols,
                   tpl + "WHERE teamid = 3 OR teamid = 4"});
  cases.push_back({"teamplayerlinks",
                   And(Or(Make<AttribEquals<int>>("teamid", 3), Make<AttribEquals<int>>("teamid", 4)),
                       Make<AttribGreaterThan<int>>("playerid", 1150)),
                   {}, {}, tplCols, tpl + "WHERE (teamid = 3 OR teamid = 4) AND playerid > 1150"});
  cases.push_back({"teamplayerlinks",
                   Or(And(Make<AttribEquals<int>>("teamid", 1), Make<AttribLessThan<int>>("jersey", 50)),
                      Make<AttribEquals<int>>("teamid", -2)),
                   {}, {}, tplCols, tpl + "WHERE (teamid = 1 AND jersey < 50) OR teamid = -2"});
  cases.push_back({"teamplayerlinks", And(Make<AttribEquals<int>>("teamid", 10), Make<AttribGreaterThan<int>>("overall", 70)),
                   {"players"}, {}, {"teamid", "playerid", "overall"},
                   "SELECT tpl.teamid, tpl.playerid, p.overall FROM teamplayerlinks tpl JOIN players p "
                   "ON p.playerid = tpl.playerid WHERE tpl.teamid = 10 AND p.overall > 70"});
  cases.push_back({"teamplayerlinks", Make<AttribLessThan<int>>("teamid", 6), {"players"}, {"playerstats", "teams"},
                   {"teamid", "playerid", "overall", "goals", "prestige"},
                   "SELECT tpl.teamid, tpl.playerid, p.overall, s.goals, t.prestige FROM teamplayerlinks tpl "
                   "JOIN players p ON p.playerid = tpl.playerid LEFT JOIN playerstats s ON s.playerid = tpl.playerid "
                   "LEFT JOIN teams t ON t.teamid = tpl.teamid WHERE tpl.teamid < 6"});
  cases.push_back({"players", Make<AttribGreaterThan<int>>("playerid", 1300), {"playerstats"}, {},
                   {"playerid", "goals"},
                   "SELECT p.playerid, s.goals FROM players p JOIN playerstats s ON s.playerid = p.playerid "
                   "WHERE p.playerid > 1300"});
  cases.push_back({"teams", nullptr, {}, {}, {"teamid", "prestige"}, "SELECT teamid, prestige FROM teams"});
  for (Case& c : cases) {
    QueryRef q = CreateQuery(f.db->Get(), c.main);
    if (c.cond) q->SetCondition(*c.cond);
    std::vector<const char*> in = c.inner, out = c.outer;
    in.resize(8, nullptr);
    out.resize(8, nullptr);
    if (!c.inner.empty()) q->InnerJoin(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7]);
    if (!c.outer.empty()) q->OuterJoin(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7]);
    std::string order = std::string(c.main) == "teamplayerlinks" ? " ORDER BY 1, 2" : " ORDER BY 1";
    std::vector<std::string> want = f.Sql(c.sql + order);
    std::vector<std::string> got = Ours(*q.Get(), c.cols);
    EXPECT_EQ(got, want) << c.sql;
    EXPECT_EQ(q->Count(), std::int32_t(want.size())) << c.sql;
  }
  EXPECT_GT(f.Sql("SELECT * FROM teamplayerlinks").size(), 200u);
}
