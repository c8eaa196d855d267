// The players' poses the renderer draws, read from the highlight buffer's
// recorded poses or the animation runtime.
#include "engine/render/world/match/playerposes.h"

#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/render/images/glmatrix.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/posestate.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"

#include <cstring>

namespace {

// The layers a player's actor evaluates (body, face, both hands): a pose
// recorded for a person without a live actor (a saved highlight shown
// after its match) is evaluated over them too.
constexpr std::uint32_t kPlayerLayers = 15;

// The skin matrices (inverse bind × pose) back into the model's space:
// bind × skin.
void ToModelSpace(AnimGraph const* graph, MatricesNode const* node, int count, float (*out)[16])
{
    // Each out[b] first holds inverse bind × pose, so putting the bind matrix in front leaves the
    // pose alone. With plain shifts: a bone bound at height 90 and posed at 95 has a skin shift of
    // 5, and 90 + 5 gives 95 back.
    MatricesNode::ToSkinMatrices(node, out, count, count);
    for (int b = 0; b < count; ++b) {
        float m[16];
        GWGL::SetIdentity(m);
        GWGL::Invert(graph->InverseBind(b), m);
        GWGL::Multiply(m, out[b]);
        // The product goes through m because out[b] is still an operand while it is formed.
        GWGL::Copy(out[b], m);
    }
}

// A pose block that holds a state to evaluate: its channel record decodes
// and plays something the loaded banks hold (a saved highlight shown
// without its match's bank has nothing to pose its people with).
bool HoldsState(std::uint32_t const* block)
{
    auto const* bytes = reinterpret_cast<std::uint8_t const*>(block);
    MOVERT::PoseState state;
    // The state starts 17 bytes into the block, so the length shrinks by the same 17 to keep the
    // decoder inside it.
    if (!MOVERT::PoseState::Decode(&state, bytes + 17, REPLAY_poseWords * 4 - 17))
        return false;
    std::int32_t const handle = state.slots[0].handle;
    if (handle == MOVERT::kStateNothing)
        return false;
    // A nested state counts without a look-up. Any other handle counts only while a loaded bank
    // knows it, so the same block can hold a state in one match and none in another.
    return handle == MOVERT::kStateNested || MOVERT::BankRegistry::GetSequence(std::uint32_t(handle)) != nullptr;
}

// Evaluates the actor's channel into target through a tree and caches taken for this call. It
// returns false and leaves target alone when the actor, his channel, the graph or a tree is
// missing; true means that the evaluation was run.
bool LivePose(MOVERT::Actor* actor, MatricesNode* target, bool allLayers)
{
    AnimGraph* graph = AnimGraph::Instance();
    if (!actor || !actor->Channel() || !graph)
        return false;
    PoseTree* tree = PoseTree::Acquire(PoseTree::GetLayerMask(actor->Pose()));
    ClipNodeCache* caches = ClipNodeCache::CreateSet(graph);
    if (tree) {
        target->Reset();
        actor->Channel()->EvaluatePose(tree, caches, allLayers ? 1 : 0);
        PoseTree::EvaluateInto(tree, target, allLayers, 0.05f);
    }
    PoseTree::Release(tree);
    ClipNodeCache::DestroySet(caches);
    return tree != nullptr;
}

MOVERT::Actor* PlayerActor(int team, int index)
{
    // Side 2, the officials, falls out here as null, so their poses can come only from a
    // recording.
    if (team < 0 || team > 1 || index < 0 || index > 10)
        return nullptr;
    Player const* p = TEAM_getRecord(team).players[index];
    return p ? p->actor : nullptr;
}

}  // namespace

void MATCHPOSE_referenceBones(float (*out)[16])
{
    AnimGraph const* graph = AnimGraph::Instance();
    for (int b = 0; b < kPoseBones; ++b) {
        if (graph)
            std::memcpy(out[b], graph->InverseBind(b), 16 * sizeof(float));
        else
            GWGL::SetIdentity(out[b]);
    }
}

bool MATCHPOSE_actorPose(const WV_PLAYER_DEF& player, int count, float (*out)[16])
{
    if (player.team < 0 || player.team > 1 || player.index < 0 || player.index > 10 || count < 1 ||
        count > kPoseBones)
        return false;
    AnimGraph* graph = AnimGraph::Instance();
    MatricesNode* node = MatricesNode::Acquire();
    bool const ok = node && LivePose(PlayerActor(player.team, player.index), node, false);
    // LivePose fails without a graph, so ToModelSpace never gets a null one, and out is written
    // only on success.
    if (ok)
        ToModelSpace(graph, node, count, out);
    MatricesNode::Release(node);
    return ok;
}

ActorPoseKind ActorPoseSource(int actorIndex, MOVERT::Actor* actor, MatricesNode* target, bool allLayers)
{
    if (!target || actorIndex < 0 || actorIndex >= REPLAY_actors)
        return ActorPoseKind::kNone;
    HighlightBuffer const* buffer = HIGHLIGHTS_buffer();
    AnimGraph* graph = AnimGraph::Instance();
    ReplaySnapshot const *older = nullptr, *newer = nullptr;
    float fraction = 0.0f;
    if (buffer && graph && buffer->CurrentPair(&older, &newer, &fraction)) {
        // Only the 22 players are mapped; officials 22 to 24 keep their number. A mapping outside
        // the buffer's range leads to the live pose below.
        int const recorded = actorIndex < 22 ? buffer->MappedActor(actorIndex) : actorIndex;
        if (recorded >= 0 && recorded < REPLAY_actors) {
            std::uint32_t const* a = &older->w[ReplaySnapshot::kPoses + REPLAY_poseWords * recorded];
            std::uint32_t const* b = &newer->w[ReplaySnapshot::kPoses + REPLAY_poseWords * recorded];
            bool const haveA = HoldsState(a), haveB = HoldsState(b);
            if (haveA || haveB) {
                // One block without a state (the actor came on between the
                // two captures) gives the other one's pose.
                if (!haveA)
                    a = b, fraction = 0.0f;
                std::size_t const bytes = REPLAY_poseWords * 4;
                // A live actor's own layers decide; without one, or when his mask is 0, the four
                // player layers do.
                std::uint32_t const mask = actor ? PoseTree::GetLayerMask(actor->Pose()) : kPlayerLayers;
                ClipNodeCache* caches = ClipNodeCache::CreateSet(graph);
                target->Reset();
                // With both blocks held, b is blended in by fraction; with one, the second block
                // is passed as null with length 0 and a alone gives the pose.
                bool const ok = MOVERT::PoseState::EvaluateActorFrame(
                    target, mask ? mask : kPlayerLayers, reinterpret_cast<std::uint8_t const*>(a), bytes,
                    haveA && haveB ? reinterpret_cast<std::uint8_t const*>(b) : nullptr, haveA && haveB ? bytes : 0,
                    fraction, caches, nullptr, allLayers, buffer->PoseBlendThreshold());
                ClipNodeCache::DestroySet(caches);
                // A failed evaluation falls through to the live pose, and LivePose resets target
                // before it writes.
                if (ok)
                    return ActorPoseKind::kRecorded;
            }
        }
    }
    return LivePose(actor, target, allLayers) ? ActorPoseKind::kLive : ActorPoseKind::kNone;
}

bool MATCHPOSE_drawnPose(const WV_PLAYER_DEF& person, int count, bool replay, float (*out)[16])
{
    int actorIndex = -1;
    // The sides are laid end to end: side 1, index 4 is actor 15, and official 1 is actor 23.
    // Anything else stays -1 and is refused below.
    if (person.team >= 0 && person.team <= 1 && person.index >= 0 && person.index <= 10)
        actorIndex = person.team * 11 + person.index;
    else if (person.team == 2 && person.index >= 0 && person.index <= 2)
        actorIndex = 22 + person.index;
    AnimGraph* graph = AnimGraph::Instance();
    if (actorIndex < 0 || count < 1 || count > kPoseBones || !graph)
        return false;
    MatricesNode* node = MatricesNode::Acquire();
    if (!node)
        return false;
    ActorPoseKind const kind = ActorPoseSource(actorIndex, PlayerActor(person.team, person.index), node, false);
    // In a replay a live result is thrown away here: the evaluation has filled node, but out stays
    // as it was and the caller gets false.
    bool const ok = kind == ActorPoseKind::kRecorded || (kind == ActorPoseKind::kLive && !replay);
    if (ok)
        ToModelSpace(graph, node, count, out);
    MatricesNode::Release(node);
    return ok;
}
