// The national-team card's open dialog on its sample layout: league 78's
// teams in the combo (id 0 and unknown ids left out), a team's players
// listed with a player the data lack skipped, the face on the first and
// the hovered player, the question text, the column sort (a descending
// pass reverses ties), the confirm (184 {6, team}) and the answer 228:
// the detail dialog and the close, or the refusal's box with the dialog
// kept; and the test server's side of both answers.
#include "client/screens/cards/cardopennational.h"

#include "client/screens/cards/carddialog_test_support.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopen.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/core/app/nation.h"
#include "client/screens/squad/playerinfo.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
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
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kKorea = 43001, kBrazil = 43002, kEmpty = 43003, kMissingTeam = 43009;

// League 78: Korea (five players: 43104 the data lack, 43105 without a
// block under the team), 0, a team id the data lack, Brazil (one player),
// a team without players.
std::unique_ptr<COBPermanentData> NationalData()
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    OBLeague league;
    league.name = ZXStringW(u"국가대표");
    for (std::int32_t id : {kKorea, 0, kMissingTeam, kBrazil, kEmpty}) league.teams.Add(id);
    data->m_leagues.SetAt(kNationalTeamsLeague, league);
    auto team = [&](std::int32_t id, char16_t const* name, std::vector<std::int32_t> squad) {
        OBTeam t;
        t.name = ZXStringW(name);
        for (std::int32_t p : squad) t.squad.Add(p);
        data->m_teams.SetAt(id, t);
    };
    team(kKorea, u"대한민국", {43101, 43102, 43104, 43105, 43103});
    team(kBrazil, u"브라질", {43201});
    team(kEmpty, u"빈 팀", {});
    struct SPlayer {
        std::int32_t id, team;
        std::int16_t position, attr;
        char16_t const* surname;
    } const players[] = {{43101, kKorea, 5, 40, u"김"}, {43102, kKorea, 27, 50, u"이"}, {43103, kKorea, 5, 60, u"박"},
                         {43105, 0, 1, 70, u"최"},      {43201, kBrazil, 30, 80, u"실바"}};
    for (SPlayer const& s : players) {
        OBPlayer p;
        p.lastName = ZXStringW(s.surname);
        p.firstName = ZXStringW(u"선수");
        p.displayName = ZXStringW((std::u16string(s.surname) + u" 선수").c_str());
        OBPlayerVarAttrAndPosition b {};
        b.position = s.position;
        for (int i = 0; i < 23; ++i) b.block.attr[i] = s.attr;
        p.blocks.SetAt(s.team, b);
        if (s.team != 0)
            p.blocks.SetAt(0, b);
        data->m_players.SetAt(s.id, p);
    }
    return data;
}

// With a folder named (under an X server) the dialog is drawn with the
// sample pictures for a screen grab.
constexpr char kNationalShotsVariable[] = "OB2_NATIONAL_SHOTS";

class national_Dialog : public TCardDialogSuite<TGrabSuite<kNationalShotsVariable>> {
protected:
    void SetUp() override
    {
        OpenRig(std::getenv(kNationalShotsVariable) != nullptr);
        data = NationalData();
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
        dialog = new CardOpenNationalDialog();
        ASSERT_EQ(dialog->Create(), 1);
    }
    std::vector<std::uint32_t> Listed()
    {
        std::vector<std::uint32_t> ids;
        for (auto const& item : dialog->List()->Items()) ids.push_back(item->player.playerId);
        return ids;
    }
    void Choose(int item) { dialog->GetChild<CComboCtrl>(kNationalCombo)->SetCurSel(item, 1); }
    void Click(int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        dialog->OnChildBtnClicked(id.get(), 0);
    }
    void Hover(int row)
    {
        ZRef<CPaneID> id = CPaneID::Make({kNationalList, row, kNationalRowName});
        dialog->OnChildMouseEnter(id.get(), 0);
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
    std::u16string Question() { return dialog->GetChild<CTxtCtrl>(kNationalQuestion)->GetText(); }

    std::unique_ptr<COBPermanentData> data;
    std::vector<std::vector<std::int64_t>> detail;
    ZRef<CardOpenNationalDialog> dialog;
};

} // namespace

TEST_F(national_Dialog, OpensOnTheFirstTeamSkippingPlayersTheDataLack)
{
    Open();
    auto* combo = dialog->GetChild<CComboCtrl>(kNationalCombo);
    ASSERT_EQ(combo->Items().size(), 3u) << "0 and the unknown team are not offered";
    EXPECT_EQ(combo->Items()[0].text, u"대한민국");
    EXPECT_EQ(combo->Items()[0].data, kKorea);
    EXPECT_EQ(combo->Items()[1].data, kBrazil);
    EXPECT_EQ(combo->Items()[2].data, kEmpty);
    EXPECT_EQ(dialog->ChosenTeam(), kKorea);
    // 43104 has no record and 43105 no block under the team: both are
    // skipped and the fill goes on to 43103.
    EXPECT_EQ(Listed(), (std::vector<std::uint32_t> {43101, 43102, 43103}));
    SNationalCardRow const& second = *dialog->List()->Items()[1];
    EXPECT_EQ(second.player.teamId, static_cast<std::uint32_t>(kKorea));
    EXPECT_EQ(second.player.position, 27);
    EXPECT_EQ(second.player.statTotal, 23u * 50u);
    EXPECT_EQ(dialog->FacePlayer(), 43101u);
    CPane* row = dialog->List()->GetChildByIndex(2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kNationalRowTotal))->GetText(), u"1380");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kNationalRowName))->GetText(),
              ToU16String(GetPlayerNameWithIcon(43103, data.get())));
    dialog->UpdateAll();
    // The text as shown (the markup's colour taken out).
    EXPECT_EQ(Question(), u"선택한 국가 대표팀의 선수 유니폼 카드를 1장 받습니다.\n\n대한민국 선수의 카드를 받겠습니까?");
    Hover(1);
    EXPECT_EQ(dialog->FacePlayer(), 43102u);
    dialog->UpdateAll();
    GrabRoot("national_card.png");
    // A row without a record leaves the face.
    Hover(5);
    EXPECT_EQ(dialog->FacePlayer(), 43102u);
}

TEST_F(national_Dialog, ATeamWithoutPlayersBlanksTheFace)
{
    Open();
    Choose(2);
    EXPECT_EQ(dialog->ChosenTeam(), kEmpty);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(dialog->FacePlayer(), 0u);
    Choose(1);
    EXPECT_EQ(Listed(), (std::vector<std::uint32_t> {43201}));
    EXPECT_EQ(dialog->FacePlayer(), 43201u);
}

TEST_F(national_Dialog, NoLeague78LeavesComboListAndQuestionEmpty)
{
    data->m_leagues.RemoveKey(kNationalTeamsLeague);
    Open();
    EXPECT_TRUE(dialog->GetChild<CComboCtrl>(kNationalCombo)->Items().empty());
    EXPECT_TRUE(Listed().empty());
    dialog->UpdateAll();
    EXPECT_TRUE(Question().empty());
    EXPECT_TRUE(NationalTeams(data.get()).empty());
}

TEST_F(national_Dialog, SortsByPositionTwiceThenByTotal)
{
    Open();
    // Position: 5, 27, 5. A descending pass reverses the tie of 43101 and
    // 43103; the ascending one keeps the order it finds.
    Click(kNationalSortPosition);
    EXPECT_EQ(Listed(), (std::vector<std::uint32_t> {43102, 43103, 43101}));
    Click(kNationalSortPosition);
    EXPECT_EQ(Listed(), (std::vector<std::uint32_t> {43103, 43101, 43102}));
    Click(kNationalSortTotal);
    EXPECT_EQ(Listed(), (std::vector<std::uint32_t> {43103, 43102, 43101}));
    ASSERT_EQ(dialog->List()->Sort().Passes().size(), 2u);
    EXPECT_EQ(dialog->List()->Sort().Passes()[1].column, kNationalSortTotal);
}

TEST_F(national_Dialog, ConfirmSendsTheTeamAndTheAnswerIsShown)
{
    Open();
    Choose(1);
    Click(kNationalConfirm);
    ASSERT_EQ(sent.sent.size(), 1u);
    EXPECT_EQ(sent.sent[0].id, kNationalOpenMessage);
    EXPECT_EQ(sent.sent[0].fields, (std::vector<std::uint8_t> {6, 0xfa, 0xa7, 0, 0})); // 43002
    ob2test::CardRecord card;
    card.id = 43000;
    card.serial = 1;
    card.playerId = 43201;
    card.grade = 1;
    card.price = 8000;
    card.rate = 55;
    EXPECT_EQ(Deliver(ob2test::CardOpenAccepted(kNationalOpenResultMessage, 6, card), 3), 0) << "a short body";
    EXPECT_EQ(Deliver(ob2test::CardOpenRefusal(kNationalOpenResultMessage, u"국가대표 카드가 없습니다.")), 1);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"국가대표 카드가 없습니다."});
    EXPECT_TRUE(detail.empty());
    EXPECT_NE(dialog->GetPaneID(), nullptr) << "the refusal keeps the dialog";
    EXPECT_EQ(Deliver(ob2test::CardOpenRefusal(226, u"x")), 0);
    EXPECT_EQ(Deliver(ob2test::CardOpenAccepted(kNationalOpenResultMessage, 6, card)), 1);
    ASSERT_EQ(detail.size(), 1u);
    ASSERT_GE(detail[0].size(), 5u);
    EXPECT_EQ(detail[0][0], 6);
    EXPECT_EQ(detail[0][2], 43000);
    EXPECT_EQ(detail[0][4], 43201);
    EXPECT_EQ(dialog->GetPaneID(), nullptr) << "closed after the open";
}

TEST_F(national_Dialog, CancelCloses)
{
    Open();
    // The buttons take presses (the walk's clicks need every ancestor
    // shown and enabled).
    for (int child : {kNationalConfirm, kNationalCancel})
        for (CPane* p = dialog->GetChildByIndex(child); p; p = p->GetParent())
            EXPECT_TRUE(p->IsVisible() && p->IsEnabled()) << child;
    Click(kNationalCancel);
    EXPECT_EQ(dialog->GetPaneID(), nullptr);
    EXPECT_TRUE(sent.sent.empty());
}

// The test server: 184 {6, team} opens the account's national-team card
// (228 with the card), and with none left, or for team 0, refuses.
TEST_F(national_Dialog, TheServerOpensTheFirstAndRefusesTheNext)
{
    ob2test::Account account;
    account.nationalCards = 1;
    ob2test::Responder server = ob2test::WithCardScreenMessages(
        [](ob2test::InMessage const&, std::function<void(std::string const&)> const&) {
            return std::vector<ob2test::Answer> {};
        },
        account);
    std::vector<std::string> log;
    auto ask = [&](std::vector<std::uint8_t> fields) {
        ob2test::InMessage m;
        m.id = kNationalOpenMessage;
        m.fields = std::move(fields);
        return server(m, [&](std::string const& line) { log.push_back(line); });
    };
    Open();
    std::vector<ob2test::Answer> first = ask({6, 0xf9, 0xa7, 0, 0});
    ASSERT_EQ(first.size(), 2u) << "the card and the card pool";
    EXPECT_NE(std::find(log.begin(), log.end(), "[card] body 184: 06f9a70000"), log.end());
    EXPECT_EQ(Deliver(first[0].message), 1);
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_EQ(detail[0][0], 6);
    EXPECT_EQ(detail[0][2], 43000);

    Open();
    std::vector<ob2test::Answer> second = ask({6, 0xf9, 0xa7, 0, 0});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(Deliver(second[0].message), 1);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"국가대표 카드가 없습니다."});
    EXPECT_NE(dialog->GetPaneID(), nullptr);
    // A malformed body is answered by nothing; another sub-code is left to
    // the other roads.
    EXPECT_TRUE(ask({6, 1}).empty());
    EXPECT_TRUE(ask({5, 1, 0, 0, 0}).empty());
}

// The choose-player sort against std::stable_sort: an ascending pass is a
// stable ascending sort; a descending pass a stable descending sort of the
// reversed order.
TEST(ChoosePlayerSort, PassesMatchStableSortWithReversal)
{
    std::mt19937 rng(176);
    for (int round = 0; round < 50; ++round) {
        std::vector<std::pair<int, int>> rows; // key, identity
        const int n = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) rows.push_back({static_cast<int>(rng() % 5), i});
        auto key = [](std::pair<int, int> const& r, int) { return SSortKey(r.first); };
        CChoosePlayerSort sort;
        sort.Click(1);
        std::vector<std::pair<int, int>> got = rows;
        sort.Apply(got, key);
        std::vector<std::pair<int, int>> want(rows.rbegin(), rows.rend());
        std::stable_sort(want.begin(), want.end(), [](auto const& a, auto const& b) { return a.first > b.first; });
        EXPECT_EQ(got, want) << "descending, round " << round;
        sort.Click(1);
        got = rows;
        sort.Apply(got, key);
        want = rows;
        std::stable_sort(want.begin(), want.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
        EXPECT_EQ(got, want) << "ascending, round " << round;
    }
    // Clicks: the first descending, then flipping; another column goes last.
    CChoosePlayerSort s;
    s.Click(3);
    s.Click(2);
    s.Click(3);
    ASSERT_EQ(s.Passes().size(), 2u);
    EXPECT_EQ(s.Passes()[0].column, 2);
    EXPECT_TRUE(s.Passes()[0].descending);
    EXPECT_EQ(s.Passes()[1].column, 3);
    EXPECT_FALSE(s.Passes()[1].descending);
    s.Click(3);
    EXPECT_TRUE(s.Passes().back().descending);
    EXPECT_EQ(s.Passes().size(), 2u);
}

TEST_F(national_Dialog, RowsShowTheLineThePositionAndKeepAnEmptyRecordsLook)
{
    Open();
    auto* row = dynamic_cast<PCardOpenNationalListItem*>(dialog->List()->GetChildByIndex(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(dialog->List()->GetChildByIndex(kNationalRows), nullptr) << "five rows a page";
    auto draw = [&](std::uint32_t player, std::int16_t code) {
        SNationalCardRow r;
        r.player.playerId = player;
        r.player.position = code;
        r.player.statTotal = 777;
        return row->OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CTRLDATA*>(&r)));
    };
    auto line = [&] { return dynamic_cast<CImgCtrl*>(row->GetChildByIndex(kNationalRowLine))->TStateTrigger<int>::GetState(); };
    auto* position = dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kNationalRowPosition));
    draw(43101, 0);
    EXPECT_EQ(line(), 1) << "the goalkeeper's line";
    EXPECT_EQ(position->GetTooltipText(), GetLongPositionName(0));
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kNationalRowName))->GetText(),
              ToU16String(GetPlayerNameWithIcon(43101, data.get())));
    draw(43102, 32);
    EXPECT_EQ(line(), 0) << "a substitute's code has no line";
    EXPECT_EQ(draw(0, 5), 1) << "an empty record is taken";
    EXPECT_EQ(line(), 0);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kNationalRowTotal))->GetText(), u"777") << "and draws nothing";
    // In the nation with code 1 the position text widens once, by a pixel
    // each side.
    SetNationCodeForTesting(1);
    const PANERECT before = position->GetRect();
    draw(43101, 5);
    draw(43102, 6);
    const PANERECT after = position->GetRect();
    SetNationCodeForTesting(-1);
    EXPECT_EQ(after.left, before.left - 1);
    EXPECT_EQ(after.right, before.right + 1);
}
