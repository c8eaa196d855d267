#pragma once
// The cash manager: the user's cash balance in every registered cash text
// (grouped by thousands), and the purchase, gift and coupon operations,
// handed by the nation's service kind to the billing agent or to the
// server cash service. The billing agent (cashagent.h) is a program of its
// own; while it cannot be found its kind keeps the balance held and answers
// purchases with the agent's "try again" text.
#include "client/core/framework/zsingleton.h"
#include "client/screens/shop/servercash.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <vector>

class CPane;

class CTxtCtrl;

class COBCashMgr : public TAutoSingleton<COBCashMgr> {
public:
    enum EServiceKind : int { kNoService = 0, kBillingAgent = 1, kServerCash = 2 };
    // Nations 0 and 3 the billing agent, 1 and 4 to 7 the server, any
    // other (an unreadable nation file among them) none.
    static int GetCashServiceKind(int nation);
    static int GetCashServiceKind();

    COBCashMgr();
    std::int32_t GetCash();
    // Asks the service again (message 11, a channel move).
    void RefreshCash();
    // The agent's kind also passes the shop category the dialog was opened
    // with and the product's billing code.
    SCashPurchaseResult Buy(std::int32_t productId, std::uint32_t team, const std::u16string& coupon, CPane* pane,
                            int category = 0);
    SCashPurchaseResult Gift(std::int32_t productId, std::uint32_t recipient, std::uint32_t number2,
                             std::uint32_t number3, const std::u16string& senderName, std::uint32_t team,
                             const std::u16string& first, const std::u16string& second, CPane* pane,
                             int category = 0);
    // The agent's charge window (nothing for the other kinds).
    void ShowChargeWindow();
    // With a billing code the product's coupons, else all coupons (then
    // counted); the list filled is the list returned.
    SCouponList GetCouponList(const std::u16string& billingCode, std::int32_t productId);
    // The all-coupons count and the fewest whole days left among those
    // expiring within 7 days (kNoneExpiring when none does); 0 and
    // kNoneExpiring unless the list's result is 1000.
    void CountCoupons(const SYSTEMTIME& now);
    static constexpr int kExpiryWindowDays = 7, kNoneExpiring = 8;

    SCouponList allCoupons;
    SCouponList productCoupons;
    std::uint32_t couponCount = 0;
    std::int32_t fewestDaysLeft = kNoneExpiring;
    COBCNCashMgr server;

    // A cash text joins the list of the nation's billing kind: the
    // agent's kind this manager's own, the server's kind the server cash
    // service's, no kind none (the text keeps what its layout gave it).
    void RegisterCashText(CTxtCtrl* ctrl);
    // Leaves whichever list holds it; one never registered changes nothing.
    void UnregisterCashText(CTxtCtrl* ctrl);
    // The balance, written into the texts of the nation's list.
    void SetCash(std::int32_t amount);
    std::int32_t Cash() const { return m_cash; }
    // The texts of the nation's list (none without a billing kind).
    std::vector<CTxtCtrl*> const& CashCtrls() const;
    // The list of a billing kind; null for no kind.
    CCashDisplays* DisplaysOfKind(int kind);

private:
    std::int32_t m_cash = 0;
    CCashDisplays m_displays;
};
