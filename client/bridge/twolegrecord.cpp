// Reading and testing the home-and-away record.
#include "client/bridge/twolegrecord.h"

#include "client/net/packet.h"

#include <cstring>

namespace {
constexpr int kLegBytes = 20;
}

void ReadTwoLegRecord(CInPacket& message, STwoLegRecord& record)
{
    // Read aside first: a short message must not leave half a record.
    STwoLegRecord r;
    r.flag = message.ReadU8();
    message.ReadBytes(r.first, sizeof r.first);
    if (r.flag)
        message.ReadBytes(r.second, sizeof r.second);
    record = r;
}

bool IsTwoLegRecordSet(STwoLegRecord const& record)
{
    return record.first[16] != 0 || record.first[17] != 0;
}

STwoLeg TwoLegOf(STwoLegRecord const& record, int leg)
{
    std::uint8_t b[kLegBytes];
    std::memcpy(b, leg == 0 ? record.first : record.second, kLegBytes);
    auto u32 = [&](int at) { return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24; };
    auto u16 = [&](int at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); };
    STwoLeg l;
    l.firstUser = u32(0);
    l.secondUser = u32(4);
    l.firstShootOut = u16(8);
    l.secondShootOut = u16(10);
    l.firstGoals = u16(12);
    l.secondGoals = u16(14);
    return l;
}
