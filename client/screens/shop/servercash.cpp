// The server cash service's requests and waits.
#include "client/screens/shop/servercash.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/screens/shop/shopitemdlg.h"
#include "client/ui/panes/pane.h"

namespace {

// Turns a balance, purchase, gift or coupon request into one blocking call: each sends its message
// inside WaitForCashReply and reads the answer from a wait record on the stack. Buy first makes
// the checks that need no server, then requires that the balance has been asked for, and after a
// successful answer sends the purchase report. Gift has the same balance rule and ends with a
// notice. The balance and the last order are kept in the manager, and Changed passes the balance
// on.
constexpr std::uint16_t kCnBalanceRequest = 207, kCnBuyRequest = 208, kCnGiftRequest = 209, kCnCouponRequest = 210;
constexpr std::uint16_t kCnPurchaseReport = 86, kCnPurchaseReply = 85, kCnGiftReport = 136;
constexpr int kCnPurchaseReplyMs = 600000;
// The first two are offsets into the product's data block, the third an index into its texts.
constexpr int kCnCountAt = 142, kCnHoldingLimitAt = 166, kCnUnitSlot = 10;

constexpr char16_t kCnTryLater[] = u"잠시 후에 다시 시도해주세요.";
constexpr char16_t kCnConflict[] = u" 와 중복구매할 수 없습니다.";
constexpr char16_t kCnBuyFailed[] = u"아이템 구입에 실패하였습니다.";
constexpr char16_t kCnBuyTimeout[] = u"시간 초과로 구입에 실패하였습니다.\n다시 시도하세요.";
constexpr char16_t kCnGiftTimeout[] = u"시간 초과로 선물하기에 실패하였습니다.\n다시 시도하세요.";

// Until an item pool is published nothing counts as owned, so no conflict is found.
bool CnOwnsUsable(std::uint32_t code)
{
    const CUserItemPool* pool = CUserItemPool::Published();
    return pool && pool->IsItemAvailable(code, 1);
}

} // namespace

// A text returned here stops the purchase. That includes a conflicting item without a shop entry:
// there is no name to show, so the general failure text is used.
std::u16string CashConflictRefusal(std::uint32_t itemCode)
{
    const OBItemEx* other = CItemExList::GetInstance()->FindOwnedAlternative(itemCode, &CnOwnsUsable);
    if (!other)
        return {};
    const OBItemInfo* p = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(other->itemCode));
    if (!p)
        return Localized(kCnBuyFailed);
    return u"\"" + ToU16String(p->name) + u"\"" + Localized(kCnConflict);
}

void ReplaceCashBlanks(std::u16string& text)
{
    // Each pass shortens the text by two characters and a blank cannot form a new match, so the
    // loop ends: a%20b becomes a b.
    for (std::size_t at; (at = text.find(u"%20")) != std::u16string::npos;)
        text.replace(at, 3, u" ");
}

CCashWaitBox::CCashWaitBox(const char16_t* text) : m_box(ShowMessageBoxWaiting(Localized(text))) {}

void CCashWaitBox::Close()
{
    // Runs again from the destructor after an explicit Close, hence the null test; a box that has
    // already left the tree is not closed again.
    if (m_box && m_box->GetParent())
        m_box->Close();
    m_box = nullptr;
}

// The id travels as its own argument, so the payload's first two bytes are left out. Without a
// connection nothing is sent, and a caller that waits for an answer gets none.
void SendCashMessage(std::uint16_t id, const CSendPacket& packet)
{
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(id, packet.GetPayload() + 2, packet.GetLength() - 2);
}

void SendCashPurchaseReport(std::int32_t productId, std::uint32_t team, std::uint32_t order,
                            const std::u16string& extra, CPane* pane)
{
    ZRef<CPane> keep(pane);
    CSendPacket report(kCnPurchaseReport);
    // The fixed fields take 1 + 4 * 4 = 17 bytes, so the order starts at byte 13 and the string at
    // byte 17.
    report.WriteU8(1);
    report.WriteU32(static_cast<std::uint32_t>(productId));
    report.WriteU32(1);
    report.WriteU32(team);
    report.WriteU32(order);
    report.WriteString(ZXStringW(extra.c_str()));
    // The pane survived the wait: still counted by the caller and in the tree.
    if (keep && keep->GetParent())
        keep->SendPacket(report, kCnPurchaseReply, kCnPurchaseReplyMs);
    else
        SendCashMessage(kCnPurchaseReport, report);
}

void COBCNCashMgr::Send(std::uint16_t id, const CSendPacket& packet) { SendCashMessage(id, packet); }

std::int32_t COBCNCashMgr::GetCash()
{
    if (!m_balanceRequested) {
        // Set before the wait, so a call made while it runs returns the held balance instead of
        // sending 207 again. It stays set when no answer comes; RequestCash asks again regardless.
        m_balanceRequested = true;
        RequestCash();
    }
    return m_balance;
}

std::int32_t COBCNCashMgr::RequestCash()
{
    SCashWaitRecord wait;
    if (WaitForCashReply(ECashReply::Balance, wait, [this] { Send(kCnBalanceRequest, CSendPacket(kCnBalanceRequest)); }))
        m_balance = static_cast<std::int32_t>(wait.values[0]);
    Changed();
    return m_balance;
}

SCashPurchaseResult COBCNCashMgr::Buy(std::int32_t productId, std::uint32_t team, const std::u16string& coupon,
                                      CPane* pane)
{
    SCashPurchaseResult r;
    // The pane can leave the tree while the wait runs; this reference keeps the object valid for
    // the report. A null pane is allowed.
    ZRef<CPane> keep(pane);
    const OBItemInfo* product = CShop::GetInstance()->FindItemInfo(productId);
    if (!product) {
        r.message = Localized(kCnBuyFailed);
        return r;
    }
    const auto code = static_cast<std::uint32_t>(product->itemCode);
    const CUserItemPool* pool = CUserItemPool::Published();
    const OBUserInventory* held = pool ? pool->FindItem(code) : nullptr;
    // A product not held counts as 0. Here and in the next check an empty message means that the
    // purchase may go on.
    r.message = ShopHoldingRefusal(code, product->BlockU32(kCnCountAt), product->BlockU32(kCnHoldingLimitAt),
                                   held ? held->Count() : 0, ToU16String(product->texts[kCnUnitSlot]), held != nullptr);
    if (!r.message.empty())
        return r;
    r.message = CashConflictRefusal(code);
    if (!r.message.empty())
        return r;
    if (!m_balanceRequested) {
        // This attempt ends here whatever the server answers; GetCash fetches the balance for the
        // next one.
        r.message = Localized(kCnTryLater);
        GetCash();
        return r;
    }
    SCashWaitRecord wait;
    CCashWaitBox box(kCashBuyingText);
    const bool answered = WaitForCashReply(ECashReply::Buy, wait, [&] {
        CSendPacket out(kCnBuyRequest);
        out.WriteU32(static_cast<std::uint32_t>(productId));
        out.WriteU32(team);
        out.WriteU32(static_cast<std::uint32_t>(CouponNumber(coupon)));
        Send(kCnBuyRequest, out);
    });
    box.Close();
    if (!answered) {
        // The server may have taken the payment after all; the log keeps
        // what is needed to find it (no coupon, no names).
        LogError("[COBCNCashMgr] purchase of product %d: no answer within %u ms", productId, kCashWaitMs);
        r.message = Localized(kCnBuyTimeout);
        return r;
    }
    // A refusal carries the balance too, so it is taken over before wait.failed is tested.
    m_balance = static_cast<std::int32_t>(wait.values[0]);
    m_order = wait.values[1];
    Changed();
    r.message = wait.text;
    if (wait.failed)
        return r;
    // Result 0 took the payment: the dialog's success path follows.
    r.result = 1;
    SendCashPurchaseReport(productId, team, m_order, u"0", keep.get());
    return r;
}

SCashPurchaseResult COBCNCashMgr::Gift(std::int32_t productId, std::uint32_t recipient, std::uint32_t number2,
                                       std::uint32_t number3, const std::u16string& senderName, std::uint32_t team,
                                       const std::u16string& first, const std::u16string& second, CPane* pane)
{
    SCashPurchaseResult r;
    ZRef<CPane> keep(pane);
    if (!m_balanceRequested) {
        r.message = Localized(kCnTryLater);
        GetCash();
        return r;
    }
    SCashWaitRecord wait;
    CCashWaitBox box(kCashGivingText);
    const bool answered = WaitForCashReply(ECashReply::Gift, wait, [&] {
        CSendPacket out(kCnGiftRequest);
        out.WriteU32(static_cast<std::uint32_t>(productId));
        out.WriteU32(recipient);
        out.WriteU32(number2);
        out.WriteU32(number3);
        out.WriteString(ZXStringW(senderName.c_str()));
        out.WriteU32(team);
        out.WriteString(ZXStringW(first.c_str()));
        out.WriteString(ZXStringW(second.c_str()));
        Send(kCnGiftRequest, out);
    });
    box.Close();
    if (!answered) {
        LogError("[COBCNCashMgr] gift of product %d: no answer within %u ms", productId, kCashWaitMs);
        r.message = Localized(kCnGiftTimeout);
        return r;
    }
    m_balance = static_cast<std::int32_t>(wait.values[0]);
    Changed();
    r.message = wait.text;
    if (wait.failed)
        return r;
    // Sent after a successful gift, and nothing here waits for an answer to it; the body is the
    // recipient and a zero byte.
    CSendPacket report(kCnGiftReport);
    report.WriteU32(recipient);
    report.WriteU8(0);
    Send(kCnGiftReport, report);
    r.result = 1;
    return r;
}

SCouponList COBCNCashMgr::GetCouponList()
{
    SCashWaitRecord wait;
    SCouponList list;
    // The answer is written into the local list through this pointer, so the list has to outlive
    // the wait.
    wait.coupons = &list;
    CCashWaitBox box(kCashLookingUpText);
    // The request goes out once the wait is registered, so that its answer
    // always finds it.
    if (!WaitForCashReply(ECashReply::Coupons, wait, [this] { Send(kCnCouponRequest, CSendPacket(kCnCouponRequest)); })) {
        list = SCouponList {};
        list.message = Localized(kCnBuyTimeout);
    }
    box.Close();
    ReplaceCashBlanks(list.message);
    m_coupons = list;
    return list;
}
