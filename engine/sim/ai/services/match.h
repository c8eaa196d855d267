#pragma once
// What the team AI uses of the match flow: the tick, the play state and its
// change, the score, the clock, the pitch and the two team records. These
// are the match's own records (GameFlow, TEAM_DEF_T, TEAM_DATA_T,
// PitchConstants), read directly; the AI scene of the tests fills the same
// records. The helpers below name them as the team AI's algorithms do.
//
// Team record names: the deepest outfielder is TEAM_DEF_T::lastLinePlayer,
// the most advanced frontLinePlayer, the side's offside line offsideLine,
// its "mentality" the data block's teamMentality. A side whose end is 1
// defends the goal at +z and attacks the goal at -z.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/simfloat.h"

struct Player;

// Play state 9: the ball is in play.
constexpr std::int32_t kPlayStateOpenPlay = GS_IN_PLAY;

inline std::int32_t MATCH_tick() { return SIM_now(); }
inline std::int32_t MATCH_playState() { return GAME_flow().gameState; }
inline std::int32_t MATCH_previousPlayState() { return GAME_flow().previousGameState; }
inline std::int32_t MATCH_playStateTick() { return GAME_flow().stateTick; }

// The goals of both sides.
void MATCH_getScores(std::int32_t* side0Goals, std::int32_t* side1Goals);
// Played seconds and the length of a half in seconds (the match clock).
inline std::int32_t MATCH_playedSeconds() { return GAME_flow().gameSecond; }
inline std::int32_t MATCH_halfSeconds() { return GAME_flow().periodLength; }

// z of the goal line the side attacks, and of its own.
float TEAM_attackedGoalLineZ(std::int32_t side);
float TEAM_ownGoalLineZ(std::int32_t side);
// The offside line the side's attackers face (the other side's line).
float TEAM_getOffsideLine(std::int32_t side);
// The side's player nearest the point by ground distance, players marked
// unavailable skipped and the formation slot excluded (-1: none); null
// when none.
Player* TEAM_findNearestAvailablePlayer(const COORD3& point, std::int32_t side, std::int32_t excludedSlot);
// The side's list entry i (0..10), null past its count or for an empty
// entry.
Player* TEAM_listPlayer(std::int32_t side, std::int32_t i);
// The side's "mentality" (0, 1 or 2).
inline std::int32_t TEAM_mentality(std::int32_t side) { return TEAM_getData(side & 1).teamMentality; }

// The side's momentum level (0 low, 1 neutral, 2 high); the match
// management connects its reader, without one every side is neutral.
using AiMomentumReader = std::int32_t (*)(std::int32_t side);
void AI_connectMomentum(AiMomentumReader reader);
std::int32_t AI_momentumLevel(std::int32_t side);

// The difficulty's dynamic parameter for a side (the match management
// connects its reader; without one every parameter reads the fallback).
using AiDifficultyReader = std::int32_t (*)(std::int32_t param, std::int32_t side);
void AI_connectDifficulty(AiDifficultyReader reader);
AiDifficultyReader AI_difficultyReader();
std::int32_t AI_difficulty(std::int32_t param, std::int32_t side, std::int32_t fallback = 0);
// Difficulty parameters the team AI reads.
enum : std::int32_t {
  AIDIFF_BAD_MARKBALL_PERCENT = 5,
  AIDIFF_CALL_2ND_DEFENDER_TIME = 11,
  AIDIFF_MIN_TIME_UPDATING_FREEDIR = 12,
  AIDIFF_MIN_TIME_UPDATING_TACTIC = 13,
  AIDIFF_MIN_TIME_UPDATING_RELAY_TACTIC = 14,
  AIDIFF_MIN_TIME_RELEASE_BALL = 15,
  AIDIFF_TIME_START_TO_AVOID_FROM_JOSTLING = 16,
  AIDIFF_SPECIAL_DRIBBLE_FREQUENCY = 17,
  AIDIFF_LIMIT_MARKED_RATING_TO_CLEARANCE = 18,
  AIDIFF_MIN_TIME_UNMARKED_LONG_SHOT = 19,
  AIDIFF_ACTION_ERROR_RATE = 20,
  AIDIFF_SHOT_ACTION_SKILL = 21,
  AIDIFF_DEFENDER_SPEED_RATIO_DURING_TRANSITION = 32,
};
