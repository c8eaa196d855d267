// The match simulation start: the flags' message 90, the voiding display,
// the status texts and the tick count of the schedule's current round.
#include "client/screens/lobby/matchsimulation.h"

#include "client/data/managers/leaguecontext.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/timerman.h"

#include "platform/testing/capture.h"

#include <cstring>

namespace {

// Drives a simulation pane by hand through StartSimulation, OnPacket and OnTimer, then checks its
// texts, its timers and the messages it sent. A direct OnTimer call stands for the timer firing,
// so a test steps through the ticks without waiting. Sent packets gather in the suite's
// connection, which tests clear before counting so that earlier traffic does not show. The tick
// count test needs no pane and builds its schedule in place.
class simstart_Start : public LobbySuite {};

TEST_F(simstart_Start, FlagsChooseTheMessageTextAndTimer)
{
    // The voiding bit outranks the rest: 0x1F carries all four request bits and still sends
    // nothing. 0x23 holds two request bits, but 0x20 keeps them back. Otherwise each request bit
    // fills its own byte with its own value, so 0x09 gives 1, 0, 0, 8, and without 0x02 it shows
    // the text for other matches.
    struct Case {
        std::uint32_t flags;
        bool sends;
        std::vector<std::uint8_t> body;
        char16_t const* text;
        // -1 marks a row that does not void; such a row checks the progress bar's maximum instead
        // of the tick limit.
        int ticksWhenVoid;
    } const cases[] = {
        {0x10, false, {}, kSimVoidText, kSimVoidTicks},
        {0x1F, false, {}, kSimVoidText, kSimVoidTicks},
        {0x23, false, {}, kSimOwnText, -1},
        {0x09, true, {1, 0, 0, 8}, kSimOthersText, -1},
        {0x03, true, {1, 2, 0, 0}, kSimOwnText, -1},
        {0x0F, true, {1, 2, 4, 8}, kSimOwnText, -1},
    };
    for (auto const& c : cases) {
        connection.sent.clear();
        ZRef<CMatchSimulationPane> pane = new CMatchSimulationPane();
        ASSERT_TRUE(pane->Create(1));
        pane->StartSimulation(c.flags);
        EXPECT_EQ(pane->Flags(), c.flags);
        // The masked bit itself is kept, so the value is 0x20 or 0, not 1 or 0.
        EXPECT_EQ(pane->NoRequest(), c.flags & 0x20);
        EXPECT_EQ(Sent(kSimulationStartMessage), c.sends ? 1 : 0) << c.flags;
        if (c.sends)
            EXPECT_EQ(LastBody(kSimulationStartMessage), c.body) << c.flags;
        EXPECT_EQ(pane->GetChild<CTxtCtrl>(kSimStatusChild)->GetText(), c.text) << c.flags;
        if (c.ticksWhenVoid >= 0) {
            EXPECT_EQ(pane->TickCount(), c.ticksWhenVoid);
        } else {
            auto* bar = pane->GetChild<CPrgCtrl>(kSimProgressChild);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->GetMax(), kSimProgressMax);
        }
        pane->Close();
    }
}

// Message 90's four bytes as Python's struct reads them.
TEST_F(simstart_Start, PythonStructDecodes90)
{
    ZRef<CMatchSimulationPane> pane = new CMatchSimulationPane();
    ASSERT_TRUE(pane->Create(1));
    // 0x0D is 8 + 4 + 1 with the 0x02 bit clear, so the second byte must be 0 and the hex reads
    // 01000408.
    pane->StartSimulation(0x0D);
    const std::vector<std::uint8_t> body = LastBody(kSimulationStartMessage);
    std::string hex;
    for (std::uint8_t c : body) {
        hex += "0123456789abcdef"[c >> 4];
        hex += "0123456789abcdef"[c & 15];
    }
    int status = -1;
    const std::string out = CommandOutput(
        "python3 -c \"import struct,sys; b=bytes.fromhex(sys.argv[1]); print(len(b), struct.unpack('<4B',b))\" " + hex,
        &status);
    // Closed before the skip, because GTEST_SKIP leaves the test at once and would pass over a
    // later Close.
    pane->Close();
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    EXPECT_EQ(out, "4 (1, 0, 4, 8)\n");
}

// A simulation screen that counts its ends.
class CCountingSimulation : public CMatchSimulationPane {
public:
    void OnSimulationEnd() override { ++ends; }
    int ends = 0;
};

TEST_F(simstart_Start, TheServersWordEndsTheDisplayAtTheFirstTickAtTheLimit)
{
    ZRef<CCountingSimulation> pane = new CCountingSimulation();
    ASSERT_TRUE(pane->Create(1));
    pane->StartSimulation(kSimFlagNoRequest | kSimFlagOwnMatch);
    // Set after the start, which writes its own limit from the league round and would overwrite an
    // earlier value.
    pane->SetTickCount(3);
    connection.sent.clear();
    // 116 before the limit only marks the pane, and is consumed.
    CInPacket finished = Incoming(CSendPacket(kSimServerFinished));
    EXPECT_EQ(pane->OnPacket(kSimServerFinished, finished), 1);
    EXPECT_TRUE(pane->ServerFinished());
    // Each tick waits 16 ms longer than the last, from 100 ms.
    pane->OnTimer(kTimerSimTick, 0);
    // The first tick gives 100 + 1 * 16 = 116 ms, the second 100 + 2 * 16 = 132 ms.
    EXPECT_EQ(pane->NextWaitMs(), 116);
    pane->OnTimer(kTimerSimTick, 0);
    EXPECT_EQ(pane->NextWaitMs(), 132);
    EXPECT_EQ(pane->ends, 0);
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(pane.get(), kTimerSimTick));
    // The third tick reaches the limit of 3 with the server's word already in, so this one call
    // ends the display, sends 91 and drops the timer.
    pane->OnTimer(kTimerSimTick, 0);
    EXPECT_EQ(pane->ends, 1);
    EXPECT_EQ(Sent(kSimEndedMessage), 1);
    EXPECT_TRUE(LastBody(kSimEndedMessage).empty());
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(pane.get(), kTimerSimTick));
    pane->Close();
}

TEST_F(simstart_Start, WithoutTheServersWordOnlyTheVoidingDisplayEnds)
{
    ZRef<CCountingSimulation> pane = new CCountingSimulation();
    ASSERT_TRUE(pane->Create(1));
    pane->StartSimulation(kSimFlagNoRequest);
    pane->SetTickCount(2);
    connection.sent.clear();
    for (int i = 0; i < 5; ++i)
        pane->OnTimer(kTimerSimTick, 0);
    EXPECT_EQ(pane->ends, 0) << "past the limit, still waiting for 116";
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(pane.get(), kTimerSimTick));
    pane->Close();

    // The voiding display: ten ticks, then the end with no 91.
    ZRef<CCountingSimulation> voiding = new CCountingSimulation();
    ASSERT_TRUE(voiding->Create(1));
    voiding->StartSimulation(kSimFlagVoid);
    // Starting at 1, the loop fires nine ticks; the tenth, on its own below, must be the one that
    // ends the display.
    for (int i = 1; i < kSimVoidTicks; ++i)
        voiding->OnTimer(kTimerSimVoid, 0);
    EXPECT_EQ(voiding->ends, 0);
    voiding->OnTimer(kTimerSimVoid, 0);
    EXPECT_EQ(voiding->ends, 1);
    EXPECT_TRUE(voiding->SecondPhaseDone());
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(voiding.get(), kTimerSimVoid));
    // The list was last cleared before the first pane ticked, so this zero covers both panes.
    EXPECT_EQ(Sent(kSimEndedMessage), 0);
    voiding->Close();
}

TEST(simstart_Ticks, TheCurrentRoundClampedAndNoneForAnEmptySchedule)
{
    COBLeagueContext league;
    EXPECT_EQ(SimulationTickCount(nullptr), 0);
    EXPECT_EQ(SimulationTickCount(&league), 0);
    // Every round has a different size, so the count tells which round was picked.
    const int matches[] = {3, 5, 7};
    league.m_schedule.SetSize(3);
    for (int r = 0; r < 3; ++r) league.m_schedule[r].matches.SetSize(matches[r]);
    struct Case {
        std::int16_t round;
        int ticks;
    } const cases[] = {{0, 3}, {1, 5}, {2, 7}, {3, 7}, {40, 7}, {-1, 3}};
    for (auto const& c : cases) {
        // The round is stored as two raw bytes inside the team block. Past the end it falls back
        // to the last round (40 gives 7 matches), and below zero to the first (-1 gives 3).
        std::memcpy(league.m_teamBlock.block + COBLeagueContext::kRoundAt, &c.round, 2);
        EXPECT_EQ(SimulationTickCount(&league), c.ticks) << c.round;
    }
}

} // namespace
