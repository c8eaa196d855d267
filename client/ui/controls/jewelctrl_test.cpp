// The puzzle board's pieces on the animation clock: drops and bounces, the
// transformations and their sounds, the cursor, the stars' targets and the
// end of their flight, and the calls that must do nothing.
#include "client/ui/controls/jewelctrl.h"

#include "client/core/app/testsupport_test.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/base/threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

constexpr std::uint32_t kJewelColours[9] = {0xe03030, 0x30c040, 0x3060e0, 0xe0c020, 0xc040c0,
                                            0x20c0c0, 0xf08020, 0xa0a0a0, 0xffffff};

class PuzzlePieces : public GraphSuite {
protected:
    void SetUp() override
    {
        std::vector<std::pair<std::string, std::string>> files {{"cfg/nationality.xml", Nationality("korea")}};
        auto add = [&](std::string path, int w, int h) { files.emplace_back("img/simulation/" + path, Image(w, h, 0xff102030)); };
        for (int i = 1; i <= 9; ++i)
            files.emplace_back("img/simulation/game_icon" + std::to_string(i) + ".tga",
                               Image(29, 29, 0xff000000u | kJewelColours[i - 1]));
        for (int i = 1; i <= 8; ++i) add("game_icon" + std::to_string(i) + "_r.tga", 29, 29);
        for (int i = 6; i <= 15; ++i) add("star/" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".tga", 30, 30);
        for (int i = 1; i <= 6; ++i) add("star2/0" + std::to_string(i) + ".tga", 20, 21);
        // The cursor: a frame of 37 x 37 open in the middle.
        files.emplace_back("img/simulation/game_c.tga", ImageOf(37, 37, [](int x, int y) {
            return x < 3 || y < 3 || x > 33 || y > 33 ? 0xffffff00u : 0u;
        }));
        add("game_r.tga", 37, 37);
        folder = std::make_unique<TestProgramFolder>("puzzle");
        folder->Region("DAK", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        board = COBGraph::Instance()->CreateLayer(-100, -100, 248, 248, 0, 0);
        board->SetColor(0xffffffffu);
        SetCtrlEffectPlayer([this](int n) { effects.push_back(n); });
        clock.Advance(0);
        base = COBGraph::Instance()->GetClock();
        CTimerMan::GetInstance();
    }
    void TearDown() override
    {
        SetCtrlEffectPlayer(nullptr);
        board = nullptr;
        DeletePaneSingletons();
        folder.reset();
    }
    // The animation clock to base + t (rising), then the pane timers due.
    void At(int t)
    {
        while (COBGraph::Instance()->GetClock() - base < t)
            clock.Advance(t - (COBGraph::Instance()->GetClock() - base));
        CTimerMan::GetInstance()->Tick();
    }
    static int X(IOBPaneLayer* l) { return l->GetPosVec()->GetLocalX(); }
    static int Y(IOBPaneLayer* l) { return l->GetPosVec()->GetLocalY(); }

    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    ZRef<IOBPaneLayer> board;
    std::vector<int> effects;
    TestClock clock;
    int base = 0;
};

TEST(PuzzleImages, TablesAndTheirBounds)
{
    struct Case {
        std::u16string got, want;
    } cases[] = {
        {JewelImage(0), u"simulation\\game_icon4.tga"},
        {JewelImage(3), u"simulation\\game_icon1.tga"},
        {JewelImage(7), u"simulation\\game_icon8.tga"},
        {JewelImage(8), u""},
        {JewelImage(9), u""},
        {JewelImage(-1), u"star"},
        {JewelLitImage(2), u"simulation\\game_icon2_r.tga"},
        {JewelLitImage(8), u""},
        {JewelLitImage(-1), u""},
        {StarFrame(0), u"simulation\\star\\06.tga"},
        {StarFrame(9), u"simulation\\star\\15.tga"},
        {StarFrame(10), u""},
        {StarSpinFrame(5), u"simulation\\star2\\06.tga"},
        {StarSpinFrame(6), u""},
        {BoardCursorImage(1), u"simulation\\game_r.tga"},
        {BoardCursorImage(2), u""},
        {BoardCursorImage(-1), u""},
    };
    for (auto const& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(PuzzlePieces, DroppedJewelFallsIntoItsCellBouncesAndSettles)
{
    ZRef<CJewelCtrl> jewel = new CJewelCtrl();
    jewel->Init(2, 5, 1, board);
    IOBPaneLayer* l = jewel->PieceLayer();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetParentLayer(), board.get());
    EXPECT_EQ(l->GetPosVec()->GetX(), -100 + 62); // follows the board
    EXPECT_EQ(l->GetWidth(), 29);

    jewel->DropIn(4, 3);
    EXPECT_EQ(jewel->Kind(), 4);
    EXPECT_EQ(X(l), 62);
    EXPECT_EQ(Y(l), (5 - 3) * 31);
    At(50);
    EXPECT_GT(Y(l), 62);
    EXPECT_LT(Y(l), 155);
    At(100); // in its cell; the bounce starts
    EXPECT_EQ(Y(l), 155);
    At(200); // up 10 pixels; settling starts
    EXPECT_EQ(Y(l), 145);
    At(300);
    EXPECT_EQ(Y(l), 155);
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(jewel.get(), -1));
    EXPECT_TRUE(effects.empty());
}

TEST_F(PuzzlePieces, MoveWithoutBounceStopsInTheCell)
{
    ZRef<CJewelCtrl> jewel = new CJewelCtrl();
    jewel->Init(0, 0, 0, board);
    jewel->MoveTo(3, 1, false);
    At(150);
    EXPECT_EQ(X(jewel->PieceLayer()), 93);
    EXPECT_EQ(Y(jewel->PieceLayer()), 31);
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(jewel.get(), -1));
}

TEST_F(PuzzlePieces, TransformationsPlayTheirSounds)
{
    struct Case {
        int from, to;
        std::vector<int> effects;
        int frames; // canvases shown after it
    } cases[] = {
        {2, -1, {12}, 10}, // into the star: 10 + the old kind
        {7, -1, {17}, 10},
        {8, -1, {}, 10},   // the empty kind has no sound of its own
        {1, 8, {23}, 6},   // the shuffle
        {1, 5, {}, 1},     // another jewel: still
    };
    for (auto const& c : cases) {
        effects.clear();
        ZRef<CJewelCtrl> jewel = new CJewelCtrl();
        jewel->Init(1, 1, c.from, board);
        jewel->Transform(c.to);
        EXPECT_EQ(effects, c.effects) << c.from << " to " << c.to;
        EXPECT_EQ(jewel->Kind(), c.to);
        ASSERT_NE(jewel->PieceLayer()->GetCanvas(), nullptr);
    }
}

TEST_F(PuzzlePieces, PiecesAreDrawnInTheirCellsOnTheBoard)
{
    std::vector<ZRef<CJewelCtrl>> jewels;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            jewels.push_back(new CJewelCtrl());
            jewels.back()->Init(c, r, (c * 3 + r * 5) % 8, board);
        }
    ZRef<CJewelSelCtrl> cursor = new CJewelSelCtrl();
    cursor->SetCell(3, 4);
    cursor->Init(board);
    s_device->graph->Render();
    std::vector<std::uint32_t> px = s_device->ReadBack();
    // Board corner (-100, -100) is pixel (412, 284); a cell's middle is 14
    // pixels into it.
    auto at = [&](int x, int y) { return px[size_t(284 + y) * 1024 + size_t(412 + x)] & 0xffffffu; };
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            const int kind = (c * 3 + r * 5) % 8;
            // JewelImage(kind) is "game_icon" of the table's order.
            static constexpr int kIcon[8] = {4, 3, 2, 1, 5, 6, 7, 8};
            EXPECT_EQ(at(c * 31 + 14, r * 31 + 14), kJewelColours[kIcon[kind] - 1]) << c << "," << r;
        }
    EXPECT_EQ(at(3 * 31 - 2, 4 * 31 + 14), 0xffff00u) << "the cursor's frame left of its cell";
    s_device->ShotIfAsked("OB2_PUZZLE_SHOT", px);
}

TEST_F(PuzzlePieces, ResetMarkAndBlink)
{
    ZRef<CJewelCtrl> jewel = new CJewelCtrl();
    jewel->Init(1, 1, 2, board);
    jewel->ShowReset();
    EXPECT_EQ(effects, std::vector<int> {21});
    jewel->Blink(3);
    EXPECT_NE(jewel->PieceLayer()->GetCanvas(), nullptr);
}

TEST_F(PuzzlePieces, CallsThatMustDoNothing)
{
    ZRef<CJewelCtrl> loose = new CJewelCtrl();
    loose->Init(1, 1, 2, nullptr); // never given a board
    loose->MoveTo(2, 2, true);
    loose->DropIn(1, 2);
    loose->Transform(-1);
    loose->ShowReset();
    EXPECT_EQ(loose->PieceLayer(), nullptr);
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(loose.get(), -1));

    ZRef<CJewelCtrl> offBoard = new CJewelCtrl();
    offBoard->Init(-1, 0, 2, board);
    EXPECT_EQ(offBoard->PieceLayer(), nullptr);

    // Kinds past the table change nothing.
    ZRef<CJewelCtrl> jewel = new CJewelCtrl();
    jewel->Init(1, 1, 2, board);
    jewel->Transform(9);
    jewel->DropIn(40, 1);
    EXPECT_EQ(jewel->Kind(), 2);
    EXPECT_EQ(Y(jewel->PieceLayer()), 31);
    ZRef<CJewelCtrl> wild = new CJewelCtrl();
    wild->Init(1, 1, 9, board);
    EXPECT_EQ(wild->PieceLayer(), nullptr);
    EXPECT_TRUE(effects.empty());

    ZRef<CPuzzleStarCtrl> star = new CPuzzleStarCtrl();
    EXPECT_FALSE(star->Launch(true, 1, 1, 1, nullptr));
    EXPECT_FALSE(star->Launch(true, 1, 1, -1, board));
}

TEST_F(PuzzlePieces, CursorMovesPressesAndHides)
{
    ZRef<CJewelSelCtrl> cursor = new CJewelSelCtrl();
    cursor->SetCell(2, 3);
    cursor->Init(board);
    IOBPaneLayer* l = cursor->PieceLayer();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(X(l), 59);
    EXPECT_EQ(Y(l), 90);
    cursor->MoveTo(4, 0);
    At(60);
    EXPECT_EQ(X(l), 121);
    EXPECT_EQ(Y(l), -3);
    cursor->SetPressed(true);
    cursor->SetPressed(false);
    EXPECT_EQ(effects, (std::vector<int> {24, 20}));
    cursor->Show(false);
    EXPECT_EQ(l->GetAlphaVec()->GetLocalX(), -255);
    cursor->Show(true);
    EXPECT_EQ(l->GetAlphaVec()->GetLocalX(), 255);
}

TEST_F(PuzzlePieces, StarsFlyToTheirSlots)
{
    struct Case {
        bool own;
        int slot;
        int x, y;
        std::vector<int> effects;
    } cases[] = {
        {true, 0, 426, 69, {}},
        {true, 6, 426, 237, {}},
        {true, 7, 510, 0, {9}},
        {false, 3, -191, 153, {}},
        {false, 7, -102, 0, {}},
        {false, 9, -102, 0, {}},
    };
    for (auto const& c : cases) {
        effects.clear();
        ZRef<CPuzzleStarCtrl> star = new CPuzzleStarCtrl();
        ASSERT_TRUE(star->Launch(c.own, c.slot, 2, 4, board));
        EXPECT_EQ(star->TargetX(), c.x);
        EXPECT_EQ(star->TargetY(), c.y);
        EXPECT_EQ(star->Enemy(), !c.own);
        IOBPaneLayer* l = star->PieceLayer();
        EXPECT_EQ(X(l), 62);
        EXPECT_EQ(Y(l), 124);
        EXPECT_EQ(l->GetWidth(), 20);
        At(20); // the flight starts
        EXPECT_TRUE(l->GetPosVec()->HasMover());
        At(20 + 1310);
        EXPECT_EQ(effects, c.effects);
        EXPECT_EQ(l->GetAlphaVec()->GetLocalX(), -255);
        At(20 + 1600);
        EXPECT_EQ(X(l), c.x);
        EXPECT_EQ(Y(l), c.y);
        base = COBGraph::Instance()->GetClock();
    }
}

} // namespace
