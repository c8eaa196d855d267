#include "peerwire/comm/hpserver.h"

#include "platform/base/clocks.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::uint16_t BoundPort(SSSocket* s) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  getsockname(static_cast<int>(s->Handle()), reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

// Two connectors learn each other's public endpoints from a main and a sub
// hole-punching server on loopback and connect straight to each other.
TEST(HolepunchingServers, TwoConnectorsMeetDirectly) {
  ::testing::internal::CaptureStdout();
  StartNetwork();
  SSHolepunchingServer mainServer, subServer;
  SSHolepunchingConfig mc;
  mc.tcpAddress = 0x7F000001u;
  mc.udpAddress = 0x7F000001u;
  mc.mainFlag = 1;
  ASSERT_EQ(mainServer.Create(mc), S_OK);
  const SSAddress mainTcp = mainServer.TcpAddress();
  SSHolepunchingConfig sc;
  sc.tcpAddress = 0x7F000001u;
  sc.tcpPort = SSAddress(mainTcp).GetPort();
  sc.udpAddress = 0x7F000001u;
  ASSERT_EQ(subServer.Create(sc), S_OK);

  SSComm peers[2];
  const char* names[2] = {"alice", "bob"};
  for (int i = 0; i < 2; ++i) {
    SSCommConfig cfg;
    cfg.channelId = 7;
    cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
    cfg.tcpLink = true;
    cfg.mainTcp = mainTcp;
    cfg.mainUdp = mainServer.UdpAddress();
    cfg.subUdp = subServer.UdpAddress();
    ASSERT_EQ(peers[i].Create(cfg), S_OK);
  }
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j)
      ASSERT_EQ(peers[i].AddSession(7, j, SSAddress(), names[j], i == j), S_OK);
  }
  for (int i = 0; i < 2; ++i) EXPECT_EQ(peers[i].SessionState(1 - i), SESSION_STATE_HOLE_PUNCHING);

  DWORD end = timeGetTime() + 5000;
  while (timeGetTime() < end && (peers[0].SessionState(1) != SESSION_STATE_CONNECTED ||
                                  peers[1].SessionState(0) != SESSION_STATE_CONNECTED)) {
    for (auto& p : peers) p.Process();
    usleep(20000);
  }
  for (int i = 0; i < 2; ++i) {
    SSSession* other = peers[i].FindSession(1 - i);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->state.load(), SESSION_STATE_CONNECTED) << names[i];
    EXPECT_EQ(other->linkMode.load(), SS_LINK_DIRECT) << names[i];
    // The endpoint learnt is the other connector's own UDP socket.
    const std::uint16_t theirs = BoundPort(peers[1 - i].UdpSocket());
    SSNetworkInfoRecord info = peers[i].SessionNetworkInfo(1 - i);
    EXPECT_EQ(info.port1, theirs) << names[i];
    EXPECT_EQ(info.port2, theirs) << names[i];
    // Each connector learnt its own public endpoint too.
    EXPECT_EQ(peers[i].SessionNetworkInfo(i).port1, BoundPort(peers[i].UdpSocket()));
  }
  SSComm::HolepunchEntry e;
  ASSERT_TRUE(mainServer.Handler().PendingEntry("bob", e));
  EXPECT_EQ(e.state, 7);
  for (auto& p : peers) p.Close(true);
  // Closed links are freed by the server's worker.
  end = timeGetTime() + 2000;
  while (timeGetTime() < end && mainServer.LinkCount() > 1) usleep(20000);
  EXPECT_EQ(mainServer.LinkCount(), 1u);  // the sub server's link stays
  subServer.Destroy();
  mainServer.Destroy();
  StopNetwork();
  ::testing::internal::GetCapturedStdout();
}

}  // namespace
