// Client utilities: the character rules against Python's codecs, the SHA-1
// text against sha1sum, the system texts against the system, the throttle
// and the small tables.
#include "client/data/managers/clientutil.h"

#include "client/core/app/translation_test.h"

#include "platform/base/codepage.h"
#include "platform/base/threads.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// What a command prints, or nullopt when it cannot run.
std::optional<std::string> RunCommand(const std::string& command)
{
    // Starts as a failure, so a call that never sets the status is not taken for an exit code of
    // 0.
    int status = -1;
    std::string out = CommandOutput(command, &status);
    // A command that succeeds and prints nothing gives an empty string, while any non-zero exit
    // gives nullopt, so callers can tell the two apart.
    return status == 0 ? std::optional<std::string>(out) : std::nullopt;
}

// Reads whole numbers until the first token that is not one. The set drops duplicates and sorts,
// so two results compare equal whatever order they were produced in.
std::set<int> Numbers(const std::string& text)
{
    std::set<int> s;
    std::istringstream in(text);
    for (int v; in >> v;)
        s.insert(v);
    return s;
}

// Holds the ANSI code page for a test and puts the old one back.
struct AnsiPage
{
    // Initialised before the constructor's body runs, so it holds the page in force before the
    // change. The destructor then puts that page back even when an ASSERT leaves the test early.
    UINT old = GetACP();
    explicit AnsiPage(UINT cp) { EXPECT_TRUE(platform::SetAnsiCodePage(cp)); }
    ~AnsiPage() { platform::SetAnsiCodePage(old); }
};

// The constructor takes a terminated text, hence the second element; a c of 0 would give an empty
// text.
ZXStringW One(char16_t c)
{
    const char16_t s[2] = {c, 0};
    return ZXStringW(s);
}

} // namespace

TEST(ClientUtil, KsHangulSyllablesAreThoseEucKrEncodes)
{
    // Python writes syllables outside the standard set as eight-byte jamo
    // sequences: only the two-byte forms are the set's own.
    const auto expected = RunCommand("python3 -c \"\nfor c in range(0xAC00, 0xD7A4):\n  try:\n    b = chr(c).encode("
                                     "'euc_kr')\n  except UnicodeEncodeError: continue\n  if len(b) == 2: print(c)\n\"");
    // A missing interpreter skips the test rather than failing it, because only the reference list
    // is lost.
    if (!expected)
        GTEST_SKIP() << "python3 is not available";
    const std::set<int> want = Numbers(*expected);
    // Checks the reference itself first. The KS X 1001 set has 2,350 syllables, so a cut or
    // altered list stops here instead of showing up as a puzzling set difference.
    ASSERT_EQ(want.size(), 2350u);
    // The syllable test goes through the ANSI code page, so 949 must be in force before the loop;
    // under another page the same characters can give other answers.
    AnsiPage page(949);
    std::set<int> got;
    for (int c = 0xAC00; c <= 0xD7A3; ++c)
        if (IsKsHangulSyllable(static_cast<char16_t>(c)))
            got.insert(c);
    EXPECT_EQ(got, want);
    EXPECT_FALSE(IsKsHangulSyllable(u'A'));
    // One syllable outside the set refuses the whole text, although the one before it is allowed.
    // ASCII letters and digits may stand beside Hangul, as the next check shows.
    EXPECT_FALSE(IsNameTextAllowedForNation(ZXStringW(u"팀똠"), 0)) << "똠 lies outside the 2,350";
    EXPECT_TRUE(IsNameTextAllowedForNation(ZXStringW(u"팀A7"), 0));
    EXPECT_TRUE(ContainsKsHangul(ZXStringW(u"ab가")));
    EXPECT_FALSE(ContainsKsHangul(ZXStringW(u"ab똠")));
}

TEST(ClientUtil, UnderACodePageWithoutHangulEverySyllablePasses)
{
    // Page 1252 has no Hangul, so each syllable turns into a single-byte replacement, and
    // single-byte forms pass. That is why the second character here is accepted although page 949
    // refuses it.
    AnsiPage page(1252);
    for (char16_t c : {u'가', u'똠', u'힣'})
        EXPECT_TRUE(IsKsHangulSyllable(c)) << int(c);
}

TEST(ClientUtil, NationOneAcceptsTheGb2312HanziRows)
{
    const auto expected =
        RunCommand("python3 -c \"\nfor c in range(0x80, 0x10000):\n  if 0xD800 <= c < 0xE000: continue\n  try:\n    "
            "b = chr(c).encode('gb2312')\n  except UnicodeEncodeError: continue\n  if len(b) == 2 and 0xB0 <= b[0] <= "
            "0xF7 and 0xA1 <= b[1] <= 0xFE: print(c)\n\"");
    if (!expected)
        GTEST_SKIP() << "python3 is not available";
    const std::set<int> want = Numbers(*expected);
    // Lead bytes 0xB0 to 0xF7 make 72 rows of 94 cells, or 6,768; GB2312 leaves five of them
    // unassigned, which gives 6,763.
    ASSERT_EQ(want.size(), 6763u);
    std::set<int> got;
    for (int c = 0x80; c < 0x10000; ++c) {
        // Surrogate halves are no characters by themselves. The Python loop skips the same range,
        // so both sets cover the same candidates.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        if (IsNameTextAllowedForNation(One(static_cast<char16_t>(c)), 1))
            got.insert(c);
    }
    EXPECT_EQ(got, want);
    EXPECT_TRUE(IsNameTextAllowedForNation(ZXStringW(u"ab12中国"), 1));
    EXPECT_FALSE(IsNameTextAllowedForNation(ZXStringW(u"ab_"), 1));
}

TEST(ClientUtil, NameRulesByNation)
{
    // Page 874 is the Thai one and can encode the Thai row below, yet nation 5 must still refuse
    // it: being encodable is not enough there.
    AnsiPage page(874);
    // Nation 3 takes full-width letters and digits, half-width katakana and kanji besides ASCII,
    // but not Hangul or punctuation. Nation 4 lets the exclamation mark through, and an empty text
    // passes for nation 0. The escape in the nation 1 row is one UTF-16 unit, U+A3A1, not two
    // bytes.
    const struct
    {
        const char16_t* text;
        int nation;
        bool allowed;
    } cases[] = {
        {u"Abc123", 5, true},      {u"Abc 123", 5, false},   {u"กขค", 5, false},   {u"アイ12ａ９", 3, true},
        {u"ｱｲｳ漢字", 3, true},     {u"ー", 3, true},         {u"가", 3, false},    {u"ab!", 3, false},
        {u"\xA3A1", 1, false},     {u"anything!", 4, true},  {u"", 0, true},
    };
    // The loop variable must stay a reference: the row number in the message is its distance from
    // the start of the array.
    for (const auto& k : cases)
        EXPECT_EQ(IsNameTextAllowedForNation(ZXStringW(k.text), k.nation), k.allowed)
            << "nation " << k.nation << " row " << (&k - cases);
    // Each pair sits on both sides of a range edge. The accepted ranges are 12353-12436,
    // 12449-12538, 12540 alone and 65382-65437; the middle dot 12539 splits the katakana from the
    // long vowel mark 12540.
    const struct
    {
        char16_t c;
        bool kana;
    } kana[] = {{12352, false}, {12353, true}, {12436, true}, {12437, false}, {12449, true}, {12538, true},
                {12539, false}, {12540, true}, {65381, false}, {65382, true}, {65437, true}, {65438, false}};
    for (const auto& k : kana)
        EXPECT_EQ(IsJapaneseKana(k.c), k.kana) << int(k.c);
}

TEST(ClientUtil, Sha1TextMatchesSha1sumOfTheAnsiBytes)
{
    AnsiPage page(949);
    // The process number keeps test runs going on at the same time from writing to one another's
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("ob2sha1." + std::to_string(GetCurrentProcessId()));
    for (const char16_t* text : {u"", u"abc", u"노스필드 로버스 2011"}) {
        const ZXStringW t(text);
        // The first call only measures. The length is passed explicitly, so no terminator is
        // counted or hashed; the empty text yields no bytes, and the second call is then left out.
        const int n = WideCharToMultiByte(CP_ACP, 0, t.c_str(), t.GetLength(), nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(std::max(n, 0)), '\0');
        if (n > 0)
            WideCharToMultiByte(CP_ACP, 0, t.c_str(), t.GetLength(), bytes.data(), n, nullptr, nullptr);
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before sha1sum opens the file. Binary mode keeps them unchanged.
        std::ofstream(file, std::ios::binary) << bytes;
        const auto out = RunCommand("sha1sum " + file.string());
        ASSERT_TRUE(out) << "sha1sum";
        // sha1sum prints 40 lower-case digits followed by the file name; only the digits are kept,
        // then raised to match the client's upper-case text.
        std::string hex = out->substr(0, 40);
        for (char& c : hex)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::u16string want(hex.begin(), hex.end());
        EXPECT_EQ(std::u16string(GetSha1HexText(t).c_str()), want);
    }
    std::filesystem::remove(file);
}

TEST(ClientUtil, ThrottleAllowsOnePerInterval)
{
    std::int64_t now = 1000;
    // The clock reads the local variable by reference, so assigning to it moves time without
    // waiting.
    SetRequestClockForTesting([&] { return now; });
    const ZXStringW key(u"PNotice");
    EXPECT_EQ(CheckRequestAllowed(key), 1) << "no interval: never throttled";
    EXPECT_EQ(CheckRequestAllowed(key), 1);
    SetRequestInterval(key, 300);
    // The interval is 300 and its edge is open: 299 seconds after the send at 1000 is refused, 300
    // is allowed. A refused try does not restart the wait: 1600 passes because it counts from
    // 1300, not from the refusal at 1301.
    const struct
    {
        std::int64_t at;
        int allowed;
    } steps[] = {{1000, 1}, {1000, 0}, {1299, 0}, {1300, 1}, {1301, 0}, {1600, 1}};
    for (const auto& s : steps) {
        now = s.at;
        EXPECT_EQ(CheckRequestAllowed(key), s.allowed) << "at " << s.at;
    }
    // An interval of 0 behaves like none at all, so two requests in the same second both pass.
    SetRequestInterval(ZXStringW(u"RequestMySellList"), 0);
    EXPECT_EQ(CheckRequestAllowed(ZXStringW(u"RequestMySellList")), 1);
    EXPECT_EQ(CheckRequestAllowed(ZXStringW(u"RequestMySellList")), 1);
    // Must come before the test ends, since the installed clock refers to a local variable that is
    // about to go.
    SetRequestClockForTesting(nullptr);
}

TEST(ClientUtil, TextsAndTables)
{
    // An empty text counts as all digits, so a caller that needs a number must test for emptiness
    // too. Full-width digits do not count.
    const struct
    {
        const char16_t* text;
        bool digits;
    } digits[] = {{u"12a4", false}, {u"", true}, {u"0123456789", true}, {u"１", false}};
    for (const auto& k : digits)
        EXPECT_EQ(IsAllDigits(ZXStringW(k.text)), k.digits);
    EXPECT_EQ(GetPlacementText(0), ZXStringW(u"우승"));
    EXPECT_EQ(GetPlacementText(3), ZXStringW(u"4위"));
    EXPECT_EQ(GetPlacementText(5), ZXStringW(u"6위"));
    EXPECT_EQ(GetClubGradeName(2), ZXStringW(u"부클럽장"));
    EXPECT_TRUE(GetClubGradeName(5).IsEmpty());

    // Rows are modes and columns variants. The zeros inside the table equal the answer for an
    // index outside it, so 0 means no such room in either case.
    const int slots[8][5] = {{2, 4, 3, 4, 5}, {4, 8, 0, 0, 0}, {8, 16, 0, 0, 0}, {2, 4, 0, 0, 0},
                             {2, 4, 0, 0, 0}, {4, 4, 0, 0, 0}, {3, 3, 2, 3, 4}, {3, 3, 2, 3, 4}};
    for (int m = 0; m < 8; ++m)
        for (int v = 0; v < 5; ++v)
            EXPECT_EQ(GetRoomSlotCount(m, v), slots[m][v]) << m << "/" << v;
    EXPECT_EQ(GetRoomSlotCount(8, 0), 0);
    EXPECT_EQ(GetRoomSlotCount(0, 5), 0);

    // Each kind is tried at its last passing count and at the limit itself: 14, 17 and 20. An
    // unknown kind is refused even at a count of 0.
    const struct
    {
        int count, kind;
        bool below;
    } limits[] = {{13, 1, true}, {14, 1, false}, {16, 2, true}, {17, 2, false},
                  {19, 3, true}, {20, 3, false}, {0, 4, false}};
    for (const auto& k : limits)
        EXPECT_EQ(IsBelowLeagueLimit(k.count, k.kind), k.below) << k.count << "/" << k.kind;
    EXPECT_TRUE(IsDoublePriceItem(470400));
    EXPECT_TRUE(IsDoublePriceItem(470600));
    // Lies between the two accepted codes, which shows that the codes are matched singly and not
    // as a range.
    EXPECT_FALSE(IsDoublePriceItem(470500));
    EXPECT_TRUE(IsSpecialTeamEnabled(900001, true));
    EXPECT_FALSE(IsSpecialTeamEnabled(900001, false));
    EXPECT_FALSE(IsSpecialTeamEnabled(900002, true));
}

TEST(ClientUtil, UnavailabilityTests)
{
    // Test A looks at counter 4 and test B at counter 5; the other conditions count for both. The
    // first row holds the highest values that still pass: counters at 1 and fatigue at 79.
    const struct
    {
        const char* name;
        int counter4, counter5, injury, fatigue, code;
        bool a, b;
    } cases[] = {
        {"fit", 1, 1, 0, 79, 5, false, false},      {"counter 4", 2, 0, 0, 0, 5, true, false},
        {"counter 5", 0, 2, 0, 0, 5, false, true},  {"injured", 0, 0, 1, 0, 5, true, true},
        {"tired", 0, 0, 0, 80, 5, true, true},      {"locked", 0, 0, 0, 0, 36, true, true},
        {"in training", 0, 0, 0, 0, 37, true, true}, {"reserve", 0, 0, 0, 0, 33, false, false},
    };
    for (const auto& k : cases) {
        // A new player for each row, so nothing set by an earlier case carries over.
        OBMMPlayer p;
        p.status.counters[4] = static_cast<std::uint8_t>(k.counter4);
        p.status.counters[5] = static_cast<std::uint8_t>(k.counter5);
        p.status.injury = static_cast<std::int16_t>(k.injury);
        p.status.fatigue = static_cast<std::int16_t>(k.fatigue);
        p.positions[0] = static_cast<std::uint16_t>(k.code);
        EXPECT_EQ(IsPlayerUnavailableA(p), k.a) << k.name;
        EXPECT_EQ(IsPlayerUnavailableB(p), k.b) << k.name;
    }
}

TEST(ClientUtil, SystemTextsAgreeWithTheSystem)
{
    const auto release = RunCommand("uname -r");
    ASSERT_TRUE(release);
    int major = 0, minor = 0;
    // Only the first two numbers of the release count: "6.8.0-45" gives 6 and 8.
    ASSERT_EQ(std::sscanf(release->c_str(), "%d.%d", &major, &minor), 2);
    EXPECT_EQ(GetOsInfoText(), ZXStringW::Formatted(u"OS %d %d", major, minor));

    std::ifstream meminfo("/proc/meminfo");
    std::string label;
    long long kib = 0;
    meminfo >> label >> kib;
    // Guards the reading above: the total must be the first entry. It is in KiB, and the shift by
    // 10 gives MiB, so 16777216 becomes 16384.
    ASSERT_EQ(label, "MemTotal:");
    EXPECT_EQ(GetRamInfoText(), ZXStringW::Formatted(u"RAM %d", static_cast<int>(kib >> 10)));

    const ZXStringW cpu = GetCpuInfoText();
    // An empty text means that the query failed, which is allowed here. Otherwise only the shape
    // is checked, because the values depend on the machine.
    if (!cpu.IsEmpty()) {
        const std::string text(cpu.c_str(), cpu.c_str() + cpu.GetLength());
        EXPECT_TRUE(std::regex_match(text, std::regex("CPU C:[1-9][0-9]* T:9 S:[1-9][0-9]*"))) << text;
    }

    D3D9TestAdapter adapter;
    adapter.description = "Test Chip 9000";
    D3D9TestSetAdapter(adapter);
    EXPECT_EQ(GetVideoInfoText(), ZXStringW(u"VIDEO Test Chip 9000"));
    // Without a description the whole text goes, the "VIDEO" prefix included.
    adapter.description = "";
    D3D9TestSetAdapter(adapter);
    EXPECT_TRUE(GetVideoInfoText().IsEmpty());
    // Puts a default adapter back so the one set above does not stay for later tests.
    D3D9TestSetAdapter(D3D9TestAdapter {});
}

// The edition's "%d위" formats only when it asks for the one number.
TEST(ClientUtil, TranslatedPlacementFormatIsCheckedFirst)
{
    // Place 5 is shown as 6. The second translation asks for a text instead of a number, so it
    // must come out as it stands, with nothing formatted into it.
    const struct
    {
        const char16_t* translation;
        const char16_t* shown;
    } cases[] = {{u"No. %d", u"No. 6"}, {u"No. %s", u"No. %s"}};
    for (const auto& c : cases) {
        STestTranslations edition {{u"%d위", c.translation}};
        EXPECT_EQ(GetPlacementText(5), ZXStringW(c.shown));
    }
}
