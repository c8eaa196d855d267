// Reading and testing the home-and-away record.
#include "client/bridge/twolegrecord.h"

#include "client/net/packet.h"

void ReadTwoLegRecord(CInPacket& message, STwoLegRecord& record)
{
    // Read aside first: a short message must not leave half a record.
    STwoLegRecord r;
    r.flag = message.ReadU8();
    message.ReadBytes(r.first, sizeof r.first);
    if (r.flag)
        message.ReadBytes(r.second, sizeof r.second);
    record = r;
}

bool IsTwoLegRecordSet(STwoLegRecord const& record)
{
    return record.first[16] != 0 || record.first[17] != 0;
}
