// The shop's purchase dialog.
#include "client/screens/shop/shopitemdlg.h"
#include "client/screens/shop/shopentry.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/screens/shop/cashmgr.h"
#include "client/screens/shop/shopbadge.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/itemuse.h"
#include "client/handlers/purchasemessages.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/timerman.h"
#include "client/core/framework/zexception.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <cmath>

namespace {

// Catalogue block offsets (the product record's).
constexpr int kCurrencyAt = 96, kPriceAt = SProductFields::kItemPriceAt, kCountAt = 142, kHoldingLimitAt = 166, kGiftLetterAt = 182;
// The text slots that fill the description's three sections in the order kDescription names them:
// function, period and cautions, then how to use.
constexpr int kDescSlots[] = {2, 3, 4};
// Further text slots of a product: icon file name, advertising picture, counting unit, and the
// label of an option row.
constexpr int kIconSlot = 5, kAdSlot = 6, kUnitSlot = 10, kAmountSlot = 11;

constexpr char16_t kQuantityCaption[] = u"수량선택";
constexpr char16_t kDiscountOption[] = u"할인옵션";
constexpr char16_t kPayCaption[] = u"결제금액";
constexpr char16_t kNoCoupon[] = u"사용 가능한 상품권이 없습니다.";
constexpr char16_t kShowCoupons[] = u"사용 가능한 상품권 보기";
constexpr char16_t kCouponCash[] = u"%s, %s 캐쉬 할인";
constexpr char16_t kCouponPercent[] = u"%s, %s %% 할인";
constexpr char16_t kDiscount[] = u"할인혜택";
constexpr char16_t kDiscountCoupon[] = u"할인혜택 (<font color='red'>쿠폰 사용</font>)";
constexpr char16_t kSalePrice[] = u"판매가격";
constexpr char16_t kFinalPrice[] = u"최종가격";
constexpr char16_t kLevelLine[] = u"사용가능레벨 %d~%d";
// Takes the three description texts in the order of kDescSlots.
constexpr char16_t kDescription[] = u"<font color='red'>기능</font>\n%s\n\n<font color='red'>사용기간 및 주의사항</font>\n%s\n\n<font color='red'>사용방법</font>\n%s";
constexpr char16_t kChanged[] = u"<font color=red>아이템 정보를 변경 중입니다.\n현재 해당 아이템을 구매 할 수 없습니다.\n잠시 후 다시 시도해주세요.</font>";
constexpr char16_t kNotOnSale[] = u"현재 판매중인 아이템이 아닙니다.";
constexpr char16_t kAskBuy[] = u"<font color='blue'>%s</font>\n 아이템을 구매 하시겠습니까?";
constexpr char16_t kNoCash[] = u"캐쉬가 부족하여 구입할 수 없습니다.\n충전 후 바로 구매하시겠습니까?";
constexpr char16_t kNoLP[] = u"LP가 부족하여 구입할 수 없습니다.";
constexpr char16_t kNoGP[] = u"GP가 부족하여 구입할 수 없습니다.";
constexpr char16_t kBuyFailed[] = u"아이템 구매도중 문제가 발생하였습니다.";
constexpr char16_t kExpansionCap[] = u"유니폼카드는 총 %d%s까지만 확장 할 수 있습니다.";
constexpr char16_t kHoldingLimit[] = u"이 아이템은 %d%s 이상 보유 상태에서는 구매하실 수 없습니다.";
constexpr char16_t kBuy[] = u"구매";
constexpr char16_t kGift[] = u"선물";
constexpr char16_t kGive[] = u"선물하기";
constexpr char16_t kCancel[] = u"취소";
constexpr char16_t kNotGiftable[] = u"선물이 불가능한 아이템입니다.";
constexpr char16_t kGiftChanged[] =
    u"<font color=red>아이템 정보를 변경 중입니다.\n현재 해당 아이템을 선물 할 수 없습니다.\n잠시 후 다시 시도해주세요.</font>";
constexpr char16_t kGiftNotReady[] = u"서비스 준비중 입니다.";
constexpr char16_t kAskGift[] = u"<font color='blue'>%s</font>\n 아이템을 선물 하시겠습니까?";
constexpr char16_t kNoItem[] = u"존재하지 않는 아이템입니다.";
constexpr char16_t kNoNickname[] = u"존재하지 않는 닉네임입니다.";
constexpr char16_t kCashBought[] = u"아이템을 성공적으로 구매 하였습니다.";
constexpr char16_t kCashGiven[] = u"아이템을 성공적으로 선물하였습니다.";
// Used once after a purchase with a coupon (the coupon's spending).
constexpr std::uint32_t kCouponUseItem = 900000;
// The nation where gifts are not offered yet.
constexpr int kGiftClosedNation = 6;

// Replacements for the message box, the gift target popup and sending. Each use checks its own
// member first, so a seam may fill in just some of them.
SShopItemDlgSeam g_seam;

std::u16string L(char16_t const* text) { return ToU16String(FormatLocalized(text)); }

template <class... A>
std::u16string F(char16_t const* text, A const&... args)
{
    return ToU16String(FormatLocalized(text, args...));
}

// Joins two block bytes, low byte first, into one UTF-16 letter: 0x43 then 0x00 gives 'C'. The
// caller keeps at + 1 inside the block.
char16_t LetterAt(OBItemInfo const& p, int at) { return static_cast<char16_t>(p.block[at] | (p.block[at + 1] << 8)); }

// Sets the text of a text control or a button. A null pane fails both casts and is ignored, so
// callers can pass the result of PaneAt unchecked.
void Text(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
    else if (auto* b = dynamic_cast<CBtnCtrl*>(pane))
        b->SetText(text, 0);
}

// Walks down child indexes from a pane. One missing child makes the whole result null instead of
// stopping the caller, so a layout without a control is tolerated.
CPane* PaneAt(CPane* from, std::initializer_list<int> path)
{
    for (int i : path)
        from = from ? from->GetChildByIndex(i) : nullptr;
    return from;
}

void ShowPane(CPane* pane, bool on)
{
    if (pane)
        pane->Show(on ? 1 : 0, 0);
}

// A usable coupon has exactly five texts. The functions here that read texts[0] to texts[3] rely
// on this test having passed.
bool IsCouponEntry(std::vector<std::u16string> const& texts) { return texts.size() == 5; }
// Tells an amount in cash from a percentage by the third text. It indexes without a check, so call
// IsCouponEntry first.
bool IsCashCoupon(std::vector<std::u16string> const& texts) { return texts[2].find(u"MT") != std::u16string::npos; }
// Reads leading digits and stops at the first other character: "12a" gives 12, while "" and "-5"
// give 0. Values past the 32-bit maximum are held at that maximum, and the 64-bit sum cannot
// overflow on the way there.
std::int32_t Decimal(std::u16string const& text)
{
    std::int64_t v = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        v = v * 10 + (c - u'0');
        if (v > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return static_cast<std::int32_t>(v);
}

// Finds a chosen coupon by the number in its first text, not by the map's key. 0 stands for no
// coupon. The pointer leads into the caller's coupons and lives as long as they do.
std::vector<std::u16string> const* FindCoupon(SShopCoupons const* coupons, std::int32_t number)
{
    if (!coupons || !coupons->Offered() || number == 0)
        return nullptr;
    for (auto const& [key, texts] : coupons->entries)
        if (IsCouponEntry(texts) && Decimal(texts[0]) == number)
            return &texts;
    return nullptr;
}

// The nation's best discount item the user holds usable.
std::uint32_t HeldNationItem()
{
    CUserItemPool* pool = CUserItemPool::Published();
    if (!pool)
        return 0;
    // The array's order is the preference: the first code that is held and usable wins, even if
    // others are held too.
    for (std::uint32_t code : kNationDiscountItems)
        if (OBUserInventory const* held = pool->FindItem(code); held && held->IsUsable(1))
            return code;
    return 0;
}

} // namespace

// Any letter other than 'C' and 'G' reads LP here.
std::u16string ShopCurrencyWord(char16_t currency)
{
    return currency == u'C' ? L(u"캐쉬") : currency == u'G' ? std::u16string(u"GP") : std::u16string(u"LP");
}

// Keeps the last four characters: "123456789012" becomes "********9012". A number of four
// characters or fewer is masked completely, since otherwise all of it would show.
std::u16string MaskedCouponNumber(std::u16string const& number)
{
    constexpr std::size_t kShown = 4;
    if (number.size() <= kShown)
        return std::u16string(number.size(), u'*');
    return std::u16string(number.size() - kShown, u'*') + number.substr(number.size() - kShown);
}

std::u16string MaskedCouponNumber(std::string const& number)
{
    // Widens byte by byte, which fits plain digits such as those std::to_string gives.
    return MaskedCouponNumber(std::u16string(number.begin(), number.end()));
}

// Works out the amounts the price rows show. The nation's item discount is applied first; a valid
// coupon then overwrites discount and final price, computed from the full price, so the two never
// add up. Without either, the final price equals the price.
SShopPrices ShopPrices(std::int32_t price, char16_t currency, int nation, std::uint32_t nationItem,
                       SShopCoupons const* coupons, std::int32_t couponNumber)
{
    SShopPrices p;
    p.price = price;
    p.final = price;
    // The price rows say "LP" only for 'L': other letters than cash read GP.
    p.currency = currency == u'C' ? L(u"캐쉬") : currency == u'L' ? std::u16string(u"LP") : std::u16string(u"GP");
    p.caption = L(kDiscount);
    // The item discount belongs to nations 4 to 7 and to cash products.
    if (nation >= 4 && nation <= 7 && currency == u'C')
        for (std::size_t i = 0; i < std::size(kNationDiscountItems); ++i)
            if (nationItem == kNationDiscountItems[i]) {
                // Multiplies as double, so a large price cannot overflow 32 bits, and drops the
                // fraction of the result.
                p.discount = static_cast<std::int32_t>(static_cast<double>(price) * kNationDiscountPercents[i] / 100.0);
                p.final = price - p.discount;
                break;
            }
    // A number that matches no well-formed coupon is treated like no coupon. The clamp keeps the
    // final price between 0 and the price for a price that is not negative.
    if (std::vector<std::u16string> const* c = FindCoupon(coupons, couponNumber)) {
        // A discount past the price (or below 0) is shown as its bound; the
        // service decides the charge.
        const std::int32_t value = std::clamp(Decimal((*c)[3]), 0, IsCashCoupon(*c) ? std::max(price, 0) : 100);
        p.caption = L(kDiscountCoupon);
        if (IsCashCoupon(*c)) {
            // The name and value are shown as the coupon's own texts, so the tooltip can state
            // more than the bounded amount used in the sums.
            p.couponText = F(kCouponCash, ZXStringW((*c)[1].c_str()), ZXStringW((*c)[3].c_str()));
            p.discount = value;
            p.final = price - value;
        } else {
            p.couponText = F(kCouponPercent, ZXStringW((*c)[1].c_str()), ZXStringW((*c)[3].c_str()));
            // The final price is rounded down and the discount is what remains, so the two add up
            // to the price: 30 percent off 999 gives 699 and a discount of 300. The 64-bit factor
            // prevents overflow.
            p.final = static_cast<std::int32_t>((100LL - value) * price / 100);
            p.discount = price - p.final;
        }
    }
    return p;
}

// Returns what would be left of the cash after buying; below 0 the purchase is stopped before it
// is sent. A coupon's value raises the margin: 800 cash, a price of 1000 and a 25 percent coupon
// give -200 + 250 = 50.
std::int64_t ShopCashMargin(std::int64_t cash, std::int32_t price, int nation, SShopCoupons const* coupons,
                            std::int32_t couponNumber)
{
    std::int64_t margin = cash - price;
    if (couponNumber != 0 && coupons) {
        // Looks the coupon up by the map's key, unlike FindCoupon, which compares the number in
        // the first text.
        std::vector<std::u16string> const* c = nullptr;
        for (auto const& [key, texts] : coupons->entries)
            if (key == couponNumber)
                c = &texts;
        // An unknown or malformed coupon adds nothing, and the ten percent branch below is not
        // tried either, because a coupon was chosen.
        if (c && IsCouponEntry(*c)) {
            const std::int32_t value = Decimal((*c)[3]);
            const std::int64_t amount =
                IsCashCoupon(*c) ? value : static_cast<std::int64_t>(std::trunc(value * 0.01 * price));
            if (price > amount)
                margin += amount;
        }
    } else if (price >= kCashMarginFrom && nation != 3) {
        // Without a coupon, a price from kCashMarginFrom upwards is granted a tenth of itself as
        // leeway, except in nation 3. For 10000 that would be 1000.
        const std::int64_t amount = static_cast<std::int64_t>(std::trunc(price * 0.1));
        if (price > amount)
            margin += amount;
    }
    return margin;
}

// Returns the text that refuses the purchase because of what the user already holds, or an empty
// string when it may go on. A user without an inventory entry for the item passes at once.
std::u16string ShopHoldingRefusal(std::uint32_t itemCode, std::int64_t count, std::int64_t limit, std::int64_t held,
                                  std::u16string const& unit, bool holdsEntry)
{
    if (!holdsEntry)
        return {};
    const ZXStringW u(unit.c_str());
    // The expansion item has a cap on the total: the cards this product adds, those held and the
    // base count together. It is tested before the zero-count exit and before the product's own
    // limit.
    if (itemCode == kUniformExpansionItem && count + held + kUniformExpansionBase > kUniformCardCap)
        return F(kExpansionCap, static_cast<int>(kUniformCardCap), u);
    // A product with a count of 0 is not subject to the holding limit.
    if (count == 0)
        return {};
    // Reaching the limit is enough: with a limit of 5, holding 4 passes and holding 5 is refused.
    // The count about to be bought is not added.
    if (limit <= held)
        return F(kHoldingLimit, static_cast<int>(limit), u);
    return {};
}

// A gift has to be marked 'Y', be paid in cash and carry neither a buy-level nor a use-level
// range.
bool IsShopItemGiftable(OBItemInfo const& product)
{
    return LetterAt(product, kGiftLetterAt) == u'Y' && LetterAt(product, kCurrencyAt) == u'C' &&
           !ProductBuyLevels(product).Applies() && !ProductUseLevels(product).Applies();
}

// Replaces the whole seam; members left empty return to the normal behaviour.
void SetShopItemDlgSeam(SShopItemDlgSeam seam) { g_seam = std::move(seam); }

// ------------------------------------------------------------ option rows

int PShopItemDlgOption::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A non-null id means the data is meant for a pane further down, so the base class passes it
    // on. A null id is this row's own data.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The parameter is a CTRLDATA pointer carried as an integer. It has to be turned back into
    // that type first, and the dynamic cast then rejects data of another kind.
    auto* row = dynamic_cast<SShopOptionData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    Text(GetChildByIndex(kShopOptionLabel), row->label);
    Text(GetChildByIndex(kShopOptionPrice), row->price);
    Text(GetChildByIndex(kShopOptionCurrency), row->currency);
    return 1;
}

PShopItemDlgOptions::PShopItemDlgOptions()
{
    // Prepares creators for rows 0 to 7. The dialog adds no more products than the list has rows.
    for (int r = 0; r < 8; ++r)
        RegisterChildCreator(&NewPane<PShopItemDlgOption>, SStaticID {r});
}

int PShopItemDlgAdDescItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* row = dynamic_cast<SAdImgNameData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    if (CPane* picture = GetChildByIndex(0)) {
        picture->SetBkImage(u"item\\ad\\" + row->name + u".tga", 0, 0);
        // Takes the new picture's size, which PlaceList later measures to find how far the list
        // can scroll.
        picture->AutoSize();
    }
    return 1;
}

PShopItemDlgAdDesc::PShopItemDlgAdDesc() { RegisterChildCreator(&NewPane<PShopItemDlgAdDescItem>, SStaticID {0}); }

PShopItemDlgAd::PShopItemDlgAd() { RegisterChildCreator(&NewPane<PShopItemDlgAdDesc>, SStaticID {kShopAdList}); }

// Replaces the list's single row with the named picture. The refresh comes before the scroll reset
// because the reset measures the picture that the refresh has loaded.
void PShopItemDlgAd::ShowPicture(std::u16string const& name)
{
    auto* list = GetChild<PShopItemDlgAdDesc>(kShopAdList);
    if (!list)
        return;
    list->Items().RemoveAll();
    ZRef<SAdImgNameData> row = new SAdImgNameData();
    row->name = name;
    list->Items().Add(row);
    list->RefreshItems(0);
    SetScrollPosition(0);
}

// The one place that changes the position. Clamping here lets the buttons ask for one step too
// many at either end, and list and thumb are then placed from the same value.
void PShopItemDlgAd::SetScrollPosition(int position)
{
    m_position = std::clamp(position, 0, kShopAdPositions);
    PlaceList();
    PlaceThumb();
}

// Moves the list upwards in proportion to the position. With an overflow of 120, the halfway
// position lifts it by 60. A picture that fits has no overflow, so the list stays at its top
// place.
void PShopItemDlgAd::PlaceList()
{
    CPane* list = GetChildByIndex(kShopAdList);
    CPane* up = GetChildByIndex(kShopAdUp);
    CPane* down = GetChildByIndex(kShopAdDown);
    if (!list || !up || !down)
        return;
    CPane* first = list->GetChildByIndex(0);
    CPane* picture = first ? first->GetChildByIndex(0) : nullptr;
    const PANERECT u = up->GetRect(), d = down->GetRect();
    int height = 0;
    if (picture) {
        const PANERECT r = picture->GetRect();
        height = r.bottom - r.top;
    }
    // How far the first picture reaches past the buttons' span.
    const int overflow = std::max(0, height - (d.bottom - u.top) - 2 * kShopAdMargin);
    const int top = u.top - kShopAdMargin - m_position * overflow / kShopAdPositions;
    list->SetPosition(list->GetRect().left, top, 0);
}

// Places the thumb between the buttons. With the up button ending at 120, the down button starting
// at 320 and a thumb 20 high, 180 are free and the halfway position puts it at 210.
void PShopItemDlgAd::PlaceThumb()
{
    CPane* thumb = GetChildByIndex(kShopAdThumb);
    CPane* up = GetChildByIndex(kShopAdUp);
    CPane* down = GetChildByIndex(kShopAdDown);
    if (!thumb || !up || !down)
        return;
    const PANERECT t = thumb->GetRect();
    const int free = std::max(0, down->GetRect().top - up->GetRect().bottom - (t.bottom - t.top));
    thumb->SetPosition(t.left, up->GetRect().bottom + m_position * free / kShopAdPositions, 0);
}

int PShopItemDlgAd::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kShopAdUp: SetScrollPosition(m_position - 1); return 1;
    case kShopAdDown: SetScrollPosition(m_position + 1); return 1;
    default: return CInrCtrl::OnChildBtnClicked(id, param);
    }
}

// Turns a dragged thumb back into a position, the reverse of PlaceThumb.
int PShopItemDlgAd::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    CPane* thumb = GetChildByIndex(kShopAdThumb);
    CPane* up = GetChildByIndex(kShopAdUp);
    CPane* down = GetChildByIndex(kShopAdDown);
    if (DirectChildIndex(id) != kShopAdThumb || !thumb || !up || !down)
        return CInrCtrl::OnChildMoved(id, param);
    const PANERECT t = thumb->GetRect();
    const int start = up->GetRect().bottom;
    const int free = std::max(0, down->GetRect().top - start - (t.bottom - t.top));
    // Keeps a thumb dragged past a button within the travel between the two.
    const int at = std::clamp(t.top, start, start + free);
    // Adding half the divisor rounds to the nearest position instead of downwards, and
    // SetScrollPosition then snaps the thumb onto it. With no free travel the position is 0, which
    // also avoids dividing by zero.
    SetScrollPosition(free > 0 ? ((at - start) * kShopAdPositions + free / 2) / free : 0);
    return 1;
}

void PShopItemDlgAd::OnUpdate()
{
    // Clips to the frame's present rectangle at each update, so the tall picture does not show
    // outside it.
    if (CPane* frame = GetChildByIndex(kShopAdFrame)) {
        const PANERECT r = frame->GetRect();
        SetClip(r.left, r.top, r.right, r.bottom);
    }
    CInrCtrl::OnUpdate();
}

PShopItemDlgPrice::PShopItemDlgPrice()
{
    RegisterChildCreator(&NewPane<PShopItemDlgOptions>, SStaticID {kShopPriceOptions});
}

// ------------------------------------------------------------ the dialog

CShopItemDlg::CShopItemDlg() : Base(kShopItemDlgLayout, 2)
{
    RegisterChildCreator(&NewPane<PShopItemDlgInfo>, SStaticID {kShopDlgInfo});
    RegisterChildCreator(&NewPane<PShopItemDlgDesc>, SStaticID {kShopDlgDesc});
    RegisterChildCreator(&NewPane<PShopItemDlgAd>, SStaticID {kShopDlgAd});
    RegisterChildCreator(&NewPane<PShopItemDlgTail>, SStaticID {kShopDlgTail});
    RegisterChildCreator(&NewPane<PShopItemDlgPrice>, SStaticID {kShopDlgPrice});
}

// Has to come before Create, because OnInitialUpdate builds the options from the code. The coupons
// are copied, so the caller's list may go afterwards; null means that no coupon choice is offered.
void CShopItemDlg::SetItem(std::uint32_t code, SShopCoupons const* coupons, int mode, int category)
{
    m_code = code;
    m_hasCoupons = coupons != nullptr;
    if (coupons)
        m_coupons = *coupons;
    m_mode = mode;
    m_category = category;
}

// Kind 1 is used for notices, whose result is ignored, and kind 3 for questions, where true lets
// the action go on.
bool CShopItemDlg::Box(std::u16string const& text, int kind)
{
    return g_seam.box ? g_seam.box(text, kind) : ShowMessageBox(text, kind);
}

// Finds the record as it was when the dialog opened, or null when the product is not one of its
// options.
OBItemInfo const* CShopItemDlg::Copy(std::int32_t productId) const
{
    for (OBItemInfo const& c : m_copies)
        if (c.key == productId)
            return &c;
    return nullptr;
}

// Returns 0 when the list is missing or nothing valid is selected; callers treat 0 as no product.
std::int32_t CShopItemDlg::SelectedProduct()
{
    auto* options = dynamic_cast<PShopItemDlgOptions*>(PaneAt(this, {kShopDlgPrice, kShopPriceOptions}));
    if (!options)
        return 0;
    const int sel = options->GetCurSel();
    return sel >= 0 && sel < options->ItemCount() ? options->Items()[sel]->productId : 0;
}

// Turns the item code into option rows, keeps a copy of each product, selects the first and lays
// the dialog out. The selection must come before ApplyMode and Refresh, since both ask for the
// selected product.
int CShopItemDlg::OnInitialUpdate()
{
    const int r = Base::OnInitialUpdate();
    Text(PaneAt(this, {kShopDlgPrice, kShopPriceQuantity}), L(kQuantityCaption));
    Text(PaneAt(this, {kShopDlgPrice, kShopPriceDiscountCaption}), L(kDiscountOption));
    Text(PaneAt(this, {kShopDlgPrice, kShopPricePayCaption}), L(kPayCaption));
    CShop* shop = CShop::GetInstance();
    ZArray<std::int32_t> ids;
    shop->ListProductsOfCode(ids, static_cast<std::int32_t>(m_code), true);
    // With nothing on sale, the list is read again without that condition, so the dialog can still
    // describe the item while its option rows stay hidden.
    if (ids.IsEmpty()) {
        m_onSale = false;
        shop->ListProductsOfCode(ids, static_cast<std::int32_t>(m_code), false);
    }
    auto* options = dynamic_cast<PShopItemDlgOptions*>(PaneAt(this, {kShopDlgPrice, kShopPriceOptions}));
    if (options) {
        options->Items().RemoveAll();
        for (std::int32_t id : ids) {
            // Products beyond the visible rows are left out, and no copy is taken of them.
            if (options->ItemCount() >= options->Rows())
                break;
            OBItemInfo const* product = shop->FindItemInfo(id);
            if (!product) {
                LogError("[CShopItemDlg] product %d left the catalogue", id);
                Close();
                return r;
            }
            // This copy is what UnchangedOnSale later compares with the catalogue, so a change
            // made while the dialog is open is noticed.
            m_copies.push_back(*product);
            ZRef<SShopOptionData> row = new SShopOptionData();
            row->productId = id;
            row->label = ToU16String(product->texts[kAmountSlot]);
            row->price = ToU16String(FormatNumberWithCommas(static_cast<int>(product->BlockU32(kPriceAt))));
            row->currency = ShopCurrencyWord(LetterAt(*product, kCurrencyAt));
            options->Items().Add(row);
        }
        options->RefreshItems(0);
        // The rows stay hidden when nothing of the code is on sale.
        for (int i = 0; i < options->Rows(); ++i)
            ShowPane(options->GetChildByIndex(i), m_onSale && i < options->ItemCount());
        if (options->ItemCount() > 0)
            options->SelectItem(0, 0, 0);
    }
    if (CPane* badge = PaneAt(this, {kShopDlgInfo, kShopInfoBadge})) {
        int x = 0, y = 0;
        badge->GetPosition(x, y);
        // Shifts the badge 13 to the left of its layout position. The shift is relative, so it
        // belongs in this one-time setup and not in Refresh.
        badge->SetPosition(x - 13, y, 0);
    }
    // Has to be known before ApplyMode, which shows the advertising pane only when there is a
    // picture. It is taken from the first option and not changed by choosing another.
    if (OBItemInfo const* product = shop->FindItemInfo(SelectedProduct()))
        m_hasAd = !product->texts[kAdSlot].IsEmpty();
    ApplyMode();
    Refresh();
    LogInfo("[CShopItemDlg] item %u, mode %d, %d options%s", m_code, m_mode, options ? options->ItemCount() : 0,
            m_onSale ? "" : " (none on sale)");
    return r;
}

// Lays the dialog out for m_mode. View shows the advertising pane if there is one; buying and
// gifting show the price pane in its stead. The shown panes are stacked, the dialog takes their
// total height and is centred, and the tail's buttons are set.
void CShopItemDlg::ApplyMode()
{
    CPane* info = GetChildByIndex(kShopDlgInfo);
    CPane* desc = GetChildByIndex(kShopDlgDesc);
    CPane* ad = GetChildByIndex(kShopDlgAd);
    CPane* tail = GetChildByIndex(kShopDlgTail);
    CPane* price = GetChildByIndex(kShopDlgPrice);
    const bool view = m_mode == kShopDlgModeView;
    ShowPane(info, true);
    ShowPane(price, !view);
    ShowPane(desc, true);
    ShowPane(ad, view && m_hasAd);
    ShowPane(tail, true);
    if (auto* image = dynamic_cast<CImgCtrl*>(PaneAt(this, {kShopDlgDesc, kShopDescImage})))
        image->SetState(view ? 1 : 0);
    // Each shown pane stands below the one before.
    int top = 0, left = 0;
    if (info) {
        info->GetPosition(left, top);
        // The stack starts at the info pane's own position plus its height.
        top = info->GetRect().bottom - info->GetRect().top + top;
    }
    // The array's order is the order on screen. Hidden panes take no space: with info 200, price
    // 150, description 100 and tail 40 high, starting at 0, the dialog becomes 490 high.
    for (CPane* p : {view ? nullptr : price, desc, view ? ad : nullptr, tail}) {
        if (!p || !p->IsVisible())
            continue;
        int x = 0, y = 0;
        p->GetPosition(x, y);
        p->SetPosition(x, top, 0);
        top += p->GetRect().bottom - p->GetRect().top;
    }
    // The dialog's height follows its shown panes.
    PANERECT r = GetRect();
    SetRect(0, r.left, r.top, r.right, r.top + top);
    CenterPaneOnScreen(this);
    // The tail's buttons by mode.
    CPane* confirm = PaneAt(this, {kShopDlgTail, kShopTailConfirm});
    CPane* gift = PaneAt(this, {kShopDlgTail, kShopTailGift});
    CPane* cancel = PaneAt(this, {kShopDlgTail, kShopTailCancel});
    OBItemInfo const* product = CShop::GetInstance()->FindItemInfo(SelectedProduct());
    // The gift button belongs to the view mode; in gift mode the confirm button itself says gift.
    const bool giftable = view && product && IsShopItemGiftable(*product);
    Text(confirm, L(m_mode == kShopDlgModeGift ? kGive : kBuy));
    Text(gift, L(kGift));
    ShowPane(gift, giftable);
    Text(cancel, L(kCancel));
    // Moves a button sideways and keeps its height in the pane.
    auto placeX = [](CPane* p, int x) {
        if (!p)
            return;
        int ox = 0, oy = 0;
        p->GetPosition(ox, oy);
        p->SetPosition(x, oy, 0);
    };
    // Confirm and cancel move apart when the gift button stands between them, and closer together
    // without it.
    placeX(confirm, giftable ? 107 : 132);
    placeX(cancel, giftable ? 239 : 214);
}

// ------------------------------------------------------------ mode switch

namespace {

// A missing pane counts as height 0, so the sums over panes still work.
int PaneHeight(CPane* p)
{
    if (!p)
        return 0;
    const PANERECT r = p->GetRect();
    return r.bottom - r.top;
}

int PaneBottom(CPane* p) { return p ? p->GetRect().bottom : 0; }

int PaneWidth(CPane* p)
{
    if (!p)
        return 0;
    const PANERECT r = p->GetRect();
    return r.right - r.left;
}

// Changes the vertical position and leaves the horizontal one as it is.
void PlaceTop(CPane* p, int top)
{
    if (!p)
        return;
    int x = 0, y = 0;
    p->GetPosition(x, y);
    p->SetPosition(x, top, 0);
}

} // namespace

// The height the dialog would have in a mode, without changing anything. It adds up the same panes
// that ApplyMode stacks.
int CShopItemDlg::ModeHeight(int mode)
{
    const bool view = mode == kShopDlgModeView;
    int h = PaneHeight(GetChildByIndex(kShopDlgInfo)) + PaneHeight(GetChildByIndex(kShopDlgDesc)) +
            PaneHeight(GetChildByIndex(kShopDlgTail));
    if (!view)
        h += PaneHeight(GetChildByIndex(kShopDlgPrice));
    else if (m_hasAd)
        h += PaneHeight(GetChildByIndex(kShopDlgAd));
    return h;
}

// The order matters: the tail is placed from the description's bottom, which is right only once
// the description has moved.
void CShopItemDlg::StackBelow(CPane* above)
{
    CPane* desc = GetChildByIndex(kShopDlgDesc);
    PlaceTop(desc, PaneBottom(above));
    PlaceTop(GetChildByIndex(kShopDlgTail), PaneBottom(desc));
}

// Used to block both buttons while the price pane slides open and to release them at the end.
void CShopItemDlg::EnableConfirmAndCancel(bool on)
{
    for (int b : {kShopTailConfirm, kShopTailCancel})
        if (CPane* button = PaneAt(this, {kShopDlgTail, b}))
            button->Enable(on ? 1 : 0);
}

// Starts the first of two phases. The dialog moves until EndRise lays out the target mode, then
// the price pane slides open until EndSlide. Growing from 300 to 400 gives a step of -50, so the
// dialog moves up by 50 in total.
void CShopItemDlg::StartModeSwitch(int target)
{
    // Half of the growth: the dialog stays centred as it grows.
    m_switchStep = (ModeHeight(m_mode) - ModeHeight(target)) / 2;
    m_switchMoved = 0;
    m_switchTarget = target;
    m_switchStart = CTimerMan::Now();
    SetTimer(kShopDlgRiseTimer, kShopDlgSwitchTickMs, 0);
    LogInfo("[CShopItemDlg] switching to mode %d", target);
}

// Ends the move and prepares the slide. The dialog gets its final size here, while the panes below
// the price are put back to where the slide begins.
void CShopItemDlg::EndRise()
{
    KillTimer(kShopDlgRiseTimer);
    // The target's buttons and layout, the price pane still closed.
    const int mode = m_mode;
    // ApplyMode works from m_mode, so the target is set for that call and the earlier value put
    // back; EndSlide makes the change final.
    m_mode = m_switchTarget;
    ApplyMode();
    m_mode = mode;
    EnableConfirmAndCancel(false);
    // ApplyMode has left room for the open price pane. Description and tail return to just below
    // the info pane, so the gap can open gradually.
    StackBelow(GetChildByIndex(kShopDlgInfo));
    ShowPane(GetChildByIndex(kShopDlgPrice), false);
    // The slide measures its own time from here, using the same field as the first phase.
    m_switchStart = CTimerMan::Now();
    SetTimer(kShopDlgSlideTimer, kShopDlgSwitchTickMs, 0);
}

// Draws one step of the opening. The distance follows from the elapsed time: halfway through, a
// price pane 150 high has pushed the description down by 75, and that much of the pane is
// uncovered.
void CShopItemDlg::Slide(int elapsed)
{
    CPane* info = GetChildByIndex(kShopDlgInfo);
    CPane* desc = GetChildByIndex(kShopDlgDesc);
    CPane* price = GetChildByIndex(kShopDlgPrice);
    ShowPane(price, true);
    const int top = PaneBottom(info) + elapsed * PaneHeight(price) / kShopDlgSlideMs;
    PlaceTop(desc, top);
    PlaceTop(GetChildByIndex(kShopDlgTail), PaneBottom(desc));
    // Only the part of the price pane above the description shows.
    if (price)
        price->SetClip(0, 0, PaneWidth(info), top - PaneBottom(info));
    UpdateAll();
}

void CShopItemDlg::EndSlide()
{
    KillTimer(kShopDlgSlideTimer);
    // From here on the confirm button acts in the new mode.
    m_mode = m_switchTarget;
    m_switchTarget = 0;
    EnableConfirmAndCancel(true);
    CPane* price = GetChildByIndex(kShopDlgPrice);
    // Places description and tail below the full price pane, since the last timed step may have
    // stopped short of it.
    StackBelow(price);
    // Widens the clip set during the slide, which would otherwise go on cutting off the pane.
    if (price)
        price->SetClip(0, 0, 1024, 768);
    UpdateAll();
    LogInfo("[CShopItemDlg] mode %d", m_mode);
}

// Runs both phases of the mode switch and passes other timers to the base class. Progress comes
// from the clock and not from counting ticks, so late ticks do not prolong the movement.
void CShopItemDlg::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kShopDlgRiseTimer && id != kShopDlgSlideTimer) {
        Base::OnTimer(id, value);
        return;
    }
    const int elapsed = CTimerMan::Now() - m_switchStart;
    if (id == kShopDlgRiseTimer) {
        if (elapsed > kShopDlgRiseMs) {
            EndRise();
            return;
        }
        // The distance is computed from the start of the move and just the difference from last
        // time is applied, so rounding does not build up. With a step of -50, halfway gives -25.
        const int moved = elapsed * m_switchStep / kShopDlgRiseMs;
        int x = 0, y = 0;
        GetPosition(x, y);
        SetPosition(x, y + moved - m_switchMoved, 0);
        m_switchMoved = moved;
        return;
    }
    if (elapsed > kShopDlgSlideMs)
        EndSlide();
    else
        Slide(elapsed);
}

// Refills the coupon list. Coupons are offered for a cash product outside gift mode; otherwise the
// list holds a single line and is disabled.
void CShopItemDlg::FillCoupons(OBItemInfo const* product)
{
    auto* combo = dynamic_cast<CComboCtrl*>(PaneAt(this, {kShopDlgPrice, kShopPriceCoupons}));
    if (!combo)
        return;
    combo->ResetContent();
    const bool cash = product && LetterAt(*product, kCurrencyAt) == u'C';
    if (product && cash && m_mode != kShopDlgModeGift && m_hasCoupons && m_coupons.Offered()) {
        // The first line carries the value 0, which means no coupon to the rest of the dialog.
        combo->AddItem(L(kShowCoupons), 0, 0, 0, {});
        combo->Enable(1);
        for (auto const& [key, texts] : m_coupons.entries) {
            // Coupon numbers spend like vouchers: the log keeps their last
            // four digits only.
            std::u16string joined;
            for (std::size_t i = 0; i < texts.size(); ++i)
                joined += (joined.empty() ? u"" : u" | ") + (i == 0 ? MaskedCouponNumber(texts[i]) : texts[i]);
            LogInfo("[CShopItemDlg] coupon %s: %s", platform::Utf16ToUtf8(MaskedCouponNumber(std::to_string(key))).c_str(),
                    platform::Utf16ToUtf8(joined).c_str());
            // An entry without exactly five texts has been logged but is not offered, as the lines
            // below index into the texts.
            if (!IsCouponEntry(texts))
                continue;
            combo->AddItem(F(IsCashCoupon(texts) ? kCouponCash : kCouponPercent, ZXStringW(texts[1].c_str()),
                             ZXStringW(texts[3].c_str())),
                           Decimal(texts[0]), 0, 0, {});
        }
        // Selects the line with the value 0, so a refilled list starts without a coupon.
        combo->SelectByData(0, 0);
        return;
    }
    combo->AddItem(L(kNoCoupon), 0, 0, 0, {});
    combo->SelectByData(0, 0);
    combo->Enable(0);
}

// Recomputes the prices and writes them into the three rows. It leaves the coupon list alone, so
// it can run in response to a choice in that list.
void CShopItemDlg::ShowPrices(OBItemInfo const& product)
{
    const int nation = GetNationCode();
    const char16_t currency = LetterAt(product, kCurrencyAt);
    m_prices = ShopPrices(static_cast<std::int32_t>(product.BlockU32(kPriceAt)), currency, nation,
                          nation >= 4 && nation <= 7 ? HeldNationItem() : 0, m_hasCoupons ? &m_coupons : nullptr,
                          m_coupon);
    // Fills one row and returns its pane, so the caller can adjust it further. The currency is the
    // same in all three rows.
    auto row = [this](int child, std::u16string const& caption, std::int32_t amount) {
        CPane* r = PaneAt(this, {kShopDlgPrice, child});
        Text(PaneAt(r, {kShopRowCaption}), caption);
        Text(PaneAt(r, {kShopRowAmount}), ToU16String(FormatNumberWithCommas(amount)));
        Text(PaneAt(r, {kShopRowCurrency}), m_prices.currency);
        return r;
    };
    row(kShopPriceSaleRow, L(kSalePrice), m_prices.price);
    CPane* discount = row(kShopPriceDiscountRow, m_prices.caption, m_prices.discount);
    // The tooltip names the coupon; without one the text is empty and replaces that of an earlier
    // choice.
    if (CPane* caption = PaneAt(discount, {kShopRowCaption}))
        caption->SetTooltipText(m_prices.couponText);
    CPane* final = row(kShopPriceFinalRow, L(kFinalPrice), m_prices.final);
    for (int c : {kShopRowCaption, kShopRowAmount, kShopRowCurrency})
        if (auto* t = dynamic_cast<CTxtCtrl*>(PaneAt(final, {c})))
            t->SetFontSize(13, 1);
}

// Shows the selected product throughout the dialog. It runs at opening, when another option is
// chosen and when the dialog turns to gifting.
void CShopItemDlg::Refresh()
{
    OBItemInfo const* product = CShop::GetInstance()->FindItemInfo(SelectedProduct());
    // Comes before the null check, so the coupon list is disabled even when the product is gone.
    FillCoupons(product);
    if (!product)
        return;
    CPane* info = GetChildByIndex(kShopDlgInfo);
    if (CPane* icon = PaneAt(info, {kShopInfoIcon}))
        icon->SetBkImage(u"item\\" + ToU16String(product->texts[kIconSlot]) + u".tga", 0, 0);
    if (CPane* badge = PaneAt(info, {kShopInfoBadge})) {
        const int kind = GetShopBadgeKind(static_cast<std::int32_t>(m_code), m_category);
        badge->SetBkImage(GetShopBadgeImage(kind), 0, 0);
        badge->SetTooltipText(GetShopBadgeTooltip(static_cast<std::int32_t>(m_code), kind));
        badge->Show(1, 0);
    }
    Text(PaneAt(info, {kShopInfoName}), ToU16String(product->name));
    Text(PaneAt(info, {kShopInfoSummary}), ToU16String(product->GetSummaryText()));
    // The catalogue's price is the block's word at 126.
    Text(PaneAt(info, {kShopInfoPrice}), ToU16String(FormatNumberWithCommas(static_cast<int>(product->BlockU32(kPriceAt)))) +
                                             u" " + ShopCurrencyWord(LetterAt(*product, kCurrencyAt)));
    // The level line tells who can use the item, which is a separate range from the one limiting
    // who may buy it.
    const SProductLevels levels = ProductUseLevels(*product);
    Text(PaneAt(info, {kShopInfoLevel}),
         levels.Applies() ? F(kLevelLine, static_cast<int>(levels.low), static_cast<int>(levels.high)) : u"");
    ShowPrices(*product);
    if (m_hasAd)
        if (auto* ad = GetChild<PShopItemDlgAd>(kShopDlgAd))
            ad->ShowPicture(ToU16String(product->texts[kAdSlot]));
    Text(PaneAt(this, {kShopDlgDesc, kShopDescText}),
         F(kDescription, product->texts[kDescSlots[0]], product->texts[kDescSlots[1]], product->texts[kDescSlots[2]]));
}

int CShopItemDlg::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // Both lists are direct children of the price pane, hence the path of two indexes.
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kShopDlgPrice) {
        if (CPaneID::GetIndex(id, 1) == kShopPriceCoupons) {
            // Translates the selected line into its coupon number; an index outside the list
            // counts as no coupon.
            if (auto* combo = dynamic_cast<CComboCtrl*>(PaneAt(this, {kShopDlgPrice, kShopPriceCoupons})))
                m_coupon = combo->GetCurSel() >= 0 && combo->GetCurSel() < static_cast<int>(combo->Items().size())
                               ? combo->Items()[static_cast<std::size_t>(combo->GetCurSel())].data
                               : 0;
            // Updates the prices alone. Refresh would refill the list and set it back to its first
            // line, losing the choice just made.
            if (OBItemInfo const* product = CShop::GetInstance()->FindItemInfo(SelectedProduct()))
                ShowPrices(*product);
            LogInfo("[CShopItemDlg] coupon %s chosen",
                    m_coupon ? platform::Utf16ToUtf8(MaskedCouponNumber(std::to_string(m_coupon))).c_str() : "none");
            return 1;
        }
        if (CPaneID::GetIndex(id, 1) == kShopPriceOptions) {
            Refresh();
            return 1;
        }
    }
    return Base::OnChildSelChanged(id, param);
}

// Handles the tail's buttons by mode. Confirm in view mode does not buy yet but opens the price
// pane first; in buy or gift mode it carries out the action.
int CShopItemDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != kShopDlgTail)
        return Base::OnChildBtnClicked(id, param);
    switch (CPaneID::GetIndex(id, 1)) {
    case kShopTailConfirm:
        if (m_mode == kShopDlgModeBuy) {
            Buy();
        } else if (m_mode == kShopDlgModeView) {
            StartModeSwitch(kShopDlgModeBuy);
        } else {
            Gift();
        }
        return 1;
    case kShopTailGift:
        Gift();
        return 1;
    case kShopTailCancel:
        LogInfo("[CShopItemDlg] cancelled");
        Close();
        return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

// Returns the catalogue's record if it still equals the copy taken at opening and is on sale.
// Otherwise the dialog closes, the reason is shown and null comes back, so the caller just has to
// return. The order of the tests puts a changed record before one that is off sale.
OBItemInfo const* CShopItemDlg::UnchangedOnSale(std::int32_t id, char16_t const* changedText)
{
    OBItemInfo const* product = CShop::GetInstance()->FindItemInfo(id);
    OBItemInfo const* copy = Copy(id);
    char16_t const* refusal = !product || !copy || !ItemRecordsEqual(*product, *copy) ? changedText
                              : !product->IsOnSale()                                  ? kNotOnSale
                                                                                      : nullptr;
    if (!refusal)
        return product;
    Close();
    Box(L(refusal), 1);
    return nullptr;
}

// Buys the selected option. The checks run from the general guard through an unchanged product,
// the user's consent and enough money to the holding limit. Cash then goes through the cash
// manager, while LP and GP are sent as a packet whose reply closes the dialog.
void CShopItemDlg::Buy()
{
    if (!ConfirmShopAction())
        return;
    // A refusal closes the dialog before its box.
    ZRef<CShopItemDlg> keep(this);
    const std::int32_t id = SelectedProduct();
    if (id == 0)
        return;
    OBItemInfo const* product = UnchangedOnSale(id, kChanged);
    if (!product)
        return;
    if (!Box(F(kAskBuy, product->name), 3))
        return;
    const std::int32_t price = static_cast<std::int32_t>(product->BlockU32(kPriceAt));
    const char16_t currency = LetterAt(*product, kCurrencyAt);
    SUserBaseInfo const& me = CMyInfo::GetInstance()->m_teamRecord.profile;
    if (currency == u'C') {
        // Calculates with the chosen coupon, so a balance below the full price can still pass.
        if (ShopCashMargin(COBCashMgr::GetInstance()->GetCash(), price, GetNationCode(),
                           m_hasCoupons ? &m_coupons : nullptr, m_coupon) < 0) {
            // The charge page is the billing agent's window; the balance
            // is asked again when it returns.
            if (Box(L(kNoCash), 3) && keep->GetParent() && COBCashMgr::GetCashServiceKind() != COBCashMgr::kServerCash) {
                COBCashMgr::GetInstance()->ShowChargeWindow();
                // Asks for the balance again, as the charge window may have changed it. The
                // purchase itself does not continue; the user has to confirm it again.
                COBCashMgr::GetInstance()->GetCash();
                if (keep->GetParent())
                    OnUpdate();
            }
            return;
        }
    } else if (currency == u'L') {
        // Subtracts in 64 bits, so 500 LP against a price of 800 gives -300 and not a huge
        // unsigned number.
        if (static_cast<std::int64_t>(me.lp) - price < 0) {
            LogInfo("[CShopItemDlg] not enough LP for product %d (%u of %d)", id, me.lp, price);
            Box(L(kNoLP), 1);
            return;
        }
    } else if (currency == u'G') {
        if (static_cast<std::int64_t>(me.gp) - price < 0) {
            Box(L(kNoGP), 1);
            return;
        }
    } else {
        // A product with any other currency letter cannot be paid for here and is refused.
        Box(L(kBuyFailed), 1);
        return;
    }
    CUserItemPool* pool = CUserItemPool::Published();
    // The inventory is searched by item code, not by product, so holdings bought through another
    // option count too.
    OBUserInventory const* held = pool ? pool->FindItem(m_code) : nullptr;
    const std::u16string refusal =
        ShopHoldingRefusal(m_code, product->BlockU32(kCountAt), product->BlockU32(kHoldingLimitAt), held ? held->Count() : 0,
                           ToU16String(product->texts[kUnitSlot]), held != nullptr);
    if (!refusal.empty()) {
        Box(refusal, 1);
        Close();
        return;
    }
    // Cash leaves here, after the checks shared by all currencies; the packet below serves LP and
    // GP alone.
    if (currency == u'C') {
        BuyForCash(*product);
        return;
    }
    CSendPacket out(kShopBuyMessage);
    if (currency == u'L') {
        // The LP form carries the category and a coupon number besides the product, and the GP
        // form does not. The order of the writes is the message format.
        out.WriteU8(kShopBuyLP);
        out.WriteU32(static_cast<std::uint32_t>(id));
        out.WriteU32(static_cast<std::uint32_t>(m_category));
        out.WriteU32(1);
        // The coupon is looked up again, so a number that no longer matches a valid entry is sent
        // as 0.
        std::vector<std::u16string> const* coupon = FindCoupon(m_hasCoupons ? &m_coupons : nullptr, m_coupon);
        out.WriteU32(static_cast<std::uint32_t>(coupon ? Decimal((*coupon)[0]) : 0));
    } else {
        out.WriteU8(kShopBuyGP);
        out.WriteU32(static_cast<std::uint32_t>(id));
        out.WriteU32(1);
    }
    if (g_seam.send)
        g_seam.send(this, out, kShopBuyReply, kShopBuyTimeoutMs);
    else
        SendPacket(out, kShopBuyReply, kShopBuyTimeoutMs);
    LogInfo("[CShopItemDlg] bought product %d for %d %s (86)", id, price, currency == u'L' ? "LP" : "GP");
}

// Buys through the cash manager and waits for the result. The extra reference keeps this object
// alive if the dialog is closed during the wait.
void CShopItemDlg::BuyForCash(OBItemInfo const& product)
{
    ZRef<CShopItemDlg> keep(this);
    const std::int32_t id = product.key;
    std::u16string coupon;
    // Passes the number on as its original text, so leading zeros survive.
    if (std::vector<std::u16string> const* c = FindCoupon(m_hasCoupons ? &m_coupons : nullptr, m_coupon))
        coupon = (*c)[0];
    const int nation = GetNationCode();
    // In these nations a held discount item takes the coupon's place, with its item code as the
    // text.
    if (nation >= 4 && nation <= 7)
        if (const std::uint32_t item = HeldNationItem())
            coupon = ToU16String(ZXStringW::Formatted(u"%u", item));
    // A product whose owner letter is 'A' is bought with team 0, any other for the current team.
    const std::uint32_t team =
        LetterAt(product, OBItemInfo::kOwnerAt) == u'A' ? 0 : CMyInfo::GetInstance()->GetCurrentTeamNumber();
    const SCashPurchaseResult r = COBCashMgr::GetInstance()->Buy(id, team, coupon, this, m_category);
    LogInfo("[CShopItemDlg] cash purchase of product %d: result %u", id, r.result);
    if (r.result == 1) {
        Box(L(kCashBought), 1);
        // Runs after a successful purchase that used a coupon or a discount item.
        if (!coupon.empty())
            UseItem(GetMainScreen(), kCouponUseItem, 1);
    } else {
        // The service's own message is preferred; the general failure text stands in when it is
        // empty.
        Box(r.message.empty() ? L(kBuyFailed) : r.message, 1);
    }
    // The wait ran whole frames: the dialog may have gone meanwhile.
    if (keep->GetParent())
        Close();
}

// Works in two steps. From the view mode it checks the product and turns the dialog to gifting;
// called again in gift mode it asks for the receiver and sends a check request. The cash gift
// itself follows in OnGiftCheck when the reply arrives.
void CShopItemDlg::Gift()
{
    if (!ConfirmShopAction())
        return;
    ZRef<CShopItemDlg> keep(this);
    const std::int32_t id = SelectedProduct();
    if (id == 0)
        return;
    OBItemInfo const* product = CShop::GetInstance()->FindItemInfo(id);
    // A missing product passes this test and is caught by UnchangedOnSale below.
    if (product && !IsShopItemGiftable(*product)) {
        Close();
        Box(L(kNotGiftable), 1);
        return;
    }
    product = UnchangedOnSale(id, kGiftChanged);
    if (!product)
        return;
    if (m_mode == kShopDlgModeView) {
        if (GetNationCode() == kGiftClosedNation) {
            Box(L(kGiftNotReady), 1);
            return;
        }
        // The switch has to start while m_mode is still the view mode, because it compares the
        // heights of the current and the target mode; set earlier, the step would be 0.
        StartModeSwitch(kShopDlgModeGift);
        m_mode = kShopDlgModeGift;
        // With the gift mode already set, this empties and disables the coupon list, as gifts take
        // no coupon.
        Refresh();
        UpdateAll();
        return;
    }
    if (!Box(F(kAskGift, product->name), 3))
        return;
    // Either way the receiver ends up in m_giftTarget; the popup writes into it while it runs
    // modally.
    if (g_seam.giftTarget) {
        g_seam.giftTarget(m_giftTarget);
    } else {
        ZRef<CGiftTargetPopup> popup = new CGiftTargetPopup(m_giftTarget);
        if (popup->Create())
            popup->DoModal();
    }
    // Takes the entry out and leaves an empty one, so a later cancelled popup cannot reuse this
    // receiver.
    const SGiftTarget target = std::exchange(m_giftTarget, SGiftTarget {});
    // The receiver's key and third word when he is a friend, else zeros.
    std::uint32_t key1 = 0, key2 = 0, third = 0;
    // Friends are matched by exact nickname and the search stops at the first hit. Someone who is
    // not a friend is sent with three zeros.
    if (CFriendList* friends = CFriendList::Published())
        for (auto const& e : friends->m_friends)
            if (std::u16string(e.value.name) == target.nickname) {
                key1 = e.value.first;
                key2 = e.value.second;
                third = static_cast<std::uint32_t>(e.value.values[6]);
                break;
            }
    OBItemInfo const* copy = Copy(id);
    // An empty nickname means no receiver was chosen; nothing is sent and the dialog stays open.
    if (target.nickname.empty() || !copy)
        return;
    CSendPacket out(kShopGiftCheckMessage);
    out.WriteU32(key1);
    out.WriteU32(key2);
    out.WriteU32(third);
    for (std::u16string const* t : {&target.nickname, &target.title, &target.note})
        out.WriteString(t->c_str(), t->size());
    // Sends the record as it was when the dialog opened, after the receiver's numbers and the
    // three texts.
    copy->Write(out);
    m_lastSent = kShopGiftCheckMessage;
    if (g_seam.send)
        g_seam.send(this, out, 0, 0);
    else
        SendPacket(out, 0, 0);
    LogInfo("[CShopItemDlg] gift of product %d asked for (94)", id);
}

// Takes the reply to the gift request and, if it passes, carries out the cash gift. The refusals
// close the dialog; a reply cut short is logged and leaves it open.
void CShopItemDlg::OnGiftCheck(CInPacket& packet)
{
    ZRef<CShopItemDlg> keep(this);
    const std::int32_t id = SelectedProduct();
    OBItemInfo const* product = id ? CShop::GetInstance()->FindItemInfo(id) : nullptr;
    std::int32_t a = 0;
    std::uint32_t c = 0;
    std::u16string first, second;
    if (!product) {
        Box(L(kNoItem), 1);
        Close();
        return;
    }
    try {
        // The reads must follow the message: a byte for a changed product, a byte for giftable,
        // three numbers and two strings. The refusals return before reading the rest.
        const std::uint8_t changed = packet.ReadU8();
        OBItemInfo const* copy = Copy(id);
        // The product is also compared locally, because the catalogue may have changed between the
        // request and its reply.
        if (changed != 0 || !copy || !ItemRecordsEqual(*product, *copy)) {
            Box(L(kGiftChanged), 1);
            Close();
            return;
        }
        if (packet.ReadU8() == 0) {
            Box(L(kNotGiftable), 1);
            Close();
            return;
        }
        a = static_cast<std::int32_t>(packet.ReadU32());
        const std::int32_t b = static_cast<std::int32_t>(packet.ReadU32());
        c = packet.ReadU32();
        first = ToU16String(packet.ReadString());
        second = ToU16String(packet.ReadString());
        // Both numbers have to be at least 1, otherwise the nickname is reported as unknown.
        if (a < 1 || b < 1) {
            Box(L(kNoNickname), 1);
            Close();
            return;
        }
    } catch (ZException const&) {
        LogError("[CShopItemDlg] gift check reply (169) cut short");
        return;
    }
    CMyInfo const* me = CMyInfo::GetInstance();
    // Without a loaded user the sender's name stays empty.
    const std::u16string sender = me->m_user ? std::u16string(me->m_user->nickname) : std::u16string();
    const SCashPurchaseResult r = COBCashMgr::GetInstance()->Gift(id, static_cast<std::uint32_t>(a), c, c, sender,
                                                                  me->GetCurrentTeamNumber(), first, second, this,
                                                                  m_category);
    LogInfo("[CShopItemDlg] cash gift of product %d: result %u", id, r.result);
    if (r.result == 1) {
        Box(L(kCashGiven), 1);
        // The dialog may have been closed while the gift call or the box was running, so it is
        // closed only if it still has a parent.
        if (keep->GetParent())
            Close();
        return;
    }
    Box(r.message.empty() ? L(kBuyFailed) : r.message, 1);
}

// Handles the two replies this dialog waits for and leaves other packets to the base class.
int CShopItemDlg::OnPacket(int type, CInPacket& packet)
{
    if (type == kShopGiftCheckReply) {
        OnGiftCheck(packet);
        return 1;
    }
    if (type == kShopBuyReply) {
        // The connection's handler has shown the outcome; the dialog goes.
        LogInfo("[CShopItemDlg] purchase answered (85): closed");
        Close();
        return 0;
    }
    return Base::OnPacket(type, packet);
}

// Converts the cash manager's list into the form the dialog works with.
SShopCoupons ShopCouponsOf(SCouponList const& list)
{
    SShopCoupons c;
    c.result = static_cast<std::int32_t>(list.result);
    c.count = static_cast<std::int32_t>(list.count);
    // Numbers outside 0 to INT32_MAX are left out, since cutting them to 32 bits would turn them
    // into different coupons.
    for (auto const& e : list.coupons)
        if (e.first >= 0 && e.first <= INT32_MAX)
            c.entries[static_cast<std::int32_t>(e.first)] = e.second;
    return c;
}

int CShopItemDlgCardStrengthen::OnClose()
{
    // The base class closes first, so the callback runs with the dialog already closed. It is
    // moved into a local, which keeps it alive for the call.
    const int r = CShopItemDlg::OnClose();
    if (std::function<void()> done = std::move(m_onClosed))
        done();
    return r;
}

// Picks the product to offer for an item code: the highest key on sale, or the highest key at all
// when none is. With 12 on sale and 15 not, the result is 12. An unknown code gives 0.
std::int32_t CouponPurchaseProduct(std::uint32_t couponItem)
{
    CShop* shop = CShop::GetInstance();
    // The lock is held for the whole walk, so the item map cannot change under the loop for code
    // that takes the same lock.
    std::lock_guard<std::recursive_mutex> hold(shop->GetLock());
    std::int32_t onSale = 0, any = 0;
    for (auto const& e : shop->m_items) {
        OBItemInfo const& p = e.value;
        if (p.itemCode != static_cast<std::int32_t>(couponItem))
            continue;
        any = std::max(any, p.key);
        if (p.IsOnSale())
            onSale = std::max(onSale, p.key);
    }
    return onSale ? onSale : any;
}

// Opens the purchase dialog for a coupon item directly in buy mode. When no product is found or
// the layout fails, onClosed is called at once and null returned, so a caller waiting for it is
// not left hanging.
CShopItemDlgCardStrengthen* OpenCouponPurchase(std::uint32_t couponItem, std::function<void()> onClosed)
{
    OBItemInfo const* product = CShop::GetInstance()->FindItemInfo(CouponPurchaseProduct(couponItem));
    if (!product) {
        LogInfo("[CShopItemDlgCardStrengthen] coupon %u has no product", couponItem);
        if (onClosed)
            onClosed();
        return nullptr;
    }
    ZRef<CShopItemDlgCardStrengthen> dialog = new CShopItemDlgCardStrengthen();
    // A local list is enough, because SetItem copies it.
    SShopCoupons coupons =
        ShopCouponsOf(COBCashMgr::GetInstance()->GetCouponList(SProductFields::Label(*product), product->key));
    dialog->SetItem(couponItem, &coupons, kShopDlgModeBuy, 0);
    if (!dialog->Create()) {
        LogError("[CShopItemDlgCardStrengthen] the layout did not load");
        if (onClosed)
            onClosed();
        return nullptr;
    }
    // Set after a successful Create, so the failure path above still owns the callback and can
    // call it.
    dialog->SetOnClosed(std::move(onClosed));
    LogInfo("[CShopItemDlgCardStrengthen] coupon %u, product %d shown", couponItem, product->key);
    return dialog.get();
}

// Makes the dialog reachable by name for input scripts and for dialog requests. It has to run
// before either is used.
void RegisterShopItemDialog()
{
    // Input scripts reach the dialog's controls by their child path.
    RegisterInputScriptFinder("shopitem", [](std::string const& argument) -> CPane* {
        // The search starts from the published root and tolerates there being none; the dialog
        // found is then narrowed to the child path in the argument.
        CPane* root = CPaneMan::PublishedRoot();
        CPane* p = root ? root->GetNthDescendant<CShopItemDlg>(0, true) : nullptr;
        return ShownAtChildPath(p, argument);
    });
    RegisterDialogOpener("CShopItemDlg", [](SDialogRequest const& r) {
        // The values are item code, mode, category and, optionally, a product id. A request with
        // fewer than three is ignored.
        if (r.values.size() < 3)
            return;
        ZRef<CShopItemDlg> dialog = new CShopItemDlg();
        // With the product the coupons of it (a tile's gift opens without).
        SShopCoupons coupons;
        OBItemInfo const* product =
            r.values.size() > 3 ? CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(r.values[3])) : nullptr;
        // The coupon list depends on a product, so without the fourth value, or with an unknown
        // id, the dialog opens with no coupons to choose from.
        if (product)
            coupons = ShopCouponsOf(COBCashMgr::GetInstance()->GetCouponList(SProductFields::Label(*product), product->key));
        dialog->SetItem(static_cast<std::uint32_t>(r.values[0]), product ? &coupons : nullptr,
                        static_cast<int>(r.values[1]), static_cast<int>(r.values[2]));
        if (!dialog->Create())
            LogError("[CShopItemDlg] the layout did not load");
        else
            LogInfo("[CShopItemDlg] shown");
    });
}
