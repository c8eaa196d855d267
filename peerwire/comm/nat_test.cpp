// Two connectors behind address-translating routers meet through the
// hole-punching servers. Network namespaces make the topology:
//
//   c1 192.0.2.2 -- r1 (masquerade) 203.0.113.11 --+
//                                                  +-- br0 203.0.113.1 (servers)
//   c2 198.51.100.2 -- r2 (masquerade) 203.0.113.12 --+
//
// With --random-fully the direct path cannot open and the connectors fall
// back to a relay server next to the hole-punching servers.
//
// Each object is created on a thread that entered its namespace, so its
// sockets live there; they work from any thread after that.
#include "peerwire/api/peerwire.h"
#include "peerwire/api/testhost.h"
#include "peerwire/comm/hpserver.h"

#include "platform/base/clocks.h"
#include "platform/testing/nathomes.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Namespaces = NatHomes;

TEST(HolepunchingNat, ConnectorsBehindMasqueradeMeetDirectly) {
  if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
  Namespaces ns;
  if (!ns.Make()) GTEST_SKIP() << "cannot build the namespaces: " << ns.failed;
  ::testing::internal::CaptureStdout();
  StartNetwork();
  SSHolepunchingServer mainServer, subServer;
  HRESULT made = SS_FAIL, madeSub = SS_FAIL;
  ASSERT_TRUE(ns.In("pub", [&] {
    SSHolepunchingConfig mc;
    mc.tcpAddress = mc.udpAddress = 0xCB007101u;  // 203.0.113.1
    mc.mainFlag = 1;
    made = mainServer.Create(mc);
    if (made != S_OK) return;
    SSHolepunchingConfig sc;
    sc.tcpAddress = sc.udpAddress = 0xCB007101u;
    sc.tcpPort = mainServer.TcpAddress().GetPort();
    madeSub = subServer.Create(sc);
  }));
  ASSERT_EQ(made, S_OK);
  ASSERT_EQ(madeSub, S_OK);

  SSComm peers[2];
  const char* names[2] = {"alice", "bob"};
  for (int i = 0; i < 2; ++i) {
    HRESULT r = SS_FAIL;
    ASSERT_TRUE(ns.In(i == 0 ? "c1" : "c2", [&] {
      SSCommConfig cfg;
      cfg.channelId = 7;
      cfg.local = SSAddress(0u, std::uint16_t{0});
      cfg.tcpLink = true;
      cfg.mainTcp = mainServer.TcpAddress();
      cfg.mainUdp = mainServer.UdpAddress();
      cfg.subUdp = subServer.UdpAddress();
      r = peers[i].Create(cfg);
    }));
    ASSERT_EQ(r, S_OK) << names[i];
  }
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) ASSERT_EQ(peers[i].AddSession(7, j, SSAddress(), names[j], i == j), S_OK);

  DWORD end = timeGetTime() + 8000;
  while (timeGetTime() < end && (peers[0].SessionState(1) != SESSION_STATE_CONNECTED ||
                                  peers[1].SessionState(0) != SESSION_STATE_CONNECTED)) {
    for (auto& p : peers) p.Process();
    usleep(20000);
  }
  const std::uint32_t outside[2] = {0xCB00710Bu, 0xCB00710Cu};  // 203.0.113.11, .12
  for (int i = 0; i < 2; ++i) {
    SSSession* other = peers[i].FindSession(1 - i);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->state.load(), SESSION_STATE_CONNECTED) << names[i];
    EXPECT_EQ(other->linkMode.load(), SS_LINK_DIRECT) << names[i];
    // What each learnt is the router's outside address, not the inside one.
    EXPECT_EQ(peers[i].SessionNetworkInfo(1 - i).publicAddress, outside[1 - i]) << names[i];
    EXPECT_EQ(peers[i].SessionNetworkInfo(i).publicAddress, outside[i]) << names[i];
  }
  for (auto& p : peers) p.Close(true);
  subServer.Destroy();
  mainServer.Destroy();
  StopNetwork();
  ::testing::internal::GetCapturedStdout();
}

// The main and sub hole-punching servers and a relay server on the public
// side, and connectors made through the exports behind the routers.
struct PublicSide {
  static constexpr std::uint32_t kServers = 0xCB007101u;  // 203.0.113.1
  ~PublicSide() {
    for (void* p : peers)
      if (p != nullptr) PeerWire::Destroy(p, true);
    relay.Close(true);
  }
  // relayQuiet: how long a user's old endpoint must be silent before the
  // relay server takes a new one for it.
  void Start(Namespaces& ns, DWORD relayQuiet) {
    HRESULT made = SS_FAIL, madeSub = SS_FAIL, madeRelay = SS_FAIL;
    ASSERT_TRUE(ns.In("pub", [&] {
      SSHolepunchingConfig mc;
      mc.tcpAddress = mc.udpAddress = kServers;
      mc.mainFlag = 1;
      made = mainServer.Create(mc);
      if (made != S_OK) return;
      SSHolepunchingConfig sc;
      sc.tcpAddress = sc.udpAddress = kServers;
      sc.tcpPort = mainServer.TcpAddress().GetPort();
      madeSub = subServer.Create(sc);
      SSCommConfig rc;
      rc.local = SSAddress(kServers, std::uint16_t{0});
      rc.relayServer = true;
      rc.directTimeout = rc.relayTimeout = relayQuiet;
      madeRelay = relay.Create(rc);
    }));
    ASSERT_EQ(made, S_OK);
    ASSERT_EQ(madeSub, S_OK);
    ASSERT_EQ(madeRelay, S_OK);
  }
  // Connector i ("alice" behind r1, "bob" behind r2).
  void MakePeer(Namespaces& ns, int i) {
    peers.resize(2, nullptr);
    ASSERT_TRUE(ns.In(i == 0 ? "c1" : "c2", [&] {
      PeerWire::PEERWIRE_CONFIG cfg{};
      cfg.channelId = 7;
      cfg.tcpLink = 1;
      cfg.mainAddress = cfg.subAddress = SSSwap32(kServers);
      cfg.mainTcpPort = mainServer.TcpAddress().GetPort();
      cfg.mainUdpPort = mainServer.UdpAddress().GetPort();
      cfg.subUdpPort = subServer.UdpAddress().GetPort();
      cfg.directTimeout = 1500;
      cfg.relayTimeout = 20000;
      PeerWire::Create(&peers[i], cfg, false);
    }));
    ASSERT_NE(peers[i], nullptr) << names[i];
    SOCKADDR_IN sa{};
    int len = sizeof sa;
    getsockname(relay.UdpSocket()->Handle(), reinterpret_cast<SOCKADDR*>(&sa), &len);
    PeerWire::SetRelayServerAddr(peers[i], "203.0.113.1", SSSwap16(sa.sin_port), false);
  }
  void AddPeers(int i) {
    for (int j = 0; j < 2; ++j) ASSERT_EQ(PeerWire::AddPeer(peers[i], j, names[j], 0, 0, i == j), 1);
  }
  // Both relayed, through measurement and loading, then 300 equal frames.
  void CompleteTheRun() {
    ASSERT_NO_FATAL_FAILURE(ReachSync(peers, 1, 15000));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(PeerWire::GetSessionNetworkInfo(peers[i], 1 - i).linkMode, 1u) << names[i];
    auto hashes = RunFrames(peers, 300, 8, 30);
    ASSERT_EQ(hashes[0].size(), 300u);
    ASSERT_EQ(hashes[1].size(), 300u);
    EXPECT_EQ(hashes[0], hashes[1]);
  }
  const char* names[2] = {"alice", "bob"};
  SSHolepunchingServer mainServer, subServer;
  SSComm relay;
  std::vector<void*> peers;
};

struct NetworkUp {
  NetworkUp() { StartNetwork(); }
  ~NetworkUp() { StopNetwork(); }
};

TEST(HolepunchingNat, RandomisedPortsFallBackToTheRelayAndCompleteTheRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
  Namespaces ns;
  if (!ns.Make(true)) GTEST_SKIP() << "cannot build the namespaces: " << ns.failed;
  ::testing::internal::CaptureStdout();
  {
    NetworkUp network;
    PublicSide side;
    ASSERT_NO_FATAL_FAILURE(side.Start(ns, 10000));
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(side.MakePeer(ns, i));
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(side.AddPeers(i));
    ASSERT_NO_FATAL_FAILURE(side.CompleteTheRun());
    const std::uint32_t outside[2] = {0xCB00710Bu, 0xCB00710Cu};  // 203.0.113.11, .12
    for (int i = 0; i < 2; ++i) {
      // The servers did see the router's outside address, each on a port of
      // its own: the flows were translated independently.
      const auto self = PeerWire::GetSessionNetworkInfo(side.peers[i], i);
      EXPECT_EQ(self.publicAddress, outside[i]) << side.names[i];
      EXPECT_NE(self.port1, self.port2) << side.names[i];
    }
  }
  std::string out = ::testing::internal::GetCapturedStdout();
  if (::testing::Test::HasFailure()) std::fprintf(stderr, "%s", out.substr(out.size() > 20000 ? out.size() - 20000 : 0).c_str());
}

// Processes the peers until `done` holds: false when it does not within
// `ms`, a bound for a loaded machine, never a time the test waits out.
bool ProcessUntilTrue(std::vector<void*>& peers, const std::function<bool()>& done, DWORD ms) {
  const DWORD end = timeGetTime() + ms;
  for (;;) {
    for (void* p : peers) PeerWire::Process(p);
    if (done()) return true;
    if (static_cast<std::int32_t>(timeGetTime() - end) > 0) return false;
    usleep(10000);
  }
}

// alice is relayed and still waiting for bob when her router forgets its
// translations: her datagrams reach the relay server from a new outside port.
// Once the old one has been silent long enough, the relay server moves her
// relay group to the new endpoint, and bob, joining later, meets her there.
TEST(HolepunchingNat, RelayFollowsARouterThatRebinds) {
  if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
  Namespaces ns;
  if (!ns.Make(true)) GTEST_SKIP() << "cannot build the namespaces: " << ns.failed;
  if (!Namespaces::Run("ip netns exec " + ns.prefix + "r1 conntrack -L >/dev/null 2>&1"))
    GTEST_SKIP() << "conntrack cannot list the router's translations";
  ::testing::internal::CaptureStdout();
  {
    NetworkUp network;
    PublicSide side;
    ASSERT_NO_FATAL_FAILURE(side.Start(ns, 2000));
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(side.MakePeer(ns, i));
    ASSERT_NO_FATAL_FAILURE(side.AddPeers(0));
    std::vector<void*> alice{side.peers[0]};
    SSAddress before, after;
    // Relayed (her direct attempt's time-out passed), still connecting, and
    // known to the relay server.
    ASSERT_TRUE(ProcessUntilTrue(alice, [&] {
      return PeerWire::GetSessionNetworkInfo(alice[0], 1).linkMode == 1u && side.relay.FindUser("7:alice", before) == S_OK;
    }, 20000));
    ASSERT_TRUE(Namespaces::Run("ip netns exec " + ns.prefix + "r1 conntrack -F >/dev/null 2>&1"));
    // Her new endpoint, once the old one was quiet for the relay's 2 s.
    ASSERT_TRUE(ProcessUntilTrue(alice, [&] {
      return side.relay.FindUser("7:alice", after) == S_OK && after.GetPort() != before.GetPort();
    }, 20000));
    EXPECT_EQ(after.HostOrderAddress(), before.HostOrderAddress());
    ASSERT_NO_FATAL_FAILURE(side.AddPeers(1));
    ASSERT_NO_FATAL_FAILURE(side.CompleteTheRun());
  }
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Change relaygroup Id [alice]"), std::string::npos);
  if (::testing::Test::HasFailure()) std::fprintf(stderr, "%s", out.substr(out.size() > 20000 ? out.size() - 20000 : 0).c_str());
}

}  // namespace
