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
// Where text stops being well-formed UTF-8 (no overlong forms, surrogates
// or code points past U+10FFFF): the offset of the first byte of the bad
// sequence, std::string_view::npos when it is well-formed throughout.
size_t FirstIllFormedUtf8(std::string_view text);

}  // namespace platform
