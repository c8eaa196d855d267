#pragma once
// What the match's players look like this frame as the renderer reads them
// from the animation runtime: the skeleton's reference matrices and each
// player's pose, evaluated from his actor's sequences.
#include <cstdint>

struct WV_PLAYER_DEF;

// The skeleton's inverse bind matrices (51, row vectors); identities for
// the bones of a graph without a skeleton, or all of them without a graph.
void MATCHPOSE_referenceBones(float (*out)[16]);

// The pose of a player of either side (entries 0 to 21) this frame: the
// first count bones' matrices in the model's space, from his actor's
// sequences as they stand. The evaluation uses a pose tree and clip caches
// of its own, returned before it ends, so that what the match evaluates
// for itself (its own caches, its bones of this tick) is left as it was.
// False without an actor, a graph or room in the graph's pools.
bool MATCHPOSE_actorPose(const WV_PLAYER_DEF& player, int count, float (*out)[16]);
