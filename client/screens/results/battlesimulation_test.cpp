// The battle simulation screen's three ways out: the action button and the
// two minutes report the battle (73) from the result screen, the timer's
// with the running totals added; message 44 leaves without a report.
#include "client/screens/results/battlesimulation.h"

#include "client/bridge/battlecontext.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/results/resultpane.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/panes/timerman.h"

namespace {

int g_now = 0;
int FakeNow() { return g_now; }

class CMultiPlayStandIn : public CPartedPane {
public:
    CMultiPlayStandIn() : CPartedPane(u"xml\\_teammanagement.xml") {}
};

class battlesim_Screen : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        RegisterMainScreenSwitch(EMainScreen::MultiPlay, &IsPaneOfClass<CMultiPlayStandIn>,
                                 &MakeScreen<CMultiPlayStandIn>);
        Battle();
    }
    // 1200 points for a 2:1 win; one more goal of side 0 running.
    static void Battle()
    {
        CBattleGameContext* b = CBattleGameContext::GetInstance();
        b->SetResult(BattleResult {});
        b->battleValue = 1200;
        b->result.sides[0].SetScore(2);
        b->result.sides[1].SetScore(1);
        b->sideBonus[0] = 1;
        b->sideBonus[1] = 0;
    }
    void TearDown() override
    {
        RegisterMainScreenSwitch(EMainScreen::MultiPlay, nullptr, nullptr);
        CBattleGameContext::GetInstance()->SetResult(BattleResult {});
        LobbySuite::TearDown();
    }
    // The battle points and the two goal counts 73 carries.
    struct Report {
        std::uint32_t points = 0;
        std::uint32_t first = 0, second = 0;
        std::uint8_t outcome = 9;
    };
    Report LastReport() const
    {
        const std::vector<std::uint8_t> b = LastBody(73);
        Report r;
        if (b.size() < 32)
            return r;
        const auto u32 = [&](std::size_t at) {
            return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
                   std::uint32_t(b[at + 3]) << 24;
        };
        r.points = u32(2);
        // ... outcome, first, second, four more u32, u8 0, u8 0.
        r.outcome = b[b.size() - 27];
        r.first = u32(b.size() - 26);
        r.second = u32(b.size() - 22);
        return r;
    }
};

TEST_F(battlesim_Screen, TheActionButtonAndTheTwoMinutesReportFromTheResultScreen)
{
    struct Case {
        bool timedOut;
        std::uint32_t first;
        std::uint8_t outcome;
    } const cases[] = {{false, 2, 0}, {true, 3, 0}};
    for (Case const& c : cases) {
        Battle();
        CBattleSimulationPane* sim = SwitchToBattleSimulationPane();
        ASSERT_NE(sim, nullptr);
        EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(sim, kBattleSimulationTimer));
        connection.sent.clear();
        if (c.timedOut)
            sim->OnTimer(kBattleSimulationTimer, 0);
        else
            EXPECT_EQ(sim->OnAppEvent2050(0), 1);
        auto* result = dynamic_cast<CResultPane*>(GetMainScreen(pm->GetRoot()));
        ASSERT_NE(result, nullptr) << c.timedOut;
        EXPECT_FALSE(result->AfterMatch());
        EXPECT_EQ(result->EndState(), 0);
        EXPECT_EQ(Sent(73), 1);
        const Report r = LastReport();
        EXPECT_EQ(r.points, 1200u);
        EXPECT_EQ(r.first, c.first) << "the running total joins the score only when the time ran out";
        EXPECT_EQ(r.second, 1u);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(CountPanes<CBattleSimulationPane>(pm->GetRoot(), false), 0);
    }
}

TEST_F(battlesim_Screen, TheDisplayLastsTwoMinutes)
{
    g_now = 5000;
    CTimerMan::SetClock(&FakeNow);
    CBattleSimulationPane* sim = SwitchToBattleSimulationPane();
    ASSERT_NE(sim, nullptr);
    connection.sent.clear();
    g_now += 119999;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(GetMainScreen(pm->GetRoot()), sim);
    EXPECT_EQ(Sent(73), 0);
    g_now += 1;
    CTimerMan::GetInstance()->Tick();
    EXPECT_NE(dynamic_cast<CResultPane*>(GetMainScreen(pm->GetRoot())), nullptr);
    EXPECT_EQ(Sent(73), 1);
    EXPECT_EQ(LastReport().first, 3u);
    CTimerMan::SetClock(nullptr);
}

TEST_F(battlesim_Screen, LeavingByMessage44SendsNoReport)
{
    CBattleSimulationPane* sim = SwitchToBattleSimulationPane();
    ASSERT_NE(sim, nullptr);
    // The layout's five children; the chat (4) shown by the start.
    ASSERT_NE(sim->GetChildByIndex(kBattleChatChild), nullptr);
    EXPECT_TRUE(sim->GetChildByIndex(kBattleChatChild)->IsVisible());
    EXPECT_TRUE(sim->IsVisible());
    connection.sent.clear();
    CInPacket leave = Incoming(CSendPacket(kBattleLeaveMessage));
    EXPECT_EQ(sim->OnPacket(kBattleLeaveMessage, leave), 1);
    EXPECT_TRUE(IsPaneOfClass<CMultiPlayStandIn>(GetMainScreen(pm->GetRoot())));
    EXPECT_EQ(Sent(73), 0);
    EXPECT_EQ(CountPanes<CBattleSimulationPane>(pm->GetRoot(), false), 0);
}

} // namespace
