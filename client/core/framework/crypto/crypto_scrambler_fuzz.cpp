// Scrambled packet bodies, pack entries and key formats come from outside:
// every routine must take any bytes and any length, and each direction must
// undo the other.
#include "client/core/framework/crypto/crc32.h"
#include "client/core/framework/crypto/rijndael.h"
#include "client/core/framework/crypto/scrambler.h"
#include "client/core/framework/crypto/scrambler_key.h"
#include "client/core/framework/crypto/sha1.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "platform/testing/fuzzreach.h"

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    uint32_t seed;
    std::memcpy(&seed, data, 4);
    const uint8_t selector = data[4];
    const uint8_t* body = data + 5;
    const size_t n = size - 5;
    const ScramblerSettings& s = DefaultScramblerSettings();

    switch (selector % 5) {
    case 0: { // bytes received from the wire: descramble, then scramble back
        std::vector<uint8_t> plain(n), wire(n);
        const uint32_t a = PacketScrambler::Backward(body, plain.data(), n, seed, s);
        const uint32_t b = PacketScrambler::Forward(plain.data(), wire.data(), n, seed, s);
        // std::equal: an empty vector's data() may be null, which memcmp must not get.
        Require(a == b && std::equal(wire.begin(), wire.end(), body));
        std::vector<uint8_t> inPlace(body, body + n);
        DescrambleData(inPlace.data(), n, seed, 1, s);
        Require(inPlace == plain);
        break;
    }
    case 1: { // the pack scrambler both ways
        std::vector<uint8_t> plain(n), packed(n);
        const uint32_t a = PackDescramble(body, plain.data(), n, seed, s);
        Require(PackScramble(plain.data(), packed.data(), n, seed, s) == a);
        Require(std::equal(packed.begin(), packed.end(), body));
        break;
    }
    case 2: { // a key format from a settings file
        const std::string format(reinterpret_cast<const char*>(body), n);
        uint8_t key[16];
        const bool valid = FormatScramblerKey(format, seed, key);
        Require(valid == IsValidScramblerKeyFormat(format));
        if (valid) {
            char expected[16] = {};
            std::snprintf(expected, sizeof expected, format.c_str(), unsigned(seed));
            Require(std::memcmp(key, expected, 16) == 0);
        }
        break;
    }
    case 3: { // Rijndael of any shape; the key comes from the input
        if (n < 32)
            return 0;
        const int keyLength = selector & 8 ? 32 : 16;
        const int blockSize = selector & 16 ? 32 : 16;
        const size_t len = (n - 32) / size_t(blockSize) * size_t(blockSize);
        CRijndael c;
        c.MakeKey(body, nullptr, keyLength, blockSize);
        if (len == 0)
            return 0;
        std::vector<uint8_t> out(len);
        c.Decrypt(body + 32, out.data(), len);
        c.Encrypt(out.data(), out.data(), len);
        Require(std::memcmp(out.data(), body + 32, len) == 0);
        break;
    }
    default: { // checksums over any split
        const size_t cut = seed % (n + 1);
        Require(Crc32Update(Crc32Update(seed, body, cut), body + cut, n - cut) == Crc32Update(seed, body, n));
        CSha1 sha;
        sha.Update(body, cut);
        sha.Update(body + cut, n - cut);
        sha.Final();
        Require(std::memcmp(sha.GetDigest(), Sha1Digest(body, n).data(), 20) == 0);
        break;
    }
    }
    FuzzReached();
    return 0;
}
