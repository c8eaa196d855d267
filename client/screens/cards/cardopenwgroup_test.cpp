// The W group card's open dialog on its sample layout: group A listed on
// opening, the group chosen in the combo and sent on confirm (182 {8,
// group + 8}), an item text that names no group, and the shared open
// result (226): the detail dialog and the close on success, the refusal's
// box with the dialog kept, a short body awaited on.
#include "client/screens/cards/cardopenwgroup.h"

#include "client/screens/cards/carddialog_test_support.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopen.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "tools/testserver/cards/cardscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sample country table's names of groups A and H.
char16_t const* CountryName(std::int32_t id)
{
    switch (id) {
    case 140: return u"포르투갈";
    case 83: return u"가나";
    case 60: return u"우루과이";
    case 18: return u"그리스";
    case 45: return u"브라질";
    case 47: return u"카메룬";
    case 81: return u"세르비아";
    default: return u"스위스";
    }
}

// Static data: every team and country of groups A and H, but H's third
// team (1111548), so that H lists three; each team of one player whose
// stat sum is 23 x (10 + the team's place in its group).
std::unique_ptr<COBPermanentData> GroupData()
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    std::int32_t playerId = 700001;
    for (int g : {0, 7})
        for (int i = 0; i < kWGroupRows; ++i) {
            SWGroupEntry const& e = kWGroupTable[g][i];
            OBCountry c;
            c.name = ZXStringW(CountryName(e.countryId));
            data->m_countries.SetAt(e.countryId, c);
            if (e.teamId == 1111548)
                continue;
            OBTeam t;
            t.name = ZXStringW(u"팀");
            t.squad.Add(playerId);
            OBPlayer p;
            OBPlayerVarAttrAndPosition b {};
            b.position = 5;
            for (std::int16_t& a : b.block.attr) a = static_cast<std::int16_t>(10 + i);
            p.blocks.SetAt(e.teamId, b);
            data->m_players.SetAt(playerId++, p);
            data->m_teams.SetAt(e.teamId, t);
        }
    return data;
}

// With a folder named (under an X server) the dialog is drawn with the
// sample pictures for a screen grab.
constexpr char kWGroupShotsVariable[] = "OB2_WGROUP_SHOTS";

class wgroup_Dialog : public TCardDialogSuite<TGrabSuite<kWGroupShotsVariable>> {
protected:
    void SetUp() override
    {
        OpenRig(std::getenv(kWGroupShotsVariable) != nullptr);
        data = GroupData();
        RegisterDialogOpener("CCardOpenDetailDlg", [this](SDialogRequest const& r) { detail.push_back(r.values); });
    }
    void TearDown() override
    {
        RegisterDialogOpener("CCardOpenDetailDlg", {});
        dialog = nullptr;
        data.reset();
        CloseRig();
    }
    void Open()
    {
        dialog = new CardopenWGroupdlg();
        ASSERT_EQ(dialog->Create(), 1);
    }
    std::vector<std::int32_t> ListedTeams()
    {
        std::vector<std::int32_t> ids;
        for (auto const& item : dialog->List()->Items()) ids.push_back(item->teamId);
        return ids;
    }
    void Choose(int item)
    {
        dialog->GetChild<CComboCtrl>(kWGroupCombo)->SetCurSel(item, 1);
    }
    void Click(int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        dialog->OnChildBtnClicked(id.get(), 0);
    }
    int Deliver(ob2test::OutMessage const& m, std::size_t cut = 0)
    {
        CSendPacket p;
        p.Init(-1);
        p.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size() - cut));
        CInPacket in(p);
        const int type = in.ReadU16();
        return dialog->OnPacket(type, in);
    }

    std::unique_ptr<COBPermanentData> data;
    std::vector<std::vector<std::int64_t>> detail;
    ZRef<CardopenWGroupdlg> dialog;
};

} // namespace

TEST_F(wgroup_Dialog, OpensOnGroupAWithItsFourTeamsAndTheTexts)
{
    Open();
    EXPECT_EQ(dialog->SelectedGroup(), 0);
    auto* combo = dialog->GetChild<CComboCtrl>(kWGroupCombo);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->Items().size(), 8u);
    EXPECT_EQ(combo->Items()[0].text, u"A조");
    EXPECT_EQ(combo->Items()[7].text, u"H조");
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(ListedTeams(), (std::vector<std::int32_t> {1111099, 1001386, 1001377, 1001335}));
    EXPECT_EQ(dialog->List()->Items()[2]->countryId, 60);
    EXPECT_EQ(dialog->List()->Items()[2]->rating, 23 * 12);
    EXPECT_EQ(dialog->GetChild<CTxtCtrl>(kWGroupInstruction)->GetText(),
              u"W 조별 카드를 사용합니다.\n원하는 조를 선택해주세요.");
    EXPECT_EQ(dialog->GetChild<CTxtCtrl>(kWGroupCaption)->GetText(), u"조 선택");
    // The row shows the country's name and the rating.
    CPane* row = dialog->List()->GetChildByIndex(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kWGroupRowCountry))->GetText(), u"가나");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kWGroupRowRating))->GetText(), u"253");
    dialog->UpdateAll();
    GrabRoot("wgroup_card.png");
    // The rating header sorts descending first.
    Click(kWGroupSortRating);
    EXPECT_EQ(ListedTeams(), (std::vector<std::int32_t> {1001335, 1001377, 1001386, 1111099}));
}

TEST_F(wgroup_Dialog, GroupHIsListedShortAndSentAs8And15)
{
    Open();
    Choose(7);
    EXPECT_EQ(dialog->SelectedGroup(), 7);
    // H's third team is not in the static data: three rows.
    EXPECT_EQ(ListedTeams(), (std::vector<std::int32_t> {1001362, 1001364, 1111459}));
    Click(kWGroupConfirm);
    ASSERT_EQ(sent.sent.size(), 1u);
    EXPECT_EQ(sent.sent[0].id, kWGroupOpenMessage);
    EXPECT_EQ(sent.sent[0].fields, (std::vector<std::uint8_t> {8, 15}));
    EXPECT_TRUE(dialog->IsVisible()) << "the dialog waits for the answer";
}

TEST_F(wgroup_Dialog, AnItemTextOfNoGroupListsGroupAButSendsItsIndex)
{
    Open();
    auto* combo = dialog->GetChild<CComboCtrl>(kWGroupCombo);
    combo->AddItem(u"Z조", 8, 0, 0, u"");
    Choose(7);
    Choose(8);
    EXPECT_EQ(dialog->SelectedGroup(), 8);
    EXPECT_EQ(ListedTeams(), (std::vector<std::int32_t> {1111099, 1001386, 1001377, 1001335}));
    Click(kWGroupConfirm);
    ASSERT_EQ(sent.sent.size(), 1u);
    EXPECT_EQ(sent.sent[0].fields, (std::vector<std::uint8_t> {8, 16}));
    // An empty text changes nothing.
    combo->AddItem(u"", 9, 0, 0, u"");
    Choose(9);
    EXPECT_EQ(dialog->SelectedGroup(), 8);
}

TEST_F(wgroup_Dialog, TheOpenResultShowsTheCardOrTheRefusal)
{
    Open();
    ob2test::CardRecord card;
    card.id = 9050;
    card.serial = 1;
    card.playerId = 1015;
    card.grade = 2;
    card.price = 12000;
    card.rate = 60;
    // A short body: the dialog keeps waiting, nothing shown.
    EXPECT_EQ(Deliver(ob2test::CardOpenAccepted(kCardOpenResultMessage, kWGroupOpenKind, card), 3), 0);
    EXPECT_TRUE(detail.empty());
    EXPECT_TRUE(boxes.empty());
    // The refusal: its text in a box, the dialog stays.
    EXPECT_EQ(Deliver(ob2test::CardOpenRefusal(kCardOpenResultMessage, u"W 조별 카드가 없습니다.")), 1);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"W 조별 카드가 없습니다."});
    EXPECT_TRUE(detail.empty());
    EXPECT_NE(dialog->GetPaneID(), nullptr);
    // Another message is not taken.
    EXPECT_EQ(Deliver(ob2test::CardOpenRefusal(225, u"x")), 0);
    // Success: the detail dialog with the open kind and the card, and the
    // dialog closes.
    EXPECT_EQ(Deliver(ob2test::CardOpenAccepted(kCardOpenResultMessage, kWGroupOpenKind, card)), 1);
    ASSERT_EQ(detail.size(), 1u);
    ASSERT_GE(detail[0].size(), 5u);
    EXPECT_EQ(detail[0][0], kWGroupOpenKind);
    EXPECT_EQ(detail[0][1], 0);
    EXPECT_EQ(detail[0][2], 9050);
    EXPECT_EQ(detail[0][4], 1015);
    EXPECT_EQ(dialog->GetPaneID(), nullptr) << "closed after the open";
}

TEST(wgroup_Rows, GroupsOfTheTableAndTheirTexts)
{
    std::unique_ptr<COBPermanentData> data = GroupData();
    EXPECT_EQ(WGroupRows(0, data.get()).size(), 4u);
    EXPECT_EQ(WGroupRows(7, data.get()).size(), 3u);
    EXPECT_TRUE(WGroupRows(3, data.get()).empty());
    EXPECT_TRUE(WGroupRows(8, data.get()).empty());
    EXPECT_EQ(WGroupOfText(u"H조"), 7);
    EXPECT_EQ(WGroupOfText(u"C조"), 2);
    EXPECT_EQ(WGroupOfText(u"I조"), 0);
    SWGroupTeamListItem r;
    r.teamId = 5;
    r.countryName = ZXStringW(u"가");
    r.rating = 9;
    EXPECT_EQ(GetSortKey(r, 1).number, 5);
    EXPECT_EQ(GetSortKey(r, 3).number, 9);
    EXPECT_TRUE(GetSortKey(r, 2).text == ZXStringW(u"가"));
    EXPECT_EQ(GetSortKey(r, 4).kind, 1);
    EXPECT_TRUE(GetSortKey(r, 4).text.IsEmpty());
}

// The test server's side: 182 {8, group + 8} opens the account's W group
// card (226 with the card, its standard price and rate), and with none
// left refuses with its text; the dialog takes both answers.
TEST_F(wgroup_Dialog, TheServerOpensTheFirstAndRefusesTheNext)
{
    ob2test::Account account;
    account.wGroupCards = 1;
    ob2test::Responder server = ob2test::WithCardScreenMessages(
        [](ob2test::InMessage const&, std::function<void(std::string const&)> const&) {
            return std::vector<ob2test::Answer> {};
        },
        account);
    std::vector<std::string> log;
    auto ask = [&](std::vector<std::uint8_t> fields) {
        ob2test::InMessage m;
        m.id = kWGroupOpenMessage;
        m.fields = std::move(fields);
        return server(m, [&](std::string const& line) { log.push_back(line); });
    };
    Open();
    Choose(7);
    std::vector<ob2test::Answer> first = ask({8, 15});
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].message.payload[0] | first[0].message.payload[1] << 8, kCardOpenResultMessage);
    EXPECT_NE(std::find(log.begin(), log.end(), "[card] body 182: 080f"), log.end());
    // The card reader stores the answer's standard price and rate.
    EXPECT_EQ(Deliver(first[0].message), 1);
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_EQ(detail[0][0], kWGroupOpenKind);
    EXPECT_EQ(detail[0][2], 9050);

    Open();
    std::vector<ob2test::Answer> second = ask({8, 8});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(Deliver(second[0].message), 1);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"W 조별 카드가 없습니다."});
    EXPECT_NE(dialog->GetPaneID(), nullptr) << "the refusal keeps the dialog";
    EXPECT_EQ(detail.size(), 1u);
}

TEST_F(wgroup_Dialog, RowsShowTheCountrysFlagAndDrawEveryRecord)
{
    Open();
    auto* row = dynamic_cast<PCardopenWGroupdlglistItem*>(dialog->List()->GetChildByIndex(0));
    ASSERT_NE(row, nullptr);
    SWGroupTeamListItem r;
    r.teamId = 21;
    r.countryId = 7;
    r.countryName = ZXStringW(u"가나");
    r.rating = 253;
    row->OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CTRLDATA*>(&r)));
    ZXStringW flag;
    GetWorldCupFlagPath(flag, 0, 7);
    EXPECT_EQ(row->GetChildByIndex(kWGroupRowFlag)->GetLastImagePath(), ToU16String(flag));
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kWGroupRowCountry))->GetText(), u"가나");
    SWGroupTeamListItem empty;
    row->OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CTRLDATA*>(&empty)));
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kWGroupRowCountry))->GetText(), u"") << "the empty one too";
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kWGroupRowRating))->GetText(), u"0");
}
