#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/graphics/vector.h"

namespace {

class VectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        graph = COBGraph::GetInstance();
        clock.Advance(0);
        base = graph->GetClock();
    }
    void TearDown() override { delete COBGraph::Instance(); }
    // Moves the animation clock to base + t (t rising).
    void At(int t) { clock.Advance(t - (graph->GetClock() - base)); }

    COBGraph* graph = nullptr;
    TestClock clock;
    int base = 0;
};

TEST_F(VectorTest, LinearMoveReachesItsEndAndFoldsIntoTheBase)
{
    ZRef<COBGraphVector> v = new COBGraphVector();
    v->MoveTo(100, 0, 1000, false);
    At(500);
    EXPECT_NEAR(v->GetX(), 50, 1);
    At(1200);
    EXPECT_EQ(v->GetX(), 100);
    EXPECT_FALSE(v->HasMover());
    EXPECT_EQ(v->BaseX(), 100);
}

TEST_F(VectorTest, MoveWithoutDurationKeepsARunningMove)
{
    ZRef<COBGraphVector> v = new COBGraphVector();
    v->MoveTo(100, 0, 1000, false);
    At(500);
    v->MoveTo(1000, 0, 0, false);  // the move goes on from the new base
    int x = v->GetX();
    EXPECT_GE(x, 1050);
    EXPECT_LE(x, 1051);
    At(1500);
    EXPECT_EQ(v->GetX(), 1100);

    ZRef<COBGraphVector> w = new COBGraphVector();
    w->MoveTo(100, 0, 1000, false);
    At(2000);
    w->MoveTo(7, 7, 0, true);  // finished first: its offset is dropped into the old base
    EXPECT_EQ(w->GetX(), 7);
    EXPECT_FALSE(w->HasMover());
}

TEST_F(VectorTest, ReadsWithinOneFrameAgreeAndParentsAdd)
{
    ZRef<COBGraphVector> parent = new COBGraphVector(10, 20);
    ZRef<COBGraphVector> v = new COBGraphVector(1, 2);
    v->SetParent(parent);
    v->MoveTo(1001, 2, 1000, false);
    At(333);
    int a = v->GetX(), b = v->GetX();
    EXPECT_EQ(a, b);
    int x, y, lx, ly, px, py;
    v->GetAll(&x, &y, &lx, &ly, &px, &py);
    EXPECT_EQ(x, lx + 10);
    EXPECT_EQ(y, 22);
    EXPECT_EQ(px, 10);
    v->SetXY(5, 5);  // absolute again
    EXPECT_EQ(v->GetX(), 5);
    EXPECT_EQ(v->GetParent(), nullptr);
}

TEST_F(VectorTest, CurveBowsToTheChosenSide)
{
    ZRef<COBGraphVector> v = new COBGraphVector();
    v->CurveTo(300, 0, true);
    // Control point (150, 200): half way the curve is at (150, 100).
    At(750);
    EXPECT_NEAR(v->GetX(), 150, 1);
    EXPECT_NEAR(v->GetY(), 100, 1);
    At(1600);
    EXPECT_EQ(v->GetX(), 300);
    EXPECT_EQ(v->GetY(), 0);
    ZRef<COBGraphVector> w = new COBGraphVector();
    w->CurveTo(300, 0, false);
    At(2350);
    EXPECT_NEAR(w->GetY(), -100, 1);
}

TEST_F(VectorTest, DiscreteMovesHoldSlideLoopAndStop)
{
    SVecKeyFrame frames[] = {{100, 0, 0}, {100, 5, 0}};
    ZRef<COBGraphVector> v = new COBGraphVector();
    v->SetMover(new CVCDiscreteMove(frames, 2, 0, true, graph->GetClock()));
    int seen[6];
    for (int i = 0; i < 6; ++i) {
        At(50 + i * 100);
        seen[i] = v->GetX();
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 5);
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(seen[5], 5);
    // Far ahead, a loop skips whole cycles instead of walking them.
    At(10000050);
    EXPECT_EQ(v->GetX(), 0);

    int now = graph->GetClock();
    CVCSmoothDiscreteMove smooth(frames, 2, 0, false, now);
    int dx = 0, dy = 0;
    EXPECT_EQ(smooth.Step(dx, dy, now + 50), 1);
    EXPECT_EQ(dx, 2);  // half way from 0 to 5, truncated
    EXPECT_EQ(smooth.Step(dx, dy, now + 500), 0);
    EXPECT_EQ(dx, 5);

    SVecKeyFrame instant[] = {{0, 1, 0}, {0, 2, 0}};
    CVCDiscreteMove stuck(instant, 2, 0, true, now);
    EXPECT_EQ(stuck.Step(dx, dy, now + 10), 0);  // no time to loop over: stops
    EXPECT_EQ(dx, 2);
}

}  // namespace
