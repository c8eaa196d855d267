// The fellowship member's regional total.
#include "client/data/managers/fellowshipmember.h"

#include "client/data/managers/fellowshiprecords.h"
#include "client/net/packet.h"

std::uint32_t Fellowship::Member::GetRegionTotal() const
{
    // The sum is unsigned, so it wraps modulo 2^32.
    std::uint32_t total = 0;
    for (std::uint32_t v : statistics.groups[0])
        total += v;
    return total;
}

// The order of the reads is the wire format, and moving one shifts all fields after it. Fields
// read before a failure keep their new values.
void Fellowship::Member::Read(CInPacket& in)
{
    memberId = in.ReadU32();
    for (std::uint32_t& v : values)
        v = in.ReadU32();
    grade = in.ReadU8();
    value = in.ReadU32();
    name = in.ReadString();
    ReadStatistics(in, statistics);
    time = ReadSystemTime(in);
    last = in.ReadU32();
}
