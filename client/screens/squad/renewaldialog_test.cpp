// The renewal result dialog on its sample layouts.
#include "client/screens/squad/renewaldialog.h"

#include "client/screens/squad/squad_test_support.h"

#include "client/net/packet.h"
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

namespace {

TEST_F(renewaldialog_Dialog, AFellowshipsNameIsShownAsTextNotMarkup)
{
    SFellowshipFeeData a {2, u"<font color='red'>악당", 10, 7};
    Open({{1, 1000}}, {a});
    const std::u16string line = Text(dialog->GetChildByIndex(kRenewalFirstPanel), 2);
    // The shown text holds the name as it stands; unescaped, its tag would
    // have been taken as markup and vanished.
    EXPECT_EQ(line, u"우승팀  " + a.name + u" 원정대에게");
}

// The reply 167/13 after its sub-code, entries (id, error text, fee, byte).
struct ReplyEntry {
    std::uint32_t player;
    std::u16string error;
    std::uint32_t fee;
};
std::vector<std::uint8_t> ReplyBody(std::uint32_t count, std::vector<ReplyEntry> const& entries)
{
    CSendPacket out(167);
    out.WriteU32(count);
    for (ReplyEntry const& e : entries) {
        out.WriteU32(e.player);
        PutString(out, e.error);
        out.WriteU32(e.fee);
        out.WriteU8(0);
    }
    return {out.GetPayload() + 2, out.GetPayload() + out.GetLength()};
}

TEST(renewaldialog_Reply, ErrorsGoToBoxesAndEveryReaderGetsTheShares)
{
    std::vector<std::u16string> told;
    std::vector<std::pair<std::size_t, std::size_t>> shown;
    SRenewalDialogServices s;
    // Players 1 and 3 come from region 6 (first-ranked fellowship 88),
    // player 2 from region 2 (no fellowship), player 9 is unknown.
    s.playerRegion = [](std::uint32_t p) { return p == 9 ? -1 : p == 2 ? 2 : 6; };
    s.regionLeader = [](int region, std::uint32_t& id, std::u16string& name) {
        if (region != 6)
            return false;
        id = 88;
        name = u"한빛";
        return true;
    };
    long long season = 3;
    s.currentSeason = [&season] { return season; };
    s.tellModeless = [&told](std::u16string const& t) { told.push_back(t); };
    s.showDialog = [&shown](std::vector<SRenewalFeeData> const& r, std::vector<SFellowshipFeeData> const& f) {
        shown.push_back({r.size(), f.size()});
        return true;
    };
    SetRenewalDialogServices(s);
    // A count of 6 beyond the five entries held: the five stand.
    const std::vector<std::uint8_t> body =
        ReplyBody(6, {{1, u"", 1250}, {2, u"", 400}, {4, u"LP가 부족합니다.", 0}, {3, u"", 999}, {9, u"", 700}});
    CInPacket in = CInPacket::FromPayload(body.data(), body.size());
    const SRenewalResult r = ShowRenewalReply(in);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"LP가 부족합니다."}));
    ASSERT_EQ(r.renewals.size(), 4u) << "the unknown player's fee still counts";
    EXPECT_EQ(r.renewals[3].playerId, 9u);
    ASSERT_EQ(r.shares.size(), 1u);
    // 1 % of each fee, truncated: 12 + 9.
    EXPECT_EQ(r.shares[0].region, 6u);
    EXPECT_EQ(r.shares[0].share, 21);
    EXPECT_EQ(r.shares[0].name, u"한빛");
    EXPECT_EQ(r.shares[0].season, 3u);
    EXPECT_EQ(shown, (std::vector<std::pair<std::size_t, std::size_t>> {{4, 1}}));

    // An error on every entry: boxes only, no dialog.
    told.clear();
    const std::vector<std::uint8_t> refused = ReplyBody(2, {{1, u"거절", 0}, {2, u"거절", 0}});
    CInPacket none = CInPacket::FromPayload(refused.data(), refused.size());
    EXPECT_TRUE(ShowRenewalReply(none).renewals.empty());
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(shown.size(), 1u);

    // Region lists of another season than the current: no shares.
    season = -1;
    CInPacket again = CInPacket::FromPayload(body.data(), body.size());
    EXPECT_TRUE(ShowRenewalReply(again).shares.empty());
    SetRenewalDialogServices({});
}

} // namespace
