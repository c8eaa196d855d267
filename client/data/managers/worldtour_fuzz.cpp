// The world tour's readers on arbitrary message bytes (118, 267, 269-273,
// 276's graph text): each reads or throws ZException, never past the
// message, and sizes nothing from a count the message cannot hold; the
// graph's parse of what was read draws only inside its area.
#include "client/core/framework/zexception.h"
#include "client/data/managers/userbaseinfo.h"
#include "client/data/managers/worldtour.h"
#include "client/net/packet.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    SUserBaseInfo profile;
    SWorldTourStatus& status = profile.WorldTour();
    SMyWorldTour d;
    try {
        switch (data[0] % 6) {
        case 0:
            if (ReadWorldTourStatus(in, status))
                profile.ResetStateBlock();
            break;
        case 1: ReadWorldTourSeasonInfo(in, d); break;
        case 2: d.groupRanking = ReadWorldTourRankEntries(in); break;
        case 3: d.placementThresholds = ReadWorldTourThresholds(in); break;
        case 4: d.pointBonuses = ReadWorldTourPointBonuses(in); break;
        case 5: d.gradeBonuses = ReadWorldTourGradeBonuses(in); break;
        }
        // A record read whole.
        FuzzReached();
    } catch (ZException const&) {
    }
    WorldTourOwnRank(d.groupRanking, 1, status.Points());
    return 0;
}
