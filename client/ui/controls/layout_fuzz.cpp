// Layouts on arbitrary text, loaded through the real control factory into a
// pane under the root of a headless graph; the bytes after the first NUL
// become a server message offered to the pane tree; then the pane closes.
#include "client/core/app/pack.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/ui/controls/ctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/graphics/graph_device.h"
#include "client/ui/panes/fuzz_support.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"

#include <cstdint>
#include <string>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static bool const ready = OpenHeadlessPaneRoot("ob2-layout-fuzz-");
    if (!ready)
        __builtin_trap();
    size_t cut = 0;
    while (cut < size && data[cut] != 0)
        ++cut;
    // UTF-8 in, so that tags and attributes are within easy reach.
    std::u16string text = platform::Utf8ToUtf16(std::string_view(reinterpret_cast<char const*>(data), cut));
    CPaneMan* pm = CPaneMan::GetInstance();
    ZRef<CPane> pane(new CPane());
    if (LoadLayoutText(pane, text, u"fuzz", pm->GetRoot(), 0, -1, 0))
        FuzzReached();
    if (cut + 3 <= size) {
        const std::uint16_t id = static_cast<std::uint16_t>(data[cut + 1] | data[cut + 2] << 8);
        CSendPacket out(id);
        out.WriteBytes(data + cut + 3, static_cast<std::uint32_t>(size - cut - 3));
        CInPacket in(out);
        try {
            in.ReadU16();
            pm->DispatchPacket(id, in, nullptr);
        } catch (ZException const&) {
            // a pane that reads past the message's end: the reader's own failure
        }
    }
    pane->Close();
    return 0;
}
