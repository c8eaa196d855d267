// The champions-league group selection and training camp on the sample
// layouts: the empty confirm, the captain-first ring with its wrapping, a
// club whose second player lacks his block, the group change that refills
// only the club list, the red strength from 14000, the line buttons, the
// sort toggles, the candidates without the hidden leagues and the chosen
// club, the ten-club limit, marks and removal, the random fill (its pool,
// a short pool, and its spread against the chi-square bound), and the
// set-up request with its two answers.
#include "client/screens/afc/afcselect.h"

#include "client/core/framework/zutil.h"
#include "client/screens/afc/afclobby.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <map>

// Drives the group selection and the training camp through the calls a player's input would make:
// row selections, button ids given as pane paths, the two app events and server packets. SetUp
// builds a small league world in store, a test opens a screen with EnterGroups or EnterTraining,
// and the results are read from the lists, host.boxes, connection.sent and the shared
// CAFCGameContext. That context links the two screens: the group selection's confirm writes club,
// league and group, and the camp reads and extends them. It outlives a screen, so the fixture
// clears it before and after a test. The tests at the end of the chain compare the bytes sent and
// the screen that stands afterwards.
class afcselect_Screens : public QuestSuite {
protected:
    // The last digit of these ids matters: SetUp derives nationIndex from it and Player derives
    // the name from it, so club A has nation 1 and the captain is named with a 3.
    static constexpr std::int32_t kLeague = 78100, kOtherLeague = 78101;
    static constexpr std::int32_t kClubA = 78001, kClubB = 78002, kClubC = 78003, kClubD = 78004;
    static constexpr std::int32_t kCaptain = 78203;
    void SetUp() override
    {
        QuestSuite::SetUp();
        auto team = [&](std::int32_t id, char16_t const* name) -> OBTeam& {
            OBTeam& t = store->m_teams.GetOrAdd(id);
            t.name = ZXStringW(name);
            return t;
        };
        team(kClubA, u"서울 시티");
        team(kClubB, u"도쿄 유나이티드");
        team(kClubC, u"베이징 궈안");
        team(kClubD, u"시드니 FC");
        // These clubs get records and names too, so when one is missing from a list it is an
        // exclusion rule that dropped it, not a failed lookup. The last three belong to no league
        // here.
        for (std::int32_t id : {78005, 78006, 78007, 78010, 78011, 111205, 4000001, 111994})
            team(id, u"클럽");
        League(kLeague, u"아시아 리그", {kClubA, kClubB, kClubC, kClubD});
        League(kOtherLeague, u"두번째 리그", {78005, 78006, 78007});
        // Leagues 76 and 2000 each hold a real club, so an empty league cannot be the reason they
        // stay out of the camp's combo.
        League(76, u"숨은 리그", {78010});
        League(2000, u"숨은 리그 둘", {78011});
        // Club A: four players, the captain third, the second without a block
        // for the club, the fourth on no line (code 38).
        OBTeam& a = store->m_teams.GetOrAdd(kClubA);
        // The squad is emptied first so that it holds exactly the four players below, in this
        // order; the expected ring and player list depend on both.
        a.squad.RemoveAll();
        for (std::int32_t p : {78201, 78202, 78203, 78204})
            a.squad.Add(p);
        // The first entry of lineupM names the captain, who stands third in the squad. The ring
        // therefore has to move him to the front rather than find him there.
        a.lineupM[0] = kCaptain;
        Player(78201, kClubA, 9, 3, 100);
        // Club 0 makes Player return before it adds a block, so this player exists by name but has
        // nothing stored for club A.
        Player(78202, 0, 0, 0, 0);
        Player(kCaptain, kClubA, 27, 7, 200);
        Player(78204, kClubA, 38, 1, 50);
        OBAfc e;
        // Group 0 gets clubs A and B; group 1 gets C, D and 78999. No team record exists for
        // 78999, so a correct fill of group 1 shows two rows out of three entries.
        for (auto [group, id] : {std::pair {0, kClubA}, std::pair {0, kClubB}, std::pair {1, kClubC},
                                 std::pair {1, kClubD}, std::pair {1, 78999}}) {
            e.teamId = id;
            // The remainder gives clubs A to D the nations 1 to 4, distinct values that let the
            // sort test read the order from the nation alone.
            e.nationIndex = id % 10;
            store->m_afcBracket.GetOrAdd(0).GetOrAdd(group).Add(e);
        }
        CAFCGameContext::GetInstance().Clear();
        RegisterAfcLobbyScreens();
    }
    void TearDown() override
    {
        CAFCGameContext::GetInstance().Clear();
        QuestSuite::TearDown();
    }
    // Returns the live context by reference, so a test can set the season's club in it before it
    // presses a button.
    COBLeagueContext& Context() { return *league->GetContext(); }
    // Appends to whatever the league already holds, so a second call with the same id would add to
    // its clubs. GetLeagueTeamIds later hands them back in the reverse of the order given here.
    void League(std::int32_t id, char16_t const* name, std::initializer_list<std::int32_t> teams)
    {
        OBLeague& l = store->m_leagues.GetOrAdd(id);
        l.name = ZXStringW(name);
        for (std::int32_t t : teams)
            l.teams.Add(t);
    }
    // A player with a block for the club (none for club 0): main position,
    // position in the club, the first attribute.
    void Player(std::int32_t id, std::int32_t club, std::uint16_t main, std::int16_t inClub, std::int16_t attr)
    {
        OBPlayer& p = store->m_players.GetOrAdd(id);
        // The name ends in the last digit of the id: 78204 gives a name ending in 4. The remainder
        // keeps it to a single character.
        p.lastName = ZXStringW((u"선수" + std::u16string(1, char16_t(u'0' + id % 10))).c_str());
        if (club == 0)
            return;
        // Blocks are keyed by club, so the same player could hold different positions and
        // attributes for different clubs. Just the first attribute is set.
        OBPlayerVarAttrAndPosition& b = p.blocks.GetOrAdd(club);
        b.block.preferredPosition = main;
        b.block.attr[0] = attr;
        b.position = inClub;
    }
    // The cast yields null when another screen came up, which is what the callers' ASSERT_NE
    // checks.
    CAFCSelGroupPane* EnterGroups() { return dynamic_cast<CAFCSelGroupPane*>(SwitchToAFCGroupSelect()); }
    static PAFCSelGroupTeamList* ClubList(CPane* s)
    {
        return s->GetChildByIndex(CAFCSelGroupPane::kTeams)->GetChild<PAFCSelGroupTeamList>(PAFCSelGroupTeam::kList);
    }
    static PAFCSelGroupPlayerList* PlayerList(CPane* s)
    {
        return s->GetChildByIndex(CAFCSelGroupPane::kPlayers)->GetChild<PAFCSelGroupPlayerList>(PAFCSelGroupPlayer::kList);
    }
    // The row counts within the list as it is filled now: row 1 is club B while group A is shown
    // and club D after the change to group B.
    static void PickClub(CAFCSelGroupPane* s, int row)
    {
        ClubList(s)->SelectItem(row, 1, 0);
    }
    CAFCSelTrainPane* EnterTraining() { return dynamic_cast<CAFCSelTrainPane*>(SwitchToAFCTrainingSelect()); }
    static PAFCSelMatchTraining* Training(CPane* s) { return s->GetChild<PAFCSelMatchTraining>(CAFCSelTrainPane::kTraining); }
    static PAFCSelMatchTeam* Candidates(CPane* s) { return s->GetChild<PAFCSelMatchTeam>(CAFCSelTrainPane::kTeams); }
    // Puts a row straight into the list without asking CanAddTrainingTeam, so a test can build up
    // any state, even with ids that have no team record. Name, league and strength are left unset.
    static void Choose(PAFCSelMatchTraining* t, std::uint32_t id, int marked = 0)
    {
        ZRef<SAFCTrainingTeamData> r(new SAFCTrainingTeamData());
        r->teamId = id;
        r->marked = marked;
        t->List()->Items().Add(r);
        t->List()->RefreshItems(1);
    }
    // Returns the ids in list order, so a comparison also catches a removal that reorders the rows
    // it keeps.
    static std::vector<std::uint32_t> Chosen(PAFCSelMatchTraining* t)
    {
        std::vector<std::uint32_t> v;
        for (auto const& r : t->List()->Items())
            v.push_back(r->teamId);
        return v;
    }
};

// Checks both sides of the colour limit, then the wrap: back from 0 in a ring of three gives 2,
// forward from 2 gives 0. An empty ring has no valid index and gives -1.
TEST(afcselect_Rules, StrengthTextIsRedFrom14000)
{
    EXPECT_EQ(AfcStrengthText(13999), u"13999");
    EXPECT_EQ(AfcStrengthText(14000), u"<font color='red'>14000</font>");
    EXPECT_EQ(AfcStepPlayer(0, 3, false), 2);
    EXPECT_EQ(AfcStepPlayer(2, 3, true), 0);
    EXPECT_EQ(AfcStepPlayer(0, 0, true), -1);
}

TEST_F(afcselect_Screens, ConfirmWithoutAClubShowsItsBoxAndStoresNothing)
{
    CAFCSelGroupPane* s = EnterGroups();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ClubList(s)->ItemCount(), 2) << "group A's clubs";
    // Event 2050 is the screen's confirm. No row has been picked, so it must stop at the box,
    // before the context is written and the camp is opened.
    s->OnAppEvent2050(0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], u"<font color='blue'>AFC 챔피언스리그</font> 팀을 선택 해 주세요.");
    EXPECT_EQ(CAFCGameContext::GetInstance().teamId, 0u);
    EXPECT_EQ(GetMainScreen(), s);
}

TEST_F(afcselect_Screens, TheRingStartsOnTheCaptainWrapsAndSkipsThePlayerWithoutABlock)
{
    CAFCSelGroupPane* s = EnterGroups();
    PickClub(s, 0);
    ASSERT_EQ(s->TeamId(), kClubA);
    std::vector<std::uint32_t> ring;
    for (S3DPlayerInfo const& p : s->Players())
        ring.push_back(p.playerId);
    // The captain leads, then the others follow in squad order. 78202 is absent because he has no
    // block for club A.
    EXPECT_EQ(ring, (std::vector<std::uint32_t> {kCaptain, 78201, 78204}));
    EXPECT_EQ(s->CurrentPlayer(), 0);
    // The list skips the player without a block and goes on, as the ring.
    PAFCSelGroupPlayerList* list = PlayerList(s);
    // The list keeps plain squad order, 78201, 78203, 78204, so its row 0 is the ring's index 1. A
    // row must therefore be matched to the ring by player id, not by position.
    ASSERT_EQ(list->ItemCount(), 3);
    EXPECT_EQ(list->Items()[0]->playerId, 78201u);
    EXPECT_EQ(list->Items()[2]->playerId, 78204u);
    CPane* common = s->GetChildByIndex(CAFCSelGroupPane::kCommon);
    EXPECT_EQ(ChildText(common->GetChildByIndex(PAFCSelCommon::kInfo), PAFCSelCommonInfo::kName), u"서울 시티");
    // Previous from the captain shows the last; next from the last the
    // captain.
    s->OnChildBtnClicked(CPaneID::Make({CAFCSelGroupPane::kCommon, PAFCSelCommon::kPrev}).get(), 0);
    EXPECT_EQ(s->Players()[static_cast<std::size_t>(s->CurrentPlayer())].playerId, 78204u);
    s->OnChildBtnClicked(CPaneID::Make({CAFCSelGroupPane::kCommon, PAFCSelCommon::kNext}).get(), 0);
    EXPECT_EQ(s->CurrentPlayer(), 0);
    // A row's line button shows its player.
    s->OnChildCheckChanged(CPaneID::Make({CAFCSelGroupPane::kPlayers, PAFCSelGroupPlayer::kList, 0, 2}).get(), 1);
    // The path named the player list's row 0 and that row's child 2. Row 0 is 78201, so the ring
    // moves from the captain at 0 to index 1.
    EXPECT_EQ(s->Players()[static_cast<std::size_t>(s->CurrentPlayer())].playerId, 78201u);
    // Line buttons: 78201 (code 9) midfield, 78204 (code 38) none.
    CPane* mid = list->GetChildByIndex(0);
    CPane* none = list->GetChildByIndex(2);
    // Checks all four buttons of both rows: code 9 must light index 2 and no other, while code 38
    // must light none, not even a default.
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(mid->GetChildByIndex(b)->IsVisible(), b == 2) << b;
        EXPECT_FALSE(none->GetChildByIndex(b)->IsVisible()) << b;
    }
}

TEST_F(afcselect_Screens, AGroupChangeRefillsOnlyTheClubListAndConfirmStoresTheChoice)
{
    CAFCSelGroupPane* s = EnterGroups();
    PickClub(s, 0);
    CPane* teams = s->GetChildByIndex(CAFCSelGroupPane::kTeams);
    // Selecting through the combo, rather than calling FillGroup, also tests that the pane reacts
    // to its own combo. Entry 1 is group B.
    teams->GetChild<CComboCtrl>(PAFCSelGroupTeam::kCombo)->SetCurSel(1, 1);
    EXPECT_EQ(ClubList(s)->ItemCount(), 2) << "group B, the unknown club skipped";
    EXPECT_EQ(ClubList(s)->Items()[0]->teamId, static_cast<std::uint32_t>(kClubC));
    EXPECT_EQ(s->TeamId(), kClubA) << "the last selected club stays";
    // The three rows are still club A's players, since changing the group picks no club.
    EXPECT_EQ(PlayerList(s)->ItemCount(), 3);
    // A group the first round lacks keeps the list.
    EXPECT_FALSE(static_cast<PAFCSelGroupTeam*>(teams)->FillGroup(5));
    EXPECT_EQ(ClubList(s)->ItemCount(), 2);
    PickClub(s, 1);
    EXPECT_EQ(s->TeamId(), kClubD);
    // The group is taken together with the club: picking D in group B moves it to 1, which the
    // confirm then stores.
    EXPECT_EQ(s->GroupIndex(), 1);
    s->OnAppEvent2050(0);
    CAFCGameContext const& c = CAFCGameContext::GetInstance();
    EXPECT_EQ(c.teamId, static_cast<std::uint32_t>(kClubD));
    // The league was never chosen on this screen; it has to be found from the club, as D belongs
    // to kLeague.
    EXPECT_EQ(c.leagueId, static_cast<std::uint32_t>(kLeague));
    EXPECT_EQ(c.groupIndex, 1);
    EXPECT_NE(dynamic_cast<CAFCSelTrainPane*>(GetMainScreen()), nullptr);
}

TEST_F(afcselect_Screens, SortKeyOneTogglesFromDescending)
{
    CAFCSelGroupPane* s = EnterGroups();
    CPane* teams = s->GetChildByIndex(CAFCSelGroupPane::kTeams);
    // Reads the rows as they stand at the moment of the call, so one lambda serves before and
    // after a click.
    auto nations = [&] {
        std::vector<int> v;
        for (auto const& r : ClubList(s)->Items())
            v.push_back(r->nationIndex);
        return v;
    };
    // Club A has nation 1 and club B nation 2, so descending is {2, 1}. The third click must come
    // back to it, which shows that the direction toggles and does not stop at ascending.
    teams->OnChildBtnClicked(CPaneID::Make({1}).get(), 0);
    EXPECT_EQ(nations(), (std::vector<int> {2, 1}));
    teams->OnChildBtnClicked(CPaneID::Make({1}).get(), 0);
    EXPECT_EQ(nations(), (std::vector<int> {1, 2}));
    teams->OnChildBtnClicked(CPaneID::Make({1}).get(), 0);
    EXPECT_EQ(nations(), (std::vector<int> {2, 1}));
}

TEST_F(afcselect_Screens, CandidatesLeaveOutHiddenLeaguesAndTheChosenClub)
{
    // Must be set before the screen is entered, because the candidates are first filled during
    // entry and read the club from the context then.
    CAFCGameContext::GetInstance().teamId = kClubB;
    CAFCSelTrainPane* s = EnterTraining();
    ASSERT_NE(s, nullptr);
    auto* combo = Candidates(s)->GetChild<CComboCtrl>(PAFCSelMatchTeam::kCombo);
    ASSERT_NE(combo, nullptr);
    std::vector<int> leagues;
    for (auto const& r : combo->Items())
        leagues.push_back(r.data);
    EXPECT_EQ(std::count(leagues.begin(), leagues.end(), 76), 0);
    EXPECT_EQ(std::count(leagues.begin(), leagues.end(), 2000), 0);
    // Four leagues are stored and two are hidden, so two entries remain.
    EXPECT_EQ(leagues.size(), 2u);
    // Each fill turns the strength order (the screen's entry made the
    // first): club A, the only one with players, ends first, then last.
    std::vector<std::ptrdiff_t> placesOfA;
    for (int i = 0; i < 2; ++i) {
        Candidates(s)->FillCandidates(kLeague);
        auto* list = Candidates(s)->GetChild<PAFCSelMatchTeamList>(PAFCSelMatchTeam::kList);
        std::vector<std::uint32_t> ids;
        for (auto const& r : list->Items())
            ids.push_back(r->teamId);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), static_cast<std::uint32_t>(kClubB)), 0) << "the chosen club";
        // kLeague has four clubs and B is the chosen one, which leaves A, C and D. Places in this
        // list therefore run from 0 to 2.
        ASSERT_EQ(ids.size(), 3u);
        placesOfA.push_back(std::find(ids.begin(), ids.end(), static_cast<std::uint32_t>(kClubA)) - ids.begin());
    }
    // Sorting the two places makes the check independent of the direction the entry left behind: 0
    // then 2 and 2 then 0 both pass, while two fills in the same direction fail.
    std::sort(placesOfA.begin(), placesOfA.end());
    EXPECT_EQ(placesOfA, (std::vector<std::ptrdiff_t> {0, 2}));
    ZArray<std::int32_t> ids;
    store->GetLeagueTeamIds(kLeague, ids);
    EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.end()), (std::vector<std::int32_t> {kClubD, kClubC, kClubB, kClubA}));
    // League 0 asks for the clubs of the whole table. The count one below the table's shows that
    // 111994 is the sole club left out.
    store->GetLeagueTeamIds(0, ids);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 111994), 0);
    EXPECT_EQ(ids.GetCount(), store->m_teams.GetCount() - 1);
}

TEST_F(afcselect_Screens, TheTenClubLimitDuplicatesMarksAndRemoval)
{
    CAFCSelTrainPane* s = EnterTraining();
    PAFCSelMatchTraining* t = Training(s);
    // Mark all on an empty list leaves the flag.
    t->OnChildBtnClicked(CPaneID::Make({PAFCSelMatchTraining::kMarkAll}).get(), 0);
    EXPECT_FALSE(t->AllMarked());
    Choose(t, 78005);
    Choose(t, 78006);
    Choose(t, 78007);
    // 78006 is in the list and the list is far from full, so the refusal and its box come from the
    // duplicate check.
    EXPECT_FALSE(t->CanAddTrainingTeam(78006));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], u"이미 <font color='blue'> AFC 챔피언스리그</font> 전지훈련 팀으로 선택 되어 있습니다.");
    // Remove marked with none marked keeps the list and its order.
    t->OnChildBtnClicked(CPaneID::Make({PAFCSelMatchTraining::kRemove}).get(), 0);
    EXPECT_EQ(Chosen(t), (std::vector<std::uint32_t> {78005, 78006, 78007}));
    // A row's button selects and marks it (the selection's copy with it);
    // remove takes it out.
    t->List()->UpdateAll();
    // On page 0 the row number equals the item index, so child 1 shows 78006.
    CPane* row = t->List()->GetChildByIndex(1);
    ASSERT_NE(row, nullptr);
    t->List()->SetSelection(row, 0, 0);
    ASSERT_EQ(t->List()->Current().teamId, 78006u);
    // The path is row 1, button 0, as the list itself receives it. The handler turns it into an
    // item index by adding the rows of the pages before.
    t->List()->OnChildBtnClicked(CPaneID::Make({1, 0}).get(), 0);
    EXPECT_EQ(t->List()->Items()[1]->marked, 1);
    EXPECT_EQ(t->List()->Current().marked, 1) << "the selection's copy is marked too";
    t->OnChildBtnClicked(CPaneID::Make({PAFCSelMatchTraining::kRemove}).get(), 0);
    EXPECT_EQ(Chosen(t), (std::vector<std::uint32_t> {78005, 78007}));
    t->OnChildBtnClicked(CPaneID::Make({PAFCSelMatchTraining::kMarkAll}).get(), 0);
    EXPECT_TRUE(t->AllMarked());
    // Marks are 0 or 1, so a sum of 2 over two rows means both are marked, and 0 below means
    // neither is.
    EXPECT_EQ(t->List()->Items()[0]->marked + t->List()->Items()[1]->marked, 2);
    t->OnChildBtnClicked(CPaneID::Make({PAFCSelMatchTraining::kMarkAll}).get(), 0);
    EXPECT_EQ(t->List()->Items()[0]->marked + t->List()->Items()[1]->marked, 0);
    // Two rows are left at this point, so 78300 to 78307 bring the list to ten. They have no team
    // records, which is enough here because the limit counts rows.
    for (std::uint32_t id = 78300; t->List()->ItemCount() < kAfcTrainingTeams; ++id)
        Choose(t, id);
    host.boxes.clear();
    EXPECT_FALSE(t->CanAddTrainingTeam(0));
    EXPECT_TRUE(host.boxes.empty()) << "asked with team 0: no message";
    // 78001 is not in the list, so this refusal can come from the limit alone and must show the
    // limit's text.
    EXPECT_FALSE(t->CanAddTrainingTeam(78001));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0],
              u"<font color='blue'>AFC 챔피언스리그</font> 전지훈련 팀은 총<font color='red'>10</font>팀만 가능 합니다.");
    t->OnChildBtnClicked(CPaneID::Make({PAFCSelMatchTraining::kRandom}).get(), 0);
    EXPECT_EQ(host.boxes.size(), 2u) << "the random fill refuses a full list";
    EXPECT_EQ(t->List()->ItemCount(), kAfcTrainingTeams);
}

TEST_F(afcselect_Screens, TheRandomFillDrawsOnlyEligibleClubsAndStopsOnAShortPool)
{
    CAFCSelTrainPane* s = EnterTraining();
    PAFCSelMatchTraining* t = Training(s);
    // Makes club A the season's club in the league context, which bars it from the draw even
    // though nobody chose it in the camp.
    Context().m_afc.id = kClubA;
    // Seven rows leave 10 - 7 = 3 slots open while one club is eligible, so the fill has to end on
    // an empty pool after a single draw.
    for (std::uint32_t id : {78005u, 78006u, 78007u, 78010u, 78011u, 78002u, 78003u})
        Choose(t, id);
    t->OnChildBtnClicked(CPaneID::Make({PAFCSelMatchTraining::kRandom}).get(), 0);
    // Left: club D (A is the season's, 111205, 4000001 and 111994 never).
    EXPECT_EQ(Chosen(t), (std::vector<std::uint32_t> {78005, 78006, 78007, 78010, 78011, 78002, 78003, 78004}))
        << "a short pool adds what it has";
    // The drawn row gets its league by lookup from the club, unlike the rows added by Choose.
    EXPECT_EQ(t->List()->Items()[7]->leagueId, static_cast<std::uint32_t>(kLeague));
    EXPECT_EQ(DrawAfcTrainingClubs({}, 3).size(), 0u);
    // One club in the pool and three wanted gives that one club, whichever number the generator
    // returns.
    EXPECT_EQ(DrawAfcTrainingClubs({5}, 3), (std::vector<std::int32_t> {5}));
}


TEST(afcselect_Random, FillsSpreadEvenlyOverThePoolTheLastClubIncluded)
{
    // 20 clubs, 10 000 seeded fills of three: each club is expected 1 500
    // times. The bound is the chi-square distribution's 0.999 quantile at
    // 19 degrees of freedom, asked of scipy.
    int status = -1;
    // Needs python3 with scipy on the machine that runs the test. If the command fails, the status
    // check below stops the test and prints what the command wrote.
    const std::string quantile =
        CommandOutput("/usr/bin/python3 -c \"from scipy.stats import chi2; print(repr(chi2.ppf(0.999, 19)))\"", &status);
    ASSERT_EQ(status, 0) << quantile;
    const double bound = std::stod(quantile);
    // A chi-square distribution's mean equals its degrees of freedom, so a value at or below 19
    // could not be its 0.999 quantile.
    ASSERT_GT(bound, 19.0) << "above the distribution's mean";
    std::vector<std::int32_t> pool;
    for (int i = 0; i < 20; ++i)
        pool.push_back(78400 + i);
    // The fixed state makes the draws repeatable, so the test gives the same verdict on each run
    // instead of failing by chance about once in a thousand.
    SetRandomState(0x12345678u, 0x9ABCDEF0u, 0x0F1E2D3Cu);
    std::map<std::int32_t, int> counts;
    for (int f = 0; f < 10000; ++f) {
        std::vector<std::int32_t> d = DrawAfcTrainingClubs(pool, 3);
        ASSERT_EQ(d.size(), 3u);
        // Sorting brings equal ids next to each other, which is what adjacent_find needs to see a
        // club drawn twice.
        std::sort(d.begin(), d.end());
        ASSERT_EQ(std::adjacent_find(d.begin(), d.end()), d.end()) << "drawn twice in one fill";
        for (std::int32_t id : d)
            ++counts[id];
    }
    // Must come before counts[78419] is read: operator[] would insert a missing club with 0.
    // Twenty keys also mean that each club was drawn at least once.
    ASSERT_EQ(counts.size(), 20u);
    EXPECT_GT(counts[78419], 0) << "the last club is drawn";
    // A club drawn 1530 times adds 30 * 30 / 1500 = 0.6. As a fill cannot repeat a club, the
    // counts vary a little less than independent draws would, and the sum averages about 17 rather
    // than 19.
    double chi = 0;
    for (auto const& [id, n] : counts)
        chi += (n - 1500.0) * (n - 1500.0) / 1500.0;
    EXPECT_LT(chi, bound);
}

TEST_F(afcselect_Screens, TheSetUpSends160AndItsAnswerOpensTheLobbyOrTheErrorBox)
{
    // A reference to the shared context, so the checks further down see what the screen's handlers
    // write into it.
    CAFCGameContext& c = CAFCGameContext::GetInstance();
    c.teamId = kClubA;
    c.leagueId = kLeague;
    c.groupIndex = 3;
    CAFCSelTrainPane* s = EnterTraining();
    // The opponents are chosen after the entry because entering the camp empties the list.
    Choose(Training(s), 78005);
    Choose(Training(s), 78006);
    connection.sent.clear();
    s->OnAppEvent2050(0);
    ASSERT_EQ(Sent(160), 1);
    std::vector<std::uint8_t> body = LastBody(160);
    // Four bytes each for club and league, two for the group, then ten opponent slots of four
    // bytes; the length is the same however many clubs are chosen.
    ASSERT_EQ(body.size(), 4u + 4 + 2 + 40);
    // Reads four bytes, lowest first: 78001 is 0x000130B1 and stands in the body as B1 30 01 00.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(body[at] | body[at + 1] << 8 | body[at + 2] << 16 | body[at + 3] << 24);
    };
    EXPECT_EQ(u32(0), static_cast<std::uint32_t>(kClubA));
    EXPECT_EQ(u32(4), static_cast<std::uint32_t>(kLeague));
    EXPECT_EQ(body[8] | body[9] << 8, 3);
    EXPECT_EQ(u32(10), 78005u);
    EXPECT_EQ(u32(14), 78006u);
    // Two opponents fill offsets 10 to 17, so the eight slots from 18 to the end must be zero.
    for (std::size_t at = 18; at < body.size(); at += 4)
        EXPECT_EQ(u32(at), 0u) << "slot after the chosen clubs";
    CSendPacket refused(kAfcSetupReply);
    refused.WriteU8(0);
    CInPacket in = Incoming(refused);
    // A refusal also counts as handled: the screen returns 1 and shows its box.
    EXPECT_EQ(s->OnPacket(kAfcSetupReply, in), 1);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), u"AFC 모드 설정 오류 입니다.");
    EXPECT_EQ(GetMainScreen(), s) << "the choices stay";
    EXPECT_EQ(c.trainingTeamIds[1], 78006u);
    // The second answer goes to the same screen without a new confirm, which works because the
    // refusal neither closed it nor changed its state.
    CSendPacket accepted(kAfcSetupReply);
    accepted.WriteU8(1);
    CInPacket in2 = Incoming(accepted);
    s->OnPacket(kAfcSetupReply, in2);
    EXPECT_NE(dynamic_cast<CAFCLobbyPane*>(GetMainScreen()), nullptr);
    // Leaving the camp clears the context.
    CAFCSelTrainPane* again = EnterTraining();
    again->OnAppEvent2049(0);
    EXPECT_EQ(c.teamId, 0u);
    // The set-up above had put 78005 here, so a zero shows that leaving clears the opponents as
    // well as the club.
    EXPECT_EQ(c.trainingTeamIds[0], 0u);
}

TEST_F(afcselect_Screens, Message194OpensTheGroupSelection)
{
    CPane* lobby = SwitchToMainScreen(EMainScreen::AFCLobby);
    ASSERT_NE(lobby, nullptr);
    CSendPacket p(194);
    p.WriteU8(1);
    CInPacket in = Incoming(p);
    // Message 194 goes to the lobby, the screen standing at that moment, and 1 means that it took
    // the message.
    EXPECT_EQ(lobby->OnPacket(194, in), 1);
    auto* groups = dynamic_cast<CAFCSelGroupPane*>(GetMainScreen());
    ASSERT_NE(groups, nullptr);
    // Held, so that no later screen can be made at its address: a pointer
    // compare with a freed screen would pass whenever the allocator handed
    // the same block out again.
    ZRef<CPane> first(groups);
    EXPECT_EQ(ChildText(GetMainScreen()->GetChildByIndex(CAFCSelGroupPane::kNotice), 1),
              u"2009 AFC 챔피언스리그에 지금 참여하세요!");
    // The switch looks for the screen among the root's children first: while
    // it stands, switching to it again brings the same one up.
    EXPECT_EQ(SwitchToAFCGroupSelect(), groups) << "the standing group selection, not a new one";
    // The lobby's own switch closes the screen it leaves, so back in the
    // lobby a second 194 opens a group selection anew.
    lobby = SwitchToMainScreen(EMainScreen::AFCLobby);
    ASSERT_NE(lobby, nullptr);
    // The check looks at the root's own children because that is where the switch searches for a
    // standing screen. One left there would be brought up again instead of a new one.
    const auto& children = CPaneMan::PublishedRoot()->Children();
    EXPECT_TRUE(std::none_of(children.begin(), children.end(), [&](ZRef<CPane> const& c) { return c.get() == groups; }))
        << "the group selection stayed under the root after the lobby's switch";
    // A fresh incoming packet is made from the same message, as the first has already been read
    // through.
    CInPacket again = Incoming(p);
    EXPECT_EQ(lobby->OnPacket(194, again), 1);
    auto* second = dynamic_cast<CAFCSelGroupPane*>(GetMainScreen());
    ASSERT_NE(second, nullptr);
    // The addresses can be compared because first still holds the old screen.
    EXPECT_NE(second, groups);
    EXPECT_EQ(ChildText(second->GetChildByIndex(CAFCSelGroupPane::kNotice), 1), u"2009 AFC 챔피언스리그에 지금 참여하세요!");
}
