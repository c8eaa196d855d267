// The pack index reader and the configuration XML reader on arbitrary bytes.
#include "client/core/app/pack.h"
#include "client/core/framework/zxml.h"

#include <cstdint>
#include <cstring>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    std::uint16_t version = 0;
    CPack::EntryMap entries;
    // (An array stream of size 0 is unbounded: an empty input is not fed.)
    if (size > 0 && size < 0xFFFFFFFFu) {
        ZArrayStream stream(const_cast<std::uint8_t*>(data), static_cast<std::uint32_t>(size));
        if (ReadPackIndex(stream, version, entries)) {
            FuzzReached();
            for (auto const& pair : entries)
                if (static_cast<std::uint64_t>(pair.value.offset) + pair.value.size > size)
                    __builtin_trap();
        }
    }
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    SXmlElement doc;
    ParseXmlDocument(text, doc);
    DecodePackText(data, static_cast<std::uint32_t>(size));
    return 0;
}
