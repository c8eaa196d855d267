// The ping monitor: averages over a link of a set delay, the ring's wrap,
// the silence and link-lost reports under a fake clock, and Deactivate.
#include "engine/bridge/net/pingmonitor.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/bridge/net/connections.h"
#include "engine/bridge/net/net_testing.h"
#include "engine/bridge/netlib/netlib_testing.h"
#include "tools/peerwire-servers/impair.h"

namespace {

using namespace SoccerNet;

void Advance(std::uint32_t ms) { pairtest::g_now += ms; }

// The monitor on the path's own clock, which its links stamp their packets
// with, from `start` for as long as it lives.
struct PathClock {
  explicit PathClock(std::uint32_t start) {
    pairtest::g_now = start;
    SetTickSource(&nettest::PathTick);
  }
  ~PathClock() { SetTickSource(nullptr); }
};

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
  // The monitor on the path's own clock, which its links stamp their
  // packets with.
  pairtest::g_now = 300000;
  SetTickSource(&nettest::PathTick);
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
  Advance(11999);
  m.Update();
  EXPECT_EQ(calls.reasons.size(), 1u) << "not silent before 12 s";
  Advance(1);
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
  Advance(20000);
  quiet.Update();
  EXPECT_EQ(calls.reasons.size(), 3u);
  // A disabled holder is not looked at.
  holders[0].disabled = 1;
  PingMonitor off;
  off.Create(&calls, holders, 1);
  off.Activate(0);
  off.Update();
  EXPECT_EQ(calls.reasons.size(), 3u);
  SetTickSource(nullptr);
}

// A peer whose packets keep coming is never silent, however long the match;
// this machine's own stand-still (no check for 12 s: a long read on the
// match thread) is not the peer's silence; 12 s of checks without a packet
// are.
TEST(PingMonitor, SilenceCountsFromTheLastPacketAndNotOverThisMachinesOwnStandStill) {
  PathClock clock(400000);
  {
    nettest::AdoptedPath path(10);
    LinkHolder holders[1];
    holders[0].link = path.link;
    Calls calls;
    PingMonitor m;
    m.Create(&calls, holders, 1);
    m.Activate(-1);
    for (int i = 0; i < 300; ++i) {  // 30 s, a packet every 100 ms
      path.Exchange();
      Advance(80);
      m.Update();
    }
    EXPECT_TRUE(calls.reasons.empty()) << "a peer that keeps sending";
    Advance(20000);
    m.Update();
    EXPECT_TRUE(calls.reasons.empty()) << "this machine stood 20 s";
    for (int i = 0; i < 119; ++i) {
      Advance(100);
      m.Update();
    }
    EXPECT_TRUE(calls.reasons.empty()) << "11.9 s without a packet";
    Advance(100);
    m.Update();
    EXPECT_EQ(calls.reasons, std::vector<int>{1});
    EXPECT_EQ(m.Monitor(0)->state, 1);
    // Armed, then 20 s of this machine's own loading before the first
    // check: the count starts at that check.
    calls.reasons.clear();
    PingMonitor late;
    late.Create(&calls, holders, 1);
    late.Activate(-1);
    Advance(20000);
    late.Update();
    Advance(11900);
    late.Update();
    EXPECT_TRUE(calls.reasons.empty()) << "11.9 s after the first check since the arming";
    Advance(100);
    late.Update();
    EXPECT_EQ(calls.reasons, std::vector<int>{1});
  }
}

// Armed for loss alone (the session's way): 30 s without a packet is no
// report, a link gone is one.
TEST(PingMonitor, ArmedForLossAloneASilentLinkIsNoReportAndALostOneIs) {
  PathClock clock(500000);
  nettest::AdoptedPath path(10);
  LinkHolder holders[2] = {{0, path.link}, {0, nullptr}};
  Calls calls;
  PingMonitor m;
  m.Create(&calls, holders, 2);
  m.Activate(-1, false);
  for (int i = 0; i < 300; ++i) {
    Advance(100);
    m.Update();
  }
  EXPECT_EQ(calls.reasons, std::vector<int>{2}) << "only the link that is gone";
  EXPECT_EQ(m.Monitor(0)->state, 0) << "the silent link's monitor goes on sampling";
}

// Two connections through the impairment relay at 40 ms each way: the
// monitor's first average is what the link measures, and no less than the
// path's one-way delay.
TEST(PingMonitor, ThroughTheImpairmentRelayTheFirstAverageIsTheLinksOneWayEstimate) {
  impair::Settings way;
  way.delayMs = 40;
  impair::Relay relay(way, way, 7);
  ConnectionManager host(5, 0), client(5, 0);
  host.SetLocalPort(nettest::FreeUdpPort());
  client.SetLocalPort(0);
  const int h = host.Listen(nettest::kLoopback, 1);
  ASSERT_GE(h, 0);
  const std::uint16_t front = relay.AddFront(nettest::kLoopback, std::uint16_t(host.LocalPort()));
  relay.Start();
  const int c = client.Connect(nettest::kLoopback, front);
  ASSERT_GE(c, 0);
  ASSERT_TRUE(nettest::PollPair(host, h, client, c));
  auto* link = static_cast<RealConnection*>(host.GetConnection(h))->Link();
  // Traffic both ways until the link has measured the path (its estimate
  // cannot be below the one-way delay once it has).
  const NetGameLinkStatus* s = nullptr;
  const bool measuredPath = netlibtest::WaitFor([&] {
    host.SendTo(h, "abcdefgh", 8);
    client.SendTo(c, "abcdefgh", 8);
    host.UpdateAll();
    client.UpdateAll();
    char buffer[1200];
    while (host.ReceiveFrom(h, buffer, int(sizeof buffer)) > 0) {
    }
    while (client.ReceiveFrom(c, buffer, int(sizeof buffer)) > 0) {
    }
    s = NetGameLinkQuery(link);
    return s && s->peerLatency >= 40;
  }, 10000);
  ASSERT_TRUE(measuredPath) << (s ? int(s->peerLatency) : -1);
  LinkHolder holder;
  holder.link = link;
  PingMonitor m;
  m.Create(nullptr, &holder, 1);
  for (int i = 0; i < 60; ++i) m.Update();
  const std::uint32_t measured = NetGameLinkQuery(link)->peerLatency;
  EXPECT_EQ(m.Monitor(0)->history.made, 1);
  EXPECT_EQ(std::uint32_t(m.AverageFor(link)), measured);
  EXPECT_GE(m.AverageFor(link), 40) << "not below the one-way delay";
  std::printf("[ one-way delay 40 ms: first average %d ms ]\n", m.AverageFor(link));
  relay.Stop();
}

}  // namespace
