// The regional login dialog on the sample layout: length rules, the typing
// limit and the close button's quit request.
#include "client/ui/common/cnlogindlg.h"

#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

int g_quits = 0;
int g_clock = 1000;

class CNLoginDialog : public GraphSuite {
protected:
    void SetUp() override
    {
        auto files = TestDialogFiles();
        files["xml/_cnlogin.xml"] = SampleLayoutWithTestImages("_cnlogin.xml");
        region = std::make_unique<TextTestRegion>("china", files);
        pm = CPaneMan::GetInstance();
        pm->SetClock([] { return static_cast<DWORD>(g_clock); });
        pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        g_quits = 0;
        COBCNLoginDlg::SetQuitForTesting([] { ++g_quits; });
        dlg = new COBCNLoginDlg();
        ASSERT_TRUE(dlg->OnCreate(pm->GetRoot()));
        dlg->SetFocus();
    }
    void TearDown() override
    {
        COBCNLoginDlg::SetQuitForTesting(nullptr);
        dlg = nullptr;
        DeletePaneSingletons();
        region.reset();
    }
    CEditCtrl* Edit(int child) { return dlg->GetChild<CEditCtrl>(child); }
    bool ConfirmEnabled() { return dlg->GetChildByIndex(kCNLoginConfirm)->IsEnabled() != 0; }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<COBCNLoginDlg> dlg;
};

TEST_F(CNLoginDialog, ConfirmNeedsBothFieldsWithinThreeToFifty)
{
    ASSERT_TRUE(Edit(kCNLoginAccount));
    ASSERT_TRUE(Edit(kCNLoginPassword));
    EXPECT_FALSE(ConfirmEnabled()) << "disabled at the start";
    EXPECT_EQ(Edit(kCNLoginAccount)->MaxText(), 50);
    EXPECT_EQ(Edit(kCNLoginPassword)->MaxText(), 50);
    struct Case {
        char const* name;
        std::u16string account, password;
        bool confirm;
    } const cases[] = {
        {"two and three", u"ab", u"pwd", false},
        {"two and fifty", u"ab", std::u16string(50, u'p'), false},
        {"three and three", u"abc", u"pwd", true},
        {"three and two", u"abc", u"pw", false},
        {"fifty and fifty", std::u16string(50, u'a'), std::u16string(50, u'p'), true},
        {"Chinese letters count one each", u"\u7528\u6237\u540d", u"\u5bc6\u7801\u5bc6", true},
        {"empty account", u"", u"pwd", false},
    };
    for (auto const& c : cases) {
        Edit(kCNLoginAccount)->SetText(c.account, 0);
        Edit(kCNLoginPassword)->SetText(c.password, 0);
        EXPECT_EQ(ConfirmEnabled(), c.confirm) << c.name;
        EXPECT_EQ(dlg->Account(), c.account) << c.name;
        EXPECT_EQ(dlg->Password(), c.password) << c.name;
    }
}

TEST_F(CNLoginDialog, AFiftyFirstCharacterCannotBeTyped)
{
    CEditCtrl* account = Edit(kCNLoginAccount);
    account->SetFocus();
    for (int i = 0; i < 51; ++i)
        pm->OnWindowMessage(WM_CHAR, u'a' + i % 26, 0);
    EXPECT_EQ(account->GetText().size(), 50u);
    EXPECT_EQ(dlg->Account().size(), 50u);
}

TEST_F(CNLoginDialog, CloseButtonRequestsTheClientsEnd)
{
    CBtnCtrl* close = dlg->CloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetText(), u"게임 종료");
    // Another button asks nothing.
    PANERECT r = dlg->GetChildByIndex(6)->GetRectOnRoot();
    auto click = [this](PANERECT const& at) {
        int x = at.left + 2, y = at.top + 2;
        pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        g_clock += 1000;
    };
    click(r);
    EXPECT_EQ(g_quits, 0);
    click(close->GetRectOnRoot());
    EXPECT_EQ(g_quits, 1);
}

} // namespace
