// Triple DES against published DES vectors (three equal keys are single
// DES) and against OpenSSL's DES-EDE3 in both directions.
#include "client/core/framework/crypto/tripledes.h"
#include "client/core/framework/crypto/test_util.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Block = std::array<std::uint8_t, 8>;

Block Hex8(const std::string& hex)
{
    Block b {};
    const std::vector<uint8_t> v = FromHex(hex);
    std::copy(v.begin(), v.end(), b.begin());
    return b;
}

Block Ede3(const Block& k1, const Block& k2, const Block& k3, const Block& in, int position)
{
    using Raw = const std::uint8_t(&)[8];
    STripleDesSchedule s;
    TripleDesSetKey(s, reinterpret_cast<Raw>(*k1.data()), reinterpret_cast<Raw>(*k2.data()),
                    reinterpret_cast<Raw>(*k3.data()));
    Block out {};
    TripleDesBlock(reinterpret_cast<Raw>(*in.data()), s, position, reinterpret_cast<std::uint8_t(&)[8]>(*out.data()));
    return out;
}

Block OpenSslEde3(const Block& k1, const Block& k2, const Block& k3, const Block& in, bool encrypt)
{
    std::uint8_t key[24];
    std::memcpy(key, k1.data(), 8);
    std::memcpy(key + 8, k2.data(), 8);
    std::memcpy(key + 16, k3.data(), 8);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Block out {};
    int n = 0;
    EXPECT_EQ(EVP_CipherInit_ex(ctx, EVP_des_ede3_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0), 1);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EXPECT_EQ(EVP_CipherUpdate(ctx, out.data(), &n, in.data(), 8), 1);
    EXPECT_EQ(n, 8);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

} // namespace

TEST(TripleDes, EqualKeysArePublishedSingleDesVectors)
{
    struct Case {
        const char *key, *plain, *cipher;
    } const cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        // The parity bits do not count: every key byte with its low bit flipped.
        {"123556789ABDDEF0", "0123456789ABCDEF", "85E813540F0AB405"},
    };
    for (const Case& c : cases) {
        const Block k = Hex8(c.key);
        EXPECT_EQ(Ede3(k, k, k, Hex8(c.plain), kTripleDesEncrypt), Hex8(c.cipher)) << c.key;
        EXPECT_EQ(Ede3(k, k, k, Hex8(c.cipher), kTripleDesDecrypt), Hex8(c.plain)) << c.key;
    }
}

TEST(TripleDes, ThreeKeysAgreeWithOpenSslBothWays)
{
    std::mt19937 rng(20261217);
    for (int i = 0; i < 200; ++i) {
        Block k1 {}, k2 {}, k3 {}, in {};
        for (Block* b : {&k1, &k2, &k3, &in})
            for (auto& c : *b) c = std::uint8_t(rng());
        const Block enc = Ede3(k1, k2, k3, in, kTripleDesEncrypt);
        ASSERT_EQ(enc, OpenSslEde3(k1, k2, k3, in, true)) << i;
        ASSERT_EQ(Ede3(k1, k2, k3, enc, kTripleDesDecrypt), in) << i;
        ASSERT_EQ(Ede3(k1, k2, k3, in, kTripleDesDecrypt), OpenSslEde3(k1, k2, k3, in, false)) << i;
    }
}

TEST(TripleDes, APositionOutsideTheScheduleStaysInside)
{
    const Block k1 = Hex8("0123456789ABCDEF"), k2 = Hex8("23456789ABCDEF01"), k3 = Hex8("456789ABCDEF0123");
    const Block in = Hex8("5468652071756663");
    EXPECT_EQ(Ede3(k1, k2, k3, in, -5), Ede3(k1, k2, k3, in, kTripleDesEncrypt));
    EXPECT_EQ(Ede3(k1, k2, k3, in, 1000), Ede3(k1, k2, k3, in, kTripleDesDecrypt));
}
