#pragma once
// The checks of a team's sheet in the game database, outside a match: shirt
// numbers shared by two players, set-piece takers and a captain who are not
// in the squad on the pitch. Each takes the team's database id.
#include <cstdint>

namespace Tabrin::Database {
class Database;
class RecordSet;
}  // namespace Tabrin::Database

constexpr int kLineupRows = 64;

struct DB_lineupTable {
  std::int32_t playerIds[kLineupRows];
  std::int32_t positions[kLineupRows];
  std::int32_t preferred[kLineupRows];
  std::int32_t jerseyNumbers[kLineupRows];
  std::int32_t count;
};

// Copies the record set's "playerid", "position", "preferredposition1" and
// "jerseynumber"; a set of more than 64 rows gives its first 64 (logged).
void DB_readLineupColumns(DB_lineupTable* table, const Tabrin::Database::RecordSet* records);
// The database the checks use: the game database unless one is given
// (tests); null restores the game database.
void DB_setCheckDatabase(Tabrin::Database::Database* db);
Tabrin::Database::Database* DB_checkDatabase();
void DB_fixJerseyNumbers(std::int32_t teamId);
void DB_fixKickTakers(std::int32_t teamId);
void DB_fixCaptain(std::int32_t teamId);
