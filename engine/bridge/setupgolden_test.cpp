// The set-up of a golden match record, checked byte by byte with cmp: the
// bytes the clamps and replacements rewrite are exactly those of the fields
// the record's description marks.
#include "engine/bridge/setup_testing.h"
#include "platform/paths/paths.h"
#include "platform/testing/capture.h"
#include "platform/testing/sourcedir.h"
#include "tools/matchrecord/matchrecord.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

std::string ReadAll(std::filesystem::path const& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string, which for the golden record is caught by the size check in the test.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SetupGolden : public setuptest::SetupFixture {};

// The comparison runs both ways: a changed byte must lie inside a marked field, and a marked field
// must hold at least one changed byte. So both a stray write and a clamp that no longer acts fail
// the test.
TEST_F(SetupGolden, TheClampsRewriteExactlyTheMarkedFields)
{
    const std::string description = ReadAll(TestSourceDir() / "data/sample/matchrecord/setup_clamps.txt");
    matchrecord::Description d;
    std::string error;
    ASSERT_TRUE(matchrecord::Parse(description, &d, &error)) << error;
    const std::filesystem::path before = std::filesystem::path(OB2_SAMPLE_RECORDS) / "setup_clamps.rec";
    const std::string golden = ReadAll(before);
    ASSERT_EQ(golden.size(), Tarn::kParMatchSize);
    // The marks come from the description but the set-up runs on the built file, so the two must
    // hold the same bytes before the marked offsets mean anything for the file. The size is
    // checked first because the comparison and the copy below run over golden.size() bytes.
    ASSERT_EQ(std::memcmp(golden.data(), d.bytes.data(), golden.size()), 0) << "the built record is not the description's";

    // Overwrites the defaults from SetUp in place. The callback already holds this record's
    // address, so it needs no new SetRecord.
    std::memcpy(record.get(), golden.data(), golden.size());
    Callback().ApplySetup(1, 2);
    // The kit calls need a block per side to fill in. The blocks are not examined here; what
    // counts is what the calls rewrite in the record.
    TEAM_DATA_T blocks[2] {};
    Callback().ApplyKits(&blocks[0], 0, 0);
    Callback().ApplyKits(&blocks[1], 0, 1);
    Callback().ApplyTextures(1, 2);
    ASSERT_EQ(record->status, 0);

    const std::string folder = CreateTemporaryFolder("setupgolden");
    ASSERT_FALSE(folder.empty());
    const std::filesystem::path after = std::filesystem::path(folder) / "setup_clamps.after";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before cmp opens it.
    std::ofstream(after, std::ios::binary).write(reinterpret_cast<char const*>(record.get()), sizeof *record);
    int status = 0;
    const std::string listing = CommandOutput("cmp -l '" + before.string() + "' '" + after.string() + "'", &status);
    std::filesystem::remove_all(folder);
    // cmp answers 0 for equal files, 1 for differing ones and more than 1 on trouble, so asking
    // for exactly 1 also catches a file it could not read. The folder is removed before this
    // check, as a failed ASSERT leaves the test at once.
    ASSERT_EQ(status, 1) << "cmp found no difference";

    // cmp -l: the 1-based byte number, then the old and new bytes in octal.
    std::set<std::size_t> changed;
    for (std::string const& line : OutputLines(listing)) {
        std::istringstream words(line);
        std::size_t at = 0;
        ASSERT_TRUE(words >> at) << line;
        // Offsets in the description count from 0, so a listing line that starts with 5 is stored
        // as offset 4.
        changed.insert(at - 1);
    }
    for (std::size_t offset : changed) {
        bool marked = false;
        // A span is half open: offset 8 with size 4 covers bytes 8 to 11, and byte 12 is already
        // outside.
        for (matchrecord::Span const& s : d.expected)
            marked = marked || (offset >= s.offset && offset < s.offset + s.size);
        EXPECT_TRUE(marked) << "byte 0x" << std::hex << offset << " changed without a mark";
    }
    for (matchrecord::Span const& s : d.expected) {
        bool hit = false;
        // One changed byte is enough, because a rewrite may leave part of a field as it was: a
        // 32-bit 266 (0x10A) clamped to 10 (0x0A) differs in a single byte.
        for (std::size_t i = 0; i < s.size; ++i)
            hit = hit || changed.count(s.offset + i);
        EXPECT_TRUE(hit) << "marked field at 0x" << std::hex << s.offset << " unchanged";
    }
    // Spot checks of the values themselves.
    EXPECT_EQ(record->ballType, 10);
    EXPECT_EQ(record->stadiumID, 105);
    EXPECT_EQ(record->mScenarioSettings.timeRemaining, 15);
    EXPECT_EQ(record->teams[0].teamKit.nCollarType, 8);
    EXPECT_EQ(record->teams[0].players[2].numEntitlements, 10);
}

TEST(MatchRecordBuilder, DescriptionErrorsNameTheirLine)
{
    struct Case {
        char const* text;
        char const* error;
    };
    // The index cases use the first value past the end: 2 for teams, 30 for players, 37 for
    // attributes. The second case starts with an empty line to show that blank lines are counted,
    // and its 70000 is above the 65535 a u16 can hold.
    const Case cases[] = {
        {"set noSuchField 1\n", "line 1: unknown field noSuchField"},
        {"\nset ballType 70000\n", "line 2: bad value 70000 for u16"},
        {"set teams[2].dbId 1\n", "line 1: unknown field teams[2].dbId"},
        {"set teams[0].players[30].dbId 1\n", "line 1: unknown field teams[0].players[30].dbId"},
        {"set teams[0].players[0].attributes 5\n", "line 1: teams[0].players[0].attributes is an array: give an index"},
        {"set teams[0].players[0].attributes[37] 5\n", "line 1: unknown field teams[0].players[0].attributes[37]"},
        {"text matchName \"unterminated\n", "line 1: text takes a quoted text shorter than the field"},
        {"at 175750 i32 1\n", "line 1: past the record's end"},
        {"base maybe\n", "line 1: base is default or zero"},
        {"set matchName 3\n", "line 1: matchName is a text"},
    };
    for (Case const& c : cases) {
        // A fresh description and error text for each case, so nothing left by one case can
        // satisfy the next.
        matchrecord::Description d;
        std::string error;
        EXPECT_FALSE(matchrecord::Parse(c.text, &d, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    matchrecord::Description d;
    std::string error;
    // "base zero" makes fields that are not set read as 0, which the stadiumID check below relies
    // on. The doubled backslash reaches the parser as \x42, which it must turn into "B". The "at"
    // line writes by raw offset and is read back through the field practiceCpuPlayers.
    ASSERT_TRUE(matchrecord::Parse("base zero\nset teams[1].players[2].attributes[20] 10\nat 0x24626 i16 -3\n"
                                   "text teams[0].displayName \"A\\x42\"\nset passAccuracyModifierWhenMaxPower 3.5\n",
                                   &d, &error))
        << error;
    Tarn::CParMatch const& m = *reinterpret_cast<Tarn::CParMatch const*>(d.bytes.data());
    EXPECT_EQ(m.teams[1].players[2].attributes[20], 10);
    // -3 is stored as 0xFFFD; the cast reads it as -3 whether the field itself is signed or not.
    EXPECT_EQ(std::int16_t(m.practiceCpuPlayers), -3);
    EXPECT_STREQ(m.teams[0].displayName, "AB");
    EXPECT_EQ(m.passAccuracyModifierWhenMaxPower, 3.5f);
    EXPECT_EQ(m.stadiumID, 0);
}

} // namespace
