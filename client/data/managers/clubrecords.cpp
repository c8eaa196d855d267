// The club records: readers in wire order, copies and sort keys.
#include "client/data/managers/clubrecords.h"

#include "client/net/packet.h"

namespace Club {

namespace {

SSortKey Number(std::uint32_t v) { return SSortKey(static_cast<std::int32_t>(v)); }

// The smallest entry of a league table on the wire: 13 x u32, a date, an
// empty name and the last value.
constexpr std::uint32_t kLeagueRecordMinBytes = 13 * 4 + 16 + 2 + 4;

} // namespace

ZXStringW SClubInfo::InsigniaImage() const { return ZXStringW::Formatted(u"club\\new\\insignia_%d", mark[2]); }

void ReadClubInfo(CInPacket& in, SClubInfo& club)
{
    club.clubId = in.ReadU32();
    club.name = in.ReadString();
    for (std::uint32_t& v : club.mark)
        v = in.ReadU32();
    club.leaderName = in.ReadString();
    club.onlineCount = in.ReadU32();
    club.value = in.ReadU32();
    club.introduction = in.ReadString();
    club.notice = in.ReadString();
    club.founded = ReadSystemTime(in);
    club.leaderUserNo = in.ReadU32();
}

void CopyClubInfo(const SClubInfo& from, SClubInfo& to)
{
    CTRLDATA& base = to;
    const CTRLDATA kept = base;
    to = from;
    base = kept;
}

SSortKey GetSortKey(const SClubInfo& club, int key)
{
    return key == 1 ? Number(club.onlineCount) : SSortKey(ZXStringW());
}

void ReadMemberInfo(CInPacket& in, SClubMemberInfo& member)
{
    for (std::uint32_t& v : member.head)
        v = in.ReadU32();
    member.name = in.ReadString();
    for (std::uint32_t& v : member.values)
        v = in.ReadU32();
    member.afterGap = in.ReadU32();
    for (SYSTEMTIME& d : member.dates)
        d = ReadSystemTime(in);
    member.freeData.Read(in);
    member.value = in.ReadU32();
    member.online = in.ReadU32();
    member.value2 = in.ReadU32();
    member.text = in.ReadString();
    for (std::uint32_t& v : member.tail)
        v = in.ReadU32();
}

SSortKey GetSortKey(const SClubMemberInfo& member, int key)
{
    switch (key) {
    case 1:
        return SSortKey(member.row);
    case 2:
        return Number(member.head[3]);
    case 3:
        return SSortKey(member.name);
    case 4:
    case 5:
    case 6:
    case 7:
        return Number(member.values[key - 4]);
    case 8:
        return Number(member.gap);
    case 9:
        return Number(member.afterGap);
    case 10:
    case 11:
        return SSortKey(member.screenTexts[key - 10]);
    default:
        return SSortKey(ZXStringW());
    }
}

void ReadLeagueRecord(CInPacket& in, SClubLeagueRecord& entry)
{
    for (std::uint32_t& v : entry.values)
        v = in.ReadU32();
    entry.date = ReadSystemTime(in);
    entry.name = in.ReadString();
    entry.last = in.ReadU32();
}

SSortKey GetSortKey(const SClubLeagueRecord& entry, int key)
{
    if (key == 1)
        return Number(entry.values[SClubLeagueRecord::kPlace]);
    if (key == 2)
        return SSortKey(entry.name);
    if (key >= 3 && key <= 10)
        return Number(entry.values[key + 1]);
    return SSortKey(ZXStringW());
}

void ReadClubLeague(CInPacket& in, SClubLeague& league)
{
    for (std::uint32_t& v : league.head)
        v = in.ReadU32();
    for (std::uint32_t& v : league.values)
        v = in.ReadU32();
    for (SYSTEMTIME& d : league.dates)
        d = ReadSystemTime(in);
    league.value = in.ReadU32();
    league.entries.RemoveAll();
    const std::uint32_t n = in.ReadBoundedCount(4, kLeagueRecordMinBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
        SClubLeagueRecord entry;
        ReadLeagueRecord(in, entry);
        league.entries.GetOrAdd(entry.Key()) = entry;
    }
}

void ReadMessage324Record(CInPacket& in, SClubLeagueTourRoom& room)
{
    room.a = in.ReadU32();
    room.c = in.ReadU32();
    room.flag = in.ReadU8();
    room.b = in.ReadU32();
    room.text1 = in.ReadString();
    room.text2 = in.ReadString();
    for (std::uint32_t& v : room.values)
        v = in.ReadU32();
}

void ReadClubRoom(CInPacket& in, SClubRoomInfo& room)
{
    room.first = in.ReadU32();
    room.second = in.ReadU32();
    room.date = ReadSystemTime(in);
    for (std::uint32_t& v : room.values)
        v = in.ReadU32();
    room.flag = in.ReadU8();
    room.text = in.ReadString();
    room.value = in.ReadU32();
    in.ReadBytes(room.raw, SClubRoomInfo::kRawBytes);
    for (std::uint32_t& v : room.tail)
        v = in.ReadU32();
}

} // namespace Club
