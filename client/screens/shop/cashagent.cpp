// The billing agent bridge: requests, their waits and the replies.
#include "client/screens/shop/cashagent.h"

#include "client/screens/shop/agentprotocol.h"
#include "client/bridge/gwcsystem.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/services.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/panes/pane.h"
#include "platform/base/clocks.h"
#include "platform/base/codepage.h"
#include "platform/base/handles.h"
#include "platform/base/sync.h"
#include "platform/window/monitors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace agentprotocol;

// These texts are lookup sources, not final output: each use passes the constant through Localized
// before it reaches a result message.
constexpr char16_t kTryLater[] = u"잠시 후에 다시 시도해주세요.";
constexpr char16_t kBuyTimeout[] = u"시간 초과로 구입에 실패하였습니다.\n다시 시도하세요.";
constexpr char16_t kGiftTimeout[] = u"시간 초과로 선물하기에 실패하였습니다.\n다시 시도하세요.";
constexpr char16_t kListTimeout[] = u"시간 초과로 조회에 실패하였습니다.\n다시 시도하세요.";
constexpr char16_t kBuyCallFailed[] = u"구입 프로세스 호출에 실패하였습니다.\n다시 시도하세요.";
constexpr char16_t kGiftCallFailed[] = u"선물 프로세스 호출에 실패하였습니다.\n다시 시도하세요.";
constexpr char16_t kListCallFailed[] = u"조회 프로세스 호출에 실패하였습니다.\n다시 시도하세요.";

constexpr std::uint16_t kGiftReport = 136, kKeepAlive = 1;
// The frame mask of the agent waits: everything but the socket's events;
// the charge window's also without rendering (its picture is held).
constexpr std::uint32_t kAgentFrames = 0xfffd, kChargeWindowFrames = 0xfff5;
// How long one wait step may sleep on the channel, so that a wait does
// not spin.
constexpr int kPollMs = 5;
// Replies other than the coupon list are short; a longer one is no reply.
constexpr std::size_t kLongestReply = 1024;

unsigned CodePage() { return AnsiCodePageOfNation(GetNationCode()); }

// Converts agent bytes to UTF-16 with the usual two calls: the first only counts, the second
// fills. The length is passed explicitly, so no terminator is counted in n. An empty or
// unconvertible input gives an empty string, which callers cannot tell apart from an empty field.
std::u16string FromAgent(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    const unsigned cp = CodePage();
    const int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<LPWSTR>(out.data()), n);
    return out;
}

// Splits at every bar and keeps empty parts, so positions stay meaningful: "a||b" gives "a", "",
// "b". Even an empty text gives one empty field, which is why ReadCouponReply may use f[0] without
// a size check.
std::vector<std::string> Fields(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = text.find('|', from);
        out.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos)
            return out;
        from = bar + 1;
    }
}

// Strict reading: digits only, no sign, no blanks, and out is written only on success. Leading
// zeros are accepted as long as the text stays within 20 characters.
bool ReadUnsigned(const std::string& text, std::uint64_t limit, std::uint64_t& out)
{
    if (text.empty() || text.size() > 20)
        return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps v at or below the limit before the next multiplication,
        // so with the 32-bit limits used here the 64-bit value cannot overflow.
        if (v > limit)
            return false;
    }
    out = v;
    return true;
}

// Overwrites the characters in place and leaves the length alone; used for text that carries a
// keypad entry or a reply before the string is released.
void Wipe(std::string& s) { std::fill(s.begin(), s.end(), '\0'); }
void Wipe(std::u16string& s) { std::fill(s.begin(), s.end(), u'\0'); }

} // namespace

// Bars separate fields and an equals sign separates key from value, so either one inside a field
// would shift what the agent reads. Control characters are refused as well. An empty field passes,
// as an unused coupon must.
bool IsSafeAgentField(const std::u16string& field)
{
    return std::none_of(field.begin(), field.end(),
                        [](char16_t c) { return c == u'|' || c == u'=' || c < 0x20 || c == 0x7f; });
}

// Succeeds only when every character exists in the code page. The conversion reports through lost
// when it had to substitute a character, and that counts as failure, because a changed billing
// code or name must not be sent. An empty text is a success with empty output.
bool ToAgentCodePage(const std::u16string& text, unsigned codePage, std::string& out)
{
    out.clear();
    if (text.empty())
        return true;
    BOOL lost = FALSE;
    const auto* wide = reinterpret_cast<LPCWSTR>(text.data());
    const int n = WideCharToMultiByte(codePage, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, &lost);
    if (n <= 0 || lost)
        return false;
    out.assign(static_cast<std::size_t>(n), '\0');
    return WideCharToMultiByte(codePage, 0, wide, static_cast<int>(text.size()), out.data(), n, nullptr, &lost) == n &&
           !lost;
}

// Rewrites a decimal string of any length in base 36. For "46" the first pass leaves quotient 1
// and remainder 10, giving 'a'; the second gives '1'; reversed, the result is "1a". Leading zeros
// vanish, and an input of zeros alone succeeds with an empty result. An empty input or a non-digit
// fails.
bool DecimalDigitsToBase36(const std::u16string& digits, std::u16string& out)
{
    out.clear();
    if (digits.empty())
        return false;
    // Base 10 in, base 36 out: repeated division of the digit string.
    std::vector<int> number;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        number.push_back(c - u'0');
    }
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::u16string reversed;
    while (std::any_of(number.begin(), number.end(), [](int d) { return d != 0; })) {
        int rest = 0;
        for (int& d : number) {
            // One step of long division. The remainder is at most 35, so v is at most 359 and v /
            // 36 at most 9: the quotient stays one decimal digit per cell and can replace the old
            // number in place.
            const int v = rest * 10 + d;
            d = v / 36;
            rest = v % 36;
        }
        reversed += static_cast<char16_t>(kDigits[rest]);
    }
    std::fill(number.begin(), number.end(), 0);
    // The remainders come out lowest digit first, so they are copied backwards.
    out.assign(reversed.rbegin(), reversed.rend());
    Wipe(reversed);
    return true;
}

COBCashAgent& COBCashAgent::Instance()
{
    static COBCashAgent agent;
    return agent;
}

// The environment may override the default wait, in milliseconds up to 600000. An empty, malformed
// or larger value falls back to kAgentWaitMs. It is read anew on each call.
std::uint32_t COBCashAgent::WaitMs()
{
    if (const char* set = std::getenv("OB2_CASH_AGENT_WAIT_MS"); set && *set) {
        std::uint64_t v = 0;
        if (ReadUnsigned(set, 600000, v))
            return static_cast<std::uint32_t>(v);
    }
    return kAgentWaitMs;
}

// Matches only when the key and its equals sign open the text, so a balance reply must begin with
// "CASH=". "RESULT=1x" reads as 1, while "RESULT=x" fails. On failure out keeps its former value,
// which callers use to keep the last good number.
bool COBCashAgent::ReadKeyedNumber(const std::string& text, const char* key, std::int32_t& out)
{
    const std::string prefix = std::string(key) + "=";
    if (text.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::size_t at = prefix.size();
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    std::int64_t v = 0;
    std::size_t digits = 0;
    // As "%d" reads: the digits up to the first other character.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        // The loop admits 2147483648 because its negative is the lowest 32-bit value; the check
        // after the loop refuses it when there was no minus sign.
        v = v * 10 + (text[at] - '0');
        if (v > 2147483648LL)
            return false;
    }
    if (digits == 0 || (!negative && v > 2147483647LL))
        return false;
    out = static_cast<std::int32_t>(negative ? -v : v);
    return true;
}

// Takes the order number out of a purchase message. For nation 0 the message is "number.extra":
// "123.abc" gives order 123 and extra "abc", and a message without a dot, or with a leading one,
// gives 0 and nothing. For other nations the whole message must be the number.
void COBCashAgent::SplitOrder(const std::u16string& message, int nation, std::uint32_t& order, std::u16string& extra)
{
    order = 0;
    extra.clear();
    std::u16string number = message;
    if (nation == 0) {
        const std::size_t dot = message.find(u'.');
        if (dot == std::u16string::npos || dot == 0)
            return;
        number = message.substr(0, dot);
        extra = message.substr(dot + 1);
    }
    std::uint64_t v = 0;
    std::string narrow;
    // A character outside ASCII becomes '?', which ReadUnsigned refuses; it cannot be cut down to
    // a byte that happens to look like a digit.
    for (char16_t c : number)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    if (!ReadUnsigned(narrow, 0xffffffffu, v)) {
        // The number and the extra text stand or fall together: a malformed or too large number
        // also drops the text already split off.
        extra.clear();
        return;
    }
    order = static_cast<std::uint32_t>(v);
}

// The clock for the keypad prefix and the keep-alive; m_tick replaces the system's tick count when
// it is set. Send measures its own limit with GetTickCount directly.
DWORD COBCashAgent::Tick() const { return m_tick ? m_tick() : GetTickCount(); }

// Drops the connection and everything learned over it. The event handles are owned here, so they
// are closed and nulled, and Send creates them again on demand. m_tick and m_changed are left in
// place.
void COBCashAgent::Reset()
{
    m_channel.Close();
    m_cash = 0;
    std::fill(std::begin(m_pending), std::end(m_pending), false);
    for (HANDLE& h : m_events) {
        if (h)
            CloseHandle(h);
        h = nullptr;
    }
    m_reply = {};
    m_replyCash = 0;
    m_coupons = {};
    m_keypad = {};
    m_lateProduct = 0;
}

// Connects if needed and then asks for the balance at once. RequestCash sees the channel open and
// goes straight to Send, so the two methods do not call each other endlessly. A first connection
// can therefore block for a whole balance exchange, and the state is tested again afterwards.
bool COBCashAgent::FindAgentWindow()
{
    if (m_channel.IsOpen())
        return true;
    if (!m_channel.Connect(kTitle))
        return false;
    LogInfo("[COBCashAgent] billing agent found");
    RequestCash();
    return m_channel.IsOpen();
}

// Reads all that has arrived and hands replies to OnCopyData; other frames are discarded. Only the
// first read may sleep, for firstWaitMs; the later ones just empty the channel. False means the
// connection is gone, true that nothing more is there now.
bool COBCashAgent::Drain(int firstWaitMs)
{
    int waitMs = firstWaitMs;
    for (;;) {
        platform::AgentFrame kind {};
        std::string bytes;
        const int got = m_channel.Receive(kind, bytes, waitMs);
        waitMs = 0;
        if (got < 0) {
            LogInfo("[COBCashAgent] the billing agent closed its connection");
            return false;
        }
        if (got == 0)
            return true;
        if (kind == platform::AgentFrame::kReply)
            OnCopyData(bytes);
        Wipe(bytes);
    }
}

// Sends one request and blocks, without running frames, until the agent acknowledges or refuses
// it. The reply proper is not awaited here: after kAcknowledged the caller must call Wait on the
// same slot. Acknowledgement and reply each get their own WaitMs, so together they can take twice
// that time.
COBCashAgent::ESent COBCashAgent::Send(ESlot slot, const std::string& request)
{
    if (!m_channel.IsOpen())
        return ESent::kRefused;
    // What came while nothing waited is dropped before the new request.
    if (!Drain(0))
        return ESent::kRefused;
    // An auto-reset event, initially unset, made once per slot and kept until Reset. Being named,
    // it is one the agent can signal from its own process.
    if (!m_events[slot])
        m_events[slot] = CreateEventW(nullptr, FALSE, FALSE, reinterpret_cast<LPCWSTR>(kReplyEvents[slot]));
    if (!m_events[slot])
        return ESent::kRefused;
    // Consumes a signal left over from an earlier request that timed out. This has to happen
    // before sending, since the agent may set the event at any moment afterwards, and clearing it
    // then would lose the real signal.
    WaitForSingleObject(m_events[slot], 0);
    if (!m_channel.Send(platform::AgentFrame::kRequest, request))
        return ESent::kRefused;
    // The acknowledgement is the answer of a synchronous call: it comes
    // first, and within the wait.
    const std::uint32_t limit = WaitMs();
    const DWORD start = GetTickCount();
    for (;;) {
        platform::AgentFrame kind {};
        std::string bytes;
        // Unsigned subtraction gives the right elapsed time even when the tick count wraps to zero
        // between the two readings.
        const DWORD spent = GetTickCount() - start;
        if (spent >= limit)
            return ESent::kRefused;
        const int got = m_channel.Receive(kind, bytes, static_cast<int>(limit - spent));
        if (got < 0)
            return ESent::kRefused;
        if (got == 0)
            continue;
        // A reply before the acknowledgement belongs to no request yet.
        if (kind == platform::AgentFrame::kReply)
            OnCopyData(bytes);
        if (kind == platform::AgentFrame::kAcknowledged)
            return ESent::kAcknowledged;
        if (kind == platform::AgentFrame::kRefused)
            return ESent::kRefused;
    }
}

// Runs client frames until the slot's event is set, the connection closes or WaitMs runs out. True
// needs both the signal and a live connection. The slot must have been prepared by a successful
// Send, which creates the event.
bool COBCashAgent::Wait(ESlot slot)
{
    // OnCopyData accepts a reply only for a pending slot, so the flag has to be up before the
    // first Drain and down again once the wait is over.
    m_pending[slot] = true;
    HANDLE event = m_events[slot];
    bool gone = false;
    const bool signalled = RunCashWait(
        [&] {
            // The event first: a reply sent before it was set is then read
            // below, before the wait ends.
            const bool set = WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
            gone = !Drain(set ? 0 : kPollMs);
            return set || gone;
        },
        WaitMs(), kAgentFrames, nullptr);
    m_pending[slot] = false;
    return signalled && !gone;
}

// Replies carry no mark of the request they answer; the pending flags alone decide which reader
// gets them. A reply that comes while nothing is pending is dropped, except that after a timed-out
// purchase the first such reply is logged with its result.
void COBCashAgent::OnCopyData(const std::string& reply)
{
    const bool any = std::any_of(std::begin(m_pending), std::end(m_pending), [](bool p) { return p; });
    if (!any) {
        if (m_lateProduct != 0) {
            // The payment may have been taken though the wait ran out.
            std::int32_t result = 0;
            // Every field is tried; those with another key leave result alone, so it stays 0 if
            // the reply holds no RESULT.
            for (const std::string& f : Fields(reply))
                ReadKeyedNumber(f, "RESULT", result);
            LogError("[COBCashAgent] purchase of product %d answered after the time-out: result %d", m_lateProduct,
                     result);
            // Cleared so that only one reply is attributed to the timed-out purchase. This path
            // only logs: no order report is sent and the balance is not changed.
            m_lateProduct = 0;
        }
        return;
    }
    if (reply.size() > kLongestReply && !m_pending[kCoupons]) {
        LogError("[COBCashAgent] a reply of %zu bytes ignored", reply.size());
        return;
    }
    if (m_pending[kBalance]) {
        std::int32_t cash = 0;
        // A reply that does not parse leaves the last known balance standing.
        if (ReadKeyedNumber(reply, "CASH", cash))
            m_cash = cash;
    }
    if (m_pending[kPurchase] || m_pending[kGift])
        ReadPurchaseReply(reply);
    if (m_pending[kCoupons])
        ReadCouponReply(reply);
    if (m_pending[kKeypad]) {
        // Only the part before the first bar is the verdict text; without a bar it is the whole
        // reply. Status 1 marks that an answer came, even if the text is empty.
        std::string first = reply.substr(0, reply.find('|'));
        m_keypad.reply = FromAgent(first);
        m_keypad.status = 1;
        Wipe(first);
    }
}

// Serves purchases and gifts alike. "RESULT=1|RETMSG=123|CASH=500" sets result 1, message "123"
// and both cash values to 500. Keys may come in any order, unknown ones are skipped, and a
// repeated key overwrites the earlier value.
void COBCashAgent::ReadPurchaseReply(const std::string& reply)
{
    for (const std::string& item : Fields(reply)) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        const std::string key = item.substr(0, eq);
        std::int32_t v = 0;
        if (key == "RESULT") {
            if (ReadKeyedNumber(item, "RESULT", v))
                m_reply.result = static_cast<std::uint32_t>(v);
        } else if (key == "RETMSG") {
            // Only the first equals sign splits the item, so the message itself may contain more
            // of them.
            m_reply.message = FromAgent(item.substr(eq + 1));
        } else if (key == "CASH") {
            if (ReadKeyedNumber(item, "CASH", v)) {
                m_replyCash = v;
                m_cash = v;
            }
        }
    }
}

// The layout is result, count, then five fields per coupon. The whole reply is first kept as the
// message, so a reply that is no list, or has another result than kValid, can still be shown as
// text.
void COBCashAgent::ReadCouponReply(const std::string& reply)
{
    m_coupons.message = FromAgent(reply);
    const std::vector<std::string> f = Fields(reply);
    std::uint64_t v = 0;
    if (!ReadUnsigned(f[0], 0xffffffffu, v))
        return;
    m_coupons.result = static_cast<std::uint32_t>(v);
    if (m_coupons.result != SCouponList::kValid)
        return;
    // The count is the agent's own figure and is not compared with the number of coupons read
    // below.
    if (f.size() > 1 && ReadUnsigned(f[1], 0xffffffffu, v))
        m_coupons.count = static_cast<std::uint32_t>(v);
    // Five fields a coupon, as many whole coupons as the reply holds.
    for (std::size_t at = 2; at + 5 <= f.size(); at += 5) {
        std::uint64_t number = 0;
        if (!ReadUnsigned(f[at], 0x7fffffff, number))
            continue;
        // The coupon's number is the key and also the first of its five texts. A number that
        // occurs twice appends five more texts to the same entry.
        std::vector<std::u16string>& texts = m_coupons.coupons[static_cast<long>(number)];
        for (std::size_t k = 0; k < 5; ++k)
            texts.push_back(FromAgent(f[at + k]));
    }
}

void COBCashAgent::RefreshCashTexts()
{
    if (m_changed)
        m_changed(m_cash);
}

// Asks the agent for a fresh balance. Without a connection FindAgentWindow makes one and comes
// back here itself, so nothing more is asked in that case. After a refusal or time-out the old
// balance is returned, and the texts are refreshed all the same.
std::int32_t COBCashAgent::RequestCash()
{
    if (!m_channel.IsOpen()) {
        FindAgentWindow();
        return m_cash;
    }
    if (Send(kBalance, kBalanceRequest) == ESent::kAcknowledged)
        Wait(kBalance);
    RefreshCashTexts();
    return m_cash;
}

// Returns the cached balance; it asks the agent only when it first has to connect.
std::int32_t COBCashAgent::GetCash()
{
    if (!m_channel.IsOpen())
        FindAgentWindow();
    return m_cash;
}

SCashPurchaseResult COBCashAgent::Buy(std::int32_t productId, int category, const std::u16string& billingCode,
                                      std::uint32_t team, const std::u16string& coupon, CPane* pane)
{
    // The wait below runs client frames, during which the pane may be closed; this reference keeps
    // the object alive until the report is sent.
    ZRef<CPane> keep(pane);
    m_reply = {};
    m_replyCash = 0;
    if (const OBItemInfo* product = CShop::GetInstance()->FindItemInfo(productId)) {
        m_reply.message = CashConflictRefusal(static_cast<std::uint32_t>(product->itemCode));
        if (!m_reply.message.empty())
            return m_reply;
    }
    // A purchase is never carried on after a fresh connection: this call connects and asks the
    // user to try again, and the next one sends.
    if (!m_channel.IsOpen()) {
        m_reply.message = Localized(kTryLater);
        FindAgentWindow();
        return m_reply;
    }
    std::string code, couponText;
    const unsigned cp = CodePage();
    // The request stays empty if any field fails its check or conversion, and the test below
    // treats that like one that is too long. The limit counts one byte beyond the text.
    std::string request;
    if (IsSafeAgentField(billingCode) && IsSafeAgentField(coupon) && ToAgentCodePage(billingCode, cp, code) &&
        ToAgentCodePage(coupon, cp, couponText))
        request = std::string(kPurchaseRequest) + "=" + code + "|" + std::to_string(static_cast<std::int32_t>(team)) +
                  "|" + couponText + "|" + std::to_string(category);
    if (request.empty() || request.size() + 1 > kAgentRequestBytes) {
        LogError("[COBCashAgent] purchase of product %d refused: a field the agent cannot carry", productId);
        m_reply.message = Localized(kBuyCallFailed);
        return m_reply;
    }
    CCashWaitBox box(kCashBuyingText);
    const ESent sent = Send(kPurchase, request);
    if (sent == ESent::kAcknowledged) {
        // False covers both a time-out and a closed connection. The reply may already have been
        // read before the connection closed, so result goes back to 0; otherwise the report below
        // could go out along with a failure message.
        if (!Wait(kPurchase)) {
            m_lateProduct = productId;
            LogError("[COBCashAgent] purchase of product %d: no answer within %u ms", productId, WaitMs());
            m_reply.result = 0;
            m_reply.message = Localized(kBuyTimeout);
        }
    } else {
        m_reply.message = Localized(kBuyCallFailed);
    }
    box.Close();
    ReplaceCashBlanks(m_reply.message);
    RefreshCashTexts();
    // Only result 1 is reported to the server. The message then holds the order number, which
    // SplitOrder takes apart according to the nation.
    if (m_reply.result == 1) {
        std::uint32_t order = 0;
        std::u16string extra;
        SplitOrder(m_reply.message, GetNationCode(), order, extra);
        SendCashPurchaseReport(productId, team, order, extra, keep.get());
    }
    m_reply.value = static_cast<std::uint32_t>(m_replyCash);
    return m_reply;
}

// Follows the same course as Buy with sender and two more texts in the request and its own size
// limit. It makes no conflict check, and a time-out does not set m_lateProduct.
SCashPurchaseResult COBCashAgent::Gift(std::int32_t productId, int category, const std::u16string& billingCode,
                                       std::uint32_t recipient, const std::u16string& senderName,
                                       const std::u16string& first, const std::u16string& second, CPane* pane)
{
    ZRef<CPane> keep(pane);
    m_reply = {};
    m_replyCash = 0;
    if (!m_channel.IsOpen()) {
        m_reply.message = Localized(kTryLater);
        FindAgentWindow();
        return m_reply;
    }
    const unsigned cp = CodePage();
    std::string code, sender, one, two, request;
    if (IsSafeAgentField(billingCode) && IsSafeAgentField(senderName) && IsSafeAgentField(first) &&
        IsSafeAgentField(second) && ToAgentCodePage(billingCode, cp, code) && ToAgentCodePage(senderName, cp, sender) &&
        ToAgentCodePage(first, cp, one) && ToAgentCodePage(second, cp, two))
        request = std::string(kGiftRequest) + "=" + code + "|" + std::to_string(static_cast<std::int32_t>(recipient)) +
                  "|" + sender + "|" + one + "|" + two + "|" + std::to_string(category);
    if (request.empty() || request.size() + 1 > kAgentGiftRequestBytes) {
        LogError("[COBCashAgent] gift of product %d refused: a field the agent cannot carry", productId);
        m_reply.message = Localized(kGiftCallFailed);
        return m_reply;
    }
    CCashWaitBox box(kCashGivingText);
    const ESent sent = Send(kGift, request);
    bool answered = false;
    if (sent == ESent::kAcknowledged) {
        answered = Wait(kGift);
        if (!answered) {
            LogError("[COBCashAgent] gift of product %d: no answer within %u ms", productId, WaitMs());
            m_reply.message = Localized(kGiftTimeout);
        }
    } else {
        m_reply.message = Localized(kGiftCallFailed);
    }
    box.Close();
    // The pane is closed whatever the outcome, unless it lost its parent while the wait ran
    // frames.
    if (keep && keep->GetParent())
        keep->Close();
    ReplaceCashBlanks(m_reply.message);
    RefreshCashTexts();
    // A time-out or a refused call sends no report to the server.
    if (answered) {
        CSendPacket report(kGiftReport);
        report.WriteU32(recipient);
        report.WriteU8(0);
        SendCashMessage(kGiftReport, report);
    }
    m_reply.value = static_cast<std::uint32_t>(m_replyCash);
    return m_reply;
}

SCouponList COBCashAgent::QueryCoupons(const std::u16string& billingCode)
{
    m_coupons = {};
    // Unlike Buy, the coupon queries go on in the same call when a fresh connection succeeds.
    if (!m_channel.IsOpen() && !FindAgentWindow()) {
        m_coupons.message = Localized(kBuyCallFailed);
        return m_coupons;
    }
    std::string code;
    // The 2 stands for the equals sign and the one byte the limit counts beyond the text.
    if (!IsSafeAgentField(billingCode) || !ToAgentCodePage(billingCode, CodePage(), code) ||
        std::strlen(kCouponRequest) + 2 + code.size() > kAgentRequestBytes) {
        m_coupons.message = Localized(kBuyCallFailed);
        return m_coupons;
    }
    CCashWaitBox box(kCashLookingUpText);
    if (Send(kCoupons, std::string(kCouponRequest) + "=" + code) == ESent::kAcknowledged) {
        if (!Wait(kCoupons)) {
            // Clears anything a reply may have filled in before the connection closed, so that a
            // failed query does not return a partial list.
            m_coupons = {};
            m_coupons.message = Localized(kBuyTimeout);
        }
    } else {
        m_coupons.message = Localized(kBuyCallFailed);
    }
    box.Close();
    ReplaceCashBlanks(m_coupons.message);
    return m_coupons;
}

// Uses the same slot and reply reader as QueryCoupons, with a fixed word in place of the billing
// code, and shows no wait box.
SCouponList COBCashAgent::ListCoupons()
{
    m_coupons = {};
    if (!m_channel.IsOpen() && !FindAgentWindow()) {
        m_coupons.message = Localized(kListCallFailed);
        return m_coupons;
    }
    if (Send(kCoupons, std::string(kCouponRequest) + "=COUPONLIST") == ESent::kAcknowledged) {
        if (!Wait(kCoupons)) {
            m_coupons = {};
            m_coupons.message = Localized(kListTimeout);
        }
    } else {
        m_coupons.message = Localized(kListCallFailed);
    }
    ReplaceCashBlanks(m_coupons.message);
    return m_coupons;
}

// Sends a keypad entry and returns the agent's verdict. Status 1 means answered and 2 acknowledged
// but not answered; in other cases the default verdict comes back. The intermediate strings are
// wiped as soon as each has served.
SKeypadVerdict COBCashAgent::SendKeypadEntry(const std::u16string& entry)
{
    m_keypad = {};
    if (!m_channel.IsOpen() && !FindAgentWindow())
        return m_keypad;
    // "%02d%s" of the tick count and the entry, digit by digit in base 36:
    // the number has no width limit.
    const unsigned two = static_cast<unsigned>(Tick() % 100);
    std::u16string decimal;
    decimal += static_cast<char16_t>(u'0' + two / 10);
    decimal += static_cast<char16_t>(u'0' + two % 10);
    decimal += entry;
    std::u16string encoded;
    const bool digits = DecimalDigitsToBase36(decimal, encoded);
    Wipe(decimal);
    if (!digits)
        return m_keypad;
    std::string request = std::string(kKeypadRequest) + "=";
    for (char16_t c : encoded)
        request += static_cast<char>(c);
    Wipe(encoded);
    const ESent sent = request.size() + 1 > kAgentRequestBytes ? ESent::kUnsafe : Send(kKeypad, request);
    Wipe(request);
    if (sent != ESent::kAcknowledged)
        return m_keypad;
    if (!Wait(kKeypad)) {
        m_keypad = {};
        m_keypad.status = 2;
    }
    // The copy is taken before the member is wiped, so the agent's reply does not stay in this
    // long-lived object; the caller holds the remaining copy.
    SKeypadVerdict out = m_keypad;
    Wipe(m_keypad.reply);
    m_keypad = {};
    return out;
}

// Hands the screen to the agent's window and blocks, still running frames, until it is done.
// Without a connection it only connects and returns. Whatever is changed on the way in, the
// drawing mode, taskbar state and window order, has to be put back on every path below.
void COBCashAgent::ShowAgentWindow()
{
    if (!m_channel.IsOpen()) {
        FindAgentWindow();
        return;
    }
    // The picture stays as it is (no rendering below) and input goes to
    // the agent's window: the bridge's external-window mode makes the client
    // window drop input and suspends the engine's drawing.
    CGWCSystem* bridge = CGWCSystem::GetInstance();
    if (bridge)
        bridge->BeginClientDrawing(kChargeWindowDrawingMode);
    // The agent's window comes up over the client: the client window goes to
    // the bottom, and a full-screen client lets the taskbar show meanwhile.
    CClientApp* app = GetClientApp();
    HWND window = app ? app->MainWindow() : nullptr;
    const bool fullScreen = window && IsWindowFullscreen(window);
    APPBARDATA taskbar {sizeof(APPBARDATA)};
    // The state is saved before any change and written back at the end in every case; for a
    // windowed client that simply sets the same state again.
    const LPARAM savedTaskbar = LPARAM(SHAppBarMessage(ABM_GETSTATE, &taskbar));
    if (fullScreen) {
        taskbar.lParam = 0;
        SHAppBarMessage(ABM_SETSTATE, &taskbar);
    }
    if (window)
        SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Opens but does not create the event: if no such event exists, the wait is skipped and the
    // code goes straight to restoring the window.
    HANDLE show = OpenEventW(EVENT_MODIFY_STATE, FALSE, reinterpret_cast<LPCWSTR>(kShowWindowEvent));
    if (show) {
        // Created before the agent is told to show its window, so that even an immediate return
        // signal finds an event to set.
        HANDLE back = CreateEventW(nullptr, FALSE, FALSE, reinterpret_cast<LPCWSTR>(kWindowReturnEvent));
        SetEvent(show);
        CloseHandle(show);
        HANDLE quit = app ? app->QuitEvent() : nullptr;
        DWORD lastAlive = Tick();
        LogInfo("[COBCashAgent] charge window shown");
        // No limit of time: the agent's return signal, its connection
        // closing or the client's quit ends it.
        RunCashWait(
            [&] {
                if (back && WaitForSingleObject(back, 0) == WAIT_OBJECT_0)
                    return true;
                if (quit && WaitForSingleObject(quit, 0) == WAIT_OBJECT_0)
                    return true;
                // Also paces the loop, sleeping up to kPollMs on the channel. No slot is pending
                // for this wait, so replies that arrive are not taken for answers.
                if (!Drain(kPollMs))
                    return true;
                // Keeps the server connection alive during a wait with no time limit. The unsigned
                // difference holds when the tick count wraps.
                if (Tick() - lastAlive >= kAgentKeepAliveMs) {
                    lastAlive = Tick();
                    CSendPacket alive(kKeepAlive);
                    alive.WriteU32(static_cast<std::uint32_t>(lastAlive - 500));
                    SendCashMessage(kKeepAlive, alive);
                }
                return false;
            },
            0xffffffffu, kChargeWindowFrames, nullptr);
        if (back)
            CloseHandle(back);
        LogInfo("[COBCashAgent] charge window ended");
    }
    taskbar.lParam = savedTaskbar;
    SHAppBarMessage(ABM_SETSTATE, &taskbar);
    // Here SWP_NOACTIVATE is left out, unlike on the way down, so the client window also becomes
    // active again. A full-screen client returns to the topmost layer.
    if (window)
        SetWindowPos(window, fullScreen ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (bridge)
        bridge->EndClientDrawing();
    // The balance may have changed while the charge window was up, so it is asked for again, which
    // also refreshes the shown texts.
    RequestCash();
}
