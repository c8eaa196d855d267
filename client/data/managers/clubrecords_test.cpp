// The club records read from bytes written field by field, their copies,
// sort keys and containers.
#include "client/data/managers/clubrecords.h"

#include "client/ui/common/handlertest_util.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <string>

using namespace Club;

namespace {

// The length comes from GetLength, so a comparison covers the whole string instead of stopping at
// a null character.
std::u16string U(const ZXStringW& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength())); }

// Reads back exactly the bytes a test wrote, with the written length as the end of the message, so
// a missing field shows up as a short read.
CInPacket In(const CSendPacket& out) { return CInPacket::FromPayload(out.GetPayload(), out.GetLength()); }

// Writes the eight 16-bit words of a SYSTEMTIME in member order. Only year and day vary; the month
// is fixed at 3 and the day of week at 0. WriteTime(out, 2010, 17) therefore reads back with wYear
// 2010, wDay 17 and wMilliseconds 400.
void WriteTime(CSendPacket& out, WORD year, WORD day)
{
    const WORD f[8] = {year, 3, 0, day, 10, 20, 30, 400};
    for (WORD v : f)
        out.WriteU16(v);
}

// Writes one league entry: thirteen values, a date, a name and the closing value 99. Each value is
// first plus its index except the one at index 3, so passing another first makes two records with
// the same key distinguishable.
void WriteLeagueRecord(CSendPacket& out, std::uint32_t key, const char16_t* name, std::uint32_t first = 1)
{
    // The value at index 3 is the one the league's map is keyed by; the lookups of 7 and 8 below
    // depend on it.
    for (std::uint32_t i = 0; i < 13; ++i)
        out.WriteU32(i == 3 ? key : first + i);
    WriteTime(out, 2011, 5);
    out.WriteString(name, std::char_traits<char16_t>::length(name));
    out.WriteU32(99);
}

} // namespace

TEST(ClubRecords, ClubInfoInWireOrder)
{
    // The numbers differ from field to field, so two fields read in swapped order cannot pass
    // unnoticed.
    CSendPacket out;
    out.WriteU32(12);
    out.WriteString(u"Lions", 5);
    for (std::uint32_t v : {3u, 4u, 5u, 6u})
        out.WriteU32(v);
    out.WriteString(u"boss", 4);
    out.WriteU32(8);
    out.WriteU32(9);
    out.WriteString(u"intro", 5);
    out.WriteString(u"notice", 6);
    WriteTime(out, 2010, 17);
    out.WriteU32(777);
    out.WriteU32(0xC0FFEE); // what follows the record

    SClubInfo club;
    // A fresh record has row -1 and counts as no club until a read gives it an id.
    EXPECT_EQ(club.row, -1);
    EXPECT_FALSE(club.Exists());
    CInPacket in = In(out);
    ReadClubInfo(in, club);
    EXPECT_EQ(club.clubId, 12u);
    EXPECT_TRUE(club.Exists());
    EXPECT_EQ(U(club.name), u"Lions");
    EXPECT_EQ(club.mark[0], 3u);
    EXPECT_EQ(club.mark[3], 6u);
    EXPECT_EQ(U(club.leaderName), u"boss");
    EXPECT_EQ(club.memberCount, 8u);
    EXPECT_EQ(club.value, 9u);
    EXPECT_EQ(U(club.introduction), u"intro");
    EXPECT_EQ(U(club.notice), u"notice");
    EXPECT_EQ(club.founded.wYear, 2010);
    EXPECT_EQ(club.founded.wDay, 17);
    EXPECT_EQ(club.founded.wMilliseconds, 400);
    EXPECT_EQ(club.leaderUserNo, 777u);
    // This marker only comes out right if ReadClubInfo consumed its own bytes exactly; one field
    // too many or too few would shift it.
    EXPECT_EQ(in.ReadU32(), 0xC0FFEEu);
    // The marks hold 3, 4, 5 and 6, so the 5 in the path matches mark[2].
    EXPECT_EQ(U(club.InsigniaImage()), u"club\\new\\insignia_5");

    // The copy takes every field after the list-row base, the row included.
    club.row = 4;
    SClubInfo copy;
    // This text belongs to the list-row base. It is set before the copy to show that CopyClubInfo
    // leaves the target's own base text alone.
    copy.text = u"row text";
    CopyClubInfo(club, copy);
    EXPECT_EQ(copy.row, 4);
    EXPECT_EQ(U(copy.notice), u"notice");
    EXPECT_EQ(copy.leaderUserNo, 777u);
    EXPECT_EQ(copy.text, u"row text");

    // Only the online count sorts.
    EXPECT_EQ(GetSortKey(club, 1).number, 8);
    // Kind 0 means the key's number counts and kind 1 means its text does. Keys without a sortable
    // column give kind 1 with an empty text.
    EXPECT_EQ(GetSortKey(club, 1).kind, 0);
    EXPECT_EQ(GetSortKey(club, 0).kind, 1);
    EXPECT_TRUE(GetSortKey(club, 2).text.IsEmpty());

    // A club id with its top bit set is no club.
    club.clubId = 0x80000000u;
    EXPECT_FALSE(club.Exists());
}

TEST(ClubRecords, MemberInfoSkipsTheFieldsOffTheWire)
{
    CSendPacket out;
    for (std::uint32_t v : {1u, 2u, 3u, 4u})
        out.WriteU32(v);
    out.WriteString(u"kim", 3);
    for (std::uint32_t v : {5u, 6u, 7u, 8u})
        out.WriteU32(v);
    out.WriteU32(9); // the value after the gap
    WriteTime(out, 2009, 1);
    WriteTime(out, 2010, 2);
    WriteTime(out, 2011, 3);
    // The free data is written by its own Write, so this test ties the member's read to that
    // layout without spelling it out.
    FreeData free;
    free.id = 70;
    free.text = u"free";
    free.flag = 1;
    free.Write(out);
    out.WriteU32(10);
    out.WriteU32(1); // online
    out.WriteU32(11);
    out.WriteString(u"memo", 4);
    out.WriteU32(12);
    out.WriteU32(13);
    out.WriteU32(0xC0FFEE); // what follows the record

    SClubMemberInfo m;
    // These two are set beforehand because the message does not carry them: ReadMemberInfo has to
    // step over them in the record without consuming bytes or clearing them.
    m.gap = 55;
    m.screenTexts[0] = u"screen";
    CInPacket in = In(out);
    ReadMemberInfo(in, m);
    EXPECT_EQ(in.ReadU32(), 0xC0FFEEu) << "the read ends after the record";
    EXPECT_EQ(m.row, -1);
    // The user id is the third of the four leading values 1 to 4.
    EXPECT_EQ(m.UserId(), 3u);
    EXPECT_EQ(U(m.name), u"kim");
    EXPECT_EQ(m.values[3], 8u);
    EXPECT_EQ(m.gap, 55u) << "not on the wire";
    EXPECT_EQ(m.afterGap, 9u);
    EXPECT_EQ(m.dates[1].wYear, 2010);
    EXPECT_EQ(m.dates[2].wDay, 3);
    EXPECT_EQ(m.freeData.id, 70);
    EXPECT_EQ(U(m.freeData.text), u"free");
    EXPECT_EQ(m.value, 10u);
    EXPECT_EQ(m.online, 1u);
    EXPECT_EQ(m.value2, 11u);
    EXPECT_EQ(U(m.text), u"memo");
    EXPECT_EQ(m.tail[1], 13u);
    EXPECT_EQ(U(m.screenTexts[0]), u"screen") << "not on the wire";

    // The row and the screen texts are filled by hand, since sort keys 1, 10 and 11 take them from
    // the record and the read does not supply them.
    m.row = 21;
    m.screenTexts[1] = u"second";
    // Each line gives a key, the expected kind and the number or text for it. Keys 2, 4, 7 and 9
    // lead to wire values (4, 5, 8 and 9), while key 8 gives the 55 put into gap. Keys 0 and 12
    // lie outside the columns and give an empty text.
    const struct {
        int key;
        int kind;
        std::int32_t number;
        std::u16string text;
    } keys[] = {
        {1, 0, 21, u""},  {2, 0, 4, u""},  {3, 1, 0, u"kim"}, {4, 0, 5, u""},       {7, 0, 8, u""},
        {8, 0, 55, u""},  {9, 0, 9, u""},  {10, 1, 0, u"screen"}, {11, 1, 0, u"second"}, {0, 1, 0, u""},
        {12, 1, 0, u""},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        const SSortKey got = GetSortKey(m, k.key);
        EXPECT_EQ(got.kind, k.kind);
        // Only the member that the kind selects is compared; the other one is not part of the
        // result.
        if (k.kind == 0)
            EXPECT_EQ(got.number, k.number);
        else
            EXPECT_EQ(U(got.text), k.text);
    }
}

TEST(ClubRecords, LeagueEntriesByUserNumber)
{
    SClubLeague league;
    // Before any read the stage is -1, which tells an empty league from one at stage 0.
    EXPECT_EQ(league.Stage(), -1);
    league.entries.GetOrAdd(500); // emptied by the read

    CSendPacket out;
    // The first value is the club id, 40; the others hold their own position from 2 to 10. So
    // Stage() being 2 points at the second value and values[5] being 10 at the tenth.
    for (std::uint32_t v = 1; v <= 10; ++v)
        out.WriteU32(v == 1 ? 40 : v);
    WriteTime(out, 2011, 1);
    WriteTime(out, 2011, 2);
    WriteTime(out, 2011, 3);
    out.WriteU32(11);
    // Three entries are announced, but two share the key 7, so the map ends with two.
    out.WriteU32(3);
    WriteLeagueRecord(out, 7, u"first");
    WriteLeagueRecord(out, 8, u"second");
    WriteLeagueRecord(out, 7, u"again", 100); // replaces the first
    out.WriteU16(213);

    CInPacket in = In(out);
    ReadClubLeague(in, league);
    EXPECT_EQ(league.ClubId(), 40u);
    EXPECT_EQ(league.Stage(), 2);
    EXPECT_EQ(league.values[5], 10u);
    EXPECT_EQ(league.dates[2].wDay, 3);
    EXPECT_EQ(league.value, 11u);
    ASSERT_EQ(league.entries.GetCount(), 2u);
    EXPECT_EQ(league.entries.Lookup(500), nullptr);
    const SClubLeagueRecord* seven = league.entries.Lookup(7);
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(U(seven->name), u"again");
    // The repeated entry was written with first = 100, so 100 here proves that the later record
    // replaced the earlier one, values included.
    EXPECT_EQ(seven->values[0], 100u);
    EXPECT_EQ(seven->last, 99u);
    EXPECT_EQ(seven->date.wYear, 2011);
    EXPECT_EQ(in.ReadU16(), 213) << "the read ends after the last entry";

    // The league and its map copy whole.
    const SClubLeague copy = league;
    ASSERT_NE(copy.entries.Lookup(8), nullptr);
    EXPECT_EQ(U(copy.entries.Lookup(8)->name), u"second");
}

TEST(ClubRecords, LeagueRecordDefaultsAndSortKeys)
{
    SClubLeagueRecord e;
    // Only the value at index 1 is checked to start with all bits set, read as -1 when signed; its
    // neighbours start at 0.
    EXPECT_EQ(static_cast<std::int32_t>(e.values[1]), -1);
    EXPECT_EQ(e.values[0], 0u);
    EXPECT_EQ(e.values[2], 0u);

    // Each value is 100 plus its index, so a sort key's number tells which value it came from: key
    // 1 gives 102, hence index 2, and key 10 gives 111, hence index 11.
    for (std::uint32_t i = 0; i < 13; ++i)
        e.values[i] = 100 + i;
    e.name = u"name";
    EXPECT_EQ(GetSortKey(e, 1).number, 102); // the place
    EXPECT_EQ(U(GetSortKey(e, 2).text), u"name");
    EXPECT_EQ(GetSortKey(e, 3).number, 104); // the fifth value
    EXPECT_EQ(GetSortKey(e, 10).number, 111); // the twelfth value
    // Keys 0 and 11 sit just outside the columns and fall back to a text key.
    EXPECT_EQ(GetSortKey(e, 11).kind, 1);
    EXPECT_TRUE(GetSortKey(e, 0).text.IsEmpty());

    // A copy carries the base text, the values, the date, the name and the
    // last value.
    e.text = u"base";
    e.date.wMonth = 7;
    e.last = 5;
    // Constructed first and assigned afterwards, so this exercises the assignment operator and not
    // the copy constructor.
    SClubLeagueRecord c;
    c = e;
    EXPECT_EQ(c.text, u"base");
    EXPECT_EQ(c.values[12], 112u);
    EXPECT_EQ(c.date.wMonth, 7);
    EXPECT_EQ(U(c.name), u"name");
    EXPECT_EQ(c.last, 5u);
}

TEST(ClubRecords, BadCountsAndShortRecords)
{
    // An entry count the bytes left cannot hold stops before any entry.
    {
        CSendPacket out;
        for (int i = 0; i < 10; ++i)
            out.WriteU32(1);
        for (int i = 0; i < 3; ++i)
            WriteTime(out, 2011, 1);
        out.WriteU32(0);
        // Only one record follows this count. That record alone could be read, so an empty map
        // afterwards shows that the count was checked against the remaining bytes before the first
        // entry was added.
        out.WriteU32(0x7FFFFFFF);
        WriteLeagueRecord(out, 1, u"x");
        SClubLeague league;
        CInPacket in = In(out);
        ExpectShortRead([&] { ReadClubLeague(in, league); });
        EXPECT_EQ(league.entries.GetCount(), 0u);
        EXPECT_EQ(league.ClubId(), 1u) << "the fields before the count stay";
    }
    // A record cut short throws 38 and keeps what was read before.
    {
        CSendPacket out;
        out.WriteU32(12);
        out.WriteString(u"Lions", 5);
        // Only one of the four mark values follows the name, so the read breaks off inside the
        // marks, after the id and name are already stored.
        out.WriteU32(3);
        SClubInfo club;
        CInPacket in = In(out);
        ExpectShortRead([&] { ReadClubInfo(in, club); });
        EXPECT_EQ(club.clubId, 12u);
        EXPECT_EQ(U(club.name), u"Lions");
    }
}

TEST(ClubRecords, RoomAndTourRoomOrder)
{
    SClubRoomInfo room;
    // The first value starts at 65, not 0, and the read below replaces it.
    EXPECT_EQ(room.first, 65u);
    EXPECT_EQ(room.tourRooms.GetCount(), 0);

    CSendPacket out;
    out.WriteU32(1);
    out.WriteU32(2);
    WriteTime(out, 2012, 9);
    for (std::uint32_t v : {3u, 4u, 5u, 6u})
        out.WriteU32(v);
    // A byte above 0x7F shows how it is widened: sign extension would give 0xFFFFFFFE instead of
    // 0xFE.
    out.WriteU8(0xFE);
    out.WriteString(u"room", 4);
    out.WriteU32(7);
    // The block has a fixed size and no length prefix on the wire. Each byte is its index plus
    // one, so raw[31] must read 32.
    std::uint8_t raw[SClubRoomInfo::kRawBytes];
    for (int i = 0; i < SClubRoomInfo::kRawBytes; ++i)
        raw[i] = static_cast<std::uint8_t>(i + 1);
    out.WriteBytes(raw, sizeof raw);
    out.WriteU32(8);
    out.WriteU32(9);
    // A tour room row: a, c, flag, b, two texts, two values.
    out.WriteU32(10);
    out.WriteU32(30);
    out.WriteU8(4);
    out.WriteU32(20);
    out.WriteString(u"one", 3);
    out.WriteString(u"two", 3);
    out.WriteU32(50);
    out.WriteU32(60);
    out.WriteU32(0xC0FFEE);

    CInPacket in = In(out);
    ReadClubRoom(in, room);
    EXPECT_EQ(room.first, 1u);
    EXPECT_EQ(room.second, 2u);
    EXPECT_EQ(room.date.wDay, 9);
    EXPECT_EQ(room.values[3], 6u);
    EXPECT_EQ(room.flag, 0xFEu) << "the byte is kept as a whole word";
    EXPECT_EQ(U(room.text), u"room");
    EXPECT_EQ(room.value, 7u);
    EXPECT_EQ(room.raw[31], 32);
    EXPECT_EQ(room.tail[0], 8u);
    EXPECT_EQ(room.tail[1], 9u);

    // ReadClubRoom adds no rows itself. The caller appends one and reads straight into it, from
    // the point where the room's own fields ended.
    SClubLeagueTourRoom* row = room.tourRooms.AddTailNew();
    ReadMessage324Record(in, *row);
    // The wire order differs from the order of these checks: 10, 30, 4 and 20 arrive in that order
    // and land in server, open, kind and number.
    EXPECT_EQ(row->server, 10u);
    EXPECT_EQ(row->number, 20u);
    EXPECT_EQ(row->open, 30u);
    EXPECT_EQ(row->kind, 4);
    EXPECT_EQ(U(row->title), u"one");
    EXPECT_EQ(U(row->password), u"two");
    EXPECT_EQ(row->state, 50u);
    EXPECT_EQ(row->users, 60u);
    EXPECT_EQ(in.ReadU32(), 0xC0FFEEu);
    EXPECT_EQ(room.tourRooms.GetCount(), 1);
}

TEST(ClubRecords, ArraysKeepTheirElementsAcrossGrowingAndShrinking)
{
    // The records own strings, so a wrong move during growth would show as lost or damaged text
    // and not just as a wrong number.
    ZArray<SClubInfo> clubs;
    clubs.SetSize(2);
    clubs[0].clubId = 1;
    clubs[0].name = u"first";
    clubs[1].clubId = 2;
    clubs[1].notice = u"second";
    // Growing far past the first block moves the elements.
    clubs.SetSize(200);
    EXPECT_EQ(U(clubs[0].name), u"first");
    EXPECT_EQ(U(clubs[1].notice), u"second");
    EXPECT_EQ(clubs[199].row, -1) << "new elements are fresh records";
    EXPECT_EQ(clubs[199].clubId, 0u);
    // Shrinking drops the tail only; the element at index 0 keeps its text.
    clubs.SetSize(1);
    EXPECT_EQ(clubs.GetCount(), 1);
    EXPECT_EQ(U(clubs[0].name), u"first");

    ZArray<SClubMemberInfo> members;
    members.SetSize(3);
    members[2].name = u"third";
    members[2].freeData.text = u"free";
    members.SetSize(64);
    EXPECT_EQ(U(members[2].name), u"third");
    EXPECT_EQ(U(members[2].freeData.text), u"free");
    EXPECT_EQ(members[63].row, -1);
    // Copying the whole array has to copy the strings of each element too, also for elements that
    // were moved by the growth above.
    const ZArray<SClubMemberInfo> copy = members;
    EXPECT_EQ(copy.GetCount(), 64);
    EXPECT_EQ(U(copy[2].name), u"third");
}
