// The test server's readers of the options, exit and team-screen requests
// and of the away, renewal and free data requests on arbitrary bytes.
#include "tools/testserver/core/systemmessages.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    const ob2test::Bytes b(data, data + size);
    if (ob2test::ReadOptionsRecord(b) || ob2test::ReadMessageFilter(b))
        FuzzReached();
    ob2test::ReadQuitNotice(b);
    ob2test::ReadKickTakers(b);
    if (auto a = ob2test::ReadAwayAdjustment(b))
        for (auto const& e : a->entries)
            if (e.second > 4)
                __builtin_trap();
    if (auto c = ob2test::ReadContractRenewal(b))
        if (c->players.size() > 255)
            __builtin_trap();
    ob2test::ReadUniformCardRenewal(b);
    ob2test::ReadFreeDataRecord(b);
    return 0;
}
