// The full screen that holds the club lobby.
#include "client/screens/club/clubtour.h"
#include "client/screens/club/clubscreen.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/net/packet.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/data/managers/clubmanager.h"
#include "client/handlers/clubmessages.h"
#include "client/screens/club/clubdialogs.h"
#include "client/screens/club/clubgrade.h"
#include "client/screens/club/clubleaguepanes.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubrules.h"
#include "client/screens/club/lockerroom.h"
#include "client/screens/club/lockerroompopup.h"
#include "client/screens/club/clubvisit.h"
#include "client/screens/club/clubpopups.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/panes/paneman.h"

namespace {

// Makes the screen for the main-screen switch. A failed Create returns null, and the local
// reference lets the pane go. On success the caller gets a plain pointer that carries no reference
// of its own, so it must not be taken as ownership.
CPane* NewClubPane()
{
    ZRef<CClubPane> pane = new CClubPane();
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}

constexpr char16_t kNoClubServer[] = u"클럽 서버에 연결 할 수 없습니다.";

} // namespace

// The lobby's creator is registered in the constructor so that it is in place before NewClubPane
// calls Create. The id has to match the lobby's child number in the layout.
CClubPane::CClubPane() : CPartedPane(kClubPaneLayout, 13, 1, 0)
{
    RegisterChildCreator(&NewPane<PClubLobby>, SStaticID {1});
}

// The request goes out before the base class runs its first update, and only with the club server
// feature; without it nothing is sent.
int CClubPane::OnInitialUpdate()
{
    if (ClubLobbyServices().feature(kClubServerFeature)) {
        CSendPacket out(kClubScreenOpenedMessage);
        out.WriteU8(1);
        SendPacket(out, 0, 0);
    }
    LogInfo("[CClubPane] shown");
    return CPartedPane::OnInitialUpdate();
}

void CClubPane::OnUpdate()
{
    if (ClubServiceOn())
        return;
    LogInfo("[CClubPane] the club service is off: back to the lobby");
    // Goes straight to the lobby and not through GoBack, so no channel move is made here even with
    // the club server feature on. The switch replaces this screen, so nothing may follow that
    // still uses the pane.
    ReturnToLobby();
}

int CClubPane::OnPacket(int type, CInPacket& packet)
{
    // The children see the packet first and may read from it without handling it. Going back to
    // the saved position makes the read below start at the message's first field.
    const std::uint32_t at = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    // The type is tested first, so no other message has its data read here. A value of 0 is the
    // refusal; 1, for example, changes nothing. The packet is reported as unhandled in either
    // case.
    if (type == kClubServerConnectMessage && packet.ReadU32() == 0) {
        ClubLobbyServices().tell(Localized(kNoClubServer));
        GoBack();
    }
    return 0;
}

int CClubPane::OnAppEvent2049(std::uint32_t)
{
    // The event's value plays no part, and the event always counts as handled.
    GoBack();
    return 1;
}

void CClubPane::GoBack()
{
    if (ClubLobbyServices().feature(kClubServerFeature)) {
        // The channel move gets the current main screen and decides itself where the user goes;
        // until then this screen stays up.
        LogInfo("[CClubPane] back through the channel move");
        ClubLobbyServices().returnByChannel(GetMainScreen());
    } else {
        ReturnToLobby();
    }
}

void CClubPane::ReturnToLobby()
{
    // The Part's "any other value does nothing" would leave the user on a
    // screen whose leave command is then a no-op: every value but 1 is
    // league play.
    const CDynOptions* options = CDynOptions::GetInstance();
    // Missing options also lead to league play, so leaving always has a destination.
    if (options && options->playMode == 1) {
        LogInfo("[CClubPane] back to the multi-play lobby");
        SwitchToMainScreen(EMainScreen::MultiPlay);
    } else {
        LogInfo("[CClubPane] back to league play");
        SwitchToMainScreen(EMainScreen::LeaguePlay);
    }
}

// Ties the club screen and its popups to services that work by name or by class. The switch gets a
// test that recognises this screen and a function that makes it.
void RegisterClubLobbyScreen()
{
    RegisterMainScreenSwitch(EMainScreen::Club, &IsPaneOfClass<CClubPane>, &NewClubPane);
    // The input scripts' "click clubmark <path>" and "click clubunreg
    // <path>": the club master's popups, which the main bar stands above.
    RegisterPaneFinder("clubmark", [](CPane* root) -> CPane* { return FindTopmost<PClubMarkModiPopup>(root, true); });
    RegisterPaneFinder("clubunreg", [](CPane* root) -> CPane* { return FindTopmost<PClubUnregPopup>(root, true); });
    RegisterPaneFinder("clubinvite", [](CPane* root) -> CPane* { return FindTopmost<PClubInvitePopup>(root, true); });
    RegisterPaneFinder("clubleague", [](CPane* root) -> CPane* { return FindTopmost<PClubLeagueOpenPopup>(root, true); });
    RegisterPaneFinder("clubgradeinfo",
                       [](CPane* root) -> CPane* { return FindTopmost<PClubManagementGradeInfoPopup>(root, true); });
    RegisterPaneFinder("clublocker", [](CPane* root) -> CPane* { return FindTopmost<PClubLockerRoomPopup>(root, true); });
    RegisterPaneFinder("clubintro", [](CPane* root) -> CPane* { return FindTopmost<PClubOpenIntroPopup>(root, true); });
    RegisterPaneFinder("clubskin", [](CPane* root) -> CPane* { return FindTopmost<PClubOpenSkinPopup>(root, true); });
    RegisterPaneFinder("clubopeninfo", [](CPane* root) -> CPane* { return FindTopmost<PClubOpenInfoPopup>(root, true); });
    RegisterPaneFinder("clubnamemark",
                       [](CPane* root) -> CPane* { return FindTopmost<PClubOpenNameMarkPopup>(root, true); });
    RegisterPaneFinder("clubtourinfo",
                       [](CPane* root) -> CPane* { return FindTopmost<PClubMyClubLeagueTourInfo>(root, true); });
    // A finished league's prize popup and a new league's notice.
    RegisterPaneFinder("clubprize", [](CPane* root) -> CPane* { return FindTopmost<PClubLeaguePrizePopup>(root, true); });
    RegisterPaneFinder("clubleaguenotice",
                       [](CPane* root) -> CPane* { return FindTopmost<PClubLeagueOpenNotiPopup>(root, true); });
    SetPaneClassTest(EPaneClass::ClubLockerRoomPopup, &IsPaneOfClass<PClubLockerRoomPopup>);
    SetPaneClassTest(EPaneClass::ClubVisitPopup, &IsPaneOfClass<PClubVisitPopup>);
    // The league tour's conquest notices, as the club model finds a new
    // conquest.
    SetConquestNoticeOpener([](bool world) { OpenConquestNoticePopups(CPaneMan::PublishedRoot(), world); });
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
