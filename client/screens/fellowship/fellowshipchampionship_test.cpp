// The championship area's rules, the match start popup, the waiting room's
// fellowship panel and the region selection's zoom, flight and panel
// placement, on the sample layouts with the fellowship road's world.
#include "client/screens/lobby/home/lobbyscreens.h"
#include "client/screens/fellowship/fellowshipchampionship.h"
#include "client/screens/fellowship/fellowshipselect.h"

#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/userteaminfo.h"
#include "client/handlers/fellowshipmessages.h"
#include "client/screens/fellowship/fellowship_test_support.h"
#include "client/screens/rooms/findmatch.h"
#include "client/ui/controls/comboctrl.h"
#include "tools/testserver/fellowship/fellowshiproad.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// A reply sink that drops every message, so an answer can be applied to the model without a
// message box appearing or being counted.
struct FcUi : CFellowshipClient::SReplyUi {
    void ShowMessage(const std::u16string&) override {}
};

// Builds a season from its dates alone. The state keeps the type's default, which the frame rules
// treat as not closed, and all regions get the same value so that no case depends on which of them
// is picked.
Fellowship::Season FcSeason(SYSTEMTIME start, SYSTEMTIME end, int id = 3)
{
    Fellowship::Season s;
    s.id = id;
    s.start = start;
    s.end = end;
    for (std::uint32_t& r : s.regions)
        r = 1;
    return s;
}

// Feeds one of the road's answers straight into the client model. Byte 2 of the payload is the
// answer's kind and picks the handler; the reader starts at byte 4, so handlers see only the
// fields after the head and must be told the kind when they need it, as OnInfoAnswer is.
void FcApply(const ob2test::OutMessage& m)
{
    FcUi ui;
    ob2test::Bytes wire(m.payload);
    CInPacket in = CInPacket::FromPayload(wire.data() + 4, wire.size() - 4);
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    // The id 68302 passed with a kind 2 answer has to stay equal to the user in the fixture's
    // leader case, and whatever the model wants to send in response is dropped.
    if (wire[2] == 0)
        model->OnSeasonInfo(in, ui);
    else if (wire[2] == 2)
        model->OnTeamInfo(in, 68302, [](const CSendPacket&) {});
    else
        model->OnInfoAnswer(wire[2], in, ui);
}

} // namespace

// The season spans 30 whole days. At noon on 31 March the time until the end is minus half a day,
// which truncates to 0 and gives 1 day left; rounding down would give 0. The same holds for the
// day number half a day before the start. At an exact midnight both counts step together: 2 March
// is day 2 with 29 whole days ahead, so 30 left.
TEST(fellowship_Championship, DayCounterTruncatesTowardZero)
{
    const SYSTEMTIME start = MakeSystemTime(2027, 3, 1, 0, 0, 0, 0), end = MakeSystemTime(2027, 3, 31, 0, 0, 0, 0);
    struct Case {
        SYSTEMTIME now;
        int day, left;
    } const cases[] = {
        {MakeSystemTime(2027, 3, 1, 0, 0, 1, 0), 1, 30},    // a second in
        {MakeSystemTime(2027, 3, 1, 23, 59, 59, 0), 1, 30}, // before the first midnight
        {MakeSystemTime(2027, 3, 2, 0, 0, 0, 0), 2, 30},
        {MakeSystemTime(2027, 3, 30, 23, 59, 59, 0), 30, 1}, // a second before the end
        {MakeSystemTime(2027, 3, 31, 0, 0, 0, 0), 31, 1},
        {MakeSystemTime(2027, 3, 31, 12, 0, 0, 0), 31, 1}, // past the end: toward zero
        {MakeSystemTime(2027, 2, 28, 12, 0, 0, 0), 1, 31},  // before the start: toward zero
    };
    for (const Case& c : cases) {
        const auto [day, left] = FellowshipSeasonDay(c.now, start, end);
        EXPECT_EQ(day, c.day) << c.now.wDay << " " << c.now.wHour;
        EXPECT_EQ(left, c.left) << c.now.wDay << " " << c.now.wHour;
    }
}

// Windows are in seconds of the day. A start is cut down to its hour (80000 is 22:13 and shows
// 22), while an end one minute short of an hour shows the next one: 14340 is 3:59 and shows 4,
// 86340 shows 24. An end that is already a full hour stays, so 3600 shows 1.
TEST(fellowship_Championship, EntryHoursListTheWindowsAsComputed)
{
    const std::u16string head = u"지금 원정대 경기에 입장할 수 없습니다.";
    EXPECT_EQ(FellowshipEntryHoursText(nullptr), head);
    const std::vector<Fellowship::MatchWindow> none;
    EXPECT_EQ(FellowshipEntryHoursText(&none), head);
    // The last two windows pin that nothing is normalised: one whose end lies before its start is
    // listed as 4 to 1, and an end past midnight shows as 25, not 1. A null list and an empty one
    // both give the bare refusal.
    const std::vector<Fellowship::MatchWindow> windows {{7200, 14340}, {0, 86340}, {14400, 3600}, {80000, 90000}};
    EXPECT_EQ(FellowshipEntryHoursText(&windows),
              head + u"입장할 수 있는 시간:\n2 시부터 - 4 시까지\n0 시부터 - 24 시까지\n4 시부터 - 1 시까지\n"
                     u"22 시부터 - 25 시까지\n");
}

// Each row after the first changes a single input of the playing case, so a failure points at the
// rule that broke. Membership and a running season decide whether anything shows; the region then
// decides the chosen content, and the hours affect the enter button alone.
TEST(fellowship_Championship, FrameRulesAndNoneTexts)
{
    const SYSTEMTIME now = MakeSystemTime(2027, 3, 10, 12, 0, 0, 0);
    const Fellowship::Season running =
        FcSeason(MakeSystemTime(2027, 3, 1, 0, 0, 0, 0), MakeSystemTime(2027, 3, 31, 0, 0, 0, 0));
    const Fellowship::Season later =
        FcSeason(MakeSystemTime(2027, 4, 5, 0, 0, 0, 0), MakeSystemTime(2027, 4, 30, 0, 0, 0, 0));
    // The copy keeps dates that contain the test's time, so the state by itself has to close the
    // season.
    Fellowship::Season closed = running;
    closed.state = Fellowship::Season::kClosedState;
    struct Case {
        const char* name;
        std::uint32_t region;
        const Fellowship::Season* season;
        bool member, canPlay;
        SFellowshipFrameState state;
    } const cases[] = {
        {"playing now", 0, &running, true, true, {true, true, true}},
        {"outside the hours", 0, &running, true, false, {true, false, true}},
        {"no region chosen", 8, &running, true, true, {false, false, true}},
        {"not a member", 0, &running, false, true, {false, false, false}},
        {"no season", 0, nullptr, true, true, {false, false, false}},
        {"not started", 0, &later, true, true, {false, false, false}},
        {"closed", 0, &closed, true, true, {false, false, false}},
    };
    for (const Case& c : cases) {
        const SFellowshipFrameState s = FellowshipFrameState(c.region, c.season, now, c.member, c.canPlay);
        EXPECT_EQ(s.selShown, c.state.selShown) << c.name;
        EXPECT_EQ(s.enterShown, c.state.enterShown) << c.name;
        EXPECT_EQ(s.regionShown, c.state.regionShown) << c.name;
    }
    EXPECT_EQ(FellowshipNoneText(nullptr, now), u"");
    EXPECT_EQ(FellowshipNoneText(&closed, now), u"현재 개최 중인 챔피언쉽이 없습니다.");
    // The next opening date is added for a season that has yet to start. The closed season above
    // has started already and gets the first sentence alone.
    EXPECT_EQ(FellowshipNoneText(&later, now),
              u"현재 개최 중인 챔피언쉽이 없습니다.\n\n다음 챔피언쉽 개막 : 2027년 4월 5일");
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // check; the text after the first sentence is left open.
    EXPECT_EQ(FellowshipNoneText(&running, now).rfind(u"현재 챔피언쉽이 진행중입니다.", 0), 0u);
    // The name is escaped because the line is markup: an unescaped "<" in a fellowship's name
    // would be read as the start of a tag. The picture is added after escaping, so its own tags
    // survive. Code 621001 shows that a neighbouring code adds nothing.
    EXPECT_EQ(FellowshipPlaceLine(2, u"a<b", 621000), u"2위 : a&lt;b  <img>common\\buff.tga</img>");
    EXPECT_EQ(FellowshipPlaceLine(1, u"ab", 621001), u"1위 : ab");
}

// The score block is indexed by group and then region: group 0 holds the points and group 1 the
// rank. Region 1 therefore reads as rank 2 with 300 points, while region 2 has points but a rank
// of 0, and the rank alone decides that it counts as unranked.
TEST(fellowship_Championship, RegionRankOfTheWaitingRoomPanel)
{
    Fellowship::SStatistics s;
    s.groups[0][1] = 300;
    s.groups[1][1] = 2;
    s.groups[0][2] = 500; // points without a rank
    EXPECT_EQ(FellowshipRegionRankText(s, 1), u"지역순위: 2위, 300점");
    EXPECT_EQ(FellowshipRegionRankText(s, 2), u"지역순위: 순위없음");
    // No region chosen: the score block has no entry for it.
    EXPECT_EQ(FellowshipRegionRankText(s, 8), u"지역순위: 순위없음");
    // The largest unsigned value would become -1 as a signed number and slip past a check for
    // "more than 7", then index outside the block; the range check has to be made unsigned.
    EXPECT_EQ(FellowshipRegionRankText(s, 0xFFFFFFFFu), u"지역순위: 순위없음");
}

// The zoomed map is 1500 by 840 and slides sideways until the target stands on the middle column
// of the view; its top stays at 70. For target 1 the shift is 500 - 750 = -250, so the map's left
// edge goes to 12 - 250 = -238.
TEST(fellowship_RegionSelect, ZoomFlightAndFade)
{
    const PANERECT map {12, 70, 1012, 630};
    const std::vector<SFellowshipFraction> f {{0.25f, 0.5f}, {0.5f, 0.25f}, {0.9f, 0.1f}};
    struct Case {
        int target;
        int shift;
        SFellowshipPoint mapAt, button0, flight;
    } const cases[] = {
        // W 1000, H 560, z 1.5: d = 500 - trunc(1000 * fx * 1.5).
        {0, 125, {137, 70}, {12 + 375 + 125 - 10, 420 + 70 - 10}, {12 + 375 + 125, 420 + 70 - 33}},
        {1, -250, {-238, 70}, {12 + 375 - 250 - 10, 420 + 70 - 10}, {12 + 750 - 250, 210 + 70 - 33}},
        {2, -850, {-838, 70}, {12 + 375 - 850 - 10, 420 + 70 - 10}, {12 + 1350 - 850, 84 + 70 - 33}},
    };
    // The flight's x comes to 512 for all three targets (12 + 750 - 250 for target 1), the centre
    // of the map's frame, so just its height differs. Button 0 is checked each time because it has
    // to move with the map even when another region is the target.
    for (const Case& c : cases) {
        const SFellowshipZoom z = FellowshipZoomTo(map, 1.5f, f, c.target);
        EXPECT_EQ(z.shift, c.shift) << c.target;
        EXPECT_EQ(z.mapAt, c.mapAt) << c.target;
        EXPECT_EQ(z.mapSize, (SFellowshipPoint {1500, 840})) << c.target;
        ASSERT_EQ(z.buttons.size(), 3u);
        EXPECT_EQ(z.buttons[0], c.button0) << c.target;
        const SFellowshipPoint to = FellowshipFlightTarget(map, 1.5f, f[static_cast<std::size_t>(c.target)], z.shift);
        EXPECT_EQ(to, c.flight) << c.target;
    }
    // A button's point lies 10 pixels inside its left edge: 262 + 10 - 12 is 260 of the map's 1000
    // pixels. The zoom takes the same 10 off again when it places a button.
    EXPECT_EQ(FellowshipButtonFraction({262, 340, 372, 368}, map).x, 0.26f);
    // The fade: trunc(min(w / (1024 - x), 0.5) * 2000), held to 0..1000.
    struct Fade {
        int width, x, ms;
    } const fades[] = {{64, 0, 125}, {64, 512, 250}, {64, 896, 1000}, {64, 1000, 1000}, {64, 1023, 1000},
                       {64, 1024, 1000}, {64, 1100, 0}, {64, 5000, 0}};
    // At x 512 the ratio is 64 / 512 = 0.125, giving 250 ms; from 896 the cap of 0.5 gives 1000.
    // At 1024 the divisor is zero and the result must still be the cap. Beyond it the ratio turns
    // negative (64 / -76 at 1100), which the lower bound turns into 0.
    for (const Fade& c : fades)
        EXPECT_EQ(FellowshipFadeMs(c.width, c.x), c.ms) << c.x;
    // The information panel opens right of the button, or left of it near
    // the screen's edge.
    EXPECT_EQ(FellowshipInfoPlace({400, 200, 510, 228}, 300), (SFellowshipPoint {490, 228}));
    // On the right the panel overlaps the button by 20 pixels, so the first case gives 510 - 20 =
    // 490. Here 890 + 300 would end at 1190, past the 1024 pixel screen, so the panel's right edge
    // meets the button's left one: 800 - 300 = 500. Both hang from the button's bottom edge.
    EXPECT_EQ(FellowshipInfoPlace({800, 200, 910, 228}, 300), (SFellowshipPoint {500, 228}));
}

// Puts the test server's fellowship road behind the client model, so the screens run on answers in
// wire form without a connection. Each test starts with the user in the leader's fellowship, the
// season and team loaded and no region chosen.
class FellowshipChampionshipSuite : public FellowshipSuite {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the steps below work on the client model and hooks it
        // prepares for.
        FellowshipSuite::SetUp();
        // The match start's search, as the program's hooks reach it.
        InstallModeHooks();
        leader = ob2test::FellowshipLeaderCase {1001, 68302, u"박감독", 0};
        road = ob2test::WithFellowshipRoad(nullptr, 1001, 68302, {}, leader);
        Fellowship::Member own;
        own.memberId = ob2test::kLeaderFellowship;
        own.grade = 5;
        CFellowshipClient::GetInstance()->SetMember(own);
        // The two requests load the model in turn: kind 0 brings the season, and kind 2 with the
        // fellowship's id brings the team and its members. The popup's partner list and the
        // panel's record are read from these.
        Ask(157, {0});
        ob2test::Writer team;
        team.U8(2).U32(ob2test::kLeaderFellowship);
        Ask(157, team.bytes());
    }
    // Plays a request through the road in the same call and applies each answer before returning,
    // so the model is up to date on the next line.
    void Ask(std::uint16_t id, const ob2test::Bytes& fields)
    {
        ob2test::InMessage m;
        m.id = id;
        m.fields = fields;
        for (const ob2test::Answer& a : road(m, [](const std::string&) {}))
            FcApply(a.message);
    }
    // Loads one member's user record, which is what makes that member count as connected in the
    // partner list. The user number is the character number plus 500, a rule the partner test
    // relies on when it checks the row data.
    void StoreInfo(std::uint32_t csn)
    {
        ob2test::Writer q;
        q.U32(csn + 500).U16(11).U8(0).U32(csn).U8(3);
        ob2test::InMessage m;
        m.id = 49;
        m.fields = q.bytes();
        const auto out = road(m, [](const std::string&) {});
        // A fatal check in a helper leaves the helper alone, not the calling test; after a failure
        // here the test goes on without the record and fails again at its own count.
        ASSERT_EQ(out.size(), 1u);
        ob2test::Bytes wire(out[0].message.payload);
        // Two bytes are skipped here, not the four of FcApply, because this answer has no kind
        // byte to step over and its fields begin right after the head.
        CInPacket in = CInPacket::FromPayload(wire.data() + 2, wire.size() - 2);
        SUserInfoResult info;
        ReadUserTeamInfo(info, in);
        CFellowshipClient::GetInstance()->StoreMemberInfo(info);
    }
    ob2test::FellowshipLeaderCase leader;
    ob2test::Responder road;
};

// Nations 1 and 3 get the single match alone, while 0 and 7 also get the double. The partner list
// is then walked through its three states: no one connected, some connected, and no other members
// at all.
TEST_F(FellowshipChampionshipSuite, TheMatchStartOffersDoubleByNationAndPartners)
{
    struct Case {
        int nation;
        std::size_t kinds;
    } const cases[] = {{0, 2}, {1, 1}, {3, 1}, {7, 2}};
    for (const Case& c : cases) {
        host.nation = c.nation;
        PFellowshipMatchStart* popup = OpenFellowshipMatchStart();
        ASSERT_NE(popup, nullptr);
        auto* combo = popup->GetChild<CComboCtrl>(PFellowshipMatchStart::kCombo);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->Items().size(), c.kinds) << c.nation;
        EXPECT_EQ(combo->Items()[0].text, u"싱글 경기");
        EXPECT_EQ(ChildText(popup, PFellowshipMatchStart::kTitle), u" Championship");
        popup->Close();
    }
    host.nation = 0;
    PFellowshipMatchStart* popup = OpenFellowshipMatchStart();
    auto* combo = popup->GetChild<CComboCtrl>(PFellowshipMatchStart::kCombo);
    // Members whose records have not come are not connected.
    popup->FillPartners();
    ASSERT_EQ(combo->ChildItems().size(), 1u);
    EXPECT_EQ(combo->ChildItems()[0].text, u"접속중인 원정대원 없습니다");
    // The placeholder row carries -1 where a partner's row carries a user number, which keeps the
    // notice from being taken for someone to play with.
    EXPECT_EQ(combo->ChildItems()[0].data, -1);
    // The connected ones are offered by nickname with their usn; the idle
    // member (no place in his record) is not.
    for (std::uint32_t csn : {ob2test::kLeaderViceCsn, ob2test::kLeaderMemberCsn, ob2test::kLeaderIdleCsn})
        StoreInfo(csn);
    popup->FillPartners();
    // Three records were stored but two rows are expected, since having a record is not enough:
    // the idle member's has no place in it.
    ASSERT_EQ(combo->ChildItems().size(), 2u);
    EXPECT_EQ(combo->ChildItems()[0].text, u"정부대장");
    EXPECT_EQ(combo->ChildItems()[0].data, static_cast<std::int32_t>(ob2test::kLeaderViceCsn + 500));
    // A fellowship of the user alone.
    Fellowship::Team* team = const_cast<Fellowship::Team*>(CFellowshipClient::GetInstance()->MyTeam());
    for (std::uint32_t csn : {ob2test::kLeaderViceCsn, ob2test::kLeaderMemberCsn, ob2test::kLeaderIdleCsn})
        team->members.RemoveKey(static_cast<long>(csn));
    popup->FillPartners();
    ASSERT_EQ(combo->ChildItems().size(), 1u);
    // This text differs from the earlier placeholder on purpose: no other members exist, as
    // opposed to members who are not connected.
    EXPECT_EQ(combo->ChildItems()[0].text, u"원정대원이 없습니다");
    // Double without a usable partner falls back to the item before.
    combo->SetCurSel(1, 0);
    // The parameter packs the earlier selection above the low byte and the new one in it, so this
    // reports a change from item 0 to item 1. The list still holds just the placeholder, so the
    // handler has to put the selection back to 0.
    popup->OnChildSelChanged(CPaneID::Make({PFellowshipMatchStart::kCombo}).get(), (0 << 8) | 1);
    EXPECT_EQ(combo->GetCurSel(), 0);
}

// Start checks the region before the contracts, and any stop must come before packet 78 goes out.
// The cases run on one popup, which shows that a stopped start leaves it usable for another try.
TEST_F(FellowshipChampionshipSuite, TheStartNeedsARegionAndTheContracts)
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    PFellowshipMatchStart* popup = OpenFellowshipMatchStart();
    ASSERT_NE(popup, nullptr);
    // A start that passes closes the popup, so the test holds its own reference to keep the object
    // alive through that call.
    ZRef<CPane> keep(popup);
    // No region chosen: the message, the popup stays, nothing is sent.
    ASSERT_EQ(model->SelectedRegion(), Fellowship::kNoRegion);
    EXPECT_FALSE(popup->Start());
    EXPECT_EQ(host.boxes.back(), u"먼저 원정대 지역을 고른 다음 시합할 수 있습니다.");
    EXPECT_EQ(Sent(78), 0);
    model->SetSelectedRegion(1, FellowshipReplyUi());
    // Both of these contract results must end the start without a search; result 1 below lets it
    // through.
    for (int result : {0, 4}) {
        host.contracts = result;
        EXPECT_FALSE(popup->Start()) << result;
        EXPECT_EQ(Sent(78), 0) << result;
    }
    // A single match: the search starts at once (78) and the popup closes.
    host.contracts = 1;
    EXPECT_TRUE(popup->Start());
    EXPECT_EQ(Sent(78), 1);
    // A single match is setup 0 with no helper. A leftover partner number here would send the
    // search out as if a double had been chosen.
    EXPECT_EQ(MatchingParams().setup, 0);
    EXPECT_EQ(MatchingParams().helperTarget, 0u);
}

// Side 0 fills panes 8 and 9 with the name and rank line, and the other side fills 10 and 11.
TEST_F(FellowshipChampionshipSuite, TheWaitingRoomPanelShowsRegionDatesAndBothSides)
{
    ZRef<PFellowshipChampionshipInfo> panel = new PFellowshipChampionshipInfo();
    ASSERT_TRUE(OpenPaneFromLayout(panel.get(), u"xml\\_fellowship_championship_info.xml", main.get(), 0, 1));
    // The road's season runs from 1 January 2026 to 31 December 2030.
    panel->SetRegion(1);
    EXPECT_EQ(ChildText(panel.get(), 1), u"유럽 2");
    // The end date is written without its year, so a season that closes in 2030 still reads as
    // "12. 31" after a start in 2026.
    EXPECT_EQ(ChildText(panel.get(), PFellowshipChampionshipInfo::kDates), u"2026. 1. 1 - 12. 31");
    const Fellowship::TeamData* own = CFellowshipClient::GetInstance()->GetMyTeamData();
    ASSERT_NE(own, nullptr);
    panel->SetTeam(0, own);
    EXPECT_EQ(ChildText(panel.get(), 8), u"은빛 늑대");
    // The rank line follows the region selected in the model, not the one given to SetRegion: the
    // panel shows region 1 here, yet the rank stays empty until region 0 is selected below.
    EXPECT_EQ(ChildText(panel.get(), 9), u"지역순위: 순위없음") << "no region chosen";
    CFellowshipClient::GetInstance()->SetSelectedRegion(0, FellowshipReplyUi());
    // Side 5 stands for any value other than 0 and must land in the opponent's panes.
    panel->SetTeam(5, own);
    EXPECT_EQ(ChildText(panel.get(), 10), u"은빛 늑대");
    // The first place holds the ranking's highest points.
    EXPECT_EQ(ChildText(panel.get(), 11), u"지역순위: 1위, 40000점");
    Fellowship::TeamData none;
    // A blank record, not a null pointer, must clear what side 5 wrote, or the former opponent's
    // name would stay on the panel.
    panel->SetTeam(1, &none);
    EXPECT_EQ(ChildText(panel.get(), 10), u"");
    EXPECT_EQ(ChildText(panel.get(), 11), u"");
}

// Covers the state in which the region button is the user's sole way forward: a running season and
// membership, but no region, so the none content shows and the enter button is hidden.
TEST_F(FellowshipChampionshipSuite, TheFrameShowsTheRegionButtonWhileNoRegionIsChosen)
{
    CFellowship* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->SetViewKind(kFellowshipViewOwn, false);
    // To the members window and back, both with their slides.
    screen->SetViewKind(kFellowshipViewMembers, true);
    screen->SetViewKind(kFellowshipViewOwn, true);
    auto* frame = screen->GetChild<PFellowshipChampionship>(CFellowship::kChampionship);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_TRUE(frame->GetChildByIndex(PFellowshipChampionship::kRegion)->IsVisible());
    // A pane gets input only if all of its parents pass it on, so the walk goes from the button to
    // the root. A parent still faded or waiting after the slides would leave the button visible
    // but dead; the alpha and the awaited count in the message tell which it was.
    for (CPane* p = frame->GetChildByIndex(PFellowshipChampionship::kRegion); p; p = p->GetParent())
        EXPECT_TRUE(p->IsInputActive()) << typeid(*p).name() << " alpha " << p->GetLayer()->GetAlphaVec()->GetX()
                                        << " awaiting " << p->AwaitedCount();
    EXPECT_FALSE(frame->GetChildByIndex(PFellowshipChampionship::kEnter)->IsVisible());
    EXPECT_TRUE(frame->GetChildByIndex(PFellowshipChampionship::kNone)->IsVisible());
    EXPECT_EQ(ChildText(frame->GetChildByIndex(PFellowshipChampionship::kNone), PFellowshipChampionshipNone::kMessage)
                  .rfind(u"현재 챔피언쉽이 진행중입니다.", 0),
              0u);
    // Region 0 chosen (the whole day's hours): the chosen region's content
    // and the enter button.
    CFellowshipClient::GetInstance()->SetSelectedRegion(0, FellowshipReplyUi());
    // The region was set on the model directly, so the test runs the update pass itself before
    // looking at the frame.
    frame->UpdateAll();
    EXPECT_TRUE(frame->GetChildByIndex(PFellowshipChampionship::kSel)->IsVisible());
    EXPECT_TRUE(frame->GetChildByIndex(PFellowshipChampionship::kEnter)->IsVisible());
    auto* sel = frame->GetChild<PFellowshipChampionshipSel>(PFellowshipChampionship::kSel);
    // Region names count from 1 within their group, so region 0 is "유럽 1".
    EXPECT_NE(ChildText(sel, PFellowshipChampionshipSel::kTitle).find(u"유럽 1"), std::u16string::npos);
}

// The order of the checks matters to the user: a missing team record ends the entry silently, and
// the line-up is looked at after that.
TEST_F(FellowshipChampionshipSuite, TheEnterButtonChecksTheTeamRecordAndTheLineUpInTurn)
{
    CFellowship* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->SetViewKind(kFellowshipViewOwn, false);
    CFellowshipClient::GetInstance()->SetSelectedRegion(0, FellowshipReplyUi());
    auto* frame = screen->GetChild<PFellowshipChampionship>(CFellowship::kChampionship);
    ASSERT_NE(frame, nullptr);
    frame->UpdateAll();
    ASSERT_TRUE(frame->GetChildByIndex(PFellowshipChampionship::kEnter)->IsVisible());
    // No own team record: nothing, not even the line-up refusal.
    host.ownTeam = false;
    // Both conditions fail at once here. If the line-up were checked first, a refusal box would
    // show up in the counts below.
    host.squadOk = false;
    const std::size_t boxes = host.boxes.size(), opened = host.opened.size();
    frame->Enter();
    EXPECT_EQ(host.boxes.size(), boxes);
    EXPECT_EQ(host.opened.size(), opened);
    // With the record, a failing line-up: the refusal, or with switch 38 the
    // quick-start popup in its mode 0.
    host.ownTeam = true;
    frame->Enter();
    ASSERT_EQ(host.boxes.size(), boxes + 1);
    EXPECT_EQ(host.boxes.back(), u"선수가 부족하여 원정대 경기에 입장할 수 없습니다.");
    // With the feature on, the same short line-up opens the popup in place of the refusal, so the
    // squad is left failing.
    host.features[kFellowshipQuickStartFeature] = 1;
    frame->Enter();
    ASSERT_EQ(host.opened.size(), opened + 1);
    EXPECT_EQ(host.opened.back(), "quick-start popup, mode 0");
}

// A choice disables the screen until the server answers, so a refusal has to enable it again or
// the user would be stuck there.
TEST_F(FellowshipChampionshipSuite, TheRegionChoiceAsksAndARefusalGivesTheScreenBack)
{
    ASSERT_NE(Open(), nullptr);
    PFellowshipSelect* select = OpenFellowshipRegionSelect();
    ASSERT_NE(select, nullptr);
    // The road's season opens regions 0, 1 and 4.
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(select->RegionButton(r)->IsEnabled() != 0, r == 0 || r == 1 || r == 4) << r;
    // Opening the screens may already have sent this packet, so the counts are compared with a
    // baseline and not with zero.
    const int before = Sent(156);
    select->SelectRegion(2);
    EXPECT_EQ(host.boxes.back(), u"지역이 열리지 않았습니다.");
    EXPECT_EQ(Sent(156), before);
    select->SelectRegion(4);
    EXPECT_EQ(Sent(156), before + 1);
    ob2test::Writer choice;
    choice.U32(ob2test::kLeaderFellowship).U8(15);
    const std::vector<std::uint8_t> body = LastBody(156);
    // The length is checked first because the lines below read up to offset 13, which would run
    // past the end of a shorter body.
    ASSERT_GE(body.size(), 17u);
    EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.begin() + 5), choice.bytes());
    // The chosen region sits at offset 13; the bytes between the first five and this one are not
    // checked.
    EXPECT_EQ(body[13], 4);
    EXPECT_EQ(select->IsEnabled(), 0) << "input waits for the answer";
    // The server's refusal: the screen takes input again, no flight.
    ob2test::InMessage m;
    m.id = 156;
    // The road is given the very bytes the screen sent, so the refusal answers the real request
    // and not one written by hand.
    m.fields = body;
    const auto refusal = road(m, [](const std::string&) {});
    ASSERT_EQ(refusal.size(), 1u);
    Deliver(select, refusal[0].message);
    EXPECT_NE(select->IsEnabled(), 0);
    EXPECT_EQ(select->Plane(), nullptr);
    // The buttons' points on the map: 10 pixels inside each top-left
    // corner (region 0's button at 442, 220 on the map at 12, 70).
    EXPECT_FLOAT_EQ(select->RegionButton(0)->fraction.x, (430.0f + 10.0f) / 1000.0f);
    // The height is measured against the map's own 560 pixels: 220 less the map's top of 70 is
    // 150, and 10 more gives 160 / 560, about 0.286.
    EXPECT_FLOAT_EQ(select->RegionButton(0)->fraction.y, (150.0f + 10.0f) / 560.0f);
}
