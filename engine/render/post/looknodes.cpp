// The look's scene nodes.
#include "engine/render/post/looknodes.h"

#include "engine/platform/settings/settings.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/view.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/pitch/fingrass.h"
#include "engine/render/pitch/stadium.h"
#include "engine/render/post/screenfx.h"
#include "engine/render/post/weather.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/ball/ball.h"

#include <cstring>

namespace GWLAB {
namespace {

ScreenFxInputs (*g_screenFxSource)() = nullptr;

class GrassNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override
    {
        if (Settings::Instance().GetIntOr("OPTIONS/FINGRASS", 1) == 1) {
            m_created = true;
            fingrass_create();
        }
    }
    void Render() override
    {
        if (!fingrass_enabled() || !fingrass_visible())
            return;
        float const* view = SGR_getViewMatrix();
        // Camera position and forward from the view matrix (row vectors:
        // the rotation's columns are the camera axes).
        float const forward[3] = {-view[2], -view[6], -view[10]};
        float const t[3] = {view[12], view[13], view[14]};
        float camera[3];
        for (int i = 0; i < 3; ++i)
            camera[i] = -(t[0] * view[i * 4 + 0] + t[1] * view[i * 4 + 1] + t[2] * view[i * 4 + 2]);
        fingrass_setPitchTransform(GWGL::CurrentView().viewProjection);
        fingrass_draw(camera, forward);
    }
    void Release() override
    {
        if (m_created)
            fingrass_release();
        m_created = false;
    }

private:
    bool m_created = false;
};

class RainNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override { LoadRain(); }
    void Release() override { FreeRain(); }
};

class ClockNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override { stadiumclock_init(); }
    void Render() override { stadiumclock_update(); }
};

class CornerFlagsNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override { cornerflags_place(); }
    void Render() override { cornerflags_step(); }
};

class SoftShadowsNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override { InitSoftShadows(); }
    void Render() override
    {
        WV_WORLD_DEF const& w = WV_world();
        SoftShadowPerson people[WV_PEOPLE] = {};
        int count = 0;
        for (int i = 0; i < WV_PEOPLE && i < 25; ++i) {
            WV_RENDER_OBJECT const& o = w.renderObjects[i];
            SoftShadowPerson& p = people[count++];
            p.drawn = o.visible != 0;
            std::memcpy(p.root, o.position, sizeof p.root);
            std::memcpy(p.feet[0], o.position, sizeof p.feet[0]);
            std::memcpy(p.feet[1], o.position, sizeof p.feet[1]);
            p.heightCm = w.player[i].heightCm;
            p.record = i;
        }
        float const radius = BALL_state().radius != 0 ? BALL_state().radius : kBallRadius;
        BuildSoftShadows(people, count, w.ballHidden ? nullptr : w.ballPosition, radius);
    }
    void Release() override { ClearSoftShadowBatch(); }
};

class PitchSetPreRenderNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void Render() override
    {
        fingrass_setPitchConstants();
        WV_WORLD_DEF const& w = WV_world();
        float const fade[4] = {fingrass_adFade(fingrass_matchTime(w.clockSecond, w.clockSeconds)), 0, 0, 0};
        GWGL::SetPixelShaderConstants(26, fade, 1);
    }
};

class PitchSetAftRenderNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void Render() override { fingrass_setPitchTransform(GWGL::CurrentView().viewProjection); }
};

class ScreenfxNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override { SetUpScreenFx(); }
    void Render() override
    {
        ScreenFxInputs const in = g_screenFxSource ? g_screenFxSource() : ScreenFxInputs{};
        ScreenFxPlan const p = RunScreenFxPass(in);
        if (p.clearDepth)
            if (GWGL::View* v = SGR_currentView())
                v->Clear(p.clearFlags);
    }
};

template <class Node>
SceneObjectNode* Make(char const* typeName)
{
    return new (std::nothrow) Node(typeName);
}

}  // namespace

void SetScreenFxInputSource(ScreenFxInputs (*source)()) { g_screenFxSource = source; }

void RegisterLookNodes()
{
    RegisterNodeMaker("GrassNode", Make<GrassNode>);
    RegisterNodeMaker("RainNode", Make<RainNode>);
    RegisterNodeMaker("ClockNode", Make<ClockNode>);
    RegisterNodeMaker("CornerFlagsNode", Make<CornerFlagsNode>);
    RegisterNodeMaker("SoftShadowsNode", Make<SoftShadowsNode>);
    RegisterNodeMaker("PitchSetPreRenderNode", Make<PitchSetPreRenderNode>);
    RegisterNodeMaker("PitchSetAftRenderNode", Make<PitchSetAftRenderNode>);
    RegisterNodeMaker("ScreenfxNode", Make<ScreenfxNode>);
}

}  // namespace GWLAB
