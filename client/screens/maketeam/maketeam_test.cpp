// The make-team screen over a small static world: the lists, the rating
// board, the captain first, stepping through the players, the team-point
// check and the three roads out (103, 70, the player exchange).
#include "client/screens/maketeam/maketeam.h"
#include "client/screens/lobby/invenslot.h"

#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/maketeam/selectteam.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/layout_test_support.h"
#include "client/ui/controls/txtctrl.h"

#include <map>

namespace {

// League 1 and team 20 are the pair that SetUp fills with full static records. They also appear as
// raw bytes in the expected message bodies, so changing either number means changing those byte
// lists too.
constexpr std::int32_t kLeague = 1;
constexpr std::uint32_t kTeam = 20;

// Stands in for the session and the neighbouring screens. Answers come from public fields that a
// test sets, and calls leading out of the screen are recorded instead of carried out. LeagueName,
// LeagueLogo and LeagueDescription are not overridden, so the base class versions run here, and
// the league name a test reads back is the one SetUp stored in the static data.
class CTestMakeTeamHost : public IMakeTeamHost {
public:
    std::uint32_t CurrentTeam() override { return current; }
    std::uint32_t TeamChangeMarker() override { return marker; }
    // Counts the calls as well as zeroing the marker, so a test can tell one clearing from none or
    // from two.
    void ClearTeamChangeMarker() override { marker = 0, ++clears; }
    std::vector<std::int32_t> Leagues() override { return leagues; }
    std::vector<std::uint32_t> LeagueTeams(std::int32_t league) override
    {
        // A league without an entry gets teams 20, 21 and 22. To give a league no teams, a test
        // must store an empty vector for it; leaving the entry out brings back these three.
        auto it = teamsOf.find(league);
        return it == teamsOf.end() ? std::vector<std::uint32_t> {kTeam, 21, 22} : it->second;
    }
    // Code 54 for each league makes the region text 남아메리카, which the captain test reads from the
    // screen.
    int LeagueNation(std::int32_t) override { return 54; }
    std::int32_t TeamCaptain(std::uint32_t) override { return captain; }
    std::u16string ItemName(std::uint32_t code) override { return code == kTeamPointItem ? u"팀포인트권" : u"팀변경권"; }
    bool OwnsUsableItem(std::uint32_t) override { return ownsItem; }
    void BuyItem(std::uint32_t code, int n) override { bought.push_back({code, n}); }
    void OpenPlayerExchange() override { opened.push_back("exchange"); }
    void OpenSuperLeagueInvite() override { opened.push_back("super league"); }
    void ReturnToPreviousScreen(CPane*) override { opened.push_back("back"); }

    std::vector<std::int32_t> leagues {kLeague};
    // One entry replaces the default list for that league completely; it does not add to it.
    std::map<std::int32_t, std::vector<std::uint32_t>> teamsOf;
    // 0 in current means the user has no team, and 0 in marker means no team-change item is in
    // use. A current code with no static record, such as 999, makes the team count as dissolved.
    std::uint32_t current = 0, marker = 0;
    // 103 is the last of the three squad players, so a list starting with the captain differs
    // visibly from plain squad order.
    std::int32_t captain = 103;
    bool ownsItem = false;
    int clears = 0;
    std::vector<std::pair<std::uint32_t, int>> bought;
    std::vector<std::string> opened;
};

// Builds one league and two teams in static data, and installs the fake host. Tests then set
// fields of mt (this screen's host) and host (the lobby suite's) before Open, because the pane
// reads them while it is being created.
class maketeam_Pane : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        OBLeague league;
        league.name = ZXStringW(u"테스트 리그");
        // Team 22 is listed in the league but never gets an OBTeam record, which provides the case
        // of a team missing from the static data.
        for (std::int32_t t : {20, 21, 22})
            league.teams.Add(t);
        data->m_leagues.SetAt(kLeague, league);
        OBTeam team;
        team.name = ZXStringW(u"서울 FC");
        const char16_t* names[] = {u"김", u"이", u"박"};
        // Gives players 101, 102 and 103 positions 0, 11 and 12, and attributes of 50, 60 and 70
        // throughout. The distinct values show whose block the screen picked up.
        for (int i = 0; i < 3; ++i) {
            const std::int32_t id = 101 + i;
            team.squad.Add(id);
            OBPlayer p;
            p.firstName = ZXStringW(u"선수");
            p.lastName = ZXStringW(names[i]);
            OBPlayerVarAttrAndPosition b {};
            b.position = static_cast<std::int16_t>(i == 0 ? 0 : 10 + i);
            for (auto& a : b.block.attr)
                a = static_cast<std::int16_t>(50 + 10 * i);
            // The block is stored under the team's code, as a player can have a separate one for
            // each team; the screen has to look it up with the chosen team.
            p.blocks.SetAt(kTeam, b);
            data->m_players.SetAt(id, p);
        }
        data->m_teams.SetAt(kTeam, team);
        // Team 21 has a name but an empty squad. It is enough to be listed and to serve as the
        // user's current team, but not for viewing players.
        OBTeam other;
        other.name = ZXStringW(u"부산 FC");
        data->m_teams.SetAt(21, other);
        // A cost of 0 keeps the league open to a user without points, so tests that leave the
        // points alone still get a selected league and a filled team list.
        data->m_leaguePoints.push_back({kLeague, 0});
        SetMakeTeamHost(&mt);
    }
    void TearDown() override
    {
        // The host pointer refers to a member of this fixture, so it is taken back before the
        // fixture goes away. The static data is released next and the base suite last, the reverse
        // of SetUp.
        SetMakeTeamHost(nullptr);
        data.reset();
        LobbySuite::TearDown();
    }
    // Returns a created pane. A failed Create is reported but does not stop the test, and the pane
    // lives as long as the caller's reference.
    ZRef<CMakeTeamPane> Open()
    {
        ZRef<CMakeTeamPane> p = new CMakeTeamPane();
        EXPECT_TRUE(p->Create(1));
        return p;
    }
    // Looks the team up in the list's present sort order, so a row number is good only until the
    // next sort or refill. It returns -1 for an unlisted team, which ChooseTeamRow accepts and
    // ignores.
    static int RowOf(CMakeTeamPane* p, std::uint32_t team)
    {
        for (std::size_t i = 0; i < p->TeamItems().size(); ++i)
            if (p->TeamItems()[i].teamCode == team)
                return static_cast<int>(i);
        return -1;
    }
    static bool Shown(CPane* parent, int child) { return parent->GetChildByIndex(child)->IsVisible() != 0; }
    // The child must exist and be a text control. The result is the text as displayed, without
    // font tags, so colours have to be checked another way.
    static std::u16string Text(CPane* parent, int child)
    {
        return parent->GetChild<CTxtCtrl>(child)->GetText();
    }

    // The pane is never handed this object, yet its lists depend on it, so it has to exist before
    // Open and outlive every pane. Panes are locals of the test body and are gone before TearDown
    // resets it.
    std::unique_ptr<COBPermanentData> data;
    CTestMakeTeamHost mt;
};

TEST_F(maketeam_Pane, OpensWithTheLeaguesTeamsAndNoChoice)
{
    ZRef<CMakeTeamPane> p = Open();
    ASSERT_EQ(p->TeamItems().size(), 2u) << "team 22 is not in the static data";
    const int row = RowOf(p.get(), kTeam);
    ASSERT_GE(row, 0);
    EXPECT_EQ(p->TeamItems()[row].name, ZXStringW(u"서울 FC"));
    EXPECT_EQ(p->TeamItems()[row].teamLevel, ComputeTeamLevel(20));
    EXPECT_EQ(p->TeamItems()[row].statTotal, GetTeamStatTotal(20, true));
    // The bar follows from current being 0; with a current team set it is off, as the test of
    // choosing the current team checks.
    EXPECT_TRUE(p->NewTeamBar()) << "no team yet";
    EXPECT_EQ(Sent(kMakeTeamOpenMessage), 1);
    EXPECT_EQ(LastBody(kMakeTeamOpenMessage), std::vector<std::uint8_t> {1});
    CPane* panel = p->Panel();
    EXPECT_FALSE(Shown(panel, kTeamPrevPlayer)) << "no players, no stepping";
    EXPECT_FALSE(Shown(panel, kTeamNextPlayer));
    // The two boards replace each other: the empty one shows until a team is chosen, then the
    // rating board takes its place.
    EXPECT_TRUE(Shown(panel, kTeamNoTeamBoard));
    EXPECT_FALSE(Shown(panel, kTeamRatingBoard));
    EXPECT_NE(Text(panel, kTeamInstruction).find(u"완료"), std::u16string::npos);
}

TEST_F(maketeam_Pane, ChoosingATeamPutsTheCaptainFirstAndStepsAroundTheSquad)
{
    ZRef<CMakeTeamPane> p = Open();
    p->ChooseTeamRow(RowOf(p.get(), kTeam));
    EXPECT_EQ(p->ChosenTeam(), kTeam);
    EXPECT_EQ(p->ChosenLeague(), kLeague);
    ASSERT_EQ(p->Players().size(), 3u);
    EXPECT_EQ(p->Players()[0].player, 103) << "the captain first";
    EXPECT_EQ(p->Players()[1].player, 101);
    EXPECT_EQ(p->Players()[2].player, 102);
    // Player 103 was built with i = 2, so his position is 10 + 2 = 12. Any other value would mean
    // a wrong player or a block not found for team 20.
    EXPECT_EQ(p->Players()[0].block.position, 12) << "his block for this team";
    ASSERT_TRUE(p->PlayerView());
    EXPECT_EQ(p->PlayerView()->Player(), 103);
    EXPECT_TRUE(p->PlayerView()->Captain());
    CPane* panel = p->Panel();
    EXPECT_TRUE(Shown(panel, kTeamRatingBoard));
    EXPECT_FALSE(Shown(panel, kTeamNoTeamBoard));
    CPane* board = panel->GetChildByIndex(kTeamRatingBoard);
    EXPECT_EQ(Text(board, 6), u"서울 FC");
    EXPECT_FALSE(Text(board, 1).empty());
    EXPECT_EQ(Text(p.get(), kMakeTeamLeagueRegion), u"남아메리카");
    EXPECT_EQ(Text(p.get(), kMakeTeamLeagueName), u"테스트 리그");

    // The buttons sit inside the panel, so the id is a path of two steps, panel first and then
    // button, as the pane would get it from a real click.
    auto click = [&](int child) {
        ZRef<CPaneID> id = CPaneID::Make({kMakeTeamPanel, child});
        p->OnChildBtnClicked(id.get(), 0);
    };
    // With three players the index goes 0, 2, 0, 1 over these clicks. Index 2 is player 102, so
    // the captain mark must go off together with the change of player.
    click(kTeamPrevPlayer);
    EXPECT_EQ(p->CurrentPlayer(), 2) << "back from the first wraps to the last";
    EXPECT_FALSE(p->PlayerView()->Captain());
    click(kTeamNextPlayer);
    EXPECT_EQ(p->CurrentPlayer(), 0) << "past the last to the first";
    click(kTeamNextPlayer);
    EXPECT_EQ(p->CurrentPlayer(), 1);
    EXPECT_EQ(p->PlayerView()->Player(), 101);
}

TEST_F(maketeam_Pane, ATeamMissingFromTheStaticDataIsNotListed)
{
    ZRef<CMakeTeamPane> p = Open();
    EXPECT_EQ(RowOf(p.get(), 22), -1);
    p->ChooseTeamRow(RowOf(p.get(), kTeam));
    // The lookup gives -1 here. The earlier choice must survive it, which is why a valid team is
    // chosen first.
    p->ChooseTeamRow(RowOf(p.get(), 22));
    EXPECT_EQ(p->ChosenTeam(), kTeam) << "no row, no new choice";
}

TEST_F(maketeam_Pane, ANewTeamWithEnoughPointsSendsTheJoinRequest)
{
    ZRef<CMakeTeamPane> p = Open();
    p->ChooseTeamRow(RowOf(p.get(), kTeam));
    // The cost is read from the row, not written as a number, so the test holds whatever the
    // rating rules compute. Setting the points after Open also shows that the check reads them at
    // confirmation.
    host.teamPoints = static_cast<std::uint32_t>(p->TeamItems()[RowOf(p.get(), kTeam)].teamLevel);
    p->OnAppEvent2050(0);
    ASSERT_EQ(Sent(kJoinTeamMessage), 1) << "exactly teamLevel points pass";
    // u8 0, league, team, no entries, flag 0, the current team (none).
    EXPECT_EQ(LastBody(kJoinTeamMessage),
              (std::vector<std::uint8_t> {0, 1, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(p->ChosenTeam(), 0u) << "the choice is cleared";
    EXPECT_TRUE(host.boxes.empty());
}

// Runs three of the four combinations. Without the item there is no question to answer, only a
// message, so the answer "no" is skipped for that case.
TEST_F(maketeam_Pane, OnePointShortAsksForTheItemOrTellsTheMissingPoints)
{
    for (bool owns : {true, false}) {
        for (bool yes : {true, false}) {
            if (!owns && !yes)
                continue;
            // The connection and the message boxes are shared by the rounds, so both are emptied
            // for the counts below to belong to one round.
            connection.sent.clear();
            host.boxes.clear();
            host.answers = {yes};
            mt.ownsItem = owns;
            ZRef<CMakeTeamPane> p = Open();
            p->ChooseTeamRow(RowOf(p.get(), kTeam));
            const int level = p->TeamItems()[RowOf(p.get(), kTeam)].teamLevel;
            // Guards the subtraction below: a cost of 0 would wrap to 0xFFFFFFFF as an unsigned
            // number, and that value opens every league instead of being one point short.
            ASSERT_GT(level, 0);
            host.teamPoints = static_cast<std::uint32_t>(level - 1);
            p->OnAppEvent2050(0);
            ASSERT_EQ(host.boxes.size(), 1u);
            if (owns) {
                EXPECT_EQ(host.boxes[0], LobbyFormat(kUsePointItemText, u"팀포인트권"));
                EXPECT_EQ(Sent(kJoinTeamMessage), yes ? 1 : 0) << yes;
            } else {
                // Cost minus points is level - (level - 1) = 1, so the message names one missing
                // point.
                EXPECT_EQ(host.boxes[0], LobbyFormat(kMorePointsText, 1));
                EXPECT_EQ(Sent(kJoinTeamMessage), 0);
            }
            p->Close();
        }
    }
}

TEST_F(maketeam_Pane, ChoosingTheCurrentTeamNeverSends)
{
    mt.current = kTeam;
    // Far more points than needed, so a refusal can come only from the choice itself and not from
    // the point check.
    host.teamPoints = 1000;
    ZRef<CMakeTeamPane> p = Open();
    EXPECT_FALSE(p->NewTeamBar());
    p->OnAppEvent2050(0);
    EXPECT_EQ(host.boxes, std::vector<std::u16string> {kChooseTeamText}) << "no choice";
    p->ChooseTeamRow(RowOf(p.get(), kTeam));
    p->OnAppEvent2050(0);
    EXPECT_EQ(host.boxes.back(), kSameTeamText);
    // The marker is set on the open screen to switch confirmation to the item route. That route
    // must refuse the same team too, before any question or message 70.
    mt.marker = kTeamChangeItem;
    p->OnAppEvent2050(0);
    EXPECT_EQ(host.boxes.back(), kSameTeamText);
    EXPECT_EQ(Sent(kJoinTeamMessage) + Sent(kChangeTeamMessage), 0);
}

TEST_F(maketeam_Pane, ATeamChangeWithPointsGoesToThePlayerExchange)
{
    // Team 21 is in the static data and differs from the chosen team, which makes this an ordinary
    // change and not a dissolved team's.
    mt.current = 21;
    host.teamPoints = 1000;
    ZRef<CMakeTeamPane> p = Open();
    p->ChooseTeamRow(RowOf(p.get(), kTeam));
    p->OnAppEvent2050(0);
    EXPECT_EQ(host.boxes, std::vector<std::u16string> {kNewTeamChosenText});
    EXPECT_EQ(mt.opened, std::vector<std::string> {"exchange"});
    // The exchange screen gets the new team through this shared context. No join request goes out
    // at this point, as the players to take along are still to be chosen.
    EXPECT_EQ(CLeagueJumpContext::GetInstance()->team, kTeam);
    EXPECT_EQ(Sent(kJoinTeamMessage), 0);
}

TEST_F(maketeam_Pane, TheItemChangeAsksAndSendsMessageSeventy)
{
    mt.current = 21;
    mt.marker = kTeamChangeItem;
    host.answers = {true};
    ZRef<CMakeTeamPane> p = Open();
    p->ChooseTeamRow(RowOf(p.get(), kTeam));
    p->OnAppEvent2050(0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].find(u"서울 FC"), std::u16string::npos);
    EXPECT_NE(host.boxes[0].find(u"\"확인\""), std::u16string::npos);
    EXPECT_NE(host.boxes[0].find(u"팀변경권"), std::u16string::npos);
    ASSERT_EQ(Sent(kChangeTeamMessage), 1);
    // Three four-byte numbers, lowest byte first: league 1, team 20 and the item code. 401100 is
    // 0x061ECC, which gives CC 1E 06 00.
    EXPECT_EQ(LastBody(kChangeTeamMessage),
              (std::vector<std::uint8_t> {1, 0, 0, 0, 20, 0, 0, 0, 0xCC, 0x1E, 0x06, 0}));
    p->Close();
    // Exactly one clearing over the screen's whole life, so neither sending the request nor
    // closing may add a second.
    EXPECT_EQ(mt.clears, 1) << "closing clears the marker";
}

TEST_F(maketeam_Pane, ADissolvedTeamChangesThroughMessageSeventyAndCannotLeave)
{
    mt.current = 999; // no longer in the static data
    ZRef<CMakeTeamPane> p = Open();
    // This event is the way back. With a dissolved team the screen answers with the request to
    // choose a team, and the host's "back" entry is never recorded.
    p->OnAppEvent2049(0);
    EXPECT_EQ(host.boxes, std::vector<std::u16string> {kChooseTeamText});
    EXPECT_TRUE(mt.opened.empty()) << "stays on the screen";
    p->ChooseTeamRow(RowOf(p.get(), kTeam));
    p->OnAppEvent2050(0);
    ASSERT_EQ(Sent(kChangeTeamMessage), 1);
    // Same layout as the item change, but the item code is 0 because no item is spent.
    EXPECT_EQ(LastBody(kChangeTeamMessage), (std::vector<std::uint8_t> {1, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(host.boxes.size(), 1u) << "no point check for a dissolved team";
}

// The notice: why the user chooses, and his points or the items left.
TEST_F(maketeam_Pane, TheNoticeExplainsTheChoiceAndCounts)
{
    struct Case {
        char const* name;
        std::uint32_t current, marker;
        int nation;
        // -1 leaves the item out of the owned map altogether, which differs from owning zero of
        // it.
        std::int64_t owned;
        char16_t const* text;  // a piece of the explanation
        std::u16string count;  // as shown, without the markup
        bool row, buy;
    } const cases[] = {
        {"a dissolved team", 999, 0, 0, -1, u"로스터 업데이트로 인해", u"", false, true},
        {"no team yet", 0, 0, 0, -1, u"당신의 팀을 선택하세요!", u"나의 팀포인트 : 3 개",
         false, false},
        {"a team, nation 2", kTeam, 0, 2, -1, u"당신의 팀을 선택하세요!", u"", false, true},
        {"a team, nation 5", kTeam, 0, 5, -1, u"당신의 팀을 선택하세요!", u"", false, false},
        {"the team-change item", kTeam, kTeamChangeItem, 0, 2, u"팀변경권을 사용하여 팀을 변경합니다.",
         u"남은  팀변경권 :  2 장", true,
         false},
    };
    host.teamPoints = 3;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // All inputs are set again for each case, before Open, so nothing carries over from the
        // case before.
        mt.current = c.current;
        mt.marker = c.marker;
        host.nation = c.nation;
        host.owned.clear();
        if (c.owned >= 0)
            host.owned[kTeamChangeItem] = c.owned;
        ZRef<CMakeTeamPane> p = Open();
        CPane* notice = p->GetChildByIndex(kMakeTeamNotice);
        ASSERT_NE(notice, nullptr);
        EXPECT_NE(Text(notice, kNoticeText).find(c.text), std::u16string::npos);
        // An empty expected count is compared only for the dissolved team. For the nation 2 and
        // nation 5 cases it means the count is not checked.
        if (!c.count.empty() || c.current == 999)
            EXPECT_EQ(Text(notice, kNoticeCount), c.count);
        EXPECT_EQ(Shown(notice, kNoticeItemRow), c.row);
        EXPECT_EQ(Shown(notice, kNoticeItemImage), c.row);
        EXPECT_EQ(Shown(notice, kNoticeBuyItem), c.buy);
        // The buy button stands apart from the explanation and the count.
        if (c.buy)
            for (int child : {kNoticeText, kNoticeCount})
                EXPECT_TRUE(Apart(notice->GetChildByIndex(child)->GetRect(),
                                  notice->GetChildByIndex(kNoticeBuyItem)->GetRect()))
                    << "child " << child;
        if (c.row) {
            CPane* row = notice->GetChildByIndex(kNoticeItemRow);
            ASSERT_NE(dynamic_cast<PInvenListItem*>(row), nullptr) << "the item list's slot";
            EXPECT_EQ(dynamic_cast<PInvenListItem*>(row)->Entry()->code, kTeamChangeItem);
            EXPECT_FALSE(row->GetChildByIndex(kNoticeRowButton)->IsEnabled());
            EXPECT_TRUE(row->GetChildByIndex(kNoticeRowEmptyText)->IsVisible()) << "the count of two on its badge";
            // The count moves to follow the slot: its left edge is the slot's right edge plus 5,
            // so resizing the slot shifts it as well.
            EXPECT_EQ(notice->GetChildByIndex(kNoticeCount)->GetRect().left,
                      row->GetRect().right + kNoticeCountGap);
        }
        p->Close();
    }
}

TEST_F(maketeam_Pane, TheNoticeRefreshesOnItemMessagesAndPlacesItsTextForNation7)
{
    host.nation = 7;
    host.teamPoints = 1;
    ZRef<CMakeTeamPane> p = Open();
    CPane* notice = p->GetChildByIndex(kMakeTeamNotice);
    EXPECT_EQ(notice->GetChildByIndex(kNoticeText)->GetRect(), (PANERECT {17, 27, 252, 266}));
    // The points change from 1 to 4 without any notification. Only the packet makes the notice
    // read them again, and the return of 0 lets the message travel on.
    host.teamPoints = 4;
    CSendPacket m(117);
    CInPacket in = Incoming(m);
    EXPECT_EQ(notice->OnPacket(117, in), 0) << "left for the other panes";
    EXPECT_NE(Text(notice, kNoticeCount).find(u"4 개"), std::u16string::npos);
}

// The selector: the league box by team points, the point costs, the
// alternating default sort and the rows' marks.
class maketeam_Selector : public maketeam_Pane {
protected:
    // A team of one starter whose stat sum is the given bonus alone.
    void AddTeam(std::int32_t league, std::uint32_t team, std::int16_t sum, char16_t const* name)
    {
        OBTeam t;
        t.name = ZXStringW(name);
        // Ten times the team code keeps player ids apart between teams: team 31 gets player 310,
        // team 32 gets 320.
        const std::int32_t player = static_cast<std::int32_t>(team) * 10;
        t.squad.Add(player);
        OBPlayer p;
        OBPlayerVarAttrAndPosition b {};
        b.position = 0;
        b.block.bonusPoints = sum;
        p.blocks.SetAt(static_cast<std::int32_t>(team), b);
        data->m_players.SetAt(player, p);
        data->m_teams.SetAt(static_cast<std::int32_t>(team), t);
        // The first team added to a league also switches off the host's default list for it, so
        // the league holds just the teams added here.
        mt.teamsOf[league].push_back(team);
    }
    static PSelectTeam* Selector(CMakeTeamPane* p) { return p->GetChild<PSelectTeam>(kMakeTeamSelect); }
    static std::vector<std::uint32_t> Order(CMakeTeamPane* p)
    {
        std::vector<std::uint32_t> out;
        for (STeamItem const& i : p->TeamItems())
            out.push_back(i.teamCode);
        return out;
    }
    // The box's entries as (league, disabled).
    static std::vector<std::pair<std::int32_t, std::int32_t>> Box(CMakeTeamPane* p)
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (auto const& row : Selector(p)->GetChild<CComboCtrl>(PSelectTeam::kLeagues)->Items())
            out.push_back({row.data, row.value3});
        return out;
    }
};

TEST_F(maketeam_Selector, TheLeagueBoxOpensLeaguesByTeamPointsOrTheItem)
{
    using Box_ = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // The order matters: the selected league is the first enabled one in this order. League 5
    // comes first and needs points, so the selection falls to league 1 whenever 5 is closed.
    mt.leagues = {5, kLeague, 2080, 2028, 7};
    // League 5 has two entries, 30 and 50, and meeting the lower one opens it. With 30 points
    // league 7 (10) opens too; with 9 both stay disabled.
    data->m_leaguePoints = {{5, 30}, {5, 50}, {kLeague, 0}, {2080, 0}, {2028, 0}, {7, 10}};
    // Without these empty lists both leagues would show the host's default teams.
    for (std::int32_t l : {5, 7})
        mt.teamsOf[l] = {};
    struct Case {
        char const* name;
        std::uint32_t points;
        bool item;
        Box_ box;
        std::int32_t selected;
    } const cases[] = {
        {"no points", 0, false, {{5, 1}, {kLeague, 0}, {7, 1}}, kLeague},
        {"one entry of a league is enough", 30, false, {{5, 0}, {kLeague, 0}, {7, 0}}, 5},
        {"one short", 9, false, {{5, 1}, {kLeague, 0}, {7, 1}}, kLeague},
        {"-1 opens every league", 0xFFFFFFFFu, false, {{5, 0}, {kLeague, 0}, {7, 0}}, 5},
        {"the team point item", 0, true, {{5, 0}, {kLeague, 0}, {7, 0}}, 5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        host.teamPoints = c.points;
        mt.ownsItem = c.item;
        ZRef<CMakeTeamPane> p = Open();
        EXPECT_EQ(Box(p.get()), c.box) << "2080 and 2028 never";
        EXPECT_EQ(Selector(p.get())->SelectedLeague(), c.selected) << "the first usable league";
        p->Close();
    }
    // Feature 30: only the leagues and teams of the selectable-team table.
    host.features[30] = 1;
    host.teamPoints = 0xFFFFFFFFu;
    // League 1 with team 21 is the table's only entry. Leagues 5 and 7 therefore vanish from the
    // box instead of being disabled, and team 20 drops out although the points open everything.
    data->m_selectableTeams.GetOrAdd(kLeague).Add(21);
    ZRef<CMakeTeamPane> p = Open();
    EXPECT_EQ(Box(p.get()), (Box_ {{kLeague, 0}}));
    EXPECT_EQ(Order(p.get()), std::vector<std::uint32_t> {21});
}

TEST_F(maketeam_Selector, CostsFloorAtOneAndLeagueChangesAlternateTheSort)
{
    // League 2 is first and costs nothing, so Open selects it and performs the first fill. The two
    // later changes then show the sort direction flipping each time.
    mt.leagues = {2, 3};
    data->m_leaguePoints = {{2, 0}, {3, 0}};
    AddTeam(2, 31, 10149, u"A");  // (10149 - 10000) / 150 = 0: 1
    AddTeam(2, 32, 10450, u"B");  // 3
    AddTeam(2, 33, 10900, u"C");  // 6
    AddTeam(2, 34, 9000, u"D");   // below 10000: 1
    AddTeam(3, 41, 10300, u"E");  // 2
    AddTeam(3, 42, 11500, u"F");  // 10
    ZRef<CMakeTeamPane> p = Open();
    std::map<std::uint32_t, int> cost;
    for (STeamItem const& i : p->TeamItems())
        cost[i.teamCode] = i.teamLevel;
    EXPECT_EQ(cost, (std::map<std::uint32_t, int> {{31, 1}, {32, 3}, {33, 6}, {34, 1}}));
    // Equal keys: the largest-first comparator puts the later one first.
    EXPECT_EQ(Order(p.get()), (std::vector<std::uint32_t> {33, 32, 34, 31})) << "the first fill: largest first";
    Selector(p.get())->SelectLeague(3, 1);
    EXPECT_EQ(p->ChosenLeague(), 3);
    EXPECT_EQ(Order(p.get()), (std::vector<std::uint32_t> {41, 42})) << "a league change: smallest first";
    Selector(p.get())->SelectLeague(2, 1);
    EXPECT_EQ(Order(p.get()), (std::vector<std::uint32_t> {33, 32, 34, 31})) << "and again largest first";
}

TEST_F(maketeam_Selector, RowsShowPointsNameAndTotalWithTheirMarks)
{
    host.teamPoints = 5;
    ZRef<CMakeTeamPane> p = Open();
    PTeamList* list = Selector(p.get())->List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Rows(), PTeamList::kRows);
    // Builds a list record by hand, so points and totals can sit exactly on the limits without
    // matching static data behind them.
    auto record = [](std::uint32_t code, int points, int total) {
        ZRef<STeamItem> r = new STeamItem();
        r->teamCode = code;
        r->teamLevel = points;
        r->name = ZXStringW(u"팀");
        r->statTotal = total;
        return r;
    };
    // Replaces what Open filled in. The rows show the new records only after RefreshItems.
    list->Items().RemoveAll();
    list->Items().Add(record(1, 5, 14000));
    list->Items().Add(record(2, 6, 13999));
    list->RefreshItems(1);
    CPane* first = list->GetChildByIndex(0);
    CPane* second = list->GetChildByIndex(1);
    EXPECT_EQ(Text(first, PTeamListItem::kPoints), u"5");
    EXPECT_EQ(Text(first, PTeamListItem::kStatTotal), u"14000");
    EXPECT_EQ(Text(second, PTeamListItem::kStatTotal), u"13999");
    // 14000 is the first total shown in red. The row text above reads the same for either colour
    // because the tags are stripped, so the markup is checked through the function.
    EXPECT_EQ(TeamStatTotalText(14000), u"<font color='red'>14000</font>");
    EXPECT_EQ(TeamStatTotalText(13999), u"13999");
    EXPECT_EQ(first->GetChild<CTxtCtrl>(PTeamListItem::kName)->m_fontColor, PTeamListItem::kAvailableColour);
    EXPECT_EQ(second->GetChild<CTxtCtrl>(PTeamListItem::kName)->m_fontColor, PTeamListItem::kUnavailableColour)
        << "one point short";
    // Each pass turns on one condition and turns the other two off: the point item owned, the
    // team-change item in use, or a dissolved team. Each alone must make the 6-point team
    // available to a user with 5 points.
    for (int way = 0; way < 3; ++way) {
        mt.ownsItem = way == 0;
        mt.marker = way == 1 ? kTeamChangeItem : 0;
        mt.current = way == 2 ? 999 : 0; // a team the static data does not know
        list->RefreshItems(1);
        EXPECT_EQ(second->GetChild<CTxtCtrl>(PTeamListItem::kName)->m_fontColor, PTeamListItem::kAvailableColour)
            << way;
    }
    EXPECT_TRUE(list->GetChildByIndex(2)->IsVisible() == 0) << "rows past the records are hidden";
}

TEST_F(maketeam_Selector, SeventeenRowsAPageAndSortingByTheHeaders)
{
    mt.leagues = {2};
    data->m_leaguePoints = {{2, 0}};
    // Sums rise by 150, so the costs are 1 to 18 for teams 100 to 117, and no two are equal.
    // Largest first puts 117 at the top and 100 at the end. Eighteen records are one more than a
    // page holds.
    for (int i = 0; i < 18; ++i)
        AddTeam(2, static_cast<std::uint32_t>(100 + i), static_cast<std::int16_t>(10000 + 150 * (i + 1)),
                i % 2 ? u"나" : u"가");
    ZRef<CMakeTeamPane> p = Open();
    PTeamList* list = Selector(p.get())->List();
    EXPECT_EQ(list->GetPageCount(), 2);
    EXPECT_EQ(p->TeamItems().front().teamCode, 117u);
    // The last record is on the second page: choosing it turns there.
    p->ChooseTeamRow(17);
    EXPECT_EQ(list->GetPage(), 1);
    EXPECT_EQ(p->ChosenTeam(), 100u);
    ZRef<CPaneID> header = CPaneID::Make({PSelectTeam::kNameHeader});
    // Names alternate between 가 and 나, and 나 sorts higher, so it leads when the column is first
    // sorted from the largest.
    Selector(p.get())->OnChildBtnClicked(header.get(), 0);
    EXPECT_EQ(p->TeamItems().front().name, ZXStringW(u"나")) << "a new column: largest first";
}

TEST(maketeam_Regions, EachNationCodeHasItsRegion)
{
    // Covers codes that share a region, such as 4 and 46, as well as 5 and -1, which have none and
    // must give an empty text.
    struct Case {
        int nation;
        char16_t const* text;
    } const cases[] = {{4, u"유럽D"},       {46, u"유럽D"},         {7, u"유럽C"},  {42, u"유럽C"},
                       {25, u"유럽B"},      {27, u"유럽A"},         {48, u"유럽A"}, {54, u"남아메리카"},
                       {83, u"북아메리카"}, {195, u"아시아, 호주"}, {5, u""},       {-1, u""}};
    for (Case const& c : cases)
        EXPECT_EQ(GetLeagueRegionText(c.nation), c.text) << c.nation;
}

} // namespace

// The program's host reads the marker that the team-change item's use
// sets in the session, and clears only that item's: the dream-team
// coupon's use keeps its own.
TEST(maketeam_Host, TheMarkerIsTheSessionsItemInUse)
{
    // The interface has no pure virtual methods, so it can be created directly; its own bodies are
    // the program's behaviour, and the test needs no fixture.
    IMakeTeamHost real;
    std::uint32_t& inUse = CMyInfo::GetInstance()->m_itemInUse;
    // The session object is shared by the whole test program. The old value is put back at the
    // end, and since the checks in between do not abort the test, that line is reached even when
    // one fails.
    const std::uint32_t kept = inUse;
    inUse = kTeamChangeItem;
    EXPECT_EQ(real.TeamChangeMarker(), kTeamChangeItem);
    real.ClearTeamChangeMarker();
    EXPECT_EQ(inUse, 0u);
    // Another item's code: clearing must compare before it zeroes, or closing this screen would
    // end that item's use.
    inUse = 401200;
    real.ClearTeamChangeMarker();
    EXPECT_EQ(inUse, 401200u);
    inUse = kept;
}
