#include "client/core/framework/crypto/rijndael.h"
#include "client/core/framework/crypto/scrambler.h"
#include "client/core/framework/crypto/scrambler_key.h"
#include "client/core/framework/crypto/test_util.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Values of the tests' own, unlike the built-in ones.
ScramblerSettings TestSettings()
{
    ScramblerSettings s;
    s.keyFormat = "t%010u";
    s.chainBlock = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    s.primaryMultiplier = 69069u;
    // With addends all below 2^16 the tail's state 0 would map to itself.
    s.primaryAddend = 0x3C6EF35Fu;
    s.secondaryMultiplier = 1103515245u;
    s.secondaryAddend = 12345u;
    s.mixingMultiplier = 134775813u;
    s.mixingAddend = 1u;
    s.packNameSeed = 11;
    s.packDataSeed = 22;
    s.languageFileSeed = 33;
    return s;
}

const uint32_t kSeeds[] = {0u, 1u, 0x00130000u, 0x9E3779B9u, 0xFFFFFFFFu};

} // namespace

TEST(ScramblerKey, FormatRules)
{
    for (const char* ok : {"%u", "%x", "%X", "k2%08X#ob", "key%010u", "%-12u", "%012x", "ab%%%08x", "%15u"})
        EXPECT_TRUE(IsValidScramblerKeyFormat(ok)) << ok;
    const std::string withNul("a\0%u", 4);
    for (const std::string& bad : {std::string(), std::string("abc"), std::string("%d"), std::string("%s"),
                                  std::string("%n"), std::string("%u%u"), std::string("%16u"),
                                  std::string("%0100u"), std::string("abcdefgh%08X"), std::string("%"),
                                  std::string("ab%"), std::string("%lu"), std::string("%.5u"), withNul})
        EXPECT_FALSE(IsValidScramblerKeyFormat(bad)) << bad;
    EXPECT_TRUE(IsValidScramblerKeyFormat(DefaultScramblerSettings().keyFormat));
}

// The key is what a bounded printf would print, padded with zeros.
TEST(ScramblerKey, MatchesSnprintf)
{
    std::mt19937 rng(3);
    std::vector<uint32_t> seeds(std::begin(kSeeds), std::end(kSeeds));
    for (int i = 0; i < 50; ++i)
        seeds.push_back(rng() >> (rng() % 32));
    for (const char* fmt : {"%u", "%x", "%X", "k2%08X#ob", "key%010u", "%-12u", "%012x", "ab%%%08x", "%15u", "%-0x"})
        for (uint32_t seed : seeds) {
            char expected[16] = {};
            std::snprintf(expected, sizeof expected, fmt, unsigned(seed));
            uint8_t key[16];
            ASSERT_TRUE(FormatScramblerKey(fmt, seed, key)) << fmt;
            ASSERT_EQ(std::memcmp(key, expected, 16), 0) << fmt << " " << seed;
        }
    uint8_t key[16];
    EXPECT_FALSE(FormatScramblerKey("%s", 1, key));
}

TEST(PacketScrambler, BlockStageIsAes128EcbUnderTheSeedKey)
{
    const ScramblerSettings s = TestSettings();
    std::mt19937 rng(11);
    for (uint32_t seed : kSeeds) {
        const auto plain = RandomBytes(rng, 16 * 21);
        uint8_t key[16];
        ASSERT_TRUE(FormatScramblerKey(s.keyFormat, seed, key));

        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        std::vector<uint8_t> expected(plain.size() + 16);
        int n = 0;
        ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr), 1);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        ASSERT_EQ(EVP_EncryptUpdate(ctx, expected.data(), &n, plain.data(), int(plain.size())), 1);
        EVP_CIPHER_CTX_free(ctx);
        expected.resize(size_t(n));

        std::vector<uint8_t> out(plain.size());
        EXPECT_EQ(PacketScrambler::BlockForward(plain.data(), out.data(), out.size(), seed, s), seed);
        EXPECT_EQ(out, expected);
        EXPECT_EQ(PacketScrambler::BlockBackward(out.data(), out.data(), out.size(), seed, s), seed);
        EXPECT_EQ(out, plain);
    }

    uint8_t buf[20] = {};
    EXPECT_EQ(PacketScrambler::BlockForward(buf, buf, 0, 5, s), 5u);
    EXPECT_THROW(PacketScrambler::BlockForward(buf, buf, 20, 5, s), CRijndaelError);
}

// Scramble, then the connection's receive path (block stage, then the tail
// from the same seed), for every length 0 to 40.
TEST(PacketScrambler, RoundTripsAndSeedsForEveryShortLength)
{
    std::mt19937 rng(21);
    for (const ScramblerSettings& s : {DefaultScramblerSettings(), TestSettings()})
        for (uint32_t seed : kSeeds)
            for (size_t n = 0; n <= 40; ++n) {
                const auto plain = RandomBytes(rng, n);
                std::vector<uint8_t> wire(n + 1, 0xEE); // one guard byte
                const uint32_t sent = PacketScrambler::Forward(plain.data(), wire.data(), n, seed, s);
                ASSERT_EQ(wire[n], 0xEE) << "wrote past the end";
                wire.resize(n);
                if (n >= 8) {
                    EXPECT_NE(wire, plain) << n;
                }

                const size_t whole = n - n % 16;
                if (n % 16 == 0) {
                    EXPECT_EQ(sent, seed) << n;
                } else {
                    // The tail is the tail stage run from the seed itself.
                    std::vector<uint8_t> tail(n - whole);
                    EXPECT_EQ(PacketScrambler::TailForward(plain.data() + whole, tail.data(), tail.size(), seed, s),
                              sent);
                    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), wire.begin() + long(whole)));
                }

                std::vector<uint8_t> received = wire;
                PacketScrambler::BlockBackward(received.data(), received.data(), whole, seed, s);
                const uint32_t got = n % 16 ? PacketScrambler::TailBackward(received.data() + whole,
                                                                            received.data() + whole, n - whole, seed, s)
                                            : seed;
                EXPECT_EQ(got, sent) << "length " << n;
                EXPECT_EQ(received, plain) << "length " << n;

                std::vector<uint8_t> viaMode = wire;
                DescrambleData(viaMode.data(), n, seed, 1, s);
                EXPECT_EQ(viaMode, plain);
                std::vector<uint8_t> back(n);
                EXPECT_EQ(PacketScrambler::Backward(wire.data(), back.data(), n, seed, s), sent);
                EXPECT_EQ(back, plain);
            }
}

// Outgoing bodies are scrambled chunk by chunk (first 1440 body bytes, then
// 1456), each call continuing from the state the last one returned; the
// receiver descrambles the body at once. Both must give the same bytes.
TEST(PacketScrambler, ChunkedForwardEqualsWholeBody)
{
    std::mt19937 rng(31);
    for (size_t n : {1440u, 1441u, 2896u, 3000u, 5000u}) {
        const auto plain = RandomBytes(rng, n);
        const uint32_t seed = rng();
        std::vector<uint8_t> whole(n), chunked(n);
        const uint32_t wholeState = PacketScrambler::Forward(plain.data(), whole.data(), n, seed);
        uint32_t state = seed;
        for (size_t pos = 0, chunk = 1440; pos < n; pos += chunk, chunk = 1456) {
            const size_t len = std::min(chunk, n - pos);
            state = PacketScrambler::Forward(plain.data() + pos, chunked.data() + pos, len, state);
        }
        EXPECT_EQ(chunked, whole) << n;
        EXPECT_EQ(state, wholeState) << n;
    }
}

// Worked by hand from the generator's definition with simple constants: the
// primary step maps every state to 0, so the secondary generator starts at 0
// and gives ((0x50000 >> 16) & 2047) ^ (((0x30000 >> 16) & 2047) << 10)
// = 5 ^ 3072 = 3077 each byte; the state becomes 3077 + a * (a + c), c being
// the scrambled byte.
TEST(PacketScrambler, TailFollowsTheGeneratorDefinition)
{
    ScramblerSettings s = TestSettings();
    s.primaryMultiplier = 0;
    s.primaryAddend = 0;
    s.secondaryMultiplier = 0;
    s.secondaryAddend = 0x50000;
    s.mixingMultiplier = 0;
    s.mixingAddend = 0x30000;

    const uint8_t plain[2] = {0x41, 0x42};
    uint8_t out[2];
    // Byte 0: 0x41 ^ 0x12 = 0x53; a = 3077 + 0x1234 * (0x1234 + 0x53) = 0x1514D71.
    // Byte 1: 0x42 ^ 0x4D = 0x0F; a = 3077 + 0x1514D71 * (0x1514D71 + 0x0F) mod 2^32.
    const uint32_t end = PacketScrambler::TailForward(plain, out, 2, 0x1234, s);
    EXPECT_EQ(out[0], 0x53);
    EXPECT_EQ(out[1], 0x0F);
    EXPECT_EQ(end, 0x0EB2C185u);
    EXPECT_EQ(PacketScrambler::TailForward(plain, out, 1, 0x1234, s), 0x1514D71u);

    uint8_t back[2];
    const uint8_t wire[2] = {0x53, 0x0F};
    EXPECT_EQ(PacketScrambler::TailBackward(wire, back, 2, 0x1234, s), 0x0EB2C185u);
    EXPECT_EQ(back[0], 0x41);
    EXPECT_EQ(back[1], 0x42);
}

TEST(PackScrambler, FollowsTheDefinitionAndInvertsItself)
{
    ScramblerSettings s = TestSettings();
    s.primaryMultiplier = 1;
    s.primaryAddend = 1; // the state counts up from the seed
    // 0x9C ^ 0x00 = 10 01 11 00 -> pairs swapped 01 10 11 00 = 0x6C;
    // 0x01 ^ 0x01 = 0; 0x80 ^ 0x02 = 0x82 -> 0x41.
    const uint8_t stored[3] = {0x9C, 0x01, 0x80};
    uint8_t out[3];
    EXPECT_EQ(PackDescramble(stored, out, 3, 0x100, s), 0x103u);
    EXPECT_EQ(out[0], 0x6C);
    EXPECT_EQ(out[1], 0x00);
    EXPECT_EQ(out[2], 0x41);

    std::mt19937 rng(41);
    for (const ScramblerSettings& t : {DefaultScramblerSettings(), TestSettings()})
        for (uint32_t seed : {t.packNameSeed, t.packDataSeed, 0u, 0xFFFFFFFFu}) {
            EXPECT_EQ(PackDescramble(nullptr, nullptr, 0, seed, t), seed);
            for (size_t n : {1u, 2u, 15u, 16u, 17u, 300u}) {
                const auto plain = RandomBytes(rng, n);
                std::vector<uint8_t> packed(n), restored(n);
                const uint32_t a = PackScramble(plain.data(), packed.data(), n, seed, t);
                EXPECT_EQ(PackDescramble(packed.data(), restored.data(), n, seed, t), a);
                EXPECT_EQ(restored, plain);
                std::vector<uint8_t> inPlace = packed;
                DescrambleData(inPlace.data(), n, seed, 0, t);
                EXPECT_EQ(inPlace, plain);
            }
        }
}

TEST(PackScrambler, LongInputsFollowTheByteDefinition)
{
    // The definition byte by byte: XOR with the state's low byte, swap the
    // bit pairs, step the state; against every length around the 16-byte
    // steps, at odd offsets, in place and not.
    auto reference = [](const uint8_t* in, uint8_t* out, size_t n, uint32_t x, const ScramblerSettings& s) {
        for (size_t i = 0; i < n; ++i) {
            const uint8_t v = uint8_t(in[i] ^ x);
            out[i] = uint8_t(((v & 0x55) << 1) | ((v & 0xAA) >> 1));
            x = x * s.primaryMultiplier + s.primaryAddend;
        }
        return x;
    };
    std::mt19937 rng(7);
    ScramblerSettings odd = TestSettings();
    odd.primaryMultiplier = 0x0019660Du;
    odd.primaryAddend = 0x3C6EF35Fu;
    for (const ScramblerSettings& t : {DefaultScramblerSettings(), TestSettings(), odd})
        for (uint32_t seed : {t.packDataSeed, 0u, 0xFFFFFFFFu, 0x12345678u})
            for (size_t n : {15u, 16u, 17u, 31u, 32u, 33u, 47u, 100u, 4099u}) {
                const auto stored = RandomBytes(rng, n + 3);
                std::vector<uint8_t> want(n + 3), got(n + 3);
                const uint32_t end = reference(stored.data() + 3, want.data() + 3, n, seed, t);
                EXPECT_EQ(PackDescramble(stored.data() + 3, got.data() + 3, n, seed, t), end) << n;
                EXPECT_TRUE(std::equal(want.begin() + 3, want.end(), got.begin() + 3)) << n;
                std::vector<uint8_t> inPlace = stored;
                EXPECT_EQ(PackDescramble(inPlace.data() + 1, inPlace.data() + 1, n, seed, t),
                          reference(stored.data() + 1, want.data() + 1, n, seed, t));
                EXPECT_TRUE(std::equal(want.begin() + 1, want.begin() + 1 + static_cast<long>(n), inPlace.begin() + 1));
                // Scrambling is the inverse over the same long inputs.
                std::vector<uint8_t> back(n);
                EXPECT_EQ(PackScramble(want.data() + 1, back.data(), n, seed, t), end); // the state ignores the data
                EXPECT_TRUE(std::equal(back.begin(), back.end(), stored.begin() + 1));
            }
}

TEST(PackScrambler, StateJumpsAheadAsSteppingDoes)
{
    // The oracle steps one byte at a time; beyond a million it takes a map
    // of 2^16 steps built one step at a time and applies that repeatedly.
    struct Map {
        uint32_t m = 1, c = 0;
        uint32_t operator()(uint32_t x) const { return x * m + c; }
    };
    auto stepped = [](uint32_t x, uint64_t k, const ScramblerSettings& s) {
        Map one{s.primaryMultiplier, s.primaryAddend}, block;
        for (int i = 0; i < (1 << 16); ++i)
            block = Map{block.m * one.m, block.c * one.m + one.c};
        for (; k > (1u << 20); k -= 1u << 16)
            x = block(x);
        for (; k; --k)
            x = one(x);
        return x;
    };
    ScramblerSettings counting = TestSettings();
    counting.primaryMultiplier = 1;
    counting.primaryAddend = 0x9E3779B9u;
    ScramblerSettings even = TestSettings();
    even.primaryMultiplier = 0x00010006u; // not a permutation: still a jump
    const uint64_t ks[] = {0, 1, 2, 15, 16, 17, 31, 1000003, 0xFFFFFFFFull, (1ull << 32) + 3, (1ull << 36) + 77};
    for (const ScramblerSettings& t : {DefaultScramblerSettings(), TestSettings(), counting, even})
        for (uint32_t seed : {t.packDataSeed, 0u, 0xFFFFFFFFu})
            for (uint64_t k : ks) {
                const uint32_t want = &t == &counting ? uint32_t(seed + k * counting.primaryAddend) : stepped(seed, k, t);
                EXPECT_EQ(PackStateAfter(seed, k, t), want) << k << " " << seed;
            }
    // What the descrambler itself returns after n bytes.
    std::vector<uint8_t> zeros(5000);
    for (size_t n : {0u, 3u, 16u, 4999u})
        EXPECT_EQ(PackStateAfter(7, n), PackDescramble(zeros.data(), zeros.data(), n, 7));
}

TEST(PackScrambler, PiecesFromJumpedStatesDescrambleAsTheWhole)
{
    std::mt19937 rng(13);
    for (const ScramblerSettings& t : {DefaultScramblerSettings(), TestSettings()})
        for (int round = 0; round < 20; ++round) {
            const size_t n = 1 + rng() % 20000;
            const auto stored = RandomBytes(rng, n);
            std::vector<uint8_t> whole(n), pieces(n);
            const uint32_t seed = rng();
            PackDescramble(stored.data(), whole.data(), n, seed, t);
            // Cut points anywhere, pieces descrambled in reverse order.
            std::vector<size_t> cuts{0, n};
            for (int i = rng() % 6; i > 0; --i)
                cuts.push_back(rng() % n);
            std::sort(cuts.begin(), cuts.end());
            for (size_t i = cuts.size() - 1; i > 0; --i) {
                const size_t from = cuts[i - 1], len = cuts[i] - from;
                EXPECT_EQ(PackDescramble(stored.data() + from, pieces.data() + from, len,
                                         PackStateAfter(seed, from, t), t),
                          PackStateAfter(seed, cuts[i], t));
            }
            EXPECT_EQ(pieces, whole) << n;
        }
}

TEST(ScramblerSettingsTest, ProcessWideSettingsCanBeSwappedAndAreChecked)
{
    const std::vector<uint8_t> plain = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    std::vector<uint8_t> withDefaults(plain.size()), withTest(plain.size()), viaCurrent(plain.size());
    PacketScrambler::Forward(plain.data(), withDefaults.data(), plain.size(), 77, DefaultScramblerSettings());
    PacketScrambler::Forward(plain.data(), withTest.data(), plain.size(), 77, TestSettings());
    ASSERT_NE(withDefaults, withTest);

    SetScramblerSettings(TestSettings());
    PacketScrambler::Forward(plain.data(), viaCurrent.data(), plain.size(), 77);
    EXPECT_EQ(viaCurrent, withTest);

    ScramblerSettings bad = TestSettings();
    bad.keyFormat = "%s";
    EXPECT_THROW(SetScramblerSettings(bad), std::invalid_argument);
    EXPECT_EQ(CurrentScramblerSettings().keyFormat, TestSettings().keyFormat);
    EXPECT_THROW(PacketScrambler::Forward(plain.data(), viaCurrent.data(), 16, 1, bad), std::invalid_argument);

    SetScramblerSettings(DefaultScramblerSettings());
    PacketScrambler::Forward(plain.data(), viaCurrent.data(), plain.size(), 77);
    EXPECT_EQ(viaCurrent, withDefaults);
}
