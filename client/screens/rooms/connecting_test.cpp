// The connecting popup on the sample layout: the dots outside nation 7,
// the countdown in it, and the main bar enabled again on close.
#include "client/screens/rooms/connecting.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Drives the popup by calling OnUpdate and OnTimer directly, so ninety seconds of countdown pass
// without waiting. The tests compare the complete text, this fixed part plus dots or seconds, and
// then the state of the main bar. Nation and dot counter have to be set before the calls that read
// them.
constexpr char16_t kWait[] = u"경기에 접속하고 있습니다. 잠시만 기다려 주세요.\n";

class connecting_Dialog : public LobbySuite {
protected:
    ZRef<CConnectingDialog> Open()
    {
        ZRef<CConnectingDialog> d = new CConnectingDialog(pm->GetRoot());
        EXPECT_TRUE(d->Create());
        return d;
    }
    static std::u16string Text(CConnectingDialog* d) { return d->GetChild<CTxtCtrl>(kConnectingTextChild)->GetText(); }
};

TEST_F(connecting_Dialog, DotsGrowFromOneToSixShowSixTwiceAndStartOver)
{
    // The counter is static and may have been moved by another test, so it is put back to the
    // one-dot row.
    CConnectingDialog::DotCounter() = 0;
    ZRef<CConnectingDialog> d = Open();
    EXPECT_EQ(d->WaitText(), kWait);
    char16_t const* const rows[] = {u".     ", u"..    ", u"...   ", u"....  ", u"..... ",
                                    u"......", u"......", u".     ", u"..    "};
    for (char16_t const* row : rows) {
        d->OnUpdate();
        EXPECT_EQ(Text(d.get()), std::u16string(kWait) + row);
    }
    // The counter is the process's: a second popup goes on from it.
    ZRef<CConnectingDialog> other = Open();
    // The nine updates above used 0 to 6, then 0 and 1, so the counter stands at 2 and this update
    // draws three dots.
    other->OnUpdate();
    EXPECT_EQ(Text(other.get()), std::u16string(kWait) + u"...   ");
    other->Close();
    d->Close();
}

TEST_F(connecting_Dialog, NationSevenCountsDownFromNinetyAndNeverShowsDots)
{
    // Must come before Open, because the dialog chooses between countdown and dots in its first
    // update.
    host.nation = 7;
    ZRef<CConnectingDialog> d = Open();
    EXPECT_EQ(Text(d.get()), std::u16string(kWait) + u"90초");
    d->OnUpdate();
    EXPECT_EQ(Text(d.get()), std::u16string(kWait) + u"90초") << "no dots";
    d->OnTimer(kConnectingTimer, 0);
    EXPECT_EQ(Text(d.get()), std::u16string(kWait) + u"89초");
    // One tick has already been taken, so the 89 here bring the count from 89 to 0.
    for (int i = 1; i < 90; ++i)
        d->OnTimer(kConnectingTimer, 0);
    EXPECT_EQ(d->SecondsLeft(), 0);
    EXPECT_EQ(Text(d.get()), std::u16string(kWait) + u"0초");
    d->OnTimer(kConnectingTimer, 0);
    EXPECT_EQ(Text(d.get()), std::u16string(kWait) + u"0초") << "stopped at 0";
    // The last tick still lowers the field, but the text is not rewritten.
    EXPECT_EQ(d->SecondsLeft(), -1);
    d->Close();
}

TEST_F(connecting_Dialog, TheMainBarIsDisabledWhileOpenAndEnabledAgainOnClose)
{
    CMainBar* bar = CMainBar::GetInstance();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->IsEnabled());
    ZRef<CConnectingDialog> d = Open();
    EXPECT_FALSE(bar->IsEnabled());
    EXPECT_EQ(d->Close(), 1) << "never vetoed";
    EXPECT_TRUE(bar->IsEnabled());
}

} // namespace
