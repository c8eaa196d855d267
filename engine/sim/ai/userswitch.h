#pragma once
// Switching a user's controlled player: the manual switch's cycle index,
// the locks that keep switches apart (75 ticks after the user's own switch
// and 20 after anyone's for an automatic one, 10 and 10 for a manual one),
// the choice of the team mate by his polar cost around the ball, and the
// freshness of a switch (the new player keeps the old stick direction only
// while the stick holds it). The match binds the controllers through
// UserSwitchControls; the state is the match's.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ai/polarmap.h"

struct Player;

inline constexpr std::int32_t kSwitchAutoAfterManual = 75;
inline constexpr std::int32_t kSwitchAutoAfterAny = 20;
inline constexpr std::int32_t kSwitchManualGap = 10;
inline constexpr std::int32_t kSwitchCycleWindow = 119;
inline constexpr std::int32_t kSwitchLeftLock = 20;
inline constexpr std::int32_t kSwitchFreshTicks = 25;
inline constexpr float kSwitchFreshTurn = 0.0611111f;
inline constexpr std::int32_t kSwitchControllers = 8;

// The next cycle index of a manual switch dt ticks after the controller's
// last: the stored index + 1 (0 after 2) within 1..119 ticks, else 0.
std::int32_t SWITCH_nextCycleIndex(std::int32_t stored, std::int32_t dt);
// Whether the locks let a switch through: dt ticks since the controller's
// last manual switch, dg since the last switch of any user.
bool SWITCH_locksAllow(bool automatic, std::int32_t dt, std::int32_t dg);

// The match-wide stamp of the last switch (tick and stick direction).
void SWITCH_resetStamp();
void SWITCH_stamp(std::int32_t tick, float stickHeading);
std::int32_t SWITCH_lastTick();
// Fresh: within 25 ticks of the last switch; with an active stick while it
// points within 0.0611 turn of the stamped direction (turning it away ends
// the freshness at once), without one during the first 9 ticks.
bool SWITCH_isFresh(std::int32_t now, bool stickActive, float stickHeading);

// A controller's record of its own switches.
struct SwitchControllerRecord {
  std::int32_t lastManualTick = -100000;
  std::int32_t cycleIndex = 0;
};
SwitchControllerRecord& SWITCH_controller(std::int32_t index);
// The tick at which the controller last left the player (his slot: side x
// 11 + index); the reset clears the records and these ticks.
void SWITCH_noteLeft(std::int32_t playerSlot, std::int32_t controller, std::int32_t tick);
std::int32_t SWITCH_leftTick(std::int32_t playerSlot, std::int32_t controller);
void SWITCH_resetControllers();

// The polar cost of a player in the map around the ball: distance x curve
// 264 at |angle| / 0.5.
float SWITCH_polarCost(const PolarOccupancyMap& map, const Player* p);
// The candidate of the side: the outfield player of lowest cost (first on
// ties) among those the filter lets through; null with fewer than two
// listed.
const Player* SWITCH_lowestCost(const PolarOccupancyMap& map, std::int32_t side, bool (*filter)(const Player*, void*),
                                void* data);

// A record's angle from the map's orientation is too wide (curve 267 at the
// sensitivity x below it), or its distance too far (curve 265 at the angle
// times curve 266 at x below it).
bool SWITCH_tooWide(float relHeading, float x);
bool SWITCH_tooFar(float relHeading, float distance, float x);
// The automatic switch's measure of the controlled player c against the
// candidate: while the ball is carried (a possession of a tick or more) not
// with the map's centre in the carrier side's wide cross zone, nor while c
// himself stands neither too wide nor too far; never to a candidate too
// wide or too far; then only to one whose cost is below curve 268 at x
// times c's.
bool SWITCH_autoPrefers(const PolarOccupancyMap::Record& c, const PolarOccupancyMap::Record& candidate, float costC,
                        float costCandidate, float x, bool ballCarried, bool centreInWideCrossZone);

// Once a tick in open play: the automatic switch of the first human-
// controlled player of the side without the ball, by his user's
// auto-switch level less 0.1 (off at 0.1 and below), unless a free kick's
// ball is on its way or the user holds the switch button. The match's
// players bind it.
void AI_autoSwitchTick();
