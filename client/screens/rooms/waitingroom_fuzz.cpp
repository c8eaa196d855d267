// The waiting room's readers of server messages on arbitrary bodies: a
// user coming in or leaving (48), the room information (49), a user's state
// (52), the ball list (55), a seat swap (47), a kit variant (53), the
// bracket's results (72), the head-to-head record (162) and a side's
// team record (56), one
// after the other on one room: each reads or throws ZException, never past
// its bytes, and no count reserves anything.
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/screens/rooms/waitingroom.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {

template <class F>
void WrGuarded(F f)
{
    try {
        f();
        // The reader took its message whole.
        FuzzReached();
    } catch (ZException const&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    CGameContext ctx;
    CWaitingRoomModel room;
    ctx.SetLocalUsn(1001);
    // The same bytes through every reader, so that a user the first one
    // adds is there for the others.
    for (int reader = 0; reader < 10; ++reader) {
        CInPacket in = CInPacket::FromPayload(data, size);
        WrGuarded([&] {
            switch (reader) {
            case 0: room.ReadUserAdd(in, ctx); break;
            case 1: room.ReadRoomInfo(in, ctx); break;
            case 2: room.ReadUserState(in, ctx); break;
            case 3: room.ReadBallList(in, ctx); break;
            case 4: room.ReadSeatSwap(in, ctx); break;
            case 5: room.ReadKitVariant(in, ctx); break;
            case 6: room.ReadResults(in, ctx); break;
            case 7: {
                std::uint32_t records[2][3];
                room.ReadHeadToHead(in, records);
                break;
            }
            case 8: room.ReadSideTeam(in, ctx); break;
            default: room.ReadUserRemove(in, ctx); break;
            }
        });
    }
    return 0;
}
