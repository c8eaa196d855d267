// The safety-lock password block.
#include "client/data/managers/passwordblock.h"

#include "client/core/framework/crypto/secure_wipe.h"
#include "client/core/framework/crypto/tripledes.h"
#include "platform/base/codepage.h"

#include <algorithm>
#include <cstring>

// Enciphers the first 8 password bytes with three table keys picked by the selector and the
// password's length. MakePasswordBlock converts and pads the text, calls EncryptPasswordBlock and
// returns zeros when that fails. Key positions are checked before any output is written, and the
// working copies and key schedule are wiped after use.
bool EncryptPasswordBlock(std::uint32_t length, std::uint8_t (&block)[8], const std::uint8_t (&password)[8],
                          std::uint32_t selector)
{
    const SPasswordKeySettings& s = CurrentPasswordKeySettings();
    if (length == 0)
        return false;
    std::uint64_t position[3];
    for (int i = 0; i < 3; ++i) {
        // Multiplied in 64 bits so the product cannot wrap. A zero modulus would divide by zero,
        // so it is turned into a position past the table, which fails below.
        const std::uint64_t modulus = std::uint64_t(s.multiples[i]) * length;
        position[i] = modulus == 0 ? SPasswordKeySettings::kKeys : selector % modulus;
        if (position[i] >= SPasswordKeySettings::kKeys)
            return false;
    }
    using Key = const std::uint8_t(&)[8];
    STripleDesSchedule schedule;
    TripleDesSetKey(schedule, reinterpret_cast<Key>(*s.keys[position[0]].data()),
                    reinterpret_cast<Key>(*s.keys[position[1]].data()),
                    reinterpret_cast<Key>(*s.keys[position[2]].data()));
    TripleDesBlock(password, schedule, kTripleDesEncrypt, block);
    SecureWipe(&schedule, sizeof schedule);
    return true;
}

std::array<std::uint8_t, 8> MakePasswordBlock(const ZXStringW& password, std::uint32_t selector)
{
    std::array<std::uint8_t, 8> out {};
    // The full length picks the keys, even though only 8 bytes are enciphered.
    const int n = password.GetLength();
    // Every character takes at least one byte, so the first 8 characters
    // give the first 8 bytes.
    char ansi[32] = {};
    std::uint8_t plain[8] = {};
    if (n > 0) {
        const int got = WideCharToMultiByte(CP_ACP, 0, password.c_str(), std::min(n, 8), ansi, sizeof ansi, nullptr,
                                            nullptr);
        // A failed conversion returns 0 and leaves the padding zeros.
        std::memcpy(plain, ansi, std::size_t(std::clamp(got, 0, 8)));
    }
    std::uint8_t block[8] = {};
    if (EncryptPasswordBlock(std::uint32_t(n), block, plain, selector))
        std::memcpy(out.data(), block, 8);
    SecureWipe(ansi, sizeof ansi);
    SecureWipe(plain, sizeof plain);
    SecureWipe(block, sizeof block);
    return out;
}
