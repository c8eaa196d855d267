// The room list's page reader against the test server's writer and hand
// built pages, the make-room request's field order, the last page index.
#include "client/screens/lobby/roomlist.h"

#include "client/net/packet.h"
#include "client/screens/lobby/waitingroom.h"
#include "tools/testserver/computerroom.h"
#include "tools/testserver/fieldreader.h"
#include "tools/testserver/wire.h"

#include <gtest/gtest.h>

namespace {

using ob2test::Writer;

CInPacket RoomListIn(std::vector<std::uint8_t> const& body)
{
    return CInPacket::FromPayload(body.data(), body.size());
}

void RoomEntry(Writer& w, std::uint16_t number, std::uint8_t rank, std::uint8_t extra)
{
    w.U16(number).Str(u"방").U8(1).U8(0).U8(1).U8(1).U8(2).U8(7).U8(3).U32(11).U32(22).U8(0).U8(rank).U8(extra).U8(1);
    if (extra)
        w.U8(2).Raw(std::vector<std::uint8_t>(26, 9));
}

} // namespace

TEST(RoomList, ReadsTheServersPage)
{
    const ob2test::OutMessage m = ob2test::MakeRoomListPage(0);
    CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
    ASSERT_EQ(in.ReadU16(), kRoomListAnswer);
    const SRoomListPage page = ReadRoomListPage(in);
    EXPECT_EQ(page.total, 1u);
    ASSERT_EQ(page.rooms.size(), 1u);
    EXPECT_EQ(page.rooms[0].number, ob2test::kSampleRoomNumber);
    EXPECT_EQ(page.rooms[0].title, u"리그 경기 한 판 어때요?");
    EXPECT_EQ(page.rooms[0].userCount, 1);
    EXPECT_EQ(RoomCapacity(page.rooms[0].gameType, page.rooms[0].sizeIndex), 2);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

// Rooms with an extra block are read past and dropped; more than five are
// cut; the kept ones are ordered by rank marker.
TEST(RoomList, DropsExtraBlocksCutsAtFiveAndOrdersByRank)
{
    Writer w;
    w.U32(23).U16(2).U8(7);
    const std::uint8_t ranks[7] = {3, 0, 2, 1, 0, 1, 0};
    for (int i = 0; i < 7; ++i)
        RoomEntry(w, static_cast<std::uint16_t>(100 + i), ranks[i], i == 1 ? 1 : 0);
    CInPacket in = RoomListIn(w.bytes());
    const SRoomListPage page = ReadRoomListPage(in);
    EXPECT_EQ(page.page, 2);
    EXPECT_EQ(in.GetRemaining(), 0u);
    std::vector<std::uint32_t> numbers;
    for (SRoomListItem const& r : page.rooms)
        numbers.push_back(r.number);
    // 101 (extra block) dropped; the first five kept of the rest, by rank.
    EXPECT_EQ(numbers, (std::vector<std::uint32_t> {104, 103, 105, 102, 100}));
    EXPECT_EQ(page.rooms[0].roomState, 7);
    EXPECT_EQ(page.rooms[0].ownerKeyB, 22u);
    EXPECT_EQ(RoomListLastPage(page.total), 4u);
}

TEST(RoomList, ShortPageThrows)
{
    Writer w;
    w.U32(1).U16(0).U8(1).U16(5).Str(u"방");
    CInPacket in = RoomListIn(w.bytes());
    EXPECT_ANY_THROW(ReadRoomListPage(in));
}

TEST(RoomList, LastPageIndex)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 0}, {1, 0}, {5, 0}, {6, 1}, {10, 1}, {11, 2}};
    for (auto [total, last] : cases)
        EXPECT_EQ(RoomListLastPage(total), last) << total;
}

// 52 as the server reads it: title, password, friends only, mode, count,
// play time, the address, 0, the flags, 9.
TEST(RoomList, CreateRoomFieldOrder)
{
    SCreateRoomRequest r;
    r.title = u"한 판";
    r.password = u"pw";
    r.k[0] = 5;
    r.k[1] = 1;
    r.k[2] = 3;
    r.k[3] = 1;
    r.flags = 2;
    CSendPacket p(kCreateRoomRequest);
    WriteCreateRoom(p, r, 0x0100007F);
    CInPacket in(p);
    ASSERT_EQ(in.ReadU16(), kCreateRoomRequest);
    std::vector<std::uint8_t> body(in.GetRemaining());
    in.ReadBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    ob2test::Reader q(body);
    std::u16string title, password;
    std::uint8_t friends = 0, mode = 0, count = 0, time = 0, zero = 1, nine = 0;
    std::uint32_t address = 0;
    std::uint16_t flags = 0;
    ASSERT_TRUE(q.Str(title) && q.Str(password) && q.U8(friends) && q.U8(mode) && q.U8(count) && q.U8(time) &&
                q.U32(address) && q.U8(zero) && q.U16(flags) && q.U8(nine) && q.AtEnd());
    EXPECT_EQ(title, u"한 판");
    EXPECT_EQ(password, u"pw");
    EXPECT_EQ(friends, 1);
    EXPECT_EQ(mode, 5);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(time, 3);
    EXPECT_EQ(address, 0x0100007Fu);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(flags, 2);
    EXPECT_EQ(nine, 9);
}
