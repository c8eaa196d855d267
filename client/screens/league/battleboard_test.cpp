// The puzzle board's rules: lines, breaks, the special block, the fall,
// refills, shuffles, the move search and the message bodies.
#include "client/screens/league/battleboard.h"

#include "client/core/framework/zutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A board from eight rows of eight characters: '0'-'8' a kind, '.' empty,
// '#' broken. Row strings run left to right, top row first.
BattleCells Board(char const* const (&rows)[8])
{
    // The rows are written as seen on screen, while the array is stored column by column, so
    // BoardIndex does the turning.
    BattleCells c {};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const char ch = rows[y][x];
            // Digits map straight to kinds, so '8' gives the special block. Other characters are
            // not rejected.
            c[BoardIndex(x, y)] = ch == '.' ? kCellEmpty : ch == '#' ? kCellBroken : ch - '0';
        }
    return c;
}

// A board with no line and no move: a pattern of period 4 both ways.
BattleCells Stuck()
{
    // Neighbours differ in both directions, and equal kinds lie too far apart for one swap to
    // bring three together. Tests change a few cells of this board and can put any line or move
    // found down to their change.
    return Board({"01230123", "23012301", "01230123", "23012301", "01230123", "23012301", "01230123",
                  "23012301"});
}

TEST(BattleBoard, StuckFixtureHasNoLineAndNoMove)
{
    // The other tests rest on this: a line or move in the fixture itself would spoil their counts.
    EXPECT_TRUE(FindLineBreaks(Stuck()).empty());
    EXPECT_FALSE(HasMove(Stuck()));
    EXPECT_FALSE(FindHint(Stuck()).has_value());
}

TEST(BattleBoard, LineOfFourBreaksInOneBreakInScanOrder)
{
    BattleCells c = Stuck();
    // Fives at x 2 to 5 of row 4. The inner two match through more than one pair, yet each cell
    // must be listed once.
    for (int x = 2; x < 6; ++x) c[BoardIndex(x, 4)] = 5;
    const auto broken = FindLineBreaks(c);
    ASSERT_EQ(broken.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(broken[i], (SBrokenCell {5, 2 + i, 4}));
}

TEST(BattleBoard, SpecialBlockCompletesALineAndStays)
{
    BattleCells c = Stuck();
    c[BoardIndex(0, 0)] = 4;
    c[BoardIndex(1, 0)] = 4;
    // Row 0 now starts 4 4 8. The fours count the 8 as a third four, while the 8 looks for two
    // more eights and stays.
    c[BoardIndex(2, 0)] = kSpecialBlock;
    const auto broken = FindLineBreaks(c);
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_EQ(broken[0], (SBrokenCell {4, 0, 0}));
    EXPECT_EQ(broken[1], (SBrokenCell {4, 1, 0}));
    // Exact search: the joker makes no move of its own, but its presence
    // alone says a move is left.
    EXPECT_TRUE(HasMove(c));
}

TEST(BattleBoard, SpecialUseWithTargetThreeTakesEveryKindThree)
{
    BattleCells c = Stuck();
    c[BoardIndex(4, 4)] = 3;  // the used special block has taken the target kind
    // Counted from the board rather than written down: two threes in each of eight rows, plus the
    // one just placed, make 17.
    int threes = 0;
    for (auto v : c) threes += v == 3;
    const auto cells = FindKindCells(c, 3);
    EXPECT_EQ(static_cast<int>(cells.size()), threes);
    for (auto const& b : cells) EXPECT_EQ(b.kind, 3);
    // Row 0 is 0 1 2 3 ..., so the first three in scan order stands at x = 3.
    EXPECT_EQ(cells.front(), (SBrokenCell {3, 3, 0}));
    EXPECT_NE(std::find(cells.begin(), cells.end(), SBrokenCell {3, 4, 4}), cells.end());
}

TEST(BattleBoard, FallMovesBlocksDownOverBrokenCells)
{
    BattleCells c = Board({"1.......", "2.......", "#.......", "#.......", "3.......", "#.......", "4.......",
                           "5......."});
    // Three passes do the work here. After the first the column reads 1 # # 2 # 3 4 5, after the
    // second # # 1 # 2 3 4 5, and the third drops the 1 onto the 2.
    FallBoard(c);
    // Column 0 from the top: three broken cells then 1 2 3 4 5.
    int expected[8] = {-2, -2, -2, 1, 2, 3, 4, 5};
    for (int y = 0; y < 8; ++y) EXPECT_EQ(c[BoardIndex(0, y)], expected[y]) << "row " << y;
    // Empty cells (-1) of the other columns neither fall nor take blocks.
    EXPECT_EQ(c[BoardIndex(1, 7)], kCellEmpty);
}

TEST(BattleBoard, RefillDrawsEveryNegativeCellAndNoStarsPastTheCap)
{
    for (bool capped : {false, true}) {
        // Both rounds of the loop start from the same fixed state, so the draws repeat from run to
        // run and the star counts cannot fail by chance.
        SetRandomState(0x12345678u, 0x9abcdef0u, 0x0fedcba9u);
        int stars = 0, drawn = 0;
        for (int round = 0; round < 50; ++round) {
            BattleCells c;
            c.fill(kCellBroken);
            const auto filled = RefillBoard(c, capped);
            drawn += static_cast<int>(filled.size());
            for (auto v : c) {
                ASSERT_GE(v, 0);
                ASSERT_LE(v, 7);
                stars += v == kStarBlock;
            }
        }
        // Every cell was broken, so each of the 50 refills must report all 64.
        EXPECT_EQ(drawn, 50 * 64);
        if (capped)
            EXPECT_EQ(stars, 0);
        else
            EXPECT_GT(stars, 0);
    }
    // The shuffle still draws from all eight kinds.
    SetRandomState(0x12345678u, 0x9abcdef0u, 0x0fedcba9u);
    int stars = 0;
    for (int round = 0; round < 50; ++round) {
        BattleCells c = Stuck();
        ShuffleBoard(c);
        for (auto v : c) stars += v == kStarBlock;
    }
    // ShuffleBoard has no noStar switch, so stars must turn up here whatever the battle points
    // are.
    EXPECT_GT(stars, 0);
}

TEST(BattleBoard, RefillKeepsBlocksAndDrawsInScanOrder)
{
    BattleCells c = Stuck();
    // In storage (6, 1) is element 49 and (2, 3) is element 19, so a walk along the array would
    // fill them the other way round. The order matters because it decides which cell gets which
    // draw.
    c[BoardIndex(6, 1)] = kCellBroken;
    c[BoardIndex(2, 3)] = kCellEmpty;
    SetRandomState(2, 8, 16);
    const auto filled = RefillBoard(c, false);
    ASSERT_EQ(filled.size(), 2u);
    EXPECT_EQ(filled[0].x, 6);  // row 1 before row 3
    EXPECT_EQ(filled[1].x, 2);
    // Set back to the same state, so the next draw repeats the first one the refill made.
    SetRandomState(2, 8, 16);
    EXPECT_EQ(filled[0].kind, RandomInRange(8, 0));
}

TEST(BattleBoard, HintNamesTheBlockToMoveAndItsPartners)
{
    BattleCells c = Stuck();
    // Row 7: 2 3 0 1 ... ; put 6 6 at x 0, 1 of row 7 and a 6 at (2, 6):
    // moving it down lines up three.
    c[BoardIndex(0, 7)] = 6;
    c[BoardIndex(1, 7)] = 6;
    c[BoardIndex(2, 6)] = 6;
    // The three sixes must not be a line yet, or the hint could come from the board as it stands
    // and not from a swap.
    EXPECT_TRUE(FindLineBreaks(c).empty());
    ASSERT_TRUE(HasMove(c));
    const auto hint = FindHint(c);
    ASSERT_TRUE(hint.has_value());
    // The block to move is named by its place before the swap, (2, 6), not by (2, 7) where it
    // would land. The partners follow in kPairs order, the farther one first.
    EXPECT_EQ((*hint)[0], (SBrokenCell {6, 2, 6}));
    EXPECT_EQ((*hint)[1], (SBrokenCell {6, 0, 7}));
    EXPECT_EQ((*hint)[2], (SBrokenCell {6, 1, 7}));
}

TEST(BattleBoard, ValidCellsAreMinusTwoToEight)
{
    BattleCells c = Stuck();
    EXPECT_TRUE(BoardCellsValid(c));
    for (int bad : {-3, 9, 1 << 30}) {
        // Any element will do, since the check covers the whole array; the values lie just below
        // the range, just above it and far above it.
        c[17] = bad;
        EXPECT_FALSE(BoardCellsValid(c)) << bad;
    }
    c[17] = -2;
    EXPECT_TRUE(BoardCellsValid(c));
}

std::uint32_t U32At(std::vector<std::uint8_t> const& b, std::size_t at)
{
    // The top byte is cast before its shift because a promoted int could not hold 0x80 or more
    // moved up by 24 bits; the lower three fit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(BattleBoard, RefillAndBreakBodies)
{
    BattleCells board = Stuck(), snap;
    snap.fill(kCellEmpty);
    // An off-diagonal cell, so a body written row by row would put the 7 at element 17 instead of
    // 10.
    board[BoardIndex(1, 2)] = 7;
    const auto body = RefillBody(board, snap);
    ASSERT_EQ(body.size(), 512u);
    EXPECT_EQ(U32At(body, 4 * (1 * 8 + 2)), 7u);  // x * 8 + y
    EXPECT_EQ(U32At(body, 4 * 9), 3u);            // (1, 1) of the stuck board
    // The snapshot starts after 64 * 4 = 256 bytes, and its first -1 reads as all bits set.
    EXPECT_EQ(U32At(body, 256), 0xffffffffu);
    const auto b = BreakBody(2, {{5, 1, 2}, {5, 2, 2}});
    ASSERT_EQ(b.size(), 8u + 24u);
    EXPECT_EQ(U32At(b, 0), 2u);
    EXPECT_EQ(U32At(b, 4), 2u);
    EXPECT_EQ(U32At(b, 8), 5u);
    EXPECT_EQ(U32At(b, 12), 1u);
    // Offset 28 is the y of the second cell: 8 for the head, 12 for the first cell, 8 for kind and
    // x.
    EXPECT_EQ(U32At(b, 28), 2u);
}

// The board code's own writer is local to its source file. Writing the bytes here as well checks
// the reader against the layout and not against its counterpart.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

TEST(BattleBoard, OpponentBreakSkipsCellsOffTheBoardOrOfBadKinds)
{
    std::vector<std::uint8_t> body;
    // Serial, combo and count; the count of 5 includes the three entries that will be dropped.
    for (std::uint32_t v : {1001u, 3u, 5u}) Put(body, v);
    struct Cell {
        std::uint32_t kind, x, y;
    } cells[] = {{2, 0, 0}, {8, 1, 1}, {3, 8, 0}, {0xffffffffu, 0, 0}, {7, 7, 7}};
    for (Cell c : cells) {
        Put(body, c.kind);
        Put(body, c.x);
        Put(body, c.y);
    }
    const auto b = ReadOpponentBreak(body.data(), body.size());
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->combo, 3u);
    ASSERT_EQ(b->cells.size(), 2u);
    EXPECT_EQ(b->cells[0], (SBrokenCell {2, 0, 0}));
    EXPECT_EQ(b->cells[1], (SBrokenCell {7, 7, 7}));
    // A count beyond the body.
    body.resize(body.size() - 1);
    // 71 bytes leave 59 after the head, which is room for four whole entries, not five.
    EXPECT_FALSE(ReadOpponentBreak(body.data(), body.size()).has_value());
    std::vector<std::uint8_t> huge;
    for (std::uint32_t v : {1u, 0u, 0xffffffffu}) Put(huge, v);
    // A head alone has room for no entries, so the count must be refused before anything is read
    // by it.
    EXPECT_FALSE(ReadOpponentBreak(huge.data(), huge.size()).has_value());
}

TEST(BattleBoard, OpponentBoardsNeedBothBoards)
{
    std::vector<std::uint8_t> body;
    Put(body, 1001);
    // 4 + 128 * 4 = 516 bytes, exactly the least that is accepted; one byte less must fail.
    for (int i = 0; i < 128; ++i) Put(body, static_cast<std::uint32_t>(i % 8));
    const auto b = ReadOpponentBoards(body.data(), body.size());
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->board[9], 1);
    EXPECT_EQ(b->snapshot[0], 0);
    body.pop_back();
    EXPECT_FALSE(ReadOpponentBoards(body.data(), body.size()).has_value());
}

TEST(BattleBoard, StarPointsAreComboPlusOneTimesCountCapped)
{
    EXPECT_EQ(BreakStarPoints(0, 5), 5);
    EXPECT_EQ(BreakStarPoints(3, 5), 20);
    // The largest inputs: combo + 1 must not wrap to 0, and the product must not overflow.
    EXPECT_EQ(BreakStarPoints(0xffffffffu, 0xffffffffu), kMaxStarPoints);
    EXPECT_EQ(BreakStarPoints(0, 0x7fffffffu), kMaxStarPoints);
    EXPECT_EQ(BreakStarPoints(999, 1000), kMaxStarPoints);
}

}  // namespace
