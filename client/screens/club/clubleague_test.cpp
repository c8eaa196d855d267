// The my-club panel's club league tab on its sample layouts: the pane by
// the league's state (a started league of three reset), the open and start
// notices once per league, the result popup by rank and prize, the entry
// (266 awaiting 318), the plays per opponent and the candidates of a match
// start (270), and the "no member" box.
#include "client/screens/club/clubleague.h"

#include "client/data/managers/session.h"
#include "client/screens/club/clubleaguepanes.h"
#include "client/screens/club/clublobby_test_support.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/common/panesearch.h"

namespace {

// The services that a test changes halfway are stubbed with lambdas holding this fixture, so a new
// value of matchAllowed counts from the next call without another SetUp.
class club_League : public club_Lobby {
protected:
    void SetUp() override
    {
        // The base goes first, so the stubs below replace whatever it puts into the same services.
        club_Lobby::SetUp();
        ClubLobbyServices().clubLeagueReturn = [] { return 1; };
        ClubLobbyServices().gameType = [] { return std::uint8_t {9}; };
        ClubLobbyServices().clearMatchReturn = [](std::int32_t, std::uint8_t) {};
        ClubLobbyServices().leagueName = [](std::int32_t) { return std::u16string(); };
        ClubLobbyServices().leagueMatchAllowed = [this](CPane*) { return matchAllowed; };
        ClubLobbyServices().openLeagueSearch = [this](CPane*) { ++searches; };
    }
    // A league of my club: entry period until the 1st, running until the
    // 5th; the test's clock is the 31st at noon.
    SClubLeague& League(int serial, int entries, bool started)
    {
        // Slot 0 of the model is filled in place and its reference returned, so a test can go on
        // editing the league and the tab sees the change at its next update. The reset on the next
        // line drops the entries and dates of an earlier call.
        SClubLeague& l = model.League(0);
        l = SClubLeague();
        l.head[0] = kMyClub;
        l.head[1] = static_cast<std::uint32_t>(serial);
        // The entry fee, which the entry question shows as 12,000LP. The next value is the prize
        // of the first place.
        l.values[1] = 12000;
        l.values[2] = 50000;
        // The start decides the stage against the clock: the 30th is already past, so the league
        // runs, while January 1st is still ahead, so entry is open.
        l.dates[1] = started ? Time(2026, 12, 30) : Time(2027, 1, 1);
        l.dates[2] = Time(2027, 1, 5);
        // The first entry is the user, so any count above 0 makes the user a participant. Tests
        // that need the user outside pass 0 and add the others themselves.
        for (int i = 0; i < entries; ++i)
            Entry(l, kMe + static_cast<std::uint32_t>(i), 0);
        return l;
    }
    // The character number is both the key of the entry and a field of the record. The two must
    // agree, because the tests look entries up by key while the candidates come from the records.
    static void Entry(SClubLeague& l, std::uint32_t csn, std::uint32_t points)
    {
        SClubLeagueRecord r;
        r.values[3] = csn;
        r.values[4] = points;
        r.name = u"감독";
        l.entries.SetAt(static_cast<int>(csn), r);
    }
    // May return null when the lobby has no such pane, hence the ASSERT_NE in the tests. Leagues
    // are mostly set after this call, so they show only after an update of the tab.
    PClubMyClubLeague* OpenTab(std::uint32_t grade = 3)
    {
        JoinClub(grade);
        Open();
        auto* myClub = lobby->GetChild<PClubMyClub>(kLobbyMyClub);
        return myClub ? myClub->GetChild<PClubMyClubLeague>(kMyClubLeagueTab) : nullptr;
    }
    bool matchAllowed = true;
    // Counts the openings of the match search, to tell a start that went through from a refused
    // one.
    int searches = 0;
};

} // namespace

TEST_F(club_League, ThePaneByTheLeaguesStateAndAStartedLeagueOfThreeReset)
{
    const SYSTEMTIME now = Time(2026, 12, 31, 12);
    // Filled by the rule. It must still be false after the calls below, since four participants
    // are just enough for a started league.
    bool reset = false;
    SClubLeague& l = League(4, 4, false);
    EXPECT_EQ(ClubRules::LeagueTabPane(l, kMyClub, now, reset), ClubRules::kLeagueEntryPane);
    EXPECT_EQ(ClubRules::LeagueTabPane(l, kMyClub + 1, now, reset), ClubRules::kLeagueNonePane) << "another club's";
    l.dates[1] = Time(2026, 12, 30);
    EXPECT_EQ(ClubRules::LeagueTabPane(l, kMyClub, now, reset), ClubRules::kLeagueInfoPane);
    EXPECT_FALSE(reset);
    // The end is one hour before the clock's noon. An ended league keeps the information pane,
    // which then has the final ranking to show.
    l.dates[2] = Time(2026, 12, 31, 11);
    EXPECT_EQ(ClubRules::LeagueTabPane(l, kMyClub, now, reset), ClubRules::kLeagueInfoPane) << "over";
    // A serial of -1 means no league, and it wins over the dates, which would still give the
    // information pane.
    l.head[1] = static_cast<std::uint32_t>(-1);
    EXPECT_EQ(ClubRules::LeagueTabPane(l, kMyClub, now, reset), ClubRules::kLeagueNonePane);

    // Through the tab: three participants of a started league.
    PClubMyClubLeague* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    // Three participants are one below the minimum of four, so the update both hides the league
    // and clears it in the model.
    League(5, 3, true);
    tab->UpdateAll();
    EXPECT_EQ(tab->Shown(), ClubRules::kLeagueNonePane);
    EXPECT_EQ(model.League(0).Stage(), -1) << "reset on the client";
    EXPECT_TRUE(tab->GetChildByIndex(ClubRules::kLeagueNonePane)->IsVisible());
    // One participant more and a new serial: the earlier reset must not keep the tab from showing
    // the next league.
    League(6, 4, true);
    tab->UpdateAll();
    EXPECT_EQ(tab->Shown(), ClubRules::kLeagueInfoPane);
}

TEST_F(club_League, TheOpenAndStartNoticesShowOncePerLeague)
{
    PClubMyClubLeague* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    // Opening the tab may already have sent requests of this type, so the checks count from here
    // and not from zero.
    const int before = Count(kFreeDataRequest);
    League(7, 2, false);
    // During a channel move neither the results nor the notices go out.
    CMyInfo::GetInstance()->m_moving = true;
    tab->UpdateAll();
    CMyInfo::GetInstance()->m_moving = false;
    EXPECT_EQ(Count(kFreeDataRequest), before) << "a channel move under way";
    tab->UpdateAll();
    ASSERT_EQ(Count(kFreeDataRequest), before + 1);
    // The seen record keeps the serial in arg2 and the kind of notice in arg3, 0 for open and 1
    // for start.
    EXPECT_EQ(freeData[kClubLeagueNoticeFreeData].arg2, 7);
    EXPECT_EQ(freeData[kClubLeagueNoticeFreeData].arg3, 0);
    tab->UpdateAll();
    EXPECT_EQ(Count(kFreeDataRequest), before + 1) << "once per league";

    // Started: the start notice, only to a participant.
    SClubLeague& l = League(7, 0, true);
    for (std::uint32_t csn : {kMe + 1, kMe + 2, kMe + 3, kMe + 4})
        Entry(l, csn, 0);
    tab->UpdateAll();
    EXPECT_EQ(Count(kFreeDataRequest), before + 1) << "not a participant";
    Entry(l, kMe, 0);
    tab->UpdateAll();
    ASSERT_EQ(Count(kFreeDataRequest), before + 2);
    EXPECT_EQ(freeData[kClubLeagueNoticeFreeData].arg3, 1);
    tab->UpdateAll();
    EXPECT_EQ(Count(kFreeDataRequest), before + 2);
    EXPECT_FALSE(ClubRules::LeagueNoticeDue(&freeData[kClubLeagueNoticeFreeData], kMyClub, 7, 1));
    // A new serial makes even the open notice due again, although the record already holds the
    // later kind 1.
    EXPECT_TRUE(ClubRules::LeagueNoticeDue(&freeData[kClubLeagueNoticeFreeData], kMyClub, 8, 0));
}

TEST_F(club_League, TheNoticeWaitsForTheTabAndShowsWhenTheTabIsChosen)
{
    ClubLobbyServices().clubLeagueReturn = [] { return 0; };
    PClubMyClubLeague* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    auto* myClub = lobby->GetChild<PClubMyClub>(kLobbyMyClub);
    ZRef<CPaneID> tabs = CPaneID::Make({kMyClubTabs});
    // Moves to another tab before the league exists, so the update below reaches a hidden league
    // tab.
    myClub->OnChildSelChanged(tabs.get(), kMyClubInfoTab);
    ASSERT_FALSE(tab->IsVisible());
    const int before = Count(kFreeDataRequest);
    League(7, 2, false);
    tab->UpdateAll();
    EXPECT_EQ(Count(kFreeDataRequest), before) << "not on screen";
    // No update is called here: choosing the tab must bring up the held notice by itself.
    myClub->OnChildSelChanged(tabs.get(), kMyClubLeagueTab);
    ASSERT_EQ(Count(kFreeDataRequest), before + 1) << "the tab chosen shows the notice";
    EXPECT_EQ(freeData[kClubLeagueNoticeFreeData].arg2, 7);
}

// Ranks count from 0 here: rank 0 with a prize is the winner, 1 to 3 with a prize the runner-up's
// popup. Rank 4, or any rank without a prize, falls to popup 3, and a result that is not final
// opens none.
TEST_F(club_League, TheResultPopupByRankAndPrize)
{
    struct Case {
        std::uint32_t final, rank, prize;
        int popup;
    } const cases[] = {
        {1, 0, 100, 1}, {1, 1, 100, 2}, {1, 3, 100, 2}, {1, 4, 100, 3}, {1, 2, 0, 3}, {1, 0, 0, 3}, {0, 0, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClubRules::LeagueResultPopup(c.final, c.rank, c.prize), c.popup) << c.rank << " " << c.prize;
    PClubMyClubLeague* tab = OpenTab();
    League(9, 4, true);
    // Only the serial of the second slot is set, which is enough for ShowResult to match a result
    // to it. Serial 9 is found in the first slot, 8 in the second and 10 in neither.
    model.League(1).head[1] = 8;
    EXPECT_EQ(tab->ShowResult(9, 1, 2, 0), 3);
    EXPECT_EQ(tab->ShowResult(8, 1, 0, 500), 1) << "the second league";
    EXPECT_EQ(tab->ShowResult(10, 1, 2, 0), 0) << "neither league: nothing opens";
}

TEST_F(club_League, EntryAsksWithTheFeeAndAwaitsItsAnswer)
{
    PClubMyClubLeague* tab = OpenTab();
    // The user is left out, so the pane offers the entry button, and the count of two comes from
    // the others alone.
    SClubLeague& l = League(11, 0, false);
    Entry(l, kMe + 1, 0);
    Entry(l, kMe + 2, 0);
    tab->UpdateAll();
    auto* entry = tab->GetChild<PClubMyClubLeagueSubscription>(ClubRules::kLeagueEntryPane);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->GetChildByIndex(kEntryApply)->IsVisible());
    EXPECT_EQ(Text(entry->GetChildByIndex(kEntryCount)), u"총 참가 신청자\t2명");
    ZRef<CPaneID> apply = CPaneID::Make({kEntryApply});
    // The question is put and answered within this call, so the request can be checked right after
    // it.
    entry->OnChildBtnClicked(apply.get(), 0);
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().find(u"12,000LP"), std::u16string::npos);
    ASSERT_EQ(Count(kClubLeagueEntryRequest), 1);
    const std::vector<std::uint8_t> body = Last(kClubLeagueEntryRequest);
    // Three 32-bit fields, low byte first: the club at 0, the league's serial at 4 and at 8
    // whether to enter (1) or cancel (0).
    ASSERT_EQ(body.size(), 12u);
    EXPECT_EQ(body[0] | body[1] << 8 | body[2] << 16, static_cast<int>(kMyClub));
    EXPECT_EQ(body[4], 11);
    EXPECT_EQ(body[8], 1);
    // Entered: the cancel asks and sends 0.
    Entry(l, kMe, 0);
    entry->UpdateAll();
    EXPECT_FALSE(entry->GetChildByIndex(kEntryApply)->IsVisible());
    EXPECT_TRUE(entry->GetChildByIndex(kEntryCancel)->IsVisible());
    ZRef<CPaneID> cancel = CPaneID::Make({kEntryCancel});
    entry->OnChildBtnClicked(cancel.get(), 0);
    ASSERT_EQ(Count(kClubLeagueEntryRequest), 2);
    EXPECT_EQ(Last(kClubLeagueEntryRequest)[8], 0);
}

TEST(ClubRules, PlaysPerOpponentAndTheCandidates)
{
    EXPECT_EQ(ClubRules::LeagueMaxPlays(10), 3);
    EXPECT_EQ(ClubRules::LeagueMaxPlays(11), 2);
    EXPECT_EQ(ClubRules::LeagueMaxPlays(20), 2);
    EXPECT_EQ(ClubRules::LeagueMaxPlays(21), 1);
    SClubLeague l;
    std::vector<SClubMemberInfo> members;
    // Six entries, 100 to 105, each but 102 and 104 there to fail one condition.
    for (std::uint32_t csn = 100; csn < 106; ++csn) {
        SClubLeagueRecord r;
        r.values[3] = csn;
        l.entries.SetAt(static_cast<int>(csn), r);
        if (csn == 105)
            continue; // not held by the model
        SClubMemberInfo m;
        // The offset of 1000 keeps the two numbers apart, so a candidate built with them swapped
        // would fail the check below.
        m.head[1] = csn + 1000;
        m.head[2] = csn;
        m.name = u"멤버";
        m.online = csn == 103 ? 0 : 1;
        members.push_back(m);
    }
    // 100 is the user, 101 has played twice, 103 is off line.
    const auto plays = [](std::uint32_t csn) { return csn == 101 ? 2u : 0u; };
    // With a limit of 2, the two plays against 101 are no longer fewer than the limit, so 101
    // drops out along with 100, 103 and 105.
    std::vector<ClubRules::SLeagueCandidate> c = ClubRules::LeagueCandidates(l, members, 100, 2, plays);
    std::vector<std::uint32_t> csns;
    for (const auto& x : c)
        csns.push_back(x.csn);
    // Sorted first, so the test does not depend on the order in which candidates are returned.
    std::sort(csns.begin(), csns.end());
    EXPECT_EQ(csns, (std::vector<std::uint32_t> {102, 104}));
    EXPECT_EQ(c[0].usn, c[0].csn + 1000);
    // A limit of 3 lets 101 back in, since 2 is below 3, which makes three candidates.
    c = ClubRules::LeagueCandidates(l, members, 100, 3, plays);
    EXPECT_EQ(c.size(), 3u);
    std::mt19937 random(7);
    // Only the set of candidates is compared: the shuffle may give any order but must neither lose
    // nor repeat one.
    ClubRules::ShuffleCandidates(c, random);
    csns.clear();
    for (const auto& x : c)
        csns.push_back(x.csn);
    std::sort(csns.begin(), csns.end());
    EXPECT_EQ(csns, (std::vector<std::uint32_t> {101, 102, 104})) << "the same candidates";
}

TEST_F(club_League, AMatchStartSendsTheCandidatesOrTellsThereIsNone)
{
    PClubMyClubLeague* tab = OpenTab();
    SClubLeague& l = League(12, 0, true);
    for (std::uint32_t i = 0; i < 6; ++i)
        Entry(l, kMe + i, 3);
    tab->UpdateAll();
    auto* info = tab->GetChild<PClubMyClubLeagueInfo>(ClubRules::kLeagueInfoPane);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->GetChildByIndex(kLeagueInfoStart)->IsVisible()) << "a participant";
    // A refused start must stop before the request and the search window; the single search
    // counted further down covers both calls.
    matchAllowed = false;
    EXPECT_FALSE(info->StartMatch());
    EXPECT_EQ(Count(kClubLeagueMatchRequest), 0);
    matchAllowed = true;
    ASSERT_TRUE(info->StartMatch());
    ASSERT_EQ(Count(kClubLeagueMatchRequest), 1);
    EXPECT_EQ(searches, 1);
    // The members on line of the fixture: 1, 3 and 5.
    const std::vector<std::uint8_t> body = Last(kClubLeagueMatchRequest);
    ASSERT_GE(body.size(), 4u);
    EXPECT_EQ(body[0], 3);

    // Everyone off line: the box, nothing sent.
    for (auto& p : model.Members())
        p.value.online = 0;
    EXPECT_FALSE(info->StartMatch());
    EXPECT_EQ(Count(kClubLeagueMatchRequest), 1);
    ASSERT_FALSE(told.empty());
    // Searching backwards from position 0 can match only at the very beginning, so this checks the
    // first line of the message and leaves the rest open.
    EXPECT_EQ(told.back().rfind(u"경기 가능한 멤버가 없습니다.\n", 0), 0u);
}

TEST_F(club_League, TheRunningLeaguesPrizesAndThePrizeRulesFromTheRankPane)
{
    PClubMyClubLeague* tab = OpenTab();
    SClubLeague& l = League(13, 4, true);
    // The second prize follows the first in the values. The third stays 0 and must give an empty
    // text, not a zero amount.
    l.values[ClubLeague::kLeaguePrize1 + 1] = 1500;
    tab->UpdateAll();
    auto* info = tab->GetChild<PClubMyClubLeagueInfo>(ClubRules::kLeagueInfoPane);
    ASSERT_NE(info, nullptr);
    auto* rank = info->GetChild<PClubMyClubLeagueInfoRank>(kLeagueInfoRank);
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(Text(rank->GetChildByIndex(kLeagueRankTitle)), u"상금");
    EXPECT_EQ(Text(rank->GetChildByIndex(kLeagueRankPlace1)->GetChildByIndex(1)), u"50,000 LP     ");
    EXPECT_EQ(Text(rank->GetChildByIndex(kLeagueRankPlace1 + 1)->GetChildByIndex(1)), u"1,500 LP     ");
    EXPECT_EQ(Text(rank->GetChildByIndex(kLeagueRankPlace1 + 2)->GetChildByIndex(1)), u"") << "no prize";

    // Its button shows the prize rules as a dialog.
    ScriptedModalLoop loop;
    loop.InstallModalLoop();
    // A failed ASSERT inside the lambda leaves only the lambda, and a step that is not run fails
    // nothing. The flag lets the test itself see that the dialog came up with its title.
    bool shown = false;
    // The dialog blocks the click that opens it, so what happens inside has to be scripted
    // beforehand, including the close that lets the click return.
    loop.Then([&] {
        auto* popup = FindTopmost<PClubLeagueRewardInfoPopup>(pm->GetRoot(), true);
        ASSERT_NE(popup, nullptr);
        shown = Text(popup->GetChildByIndex(kRewardTitle)) == u"클럽 리그 상금 규칙";
        ZRef<CPaneID> close = CPaneID::Make({kRewardClose});
        popup->OnChildBtnClicked(close.get(), 0);
    });
    ZRef<CPaneID> button = CPaneID::Make({kLeagueRankRewardInfo});
    EXPECT_EQ(rank->OnChildBtnClicked(button.get(), 0), 1);
    // Takes the scripted loop out before the local object behind it goes away.
    SetModalLoop({});
    EXPECT_TRUE(shown);
}

TEST_F(club_League, TheStandingsRankPageAndSortByTheirColumns)
{
    PClubMyClubLeague* tab = OpenTab();
    SClubLeague& l = League(13, 0, true);
    // Twenty entries, the user first with 40 points; the second and third
    // tied; the last without a game.
    for (std::uint32_t i = 0; i < 20; ++i) {
        // Gives 40, 38, 38, 34 and so on down to 4 for entry 18 and 0 for the last. Entry 2 would
        // get 36 by the formula and is raised to 38 for the tie.
        const std::uint32_t points = i == 19 ? 0 : i == 2 ? 38 : 40 - 2 * i;
        Entry(l, kMe + i, points);
        SClubLeagueRecord& r = *l.entries.Lookup(static_cast<int>(kMe + i));
        // The games played. Zero games, not zero points, is what turns the rank into "-".
        r.values[5] = i == 19 ? 0 : 5;
        // The goal difference is a signed number kept in an unsigned field; the cell must show -3
        // and not a huge positive value.
        r.values[11] = static_cast<std::uint32_t>(-3);
    }
    // Looks like markup on purpose: the cell must print the tags and not apply them.
    l.entries.Lookup(static_cast<int>(kMe + 3))->name = u"<b>굵게";
    tab->UpdateAll();
    auto* info = tab->GetChild<PClubMyClubLeagueInfo>(ClubRules::kLeagueInfoPane);
    ASSERT_NE(info, nullptr);
    PClubMyClubLeagueInfoList* list = info->List();
    ASSERT_NE(list, nullptr);
    // Hands a packet straight to the information pane. A negative kind sends the bare type;
    // otherwise a time and the kind follow, as the club event has them.
    const auto deliver = [info](std::uint16_t type, std::int32_t kind) {
        CSendPacket out(type);
        if (kind >= 0) {
            WriteTime(out, Time(2026, 12, 31));
            out.WriteU32(static_cast<std::uint32_t>(kind));
        }
        CInPacket in(out);
        // Takes the type off the front, so that OnPacket starts reading at the body.
        in.ReadU16();
        info->OnPacket(type, in);
    };
    // The standings fill on the league's record (316), not on an update.
    EXPECT_EQ(list->ItemCount(), 0);
    deliver(kClubLeagueRecordMessage, -1);
    EXPECT_EQ(list->ItemCount(), 20);
    EXPECT_EQ(list->Rows(), kLeagueInfoRows);
    // Twenty entries at 18 rows a page leave two for the second page.
    EXPECT_EQ(list->GetPageCount(), 2);
    const auto cell = [list](int row, int column) { return Text(list->GetChildByIndex(row)->GetChildByIndex(column)); };
    EXPECT_EQ(cell(0, kLeagueRowRank), u"1");
    EXPECT_EQ(cell(0, kLeagueRowPoints), u"40");
    // Tied entries share a rank and the next one skips: 40, 38, 38, 34 give 1, 2, 2, 4.
    EXPECT_EQ(cell(1, kLeagueRowRank), u"2");
    EXPECT_EQ(cell(2, kLeagueRowRank), u"2") << "tied";
    EXPECT_EQ(cell(3, kLeagueRowRank), u"4");
    EXPECT_EQ(cell(3, kLeagueRowName), u"<b>굵게") << "a name shows as it is";
    EXPECT_EQ(cell(0, 9), u"-3");
    auto* mine = dynamic_cast<CTxtCtrl*>(list->GetChildByIndex(0)->GetChildByIndex(kLeagueRowName));
    auto* theirs = dynamic_cast<CTxtCtrl*>(list->GetChildByIndex(1)->GetChildByIndex(kLeagueRowName));
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->m_fontColor, kOwnRowColour);
    EXPECT_EQ(theirs->m_fontColor, kOtherRowColour);
    PPrevNext* pager = info->GetChild<PPrevNext>(kLeagueInfoPager);
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(Text(pager->GetChildByIndex(2)), u"1/2");
    GrabRoot("club_league_standings.png");
    // The period ends 180 s before the league's end (Python's datetime:
    // datetime(2027, 1, 5) - timedelta(seconds=180) is 2027-01-04 23:57).
    EXPECT_EQ(Text(info->GetChildByIndex(kLeagueInfoPeriod)), u"2026.12.30 ~ 2027.01.04");

    // The points' header: a first press sorts largest first, the next
    // smallest first, where the entry without a game shows "-".
    ZRef<CPaneID> points = CPaneID::Make({3});
    info->OnChildBtnClicked(points.get(), 0);
    EXPECT_EQ(cell(0, kLeagueRowPoints), u"40");
    info->OnChildBtnClicked(points.get(), 0);
    EXPECT_EQ(cell(0, kLeagueRowPoints), u"0");
    // The rank belongs to the entry and not to its row, so the reversed list begins with "-" and
    // not with 1. Next comes entry 18 with 40 - 36 = 4 points.
    EXPECT_EQ(cell(0, kLeagueRowRank), u"-");
    EXPECT_EQ(cell(1, kLeagueRowPoints), u"4");

    // A member gone (the club event, kind 1) fills them again; other
    // events leave them.
    l.entries.RemoveKey(static_cast<int>(kMe + 5));
    deliver(kClubNotifyMessage, 15);
    // The league already has 19 entries, but the list still holds its 20 because this kind of
    // event does not refill it.
    EXPECT_EQ(list->ItemCount(), 20);
    deliver(kClubNotifyMessage, 1);
    EXPECT_EQ(list->ItemCount(), 19);
    // Nineteen is still one more than a page holds, so the second page stays with a single row.
    EXPECT_EQ(list->GetPageCount(), 2);
}
