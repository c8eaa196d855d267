#pragma once
// The password block that every safety-lock request carries: the first 8
// bytes of the password in the ANSI code page, zero-padded, through one
// block of Triple DES whose three keys come from a key table shared with the
// server, at positions the selector modulo three multiples of the length.
#include "client/core/framework/crypto/passwordkeys.h"
#include "client/core/framework/zxstring.h"

#include <array>
#include <cstdint>

// Enciphers the 8 password bytes with the keys at selector mod (m * length)
// for the three multiples m. Fails, writing nothing, when the length is 0 or
// a key position is past the table.
bool EncryptPasswordBlock(std::uint32_t length, std::uint8_t (&block)[8], const std::uint8_t (&password)[8],
                          std::uint32_t selector);

// The block of a password as a request sends it: zeros unless the
// encipherment succeeds, so a failure never sends stale memory.
std::array<std::uint8_t, 8> MakePasswordBlock(const ZXStringW& password, std::uint32_t selector);
