#pragma once
// UTF-8 <-> UTF-16 for the facilities of this layer that meet POSIX (paths,
// argument vectors, environment). Invalid sequences become U+FFFD.
#include <string>
#include <string_view>

namespace ob2plat {
std::u16string Utf8To16(std::string_view s);
std::string Utf16To8(std::u16string_view s);
} // namespace ob2plat
