#pragma once
// Scenario starts: a match may start in a given period with some minutes
// left, a score and the goals, shots, fouls, bookings, injuries and status
// changes that have already happened, from a given restart, and with
// injuries scheduled for later in the match.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct GAMEHALF_DEF;
struct Player;

// One past event of the description (12 bytes): the team, the player by
// position class (0 attack, 1 midfield, 2 defence) and skill rank, a kind
// (bookings: 1 red; shots: 0 on target; status: 2 out of play) and a value
// (the minute, or an injury's value).
struct ScenarioEvent {
  std::int32_t team;
  std::int8_t positionClass;
  std::int8_t skillRank;
  std::int8_t kind;
  std::int8_t severity;
  std::int32_t value;
};
static_assert(sizeof(ScenarioEvent) == 12);

// Room for the longest list the front end's history gives (80 fouls).
constexpr int kScenarioEvents = 80;
struct ScenarioList {
  std::int32_t count;
  ScenarioEvent events[kScenarioEvents];
};

// The description the front end's scenario generator writes.
struct ScenarioDescription {
  std::uint8_t present;
  std::int32_t teamValue[2];
  std::int32_t period, minutesLeft;
  std::int32_t restartTeam, restartKind, restartVariant;
  std::int32_t restartSpot;  // index into the restart's spot table
  std::int32_t tieRule;
  std::int32_t firstStats[2][2];  // numCorners, numOffsides per team
  ScenarioList goals, shots, fouls, bookings, injuries, statuses;
};
ScenarioDescription& SCENARIO_description();

struct FutureInjury {
  std::int32_t severity, positionClass, skillRank, time;
  std::uint8_t done;
  std::int32_t number;  // its place in the settings' list
};
constexpr int kFutureInjuriesPerTeam = 6;

struct Situation {
  std::int32_t teamValue[2];
  std::int32_t period;
  std::int32_t minutesLeft;
  std::int32_t restartTeam;
  std::int32_t restartKind;
  std::uint8_t restartApplied;
  std::int32_t restartVariant;
  std::int32_t tieRule;
  std::uint8_t spotReady;
  COORD3 spot;
  std::int32_t injuredCount, statusCount, bookingCount;
  FutureInjury* schedule[2][11];
  struct {
    std::int32_t count;
    FutureInjury entries[kFutureInjuriesPerTeam];
  } futureInjuries[2];

  static void Create();
  static Situation* Get();
  static void Destroy();
  std::int32_t GetTeamValue(std::int32_t team) const;
  void SetGameHalf(GAMEHALF_DEF* table);
  void ApplyHalf();
  // Once, and only in the scenario's own period.
  void StartRestart();
  // Computed on the first call from the description's spot index, then kept.
  COORD3 GetRestartSpot();
  void AssignFutureInjuries(std::int32_t team);
  // The severity of the player's scheduled injury when it is due, else 0.
  std::int32_t TakeDueInjury(const Player* p, bool lateOnly);
};

// The class of a position code: 2 defence (1..8), 1 midfield (9..25),
// 0 attack (26..31), -1 none (the goalkeeper, the bench).
std::int32_t SCENARIO_positionClass(std::int32_t code);
// The team's data index of the player at a class and rank (-1: none).
std::int32_t SCENARIO_findPlayer(std::int32_t team, std::int32_t positionClass, std::int32_t rank,
                                 const bool* used);
