#pragma once
// The players on the pitch: the pool and its set-up, the move groups looked
// up once, the player and team queries, the team-wide task operations, the
// goalkeeper and positioning helpers and user control. The record itself is
// player.h; the actor is orbaactor.h; the task table is tasks.h.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/onpitch/player.h"

namespace MOVERT {
class AnimBank;
class MoveGroup;
}  // namespace MOVERT
struct TEAM_DEF_T;

// The bank the actors are built from: the match bank unless one was set
// (tests and tools install their own before the engine set-up).
const MOVERT::AnimBank* PLAYERS_bank();
void PLAYERS_setBank(const MOVERT::AnimBank* bank);

// The move groups of the player code, looked up once in the bank (null when
// the bank lacks one).
enum PlayerGroup : int {
  PG_INJURY_LOWER,
  PG_INJURY_UPPER,
  PG_WALK,
  PG_PHASE_07,
  PG_KEEPER_WITH_BALL,
  PG_MARKING_07,
  PG_KEEPER_ANTICIPATION,
  PG_KEEPER_INTENSE,
  PG_ARM_UP,
  PG_MARKING_TROT,
  PG_MARKING_CORNER,
  PG_STAND_JOSTLE,
  PG_FREEKICK,
  PG_TACKLE_JOSTLE,
  PG_JOSTLE_FWD,
  PG_JOSTLE_LEFT,
  PG_JOSTLE_BACK,
  PG_JOSTLE_RIGHT,
  PG_DRIBBLE_VARIATION,
  kPlayerGroupCount
};
const MOVERT::MoveGroup* PLAYERS_group(PlayerGroup g);
// Binds the grade thresholds and looks the move groups up.
void PLAYERS_setupTables();
float PLAYER_getGradedSetting(const char* prefix, std::int32_t grade);

// The pool's player of a team (0..10), null outside.
Player* PLAYERS_player(std::int32_t team, std::int32_t i);
// Fills the team record from the data block (simple: the practice set-up).
void TEAM_setupPlayers(std::int32_t team, std::int32_t count, bool simple);
// The goalkeeper's task pass, and its front: the refresh of the goalkeeper
// records before his task runs.
void GK_update(Player* keeper);
void PLAYER_keeperTickFront(Player* keeper);
// The speed the player's channel reports (0 without an actor).
float PLAYER_getAnimMotion(const Player* p);
// The referee's actor update (the animation pass without a player).
void PLAYER_updateAnimation(Player* p);

// --- nearest-player searches (distances on the ground; ties: the earlier) ---
Player* TEAM_findNearestPlayer(TEAM_DEF_T* team, const COORD3& point, std::int32_t excludedSlot, float* outDistance);
Player* TEAM_findNearestPlayerAny(TEAM_DEF_T* team, const COORD3& point, std::int32_t excludedSlot, float* outDistance);
Player* TEAM_findNearestPlayerWide(TEAM_DEF_T* team, const COORD3& point, std::int32_t excludedSlot, float* outDistance);
Player* TEAM_findNearestFitPlayer(TEAM_DEF_T* team, const COORD3& point, std::int32_t excludedSlot, float* outDistance);
Player* TEAM_findNearestFreeFieldPlayer(TEAM_DEF_T* team, const COORD3& point, std::int32_t excludedSlot);
Player* TEAM_findNearestFreePlayer(TEAM_DEF_T* team, const COORD3& point, std::int32_t excludedSlot);
Player* TEAM_findNearestComputerPlayer(TEAM_DEF_T* team, const COORD3& point, std::int32_t excludedSlot);
Player* TEAM_findNearestPlayerExcept(TEAM_DEF_T* team, const COORD3& point, std::int32_t excludedSlot,
                                     std::int32_t keepHumanSlot, bool skipKeeper);
Player* TEAM_findNearestToBall(TEAM_DEF_T* team, std::int32_t excludedSlot, bool userOnly);
Player* TEAM_findNearestFreeDefender(TEAM_DEF_T* team, const COORD3& point, std::int32_t excludedSlot);
Player* TEAM_findNearestOpponentFor(TEAM_DEF_T* team, const COORD3& point, std::int32_t excludedSlot);
Player* TEAM_findNearestInDepth(TEAM_DEF_T* team, float z, std::int32_t excludedSlot);
Player* TEAM_findNearestInDepthAny(TEAM_DEF_T* team, float z, std::int32_t excludedSlot);
Player* TEAM_findNearestGoalSide(TEAM_DEF_T* team, std::int32_t excludedSlot);
Player* TEAM_findNearestWithin(TEAM_DEF_T* team, const COORD3& point, float limit);
Player* PLAYER_findNearestOpponent(const Player* p);

// --- look-ups ---
Player* TEAM_getGoalkeeper(TEAM_DEF_T* team);
Player* TEAM_findHumanPlayer(TEAM_DEF_T* team);
Player* TEAM_findPlayerById(TEAM_DEF_T* team, std::int32_t id);
Player* TEAM_findPlayerByIdAll(TEAM_DEF_T* team, std::int32_t id);
std::int32_t TEAM_findPlayerIndexById(TEAM_DEF_T* team, std::int32_t id);
Player* TEAM_findPlayerByDataIndex(TEAM_DEF_T* team, std::int32_t dataIndex);
// Role 0 left corner, 1 right corner, 2 free kick, 3 penalty, 4 coordinator.
Player* TEAM_getRolePlayer(TEAM_DEF_T* team, std::int32_t role);
bool TEAM_isInHomeTeamHalf(float z);

// --- decisions ---
bool PLAYER_isGoalThreat(const Player* p);
bool PLAYER_isAheadOfDefence(const Player* p);
float PLAYER_getPressure(const Player* p, std::int32_t context, std::int32_t* outSector, Player** outOpponent);
bool TACTIC_considerAggressiveTackle();
// The tick of the last aggressive tackle (0 at a match start).
std::int32_t& TACTIC_lastAggressiveTackleTick();
bool PLAYER_isCrossingAhead(const Player* p, const Player* other, float distance, float heading);
std::uint32_t PLAYER_getAttackZoneFlags(const Player* p, std::uint32_t flags);
bool GK_estimateReach(Player* keeper, float zoneInput, std::int32_t* result);
float GK_timeToReach(Player* keeper, const COORD3& point, float skill, std::int32_t tick, float distance);

// --- team-wide task operations ---
void TEAM_setTaskAll(std::int32_t team, std::int32_t task, std::int32_t exceptTask, std::int32_t exceptSlot);
void TEAM_releaseAll(std::int32_t team, std::int32_t exceptSlot, std::int32_t exceptSlot2);
bool TEAM_anyFlagged(std::int32_t team);
// The side's outfield players with a user's controller get the team flag
// (the others keep theirs); entering open play clears it.
void TEAM_flagHumanOutfielders(std::int32_t team);
void PLAYERS_flushActorCaches();

// --- kinematics ---
bool PLAYER_accelerateTo(const Player* p, float ticks, float targetSpeed, float* outDistance, float* outSpeed);

// --- user control ---
std::int32_t PLAYER_switchUserControl(Player* from, Player* to, std::int32_t notify, std::int32_t reason,
                                      std::int32_t timer);
std::int32_t PLAYER_giveControlFromFarthest(Player* p, const Player* except);
// Moves the user's controller from this man to the available team mate
// nearest the ball (not one another user steers); false when none.
bool CONTROL_moveToNearestTeamMate(Player* from);
// Each user's controller moves to the man of his side nearest the ball
// whom no other user steers (a kick-off's and the drills' restart).
void CONTROL_switchToNearestPlayer();
Player* PLAYER_findTeammateInDirection(const Player* p, float heading);
Player* PLAYER_findNearestTeammateToReceiver(const Player* p);
Player* PLAYER_findNextThrowInOption(Player* p);
// The throw-in's option players: per team three (null when absent); the
// throw-in task fills them.
struct ThrowInOptions {
  bool active;
  Player* options[2][3];
};
ThrowInOptions& PLAYERS_throwInOptions();

// The player the match flow remembers (the kick-off taker a user controls).
Player*& PLAYERS_rememberedPlayer();
