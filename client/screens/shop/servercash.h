#pragma once
// The server cash service: where the game server takes cash payments
// itself, the balance (207/256), the purchase (208/254, then the purchase
// report 86), the gift (209/255, then 136) and the coupon list (210/257),
// each waiting inside the call for the server's answer.
#include "client/handlers/purchasemessages.h"
#include "client/screens/shop/cashdisplays.h"
#include "client/ui/common/obdialog.h"

#include <cstdint>
#include <string>

class CPane;

// The answer of a purchase or a gift: result code 1 is success (the dialog
// then shows its own text), otherwise the message is shown.
struct SCashPurchaseResult
{
    std::uint32_t result = 0;
    std::u16string message;
    std::uint32_t value = 0;
};

// What both cash services share: the refusal of a product that may not be
// bought beside a usable item held (empty when none), sending a message on
// the connection, and the purchase report 86 {u8 1, u32 product, u32 1,
// u32 team, u32 order, string extra} as a request of the pane awaiting 85
// while the pane is still shown (else on the connection).
std::u16string CashConflictRefusal(std::uint32_t itemCode);
void SendCashMessage(std::uint16_t id, const class CSendPacket& packet);
void SendCashPurchaseReport(std::int32_t productId, std::uint32_t team, std::uint32_t order,
                            const std::u16string& extra, CPane* pane);
// "%20" becomes a blank.
void ReplaceCashBlanks(std::u16string& text);

// The box without buttons that stands while a purchase, a gift or the
// coupon lookup waits for its answer (either service's); Close, or the end
// of its scope, takes it away.
constexpr char16_t kCashBuyingText[] = u"아이템 구입중입니다...";
constexpr char16_t kCashGivingText[] = u"아이템을 선물하는 중입니다...";
constexpr char16_t kCashLookingUpText[] = u"할인 쿠폰을 조회중입니다...";
class CCashWaitBox
{
public:
    explicit CCashWaitBox(const char16_t* text);
    ~CCashWaitBox() { Close(); }
    CCashWaitBox(const CCashWaitBox&) = delete;
    CCashWaitBox& operator=(const CCashWaitBox&) = delete;
    void Close();

private:
    ZRef<COBMessageBox> m_box;
};

class COBCNCashMgr
{
public:
    // The first call asks the server; later calls return the balance held.
    std::int32_t GetCash();
    std::int32_t RequestCash();
    SCashPurchaseResult Buy(std::int32_t productId, std::uint32_t team, const std::u16string& coupon, CPane* pane);
    SCashPurchaseResult Gift(std::int32_t productId, std::uint32_t recipient, std::uint32_t number2,
                             std::uint32_t number3, const std::u16string& senderName, std::uint32_t team,
                             const std::u16string& first, const std::u16string& second, CPane* pane);
    SCouponList GetCouponList();

    std::int32_t Balance() const { return m_balance; }
    bool BalanceRequested() const { return m_balanceRequested; }
    std::uint32_t LastOrder() const { return m_order; }

    // Runs after every balance answer (the cash texts are written by it).
    void SetBalanceChanged(void (*changed)(std::int32_t balance)) { m_changed = changed; }

    // The cash texts of the nations whose server takes the payments.
    CCashDisplays displays;

private:
    void Send(std::uint16_t id, const class CSendPacket& packet);
    void Changed() const
    {
        if (m_changed)
            m_changed(m_balance);
    }

    std::int32_t m_balance = 0;
    bool m_balanceRequested = false;
    std::uint32_t m_order = 0;
    SCouponList m_coupons;
    void (*m_changed)(std::int32_t) = nullptr;
};
