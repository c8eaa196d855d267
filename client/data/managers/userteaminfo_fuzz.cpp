// The user team record reader on arbitrary message bytes, with the first
// byte choosing the switch-36, -46 and -52 sections: it reads or throws
// ZException, never past the message, and the lookups on what it read are
// safe.
#include "client/core/app/nation.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/userteaminfo.h"
#include "client/data/static/features.h"
#include "client/net/packet.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    static const bool nation = (SetNationCodeForTesting(0), true);
    (void)nation;
    GetFeatureMap()->SetAt(static_cast<eFeatures>(36), data[0] & 1);
    GetFeatureMap()->SetAt(static_cast<eFeatures>(46), (data[0] >> 1) & 1);
    GetFeatureMap()->SetAt(static_cast<eFeatures>(52), (data[0] >> 2) & 1);
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    ZRef<SUserInfoResult> result(new SUserInfoResult());
    try {
        ReadUserTeamInfo(*result, in);
        FuzzReached();
    } catch (const ZException&) {
    }
    FindFreeData(10002, *result);
    CountFlaggedQuests(*result);
    return 0;
}
