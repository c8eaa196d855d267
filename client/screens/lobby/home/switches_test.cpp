// The lobby's main-screen switches over stand-in screens: no root, closing
// and keeping kinds, the same screen switched to itself, the later of two
// cached screens, the lobby-clearing operations, the credits' cross-fade
// and the AFC team management's move button (message 68 first).
#include "client/screens/lobby/switches.h"
#include "client/screens/afc/afclobby.h"
#include "client/screens/afc/afcselect.h"
#include "client/screens/club/clubscreen.h"
#include "client/screens/coop/cooppane.h"
#include "client/screens/decks/decksystem.h"
#include "client/screens/fellowship/fellowship.h"
#include "client/data/managers/fellowshiprecords.h"
#include "client/screens/fellowship/fellowshipselect.h"
#include "client/screens/league/leaguerecordscreen.h"
#include "client/screens/maketeam/maketeammap.h"
#include "client/screens/quests/tutorial.h"
#include "client/screens/team/trainingcamp.h"
#include "client/screens/tournaments/supertournamentroom.h"
#include "client/screens/trade/playerexchange.h"
#include "client/screens/worldcup/worldcuplobby.h"
#include "client/screens/worldcup/worldcuppve.h"
#include "client/screens/worldcup/worldcuppvp.h"
#include "client/screens/worldcup/worldcuppvproom.h"
#include "client/screens/worldtour/worldtourlobby.h"
#include "client/screens/cards/cardpane.h"
#include "client/screens/squad/playermenu.h"
#include "client/screens/lobby/home/lobbyscreens.h"

#include "client/screens/formation/formationpane.h"
#include "client/screens/rooms/teammgmtsave.h"
#include "client/screens/trade/tradepane.h"
#include "client/screens/team/teammgmtpane.h"

#include "client/bridge/gamecontext.h"
#include "client/handlers/roommessages.h"
#include "client/screens/lobby/matchsimulation.h"
#include "client/screens/lobby/specialevent.h"
#include "client/screens/worldcup/modeteammgmt.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/login/option_test_support.h"
#include "client/ui/common/screens.h"
#include "tools/testserver/core/systemmessages.h"

namespace {

// Stand-ins of the mode screens that other subsystems build.
template <int N>
class CStandInScreen : public CPartedPane {
public:
    // The number N is never read; it only makes each instantiation a type of its own, so that
    // IsPaneOfClass and CountPanes can tell the shop from the honor shop although both load the
    // same layout.
    CStandInScreen() : CPartedPane(u"xml\\_teammanagement.xml") {}
};
using CShopStandIn = CStandInScreen<0>;
using CHonorStandIn = CStandInScreen<1>;
using CMultiPlayStandIn = CStandInScreen<2>;
using CAFCLobbyStandIn = CStandInScreen<3>;


// Gives each test a fresh root pane, a connection that records what is sent and a clock that moves
// without waiting. The screen registrations and the hooks set here are shared by the whole
// program, so TearDown has to take back what SetUp or a test puts in.
class switches_Main : public GraphSuite {
protected:
    void SetUp() override
    {
        // Made before the first pane and reset last in TearDown, so the region with its sample
        // layouts outlives the panes built from them.
        region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles());
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        // Each frame that a slide asks for moves the test clock by 125 instead of waiting. A
        // switch has therefore finished its animation when it returns, and the tests can look at
        // the result on the next line.
        SetSlideFramePump([this] { clock.Advance(125); });
        SetCtrlEffectPlayer([](int) {});
        SetClientConnectionForTesting(&connection);
        RegisterMainScreenSwitch(EMainScreen::Shop, &IsPaneOfClass<CShopStandIn>, &MakeScreen<CShopStandIn>);
        RegisterMainScreenSwitch(EMainScreen::HonorShop, &IsPaneOfClass<CHonorStandIn>, &MakeScreen<CHonorStandIn>);
        RegisterMainScreenSwitch(EMainScreen::MultiPlay, &IsPaneOfClass<CMultiPlayStandIn>, &MakeScreen<CMultiPlayStandIn>);
        RegisterAfcLobbyStandIn();
        // The lobby's maker is a lambda without captures inside a static function, so it reaches
        // the fixture's connection through this static pointer. It is set anew for each test,
        // because gtest builds a new fixture object every time.
        s_connection = &connection;
    }
    // The champions-league lobby's stand-in (the lobby's registrations put
    // the real one in place).
    static void RegisterAfcLobbyStandIn()
    {
        // The maker runs at the moment the switch builds the lobby, so the count it stores is the
        // number of edit messages sent up to then. A later registration for the same screen
        // replaces this one, hence a test that registers the real lobby screens must call this
        // function afterwards.
        RegisterMainScreenSwitch(EMainScreen::AFCLobby, &IsPaneOfClass<CAFCLobbyStandIn>, [] {
            // The request went out before the lobby was made.
            s_68BeforeLobby = s_connection->Count(kTeamEditMessage);
            return MakeScreen<CAFCLobbyStandIn>();
        });
    }
    void TearDown() override
    {
        // Registering null functions withdraws a screen. The list is longer than SetUp's because
        // tests that call RegisterLobbyScreens also bring in screens such as Develop and
        // AFCTeamMgmt, which the next test should not inherit.
        for (EMainScreen s : {EMainScreen::Shop, EMainScreen::HonorShop, EMainScreen::MultiPlay, EMainScreen::AFCLobby,
                              EMainScreen::AFCTeamMgmt, EMainScreen::WorldCupPveTeamMgmt, EMainScreen::Develop})
            RegisterMainScreenSwitch(s, nullptr, nullptr);
        SetOptionMusicPageCreator(nullptr);
        // The connection and the pump's lambda belong to this fixture object, which is destroyed
        // right after TearDown. Left in place, the global hooks would point into a dead object
        // when the next test starts.
        SetClientConnectionForTesting(nullptr);
        SetSlideFramePump(nullptr);
        SetCtrlEffectPlayer(nullptr);
        DeletePaneSingletons();
        region.reset();
    }
    template <class T>
    int Count()
    {
        // Hidden panes are counted too: the honor shop still counts as 1 below while another
        // screen covers it. A count of 0 therefore means closed, not merely out of sight.
        return CountPanes<T>(pm->GetRoot(), false);
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    TestClock clock;
    CAllMessagesConnection connection;
    static inline CAllMessagesConnection* s_connection = nullptr;
    // The value -1 means that the lobby's maker has not run. Being static, it survives from test
    // to test, so a test that reads it sets it back to -1 first.
    static inline int s_68BeforeLobby = -1;
};

// The shop and the multi-play lobby are registered by SetUp at this point, so a null answer for
// them comes from the missing root and not from a missing maker.
TEST_F(switches_Main, WithoutARootEverySwitchGivesNull)
{
    // Takes away the root that SetUp created. From here on pm must not be used, which rules out
    // Count() in this test; TearDown makes the same call a second time.
    DeletePaneSingletons();
    EXPECT_EQ(SwitchToShopPane(), nullptr);
    EXPECT_EQ(SwitchToMultiPlayPane(), nullptr);
    // A screen nobody registered: null too.
    EXPECT_EQ(SwitchToTradePane(), nullptr);
}

// Whether the old screen is kept or closed depends on the screen being entered, not on the one
// being left: the same shop is hidden by the switch to the honor shop and closed by the switch to
// the multi-play lobby.
TEST_F(switches_Main, KeepingSwitchesReuseTheirScreenClosingOnesCloseTheOld)
{
    CPane* shop = SwitchToShopPane();
    ASSERT_NE(shop, nullptr);
    CPane* honor = SwitchToHonorShopPane();
    ASSERT_NE(honor, nullptr);
    // The shop stays hidden under the root and comes back, not rebuilt.
    EXPECT_EQ(shop->GetParent(), pm->GetRoot());
    EXPECT_FALSE(shop->IsVisible());
    // The same pointer coming back, together with a count of 1, shows that the hidden screen was
    // found and shown again. A rebuilt screen would have lost whatever state the user had left in
    // it.
    EXPECT_EQ(SwitchToShopPane(), shop);
    EXPECT_EQ(Count<CShopStandIn>(), 1);
    EXPECT_TRUE(shop->IsVisible());
    EXPECT_FALSE(honor->IsVisible());
    // Two full screens are under the root here. The main one is the screen last switched to,
    // although the honor shop was made later.
    EXPECT_EQ(GetMainScreen(pm->GetRoot()), shop);
    // The multi-play lobby's switch closes the shop it leaves.
    CPane* multi = SwitchToMultiPlayPane();
    ASSERT_NE(multi, nullptr);
    // Only the screen being left is closed. The honor shop was already hidden when this switch
    // began, so it is not touched.
    EXPECT_EQ(Count<CShopStandIn>(), 0);
    EXPECT_EQ(Count<CHonorStandIn>(), 1) << "a screen kept earlier stays kept";
    // Switched to itself: found again, shown on top, not closed.
    EXPECT_EQ(SwitchToMultiPlayPane(), multi);
    // The screen found and the screen left are the same pane here. A closing switch that did not
    // notice this would close the very screen it is about to show.
    EXPECT_EQ(Count<CMultiPlayStandIn>(), 1);
    EXPECT_TRUE(multi->IsVisible());
    EXPECT_EQ(pm->GetRoot()->Children().back().get(), multi);
    // A root left disabled after the switch would keep the new screen from taking input.
    EXPECT_TRUE(pm->GetRoot()->IsEnabled());
}

// The switches themselves never make a second screen of a class while one is cached, so this test
// creates the two shops directly to reach that state.
TEST_F(switches_Main, OfTwoCachedScreensTheLaterIsUsedAndBothAreHiddenFirst)
{
    ZRef<CShopStandIn> first = new CShopStandIn(), second = new CShopStandIn();
    ASSERT_TRUE(first->Create(0));
    ASSERT_TRUE(second->Create(0));
    // Created last, so that the pane on top is of another class and the switch has to search past
    // it to find a shop.
    ZRef<CMultiPlayStandIn> other = new CMultiPlayStandIn();
    ASSERT_TRUE(other->Create(0));
    // The children are first, second, other in that order, and the search takes the last match,
    // which is second.
    EXPECT_EQ(SwitchToShopPane(), second.get());
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    // Reuse neither builds a third shop nor removes the extra one; the unused shop just stays
    // hidden.
    EXPECT_EQ(Count<CShopStandIn>(), 2);
}

// The order of creation is the order under the root: a, then the popup, then b. The expectations
// below depend on it.
TEST_F(switches_Main, FullScreenBeforeAndTheLobbyClearing)
{
    ZRef<CShopStandIn> a = new CShopStandIn();
    ZRef<CHonorStandIn> b = new CHonorStandIn();
    ASSERT_TRUE(a->Create(0));
    ZRef<CPane> popup = new CPane();
    // A plain pane of 10 by 10 placed between the two screens. The search back from b has to step
    // over it to reach a.
    ASSERT_TRUE(popup->Create(pm->GetRoot(), {0, 0, 10, 10}, 2, -1, 0));
    ASSERT_TRUE(b->Create(0));
    EXPECT_EQ(FindFullScreenBefore(pm->GetRoot(), a.get()), nullptr);
    EXPECT_EQ(FindFullScreenBefore(pm->GetRoot(), b.get()), a.get());
    // Asked for a pane that is not a full screen itself, the answer is null even though a stands
    // before it.
    EXPECT_EQ(FindFullScreenBefore(pm->GetRoot(), popup.get()), nullptr);
    EXPECT_EQ(FindFullScreenBefore(nullptr, a.get()), nullptr);

    CFakePane* still = ShowFakePane(pm->GetRoot());
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->GetRect(), (PANERECT {0, 0, 1024, 768}));
    EXPECT_EQ(pm->GetRoot()->Children().back().get(), still) << "over everything";
    EXPECT_NE(still->GetLayer()->GetCanvas(), nullptr) << "the copy of the screen";
    // A second call puts another still over the first instead of reusing it, so the closing
    // function must remove more than one.
    ASSERT_NE(ShowFakePane(pm->GetRoot()), nullptr);
    EXPECT_EQ(CountPanes<CFakePane>(pm->GetRoot(), false), 2);
    CloseFakePanes(pm->GetRoot());
    EXPECT_EQ(CountPanes<CFakePane>(pm->GetRoot(), false), 0);
    // The ZRefs a and b keep the closed panes alive, which is why their parents can still be read
    // below.
    CloseAllFullScreens(pm->GetRoot());
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(popup->GetParent(), pm->GetRoot()) << "only full screens close";
}

TEST_F(switches_Main, TheCreditsCrossFadeAndStayKept)
{
    RegisterLobbyScreens();
    // The transition and the keeping rule are looked up by the screen being entered: Develop
    // cross-fades and keeps the old screen, the shop slides in, and AFCTeamMgmt closes what it
    // leaves.
    EXPECT_EQ(SwitchTransition(EMainScreen::Develop), &CrossFadeMainScreen);
    EXPECT_EQ(SwitchTransition(EMainScreen::Shop), &SlideInMainScreen);
    EXPECT_TRUE(SwitchKeepsOld(EMainScreen::Develop));
    EXPECT_FALSE(SwitchKeepsOld(EMainScreen::AFCTeamMgmt));
    CPane* shop = SwitchToShopPane();
    CPane* credits = SwitchToDevelopPane();
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->IsVisible());
    EXPECT_FALSE(shop->IsVisible());
    EXPECT_EQ(shop->GetParent(), pm->GetRoot());
    // The fade has run its course: the new screen's children as drawn.
    for (auto const& c : credits->Children())
        EXPECT_EQ(c->GetLayer()->GetAlphaVec()->GetLocalX(), 0);
    // The old screen is kept and shown again later without being rebuilt. An alpha offset left on
    // its children by the fade would make them reappear faded.
    for (auto const& c : shop->Children())
        EXPECT_EQ(c->GetLayer()->GetAlphaVec()->GetLocalX(), 0) << "the old screen's children come back";
}

TEST_F(switches_Main, TheLobbyScreensNameTheirLocation)
{
    RegisterLobbyScreens();
    // This pane is never created under the root: the letter comes from its class, not from its
    // place in the pane tree.
    ZRef<CPane> league = new CLeaguePlayPane();
    EXPECT_EQ(GetLocationCode(league.get()), 'L');
    EXPECT_EQ(GetLocationName(GetLocationCode(league.get())), u"리그플레이");
    CGameContext::GetInstance()->gameType = 2;
    CPane* team = SwitchToAFCTeamMgmt();
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(GetLocationCode(team), 'T') << "a team management screen";
    // The team formation screen is a team screen too: the main bar's items
    // of place T are used there.
    ZRef<CPane> formation = new CTeamFormationPane();
    EXPECT_EQ(GetLocationCode(formation.get()), 'T');
    ZRef<CPane> other = new CPartedPane(u"");
    // Zero is the answer for a class that has neither a letter nor a kind of its own.
    EXPECT_EQ(GetLocationCode(other.get()), 0);
    EXPECT_EQ(GetScreenKind(other.get()), 0);
}

// Every mode screen the lobby opens has its letter and its kind.
TEST_F(switches_Main, TheModeScreensHaveTheirLettersAndKinds)
{
    RegisterLobbyScreens();
    // The ZRefs in the table own the panes until the test ends, and none of them is put under the
    // root. Letter and kind are separate codes: 'J' covers kinds 23 to 25, the make-team map and
    // the fellowship select share 26, and kind 0 stands beside letters such as 'B'.
    struct Case {
        char const* name;
        ZRef<CPane> pane;
        int code, kind;
    } cases[] = {
        {"club", new CClubPane(), 'B', 0},
        {"player exchange", new CPlayerExchangePane(), 'E', 4},
        {"league record", new CLeagueRecordPane(), 'G', 0},
        {"AFC training select", new CAFCSelTrainPane(), 'J', 23},
        {"AFC group select", new CAFCSelGroupPane(), 'J', 24},
        {"AFC lobby", new CAFCLobbyPane(), 'J', 25},
        {"make-team map", new PMakeTeamMapPane(), 'N', 26},
        {"fellowship select", new PFellowshipSelect(), 'N', 26},
        {"tutorial", new CTutorialPane(), 'U', 9},
        {"world-cup lobby", new CWorldCupLobbyPane(), 'Y', 29},
        {"world-cup PvP lobby", new CWorldCupPVPLobbyPane(), 'Y', 30},
        {"world-cup PvP room", new CWorldCupPVPRoomPane(), 'Y', 31},
        {"world-cup PvE lobby", new CWorldCupPvELobbyPane(), 'Y', 33},
        {"world-cup PvE group select", new CWorldCupPvEGroupSelectPane(), 'Y', 34},
        {"world-cup PvE team select", new CWorldCupPvETeamSelectPane(), 'Y', 35},
        {"world-cup PvP view", new CWorldCupPVPViewPane(), 'Y', 41},
        {"fellowship (waiting)", new CFellowship(), 'Z', 0},
        {"world tour (placement)", new CWorldTourLobby(), '!', 44},
        {"super tournament room", new CSuperTournamentRoomPane(), '?', 45},
        {"training", new CTrainingPane(), '-', 46},
        {"deck system", new CDeckSystemPane(), '1', 47},
        {"co-op", new CCoopPane(), '2', 48},
        {"card", new CCardPane(), 'C', 7},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(GetLocationCode(c.pane.get()), c.code) << c.name;
        // A negative kind in a row means that only the letter is checked.
        if (c.kind >= 0)
            EXPECT_EQ(GetScreenKind(c.pane.get()), c.kind) << c.name;
    }
    // Names are looked up by the letter alone, and digits and punctuation are letters in this
    // sense: '2' is the co-op row above and '!' the world tour.
    EXPECT_EQ(GetLocationName('2'), u"협동플레이");
    EXPECT_EQ(GetLocationName('!'), u"월드투어");
}

// The world tour lobby's kind follows the user's status: the season's
// page, the dormant season's, and the placement's (or the pre-season's).
TEST_F(switches_Main, TheWorldTourLobbysKindFollowsTheStatus)
{
    RegisterLobbyScreens();
    ZRef<CPane> lobby = new CWorldTourLobby();
    // This is the program's shared status, not a copy, so the values outlive the test. The last
    // row leaves state 3 behind, which gives kind 44, the kind the table in the test above expects
    // of the same lobby.
    SWorldTourStatus& status = WorldTourStatus();
    struct Case {
        std::int32_t state, dormantLeft;
        int kind;
    } const cases[] = {{1, 0, 43}, {1, 1, 42}, {1, 3, 42}, {1, -2, 43}, {2, 0, 44}, {2, 4, 44}, {3, 0, 44}};
    // One lobby object is asked for every row, so the kind has to be worked out at each call.
    // State 1 gives 42 only for a dormant count above zero, hence -2 gives 43 like 0; in states 2
    // and 3 the count makes no difference, as {2, 4} shows.
    for (Case const& c : cases) {
        status.Set(SWorldTourStatus::kState, c.state);
        status.Set(SWorldTourStatus::kDormantLeft, c.dormantLeft);
        EXPECT_EQ(GetScreenKind(lobby.get()), c.kind) << c.state << " " << c.dormantLeft;
    }
}

// The fellowship screen's kind by its arrangement and the model.
TEST(FellowshipScreen, TheKindFollowsTheArrangementTheSeasonAndTheRegion)
{
    Fellowship::Season season;
    season.id = 4;
    season.start = {2027, 1, 0, 1, 0, 0, 0, 0};
    season.end = {2027, 3, 0, 1, 0, 0, 0, 0};
    // The third field of a SYSTEMTIME is the weekday and the fourth the day; the weekday is left
    // at 0, so the comparison must not rely on it. The first moment lies between start and end,
    // the second one day past the end.
    SYSTEMTIME const inside {2027, 2, 0, 1, 12, 0, 0, 0}, after {2027, 3, 0, 2, 0, 0, 0, 0};
    Fellowship::Season closed = season;
    // Differs from the open season in its state alone, so the row with the earlier moment shows
    // that a closed state ends the season even before its last day.
    closed.state = Fellowship::Season::kClosedState;
    struct Case {
        int view;
        Fellowship::Season const* season;
        std::uint32_t region;
        bool applied;
        SYSTEMTIME now;
        int kind;
    } const cases[] = {
        {kFellowshipViewOwn, &season, 8, false, inside, 17},  {kFellowshipViewOwn, &season, 7, false, inside, 15},
        {kFellowshipViewOwn, &season, 0, false, inside, 15},  {kFellowshipViewOwn, &season, 0, false, after, 19},
        {kFellowshipViewOwn, &closed, 0, false, inside, 19},  {kFellowshipViewOwn, nullptr, 8, false, inside, 19},
        {kFellowshipViewList, &season, 8, true, inside, 16},  {kFellowshipViewList, &season, 8, false, inside, 14},
        {kFellowshipViewMembers, nullptr, 8, false, inside, 20}, {kFellowshipViewWaiting, &season, 0, true, inside, 0},
    };
    // In the own view region 8 gives 17 while 0 and 7 give 15, but a season that is over, closed
    // or absent gives 19 before the region counts. The list view turns on the application instead,
    // 16 with and 14 without, and the members view needs no season.
    for (Case const& c : cases)
        EXPECT_EQ(FellowshipScreenKind(c.view, c.season, c.region, c.applied, c.now), c.kind)
            << c.view << " " << c.region << " " << c.applied;
}

TEST_F(switches_Main, TheAfcSimulationStartsWithNoFlagsAndEndsInTheAfcLobby)
{
    CMatchSimulationPane* sim = OpenAfcSimulationScreen(0);
    ASSERT_NE(sim, nullptr);
    // Checked both ways, because the screen is handed back as the general simulation type and its
    // exact class has to be told from the world-cup one.
    EXPECT_TRUE(IsPaneOfClass<CAfcSimulationPane>(sim));
    EXPECT_FALSE(IsPaneOfClass<CWorldCupPvESimulationPane>(sim));
    EXPECT_EQ(GetMainScreen(pm->GetRoot()), sim);
    // Started with flags 0: message 90 asks for nothing.
    ASSERT_EQ(connection.Count(kSimulationStartMessage), 1);
    EXPECT_EQ(connection.sent.back().fields, (std::vector<std::uint8_t> {0, 0, 0, 0}));
    // The cached screen is used again.
    EXPECT_EQ(OpenAfcSimulationScreen(0), sim);
    EXPECT_EQ(Count<CAfcSimulationPane>(), 1);
    // The end is expected only after both steps: the server's finishing message and then a tick of
    // the simulation timer.
    sim->SetTickCount(1);
    const CSendPacket finished(kSimServerFinished);
    CInPacket in(finished);
    // A handler expects the reading position behind the message id, so the id is read off first.
    // The leaving message further below is prepared the same way.
    in.ReadU16();
    sim->OnPacket(kSimServerFinished, in);
    sim->OnTimer(kTimerSimTick, 0);
    EXPECT_EQ(connection.Count(kSimEndedMessage), 1);
    EXPECT_TRUE(IsPaneOfClass<CAFCLobbyStandIn>(GetMainScreen(pm->GetRoot())));
    EXPECT_EQ(Count<CAfcSimulationPane>(), 0) << "the simulation screen is closed";
}

TEST_F(switches_Main, TheAfcMoveButtonSendsTheTakersBeforeSwitching)
{
    // Outside a room the screen sends its own takers; a local user left in
    // the game context by an earlier test would send his record's instead.
    CGameContext::GetInstance()->Reset();
    CGameContext::GetInstance()->RemoveAllUsers();
    RegisterLobbyScreens();
    // RegisterLobbyScreens has just put the real lobby in place. Called the other way round, the
    // maker that samples the message count would be lost.
    RegisterAfcLobbyStandIn();
    CGameContext::GetInstance()->gameType = 2;
    auto* team = dynamic_cast<CAFCTeamMgmtPane*>(SwitchToAFCTeamMgmt());
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->ActionStyle(), 1) << "the main bar shows the move button";
    ZRef<CWorldCupPveTeamMgmtPane> pve = new CWorldCupPveTeamMgmtPane();
    EXPECT_EQ(pve->ActionStyle(), 1);
    // Five single takers followed by two pairs, all with different numbers, so that a swapped
    // field shows up in the bytes compared below.
    team->KickTakers() = {11, 12, 13, 14, 15, {{21, 31}, {22, 32}}};
    s_68BeforeLobby = -1;
    EXPECT_EQ(team->OnAppEvent2049(0), 1);
    // The value 1 says that the message was out when the lobby was made; 0 would mean that the
    // switch came first, and -1 that the lobby was never made.
    EXPECT_EQ(s_68BeforeLobby, 1);
    ASSERT_EQ(connection.Count(kTeamEditMessage), 1);
    std::vector<std::uint8_t> body;
    // The loop keeps the last match, which is the only one, since the count was asserted to be 1
    // before.
    for (auto const& m : connection.sent)
        if (m.id == kTeamEditMessage)
            body = m.fields;
    // Three leading bytes, then 32-bit numbers with the low byte first: the takers 11 to 15, the
    // pairs 21/31 and 22/32, and a closing zero that the reader below does not count as a marker.
    const std::vector<std::uint8_t> want = {2, 1, 4, 11, 0, 0, 0, 12, 0, 0, 0, 13, 0, 0, 0, 14, 0, 0, 0, 15, 0, 0, 0,
                                            21, 0, 0, 0, 31, 0, 0, 0, 22, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(body, want);
    // The same bytes go through the test server's own reader, so that client and server are shown
    // to agree on the layout.
    auto read = ob2test::ReadKickTakers(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->captain, 11u);
    EXPECT_EQ(read->markers.size(), 2u);
    EXPECT_NE(dynamic_cast<CAFCLobbyStandIn*>(GetMainScreen(pm->GetRoot())), nullptr);
    // The closing switch closed the team screen it left.
    EXPECT_EQ(CountPanes<CAFCTeamMgmtPane>(pm->GetRoot(), false), 0);
    // The game context is a singleton; without this the game type 2 would carry over into later
    // tests.
    CGameContext::GetInstance()->Reset();
}

} // namespace

// Stat points are spent only on a saving team management screen and on
// the team formation screen: the room's temporary team management screen
// and the trade screen show the attributes read only.
TEST(switches_Attributes, RaisingScreens)
{
    // The panes are neither created nor switched to, so the answer can only come from the class of
    // the screen passed in.
    ZRef<CTeamMgmtPaneSave> saving = new CTeamMgmtPaneSave();
    ZRef<CTeamMgmtPane> room = new CTeamMgmtPane();
    ZRef<CTeamFormationPane> formation = new CTeamFormationPane();
    ZRef<CTradePane> trade = new CTradePane();
    struct Case {
        char const* name;
        CPane* screen;
        bool raising;
    } const cases[] = {{"saving team management", saving.get(), true},
                       {"room team management", room.get(), false},
                       {"team formation", formation.get(), true},
                       {"trade", trade.get(), false},
                       {"none", nullptr, false}};
    for (Case const& c : cases)
        EXPECT_EQ(AttributeRaisingScreen(c.screen), c.raising) << c.name;
}

namespace {

// Notes each popup asked for and shows nothing, so that a test can compare the whole list of
// calls.
struct CountedPopups : ISpecialEventUi {
    std::vector<std::pair<int, std::uint32_t>> run;
    int RunMatchingPopup(int kind, std::uint32_t team) override
    {
        run.emplace_back(kind, team);
        return 0;
    }
    void RedrawMainBar() override {}
};
using CSpecialRoomStandIn = CStandInScreen<9>;

} // namespace

// The lobby's answer to a user leaving a one-to-one room (48 kind 2): with
// the special-event room as the main screen and the event in its room
// state, the event is told the opponent left with his value; elsewhere the
// message changes nothing.
TEST_F(switches_Main, AnOpponentLeavingTheSpecialEventRoomTellsTheEvent)
{
    // This screen is not in TearDown's list, so the test withdraws the registration itself at its
    // end.
    RegisterMainScreenSwitch(EMainScreen::SpecialEventRoom, &IsPaneOfClass<CSpecialRoomStandIn>,
                             &MakeScreen<CSpecialRoomStandIn>);
    RegisterLobbyRoomUi();
    CountedPopups ui;
    // The recorder lives on this test's stack, so it has to be taken out again before the test
    // returns.
    SetSpecialEventUi(&ui);
    CEuro2012ClientMgr& m = *CEuro2012ClientMgr::GetInstance();
    // The state is set before the first message on purpose: it shows that the state alone is not
    // enough while another screen, or none, is the main one.
    m.m_nState = CEuro2012ClientMgr::STATE_ROOM;
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->AddUser(7).opponentValue = 55;
    // The body is the kind, 2, followed by the number of the user who leaves.
    auto leave = [] {
        CSendPacket p(48);
        p.WriteU8(2);
        p.WriteU32(7);
        CInPacket in(p);
        in.ReadU16();
        OnRoomUserUpdate(in);
    };
    leave();
    EXPECT_TRUE(ui.run.empty()) << "not in the room";
    ASSERT_NE(SwitchToMainScreen(EMainScreen::SpecialEventRoom), nullptr);
    // The same message again, now with the room as the main screen. User 7 must still be known for
    // his 55 to be passed on, so the first message may not have removed him.
    leave();
    EXPECT_EQ(ui.run, (std::vector<std::pair<int, std::uint32_t>> {{3, 55}}));
    ctx->RemoveUser(7);
    m.m_nState = CEuro2012ClientMgr::STATE_IDLE;
    SetSpecialEventUi(nullptr);
    SetRoomUi(nullptr);
    RegisterMainScreenSwitch(EMainScreen::SpecialEventRoom, nullptr, nullptr);
}

// The player commands' market search opens the card screen on its auction
// page, the page's search started for the player.
TEST_F(switches_Main, ThePlayerMenusMarketSearchOpensTheCardScreensAuction)
{
    RegisterLobbyScreens();
    // The search is a replaceable hook, so it is checked before the call; an empty one should fail
    // the test here rather than break the run.
    ASSERT_TRUE(PlayerMenuServices().searchMarket);
    PlayerMenuServices().searchMarket(1234);
    auto* cards = dynamic_cast<CCardPane*>(GetMainScreen(pm->GetRoot()));
    ASSERT_NE(cards, nullptr) << "the card screen is the main screen";
    ASSERT_NE(cards->Main(), nullptr);
    ASSERT_NE(cards->Main()->Tabs(), nullptr);
    EXPECT_EQ(cards->Main()->Tabs()->GetCurSel(), 2) << "the auction page";
}
