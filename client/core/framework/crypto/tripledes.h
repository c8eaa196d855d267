#pragma once
// Triple DES (three keys, encrypt-decrypt-encrypt) on single 8-byte blocks.
// It serves one short request at a time, so it is written for clarity:
// every permutation walks its table bit by bit.
#include <cstdint>

// One DES round key: 48 bits as two 24-bit halves.
struct SDesRoundKey
{
    std::uint32_t hi = 0;
    std::uint32_t lo = 0;
};

// Three regions of 32 round keys: key 1 forward and key 2 reversed; key 3
// forward and reversed; key 2 forward and key 1 reversed. Read from
// kTripleDesEncrypt the 48 rounds encrypt, from kTripleDesDecrypt they
// decrypt.
struct STripleDesSchedule
{
    SDesRoundKey rounds[96];
};
constexpr int kTripleDesEncrypt = 0;
constexpr int kTripleDesDecrypt = 48;

// The standard key schedule of one 8-byte key (parity bits ignored).
void DesKeySchedule(SDesRoundKey (&out)[16], const std::uint8_t (&key)[8]);
void TripleDesSetKey(STripleDesSchedule& schedule, const std::uint8_t (&key1)[8], const std::uint8_t (&key2)[8],
                     const std::uint8_t (&key3)[8]);
// One block through the 48 rounds from `position` (kTripleDesEncrypt or
// kTripleDesDecrypt; other values are held to 0..48 so the rounds stay
// inside the schedule). The first byte is the most significant of the left
// half. `in` and `out` may be the same.
void TripleDesBlock(const std::uint8_t (&in)[8], const STripleDesSchedule& schedule, int position,
                    std::uint8_t (&out)[8]);
