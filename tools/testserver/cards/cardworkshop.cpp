// The card workshop's server side: selling, recycling and strengthening.
#include "tools/testserver/cards/cardworkshop.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/lobby/mainbarmessages.h"
#include "tools/testserver/core/pushmessages.h"

#include <algorithm>

namespace ob2test {

namespace {

// The strengthened card keeps the target's id; below this grade index a
// strengthening succeeds, from it on it fails (protected from index 8).
constexpr std::uint8_t kFailFromGrade = 6, kProtectedFromGrade = 8;
// A protection coupon saves a failed card up to this grade index (+6).
constexpr std::uint8_t kCouponUpToGrade = 5;
// The recycled card's id range and player.
constexpr std::uint32_t kRecycledFirstId = 51100, kRecycledPlayer = 1008;

// Reads the id first and the serial second, the order in which the workshop's messages carry a
// card. A short body can leave `id` filled and `serial` not, so callers drop the whole request on
// false.
bool Serial(Reader& r, std::uint32_t& id, std::uint32_t& serial) { return r.U32(id) && r.U32(serial); }

// Matches on id and serial together, so a card sharing only one of them stays. Erasing shifts the
// later records of the vector: a CardRecord pointer taken before this call must be looked up again
// after it.
void Remove(CardScreenState& s, std::uint32_t id, std::uint32_t serial)
{
    std::erase_if(s.cards, [&](const CardRecord& c) { return c.id == id && c.serial == serial; });
}

// The protection coupon a failure names: the first held, else the first
// the catalogue sells with a use count; 0 for none.
std::uint32_t CouponToName(CardScreenState& s)
{
    // Without shared items there is neither a held coupon nor a catalogue to look in, so a failure
    // takes effect at once instead of waiting on a 93.
    if (!s.held)
        return 0;
    if (const std::uint32_t held = FirstHeld(*s.held, IsProtectionCoupon))
        return held;
    // What is named is the item code, not the code of the product that sells it: product 440601
    // selling item 440600 yields 440600, the code the 93 must repeat and the held items are
    // counted under.
    for (const HeldItems::Product& p : s.held->products)
        if (p.onSale && IsProtectionCoupon(p.itemCode))
            return p.itemCode;
    return 0;
}

// 93 {coupon, request byte, card serial}: the failure settled, with or
// without a coupon.
std::vector<Answer> SettleFailure(CardScreenState& s, const InMessage& m,
                                  const std::function<void(const std::string&)>& log)
{
    // An empty list means the message was taken and gets no answer.
    std::vector<Answer> out;
    Reader r(m.fields);
    std::uint32_t coupon = 0;
    std::uint8_t byte = 0;
    std::uint32_t low = 0, high = 0;
    // The body must be exactly 13 bytes: coupon, byte and the serial's two halves. A cut or longer
    // one leaves the waiting failure in place, so a well-formed 93 can still settle it.
    if (!r.U32(coupon) || !r.U8(byte) || !r.U32(low) || !r.U32(high) || !r.AtEnd()) {
        log("[card] message 93: malformed");
        return out;
    }
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. The held
    // serial has 32 bits, so a body with a nonzero high half matches no failure.
    const std::uint64_t serial = low | static_cast<std::uint64_t>(high) << 32;
    log("[card] body 93: " + HexBytes(m.fields));
    std::string line = "[card] message 93: coupon " + std::to_string(coupon) + ", byte " + std::to_string(byte) +
                       ", card serial " + std::to_string(serial);
    // A copy, since `s.pending` is cleared below while the coupon it names is still needed.
    const std::optional<CardScreenState::PendingFailure> p = s.pending;
    // The card is looked up afresh rather than kept as a pointer, as it may have left the pool
    // (recycled, auctioned or used as material) since it failed.
    CardRecord* card = p && p->serial == serial ? FindHeldCard(s, p->id, p->serial) : nullptr;
    if (!card) {
        log(line + "; no failure waits on it");
        return out;
    }
    // Cleared before the outcome is decided, so each failure is settled once and a repeated 93
    // can't spend a second coupon.
    s.pending.reset();
    // A unit is spent only for the very coupon the failure named. With 440600 named, a 93 carrying
    // 440800 or 0 spends nothing and the card drops to +1.
    const std::optional<AccountInUseItem> held =
        coupon != 0 && coupon == p->coupon && s.held ? SpendHeldUnit(*s.held, coupon) : std::nullopt;
    if (held) {
        line += "; coupon spent, " + std::to_string(held->count) + " left; card " + std::to_string(card->id) +
                " kept at +" + std::to_string(card->grade + 1) + "; 89/10 and 223 back";
        out.push_back({InUseEntryUpdate(*held)});
    } else {
        // Grades are indexes from 0, shown one higher: 0 is +1, and a kept card of grade 4 is
        // logged as +5.
        card->grade = 0;
        line += "; card " + std::to_string(card->id) + " back to +1; 223 back";
    }
    log(line);
    out.push_back({MakeCardPool(s.cards)});
    return out;
}

} // namespace

std::optional<RecycleRequest> ReadRecycleRequest(const Bytes& fields)
{
    Reader r(fields);
    std::uint32_t count = 0;
    // The cap bounds the loop before any card is read. A count of 0 still parses and is left to
    // the caller, which wants five cards.
    if (!r.U32(count) || count > 64)
        return std::nullopt;
    RecycleRequest q;
    for (std::uint32_t i = 0; i < count; ++i) {
        RecycleRequest::Card c;
        if (!Serial(r, c.id, c.serial) || !r.U32(c.player))
            return std::nullopt;
        q.cards.push_back(c);
    }
    if (!r.AtEnd())
        return std::nullopt;
    return q;
}

std::optional<StrengthenRequest> ReadStrengthenQuery(const Bytes& fields)
{
    Reader r(fields);
    StrengthenRequest q;
    // The ticket follows only when the flag is 1, so the body is 17 bytes without it and 21 with
    // it. `coupon` stays 0, since a query carries none.
    if (!Serial(r, q.targetId, q.targetSerial) || !Serial(r, q.materialId, q.materialSerial) || !r.U8(q.ticketFlag) ||
        q.ticketFlag > 1 || (q.ticketFlag && !r.U32(q.ticket)) || !r.AtEnd())
        return std::nullopt;
    return q;
}

std::optional<StrengthenRequest> ReadStrengthenRequest(const Bytes& fields)
{
    Reader r(fields);
    StrengthenRequest q;
    // The coupon's four bytes make this 21 bytes without a ticket and 25 with one, so a query and
    // a request can't share a reader.
    if (!Serial(r, q.targetId, q.targetSerial) || !Serial(r, q.materialId, q.materialSerial) || !r.U32(q.coupon) ||
        !r.U8(q.ticketFlag) || q.ticketFlag > 1 || (q.ticketFlag && !r.U32(q.ticket)) || !r.AtEnd())
        return std::nullopt;
    return q;
}

OutMessage RecycleRefusal(const std::u16string& text)
{
    Writer w;
    w.U8(0).Str(text);
    return OutMessage::Make(238, w.bytes());
}

OutMessage RecycleAccepted(const CardRecord& card)
{
    Writer w;
    w.U8(1);
    PutCard(w, card);
    w.U8(0).U8(0).U8(0).U8(0);
    return OutMessage::Make(238, w.bytes());
}

OutMessage StrengthenQueryAnswer(std::uint8_t status, std::uint8_t ticketFlag, std::uint32_t ticket)
{
    Writer w;
    w.U8(status);
    // The item clock: the server's own (a clock of its own would make the
    // items the account holds look expired or not yet valid).
    PutServerClock(w);
    w.U8(ticketFlag);
    // The ticket is written only behind a nonzero flag, the same rule the two readers follow.
    if (ticketFlag)
        w.U32(ticket);
    return OutMessage::Make(239, w.bytes());
}

OutMessage StrengthenRefusal(const std::u16string& text)
{
    Writer w;
    w.U8(0).Str(text);
    return OutMessage::Make(240, w.bytes());
}

OutMessage StrengthenSuccess(const CardRecord& card, std::uint32_t value, const std::u16string& title,
                             const std::u16string& text)
{
    // The first byte tells an answer from a refusal and the second a success from a failure: 1 1
    // here, 1 0 for a failure, a single 0 and a text for a refusal.
    Writer w;
    w.U8(1).U8(1);
    PutCard(w, card);
    w.U32(value).Str(title).Str(text);
    return OutMessage::Make(240, w.bytes());
}

OutMessage StrengthenFailure(const CardRecord& card, std::uint32_t value, std::uint8_t failure, bool isProtected)
{
    Writer w;
    w.U8(1).U8(0);
    PutCard(w, card);
    // These last six bytes have a fixed size, so the named coupon always starts six bytes from the
    // end whatever the card takes.
    w.U32(value).U8(failure).U8(isProtected ? 1 : 0);
    return OutMessage::Make(240, w.bytes());
}

// No value and an empty list differ: no value hands the message on to the caller, an empty list
// means it was handled and nothing is sent back.
std::optional<std::vector<Answer>> CardWorkshopAnswer(CardScreenState& s, const InMessage& m,
                                                      const std::function<void(const std::string&)>& log,
                                                      const Responder& inner)
{
    std::vector<Answer> out;
    switch (m.id) {
    case 177: {
        // A registration takes the card off the pool; the other sub-codes
        // are the auction market's.
        if (m.fields.empty() || m.fields[0] != 1)
            return std::nullopt;
        Reader r(m.fields);
        std::uint8_t sub = 0;
        std::uint32_t id = 0, serial = 0;
        if (r.U8(sub) && Serial(r, id, serial) && FindHeldCard(s, id, serial)) {
            Remove(s, id, serial);
            log("[card] card " + std::to_string(id) + "/" + std::to_string(serial) + " left the pool for the auction");
        }
        // The auction's own answers go first and the pool last, so the pool sent already lacks the
        // registered card. Without an inner responder the pool goes alone.
        out = inner ? inner(m, log) : std::vector<Answer> {};
        out.push_back({MakeCardPool(s.cards)});
        return out;
    }
    case 194: {
        const std::optional<RecycleRequest> q = ReadRecycleRequest(m.fields);
        if (!q) {
            log("[card] message 194: malformed");
            return out;
        }
        std::string ids;
        // Anything but five cards is refused, as is a card not found by id and serial. The loop
        // still runs to its end so that the log names each id.
        bool held = q->cards.size() == 5;
        for (const RecycleRequest::Card& c : q->cards) {
            ids += " " + std::to_string(c.id);
            held = held && FindHeldCard(s, c.id, c.serial);
        }
        log("[card] message 194:" + ids);
        if (!held) {
            out.push_back({RecycleRefusal(u"재활용할 수 없는 카드가 있습니다.")});
            return out;
        }
        // Removal waits until the whole list has passed, so a refused request leaves the pool as
        // it was.
        for (const RecycleRequest::Card& c : q->cards) Remove(s, c.id, c.serial);
        CardRecord made;
        // The count is used and then raised: the first recycled card is 51100, the next 51101. The
        // id changes each time, which lets the serial stay 1.
        made.id = kRecycledFirstId + s.recycled++;
        made.serial = 1;
        made.playerId = kRecycledPlayer;
        made.grade = 3;
        made.remaining = 30;
        made.price = 16000;
        made.rate = 50;
        s.cards.push_back(made);
        log("[card] five cards recycled into card " + std::to_string(made.id) + " of player " +
            std::to_string(made.playerId));
        out.push_back({RecycleAccepted(made)});
        out.push_back({MakeCardPool(s.cards)});
        return out;
    }
    case 195: {
        const std::optional<StrengthenRequest> q = ReadStrengthenQuery(m.fields);
        if (!q) {
            log("[card] message 195: malformed");
            return out;
        }
        log("[card] message 195: card " + std::to_string(q->targetId) + "/" + std::to_string(q->targetSerial) +
            ", ticket " + std::to_string(q->ticketFlag ? q->ticket : 0));
        // The query only reports: it neither looks the cards up nor changes them, and the checks
        // come with the 196.
        out.push_back({StrengthenQueryAnswer(0, q->ticketFlag, q->ticket)});
        return out;
    }
    case 196: {
        const std::optional<StrengthenRequest> q = ReadStrengthenRequest(m.fields);
        if (!q) {
            log("[card] message 196: malformed");
            return out;
        }
        CardRecord* target = FindHeldCard(s, q->targetId, q->targetSerial);
        CardRecord* material = FindHeldCard(s, q->materialId, q->materialSerial);
        // Comparing the two pointers catches a card offered as its own material, which would
        // otherwise be removed and then graded.
        if (!target || !material || target == material || target->playerId != material->playerId) {
            log("[card] message 196: refused");
            out.push_back({StrengthenRefusal(u"강화할 수 없는 카드입니다.")});
            return out;
        }
        // Copied out because removing the material can move the target. With the material first
        // and the target second, the target slides into the first place and the old pointer no
        // longer points at it.
        const std::uint32_t id = target->id, serial = target->serial;
        Remove(s, q->materialId, q->materialSerial);
        target = FindHeldCard(s, id, serial);
        const std::uint8_t before = target->grade;
        // A success coupon in the request overrides both the grade limit and the card's own mark
        // to fail.
        if ((before < kFailFromGrade && !target->failsStrengthening) || q->coupon) {
            // A ticket adds two grades instead of one, capped at index 9 (+10): from 8 with a
            // ticket, 10 becomes 9.
            target->grade = static_cast<std::uint8_t>(std::min<int>(before + (q->ticketFlag ? 2 : 1), 9));
            log("[card] card " + std::to_string(id) + " strengthened to +" + std::to_string(target->grade + 1));
            out.push_back({StrengthenSuccess(*target, 0, u"<font color='blue'>유니폼카드 강화성공!</font>",
                                             u"카드가 강화되었습니다.")});
        } else {
            // Three outcomes by the grade tried: from 8 on the card keeps its grade; at 6 or 7 it
            // drops to 0 at once; up to 5, reached when the card is marked to fail, a coupon may
            // be named. The answer carries the card after any drop, so a card tried at 6 is sent
            // with grade 0 beside the byte 6.
            const bool kept = before >= kProtectedFromGrade;
            // A card low enough for a coupon, with one held or for sale:
            // the coupon is named and the card waits on the 93 that says
            // whether it is spent.
            const std::uint32_t named = !kept && before <= kCouponUpToGrade ? CouponToName(s) : 0;
            // With a coupon named the grade stays untouched here, and only the 93 decides between
            // keeping it and dropping it to 0.
            if (named)
                s.pending = CardScreenState::PendingFailure {id, serial, named};
            else if (!kept)
                target->grade = 0;
            log("[card] card " + std::to_string(id) + " failed" + (kept ? " (protected)" : "") +
                (named ? ", coupon " + std::to_string(named) + " named; the card waits on 93" : std::string()));
            // The failure's byte, which the 93 carries back (0 from the gift
            // box): the grade the card was tried at.
            out.push_back({StrengthenFailure(*target, named, before, kept)});
        }
        out.push_back({MakeCardPool(s.cards)});
        return out;
    }
    case 93: return SettleFailure(s, m, log);
    default: return std::nullopt;
    }
}

} // namespace ob2test
