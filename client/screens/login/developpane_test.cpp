// The credits screen: its four columns filled, the scroll of 15 pixels a
// second, and the back button that returns to the previous screen and puts
// the columns back at the bottom.
#include "client/screens/login/developpane.h"

#include "client/screens/login/option_test_support.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"

namespace {

class credits_Screen : public GraphSuite {
protected:
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles());
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        SetSlideFramePump([this] { clock.Advance(125); });
        SetCtrlEffectPlayer([](int) {});
        RegisterDevelopPane();
        lobby = new CPartedPane();
        ASSERT_TRUE(lobby->Create(pm->GetRoot(), {0, 0, 1024, 708}, 0, -1, 0));
    }
    void TearDown() override
    {
        RegisterMainScreenSwitch(EMainScreen::Develop, nullptr, nullptr);
        SetSlideFramePump(nullptr);
        SetCtrlEffectPlayer(nullptr);
        lobby = nullptr;
        DeletePaneSingletons();
        region.reset();
    }
    static int Y(CPane* credits, int child)
    {
        int x = 0, y = 0;
        credits->GetChildByIndex(child)->GetPosition(x, y);
        return y;
    }
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<CPartedPane> lobby;
    TestClock clock;
};

TEST_F(credits_Screen, ScrollsFifteenPixelsASecondAndStartsAgainAtTheBottom)
{
    auto* credits = static_cast<CDevelopPane*>(SwitchToMainScreen(EMainScreen::Develop));
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(credits->GetChildByIndex(kDevelopTitle)->IsVisible());
    // The columns in writing order 6, 4, 7, 5.
    EXPECT_EQ(credits->GetChild<CTxtCtrl>(6)->GetText().substr(0, 2), u"기획");
    EXPECT_EQ(credits->GetChild<CTxtCtrl>(4)->GetText().substr(0, 4), u"프로그램");
    EXPECT_EQ(Y(credits, 4), kCreditsStartYFirst);
    EXPECT_EQ(Y(credits, 6), kCreditsStartYSecond);
    credits->StartScroll();
    for (int step = 1; step <= 3; ++step) {
        credits->OnTimer(kCreditsScrollTimer, 0);
        clock.Advance(kCreditsStepMs);
        EXPECT_EQ(Y(credits, 4), kCreditsStartYFirst - 15 * step) << step;
        EXPECT_EQ(Y(credits, 5), kCreditsStartYFirst - 15 * step) << step;
        EXPECT_EQ(Y(credits, 7), kCreditsStartYSecond - 15 * step) << step;
    }
    // Back: the previous screen again, the columns at the bottom.
    ZRef<CPaneID> back = CPaneID::Make({kDevelopBack});
    EXPECT_EQ(credits->OnChildBtnClicked(back.get(), 0), 1);
    EXPECT_EQ(GetMainScreen(pm->GetRoot()), lobby.get());
    EXPECT_EQ(Y(credits, 4), kCreditsStartYFirst);
    EXPECT_EQ(Y(credits, 5), kCreditsStartYFirst);
    EXPECT_EQ(Y(credits, 6), kCreditsStartYSecond);
    EXPECT_EQ(Y(credits, 7), kCreditsStartYSecond);
    // The next visit reuses the kept screen, from the bottom.
    auto* again = static_cast<CDevelopPane*>(SwitchToMainScreen(EMainScreen::Develop));
    EXPECT_EQ(again, credits);
    EXPECT_EQ(Y(again, 4), kCreditsStartYFirst);
}

} // namespace
