// Message 265 on arbitrary fields: the operator data reads or throws
// ZException, never past its bytes; what it kept dumps and serializes.
#include "client/core/framework/zexception.h"
#include "client/data/managers/gmdata.h"
#include "client/net/packet.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    GMDataForClient d;
    CInPacket in = CInPacket::FromPayload(data, size);
    try {
        d.Read(in);
        FuzzReached();
    } catch (const ZException&) {
    }
    std::u16string text;
    for (const auto& p : d.m_data) {
        p.value->DumpText(text);
        CSendPacket out;
        out.Init(-1);
        p.value->Serialize(out);
    }
    SAbilityBonusTable t;
    d.GetAbilityBonus(t);
    ZXStringW url;
    d.FindWebBannerUrl(0, url);
    return 0;
}
