// The skill popup: the offered skills, their rows, the information box,
// equipping and buying.
#include "client/screens/team/parts/skillkind.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/shop.h"
#include "client/screens/team/parts/skillslots.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Lets the user pick a skill for one slot from those held or on sale. RunSkillKindPane places the
// popup beside the clicked row, gives it the slot and runs it modally. The popup fills one list,
// or two when expanded, from OfferedSkills, and each row draws its entry in SetItem. A left click
// on a row walks up to the popup for the slot and sends the equip request, while a right click
// buys. Hovering is handled by the popup, which builds the information box from texts the row has
// stored.
OBItemInfo const* SkillProduct(std::uint32_t code)
{
    return code ? CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(code)) : nullptr;
}

void ShowSkillChild(CPane* pane, int child, bool on)
{
    skill_ui::ShowQuiet(pane->GetChildByIndex(child), on);
}

// A row of either list: {2, n} or {3, n}.
bool IsSkillListRow(CPaneID* id)
{
    const int list = CPaneID::GetIndex(id, 0);
    // The length must be exactly two, so the id of a control inside a row, such as {2, n, k}, does
    // not count as the row.
    return CPaneID::Length(id) == 2 && (list == PSkillKindPane::kFirstList || list == PSkillKindPane::kSecondList);
}

} // namespace

std::vector<OBDPSkillItem> OfferedSkills(int nation)
{
    // Nation 0 is offered only the first table. The result keeps the tables' order, with the
    // skills for other nations at the end.
    std::vector<std::uint32_t> codes(std::begin(kSkillCodesEverywhere), std::end(kSkillCodesEverywhere));
    if (nation != 0)
        codes.insert(codes.end(), std::begin(kSkillCodesAbroad), std::end(kSkillCodesAbroad));
    std::vector<OBDPSkillItem> out;
    for (const std::uint32_t code : codes) {
        OBItemInfo const* product = SkillProduct(code);
        if (!product)
            continue;
        OBUserInventory const* owned = CUserItemPool::GetInstance()->FindItem(code);
        OBDPSkillItem item;
        item.code = code;
        // Kind 3 marks a skill the user holds and can use, and it is tried first, so such a skill
        // is never listed as a plain offer. One held but no longer usable falls through to the
        // sale check and may appear as kind 0, or not at all.
        if (owned && owned->IsUsable(1) && owned->IsSaleStateO())
            item.kind = 3;
        else if (product->IsOnSale())
            item.kind = 0;
        else
            continue;
        out.push_back(item);
    }
    return out;
}

bool IsSkillForSale(OBDPSkillItem const& item)
{
    OBItemInfo const* product = SkillProduct(item.code);
    if (!product)
        return false;
    // For a held skill the sale state alone decides; an offered one must pass the full IsOnSale
    // check. Other kinds are never for sale.
    return item.kind == 3 ? product->saleState == u'O' : item.kind == 0 && product->IsOnSale();
}

void SendSkillEquip(CPane* sender, std::uint32_t code, std::int16_t slot)
{
    SendSkillRequest(sender, kSkillEquipKind, code, slot);
    LogInfo("[PSkillKindPane] equip %u into slot %d", code, slot);
}

// ------------------------------------------------------------------ rows

void PSkillkindlistItem::SetItem(OBDPSkillItem const& item)
{
    m_item = item;
    const int count = static_cast<int>(Children().size());
    OBItemInfo const* product = SkillProduct(item.code);
    // A zero code, a negative kind and a product the shop does not know all give an empty row. Its
    // texts are cleared because ShowInfo opens no box for a row without a name.
    if (!item.code || item.kind < 0 || !product) {
        m_name.clear();
        m_description.clear();
        m_period.clear();
        for (int i = 0; i < count; ++i)
            ShowSkillChild(this, i, false);
        for (int i : {kEmpty, kGround}) {
            ShowSkillChild(this, i, true);
            skill_ui::SetAlphaOffset(GetChildByIndex(i), kSkillRowAlpha);
        }
        return;
    }
    // Every child is switched on first, which undoes an earlier empty fill of the same row; then
    // the empty marker alone goes off.
    for (int i = 0; i < count; ++i)
        ShowSkillChild(this, i, true);
    ShowSkillChild(this, kEmpty, false);
    // The inventory is asked only for kind 3. A kind 0 row therefore shows the shop's icon and
    // price even if the user still has an unusable entry of that skill.
    OBUserInventory const* owned = item.kind == 3 ? CUserItemPool::GetInstance()->FindItem(item.code) : nullptr;
    const std::u16string icon = ToU16String(owned ? owned->GetIconName() : product->GetIconName());
    skill_ui::SetButtonImages(dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kButton)), skill_ui::ItemPicture(icon, owned != nullptr),
                    skill_ui::ItemPicture(icon, true));
    skill_ui::ShowBadges(this, owned ? owned->Count() : 0, owned != nullptr);
    m_name = u"[" + ToU16String(product->GetName()) + u"]";
    m_description = ToU16String(product->GetTextSlot(1));
    m_period = u" (" + ToU16String(owned ? owned->GetAmountText() : product->GetPriceText()) + u")";
}

std::u16string PSkillkindlistItem::GetTooltipText()
{
    return m_item.code ? Localized(kSkillRowTooltip) : std::u16string();
}

int PSkillkindlistItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kButton) && m_item.code) {
        // Only a skill the user holds goes into a slot; the right click
        // offers the others for sale.
        if (!CUserItemPool::GetInstance()->FindItem(m_item.code))
            return 1;
        // The row keeps no pointer to its popup, so it climbs the parents until it meets one.
        // Without a popup there is no slot to fill, and no request is sent.
        PSkillKindPane* popup = nullptr;
        for (CPane* p = GetParent(); p && !popup; p = p->GetParent())
            popup = dynamic_cast<PSkillKindPane*>(p);
        // A place of 0 means the skill is in no slot, and only the equip request goes out.
        // Otherwise the take-out must be sent before the equip.
        if (popup) {
            // Moving a skill from another slot takes it out there first.
            if (const std::int16_t from = CSkillItemPool::GetInstance()->FindPlace(m_item.code))
                SendSkillTakeOut(this, m_item.code, from);
            SendSkillEquip(this, m_item.code, popup->Slot());
        }
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PSkillkindlistItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    // Held skills can be bought again too, since IsSkillForSale accepts kind 3. An empty row fails
    // the check because code 0 has no product.
    if (CPaneID::IsDirect(id, kButton) && IsSkillForSale(m_item)) {
        LogInfo("[PSkillKindPane] purchase of %u", m_item.code);
        BuyShopItem(m_item.code, 1, 0);
    }
    return CInrCtrl::OnChildRClicked(id, param);
}

// ----------------------------------------------------------------- popup

PSkillKindPane::PSkillKindPane() : CRolloutSuicidePane(kSkillKindLayout, kSkillKindDepth)
{
    RegisterChildCreator(&NewPane<PSkillkindlist>, SStaticID {kFirstList});
    RegisterChildCreator(&NewPane<PSkillkindlist>, SStaticID {kSecondList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
    RegisterChildCreator(&NewPane<PSkillKindInvenInfo>, SStaticID {kInfo});
}

namespace {

// The first firstRows skills go to the first list and the rest to the second: with 10 skills and a
// limit of 6, entries 0 to 5 and 6 to 9. Skills meant for a null list are dropped. Only the items
// change here; the caller has to call RefreshItems to redraw the rows.
void FillSkillLists(PSkillkindlist* first, PSkillkindlist* second, std::size_t firstRows)
{
    for (PSkillkindlist* list : {first, second})
        if (list)
            list->Items().RemoveAll();
    const std::vector<OBDPSkillItem> offered = OfferedSkills(GetNationCode());
    for (std::size_t i = 0; i < offered.size(); ++i)
        if (PSkillkindlist* list = i < firstRows ? first : second)
            list->Items().Add(ZRef<OBDPSkillItem>(new OBDPSkillItem(offered[i])));
}

} // namespace

int PSkillKindPane::OnInitialUpdate()
{
    // The popup starts collapsed: SIZE_MAX puts every skill into the first list, so no second list
    // is needed.
    FillSkillLists(List(kFirstList), nullptr, SIZE_MAX);
    if (PSkillkindlist* first = List(kFirstList))
        first->RefreshItems(1);
    SetFlags(GetFlags() | PANE_HOVER_CHILDREN_ONLY);
    return CRolloutSuicidePane::OnInitialUpdate();
}

void PSkillKindPane::Expand()
{
    ShowSkillChild(this, kExpand, false);
    for (int i : {kCollapse, kFirstList, kSecondList, kSecondGround})
        ShowSkillChild(this, i, true);
    // The limit of kSkillKindRows moves the skills that do not fit the first list into the second,
    // where Collapse put them all in the first.
    FillSkillLists(List(kFirstList), List(kSecondList), kSkillKindRows);
    // Both lists are drawn anew: a second list left as it was would still
    // show the rows of an earlier fill.
    for (int i : {kFirstList, kSecondList})
        if (PSkillkindlist* list = List(i))
            list->RefreshItems(1);
    SetFlags(GetFlags() | PANE_HOVER_CHILDREN_ONLY);
}

void PSkillKindPane::Collapse()
{
    ShowSkillChild(this, kExpand, true);
    for (int i : {kCollapse, kSecondList, kSecondGround})
        ShowSkillChild(this, i, false);
    // The second list is passed so that it is emptied, but as it is hidden only the first one is
    // redrawn. Its old rows stay until Expand refreshes them.
    FillSkillLists(List(kFirstList), List(kSecondList), SIZE_MAX);
    if (PSkillkindlist* first = List(kFirstList))
        first->RefreshItems(1);
    SetFlags(GetFlags() | PANE_HOVER_CHILDREN_ONLY);
}

int PSkillKindPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kExpand)) {
        Expand();
        return 1;
    }
    if (CPaneID::IsDirect(id, kCollapse)) {
        Collapse();
        return 1;
    }
    return CRolloutSuicidePane::OnChildBtnClicked(id, param);
}

void PSkillKindPane::ShowInfo(PSkillkindlistItem& row)
{
    CPane* info = GetChildByIndex(kInfo);
    // Empty rows have no name, so hovering over them opens nothing.
    if (!info || row.NameText().empty())
        return;
    if (row.Item().code) {
        const ZXStringW text = FormatLocalized(kSkillInfoFormat, row.NameText().c_str(), row.PeriodText().c_str(),
                                               row.Description().c_str());
        if (auto* t = dynamic_cast<CTxtCtrl*>(info->GetChildByIndex(PSkillKindInvenInfo::kText)))
            t->SetText(ToU16String(text), 1);
    }
    // The root position serves only the screen edge test below; the box itself is placed in the
    // popup's own coordinates.
    int rootX = 0, rootY = 0;
    GetPosOnRoot(rootX, rootY);
    const PANERECT box = info->GetRect(), self = GetRect(), place = row.GetRect();
    const int boxWidth = box.right - box.left;
    int x = place.left;
    std::u16string picture = kSkillInfoBg;
    // At the screen's right edge the box opens leftwards.
    if (rootX + boxWidth > kSkillKindScreenWidth) {
        // This lines the box's right edge up with the popup's. For a popup 200 wide, a box 300
        // wide and a row at 0, x is -100 and the box ends at 200.
        x = place.left + ((self.right - self.left) - boxWidth);
        picture = kSkillInfoBgRight;
    }
    // The picture is set on every call, so a box that opened leftwards earlier gets its normal
    // ground back.
    if (CPane* ground = info->GetChildByIndex(PSkillKindInvenInfo::kPicture))
        ground->SetBkImage(picture, 0, 0);
    info->SetPosition(x, box.top, 0);
    skill_ui::ShowQuiet(info, true);
}

int PSkillKindPane::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (IsSkillListRow(id))
        if (CPane* list = GetChildByIndex(CPaneID::GetIndex(id, 0)))
            if (auto* row = dynamic_cast<PSkillkindlistItem*>(list->GetChildByIndex(CPaneID::GetIndex(id, 1))))
                ShowInfo(*row);
    return CRolloutSuicidePane::OnChildMouseEnter(id, param);
}

int PSkillKindPane::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (IsSkillListRow(id))
        if (CPane* info = GetChildByIndex(kInfo); info && info->IsVisible())
            skill_ui::ShowQuiet(info, false);
    return CRolloutSuicidePane::OnChildMouseLeave(id, param);
}

int PSkillKindPane::OnClose()
{
    if (PSkillkindlist* first = List(kFirstList))
        first->Items().RemoveAll();
    return CRolloutSuicidePane::OnClose();
}

void RunSkillKindPane(CPane* row, std::int16_t slot)
{
    if (!row)
        return;
    ZRef<PSkillKindPane> popup = new PSkillKindPane();
    // On failure nothing is shown, and the local reference releases the popup on return.
    if (!popup->Create(1)) {
        LogError("[PSkillKindPane] no popup for slot %d", slot);
        return;
    }
    const PANERECT r = row->GetRectOnRoot(), m = popup->GetRect();
    // The popup's right edge touches the row's left edge: with a row at 500 and a popup 200 wide,
    // x is 300.
    const int x = r.left - (m.right - m.left), y = r.top - kSkillKindRaise;
    popup->SetPosition(x, y, 0);
    // The opener area spans the popup's left edge to the row's right edge, at the row's own
    // height.
    popup->m_openerArea = {x, r.top, r.right, r.bottom};
    // The slot has to be set before DoModal, because the rows read it when they are clicked.
    popup->SetSlot(slot);
    PSkillkindlist* first = popup->List(PSkillKindPane::kFirstList);
    LogInfo("[PSkillKindPane] slot %d: %d skills offered", slot, first ? first->ItemCount() : 0);
    // DoModal returns once the popup has closed; until then the local reference keeps it alive.
    popup->DoModal();
    LogInfo("[PSkillKindPane] slot %d closed", slot);
}
