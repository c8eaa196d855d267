// The effect-list nodes and the net-backing node of the match scene.
#include "engine/render/world/match/effectnodes.h"

#include "engine/render/effects/effects.h"
#include "engine/render/effects/goalnet.h"
#include "engine/render/effects/stadiumeffects.h"
#include "engine/render/scene/scenegraph.h"

#include <new>

namespace GWLAB {

namespace {

// Draws the first effect list after setting up the effects. The per-child
// triangle copies the scene file offers are read by nothing, so they are not
// kept.
class Effects0Node final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override
    {
        RenderManager::Effects::InitEffects();
        RenderManager::Effects::LoadEffects();
    }
    void Render() override { RenderManager::Effects::RenderEffects0Node(); }
    void Release() override { RenderManager::Effects::UnloadEffects(); }
};

class Effects1Node final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void Render() override { RenderManager::Effects::RenderEffects1Node(); }
};

// One simulated net serves both goals; this node steps and draws it.
class Net_BackingNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override { RenderManager::Effects::SetupNet(); }
    void Render() override { RenderManager::Effects::UpdateNet(); }
    void Release() override { RenderManager::Effects::FreeNet(); }
};

template <class Node>
SceneObjectNode* MakeEffectNode(char const* typeName)
{
    return new (std::nothrow) Node(typeName);
}

}  // namespace

void RegisterEffectNodes()
{
    RegisterNodeMaker("Effects0Node", MakeEffectNode<Effects0Node>);
    RegisterNodeMaker("Effects1Node", MakeEffectNode<Effects1Node>);
    RegisterNodeMaker("Net_BackingNode", MakeEffectNode<Net_BackingNode>);
}

}  // namespace GWLAB
