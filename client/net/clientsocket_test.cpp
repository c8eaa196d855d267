// The connection against the local test server on loopback.
#include "client/net/clientsocket.h"

#include <gtest/gtest.h>

#include <thread>

#include "client/net/nettest_util.h"

using namespace std::chrono_literals;
using nettest::FakeHost;
using nettest::Loopback;
using nettest::Pump;
using ob2test::Bytes;
using ob2test::Fault;
using ob2test::OutMessage;
using ob2test::TestServer;
using ob2test::Writer;

namespace {

class Connection : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()); }
    void TearDown() override { server.Stop(); }

    bool Connect() { return socket.ConnectAndHandshake(Loopback(server.Port())) && server.WaitForClient(10s); }
    // Waits until the panes were offered n messages in all.
    std::optional<std::uint32_t> PumpUntilOffers(std::size_t n)
    {
        return Pump(socket, [&] { return host.offers.size() >= n; });
    }

    TestServer server;
    FakeHost host;
    CClientSocket socket{&host, nettest::FastSettings()};
};

OutMessage Msg(std::uint16_t id, std::uint32_t value)
{
    Writer w;
    w.U32(value);
    return OutMessage::Make(id, w.bytes());
}

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

TEST_F(Connection, HelloGivesSeedsAndPeer)
{
    ASSERT_TRUE(Connect());
    EXPECT_EQ(socket.GetSendSeed(), 0x1234ABCDu);
    EXPECT_EQ(socket.GetRecvSeed(), 0x9E3779B9u);
    EXPECT_EQ(ws::NetToHost16(socket.GetPeerAddress().sin_port), server.Port());
    EXPECT_EQ(socket.GetLastHelloResult(), EHelloResult::Accepted);
}

struct HelloCase {
    const char* name;
    Bytes hello;
    EHelloResult expected;
};

Bytes RawHello(std::uint32_t lengthField, std::size_t bodyBytes)
{
    Writer w;
    w.U32(lengthField);
    Bytes b = w.bytes();
    b.resize(4 + bodyBytes, 0);
    return b;
}

// A hello of 13 + 2n bytes whose text has n characters.
Bytes HelloWithText(std::size_t n, std::uint16_t version = 19, std::uint8_t marker = 2, std::size_t extra = 0)
{
    Bytes h = ob2test::BuildHello(version, std::u16string(n, u'a'), 1, 2, marker);
    h.resize(h.size() + extra, 0);
    const std::uint32_t len = static_cast<std::uint32_t>(h.size() - 4);
    h[0] = static_cast<std::uint8_t>(len);
    h[1] = static_cast<std::uint8_t>(len >> 8);
    return h;
}

TEST_F(Connection, HelloCases)
{
    const HelloCase cases[] = {
        {"largest valid (1459 bytes)", HelloWithText(723), EHelloResult::Accepted},
        {"1460 bytes: read whole, one byte too many", HelloWithText(723, 19, 2, 1), EHelloResult::Malformed},
        {"length field 1461", RawHello(1461, 1461), EHelloResult::TooLong},
        {"extra byte after the end marker", HelloWithText(3, 19, 2, 1), EHelloResult::Malformed},
        {"version 19, end marker 3", HelloWithText(3, 19, 3), EHelloResult::Rejected},
        {"version 18, end marker 2", HelloWithText(3, 18, 2), EHelloResult::Rejected},
        {"text runs past the end", RawHello(6, 6), EHelloResult::Malformed},
        {"empty hello", RawHello(0, 0), EHelloResult::Malformed},
    };
    for (const HelloCase& c : cases) {
        SCOPED_TRACE(c.name);
        ob2test::ServerOptions o;
        o.rawHello = c.hello;
        server.SetOptions(o);
        const bool ok = socket.ConnectAndHandshake(Loopback(server.Port()));
        EXPECT_EQ(ok, c.expected == EHelloResult::Accepted);
        EXPECT_EQ(socket.GetLastHelloResult(), c.expected);
        EXPECT_EQ(socket.IsConnected(), ok);
        socket.Close();
        server.WaitForClientGone(2s);
    }
}

TEST_F(Connection, HelloCutOffOrSilentFails)
{
    ob2test::ServerOptions o;
    o.helloMode = ob2test::HelloMode::CloseMidHello;
    server.SetOptions(o);
    EXPECT_FALSE(socket.ConnectAndHandshake(Loopback(server.Port())));
    EXPECT_EQ(socket.GetLastHelloResult(), EHelloResult::Closed);
    server.WaitForClientGone(2s);

    o.helloMode = ob2test::HelloMode::Silence;
    server.SetOptions(o);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(socket.ConnectAndHandshake(Loopback(server.Port())));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(socket.GetLastHelloResult(), EHelloResult::Closed);
    EXPECT_FALSE(socket.IsConnected());
    // 40 waits of the settings' 50 ms, then the 41st would-block gives up
    // (well before the program's own 40 waits of 500 ms).
    EXPECT_GE(took, 40 * 50ms);
    EXPECT_LT(took, 20s);
}

TEST_F(Connection, ConnectWithoutAddressTriesTheListEntry)
{
    EXPECT_FALSE(socket.ConnectSvr(nullptr));  // empty list
    ob2test::ServerOptions o;
    o.helloVersion = 18;  // every attempt is refused
    server.SetOptions(o);
    socket.SetLoginServerList({Loopback(server.Port())});
    EXPECT_FALSE(socket.ConnectSvr(nullptr));
    server.WaitForClientGone(2s);
    EXPECT_EQ(server.ClientsAccepted(), 2);

    // With an address it logs the address and port.
    o.helloVersion = 19;
    server.SetOptions(o);
    auto addr = Loopback(server.Port());
    EXPECT_TRUE(socket.ConnectSvr(&addr));
    EXPECT_EQ(host.logs.back(), "CClientSocket::ConnectSvr() : Addr[127.0.0.1] Port[" + std::to_string(server.Port()) + "]");
}

TEST_F(Connection, KeepAliveIsAnsweredAndNotOfferedToPanes)
{
    ASSERT_TRUE(Connect());
    const std::uint32_t v = server.SendKeepAlive();
    Pump(socket, [&] { return server.KeepAlivesAnswered() == 1; });
    EXPECT_EQ(server.KeepAlivesAnswered(), 1);
    auto answer = server.WaitForMessage(1, 10s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(U32At(answer->fields, 0), v);
    EXPECT_TRUE(host.offers.empty());
}

TEST_F(Connection, ClientMessagesReachTheServerIntact)
{
    ASSERT_TRUE(Connect());
    // Small, multi-chunk and compressed messages; the server decodes them
    // with its own code.
    std::vector<std::uint8_t> big(300000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
    CSendPacket a(77);
    a.WriteU8(5);
    a.WriteString(ZXString<char16_t>(u"héllo"));
    a.WriteU64(0x0102030405060708ull);
    CSendPacket b(78);
    b.WriteBytes(big.data(), static_cast<std::uint32_t>(big.size()));
    CSendPacket c(79);
    c.WriteBytes(big.data(), 5000);
    c.Compress();
    socket.SendPacket(a);
    socket.SendPacket(b);
    socket.SendPacket(c);
    Pump(socket, [&] { return server.ReceivedCount() >= 3 || !server.LastError().empty(); });
    ASSERT_EQ(server.LastError(), "");
    auto got = server.Received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].id, 77);
    EXPECT_EQ(got[0].fields, (Bytes{5, 5, 0, 'h', 0, 0xE9, 0, 'l', 0, 'l', 0, 'o', 0, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(got[1].id, 78);
    EXPECT_EQ(got[1].fields, big);
    EXPECT_EQ(got[2].id, 79);
    EXPECT_TRUE(got[2].wholeCompressed);
    EXPECT_EQ(got[2].fields, Bytes(big.begin(), big.begin() + 5000));
}

TEST_F(Connection, PacketOverThreeReceivesIsDispatchedOnceAtItsLastByte)
{
    ASSERT_TRUE(Connect());
    Bytes wire = server.FrameNext(Msg(24, 0xCAFEBABE));
    const std::size_t cut1 = 3, cut2 = 9;
    server.SendRaw(Bytes(wire.begin(), wire.begin() + cut1));
    server.AllQueuedWritten(1s);
    Pump(socket, [] { return false; }, 50ms);
    server.SendRaw(Bytes(wire.begin() + cut1, wire.begin() + cut2));
    server.AllQueuedWritten(1s);
    Pump(socket, [] { return false; }, 50ms);
    EXPECT_TRUE(host.offers.empty());
    server.SendRaw(Bytes(wire.begin() + cut2, wire.end()));
    EXPECT_FALSE(PumpUntilOffers(1));
    Pump(socket, [] { return false; }, 30ms);
    ASSERT_EQ(host.offers.size(), 1u);
    EXPECT_EQ(host.offers[0].id, 24);
    EXPECT_EQ(U32At(host.offers[0].rest, 0), 0xCAFEBABEu);
}

TEST_F(Connection, FaultyWritesStillAssemble)
{
    ASSERT_TRUE(Connect());
    server.Send(Msg(24, 1), Fault::ByteByByte);
    server.Send(Msg(24, 2), Fault::SplitHeader42);
    server.SendTwoInOne(Msg(24, 3), Msg(25, 4));
    EXPECT_FALSE(PumpUntilOffers(4));
    ASSERT_EQ(host.offers.size(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(host.offers[i].id, i < 3 ? 24 : 25);
        EXPECT_EQ(U32At(host.offers[i].rest, 0), i + 1);
    }
}

TEST_F(Connection, BadHeadersEndTheConnection)
{
    for (Fault f : {Fault::WrongTag, Fault::OversizedBody}) {
        host.offers.clear();
        ASSERT_TRUE(Connect());
        server.Send(Msg(24, 1), f);
        auto code = Pump(socket, [] { return false; }, 10s);
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, ZEXC_CONNECTION_LOST);
        EXPECT_FALSE(socket.IsConnected());
        EXPECT_TRUE(host.offers.empty());
        server.WaitForClientGone(2s);
    }
}

TEST_F(Connection, CutOffPayloadIsALostConnection)
{
    ASSERT_TRUE(Connect());
    server.Send(Msg(24, 1), Fault::CutOffPayload);
    auto code = Pump(socket, [] { return false; }, 10s);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, ZEXC_CONNECTION_LOST);
    EXPECT_TRUE(host.offers.empty());
    EXPECT_EQ(CClientSocket::DescribeFatal(*code, host), u"<서버와의 접속이 끊어져 클라이언트를 종료합니다.>");
}

TEST_F(Connection, QueuedDataIsDispatchedBeforeThePeerClose)
{
    ASSERT_TRUE(Connect());
    server.SendTwoInOne(Msg(24, 1), Msg(25, 2));
    server.Send(Msg(26, 3));
    server.CloseAfterQueued();
    server.WaitForClientGone(2s);
    auto code = Pump(socket, [] { return false; }, 10s);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, ZEXC_CONNECTION_LOST);
    ASSERT_EQ(host.offers.size(), 3u);
    EXPECT_EQ(host.offers[2].id, 26);
}

TEST_F(Connection, LostInsideAMatchShowsTheNoticeAndDropsSends)
{
    ASSERT_TRUE(Connect());
    host.matchRunning = true;
    server.CloseAfterQueued();
    auto code = Pump(socket, [&] { return !host.matchTexts.empty(); }, 10s);
    EXPECT_FALSE(code);
    ASSERT_GE(host.matchTexts.size(), 1u);
    EXPECT_EQ(host.matchTexts[0].first, u"<서버와의 접속이 끊어졌습니다.>");
    EXPECT_EQ(host.matchTexts[0].second, 600000u);
    EXPECT_FALSE(socket.IsConnected());
    const std::uint32_t seed = socket.GetSendSeed();
    socket.SendPacket(CSendPacket(3));
    EXPECT_EQ(socket.GetSendSeed(), seed);
    EXPECT_EQ(socket.GetSendQueueLength(), 0u);
}

TEST_F(Connection, ShortReadInsideAMatchStaysAtTheCallbackBoundary)
{
    ASSERT_TRUE(Connect());
    host.matchRunning = true;
    socket.SetMatchHandler(41, [](CInPacket& p) { return static_cast<int>(p.ReadU32()); });
    server.Send(OutMessage::Make(41, {1, 2}));  // two bytes where four are read
    server.AllQueuedWritten(1s);
    bool ok = true;
    for (int i = 0; i < 200 && ok; ++i) {
        ok = socket.ReceiveInMatch();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(CClientSocket::GetLastMessageId(), 41u);
    EXPECT_FALSE(socket.IsConnected());
    ASSERT_EQ(host.matchTexts.size(), 1u);
}

TEST_F(Connection, SectionsAtTheSizeBoundary)
{
    ASSERT_TRUE(Connect());
    std::vector<std::uint32_t> plainSizes;
    socket.SetHandler(87, [&](CInPacket& p) {
        CInPacket section;
        p.ReadCompressedSection(section);
        plainSizes.push_back(section.GetReceivedLength());
        return 0;
    });
    Bytes plain(kMaxSectionSize, 0x5A);
    server.Send(OutMessage::Make(87).AppendCompressed(plain));
    EXPECT_FALSE(PumpUntilOffers(1));
    ASSERT_EQ(plainSizes.size(), 1u);
    EXPECT_EQ(plainSizes[0], kMaxSectionSize);

    plain.push_back(0x5A);
    server.Send(OutMessage::Make(87).AppendCompressed(plain));
    auto code = Pump(socket, [] { return false; }, 10s);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, static_cast<std::uint32_t>(E_FAIL));
}

TEST_F(Connection, ModalBoxInsideAHandlerLosesAndRepeatsNothing)
{
    ASSERT_TRUE(Connect());
    std::vector<std::uint32_t> order;
    bool inModal = false;
    socket.SetHandler(24, [&](CInPacket& p) {
        const std::uint32_t v = p.ReadU32();
        order.push_back(v);
        if (v == 1 && !inModal) {
            // A modal box: its loop pumps the network until the box closes.
            inModal = true;
            Pump(socket, [&] { return order.size() >= 4; }, 10s);
            inModal = false;
        }
        return 0;
    });
    server.SendTwoInOne(Msg(24, 1), Msg(24, 2));
    server.Send(Msg(24, 3));
    server.Send(Msg(24, 4));
    Pump(socket, [&] { return order.size() >= 4; });
    Pump(socket, [] { return false; }, 30ms);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(host.offers.size(), 4u);
}

TEST_F(Connection, PartialSendKeepsTheTailQueued)
{
    ASSERT_TRUE(Connect());
    // Far more than the kernel's buffers hold while the server does not read.
    server.SetReadPaused(true);
    std::vector<std::uint8_t> big(16u << 20, 0xA5);
    CSendPacket p(90);
    p.WriteBytes(big.data(), static_cast<std::uint32_t>(big.size()));
    socket.SendPacket(p);
    const std::size_t left = socket.GetSendQueueLength();
    EXPECT_GT(left, 0u);  // the rest waits for write events
    // A partly sent head chunk stays at the head as a view of its tail: the
    // bytes still queued always end with the packet's last chunk.
    socket.FlushSendQueue();
    EXPECT_EQ(socket.GetSendQueueLength(), left);
    server.SetReadPaused(false);
    Pump(socket, [&] { return server.ReceivedCount() >= 1; }, 10s);
    ASSERT_EQ(server.ReceivedCount(), 1u);
    EXPECT_EQ(server.Received()[0].fields.size(), big.size());
    EXPECT_EQ(socket.GetSendQueueLength(), 0u);
}

}  // namespace
