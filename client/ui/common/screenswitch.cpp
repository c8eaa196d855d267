// The main-screen switches of the message handlers.
#include "client/ui/common/screenswitch.h"

#include "client/core/app/log.h"
#include "client/ui/graphics/cursor.h"
#include "client/core/app/clientapp.h"

#include <array>

namespace {

// Both pointers start null, and that is the unregistered state: the functions below test for it
// before they call through a slot.
struct SSwitch {
    PaneClassTest isA = nullptr;
    MainScreenCreator create = nullptr;
};
// Indexed by the enumerator's value. Count is the size of the table and not a slot, so it must not
// be passed as a screen.
std::array<SSwitch, static_cast<size_t>(EMainScreen::Count)> g_switches;

struct SSwitchKind {
    char const* name;
    bool keepsOld;
    bool crossFade;
};
// Rows stand in the order of EMainScreen, because the enumerator is the index: Trade has value 19
// and finds the row "trade", the first that keeps the old screen. Insert or move a row only
// together with its enumerator.
constexpr SSwitchKind kKinds[] = {
    {"world-cup PvP room", false, false},
    {"co-op", false, false},
    {"waiting room", false, false},
    {"world-cup PvP lobby", false, false},
    {"club", false, false},
    {"world-tour pre-season", false, false},
    {"world-tour lobby", false, false},
    {"match simulation", false, false},
    {"team selection", false, false},
    {"league play", false, false},
    {"multi-play lobby", false, false},
    {"world-cup lobby", false, false},
    {"fellowship", false, false},
    {"AFC lobby", false, false},
    {"world-cup PvE lobby", false, false},
    {"world-cup PvE team management", false, false},
    {"AFC team management", false, false},
    {"waiting-room team management", false, false},
    {"tutorial", false, false},
    {"trade", true, false},
    {"shop", true, false},
    {"shop my-item", true, false},
    {"honour shop", true, false},
    {"probability capsule", true, false},
    {"deck system", true, false},
    {"training", true, false},
    {"battle game", true, false},
    {"credits", true, true},
    {"super tournament room", false, false},
    {"special-event room", false, false},
    {"super tournament team management", false, false},
    {"special-event team management", false, false},
    {"world-cup PvP room team management", false, false},
    {"waiting-room AFC team management", false, false},
    {"waiting-room world-cup PvE team management", false, false},
};
// Catches a missing or surplus row, but not two rows in the wrong order.
static_assert(std::size(kKinds) == static_cast<size_t>(EMainScreen::Count));

} // namespace

CPane* SwitchMainScreen(PaneClassTest isA, MainScreenCreator create, ScreenTransition transition, bool keepOld,
                        bool disableOld)
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return nullptr;
    root->Enable(0);
    // Taken before the raise step and the swap, while the root still answers with the screen being
    // left; the failure path and the close below both need it.
    ZRef<CPane> oldScreen(GetMainScreen(root));
    if (oldScreen && disableOld)
        oldScreen->Enable(0);
    CCursor* cursor = CCursor::Instance();
    if (cursor)
        cursor->SetShape(kBusyCursorShape);
    // Draws a frame now, because create() runs synchronously and the busy cursor would otherwise
    // not show until the work is over.
    RenderFrame();
    ZRef<CPane> newScreen(RaiseMainScreen(root, isA));
    if (!newScreen)
        newScreen = create();
    if (cursor)
        cursor->SetDefaultShape();
    // A failed switch has to leave the user where he was: the old screen is shown and enabled
    // again, and so is the root, which would otherwise stay disabled.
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
    // The raise step can return the current screen itself when the switch goes to the class
    // already open; closing it then would close the very screen that is returned.
    if (oldScreen && oldScreen != newScreen && !keepOld)
        oldScreen->Close();
    root->Enable(1);
    return newScreen.get();
}

void RegisterMainScreenSwitch(EMainScreen screen, PaneClassTest isA, MainScreenCreator create)
{
    // Overwrites the whole slot, so a second registration for a screen replaces the first.
    g_switches[static_cast<size_t>(screen)] = {isA, create};
}

bool IsMainScreenOf(EMainScreen screen, CPane const* pane)
{
    SSwitch const& s = g_switches[static_cast<size_t>(screen)];
    return pane && s.isA && s.isA(pane);
}

bool SwitchKeepsOld(EMainScreen screen) { return kKinds[static_cast<size_t>(screen)].keepsOld; }

ScreenTransition SwitchTransition(EMainScreen screen)
{
    return kKinds[static_cast<size_t>(screen)].crossFade ? CrossFadeMainScreen : SlideInMainScreen;
}

CPane* SwitchToMainScreen(EMainScreen screen, ScreenTransition transition)
{
    SSwitch const& s = g_switches[static_cast<size_t>(screen)];
    // Half a registration is refused too. The return comes before the root is disabled, so the
    // current screen stays usable.
    if (!s.isA || !s.create) {
        LogError("[SwitchToMainScreen] no %s screen is registered; the switch is not made\n",
                 kKinds[static_cast<size_t>(screen)].name);
        return nullptr;
    }
    // The keep flag is that of the screen being entered: going from Club to Shop keeps Club, while
    // going from Shop to Club closes Shop.
    return SwitchMainScreen(s.isA, s.create, transition ? transition : SwitchTransition(screen),
                            SwitchKeepsOld(screen));
}
