// The friend, request, tally, chat member set, user-list row and match
// incident readers on arbitrary message bytes, and the bracket questions on
// whatever list was read: each reads or throws ZException, never past the
// message.
#include "client/core/framework/zexception.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/managers/userlistitem.h"
#include "client/net/packet.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    ZList<SMatchIncident> list;
    try {
        switch (data[0] % 6) {
        case 0: {
            OBMyFriend f;
            f.Read(in);
            break;
        }
        case 1: {
            OBFriendRequest r;
            r.Read(in);
            break;
        }
        case 2: {
            SResultTally t;
            t.Read(in);
            t.AddResult(t.history[4]);
            break;
        }
        case 3: {
            SIMMemberSet s;
            s.stamp = data[0];
            s.Read(in);
            break;
        }
        case 4: {
            SUserListItem row;
            row.Read(in);
            break;
        }
        default:
            ReadMatchIncidents(list, in);
            break;
        }
        // A record read whole.
        FuzzReached();
    } catch (const ZException&) {
    }
    SMatchIncident out;
    for (int slot = -1; slot <= 20; ++slot) {
        FindNextOpponent(slot, list);
        FindStageIncident(list, out, slot, slot);
    }
    MaxWins(list);
    return 0;
}
