#include "peerwire/comm/hpserver.h"

#include "platform/base/clocks.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The bound of every wait on what the servers' workers do. Each wait ends
// as soon as its condition holds; the bound only keeps a fault from hanging
// the run, and a machine kept busy by other work may take seconds.
constexpr DWORD kPatience = 60000;

// The captured output (gtest writes its failure reports there too), shown
// when the test failed.
void EndCapture(const std::string& out) {
  if (::testing::Test::HasFailure()) std::fprintf(stderr, "%s", out.c_str());
}

std::uint16_t BoundPort(SSSocket* s) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  getsockname(static_cast<int>(s->Handle()), reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

// A connector of channel 7 that signs on at a main server under name, with
// the sub server of its second probe.
void SignOn(SSComm& c, const char* name, SSHolepunchingServer& mainServer, SSHolepunchingServer& subServer) {
  SSCommConfig cfg;
  cfg.channelId = 7;
  cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
  cfg.tcpLink = true;
  cfg.mainTcp = mainServer.TcpAddress();
  cfg.mainUdp = mainServer.UdpAddress();
  cfg.subUdp = subServer.UdpAddress();
  ASSERT_EQ(c.Create(cfg), S_OK);
  ASSERT_EQ(c.AddSession(7, 0, SSAddress(), name, true), S_OK);
}

// The main server's entry for name once its exchange is complete (state 7),
// or as it stands when ms have passed.
SSComm::HolepunchEntry WaitForExchange(SSHolepunchingServer& mainServer, const char* name, DWORD ms) {
  SSComm::HolepunchEntry e;
  const DWORD end = timeGetTime() + ms;
  while (timeGetTime() < end && !(mainServer.Handler().PendingEntry(name, e) && e.state == 7)) usleep(20000);
  return e;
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

  DWORD end = timeGetTime() + kPatience;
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
  end = timeGetTime() + kPatience;
  while (timeGetTime() < end && mainServer.LinkCount() > 1) usleep(20000);
  EXPECT_EQ(mainServer.LinkCount(), 1u);  // the sub server's link stays
  subServer.Destroy();
  mainServer.Destroy();
  StopNetwork();
  EndCapture(::testing::internal::GetCapturedStdout());
}

// A sub server whose main server has gone reconnects to the fall-back main
// server of its settings (the address it was made for, another port), signs
// on there and delivers the report that its old link could not carry.
TEST(HolepunchingServers, SubServerReconnectsToTheFallBackMainServer) {
  ::testing::internal::CaptureStdout();
  StartNetwork();
  SSHolepunchingServer gone, fallback, subServer;
  SSHolepunchingConfig mc;
  mc.tcpAddress = mc.udpAddress = 0x7F000001u;
  mc.mainFlag = 1;
  ASSERT_EQ(fallback.Create(mc), S_OK);
  ASSERT_EQ(gone.Create(mc), S_OK);
  SSHolepunchingConfig sc;
  sc.tcpAddress = sc.udpAddress = 0x7F000001u;
  sc.tcpPort = gone.TcpAddress().GetPort();
  SSServerSettings settings;
  settings.fallbackPort = fallback.TcpAddress().GetPort();
  ASSERT_EQ(subServer.Create(sc, settings), S_OK);
  gone.Destroy();

  SSComm alice;
  SignOn(alice, "alice", fallback, subServer);
  SSComm::HolepunchEntry e = WaitForExchange(fallback, "alice", kPatience);
  EXPECT_EQ(e.state, 7);
  EXPECT_EQ(e.info.port2, BoundPort(alice.UdpSocket()));  // the port the sub server saw
  EXPECT_EQ(fallback.LinkCount(), 2u);                    // alice's link and the sub server's new one
  DWORD end = timeGetTime() + kPatience;
  // A cleared record holds port 1, so wait for the reported port itself.
  const auto reported = BoundPort(alice.UdpSocket());
  while (timeGetTime() < end && alice.SessionNetworkInfo(0).port2 != reported) usleep(20000);
  EXPECT_EQ(alice.SessionNetworkInfo(0).port2, reported);
  alice.Close(true);
  subServer.Destroy();
  fallback.Destroy();
  StopNetwork();
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("send to hole punch main failed. try to connect and send again"), std::string::npos);
  EndCapture(out);
}

// A sub server's link to the main server leaves from the port below its UDP
// port; both servers say which sockets they serve.
TEST(HolepunchingServers, SubServerLinksFromThePortBelowItsUdpPort) {
  ::testing::internal::CaptureStdout();
  StartNetwork();
  SSHolepunchingServer mainServer, subServer;
  SSHolepunchingConfig mc;
  mc.tcpAddress = mc.udpAddress = 0x7F000001u;
  mc.mainFlag = 1;
  ASSERT_EQ(mainServer.Create(mc), S_OK);
  // A TCP port the system just gave out and took back: free for the link.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t n = sizeof a;
  getsockname(probe, reinterpret_cast<sockaddr*>(&a), &n);
  const std::uint16_t linkPort = ntohs(a.sin_port);
  ::close(probe);
  SSHolepunchingConfig sc;
  sc.tcpAddress = sc.udpAddress = 0x7F000001u;
  sc.tcpPort = mainServer.TcpAddress().GetPort();
  sc.udpPort = static_cast<std::uint16_t>(linkPort + 1);
  ASSERT_EQ(subServer.Create(sc), S_OK);
  ASSERT_NE(subServer.Handler().TcpSocket(), nullptr);
  EXPECT_EQ(BoundPort(subServer.Handler().TcpSocket()), linkPort);
  subServer.Destroy();
  mainServer.Destroy();
  StopNetwork();
  const std::string out = ::testing::internal::GetCapturedStdout();
  std::size_t tcpLines = 0, udpLines = 0;
  for (std::size_t at = 0; (at = out.find("\nattach TCP socket [", at)) != std::string::npos; ++at) ++tcpLines;
  for (std::size_t at = 0; (at = out.find("\nattach UDP socket [", at)) != std::string::npos; ++at) ++udpLines;
  EXPECT_EQ(tcpLines, 4u);  // printed and logged, by each server
  EXPECT_EQ(udpLines, 2u);
  EndCapture(out);
}

// Waits up to two seconds for what to hold.
bool Eventually(const std::function<bool()>& what) {
  const DWORD end = timeGetTime() + kPatience;
  while (!what() && timeGetTime() < end) usleep(5000);
  return what();
}

// A main server keeps its configured number of accepts posted: an accept
// that brings data becomes a served link and is replaced, and one whose
// client closes without sending is let go and replaced too, with nothing
// handed to the handler. An empty datagram leaves the UDP service going.
TEST(HolepunchingServers, MainServerKeepsItsAcceptsPosted) {
  ::testing::internal::CaptureStdout();
  StartNetwork();
  SSHolepunchingServer server;
  SSHolepunchingConfig mc;
  mc.tcpAddress = mc.udpAddress = 0x7F000001u;
  mc.mainFlag = 1;
  mc.acceptCount = 8;
  ASSERT_EQ(server.Create(mc), S_OK);
  EXPECT_EQ(server.PostedAccepts(), 8u);
  EXPECT_EQ(server.RegisteredSockets(), 10u);  // listener, UDP socket, 8 accepts

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(server.TcpAddress().GetPort());
  const int silent = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(silent, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
  close(silent);
  // The silent client's accept is replaced without becoming a link, and its
  // socket is let go.
  // The worker takes these steps one after another: the test waits for all
  // of them (a busy machine shows the state between them).
  EXPECT_TRUE(Eventually([&] {
    return server.AcceptsStarted() == 9u && server.PostedAccepts() == 8u && server.RegisteredSockets() == 10u;
  }));
  EXPECT_EQ(server.LinkCount(), 0u);
  EXPECT_EQ(server.PostedAccepts(), 8u);
  EXPECT_EQ(server.RegisteredSockets(), 10u);

  const int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
  const char junk[4] = {1, 2, 3, 4};
  ASSERT_EQ(::send(client, static_cast<const void*>(junk), sizeof junk, MSG_NOSIGNAL), 4);
  EXPECT_TRUE(Eventually([&] {
    return server.LinkCount() == 1u && server.PostedAccepts() == 8u && server.AcceptsStarted() == 10u;
  }));
  EXPECT_EQ(server.PostedAccepts(), 8u);
  EXPECT_EQ(server.AcceptsStarted(), 10u);

  sockaddr_in udp = to;
  udp.sin_port = htons(server.UdpAddress().GetPort());
  const int probe = socket(AF_INET, SOCK_DGRAM, 0);
  ::sendto(probe, static_cast<const void*>(junk), 0, 0, reinterpret_cast<const sockaddr*>(&udp), sizeof udp);
  std::uint8_t query[8 + 4] = {SSPROTO_CMD_STATS_QUERY, 4, 0, 0, 0, 0, 0, 0, 'q', 'u', 'e', 'y'};
  const std::uint32_t before = SSComm::StatsQueryCount();
  ::sendto(probe, static_cast<const void*>(query), sizeof query, 0, reinterpret_cast<const sockaddr*>(&udp), sizeof udp);
  EXPECT_TRUE(Eventually([&] { return SSComm::StatsQueryCount() == before + 1; }));
  close(probe);

  // The link's close ends its service and frees it.
  close(client);
  EXPECT_TRUE(Eventually([&] { return server.LinkCount() == 0u && server.RegisteredSockets() == 10u; }));
  server.Destroy();
  StopNetwork();
  EndCapture(::testing::internal::GetCapturedStdout());
}

// Runs what within the bound, or fails the run: a stop that hangs would
// otherwise hang the test program.
void EndsWithinTheBound(const char* what, std::function<void()> work) {
  std::promise<void> done;
  std::future<void> ended = done.get_future();
  std::thread t([&] {
    work();
    done.set_value();
  });
  if (ended.wait_for(std::chrono::milliseconds(kPatience)) != std::future_status::ready) {
    std::fprintf(stderr, "%s did not end within %u ms\n", what, static_cast<unsigned>(kPatience));
    std::_Exit(1);
  }
  t.join();
}

// Clients that connect and close at once, in bursts, must not stop the main
// server: a link closed by its peer while the server frees it once left the
// link's receive worker asleep and the server's worker waiting for it. The
// servers still sign a connector on afterwards and stop at once.
TEST(HolepunchingServers, ConnectionChurnLeavesTheServersServing) {
  ::testing::internal::CaptureStdout();
  StartNetwork();
  SSHolepunchingServer mainServer, subServer;
  SSHolepunchingConfig mc;
  mc.tcpAddress = mc.udpAddress = 0x7F000001u;
  mc.mainFlag = 1;
  ASSERT_EQ(mainServer.Create(mc), S_OK);
  SSHolepunchingConfig sc;
  sc.tcpAddress = sc.udpAddress = 0x7F000001u;
  sc.tcpPort = mainServer.TcpAddress().GetPort();
  ASSERT_EQ(subServer.Create(sc), S_OK);

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(0x7F000001u);
  to.sin_port = htons(mainServer.TcpAddress().GetPort());
  sockaddr_in sub = to;
  sub.sin_port = htons(subServer.UdpAddress().GetPort());
  const char junk[] = "churn";
  const int udp = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(udp, 0);
  for (int burst = 0; burst < 20; ++burst) {
    int fds[100];
    for (int& fd : fds) {
      fd = socket(AF_INET, SOCK_STREAM, 0);
      ASSERT_GE(fd, 0);
      connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
      ::send(fd, static_cast<const void*>(junk), sizeof junk, MSG_NOSIGNAL);
    }
    for (int fd : fds) {
      // The sub server gets junk datagrams beside the main server's churn.
      ::sendto(udp, static_cast<const void*>(junk), sizeof junk, 0, reinterpret_cast<const sockaddr*>(&sub),
               socklen_t{sizeof sub});
      close(fd);
    }
  }
  close(udp);

  SSComm carol;
  SignOn(carol, "carol", mainServer, subServer);
  // Carol's link waits in the listener's queue behind the churn's (slow
  // under the sanitizers): the bound only keeps a failure from hanging.
  EXPECT_EQ(WaitForExchange(mainServer, "carol", kPatience).state, 7);
  carol.Close(true);
  EndsWithinTheBound("the sub server", [&] { subServer.Destroy(); });
  EndsWithinTheBound("the main server", [&] { mainServer.Destroy(); });
  StopNetwork();
  EndCapture(::testing::internal::GetCapturedStdout());
}

}  // namespace
