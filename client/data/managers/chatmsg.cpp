// The chat line record's wire form.
#include "client/data/managers/chatmsg.h"

#include "client/net/packet.h"

// Reads and writes the record as the same eight fields in the same order, with no tags or lengths
// around them, so a change to one method must be mirrored in the other.
void SChatMsg::Read(CInPacket& in)
{
    usn = in.ReadU32();
    csn = in.ReadU32();
    reserved1 = in.ReadU32();
    reserved2 = in.ReadU32();
    nickname = in.ReadString();
    text = in.ReadString();
    itemCode = in.ReadU32();
    kind = in.ReadU8();
}

void SChatMsg::Write(CSendPacket& out) const
{
    out.WriteU32(usn);
    out.WriteU32(csn);
    out.WriteU32(reserved1);
    out.WriteU32(reserved2);
    out.WriteString(nickname);
    out.WriteString(text);
    out.WriteU32(itemCode);
    out.WriteU8(kind);
}
