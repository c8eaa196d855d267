// The lobby frame's readers of server messages on arbitrary fields: the
// item-use counters (99), the PC-room item use (155) and the memo messages
// (15: pushed memos, pages of older ones, the flag): each reads or throws
// ZException, never past its bytes, and a count larger than the bytes left
// changes nothing.
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/screens/lobby/baritems.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/lobby/memobox.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {

int Limit(int code) { return code % 7; }
int Allowance(int code, int grade) { return (code + grade) % 11; }

template <class F>
void Guarded(CInPacket const& in, F f)
{
    const std::uint32_t start = in.GetReadPos();
    try {
        f();
        // The reader took its message whole.
        if (in.GetReadPos() > start)
            FuzzReached();
    } catch (ZException const&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    SetBarLimits({&Limit, &Allowance});
    std::u16string box;
    SBarCounters counters;
    {
        CInPacket in = CInPacket::FromPayload(data, size);
        Guarded(in, [&] { ReadItemUseCounters(in, counters, size % 2 == 0, box); });
    }
    {
        CInPacket in = CInPacket::FromPayload(data, size);
        Guarded(in, [&] { ReadPCRoomItemUse(in, counters, box); });
    }
    {
        CInPacket in = CInPacket::FromPayload(data, size);
        Guarded(in, [&] { OnMemoState(in); });
    }
    {
        CInPacket in = CInPacket::FromPayload(data, size);
        Guarded(in, [&] { CMemoList::Get().AddOlderMemos(in); });
    }
    // The list stays small across runs.
    if (CMemoList::Get().Count() > 1000)
        CMemoList::Get().Clear();
    return 0;
}
