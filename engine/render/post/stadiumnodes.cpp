// The stadium's scene nodes and the stadium shadow.
#include "engine/render/post/stadiumnodes.h"

#include "engine/platform/xml/scenexml.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/pitch/draw2d.h"
#include "engine/render/scene/modelstates.h"
#include "engine/render/scene/playernodes.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/scene/scenenode.h"
#include "engine/render/world/worlddef.h"

#include <new>

namespace GWLAB {
namespace {

StadiumShadowState g_stadiumShadowState;

class StadiumLookNode final : public StadiumNode {
public:
    using StadiumNode::StadiumNode;
    void PostLoad() override
    {
        SetupStadiumShadow();
        ApplyModelStates(*this, kStadiumModelStates);
    }
    void Render() override { SetStadiumShadowModel(GetRenderItem()); }
    void Release() override
    {
        ForgetStadiumShadow();
        texanim_destroy();
    }
    void OnModelsReloaded() override { ApplyModelStates(*this, kStadiumModelStates); }
};

// The static nets: the net's transform is bound before the element is read.
template <int Side>
class StaticNetNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void Load(SceneXmlElement* element, SceneGraph* scene) override
    {
        matrix = WV_world().net[Side].matrix;
        SceneObjectNode::Load(element, scene);
    }
    void PostLoad() override { Apply(); }
    void OnModelsReloaded() override { Apply(); }

private:
    void Apply()
    {
        if (Side == WV_TEAM_HOME)
            ApplyModelStates(*this, kLeftNetModelStates);
        else
            ApplyModelStates(*this, kRightNetModelStates);
    }
};

class StadiumShadowRenderGeoNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void Render() override { DrawStadiumShadow(); }
};

template <class Node>
SceneObjectNode* MakeStadiumNode(char const* typeName)
{
    return new (std::nothrow) Node(typeName);
}

}  // namespace

StadiumShadowState& TheStadiumShadow() { return g_stadiumShadowState; }

void StadiumClearColour(int lighting, float out[3])
{
    float const* c;
    static float const day[3] = {0.6f, 0.6f, 0.62f}, blue[3] = {0.6f, 0.6f, 1.0f}, night[3] = {0.1f, 0.1f, 0.15f},
                       dusk[3] = {0.3f, 0.3f, 0.5f};
    switch (lighting) {
    case 0:
    case 2:
        c = day;
        break;
    case 1:
        c = blue;
        break;
    case 3:
    case 5:
        c = night;
        break;
    default:
        c = dusk;
    }
    for (int i = 0; i < 3; ++i)
        out[i] = c[i];
}

void SetupStadiumShadow()
{
    WV_WORLD_DEF const& w = WV_world();
    g_stadiumShadowState = {};
    if (w.nPitchModel == 1)
        g_stadiumShadowState.value = 135;
    texanim_create();
    if (w.nSkyEnable == 0) {
        float c[3];
        StadiumClearColour(w.nLightType, c);
        SGR_setClearColour(c[0], c[1], c[2]);
    }
    auto* model = dynamic_cast<SceneObjectNode*>(NodeFactory::FindSceneNodeByName("stadium_shadow"));
    g_stadiumShadowState.model = model;
    // The shadow model is drawn by the stadium-shadow node alone, in the
    // shadow variant (the passes skip a disabled object's models), with the
    // stadium's render states for a "shadow." model: blended, no depth
    // writes.
    if (model) {
        ApplyModelStates(*model, kStadiumModelStates);
        model->enabled = 0;
    }
}

void SetStadiumShadowModel(SceneRenderItem const* item)
{
    texanim_update(g_stadiumShadowState.frame++, 0, false);
    g_stadiumShadowState.stadiumItem = item;
}

void ForgetStadiumShadow()
{
    g_stadiumShadowState.model = nullptr;
    g_stadiumShadowState.stadiumItem = nullptr;
}

bool DrawStadiumShadow()
{
    SceneObjectNode* shadow = g_stadiumShadowState.model;
    if (!shadow)
        return false;
    GWGL::SaveShaderVariant();
    GWGL::SetShaderVariant("ShadowRender");
    // Register 23 is the shadow's strength for "ClipTextureNodepthwrite" in
    // this variant; "PitchLitMow" reads the same register as its noise
    // offset, so what was there before comes back after the pass.
    float saved23[4];
    GWGL::GetPixelShaderConstants(23, saved23, 1);
    float const c23[4] = {1.0f, 0, 0, 0};
    GWGL::SetPixelShaderConstants(23, c23, 1);
    // The object colour: black, with the stadium item's alpha when it has
    // one.
    SceneRenderItem item = {};
    item.visible = 1;
    item.colourAlpha = g_stadiumShadowState.stadiumItem ? g_stadiumShadowState.stadiumItem->colourAlpha : 0.0f;
    for (SceneModelNode* child : shadow->children)
        if (child && child->instance)
            SGR_setModelConstants(child, &item, child->instance);
    if (GWGL::RenderContext* screen = SGR_getScreenContext())
        if (screen->Extension())
            screen->Extension()->SetStencilEnable(false);
    GWGL::SetPixelShaderConstants(23, saved23, 1);
    GWGL::RestoreShaderVariant();
    return true;
}

void RegisterStadiumNodes()
{
    RegisterNodeMaker("StadiumNode", MakeStadiumNode<StadiumLookNode>);
    RegisterNodeMaker("Net_LeftNode", MakeStadiumNode<StaticNetNode<WV_TEAM_HOME>>);
    RegisterNodeMaker("Net_RightNode", MakeStadiumNode<StaticNetNode<WV_TEAM_AWAY>>);
    RegisterNodeMaker("StadiumShadow_RenderGEONode", MakeStadiumNode<StadiumShadowRenderGeoNode>);
}

}  // namespace GWLAB
