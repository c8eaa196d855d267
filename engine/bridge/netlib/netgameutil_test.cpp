// The connection utility's race of transports on this machine.
#include "engine/bridge/netlib/netgameutil.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/bridge/netlib/netlib_testing.h"

namespace {

using netlibtest::FakeClock;
using netlibtest::WaitFor;

struct Util {
  NetGameUtil* u = NetGameUtilOpen();
  ~Util() { NetGameUtilClose(u); }
  int Port(int slot) const { return netlibtest::PortOf(NetGameUtilTransport(u, slot)->socket); }
};

TEST(NetGameUtil, AListenerAndAConnectorEachKeepTheirUdpTransport) {
  netlibtest::StartLayer();
  FakeClock clock;
  Util host, join;
  ASSERT_EQ(NetGameUtilStart(host.u, kUtilListen | kUtilUdp, ":0"), 0);
  const int port = host.Port(kUtilSlotUdp);
  ASSERT_EQ(NetGameUtilStart(join.u, kUtilConnect | kUtilUdp, ("127.0.0.1:0:" + std::to_string(port)).c_str()), 0);
  CommTransport *a = nullptr, *b = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    if (!a) a = NetGameUtilPoll(host.u);
    if (!b) b = NetGameUtilPoll(join.u);
    return a && b;
  }));
  EXPECT_EQ(NetGameUtilGetInfo(host.u, NetFourCC("host"), nullptr, 0), 1);
  EXPECT_EQ(NetGameUtilGetInfo(host.u, NetFourCC("join"), nullptr, 0), 0);
  EXPECT_EQ(NetGameUtilGetInfo(join.u, NetFourCC("join"), nullptr, 0), 1);
  EXPECT_EQ(NetGameUtilGetInfo(host.u, NetFourCC("hprt"), nullptr, 0), port);
  EXPECT_EQ(NetGameUtilGetInfo(join.u, NetFourCC("pprt"), nullptr, 0), port);
  EXPECT_EQ(std::uint32_t(NetGameUtilGetInfo(join.u, NetFourCC("peip"), nullptr, 0)), 0x7F000001u);
  EXPECT_EQ(NetGameUtilGetInfo(host.u, NetFourCC("pprt"), nullptr, 0), netlibtest::PortOf(b->socket));
  NetSocket* socket = nullptr;
  EXPECT_EQ(NetGameUtilGetInfo(host.u, NetFourCC("sock"), &socket, sizeof socket), int(sizeof socket));
  EXPECT_EQ(socket, a->socket);
  EXPECT_EQ(NetGameUtilGetInfo(host.u, NetFourCC("sock"), &socket, 2), -1) << "too small";
  EXPECT_EQ(NetGameUtilGetInfo(host.u, NetFourCC("what"), nullptr, 0), -1);
  EXPECT_EQ(NetGameUtilPoll(host.u), a) << "the winner stays the utility's";
}

// UDP and TCP raced: UDP wins as soon as it connects; TCP, 5000 ms after
// it connected, only when UDP never does.
TEST(NetGameUtil, TcpWinsOnlyAfterItsHandicapAndOnlyWithoutUdp) {
  netlibtest::StartLayer();
  FakeClock clock;
  {
    Util host, join;
    ASSERT_EQ(NetGameUtilStart(host.u, kUtilListen | kUtilUdp | kUtilTcp, ":0"), 0);
    const int port = host.Port(kUtilSlotUdp);
    ASSERT_EQ(NetGameUtilStart(join.u, kUtilConnect | kUtilUdp | kUtilTcp, ("127.0.0.1:0:" + std::to_string(port)).c_str()), 0);
    CommTransport* won = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      clock.Run(100, 100);
      NetGameUtilPoll(host.u);
      return (won = NetGameUtilPoll(join.u)) != nullptr;
    }));
    EXPECT_EQ(won, NetGameUtilTransport(join.u, kUtilSlotUdp));
    EXPECT_EQ(NetGameUtilTransport(join.u, kUtilSlotTcp), nullptr) << "the losers are destroyed";
  }
  Util host, join;
  ASSERT_EQ(NetGameUtilStart(host.u, kUtilListen | kUtilTcp, ":0"), 0);
  const int port = host.Port(kUtilSlotTcp);
  // Nobody listens for UDP on that port: only the TCP transport connects.
  ASSERT_EQ(NetGameUtilStart(join.u, kUtilConnect | kUtilUdp | kUtilTcp, ("127.0.0.1:0:" + std::to_string(port)).c_str()), 0);
  CommTransport* tcp = NetGameUtilTransport(join.u, kUtilSlotTcp);
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    return tcp->GetState(tcp) == kCommConnected;
  }));
  EXPECT_EQ(NetGameUtilPoll(join.u), nullptr);
  const std::uint32_t connected = NetSockTick();
  clock.Advance(4999);
  EXPECT_EQ(NetGameUtilPoll(join.u), nullptr) << "before 5000 ms";
  clock.Advance(1);
  EXPECT_EQ(NetGameUtilPoll(join.u), tcp) << "at 5000 ms after " << connected;
  EXPECT_EQ(NetGameUtilTransport(join.u, kUtilSlotUdp), nullptr);
}

TEST(NetGameUtil, TheWidthOptionTakesValuesUpTo1200) {
  struct Case {
    int value, width;
  };
  for (const Case c : {Case{512, 526}, Case{1200, 1214}, Case{1300, 526}, Case{1201, 526}, Case{-1, 526}, Case{0, 14}}) {
    Util u;
    NetGameUtilSetOption(u.u, NetFourCC("mwid"), c.value);
    EXPECT_EQ(NetGameUtilWidth(u.u), c.width) << c.value;
  }
}

TEST(NetGameUtil, StartRefusesFlagsWithoutADirectionOrATransport) {
  netlibtest::StartLayer();
  Util u;
  EXPECT_EQ(NetGameUtilStart(u.u, kUtilUdp, ":0"), -1) << "neither listen nor connect";
  EXPECT_EQ(NetGameUtilStart(u.u, kUtilListen, ":0"), -1) << "no transport";
  EXPECT_EQ(NetGameUtilStart(u.u, kUtilListen | kUtilConnect, ":0"), -1);
  // A modem needs a telephony device: none here, so none is made.
  EXPECT_EQ(NetGameUtilStart(u.u, kUtilConnect | kUtilModem, "0:5551234"), 0);
  EXPECT_EQ(NetGameUtilTransport(u.u, kUtilSlotModem), nullptr);
  EXPECT_EQ(NetGameUtilPoll(u.u), nullptr);
  // A transport that fails to start stops the ones after it.
  netlibtest::UdpPeer taken;
  EXPECT_EQ(NetGameUtilStart(u.u, kUtilListen | kUtilUdp | kUtilTcp, (":" + std::to_string(taken.port)).c_str()), -9);
  CommTransport* tcp = NetGameUtilTransport(u.u, kUtilSlotTcp);
  ASSERT_NE(tcp, nullptr);
  EXPECT_EQ(tcp->GetState(tcp), kCommIdle) << "never started";
}

TEST(NetGameUtil, AnAnnouncementCarriesTheUtilitysServices) {
  netlibtest::StartLayer();
  int port;
  {
    netlibtest::UdpPeer probe;
    port = probe.port;
  }
  NetSockSetBroadcast(0x7F000001u, port);
  {
    netlibtest::SendWatch watch;
    Util u;
    NetGameUtilSetOption(u.u, NetFourCC("advf"), 7);
    ASSERT_EQ(NetGameUtilAnnounce(u.u, "GmRoom", "room", "addr"), 0);
    bool seen = false;
    for (const auto& s : watch.Take())
      if (s.bytes.size() == 384 && s.bytes[8] == 'G') {
        seen = true;
        EXPECT_EQ(s.bytes[3], 7) << "the utility's interval";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s.bytes[264])), kUtilService);
      }
    EXPECT_TRUE(seen);
    char out[256];
    EXPECT_EQ(NetGameUtilList(u.u, nullptr, out, sizeof out), 0) << "only this machine's, which are not listed";
    EXPECT_TRUE(NetGameUtilAdvertising(u.u));
  }
  NetSockSetBroadcast(0, 0);
}

}  // namespace
