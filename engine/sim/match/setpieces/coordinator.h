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
  float points[kSetPlayMaxPoints][6];  // the first three: the position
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
};

SetPlayCoordinator& SETPLAY_coordinator();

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
