// Offline game result bonuses: the definition's rules, the running bonus
// of a player, the rollover texts and the cached file ogrd.dat, checked
// against an independent reader and writer (Python's zlib and crcmod).
#include "client/data/static/offlineresults.h"
#include "client/core/app/translation_test.h"
#include "client/data/static/staticdata_test.h"
#include "platform/paths/paths.h"
#include "platform/testing/capture.h"
#include "platform/testing/child.h"
#include "platform/testing/sourcedir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Fields not set here, such as minutes and weekday, stay zero. The default hour of 13 keeps the
// date unchanged under a time offset of a few hours either way; a test of the day's edge passes
// its own hour.
SYSTEMTIME Day(int y, int m, int d, int hour = 13)
{
    SYSTEMTIME t {};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(hour);
    return t;
}

// Players 101 to 104 (201 a card of 101), team 5 with 101 and 103. Bonus
// kinds: 1 (+3, 7 days, players), 2 (+2, 14 days, teams), 3 (+5, 7 days,
// players).
struct SWorld
{
    // Member order matters: the manager holds a plain pointer to the store, and members are
    // destroyed in reverse, so the manager goes before the store it reads.
    TestWorld w;
    std::unique_ptr<COBPermanentData> store;
    std::unique_ptr<COfflineGameResultMgr> mgr;
    // The manager's clock reads this member at each call, so a test can move the day after the
    // world is built.
    SYSTEMTIME today = Day(2024, 3, 10);

    // The default folder is a path that should not exist. An empty one would mean the user's own
    // state folder, and a test could then read or replace a real ogrd.dat.
    explicit SWorld(std::u16string folder = u"/nonexistent/ob2-test-state")
    {
        store = w.Make();
        for (int id = 101; id <= 104; ++id)
            store->m_players.GetOrAdd(id);
        // The link makes 201 a card of 101, so a bonus listed for either id must be found for
        // both.
        store->m_players.GetOrAdd(201).linkedPlayerId = 101;
        OBTeam& team = store->m_teams.GetOrAdd(5);
        team.name = u"Five FC";
        team.squad.Add(101);
        team.squad.Add(103);
        mgr = std::make_unique<COfflineGameResultMgr>(store.get(), std::move(folder));
        // The clock captures this, so an SWorld has to stay where it was constructed.
        mgr->SetClockForTesting([this] { return today; });
        EXPECT_TRUE(mgr->AddStaticInfo(1, 3, 7, 1, u"Player bonus"));
        EXPECT_TRUE(mgr->AddStaticInfo(2, 2, 14, 0, u"Team bonus"));
        EXPECT_TRUE(mgr->AddStaticInfo(3, 5, 7, 1, u"Second bonus"));
    }
};

// A failing command is recorded as a test failure but does not stop the test: the output so far is
// still returned. The status starts at -1 so that one never filled in counts as a failure too.
std::string RunCommand(const std::string& command)
{
    int status = -1;
    std::string out = CommandOutput(command, &status);
    EXPECT_EQ(status, 0) << command;
    return out;
}

std::string Model() { return (TestSourceDir() / "client/data/static/testdata/ogrd_model.py").string(); }

// Encodes each UTF-16 unit by itself, in one to three bytes: U+00E9 gives 0xC0 | 3 and 0x80 |
// 0x29, that is C3 A9. Surrogate pairs are not joined; the definitions passed here are plain
// ASCII.
std::string Utf8(const ZXStringW& s)
{
    std::string out;
    for (char16_t c : W(s)) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
            out += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
        else
            out += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
    }
    return out;
}

// Owns a fresh folder and deletes it with its contents at the end of the scope. Declare it before
// the worlds that use it, so that it is removed after them.
struct STempFolder
{
    fs::path dir = CreateTemporaryFolder("ob2-ogrd");
    ~STempFolder() { fs::remove_all(dir); }
    // Widens byte by byte, which gives the same path only while the path is ASCII.
    std::u16string U16() const
    {
        const std::string s = dir.string();
        return std::u16string(s.begin(), s.end());
    }
};

} // namespace

TEST(OfflineResults, StaticKindsRefuseAnIndexTwice)
{
    TestWorld w;
    // Kinds 1 and 2 go in, the second row for 1 is refused and ends the load with 0, and row 4 is
    // never reached. The bonus 70001 does not fit 16 bits and becomes 4465.
    w.Set(u"OfflineGameResultStatic.db", u"1|3|7|1|a~2|70001|14|0|b~1|9|9|9|c~4|1|1|1|d~");
    auto s = w.Make();
    LogCapture log;
    EXPECT_EQ(s->LoadOfflineGameResultStaticTable(), 0);
    EXPECT_EQ(log.Count("AddStaticInfo, Duplicated Index, Index[1]"), 1);
    const COfflineGameResultMgr& m = *w.offlineResults.back();
    ASSERT_NE(m.FindStatic(2), nullptr);
    EXPECT_EQ(m.FindStatic(2)->bonus, 70001 - 65536); // cut to 16 bits
    EXPECT_EQ(W(m.FindStatic(1)->text), u"a");        // the first row stays
    EXPECT_EQ(m.FindStatic(4), nullptr);              // the load stopped there

    // Without the table the static load fails, while a missing cache file still counts as a
    // successful load: the kinds are required, the running bonuses are not.
    TestWorld empty;
    auto e = empty.Make();
    LogCapture log2;
    EXPECT_EQ(e->LoadOfflineGameResultStaticTable(), 0);
    EXPECT_EQ(log2.Count("can't open file [OfflineGameResultStatic.db]"), 1);
    EXPECT_EQ(e->LoadOfflineGameResults(), 1); // no file: static entries only
    EXPECT_EQ(log2.Count("static entries only"), 1);
}

// An entry reads index|start|end|ids and closes with a tilde. An end of 0 leaves the window to the
// kind's duration, and the last day counts: kind 1 lasts 7 days, so a start on 3 March still
// applies on the 10th, the test's today, and a start on the 2nd does not. A given end date may lie
// anywhere from the start to that last day.
TEST(OfflineResults, DefinitionRules)
{
    struct SCase {
        const char* name;
        const char16_t* text;
        // Drives three checks: the return value, whether a checksum exists, and whether the text
        // can be read back. The empty definition counts as parsed, so it must have a non-zero
        // checksum as well.
        bool ok;
        // Each of these must be logged exactly once; other lines are not checked.
        std::vector<const char*> logged;
        std::vector<std::pair<std::int32_t, int>> bonuses; // player, bonus today
    } const cases[] = {
        {"players and a team", u"1|20240305|0|102|104~2|20240301|0|5~", true, {}, {{101, 2}, {102, 3}, {103, 2}, {104, 3}}},
        {"the lower running index wins", u"3|20240305|0|101~1|20240305|0|101~", true, {}, {{101, 3}}},
        {"the lower running index wins, listed first", u"1|20240305|0|101~3|20240305|0|101~", true, {}, {{101, 3}}},
        {"a card shares its player's bonus", u"3|20240305|0|201~", true, {}, {{101, 5}, {201, 5}}},
        {"a later kind when the lower one ended", u"1|20240301|0|101~3|20240305|0|101~", true, {}, {{101, 5}}},
        {"the last day still applies", u"1|20240303|0|101~", true, {}, {{101, 3}}},
        {"the day after the last", u"1|20240302|0|101~", true, {}, {{101, 0}}},
        {"starting tomorrow", u"1|20240311|0|101~", true, {}, {{101, 0}}},
        {"an end date equal to the start", u"1|20240310|20240310|101~", true, {}, {{101, 3}}},
        {"an end date ending the window", u"1|20240303|20240310|101~", true, {}, {{101, 3}}},
        {"an end date one day past the window", u"1|20240303|20240311|101~", false,
         {"InitDynamicInfo, Invalid EndDate, Index[1]"}, {{101, 0}}},
        {"an end date before the start", u"1|20240310|20240309|101~", false,
         {"InitDynamicInfo, Invalid EndDate, Index[1]"}, {{101, 0}}},
        {"an index twice: the first stays", u"1|20240305|0|101~1|20240305|0|102~", false,
         {"Duplicated Dynamic Index, Index[1]"}, {{101, 3}, {102, 0}}},
        {"an unknown kind", u"1|20240305|0|101~9|20240305|0|102~", false,
         {"Can't find StaticInfo Index[9]"}, {{101, 3}}},
        {"unknown ids are skipped", u"1|20240305|0|999|102~2|20240305|0|77|5~", true,
         {"AddPlayer, Invalid Player, Index[1], PlayerID[999]", "Invalid PlayerID, Index[1], PlayerID[999]",
          "Invalid TeamID, Index[2], TeamID[77]"},
         {{102, 3}, {101, 2}}},
        {"a player twice under one kind", u"1|20240305|0|101|101~", true,
         {"AddPlayer, Duplicated Index, PlayerBaseID[101], Index[1]"}, {{101, 3}}},
        {"an empty definition", u"", true, {}, {{101, 0}}},
    };
    for (const SCase& c : cases) {
        // A new world for each case, because a failed parse keeps the entries it read before the
        // error and they would leak into the next case.
        SWorld s;
        LogCapture log;
        EXPECT_EQ(s.mgr->InitDynamicInfo(c.text), c.ok) << c.name;
        for (const char* line : c.logged)
            EXPECT_EQ(log.Count(line), 1) << c.name << ": " << line;
        for (auto [player, bonus] : c.bonuses)
            EXPECT_EQ(s.mgr->GetTrainingBonus(player), bonus) << c.name << ", player " << player;
        // Only a definition that parsed becomes the cached one.
        EXPECT_EQ(s.mgr->GetChecksum() != 0, c.ok) << c.name;
        // After a failed parse no text is stored, so there is nothing to compare.
        if (c.ok) {
            EXPECT_EQ(W(s.mgr->GetDefinitionText()), c.text) << c.name;
        }
    }
}

TEST(OfflineResults, ServerTimeAndStatBlocks)
{
    SWorld s;
    ASSERT_TRUE(s.mgr->InitDynamicInfo(u"1|20240303|0|101~"));
    // With the offset of two hours, 23:00 on the 10th becomes 01:00 on the 11th, one day past the
    // window that began on the 3rd. The local date alone would still give the bonus.
    s.today = Day(2024, 3, 10, 23);
    s.mgr->SetTimeOffset(3600 * 2); // the server is already on the 11th
    EXPECT_EQ(s.mgr->GetTrainingBonus(101), 0);
    // A day back is 23:00 on the 9th, inside the window again; offsets may be negative.
    s.mgr->SetTimeOffset(-3600.0 * 24);
    EXPECT_EQ(s.mgr->GetTrainingBonus(101), 3);
    s.mgr->SetTimeOffset(0);

    PlayerStatBlock base, out;
    for (int i = 0; i < 23; ++i)
        base.attr[i] = static_cast<std::int16_t>(40 + i);
    // Not one of the 23 attributes, so it must arrive as 9, copied but not raised by the bonus.
    base.bonusPoints = 9;
    EXPECT_EQ(AddTrainingBonusStats(base, out, 101, s.mgr.get()), 3);
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(out.attr[i], 43 + i);
    EXPECT_EQ(out.bonusPoints, 9);
    // The same output block is used again on purpose: it still holds the raised values, and a
    // player without a bonus must get the plain source back, 40 and not 43.
    EXPECT_EQ(AddTrainingBonusStats(base, out, 102, s.mgr.get()), 0);
    EXPECT_EQ(out.attr[0], 40);
}

TEST(OfflineResults, RolloverTexts)
{
    SWorld s;
    ASSERT_TRUE(s.mgr->InitDynamicInfo(u"1|20240303|0|101~2|20240301|0|5~"));
    // Kind 1 ends today, kind 2 on the 15th; player 103 only has kind 2.
    EXPECT_EQ(W(s.mgr->GetRolloverText(101, 1)),
              u"\n<font color='blue'>Player bonus\n   (모든 스탯 +3, 남은 기간 1일 미만) </font>"
              u"\n<font color='lightgray'>Five FC\n   (모든 스탯 +2, 남은 기간 5일) </font>");
    // Variant 2 puts line breaks only between entries, where variant 1 starts each entry with one.
    // The team entry shows the team's name instead of the kind's text, and its days left are 15 -
    // 10 = 5.
    EXPECT_EQ(W(s.mgr->GetRolloverText(101, 2)),
              u"<font color='white'>Player bonus (모든 스탯 +3, 남은 기간 1일 미만)</font>"
              u"\n<font color='lightgray'>Five FC (모든 스탯 +2, 남은 기간 5일)</font>");
    // The colour follows the place in the list, not the kind: the team bonus is grey as the second
    // entry for 101 but white here, where it comes first.
    EXPECT_EQ(W(s.mgr->GetRolloverText(103, 2)), u"<font color='white'>Five FC (모든 스탯 +2, 남은 기간 5일)</font>");
    EXPECT_TRUE(s.mgr->GetRolloverText(104, 1).IsEmpty());
}

// A translation of the stats format that asks for other values than the
// bonus and the days is shown as it stands, never formatted.
TEST(OfflineResults, RolloverFormatFromTheStringTableIsChecked)
{
    const struct
    {
        const char16_t* translation;
        const char16_t* line;
    } cases[] = {
        {u" (all +%d, %d days", u"<font color='white'>Player bonus (all +3, 1 days미만)</font>"},
        {u" (all %s for %d", u"<font color='white'>Player bonus (all %s for %d미만)</font>"},
    };
    for (const auto& c : cases) {
        // The keys must equal the source strings exactly, leading blank included, or the
        // translation is not found. The second pair drops that blank, which is why the expected
        // lines have no space before the suffix. The object has to live until the text is built.
        STestTranslations edition {{u" (모든 스탯 +%d, 남은 기간 %d일", c.translation}, {u" 미만", u"미만"}};
        SWorld s;
        ASSERT_TRUE(s.mgr->InitDynamicInfo(u"1|20240303|0|101~"));
        EXPECT_EQ(W(s.mgr->GetRolloverText(101, 2)), c.line);
    }
}

TEST(OfflineResults, TheCachedFileAgainstAnIndependentModel)
{
    STempFolder folder;
    ASSERT_FALSE(folder.dir.empty());
    // Covers a player list, a team and an explicit end date. Player 101 falls under kinds 2 and 3
    // at once and gets +2 from the lower index.
    const ZXStringW text(u"1|20240305|0|102|104~2|20240301|0|5~3|20240309|20240310|101~");
    {
        SWorld s(folder.U16());
        ASSERT_TRUE(s.mgr->InitDynamicInfo(text));
        ASSERT_TRUE(s.mgr->SaveLocalFile());
        std::ostringstream want;
        char crc[16];
        // The model prints the checksum as eight hex digits on a line of its own and then the
        // definition, so the expected output is put together the same way.
        std::snprintf(crc, sizeof crc, "%08x\n", s.mgr->GetChecksum());
        EXPECT_EQ(RunCommand("/usr/bin/python3 '" + Model() + "' read '" + (folder.dir / "ogrd.dat").string() + "'"),
                  crc + Utf8(text));
        EXPECT_FALSE(fs::exists(folder.dir / "ogrd.dat.tmp"));
    }
    // Read back by a fresh manager: the same bonuses and checksum.
    {
        SWorld s(folder.U16());
        // Parses the text directly and serves as the reference for the manager that only read the
        // file.
        SWorld first(folder.U16());
        ASSERT_TRUE(first.mgr->InitDynamicInfo(text));
        s.mgr->LoadLocalFile();
        EXPECT_EQ(s.mgr->GetChecksum(), first.mgr->GetChecksum());
        for (std::int32_t p : {101, 102, 103, 104})
            EXPECT_EQ(s.mgr->GetTrainingBonus(p), first.mgr->GetTrainingBonus(p)) << p;
    }
    // A file the model wrote, with bytes after the packet.
    {
        const ZXStringW other(u"3|20240305|0|103~");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the model reads it.
        std::ofstream(folder.dir / "def.txt", std::ios::binary) << Utf8(other);
        RunCommand("/usr/bin/python3 '" + Model() + "' write '" + (folder.dir / "ogrd.dat").string() + "' '" +
            (folder.dir / "def.txt").string() + "'");
        SWorld s(folder.U16());
        s.mgr->LoadLocalFile();
        // The previous file gave 103 only +2 through team 5, so +5 shows that the model's file was
        // the one loaded.
        EXPECT_EQ(s.mgr->GetTrainingBonus(103), 5);
        EXPECT_EQ(s.mgr->GetTrainingBonus(101), 0);
        EXPECT_EQ(W(s.mgr->GetDefinitionText()), W(other));
        EXPECT_NE(s.mgr->GetChecksum(), 0u);
    }
}

TEST(OfflineResults, ShortOrCorruptFilesLeaveStaticEntriesOnly)
{
    STempFolder folder;
    std::vector<std::uint8_t> good;
    {
        SWorld s(folder.U16());
        ASSERT_TRUE(s.mgr->InitDynamicInfo(u"1|20240305|0|101~"));
        ASSERT_TRUE(s.mgr->SaveLocalFile());
        std::ifstream f(folder.dir / "ogrd.dat", std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(f), {});
    }
    // Flips every byte from the given offset to the end. XOR with a non-zero value changes each of
    // them, so no byte there survives by chance.
    auto corrupt = [&](std::size_t at) {
        std::vector<std::uint8_t> b = good;
        for (std::size_t i = at; i < b.size(); ++i)
            b[i] ^= 0x5A;
        return b;
    };
    struct SCase {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Null means that no particular line is expected.
        const char* logged;
    } const cases[] = {
        {"empty", {}, nullptr},
        {"short header", {0, 0, 9}, "nLastState != CInPacket::RS_COMPLETED"},
        {"short body", std::vector<std::uint8_t>(good.begin(), good.end() - 3), "nLastState != CInPacket::RS_COMPLETED"},
        {"corrupt stream", corrupt(24), nullptr},
        {"corrupt section table", corrupt(10), nullptr},
        {"a definition that no longer parses", {}, "Can't find StaticInfo Index[1]"},
    };
    for (const SCase& c : cases) {
        std::vector<std::uint8_t> bytes = c.bytes;
        // The file itself is intact in this case. It fails because kind 1 is not registered below,
        // so the definition names an unknown index.
        if (std::string(c.name) == "a definition that no longer parses")
            bytes = good;
        std::ofstream(folder.dir / "ogrd.dat", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        TestWorld w;
        auto store = w.Make();
        // Player 101 exists in every case, so an unknown player cannot be the reason that nothing
        // loads.
        store->m_players.GetOrAdd(101);
        COfflineGameResultMgr mgr(store.get(), folder.U16());
        if (std::string(c.name) != "a definition that no longer parses") {
            ASSERT_TRUE(mgr.AddStaticInfo(1, 3, 7, 1, u"x"));
        }
        LogCapture log;
        // The load step: a corrupt file's exception is not its failure.
        COBPermanentData* published = COBPermanentData::Published();
        ASSERT_EQ(published, store.get());
        SPermanentDataSetup setup;
        setup.nation = 0;
        setup.source = [](const ZXStringW&, ZXStringW&, const ZPartRunner&) { return false; };
        // Hands the test's manager to the loader, so that the load step fills the object checked
        // below. The table source can refuse everything, since this step reads only the cache
        // file.
        setup.offlineResults = &mgr;
        COBPermanentData loader(std::move(setup));
        EXPECT_EQ(loader.LoadOfflineGameResults(), 1) << c.name;
        // Nothing may be left half loaded: no checksum, which would pass for a valid cached
        // definition, no window and no player list.
        EXPECT_EQ(mgr.GetChecksum(), 0u) << c.name;
        EXPECT_EQ(mgr.FindDynamic(1), nullptr) << c.name;
        EXPECT_EQ(mgr.PlayerListCount(), 0u) << c.name;
        if (c.logged) {
            EXPECT_EQ(log.Count(c.logged), 1) << c.name;
        }
    }
}

TEST(OfflineResults, AKillBetweenWriteAndRenameKeepsThePreviousFile)
{
    STempFolder folder;
    SWorld s(folder.U16());
    ASSERT_TRUE(s.mgr->InitDynamicInfo(u"1|20240305|0|101~"));
    ASSERT_TRUE(s.mgr->SaveLocalFile());
    const std::uint32_t before = s.mgr->GetChecksum();
    // Changes the definition in memory only; the file still holds the first one, whose checksum
    // was taken above.
    ASSERT_TRUE(s.mgr->InitDynamicInfo(u"3|20240305|0|102|103|104~"));
    ChildProcess child([&] {
        // Set inside the child, so the hook kills only that process and the parent can save
        // normally later on.
        SetOfflineResultBeforeRenameHookForTesting([] { KillThisProcess(); });
        s.mgr->SaveLocalFile();
    });
    ASSERT_TRUE(child.Started());
    const ChildEnd end = child.Wait();
    // A normal exit would mean that the hook never ran and the rename went through, and the checks
    // below would prove nothing.
    ASSERT_FALSE(end.exited);
    EXPECT_TRUE(end.killed);
    EXPECT_TRUE(fs::exists(folder.dir / "ogrd.dat.tmp")); // the new file was written
    SWorld reader(folder.U16());
    reader.mgr->LoadLocalFile();
    EXPECT_EQ(reader.mgr->GetChecksum(), before);
    // The old definition gives 101 its +3 and 102 nothing; the new one would give 102 +5, so the
    // two files cannot be confused.
    EXPECT_EQ(reader.mgr->GetTrainingBonus(101), 3);
    EXPECT_EQ(reader.mgr->GetTrainingBonus(102), 0);
    // The next save replaces both.
    ASSERT_TRUE(s.mgr->SaveLocalFile());
    // The leftover temporary file must not block a later save: a fresh manager now reads the new
    // definition.
    SWorld again(folder.U16());
    again.mgr->LoadLocalFile();
    EXPECT_EQ(again.mgr->GetTrainingBonus(102), 5);
}
