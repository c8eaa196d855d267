// The formation screen's manage pane: its tabs show one page at a time,
// and the active deck list takes the deck model's active decks, chooses
// none after a fill and lets a second click on the chosen deck unchoose it.
#include "client/screens/formation/managepane.h"

#include "client/data/rules/decksystem.h"
#include "client/screens/decks/deck_test_support.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/team/parts/skillslots.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/net/packet.h"
#include "client/ui/common/handlerseams.h"
#include "client/core/app/nation.h"
#include "client/data/managers/shop.h"
#include "client/screens/team/parts/formationtext.h"
#include "client/screens/team/parts/skillkind.h"
#include "client/handlers/purchasemessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

// Opens the manage pane from its sample layout and checks it through three stacked fixtures: the
// first seeds decks, the second adds skill slots and captured requests, the third adds a shop and
// the skill popup. Input goes in as window messages or as direct handler calls, and results are
// read back from child panes, the item pools and the recorded requests. Decks, pools and sinks are
// shared by the whole process, so the teardowns undo what a test put there. Popup checks are
// queued with loop.Then before the call that opens the popup, because that call returns after the
// popup has ended.
class CManageHost : public TPartedInitPane<PManage> {
public:
    CManageHost() : TPartedInitPane(u"xml\\_formationmanage.xml", 2) {}
};

// Takes the support code's deck for the id and overrides its active value, which decides whether
// the list shows it: ModelDeck(7, 1) is listed, ModelDeck(3, 0) is not.
SDeck ModelDeck(std::uint32_t id, std::uint32_t active)
{
    SDeck d = Deck(id, 9, 1).deck;
    d.active = active;
    return d;
}

} // namespace

class FormationManage : public LobbySuite {
protected:
    // The base suite is set up before the deck data is loaded, and TearDown runs the other way
    // round: the data goes first, the base suite last.
    void SetUp() override
    {
        LobbySuite::SetUp();
        data = DeckData();
    }
    void TearDown() override
    {
        // The fixture's reference to the pane is dropped before the decks are removed, while the
        // suite beneath it is still up.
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
            // Ids are noted as the decks go in, so TearDown can take out exactly what this test
            // added. A deck put into the model by other means would stay there for the next test.
            added.push_back(d.deckId);
        }
        pane = new CManageHost();
        // A fatal ASSERT needs a function returning void. This one returns the pane, so a failed
        // Create is recorded and the caller still gets the pointer.
        EXPECT_TRUE(pane->Create());
        return pane.get();
    }
    CManageDeckActiveList* List()
    {
        // The id is a path from the pane down: first the deck page, child 0, then its list, child
        // 1.
        return pane->FindById<CManageDeckActiveList>(SStaticID {PManage::kDecks, CManageDeck::kList});
    }
    std::vector<std::uint32_t> Ids()
    {
        // Ids come out in row order, so a comparison with a plain vector checks the order as well
        // as the content.
        std::vector<std::uint32_t> ids;
        for (auto const& r : List()->Items())
            ids.push_back(r->deck.deckId);
        return ids;
    }
    // Clicks through the pane manager as the mouse would, so hit testing takes part. The row is an
    // index into the list and not a deck id. The ASSERT leaves this helper alone; the calling test
    // carries on after it.
    void ClickDeck(int row)
    {
        auto* button = List()->GetChildByIndex(row)->GetChild<CRawBtnCtrl>(PDeckListItem::kButton);
        ASSERT_NE(button, nullptr);
        // Window messages carry root coordinates, hence the rectangle on the root. Two pixels in
        // from the top left corner lands inside the button. The press reports the left button as
        // held, the release does not.
        const PANERECT r = button->GetRectOnRoot();
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 2, r.top + 2));
    }

    std::unique_ptr<COBPermanentData> data;
    // Held by reference so that the pane outlives Open, which hands out a bare pointer. Opening a
    // second pane in the same test replaces this reference.
    ZRef<CManageHost> pane;
    std::vector<std::uint32_t> added;
};

TEST_F(FormationManage, TheTabsShowOnePageAtATimeTheDecksFirst)
{
    PManage* p = Open({});
    auto* tabs = p->GetChild<CSelCtrl>(PManage::kTabs);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->Rows(), 3);
    // Reads the visibility of children 0 to 2, the three pages, as numbers, so one comparison
    // proves both that the wanted page shows and that the other two do not.
    auto shown = [&] {
        std::vector<int> out;
        for (int i = 0; i < 3; ++i)
            out.push_back(p->GetChildByIndex(i)->IsVisible());
        return out;
    };
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(shown(), (std::vector<int> {1, 0, 0}));
    // The sequence goes down through neighbouring tabs and then jumps from 0 to 2, so a page left
    // visible by any of these moves is caught. For tab 2 the wanted vector is {0, 0, 1}.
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
    // The expected ids are read from the model itself, as its order need not be the order of
    // adding. The filter is the same as the list's: active equal to 1.
    std::vector<std::uint32_t> want;
    for (auto const& pair : CDeckSystemBase::GetInstance()->Decks())
        if (pair.value.active == 1)
            want.push_back(pair.key);
    EXPECT_EQ(Ids(), want);
    // Guards the comparison above, which would also pass with two empty lists. Decks 7 and 5 are
    // active and 3 is not, so two remain, provided no active deck was left behind by another test.
    EXPECT_EQ(Ids().size(), 2u);
    for (auto const& r : List()->Items()) {
        EXPECT_TRUE(r->activeMarker);
        EXPECT_TRUE(r->own);
    }
    EXPECT_EQ(List()->GetCurSel(), -1);
    // Opened again over a changed model: refilled, and still nothing chosen.
    List()->SelectItem(0, 0, 0);
    // The model changes first and the list is filled again by hand. Deck 5 alone must remain;
    // without the clearing at the start of the fill, the two earlier rows would still stand beside
    // the new one.
    CDeckSystemBase::GetInstance()->DeactivateDeck(7);
    List()->OnInitialUpdate();
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {5}));
    EXPECT_EQ(List()->GetCurSel(), -1);
}

TEST_F(FormationManage, WithoutActiveDecksBothRowsAreEmpty)
{
    Open({ModelDeck(3, 0)});
    EXPECT_TRUE(Ids().empty());
    // The row count belongs to the layout and not to the records: it stays 2 with nothing to list.
    EXPECT_EQ(List()->Rows(), 2);
    EXPECT_EQ(List()->GetCurSel(), -1);
    ClickDeck(0);
    EXPECT_EQ(List()->GetCurSel(), -1) << "an empty row is not chosen";
}

TEST_F(FormationManage, ASecondClickOnTheChosenDeckUnchoosesIt)
{
    // Two active decks fill both rows. The test works by row index throughout, so it does not
    // matter which of the two decks the model puts first.
    Open({ModelDeck(7, 1), ModelDeck(5, 1)});
    ClickDeck(1);
    EXPECT_EQ(List()->GetCurSel(), 1);
    ClickDeck(1);
    EXPECT_EQ(List()->GetCurSel(), -1);
    // The button keeps a check state of its own besides the list's selection, so both have to be
    // cleared. A list that reset its selection alone would leave the row looking chosen.
    EXPECT_FALSE(List()->GetChildByIndex(1)->GetChild<CRawBtnCtrl>(PDeckListItem::kButton)->GetCheck());
    ClickDeck(0);
    EXPECT_EQ(List()->GetCurSel(), 0);
    ClickDeck(1);
    EXPECT_EQ(List()->GetCurSel(), 1) << "another deck moves the choice";
}

namespace {

// Builds a 17 byte body: sixteen zeros and then the kind, at offset 16. The tests hand it to the
// skill page's OnPacket to see which kinds make the view refill.
std::vector<std::uint8_t> SkillItemsUpdate(std::uint8_t kind)
{
    std::vector<std::uint8_t> body(16, 0);
    body.push_back(kind);
    return body;
}

} // namespace

// A slot's record against another: the item by its kind and key values,
// then the slot; the record's own base (its list's text and reference
// count) takes no part, and an assignment leaves it alone.
TEST(SkillSlotRecord, EqualByTheItemsKindAndKeysThenTheSlotAndAssignedWithoutItsBase)
{
    // The same code, 460120, held as a user's item instead of an inventory entry. It gives a
    // record whose item has the same code and still must not compare equal.
    OBUserItem held;
    held.Set<std::uint32_t>(4, 460120);
    // The text defaults to empty, so a case that passes one differs from the reference record in
    // its base alone.
    const auto record = [](OBDPItem const& item, std::int16_t slot, std::u16string text = u"") {
        OBDPSlotItem r;
        r.item = item;
        r.slot = slot;
        r.text = std::move(text);
        return r;
    };
    const OBDPItem skill(UsableInventoryEntry(460120, 3));
    // Each case after the first changes a single thing against skill 460120, count 3, slot 2. When
    // one fails, its label therefore names the part of the comparison that went wrong.
    struct Case {
        const char* what;
        OBDPSlotItem other;
        bool equal;
    } const cases[] = {
        {"the same", record(skill, 2), true},
        {"another slot", record(skill, 3), false},
        {"the same code as a held product", record(OBDPItem(held), 2), false},
        {"another count", record(OBDPItem(UsableInventoryEntry(460120, 4)), 2), false},
        {"another skill", record(OBDPItem(UsableInventoryEntry(460121, 3)), 2), false},
        {"only the base differs", record(skill, 2, u"row text"), true},
    };
    const OBDPSlotItem a = record(skill, 2);
    for (const Case& c : cases) {
        // The operator and SameRecord are asked the same question, so the two cannot drift apart
        // unnoticed.
        EXPECT_EQ(a == c.other, c.equal) << c.what;
        EXPECT_EQ(SameRecord(a, c.other), c.equal) << c.what;
    }

    ZRef<OBDPSlotItem> target(new OBDPSlotItem());
    target->text = u"kept";
    // A second reference raises the count on the target, while the source is a plain local that no
    // reference holds. An assignment that carried the count across would therefore show in the
    // last check, and would also upset the target's lifetime.
    ZRef<OBDPSlotItem> extra = target;
    const std::int32_t refs = target->GetRefCount();
    const OBDPSlotItem source = record(OBDPItem(UsableInventoryEntry(460121, 1)), 4, u"not copied");
    *target = source;
    // The records are equal although the texts still differ, as the next checks show: equality and
    // assignment leave out the same base.
    EXPECT_TRUE(*target == source);
    EXPECT_EQ(target->slot, 4);
    EXPECT_EQ(target->item.used.ItemCode(), 460121u);
    EXPECT_EQ(target->text, u"kept");
    EXPECT_EQ(target->GetRefCount(), refs);
}

// The skill page over the sample layout: slot 1 open always, the others by
// the slot-addition item's count; an equipped skill shows its amount on the
// badge its size takes, and a click on it takes it off.
class FormationManageSkills : public FormationManage {
protected:
    void SetUp() override
    {
        FormationManage::SetUp();
        // These codes become known to the catalogue, with a name in text 1. That name is what the
        // failure box quotes; an unlisted code such as 470000 stays unknown.
        for (std::uint32_t code : {460110u, 460120u, 460130u, 460100u})
            catalogue.Add(code, true).texts[1] = ZXStringW(u"개인기");
        // The payload is copied into a vector at once, since the packet is lent for the length of
        // the call. The sending pane is kept beside it, at the same index in the other vector.
        SetHandlerSendSink([this](CPane* from, CSendPacket const& p, int, int) {
            sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength());
            senders.push_back(from);
        });
        SetSkillNoticeSink([this](std::u16string const& text) { boxes.push_back(text); });
    }
    void TearDown() override
    {
        // Both sinks capture this fixture, so they are cleared before it goes away. A sink left in
        // place would write into destroyed vectors when a later test sends something.
        SetSkillNoticeSink(nullptr);
        SetHandlerSendSink(nullptr);
        // Both pools emptied: a list of no records each.
        const std::uint8_t none[2] = {0, 0};
        CInPacket items = CInPacket::FromPayload(none, 2), skills = CInPacket::FromPayload(none, 2);
        CUserItemPool::GetInstance()->own.ReadInventories(items);
        CSkillItemPool::GetInstance()->Read(skills);
        FormationManage::TearDown();
    }
    PSkillListItem* Slot(int i)
    {
        // The index runs from 0 while the skills' places count from 1: Slot(0) shows the skill put
        // at place 1.
        return pane->FindById<PSkillListItem>(SStaticID {PManage::kSkills, PSkill::kList, i});
    }
    bool Shown(int slot, int child) { return Slot(slot)->GetChildByIndex(child)->IsVisible() != 0; }
    std::u16string Text(int slot, int child)
    {
        // The cast is not checked, so the child index must name a text control; a badge's picture
        // child must not be passed here.
        return static_cast<CTxtCtrl*>(Slot(slot)->GetChildByIndex(child))->GetText();
    }

    TestCatalogue catalogue;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<CPane*> senders; // the pane each request went out from
    std::vector<std::u16string> boxes;
};

TEST_F(FormationManageSkills, SlotsOpenByTheAdditionItemAndShowTheEquippedSkills)
{
    CItemPool& own = CUserItemPool::GetInstance()->own;
    own.AddInventory(UsableInventoryEntry(460110, 7));
    own.AddInventory(UsableInventoryEntry(460120, 120));
    // The second argument is the place, counted from 1. Owning a skill and equipping it are
    // separate records in separate pools, and a slot shows a skill when both are there.
    CSkillItemPool::GetInstance()->Put(460110, 1);
    CSkillItemPool::GetInstance()->Put(460120, 2);
    // Equipped but no longer owned: the slot reads empty.
    CSkillItemPool::GetInstance()->Put(460130, 4);
    PManage* p = Open({});
    ASSERT_NE(p->Skills(), nullptr);
    p->GetChild<CSelCtrl>(PManage::kTabs)->SelectItem(PManage::kSkills, 1, 0);
    for (int i = 0; i < kSkillSlotCount; ++i)
        ASSERT_NE(Slot(i), nullptr) << i;
    EXPECT_EQ(Slot(0)->Slot().Code(), 460110u);
    EXPECT_EQ(Slot(1)->Slot().Code(), 460120u);
    // A code of 0 is how an empty slot reads.
    EXPECT_EQ(Slot(3)->Slot().Code(), 0u);
    // 7: the small badge; 120: the wide one.
    EXPECT_TRUE(Shown(0, PSkillListItem::kBadge));
    EXPECT_FALSE(Shown(0, PSkillListItem::kWideBadge));
    EXPECT_EQ(Text(0, PSkillListItem::kBadgeText), u"7");
    EXPECT_FALSE(Shown(1, PSkillListItem::kBadge));
    EXPECT_TRUE(Shown(1, PSkillListItem::kWideBadgeText));
    EXPECT_EQ(Text(1, PSkillListItem::kWideBadgeText), u"120");
    // No slot-addition item: every slot past the first is locked.
    EXPECT_TRUE(Shown(2, PSkillListItem::kLock));
    EXPECT_TRUE(Shown(3, PSkillListItem::kLock));
    EXPECT_TRUE(Shown(2, PSkillListItem::kEmpty));
    // The number of open slots is the item's count plus one. At count 2 slots 1 to 3 are open and
    // slot 4 alone is locked.
    for (auto [count, open] : {std::pair {1, 2}, std::pair {2, 3}, std::pair {3, 4}}) {
        own.AddInventory(UsableInventoryEntry(460100, count)); // the slot-addition item
        // Adding to the pool does not redraw the page by itself here; the refill makes the rows
        // read the pools again before they are checked.
        p->Skills()->RefillSlots();
        for (int slot = 1; slot <= kSkillSlotCount; ++slot) {
            // The rule is checked for all slots, but the lock picture just for the empty ones,
            // since slots 1 and 2 hold skills and show those instead.
            EXPECT_EQ(IsSkillSlotLocked(slot, *CUserItemPool::GetInstance()), slot > open) << count << " " << slot;
            if (!Slot(slot - 1)->Slot().Code())
                EXPECT_EQ(Shown(slot - 1, PSkillListItem::kLock), slot > open) << count << " " << slot;
        }
    }
    // Filling and refilling are views of the pools and must not send any request.
    EXPECT_TRUE(sent.empty());
}

// Two digits fit the small badge: 99 takes it, 100 the wide one; an
// owned count of 0 shows neither.
TEST_F(FormationManageSkills, TheBadgeWidensAtOneHundred)
{
    CItemPool& own = CUserItemPool::GetInstance()->own;
    CSkillItemPool::GetInstance()->Put(460110, 1);
    PManage* p = Open({});
    p->GetChild<CSelCtrl>(PManage::kTabs)->SelectItem(PManage::kSkills, 1, 0);
    ASSERT_NE(Slot(0), nullptr);
    struct Case {
        std::int32_t count;
        bool small, wide;
    };
    // The counts sit on both sides of the change from two digits to three. Adding an entry for a
    // code already held replaces its count: after 1, adding 99 must read 99 and not 100.
    for (Case c : {Case {1, true, false}, Case {99, true, false}, Case {100, false, true}, Case {101, false, true}}) {
        own.AddInventory(UsableInventoryEntry(460110, c.count));
        p->Skills()->RefillSlots();
        ASSERT_EQ(Slot(0)->Slot().Code(), 460110u) << c.count;
        // Picture and text of a badge are separate children, so all four are checked; a refill
        // must hide the small pair when it shows the wide one, and the reverse.
        EXPECT_EQ(Shown(0, PSkillListItem::kBadge), c.small) << c.count;
        EXPECT_EQ(Shown(0, PSkillListItem::kBadgeText), c.small) << c.count;
        EXPECT_EQ(Shown(0, PSkillListItem::kWideBadge), c.wide) << c.count;
        EXPECT_EQ(Shown(0, PSkillListItem::kWideBadgeText), c.wide) << c.count;
        EXPECT_EQ(Text(0, c.small ? PSkillListItem::kBadgeText : PSkillListItem::kWideBadgeText),
                  formation_ui::Number(c.count));
    }
}

TEST_F(FormationManageSkills, AClickTakesTheSkillOffAndTheItemMessageRefills)
{
    CUserItemPool::GetInstance()->own.AddInventory(UsableInventoryEntry(460110, 7));
    CSkillItemPool::GetInstance()->Put(460110, 1);
    PManage* p = Open({});
    ASSERT_NE(Slot(0), nullptr);
    auto* tabs = p->GetChild<CSelCtrl>(PManage::kTabs);
    tabs->SelectItem(PManage::kSkills, 1, 0);
    CPane* button = Slot(0)->GetChildByIndex(PSkillListItem::kButton);
    // Taken once and used again for the second click further down; the row does not move between
    // them.
    const PANERECT r = button->GetRectOnRoot();
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 2, r.top + 2));
    ASSERT_EQ(sent.size(), 1u);
    // The code is laid out low byte first: 460110 is 0x0007054E, so it goes out as 4E 05 07 00.
    // The last byte is the slot, 1.
    EXPECT_EQ(sent[0], (std::vector<std::uint8_t> {89, 0, kSkillTakeOutKind, 0x4E, 0x05, 0x07, 0x00, 1}));
    // The server's answer moves the skill; kinds 10 and 21 refill the view.
    CSkillItemPool::GetInstance()->SetPlace(0, 1);
    // The pool is already empty at place 1, yet a message of kind 11 must leave the row showing
    // the old code. That proves the row does not follow the pool by itself.
    std::vector<std::uint8_t> other = SkillItemsUpdate(11);
    CInPacket in11 = CInPacket::FromPayload(other.data(), other.size());
    p->Skills()->OnPacket(kSkillItemMessage, in11);
    EXPECT_EQ(Slot(0)->Slot().Code(), 460110u) << "another kind leaves the view";
    for (std::uint8_t kind : {10, 21}) {
        // Each round puts the skill back, refills so the row shows it, and then empties the place.
        // Without this the second kind would pass on the empty row left by the first.
        CSkillItemPool::GetInstance()->Put(460110, 1);
        p->Skills()->RefillSlots();
        CSkillItemPool::GetInstance()->SetPlace(0, 1);
        std::vector<std::uint8_t> body = SkillItemsUpdate(kind);
        CInPacket in = CInPacket::FromPayload(body.data(), body.size());
        EXPECT_EQ(p->Skills()->OnPacket(kSkillItemMessage, in), 0) << "not consumed";
        EXPECT_EQ(Slot(0)->Slot().Code(), 0u) << int(kind);
    }
    // Sent by the row itself, which notes it as its last message.
    SetHandlerSendSink(nullptr);
    // With no sink installed the click takes the ordinary sending path, and the row remembers the
    // message number. The skill has to be back in its slot first, or there would be nothing to
    // take off.
    CSkillItemPool::GetInstance()->Put(460110, 1);
    p->Skills()->RefillSlots();
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 2, r.top + 2));
    EXPECT_EQ(Slot(0)->GetLastSentMessage(), kSkillItemMessage);
    // Installed again so that the refused calls below would be noticed if they sent anything.
    SetHandlerSendSink([this](CPane*, CSendPacket const& p, int, int) {
        sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength());
    });
    // A code the catalogue does not know is not sent: the failure box.
    EXPECT_FALSE(SendSkillTakeOut(nullptr, 470000, 1));
    // The code is known this time but the slot is 0, and slots count from 1, so this is refused as
    // well.
    EXPECT_FALSE(SendSkillTakeOut(nullptr, 460110, 0));
    // Still the one request from the first click: the click made without a sink was not recorded,
    // and the two refused calls sent nothing.
    EXPECT_EQ(sent.size(), 1u);
    ASSERT_EQ(boxes.size(), 2u);
    // The second box is compared because its code, 460110, has a name in the catalogue for the
    // message to quote.
    EXPECT_EQ(boxes[1], u"<font color = 'blue'>개인기</font> 아이템 해제 실패 하였습니다.");
}

// The skill popup over the sample layouts: it opens beside an open slot,
// offers the skills the nation sells (owned ones first hand), equips the
// one clicked into its slot and offers the others for sale.
class FormationManageSkillKind : public FormationManageSkills {
protected:
    void SetUp() override
    {
        FormationManageSkills::SetUp();
        // The shop's catalogue is the process's, as once the server sent it.
        SetItemCatalogue(const_cast<IItemCatalogue*>(&shop.GetItemCatalogueView()));
        // Keys follow the order of the codes: 1 is 460100, 2 is 460110, 3 is 460120, 4 is 460130,
        // 5 is 460140, 6 is 460150 and 7 is 460160. The tests look products up by these keys to
        // change their sale state, so a code inserted in the middle would shift them.
        std::int32_t key = 1;
        for (std::uint32_t code : {460100u, 460110u, 460120u, 460130u, 460140u, 460150u, 460160u})
            Product(key++, code, u'O');
        // Stands in for the purchase dialog and keeps the values it would have opened with.
        RegisterDialogOpener("CShopItemDlg", [this](SDialogRequest const& r) { purchases.push_back(r.values); });
    }
    void TearDown() override
    {
        // The opener captures this fixture, so it is taken back before the fixture ends. The
        // nation is process-wide too, and is put back so that one test's choice does not reach the
        // next.
        RegisterDialogOpener("CShopItemDlg", {});
        SetNationCodeForTesting(-1);
        FormationManageSkills::TearDown();
    }
    OBItemInfo& Product(std::int32_t key, std::uint32_t code, char16_t state)
    {
        OBItemInfo p;
        p.key = key;
        p.itemCode = static_cast<std::int32_t>(code);
        p.countBased = true;
        p.saleState = state;
        p.kind = u'C';
        p.saleEnd = {2999, 12, 0, 31, 0, 0, 0, 0};
        // Names and texts are derived from the code, so an expected string can be worked out from
        // it: 460120 gives the name S460120 and the icon skill_460120.
        const std::u16string n = u"S" + formation_ui::Number(code);
        p.name = p.texts[0] = ZXStringW(n.c_str());
        p.texts[1] = ZXStringW((n + u" 설명").c_str());
        p.iconName = p.texts[5] = ZXStringW((u"skill_" + formation_ui::Number(code)).c_str());
        p.texts[10] = ZXStringW(u"회");
        // A billing code: the shop offers it for purchase.
        std::memcpy(p.block + SProductFields::kLabelAt, u"B1", 4);
        shop.AddItemInfo(p);
        // Looked up again after the add, so the caller gets the shop's own record and not the
        // local one, which ends with this function.
        return *shop.FindItemInfo(key);
    }
    PManage* OpenSkills()
    {
        PManage* p = Open({});
        p->GetChild<CSelCtrl>(PManage::kTabs)->SelectItem(PManage::kSkills, 1, 0);
        return p;
    }
    // Searches down from the root, as the popup is not a child of the manage pane. The result is
    // null while no popup is open.
    PSkillKindPane* Popup() { return pm->GetRoot()->GetNthDescendant<PSkillKindPane>(0, true); }
    static PSkillkindlistItem* Row(PSkillKindPane* popup, int list, int i)
    {
        // The checked cast yields null both for a missing child and for one of another type, so
        // either case ends in the exception below.
        auto* row = dynamic_cast<PSkillkindlistItem*>(popup->List(list)->GetChildByIndex(i));
        if (!row)
            throw std::runtime_error("no skill row " + std::to_string(i)); // a failure, not a crash
        return row;
    }
    // Reduces the records to kind and code, the two values the tests compare. Kind 3 marks a skill
    // the user holds and 0 one offered for sale.
    static std::vector<std::pair<int, std::uint32_t>> Offered(std::vector<OBDPSkillItem> const& items)
    {
        std::vector<std::pair<int, std::uint32_t>> out;
        for (auto const& i : items)
            out.emplace_back(i.kind, i.code);
        return out;
    }
    static std::vector<std::pair<int, std::uint32_t>> Listed(PSkillkindlist* list)
    {
        std::vector<std::pair<int, std::uint32_t>> out;
        for (auto const& i : list->Items())
            out.emplace_back(i->kind, i->code);
        return out;
    }
    static void Click(PSkillkindlistItem* row, bool right)
    {
        // Calls the row's handler directly with the button's id, without mouse messages, so the
        // result does not depend on where the popup stands.
        ZRef<CPaneID> id = CPaneID::Make({PSkillkindlistItem::kButton});
        right ? row->OnChildRClicked(id.get(), 0) : row->OnChildBtnClicked(id.get(), 0);
    }

    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    std::vector<std::vector<std::int64_t>> purchases;
};

TEST_F(FormationManageSkillKind, AnOpenSlotOpensThePopupBesideItALockedOneNothing)
{
    CItemPool& own = CUserItemPool::GetInstance()->own;
    // Without the slot-addition item slot 1 alone opens; at count 1 slots
    // 1 and 2; at count 3 all four.
    for (auto [count, open] : {std::pair {0, 1}, std::pair {1, 2}, std::pair {3, 4}}) {
        // Count 0 adds no entry at all, which is the case of a user without the item.
        if (count)
            own.AddInventory(UsableInventoryEntry(kSkillSlotAddItem, count));
        PManage* p = OpenSkills();
        for (int slot = 1; slot <= kSkillSlotCount; ++slot) {
            PSkillListItem* row = Slot(slot - 1);
            int seen = 0;
            // The step is queued before the mouse enters, because an open slot runs the popup
            // inside that call. For a locked slot nothing is queued, as no popup would come to use
            // the step up.
            if (slot <= open)
                loop.Then([&, row, slot] {
                    PSkillKindPane* popup = Popup();
                    ASSERT_NE(popup, nullptr);
                    ++seen;
                    EXPECT_EQ(popup->Slot(), slot);
                    const PANERECT r = row->GetRectOnRoot(), m = popup->GetRectOnRoot();
                    EXPECT_EQ(m.right, r.left) << "to the left of the row";
                    EXPECT_EQ(m.top, r.top - 7);
                    // The area runs from the popup's left edge to the row's right edge over the
                    // row's height, so it joins the two and the mouse can cross between them.
                    EXPECT_EQ(popup->m_openerArea, (PANERECT {m.left, r.top, r.right, r.bottom}));
                    EXPECT_TRUE(popup->GetFlags() & PANE_HOVER_CHILDREN_ONLY);
                    // The step must end the popup itself; OnChildMouseEnter does not return before
                    // that.
                    popup->EndDialog(-1);
                });
            // The return value tells the two outcomes apart: 0 when a popup was opened, 1 when the
            // slot is locked.
            EXPECT_EQ(row->OnChildMouseEnter(nullptr, 0), slot <= open ? 0 : 1) << count << " " << slot;
            EXPECT_EQ(seen, slot <= open ? 1 : 0) << count << " " << slot;
            // An empty script proves the queued step was used up, so a popup that failed to open
            // cannot pass unnoticed or leave its step to the next slot.
            EXPECT_TRUE(loop.script.empty());
            EXPECT_EQ(Popup(), nullptr) << "closed when it ends";
        }
        p->Close();
    }
    // The mouse itself: moving onto slot 1 opens it; leaving both the popup
    // and the row ends it.
    OpenSkills();
    const PANERECT r = Slot(0)->GetRectOnRoot();
    bool ran = false;
    loop.Then([&] {
        ran = true;
        ASSERT_NE(Popup(), nullptr);
        // Forty pixels beyond the row's bottom right corner is outside the row and outside the
        // popup, which lies to its left. No EndDialog is called here: leaving is what has to close
        // it.
        pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r.right + 40, r.bottom + 40));
    });
    // This call opens the popup, runs the step above and comes back once it has closed, so both
    // checks can follow directly.
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 5, r.top + 5));
    EXPECT_TRUE(ran);
    EXPECT_EQ(Popup(), nullptr);
}

TEST_F(FormationManageSkillKind, TheOfferedSkillsFollowTheNationAndWhatTheUserHolds)
{
    CItemPool& own = CUserItemPool::GetInstance()->own;
    own.AddInventory(UsableInventoryEntry(460110, 7));
    own.AddInventory(UsableInventoryEntry(460150, 120));
    own.AddInventory(UsableInventoryEntry(460160, 0)); // used up: offered for sale
    // 460130 and 460140 are no longer sold, and not held.
    shop.FindItemInfo(4)->saleState = u'N';
    shop.FindItemInfo(5)->saleState = u'N';
    using Offer = std::vector<std::pair<int, std::uint32_t>>;
    // Korea offers the first two alone.
    SetNationCodeForTesting(0);
    EXPECT_EQ(Offered(OfferedSkills(GetNationCode())), (Offer {{3, 460110}, {0, 460120}}));
    SetNationCodeForTesting(1);
    // Kind follows what is held: 460110 and 460150 have a count and read 3, while 460160 has a
    // record with count 0 and reads 0, like 460120, which was never owned.
    const Offer abroad {{3, 460110}, {0, 460120}, {3, 460150}, {0, 460160}};
    EXPECT_EQ(Offered(OfferedSkills(GetNationCode())), abroad);
    // A held skill whose product left sale state 'O' is offered no more.
    shop.FindItemInfo(6)->saleState = u'N';
    // Key 6 is 460150. Its count of 120 does not keep it in the offer once it is off sale.
    EXPECT_EQ(Offered(OfferedSkills(1)), (Offer {{3, 460110}, {0, 460120}, {0, 460160}}));
    // Put back on sale, since the popup opened below is expected to list all four.
    shop.FindItemInfo(6)->saleState = u'O';

    OpenSkills();
    loop.Then([&] {
        PSkillKindPane* popup = Popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Listed(popup->List(PSkillKindPane::kFirstList)), abroad);
        // One line for each offered skill, in list order: 7 takes the small badge, 120 the wide
        // one, and the two for sale have no amount.
        struct Want {
            int row;
            bool owned, small, wide;
            char16_t const* amount;
        } const wants[] = {
            {0, true, true, false, u"7"},
            {1, false, false, false, u""},
            {2, true, false, true, u"120"},
            {3, false, false, false, u""},
        };
        for (Want const& w : wants) {
            PSkillkindlistItem* row = Row(popup, PSkillKindPane::kFirstList, w.row);
            auto* button = row->GetChild<CRawBtnCtrl>(PSkillkindlistItem::kButton);
            const std::u16string icon = u"item\\skill_" + formation_ui::Number(row->Item().code);
            EXPECT_TRUE(button->IsVisible()) << w.row;
            // In these states the picture depends on ownership: the icon ends in _s for a held
            // skill and in _b for one for sale. The states in the next loop use _s for both.
            for (int state : {0, 6, 5, 2})
                EXPECT_EQ(button->BtnData(BTN_STATE(state))->path, icon + (w.owned ? u"_s.tga" : u"_b.tga")) << w.row;
            for (int state : {1, 3, 4})
                EXPECT_EQ(button->BtnData(BTN_STATE(state))->path, icon + u"_s.tga") << "pressed: the owned look";
            EXPECT_FALSE(row->GetChildByIndex(PSkillkindlistItem::kEmpty)->IsVisible()) << w.row;
            EXPECT_EQ(row->GetChildByIndex(PSkillkindlistItem::kBadge)->IsVisible(), w.small) << w.row;
            EXPECT_EQ(row->GetChildByIndex(PSkillkindlistItem::kWideBadge)->IsVisible(), w.wide) << w.row;
            // The amount is read from whichever badge is shown; rows for sale have neither, so
            // their text is not looked at.
            if (w.small || w.wide)
                EXPECT_EQ(static_cast<CTxtCtrl*>(row->GetChildByIndex(w.small ? PSkillkindlistItem::kBadgeText
                                                                               : PSkillkindlistItem::kWideBadgeText))
                              ->GetText(),
                          w.amount);
            EXPECT_EQ(row->GetTooltipText(), u"클릭 : 장착, 우클릭 : 구매") << w.row;
            EXPECT_EQ(row->NameText(), u"[S" + formation_ui::Number(row->Item().code) + u"]");
        }
        EXPECT_EQ(Row(popup, PSkillKindPane::kFirstList, 0)->PeriodText(), u" (7 회)");
        // The fifth row has no record: the list hides it. A row emptied
        // shows its placeholder and no tooltip.
        EXPECT_FALSE(Row(popup, PSkillKindPane::kFirstList, 4)->IsVisible());
        // Row 0 held a skill until now, so this also checks that setting an empty record hides the
        // button that was visible before.
        PSkillkindlistItem* empty = Row(popup, PSkillKindPane::kFirstList, 0);
        empty->SetItem(OBDPSkillItem());
        EXPECT_TRUE(empty->GetChildByIndex(PSkillkindlistItem::kEmpty)->IsVisible());
        EXPECT_FALSE(empty->GetChildByIndex(PSkillkindlistItem::kButton)->IsVisible());
        EXPECT_EQ(empty->GetChildByIndex(PSkillkindlistItem::kEmpty)->GetLayer()->GetAlphaVec()->GetLocalX(), -144);
        EXPECT_TRUE(empty->GetTooltipText().empty());
        popup->EndDialog(-1);
    });
    // Everything queued above runs inside this call.
    Slot(0)->OnChildMouseEnter(nullptr, 0);
    EXPECT_TRUE(loop.script.empty());
}

TEST_F(FormationManageSkillKind, AClickEquipsIntoThePopupsSlotTakingTheSkillOutOfItsOldSlotFirst)
{
    CItemPool& own = CUserItemPool::GetInstance()->own;
    own.AddInventory(UsableInventoryEntry(460110, 7));
    // Count 3 opens all four slots, so slot 3, whose popup is opened below, can take a skill.
    own.AddInventory(UsableInventoryEntry(kSkillSlotAddItem, 3));
    CSkillItemPool::GetInstance()->Put(460110, 2);
    PManage* p = OpenSkills();
    loop.Then([&] {
        PSkillKindPane* popup = Popup();
        ASSERT_NE(popup, nullptr);
        PSkillkindlistItem* owned = Row(popup, PSkillKindPane::kFirstList, 0);
        Click(owned, false);
        ASSERT_EQ(sent.size(), 2u);
        // The order matters: the skill leaves slot 2 before it is put into slot 3, the slot the
        // popup was opened for. The two requests differ in the kind and in the last byte, the
        // slot.
        EXPECT_EQ(sent[0], (std::vector<std::uint8_t> {89, 0, kSkillTakeOutKind, 0x4E, 0x05, 0x07, 0x00, 2}));
        EXPECT_EQ(sent[1], (std::vector<std::uint8_t> {89, 0, kSkillEquipKind, 0x4E, 0x05, 0x07, 0x00, 3}));
        // Both go out from the clicked row, which notes them as its last.
        EXPECT_EQ(senders, (std::vector<CPane*> {owned, owned}));
        // A skill the user does not hold goes in nowhere: its right click
        // offers the purchase (mode 1, no shop category).
        PSkillkindlistItem* forSale = Row(popup, PSkillKindPane::kFirstList, 1);
        ASSERT_EQ(forSale->Item().code, 460120u);
        // A left click on a skill that is not held is handled, giving 1, but adds no request to
        // the two already recorded.
        EXPECT_EQ(forSale->OnChildBtnClicked(CPaneID::Make({PSkillkindlistItem::kButton}).get(), 0), 1);
        EXPECT_EQ(sent.size(), 2u);
        Click(forSale, true);
        EXPECT_EQ(purchases, (std::vector<std::vector<std::int64_t>> {{460120, 1, 0, 3}}));
        // The server's answer moves the skill while the popup stays open.
        CSkillItemPool::GetInstance()->SetPlace(0, 2);
        // Place 2 is emptied with code 0 and the skill is entered at place 3, as a server's answer
        // would leave the pool. The rows show it after the message below.
        CSkillItemPool::GetInstance()->SetPlace(460110, 3);
        std::vector<std::uint8_t> body = SkillItemsUpdate(21);
        CInPacket in = CInPacket::FromPayload(body.data(), body.size());
        p->Skills()->OnPacket(kSkillItemMessage, in);
        EXPECT_EQ(Slot(1)->Slot().Code(), 0u);
        EXPECT_EQ(Slot(2)->Slot().Code(), 460110u);
        // The refill of the rows beneath must not close or replace the open popup.
        EXPECT_EQ(Popup(), popup);
        // An owned skill whose product left sale state 'O' is not for sale.
        shop.FindItemInfo(2)->saleState = u'N';
        Click(Row(popup, PSkillKindPane::kFirstList, 0), true);
        // Still the single purchase from before: a right click on 460110, key 2, opens nothing
        // once it is off sale.
        EXPECT_EQ(purchases.size(), 1u);
        popup->EndDialog(-1);
    });
    Slot(2)->OnChildMouseEnter(nullptr, 0);
    EXPECT_TRUE(loop.script.empty());
    // Neither the equipping nor the refused purchase may raise a failure box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FormationManageSkillKind, ExpandingSplitsTheSkillsFiveAndTheRestCollapsingJoinsThem)
{
    // Nation 1 gets the whole range. Of the seven products one is the slot-addition item, which
    // leaves six skills, one more than the first list keeps when expanded.
    SetNationCodeForTesting(1);
    OpenSkills();
    loop.Then([&] {
        PSkillKindPane* popup = Popup();
        ASSERT_NE(popup, nullptr);
        // Reads four children in a fixed order: second background, second list, collapse button,
        // expand button. {0, 0, 0, 1} is the collapsed state and {1, 1, 1, 0} the expanded one.
        auto shown = [&] {
            std::vector<int> v;
            for (int i : {PSkillKindPane::kSecondGround, PSkillKindPane::kSecondList, PSkillKindPane::kCollapse,
                          PSkillKindPane::kExpand})
                v.push_back(popup->GetChildByIndex(i)->IsVisible());
            return v;
        };
        EXPECT_EQ(shown(), (std::vector<int> {0, 0, 0, 1}));
        EXPECT_EQ(Listed(popup->List(PSkillKindPane::kFirstList)).size(), 6u);
        ZRef<CPaneID> expand = CPaneID::Make({PSkillKindPane::kExpand});
        EXPECT_EQ(popup->OnChildBtnClicked(expand.get(), 0), 1);
        EXPECT_EQ(shown(), (std::vector<int> {1, 1, 1, 0}));
        using Offer = std::vector<std::pair<int, std::uint32_t>>;
        // Nothing is held in this test, so all kinds are 0. The first five stay in offer order and
        // the sixth moves to the second list.
        EXPECT_EQ(Listed(popup->List(PSkillKindPane::kFirstList)),
                  (Offer {{0, 460110}, {0, 460120}, {0, 460130}, {0, 460140}, {0, 460150}}));
        EXPECT_EQ(Listed(popup->List(PSkillKindPane::kSecondList)), (Offer {{0, 460160}}));
        EXPECT_EQ(Row(popup, PSkillKindPane::kSecondList, 0)->Item().code, 460160u);
        ZRef<CPaneID> collapse = CPaneID::Make({PSkillKindPane::kCollapse});
        EXPECT_EQ(popup->OnChildBtnClicked(collapse.get(), 0), 1);
        EXPECT_EQ(shown(), (std::vector<int> {0, 0, 0, 1}));
        EXPECT_EQ(Listed(popup->List(PSkillKindPane::kFirstList)).size(), 6u);
        // Collapsing has to empty the second list as well as hide it, or 460160 would stand in
        // both.
        EXPECT_TRUE(Listed(popup->List(PSkillKindPane::kSecondList)).empty());
        EXPECT_TRUE(popup->GetFlags() & PANE_HOVER_CHILDREN_ONLY);
        popup->EndDialog(-1);
    });
    Slot(0)->OnChildMouseEnter(nullptr, 0);
    EXPECT_TRUE(loop.script.empty());
}

TEST_F(FormationManageSkillKind, HoveringARowShowsItsInformationLeftwardsAtTheScreensEdge)
{
    CUserItemPool::GetInstance()->own.AddInventory(UsableInventoryEntry(460110, 7));
    OpenSkills();
    loop.Then([&] {
        PSkillKindPane* popup = Popup();
        ASSERT_NE(popup, nullptr);
        CPane* info = popup->GetChildByIndex(PSkillKindPane::kInfo);
        ASSERT_FALSE(info->IsVisible());
        // Measured before the first hover, as the later checks compare the box's place against
        // these values.
        const int top = info->GetRect().top, infoWidth = info->GetRect().right - info->GetRect().left;
        const int width = popup->GetRect().right - popup->GetRect().left;
        PSkillkindlistItem* row = Row(popup, PSkillKindPane::kFirstList, 1);
        // The id names the list and then the row, the path by which the popup learns which row the
        // mouse is over.
        ZRef<CPaneID> id = CPaneID::Make({PSkillKindPane::kFirstList, 1});
        popup->OnChildMouseEnter(id.get(), 0);
        ASSERT_TRUE(info->IsVisible());
        auto* text = info->GetChild<CTxtCtrl>(PSkillKindInvenInfo::kText);
        // The markup laid out: name, period (for sale: the price), description.
        EXPECT_EQ(text->GetText(),
                  u"[S460120]  (" + ToU16String(shop.FindItemInfo(3)->GetPriceText()) + u")\nS460120 설명");
        EXPECT_EQ(info->GetRect().left, row->GetRect().left);
        EXPECT_EQ(info->GetRect().top, top);
        EXPECT_EQ(info->GetChildByIndex(PSkillKindInvenInfo::kPicture)->GetLastImagePath(), u"common\\_iteminfo_bg.tga");
        popup->OnChildMouseLeave(id.get(), 0);
        // The box has to be hidden between the hovers, so that each later one places it anew.
        EXPECT_FALSE(info->IsVisible());
        // Up to the screen's right edge it opens rightwards; where it would
        // pass the edge, leftwards.
        popup->SetPosition(1024 - infoWidth, popup->GetRect().top, 0);
        popup->OnChildMouseEnter(id.get(), 0);
        EXPECT_EQ(info->GetRect().left, row->GetRect().left);
        EXPECT_EQ(info->GetChildByIndex(PSkillKindInvenInfo::kPicture)->GetLastImagePath(), u"common\\_iteminfo_bg.tga");
        popup->OnChildMouseLeave(id.get(), 0);
        // One pixel further right than before. At 1024 - infoWidth the box still ends exactly on
        // the edge of a 1024 wide screen; now it would end at 1025, so it has to turn.
        popup->SetPosition(1024 - infoWidth + 1, popup->GetRect().top, 0);
        popup->OnChildMouseEnter(id.get(), 0);
        // Turned leftwards, the box starts further left by its width less the popup's, measured
        // from the row, and takes the second background picture.
        EXPECT_EQ(info->GetRect().left, row->GetRect().left + width - infoWidth);
        EXPECT_EQ(info->GetChildByIndex(PSkillKindInvenInfo::kPicture)->GetLastImagePath(),
                  u"common\\_iteminfo_bg1.tga");
        popup->OnChildMouseLeave(id.get(), 0);
        // An empty row shows no box.
        ZRef<CPaneID> emptyRow = CPaneID::Make({PSkillKindPane::kFirstList, 4});
        popup->OnChildMouseEnter(emptyRow.get(), 0);
        EXPECT_FALSE(info->IsVisible());
        popup->EndDialog(-1);
    });
    Slot(0)->OnChildMouseEnter(nullptr, 0);
    EXPECT_TRUE(loop.script.empty());
}

TEST_F(FormationManageSkillKind, ThePaneTreesUpdateShowsASlotOpenedSince)
{
    PManage* p = OpenSkills();
    // Index 1 is the second slot, locked because the user has no slot-addition item yet.
    EXPECT_TRUE(Shown(1, PSkillListItem::kLock));
    CUserItemPool::GetInstance()->own.AddInventory(UsableInventoryEntry(kSkillSlotAddItem, 1));
    // The pool was changed without any message or refill, so the update through the pane tree is
    // what makes the slots look again. Count 1 opens slot 2 and leaves slot 3 locked.
    p->UpdateAll();
    EXPECT_FALSE(Shown(1, PSkillListItem::kLock));
    EXPECT_TRUE(Shown(1, PSkillListItem::kEmpty));
    EXPECT_TRUE(Shown(2, PSkillListItem::kLock));
}
