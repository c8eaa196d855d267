// The server's side of the trade screen and its neighbours.
#include "tools/testserver/trade/trademessages.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/userrecords.h"

#include <algorithm>
#include <memory>

namespace ob2test {

namespace {

// Player, worth, position and team fill bytes 0 to 12, price and flags 29 to 33; bytes 13 to 28
// and 34 are sent as zero.
constexpr std::size_t kTradeRecordBytes = 35;

// Overwrites four bytes in place, low byte first: 1353 (0x549) becomes 49 05 00 00. It neither
// grows the buffer nor checks its size, so at + 4 must not pass the end.
void PutWord(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

// Message 167 with sub-code 1: a 16-bit count, then one fixed-size record per offer in the order
// given. An empty vector gives a count of 0 and no records.
OutMessage MakeTradeList(const std::vector<TradeOffer>& offers)
{
    Writer w;
    w.U8(1).U16(static_cast<std::uint16_t>(offers.size()));
    for (const TradeOffer& o : offers) {
        Bytes record(kTradeRecordBytes, 0);
        // Player at 0, his value at 4, position code at 8, team at 9, price
        // at 29, flags at 33.
        PutWord(record, 0, o.player);
        PutWord(record, 4, o.worth);
        record[8] = static_cast<std::uint8_t>(o.position);
        PutWord(record, 9, o.team);
        PutWord(record, 29, o.price);
        record[33] = o.flags;
        w.Raw(record);
    }
    return OutMessage::Make(167, w.bytes());
}

// Builds the same 20 offers on every call, two of team 21 and nine each of teams 30 and 31, with
// no player twice. Message 148 relies on this when it rebuilds the list without the signed player.
std::vector<TradeOffer> SampleTradeOffers()
{
    std::vector<TradeOffer> offers {{1047, 21, 15, 12000, 0, 640}, {1052, 21, 29, 0, 0x10, 710}};
    // Players of teams 30 and 31 at their own places (the sample's team
    // player table).
    const std::uint32_t places30[] = {3, 4, 6, 7, 16, 17, 18, 26, 30};
    const std::uint32_t places31[] = {3, 4, 6, 7, 15, 16, 18, 19, 27};
    // The multiply and remainder spread prices and worths without repeats inside a team. For i =
    // 1, player 1059 of team 30 costs 3000 + 1500 * 5 = 10500 and is worth 500 + 23 * 7 = 661.
    for (std::uint32_t i = 0; i < 9; ++i) {
        // Only i = 1 and i = 5 get the 0x20 flag, so players 1059 and 1063 of team 30 carry it.
        const std::uint8_t cut = i % 4 == 1 ? 0x20 : 0;
        offers.push_back({1058 + i, 30, places30[i], 3000 + 1500 * ((i * 5) % 9), cut, 500 + 23 * ((i * 7) % 11)});
        offers.push_back({1072 + i, 31, places31[i], 2500 + 1700 * ((i * 4) % 9), 0, 480 + 31 * ((i * 3) % 10)});
    }
    return offers;
}

// Shares id 167 with the trade list; the leading sub-code, 16 here and 1 there, tells them apart.
// An empty text means the contract succeeded.
OutMessage MakeRecruitResult(const std::u16string& text, std::uint32_t player)
{
    Writer w;
    w.U8(16).Str(text).U32(player);
    return OutMessage::Make(167, w.bytes());
}

OutMessage MakeUltimateMatchResult(std::uint32_t amount)
{
    Writer w;
    w.U32(amount);
    return OutMessage::Make(146, w.bytes());
}

// Turns the bare ids into card and player records, has the shared builder lay out the message,
// then writes the team number over the finished bytes.
OutMessage MakeTeamQueryAnswer(std::uint32_t team, const std::vector<std::uint32_t>& cardPlayers, int nation,
                               const std::vector<std::uint32_t>& squad)
{
    UserTeamInfo u;
    for (std::uint32_t id : cardPlayers) {
        CardRecord c;
        c.playerId = id;
        c.kind = 3;
        u.cards.push_back(c);
    }
    for (std::uint32_t id : squad) {
        DeckPlayer p;
        p.id = id;
        p.stat = 60;
        u.players.push_back(p);
    }
    // The team lands at payload byte 2 + 8 + 2 + 1 + 40 + 2 + 4 = 59. This holds only while the
    // name stays empty: a name set on the record would move every later field and the patch would
    // hit the wrong one.
    OutMessage m = MakeUserTeamInfoForNation(u, nation);
    // After the id: two u32, the empty name, u8, ten u32, u16 and u32.
    PutWord(m.payload, 2 + 8 + 2 + 1 + 40 + 2 + 4, team);
    return m;
}

// Accepts exactly 12 bytes with the seventh zero. The kind and last values are not judged here;
// message 49's case picks the ones it answers.
std::optional<TeamQuery> ReadTeamQuery(const Bytes& fields)
{
    Reader r(fields);
    TeamQuery q;
    std::uint8_t zero = 1;
    if (!r.U32(q.user) || !r.U16(q.kind) || !r.U8(zero) || !r.U32(q.team) || !r.U8(q.last) || !r.AtEnd() || zero != 0)
        return std::nullopt;
    return q;
}

// Takes exactly nine bytes: sub-code 16, the player and the team. Whether that player is on offer
// is not checked.
std::optional<TradeContract> ReadTradeContract(const Bytes& fields)
{
    Reader r(fields);
    TradeContract c;
    std::uint8_t sub = 0;
    if (!r.U8(sub) || sub != 16 || !r.U32(c.player) || !r.U32(c.team) || !r.AtEnd())
        return std::nullopt;
    return c;
}

// Takes exactly 18 bytes starting with sub-code 1. It checks the shape only; the two prices are
// compared in message 177's case.
std::optional<AuctionListing> ReadAuctionListing(const Bytes& fields)
{
    Reader r(fields);
    std::uint8_t sub = 0;
    AuctionListing a;
    if (!r.U8(sub) || sub != 1 || !r.U32(a.cardId) || !r.U32(a.cardSerial) || !r.U8(a.days) || !r.U32(a.start) ||
        !r.U32(a.buyNow) || !r.AtEnd())
        return std::nullopt;
    return a;
}

OutMessage MakeAuctionAnswer(bool listed, const std::u16string& text)
{
    Writer w;
    w.U8(1).U8(listed ? 1 : 0).U32(0).U32(0).Str(text);
    return OutMessage::Make(218, w.bytes());
}

// The body must be exactly four bytes, and their values are passed on unchecked.
std::optional<std::array<std::uint8_t, 4>> ReadSimulationStart(const Bytes& fields)
{
    Reader r(fields);
    std::array<std::uint8_t, 4> flags {};
    for (std::uint8_t& f : flags)
        if (!r.U8(f))
            return std::nullopt;
    if (!r.AtEnd())
        return std::nullopt;
    return flags;
}

// Nine bytes, of which the last must be 0 (unlock) or 1 (lock); a larger value counts as
// malformed.
std::optional<CardLock> ReadCardLock(const Bytes& fields)
{
    Reader r(fields);
    CardLock l;
    if (!r.U32(l.cardId) || !r.U32(l.cardSerial) || !r.U8(l.lock) || !r.AtEnd() || l.lock > 1)
        return std::nullopt;
    return l;
}

// Puts this file's answers in front of an inner responder. A case adds to the answers and breaks
// rather than returning, so inner still sees each message, handled or not.
Responder WithTradeMessages(Responder inner, int nation, std::vector<CardRecord> cards)
{
    // The pool lives behind a shared pointer so that a lock outlasts the call and copies of the
    // responder see the same cards. The lambda is not mutable, so it could not change a vector
    // captured by value.
    auto pool = std::make_shared<std::vector<CardRecord>>(std::move(cards));
    return [inner = std::move(inner), nation, pool](const InMessage& m,
                                                    const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        switch (m.id) {
        case 198:
            if (auto l = ReadCardLock(m.fields)) {
                // Both id and serial must match, so a card with the same id but another serial is
                // left alone.
                auto held = std::find_if(pool->begin(), pool->end(), [&](const CardRecord& c) {
                    return c.id == l->cardId && c.serial == l->cardSerial;
                });
                if (held != pool->end())
                    held->inUse = l->lock;
                log("[trade] message 198: card " + std::to_string(l->cardId) + "/" + std::to_string(l->cardSerial) +
                    (held == pool->end() ? " not held" : l->lock ? " locked" : " unlocked"));
                // The client refills its lists from the pool whatever changed.
                out.push_back({MakeCardPool(*pool)});
            } else {
                log("[trade] message 198: malformed");
            }
            break;
        // The shop's LP (2) and GP (7) purchases: bought, the answer 85
        // with the operation record.
        case 86: {
            Reader r(m.fields);
            std::uint8_t kind = 0;
            std::uint32_t product = 0, category = 0, count = 0, coupon = 0;
            const bool lp = r.U8(kind) && kind == 2 && r.U32(product) && r.U32(category) && r.U32(count) &&
                            r.U32(coupon) && r.AtEnd();
            // The LP attempt has already consumed bytes, so the GP attempt needs a fresh reader
            // from the first byte. LP bodies are 17 bytes, GP bodies nine.
            Reader g(m.fields);
            const bool gp = !lp && g.U8(kind) && kind == 7 && g.U32(product) && g.U32(count) && g.AtEnd();
            if (lp || gp) {
                out.push_back({MakePurchaseResult(kind, product, 1, {0, 0, 0, 0})});
                log("[trade] message 86: product " + std::to_string(product) + " bought with " + (lp ? "LP" : "GP") +
                    ", answer 85");
            } else {
                log("[trade] message 86: malformed");
            }
            break;
        }
        case 147:
            if (m.fields.size() == 1) {
                // The requested byte is only logged; whatever its value, the full sample list is
                // the answer.
                log("[trade] message 147: list request " + std::to_string(m.fields[0]));
                // The second of team 21 is free with the coupon (the sample
                // user has no LP).
                out.push_back({MakeTradeList(SampleTradeOffers())});
            } else {
                log("[trade] message 147: malformed");
            }
            break;
        case 148:
            // Other sub-codes (13, the contract renewal) are the system messages'.
            if (m.fields.empty() || m.fields[0] != 16)
                break;
            if (auto c = ReadTradeContract(m.fields)) {
                log("[trade] message 148: contract for " + std::to_string(c->player) + " of team " +
                    std::to_string(c->team));
                // The player joins the squad: an empty text is the success;
                // the market changed, he is no longer on it.
                out.push_back({MakeRecruitResult(u"", c->player)});
                // The list is built afresh, so earlier contracts are not remembered. A listed
                // player leaves 19 offers; one who is not listed leaves all 20.
                std::vector<TradeOffer> left = SampleTradeOffers();
                std::erase_if(left, [&](const TradeOffer& o) { return o.player == c->player && o.team == c->team; });
                out.push_back({MakeTradeList(left)});
            } else {
                log("[trade] message 148: malformed");
            }
            break;
        case 177:
            // Sub-code 1 puts a card on the auction; the notice pane's list
            // requests (other sub-codes) are the lobby's.
            if (m.fields.empty() || m.fields[0] != 1)
                break;
            // A buy-now price of 0 means none was set and passes. With a start of 500, a buy-now
            // of 400 is refused, while 500 is accepted.
            if (auto a = ReadAuctionListing(m.fields)) {
                log("[trade] message 177: card " + std::to_string(a->cardId) + "/" + std::to_string(a->cardSerial) +
                    " listed for " + std::to_string(a->days) + " days from " + std::to_string(a->start) + " LP");
                // A start above the buy-now price is the server's to refuse too.
                out.push_back({a->buyNow != 0 && a->buyNow < a->start
                                   ? MakeAuctionAnswer(false, u"즉시구입가는 시작가보다 작게 설정할 수 없습니다.")
                                   : MakeAuctionAnswer(true, u"")});
            } else {
                log("[trade] message 177: malformed listing");
            }
            break;
        case 18: log("[trade] message 18: team re-send of " + std::to_string(m.fields.size()) + " bytes"); break;
        case 90:
            if (auto f = ReadSimulationStart(m.fields))
                log("[trade] message 90: simulation " + std::to_string((*f)[0]) + " " + std::to_string((*f)[1]) + " " +
                    std::to_string((*f)[2]) + " " + std::to_string((*f)[3]));
            else
                log("[trade] message 90: malformed");
            break;
        case 20:
            if (m.fields.size() == 8)
                log("[trade] message 20: friend added");
            break;
        case 49:
            // Queries of another kind, or malformed ones, get no answer or log line here and are
            // left to inner.
            if (auto q = ReadTeamQuery(m.fields); q && q->kind == 11 && q->last == 1) {
                log("[trade] message 49: team query for team " + std::to_string(q->team));
                out.push_back({MakeTeamQueryAnswer(q->team, kOtherManagerCards, nation, kOtherManagerSquad)});
            }
            break;
        default: break;
        }
        // Inner may be null, which ends the chain. Its answers follow the ones made above, so for
        // a contract the result and the new list go out first.
        if (inner) {
            std::vector<Answer> more = inner(m, log);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    };
}

} // namespace ob2test
