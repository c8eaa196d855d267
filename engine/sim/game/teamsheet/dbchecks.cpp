// Shirt numbers, set-piece takers and captains in the game database.
#include "engine/sim/game/teamsheet/dbchecks.h"

#include "engine/data/db/condition.h"
#include "engine/data/db/dbmodes.h"
#include "engine/data/db/query.h"
#include "engine/data/db/update.h"
#include "engine/platform/sys/print.h"

using namespace Tabrin::Database;

namespace {

// Not owned: only the pointer is kept, so whoever sets a database must clear it again before that
// database goes away.
Database* g_checkDb = nullptr;

Database* CheckDb() { return g_checkDb ? g_checkDb : GameDatabase(); }

// The order matters to DB_fixKickTakers: it walks the columns from left to right and replaces at
// most one per call, so an invalid corner taker is dealt with before the penalty taker.
constexpr const char* kTakerColumns[4] = {"leftcornerkicktakerid", "rightcornerkicktakerid", "penaltytakerid",
                                          "kicktakerid"};

// The team's players joined with their rating tables (a player without a
// statistics row still counts).
QueryRef RatedLinks(Database* db, const Condition& c) {
  QueryRef q = CreateQuery(db, "teamplayerlinks");
  q->SetCondition(c);
  q->InnerJoin("players");
  q->OuterJoin("playerstats", "career_players_grown_attributes");
  return q;
}

// Counts the links alone, without the join to "players", so a link whose player has no row there
// counts here although RatedLinks drops it.
std::int32_t CountLinks(Database* db, const Condition& c) {
  QueryRef q = CreateQuery(db, "teamplayerlinks");
  q->SetCondition(c);
  return q->Count();
}

void UpdateTeamWrite(Database* db, std::int32_t teamId, const char* column, std::int32_t value) {
  QueryRef q = CreateQuery(db, "teamwrite");
  q->SetCondition(AttribEquals<int>("teamid", teamId));
  AttribAssignment<int> u(ShortString(column), value);
  q->Update(u);
}

}  // namespace

void DB_setCheckDatabase(Database* db) { g_checkDb = db; }
Database* DB_checkDatabase() { return CheckDb(); }

void DB_readLineupColumns(DB_lineupTable* table, const RecordSet* records) {
  // A null record set reads as an empty line-up; rows of the table beyond count are left as they
  // were.
  std::int32_t n = records ? records->GetNumRecords() : 0;
  if (n > kLineupRows) {
    PRINT_printf(PRINT_SYSTEM, "team sheet: %d line-up rows, the first %d read\n", n, kLineupRows);
    n = kLineupRows;
  }
  table->count = n;
  for (std::int32_t i = 0; i < n; ++i) {
    const GetProxy r = records->GetRecord(i);
    table->playerIds[i] = r.GetInt("playerid");
    table->positions[i] = r.GetInt("position");
    table->preferred[i] = r.GetInt("preferredposition1");
    table->jerseyNumbers[i] = r.GetInt("jerseynumber");
  }
}

// Visits the players from the lowest overall rating up and moves each one whose number is shared
// at that moment. The last holder then finds the number his alone and keeps it: of three players
// on 7 rated 65, 70 and 80, the first two move and the 80 stays.
void DB_fixJerseyNumbers(std::int32_t teamId) {
  Database* db = CheckDb();
  if (!db) return;
  CurrentDatabaseScope scope(db);
  QueryRef q = RatedLinks(db, AttribEquals<int>("teamid", teamId));
  RecordSetRef rs(q->Run());
  // Ascending, so the better player of a pair is reached later. In a team of more than 64 the rows
  // cut off are the highest rated ones, which are then not visited.
  rs->SortByInt(1, "_overall");
  DB_lineupTable table{};
  DB_readLineupColumns(&table, rs.Get());
  for (std::int32_t i = 0; i < table.count; ++i) {
    std::int32_t n = table.jerseyNumbers[i];
    // Asks the database anew each time, because the updates of earlier rounds free and take
    // numbers; the numbers in the table are those from before the first update.
    const auto used = [&](std::int32_t number) {
      return CountLinks(db, ConditionAnd(AttribEquals<int>("teamid", teamId), AttribEquals<int>("jerseynumber", number)));
    };
    // The player is one of the holders himself, so a count of 1 means that nobody shares his
    // number.
    if (used(n) <= 1) continue;
    // The search wraps from 99 to 2 (0 and 1 are never given); a team using
    // every number from 2 to 99 keeps the shared one.
    bool found = false;
    // Only numbers from 2 to 99 count as candidates, 98 in all, so the loop ends after one full
    // round. From 7 it tries 8 to 99, then 2 to 7.
    for (int candidates = 0; candidates < 98;) {
      n = (n + 1) % 100;
      if (n < 2) continue;
      ++candidates;
      if (used(n) == 0) {
        found = true;
        break;
      }
    }
    if (!found) {
      PRINT_printf(PRINT_SYSTEM, "team %d: no free shirt number for player %d\n", teamId, table.playerIds[i]);
      continue;
    }
    QueryRef u = CreateQuery(db, "teamplayerlinks");
    // The team is part of the condition so that a link of the same player to another team keeps
    // its number.
    u->SetCondition(ConditionAnd(AttribEquals<int>("teamid", teamId), AttribEquals<int>("playerid", table.playerIds[i])));
    AttribAssignment<int> number(ShortString("jerseynumber"), n);
    u->Update(number);
  }
}

// Replaces the first invalid taker only; further invalid columns stay until the next call, so a
// caller wanting all four valid may need four calls.
void DB_fixKickTakers(std::int32_t teamId) {
  Database* db = CheckDb();
  if (!db) return;
  CurrentDatabaseScope scope(db);
  auto readRow = [&]() {
    QueryRef q = CreateQuery(db, "teamwrite");
    q->SetCondition(AttribEquals<int>("teamid", teamId));
    return RecordSetRef(q->Run());
  };
  RecordSetRef row = readRow();
  if (row->GetNumRecords() == 0) {
    PRINT_printf(PRINT_SYSTEM, "team %d: no \"teamwrite\" row, its takers are left alone\n", teamId);
    return;
  }
  std::int32_t replacement = 0;
  for (const char* column : kTakerColumns) {
    const std::int32_t v = row->GetRecord(0).GetInt(column);
    // Strictly between 0 and 32: this leaves out the goalkeeper at 0 as well as the bench from 32
    // up.
    const ConditionAnd onPitch(AttribLessThan<int>("position", 32), AttribGreaterThan<int>("position", 0));
    if (CountLinks(db, ConditionAnd(ConditionAnd(AttribEquals<int>("teamid", teamId), AttribEquals<int>("playerid", v)),
                                    onPitch)) > 0)
      continue;
    // Nonzero once a column has been written, which ends the replacing for this call.
    if (replacement != 0) continue;
    QueryRef q = CreateQuery(db, "teamplayerlinks");
    q->SetCondition(ConditionAnd(AttribEquals<int>("teamid", teamId), onPitch));
    q->InnerJoin("players");
    RecordSetRef outfield(q->Run());
    // With no outfield player on the pitch the invalid taker stays in place.
    if (outfield->GetNumRecords() == 0) continue;
    // Descending, so record 0 is the best finisher.
    outfield->SortByInt(-1, "finishing");
    replacement = outfield->GetRecord(0).GetInt("playerid");
    UpdateTeamWrite(db, teamId, column, replacement);
    row = readRow();
  }
}

void DB_fixCaptain(std::int32_t teamId) {
  Database* db = CheckDb();
  if (!db) return;
  CurrentDatabaseScope scope(db);
  QueryRef q = CreateQuery(db, "teamwrite");
  q->SetCondition(AttribEquals<int>("teamid", teamId));
  RecordSetRef row(q->Run());
  if (row->GetNumRecords() == 0) {
    PRINT_printf(PRINT_SYSTEM, "team %d: no \"teamwrite\" row, its captain is left alone\n", teamId);
    return;
  }
  const std::int32_t captain = row->GetRecord(0).GetInt("captain");
  // Unlike the takers' condition this one has no lower bound, so a goalkeeper at position 0 may be
  // or become captain.
  const AttribLessThan<int> inSquad("position", 32);
  if (CountLinks(db, ConditionAnd(ConditionAnd(AttribEquals<int>("teamid", teamId), inSquad),
                                  AttribEquals<int>("playerid", captain))) > 0)
    return;
  QueryRef links = RatedLinks(db, ConditionAnd(AttribEquals<int>("teamid", teamId), inSquad));
  RecordSetRef squad(links->Run());
  if (squad->GetNumRecords() == 0) return;
  squad->SortByInt(-1, "_overall");
  UpdateTeamWrite(db, teamId, "captain", squad->GetRecord(0).GetInt("playerid"));
}
