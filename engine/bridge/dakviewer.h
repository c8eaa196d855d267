#pragma once
// The lobby's player viewer and the controller assigner. Until the renderer
// and the input devices exist they keep their bookkeeping (three views,
// their viewports and visibility; the mapping tables) and draw nothing.
#include "engine/interface/dakinterface.h"

namespace GWC {

class DakRenderPlayer final : public IDakRenderPlayer {
public:
    static DakRenderPlayer& Instance();

    PlayerView AddView(DakViewport const* viewport, DakPlayerSetup* player) override;
    bool UpdateView(PlayerView view, DakPlayerSetup* player) override;
    bool SetViewParam(PlayerView view, float value, std::int32_t index) override;
    bool SetAnimationState(PlayerView view, std::int32_t state) override;
    bool SetViewPosition(PlayerView view, float x, float y, float z) override;
    bool SetViewport(PlayerView view, DakViewport const* viewport) override;
    bool SetVisible(PlayerView view, bool visible) override;
    bool IsVisible(PlayerView view) override;
    bool RenderView(PlayerView view) override { return InUse(view); }
    bool RenderAll() override;
    std::int32_t Update() override;
    bool IsReady() override { return true; }
    bool PlayAnimation(PlayerView view, char const* name) override { return InUse(view) && name; }
    bool SetViewValue(PlayerView view, float value) override;
    bool SetLight(std::int32_t index, DakLight const* light) override;
    void SetTarget(void* target) override { m_target = target; }
    void SetGlobalValue(std::int32_t value) override { m_global = value; }

    // Drops every view (before a match and at shutdown).
    void ReleaseScene();

private:
    struct View {
        bool inUse = false;
        bool visible = false;
        DakViewport viewport {};
        float params[3] {};
        float value = 0;
    };
    bool InUse(PlayerView view) const { return view >= 0 && view <= 2 && m_views[view].inUse; }

    View m_views[3];
    DakLight m_lights[2] {};
    void* m_target = nullptr;
    std::int32_t m_global = 0;
};

class DakInputAssigner final : public IDakInputAssigner {
public:
    static DakInputAssigner& Instance();

    bool IsActive() override { return false; }
    bool SelectDevice(char const* name) override;
    std::int32_t GetMappingCount() override;
    DakMappingOut* GetMapping(DakMappingOut* out, std::int32_t index) override;
    DakMappingOut* GetAlternateMapping(DakMappingOut* out, std::int32_t index) override;
    std::int32_t FindLogical(std::int32_t logical) override;
    std::int32_t FindLogicalByName(char const*) override { return -1; }
    bool SetMapping(std::int32_t index, DakMappingIn const* mapping) override;
    std::uint8_t Commit() override;
    std::uint8_t GetState() override { return 0; }
    std::int32_t GetAssignment(std::int32_t slot) override;
    void Assign(std::int32_t slot, std::int32_t controller) override;
    std::int32_t CountAssignable() override { return 0; }

private:
    static constexpr int kControls = 24;
    bool m_device = false;
    bool m_changed = false;
    std::int32_t m_logical[kControls] {};
    std::uint8_t m_keys[kControls] {};
    std::int32_t m_assignment[24] {};
    bool m_assignmentInit = false;
};

} // namespace GWC
