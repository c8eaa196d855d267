#include "peerwire/net/sockets.h"

#include "peerwire/session/log.h"
#include "platform/base/clocks.h"
#include "platform/net/winsock.h"

#include "platform/base/sysinfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Network : ::testing::Test {
  void SetUp() override { ASSERT_EQ(StartNetwork(), S_OK); }
  void TearDown() override {
    platform::SetProcessorCountForTesting(0);
    StopNetwork();
  }
};

const SSAddress kLoopbackAny(0x7F000001u, std::uint16_t{0});

struct Datagram {
  SSAddress source;
  std::vector<std::uint8_t> bytes;
};

class Collector : public SSDatagramOwner, public SSStreamOwner {
 public:
  HRESULT OnDatagram(SSSocket*, SSAddress source, const std::uint8_t* data, DWORD bytes) override {
    std::lock_guard<std::mutex> g(mu);
    got.push_back({source, std::vector<std::uint8_t>(data, data + bytes)});
    cv.notify_all();
    return S_OK;
  }
  HRESULT OnUdpSocketClosed(SSSocket*) override { return S_OK; }
  HRESULT OnTcpData(SSSocket*, const std::uint8_t* data, DWORD bytes) override {
    std::lock_guard<std::mutex> g(mu);
    stream.append(reinterpret_cast<const char*>(data), bytes);
    deliveries++;
    cv.notify_all();
    return S_OK;
  }
  HRESULT OnTcpSocketClosed(SSSocket*) override { return S_OK; }
  bool WaitFor(std::size_t n, int ms = 2000) {
    std::unique_lock<std::mutex> g(mu);
    return cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return got.size() >= n; });
  }
  bool WaitStream(std::size_t n, int ms = 2000) {
    std::unique_lock<std::mutex> g(mu);
    return cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return stream.size() >= n; });
  }
  std::mutex mu;
  std::condition_variable cv;
  std::vector<Datagram> got;
  std::string stream;
  int deliveries = 0;
};

using UdpSocketTest = Network;

// Opens a threaded socket with the slots, gives it the owner and binds it to
// a free loopback port.
void OpenBound(SSUDPSocket& s, int slots, SSDatagramOwner* owner = nullptr) {
  s.Open(true, slots);
  s.SetOwner(owner);
  s.Bind(kLoopbackAny);
}

TEST_F(UdpSocketTest, OpenMakesWorkersPerSlot) {
  platform::SetProcessorCountForTesting(4);
  SSUDPSocket s;
  s.Open(true, 0);
  EXPECT_EQ(s.SlotCount(), 8);
  EXPECT_EQ(s.ReceiveWaiterCount(), 8);
  EXPECT_EQ(s.SendWorkerCount(), 8);
  EXPECT_EQ(s.DelivererCount(), 8);
  s.Open(false, 5);  // the earlier workers are stopped first
  EXPECT_EQ(s.SlotCount(), 1);
  EXPECT_EQ(s.ReceiveWaiterCount(), 0);
  EXPECT_EQ(s.SendWorkerCount(), 0);
  EXPECT_EQ(s.DelivererCount(), 1);
  s.Close();
}

TEST_F(UdpSocketTest, BindToTakenPortMovesToAFollowingOne) {
  SSUDPSocket a, b;
  a.Open(true, 1);
  a.Bind(kLoopbackAny);
  SSAddress taken = a.Record().local;
  ::testing::internal::CaptureStdout();
  b.Open(true, 1);
  b.Bind(taken);
  std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(b.Record().Valid());
  SSAddress got = b.Record().local;
  EXPECT_GT(got.GetPort(), taken.GetPort());
  EXPECT_LE(got.GetPort(), taken.GetPort() + 99);
  EXPECT_NE(out.find("create udp socket error [10048]"), std::string::npos);
  EXPECT_TRUE(b.HasPostedReceive(0));
  a.Close();
  b.Close();
}

TEST_F(UdpSocketTest, DeliversWholeDatagramsUpToTheLargestPacketOnly) {
  Collector owner;
  SSUDPSocket a, b;
  OpenBound(a, 1);
  OpenBound(b, 1, &owner);
  std::vector<std::uint8_t> largest(kSSReceiveBufferSize), tooLong(kSSReceiveBufferSize + 1, 9);
  for (std::size_t i = 0; i < largest.size(); ++i) largest[i] = static_cast<std::uint8_t>(i * 7);
  a.SendTo(b.Record().local, nullptr, 0);  // empty: not delivered
  a.SendTo(b.Record().local, tooLong.data(), static_cast<int>(tooLong.size()));  // does not fit: not delivered
  a.SendTo(b.Record().local, largest.data(), static_cast<int>(largest.size()));
  a.SendTo(b.Record().local, "end", 3);
  ASSERT_TRUE(owner.WaitFor(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::lock_guard<std::mutex> g(owner.mu);
  ASSERT_EQ(owner.got.size(), 2u);
  EXPECT_EQ(owner.got[0].bytes, largest);
  EXPECT_EQ(owner.got[1].bytes.size(), 3u);
  SSAddress from = owner.got[0].source;
  EXPECT_TRUE(from.SameEndpoint(a.Record().local));
  a.Close();
  b.Close();
}

TEST_F(UdpSocketTest, SendQueuesRequestOfExactLengthAndCloseIsFinal) {
  SSUDPSocket s;
  SSLog log;
  s.SetLog(&log);
  s.Open(false, 1);  // single mode: nothing drains the queue
  s.Bind(kLoopbackAny);
  std::vector<std::uint8_t> data(1200, 1);
  ASSERT_EQ(s.SendTo(SSAddress(0x7F000001u, std::uint16_t{9}), data.data(), 1200), S_OK);
  SSIORequest* r = s.FrontQueuedSend();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->buffer.len, 1200u);
  EXPECT_EQ(r->chunk->Capacity(), 1200);
  EXPECT_EQ(r->kind, SS_IO_SEND);
  ::testing::internal::CaptureStdout();
  s.Close();
  s.Close();
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(s.Record().LogHandle(), -1);
  std::size_t first = out.find("[SSUDPSocket::Close] Success");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(out.find("[SSUDPSocket::Close] Success", first + 1), std::string::npos);
}

// A socket whose receive posts fail for a while, as after a platform error.
class FlakySocket : public SSUDPSocket {
 public:
  HRESULT RecvRequest(int slot) override {
    if (failures > 0) {
      --failures;
      return SS_FAIL;
    }
    return SSUDPSocket::RecvRequest(slot);
  }
  std::atomic<int> failures{0};
};

TEST_F(UdpSocketTest, SlotWhosePostFailedIsPostedAgainAndHearsLaterDatagrams) {
  Collector owner;
  FlakySocket b;
  SSUDPSocket a;
  a.Open(true, 1);
  a.Bind(kLoopbackAny);
  b.Open(true, 1);
  b.Bind(kLoopbackAny);
  b.SetOwner(&owner);
  b.failures = 3;  // the reposts after the next datagram fail three times
  a.SendTo(b.Record().local, "one", 3);
  ASSERT_TRUE(owner.WaitFor(1));
  for (int i = 0; i < 100 && b.failures > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(b.failures, 0);
  a.SendTo(b.Record().local, "two", 3);
  EXPECT_TRUE(owner.WaitFor(2));
  a.Close();
  b.Close();
}

// Sustained traffic: every datagram arrives once, and the pools stop growing
// once the traffic has reached its steady state.
TEST_F(UdpSocketTest, HundredThousandDatagramsWithoutLossOrDuplicates) {
  constexpr std::uint32_t kCount = 100000;
  constexpr std::uint32_t kWindow = 24;
  struct Counter : SSDatagramOwner {
    HRESULT OnDatagram(SSSocket*, SSAddress, const std::uint8_t* data, DWORD bytes) override {
      std::uint32_t seq;
      std::memcpy(&seq, data, 4);
      if (bytes != 64 || seq >= kCount || seen[seq]) {
        bad++;
      } else {
        seen[seq] = true;
        received++;
      }
      return S_OK;
    }
    HRESULT OnUdpSocketClosed(SSSocket*) override { return S_OK; }
    std::vector<bool> seen = std::vector<bool>(kCount);
    std::atomic<std::uint32_t> received{0};
    std::atomic<int> bad{0};
  } counter;
  SSUDPSocket a, b;
  a.Open(true, 1);
  a.Bind(kLoopbackAny);
  b.Open(true, 1);
  b.Bind(kLoopbackAny);
  b.SetOwner(&counter);
  std::uint8_t payload[64] = {};
  // Warm the pools up, then measure what the rest of the run adds.
  std::uint32_t seq = 0;
  auto sendUpTo = [&](std::uint32_t end) {
    while (seq < end) {
      if (seq - counter.received.load() >= kWindow) {
        std::this_thread::yield();
        continue;
      }
      std::memcpy(payload, &seq, 4);
      ASSERT_EQ(a.SendTo(b.Record().local, payload, sizeof payload), S_OK);
      ++seq;
    }
  };
  DWORD start = timeGetTime();
  sendUpTo(1000);
  std::size_t chunksWarm = SSMemPool::Instance().ChunksMade();
  std::size_t requestsWarm = SSIORequestPool::Instance().RequestsMade();
  sendUpTo(kCount);
  for (int i = 0; i < 500 && counter.received < kCount; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  DWORD elapsed = timeGetTime() - start;
  EXPECT_EQ(counter.received.load(), kCount);
  EXPECT_EQ(counter.bad.load(), 0);
  // At most a window of datagrams in flight, in both pools.
  EXPECT_LE(SSMemPool::Instance().ChunksMade() - chunksWarm, kWindow + 8);
  EXPECT_LE(SSIORequestPool::Instance().RequestsMade() - requestsWarm, kWindow + 8);
  std::printf("100000 datagrams in %u ms\n", static_cast<unsigned>(elapsed));
  a.Close();
  b.Close();
}

// A burst larger than one hand-over: every datagram arrives once, one
// handler runs at a time however many slots receive, and the datagrams
// arrive in the order sent.
TEST_F(UdpSocketTest, BurstIsDeliveredWholeByOneHandlerAtATime) {
  static constexpr std::uint32_t kBurst = kSSReceiveBatch + 8;  // the receive buffer holds about 90
  struct Watcher : SSDatagramOwner {
    HRESULT OnDatagram(SSSocket*, SSAddress, const std::uint8_t* data, DWORD bytes) override {
      if (running.fetch_add(1) != 0) overlapped++;
      std::this_thread::sleep_for(std::chrono::microseconds(50));  // lets a second handler start if one could
      std::uint32_t seq = 0;
      if (bytes == 64) std::memcpy(&seq, data, 4);
      {
        std::lock_guard<std::mutex> g(mu);
        order.push_back(bytes == 64 ? seq : kBurst);
      }
      running.fetch_sub(1);
      return S_OK;
    }
    HRESULT OnUdpSocketClosed(SSSocket*) override { return S_OK; }
    std::size_t Count() {
      std::lock_guard<std::mutex> g(mu);
      return order.size();
    }
    std::atomic<int> running{0};
    std::atomic<int> overlapped{0};
    std::mutex mu;
    std::vector<std::uint32_t> order;
  };
  for (int slots : {1, 4}) {
    SCOPED_TRACE(slots);
    Watcher watcher;
    SSUDPSocket a, b;
    a.Open(true, 1);
    a.Bind(kLoopbackAny);
    b.Open(true, slots);
    b.SetOwner(&watcher);
    b.Bind(kLoopbackAny);
    std::uint8_t payload[64] = {};
    for (std::uint32_t seq = 0; seq < kBurst; ++seq) {
      std::memcpy(payload, &seq, 4);
      ASSERT_EQ(a.SendTo(b.Record().local, payload, sizeof payload), S_OK);
    }
    for (int i = 0; i < 1000 && watcher.Count() < kBurst; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    a.Close();
    b.Close();
    EXPECT_EQ(watcher.overlapped.load(), 0);
    ASSERT_EQ(watcher.order.size(), kBurst);
    std::vector<std::uint32_t> sorted = watcher.order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::uint32_t> expected(kBurst);
    for (std::uint32_t i = 0; i < kBurst; ++i) expected[i] = i;
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(watcher.order, expected);
  }
}

// Closing a socket with many slots ends all its workers at once (receive
// waiters, send workers and deliverers, busy or asleep), not one by one
// after their idle waits.
TEST_F(UdpSocketTest, CloseEndsEveryWorkerPromptly) {
  Collector owner;
  SSUDPSocket a, b;
  OpenBound(a, 1);
  OpenBound(b, 8, &owner);
  for (int i = 0; i < 20; ++i) a.SendTo(b.Record().local, "ping", 4);
  ASSERT_TRUE(owner.WaitFor(20));
  const auto start = std::chrono::steady_clock::now();
  b.Close();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(ms, static_cast<long long>(kSSIdleWait) * 3 / 4);  // the deliverers' pause takes 100 of it
  EXPECT_EQ(b.Record().LogHandle(), -1);
  a.Close();
}

using TcpSocketTest = Network;

struct Listener {
  Listener() {
    s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
    SOCKADDR_IN a = SSAddress(0x7F000001u, std::uint16_t{0}).ToSockaddr();
    bind(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a);
    listen(s, 8);
    int len = sizeof a;
    getsockname(s, reinterpret_cast<SOCKADDR*>(&a), &len);
    address = SSAddress::FromSockaddr(a);
  }
  ~Listener() { closesocket(s); }
  SOCKET s;
  SSAddress address;
};

TEST_F(TcpSocketTest, EphemeralPortConnectSendReceiveAndPeerClose) {
  Listener server;
  Collector owner;
  SSTCPSocket c;
  c.Open(true);
  // Bound to port 0, as the connector does: the record shows the port given.
  ASSERT_EQ(c.Create(SSAddress(0u, std::uint16_t{0}), true), S_OK);
  SSAddress local = c.Record().local;
  EXPECT_NE(local.GetPort(), 0);
  c.SetOwner(&owner);
  ASSERT_EQ(c.Connect(server.address), S_OK);
  EXPECT_TRUE(c.ReceivePosted());
  SOCKET peer = accept(server.s, nullptr, nullptr);
  ASSERT_NE(peer, INVALID_SOCKET);

  std::uint8_t msg[48];
  for (int i = 0; i < 48; ++i) msg[i] = static_cast<std::uint8_t>(i);
  ASSERT_EQ(c.Send(msg, 48), S_OK);
  EXPECT_EQ(c.PendingSends(), 0u);  // a send done at once is given back at once
  char buf[64];
  int got = 0;
  while (got < 48) {
    int n = recv(peer, buf + got, sizeof buf - got, 0);
    ASSERT_GT(n, 0);
    got += n;
  }
  EXPECT_EQ(std::memcmp(buf, msg, 48), 0);

  ASSERT_EQ(send(peer, "from-server", 11, 0), 11);
  ASSERT_TRUE(owner.WaitStream(11));
  // The peer goes away: the socket stops receiving instead of spinning on
  // zero-byte completions.
  closesocket(peer);
  for (int i = 0; i < 100 && c.ReceivePosted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(c.ReceivePosted());
  {
    std::lock_guard<std::mutex> g(owner.mu);
    EXPECT_EQ(owner.stream, "from-server");
    EXPECT_EQ(owner.deliveries, 1);
  }
  c.Close();
}

TEST_F(TcpSocketTest, ConnectToClosedPortFailsWithoutReceive) {
  SSAddress closed;
  {
    Listener gone;
    closed = gone.address;
  }
  SSTCPSocket c;
  c.Open(true);
  c.Create(SSAddress(0u, std::uint16_t{0}), true);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(c.Connect(closed), SS_FAIL);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "connect tcp error [10061]\n");
  EXPECT_FALSE(c.ReceivePosted());
  c.Close();
}

TEST_F(TcpSocketTest, ConnectIsBoundedByTheSetting) {
  // A listener whose accept queue is full drops further handshakes, so a
  // connect to it would wait for the platform's own long time-out.
  SOCKET l = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
  SOCKADDR_IN a = SSAddress(0x7F000001u, std::uint16_t{0}).ToSockaddr();
  bind(l, reinterpret_cast<SOCKADDR*>(&a), sizeof a);
  listen(l, 0);
  int len = sizeof a;
  getsockname(l, reinterpret_cast<SOCKADDR*>(&a), &len);
  SSAddress full = SSAddress::FromSockaddr(a);
  SSTCPSocket::SetConnectTimeout(300);
  std::vector<SSTCPSocket*> sockets;
  bool timedOut = false;
  DWORD took = 0;
  ::testing::internal::CaptureStdout();
  for (int i = 0; i < 6 && !timedOut; ++i) {
    auto* c = new SSTCPSocket;
    c->Open(true);
    c->Create(SSAddress(0u, std::uint16_t{0}), true);
    DWORD t0 = timeGetTime();
    if (c->Connect(full) != S_OK) {
      timedOut = true;
      took = timeGetTime() - t0;
    }
    sockets.push_back(c);
  }
  std::string out = ::testing::internal::GetCapturedStdout();
  SSTCPSocket::SetConnectTimeout(10000);
  EXPECT_TRUE(timedOut);
  EXPECT_NE(out.find("connect tcp error [10060]"), std::string::npos);
  EXPECT_GE(took, 290u);
  EXPECT_LT(took, 2000u);
  for (SSTCPSocket* c : sockets) {
    c->Close();
    delete c;
  }
  closesocket(l);
}

TEST_F(TcpSocketTest, CloseWithoutHandleOnlyStopsWorkers) {
  SSTCPSocket c;
  c.Open(true);
  EXPECT_EQ(c.Close(), S_OK);
  EXPECT_FALSE(c.Record().Valid());
  EXPECT_EQ(c.Close(), S_OK);
}

}  // namespace
