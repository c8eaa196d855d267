// The cash manager's list of cash texts.
#include "client/screens/shop/cashmgr.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "platform/base/clocks.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/shop.h"
#include "client/net/channelmigration.h"
#include "client/screens/shop/cashagent.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

// Routes cash work by the nation's service kind, looked up again at each call, to COBCashAgent or
// to the server member. Balances reported by either side arrive through hooks set in the
// constructor and end in SetCash, which stores the amount and writes it into the current kind's
// text list. Coupon answers are kept in allCoupons or productCoupons, and CountCoupons works from
// the first. Without a service kind GetCash gives 0 and purchases give a default result.
int COBCashMgr::GetCashServiceKind(int nation)
{
    switch (nation) {
    case 0:
    case 3:
        return kBillingAgent;
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
        return kServerCash;
    default:
        return kNoService;
    }
}

int COBCashMgr::GetCashServiceKind() { return GetCashServiceKind(GetNationCode()); }

// The hooks look the manager up through Published when they run instead of capturing this, and
// skip their work when it gives null.
COBCashMgr::COBCashMgr()
{
    server.SetBalanceChanged([](std::int32_t balance) {
        if (COBCashMgr* m = COBCashMgr::Published())
            m->SetCash(balance);
    });
    COBCashAgent::Instance().SetCashChanged([](std::int32_t balance) {
        if (COBCashMgr* m = COBCashMgr::Published())
            m->SetCash(balance);
    });
    // The safety-lock keypad asks the agent where it is found, else the
    // stand-in verifier channel.
    SetKeypadVerifier([](std::u16string const& entry) {
        // The kind is tested first, so under the other kinds no agent window is searched for.
        if (GetCashServiceKind() == kBillingAgent && COBCashAgent::Instance().FindAgentWindow())
            return COBCashAgent::Instance().SendKeypadEntry(entry);
        // The local channel is handed a clock and a frame pump; the pump runs the frame with its
        // network part masked out.
        return VerifyOverLocalChannel(entry, {&GetTickCount, [] {
                                                  if (CClientApp* app = GetClientApp())
                                                      app->PumpFrame(FRAME_ALL & ~FRAME_NETWORK);
                                              }});
    });
    // Before a move to another channel or server the agent's balance is
    // taken.
    CChannelMigration::SetBeforeMoveAction([] {
        // The returned balance is dropped: the call matters for its side effect, since GetCash
        // passes a connected agent's figure to SetCash.
        if (COBCashMgr* m = COBCashMgr::Published(); m && GetCashServiceKind() == kBillingAgent)
            m->GetCash();
    });
    // The login data: the balance asked again.
    SetCashRefreshAction([] {
        if (COBCashMgr* m = COBCashMgr::Published())
            m->RefreshCash();
    });
    // Message 258: the server's balance changed (asked for if never yet).
    SetCashChangedAction([] {
        if (COBCashMgr* m = COBCashMgr::Published(); m && GetCashServiceKind() == kServerCash)
            m->server.GetCash();
    });
}

// For the agent's kind this is more than a getter, as a fresh balance also goes into m_cash and
// the registered texts.
std::int32_t COBCashMgr::GetCash()
{
    switch (GetCashServiceKind()) {
    case kServerCash:
        return server.GetCash();
    case kBillingAgent: {
        // Without the agent the balance held stays.
        COBCashAgent& agent = COBCashAgent::Instance();
        // The connection is checked after the query, so a figure obtained without the agent never
        // overwrites m_cash.
        const std::int32_t cash = agent.GetCash();
        if (agent.IsConnected())
            SetCash(cash);
        return m_cash;
    }
    default:
        return 0;
    }
}

void COBCashMgr::RefreshCash()
{
    switch (GetCashServiceKind()) {
    case kServerCash:
        // No balance is returned here; a change the server service reports reaches SetCash through
        // the constructor's hook.
        server.RequestCash();
        break;
    case kBillingAgent:
        GetCash();
        break;
    default:
        break;
    }
}

void COBCashMgr::ShowChargeWindow()
{
    if (GetCashServiceKind() == kBillingAgent)
        COBCashAgent::Instance().ShowAgentWindow();
}

namespace {

// An unknown product gives an empty code, not an error, and the purchase call still goes out with
// it.
std::u16string BillingCodeOf(std::int32_t productId)
{
    const OBItemInfo* product = CShop::GetInstance()->FindItemInfo(productId);
    return product ? SProductFields::Label(*product) : std::u16string();
}

// "YYYYMMDDhhmmss"; false for anything else, or for a date that is none.
bool ParseCouponExpiry(const std::u16string& text, SYSTEMTIME& out)
{
    if (text.size() != 14)
        return false;
    // The widths add up to 14, the size just checked, so the index stays inside the text.
    // "20100315235959" splits into 2010, 3, 15, 23, 59 and 59.
    int v[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    std::size_t at = 0;
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < widths[f]; ++i, ++at) {
            if (text[at] < u'0' || text[at] > u'9')
                return false;
            v[f] = v[f] * 10 + (text[at] - u'0');
        }
    out = MakeSystemTime(v[0], v[1], v[2], v[3], v[4], v[5], 0);
    FILETIME f {};
    // The month must come back unchanged from MakeSystemTime, and the Windows conversion fails for
    // a day the month lacks, such as 30 February.
    return out.wMonth == v[1] && SystemTimeToFileTime(&out, &f) != 0;
}

} // namespace

SCashPurchaseResult COBCashMgr::Buy(std::int32_t productId, std::uint32_t team, const std::u16string& coupon,
                                    CPane* pane, int category)
{
    switch (GetCashServiceKind()) {
    case kServerCash:
        return server.Buy(productId, team, coupon, pane);
    case kBillingAgent:
        return COBCashAgent::Instance().Buy(productId, category, BillingCodeOf(productId), team, coupon, pane);
    default:
        return {};
    }
}

// The two services take different data: number2, number3 and team go to the server alone, category
// and the billing code to the agent alone.
SCashPurchaseResult COBCashMgr::Gift(std::int32_t productId, std::uint32_t recipient, std::uint32_t number2,
                                     std::uint32_t number3, const std::u16string& senderName, std::uint32_t team,
                                     const std::u16string& first, const std::u16string& second, CPane* pane,
                                     int category)
{
    switch (GetCashServiceKind()) {
    case kServerCash:
        return server.Gift(productId, recipient, number2, number3, senderName, team, first, second, pane);
    case kBillingAgent:
        return COBCashAgent::Instance().Gift(productId, category, BillingCodeOf(productId), recipient, senderName,
                                             first, second, pane);
    default:
        return {};
    }
}

// An empty billing code means all coupons, but that choice exists for the agent's kind alone; the
// server's kind ignores the code and refills allCoupons. The count is taken here on the agent's
// path only.
SCouponList COBCashMgr::GetCouponList(const std::u16string& billingCode, std::int32_t productId)
{
    (void)productId;
    switch (GetCashServiceKind()) {
    case kServerCash:
        allCoupons = server.GetCouponList();
        return allCoupons;
    case kBillingAgent:
        if (billingCode.empty()) {
            allCoupons = COBCashAgent::Instance().ListCoupons();
            SYSTEMTIME now {};
            GetLocalTime(&now);
            CountCoupons(now);
            return allCoupons;
        }
        productCoupons = COBCashAgent::Instance().QueryCoupons(billingCode);
        return productCoupons;
    default:
        return productCoupons;
    }
}

void COBCashMgr::CountCoupons(const SYSTEMTIME& now)
{
    // Both results are reset before the validity test, so a failed list leaves no figures from an
    // earlier one.
    couponCount = 0;
    fewestDaysLeft = kNoneExpiring;
    if (allCoupons.result != SCouponList::kValid)
        return;
    // The count takes in entries with too few texts or an unreadable date; those are left out of
    // the days calculation only.
    couponCount = static_cast<std::uint32_t>(allCoupons.coupons.size());
    for (const auto& entry : allCoupons.coupons) {
        SYSTEMTIME expiry {};
        if (entry.second.size() < 5 || !ParseCouponExpiry(entry.second[4], expiry))
            continue;
        // Less than seven days ahead, an expired coupon included; whole
        // days toward zero.
        const double seconds = SystemTimeDiffSeconds(expiry, now);
        if (seconds >= kExpiryWindowDays * 86400.0)
            continue;
        // Two and a half days ahead is 216000 seconds and gives 2; one and a half days past gives
        // -1, so the result can be negative. Days reaching this point are at most 6, below
        // kNoneExpiring, so the first one always replaces it.
        const auto days = static_cast<std::int32_t>(seconds / 86400);
        if (days < fewestDaysLeft)
            fewestDaysLeft = days;
    }
}

CCashDisplays* COBCashMgr::DisplaysOfKind(int kind)
{
    switch (kind) {
    case kBillingAgent:
        return &m_displays;
    case kServerCash:
        return &server.displays;
    default:
        return nullptr;
    }
}

std::vector<CTxtCtrl*> const& COBCashMgr::CashCtrls() const
{
    // The function returns a reference, so the empty answer needs a vector that outlives the call.
    static const std::vector<CTxtCtrl*> none;
    // DisplaysOfKind is not const because it hands out a changeable list; the list is only read
    // here.
    CCashDisplays const* d = const_cast<COBCashMgr*>(this)->DisplaysOfKind(GetCashServiceKind());
    return d ? d->Controls() : none;
}

void COBCashMgr::RegisterCashText(CTxtCtrl* ctrl)
{
    if (CCashDisplays* d = DisplaysOfKind(GetCashServiceKind()))
        d->Register(ctrl);
}

void COBCashMgr::UnregisterCashText(CTxtCtrl* ctrl)
{
    // Both lists: a text must never stay listed past its close.
    m_displays.Unregister(ctrl);
    server.displays.Unregister(ctrl);
}

void COBCashMgr::SetCash(std::int32_t amount)
{
    // The amount is stored even when the nation has no list to write to.
    m_cash = amount;
    if (CCashDisplays* d = DisplaysOfKind(GetCashServiceKind()))
        d->SetAmount(amount);
}
