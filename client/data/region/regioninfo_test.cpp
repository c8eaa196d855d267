// The region information: file, CRC, message 176 and the look-ups.
#include "client/core/app/nation.h"
#include "client/data/region/regioninfo.h"
#include "client/net/packet.h"
#include "platform/base/utf.h"
#include "platform/testing/capture.h"
#include "tools/testserver/core/localdata.h"

#include "client/core/framework/ztest_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

using Z = ZXString<char16_t>;
// Builds the string from the stored length, not up to the first NUL, so a name such as
// "Yeoksam\0hidden" compares with all 14 units.
std::u16string S(Z const& z) { return std::u16string(z.c_str(), static_cast<std::size_t>(z.GetLength())); }

// Repeats the base writers with a FileBytes& result, since the calls must chain on to City, which
// the base does not have. The bytes gather in b.
struct FileBytes : ZFileBytes {
    FileBytes& Compact(std::int32_t v) { ZFileBytes::Compact(v); return *this; }
    FileBytes& Str(std::u16string const& s) { ZFileBytes::Str(s); return *this; }
    // One city entry; lists given, the rest empty.
    FileBytes& City(std::int32_t id, std::u16string const& r, std::u16string const& p, std::u16string const& c,
                    std::vector<std::vector<std::int32_t>> const& lists = {})
    {
        // The order is that of the file: id, region, province, city, then the lists. The Python
        // script below writes its entries in the same order.
        Compact(id).Str(r).Str(p).Str(c);
        // All eight lists are written even when fewer are given. An entry without lists still
        // carries eight zero lengths, and without them the reader would take the next entry's
        // bytes as lengths.
        for (std::size_t k = 0; k < 8; ++k) {
            const std::vector<std::int32_t> none;
            auto const& l = k < lists.size() ? lists[k] : none;
            Compact(static_cast<std::int32_t>(l.size()));
            for (std::int32_t v : l)
                Compact(v);
        }
        return *this;
    }
};

// Copies a list into a vector, so that EXPECT_EQ compares and prints the values.
std::vector<std::int32_t> List(SCity const& c, int k) { return {c.lists[k].begin(), c.lists[k].end()}; }

// Gives each test its own folder tree: "program" stands for the shipped files and "data" for the
// user's. LoadFile prefers the user's copy, so a file put in "program" is seen only while nothing
// has been written under "data".
class RegionInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("ob2region." + std::to_string(std::random_device {}()));
        fs::create_directories(root / "program");
        fs::create_directories(root / "data");
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        SetModuleFolderForTesting(platform::Utf8ToUtf16((root / "program").string()));
        // The next GetInstance then builds a new object with an empty tree and a CRC of 0. A value
        // left by an earlier test would otherwise be chained into this one's.
        delete CRegionInfo::Published();
    }
    void TearDown() override
    {
        delete CRegionInfo::Published();
        SetModuleFolderForTesting({});
        unsetenv("XDG_DATA_HOME");
        fs::remove_all(root);
    }
    std::uint32_t Load(std::string const& bytes)
    {
        // The stream is a temporary, destroyed at the end of this statement. The file is therefore
        // flushed and closed before LoadFile opens it.
        std::ofstream(root / "program" / "RegionInfo.dat", std::ios::binary) << bytes;
        return Info()->LoadFile(CRegionInfo::kFileName);
    }
    static CRegionInfo* Info() { return CRegionInfo::GetInstance(); }
    // Where SaveFile puts the user's copy, given the XDG_DATA_HOME set in SetUp.
    fs::path Written() const { return root / "data" / "ob2" / "RegionInfo.dat"; }
    // Runs a Python script with the system's interpreter and returns its
    // output.
    std::string Python(std::string const& script)
    {
        std::ofstream(root / "s.py") << script;
        std::string cmd = "/usr/bin/python3 " + (root / "s.py").string() + " " + root.string();
        int status = -1;
        std::string out = CommandOutput(cmd, &status);
        // A script that fails comes back with a "failed: " prefix in place of an exception, so the
        // caller must look for it before using the output.
        return status == 0 ? out : "failed: " + out;
    }

    fs::path root;
};

TEST_F(RegionInfoTest, EmptyAndMissingFiles)
{
    // Neither folder holds a file yet. The next check loads one that holds only a count of 0: no
    // name or list enters the CRC, so it stays at its starting 0.
    EXPECT_EQ(Info()->LoadFile(CRegionInfo::kFileName), 0u);
    EXPECT_EQ(Info()->GetCitiesById().GetCount(), 0u);
    EXPECT_EQ(Load(FileBytes().Compact(0).b), 0u);
    EXPECT_EQ(Info()->GetRegions().GetCount(), 0u);
    EXPECT_EQ(Info()->GetCrc(), 0u);
}

// The CRC the server compares: the names (up to a NUL) and the list
// lengths and values, chained over the file. Python's struct writes the
// file and crcmod computes the CRC the same way.
TEST_F(RegionInfoTest, CrcOfAFileWrittenByPythonEqualsCrcmod)
{
    // The values cover both compact forms: 11 and -5 take one byte, while 300000, -400 and the
    // list length 130 take the 0x80 mark and four more. The CRC takes each length and value as
    // four bytes whichever form the file uses, and leaves the ids out. Of "Yeoksam\0hidden" only
    // the first seven characters count.
    const std::string out = Python(R"PY(
import struct, sys, crcmod
crc32 = crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=False, xorOut=0)
def c(v): return struct.pack('<b', v) if -127 <= v <= 127 else b'\x80' + struct.pack('<i', v)
def s(t):
    u = t.encode('utf-16-le'); return c(len(u)//2) + u
cities = [(11, '경기도', '수원시', '팔달구', [[1, 2], [], [300000], [], [], [], [-5], []]),
          (12, 'Seoul', 'Gangnam', 'Yeoksam\x00hidden', [[]]*8),
          (-400, '경기도', '수원시', '장안구', [[7]*130] + [[]]*7)]
data = c(len(cities)); covered = b''
for id_, r, p, ci, lists in cities:
    data += c(id_) + s(r) + s(p) + s(ci)
    for t in (r, p, ci): covered += t.split('\x00')[0].encode('utf-16-le')
    for l in lists:
        data += c(len(l)) + b''.join(c(v) for v in l)
        covered += struct.pack('<i', len(l)) + b''.join(struct.pack('<i', v) for v in l)
open(sys.argv[1] + '/program/RegionInfo.dat', 'wb').write(data)
print(crc32(covered))
)PY");
    // Must come before stoul, which would throw on the "failed: " text and hide the script's
    // output.
    ASSERT_EQ(out.find("failed"), std::string::npos) << out;
    const std::uint32_t expected = static_cast<std::uint32_t>(std::stoul(out));
    EXPECT_EQ(Info()->LoadFile(CRegionInfo::kFileName), expected);
    EXPECT_EQ(Info()->GetCitiesById().GetCount(), 3u);
    // The whole name is kept, NUL and all.
    ZRef<SCity> hidden = Info()->FindCityById(12);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(S(hidden->cityName), std::u16string(u"Yeoksam\0hidden", 14));
    EXPECT_EQ(List(*Info()->FindCityById(11), 2), std::vector<std::int32_t>({300000}));
    EXPECT_EQ(Info()->FindCityById(-400)->lists[0].GetCount(), 130);
}

TEST_F(RegionInfoTest, TreeRulesOfTheFile)
{
    // Entry 2 has the path R1/P/C of entry 1, so its list is added to that city: {1} and {2, 3}
    // become {1, 2, 3}, and id 2 is never entered. The second id 3 takes over the look-up by id.
    Load(FileBytes()
             .Compact(5)
             .City(1, u"R1", u"P", u"C", {{1}})
             .City(2, u"R1", u"P", u"C", {{2, 3}})  // same path: one city, first id
             .City(3, u"R1", u"Q", u"D")
             .City(3, u"R2", u"P", u"E")            // same id elsewhere: the later by id
             .City(4, u"R2", u"Q", u"F")
             .b);
    ZRef<SCity> c = Info()->FindCityById(1);
    ASSERT_TRUE(c);
    EXPECT_EQ(List(*c, 0), std::vector<std::int32_t>({1, 2, 3}));
    EXPECT_FALSE(Info()->FindCityById(2));
    EXPECT_EQ(S(Info()->FindCityById(3)->cityName), u"E");
    // D has lost its id to E but stays in the tree under R1/Q, so a walk by name still finds it.
    EXPECT_TRUE(Info()->FindRegionByName(u"R1")->provinces.Lookup(u"Q")->get()->cities.Lookup(u"D"));
    EXPECT_FALSE(Info()->FindRegionByName(u"R3"));
    // A province name of two regions: the region met first gives it.
    Z first;
    // The test assumes no order for the map. It takes whichever region the iteration gives first
    // and expects the look-up to have searched in that same order.
    for (auto const& r : Info()->GetRegions())
        if (first.IsEmpty())
            first = r.key;
    ZRef<SProvince> q = Info()->FindProvinceByName(u"Q");
    ASSERT_TRUE(q);
    // Compares addresses: R1 and R2 both have a province Q, and only the object tells them apart.
    EXPECT_EQ(q.get(), Info()->FindRegionByName(first)->provinces.Lookup(u"Q")->get());
    EXPECT_FALSE(Info()->FindProvinceByName(u"Z"));
}

TEST_F(RegionInfoTest, DamagedFilesKeepWhatWasRead)
{
    struct Case {
        char const* name;
        std::string bytes;
        std::uint32_t cities;
    };
    // The short entry ends after its region name, so only city A stays. In the second case B's
    // names are complete when the length -1 is met, so B stays too and the count is 2. A count of
    // -3 reads no entry, although a whole one follows.
    const Case cases[] = {
        {"short entry", FileBytes().Compact(2).City(1, u"R", u"P", u"A").Compact(2).Str(u"R").b, 1},
        {"negative list length", FileBytes().Compact(2).City(1, u"R", u"P", u"A").Compact(2).Str(u"R").Str(u"P")
                                     .Str(u"B").Compact(-1).Compact(5).b,
         2},
        {"negative entry count", FileBytes().Compact(-3).City(1, u"R", u"P", u"A").b, 0},
    };
    for (Case const& c : cases) {
        delete CRegionInfo::Published();
        EXPECT_EQ(Load(c.bytes), 0u) << c.name;
        EXPECT_EQ(Info()->GetCitiesById().GetCount(), c.cities) << c.name;
    }
    // The CRC chains from the value already held: a second load of a
    // file does not give the first load's value.
    delete CRegionInfo::Published();
    const std::string good = FileBytes().Compact(1).City(1, u"R", u"P", u"A").b;
    const std::uint32_t once = Load(good);
    // A file that was not found or not read to its end would give 0, and the next comparison would
    // then prove little.
    EXPECT_NE(once, 0u);
    EXPECT_NE(Load(good), once);
}

// Message 176 replaces the tree and writes the file; the next start reads
// the same names and ids with each list reversed.
TEST_F(RegionInfoTest, MessageReplacesTheTreeAndTheRestartReadsItBack)
{
    // City 99 must be gone after the message. The load also leaves a shipped file behind, which
    // the restart below must pass over.
    Load(FileBytes().Compact(1).City(99, u"Old", u"Old", u"Old").b);
    std::vector<ob2test::RegionCity> cities(2);
    cities[0] = {7, u"서울", u"강남구", u"역삼동", {{1, 2, 3}, {}, {}, {}, {}, {}, {}, {400, -1}}};
    cities[1] = {8, u"부산", u"해운대구", u"우동", {}};
    const auto m = ob2test::RegionInfo(cities);
    // Skips the first two bytes of the payload, because ReadFromPacket expects the body alone.
    CInPacket p = CInPacket::FromPayload(m.payload.data() + 2, m.payload.size() - 2);
    const std::uint32_t crcBefore = Info()->GetCrc();
    Info()->ReadFromPacket(p);
    EXPECT_FALSE(Info()->FindCityById(99));
    EXPECT_EQ(Info()->GetCrc(), crcBefore) << "not recomputed until the next start";
    ASSERT_TRUE(fs::exists(Written()));

    // Acts as a restart: the new object starts from CRC 0, and LoadFile must choose the copy just
    // written over the shipped one with city 99.
    delete CRegionInfo::Published();
    const std::uint32_t crc = Info()->LoadFile(CRegionInfo::kFileName);
    ZRef<SCity> c = Info()->FindCityById(7);
    ASSERT_TRUE(c);
    EXPECT_EQ(S(c->regionName), u"서울");
    EXPECT_EQ(S(c->provinceName), u"강남구");
    EXPECT_EQ(S(c->cityName), u"역삼동");
    EXPECT_EQ(List(*c, 0), std::vector<std::int32_t>({3, 2, 1}));
    EXPECT_EQ(List(*c, 7), std::vector<std::int32_t>({-1, 400}));
    EXPECT_EQ(S(Info()->FindCityById(8)->cityName), u"우동");
    // The CRC is that of the file as written.
    std::ifstream in(Written(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Without a new object this load would chain from crc and give another value. Equal values
    // also show that LoadFile read the written copy.
    delete CRegionInfo::Published();
    EXPECT_EQ(Info()->LoadBytes(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size()), crc);
    EXPECT_NE(crc, 0u);
}

TEST_F(RegionInfoTest, ShortMessageKeepsEntriesAndWritesNothing)
{
    std::vector<ob2test::RegionCity> cities(2);
    cities[0] = {1, u"A", u"B", u"C", {}};
    cities[1] = {2, u"D", u"E", u"F", {{5, 6}}};
    auto m = ob2test::RegionInfo(cities);
    // The six missing bytes belong to the second entry, so the first is still whole and must be
    // kept.
    m.payload.resize(m.payload.size() - 6);
    CInPacket p = CInPacket::FromPayload(m.payload.data() + 2, m.payload.size() - 2);
    // The exception leaves ReadFromPacket before the file is written, so a cut message cannot
    // replace the user's copy.
    EXPECT_ANY_THROW(Info()->ReadFromPacket(p));
    EXPECT_TRUE(Info()->FindCityById(1));
    EXPECT_FALSE(fs::exists(Written()));

    // A count read as negative gives an empty tree.
    ob2test::Writer w;
    // As a signed 32-bit number this is -1.
    w.U32(0xFFFFFFFFu);
    // The whole buffer is passed here, as the writer put nothing in front of the body.
    CInPacket negative = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
    Info()->ReadFromPacket(negative);
    EXPECT_EQ(Info()->GetCitiesById().GetCount(), 0u);
}

} // namespace
