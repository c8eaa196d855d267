// The server's side of the World Cup PVP tournament room: the match found
// only after a preliminary entry, the room's entry only for the room
// request that follows it, the room's messages for 169, and the answers
// inside the room only while the user is in it.
#include "tools/testserver/worldcup/worldcuppvproom.h"

#include <gtest/gtest.h>

#include "tools/testserver/core/handlermessages.h"

namespace ob2test {
namespace {

std::uint16_t IdOf(const OutMessage& m) { return static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8); }

InMessage In(std::uint16_t id, Bytes fields = {})
{
    InMessage m;
    m.id = id;
    m.fields = std::move(fields);
    return m;
}

std::vector<std::uint16_t> Ids(const std::vector<Answer>& out)
{
    std::vector<std::uint16_t> ids;
    for (const Answer& a : out)
        ids.push_back(IdOf(a.message));
    return ids;
}

TEST(WorldCupPvpRoomRoad, EntryMatchRoomAndLeave)
{
    int innerCalls = 0;
    Responder road = WithWorldCupPvpRoomRoad(
        [&](const InMessage&, const auto&) {
            ++innerCalls;
            return std::vector<Answer> {};
        },
        1001, u"감독");
    const auto log = [](const std::string&) {};
    // Outside the room its ids are the other roads'.
    for (std::uint16_t id : {53, 58, 36, 54})
        EXPECT_TRUE(road(In(id), log).empty()) << id;
    EXPECT_EQ(innerCalls, 4);
    // A withdrawal finds nothing; the entry finds the match at once.
    EXPECT_TRUE(road(In(170, {1, 1}), log).empty());
    Writer entry;
    entry.U8(0).U32(1001386).U8(1).U32(0x0100007F).U32(1001386).U16(0);
    EXPECT_EQ(Ids(road(In(170, entry.bytes()), log)), (std::vector<std::uint16_t> {196}));
    EXPECT_EQ(Ids(road(In(53), log)), (std::vector<std::uint16_t> {46}));
    EXPECT_TRUE(road(In(53), log).empty()) << "once";
    EXPECT_EQ(Ids(road(In(169), log)), (std::vector<std::uint16_t> {49, 48, 48, 52, 52}));
    Writer line;
    line.Str(u"hi");
    const std::vector<Answer> echo = road(In(36, line.bytes()), log);
    ASSERT_EQ(Ids(echo), (std::vector<std::uint16_t> {32}));
    EXPECT_EQ(echo[0].message.payload, MakeRoomChatLine(1001, u"hi").payload);
    EXPECT_TRUE(road(In(36, {5, 0}), log).empty()) << "a string longer than its body";
    Writer ready;
    ready.U8(1).U32(5001).U32('N').U32(1001386).U32(0).U8(0).U32(0).U8(0).U16(0);
    // In the first room a ready stays a ready.
    EXPECT_EQ(Ids(road(In(58, ready.bytes()), log)), (std::vector<std::uint16_t> {52}));
    EXPECT_EQ(Ids(road(In(54), log)), (std::vector<std::uint16_t> {44}));
    const int before = innerCalls;
    EXPECT_TRUE(road(In(58, ready.bytes()), log).empty()) << "left: the other roads'";
    EXPECT_EQ(innerCalls, before + 1);
    // The second room: an unready is the user's state; the first ready
    // ends the round (63 with its flag set, the room to its team
    // management); a ready after it is only the state again.
    EXPECT_EQ(Ids(road(In(170, entry.bytes()), log)), (std::vector<std::uint16_t> {196}));
    EXPECT_EQ(Ids(road(In(53), log)), (std::vector<std::uint16_t> {46}));
    EXPECT_EQ(Ids(road(In(169), log)), (std::vector<std::uint16_t> {49, 48, 48, 52, 52}));
    Writer unready;
    unready.U8(0).U32(5001).U32('N').U32(1001386).U32(0).U8(0).U32(0).U8(0).U16(0);
    EXPECT_EQ(Ids(road(In(58, unready.bytes()), log)), (std::vector<std::uint16_t> {52}));
    const std::vector<Answer> first = road(In(58, ready.bytes()), log);
    ASSERT_EQ(Ids(first), (std::vector<std::uint16_t> {52, 63}));
    EXPECT_EQ(first[1].message.payload, MakeLeaveRoom(1, u"").payload);
    EXPECT_EQ(Ids(road(In(58, ready.bytes()), log)), (std::vector<std::uint16_t> {52}));
    EXPECT_EQ(Ids(road(In(54), log)), (std::vector<std::uint16_t> {44}));
}

TEST(WorldCupPvpRoomRoad, TheOpponentCarriesHisHistoryLevelAndPoints)
{
    const RoomUser o = PvpRoomOpponent();
    EXPECT_EQ(o.seat, 5);
    EXPECT_EQ(o.worldCupHistory.size(), 1u);
    const OutMessage plain = MakeRoomUserAdd(PvpRoomLocalUser(2002, u"상대감독", kPvpOpponentTeam));
    const OutMessage full = MakeRoomUserAdd(o);
    // One history entry: u32 count unchanged in width, plus u32, u16, five
    // u32, u8 and the name (u16 length and its code units).
    EXPECT_EQ(full.payload.size() - plain.payload.size(), 4u + 2u + 20u + 1u + 2u + 2u * o.worldCupHistory[0].name.size());
}

} // namespace
} // namespace ob2test
