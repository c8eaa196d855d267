// The server cash service's requests and their answers.
#include "tools/testserver/shop/cashmessages.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/login/loginroad.h"

#include <algorithm>
#include <array>
#include <memory>

namespace ob2test {

namespace {

constexpr std::uint16_t kBalance = 207, kBuy = 208, kGift = 209, kCoupons = 210;
constexpr std::uint16_t kBalanceAnswer = 256, kBuyAnswer = 254, kGiftAnswer = 255, kCouponAnswer = 257;
// Both ids have other users: 86 is told apart by its first field byte, and 136 is passed on after
// it is noted.
constexpr std::uint16_t kReport = 86, kGiftNotice = 136;

// A count-based product's units come into the pool (89/10): counted into
// its held entry, or into a new one in the next free slot.
void AddPoolEntry(CashService& s, std::uint32_t product, std::vector<OutMessage>& out, std::string& what)
{
    // With no held items, or a product that is not count-based, out and what stay as they were.
    // PoolUpdateOfLpPurchase reads the empty out as "no update".
    const HeldItems::Product* p = s.held ? CountedProduct(*s.held, product) : nullptr;
    if (p)
        out.push_back(AddHeldUnits(*s.held, p->itemCode, p->quantity, what));
}

// Whether an answer is an accepted LP purchase's 85 {2, code, result > 0}.
bool IsAcceptedLpPurchase(const OutMessage& a)
{
    const Bytes& p = a.payload;
    // The id takes 2 bytes, the sub-code 1, the code 4 and the result 4, so 11 bytes must be there
    // before any is indexed.
    if (p.size() < 11 || (p[0] | p[1] << 8) != 85 || p[2] != 2)
        return false;
    // The top byte is widened to unsigned before the shift, which keeps it out of an int's sign
    // bit. The cast back makes ff ff ff ff read as -1, which is not an accepted result.
    const auto result = static_cast<std::int32_t>(p[7] | p[8] << 8 | p[9] << 16 | static_cast<std::uint32_t>(p[10]) << 24);
    return result > 0;
}

}  // namespace

CashService SampleCashService()
{
    CashService s;
    s.coupons.push_back({{u"501", u"천 캐쉬 쿠폰", u"MT", u"1000", u"20270103000000"}});
    s.coupons.push_back({{u"502", u"십 퍼센트 쿠폰", u"PC", u"10", u"20271231000000"}});
    return s;
}

CashService AccountCashService(const Account& a, std::shared_ptr<HeldItems> held)
{
    // An account with its own cash data starts from an empty coupon list, so the sample's coupons
    // never mix with its own.
    CashService s = a.cash.given ? CashService {} : SampleCashService();
    // Set before the early return, so the sample service gets a pool to count into as well.
    s.held = held ? std::move(held) : MakeHeldItems(a);
    if (!a.cash.given)
        return s;
    s.balance = a.cash.balance;
    for (const auto& t : a.cash.coupons) {
        CashCoupon c;
        for (int i = 0; i < 5; ++i) c.texts[i] = t[i];
        s.coupons.push_back(c);
    }
    return s;
}

// A filled what tells WithCashMessages that the message was taken here, even when no answer is
// returned. The caller passes it in empty; a malformed request fills it too, so it is logged and
// not handed to the inner road.
std::vector<OutMessage> AnswerCashMessage(const InMessage& m, CashService& s, std::string& what)
{
    std::vector<OutMessage> out;
    Reader r(m.fields);
    switch (m.id) {
    case kBalance:
        // Recorded before the fields are read, so malformed requests show up in received as well.
        s.received.push_back(m.id);
        out.push_back(OutMessage::Make(kBalanceAnswer, Writer().U32(static_cast<std::uint32_t>(s.balance)).bytes()));
        what = "balance " + std::to_string(s.balance) + ", answer 256";
        break;
    case kBuy: {
        s.received.push_back(m.id);
        std::uint32_t product = 0, team = 0, coupon = 0;
        // The reads stop at the first missing field, and AtEnd also turns away a body with bytes
        // left over.
        if (!r.U32(product) || !r.U32(team) || !r.U32(coupon) || !r.AtEnd()) {
            what = "purchase: malformed";
            break;
        }
        // Taken after the check, so a malformed purchase uses up no order number: the first good
        // one gets 1001, the next 1002.
        const std::uint32_t order = s.nextOrder++;
        out.push_back(OutMessage::Make(
            kBuyAnswer, Writer().U8(0).U32(static_cast<std::uint32_t>(s.balance)).U32(order).bytes()));
        what = "purchase of product " + std::to_string(product) + " with coupon " + std::to_string(coupon) +
               ", order " + std::to_string(order) + ", answer 254";
        break;
    }
    case kGift: {
        s.received.push_back(m.id);
        std::uint32_t product = 0, recipient = 0, n2 = 0, n3 = 0, team = 0;
        std::u16string sender, first, second;
        // The team follows a string of variable length, so its offset depends on the sender and
        // the fields must be read in this order.
        if (!r.U32(product) || !r.U32(recipient) || !r.U32(n2) || !r.U32(n3) || !r.Str(sender) || !r.U32(team) ||
            !r.Str(first) || !r.Str(second) || !r.AtEnd()) {
            what = "gift: malformed";
            break;
        }
        out.push_back(OutMessage::Make(kGiftAnswer, Writer().U8(0).U32(static_cast<std::uint32_t>(s.balance)).bytes()));
        what = "gift of product " + std::to_string(product) + " to " + std::to_string(recipient) + ", answer 255";
        break;
    }
    case kCoupons: {
        s.received.push_back(m.id);
        Writer w;
        // The count must match the loop below, since the strings follow with nothing to mark where
        // one coupon ends: two coupons are ten strings.
        w.U32(1000).Str(u"").U32(static_cast<std::uint32_t>(s.coupons.size()));
        for (const CashCoupon& c : s.coupons)
            for (const std::u16string& t : c.texts) w.Str(t);
        out.push_back(OutMessage::Make(kCouponAnswer, w.bytes()));
        what = std::to_string(s.coupons.size()) + " coupons, answer 257";
        break;
    }
    case kReport: {
        // Only the server cash service's report (kind 1); the shop's LP and
        // GP purchases are another module's.
        std::uint8_t kind = 0;
        std::uint32_t product = 0, one = 0, team = 0, order = 0;
        std::u16string text;
        // Another kind leaves before anything is recorded or what is filled, which is how an LP
        // purchase gets through to the inner road.
        if (!r.U8(kind) || kind != 1)
            break;
        s.received.push_back(m.id);
        if (!r.U32(product) || !r.U32(one) || !r.U32(team) || !r.U32(order) || !r.Str(text) || !r.AtEnd()) {
            what = "purchase report: malformed";
            break;
        }
        // Set before the pool entry is added, because that step appends its own text to what.
        what = "purchase report of product " + std::to_string(product) + ", order " + std::to_string(order) +
               ", answer 85";
        AddPoolEntry(s, product, out, what);
        out.push_back(MakePurchaseResult(2, product, 1, {0, 0, 0, 0}));
        break;
    }
    case kGiftNotice:
        // No answer is made; the text in what marks the notice as seen, and WithCashMessages still
        // passes it on.
        s.received.push_back(m.id);
        what = "gift notice";
        break;
    default: break;
    }
    return out;
}

// Nothing goes into received here. The units are counted in at once, so call it after the purchase
// has been accepted, and once for each.
std::vector<OutMessage> PoolUpdateOfLpPurchase(const InMessage& m, CashService& s, std::string& what)
{
    std::vector<OutMessage> out;
    if (m.id != kReport)
        return out;
    Reader r(m.fields);
    std::uint8_t kind = 0;
    std::uint32_t product = 0, category = 0, count = 0, coupon = 0;
    if (!r.U8(kind) || kind != 2 || !r.U32(product) || !r.U32(category) || !r.U32(count) || !r.U32(coupon) ||
        !r.AtEnd())
        return out;
    AddPoolEntry(s, product, out, what);
    // The pool text is already in what and begins with "; item", so the product is put in front of
    // it. With no update what stays as it came.
    if (!out.empty())
        what = "LP purchase of product " + std::to_string(product) + what;
    return out;
}

Responder WithCashMessages(Responder inner, CashService start)
{
    // Copies of the returned responder share this one service, so balance, order numbers and pool
    // stay common to them.
    return WithCashMessages(std::move(inner), std::make_shared<CashService>(std::move(start)));
}

Responder WithCashBalance(Responder inner, std::shared_ptr<CashService> service)
{
    // The captured pointer keeps the service alive as long as the responder and lets it change the
    // state that the channel server's responder also uses.
    return [inner = std::move(inner), service](const InMessage& m, const std::function<void(const std::string&)>& log) {
        if (m.id != kBalance)
            return inner ? inner(m, log) : std::vector<Answer> {};
        std::string what;
        std::vector<Answer> out;
        for (OutMessage& a : AnswerCashMessage(m, *service, what)) out.push_back({std::move(a)});
        log("[cash] message " + std::to_string(m.id) + " on the login server: " + what);
        return out;
    };
}

Responder WithCashMessages(Responder inner, std::shared_ptr<CashService> service)
{
    return [inner = std::move(inner), service](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::string what;
        // Tried first for each message. For an LP purchase it changes nothing and leaves what
        // empty, which the test below depends on.
        std::vector<OutMessage> answers = AnswerCashMessage(m, *service, what);
        // 136 is also the lobby's gift poll: noted here, answered there.
        // The shop's LP purchase is answered (85) by the road inside; an
        // accepted one of a count-based product gets its pool update
        // (89/10) ahead of that answer.
        if (what.empty() && m.id == kReport && !m.fields.empty() && m.fields[0] == 2) {
            // The inner road decides first; counting the units before its answer would leave a
            // refused purchase in the pool.
            std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
            // This iterator points into out, so out must not change until the insert below; the
            // update is gathered in a separate vector.
            auto answer = std::find_if(out.begin(), out.end(), [](const Answer& a) { return IsAcceptedLpPurchase(a.message); });
            if (answer == out.end())
                return out;
            std::vector<OutMessage> pool = PoolUpdateOfLpPurchase(m, *service, what);
            if (pool.empty())
                return out;
            log("[cash] message 86: " + what);
            std::vector<Answer> ahead;
            for (OutMessage& a : pool) ahead.push_back({std::move(a)});
            // Placed right before the 85 while the other answers keep their order: 85, 99 becomes
            // 89, 85, 99.
            out.insert(answer, ahead.begin(), ahead.end());
            return out;
        }
        // This branch does not return, so the notice reaches the inner road at the end.
        if (!what.empty() && m.id == kGiftNotice) {
            log("[cash] message 136 noted");
        } else if (!what.empty()) {
            log("[cash] message " + std::to_string(m.id) + ": " + what);
            std::vector<Answer> out;
            for (OutMessage& a : answers) out.push_back({std::move(a)});
            // Returned even when empty: a malformed cash request ends here without asking the
            // inner road.
            return out;
        }
        return inner ? inner(m, log) : std::vector<Answer> {};
    };
}

}  // namespace ob2test
