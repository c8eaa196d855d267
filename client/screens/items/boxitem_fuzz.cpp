// The open dialog's reader of 181 on arbitrary fields: it never reads past
// them, sizes nothing from a count the body cannot hold, and a reply it took
// reads back the same after being written again.
#include "client/net/packet.h"
#include "client/screens/items/boxitem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    CInPacket in = CInPacket::FromPayload(data, size);
    SBoxOpenReply reply;
    if (!ReadBoxOpenReply(in, reply))
        return 0;
    FuzzReached();
    if (9 + 4 * reply.products.size() > size)
        std::abort();
    CSendPacket out(kBoxOpenReply);
    out.WriteU8(reply.result);
    out.WriteU32(reply.lp);
    out.WriteU32(static_cast<std::uint32_t>(reply.products.size()));
    for (std::uint32_t p : reply.products)
        out.WriteU32(p);
    CInPacket back(out);
    back.ReadU16();
    SBoxOpenReply again;
    if (!ReadBoxOpenReply(back, again) || again.result != reply.result || again.lp != reply.lp ||
        again.products != reply.products)
        std::abort();
    return 0;
}
