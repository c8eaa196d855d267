// The pack index reader and the configuration XML reader on arbitrary bytes.
#include "client/core/app/pack.h"
#include "client/core/app/xmlmini.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    std::uint16_t version = 0;
    std::unordered_map<std::u16string, CPack::SChunk> entries;
    if (ParsePackIndex(data, size, version, entries))
        for (auto const& [name, chunk] : entries)
            if (static_cast<std::uint64_t>(chunk.offset) + chunk.size > size)
                __builtin_trap();
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    SXmlElement doc;
    ParseXmlDocument(text, doc);
    PackBytes bytes(data, data + size);
    DecodePackText(bytes);
    return 0;
}
