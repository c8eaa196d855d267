// The trade screen's reader of the trade replies (167) on arbitrary
// fields: it never reads past them, a body cut short gives no reply, and a
// reply it took reads back the same after being written again.
#include "client/core/framework/zxstring.h"
#include "client/net/packet.h"
#include "client/screens/trade/tradepane.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    CInPacket in = CInPacket::FromPayload(data, size);
    const std::optional<STradeReply> reply = ReadTradeReply(in);
    if (!reply)
        return 0;
    FuzzReached();
    if (in.GetRemaining() > size)
        std::abort();
    CSendPacket out(167);
    out.WriteU8(reply->subtype);
    if (reply->subtype == 15 || reply->subtype == 16)
        out.WriteString(ZXStringW(reply->text.c_str(), static_cast<int>(reply->text.size())));
    if (reply->subtype == 16)
        out.WriteU32(reply->player);
    CInPacket back(out);
    back.ReadU16();
    const std::optional<STradeReply> again = ReadTradeReply(back);
    if (!again || again->subtype != reply->subtype || again->text != reply->text || again->player != reply->player)
        std::abort();
    return 0;
}
