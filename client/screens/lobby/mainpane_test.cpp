// The lobby's root pane over the sample layout: the button row and its
// screens, the skins, the currencies and badges, the play-time warning, the
// clicks and the hover menus.
#include "client/screens/lobby/lobby_test_support.h"
#include "client/bridge/gamecontext.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/shop.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/lobby/matchsimulation.h"
#include "client/screens/lobby/playmenus.h"
#include "client/screens/lobby/switches.h"
#include "client/ui/controls/annbar.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/testing/capture.h"
#include "platform/testing/sourcedir.h"

namespace {

template <int N>
class CStandIn : public CPartedPane {
public:
    CStandIn() : CPartedPane(u"xml\\_leagueplay.xml") {}
};
using CLeagueStandIn = CStandIn<0>;
using CPveTeamStandIn = CStandIn<1>;
using CTeamSelectStandIn = CStandIn<2>;
using CClubStandIn = CStandIn<3>;


class lobbymain_Pane : public LobbySuite {
protected:
    void SetUp() override
    {
        // The base goes first because the root pane that Init fills below is reached through its
        // main member.
        LobbySuite::SetUp();
        // A registration pairs a screen value with a test that recognises the pane and a function
        // that makes it. The same pair serves the switch and the classification of the current
        // screen.
        RegisterMainScreenSwitch(EMainScreen::LeaguePlay, &IsPaneOfClass<CLeagueStandIn>, &MakeScreen<CLeagueStandIn>);
        RegisterMainScreenSwitch(EMainScreen::WorldCupPveTeamMgmt, &IsPaneOfClass<CPveTeamStandIn>,
                                 &MakeScreen<CPveTeamStandIn>);
        RegisterMainScreenSwitch(EMainScreen::TeamSelect, &IsPaneOfClass<CTeamSelectStandIn>,
                                 &MakeScreen<CTeamSelectStandIn>);
        // Init returns null when the layout did not load. Stopping here keeps the tests from
        // reading children that do not exist.
        ASSERT_NE(main->Init(), nullptr);
    }
    void TearDown() override
    {
        for (EMainScreen s : {EMainScreen::LeaguePlay, EMainScreen::WorldCupPveTeamMgmt, EMainScreen::TeamSelect})
            RegisterMainScreenSwitch(s, nullptr, nullptr);
        LobbySuite::TearDown();
    }
    // The index is the child's place in the layout, as listed in the header's enum, so reordering
    // the layout breaks the tests and the pane alike.
    CPane* C(int i) { return main->GetChildByIndex(i); }
    int X(int i)
    {
        int x, y;
        C(i)->GetPosition(x, y);
        return x;
    }
    int Y(int i)
    {
        int x, y;
        C(i)->GetPosition(x, y);
        return y;
    }
    // For text children alone: the cast result is used without a check, so an index of another
    // kind of control would dereference null.
    std::u16string Text(int i) { return dynamic_cast<CTxtCtrl*>(C(i))->GetText(); }
};

// The row end goes to x + 2 with x the value left after the last button:
// 955 - 9 * 47 + 2 = 534 (the text's own sum, "534 + 2 = 536", starts from
// a value the row never leaves).
TEST_F(lobbymain_Pane, AllNineButtonsEndAt579AndTheRowEndTwoPastTheNextStep)
{
    // Feature 52 governs the row end and not the nine buttons, which is why it is taken away again
    // below.
    host.features[52] = 1;
    bool all[9] = {true, true, true, true, true, true, true, true, true};
    // The ninth button stands at 955 - 8 * 47 = 579. The returned x is already one step further
    // left, at 532, where a tenth button would go.
    EXPECT_EQ(main->LayOutMenuRow(all), 579 - 47);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(X(kMainBtnExit + i), 955 - 47 * i) << "button " << kMainBtnExit + i;
        EXPECT_EQ(Y(kMainBtnExit + i), 18);
        // A shadow shares its button's x and differs in y alone: the exit button, child 13, has
        // shadow child 4, and both stand at 955.
        EXPECT_EQ(X(kMainFirstShadow + i), 955 - 47 * i);
        EXPECT_EQ(Y(kMainFirstShadow + i), 47);
    }
    EXPECT_EQ(X(kMainRowEnd), 579 - 47 + 2);
    EXPECT_TRUE(C(kMainRowEnd)->IsVisible());
    host.features.erase(52);
    // The row end's visibility is decided anew by each layout pass, so the changed feature shows
    // after this call.
    main->LayOutMenuRow(all);
    EXPECT_FALSE(C(kMainRowEnd)->IsVisible()) << "the row end needs feature 52";
}

TEST_F(lobbymain_Pane, EachScreenShowsItsButtons)
{
    // The flags are filled by hand and passed straight to MenuButtonsShown, so the rule is tested
    // without a current screen. The club is separate because it comes from the host and not from
    // SLobbyScreen.
    struct Case {
        char const* name;
        SLobbyScreen s;
        bool club;
        std::vector<int> shown;
    };
    SLobbyScreen account;
    account.account = true;
    SLobbyScreen select;
    select.teamSelect = true;
    select.lobby = true;
    select.hasTeam = true;
    SLobbyScreen league;
    league.leaguePlay = true;
    league.lobby = true;
    league.hasTeam = true;
    // Differs from the league case in the lobby flag alone, which shows that this flag by itself
    // reduces the row to the exit button.
    SLobbyScreen outside = league;
    outside.lobby = false;
    // Again one flag away from the league case: the co-op game takes out children 16 and 17 and
    // leaves the others.
    SLobbyScreen coop = league;
    coop.coopGame = true;
    Case cases[] = {
        {"account: the row is empty", account, false, {}},
        {"team selection: exit, credits, options, shop", select, false, {13, 14, 15, 16}},
        {"league play", league, false, {13, 15, 16, 17, 18, 19, 21}},
        {"league play with a club", league, true, {13, 15, 16, 17, 18, 19, 20, 21}},
        {"before the lobby: exit alone", outside, false, {13}},
        {"co-op game: no shop, no cards", coop, false, {13, 15, 18, 19, 21}},
    };
    for (Case const& c : cases) {
        host.club = c.club;
        // Feature 26 and the user's club are switched together, so these cases do not show what
        // either does alone.
        host.features[26] = c.club ? 1 : 0;
        // Left uninitialised on purpose of the contract: MenuButtonsShown has to write all nine
        // entries, hidden buttons included.
        bool shown[9];
        MenuButtonsShown(c.s, shown);
        std::vector<int> got;
        // Entry i stands for child 13 + i, so entry 3 is child 16, the shop button. Collecting
        // child numbers makes a failure readable as a list of buttons.
        for (int i = 0; i < 9; ++i)
            if (shown[i])
                got.push_back(kMainBtnExit + i);
        EXPECT_EQ(got, c.shown) << c.name;
    }
}

// The screens the classifier reads by class: the result screen by when it
// opened and the user's seat, the battle screens, the super tournament room
// and the World Cup single-player choice.
TEST_F(lobbymain_Pane, TheResultBattleRoomAndChoiceScreensAreKnownByClass)
{
    using CResultStandIn = CStandIn<5>;
    using CAfterMatchStandIn = CStandIn<6>;
    using CBattleSimStandIn = CStandIn<7>;
    using CChoiceStandIn = CStandIn<8>;
    using CSuperRoomStandIn = CStandIn<9>;
    // The after-match class passes this test as well as the narrower one below. The classifier can
    // thus see it as a result screen first and then apply the seat condition to that kind alone.
    SetPaneClassTest(EPaneClass::ResultScreen,
                     [](CPane const* p) { return IsPaneOfClass<CResultStandIn>(p) || IsPaneOfClass<CAfterMatchStandIn>(p); });
    SetPaneClassTest(EPaneClass::AfterMatchResultScreen, &IsPaneOfClass<CAfterMatchStandIn>);
    SetPaneClassTest(EPaneClass::BattleSimulation, &IsPaneOfClass<CBattleSimStandIn>);
    SetPaneClassTest(EPaneClass::WorldCupPvESelect, &IsPaneOfClass<CChoiceStandIn>);
    RegisterMainScreenSwitch(EMainScreen::SuperTournamentRoom, &IsPaneOfClass<CSuperRoomStandIn>,
                             &MakeScreen<CSuperRoomStandIn>);
    // The references keep the panes alive for the whole table. None of them is made the main
    // screen; they are just handed to the classifier.
    ZRef<CPane> before = new CResultStandIn(), after = new CAfterMatchStandIn(), battle = new CBattleSimStandIn(),
                choice = new CChoiceStandIn(), room = new CSuperRoomStandIn();
    // The first pane counts as a result with seat 'M', while the after-match pane does not. For
    // the latter, seats 0, 10 and 100 give a result, and 7, 105 and 'M' do not.
    struct Case {
        CPane* screen;
        int slot;
        bool result, battle, choice, room;
    } const cases[] = {
        {before.get(), 'M', true, false, false, false},  {after.get(), 'M', false, false, false, false},
        {after.get(), 10, true, false, false, false},    {after.get(), 0, true, false, false, false},
        {after.get(), 7, false, false, false, false},    {after.get(), 105, false, false, false, false},
        {after.get(), 100, true, false, false, false},   {battle.get(), 'M', false, true, false, false},
        {choice.get(), 'M', false, false, true, false},  {room.get(), 'M', false, false, false, true},
    };
    for (Case const& c : cases) {
        // The seat reaches the classifier through the host and not as an argument, so it must be
        // set before the call.
        host.slot = c.slot;
        const SLobbyScreen s = ClassifyMainScreen(c.screen);
        EXPECT_EQ(s.result, c.result) << c.slot;
        EXPECT_EQ(s.battle, c.battle);
        EXPECT_EQ(s.wcPveSelect, c.choice);
        EXPECT_EQ(s.superRoom, c.room);
    }
    // The shop button stays off the battle, choice and room screens.
    bool shown[9];
    SLobbyScreen s = ClassifyMainScreen(battle.get());
    // A team is granted by hand so that the missing shop button, entry 3, cannot be put down to
    // the user having no team.
    s.hasTeam = true;
    MenuButtonsShown(s, shown);
    EXPECT_FALSE(shown[3]);
    // These class tests are also kept outside the fixture, and its TearDown does not know them, so
    // the test removes them itself, as it does the extra screen registration after the loop.
    for (EPaneClass k : {EPaneClass::ResultScreen, EPaneClass::AfterMatchResultScreen, EPaneClass::BattleSimulation,
                         EPaneClass::WorldCupPvESelect})
        SetPaneClassTest(k, nullptr);
    RegisterMainScreenSwitch(EMainScreen::SuperTournamentRoom, nullptr, nullptr);
}

TEST_F(lobbymain_Pane, TheLeagueScreenLaysOutItsRowWithoutGaps)
{
    ASSERT_NE(SwitchToMainScreen(EMainScreen::LeaguePlay), nullptr);
    // The pane is refreshed by a direct call, so the row, the texts and the bars are up to date
    // before they are read.
    main->OnUpdate();
    int expect = 955;
    // Hidden buttons take no step. With 14 missing, 15 moves up to 908, and with 20 missing, 21
    // follows 19 directly: 955 - 6 * 47 = 673.
    for (int b : {13, 15, 16, 17, 18, 19, 21}) {
        EXPECT_TRUE(C(b)->IsVisible()) << b;
        EXPECT_EQ(X(b), expect) << b;
        expect -= 47;
    }
    EXPECT_FALSE(C(14)->IsVisible());
    EXPECT_FALSE(C(20)->IsVisible());
    // The amounts come from the fixture's host and are grouped in thousands, with the unit
    // appended.
    EXPECT_EQ(Text(kMainLP), u"1,234,567 LP");
    EXPECT_EQ(Text(kMainGP), u"5,000 GP");
    EXPECT_EQ(Text(kMainStarPoints), u"3.5");
    // Korea: the announcement frame and bar at their places.
    EXPECT_EQ(X(kMainAnnounceFrame), 136);
    EXPECT_EQ(X(kMainAnnounceBar), 149);
}

// The screen a switch raises is drawn over the lobby's background after a
// slide or a cross-fade: its white title's pixels reach the frame once the
// transition has ended.
TEST_F(lobbymain_Pane, TheSwitchedScreenIsDrawnOverTheLobby)
{
    // Both transitions run through the same checks, because either could end with the new screen
    // placed or blended wrongly while still reporting itself visible.
    struct {
        char const* name;
        ScreenTransition transition;
    } const cases[] = {{"slide", &SlideInMainScreen}, {"cross-fade", &CrossFadeMainScreen}};
    for (auto const& c : cases) {
        CPane* screen = SwitchToMainScreen(EMainScreen::LeaguePlay, c.transition);
        ASSERT_NE(screen, nullptr) << c.name;
        ASSERT_TRUE(screen->IsVisible()) << c.name;
        // Moves the test clock a full second on, past the end of the transition, so that the frame
        // rendered next shows the screen at rest.
        clock.Advance(1000);
        s_device->graph->Render();
        std::vector<std::uint32_t> px = s_device->ReadBack();
        ASSERT_EQ(px.size(), 1024u * 768u);
        s_device->ShotIfAsked("OB2_LOBBY_SWITCH_SHOT", px);
        // Counts near-white pixels in a strip 160 wide and 24 high where the title stands. More
        // than 40 of the 3840 are enough, so the check does not depend on exact glyph shapes.
        int white = 0;
        for (int y = 90; y < 114; ++y)
            for (int x = 40; x < 200; ++x) {
                // The pixels lie row by row, 1024 to a row: the strip's first one, x 40 and y 90,
                // is at 90 * 1024 + 40 = 92200.
                std::uint32_t p = px[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
                // The three colour channels sit in the low 24 bits. All three must exceed 200,
                // which leaves out bright but coloured background.
                white += ((p >> 16) & 255) > 200 && ((p >> 8) & 255) > 200 && (p & 255) > 200;
            }
        EXPECT_GT(white, 40) << c.name;
        // The next case switches from another screen.
        ASSERT_NE(SwitchToMainScreen(EMainScreen::TeamSelect, c.transition), nullptr) << c.name;
        // Lets this second transition end too, so the next case does not start in the middle of
        // it.
        clock.Advance(1000);
    }
}

TEST_F(lobbymain_Pane, StarPointsShowTheBonusItemAndMoneyIsZeroWithoutALeague)
{
    // Three owned items add 1.5 here. The bonus is shown as a separate term and is not summed into
    // the 3.5.
    host.owned[kStarBonusItem] = 3;
    main->OnUpdate();
    EXPECT_EQ(Text(kMainStarPoints), u"3.5 + 1.5");
    host.league = false;
    // With the items gone as well, the text falls back to a plain 0 without the plus term.
    host.owned.clear();
    main->OnUpdate();
    EXPECT_EQ(Text(kMainStarPoints), u"0");
    EXPECT_EQ(Text(kMainLP), u"0 LP");
    EXPECT_EQ(Text(kMainGP), u"0 GP");
}

TEST_F(lobbymain_Pane, TheShopBadgeShowsForLessThan21Days)
{
    ASSERT_NE(SwitchToMainScreen(EMainScreen::LeaguePlay), nullptr);
    struct Case {
        WORD day, hour, minute, second;
        bool shown;
    };
    // Local time: 2026-12-19 12:00:00; 21 days before is 2026-11-28 12:00:00.
    for (Case c : {Case {28, 12, 0, 0, false}, Case {28, 12, 0, 1, true}, Case {28, 11, 59, 59, false},
                   Case {19, 11, 0, 0, true}}) {
        // Day 19 stands for December and the other days for November. At 28 November 12:00:00 the
        // age is exactly 21 * 86400 = 1814400 seconds and the badge is hidden; one second later it
        // is 1814399 and the badge shows, so the limit itself is excluded.
        host.shopDate = {2026, static_cast<WORD>(c.day == 19 ? 12 : 11), 0, c.day, c.hour, c.minute, c.second, 0};
        main->OnUpdate();
        EXPECT_EQ(C(kMainShopBadge)->IsVisible(), c.shown) << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
    }
    // An all-zero date means there is none. It must hide the badge and not be taken as a point in
    // time.
    host.shopDate = {};
    main->OnUpdate();
    EXPECT_FALSE(C(kMainShopBadge)->IsVisible()) << "no date";
}

TEST_F(lobbymain_Pane, TheTraineeBadgeFollowsTheTeamButton)
{
    // The badge hangs on the team button, so a screen whose row shows that button has to be
    // current first.
    ASSERT_NE(SwitchToMainScreen(EMainScreen::LeaguePlay), nullptr);
    host.trainees = 2;
    main->OnUpdate();
    ASSERT_TRUE(C(kMainBtnTeam)->IsVisible());
    EXPECT_TRUE(C(kMainTraineeBadge)->IsVisible());
    // On the league screen the team button is sixth in the row, at 955 - 5 * 47 = 720, which puts
    // the badge at 743.
    EXPECT_EQ(X(kMainTraineeBadge), X(kMainBtnTeam) + 23);
    host.trainees = 0;
    // The timer refreshes the badge by itself. No OnUpdate follows, so a changed count is picked
    // up while the screen stays the same.
    main->OnTimer(kTraineeBadgeTimer, 0);
    EXPECT_FALSE(C(kMainTraineeBadge)->IsVisible());
}

TEST_F(lobbymain_Pane, PlayTimeWarningAfterAMinute)
{
    EXPECT_EQ(PlayTimeWarningText(59), u"");
    // 11130 seconds make 3 hours and 5 minutes; the remaining 30 seconds are dropped, not rounded
    // up.
    EXPECT_EQ(PlayTimeWarningText(3 * 3600 + 5 * 60 + 30),
              u"게임을 이용한 지 3 시간 5 분이 경과했습니다. 과도한 게임 이용은 정상적인 일상생활에 지장을 줄 수 "
              u"있습니다.");
    // Through the timer, into the announcement bar; none outside Korea's group.
    host.login = {2026, 12, 0, 19, 8, 55, 0, 0};
    // The login was at 08:55 and the test's clock stands at 12:00, which gives the 3 hours and 5
    // minutes looked for in the notice.
    main->OnTimer(kPlayTimeTimer, 0);
    auto* bar = dynamic_cast<CAnnouncementBar*>(C(kMainAnnounceBar));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->Notices().size(), 1u);
    EXPECT_NE(bar->Notices().front().text.find(u"3 시간 5 분"), std::u16string::npos);
    // With another nation the same timer adds nothing, so the count stays at the one notice from
    // before.
    host.nation = 4;
    main->OnTimer(kPlayTimeTimer, 0);
    EXPECT_EQ(bar->Notices().size(), 1u);
}

TEST_F(lobbymain_Pane, SkinsSetThePicturesAndIgnoreValuesPastTheTable)
{
    // The skin is applied through the app event, the route a running program takes, and Skin()
    // then reports the accepted value.
    main->OnAppEvent2051(11);
    EXPECT_TRUE(C(kMainGrass)->IsVisible());
    EXPECT_EQ(main->Skin(), 11u);
    // Both panels must get the same inner position, as they scroll one after the other with the
    // same picture set.
    for (int panel : {kMainPanel1, kMainPanel2}) {
        int x, y;
        C(panel)->GetChildByIndex(1)->GetPosition(x, y);
        EXPECT_EQ(x, 221);
        EXPECT_EQ(y, 590);
    }
    EXPECT_EQ(C(kMainBackground)->GetLastImagePath(), u"worldcup\\skin\\bg.tga");
    main->OnAppEvent2051(0);
    EXPECT_FALSE(C(kMainGrass)->IsVisible());
    int x, y;
    C(kMainPanel2)->GetChildByIndex(1)->GetPosition(x, y);
    EXPECT_EQ(y, 284);
    // Child 4 + 3 = 7 is the shadow of button 16, which shows that a skin also replaces the
    // shadows' picture.
    EXPECT_EQ(C(kMainFirstShadow + 3)->GetLastImagePath(), u"common\\_common_shadow1.tga");
    // 13 is one past the last table row, 12, and is handled apart as the sponsor look, so it must
    // not be used to index the table.
    main->OnAppEvent2051(13);
    EXPECT_FALSE(C(kMainPanel1)->IsVisible()) << "the sponsor look hides the panels";
    EXPECT_EQ(C(kMainBackground)->GetLastImagePath(), u"worldcup\\strela\\shop\\bg_strela.tga");
    // Two values beyond 13 are sent in a row. The skin stays at 13, which shows they are ignored
    // and neither clamped nor wrapped.
    main->OnAppEvent2051(14);
    main->OnAppEvent2051(255);
    EXPECT_EQ(main->Skin(), 13u) << "values past the table change nothing";
}

TEST_F(lobbymain_Pane, TheTeamButtonWarnsWithoutAGoalkeeperAndStillSwitches)
{
    host.goalkeeper = false;
    host.worldCupSingle = true;
    ZRef<CPaneID> id = CPaneID::Make({kMainBtnTeam});
    EXPECT_EQ(main->OnChildBtnClicked(id, 0), 1);
    // The warning is a notice and does not stop the click: one box is raised and the switch still
    // takes place.
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].find(u"골키퍼"), std::u16string::npos);
    EXPECT_TRUE(IsPaneOfClass<CPveTeamStandIn>(GetMainScreen(main.get())));
}

TEST_F(lobbymain_Pane, TheClubButtonAsksTheServerOnlyWithAClub)
{
    ZRef<CPaneID> id = CPaneID::Make({kMainBtnClub});
    // Without a club the click ends in a message box, and no message 234 leaves the client.
    main->OnChildBtnClicked(id, 0);
    EXPECT_EQ(Sent(234), 0);
    EXPECT_EQ(host.boxes, std::vector<std::u16string> {u"준비 중 입니다."});
    host.features[26] = 1;
    host.club = true;
    main->OnChildBtnClicked(id, 0);
    EXPECT_EQ(Sent(234), 1);
}

TEST_F(lobbymain_Pane, ThePlayMenuOpensUnderItsButtonOnceOnTheShortBackground)
{
    host.features[28] = 1;
    host.features[29] = 1;
    int depthSeen = -1;
    // The menu runs modally, so OnChildMouseEnter below does not return while it is open. The
    // checks are therefore queued first and run from inside the menu's own loop.
    loop.Then([&] {
        CPane* root = pm->GetRoot();
        auto* menu = root->GetNthDescendant<CPlaymodeChange>(0, true);
        ASSERT_NE(menu, nullptr);
        // A second hover while the first menu runs opens nothing.
        ZRef<CPaneID> again = CPaneID::Make({kMainBtnPlay});
        main->OnChildMouseEnter(again, 0);
        // The count is taken after the second hover, so a menu stacked on the first would give 2.
        depthSeen = root->CountDescendants<CPlaymodeChange>(true);
        for (int e : {2, 3, 4})
            EXPECT_FALSE(menu->Entry(e)->IsVisible()) << e;
        EXPECT_EQ(menu->GetChildByIndex(0)->GetLastImagePath(), u"common\\_playmatch_bg.tga");
        const PANERECT b = C(kMainBtnPlay)->GetRectOnRoot();
        const PANERECT m = menu->GetRectOnRoot();
        // The two halves are rounded down separately before they are subtracted, and the expected
        // value must do the same. For a 41 pixel button and a 120 pixel menu the offset is 20 - 60
        // = -40.
        EXPECT_EQ(m.left, b.left + ((b.right - b.left) / 2 - (m.right - m.left) / 2));
        EXPECT_EQ(m.top, b.bottom + 7);
        // The opener's area is stretched down to the menu's top, so it covers the 7 pixel gap the
        // pointer crosses on its way from the button.
        EXPECT_EQ(menu->m_openerArea, (PANERECT {b.left, b.top, b.right, m.top}));
        // Closing the menu lets the hover call return; without it the modal loop would have
        // nothing to end it here.
        menu->EndDialog(-1);
    });
    ZRef<CPaneID> id = CPaneID::Make({kMainBtnPlay});
    main->OnChildMouseEnter(id, 0);
    // The start value of -1 tells a script that never ran from one that found no menu.
    EXPECT_EQ(depthSeen, 1);
    EXPECT_TRUE(loop.script.empty());
    // Feature 27 (test server): only the tooltip changes.
    host.features[27] = 1;
    // No script is queued for this hover, since no menu and hence no modal loop is expected.
    main->OnChildMouseEnter(id, 0);
    EXPECT_EQ(C(kMainBtnPlay)->GetTooltipText(), u"테스트 서버에서 이용할 수 없는 기능입니다.");
}

TEST_F(lobbymain_Pane, TheLobbyEntrySetsTheFlagAndMessage5ClearsIt)
{
    // Both flags start cleared, so the true value found below can come from the packet alone.
    host.inLobby = false;
    SetLobbyEntered(false);
    CInPacket in = Incoming(CSendPacket(11));
    EXPECT_EQ(main->OnPacket(11, in), 0);
    EXPECT_TRUE(IsLobbyEntered());
    CInPacket five = Incoming(CSendPacket(5));
    main->OnPacket(5, five);
    EXPECT_FALSE(IsLobbyEntered());
}

} // namespace

namespace {

TEST_F(lobbymain_Pane, TheRewardPaneNeedsFeature39AtExactlyOne)
{
    host.rewardRunning = true;
    // The value 2 is the telling case: a test for non-zero would show the pane, while the rule
    // asks for exactly 1.
    for (auto [value, shown] : {std::pair<int, bool> {1, true}, {2, false}, {0, false}}) {
        host.features[39] = value;
        main->OnUpdate();
        EXPECT_EQ(C(kMainTimeReward)->IsVisible(), shown) << value;
    }
    // While it shows, the announcement moves to the top left.
    host.features[39] = 1;
    main->OnUpdate();
    EXPECT_EQ(X(kMainAnnounceFrame), 20);
    EXPECT_EQ(Y(kMainAnnounceBar), 5);
    // The feature is still 1 here, so a running reward is a second condition and not implied by
    // the feature.
    host.rewardRunning = false;
    main->OnUpdate();
    EXPECT_FALSE(C(kMainTimeReward)->IsVisible());
}

} // namespace

namespace {

// A team change lands on the league play screen, a new league with the club
// screen on the club screen; the quick match asks whether the league play
// screen is the current one.
TEST_F(lobbymain_Pane, TheTeamMessagesSwitchTheMainViewAndAskForTheLeagueScreen)
{
    // Registered here and not in SetUp because no other test switches to the club screen, so it is
    // also cleared at the end of this test.
    RegisterMainScreenSwitch(EMainScreen::Club, &IsPaneOfClass<CClubStandIn>, &MakeScreen<CClubStandIn>);
    CLobbyTeamUi ui;
    EXPECT_FALSE(ui.IsLeagueScreen()) << "no main screen yet";
    ui.SwitchMainView(EMainView::League);
    EXPECT_TRUE(IsPaneOfClass<CLeagueStandIn>(GetMainScreen()));
    EXPECT_TRUE(ui.IsLeagueScreen());
    ui.SwitchMainView(EMainView::Club);
    EXPECT_TRUE(IsPaneOfClass<CClubStandIn>(GetMainScreen()));
    EXPECT_FALSE(ui.IsLeagueScreen());
    ui.SwitchMainView(EMainView::League);
    EXPECT_TRUE(ui.IsLeagueScreen()) << "back from the club screen";
    RegisterMainScreenSwitch(EMainScreen::Club, nullptr, nullptr);
}

// The quick match's server-simulated own match (mode 3) shows the league's
// simulation screen with those flags: message 90 asks for the own match.
TEST_F(lobbymain_Pane, TheServerSimulatedOwnMatchOpensTheSimulationScreen)
{
    CLobbyTeamUi().StartMatchSimulation(3);
    auto* screen = dynamic_cast<CMatchSimulationPane*>(GetMainScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Flags(), 3u);
    EXPECT_EQ(LastBody(kSimulationStartMessage), (std::vector<std::uint8_t> {1, 2, 0, 0}));
}

} // namespace

namespace {

// Expat's own checker reads every layout of the lobby's panes, menus, bar,
// memo box and guide in the sample data as well-formed XML.
TEST(lobbymain_Layouts, XmlwfAcceptsEveryLobbyLayout)
{
    static char const* const kLayouts[] = {
        "_main_ani", "_main_panel", "_leagueplay", "_leagueplaylist", "_leagueplaylistold", "_leagueplaymatch",
        "_leagueplaymatch_old", "_multiplaylist", "_multiplaylist2", "_multiplaymatch", "_multiplaymatch2",
        "_playmodechange", "_playmodechange3", "_playmodechange4", "_playmodelist", "_playmodelist3",
        "_playmodelist4", "_shopmodechange", "_shopmodelist", "_cardmgmtchange", "_cardmgmtlist", "_teammgmtchange",
        "_teammgmtlist", "_mainbar", "_mainbaritem", "_mainbaritems", "_mainbarpager", "_mainbartip",
        "_mainbartipterm", "_messageslide", "_memo_box", "_memo_receive", "_memo_send", "_memolist", "_memopager",
        "_memorow", "_eventMenu", "_guide", "_guideindicator", "_guidemsg", "_guidemsgleft", "_guidemsglist",
        "_guidemsgrow", "_guidetalk", "_guidetalk_right", "_guidetalkleft"};
    std::string command = "xmlwf";
    for (char const* name : kLayouts) {
        const std::filesystem::path file = TestSourceDir() / "data/sample/xml" / (std::string(name) + ".xml");
        // Checked before the tool runs, so a missing layout is reported by its own path and not
        // buried in the tool's output.
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        // The quotes keep a source path with spaces together as one argument.
        command += " '" + file.string() + "'";
    }
    int status = -1;
    // Error output is merged in, so a message on either stream makes the comparison with an empty
    // text fail.
    const std::string out = CommandOutput(command + " 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "") << "xmlwf names each layout that is not well-formed";
}

} // namespace

// The program's own host reads the goalkeeper from the game context's own
// team and the shop badge's date from the catalogue's latest sale start.
TEST(lobbyhost_Session, TheGoalkeeperAndTheShopsNewItemsDateComeFromTheirOwners)
{
    // This test uses the program's own host and the shared singletons instead of the fixture, so
    // what it changes there must be put back.
    ILobbyHost real;
    CGameContext* gc = CGameContext::GetInstance();
    // Holds a reference to the current team while the context points to others, so it can be
    // restored at the end.
    ZRef<INSTANTTEAM> kept = gc->ownTeam;
    gc->ownTeam = nullptr;
    EXPECT_TRUE(real.TeamHasGoalkeeper()) << "no team: nothing to warn about";
    gc->ownTeam = new INSTANTTEAM();
    // Adds a player whose second code is 0, the value that counts as goalkeeper in the first
    // place. Players 1 and 2 thus prove that the second code is not read.
    auto add = [&](std::int32_t id, std::int16_t position) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.PositionCodes[0] = position;
        p->value.PositionCodes[1] = 0; // only the first code counts
        gc->ownTeam->Players.SetAt(id, p);
    };
    add(1, 12);
    add(2, 25);
    EXPECT_FALSE(real.TeamHasGoalkeeper());
    add(3, 0);
    EXPECT_TRUE(real.TeamHasGoalkeeper());
    // The room joins' two team values: the team id (the later), then the
    // squad kind; 0 and 0 without a team.
    gc->ownTeam->OwnerId = 9;
    gc->ownTeam->SquadKind = 3;
    gc->ownTeam->TeamId = 111685;
    std::uint32_t later = 0, earlier = 0;
    EXPECT_TRUE(real.TeamValues(later, earlier));
    EXPECT_EQ(later, 111685u);
    EXPECT_EQ(earlier, 3u);
    gc->ownTeam = nullptr;
    // Both variables still hold 111685 and 3 from the call before, so the zero sum shows they are
    // reset even when the call returns false.
    EXPECT_FALSE(real.TeamValues(later, earlier));
    EXPECT_EQ(later + earlier, 0u);
    gc->ownTeam = kept;

    CShop* shop = CShop::GetInstance();
    const SYSTEMTIME keptDate = shop->m_latestStart;
    // The third field of SYSTEMTIME is the day of the week, so the day, 28, comes fourth.
    shop->m_latestStart = SYSTEMTIME {2026, 11, 0, 28, 9, 30, 0, 0};
    const SYSTEMTIME d = real.ShopNewItemsDate();
    EXPECT_EQ(d.wYear, 2026);
    EXPECT_EQ(d.wMonth, 11);
    EXPECT_EQ(d.wDay, 28);
    // The date belongs to the shared shop and is put back for the tests that follow.
    shop->m_latestStart = keptDate;
}
