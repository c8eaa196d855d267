#include "client/core/framework/crypto/crc32.h"
#include "client/core/framework/zcrcfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class HashFileCrc32Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("ob2-crcfile-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::u16string Make(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        std::string p = (dir / name).string();
        return std::u16string(p.begin(), p.end());
    }
    std::filesystem::path dir;
};

TEST_F(HashFileCrc32Test, WholeFileFromZero)
{
    EXPECT_EQ(HashFileCrc32(Make("abc", "abc").c_str()), 0x2C17398Cu);
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 + 7);
    EXPECT_EQ(HashFileCrc32(Make("big", big).c_str()), Crc32Update(0, big.data(), big.size()));
}

TEST_F(HashFileCrc32Test, MissingOrEmptyFilesGiveZero)
{
    EXPECT_EQ(HashFileCrc32(u"/nonexistent/ob2/file"), 0u);
    EXPECT_EQ(HashFileCrc32(Make("empty", "").c_str()), 0u);
}

} // namespace
