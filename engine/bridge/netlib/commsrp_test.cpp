// The simple reliable UDP transport: stop-and-wait with 6-bit sequences,
// against another transport and against a peer playing the type bytes by
// hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "engine/bridge/netlib/commtransport.h"
#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/netsock_internal.h"

namespace {

using netlibtest::FakeClock;
using netlibtest::UdpPeer;
using netlibtest::WaitFor;

struct Srp {
  CommTransport* t;
  explicit Srp(int width = 526, int in = 32, int out = 32) : t(CommSRPConstruct(width, in, out)) {}
  ~Srp() { t->Destroy(t); }
  int Port() const { return netlibtest::PortOf(t->socket); }
  std::string Take() const {
    char buf[2048];
    const int n = t->Receive(t, buf, sizeof buf, nullptr);
    return n < 0 ? std::string("<none>") : std::string(buf, std::size_t(n));
  }
};

struct Pair {
  Srp host, client;
  explicit Pair(FakeClock& clock, int in = 32) : host(526, in), client(526, in) {
    EXPECT_EQ(host.t->Listen(host.t, ":0"), 0);
    EXPECT_EQ(client.t->Connect(client.t, ("127.0.0.1:0:" + std::to_string(host.Port())).c_str()), 0);
    EXPECT_TRUE(WaitFor([&] {
      clock.Run(100, 100);
      return host.t->GetState(host.t) == kCommConnected && client.t->GetState(client.t) == kCommConnected;
    }));
  }
};

TEST(CommSrp, SequencesRunModuloSixtyFourAndEverythingArrivesInOrder) {
  netlibtest::StartLayer();
  FakeClock clock;
  netlibtest::SendWatch watch;
  Pair p(clock);
  std::vector<int> types;
  std::vector<std::string> got;
  for (int i = 0; i < 66; ++i) {
    ASSERT_GT(p.client.t->Send(p.client.t, std::to_string(i).c_str(), int(std::to_string(i).size()), 0), 0);
    // One packet in flight at a time: the next leaves once this one is acknowledged.
    ASSERT_TRUE(WaitFor([&] {
      for (std::string s = p.host.Take(); s != "<none>"; s = p.host.Take()) got.push_back(s);
      return p.client.t->Send(p.client.t, nullptr, 0, 0) == 1;
    })) << i;
  }
  for (const auto& s : watch.Take())
    if (s.bytes.size() > 1 && s.bytes[0] >= 128 && s.bytes[0] < 192) types.push_back(s.bytes[0] - 128);
  ASSERT_EQ(got.size(), 66u);
  for (int i = 0; i < 66; ++i) EXPECT_EQ(got[std::size_t(i)], std::to_string(i));
  ASSERT_GE(types.size(), 66u);
  EXPECT_EQ(types[63], 63);
  EXPECT_EQ(types[64], 0) << "63 is followed by 0";
}

TEST(CommSrp, ALostAcknowledgementBringsOneResendThatIsAcknowledgedAndNotStoredTwice) {
  netlibtest::StartLayer();
  FakeClock clock;
  netlibtest::SendWatch watch;
  Pair p(clock);
  std::atomic<int> acks{0};
  watch.drop = [&](const std::vector<std::uint8_t>& d) { return d.size() == 1 && d[0] >= 192 && acks++ == 0; };
  watch.Take();
  ASSERT_GT(p.client.t->Send(p.client.t, "once", 4, 0), 0);
  ASSERT_TRUE(WaitFor([&] { return acks.load() == 1; }));
  EXPECT_EQ(p.client.t->Send(p.client.t, nullptr, 0, 0), 2) << "still waiting";
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    return p.client.t->Send(p.client.t, nullptr, 0, 0) == 1;
  })) << "the repeat's acknowledgement releases it";
  EXPECT_EQ(p.host.Take(), "once");
  EXPECT_EQ(p.host.Take(), "<none>") << "stored once";
  EXPECT_GE(acks.load(), 2);
}

// The oldest unacknowledged packet goes again 250 ms after it last went:
// a peer that does not acknowledge sees the repeat at 250 ms, not at 249.
TEST(CommSrp, TheResendComesTwoHundredFiftyMillisecondsLater) {
  netlibtest::StartLayer();
  FakeClock clock;
  UdpPeer peer;
  Srp t;
  ASSERT_EQ(t.t->Connect(t.t, ("127.0.0.1:0:" + std::to_string(peer.port)).c_str()), 0);
  clock.Run(150);
  UdpPeer::Got request = peer.Receive();
  ASSERT_EQ(request.bytes, std::vector<std::uint8_t>{16});
  const std::uint8_t accepted = 18;
  peer.SendTo(request.from, &accepted, 1);
  ASSERT_TRUE(WaitFor([&] { return t.t->GetState(t.t) == kCommConnected; }));
  netlibtest::SendWatch watch;
  NetLockEnter(&netsock::g_module->idleLock);  // only the peer's datagrams run updates
  ASSERT_GT(t.t->Send(t.t, "x", 1, 0), 0);
  auto sendsAfter = [&](std::uint32_t ms) {
    clock.Advance(ms);
    const std::uint32_t before = t.t->stats.datagramsReceived;
    const std::uint8_t keepAlive = 19;  // any datagram runs the transport's update
    peer.SendTo(request.from, &keepAlive, 1);
    EXPECT_TRUE(WaitFor([&] { return t.t->stats.datagramsReceived > before; }));
    NetLockEnter(nullptr);  // the update runs under the layer's lock: it has finished
    NetLockLeave(nullptr);
    int copies = 0;
    for (const auto& s : watch.Take()) copies += s.bytes == std::vector<std::uint8_t>{128, 'x'};
    return copies;
  };
  EXPECT_EQ(sendsAfter(0), 1) << "the first transmission";
  EXPECT_EQ(sendsAfter(249), 0);
  EXPECT_EQ(sendsAfter(1), 1) << "at 250 ms";
  EXPECT_EQ(sendsAfter(249), 0);
  EXPECT_EQ(sendsAfter(1), 1);
  NetLockLeave(&netsock::g_module->idleLock);
}

// With 16 input slots the reserve is 2: an unreliable packet needs three
// free slots, a reliable one only one.
TEST(CommSrp, UnreliablePacketsKeepTheReserveFree) {
  struct Case {
    int reliableFirst;
    bool stored;
  };
  netlibtest::StartLayer();
  for (const Case c : {Case{12, true}, Case{13, false}}) {
    FakeClock clock;
    UdpPeer peer;
    Srp t(526, 16);
    ASSERT_EQ(t.t->Listen(t.t, ":0"), 0);
    const std::uint16_t port = std::uint16_t(t.Port());
    const std::uint8_t request = 16;
    peer.SendTo(port, &request, 1);
    ASSERT_TRUE(WaitFor([&] { return t.t->GetState(t.t) == kCommConnected; }));
    for (int i = 0; i < c.reliableFirst; ++i) {
      const std::uint8_t d[2] = {std::uint8_t(128 + i), std::uint8_t('a' + i)};
      peer.SendTo(port, d, 2);
    }
    const std::uint8_t unreliable[2] = {64, 'u'};
    peer.SendTo(port, unreliable, 2);
    const std::uint8_t last[2] = {std::uint8_t(128 + c.reliableFirst), 'z'};
    peer.SendTo(port, last, 2);
    // Everything read before anything is taken out.
    ASSERT_TRUE(WaitFor([&] { return t.t->stats.datagramsReceived == std::uint32_t(c.reliableFirst + 3); }));
    std::vector<std::string> got;
    for (std::string s = t.Take(); s != "<none>"; s = t.Take()) got.push_back(s);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "z");
    EXPECT_EQ(std::count(got.begin(), got.end(), "u"), c.stored ? 1 : 0) << c.reliableFirst;
  }
}

// Unreliable packets are stored as they come, whatever their sequence: a
// repeat and an older one arrive as well.
TEST(CommSrp, UnreliablePacketsAreStoredWhateverTheirSequence) {
  netlibtest::StartLayer();
  FakeClock clock;
  UdpPeer peer;
  Srp t;
  ASSERT_EQ(t.t->Listen(t.t, ":0"), 0);
  const std::uint16_t port = std::uint16_t(t.Port());
  const std::uint8_t request = 16;
  peer.SendTo(port, &request, 1);
  ASSERT_TRUE(WaitFor([&] { return t.t->GetState(t.t) == kCommConnected; }));
  for (const std::uint8_t s : {5, 5, 3, 20}) {
    const std::uint8_t d[2] = {std::uint8_t(64 + s), std::uint8_t('a' + s)};
    peer.SendTo(port, d, 2);
  }
  ASSERT_TRUE(WaitFor([&] { return t.t->stats.datagramsReceived == 5u; }));
  std::vector<std::string> got;
  for (std::string s = t.Take(); s != "<none>"; s = t.Take()) got.push_back(s);
  EXPECT_EQ(got, (std::vector<std::string>{"f", "f", "d", "u"}));
}

TEST(CommSrp, AConnectWhoseBindFailsCanBeTriedAgain) {
  netlibtest::StartLayer();
  UdpPeer taken;
  Srp t;
  EXPECT_EQ(t.t->Connect(t.t, ("127.0.0.1:" + std::to_string(taken.port) + ":9").c_str()), -5);
  EXPECT_EQ(t.t->socket, nullptr) << "the socket is closed again";
  EXPECT_EQ(t.t->Connect(t.t, "127.0.0.1:0:9"), 0);
  EXPECT_EQ(t.t->GetState(t.t), kCommConnecting);
  EXPECT_EQ(t.t->Connect(t.t, "127.0.0.1:0:9"), -2);
  EXPECT_EQ(t.t->Listen(t.t, ":0"), -2) << "a socket exists";
  EXPECT_EQ(t.t->Disconnect(t.t), 0);
  EXPECT_EQ(t.t->GetState(t.t), kCommIdle);
  EXPECT_EQ(t.t->Listen(t.t, "nothing"), -3);
}

}  // namespace
