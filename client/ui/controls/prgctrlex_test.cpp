// The cropping progress bar: how much of its own bar image it shows, from
// which end, the cap of the position and the highlight part.
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kRed = 0xffff0000u, kGreen = 0xff00ff00u, kBlue = 0xff0000ffu;

class PrgExTest : public GraphSuite {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> f;
        // 60 pixels: 30 red, then 30 green; the bar is 100 long.
        f["img/p/bar.tga"] = ImageOf(60, 6, [](int x, int) { return x < 30 ? kRed : kGreen; });
        f["img/p/hl.tga"] = Image(100, 6, kBlue);
        f["img/p/bg.tga"] = Image(120, 20, 0xff101010u);
        region = std::make_unique<TextTestRegion>("korea", f);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        DeletePaneSingletons();
        region.reset();
    }
    CPrgCtrlEx* Make(bool reverse)
    {
        CPrgCtrlEx* p = new CPrgCtrlEx();
        std::u16string e = u"<prg x='0' y='0' width='120' height='20' visible='1' imgpath='p\\bg.tga' bar_left='10'"
                           u" bar_top='6' bar_width='100' bar_height='6' imgpath_bar='p\\bar.tga'"
                           u" highlight='p\\hl.tga' max='100' show_text='1' reverse='" +
                           std::u16string(reverse ? u"1" : u"0") + u"'/>";
        CMarkup m(e);
        EXPECT_TRUE(m.FindElem());
        EXPECT_EQ(p->LoadFromXml(m, pm->GetRoot()), 1);
        return p;
    }
    // The bar layer's picture at x.
    static std::uint32_t At(CPrgCtrlEx* p, int x) { return CanvasPixel(p->BarLayer()->GetCanvas(), x, 2); }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
};

} // namespace

TEST_F(PrgExTest, ShowsTheFirstPartOfItsOwnImageNotTiled)
{
    struct Case {
        char const* name;
        bool reverse;
        int pos;
        int fill;
        int x;
        std::uint32_t colour;
    } cases[] = {
        {"a quarter: red up to 24", false, 25, 25, 24, kRed},
        {"a quarter: nothing at 25", false, 25, 25, 25, 0},
        {"half: the image's green part", false, 50, 50, 45, kGreen},
        {"half: nothing after it", false, 50, 50, 50, 0},
        {"beyond the image's width: not tiled", false, 80, 80, 65, 0},
        {"above the maximum: capped", false, 500, 100, 59, kGreen},
        {"-1 reads as unsigned: full", false, -1, 100, 0, kRed},
        {"reversed quarter at the right end", true, 25, 25, 75, kRed},
        {"reversed quarter leaves the left empty", true, 25, 25, 74, 0},
        {"empty", false, 0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        CPrgCtrlEx* p = Make(c.reverse);
        p->SetPos(c.pos);
        EXPECT_EQ(p->Fill(), c.fill) << c.name;
        EXPECT_EQ(At(p, c.x) >> 24 ? At(p, c.x) : 0u, c.colour) << c.name;
        p->Close();
    }
}

TEST_F(PrgExTest, HighlightShowsItsShareAndAnUnchangedPositionKeepsIt)
{
    CPrgCtrlEx* p = Make(false);
    p->SetPos(60);
    p->SetHighlight(20);
    COBGraphCanvas* hl = p->HighlightLayer()->GetCanvas();
    ASSERT_NE(hl, nullptr);
    EXPECT_EQ(CanvasPixel(hl, 19, 2), kBlue) << "20 of 100 of the image's 100 pixels";
    EXPECT_EQ(CanvasPixel(hl, 20, 2) >> 24, 0u);
    p->SetPos(60);
    EXPECT_NE(p->HighlightLayer()->GetCanvas(), nullptr) << "the same position changes nothing";
    p->SetPos(61);
    EXPECT_EQ(p->HighlightLayer()->GetCanvas(), nullptr) << "a new position clears the highlight";
    p->SetRange(50);
    EXPECT_EQ(p->GetMax(), 50);
    EXPECT_EQ(p->Fill(), 100 * 61 / 50);
}
