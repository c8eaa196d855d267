// The server messages every full screen answers, on arbitrary bodies: the
// first input byte picks the message, the rest is its body, offered to a
// full screen under the root of a headless graph (an empty region folder:
// no box opens, so no modal loop waits).
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/panes/fuzz_support.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "platform/testing/fuzzreach.h"

namespace {

constexpr std::uint16_t kIds[] = {12, 13, 14, 18, 19, 29, 41, 59, 60, 61, 73, 74,
                                  75, 76, 83, 102, 132, 165, 253, 263, 282, 283, 284, 285};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static bool const ready = OpenHeadlessPaneRoot("ob2-screen-fuzz-");
    if (!ready)
        __builtin_trap();
    if (size < 1)
        return 0;
    std::uint16_t id = kIds[data[0] % std::size(kIds)];
    CPaneMan* pm = CPaneMan::GetInstance();
    ZRef<CPartedPane> screen = new CPartedPane(u"fuzz", SCREEN_ACCEPTS_INVITATIONS, 0, 0);
    if (!screen->Create(pm->GetRoot(), {0, 0, 1024, 708}, 0, -1, 0))
        __builtin_trap();
    CSendPacket out(id);
    out.WriteBytes(data + 1, static_cast<std::uint32_t>(size - 1));
    CInPacket in(out);
    try {
        in.ReadU16();
        const std::uint32_t at = in.GetReadPos();
        screen->OnPacket(id, in);
        // A reader of the screen took its message's first field.
        if (in.GetReadPos() > at)
            FuzzReached();
    } catch (ZException const&) {
        // a short body (38) or the room error that ends the connection
    }
    screen->Close();
    return 0;
}
