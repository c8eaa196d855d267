// The ping monitor: averages over a link of a set delay, the ring's wrap,
// the silence and link-lost reports under a fake clock, and Deactivate.
#include "engine/bridge/net/pingmonitor.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/bridge/net/net_testing.h"

namespace {

using namespace SoccerNet;

struct Calls : PingMonitorCallback {
  std::vector<int> reasons;
  void OnPingEvent(LinkHolder*, int reason) override { reasons.push_back(reason); }
};

TEST(PingMonitor, TheFirstAverageComesAtTheSixtiethSampleAndIsTheLinksEstimate) {
  pairtest::g_now = 100000;
  SetTickSource(&nettest::PathTick);
  {
    nettest::AdoptedPath path(40);
    path.Exchange();
    path.Exchange();
    const NetGameLinkStatus* s = NetGameLinkQuery(path.link);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->alive);
    const std::uint32_t measured = s->peerLatency;
    EXPECT_NEAR(double(measured), 40.0, 3.0) << "the link's one-way estimate of the 40 ms path";
    LinkHolder holders[1];
    holders[0].link = path.link;
    Calls calls;
    PingMonitor m;
    m.Create(&calls, holders, 1);
    for (int i = 0; i < 59; ++i) m.Update();
    EXPECT_EQ(m.Monitor(0)->history.made, 0) << "no average before the 60th sample";
    EXPECT_EQ(m.AverageFor(path.link), 0);
    m.Update();
    EXPECT_EQ(m.Monitor(0)->history.made, 1);
    EXPECT_EQ(std::uint32_t(m.AverageFor(path.link)), measured);
    EXPECT_EQ(m.Sum(), measured);
    EXPECT_FALSE(m.AllIdle());
    EXPECT_EQ(m.AverageFor(nullptr), -1) << "no slot holds that link";
    EXPECT_TRUE(calls.reasons.empty()) << "the reports are not armed";
  }
  SetTickSource(nullptr);
}

TEST(PingMonitor, TheLatestAverageRightAfterTheRingWrappedIsTheLastPlace) {
  LatencyHistory h;
  for (int avg = 0; avg < 30; ++avg)
    for (int i = 0; i < 60; ++i) h.Add(std::uint32_t(100 + avg), 0);
  EXPECT_EQ(h.position, 0) << "wrapped after 30 averages";
  EXPECT_EQ(h.made, 30);
  EXPECT_EQ(h.Average(1), 129u) << "the entry at place 29";
  EXPECT_EQ(h.Average(2), 128u);  // (128 + 129) / 2
  EXPECT_EQ(h.Average(0), 0u);
  for (int i = 0; i < 60; ++i) h.Add(i < 30 ? 10u : 11u, 500);
  EXPECT_EQ(h.ring[0], 10u) << "an integer average of 30 x 10 and 30 x 11";
  EXPECT_EQ(h.Average(1), 10u);
  EXPECT_EQ(h.maxBytesPerSecond, 500u);
}

TEST(PingMonitor, ASilentPeerIsReportedAtTwelveSecondsAndALostLinkAtOnce) {
  nettest::FakeClock clock;
  LinkHolder holders[2];
  nettest::AdoptedPath path(10);
  holders[0].link = nullptr;  // a link that went away
  holders[1].link = path.link;
  Calls calls;
  PingMonitor m;
  m.Create(&calls, holders, 2);
  m.Activate(-1);
  m.Update();
  EXPECT_EQ(calls.reasons, std::vector<int>{2}) << "the first slot has no link";
  EXPECT_EQ(m.Monitor(0)->state, 2);
  clock.Advance(11999);
  m.Update();
  EXPECT_EQ(calls.reasons.size(), 1u) << "not silent before 12 s";
  clock.Advance(1);
  m.Update();
  // The lost link's monitor stays armed, so it is reported silent too.
  EXPECT_EQ(calls.reasons, (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(m.Monitor(1)->state, 1);
  EXPECT_FALSE(m.Monitor(1)->active);
  EXPECT_TRUE(m.AllIdle());
  // Deactivated monitors stay quiet.
  PingMonitor quiet;
  quiet.Create(&calls, holders, 2);
  quiet.Activate(-1);
  quiet.Deactivate(7);
  clock.Advance(20000);
  quiet.Update();
  EXPECT_EQ(calls.reasons.size(), 3u);
  // A disabled holder is not looked at.
  holders[0].disabled = 1;
  PingMonitor off;
  off.Create(&calls, holders, 1);
  off.Activate(0);
  off.Update();
  EXPECT_EQ(calls.reasons.size(), 3u);
}

}  // namespace
