// The profile reader of version.ini on arbitrary text.
#include "client/core/app/versionini.h"

#include <cstdint>
#include <cstring>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    std::u16string v = ReadIniValue(text, u"SERVER", u"IP1");
    if (v.size() > 511)
        __builtin_trap();
    if (!v.empty())
        FuzzReached();
    ReadIniValue(text, u"", u"");
    return 0;
}
