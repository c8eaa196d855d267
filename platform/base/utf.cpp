#include "platform/base/utf.h"

#include "platform/base/utf_codec.h"

namespace platform {

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    EncodeUtf8(text, out, nullptr);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    DecodeUtf8(text, out, nullptr);
    return out;
}

}  // namespace platform
