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
