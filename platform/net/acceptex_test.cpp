#include "platform/net/winsock.h"

#include "platform/base/handles.h"
#include "platform/base/lasterror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A listening socket on loopback with its accept extension, its completion
// port (key 40) and one client socket per test.
class AcceptEx : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(WSAStartup(0x0202, &data_), 0);
    listen_ = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    SOCKADDR_IN a = Loopback();
    ASSERT_EQ(bind(listen_, reinterpret_cast<SOCKADDR*>(&a), sizeof a), 0);
    int len = sizeof address_;
    ASSERT_EQ(getsockname(listen_, reinterpret_cast<SOCKADDR*>(&address_), &len), 0);
    ASSERT_EQ(listen(listen_, 16), 0);
    port_ = CreateIoCompletionPort(reinterpret_cast<HANDLE>(listen_), nullptr, 40, 1);
    ASSERT_NE(port_, nullptr);
    WSAEXTENSIONID id = WSAID_ACCEPTEX;
    DWORD got = 0;
    ASSERT_EQ(WSAIoctl(listen_, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &acceptEx_, sizeof acceptEx_,
                       &got, nullptr, nullptr),
              0);
    EXPECT_EQ(got, sizeof acceptEx_);
    id = WSAID_GETACCEPTEXSOCKADDRS;
    ASSERT_EQ(WSAIoctl(listen_, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &addresses_, sizeof addresses_,
                       &got, nullptr, nullptr),
              0);
  }
  void TearDown() override {
    CloseHandle(port_);
    WSACleanup();
  }
  static SOCKADDR_IN Loopback() {
    SOCKADDR_IN a{};
    a.sin_family = AF_INET;
    InetPtonA(AF_INET, "127.0.0.1", &a.sin_addr);
    return a;
  }
  static SOCKET Stream() { return WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED); }
  // Starts an accept into a fresh socket with 512 bytes of first data.
  SOCKET StartAccept(WSAOVERLAPPED& ov) {
    SOCKET s = Stream();
    DWORD bytes = 0;
    EXPECT_FALSE(acceptEx_(listen_, s, buffer_, 512, 32, 32, &bytes, &ov));
    EXPECT_EQ(WSAGetLastError(), WSA_IO_PENDING);
    return s;
  }
  SOCKET Client() {
    SOCKET c = Stream();
    EXPECT_EQ(connect(c, reinterpret_cast<SOCKADDR*>(&address_), sizeof address_), 0);
    return c;
  }
  WSADATA data_{};
  SOCKET listen_ = INVALID_SOCKET;
  SOCKADDR_IN address_{};
  HANDLE port_ = nullptr;
  LPFN_ACCEPTEX acceptEx_ = nullptr;
  LPFN_GETACCEPTEXSOCKADDRS addresses_ = nullptr;
  char buffer_[576] = {};
};

// The accept completes on the listening socket's port once the first data
// is in, into the socket the caller made; that socket then carries the link.
TEST_F(AcceptEx, CompletesWithFirstDataAndBothAddressesIntoTheGivenSocket) {
  WSAOVERLAPPED ov{};
  SOCKET accepted = StartAccept(ov);
  DWORD got = 0;
  ULONG_PTR key = 0;
  WSAOVERLAPPED* done = nullptr;
  SOCKET c = Client();
  // Connected but silent: the accept waits for data.
  EXPECT_FALSE(GetQueuedCompletionStatus(port_, &got, &key, &done, 50));
  EXPECT_EQ(done, nullptr);
  ASSERT_EQ(send(c, "hello", 5, 0), 5);
  ASSERT_TRUE(GetQueuedCompletionStatus(port_, &got, &key, &done, 2000));
  EXPECT_EQ(done, &ov);
  EXPECT_EQ(key, 40u);
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(std::memcmp(buffer_, "hello", 5), 0);
  SOCKADDR* local = nullptr;
  SOCKADDR* remote = nullptr;
  int localLength = 0, remoteLength = 0;
  addresses_(buffer_, 512, 32, 32, &local, &localLength, &remote, &remoteLength);
  EXPECT_EQ(local, reinterpret_cast<SOCKADDR*>(buffer_ + 512));
  EXPECT_EQ(remote, reinterpret_cast<SOCKADDR*>(buffer_ + 544));
  EXPECT_EQ(localLength, 16);
  EXPECT_EQ(reinterpret_cast<SOCKADDR_IN*>(local)->sin_port, address_.sin_port);
  SOCKADDR_IN clientName{};
  int len = sizeof clientName;
  getsockname(c, reinterpret_cast<SOCKADDR*>(&clientName), &len);
  EXPECT_EQ(reinterpret_cast<SOCKADDR_IN*>(remote)->sin_port, clientName.sin_port);

  // The accept socket's own handle carries the connection, both ways, and
  // its own completions go to its own key.
  ASSERT_EQ(CreateIoCompletionPort(reinterpret_cast<HANDLE>(accepted), port_, 41, 0), port_);
  char more[8] = {};
  WSABUF wb{sizeof more, more};
  WSAOVERLAPPED rov{};
  DWORD bytes = 0, flags = 0;
  WSARecv(accepted, &wb, 1, &bytes, &flags, &rov, nullptr);
  ASSERT_EQ(send(c, "next", 4, 0), 4);
  ASSERT_TRUE(GetQueuedCompletionStatus(port_, &got, &key, &done, 2000));
  EXPECT_EQ(done, &rov);
  EXPECT_EQ(key, 41u);
  EXPECT_EQ(std::string(more, got), "next");
  ASSERT_EQ(send(accepted, "back", 4, 0), 4);
  char echo[4];
  ASSERT_EQ(recv(c, echo, 4, 0), 4);
  EXPECT_EQ(std::memcmp(echo, "back", 4), 0);
  closesocket(c);
  closesocket(accepted);
  closesocket(listen_);
}

// A client that connects and closes without sending ends the accept with no
// data; accepts queued behind it take the next connections in order.
TEST_F(AcceptEx, ClientClosingWithoutDataEndsTheAcceptWithZeroBytes) {
  WSAOVERLAPPED first{}, second{};
  SOCKET a1 = StartAccept(first);
  char other[576];
  SOCKET a2 = Stream();
  DWORD bytes = 0;
  EXPECT_FALSE(acceptEx_(listen_, a2, other, 512, 32, 32, &bytes, &second));
  SOCKET c = Client();
  closesocket(c);
  DWORD got = 99;
  ULONG_PTR key = 0;
  WSAOVERLAPPED* done = nullptr;
  ASSERT_TRUE(GetQueuedCompletionStatus(port_, &got, &key, &done, 2000));
  EXPECT_EQ(done, &first);
  EXPECT_EQ(got, 0u);
  SOCKET c2 = Client();
  send(c2, "x", 1, 0);
  ASSERT_TRUE(GetQueuedCompletionStatus(port_, &got, &key, &done, 2000));
  EXPECT_EQ(done, &second);
  EXPECT_EQ(got, 1u);
  closesocket(c2);
  closesocket(a1);
  closesocket(a2);
  closesocket(listen_);
}

TEST_F(AcceptEx, ClosingTheListeningSocketAbortsItsAccepts) {
  WSAOVERLAPPED ov{};
  SOCKET accepted = StartAccept(ov);
  closesocket(listen_);
  DWORD got = 0;
  ULONG_PTR key = 0;
  WSAOVERLAPPED* done = nullptr;
  EXPECT_FALSE(GetQueuedCompletionStatus(port_, &got, &key, &done, 2000));
  EXPECT_EQ(done, &ov);
  EXPECT_EQ(WSAGetLastError(), WSA_OPERATION_ABORTED);
  closesocket(accepted);
}

TEST_F(AcceptEx, RefusesWhatCannotBeAnAccept) {
  WSAOVERLAPPED ov{};
  DWORD bytes = 0;
  // An unknown extension.
  WSAEXTENSIONID unknown = WSAID_ACCEPTEX;
  unknown.Data1 ^= 1;
  void* f = nullptr;
  EXPECT_EQ(WSAIoctl(listen_, SIO_GET_EXTENSION_FUNCTION_POINTER, &unknown, sizeof unknown, &f, sizeof f, &bytes,
                     nullptr, nullptr),
            SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  // A socket that is not listening, an accept socket already connected, and
  // address slots without their 16 spare bytes.
  SOCKET notListening = Stream();
  SOCKET fresh = Stream();
  EXPECT_FALSE(acceptEx_(notListening, fresh, buffer_, 0, 32, 32, &bytes, &ov));
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  SOCKET c = Client();
  EXPECT_FALSE(acceptEx_(listen_, c, buffer_, 0, 32, 32, &bytes, &ov));
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  EXPECT_FALSE(acceptEx_(listen_, fresh, buffer_, 0, 16, 32, &bytes, &ov));
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  // Without a data length the accept ends with the connection, at once when
  // one is waiting (the client above), and still reports to the port.
  EXPECT_TRUE(acceptEx_(listen_, fresh, buffer_, 0, 32, 32, &bytes, &ov));
  EXPECT_EQ(bytes, 0u);
  DWORD got = 0;
  ULONG_PTR key = 0;
  WSAOVERLAPPED* done = nullptr;
  ASSERT_TRUE(GetQueuedCompletionStatus(port_, &got, &key, &done, 2000));
  EXPECT_EQ(done, &ov);
  closesocket(c);
  closesocket(fresh);
  closesocket(notListening);
  closesocket(listen_);
}

}  // namespace
