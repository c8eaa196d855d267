// The sample's string table and region information, as the converter
// makes them from their sources and as the client reads them.
#include "client/core/app/nation.h"
#include "client/core/app/stringtable.h"
#include "client/core/app/userfiles.h"
#include "client/data/region/regioninfo.h"
#include "client/net/clientsocket.h"
#include "platform/base/utf.h"
#include "tools/localdata/localdata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> ReadFile(char const* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), {});
}

std::u16string S(ZXString<char16_t> const& z) { return std::u16string(z.c_str(), static_cast<std::size_t>(z.GetLength())); }

// The English edition's lost-connection box reads its text from the sample
// table through the client's loader and its connection's description.
TEST(SampleLocalData, EnglishEditionShowsTheLostConnectionTextInEnglish)
{
    const fs::path program = fs::path(OB2_SAMPLE_STRING_TABLE).parent_path();
    SetModuleFolderForTesting(platform::Utf8ToUtf16(program.string()));
    const fs::path data = fs::temp_directory_path() / ("ob2localdata." + std::to_string(::getpid()));
    fs::create_directories(data);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    SetNationCodeForTesting(4);
    delete CStringTable::Published();
    CStringTable::GetInstance()->LoadFile();

    CClientSocket socket;
    EXPECT_EQ(CClientSocket::DescribeFatal(0xE8001002u, socket.GetHost()),
              u"The connection to the server was lost. The client will now close.");
    EXPECT_EQ(CClientSocket::DescribeFatal(38, socket.GetHost()).rfind(u"The connection to the server was lost.", 0),
              0u);
    // Line breaks of the source are line breaks of both texts.
    EXPECT_EQ(S(CStringTable::GetInstance()->Translate(u"접속폭주로 인해 접속에 실패하였습니다.\n잠시후 다시 접속해주세요.")),
              u"Too many users are connecting.\nPlease try again in a moment.");

    // The Korean edition shows its own text, even with a table loaded.
    SetNationCodeForTesting(0);
    EXPECT_EQ(CClientSocket::DescribeFatal(0xE8001002u, socket.GetHost()), u"서버와의 접속이 끊어져 클라이언트를 종료합니다.");

    delete CStringTable::Published();
    SetNationCodeForTesting(-1);
    SetModuleFolderForTesting({});
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(data);
}

// Every pair of the source, read back from the built table, is the
// source's text (line breaks from "\n").
TEST(SampleLocalData, EveryStringOfTheSourceReadsBackFromTheTable)
{
    const std::vector<unsigned char> bytes = ReadFile(OB2_SAMPLE_STRING_TABLE);
    ASSERT_FALSE(bytes.empty());
    delete CStringTable::Published();
    ASSERT_TRUE(CStringTable::GetInstance()->LoadBytes(bytes.data(), bytes.size()));
    std::ifstream in(OB2_SAMPLE_STRINGS_SOURCE, std::ios::binary);
    std::string line;
    int pairs = 0;
    auto unescape = [](std::string s) {
        for (size_t at; (at = s.find("\\n")) != std::string::npos;)
            s.replace(at, 2, "\n");
        return platform::Utf8ToUtf16(s);
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        const std::u16string from = unescape(line.substr(0, bar));
        EXPECT_EQ(platform::Utf16ToUtf8(S(CStringTable::GetInstance()->Translate(
                      ZXString<char16_t>(from.c_str(), static_cast<int>(from.size()))))),
                  platform::Utf16ToUtf8(unescape(line.substr(bar + 1))));
        ++pairs;
    }
    EXPECT_EQ(static_cast<std::uint32_t>(pairs), CStringTable::GetInstance()->GetPairCount());
    delete CStringTable::Published();
}

TEST(SampleLocalData, RegionInformationHoldsTheSampleCities)
{
    const std::vector<unsigned char> bytes = ReadFile(OB2_SAMPLE_REGION_INFO);
    ASSERT_FALSE(bytes.empty());
    delete CRegionInfo::Published();
    EXPECT_NE(CRegionInfo::GetInstance()->LoadBytes(bytes.data(), bytes.size()), 0u);
    EXPECT_EQ(CRegionInfo::GetInstance()->GetCitiesById().GetCount(), 8u);
    ZRef<SCity> c = CRegionInfo::GetInstance()->FindCityById(1001);
    ASSERT_TRUE(c);
    EXPECT_EQ(S(c->regionName), u"서울특별시");
    EXPECT_EQ(S(c->cityName), u"역삼동");
    EXPECT_EQ(c->lists[0].GetCount(), 2);
    EXPECT_EQ(S(CRegionInfo::GetInstance()->FindCityById(3003)->provinceName), u"West Midlands");
    EXPECT_EQ(CRegionInfo::GetInstance()->FindRegionByName(u"England")->provinces.GetCount(), 3u);
    delete CRegionInfo::Published();
}

TEST(SampleLocalData, ConverterRefusesMalformedLines)
{
    struct Case {
        bool strings;
        char const* text;
        bool ok;
    } const cases[] = {
        {true, "# comment\n\n가|A\r\n", true},
        {true, "no separator\n", false},
        {true, "\xEF\xBB\xBF가|A|B\n", true},
        // "가" in the Korean code page, not UTF-8.
        {true, "\xB0\xA1|A\n", false},
        {false, "1|R|P|\xB0\xA1\n", false},
        {false, "1|R|P|C\n", true},
        {false, "1|R|P\n", false},
        {false, "x|R|P|C\n", false},
        {false, "1|R|P|C|1,a\n", false},
        {false, "1|R|P|C|1|2|3|4|5|6|7|8|9\n", false},
    };
    for (Case const& c : cases) {
        std::vector<unsigned char> out;
        std::string error;
        const bool ok = c.strings ? ob2local::BuildStringTable(c.text, out, error)
                                  : ob2local::BuildRegionInfo(c.text, out, error);
        EXPECT_EQ(ok, c.ok) << c.text << " " << error;
    }
    // A translation keeps the text after its first '|'.
    std::vector<unsigned char> out;
    std::string error;
    ASSERT_TRUE(ob2local::BuildStringTable("가|A|B\n", out, error));
    delete CStringTable::Published();
    ASSERT_TRUE(CStringTable::GetInstance()->LoadBytes(out.data(), out.size()));
    EXPECT_EQ(S(CStringTable::GetInstance()->Translate(u"가")), u"A|B");
    delete CStringTable::Published();
}

} // namespace
