// The LP lottery: the step sequence for a won amount in and outside the
// prize table, and the dialog's amount, end and close on the sample layout.
#include "client/screens/shop/lplottery.h"

#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Checks the wheel at three levels: the bare index sequence against digit strings, the dialog
// driven tick by tick through direct OnTimer calls, and the real timer under a clock the test
// moves by hand. This helper turns such a string into indexes, one character each, which works
// because prize indexes run from 0 to 8. The dialog tests share a fixture that loads the sample
// layout and uses the real pictures when a screenshot variable is set.
std::vector<int> Digits(char const* s)
{
    std::vector<int> out;
    for (; *s; ++s)
        out.push_back(*s - '0');
    return out;
}

// The sequences as a Python reference computes them from the offset list:
//   runs = [(0,1),(1,1),...,(7,7),(8,8),(0,1)]
//   [0] + [(o + k) % 9 for o, n in runs for _ in range(n)]
TEST(lplottery_Sequence, ByWonAmountAsPythonComputesIt)
{
    struct Case {
        std::uint32_t won;
        char const* sequence;
    } const cases[] = {
        {100000, "056780123456677880001111222223333333444444445"},
        {5000, "001234567801122334445555666667777777888888880"},
        {100000000, "080123456780011223334444555556666666777777778"},
        // Not a prize: index 9, which turns as index 0 does.
        {12345, "001234567801122334445555666667777777888888880"},
        {0, "001234567801122334445555666667777777888888880"},
    };
    for (Case const& c : cases) {
        const std::vector<int> seq = LpLotterySequence(c.won);
        // One leading step on prize 0 plus the 44 steps of the runs gives 45, so a changed run
        // length shows up here as well as in the digits.
        EXPECT_EQ(seq.size(), std::size_t(kLpLotterySteps));
        EXPECT_EQ(seq, Digits(c.sequence)) << c.won;
    }
}

constexpr char kLotteryShotsVariable[] = "OB2_LOTTERY_SHOTS";

class lplottery_Dialog : public TPackRootSuite<TGrabSuite<kLotteryShotsVariable>> {
protected:
    void SetUp() override
    {
        shots = std::getenv(kLotteryShotsVariable) != nullptr;
        std::map<std::string, std::string> files = TestDialogFiles();
        // Screenshots need the layout with its real pictures; ordinary runs take the variant with
        // test images.
        files["xml/_lplottery.xml"] = shots ? ReadSampleLayout("_lplottery.xml") : SampleLayoutWithTestImages("_lplottery.xml");
        if (shots) {
            AddSamplePictures(files);
            AddSamplePictures(files, "lottery");
            AddSamplePictures(files, "roulette");
        }
        OpenPack(files);
    }
    // Dereferences the cast unchecked, so the child must be a text control of the layout.
    static std::u16string Text(CPane* p, int child) { return dynamic_cast<CTxtCtrl*>(p->GetChildByIndex(child))->GetText(); }
    bool shots = false;
};

TEST_F(lplottery_Dialog, TurnsThenEndsOnThePrizeAndCloses)
{
    ZRef<CLpLotteryDialog> dialog = new CLpLotteryDialog(100000);
    ASSERT_TRUE(dialog->Create());
    std::vector<std::u16string> shown;
    // Calls the handler directly with the wheel's timer id 0, so no time has to pass.
    for (int tick = 0; tick < kLpLotterySteps; ++tick) {
        dialog->OnTimer(0, 0);
        shown.push_back(Text(dialog.get(), kLotteryAmount));
    }
    EXPECT_EQ(shown[0], u"5,000 LP");
    EXPECT_EQ(shown[1], u"100,000 LP");
    // The list for 100,000 starts 0, 5, 6, 7, 8, and index 8 is the largest prize.
    EXPECT_EQ(shown[4], u"100,000,000 LP");
    // Steps 36 to 43 are the run of eight on index 4, the neighbour just before the prize at index
    // 5.
    EXPECT_EQ(shown[36], u"50,000 LP");
    EXPECT_EQ(shown[43], u"50,000 LP") << "eight steps on 50,000";
    EXPECT_EQ(shown[44], u"100,000 LP");
    EXPECT_EQ(dialog->CurrentStep(), -1);
    EXPECT_FALSE(dialog->GetChildByIndex(kLotteryClose)->IsVisible()) << "the 46th interval ends it";
    // The 45th tick set the step to -1; this one takes the ending branch.
    dialog->OnTimer(0, 0);
    EXPECT_FALSE(dialog->GetChildByIndex(kLotteryAmount)->IsVisible());
    EXPECT_TRUE(dialog->GetChildByIndex(kLotteryCongratulation)->IsVisible());
    EXPECT_EQ(Text(dialog.get(), kLotteryCongratulation), u"축하합니다!");
    EXPECT_EQ(Text(dialog.get(), kLotteryResult), u"100,000 LP가 선물함으로 지급됩니다.");
    EXPECT_TRUE(dialog->GetChildByIndex(kLotteryClose)->IsVisible());
    if (shots)
        GrabRoot("lplottery.png");
    // A click is addressed by a path of child indexes; one element means a direct child of the
    // dialog.
    ZRef<CPaneID> close = CPaneID::Make({kLotteryClose});
    dialog->OnChildBtnClicked(close.get(), 0);
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<CLpLotteryDialog>(0, false), nullptr);
}

TEST_F(lplottery_Dialog, AnAmountOutsideTheTableEndsOnTheFirstPrize)
{
    ZRef<CLpLotteryDialog> dialog = new CLpLotteryDialog(777);
    ASSERT_TRUE(dialog->Create());
    // The <= makes 46 ticks: 45 amounts and the one that ends the wheel.
    for (int tick = 0; tick <= kLpLotterySteps; ++tick)
        dialog->OnTimer(0, 0);
    EXPECT_EQ(Text(dialog.get(), kLotteryResult), u"5,000 LP가 선물함으로 지급됩니다.");
}

} // namespace

namespace {
// SetClock takes a plain function, so the time lives in a variable at file level where TimerClock
// can read it.
int g_timerMs = 0;
int TimerClock() { return g_timerMs; }
} // namespace

// The amount steps at the wheel's frame delay (60 ms in the sample layout).
TEST_F(lplottery_Dialog, StepsAtTheWheelsFrameDelay)
{
    g_timerMs = 500;
    // The clock is replaced before Create, since the wheel's timer is set while the dialog is
    // being created and must start at 500.
    CTimerMan::SetClock(&TimerClock);
    ZRef<CLpLotteryDialog> dialog = new CLpLotteryDialog(5000);
    ASSERT_TRUE(dialog->Create());
    // 559 is one millisecond short of the 60 ms frame, so the step must still be 0; the next
    // millisecond makes it due.
    g_timerMs += 59;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(dialog->CurrentStep(), 0);
    g_timerMs += 1;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(dialog->CurrentStep(), 1);
    // Takes the test clock away again so that later tests do not run on it.
    CTimerMan::SetClock(nullptr);
}
