#pragma once
// The referee and the two linesmen: their actors, reset, placement per
// period and per game state, following play with clearance from the
// players, and the stoppage total the rules read.
#include <cstdint>

#include "engine/platform/util/engmath.h"

class ORBAActor;

struct RefereeState {
  COORD3 destination;
  float lastDistance, currentDistance;
  std::int32_t shootOutMode;
  std::int32_t stoppageTotal;
  std::int32_t restartTeam;
  std::uint8_t flag;
  std::int32_t counter;
  COORD3 home;
};
RefereeState& REFEREE_state();
ORBAActor* REFEREE_actor();
// The referee's facing in play: toward the ball, or his direction of
// travel while he runs (animation speed between 2 and 4) with the ball more
// than 1440 away along the pitch.
float REFEREE_facingFor(const COORD3& at, float speed, float moveDirection, const COORD3& ball);
ORBAActor* LINESMEN_actor(int i);

// A linesman's state (0..8), the word most state changes clear, and the
// flag and tick stamp of his standing at a spot.
struct LinesmanRecord {
  std::int32_t state;
  std::int32_t second;
  std::uint8_t flag;
  std::int32_t stamp;
};
// Null for an index other than 0 and 1.
LinesmanRecord* LINESMEN_record(int i);

bool REFEREE_create();
void REFEREE_destroy();
// Clears the referee state for a new match or period (the home point kept).
void REFEREE_clearState();
void REFEREE_setdestination(std::int32_t state);
void REFEREE_addStoppage(std::int32_t amount);
// Follow play toward a point: the diagonal, clear of the players.
void REFEREE_followPlay(const COORD3& q);
bool LINESMEN_create();
void LINESMEN_destroy();
void LINESMEN_reset();
void LINESMEN_park();
void LINESMEN_parkForPeriod();

// The linesmen's patrol (linesmen.cpp): the spots they take, their
// reactions to match events and the per-tick update.
void LINESMAN_registerEvents();
void LINESMAN_initAll();
// Spots of linesman i on his touchline, height 0.
COORD3 LINESMAN_getRestPoint(int i);
COORD3 LINESMAN_getFollowPoint(int i);
COORD3 LINESMAN_getRestartPoint(int i);
bool LINESMAN_sameSide(float a, float b);
void LINESMAN_onEvent(std::int32_t id, const void* payload);
void LINESMAN_update(int i);
