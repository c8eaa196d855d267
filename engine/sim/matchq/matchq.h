#pragma once
// Match-state queries: predicates and distances over the simulation's state
// with no state of their own. A null player gives 0 or false unless said.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

std::int32_t MATCHQ_scoreDifference(std::int32_t side);
bool MATCHQ_isLeading(std::int32_t side);
bool MATCHQ_isBallInAir();
float MATCHQ_ballDistance(const Player* p);
float MATCHQ_pointDistance(const COORD3& point, const Player* p);
// To the goal the player's team attacks, at (0, its goal line).
float MATCHQ_goalDistance(const Player* p);
// The goal lies ahead of the sector the player faces (eight sectors of an
// eighth of a turn, the diagonals unnormalised).
bool MATCHQ_isGoalAhead(const Player* p);
// The sector direction for a facing in turns.
void MATCHQ_facingSector(float facing, float* x, float* z);
float MATCHQ_velocityX(const Player* p);
float MATCHQ_velocityZ(const Player* p);
// For the forecast's event ticks 0, 4 and 5: set and not yet behind.
bool MATCHQ_isForecastEventPending(std::int32_t k);
bool MATCHQ_isPhase6or7();
bool MATCHQ_isRestartKind2or3();
bool MATCHQ_isLateRestart();
bool MATCHQ_isUnderPressure(const Player* p);
// The ball's current flight peaks above 128 (a high ball to the cameras).
bool MATCHQ_isAbove128();
// The player's side equals whether he stands in the half of z >= 0.
bool MATCHQ_isInOwnHalfSign(const Player* p);
// The first side's direction flag differs from whether z >= 0.
bool MATCHQ_isPointInOtherHalf(const COORD3& point);
// abs(his z - the z of the team-mate nearest him in depth); -1 for no player
// (or one without a team-mate on the pitch).
float MATCHQ_depthGap(const Player* p);
struct PLAYER_DATA_T;
// The player of that key in the team's data block (team 0 or 1), the
// block's first player when none has it (the data block's own lookup);
// null for another team.
PLAYER_DATA_T* MATCHQ_findPlayer(std::int32_t team, std::int32_t key);
// The bone's point at no offset from it, through the player's actor (the
// point stays unchanged without an actor); a matrix when asked for.
void MATCHQ_queryBones(const Player* p, std::int32_t bone, float point[3], float* matrix = nullptr);
// Zeroes the eighth word of each of the list's 20 ten-word entries and its
// three trailing words.
void MATCHQ_clearEventList(std::int32_t* list);
