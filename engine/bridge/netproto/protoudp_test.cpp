// The datagram ring on a real loopback socket.
#include "engine/bridge/netproto/protoudp.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/bridge/netlib/netlib_testing.h"

namespace {

using netlibtest::UdpPeer;
using netlibtest::WaitFor;

TEST(ProtoUdp, DepthFourHoldsThreeAndTheRestWaitInTheSocket) {
  netlibtest::StartLayer();
  ProtoUdp* r = ProtoUdpOpen(64, 4);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(ProtoUdpBind(r, 0), 0);
  const int port = ProtoUdpPort(r);
  ASSERT_GT(port, 0);
  UdpPeer peer;
  for (int i = 1; i <= 5; ++i) {
    const std::string d = "datagram " + std::to_string(i);
    peer.SendTo(std::uint16_t(port), d.data(), d.size());
  }
  ASSERT_TRUE(WaitFor([&] {
    ProtoUdpPoll(r);
    return ProtoUdpWaiting(r) == 3;
  }));
  // The ring is full: polling takes no more.
  for (int i = 0; i < 20; ++i) ProtoUdpPoll(r);
  EXPECT_EQ(ProtoUdpWaiting(r), 3);
  char buf[64];
  SOCKADDR from{};
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(WaitFor([&] {
      ProtoUdpPoll(r);
      return ProtoUdpWaiting(r) > 0;
    })) << i;
    const int n = ProtoUdpRead(r, buf, sizeof buf, &from);
    EXPECT_EQ(std::string(buf, std::size_t(n > 0 ? n : 0)), "datagram " + std::to_string(i));
    EXPECT_EQ(NetAddrGetPort(&from), peer.port);
    EXPECT_EQ(NetAddrGetAddr(&from), 0x7F000001u);
  }
  EXPECT_EQ(ProtoUdpRead(r, buf, sizeof buf, &from), 0);
  ProtoUdpClose(r);
}

TEST(ProtoUdp, ShortBufferLeavesTheDatagramAndLongOnesAreCut) {
  netlibtest::StartLayer();
  ProtoUdp* r = ProtoUdpOpen(16, 4);
  ASSERT_NE(r, nullptr);
  char buf[64];
  EXPECT_EQ(ProtoUdpRead(r, buf, sizeof buf, nullptr), -1);  // no socket yet
  ASSERT_EQ(ProtoUdpBind(r, 0), 0);
  UdpPeer peer;
  const std::string d = "0123456789abcdefXYZ";  // 19 bytes into 16-byte slots
  peer.SendTo(std::uint16_t(ProtoUdpPort(r)), d.data(), d.size());
  ASSERT_TRUE(WaitFor([&] {
    ProtoUdpPoll(r);
    return ProtoUdpWaiting(r) == 1;
  }));
  EXPECT_EQ(ProtoUdpRead(r, buf, 15, nullptr), -1);
  EXPECT_EQ(ProtoUdpWaiting(r), 1);
  EXPECT_EQ(ProtoUdpRead(r, buf, 16, nullptr), 16);
  EXPECT_EQ(std::string(buf, 16), d.substr(0, 16));
  EXPECT_EQ(ProtoUdpWaiting(r), 0);
  ProtoUdpClose(r);
}

}  // namespace
