// Format strings from outside (data, the server, translations) through the
// formatter and its check, with arguments of every kind.
#include "client/core/framework/zformat.h"
#include "client/core/framework/zxstring.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    std::u16string wide(size / 2, u'\0');
    if (!wide.empty())
        std::memcpy(wide.data(), data, wide.size() * 2);
    std::string narrow(reinterpret_cast<const char*>(data), size);
    const ZXString<char16_t> text(u"text");
    const ZFormatArg args[] = {ZFormatArg(42), ZFormatArg(-7ll), ZFormatArg(3.5), ZFormatArg(u"wide"),
                               ZFormatArg("narrow\xED\x95"), ZFormatArg(text), ZFormatArg(u'\uAC00'),
                               ZFormatArg(static_cast<const void*>(data))};
    const std::size_t n = data && size ? data[0] % 9 : 0;
    char16_t small[8];
    ZFormatTo(small, 8, wide.c_str(), args, n);
    ZXString<char16_t> w;
    w.FormatArgs(wide.c_str(), args, n);
    ZXString<char> a;
    a.FormatArgs(narrow.c_str(), args, n);
    // A format that takes its arguments' kinds.
    if (ZFormatCheck(wide.c_str(), "isf") || ZFormatCheck(narrow.c_str(), "si"))
        FuzzReached();
    return 0;
}
