#pragma once
// The two team records on the pitch: ends, players, the roles the team AI
// and the rules read every tick, the offside line and the attacking team;
// the per-tick team bookkeeping and the per-period reset.
#include <cstdint>

struct Player;

struct TEAM_DEF_T {
  std::int32_t index;
  std::int32_t end;  // 1: defends the goal at +z
  TEAM_DEF_T* opponent;
  Player* players[11];
  Player* activePlayer;
  Player* lastLinePlayer;
  Player* frontLinePlayer;
  Player* firstToBall;
  Player* ballChaser;
  Player* ballPresser;
  Player* roleA;
  Player* goalkeeper;
  Player* pressTarget;
  Player* setPiecePlayers[4];
  // The throw-in receivers (the throwing team) or their markers (the other
  // team) that the throw-in arrangement picked.
  Player* throwMates[3];
  Player* pathInterceptor;
  std::int32_t setPieceIndex;
  std::int32_t subOffPlayer;
  std::int32_t possessionSide;  // 1 this team, 2 the other, 0 loose
  std::int32_t previousPossessionSide;
  std::uint8_t attacking;
  std::int32_t sideTicks;
  std::int32_t attackingTicks;
  float nextTouchTick;
  // The side's player who last took the ball (kept through his release;
  // a player leaving the match is cleared from it).
  Player* ballHolder;
  std::int32_t playerCount;
  std::int32_t humanControllers;
  float offsideLine;
  float ownGoalCover;
  std::int32_t formationId;
  std::int32_t offsideWatch;
  std::int32_t offsidePosition;
  std::uint8_t subRequested;
  std::uint8_t pressFlag;
  float clearedFloat;
  std::int32_t setPieceTaker;  // the period start clears it (-1)
  std::uint8_t maySubstitute;
  // Set while the goalkeeper may not take a team mate's pass back into his
  // hands: an outfield player of the side took the ball last (the ball's
  // side possession mark).
  std::uint8_t backPass;
};

TEAM_DEF_T& TEAM_getRecord(int team);
// Zeroes both records and links them (engine set-up).
void TEAM_clearRecords();
// Clears both records for a new match; only the substitution permission
// stays. The count of human controllers starts at 0: the command stream
// assigns controllers only once team 0's record has players, which the
// match start links after this.
void TEAM_resetRecordsForMatch();
// Fills the players of both records from the player objects.
void TEAM_linkPlayers();
TEAM_DEF_T& TEAM_getAttacking();
std::int32_t TEAM_getAttackingTicks();
bool TEAM_isAttacking(int team);
bool TEAM_isPossessionSide(int team, std::int32_t side);
float TEAM_touchTimeLead(int team);
void TEAM_resetForPeriod(int team, std::int32_t end);
void TEAM_update(int team);
float TEAM_computeOffsideLine(int team);
void TEAM_updatePossessionSide(int team);
// True on the ticks on which the presser of a loose ball is chosen again:
// the team's own parity ticks, more often while the man first to the ball
// is not the presser.
bool TEAM_isPressCheckDue(int team);
void TEAM_decideAttackingTeam();
TEAM_DEF_T* TEAM_clearOffsideWatch(int team);
// The four player passes of one team.
void TEAM_animatePlayers(int team);
void TEAM_runPlayerTasks(int team);
// The task pass's first part in the practice modes: the men beyond the
// practice settings' counts are taken off without replacement.
void TEAM_updatePracticeControl(int team);
// Up to n players of the team a practice takes off, into out; their count.
std::int32_t TEAM_listPracticePlayers(int team, std::int32_t n, Player** out);
void TEAM_snapshotTouches(int team);
void TEAM_collidePlayers(int team);
// A player's slot as the hash and the focus see it: team * 11 + index, -1
// for none.
std::int32_t TEAM_playerSlot(const Player* p);
