// The look's scene nodes.
#include "engine/render/post/looknodes.h"
#include "engine/render/players/playersetup.h"

#include "engine/platform/settings/settings.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/view.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/lights/lighting.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/pitch/draw2d.h"
#include "engine/render/pitch/fingrass.h"
#include "engine/render/pitch/stadium.h"
#include "engine/render/post/colourcorrect.h"
#include "engine/render/post/depthoffield.h"
#include "engine/render/post/grab.h"
#include "engine/render/post/screenfx.h"
#include "engine/render/post/softshadowdraw.h"
#include "engine/render/post/stadiumnodes.h"
#include "engine/render/post/weather.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/platform/xml/scenexml.h"
#include "engine/render/scene/modelstates.h"
#include "engine/render/scene/playernodes.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/shapetex/texturehandle.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/ball/ball.h"

#include <cstring>

namespace GWLAB {
namespace {

// Fits the look's subsystems into the scene graph as small node classes whose load, render and
// release steps forward to the grass, rain, clock, flags, shadows and screen effects.
// RegisterLookNodes enters a maker for each class by name, and the scene then calls the nodes in
// its own pass order. Some nodes work in pairs around others: one sets a render target, texture
// stage or shader constant and a later one puts it back, so the order in the scene matters. The
// screen-effect inputs come from a source function that may be left unset.
ScreenFxInputs (*g_screenFxSource)() = nullptr;

// The ball's radius as the simulation has it (the sample ball's before the
// ball is set up).
float BallRadius()
{
    return BALL_state().radius != 0 ? BALL_state().radius : kBallRadius;
}

// Fits the ball-shadow hook, which passes a position alone, by adding the current radius on each
// call.
void BallShadows(float const position[3]) { UpdateBallShadows(position, BallRadius()); }

class GrassNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override
    {
        // The option counts as on when it is absent. m_created records that this node made the
        // grass, so Release does not free grass it never created.
        if (Settings::Instance().GetIntOr("OPTIONS/FINGRASS", 1) == 1) {
            m_created = true;
            fingrass_create();
        }
    }
    void Render() override
    {
        FinGrassCamera camera = fingrass_currentCamera();
        // The match camera's own target and field of view (radians) for
        // the zoom compensation.
        WV_CAMERA const& c = WV_world().camera;
        // A field of view of zero leaves the camera from fingrass_currentCamera as it is.
        // Otherwise radians become degrees: 0.5 gives about 28.65.
        if (c.fov > 0) {
            std::memcpy(camera.target, c.target, sizeof camera.target);
            camera.fieldOfView = c.fov * 57.29578f;
        }
        if (fingrass_enabled() && fingrass_gate(fingrass_presentation(), fingrass_visible())) {
            fingrass_setPitchTransform(GWGL::CurrentView().viewProjection);
            fingrass_draw(camera);
        }
        // The ground bands read the camera whether or not grass was drawn.
        groundquad_setCamera(camera.position);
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
    // The reference child names the corner flag (0 to 3) whose transform
    // the object uses.
    void Load(SceneXmlElement* element, SceneGraph* scene) override
    {
        SceneXmlElement* reference = element ? element->Child("reference") : nullptr;
        // A missing element, a missing reference child, an absent id and an id outside 0 to 3 all
        // end up at flag 0, which keeps the array index below in range.
        int id = reference ? reference->AttributeInt("id", 0) : 0;
        if (id < 0 || id > 3)
            id = 0;
        matrix = WV_world().cornerFlags[id].matrix;
        SceneObjectNode::Load(element, scene);
    }
    void PostLoad() override
    {
        cornerflags_place();
        ApplyModelStates(*this, kCornerFlagModelStates);
    }
    // The states were applied to the models that PostLoad found, so reloaded models need them
    // applied again.
    void OnModelsReloaded() override { ApplyModelStates(*this, kCornerFlagModelStates); }
    void Render() override { cornerflags_step(); }
};

class SoftShadowsNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override
    {
        InitSoftShadows();
        LoadSoftShadowTexture();
    }
    void Render() override
    {
        WV_WORLD_DEF const& w = WV_world();
        // The array has room for every player slot; count says how many entries were filled, and
        // only those are passed on.
        SoftShadowPerson people[RenderManager::kPlayerSlots] = {};
        int const count = RenderManager::SoftShadowPeople(people);
        // The batch is rebuilt from the current positions before each draw. A hidden ball is
        // passed as a null position.
        BuildSoftShadows(people, count, w.ballHidden ? nullptr : w.ballPosition, BallRadius());
        DrawSoftShadowBatch();
    }
    void Release() override
    {
        ClearSoftShadowBatch();
        ReleaseSoftShadowTexture();
    }
};

class PitchSetPreRenderNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void Render() override
    {
        fingrass_setPitchConstants();
        // The players' shadows drawn into the screen copy reach the pitch
        // shader on stage 4.
        GWGL::BindToStage(4, fingrass_screenCopy());
        // Constants are set in whole registers of four floats, so the one fade value is padded
        // with zeros.
        float const fade[4] = {fingrass_adFade(fingrass_clockTime()), 0, 0, 0};
        GWGL::SetPixelShaderConstants(26, fade, 1);
    }
};

class PitchSetAftRenderNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void Render() override
    {
        fingrass_setPitchTransform(GWGL::CurrentView().viewProjection);
        // Direct3D 9 does not allow a texture to be read while it is the render target. The copy
        // is taken off the stage here so that the shadow nodes can draw into it again in the next
        // frame.
        GWGL::BindToStage(4, nullptr);
    }
};

// The nodes between these two draw into the screen copy: the players'
// shadows, cleared to white, which the pitch then reads.
class PlayerShadowPreRenderNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void Render() override
    {
        GWGL::TextureHandle* copy = fingrass_updateScreenCopy();
        // A target still held in m_saved means the after-render node has not yet restored it.
        // Saving again would lose that reference and would record the copy itself as the target to
        // go back to.
        if (!copy || m_saved)
            return;
        GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
        if (holder.GetRenderTarget(0, &m_saved) != D3D_OK)
            m_saved = nullptr;
        if (!m_saved)
            return;
        // When the copy cannot be set, the saved reference is given back at once. The after-render
        // node then finds nothing to restore and the old target stays in use.
        if (!GWGL::SetRenderTarget(0, copy)) {
            m_saved->Release();
            m_saved = nullptr;
            return;
        }
        // Direct3D 9 fails a clear that names the stencil when the depth surface has none, so that
        // flag is added only when the display has stencil bits.
        DWORD const flags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | (SGR_display().stencilBits > 0 ? D3DCLEAR_STENCIL : 0);
        holder.Device()->Clear(0, nullptr, flags, 0xFFFFFFFFu, 1.0f, 0);
        g_shadowTarget = this;
    }
    // The target to set back; the after-render node takes it.
    IDirect3DSurface9* TakeSaved()
    {
        // The reference passes to the caller, who must release it. Emptying m_saved lets the next
        // Render save a target again and keeps the destructor from releasing twice.
        IDirect3DSurface9* s = m_saved;
        m_saved = nullptr;
        return s;
    }
    ~PlayerShadowPreRenderNode() override
    {
        // A node destroyed between the two renders must not stay reachable through the static
        // pointer, and a target it still holds is released here.
        if (g_shadowTarget == this)
            g_shadowTarget = nullptr;
        if (m_saved)
            m_saved->Release();
    }
    // Links the pair: it names the node that last switched the target, so the after-render node
    // can find the saved surface.
    static PlayerShadowPreRenderNode* g_shadowTarget;

private:
    IDirect3DSurface9* m_saved = nullptr;
};
PlayerShadowPreRenderNode* PlayerShadowPreRenderNode::g_shadowTarget = nullptr;

class PlayerShadowAftRenderNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void Render() override
    {
        PlayerShadowPreRenderNode* pre = PlayerShadowPreRenderNode::g_shadowTarget;
        // Null when no pre-render node has switched the target, or when its surface has already
        // been taken; the device's target is then left alone.
        if (IDirect3DSurface9* saved = pre ? pre->TakeSaved() : nullptr) {
            GWGL::GetDeviceHolder().SetRenderTarget(0, saved);
            saved->Release();
        }
        // Runs whether or not a target was restored.
        GWGL::RestoreShaderVariant();
    }
};

class ScreenfxNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override
    {
        SetUpScreenFx();
        InstallPostFxDrawer();
        InstallGrabHooks();
        SGR_connectDepthOfFieldToFrame(true);
    }
    void Release() override
    {
        // The frame hooks go first, so no frame can begin through them while the rest is released.
        // ReleaseGrab does nothing when no grab is held.
        SGR_connectDepthOfFieldToFrame(false);
        ReleasePostFxDrawer();
        ReleaseGrab();
    }
    void Render() override
    {
        // Without a source the pass still runs, on default inputs.
        ScreenFxInputs const in = g_screenFxSource ? g_screenFxSource() : ScreenFxInputs{};
        RunScreenFxPass(in);
    }
};

template <class Node>
SceneObjectNode* Make(char const* typeName)
{
    // Gives null instead of throwing when memory runs out, so whoever calls the maker has to check
    // the result. The caller owns the node.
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
    RegisterNodeMaker("PlayerShadowPreRenderNode", Make<PlayerShadowPreRenderNode>);
    RegisterStadiumNodes();
    RegisterNodeMaker("PlayerShadowAftRenderNode", Make<PlayerShadowAftRenderNode>);
    SetBallShadowHook(BallShadows);
    // The tunnel switch turns the post effects' override and the screen
    // effects' tunnel flag on and off with the tunnel's lights.
    TunnelSwitchHooks tunnel;
    tunnel.setTunnel = &SetTunnelFlags;
    SetTunnelSwitchHooks(tunnel);
}

}  // namespace GWLAB
