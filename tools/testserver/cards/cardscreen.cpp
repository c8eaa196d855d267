// The card screen's server side: counts, openings and the row commands.
#include "tools/testserver/cards/cardscreen.h"

#include "tools/testserver/cards/cardworkshop.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/team/formationmessages.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/trade/trademessages.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

namespace ob2test {

namespace {

// The three refusal texts are kept apart by cause: kNoneLeft when a counter exists but stands at
// zero, kNotHere when the index has no counter at all, kNotHeld when an item or a card is missing
// from the account.
constexpr char16_t kNoneLeft[] = u"오픈할 카드가 없습니다.";
constexpr char16_t kNotHere[] = u"이 서버에서는 열 수 없는 카드입니다.";
constexpr char16_t kNotHeld[] = u"보유하지 않은 카드입니다.";
// The two item cards (the card screen's families 5 and 6).
constexpr std::uint32_t kItemCardKorea = 442000, kItemCardOrange = 442100;
// The world-eleven question card: its card comes in the pool's update.
constexpr std::uint32_t kWorldElevenCard = 480800;
// The add-card question items: their use names the player chosen for them.
constexpr std::uint32_t kAddCardItemA = 411000, kAddCardItemB = 411100;

// The random items (441300-441600, 443100-443400) and the product the
// sample's random item gives (a product id of its RandomItem.db group:
// the cheering flag).
bool IsRandomItem(std::uint32_t c) { return (c >= 441300 && c <= 441600) || (c >= 443100 && c <= 443400); }
constexpr std::uint32_t kRandomItemPrize = 802;
// The sample group's products (RandomItem.db group 441300), the several
// uses' prizes in turn, and the most uses at once.
constexpr std::uint32_t kRandomItemGroup[] = {801, 802, 805};
// A count of 0 or of 11 and more fits neither random-item branch of message 89, so such a use is
// handed on to the inner responder.
constexpr std::uint32_t kRandomItemsAtOnce = 10;
// The +7 card conversion items; the converted card's grade index (+7).
bool IsConversionItem(std::uint32_t c)
{
    // The codes are listed one by one because they are not a full run: 11010100 lies between two
    // of them and is not accepted, which a range test would do.
    return c == 11010000 || c == 11010200 || c == 11010300 || c == 11010400 || c == 11010500;
}
// Grades are stored from 0, so +7 is index 6 and a record with grade 0 is a +1 card.
constexpr std::uint32_t kConvertedGradeIndex = 6;

// Whether the in-use items' road took the item: its answer holds an 89.
bool TakesItem(const std::vector<Answer>& out)
{
    // The first two payload bytes are the message id, low byte first: 0x59 0x00 gives 89. The size
    // test comes first so that a shorter payload is never indexed. The 89 may stand anywhere among
    // the answers, not just in front.
    return std::any_of(out.begin(), out.end(), [](const Answer& a) {
        return a.message.payload.size() >= 2 && (a.message.payload[0] | a.message.payload[1] << 8) == 89;
    });
}

OutMessage RandomItemResult(std::uint32_t code, std::uint32_t product)
{
    Writer w;
    // The zero after the code stands at the offset where RandomItemsResult writes its product
    // count, so the two layouts are told apart by the second byte.
    w.U8(1).U8(0).U32(code).U32(0).U32(product);
    return OutMessage::Make(107, w.bytes());
}

OutMessage RandomItemsResult(std::uint32_t code, const std::vector<std::uint32_t>& products)
{
    // The second byte 1 marks the several uses' answer, which the single
    // use's reel leaves alone.
    Writer w;
    // The count is taken from the list itself, so it always agrees with the ids written after it.
    // Three products make 2 + 4 + 4 + 12 = 22 bytes.
    w.U8(1).U8(1).U32(code).U32(static_cast<std::uint32_t>(products.size()));
    for (std::uint32_t p : products) w.U32(p);
    return OutMessage::Make(107, w.bytes());
}

// Group 0's counter of an index (243's order: 0-4, 6, 7), null for 5.
std::uint32_t* QuestionCounter(CardScreenState& s, std::uint8_t index)
{
    // The stored counters have no gap where the client's index has one: index 6 uses slot 5 and
    // index 7 slot 6. The table holds eight entries, so index < 8 must be tested before it is
    // read. The result points into the state, and a caller's decrement changes the account's count
    // directly.
    static const int slot[] = {0, 1, 2, 3, 4, -1, 5, 6};
    return index < 8 && slot[index] >= 0 ? &s.question[static_cast<std::size_t>(slot[index])] : nullptr;
}

} // namespace

// Both id and serial must match. The pointer leads into the cards vector, so it must not be used
// after a push_back or an erase there; callers change the card in place or copy what they need
// first.
CardRecord* FindHeldCard(CardScreenState& s, std::uint32_t id, std::uint32_t serial)
{
    auto it = std::find_if(s.cards.begin(), s.cards.end(),
                           [&](const CardRecord& c) { return c.id == id && c.serial == serial; });
    return it == s.cards.end() ? nullptr : &*it;
}

OutMessage QuestionCountsMessage(const CardScreenState& s)
{
    Writer w;
    // The counters go out in slot order, not by client index: the sixth number belongs to index 6,
    // since index 5 has no counter.
    for (std::uint32_t n : s.question) w.U32(n);
    return OutMessage::Make(243, w.bytes());
}

OutMessage LeagueCountsMessage(const CardScreenState& s)
{
    Writer w;
    for (std::uint32_t n : s.league) w.U32(n);
    return OutMessage::Make(244, w.bytes());
}

// The W cards' counts: the account holds W group cards (kind 8) alone.
OutMessage WCountsMessage(const CardScreenState& s)
{
    Writer w;
    // Nine numbers are written whatever the account holds, because the position is the kind. With
    // three W group cards the body is eight zeros and then 3.
    for (int kind = 0; kind < 9; ++kind) w.U32(kind == 8 ? s.wGroupCards : 0);
    return OutMessage::Make(245, w.bytes());
}

OutMessage CardOpenRefusal(std::uint16_t id, const std::u16string& text)
{
    Writer w;
    // The leading 0 is the counterpart of the 1 in CardOpenAccepted, and tells that a text follows
    // instead of a type and a card.
    w.U8(0).Str(text);
    return OutMessage::Make(id, w.bytes());
}

OutMessage CardOpenAccepted(std::uint16_t id, std::uint8_t type, const CardRecord& card)
{
    Writer w;
    // The type repeats what the client asked to open: the index byte for 180 to 183, or sub-code 6
    // for a national-team card.
    w.U8(1).U8(type);
    PutCard(w, card);
    return OutMessage::Make(id, w.bytes());
}

// Wraps another responder. The account's cards and counts are copied once into a state of its own,
// which later messages change; the account is not written back. Messages handled here are answered
// from that state, some with the inner responder's answers in front, and the others pass through
// to inner. Changes to the cards are followed by the whole pool from MakeCardPool, so the client's
// list follows the server's.
Responder WithCardScreenMessages(Responder inner, const Account& account, std::shared_ptr<HeldItems> held)
{
    // State and mutex sit behind shared pointers so that copies of the returned callable work on
    // one account. A mutex cannot be copied, so capturing it by value would also make the lambda
    // uncopyable.
    auto state = std::make_shared<CardScreenState>();
    state->cards = account.cards;
    state->question = account.questionCards;
    state->league = account.leagueCards;
    state->wGroupCards = account.wGroupCards;
    state->nationalCards = account.nationalCards;
    // A store given by the caller is shared with it; only a null pointer leads to one made from
    // the account.
    state->held = held ? std::move(held) : MakeHeldItems(account);
    auto lock = std::make_shared<std::mutex>();
    return [inner = std::move(inner), state, lock](const InMessage& m,
                                                   const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        // The lock is held for the whole message, calls to inner included. The mutex is not
        // recursive, so inner must not call back into this responder on the same thread.
        std::lock_guard<std::mutex> g(*lock);
        CardScreenState& s = *state;
        // The reader only moves its own position. A case that has read some fields can still hand
        // the untouched message to inner, which starts again at the first byte.
        Reader r(m.fields);
        switch (m.id) {
        case 215: {
            // The lobby's welcome: the counts go with it.
            std::vector<Answer> welcome = inner(m, log);
            // Inner's welcome stays in front and the three counts follow it.
            welcome.push_back({QuestionCountsMessage(s)});
            welcome.push_back({LeagueCountsMessage(s)});
            welcome.push_back({WCountsMessage(s)});
            return welcome;
        }
        case 180:
        case 181:
        case 182:
        case 183: {
            // The answer's id follows from the request's: 180 is family 0 and answered by 224, 183
            // is family 3 and answered by 227.
            const auto family = static_cast<std::uint8_t>(m.id - 180);
            const auto answer = static_cast<std::uint16_t>(224 + family);
            std::uint8_t index = 0, again = 0;
            // Family 2 carries a second byte, the others one byte alone. A body of another length
            // is logged and gets no answer, since the break returns the empty list.
            if (!r.U8(index) || (family == 2 && !r.U8(again)) || !r.AtEnd()) {
                log("[card] message " + std::to_string(m.id) + ": malformed");
                break;
            }
            // The W group card dialog: open kind 8 and the group's byte.
            if (family == 2 && index == 8) {
                std::string hex;
                for (std::uint8_t b : m.fields) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
                log("[card] body 182: " + hex);
                // The group byte runs from 8 to 15, which the log shows as A to H: 8 gives 'A' + 0
                // and 15 gives 'A' + 7. The zero test must come before the decrement below, or the
                // unsigned count would wrap.
                if (again < 8 || again > 15 || s.wGroupCards == 0) {
                    log("[card] W group card refused (group byte " + std::to_string(again) + ")");
                    out.push_back({CardOpenRefusal(answer, u"W 조별 카드가 없습니다.")});
                    break;
                }
                --s.wGroupCards;
                CardRecord c;
                c.id = s.wGroupNextId++;
                c.serial = 1;
                // Prize players are dealt in turn, and the other openings advance the same
                // counter: with three prizes, the fifth opening (opened = 4) takes entry 1. The
                // prize list must not be empty, because the remainder by its size is taken.
                c.playerId = s.prizes[s.opened++ % s.prizes.size()];
                c.grade = 2;
                c.remaining = 30;
                c.price = 12000;
                c.rate = 60;
                s.cards.push_back(c);
                log("[card] W group " + std::string(1, char('A' + again - 8)) + " opened, card " + std::to_string(c.id) +
                    " of player " + std::to_string(c.playerId));
                // The result goes first, then the lowered count, then the pool, which already
                // holds the new card because it was stored before.
                out.push_back({CardOpenAccepted(answer, index, c)});
                out.push_back({WCountsMessage(s)});
                out.push_back({MakeCardPool(s.cards)});
                break;
            }
            // Family 2 with an index other than 8, and family 3 with any index, end at null and
            // are refused as not openable here. The bound on the league index keeps a client's
            // byte inside the counters.
            std::uint32_t* count = family == 0 ? QuestionCounter(s, index)
                                   : family == 1 && index < 8 ? &s.league[index]
                                                              : nullptr;
            // Null is tested before the count is read. The same pointer then picks the text: not
            // null means the counter exists and is empty.
            if (!count || *count == 0) {
                log("[card] message " + std::to_string(m.id) + ": index " + std::to_string(index) + " refused");
                out.push_back({CardOpenRefusal(answer, count ? kNoneLeft : kNotHere)});
                break;
            }
            --*count;
            CardRecord c;
            c.id = s.nextId++;
            c.serial = 1;
            c.playerId = s.prizes[s.opened++ % s.prizes.size()];
            // Grade 0 is a +1 card; the W group card above, with grade 2, is a +3.
            c.grade = 0;
            c.remaining = 30;
            c.price = 3000;
            c.rate = 50;
            s.cards.push_back(c);
            log("[card] message " + std::to_string(m.id) + ": index " + std::to_string(index) + " opened, card " +
                std::to_string(c.id) + " of player " + std::to_string(c.playerId));
            out.push_back({CardOpenAccepted(answer, index, c)});
            // Only families 0 and 1 can have a counter, so anything but 0 here is the league's.
            out.push_back({family == 0 ? QuestionCountsMessage(s) : LeagueCountsMessage(s)});
            out.push_back({MakeCardPool(s.cards)});
            break;
        }
        case 184: {
            // The national-team card dialog: sub-code 6 and the team; the
            // other sub-codes are other screens'.
            std::uint8_t sub = 0;
            std::uint32_t team = 0;
            // An empty body also goes to inner, which may know the message by another sub-code.
            if (!r.U8(sub) || sub != 6)
                return inner(m, log);
            std::string hex;
            for (std::uint8_t b : m.fields) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
            log("[card] body 184: " + hex);
            if (!r.U32(team) || !r.AtEnd()) {
                log("[card] message 184: malformed");
                break;
            }
            // Team 0 counts as no choice. Another team is only logged: the player comes from the
            // prize list and does not depend on it.
            if (team == 0 || s.nationalCards == 0) {
                log("[card] national-team card refused (team " + std::to_string(team) + ")");
                out.push_back({CardOpenRefusal(228, u"국가대표 카드가 없습니다.")});
                break;
            }
            --s.nationalCards;
            CardRecord c;
            c.id = s.nationalNextId++;
            c.serial = 1;
            c.playerId = s.prizes[s.opened++ % s.prizes.size()];
            c.grade = 1;
            c.remaining = 30;
            c.price = 8000;
            c.rate = 55;
            s.cards.push_back(c);
            log("[card] national-team card of team " + std::to_string(team) + " opened, card " + std::to_string(c.id) +
                " of player " + std::to_string(c.playerId));
            // No count message follows, as none of the three built here carries the national
            // cards' number.
            out.push_back({CardOpenAccepted(228, 6, c)});
            out.push_back({MakeCardPool(s.cards)});
            break;
        }
        case 89: {
            // An item card's use, 89 {7, 442000 or 442100, 1}: the road that
            // holds the in-use items takes the item (its 89s), then the card
            // comes in 233 (442000) or 234 (442100); an item not held is
            // refused in the same message.
            std::uint8_t kind = 0;
            std::uint32_t code = 0, count = 0;
            // This reads the nine bytes the item uses share: kind, code and count. Each branch
            // below goes on from byte 9 with its own tail, and a tail that does not fit sends the
            // whole message to inner.
            if (!(r.U8(kind) && kind == 7 && r.U32(code) && r.U32(count)))
                return inner(m, log);
            if (IsRandomItem(code) && count == 1) {
                // A random item's single use, 89 {7, code, 1, u8 0}: the
                // product it gives comes in 107 {1, 0, code, 0, product}.
                std::uint8_t flag = 0;
                if (!(r.U8(flag) && flag == 0 && r.AtEnd()))
                    return inner(m, log);
                log("[card] body 89: " + FormationBodyHex(m.fields));
                log("[card] random item " + std::to_string(code) + " used; 107 back with product " +
                    std::to_string(kRandomItemPrize));
                // The answer is built from constants, and inner is not asked on this path.
                out.push_back({RandomItemResult(code, kRandomItemPrize)});
                break;
            }
            if (IsRandomItem(code) && count >= 2 && count <= kRandomItemsAtOnce) {
                // Several at once, 89 {7, code, N, u8 1}: the N products
                // come in one 107 {1, 1, code, N, N product ids}.
                std::uint8_t flag = 0;
                if (!(r.U8(flag) && flag == 1 && r.AtEnd()))
                    return inner(m, log);
                log("[card] body 89: " + FormationBodyHex(m.fields));
                std::vector<std::uint32_t> won;
                // The group is dealt from its start at each use: five uses give 801, 802, 805,
                // 801, 802.
                for (std::uint32_t i = 0; i < count; ++i)
                    won.push_back(kRandomItemGroup[i % std::size(kRandomItemGroup)]);
                log("[card] random item " + std::to_string(code) + " used " + std::to_string(count) +
                    " times; 107 back with " + std::to_string(won.size()) + " products");
                out.push_back({RandomItemsResult(code, won)});
                break;
            }
            if (IsConversionItem(code) && count == 1) {
                // A +7 card's conversion, 89 {7, item, 1, u8 kind, u32 card,
                // u32 serial}: the card is replaced by a +7 card of another
                // player, which comes in 247 {kind, effect 0, card} and 223.
                std::uint8_t convert = 0;
                std::uint32_t id = 0, serial = 0;
                // Together with the nine bytes before, a conversion is exactly 18 bytes long.
                if (!(r.U8(convert) && r.U32(id) && r.U32(serial) && r.AtEnd()))
                    return inner(m, log);
                log("[card] body 89: " + FormationBodyHex(m.fields));
                CardRecord* held = FindHeldCard(s, id, serial);
                if (!held) {
                    log("[card] conversion of card " + std::to_string(id) + "/" + std::to_string(serial) +
                        " refused: not held");
                    // A card not held changes nothing here, and the message is left to inner as it
                    // came.
                    return inner(m, log);
                }
                // The record is rewritten in place, so the pool keeps its size and the card its
                // position. Days, price, rate and the in-use mark stay those of the old card. The
                // old id and serial survive in the locals for the log below.
                held->id = s.convertedNextId++;
                held->serial = 1;
                held->playerId = s.prizes[s.opened++ % s.prizes.size()];
                held->grade = kConvertedGradeIndex;
                log("[card] card " + std::to_string(id) + "/" + std::to_string(serial) + " converted (kind " +
                    std::to_string(convert) + ") into card " + std::to_string(held->id) + " of player " +
                    std::to_string(held->playerId) + "; 247 and 223 back");
                out.push_back({MakeCardConvertResult(convert, 0, {held->id, held->serial, held->playerId, held->grade,
                                                                  held->remaining, held->price, held->rate})});
                out.push_back({MakeCardPool(s.cards)});
                break;
            }
            if ((code == kAddCardItemA || code == kAddCardItemB) && count == 1) {
                // An add-card item's use with the player chosen for it, 89
                // {7, item, 1, u32 player}: the road that holds the in-use
                // items takes the item (its use without the player), then a
                // +1 card of that player joins the pool (223).
                std::uint32_t player = 0;
                if (!(r.U32(player) && r.AtEnd() && player != 0))
                    return inner(m, log);
                log("[card] body 89: " + FormationBodyHex(m.fields));
                InMessage use = m;
                // Nine bytes are kind, code and count, so the cut removes just the player and
                // leaves the plain use {7, item, 1}. It is done on a copy, because the message
                // itself is const.
                use.fields.resize(9);
                out = inner(use, log);
                // When the item was not taken, the break still returns whatever inner answered; no
                // card is made.
                if (!TakesItem(out)) {
                    log("[card] add-card item " + std::to_string(code) + " not held");
                    break;
                }
                CardRecord c;
                c.id = s.itemCardNextId++;
                c.serial = 1;
                // The client's choice is used as sent, with only zero ruled out, and the prize
                // turn does not advance. The grade stays at the record's default.
                c.playerId = player;
                c.remaining = 30;
                c.price = 3000;
                c.rate = 50;
                s.cards.push_back(c);
                log("[card] add-card item " + std::to_string(code) + " used for player " + std::to_string(player) +
                    ", card " + std::to_string(c.id) + "; 223 back");
                out.push_back({MakeCardPool(s.cards)});
                break;
            }
            if (!((code == kItemCardKorea || code == kItemCardOrange || code == kWorldElevenCard) && count == 1 &&
                  r.AtEnd()))
                return inner(m, log);
            // This matters to the two item cards only; the world-eleven card leaves its branch
            // before the value is used.
            const std::uint16_t answer = code == kItemCardKorea ? 233 : 234;
            // Inner runs before a card is made, so the item is taken first and a missing one
            // yields no card. Its answers stay in front of those added below, on refusal too.
            out = inner(m, log);
            const bool taken = TakesItem(out);
            if (code == kWorldElevenCard) {
                // The question card's use (89 {7, 480800, 1}, sent by its
                // popup's open button): once the item is taken, a +1 card
                // of one of the prize players joins the pool (223).
                if (!taken) {
                    log("[card] world-eleven card not held");
                    break;
                }
                CardRecord c;
                c.id = s.itemCardNextId++;
                c.serial = 1;
                c.playerId = s.prizes[s.opened++ % s.prizes.size()];
                c.remaining = 30;
                c.price = 3000;
                c.rate = 50;
                s.cards.push_back(c);
                log("[card] world-eleven card opened, card " + std::to_string(c.id) + " of player " +
                    std::to_string(c.playerId) + "; 223 back");
                out.push_back({MakeCardPool(s.cards)});
                break;
            }
            if (!taken) {
                log("[card] item card " + std::to_string(code) + " not held; " + std::to_string(answer) + " refused");
                // The refusal uses the id of the success message, 233 or 234, with an empty card
                // and the text.
                out.push_back({MakeCardOpenResult(answer, false, {}, kNotHeld)});
                break;
            }
            CardRecord c;
            c.id = s.itemCardNextId++;
            c.serial = 1;
            c.playerId = s.prizes[s.opened++ % s.prizes.size()];
            // Grade 3 makes the Korea card a +4, grade 1 the orange card a +2.
            c.grade = code == kItemCardKorea ? 3 : 1;
            c.remaining = 30;
            c.price = code == kItemCardKorea ? 25000 : 6000;
            c.rate = 55;
            s.cards.push_back(c);
            log("[card] item card " + std::to_string(code) + " opened, card " + std::to_string(c.id) + " of player " +
                std::to_string(c.playerId) + "; " + std::to_string(answer) + " and 223 back");
            out.push_back({MakeCardOpenResult(answer, true, {c.id, c.serial, c.playerId, c.grade, c.remaining, c.price, c.rate})});
            out.push_back({MakeCardPool(s.cards)});
            break;
        }
        case 179:
        case 12:
            // The roll's end and the open dialog's close: recorded, and left
            // to the other roads too.
            log("[card] message " + std::to_string(m.id) + " (" + std::to_string(m.fields.size()) + " bytes)");
            return inner(m, log);
        case 198: {
            const std::optional<CardLock> l = ReadCardLock(m.fields);
            if (!l) {
                log("[card] message 198: malformed");
                break;
            }
            CardRecord* c = FindHeldCard(s, l->cardId, l->cardSerial);
            if (c)
                c->inUse = l->lock;
            log("[card] message 198: card " + std::to_string(l->cardId) + "/" + std::to_string(l->cardSerial) +
                (!c ? " not held" : l->lock ? " locked" : " unlocked"));
            // The pool is sent even when the card was not held, so the client's list is set back
            // to what the server has.
            out.push_back({MakeCardPool(s.cards)});
            break;
        }
        case 197: {
            std::uint32_t id = 0, serial = 0;
            // Exactly eight bytes are accepted; a malformed body gets neither the text nor a pool.
            if (!r.U32(id) || !r.U32(serial) || !r.AtEnd()) {
                log("[card] message 197: malformed");
                break;
            }
            CardRecord* c = FindHeldCard(s, id, serial);
            if (c)
                c->remaining += 30;
            log("[card] message 197: card " + std::to_string(id) + (c ? " extended" : " not held"));
            Writer w;
            // An empty text means success here, so 143 goes out in both cases. On success 30 has
            // been added to what was left: 12 becomes 42.
            w.Str(c ? u"" : kNotHeld);
            out.push_back({OutMessage::Make(143, w.bytes())});
            out.push_back({MakeCardPool(s.cards)});
            break;
        }
        case 193: {
            std::uint32_t id = 0, serial = 0;
            if (!r.U32(id) || !r.U32(serial) || !r.AtEnd()) {
                log("[card] message 193: malformed");
                break;
            }
            CardRecord* c = FindHeldCard(s, id, serial);
            // The player is copied out now because the erase below ends the use of the pointer;
            // the log line after it goes by this copy.
            const std::uint32_t player = c ? c->playerId : 0;
            Writer w;
            w.Str(c ? u"" : kNotHeld).U32(player);
            if (c)
                s.cards.erase(s.cards.begin() + (c - s.cards.data()));
            log("[card] message 193: card " + std::to_string(id) + (player ? " turned into a player" : " not held"));
            out.push_back({OutMessage::Make(237, w.bytes())});
            out.push_back({MakeCardPool(s.cards)});
            break;
        }
        default:
            // The my-cards page's selling, recycling and strengthening.
            if (std::optional<std::vector<Answer>> workshop = CardWorkshopAnswer(s, m, log, inner))
                return *workshop;
            // Reached when the workshop returns no value, which means the message is not its own.
            // An empty list from it would count as handled and go back as no answer.
            return inner(m, log);
        }
        // Cases that end in a break come here; a malformed message arrives with an empty list.
        return out;
    };
}

} // namespace ob2test
