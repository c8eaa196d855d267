// The formation full screen's readers of room messages on arbitrary
// bodies: the room user updates (48), the room's information (49, with its
// expedition records) and the ready states (52). The first byte picks the
// message, the rest is its body; each reads or stops at a short body and
// never past its bytes, and the room's users stay within what the bodies
// named.
#include "client/bridge/gamecontext.h"
#include "client/net/packet.h"
#include "client/screens/formation/formationpane.h"
#include "client/screens/rooms/waitingroom.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static ZRef<CTeamFormationPane> pane = new CTeamFormationPane();
    if (size == 0)
        return 0;
    static constexpr std::uint16_t kTypes[] = {kRoomUserUpdateMessage, kRoomSettingsReply, kRoomReadyReply};
    const std::uint16_t type = kTypes[data[0] % 3];
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::size_t usersBefore = static_cast<std::size_t>(ctx.users.GetCount());
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    pane->OnPacket(type, in);
    // The reply's reader took its first field.
    if (in.GetRemaining() < size - 1)
        FuzzReached();
    if (in.GetRemaining() > size - 1)
        std::abort();
    // One update adds at most one user.
    if (type == kRoomUserUpdateMessage && static_cast<std::size_t>(ctx.users.GetCount()) > usersBefore + 1)
        std::abort();
    if (static_cast<std::size_t>(ctx.users.GetCount()) > 64)
        ctx.RemoveAllUsers();
    return 0;
}
