/*
 * Exercises Winsock sockets, overlapped I/O and completion ports by talking to itself over
 * 127.0.0.1. Except for the startup check, the tests run in a fixture that starts Winsock before
 * the body and releases it afterwards. The usual path is to bind sockets to ports the system
 * picks, post a receive, send from the peer, then collect the result through an event,
 * WSAGetOverlappedResult or a completion port. Buffers and WSAOVERLAPPED blocks live on the test's
 * stack, so an operation has to finish before its test returns.
 */
#include "platform/net/winsock.h"

#include "platform/base/handles.h"
#include "platform/base/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

class Net : public ::testing::Test {
 protected:
  // 0x0202 requests Winsock 2.2. A fatal failure here makes gtest skip the test body.
  void SetUp() override { ASSERT_EQ(WSAStartup(0x0202, &data_), 0); }
  void TearDown() override { WSACleanup(); }

  // portNet goes into the address unchanged, so it must already be in network byte order. The
  // default 0 lets bind choose a free port, which keeps tests from colliding on a fixed number.
  static SOCKADDR_IN Loopback(USHORT portNet = 0) {
    SOCKADDR_IN a{};
    a.sin_family = AF_INET;
    a.sin_port = portNet;
    InetPtonA(AF_INET, "127.0.0.1", &a.sin_addr);
    return a;
  }
  // Binds to port 0 and then reads the chosen port back through getsockname, so name is an address
  // a peer can send to. The caller owns the socket and must close it. The checks are EXPECT
  // because gtest's ASSERT macros only compile in functions returning void.
  static SOCKET BoundUdp(SOCKADDR_IN& name) {
    SOCKET s = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    SOCKADDR_IN a = Loopback();
    EXPECT_EQ(bind(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a), 0);
    int len = sizeof name;
    EXPECT_EQ(getsockname(s, reinterpret_cast<SOCKADDR*>(&name), &len), 0);
    return s;
  }
  WSADATA data_{};
};

// Uses plain TEST, since the fixture would already have started Winsock. It also relies on the
// other tests pairing startup with cleanup: one leftover startup in the same process would let the
// socket call succeed.
TEST(NetStartup, CallsFailBeforeStartupAndVersionIsChecked) {
  EXPECT_EQ(WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  WSADATA d;
  EXPECT_EQ(WSAStartup(0x0000, &d), WSAVERNOTSUPPORTED);
  // The refused startup took no reference, so there is nothing for cleanup to release.
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
}

TEST_F(Net, PendingReceiveCompletesWithDataSourceAndEvent) {
  SOCKADDR_IN an, bn;
  SOCKET a = BoundUdp(an), b = BoundUdp(bn);
  char buf[64] = {};
  WSABUF wb{sizeof buf, buf};
  WSAOVERLAPPED ov{};
  ov.hEvent = WSACreateEvent();
  // The source address is written when the receive completes, not when it is posted, so from and
  // fromlen must stay alive as long as buf and ov.
  SOCKADDR_IN from{};
  int fromlen = sizeof from;
  DWORD bytes = 0, flags = 0;
  ASSERT_EQ(WSARecvFrom(b, &wb, 1, &bytes, &flags, reinterpret_cast<SOCKADDR*>(&from), &fromlen, &ov, nullptr),
            SOCKET_ERROR);
  ASSERT_EQ(WSAGetLastError(), WSA_IO_PENDING);
  // FALSE means do not wait, so an unfinished operation is reported as incomplete instead of
  // blocking before anything has been sent.
  EXPECT_FALSE(WSAGetOverlappedResult(b, &ov, &bytes, FALSE, &flags));
  EXPECT_EQ(WSAGetLastError(), WSA_IO_INCOMPLETE);

  ASSERT_EQ(sendto(a, "hello", 5, 0, reinterpret_cast<SOCKADDR*>(&bn), sizeof bn), 5);
  ASSERT_EQ(WaitForSingleObject(ov.hEvent, 2000), WAIT_OBJECT_0);
  ASSERT_TRUE(WSAGetOverlappedResult(b, &ov, &bytes, FALSE, &flags));
  EXPECT_EQ(bytes, 5u);
  EXPECT_EQ(std::memcmp(buf, "hello", 5), 0);
  // 16 bytes is the whole SOCKADDR_IN: family 2, port 2, address 4 and padding 8. The padding
  // therefore has to match what getsockname gave as well.
  EXPECT_EQ(std::memcmp(&from, &an, 16), 0);
  WSACloseEvent(ov.hEvent);
  closesocket(a);
  closesocket(b);
}

TEST_F(Net, ReceiveOfQueuedDatagramCompletesAtOnce) {
  SOCKADDR_IN an, bn;
  SOCKET a = BoundUdp(an), b = BoundUdp(bn);
  WSABUF out{3, const_cast<char*>("abc")};
  WSAOVERLAPPED sov{};
  sov.hEvent = WSACreateEvent();
  DWORD sent = 0;
  ASSERT_EQ(WSASendTo(a, &out, 1, &sent, 0, reinterpret_cast<SOCKADDR*>(&bn), sizeof bn, &sov, nullptr), 0);
  EXPECT_EQ(sent, 3u);
  EXPECT_EQ(WaitForSingleObject(sov.hEvent, 0), WAIT_OBJECT_0);  // signalled also when done at once
  // Gives the datagram time to reach b's queue, because the receive below must return 0 and not go
  // pending.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  char buf[8];
  WSABUF wb{sizeof buf, buf};
  WSAOVERLAPPED ov{};
  ov.hEvent = WSACreateEvent();
  DWORD bytes = 0, flags = 0;
  EXPECT_EQ(WSARecv(b, &wb, 1, &bytes, &flags, &ov, nullptr), 0);
  EXPECT_EQ(bytes, 3u);
  WSACloseEvent(ov.hEvent);
  WSACloseEvent(sov.hEvent);
  closesocket(a);
  closesocket(b);
}

TEST_F(Net, DatagramLargerThanBufferFailsWithMessageSize) {
  SOCKADDR_IN an, bn;
  SOCKET a = BoundUdp(an), b = BoundUdp(bn);
  char big[100];
  std::memset(big, 7, sizeof big);
  ASSERT_EQ(sendto(a, big, sizeof big, 0, reinterpret_cast<SOCKADDR*>(&bn), sizeof bn), 100);
  char buf[40];
  WSABUF wb{sizeof buf, buf};
  WSAOVERLAPPED ov{};
  ov.hEvent = WSACreateEvent();
  DWORD bytes = 0, flags = 0;
  int rc = WSARecv(b, &wb, 1, &bytes, &flags, &ov, nullptr);
  // The 100-byte datagram may already be queued, in which case the call fails at once, or may
  // still be on its way. Both paths meet at the overlapped result, which must report the size
  // error either way.
  if (rc == SOCKET_ERROR && WSAGetLastError() == WSA_IO_PENDING) WaitForSingleObject(ov.hEvent, 2000);
  EXPECT_FALSE(WSAGetOverlappedResult(b, &ov, &bytes, TRUE, &flags));
  EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
  WSACloseEvent(ov.hEvent);
  closesocket(a);
  closesocket(b);
}

TEST_F(Net, CloseAbortsPendingOperations) {
  SOCKADDR_IN bn;
  SOCKET b = BoundUdp(bn);
  char buf[8];
  WSABUF wb{sizeof buf, buf};
  WSAOVERLAPPED ov{};
  ov.hEvent = WSACreateEvent();
  DWORD bytes = 0, flags = 0;
  ASSERT_EQ(WSARecv(b, &wb, 1, &bytes, &flags, &ov, nullptr), SOCKET_ERROR);
  ASSERT_EQ(closesocket(b), 0);
  // A timeout of 0 demands that the abort has already been signalled when closesocket returns.
  EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), WAIT_OBJECT_0);
  // b is closed by now, so the outcome has to come from what was recorded in ov.
  EXPECT_FALSE(WSAGetOverlappedResult(b, &ov, &bytes, TRUE, &flags));
  EXPECT_EQ(WSAGetLastError(), WSA_OPERATION_ABORTED);
  EXPECT_EQ(closesocket(b), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  WSACloseEvent(ov.hEvent);
}

TEST_F(Net, CompletionPortReportsReceivesWithKey) {
  SOCKADDR_IN an, bn;
  SOCKET a = BoundUdp(an), b = BoundUdp(bn);
  // INVALID_HANDLE_VALUE with no existing port creates a new one; the second call ties b to it and
  // returns the same handle. Key 77 then comes back with b's completions.
  HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
  ASSERT_NE(port, nullptr);
  ASSERT_EQ(CreateIoCompletionPort(reinterpret_cast<HANDLE>(b), port, 77, 0), port);
  char buf[16];
  WSABUF wb{sizeof buf, buf};
  WSAOVERLAPPED ov{};
  DWORD bytes = 0, flags = 0;
  ASSERT_EQ(WSARecv(b, &wb, 1, &bytes, &flags, &ov, nullptr), SOCKET_ERROR);
  DWORD got = 0;
  ULONG_PTR key = 0;
  WSAOVERLAPPED* done = nullptr;
  EXPECT_FALSE(GetQueuedCompletionStatus(port, &got, &key, &done, 10));
  // A null overlapped pointer tells a timeout apart from a dequeued operation that failed, which
  // would also return FALSE.
  EXPECT_EQ(done, nullptr);
  sendto(a, "xyzw", 4, 0, reinterpret_cast<SOCKADDR*>(&bn), sizeof bn);
  ASSERT_TRUE(GetQueuedCompletionStatus(port, &got, &key, &done, 2000));
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(key, 77u);
  EXPECT_EQ(done, &ov);
  EXPECT_TRUE(PostQueuedCompletionStatus(port, 9, 5, nullptr));
  // The posted packet is already queued, so no waiting is needed. It carries 9 as its byte count
  // without any I/O behind it.
  ASSERT_TRUE(GetQueuedCompletionStatus(port, &got, &key, &done, 0));
  EXPECT_EQ(got, 9u);
  closesocket(a);
  closesocket(b);
  CloseHandle(port);
}

TEST_F(Net, StreamSendAndReceiveOverLoopback) {
  SOCKET l = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  SOCKADDR_IN a = Loopback();
  ASSERT_EQ(bind(l, reinterpret_cast<SOCKADDR*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(l, 4), 0);
  int len = sizeof a;
  getsockname(l, reinterpret_cast<SOCKADDR*>(&a), &len);
  SOCKET c = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  ASSERT_EQ(connect(c, reinterpret_cast<SOCKADDR*>(&a), sizeof a), 0);
  // One thread can connect first and accept later because the listening backlog completes the
  // handshake.
  SOCKET s = accept(l, nullptr, nullptr);
  ASSERT_NE(s, INVALID_SOCKET);
  // The send may stay pending until the peer drains it, so the receive loop must run before the
  // wait for its result; waiting first could block this single thread forever. With a 4096-byte
  // buffer the loop needs at least 49 passes. big must outlive the send.
  std::string big(200000, 'q');
  WSABUF wb{static_cast<ULONG>(big.size()), big.data()};
  WSAOVERLAPPED ov{};
  ov.hEvent = WSACreateEvent();
  DWORD sent = 0;
  int rc = WSASend(c, &wb, 1, &sent, 0, &ov, nullptr);
  ASSERT_TRUE(rc == 0 || WSAGetLastError() == WSA_IO_PENDING);
  std::size_t total = 0;
  char buf[4096];
  while (total < big.size()) {
    int n = recv(s, buf, sizeof buf, 0);
    ASSERT_GT(n, 0);
    total += static_cast<std::size_t>(n);
  }
  DWORD flags = 0;
  ASSERT_TRUE(WSAGetOverlappedResult(c, &ov, &sent, TRUE, &flags));
  EXPECT_EQ(sent, big.size());
  // A receive on a link the peer closed completes with 0 bytes.
  closesocket(s);
  WSABUF rb{sizeof buf, buf};
  // Starts at 1 so that the final 0 proves the count was written. ov can be reused here because
  // the send has finished.
  DWORD got = 1;
  rc = WSARecv(c, &rb, 1, &got, &flags, &ov, nullptr);
  if (rc == SOCKET_ERROR) {
    ASSERT_EQ(WSAGetLastError(), WSA_IO_PENDING);
  }
  EXPECT_TRUE(WSAGetOverlappedResult(c, &ov, &got, TRUE, &flags));
  EXPECT_EQ(got, 0u);
  WSACloseEvent(ov.hEvent);
  closesocket(c);
  closesocket(l);
}

TEST_F(Net, NonBlockingConnectToClosedPortIsRefused) {
  SOCKET l = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
  SOCKADDR_IN a = Loopback();
  // Binding only serves to learn a port number that was free a moment ago.
  bind(l, reinterpret_cast<SOCKADDR*>(&a), sizeof a);
  int len = sizeof a;
  getsockname(l, reinterpret_cast<SOCKADDR*>(&a), &len);
  closesocket(l);  // the port is free again and nobody listens
  SOCKET c = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
  ULONG on = 1;
  ASSERT_EQ(ioctlsocket(c, FIONBIO, &on), 0);
  int rc = connect(c, reinterpret_cast<SOCKADDR*>(&a), sizeof a);
  // A refusal can arrive during connect itself or later. In the later case the poll wakes when the
  // attempt ends, and SO_ERROR holds its result.
  if (rc == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
    WSAPOLLFD p{c, POLLWRNORM, 0};
    ASSERT_EQ(WSAPoll(&p, 1, 2000), 1);
    int err = 0, elen = sizeof err;
    getsockopt(c, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &elen);
    EXPECT_EQ(err, WSAECONNREFUSED);
  } else {
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  }
  closesocket(c);
}

TEST_F(Net, AddressTextAndLookup) {
  IN_ADDR a{};
  EXPECT_EQ(InetPtonA(AF_INET, "10.0.0.1", &a), 1);
  // The bytes are stored in network order as 0A 00 00 01, which a little-endian machine reads as
  // 0x0100000A.
  EXPECT_EQ(a.s_addr, 0x0100000Au);
  EXPECT_EQ(InetPtonA(AF_INET, "10.0.0", &a), 0);
  char text[20];
  EXPECT_STREQ(InetNtopA(AF_INET, &a, text, sizeof text), "10.0.0.1");
  ADDRINFOA* res = nullptr;
  ASSERT_EQ(GetAddrInfoA("localhost", nullptr, nullptr, &res), 0);
  ASSERT_NE(res, nullptr);
  SOCKADDR_IN sa;
  std::memcpy(&sa, res->ai_addr, sizeof sa);
  // The low byte is the first octet, so any 127.x.x.x address passes.
  EXPECT_EQ(sa.sin_addr.s_addr & 0xFF, 127u);
  FreeAddrInfoA(res);
}

}  // namespace

namespace {

// A port with concurrency 1 hands every packet waiting to one take, keeps a
// second thread asleep while the first has not come back, and lets it go
// once the first comes back empty-handed or ends.
TEST_F(Net, PortReleasesOneThreadAtATimeAndBatchTakesKeepOrder) {
  HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
  ASSERT_NE(port, nullptr);
  // Packets carry byte counts 1, 2, 3 and keys 11, 12, 13, so the loop below can check order from
  // the index alone.
  for (DWORD i = 1; i <= 3; ++i) ASSERT_TRUE(PostQueuedCompletionStatus(port, i, 10 + i, nullptr));
  OVERLAPPED_ENTRY e[8] = {};
  ULONG n = 0;
  ASSERT_TRUE(GetQueuedCompletionStatusEx(port, e, 8, &n, 0, FALSE));
  ASSERT_EQ(n, 3u);
  for (ULONG i = 0; i < n; ++i) {
    EXPECT_EQ(e[i].dwNumberOfBytesTransferred, i + 1);
    EXPECT_EQ(e[i].lpCompletionKey, 11 + i);
  }

  // This thread now runs on the port: another waiter is not released.
  std::atomic<DWORD> otherGot{0};
  std::thread other([&] {
    OVERLAPPED_ENTRY oe[8];
    ULONG on = 0;
    while (GetQueuedCompletionStatusEx(port, oe, 8, &on, 5000, FALSE)) {
      otherGot = oe[0].dwNumberOfBytesTransferred;
      if (otherGot == 5) return;  // ends while it counts as running
    }
  });
  ASSERT_TRUE(PostQueuedCompletionStatus(port, 4, 0, nullptr));
  // Gives the other thread time to reach its wait and take packet 4 if the port wrongly let it;
  // otherGot would then be 4.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(otherGot.load(), 0u);
  // Coming back, this thread takes the packet itself; coming back with
  // nothing there, it stops holding the other one back.
  ASSERT_TRUE(GetQueuedCompletionStatusEx(port, e, 8, &n, 0, FALSE));
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(e[0].dwNumberOfBytesTransferred, 4u);
  EXPECT_FALSE(GetQueuedCompletionStatusEx(port, e, 8, &n, 0, FALSE));
  EXPECT_EQ(WSAGetLastError(), static_cast<int>(WAIT_TIMEOUT));
  EXPECT_EQ(n, 0u);
  // Posted only after the empty take above, so the other thread may now be released for it.
  ASSERT_TRUE(PostQueuedCompletionStatus(port, 5, 0, nullptr));
  other.join();
  EXPECT_EQ(otherGot.load(), 5u);
  // The other thread ended while running: that no longer holds this one back.
  ASSERT_TRUE(PostQueuedCompletionStatus(port, 6, 0, nullptr));
  ASSERT_TRUE(GetQueuedCompletionStatusEx(port, e, 8, &n, 2000, FALSE));
  EXPECT_EQ(e[0].dwNumberOfBytesTransferred, 6u);
  CloseHandle(port);
}

// Receives queued together complete in the order the datagrams came, each
// with its own status, also when datagrams arrive while no receive waits and
// when the socket goes quiet between them.
TEST_F(Net, QueuedDatagramReceivesCompleteInOrderThroughQuietAndBusySpells) {
  SOCKADDR_IN an, bn;
  SOCKET a = BoundUdp(an), b = BoundUdp(bn);
  HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
  ASSERT_EQ(CreateIoCompletionPort(reinterpret_cast<HANDLE>(b), port, 3, 0), port);
  constexpr int kSlots = 3;
  char bufs[kSlots][8];
  WSABUF wb[kSlots];
  WSAOVERLAPPED ov[kSlots] = {};
  // Returns 0 for immediate success, otherwise the error code, with WSA_IO_PENDING meaning the
  // receive is waiting. Slot i's buffer and overlapped block may be reused each round because the
  // previous round has already collected its outcome.
  auto post = [&](int i) {
    std::memset(bufs[i], 0, sizeof bufs[i]);
    wb[i] = WSABUF{i == 2 ? 2u : 8u, bufs[i]};  // slot 2 is too small for what comes
    DWORD bytes = 0, flags = 0;
    return WSARecv(b, &wb[i], 1, &bytes, &flags, &ov[i], nullptr) == 0 ? 0 : WSAGetLastError();
  };
  auto send = [&](int seq) {
    char msg[4] = {'d', static_cast<char>('0' + seq % 10), 'x', 'y'};
    // A failed ASSERT leaves only this lambda, not the test; the missing datagram would then show
    // up as a timeout on the port.
    ASSERT_EQ(sendto(a, msg, 4, 0, reinterpret_cast<SOCKADDR*>(&bn), sizeof bn), 4);
  };
  int seq = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const bool early = round % 2 == 0;  // datagrams before the receives, or after
    if (early) {
      for (int i = 0; i < kSlots; ++i) send(seq + i);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int posted[kSlots];
    for (int i = 0; i < kSlots; ++i) {
      posted[i] = post(i);
      // The short sleep does not guarantee arrival, so pending is accepted in both kinds of round.
      // Only slot 2 may fail immediately.
      ASSERT_TRUE(posted[i] == 0 || posted[i] == WSA_IO_PENDING || (i == 2 && posted[i] == WSAEMSGSIZE))
          << posted[i];
    }
    if (!early)
      for (int i = 0; i < kSlots; ++i) send(seq + i);
    for (int i = 0; i < kSlots; ++i) {
      // Waiting for a packet here would time out. Receives that succeed at once do queue one, so
      // they are still collected below.
      if (posted[i] == WSAEMSGSIZE) continue;  // failed at once: no packet
      OVERLAPPED_ENTRY e{};
      ULONG n = 0;
      ASSERT_TRUE(GetQueuedCompletionStatusEx(port, &e, 1, &n, 2000, FALSE));
      ASSERT_EQ(e.lpOverlapped, &ov[i]);
      EXPECT_EQ(e.lpCompletionKey, 3u);
      if (i == 2) {
        EXPECT_EQ(e.Internal, static_cast<ULONG_PTR>(WSAEMSGSIZE));
      } else {
        EXPECT_EQ(e.Internal, 0u);
        EXPECT_EQ(e.dwNumberOfBytesTransferred, 4u);
        // In round 4 seq is 12, so slot 1 must hold datagram 13 and its second byte is '3'.
        EXPECT_EQ(bufs[i][1], static_cast<char>('0' + (seq + i) % 10));
      }
    }
    seq += kSlots;
  }
  OVERLAPPED_ENTRY e{};
  ULONG n = 0;
  // After 60 rounds the port must be empty; a duplicate packet, or one queued for a receive that
  // failed at once, would surface here.
  EXPECT_FALSE(GetQueuedCompletionStatusEx(port, &e, 1, &n, 20, FALSE));
  closesocket(a);
  closesocket(b);
  CloseHandle(port);
}

}  // namespace
