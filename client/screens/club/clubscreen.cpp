// The full screen that holds the club lobby.
#include "client/screens/club/clubscreen.h"

#include "client/core/app/log.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubpopups.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screenswitch.h"

namespace {

CPane* NewClubLobbyScreen()
{
    ZRef<PClubLobbyScreen> pane = new PClubLobbyScreen();
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}

} // namespace

PClubLobbyScreen::PClubLobbyScreen() : CPartedPane(kClubPaneLayout, SCREEN_SHOWS_MAIN_BAR)
{
    RegisterChildCreator(&NewPane<PClubLobby>, SStaticID {1});
}

int PClubLobbyScreen::OnInitialUpdate()
{
    LogInfo("[PClubLobbyScreen] shown");
    return CPartedPane::OnInitialUpdate();
}

void RegisterClubLobbyScreen()
{
    RegisterMainScreenSwitch(EMainScreen::Club, &IsPaneOfClass<PClubLobbyScreen>, &NewClubLobbyScreen);
    // The input scripts' "click clubmark <path>" and "click clubunreg
    // <path>": the club master's popups, which the main bar stands above.
    RegisterPaneFinder("clubmark", [](CPane* root) -> CPane* { return FindTopmost<PClubMarkModiPopup>(root, true); });
    RegisterPaneFinder("clubunreg", [](CPane* root) -> CPane* { return FindTopmost<PClubUnregPopup>(root, true); });
}
