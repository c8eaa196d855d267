#pragma once
// The tactic indicator menus: per side a panel, the label "5" and the name
// of the tactic mode in force, shown while the side's tactic indicator
// (kinds 13 and 14) is live and faded out over its last 30 ticks. The HUD
// sets the menus up and calls these operations each frame.
#include "engine/hud/icons/icon.h"

#include <cstdint>

struct Indicator;

namespace RenderManager::RMHUD {

struct TacticalMenu {
    TacticalMenu();
    // 0: panel; 1: the label "5"; 2, 3, 4: the names of modes 0, 1 and 2.
    Icon* icons[5];
    std::int32_t mode = 0;
    std::int32_t setupWords[2] = {};

    // Starts every icon on a show of kTacticShowFrames and leaves it finished.
    void Setup();
    void Layout(std::int32_t x, std::int32_t y);
    void SetShow(std::int32_t elapsed, std::int32_t duration);
    void Draw();
    void Release();

private:
    Icon panel_;
    TextIcon texts_[4];
};

// The two menus, indexed by side.
TacticalMenu* TacticalMenus();

constexpr std::int32_t kTacticFadeOutMax = 30;
constexpr std::int32_t kTacticShowFrames = 100;
// Panel and label positions relative to the menu's place.
constexpr std::int32_t kTacticLabelDx = 5, kTacticLabelDy = 11, kTacticNameDx = 65, kTacticNameDy = 11;

// Times the menu of the indicator's side from the indicator.
void UpdateTacticalMenu(const Indicator& indicator);

}  // namespace RenderManager::RMHUD
