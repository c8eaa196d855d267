// Coloured help-text lines from any UTF-16 text: segments stay within the
// 30 records and inside the text.
#include "engine/render/periphery/colouredtext.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < size / 2; ++i) {
        const char16_t c = char16_t(data[2 * i] | data[2 * i + 1] << 8);
        text[i] = c ? c : u'{';
    }
    RenderManager::ColouredTextLines lines;
    lines.Reset();
    lines.SetText(text.c_str());
    // A colour mark split the text.
    if (lines.lastSegment > 0) FuzzReached();
    std::size_t total = 0;
    for (int i = 0; i <= lines.lastSegment; ++i) total += lines.segments[i].text.size();
    if (total > text.size() + 1) __builtin_trap();
    return 0;
}
