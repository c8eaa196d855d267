// Arbitrary text into the XML kit: as UTF-8 and as UTF-16 code units, then
// every element and attribute walked through the cursor.
#include "client/core/framework/zxml.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include "platform/testing/fuzzreach.h"

namespace {

void Walk(CMarkup& m)
{
    // Depth-first over the elements without recursion.
    int depth = 0;
    for (;;) {
        if (m.FindElem()) {
            (void)m.GetAttrib(u"x");
            (void)m.GetData();
            if (m.IntoElem()) {
                ++depth;
                continue;
            }
        }
        if (depth == 0 || !m.OutOfElem())
            break;
        --depth;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    ZXmlDocument doc;
    if (doc.ParseUtf8(std::string_view(reinterpret_cast<char const*>(data), size))) {
        FuzzReached();
        (void)doc.Text(doc.Root());
    }
    std::u16string wide(size / 2, u'\0');
    for (size_t k = 0; k + 1 < size; k += 2)
        wide[k / 2] = static_cast<char16_t>(data[k] | data[k + 1] << 8);
    CMarkup m(wide);
    Walk(m);
    SXmlElement e;
    ParseXmlDocument(wide, e);
    return 0;
}
