// Column sorting of the team management lists: the direction of repeated
// clicks, the order of equal keys across passes, empty surnames, the
// column maps of the three lists and the pages of a list.
#include "client/screens/team/parts/tmsort.h"

#include "client/data/managers/instantplayer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks the sorting on plain INSTANTPLAYER records and on one real list pane. Rows builds the
// records and fills a shared surname map, Sort runs the whole comparator list with SurnameOf as
// the name source, and Ids reads back the resulting order. The map is shared by the tests and
// cleared on each call of Rows, so the surnames of two sets of rows cannot be in use at the same
// time.
struct SortRow {
    std::uint32_t id;
    std::int16_t code;
    char16_t const* surname;
};

std::map<std::uint32_t, std::u16string>& Surnames()
{
    static std::map<std::uint32_t, std::u16string> m;
    return m;
}
ZXStringW SurnameOf(std::uint32_t id)
{
    // find leaves the map unchanged for an unknown id, where operator[] would insert an empty
    // entry.
    auto it = Surnames().find(id);
    return it == Surnames().end() ? ZXStringW() : ZXStringW(it->second.c_str());
}

std::vector<INSTANTPLAYER> Rows(std::vector<SortRow> const& rows)
{
    std::vector<INSTANTPLAYER> out;
    Surnames().clear();
    for (SortRow const& r : rows) {
        INSTANTPLAYER p;
        p.PlayerId = r.id;
        p.PositionCodes[0] = r.code;
        Surnames()[r.id] = r.surname;
        out.push_back(p);
    }
    return out;
}

std::vector<std::uint32_t> Ids(std::vector<INSTANTPLAYER> const& v)
{
    std::vector<std::uint32_t> ids;
    for (INSTANTPLAYER const& p : v)
        ids.push_back(p.PlayerId);
    return ids;
}

void Sort(std::vector<INSTANTPLAYER>& v, CTmSortOrder const& order, ETmSortList list = ETmSortList::OwnStarting)
{
    // Passing SurnameOf keeps TmSortKey from falling back to the surnames of the static data.
    TmSortAll(v, order, [list](INSTANTPLAYER const& p, int c) { return TmSortKey(p, c, list, &SurnameOf); });
}

TEST(tmsort_Order, ColumnThreeClickedTwice)
{
    auto v = Rows({{1, 5, u"a"}, {2, 0, u"b"}, {3, 9, u"c"}, {4, 32, u"d"}});
    CTmSortOrder order;
    order.Click(3);
    Sort(v, order);
    // Codes by id are 5, 0, 9, 32, so falling codes 32, 9, 5, 0 give ids 4, 3, 1, 2.
    EXPECT_EQ(Ids(v), (std::vector<std::uint32_t> {4, 3, 1, 2}));
    order.Click(3);
    // The second click replaces the column's comparator, hence still one entry.
    ASSERT_EQ(order.Comparators().size(), 1u);
    EXPECT_FALSE(order.Comparators()[0].descending);
    Sort(v, order);
    EXPECT_EQ(Ids(v), (std::vector<std::uint32_t> {2, 1, 3, 4}));
    order.Click(3);
    // On the third click no descending comparator is found, so the ascending one is erased and a
    // descending one added.
    EXPECT_TRUE(order.Comparators()[0].descending);
}

TEST(tmsort_Order, SurnameThenCodeLeavesAscendingSurnamesAmongEqualCodes)
{
    auto v = Rows({{1, 5, u"Kim"}, {2, 7, u"Lee"}, {3, 5, u"Ahn"}, {4, 5, u"Park"}, {5, 7, u"Cho"}});
    CTmSortOrder order;
    order.Click(4);
    order.Click(3);
    ASSERT_EQ(order.Comparators().size(), 2u);
    EXPECT_EQ(order.Comparators()[0], (STmComparator {4, true}));
    // The surname pass gives ids 4, 2, 1, 5, 3 (Park down to Ahn). The code pass then reverses
    // ties: 2, 5 become 5, 2 for code 7, and 4, 1, 3 become 3, 1, 4 for code 5.
    Sort(v, order);
    // Code 7 first (descending), then code 5; inside each, surnames rise.
    EXPECT_EQ(Ids(v), (std::vector<std::uint32_t> {5, 2, 3, 1, 4}));
}

TEST(tmsort_Order, EmptySurnamesLastDescendingFirstAscending)
{
    auto v = Rows({{1, 1, u"Kim"}, {2, 1, u""}, {3, 1, u"Ahn"}});
    CTmSortOrder order;
    order.Click(4);
    Sort(v, order);
    EXPECT_EQ(Ids(v), (std::vector<std::uint32_t> {1, 3, 2}));
    order.Click(4);
    Sort(v, order);
    EXPECT_EQ(Ids(v), (std::vector<std::uint32_t> {2, 3, 1}));
}

TEST(tmsort_Order, KeylessColumnsCompareEqualAndThePassesReverseOrKeep)
{
    auto v = Rows({{1, 1, u"x"}, {2, 2, u"y"}, {3, 3, u"z"}});
    // A descending pass over equal keys reverses them; an ascending one
    // keeps them.
    CTmSortOrder order;
    // Column 9 lies outside the 3 to 7 of OwnStarting, so each record has the same empty text key.
    order.Click(9);
    Sort(v, order);
    EXPECT_EQ(Ids(v), (std::vector<std::uint32_t> {3, 2, 1}));
    order.Click(9);
    Sort(v, order);
    // The ascending pass starts from the already reversed rows and keeps them; it does not restore
    // the original 1, 2, 3.
    EXPECT_EQ(Ids(v), (std::vector<std::uint32_t> {3, 2, 1}));
    EXPECT_EQ(TmCompare(SSortKey(1), SSortKey(1), true), -1);
    EXPECT_EQ(TmCompare(SSortKey(1), SSortKey(1), false), 1);
}

TEST(tmsort_Keys, OwnOpponentAndEntryColumnMaps)
{
    INSTANTPLAYER p;
    p.PlayerId = 8;
    p.PositionCodes[0] = 12;
    p.Status.condition = 3;
    p.Status.fatigue = 41;
    // The two totals differ from each other and from code, condition and fatigue, so a mixed-up
    // column map shows as a wrong number.
    p.BaseStats.attr[0] = 50;
    p.EffectiveStats.attr[0] = 70;
    // This record is not made by Rows, so the surname map is set by hand.
    Surnames() = {{8, u"Son"}};
    struct Case {
        ETmSortList list;
        int column;
        std::int32_t number; // -1: a text key
    } cases[] = {
        {ETmSortList::OwnStarting, 3, 12},      {ETmSortList::OwnStarting, 5, 3},
        {ETmSortList::OwnStarting, 6, 70},      {ETmSortList::OwnStarting, 7, 41},
        {ETmSortList::OpponentStarting, 3, 12}, {ETmSortList::OpponentStarting, 5, 50},
        {ETmSortList::OpponentStarting, 6, 41}, {ETmSortList::OpponentStarting, 7, 3},
        {ETmSortList::MatchEntry, 2, 12},       {ETmSortList::MatchEntry, 4, 3},
        {ETmSortList::MatchEntry, 5, 70},       {ETmSortList::MatchEntry, 6, 41},
    };
    for (Case const& c : cases) {
        const SSortKey k = TmSortKey(p, c.column, c.list, &SurnameOf);
        // Kind 0 marks a number key and kind 1 a text key.
        EXPECT_EQ(k.kind, 0) << c.column;
        EXPECT_EQ(k.number, c.number) << static_cast<int>(c.list) << " column " << c.column;
    }
    EXPECT_EQ(TmSortKey(p, 4, ETmSortList::OwnStarting, &SurnameOf).text, ZXStringW(u"Son"));
    EXPECT_EQ(TmSortKey(p, 3, ETmSortList::MatchEntry, &SurnameOf).text, ZXStringW(u"Son"));
    // Column 8 is just past the range and column 2 just before it; both must give the empty text.
    EXPECT_EQ(TmSortKey(p, 8, ETmSortList::OwnStarting, &SurnameOf).kind, 1);
    EXPECT_EQ(TmSortKey(p, 2, ETmSortList::OwnStarting, &SurnameOf).text.GetLength(), 0);
    // Totals are signed 16-bit values.
    p.EffectiveStats.attr[0] = 30000;
    // With 30000 already in attr[0] the sum is 60000, which wraps to 60000 - 65536 = -5536.
    p.EffectiveStats.attr[1] = 30000;
    EXPECT_LT(TmSortKey(p, 6, ETmSortList::OwnStarting, &SurnameOf).number, 0);
    EXPECT_EQ(TmSortColumns(ETmSortList::OpponentStarting), (std::vector<int> {7, 6, 5, 4, 3}));
}

// A list pane with eleven rows.
class SortedList : public TTmSortedList<InstantPlayerAug, ETmSortList::OwnStarting> {
public:
    // One child control per row: the row count that the paging checks rely on comes from these
    // eleven.
    SortedList()
    {
        for (int i = 0; i < 11; ++i)
            CPane::AddChild(this, new CInrCtrl(), -1, 0);
    }
};

TEST(tmsort_Paging, ElevenRecordsOnePageTwelveTwo)
{
    ZRef<SortedList> list = new SortedList();
    ASSERT_EQ(list->Rows(), 11);
    for (int i = 0; i < 11; ++i) {
        INSTANTPLAYER p;
        p.PlayerId = static_cast<std::uint32_t>(i + 1);
        p.PositionCodes[0] = static_cast<std::int16_t>(i);
        list->Items().Add(ZRef<InstantPlayerAug>(new InstantPlayerAug(p)));
    }
    EXPECT_EQ(list->GetPageCount(), 1);
    EXPECT_EQ(PagerMarkup(0, 1), u"");
    list->Items().Add(ZRef<InstantPlayerAug>(new InstantPlayerAug()));
    // A click sorts the list's own records by the comparator list.
    list->SortByColumn(3);
    // The default-made record carries code 38, above the 0 to 10 of the others, so the descending
    // first click puts it on top and code 10 next.
    EXPECT_EQ(list->Items()[0]->PositionCodes[0], 38);
    EXPECT_EQ(list->Items()[1]->PositionCodes[0], 10);
    EXPECT_EQ(list->Order().Comparators().size(), 1u);
    // Twelve records over eleven rows need a second page; sorting does not change the count.
    EXPECT_EQ(list->GetPageCount(), 2);
    EXPECT_TRUE(list->HasNextPage());
    // The page argument counts from 0 while the text counts from 1; with a single page the markup
    // is empty.
    EXPECT_EQ(PagerMarkup(0, 2), u"<font color='red'>1</font>/2");
}

} // namespace
