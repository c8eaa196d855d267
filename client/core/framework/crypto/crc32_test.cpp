#include "client/core/framework/crypto/crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Bit-at-a-time CRC written from the parameters alone: polynomial 0x04C11DB7,
// bytes enter at the top, no reflection, no final XOR.
uint32_t BitwiseCrc(uint32_t crc, const std::vector<uint8_t>& data)
{
    for (uint8_t b : data) {
        crc ^= uint32_t(b) << 24;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

} // namespace

TEST(Crc32, KnownValueAndEmptyInput)
{
    EXPECT_EQ(Crc32Update(0, "abc", 3), 0x2C17398Cu);
    for (uint32_t start : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu})
        EXPECT_EQ(Crc32Update(start, nullptr, 0), start);
}

TEST(Crc32, MatchesBitwiseReferenceForManyLengthsAndStarts)
{
    std::mt19937 rng(12345);
    for (size_t len : {1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000, 4099}) {
        std::vector<uint8_t> data(len);
        for (auto& b : data)
            b = uint8_t(rng());
        const uint32_t start = rng();
        EXPECT_EQ(Crc32Update(start, data.data(), len), BitwiseCrc(start, data)) << "length " << len;
        EXPECT_EQ(Crc32Update(0, data.data(), len), BitwiseCrc(0, data)) << "length " << len;
    }
}

TEST(Crc32, ContinuingFromAPreviousResultEqualsOneCall)
{
    EXPECT_EQ(Crc32Update(Crc32Update(0, "ab", 2), "c", 1), Crc32Update(0, "abc", 3));

    std::vector<uint8_t> data(300);
    std::mt19937 rng(7);
    for (auto& b : data)
        b = uint8_t(rng());
    const uint32_t whole = Crc32Update(0, data.data(), data.size());
    for (size_t cut = 0; cut <= data.size(); cut += 13)
        EXPECT_EQ(Crc32Update(Crc32Update(0, data.data(), cut), data.data() + cut, data.size() - cut), whole)
            << "cut at " << cut;
}
