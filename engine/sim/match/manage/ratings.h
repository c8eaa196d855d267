#pragma once
// Player ratings and the commentary state: a running rating of every squad
// player in attacking and defensive points fed by the match events, the best
// player of the match, and the small picture of the state of play that the
// commentary, the crowd audio and the presentation read.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

struct RatingRecord {
  std::int32_t attackPoints;
  std::int32_t defencePoints;
  std::uint8_t marked;
};

struct CommentaryState {
  std::int32_t commentaryState;
  std::int32_t previousCommentaryState;
  const Player* lastKicker;
  std::int32_t lastKickFlags;
  const Player* holder;
  const Player* previousHolder;
  const Player* lastHolder;
  std::int32_t situation;
  std::int32_t passCount;
  std::int32_t passTeam;
  std::uint8_t passPending;
  std::uint8_t shotFlag;
  std::uint8_t marksActive;
  std::int32_t markCount;
};

// Record of team t's data entry i: t * 30 + i.
RatingRecord& RATING_record(std::int32_t team, std::int32_t dataIndex);
CommentaryState& RATING_commentary();

void RATING_registerListeners();
void RATING_onEvent(std::int32_t id, const void* payload);
void RATING_onBallEvent(std::int32_t id, const void* payload);
std::int32_t RATING_addPoints(std::int32_t points, std::int32_t defensive, const Player* player);
// What the goal rating reads of the ball: its height and x at the goal, the
// horizontal speed of the last kick and the highest point since it.
struct RatingShotFacts {
  float height, x, speed, apex;
};
void RATING_scoreGoalWith(const Player* keeper, const Player* scorer, std::uint32_t distance, const RatingShotFacts& f);
void RATING_scoreGoal(const Player* keeper, const Player* scorer, std::uint32_t distance);
void RATING_scoreDefensiveAction(std::int32_t type, const Player* defender, const Player* attacker, std::int32_t kind);
void RATING_applyEndOfMatchBonus();
void RATING_findBestPlayer(std::int32_t* outTeam, std::int32_t* outIndex);
std::int32_t RATING_setCommentaryState(std::int32_t state);
void RATING_setShotFlag();
void RATING_markPlayer(const Player* p);
bool RATING_isMarked(const Player* p);
void RATING_clearMarks();
bool RATING_isWideCrossChance(const Player* p, const COORD3& point, const Player* receiver);
void RATING_notePossession(const Player* p, bool gained);

bool MATCH_isLateSecondHalf();
bool MATCH_isExtraTime();
// 0 team 0 ahead, 1 team 1 ahead, 2 level.
std::int32_t MATCH_getWinner();
std::int32_t MATCH_goalImportance(std::int32_t team, std::int32_t extraGoals);
std::int32_t FOUL_getSeverityLevel();
// The replay highlights' per-player flag for a goal's scorer.
bool PRES_isFeaturedScorer(const Player* p);
