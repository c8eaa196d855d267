#pragma once
// UTF-8 <-> UTF-16 for the layer's own use and for callers that need the
// text rather than the Win32 buffer protocol. Ill-formed input (a lone
// surrogate, a bad UTF-8 sequence) becomes U+FFFD, one per maximal bad
// subsequence.
#include <string>
#include <string_view>

namespace platform {

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace platform
