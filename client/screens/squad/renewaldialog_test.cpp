// The renewal result dialog on its sample layouts.
#include "client/screens/squad/renewaldialog.h"

#include "client/screens/squad/squad_test_support.h"

#include "client/core/app/testsupport_test.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace {

class renewaldialog_Dialog : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = SampleLayoutFolder("renewal", {"_renewaldialogS.xml", "_renewaldialogL.xml", "_renewalfeeview.xml",
                                                "_renewalfeelist.xml", "_renewalfeeitem.xml", "_renewalfellowship.xml"});
        SRenewalDialogServices s;
        // Player 9 is missing from the static table; player 3 has stat
        // points left over.
        s.playerName = [](std::uint32_t p) { return p == 9 ? std::u16string() : u"Player " + std::u16string(1, u'0' + p); };
        s.statExcess = [this](std::uint32_t p) { return excess.count(p) != 0; };
        s.regionName = [](std::uint32_t r) { return r == 2 ? std::u16string(u"아시아") : std::u16string(u"유럽 1"); };
        SetRenewalDialogServices(s);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        if (dialog)
            dialog->Close();
        dialog = nullptr;
        SetRenewalDialogServices({});
        DeletePaneSingletons();
        folder.reset();
    }
    void Open(std::vector<std::pair<std::uint32_t, int>> const& fees, std::vector<SFellowshipFeeData> shares = {})
    {
        std::vector<SRenewalFeeData> rows;
        for (auto [p, fee] : fees) {
            SRenewalFeeData& r = rows.emplace_back();
            r.playerId = p;
            r.fee = fee;
        }
        dialog = new CRenewalDialog(rows, shares);
        ASSERT_EQ(LoadLayout(dialog, dialog->LayoutPath(), pm->GetRoot(), 6, -1, 0), 1);
        dialog->InitialUpdateAll();
        ASSERT_NE(dialog->View(), nullptr);
        ASSERT_NE(dialog->View()->List(), nullptr);
    }
    static std::u16string Text(CPane* pane, int child)
    {
        auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr;
        return t ? t->GetText() : u"?";
    }
    std::u16string Row(int row, int child) { return Text(dialog->View()->List()->GetChildByIndex(row), child); }
    bool Shown(int child) { return dialog->View()->GetChildByIndex(child)->IsVisible(); }
    std::set<std::uint32_t> excess;
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    ZRef<CRenewalDialog> dialog;
};

} // namespace

TEST_F(renewaldialog_Dialog, OneRenewalSmallLayoutTheTipAndItsFeeAsTheTotal)
{
    Open({{1, 12500}});
    EXPECT_EQ(dialog->LayoutPath(), kRenewalDialogSmallLayout);
    for (int c : {kRenewalUp, kRenewalDown, kRenewalThumb})
        EXPECT_FALSE(Shown(c)) << c;
    // The tip (its markup read as plain text).
    EXPECT_EQ(Text(dialog->View(), kRenewalNote).rfind(u"Tip : ", 0), 0u);
    EXPECT_EQ(Text(dialog->View(), kRenewalFeeTotal), u"12,500 LP");
    EXPECT_EQ(Row(0, 0), u"Player 1");
    EXPECT_EQ(Row(0, 1), u"12,500 LP");
    EXPECT_EQ(Row(1, 0), u"");
    // The button closes it.
    ZRef<CPaneID> close = CPaneID::Make({kRenewalClose});
    dialog->OnChildBtnClicked(close.get(), 0);
    EXPECT_EQ(dialog->GetParent(), nullptr);
}

TEST_F(renewaldialog_Dialog, FourRenewalsScrollThreeRowsAtATimeAndAMissingPlayerStillCounts)
{
    Open({{1, 100}, {2, 200}, {9, 300}, {4, 400}});
    for (int c : {kRenewalUp, kRenewalDown, kRenewalThumb})
        EXPECT_TRUE(Shown(c)) << c;
    EXPECT_EQ(Text(dialog->View(), kRenewalFeeTotal), u"1,000 LP");
    EXPECT_EQ(Row(0, 0), u"Player 1");
    // The player the static table lacks: a blank row.
    EXPECT_EQ(Row(2, 0), u"");
    EXPECT_EQ(Row(2, 1), u"");
    ZRef<CPaneID> down = CPaneID::Make({kRenewalDown});
    dialog->View()->OnChildBtnClicked(down.get(), 0);
    EXPECT_EQ(Row(0, 0), u"Player 2");
    EXPECT_EQ(Row(2, 0), u"Player 4");
    // No further than the last row.
    dialog->View()->OnChildBtnClicked(down.get(), 0);
    EXPECT_EQ(Row(2, 0), u"Player 4");
    ZRef<CPaneID> up = CPaneID::Make({kRenewalUp});
    dialog->View()->OnChildBtnClicked(up.get(), 0);
    dialog->View()->OnChildBtnClicked(up.get(), 0);
    EXPECT_EQ(Row(0, 0), u"Player 1");
}

TEST_F(renewaldialog_Dialog, AStatExcessReplacesTheTip)
{
    excess = {3};
    Open({{1, 100}, {3, 100}});
    EXPECT_EQ(Text(dialog->View(), kRenewalNote), kRenewalExcessNote);
}

TEST_F(renewaldialog_Dialog, SharesFillThePanelsInTheirOrderOnTheLargeLayout)
{
    SFellowshipFeeData a {2, u"바다", 125, 7}, b {0, u"번개", 40, 7};
    Open({{1, 12500}, {2, 4000}}, {a, b});
    EXPECT_EQ(dialog->LayoutPath(), kRenewalDialogLargeLayout);
    EXPECT_EQ(Text(dialog, kRenewalNotice), kRenewalFellowshipNotice);
    CPane* first = dialog->GetChildByIndex(kRenewalFirstPanel);
    CPane* second = dialog->GetChildByIndex(kRenewalFirstPanel + 1);
    EXPECT_EQ(Text(first, 0), u"시즌 7");
    EXPECT_EQ(Text(first, 1), u"아시아");
    EXPECT_NE(Text(first, 2).find(u"바다"), std::u16string::npos);
    EXPECT_EQ(Text(first, 3), u"125 LP");
    EXPECT_EQ(Text(second, 1), u"유럽 1");
    EXPECT_EQ(Text(second, 3), u"40 LP");
    EXPECT_EQ(Text(dialog->GetChildByIndex(kRenewalFirstPanel + 2), 3), u"");
}
