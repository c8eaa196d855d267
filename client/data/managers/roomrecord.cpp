// The room record of message 57.
#include "client/data/managers/roomrecord.h"

#include "client/net/packet.h"

void SRoomRecord::Read(CInPacket& in)
{
    code = in.ReadU8();
    index = in.ReadU8();
    state = in.ReadU8();
    // The counts are single bytes, so neither list can grow past 255 a
    // message; a count the body cannot hold fails at once.
    const std::uint32_t n = in.ReadBoundedCount(1, 5 * 4 + 1);
    for (std::uint32_t i = 0; i < n; ++i) {
        Entry e;
        for (std::uint32_t& v : e.values)
            v = in.ReadU32();
        e.flag = in.ReadU8();
        entries.Add(e);
    }
    const std::uint32_t m = in.ReadBoundedCount(1, 4);
    for (std::uint32_t i = 0; i < m; ++i)
        values.Add(in.ReadU32());
}
