// The skill slots: the slot view from the skill pool, the lock rule and
// the take-off request.
#include "client/screens/team/skillslots.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/useritems.h"
#include "client/net/packet.h"
#include "client/screens/team/formationtext.h"
#include "client/ui/common/handlerseams.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/txtctrl.h"

namespace {

constexpr int kEmptyAlpha = -144;
constexpr char16_t kSmallBadgePicture[] = u"itemslot\\number_bg.tga";
constexpr char16_t kWideBadgePicture[] = u"itemslot\\number_bg1.tga";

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

void SetPaneText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void SetImage(CPane* pane, std::u16string const& path)
{
    if (pane)
        pane->SetBkImage(path, 0, 0);
}

void SetAllButtonImages(CRawBtnCtrl* button, std::u16string const& path)
{
    for (BTN_STATE s : {BTN_STATE(0), BTN_STATE(6), BTN_STATE(5), BTN_STATE(2), BTN_STATE(1), BTN_STATE(3),
                        BTN_STATE(4)}) {
        BTNSTATEDATA const* old = button->BtnData(s);
        button->TStateMachine<BTN_STATE>::SetStateData(s, new BTNSTATEDATA(path, old ? old->color : 0xFFFFFFFFu));
    }
    button->SetBtnState(BTN_STATE(6));
    button->SetBtnState(BTN_STATE(0));
}

SItemCatalogueEntry const* Product(std::uint32_t code)
{
    IItemCatalogue const* catalogue = GetItemCatalogue();
    return catalogue && code ? catalogue->FindItemInfoByCode(code) : nullptr;
}

std::u16string ProductName(std::uint32_t code)
{
    SItemCatalogueEntry const* info = Product(code);
    return info ? ToU16String(info->texts[1]) : std::u16string();
}

std::function<void(std::u16string const&)> g_noticeSink;

} // namespace

void SetSkillNoticeSink(std::function<void(std::u16string const&)> sink) { g_noticeSink = std::move(sink); }

bool IsSkillSlotLocked(int slot, CUserItemPool const& items)
{
    OBUserInventory const* add = items.FindItem(kSkillSlotAddItem);
    return !add || add->Count() + 1 < slot;
}

bool SendSkillTakeOut(std::uint32_t code, std::int16_t slot)
{
    if (!Product(code) || slot == 0) {
        std::u16string text = Localized(kSkillTakeOutFailed);
        if (const std::size_t at = text.find(u"%s"); at != std::u16string::npos)
            text.replace(at, 2, ProductName(code));
        if (g_noticeSink)
            g_noticeSink(text);
        else
            ShowMessageBox(text, 1);
        return false;
    }
    CSendPacket out(kSkillItemMessage);
    out.WriteU8(kSkillTakeOutKind);
    out.WriteU32(code);
    out.WriteU8(static_cast<std::uint8_t>(slot));
    HandlerSend(out);
    LogInfo("[PSkill] take %u out of slot %d", code, slot);
    return true;
}

void PSkillListItem::SetSlot(OBDPSlotItem const& r)
{
    m_slot = r;
    // A skill whose item has run out comes off its slot.
    if (const std::uint32_t code = r.Code(); code && !CUserItemPool::GetInstance()->IsItemAvailable(code, 1))
        SendSkillTakeOut(code, r.slot);
    ShowSlot();
}

void PSkillListItem::ShowSlot()
{
    for (int i = 0; i < static_cast<int>(Children().size()); ++i)
        ShowQuiet(GetChildByIndex(i), true);
    ShowQuiet(GetChildByIndex(kEmpty), false);
    ShowQuiet(GetChildByIndex(kLock), false);
    const std::uint32_t code = m_slot.Code();
    if (code) {
        OBUserInventory const* owned = CUserItemPool::GetInstance()->FindItem(code);
        if (auto* button = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kButton))) {
            SetAlphaOffset(button, 0);
            if (owned)
                SetAllButtonImages(button, u"item\\" + ToU16String(owned->GetIconName()) + u"_s.tga");
        }
        SetImage(GetChildByIndex(kBadge), kSmallBadgePicture);
        SetImage(GetChildByIndex(kWideBadge), kWideBadgePicture);
        const std::int32_t n = owned ? owned->Count() : 0;
        const std::u16string amount = formation_ui::Number(n);
        SetPaneText(GetChildByIndex(kBadgeText), amount);
        SetPaneText(GetChildByIndex(kWideBadgeText), amount);
        const bool small = n > 0 && n < 100, wide = n >= 100;
        ShowQuiet(GetChildByIndex(kBadge), small);
        ShowQuiet(GetChildByIndex(kBadgeText), small);
        ShowQuiet(GetChildByIndex(kWideBadge), wide);
        ShowQuiet(GetChildByIndex(kWideBadgeText), wide);
        return;
    }
    for (int i = 0; i < static_cast<int>(Children().size()); ++i)
        ShowQuiet(GetChildByIndex(i), false);
    ShowQuiet(GetChildByIndex(kEmpty), true);
    SetAlphaOffset(GetChildByIndex(kEmpty), kEmptyAlpha);
    if (m_slot.slot != 1 && IsSkillSlotLocked(m_slot.slot, *CUserItemPool::GetInstance())) {
        ShowQuiet(GetChildByIndex(kButton), true);
        ShowQuiet(GetChildByIndex(kLock), true);
    }
}

int PSkillListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kButton))
        if (const std::uint32_t code = m_slot.Code())
            SendSkillTakeOut(code, m_slot.slot);
    // The click goes on to the list.
    return CInrCtrl::OnChildBtnClicked(id, param);
}

PSkillList::PSkillList()
{
    for (int i = 0; i < kSkillSlotCount; ++i)
        RegisterChildCreator(&NewPane<PSkillListItem>, SStaticID {i});
}

int PSkillList::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id || id->Next())
        return 1;
    auto* row = dynamic_cast<PSkillListItem*>(GetChildByIndex(id->Index()));
    if (auto const* record = reinterpret_cast<OBDPSlotItem const*>(param); row && record && record->slot != 0)
        row->SetSlot(*record);
    return 1;
}

PSkill::PSkill() { RegisterChildCreator(&NewPane<PSkillList>, SStaticID {kList}); }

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
    if (!pool)
        pool = CSkillItemPool::GetInstance();
    if (!items)
        items = CUserItemPool::GetInstance();
    list->Items().RemoveAll();
    for (int i = 0; i < kSkillSlotCount; ++i) {
        ZRef<OBDPSlotItem> slot = new OBDPSlotItem();
        slot->slot = static_cast<std::int16_t>(i + 1);
        // An equipped code the user no longer owns leaves the slot blank.
        if (const std::uint32_t code = pool->CodeAt(slot->slot); code && items->FindItem(code)) {
            slot->item.kind = 3;
            slot->item.inventoryItemCode = code;
        }
        list->Items().Add(slot);
    }
    list->RefreshItems(1);
}

int PSkill::OnPacket(int type, CInPacket& in)
{
    CInrCtrl::OnPacket(type, in);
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
        list->Items().RemoveAll();
        list->RefreshItems(1);
    }
    return CInrCtrl::OnClose();
}
