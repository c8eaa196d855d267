#pragma once
// A translated text used as a format: the translation is checked against
// the arguments it will get before it formats them.
#include "client/core/app/clientapp.h"
#include "client/core/framework/zformat.h"

#include <string>

// The source's translation formatted with the arguments, when it asks for
// exactly `kinds` (see ZFormatCheck); otherwise false and `out` holds the
// translation as it stands.
template <class... A>
bool FormatTranslated(std::u16string& out, const char16_t* source, const char* kinds, const A&... args)
{
    const std::u16string format = Localized(source);
    if (!ZFormatCheck(format.c_str(), kinds)) {
        out = format;
        return false;
    }
    const std::size_t n = ZSPrintf<char16_t>(nullptr, 0, format.c_str(), args...);
    out.assign(n, u'\0');
    ZSPrintf<char16_t>(out.data(), n + 1, format.c_str(), args...);
    return true;
}
