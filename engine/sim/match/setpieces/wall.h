#pragma once
// The defensive wall's commands: the jump, cringe and hold orders given to
// the whole wall at once, the end players' roles, the charger, the human's
// sideways shuffles (at most two steps either way), the animation each
// command plays and the wall's reaction to the free kick's kick events.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

enum WallCommand : std::int32_t {
  WC_NONE = 0,
  WC_CRINGE = 1,
  WC_HOLD = 2,
  WC_JUMP = 3,
  WC_CHARGER = 4,
  WC_SHUFFLE_LEFT = 5,
  WC_SHUFFLE_RIGHT = 6,
};

// A wall player's record in his task data.
struct WallInfo {
  std::int32_t baseAnim;  // variant of the stance
  COORD3 point;           // his place in the wall
  float facing;
  std::int32_t command;
  std::int32_t commandTick;
  std::int32_t leaveTick;
  std::int32_t shuffleOffset;  // -2 .. 2 steps
  COORD3 formedBall;
  std::uint8_t holdRequested;
  std::uint8_t isCharger;
  std::int32_t endRole;  // -1 none, 0 inside, 1 nearest the reference end, 2 farthest
  std::int32_t animEndTick;  // the command's (or the stance's) animation ends
  // The set play's kick number once the set piece is struck, -1 before.
  std::int32_t setPieceKickNumber = -1;
};
// Null for a player not in the wall's task.
WallInfo* WALL_info(Player* p);
// The record of a player just put in the wall: no command, no end role.
WallInfo* WALL_resetInfo(Player* p);

// A queue of n shuffled items: a pop past the last item reshuffles them
// (Fisher-Yates on the simulation's generator).
struct ShuffleQueue {
  std::int32_t n;
  std::int32_t count;
  std::int32_t items[5];
  void Init(std::int32_t size);
  void Shuffle();
  std::int32_t Pop();
};

struct WallState {
  COORD3 centre, ends[2];
  float averageStep, averageTurn;
  ShuffleQueue stances, cringes, jumps, shuffles;
  // The charger started by the last kick event and his delay.
  Player* startedCharger;
  std::int32_t chargerDelay;
  std::uint32_t chargerFlags;
  std::uint32_t chargerKickFlags;  // the kick's flags, handed to his run
};
WallState& WALL_state();
// His place after his shuffles: his wall point moved by his shuffle steps
// along his facing less the shuffles' average turn.
COORD3 WALL_shuffledPoint(const WallInfo& w);

// The team that defends the current restart.
std::int32_t WALL_defendingTeam();
// Gives the command to every wall player of the defending team; refused
// for the whole wall while any of them has one pending. Command 4 chooses
// a charger for the player's team instead.
bool WALL_giveCommand(Player* p, std::int32_t command, std::int32_t delay);
// Nobody of either side still walks to his set-piece place, or the one who
// waits for them has done so long enough (a man who never gets there, a
// runner whose route keeps moving his target, holds the kick no longer).
bool SETPIECE_menInPlace(std::int32_t ticksWaited);
void WALL_assignEndRoles(std::int32_t team);
// The fastest-accelerating outfield wall player of the team becomes the
// charger, unless one already runs at the ball.
void WALL_chooseCharger(std::int32_t team);
// A human wall player's stick: a push of more than 0.5 between 45 and 135
// degrees off his facing shuffles the wall a step (at most two each way).
void WALL_updateShuffle(Player* p, bool hasHeading, float heading, float magnitude);
// The animation a command plays: its name and variant (-1 for a name
// without variants), mirrored or not; null when the command has none. A
// shuffle moves the player's step count.
const char* WALL_animationForCommand(Player* p, std::int32_t command, std::int32_t* variant, bool* mirror);

// The payload of the set-piece kick animation's start (108): the kicker,
// the kick flags, the ticks to the contact and the extra flags (0x10000 a
// dummy run).
struct WallKickAnimEvent {
  const Player* player;
  std::uint32_t kickFlags;
  std::int32_t contactTick;
  std::uint32_t extraFlags;
};
// Task 37: a wall player takes his place facing the ball and plays the
// wall's stance; the update follows the commands until the free kick is
// over and he goes back to positioning.
void WALL_enter(Player* p);
std::int32_t WALL_update(Player* p);
void WALL_onEvent(std::int32_t id, const void* payload);
// The charger's run (the players' task 39): prepare takes the chosen wall
// player out of the wall into his charge stance, start sets him off after
// the delay with the lay-off side bits (0x4000, 0x8000) of the kick.
using WallChargerPrepare = void (*)(Player* p);
using WallChargerStart = void (*)(Player* p, std::int32_t delay, std::uint32_t flags, std::int32_t value);
void WALL_connectCharger(WallChargerPrepare prepare, WallChargerStart start);
