#pragma once
// The lobby's player viewer and the controller assigner. The viewer shows
// up to three players, each in its own rectangle, with their looks and kit
// validated as a match validates them, playing an idle animation; it draws
// through the front-end scene between the client's own drawing.
#include "engine/bridge/visualworld.h"
#include "engine/interface/dakinterface.h"

#include <string>

namespace GWC {

class DakRenderPlayer final : public IDakRenderPlayer {
public:
    static DakRenderPlayer& Instance();

    PlayerView CreateView(DakViewport const* rect, DakPlayerSetup* setup) override;
    bool SetupView(PlayerView view, DakPlayerSetup* setup) override;
    bool SetRotation(PlayerView view, float angle, std::int32_t axis) override;
    bool MoveTo(PlayerView view, std::int32_t position) override;
    bool SetPosition(PlayerView view, float x, float y, float z) override;
    bool SetRect(PlayerView view, DakViewport const* rect) override;
    bool SetVisible(PlayerView view, bool visible) override;
    bool IsVisible(PlayerView view) override;
    bool RenderView(PlayerView view) override;
    bool RenderAll() override;
    std::int32_t ReleaseScene() override;
    bool IsReady() override;
    bool PlayAnimation(PlayerView view, char const* name) override;
    bool SetFieldOfView(PlayerView view, float degrees) override;
    bool SetLight(std::int32_t index, DakLight const* light) override;
    void SetBackground(std::uint32_t colour) override;
    void SetModelLoaderFlag(std::int32_t flag) override { m_modelLoaderFlag = flag; }

    // The five positions a view glides between (second and third
    // coordinates) and the glide curve.
    static constexpr int kPositions = 5;
    static constexpr int kGlideSteps = 20;
    struct Animation {
        std::int32_t target = 0, previous = 0, step = 0;
        float position[3] = {0, -50.0f, -419.0f};
        float rotation[3] = {0, -5.0f, 0};
        float curve[kGlideSteps] = {};
    };
    struct View {
        bool exists = false;
        bool visible = false;
        bool changed = false;
        DakViewport rect {};
        WV_PLAYER_DEF player {};
        WV_KIT_DEF kit {};
        float fov = 46.0f;
        std::uint32_t lastDrawn = 0; // 0: never
        Animation anim;
        std::string animation; // the remembered animation name
    };
    View const& ViewState(int v) const { return m_views[v]; }
    bool Loaded() const { return m_loaded; }
    bool Prepared() const { return m_prepared; }
    bool Released() const { return m_released; }
    std::uint32_t Background() const { return m_background; }
    bool BackgroundEnabled() const { return m_backgroundEnabled; }
    std::int32_t ModelLoaderFlag() const { return m_modelLoaderFlag; }
    DakLight const& Light(int i) const { return m_lights[i]; }
    // Back to the state after construction (tests).
    void ResetForTesting();

    // The rectangle clamp: at least one pixel of the view stays on a
    // screen of width x height.
    static DakViewport ClampRect(DakViewport rect, std::int32_t width, std::int32_t height);
    // The glide curve's entry k.
    static float GlideCurve(int k);

private:
    DakRenderPlayer();
    bool Exists(PlayerView view) const { return view >= 0 && view <= 2 && m_views[view].exists; }
    bool BuildDescriptions(int v, DakPlayerSetup* setup, bool validate = true);
    bool LoadScene();
    void StartAnimation(int v);
    void Glide(View& view);
    static void SequenceEnded(std::int32_t actor);

    View m_views[3];
    bool m_loaded = false;
    bool m_prepared = false;
    bool m_released = false;
    std::uint32_t m_background = 0;
    bool m_backgroundEnabled = false;
    DakLight m_lights[2] {};
    std::int32_t m_modelLoaderFlag = 1;
};

} // namespace GWC
