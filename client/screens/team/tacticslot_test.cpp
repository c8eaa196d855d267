// The tactic slot list: selection and swap buttons, the swap of two rows
// with and without the team record, and the request it sends.
#include "client/screens/team/tacticslot.h"

#include "client/screens/team/tm_test_support.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/ui/controls/inrctrl.h"

#include <gtest/gtest.h>

namespace {

TEST(tacticslot_Selection, ReselectingKeepsTheButtonsAndOwnRowNeverShows)
{
    CTacticSlotSelection s;
    const std::array<CTacticSlotSelection::SRow, 4> rows {{{true, true, 0}, {true, true, 1}, {false, true, 2},
                                                           {true, false, 3}}};
    EXPECT_EQ(s.SwapButtons(rows), (std::array<bool, 4> {}));
    EXPECT_TRUE(s.Select(1));
    EXPECT_FALSE(s.Select(1));
    EXPECT_EQ(s.Selected(), 1);
    // Row 1 is the selected one; row 2's button is disabled (an empty
    // spare slot) and row 3 holds no data.
    EXPECT_EQ(s.SwapButtons(rows), (std::array<bool, 4> {true, false, false, false}));
    s.CheckOff(2);
    EXPECT_EQ(s.Selected(), 1);
    s.CheckOff(1);
    EXPECT_EQ(s.Selected(), CTacticSlotSelection::kNone);
    EXPECT_FALSE(s.Flag());
    EXPECT_FALSE(s.Select(4));
}

TEST(tacticslot_Swap, ExchangesBlocksAndCodesAndSends24)
{
    ZRef<INSTANTTEAM> t = TmTestTeam({{1, 0, 0}, {2, 7}});
    t->TacticSets[0].formationId = 11;
    t->TacticSets[2].formationId = 22;
    t->GetPlayer(2)->PositionCodes[2] = 33;
    SFormationData a, b;
    a.slot = 0;
    a.block = t->TacticSets[0];
    b.slot = 2;
    b.block = t->TacticSets[2];
    const std::vector<std::uint8_t> body = SwapTacticSlots(a, b, t.get(), 6);
    EXPECT_EQ(body, (std::vector<std::uint8_t> {6, 0, 24, 0, 2}));
    EXPECT_EQ(a.slot, 0);
    EXPECT_EQ(a.block.formationId, 22u);
    EXPECT_EQ(b.block.formationId, 11u);
    EXPECT_EQ(t->TacticSets[0].formationId, 22u);
    EXPECT_EQ(t->TacticSets[2].formationId, 11u);
    EXPECT_EQ(t->GetPlayer(2)->PositionCodes[0], 33);
    EXPECT_EQ(t->GetPlayer(2)->PositionCodes[2], 7);
    EXPECT_EQ(t->GetPlayer(2)->PositionCodes[1], 7);
    EXPECT_EQ(TacticSlotName(0), u"주전술");
    EXPECT_EQ(TacticSlotName(3), u"예비전술 3");
}

TEST(tacticslot_Swap, WithoutATeamRecordTheRowsStillSwapAndNothingIsSent)
{
    SFormationData a, b;
    a.slot = 1;
    a.block.formationId = 5;
    b.slot = 3;
    EXPECT_TRUE(SwapTacticSlots(a, b, nullptr, 1).empty());
    EXPECT_EQ(b.block.formationId, 5u);
    EXPECT_FALSE(a.HasFormation());
    EXPECT_EQ(b.slot, 3);
}

TEST(tacticslot_Parents, TheTeamManagementScreenAboveAList)
{
    ZRef<CTeamMgmtPane> screen = new CTeamMgmtPane();
    ZRef<CInrCtrl> mid = new CInrCtrl(), list = new CInrCtrl();
    CPane::AddChild(screen.get(), mid.get(), -1, 0);
    CPane::AddChild(mid.get(), list.get(), -1, 0);
    EXPECT_EQ(FindParentTeamMgmtPane(list.get()), screen.get());
    EXPECT_EQ(FindParentTeamMgmtPane(screen.get()), nullptr);
    EXPECT_EQ(FindParentTeamMgmtPane(nullptr), nullptr);
}

} // namespace
