// The user information popup's deck page: the sort orders and their ties,
// the grid's four decks a line and its scroll range, the active list's
// decks, one selection between the two lists, and the rows' looks.
#include "client/screens/decks/userinfodeck.h"

#include "client/screens/decks/deck_test_support.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

namespace {

// Checks the deck page in two ways: the free functions are called on hand-made records, and the
// whole page is built from its layout inside a host pane. Page tests go through Open, which keys
// the decks by id in the fixture's user and hands that user to SetDecks. A test then drives the
// grid, the active list or the sort box and reads back item ids, scroll lines, selections or a
// row's children. Some control events are made by calling the handler directly with a CPaneID
// built for the purpose.
class CDeckPageHost : public TPartedInitPane<CUserinfoDeck> {
public:
    CDeckPageHost() : TPartedInitPane(u"xml\\_userinfodeck.xml", 2) {}
};

std::vector<std::uint32_t> Ids(std::vector<ZRef<SDeckCtrlData>> const& records)
{
    std::vector<std::uint32_t> ids;
    for (auto const& r : records)
        ids.push_back(r->deck.deckId);
    return ids;
}

std::vector<std::uint32_t> Ids(CUserinfoDecklist* grid)
{
    // The list's items are copied as references into a vector for the other overload, so the
    // result follows the grid's present order and not the scroll line.
    return Ids(std::vector<ZRef<SDeckCtrlData>>(grid->Items().begin(), grid->Items().end()));
}

// The activation value is written as given, so a test can pass 0, 1 or another value such as 2.
// The grade decides the place in the grid.
SDeck ActiveDeck(std::uint32_t id, std::uint32_t grade, std::uint32_t active)
{
    SDeck d = Deck(id, grade, 1).deck;
    d.active = active;
    return d;
}

} // namespace

class UserInfoDeck : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        data = DeckData();
    }
    void TearDown() override
    {
        // The page's reference goes before the data and the lobby fixture, the reverse of the
        // set-up, so the panes are let go while what they were built on still stands.
        page = nullptr;
        data.reset();
        LobbySuite::TearDown();
    }
    CUserinfoDeck* Open(std::vector<SDeck> const& decks)
    {
        page = new CDeckPageHost();
        // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in
        // a function that returns a pointer.
        EXPECT_TRUE(page->Create());
        for (SDeck const& d : decks)
            user.decks.SetAt(d.deckId, d);
        page->SetDecks(user);
        // The caller gets a plain pointer; the fixture's `page` holds the reference until
        // TearDown.
        return page.get();
    }

    std::unique_ptr<COBPermanentData> data;
    SUserInfoResult user;
    ZRef<CDeckPageHost> page;
};

// Ids 1-3 of grade 9, 9 and 12; 4 has no name (its condition is not in the
// data); 5 is "두 줄[체력]" and 6 "장신[체력 / 패스]".
TEST_F(UserInfoDeck, TheFourOrdersAndTheirTies)
{
    std::vector<ZRef<SDeckCtrlData>> records;
    const auto add = [&records](SDeckCtrlData const& r) { records.push_back(ZRef<SDeckCtrlData>(new SDeckCtrlData(r))); };
    add(Deck(1, 9, 1));
    add(Deck(2, 9, 1));
    add(Deck(3, 12, 1));
    add(Deck(4, 3, 99));
    add(Deck(5, 14, 2));
    add(Deck(6, 9, 1, 2));
    struct Case {
        int order;
        std::vector<std::uint32_t> ids;
    };
    // The tie results follow from inserting in record order. For grade highest first: 2 goes
    // before its equal 1, 3 (grade 12) before both, 4 (grade 3) last, 5 (grade 14) first, and 6
    // (grade 9) before 2, which gives 5, 3, 6, 2, 1, 4. The orders 7 and -1 lie outside the enum
    // and must leave the input alone.
    const Case cases[] = {
        // Highest first; among equal grades the later record first.
        {kDeckSortGradeDesc, {5, 3, 6, 2, 1, 4}},
        // Lowest first; equal grades keep their order.
        {kDeckSortGradeAsc, {4, 1, 2, 6, 3, 5}},
        // By name; an empty name sorts first, equal names keep their order.
        {kDeckSortNameAsc, {4, 5, 6, 1, 2, 3}},
        // Reversed; equal names later record first.
        {kDeckSortNameDesc, {3, 2, 1, 6, 5, 4}},
        {7, {1, 2, 3, 4, 5, 6}},
        {-1, {1, 2, 3, 4, 5, 6}},
    };
    for (Case const& c : cases) {
        // Sorting is done in place and ties depend on the starting order, so each case needs a
        // fresh copy of the vector.
        std::vector<ZRef<SDeckCtrlData>> copy = records;
        SortDeckRecords(copy, c.order, data.get());
        EXPECT_EQ(Ids(copy), c.ids) << "order " << c.order;
    }
}

TEST_F(UserInfoDeck, TheGridScrollsByLinesOfFour)
{
    struct Case {
        int records, rows, last;
    };
    for (Case c : {Case {0, 12, 0}, Case {12, 12, 0}, Case {13, 12, 1}, Case {16, 12, 1}, Case {17, 12, 2},
                   Case {30, 12, 5}}) {
        EXPECT_EQ(DeckGridLastLine(c.records, c.rows), c.last) << c.records;
    }
    std::vector<SDeck> decks;
    // Grade equals id, so the grid opens with deck 17 in front and an ascending sort brings deck 1
    // there.
    for (std::uint32_t id = 1; id <= 17; ++id)
        decks.push_back(ActiveDeck(id, id, 0));
    CUserinfoDeck* p = Open(decks);
    CUserinfoDecklist* grid = p->Scroll()->GetList();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->ItemCount(), 17);
    EXPECT_EQ(grid->LastLine(), 2);
    EXPECT_EQ(grid->FirstShown(), 0);
    grid->SetScrollLine(1);
    EXPECT_EQ(grid->FirstShown(), 4) << "a line is four decks";
    // With the first record at 4, row 11 shows record 15, which exists among 0 to 16.
    EXPECT_TRUE(grid->GetChildByIndex(11)->IsVisible()) << "records 4 to 15";
    grid->SetScrollLine(2);
    EXPECT_EQ(grid->FirstShown(), 8);
    // With the first record at 8, row 9 would show index 17, one past the end.
    EXPECT_FALSE(grid->GetChildByIndex(9)->IsVisible()) << "past the 17th record";
    grid->SetScrollLine(5);
    EXPECT_EQ(grid->ScrollLine(), 2) << "held at the last line";
    p->Scroll()->Sort(kDeckSortGradeAsc);
    EXPECT_EQ(grid->ScrollLine(), 0) << "sorting goes back to the first line";
    EXPECT_EQ(Ids(grid).front(), 1u);
}

TEST_F(UserInfoDeck, TheActiveListTakesOnlyActiveDecksAndTheGridAll)
{
    CUserinfoDeck* p = Open({ActiveDeck(1, 3, 1), ActiveDeck(2, 9, 0), ActiveDeck(3, 5, 2), ActiveDeck(4, 7, 1)});
    PDeckMainActiveList* active = p->Active();
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(active->ItemCount(), 2);
    std::vector<std::uint32_t> ids {active->Items()[0]->deck.deckId, active->Items()[1]->deck.deckId};
    // Sorted so that the check does not depend on the order in which the map gives its decks.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::uint32_t> {1, 4})) << "activation value 1 only";
    EXPECT_FALSE(active->Items()[0]->own) << "another user's decks";
    EXPECT_EQ(Ids(p->Scroll()->GetList()), (std::vector<std::uint32_t> {2, 4, 3, 1})) << "grade highest first";

    auto* combo = p->GetChild<CComboCtrl>(CUserinfoDeck::kSort);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->Items().size(), 4u);
    // Entry 3 is name descending, so the box's index has to match the kDeckSort values.
    EXPECT_EQ(combo->Items()[3].text, u"이름 (Z-A)");
    EXPECT_EQ(combo->GetCurSel(), 0);
    combo->SetCurSel(1, 0);
    ZRef<CPaneID> sort = CPaneID::Make({CUserinfoDeck::kSort});
    // The page's handler is called directly with the sort box's id. Grades 3, 5, 7 and 9 then give
    // decks 1, 3, 4 and 2.
    EXPECT_EQ(p->OnChildSelChanged(sort.get(), 1), 0);
    EXPECT_EQ(Ids(p->Scroll()->GetList()), (std::vector<std::uint32_t> {1, 3, 4, 2}));
}

TEST_F(UserInfoDeck, AUserWithoutDecksStillGetsTheOrders)
{
    // The sort box has to be filled even when there is no deck to add to either list.
    CUserinfoDeck* p = Open({});
    EXPECT_EQ(p->Active()->ItemCount(), 0);
    EXPECT_EQ(p->Scroll()->GetList()->ItemCount(), 0);
    EXPECT_EQ(p->GetChild<CComboCtrl>(CUserinfoDeck::kSort)->Items().size(), 4u);
}

// Selecting in one list clears the other's selection.
TEST_F(UserInfoDeck, OneSelectionBetweenTheTwoLists)
{
    CUserinfoDeck* p = Open({ActiveDeck(1, 3, 1), ActiveDeck(2, 9, 0)});
    CUserinfoDecklist* grid = p->Scroll()->GetList();
    PDeckMainActiveList* active = p->Active();
    active->SelectItem(0, 0, 0);
    // The grid puts grade 9 first, so its row 1 is deck 1, the same deck as row 0 of the active
    // list. The other list is cleared even then.
    grid->SelectItem(1, 1, 0);
    EXPECT_EQ(grid->GetCurSel(), 1);
    EXPECT_EQ(active->GetSelectedRow(), nullptr) << "the grid's selection cleared the active list";
    active->SelectItem(0, 1, 0);
    EXPECT_NE(active->GetSelectedRow(), nullptr);
    EXPECT_EQ(grid->GetSelectedRow(), nullptr) << "and the other way round";
}

TEST_F(UserInfoDeck, AClickOnTheSelectedDeckUnselectsIt)
{
    CUserinfoDeck* p = Open({ActiveDeck(1, 3, 0), ActiveDeck(2, 9, 0)});
    CUserinfoDecklist* grid = p->Scroll()->GetList();
    grid->SelectItem(0, 0, 0);
    ASSERT_NE(grid->GetSelectedRow(), nullptr);
    auto* button = grid->GetChildByIndex(0)->GetChild<CRawBtnCtrl>(PDeckListItem::kButton);
    ASSERT_NE(button, nullptr);
    // The path names row 0 and then its deck button, the {row, 0} form that UnchooseOnUncheck
    // looks for; the state 0 below means unchecked.
    ZRef<CPaneID> id = CPaneID::Make({0, PDeckListItem::kButton});
    grid->OnChildCheckChanged(id.get(), 0);
    EXPECT_EQ(grid->GetSelectedRow(), nullptr);
}

TEST_F(UserInfoDeck, ARowShowsItsDeck)
{
    CUserinfoDeck* p = Open({ActiveDeck(6, 9, 0)});
    CPane* row = p->Scroll()->GetList()->GetChildByIndex(0);
    auto* title = row->GetChild<CTxtCtrl>(PDeckListItem::kTitle);
    ASSERT_NE(title, nullptr);
    // The row breaks the name before its bracket, where the sort test's names have no line break.
    EXPECT_EQ(title->GetText(), u"장신\n[체력]");
    EXPECT_FALSE(row->GetChildByIndex(PDeckListItem::kActiveMarker)->IsVisible());
    EXPECT_FALSE(row->GetChildByIndex(PDeckListItem::kNotice)->IsVisible());
    EXPECT_EQ(DeckButtonImage(Deck(1, 9, 1), u""), u"deck\\deck_b.tga");
    // Grade 17 picks another picture than grade 9, and the look's suffix goes before the
    // extension.
    EXPECT_EQ(DeckButtonImage(Deck(1, 17, 1), u"_c"), u"deck\\deck_ss_c.tga");
    auto* button = row->GetChild<CRawBtnCtrl>(PDeckListItem::kButton);
    // The button keeps a picture for each state, so the disabled and checked ones are read from
    // the state data without bringing the button into those states.
    auto* disabled = button->TStateMachine<BTN_STATE>::GetStateData<BTNSTATEDATA>(BTN_STATE_DISABLED);
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(disabled->path, u"deck\\deck_b_d.tga");
    auto* checked = button->TStateMachine<BTN_STATE>::GetStateData<BTNSTATEDATA>(BTN_STATE_CHECKED);
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->path, u"deck\\deck_b_c.tga");
    EXPECT_EQ(checked->color, PDeckListItem::kButtonColor);
    EXPECT_NE(button->GetRolloverPane(), nullptr) << "the shared deck rollover";
    ZRef<CPaneID> id = CPaneID::Make({PDeckListItem::kButton});
    EXPECT_EQ(row->OnChildRClicked(id.get(), 0), 1) << "another user's deck opens no menu";
}

// A refresh that hands a row an equal deck leaves the row as drawn; a
// different deck is drawn.
TEST_F(UserInfoDeck, AnEqualDeckIsNotHandedToItsRowAgain)
{
    CUserinfoDeck* p = Open({ActiveDeck(6, 9, 0)});
    CUserinfoDecklist* grid = p->Scroll()->GetList();
    auto* title = grid->GetChildByIndex(0)->GetChild<CTxtCtrl>(PDeckListItem::kTitle);
    ASSERT_NE(title, nullptr);
    // A marker text that no deck has: it stays only as long as the row is not bound again.
    title->SetText(u"drawn", 1);
    // A new object with the same contents, so the test passes only if records are compared by
    // value and not by pointer.
    grid->Items()[0] = ZRef<SDeckCtrlData>(new SDeckCtrlData(*grid->Items()[0]));
    grid->RefreshItems(1);
    EXPECT_EQ(title->GetText(), u"drawn") << "an equal copy of the deck";
    // The listed record now differs from the deck the row was drawn with, so the refresh must
    // write the title again.
    grid->Items()[0]->deck.abilityId1 = Deck(5, 9, 1).deck.abilityId1;
    grid->Items()[0]->deck.deckId = 5;
    grid->RefreshItems(1);
    EXPECT_NE(title->GetText(), u"drawn");
}
