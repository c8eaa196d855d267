// The connection manager and its UDP connections on the loopback address.
#include "engine/bridge/net/connections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/bridge/net/net_testing.h"

namespace {

using SoccerNet::ConnectionManager;
using SoccerNet::RealConnection;

std::vector<std::pair<int, int>> g_events;
void Dropped(int index, std::uint32_t) { g_events.push_back({SoccerNet::kEventDropped, index}); }
void TimedOut(int index, std::uint32_t) { g_events.push_back({SoccerNet::kEventTimedOut, index}); }

// Everything waiting on a connection's socket, read and dropped.
void Drain(ConnectionManager& m, int i) {
  char buffer[SoccerNet::kPacketImage];
  for (int pass = 0; pass < 50; ++pass) m.ReceiveFrom(i, buffer, sizeof buffer);
}

TEST(Connections, TheRoleFollowsTheLastTwoOpenings) {
  ConnectionManager m(5, 0);
  m.SetLocalPort(0);
  EXPECT_EQ(m.GetRole(), 0);
  ASSERT_EQ(m.Listen(nettest::kLoopback, 1), 0);
  EXPECT_EQ(m.GetRole(), 1);
  ASSERT_EQ(m.Connect(nettest::kLoopback, 9), 1);
  EXPECT_EQ(m.GetRole(), 3);
  ASSERT_EQ(m.Listen(nettest::kLoopback, 1), 2);
  EXPECT_EQ(m.GetRole(), 1);
  EXPECT_TRUE(m.GetConnection(0)->IsHostConnecting());
  EXPECT_TRUE(m.GetConnection(1)->IsClientConnecting());
  EXPECT_FALSE(m.IsActive()) << "no service";
  ASSERT_TRUE(m.OpenService(2));
  EXPECT_FALSE(m.OpenService(1)) << "one service at a time";
  EXPECT_TRUE(m.IsActive()) << "a client service with a host role, connecting";
  if (const std::uint32_t self = SoccerNet::ProbeLocalAddress()) {
    EXPECT_EQ(m.Connect(self, 9), -1) << "not to this machine";
    EXPECT_EQ(m.GetRole(), 1);
  }
  m.DisconnectAll();
  EXPECT_EQ(m.GetService(), 0);
  EXPECT_EQ(m.FirstFree(), 0);
}

TEST(Connections, DataCrossesAndAnOversizedSendLeavesTheLinkAlone) {
  ConnectionManager host(5, 0), client(5, 0);
  int h, c;
  ASSERT_TRUE(nettest::ConnectPair(host, client, &h, &c));
  EXPECT_EQ(client.ConnectedSet().Bits(), 1u << c);
  std::vector<std::uint8_t> big(1200, 1);
  EXPECT_EQ(client.SendTo(c, big.data(), 1200), 1);
  EXPECT_EQ(client.GetConnection(c)->GetStatistics().w[SoccerNet::kStatSent], 0u);
  EXPECT_EQ(client.SendTo(c, "hello", 6), 0);
  EXPECT_EQ(client.SendTo(3, "hello", 6), 2) << "not connected";
  char buffer[SoccerNet::kPacketImage] = {};
  int n = 0;
  for (int pass = 0; pass < 5000 && n == 0; ++pass) n = host.ReceiveFrom(h, buffer, sizeof buffer);
  EXPECT_EQ(n, 6);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(host.GetConnection(h)->GetStatistics().w[SoccerNet::kStatReceived], 1u);
}

TEST(Connections, AnUnknownRecordKindIsDropped) {
  SoccerNet::UdpLink* listen = SoccerNet::UdpLink::Open(true, nettest::kLoopback, 0, 0);
  ASSERT_NE(listen, nullptr);
  SoccerNet::UdpLink* peer = SoccerNet::UdpLink::Open(false, nettest::kLoopback, listen->LocalPort(), 0);
  ASSERT_NE(peer, nullptr);
  bool up = false;
  for (int pass = 0; pass < 5000 && !up; ++pass) up = (peer->Poll(), listen->Poll()) && peer->Poll();
  ASSERT_TRUE(up);
  ConnectionManager m(5, 0);
  ASSERT_EQ(m.Adopt(listen, true), 0);
  EXPECT_EQ(m.GetRole(), 1);
  ASSERT_GT(peer->Write(5, "abc", 3), 0);
  ASSERT_GT(peer->Write(SoccerNet::kRecordData, "data", 4), 0);
  testing::internal::CaptureStdout();
  char buffer[SoccerNet::kPacketImage];
  int n = 0;
  for (int pass = 0; pass < 5000 && n == 0; ++pass) n = m.ReceiveFrom(0, buffer, sizeof buffer);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(n, 4) << "the data record after it still comes";
  EXPECT_NE(out.find("Incorrect packet type (5)!"), std::string::npos) << out;
  m.Disconnect(-1, false);  // an adopted link is not the connection's to close
  delete listen;
  delete peer;
}

// A peer that keeps sending its keep-alive stays; once it stops, the other
// side gives up 12 s after the last record and reports it once.
TEST(Connections, KeepAliveEveryFourSecondsAndTheSilenceTimeOutAtTwelve) {
  nettest::FakeClock clock;
  ConnectionManager host(5, 0), client(5, 0);
  int h, c;
  ASSERT_TRUE(nettest::ConnectPair(host, client, &h, &c));
  host.SetEventHandler(SoccerNet::kEventTimedOut, &TimedOut);
  host.SetEventHandler(SoccerNet::kEventDropped, &Dropped);
  g_events.clear();
  // Suspended (as they start): no keep-alive, no time-out.
  clock.Advance(30000);
  client.UpdateAll();
  host.UpdateAll();
  EXPECT_TRUE(host.IsConnected(h));
  EXPECT_TRUE(g_events.empty());
  host.ResumeTimeoutsAll();
  client.ResumeTimeoutsAll();
  for (int second = 1; second <= 40; ++second) {
    clock.Advance(1000);
    client.UpdateAll();
    Drain(host, h);
    Drain(client, c);
    host.UpdateAll();
    ASSERT_TRUE(host.IsConnected(h)) << "at " << second << " s";
  }
  client.SuspendTimeoutsAll();
  int lostAt = 0;
  for (int second = 1; second <= 20 && !lostAt; ++second) {
    clock.Advance(1000);
    client.UpdateAll();
    Drain(host, h);
    host.UpdateAll();
    if (!host.IsConnected(h)) lostAt = second;
  }
  // Keep-alives leave once more than 4 s passed since the last send: with
  // 1 s steps at 5, 10, ... 40 s. The host gives up once more than 12 s
  // passed since the last one: 13 s after the client went quiet.
  EXPECT_EQ(lostAt, 13);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0], std::make_pair(int(SoccerNet::kEventTimedOut), h));
  EXPECT_TRUE(host.GetConnection(h)->IsFree());
}

TEST(Connections, AveragedStatisticsTakeOnlyConnectionsThatHaveThem) {
  ConnectionManager m(5, 2);
  EXPECT_EQ(m.GetStatistics().w[0], 0u);
  ASSERT_EQ(m.Connect(nettest::kLoopback, 0), 0);
  ASSERT_EQ(m.Connect(nettest::kLoopback, 0), 1);
  for (int i = 0; i < SoccerNet::TestConnection::kConnectPolls; ++i) m.PollConnect(0), m.PollConnect(1);
  // A loopback writes its fixed figures when it disconnects.
  m.Disconnect(0, false);
  EXPECT_EQ(m.GetStatistics().w[SoccerNet::kStatLatency], 100u);
  EXPECT_EQ(m.GetStatistics().w[SoccerNet::kStatSlotAverage], 100u);
  EXPECT_EQ(m.GetStatistics().w[14], 32u);
}

}  // namespace
