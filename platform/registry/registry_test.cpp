#include "platform/registry/registry.h"
#include "platform/testing/scopedenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {
struct RegistryDir : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<ScopedEnv> registry;
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("ob2reg." + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        registry = std::make_unique<ScopedEnv>("OB2_REGISTRY_DIR", dir.string());
    }
    void TearDown() override
    {
        registry.reset();
        std::filesystem::remove_all(dir);
    }
};
} // namespace

TEST_F(RegistryDir, ValuesPersistAcrossHandlesAndIgnoreCase)
{
    HKEY k = nullptr;
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Parvel\\RezeRezuzi2\\State", &k, &disp), ERROR_SUCCESS);
    EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
    DWORD v = 0x12345678;
    ASSERT_EQ(RegSetValueExW(k, u"NoticeCount", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    char16_t text[] = u"NONE";
    ASSERT_EQ(RegSetValueExW(k, u"MP3List", REG_SZ, reinterpret_cast<BYTE*>(text), sizeof text), ERROR_SUCCESS);
    RegCloseKey(k);

    HKEY k2 = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\PARVEL\\rezerezuzi2\\state", &k2, &disp), ERROR_SUCCESS);
    EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
    DWORD type = 0, got = 0, size = 4;
    ASSERT_EQ(RegQueryValueExW(k2, u"noticecount", &type, reinterpret_cast<BYTE*>(&got), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(got, 0x12345678u);

    // A buffer too small reports the size needed and copies nothing.
    BYTE small[2] = {0xAA, 0xAA};
    size = 2;
    EXPECT_EQ(RegQueryValueExW(k2, u"MP3List", &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof text);
    EXPECT_EQ(small[0], 0xAA);
    EXPECT_EQ(type, REG_SZ);

    // An empty value reads as 0 bytes into any buffer.
    ASSERT_EQ(RegSetValueExW(k2, u"Empty", REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    size = 2;
    EXPECT_EQ(RegQueryValueExW(k2, u"Empty", &type, small, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(type, REG_BINARY);

    EXPECT_EQ(RegQueryValueExW(k2, u"Missing", &type, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(k2, u"NOTICECOUNT"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(k2, u"NoticeCount", nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    RegCloseKey(k2);

    // No stray temporary files are left beside the store.
    for (auto const& e : std::filesystem::recursive_directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(RegistryDir, OpenDoesNotCreateAndBadNamesAreRefused)
{
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nobody", &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k, nullptr);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\..\\..\\etc", &k), ERROR_BADKEY);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"a/b\\c", &k), ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_TRUE(std::filesystem::exists(dir / "a%2Fb" / "c"));
}

TEST_F(RegistryDir, DamagedLinesAreSkipped)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"K", &k), ERROR_SUCCESS);
    DWORD v = 7;
    ASSERT_EQ(RegSetValueExW(k, u"good", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    {
        std::ofstream f(dir / "k" / "values", std::ios::app);
        f << "zz 4 00\n6162 x 00\n61 4 0\n";
    }
    DWORD got = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(k, u"good", nullptr, reinterpret_cast<BYTE*>(&got), &size), ERROR_SUCCESS);
    EXPECT_EQ(got, 7u);
    EXPECT_EQ(RegQueryValueExW(k, u"a", nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    RegCloseKey(k);
}
