// The ring popup's layout reading on arbitrary text: the root's size, the
// row template and the rewritten markup read back.
#include "client/ui/common/ringpopup.h"

#include <cstdint>
#include <string>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    std::u16string text;
    for (size_t i = 1; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    SRingLayout layout;
    if (!ReadRingLayout(text, data[0] % 16, layout))
        return 0;
    FuzzReached();
    if (layout.rowHeight <= 0 || layout.row < 0)
        __builtin_trap();
    SRingLayout again;
    ReadRingLayout(WriteXmlElement(layout.document, layout.root), 1, again);
    return 0;
}
