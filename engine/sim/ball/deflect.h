#pragma once
// The deflection solvers of a keeper's parry: a save clip's deflection
// event (tag 55) gives the direction in which the ball leaves his hands,
// relative to his facing, its rise and its spins; the keeper chooses the
// speed.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// A save clip's deflection event as the keeper reads it: the frame at which
// the ball leaves the hands, the heading offset from the facing (turns), the
// rise above the ground (degrees), the reference speed, the side spin and
// the back spin.
struct BallDeflectionEvent {
  std::int32_t frame;
  float heading;
  float riseDegrees;
  float referenceSpeed;
  float sideSpin, backSpin;
};

// The heading the event sends the ball at for a facing, the clip mirrored
// or not.
float BALL_deflectionHeading(const BallDeflectionEvent& event, float facing, bool mirror);

// Solves the parry's launch velocity at the speed for the facing. Mode 1
// refuses a parry whose flight would carry the ball, within `limit` units
// of the ball's position, under the bar and between the posts of the goal
// of the ball's half: the keeper does not push it into the goal he saves. Out: the
// velocity, the spins (x side spin, y back spin).
bool BALL_solveDeflection(const BallDeflectionEvent& event, COORD3* velocity, COORD3* spins, float facing,
                          std::int32_t mode, bool mirror, float limit, float speed);

// Launches the parried ball along the heading at the event's rise and
// spins, the keeper its kicker; false (nothing launched) when mode 1 of the
// solve refuses that heading.
bool BALL_deflectAlongHeading(const Player* keeper, const BallDeflectionEvent& event, float facing, bool mirror,
                              float heading, float speed);
