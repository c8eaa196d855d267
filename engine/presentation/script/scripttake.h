#pragma once
// A shot's take as its pack's animation bank holds it: the sequence named as
// the shot in upper case is a list whose members are the actor tracks
// (canned sequences), and the optional "<shot>_CAMERA" and "<shot>_BALL"
// sequences carry the script camera and the ball.
//
// The events of a track are its tags:
//   34 binding  (time, team rule, role, key name, binding value); the key
//               name is an offset into the bank's raw block of a
//               zero-terminated text, negative for none;
//   35 side only (time, value): a non-zero value places the take by side only;
//   36 actor event (frame, end frame, side value, flag);
//   37 command event (frame, type, value, a, b).
// A track's start position and facing in the take are its group record's
// offset and facing (the bank's per-sequence placement); the ball's start is
// the ball sequence's.
#include <cstdint>

#include "engine/presentation/script/scriptengine.h"

namespace MOVERT {
class AnimBank;
class Sequence;
}

// Fills the take of a shot from a bank; false (the take emptied) when the
// bank has no list of that name. Tracks past the entry table's 25 are left
// out, in bank order.
bool SCRIPT_readTake(const MOVERT::AnimBank& bank, const char* upperShotName, ScriptTake* take);
// The same from the three sequences of a bank (any may be null or of
// another kind, which counts as missing).
bool SCRIPT_readTakeOf(const MOVERT::AnimBank& bank, const MOVERT::Sequence* shot, const MOVERT::Sequence* camera,
                       const MOVERT::Sequence* ball, ScriptTake* take);
