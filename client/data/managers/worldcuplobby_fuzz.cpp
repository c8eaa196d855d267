// The World Cup store's readers of 200 (schedules and tables) and 202 (the
// users' ranking) on arbitrary bytes, each into a store that already holds
// a reply: a read either completes or throws ZException, and a read that
// throws leaves the store exactly as it was.
#include "client/core/framework/zexception.h"
#include "client/data/managers/worldcup.h"
#include "client/net/packet.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "platform/testing/fuzzreach.h"

namespace {

// A small whole reply 200: stage 0 with one group of one match, one table.
CSendPacket Previous()
{
    CSendPacket p;
    p.Init(-1);
    p.WriteU32(1);
    p.WriteU16(0);
    p.WriteU32(1);
    p.WriteU16(3);
    p.WriteU32(1);
    for (int i = 0; i < 4; ++i)
        p.WriteU16(static_cast<std::uint16_t>(i));
    for (int i = 0; i < 4; ++i)
        p.WriteU32(static_cast<std::uint32_t>(8 + i));
    const std::uint8_t raw[16] = {0xEA, 0x07, 12};
    p.WriteBytes(raw, sizeof raw);
    p.WriteU32(1);
    p.WriteU16(3);
    p.WriteU32(1);
    for (int i = 0; i < 7; ++i)
        p.WriteU16(static_cast<std::uint16_t>(i + 1));
    p.WriteU32(5);
    return p;
}

bool SameAsPrevious(CWorldCupInfo const& info)
{
    if (info.m_schedules.GetCount() != 1 || info.m_ranks.GetCount() != 1)
        return false;
    auto const* stage = info.m_schedules.Lookup(0);
    auto const* group = stage ? stage->Lookup(3) : nullptr;
    auto const* rows = info.m_ranks.Lookup(3);
    return group && group->GetCount() == 1 && (*group)[0].v[0] == 8 && rows && rows->GetCount() == 1 && (*rows)[0].v == 5;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    CWorldCupInfo info;
    const CSendPacket previous = Previous();
    CInPacket first(previous);
    ReadWorldCupLobby(first, info);
    if (data[0] & 1) {
        CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
        try {
            ReadWorldCupLobby(in, info);
            FuzzReached();
        } catch (ZException const&) {
            if (!SameAsPrevious(info))
                std::abort();
        }
    } else {
        SWorldCupUserRank r;
        r.name = ZXStringW(u"previous");
        info.m_userRanks.Add(r);
        CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
        try {
            ReadWorldCupUserRanks(in, info);
            FuzzReached();
            for (SWorldCupUserRank const& u : info.m_userRanks)
                if (u.name.GetLength() > SWorldCupUserRank::kNameChars)
                    std::abort();
        } catch (ZException const&) {
            if (info.m_userRanks.GetCount() != 1 || !(info.m_userRanks[0].name == ZXStringW(u"previous")))
                std::abort();
        }
    }
    return 0;
}
