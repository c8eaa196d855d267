#pragma once
// Players against the fixed lines of the pitch and the stadium: the goal
// nets, the penalty-box lines that keep a goalkeeper holding the ball in his
// area, the invisible walls and the low stadium obstacles. The per-tick pass
// pushes a player out of a line he runs into, and a player who runs into a
// net or an obstacle may be stunned (a stumble or a turn on the spot).
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

struct ColLine {
  COORD3 from, to;
  std::int32_t tag;  // goal lines: the net side reported with event 65
};

// The goal, box and wall lines from the pitch's dimensions (match start).
void COLLIDE_buildPitchLines();
// The lines of the low stadium obstacles (stadium load); with no memory or
// no objects no stadium line is tested.
void COLLIDE_buildStadiumLines();
void COLLIDE_freeStadiumLines();
std::int32_t COLLIDE_stadiumLineCount();
const ColLine* COLLIDE_stadiumLine(std::int32_t i);
// The pitch line tables (0 goal end 0, 1 goal end 1, 2 box end 1, 3 box end
// 0, 4 walls) and their counts.
const ColLine* COLLIDE_pitchLines(std::int32_t table, std::int32_t* count);

// The closest point of the segment to the point (projection clamped to the
// ends).
COORD3 COLLINE_closestPoint(const ColLine& line, const COORD3& p);

bool COLLIDE_isWellInsidePitch(const COORD3* p, const Player* player);
bool COLLIDE_isInGoalZoneEnd0(const COORD3* p, const Player* player);
bool COLLIDE_isInGoalZoneEnd1(const COORD3* p, const Player* player);

// Stun types: 0 a stumble, 1 a quarter turn left, 2 a half turn, 3 a
// quarter turn right.
bool ShouldStunAndGetType(Player* player, const ColLine* line, const COORD3* contact, bool pushedOut,
                          COORD3* newPosition, int& stunType);
void DoStun(Player* player, int stunType);
// 1, 2 or 3 by how the player faces the pitch centre.
int STUN_getSideType(const Player* player);
// True when the line was near enough to be considered.
bool COLLIDE_playerWithLine(Player* player, const ColLine* line, int* stunType);
void COLLIDE_playerWithPitchBoundaries(Player* player);
// Whether a presentation script plays: the walls and the pitch's outer
// lines are then left alone (the script places the players). The match's
// back end installs it with its scripts; null answers false.
using ColScriptPlayingQuery = bool (*)();
void COLLIDE_setScriptPlayingQuery(ColScriptPlayingQuery query);

// Ticks until which a stumble may not repeat.
std::int32_t& COLLIDE_stunImmunityTick(const Player* player);
