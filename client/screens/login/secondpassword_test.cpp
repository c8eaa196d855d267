// The retired second password's keypad on its sample layout.
#include "client/screens/login/secondpassword.h"

#include "client/core/app/testsupport_test.h"
#include "client/screens/login/safetylock_test_support.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/panes/pane_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

PInputKeypad* FindKeypad(CPaneMan* pm)
{
    for (auto const& c : pm->GetRoot()->Children())
        if (auto* k = dynamic_cast<PInputKeypad*>(c.get()))
            return k;
    return nullptr;
}

class InputKeypad : public GraphSuite, public ScriptedModalLoop {
public:
    void SetUp() override
    {
        host = std::make_unique<CFakePanesHost>();
        m_folder = std::make_unique<TestProgramFolder>("inputkeypad");
        m_folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")},
                                 {"xml/_inputkeypad.xml", ReadSampleLayout("_inputkeypad.xml")},
                                 {"xml/_safetylock_pad.xml", ReadSampleLayout("_safetylock_pad.xml")}});
        SetSafetyLockPanesHost(host.get());
        InstallModalLoop();
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
    }
    void TearDown() override
    {
        DeletePaneSingletons();
        SetModalLoop({});
        SetSafetyLockPanesHost(nullptr);
        host.reset();
        m_folder.reset();
    }
    void TypeOnKeypad(PInputKeypad* keypad, std::u16string const& text)
    {
        for (char16_t c : text) {
            CPasswordBtn* key = nullptr;
            for (int i = kPadFirstDigit; i < kPadBackspace && !key; ++i)
                if (auto* b = keypad->Pad()->GetChild<CPasswordBtn>(i); b && b->GetChar() == c)
                    key = b;
            ASSERT_TRUE(key);
            ClickPaneWithMouse(pm, key);
        }
    }

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<CFakePanesHost> host;
    CPaneMan* pm = nullptr;
};

TEST_F(InputKeypad, ConfirmedOnlyByOKWithAnEntryAndTheEntryIsWiped)
{
    struct Case {
        char const* name;
        std::function<void(InputKeypad&, PInputKeypad*)> act;
        bool confirmed;
    } const cases[] = {
        {"typed, OK",
         [](InputKeypad& t, PInputKeypad* k) {
             t.TypeOnKeypad(k, u"4821");
             ClickPaneWithMouse(t.pm, k->GetChildByIndex(kKeypadOk));
         },
         true},
        {"typed, Enter",
         [](InputKeypad& t, PInputKeypad* k) {
             t.TypeOnKeypad(k, u"4821");
             PressKeyThroughWindow(t.pm, VK_RETURN);
         },
         true},
        {"typed, cancel",
         [](InputKeypad& t, PInputKeypad* k) {
             t.TypeOnKeypad(k, u"4821");
             ClickPaneWithMouse(t.pm, k->GetChildByIndex(kKeypadCancel));
         },
         false},
        {"OK on nothing keeps asking, then Esc",
         [](InputKeypad& t, PInputKeypad* k) {
             ClickPaneWithMouse(t.pm, k->GetChildByIndex(kKeypadOk));
             ASSERT_TRUE(FindKeypad(t.pm));
             PressKeyThroughWindow(t.pm, 0x1B);
         },
         false},
    };
    for (Case const& c : cases) {
        TearDown();
        SetUp();
        ZRef<PSafetyLockPopupPasswordPad> pad;
        int form = -1;
        Then([&] {
            PInputKeypad* keypad = FindKeypad(pm);
            ASSERT_TRUE(keypad);
            form = keypad->Mode();
            pad = keypad->Pad();
            c.act(*this, keypad);
        });
        EXPECT_EQ(RunInputKeypad(kKeypadFormPlay), c.confirmed) << c.name;
        EXPECT_EQ(form, kKeypadFormPlay) << c.name;
        EXPECT_FALSE(FindKeypad(pm)) << c.name;
        ASSERT_TRUE(pad) << c.name;
        EXPECT_TRUE(pad->Text().IsEmpty()) << c.name << ": the entry is wiped";
    }
}

} // namespace
