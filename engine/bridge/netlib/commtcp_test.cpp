// The TCP transport's records against another transport and against a
// plain TCP socket that writes the stream format by hand.
#include <gtest/gtest.h>

#include <netinet/tcp.h>

#include <string>
#include <vector>

#include "engine/bridge/netlib/commtransport.h"
#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/netsock_internal.h"

namespace {

using netlibtest::FakeClock;
using netlibtest::WaitFor;

struct Tcp {
  CommTransport* t;
  explicit Tcp(int width = 526, int in = 32, int out = 32) : t(CommTCPConstruct(width, in, out)) {}
  ~Tcp() { t->Destroy(t); }
  int Port() const { return netlibtest::PortOf(t->socket); }
  std::string Take() const {
    char buf[2048];
    const int n = t->Receive(t, buf, sizeof buf, nullptr);
    return n < 0 ? std::string("<none>") : std::string(buf, std::size_t(n));
  }
};

// A plain TCP client of a listening transport.
struct RawClient {
  int fd = -1;
  explicit RawClient(int port) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(std::uint16_t(port));
    connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawClient() {
    if (fd >= 0) ::close(fd);
  }
  void Write(const std::vector<std::uint8_t>& bytes) const {
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size())) ADD_FAILURE() << "short write";
  }
  void Close() {
    ::close(fd);
    fd = -1;
  }
  bool connected = false;
};

std::vector<std::uint8_t> Prefixed(const std::string& data) {
  std::vector<std::uint8_t> r = {std::uint8_t(data.size()), std::uint8_t(data.size() >> 8)};
  r.insert(r.end(), data.begin(), data.end());
  return r;
}

// A listening transport with a plain client connected, accepted.
struct Accepted {
  Tcp listener;
  RawClient* client = nullptr;
  explicit Accepted(FakeClock& clock) {
    EXPECT_EQ(listener.t->Listen(listener.t, ":0"), 0);
    client = new RawClient(listener.Port());
    EXPECT_TRUE(client->connected);
    EXPECT_TRUE(WaitFor([&] {
      clock.Run(100, 100);
      return listener.t->GetState(listener.t) == kCommConnected;
    }));
  }
  ~Accepted() { delete client; }
};

TEST(CommTcp, RecordsCrossAndAQuietLinkSendsTwoZeroBytesEveryUpdate) {
  netlibtest::StartLayer();
  FakeClock clock;
  Tcp host, client;
  ASSERT_EQ(host.t->Listen(host.t, ":0"), 0);
  ASSERT_EQ(client.t->Connect(client.t, ("127.0.0.1:" + std::to_string(host.Port())).c_str()), 0);
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    return host.t->GetState(host.t) == kCommConnected && client.t->GetState(client.t) == kCommConnected;
  }));
  ASSERT_EQ(client.t->Send(client.t, "first", 5, kCommUnreliable), 1) << "everything goes reliably";
  ASSERT_GT(client.t->Send(client.t, "second", 6, 0), 0);
  std::vector<std::string> got;
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    for (std::string s = host.Take(); s != "<none>"; s = host.Take()) got.push_back(s);
    return got.size() >= 2;
  }));
  EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));
  // Quiet: an update more than 50 ms after the last send queues a
  // keep-alive of two zero bytes, which the other side never delivers. A
  // send of nothing runs an update.
  const std::uint32_t before = client.t->stats.bytesSent, hostBefore = host.t->stats.bytesReceived;
  NetLockEnter(&netsock::g_module->idleLock);  // only these updates run
  std::vector<std::uint32_t> sentAfter;
  for (int i = 0; i < 10; ++i) {
    clock.Advance(i % 2 ? 1 : 50);  // 50 ms: not yet; 51: due
    client.t->Send(client.t, nullptr, 0, 0);
    sentAfter.push_back(client.t->stats.bytesSent - before);
  }
  NetLockLeave(&netsock::g_module->idleLock);
  EXPECT_EQ(sentAfter, (std::vector<std::uint32_t>{0, 2, 2, 4, 4, 6, 6, 8, 8, 10}));
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    return host.t->stats.bytesReceived >= hostBefore + 10;
  }));
  EXPECT_EQ(host.Take(), "<none>");
  EXPECT_EQ(host.t->stats.peerPort, std::uint32_t(client.Port()));
}

TEST(CommTcp, ARecordSplitOverSegmentsIsDeliveredOnceWhole) {
  netlibtest::StartLayer();
  FakeClock clock;
  Accepted a(clock);
  const auto bytes = Prefixed("split into single bytes");
  for (std::uint8_t b : bytes) {
    a.client->Write({b});
    clock.Run(100, 100);
    if (a.listener.t->GetState(a.listener.t) != kCommConnected) break;
  }
  std::string got;
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    return (got = a.listener.Take()) != "<none>";
  }));
  EXPECT_EQ(got, "split into single bytes");
  EXPECT_EQ(a.listener.Take(), "<none>") << "once";
}

TEST(CommTcp, APeerThatClosesMidRecordClosesTheLinkAndThePartIsNeverDelivered) {
  netlibtest::StartLayer();
  FakeClock clock;
  Accepted a(clock);
  auto bytes = Prefixed("never whole");
  bytes.resize(6);
  a.client->Write(bytes);
  clock.Run(200, 100);
  a.client->Close();
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    return a.listener.t->GetState(a.listener.t) == kCommIdle;
  }));
  EXPECT_EQ(a.listener.Take(), "<none>");
}

// A 526-byte transport has slots of (526 + 11) rounded down to 4 = 536
// bytes, 8 of them its own.
TEST(CommTcp, ALengthBeyondTheSlotClosesTheLink) {
  netlibtest::StartLayer();
  FakeClock clock;
  Accepted a(clock);
  std::vector<std::uint8_t> record = Prefixed(std::string(529, 'x'));
  a.client->Write(record);
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    return a.listener.t->GetState(a.listener.t) == kCommIdle;
  }));
  EXPECT_EQ(a.listener.Take(), "<none>");
  Accepted b(clock);
  b.client->Write(Prefixed(std::string(528, 'y')));
  std::string got;
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    return (got = b.listener.Take()) != "<none>";
  }));
  EXPECT_EQ(got.size(), 528u) << "the longest a slot holds";
  CommTransport* t = b.listener.t;
  EXPECT_GT(t->Send(t, std::string(528, 'z').data(), 528, 0), 0);
  EXPECT_EQ(t->Send(t, std::string(529, 'z').data(), 529, 0), -6);
}

TEST(CommTcp, StopListenClosesTheListeningSocket) {
  netlibtest::StartLayer();
  Tcp t;
  ASSERT_EQ(t.t->Listen(t.t, ":0"), 0);
  const int port = t.Port();
  EXPECT_EQ(t.t->Listen(t.t, ":0"), -2);
  EXPECT_TRUE(RawClient(port).connected);
  EXPECT_EQ(t.t->StopListen(t.t), 0);
  EXPECT_EQ(t.t->GetState(t.t), kCommIdle);
  EXPECT_FALSE(RawClient(port).connected) << "nobody listens any more";
  EXPECT_EQ(t.t->Connect(t.t, ":80"), -3);
  EXPECT_EQ(t.t->Send(t.t, "x", 1, 0), -2);
}

}  // namespace
