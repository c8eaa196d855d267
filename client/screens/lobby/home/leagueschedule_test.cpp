// The schedule block: its views and the time machine's place by the day,
// the tab's captions by cup kind, and the time machine's question.
#include "client/screens/lobby/home/leagueschedule.h"

#include "client/screens/league/leagueseason.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/controls/btnctrl.h"

namespace {

// Drives a real CLeaguePlayPane with a made-up day and cup kind, then reads back the visibility
// string, the button's left edge and the tab caption. The season host and the state source both
// point into the fixture, so a test changes a member and the next update sees it. Changing the
// members alone redraws nothing; an update or a click has to follow.
class CScheduleSeasonHost : public ILeagueSeasonHost {
public:
    int CupKind() override { return cupKind; }
    int cupKind = 0;
};

class leagueschedule_Block : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetLeagueSeasonHost(&season);
        // The lambda reads the member at call time, so later edits to state need no new
        // registration.
        SetLeagueItemStateSource([this] { return state; });
        pane = new CLeaguePlayPane();
        ASSERT_TRUE(pane->Create(0));
        pane->Show(1, 0);
        block = pane->GetChildByIndex(CLeaguePlayPane::kScheduleChild);
        ASSERT_NE(dynamic_cast<CLeaguePlaySchedule*>(block), nullptr);
        state.hasLeague = true;
    }
    void TearDown() override
    {
        // Both sources refer to fixture members, so they are unhooked before those members are
        // destroyed.
        SetLeagueItemStateSource(nullptr);
        SetLeagueSeasonHost(nullptr);
        // A plain pointer to a child of pane, cleared before the reference that holds the pane is
        // dropped.
        block = nullptr;
        pane = nullptr;
        LobbySuite::TearDown();
    }
    // Sets only kind and round; the other day fields keep their values. Round -1 accompanies the
    // league days here.
    void Day(int kind, int round)
    {
        state.hasToday = true;
        state.today.kind = static_cast<std::uint8_t>(kind);
        state.today.round = static_cast<std::int16_t>(round);
    }
    // Which of the views 0-3 and the tab are shown, as "01001".
    std::string Views()
    {
        std::string s;
        for (int c = 0; c <= CLeaguePlaySchedule::kTab; ++c)
            s += block->GetChildByIndex(c)->IsVisible() ? '1' : '0';
        return s;
    }
    int MachineX() { return block->GetChildByIndex(CLeaguePlaySchedule::kTimeMachine)->GetRect().left; }
    std::u16string Caption() { return block->GetChild<CBtnCtrl>(CLeaguePlaySchedule::kTab)->GetText(); }
    void Tab()
    {
        // Sends the click as a notification carrying the tab's pane id, so the screen's own button
        // handling is exercised along with the toggle.
        CPaneMan::GetInstance()->RouteNotify(block->GetChildByIndex(CLeaguePlaySchedule::kTab)->GetPaneID(),
                                             NK_BTN_CLICKED, nullptr, 0);
    }

    CScheduleSeasonHost season;
    SLeagueItemState state;
    ZRef<CLeaguePlayPane> pane;
    CPane* block = nullptr;
};

TEST_F(leagueschedule_Block, ALeagueDayCentresTheTimeMachineAndACupDayMovesItTo222)
{
    pane->UpdateAll();
    EXPECT_EQ(Views(), "10000") << "without a day entry the layout stands";
    EXPECT_EQ(MachineX(), 430);

    Day(0, -1);
    // Shown by hand so that the following check proves a league day hides the tab, instead of
    // finding it still hidden from the layout.
    block->GetChildByIndex(CLeaguePlaySchedule::kTab)->Show(1, 0);
    pane->UpdateAll();
    EXPECT_EQ(Views(), "10000");
    const PANERECT b = block->GetRect();
    const PANERECT m = block->GetChildByIndex(CLeaguePlaySchedule::kTimeMachine)->GetRect();
    EXPECT_EQ(MachineX(), (b.right - b.left) / 2 - (m.right - m.left) / 2) << "centred";
    // Guards the check above: if the centre happened to equal the layout's 430, a button that
    // never moved would pass.
    EXPECT_NE(MachineX(), 430);

    season.cupKind = 1;
    Day(1, 0);
    pane->UpdateAll();
    EXPECT_EQ(Views(), "01001") << "the group stage";
    EXPECT_EQ(MachineX(), 222);
    EXPECT_EQ(Caption(), u"전체시즌일정");
    Day(1, 2);
    pane->UpdateAll();
    EXPECT_EQ(Views(), "00101") << "the knockout rounds";
    season.cupKind = 2;
    pane->UpdateAll();
    EXPECT_EQ(Views(), "00011") << "the Asian cup";

    // Another cup kind keeps the views as they are.
    season.cupKind = 3;
    // Round 0 would bring up the group stage for cup kind 1, so the unchanged string shows that
    // the round is not used for kind 3.
    Day(1, 0);
    pane->UpdateAll();
    EXPECT_EQ(Views(), "00011");
    state.hasLeague = false;
    // A league day would normally bring the schedule back; that it does not shows the league check
    // comes first.
    Day(0, -1);
    pane->UpdateAll();
    EXPECT_EQ(Views(), "00011") << "without a league nothing moves";
}

TEST_F(leagueschedule_Block, TheTabsCaptionsFollowTheCupKind)
{
    struct Case {
        int kind, round;
        std::string views1, views2;
        std::u16string caption1, caption2;
    };
    const Case cases[] = {
        {1, 0, "11001", "01001", u"컵예선정보", u"전체시즌일정"},
        {1, 3, "10101", "00101", u"컵본선정보", u"전체시즌일정"},
        {2, 1, "10011", "00011", u"컵본선정보", u"전체시즌일정"},
    };
    for (Case const& c : cases) {
        season.cupKind = c.kind;
        Day(1, c.round);
        // Puts the cup view back up, so no case depends on where the previous one ended. No update
        // may come between the two clicks, since it would undo the first.
        pane->UpdateAll();
        Tab();
        // The group stage (or the bracket) is hidden by the toggle: the
        // schedule alone.
        EXPECT_EQ(Views()[0], '1') << c.kind << " " << c.round;
        EXPECT_EQ(Caption(), c.caption1) << c.kind << " " << c.round;
        Tab();
        // Two clicks return to the starting view. In round 3 the update gives 00101, the first
        // click swaps the knockout view for the schedule, and the second brings 00101 back.
        EXPECT_EQ(Views(), c.views2) << c.kind << " " << c.round;
        EXPECT_EQ(Caption(), c.caption2) << c.kind << " " << c.round;
    }
}

TEST_F(leagueschedule_Block, TheTimeMachineAsksFirstAndWithoutTheItemGoesToThePurchase)
{
    EXPECT_EQ(ClickTimeMachine(pane.get(), false), ETimeMachine::NotHere);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], u"<font color='blue'>리그플레이</font> 화면에서 사용하실 수 있습니다.");
    // Holds a single answer, for the next question only. The later call sets none and still
    // expects ToBuy, so it relies on the host agreeing once the list is used up.
    host.answers = {false};
    EXPECT_EQ(ClickTimeMachine(pane.get(), true), ETimeMachine::Declined);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1], u"<font color='blue'>타임 머신</font> 아이템으로 이전 경기를 진행 하시겠습니까?");
    EXPECT_EQ(host.kinds.back(), 3);
    // Without item 400100 the purchase follows the question (the sample
    // shop has no product of it: the purchase says so).
    std::vector<std::u16string> shopBoxes;
    // Purchase messages go through this hook and not through the lobby host, which is why they are
    // collected separately and host.boxes grows only by the question.
    SetItemUseBoxes([&](std::u16string const& text, int) {
        shopBoxes.push_back(text);
        return true;
    });
    EXPECT_EQ(ClickTimeMachine(pane.get(), true), ETimeMachine::ToBuy);
    // Removed before shopBoxes goes out of scope, because the hook captures it by reference.
    SetItemUseBoxes({});
    ASSERT_EQ(host.boxes.size(), 3u);
    EXPECT_EQ(host.boxes[2], host.boxes[1]);
    EXPECT_EQ(shopBoxes, std::vector<std::u16string> {u"서비스 준비중입니다."});
}

} // namespace

// The screen's entry draws the block: a screen brought back from the cache
// gets no other update before its next server message.
TEST_F(leagueschedule_Block, TheEntryDrawsTheBlockForTheDay)
{
    Day(0, -1);
    // Confirms that setting the day moved nothing yet, so the centring below can only come from
    // OnInitialUpdate.
    ASSERT_EQ(MachineX(), 430);
    pane->OnInitialUpdate();
    const PANERECT b = block->GetRect();
    const PANERECT m = block->GetChildByIndex(CLeaguePlaySchedule::kTimeMachine)->GetRect();
    EXPECT_EQ(MachineX(), (b.right - b.left) / 2 - (m.right - m.left) / 2) << "centred for the league day";
}
