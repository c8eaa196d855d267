// The test server's own behaviour: clients served side by side and a
// recording with a bound.
#include "tools/testserver/testserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using ob2test::Bytes;

// A client made by hand: connects to the server and reads what it is sent.
struct RawClient {
    int fd = -1;
    explicit RawClient(std::uint16_t port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~RawClient()
    {
        if (fd >= 0) ::close(fd);
    }
    // Reads exactly n bytes, or what came within two seconds.
    Bytes Read(std::size_t n)
    {
        Bytes got;
        while (got.size() < n) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) != 1) break;
            std::uint8_t buf[4096];
            ssize_t r = ::recv(fd, buf, std::min(sizeof buf, n - got.size()), 0);
            if (r <= 0) break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }
    void Send(const Bytes& b) { ASSERT_EQ(::send(fd, b.data(), b.size(), MSG_NOSIGNAL), static_cast<ssize_t>(b.size())); }
};

Bytes Hello(const ob2test::ServerOptions& o)
{
    return ob2test::BuildHello(o.helloVersion, o.helloText, o.clientSendSeed, o.clientRecvSeed, o.helloEndMarker);
}

// A connection that never reads nor writes used to hold the server: the
// next client got no hello until it went.
TEST(TestServer, AnIdleConnectionBlocksNoOtherClient)
{
    ob2test::ServerOptions options;
    ob2test::TestServer server(options);
    ASSERT_TRUE(server.Start());
    RawClient idle(server.Port());
    ASSERT_GE(idle.fd, 0);
    ASSERT_TRUE(server.WaitForClient(2s));
    RawClient client(server.Port());
    ASSERT_GE(client.fd, 0);
    EXPECT_EQ(client.Read(Hello(options).size()), Hello(options));
    EXPECT_EQ(server.ClientsAccepted(), 2);

    // The newest connection is the current client: it is heard, and what the
    // server sends goes to it, framed with its own seed.
    client.Send(ob2test::FramePacket(ob2test::BuildBody(ob2test::OutMessage::Make(0x0207, {4, 5})),
                                     options.clientSendSeed));
    auto m = server.WaitForMessage(0x0207, 2s);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->fields, (Bytes{4, 5}));
    const ob2test::OutMessage out = ob2test::OutMessage::Make(0x0309, {1});
    const Bytes wire = ob2test::FramePacket(ob2test::BuildBody(out), options.clientRecvSeed);
    server.Send(out);
    EXPECT_EQ(client.Read(wire.size()), wire);

    // The idle one got its hello too, and its leaving is not the current
    // client's leaving.
    EXPECT_EQ(idle.Read(Hello(options).size()), Hello(options));
    ::close(idle.fd);
    idle.fd = -1;
    EXPECT_FALSE(server.WaitForClientGone(300ms));
    ::close(client.fd);
    client.fd = -1;
    EXPECT_TRUE(server.WaitForClientGone(2s));
    server.Stop();
}

TEST(TestServer, RecordingKeepsTheNewestMessagesUpToItsCap)
{
    ob2test::ServerOptions options;
    options.maxRecorded = 3;
    ob2test::TestServer server(options);
    ASSERT_TRUE(server.Start());
    RawClient client(server.Port());
    ASSERT_GE(client.fd, 0);
    std::uint32_t seed = options.clientSendSeed;
    for (std::uint16_t id = 0x0210; id < 0x0215; ++id) {
        client.Send(ob2test::FramePacket(ob2test::BuildBody(ob2test::OutMessage::Make(id)), seed));
        seed = ob2test::StepSeed(seed);
    }
    ASSERT_TRUE(server.WaitForMessage(0x0214, 2s).has_value());
    std::vector<std::uint16_t> ids;
    for (const ob2test::InMessage& m : server.Received()) ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{0x0212, 0x0213, 0x0214}));
    EXPECT_EQ(server.ReceivedCount(), 3u);
    server.Stop();
}

}  // namespace
