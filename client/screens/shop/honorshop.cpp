// The honour shop (see honorshop.h).
#include "client/screens/shop/honorshop.h"
#include "client/ui/common/panesearch.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/namecheck.h"
#include "client/data/managers/session.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/useritems.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/worldcupmessages.h"
#include "client/net/packet.h"
#include "client/screens/shop/myitems.h"
#include "client/screens/shop/shopbrowse.h"
#include "client/screens/shop/shopentry.h"
#include "client/screens/shop/shopitemdlg.h"
#include "client/screens/shop/shopscreen.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/errortexts.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/common/shoptryon.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <iterator>

namespace {

// Runs the shop for products paid in GP, with one set of templates for the catalogue (Owned false)
// and the user's items (Owned true). A page builds its rows from CShop or CUserItemPool, pads them
// to full pages and gives them to its list; each cell keeps a copy of its item and derives texts
// and buttons from it. Clicks lead to buying, using, equipping or the preview. The screen holds
// the preview and m_showOwned, and cells read the previewed codes back in OnUpdate, so a change
// must be followed by UpdateAll.
SLocalizedText g_honorTexts[] = {
    u"<font color='green'>명예의 전당</font>에 오신 것을 환영합니다.",
    u"이 곳에 오신 당신은 이미 최고의 실력자입니다.\n진정한 실력으로 모아온<font color='blue'> 명예 포인트</font>로 특별한 "
    u"가치를 누려보세요.\n최고의 아이템을 구입하신 당신을 그라운드의 뜨거운 함성이 기다리고 있습니다.",
    u"<font color='blue'>명예 포인트</font>는<font color='green'> 월드투어</font>경기와<font color='green'> "
    u"원정대</font>경기에서 승리 시에 보다\n많은 포인트를 획득할 수 있습니다.",
    u"현재\t<font color='red'>%s</font> 명예포인트(GP) 보유",
    u"모든 아이템을 한번에 찾아 보고 구입할 수 있습니다.",
    u"검색 단어와 일치하는 아이템이 없습니다.",
    u"구매",
    u"선물",
    u"사용",
    u"정보",
    u"장착",
    u"미리보기",
    u"해제",
    u"장착선수 :<font color='blue'> %s</font>",
    u"남은 사용 횟수 :<font color='blue'> %s</font>",
    u"새로운 닉네임을 입력하세요.",
    u"서비스 준비중 입니다.",
    u"<font color='blue'>AFC 챔피언스 리그</font> 선수는 꾸미기 아이템을 장착 할 수 없습니다.",
    u"<font color='blue'>2010 월드컵 리그</font> 선수는 꾸미기 아이템을 장착 할 수 없습니다.",
    u"선택된 선수가 없습니다. 선수를 선택 하여 주십시요.",
    u"클릭하면 아이템 적용/해제 할 수 있습니다.",
    u"클릭하면 세레모니를 미리보실 수 있습니다.",
    kShopCareerModeNotice,
};
// Declared after the table, so it is destroyed first, while the table's entries still exist.
CLocalizedTextRelease g_honorTextsRelease(g_honorTexts);
// These values index g_honorTexts, so both lists must keep the same order: kTextBuy is 6 and names
// the seventh entry. A text added in the middle needs its enumerator at the same place.
enum {
    kTextWelcome1,
    kTextWelcome2,
    kTextWelcome3,
    kTextBalance,
    kTextAllItems,
    kTextNoMatch,
    kTextBuy,
    kTextGift,
    kTextUse,
    kTextInfo,
    kTextEquip,
    kTextPreview,
    kTextTakeOff,
    kTextWearer,
    kTextUsesLeft,
    kTextNewNickname,
    kTextNotReady,
    kTextNoAfcEquip,
    kTextNoWorldCupEquip,
    kTextNoPlayer,
    kTextTipApply,
    kTextTipCeremony,
    kTextWorldCupNotice,
};
// The first and second buttons' captions by index (0: none).
constexpr int kFirstCaptions[] = {-1, kTextBuy, kTextUse, kTextEquip, kTextTakeOff};
// Indexed by the usage class. Class 3 has a caption here, but Fill keeps the button hidden for it.
constexpr int kSecondCaptions[] = {-1, kTextGift, kTextInfo, kTextPreview};
// The accessory kind of celebrations, whose preview plays the ceremony.
constexpr int kHonorCeremonyKind = 11;
// The play modes whose players wear no decoration items.
constexpr std::int32_t kAfcPlayMode = 2, kWorldCupLeaguePlayMode = 3;

std::u16string HonorText(int n) { return ToU16String(g_honorTexts[n].GetString()); }

SHonorShopSeam& Seam()
{
    // A function-local static is built on first use, so the seam can be set or read at any time,
    // even while other globals are being initialized.
    static SHonorShopSeam s;
    return s;
}

// Takes just the text, so that its address can be handed to the gift and item-use helpers as their
// message function.
void HonorBox(std::u16string const& text)
{
    if (Seam().box)
        Seam().box(text);
    else
        ShowMessageBox(text, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The purchase's guard: a pending invitation or event state first, then in
// the World Cup mode the notice that its items serve the career modes only
// (the purchase goes on after it).
bool HonorShopActionAllowed()
{
    // An unset invitesPass counts as passed. A refusal here returns before the World Cup notice,
    // so the user doesn't see that notice for a purchase that won't happen.
    if (Seam().invitesPass && !Seam().invitesPass())
        return false;
    if (WorldCupModeFlags().inWorldCupMode) {
        if (Seam().notice)
            Seam().notice(HonorText(kTextWorldCupNotice));
        else
            ShowMessageBoxEx(HonorText(kTextWorldCupNotice));
    }
    return true;
}

bool HonorConfirm(std::u16string const& text)
{
    if (Seam().confirm)
        return Seam().confirm(text);
    return ShowMessageBox(text, 3, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Sets the text of a text control or a button. A dynamic_cast of null gives null, so a missing
// child, or one of another class, is skipped and callers need no check of their own.
void SetPaneText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
    else if (auto* b = dynamic_cast<CBtnCtrl*>(pane))
        b->SetText(text, 0);
}

void ShowPane(CPane* pane, bool on, int notify = 1)
{
    if (pane)
        pane->Show(on ? 1 : 0, notify);
}


// Code 0 marks an empty slot and isn't looked up; callers must expect null for it and for a code
// the catalogue lacks.
OBItemInfo const* ProductOfCode(std::uint32_t code)
{
    return code ? CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(code)) : nullptr;
}

bool NeverSecondButton(std::uint32_t code)
{
    return std::find(std::begin(kHonorNoSecondButton), std::end(kHonorNoSecondButton), code) !=
           std::end(kHonorNoSecondButton);
}

bool WearsOnPlayer(OBItemInfo const& product) { return ProductUseClass(product) == kShopWearPlayer; }

SYSTEMTIME HonorServerNow()
{
    SYSTEMTIME t {};
    return GetServerTime(t);
}

// Splices the value in place of the first "%s" without a formatter, so percent signs in the value
// have no effect: "A %s B" with "7" gives "A 7 B". A format without "%s" comes back unchanged.
std::u16string FormatOne(int text, std::u16string const& value)
{
    const std::u16string format = HonorText(text);
    const std::size_t at = format.find(u"%s");
    return at == std::u16string::npos ? format : format.substr(0, at) + value + format.substr(at + 2);
}


} // namespace

// ------------------------------------------------------------ the rules

bool IsHonorProduct(OBItemInfo const* product) { return product && product->kind == kShopPaymentGP; }

std::vector<OBDPItem> HonorCatalogueRows(CShop const& shop, int category, ZXStringW const& word)
{
    std::vector<OBDPItem> rows;
    // The walk takes a product of another category than 0 when its category
    // text holds the category's number as text (1 is in 11 and 21); it
    // answers null for a product the word misses without ending.
    for (std::int32_t* it = shop.GetOrderedCodesHead(); it;) {
        // The loop has no step of its own; this call moves the position on, also when it answers
        // null, which is why the continue below doesn't repeat the same product.
        OBItemInfo const* p = shop.FindNextOrderedProductMatching(it, category, word);
        if (!p)
            continue;
        // The product is looked up again by its code, and the row is made from that record.
        // Products not paid in GP are dropped here.
        if (OBItemInfo const* again = shop.FindItemInfoByCode(p->itemCode); IsHonorProduct(again))
            rows.emplace_back(*again);
    }
    return rows;
}

std::vector<OBDPItem> HonorOwnedRows(int category)
{
    std::vector<OBDPItem> rows;
    CUserItemPool* pool = CUserItemPool::GetInstance();
    for (OBDPItem* pos = pool->allItems.GetHeadPosition(); pos;) {
        // The pool's walk moves pos on and may give null for an item that is skipped. Just the low
        // byte of the category is passed.
        OBDPItem const* item = pool->NextItem(pos, static_cast<std::uint32_t>(category & 0xFF));
        // IsHonorProduct answers false for null, so an owned item whose code the catalogue lacks
        // is left out too.
        if (item && item->GetItemCode() != 0 && IsHonorProduct(ProductOfCode(item->GetItemCode())))
            rows.push_back(*item);
    }
    return rows;
}

// Fills the last page up with default items, which the cells draw as empty slots, so the list
// always has whole pages.
void HonorPadToPage(std::vector<OBDPItem>& rows, int pageSize)
{
    // A page size of 0 or less would divide by zero below, so it counts as 1.
    pageSize = std::max(pageSize, 1);
    // Rounds up, with at least one page: with six to a page, 7 rows give 2 pages and 12 entries,
    // and 0 rows give one page of 6 blanks.
    const std::size_t pages = std::max<std::size_t>(1, (rows.size() + pageSize - 1) / pageSize);
    rows.resize(pages * pageSize);
}

int HonorProductUsageClass(OBItemInfo const& product)
{
    // GP products are never giftable cash products: worn ones have no second
    // button (3), the others show their information (1 asks a gift, which
    // only a cash product allows).
    if (WearsOnPlayer(product))
        return product.kind == kShopPaymentCash && product.saleState == u'O' ? 1 : 3;
    return 1;
}

// Gives the class that picks the second button's caption and action: 0 nothing, 1 gift, 2
// information, 3 a worn product without a second button. Products and shop entries are judged by
// their catalogue record, the other kinds by their kind alone.
int HonorUsageClass(OBDPItem const& item)
{
    if (item.kind == OBDPItem::kProduct || item.kind == OBDPItem::kShopEntry) {
        OBItemInfo const* p = ProductOfCode(item.GetItemCode());
        return p ? HonorProductUsageClass(*p) : 0;
    }
    // A range test on the enumerators: each kind declared from kHeld to kPlayer gets class 2.
    // Reordering the enum or adding a kind between them changes this result.
    return item.kind >= OBDPItem::kHeld && item.kind <= OBDPItem::kPlayer ? 2 : 0;
}

// Gives the first button's action: 0 none, 1 buy, 2 use, 3 equip, 4 take off. The number indexes
// kFirstCaptions and selects the call in OnChildBtnClicked, so the three must change together.
int HonorActionState(OBDPItem const& item)
{
    OBItemInfo const* p = ProductOfCode(item.GetItemCode());
    switch (item.kind) {
    case OBDPItem::kProduct:
    case OBDPItem::kShopEntry:
        return 1;
    case OBDPItem::kHeld:
    case OBDPItem::kInUse:
        // A held item can be used from here when its product names a place of use; with an empty
        // one, or without a product, it has no first button.
        return p && !p->placeOfUse.IsEmpty() ? 2 : 0;
    case OBDPItem::kPlayer:
        if (!item.IsUsable())
            return 0;
        // A wearer of 0 means that nobody wears the item, so it can be equipped.
        return MyItemWearer(item) ? 4 : 3;
    default:
        return 0;
    }
}

bool HonorProductWearable(std::uint32_t code) { return code != 0 && HasShownAccessoryKind(code); }

// Decides whether the preview button is enabled. A kPlayer item gets false, so its button shows
// whether it is worn but can't be pressed.
bool HonorIsWearableKind(OBDPItem const& item)
{
    switch (item.kind) {
    case OBDPItem::kProduct:
    case OBDPItem::kShopEntry: return HonorProductWearable(item.GetItemCode());
    case OBDPItem::kInUse: return IsListedCodeInUse(item.used);
    default: return false;
    }
}

// Decides the preview button's check. What counts as applied depends on the kind: a shop product
// must be tried on in the preview, a player's item must have a wearer, and a held item must serve
// no place of use.
bool HonorIsApplied(OBDPItem const& item, std::vector<std::uint32_t> const& previewed)
{
    OBItemInfo const* p = ProductOfCode(item.GetItemCode());
    // False without a product, so an unknown code in the held, in-use and fellowship cases isn't
    // shown as applied.
    const bool servesNoPlace = p && p->placeOfUse.IsEmpty();
    switch (item.kind) {
    case OBDPItem::kProduct:
    case OBDPItem::kShopEntry:
        return std::find(previewed.begin(), previewed.end(), item.GetItemCode()) != previewed.end();
    case OBDPItem::kHeld:
    case OBDPItem::kFellowship: return servesNoPlace;
    case OBDPItem::kInUse: return servesNoPlace && !IsListedCodeInUse(item.used);
    case OBDPItem::kPlayer: return MyItemWearer(item) != 0;
    default: return false;
    }
}

std::u16string HonorBalanceText(std::uint32_t balance)
{
    // The balance is unsigned: group its digits here rather than through the
    // int formatter.
    std::u16string digits;
    // The digit is written before the test for the end, so a balance of 0 still gives "0".
    for (std::uint32_t v = balance;; v /= 10) {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
        if (v < 10)
            break;
    }
    // Commas go in from the right, so the positions still to come don't shift: 1234567 gets one at
    // 4, then one at 1, giving 1,234,567. Three digits start at 0 and get none.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(digits.begin() + at, u',');
    return FormatOne(kTextBalance, digits);
}

void SetHonorShopSeam(SHonorShopSeam seam) { Seam() = std::move(seam); }

// ------------------------------------------------------------ cells

template <bool Owned>
int PHonorStock<Owned>::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means that the data is for this cell itself; data for one of its children goes on
    // to the base.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The pointer was passed as an integer and must be read back as the CTRLDATA base before the
    // dynamic_cast, which gives null for no data or for data of another class.
    auto* item = dynamic_cast<OBDPItem*>(reinterpret_cast<CTRLDATA*>(param));
    // The cell keeps its own copy, so later changes to the list's rows don't reach it until new
    // data arrives. No data leaves a default item.
    m_item = item ? *item : OBDPItem();
    Fill();
    return 1;
}

// Draws the cell from m_item. It ends early for an empty slot and for an unknown code; otherwise
// it sets the icon, texts, buttons, tooltip and wearer line in turn. The preview button's check
// isn't set here but in OnUpdate.
template <bool Owned>
void PHonorStock<Owned>::Fill()
{
    // A cell is filled again with other items, so everything an earlier fill may have hidden is
    // shown first. The branches below then hide what this item doesn't need.
    for (CPane* c : Children())
        ShowPane(c, true, 0);
    ShowPane(GetChildByIndex(kHonorCellEmpty), false, 0);
    ShowPane(GetChildByIndex(kHonorCellWearer), false);
    const std::uint32_t code = m_item.GetItemCode();
    OBItemInfo const* product = ProductOfCode(code);
    // A known product not paid in GP is drawn as an empty slot. An unknown code passes this test
    // and is handled by the next branch.
    if (code == 0 || (product && !IsHonorProduct(product))) {
        // An empty slot.
        for (CPane* c : Children())
            ShowPane(c, false, 0);
        ShowPane(GetChildByIndex(kHonorCellEmpty), true, 0);
        SetTooltipText(u"");
        return;
    }
    if (!product) {
        // A code the catalogue lacks: no name, price or action.
        for (int c : {kHonorCellName, kHonorCellAmount, kHonorCellSecond})
            SetPaneText(GetChildByIndex(c), u"");
        for (int c : {kHonorCellFirstButton, kHonorCellSecondButton, kHonorCellPreview})
            ShowPane(GetChildByIndex(c), false);
        return;
    }
    if (CPane* icon = GetChildByIndex(kHonorCellIcon))
        icon->SetBkImage(u"item\\" + ToU16String(Owned ? m_item.GetIconName() : product->GetIconName()) + u".tga", 0, 0);
    const SYSTEMTIME now = HonorServerNow();
    const bool product0or1 = m_item.kind == OBDPItem::kProduct || m_item.kind == OBDPItem::kShopEntry;
    ShowPane(GetChildByIndex(kHonorCellNew), product0or1 && product->IsNewArrival(now));
    SetPaneText(GetChildByIndex(kHonorCellName), ToU16String(product->GetName()));
    // The owned class depends on the item's kind, while a catalogue cell always shows a product
    // and asks for its class directly.
    const int usage = Owned ? HonorUsageClass(m_item) : HonorProductUsageClass(*product);
    ShowPane(GetChildByIndex(kHonorCellMark), usage != 2);
    CPane* amount = GetChildByIndex(kHonorCellAmount);
    if (!Owned) {
        SetPaneText(amount, u"<font color='blue'>" + ToU16String(product->GetPriceText()) + u"</font>");
    } else if (usage == 2) {
        // The longer text with the uses left starts at x 119; the height is kept.
        if (amount)
            amount->SetPosition(119, amount->GetRect().top, 0);
        SetPaneText(amount, FormatOne(kTextUsesLeft, ToU16String(m_item.GetPriceOrPeriodText(&now))));
    } else {
        SetPaneText(amount, u"<font color='blue'>" + ToU16String(m_item.GetPriceOrPeriodText(&now)) + u"</font>");
    }
    SetPaneText(GetChildByIndex(kHonorCellSecond), ToU16String(product->GetSummaryText()));
    // In the catalogue the first button always buys; an owned item's kind and state decide its
    // action.
    const int first = Owned ? HonorActionState(m_item) : 1;
    int second = usage;
    // Codes listed in kHonorNoSecondButton lose the second button everywhere in the catalogue, but
    // among the owned items just for the kinds named here.
    if (NeverSecondButton(code) && (!Owned || m_item.kind == OBDPItem::kPlayer || m_item.kind == OBDPItem::kHeld ||
                                    (product0or1 && WearsOnPlayer(*product))))
        second = 0;
    // The action is 0 to 4 and the table has five entries, so it can index directly. Action 0 maps
    // to -1, which gives an empty caption.
    SetPaneText(GetChildByIndex(kHonorCellFirstButton), kFirstCaptions[first] < 0 ? u"" : HonorText(kFirstCaptions[first]));
    // The table has entries 0 to 3, so the class is checked against both ends before it is used as
    // an index.
    SetPaneText(GetChildByIndex(kHonorCellSecondButton),
                second <= 0 || second > 3 || kSecondCaptions[second] < 0 ? u"" : HonorText(kSecondCaptions[second]));
    ShowPane(GetChildByIndex(kHonorCellFirstButton), first != 0);
    // Only a giftable cash product on sale offers its gift: never a GP one.
    bool secondShown = second != 0 && second != 3 && m_item.IsOnSale(&now);
    if (product0or1 || !Owned)
        secondShown = secondShown && product->kind == kShopPaymentCash;
    if (m_item.kind == OBDPItem::kFellowship)
        secondShown = false;
    ShowPane(GetChildByIndex(kHonorCellSecondButton), secondShown);
    // Mode 5 goes with an item that can be equipped or taken off and keeps the apply tip away;
    // mode 0 allows that tip.
    SetCellTooltip(code, Owned && (first == 3 || first == 4) ? 5 : 0);
    if (Owned && first == 4) {
        // The wearer line was hidden at the start of Fill and comes back just when the wearer has
        // a name.
        if (const std::u16string name = MyItemWearerName(m_item); !name.empty()) {
            ShowPane(GetChildByIndex(kHonorCellWearer), true);
            SetPaneText(GetChildByIndex(kHonorCellWearer), FormatOne(kTextWearer, name));
        }
    }
}

template <bool Owned>
void PHonorStock<Owned>::SetCellTooltip(std::uint32_t code, int mode)
{
    OBItemInfo const* product = ProductOfCode(code);
    OBAccessoryItemInfo const* accessory =
        product ? CShop::GetInstance()->FindAccessoryInfo(static_cast<std::int32_t>(code)) : nullptr;
    if (!accessory)
        return;
    const int kind = accessory->values3[OBAccessoryItemInfo::kKindValue];
    // The kinds whose tip says that a click applies or removes the item. With mode 0, kind 12 gets
    // that tip, kind 11 gets the ceremony's and kind 13 the product's name; with mode 5, kind 12
    // shows the name as well.
    const bool applies = (kind >= 1 && kind <= 10) || kind == 12 || kind == 14;
    if (kind == kHonorCeremonyKind)
        SetTooltipText(HonorText(kTextTipCeremony));
    else if (applies && mode == 0)
        SetTooltipText(HonorText(kTextTipApply));
    else
        SetTooltipText(ToU16String(product->GetName()));
    SetTooltipDesc(ToU16String(product->GetText1()));
}

// Works out the preview button's state anew on each update instead of storing it, so the cells of
// both panels follow the preview and the wearer without being told about each change.
template <bool Owned>
void PHonorStock<Owned>::OnUpdate()
{
    auto* preview = dynamic_cast<CBtnCtrl*>(GetChildByIndex(kHonorCellPreview));
    OBItemInfo const* product = ProductOfCode(m_item.GetItemCode());
    if (!preview || !product)
        return;
    const bool wearable = HonorIsWearableKind(m_item);
    preview->Enable(wearable ? 1 : 0);
    std::vector<std::uint32_t> codes;
    // Outside the shop screen the code list stays empty, and a shop product then shows as not
    // applied.
    if (auto* screen = ShopAncestor<CHonorShopPane>(this))
        codes = screen->CollectPreviewedCodes();
    // Checked, the button shows its applied look (state 5).
    const bool applied = HonorIsApplied(m_item, codes);
    // The check is set just when it differs, so an update that changes nothing doesn't touch the
    // button.
    if (preview->GetCheck() != (applied ? 1 : 0))
        preview->SetCheck(applied ? 1 : 0, 0);
}

template <bool Owned>
int PHonorStock<Owned>::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A click on the icon is taken as handled and does nothing.
    if (CPaneID::IsDirect(id, kHonorCellIcon))
        return 1;
    if (CPaneID::IsDirect(id, kHonorCellPreview)) {
        if (auto* screen = ShopAncestor<CHonorShopPane>(this); screen && !Owned)
            screen->TogglePreview(m_item);
        else
            OnUpdate(); // an owned cell's button shows whether it is worn
        return 1;
    }
    if (CPaneID::IsDirect(id, kHonorCellFirstButton)) {
        // The action is worked out at the click, not taken from the caption, so it follows the
        // item's state at that moment. The numbers are those of HonorActionState.
        switch (Owned ? HonorActionState(m_item) : 1) {
        case 1: OnBuy(); break;
        case 2: OnUse(); break;
        case 3: OnEquip(); break;
        case 4: OnUnequip(); break;
        default: break;
        }
        return 1;
    }
    if (CPaneID::IsDirect(id, kHonorCellSecondButton)) {
        OBItemInfo const* product = ProductOfCode(m_item.GetItemCode());
        // Classes 0 and 3 have no second action; a click is then still taken as handled.
        const int usage = !product ? 0 : Owned ? HonorUsageClass(m_item) : HonorProductUsageClass(*product);
        if (usage == 1)
            OnGift();
        else if (usage == 2)
            OnInfo();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

template <bool Owned>
void PHonorStock<Owned>::OnBuy()
{
    const std::uint32_t code = m_item.GetItemCode();
    // The code is tested first because the guard may show a notice, which an empty cell must not
    // cause.
    if (!code || !HonorShopActionAllowed())
        return;
    LogInfo("[PHonorStock] buy %u", code);
    BuyShopItem(code, 1, 0);
}

template <bool Owned>
void PHonorStock<Owned>::OnInfo()
{
    // Uses the same call as a purchase, with 2 in place of 1, and without the purchase's guard.
    if (const std::uint32_t code = m_item.GetItemCode())
        BuyShopItem(code, 2, 0);
}

template <bool Owned>
void PHonorStock<Owned>::OnGift()
{
    OpenShopGiftDialog(m_item.GetItemCode(), 0, &HonorBox);
}

template <bool Owned>
void PHonorStock<Owned>::OnUse()
{
    const std::uint32_t code = m_item.GetItemCode();
    OBItemInfo const* product = ProductOfCode(code);
    // Without a product there is no summary text to judge the use by, so nothing is asked or sent.
    if (!product)
        return;
    // The cell's second text (the one it shows) decides whether it asks.
    if (!ShopItemUseAllowed(*product, ToU16String(product->GetSummaryText()), &HonorBox, &HonorConfirm))
        return;
    LogInfo("[PHonorStock] use %u", code);
    UseItem(GetMainScreen(), code, 1);
}

// Refuses in order: the play mode, a missing player, then the equip rules. Each refusal shows its
// own box and ends here; the last step opens a dialog, so nothing is equipped by this method
// itself.
template <bool Owned>
void PHonorStock<Owned>::OnEquip()
{
    // An AFC team, or a 2010 World Cup league team (outside a room match),
    // wears no decorations.
    CGameContext const* game = CGameContext::GetInstance();
    const bool afc = game->gameType == kAfcPlayMode;
    if (afc || game->IsPracticeRoom()) {
        HonorBox(HonorText(afc ? kTextNoAfcEquip : kTextNoWorldCupEquip));
        return;
    }
    auto* screen = ShopAncestor<CHonorShopPane>(this);
    PShopPlayer* preview = screen ? screen->Preview() : nullptr;
    // The item goes to the player chosen in the preview; 0 stands for no preview or no player.
    const std::uint32_t player = preview ? preview->Player() : 0;
    if (!player) {
        HonorBox(HonorText(kTextNoPlayer));
        return;
    }
    const std::uint32_t code = m_item.GetItemCode();
    // The equipment popup's checks (the worn kind, the pair, the one-per-
    // player flag and the decoration limit, whose text names the number it
    // enforces).
    if (SShopTryOnRules const& rules = ShopTryOnRules(); rules.equipRefusal) {
        // The rules need the item's own entry key besides its code, since the same code may be
        // owned more than once. An empty answer means that there is no objection.
        const std::u16string refusal = rules.equipRefusal(code, MyItemEntryKey(m_item), player);
        if (!refusal.empty()) {
            HonorBox(refusal);
            return;
        }
    }
    OBItemInfo const* product = ProductOfCode(code);
    LogInfo("[PHonorStock] equip %u on player %u", code, player);
    // The dialog takes its values by position: player, entry key, code, product key (0 without a
    // product) and the action, 5 here and 6 in OnUnequip.
    OpenRegisteredDialog(
        {"CItemAccessoryUseConfirmDialog", {player, MyItemEntryKey(m_item), code, product ? product->key : 0, 5}, {}});
}

template <bool Owned>
void PHonorStock<Owned>::OnUnequip()
{
    const std::uint32_t code = m_item.GetItemCode();
    if (!code)
        return;
    OBItemInfo const* product = ProductOfCode(code);
    LogInfo("[PHonorStock] take off %u from player %u", code, MyItemWearer(m_item));
    // The player is the item's present wearer, not the one chosen in the preview, so an item can
    // be taken off whoever the preview shows.
    OpenRegisteredDialog({"CItemAccessoryUseConfirmDialog",
                          {MyItemWearer(m_item), MyItemEntryKey(m_item), code, product ? product->key : 0, 6},
                          {}});
}

template <bool Owned>
PHonorStockList<Owned>::PHonorStockList()
{
    // Each possible cell index needs its creator, since the list can ask for any index below
    // kMaxCells.
    for (int i = 0; i < kMaxCells; ++i)
        RegisterChildCreator(&NewPane<PHonorStock<Owned>>, SStaticID {i});
}

// ------------------------------------------------------------ pages

template <bool Owned>
PHonorStockKind<Owned>::PHonorStockKind()
{
    RegisterChildCreator(&NewPane<PHonorStockList<Owned>>, SStaticID {kHonorPageList});
}

// Reads the category from the page's place among its parent's children: child 1 is category 0, the
// page of all items, and child 3 is category 2. Moving a page in the layout therefore changes what
// it lists.
template <bool Owned>
int PHonorStockKind<Owned>::Category() const
{
    CPane* parent = GetParent();
    if (!parent)
        return 0;
    const auto& c = parent->Children();
    for (std::size_t i = 0; i < c.size(); ++i)
        if (c[i].get() == this)
            return static_cast<int>(i) - 1;
    // A page its parent doesn't list counts as category 0, as does a page without a parent.
    return 0;
}

// Replaces the list's items with the given rows. The rows come by value because they are padded
// here before they are copied into the list.
template <bool Owned>
void PHonorStockKind<Owned>::Fill(std::vector<OBDPItem> rows)
{
    PHonorStockList<Owned>* list = List();
    if (!list)
        return;
    HonorPadToPage(rows, list->Rows());
    list->Items().RemoveAll();
    // Each row becomes a counted object of its own, so the list doesn't depend on the vector after
    // this method returns.
    for (OBDPItem const& r : rows)
        list->Items().Add(ZRef<OBDPItem>(new OBDPItem(r)));
    // The page is kept across a rebuild, clamped to the last one.
    list->SetPage(std::min(list->GetPage(), std::max(list->GetPageCount() - 1, 0)));
    // Comes after the page is set, so the cells are filled from the right page at once.
    list->RefreshItems(1);
}

template <bool Owned>
void PHonorStockKind<Owned>::RebuildList()
{
    const int category = Category();
    std::vector<OBDPItem> rows =
        Owned ? HonorOwnedRows(category) : HonorCatalogueRows(*CShop::GetInstance(), category, ZXStringW());
    // The codes are gathered before the rows are moved into Fill, after which the vector can't be
    // relied on.
    std::string codes;
    for (OBDPItem const& r : rows)
        codes += " " + std::to_string(r.GetItemCode());
    Fill(std::move(rows));
    // ItemCount is read after the padding, so the logged count includes the blanks: 7 products
    // with six to a page log 12 rows but list 7 codes.
    LogInfo("[PHonorStockKind] %s page %d: %d rows,%s", Owned ? "owned" : "catalogue", category,
            List() ? List()->ItemCount() : 0, codes.c_str());
}

template <bool Owned>
void PHonorStockKind<Owned>::Reload()
{
    // The list is rebuilt first; the update then redraws the pager and the cells' checks, which
    // OnUpdate derives from the new state.
    RebuildList();
    UpdateAll();
}

template <bool Owned>
int PHonorStockKind<Owned>::OnPacket(int type, CInPacket& packet)
{
    // When the base has handled the packet, the page isn't reloaded. The answer is 0 on every
    // path, so the caller isn't told that the packet was used.
    if (CInrCtrl::OnPacket(type, packet))
        return 0;
    if (type == kMessage)
        Reload();
    return 0;
}

template <bool Owned>
void PHonorStockKind<Owned>::TurnPage(int index)
{
    if (PHonorStockList<Owned>* list = List()) {
        // Index 0 goes back and 1 goes forward. The tests for a neighbouring page keep the first
        // and last page from being passed.
        if (index == 0 && list->HasPrevPage())
            list->PrevPage();
        else if (index == 1 && list->HasNextPage())
            list->NextPage();
    }
    UpdateAll();
}

template <bool Owned>
void PHonorStockKind<Owned>::Search()
{
    auto* edit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kHonorPageSearchEdit));
    const std::u16string word = edit ? edit->GetText() : std::u16string();
    // An empty word brings back the full list, which is how the user leaves a search.
    if (word.empty()) {
        RebuildList();
        UpdateAll();
        return;
    }
    const int category = Category();
    // The owned items' walk takes no word: the owned page's search box is
    // hidden by the screen.
    std::vector<OBDPItem> rows = Owned ? HonorOwnedRows(category)
                                       : HonorCatalogueRows(*CShop::GetInstance(), category,
                                                            ZXStringW(word.c_str(), static_cast<int>(word.size())));
    LogInfo("[PHonorStockKind] search: %d", static_cast<int>(rows.size()));
    // The box doesn't end the search: the empty result is still filled in and shows one page of
    // empty slots.
    if (rows.empty())
        HonorBox(HonorText(kTextNoMatch));
    // The word is cleared after each search, so pressing the button again with the empty box
    // restores the full list.
    if (edit)
        edit->SetText(u"", 0);
    Fill(std::move(rows));
    UpdateAll();
}

template <bool Owned>
int PHonorStockKind<Owned>::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The pager's buttons are grandchildren of the page, so their path has two steps: the pager,
    // then the button. Index 2 in the pager is the text and isn't handled here.
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kHonorPagePager) {
        const int b = CPaneID::GetIndex(id, 1);
        if (b == 0 || b == 1) {
            TurnPage(b);
            return 1;
        }
    }
    if (CPaneID::IsDirect(id, kHonorPageSearch)) {
        Search();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

template <bool Owned>
int PHonorStockKind<Owned>::OnMouseWheel(SInputEvent& e)
{
    // The base turns the wheel into a list movement first; the update after it lets the pager show
    // the new position.
    const int r = CInrCtrl::OnMouseWheel(e);
    UpdateAll();
    return r;
}

template <bool Owned>
std::u16string PHonorStockKind<Owned>::PagerText()
{
    PHonorStockList<Owned>* list = List();
    // Fewer than two pages give an empty text, which OnUpdate takes as the sign to hide the
    // pager's text.
    if (!list || list->GetPageCount() < 2)
        return u"";
    const auto number = [](int n) {
        std::u16string t;
        for (char c : std::to_string(n))
            t += static_cast<char16_t>(c);
        return t;
    };
    // The page counts from 0 and is shown from 1, so the first of three pages reads 1/3.
    return u"<font color='red'>" + number(list->GetPage() + 1) + u"</font>/" + number(list->GetPageCount());
}

template <bool Owned>
void PHonorStockKind<Owned>::OnUpdate()
{
    // Category 0 is the page of all items and the one whose caption is set here.
    if (Category() == 0)
        SetPaneText(GetChildByIndex(kHonorPageCaption), HonorText(kTextAllItems));
    PHonorStockList<Owned>* list = List();
    CPane* text = ChildAtPath(this, {kHonorPagePager, 2});
    const std::u16string pager = PagerText();
    ShowPane(text, !pager.empty(), 0);
    SetPaneText(text, pager);
    // Without a list both arrows are disabled, as they are at the ends of the list.
    if (CPane* prev = ChildAtPath(this, {kHonorPagePager, 0}))
        prev->Enable(list && list->HasPrevPage() ? 1 : 0);
    if (CPane* next = ChildAtPath(this, {kHonorPagePager, 1}))
        next->Enable(list && list->HasNextPage() ? 1 : 0);
}

template <bool Owned>
PHonorStockDP<Owned>::PHonorStockDP()
{
    RegisterChildCreator(&NewPane<PHonorStockKind<Owned>>, SStaticID {kHonorPanelPage});
}

template <bool Owned>
void PHonorStockDP<Owned>::ShowTabPage(int tab)
{
    // Tab k shows page k; the tab strip (child 2) is no page and stays.
    const int pages = static_cast<int>(Children().size());
    // Starts at 1, so child 0 stays as it is. Tab 0 is raised to 1 and shows the first page.
    for (int i = 1; i < pages; ++i)
        if (i != kHonorPanelTabs)
            ShowPane(GetChildByIndex(i), i == std::max(tab, 1), 0);
    UpdateAll();
}

template <bool Owned>
int PHonorStockDP<Owned>::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kHonorPanelTabs))
        return 0;
    // The tab's number is in the low byte of param; the higher bits are dropped.
    ShowTabPage(static_cast<int>(param & 0xFF));
    return 1;
}

// The templates' bodies are in a source file, so both versions must be instantiated here for other
// files to link against them. These lines must stay below the definitions, since an explicit
// instantiation covers the members defined before it.
template class PHonorStock<false>;
template class PHonorStock<true>;
template class PHonorStockList<false>;
template class PHonorStockList<true>;
template class PHonorStockKind<false>;
template class PHonorStockKind<true>;
template class PHonorStockDP<false>;
template class PHonorStockDP<true>;

// ------------------------------------------------------------ the screen

CHonorShopPane::CHonorShopPane()
    : CPartedPane(kHonorShopLayout, kShopScreenFlags, kHonorCatalogueActionMode, kShopActionStyle)
{
    RegisterChildCreator(&NewPane<PHonorStockDP<false>>, SStaticID {kHonorCatalogue});
    RegisterChildCreator(&NewPane<PHonorStockDP<true>>, SStaticID {kHonorOwned});
    RegisterChildCreator(&NewPane<PShopPlayer>, SStaticID {kHonorPreview});
    RegisterChildCreator(&NewPane<PShopTooltip>, SStaticID {kHonorNote});
}

bool CHonorShopPane::HasSquad()
{
    // A missing league context counts as having no squad, so the screen opens with the note
    // instead of a player.
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league && !league->m_squad.IsEmpty();
}

bool CHonorShopPane::InWorldCupLeague() const
{
    CGameContext* game = CGameContext::GetInstance();
    // Either sign is enough: the play mode itself or a World Cup game. The owned panel and the
    // preview's slots both depend on this answer.
    return game->gameType == kWorldCupLeaguePlayMode || game->IsWorldCupGame();
}

bool CHonorShopPane::PreviewSlotsAllowed() const
{
    // Players of the AFC and the 2010 World Cup modes wear no decorations.
    return CGameContext::GetInstance()->gameType != kAfcPlayMode && !InWorldCupLeague();
}

void CHonorShopPane::SetWelcomeTexts()
{
    CPane* welcome = GetChildByIndex(kHonorWelcome);
    SetPaneText(ChildAtPath(welcome, {1}), HonorText(kTextWelcome1));
    SetPaneText(ChildAtPath(welcome, {2}), HonorText(kTextWelcome2));
    SetPaneText(ChildAtPath(welcome, {3}), HonorText(kTextWelcome3));
    // Read anew on every update, so the shown balance follows the user's record; without one it
    // shows 0.
    CMyInfo* me = CMyInfo::Published();
    SetPaneText(ChildAtPath(welcome, {4}), HonorBalanceText(me ? me->GetHonourPoints() : 0));
}

// Runs on each update, so every step must be repeatable. With a squad it enables the player
// choice; without one it shows the note and leaves a single blank, disabled entry.
void CHonorShopPane::UpdatePlayerChoice()
{
    const bool squad = HasSquad();
    // Without a squad the preview stays empty and the note says where the
    // items serve.
    ShowPane(GetChildByIndex(kHonorNote), !squad, 0);
    PShopPlayer* preview = Preview();
    if (!preview)
        return;
    auto* combo = dynamic_cast<CComboCtrl*>(preview->GetChildByIndex(kPreviewCombo));
    if (squad) {
        if (combo)
            combo->Enable(1);
        return;
    }
    ShowPane(preview->GetChildByIndex(kPreviewNobody), true, 0);
    ShowPane(preview->GetChildByIndex(kPreviewLine), false, 0);
    if (combo) {
        // Emptied first, or each update would add another blank entry. The entry must exist before
        // index 0 is selected.
        combo->ResetContent();
        combo->AddItem(u"", 0, 0, 0, {});
        combo->SetCurSel(0, 0);
        combo->Enable(0);
    }
}

void CHonorShopPane::RefreshMufflers()
{
    // All mufflers are hidden first, so the early returns below leave none shown and a change of
    // muffler never shows two.
    for (int i = 0; i < static_cast<int>(std::size(kHonorMufflers)); ++i)
        ShowPane(GetChildByIndex(kHonorFirstMuffler + i), false, 0);
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    FreeData muffler;
    // The muffler's item code is kept in m_nArg1 of the league's free data; 0 means none was
    // chosen.
    if (!league || !league->GetFreeData(kHonorMufflerFreeData, muffler) || muffler.m_nArg1 == 0)
        return;
    const auto code = static_cast<std::uint32_t>(muffler.m_nArg1);
    // The choice can outlive the item, so the muffler is shown just while the pool still has it
    // available.
    if (!CUserItemPool::GetInstance()->IsItemAvailable(code, 1))
        return;
    const auto* at = std::find(std::begin(kHonorMufflers), std::end(kHonorMufflers), code);
    // The place in kHonorMufflers gives the pane: the third code shows the pane at
    // kHonorFirstMuffler + 2. The panes and the table must keep the same order.
    if (at != std::end(kHonorMufflers))
        ShowPane(GetChildByIndex(kHonorFirstMuffler + static_cast<int>(at - std::begin(kHonorMufflers))), true, 0);
}

void CHonorShopPane::RefreshPreview()
{
    if (PShopPlayer* preview = Preview())
        preview->Reset();
    RefreshMufflers();
}

std::vector<std::uint32_t> CHonorShopPane::CollectPreviewedCodes()
{
    std::vector<std::uint32_t> codes;
    // Takes just the products tried on from the shop. A slot with an item of another kind, such as
    // one the player already wears, isn't a preview, and empty slots have code 0.
    if (PShopPlayer* preview = Preview())
        for (OBDPItem const& slot : preview->Positions())
            if ((slot.kind == OBDPItem::kProduct || slot.kind == OBDPItem::kShopEntry) && slot.GetItemCode())
                codes.push_back(slot.GetItemCode());
    return codes;
}

// Tries a product on, or takes it off when it is already previewed. Products that aren't worn by a
// player and cash products are ignored without a message.
void CHonorShopPane::TogglePreview(OBDPItem const& item)
{
    PShopPlayer* preview = Preview();
    OBItemInfo const* product = ProductOfCode(item.GetItemCode());
    if (!preview || !product || !WearsOnPlayer(*product) || product->kind == kShopPaymentCash)
        return;
    const std::vector<std::uint32_t> codes = CollectPreviewedCodes();
    if (std::find(codes.begin(), codes.end(), item.GetItemCode()) == codes.end()) {
        // Without a player, or when the preview refuses the item, it is taken off again so that no
        // half-applied item stays in a slot.
        if (!preview->Player() || !preview->TryOn(item))
            preview->TakeOff(item);
    } else {
        preview->TakeOff(item);
    }
    // The ratings are used for the log line below: for each of the five values it writes the gain,
    // so 70 raised to 73 is logged as 3.
    const SShopPreviewRatings ratings = ShopPreviewRatings(preview->Player(), preview->Codes(), true);
    std::string raised;
    for (int g = 0; g < 5; ++g)
        raised += " " + std::to_string(ratings.withItems[g] - ratings.base[g]);
    LogInfo("[CHonorShopPane] preview %u: %s (player %u), the items raise%s", item.GetItemCode(),
            preview->Wears(item.GetItemCode()) ? "on" : "off", preview->Player(), raised.c_str());
    // The cells learn of the change here, when their OnUpdate collects the previewed codes again.
    UpdateAll();
}

int CHonorShopPane::OnInitialUpdate()
{
    RequestShopContent(*this);
    if (CMyInfo* me = CMyInfo::Published())
        SetPaneText(GetChildByIndex(kHonorNickname), ToU16String(me->GetNameColorText()));
    SetWelcomeTexts();
    // Without a squad the opening ends here with the note and the blank preview. The steps below,
    // the base's initial update among them, run just for a user with a squad.
    if (!HasSquad()) {
        LogInfo("[CHonorShopPane] opened without a team");
        UpdatePlayerChoice();
        if (CPane* note = GetChildByIndex(kHonorNote))
            note->UpdateAll();
        return 0;
    }
    if (PShopPlayer* preview = Preview())
        preview->SetTrainingBonusInRatings(true);
    RefreshPreview();
    // The bar's item list follows the pools' answers again (a draw or a
    // random item's use may have stopped it).
    ScreenServices().SetMainBarItemRefresh();
    // Only the catalogue's page can be searched.
    ShowPane(ChildAtPath(this, {kHonorOwned, kHonorPanelPage, kHonorPageSearch}), false);
    ShowPane(ChildAtPath(this, {kHonorOwned, kHonorPanelPage, kHonorPageSearchEdit}), false);
    if (CPane* back = ChildAtPath(this, {kHonorOwned, 0}))
        back->SetBkImage(u"shop\\_honor_items_bg1.tga", 0, 0);
    // The owned panel isn't offered in this league, so the screen is set to the catalogue and the
    // main bar gets mode 0 in place of the switching one.
    if (InWorldCupLeague()) {
        m_showOwned = false;
        ScreenServices().SetMainBarAction(0, kShopActionStyle);
    }
    const int r = CPartedPane::OnInitialUpdate();
    // Static, so the first tab is selected once in a run of the program, not each time the screen
    // opens.
    static bool s_tabChosen = false;
    if (!s_tabChosen) {
        s_tabChosen = true;
        if (auto* tabs = dynamic_cast<CSelCtrlBase*>(ChildAtPath(this, {kHonorCatalogue, kHonorPanelTabs})))
            tabs->SelectItem(1, 1, 1);
    }
    UpdateAll();
    LogInfo("[CHonorShopPane] opened: %u GP", CMyInfo::Published() ? CMyInfo::Published()->GetHonourPoints() : 0u);
    return r;
}

// Applies m_showOwned to the marks, the panels and the main bar. Other methods change the flag and
// call UpdateAll; the panes are switched here.
void CHonorShopPane::OnUpdate()
{
    SetWelcomeTexts();
    ShowPane(GetChildByIndex(kHonorCatalogueMark), !m_showOwned, 0);
    ShowPane(GetChildByIndex(kHonorOwnedMark), m_showOwned, 0);
    ShowPane(GetChildByIndex(kHonorCatalogue), !m_showOwned, 0);
    ShowPane(GetChildByIndex(kHonorOwned), m_showOwned, 1);
    if (PShopPlayer* preview = Preview())
        ShowPane(preview->GetChildByIndex(kPreviewPositions), PreviewSlotsAllowed(), 0);
    UpdatePlayerChoice();
    // The main bar is shared by the screens, so it is set just while this one is the main screen.
    if (GetMainScreen() == this) {
        ScreenServices().SetMainBarAction(m_showOwned ? kHonorOwnedActionMode : kHonorCatalogueActionMode,
                                          kShopActionStyle);
        // Comes after the normal mode is set, so mode 0 is the one that stays, and the flag
        // returns to the catalogue.
        if (InWorldCupLeague()) {
            m_showOwned = false;
            ScreenServices().SetMainBarAction(0, kShopActionStyle);
        }
    }
}

int CHonorShopPane::OnPacket(int type, CInPacket& packet)
{
    // The base and the children may read from the packet, so the position is kept and put back
    // before the body is read here.
    const std::uint32_t body = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(body);
    switch (type) {
    case 25:
    case 26:
        UpdateAll();
        return 0;
    case 41:
    case 92:
    case 116:
    case 117:
        ShopAnswerUserMessage(*this, type, packet);
        return 0;
    case 85:
        RefreshPreview();
        UpdateAll();
        return 1;
    case kShopPoolMessage: {
        // The preview is reset just when the answer changes what the user holds, so other pool
        // answers leave the items being tried on in place.
        if (ShopPoolChangesHeld(ReadShopPoolAnswer(packet))) {
            RefreshPreview();
            UpdateAll();
        }
        return 0;
    }
    default:
        return 0;
    }
}

// Completes the waiting request for the nickname item with a name asked from the user; other items
// go to the base. After a request is found the answer is always 1, so a cancelled or refused name
// differs from an accepted one by the cleared request.
int CHonorShopPane::OnUseItem(int itemCode, int count)
{
    if (static_cast<std::uint32_t>(itemCode) != kHonorNicknameItem)
        return CPartedPane::OnUseItem(itemCode, count);
    CSendPacket* request = PendingItemUseRequest();
    if (!request)
        return 0;
    std::u16string name;
    const std::u16string prompt = HonorText(kTextNewNickname);
    const bool confirmed = Seam().editNickname
                               ? Seam().editNickname(prompt, name)
                               : UserMenuServices().editText(prompt, name, 3, kHonorNicknameMaxBytes, 0xFF000000u, 1);
    if (!confirmed) {
        // Cleared so that no request without its name is left waiting after a cancel.
        request->Clear();
        return 1;
    }
    // An empty answer means the name is accepted; otherwise the answer is the reason, which is
    // shown to the user.
    if (const ZXStringW why = CheckNickname(ZXStringW(name.c_str(), static_cast<int>(name.size()))); !why.IsEmpty()) {
        HonorBox(ToU16String(why));
        request->Clear();
        return 1;
    }
    // Added behind what the request already holds, so the item's own data must have been written
    // before.
    request->WriteString(name.c_str(), name.size());
    LogInfo("[CHonorShopPane] new nickname asked for item %d", itemCode);
    return 1;
}

int CHonorShopPane::OnItemUsed(int itemCode, CInPacket* reply)
{
    // The reply may be missing, and a hidden screen leaves it unread and shows nothing.
    if (static_cast<std::uint32_t>(itemCode) != kHonorServerTextItem || !reply || !IsVisible())
        return 0;
    const std::u16string text = ToU16String(reply->ReadString());
    LogInfo("[CHonorShopPane] item %d used: the server's text shown", itemCode);
    if (Seam().modeless)
        Seam().modeless(text);
    else
        ShowModelessMessageBox(text);
    return 0;
}

int CHonorShopPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The buttons are children of a group, so the path has two steps. Buttons 1 and 2 answer with
    // the not-ready text; the rest go to the base.
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kHonorAttrButtons) {
        const int b = CPaneID::GetIndex(id, 1);
        if (b == 1 || b == 2) {
            HonorBox(HonorText(kTextNotReady));
            return 1;
        }
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

int CHonorShopPane::OnAppEvent2049(std::uint32_t)
{
    // A hidden screen answers 0 and changes nothing, so the event isn't taken from the screen now
    // shown.
    if (!IsVisible())
        return 0;
    ChangeMainScreen(this, SlideInMainScreen);
    LogInfo("[CHonorShopPane] left for the screen before");
    return 1;
}

int CHonorShopPane::OnAppEvent2050(std::uint32_t)
{
    if (!IsVisible())
        return 0;
    // Flips the flag; UpdateAll then leads to OnUpdate, which swaps the panels and, in the World
    // Cup league, sets the flag back to the catalogue.
    m_showOwned = !m_showOwned;
    LogInfo("[CHonorShopPane] %s", m_showOwned ? "owned items" : "catalogue");
    UpdateAll();
    return 1;
}

void RegisterHonorShopScreen()
{
    // The three registrations share one class test, so the screen is recognized the same way when
    // switching, by its kind and by its location letter.
    RegisterMainScreenSwitch(EMainScreen::HonorShop, &IsPaneOfClass<CHonorShopPane>, &CreateMainScreen<CHonorShopPane>);
    RegisterScreenKind("CHonorShopPane", &IsPaneOfClass<CHonorShopPane>, kHonorShopScreenKind);
    RegisterLocationCode('Q', &IsPaneOfClass<CHonorShopPane>);
}
