#include "client/core/framework/crypto/rijndael.h"
#include "client/core/framework/crypto/test_util.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

std::vector<uint8_t> OpenSslEcb(const EVP_CIPHER* cipher, bool encrypt, const std::vector<uint8_t>& key,
                                const std::vector<uint8_t>& in)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::vector<uint8_t> out(in.size() + 32);
    int n1 = 0, n2 = 0;
    EXPECT_EQ(EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), nullptr, encrypt ? 1 : 0), 1);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EXPECT_EQ(EVP_CipherUpdate(ctx, out.data(), &n1, in.data(), int(in.size())), 1);
    EXPECT_EQ(EVP_CipherFinal_ex(ctx, out.data() + n1, &n2), 1);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(size_t(n1 + n2));
    return out;
}

std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CRijndaelError& e) {
        return e.what();
    }
    return "no error";
}

// Every cipher test runs on the AES instructions (when the processor has
// them) and on the table code.
class RijndaelBothPaths : public ::testing::TestWithParam<bool>
{
protected:
    ScopedHardwareAes hw{GetParam()};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Paths, RijndaelBothPaths, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Hardware" : "Tables"; });

TEST(Rijndael, RefusesBadParametersAndUseBeforeKey)
{
    const uint8_t key[32] = {};
    uint8_t buf[40] = {};
    CRijndael c;
    EXPECT_EQ(ErrorOf([&] { c.EncryptBlock(buf, buf); }), "Object not Initialized");
    EXPECT_EQ(ErrorOf([&] { c.DecryptBlock(buf, buf); }), "Object not Initialized");
    EXPECT_EQ(ErrorOf([&] { c.Encrypt(buf, buf, 16); }), "Object not Initialized");
    EXPECT_EQ(ErrorOf([&] { c.Decrypt(buf, buf, 16); }), "Object not Initialized");
    EXPECT_EQ(ErrorOf([&] { c.MakeKey(nullptr, nullptr, 16, 16); }), "Empty key");
    EXPECT_EQ(ErrorOf([&] { c.MakeKey(key, nullptr, 24, 16); }), "Incorrect key length");
    EXPECT_EQ(ErrorOf([&] { c.MakeKey(key, nullptr, 16, 24); }), "Incorrect block length");
    EXPECT_EQ(ErrorOf([&] { c.Encrypt(buf, buf, 16); }), "Object not Initialized");

    c.MakeKey(key, nullptr, 16, 16);
    uint8_t out[40];
    std::fill(std::begin(out), std::end(out), 0xAB);
    EXPECT_EQ(ErrorOf([&] { c.Encrypt(buf, out, 0); }), "Data not multiple of Block Size");
    EXPECT_EQ(ErrorOf([&] { c.Encrypt(buf, out, 20); }), "Data not multiple of Block Size");
    EXPECT_EQ(ErrorOf([&] { c.Decrypt(buf, out, 20); }), "Data not multiple of Block Size");
    for (uint8_t b : out)
        ASSERT_EQ(b, 0xAB) << "output written on failure";

    c.MakeKey(key, nullptr, 16, 32);
    EXPECT_EQ(ErrorOf([&] { c.Encrypt(buf, out, 16); }), "Data not multiple of Block Size");
    static_assert(std::is_base_of_v<std::exception, CRijndaelError>);
}

TEST(Rijndael, RoundCountFollowsTheLargerOfKeyAndBlock)
{
    const uint8_t key[32] = {};
    CRijndael c;
    for (auto [k, b, rounds] : {std::tuple{16, 16, 10}, {32, 16, 14}, {16, 32, 14}, {32, 32, 14}}) {
        c.MakeKey(key, nullptr, k, b);
        EXPECT_EQ(c.GetRounds(), rounds);
        EXPECT_EQ(c.GetBlockSize(), b);
        EXPECT_EQ(c.GetKeyLength(), k);
    }
}

// FIPS 197 appendix B and C.1 / C.3, and 32-byte block vectors from Brian
// Gladman's published Rijndael test set.
TEST_P(RijndaelBothPaths, PublishedVectors)
{
    struct Case
    {
        const char *key, *plain, *cipher;
    };
    const Case cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
         "8ea2b7ca516745bfeafc49904b496089"},
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
         "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19"},
        {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
         "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
         "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
    };
    for (const Case& t : cases) {
        const auto key = FromHex(t.key), plain = FromHex(t.plain), cipher = FromHex(t.cipher);
        CRijndael c;
        c.MakeKey(key.data(), nullptr, int(key.size()), int(plain.size()));
        std::vector<uint8_t> out(plain.size()), back(plain.size());
        c.EncryptBlock(plain.data(), out.data());
        EXPECT_EQ(out, cipher) << t.key << " / " << t.plain;
        c.DecryptBlock(out.data(), back.data());
        EXPECT_EQ(back, plain);
        c.Encrypt(plain.data(), out.data(), out.size());
        EXPECT_EQ(out, cipher);
        c.Decrypt(out.data(), out.data(), out.size()); // in place
        EXPECT_EQ(out, plain);
    }
}

TEST_P(RijndaelBothPaths, SixteenByteBlocksMatchOpenSslAesEcb)
{
    std::mt19937 rng(2024);
    for (int round = 0; round < 40; ++round) {
        const int keyLength = round % 2 ? 32 : 16;
        const auto key = RandomBytes(rng, size_t(keyLength));
        const auto plain = RandomBytes(rng, 16 * (1 + rng() % 37));
        const EVP_CIPHER* evp = keyLength == 16 ? EVP_aes_128_ecb() : EVP_aes_256_ecb();

        CRijndael c;
        c.MakeKey(key.data(), nullptr, keyLength, 16);
        std::vector<uint8_t> ours(plain.size());
        c.Encrypt(plain.data(), ours.data(), plain.size());
        ASSERT_EQ(ours, OpenSslEcb(evp, true, key, plain)) << "key length " << keyLength << ", " << plain.size()
                                                           << " bytes";
        // Decrypt is checked on data OpenSSL did not produce from us.
        std::vector<uint8_t> decrypted(plain.size());
        c.Decrypt(plain.data(), decrypted.data(), plain.size());
        ASSERT_EQ(decrypted, OpenSslEcb(evp, false, key, plain));
    }
}

TEST_P(RijndaelBothPaths, ThirtyTwoByteBlocksRoundTripAndReuseTheObject)
{
    std::mt19937 rng(77);
    CRijndael c;
    for (int round = 0; round < 20; ++round) {
        const int keyLength = round % 2 ? 32 : 16;
        const int blockSize = round % 3 ? 32 : 16;
        const auto key = RandomBytes(rng, size_t(keyLength));
        const auto plain = RandomBytes(rng, size_t(blockSize) * (1 + rng() % 9));
        c.MakeKey(key.data(), nullptr, keyLength, blockSize);
        std::vector<uint8_t> data = plain;
        c.Encrypt(data.data(), data.data(), data.size());
        EXPECT_NE(data, plain);
        c.Decrypt(data.data(), data.data(), data.size());
        EXPECT_EQ(data, plain);
    }
}

TEST_P(RijndaelBothPaths, EqualBlocksGiveEqualCipherBlocks)
{
    const uint8_t key[16] = {1, 2, 3};
    uint8_t data[64];
    for (int i = 0; i < 64; ++i)
        data[i] = uint8_t(i % 32);
    for (int blockSize : {16, 32}) {
        CRijndael c;
        c.MakeKey(key, nullptr, 16, blockSize);
        uint8_t out[64];
        c.Encrypt(data, out, sizeof out);
        EXPECT_EQ(std::memcmp(out, out + 32, 32), 0) << "block size " << blockSize;
        if (blockSize == 16) {
            EXPECT_NE(std::memcmp(out, out + 16, 16), 0);
        }
    }
}
