// The fellowship member's regional total.
#include "client/data/managers/fellowshipmember.h"

#include "client/net/packet.h"

std::uint32_t Fellowship::Member::GetRegionTotal() const
{
    std::uint32_t total = 0;
    for (std::uint32_t v : statistics.groups[0])
        total += v;
    return total;
}

void Fellowship::Member::Read(CInPacket& in)
{
    memberId = in.ReadU32();
    for (std::uint32_t& v : values)
        v = in.ReadU32();
    grade = in.ReadU8();
    value = in.ReadU32();
    name = in.ReadString();
    statistics.value = in.ReadU32();
    for (auto& group : statistics.groups)
        for (std::uint32_t& v : group)
            v = in.ReadU32();
    time = ReadSystemTime(in);
    last = in.ReadU32();
}
