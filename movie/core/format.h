#pragma once
// The runtime's printf-style formatter, writing through a sink callback,
// and small text helpers.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace jx::core {

// Receives each piece of output; returning -1 stops the formatting.
using FormatSink = int (*)(const char* text, std::size_t length, void* user);

// The number of characters produced, or -1 as soon as the sink returns -1.
// Directives: % [flags -+ #0] [width|*] [.precision|*] [length hh h l ll j z
// t L I8 I16 I32 I64] conversion (% d i u o x X b c C s S e E f F g G a A
// n). A directive it cannot honour (an unknown conversion such as 'p', a
// width or precision of 1,025 or more) is emitted as its own text.
int Format(FormatSink sink, void* user, const char* format, std::va_list args);

// Formats into `buffer` of `size` bytes and terminates it; once the output
// no longer fits, only whole UTF-8 sequences that fit are copied and nothing
// after them. With a null buffer only the length is returned.
int FormatString(char* buffer, std::size_t size, const char* format, ...);
int FormatStringV(char* buffer, std::size_t size, const char* format, std::va_list args);

// UTF-16 to UTF-8 of at most `units` code units, stopping at a 0 unit;
// writes only whole sequences that leave room for the terminator; returns
// the byte length written.
std::size_t Utf16ToUtf8(const char16_t* text, std::size_t units, char* out, std::size_t outSize);

// Case-insensitive comparison (ASCII letters) through a 256-entry table:
// <0, 0 or >0.
int CompareNoCase(const char* a, const char* b);

}  // namespace jx::core
