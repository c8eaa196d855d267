// Two tunnel modules on 127.0.0.1 at different ports carry game datagrams
// for each other's sockets; lost datagrams, changed ports, the sub-packet
// limits and bad datagrams.
#include "engine/bridge/netproto/prototunnel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/netsock_internal.h"

namespace {

using netlibtest::WaitFor;

NetSocket* Bound(int port) {
  NetSocket* s = NetSockOpen(2, 2, 17);
  SOCKADDR any;
  NetAddrInit(&any, 0, port);
  NetSockBind(s, &any, sizeof any);
  return s;
}

// A port free a moment ago.
int FreePort() {
  NetSocket* s = Bound(0);
  const int port = netlibtest::PortOf(s);
  NetSockClose(s);
  return port;
}

std::string Take(NetSocket* s, SOCKADDR* from) {
  char buf[2048];
  int n = 0;
  WaitFor([&] { return (n = NetSockRecvFrom(s, buf, sizeof buf, 0, from, nullptr)) > 0; }, 3000);
  return n > 0 ? std::string(buf, std::size_t(n)) : "";
}

struct Pair : ::testing::Test {
  ProtoTunnel* a = nullptr;
  ProtoTunnel* b = nullptr;
  NetSocket* ga = nullptr;  // the game sockets of the two sides
  NetSocket* gb = nullptr;
  std::int64_t idB = -1, idA = -1;  // A's identifier for B, B's for A
  int pa = 0, pb = 0;
  // viaOnA: A sends its tunnel datagrams to this port instead of B's.
  void Make(int wrongPortOnB = 0, int viaOnA = 0) {
    netlibtest::StartLayer();
    a = ProtoTunnelOpen(4, 0);
    b = ProtoTunnelOpen(4, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ProtoTunnelSetOption(a, NetFourCC("clid"), 111);
    ProtoTunnelSetOption(b, NetFourCC("clid"), 222);
    // The game sockets are bound to virtual ports: they have no socket of
    // their own, and what the tunnel takes for them is pushed into them.
    pa = FreePort();
    pb = FreePort();
    ProtoTunnelSetOption(a, NetFourCC("vadd"), pa);
    ProtoTunnelSetOption(a, NetFourCC("vadd"), pb);
    ga = Bound(pa);
    gb = Bound(pb);
    ASSERT_EQ(netlibtest::PortOf(ga), pa);
    ProtoTunnelPeer toB{222, 0x7F000001u, std::uint16_t(viaOnA ? viaOnA : ProtoTunnelPort(b)), 0, {}, {}};
    ProtoTunnelPeer toA{111, 0x7F000001u, std::uint16_t(wrongPortOnB ? wrongPortOnB : ProtoTunnelPort(a)), 0, {}, {}};
    for (ProtoTunnelPeer* p : {&toB, &toA}) {
      p->ports[0] = std::uint16_t(pa);
      p->ports[1] = std::uint16_t(pb);
      p->flags[0] = p->flags[1] = 1;
    }
    idB = ProtoTunnelAddPeer(a, &toB, "pair-key");
    // Both modules live in this one process and number their peers alike:
    // B's number for A must differ from A's for B, or B's send hook would
    // take what A's game socket sends to B.
    ProtoTunnelPeer unused{999, 0x7F000001u, 9, 0, {}, {}};
    ProtoTunnelAddPeer(b, &unused, "unused");
    idA = ProtoTunnelAddPeer(b, &toA, "pair-key");
  }
  void TearDown() override {
    if (a) {
      ProtoTunnelSetOption(a, NetFourCC("vdel"), pa);
      ProtoTunnelSetOption(a, NetFourCC("vdel"), pb);
    }
    if (ga) NetSockClose(ga);
    if (gb) NetSockClose(gb);
    ProtoTunnelClose(b);
    ProtoTunnelClose(a);
  }
  // A's game socket sends to B's through the tunnel.
  void SendAtoB(const std::string& text) {
    SOCKADDR to;
    NetAddrInit(&to, std::uint32_t(idB), pb);
    EXPECT_EQ(NetSockSendTo(ga, text.data(), int(text.size()), 0, &to, sizeof to), int(text.size()));
    ProtoTunnelFlushAll(a);
  }
  void SendBtoA(const std::string& text) {
    SOCKADDR to;
    NetAddrInit(&to, std::uint32_t(idA), pa);
    EXPECT_EQ(NetSockSendTo(gb, text.data(), int(text.size()), 0, &to, sizeof to), int(text.size()));
    ProtoTunnelFlushAll(b);
  }
};

TEST_F(Pair, EachSideSeesTheOthersTunnelAddress) {
  Make();
  EXPECT_EQ(idB, std::int64_t(kTunnelFirstId));
  SOCKADDR from{};
  SendAtoB("hello from a");
  EXPECT_EQ(Take(gb, &from), "hello from a");
  EXPECT_EQ(NetAddrGetAddr(&from), std::uint32_t(idA));  // 1.0.0.x
  EXPECT_EQ(NetAddrGetAddr(&from) >> 8, 0x010000u);
  SendBtoA("and back");
  EXPECT_EQ(Take(ga, &from), "and back");
  EXPECT_EQ(NetAddrGetAddr(&from), std::uint32_t(idB));
  EXPECT_EQ(ProtoTunnelStatus(a, std::uint32_t(idB), NetFourCC("estb")), 1);
  EXPECT_EQ(ProtoTunnelStatus(b, std::uint32_t(idA), NetFourCC("estb")), 1);
  // B told A it has its key: A stops sending the control sub-packet.
  SendAtoB("third");
  EXPECT_EQ(Take(gb, &from), "third");
  EXPECT_EQ(ProtoTunnelStatus(a, std::uint32_t(idB), NetFourCC("ctrl")), 0);
}

// A's datagrams pass a relay that loses the second; the third carries its
// stream position and B skips its keystream ahead.
TEST_F(Pair, ALostDatagramDoesNotDesynchroniseTheCipher) {
  netlibtest::UdpPeer relay;
  Make(0, relay.port);
  SOCKADDR from{};
  const std::string texts[3] = {"first, odd length", std::string(30, 'x'), std::string(200, 'y')};
  for (int i = 0; i < 3; ++i) {
    SendAtoB(texts[i]);
    netlibtest::UdpPeer::Got g = relay.Receive(3000);
    ASSERT_FALSE(g.bytes.empty()) << i;
    if (i == 1) continue;  // lost
    relay.SendTo(std::uint16_t(ProtoTunnelPort(b)), g.bytes.data(), g.bytes.size());
    EXPECT_EQ(Take(gb, &from), texts[i]) << i;
  }
}

TEST_F(Pair, APeerBehindAChangedPortIsFoundByItsKey) {
  Make(1);  // B believes A sends from port 1
  SOCKADDR from{};
  SendAtoB("from the real port");
  EXPECT_EQ(Take(gb, &from), "from the real port");
  EXPECT_EQ(ProtoTunnelStatus(b, std::uint32_t(idA), NetFourCC("rprt")), ProtoTunnelPort(a));
  SendBtoA("reply reaches it");
  EXPECT_EQ(Take(ga, &from), "reply reaches it");
}

TEST_F(Pair, SubPacketLimits) {
  Make();
  const std::uint32_t t = std::uint32_t(idB);
  const std::string one = "p";
  EXPECT_EQ(ProtoTunnelQueue(a, t, 0, one.data(), 0), -1);
  std::string big(1260, 'b');
  EXPECT_EQ(ProtoTunnelQueue(a, t, 0, big.data(), 1260), -1);
  // The longest payload that fits a datagram beside the control sub-packet.
  EXPECT_EQ(ProtoTunnelQueue(a, t, 0, big.data(), 1239), -1);
  EXPECT_EQ(ProtoTunnelQueue(a, t, 0, big.data(), 1238), 0);
  ProtoTunnelFlushAll(a);
  SOCKADDR from{};
  EXPECT_EQ(Take(ga, &from).size(), 1238u);
  // Every pushed datagram is read at once by the socket's routine, as the
  // transports' sockets do.
  static std::mutex lock;
  static std::string seen;
  seen.clear();
  NetSockSetCallback(gb, kNetSockCallOnReceive, 0, nullptr, [](NetSocket* s, int, void*) {
    char buf[64];
    const int n = NetSockRecvFrom(s, buf, sizeof buf, 0, nullptr, nullptr);
    std::lock_guard<std::mutex> g(lock);
    if (n > 0) seen.append(buf, std::size_t(n));
    return 0;
  });
  auto seenText = [] {
    std::lock_guard<std::mutex> g(lock);
    return seen;
  };
  // Eight queued sub-packets go in one datagram; a ninth flushes them.
  const std::int64_t before = ProtoTunnelStatus(a, t, NetFourCC("dsnt"));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ProtoTunnelQueue(a, t, 1, &"012345678"[i], 1), 0);
  EXPECT_EQ(ProtoTunnelStatus(a, t, NetFourCC("dsnt")), before);
  EXPECT_EQ(ProtoTunnelQueue(a, t, 1, "8", 1), 0);
  EXPECT_EQ(ProtoTunnelStatus(a, t, NetFourCC("dsnt")), before + 1);
  ProtoTunnelFlushAll(a);
  EXPECT_EQ(ProtoTunnelStatus(a, t, NetFourCC("dsnt")), before + 2);
  ASSERT_TRUE(WaitFor([&] { return seenText().size() >= 9; }, 3000));
  EXPECT_EQ(seenText(), "012345678");
  // An index above 7 is not delivered; port index 1 still is.
  EXPECT_EQ(ProtoTunnelQueue(a, t, 9, "nine", 4), 0);
  EXPECT_EQ(ProtoTunnelQueue(a, t, 1, "one", 3), 0);
  ProtoTunnelFlushAll(a);
  ASSERT_TRUE(WaitFor([&] { return seenText().size() >= 12; }, 3000));
  EXPECT_EQ(seenText(), "012345678one");
  NetSockSetCallback(gb, 0, 0, nullptr, nullptr);
}

// A datagram for a tunnelled port that the tunnel refuses is lost, not
// sent to the real host behind the virtual address: here the translation
// table points 1.0.0.0/8 at this machine, where a socket listens on the
// port.
TEST(Tunnel, ARefusedDatagramDoesNotLeaveForTheVirtualAddress) {
  netlibtest::StartLayer();
  ProtoTunnel* m = ProtoTunnelOpen(2, 0);
  ASSERT_NE(m, nullptr);
  NetSocket* catcher = Bound(0);
  const int port = netlibtest::PortOf(catcher);
  ProtoTunnelPeer peer{333, 0x7F000001u, std::uint16_t(FreePort()), 0, {}, {}};
  peer.ports[0] = std::uint16_t(port);
  const std::int64_t id = ProtoTunnelAddPeer(m, &peer, "key");
  ASSERT_GT(id, 0);
  const netsock::MapEntry toHere[1] = {{0x01000000u, 0xFF000000u, 0x7F000001u, 0, 0}};
  ASSERT_EQ(NetSockControl(nullptr, NetFourCC("xmap"), 1, const_cast<netsock::MapEntry*>(toHere), nullptr), 0);
  NetSocket* sender = Bound(0);
  SOCKADDR to;
  NetAddrInit(&to, std::uint32_t(id), port);
  const std::string refused(1240, 'r');  // past what fits beside the control sub-packet
  EXPECT_EQ(NetSockSendTo(sender, refused.data(), int(refused.size()), 0, &to, sizeof to), 1240);
  // A marker sent straight to the socket afterwards comes first.
  SOCKADDR here;
  NetAddrInit(&here, 0x7F000001u, port);
  EXPECT_EQ(NetSockSendTo(sender, "marker", 6, 0, &here, sizeof here), 6);
  SOCKADDR from{};
  EXPECT_EQ(Take(catcher, &from), "marker");
  const netsock::MapEntry none[1] = {};
  NetSockControl(nullptr, NetFourCC("xmap"), 1, const_cast<netsock::MapEntry*>(none), nullptr);
  NetSockClose(sender);
  NetSockClose(catcher);
  ProtoTunnelClose(m);
}

TEST_F(Pair, KeySlotsAndCapacity) {
  Make();
  ProtoTunnelPeer again{222, 0x7F000001u, 0, 0, {}, {}};
  for (int k = 1; k < kTunnelKeys; ++k) EXPECT_EQ(ProtoTunnelAddPeer(a, &again, "another"), idB) << k;
  EXPECT_EQ(ProtoTunnelAddPeer(a, &again, "one too many"), -1);
  for (std::uint32_t id = 300; id < 303; ++id) {
    ProtoTunnelPeer p{id, 0x7F000001u, 0, 0, {}, {}};
    EXPECT_GE(ProtoTunnelAddPeer(a, &p, "k"), 0);
  }
  ProtoTunnelPeer full{400, 0x7F000001u, 0, 0, {}, {}};
  EXPECT_EQ(ProtoTunnelAddPeer(a, &full, "k"), -1);  // capacity 4
}

// Bad datagrams on B's tunnel socket: dropped, B still takes good ones.
TEST_F(Pair, BadDatagramsAreDropped) {
  Make();
  SOCKADDR from{};
  SendAtoB("establish");
  EXPECT_EQ(Take(gb, &from), "establish");
  SOCKADDR at;
  NetAddrInit(&at, 0x7F000001u, ProtoTunnelPort(a));
  const std::uint8_t shapes[][8] = {
      {0, 0, 0xFF, 0xF0, 1, 2, 3, 4}, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0x10, 9, 9, 9, 9}};
  const std::int64_t taken = ProtoTunnelStatus(b, std::uint32_t(idA), NetFourCC("drcv"));
  for (const auto& d : shapes) ProtoTunnelReceive(b, d, 8, &at);
  for (int n = 0; n < 4; ++n) ProtoTunnelReceive(b, shapes[0], n, &at);
  EXPECT_EQ(ProtoTunnelStatus(b, std::uint32_t(idA), NetFourCC("drcv")), taken);
  SendAtoB("still fine");
  EXPECT_EQ(Take(gb, &from), "still fine");
}

// The far end in a process of its own, as on the wire: each side numbers
// the other with the first identifier (1.0.0.0), the datagrams of both
// directions are decrypted on the other side, and the keystream stays in
// step across datagrams of odd lengths.
TEST(TunnelProcesses, TwoProcessesNumberEachOtherAlikeAndCarryDatagramsBothWays) {
  netlibtest::StartLayer();
  ProtoTunnel* a = ProtoTunnelOpen(4, 0);
  ASSERT_NE(a, nullptr);
  ProtoTunnelSetOption(a, NetFourCC("clid"), 111);
  const int game = FreePort();
  ProtoTunnelSetOption(a, NetFourCC("vadd"), game);
  NetSocket* ga = Bound(game);
  const std::string command = std::string(OB2_NETLIB_PEER) + " tunnelecho pair-key 222 111 " +
                              std::to_string(ProtoTunnelPort(a)) + " " + std::to_string(game) + " 20";
  FILE* peer = ::popen(command.c_str(), "r");
  ASSERT_NE(peer, nullptr);
  char line[4096];
  ASSERT_NE(std::fgets(line, sizeof line, peer), nullptr);
  int peerPort = 0;
  char peerSees[32] = {};
  ASSERT_EQ(std::sscanf(line, "ready %d %31s", &peerPort, peerSees), 2) << line;
  EXPECT_STREQ(peerSees, "1.0.0.0") << "the far end's number for this side";
  ProtoTunnelPeer toPeer{222, 0x7F000001u, std::uint16_t(peerPort), 0, {}, {}};
  toPeer.ports[0] = std::uint16_t(game);
  toPeer.flags[0] = 1;
  const std::int64_t id = ProtoTunnelAddPeer(a, &toPeer, "pair-key");
  EXPECT_EQ(id, std::int64_t(kTunnelFirstId));
  const std::string texts[] = {"hello through the tunnel", std::string(333, 'o'), "bye"};
  for (const std::string& text : texts) {
    SOCKADDR to;
    NetAddrInit(&to, std::uint32_t(id), game);
    ASSERT_EQ(NetSockSendTo(ga, text.data(), int(text.size()), 0, &to, sizeof to), int(text.size()));
    ProtoTunnelFlushAll(a);
    SOCKADDR from{};
    EXPECT_EQ(Take(ga, &from), "echo " + text);
    EXPECT_EQ(NetAddrGetAddr(&from), std::uint32_t(id));
    EXPECT_EQ(NetAddrGetPort(&from), game);
  }
  EXPECT_EQ(ProtoTunnelStatus(a, std::uint32_t(id), NetFourCC("estb")), 1);
  std::string said;
  while (std::fgets(line, sizeof line, peer)) said += line;
  EXPECT_EQ(::pclose(peer), 0) << said;
  const std::string port = ":" + std::to_string(game) + "\n";
  EXPECT_NE(said.find("got hello through the tunnel from 1.0.0.0" + port), std::string::npos) << said;
  EXPECT_NE(said.find("got " + std::string(333, 'o') + " from 1.0.0.0" + port), std::string::npos) << said;
  ProtoTunnelSetOption(a, NetFourCC("vdel"), game);
  NetSockClose(ga);
  ProtoTunnelClose(a);
}

}  // namespace
