#pragma once
// The UTF-8 codec shared by utf.h and the code-page conversions.
#include <string>
#include <string_view>

namespace platform {

// Appends the conversion to out. Ill-formed input becomes U+FFFD; when
// invalid is not null it is set to true if any was met.
void EncodeUtf8(std::u16string_view text, std::string& out, bool* invalid);
void DecodeUtf8(std::string_view text, std::u16string& out, bool* invalid);

}  // namespace platform
