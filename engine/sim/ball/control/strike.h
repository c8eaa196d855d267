#pragma once
// First-time strikes on an incoming ball: a player who asked for a kick
// before the ball reaches him runs to where the ball will be at the contact
// frame of a chosen strike animation (a header, a volley, a bicycle kick)
// and strikes it on arrival, in the dribble's strike sub-state.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/control/dribble.h"

struct Player;
struct AnimData;

// Strike flags.
enum : std::uint32_t {
  STRIKE_HEADER = 0x01,
  STRIKE_HEADER_PARTNER = 0x02,
  STRIKE_LOW = 0x04,
  STRIKE_TRAP = 0x08,
  STRIKE_JUMP_HEADER = 0x10,
  STRIKE_BICYCLE = 0x20,
};
// The strike's contact may come this many ticks before or after the frame.
inline constexpr std::int32_t kStrikeEarlyTicks = 2;
inline constexpr std::int32_t kStrikeLateTicks = 6;
// The largest average speed of a run to the strike point (no partner).
inline constexpr float kStrikeRunSpeed = 5;
// A shot planned beyond this many ticks strikes 5 ticks earlier.
inline constexpr std::int32_t kStrikeEarlyShotTicks = 70;

// The contact of frame f may meet the ball at tick n.
inline bool dribble_strikeTimingFits(std::int32_t n, std::int32_t f) {
  return n >= f - kStrikeEarlyTicks && n <= f + kStrikeLateTicks;
}

bool DRIBBLE_tryFirstTimeStrike(Player* p, std::uint32_t flags);
bool DRIBBLE_tryFirstTimeTrap(Player* p);
bool DRIBBLE_chooseFirstTimeStrike(Player* p);
void dribble_stateStrike(DRIBBLE_INFO_DEF* info, Player* p);
const AnimData* dribble_chooseJumpHeader(const Player* p, float aim);
// The tick at which the ball crosses the player at the tag's distance (the
// nearer of the first tick within it and no longer approaching and the one
// before), searched over the given ticks.
bool dribble_findCrossingTick(const COORD3& position, float tagDistance, COORD3* point, std::int32_t* tick,
                              std::int32_t ticks);
bool dribble_canReachStrike(const COORD3& from, const COORD3& to, std::int32_t tick, std::int32_t frame,
                            bool partner);
