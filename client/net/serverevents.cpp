// The connection's server event records.
#include "client/net/serverevents.h"

#include "client/net/packet.h"

CServerEventList& CServerEventList::Get()
{
    static CServerEventList list;
    return list;
}

SServerEvent CServerEventList::Find(std::uint8_t kind) const
{
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
        if (it->kind == kind)
            return *it;
    return {};
}

void CServerEventList::Read(CInPacket& in)
{
    m_records.clear();
    // Each record holds at least its two bytes, two empty strings and two
    // values.
    const std::uint32_t n = in.ReadBoundedCount(4, 2 + 2 + 2 + 4 + 4);
    for (std::uint32_t i = 0; i < n; ++i) {
        SServerEvent e;
        e.kind = in.ReadU8();
        e.active = in.ReadU8();
        e.text1 = ToU16String(in.ReadString());
        e.text2 = ToU16String(in.ReadString());
        e.value = in.ReadU32();
        e.value2 = in.ReadU32();
        m_records.push_back(std::move(e));
    }
}

SServerEvent FindServerEvent(std::uint8_t kind) { return CServerEventList::Get().Find(kind); }
