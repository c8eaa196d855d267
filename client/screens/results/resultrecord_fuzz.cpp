// Arbitrary bodies of message 328 through the evaluation reader: a body
// read whole, written back by the record writer, reads as the same record;
// a body that fails leaves the last good data untouched.
#include "client/screens/results/resultrecord.h"

#include "client/core/framework/zexception.h"
#include "client/net/packet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "platform/testing/fuzzreach.h"

namespace {

bool SameResultRecord(SMatchResultRecord const& a, SMatchResultRecord const& b)
{
    for (int t = 0; t < 2; ++t) {
        auto const& x = a.teams[t];
        auto const& y = b.teams[t];
        if (x.teamId != y.teamId || x.players != y.players || x.extra != y.extra)
            return false;
        for (int i = 0; i < kTeamStatValues; ++i)
            if (x.stats[i] != y.stats[i])
                return false;
    }
    return a.a == b.a && a.goals == b.goals && a.cards == b.cards && a.otherEvents == b.otherEvents &&
           a.substitutions == b.substitutions && a.block == b.block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SEvaluationData d;
    d.mine.resize(1);
    CInPacket in = CInPacket::FromPayload(data, size);
    try {
        ReadEvaluationData(in, d);
    } catch (ZException const&) {
        if (d.mine.size() != 1)
            std::abort();
        return 0;
    }
    FuzzReached();
    CSendPacket p(1);
    WriteMatchResultRecord(p, d.record);
    CInPacket back(p);
    back.ReadU16();
    SMatchResultRecord again;
    ReadMatchResultRecord(back, again);
    if (!SameResultRecord(d.record, again) || back.GetRemaining() != 0)
        std::abort();
    return 0;
}
