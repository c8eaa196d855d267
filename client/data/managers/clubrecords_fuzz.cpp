// The club records on arbitrary message bytes: each reader fills its record
// or throws ZException, never reading past the message; what was read stays
// usable (copied and sorted).
#include "client/core/framework/zexception.h"
#include "client/data/managers/clubrecords.h"
#include "client/net/packet.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    Club::SClubInfo club;
    Club::SClubMemberInfo member;
    Club::SClubLeague league;
    Club::SClubRoomInfo room;
    try {
        switch (data[0] % 4) {
        case 0:
            Club::ReadClubInfo(in, club);
            break;
        case 1:
            Club::ReadMemberInfo(in, member);
            break;
        case 2:
            Club::ReadClubLeague(in, league);
            break;
        case 3:
            Club::ReadClubRoom(in, room);
            Club::ReadMessage324Record(in, *room.tourRooms.AddTailNew());
            break;
        }
        // A record read whole.
        FuzzReached();
    } catch (ZException const&) {
    }
    Club::SClubInfo copy;
    Club::CopyClubInfo(club, copy);
    for (int key = 0; key < 13; ++key) {
        Club::GetSortKey(copy, key);
        Club::GetSortKey(member, key);
    }
    const Club::SClubLeague leagueCopy = league;
    for (auto it = leagueCopy.entries.begin(); it != leagueCopy.entries.end(); ++it)
        for (int key = 0; key < 12; ++key)
            Club::GetSortKey(it->value, key);
    return 0;
}
