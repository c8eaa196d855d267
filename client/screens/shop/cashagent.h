#pragma once
// The billing agent bridge: where the cash service is a program of its own
// on this computer (nations 0 and 3), the client finds it by its title,
// sends it text requests in the nation's code page and takes its text
// replies, each awaited on the request's named reply event. The channel is
// platform::AgentChannel; a closed connection makes the agent "not found"
// again. Replies count only while their request is pending, and only on
// the connection that carried it.
#include "client/handlers/purchasemessages.h"
#include "client/screens/shop/servercash.h"
#include "client/ui/common/keypadverifier.h"
#include "platform/base/wintypes.h"
#include "platform/ipc/agentchannel.h"

#include <cstdint>
#include <functional>
#include <string>

class CPane;

// The longest request texts (with their NUL) and the default wait, which
// OB2_CASH_AGENT_WAIT_MS replaces.
constexpr std::size_t kAgentRequestBytes = 260, kAgentGiftRequestBytes = 520;
constexpr std::uint32_t kAgentWaitMs = 10000;
// The keep-alive of the charge window's wait: message 1 at this spacing.
constexpr std::uint32_t kAgentKeepAliveMs = 60001;
// The bridge's external-window mode the charge window holds the client in.
constexpr int kChargeWindowDrawingMode = 1;

class COBCashAgent {
public:
    enum ESlot : int { kBalance, kPurchase, kGift, kCoupons, kKeypad, kSlots };
    static COBCashAgent& Instance();

    // Connects when not connected (then asks the balance); true when the
    // agent is there.
    bool FindAgentWindow();
    std::int32_t GetCash();
    std::int32_t RequestCash();
    // The charge window: the agent is told to show it and the client waits
    // for its return signal, its connection closing or the quit event.
    void ShowAgentWindow();
    SCashPurchaseResult Buy(std::int32_t productId, int category, const std::u16string& billingCode,
                            std::uint32_t team, const std::u16string& coupon, CPane* pane);
    SCashPurchaseResult Gift(std::int32_t productId, int category, const std::u16string& billingCode,
                             std::uint32_t recipient, const std::u16string& senderName, const std::u16string& first,
                             const std::u16string& second, CPane* pane);
    SCouponList QueryCoupons(const std::u16string& billingCode);
    SCouponList ListCoupons();
    // The safety-lock entry (digits only), never logged; status 0 not
    // sent or not acknowledged, 1 answered, 2 no answer in time.
    SKeypadVerdict SendKeypadEntry(const std::u16string& entry);
    // A reply text as it came (ANSI of the nation's code page).
    void OnCopyData(const std::string& reply);
    void RefreshCashTexts();

    std::int32_t Cash() const { return m_cash; }
    bool IsConnected() const { return m_channel.IsOpen(); }
    bool IsPending(ESlot slot) const { return m_pending[slot]; }
    const SCouponList& CouponReply() const { return m_coupons; }

    // Where the balance goes after every change (the cash manager's texts).
    void SetCashChanged(std::function<void(std::int32_t)> changed) { m_changed = std::move(changed); }
    // Tests: the tick count the keypad prefix and the keep-alive read.
    void SetTickSource(std::function<DWORD()> tick) { m_tick = std::move(tick); }
    // Tests: forgets the connection, the balance and every reply.
    void Reset();

    static std::uint32_t WaitMs();
    // Parses "KEY=<i32>" at the start of text, with an overflow check.
    static bool ReadKeyedNumber(const std::string& text, const char* key, std::int32_t& out);
    // The nation-0 purchase message: "<order>.<extra>"; order 0 and no
    // extra without a ".", with a leading one or an order past 32 bits.
    static void SplitOrder(const std::u16string& message, int nation, std::uint32_t& order, std::u16string& extra);

private:
    enum class ESent { kAcknowledged, kRefused, kUnsafe };
    ESent Send(ESlot slot, const std::string& request);
    // Waits for the slot's reply event; false on time-out (or the agent
    // gone).
    bool Wait(ESlot slot);
    // Takes every frame that has come; false when the agent went away.
    bool Drain(int firstWaitMs);
    void ReadPurchaseReply(const std::string& reply);
    void ReadCouponReply(const std::string& reply);
    DWORD Tick() const;

    platform::AgentChannel m_channel;
    std::int32_t m_cash = 0;
    bool m_pending[kSlots] = {};
    HANDLE m_events[kSlots] = {};
    SCashPurchaseResult m_reply;
    std::int32_t m_replyCash = 0;
    SCouponList m_coupons;
    SKeypadVerdict m_keypad;
    // A purchase whose wait ran out: its late answer is logged.
    std::int32_t m_lateProduct = 0;
    std::function<void(std::int32_t)> m_changed;
    std::function<DWORD()> m_tick;
};

// Request fields the agent's format cannot carry: "|", "=", NUL and
// control characters.
bool IsSafeAgentField(const std::u16string& field);
// The text in the code page; false when a character has no byte there.
bool ToAgentCodePage(const std::u16string& text, unsigned codePage, std::string& out);
// Decimal digits (nothing else) in lower-case base 36, digit by digit at
// any length; false for an empty text or one holding a non-digit.
bool DecimalDigitsToBase36(const std::u16string& digits, std::u16string& out);
