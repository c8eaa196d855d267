#pragma once
// The formation table (the game database's formations followed by eight
// per-match entries made from the two teams' tactic sets), the team
// tactic-set store with its set switching and use timing, and the
// two-dimensional line-up layout the front end draws.
#include <cstdint>

#include "engine/interface/parmatch.h"

namespace Tabrin::Database {
class Database;
}

// One custom formation set of a team as the match set-up hands it over.
using TacticSet = Tarn::SCustomFormation;

constexpr std::int32_t kFormationSlots = 11;
// The table's capacity; the database part is capped so that the eight
// per-match entries always fit.
constexpr std::int32_t kFormationTableSize = 28;
constexpr std::int32_t kFormationPerMatch = 8;
constexpr std::int32_t kFormationMaxDatabase = kFormationTableSize - kFormationPerMatch;

struct FORMATION_DEF {
  char name[33];
  std::int32_t id;
  std::int32_t count;
  std::int32_t codes[kFormationSlots];
};

struct FormationTable {
  std::int32_t count;
  std::int32_t baseCount;
  FORMATION_DEF* entries;
  bool loaded;
  void* teamSlots[2];
};

// The line of a position code: 0 keeper, 1 defence, 2 midfield, 3 attack,
// -1 for the bench codes and anything outside 0..31.
std::int32_t FORMATION_lineOf(std::int32_t code);
// The player's best role of his preferred position's line (roles 1-2 for a
// defender, 3-5 for a midfielder, 6-7 for a forward), rated by the lesser of
// the role's two base attributes, a later role winning ties; a keeper (or a
// player without a line) gives role 0 and value 50.
struct PLAYER_DATA_T;
void PLAYERDATA_bestRoleGroup(const PLAYER_DATA_T* e, std::int32_t* outGroup, std::int32_t* outValue);

FormationTable* FORMATION_getTable();
// Reads the database part once (the "formations" table of the current game
// database); without a database the table has no database part.
void FORMATION_loadTable();
// The same from the given database (null: no database part).
void FORMATION_loadTableFrom(Tabrin::Database::Database* db);
// Frees the table (engine shutdown); the next use starts empty.
void FORMATION_freeTable();
// The database part as rows (tests and the loader): at most 20 are kept.
void FORMATION_setDatabaseEntries(const FORMATION_DEF* rows, std::int32_t n);
void FORMATION_addTeamSets(const TacticSet* team0Sets, const TacticSet* team1Sets);
void FORMATION_fillFromTacticSet(FORMATION_DEF* entry, const TacticSet* set, std::int32_t k);
FORMATION_DEF* FORMATION_getEntry(std::int32_t i);
FORMATION_DEF* FORMATION_findById(std::int32_t id);
std::int32_t FORMATION_getId(std::int32_t i);
std::int32_t FORMATION_findIndexById(std::int32_t id);
// points: 11 (x, y) pairs; rows (optional): per display row 0..6 the first
// and last point index (rows left empty are not written).
void FORMATION_layoutForDisplay(std::int32_t id, std::int32_t points[kFormationSlots][2], std::int32_t rows[7][2]);
// The same for a formation given whole (one made from a tactic set).
void FORMATION_layoutDefForDisplay(const FORMATION_DEF* f, std::int32_t points[kFormationSlots][2],
                                   std::int32_t rows[7][2]);
// The same, naming in slotOfPoint the slot drawn at each point (-1: none).
void FORMATION_layoutDefSlots(const FORMATION_DEF* f, std::int32_t points[kFormationSlots][2], std::int32_t rows[7][2],
                              std::int32_t slotOfPoint[kFormationSlots]);

class TeamTacticSets {
 public:
  void Reset();
  void LoadFromMatch(const Tarn::CParMatch& match);
  // The same from the two teams' four sets (team 0's first).
  void LoadFromSets(const TacticSet* team0Sets, const TacticSet* team1Sets);
  TacticSet* GetTeamSets(std::int32_t team) { return sets[team & 1]; }
  TacticSet* GetActiveSet(std::int32_t team) const { return activeSet[team & 1]; }
  std::int32_t GetActiveSetNumber(std::int32_t team) const;
  bool CanSwitchSet(std::int32_t) const { return true; }
  void SelectSet(std::int32_t team, std::int32_t i);
  void SelectNextSet(std::int32_t team);
  TacticSet* GetSetForFormationId(std::int32_t team, std::int32_t id);
  void ApplySetOffsets(std::int32_t team, std::int32_t id, std::int32_t points[kFormationSlots][2]);
  void Tick();
  std::int32_t GetMostUsedSet(std::int32_t team) const;
  std::int32_t CountLowerCodedTeamMates(std::int32_t team, std::int32_t playerKey);

  TacticSet sets[2][4];
  std::int32_t setCount[2];
  TacticSet* activeSet[2];
  std::int32_t secondsUsed[2][4];
  std::int64_t lastTime;
};

TeamTacticSets* FORMATION_getTeamSets();

// The wall-clock source (seconds) of the use timing; tests put a fake one.
using FormationClock = std::int64_t (*)();
void FORMATION_setClock(FormationClock clock);

