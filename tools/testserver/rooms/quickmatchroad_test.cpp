// The quick match's road: its requests read field by field, the answers in
// their order, and the messages it leaves to the other roads.
#include "tools/testserver/rooms/quickmatchroad.h"

#include "tools/testserver/rooms/computerroom.h"

#include <string>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

std::uint16_t IdOf(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }

std::vector<std::uint16_t> Ids(const std::vector<Answer>& out)
{
    std::vector<std::uint16_t> ids;
    for (const Answer& a : out)
        ids.push_back(IdOf(a));
    return ids;
}

class QuickMatchRoadTest : public ::testing::Test {
protected:
    QuickMatchRoadTest()
    {
        road = WithQuickMatchRoad(
            [this](const InMessage& m, const std::function<void(const std::string&)>&) {
                forwarded.push_back(m.id);
                return std::vector<Answer> {};
            },
            1001, u"박감독", 20);
    }
    std::vector<Answer> Send(std::uint16_t id, Bytes fields)
    {
        InMessage m;
        m.id = id;
        m.fields = std::move(fields);
        return road(m, [this](const std::string& line) { lines.push_back(line); });
    }
    static Bytes NextMatch(std::uint8_t kind)
    {
        Writer w;
        w.U16(7).U16(1).U16(2).U8(kind);
        return w.bytes();
    }
    static Bytes Ready(std::uint8_t ready)
    {
        Writer w;
        w.U8(ready).U32(1001).U32(78).U32(20).U32(1).U8(0).U32(0).U8(0).U16(0);
        return w.bytes();
    }
    Responder road;
    std::vector<std::uint16_t> forwarded;
    std::vector<std::string> lines;
};

TEST_F(QuickMatchRoadTest, TheRequestsAreReadWholeOrRefused)
{
    auto q = ReadNextMatchRequest(NextMatch(1));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->day, 7);
    EXPECT_EQ(q->round, 1);
    EXPECT_EQ(q->group, 2);
    EXPECT_EQ(q->kind, 1);
    Bytes longer = NextMatch(0);
    longer.push_back(0);
    EXPECT_FALSE(ReadNextMatchRequest(longer));
    EXPECT_FALSE(ReadNextMatchRequest({7, 0, 1, 0, 2, 0}));
    auto r = ReadQuickRoomRequest({1, 0x7f, 0, 0, 1});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mode, 1);
    EXPECT_EQ(r->address, 0x0100007Fu);
    EXPECT_FALSE(ReadQuickRoomRequest({1, 0x7f, 0, 0}));
}

TEST_F(QuickMatchRoadTest, TheLeaguesRequestRunsToTheMatchStart)
{
    EXPECT_EQ(Ids(Send(84, NextMatch(0))), (std::vector<std::uint16_t> {78}));
    EXPECT_EQ(Ids(Send(76, {1, 0x7f, 0, 0, 1})), (std::vector<std::uint16_t> {46, 49, 48, 48, 52}));
    EXPECT_EQ(Ids(Send(58, Ready(1))), (std::vector<std::uint16_t> {52, 65}));
    // The second ready report (with the kick takers) prepares nothing again.
    EXPECT_EQ(Ids(Send(58, Ready(1))), (std::vector<std::uint16_t> {52}));
    EXPECT_EQ(Ids(Send(65, Bytes(40, 0))), (std::vector<std::uint16_t> {66}));
    EXPECT_EQ(Ids(Send(66, {1})), (std::vector<std::uint16_t> {163, 160}));
    EXPECT_TRUE(Send(66, {1}).empty()) << "the match starts once";
    EXPECT_TRUE(forwarded.empty()) << "the quick match's messages stay on this road";
}

TEST_F(QuickMatchRoadTest, ACupDaysRoomIsTheCupMatchsWithACupOpponent)
{
    Responder cup = WithQuickMatchRoad([](const InMessage&, const std::function<void(const std::string&)>&) {
        return std::vector<Answer> {};
    }, 1001, u"박감독", 20, 1001364);
    auto log = [this](const std::string& line) { lines.push_back(line); };
    auto send = [&](Responder& road, std::uint16_t id, Bytes fields) {
        InMessage m;
        m.id = id;
        m.fields = std::move(fields);
        return road(m, log);
    };
    const Bytes room {1, 0x7f, 0, 0, 1};
    // A league day's room is the plain one against the league's computer.
    EXPECT_EQ(Ids(send(cup, 84, NextMatch(0))), (std::vector<std::uint16_t> {78}));
    std::vector<Answer> out = send(cup, 76, room);
    ASSERT_EQ(Ids(out), (std::vector<std::uint16_t> {46, 49, 48, 48, 52}));
    auto roomNumber = [](Answer const& a) {
        Bytes const& b = a.message.payload;
        return static_cast<std::uint32_t>(b[2] | b[3] << 8 | b[4] << 16 | b[5] << 24);
    };
    EXPECT_EQ(roomNumber(out[1]), kQuickMatchRoom);
    // A cup day's: outside the multi-play lobby, of game type 1 with the
    // world-cup fields, against the cup opponent. (49: id 2, room 4, four
    // bytes, two empty texts 2 + 2, host, ball and stadium 4 each, weather
    // 1, difficulty 4, 2 + 1 + 1: the lobby flag at 35; six flags and the
    // region: the game type at 46.)
    EXPECT_EQ(Ids(send(cup, 84, NextMatch(1))), (std::vector<std::uint16_t> {78}));
    out = send(cup, 76, room);
    ASSERT_EQ(Ids(out), (std::vector<std::uint16_t> {46, 49, 48, 48, 52}));
    EXPECT_EQ(roomNumber(out[1]), kCupMatchRoom);
    Bytes const& info = out[1].message.payload;
    ASSERT_EQ(info.size(), 46u + 1 + 2 + 12 + 4 + 44);
    EXPECT_EQ(info[35], 0) << "not of the multi-play lobby";
    EXPECT_EQ(info[46], 1);
    Bytes const& away = out[3].message.payload;
    std::uint32_t team = 0;
    for (int b = 0; b < 4; ++b)
        team |= static_cast<std::uint32_t>(away[16 + static_cast<std::size_t>(b)]) << (8 * b);
    EXPECT_EQ(team, 1001364u);
    // Without a cup opponent a cup day's room is the plain one.
    EXPECT_EQ(Ids(Send(84, NextMatch(1))), (std::vector<std::uint16_t> {78}));
    EXPECT_EQ(roomNumber(Send(76, room)[1]), kQuickMatchRoom);
}

TEST_F(QuickMatchRoadTest, OtherScreensMessagesGoOn)
{
    // The single-player World Cup's 84 (kind 3) is its road's.
    EXPECT_TRUE(Send(84, NextMatch(3)).empty());
    EXPECT_TRUE(Send(76, {1, 0x7f, 0, 0, 1}).empty());
    EXPECT_TRUE(Send(58, Ready(1)).empty());
    EXPECT_TRUE(Send(65, {}).empty());
    EXPECT_EQ(forwarded, (std::vector<std::uint16_t> {84, 76, 58, 65}));
}

TEST_F(QuickMatchRoadTest, JoinsByNumberAreAnsweredAndOtherJoinsGoOn)
{
    EXPECT_EQ(Send(55, {0xB1, 0x04, 0, 0})[0].message.payload, (Bytes {50, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xB1, 0x04, 0, 0}));
    EXPECT_EQ(Send(55, {0xB2, 0x04, 0, 0})[0].message.payload[2], 0) << "no room 1202";
    Writer join;
    join.U32(0).U8(0).U8(0).U8(0).U8(0).U8(77).U32(0x0100007F).U16(1201).Str(u"pw").U8(0).U32(8).U32(0).U32(0);
    auto q = ReadRoomJoinRequest(join.bytes());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->number, 1201);
    EXPECT_EQ(q->password, u"pw");
    EXPECT_EQ(Ids(Send(53, join.bytes())), (std::vector<std::uint16_t> {46}));
    // The automatic match's join (a room key, number 0) is the room road's.
    Writer automatic;
    automatic.U32(7001).U8(0).U8(0).U8(0).U8(0).U8(77).U32(0).U16(0).Str(u"").U8(0).U32(8).U32(0).U32(0);
    EXPECT_TRUE(Send(53, automatic.bytes()).empty());
    EXPECT_EQ(forwarded, (std::vector<std::uint16_t> {53}));
}

TEST_F(QuickMatchRoadTest, TheAnswersCarryTheirFields)
{
    const OutMessage a = MakeNextMatchAnswer(1, 1);
    EXPECT_EQ(a.payload, (Bytes {78, 0, 1, 1}));
    const OutMessage s = MakeSoloMatchStart(u"A", 5, 1);
    EXPECT_EQ(s.payload, (Bytes {163, 0, 0, 1, 0, 'A', 0, 5, 1}));
}

}  // namespace
}  // namespace ob2test
