// The server cash service's requests and their answers.
#include "tools/testserver/cashmessages.h"

#include "tools/testserver/fieldreader.h"
#include "tools/testserver/lobbymessages.h"
#include "tools/testserver/loginroad.h"

#include <algorithm>
#include <array>
#include <memory>

namespace ob2test {

namespace {

constexpr std::uint16_t kBalance = 207, kBuy = 208, kGift = 209, kCoupons = 210;
constexpr std::uint16_t kBalanceAnswer = 256, kBuyAnswer = 254, kGiftAnswer = 255, kCouponAnswer = 257;
constexpr std::uint16_t kReport = 86, kGiftNotice = 136;

// A count-based product not yet held comes into the pool (89/10): an
// in-use entry of its units in the next free slot.
void AddPoolEntry(CashService& s, std::uint32_t product, std::vector<OutMessage>& out, std::string& what)
{
    for (const CashService::Product& p : s.products) {
        if (p.id != product || p.quantity == 0 ||
            std::find(s.heldCodes.begin(), s.heldCodes.end(), p.itemCode) != s.heldCodes.end())
            continue;
        Writer entry;
        entry.U32(p.itemCode).U16(s.nextSlot).U16(0).U32(p.itemCode);
        entry.Raw(Bytes(16, 0));
        for (std::uint16_t v : std::array<std::uint16_t, 8> {2030, 12, 2, 31, 23, 59, 59, 0}) entry.U16(v);
        entry.U32(p.quantity);
        out.push_back(MakeItemUse({0, 0, 0, 0}, 10, entry.bytes()));
        s.heldCodes.push_back(p.itemCode);
        what += "; item " + std::to_string(p.itemCode) + " x" + std::to_string(p.quantity) + " into slot " +
                std::to_string(s.nextSlot) + " (89/10)";
        ++s.nextSlot;
    }
}

}  // namespace

CashService SampleCashService()
{
    CashService s;
    s.coupons.push_back({{u"501", u"천 캐쉬 쿠폰", u"MT", u"1000", u"20270103000000"}});
    s.coupons.push_back({{u"502", u"십 퍼센트 쿠폰", u"PC", u"10", u"20271231000000"}});
    return s;
}

CashService AccountCashService(const Account& a)
{
    CashService s = a.cash.given ? CashService {} : SampleCashService();
    for (const CatalogueProduct& p : a.products)
        if (p.currency == u'C' || p.currency == u'L')
            s.products.push_back({p.id, p.itemCode, p.quantity});
    for (const AccountInUseItem& i : a.inUse) {
        s.heldCodes.push_back(i.itemCode);
        s.nextSlot = std::max<std::uint16_t>(s.nextSlot, static_cast<std::uint16_t>(i.slot + 1));
    }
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

std::vector<OutMessage> AnswerCashMessage(const InMessage& m, CashService& s, std::string& what)
{
    std::vector<OutMessage> out;
    Reader r(m.fields);
    switch (m.id) {
    case kBalance:
        s.received.push_back(m.id);
        out.push_back(OutMessage::Make(kBalanceAnswer, Writer().U32(static_cast<std::uint32_t>(s.balance)).bytes()));
        what = "balance " + std::to_string(s.balance) + ", answer 256";
        break;
    case kBuy: {
        s.received.push_back(m.id);
        std::uint32_t product = 0, team = 0, coupon = 0;
        if (!r.U32(product) || !r.U32(team) || !r.U32(coupon) || !r.AtEnd()) {
            what = "purchase: malformed";
            break;
        }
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
        if (!r.U8(kind) || kind != 1)
            break;
        s.received.push_back(m.id);
        if (!r.U32(product) || !r.U32(one) || !r.U32(team) || !r.U32(order) || !r.Str(text) || !r.AtEnd()) {
            what = "purchase report: malformed";
            break;
        }
        out.push_back(MakePurchaseResult(2, product, 1, {0, 0, 0, 0}));
        what = "purchase report of product " + std::to_string(product) + ", order " + std::to_string(order) +
               ", answer 85";
        AddPoolEntry(s, product, out, what);
        break;
    }
    case kGiftNotice:
        s.received.push_back(m.id);
        what = "gift notice";
        break;
    default: break;
    }
    return out;
}

std::vector<OutMessage> PoolUpdateAfterLpPurchase(const InMessage& m, CashService& s, std::string& what)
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
    if (!out.empty())
        what = "LP purchase of product " + std::to_string(product) + what;
    return out;
}

Responder WithCashMessages(Responder inner, CashService start)
{
    auto service = std::make_shared<CashService>(std::move(start));
    return [inner = std::move(inner), service](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::string what;
        std::vector<OutMessage> answers = AnswerCashMessage(m, *service, what);
        // 136 is also the lobby's gift poll: noted here, answered there.
        // The shop's LP purchase is answered (85) by the road inside; a
        // count-based product then comes into the pool (89/10) after it.
        if (what.empty()) {
            std::vector<OutMessage> pool = PoolUpdateAfterLpPurchase(m, *service, what);
            if (!pool.empty()) {
                std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
                log("[cash] message 86: " + what);
                for (OutMessage& a : pool) out.push_back({std::move(a)});
                return out;
            }
        }
        if (!what.empty() && m.id == kGiftNotice) {
            log("[cash] message 136 noted");
        } else if (!what.empty()) {
            log("[cash] message " + std::to_string(m.id) + ": " + what);
            std::vector<Answer> out;
            for (OutMessage& a : answers) out.push_back({std::move(a)});
            return out;
        }
        return inner ? inner(m, log) : std::vector<Answer> {};
    };
}

}  // namespace ob2test
