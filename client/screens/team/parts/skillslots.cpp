// The skill slots: the slot view from the skill pool, the lock rule and
// the take-off request.
#include "client/screens/team/parts/skillslots.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/useritems.h"
#include "client/net/packet.h"
#include "client/screens/team/parts/formationtext.h"
#include "client/screens/team/parts/skillkind.h"
#include "client/ui/common/handlerseams.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Keeps the four skill slots on screen in step with the skill pool and the user's items, and sends
// the request that takes a skill off. PSkill::RefillSlots builds one record per slot and refreshes
// the list; a row receives its record through Take and SetSlot, which asks for the take-off of a
// run-out skill before ShowSlot draws the row. A click does not empty the slot by itself: the
// request goes out, and an item message of kind 10 or 21 makes OnPacket refill the view. The
// drawing helpers pass over missing child panes.
constexpr int kEmptyAlpha = -144;
constexpr char16_t kSmallBadgePicture[] = u"itemslot\\number_bg.tga";
constexpr char16_t kWideBadgePicture[] = u"itemslot\\number_bg1.tga";

void SetPaneText(CPane* pane, std::u16string const& text)
{
    // The cast yields null for a missing child as well as for a pane of another type, so both are
    // passed over.
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void SetImage(CPane* pane, std::u16string const& path)
{
    if (pane)
        pane->SetBkImage(path, 0, 0);
}

SItemCatalogueEntry const* Product(std::uint32_t code)
{
    IItemCatalogue const* catalogue = GetItemCatalogue();
    // A code of 0 or an absent catalogue gives null without a lookup, and callers treat that as an
    // unknown product.
    return catalogue && code ? catalogue->FindItemInfoByCode(code) : nullptr;
}

std::u16string ProductName(std::uint32_t code)
{
    SItemCatalogueEntry const* info = Product(code);
    return info ? ToU16String(info->texts[1]) : std::u16string();
}

// While this is empty, failure texts go to a message box; setting an empty function brings the box
// back.
std::function<void(std::u16string const&)> g_noticeSink;

} // namespace

namespace skill_ui {

void ShowQuiet(CPane* pane, bool on)
{
    if (pane)
        pane->Show(on ? 1 : 0, 0);
}

void SetAlphaOffset(CPane* pane, int value)
{
    if (pane && pane->GetLayer())
        SetVecLocal(pane->GetLayer()->GetAlphaVec(), value, 0);
}

void SetButtonImages(CRawBtnCtrl* button, std::u16string const& shown, std::u16string const& pressed)
{
    if (!button)
        return;
    // States 0, 6, 5 and 2 take the first picture; 1, 3 and 4 the second.
    for (int s : {0, 6, 5, 2, 1, 3, 4}) {
        const BTN_STATE state = BTN_STATE(s);
        // The colour is taken from the state's old data before that data is replaced, so new
        // pictures keep the state's colour. A state without data gets 0xFFFFFFFF.
        BTNSTATEDATA const* old = button->BtnData(state);
        std::u16string const& path = s == 1 || s == 3 || s == 4 ? pressed : shown;
        button->TStateMachine<BTN_STATE>::SetStateData(state, new BTNSTATEDATA(path, old ? old->color : 0xFFFFFFFFu));
    }
    button->SetBtnState(BTN_STATE(6));
    button->SetBtnState(BTN_STATE(0));
}

void ShowBadges(CPane* row, std::int32_t n, bool shown)
{
    SetImage(row->GetChildByIndex(kSkillBadge), kSmallBadgePicture);
    SetImage(row->GetChildByIndex(kSkillWideBadge), kWideBadgePicture);
    // Both badges get the same text and visibility alone picks one, so a count going from 99 to
    // 100 only swaps which pair shows.
    const std::u16string amount = formation_ui::Number(n);
    SetPaneText(row->GetChildByIndex(kSkillBadge + 1), amount);
    SetPaneText(row->GetChildByIndex(kSkillWideBadge + 1), amount);
    // Two digits fit the small badge.
    const bool small = shown && n > 0 && n < 100, wide = shown && n >= 100;
    ShowQuiet(row->GetChildByIndex(kSkillBadge), small);
    ShowQuiet(row->GetChildByIndex(kSkillBadge + 1), small);
    ShowQuiet(row->GetChildByIndex(kSkillWideBadge), wide);
    ShowQuiet(row->GetChildByIndex(kSkillWideBadge + 1), wide);
}

std::u16string ItemPicture(std::u16string const& icon, bool owned)
{
    return u"item\\" + icon + (owned ? u"_s.tga" : u"_b.tga");
}

} // namespace skill_ui

void SetSkillNoticeSink(std::function<void(std::u16string const&)> sink) { g_noticeSink = std::move(sink); }

bool IsSkillSlotLocked(int slot, CUserItemPool const& items)
{
    OBUserInventory const* add = items.FindItem(kSkillSlotAddItem);
    // With a remaining count of 2, slot 3 is open (3 < 3 is false) and slot 4 is locked (3 < 4).
    // Without the item even slot 1 counts as locked here, so the rows rule out slot 1 before they
    // ask.
    return !add || add->Count() + 1 < slot;
}

bool SendSkillTakeOut(CPane* sender, std::uint32_t code, std::int16_t slot)
{
    if (!Product(code) || slot == 0) {
        std::u16string text = Localized(kSkillTakeOutFailed);
        // The name is empty for a code the catalogue lacks, so the text names a product only when
        // it was slot 0 that stopped the request.
        if (const std::size_t at = text.find(u"%s"); at != std::u16string::npos)
            text.replace(at, 2, ProductName(code));
        if (g_noticeSink)
            g_noticeSink(text);
        else
            ShowMessageBox(text, 1);
        return false;
    }
    SendSkillRequest(sender, kSkillTakeOutKind, code, slot);
    LogInfo("[PSkill] take %u out of slot %d", code, slot);
    return true;
}

void SendSkillRequest(CPane* sender, std::uint8_t kind, std::uint32_t code, std::int16_t slot)
{
    CSendPacket out(kSkillItemMessage);
    out.WriteU8(kind);
    out.WriteU32(code);
    // The slot is narrowed to one byte, which holds the numbers 1 to 4; with the kind and the
    // 32-bit code the body comes to six bytes.
    out.WriteU8(static_cast<std::uint8_t>(slot));
    HandlerSend(sender, out);
}

void PSkillListItem::SetSlot(OBDPSlotItem const& r)
{
    // The record stays in place after a take-off request below, so the row goes on showing the
    // skill until another record arrives.
    m_slot = r;
    // A skill whose item has run out comes off its slot.
    if (const std::uint32_t code = r.Code(); code && !CUserItemPool::GetInstance()->IsItemAvailable(code, 1))
        SendSkillTakeOut(this, code, r.slot);
    ShowSlot();
}

void PSkillListItem::ShowSlot()
{
    // A filled slot starts from everything visible and an empty one from everything hidden, so no
    // visibility is left over from the row's previous record.
    for (int i = 0; i < static_cast<int>(Children().size()); ++i)
        skill_ui::ShowQuiet(GetChildByIndex(i), true);
    skill_ui::ShowQuiet(GetChildByIndex(kEmpty), false);
    skill_ui::ShowQuiet(GetChildByIndex(kLock), false);
    const std::uint32_t code = m_slot.Code();
    if (code) {
        // The entry can be gone by now, since OnUpdate draws again from a stored record. The
        // button then keeps its last picture, and the count of 0 hides both badges.
        OBUserInventory const* owned = CUserItemPool::GetInstance()->FindItem(code);
        if (auto* button = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kButton))) {
            skill_ui::SetAlphaOffset(button, 0);
            if (owned) {
                const std::u16string picture = skill_ui::ItemPicture(ToU16String(owned->GetIconName()), true);
                skill_ui::SetButtonImages(button, picture, picture);
            }
        }
        skill_ui::ShowBadges(this, owned ? owned->Count() : 0, true);
        return;
    }
    for (int i = 0; i < static_cast<int>(Children().size()); ++i)
        skill_ui::ShowQuiet(GetChildByIndex(i), false);
    skill_ui::ShowQuiet(GetChildByIndex(kEmpty), true);
    skill_ui::SetAlphaOffset(GetChildByIndex(kEmpty), kEmptyAlpha);
    // Slot 1 is tested first because it needs no slot-addition item. A locked slot shows its
    // placeholder, button and lock mark together.
    if (m_slot.slot != 1 && IsSkillSlotLocked(m_slot.slot, *CUserItemPool::GetInstance())) {
        skill_ui::ShowQuiet(GetChildByIndex(kButton), true);
        skill_ui::ShowQuiet(GetChildByIndex(kLock), true);
    }
}

void PSkillListItem::OnUpdate()
{
    // Slot 0 means that no record has arrived yet; drawing it would show a placeholder, and a lock
    // as well when the slot-addition item is missing.
    if (m_slot.slot != 0)
        ShowSlot();
    CInrCtrl::OnUpdate();
}

int PSkillListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A locked slot shows its button too, but its code is 0, so a click there sends nothing.
    if (CPaneID::IsDirect(id, kButton))
        if (const std::uint32_t code = m_slot.Code())
            SendSkillTakeOut(this, code, m_slot.slot);
    // The click goes on to the list.
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PSkillListItem::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    // A null id stands for the row itself; entering one of its children goes straight to the base
    // class.
    if (!id) {
        if (m_slot.slot != 1 && IsSkillSlotLocked(m_slot.slot, *CUserItemPool::GetInstance()))
            return 1;
        // A row that has no slot yet (before the first fill) opens nothing.
        if (m_slot.slot != 0)
            RunSkillKindPane(this, m_slot.slot);
    }
    return CInrCtrl::OnChildMouseEnter(id, param);
}

PSkill::PSkill()
{
    // Child 2 is the popup's place, a plain picture: the popup the rows open
    // on hover is made anew each time (RunSkillKindPane), and a popup pane
    // cannot be built from a layout element.
    RegisterChildCreator(&NewPane<PSkillList>, SStaticID {kList});
}

int PSkill::OnInitialUpdate()
{
    for (int i = 0; i < kSkillSlotCount; ++i)
        SetPaneText(GetChildByIndex(kFirstNumber + i), formation_ui::Number(i + 1));
    if (CPane* help = GetChildByIndex(kHelp))
        help->SetTooltipText(Localized(kSkillHelpText));
    RefillSlots();
    return CInrCtrl::OnInitialUpdate();
}

void PSkill::RefillSlots(CSkillItemPool const* pool, CUserItemPool const* items)
{
    PSkillList* list = List();
    if (!list)
        return;
    // The arguments decide only what the records are built from. The rows still ask the process's
    // item pool whether a skill is available and whether a slot is locked, so with other pools
    // passed in, both sources shape the result.
    if (!pool)
        pool = CSkillItemPool::GetInstance();
    if (!items)
        items = CUserItemPool::GetInstance();
    list->Items().RemoveAll();
    for (int i = 0; i < kSkillSlotCount; ++i) {
        ZRef<OBDPSlotItem> slot = new OBDPSlotItem();
        slot->slot = static_cast<std::int16_t>(i + 1);
        // An equipped code the user no longer owns leaves the slot blank.
        if (const std::uint32_t code = pool->CodeAt(slot->slot))
            if (const OBUserInventory* owned = items->FindItem(code))
                slot->item = OBDPItem(*owned);
        list->Items().Add(slot);
    }
    list->RefreshItems(1);
    auto const& rows = list->Items();
    static_assert(kSkillSlotCount == 4, "the log names four slots");
    LogInfo("[PSkill] slots refilled: %u %u %u %u", rows[0]->Code(), rows[1]->Code(), rows[2]->Code(),
            rows[3]->Code());
}

int PSkill::OnPacket(int type, CInPacket& in)
{
    CInrCtrl::OnPacket(type, in);
    // 17 is four 32-bit values plus the kind byte (4 * 4 + 1), so the reads below stay within the
    // message.
    if (type != kSkillItemMessage || in.GetRemaining() < 17)
        return 0;
    // The item clock's date and time, then the update kind; read from a
    // copy, the item handlers read the message too.
    CInPacket body = in;
    for (int i = 0; i < 4; ++i)
        body.ReadU32();
    const std::uint8_t kind = body.ReadU8();
    if (kind == 10 || kind == 21) {
        OnUpdate();
        RefillSlots();
    }
    // Not consumed: the item handlers read it too.
    return 0;
}

int PSkill::OnClose()
{
    if (PSkillList* list = List()) {
        // The records go, and the list is refreshed without them, before the base class closes the
        // pane.
        list->Items().RemoveAll();
        list->RefreshItems(1);
    }
    return CInrCtrl::OnClose();
}
