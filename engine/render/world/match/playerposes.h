#pragma once
// What the match's players look like this frame as the renderer reads them:
// the skeleton's reference matrices, and each person's pose, blended from
// the poses the highlight buffer recorded or evaluated from his actor's
// sequences as they stand.
#include <cstdint>

struct WV_PLAYER_DEF;
class MatricesNode;
namespace MOVERT {
class Actor;
}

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

enum class ActorPoseKind { kNone, kRecorded, kLive };

// The pose of actor 0..24 (the first side's players, the second's, the
// three officials) for drawing, into `target`, by the highlight buffer's
// state: blended between the actor's pose blocks in the buffer's current
// pair at its fraction (a player's index first mapped to the actor the
// pair holds him as); without a filled pair or a block that holds a state,
// evaluated live from `actor` when there is one. `allLayers` goes to the
// evaluation. The blend uses clip caches of its own, as the live read does.
ActorPoseKind ActorPoseSource(int actorIndex, MOVERT::Actor* actor, MatricesNode* target, bool allLayers);

// The pose a person of the scene is drawn in this frame (players 0..21 by
// side and index, officials on side 2): the first count bones in the
// model's space. A replay takes only recorded poses (the live actors stand
// elsewhere meanwhile). False when he has none: he then stands in the bind
// pose.
bool MATCHPOSE_drawnPose(const WV_PLAYER_DEF& person, int count, bool replay, float (*out)[16]);
