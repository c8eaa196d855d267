// A host drives whole peer sessions through the exports, over loopback.
#include "peerwire/api/peerwire.h"
#include "peerwire/comm/hpserver.h"

#include "peerwire/comm/comm.h"
#include "platform/base/threads.h"
#include "platform/net/winsock_api.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

int BoundPort(void* handle) {
  SOCKADDR_IN sa{};
  int len = sizeof sa;
  getsockname(static_cast<SSComm*>(handle)->UdpSocket()->Handle(), reinterpret_cast<SOCKADDR*>(&sa), &len);
  return SSSwap16(sa.sin_port);
}

std::mutex gChatLock;
std::vector<std::string> gChats;
int OnEvent(void*, int command, void* record) {
  if (command == 0) {
    auto* m = static_cast<PeerWire::PEERWIRE_CHAT_MESSAGE*>(record);
    std::lock_guard<std::mutex> g(gChatLock);
    gChats.push_back(std::string(m->name) + ":" + m->text);
  }
  return 0;
}

bool ProcessUntil(std::vector<void*>& peers, int state, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    bool all = true;
    for (void* p : peers) all = PeerWire::Process(p) == state && all;
    if (all) return true;
    Sleep(10);
  }
  return false;
}

TEST(PeerWireExports, NullAndUnknownHandlesDoNothing) {
  int dummy = 0;
  void* unknown = &dummy;
  for (void* h : {static_cast<void*>(nullptr), unknown}) {
    EXPECT_EQ(PeerWire::Process(h), 0);
    EXPECT_EQ(PeerWire::GetSyncDataCount(h), 0);
    EXPECT_EQ(PeerWire::CreateSync(h, 4, 1), 0);
    EXPECT_EQ(PeerWire::Destroy(h, true), 0);
    PeerWire::ProcessDesync(h);
    PeerWire::SetSessionNetworkInfoExitState(h, 0, 3);
    EXPECT_EQ(PeerWire::GetSessionNetworkInfo(h, 0).count, 0u);
    EXPECT_EQ(SSRelayServer::Destroy(h), 0);
    EXPECT_EQ(SSRelayServer::DestroyUnusedChannels(h, 0), 0);
    EXPECT_EQ(SSHolepunching::Destroy(h), 1);
  }
  void** none = nullptr;
  EXPECT_EQ(PeerWire::UpdateChannel(none, 3), 0);
}

// Three connectors that find no hole-punching server fall back to the relay
// server, measure, load, and run 300 lockstep frames with identical frames
// on every peer; chat arrives with the sender's name; an exit is seen.
TEST(PeerWireExports, CompleteSessionThroughTheRelayServer) {
  ::testing::internal::CaptureStdout();
  void* relay = nullptr;
  ASSERT_EQ(SSRelayServer::Create(&relay, {0x7F000001u, 0}), 1);
  const int relayPort = BoundPort(relay);
  const char* names[] = {"ann", "ben", "cid"};
  std::vector<void*> peers(3, nullptr);
  std::vector<int> ports(3);
  for (int i = 0; i < 3; ++i) {
    PeerWire::PEERWIRE_CONFIG cfg{};
    cfg.channelId = 77;
    cfg.localAddress = 0x7F000001u;
    cfg.directTimeout = 300;
    cfg.relayTimeout = 4000;
    ASSERT_EQ(PeerWire::Create(&peers[i], cfg, false), 1);
    ports[i] = BoundPort(peers[i]);
    PeerWire::SetCallbackFunc(peers[i], &OnEvent);
    PeerWire::SetRelayServerAddr(peers[i], "127.0.0.1", relayPort, true);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      ASSERT_EQ(PeerWire::AddPeer(peers[i], j, names[j], 0x7F000001u, ports[j], i == j), 1);
  ASSERT_TRUE(ProcessUntil(peers, 4, 10000));
  for (void* p : peers)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(PeerWire::GetSessionState(p, j), 5);
  EXPECT_EQ(PeerWire::GetSessionNetworkInfo(peers[0], 1).linkMode, 1u);

  for (void* p : peers) EXPECT_EQ(PeerWire::StartGetInitialNetworkInfo(p), 1);
  ASSERT_TRUE(ProcessUntil(peers, 6, 8000));
  EXPECT_GT(PeerWire::GetSessionInitialNetworkInfo(peers[0], 1).count, 0u);
  for (void* p : peers) {
    PeerWire::StartLoading(p);
    PeerWire::FinishLocalLoading(p);
  }
  ASSERT_TRUE(ProcessUntil(peers, 8, 8000));
  for (void* p : peers) {
    EXPECT_EQ(PeerWire::CreateSync(p, 4, 0), 0);  // a repeat count below 1 is refused
    ASSERT_EQ(PeerWire::CreateSync(p, 4, 2), 1);
    ASSERT_EQ(PeerWire::StartSync(p), 1);
  }
  constexpr int kFrames = 300;
  std::vector<std::vector<std::uint32_t>> hashes(3);
  std::vector<std::thread> hosts;
  for (int i = 0; i < 3; ++i) {
    hosts.emplace_back([&, i] {
      std::uint32_t input = 0;
      int inputs = 0;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (static_cast<int>(hashes[i].size()) < kFrames && std::chrono::steady_clock::now() < deadline) {
        if (PeerWire::GetLocalSyncDataId(peers[i]) <= PeerWire::GetSyncDataId(peers[i]) + 8) {
          input = static_cast<std::uint32_t>(inputs++) * 2654435761u ^ static_cast<std::uint32_t>(i);
          PeerWire::InputSyncData(peers[i], &input);
        }
        int session = 0;
        if (PeerWire::WaitForSyncData(peers[i], session, 20) != 1) continue;
        std::uint8_t frame[16];
        int length = sizeof frame;
        int before = PeerWire::GetSyncDataId(peers[i]);
        ASSERT_EQ(PeerWire::NextSyncData(peers[i], frame, length), 1);
        if (PeerWire::GetSyncDataId(peers[i]) == before) continue;  // still filling
        std::uint32_t h = 2166136261u;
        for (int k = 0; k < length; ++k) h = (h ^ frame[k]) * 16777619u;
        hashes[i].push_back(h);
      }
    });
  }
  for (auto& t : hosts) t.join();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(hashes[i].size(), static_cast<std::size_t>(kFrames)) << i;
  EXPECT_EQ(hashes[0], hashes[1]);
  EXPECT_EQ(hashes[0], hashes[2]);

  gChats.clear();
  EXPECT_EQ(PeerWire::Chat(peers[0], false, 1, "ann", "hello there"), 1);
  for (int k = 0; k < 100; ++k) {
    {
      std::lock_guard<std::mutex> g(gChatLock);
      if (gChats.size() >= 2) break;
    }
    Sleep(10);
  }
  {
    std::lock_guard<std::mutex> g(gChatLock);
    EXPECT_EQ(gChats.size(), 2u);
    for (auto& c : gChats) EXPECT_EQ(c, "ann:hello there");
  }
  EXPECT_EQ(PeerWire::Destroy(peers[0], false), 1);
  Sleep(100);
  EXPECT_EQ(PeerWire::GetSessionStateByName(peers[1], "ann"), 12);
  EXPECT_EQ(PeerWire::GetSessionNetworkInfoByName(peers[1], "ann").exitState, 2u);
  for (int i = 1; i < 3; ++i) EXPECT_EQ(PeerWire::Destroy(peers[i], true), 1);
  EXPECT_EQ(SSRelayServer::DestroyUnusedChannels(relay, 0), 1);
  EXPECT_EQ(SSRelayServer::Destroy(relay), 1);
  std::string out = ::testing::internal::GetCapturedStdout();
  if (::testing::Test::HasFailure()) std::fprintf(stderr, "%s", out.substr(out.size() > 20000 ? out.size() - 20000 : 0).c_str());
}

TEST(HolepunchingExports, CreateReportsAServerThatCannotListen) {
  ::testing::internal::CaptureStdout();
  SSHolepunching::PEERWIRE_SERVER_CONFIG cfg{0x7F000001u, 0, 0x7F000001u, 0, 1, 4};
  void* first = nullptr;
  ASSERT_EQ(SSHolepunching::Create(&first, cfg), 1);
  ASSERT_NE(first, nullptr);
  // A second main server on the first one's TCP port cannot listen.
  cfg.tcpPort = static_cast<SSHolepunchingServer*>(first)->TcpAddress().GetPort();
  void* second = nullptr;
  EXPECT_EQ(SSHolepunching::Create(&second, cfg), 0);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(SSHolepunching::Destroy(first), 1);
  EXPECT_EQ(SSHolepunching::Destroy(first), 1);  // already gone: nothing happens
  ::testing::internal::GetCapturedStdout();
}

}  // namespace
