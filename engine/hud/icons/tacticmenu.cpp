// The tactic indicator menus: layout, timing, drawing and release.
#include "engine/hud/icons/tacticmenu.h"

#include "engine/sim/match/setpieces/indicators.h"

namespace RenderManager::RMHUD {

// Keeps a menu of five icons for each side and plays it for as long as an indicator lasts. The
// constructor points icons at the menu's own members, then Setup leaves them finished, so nothing
// draws until SetShow gives a frame short of the duration. UpdateTacticalMenu picks the side and
// feeds SetShow, while Draw picks the name by mode.
TacticalMenu::TacticalMenu()
{
    icons[0] = &panel_;
    for (int i = 0; i < 4; ++i) icons[i + 1] = &texts_[i];
    Setup();
}

void TacticalMenu::Setup()
{
    for (Icon* icon : icons) {
        icon->Start(icon->x, icon->y, 0.0f, 0.0f, 255, 0, kTacticShowFrames);
        icon->Finish();
    }
}

TacticalMenu* TacticalMenus()
{
    static TacticalMenu menus[2];
    return menus;
}

void TacticalMenu::Layout(std::int32_t x, std::int32_t y)
{
    icons[0]->x = float(x), icons[0]->y = float(y);
    icons[1]->x = float(x + kTacticLabelDx), icons[1]->y = float(y + kTacticLabelDy);
    for (int i = 2; i < 5; ++i) icons[i]->x = float(x + kTacticNameDx), icons[i]->y = float(y + kTacticNameDy);
}

void TacticalMenu::SetShow(std::int32_t elapsed, std::int32_t duration)
{
    // A show shorter than 30 ticks fades over its own length: 20 gives a fade-out of 20, which at
    // frame 19 is down to about 38.
    const std::int32_t fadeOut = duration < kTacticFadeOutMax ? duration : kTacticFadeOutMax;
    for (Icon* icon : icons) {
        icon->SetTimings(duration, 0, fadeOut);
        icon->SetFrame(elapsed);
    }
}

void TacticalMenu::Draw()
{
    icons[0]->Draw();
    icons[1]->Draw();
    if (mode >= 0 && mode <= 2) icons[2 + mode]->Draw();
}

// Only Setup adds the children again, through Start; SetShow changes durations and frame but
// leaves an emptied sequence empty.
void TacticalMenu::Release()
{
    // Per icon: the sequence emptied and rewound, then the image's and the
    // text's textures given up.
    for (Icon* icon : icons) {
        icon->sequence.Clear();
        icon->image.ReleaseTexture();
        icon->text.ReleaseTexture();
    }
}

void UpdateTacticalMenu(const Indicator& indicator)
{
    const int side = int(indicator.values[0]);
    if (side < 0 || side > 1) return;
    TacticalMenus()[side].SetShow(indicator.duration - indicator.remaining, indicator.duration);
}

}  // namespace RenderManager::RMHUD
