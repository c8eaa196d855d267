// The core's handshake and checkpoints between cores on real UDP sockets,
// its refusals and its machine list.
#include "engine/bridge/net/core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/bridge/net/net_testing.h"

namespace {

using SoccerNet::Core;

std::vector<int> g_dropped;
void Dropped(int index, std::uint32_t) { g_dropped.push_back(index); }

// One host core and `peers` client cores, each pair on its own connection.
struct Star {
  Core host;
  std::vector<std::unique_ptr<Core>> peers;
  std::vector<int> hostIndex;
  explicit Star(int n) {
    host.Connections().SetLocalPort(0);
    for (int i = 0; i < n; ++i) {
      peers.push_back(std::make_unique<Core>());
      int h = -1, c = -1;
      EXPECT_TRUE(nettest::ConnectPair(host.Connections(), peers.back()->Connections(), &h, &c));
      hostIndex.push_back(h);
      peers.back()->Connections().OpenService(1);
    }
    host.Connections().OpenService(1);
  }
};

// A clock that moves one millisecond with every read of the host's thread
// and stands still for every other thread: the host's wait ends after a
// fixed number of its own passes, and the answering peers never run out of
// time while the host has not yet sent them its checkpoint.
std::atomic<std::thread::id> g_host;
std::atomic<std::uint32_t> g_hostNow{1000};
std::uint32_t HostTick() {
  return std::this_thread::get_id() == g_host.load() ? g_hostNow.fetch_add(1) : g_hostNow.load();
}

TEST(Core, ACheckpointDropsTheSilentPeerAtItsDeadlineAndKeepsTheOthers) {
  g_host = std::this_thread::get_id();
  g_hostNow = 1000;
  SoccerNet::SetTickSource(&HostTick);
  Star star(3);
  g_dropped.clear();
  star.host.SetEventHandler(SoccerNet::kEventDropped, &Dropped);
  std::thread a([&] { star.peers[0]->Checkpoint(60000, 7); });
  std::thread b([&] { star.peers[1]->Checkpoint(60000, 7); });
  // Both answers are in before the host's own wait starts.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto received = [&](int i) {
    return star.host.Connections().GetConnection(star.hostIndex[std::size_t(i)])->GetStatistics().w[SoccerNet::kStatReceived];
  };
  while ((received(0) == 0 || received(1) == 0) && std::chrono::steady_clock::now() < end) {
    star.host.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const std::uint32_t start = g_hostNow.load();
  star.host.Checkpoint(60000, 7);
  const std::uint32_t waited = g_hostNow.load() - start;
  a.join();
  b.join();
  SoccerNet::SetTickSource(nullptr);
  EXPECT_GE(waited, 60000u) << "it waited out the silent peer";
  ASSERT_EQ(g_dropped.size(), 1u);
  EXPECT_EQ(g_dropped[0], star.hostIndex[2]);
  EXPECT_TRUE(star.host.Connections().IsConnected(star.hostIndex[0]));
  EXPECT_TRUE(star.host.Connections().IsConnected(star.hostIndex[1]));
  EXPECT_FALSE(star.host.Connections().IsConnected(star.hostIndex[2]));
  EXPECT_EQ(star.host.CheckpointCounter(), 1u);
}

// The connections' time-outs are suspended during set-up: the handshake
// itself must give up on a peer that never answers.
TEST(Core, TheHandshakeDropsASilentPeerAtItsBound) {
  g_host = std::this_thread::get_id();
  g_hostNow = 1000;
  SoccerNet::SetTickSource(&HostTick);
  Star star(2);
  g_dropped.clear();
  star.host.SetEventHandler(SoccerNet::kEventDropped, &Dropped);
  star.host.SuspendTimeouts();
  std::thread a([&] { star.peers[0]->Handshake(5); });
  // The answering peer's init is in before the host's own wait starts (the
  // host's clock runs a millisecond a read, far faster than real time).
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (star.host.Connections().GetConnection(star.hostIndex[0])->GetStatistics().w[SoccerNet::kStatReceived] == 0 &&
         std::chrono::steady_clock::now() < end) {
    star.host.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const std::uint32_t start = g_hostNow.load();
  star.host.Handshake(5);
  const std::uint32_t waited = g_hostNow.load() - start;
  a.join();
  SoccerNet::SetTickSource(nullptr);
  EXPECT_GE(waited, 60000u);
  EXPECT_LT(waited, 65000u) << "not much beyond its bound";
  EXPECT_EQ(g_dropped, std::vector<int>{star.hostIndex[1]});
  EXPECT_TRUE(star.host.Connections().IsConnected(star.hostIndex[0]));
  EXPECT_FALSE(star.host.Connections().IsConnected(star.hostIndex[1]));
}

TEST(Core, ConsecutiveCheckpointsAndTheHandshakeComplete) {
  Star star(1);
  std::thread peer([&] {
    star.peers[0]->Handshake(11);
    star.peers[0]->Checkpoint(60000, 0);
    star.peers[0]->Checkpoint(60000, 0);
  });
  star.host.Handshake(22);
  star.host.Checkpoint(60000, 0);
  star.host.Checkpoint(60000, 0);
  peer.join();
  EXPECT_EQ(star.host.CheckpointCounter(), 2u);
  EXPECT_EQ(star.peers[0]->CheckpointCounter(), 2u);
  EXPECT_TRUE(star.host.Connections().IsConnected(star.hostIndex[0]));
}

TEST(Core, APeerAnsweringAnEarlierCheckpointIsDisconnected) {
  Star star(1);
  g_dropped.clear();
  star.host.SetEventHandler(SoccerNet::kEventDropped, &Dropped);
  const std::uint32_t stale[2] = {0, 0};  // the host's first checkpoint is number 1
  ASSERT_TRUE(star.peers[0]->Send(SoccerNet::kTypeCheckpoint, stale, 8, -1));
  star.peers[0]->Update();
  testing::internal::CaptureStdout();
  star.host.Checkpoint(60000, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Checkpoints don't match!"), std::string::npos) << out;
  EXPECT_NE(out.find("Removing the Disconnected Guy"), std::string::npos) << out;
  EXPECT_EQ(g_dropped, std::vector<int>{star.hostIndex[0]});
  EXPECT_FALSE(star.host.Connections().IsConnected(star.hostIndex[0]));
}

TEST(Core, RefusalsAndAnswersWithoutPeers) {
  Core core;
  EXPECT_EQ(core.Connections().GetConnectionCount(), 5);
  EXPECT_EQ(core.Connections().LocalPort(), 3658) << "every connection's local UDP port";
  EXPECT_EQ(core.Machines().Capacity(), 6);
  EXPECT_EQ(core.PacketWidth(), 512);
  EXPECT_FALSE(core.IsActive());
  char buffer[8];
  EXPECT_EQ(core.BusyReceive(SoccerNet::FourCC("seed"), buffer, 4, -1), 0) << "inactive: no wait";
  EXPECT_FALSE(core.Send(SoccerNet::FourCC("~abc"), "x", 1, -1));
  EXPECT_EQ(core.GetOutgoingCount(), 0);
  EXPECT_TRUE(core.Login("anyone"));
  EXPECT_EQ(core.GetMachineCount(), 1);
  ASSERT_TRUE(core.Connections().OpenService(3));  // active with nobody connected
  core.Checkpoint(60000, 0);
  EXPECT_EQ(core.CheckpointCounter(), 1u);
  EXPECT_EQ(core.GetOutgoingCount(), 0) << "nothing sent";
  EXPECT_TRUE(core.HasPeerService());
  EXPECT_FALSE(core.HasClientService());
  EXPECT_FALSE(core.IsHostRole());
  core.Reset();
  EXPECT_FALSE(core.IsActive());
  EXPECT_EQ(core.CheckpointCounter(), 0u);
  EXPECT_STREQ(core.AddressToText(0xC0A80102), "192.168.1.2");
  EXPECT_EQ(core.TextToAddress("10.0.0.255"), 0x0A0000FFu);
  EXPECT_EQ(core.TextToAddress("10.0.0"), 0u);
}

// Measured links: the core's averaged statistics and its lag test follow
// what the links see.
TEST(Core, TheAveragedStatisticsAndTheLagTestComeFromTheLinks) {
  pairtest::g_now = 100000;
  SoccerNet::SetTickSource(&nettest::PathTick);
  {
    nettest::AdoptedPath path(40);
    Core core;
    ASSERT_EQ(core.Connections().Adopt(path.utility, path.link, true), 0);
    ASSERT_TRUE(core.Connections().OpenService(3));
    path.Exchange();
    path.Exchange();
    core.Update();
    EXPECT_EQ(core.GetStatistics().w[SoccerNet::kStatLatency], 80u);
    EXPECT_TRUE(core.IsHostRole());
    // The exchanges went around the connection: nothing passed it for
    // more than 1.5 s.
    EXPECT_TRUE(core.IsLagging());
    ASSERT_TRUE(core.Send(SoccerNet::FourCC("ping"), "x", 1, -1));
    std::uint8_t record[8 + SoccerNet::kPacketImage] = {};
    const int image = SoccerNet::BuildPacket(record + 8, SoccerNet::FourCC("pong"), "y", 1);
    record[4] = std::uint8_t(image);
    record[6] = SoccerNet::kRecordData;
    NetGameLinkWrite(path.peer, record, 1);
    pairtest::g_now += 40;
    core.Update();
    EXPECT_TRUE(core.HasPacket(SoccerNet::FourCC("pong")));
    EXPECT_FALSE(core.IsLagging()) << "just sent and received";
    pairtest::g_now += 1501;
    EXPECT_TRUE(core.IsLagging());
    core.Reset();
  }
  SoccerNet::SetTickSource(nullptr);
}

TEST(Core, MachineListFindsTheLocalRecordFirstAndKeepsOrderOnRemoval) {
  Core core;
  SoccerNet::MachineList& list = core.Machines();
  list.SetLocal(0, "me", 0x7F000001);
  ASSERT_TRUE(list.Add(1, "one", 1));
  ASSERT_TRUE(list.Add(2, "two", 2));
  ASSERT_TRUE(list.Add(3, "three", 3));
  EXPECT_EQ(core.GetMachineCount(), 4);
  EXPECT_TRUE(core.HasMachine(0));
  EXPECT_STREQ(core.GetMachineName(2), "two");
  ASSERT_TRUE(list.RemoveByName("one"));
  EXPECT_STREQ(core.GetMachineName(3), "three");
  EXPECT_FALSE(core.HasMachine(1));
  EXPECT_EQ(core.GetMachineAddress(0), 0x7F000001u);
  for (int i = list.Count(); i < SoccerNet::kMaxMachines; ++i) ASSERT_TRUE(list.Add(std::uint32_t(10 + i), "x", 0));
  EXPECT_FALSE(list.Add(99, "full", 0)) << "six others at most";
  testing::internal::CaptureStdout();
  core.SetLocalName("a name that is longer than thirty characters");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("The machine name is too long!"), std::string::npos);
  EXPECT_EQ(std::string(core.GetLocalName()).size(), 30u);
}

}  // namespace
