// The connection manager and its UDP connections on the loopback address.
#include "engine/bridge/net/connections.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/bridge/net/net_testing.h"
#include "platform/testing/child.h"
#include "engine/bridge/netlib/netgamelink.h"
#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/netgameutil.h"

namespace {

using SoccerNet::ConnectionManager;
using SoccerNet::RealConnection;

std::vector<std::pair<int, int>> g_events;
void Dropped(int index, std::uint32_t) { g_events.push_back({SoccerNet::kEventDropped, index}); }
void TimedOut(int index, std::uint32_t) { g_events.push_back({SoccerNet::kEventTimedOut, index}); }

// Everything the other side's link has sent so far, read and dropped: the
// bytes its link sent have all reached this side's link.
void Drain(ConnectionManager& m, int i, ConnectionManager& from, int j) {
  NetGameLink* mine = static_cast<RealConnection*>(m.GetConnection(i))->Link();
  NetGameLink* theirs = static_cast<RealConnection*>(from.GetConnection(j))->Link();
  char buffer[SoccerNet::kPacketImage];
  const std::uint32_t sent = NetGameLinkQuery(theirs)->bytesSent;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (NetGameLinkQuery(mine)->bytesReceived < sent && std::chrono::steady_clock::now() < end)
    m.ReceiveFrom(i, buffer, sizeof buffer);
  while (m.ReceiveFrom(i, buffer, sizeof buffer) > 0) {
  }
}

// A port handed to one test is held against every other test process until
// the process ends, though nothing is bound on it yet: one of the same user
// and, where the test can run one (as root), one of another user, who
// cannot write the lock's file.
TEST(NetTesting, APortHandedOutIsHeldAgainstOtherProcessesUntilItsProcessEnds) {
  const int port = nettest::FreeUdpPort();
  ASSERT_GT(port, 0);
  for (const bool otherUser : {false, true}) {
    if (otherUser && !RunsAsSuperUser()) {
      std::printf("[ another user's process: needs root to run one ]\n");
      continue;
    }
    ChildProcess child([&] {
      if (otherUser && !BecomeNobody()) EndChildNow(2);
      EndChildNow(nettest::ReservePort(port) ? 1 : 0);
    });
    ASSERT_TRUE(child.Started());
    const ChildEnd end = child.Wait();
    EXPECT_TRUE(end.exited && end.code == 0)
        << (otherUser ? "another user's" : "another") << " process was handed port " << port << " (code " << end.code
        << ")";
  }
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
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (n == 0 && std::chrono::steady_clock::now() < end) n = host.ReceiveFrom(h, buffer, sizeof buffer);
  EXPECT_EQ(n, 6);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(host.GetConnection(h)->GetStatistics().w[SoccerNet::kStatReceived], 1u);
}

// Another engine on this machine is a peer at the same address; only this
// connection's own endpoint is refused.
TEST(Connections, OnlyTheConnectionsOwnEndpointIsRefused) {
  ConnectionManager m(5, 0);
  ASSERT_EQ(m.LocalPort(), SoccerNet::kLocalUdpPort);
  EXPECT_EQ(m.Connect(nettest::kLoopback, SoccerNet::kLocalUdpPort), -1);
  if (const std::uint32_t self = SoccerNet::ProbeLocalAddress())
    EXPECT_EQ(m.Connect(self, SoccerNet::kLocalUdpPort), -1) << "this machine's address, this port";
  EXPECT_EQ(m.GetRole(), 0);
  EXPECT_EQ(m.Connect(nettest::kLoopback, SoccerNet::kLocalUdpPort + 1), 0) << "another engine here";
  EXPECT_EQ(m.GetRole(), 2);
  m.DisconnectAll();
}

TEST(Connections, AnUnknownRecordKindIsDropped) {
  ConnectionManager host(5, 0), client(5, 0);
  int h, c;
  ASSERT_TRUE(nettest::ConnectPair(host, client, &h, &c));
  NetGameLink* link = static_cast<RealConnection*>(client.GetConnection(c))->Link();
  ASSERT_NE(link, nullptr);
  std::uint8_t records[2][16] = {};
  records[0][4] = 3, records[0][6] = 5;  // kind 5, "abc"
  std::memcpy(&records[0][8], "abc", 3);
  records[1][4] = 4, records[1][6] = SoccerNet::kRecordData;
  std::memcpy(&records[1][8], "data", 4);
  ASSERT_GT(NetGameLinkWrite(link, records[0], 1), 0);
  ASSERT_GT(NetGameLinkWrite(link, records[1], 1), 0);
  testing::internal::CaptureStdout();
  char buffer[SoccerNet::kPacketImage];
  int n = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (n <= 0 && std::chrono::steady_clock::now() < end) n = host.ReceiveFrom(h, buffer, sizeof buffer);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(n, 4) << "the data record after it still comes";
  EXPECT_NE(out.find("Incorrect packet type (5)!"), std::string::npos) << out;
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
  // The client's keep-alive records (kind 32), each counted once however
  // often the transport sends its datagram.
  std::set<std::uint32_t> keepAlives;
  netlibtest::SendWatch watch;
  NetSocket* clientSocket = NetGameLinkTransport(static_cast<RealConnection*>(client.GetConnection(c))->Link())->socket;
  for (int second = 1; second <= 40; ++second) {
    clock.Advance(1000);
    client.UpdateAll();
    Drain(host, h, client, c);
    Drain(client, c, host, h);
    host.UpdateAll();
    ASSERT_TRUE(host.IsConnected(h)) << "at " << second << " s";
    for (const auto& d : watch.Take()) {
      const std::uint32_t word = netlibtest::Be32(d.bytes.data());
      if (d.socket != clientSocket || d.bytes.size() <= 8 || word < 256) continue;
      // The newest packet of the datagram: what older ones ride along
      // behind it ends with their length bytes.
      std::size_t end = d.bytes.size();
      for (std::uint32_t k = 0; k < (word >> 28) && end > 8; ++k)
        end = 1u + d.bytes[end - 1] <= end - 8 ? end - 1u - d.bytes[end - 1] : 0;
      if (end > 8 && end <= d.bytes.size() && (d.bytes[end - 1] & ~kLinkTrailerBit) == SoccerNet::kRecordKeepAlive)
        keepAlives.insert(word & 0x0FFFFFFFu);
    }
  }
  EXPECT_EQ(keepAlives.size(), 8u) << "at 5, 10, ... 40 s";
  client.SuspendTimeoutsAll();
  int lostAt = 0;
  for (int second = 1; second <= 20 && !lostAt; ++second) {
    clock.Advance(1000);
    client.UpdateAll();
    Drain(host, h, client, c);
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

TEST(Connections, TheAveragedStatisticsOfTwoMeasuredLinksAreTheirMean) {
  pairtest::g_now = 100000;
  SoccerNet::SetTickSource(&nettest::PathTick);
  {
    nettest::AdoptedPath fast(50), slow(100);
    ConnectionManager m(5, 0);
    ASSERT_EQ(m.Adopt(fast.utility, fast.link, true), 0);
    ASSERT_EQ(m.Adopt(slow.utility, slow.link, false), 1);
    EXPECT_EQ(m.GetRole(), 3);
    for (int round = 0; round < 2; ++round) {
      fast.Exchange();
      slow.Exchange();
    }
    CommAddHistory(&slow.near, 1);
    CommAddHistory(&slow.near, 0);
    m.UpdateAll();
    EXPECT_EQ(m.GetConnection(0)->GetStatistics().w[SoccerNet::kStatLatency], 100u);
    EXPECT_EQ(m.GetConnection(1)->GetStatistics().w[SoccerNet::kStatLatency], 200u);
    EXPECT_EQ(m.GetConnection(1)->GetStatistics().w[SoccerNet::kStatPeerLatency], 100u);
    EXPECT_EQ(m.GetConnection(1)->GetStatistics().w[SoccerNet::kStatSlotAverage], 200u);
    EXPECT_EQ(m.GetConnection(1)->GetStatistics().loss, (std::vector<bool>{true, false}));
    EXPECT_EQ(m.GetStatistics().w[SoccerNet::kStatLatency], 150u);
    EXPECT_EQ(m.GetStatistics().w[0], pairtest::g_now);
    // A link no longer alive counts as silence at its next refresh.
    g_events.clear();
    m.SetEventHandler(SoccerNet::kEventTimedOut, &TimedOut);
    slow.near.state = kCommIdle;
    pairtest::g_now += 1001;
    m.UpdateAll();
    EXPECT_EQ(g_events, (std::vector<std::pair<int, int>>{{SoccerNet::kEventTimedOut, 1}}));
    EXPECT_TRUE(m.GetConnection(1)->IsFree());
    m.Disconnect(-1, false);  // adopted: the utilities and links stay ours
  }
  SoccerNet::SetTickSource(nullptr);
}

}  // namespace
