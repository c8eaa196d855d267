#include "client/data/managers/freedata.h"

#include "client/net/packet.h"

void FreeData::Init()
{
    id = m_nArg1 = arg2 = arg3 = 0;
    text.Empty();
    flag = 0;
}

void FreeData::Write(CSendPacket& out) const
{
    out.WriteU32(static_cast<std::uint32_t>(id));
    out.WriteU32(static_cast<std::uint32_t>(m_nArg1));
    out.WriteU32(static_cast<std::uint32_t>(arg2));
    out.WriteU32(static_cast<std::uint32_t>(arg3));
    out.WriteString(text);
    out.WriteU8(flag);
}

std::uint8_t FreeData::Read(CInPacket& in)
{
    id = static_cast<std::int32_t>(in.ReadU32());
    m_nArg1 = static_cast<std::int32_t>(in.ReadU32());
    arg2 = static_cast<std::int32_t>(in.ReadU32());
    arg3 = static_cast<std::int32_t>(in.ReadU32());
    text = in.ReadString();
    flag = in.ReadU8();
    return flag;
}
