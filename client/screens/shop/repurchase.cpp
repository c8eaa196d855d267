// The repurchase popup.
#include "client/screens/shop/repurchase.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/itemcodes.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

namespace {

// Fills and lays out the repurchase popup, from a product code to a row with a buy button. Show
// loads the layout once and empties the list, so AddItem has to come after it; AddItem turns a
// code into a list record, which the list hands to its rows as item data. A row keeps the code for
// its buy button and passes it to the shop's purchase entrance. Changes to the list or its page
// end in UpdateAll, whose OnUpdate places the lower parts under the rows and sets the pager.
constexpr char16_t kCounter[] = u"<font color='red'>%d</font>/%d";
// The PC-room benefit kind that switches the item images to their PC-room
// variants.
constexpr int kPcRoomImageBonus = 8;
// Where the lower decoration and the buttons stand below r rows.
constexpr int kLowerTop = 120, kButtonsTop = 128, kPagedDismissX = 53;

std::u16string RpWide(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// Does nothing for a null pane or one that is not a text control, so callers may pass the result
// of a child lookup unchecked.
void RpText(CPane* p, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(p))
        t->SetText(text, 1);
}

void RpMoveTo(CPane* p, int x, int y)
{
    if (p)
        p->SetPosition(x, y, 0);
}

// Walks the shop's code list from its head. GetNext returns the current entry and moves the
// position on; a null position ends the walk.
bool HasPcRoomVariant(std::uint32_t code)
{
    CShop* shop = CShop::GetInstance();
    for (std::int32_t* it = shop->GetPCRoomCodesHead(); it;)
        if (static_cast<std::uint32_t>(*shop->m_pcRoomCodes.GetNext(it)) == code)
            return true;
    return false;
}

} // namespace

std::u16string RepurchaseImagePath(std::u16string const& imageName, bool pcVariant, bool pcRoomBenefits,
                                   bool recoveryItem, bool premium)
{
    // The two conditions are separate: a recovery item under the premium membership gets the
    // "_s_pc.tga" image even without PC-room benefits, and a PC-room variant alone, without the
    // benefits, keeps "_s.tga".
    const bool pc = (pcVariant && pcRoomBenefits) || (recoveryItem && premium);
    return u"item\\" + imageName + (pc ? u"_s_pc.tga" : u"_s.tga");
}

// ------------------------------------------------------------ a row

int PRepurchaseItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The parameter carries a CTRLDATA pointer as an integer, so it is turned back into that type
    // first; the dynamic cast then gives null for a record of another kind.
    auto* record = dynamic_cast<OBDPItem*>(reinterpret_cast<CTRLDATA*>(param));
    const std::uint32_t code = record ? record->GetItemCode() : 0;
    if (id || !record || code == 0) {
        // Clearing the code makes the buy button of an empty row do nothing, so a row that was
        // filled on another page cannot sell its former item.
        m_code = 0;
        return CInrCtrl::OnChildItemData(id, param);
    }
    m_code = code;
    // The product may be missing. The row is still filled: image and price text come from the
    // record, and the name stays empty.
    OBItemInfo const* product = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(code));
    CClientApp const* app = GetClientApp();
    const bool pcRoom = app && app->IsPCRoom() && app->GetPCRoomBonus(kPcRoomImageBonus) != 0;
    const bool premium = CMyInfo::GetInstance()->m_premiumGrade != 0;
    if (auto* image = dynamic_cast<CImgCtrl*>(GetChildByIndex(kImage))) {
        image->SetState(0);
        image->SetBkImage(RepurchaseImagePath(RpWide(record->GetIconName()), HasPcRoomVariant(code), pcRoom,
                                              IsRecoveryItem(code), premium),
                          0, 0);
    }
    RpText(GetChildByIndex(kName), product ? RpWide(product->GetName()) : std::u16string {});
    RpText(GetChildByIndex(kDescription),
         u" <font color='green'>(" + RpWide(record->GetPriceOrPeriodText()) + u")</font>");
    if (product) {
        SetTooltipText(RpWide(product->GetName()));
        SetTooltipDesc(RpWide(product->texts[2]));
    }
    return 1;
}

int PRepurchaseItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // An empty row, code 0, passes the click to the base class like a click on any other child.
    if (DirectChildIndex(id) != kBuy || m_code == 0)
        return CInrCtrl::OnChildBtnClicked(id, param);
    LogInfo("[PRepurchase] buy item %u", m_code);
    BuyShopItem(m_code, 1, 0);
    return 1;
}

// ------------------------------------------------------------ the list

PRepurchaseList::PRepurchaseList()
{
    // The row index is the child id, so the layout's children 0 to 3 become item rows.
    // RefreshItems relies on the same numbering.
    for (int row = 0; row < kRepurchaseRows; ++row)
        RegisterChildCreator(&NewPane<PRepurchaseItem>, SStaticID {row});
}

// Calls CPane directly and so skips the paging of TSelCtrl. A page turned there would not pass
// through the popup's own UpdateAll.
int PRepurchaseList::OnMouseWheel(SInputEvent& e) { return CPane::OnMouseWheel(e); }

// Lets the base fill the rows, then spreads them at 57 per row. With three items rows 1 and 2 go
// to 57 and 114, and the list grows by 114. The total count decides, not the items on the page, so
// a short last page moves nothing.
void PRepurchaseList::RefreshItems(int notify)
{
    TSelCtrl<OBDPItem>::RefreshItems(notify);
    // Rows 1 to 3 move down to their places once the list holds enough
    // items; each move grows the list by a row. It never shrinks.
    const int n = ItemCount();
    for (int row = 1; row < kRepurchaseRows && row < Rows(); ++row) {
        CPane* p = GetChildByIndex(row);
        if (!p || n < row + 1)
            continue;
        const PANERECT r = p->GetRect();
        // A row already in place is skipped. This keeps repeated refreshes from growing the list
        // again.
        if (r.top == row * kRepurchaseRowPitch)
            continue;
        p->SetPosition(r.left, row * kRepurchaseRowPitch, 0);
        // Rows 1 and 3 take the second background.
        if (row != 2)
            if (auto* back = dynamic_cast<CImgCtrl*>(p->GetChildByIndex(PRepurchaseItem::kBackground)))
                if (back->GetState() == 0)
                    back->SetState(1);
        // Read anew for each row, because the row before may have just made the list taller.
        const PANERECT mine = GetRect();
        SetRect(0, mine.left, mine.top, mine.right, mine.bottom + kRepurchaseRowPitch);
        m_grown += kRepurchaseRowPitch;
    }
}

// ------------------------------------------------------------ the popup

PRepurchase::PRepurchase() : Base(kRepurchaseLayout, 2)
{
    // Both creators must be known before Show loads the layout, so that the list and the pager are
    // built as these classes.
    RegisterChildCreator(&NewPane<PRepurchaseList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

bool PRepurchase::Show(std::u16string const& message, std::u16string const& caption)
{
    // The flag is set after a successful load, so a failed one is tried again by the next Show.
    // Later calls run the initial update instead, which empties the list through OnInitialUpdate.
    if (!m_loaded) {
        if (!Create())
            return false;
        m_loaded = true;
    } else {
        InitialUpdateAll();
    }
    // An empty message leaves the present text in place; the caption below is set even when empty.
    if (!message.empty())
        RpText(GetChildByIndex(kMessage), message);
    if (auto* dismiss = dynamic_cast<CBtnCtrl*>(GetChildByIndex(kDismiss)))
        dismiss->SetText(caption, 0);
    LogInfo("[PRepurchase] shown");
    return true;
}

int PRepurchase::OnInitialUpdate()
{
    if (PRepurchaseList* list = List()) {
        list->Items().RemoveAll();
        list->RefreshItems(0);
    }
    return Base::OnInitialUpdate();
}

void PRepurchase::AddItem(std::uint32_t code)
{
    PRepurchaseList* list = List();
    if (list) {
        // A code that is already listed is not added twice, but the popup is still updated before
        // returning.
        for (ZRef<OBDPItem> const& item : list->Items())
            if (item && item->GetItemCode() == code) {
                UpdateAll();
                return;
            }
        if (OBItemInfo const* product = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(code))) {
            list->Items().Add(ZRef<OBDPItem>(new OBDPItem(*product)));
            list->RefreshItems(1);
            LogInfo("[PRepurchase] item %u listed (%d in all)", code, list->ItemCount());
        } else {
            LogInfo("[PRepurchase] item %u: no shop product", code);
        }
    }
    UpdateAll();
}

void PRepurchase::ShowCounter()
{
    PRepurchaseList* list = List();
    CPane* pager = GetChildByIndex(kPager);
    if (!list || !pager)
        return;
    EnablePagerButtons(*list, pager);
    if (CPane* counter = pager->GetChildByIndex(2)) {
        // The page counts from 0, so the first of two pages reads 1/2.
        RpText(counter, ToU16String(FormatLocalized(kCounter, list->GetPage() + 1, list->GetPageCount())));
        counter->Show(1, 0);
    }
}

void PRepurchase::OnUpdate()
{
    Base::OnUpdate();
    PRepurchaseList* list = List();
    if (!list)
        return;
    const int n = list->ItemCount();
    const int pages = list->GetPageCount(), page = list->GetPage();
    // The rows on the current page: with six items the first page has 4 and the last 6 % 4 = 2.
    // That puts the lower part at 2 * 57 + 120 = 234 and the buttons at 242. A full last page has
    // remainder 0 and counts as 4.
    const int rows = page + 1 == pages && n % kRepurchaseRows != 0 ? n % kRepurchaseRows : kRepurchaseRows;
    auto moveY = [&](int child, int y) {
        if (CPane* p = GetChildByIndex(child))
            RpMoveTo(p, p->GetRect().left, y);
    };
    moveY(kLower, rows * kRepurchaseRowPitch + kLowerTop);
    moveY(kDismiss, rows * kRepurchaseRowPitch + kButtonsTop);
    moveY(kPager, rows * kRepurchaseRowPitch + kButtonsTop);
    CPane* pager = GetChildByIndex(kPager);
    // One page needs no pager, and the dismiss button keeps its horizontal place.
    if (n <= kRepurchaseRows) {
        if (pager)
            pager->Show(0, 0);
        return;
    }
    // Takes the height that moveY has just set, so this must come after it; only the horizontal
    // place changes, beside the pager.
    if (CPane* dismiss = GetChildByIndex(kDismiss))
        RpMoveTo(dismiss, kPagedDismissX, dismiss->GetRect().top);
    if (pager) {
        pager->Show(1, 0);
        ShowCounter();
    }
}

int PRepurchase::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child == kDismiss) {
        LogInfo("[PRepurchase] dismissed");
        // Holds the popup through Close, which may drop the last other reference while this method
        // is still running.
        ZRef<PRepurchase> keep(this);
        Close();
        return 1;
    }
    PRepurchaseList* list = List();
    // Accepts a path of exactly two steps, the pager and its button: 0 goes back, 1 goes on. At
    // either end the click is consumed without a refresh.
    if (CPaneID::GetIndex(id, 0) == kPager && CPaneID::Length(id) == 2 && list) {
        const int button = CPaneID::GetIndex(id, 1);
        if (button == 1 && list->HasNextPage())
            list->NextPage();
        else if (button == 0 && list->HasPrevPage())
            list->PrevPage();
        else
            return 1;
        LogInfo("[PRepurchase] page %d of %d", list->GetPage() + 1, list->GetPageCount());
        // Runs OnUpdate, which sets the counter and moves the lower parts to fit the new page's
        // rows.
        UpdateAll();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Without a published pane manager the search is given a null root.
PRepurchase* TopRepurchasePopup()
{
    CPaneMan* pm = CPaneMan::Published();
    return FindTopmost<PRepurchase>(pm ? pm->GetRoot() : nullptr, true);
}
