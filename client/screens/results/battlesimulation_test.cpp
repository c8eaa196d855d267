// The battle simulation screen's three ways out: the action button and the
// two minutes report the battle (73) from the result screen, the timer's
// with the running totals added; message 44 leaves without a report.
#include "client/screens/results/battlesimulation.h"

#include "client/bridge/battlecontext.h"
#include "client/bridge/gamecontext.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/screens/results/resultrecord.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/results/resultpane.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/panes/timerman.h"
#include "client/screens/league/battlereport.h"
#include "client/screens/league/battlereportpane.h"
#include "tools/testserver/league/battleroad.h"

#include <cstring>
#include <vector>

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

// A goal of the statistics' side 1 is the local user's exactly when the
// room's master is the local user: it then counts on the second number.
TEST_F(battlesim_Screen, TheReportsOwnSideFollowsTheRoomMaster)
{
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->SetLocalUsn(7001);
    for (std::uint32_t host : {7001u, 7002u}) {
        Battle();
        std::array<std::uint8_t, 28> goal {};
        goal[0] = 1;     // side 1
        goal[4] = 11;    // player 11
        goal[8] = 200;   // 200 s: tick 1
        CBattleGameContext::GetInstance()->result.scoring.push_back(goal);
        ctx->hostUsn = host;
        CBattleSimulationPane* sim = SwitchToBattleSimulationPane();
        ASSERT_NE(sim, nullptr);
        auto* report = sim->GetChild<PBattleSimulReport>(kBattleReportChild);
        ASSERT_NE(report, nullptr);
        ASSERT_NE(report->Score(), nullptr);
        const int first = report->Score()->First(), second = report->Score()->Second();
        report->OnTimer(PBattleSimulReport::kTimerTick, 1);
        PBattleSimulReportList* list = report->List();
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->ItemCount(), 1);
        SBattleSimulReportData const* line = list->Items()[list->ItemCount() - 1].get();
        ASSERT_NE(line, nullptr);
        const bool master = host == 7001u;
        EXPECT_EQ(line->kind, kReportKindGoal);
        EXPECT_EQ(line->own, master ? 1 : 0) << host;
        EXPECT_EQ(report->Score()->Second(), second + (master ? 1 : 0)) << host;
        EXPECT_EQ(report->Score()->First(), first + (master ? 0 : 1)) << host;
        EXPECT_EQ(sim->OnAppEvent2050(0), 1);
    }
    ctx->hostUsn = 0;
    ctx->SetLocalUsn(0);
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

namespace {

// A battle result message: the header, two sides (the second with a
// negative score and one player entry whose statistics are negative), the
// summary and the four lists with the counts given.
CSendPacket BattleResultMessage(std::int32_t score0, std::int32_t score1, std::uint8_t const (&counts)[4])
{
    CSendPacket p;
    p.Init(-1); // the body alone, as the reader gets it
    p.WriteU32(11);
    p.WriteU32(12);
    p.WriteU8(3);
    p.WriteU8(7); // any non-zero byte is the flag
    p.WriteU8(6);
    for (int s = 0; s < 2; ++s) {
        p.WriteU32(100u + s);
        p.WriteU32(1);
        p.WriteU32(2);
        for (int w = 0; w < 25; ++w) p.WriteU32(static_cast<std::uint32_t>(w == 4 ? (s ? score1 : score0) : w));
        p.WriteU8(s); // side 1 brings one player entry
        if (s) {
            std::uint8_t entry[224] = {};
            std::memset(entry, 0xFF, sizeof entry); // every word -1
            p.WriteBytes(entry, sizeof entry);
        }
        p.WriteU8(0);
    }
    std::uint8_t summary[76] = {};
    summary[0] = 42;
    p.WriteBytes(summary, sizeof summary);
    const std::size_t sizes[4] = {28, 12, 8, 12};
    for (int l = 0; l < 4; ++l) {
        p.WriteU8(counts[l]);
        for (int i = 0; i < counts[l]; ++i) {
            std::vector<std::uint8_t> e(sizes[l], static_cast<std::uint8_t>(l + 1));
            p.WriteBytes(e.data(), static_cast<std::uint32_t>(e.size()));
        }
    }
    return p;
}

} // namespace

TEST(BattleResultMessage, ReadsIntoTheContextInFieldOrder)
{
    CBattleGameContext* b = CBattleGameContext::GetInstance();
    b->SetResult(BattleResult {});
    {
        CInPacket in(BattleResultMessage(2, -3, {0, 0, 0, 0}));
        ReadBattleResult(in);
    }
    BattleResult const& r = b->result;
    EXPECT_EQ(r.id1, 11u);
    EXPECT_EQ(r.id2, 12u);
    EXPECT_EQ(r.code, 3u);
    EXPECT_EQ(r.flag, 1u);
    EXPECT_EQ(r.kind, 6u);
    EXPECT_EQ(r.sides[0].words[0], 100u);
    EXPECT_EQ(r.sides[1].words[0], 101u);
    EXPECT_EQ(r.sides[0].Score(), 2);
    EXPECT_EQ(r.sides[1].Score(), 0); // -3 on the wire
    EXPECT_TRUE(r.scoring.empty() && r.bookings.empty() && r.injuries.empty() && r.substitutions.empty());
    ASSERT_EQ(r.sides[1].players.size(), 1u);
    // The entry's statistics raised to 0 (its value at byte 16 is one).
    EXPECT_EQ(r.sides[1].players[0][16], 0);
    EXPECT_EQ(r.summary[0], 42);

    // The same message twice: one copy of each entry.
    for (int k = 0; k < 2; ++k) {
        CInPacket in(BattleResultMessage(1, 1, {2, 1, 3, 1}));
        ReadBattleResult(in);
    }
    EXPECT_EQ(r.scoring.size(), 2u);
    EXPECT_EQ(r.bookings.size(), 1u);
    EXPECT_EQ(r.injuries.size(), 3u);
    ASSERT_EQ(r.substitutions.size(), 1u);
    EXPECT_EQ(r.injuries[2][7], 3);
    EXPECT_EQ(r.substitutions[0][11], 4);
    EXPECT_EQ(r.sides[1].players.size(), 1u);

    // A count running past the body: the reader's short-data error, and
    // the context keeps the result it held.
    const CSendPacket whole = BattleResultMessage(5, 5, {0, 0, 0, 1});
    CInPacket in = CInPacket::FromPayload(whole.GetPayload(), whole.GetLength() - 12); // the last entry cut
    EXPECT_THROW(ReadBattleResult(in), ZException);
    EXPECT_EQ(r.sides[0].Score(), 1);
    EXPECT_EQ(r.scoring.size(), 2u);
    b->SetResult(BattleResult {});
}

// The battle's two side instances: made anew on every start and filled
// from the two users' team records for the start list.
TEST(BattleContext, StartRecreatesTheSidesAndTheStartListFillsThem)
{
    CBattleGameContext* b = CBattleGameContext::GetInstance();
    ZRef<INSTANTTEAM> before = b->teams[0];
    ASSERT_TRUE(before);
    before->OwnerId = 77;
    b->Start(5);
    ASSERT_TRUE(b->teams[0] && b->teams[1]);
    EXPECT_NE(b->teams[0].get(), before.get());
    EXPECT_EQ(b->Team(0).OwnerId, 0u);

    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.RemoveAllUsers();
    USERINFO me, them;
    me.name = u"me";
    me.csn = 31;
    them.name = u"them";
    them.csn = 32;
    // Without the opponent's team record the start list fails, names unset.
    SUserTeamRecord mine;
    mine.profile.SetU32(0, 31);
    ctx.AddUser(1) = me;
    ctx.FindUser(1)->teamRecords = {mine};
    EXPECT_FALSE(b->FillSides(ctx, me, them));
    EXPECT_TRUE(b->sideNames[0].IsEmpty());
    SUserTeamRecord theirs;
    theirs.profile.SetU32(0, 32);
    ctx.AddUser(2) = them;
    ctx.FindUser(2)->teamRecords = {theirs};
    ASSERT_TRUE(b->FillSides(ctx, me, them));
    EXPECT_EQ(b->Team(0).OwnerId, 31u);
    EXPECT_EQ(b->Team(1).OwnerId, 32u);
    EXPECT_TRUE(b->sideNames[0] == ZXString<char16_t>(u"me"));
    EXPECT_TRUE(b->sideNames[1] == ZXString<char16_t>(u"them"));
    // The computer's seat (no serial, no record): an empty side, the names set.
    USERINFO computer;
    computer.name = u"COM";
    b->sideNames[1] = ZXString<char16_t>();
    ASSERT_TRUE(b->FillSides(ctx, me, computer));
    EXPECT_EQ(b->Team(0).OwnerId, 31u);
    EXPECT_EQ(b->Team(1).Players.GetCount(), 0);
    EXPECT_TRUE(b->sideNames[1] == ZXString<char16_t>(u"COM"));
    ctx.RemoveAllUsers();
}

namespace {

// The test server's battle result (70) as the client reads it, and the
// report's lines from it.
TEST(BattleResultMessage, TheTestServersResultFillsTheReport)
{
    const ob2test::Bytes body = ob2test::BattleResultBody();
    CInPacket in = CInPacket::FromPayload(body.data(), body.size());
    ReadBattleResult(in);
    BattleResult const& r = CBattleGameContext::GetInstance()->result;
    EXPECT_EQ(r.sides[0].Score(), 2);
    EXPECT_EQ(r.sides[1].Score(), 1);
    ASSERT_EQ(r.scoring.size(), 4u);
    EXPECT_EQ(r.bookings.size(), 1u);
    EXPECT_EQ(r.injuries.size(), 1u);
    EXPECT_EQ(r.substitutions.size(), 1u);
    const BattleReportTicks ticks =
        BuildBattleReport(r, [](std::uint32_t id) { return std::u16string(1, char16_t(u'0' + id % 10)); });
    int shown = 0;
    for (auto const& entry : ticks)
        if (entry.first < kReportTicks)
            shown += static_cast<int>(entry.second.size());
    EXPECT_EQ(shown, 6);  // the goal at 5400 s never
    ASSERT_EQ(ticks.count(17), 1u);
    EXPECT_EQ(ticks.at(17).front().text, u"8 선수와 7 선수가 교체 합니다.");
    EXPECT_EQ(ticks.at(17).front().side, 1);
    CBattleGameContext::GetInstance()->SetResult(BattleResult {});
}

}  // namespace
