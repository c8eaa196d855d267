// The world tour lobby on the sample layouts: its requests by the caches,
// the panels' arrangement, the start guard and the start reply, the season
// reward popup, the leave; the season panels' rules (graph, day axis,
// bands, next bonuses, expected grade), the rankings and the popups.
#include "client/screens/worldtour/worldtourlobby.h"
#include "client/screens/worldtour/worldtourpopups.h"
#include "client/screens/worldtour/worldtourpreseason.h"

#include "client/data/static/permanentdata.h"
#include "client/handlers/emptystore_test_util.h"

#include "client/core/app/options.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/lobbyentry.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/handlers/worldcupmessages.h"
#include "client/screens/rooms/findmatch.h"
#include "client/screens/team/parts/formationrecord.h"
#include "client/ui/controls/btnctrl.h"
#include "client/screens/team/parts/worldtourformation.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/mainbar.h"
#include "client/bridge/gamecontext.h"
#include "client/ui/panes/timerman.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// Month and day count from 1 as in SYSTEMTIME. Weekday and milliseconds stay 0, so a comparison
// must not depend on them.
SYSTEMTIME Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    SYSTEMTIME t {};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    return t;
}

template <int N>
class CWtStandIn : public CPartedPane {
public:
    CWtStandIn() : CPartedPane(u"xml\\_teammanagement.xml") {}
};
// Factory handed to RegisterMainScreenSwitch; it gives null when the pane can't be created.
template <class T>
CPane* MakeStandIn()
{
    ZRef<T> p = new T();
    return p->Create(0) ? p.get() : nullptr;
}

// The name is fixed whatever the key, so tests that check a season name set it themselves or
// expect this one. A shown value of 0 marks a reward the user has not seen yet.
SWorldTourUserHistory Season(std::uint32_t key, std::uint32_t grade, std::uint32_t rank, std::uint32_t shown)
{
    SWorldTourUserHistory h;
    h.key = key;
    h.name = ZXStringW(u"시즌 4");
    h.values[kHistoryGrade] = grade;
    h.values[kHistoryGroup] = 3;
    h.values[kHistoryRank] = rank;
    h.values[kHistoryRewardShown] = shown;
    h.values[kHistoryRewardLP] = 12000;
    return h;
}

} // namespace

// Opens the real world tour lobby on the test connection, clock and host. Requests are counted by
// Sent, and the panels read the same status record and data that the tests change through Status
// and Data.
class worldtour_Lobby : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        RegisterWorldTourScreens();
        RegisterMatchSearchDialogs();
        RegisterMainScreenSwitch(EMainScreen::MultiPlay, &IsPaneOfClass<CWtStandIn<0>>, &MakeStandIn<CWtStandIn<0>>);
        RegisterMainScreenSwitch(EMainScreen::LeaguePlay, &IsPaneOfClass<CWtStandIn<1>>, &MakeStandIn<CWtStandIn<1>>);
        CMyInfo* me = CMyInfo::GetInstance();
        me->m_teamRecord.profile.WorldTour() = {};
        me->m_worldTour = {};
        CWorldTourUserHistories::GetInstance()->m_list.RemoveAll();
        CurrentWorldTourSeason() = {};
        // The server time lies inside the season that ValidSeason sets, 17 December to 13 January,
        // so the date check passes once a test calls it.
        host.server = Day(2026, 12, 31, 12);
        host.ms = 100000;
        // One invite and a passing squad check let the start go through; the start test turns each
        // off in turn.
        host.invites = 1;
        host.squadOk = true;
        // State 1 is the running season, with rankings. Grade 2 in group 3 is what the group line
        // shows as silver, group 3.
        Status().Set(SWorldTourStatus::kState, 1);
        Status().Set(SWorldTourStatus::kGrade, 2);
        Status().Set(SWorldTourStatus::kGroup, 3);
    }
    void TearDown() override
    {
        // The screen registrations and the pane class test are global, so they are taken back for
        // the next suite. The shared records are emptied for the same reason.
        for (EMainScreen s : {EMainScreen::MultiPlay, EMainScreen::LeaguePlay, EMainScreen::WorldTourLobby})
            RegisterMainScreenSwitch(s, nullptr, nullptr);
        SetPaneClassTest(EPaneClass::FindMatchDialog, nullptr);
        CWorldTourUserHistories::GetInstance()->m_list.RemoveAll();
        CMyInfo::GetInstance()->m_teamRecord = {};
        CMyInfo::GetInstance()->m_worldTour = {};
        LobbySuite::TearDown();
    }
    // Reads the position within the parent. Tests compare differences of it, since a running slide
    // may shift the start value.
    static int X(CPane* parent, int child)
    {
        int x = 0, y = 0;
        parent->GetChildByIndex(child)->GetPosition(x, y);
        return x;
    }
    // A reference into the shared record, so a change made after opening is seen by the panels at
    // their next refresh.
    static SWorldTourStatus& Status() { return CMyInfo::GetInstance()->m_teamRecord.profile.WorldTour(); }
    static SMyWorldTour& Data() { return CMyInfo::GetInstance()->m_worldTour; }
    CWorldTourLobby* Open() { return static_cast<CWorldTourLobby*>(SwitchToMainScreen(EMainScreen::WorldTourLobby)); }
    // Stores a season whose dates enclose the fixture's server time. Tests that keep rankings call
    // it first, because an invalid season clears them.
    void ValidSeason(int number = 5)
    {
        Data().start = Day(2026, 12, 17);
        Data().end = Day(2027, 1, 13, 23, 59, 59);
        CurrentWorldTourSeason().number = number;
    }
    // Packs plain 32-bit values into an incoming message, enough for the enter reply, whose body
    // here is one result code.
    static CInPacket U32Message(std::uint16_t id, std::vector<std::uint32_t> const& values)
    {
        CSendPacket p(id);
        for (std::uint32_t v : values)
            p.WriteU32(v);
        return Incoming(p);
    }
    // The field order is number, name, a 32-bit value, start and end as raw SYSTEMTIME structures
    // of 16 bytes each, and another 32-bit value. The markup in the name checks that it is
    // displayed as written.
    static CSendPacket SeasonInfo(std::uint32_t number)
    {
        CSendPacket p(kWorldTourSeasonReply);
        p.WriteU32(number);
        p.WriteString(ZXStringW(u"<b>시즌</b> 5"));
        p.WriteU32(0);
        for (SYSTEMTIME t : {Day(2026, 12, 17), Day(2027, 1, 13, 23, 59, 59)})
            p.WriteBytes(&t, sizeof t);
        p.WriteU32(0);
        return p;
    }
};

TEST_F(worldtour_Lobby, OpeningAsksBySeasonAndRankingCaches)
{
    CWorldTourLobby* lobby = Open();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(Sent(kWorldTourSeasonRequest), 1) << "no season stored";
    EXPECT_EQ(Sent(kWorldTourRankingRequest), 1);
    EXPECT_EQ(Sent(kWorldTourThresholdRequest), 0) << "not in placement";
    EXPECT_EQ(Sent(kWorldTourTopRankerRequest), 1);
    EXPECT_TRUE(lobby->GetChildByIndex(CWorldTourLobby::kRank)->IsVisible());

    // The ranking answer makes the ranking fresh for the same grade and
    // group: a second opening within 7200 s asks nothing; a grade change
    // asks again.
    CSendPacket rows(kWorldTourRankingReply);
    // The count comes first, then per row two ids, the grade, the points and the name. User 1001
    // is the local one and comes first here with fewer points, so sorting has to move that row
    // down.
    rows.WriteU32(2);
    for (std::uint32_t csn : {1001u, 7002u}) {
        rows.WriteU32(csn);
        rows.WriteU32(csn);
        rows.WriteU32(2);
        rows.WriteU32(csn == 1001 ? 90 : 100);
        rows.WriteString(ZXStringW(csn == 1001 ? u"나" : u"<font color='red'>남</font>"));
    }
    CInPacket in = Incoming(rows);
    EXPECT_EQ(lobby->OnPacket(kWorldTourRankingReply, in), 0);
    ValidSeason();
    // With 95 points the user is still below the other's 100, so the own place is 2 in the group
    // line as well as in the list.
    Status().Set(SWorldTourStatus::kPoints, 95);
    auto* info = lobby->GetChild<PWorldTourInfo>(CWorldTourLobby::kInfo);
    info->RefreshGroupLine();
    EXPECT_EQ(ChildText(info, PWorldTourInfo::kGroupLine),
              u"실버 3조  2위");
    auto* rank = lobby->GetChild<PWorldTourRank>(CWorldTourLobby::kRank);
    rank->Refresh();
    // Points sort downwards: 100 first, 90 second. The own row is recognised by its id and gets
    // the own mark.
    CPane* second = rank->List()->GetChildByIndex(1);
    EXPECT_EQ(ChildText(second, PWorldTourRankListItem::kName), u"나");
    EXPECT_TRUE(second->GetChildByIndex(PWorldTourRankListItem::kOwn)->IsVisible());
    EXPECT_EQ(ChildText(rank->List()->GetChildByIndex(0), PWorldTourRankListItem::kName),
              u"<font color='red'>남</font>")
        << "another user's name is shown literally";

    // One hour later is 3600 s, half the time a ranking stays fresh, so opening again must send
    // neither request.
    connection.sent.clear();
    host.server = Day(2026, 12, 31, 13);
    lobby->OnInitialUpdate();
    EXPECT_EQ(Sent(kWorldTourRankingRequest), 0);
    EXPECT_EQ(Sent(kWorldTourSeasonRequest), 0);
    // Freshness belongs to a grade and group, so a new grade asks again although no time has
    // passed.
    Status().Set(SWorldTourStatus::kGrade, 1);
    lobby->OnInitialUpdate();
    EXPECT_EQ(Sent(kWorldTourRankingRequest), 1) << "a grade change";
}

// Opening: the local user is rebuilt as the room's only user, the main
// bar's start is enabled again; a ranking request of a refresh waits
// 600000 ms for its answer before it is given up.
TEST_F(worldtour_Lobby, OpeningRebuildsTheLocalUserAloneEnablesTheStartAndWaitsTenMinutes)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.RemoveAllUsers();
    ctx.SetLocalUsn(64001);
    ctx.AddUser(64001);
    // A second user in another slot stands for what a former room may have left in the context.
    ctx.AddUser(999).slot = 5;
    ASSERT_NE(CMainBar::GetInstance(), nullptr);
    CWorldTourLobby* lobby = Open();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(ctx.FindUser(999), nullptr) << "the rebuild leaves the local user alone";
    ASSERT_NE(ctx.FindMyUser(), nullptr);
    EXPECT_EQ(ctx.FindMyUser()->slot, 0);
    CMainBar* bar = CMainBar::Published();
    ASSERT_NE(bar, nullptr);
    CPane* start = bar->GetChildByIndex(kBarAction);
    ASSERT_NE(start, nullptr);
    // Disabled by hand so that the check proves the update itself enables the button.
    start->Enable(0);
    lobby->OnInitialUpdate();
    EXPECT_TRUE(start->IsEnabled());
    // A refresh (116) with the ranking stale asks for it again.
    CSendPacket team(116);
    CInPacket in = Incoming(team);
    lobby->OnPacket(116, in);
    // No ranking answer has arrived in this test, so the refresh finds it stale and begins to
    // wait.
    ASSERT_TRUE(lobby->IsAwaiting(kWorldTourRankingReply));
    // Stops one second short of the limit: the tick must not end the wait yet. The next 2000 ms go
    // one second past it, and the wait is dropped.
    clock.Advance(kWorldTourReplyTimeoutMs - 1000);
    CTimerMan::GetInstance()->Tick();
    EXPECT_TRUE(lobby->IsAwaiting(kWorldTourRankingReply));
    clock.Advance(2000);
    CTimerMan::GetInstance()->Tick();
    EXPECT_FALSE(lobby->IsAwaiting(kWorldTourRankingReply));
    // Pins the constant itself, since the two steps above would pass with another length too.
    EXPECT_EQ(kWorldTourReplyTimeoutMs, 600000);
    // The context is a singleton; user 64001 must not reach the next test.
    ctx.RemoveAllUsers();
}

// The panels move by the difference of the two places (the switch's slide
// may still hold its offset while the lobby arranges them).
TEST_F(worldtour_Lobby, ArrangingMovesThePanelsByState)
{
    CWorldTourLobby* lobby = Open();
    ASSERT_NE(lobby, nullptr);
    // Base positions are read after opening, so both checks compare moves rather than absolute
    // places.
    const int info = X(lobby, CWorldTourLobby::kInfo), main = X(lobby, CWorldTourLobby::kMain);
    Status().Set(SWorldTourStatus::kState, 2);
    lobby->ArrangePanels();
    EXPECT_EQ(X(lobby, CWorldTourLobby::kInfo) - info, CWorldTourLobby::kPlacementX - CWorldTourLobby::kSeasonX);
    EXPECT_EQ(X(lobby, CWorldTourLobby::kMain) - main, CWorldTourLobby::kPlacementX - CWorldTourLobby::kSeasonX);
    EXPECT_FALSE(lobby->GetChildByIndex(CWorldTourLobby::kRank)->IsVisible());
    // Arranging twice in the same state must be harmless: a move added on every call would push
    // the panels further each time.
    lobby->ArrangePanels();
    EXPECT_EQ(X(lobby, CWorldTourLobby::kMain) - main, CWorldTourLobby::kPlacementX - CWorldTourLobby::kSeasonX)
        << "no second move";
    // Back in the season state the panels return by the same distance and the ranking shows again.
    Status().Set(SWorldTourStatus::kState, 1);
    lobby->ArrangePanels();
    EXPECT_EQ(X(lobby, CWorldTourLobby::kMain), main);
    EXPECT_TRUE(lobby->GetChildByIndex(CWorldTourLobby::kRank)->IsVisible());
}

TEST_F(worldtour_Lobby, PlacementHidesTheRankingsAndMovesThePanels)
{
    Status().Set(SWorldTourStatus::kState, 2);
    // Seven matches exceed the five marks of the panel. The number left must stop at 0 instead of
    // going to -2, and all five marks are shown.
    Status().Set(SWorldTourStatus::kPlacementPlayed, 7);
    Status().Set(SWorldTourStatus::kRating, 3000);
    // Four stored thresholds are enough for the expected grade, so opening has no reason to ask
    // for them.
    Data().placementThresholds = {2700, 2600, 1500, 900};
    CWorldTourLobby* lobby = Open();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(Sent(kWorldTourRankingRequest), 0);
    EXPECT_EQ(Sent(kWorldTourTopRankerRequest), 0);
    EXPECT_EQ(Sent(kWorldTourGraphRequest), 0);
    EXPECT_EQ(Sent(kWorldTourThresholdRequest), 0) << "the thresholds are stored";
    EXPECT_FALSE(lobby->GetChildByIndex(CWorldTourLobby::kRank)->IsVisible());
    EXPECT_FALSE(lobby->GetChildByIndex(CWorldTourLobby::kTopRanker)->IsVisible());
    CPane* main = lobby->GetChildByIndex(CWorldTourLobby::kMain);
    auto* placement = main->GetChild<PWorldTourMainPlacement>(PWorldTourMain::kPlacement);
    ASSERT_NE(placement, nullptr);
    EXPECT_TRUE(placement->IsVisible());
    EXPECT_EQ(ChildText(placement, PWorldTourMainPlacement::kLeft),
              u"남은 배치 경기수 :  0 경기");
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(placement->GetChildByIndex(PWorldTourMainPlacement::kFirstMark + i)->IsVisible()) << i;
    // 3000: d 400, v 2600: the second threshold, x = 494 - 106.
    EXPECT_EQ(X(placement, PWorldTourMainPlacement::kExpected), 388);
}

// The rating is lowered by d, which is at least 0 and at most 400, to v; the column is the first
// threshold that v reaches, equality included. For 3000, v is 2600: below 2700 but equal to the
// second threshold, so column 1.
TEST_F(worldtour_Lobby, TheExpectedGradeColumn)
{
    struct Case {
        std::int32_t rating;
        std::vector<std::int32_t> t;
        // The answer is -1 when there are not exactly four thresholds, or when v is below the last
        // one, as with rating 100 against 900.
        int column;
    } const cases[] = {
        {3000, {2700, 2600, 1500, 900}, 1}, // d capped at 400: v 2600
        {-40, {2700, 2600, 1500, -40}, 3},  // d 0: v -40
        {1200, {2000, 1500, 1000, 900}, 3}, // d 300: v 900
        {1200, {2000, 1500, 1000}, -1},     // three thresholds
        {1200, {2000, 1500, 1000, 900, 800}, -1},
        {100, {2000, 1500, 1000, 900}, -1},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(WorldTourExpectedColumn(c.rating, c.t), c.column) << c.rating << " " << c.t.size();
    }
}

TEST_F(worldtour_Lobby, GroupZeroLeavesTheGradeMarker)
{
    CWorldTourLobby* lobby = Open();
    ASSERT_NE(lobby, nullptr);
    auto* main = lobby->GetChild<PWorldTourMain>(CWorldTourLobby::kMain);
    ASSERT_NE(main, nullptr);
    auto* status = main->GetChild<PWorldTourMainStatus>(PWorldTourMain::kStatus);
    ASSERT_NE(status, nullptr);
    auto* grade = status->GetChild<PWorldTourMainStatusGrade>(PWorldTourMainStatus::kGrade);
    ASSERT_NE(grade, nullptr);
    using G = PWorldTourMainStatusGrade;
    // The marker counts columns from the right, one step per grade number, because grade 0 is the
    // rightmost column.
    EXPECT_EQ(X(grade, G::kMarker), G::kMarkerRightPx - 2 * G::kColumnStepPx) << "grade 2 in group 3";
    // No group yet (placement not over): the grade says nothing, the
    // marker stays where it was.
    Status().Set(SWorldTourStatus::kGroup, 0);
    Status().Set(SWorldTourStatus::kGrade, 4);
    grade->Refresh();
    EXPECT_EQ(X(grade, G::kMarker), G::kMarkerRightPx - 2 * G::kColumnStepPx);
    // A group other than 0 makes the grade valid again, and the marker takes the grade 4 set
    // before.
    Status().Set(SWorldTourStatus::kGroup, 1);
    grade->Refresh();
    EXPECT_EQ(X(grade, G::kMarker), G::kMarkerRightPx - 4 * G::kColumnStepPx);
}

// The guard opens when more than 30 s have passed or when a reply has arrived. Beyond it the start
// also needs no open matchmaking dialog, a passing squad check and no pending entry; each is
// tested while the others allow the start.
TEST_F(worldtour_Lobby, StartIsGuardedFor30SecondsAndTheReplyOpensMatchmaking)
{
    CWorldTourLobby* lobby = Open();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->OnAppEvent2050(0), 1);
    host.ms += 29000;
    lobby->OnAppEvent2050(0);
    EXPECT_EQ(Sent(kWorldTourEnterRequest), 1) << "twice within 30 s without a reply";
    // 29000 + 1001 is 30001 ms since the first request, just over the limit.
    host.ms += 1001;
    lobby->OnAppEvent2050(0);
    EXPECT_EQ(Sent(kWorldTourEnterRequest), 2) << "more than 30 s later";

    // The reply code 0 is a success, yet the contract check still decides whether the dialog
    // opens. With 4 it stays closed, but the request counts as answered.
    host.contracts = 4;
    CInPacket refused = U32Message(kWorldTourEnterReply, {0});
    lobby->OnPacket(kWorldTourEnterReply, refused);
    EXPECT_EQ(FindOpenFindMatchDialog(nullptr), nullptr) << "the contract check answered 4";
    EXPECT_TRUE(Data().enterAnswered);
    // No time has passed since the second request, so this one can go out only because the reply
    // cleared the guard.
    lobby->OnAppEvent2050(0);
    EXPECT_EQ(Sent(kWorldTourEnterRequest), 3) << "the answer frees the guard";

    host.contracts = 1;
    CInPacket ok = U32Message(kWorldTourEnterReply, {0});
    lobby->OnPacket(kWorldTourEnterReply, ok);
    EXPECT_NE(FindOpenFindMatchDialog(nullptr), nullptr);
    lobby->OnAppEvent2050(0);
    EXPECT_EQ(Sent(kWorldTourEnterRequest), 3) << "a matchmaking dialog is open";

    host.squadOk = false;
    auto* dialog = FindOpenFindMatchDialog(nullptr);
    // The dialog must be gone first, or it would block the start itself and the squad check would
    // not be tested.
    dialog->Close();
    lobby->OnAppEvent2050(0);
    EXPECT_EQ(Sent(kWorldTourEnterRequest), 3) << "the squad check failed";
    // The squad check is restored so that the pending entry is the one thing left to stop the
    // start.
    host.squadOk = true;
    host.invites = 0;
    lobby->OnAppEvent2050(0);
    EXPECT_EQ(Sent(kWorldTourEnterRequest), 3) << "a pending entry blocks the start";
}

// The play mode remembered in the options picks the target: 1 goes to multi-play, while 0 and the
// unknown 7 go to league play.
TEST_F(worldtour_Lobby, LeavingGoesToTheLobbyTheUserCameFrom)
{
    struct Case {
        std::uint32_t playMode;
        bool multiPlay;
    } const cases[] = {{1, true}, {0, false}, {7, false}};
    for (Case const& c : cases) {
        CWorldTourLobby* lobby = Open();
        ASSERT_NE(lobby, nullptr);
        // Set after opening, so the value that counts is the one read at the moment of leaving.
        CDynOptions::GetInstance()->playMode = c.playMode;
        EXPECT_EQ(lobby->OnAppEvent2049(0), 1);
        CPane* now = GetMainScreen();
        EXPECT_EQ(IsMainScreenOf(EMainScreen::MultiPlay, now), c.multiPlay) << c.playMode;
        EXPECT_EQ(IsMainScreenOf(EMainScreen::LeaguePlay, now), !c.multiPlay) << c.playMode;
    }
    // A refused entry leaves too, even with an unknown remembered value.
    CWorldTourLobby* lobby = Open();
    CDynOptions::GetInstance()->playMode = 9;
    // Result code 3 leaves the lobby without the user pressing anything, by the same choice of
    // target, so the unknown 9 also ends in league play.
    CInPacket settling = U32Message(kWorldTourEnterReply, {3});
    lobby->OnPacket(kWorldTourEnterReply, settling);
    EXPECT_TRUE(IsMainScreenOf(EMainScreen::LeaguePlay, GetMainScreen()));
    // The options are a singleton and would carry the 9 into later tests.
    CDynOptions::GetInstance()->playMode = 0;
}

// The season reply triggers the check of the last history entry. If its reward has not been shown,
// the popup opens, its key is reported to the server and the entry is flagged, so later replies do
// neither.
TEST_F(worldtour_Lobby, TheLastSeasonsRewardShowsOnceAndIsReported)
{
    // Season 3 is already shown and season 4 is not, so the reported key must be 4.
    CWorldTourUserHistories::GetInstance()->m_list.AddTail(Season(3, 2, 4, 1));
    CWorldTourUserHistories::GetInstance()->m_list.AddTail(Season(4, 1, 7, 0));
    CWorldTourLobby* lobby = Open();
    ASSERT_NE(lobby, nullptr);
    CSendPacket season = SeasonInfo(5);
    CInPacket in = Incoming(season);
    lobby->OnPacket(kWorldTourSeasonReply, in);
    EXPECT_EQ(Sent(kWorldTourRewardSeenRequest), 1);
    const std::vector<std::uint8_t> body = LastBody(kWorldTourRewardSeenRequest);
    EXPECT_EQ(body, (std::vector<std::uint8_t> {4, 0, 0, 0}));
    CPane* root = CPaneMan::PublishedRoot();
    auto* popup = root->GetNthDescendant<PWorldTourSeasonRewardPopup>(0, true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ChildText(popup, PWorldTourSeasonRewardPopup::kTitle), u"그린필드 컵 월드투어 시즌 4이 끝났습니다.");
    EXPECT_EQ(ChildText(popup, PWorldTourSeasonRewardPopup::kLP), u"12,000 LP");
    // The season name keeps its markup as text, and the end line shows the date of the season's
    // end without the time.
    EXPECT_EQ(ChildText(lobby->GetChildByIndex(CWorldTourLobby::kInfo), PWorldTourInfo::kSeasonLine),
              u"<b>시즌</b> 5이 진행중입니다.\n시즌 종료 : 2027년 1월 13일");
    popup->OnChildBtnClicked(CPaneID::Make({PWorldTourSeasonRewardPopup::kOk}).get(), 0);
    // The same reply again, after the popup has closed: the flag stops a second report, not an
    // open popup.
    CInPacket again = Incoming(season);
    lobby->OnPacket(kWorldTourSeasonReply, again);
    EXPECT_EQ(Sent(kWorldTourRewardSeenRequest), 1) << "the flag is set";
}

TEST_F(worldtour_Lobby, AFailingRewardPopupIsNotReportedAsSeen)
{
    CWorldTourUserHistories::GetInstance()->m_list.AddTail(Season(4, 1, 7, 0));
    CWorldTourLobby* lobby = Open();
    ASSERT_NE(lobby, nullptr);
    // Replaces the step that shows the popup with one that fails. Neither the report nor the flag
    // may follow, otherwise the user would lose the one chance to see the reward.
    SetWorldTourRewardShower([](SWorldTourUserHistory const&) { return false; });
    CSendPacket season = SeasonInfo(5);
    CInPacket in = Incoming(season);
    lobby->OnPacket(kWorldTourSeasonReply, in);
    EXPECT_EQ(Sent(kWorldTourRewardSeenRequest), 0);
    EXPECT_EQ(CWorldTourUserHistories::GetInstance()->m_list.GetTailPosition()->values[kHistoryRewardShown], 0u);
    // The replacement is global and must be taken out again, or later tests would get no popup.
    SetWorldTourRewardShower(nullptr);
}

TEST_F(worldtour_Lobby, TopRankersPanelAndPopup)
{
    // Sixty rankers, more than the popup takes. The first two share 3000 points and the others
    // fall by one each, so the third has 2998.
    for (int i = 0; i < 60; ++i)
        Data().topRankers.push_back({static_cast<std::uint32_t>(100 + i), static_cast<std::uint32_t>(200 + i), 0,
                                     static_cast<std::uint32_t>(i < 2 ? 3000 : 3000 - i), u"감독"});
    ValidSeason();  // an invalid season would clear them
    CWorldTourLobby* lobby = Open();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(Sent(kWorldTourTopRankerRequest), 0) << "stored";
    auto* top = lobby->GetChild<PWorldTourTopRanker>(CWorldTourLobby::kTopRanker);
    EXPECT_EQ(ChildText(top, PWorldTourTopRanker::kTitle), u"지난 시즌\n상위 랭커");
    CPane* rows = top->GetChildByIndex(PWorldTourTopRanker::kList);
    // Equal points share a place and the next place skips: 1, 1, 3.
    EXPECT_EQ(ChildText(rows->GetChildByIndex(1), PWorldTourRankListItem::kRank), u"1") << "a tie";
    EXPECT_EQ(ChildText(rows->GetChildByIndex(2), PWorldTourRankListItem::kRank), u"3");
    top->OnChildBtnClicked(CPaneID::Make({PWorldTourTopRanker::kMore}).get(), 0);
    auto* popup = CPaneMan::PublishedRoot()->GetNthDescendant<PWorldTourTopRankerPopup>(0, true);
    ASSERT_NE(popup, nullptr);
    // The popup cuts the list to the first 50, which makes five pages.
    EXPECT_EQ(popup->List()->Items().GetCount(), 50);
    EXPECT_EQ(popup->List()->GetPageCount(), 5);
    EXPECT_FALSE(popup->GetChildByIndex(PWorldTourTopRankerPopup::kPager)->GetChildByIndex(0)->IsEnabled());
    // Button 1 of the pager goes forward. Pages count from 0, so page 1 is the second.
    popup->OnChildBtnClicked(CPaneID::Make({PWorldTourTopRankerPopup::kPager, 1}).get(), 0);
    EXPECT_EQ(popup->List()->GetPage(), 1);
    // A double click on another user's row asks for his information (49).
    rows->GetChildByIndex(0)->OnChildDblClicked(CPaneID::Make({PWorldTourRankListItem::kRow}).get(), 0);
    // The request carries both ids of the clicked row as little-endian 32-bit numbers: 100 at the
    // start and 200 from the eighth byte.
    EXPECT_EQ(LastBody(49), (std::vector<std::uint8_t> {100, 0, 0, 0, 11, 0, 1, 200, 0, 0, 0, 1}));
}

TEST_F(worldtour_Lobby, GroupRankingPagesAndADormantUserKeepsTheList)
{
    // Points rise from 100 to 124 in stored order, so the first row shows 124 only if the panel
    // sorts its list.
    for (int i = 0; i < 25; ++i)
        Data().groupRanking.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(8000 + i), 2,
                                       static_cast<std::uint32_t>(100 + i), u"감독"});
    ValidSeason();
    CWorldTourLobby* lobby = Open();
    auto* rank = lobby->GetChild<PWorldTourRank>(CWorldTourLobby::kRank);
    rank->Refresh();
    EXPECT_EQ(rank->List()->GetPageCount(), 3);
    CPane* pager = rank->GetChildByIndex(PWorldTourRank::kPager);
    EXPECT_FALSE(pager->GetChildByIndex(0)->IsEnabled());
    EXPECT_EQ(ChildText(rank->List()->GetChildByIndex(0), PWorldTourRankListItem::kPoints), u"124") << "sorted";
    // For a dormant user a refresh keeps the rows on screen, even though the stored ranking has
    // shrunk to one entry, and the group line gives a dash in place of the rank.
    Status().Set(SWorldTourStatus::kDormantLeft, 3);
    Data().groupRanking.resize(1);
    rank->Refresh();
    EXPECT_EQ(rank->List()->Items().GetCount(), 25) << "kept for a dormant user";
    auto* info = lobby->GetChild<PWorldTourInfo>(CWorldTourLobby::kInfo);
    info->RefreshGroupLine();
    EXPECT_EQ(ChildText(info, PWorldTourInfo::kGroupLine),
              u"실버 3조   - 위");
}

// Pages hold five seasons in history order and the list opens on the last page, so rows 0 and 1
// are seasons 6 and 7. Each season's rank equals its key, which is why row 1 reads rank 7.
TEST_F(worldtour_Lobby, SevenSeasonsOpenOnTheSecondPage)
{
    for (std::uint32_t k = 1; k <= 7; ++k)
        CWorldTourUserHistories::GetInstance()->m_list.AddTail(Season(k, 2, k, 1));
    // The server names the seasons: a name with markup shows as written.
    CWorldTourUserHistories::GetInstance()->m_list.GetTailPosition()->name = ZXStringW(u"<b>시즌</b> 7 & <i>");
    CWorldTourLobby* lobby = Open();
    auto* main = lobby->GetChild<PWorldTourMain>(CWorldTourLobby::kMain);
    main->ShowTab(2);
    auto* history = main->GetChild<PWorldTourMainHistory>(PWorldTourMain::kHistory);
    auto* seasons = history->GetChild<PWorldTourSeasonRecord>(PWorldTourMainHistory::kSeasons);
    ASSERT_NE(seasons, nullptr);
    EXPECT_EQ(seasons->List()->GetPageCount(), 2);
    EXPECT_EQ(seasons->List()->GetPage(), 1) << "the latest seasons first";
    EXPECT_FALSE(seasons->List()->HasNextPage());
    EXPECT_EQ(ChildText(seasons->List()->GetChildByIndex(1), 3), u"7위");
    EXPECT_EQ(ChildText(seasons->List()->GetChildByIndex(1), 0), u"<b>시즌</b> 7 & <i>");
    EXPECT_FALSE(seasons->List()->GetChildByIndex(2)->IsVisible()) << "two seasons on the last page";
}

TEST_F(worldtour_Lobby, MainPanelTabsAndTheHistory)
{
    // Both seasons have grade 1, so the better rank, 3, is the one on the marker, although the
    // panel lists every season.
    CWorldTourUserHistories::GetInstance()->m_list.AddTail(Season(1, 1, 7, 1));
    CWorldTourUserHistories::GetInstance()->m_list.AddTail(Season(2, 1, 3, 1));
    CWorldTourLobby* lobby = Open();
    auto* main = lobby->GetChild<PWorldTourMain>(CWorldTourLobby::kMain);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->GetChildByIndex(PWorldTourMain::kStatus)->IsVisible());
    // The second tab depends on a feature switch that is off in this suite. The history stays at
    // index 2 all the same.
    EXPECT_FALSE(main->GetChildByIndex(PWorldTourMain::kTabs)->GetChildByIndex(1)->IsVisible()) << "switch 36 off";
    main->ShowTab(2);
    EXPECT_FALSE(main->GetChildByIndex(PWorldTourMain::kStatus)->IsVisible());
    auto* history = main->GetChild<PWorldTourMainHistory>(PWorldTourMain::kHistory);
    EXPECT_TRUE(history->IsVisible());
    CPane* marker = history->GetChildByIndex(PWorldTourMainHistory::kGrade)->GetChildByIndex(0);
    EXPECT_EQ(ChildText(marker, 1), u"3 위");
    main->ShowTab(0);
    EXPECT_TRUE(main->GetChildByIndex(PWorldTourMain::kStatus)->IsVisible());
    // Tab 0 has more than one face: with dormant matches left it shows the penalty panel in place
    // of the status.
    Status().Set(SWorldTourStatus::kDormantLeft, 2);
    main->ShowTab(0);
    EXPECT_TRUE(main->GetChildByIndex(PWorldTourMain::kPenalty)->IsVisible());
    // State 9 has no face of its own, so the panel shown before must stay rather than leave the
    // tab empty.
    Status().Set(SWorldTourStatus::kState, 9);
    main->ShowTab(0);
    EXPECT_TRUE(main->GetChildByIndex(PWorldTourMain::kPenalty)->IsVisible()) << "an unknown state changes nothing";
}

TEST_F(worldtour_Lobby, TheFormationTabRefillsTheRecordsAsTheyAreNow)
{
    CWorldTourLobby* lobby = Open();
    auto* main = lobby->GetChild<PWorldTourMain>(CWorldTourLobby::kMain);
    ASSERT_NE(main, nullptr);
    auto* panel = main->GetChild<PWorldTourMainFormation>(PWorldTourMain::kFormation);
    ASSERT_NE(panel, nullptr);
    // A record that reaches the user's state after the screen opened.
    FormationRecordMaps& maps = CWorldTourFormationRecords::GetInstance()->m_maps;
    // The record map is shared, so it is emptied before use and once more at the end; a leftover
    // formation would change the item order checked below.
    maps.RemoveAll();
    SFormationWorldTourRecord& r = GetFormationRecord(GetFormationRecordMap(maps, 5), 7);
    r.formationId = 5;
    r.againstId = 7;
    // Two of the first kind and one of the second add up to the three matches expected for
    // formation 5.
    r.stats[0] = 2;
    r.stats[1] = 1;
    ZRef<CPaneID> tabs = CPaneID::Make({PWorldTourMain::kTabs});
    // Selecting the tab is what reads the records again. Without that refill the pane would show
    // the state from when the screen opened.
    main->OnChildSelChanged(tabs.get(), 1);
    EXPECT_TRUE(panel->IsVisible());
    PFormationWorldTourRecord* pane = panel->RecordPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_GE(pane->Items().size(), 2u);
    // The entry for the team's own formation leads the list. With no team record it carries -1,
    // and the recorded formation 5 follows.
    EXPECT_EQ(pane->Items()[0].id, -1) << "no team record: formation -1 first";
    EXPECT_EQ(pane->Items()[1].id, 5);
    EXPECT_EQ(pane->Items()[1].matches, 3);
    // No user-info popup is open: the real row's disabled look is the plain one.
    CPane* row = pane->GetChildByIndex(3) ? pane->GetChildByIndex(3)->GetChildByIndex(1) : nullptr;
    auto* button = row ? dynamic_cast<CBtnCtrl*>(row->GetChildByIndex(0)) : nullptr;
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->BtnData(BTN_STATE_DISABLED), nullptr);
    EXPECT_EQ(button->BtnData(BTN_STATE_DISABLED)->path, u"worldtour\\formation_e.tga");
    maps.RemoveAll();
}

// ---- the season panels' rules

TEST(worldtour_Graph, TheWorkedExampleAndBadTexts)
{
    // The first token is the starting value and the others are changes: 10, then 10 - 30 = -20,
    // then -20 + 40 = 20. The axis starts at 0 and ends four steps of 100 higher, at 400.
    const SWorldTourGraph g = MakeWorldTourGraph(u"10~-30~40");
    EXPECT_EQ(g.values, (std::vector<std::int64_t> {10, -20, 20}));
    EXPECT_EQ(g.bottom, 0);
    EXPECT_EQ(g.step, 100);
    EXPECT_EQ(g.top, 400);
    ASSERT_EQ(g.segments.size(), 1u);
    EXPECT_EQ(g.segments[0].y0, 102);
    EXPECT_EQ(g.segments[0].y1, 110);
    EXPECT_EQ(g.segments[0].x0, 60);
    // None of these is drawn: an empty text, an empty first token, a number of eleven digits,
    // values that stay below zero (-5, then -8), and a lone 0.
    for (char16_t const* bad : {u"", u"~5", u"12345678901~3", u"-5~-3", u"0"})
        EXPECT_FALSE(MakeWorldTourGraph(bad).drawn) << std::string(bad, bad + 0).size();
    // The 7 after the empty token is dropped, so just the 5 remains.
    EXPECT_EQ(MakeWorldTourGraph(u"5~~7").values.size(), 1u) << "parsing stops at an empty token";
}

// The labels of Python's datetime for the same seasons: days = (end -
// start) // 1 day + 1, label i = int((i + 1) * days / 7 + 0.5).
TEST(worldtour_Graph, DayLabelsAgainstPythonDatetime)
{
    // A unique name keeps test runs at the same time from overwriting each other's script and
    // result.
    const std::string script = UniqueTempPath("wt_days", ".py").string();
    const std::string out = script + ".out";
    {
        // The inner block closes the stream, so the whole script is on disk before Python reads
        // it.
        std::ofstream py(script);
        py << "from datetime import datetime as D\n"
              "def L(s,e):\n"
              " e=e.replace(hour=23,minute=59,second=59) if (e.hour or e.minute) else e\n"
              " d=int((e-s.replace(hour=0,minute=0,second=0)).total_seconds()/86400+1)\n"
              " return [1]+[int((i+1)*d/7+0.5) for i in range(1,7)]\n"
              "r=[L(D(2026,12,1,9),D(2026,12,28,23,59,59)),L(D(2026,12,1),D(2026,12,30,18,30))]\n"
              "open('" << out << "','w').write(' '.join(str(x) for l in r for x in l))\n";
    }
    // Needs python3 on the path; without it the test fails here instead of comparing with an empty
    // list.
    ASSERT_EQ(std::system(("python3 " + script).c_str()), 0);
    std::vector<int> expected;
    std::ifstream in(out);
    for (int v; in >> v;)
        expected.push_back(v);
    // Both files are removed before the next assertion, so a wrong number count leaves nothing
    // behind.
    std::remove(script.c_str());
    std::remove(out.c_str());
    ASSERT_EQ(expected.size(), 14u);
    // The start's hour is ignored: 1 December 9:00 to the end of 28 December counts as 28 days and
    // gives 1, 8, 12, 16, 20, 24, 28.
    std::vector<int> got = WorldTourDayLabels(Day(2026, 12, 1, 9), Day(2026, 12, 28, 23, 59, 59));
    const std::vector<int> got30 = WorldTourDayLabels(Day(2026, 12, 1), Day(2026, 12, 30, 18, 30));
    got.insert(got.end(), got30.begin(), got30.end());
    EXPECT_EQ(got, expected);
    // An end at 18:30 counts as the full day, making 30 days. The second label is 2 * 30 / 7 + 0.5
    // = 9.07, cut to 9; the first is fixed at 1.
    EXPECT_EQ(got30, (std::vector<int> {1, 9, 13, 17, 21, 26, 30}));
}

// Neighbouring thresholds form a band, so three give two bands and a single one gives none. A band
// ends one point below the next threshold: 1400 - 1 = 1399.
TEST(worldtour_Bands, SmallBandsFromThresholds)
{
    const auto b = MakeWorldTourSmallBands({1000, 1400, 1800}, 1500, 1450);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].from, 1000);
    EXPECT_EQ(b[0].to, 1399);
    EXPECT_EQ(b[0].kind, SWorldTourMainStatusPoint::kFirst);
    EXPECT_EQ(b[0].width, 50);
    EXPECT_EQ(b[1].kind, SWorldTourMainStatusPoint::kLast);
    EXPECT_EQ(b[1].width, 99);
    EXPECT_TRUE(MakeWorldTourSmallBands({1000}, 0, 0).empty());
    // Four thresholds give three bands, and the one between first and last is the middle kind.
    EXPECT_EQ(MakeWorldTourSmallBands({1, 2, 3, 4}, 0, 0)[1].kind, SWorldTourMainStatusPoint::kMiddle);
    // Adjacent thresholds make a band of no span: it draws nothing.
    const auto flat = MakeWorldTourSmallBands({1000, 1001, 1400}, 1000, 1000);
    EXPECT_EQ(flat[0].from, flat[0].to);
    EXPECT_FALSE(PlacePointBand(flat[0]).visible);
}

// Both functions return an index into their table, or -1 when no bonus is left to aim for.
TEST(worldtour_Bonuses, NextGradeAndPointBonus)
{
    SWorldTourStatus s;
    s.Set(SWorldTourStatus::kGrade, 2);
    const std::vector<SWorldTourGradeBonusInfo> table = {{0, 10, 0, 0}, {1, 10, 0, 0}, {2, 10, 0, 0}, {3, 10, 0, 0}};
    EXPECT_EQ(WorldTourNextGradeBonus(table, s), 2) << "silver: the bronze entry stops the walk";
    // The wins are 32-bit counters, one per grade, so grade 2 lies at 4 * 2 bytes from the start.
    // Ten wins meet the entry's need, and the next goal moves up to grade 1.
    s.Set(SWorldTourStatus::kGradeWins + 4 * 2, 10);
    EXPECT_EQ(WorldTourNextGradeBonus(table, s), 1) << "silver earned stops at it";
    EXPECT_EQ(WorldTourNextGradeBonus({}, s), -1);
    EXPECT_EQ(WorldTourNextPointBonus({{1200, 0, 0}}, 0), -1) << "a single entry only closes a band";
    // 1300 lies between 1200 and 1400, so the goal is index 1. 1500 gives -1 although 1800 lies
    // above, because the last entry is just the upper end of a band.
    EXPECT_EQ(WorldTourNextPointBonus({{1200, 0, 0}, {1400, 0, 0}, {1800, 0, 0}}, 1300), 1);
    EXPECT_EQ(WorldTourNextPointBonus({{1200, 0, 0}, {1400, 0, 0}, {1800, 0, 0}}, 1500), -1);
}

TEST(worldtour_Bless, LineCountsByTier)
{
    // Counts the red font tags in the text. The tier name has one as well, so one is taken off to
    // leave the blessing's lines.
    auto lines = [](std::u16string const& s) {
        int n = 0;
        for (std::size_t at = s.find(u"<font color='red'>"); at != std::u16string::npos;
             at = s.find(u"<font color='red'>", at + 1))
            ++n;
        return n - 1; // the tier text's own
    };
    // Tiers 1, 2 and 3 have five, four and two lines. An unknown tier such as 7 gets the bronze
    // name but no lines.
    struct Case {
        int tier, lines;
        char16_t const* text;
    } const cases[] = {{1, 5, u"골드"}, {2, 4, u"실버"}, {3, 2, u"브론즈"}, {7, 0, u"브론즈"}};
    for (Case const& c : cases) {
        const std::u16string body = CWorldTourBlessPopup::Body(c.tier);
        EXPECT_EQ(lines(body), c.lines) << c.tier;
        EXPECT_NE(body.find(std::u16string(u"(<font color='red'>") + c.text), std::u16string::npos) << c.tier;
    }
}

TEST_F(worldtour_Lobby, PushedSeasonPopupsAndTheBlessing)
{
    // Just item 60010 is registered with the shop, so 99999 in the bonus below stands for an item
    // the client doesn't know.
    CShop* shop = CShop::GetInstance();
    OBItemInfo item;
    item.key = 60010;
    item.name = ZXStringW(u"체력 회복제");
    item.iconName = ZXStringW(u"use_60010");
    item.iconName2 = ZXStringW(u"3");
    shop->AddItemInfo(item);
    // The upgrade popup takes no value from its request; it names the grade from the user's
    // status, here 1 for gold.
    Status().Set(SWorldTourStatus::kGrade, 1);
    SDialogRequest up {"PWorldTourUpgradePopup", {}, {}};
    IWorldCupUi ui;
    ui.Do(up);
    CPane* root = CPaneMan::PublishedRoot();
    auto* change = root->GetNthDescendant<PWorldTourGradeChangePopup>(0, true);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(ChildText(change, PWorldTourGradeChangePopup::kText), u"골드 등급으로 승급하셨습니다.");
    // After the leading value come groups of four, each ending in LP and an item key: 1 + 3 * 4 =
    // 13 values. The LP add up to 3000 + 2000 + 1000 = 6000, of which the 3000 of the second and
    // third groups are the extra named in the tooltip.
    ui.Do({"PWorldTourGradebonusPopup", {1, 0, 0, 3000, 60010, 0, 0, 2000, 99999, 0, 0, 1000, 60010}, {}});
    auto* bonus = root->GetNthDescendant<PWorldTourGradebonusPopup>(0, true);
    ASSERT_NE(bonus, nullptr);
    CPane* reward = bonus->GetChildByIndex(PWorldTourGradebonusPopup::kReward);
    // The first item gives the label. Of the two further ones 99999 is left out, so the label
    // counts one more.
    EXPECT_EQ(ChildText(reward, PWorldTourBonusReward::kLabel), u"체력 회복제x3 외 1 종") << "one unknown item";
    EXPECT_EQ(ChildText(reward, PWorldTourBonusReward::kLP), u"6,000 LP");
    EXPECT_EQ(reward->GetChildByIndex(PWorldTourBonusReward::kLP)->GetTooltipDesc(),
              u"하위등급 자동달성으로  3,000 LP를 추가로 획득했습니다.");
    EXPECT_EQ(reward->GetChildByIndex(PWorldTourBonusReward::kItem)->GetTooltipDesc(),
              u"하위등급 자동달성으로 체력 회복제x3 아이템을 추가로 획득했습니다.");
    // A single group has no extra rewards, so the label carries no count of further items.
    ui.Do({"PWorldTourGradebonusPopup", {0, 0, 0, 3000, 60010}, {}});
    // The first bonus popup is still open, so the new one is found as the second of its class.
    auto* single = root->GetNthDescendant<PWorldTourGradebonusPopup>(1, true);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(ChildText(single->GetChildByIndex(PWorldTourGradebonusPopup::kReward), PWorldTourBonusReward::kLabel),
              u"체력 회복제x3");
    ui.Do({"CWorldTourBlessPopup", {2}, {}});
    auto* bless = root->GetNthDescendant<CWorldTourBlessPopup>(0, true);
    ASSERT_NE(bless, nullptr);
    EXPECT_EQ(ChildText(bless, CWorldTourBlessPopup::kTitle), u"축하 합니다!!");
    bless->OnChildBtnClicked(CPaneID::Make({CWorldTourBlessPopup::kOk}).get(), 0);
    // The OK button removes the popup from the pane tree at once, so the search finds none.
    EXPECT_EQ(root->GetNthDescendant<CWorldTourBlessPopup>(0, true), nullptr);
}

// ---- the pre-season

class worldtour_PreSeason : public worldtour_Lobby {
protected:
    void SetUp() override
    {
        // The base comes first because it resets the status to state 1; the pre-season state 3 set
        // at the end would otherwise be lost.
        worldtour_Lobby::SetUp();
        store = MakeEmptyStaticData();
        for (std::int32_t level = 0; level < 5; ++level) {
            SWorldTourPreSeasonEventMatchValues v;
            v.values[0] = level;
            v.values[1] = 60300 + level;
            v.values[2] = 1000 * (level + 1);
            v.values[3] = level + 2;
            store->m_preSeasonEventMatches.SetAt(level, v);
            SWorldTourPreSeasonAiTeam t;
            // The same 60300 + level as the match's second value, so each match has a team with
            // its number.
            t.id = 60300 + level;
            t.group = level;
            t.valueD = level;
            t.name = ZXStringW(u"팀");
            store->m_preSeasonAiTeams[level].Add(t);
        }
        // Rewards at 10, 20, 30 and 40 points give 100 LP per point. The highest, 40, is also the
        // goal named in the screen's description.
        for (std::int32_t p : {10, 20, 30, 40}) {
            SWorldTourPreSeasonReward r;
            r.values[0] = p;
            r.values[1] = 60010;
            r.values[2] = 100 * p;
            store->m_preSeasonRewards.Add(r);
        }
        Status().Set(SWorldTourStatus::kState, 3);
    }
    void TearDown() override
    {
        store.reset();
        worldtour_Lobby::TearDown();
    }
    CWorldTourPreSeason* OpenPreSeason()
    {
        return static_cast<CWorldTourPreSeason*>(SwitchToMainScreen(EMainScreen::WorldTourPreSeason));
    }
    std::unique_ptr<COBPermanentData> store;
};

// Each table holds ranges with a text, and the texts of the ranges that match are joined in table
// order, each after a space. Both ends of a range are tested as inclusive by the values below.
TEST_F(worldtour_PreSeason, TheAnalysisLine)
{
    SWorldTourPreSeasonAnalysis a;
    a.value1 = 20;
    a.value2 = 29;
    a.text = ZXStringW(u"절반");
    store->m_preSeasonAnalysis[0].Add(a);
    SWorldTourPreSeasonAnalysis b = a;
    b.value1 = 30;
    b.value2 = 40;
    b.text = ZXStringW(u"나중");
    store->m_preSeasonAnalysis[0].Add(b);
    SWorldTourPreSeasonAnalysis c = a;
    // Copied from the first entry, so it keeps that text while covering 100 to 200 in the second
    // table.
    c.value1 = 100;
    c.value2 = 200;
    store->m_preSeasonAnalysis[1].Add(c);
    EXPECT_EQ(MakePreSeasonAnalysisLine(*store, 25, 3, 1500), u" 절반");
    EXPECT_EQ(MakePreSeasonAnalysisLine(*store, 50, 3, 1500), u"");
    // 30 is the lower end of the second range and 150 falls in the other table's range, so both
    // texts appear, the first table's in front.
    EXPECT_EQ(MakePreSeasonAnalysisLine(*store, 30, 150, 1500), u" 나중 절반");
}

TEST_F(worldtour_PreSeason, TheBandsAndTheirReward)
{
    std::vector<SWorldTourPreSeasonReward> rewards(store->m_preSeasonRewards.begin(), store->m_preSeasonRewards.end());
    // Takes the current points, the best points, the rewards and whether to look for the next
    // reward. With best 20 the band 20 to 30 is next, so its reward, index 2, is chosen and that
    // band alone is marked.
    SPreSeasonBands b = MakePreSeasonBands(25, 20, rewards, true);
    ASSERT_EQ(b.bands.size(), 4u);
    EXPECT_EQ(b.rewardIndex, 2) << "the reward of 30";
    EXPECT_EQ(b.bands[2].rewardMark, 1);
    EXPECT_EQ(b.bands[1].rewardMark + b.bands[3].rewardMark, 0) << "one band at most";
    EXPECT_EQ(b.bands[3].kind, SWorldTourMainStatusPoint::kLast);
    EXPECT_EQ(b.bands[2].width, 103);
    // The best points decide, not the current 25: at 40 every reward has been passed and none is
    // left.
    EXPECT_EQ(MakePreSeasonBands(25, 40, rewards, true).rewardIndex, -1);
    // Rewards at 20 and 40 only, so some bands end without one. The index returned counts in this
    // shorter list, where 20 is entry 0.
    const std::vector<SWorldTourPreSeasonReward> sparse = {rewards[1], rewards[3]};
    b = MakePreSeasonBands(0, 5, sparse, true);
    EXPECT_EQ(b.rewardIndex, 0) << "the band 0..10 finds none; 10..20 takes 20";
    EXPECT_EQ(b.bands[1].rewardMark, 1);
    EXPECT_EQ(b.bands[0].rewardMark, 0);
    EXPECT_EQ(MakePreSeasonBands(25, 0, rewards, false).rewardIndex, -1) << "no search for a popup";
}

// A match below the stage reached is cleared, the one equal to it can be played and those above
// are locked. At stage 3, matches 0 to 2 are cleared, 3 is open and 4 is locked.
TEST_F(worldtour_PreSeason, EventMatchStates)
{
    EXPECT_EQ(PreSeasonEventMatchState(0, 0), EEventMatchState::Available);
    EXPECT_EQ(PreSeasonEventMatchState(0, 1), EEventMatchState::Locked);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(PreSeasonEventMatchState(3, s), EEventMatchState::Cleared) << s;
    EXPECT_EQ(PreSeasonEventMatchState(3, 3), EEventMatchState::Available);
    EXPECT_EQ(PreSeasonEventMatchState(3, 4), EEventMatchState::Locked);
    EXPECT_EQ(PreSeasonLevelLetter(4), u"A");
    // Letters exist for the levels from the table; past the highest, 4, the text is empty.
    EXPECT_EQ(PreSeasonLevelLetter(5), u"");
    EXPECT_EQ(PreSeasonProgress(), 0) << "no free data";
}

TEST_F(worldtour_PreSeason, TheScreenListsTheMatchesAndItsStartReply)
{
    // The best points are below the current ones on purpose: the next reward is 30 either way, but
    // the band marker and the reward search use different fields.
    Status().Set(SWorldTourStatus::kPoints, 25);
    Status().Set(SWorldTourStatus::kBestPoints, 20);
    CWorldTourPreSeason* screen = OpenPreSeason();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(ChildText(screen, CWorldTourPreSeason::kDescription).find(u"40점"), std::u16string::npos);
    auto* events = screen->GetChild<PWorldTourPreSeasonEventMatch>(CWorldTourPreSeason::kEventMatch);
    ASSERT_EQ(events->List()->Items().GetCount(), 5);
    // The list runs against the level order, so level 4 is the first row and level 0 the last.
    // With progress 0 level 0 alone can be played, which is why the challenge button shows in row
    // 4 and not in row 0.
    EXPECT_EQ(events->List()->Items()[0]->values[0], 4) << "the strongest first";
    CPane* last = events->List()->GetChildByIndex(4);
    EXPECT_TRUE(last->GetChildByIndex(PWorldTourPreSeasonEventMatchListItem::kChallenge)->IsVisible()) << "stage 0";
    EXPECT_FALSE(events->List()->GetChildByIndex(0)->GetChildByIndex(PWorldTourPreSeasonEventMatchListItem::kChallenge)->IsVisible());
    last->OnChildBtnClicked(CPaneID::Make({PWorldTourPreSeasonEventMatchListItem::kChallenge}).get(), 0);
    // The body is two little-endian 32-bit numbers, 8 and 0.
    EXPECT_EQ(LastBody(kWorldTourPreSeasonRequest), (std::vector<std::uint8_t> {8, 0, 0, 0, 0, 0, 0, 0}));
    auto* win = screen->GetChild<PWorldTourPreSeasonWinPoint>(CWorldTourPreSeason::kWinPoint);
    EXPECT_EQ(ChildText(win, PWorldTourPreSeasonWinPoint::kRewardTitle), u"승점  30점 보상");

    // An accepted start goes one of two ways by the stored pre-season value: -2 sends a pre-season
    // request and opens no dialog, while -1 opens matchmaking and sends none.
    struct Case {
        std::int32_t value;
        int requests, dialogs;
    } const cases[] = {{-2, 1, 0}, {-1, 0, 1}};
    for (Case const& c : cases) {
        // Cleared on every pass, so the count belongs to this reply and not to the challenge click
        // or the pass before.
        connection.sent.clear();
        Status().Set(SWorldTourStatus::kPreSeasonValue, c.value);
        CInPacket ok = U32Message(kWorldTourEnterReply, {0});
        screen->OnPacket(kWorldTourEnterReply, ok);
        EXPECT_EQ(Sent(kWorldTourPreSeasonRequest), c.requests) << c.value;
        CFindMatchDialog* d = FindOpenFindMatchDialog(nullptr);
        EXPECT_EQ(d != nullptr, c.dialogs == 1) << c.value;
        // An open dialog would be found by a later search and taken for the result of another
        // reply.
        if (d)
            d->Close();
    }
}

TEST_F(worldtour_PreSeason, TheRewardAndEndPopups)
{
    IWorldCupUi ui;
    // The values are the points passed, the item and the LP.
    ui.Do({"PWorldTourPreSeasonRewardPopup", {30, 60010, 3000}, {}});
    CPane* root = CPaneMan::PublishedRoot();
    auto* reward = root->GetNthDescendant<PWorldTourPreSeasonRewardPopup>(0, true);
    ASSERT_NE(reward, nullptr);
    // The end popup derives from the reward popup, so a search for the base class would also find
    // it; the cast makes sure the plain one was opened.
    EXPECT_EQ(dynamic_cast<PWorldTourPreSeasonEndPopup*>(reward), nullptr);
    EXPECT_EQ(ChildText(reward, PWorldTourPreSeasonRewardPopup::kText), u"승점  30점을 돌파했습니다.");
    reward->OnChildBtnClicked(CPaneID::Make({PWorldTourPreSeasonRewardPopup::kOk}).get(), 0);
    ui.Do({"PWorldTourPreSeasonEndPopup", {40, 60010, 5000}, {}});
    auto* end = root->GetNthDescendant<PWorldTourPreSeasonEndPopup>(0, true);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(ChildText(end, PWorldTourPreSeasonRewardPopup::kText), u"승점 40점을 모아 월드투어 정규시즌이 시작됩니다!")
        << "the end popup's text is the layout's";
    auto* bands = end->GetChild<PWorldTourPreSeasonWinPoint>(PWorldTourPreSeasonRewardPopup::kWinPoint);
    // The 5,000 comes from the pushed values. The reward table has 100 * 40 = 4000 LP at 40
    // points, so the panel inside the popup must not look the amount up there.
    EXPECT_EQ(ChildText(bands, PWorldTourPreSeasonWinPoint::kLP), u"5,000 LP");
}
