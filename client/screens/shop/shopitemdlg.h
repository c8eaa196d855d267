#pragma once
// CShopItemDlg: the item shop's purchase dialog. It offers every product
// (option) of one item code with its sale price, discount and final price,
// and buys the chosen one: LP and GP products through the game server (86,
// answered by 85). It opens in one of three modes: 1 buy, 2 the view with
// buy and gift buttons, 3 gift.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"
#include "client/screens/shop/gifttarget.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct OBItemInfo;

constexpr char16_t kShopItemDlgLayout[] = u"xml\\_shop_item_dlg.xml";
constexpr std::uint16_t kShopBuyMessage = 86, kShopBuyReply = 85, kShopGiftCheckMessage = 94, kShopGiftCheckReply = 169;
constexpr std::uint8_t kShopBuyLP = 2, kShopBuyGP = 7;
constexpr int kShopBuyTimeoutMs = 600000;
constexpr int kShopDlgModeBuy = 1, kShopDlgModeView = 2, kShopDlgModeGift = 3;
// The view's switch to buying or giving: the dialog rises by half its
// growth, then the price pane slides open (ms; timer periods 10 ms).
constexpr int kShopDlgRiseMs = 500, kShopDlgSlideMs = 1000, kShopDlgSwitchTickMs = 10;
constexpr std::int32_t kShopDlgRiseTimer = 0x73726973;  // 'sris'
constexpr std::int32_t kShopDlgSlideTimer = 0x73736C64; // 'ssld'

// The uniform card expansion, capped at this many cards with the base 30.
constexpr std::uint32_t kUniformExpansionItem = 410100;
constexpr std::int64_t kUniformCardCap = 999, kUniformExpansionBase = 30;
// Without a coupon a cash price from this much counts a tenth off the
// margin (outside nation 3).
constexpr std::int32_t kCashMarginFrom = 500;
// The discount items of nations 4 to 7, best first, and their percents.
inline constexpr std::uint32_t kNationDiscountItems[] = {900050, 900030, 900010};
inline constexpr int kNationDiscountPercents[] = {50, 30, 10};

enum : int {
    kShopDlgInfo = 0,
    kShopDlgDesc = 1,
    kShopDlgAd = 2,
    kShopDlgTail = 3,
    kShopDlgPrice = 4,
};
enum : int {
    kShopInfoIcon = 1,
    kShopInfoBadge = 2,
    kShopInfoName = 3,
    kShopInfoLevel = 4,
    kShopInfoSummary = 5,
    kShopInfoPrice = 6,
};
enum : int { kShopDescImage = 0, kShopDescText = 1 };
enum : int { kShopTailConfirm = 1, kShopTailGift = 2, kShopTailCancel = 3 };
enum : int {
    kShopPriceQuantity = 1,
    kShopPriceDiscountCaption = 2,
    kShopPricePayCaption = 3,
    kShopPriceOptions = 4,
    kShopPriceSaleRow = 5,
    kShopPriceDiscountRow = 6,
    kShopPriceFinalRow = 7,
    kShopPriceCoupons = 8,
};
// The children of an option row and of a price row.
enum : int { kShopOptionLabel = 1, kShopOptionPrice = 2, kShopOptionCurrency = 3 };
enum : int { kShopRowCaption = 0, kShopRowAmount = 1, kShopRowCurrency = 2 };

// The cash manager's coupon list: offered only when both the result and
// the count are non-zero; an entry counts only with exactly five texts
// (number, name, kind with "MT" for an amount of cash, value, expiry).
struct SShopCoupons {
    std::int32_t result = 0, count = 0;
    std::map<std::int32_t, std::vector<std::u16string>> entries;
    bool Offered() const { return result != 0 && count != 0; }
};

// The three price rows of a product (all integers) and the coupon text
// under the discount's caption.
struct SShopPrices {
    std::int32_t price = 0, discount = 0, final = 0;
    std::u16string currency, caption, couponText;
};
// nationItem: the first of the nation's discount items the user holds (0:
// none; only read in nations 4 to 7 for a cash product).
SShopPrices ShopPrices(std::int32_t price, char16_t currency, int nation, std::uint32_t nationItem,
                       SShopCoupons const* coupons, std::int32_t couponNumber);
// The cash left after the purchase with the coupon's or the standing
// tenth's help; below 0 the cash is not enough.
std::int64_t ShopCashMargin(std::int64_t cash, std::int32_t price, int nation, SShopCoupons const* coupons,
                            std::int32_t couponNumber);
// Whether one more of the product may be bought while holding `held` (an
// empty text: yes; otherwise the refusal).
std::u16string ShopHoldingRefusal(std::uint32_t itemCode, std::int64_t count, std::int64_t limit, std::int64_t held,
                                  std::u16string const& unit, bool holdsEntry);
// A product's option row text: the currency word ("캐쉬", "GP", else "LP").
std::u16string ShopCurrencyWord(char16_t currency);
bool IsShopItemGiftable(OBItemInfo const& product);
// A coupon number for the log: all but its last four digits starred (a
// number of four or fewer wholly).
std::u16string MaskedCouponNumber(std::u16string const& number);
std::u16string MaskedCouponNumber(std::string const& number);
// The cash manager's coupon list as the dialog keeps it (numbers past the
// dialog's range are left out).
struct SCouponList;
SShopCoupons ShopCouponsOf(SCouponList const& list);

struct SShopOptionData : CTRLDATA {
    std::int32_t productId = 0;
    std::u16string label, price, currency;
};
inline bool SameRecord(SShopOptionData const& a, SShopOptionData const& b) { return a.productId == b.productId; }
inline SSortKey GetSortKey(SShopOptionData const&, int) { return SSortKey(0); }

class PShopItemDlgOption : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PShopItemDlgOptions : public TSelCtrl<SShopOptionData> {
public:
    PShopItemDlgOptions();
};
class PShopItemDlgInfo : public CInrCtrl {};
class PShopItemDlgDesc : public CInrCtrl {};
// A picture of the product's advertisement, shown as "item\\ad\\<name>.tga".
struct SAdImgNameData : CTRLDATA {
    std::u16string name;
};
inline bool SameRecord(SAdImgNameData const& a, SAdImgNameData const& b) { return a.name == b.name; }
inline SSortKey GetSortKey(SAdImgNameData const&, int) { return SSortKey(0); }
class PShopItemDlgAdDescItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PShopItemDlgAdDesc : public TSelCtrl<SAdImgNameData> {
public:
    PShopItemDlgAdDesc();
};
// The advertisement: its picture list (1) scrolled over positions 0 to 6
// by the up and down buttons (2, 3) and the thumb (4), clipped to its
// frame (0).
enum : int { kShopAdFrame = 0, kShopAdList = 1, kShopAdUp = 2, kShopAdDown = 3, kShopAdThumb = 4 };
constexpr int kShopAdPositions = 6;
constexpr int kShopAdMargin = 8;
class PShopItemDlgAd : public CInrCtrl {
public:
    PShopItemDlgAd();
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;
    // The list emptied and given the one picture.
    void ShowPicture(std::u16string const& name);
    void SetScrollPosition(int position);
    int ScrollPosition() const { return m_position; }

private:
    void PlaceList();
    void PlaceThumb();
    int m_position = 0;
};
class PShopItemDlgTail : public CInrCtrl {};
class PShopItemDlgPrice : public CInrCtrl {
public:
    PShopItemDlgPrice();
};

// What the dialog reaches beyond the catalogue: tests answer it.
struct SShopItemDlgSeam {
    // A box of the button kind (1 OK, 3 OK and cancel); true for OK.
    std::function<bool(std::u16string const& text, int kind)> box;
    std::function<void(CPane* pane, CSendPacket const& packet, int replyId, int timeoutMs)> send;
    // Runs the gift target popup modally with the record it fills; the
    // default creates it under the root.
    std::function<void(SGiftTarget& target)> giftTarget;
};
void SetShopItemDlgSeam(SShopItemDlgSeam seam);

class CShopItemDlg : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    CShopItemDlg();
    void SetItem(std::uint32_t code, SShopCoupons const* coupons, int mode, int category);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    int Mode() const { return m_mode; }
    // The mode a running switch leads to (0: none runs).
    int SwitchTarget() const { return m_switchTarget; }
    bool OnSale() const { return m_onSale; }
    std::int32_t SelectedProduct();
    SShopPrices const& Prices() const { return m_prices; }
    // The confirm button of the current mode.
    void Buy();
    // The gift button (in the view) or the confirm button of the gift
    // mode: the checks, the receiver asked for and message 94.
    void BuyForCash(OBItemInfo const& product);
    void Gift();
    std::uint16_t LastSent() const { return m_lastSent; }

private:
    void ApplyMode();
    void Refresh();
    // The sum of the heights of the panes a mode shows.
    int ModeHeight(int mode);
    void StartModeSwitch(int target);
    // The description below the pane, the tail below the description.
    void StackBelow(CPane* above);
    void EnableConfirmAndCancel(bool on);
    void EndRise();
    void Slide(int elapsed);
    void EndSlide();
    void FillCoupons(OBItemInfo const* product);
    void ShowPrices(OBItemInfo const& product);
    OBItemInfo const* Copy(std::int32_t productId) const;
    bool Box(std::u16string const& text, int kind);
    void OnGiftCheck(CInPacket& packet);
    // The product when its copy is unchanged and it is on sale; otherwise
    // the dialog closes with the refusal's box and null.
    OBItemInfo const* UnchangedOnSale(std::int32_t id, char16_t const* changedText);

    std::uint32_t m_code = 0;
    int m_mode = kShopDlgModeBuy;
    int m_category = 0;
    bool m_hasCoupons = false;
    SShopCoupons m_coupons;
    std::int32_t m_coupon = 0;
    bool m_onSale = true;
    bool m_hasAd = false;
    std::vector<OBItemInfo> m_copies;
    SShopPrices m_prices;
    // The receiver the gift target popup wrote; cleared once taken.
    SGiftTarget m_giftTarget;
    std::uint16_t m_lastSent = 0;
    int m_switchTarget = 0;
    int m_switchStep = 0, m_switchMoved = 0;
    int m_switchStart = 0;
};

// The buy dialog of a protection coupon, opened after a failed card
// strengthening: closing it, bought or not, settles the failure that
// waited on it (the opener's completion).
class CShopItemDlgCardStrengthen : public CShopItemDlg {
public:
    int OnClose() override;
    void SetOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }

private:
    std::function<void()> m_onClosed;
};
// The product a coupon item is bought as: the highest product id of the
// item that is on sale, else of any product of it; 0 when it has none.
std::int32_t CouponPurchaseProduct(std::uint32_t couponItem);
// Opens the coupon's buy dialog on that product (buy mode); null when the
// item has no product or the layout is missing (the completion then runs
// at once).
CShopItemDlgCardStrengthen* OpenCouponPurchase(std::uint32_t couponItem, std::function<void()> onClosed);

// Registers the dialog as "CShopItemDlg" (item code, mode, category) for
// the shop's purchase entrance.
void RegisterShopItemDialog();
