// The simulated half's report on the sample layout and the fake clock:
// the empty result, goals in their ticks, the order within a tick, the
// page turn, the score counters, sounds by nation, the closing result;
// and the simulation line-up.
#include "client/screens/league/battlereportpane.h"

#include "client/bridge/battlecontext.h"
#include "client/core/app/nation.h"
#include "client/data/managers/instantteam.h"
#include "client/screens/league/battle_test_support.h"
#include "client/screens/league/battlegamepanels.h"
#include "client/screens/league/battlepanes.h"
#include "client/ui/controls/templates.h"

#include <cstring>

namespace {

// Drives the report and line-up panes through their layouts on the suite's fake clock and checks
// the texts, states and counters shown. Report tests put a BattleResult into the shared
// CBattleGameContext before calling Open, because StartReport builds its ticks from it, then move
// the clock with At. Line-up tests serve g_team through a side-team function and call SetSide. The
// offsets follow one scheme: opening line at 0.5 s, tick n at 1 + n seconds with n = event time /
// 180, closing line at 31 s. The last test grabs a picture and is skipped unless its environment
// variable is set.
template <std::size_t N>
std::array<std::uint8_t, N> Record(std::uint8_t side, std::size_t timeAt, std::uint16_t time, std::uint32_t id)
{
    std::array<std::uint8_t, N> r {};
    r[0] = side;
    // The time is stored low byte first: 400 (0x190) becomes 0x90, 0x01.
    r[timeAt] = static_cast<std::uint8_t>(time);
    r[timeAt + 1] = static_cast<std::uint8_t>(time >> 8);
    // The id takes bytes 4 to 7 in every record size, low byte first, so timeAt has to keep clear
    // of them and of byte 0: 8 in the 28- and 12-byte records, 2 in the 8-byte one.
    for (int i = 0; i < 4; ++i) r[4 + i] = static_cast<std::uint8_t>(id >> (8 * i));
    return r;
}

// Runs one report pane against a host made of the fixture's own fields. A test sets the result,
// and `master` if needed, before Open; the host lambdas read the fields when called, so changes
// made after SetUp still count.
class BattleReportPane : public BattleSuite {
protected:
    void SetUp() override
    {
        SetUpWith(false, SampleBattleFiles());
        CBattleGameContext* b = CBattleGameContext::GetInstance();
        b->Start(0);
        // An empty result is the default, so a test without events of its own gets just the
        // opening and closing lines.
        b->SetResult(BattleResult {});
        b->battleValue = 1250;
        // Names a player by the last digit of his id, so id 1 reads "선수1" and no static player
        // data are needed.
        SetBattleReportHost({[this] { return master; }, [](std::uint32_t id) {
                                 return u"선수" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10));
                             },
                             [this] { ++finished; }});
    }
    void TearDown() override
    {
        // The host's lambdas capture this fixture, so they are dropped before it goes away.
        SetBattleReportHost({});
        // Takes back the nation the sound test sets, which would otherwise carry over into later
        // tests.
        SetNationCodeForTesting(-1);
        // The sound test closes its panes itself and leaves the pointer null.
        if (report)
            report->Close();
        report = nullptr;
        BattleSuite::TearDown();
    }
    // Loads the pane and starts its clock. An ASSERT in here leaves just this helper, not the
    // calling test.
    void Open()
    {
        report = new PBattleSimulReport();
        ASSERT_TRUE(LoadLayout(report.get(), u"xml\\_battlesimreport.xml", pm->GetRoot(), 0, -1, 0));
        report->InitialUpdateAll();
        // Read right before StartReport, so that offsets from `start` count from the start of the
        // report's clock.
        start = Now();
        report->StartReport();
    }
    // Collects the texts of the whole item list, not of the visible page, so lines on earlier
    // pages count too.
    std::vector<std::u16string> Lines()
    {
        std::vector<std::u16string> out;
        for (auto const& l : report->List()->Items()) out.push_back(l->text);
        return out;
    }
    // The pager's page text; it stays empty while a single page is enough.
    std::u16string PageText() { return BattleTextOf(report->GetChildByIndex(3)->GetChildByIndex(2)); }

    ZRef<PBattleSimulReport> report;
    bool master = false;
    int finished = 0;
    int start = 0;
};

TEST_F(BattleReportPane, AnEmptyResultShowsTheOpeningAndTheClosingLine)
{
    Open();
    // The checks sit 10 ms to either side of the expected moment, here 500 ms, to pin the timer's
    // step and not just its effect.
    At(start + 490);
    EXPECT_TRUE(Lines().empty());
    At(start + 510);
    EXPECT_EQ(Lines(), (std::vector<std::u16string> {u"시뮬레이션 경기를 시작 합니다."}));
    At(start + 30990);
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(finished, 0);
    At(start + 31010);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[1], u"시뮬레이션 경기를 종료 합니다.");
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(report->Finished());
    // The closing line is the second item, so it is on row 1; its minute column gives the full 90
    // minutes.
    auto* row1 = dynamic_cast<PBattleSimulReportListItem*>(report->List()->GetChildByIndex(1));
    EXPECT_EQ(BattleTextOf(row1->GetChildByIndex(1)), u"90 분");
    EXPECT_EQ(BattleTextOf(report->GetChildByIndex(5)), u"1,250");
    // The score panel's 60 half-second steps end with the closing text.
    EXPECT_EQ(BattleTextOf(report->Score()->GetChildByIndex(5)), u"시뮬레이션을 완료 하였습니다.");
}

TEST_F(BattleReportPane, GoalsAt200And5399AreShownAnd5400AndZeroNever)
{
    BattleResult r;
    // A tick spans 180 s of the 5400: 200 / 180 is tick 1 and 5399 / 180 is tick 29, the last one.
    // 5400 would be tick 30, past the end, and a time of 0 gives no line either.
    r.scoring = {Record<28>(1, 8, 200, 1), Record<28>(0, 8, 5399, 2), Record<28>(0, 8, 5400, 3),
                 Record<28>(0, 8, 0, 4)};
    CBattleGameContext::GetInstance()->SetResult(r);
    Open();
    At(start + 1990);
    EXPECT_EQ(Lines().size(), 1u);
    At(start + 2010);  // tick 1
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[1], u"선수1 선수가 골을 넣었습니다.");
    At(start + 30010);  // tick 29
    ASSERT_EQ(Lines().size(), 3u);
    // Past the end at 31 s the list holds the opening line, two goals and the closing line; the
    // other two goals have not turned up late.
    At(start + 32000);
    EXPECT_EQ(Lines().size(), 4u);  // and the closing line
}

// Without a name source of the host's own, a line names the player by
// his display name followed by his card kind's icon.
TEST_F(BattleReportPane, LinesNameThePlayerFollowedByHisCardKindsIcon)
{
    auto data = BattleFormationData();
    OBPlayer& legend = data->m_players.GetOrAdd(44301);
    legend.displayName = ZXStringW(u"홍명보");
    legend.playerClass = 3;
    // A null name function makes the report fall back on the static data, which the entry above
    // has just been given.
    SetBattleReportHost({[this] { return master; }, nullptr, [this] { ++finished; }});
    BattleResult r;
    r.scoring = {Record<28>(1, 8, 200, 44301)};
    CBattleGameContext::GetInstance()->SetResult(r);
    Open();
    At(start + 2010);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[1], u"홍명보<img>teammanagement\\_legendaryplayer_icon.tga</img> 선수가 골을 넣었습니다.");
}

TEST_F(BattleReportPane, OwnGoalsCountOnTheSecondNumberAtOnce)
{
    BattleResult r;
    // All three times fall into tick 2 (400, 410 and 420 / 180), shown at 3 s, so this also checks
    // that goals within one tick keep their order and are all counted at once.
    r.scoring = {Record<28>(1, 8, 400, 1), Record<28>(0, 8, 410, 2), Record<28>(1, 8, 420, 3)};
    CBattleGameContext::GetInstance()->SetResult(r);
    master = true;  // side 1 is the user's
    Open();
    At(start + 3010);
    // Side 1 scores twice and is the master's, so the second number is 2 and the first is 1.
    EXPECT_EQ(report->Score()->Second(), 2);
    EXPECT_EQ(report->Score()->First(), 1);
    EXPECT_EQ(BattleNumberText(report->Score()->GetChildByIndex(2)), u"2");
    auto const& items = report->List()->Items();
    ASSERT_EQ(items.GetCount(), 4);
    EXPECT_EQ(items[1]->own, 1);
    EXPECT_EQ(items[2]->own, 0);
    // Row 1 is the first goal, an own-side one: child 4 is shown for it and child 3 hidden.
    auto* row = dynamic_cast<PBattleSimulReportListItem*>(report->List()->GetChildByIndex(1));
    EXPECT_TRUE(row->GetChildByIndex(4)->IsVisible());
    EXPECT_FALSE(row->GetChildByIndex(3)->IsVisible());
    EXPECT_EQ(BattleGetState(row->GetChildByIndex(2)), 4);
}

TEST_F(BattleReportPane, TheSeventhLineTurnsThePage)
{
    BattleResult r;
    // Times 190, 370 and so on up to 1090 give ticks 1 to 6, one booking per tick, so the list
    // grows by one line a second.
    for (int i = 0; i < 6; ++i) r.bookings.push_back(Record<12>(0, 8, static_cast<std::uint16_t>(190 + 180 * i), 10 + i));
    CBattleGameContext::GetInstance()->SetResult(r);
    Open();
    At(start + 6010);  // the opening line and five bookings
    EXPECT_EQ(Lines().size(), 6u);
    // Six lines still fit on page 0. The seventh opens page 1, and the list moves there by itself.
    EXPECT_EQ(report->List()->GetPage(), 0);
    EXPECT_EQ(PageText(), u"");
    At(start + 7010);
    EXPECT_EQ(Lines().size(), 7u);
    EXPECT_EQ(report->List()->GetPage(), 1);
    EXPECT_EQ(PageText(), u"2/2");
}

TEST_F(BattleReportPane, SoundOnlyInTheKoreanClient)
{
    BattleResult r;
    r.substitutions.push_back({});
    // The time is in the first bytes of this record, unlike in those Record builds; 200 fits into
    // the low byte and the rest stays zero.
    r.substitutions[0][0] = 200;  // 200 s, side 0
    CBattleGameContext::GetInstance()->SetResult(r);
    for (int nation : {0, 1}) {
        SetNationCodeForTesting(nation);
        effects.clear();
        Open();
        // Counted from Now(), as the clock runs on from the first pass; 2100 ms is just past tick
        // 1.
        At(Now() + 2100);
        EXPECT_EQ(Lines().size(), 2u);
        const bool has44 = std::find(effects.begin(), effects.end(), 44) != effects.end();
        // The line appears for both nations; what differs is the sound, and for nation 1 no effect
        // at all may be played.
        EXPECT_EQ(has44, nation == 0) << "nation " << nation;
        if (nation != 0)
            EXPECT_TRUE(effects.empty());
        report->Close();
        report = nullptr;
    }
}

TEST_F(BattleReportPane, TheClosingLineCarriesTheResult)
{
    BattleResult r;
    r.sides[0].SetScore(1);
    r.sides[1].SetScore(2);
    CBattleGameContext::GetInstance()->SetResult(r);
    Open();
    At(start + 31100);
    // Without events the closing line is item 1, right after the opening line.
    EXPECT_EQ(report->List()->Items()[1]->effect, 1);
}

// ---- the simulation line-up

ZRef<INSTANTTEAM> g_team;
// Gives side 1 no record, for the test of a side that has just a name. Being a plain function it
// reads g_team at the call, so a test may swap the team after SetUp.
INSTANTTEAM* OneSide(int side) { return side == 0 ? g_team.get() : nullptr; }
// Serves the same team for both sides, so any difference between the two line-ups comes from the
// side alone.
INSTANTTEAM* BothSides(int) { return g_team.get(); }

// Shows one line-up pane for a team of three players whose values sit on the edges of the row
// rules; tests call SetSide themselves.
class BattleSimLineUp : public BattleSuite {
protected:
    void SetUp() override
    {
        SetUpWith(false, SampleBattleFiles());
        g_team = new INSTANTTEAM();
        struct Row {
            std::uint32_t id;
            std::int16_t code;
            int condition, fatigue, state, grade, stat;
        } rows[] = {{44301, 0, 7, 100, 2, 4, 60}, {44302, 5, 3, 30, 1, 2, 65}, {44303, 12, 2, 61, -1, 0, 70}};
        for (Row r : rows) {
            ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
            p->value.PlayerId = r.id;
            p->value.PositionCode = r.code;
            p->value.Status.condition = static_cast<std::uint8_t>(r.condition);
            p->value.Status.fatigue = static_cast<std::int16_t>(r.fatigue);
            p->value.CardBonusResult = r.state;
            p->value.Card.grade = static_cast<std::uint32_t>(r.grade);
            for (auto& a : p->value.EffectiveStats.attr) a = static_cast<std::int16_t>(r.stat);
            // A player needs both entries: Order gives the sequence of the rows and Players the
            // record behind each id.
            g_team->Players.GetOrAdd(static_cast<std::int32_t>(r.id)) = p;
            g_team->Order.Add(static_cast<std::int32_t>(r.id));
        }
        g_team->Order.Add(44399);  // missing from the map: skipped
        SetBattleSideTeams(&OneSide);
        CBattleGameContext* b = CBattleGameContext::GetInstance();
        b->Start(0);
        b->SetNames(ZXStringW(u"박감독"), ZXStringW(u"상대팀"));
        b->starLevel[0] = 3;
        lineUp = new PBattleSimulStarting();
        ASSERT_TRUE(LoadLayout(lineUp.get(), u"xml\\_battlesimstarting.xml", pm->GetRoot(), 0, -1, 0));
        lineUp->InitialUpdateAll();
    }
    void TearDown() override
    {
        // The side-team function goes first, so nothing can ask for g_team while the pane is
        // closed and the team released.
        SetBattleSideTeams(nullptr);
        lineUp->Close();
        lineUp = nullptr;
        g_team = nullptr;
        BattleSuite::TearDown();
    }
    PBattleSimulStartingListItem* Row(int r)
    {
        return dynamic_cast<PBattleSimulStartingListItem*>(lineUp->List()->GetChildByIndex(r));
    }
    ZRef<PBattleSimulStarting> lineUp;
};

TEST_F(BattleSimLineUp, RowsShowConditionStaminaCardAndTheAttributeSum)
{
    lineUp->SetSide(0);
    EXPECT_EQ(BattleTextOf(lineUp->GetChildByIndex(1)), u"박감독");
    EXPECT_EQ(BattleGetState(lineUp->GetChildByIndex(10)), 3);
    ASSERT_EQ(lineUp->List()->ItemCount(), 3);
    PBattleSimulStartingListItem* gk = Row(0);
    EXPECT_EQ(BattleGetState(gk->GetChildByIndex(13)), 0);  // condition 7 is the worst
    EXPECT_EQ(gk->GetChildByIndex(13)->GetTooltipText(), u"컨디션 최악");
    // Fatigue 100 leaves stamina 0, hence state 3, an empty bar and "0/99".
    EXPECT_EQ(BattleGetState(gk->GetChildByIndex(7)), 3);
    EXPECT_EQ(BattleBarPos(gk->GetChildByIndex(7)), 0);
    EXPECT_EQ(gk->GetChildByIndex(7)->GetTooltipText(), u"현재체력 : 0/99");
    // Grade 4 in state 2: 4 + 1 for the grade and 2 more for the state.
    EXPECT_EQ(BattleTextOf(gk->GetChildByIndex(12)), u"+7");
    // 23 attributes of 60 make 1380. The simulation row prints PositionRating, not a sum of its
    // own, so the rating must have been filled before the row is drawn.
    EXPECT_EQ(BattleTextOf(gk->GetChildByIndex(8)), u"1380");
    EXPECT_FALSE(Row(2)->GetChildByIndex(11)->IsVisible());  // no uniform card
    EXPECT_EQ(BattleGetState(Row(1)->GetChildByIndex(7)), 2);  // stamina 99 - 30 = 69
    EXPECT_EQ(BattleBarPos(Row(1)->GetChildByIndex(7)), 69);
    // The sum goes into the side record's player too.
    EXPECT_EQ(g_team->GetPlayer(44301)->PositionRating, 1380u);
    // The row panes outnumber the three records; an unused one has to be hidden.
    EXPECT_FALSE(Row(3)->IsVisible());
}

// Eleven starters on the codes of the battle tests' formation 1.
ZRef<INSTANTTEAM> ElevenOnFormationOne(std::uint32_t firstId)
{
    ZRef<INSTANTTEAM> t = new INSTANTTEAM();
    // BattleFormationName reads the id from tactic set 0; the static data's formation 1 is the
    // "4-1-3-2-1" checked below.
    t->TacticSets[0].formationId = 1;
    for (int i = 0; i < 11; ++i) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.PlayerId = firstId + static_cast<std::uint32_t>(i);
        p->value.PositionCode = kBattleTestCodes[i];
        p->value.PositionCodes[0] = kBattleTestCodes[i];
        p->value.BaseStats.preferredPosition = static_cast<std::uint16_t>(kBattleTestCodes[i]);
        t->Players.GetOrAdd(static_cast<std::int32_t>(p->value.PlayerId)) = p;
        t->Order.Add(static_cast<std::int32_t>(p->value.PlayerId));
    }
    return t;
}

TEST_F(BattleSimLineUp, TheFormationOnTheSmallPitchMirroredForTheOpponent)
{
    auto data = BattleFormationData();
    // Replaces SetUp's three players; the new team is picked up at the next SetSide.
    g_team = ElevenOnFormationOne(44310);
    SetBattleSideTeams(&BothSides);
    auto* pitch = lineUp->GetChild<PPositionList>(9);
    ASSERT_NE(pitch, nullptr);
    for (int side : {0, 1}) {
        lineUp->SetSide(side);
        EXPECT_TRUE(pitch->IsSmall());
        EXPECT_TRUE(pitch->IsVisible());
        const auto shown = ShownPitchMarkers(pitch);
        // The whole values are 3.3 and 69.85, cut to 3 and 69.
        ASSERT_EQ(shown.size(), 11u) << side;
        // The keeper (along 34): 34 / 4 - 2 = 6, mirrored 135 - 34 / 4 = 127, times 0.55.
        EXPECT_EQ(shown[0].first, side == 0 ? 3 : 69) << side;
        // The eleventh marker stands further along than the keeper on the user's side and before
        // him once mirrored.
        EXPECT_EQ(shown[10].first > shown[0].first, side == 0) << side;
        EXPECT_EQ(BattleTextOf(lineUp->GetChildByIndex(8)), u"4-1-3-2-1");
    }
}

// The simulation's rows: the position's long name as the tooltip, the
// name with its card kind's icon, and the state of a player whom the
// battle's own rows would show without it (not eligible).
TEST_F(BattleSimLineUp, RowsNameTheLongPositionAndTheCardKindAndShowEveryPlayersState)
{
    auto data = BattleFormationData();
    OBPlayer& legend = data->m_players.GetOrAdd(44301);
    legend.displayName = ZXStringW(u"홍명보");
    legend.playerClass = 3;
    INSTANTPLAYER* gk = g_team->GetPlayer(44301);
    // In a line-up or starter row a zero flag would hide name, condition, card and injury; the
    // simulation row ignores it.
    gk->StateFlag = 0;
    gk->Status.injury = 4;
    lineUp->SetSide(0);
    PBattleSimulStartingListItem* row = Row(0);
    EXPECT_EQ(BattleTextOf(row->GetChildByIndex(5)), u"GK");
    EXPECT_EQ(row->GetChildByIndex(5)->GetTooltipText(), u"골키퍼 (Goal Keeper)");
    // The icon's markup reads as its picture's path in the plain text.
    EXPECT_EQ(BattleTextOf(row->GetChildByIndex(6)), u"teammanagement\\_legendaryplayer_icon.tga 홍명보");
    EXPECT_TRUE(row->GetChildByIndex(6)->IsVisible());
    EXPECT_TRUE(row->GetChildByIndex(11)->IsVisible());
    EXPECT_TRUE(row->GetChildByIndex(12)->IsVisible());
    EXPECT_TRUE(row->GetChildByIndex(10)->IsVisible());
    EXPECT_EQ(row->GetChildByIndex(10)->GetTooltipText(), u"부상(4일 남음)");
    // Code 5, the second row's, is a centre back.
    EXPECT_EQ(Row(1)->GetChildByIndex(5)->GetTooltipText(), u"중앙 수비수 (Center Back)");
}

TEST_F(BattleSimLineUp, ASideWithoutARecordShowsOnlyItsName)
{
    CBattleGameContext::GetInstance()->starLevel[1] = 0;
    lineUp->SetSide(1);
    EXPECT_EQ(BattleTextOf(lineUp->GetChildByIndex(1)), u"상대팀");
    // The state of child 10 is the star level itself, so 0 here and 3 for side 0.
    EXPECT_EQ(BattleGetState(lineUp->GetChildByIndex(10)), 0);
    EXPECT_EQ(lineUp->List()->ItemCount(), 0);
}

}  // namespace

// ---- screen shots

namespace {

constexpr char kReportShotsVariable[] = "OB2_BATTLE_SHOTS";

class BattleReportShots : public TBattleSuite<TGrabSuite<kReportShotsVariable>> {
protected:
    // Set up by the test itself, once it knows it runs.
    void SetUp() override {}
};

// The simulation screen's panels as its layout places them: both line-ups
// and the report at 15 s. Only with OB2_BATTLE_SHOTS under an X server.
class CSimulationHost : public CInrCtrl {
public:
    // The creators are registered in the constructor because LoadLayout needs them to make the
    // children: ids 0 and 1 are the line-ups, 2 the report.
    CSimulationHost()
    {
        RegisterChildCreator(&NewPane<PBattleSimulStarting>, SStaticID {0});
        RegisterChildCreator(&NewPane<PBattleSimulStarting>, SStaticID {1});
        RegisterChildCreator(&NewPane<PBattleSimulReport>, SStaticID {2});
    }
};

TEST_F(BattleReportShots, TheReportAtFifteenSeconds)
{
    // Has to come before SetUpWith, so that a skipped run sets nothing up.
    if (!std::getenv(kReportShotsVariable))
        GTEST_SKIP() << "OB2_BATTLE_SHOTS (a folder for the grabs) not set";
    SetUpWith(false, SampleBattleFiles());
    auto data = BattleFormationData();
    g_team = new INSTANTTEAM();
    g_team->TacticSets[0].formationId = 1;
    const std::int16_t* codes = kBattleTestCodes;
    for (int i = 0; i < 11; ++i) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.PlayerId = static_cast<std::uint32_t>(44500 + i);
        p->value.PositionCode = codes[i];
        p->value.PositionCodes[0] = codes[i];
        p->value.BaseStats.preferredPosition = static_cast<std::uint16_t>(codes[i]);
        p->value.Status.condition = static_cast<std::uint8_t>(i % 5);
        // Fatigue 0 to 70 gives stamina 99 to 29, so the picture shows all three bar states: 71 at
        // i = 4, 64 at i = 5, 36 at i = 9.
        p->value.Status.fatigue = static_cast<std::int16_t>(i * 7);
        p->value.CardBonusResult = i % 3 == 0 ? 1 : -1;
        p->value.Card.grade = 3;
        p->value.Name = ZXStringW(i % 2 ? u"김민재" : u"손흥민");
        // At 23 attributes the sums run from 1265 to 1725 and pass both background limits: 1403 at
        // i = 3, 1541 at i = 6.
        for (auto& a : p->value.EffectiveStats.attr) a = static_cast<std::int16_t>(55 + 2 * i);
        g_team->Players.GetOrAdd(44500 + i) = p;
        g_team->Order.Add(44500 + i);
    }
    SetBattleSideTeams(&BothSides);
    CBattleGameContext* b = CBattleGameContext::GetInstance();
    b->Start(0);
    b->SetNames(ZXStringW(u"박감독"), ZXStringW(u"상대팀"));
    b->starLevel[0] = 2;
    b->starLevel[1] = 4;
    b->battleValue = 1850;
    BattleResult r;
    // The five events fall into ticks 3, 5, 8, 10 and 12; the last shows at 13 s, before the grab
    // at 15 s.
    r.scoring = {Record<28>(0, 8, 700, 44505), Record<28>(1, 8, 1500, 44508), Record<28>(0, 8, 2300, 44509)};
    r.bookings = {Record<12>(1, 8, 1000, 44503)};
    r.injuries = {Record<8>(0, 2, 1900, 44502)};
    b->SetResult(r);
    // The end callback may be null since the clock stops at 15 s, well before the closing line.
    SetBattleReportHost({[] { return false; }, [](std::uint32_t id) { return u"선수" + std::u16string(1, char16_t(u'A' + id % 26)); },
                         nullptr});
    ZRef<CSimulationHost> host = new CSimulationHost();
    ASSERT_TRUE(LoadLayout(host.get(), u"xml\\_battlesimulation.xml", pm->GetRoot(), 0, -1, 0));
    host->InitialUpdateAll();
    // Both line-ups are filled before the report starts, the order StartReport expects.
    host->GetChild<PBattleSimulStarting>(0)->SetSide(0);
    host->GetChild<PBattleSimulStarting>(1)->SetSide(1);
    auto* report = host->GetChild<PBattleSimulReport>(2);
    ASSERT_NE(report, nullptr);
    report->StartReport();
    At(Now() + 15000);
    EXPECT_EQ(report->List()->ItemCount(), 6);  // the opening line and five events
    GrabRoot("battle_report.png");
    host->Close();
    // The host, the side-team function and g_team are global, so the test clears them itself.
    SetBattleReportHost({});
    SetBattleSideTeams(nullptr);
    g_team = nullptr;
}

}  // namespace
