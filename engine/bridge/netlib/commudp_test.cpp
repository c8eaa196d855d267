// The UDP transport against a peer that speaks its wire format by hand
// (from the header and bundle tables) and against another transport.
#include "engine/bridge/netlib/commudp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
// handshake. The peer's key is the one in the address text. The clock
// stands still unless the test moves it, so the transport's timers stay
// quiet.
struct Scripted {
  UdpPeer peer;
  Transport transport;
  std::int32_t key = 0;
  std::uint16_t transportPort = 0;
  explicit Scripted(FakeClock& clock, const char* link = "", int in = 32, int out = 32) : transport(526, in, out) {
    const std::string text = "127.0.0.1:0:" + std::to_string(peer.port) + link;
    CommLinkKey(text.c_str(), &key);
    EXPECT_EQ(transport.t->Connect(transport.t, text.c_str()), 0);
    clock.Run(150);  // the connect timer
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

// Sequences, top bits and payloads of what the peer received, decoded
// from the header table: a bundle's packets oldest first.
struct Decoded {
  std::uint32_t sequence;  // of the newest packet
  int appended;
  std::vector<std::vector<std::uint8_t>> packets;  // oldest first
  std::size_t payload;
};
Decoded Decode(const std::vector<std::uint8_t>& d) {
  Decoded out{};
  const std::uint32_t word = Be32(d.data());
  out.sequence = word & 0x0FFFFFFFu;
  out.appended = int(word >> 28);
  out.payload = d.size() - 8;
  std::size_t end = d.size();
  std::vector<std::vector<std::uint8_t>> older;
  for (int k = 0; k < out.appended; ++k) {
    const std::size_t n = d[end - 1];
    older.emplace_back(d.begin() + std::ptrdiff_t(end - 1 - n), d.begin() + std::ptrdiff_t(end - 1));
    end -= 1 + n;
  }
  // The length bytes were read oldest first.
  out.packets.assign(older.begin(), older.end());
  out.packets.emplace_back(d.begin() + 8, d.begin() + std::ptrdiff_t(end));
  return out;
}

std::vector<std::uint8_t> Bytes(int n, std::uint8_t fill) { return std::vector<std::uint8_t>(std::size_t(n), fill); }

TEST(CommUdp, AStalledWindowSendsThe300BytePacketAsTheBundleHeaderOfTheThreeSmallOnes) {
  netlibtest::StartLayer();
  FakeClock clock;
  Scripted s(clock);
  CommTransport* t = s.transport.t;
  // Eight packets of 256 bytes fill the 2048-byte window.
  for (int i = 0; i < 8; ++i) ASSERT_GT(t->Send(t, Bytes(256, std::uint8_t(i)).data(), 256, 0), 0);
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(s.peer.ReceiveSequence(kUdpFirstReliable + std::uint32_t(i)));
  for (std::uint8_t fill : {0xA1, 0xA2, 0xA3}) ASSERT_GT(t->Send(t, Bytes(10, fill).data(), 10, 0), 0);
  ASSERT_GT(t->Send(t, Bytes(300, 0xB0).data(), 300, 0), 0);
  EXPECT_EQ(s.transport.View().outputUnsent, 4) << "the window is full";
  // An acknowledgement of all eight opens it.
  s.peer.SendUdp(s.transportPort, kUdpFirstReliable, kUdpFirstReliable + 7);
  UdpPeer::Got g;
  ASSERT_TRUE(s.peer.ReceiveSequence((kUdpFirstReliable + 11) | 3u << 28, &g));
  const Decoded d = Decode(g.bytes);
  EXPECT_EQ(d.appended, 3);
  EXPECT_EQ(d.payload, 300u + 3 * 11);
  ASSERT_EQ(d.packets.size(), 4u);
  EXPECT_EQ(d.packets[0], Bytes(10, 0xA1));
  EXPECT_EQ(d.packets[1], Bytes(10, 0xA2));
  EXPECT_EQ(d.packets[2], Bytes(10, 0xA3));
  EXPECT_EQ(d.packets[3], Bytes(300, 0xB0)) << "the header packet";
}

// Packets that wait for their acknowledgement ride along in later small
// datagrams, up to the process's cap and 64 bytes of payload.
TEST(CommUdp, RedundancyFollowsTheCapAndTheSixtyFourByteLimit) {
  struct Case {
    int size;
    std::vector<int> appended, capAfter;
  };
  const Case cases[] = {
      {10, {0, 1, 2, 2, 4, 2}, {2, 2, 2, 4, 2, 4}},
      {30, {0, 1, 1, 1}, {2, 2, 4, 8}},
  };
  netlibtest::StartLayer();
  for (const Case& c : cases) {
    FakeClock clock;
    Scripted s(clock);
    CommTransport* t = s.transport.t;
    for (std::size_t i = 0; i < c.appended.size(); ++i) {
      ASSERT_GT(t->Send(t, Bytes(c.size, std::uint8_t(i)).data(), c.size, 0), 0);
      UdpPeer::Got g;
      ASSERT_TRUE(s.peer.ReceiveSequence(
          (kUdpFirstReliable + std::uint32_t(i)) | std::uint32_t(c.appended[i]) << 28, &g))
          << "size " << c.size << " packet " << i;
      const Decoded d = Decode(g.bytes);
      if (d.appended > 0) EXPECT_LE(d.payload, 64u) << "size " << c.size << " packet " << i;
      // The older packets are the ones just before, in order.
      for (std::size_t k = 0; k < d.packets.size(); ++k)
        EXPECT_EQ(d.packets[k], Bytes(c.size, std::uint8_t(i - (d.packets.size() - 1 - k))));
      EXPECT_EQ(CommUDPRedundancyCap(), c.capAfter[i]) << "size " << c.size << " packet " << i;
    }
  }
}

TEST(CommUdp, ASendOfNothingAsksHowManyAreQueued) {
  netlibtest::StartLayer();
  FakeClock clock;
  Scripted s(clock);
  CommTransport* t = s.transport.t;
  for (int i = 0; i < 3; ++i) ASSERT_GT(t->Send(t, "abc", 3, 0), 0);
  EXPECT_EQ(t->Send(t, nullptr, 0, 0), 4) << "three waiting for their acknowledgement, plus one";
  // A slot of a 526-byte transport is (526 + 19) rounded down to 4: 544
  // bytes, 16 of them its header.
  EXPECT_EQ(t->Send(t, Bytes(529, 0).data(), 529, 0), -6) << "longer than a slot holds";
  EXPECT_EQ(t->Send(t, Bytes(528, 0).data(), 528, 0), 4) << "the longest a slot holds";
}

// Unreliable packets keep four input slots for the reliable channel.
TEST(CommUdp, AnUnreliablePacketNeedsMoreThanFourFreeInputSlots) {
  struct Case {
    int reliableFirst;
    bool stored;
  };
  netlibtest::StartLayer();
  for (const Case c : {Case{2, true}, Case{3, false}}) {
    FakeClock clock;
    Scripted s(clock, "", 8);  // eight slots hold seven packets
    for (int i = 0; i < c.reliableFirst; ++i)
      s.SendReliable(kUdpFirstReliable + std::uint32_t(i), "r" + std::to_string(i));
    s.peer.SendUdp(s.transportPort, kUdpFirstUnreliable, kUdpFirstReliable - 1, {'u'});
    // A reliable packet after it shows that it has been read.
    s.SendReliable(kUdpFirstReliable + std::uint32_t(c.reliableFirst), "last");
    ASSERT_TRUE(WaitFor([&] { return s.transport.View().expected == kUdpFirstReliable + std::uint32_t(c.reliableFirst) + 1; }));
    std::vector<std::string> got;
    std::vector<std::uint8_t> p;
    while (s.transport.Receive(&p) >= 0) got.push_back(Text(p));
    EXPECT_EQ(std::count(got.begin(), got.end(), "u"), c.stored ? 1 : 0) << c.reliableFirst;
    EXPECT_EQ(got.back(), "last") << "the reliable one is stored";
  }
}

TEST(CommUdp, AnUnreliablePacketIsDeliveredOnceWhateverCopiesCome) {
  netlibtest::StartLayer();
  FakeClock clock;
  Scripted s(clock);
  for (std::uint32_t seq : {128u, 128u, 129u, 128u, 130u, 130u})
    s.peer.SendUdp(s.transportPort, seq, kUdpFirstReliable - 1, {std::uint8_t(seq)});
  s.SendReliable(kUdpFirstReliable, "end");
  ASSERT_TRUE(WaitFor([&] { return s.transport.View().expected == kUdpFirstReliable + 1; }));
  std::vector<int> got;
  std::vector<std::uint8_t> p;
  while (s.transport.Receive(&p) >= 0) got.push_back(p.size() == 1 ? p[0] : -1);
  EXPECT_EQ(got, (std::vector<int>{128, 129, 130, -1}));
}

TEST(CommUdp, AConnectRequestWithAForeignKeyClosesAnOpenLink) {
  netlibtest::StartLayer();
  FakeClock clock;
  Scripted s(clock, "#ours");
  std::int32_t theirs = 0;
  CommLinkKey("#theirs", &theirs);
  // The right key is answered and changes nothing.
  s.peer.SendUdp(s.transportPort, kUdpConnectRequest, std::uint32_t(s.key));
  EXPECT_TRUE(s.peer.ReceiveSequence(kUdpConnectAccepted));
  EXPECT_EQ(s.transport.View().state, kUdpOpen);
  s.peer.SendUdp(s.transportPort, kUdpConnectRequest, std::uint32_t(theirs));
  ASSERT_TRUE(WaitFor([&] { return s.transport.View().state == kUdpClosed; }));
  EXPECT_EQ(s.transport.t->GetState(s.transport.t), kCommIdle);
  EXPECT_EQ(s.transport.t->Send(s.transport.t, "x", 1, 0), -2) << "not open";
}

TEST(CommUdp, ALostDatagramIsAnsweredWithOneResendRequestAndComesOnceInOrder) {
  netlibtest::StartLayer();
  FakeClock clock;
  netlibtest::SendWatch watch;
  std::atomic<int> dropped{0};
  // Packets of 100 bytes: too big to ride along redundantly.
  watch.drop = [&](const std::vector<std::uint8_t>& d) {
    return d.size() == 108 && Be32(d.data()) == kUdpFirstReliable + 2 && dropped.fetch_add(1) == 0;
  };
  Transport host, client;
  ASSERT_EQ(host.t->Listen(host.t, ":0"), 0);
  ASSERT_EQ(client.t->Connect(client.t, ("127.0.0.1:0:" + std::to_string(host.Port())).c_str()), 0);
  clock.Run(150);
  ASSERT_TRUE(WaitFor([&] { return host.View().state == kUdpOpen && client.View().state == kUdpOpen; }));
  watch.Take();
  for (int i = 0; i < 4; ++i) ASSERT_GT(client.t->Send(client.t, Bytes(100, std::uint8_t(i)).data(), 100, 0), 0);
  std::vector<int> got;
  ASSERT_TRUE(WaitFor([&] {
    std::vector<std::uint8_t> p;
    while (host.Receive(&p) >= 0) got.push_back(p[0]);
    return got.size() >= 4;
  }));
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(dropped.load(), 1);
  int resendRequests = 0;
  bool resentBoth = false;
  for (const auto& s : watch.Take()) {
    if (s.bytes.size() == 8 && Be32(s.bytes.data()) == kUdpResendRequest) {
      ++resendRequests;
      EXPECT_EQ(Be32(s.bytes.data() + 4), kUdpFirstReliable + 2) << "the sequence it expects";
    }
    if (Be32(s.bytes.data()) == ((kUdpFirstReliable + 3) | 1u << 28)) {
      const Decoded d = Decode(s.bytes);
      resentBoth = d.packets.size() == 2 && d.packets[0] == Bytes(100, 2);
    }
  }
  EXPECT_EQ(resendRequests, 1);
  EXPECT_TRUE(resentBoth) << "go back to the oldest unacknowledged packet";
}

TEST(CommUdp, TwoListenersShareOneSocketAndEachKeepsItsPeer) {
  netlibtest::StartLayer();
  FakeClock clock;
  int port;
  {
    UdpPeer probe;  // a port that was free a moment ago
    port = probe.port;
  }
  auto* a = new Transport;
  Transport b, ca, cb;
  const std::string p = std::to_string(port);
  ASSERT_EQ(a->t->Listen(a->t, (":" + p + "#a").c_str()), 0);
  ASSERT_EQ(b.t->Listen(b.t, (":" + p + "#b").c_str()), 0);
  EXPECT_EQ(a->t->socket, b.t->socket);
  ASSERT_EQ(ca.t->Connect(ca.t, ("127.0.0.1:0:" + p + "#a").c_str()), 0);
  ASSERT_EQ(cb.t->Connect(cb.t, ("127.0.0.1:0:" + p + "#b").c_str()), 0);
  clock.Run(150);
  ASSERT_TRUE(WaitFor([&] {
    return a->View().state == kUdpOpen && b.View().state == kUdpOpen && ca.View().state == kUdpOpen &&
           cb.View().state == kUdpOpen;
  }));
  const CommUDPView va = a->View(), vb = b.View();
  EXPECT_EQ(NetAddrGetPort(&va.peer), ca.Port());
  EXPECT_EQ(NetAddrGetPort(&vb.peer), cb.Port());
  delete a;
  ASSERT_GT(cb.t->Send(cb.t, "still here", 10, 0), 0);
  std::vector<std::uint8_t> got;
  ASSERT_TRUE(WaitFor([&] { return b.Receive(&got) >= 0; }));
  EXPECT_EQ(Text(got), "still here");
}

TEST(CommUdp, AProbeFromTheSameAddressMovesTheConnectingPeerToItsNewPort) {
  netlibtest::StartLayer();
  FakeClock clock;
  UdpPeer before, after;
  Transport t;
  ASSERT_EQ(t.t->Connect(t.t, ("127.0.0.1:0:" + std::to_string(before.port) + "#nat").c_str()), 0);
  clock.Run(150);
  UdpPeer::Got request;
  ASSERT_TRUE(before.ReceiveSequence(kUdpConnectRequest, &request));
  std::int32_t key = 0;
  CommLinkKey("#nat", &key);
  std::int32_t other = 0;
  CommLinkKey("#other", &other);
  // A probe with another key moves nothing; the right key does.
  after.SendUdp(request.from, kUdpProbe, std::uint32_t(other));
  after.SendUdp(request.from, kUdpProbe, std::uint32_t(key));
  ASSERT_TRUE(WaitFor([&] {
    const CommUDPView v = t.View();
    return NetAddrGetPort(&v.peer) == after.port;
  }));
  clock.Run(1100);
  EXPECT_TRUE(after.ReceiveSequence(kUdpConnectRequest)) << "the next request goes to the new port";
}

// A link that hears nothing for 120 s while it still sends gives up.
TEST(CommUdp, TheSilenceRuleClosesTheLinkAfterTwoMinutes) {
  netlibtest::StartLayer();
  FakeClock clock;
  Scripted s(clock);
  clock.Run(118000, 500);
  EXPECT_EQ(s.transport.View().state, kUdpOpen) << "at 118 s";
  clock.Run(4000, 500);
  EXPECT_EQ(s.transport.View().state, kUdpClosed) << "by 122 s";
  EXPECT_TRUE(s.peer.ReceiveSequence(kUdpDisconnect, nullptr, 1000));
}

TEST(CommUdp, ListenAndConnectRefuseWhatTheyCannotDo) {
  netlibtest::StartLayer();
  Transport a, b, c;
  EXPECT_EQ(a.t->Listen(a.t, "no port"), -3);
  EXPECT_EQ(a.t->Connect(a.t, ":5000"), -3) << "an address is needed";
  ASSERT_EQ(a.t->Listen(a.t, ":0"), 0);
  EXPECT_EQ(a.t->Listen(a.t, ":0"), -2) << "not idle";
  EXPECT_EQ(a.t->Connect(a.t, "127.0.0.1:1:2"), -2);
  UdpPeer taken;
  EXPECT_EQ(b.t->Listen(b.t, (":" + std::to_string(taken.port)).c_str()), -9) << "port in use";
  EXPECT_EQ(b.t->GetState(b.t), kCommFailed);
  EXPECT_EQ(c.t->Lookup(c.t, "x", nullptr, 0, 0), -1);
  EXPECT_EQ(c.t->Send(c.t, "x", 1, 0), -2);
  EXPECT_EQ(c.t->Receive(c.t, nullptr, 0, nullptr), -7);
}

// A bundle's payload: the newest packet, then each older one newest first,
// each followed by its length byte.
TEST(CommUdp, BundlesSplitOldestFirstAndMalformedOnesAreRefusedWhole) {
  struct Case {
    std::vector<std::uint8_t> payload;
    int appended;
    std::vector<std::string> packets;  // oldest first; empty: refused
  };
  const Case cases[] = {
      {{'N', 'E', 'W', 'b', 1, 'a', 'a', 2}, 2, {"aa", "b", "NEW"}},
      {{'x', 0, 0}, 2, {"", "", "x"}},
      {{1, 'q', 2}, 1, {"\x01q", ""}},           // the older packet takes every byte
      {{'a', 'b', 50}, 1, {}},                    // reaching before the payload
      {{'a', 'b', 'c'}, 5, {}},                   // five length bytes in three bytes
      {{}, 1, {}},
      {std::vector<std::uint8_t>(20, 0), 16, {}},  // beyond the four bits
  };
  for (const Case& c : cases) {
    int offsets[16], lengths[16];
    const int n = CommUDPSplitBundle(c.payload.data(), int(c.payload.size()), c.appended, offsets, lengths);
    if (c.packets.empty()) {
      EXPECT_EQ(n, -1) << c.appended;
      continue;
    }
    ASSERT_EQ(n, int(c.packets.size()));
    for (int k = 0; k < n; ++k)
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.payload.data()) + offsets[k], std::size_t(lengths[k])),
                c.packets[std::size_t(k)])
          << k;
  }
}

TEST(CommUdp, TheLinkKeyHashesTheTextFromItsHashMark) {
  // h = (h << 5) ^ (h >> 27, arithmetic) ^ c over "#ab".
  auto step = [](std::int32_t h, int c) { return std::int32_t(std::uint32_t(h) << 5) ^ (h >> 27) ^ c; };
  std::int32_t expected = step(step(step(0, '#'), 'a'), 'b');
  std::int32_t key = 7;
  CommLinkKey("10.0.0.1:5:6#ab", &key);
  EXPECT_EQ(key, expected);
  CommLinkKey("10.0.0.1:5:6", &key);
  EXPECT_EQ(key, expected) << "unchanged without a hash mark";
  // Past 32 bits the arithmetic shift brings the sign back in.
  std::int32_t big = 0;
  CommLinkKey("#zzzzzzzzzzzzzzzz", &big);
  std::int32_t model = 0;
  for (char ch : std::string("#zzzzzzzzzzzzzzzz")) model = step(model, ch);
  EXPECT_EQ(big, model);
}

}  // namespace
