// The key rows of the controls page: capture, blink, refusal of unnamed
// keys, the exchange of two keys, the keys the left/right and numeric-pad
// scan codes name, one waiting row at a time, and pad buttons from an SDL
// virtual joystick.
#include "client/screens/login/option_test_support.h"

#include "client/screens/login/controllerpage.h"
#include "client/screens/login/keysetting.h"
#include "platform/window/controllers.h"
#include "platform/window/window.h"

namespace {

// Drives the rows as a user would: options are saved first, the screen is opened on them, and keys
// go in as window messages.
class keys_Rows : public OptionScreenSuite {
protected:
    // The controls page of a device, open.
    CKeyListBase* OpenList(int device)
    {
        // The device and scheme have to be saved before Open, which builds the screen from them.
        // The keyboard uses scheme 0, the mouse 2 and the pad 3.
        Saved().controlDevice = static_cast<std::uint32_t>(device == kControllerPad ? 2 : device);
        Saved().controlScheme = device == kControllerKeyboard ? 0 : device == kControllerMouse ? 2 : 3;
        if (!Open())
            return nullptr;
        Screen()->GetChild<CSelCtrlBase>(kOptionTabs)->SelectItem(1, 1, 0);
        CPane* sub = Page(kOptionController)->GetChildByIndex(device);
        return sub ? sub->GetChild<CKeyListBase>(kSubPageKeyList) : nullptr;
    }
    // Null for a row that binds nothing, such as a PMouseItem.
    CKeyRowBase* Row(CKeyListBase* list, int r) { return dynamic_cast<CKeyRowBase*>(list->RowAt(r)); }
    // Checks the button with notification, so the row's OnChildCheckChanged starts the wait as a
    // click would.
    static void Wait(CKeyRowBase* row) { row->GetChild<CRawBtnCtrl>(kKeyRowCapture)->SetCheck(1, 1); }
    std::u16string KeyText(CKeyRowBase* row) { return row->GetChild<CTxtCtrl>(kKeyRowName)->GetText(); }
    // A key through the window, with SDL's scan code where the message has it.
    void Press(int vk, int scancode = 0, bool sys = false)
    {
        // The low bits hold a repeat count of 1 and bits 16 to 23 the scan code, where
        // BindableKeyOf looks for it. The default scan code 0 makes the row use the virtual-key
        // code.
        const LPARAM lp = 1 | (static_cast<LPARAM>(scancode & 0xFF) << 16);
        pm->OnWindowMessage(sys ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), lp);
        // Bits 30 and 31 mark a key that was down and is now released.
        pm->OnWindowMessage(sys ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), lp | (3L << 30));
    }
};

TEST_F(keys_Rows, BindingAHeldKeyExchangesTheTwoAndLeavesTheOtherSet)
{
    CKeyListBase* list = OpenList(kControllerKeyboard);
    ASSERT_NE(list, nullptr);
    CKeyRowBase* pass = Row(list, 0);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->GetChild<CTxtCtrl>(kKeyRowLabel)->GetText(), u"패스 / 선수 선택");
    EXPECT_EQ(KeyText(pass), u"S");
    // A copy of the second set, compared at the end to show that binding in the first set does not
    // touch it.
    std::uint8_t other[kKeySlots];
    std::copy(Live().keyboard.sets[1], Live().keyboard.sets[1] + kKeySlots, other);

    Wait(pass);
    EXPECT_TRUE(pass->IsWaiting());
    Press('W');
    EXPECT_FALSE(pass->IsWaiting());
    // Row 0 held S and row 1 held W. After the press slot 0 has W and slot 1 has S, so no key is
    // lost or bound twice.
    EXPECT_EQ(Live().keyboard.sets[0][0], 'W');
    EXPECT_EQ(Live().keyboard.sets[0][1], 'S');
    EXPECT_EQ(KeyText(pass), u"W");
    EXPECT_EQ(KeyText(Row(list, 1)), u"S");
    EXPECT_TRUE(std::equal(other, other + kKeySlots, Live().keyboard.sets[1]));

    // The key the row holds already: nothing moves.
    std::uint8_t before[kKeySlots];
    // Binding W again to the row that now holds it must neither move a key nor raise the refusal
    // box.
    std::copy(Live().keyboard.sets[0], Live().keyboard.sets[0] + kKeySlots, before);
    Wait(pass);
    Press('W');
    EXPECT_TRUE(std::equal(before, before + kKeySlots, Live().keyboard.sets[0]));
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(keys_Rows, KeysWithoutANameAreRefusedAndEndTheWait)
{
    CKeyListBase* list = OpenList(kControllerKeyboard);
    ASSERT_NE(list, nullptr);
    CKeyRowBase* row = Row(list, 3);
    // The last value, VK_F1 + 11, is F12.
    for (int vk : {int(VK_RETURN), int(VK_ESCAPE), int('1'), int(VK_F1), int(VK_F1) + 11}) {
        // Emptied on each pass, so the count of 1 below belongs to this key alone.
        host.boxes.clear();
        std::uint8_t before[kKeySlots];
        std::copy(Live().keyboard.sets[0], Live().keyboard.sets[0] + kKeySlots, before);
        Wait(row);
        Press(vk);
        ASSERT_EQ(host.boxes.size(), 1u) << vk;
        EXPECT_EQ(host.boxes[0], u"사용할 수 없는 키입니다.") << vk;
        EXPECT_FALSE(row->IsWaiting()) << vk;
        // The refusal must come before anything is written to the set.
        EXPECT_TRUE(std::equal(before, before + kKeySlots, Live().keyboard.sets[0])) << vk;
    }
}

TEST_F(keys_Rows, LeftRightAndPadKeysBindByTheirScanCode)
{
    // SDL's scan codes: the left and right Ctrl, Alt and GUI keys, keypad 1
    // (with Num Lock off its message says End) and keypad 0.
    struct Case {
        // sys is set for the Alt keys, which Windows reports as WM_SYSKEYDOWN. Shift is expected
        // under its plain name even with the right key's scan code, and Q shows an ordinary key
        // going through unchanged.
        int vk, scancode;
        bool sys;
        char16_t const* name;
    } const cases[] = {
        {VK_CONTROL, 224, false, u"LCTRL"}, {VK_CONTROL, 228, false, u"RCTRL"}, {VK_MENU, 226, true, u"LALT"},
        {VK_MENU, 230, true, u"RALT"},     {VK_LWIN, 227, false, u"LWIN"},    {VK_RWIN, 231, false, u"RWIN"},
        {VK_END, 89, false, u"NUM1"},      {VK_INSERT, 98, false, u"NUM0"},   {VK_SHIFT, 229, false, u"SHIFT"},
        {'Q', 20, false, u"Q"},
    };
    CKeyListBase* list = OpenList(kControllerKeyboard);
    ASSERT_NE(list, nullptr);
    // One row takes all the keys in turn, so each case replaces the key bound by the one before.
    CKeyRowBase* row = Row(list, 5);
    for (Case const& c : cases) {
        Wait(row);
        Press(c.vk, c.scancode, c.sys);
        EXPECT_TRUE(host.boxes.empty()) << platform::Utf16ToUtf8(c.name);
        EXPECT_EQ(KeyText(row), c.name);
        // Checks the stored byte through its name, apart from the text that the row displays.
        EXPECT_EQ(GetKeyName(Live().keyboard.sets[0][5]), c.name);
    }
}

TEST_F(keys_Rows, OneRowWaitsAtATimeAndItsNameBlinks)
{
    CKeyListBase* list = OpenList(kControllerKeyboard);
    ASSERT_NE(list, nullptr);
    CKeyRowBase* first = Row(list, 0);
    CKeyRowBase* second = Row(list, 1);
    // Starting the second wait has to end the first and leave the first row's name visible.
    Wait(first);
    Wait(second);
    EXPECT_FALSE(first->IsWaiting());
    EXPECT_TRUE(first->GetChildByIndex(kKeyRowName)->IsVisible());
    EXPECT_TRUE(second->IsWaiting());
    // The name blinks every 300 ms (on a clock of the test's own).
    static int now = 0;
    CTimerMan::SetClock([] { return now; });
    CPane* name = second->GetChildByIndex(kKeyRowName);
    // Waiting on the first row ends the second row's wait, and the next line starts it afresh. Its
    // timer therefore counts from 0 on the test's clock.
    Wait(first);
    Wait(second);
    auto at = [](int ms) {
        now = ms;
        CTimerMan::GetInstance()->Tick();
    };
    // One millisecond before each step nothing has changed yet; at 300 the name goes and at 600 it
    // returns.
    at(299);
    EXPECT_TRUE(name->IsVisible());
    at(300);
    EXPECT_FALSE(name->IsVisible());
    at(599);
    EXPECT_FALSE(name->IsVisible());
    at(600);
    EXPECT_TRUE(name->IsVisible());
    // The test's clock is taken out again so that it does not outlive this test.
    CTimerMan::SetClock(nullptr);
    // Only the waiting row blinks.
    EXPECT_TRUE(first->GetChildByIndex(kKeyRowName)->IsVisible());
    // The key goes to the waiting row only.
    Press('E');
    // The second row held the capture, so slot 1 takes E while slot 0 keeps its S.
    EXPECT_EQ(Live().keyboard.sets[0][1], 'E');
    EXPECT_EQ(Live().keyboard.sets[0][0], 'S');
    // Unchecking by hand ends the wait and shows the name.
    Wait(second);
    // One tick by hand hides the name, so the uncheck that follows has something to restore.
    second->OnTimer(kKeyBlinkTimer, 0);
    second->GetChild<CRawBtnCtrl>(kKeyRowCapture)->SetCheck(0, 1);
    EXPECT_TRUE(second->GetChildByIndex(kKeyRowName)->IsVisible());
    // Several waits have started and ended by now; none may have left a capture behind.
    EXPECT_TRUE(static_cast<CCaptureParentPane*>(pm->GetRoot())->Captures().size() <= 1);
}

TEST_F(keys_Rows, TheOtherVariantShowsItsOwnLabelsAndKeys)
{
    // Saved before the screen opens, so that the second set has a key that tells it from the
    // first.
    Saved().keyboard.sets[1][0] = 'K';
    CKeyListBase* list = OpenList(kControllerKeyboard);
    ASSERT_NE(list, nullptr);
    auto* kinds = Page(kOptionController)->GetChild<CComboCtrl>(kControllerKinds);
    // Selecting with notification lets the page change the live options, after which the list
    // moves its rows to variant 1.
    kinds->SetCurSel(1, 1);
    EXPECT_EQ(Live().keyboard.keyConfig, 1u);
    EXPECT_EQ(Live().controlScheme, 1u);
    EXPECT_EQ(Row(list, 0)->GetChild<CTxtCtrl>(kKeyRowLabel)->GetText(), u"패스 / 약한 태클");
    EXPECT_EQ(KeyText(Row(list, 0)), u"K");
    EXPECT_EQ(Row(list, 5)->GetChild<CTxtCtrl>(kKeyRowLabel)->GetText(), u"질주 시작 / 선수 선택 / 작전 수정기");
}

TEST_F(keys_Rows, MouseRowsBindKeysFromRowSixOn)
{
    CKeyListBase* list = OpenList(kControllerMouse);
    ASSERT_NE(list, nullptr);
    // Rows 0 to 5 are fixed actions and take no key. Rows 2 and 3 have a second text, in child 1,
    // checked below.
    EXPECT_NE(dynamic_cast<PMouseItem*>(list->RowAt(0)), nullptr);
    EXPECT_EQ(list->RowAt(2)->GetChild<CTxtCtrl>(1)->GetText(), u"short");
    EXPECT_EQ(list->RowAt(3)->GetChild<CTxtCtrl>(1)->GetText(), u"long");
    CKeyRowBase* row = Row(list, 6);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetChild<CTxtCtrl>(kKeyRowLabel)->GetText(), u"질주 시작 / 작전 수정기");
    EXPECT_EQ(KeyText(row), u"Q");
    Wait(row);
    Press('C');
    // Q and C trade places in the mouse scheme's set.
    EXPECT_EQ(Live().mouse.sets[0][6], 'C');
    EXPECT_EQ(Live().mouse.sets[0][7], 'Q');
}

// Adds a pad layout and a way to feed pad buttons to the panes.
class keys_PadRows : public keys_Rows {
protected:
    // A pad layout with rows past the pad set's eight entries.
    void AddFiles() override
    {
        std::string rows = "<pane name=keyrows_pad>";
        // Thirteen rows against a set of eight, so rows 8 to 12 must turn out hidden.
        for (int i = 0; i < 13; ++i)
            rows += "<inr sel=0 pane=_keyrow x=0 y=" + std::to_string(21 * i) + " visible=1/>";
        files["xml/_keyrows_pad.xml"] = rows + "</pane>";
    }
    void PumpPad()
    {
        // Passes each button read from the pad to the pane manager, by which it reaches the
        // capturing row.
        input->PumpInput([this](int button) { pm->DispatchPadButton(button); });
    }
};

TEST_F(keys_PadRows, APadButtonBindsThroughTheCapturedPad)
{
    // A negative result means that no virtual pad could be made, and the test stops here.
    const int pad = platform::AttachVirtualController("Capture Pad", 12);
    ASSERT_GE(pad, 0) << "no virtual joysticks";
    input = std::make_unique<COBDxInput>();
    // The row opens the pad by this hash when its wait starts, so it must match the virtual pad's
    // name.
    Saved().controllerHash = COBDxInput::HashName("Capture Pad");
    // Row 0 starts on button 1 and row 2 on button 5, so pressing 5 on row 0 forces an exchange.
    Saved().pad.sets[0][0] = 1;
    Saved().pad.sets[0][2] = 5;
    CKeyListBase* list = OpenList(kControllerPad);
    ASSERT_NE(list, nullptr);
    for (int r = 0; r < 13; ++r)
        EXPECT_EQ(list->RowAt(r)->IsVisible(), r < kPadSlots) << r;
    CKeyRowBase* row = Row(list, 0);
    EXPECT_EQ(KeyText(row), u"BTN01");
    Wait(row);
    EXPECT_TRUE(input->IsAttached());
    // A key is no pad button: the row goes on waiting.
    Press('A');
    EXPECT_TRUE(row->IsWaiting());
    // Setting the button only changes the virtual pad's state; the row hears of it when PumpPad
    // runs.
    platform::SetVirtualButton(pad, 5, true);
    PumpPad();
    EXPECT_FALSE(row->IsWaiting());
    // The end of the wait also gives back the pad that the row had attached.
    EXPECT_FALSE(input->IsAttached());
    EXPECT_EQ(Live().pad.sets[0][0], 5);
    EXPECT_EQ(Live().pad.sets[0][2], 1); // the exchange
    EXPECT_EQ(KeyText(row), u"BTN05");
    // The screen is closed while the virtual pad still exists; the pad goes last.
    Screen()->Close();
    platform::DetachVirtualController(pad);
}

TEST_F(keys_PadRows, APadThatCannotBeOpenedStillLetsTheRowWait)
{
    // No pad of this name is attached, so the attach fails and the row has nothing to detach
    // later.
    Saved().controllerHash = COBDxInput::HashName("Absent Pad");
    CKeyListBase* list = OpenList(kControllerPad);
    ASSERT_NE(list, nullptr);
    CKeyRowBase* row = Row(list, 1);
    Wait(row);
    EXPECT_TRUE(row->IsWaiting());
    EXPECT_FALSE(input->IsAttached());
    // Sent straight to the pane manager, since there is no open pad to pump. The wait depends on
    // the capture, not on the pad, and button 9 is bound.
    pm->DispatchPadButton(9);
    EXPECT_EQ(Live().pad.sets[0][1], 9);
}

} // namespace
