// The fellowship lobby: its arrangements and slides, the echoes that take
// the user to the list, the season notices, and the screen on the sample
// layout with the fellowship road's answers.
#include "client/screens/fellowship/fellowship.h"
#include "client/screens/fellowship/fellowshipinfo.h"
#include "client/screens/fellowship/fellowshiplist.h"

#include "client/core/framework/zutil.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/session.h"
#include "client/screens/fellowship/fellowship_test_support.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/switches.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/graph.h"
#include "tools/testserver/core/wire.h"
#include "tools/testserver/fellowship/fellowshiproad.h"

#include <gtest/gtest.h>

namespace {

using FsList = std::vector<int>;

// Fills just the id, the dates and the first region entry; everything else in the season keeps its
// default. The notice cases below therefore differ by id and dates alone.
Fellowship::Season FsSeason(int id, SYSTEMTIME start, SYSTEMTIME end)
{
    Fellowship::Season s;
    s.id = id;
    s.start = start;
    s.end = end;
    s.regions[0] = 1;
    return s;
}

// Noon of the given day. FsDay(2027, 3, 10) is the same moment the suite's SetUp gives the test
// host as server time.
SYSTEMTIME FsDay(int y, int m, int d) { return MakeSystemTime(y, m, d, 12, 0, 0, 0); }

} // namespace

TEST(fellowship_Screen, SlidesBetweenTheArrangements)
{
    // The lists hold child indices of the screen. Arrangement 1 owns panes 4, 5 and 6, arrangement
    // 2 owns pane 2 and arrangement 3 pane 3, so each row expects the target's panes to come in
    // and the source's to go out: 3 to 2 gives in {2}, out {3}.
    struct Case {
        int from, to;
        FsList in, out;
    } const cases[] = {
        {2, 1, {4, 5, 6}, {2}}, {3, 1, {4, 5, 6}, {3}}, {1, 2, {2}, {4, 5, 6}},
        {3, 2, {2}, {3}},       {1, 3, {3}, {4, 5, 6}}, {2, 3, {3}, {2}},
    };
    for (const Case& c : cases) {
        const SFellowshipSlide s = FellowshipSlide(c.from, c.to);
        EXPECT_EQ(s.in, c.in) << c.from << "->" << c.to;
        EXPECT_EQ(s.out, c.out) << c.from << "->" << c.to;
        // A change between two of the arrangements 1 to 3 moves panes by sliding, so none may be
        // listed for plain hiding.
        EXPECT_TRUE(s.hide.empty());
    }
    // Out of the waiting arrangement nothing slides out.
    EXPECT_EQ(FellowshipSlide(0, 1).in, (FsList {4, 5, 6}));
    EXPECT_TRUE(FellowshipSlide(0, 1).out.empty());
    // Back to the waiting arrangement the panes of arrangement 1 land in the hide list instead,
    // the counterpart of the empty out list above.
    EXPECT_EQ(FellowshipSlide(1, 0).hide, (FsList {4, 5, 6}));
}

TEST(fellowship_Screen, EchoesThatLeadToTheList)
{
    // The own csn is 1001 in all rows. Sub 1 leads to the list whenever it succeeded, whoever sent
    // it; sub 5 needs the own csn as target, so {9, 1001} leaves and {1001, 9} stays; sub 10 needs
    // it as sender; sub 3 stays even with the own csn in both places.
    struct Case {
        std::uint8_t ok, sub;
        std::uint32_t csn, target;
        bool leaves;
    } const cases[] = {
        {1, 1, 9, 0, true},   {0, 1, 9, 0, false},  {1, 5, 9, 1001, true}, {1, 5, 1001, 9, false},
        {1, 10, 1001, 0, true}, {1, 10, 9, 0, false}, {1, 3, 1001, 1001, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FellowshipEchoLeaves(c.ok, c.sub, c.csn, c.target, 1001), c.leaves)
            << int(c.sub) << " " << c.csn << " " << c.target;
}

TEST(fellowship_Screen, SeasonNoticesOncePerRun)
{
    // An all-zero date stands for no reference date, which lets the start notice through. The
    // later case with 1 February 2027 is after the start of 1 January and holds it back.
    const SYSTEMTIME zero {};
    const SYSTEMTIME now = FsDay(2027, 3, 10);
    // Both seasons carry id 3 and differ in their dates: on 10 March 2027 the first is in progress
    // and the second has been over since June 2026. The third argument of the calls is compared
    // with these ids, 3 being the current season and 2 the previous one.
    const Fellowship::Season running = FsSeason(3, FsDay(2027, 1, 1), FsDay(2027, 6, 1));
    const Fellowship::Season ended = FsSeason(3, FsDay(2026, 1, 1), FsDay(2026, 6, 1));
    const Fellowship::Season previous = FsSeason(2, FsDay(2025, 1, 1), FsDay(2025, 6, 1));
    SFellowshipNoticeFlags none;
    SFellowshipNotices n = DecideFellowshipNotices(&running, &previous, 3, zero, now, none);
    EXPECT_TRUE(n.showStart);
    EXPECT_FALSE(n.showEnd);
    EXPECT_FALSE(n.askResult);
    n = DecideFellowshipNotices(&ended, &previous, 3, zero, now, none);
    EXPECT_TRUE(n.showEnd);
    EXPECT_FALSE(n.showStart);
    // The region lists still of the previous season: its result is asked.
    n = DecideFellowshipNotices(&ended, &previous, 2, zero, now, none);
    EXPECT_FALSE(n.showEnd);
    EXPECT_TRUE(n.askResult);
    // With all three flags set nothing may come up again, which is what limits each notice to one
    // showing per run.
    SFellowshipNoticeFlags shown;
    shown.startShown = shown.endShown = shown.resultShown = true;
    n = DecideFellowshipNotices(&running, &previous, 2, zero, now, shown);
    EXPECT_FALSE(n.showStart || n.showEnd || n.askResult);
    // A reference date after the season's start: no start notice.
    n = DecideFellowshipNotices(&running, &previous, 3, FsDay(2027, 2, 1), now, none);
    EXPECT_FALSE(n.showStart);
    // Without a previous season the start notice is held back too, although the season itself is
    // in progress.
    EXPECT_FALSE(DecideFellowshipNotices(&running, nullptr, 3, zero, now, none).showStart);
}

class fellowship_ScreenPane : public FellowshipSuite {
protected:
    bool Shown(CFellowship* s, int child) { return s->GetChildByIndex(child)->IsVisible(); }
};

TEST_F(fellowship_ScreenPane, AUserWithoutAFellowshipSeesTheList)
{
    // Opened without a SetOwnMember call before it, which is what makes this a user without a
    // fellowship.
    CFellowship* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ViewKind(), kFellowshipViewList);
    EXPECT_FALSE(screen->WaitingMode());
    EXPECT_TRUE(Shown(screen, CFellowship::kList));
    EXPECT_TRUE(Shown(screen, CFellowship::kInfo));
    EXPECT_FALSE(Shown(screen, CFellowship::kChat));
    EXPECT_EQ(Sent(49), 1);
    EXPECT_EQ(Sent(83), 1);
    EXPECT_EQ(Sent(157), 2) << "the season, and the list's board its first page";
    // LastBody looks at the newest 157, here the board's page request and not the season's.
    EXPECT_EQ(LastBody(157), (std::vector<std::uint8_t> {5, 0, 14}));
    EXPECT_EQ(LastBody(49).back(), 2);
}

TEST_F(fellowship_ScreenPane, AMemberWaitsForTheOwnFellowshipAndSlidesToTheListWhenDismissed)
{
    // The member record has to be set before Open(), because the screen picks its first
    // arrangement while it opens. With the record in place but no team data yet, that is the
    // waiting one.
    SetOwnMember(ob2test::kFirstSampleFellowship, 3);
    CFellowship* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ViewKind(), kFellowshipViewWaiting);
    EXPECT_TRUE(screen->WaitingMode());
    EXPECT_EQ(Sent(157), 3) << "the own fellowship, the season, the board's first page";

    CInPacket season = Incoming([] {
        CSendPacket p;
        const ob2test::OutMessage m = ob2test::MakeFellowshipSeasonInfo();
        p.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size()));
        return p;
    }());
    // The first two bytes, the kind of answer and its result, are taken off here, since
    // OnSeasonInfo starts reading behind them.
    season.ReadU8();
    season.ReadU8();
    // The model reports messages through this interface; the empty override lets it do so without
    // a dialog.
    struct FsUi : CFellowshipClient::SReplyUi {
        void ShowMessage(const std::u16string&) override {}
    } ui;
    // The season goes straight into the model, because Deliver hands a message to the pane alone.
    // It has to be there before the team message arrives, or the start notice checked below would
    // have no season to announce.
    CFellowshipClient::GetInstance()->OnSeasonInfo(season, ui);

    Deliver(screen, ob2test::MakeFellowshipWholeTeam(ob2test::kFirstSampleFellowship));
    EXPECT_EQ(screen->ViewKind(), kFellowshipViewOwn);
    EXPECT_TRUE(Shown(screen, CFellowship::kChampionship));
    EXPECT_TRUE(Shown(screen, CFellowship::kChat));
    EXPECT_TRUE(Shown(screen, CFellowship::kUser));
    EXPECT_FALSE(Shown(screen, CFellowship::kList));
    EXPECT_TRUE(FellowshipNoticeFlags().startShown) << "season 3 runs on the server's day";
    // The same kind again does nothing.
    screen->SetViewKind(kFellowshipViewOwn, true);
    // Had the repeated call been carried out, the previous kind would now be the own arrangement
    // as well.
    EXPECT_EQ(screen->PreviousViewKind(), kFellowshipViewWaiting);

    // Another member's dismissal keeps the view; the own one slides.
    const auto dismissal = [](std::uint32_t target) {
        ob2test::Writer w;
        w.U8(0).U32(68201).U32(68301).U32(ob2test::kFirstSampleFellowship).U8(5).U32(0).U32(target).U32(3);
        return ob2test::OutMessage::Make(191, w.bytes());
    };
    Deliver(screen, dismissal(68399));
    EXPECT_EQ(screen->ViewKind(), kFellowshipViewOwn);
    // The clock is read before the message because the slide runs inside Deliver: when that call
    // returns, the view is already the list and at least kFellowshipSlideMs must have passed.
    const int before = COBGraph::Instance()->GetClock();
    // 68302 is the user id that SetUp gives the local user.
    Deliver(screen, dismissal(68302));
    EXPECT_EQ(screen->ViewKind(), kFellowshipViewList);
    EXPECT_GE(COBGraph::Instance()->GetClock() - before, kFellowshipSlideMs) << "the slide ran its time";
    EXPECT_TRUE(Shown(screen, CFellowship::kList));
    EXPECT_FALSE(Shown(screen, CFellowship::kChat));
    EXPECT_FALSE(Shown(screen, CFellowship::kUser));
}

namespace {

std::u16string FsText(CPane* pane, int child)
{
    // The cast gives null both for a missing child and for one of another class. The marker text
    // then makes the comparison fail with something readable.
    auto* t = dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child));
    return t ? t->GetText() : std::u16string(u"(no text control)");
}

} // namespace

TEST_F(fellowship_ScreenPane, TheInformationAreaByMembership)
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    // No fellowship: the none pane with its create button.
    CFellowship* screen = Open();
    ASSERT_NE(screen, nullptr);
    auto* info = screen->GetChild<PFellowshipInfo>(CFellowship::kInfo);
    ASSERT_NE(info, nullptr);
    CPane* none = info->GetChildByIndex(PFellowshipInfo::kNone);
    EXPECT_TRUE(none->IsVisible());
    EXPECT_FALSE(info->GetChildByIndex(PFellowshipInfo::kJoin)->IsVisible());
    EXPECT_EQ(FsText(none, PFellowshipInfoNone::kMessage),
              u"가입한 원정대가 없습니다.\n\n원정대를 직접 만드시거나\n\n다른 원정대에 가입하세요.");
    EXPECT_TRUE(none->GetChildByIndex(PFellowshipInfoNone::kCreate)->IsVisible());

    // A member whose fellowship has not come: no create button.
    SetOwnMember(ob2test::kFirstSampleFellowship, 3);
    // With the waiting mode off, a member without team data gets the connection message instead of
    // a pane that is still waiting. UpdateAll makes the area read the changed record, a step
    // repeated after each change below.
    info->waitingMode = false;
    info->UpdateAll();
    EXPECT_EQ(FsText(none, PFellowshipInfoNone::kMessage), u"원정대 서버에 연결할 수 없습니다.");
    EXPECT_FALSE(none->GetChildByIndex(PFellowshipInfoNone::kCreate)->IsVisible());

    // A pending application whose fellowship's data is kept: the join pane,
    // and its button withdraws (156 {id, 11}).
    SetOwnMember(ob2test::kFirstSampleFellowship, 1);
    struct FsUi : CFellowshipClient::SReplyUi {
        void ShowMessage(const std::u16string&) override {}
    } ui;
    ob2test::Bytes wire(ob2test::MakeFellowshipTeamData(ob2test::kFirstSampleFellowship).payload);
    // The four bytes skipped are the message id, two bytes, then the kind of answer and its
    // result. What remains is the body as OnInfoAnswer expects it.
    CInPacket data = CInPacket::FromPayload(wire.data() + 4, wire.size() - 4);
    // The 1 names a team data answer, the value the championship area knows as kFcsTeamDataAnswer.
    // The name shown in the join pane comes from this record.
    model->OnInfoAnswer(1, data, ui);
    info->UpdateAll();
    auto* join = info->GetChild<PFellowshipInfoJoin>(PFellowshipInfo::kJoin);
    ASSERT_NE(join, nullptr);
    EXPECT_TRUE(join->IsVisible());
    EXPECT_FALSE(none->IsVisible());
    EXPECT_EQ(join->fellowshipId, ob2test::kFirstSampleFellowship);
    EXPECT_EQ(FsText(join, PFellowshipInfoJoin::kName), u"Abc 독수리");
    EXPECT_EQ(FsText(join, PFellowshipInfoJoin::kStatus), u"가입승인을 기다리고있습니다.");
    // Earlier steps may have sent 156 already, so the click is measured as one message more than
    // before.
    const int before = Sent(156);
    join->OnChildBtnClicked(CPaneID::Make({PFellowshipInfoJoin::kButton}).get(), 0);
    ASSERT_EQ(Sent(156), before + 1);
    // The id is little-endian: 05 0A 01 00 reads as 0x00010A05, which is 68101.
    EXPECT_EQ(LastBody(156), (std::vector<std::uint8_t> {0x05, 0x0A, 0x01, 0x00, 11}));

    // Refused, the data gone: the refused text still shows.
    model->ResetSeasonData();
    SetOwnMember(ob2test::kFirstSampleFellowship, 2);
    info->UpdateAll();
    EXPECT_TRUE(join->IsVisible());
    // Searched for and not compared whole, so the status may hold more text around the refusal.
    EXPECT_NE(FsText(join, PFellowshipInfoJoin::kStatus).find(u"가입승인이 거부되었습니다."), std::u16string::npos);
}

TEST_F(fellowship_ScreenPane, TheOwnFellowshipsInformation)
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    SetOwnMember(ob2test::kFirstSampleFellowship, 3);
    CFellowship* screen = Open();
    ASSERT_NE(screen, nullptr);
    ob2test::Bytes wire(ob2test::MakeFellowshipWholeTeam(ob2test::kFirstSampleFellowship).payload);
    CInPacket team = CInPacket::FromPayload(wire.data() + 4, wire.size() - 4);
    // The model needs the team for the texts of the pane, and the screen needs the same message to
    // leave the waiting arrangement, hence the two deliveries. The callback receives what the
    // model wants to send and drops it.
    model->OnTeamInfo(team, 68302, [](const CSendPacket&) {});
    Deliver(screen, ob2test::MakeFellowshipWholeTeam(ob2test::kFirstSampleFellowship));
    ASSERT_EQ(screen->ViewKind(), kFellowshipViewOwn);
    auto* info = screen->GetChild<PFellowshipInfo>(CFellowship::kInfo);
    CPane* be = info->GetChildByIndex(PFellowshipInfo::kBe);
    EXPECT_TRUE(be->IsVisible());
    EXPECT_EQ(FsText(be, PFellowshipInfoBe::kName), u"Abc 독수리");
    EXPECT_EQ(FsText(be, PFellowshipInfoBe::kMembers), u"2명") << "no applicants, no count of them";
    EXPECT_EQ(FsText(be, PFellowshipInfoBe::kOwnScore), u"80점, 2위");
    EXPECT_FALSE(be->GetChildByIndex(PFellowshipInfoBe::kManageButton)->IsVisible()) << "grade 3";
    EXPECT_TRUE(be->GetChildByIndex(PFellowshipInfoBe::kNoRegion)->IsVisible());
    // Rank 0 means no rank and becomes words; a real rank is shown as a coloured number.
    EXPECT_EQ(FellowshipRankText(0, true), u"순위없음");
    EXPECT_EQ(FellowshipRankText(3, true), u" <font color='lightblue'>3</font>위");
    // The ranking button switches to the list and back.
    be->OnChildBtnClicked(CPaneID::Make({PFellowshipInfoBe::kRankingButton}).get(), 0);
    EXPECT_EQ(screen->ViewKind(), kFellowshipViewList);
    be->OnChildBtnClicked(CPaneID::Make({PFellowshipInfoBe::kRankingButton}).get(), 0);
    EXPECT_EQ(screen->ViewKind(), kFellowshipViewOwn);
    // On the list, the list window's close button goes back to the own
    // fellowship; without a fellowship it leaves the list standing.
    be->OnChildBtnClicked(CPaneID::Make({PFellowshipInfoBe::kRankingButton}).get(), 0);
    ASSERT_EQ(screen->ViewKind(), kFellowshipViewList);
    auto* list = screen->GetChild<PFellowshipList>(CFellowship::kList);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->CloseButton(), nullptr);
    // The button's pane is the window's, so a click on it reaches the window.
    EXPECT_TRUE(CPaneID::Match(list->CloseButton()->GetPaneID(), CPaneID::Append(list->GetPaneID(), kCloseButtonIndex).get()));
    // The 1 says the click was handled. The same is expected below when there is no own fellowship
    // to return to.
    EXPECT_EQ(list->OnChildBtnClicked(CPaneID::Make({kCloseButtonIndex}).get(), 0), 1);
    EXPECT_EQ(screen->ViewKind(), kFellowshipViewOwn);
    be->OnChildBtnClicked(CPaneID::Make({PFellowshipInfoBe::kRankingButton}).get(), 0);
    // Membership is cleared while the list stands open, so that closing it has no own arrangement
    // to go back to.
    CFellowshipClient::GetInstance()->SetMember(Fellowship::Member {});
    EXPECT_EQ(list->OnChildBtnClicked(CPaneID::Make({kCloseButtonIndex}).get(), 0), 1);
    EXPECT_EQ(screen->ViewKind(), kFellowshipViewList);
    EXPECT_TRUE(list->IsVisible());
}
