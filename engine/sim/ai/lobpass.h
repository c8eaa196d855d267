#pragma once
// The lofted passes' evaluation for the passing system: the receiver of a
// lob or a lobbed through ball, the lob's target, flight ticks and apex, and
// the lobbed through ball placed ahead of its receiver. Module states
// reloaded from the pass request at every entry.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
class PassingSys;

inline constexpr float kLobMinDistance = 480;
inline constexpr float kLobMaxDistance = 3360;
// The lob's aim turns by kLobTurnPerPossession (turns) for each consecutive
// possession of the passer's side beyond kLobTurnAfterPossessions.
inline constexpr std::int32_t kLobTurnAfterPossessions = 6;
inline constexpr float kLobTurnPerPossession = 0.017453292f;

// The space candidates ahead of a lobbed through ball's receiver (at most
// `most`, written to out) and a candidate's value as a pass target for the
// receiver's predicted point R (larger is better). By default both come from
// the pass system in a match's kick world.
using LOBTHROUGH_SpaceFinder = std::int32_t (*)(const Player* receiver, COORD3* out, std::int32_t most);
using LOBTHROUGH_SpaceValue = float (*)(PassingSys* request, const COORD3& point, const COORD3& R);
// Null restores the default.
void LOBTHROUGH_connectSpace(LOBTHROUGH_SpaceFinder finder, LOBTHROUGH_SpaceValue value);

void LOBPASS_reset();
void LOBTHROUGH_reset();
float LOBPASS_getMinDistance();
float LOBPASS_getMaxDistance();
// The power (0 to 1) of a lob that carries the ball d: the inverse of the
// aim point's 480 + 2880 x power.
float LOBPASS_powerForDistance(float d);
// The aim point of the loaded request: 480 to 3360 along the aim by power.
COORD3 LOBPASS_aimPoint();
void LOBPASS_loadContext(PassingSys* request);
const Player* LOBPASS_findReceiver(PassingSys* request);
// Every output may be null.
void LOBPASS_calcTarget(PassingSys* request, COORD3* outTarget, std::int32_t* outTicks, float* outApex, float* e1,
                        float* e2, bool applyError);
void LOBTHROUGH_calcTarget(PassingSys* request, COORD3* outTarget, std::int32_t* outTicks, float* outApex, float* e1,
                           float* e2, bool applyError);
