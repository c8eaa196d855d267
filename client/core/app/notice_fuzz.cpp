// The notice conversion on arbitrary text (UTF-16 from the bytes).
#include "client/core/app/notice.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    std::u16string html(size / 2, u'\0');
    std::memcpy(html.data(), data, html.size() * 2);
    std::u16string text = ConvertNoticeHtml(html);
    // Markup was recognised and converted.
    if (text != html)
        FuzzReached();
    // The growth is bounded: the most a step gives is a placeholder word
    // written as text ("REDSTART", 8 characters, becomes 20), below three
    // times the input.
    if (text.size() > html.size() * 3 + 16)
        std::abort();
    return 0;
}
