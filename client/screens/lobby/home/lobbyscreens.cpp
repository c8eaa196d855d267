// The registration of the lobby's screens and of every mode's screens the
// lobby opens: the program calls it once at start-up, after which each
// switch, location code and screen kind finds its screen.
#include "client/screens/lobby/home/lobbyscreens.h"
#include "client/screens/chat/chatdialog.h"
#include "client/screens/lobby/modehooks.h"
#include "client/screens/quests/questmenu.h"
#include "client/screens/quests/questwindow.h"
#include "client/screens/quests/timebasedbar.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/ui/panes/paneman.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/cards/cardopen.h"
#include "client/screens/cards/cardpane.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubscreen.h"
#include "client/screens/league/cuprecord.h"
#include "client/screens/league/leaguefinish.h"
#include "client/screens/league/leaguerecordscreen.h"
#include "client/screens/coop/cooppane.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/core/app/log.h"
#include "client/screens/rooms/findmatch.h"
#include "client/screens/lobby/baritems.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/afc/afclobby.h"
#include "client/screens/afc/afcselect.h"
#include "client/screens/fellowship/fellowshipselect.h"
#include "client/screens/quests/tutorial.h"
#include "client/screens/trade/playerexchange.h"
#include "client/screens/league/afcpopups.h"
#include "client/screens/maketeam/maketeammap.h"
#include "client/screens/league/superleague.h"
#include "client/screens/worldcup/worldcuplobby.h"
#include "client/screens/worldcup/worldcuppve.h"
#include "client/screens/worldcup/worldcuppvp.h"
#include "client/screens/worldcup/worldcuppvproom.h"
#include "client/screens/fellowship/fellowship.h"
#include "client/screens/formation/formationpane.h"
#include "client/screens/squad/playerattr.h"
#include "client/screens/squad/playerlist.h"
#include "client/bridge/gamecontext.h"
#include "client/handlers/rewardmessages.h"
#include "client/screens/team/trainingcamp.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/ui/common/screens.h"
#include "client/ui/notice/levelupreward.h"
#include "client/screens/lobby/bgmdialog.h"
#include "client/screens/items/exptrans.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/parts/tmitemhost.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/maketeam/maketeam.h"
#include "client/screens/lobby/matchsimulation.h"
#include "client/screens/worldcup/modeteammgmt.h"
#include "client/screens/lobby/home/multiplay.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/lobby/profilesetting.h"
#include "client/screens/lobby/friendrequest.h"
#include "client/screens/lobby/memobox.h"
#include "client/screens/lobby/bigspeaker.h"
#include "client/screens/items/boxitem.h"
#include "client/screens/items/randomlp.h"
#include "client/screens/items/rentplayer.h"
#include "client/screens/decks/decksystem.h"
#include "client/screens/trade/tradepane.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/quests/questscreens.h"
#include "client/screens/login/developpane.h"
#include "client/screens/login/exitdialog.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/screens/login/optionpane.h"
#include "client/ui/common/partedpane.h"
#include "client/screens/shop/shopscreen.h"
#include "client/screens/lobby/mainpane.h"
#include "client/screens/shop/capsule.h"
#include "client/screens/shop/honorshop.h"
#include "client/screens/shop/shopentry.h"
#include "client/screens/team/parts/accessoryconfirm.h"
#include "client/screens/team/parts/shoptryonrules.h"
#include "client/screens/worldtour/worldtourlobby.h"
#include "client/screens/tournaments/supertournament.h"
#include "client/screens/tournaments/specialeventscreens.h"
#include "client/screens/tournaments/supertournamentroom.h"
#include "client/screens/rooms/roommatchitem.h"
#include "client/screens/rooms/quickmatch.h"
#include "client/screens/maketeam/teamrecommend.h"
#include <vector>
#include "client/core/app/options.h"
#include "client/screens/rooms/makeroom.h"
#include "client/screens/club/clubtour.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/league/cupdialogs.h"

void InstallModeHooks()
{
    SModeHooks& hooks = ModeHooks();
    // The quests: the main bar's quest button and the main pane's bar.
    hooks.openQuestWindow = [] { OpenQuestWindow(); };
    hooks.weeklyLeaderBoardActive = [] { return IsWeeklyLeaderBoardActive(); };
    hooks.hoverQuestButton = [](CPane* button) {
        CPane* root = CPaneMan::PublishedRoot();
        if (root && root->CountDescendants<PQuestMenu>(false) == 0)
            OpenQuestMenu(button);
    };
    hooks.newTimeBasedBar = []() -> CPane* { return new PTimebasedMainBar(); };
    // The main bar's chat button toggles the club chat page.
    hooks.toggleChatDialog = [] { ToggleChatDialog(); };
    hooks.chatDialogShown = [] { return IsChatDialogShown(); };
    // The World Cup: the search button's menu, centred over the button and
    // 5 pixels above it, and the guard of a pending entry or search.
    hooks.openWorldCupPvpMenu = [](CPane* button) {
        PWorldCupPVPMenu* menu = OpenWorldCupPVPMenu();
        if (!menu)
            return;
        if (button)
            PlaceCentredAbove(*menu, *button);
        menu->DoModal();
    };
    hooks.openSuperTournamentMenu = [](CPane* button) { OpenSuperTournamentMenuPopup(button); };
    hooks.openSpecialEventMenu = [](CPane* button) { OpenSpecialEventMenu(button); };
    hooks.checkPendingInvites = [](int kind) { return CheckPendingInvites(kind); };
    // The super tournament's search blocks the guard with its popup.
    hooks.superTournamentBlocks = [] {
        OpenSuperTournamentMatchingPopup(CSuperTournamentMatchingPopup::kAlreadyApplied);
        return true;
    };
    // The match search the fellowship's match start opens.
    hooks.findMatchOpen = [] { return FindOpenFindMatchDialog(nullptr) != nullptr; };
    hooks.openFindMatch = [](int setup, int roomKind, unsigned helperTarget, int matchKind) {
        OpenFindMatchDialog(static_cast<std::uint8_t>(setup), static_cast<std::uint8_t>(roomKind), helperTarget,
                            matchKind);
    };
    hooks.cupName = [](int cupKind) { return GetCupDisplayName(cupKind); };
    hooks.newCupMatchInfo = []() -> CPane* { return new PCupMatchInfo(); };
    // The room list's World Tour and e-Sports entry dialog.
    hooks.worldTourDialogOpen = [] {
        CPane* root = CPaneMan::PublishedRoot();
        return root && root->GetNthDescendant<CWorldtourDialog>(0, true) != nullptr;
    };
    hooks.runWorldTourDialog = [](bool eSports) {
        CWorldtourDialog* dialog = OpenWorldtourDialog();
        if (!dialog)
            return false;
        ZRef<CWorldtourDialog> keep(dialog);
        LogInfo("[PRoom] tour entry dialog opened (%s)", eSports ? "e-Sports" : "World Tour");
        dialog->DoModal();
        return true;
    };
}

bool AttributeRaisingScreen(CPane* main)
{
    auto* tm = dynamic_cast<CTeamMgmtPane*>(main);
    return (tm && tm->SavesChanges()) || dynamic_cast<CTeamFormationPane*>(main) != nullptr;
}

void RegisterLobbyScreens()
{
    InstallModeHooks();
    SetLevelUpRewardOpener([](std::vector<STierItemList::STierItem> candidates) {
        ShowLevelUpRewardChoice(std::move(candidates));
    });
    RegisterLobbyMain();
    RegisterMatchSimulationScreens();
    // The card screen.
    RegisterCardScreen();
    SetRandomItemBarSwitch([] {
        if (CMainBar* bar = CMainBar::Published())
            bar->ClearItemListReady();
    });
    // A squad row's double click goes to the team formation screen.
    SetPlayerRowFormationOpener([] { OpenTeamFormationScreen(); });
    // Stat points are spent on a saving team management screen and on the
    // team formation screen; the room screens show the attributes read only.
    SetAttributeRaiseScreens({&AttributeRaisingScreen, {}});
    // The lobby's main screens' location codes.
    RegisterLocationCode('W', &IsPaneOfClass<CWaitingRoomPane>);
    RegisterLocationCode('L', &IsPaneOfClass<CLeaguePlayPane>);
    RegisterLocationCode('K', &IsPaneOfClass<CMakeTeamPane>);
    RegisterLocationCode('T', &IsPaneOfClass<CTeamMgmtPane>);
    RegisterLocationCode('T', &IsPaneOfClass<CTeamFormationPane>);
    RegisterLocationCode('O', &IsPaneOfClass<CMatchSimulationPane>);
    RegisterLocationCode('R', &IsPaneOfClass<CTradePane>);
    RegisterLocationCode('M', &IsPaneOfClass<CMultiPlayPane>);
    // Their screen kinds, for the main bar and the guide.
    RegisterScreenKind("CMatchSimulationPane", &IsPaneOfClass<CMatchSimulationPane>, 0);
    RegisterScreenKind("CTradePane", &IsPaneOfClass<CTradePane>, 5);
    RegisterScreenKind("CWaitingRoomPane", &IsPaneOfClass<CWaitingRoomPane>, 8);
    RegisterScreenKind("CMakeTeamPane", &IsPaneOfClass<CMakeTeamPane>, 3);
    RegisterScreenKind("CMultiPlayPane", &IsPaneOfClass<CMultiPlayPane>, 2);
    RegisterScreenKind("CTeamMgmtPane", &IsPaneOfClass<CTeamMgmtPane>, [](CPane const* p) {
        CGameContext const* gc = CGameContext::GetInstance();
        return TeamMgmtScreenKind(gc->IsFirstRoomState(), gc->IsSecondRoomState(),
                                  const_cast<CTeamMgmtPane*>(static_cast<CTeamMgmtPane const*>(p))->ScreenKindTest());
    });
    // The mode screens the lobby opens: their letters (the main bar's item
    // use and the co-op help read them) and their kinds (the guide's page).
    RegisterLocationCode('B', &IsPaneOfClass<CClubPane>);
    RegisterLocationCode('E', &IsPaneOfClass<CPlayerExchangePane>);
    RegisterLocationCode('G', &IsPaneOfClass<CLeagueRecordPane>);
    RegisterLocationCode('J', &IsPaneOfClass<CAFCSelTrainPane>);
    RegisterLocationCode('J', &IsPaneOfClass<CAFCSelGroupPane>);
    RegisterLocationCode('J', &IsPaneOfClass<CAFCLobbyPane>);
    RegisterLocationCode('N', &IsPaneOfClass<PMakeTeamMapPane>);
    RegisterLocationCode('N', &IsPaneOfClass<PFellowshipSelect>);
    RegisterLocationCode('U', &IsPaneOfClass<CTutorialPane>);
    RegisterLocationCode('Y', &IsPaneOfClass<CWorldCupLobbyPane>);
    RegisterLocationCode('Y', &IsPaneOfClass<CWorldCupPVPLobbyPane>);
    RegisterLocationCode('Y', &IsPaneOfClass<CWorldCupPVPRoomPane>);
    RegisterLocationCode('Y', &IsPaneOfClass<CWorldCupPvELobbyPane>);
    RegisterLocationCode('Y', &IsPaneOfClass<CWorldCupPvEGroupSelectPane>);
    RegisterLocationCode('Y', &IsPaneOfClass<CWorldCupPvETeamSelectPane>);
    RegisterLocationCode('Y', &IsPaneOfClass<CWorldCupPVPViewPane>);
    RegisterLocationCode('Z', &IsPaneOfClass<CFellowship>);
    RegisterLocationCode('!', &IsPaneOfClass<CWorldTourLobby>);
    RegisterLocationCode('?', &IsPaneOfClass<CSuperTournamentRoomPane>);
    RegisterLocationCode('-', &IsPaneOfClass<CTrainingPane>);
    RegisterLocationCode('1', &IsPaneOfClass<CDeckSystemPane>);
    RegisterLocationCode('2', &IsPaneOfClass<CCoopPane>);
    RegisterScreenKind("CLeagueRecordPane", &IsPaneOfClass<CLeagueRecordPane>, 0);
    RegisterScreenKind("CPlayerExchangePane", &IsPaneOfClass<CPlayerExchangePane>, 4);
    RegisterScreenKind("PMakeTeamMapPane", &IsPaneOfClass<PMakeTeamMapPane>, 26);
    RegisterScreenKind("CTutorialPane", &IsPaneOfClass<CTutorialPane>, 9);
    RegisterScreenKind("CAFCSelTrainPane", &IsPaneOfClass<CAFCSelTrainPane>, 23);
    RegisterScreenKind("CAFCSelGroupPane", &IsPaneOfClass<CAFCSelGroupPane>, 24);
    RegisterScreenKind("CAFCLobbyPane", &IsPaneOfClass<CAFCLobbyPane>, 25);
    RegisterScreenKind("PFellowshipSelect", &IsPaneOfClass<PFellowshipSelect>, 26);
    RegisterScreenKind("CWorldCupLobbyPane", &IsPaneOfClass<CWorldCupLobbyPane>, 29);
    RegisterScreenKind("CWorldCupPVPLobbyPane", &IsPaneOfClass<CWorldCupPVPLobbyPane>, 30);
    RegisterScreenKind("CWorldCupPVPRoomPane", &IsPaneOfClass<CWorldCupPVPRoomPane>, 31);
    RegisterScreenKind("CWorldCupPvELobbyPane", &IsPaneOfClass<CWorldCupPvELobbyPane>, 33);
    RegisterScreenKind("CWorldCupPvEGroupSelectPane", &IsPaneOfClass<CWorldCupPvEGroupSelectPane>, 34);
    RegisterScreenKind("CWorldCupPvETeamSelectPane", &IsPaneOfClass<CWorldCupPvETeamSelectPane>, 35);
    RegisterScreenKind("CWorldCupPVPViewPane", &IsPaneOfClass<CWorldCupPVPViewPane>, 41);
    RegisterScreenKind("CFellowship", &IsPaneOfClass<CFellowship>,
                       [](CPane const* p) { return static_cast<CFellowship const*>(p)->ScreenKind(); });
    RegisterScreenKind("CWorldTourLobby", &IsPaneOfClass<CWorldTourLobby>,
                       [](CPane const*) { return WorldTourScreenKind(WorldTourStatus()); });
    RegisterScreenKind("CSuperTournamentRoomPane", &IsPaneOfClass<CSuperTournamentRoomPane>, 45);
    RegisterScreenKind("CTrainingPane", &IsPaneOfClass<CTrainingPane>, 46);
    RegisterScreenKind("CDeckSystemPane", &IsPaneOfClass<CDeckSystemPane>, 47);
    RegisterScreenKind("CCoopPane", &IsPaneOfClass<CCoopPane>, 48);
    RegisterDevelopPane();
    RegisterModeTeamMgmtPanes();
    RegisterRoomTeamMgmtPanes();
    // The tournament brackets' combined match rows: the World Cup PvP row
    // and the super tournament row, whichever room comes first.
    CRoomMatchItem::SetWorldCupPvpRowCreator(&NewPane<PWorldCupPVPRoomMatchItem>);
    CRoomMatchItem::SetSuperTournamentRowCreator(&NewPane<CSuperTournamentRoomMatchItem>);
    RegisterWaitingRoom();
    RegisterLobbyRoomUi();
    // Co-op league screen.
    RegisterCoopPane();
    RegisterMultiPlay();
    RegisterTradeScreen();
    // The deck system screen, and the mystery deck popup of message 344.
    RegisterDeckSystemScreen();
    // The training camp.
    RegisterTrainingScreen();
    // The club lobby's screen: the club's main-screen switch.
    RegisterClubLobbyScreen();
    // A club league match's checks (the squad, then the expiring
    // contracts: 0 and 4 stop) and its search dialog.
    ClubLobbyServices().leagueMatchAllowed = [](CPane* pane) {
        ILobbyHost& h = LobbyHost();
        if (!h.SquadPassesForMatch()) {
            h.RunQuickStartPopup(0);
            return false;
        }
        const int contracts = h.CheckExpiringContracts(GetMainScreen(pane));
        return contracts != 0 && contracts != 4;
    };
    // Before a league tour room is joined or made: with feature 38 the
    // squad check, failing into the quick-start popup.
    ClubLobbyServices().tourSquadReady = [](CPane*) {
        ILobbyHost& h = LobbyHost();
        if (h.IsFeatureOn(38) && !h.SquadPassesForMatch()) {
            h.RunQuickStartPopup(0);
            return false;
        }
        return true;
    };
    // A club tour room: the make-room dialog, the title's checks, the squad
    // and contract checks, then message 52 of kind 6.
    ClubLobbyServices().createTourRoom = [](CPane* pane) {
        // The room context's last title and password, the tour's kind and
        // the flag that limits the dialog to the two-to-four player list
        // (its count, 2 to 4, is the room kind sent).
        const CGameContext& ctx = *CGameContext::GetInstance();
        SMakeRoomSettings form;
        form.title = ToU16String(ctx.roomTitle);
        form.password = ToU16String(ctx.roomPassword);
        form.mode = kClubTourRoomKind;
        form.coop = 1;
        ZRef<CMakeRoomDialog> dialog = new CMakeRoomDialog(&form, 0);
        if (!dialog->Create())
            return;
        LogInfo("[PClubMyClubLeagueTourRoom] make-room dialog opened");
        if (dialog->DoModal() != kMakeRoomOk)
            return;
        const COBPermanentData* data = COBPermanentData::Published();
        const std::u16string refusal =
            ClubTour::RoomFormRefusal(form.title, form.password, data ? data->FindCurseWord(form.title.c_str()) : nullptr);
        if (!refusal.empty()) {
            ShowMessageBox(refusal, 1);
            return;
        }
        if (!ClubLobbyServices().tourSquadReady(pane))
            return;
        const int contracts = LobbyHost().CheckExpiringContracts(GetMainScreen(pane));
        if (contracts == 0 || contracts == 4)
            return;
        if (pane)
            pane->SendPacket(ClubTour::TourRoomCreateRequest(form.title, form.password, form.count,
                                                             static_cast<std::uint32_t>(GetLocalIPv4())),
                             0, 0);
        LogInfo("[PClubMyClubLeagueTourRoom] tour room asked (52, kind 6)");
    };
    ClubLobbyServices().openLeagueSearch = [](CPane* pane) {
        if (pane && pane->FindPaneOfClass(EPaneClass::NewFindMatchDialog, true))
            return;
        ZRef<PNewFindMatchDialog> dialog = new PNewFindMatchDialog(0);
        LogInfo("[PClubMyClubLeagueInfo] search dialog %s", dialog->Create() ? "shown" : "missing");
    };
    // The formation screen's uniform-card result opens the lobby's dialog.
    SetUniformCardResultOpener([](std::uint32_t player, std::uint32_t value) {
        ZRef<CExpTransformationResultDlg> d = new CExpTransformationResultDlg(player, static_cast<int>(value));
        if (d->Create())
            LogInfo("[CExpTransformationResultDlg] ended with %d", d->DoModal());
    });
    // The item rules ask about a player in the experience dialog.
    SetExpTransformationAsker(&AskExpTransformation);
    SetOptionMusicPageCreator(&NewMusicPage);
    RegisterOptionScreen();
    // The item shop: its main-screen switch and screen kind, and the
    // accessory equip confirmation its items open.
    RegisterShopScreens();
    RegisterAccessoryConfirmDialog();
    // The shop's try-on preview reads the team screens' accessory rules.
    RegisterShopTryOnRules();
    // The probability capsule screen: its switch, and what it reaches of
    // the lobby (the invitation check, the frame's exit and shop buttons,
    // the card screen its variant returns to).
    RegisterCapsuleScreens();
    // The honour shop: its switch and screen kind.
    RegisterHonorShopScreen();
    {
        // The shop tiles' and my-items' purchases wait for a pending
        // invitation (kind 10).
        SShopEntryHooks entry;
        entry.checkPendingInvites = [](int kind) { return LobbyHost().CheckPendingInvites(kind); };
        SetShopEntryHooks(entry);
    }
    {
        // The honour cells' purchases wait for a pending invitation (kind 8).
        SHonorShopSeam honor;
        honor.invitesPass = [] { return LobbyHost().CheckPendingInvites(8) != 0; };
        SetHonorShopSeam(honor);
    }
    {
        SCapsuleHooks hooks;
        hooks.invitesPass = [] { return LobbyHost().CheckPendingInvites(9) != 0; };
        hooks.enableFrameButtons = [](bool on) {
            if (CMainPane* main = GetMainPane())
                for (int b : {static_cast<int>(kMainBtnExit), static_cast<int>(kMainBtnShop)})
                    if (CPane* button = main->GetChildByIndex(b))
                        button->Enable(on ? 1 : 0);
        };
        hooks.setItemRefresh = [](bool on) {
            if (on)
                ScreenServices().SetMainBarItemRefresh();
            else
                ScreenServices().ClearMainBarItemRefresh();
        };
        hooks.backToCards = [] { OpenCardScreen(); };
        // The bar's item list refilled once, 5 s after a draw's prizes.
        hooks.startBarRefill = [] {
            if (CMainBar* bar = CMainBar::Published())
                bar->StartItemRefill();
        };
        hooks.freeCoinsUsed = [](std::uint32_t code) -> std::uint32_t {
            SBarCounters const& c = BarCounters();
            if (c.premiumItemCount < 1)
                return 0;
            auto const it = c.dailyItemUses.find(code);
            return it == c.dailyItemUses.end() || it->second < 0 ? 0 : static_cast<std::uint32_t>(it->second);
        };
        SetCapsuleHooks(hooks);
    }
    // The quest screens: notices, quest window, time-based reward, tutorial.
    RegisterQuestScreens();
    // The World Cup lobby, its popups, the notice dialog and the entry guard.
    RegisterWorldCupScreens();
    // The World Cup single-player season: team selection, group draw, lobby.
    RegisterWorldCupPveScreens();
    // The World Tour lobby, its season popups and the blessing popup.
    RegisterWorldTourScreens();
    // The World Cup PVP lobby, its team selections and rankings.
    RegisterWorldCupPvpScreens();
    // The World Cup PVP tournament room.
    RegisterWorldCupPvpRoom();
    // The fellowship lobby.
    RegisterFellowshipScreen();
    // The champions-league lobby and its schedule popup.
    RegisterAfcLobbyScreens();
    RegisterAfcPopups();
    // The cup records: the group tables and the brackets of both cups.
    RegisterCupRecordScreens();
    // The league record screen and the league play screen's user-count panel.
    RegisterLeagueRecordScreens();
    // The season-end dialog (message 121).
    RegisterLeagueFinishScreens();
    // The super-league invitation.
    RegisterSuperLeagueScreens();
    // The team-selection world map.
    RegisterMakeTeamMapScreens();
    // The super tournament's popups.
    RegisterSuperTournament();
    // The special event's screens over the manager.
    RegisterSpecialEventScreens();
    // The two tournament rooms and their team management screens (after
    // the popups and screens whose way into the rooms they set).
    RegisterTournamentRooms();
    // The quick match's process popup.
    RegisterQuickMatchScreens();
    // The manager introduction editor of the information pane.
    RegisterUserProfileSetting();
    // Friend requests: message 24's signal on the main bar.
    RegisterFriendRequestScreens();
    // The memo box and its popups, for input scripts.
    RegisterMemoScreens();
    // The exit dialog, for input scripts: the main bar over it holds panes
    // at the same short paths.
    RegisterPaneFinder("exitdialog", [](CPane* root) -> CPane* { return FindTopmost<CExitDialog>(root, true); });
    // The shout item's dialogs and the lobby's shout panel (106).
    RegisterBigSpeakerScreens();
    // The random LP box (98).
    RegisterRandomLPDialog();
    // The player rental dialog (96).
    RegisterRentPlayerDialog();
    // The item boxes opened with keys (the inventory's and 85/5's PBoxitemUse).
    RegisterBoxItemDialogs();
    // The popular clubs of the card conversion item.
    RegisterTeamRecommendScreens();
}
