// The preferred position popup on its sample layout.
#include "client/screens/squad/preferredpos.h"

#include "client/screens/squad/squad_test_support.h"

#include "client/core/app/testsupport_test.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"

#include <gtest/gtest.h>

namespace {

// Runs the popup on a sample layout with a replaced modal loop, so that a test can act on it as a
// user would and read the dialog's result. Run creates and loads the popup, calls the test's
// function in place of the waiting loop, and returns what EndDialog reported. The tests cover the
// filled list, confirming with and without a choice, cancelling, and opening without a player.
class preferredpos_Popup : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = SampleLayoutFolder("preferredpos", {"_preferedposchange.xml"});
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        // The loop set by Run refers to locals of Run that are gone by now, so it is replaced
        // first. The popup is closed and released before the pane singletons it lives under are
        // deleted.
        SetModalLoop({});
        if (popup)
            popup->Close();
        popup = nullptr;
        DeletePaneSingletons();
        folder.reset();
    }
    // Opens the popup and runs it with `act` inside its modal loop; the
    // dialog's result.
    int Run(std::uint32_t player, std::uint16_t preferred, std::function<void()> act)
    {
        popup = new CPreferredPosChangePopup(player, preferred, u"J. Park");
        EXPECT_EQ(LoadLayout(popup, kPreferredPosLayout, pm->GetRoot(), 6, -1, 0), 1);
        popup->InitialUpdateAll();
        // Stands for "never ended": no branch of the popup ends with -2, so an act that leaves
        // early, for instance through a failed ASSERT, shows up as a wrong result.
        int result = -2;
        SModalLoop loop;
        loop.end = [&](int r) { result = r; };
        loop.run = [&] {
            act();
            return result;
        };
        SetModalLoop(loop);
        return popup->DoModal();
    }
    void Click(int child)
    {
        // Calls the handler directly with the child's id, so no mouse input or hit testing is
        // involved.
        ZRef<CPaneID> id = CPaneID::Make({child});
        popup->OnChildBtnClicked(id.get(), 0);
    }
    CComboCtrl* List() { return popup->GetChild<CComboCtrl>(kPreferredPosList); }
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    ZRef<CPreferredPosChangePopup> popup;
};

} // namespace

TEST_F(preferredpos_Popup, TheListHoldsThe32PositionsWithTheCurrentOneSelected)
{
    // Code 31 is the last one in the list, so this also covers the upper edge of the preselection.
    EXPECT_EQ(Run(1001, 31, [&] {
                  ASSERT_EQ(List()->Items().size(), 32u);
                  for (int code = 0; code < 32; ++code)
                      EXPECT_EQ(List()->Items()[static_cast<std::size_t>(code)].data, code);
                  EXPECT_EQ(List()->GetCurSel(), 31);
                  const char16_t* names[] = {u"GK",  u"SW",  u"RWB", u"RB",   u"RCB", u"CB",  u"LCB",  u"LB",
                                             u"LWB", u"RDM", u"RCDM", u"CDM", u"LCDM", u"LDM", u"RWM", u"RM",
                                             u"RCM", u"CM",  u"LCM", u"LM",   u"LWM", u"RAM", u"RCAM", u"CAM",
                                             u"LCAM", u"LAM", u"RF",  u"CF",   u"LF",  u"RS",  u"ST",   u"LS"};
                  for (int code = 0; code < 32; ++code)
                      EXPECT_EQ(List()->Items()[static_cast<std::size_t>(code)].text, names[code]) << code;
                  auto* prompt = popup->GetChild<CTxtCtrl>(kPreferredPosPrompt);
                  ASSERT_NE(prompt, nullptr);
                  EXPECT_EQ(prompt->GetText(), u"J. Park 선수의 새로운 선호 포지션을 정해주세요.");
                  // Picks another position than the preselected one, so the expected 17 can come
                  // only from the new choice.
                  List()->SetCurSel(17, 1);
                  Click(kPreferredPosConfirm);
              }),
              17);
}

TEST_F(preferredpos_Popup, ConfirmWithoutAChoiceIsTheGoalkeeperAndCancelIs38)
{
    // A code outside the list selects nothing: confirming gives 0.
    EXPECT_EQ(Run(1001, 33, [&] {
                  EXPECT_EQ(List()->GetCurSel(), -1);
                  Click(kPreferredPosConfirm);
              }),
              0);
    // Closes the first popup before Run puts a second one into the same member.
    popup->Close();
    EXPECT_EQ(Run(1001, 5, [&] { Click(kPreferredPosCancel); }), 38);
}

TEST_F(preferredpos_Popup, WithoutAPlayerItClosesAtOnce)
{
    popup = new CPreferredPosChangePopup(0, 5);
    ASSERT_EQ(LoadLayout(popup, kPreferredPosLayout, pm->GetRoot(), 6, -1, 0), 1);
    popup->InitialUpdateAll();
    // A popup that closed itself is no longer attached to the root.
    EXPECT_EQ(popup->GetParent(), nullptr);
}
