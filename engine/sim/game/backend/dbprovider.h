#pragma once
// The engine's team provider over the game database: a team's name from
// "teams", its players from "teamplayerlinks" joined with "players" (in
// position order), its formation, captain and set-piece takers from
// "teamwrite".
#include <cstdint>

#include "engine/sim/game/sampleteams.h"

namespace Tabrin::Database {
class Database;
}

class DatabaseTeamProvider final : public SampleTeamProvider {
 public:
  // Null: the open game database, looked up at each fill.
  explicit DatabaseTeamProvider(Tabrin::Database::Database* db = nullptr) : db_(db) {}
  // Fails (error flag set, no players) for a team the database lacks.
  void FillTeam(TEAM_DATA_T* block, std::int32_t teamId, bool away) override;

 private:
  Tabrin::Database::Database* db_;
};

// The squads of the open game database when it is open, else the sample
// squads compiled in.
TeamProvider* GAME_defaultTeamProvider();
