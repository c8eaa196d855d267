// The league news board: message 213, the effect totals and their
// application to a team, and when the news popup opens.
#include "client/data/managers/newsboard.h"

#include "client/core/framework/zexception.h"
#include "client/data/managers/instantplayer.h"
#include "client/net/packet.h"
#include "tools/testserver/core/gamebodies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds the board hand-built packets and checks what it keeps, totals, applies and shows. SItem
// mirrors one wire record and WriteItem serialises it. The fixture registers small item classes
// for a few ids, and its Load fills the remaining ids with unpublished records, so a test names
// just the items it cares about. Creators and popup host are global to the program, so what a test
// installs has to be taken out again.
struct SItem
{
    std::uint32_t id = 0;
    std::uint8_t published = 0;
    std::uint8_t second = 0;
    std::uint32_t age = 0;
    std::u16string parameter;
};

// The order and widths must match CLeagueNews::Read, or every field after the first difference
// shifts.
void WriteItem(CSendPacket& out, SItem const& i)
{
    out.WriteU32(i.id);
    out.WriteU8(i.published);
    out.WriteU8(i.second);
    out.WriteU32(i.age);
    out.WriteString(i.parameter.c_str(), i.parameter.size());
}

// A condition item and a fatigue item, each with its marker.
class CConditionNews : public CLeagueNews
{
public:
    // The constructor sets the marker because the effect passes look at nothing else to tell a
    // condition item from other news.
    explicit CConditionNews(EID id) : CLeagueNews(id) { condition = new CLNPlayerConditionRelated; }
};
class CFatigueNews : public CLeagueNews
{
public:
    explicit CFatigueNews(EID id) : CLeagueNews(id) { fatigue = new CLNPlayerFatigueRelated; }
};

class NewsBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must run before Load, since Read asks for the creators while it builds the items. Ids
        // left out here get the item without texts or effects.
        for (int id : {19, 20, 22})
            RegisterLeagueNewsCreator(id, [](CLeagueNews::EID id) -> CLeagueNews* { return new CConditionNews(id); });
        for (int id : {23, 24, 25})
            RegisterLeagueNewsCreator(id, [](CLeagueNews::EID id) -> CLeagueNews* { return new CFatigueNews(id); });
    }
    void TearDown() override
    {
        // The creator table outlives the fixture, so the slots are emptied to keep these classes
        // out of other tests.
        for (int id : {19, 20, 22, 23, 24, 25})
            RegisterLeagueNewsCreator(id, nullptr);
    }
    // Reads a board whose published items are given (others sent
    // unpublished up to count n).
    void Load(std::vector<SItem> const& published, std::uint32_t n = kLeagueNewsCount)
    {
        CSendPacket out;
        out.WriteU32(n);
        // Records go out in id order because the board fills its slots by position. An entry in
        // published with an id of n or more would never be sent.
        for (std::uint32_t id = 0; id < n; ++id) {
            SItem item {id, 0, 0, 0, u""};
            for (SItem const& p : published)
                if (p.id == id)
                    item = p;
            WriteItem(out, item);
        }
        CInPacket in(out);
        EXPECT_EQ(board.Read(in), n == kLeagueNewsCount);
    }
    SLeagueNewsBoard board;
};

} // namespace

TEST_F(NewsBoard, ReadWithFewerItemsThanIds)
{
    CSendPacket out;
    out.WriteU32(3);
    // Each record differs: id 2 has second flag 2, age 3 and parameter "5|2". A field read from
    // the wrong record or offset therefore shows up.
    for (std::uint32_t id = 0; id < 3; ++id)
        WriteItem(out, {id, 1, static_cast<std::uint8_t>(id), id + 1, u"5|" + std::u16string(1, u'0' + id)});
    // A marker value behind the last record. It reads back intact only if the board consumed
    // exactly three records.
    out.WriteU32(0xC0FFEE);
    CInPacket in(out);
    EXPECT_FALSE(board.Read(in));
    ASSERT_EQ(board.news.GetCount(), kLeagueNewsCount) << "every item exists whatever the count";
    for (int id = 0; id < kLeagueNewsCount; ++id) {
        ZRef<CLeagueNews> item = board.GetNews(id);
        ASSERT_TRUE(item) << id;
        EXPECT_EQ(item->id, id);
        EXPECT_EQ(item->published, id < 3 ? 1 : 0) << id;
        EXPECT_EQ(item->age, id < 3 ? static_cast<std::uint32_t>(id + 1) : 0u) << id;
        EXPECT_EQ(item->advice, id == 61 || id == 62 ? 1 : 0) << id;
    }
    EXPECT_EQ(board.GetNews(2)->secondFlag, 2);
    EXPECT_EQ(board.GetNews(2)->ParameterValues(), (std::vector<std::int32_t> {5, 2}));
    EXPECT_EQ(in.ReadU32(), 0xC0FFEEu) << "the read ends after the last record";
    // One past the last id and one below the first: both must give an empty reference instead of
    // reaching into the list.
    EXPECT_FALSE(board.GetNews(kLeagueNewsCount));
    EXPECT_FALSE(board.GetNews(-1));
    // Filled beforehand, so the check proves that an unknown id clears the string and does not
    // merely leave it alone.
    ZXStringW text(u"stale");
    board.GetNewsTitle(-1, text, 0);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(NewsBoard, RecordsBeyondSeventyAreReadAndDropped)
{
    CSendPacket out;
    out.WriteU32(71);
    // Parameters grow by one character per id, so no fixed record size could skip the 71st
    // correctly. Its string has 85 characters.
    for (std::uint32_t id = 0; id < 71; ++id)
        WriteItem(out, {id, 1, 0, 1, u"long parameter " + std::u16string(id, u'x')});
    out.WriteU16(213);
    out.WriteString(u"after", 5);
    CInPacket in(out);
    EXPECT_FALSE(board.Read(in));
    EXPECT_EQ(board.news.GetCount(), kLeagueNewsCount);
    // The fixed prefix is 15 characters long, its trailing space included, and id 69 adds 69 more.
    EXPECT_EQ(board.GetNews(69)->parameter.GetLength(), 15 + 69);
    EXPECT_EQ(in.ReadU16(), 213) << "the fields after the records read right";
    EXPECT_EQ(std::u16string(in.ReadString().c_str()), u"after");
}

TEST_F(NewsBoard, ACountTheMessageCannotHoldAndAShortRecord)
{
    CSendPacket out;
    // 268435456 records of at least 12 bytes would need over 3 GB, and nothing follows the count,
    // so the read must throw before building items.
    out.WriteU32(0x10000000);
    CInPacket in(out);
    try {
        board.Read(in);
        ADD_FAILURE() << "no exception";
    } catch (ZException const& e) {
        EXPECT_EQ(e.GetCode(), 38u);
    }
    // The second record's parameter claims more characters than remain.
    CSendPacket cut;
    cut.WriteU32(2);
    WriteItem(cut, {0, 1, 0, 1, u"1|0"});
    // Written field by field because WriteItem cannot produce a wrong length. The string claims 50
    // characters and brings one. The 32 bytes after the count exceed the 24 that two smallest
    // records need, so the count passes and the failure comes from the string.
    cut.WriteU32(1);
    cut.WriteU8(1);
    cut.WriteU8(0);
    cut.WriteU32(1);
    cut.WriteU16(50);
    cut.WriteU16(u'x');
    CInPacket shortIn(cut);
    try {
        board.Read(shortIn);
        ADD_FAILURE() << "no exception";
    } catch (ZException const& e) {
        EXPECT_EQ(e.GetCode(), 38u);
    }
    // Holds because Read stores each item on the board before filling it.
    EXPECT_EQ(board.GetNews(0)->ParameterValues(), (std::vector<std::int32_t> {1, 0})) << "what was read is kept";
    EXPECT_EQ(board.GetNews(1)->published, 1) << "the fields before the short one too";
}

TEST_F(NewsBoard, ConditionAndFatigueTotals)
{
    struct Case
    {
        const char* name;
        std::vector<SItem> items;
        std::int32_t player;
        int condition, fatigue;
    } const cases[] = {
        {"count 0: every player", {{19, 1, 0, 1, u"2|0"}}, 77, 2, 0},
        {"listed players only", {{19, 1, 0, 1, u"1|2|10|11"}}, 10, 1, 0},
        {"not listed", {{19, 1, 0, 1, u"1|2|10|11"}}, 12, 0, 0},
        {"player 0 counts nothing", {{19, 1, 0, 1, u"2|0"}}, 0, 0, 0},
        {"unpublished items count nothing", {{19, 0, 0, 1, u"2|0"}}, 5, 0, 0},
        {"clamped at +4", {{19, 1, 0, 1, u"3|0"}, {20, 1, 0, 1, u"3|0"}}, 5, 4, 0},
        {"clamped at -4", {{19, 1, 0, 1, u"-3|0"}, {20, 1, 0, 1, u"-3|1|5"}}, 5, -4, 0},
        {"fatigue 4 is full recovery", {{23, 1, 0, 1, u"4|0"}}, 5, 0, -99},
        {"fatigue clamped at -99", {{23, 1, 0, 1, u"4|0"}, {24, 1, 0, 1, u"-5|0"}}, 5, 0, -99},
        {"fatigue clamped at +99", {{23, 1, 0, 1, u"60|0"}, {24, 1, 0, 1, u"60|0"}}, 5, 0, 99},
        {"an item without a marker", {{5, 1, 0, 1, u"3|0"}}, 5, 0, 0},
        {"both kinds", {{22, 1, 0, 1, u"-1|0"}, {25, 1, 0, 1, u"7|1|5"}}, 5, -1, 7},
        {"count beyond the ids present", {{19, 1, 0, 1, u"2|9|5"}}, 5, 2, 0},
    };
    // Load replaces every item, so no case sees the effects of the one before. Both totals are
    // checked each time, which also shows that an item of one kind does not leak into the other.
    for (Case const& c : cases) {
        Load(c.items);
        EXPECT_EQ(board.SumConditionEffect(c.player), c.condition) << c.name;
        EXPECT_EQ(board.SumFatigueEffect(c.player), c.fatigue) << c.name;
    }
}

TEST_F(NewsBoard, EffectsAppliedToATeamItemAfterItem)
{
    NewsTeamPlayers team;
    // The map holds references, so the passes change these same player objects and the results can
    // be looked up in team afterwards.
    auto add = [&](std::int32_t id, std::uint8_t condition, std::int16_t fatigue) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.PlayerId = static_cast<std::uint32_t>(id);
        p->value.Status.condition = condition;
        p->value.Status.fatigue = fatigue;
        team.SetAt(id, p);
    };
    add(10, 3, 50);
    add(11, 1, 98);
    add(12, 0, 10);
    // +2 to everyone, then -3 to 10 and 11: 10 is clamped at 4 first (3+2
    // -> 4, then 1), not at the end (3+2-3 = 2).
    Load({{19, 1, 0, 1, u"2|0"}, {20, 1, 0, 1, u"-3|2|10|11"}, {22, 1, 0, 1, u"0|0"},
          {23, 1, 0, 1, u"4|1|12"}, {24, 1, 0, 1, u"5|0"}});
    // Player 11 goes 1, 3, 0 and player 12 goes from 0 to 2. The item "0|0" has value 0 and is
    // skipped.
    board.ApplyConditionEffects(team);
    // Player 12 is fully recovered first, 10 to 0, then gains 5. Player 11 would reach 103 and
    // stops at 99, and player 10 goes from 50 to 55.
    board.ApplyFatigueEffects(team);
    struct Want
    {
        std::int32_t id;
        int condition, fatigue;
    } const want[] = {{10, 1, 55}, {11, 0, 99}, {12, 2, 5}};
    for (Want const& w : want) {
        INSTANTPLAYER const& p = (*team.Lookup(w.id))->value;
        EXPECT_EQ(p.Status.condition, w.condition) << w.id;
        // The braces make a copy, since the macro takes its arguments by reference and a field of
        // the packed record cannot be bound to one.
        EXPECT_EQ(std::int16_t {p.Status.fatigue}, w.fatigue) << w.id;
    }
}

namespace {

struct FakePopupHost : INewsPopupHost
{
    bool open = false;
    std::vector<int> opened;
    bool IsNewsPopupOpen() override { return open; }
    void OpenNewsPopup(int kind) override
    {
        opened.push_back(kind);
        // Stays open as a real popup would, so the next ShowNewsPopup call is turned away until a
        // test resets the flag.
        open = true;
    }
};

} // namespace

TEST_F(NewsBoard, AfterMatchPopupListsFirstDayItemsAndOpensOnce)
{
    FakePopupHost host;
    SetNewsPopupHost(&host);
    // Item 4 is published and on its first day, 9 is published but on its third, and 12 is on its
    // first day but unpublished. Only 4 passes both conditions.
    Load({{4, 1, 0, 1, u""}, {9, 1, 0, 3, u""}, {12, 0, 0, 1, u""}});
    board.ShowNewsPopup(kAfterMatchNews);
    EXPECT_TRUE(host.opened.empty()) << "not back from a match";
    board.returnedFromMatch = 1;
    board.ShowNewsPopup(kAfterMatchNews);
    board.ShowNewsPopup(kAfterMatchNews);
    EXPECT_EQ(host.opened, (std::vector<int> {kAfterMatchNews})) << "a second call while open opens nothing";
    EXPECT_EQ(board.PopupItems(kAfterMatchNews), (std::vector<int> {4}));
    // Asking for 9 also lists 4: outside the after-match kind, every published item is included.
    EXPECT_EQ(board.PopupItems(9), (std::vector<int> {4, 9}));
    host.open = false;
    board.ShowNewsPopup(9);
    EXPECT_EQ(host.opened, (std::vector<int> {kAfterMatchNews, 9}));
    // Nothing of the first day: nothing opens after a match.
    host.open = false;
    // returnedFromMatch is still 1, as reading a board does not touch it, and the host is closed.
    // Only the empty list can stop the popup here.
    Load({{9, 1, 0, 3, u""}});
    board.ShowNewsPopup(kAfterMatchNews);
    EXPECT_EQ(host.opened.size(), 2u);
    // The host is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    SetNewsPopupHost(nullptr);
}

TEST_F(NewsBoard, GrowthLinesAndUnbuiltItems)
{
    // No creator is registered for 21. The growth check works all the same, because it reads the
    // item's fields and needs no marker.
    Load({{19, 1, 0, 1, u"1|1|8"}, {21, 1, 0, 1, u"8"}});
    EXPECT_TRUE(board.HasGrowthEffect(8));
    EXPECT_FALSE(board.HasGrowthEffect(9));
    std::u16string lines = NewsEffectLines(board, 8).c_str();
    EXPECT_NE(lines.find(u"컨디션"), std::u16string::npos);
    EXPECT_NE(lines.find(u"성장 속도"), std::u16string::npos);
    // Player 8 has a condition and a growth effect but no fatigue item, so that line must be
    // missing while the other two appear.
    EXPECT_EQ(lines.find(u"체력"), std::u16string::npos);
    EXPECT_TRUE(NewsEffectLines(board, 9).IsEmpty());
    // Items without their own class compose nothing (not the table's raw
    // format text).
    ZXStringW text(u"stale");
    board.GetNewsText(5, text, 0xffdd2217);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(NewsRounds, CupRoundSizes)
{
    EXPECT_EQ((std::vector<int> {CupRoundSize(0), CupRoundSize(1), CupRoundSize(2), CupRoundSize(3), CupRoundSize(4)}),
              (std::vector<int> {32, 16, 8, 4, 2}));
    EXPECT_EQ((std::vector<int> {AsianCupRoundSize(0), AsianCupRoundSize(1), AsianCupRoundSize(2)}),
              (std::vector<int> {8, 4, 2}));
}

TEST_F(NewsBoard, ReadsTheTestServersBoard)
{
    std::vector<ob2test::NewsItem> items(kLeagueNewsCount);
    // Odd ids are published and the age equals the id, so id 1 is the only published item with age
    // 1. That is why the after-match list at the end holds just 1.
    for (std::uint32_t id = 0; id < items.size(); ++id)
        items[id] = {id, static_cast<std::uint8_t>(id % 2), 0, id, u"1|0"};
    const ob2test::Bytes body = ob2test::LeagueNewsBody(items);
    CInPacket in = CInPacket::FromPayload(body.data(), body.size());
    EXPECT_TRUE(board.Read(in));
    // Nothing is left over, so the test server's writer and the board's reader agree on the length
    // of every record.
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(board.GetNews(69)->published, 1);
    EXPECT_EQ(board.GetNews(69)->age, 69u);
    EXPECT_EQ(board.PopupItems(kAfterMatchNews), (std::vector<int> {1}));
}

TEST(NewsTexts, ComposeChecksTheFormatAgainstItsArguments)
{
    const ZXStringW red(u"red");
    struct Case
    {
        const char* name;
        const char16_t* format;
        std::vector<ZFormatArg> args;
        std::u16string want;
    } const cases[] = {
        {"text and number", u"<font color=%s>%d</font>승", {red, 3}, u"<font color=red>3</font>승"},
        {"a decimal under %d is converted", u"%s %d", {red, 3.75}, u"red 3"},
        {"a decimal where a decimal is asked", u"%.1f점", {2.5}, u"2.5점"},
        {"too many conversions: shown as it stands", u"%s %d %s", {red, 3}, u"%s %d %s"},
        {"a text where a number is asked", u"%d %d", {red, 3}, u"%d %d"},
        {"%n is refused", u"%s %n", {red, 3}, u"%s %n"},
        {"no conversions", u"%% 고정", {}, u"% 고정"},
    };
    // Where the arguments do not fit, the result must equal the format, conversions included. The
    // last row does fit, with no arguments, so it is really formatted and its doubled percent sign
    // comes out as one.
    for (Case const& c : cases)
        EXPECT_EQ(std::u16string(ComposeNewsText(ZXStringW(c.format), c.args).c_str()), c.want) << c.name;
}
