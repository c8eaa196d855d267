#pragma once
// The server's answers about purchases and item use: the purchase kinds of
// message 85 with their LP notices, and message 89 with its subtypes (item
// lists, gifts, equipping, use and single pool updates).
#include "client/ui/common/dialogrequests.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CClientSocket;
class CInPacket;

// The 16-byte record at the start of the purchase and item-use answers: the
// last item operation, which the item screens read.
struct SLastItemOperation
{
    std::uint32_t values[4] = {};
    void Read(CInPacket& in);
    bool operator==(const SLastItemOperation&) const = default;
};
SLastItemOperation& LastItemOperation();
// The item clock: the server's date and time at the head of the last item
// message, when it is a date (false, and out unchanged, otherwise).
bool LastItemClock(SYSTEMTIME& out);

// What these handlers reach of the screens. The default shows the message
// boxes, updates the published pane tree and only logs what belongs to
// screens that install their own.
class IPurchaseUi
{
public:
    virtual ~IPurchaseUi() = default;
    virtual void ShowMessage(const std::u16string& text);
    // A yes-and-no box; true for yes.
    virtual bool Ask(const std::u16string& text);
    // Whether the client runs in a PC room (the application's check).
    virtual bool IsPCRoom();
    // The whole pane tree updates its values.
    virtual void UpdatePanes();
    // The pane manager hears that an item was used (with the reply read up
    // to the result), and again once its notice was closed.
    virtual void NotifyItemUsed(std::uint32_t itemCode, CInPacket& reply);
    virtual void NotifyItemUsedClosed(std::uint32_t itemCode);
    // The request's registered dialog; only logged when none is.
    virtual void OpenDialog(const SDialogRequest& request);
};
// Null restores the default.
void SetPurchaseUi(IPurchaseUi* ui);
IPurchaseUi& PurchaseUi();

// The LP notice of a purchase of `lp` LP: by premium grade and tier, and
// without a grade by the PC room. Empty for a premium tier without a text.
std::u16string MakePurchaseLPNotice(std::int32_t lp, std::uint16_t premiumGrade, std::uint16_t premiumTier,
                                    bool pcRoom);

// Message 85 kinds 1, 2, 5 and 7 (kind 0 is the catalogue; other kinds
// read nothing more).
int OnShopPurchaseAnswer(std::uint8_t kind, CInPacket& in);

// The purchases after which the bonus may be taken, with the bonus item
// each needs in the user's pool.
struct SPurchaseBonus
{
    std::uint32_t purchase, bonusItem;
};
inline constexpr SPurchaseBonus kPurchaseBonuses[] = {{300, 330}, {310, 340}, {320, 350},
                                                      {360, 390}, {370, 400}, {380, 410}};

// Message 89: the last-operation record, u8 subtype, then its fields.
int OnItemUseResult(CInPacket& in);
// Items whose use notice is their own use text, even when they stack.
inline constexpr std::uint32_t kOwnTextItems[] = {470300, 470310};
// Items whose use notice is a string the message carries.
inline constexpr std::uint32_t kServerTextItems[] = {10010600, 910600};
// Message 139: opens the gift box after a gift was taken.
constexpr std::uint16_t kGiftBoxMessage = 139;
// The cash purchase flow's wait: a request sends its message, then runs
// the main loop one step at a time with the root pane's input disabled
// until the reply's handler (which may run inside that step) signals its
// record, or the time limit passes.
// A coupon list of either cash service: the result code (1000: valid), the
// count as the service reported it, the message text, and each coupon's
// five texts by its number (the first text, in decimal).
struct SCouponList
{
    static constexpr std::uint32_t kValid = 1000;
    std::uint32_t result = 0;
    std::uint32_t count = 0;
    std::u16string message;
    std::map<long, std::vector<std::u16string>> coupons;
};

struct SCashWaitRecord
{
    std::u16string text;
    bool failed = false;
    std::uint32_t values[2] = {};
    // The text field of the billing replies.
    std::u16string serverText;
    bool signalled = false;
    // Where a coupon reply goes (the coupon wait only).
    SCouponList* coupons = nullptr;
};
enum class ECashReply
{
    Buy,         // 254
    Gift,        // 255
    BillingBuy,  // 331
    BillingGift, // 332
    Balance,     // 256
    Coupons,     // 257
};
constexpr std::uint16_t kBuyItemResultMessage = 254;
constexpr std::uint16_t kRemainCashMessage = 256;
constexpr std::uint16_t kCouponListMessage = 257;
constexpr std::uint16_t kCashChangedMessage = 258;
constexpr std::uint16_t kRemainCashMessage2 = 329;
constexpr std::uint16_t kCouponListMessage2 = 330;
constexpr std::uint16_t kGiftItemResultMessage = 255;
constexpr std::uint16_t kBillingBuyResultMessage = 331;
constexpr std::uint16_t kBillingGiftResultMessage = 332;
constexpr std::uint32_t kCashWaitMs = 10000;
constexpr int kCashWaitCursor = 1;
// The root pane's state while a cash wait runs (no clicks, no focus); its
// own flags come back after.
constexpr std::uint32_t kCashWaitRootFlags = 0xe;

// The record waiting for a reply of the kind; null when none waits.
SCashWaitRecord* WaitingCashRequest(ECashReply kind);
// One step of the loop, and the clock it measures the limit with. The
// application's pump and tick count serve by default; an empty member
// restores its default.
struct SCashWaitLoop
{
    std::function<void()> step;
    std::function<std::uint32_t()> now;
};
void SetCashWaitLoop(SCashWaitLoop loop);
// Waits as above for the kind's reply; true when it came. The record is
// waiting from before `send` until the wait ends. A second request of a
// kind already waiting is refused (false, nothing sent).
bool WaitForCashReply(ECashReply kind, SCashWaitRecord& wait, const std::function<void()>& send);
// The loop under every cash wait: the root pane disabled and the waiting
// cursor shown, `send` run, then frames of the mask run until `done` holds
// (true) or limitMs passed (false).
bool RunCashWait(const std::function<bool()>& done, std::uint32_t limitMs, std::uint32_t frameMask,
                 const std::function<void()>& send);

// The buy and gift replies' texts by result: 0 success, 2, 3 and 4 their
// own texts, any other a failure.
void SetPurchaseResult(std::int32_t result, SCashWaitRecord& wait);
// The billing replies: a code below 1 fails with the customer-service
// text; else the two values and the success text.
void SetBillingResult(std::int32_t code, const std::u16string& message, std::uint32_t value1,
                      const std::u16string& text, std::uint32_t value2, SCashWaitRecord& wait);

// Messages 254 (u8 result, u32, u32), 255 (u8 result, u32), 331 and 332
// (u32 code, string message, u32, string text, u32). With no request of
// the kind waiting the reply is read and ignored.
int OnBuyItemResult(CInPacket& in);
int OnGiftItemResult(CInPacket& in);
// Messages 256 (u32 balance, into values[0]), 257 (u32 result, string
// message, u32 count, then five strings per coupon: as many as the body
// holds) and 258 (empty: the balance changed; runs what the cash manager
// installed).
int OnRemainCash(CInPacket& in);
int OnCouponList(CInPacket& in);
int OnCashChanged(CInPacket& in);
// The login data (at a channel or server move too) asks the cash service
// for the balance again: the action the cash manager installed runs once
// the message is handled (posted, so that its wait does not run inside the
// socket's handler).
void SetCashRefreshAction(std::function<void()> action);
void RefreshCashAfterLogin();
void SetCashChangedAction(std::function<void()> action);
// A coupon number written in decimal: its leading digits, 0 when there are
// none or they overflow.
long CouponNumber(const std::u16string& text);
int OnBillingBuyResult(CInPacket& in);
int OnBillingGiftResult(CInPacket& in);

void RegisterPurchaseMessageHandlers(CClientSocket& socket);
