// The full screen that holds the club lobby.
#include "client/screens/club/clubscreen.h"

#include "client/core/app/log.h"
#include "client/data/managers/clubmanager.h"
#include "client/screens/club/clubdialogs.h"
#include "client/screens/club/clubgrade.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubrules.h"
#include "client/screens/club/lockerroom.h"
#include "client/screens/club/lockerroompopup.h"
#include "client/screens/club/clubpopups.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/panes/paneman.h"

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
    RegisterPaneFinder("clubinvite", [](CPane* root) -> CPane* { return FindTopmost<PClubInvitePopup>(root, true); });
    RegisterPaneFinder("clubleague", [](CPane* root) -> CPane* { return FindTopmost<PClubLeagueOpenPopup>(root, true); });
    RegisterPaneFinder("clubgradeinfo",
                       [](CPane* root) -> CPane* { return FindTopmost<PClubManagementGradeInfoPopup>(root, true); });
    RegisterPaneFinder("clublocker", [](CPane* root) -> CPane* { return FindTopmost<PClubLockerRoomPopup>(root, true); });
    SetPaneClassTest(EPaneClass::ClubLockerRoomPopup, &IsPaneOfClass<PClubLockerRoomPopup>);
    // The user menu's "클럽초대".
    UserMenuServices().clubInviteOffered = [](const SUserMenuTarget& t) {
        CPane* root = CPaneMan::PublishedRoot();
        return ClubRules::OffersClubInvite(ClubModel(), ClubServiceOn(), t.userNumber,
                                           root && FindPane<PClubLockerRoom>(root, true));
    };
    UserMenuServices().openClubInvite = [](std::uint32_t key, std::uint32_t number, const std::u16string& name) {
        ShowClubInvitePopup(key, number, name);
    };
}
