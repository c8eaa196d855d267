// The list's comparator list against std::stable_sort: B(c) is a stable
// ascending sort, A(c) the reverse of one; the comparators apply oldest
// first, so earlier clicks order what the last leaves equal.
#include "client/ui/controls/selctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Fills a list control with rows carrying two small integer keys, sorts it through SortByColumn,
// and compares the resulting ids with an order worked out separately by std::stable_sort. A row's
// id is its index in the generated vector, so the ids read back from the list can be turned into
// rows again and serve as input for the next expected sort. The seeds are fixed, so each run
// checks the same data.
struct SSortRow : CTRLDATA {
    int id = 0, a = 0, b = 0;
};

// Column 0 reads a and every other column reads b. The expected order is computed with this same
// function.
SSortKey GetSortKey(SSortRow const& r, int column) { return SSortKey(column == 0 ? r.a : r.b); }

class CSortRows : public TSelCtrl<SSortRow> {
public:
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (auto const& r : Items())
            ids.push_back(r->id);
        return ids;
    }
};

std::vector<SSortRow> Rows(int n, unsigned seed)
{
    std::mt19937 g(seed);
    std::vector<SSortRow> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        rows[static_cast<std::size_t>(i)].id = i;
        // Keys run from -1 to 2, so 23 rows must contain ties, and only ties show whether a sort
        // is stable.
        rows[static_cast<std::size_t>(i)].a = static_cast<int>(g() % 4) - 1;
        rows[static_cast<std::size_t>(i)].b = static_cast<int>(g() % 3);
    }
    return rows;
}

void Fill(CSortRows& list, std::vector<SSortRow> const& rows)
{
    for (SSortRow const& r : rows) {
        ZRef<SSortRow> p = new SSortRow(r);
        list.Items().Add(p);
    }
}

std::vector<int> StableAscending(std::vector<SSortRow> rows, int column)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [column](SSortRow const& x, SSortRow const& y) { return GetSortKey(x, column) < GetSortKey(y, column); });
    std::vector<int> ids;
    for (SSortRow const& r : rows)
        ids.push_back(r.id);
    return ids;
}

// Ids are used as indexes, so rows must be the original vector, not one already reordered.
std::vector<SSortRow> InOrder(std::vector<SSortRow> const& rows, std::vector<int> const& ids)
{
    std::vector<SSortRow> out;
    for (int id : ids)
        out.push_back(rows[static_cast<std::size_t>(id)]);
    return out;
}

TEST(SelSort, TheComparatorsAgreeWithStableSort)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        const std::vector<SSortRow> rows = Rows(23, seed);
        ZRef<CSortRows> list = new CSortRows();
        Fill(*list, rows);
        // First click on column 0: A, the reverse of a stable ascending sort.
        list->SortByColumn(0);
        std::vector<int> want = StableAscending(rows, 0);
        // Reversing flips ties too: a = 1, 0, 1 for ids 0, 1, 2 sorts to ids 1, 0, 2 and becomes
        // 2, 0, 1.
        std::reverse(want.begin(), want.end());
        EXPECT_EQ(list->Ids(), want) << seed;
        // Second click: B on what A left.
        const std::vector<SSortRow> afterA = InOrder(rows, list->Ids());
        list->SortByColumn(0);
        EXPECT_EQ(list->Ids(), StableAscending(afterA, 0)) << seed;
        // Column 1 clicked: B(0) then A(1), each on the result before it.
        const std::vector<SSortRow> afterB = InOrder(rows, list->Ids());
        list->SortByColumn(1);
        // afterB is already ascending in column 0, so the inner sort leaves it as it is; it stands
        // for the older comparator running again before the new one.
        std::vector<int> thenA = StableAscending(InOrder(rows, StableAscending(afterB, 0)), 1);
        std::reverse(thenA.begin(), thenA.end());
        EXPECT_EQ(list->Ids(), thenA) << seed;
    }
}

TEST(SelSort, AnUndefinedKeyKeepsOrReversesTheOrder)
{
    std::vector<SSortRow> rows(5);
    for (int i = 0; i < 5; ++i)
        rows[static_cast<std::size_t>(i)].id = i;
    ZRef<CSortRows> list = new CSortRows();
    Fill(*list, rows);
    // Every b is 0, so all keys tie and only the handling of ties can move a row.
    list->SortByColumn(1);
    EXPECT_EQ(list->Ids(), (std::vector<int> {4, 3, 2, 1, 0})) << "largest first reverses equal keys";
    list->SortByColumn(1);
    EXPECT_EQ(list->Ids(), (std::vector<int> {4, 3, 2, 1, 0})) << "smallest first keeps them";
}

TEST(SelSort, ColumnsAbove19OnlyReapplyTheComparatorsInForce)
{
    ZRef<CSortRows> list = new CSortRows();
    Fill(*list, Rows(9, 7));
    list->SortByColumn(19);
    list->SortByColumn(0);
    // A copy, so the later calls cannot change what they are compared with.
    const std::vector<CSelCtrlBase::SComparator> held = list->Comparators();
    ASSERT_EQ(held.size(), 2u);
    list->SortByColumn(20);
    list->SortByColumn(-1);
    EXPECT_EQ(list->Comparators(), held) << "no pair of their own";
}

} // namespace
