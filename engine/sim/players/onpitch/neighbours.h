#pragma once
// What the player code calls in locomotion, ball control, tackles and the
// goalkeeping of the neighbouring modules. Each has a least form here (a
// weak definition in neighbours.cpp) until its owner defines it: the
// locomotion speed bands and steering, the collision steps, the dribble
// queries, the tackles and the goalkeeper records.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// Acceleration per tick at a speed (never below 0.0075); a null player
// reads as an average one.
float PLAYER_getAcceleration(float speed, const Player* p);
// Top speed in units per tick from attribute 10 and the stamina.
float PLAYER_getTopSpeed(const Player* p);
// Plans and plays locomotion toward the heading at the speed while the
// actor plays a move group.
void PLAYER_requestLocomotion(Player* p, float heading, float speed, bool keep, std::int32_t a, std::int32_t b);
// An actor playing the arm-up group goes back to the base group.
void PLAYER_lowerArm(Player* p);
// The runner calls for the ball: his locomotion goes on the arm-up group at
// once and back on his own group after `ticks`.
void PLAYER_raiseArm(Player* p, std::int32_t ticks);
// Whether he plays the arm-up group.
bool PLAYER_isArmRaised(const Player* p);
void PLAYER_collideWithPlayers(Player* p);
void PLAYER_collideWithFrames(Player* p);
bool PLAYER_isPlayingBall(const Player* p);
bool DRIBBLE_isHolding(const Player* p);
// The dribble task's touch plan (tasks 26 and 27); false when there is none.
bool DRIBBLE_getTouchPlan(const Player* p, COORD3* point, std::int32_t* tick, std::uint8_t* flag);
void BALL_requestRelease(Player* p);
// How fast the gap between the two closes in one tick.
float PLAYER_closingSpeed(const Player* p, const Player* other);
float PLAYER_estimateRunTime(const Player* p, float distance, float heading, float top, float noAllowance);
bool TACKLE_canTackleNow(const Player* p);
bool TACKLE_startAggressive(Player* p, std::int32_t kind);
// The goalkeeper of the player's team holds the ball.
bool GK_holdsBall(const Player* keeper);
// Clears the side's keeper record's mark that he holds the ball.
void GK_clearHoldMark(std::int32_t side);
// Clears both keeper records' warning of an opposing dribbler's touch.
void GK_clearDribbleWarnings();
float GK_reactionFactor(const Player* keeper);
float SHOT_getKeeperSaveSkill(const Player* keeper);
bool SHOT_shouldDoRandomSave(float distance, std::int32_t ticks, float timeNeeded);
bool AI_chooseSwitchTarget(Player* p, std::int32_t restrict, float weight);
bool AI_isInActiveRole(const Player* p);
// The number of the player's line in his team's current line positioning
// (0 the back line; the offence's lines while his team has the ball, else
// the defence's); -1 when he has no line (the goalkeeper, or no team AI).
std::int32_t AI_getPlayerState(const Player* p);
float PLAYER_shotLaneOpenness(const Player* p, float heading);
// The team manager's score of a field player as the one to take off when a
// substitution is asked for: the lowest score goes (the least form scores
// by stamina, so the most tired player is picked).
float MANAGER_substitutionScore(const Player* p);
// The formation spot of the player for a spawn slot (the formation code's
// restart positions); the least form lines the team up in its own half.
COORD3 FORMATION_spawnPosition(const Player* p, std::int32_t spawnSlot);
// The formation code's kick-off pair: the taker (starting from `start`,
// may be null) and his partner; false when the team has none.
bool FORMATION_pickKickOffPair(std::int32_t team, Player* start, Player** taker, Player** partner);
// The goalkeeper's goal-kick and penalty starts.
void GK_startGoalKick(Player* keeper);
void GK_startPenalty(Player* keeper);
// The goalkeeper records' refresh (countdown, due claim, reaction factor).
void GK_refreshRecords(Player* keeper);
// No other player's collision circle covers the point (the trap slide's test).
bool BALL_isTrapSpotFree(const COORD3& point, const Player* p);
// The one process-wide current set-piece taker and his aim.
void SETPIECE_setCurrentTaker(Player* p);
Player* SETPIECE_getCurrentTaker();
// The player becomes the penalty taker (task 11, at once) and the designated
// taker whose user may kick; what the task's entry returned.
std::int32_t SETPIECE_makePenaltyTaker(Player* p);
float SETPIECE_getTakerAim(const Player* p);
// The indicators over the players (kind, ticks, four values); false when
// the player has no list slot.
bool INDICATOR_set(const Player* p, std::int32_t kind, std::int32_t ticks, float a, float b, float c, float d);
bool INDICATOR_add(const Player* p, std::int32_t type, std::int32_t ticks, float a, float b, float c, float d);
// The set-play coordinator sets up a corner or a free kick in a set-play
// zone for the restart team (taker: the given or nearest player): 1 when it
// handed out the tasks, 0 when it drew its variant but found no routine,
// -1 when it did nothing (the least form, or a free kick it does not take).
std::int32_t SETPLAY_setUpRestart(std::int32_t team, Player* taker);
// The set-piece taker's task: the player takes the free kick or corner
// (fromCoordinator for a set play's taker).
void DIRECTFK_enter(Player* p, bool fromCoordinator);
