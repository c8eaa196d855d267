// The formation screen's manage pane: its tabs show one page at a time,
// and the active deck list takes the deck model's active decks, chooses
// none after a fill and lets a second click on the chosen deck unchoose it.
#include "client/screens/lobby/managepane.h"

#include "client/data/rules/decksystem.h"
#include "client/screens/lobby/deck_test_support.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/team/skillslots.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/net/packet.h"
#include "client/ui/common/handlerseams.h"

#include <gtest/gtest.h>

namespace {

// PManage standing alone on the manage layout, so the fixture can create it without a formation
// screen around it.
class CManageHost : public TPartedInitPane<PManage> {
public:
    CManageHost() : TPartedInitPane(u"xml\\_formationmanage.xml", 2) {}
};

// Starts from the shared Deck sample and overwrites the active mark, the field the list filters
// on: 1 puts a deck in the list, 0 keeps it out.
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
        // The fixture's reference to the pane goes first, while the decks, the permanent data and
        // the base suite's set-up are still in place.
        pane = nullptr;
        // The process's deck model outlives the test.
        for (std::uint32_t id : added)
            CDeckSystemBase::GetInstance()->RemoveDeck(id);
        // The rest is undone in the reverse order of SetUp, the base suite last.
        data.reset();
        LobbySuite::TearDown();
    }
    // The process's deck model holds the decks when the pane opens.
    PManage* Open(std::vector<SDeck> const& decks)
    {
        // The decks go into the model before Create, and each id is noted so that TearDown can
        // take it out again. The pane stays owned by the fixture and the caller only borrows the
        // pointer. Create is checked with EXPECT because ASSERT cannot be used in a function that
        // returns a value.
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
        // The path names the page first and then the list inside it, so a list id used on another
        // page is not picked up.
        return pane->FindById<CManageDeckActiveList>(SStaticID {PManage::kDecks, CManageDeck::kList});
    }
    std::vector<std::uint32_t> Ids()
    {
        // Reads the ids in the list's own order. Rows without a deck add nothing here, so this can
        // be empty while Rows() still says 2.
        std::vector<std::uint32_t> ids;
        for (auto const& r : List()->Items())
            ids.push_back(r->deck.deckId);
        return ids;
    }
    void ClickDeck(int row)
    {
        // The click goes in as window messages, down and up at the same point, two pixels inside
        // the button's corner in root coordinates. So hit testing, the button and the list all
        // take part, which a direct SelectItem would skip. A failed ASSERT leaves only this
        // helper; the calling test goes on.
        auto* button = List()->GetChildByIndex(row)->GetChild<CRawBtnCtrl>(PDeckListItem::kButton);
        ASSERT_NE(button, nullptr);
        const PANERECT r = button->GetRectOnRoot();
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 2, r.top + 2));
    }

    std::unique_ptr<COBPermanentData> data;
    ZRef<CManageHost> pane;
    // Ids put into the shared model by Open, kept for TearDown.
    std::vector<std::uint32_t> added;
};

TEST_F(FormationManage, TheTabsShowOnePageAtATimeTheDecksFirst)
{
    PManage* p = Open({});
    auto* tabs = p->GetChild<CSelCtrl>(PManage::kTabs);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->Rows(), 3);
    // The pages are the first three children, in the same order as the tabs, so tab i is compared
    // with child i.
    auto shown = [&] {
        std::vector<int> out;
        for (int i = 0; i < 3; ++i)
            out.push_back(p->GetChildByIndex(i)->IsVisible());
        return out;
    };
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(shown(), (std::vector<int> {1, 0, 0}));
    // From tab 0 this goes 0 to 2, 2 to 1, 1 to 0 and 0 to 2: jumps over the middle page as well
    // as single steps back. Tab 2, for instance, expects {0, 0, 1}.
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
    // The expected order is read from the model and not written out, so the test does not depend
    // on how the model sorts 7 and 5. The size check below keeps two empty lists from passing as
    // equal.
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
    // With 7 deactivated only 5 is left. A row was chosen just before, so the -1 below shows that
    // the refill dropped a choice.
    CDeckSystemBase::GetInstance()->DeactivateDeck(7);
    List()->OnInitialUpdate();
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {5}));
    EXPECT_EQ(List()->GetCurSel(), -1);
}

TEST_F(FormationManage, WithoutActiveDecksBothRowsAreEmpty)
{
    // The model is not empty: it holds one inactive deck, so an empty list comes from the filter.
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
    // The button keeps a check state of its own next to the list's selection, and both have to be
    // cleared.
    EXPECT_FALSE(List()->GetChildByIndex(1)->GetChild<CRawBtnCtrl>(PDeckListItem::kButton)->GetCheck());
    ClickDeck(0);
    EXPECT_EQ(List()->GetCurSel(), 0);
    ClickDeck(1);
    EXPECT_EQ(List()->GetCurSel(), 1) << "another deck moves the choice";
}

namespace {

OBUserInventory SkillEntry(std::uint32_t code, std::int32_t count)
{
    // The record is filled by byte offset, so the type given to Set fixes how many bytes are
    // written: four for the code and the count, two for each date part. Offset 28, between month
    // and day, is left as constructed.
    OBUserInventory e;
    e.Set<std::uint32_t>(4, code);
    e.Set<std::int32_t>(40, count);
    // Good until 2099-01-01.
    e.Set<std::uint16_t>(24, 2099);
    e.Set<std::uint16_t>(26, 1);
    e.Set<std::uint16_t>(30, 1);
    return e;
}

std::vector<std::uint8_t> SkillItemsUpdate(std::uint8_t kind)
{
    // Sixteen zero bytes come first, so the kind lands at offset 16 and the body is 17 bytes long.
    std::vector<std::uint8_t> body(16, 0);
    body.push_back(kind);
    return body;
}

} // namespace

// The skill page over the sample layout: slot 1 open always, the others by
// the slot-addition item's count; an equipped skill shows its amount on the
// badge its size takes, and a click on it takes it off.
class FormationManageSkills : public FormationManage {
protected:
    void SetUp() override
    {
        FormationManage::SetUp();
        // These are the codes the tests may name. 470000 is left out, and the last test relies on
        // that.
        for (std::uint32_t code : {460110u, 460120u, 460130u, 460100u})
            catalogue.Add(code, true).texts[1] = ZXStringW(u"개인기");
        // The bytes are copied, because the packet is only lent to the sink for the length of the
        // call.
        SetHandlerSendSink([this](CPane*, CSendPacket const& p, int, int) {
            sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength());
        });
        SetSkillNoticeSink([this](std::u16string const& text) { boxes.push_back(text); });
    }
    void TearDown() override
    {
        // Both sinks capture this fixture; left installed, they would write into its vectors after
        // it is gone.
        SetSkillNoticeSink(nullptr);
        SetHandlerSendSink(nullptr);
        // Both pools emptied: a list of no records each.
        const std::uint8_t none[2] = {0, 0};
        CInPacket items = CInPacket::FromPayload(none, 2), skills = CInPacket::FromPayload(none, 2);
        // The pools are shared by the whole process, so records left in them would show up in the
        // next test.
        CUserItemPool::GetInstance()->own.ReadInventories(items);
        CSkillItemPool::GetInstance()->Read(skills);
        FormationManage::TearDown();
    }
    PSkillListItem* Slot(int i)
    {
        // Counts from 0, while the pool's places and IsSkillSlotLocked count from 1: a skill put
        // in place 1 is Slot(0).
        return pane->FindById<PSkillListItem>(SStaticID {PManage::kSkills, PSkill::kList, i});
    }
    bool Shown(int slot, int child) { return Slot(slot)->GetChildByIndex(child)->IsVisible() != 0; }
    std::u16string Text(int slot, int child)
    {
        // The cast is unchecked, so child has to be one of the text controls.
        return static_cast<CTxtCtrl*>(Slot(slot)->GetChildByIndex(child))->GetText();
    }

    TestCatalogue catalogue;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::u16string> boxes;
};

TEST_F(FormationManageSkills, SlotsOpenByTheAdditionItemAndShowTheEquippedSkills)
{
    CItemPool& own = CUserItemPool::GetInstance()->own;
    own.AddInventory(SkillEntry(460110, 7));
    own.AddInventory(SkillEntry(460120, 120));
    // Places 1, 2 and 4 are filled and 3 is left free, which gives one empty slot that never had a
    // skill and one whose skill is not owned.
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
    // Each pair is the item's count and the last open slot. With a count of 2, slots 1 to 3 are
    // open and slot 4 is locked.
    for (auto [count, open] : {std::pair {1, 2}, std::pair {2, 3}, std::pair {3, 4}}) {
        own.AddInventory(SkillEntry(460100, count)); // the slot-addition item
        p->Skills()->RefillSlots();
        for (int slot = 1; slot <= kSkillSlotCount; ++slot) {
            EXPECT_EQ(IsSkillSlotLocked(slot, *CUserItemPool::GetInstance()), slot > open) << count << " " << slot;
            // Slots 1 and 2 hold skills here, so the lock in the view is compared only from slot 3
            // on; the rule itself is checked for every slot above.
            if (!Slot(slot - 1)->Slot().Code())
                EXPECT_EQ(Shown(slot - 1, PSkillListItem::kLock), slot > open) << count << " " << slot;
        }
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(FormationManageSkills, AClickTakesTheSkillOffAndTheItemMessageRefills)
{
    CUserItemPool::GetInstance()->own.AddInventory(SkillEntry(460110, 7));
    CSkillItemPool::GetInstance()->Put(460110, 1);
    PManage* p = Open({});
    ASSERT_NE(Slot(0), nullptr);
    auto* tabs = p->GetChild<CSelCtrl>(PManage::kTabs);
    tabs->SelectItem(PManage::kSkills, 1, 0);
    CPane* button = Slot(0)->GetChildByIndex(PSkillListItem::kButton);
    const PANERECT r = button->GetRectOnRoot();
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 2, r.top + 2));
    ASSERT_EQ(sent.size(), 1u);
    // The skill code travels low byte first: 0x0007054E is 460110. The closing 1 is the place,
    // counted from 1.
    EXPECT_EQ(sent[0], (std::vector<std::uint8_t> {89, 0, kSkillTakeOutKind, 0x4E, 0x05, 0x07, 0x00, 1}));
    // The server's answer moves the skill; kinds 10 and 21 refill the view.
    CSkillItemPool::GetInstance()->SetPlace(0, 1);
    // The pool has already given the skill up while the view still shows it, so the slot can only
    // turn empty through a refill.
    std::vector<std::uint8_t> other = SkillItemsUpdate(11);
    CInPacket in11 = CInPacket::FromPayload(other.data(), other.size());
    p->Skills()->OnPacket(kSkillItemMessage, in11);
    EXPECT_EQ(Slot(0)->Slot().Code(), 460110u) << "another kind leaves the view";
    for (std::uint8_t kind : {10, 21}) {
        // The skill is put back and drawn again for each kind; otherwise 21 would find the slot
        // already emptied by 10 and prove nothing.
        CSkillItemPool::GetInstance()->Put(460110, 1);
        p->Skills()->RefillSlots();
        CSkillItemPool::GetInstance()->SetPlace(0, 1);
        std::vector<std::uint8_t> body = SkillItemsUpdate(kind);
        CInPacket in = CInPacket::FromPayload(body.data(), body.size());
        EXPECT_EQ(p->Skills()->OnPacket(kSkillItemMessage, in), 0) << "not consumed";
        EXPECT_EQ(Slot(0)->Slot().Code(), 0u) << int(kind);
    }
    // A code the catalogue does not know is not sent: the failure box.
    EXPECT_FALSE(SendSkillTakeOut(470000, 1));
    // The code is known this time, but place 0 is refused since places start at 1. It adds the
    // second box, whose text carries the catalogue's name for the item.
    EXPECT_FALSE(SendSkillTakeOut(460110, 0));
    EXPECT_EQ(sent.size(), 1u);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], u"<font color = 'blue'>개인기</font> 아이템 해제 실패 하였습니다.");
}
