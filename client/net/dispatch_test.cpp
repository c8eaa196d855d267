// The two dispatchers on packets built in memory (no socket).
#include <gtest/gtest.h>

#include "client/core/app/servertime.h"
#include "client/core/framework/zexception.h"
#include "client/net/clientsocket.h"
#include "client/net/messagetable.h"
#include "client/net/nettest_util.h"

namespace {

using nettest::FakeHost;

class Dispatch : public ::testing::Test {
protected:
    FakeHost host;
    CClientSocket socket{&host};

    static CInPacket Packet(std::uint16_t id, std::initializer_list<std::uint8_t> fields = {})
    {
        CSendPacket p(id);
        for (std::uint8_t b : fields) p.WriteU8(b);
        return CInPacket(p);
    }
};

TEST_F(Dispatch, TablesHoldTheirRows)
{
    EXPECT_EQ(kLobbyTableRows, 166u);
    EXPECT_EQ(kMatchTableRows, 19u);
    for (std::size_t i = 1; i < kLobbyTableRows; ++i) EXPECT_LT(kLobbyTable[i - 1].id, kLobbyTable[i].id);
    for (std::size_t i = 1; i < kMatchTableRows; ++i) EXPECT_LT(kMatchTable[i - 1].id, kMatchTable[i].id);
    EXPECT_FALSE(socket.SetHandler(83, [](CInPacket&) { return 0; }));  // no lobby entry
    EXPECT_FALSE(socket.SetHandler(354, [](CInPacket&) { return 0; }));
    EXPECT_TRUE(socket.SetHandler(24, [](CInPacket&) { return 0; }));
}

TEST_F(Dispatch, EmptyPayloadIsDropped)
{
    CInPacket empty((CSendPacket()));
    EXPECT_EQ(socket.OnPacket(empty), 0);
    EXPECT_EQ(socket.OnPacketInMatch(empty), 0);
    EXPECT_TRUE(host.offers.empty());
}

TEST_F(Dispatch, OfferedMessagesReachThePanesRewound)
{
    host.paneAnswer = 7;
    // 220 kind 21 reads two u32 inline; the pane reads them again.
    CInPacket p = Packet(220, {21, 1, 0, 0, 0, 2, 0, 0, 0});
    EXPECT_EQ(socket.OnPacket(p), 7);
    ASSERT_EQ(host.offers.size(), 1u);
    EXPECT_EQ(host.offers[0].id, 220);
    EXPECT_EQ(host.offers[0].rest.size(), 9u);
    EXPECT_EQ(CClientSocket::GetLastMessageId(), 220u);

    // A registered handler that reads; the panes still see every field.
    int seen = 0;
    socket.SetHandler(24, [&](CInPacket& in) {
        seen = in.ReadU8();
        return 55;
    });
    CInPacket q = Packet(24, {9, 8});
    EXPECT_EQ(socket.OnPacket(q), 7);
    EXPECT_EQ(seen, 9);
    EXPECT_EQ(host.offers.back().rest, (std::vector<std::uint8_t>{9, 8}));

    // Without a pane manager nothing is offered.
    host.panes = false;
    CInPacket r = Packet(93);
    EXPECT_EQ(socket.OnPacket(r), 0);
    EXPECT_EQ(host.offers.size(), 2u);
}

TEST_F(Dispatch, IdsWithoutEntriesGoStraightToThePanes)
{
    for (std::uint16_t id : {83, 354, 1000}) {
        CInPacket p = Packet(id, {1});
        socket.OnPacket(p);
        EXPECT_EQ(host.offers.back().id, id);
    }
    EXPECT_EQ(host.offers.size(), 3u);
}

TEST_F(Dispatch, ConsumedRowsAreNotOffered)
{
    socket.SetHandler(79, [](CInPacket&) { return 42; });
    socket.SetHandler(179, [](CInPacket&) { return 0; });
    CInPacket a = Packet(79), b = Packet(179), c = Packet(265);
    EXPECT_EQ(socket.OnPacket(a), 42);
    EXPECT_EQ(socket.OnPacket(b), 1);
    EXPECT_EQ(socket.OnPacket(c), 1);
    EXPECT_TRUE(host.offers.empty());
}

TEST_F(Dispatch, ServerMoveHandlersComeFirst)
{
    int result = 0;
    socket.SetServerMoveHandler(11, [&](CInPacket& p) {
        p.ReadU8();
        return result;
    });
    CInPacket a = Packet(11, {1, 2});
    EXPECT_EQ(socket.OnPacket(a), 0);
    ASSERT_EQ(host.offers.size(), 1u);
    EXPECT_EQ(host.offers[0].readPos, a.GetReadPos() - 0);  // rewound to just after the id
    EXPECT_EQ(host.offers[0].rest.size(), 2u);
    result = 1;
    CInPacket b = Packet(11, {1, 2});
    EXPECT_EQ(socket.OnPacket(b), 1);
    EXPECT_EQ(host.offers.size(), 1u);
}

TEST_F(Dispatch, ShortReadNamesTheMessage)
{
    socket.SetHandler(118, [](CInPacket& p) {
        std::uint8_t block[168];
        p.ReadBytes(block, sizeof block);
        return 0;
    });
    CInPacket p = Packet(118, {1, 2, 3});
    std::uint32_t code = 0;
    try {
        socket.OnPacket(p);
    } catch (const ZException& e) {
        code = e.GetCode();
    }
    EXPECT_EQ(code, 38u);
    EXPECT_EQ(CClientSocket::DescribeFatal(code, host), u"<서버와의 접속이 끊어져 클라이언트를 종료합니다.> : 118");
    EXPECT_TRUE(host.offers.empty());
}

// A handler that finds the league information wrong ends the client with
// that error's text, never an empty box; so does an unknown code.
TEST_F(Dispatch, EveryFatalCodeHasAText)
{
    socket.SetHandler(118, [](CInPacket&) -> int { throw ZException(ZEXC_BAD_DATA); });
    CInPacket p = Packet(118, {1});
    std::uint32_t thrown = 0;
    try {
        socket.OnPacket(p);
    } catch (const ZException& e) {
        thrown = e.GetCode();
    }
    struct Case {
        std::uint32_t code;
        std::u16string text;
    } const cases[] = {
        {thrown, u"<잘못된 리그 정보입니다.>"},
        {0xE8001001u, u"<서버에 접속할 수 없습니다.>"},
        {0xE8001002u, u"<서버와의 접속이 끊어져 클라이언트를 종료합니다.>"},
        {0x80004005u, u"error code : -2147467259"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CClientSocket::DescribeFatal(c.code, host), c.text) << std::hex << c.code;
}

TEST_F(Dispatch, InMatch)
{
    socket.SetMatchHandler(12, [](CInPacket& p) { return p.ReadU8() + 100; });
    socket.SetMatchHandler(17, [](CInPacket&) { return 5; });
    CInPacket a = Packet(12, {3}), b = Packet(17), c = Packet(83, {1});
    EXPECT_EQ(socket.OnPacketInMatch(a), 103);
    EXPECT_EQ(socket.OnPacketInMatch(b), 0);
    EXPECT_EQ(socket.OnPacketInMatch(c), 1);
    EXPECT_EQ(c.GetRemaining(), 1u);  // 83 reads nothing
    CInPacket d = Packet(354), e = Packet(24, {1});
    EXPECT_EQ(socket.OnPacketInMatch(d), 0);
    EXPECT_EQ(socket.OnPacketInMatch(e), 0);
    EXPECT_TRUE(host.offers.empty());  // nothing goes to the panes in a match

    // 48 removes a room user only in mode 6 with kind 2.
    CInPacket m1 = Packet(48, {2, 7, 0, 0, 0});
    socket.OnPacketInMatch(m1);
    EXPECT_TRUE(host.removedUsers.empty());
    host.gameMode = 6;
    CInPacket m2 = Packet(48, {2, 7, 0, 0, 0}), m3 = Packet(48, {1});
    socket.OnPacketInMatch(m2);
    socket.OnPacketInMatch(m3);
    EXPECT_EQ(host.removedUsers, (std::vector<std::uint32_t>{7}));

    // 355 is out of bounds: logged, and the connection is dropped.
    host.matchRunning = true;
    CInPacket f = Packet(355);
    EXPECT_EQ(socket.OnPacketInMatch(f), 0);
    EXPECT_EQ(host.logs.back(), "InterClient packet type out of bound [355] NUM_IC[355]");
    EXPECT_EQ(host.matchTexts.size(), 1u);
    host.matchRunning = false;
    CInPacket g = Packet(355);
    EXPECT_THROW(socket.OnPacketInMatch(g), ZException);
}

// 338 sets the kept server clock, then is offered to the panes; a body that
// ends early is a lost connection and leaves the clock as it was.
TEST_F(Dispatch, ServerClockMessageSetsTheKeptTime)
{
    const std::initializer_list<std::uint8_t> time = {0xEA, 0x07, 12, 0, 3, 0, 16, 0, 21, 0, 30, 0, 5, 0, 0xF4, 0x01};
    CInPacket p = Packet(338, time);
    EXPECT_EQ(socket.OnPacket(p), 0);
    SYSTEMTIME now {};
    GetServerTime(now);
    EXPECT_EQ(now.wYear, 2026);
    EXPECT_EQ(now.wMonth, 12);
    EXPECT_EQ(now.wDayOfWeek, 3);
    EXPECT_EQ(now.wDay, 16);
    EXPECT_EQ(now.wHour, 21);
    EXPECT_EQ(now.wMinute, 30);
    EXPECT_EQ(now.wSecond, 5);
    EXPECT_EQ(now.wMilliseconds, 500);
    ASSERT_EQ(host.offers.size(), 1u);
    EXPECT_EQ(host.offers[0].rest.size(), 16u);

    CInPacket cut = Packet(338, {0xE9, 0x07, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
    EXPECT_THROW(socket.OnPacket(cut), ZException);
    GetServerTime(now);
    EXPECT_EQ(now.wYear, 2026);
    EXPECT_EQ(now.wMonth, 12);
}

}  // namespace
