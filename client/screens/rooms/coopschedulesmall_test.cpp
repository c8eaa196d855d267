// The waiting room's small co-op schedule: its rows from the stored co-op
// block, and the pane on its sample layout, hidden until a co-op run's
// block and placed by the run's match count.
#include "client/screens/rooms/coopschedulesmall.h"

#include "client/data/static/permanentdata.h"
#include "client/data/static/staticdata_test.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

namespace {

// Tests the row rules on made-up blocks and then the pane on its sample layout. Block builds the
// stored data for a current match and a list of results, and States reduces rows to their status
// numbers, so that a case reads as one list against another. The fixture loads a small instance
// game table and sets up a co-op room in the shared context. The pane test then takes one pane
// from hidden, through two calls that must leave it hidden, to the four-match and the three-match
// placement.
SCoopInfo Block(std::uint8_t current, std::vector<std::uint8_t> const& results)
{
    SCoopInfo info;
    info.league = 2;
    info.current = current;
    std::uint32_t team = 21;
    for (std::uint8_t r : results) {
        SCoopInfo::Entry e;
        // Teams count up from 21, so entry 2 has team 23, and none gets 0, which a row uses for no
        // team.
        e.teamId = team++;
        e.values[0] = 2;
        e.values[1] = 1;
        // Result 1 makes a lost match, 2 + 0 against 1 + 3, so 2:4. Any other result gives 2 + 1
        // against 1 + 0, so 3:1.
        e.values[2] = r == 1 ? 0 : 1;
        e.values[3] = r == 1 ? 3 : 0;
        e.flag = r;
        info.entries.push_back(e);
    }
    return info;
}

std::vector<int> States(std::vector<SCoopSchedule> const& rows)
{
    std::vector<int> s;
    for (SCoopSchedule const& r : rows)
        s.push_back(r.status);
    return s;
}

// PCoopSchduleSmall names no layout of its own; this host loads the sample, so that the pane can
// be created without the waiting room.
class CSmallHost : public TPartedInitPane<PCoopSchduleSmall> {
public:
    CSmallHost() : TPartedInitPane(u"xml\\_coopschedulesmall.xml", 2) {}
};

} // namespace

TEST(CoopScheduleSmallRules, RowsOfTheStoredBlock)
{
    struct Case {
        std::uint8_t current;
        std::vector<std::uint8_t> results;
        std::vector<int> states;
    };
    // The states follow the current match and not the results: in the first case entries 0 and 1
    // lie before current 2, entry 2 is next and entry 3 is later.
    const Case cases[] = {
        {2, {0, 0, 3, 3}, {0, 0, 1, 2}},
        {2, {0, 1, 3}, {0, 0, 1}},         // a lost match is a score too
        {0, {3, 3, 3}, {1, 2, 2}},
        {3, {0, 0, 0}, {0, 0, 0}},         // the run played through
        {1, {0, 3, 3, 3, 3, 3, 3}, {0, 1, 2, 2, 2}}, // at most five rows
    };
    for (Case const& c : cases)
        EXPECT_EQ(States(CoopSmallScheduleRows(Block(c.current, c.results))), c.states) << int(c.current);
    const std::vector<SCoopSchedule> rows = CoopSmallScheduleRows(Block(2, {0, 1, 3, 3}));
    EXPECT_EQ(rows[1].score1, 2) << "own A + own B";
    EXPECT_EQ(rows[1].score2, 4) << "opponent A + opponent B";
    EXPECT_EQ(rows[2].icon, 23) << "the next match's opponent";
    EXPECT_EQ(rows[3].icon, 0) << "later matches without a team";
}

class CoopScheduleSmall : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        TestWorld w;
        // Both records are of area 2. Their third and fourth fields differ: 3 matches for two
        // people, and 4 matches for three. The room size picks between them.
        w.Set(u"CoopInstanceGame.db", u"2|1|3|2|0|0|0|0|1|2|3|4|5|0|0|0|0|0|200|400|600|800|1000~"
                                      u"2|2|4|3|0|0|0|0|1|2|3|4|5|0|0|0|0|0|300|600|900|1200|1500~");
        data = w.Make();
        ASSERT_EQ(data->LoadCoopInstanceGame(), 1);
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.gameType = 6;
        ctx.roomKind = 6;
        ctx.roomSize = 3; // three people: four matches
        pane = new CSmallHost();
        ASSERT_TRUE(pane->Create());
        pane->InitialUpdateAll();
    }
    void TearDown() override
    {
        pane = nullptr;
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.coopInfo = {};
        ctx.gameType = 9;
        ctx.roomKind = 8;
        ctx.roomSize = 5;
        data.reset();
        LobbySuite::TearDown();
    }
    std::unique_ptr<COBPermanentData> data;
    ZRef<CSmallHost> pane;
};

TEST_F(CoopScheduleSmall, HiddenUntilACoopBlockThenPlacedByTheMatchCount)
{
    EXPECT_FALSE(pane->IsVisible());
    CGameContext& ctx = *CGameContext::GetInstance();
    // The block and the room size would do for a schedule here, so the match and room kind alone
    // keep the pane hidden.
    ctx.gameType = 9;
    ctx.roomKind = 8;
    ctx.coopInfo = Block(2, {0, 1, 3, 3});
    pane->ShowSchedule();
    EXPECT_FALSE(pane->IsVisible()) << "outside co-op play";
    ctx.gameType = 6;
    ctx.roomKind = 6;
    ctx.coopInfo.league = 5; // no instance game of area 5
    pane->ShowSchedule();
    EXPECT_FALSE(pane->IsVisible());

    ctx.coopInfo.league = 2;
    pane->ShowSchedule();
    ASSERT_TRUE(pane->IsVisible());
    EXPECT_EQ(ChildText(pane.get(), PCoopSchduleSmall::kArea), u"유럽 C");
    auto* frame = dynamic_cast<CImgCtrl*>(pane->GetChildByIndex(PCoopSchduleSmall::kFrame));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->TStateTrigger<int>::GetState(), 1) << "5 - 4 matches";
    EXPECT_EQ(frame->GetRect().left, 25);
    PCoopScheduleSmallList* list = pane->List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRect().left, 26);
    EXPECT_EQ(list->GetRect().top, kCoopSmallListY);
    for (int i = 0; i < kCoopSmallRows; ++i)
        EXPECT_EQ(list->GetChildByIndex(i)->IsVisible(), i < 4) << i;
    CPane* won = list->GetChildByIndex(0);
    CPane* lost = list->GetChildByIndex(1);
    CPane* next = list->GetChildByIndex(2);
    CPane* later = list->GetChildByIndex(3);
    // Rows 0 and 1 lie before current 2 and carry the two sums that Block makes, one for result 0
    // and one for result 1.
    EXPECT_EQ(ChildText(won, 2), u"3:1");
    EXPECT_EQ(ChildText(lost, 2), u"2:4") << "a lost match shows its score";
    EXPECT_TRUE(won->GetChildByIndex(1)->IsVisible());
    EXPECT_FALSE(won->GetChildByIndex(3)->IsVisible());
    EXPECT_TRUE(next->GetChildByIndex(1)->IsVisible());
    EXPECT_TRUE(next->GetChildByIndex(3)->IsVisible());
    EXPECT_TRUE(next->GetChildByIndex(4)->IsVisible());
    EXPECT_FALSE(later->GetChildByIndex(1)->IsVisible());
    EXPECT_EQ(ChildText(later, 2), u"");
    EXPECT_FALSE(later->GetChildByIndex(3)->IsVisible());

    // A three-match run for two people moves both by 50.
    ctx.roomSize = 2;
    // Room size 2 picks the three-match game of the same area: 5 - 3 gives two steps of 25. The
    // pane is the one used above, so row 3, shown for four matches, has to be hidden again.
    ctx.coopInfo = Block(1, {0, 3, 3});
    pane->ShowSchedule();
    EXPECT_EQ(frame->GetRect().left, 50);
    EXPECT_EQ(list->GetRect().left, 51);
    EXPECT_FALSE(list->GetChildByIndex(3)->IsVisible());
}

// A schedule row's record: its defaults, and equality over its five fields
// alone (the list's text is not compared).
TEST(coopschedule_Record, DefaultsAndEqualityOverTheFiveFields)
{
    // A fresh record is a later match without a team, which is why CoopSmallScheduleRows can add
    // untouched records for the later matches.
    const SCoopSchedule fresh;
    EXPECT_EQ(fresh.icon, 0);
    EXPECT_EQ(fresh.status, 2);
    EXPECT_EQ(fresh.flag, 0);
    SCoopSchedule a, b;
    a.text = u"하나";
    b.text = u"둘";
    EXPECT_TRUE(SameRecord(a, b)) << "the text is not compared";
    for (int field = 0; field < 5; ++field) {
        // Each round starts from a again, so exactly one field differs and a field left out of
        // SameRecord would be caught.
        SCoopSchedule c = a;
        std::int32_t* f[] = {&c.icon, &c.status, &c.score1, &c.score2, &c.flag};
        *f[field] += 1;
        EXPECT_FALSE(SameRecord(a, c)) << "field " << field;
    }
}
