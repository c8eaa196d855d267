#pragma once
// Shared by the kick request slots and the action classes: the factory that
// builds an action in a slot's storage and the two common endings.
#include "engine/sim/ball/kick.h"

// Builds the action of the type in the storage; held, when given, is the
// previous action of the same type whose fields a kept request carries on.
KickBallAction* KICK_constructAction(int type, void* storage, const KickActionFields* held);
// Ground-pass ending: method 0, speed of the pass solver's answer from the
// start point to the target in the ticks (ground allowed by the roll
// decision), heading from the start point.
void KICK_groundEnding(KICK_REQUEST_DEF* request, const COORD3& from, const COORD3& target, int ticks, bool roll);
// Aimed ending: method 1, speed of the aim solver's answer.
void KICK_aimedEnding(KICK_REQUEST_DEF* request, const COORD3& from, const COORD3& target, int ticks, float curl,
                      float backSpin);
