// The controls page: the configurations each device offers, the sub-page
// that shows, the restore-defaults buttons, the pad's lists, the input
// method held while the key pages show, and the mouse play help.
#include "client/screens/login/option_test_support.h"

#include "client/screens/login/controllerpage.h"
#include "client/screens/login/keysetting.h"

namespace {

// Exercises the controls page through the whole options screen: each test sets the saved options,
// opens the screen, acts on its panes and then reads the live options or the panes back. The
// helpers open the controls tab for a given device and kind and report which sub-page is visible.
// Because the saved options are taken up on opening, later changes in a test go to the live
// options, followed by UpdateAll when the panes must react. Tests that loop over cases close the
// screen after each one, so the next case starts from its own saved values.
class controller_Page : public OptionScreenSuite {
protected:
    // Device and kind must be saved before Open. A null result means the screen did not open, so
    // callers assert on it before use.
    CPane* OpenController(std::uint32_t device, std::uint32_t kind)
    {
        Saved().controlDevice = device;
        Saved().controlScheme = kind;
        if (!Open())
            return nullptr;
        Screen()->GetChild<CSelCtrlBase>(kOptionTabs)->SelectItem(1, 1, 0);
        return Page(kOptionController);
    }
    // Returns the page index when exactly one sub-page is visible, and -2 when none or several
    // are, so a doubled or blank page cannot pass for a valid one.
    static int ShownPage(CPane* controller)
    {
        int shown = -1, count = 0;
        for (int p = kControllerKeyboard; p <= kControllerPad; ++p)
            if (controller->GetChildByIndex(p)->IsVisible()) {
                shown = p;
                ++count;
            }
        return count == 1 ? shown : -2;
    }
};

// Covers both the texts in the list and the page chosen for each pair of device and kind,
// including a pair that does not agree.
TEST_F(controller_Page, EachDeviceOffersItsConfigurations)
{
    struct Case {
        std::uint32_t device, kind;
        std::vector<std::u16string> kinds;
        int page;
    } const cases[] = {
        {0, 0, {u"키보드(Original)", u"키보드(New)"}, kControllerKeyboard},
        {0, 1, {u"키보드(Original)", u"키보드(New)"}, kControllerKeyboard},
        {1, 2, {u"마우스(Original)"}, kControllerMouse},
        // The mouse with another kind shows the pad page.
        {1, 0, {u"마우스(Original)"}, kControllerPad},
        {2, 3, {u"게임패드(Original)", u"게임패드(New)"}, kControllerPad},
    };
    for (Case const& c : cases) {
        CPane* controller = OpenController(c.device, c.kind);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(Texts(controller->GetChild<CComboCtrl>(kControllerKinds)), c.kinds) << c.device << "/" << c.kind;
        EXPECT_EQ(ShownPage(controller), c.page) << c.device << "/" << c.kind;
        Screen()->Close();
    }
}

// Each case names the entry to pick and the variants and kind expected afterwards. In the last
// one, device 2 with kind 3 and entry 1 must give pad.keyConfig 1 and kind 4, with the keyboard
// and mouse variants still 0.
TEST_F(controller_Page, ChoosingAConfigurationStoresVariantAndKind)
{
    struct Case {
        std::uint32_t device, kind;
        int entry;
        std::uint32_t keyboard, mouse, pad, newKind;
    } const cases[] = {
        {0, 0, 1, 1, 0, 0, 1},
        {0, 1, 0, 0, 0, 0, 0},
        {2, 4, 0, 0, 0, 0, 3},
        {2, 3, 1, 0, 0, 1, 4},
    };
    for (Case const& c : cases) {
        Saved().keyboard.keyConfig = Saved().mouse.keyConfig = 0;
        // Kind 4 is the pad's second variant, so its keyConfig starts at 1 to agree with it.
        Saved().pad.keyConfig = c.kind == 4 ? 1 : 0;
        CPane* controller = OpenController(c.device, c.kind);
        ASSERT_NE(controller, nullptr);
        auto* kinds = controller->GetChild<CComboCtrl>(kControllerKinds);
        // Clears the selection first. In the second case keyConfig 0 has already selected entry 0
        // while the kind is 1, so picking entry 0 would otherwise be no change.
        kinds->SetCurSel(-1, 0);
        kinds->SetCurSel(c.entry, 1);
        EXPECT_EQ(Live().keyboard.keyConfig, c.keyboard) << c.device << "/" << c.entry;
        EXPECT_EQ(Live().mouse.keyConfig, c.mouse) << c.device << "/" << c.entry;
        EXPECT_EQ(Live().pad.keyConfig, c.pad) << c.device << "/" << c.entry;
        EXPECT_EQ(Live().controlScheme, c.newKind) << c.device << "/" << c.entry;
        Screen()->Close();
    }
}

// Every device starts with a changed key, so a reset that reached too far would show up in another
// device's values.
TEST_F(controller_Page, RestoreDefaultsTouchesOnlyItsDevice)
{
    Saved().keyboard.keyConfig = 1;
    Saved().keyboard.sets[0][0] = 'P';
    Saved().keyboard.switchLevel = 9;
    Saved().mouse.sets[0][6] = 'X';
    Saved().pad.sets[0][0] = 7;
    CPane* controller = OpenController(0, 1);
    ASSERT_NE(controller, nullptr);
    Click(controller->GetChildByIndex(kControllerKeyboard), {kKeyboardDefaults});
    EXPECT_EQ(Live().keyboard.sets[0][0], 'S');
    EXPECT_EQ(Live().keyboard.switchLevel, 4);
    // The New variant stays chosen for kind 1.
    EXPECT_EQ(Live().keyboard.keyConfig, 1u);
    EXPECT_EQ(Live().mouse.sets[0][6], 'X');
    EXPECT_EQ(Live().pad.sets[0][0], 7);
    // The mouse page is hidden while the keyboard is chosen; the click goes to its button
    // directly, as it does for the pad below.
    Click(controller->GetChildByIndex(kControllerMouse), {kMouseDefaults});
    EXPECT_EQ(Live().mouse.sets[0][6], 'Q');
    EXPECT_EQ(Live().pad.sets[0][0], 7);
    // The keyboard is back at its default by now, so it is changed again; otherwise the pad's
    // button could reset it unnoticed.
    Live().keyboard.sets[0][0] = 'P';
    Click(controller->GetChildByIndex(kControllerPad), {kPadDefaults});
    EXPECT_EQ(Live().pad.sets[0][0], 0);
    EXPECT_EQ(Live().keyboard.sets[0][0], 'P');
    EXPECT_EQ(Live().mouse.sets[0][6], 'Q');
}

TEST_F(controller_Page, PadListsAndTheSwitchLevelGauge)
{
    Saved().pad.vibration = 1;
    Saved().pad.playerSwitch = 0;
    CPane* controller = OpenController(2, 3);
    ASSERT_NE(controller, nullptr);
    CPane* pad = controller->GetChildByIndex(kControllerPad);
    auto* vibration = pad->GetChild<CComboCtrl>(kPadVibration);
    auto* playerSwitch = pad->GetChild<CComboCtrl>(kPadPlayerSwitch);
    EXPECT_EQ(Texts(vibration), (std::vector<std::u16string> {u"켜짐", u"꺼짐"}));
    EXPECT_EQ(Texts(playerSwitch), (std::vector<std::u16string> {u"아날로그", u"디지털"}));
    // The saved value 1 selects the second entry, which is off.
    EXPECT_EQ(SelectedText(vibration), u"꺼짐");
    // With 1 as the second argument the choice reaches PPad::OnChildSelChanged, which stores it.
    playerSwitch->SetCurSel(1, 1);
    EXPECT_EQ(Live().pad.playerSwitch, 1u);
    auto* list = pad->GetChild<CKeyListBase>(kSubPageKeyList);
    PGuage* gauge = list->Gauge();
    ASSERT_NE(gauge, nullptr);
    // One step down on the gauge travels as a menu command through the key list to the pad page.
    Click(gauge, {kGaugeMinus});
    EXPECT_EQ(Live().pad.switchLevel, 3);
    // Drawn 9 pixels above its layout place (y -36 in the sample), however
    // often the page refreshes.
    pad->UpdateAll();
    pad->UpdateAll();
    // The expected place is -45. If each refresh moved the gauge again, another 9 pixels would be
    // added each time, giving -54 after one more.
    EXPECT_EQ(gauge->GetLayer()->GetPosVec()->GetLocalY(), -36 - 9);
}

// Follows the conversion mode through the three ways a key page can leave the screen: another tab,
// another device, and closing.
TEST_F(controller_Page, TheKeyPagesHoldTheInputMethodWhileShown)
{
    host.conversion = 1; // Hangul
    Saved().controlDevice = 0;
    Saved().controlScheme = 0;
    ASSERT_NE(Open(), nullptr);
    // The game page shows: the keyboard page is not on the screen.
    EXPECT_EQ(host.conversion, 1u);
    Screen()->GetChild<CSelCtrlBase>(kOptionTabs)->SelectItem(1, 1, 0);
    CPane* controller = Page(kOptionController);
    EXPECT_EQ(host.conversion, 0u);
    // Leaving the tab hides the controls page, not the keyboard page itself, so this covers the
    // sync that PController passes on.
    Screen()->GetChild<CSelCtrlBase>(kOptionTabs)->SelectItem(2, 1, 0);
    EXPECT_EQ(host.conversion, 1u);
    Screen()->GetChild<CSelCtrlBase>(kOptionTabs)->SelectItem(1, 1, 0);
    EXPECT_EQ(host.conversion, 0u);
    // A pad chosen: the keyboard page hides and the mode comes back.
    Live().controlDevice = 2;
    Live().controlScheme = 3;
    // The refresh runs PController::OnUpdate, which hides the keyboard page, and the page's own
    // hide event restores the mode.
    controller->UpdateAll();
    EXPECT_EQ(ShownPage(controller), kControllerPad);
    EXPECT_EQ(host.conversion, 1u);
    // Closing while the keyboard page shows gives the mode back too.
    Live().controlDevice = 0;
    Live().controlScheme = 0;
    controller->UpdateAll();
    EXPECT_EQ(host.conversion, 0u);
    // Here the page is still visible, so the mode comes back through CKeySubPage::OnClose.
    Screen()->Close();
    EXPECT_EQ(host.conversion, 1u);
}

TEST_F(controller_Page, TheMousePlayHelpFillsItsPagesAndIgnoresOtherTabs)
{
    CPane* controller = OpenController(1, 2);
    ASSERT_NE(controller, nullptr);
    CPane* mouse = controller->GetChildByIndex(kControllerMouse);
    EXPECT_EQ(mouse->GetChild<CTxtCtrl>(kMouseHelpLabel)->GetText(), u"마\n우\n스\n\n사\n용\n법\n\n보\n기");
    Click(mouse, {kMouseHelp});
    auto* help = FindPane<POptionMousePlay>(pm->GetRoot(), false);
    ASSERT_NE(help, nullptr);
    auto desc = [&](int page, int box, int line) {
        return help->GetChildByIndex(page)->GetChildByIndex(1)->GetChildByIndex(0)->GetChildByIndex(box + 1)->GetChild<CTxtCtrl>(line);
    };
    // GetText gives the text without its font tags.
    EXPECT_EQ(desc(1, 1, 0)->GetText(), u"[ 숏 패스 ]  왼쪽 버튼 짧게 누르기");
    EXPECT_EQ(desc(3, 3, 7)->GetText(), u"페널티 킥 공격수의 목표 위치 표시");
    EXPECT_EQ(desc(0, 0, 1)->GetText(), u"");
    ZRef<CPaneID> tabs = CPaneID::Make({kMousePlayTabs});
    help->OnChildSelChanged(tabs.get(), 2);
    for (int p = 0; p < kMousePlayPages; ++p)
        EXPECT_EQ(help->GetChildByIndex(p)->IsVisible(), p == 2) << p;
    // There are four pages, so 4 is the first number past the end, and page 2 has to stay.
    help->OnChildSelChanged(tabs.get(), 4);
    EXPECT_TRUE(help->GetChildByIndex(2)->IsVisible());
    Click(help, {kMousePlayClose});
    EXPECT_EQ(FindPane<POptionMousePlay>(pm->GetRoot(), false), nullptr);
}

} // namespace
