#pragma once
// The set-play coordinator: a template's slots placed on the pitch
// (mirrored to the restart spot's side and the restart team's direction)
// and the outfield players of both teams paired with them at least total
// distance, designated takers first.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

constexpr int kSetPlayMaxPoints = 8;
constexpr int kSetPlayMaxGroupSlots = 20;
constexpr int kSetPlayMaxGroups = 12;

struct SetPlaySlotDef {
  std::int32_t side;  // 0 the restart team, 1 the other team
  std::int32_t orderKey;
  std::int32_t pointCount;
  // The first three: the position; then the route's speed limit and wait
  // ticks at the point.
  float points[kSetPlayMaxPoints][6];
  // The route point the run proper starts from (negative: the one before
  // the last).
  std::int32_t runStart;
};

enum : std::int32_t { SPG_WALL = 1, SPG_TAKER = 2, SPG_SPECIAL_ROUTE = 7 };

struct SetPlayGroup {
  std::int32_t type;
  COORD3 origin;
  float angle;  // turns
  std::uint8_t mirror;
  std::int32_t slotCount;
  SetPlaySlotDef slots[kSetPlayMaxGroupSlots];
};

struct SetPlayTemplate {
  std::int32_t id;
  std::int32_t kind;  // 0 corner, 1-3 free kick
  std::int32_t groupCount;
  SetPlayGroup groups[kSetPlayMaxGroups];
};

struct SetPlaySlot {
  COORD3 position;  // the first route point after placement
  COORD3 target;    // the last route point after placement
  const SetPlaySlotDef* def;
  const SetPlayGroup* group;
  std::int32_t indexInGroup;
  // Every route point after placement (the first is `position`).
  std::int32_t routeCount;
  COORD3 route[kSetPlayMaxPoints];
};

struct SetPlayPair {
  Player* player;
  SetPlaySlot* slot;  // null: no slot (a template short of slots)
};

class SetPlayCoordinator {
 public:
  void Reset();
  void LoadTemplate(const SetPlayTemplate* t, const COORD3& spot);
  void ReloadTemplate(const COORD3& spot) { LoadTemplate(tmpl, spot); }
  void AssignSlots(std::int32_t restartTeam, const Player* preferredTaker);
  // The restart's template from the set-play catalogue for the team's
  // variant and option (null: no routine for the restart).
  const SetPlayTemplate* ChooseTemplate(std::int32_t variant, std::int32_t option);
  // Hands out the set-play tasks (the restart team alone when
  // restartTeamOnly); false when the restart team has no taker.
  bool SetPlayerTasks(bool restartTeamOnly);
  SetPlayPair* GetPlayerSlot(const Player* p);
  Player* GetSlotOpponent(const Player* p);

  const SetPlayTemplate* tmpl;
  bool mirrorX, mirrorZ;
  std::int32_t slotCount[2];
  SetPlaySlot slots[2][10];
  std::int32_t pairCount[2];
  SetPlayPair pairs[2][10];
  std::int32_t chosenTick;
  std::int32_t team;
  std::int32_t templateId;
  std::int32_t zoneIndex;
  Player* taker;
};

SetPlayCoordinator& SETPLAY_coordinator();

// The copy of the last offside's foul record the rules hand over (a match's
// set-up clears it).
struct RulesFoulRecord;
const RulesFoulRecord& SETPLAY_offsideRecord();
void SETPLAY_clearOffsideRecord();

// The route task the runners enter (the off-the-ball tasks connect it):
// player, runs a lay-off route, placed at his start whatever the restart.
// The kick's serial is written into the runners once it is taken.
using SetPlayRouteEntry = bool (*)(Player* p, bool layoffRoute, bool placeAlways);
using SetPlayRouteKickSerial = void (*)(Player* p, std::int32_t serial);
// Times the runners' final runs (ticks to the kick, the kick's point).
using SetPlayRouteTrigger = void (*)(std::int32_t ticksToKick, const COORD3& point);
// Whether the runner's route ends in a scripted final run.
using SetPlayRouteFixedEnd = bool (*)(const Player* p);
void SETPLAY_connectRouteTask(SetPlayRouteEntry enter, SetPlayRouteKickSerial setKickSerial,
                              SetPlayRouteTrigger trigger, SetPlayRouteFixedEnd fixedEnd);
// False without a connected route task.
bool SETPLAY_routeHasFixedEnd(const Player* p);
// Gives the set-piece kick's serial to every route runner of both teams
// and starts their final runs.
void SETPLAY_noteKickOnRoutes(std::int32_t serial);
// The set play's runners start their final runs so as to reach their
// points the given ticks from now (the taker's run-up is scheduled).
void SETPLAY_triggerRoutes(std::int32_t ticksToKick, const COORD3& point);

// The template of a catalogue definition for a restart at the spot: each
// player entry one slot (its flag the side, its value the order key), its
// first step's words the group type, the group number and the anchor (0
// pitch positions, 1 offsets from the spot, 2 offsets from the spot turned
// toward the attacked goal) and where the run starts; the route is the
// start position and the steps' points, all in the restart team's
// attacking frame with the spot at x >= 0, kept on the pitch. False for a
// definition without a slot.
struct SetPlay;
bool SETPLAY_buildTemplate(const SetPlay& play, std::int32_t id, const COORD3& spot, bool mirrorX, bool mirrorZ,
                           SetPlayTemplate* out);

// A wall slot kept at least 480 from the restart spot along its heading.
COORD3 SETPLAY_wallSlotClear(const COORD3& spot, const COORD3& slot);
// How far the wall must shift to cover the near post P = (+-201.408, +-HL)
// on the spot's side: 0 when P's heading lies between the ends' headings;
// else the chord to P from the outer end (extended by 8), less a random
// amount up to 8 when above 8; a chord of 8 or less is dropped.
float SETPLAY_wallShift(const COORD3& spot, const COORD3& outerEnd, const COORD3& innerEnd);
// A free kick deep on the restart team's own penalty-area side (zone type
// 18 or 19 within 96 of the area line) is taken by its keeper.
bool SETPLAY_keeperTakesOwnHalfKick(std::int32_t zoneType, float spotZ);
// The restart team's keeper steps out to receive when the spot lies in his
// own third and he stands within 480 of it; then the point he runs to.
bool SETPLAY_keeperStepsOut(const COORD3& spot, const COORD3& keeper, std::int32_t keeperEnd, COORD3* target);
