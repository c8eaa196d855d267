// The UDP transport against a peer that speaks its wire format by hand
// (from the header and bundle tables) and against another transport.
#include "engine/bridge/netlib/commudp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bridge/netlib/netlib_testing.h"

namespace {

using netlibtest::Be32;
using netlibtest::FakeClock;
using netlibtest::UdpPeer;
using netlibtest::WaitFor;

struct Transport {
  CommTransport* t;
  explicit Transport(int width = 526, int in = 32, int out = 32) : t(CommUDPConstruct(width, in, out)) {}
  ~Transport() {
    if (t) t->Destroy(t);
  }
  CommUDPView View() const {
    CommUDPView v{};
    CommUDPInspect(t, &v);
    return v;
  }
  int Port() const { return netlibtest::PortOf(t->socket); }
  int Receive(std::vector<std::uint8_t>* out) const {
    std::uint8_t buf[2048];
    std::uint32_t time = 0;
    const int n = t->Receive(t, buf, sizeof buf, &time);
    if (n >= 0 && out) out->assign(buf, buf + n);
    return n;
  }
};

std::string Text(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A transport that connected to a hand-played peer, which answered the
// handshake. The peer's key is the one in the address text.
struct Scripted {
  UdpPeer peer;
  Transport transport;
  std::int32_t key = 0;
  std::uint16_t transportPort = 0;
  explicit Scripted(const char* link = "", int in = 32, int out = 32) : transport(526, in, out) {
    const std::string text = "127.0.0.1:0:" + std::to_string(peer.port) + link;
    CommLinkKey(text.c_str(), &key);
    EXPECT_EQ(transport.t->Connect(transport.t, text.c_str()), 0);
    UdpPeer::Got request;
    EXPECT_TRUE(peer.ReceiveSequence(kUdpConnectRequest, &request)) << "the connect request";
    EXPECT_EQ(std::int32_t(Be32(request.bytes.data() + 4)), key) << "carries the link key";
    transportPort = request.from;
    peer.SendUdp(transportPort, kUdpConnectAccepted, std::uint32_t(key));
    EXPECT_TRUE(WaitFor([&] { return transport.View().state == kUdpOpen; }));
  }
  // Reliable packets arrive; each datagram may bundle several.
  void SendReliable(std::uint32_t sequence, const std::string& data, std::uint32_t ack = kUdpFirstReliable - 1) {
    peer.SendUdp(transportPort, sequence, ack, std::vector<std::uint8_t>(data.begin(), data.end()));
  }
};

TEST(CommUdp, TwoTransportsConnectAndCarryBothChannels) {
  netlibtest::StartLayer();
  Transport host, client;
  ASSERT_EQ(host.t->Listen(host.t, ":0#match"), 0);
  EXPECT_EQ(host.t->GetState(host.t), kCommConnecting);
  const std::string text = "127.0.0.1:0:" + std::to_string(host.Port()) + "#match";
  ASSERT_EQ(client.t->Connect(client.t, text.c_str()), 0);
  ASSERT_TRUE(WaitFor([&] {
    return host.t->GetState(host.t) == kCommConnected && client.t->GetState(client.t) == kCommConnected;
  }));
  ASSERT_GT(client.t->Send(client.t, "reliable", 8, 0), 0);
  ASSERT_EQ(client.t->Send(client.t, "unreliable", 10, kCommUnreliable), 1);
  std::vector<std::string> got;
  ASSERT_TRUE(WaitFor([&] {
    std::vector<std::uint8_t> p;
    while (host.Receive(&p) >= 0) got.push_back(Text(p));
    return got.size() == 2;
  }));
  EXPECT_EQ(got, (std::vector<std::string>{"reliable", "unreliable"}));
  EXPECT_EQ(host.t->stats.peerPort, std::uint32_t(client.Port()));
  EXPECT_EQ(host.t->stats.peerAddress, 0x7F000001u);
  EXPECT_EQ(host.Receive(nullptr), -7) << "nothing more";
}

}  // namespace
