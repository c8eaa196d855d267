// The marks of the team management list items: the set-piece duties in
// their order, the uniform card by state and grade, the stamina bar's
// states, and a taker's name cut to its width (measured with a fixed
// advance and with the sample font configuration's FreeType faces).
#include "client/screens/team/manageplayers.h"
#include "client/screens/team/parts/tmitemmarks.h"

#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/rules/card.h"
#include "client/ui/text/text_test_support.h"
#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(playerlist_Marks, SetPieceDutiesInTheirOrder)
{
    SFormationSlots block;
    block.roles[0] = 5;  // the captain is no set-piece duty
    block.roles[1] = 8;  // penalty
    block.roles[2] = 7;  // free kick
    block.roles[3] = 7;  // left corner
    block.roles[4] = 8;  // right corner
    const STmTakers t = TakersOfBlock(block);
    EXPECT_EQ(SetPieceDuties(7, t), u"프리킥, 왼쪽 코너킥");
    EXPECT_EQ(SetPieceDuties(8, t), u"페널티킥, 오른쪽 코너킥");
    EXPECT_EQ(SetPieceDuties(5, t), u"");
    EXPECT_EQ(SetPieceDuties(0, STmTakers {}), u"");
    EXPECT_EQ(ManMarkingTooltip(u"<b>김"), u"전담마크 : &lt;b&gt;김");
}

TEST(playerlist_Marks, UniformCardBonusTableAndFrames)
{
    struct Case {
        std::uint32_t grade;
        int bonus;
    } cases[] = {{0, 1}, {9, 10}, {10, 1}, {19, 10}, {20, 1}, {29, 10}, {30, 0}, {255, 0}};
    for (Case const& c : cases)
        EXPECT_EQ(UniformCardBonus(c.grade), c.bonus) << c.grade;
    EXPECT_EQ(GetCardFrameIndex(4, 0, 3, false), 13);
    EXPECT_EQ(GetCardFrameIndex(4, 0, 3, true), 14);
    EXPECT_EQ(GetCardFrameIndex(4, 0, 0, true), 12);
    EXPECT_EQ(GetCardFrameIndex(4, 2, 3, false), 32);
    EXPECT_EQ(GetCardFrameIndex(4, 7, 3, true), 37);
    // The frame's other ends: grade 9 with and without games left, kind 1,
    // kind 4 alone, and kind 10 (outside 1 to 9) or a negative kind on the
    // grade rule.
    struct Frame {
        std::int32_t grade, kind;
        std::int32_t remaining;
        bool bonus;
        int index;
    } const frames[] = {{9, 0, 5, true, 29}, {9, 0, 0, true, 27},  {9, 0, -1, true, 27},
                        {3, 1, 0, false, 30}, {3, 1, 0, true, 31}, {0, 4, 0, false, 36},
                        {0, 9, 9, true, 37},  {2, 10, 1, false, 7}, {2, -1, 1, true, 8}};
    for (Frame const& f : frames)
        EXPECT_EQ(GetCardFrameIndex(f.grade, f.kind, f.remaining, f.bonus), f.index)
            << f.grade << " " << f.kind << " " << f.remaining << " " << f.bonus;
}

TEST(playerlist_Marks, UniformCardStates)
{
    SCard card;
    card.grade = 12;
    card.remainingGames = 4;
    card.kind = 0;
    STmUniformCard m = UniformCardMark(card, -1);
    EXPECT_FALSE(m.shown);
    m = UniformCardMark(card, 0);
    EXPECT_TRUE(m.shown);
    EXPECT_EQ(m.bonusText, u"+3");
    EXPECT_EQ(m.title, u"남은 경기가 없어 유니폼 카드 효과 적용 되지 않습니다.");
    EXPECT_EQ(m.description, u"");
    EXPECT_EQ(m.bonusColour, 0xffffffffu);
    m = UniformCardMark(card, 1);
    EXPECT_EQ(m.title, u"유니폼카드로 +3 적용");
    EXPECT_EQ(m.description, u"남은경기수 : 4");
    EXPECT_EQ(m.bonusColour, 0xff000000u);
    EXPECT_EQ(m.frame, 37);
    m = UniformCardMark(card, 2);
    EXPECT_EQ(m.bonusText, u"+5");
    EXPECT_EQ(m.title, u"유니폼카드로 +5 적용(팀카드 효과 추가)");
    EXPECT_EQ(m.frame, 38);
    card.kind = 5;
    card.expiryDate.wYear = 2027;
    card.expiryDate.wMonth = 3;
    card.expiryDate.wDay = 9;
    EXPECT_EQ(UniformCardMark(card, 1).description, u"2027-03-09 만료\n경기 수 충전이 불가능");
    card.kind = 1;
    EXPECT_EQ(UniformCardMark(card, 1).description, u"남은경기수 : 4\n경기 수 충전이 불가능");
}

TEST(playerlist_Marks, StaminaBarStates)
{
    struct Case {
        int fatigue, news;
        bool clamp;
        int value, state;
    } cases[] = {{0, 0, true, 99, 1}, {29, 0, true, 70, 1}, {30, 0, true, 69, 2}, {59, 0, true, 40, 2},
                 {60, 0, true, 39, 3}, {120, 0, true, 0, 3}, {-5, 0, true, 99, 1}, {-5, 0, false, 104, 1},
                 {120, 0, false, -21, 3}, {20, 15, true, 64, 2}};
    for (Case const& c : cases) {
        const STmStamina s = StaminaOf(c.fatigue, c.news, c.clamp);
        EXPECT_EQ(s.value, c.value) << c.fatigue;
        EXPECT_EQ(s.state, c.state) << c.fatigue;
    }
    EXPECT_EQ(StaminaOf(30, 0, true).tooltip, u"현재체력 : 69/99");
}

// The all-players row cuts the name beside a card by the same widths, with
// the icon room for kinds 2, 3, 10 and 11 (the takers' list leaves 11 out).
TEST(playerlist_Marks, AllPlayersNamesCutBesideTheCard)
{
    auto fixed = [](std::u16string const& s) { return static_cast<int>(s.size()) * 10; };
    struct Case {
        const char16_t* name;
        int kind;
        const char16_t* shown;
    } const cases[] = {
        {u"abcdefg", 0, u"abcdefg"},   // 70
        {u"abcdefgh", 0, u"abcd..."},  // 80 > 76: 76 - 30 leaves 4
        {u"abcde", 2, u"abcde"},       // 50 + 20
        {u"abcdef", 3, u"ab..."},      // 60 + 20 > 76: 56 - 30 leaves 2
        {u"abcdef", 10, u"ab..."},
        {u"abcdef", 11, u"ab..."},
        {u"abcdef", 4, u"abcdef"},     // no icon room
        {u"abcdefgh", 1, u"abcd..."},
        {u"ab\U0001F600defgh", 0, u"ab\U0001F600..."}, // a pair stays whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutAllPlayersName(c.name, c.kind, fixed), c.shown) << c.kind;
    EXPECT_EQ(CutTakerName(u"abcdef", 11, fixed), u"abcdef") << "the takers' list gives kind 11 no icon";
}

TEST(playerlist_Marks, TakerNamesCutToTheirWidth)
{
    // Ten pixels a character.
    auto fixed = [](std::u16string const& s) { return static_cast<int>(s.size()) * 10; };
    EXPECT_EQ(CutTakerName(u"abcdefg", 0, fixed), u"abcdefg");       // 70
    EXPECT_EQ(CutTakerName(u"abcdefgh", 0, fixed), u"abcd...");      // 80: 76 - 30 leaves 4
    EXPECT_EQ(CutTakerName(u"abcde", 3, fixed), u"abcde");           // 50 + 20
    EXPECT_EQ(CutTakerName(u"abcdefg", 3, fixed), u"ab...");         // 90: 56 - 30 leaves 2
    EXPECT_EQ(CutTakerName(u"abcdefg", 10, fixed), u"ab...");
    EXPECT_EQ(CutTakerName(u"abcdefgh", 4, fixed), u"abcd...");      // kind 4 takes no icon room
    // A surrogate pair is never split.
    EXPECT_EQ(CutTakerName(u"abc\U0001F600defgh", 0, fixed), u"abc...");
    EXPECT_EQ(CutTakerName(u"ab\U0001F600defgh", 0, fixed), u"ab\U0001F600...");

    // The sample configuration's faces through FreeType.
    TextTestRegion region("korea");
    ZRef<CAutoFont> font = new CAutoFont();
    ASSERT_TRUE(font->SetFont(u"any name", 12, 0xFF000000u, 0));
    auto real = [&](std::u16string const& s) { return font->GetTextWidth(s); };
    const std::u16string longName = u"크리스티아누 호날두 도스 산투스";
    ASSERT_GT(real(longName), kTmTakerNameWidth);
    const std::u16string cut = CutTakerName(longName, 0, real);
    ASSERT_GE(cut.size(), 4u);
    EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
    const std::u16string kept = cut.substr(0, cut.size() - 3);
    EXPECT_LE(real(kept), kTmTakerNameWidth - real(u"..."));
    EXPECT_GT(real(longName.substr(0, kept.size() + 1)), kTmTakerNameWidth - real(u"..."));
    EXPECT_EQ(CutTakerName(u"김철", 0, real), u"김철");
}

} // namespace

namespace {

TEST(playerlist_Marks, StarBackgroundsByCardKindThenTotal)
{
    struct Case {
        std::uint32_t kind, total;
        char16_t const *own, *opponent;
    } const cases[] = {
        // A legendary card wins over a total of 1500 or more.
        {3, 1550, u"teammanagement\\_legendaryplayer_bg.tga", u"teammanagement\\_list_legendary.tga"},
        {4, 900, u"teammanagement\\_orbaworld11_bg.tga", u"teammanagement\\_list_orbaworld11.tga"},
        {2, 1500, u"teammanagement\\_starplayer_bg2.tga", u"teammanagement\\_starplayer_bg3.tga"},
        {0, 1499, u"teammanagement\\_starplayer_bg.tga", u"teammanagement\\_starplayer_bg1.tga"},
        {0, 1400, u"teammanagement\\_starplayer_bg.tga", u"teammanagement\\_starplayer_bg1.tga"},
        {10, 1399, u"", u""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TmStarBackground(c.kind, c.total, true), c.own) << c.kind << "/" << c.total;
        EXPECT_EQ(TmStarBackground(c.kind, c.total, false), c.opponent) << c.kind << "/" << c.total;
    }
}

// The mean relative luminance of a sample picture (an uncompressed 24-bit
// bitmap, as the sample's are); -1 when it is not one.
double SampleLuminance(std::u16string const& path)
{
    std::string file(path.begin(), path.end());
    for (char& c : file)
        if (c == '\\')
            c = '/';
    std::ifstream in(TestSourceDir() / "data/sample/img" / (file + ".bmp"), std::ios::binary);
    const std::string d(std::istreambuf_iterator<char>(in), {});
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1]) << 8 |
                                          static_cast<unsigned char>(d[at + 2]) << 16 |
                                          static_cast<unsigned char>(d[at + 3]) << 24);
    };
    if (d.size() < 54 || d.compare(0, 2, "BM") != 0 || (u32(28) & 0xffff) != 24 || u32(30) != 0)
        return -1;
    const std::uint32_t off = u32(10), w = u32(18), h = u32(22), stride = (w * 3 + 3) / 4 * 4;
    if (w == 0 || h == 0 || h > 0x10000 || d.size() < off + std::size_t(stride) * h)
        return -1;
    auto linear = [](unsigned char v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    double sum = 0;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            char const* px = d.data() + off + std::size_t(y) * stride + x * 3; // blue, green, red
            sum += 0.0722 * linear(px[0]) + 0.7152 * linear(px[1]) + 0.2126 * linear(px[2]);
        }
    return sum / (double(w) * h);
}

// A star player's row keeps the list's black text (its normal state's font
// colour): its sample background must be light enough to read it on, at
// a contrast of 4.5 to 1 or more.
TEST(playerlist_Marks, StarBackgroundsAreLightUnderTheRowsBlackText)
{
    const std::pair<std::uint32_t, std::uint32_t> players[] = {{3, 0}, {4, 0}, {0, 1500}, {0, 1400}};
    for (auto [kind, total] : players)
        for (bool own : {true, false}) {
            const std::u16string path = TmStarBackground(kind, total, own);
            const double l = SampleLuminance(path);
            ASSERT_GE(l, 0) << std::string(path.begin(), path.end()) << ": no 24-bit sample picture";
            EXPECT_GE((l + 0.05) / 0.05, 4.5) << std::string(path.begin(), path.end()) << ": luminance " << l;
        }
}

} // namespace

TEST(playerlist_Growth, PointsToSpendFromThreeBelowTheCeiling)
{
    COBLeagueContext league;
    struct Case {
        std::uint32_t id;
        std::int16_t points, attribute;
        bool marked;
    } cases[] = {{21, 3, 50, true}, {22, 2, 50, false}, {23, 9, 200, false}, {24, 3, 0, true}};
    for (Case const& c : cases) {
        OBMMPlayer p;
        p.playerId = c.id;
        p.baseStats.bonusPoints = c.points;
        // Above any ceiling but the last attribute.
        for (std::int16_t& a : p.baseStats.attr)
            a = 200;
        p.baseStats.attr[22] = c.attribute;
        league.m_squad.AddTail(p);
    }
    for (Case const& c : cases)
        EXPECT_EQ(HasPointsToSpend(&league, c.id), c.marked) << c.id;
    EXPECT_FALSE(HasPointsToSpend(&league, 25)); // not in the squad
    EXPECT_FALSE(HasPointsToSpend(nullptr, 21));
}
