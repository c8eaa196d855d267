// The account-link panes' rectangle operations: offsets, the move, and the
// intersection and union tables with touching and inverted rectangles;
// the link hit test's edges and its first-laid-out rule.
#include "client/ui/controls/linkpane.h"
#include "client/ui/controls/linkrects.h"

#include <gtest/gtest.h>

#include <list>

namespace {

// Checks rectangle results edge by edge. Two tests run the operations on literal rectangles and
// compare them through Same; the third asks LinkAt about points on and around two overlapping
// links. The tables are walked in loops whose failure messages carry the case name or the point,
// so one broken row can be told from the rest. The tests share no state, and no pane is created.
bool Same(BND const& a, BND const& b) { return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom; }

TEST(LinkRects, OffsetsAndMove)
{
    // 20 wide and 40 high. Adding (5, -7) gives left 10 + 5 = 15 and top 20 - 7 = 13; the negative
    // form gives 5 and 27. Both moves must keep the 20 by 40 size.
    const BND r {10, 20, 30, 60};
    EXPECT_TRUE(Same(OffsetRectByPoint(r, {5, -7}), BND {15, 13, 35, 53}));
    EXPECT_TRUE(Same(OffsetRectByNegPoint(r, {5, -7}), BND {5, 27, 25, 67}));
    EXPECT_TRUE(Same(MoveRectTo(r, 100, 200), BND {100, 200, 120, 240}));
    EXPECT_TRUE(Same(MoveRectTo(r, SPoint {100, 200}), BND {100, 200, 120, 240}));
}

TEST(LinkRects, IntersectionAndUnionTables)
{
    struct Case {
        char const* name;
        BND a, b, meet, join;
    };
    // One pixel decides between touching and apart: a right edge of 10 against a left of 10 gives
    // the empty strip 10..10, against 11 it gives all zeros. In "both inverted" the union takes
    // the smaller left, 10, and the larger right, 2, then swaps them to 2..10.
    const Case cases[] = {
        {"overlapping", {0, 0, 20, 20}, {10, 5, 30, 40}, {10, 5, 20, 20}, {0, 0, 30, 40}},
        {"b inside a", {0, 0, 100, 100}, {10, 10, 20, 20}, {10, 10, 20, 20}, {0, 0, 100, 100}},
        {"sharing the right edge", {0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}, {0, 0, 20, 10}},
        {"sharing the bottom edge", {0, 0, 10, 10}, {0, 10, 10, 20}, {0, 10, 10, 10}, {0, 0, 10, 20}},
        {"apart sideways", {0, 0, 10, 10}, {11, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}},
        {"apart the other way", {20, 0, 30, 10}, {0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 30, 10}},
        {"apart vertically", {0, 0, 10, 10}, {0, 30, 10, 40}, {0, 0, 0, 0}, {0, 0, 10, 40}},
        // An inverted a (right left of its left) overlaps by the first
        // clause; the result's edges are swapped back into order.
        {"inverted a", {20, 0, 5, 10}, {0, 0, 30, 10}, {5, 0, 20, 10}, {0, 0, 30, 10}},
        {"inverted a past b", {30, 0, 10, 10}, {0, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}},
        {"both inverted", {10, 0, 0, 10}, {12, 0, 2, 10}, {0, 0, 0, 0}, {2, 0, 10, 10}},
        {"inverted both ways", {10, 10, 0, 0}, {5, 5, 15, 15}, {0, 0, 10, 10}, {5, 5, 15, 15}},
    };
    for (Case const& c : cases) {
        // Starting from -1 proves that the zeros of the "apart" cases are written by the call and
        // not left over.
        BND meet {-1, -1, -1, -1}, join {-1, -1, -1, -1};
        IntersectRectangles(c.a, c.b, meet);
        UnionRectangles(c.a, c.b, join);
        EXPECT_TRUE(Same(meet, c.meet)) << c.name << ": " << meet.left << "," << meet.top << "," << meet.right << ","
                                        << meet.bottom;
        EXPECT_TRUE(Same(join, c.join)) << c.name << ": " << join.left << "," << join.top << "," << join.right << ","
                                        << join.bottom;
    }
}

TEST(LinkRects, TheHitTestTakesLeftAndTopEdgesAndTheFirstLink)
{
    // The links share x 40 to 49, so (45, 15) lies in both and must give the first in list order.
    // At x 50 the first has ended, its right edge being exclusive, and the second answers.
    std::list<STxtElemAccount> links(2);
    STxtElemAccount& first = links.front();
    first.left = 10, first.top = 10, first.right = 50, first.bottom = 20, first.aid = 1;
    STxtElemAccount& second = links.back();
    second.left = 40, second.top = 10, second.right = 90, second.bottom = 20, second.aid = 2;
    struct Case {
        int x, y, aid;
    };
    for (Case c : {Case {10, 10, 1}, Case {49, 19, 1}, Case {45, 15, 1}, Case {50, 15, 2}, Case {89, 10, 2},
                   Case {90, 15, 0}, Case {60, 20, 0}, Case {9, 15, 0}}) {
        STxtElemAccount const* hit = LinkAt(links, c.x, c.y);
        // 0 stands for "no link hit", which is why the two links carry the ids 1 and 2.
        EXPECT_EQ(hit ? hit->aid : 0, c.aid) << c.x << "," << c.y;
    }
}

} // namespace
