// The puzzle board on the fake clock: swaps that go back and swaps that
// break, cascades whose breaks are each reported, the special block, the
// shuffle and the end animation, hints, and the boards that close it.
#include "client/screens/league/battlepuzzle.h"

#include "client/core/framework/zutil.h"
#include "client/screens/league/battle_test_support.h"
#include "client/ui/common/dialog_test_support.h"

namespace {

// Row 7 "4464" with row 6 "0663": swapping (2, 7) and (3, 7) lines up
// 4 4 4; the fall then brings 6 6 down beside the 6 at (3, 7), which
// breaks in the chain that follows the refill.
BattleCells Cascade()
{
    // The strings are rows from top to bottom, the last one being row 7, and each digit is a
    // block's kind. Swapping the 6 and 4 in "4464" gives "4446".
    return BattleRows({"01230123", "23012301", "01230123", "23012301", "01230123", "23012301", "06630123",
                       "44642301"});
}

// Records what the board reports together with the clock time, so tests can compare a break with
// its combo. `now` must be set before the board can report, which SetUp does.
struct Owner : IBattleBoardOwner {
    struct Break {
        int at;
        std::vector<SBrokenCell> cells;
    };
    std::function<int()> now;
    std::vector<Break> breaks;
    std::vector<std::pair<int, int>> combos;  // (time, combo)
    std::vector<int> refills;
    // The refills as message bodies: 64 cells of four bytes for the board, then as many for the
    // snapshot.
    std::vector<std::vector<std::uint8_t>> refillBodies;
    int ends = 0;
    std::int32_t points = 0;
    void OnBoardBreak(PBattleBoardPuzzle*, std::vector<SBrokenCell> const& cells) override
    {
        breaks.push_back({now(), cells});
    }
    void OnBoardCombo(PBattleBoardPuzzle*, int combo) override { combos.emplace_back(now(), combo); }
    void OnBoardRefill(PBattleBoardPuzzle*, BattleCells const& c, BattleCells const& s) override
    {
        refills.push_back(now());
        refillBodies.push_back(RefillBody(c, s));
    }
    void OnBoardEnd(PBattleBoardPuzzle*) override { ++ends; }
    std::int32_t BattlePoints() override { return points; }
};

class BattlePuzzle : public BattleSuite {
protected:
    void SetUp() override
    {
        BattleSuite::SetUp();
        owner.now = [this] { return Now(); };
        board = new PBattleBoardPuzzle();
        // The pane is 248 pixels wide and high, which is 8 cells of 31.
        ASSERT_TRUE(board->Create(pm->GetRoot(), PANERECT {100, 100, 348, 348}, 0, -1, 0));
        board->SetOwner(&owner);
        // A fixed random state makes refills and shuffles the same in each run.
        SetRandomState(0x2545f491u, 0x9e3779b9u, 0x85ebca6bu);
    }
    void TearDown() override
    {
        // A board that closed itself has already called Close(), so it is not closed a second
        // time.
        if (board && board->IsOpen())
            board->Close();
        board = nullptr;
        BattleSuite::TearDown();
    }
    // Calls the handler directly, so the test does not depend on which pane has the focus.
    void Key(int code)
    {
        SInputEvent e;
        e.x = code;
        board->OnKeyDown(e);
    }
    // Steps the cursor one key at a time. No block may be picked, since the keys would swap it,
    // and the board must accept moves: on a busy or closed board the cursor stays put and the loop
    // would not end.
    void Go(int x, int y)
    {
        while (board->CursorX() < x) Key(0x27);
        while (board->CursorX() > x) Key(0x25);
        while (board->CursorY() < y) Key(0x28);
        while (board->CursorY() > y) Key(0x26);
    }

    Owner owner;
    ZRef<PBattleBoardPuzzle> board;
};

TEST_F(BattlePuzzle, ASwapThatMakesNoLineGoesBack)
{
    ASSERT_TRUE(board->StartBoard(0, BattleStuck()));
    // The control is remembered before the swap, to show later that the jewels themselves changed
    // places and not just their kinds.
    CJewelCtrl* right = board->Jewel(1, 0);
    Key(0x20);
    EXPECT_TRUE(board->Picked());
    Key(0x27);
    EXPECT_EQ(board->Cells(), BattleStuck());
    // The jewels slid to each other's places and each shows its new cell.
    EXPECT_EQ(board->Jewel(0, 0), right);
    EXPECT_EQ(right->Column(), 0);
    EXPECT_EQ(right->Kind(), BattleStuck()[BoardIndex(0, 0)]);
    EXPECT_EQ(board->Jewel(1, 0)->Column(), 1);
    EXPECT_EQ(board->Jewel(1, 0)->Kind(), BattleStuck()[BoardIndex(1, 0)]);
    EXPECT_TRUE(board->Picked());
    EXPECT_EQ(board->PickedX(), 0);
    EXPECT_EQ(board->CursorX(), 0);
    // Well past the 1300 ms report delay, so a break made by mistake would have shown up.
    At(3000);
    EXPECT_TRUE(owner.breaks.empty());
    EXPECT_TRUE(owner.refills.empty());
    // Keys that would leave the board do nothing.
    Key(0x25);
    Key(0x26);
    EXPECT_EQ(board->CursorX(), 0);
    EXPECT_EQ(board->CursorY(), 0);
    // Space on the picked cell again lets it go.
    Key(0x20);
    EXPECT_FALSE(board->Picked());
    EXPECT_EQ(board->PickedX(), -1);
}

TEST_F(BattlePuzzle, ACascadeReportsEachBreakAtItsOwnTime)
{
    // The start board has no line of its own, so the first combo can come only from the swap.
    ASSERT_TRUE(FindLineBreaks(Cascade()).empty());
    ASSERT_TRUE(board->StartBoard(0, Cascade()));
    Go(2, 7);
    Key(0x20);
    Key(0x27);
    EXPECT_FALSE(board->Picked());
    const int swapAt = Now();
    At(swapAt + 5000);
    ASSERT_GE(owner.combos.size(), 2u);
    EXPECT_EQ(owner.combos[0].second, 1);
    EXPECT_EQ(owner.combos[1].second, 2);
    // The chain's next break comes about 1050 ms after the first: within
    // the first one's 1300 ms, and still reported.
    EXPECT_LT(owner.combos[1].first - owner.combos[0].first, 1300);
    ASSERT_EQ(owner.breaks.size(), owner.combos.size());
    for (size_t i = 0; i < owner.breaks.size(); ++i)
        EXPECT_NEAR(owner.breaks[i].at - owner.combos[i].first, 1300, 10) << "break " << i;  // one 10 ms tick
    EXPECT_EQ(owner.breaks[0].cells,
              (std::vector<SBrokenCell> {{4, 0, 7}, {4, 1, 7}, {4, 2, 7}}));
    // Once the three 4s are gone, 0 6 6 drops from row 6 into columns 0 to 2. Row 7 then starts 0
    // 6 6 6, with the last 6 being the one that was swapped.
    EXPECT_EQ(owner.breaks[1].cells,
              (std::vector<SBrokenCell> {{6, 1, 7}, {6, 2, 7}, {6, 3, 7}}));
    // One refill after each break; 99 carries the board and the snapshot.
    ASSERT_GE(owner.refills.size(), 2u);
    EXPECT_EQ(owner.refillBodies[0].size(), 512u);
    // The first snapshot: the board right after the first break (-1 there).
    EXPECT_EQ(owner.refillBodies[0][256 + 4 * BoardIndex(0, 7)], 0xff);
    for (int v : board->Cells()) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 8);
    }
    // The break sounds: 10 + the kind of each broken block.
    EXPECT_EQ(std::count(effects.begin(), effects.end(), 14), 3);
    // At least three, because the random refill may add further 6s that break later in the chain.
    EXPECT_GE(std::count(effects.begin(), effects.end(), 16), 3);
}

TEST_F(BattlePuzzle, TheSpecialBlockUsedWithTargetThreeBreaksEveryThree)
{
    ASSERT_TRUE(board->StartBoard(0, BattleStuck()));
    board->PlaceSpecial(4, 4, 3);
    EXPECT_EQ(board->Cells()[BoardIndex(4, 4)], kSpecialBlock);
    EXPECT_EQ(effects.back(), 23);
    // Using the block turns its own cell into a 3, so the expected list must include (4, 4) beside
    // the 3s already on the board.
    BattleCells expected = board->Cells();
    expected[BoardIndex(4, 4)] = 3;
    const auto threes = FindKindCells(expected, 3);
    Go(4, 4);
    Key(0x20);
    EXPECT_FALSE(board->Picked());
    const int at = Now();
    At(at + 3000);
    ASSERT_FALSE(owner.breaks.empty());
    EXPECT_EQ(owner.breaks[0].cells, threes);
    // The special timer takes 200 ms before the cells break, and the report follows 1300 ms after
    // that.
    EXPECT_NEAR(owner.breaks[0].at - at, 200 + 1300, 20);
    EXPECT_EQ(board->SpecialTarget(), -1);
    // No combo for the special block's break.
    EXPECT_TRUE(owner.combos.empty() || owner.combos[0].first > at + 200);
}

TEST_F(BattlePuzzle, ASpecialBlockCompletesALineAndStays)
{
    BattleCells c = BattleStuck();
    c[BoardIndex(0, 0)] = 4;
    c[BoardIndex(1, 0)] = kSpecialBlock;
    c[BoardIndex(3, 0)] = 4;  // moved left beside the joker: 4 8 4
    ASSERT_TRUE(board->StartBoard(0, c));
    Go(3, 0);
    Key(0x20);
    Key(0x25);
    // The swap sets a 10 ms break timer, so 20 ms is enough for the combo but far too short for
    // the report.
    At(Now() + 20);
    ASSERT_EQ(owner.combos.size(), 1u);
    At(Now() + 1400);
    ASSERT_FALSE(owner.breaks.empty());
    // The joker at (1, 0) helps to form the line but is missing from the broken cells, which is
    // why only columns 0 and 2 appear.
    EXPECT_EQ(owner.breaks[0].cells, (std::vector<SBrokenCell> {{4, 0, 0}, {4, 2, 0}}));
}

TEST_F(BattlePuzzle, RefillsWithoutStarsOnceThePointsReach3000)
{
    // Exactly the cap: the board compares with >=, so 3000 already stops the star blocks.
    owner.points = 3000;
    ASSERT_TRUE(board->StartBoard(0, Cascade()));
    Go(2, 7);
    Key(0x20);
    Key(0x27);
    At(Now() + 5000);
    ASSERT_FALSE(owner.refillBodies.empty());
    for (auto const& body : owner.refillBodies)
        for (int i = 0; i < 64; ++i) EXPECT_NE(body[4 * i], kStarBlock) << "cell " << i;
}

TEST_F(BattlePuzzle, TheShuffleStepsEveryCellAndFreesTheBoard)
{
    ASSERT_TRUE(board->StartBoard(0, BattleStuck()));
    effects.clear();
    // The timer is fired by hand, because the board looks for a missing move only after a refill
    // and starting on a stuck board does not shuffle it.
    board->OnTimer(PBattleBoardPuzzle::kTimerShuffle, 0);
    EXPECT_TRUE(board->Busy());
    const BattleCells shuffled = board->Cells();
    EXPECT_NE(shuffled, BattleStuck());
    Key(0x27);  // busy: no cursor move
    EXPECT_EQ(board->CursorX(), 0);
    // 64 steps of 50 ms take 3200 ms; the extra 20 ms allow for the clock's tick.
    At(Now() + 64 * 50 + 20);
    EXPECT_FALSE(board->Busy());
    EXPECT_EQ(std::count(effects.begin(), effects.end(), 21), 64);
    // Covers the 100 ms until the end timer, which plays effect 22 and redraws the jewels.
    At(Now() + 200);
    EXPECT_EQ(effects.back(), 22);
    // The shuffle breaks nothing by itself.
    EXPECT_EQ(board->Cells(), shuffled);
    EXPECT_TRUE(owner.breaks.empty());
}

TEST_F(BattlePuzzle, TheEndAnimationSends65OnlyFromTheUsersBoard)
{
    // One board plays both games, so this also shows that StartBoard clears the busy state left by
    // the first end animation.
    for (int mode : {0, 1}) {
        owner.ends = 0;
        ASSERT_TRUE(board->StartBoard(mode, BattleStuck()));
        board->EndGame();
        // The first step comes at 100 ms and the 64th at 6400, so at 6300 the animation is one
        // cell short. The next 300 ms finish it.
        At(Now() + 63 * 100);
        EXPECT_EQ(owner.ends, 0);
        At(Now() + 300);
        EXPECT_EQ(owner.ends, mode == 0 ? 1 : 0) << "mode " << mode;
        EXPECT_TRUE(board->Busy());
    }
}

TEST_F(BattlePuzzle, HintMarksAMoveAndNoneWithoutOne)
{
    ASSERT_TRUE(board->StartBoard(0, BattleStuck()));
    EXPECT_EQ(board->ShowHint(), 0);
    ASSERT_TRUE(board->StartBoard(0, Cascade()));
    EXPECT_TRUE(HasMove(Cascade()));
    EXPECT_EQ(board->ShowHint(), 1);
}

TEST_F(BattlePuzzle, TheOpponentsBoardFollowsTheServerAndClosesOnABadCell)
{
    ASSERT_TRUE(board->StartBoard(1, BattleStuck()));
    Key(0x27);
    EXPECT_EQ(board->CursorX(), 0);  // display only
    BattleCells next = Cascade(), snap = BattleStuck();
    EXPECT_TRUE(board->SetBoards(next, snap));
    // Past the 500 ms redraw delay, so the jewels as well as the cells show the new board.
    At(Now() + 600);
    EXPECT_EQ(board->Cells(), next);
    EXPECT_EQ(board->Jewel(1, 6)->Kind(), 6);
    // One above the highest allowed value, 8.
    next[10] = 9;
    EXPECT_FALSE(board->SetBoards(next, snap));
    EXPECT_FALSE(board->IsOpen());
    // Closed: nothing more happens.
    EXPECT_FALSE(board->StartBoard(0, BattleStuck()));
    EXPECT_EQ(board->ShowHint(), 0);
}

TEST_F(BattlePuzzle, AStartBoardWithACellOutsideTheRangeCloses)
{
    BattleCells c = BattleStuck();
    // One below the lowest allowed value, -2, and in the last cell, so the check has to cover the
    // whole board.
    c[63] = -3;
    EXPECT_FALSE(board->StartBoard(0, c));
    EXPECT_FALSE(board->IsOpen());
}

class BattlePuzzleNoImages : public BattlePuzzle {
protected:
    void SetUp() override
    {
        // Calls the suite's SetUp rather than BattlePuzzle's, so that the board is created after
        // the region without images is in place. No owner is set, which the board has to tolerate.
        BattleSuite::SetUp();
        folder.reset();
        MakeRegion(false);
        board = new PBattleBoardPuzzle();
        ASSERT_TRUE(board->Create(pm->GetRoot(), PANERECT {100, 100, 348, 348}, 0, -1, 0));
    }
};

TEST_F(BattlePuzzleNoImages, AJewelThatCannotLoadClosesTheBoard)
{
    EXPECT_FALSE(board->StartBoard(0, BattleStuck()));
    EXPECT_FALSE(board->IsOpen());
}

TEST_F(BattlePuzzle, StarBreakBurstPlacesAndHidesOnce)
{
    ZRef<PBattleStarBreakAni> a = new PBattleStarBreakAni();
    EXPECT_FALSE(a->Place(-1, 0, board.get()));
    EXPECT_EQ(a->Column(), -1);
    ZRef<PBattleStarBreakAni> b = new PBattleStarBreakAni();
    EXPECT_TRUE(b->Place(0, 0, board.get()));
    EXPECT_EQ(b->X(), -200);
    EXPECT_EQ(b->Y(), -170);
    ZRef<PBattleStarBreakAni> c = new PBattleStarBreakAni();
    // Column 10 and row 8 lie off the 8 by 8 board, yet Place refuses only negative values.
    EXPECT_TRUE(c->Place(10, 8, board.get()));
    EXPECT_EQ(c->X(), 110);
    EXPECT_EQ(c->Y(), 78);
}

// The sample layout's frames stand over the cell the burst is placed for:
// their centre is the 31 px cell's centre on the board.
class BattleBurstLayout : public BattleSuite {
protected:
    // This suite serves the sample layout, so bursts have real child frames to measure and show.
    void SetUp() override { SetUpWith(true, {{"xml/_battleboardbreakani.xml", ReadSampleLayout("_battleboardbreakani.xml")}}); }
};

TEST_F(BattleBurstLayout, TheBurstsFramesStandOverItsCell)
{
    ZRef<PBattleBoardPuzzle> board = new PBattleBoardPuzzle();
    ASSERT_TRUE(board->Create(pm->GetRoot(), PANERECT {300, 300, 548, 548}, 0, -1, 0));
    for (auto [column, row] : {std::pair {0, 0}, std::pair {3, 5}, std::pair {7, 7}}) {
        ZRef<PBattleStarBreakAni> a = new PBattleStarBreakAni();
        ASSERT_TRUE(a->Place(column, row, board.get()));
        CPane* frames = a->GetChildByIndex(0);
        ASSERT_NE(frames, nullptr) << "the layout loads";
        const PANERECT f = frames->GetRectOnRoot(), b = board->GetRectOnRoot();
        // The middle of a 31 px cell is 15 px in. For cell (3, 5) that is 108 across and 170 down
        // from the board's corner.
        EXPECT_EQ((f.left + f.right) / 2 - b.left, 31 * column + 15) << column << "," << row;
        EXPECT_EQ((f.top + f.bottom) / 2 - b.top, 31 * row + 15) << column << "," << row;
        a->Close();
    }
    board->Close();
}

// A line of star blocks bursts on each of its cells with the break's star
// effect, and only there; each burst hides 630 ms later.
TEST_F(BattleBurstLayout, BrokenStarBlocksBurstOverTheirCells)
{
    // Row 7 starts 7 7 6 7, so moving the 6 right lines up three star blocks.
    BattleCells cells = BattleRows({"01230123", "23012301", "01230123", "23012301", "01230123", "23012301",
                                    "06630123", "77672301"});
    ASSERT_TRUE(FindLineBreaks(cells).empty());
    ZRef<PBattleBoardPuzzle> board = new PBattleBoardPuzzle();
    ASSERT_TRUE(board->Create(pm->GetRoot(), PANERECT {300, 300, 548, 548}, 0, -1, 0));
    ASSERT_TRUE(board->StartBoard(0, cells));
    auto shown = [&](int x, int y) {
        PBattleStarBreakAni* b = board->Burst(x, y);
        // The child must exist as well, so a burst whose layout did not load does not count as
        // shown.
        return b && b->GetChildByIndex(0) && b->IsVisible();
    };
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            ASSERT_NE(board->Burst(x, y), nullptr);
            EXPECT_EQ(board->Burst(x, y)->Column(), x);
            EXPECT_EQ(board->Burst(x, y)->Row(), y);
            EXPECT_FALSE(shown(x, y));
        }
    // (2, 7) picked and moved right: 7 7 7 at the row's start.
    for (int i = 0; i < 7; ++i) board->MoveCursor(0, 1);
    board->MoveCursor(1, 0);
    board->MoveCursor(1, 0);
    board->PickOrUse();
    board->MoveCursor(1, 0);
    const int at = Now();
    // The break comes 10 ms after the swap and the stars 100 ms after the break, so the bursts
    // start at about 110 ms.
    At(at + 150);
    EXPECT_TRUE(shown(0, 7));
    EXPECT_TRUE(shown(1, 7));
    EXPECT_TRUE(shown(2, 7));
    EXPECT_FALSE(shown(3, 7));
    EXPECT_FALSE(shown(0, 6));
    // The bursts end near 110 + 630 = 740 ms, and this looks at 790.
    At(at + 150 + 640);
    EXPECT_FALSE(shown(0, 7));
    EXPECT_FALSE(shown(2, 7));
    board->Close();
}

}  // namespace
