#pragma once
// Restart positions: one spot per list entry of each team, filled for a
// restart kind (the kick-off circle, the throw-in taker, receivers and their
// markers, the penalty arcs, the shoot-out gathering) over a base
// arrangement from the team AI's line positioning; and the kick-off pair.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

struct RestartPositions {
  COORD3* spots[2];  // 11 each, by the player's list index
};

// The throw-in's pick of a team: its taker (the attacking team's only); the
// three receivers or their markers are the teams' throwMates.
struct ThrowInPicks {
  Player* taker;
};

RestartPositions* FORMATION_getRestartPositions();
void FORMATION_clearRestartPositions(RestartPositions* store);
void FORMATION_freeRestartPositions(RestartPositions* store);
COORD3* FORMATION_getRestartPosition(RestartPositions* store, std::int32_t team, std::int32_t index);
void FORMATION_getPlayerRestartPosition(RestartPositions* store, std::int32_t kind, const Player* p, COORD3* out);
void FORMATION_setRestartPositions(RestartPositions* store, std::int32_t kind);
// A player's formation spot: his spot in the current restart positions, as
// FORMATION_getPlayerRestartPosition gives it for the kind (y = 0).
COORD3 FORMATION_getSlotPosition(const Player* p, std::int32_t kind);
// false when the team has no player on the pitch.
bool FORMATION_pickKickOffPair(RestartPositions* store, std::int32_t team, Player** first, Player** second);
bool POSITION_isInsidePitch(const COORD3& point, float margin);
// The throw-in arrangement runs once per throw-in; the rules clear the flag
// when they award one.
void FORMATION_clearThrowInFlag();
ThrowInPicks& FORMATION_throwInPicks(std::int32_t team);

// The team AI's line positioning: the player's arranged spot in his team's
// offence (true) or defence line object.
COORD3 AI_arrangedPosition(const Player* p, bool offence);
// Tests that script the base arrangement answer in its place; null gives
// the line positioners back.
using ArrangedPositionSource = COORD3 (*)(const Player* p, bool offence);
void FORMATION_setArrangedPositionSource(ArrangedPositionSource source);
