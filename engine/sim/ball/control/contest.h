#pragma once
// Contested first touch and jostling: two opponents going for one ball are
// linked as contest partners and push each other shoulder to shoulder (the
// static jostle, a two-body push model with turning and separation), or a
// defender plays an off-ball jostle pair from the jostle tables; the ball
// race between the two.
#include <cstdint>

#include "engine/sim/ball/control/dribble.h"

struct Player;
namespace MOVERT {
class CannedSequence;
}

// The jostle tables: kind 2 the close table, kinds 0 and 1 the pull table;
// eight direction buckets of at most five pairs each.
inline constexpr int kJostleBuckets = 8;
inline constexpr int kJostleBucketEntries = 5;
struct JostleEntry {
  const MOVERT::CannedSequence* a;
  float lengthA;
  const MOVERT::CannedSequence* b;
  float lengthB;
  std::uint8_t mirrorA, mirrorB;
};
struct JostleBucket {
  std::int32_t count;
  JostleEntry entries[kJostleBucketEntries];
};
// Clears and fills both tables from the bank (names the bank lacks are
// left out and noted as missing).
void trap_initJostleTables();
const JostleBucket& trap_jostleTableBucket(std::int32_t kind, std::int32_t bucket);
// The bucket of a relative heading.
std::int32_t trap_headingBucket(float heading);

// The static jostle's settings, read once (the code defaults when missing);
// the reset makes the next use read them again.
struct StaticJostleSettings {
  float turnPerFrame;      // turns a tick
  float noRotateRange;     // turns
  float artificialTurnMultiplier;
  float speedMultiplier;
  float strengthAddition;
  float noPadPushForce;
  float separationAngle;   // turns
  std::int32_t separationMinTime;
};
const StaticJostleSettings& trap_jostleSettings();
void trap_resetJostleSettings();
// A push separates the pair: a positive force more than the separation
// angle off the axis after more contest ticks than the minimum.
bool trap_jostleSeparates(float force, float pushDirection, float axis, std::int32_t contestTicks);
// The first player's share of the pair's movement (0.5 when both totals are 0).
float trap_jostleShare(float total0, float total1);

void trap_staticJostle(Player* p);
void trap_endContest(Player* p, DRIBBLE_INFO_DEF* record);
bool trap_launchOffballJostle(Player* p, Player* opponent);
bool trap_canBreakAway(const Player* p, const Player* opponent);
std::int32_t trap_jostleKind(const Player* p, const Player* opponent);
// The contest's jostle move group for d = wrap(facing - heading to the
// partner).
const char* trap_contestJostleGroup(float d);
std::int32_t trap_jostleBucket(const Player* p, const Player* opponent, std::int32_t kind);
void trap_jostleHeadings(const Player* p, const Player* opponent, std::int32_t kind, float* mine, float* theirs);
// The ball race: the player's ticks to the ball (the largest float when
// none can be given) and his opponent's share of the race.
float trap_timeToBall(const Player* p);
float trap_raceRatio(const Player* p);
// The side-by-side run test of a recognised shoulder contest: both at least
// 4 fast with speeds within 1, at least 64 apart, the opponent within 40
// degrees of the player's direction of travel.
bool trap_isSideBySideRun(const Player* p, const Player* opponent, float distance);
// The shoulder-contest test's distance limit, before which the side-by-side
// run is tested.
inline constexpr float kShoulderContestDistance = 41.6f;
bool trap_shoulderContestSideBySide(const Player* p, const Player* opponent);
