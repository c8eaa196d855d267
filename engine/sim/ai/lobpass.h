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
