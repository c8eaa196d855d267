// The team provider over the game database.
#include "engine/sim/game/backend/dbprovider.h"

#include <algorithm>

#include "engine/data/db/dbmodes.h"
#include "engine/data/db/query.h"
#include "engine/data/db/virtattr.h"

using namespace Tabrin::Database;

void DatabaseTeamProvider::FillTeam(TEAM_DATA_T* block, std::int32_t teamId, bool) {
  block->playerCount = 0;
  Database* db = db_ ? db_ : GameDatabase();
  if (!db) {
    error = 1;
    return;
  }
  CurrentDatabaseScope scope(db);

  QueryRef teams = CreateQuery(db, "teams");
  teams->SetCondition(AttribEquals<int>("teamid", teamId));
  RecordSetRef team(teams->Run());
  if (team->GetNumRecords() == 0) {
    error = 1;
    return;
  }
  block->resultTeamId = teamId;
  block->teamName = team->GetRecord(0).GetString("teamname");
  block->shortName = InlineString(block->teamName.c_str(), std::min<std::int32_t>(3, block->teamName.size()));

  // The team values the match itself changes as it goes (the mentality,
  // the formation by the tactic buttons) and those a team without a sheet
  // row has none of start from the block's first values, whatever the last
  // match left: the database holds no mentality, and the team plays
  // balanced.
  block->teamMentality = 0;
  block->formationId = block->captainKey = 0;
  for (std::int32_t& key : block->setPieceTakers) key = 0;
  QueryRef sheets = CreateQuery(db, "teamwrite");
  sheets->SetCondition(AttribEquals<int>("teamid", teamId));
  RecordSetRef sheet(sheets->Run());
  if (sheet->GetNumRecords() > 0) {
    const GetProxy s = sheet->GetRecord(0);
    block->formationId = s.GetInt("formationid");
    block->captainKey = s.GetInt("captain");
    // Left corner, right corner, free kick, penalty; the set-play
    // coordinator's fifth role has no column and takes the free-kick taker.
    block->setPieceTakers[0] = s.GetInt("leftcornerkicktakerid");
    block->setPieceTakers[1] = s.GetInt("rightcornerkicktakerid");
    block->setPieceTakers[2] = s.GetInt("kicktakerid");
    block->setPieceTakers[3] = s.GetInt("penaltytakerid");
    block->setPieceTakers[4] = block->setPieceTakers[2];
  }

  QueryRef links = CreateQuery(db, "teamplayerlinks");
  links->SetCondition(AttribEquals<int>("teamid", teamId));
  links->InnerJoin("players");
  RecordSetRef squad(links->Run());
  // The team sheet's order: by position code, equal codes in row order.
  std::int32_t order[kMaxSquad];
  std::int32_t positions[kMaxSquad];
  const std::int32_t n = std::min<std::int32_t>(squad->GetNumRecords(), kMaxSquad);
  for (std::int32_t i = 0; i < n; ++i) {
    order[i] = i;
    positions[i] = squad->GetRecord(i).GetInt("position");
  }
  std::stable_sort(order, order + n, [&](std::int32_t a, std::int32_t b) { return positions[a] < positions[b]; });
  for (std::int32_t i = 0; i < n; ++i) {
    const GetProxy r = squad->GetRecord(order[i]);
    PLAYER_DATA_T& e = block->players[i];
    e.key = r.GetInt("playerid");
    const InlineString first = r.GetString("firstname");
    const InlineString last = r.GetString("surname");
    e.names[0] = first;
    static const char kSpace[] = " ";
    if (first.size() && last.size()) e.names[0].Append(kSpace, kSpace + 1);
    e.names[0].Append(last.c_str(), last.c_str() + last.size());
    e.names[1] = r.GetString("koreanname");
    e.slot = positions[order[i]];
    e.shirtNumber = r.GetInt("jerseynumber");
    e.preferredPosition = r.GetInt("preferredposition1");
    e.starter = e.slot < kSlotSubstitute;
    e.height = r.GetInt("height");
    e.morale = r.GetInt("_morale");
    e.internationalDuty = r.GetInt("_isOnInternationalDuty") != 0 ? 1 : 0;
    for (int a = 0; a < kAttributeCount; ++a) {
      const std::int32_t v = r.GetInt(kAttributeNames[a]);
      e.attributes[a] = std::int8_t(v < 0 ? 0 : v > 100 ? 100 : v);
      e.baseAttributes[a] = e.baseAttributes[kAttributeCount + a] = e.attributes[a];
    }
  }
  block->playerCount = n;
}

TeamProvider* GAME_defaultTeamProvider() {
  static SampleTeamProvider sample;
  static DatabaseTeamProvider database;
  return GameDatabase() ? static_cast<TeamProvider*>(&database) : &sample;
}
