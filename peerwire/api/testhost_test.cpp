// Test helper (compiled into the test executable only): a host's side of a
// peer session through the exports.
#include "peerwire/api/testhost.h"

#include "peerwire/api/peerwire.h"
#include "peerwire/comm/comm.h"
#include "platform/base/threads.h"
#include "platform/net/winsock_api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

int BoundPort(void* handle) {
  SOCKADDR_IN sa{};
  int len = sizeof sa;
  getsockname(static_cast<SSComm*>(handle)->UdpSocket()->Handle(), reinterpret_cast<SOCKADDR*>(&sa), &len);
  return SSSwap16(sa.sin_port);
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

std::vector<std::vector<std::uint32_t>> RunFrames(std::vector<void*>& peers, int frames, int lead, int stallSeconds) {
  std::vector<std::vector<std::uint32_t>> hashes(peers.size());
  std::vector<std::thread> hosts;
  for (std::size_t i = 0; i < peers.size(); ++i) {
    hosts.emplace_back([&, i] {
      std::uint32_t input = 0;
      int inputs = 0;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(stallSeconds);
      while (static_cast<int>(hashes[i].size()) < frames && std::chrono::steady_clock::now() < deadline) {
        if (PeerWire::GetLocalSyncDataId(peers[i]) <= PeerWire::GetSyncDataId(peers[i]) + lead) {
          input = static_cast<std::uint32_t>(inputs++) * 2654435761u ^ static_cast<std::uint32_t>(i);
          PeerWire::InputSyncData(peers[i], &input);
        }
        // The wait runs as long as a stall may: a wait that times out resends
        // nothing, and once every host has stopped at its lead only the
        // waits' resends (one every 100 ms) bring back inputs whose copies
        // and asks were all lost. A short wait, a busy machine and a burst of
        // loss at that moment stalled the session for good.
        int session = 0;
        if (PeerWire::WaitForSyncData(peers[i], session, static_cast<int>(stallSeconds) * 1000) != 1) continue;
        std::uint8_t frame[128];
        int length = sizeof frame;
        int before = PeerWire::GetSyncDataId(peers[i]);
        if (PeerWire::NextSyncData(peers[i], frame, length) != 1) break;
        if (PeerWire::GetSyncDataId(peers[i]) == before) continue;  // still filling
        std::uint32_t h = 2166136261u;
        for (int k = 0; k < length; ++k) h = (h ^ frame[k]) * 16777619u;
        hashes[i].push_back(h);
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(stallSeconds);
      }
    });
  }
  for (auto& t : hosts) t.join();
  return hashes;
}

void ReachSync(std::vector<void*>& peers, int repeat, int connectMs) {
  ASSERT_TRUE(ProcessUntil(peers, 4, connectMs));
  for (void* p : peers)
    for (std::size_t j = 0; j < peers.size(); ++j) EXPECT_EQ(PeerWire::GetSessionState(p, static_cast<int>(j)), 5);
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
    ASSERT_EQ(PeerWire::CreateSync(p, 4, repeat), 1);
    ASSERT_EQ(PeerWire::StartSync(p), 1);
  }
}
