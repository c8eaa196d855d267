// Arbitrary font configurations and code-page map texts: reading, range
// look-ups and the hanzi test.
#include "client/ui/text/autofont.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    std::size_t split = (data[0] | data[1] << 8) % size;
    std::u16string config, table;
    for (std::size_t k = 2; k + 1 < size; k += 2)
        (k < split ? config : table).push_back(static_cast<char16_t>(data[k] | data[k + 1] << 8));
    CFontConfig cfg;
    cfg.Read(config);
    ZRef<CodePageMap> map = new CodePageMap();
    map->LoadText(table);
    for (char16_t c : {u'\0', u'a', u'\u4E2D', u'\uFFFF'})
        (void)map->Code(c);
    if (SFontSet* set = cfg.FindSet(u"any")) {
        FuzzReached();
        for (SFontRange& r : set->ranges) {
            if (r.codePage)
                r.map = map;
            for (char16_t c : {u' ', u'\u4E2D', u'\u0E01', static_cast<char16_t>(r.begin), static_cast<char16_t>(r.end)})
                (void)r.Covers(c);
        }
    }
    return 0;
}
