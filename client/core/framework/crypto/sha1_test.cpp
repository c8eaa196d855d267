#include "client/core/framework/crypto/sha1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Hex(const uint8_t* p, size_t n)
{
    std::string s;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

std::string HashHex(const std::string& text)
{
    const auto d = Sha1Digest(text.data(), text.size());
    return Hex(d.data(), d.size());
}

} // namespace

// FIPS 180 sample messages.
TEST(Sha1, PublishedVectors)
{
    EXPECT_EQ(HashHex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(HashHex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(HashHex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");

    CSha1 sha;
    const std::string thousand(1000, 'a');
    for (int i = 0; i < 1000; ++i)
        sha.Update(thousand.data(), thousand.size());
    sha.Final();
    EXPECT_EQ(Hex(sha.GetDigest(), 20), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1, MatchesOpenSslOnRandomInputsFedInRandomPieces)
{
    std::mt19937 rng(99);
    for (size_t len : {1, 55, 56, 63, 64, 65, 119, 120, 128, 1000, 5003}) {
        std::vector<uint8_t> data(len);
        for (auto& b : data)
            b = uint8_t(rng());

        uint8_t expected[EVP_MAX_MD_SIZE];
        unsigned int expectedLen = 0;
        ASSERT_EQ(EVP_Digest(data.data(), len, expected, &expectedLen, EVP_sha1(), nullptr), 1);
        ASSERT_EQ(expectedLen, 20u);

        CSha1 sha;
        for (size_t pos = 0; pos < len;) {
            const size_t piece = std::min<size_t>(len - pos, rng() % 90);
            sha.Update(data.data() + pos, piece);
            pos += piece;
        }
        sha.Final();
        EXPECT_EQ(Hex(sha.GetDigest(), 20), Hex(expected, 20)) << "length " << len;
    }
}

TEST(Sha1, DigestStaysReadableAndResetStartsANewMessage)
{
    CSha1 sha;
    sha.Update("abc", 3);
    sha.Final();
    const std::string first = Hex(sha.GetDigest(), 20);
    EXPECT_EQ(first, "a9993e364706816aba3e25717850c26c9cd0d89d");

    sha.Reset();
    sha.Update("", 0);
    sha.Final();
    EXPECT_EQ(Hex(sha.GetDigest(), 20), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}
