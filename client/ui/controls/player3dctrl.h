#pragma once
// The 3D player control ("plr"): one footballer as a live model inside a
// 2D screen, drawn by the engine's lobby viewer. C3DPlayerLayer holds one of
// the viewer's three view slots while it is shown, keeps the view's screen
// rectangle in step with the pane and draws it in the screens' layer order;
// the control adds turning by mouse drag, idle poses on timers and
// animations by index. Every call on the viewer is made under the engine
// lock.
#include "client/ui/controls/ctrl.h"
#include "client/ui/graphics/layer.h"
#include "engine/interface/dakinterface.h"
#include "engine/interface/parmatch.h"

#include <array>
#include <cstdint>
#include <string>

class IPlayerViewHost;

// The viewer's animation names by index (0 to 145).
constexpr int kPlayerAnimationCount = 146;
char const* PlayerAnimationName(int index);

// What a 3D player shows: the player and his club, the kit's values, the
// accessories and the animation to play.
struct S3DPlayerLook {
    static constexpr int kAccessories = 14;
    std::int32_t teamId = -1; // negative: the default club
    std::int32_t playerId = 0;
    // The team number and kit kind given on to the kit (a special team).
    std::int32_t kitValue1 = 0, kitValue2 = 0;
    bool home = false;
    bool kitSwitch = false; // the club's own kits without its third
    std::int32_t value = 0;
    std::u16string text; // kept for the owner, not shown
    std::int32_t flagValue = 0;
    std::array<std::int32_t, kAccessories> accessoryIds {};
    std::array<std::int32_t, kAccessories> accessoryRanks {};
    std::int32_t animation = -1;
};

// The view description a look gives: false when the player, his club or
// the chosen kit is missing from the static data.
struct S3DPlayerDescription {
    GWC::DakPlayerSetup setup {};
    Tarn::SAppearance looks {};
    Tarn::SKit kit {};
    Tarn::SAccessories accessories {};
    std::int32_t kitIndex = 0;
    std::int32_t shownAccessory = 0;
};
bool Describe3DPlayer(S3DPlayerLook const& look, S3DPlayerDescription& out);
// The look's two kit values name a special team (its number 1 to 18 or a
// kit kind 1 to 10), whose kit is 950000 + the number from the special
// teams' kit files rather than its club's kit record.
bool IsSpecialKitTeam(std::int32_t teamNumber, std::int32_t kitKind);

class C3DPlayerLayer : public COBGraphLayer {
public:
    static constexpr int kNoView = 3;

    C3DPlayerLayer(int x, int y, int width, int height);
    ~C3DPlayerLayer() override;

    // Takes a view slot for a layer under parent; false when none is free.
    bool Create(int x, int y, int width, int height, IOBPaneLayer* parent);
    // On: a view slot (closing first); off: the slot given back.
    void Open(bool on);
    bool SetVisible(bool visible) override;
    bool IsVisible() override;
    void SetPlayer(S3DPlayerLook const& look);
    void Draw(SRenderContext& rc) override;

    void SetLocked(bool locked) { m_locked = locked; }
    int View() const { return m_view; }
    GWC::DakViewport const& SentRect() const { return m_sent; }
    S3DPlayerDescription const& Description() const { return m_description; }
    void MarkFresh() { m_fresh = true; }

private:
    bool m_locked = false;
    int m_view = kNoView;
    bool m_shown = true;
    bool m_fresh = false;
    bool m_rectSent = false;
    GWC::DakViewport m_sent {};
    S3DPlayerDescription m_description;
};

// A 3D layer at (-10, -20) of 262 x 480 under parent holding a view slot;
// null when no slot is free.
ZRef<C3DPlayerLayer> CreatePlayerLayer(IOBPaneLayer* parent);

class C3DPlayerCtrl : public CCtrl {
public:
    static constexpr std::int32_t kTimerFirstIdle = PaneTimerId("fran");
    static constexpr std::int32_t kTimerIdle = PaneTimerId("rani");
    static constexpr int kFirstIdleMs = 1000;
    static constexpr int kIdleMs = 10000;

    ~C3DPlayerCtrl() override;
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    bool IsPlayerViewPane() const override { return true; }
    void Show(int show, int notify) override;
    std::u16string GetTooltipText() override;
    int OnMouseMove(SInputEvent& e) override;
    int OnLButtonDown(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
    void SetActive(int active) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    void SetPlayer(int value1, int value2);
    void Release();
    void SetPlayerData(S3DPlayerLook const& look);
    void RandomIdle();
    void PlayAnimation(int index);

    C3DPlayerLayer* PlayerLayer() const { return m_3d.get(); }
    int Rotation() const { return m_rotation; }
    void SetRotation(int degrees) { m_rotation = degrees; }
    int Animation() const { return m_animation; }
    int ViewAttribute() const { return m_viewAttribute; }
    bool Dragging() const { return m_dragging; }

private:
    std::int32_t m_lastX = 0;
    ZRef<C3DPlayerLayer> m_3d;
    std::int32_t m_rotation = 360;
    bool m_dragging = false;
    std::int32_t m_viewAttribute = 0;
    std::int32_t m_animation = -1;
    std::int32_t m_value1 = 0, m_value2 = 0;
};
