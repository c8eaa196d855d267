#pragma once
// Score and clock commentary: the score line a few seconds after a goal, the
// second-half score reminder and the shoot-out's running score, with the
// clock memory they share.
#include <cstdint>

// Written by the goal handling. scoringTeam 2: no goal recorded.
struct AiGoalRecord {
  std::int32_t scoringTeam = 2;
  std::int32_t scorer = 0;  // the scorer's player key, 0 unknown
  bool ownGoal = false;
  std::int32_t goalSeconds = 0;  // game seconds of the period at the goal
  // The scorer's match tallies after this goal.
  std::int32_t scorerGoals = 0, scorerOwnGoals = 0;
};

struct AiScoreMemory {
  std::int32_t scoreLineTick = 0;  // 0: none due
  std::int32_t lastClockSeconds = 0, lastClockTick = 0;
  std::int32_t periodEndingTick = 0;
  bool addedTime = false;
  AiGoalRecord goal;
};
extern AiScoreMemory g_aiScore;
void AiAUDIO_resetScoreMemory();

// Game seconds of the current period, scaled from its elapsed and nominal
// ticks to 45 (halves) or 15 (extra-time halves) minutes.
std::int32_t AiAUDIO_gameSeconds();
bool AiAUDIO_isEarlyFirstHalf();
bool AiAUDIO_isLateSecondHalf();

void AiAUDIO_scheduleScoreLine();
// The per-tick steps, in this order.
void AiAUDIO_sayScoreAfterGoal();
void AiAUDIO_sayPeriodEnding();
void AiAUDIO_sayScoreReminder();

struct AiShootOutRecord {
  std::int32_t goals[2] = {};
  std::int32_t kicks = 0, previousKicks = 0;
  std::uint32_t flags = 0;
  std::int32_t kicker = 0;  // the side that just kicked
};
void AiAUDIO_sayShootOutScore(const AiShootOutRecord& r);
