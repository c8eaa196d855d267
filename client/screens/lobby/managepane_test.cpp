// The formation screen's manage pane: its tabs show one page at a time,
// and the active deck list takes the deck model's active decks, chooses
// none after a fill and lets a second click on the chosen deck unchoose it.
#include "client/screens/lobby/managepane.h"

#include "client/data/rules/decksystem.h"
#include "client/screens/lobby/deck_test_support.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/templates.h"

#include <gtest/gtest.h>

namespace {

class CManageHost : public TPartedInitPane<PManage> {
public:
    CManageHost() : TPartedInitPane(u"xml\\_formationmanage.xml", 2) {}
};

SDeck ModelDeck(std::uint32_t id, std::uint32_t active)
{
    SDeck d = Deck(id, 9, 1).deck;
    d.active = active;
    return d;
}

} // namespace

class FormationManage : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        data = DeckData();
    }
    void TearDown() override
    {
        pane = nullptr;
        // The process's deck model outlives the test.
        for (std::uint32_t id : added)
            CDeckSystemBase::GetInstance()->RemoveDeck(id);
        data.reset();
        LobbySuite::TearDown();
    }
    // The process's deck model holds the decks when the pane opens.
    PManage* Open(std::vector<SDeck> const& decks)
    {
        CDeckSystemBase* model = CDeckSystemBase::GetInstance();
        for (SDeck const& d : decks) {
            model->AddDeck(d);
            added.push_back(d.deckId);
        }
        pane = new CManageHost();
        EXPECT_TRUE(pane->Create());
        return pane.get();
    }
    CManageDeckActiveList* List()
    {
        return pane->FindById<CManageDeckActiveList>(SStaticID {PManage::kDecks, CManageDeck::kList});
    }
    std::vector<std::uint32_t> Ids()
    {
        std::vector<std::uint32_t> ids;
        for (auto const& r : List()->Items())
            ids.push_back(r->deck.deckId);
        return ids;
    }
    void ClickDeck(int row)
    {
        auto* button = List()->GetChildByIndex(row)->GetChild<CRawBtnCtrl>(PDeckListItem::kButton);
        ASSERT_NE(button, nullptr);
        const PANERECT r = button->GetRectOnRoot();
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 2, r.top + 2));
    }

    std::unique_ptr<COBPermanentData> data;
    ZRef<CManageHost> pane;
    std::vector<std::uint32_t> added;
};

TEST_F(FormationManage, TheTabsShowOnePageAtATimeTheDecksFirst)
{
    PManage* p = Open({});
    auto* tabs = p->GetChild<CSelCtrl>(PManage::kTabs);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->Rows(), 3);
    auto shown = [&] {
        std::vector<int> out;
        for (int i = 0; i < 3; ++i)
            out.push_back(p->GetChildByIndex(i)->IsVisible());
        return out;
    };
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(shown(), (std::vector<int> {1, 0, 0}));
    for (int tab : {2, 1, 0, 2}) {
        tabs->SelectItem(tab, 1, 0);
        std::vector<int> want(3, 0);
        want[static_cast<std::size_t>(tab)] = 1;
        EXPECT_EQ(shown(), want) << tab;
        EXPECT_TRUE(tabs->IsVisible()) << "the bar itself stays";
    }
}

TEST_F(FormationManage, TheListTakesTheActiveDecksInTheModelsOrderAndChoosesNone)
{
    Open({ModelDeck(7, 1), ModelDeck(3, 0), ModelDeck(5, 1)});
    ASSERT_NE(List(), nullptr);
    std::vector<std::uint32_t> want;
    for (auto const& pair : CDeckSystemBase::GetInstance()->Decks())
        if (pair.value.active == 1)
            want.push_back(pair.key);
    EXPECT_EQ(Ids(), want);
    EXPECT_EQ(Ids().size(), 2u);
    for (auto const& r : List()->Items()) {
        EXPECT_TRUE(r->activeMarker);
        EXPECT_TRUE(r->own);
    }
    EXPECT_EQ(List()->GetCurSel(), -1);
    // Opened again over a changed model: refilled, and still nothing chosen.
    List()->SelectItem(0, 0, 0);
    CDeckSystemBase::GetInstance()->DeactivateDeck(7);
    List()->OnInitialUpdate();
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {5}));
    EXPECT_EQ(List()->GetCurSel(), -1);
}

TEST_F(FormationManage, WithoutActiveDecksBothRowsAreEmpty)
{
    Open({ModelDeck(3, 0)});
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(List()->Rows(), 2);
    EXPECT_EQ(List()->GetCurSel(), -1);
    ClickDeck(0);
    EXPECT_EQ(List()->GetCurSel(), -1) << "an empty row is not chosen";
}

TEST_F(FormationManage, ASecondClickOnTheChosenDeckUnchoosesIt)
{
    Open({ModelDeck(7, 1), ModelDeck(5, 1)});
    ClickDeck(1);
    EXPECT_EQ(List()->GetCurSel(), 1);
    ClickDeck(1);
    EXPECT_EQ(List()->GetCurSel(), -1);
    EXPECT_FALSE(List()->GetChildByIndex(1)->GetChild<CRawBtnCtrl>(PDeckListItem::kButton)->GetCheck());
    ClickDeck(0);
    EXPECT_EQ(List()->GetCurSel(), 0);
    ClickDeck(1);
    EXPECT_EQ(List()->GetCurSel(), 1) << "another deck moves the choice";
}
