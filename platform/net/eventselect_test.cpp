#include "platform/net/eventselect.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace {

// A listening socket on loopback made with the C library, standing for the peer.
struct Listener {
    int fd = -1;
    std::uint16_t port = 0;
    explicit Listener(int backlog = 4)
    {
        fd = ::socket(PF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = PF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, backlog);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
    int Accept() { return ::accept(fd, nullptr, nullptr); }
};

struct Connected {
    Listener listener;
    ws::SOCKET s = ws::INVALID_SOCKET;
    int peer = -1;
    ws::WSAEVENT ev = nullptr;
    Connected()
    {
        s = ws::socket(PF_INET, SOCK_STREAM, 0);
        ws::SOCKADDR_IN a = ws::MakeAddress("127.0.0.1", listener.port);
        EXPECT_EQ(ws::connect(s, &a, 2000), 0);
        peer = listener.Accept();
        ev = ws::WSACreateEvent();
        EXPECT_EQ(ws::WSAEventSelect(s, ev, ws::FD_READ | ws::FD_WRITE | ws::FD_CLOSE), 0);
    }
    ~Connected()
    {
        if (s != ws::INVALID_SOCKET) ws::closesocket(s);
        if (peer >= 0) ::close(peer);
        ws::WSACloseEvent(ev);
    }
    long Events(ws::WSANETWORKEVENTS* ne = nullptr)
    {
        ws::WSANETWORKEVENTS local{};
        ws::WSANETWORKEVENTS& n = ne ? *ne : local;
        EXPECT_EQ(ws::WSAEnumNetworkEvents(s, ev, &n), 0);
        return n.lNetworkEvents;
    }
    void WaitDue(DWORD ms = 1000) { ws::WSAWaitForMultipleEvents(1, &ev, FALSE, ms, FALSE); }
};

TEST(EventSelect, WriteIsReportedOnceThenOnlyAfterWouldBlock)
{
    Connected c;
    EXPECT_EQ(c.Events(), ws::FD_WRITE);
    EXPECT_EQ(c.Events(), 0);
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(1, &c.ev, FALSE, 10, FALSE), ws::WSA_WAIT_TIMEOUT);

    // Fill the send buffer until the socket would block.
    std::vector<char> block(1 << 16, 'x');
    int rc;
    while ((rc = ws::send(c.s, block.data(), static_cast<int>(block.size()), 0)) > 0) {
    }
    ASSERT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK);
    EXPECT_EQ(c.Events() & ws::FD_WRITE, 0);
    // The peer drains; the write event comes back.
    std::vector<char> sink(1 << 20);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    long seen = 0;
    while (!(seen & ws::FD_WRITE) && std::chrono::steady_clock::now() < until) {
        ::recv(c.peer, sink.data(), sink.size(), MSG_DONTWAIT);
        c.WaitDue(20);
        seen |= c.Events();
    }
    EXPECT_TRUE(seen & ws::FD_WRITE);
}

TEST(EventSelect, UnreadBytesComeBeforeTheClose)
{
    Connected c;
    c.Events();
    ASSERT_EQ(::send(c.peer, "abc", 3, 0), 3);
    ::close(c.peer);
    c.peer = -1;
    c.WaitDue();
    ws::WSANETWORKEVENTS ne{};
    EXPECT_EQ(c.Events(&ne), ws::FD_READ);
    char buf[8];
    EXPECT_EQ(ws::recv(c.s, buf, sizeof buf, 0), 3);
    c.WaitDue();
    EXPECT_EQ(c.Events(&ne), ws::FD_CLOSE);
    EXPECT_EQ(ne.iErrorCode[ws::FD_CLOSE_BIT], 0);
    EXPECT_EQ(ws::recv(c.s, buf, sizeof buf, 0), 0);
    // Reported once; the event stays quiet afterwards.
    EXPECT_EQ(c.Events(), 0);
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(1, &c.ev, FALSE, 5, FALSE), ws::WSA_WAIT_TIMEOUT);
}

// The client signals its connection's event by hand when messages wait in
// its queue; a connection closed in between (a disconnect in a match, a
// channel move) must not leave the event signalled: the main loop waits on
// it between its passes, and a signalled event would turn that wait into a
// busy loop for the rest of the process.
TEST(EventSelect, ClosingTheSocketQuietsAnEventSignalledByHand)
{
    Connected c;
    c.Events();
    EXPECT_TRUE(ws::WSASetEvent(c.ev));
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(1, &c.ev, FALSE, 0, FALSE), ws::WSA_WAIT_EVENT_0);
    EXPECT_EQ(ws::closesocket(c.s), 0);
    c.s = ws::INVALID_SOCKET;
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(1, &c.ev, FALSE, 0, FALSE), ws::WSA_WAIT_TIMEOUT);
}

TEST(EventSelect, ResetIsACloseWithItsError)
{
    Connected c;
    c.Events();
    linger lg{1, 0};
    ::setsockopt(c.peer, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    ::close(c.peer);
    c.peer = -1;
    c.WaitDue();
    ws::WSANETWORKEVENTS ne{};
    EXPECT_EQ(c.Events(&ne), ws::FD_CLOSE);
    EXPECT_EQ(ne.iErrorCode[ws::FD_CLOSE_BIT], ws::WSAECONNRESET);
    // Sending to the broken connection is an error, not a signal.
    EXPECT_EQ(ws::send(c.s, "x", 1, 0), ws::SOCKET_ERROR);
}

TEST(EventSelect, ReceiveOnEmptySocketWouldBlock)
{
    Connected c;
    char b;
    EXPECT_EQ(ws::recv(c.s, &b, 1, 0), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK);
}

TEST(EventSelect, ConnectRefusedAndTimedOut)
{
    std::uint16_t freePort;
    {
        Listener l;
        freePort = l.port;
    }
    ws::SOCKET s = ws::socket(PF_INET, SOCK_STREAM, 0);
    ws::SOCKADDR_IN a = ws::MakeAddress("127.0.0.1", freePort);
    EXPECT_EQ(ws::connect(s, &a, 1000), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAECONNREFUSED);
    ws::closesocket(s);

    // A listener whose queue is full drops further handshakes: the connect
    // waits and gives up at the bound.
    Listener full(0);
    std::vector<ws::SOCKET> fillers;
    auto start = std::chrono::steady_clock::now();
    int rc = 0;
    for (int i = 0; i < 8 && rc == 0; ++i) {
        ws::SOCKET f = ws::socket(PF_INET, SOCK_STREAM, 0);
        ws::SOCKADDR_IN fa = ws::MakeAddress("127.0.0.1", full.port);
        start = std::chrono::steady_clock::now();
        rc = ws::connect(f, &fa, 200);
        fillers.push_back(f);
    }
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(rc, ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAETIMEDOUT);
    EXPECT_GE(took, std::chrono::milliseconds(190));
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    for (auto f : fillers) ws::closesocket(f);
}

TEST(EventSelect, PeerNameAndDottedForm)
{
    Connected c;
    ws::SOCKADDR_IN a{};
    ASSERT_EQ(ws::getpeername(c.s, &a), 0);
    char text[16];
    ws::inet_ntoa_r(a.sin_addr, text);
    EXPECT_STREQ(text, "127.0.0.1");
    EXPECT_EQ(ws::NetToHost16(a.sin_port), c.listener.port);
    // The local end: the loopback address and a port other than the listener's.
    ws::SOCKADDR_IN own{};
    ASSERT_EQ(ws::getsockname(c.s, &own), 0);
    ws::inet_ntoa_r(own.sin_addr, text);
    EXPECT_STREQ(text, "127.0.0.1");
    EXPECT_NE(ws::NetToHost16(own.sin_port), c.listener.port);
    EXPECT_EQ(ws::getsockname(ws::INVALID_SOCKET, &own), ws::SOCKET_ERROR);
}

}  // namespace

// Host names resolve to their first IPv4 address; what does not resolve
// reports the socket error code.
TEST(ResolveHostAddress, NamesAndDottedAddresses)
{
    struct Case {
        const char* name;
        const char* host;
        bool ok;
        std::uint32_t address; // network order
    } const cases[] = {
        {"dotted", "127.0.0.1", true, 0x0100007Fu},
        {"dotted other", "10.20.30.40", true, 0x281E140Au},
        {"localhost", "localhost", true, 0x0100007Fu},
        {"empty", "", false, 0},
        {"reserved name", "no-such-host.invalid", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t a = 0;
        int error = -1;
        EXPECT_EQ(ws::ResolveHostAddress(c.host, &a, &error), c.ok);
        if (c.ok) {
            EXPECT_EQ(a, c.address);
            EXPECT_EQ(error, 0);
        } else {
            EXPECT_TRUE(error == ws::WSAHOST_NOT_FOUND || error == ws::WSANO_DATA) << error;
        }
    }
}
