// The user profile block's reader and writer.
#include "client/data/managers/userbaseinfo.h"

#include "client/net/packet.h"

void SUserBaseInfo::Read(CInPacket& in)
{
    in.ReadBytes(block, kBlockBytes);
    value1 = in.ReadU16();
    lp = in.ReadU32();
    teamPoints = in.ReadU32();
    starPoints = in.ReadU16();
    gp = in.ReadU32();
}

void SUserBaseInfo::Write(CSendPacket& out) const
{
    out.WriteBytes(block, kBlockBytes);
    out.WriteU16(value1);
    out.WriteU32(lp);
    out.WriteU32(teamPoints);
    out.WriteU16(starPoints);
    out.WriteU32(gp);
}
