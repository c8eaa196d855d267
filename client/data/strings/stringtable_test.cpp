// The string table: its file, the server's transfer and the two ways
// screens take texts through it.
#include "client/core/app/localizedtext.h"
#include "client/core/app/nation.h"
#include "client/core/app/stringtable.h"
#include "client/core/app/userfiles.h"
#include "client/data/strings/stringtransfer.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "platform/base/utf.h"
#include "platform/testing/child.h"
#include "tools/testserver/core/localdata.h"

#include "client/core/framework/ztest_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using ob2test::TextPair;

namespace {

// The length is passed along with the pointer, so the copy does not depend on finding a
// terminator.
std::u16string S(ZXString<char16_t> const& z) { return std::u16string(z.c_str(), static_cast<std::size_t>(z.GetLength())); }
ZXString<char16_t> Z(std::u16string const& s) { return ZXString<char16_t>(s.c_str(), static_cast<int>(s.size())); }

using FileBytes = ZFileBytes;

// A program folder and a user data folder of the test's own, and a clean
// table and transfer flag.
class StringTableTest : public ::testing::Test {
protected:
    // The table and its transfer flag belong to the whole process. Deleting the published table
    // makes the next GetInstance start an empty one; the flag lives outside the table, so it needs
    // its own reset.
    void SetUp() override
    {
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("ob2strings." + std::to_string(std::random_device {}()));
        fs::create_directories(root / "program");
        fs::create_directories(root / "data");
        // Must be set before the table first reads or saves a file, as the user's copy is looked
        // for below this folder.
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        SetModuleFolderForTesting(platform::Utf8ToUtf16((root / "program").string()));
        delete CStringTable::Published();
        CStringTable::ResetTransferFlagForTesting();
    }
    // Nation, module folder and environment variable outlive the fixture object, so each is put
    // back here; otherwise the next test in the process would inherit them.
    void TearDown() override
    {
        delete CStringTable::Published();
        CStringTable::ResetTransferFlagForTesting();
        SetNationCodeForTesting(-1);
        SetModuleFolderForTesting({});
        unsetenv("XDG_DATA_HOME");
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test calls LoadFile. Binary mode keeps bytes such as 0x0A unchanged.
    void WriteProgramFile(std::string const& name, std::string const& bytes)
    {
        std::ofstream(root / "program" / name, std::ios::binary) << bytes;
    }
    // Where the table saves a finished transfer. The name has no nation suffix, so nations 0 to 2
    // find this file again on loading, while nation 4 looks for stringtable_en.dat.
    fs::path Saved() const { return root / "data" / "ob2" / "stringtable.dat"; }
    static std::string ReadAll(fs::path const& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Hands one message straight to the table, past the dispatcher. OnServerChunk starts reading
    // at the total, so the message id must be gone before the call.
    static void Feed(ob2test::OutMessage const& m)
    {
        // The fields after the two id bytes.
        CInPacket p = CInPacket::FromPayload(m.payload.data() + 2, m.payload.size() - 2);
        CStringTable::GetInstance()->OnServerChunk(p);
    }
    // A text without an entry comes back unchanged, so the tests take T(x) == x as the sign that x
    // has no translation.
    static std::u16string T(std::u16string const& s) { return S(CStringTable::GetInstance()->Translate(Z(s))); }

    fs::path root;
};

// Nations 0, 1, 2 and the unset -1 share the plain name; 3 to 7 each have a suffix of their own.
TEST_F(StringTableTest, FileNameByNation)
{
    struct Case {
        int nation;
        char16_t const* file;
    } const cases[] = {{0, u"stringtable.dat"},    {1, u"stringtable.dat"},    {2, u"stringtable.dat"},
                       {-1, u"stringtable.dat"},   {3, u"stringtable_jp.dat"}, {4, u"stringtable_en.dat"},
                       {5, u"stringtable_th.dat"}, {6, u"stringtable_vt.dat"}, {7, u"stringtable_id.dat"}};
    for (Case const& c : cases)
        EXPECT_EQ(CStringTable::FileNameForNation(c.nation), c.file) << "nation " << c.nation;
}

// Files that are whole, damaged or odd: what the table holds afterwards.
TEST_F(StringTableTest, LoadFileCases)
{
    // count is the number the file declares, which GetCount reports even if fewer pairs could be
    // read. present must list every distinct pair held, because its size is compared with
    // GetPairCount: "later pair wins" declares 2 but leaves 1.
    struct Case {
        char const* name;
        std::string bytes;
        std::int32_t count;
        std::vector<TextPair> present;
        std::vector<std::u16string> absent;
    };
    // 300 does not fit the one-byte form of a length, which ends at 127, so this case goes through
    // the long form: a 0x80 byte followed by a four-byte integer.
    std::u16string longText(300, u'가');
    const Case cases[] = {
        {"empty table", FileBytes().Compact(0).b, 0, {}, {u"a"}},
        {"two pairs", FileBytes().Compact(2).Str(u"가").Str(u"A").Str(u"나").Str(u"B").b, 2,
         {{u"가", u"A"}, {u"나", u"B"}}, {}},
        {"later pair wins", FileBytes().Compact(2).Str(u"가").Str(u"A").Str(u"가").Str(u"Z").b, 2, {{u"가", u"Z"}}, {}},
        {"empty translation kept", FileBytes().Compact(1).Str(u"가").Str(u"").b, 1, {{u"가", u""}}, {}},
        {"long strings and counts", FileBytes().Compact(1).Str(longText).Str(u"L").b, 1, {{longText, u"L"}}, {}},
        {"short file keeps the pairs before", FileBytes().Compact(3).Str(u"가").Str(u"A").Str(u"나").b, 3,
         {{u"가", u"A"}}, {u"나"}},
        {"negative count reads nothing", FileBytes().Compact(-2).Str(u"가").Str(u"A").b, -2, {}, {u"가"}},
        {"negative length ends the reading", FileBytes().Compact(2).Str(u"가").Str(u"A").Compact(-1).b, 2,
         {{u"가", u"A"}}, {}},
        {"zero-byte file", "", 0, {}, {u"가"}},
    };
    // Nation 4 selects stringtable_en.dat, the name written for every case below.
    SetNationCodeForTesting(4);
    for (Case const& c : cases) {
        // A new table for each case, so that no pair of the case before can satisfy or spoil the
        // checks.
        delete CStringTable::Published();
        WriteProgramFile("stringtable_en.dat", c.bytes);
        CStringTable::GetInstance()->LoadFile();
        EXPECT_EQ(CStringTable::GetInstance()->GetCount(), c.count) << c.name;
        EXPECT_EQ(CStringTable::GetInstance()->GetPairCount(), c.present.size()) << c.name;
        for (TextPair const& p : c.present)
            EXPECT_EQ(T(p.first), p.second) << c.name;
        for (std::u16string const& a : c.absent)
            EXPECT_EQ(T(a), a) << c.name;
    }
}

// Three loads into the same table: no file, then the program's file, then both files. A load that
// finds nothing must not block a later one, and the last one must replace the text "shipped" by
// "written".
TEST_F(StringTableTest, MissingFileLeavesTheTableEmptyAndTheUsersCopyWins)
{
    // Nation 2 reads stringtable.dat, the same name the user's copy has, so both files compete for
    // one look-up.
    SetNationCodeForTesting(2);
    CStringTable::GetInstance()->LoadFile();
    EXPECT_EQ(CStringTable::GetInstance()->GetPairCount(), 0u);
    EXPECT_EQ(T(u"가"), u"가");

    WriteProgramFile("stringtable.dat", FileBytes().Compact(1).Str(u"가").Str(u"shipped").b);
    CStringTable::GetInstance()->LoadFile();
    EXPECT_EQ(T(u"가"), u"shipped");
    fs::create_directories(Saved().parent_path());
    std::ofstream(Saved(), std::ios::binary) << FileBytes().Compact(1).Str(u"가").Str(u"written").b;
    CStringTable::GetInstance()->LoadFile();
    EXPECT_EQ(T(u"가"), u"written");
}

// Python's struct module writes the file the way the format describes it;
// the table must read it.
TEST_F(StringTableTest, LoadsAFileWrittenByPythonStruct)
{
    const fs::path out = root / "program" / "stringtable_jp.dat";
    // Writes 200 pairs, 가0/T0 to 가199/T199. The count is above 127 and takes the long form, while
    // the short strings take the one-byte form. Lengths count UTF-16 units, hence the division of
    // the byte length by two.
    const std::string script =
        "import struct,sys\n"
        "def c(v):\n"
        "  return struct.pack('<b',v) if -127<=v<=127 else b'\\x80'+struct.pack('<i',v)\n"
        "def s(t):\n"
        "  u=t.encode('utf-16-le'); return c(len(u)//2)+u\n"
        "pairs=[('\\uac00%d'%i,'T%d'%i) for i in range(200)]\n"
        "open(sys.argv[1],'wb').write(c(len(pairs))+b''.join(s(a)+s(b) for a,b in pairs))\n";
    std::ofstream(root / "w.py") << script;
    // A non-zero status, such as from a missing interpreter, ends the test here instead of failing
    // later on an absent file.
    ASSERT_EQ(std::system(("/usr/bin/python3 " + (root / "w.py").string() + " " + out.string()).c_str()), 0);
    SetNationCodeForTesting(3);
    CStringTable::GetInstance()->LoadFile();
    EXPECT_EQ(CStringTable::GetInstance()->GetCount(), 200);
    // The first and the last pair together show that the reading stayed in step through the whole
    // file.
    EXPECT_EQ(T(u"가0"), u"T0");
    EXPECT_EQ(T(u"가199"), u"T199");
}

// Follows one edition through a first transfer, a second one and a new start. The program's own
// file is loaded first, so that the emptying of the table can be seen on the text "old".
TEST_F(StringTableTest, TransferInTwoMessagesIsSavedAfterTheLastInArrivalOrder)
{
    SetNationCodeForTesting(4);
    WriteProgramFile("stringtable_en.dat", FileBytes().Compact(1).Str(u"old").Str(u"OLD").b);
    CStringTable::GetInstance()->LoadFile();
    // Deliberately not in alphabetical order: a file written in sorted or bucket order would
    // differ from the expected bytes.
    const std::vector<TextPair> pairs = {{u"다", u"C"}, {u"가", u"A"}, {u"나", u"B"}};
    const auto messages = ob2test::StringTableTransfer(pairs, 2);
    ASSERT_EQ(messages.size(), 2u);

    Feed(messages[0]);
    // The message announces three pairs and has not brought them all, so nothing may be written
    // yet.
    EXPECT_FALSE(fs::exists(Saved()));
    EXPECT_EQ(T(u"old"), u"old") << "the first transfer empties the table";
    EXPECT_EQ(T(u"다"), u"C");
    Feed(messages[1]);
    ASSERT_TRUE(fs::exists(Saved()));
    // Saved under the one name whatever the edition, pairs in arrival order.
    FileBytes expected;
    // The expected file is built by hand in the load format: the count 3, then source and
    // translation of each pair.
    expected.Compact(3);
    for (TextPair const& p : pairs)
        expected.Str(p.first).Str(p.second);
    EXPECT_EQ(ReadAll(Saved()), expected.b);
    // Nation 4 would load a file of this name, but the transfer must not create one in the user's
    // folder.
    EXPECT_FALSE(fs::exists(root / "data" / "ob2" / "stringtable_en.dat"));

    // A second transfer adds on top and writes nothing.
    fs::remove(Saved());
    for (auto const& m : ob2test::StringTableTransfer({{u"라", u"D"}, {u"가", u"A2"}, {u"마", u"E"}}, 3))
        Feed(m);
    EXPECT_FALSE(fs::exists(Saved()));
    EXPECT_EQ(T(u"나"), u"B");
    EXPECT_EQ(T(u"가"), u"A2");
    // Pairs taken are counted, not distinct texts: 3 from the first transfer and 3 from the second
    // make 6, although 가 came twice and only five texts differ.
    EXPECT_EQ(CStringTable::GetInstance()->GetCount(), 6);

    // The next start of the same edition still reads its own file.
    delete CStringTable::Published();
    // The transfer flag is not reset here; reading the file must work regardless of it.
    CStringTable::GetInstance()->LoadFile();
    EXPECT_EQ(T(u"old"), u"OLD");
}

// The announced total alone sizes the table, before any pair arrives: at least 1 bucket, at most 1
// << 17 (131072), and the total itself in between, so 5000 gives 5000.
TEST_F(StringTableTest, TransferBucketCounts)
{
    struct Case {
        std::uint32_t total;
        std::uint32_t buckets;
    } const cases[] = {{0, 1}, {3, 3}, {5000, 5000}, {0xFFFFFFFFu, 1u << 17}};
    for (Case const& c : cases) {
        // Table and flag are both reset so that each total is met as the start of a first
        // transfer.
        delete CStringTable::Published();
        CStringTable::ResetTransferFlagForTesting();
        Feed(ob2test::StringTableChunk(c.total, {}));
        EXPECT_EQ(CStringTable::GetInstance()->GetBucketCount(), c.buckets) << c.total;
        // A look-up in the empty table must work for every size, the single bucket of total 0
        // included.
        EXPECT_EQ(T(u"가"), u"가");
    }
}

// OnServerChunk stores a pair as soon as both its strings are read, so an exception in the second
// pair cannot undo the first.
TEST_F(StringTableTest, ShortMessageKeepsThePairsBefore)
{
    auto m = ob2test::StringTableChunk(5, {{u"가", u"A"}, {u"나", u"B"}});
    // Cutting three bytes off the end damages the last string, the translation "B", and leaves the
    // first pair whole.
    m.payload.resize(m.payload.size() - 3);
    CInPacket p = CInPacket::FromPayload(m.payload.data() + 2, m.payload.size() - 2);
    EXPECT_ANY_THROW(CStringTable::GetInstance()->OnServerChunk(p));
    EXPECT_EQ(T(u"가"), u"A");
    // The source 나 without a readable translation must not become an entry.
    EXPECT_EQ(T(u"나"), u"나");
}

// The same message goes through a socket for nation 0 and nation 4; the handler drops it for
// nation 0, so the text stays as it was.
TEST_F(StringTableTest, DispatcherAppliesTheTransferOutsideKoreaOnly)
{
    for (int nation : {0, 4}) {
        delete CStringTable::Published();
        CStringTable::ResetTransferFlagForTesting();
        SetNationCodeForTesting(nation);
        CClientSocket socket;
        RegisterStringTableHandler(socket);
        const auto m = ob2test::StringTableChunk(1, {{u"가", u"A"}});
        // Unlike in Feed, the payload keeps its two id bytes, by which the socket finds the
        // handler for 159.
        CInPacket p = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        socket.OnPacket(p);
        EXPECT_EQ(T(u"가"), nation == 0 ? u"가" : u"A") << nation;
    }
}

TEST_F(StringTableTest, HoldersResolveOnceAndKeepTheirText)
{
    // Two named arrays have different addresses for certain, whereas equal literals may be merged
    // into one. Being static, they also keep their addresses for as long as the process-wide cache
    // could refer to them.
    static const char16_t kFirst[] = u"가";
    static const char16_t kSecond[] = u"가"; // same text, another address
    SetNationCodeForTesting(4);
    WriteProgramFile("stringtable_en.dat",
                     FileBytes().Compact(2).Str(u"가").Str(u"A").Str(u"빈").Str(u"").b);
    CStringTable::GetInstance()->LoadFile();

    // Four situations: translated, without a source, translated by an empty text, and not in the
    // table at all.
    SLocalizedText first(kFirst), none, empty(u"빈"), missing(u"없음");
    // The cast makes the comparison look at single bytes, which works only because the expected
    // text is empty: the terminator's first byte is already zero.
    EXPECT_STREQ(reinterpret_cast<char const*>(none.GetText()), "");
    EXPECT_EQ(std::u16string(first.GetText()), u"A");
    EXPECT_TRUE(first.IsResolved());
    EXPECT_EQ(S(first.GetString()), u"A");
    // An empty translation shows the source and stays unresolved.
    EXPECT_EQ(empty.GetText(), empty.source);
    EXPECT_FALSE(empty.IsResolved());
    EXPECT_EQ(std::u16string(missing.GetText()), u"없음");
    // A text the table does not know counts as resolved to its source, unlike one with an empty
    // translation.
    EXPECT_TRUE(missing.IsResolved());

    // A transfer changes unresolved texts and Translate, not texts shown.
    Feed(ob2test::StringTableChunk(1, {{u"가", u"B"}}));
    EXPECT_EQ(std::u16string(first.GetText()), u"A");
    EXPECT_EQ(T(u"가"), u"B");
    // The address cache answers a new holder of the first literal with the
    // old translation; another literal of the same text looks up anew.
    SLocalizedText again(kFirst), other(kSecond);
    EXPECT_EQ(std::u16string(again.GetText()), u"A");
    EXPECT_EQ(std::u16string(other.GetText()), u"B");
}

// The file does hold a translation for 가, so the unchanged text comes from nation 0 and not from a
// missing entry.
TEST_F(StringTableTest, KoreanEditionShowsTheLiteralItself)
{
    SetNationCodeForTesting(0);
    WriteProgramFile("stringtable.dat", FileBytes().Compact(1).Str(u"가").Str(u"A").b);
    CStringTable::GetInstance()->LoadFile();
    SLocalizedText t(u"가");
    // Compares pointers, not characters: the holder must return its very source.
    EXPECT_EQ(t.GetText(), t.source);
    EXPECT_FALSE(t.IsResolved());
    EXPECT_EQ(S(t.Resolve()), u"가");
}

// A process that dies after writing the temporary copy and before the rename
// leaves the previous file as it was.
TEST_F(StringTableTest, DeathBeforeRenameKeepsThePreviousFile)
{
    fs::create_directories(Saved().parent_path());
    const std::string before = FileBytes().Compact(1).Str(u"가").Str(u"A").b;
    std::ofstream(Saved(), std::ios::binary) << before;
    ChildProcess child([&] {
        // The hook is set inside the child, so the parent's own saves are not affected by it.
        SetUserFileRenameHookForTesting([] { EndChildNow(7); });
        SetNationCodeForTesting(4);
        // The total is 1 and the chunk brings that one pair, so the transfer is finished at once
        // and the save begins.
        Feed(ob2test::StringTableChunk(1, {{u"나", u"B"}}));
    });
    ASSERT_TRUE(child.Started());
    const ChildEnd end = child.Wait();
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 7) << "the child reached the rename";
    EXPECT_EQ(ReadAll(Saved()), before);
    // Nation 2 reads the plain file name, so this load goes to the saved copy and shows that it is
    // still readable as well as unchanged.
    SetNationCodeForTesting(2);
    CStringTable::GetInstance()->LoadFile();
    EXPECT_EQ(T(u"가"), u"A");
}

} // namespace

namespace {

// Translations used as formats: a translation asking for other arguments
// than the source is not used as a format.
TEST_F(StringTableTest, TranslatedFormatsAreChecked)
{
    SetNationCodeForTesting(4);
    // One fitting translation and three unusable ones: an extra %s, the conversion %n, and %s
    // where the source has %d.
    WriteProgramFile("stringtable_en.dat", FileBytes()
                                               .Compact(4)
                                               .Str(u"%d일")
                                               .Str(u"%d days")
                                               .Str(u"%s 아이템")
                                               .Str(u"item %s %s")
                                               .Str(u"%d시간")
                                               .Str(u"%n hours")
                                               .Str(u"%d개")
                                               .Str(u"%s")
                                               .b);
    CStringTable::GetInstance()->LoadFile();
    struct Case {
        char const* name;
        ZXString<char16_t> text;
        char16_t const* expected;
    };
    // The texts are formatted while this array is being initialised, so it has to come after
    // LoadFile. A rejected translation falls back to the Korean source. In the last case the
    // argument fits neither form, and the translation appears with its %d unfilled.
    const Case cases[] = {
        {"matching translation", FormatLocalized(u"%d일", 3), u"3 days"},
        {"one argument more", FormatLocalized(u"%s 아이템", u"ball"), u"ball 아이템"},
        {"refused conversion", FormatLocalized(u"%d시간", 2), u"2시간"},
        {"other kind", FormatLocalized(u"%d개", 5), u"5개"},
        {"no translation", FormatLocalized(u"%d분", 7), u"7분"},
        {"source mismatching too", FormatLocalized(u"%d일", u"x"), u"%d days"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(S(c.text), c.expected) << c.name;
}

} // namespace
