// Fuzzes the language-pack reader: descrambling and parsing any bytes.
#include "client/core/framework/zexception.h"
#include "client/data/static/langpack.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const ZXStringW text = DecodeScrambledText(bytes);
        LanguageMap map;
        ParseLanguageText(text, map);
        if (map.GetCount() > 0)
            FuzzReached();
    } catch (const ZException&) {
        // odd lengths are refused
    }
    return 0;
}
