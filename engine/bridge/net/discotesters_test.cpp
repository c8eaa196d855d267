// The disconnection testers: their states, the activity thresholds and the
// tray's mark, and the match loading's switch of the tray.
#include "engine/bridge/net/discotesters.h"

#include "engine/main/startup.h"

#include <gtest/gtest.h>

namespace {

using SoccerNet::DiscoStatistics;
using SoccerNet::DiscoTester;

TEST(DiscoTesters, StatesAboveFourAreRefusedAndTakingADisconnectClearsIt)
{
    // DiscoDupe adds nothing to its base class, so this exercises the base's own state handling.
    SoccerNet::DiscoDupe t;
    EXPECT_EQ(t.State(), DiscoTester::kInitial);
    EXPECT_TRUE(t.Enabled());
    t.SetState(5);
    EXPECT_EQ(t.State(), DiscoTester::kInitial);
    // Values below the range are refused just like those above it, and the old state stays.
    t.SetState(-1);
    EXPECT_EQ(t.State(), DiscoTester::kInitial);
    EXPECT_FALSE(t.TakeDisconnected());
    t.SetState(DiscoTester::kFirst);
    t.SetState(DiscoTester::kDisconnected);
    EXPECT_EQ(t.LeftFirst(), 1);
    EXPECT_TRUE(t.TakeDisconnected());
    EXPECT_EQ(t.State(), DiscoTester::kClear);
    EXPECT_FALSE(t.TakeDisconnected());
}

// Silence of either direction: above the threshold late, above 15 s gone.
TEST(DiscoTesters, ActivityJudgesTheLastSendAndReceive)
{
    struct Case {
        std::uint32_t sendAge, receiveAge;
        std::int32_t activity, lan;
    };
    // Both limits are exclusive: an age of exactly 5000 ms is still clear and exactly 15000 ms is
    // still only late. One direction being silent is enough, whatever the other does.
    const Case cases[] = {
        {5000, 5000, DiscoTester::kClear, DiscoTester::kClear},
        {5001, 0, DiscoTester::kLagging, DiscoTester::kDisconnected},
        {0, 5001, DiscoTester::kLagging, DiscoTester::kDisconnected},
        {15000, 0, DiscoTester::kLagging, DiscoTester::kDisconnected},
        {15001, 0, DiscoTester::kDisconnected, DiscoTester::kDisconnected},
        {0, 15001, DiscoTester::kDisconnected, DiscoTester::kDisconnected},
    };
    const std::uint32_t now = 100000;
    for (const Case& c : cases) {
        // The ages are turned into ticks: an age of 5001 at 100000 means a last send at 94999.
        const DiscoStatistics stats{true, now - c.sendAge, now - c.receiveAge};
        // New testers for each case, so no state or threshold carries over from the one before.
        SoccerNet::DiscoActivity activity;
        SoccerNet::DiscoLanActivity lan;
        activity.Update(now, stats);
        lan.Update(now, stats);
        EXPECT_EQ(activity.State(), c.activity) << c.sendAge << " " << c.receiveAge;
        EXPECT_EQ(lan.State(), c.lan) << c.sendAge << " " << c.receiveAge;
    }
    // Without valid statistics the connection counts as clear.
    SoccerNet::DiscoActivity activity;
    // Judged by its ticks this connection would have been silent for 100000 ms; the valid flag
    // alone keeps it clear.
    activity.Update(now, DiscoStatistics{false, 0, 0});
    EXPECT_EQ(activity.State(), DiscoTester::kClear);
    // Shorten halves the threshold; Restore and Reset put it back.
    activity.Shorten();
    EXPECT_EQ(activity.Threshold(), 2500u);
    // 2501 ms is late only against the halved threshold; with the full 5000 ms it would be clear.
    activity.Update(now, DiscoStatistics{true, now - 2501, now});
    EXPECT_EQ(activity.State(), DiscoTester::kLagging);
    activity.Restore(now);
    EXPECT_EQ(activity.Threshold(), 5000u);
    activity.Shorten();
    activity.Reset();
    EXPECT_EQ(activity.Threshold(), 5000u);
}

TEST(DiscoTesters, TheTrayIsClearAgainAQuarterSecondAfterItsMark)
{
    SoccerNet::DiscoTray tray;
    tray.Mark(1000);
    tray.SetState(DiscoTester::kLagging);
    // 1250 - 1000 is exactly 250, which is not yet more than the period, so both state and mark
    // stay. One millisecond later the tray clears and takes 1251 as its new mark.
    tray.Update(1250, {});
    EXPECT_EQ(tray.State(), DiscoTester::kLagging) << "250 ms after the mark";
    EXPECT_EQ(tray.MarkTick(), 1000u);
    tray.Update(1251, {});
    EXPECT_EQ(tray.State(), DiscoTester::kClear);
    EXPECT_EQ(tray.MarkTick(), 1251u);
    tray.SetState(DiscoTester::kLagging);
    tray.Reset();
    EXPECT_EQ(tray.MarkTick(), 0u);
    EXPECT_EQ(tray.State(), DiscoTester::kClear);
    tray.Restore(40);
    EXPECT_EQ(tray.MarkTick(), 40u);
}

TEST(DiscoTesters, TheCoreHasItsFourTestersAndTheMatchLoadingClearsTheTray)
{
    DiscoTester* const* testers = SoccerNet::DiscoTesters();
    EXPECT_NE(dynamic_cast<SoccerNet::DiscoLanActivity*>(testers[0]), nullptr);
    EXPECT_NE(dynamic_cast<SoccerNet::DiscoActivity*>(testers[1]), nullptr);
    // The cast to DiscoActivity would also succeed for the LAN tester derived from it, so the
    // plain one is proved by this cast failing.
    EXPECT_EQ(dynamic_cast<SoccerNet::DiscoLanActivity*>(testers[1]), nullptr) << "the second is the plain activity tester";
    EXPECT_NE(dynamic_cast<SoccerNet::DiscoDupe*>(testers[2]), nullptr);
    EXPECT_EQ(testers[3], &SoccerNet::TheDiscoTray());
    // The tray starts from a state other than kClear, so the change can be put down to the seam,
    // which must be installed before it is called.
    SoccerNet::TheDiscoTray().SetState(DiscoTester::kFirst);
    DISCO_installMatchStep();
    MAIN_callSeam("LAN discovery match state");
    EXPECT_EQ(SoccerNet::TheDiscoTray().State(), DiscoTester::kClear);
    EXPECT_FALSE(SoccerNet::TheDiscoTray().TakeDisconnected());
}

}  // namespace
