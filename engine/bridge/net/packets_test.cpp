// The packet pool and its rings, on loopback connections and on a real
// UDP pair.
#include "engine/bridge/net/packets.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cstring>
#include <vector>

#include "engine/bridge/net/connections.h"
#include "engine/bridge/net/net_testing.h"

namespace {

using SoccerNet::ConnectionManager;
using SoccerNet::PacketManager;
using SoccerNet::PacketSlot;
using SoccerNet::Queue;

constexpr std::uint32_t kA = SoccerNet::FourCC("aaaa"), kB = SoccerNet::FourCC("bbbb");

TEST(PacketQueue, GrowsAtItsEndsAndKeepsOrderWhenAMiddleElementLeavesAcrossTheWrap) {
  Queue q;
  std::vector<PacketSlot> slots(200);
  // Walk the head round the ring first, so that the elements below wrap.
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(q.InsertElementAt(&slots[0], q.Count()));
    q.RemoveFirst();
  }
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(q.InsertElementAt(&slots[std::size_t(i + 1)], q.Count()));
  ASSERT_TRUE(q.InsertElementAt(&slots[0], 0));
  EXPECT_EQ(q.GetElementAt(0), &slots[0]);
  EXPECT_FALSE(q.InsertElementAt(&slots[60], 5)) << "only the ends";
  EXPECT_FALSE(q.InsertElementAt(&slots[60], q.Count() + 1));
  EXPECT_EQ(q.RemoveElementAt(30), &slots[30]);
  for (int i = 0; i < q.Count(); ++i) {
    const std::size_t want = std::size_t(i < 30 ? i : i + 1);
    ASSERT_EQ(q.GetElementAt(i), &slots[want]) << i;
  }
  while (q.Count() < SoccerNet::kQueueCapacity) ASSERT_TRUE(q.InsertElementAt(&slots[1], q.Count()));
  EXPECT_FALSE(q.InsertElementAt(&slots[1], q.Count())) << "128 places";
  EXPECT_EQ(q.GetElementAt(SoccerNet::kQueueCapacity), nullptr);
}

TEST(PacketBuild, CarriesUpTo1191BytesAndSendsALongerBodyEmpty) {
  std::vector<std::uint8_t> data(1192, 0x5A);
  std::uint8_t image[SoccerNet::kPacketImage];
  EXPECT_EQ(SoccerNet::BuildPacket(image, kA, data.data(), 1191), 1199);
  std::uint32_t type, length;
  std::memcpy(&type, image, 4);
  std::memcpy(&length, image + 4, 4);
  EXPECT_EQ(type, kA);
  EXPECT_EQ(length, 1191u);
  EXPECT_EQ(image[0], 'a') << "the type's first character is its most significant byte, last on the wire";
  EXPECT_EQ(SoccerNet::BuildPacket(image, kA, data.data(), 1192), 8);
  std::memcpy(&length, image + 4, 4);
  EXPECT_EQ(length, 0u);
}

// Loopback connections: what one sends comes back on itself.
struct Loopback : ::testing::Test {
  ConnectionManager connections{5, 2};
  PacketManager packets{connections};
  void ConnectFirst() {
    ASSERT_EQ(connections.Connect(nettest::kLoopback, 0), 0);
    for (int i = 0; i < 60; ++i) ASSERT_FALSE(connections.PollConnect(0)) << i;
    ASSERT_TRUE(connections.PollConnect(0)) << "the 61st poll connects";
  }
};

TEST_F(Loopback, ABroadcastWithNobodyConnectedLeavesAtTheNextFlush) {
  ASSERT_TRUE(packets.Send(kA, "x", 1, -1));
  EXPECT_EQ(packets.GetOutgoingCount(), 1);
  packets.Flush();
  EXPECT_EQ(packets.GetOutgoingCount(), 0);
}

TEST_F(Loopback, ReceivingByTypeAndSourceKeepsTheOthersInOrder) {
  ConnectFirst();
  ASSERT_TRUE(packets.Send(kA, "first", 5, -1));
  ASSERT_TRUE(packets.Send(kB, "second", 6, 0));
  ASSERT_TRUE(packets.Send(kA, "third", 5, 0));
  packets.Update();
  EXPECT_EQ(packets.GetOutgoingCount(), 0);
  EXPECT_TRUE(packets.HasPacket(kB));
  char buffer[64] = {};
  EXPECT_EQ(packets.Receive(kB, buffer, sizeof buffer, 1), 0) << "from another source";
  EXPECT_EQ(packets.Receive(kB, buffer, sizeof buffer, 0), 6);
  EXPECT_STREQ(buffer, "second");
  EXPECT_FALSE(packets.HasPacket(kB));
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(packets.Receive(kA, buffer, 4, -1), 0) << "too small: the packet stays";
  int from = -9;
  EXPECT_EQ(packets.Receive(kA, buffer, sizeof buffer, -1, &from), 5);
  EXPECT_STREQ(buffer, "first");
  EXPECT_EQ(from, 0) << "the connection it came through";
  EXPECT_EQ(packets.Receive(kA, buffer, 0, -1), 5) << "size 0: no limit";
  EXPECT_EQ(packets.GetIncomingCount(), 0);
}

TEST_F(Loopback, NearlyFullAbove118Waiting) {
  for (int i = 0; i < 118; ++i) ASSERT_TRUE(packets.Send(kA, "x", 1, 1));  // never connected: they wait
  EXPECT_FALSE(packets.IsNearlyFull());
  ASSERT_TRUE(packets.Send(kA, "x", 1, 1));
  EXPECT_TRUE(packets.IsNearlyFull());
  for (int i = 119; i < SoccerNet::kQueueCapacity; ++i) ASSERT_TRUE(packets.Send(kA, "x", 1, 1));
  EXPECT_FALSE(packets.Send(kA, "x", 1, 1)) << "the ring is full";
  packets.Clear();
  EXPECT_EQ(packets.GetOutgoingCount(), 0);
  EXPECT_FALSE(packets.IsNearlyFull());
}

TEST_F(Loopback, BusyReceiveGivesUpAfterTwentySecondsOfItsClock) {
  ConnectFirst();
  nettest::FakeClock clock(7);
  char buffer[16];
  const std::uint32_t start = clock.Now();
  EXPECT_EQ(packets.BusyReceiveData(kA, buffer, sizeof buffer, -1), 0);
  const std::uint32_t waited = clock.Now() - start;
  EXPECT_GT(waited, 20000u);
  EXPECT_LT(waited, 20030u);
  // A packet already on its way is taken on the first pass.
  ASSERT_TRUE(packets.Send(kA, "late", 4, 0));
  EXPECT_EQ(packets.BusyReceiveData(kA, buffer, sizeof buffer, -1), 4);
}

TEST(PacketsOverUdp, APacketCrossesARealSocketPairWithItsTypeAndSource) {
  ConnectionManager host(5, 0), client(5, 0);
  int h = -1, c = -1;
  ASSERT_TRUE(nettest::ConnectPair(host, client, &h, &c));
  PacketManager hostPackets(host), clientPackets(client);
  // The widest packet a real connection's link carries: an image of 512
  // bytes (its utility's "mwid").
  std::vector<std::uint8_t> big(SoccerNet::kMaxWidth - SoccerNet::kPacketHeader);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i * 7);
  ASSERT_TRUE(clientPackets.Send(kB, big.data(), int(big.size()), -1));
  clientPackets.Flush();
  EXPECT_EQ(clientPackets.GetOutgoingCount(), 0);
  std::vector<std::uint8_t> got(SoccerNet::kPacketImage);
  int n = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (n == 0 && std::chrono::steady_clock::now() < end) {
    hostPackets.Pump();
    n = hostPackets.Receive(kB, got.data(), int(got.size()), h);
  }
  ASSERT_EQ(n, int(big.size()));
  got.resize(big.size());
  EXPECT_EQ(got, big);
}

// A peer's packet whose length field does not fit what arrived never
// reaches a caller: the field says more than the bytes that came, or more
// than any packet holds. The good packet behind them still comes.
TEST(PacketsOverUdp, APacketWhoseLengthFieldDoesNotFitIsDropped) {
  ConnectionManager host(5, 0), client(5, 0);
  int h = -1, c = -1;
  ASSERT_TRUE(nettest::ConnectPair(host, client, &h, &c));
  PacketManager hostPackets(host);
  struct Image {
    std::uint32_t length;
    int bytes;
  };
  for (const Image bad : {Image{400, 20}, Image{2000, 20}, Image{0xFFFFFFFFu, 4}}) {
    std::vector<std::uint8_t> image(std::size_t(SoccerNet::kPacketHeader + bad.bytes), 0xAB);
    const std::uint32_t type = kB;
    std::memcpy(image.data(), &type, 4);
    std::memcpy(image.data() + 4, &bad.length, 4);
    ASSERT_EQ(client.SendTo(c, image.data(), int(image.size())), 0);
  }
  std::uint8_t good[SoccerNet::kPacketImage];
  const int n = SoccerNet::BuildPacket(good, kA, "fine", 4);
  ASSERT_EQ(client.SendTo(c, good, n), 0);
  std::vector<std::uint8_t> got(SoccerNet::kPacketImage);
  int received = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (received == 0 && std::chrono::steady_clock::now() < end) {
    hostPackets.Pump();
    received = hostPackets.Receive(kA, got.data(), int(got.size()), h);
  }
  EXPECT_EQ(received, 4);
  EXPECT_FALSE(hostPackets.HasPacket(kB)) << "none of the three was queued";
  EXPECT_EQ(hostPackets.Receive(kB, got.data(), 0, -1), 0) << "a size of 0 takes nothing either";
}

}  // namespace
