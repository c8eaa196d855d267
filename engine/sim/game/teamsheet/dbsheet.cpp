// Database team sheets: read, repair, write back, star rating.
#include "engine/sim/game/teamsheet/dbsheet.h"

#include <cstdio>

#include "engine/data/db/condition.h"
#include "engine/data/db/dbmodes.h"
#include "engine/data/db/query.h"
#include "engine/data/db/update.h"
#include "engine/data/db/virtattr.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/game/teamsheet/dbchecks.h"
#include "engine/sim/match/manage/teamsheet.h"

using namespace Tabrin::Database;

namespace {

// Roles 0 left corner, 1 right corner, 2 free kick, 3 penalty.
constexpr const char* kRoleColumns[4] = {"leftcornerkicktakerid", "rightcornerkicktakerid", "kicktakerid",
                                         "penaltytakerid"};

Database* SheetDb();

}  // namespace

// Reads the team's row first, since it names the formation, then the formation's position codes
// and the players, and hands all of it to TEAMSHEET_prepare. It assigns takers, entries and count;
// limits such as subsCount and squadLimit are set by the caller beforehand.
bool TEAMSHEET_read(std::int32_t teamId, TeamSheet* s) {
  Database* db = SheetDb();
  if (!db) return false;
  CurrentDatabaseScope scope(db);
  QueryRef w = CreateQuery(db, "teamwrite");
  w->SetCondition(AttribEquals<int>("teamid", teamId));
  RecordSetRef row(w->Run());
  if (row->GetNumRecords() == 0) {
    PRINT_printf(PRINT_SYSTEM, "team %d: no \"teamwrite\" row, its sheet is left alone\n", teamId);
    return false;
  }
  const GetProxy sheetRow = row->GetRecord(0);
  // The second copy stays untouched so that TEAMSHEET_write can tell which takers changed.
  for (int k = 0; k < 4; ++k) s->takers[k] = s->takersAsRead[k] = sheetRow.GetInt(kRoleColumns[k]);
  std::int32_t codes[11] = {};
  // Stays 0 when the formation has no row; the sheet is then prepared without position codes.
  std::int32_t codeCount = 0;
  QueryRef f = CreateQuery(db, "formations");
  f->SetCondition(AttribEquals<int>("formationid", sheetRow.GetInt("formationid")));
  RecordSetRef formation(f->Run());
  if (formation->GetNumRecords() > 0) {
    char column[16];
    for (int k = 0; k < 11; ++k) {
      // The columns count from 1, position1 to position11; the longest name needs 11 bytes with
      // its terminator.
      std::snprintf(column, sizeof column, "position%d", k + 1);
      codes[k] = formation->GetRecord(0).GetInt(column);
    }
    codeCount = 11;
  }
  QueryRef q = CreateQuery(db, "teamplayerlinks");
  q->SetCondition(AttribEquals<int>("teamid", teamId));
  q->InnerJoin("players");
  q->OuterJoin("playerstats", "career_players_grown_attributes");
  RecordSetRef players(q->Run());
  // Puts the goalkeeper first, then the outfield, then the bench from 32 up, so a squad too long
  // for the sheet loses the players with the highest positions.
  players->SortByInt(1, "position");
  std::int32_t n = players->GetNumRecords();
  if (n > kSheetLines) {
    PRINT_printf(PRINT_SYSTEM, "team %d: %d players, the first %d form the sheet\n", teamId, n, kSheetLines);
    n = kSheetLines;
  }
  s->count = n;
  for (std::int32_t i = 0; i < n; ++i) {
    const GetProxy r = players->GetRecord(i);
    TeamSheetEntry& e = s->entries[i];
    // Clears whatever a reused sheet still held in this entry.
    e = TeamSheetEntry{};
    e.playerKey = r.GetInt("playerid");
    e.position = e.positionAsRead = r.GetInt("position");
    e.preferredPosition = r.GetInt("preferredposition1");
    e.indexAsRead = i;
    // Ratings 0 to 31 are the player's overall at each position code; 32 to 35 all hold the one at
    // his preferred position.
    for (int j = 0; j < 36; ++j) e.ratings[j] = ComputeOverall(j < 32 ? j : e.preferredPosition, r, nullptr);
    e.fatigue = r.GetInt("_fatigue");
  }
  TEAMSHEET_prepare(s, codes, codeCount);
  return true;
}

// Expects a sheet filled by TEAMSHEET_read, as it writes only what differs from the values noted
// there. Rows are found by player and team, not by line, so the entries may have changed order
// since.
void TEAMSHEET_write(std::int32_t teamId, const TeamSheet& s) {
  Database* db = SheetDb();
  if (!db) return;
  CurrentDatabaseScope scope(db);
  for (int i = 0; i < s.count; ++i) {
    const TeamSheetEntry& e = s.entries[i];
    if (e.position == e.positionAsRead) continue;
    QueryRef q = CreateQuery(db, "teamplayerlinks");
    q->SetCondition(ConditionAnd(AttribEquals<int>("playerid", e.playerKey), AttribEquals<int>("teamid", teamId)));
    AttribAssignment<int> u(ShortString("position"), e.position);
    q->Update(u);
  }
  for (int k = 0; k < 4; ++k) {
    if (s.takers[k] == s.takersAsRead[k]) continue;
    QueryRef q = CreateQuery(db, "teamwrite");
    q->SetCondition(AttribEquals<int>("teamid", teamId));
    AttribAssignment<int> u(ShortString(kRoleColumns[k]), s.takers[k]);
    q->Update(u);
  }
}

std::int32_t TEAMSHEET_repairDatabaseTeam(std::int32_t teamId, std::int32_t subsCount, bool optimise) {
  if (Settings::Instance().GetInt("PLAYING_SAVED_HIGHLIGHTS") != 0) return 0;
  TeamSheet sheet{};
  sheet.subsCount = subsCount;
  sheet.squadLimit = 33;
  sheet.optimise = optimise;
  if (!TEAMSHEET_read(teamId, &sheet)) return 0;
  TEAMSHEET_repair(&sheet);
  TEAMSHEET_write(teamId, sheet);
  std::int32_t values[11];
  std::int32_t n = 0;
  // Averages the first eleven lines as the repair left them, each at the player's preferred
  // position (rating 32) and not at the one he fills. A shorter sheet passes fewer values.
  for (int i = 0; i < sheet.count && n < 11; ++i) values[n++] = sheet.entries[i].ratings[32];
  return StarRatingOfAverage(n, values);
}

namespace {
// The same database as the checks use, so DB_setCheckDatabase redirects the sheets too.
Database* SheetDb() { return DB_checkDatabase(); }
}  // namespace
