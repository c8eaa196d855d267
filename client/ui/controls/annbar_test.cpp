// The announcement bar: passes, pauses, interleaving, the queue limit and
// standing still while the main bar is hidden, ticked on a fake clock.
#include "client/ui/controls/annbar.h"

#include "client/ui/controls/controls_test_support.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The tests' clock, in milliseconds. It stands still unless a test moves it, so elapsed time is
// exact however slowly the test runs. It is a global because FakeNow is handed over as a plain
// function pointer, which cannot reach a fixture member.
int g_now = 0;
int FakeNow()
{
    return g_now;
}

// Stands in for the screen's main bar. The two flags are independent, so a test can set up a bar
// that is shown, one that is hidden, and none at all.
struct MainBar : IScreenServices {
    bool exists = true;
    bool visible = true;
    bool HasMainBar() override { return exists; }
    bool IsMainBarVisible() override { return visible; }
};

class Announcements : public GraphSuite {
protected:
    // The clock is replaced before any pane or timer exists, so nothing here reads the real time.
    void SetUp() override
    {
        g_now = 1000;
        CTimerMan::SetClock(&FakeNow);
        region = std::make_unique<TextTestRegion>("korea");
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        CTimerMan::GetInstance();
        SetScreenServices(&bar);
        ann = new CAnnouncementBar();
        CMarkup m(u"<txt x=0 y=0 width=600 height=20 visible=1 font_size=12/>");
        ASSERT_TRUE(m.FindElem());
        ASSERT_EQ(ann->LoadFromXml(m, pm->GetRoot()), 1);
    }
    void TearDown() override
    {
        // The control's reference goes before the pane singletons are deleted. The services
        // pointer is cleared too, because it points at a member of this fixture, which is about to
        // be destroyed.
        ann = nullptr;
        SetScreenServices(nullptr);
        DeletePaneSingletons();
        CTimerMan::SetClock(nullptr);
        region.reset();
    }
    // Moves the clock by one period and then calls the handler directly, so the handler finds 200
    // ms gone by and no timer dispatch is involved.
    void Tick()
    {
        g_now += kAnnouncementPeriodMs;
        ann->OnTimer(kAnnouncementTimer, 0);
    }
    // Gives the first notice with this text, or null once it has finished or was never queued. The
    // pointer leads into a std::list, so it stays valid while other notices come and go, but not
    // after its own notice is removed.
    SNotifyData const* Find(std::u16string const& text)
    {
        for (SNotifyData const& n : ann->Notices())
            if (n.text == text)
                return &n;
        return nullptr;
    }
    // Whether anything is drawn on the bar.
    bool Drawn()
    {
        COBGraphCanvas* c = ann->GetLayer()->GetCanvas();
        for (int y = 0; y < c->GetHeight(); ++y)
            for (int x = 0; x < c->GetWidth(); ++x)
                if (AlphaAt(c, x, y))
                    return true;
        return false;
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    MainBar bar;
    ZRef<CAnnouncementBar> ann;
};

TEST_F(Announcements, APassTakesTheBarAndTheTextAtTenPixelsATick)
{
    ann->AddNotice(u"공지 사항 하나", 1, 0);
    int textWidth = Find(u"공지 사항 하나")->textWidth;
    ASSERT_GT(textWidth, 20);
    int ticks = 0;
    // The cap of 1000 ends the loop even if the notice never leaves the queue. For a text 45
    // pixels wide the expected count is 645 / 10 = 64, plus 1, so 65 ticks.
    while (Find(u"공지 사항 하나") && ticks < 1000) {
        Tick();
        ++ticks;
    }
    // (600 + width) / 10 ticks draw it, the next one ends the pass.
    EXPECT_EQ(ticks, (600 + textWidth) / 10 + 1);
}

TEST_F(Announcements, TheFirstTickDrawsAtTheRightEdge)
{
    ann->AddNotice(u"가나다라마바사", 1, 0);
    for (int k = 0; k < 3; ++k)
        Tick();
    COBGraphCanvas* c = ann->GetLayer()->GetCanvas();
    // Starts at the canvas width, so a blank canvas does not pass for a text at the left edge.
    // Three ticks move the text 3 * 10 = 30 pixels, hence the lower bound of 570.
    int leftmost = c->GetWidth();
    for (int y = 0; y < c->GetHeight(); ++y)
        for (int x = 0; x < c->GetWidth(); ++x)
            if (AlphaAt(c, x, y))
                leftmost = std::min(leftmost, x);
    EXPECT_GE(leftmost, 600 - 30);
    EXPECT_LT(leftmost, 600);
}

TEST_F(Announcements, FurtherPassesWaitTheirPause)
{
    ann->AddNotice(u"abc", 3, 5000);
    // The pointer may be held through both loops because three passes keep the notice queued well
    // beyond the first.
    SNotifyData const* n = Find(u"abc");
    int ticks = 0;
    while (n->passesDone == 0)
        Tick(), ++ticks;
    int idle = 0;
    while (n->offset == 0)
        Tick(), ++idle;
    // 25 ticks of 200 ms: the second pass moves on the tick that completes
    // the 5000 ms.
    EXPECT_EQ(idle, 25);
    EXPECT_EQ(n->passesDone, 1);
}

TEST_F(Announcements, LaterPassesScrollBesideTheFirstPassOfTheNext)
{
    ann->AddNotice(u"A", 3, 0);
    ann->AddNotice(u"B", 1, 0);
    SNotifyData const* a = Find(u"A");
    SNotifyData const* b = Find(u"B");
    // A's first pass alone.
    while (a->passesDone == 0) {
        Tick();
        EXPECT_EQ(b->offset, 0);
    }
    // Then B's first pass and A's second together.
    Tick();
    // A has no pause, so its second pass moves on the very tick on which B starts its first.
    EXPECT_EQ(a->offset, 10);
    EXPECT_EQ(b->offset, 10);
    while (Find(u"B"))
        Tick();
    // B is gone; A goes on alone to its end.
    while (Find(u"A"))
        Tick();
    EXPECT_TRUE(ann->Notices().empty());
}

TEST_F(Announcements, TheQueueHoldsAtMostSixtyFive)
{
    // The texts repeat after ten notices, so this also shows that equal texts are queued
    // separately and each counts towards the limit.
    for (int k = 0; k < 66; ++k)
        ann->AddNotice(u"n" + std::u16string(1, static_cast<char16_t>(u'0' + k % 10)), 1, 0);
    EXPECT_EQ(ann->Notices().size(), 65u);
    ann->AddNotice(u"seven", 7, 0);
    EXPECT_EQ(ann->MostPasses(), 3) << "a dropped notice changes nothing";
    ann->Clear();
    ann->AddNotice(u"seven", 7, 0);
    EXPECT_EQ(ann->MostPasses(), 7);
}

TEST_F(Announcements, StillAndBlankWhileTheMainBarIsHidden)
{
    ann->AddNotice(u"abc", 1, 0);
    Tick();
    EXPECT_TRUE(Drawn());
    bar.visible = false;
    for (int k = 0; k < 5; ++k)
        Tick();
    // Five hidden ticks leave the offset at the 10 pixels of the first one, and the drawing is
    // cleared as well.
    EXPECT_EQ(Find(u"abc")->offset, 10);
    EXPECT_FALSE(Drawn());
    // Without a main bar the bar scrolls.
    bar.exists = false;
    Tick();
    // The visible flag is still false here, so a missing bar counts for more than a hidden one.
    EXPECT_EQ(Find(u"abc")->offset, 20);
    EXPECT_TRUE(Drawn());
}

} // namespace
