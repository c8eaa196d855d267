#pragma once
// The server address kept in "version.ini" next to the program file:
// section "SERVER", key "IP1", value host:port.
#include <cstdint>
#include <string>
#include <string_view>

// The value of a key in "version.ini" (at most 511 characters, as the
// 512-character buffer of the profile reader holds); empty when the file,
// the section or the key is missing.
std::u16string ReadVersionIni(std::u16string_view section, std::u16string_view key);
// The host before the first ':' of [SERVER] IP1; empty (and a log line)
// when the value is empty.
std::u16string GetServerAddressFromIni();
// The port after the first ':'; 7215 when the value is empty or has no
// port.
std::uint16_t GetServerPortFromIni();

constexpr std::uint16_t kDefaultServerPort = 7215;

// The profile reader's rules on the text of an ini file: "[section]"
// headers, "key=value" lines, names compared without regard to case,
// blanks around names and values and one pair of enclosing quotes
// dropped, lines starting with ';' ignored; the first match wins. Empty
// when absent.
std::u16string ReadIniValue(std::u16string_view text, std::u16string_view section, std::u16string_view key);
