// The players' poses the renderer draws, read from the animation runtime.
#include "engine/render/world/match/playerposes.h"

#include "engine/render/images/glmatrix.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"

#include <cstring>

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
    Player const* p = TEAM_getRecord(player.team).players[player.index];
    MOVERT::Actor* actor = p ? p->actor : nullptr;
    AnimGraph* graph = AnimGraph::Instance();
    if (!actor || !actor->Channel() || !graph)
        return false;
    PoseTree* tree = PoseTree::Acquire(PoseTree::GetLayerMask(actor->Pose()));
    MatricesNode* node = MatricesNode::Acquire();
    ClipNodeCache* caches = ClipNodeCache::CreateSet(graph);
    bool const ok = tree && node;
    if (ok) {
        node->Reset();
        actor->Channel()->EvaluatePose(tree, caches, 0);
        PoseTree::EvaluateInto(tree, node, false, 0.05f);
        // The skin matrices (inverse bind × pose) back into the model's
        // space: bind × skin.
        MatricesNode::ToSkinMatrices(node, out, count, count);
        for (int b = 0; b < count; ++b) {
            float m[16];
            GWGL::SetIdentity(m);
            GWGL::Invert(graph->InverseBind(b), m);
            GWGL::Multiply(m, out[b]);
            GWGL::Copy(out[b], m);
        }
    }
    PoseTree::Release(tree);
    ClipNodeCache::DestroySet(caches);
    MatricesNode::Release(node);
    return ok;
}
