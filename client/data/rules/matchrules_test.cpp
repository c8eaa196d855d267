// Match set-up rules, grade codes, difficulty rows, round titles, the result
// summary and the special event team.
#include "client/data/rules/matchrules.h"

#include "client/data/static/staticdata_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// ZXStringW may hand back a null c_str(), which cannot be passed to u16string, so an empty literal
// stands in. The length comes from the string itself, not from a search for the end.
std::u16string W16(const ZXStringW& s) { return std::u16string(s.c_str() ? s.c_str() : u"", s.GetLength()); }

// The grades, the text and worldTour keep their defaults, so a result depends on the three
// arguments alone.
SMatchKindContext Kinds(std::uint8_t kind, std::uint8_t second, std::uint32_t oneToOne)
{
    SMatchKindContext c;
    c.matchKind = kind;
    c.secondMatchKind = second;
    c.oneToOne = oneToOne;
    return c;
}

// The match kinds stay 0 here. The grades are stored as given, without a check that the first is
// the higher one.
SMatchKindContext Grades(int higher, int lower)
{
    SMatchKindContext c;
    c.higherGrade = higher;
    c.lowerGrade = lower;
    return c;
}

// Copies bytes because a record offset need not be aligned for a 32-bit write. The caller keeps at
// + 4 within the vector.
void Put32(std::vector<std::uint8_t>& r, std::size_t at, std::int32_t v) { std::memcpy(r.data() + at, &v, 4); }

} // namespace

TEST(matchrules_Kinds, MatchKindTests)
{
    // Each refusal below changes one field of this accepted case: oneToOne to 1, then the second
    // kind to 2.
    EXPECT_TRUE(IsLeagueSideMatch(Kinds(0, 1, 0)));
    EXPECT_FALSE(IsLeagueSideMatch(Kinds(0, 1, 1)));
    EXPECT_FALSE(IsLeagueSideMatch(Kinds(0, 2, 0)));
    EXPECT_TRUE(IsOneToOneKind3(Kinds(3, 0, 1)));
    EXPECT_FALSE(IsOneToOneKind3(Kinds(3, 0, 0)));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(IsMatchKind124(Kinds(static_cast<std::uint8_t>(k), 0, 0)), k == 1 || k == 2 || k == 4) << k;
    for (int v = 0; v < 10; ++v)
        EXPECT_EQ(IsEvenKind2To8(v), v == 2 || v == 4 || v == 6 || v == 8) << v;
    // Indexed by match kind; 255 is tried afterwards as the top of the byte's range.
    const int engine[] = {1, 2, 3, 0, 1, 1, 0, 0};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(MatchKindToEngineKind(static_cast<std::uint8_t>(k)), engine[k]) << k;
    EXPECT_EQ(MatchKindToEngineKind(255), 0);
    SMatchKindContext c;
    c.text = u"room";
    EXPECT_EQ(W16(GetContextText(c)), u"room");
}

TEST(matchrules_Grades, GradeCodes)
{
    // Grade 20 has one code, 77, for top, second and bottom alike, where 5g to 5g+4 would give 100
    // to 104.
    EXPECT_EQ(HigherGradeCodeTop(Grades(20, 0)), 77);
    EXPECT_EQ(HigherGradeCodeTop(Grades(3, 0)), 19);
    // The second code counts up from the bottom, not down from the top: grade 3 covers 15 to 19,
    // and its second is 5 x 3 + 1 = 16.
    EXPECT_EQ(HigherGradeCodeSecond(Grades(3, 0)), 16);
    EXPECT_EQ(HigherGradeCodeBottom(Grades(3, 0)), 15);
    EXPECT_EQ(HigherGradeCodeBottom(Grades(20, 0)), 77);
    EXPECT_EQ(LowerGradeCodeTop(Grades(9, 2)), 14);
    EXPECT_EQ(LowerGradeCodeSecond(Grades(9, 20)), 77);
    EXPECT_EQ(LowerGradeCodeBottom(Grades(9, 0)), 0);
    EXPECT_TRUE(IsGradeTopCode(19));
    // A top code leaves remainder 4 when divided by 5. 77 leaves 2, so the code of grade 20 is not
    // a top code by this test; 104 leaves 4 but is over the limit.
    EXPECT_FALSE(IsGradeTopCode(77));
    EXPECT_FALSE(IsGradeTopCode(104)) << "above 100";
    EXPECT_TRUE(IsGradeTopCode(99));
    EXPECT_TRUE(IsGradeBottomCode(0));
    EXPECT_TRUE(IsGradeBottomCode(100));
    EXPECT_FALSE(IsGradeBottomCode(16));
    // The byte is tested as a signed value. -56 % 5 is -1 in C++, while 0xEC reads as -20 and
    // divides evenly.
    EXPECT_FALSE(IsGradeBottomCode(200)) << "200 reads as -56, whose remainder is not 0";
    EXPECT_TRUE(IsGradeBottomCode(0xEC)) << "-20 reads as a bottom code";
}

TEST(matchrules_Difficulty, RowsByIndexAndTheEmptyTable)
{
    TestWorld w;
    auto s = w.Make();
    Tarn::SDifficultySettings defaults;
    Tarn::InitDifficultySettings(defaults);
    // The store has no rows yet, so an index of 3 cannot be clamped to one and the id is 0.
    EXPECT_EQ(GetDifficultyRowId(3, s.get()), 0u);
    EXPECT_EQ(std::memcmp(&GetDifficultySettings(3, s.get()), &defaults, sizeof defaults), 0)
        << "an empty table gives the default block";
    // Three rows with ids 10, 11 and 12, so the id returned tells which row an index was clamped
    // to.
    s->m_difficulty.SetSize(3);
    for (int i = 0; i < 3; ++i) {
        s->m_difficulty[i].id = 10 + i;
        Tarn::InitDifficultySettings(s->m_difficulty[i].settings);
        // Gives each row's settings different leading bytes: 1, 2 or 3 repeated four times.
        std::memset(&s->m_difficulty[i].settings, i + 1, 4);
    }
    EXPECT_EQ(GetDifficultyRowId(-1, s.get()), 10u);
    // Compares addresses, not contents: the getter returns a reference to the row itself, and
    // index -1 has to reach the same row as index 0.
    EXPECT_EQ(&GetDifficultySettings(-1, s.get()), &GetDifficultySettings(0, s.get()));
    EXPECT_EQ(GetDifficultyRowId(1, s.get()), 11u);
    EXPECT_EQ(GetDifficultyRowId(2, s.get()), 12u);
    EXPECT_EQ(GetDifficultyRowId(9, s.get()), 12u) << "past the last row reads the last";
}

TEST(matchrules_Titles, RoundTitles)
{
    // The final's caption names no leg even when leg 2 is passed. In this four-stage cup the final
    // is stage 4, in the three-stage one below it is stage 3.
    EXPECT_EQ(W16(CupKnockout4Title(4, 2)), u"컵 결승전");
    EXPECT_EQ(W16(CupKnockout4Title(2, 1)), u"컵 8강 1차");
    EXPECT_EQ(W16(CupKnockout4Title(1, 2)), u"컵 16강 2차");
    EXPECT_EQ(W16(CupKnockout4Title(0, 1)), u"");
    EXPECT_EQ(W16(CupKnockout3Title(3, 2)), u"컵 결승전");
    EXPECT_EQ(W16(CupKnockout3Title(2, 2)), u"컵 준 결승 2차");
    EXPECT_EQ(W16(CupKnockout3Title(0, 1)), u"");
    // Cup groups count from 1, so 1 is A and 8 is H, and group 0 gives an empty caption. The AFC
    // groups below count from 0, so the same letter needs a number one lower.
    EXPECT_EQ(W16(CupGroupTitle(1, 3)), u"컵 A조 3일");
    EXPECT_EQ(W16(CupGroupTitle(8, 1)), u"컵 H조 1일");
    EXPECT_EQ(W16(CupGroupTitle(0, 1)), u"");
    for (int stage : {0, 1, 4, 9})
        EXPECT_EQ(W16(AFCRoundTitle(0, stage, 0, 0)), u"AFC 챔피언스리그 전지훈련");
    // Day 0 leaves the day out of the caption, as leg 0 does for the quarter-final below.
    EXPECT_EQ(W16(AFCRoundTitle(1, 0, 0, 0)), u"AFC 챔피언스리그 A조") << "groups count from 0";
    EXPECT_EQ(W16(AFCRoundTitle(1, 0, 7, 2)), u"AFC 챔피언스리그 H조 2일");
    // The AFC round of 16 shows no leg although 2 is passed, unlike the cup's round of 16 above.
    EXPECT_EQ(W16(AFCRoundTitle(1, 1, 0, 2)), u"AFC 챔피언스리그 16강");
    EXPECT_EQ(W16(AFCRoundTitle(1, 4, 0, 2)), u"AFC 챔피언스리그 결승전");
    EXPECT_EQ(W16(AFCRoundTitle(1, 2, 0, 0)), u"AFC 챔피언스리그 8강");
    EXPECT_EQ(W16(AFCRoundTitle(1, 3, 0, 1)), u"AFC 챔피언스리그 준 결승 1차");
    EXPECT_EQ(W16(AFCRoundTitle(1, 5, 0, 1)), u"");
}

TEST(matchrules_Summary, ReadsTheRecordsOffsets)
{
    // The vector starts at 0, so every count and field not written below reads as 0.
    std::vector<std::uint8_t> r(sizeof(Tarn::CParMatch));
    Put32(r, 157140, 11);
    Put32(r, 160904, 5400);
    // Side at 16: team 100, result entry 2; side at 74520: team 200, no entry.
    Put32(r, 16 + 6300, 100);
    // The word at 74500 picks the result entry, and entries are 196 bytes apart. Entry 2 therefore
    // has its 16-bit value at 73618 + 392 = 74010 within the side.
    Put32(r, 16 + 74500, 2);
    const std::int16_t v = -7;
    std::memcpy(r.data() + 16 + 73618 + 196 * 2, &v, 2);
    // This word and the one at 73348 lie 100 bytes apart, the size of the summary's block. With
    // the extra flag the second is taken from the first: 9 - 4 = 5.
    Put32(r, 16 + 73248, 9);
    Put32(r, 16 + 73348, 4);
    Put32(r, 74520 + 6300, 200);
    // Index 8 selects no entry, so the summary reports index 0 and takes its value from the word
    // at 74332.
    Put32(r, 74520 + 74500, 8);
    Put32(r, 74520 + 74332, 33);
    Put32(r, 74520 + 73248, 6);
    // Players: block 1 and 29 of side 16 have a positive first word.
    Put32(r, 16 + 6880 + 2208 * 1 + 1668, 3);
    Put32(r, 16 + 6880 + 2208 * 1 + 2200, 77);
    r[16 + 6880 + 2208 * 1 + 2072] = 5;
    Put32(r, 16 + 6880 + 2208 * 29 + 1668, 1);
    // Player block 2 has a negative first word and is left out. The summary's players are packed,
    // so players[0] is block 1 of the record.
    Put32(r, 16 + 6880 + 2208 * 2 + 1668, -1);
    // The side's list: a count above its room.
    Put32(r, 16 + 74268, 9);
    Put32(r, 16 + 74272, 41);
    // The record's lists: 2 entries of 7 words, a count far above the room,
    // a negative count, and 1 entry of 3 words.
    Put32(r, 165204, 2);
    // The 28 bytes skip the first entry of seven words, so 71 is the first word of the second
    // entry.
    Put32(r, 165236 + 28, 71);
    Put32(r, 165208, 1000000);
    Put32(r, 165224, -3);
    Put32(r, 173808, 1);
    Put32(r, 173812 + 8, 99);
    // The byte behind the summary's flag.
    r[160909] = 1;
    SMatchResultSummary s;
    ASSERT_TRUE(BuildMatchResultSummary(r.data(), r.size(), false, true, s));
    EXPECT_EQ(s.first, 11);
    EXPECT_EQ(s.second, 5400);
    EXPECT_TRUE(s.ownSideFirst);
    EXPECT_EQ(s.sides[0].teamId, 100);
    EXPECT_EQ(s.sides[0].value, -7);
    EXPECT_EQ(s.sides[0].index, 2);
    std::int32_t w24;
    std::memcpy(&w24, s.sides[0].block + 24, 4);
    EXPECT_EQ(w24, 5) << "with the extra flag: 9 - 4";
    ASSERT_EQ(s.sides[0].players.size(), 2u);
    EXPECT_EQ(s.sides[0].players[0].words[0], 3);
    EXPECT_EQ(s.sides[0].players[0].last, 77);
    EXPECT_EQ(s.sides[0].players[0].bytes[2], 5);
    EXPECT_EQ(s.sides[0].list.size(), 5u) << "clamped to the 20-byte list";
    EXPECT_EQ(s.sides[0].list[0], 41);
    EXPECT_EQ(s.sides[1].teamId, 200);
    EXPECT_EQ(s.sides[1].value, 33);
    EXPECT_EQ(s.sides[1].index, 0);
    std::memcpy(&w24, s.sides[1].block + 24, 4);
    EXPECT_EQ(w24, 6) << "the second side is summarised without the extra flag";
    ASSERT_EQ(s.list7.size(), 2u);
    EXPECT_EQ(s.list7[1][0], 71);
    // The first three terms cancel out, leaving 3120 / 12 = 260 entries out of the million
    // claimed.
    EXPECT_EQ(s.list3a.size(), (166356u - 165236u - 1120u + 3120u) / 12u) << "clamped to its room";
    EXPECT_TRUE(s.list2.empty());
    ASSERT_EQ(s.list3b.size(), 1u);
    EXPECT_EQ(s.list3b[0][2], 99);
    EXPECT_TRUE(s.flag);

    // With the own side second, sides[0] is read from offset 74520 and sides[1] from 16. The same
    // summary object is filled again.
    ASSERT_TRUE(BuildMatchResultSummary(r.data(), r.size(), true, true, s));
    EXPECT_FALSE(s.ownSideFirst);
    EXPECT_EQ(s.sides[0].teamId, 200);
    std::memcpy(&w24, s.sides[0].block + 24, 4);
    EXPECT_EQ(w24, 6) << "6 - 0";
    EXPECT_EQ(s.sides[1].teamId, 100);
    // One byte less than a whole match record is refused.
    EXPECT_FALSE(BuildMatchResultSummary(r.data(), r.size() - 1, false, false, s));
}

// The calls share one side buffer and one output, so each check reads what the latest call left
// there.
TEST(matchrules_SpecialTeam, SpecialAndOrdinaryTeams)
{
    std::vector<std::uint8_t> side(sizeof(Tarn::STeam));
    SSpecialTeamSlot slot;
    slot.block = side.data();
    slot.blockSize = side.size();
    slot.teamId = 40;
    slot.kind = 0;
    slot.evenSide = true;
    slot.flag = true;
    STeamInfo info {{1, 2, 3}, 4};
    SSpecialTeamOut out;
    // A b of 3 makes the team special with id 950000 + 3. The id goes unchanged into the output
    // and to 74228, while the word at 6300 is moved up to the next even number.
    SetupSpecialTeam(slot, 3, &info, out);
    EXPECT_EQ(out.teamId, 950003);
    EXPECT_TRUE(out.special);
    EXPECT_FALSE(out.flagInverted);
    EXPECT_EQ(out.values[2], 3);
    EXPECT_EQ(out.constant, 2);
    EXPECT_EQ(out.mode, 1);
    std::int32_t word;
    std::memcpy(&word, side.data() + 6300, 4);
    EXPECT_EQ(word, 950004) << "made even on the even side";
    std::memcpy(&word, side.data() + 74228, 4);
    EXPECT_EQ(word, 950003);
    std::memcpy(&word, side.data() + 6440, 4);
    EXPECT_EQ(word, 900000);
    EXPECT_STREQ(reinterpret_cast<const char*>(side.data() + 6312), "data\\teams");
    slot.evenSide = false;
    // A null info is accepted. The id 950004 is even, so on the odd side it moves up to 950005.
    SetupSpecialTeam(slot, 4, nullptr, out);
    std::memcpy(&word, side.data() + 6304, 4);
    EXPECT_EQ(word, 950005) << "made odd on the other side";
    // An ordinary team.
    SetupSpecialTeam(slot, 0, nullptr, out);
    EXPECT_FALSE(out.special);
    EXPECT_EQ(out.teamId, 40);
    EXPECT_EQ(out.mode, 2) << "selector 0";
    std::memcpy(&word, side.data() + 6444, 4);
    EXPECT_EQ(word, -1);
    slot.selector = 1;
    slot.flag = false;
    SetupSpecialTeam(slot, 0, nullptr, out);
    EXPECT_EQ(out.mode, 0);
    // The output holds the negation of the slot's flag, which was cleared just above.
    EXPECT_TRUE(out.flagInverted);
}

TEST(matchrules_Text, DefaultNameAndUtf8ToWide)
{
    char name[32];
    // Filled with a non-zero byte so that the string ends only if the function writes the
    // terminator itself.
    std::memset(name, 'x', sizeof name);
    EXPECT_STREQ(SetDefaultName(name), "DEFAULT");
    char16_t wide[6];
    std::memset(wide, 0x55, sizeof wide);
    // Three UTF-8 bytes become one wide character, so three characters and the closing 0 fit in
    // the six.
    EXPECT_EQ(std::u16string(Utf8ToWide(6, wide, "A\xea\xb0\x80z")), u"A\uAC00z");
    EXPECT_EQ(std::u16string(Utf8ToWide(3, wide, "abcdef")), u"ab") << "the last character is always 0";
    EXPECT_EQ(wide[2], 0);
    // The literal is split because an unbroken \xffb would be read as one hex escape.
    EXPECT_EQ(std::u16string(Utf8ToWide(6, wide, "\xff" "b")), u"\uFFFDb");
    ZList<OBMMComTeam> list;
    // The returned pointer refers to the new element, which the caller fills in place.
    AppendComTeam(list)->teamId = 5;
    EXPECT_EQ(list.GetCount(), 1);
    // The instance is shared by the whole process, so these checks hold only while no earlier test
    // has changed it.
    PlayerAttributesCheck* check = PlayerAttributesCheck::GetInstance();
    EXPECT_EQ(check->reportSwitch, 0u);
    EXPECT_TRUE(check->formations.IsEmpty());
}
