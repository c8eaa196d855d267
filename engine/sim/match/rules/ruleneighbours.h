#pragma once
// What the rules call in the neighbouring modules: match reports and
// in-match items, momentum, the team-sheet repair, the team AI's line
// positioning, the goalkeepers' shot log and the set-play controller. Each
// has a least form (a weak definition in ruleneighbours.cpp) until its
// owner defines it.
#include <cstdint>

struct Player;
struct RulesFoulRecord;

// A match report (a code and five values) for the client.
void MATCH_report(std::int32_t code, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e);
void ITEM_trigger(std::int32_t kind, std::int32_t team);
// Momentum events: 0 goal, 1 injury, 2 red card, 3 shot.
void MOMENTUM_notify(std::int32_t kind, std::int32_t team);
void TEAMSHEET_repairMatchTeam(std::int32_t team, std::int32_t flag);
// Rebuilds the team's line positioning after its players changed.
void AI_refreshLinePositioning(std::int32_t team);
// The goalkeepers' shot-outcome log: while its file is open, each outcome
// (0 goal, 1 stoppage) is written as "Goal, " ("GarbageGoal: <tick>" when
// no shot was logged as pending) or "Stoppage, " and flushed; with no file
// open nothing is written. Nothing in the match opens it.
struct GoalkeeperShotLog {
  static void Note(std::int32_t outcome);
  static bool Open(const char* path);
  static void Close();
};
// The set-play controller takes a copy of the offside's foul record.
void SETPLAY_takeFoulRecord(const RulesFoulRecord& record);
// The set-play module's release handler (event 52 in match modes).
void SETPLAY_onRelease(const Player* p, std::int32_t value);
// The goalkeepers' records: the team's keeper holds the ball.
bool GK_teamHoldsBall(std::int32_t team);
// The penalty practice's tally: its kick counter and its two scores, the
// series' running total and the best it is measured against (the practice
// is won when the first is at least the second).
struct PenaltyTally {
  std::int32_t kicks;
  std::int32_t scores[2];
};
PenaltyTally PRACTICE_penaltyTally();
// A new series of practice kicks: the counter and the total from zero.
void PRACTICE_startPenaltyTally();
// Records the kick the shoot-out has just scored (its outcome as the rules
// decided it) and advances the counter.
void PRACTICE_recordPenaltyKick(bool scored);
// The penalty practice's running count: the run of goals that the kick
// before the current one closed (0 before the first kick).
std::int32_t PRACTICE_getStreakCount();
// The practice script's kick-off point and stage.
bool PRACTICE_kickOffPoint(float* x, float* y, float* z);
std::int32_t PRACTICE_stage();
// The set-play zone bounds of a free-kick practice position (1..6).
bool SETPLAY_getZoneTypeBounds(std::int32_t type, float* minX, float* maxX, float* minZ, float* maxZ);
// The throw-in's restart positions for the award: the restart team's
// taker (null when it has nobody on the pitch).
Player* FORMATION_prepareThrowIn();
// Both sides' restart positions for the restart kind, worked out afresh at
// its set-up.
void FORMATION_computeRestartPositions(std::int32_t kind);
// Every player of the side is put at his restart spot for the kind (kept
// onside), facing the ball; with resetPlayers each is also reset there.
void TEAM_placeForRestart(std::int32_t side, std::int32_t kind, bool resetPlayers);
// Every player of the side is sent, at walking pace on his base move group,
// to his restart spot for the restart kind running (kept inside the pitch;
// a user's man farther than 750 from it, 1050 on the side not restarting,
// is given a target at that distance on the way).
void TEAM_walkToPositions(std::int32_t side);
// The side's computer d-pad tactics take their turn (none for a side with
// users).
void TEAM_updateDpadTactics(std::int32_t side);
// What the advantage reads of the team AI: the player is among the
// attackers its defence listed for marking; he stands where his threat
// makes him dangerous; the ticks he needs to reach the ball.
bool AI_isListedAttacker(const Player* p);
bool AI_isDangerousPosition(const Player* p);
float AI_ticksToBall(const Player* p);
// The team AI's positioning starts the restart afresh: every player's
// order and job cleared, both sides' lines re-arranged for the pending
// restart kind, the marking assignment begun anew.
void AI_resetPositionsForRestart();
// The presentation's stoppage point.
void PRES_setStoppagePoint(float x, float y, float z);
// Asks the match session to end play (practice restarts).
void SESSION_endPlay(std::int32_t reason);
