// The effect-list nodes and the net-backing node of the match scene.
#include "engine/render/world/match/effectnodes.h"

#include "engine/render/effects/effects.h"
#include "engine/render/effects/goalnet.h"
#include "engine/render/effects/stadiumeffects.h"
#include "engine/render/post/weather.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/world/worldsetup.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/wvroutines.h"
#include "engine/platform/sys/timer.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/sim/game/game.h"
#include "engine/vectorui/flow/guiflow.h"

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

// The match clock in ticks (50 a second).
float MatchTicks()
{
    return float(GAME_flow().tick);
}

// A replay shows while the highlight buffer plays back; its clock is the
// tick of the frame it stands at.
float ReplayTicks()
{
    HighlightBuffer const* b = HIGHLIGHTS_buffer();
    return b ? b->Clock() : 0.0f;
}

class MatchEffectNeighbours final : public RenderManager::Effects::EffectNeighbours {
public:
    // The effects count their intervals in seconds.
    float MatchClock() override { return MatchTicks() / 50.0f; }
    bool ReplayShown() override { return HIGHLIGHTS_isPlaying(); }
    float ReplayClock() override { return ReplayTicks() / 50.0f; }
    // The pause menu's pause of the match.
    bool MatchPaused() override { return GuiMatchPaused() != 0; }
    bool TunnelEnabled() override { return wv_tunnelEnabled(); }
    bool Rain() override { return WV_world().nWeather == 1; }
    bool RetractableRoof() override { return WV_world().hasRetractableRoof != 0; }
    std::int32_t Stadium() override { return WV_world().nStadiumID; }
    std::int32_t LightType() override { return WV_getModelLightType(); }
    std::int32_t LightingCondition() override { return WV_world().nLightType; }
    // Practice clears the match mode (no photographers).
    bool MatchMode() override { return !WV_services().PracticeModes30To34(); }
    float RainIntensity() override
    {
        WeatherRecord const* r = GetWeatherRecord();
        return r ? r->rainIntensity : 0.0f;
    }
    std::uint32_t Timer() override { return TIMER_getcount(); }
    int TimerRate() override { return TIMER_getrate(); }
    // The presentation state keeps the effects' default (kind 1, every
    // effect on) until the presentation's state machine reports its own
    // kind and code (issue W5-09 builds it).
};

class MatchNetNeighbours final : public RenderManager::Effects::NetNeighbours {
public:
    float MatchClock() override { return MatchTicks(); }
    bool CutScenePlaying() override { return NIS_isPlaying(); }
    bool ReplayShown() override { return HIGHLIGHTS_isPlaying(); }
    float ReplayTime() override { return ReplayTicks(); }
    // The last net strike the frame being replayed recorded.
    bool ReplayNetHit(float* time, std::int32_t* type) override
    {
        HighlightBuffer* b = HIGHLIGHTS_buffer();
        if (!b || !b->Playing())
            return false;
        ReplaySnapshot const& s = b->Newer();
        *type = std::int32_t(s.w[ReplaySnapshot::kNetKind]);
        *time = float(s.w[ReplaySnapshot::kNetTick]);
        return *type != 0;
    }
    void BallPosition(float out[3]) override
    {
        for (int i = 0; i < 3; ++i)
            out[i] = WV_world().ballPosition[i];
    }
    float PitchLength() override { return WV_services().Pitch().halfLength; }
    float GoalDepthOffset() override { return WV_services().Pitch().margin; }
    float GoalZ() override { return WV_world().net[WV_TEAM_HOME].matrix[14]; }
    std::int32_t NetColour() override { return WV_world().nNettingColor; }
};

MatchEffectNeighbours g_matchEffectNeighbours;
MatchNetNeighbours g_matchNetNeighbours;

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

void ConnectEffectsToMatch(bool on)
{
    RenderManager::Effects::SetEffectNeighbours(on ? &g_matchEffectNeighbours : nullptr);
    RenderManager::Effects::SetNetNeighbours(on ? &g_matchNetNeighbours : nullptr);
}

}  // namespace GWLAB
