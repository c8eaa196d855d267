// The main-screen switches of the message handlers.
#include "client/ui/common/screenswitch.h"

#include "client/core/app/log.h"
#include "client/ui/graphics/cursor.h"
#include "client/core/app/clientapp.h"

#include <array>

namespace {

struct SSwitch {
    PaneClassTest isA = nullptr;
    MainScreenCreator create = nullptr;
};
std::array<SSwitch, static_cast<size_t>(EMainScreen::Count)> g_switches;

char const* const kScreenNames[] = {"world-cup PvP room", "co-op",     "waiting room", "world-cup PvP lobby",
                                    "club",               "world-tour pre-season", "world-tour lobby",
                                    "match simulation", "team selection"};
static_assert(std::size(kScreenNames) == static_cast<size_t>(EMainScreen::Count));

} // namespace

CPane* SwitchMainScreen(PaneClassTest isA, MainScreenCreator create, ScreenTransition transition)
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return nullptr;
    root->Enable(0);
    ZRef<CPane> oldScreen(GetMainScreen(root));
    if (oldScreen)
        oldScreen->Enable(0);
    CCursor* cursor = CCursor::Instance();
    if (cursor)
        cursor->SetShape(kBusyCursorShape);
    RenderFrame();
    ZRef<CPane> newScreen(RaiseMainScreen(root, isA));
    if (!newScreen)
        newScreen = create();
    if (cursor)
        cursor->SetDefaultShape();
    if (!newScreen) {
        LogError("[SwitchMainScreen] the new screen could not be opened\n");
        if (oldScreen) {
            oldScreen->Show(1, 0);
            oldScreen->Enable(1);
        }
        root->Enable(1);
        return nullptr;
    }
    ReplaceMainScreen(oldScreen.get(), newScreen.get(), transition);
    if (oldScreen && oldScreen != newScreen)
        oldScreen->Close();
    root->Enable(1);
    return newScreen.get();
}

void RegisterMainScreenSwitch(EMainScreen screen, PaneClassTest isA, MainScreenCreator create)
{
    g_switches[static_cast<size_t>(screen)] = {isA, create};
}

CPane* SwitchToMainScreen(EMainScreen screen, ScreenTransition transition)
{
    SSwitch const& s = g_switches[static_cast<size_t>(screen)];
    if (!s.isA || !s.create) {
        LogError("[SwitchToMainScreen] no %s screen is registered; the switch is not made\n",
                 kScreenNames[static_cast<size_t>(screen)]);
        return nullptr;
    }
    return SwitchMainScreen(s.isA, s.create, transition);
}
