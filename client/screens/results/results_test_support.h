#pragma once
// Shared by the result screen's tests: a whole message 328 of a match
// result record without ratings (zero averages, no player entries).
#include "client/net/packet.h"
#include "client/screens/results/resultrecord.h"

inline void WriteRecordWithoutRatings(CSendPacket& p, SMatchResultRecord const& r)
{
    WriteMatchResultRecord(p, r);
    for (int i = 0; i < 4; ++i)
        p.WriteU32(0);
    p.WriteU8(0);
    p.WriteU8(0);
}
