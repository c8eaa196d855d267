// The accessory kind pane, its rows and information panel.
#include "client/screens/team/accessorykind.h"

#include "client/screens/team/parts/formationtext.h"
#include "client/screens/team/parts/tmtext.h"

#include "client/core/app/log.h"
#include "client/net/packet.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"

#include <algorithm>

namespace {

using formation_ui::SetText;
using formation_ui::ShowChild;

// Gathers the accessories of one kind and turns clicks and hovering on them into equip, preview,
// buy and information calls. Fill empties the children, then shows the compact row itself or hands
// over to FillGrid; both choose m_frame before KeepOpenArea measures it. The current kind is not
// stored: paging and the view buttons take it from the first item of the first row.
// RunAccessoryKindPane has to create the pane before placing it, because the left-hand place
// depends on a child's width.
template <class T>
CPane* NewKindPane()
{
    return new T();
}

// The row holds its own copy of the item, so it stays valid after the vector it was made from is
// gone.
ZRef<SAccessoryRow> MakeRow(SAccessoryItem const& item)
{
    ZRef<SAccessoryRow> r = new SAccessoryRow();
    r->item = item;
    return r;
}

// Several entries can share a code, so the serial has to match as well. The text is empty when the
// entry is no longer in the pool.
std::u16string OwnedRemainText(SAccessoryItem const& item)
{
    for (OBUserPlayerInventory const& e : AccessoryWorld().playerItems())
        if (e.ItemCode() == item.code && e.Word() == item.serial)
            return ToU16String(e.GetAmountText());
    return {};
}

} // namespace

// Kind 0 is what AccessoryKindOf gives for an unknown code, so it yields an empty list. The order
// goes code by code: with codes A and B both on sale and two free entries of A, the result is A,
// A, product A, product B, and owned is 2.
SKindItems CollectKindItems(int kind)
{
    SKindItems out;
    if (kind == 0)
        return out;
    std::vector<SAccessoryItem> products;
    SAccessoryWorld& w = AccessoryWorld();
    for (std::uint32_t code : w.codesOfKind(kind)) {
        for (SAccessoryItem const& own : FreeAccessories(code)) {
            out.items.push_back(own);
            ++out.owned;
        }
        SAccessoryInfo const* info = w.lookup(code);
        // A product carries state 0 and no serial; the state is what the click and tooltip code
        // uses to tell it from an owned entry.
        if (info && info->onSale)
            out.items.push_back({code, 0, 0, 0, true});
    }
    return out;
}

// ------------------------------------------------------------------ rows

int PAccessorykindlistItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the data is for this control itself. The dynamic_cast then rejects a null
    // param and row data of another type, and both go to the base class.
    auto* row = id ? nullptr : dynamic_cast<SAccessoryRow*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return PAccessorlistItem::OnChildItemData(id, param);
    ShowItem(row->item);
    // The texts are cleared before the lookup so that a control which held another item does not
    // keep its texts. An empty bracketName is also what stops OnChildMouseEnter from showing the
    // panel.
    bracketName.clear();
    description.clear();
    tag.clear();
    if (SAccessoryInfo const* info = row->item.code ? AccessoryWorld().lookup(row->item.code) : nullptr) {
        bracketName = u"[" + info->name + u"]";
        description = info->text1;
        // An owned entry's time or uses left; a product's price, or the tag
        // that says it is for PC rooms or comes with premium membership.
        const bool owned = row->item.state == kAccessoryPoolState;
        SAccessoryWorld& world = AccessoryWorld();
        std::u16string text = owned ? OwnedRemainText(row->item) : info->priceText;
        // The PC room text wins when both conditions hold. Owned entries skip both tests and keep
        // their remaining time or uses.
        if (!owned && info->pcRoomAllowance && world.inPCRoom())
            text = Localized(u"전용PC방용");
        else if (!owned && info->membershipItem && world.premiumMember())
            text = Localized(u"프리미엄 멤버쉽");
        tag = u" (" + text + u")";
    }
    return 1;
}

// An owned entry can be put on, and bought again if its product is on sale. A product that cannot
// be tried on offers the purchase alone, matching the refusal in PreviewItem.
std::u16string PAccessorykindlistItem::GetTooltipText()
{
    if (m_item.code == 0)
        return {};
    SAccessoryInfo const* info = AccessoryWorld().lookup(m_item.code);
    if (m_item.state == kAccessoryPoolState)
        return Localized(info && info->onSale ? u"클릭 : 장착, 우클릭 : 구매" : u"클릭 : 장착");
    return Localized(IsUntriableItem(m_item.code) ? u"우클릭 : 구매" : u"클릭 : 미리보기, 우클릭 : 구매");
}

PAccessorykindlist::PAccessorykindlist()
{
    // The child index is the column, which ItemControl reads back as the second index of a child
    // id.
    for (int i = 0; i < kKindRowItems; ++i)
        RegisterChildCreator(&NewKindPane<PAccessorykindlistItem>, SStaticID {i});
}

PAccessoryKindInvenInfo::PAccessoryKindInvenInfo()
{
    RegisterChildCreator(&NewKindPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewKindPane<CTxtCtrl>, SStaticID {1});
}

// ------------------------------------------------------------------ pane

PAccessoryKindPane::PAccessoryKindPane(IAccessoryKindManagePane* owner, SAccessoryItem item, ZRef<CPaneID> opener,
                                       bool right)
    : CRolloutSuicidePane(right ? kAccessoryKindLayoutRight : kAccessoryKindLayout, 6), m_owner(owner), m_item(item),
      m_opener(std::move(opener)), m_right(right)
{
    // There are five frames for five rows: FillGrid picks the frame by how many rows are filled.
    for (int i = kFirstFrame; i < kFirstRow; ++i)
        RegisterChildCreator(&NewKindPane<CImgCtrl>, SStaticID {i});
    for (int r = kFirstRow; r <= kLastRow; ++r)
        RegisterChildCreator(&NewKindPane<PAccessorykindlist>, SStaticID {r});
    RegisterChildCreator(&NewKindPane<CBtnCtrl>, SStaticID {kCompact});
    RegisterChildCreator(&NewKindPane<CBtnCtrl>, SStaticID {kGrid});
    RegisterChildCreator(&NewKindPane<PPrevNext>, SStaticID {kPager});
    RegisterChildCreator(&NewKindPane<PAccessoryKindInvenInfo>, SStaticID {kInfo});
    RegisterChildCreator(&NewKindPane<CBtnCtrl>, SStaticID {kPassOn});
    // The rows take the mouse while it is over the pane.
    m_passInside = 1;
}

// The position list checks this before it opens a pane, so hovering does not stack a second one.
PAccessoryKindPane* PAccessoryKindPane::Open()
{
    CPane* root = CPaneMan::PublishedRoot();
    return root ? FindTopmost<PAccessoryKindPane>(root, true) : nullptr;
}

int PAccessoryKindPane::OnInitialUpdate()
{
    SetFlags(GetFlags() | 0x100);
    // The first frame is the default, because Fill returns without choosing one when the item has
    // no kind.
    m_frame = GetChildByIndex(kFirstFrame);
    Fill(m_item, 1);
    return CRolloutSuicidePane::OnInitialUpdate();
}

// Fits the vertical extent of the opener area to the pane, leaving left and right alone. With an
// area top of 300, a pane at y 250 and a frame 120 high, the area becomes 250 to 370. The top
// moves up but not down again.
void PAccessoryKindPane::KeepOpenArea()
{
    if (!m_frame)
        return;
    const PANERECT f = m_frame->GetRect();
    int x = 0, y = 0;
    GetPosOnRoot(x, y);
    m_openerArea.top = std::min(m_openerArea.top, y);
    m_openerArea.bottom = m_openerArea.top + (f.bottom - f.top);
}

void PAccessoryKindPane::Fill(SAccessoryItem const& item, int view)
{
    // The code is read before the rows are emptied, so the caller may pass an item that lives in
    // one of them. Without a kind the pane keeps what it shows.
    const int kind = AccessoryKindOf(item.code);
    if (kind == 0)
        return;
    if (auto* grid = GetChild<CBtnCtrl>(kGrid))
        grid->Enable(0);
    // Everything either view can show is emptied and hidden first, since the other view may have
    // left rows, a frame or the pager visible.
    for (int r = kFirstRow; r <= kLastRow; ++r)
        if (PAccessorykindlist* row = Row(r)) {
            row->Items().RemoveAll();
            row->RefreshItems(0);
            ShowChild(row, false);
        }
    for (int i = kFirstFrame; i < kFirstRow; ++i)
        ShowChild(GetChildByIndex(i), false);
    ShowChild(GetChildByIndex(kPager), false);
    const SKindItems found = CollectKindItems(kind);
    if (AccessoryWorld().codesOfKind(kind).empty())
        return;
    if (view == 1) {
        ShowChild(GetChildByIndex(kGrid), true);
        ShowChild(GetChildByIndex(kCompact), false);
        PAccessorykindlist* row = Row(kFirstRow);
        if (row) {
            // The whole list goes into this one row, although it has five item controls. With 8
            // items the row's list holds 8.
            for (SAccessoryItem const& it : found.items)
                row->Items().Add(MakeRow(it));
            row->RefreshItems(1);
            ShowChild(row, true);
        }
        // The grid view is offered once there is more than one row's worth: 5 items leave the
        // button disabled, 6 enable it.
        if (auto* grid = GetChild<CBtnCtrl>(kGrid))
            grid->Enable(found.items.size() > kKindRowItems ? 1 : 0);
        m_frame = GetChildByIndex(kFirstFrame);
        ShowChild(m_frame, true);
        KeepOpenArea();
        LogInfo("[PAccessoryKindPane] kind %d: %d items, %d owned", kind, static_cast<int>(found.items.size()),
                found.owned);
        return;
    }
    ShowChild(GetChildByIndex(kGrid), false);
    ShowChild(GetChildByIndex(kCompact), true);
    m_page = 0;
    FillGrid(kind);
}

// Collects the items again on each call, so the page is clamped to what exists now. With 30 items
// the last page is 30 / 25 = 1, and its first row takes items 25 to 29.
void PAccessoryKindPane::FillGrid(int kind)
{
    const SKindItems found = CollectKindItems(kind);
    const int total = static_cast<int>(found.items.size());
    const int last = KindLastPage(total);
    m_page = std::clamp(m_page, 0, last);
    int used = 0;
    for (int r = 0; r < kKindGridRows; ++r) {
        PAccessorykindlist* row = Row(kFirstRow + r);
        if (!row)
            continue;
        row->Items().RemoveAll();
        const int from = m_page * kKindPageItems + r * kKindRowItems;
        for (int i = from; i < std::min(total, from + kKindRowItems); ++i)
            row->Items().Add(MakeRow(found.items[static_cast<std::size_t>(i)]));
        row->RefreshItems(1);
        const bool filled = row->ItemCount() > 0;
        // The first row stays visible even when it has no items.
        ShowChild(row, filled || r == 0);
        if (filled)
            used = r + 1;
    }
    const bool lastPage = last != 0 && m_page == last;
    // A last page after others takes the fifth frame however few rows it fills. Full pages use
    // that frame too, so paging keeps the frame, which matters because Page does not hide the
    // earlier one. A single page of 12 items fills three rows and takes the third frame.
    m_frame = GetChildByIndex(lastPage ? kFirstFrame + 4 : kFirstFrame + std::max(0, used - 1));
    ShowChild(m_frame, true);
    // A full single page shows the pager as well: 23 items fill five rows with last at 0, so both
    // buttons are disabled and the next button carries the shop hint.
    if (used == kKindGridRows || lastPage) {
        CPane* pager = GetChildByIndex(kPager);
        ShowChild(pager, true);
        if (pager) {
            if (auto* prev = pager->GetChild<CBtnCtrl>(0))
                prev->Enable(m_page != 0 ? 1 : 0);
            if (auto* next = pager->GetChild<CBtnCtrl>(1)) {
                next->Enable(m_page != last ? 1 : 0);
                next->SetTooltipText(m_page == last ? Localized(u"상점에서 더 많은 정보를 확인 할 수 있습니다.")
                                                    : std::u16string());
            }
        }
    }
    // Keep the frame on the screen, above the popup's bottom edge.
    if (m_frame) {
        CAccessoryManage* popup = CAccessoryManage::Shown();
        const int bottom = popup ? popup->GetRectOnRoot().bottom : kKindScreenBottom;
        const PANERECT f = m_frame->GetRectOnRoot();
        CPane* first = GetChildByIndex(kFirstFrame);
        if (f.bottom >= bottom && first) {
            const PANERECT i0 = first->GetRect();
            // The pane rises by the height the frame has beyond the one-row frame: 300 against 80
            // lifts it by 220.
            const int lift = (f.bottom - f.top) - (i0.bottom - i0.top);
            const PANERECT me = GetRect();
            SetPosition(me.left, me.top - lift, 0);
        }
    }
    // This has to follow the move, because it reads the pane's position on the root.
    KeepOpenArea();
    LogInfo("[PAccessoryKindPane] kind %d: page %d of %d, %d rows", kind, m_page, last, used);
}

// Direction 0 goes back and any other value goes forward. Stepping past either end is harmless,
// since FillGrid clamps the page.
void PAccessoryKindPane::Page(int direction)
{
    PAccessorykindlist* first = Row(kFirstRow);
    if (!first || first->ItemCount() == 0)
        return;
    const int kind = AccessoryKindOf(first->Items()[0]->item.code);
    if (AccessoryWorld().codesOfKind(kind).empty())
        return;
    m_page += direction == 0 ? -1 : 1;
    FillGrid(kind);
}

// The pointer leads into a row's data, so it must not be kept across Fill or FillGrid, which empty
// the rows.
SAccessoryItem const* PAccessoryKindPane::ItemAt(int row, int column)
{
    PAccessorykindlist* r = Row(row);
    if (!r || column < 0 || column >= r->ItemCount())
        return nullptr;
    return &r->Items()[column]->item;
}

// A null result means the id is not an item's, which lets the mouse handlers pass the event on to
// the base class.
PAccessorlistItem* PAccessoryKindPane::ItemControl(CPaneID* id)
{
    // [row, column, ...]: an item of rows 5 to 9.
    if (CPaneID::Length(id) < 2)
        return nullptr;
    const int row = CPaneID::GetIndex(id, 0);
    if (row < kFirstRow || row > kLastRow)
        return nullptr;
    CPane* list = GetChildByIndex(row);
    return list ? dynamic_cast<PAccessorlistItem*>(list->GetChildByIndex(CPaneID::GetIndex(id, 1))) : nullptr;
}

int PAccessoryKindPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 3)
        if (PAccessorlistItem* control = ItemControl(id)) {
            const SAccessoryItem item = control->Item();
            // An empty control has code 0 and so kind 0; its click is consumed without effect.
            if (AccessoryKindOf(item.code) == 0 || !m_owner)
                return 1;
            if (item.state == kAccessoryPoolState)
                m_owner->EquipItem(item);
            else
                m_owner->PreviewItem(item);
            return 1;
        }
    PAccessorykindlist* first = Row(kFirstRow);
    // An empty first row gives a default item, with which neither view button can find a kind.
    const SAccessoryItem head = first && first->ItemCount() > 0 ? first->Items()[0]->item : SAccessoryItem {};
    if (CPaneID::IsDirect(id, kGrid)) {
        Fill(head, 0);
        return 1;
    }
    if (CPaneID::IsDirect(id, kCompact)) {
        if (head.code != 0)
            Fill(head, 1);
        return 1;
    }
    if (CPaneID::IsDirect(id, kPassOn)) {
        // The click is passed to the opener as its own button notification, as if the opener had
        // been clicked directly.
        if (m_opener)
            CPaneMan::GetInstance()->RouteNotify(m_opener.get(), NK_BTN_CLICKED, nullptr, 0);
        return 1;
    }
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kPager) {
        Page(CPaneID::GetIndex(id, 1) == 0 ? 0 : 1);
        return 1;
    }
    return CRolloutSuicidePane::OnChildBtnClicked(id, param);
}

// The purchase goes by product code, so right-clicking an owned entry buys another of the same
// product. Unlike a left click, this does not need m_owner.
int PAccessoryKindPane::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 3)
        if (PAccessorlistItem* control = ItemControl(id)) {
            const SAccessoryItem item = control->Item();
            SAccessoryInfo const* info = item.code ? AccessoryWorld().lookup(item.code) : nullptr;
            if (!info || info->kind == 0)
                return 1;
            if (info->onSale)
                AccessoryWorld().buy(item.code);
            else
                AccessoryWorld().tell(Localized(u"직접 구매 할 수 없는 상품 입니다."));
            return 1;
        }
    if (CPaneID::IsDirect(id, kPassOn)) {
        if (m_opener)
            CPaneMan::GetInstance()->RouteNotify(m_opener.get(), NK_RCLICKED, nullptr, 0);
        return 1;
    }
    return CRolloutSuicidePane::OnChildRClicked(id, param);
}

int PAccessoryKindPane::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    auto* control = dynamic_cast<PAccessorykindlistItem*>(ItemControl(id));
    CPane* info = GetChildByIndex(kInfo);
    if (control && info && !control->bracketName.empty()) {
        SetText(info->GetChildByIndex(1),
                TmText(u"<font color='blue'>%s</font> <font color='green'>%s</font>\n%s", "sss",
                       control->bracketName.c_str(), control->tag.c_str(), control->description.c_str()));
        const PANERECT item = control->GetRectOnRoot();
        const PANERECT mine = GetRectOnRoot();
        const PANERECT panel = info->GetRect();
        const int width = panel.right - panel.left;
        // Positions are relative to the pane, hence the subtraction of its own left edge.
        int x = item.left - mine.left + (m_right ? kKindInfoShiftRight : 0);
        std::u16string back = u"common\\_iteminfo_bg.tga";
        // Near the right edge the panel is aligned to the item's right side instead. For an item
        // from 900 to 940 and a panel 200 wide, 1100 exceeds 1024, so the panel spans 740 to 940
        // on the screen.
        if (item.left + width > kKindScreenWidth) {
            x = item.right - mine.left - width;
            back = u"common\\_iteminfo_bg1.tga";
        }
        info->SetPosition(x, item.top - mine.top, 0);
        if (CPane* bg = info->GetChildByIndex(0))
            bg->SetBkImage(back, 0, 0);
        ShowChild(info, true);
        LogInfo("[PAccessoryKindPane] information of %s%s shown", platform::Utf16ToUtf8(control->bracketName).c_str(),
                platform::Utf16ToUtf8(control->tag).c_str());
    }
    return CRolloutSuicidePane::OnChildMouseEnter(id, param);
}

int PAccessoryKindPane::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    CPane* info = GetChildByIndex(kInfo);
    if (ItemControl(id) && info && info->IsVisible())
        ShowChild(info, false);
    return CRolloutSuicidePane::OnChildMouseLeave(id, param);
}

// The base class sees the packet first, and what it handles is left alone. Otherwise 16 clock
// bytes and a sub-type byte are read, and a record refills the pane in the compact view with the
// record's kind. The read position is restored and 0 returned, so that the next reader starts at
// the same place.
int PAccessoryKindPane::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    const int handled = CRolloutSuicidePane::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (handled || type != kItemPoolMessage || packet.GetRemaining() < 17)
        return handled;
    std::uint8_t clock[16];
    packet.ReadBytes(clock, sizeof clock);
    const std::uint8_t sub = packet.ReadU8();
    if (sub == kItemPoolRecord && packet.GetRemaining() >= OBUserPlayerInventory::kSize) {
        OBUserPlayerInventory e;
        packet.ReadBytes(e.bytes, OBUserPlayerInventory::kSize);
        Fill({e.ItemCode(), e.Word(), e.PlayerNumber(), kAccessoryPoolState, e.IsUsable()}, 1);
    }
    packet.SetReadPos(at);
    return 0;
}

// Returns 0 without an opener or when creation fails, else the modal result. On the left, an
// opener at x 600 and a frame 240 wide put the pane at 360, and the area then spans from there to
// the opener's right edge. The area is set last because DoModal blocks until the pane closes.
int RunAccessoryKindPane(IAccessoryKindManagePane* owner, SAccessoryItem const& item, CPane* opener, bool right)
{
    if (!opener)
        return 0;
    ZRef<PAccessoryKindPane> pane = new PAccessoryKindPane(owner, item, opener->GetPaneID(), right);
    if (!pane->Create(1))
        return 0;
    const PANERECT o = opener->GetRectOnRoot();
    if (right) {
        pane->SetPosition(o.left, o.top, 0);
        pane->m_openerArea = o;
    } else {
        CPane* frame = pane->GetChildByIndex(PAccessoryKindPane::kFirstFrame);
        const PANERECT f = frame ? frame->GetRect() : PANERECT {};
        const int x = o.left - (f.right - f.left);
        pane->SetPosition(x, o.top - 5, 0);
        pane->m_openerArea = {x, o.top - 5, o.right, o.bottom};
    }
    LogInfo("[PAccessoryKindPane] opened for item %u (%s)", item.code, right ? "right" : "left");
    const int r = pane->DoModal();
    LogInfo("[PAccessoryKindPane] closed (%d)", r);
    return r;
}
