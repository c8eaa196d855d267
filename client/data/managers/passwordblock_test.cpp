// The password block against the real `openssl enc -des-ede3 -nopad` with a
// key table of the test's own.
#include "client/data/managers/passwordblock.h"
#include "platform/paths/paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Checks the password block against the openssl command line tool. The fixture installs a key
// table of pseudo-random bytes and makes a temporary folder; OpenSsl enciphers the same plain
// bytes there with the keys each case expects. Other cases check that a key position past the
// table fails and writes nothing. The installed table is global, so TearDown restores the default.
std::string Hex(const std::uint8_t* p, std::size_t n)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += digits[p[i] >> 4], s += digits[p[i] & 15];
    return s;
}

// One block through the openssl command line tool.
std::array<std::uint8_t, 8> OpenSsl(const std::filesystem::path& dir, const std::string& keyHex,
                                    const std::array<std::uint8_t, 8>& plain)
{
    const auto in = dir / "plain.bin", out = dir / "cipher.bin";
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // openssl opens it.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(plain.data()), 8);
    // Without -nopad openssl would add a whole padding block to the 8 bytes.
    const std::string cmd = "openssl enc -des-ede3 -nopad -K " + keyHex + " -in " + in.string() + " -out " +
                            out.string();
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "openssl failed";
    std::array<std::uint8_t, 8> got {};
    std::ifstream(out, std::ios::binary).read(reinterpret_cast<char*>(got.data()), 8);
    return got;
}

class PasswordBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed gives the same table on every run.
        std::mt19937 rng(51);
        for (auto& key : table.keys)
            for (auto& b : key) b = std::uint8_t(rng());
        SetPasswordKeySettings(table);
        dir = CreateTemporaryFolder("ob2_pwblock_");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        SetPasswordKeySettings(DefaultPasswordKeySettings());
        std::filesystem::remove_all(dir);
    }
    std::string KeyHex(int a, int b, int c) const
    {
        // Three 8-byte keys make the 48 hex digits of a Triple DES key.
        return Hex(table.keys[a].data(), 8) + Hex(table.keys[b].data(), 8) + Hex(table.keys[c].data(), 8);
    }
    SPasswordKeySettings table;
    std::filesystem::path dir;
};

} // namespace

TEST_F(PasswordBlock, MatchesOpenSslAtTheKeyPositions)
{
    struct Case {
        std::u16string password;
        std::uint32_t selector;
        // For "1234!" n is 5: 12345 mod 5 and mod 15 are 0, and mod 35 is 25. The length counts
        // characters, not bytes: the Hangul case has 4 bytes but n is 3.
        int k1, k2, k3; // selector mod n, mod 3n, mod 7n
        std::array<std::uint8_t, 8> plain;
    } const cases[] = {
        {u"1234!", 12345, 0, 0, 25, {'1', '2', '3', '4', '!'}},
        {u"a1!b2@c3", 1000, 0, 16, 48, {'a', '1', '!', 'b', '2', '@', 'c', '3'}},
        {u"9!9!9!", 77, 5, 5, 35, {'9', '!', '9', '!', '9', '!'}},
        {u"12!", 4000000000u, 1, 4, 10, {'1', '2', '!'}},
        // The ANSI code page (949): two bytes for the Hangul syllable.
        {u"가1!", 50, 2, 5, 8, {0xB0, 0xA1, '1', '!'}},
        // Only the first 8 bytes count.
        {u"12345678x", 9, 0, 9, 9, {'1', '2', '3', '4', '5', '6', '7', '8'}},
    };
    for (const Case& c : cases) {
        const auto block = MakePasswordBlock(ZXStringW(c.password.c_str()), c.selector);
        EXPECT_EQ(block, OpenSsl(dir, KeyHex(c.k1, c.k2, c.k3), c.plain)) << c.selector;
    }
}

TEST_F(PasswordBlock, AFailedEnciphermentSendsZeros)
{
    struct Case {
        const char* what;
        std::u16string password;
        // Length 15 is the shortest that can fail: 7 * 15 is 105, past the 100 keys, while 7 * 14
        // is only 98.
        std::uint32_t selector;
    } const cases[] = {
        {"empty", u"", 7},
        {"position 104 of 105", u"123456789012345", 104},
        // One past the last key: 100 mod 105 is 100.
        {"position 100 of 105", u"123456789012345", 100},
    };
    const std::array<std::uint8_t, 8> zeros {};
    for (const Case& c : cases) {
        EXPECT_EQ(MakePasswordBlock(ZXStringW(c.password.c_str()), c.selector), zeros) << c.what;
        // Filled with non-zero bytes so that a write on failure would show.
        std::uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const std::uint8_t plain[8] = {'1'};
        EXPECT_FALSE(EncryptPasswordBlock(std::uint32_t(c.password.size()), block, plain, c.selector)) << c.what;
        EXPECT_EQ(block[0], 1) << c.what << ": nothing written";
    }
    // Position 99 is the last key of the table.
    std::uint8_t block[8] = {};
    const std::uint8_t plain[8] = {'1'};
    // 99 mod 15 and mod 45 are both 9, and mod 105 is 99.
    EXPECT_TRUE(EncryptPasswordBlock(15, block, plain, 99));
}
