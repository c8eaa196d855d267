#pragma once
// Momentum: each team's level (low, neutral, high) moves one step at a time
// through chance tests named by match happenings, and shifts the attributes
// momentum affects by 5 points for the team's players.
#include <cstdint>

namespace MomentumSystem {

enum EventType : std::int32_t {
  kFirstGoalEarly = 0,
  kGoalAfterOwnGoal = 1,
  kLateFirstPeriodGoal = 2,
  kLateSecondPeriodGoal = 3,
  kGoalShortHanded = 4,
  kEqualiserFromTwoDown = 5,
  kEqualiserFromThreeDown = 6,
  kShotOnTargetClose = 7,
  kLongSpellHigh = 8,
  kConcededTwoQuickly = 10,
  kConcededEqualiser = 11,
  kComebackConceded = 12,
  kFlaggedInjured = 14,
  kFlaggedSentOff = 15,
  kSecondRedCard = 16,
  kTwoGoalsUp = 20,
  kEventTypeCount = 21
};

struct State {
  std::int32_t chemistry[2];
  std::int32_t importance;
  std::int32_t level[2];
  float neutralBoost[2];
  std::int32_t lastChange[2];
  std::int32_t now;
  std::int32_t goalBase;
  std::int32_t rating[2][11];
};
State& Get();

void SetEnabled(bool flag);
std::int32_t ChemistryFromValue(std::int32_t value);
std::int32_t ImportanceFromValue(std::int32_t value);
void MatchInit(std::int32_t importance, std::int32_t home, std::int32_t away);
void PeriodStart();
void Update();
// kind 0 goal, 1 injury, 2 sending-off, 3 shot: reads the newest entry of
// that list.
void OnEvent(std::int32_t kind, std::int32_t team);
void ReapplyTeam(std::int32_t team);
void EventTestPassed(std::int32_t type, std::int32_t team);

// The row of the event type table: chances [chemistry][importance], step,
// window minutes.
struct EventRow {
  std::uint8_t chance[3][3];
  std::int8_t step;
  std::int8_t window;
};
const EventRow& Row(std::int32_t type);
bool IsAffected(std::int32_t attribute);

}  // namespace MomentumSystem

// The match set-up's values the match flow reads: the importance value, the
// two momentum-off flags (the second is always cleared by the set-up) and
// the away-goals rule of a two-legged tie.
struct MatchSetupValues {
  std::int32_t importance;
  std::uint8_t off[2];
  std::uint8_t awayGoals;
};
MatchSetupValues& MATCH_setupValues();

// The presentation's per-player flag (record team * 11 + index); without the
// replay system's records nobody is flagged.
bool PRES_playerFlagged(std::int32_t team, std::int32_t index);
