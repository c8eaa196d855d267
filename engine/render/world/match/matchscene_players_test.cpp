// The player render set-up in the match scene: each player node, once set
// up, holds its slot of the set-up, and each frame the set-up places its
// light, bones and shadow records.
#include "engine/render/world/match/matchscene_testing.h"

#include "engine/render/lights/shadows.h"
#include "engine/render/players/playersetup.h"

namespace {

using namespace matchscene_testing;

TEST_F(MatchSceneTest, EveryPlayerNodeIsSetUpAndPreparedEachFrame)
{
    Settings::Instance().SetInt("RMCONFIG_DATA/PLAYERSHADOW_ENABLED", 1);
    Start();
    RenderManager::PlayerRenderState& s = RenderManager::PlayerRendering();
    std::vector<GWLAB::PlayerNode*> nodes;
    for (GWLAB::SceneObjectNode* n : GWLAB::TheSceneGraph().nodes)
        if (auto* p = dynamic_cast<GWLAB::PlayerNode*>(n))
            nodes.push_back(p);
    ASSERT_EQ(nodes.size(), 25u);
    for (GWLAB::PlayerNode* n : nodes) {
        RenderManager::PlayerSlot const& slot = s.slots[n->playerIndex];
        EXPECT_EQ(slot.node, n) << n->playerIndex;
        EXPECT_EQ(slot.player, n->record);
        EXPECT_EQ(n->children[0]->boneMask, GWLAB::PlayerGeometryMask("hibody")) << "the body's geometry";
    }
    Frame();
    GWLAB::ShadowState const& shadows = GWLAB::TheShadows();
    for (GWLAB::PlayerNode* n : nodes) {
        RenderManager::PlayerSlot const& slot = s.slots[n->playerIndex];
        EXPECT_TRUE(slot.drawn) << n->playerIndex;
        EXPECT_TRUE(slot.bonesComputed) << n->playerIndex;
        // The records take the lights' shadow colours (no distance fade in
        // the default configuration) and the feet stand at the person's
        // place, the bind pose's bones being at the model's origin.
        for (int i = 0; i < GWLAB::kShadowLights; ++i)
            EXPECT_EQ(n->shadowColours[i][3], shadows.config.hard[i].colour[3]) << n->playerIndex;
        ASSERT_TRUE(slot.feetSet) << "the foot blobs are on";
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(slot.feet[0][k], n->record->renderObject->position[k]) << n->playerIndex;
    }
    // A new match's set-up forgets the old nodes before the new ones come.
    matchscene_shutdown();
    RenderManager::InitPlayerRendering(false);
    for (RenderManager::PlayerSlot const& slot : s.slots)
        EXPECT_EQ(slot.node, nullptr);
}

}  // namespace
