// The add-card item's player choice on its sample layout: the players each
// item kind lists, the rows (bands, the rented row), choosing and
// unchoosing, the sort and the scroll, and the modal run: nobody chosen,
// the question, the chosen player given back, cancel giving nothing.
#include "client/screens/cards/addcardplayer.h"

#include "client/data/managers/leaguesource_test_support.h"
#include "client/data/static/itemrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardtransferdialog.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Items: a W card (kind 6), a premium card (kind 8), an ordinary term
// card (kind 4). Players: ordinary (1610 in all), W (1426), legendary,
// season (kind 11), an ordinary rented one, one the data lack.
constexpr std::uint32_t kWItem = 98001, kPremiumItem = 98002, kOrdinaryItem = 98003;
constexpr std::uint32_t kOrdinary = 98101, kW = 98102, kLegend = 98103, kSeason = 98104, kRented = 98105,
                        kMissing = 98106;

class addcard_Choice : public GraphSuite {
protected:
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea", Files());
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        for (auto [item, kind] : {std::pair {kWItem, 6}, {kPremiumItem, 8}, {kOrdinaryItem, 4}}) {
            SUniformCardTerm t;
            t.id = static_cast<std::int32_t>(item);
            t.values[0] = static_cast<std::uint8_t>(kind);
            data->m_uniformCardTerms.SetAt(t.id, t);
        }
        for (auto [id, kind] : {std::pair {kOrdinary, 0}, {kW, 2}, {kLegend, 3}, {kSeason, 11}, {kRented, 0}}) {
            OBPlayer p;
            p.playerClass = kind;
            p.lastName = ZXStringW(id == kW ? u"가" : u"나");
            p.displayName = ZXStringW(u"선수");
            OBPlayerVarAttrAndPosition b {};
            p.blocks.SetAt(0, b);
            data->m_players.SetAt(static_cast<std::int32_t>(id), p);
        }
        league = std::make_unique<ScopedTestLeagueContext>(data.get());
        Squad({{kOrdinary, 70, 0}, {kW, 62, 0}, {kLegend, 40, 0}, {kSeason, 40, 0}, {kRented, 40, 1}, {kMissing, 40, 0}});
        SCardTransferSeam seam;
        seam.box = [this](std::u16string const& text, int) {
            boxes.push_back(text);
            return yes;
        };
        SetCardTransferSeam(seam);
        loop.InstallModalLoop();
    }
    virtual std::map<std::string, std::string> Files() { return SampleLayoutFiles(); }
    void TearDown() override
    {
        SetModalLoop({});
        SetCardTransferSeam({});
        league.reset();
        dialog = nullptr;
        data.reset();
        DeletePaneSingletons();
        region.reset();
    }
    struct SMember {
        std::uint32_t id;
        std::int16_t attr;
        std::uint8_t rented;
    };
    void Squad(std::vector<SMember> const& members)
    {
        auto& squad = league->Context().m_squad;
        squad.RemoveAll();
        for (SMember const& m : members) {
            OBMMPlayer p;
            p.playerId = m.id;
            p.specialKind = m.rented;
            p.positions[0] = 0;
            for (std::int16_t& a : p.baseStats.attr) a = m.attr;
            squad.AddTail(p);
        }
    }
    static std::vector<std::uint32_t> Ids(std::vector<SSelectPlayerData> const& rows)
    {
        std::vector<std::uint32_t> ids;
        for (auto const& r : rows) ids.push_back(r.playerId);
        return ids;
    }
    void Open(std::uint32_t item)
    {
        dialog = new CSelectPlayerAddCardPane(&chosen, item);
        ASSERT_EQ(dialog->Create(), 1);
        list = dialog->View()->List();
        ASSERT_NE(list, nullptr);
    }
    void ClickChoice(int row)
    {
        ZRef<CPaneID> id = CPaneID::Make({row, kAddCardRowChoice});
        list->OnChildBtnClicked(id.get(), 0);
    }
    void ClickDialog(int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        dialog->OnChildBtnClicked(id.get(), 0);
    }
    CPane* RowChild(int row, int child) { return list->GetChildByIndex(row)->GetChildByIndex(child); }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    std::unique_ptr<COBPermanentData> data;
    std::unique_ptr<ScopedTestLeagueContext> league;
    ScriptedModalLoop loop;
    std::vector<std::u16string> boxes;
    bool yes = true;
    std::uint32_t chosen = 0;
    ZRef<CSelectPlayerAddCardPane> dialog;
    PSelectPlayerAddCardList* list = nullptr;
};

TEST_F(addcard_Choice, EachItemKindListsThePlayersItTakes)
{
    EXPECT_EQ(AddCardItemKind(411000), 2);
    EXPECT_EQ(AddCardItemKind(411100), 3);
    EXPECT_EQ(AddCardItemKind(kWItem), 6);
    EXPECT_EQ(AddCardItemKind(12345), 0);
    const int highest[][2] = {{0, 0}, {4, 0}, {5, 0}, {6, 2}, {7, 2}, {8, 11}, {9, 11}, {10, 0}};
    for (auto const& h : highest) EXPECT_EQ(AddCardHighestPlayerKind(h[0]), h[1]) << h[0];
    EXPECT_EQ(Ids(AddCardPlayerRows(kWItem)), (std::vector<std::uint32_t> {kOrdinary, kW, kRented}));
    EXPECT_EQ(Ids(AddCardPlayerRows(kPremiumItem)),
              (std::vector<std::uint32_t> {kOrdinary, kW, kLegend, kSeason, kRented}));
    EXPECT_EQ(Ids(AddCardPlayerRows(kOrdinaryItem)), (std::vector<std::uint32_t> {kOrdinary, kRented}));
    EXPECT_EQ(Ids(AddCardPlayerRows(411000)), Ids(AddCardPlayerRows(kPremiumItem))) << "every player the data hold";
    const std::vector<SSelectPlayerData> rows = AddCardPlayerRows(411100);
    EXPECT_EQ(rows[0].total, 70u * 23) << "the squad record's attributes";
    EXPECT_EQ(rows[4].rented, 1u);
}

TEST_F(addcard_Choice, RowsChoosingAndTheRentedRow)
{
    Open(411000);
    ASSERT_EQ(list->ItemCount(), 5);
    auto image = [&](int row) {
        auto* b = dynamic_cast<CRawBtnCtrl*>(RowChild(row, kAddCardRowButton));
        BTNSTATEDATA const* d = b ? b->BtnData(BTN_STATE_ROLLOVER) : nullptr;
        return d ? d->path : u"(none)";
    };
    EXPECT_EQ(image(0), u"cardauction\\starplayer_bg.tga") << "1610";
    EXPECT_EQ(image(1), u"cardauction\\starplayer_bg1.tga") << "1426";
    EXPECT_EQ(image(2), u"cardauction\\starplayer_bg_legendary.tga");
    EXPECT_EQ(image(3).find(u"cardauction"), std::u16string::npos) << "below the bands: the layout's own";
    EXPECT_TRUE(RowChild(4, kAddCardRowRented)->IsVisible());
    EXPECT_FALSE(RowChild(0, kAddCardRowRented)->IsVisible());
    EXPECT_EQ(list->GetChildByIndex(4)->GetTooltipText(), u"임대 선수는 선택할 수 없습니다.");
    EXPECT_FALSE(RowChild(4, kAddCardRowChoice)->IsEnabled());
    EXPECT_TRUE(RowChild(0, kAddCardRowChoice)->IsEnabled());

    EXPECT_EQ(list->FindChosen(), 0u);
    ClickChoice(1);
    EXPECT_EQ(list->FindChosen(), kW);
    EXPECT_EQ(dynamic_cast<CRawBtnCtrl*>(RowChild(1, kAddCardRowChoice))->GetCheck(), 1);
    ClickChoice(0);
    EXPECT_EQ(list->FindChosen(), kOrdinary) << "one at most";
    EXPECT_EQ(dynamic_cast<CRawBtnCtrl*>(RowChild(1, kAddCardRowChoice))->GetCheck(), 0);
    ClickChoice(4);
    EXPECT_EQ(list->FindChosen(), kOrdinary) << "a rented player is not taken";
    ClickChoice(0);
    EXPECT_EQ(list->FindChosen(), 0u) << "clicked again: nobody";

    // The view shows the hovered player, or the chosen one over any row.
    PSelectPlayerAddCardView* view = dialog->View();
    EXPECT_EQ(view->ShownPlayer(), kOrdinary) << "the squad's first";
    ZRef<CPaneID> over = CPaneID::Make({kAddCardViewList, 2});
    view->OnChildMouseEnter(over.get(), 0);
    EXPECT_EQ(view->ShownPlayer(), kLegend);
    ClickChoice(1);
    view->OnChildMouseEnter(over.get(), 0);
    EXPECT_EQ(view->ShownPlayer(), kW);

    // The total's header: descending, then ascending.
    ZRef<CPaneID> total = CPaneID::Make({kAddCardSortTotal});
    view->OnChildBtnClicked(total.get(), 0);
    EXPECT_EQ(list->Items()[0]->playerId, kOrdinary);
    view->OnChildBtnClicked(total.get(), 0);
    EXPECT_EQ(list->Items()[4]->playerId, kOrdinary);
}

TEST_F(addcard_Choice, TheScrollMovesARowAtATimeWithinItsRange)
{
    std::vector<SMember> many;
    for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint32_t id = 98200 + i;
        OBPlayer p;
        p.blocks.SetAt(0, OBPlayerVarAttrAndPosition {});
        data->m_players.SetAt(static_cast<std::int32_t>(id), p);
        many.push_back({id, 40, 0});
    }
    Squad(many);
    Open(411000);
    EXPECT_EQ(list->ScrollRange(), 3) << "sixteen players on thirteen rows";
    ZRef<CPaneID> down = CPaneID::Make({kAddCardViewDown});
    ZRef<CPaneID> up = CPaneID::Make({kAddCardViewUp});
    for (int i = 0; i < 4; ++i) dialog->View()->OnChildBtnClicked(down.get(), 0);
    EXPECT_EQ(list->ScrollRow(), 3) << "the last player on the last row";
    EXPECT_EQ(GetItemData<SSelectPlayerData>(list->GetChildByIndex(12))->playerId, 98215u);
    dialog->View()->OnChildBtnClicked(up.get(), 0);
    EXPECT_EQ(list->ScrollRow(), 2);
    EXPECT_EQ(GetItemData<SSelectPlayerData>(list->GetChildByIndex(0))->playerId, 98202u);
}

TEST_F(addcard_Choice, TheRunGivesTheConfirmedPlayerAndNothingOnCancel)
{
    loop.Then([&] {
        auto* d = FindTopmost<CSelectPlayerAddCardPane>(CPaneMan::PublishedRoot(), true);
        ASSERT_NE(d, nullptr);
        dialog = d;
        list = d->View()->List();
        EXPECT_EQ(d->CardKind(), 2);
        EXPECT_NE(dynamic_cast<CTxtCtrl*>(d->GetChildByIndex(kAddCardRule))->GetText().find(u"모두 선택할 수 있습니다."),
                  std::u16string::npos);
        ClickDialog(kAddCardOk);
        EXPECT_EQ(boxes, std::vector<std::u16string> {u"선수를 선택해 주세요."}) << "nobody chosen";
        ClickChoice(1);
        yes = false;
        ClickDialog(kAddCardOk);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_NE(boxes[1].find(u"오픈 하시겠습니까?"), std::u16string::npos);
        EXPECT_TRUE(d->IsVisible()) << "answered no: still open";
        yes = true;
        ClickDialog(kAddCardOk);
    });
    EXPECT_EQ(ChoosePlayerForAddCard(411000), kW);
    boxes.clear();
    loop.Then([&] {
        auto* d = FindTopmost<CSelectPlayerAddCardPane>(CPaneMan::PublishedRoot(), true);
        ASSERT_NE(d, nullptr);
        dialog = d;
        list = d->View()->List();
        ClickChoice(0);
        ClickDialog(kAddCardCancel);
    });
    EXPECT_EQ(ChoosePlayerForAddCard(kWItem), 0u) << "cancelled";
    EXPECT_TRUE(boxes.empty());
    dialog = nullptr;
}

// The same dialog with the sample's own pictures.
class addcard_ChoicePictures : public addcard_Choice {
protected:
    std::map<std::string, std::string> Files() override { return SampleLayoutFiles(true); }
};

TEST_F(addcard_ChoicePictures, EveryCardKindHasItsBackdrop)
{
    // The backdrop is the look of the card kind's state: a kind without a
    // look left the dialog's texts over the screen behind it.
    for (std::uint32_t item : {411000u, 411100u, kOrdinaryItem, kWItem, kPremiumItem}) {
        Open(item);
        CPane* backdrop = dialog->GetChildByIndex(kAddCardKindImage);
        ASSERT_NE(backdrop, nullptr);
        auto* image = dynamic_cast<CImgCtrl*>(backdrop);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->TStateTrigger<int>::GetState(), dialog->CardKind()) << item;
        COBGraphCanvas* canvas = backdrop->GetLayer() ? backdrop->GetLayer()->GetCanvas() : nullptr;
        ASSERT_NE(canvas, nullptr) << item;
        const PANERECT r = dialog->GetRect();
        EXPECT_EQ(canvas->GetWidth(), r.right - r.left) << item;
        EXPECT_EQ(canvas->GetHeight(), r.bottom - r.top) << item;
        dialog->Close();
        dialog = nullptr;
    }
}

TEST_F(addcard_ChoicePictures, TheRowsKeepToTheirWidthClearOfTheShownPlayer)
{
    // An image takes its picture's size: the list rows' pictures were
    // narrower than the rows, and the choice box took a row's picture that
    // ran under the shown player's crest and names.
    Open(411000);
    PSelectPlayerAddCardView* view = dialog->View();
    ASSERT_GT(list->ItemCount(), 0);
    for (int row = 0; row < list->ItemCount(); ++row) {
        CPane* r = list->GetChildByIndex(row);
        const PANERECT box = r->GetRectOnRoot();
        for (int child : {int(kAddCardRowButton), int(kAddCardRowChoice)}) {
            const PANERECT c = RowChild(row, child)->GetRectOnRoot();
            EXPECT_TRUE(c.left >= box.left && c.right <= box.right && c.top >= box.top && c.bottom <= box.bottom)
                << row << " " << child;
        }
        EXPECT_EQ(RowChild(row, kAddCardRowButton)->GetRect().right - RowChild(row, kAddCardRowButton)->GetRect().left,
                  box.right - box.left)
            << "the row's picture spans the row " << row;
        for (int shown = 8; shown <= 11; ++shown) {
            const PANERECT o = view->GetChildByIndex(shown)->GetRectOnRoot();
            EXPECT_FALSE(box.left < o.right && o.left < box.right && box.top < o.bottom && o.top < box.bottom)
                << row << " under " << shown;
        }
    }
}

} // namespace
