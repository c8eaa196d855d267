#include "peerwire/comm/comm.h"
#include "peerwire/comm/testpeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A plain loopback TCP listener standing for the far end of a link: what the
// connector sends on its SSTCPSocket arrives here through the kernel.
struct FarEnd {
  FarEnd() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
    ::listen(listener, 4);
  }
  ~FarEnd() {
    if (peer >= 0) ::close(peer);
    ::close(listener);
  }
  void Accept() {
    pollfd p{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
  }
  // The next 48-byte message, or an empty vector when none comes in time.
  std::vector<std::uint8_t> Read(int ms = 500) {
    std::vector<std::uint8_t> m(kSSTcpMessageSize);
    std::size_t got = 0;
    while (got < m.size()) {
      pollfd p{peer, POLLIN, 0};
      if (::poll(&p, 1, ms) != 1) return {};
      ssize_t r = ::recv(peer, m.data() + got, m.size() - got, 0);
      if (r <= 0) return {};
      got += static_cast<std::size_t>(r);
    }
    return m;
  }
  void Write(const std::vector<std::uint8_t>& m) { ASSERT_EQ(::send(peer, m.data(), m.size(), 0), (ssize_t)m.size()); }
  int listener = -1;
  int peer = -1;
  std::uint16_t port = 0;
};

std::vector<std::uint8_t> Message(std::uint8_t command, std::uint32_t channel, std::uint8_t sender, const char* name,
                                  std::uint32_t address = 0, std::uint16_t port1 = 0, std::uint16_t port2 = 0) {
  std::vector<std::uint8_t> m(kSSTcpMessageSize);
  SSPacketHeader h;
  h.command = command;
  h.length = kSSUserInfoSize;
  h.channelId = channel;
  h.sender = sender;
  SSWriteHeader(m.data(), h);
  SSUserInfo u;
  std::strncpy(u.name, name, 32);
  u.address = address;
  u.port1 = port1;
  u.port2 = port2;
  SSEncodeUserInfo(m.data() + kSSHeaderSize, u);
  return m;
}

struct Parsed {
  SSPacketHeader h;
  SSUserInfo u;
};
Parsed Parse(const std::vector<std::uint8_t>& m) {
  Parsed p;
  EXPECT_EQ(m.size(), kSSTcpMessageSize);
  if (m.size() != kSSTcpMessageSize) return p;
  SSReadHeader(m.data(), m.size(), p.h);
  SSParseUserInfo(m.data() + kSSHeaderSize, kSSUserInfoSize, p.u);
  return p;
}

// A main server's handler with two links to it: a client's (A) and the sub
// server's (B). Each link is a connected SSTCPSocket whose far end the test reads.
struct MainServer : ::testing::Test {
  void SetUp() override {
    ::testing::internal::CaptureStdout();
    StartNetwork();
    SSCommConfig cfg;
    cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
    ASSERT_EQ(server.Create(cfg), S_OK);
    server.SetHolepunchRole(SSComm::HP_MAIN_SERVER);
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(link[i].Open(true), S_OK);
      ASSERT_EQ(link[i].Create(SSAddress(0u, std::uint16_t{0}), true), S_OK);
      ASSERT_EQ(link[i].Connect(SSAddress(0x7F000001u, far[i].port)), S_OK);
      far[i].Accept();
    }
  }
  void TearDown() override {
    for (auto& l : link) l.Close();
    server.Close(true);
    StopNetwork();
    ::testing::internal::GetCapturedStdout();
  }
  void Deliver(int i, const std::vector<std::uint8_t>& m) { server.OnTcpData(&link[i], m.data(), (DWORD)m.size()); }
  void Probe(const char* name, std::uint32_t channel, const SSAddress& from) {
    auto m = Message(SSPROTO_CMD_HP_MAIN_PROBE, channel, 3, name);
    server.OnDatagram(nullptr, from, m.data(), (DWORD)m.size());
  }
  SSComm server;
  FarEnd far[2];
  SSTCPSocket link[2];
};

TEST_F(MainServer, MessagesAreReassembledAcrossAndWithinDeliveries) {
  auto a = Message(SSPROTO_CMD_HP_REGISTER, 7, 2, "alice");
  auto b = Message(SSPROTO_CMD_HP_REGISTER, 7, 3, "bob");
  std::vector<std::uint8_t> stream(a);
  stream.insert(stream.end(), b.begin(), b.end());
  // 5 bytes (less than a header), then the rest of alice and half of bob, then the rest.
  server.OnTcpData(&link[0], stream.data(), 5);
  EXPECT_EQ(server.PendingCount(), 0u);
  server.OnTcpData(&link[0], stream.data() + 5, 48 - 5 + 20);
  EXPECT_EQ(server.PendingCount(), 1u);
  Parsed r = Parse(far[0].Read());
  EXPECT_EQ(r.h.command, SSPROTO_CMD_HP_REGISTER_ACK);
  EXPECT_EQ(r.h.channelId, 7u);
  EXPECT_EQ(r.h.sender, 2);
  EXPECT_STREQ(r.u.name, "alice");
  server.OnTcpData(&link[0], stream.data() + 68, static_cast<DWORD>(stream.size() - 68));
  EXPECT_EQ(server.PendingCount(), 2u);
  EXPECT_STREQ(Parse(far[0].Read()).u.name, "bob");
  SSComm::HolepunchEntry e;
  ASSERT_TRUE(server.PendingEntry("bob", e));
  EXPECT_EQ(e.state, 2);
  EXPECT_EQ(e.sender, 3);
}

TEST_F(MainServer, AnAbsurdLengthDropsTheStreamInsteadOfWaitingForever) {
  auto m = Message(SSPROTO_CMD_HP_REGISTER, 7, 2, "alice");
  SSPutU16(m.data() + 1, 0xFFFF);
  Deliver(0, m);
  Deliver(0, Message(SSPROTO_CMD_HP_REGISTER, 7, 2, "carol"));
  SSComm::HolepunchEntry e;
  EXPECT_TRUE(server.PendingEntry("carol", e));
  EXPECT_FALSE(server.PendingEntry("alice", e));
}

TEST_F(MainServer, WholeExchangeAndItsSenderChecks) {
  Deliver(0, Message(SSPROTO_CMD_HP_REGISTER, 7, 2, "alice"));
  ASSERT_EQ(Parse(far[0].Read()).h.command, SSPROTO_CMD_HP_REGISTER_ACK);

  // A probe naming the user but from another channel changes nothing.
  const SSAddress pub(0xC6336407u, std::uint16_t{40123});  // 198.51.100.7
  Probe("alice", 8, pub);
  SSComm::HolepunchEntry e;
  ASSERT_TRUE(server.PendingEntry("alice", e));
  EXPECT_EQ(e.state, 2);
  EXPECT_TRUE(far[0].Read(100).empty());

  Probe("alice", 7, pub);
  ASSERT_TRUE(server.PendingEntry("alice", e));
  EXPECT_EQ(e.state, 4);
  EXPECT_EQ(e.info.address, 0xC6336407u);
  EXPECT_EQ(e.info.port1, 40123);
  Parsed ack = Parse(far[0].Read());
  EXPECT_EQ(ack.h.command, SSPROTO_CMD_HP_MAIN_PROBE_ACK);
  EXPECT_EQ(ack.h.channelId, 7u);

  // A sub report from a link that never signed on as the sub server is refused.
  Deliver(1, Message(SSPROTO_CMD_HP_SUB_REPORT, 7, 2, "alice", 0, 0, 50000));
  ASSERT_TRUE(server.PendingEntry("alice", e));
  EXPECT_EQ(e.state, 4);
  Deliver(1, Message(SSPROTO_CMD_HP_SUB_SIGNON, 0, 0, "HP Sub Server"));
  Deliver(1, Message(SSPROTO_CMD_HP_SUB_REPORT, 7, 2, "alice", 0, 0, 50001));
  ASSERT_TRUE(server.PendingEntry("alice", e));
  EXPECT_EQ(e.state, 7);
  Parsed done = Parse(far[0].Read());
  EXPECT_EQ(done.h.command, SSPROTO_CMD_HP_ADDRESS_REPORT);
  EXPECT_EQ(done.u.address, 0xC6336407u);
  EXPECT_EQ(done.u.port1, 40123);
  EXPECT_EQ(done.u.port2, 50001);

  // Peer requests: from another channel no answer; from the same channel the endpoint.
  Deliver(1, Message(SSPROTO_CMD_HP_PEER_REQUEST, 9, 1, "alice"));
  EXPECT_TRUE(far[1].Read(100).empty());
  Deliver(1, Message(SSPROTO_CMD_HP_PEER_REQUEST, 7, 1, "alice"));
  Parsed peer = Parse(far[1].Read());
  EXPECT_EQ(peer.h.command, SSPROTO_CMD_HP_PEER_ADDRESS);
  EXPECT_EQ(peer.h.sender, 1);
  EXPECT_EQ(peer.u.port1, 40123);
  EXPECT_EQ(peer.u.port2, 50001);

  // A later main probe after the exchange completed starts it over from the probe.
  Probe("alice", 7, pub);
  ASSERT_TRUE(server.PendingEntry("alice", e));
  EXPECT_EQ(e.state, 4);
  EXPECT_EQ(Parse(far[0].Read()).h.command, SSPROTO_CMD_HP_MAIN_PROBE_ACK);
}

TEST_F(MainServer, RegistrationsAreReplacedOnlyInTheirChannelCappedAndExpire) {
  server.SetHolepunchLimits(2, 5000);
  Deliver(0, Message(SSPROTO_CMD_HP_REGISTER, 7, 2, "alice"));
  Deliver(1, Message(SSPROTO_CMD_HP_REGISTER, 8, 4, "alice"));  // another match: refused
  SSComm::HolepunchEntry e;
  ASSERT_TRUE(server.PendingEntry("alice", e));
  EXPECT_EQ(e.channelId, 7u);
  EXPECT_EQ(e.socket, &link[0]);
  Deliver(1, Message(SSPROTO_CMD_HP_REGISTER, 7, 4, "alice"));  // same match: the new link takes over
  ASSERT_TRUE(server.PendingEntry("alice", e));
  EXPECT_EQ(e.socket, &link[1]);
  EXPECT_EQ(e.sender, 4);
  Deliver(0, Message(SSPROTO_CMD_HP_REGISTER, 7, 2, "bob"));
  Deliver(0, Message(SSPROTO_CMD_HP_REGISTER, 7, 3, "carol"));  // over the cap
  EXPECT_EQ(server.PendingCount(), 2u);
  EXPECT_FALSE(server.PendingEntry("carol", e));
  far[0].Read();
  far[0].Read();
  far[1].Read();

  // Unanswered steps are resent after a second, not at it.
  ASSERT_TRUE(server.PendingEntry("bob", e));
  server.ResendPendingAt(e.lastSend + 1000);
  EXPECT_TRUE(far[0].Read(100).empty());
  server.ResendPendingAt(e.lastSend + 1001);
  Parsed again = Parse(far[0].Read());
  EXPECT_EQ(again.h.command, SSPROTO_CMD_HP_REGISTER_ACK);
  EXPECT_STREQ(again.u.name, "bob");

  server.ResendPendingAt(e.created + 5001);
  EXPECT_EQ(server.PendingCount(), 0u);

  // A resend that cannot go out is logged with the socket's error.
  Deliver(0, Message(SSPROTO_CMD_HP_REGISTER, 7, 2, "erin"));
  ASSERT_TRUE(server.PendingEntry("erin", e));
  const int handle = link[0].LogHandle();
  ::shutdown(static_cast<int>(link[0].Handle()), SHUT_WR);
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  server.ResendPendingAt(e.lastSend + 1001);
  const std::string log = ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  EXPECT_GT(link[0].LastSendError(), 0);
  EXPECT_NE(log.find(",RESEND,ERROR,erin-" + std::to_string(link[0].LastSendError()) + "," + std::to_string(handle)),
            std::string::npos)
      << log;
  server.ForgetSocket(&link[0]);

  // A closed link takes its registrations with it.
  Deliver(0, Message(SSPROTO_CMD_HP_REGISTER, 7, 2, "dave"));
  server.ForgetSocket(&link[0]);
  EXPECT_FALSE(server.PendingEntry("dave", e));
}

// A client connector with its TCP link to the main server: the server's
// answers move its sessions; the same answers from elsewhere do not.
TEST(HolepunchClient, PeerAddressStartsADirectConnectionAndProbesFollowTheAcks) {
  ::testing::internal::CaptureStdout();
  StartNetwork();
  FarEnd main;
  TestPeer mainUdp, subUdp;
  SSComm c;
  SSCommConfig cfg;
  cfg.channelId = 7;
  cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
  cfg.tcpLink = true;
  cfg.mainTcp = SSAddress(0x7F000001u, main.port);
  cfg.mainUdp = mainUdp.address;
  cfg.subUdp = subUdp.address;
  ASSERT_EQ(c.Create(cfg), S_OK);
  main.Accept();
  ASSERT_EQ(c.AddSession(7, 0, SSAddress(), "alice", true), S_OK);
  ASSERT_EQ(c.AddSession(7, 1, SSAddress(), "bob", false), S_OK);
  EXPECT_EQ(Parse(main.Read()).h.command, SSPROTO_CMD_HP_REGISTER);
  c.FindSession(1)->SetState(SESSION_STATE_HOLE_PUNCHING, 0);

  main.Write(Message(SSPROTO_CMD_HP_REGISTER_ACK, 7, 0, "alice"));
  auto probes = TestPeer::Only(mainUdp.Drain(300), SSPROTO_CMD_HP_MAIN_PROBE);
  ASSERT_EQ(probes.size(), 1u);
  main.Write(Message(SSPROTO_CMD_HP_MAIN_PROBE_ACK, 7, 0, "alice"));
  EXPECT_EQ(TestPeer::Only(subUdp.Drain(300), SSPROTO_CMD_HP_SUB_PROBE).size(), 1u);

  // The same peer address handed in by something other than the link is ignored.
  auto peer = Message(SSPROTO_CMD_HP_PEER_ADDRESS, 7, 0, "bob", 0xC6336409u, 41000, 41001);
  SSTCPSocket stranger;
  c.OnTcpData(&stranger, peer.data(), (DWORD)peer.size());
  EXPECT_EQ(c.SessionState(1), SESSION_STATE_HOLE_PUNCHING);

  main.Write(peer);
  for (int i = 0; i < 100 && c.SessionState(1) != SESSION_STATE_CONNECTING; ++i) usleep(10000);
  EXPECT_EQ(c.SessionState(1), SESSION_STATE_CONNECTING);
  EXPECT_TRUE(c.FindSession(1)->IsLinkAddr(SSAddress(0xC6336409u, std::uint16_t{41000})));
  SSNetworkInfoRecord info = c.SessionNetworkInfo(1);
  EXPECT_EQ(info.publicAddress, 0xC6336409u);
  EXPECT_EQ(info.port2, 41001);
  c.Close(true);
  StopNetwork();
  ::testing::internal::GetCapturedStdout();
}

}  // namespace
