#pragma once
// Small helpers every screen may call: the text of a framework exception
// code and the warning box that shows it, an HTTP download into a file,
// base-36 and hexadecimal text, the Thai code page and two-digit numbers.
// (The user's data folder, "version.ini" and the Hangul test live in
// platform/paths, core/app/versionini.h and data/managers/clientutil.h.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::uint32_t kErrorConnectFailed = 0xE8001001u;
constexpr std::uint32_t kErrorConnectionLost = 0xE8001002u;
constexpr std::uint32_t kErrorBadLeague = 0xE8001003u;

// The user-facing text of a code; other codes give "error code : %d (%s)"
// with the system's text of the code.
std::u16string GetErrorText(std::uint32_t code);
// The system's text of an error code; false (and empty) when it has none.
bool GetSystemErrorText(std::uint32_t code, std::u16string& out);
// A warning box without owner showing GetErrorText(code).
void ShowErrorBox(std::uint32_t code);

// Downloads into the caller's file; 1 when the whole answer was written, 0
// on an error status, an unreachable host, a scheme other than http and
// https, or an answer above the cap. A failed download leaves the file as
// it was.
constexpr std::size_t kMaxDownloadBytes = 64u << 20;
int DownloadUrlToFile(std::u16string const& url, std::u16string const& path);

// Lower-case base 36, most significant digit first; 0 gives empty text.
std::u16string ToBase36(std::uint64_t value);
// A decimal text read as a 64-bit integer, in base 36.
std::u16string DecimalTextToBase36(std::u16string_view text);
// Base-36 text as unsigned decimal text: digits are taken from the right
// and the first character that is no digit ends the scan; each digit
// counts at its place in the whole text. Empty text gives empty text.
std::u16string Base36ToDecimalText(std::u16string_view text);

// Windows code page 874 (TIS-620) to Unicode for 0xA0 to 0xFB; other
// values unchanged.
char16_t Windows874ToUnicode(std::uint16_t c);

// Byte i from characters 2i and 2i + 1 ('0'-'9', 'A'-'F'); any other
// character ends that byte early. The text's end ends the bytes: those
// past it stay 0.
void HexTextToBytes(std::string_view text, std::size_t count, std::uint8_t* out);

// "0%d" up to 9 (so -3 gives "0-3"), "%d" above.
std::u16string TwoDigitText(int value);

// The signed decimal text of the value in the caller's buffer of 16
// characters (terminated); the buffer is returned.
constexpr int kIntTextChars = 16;
char16_t* IntToText(int value, char16_t (&buffer)[kIntTextChars]);

// The location names of the codes joined by the translated " 또는 ".
std::u16string JoinLocationNames(std::vector<int> const& codes);
