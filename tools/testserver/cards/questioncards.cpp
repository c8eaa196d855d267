// The question cards' chosen lists and the W black card's opening.
#include "tools/testserver/cards/questioncards.h"

#include "tools/testserver/cards/auctionmarket.h"
#include "tools/testserver/cards/cardscreen.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/pushmessages.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ob2test {

namespace {

// Filled once from the account and then changed by the messages. The lists are keyed by their
// type, and `nextId` numbers the cards opened here.
struct QuestionState {
    std::map<std::uint8_t, Account::ChosenList> lists;
    std::uint32_t wBlackCards = 0;
    std::uint32_t nextId = 43010;
};

// The W black card's opening needs the type 1 list at exactly this size, so changing the 40 also
// changes when that card can be opened.
std::size_t Maximum(std::uint8_t type) { return type == 1 ? 40 : 30; }

bool Holds(const std::vector<std::uint32_t>& v, std::uint32_t id) { return std::find(v.begin(), v.end(), id) != v.end(); }

} // namespace

// Both forms go out as 222, and the sub-code tells them apart: 0 and 1 carry one player and a
// result, 2 and 3 a count and the whole list.
OutMessage ChosenEditAnswer(std::uint8_t type, std::uint8_t sub, std::uint32_t player, std::uint8_t result)
{
    Writer w;
    w.U8(type).U8(sub).U32(player).U8(result);
    return OutMessage::Make(222, w.bytes());
}

OutMessage ChosenListAnswer(std::uint8_t type, std::uint8_t sub, const std::vector<std::uint32_t>& players)
{
    Writer w;
    w.U8(type).U8(sub).U32(static_cast<std::uint32_t>(players.size()));
    for (std::uint32_t id : players) w.U32(id);
    return OutMessage::Make(222, w.bytes());
}

Responder WithQuestionCardMessages(Responder inner, const Account& account)
{
    // Held by shared pointer so that the lambda can change it while being const itself, and so
    // that its copies work on one state. The account is only read, and edits last as long as the
    // responder.
    auto state = std::make_shared<QuestionState>();
    for (const Account::ChosenList& l : account.chosenLists) state->lists[l.type] = l;
    state->wBlackCards = account.wBlackCards;
    auto lock = std::make_shared<std::mutex>();
    return [inner = std::move(inner), state, lock](const InMessage& m,
                                                   const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        // The lock stays held through the inner call at the end, so the inner responder must not
        // call back into this one: the mutex isn't recursive.
        std::lock_guard<std::mutex> g(*lock);
        QuestionState& s = *state;
        Reader r(m.fields);
        if (m.id == 199) {
            log("[card] body 199: " + HexBytes(m.fields));
            std::uint8_t type = 0, sub = 0;
            std::uint32_t player = 0;
            const bool edit = r.U8(type) && r.U8(sub) && (sub == 0 || sub == 1);
            // An `edit` of false with sub-code 0 or 1 means the two leading bytes did not read, so
            // this turns away short bodies as well as unknown sub-codes.
            if (!edit && sub != 2 && sub != 3) {
                log("[card] message 199: malformed");
                return out;
            }
            // An edit is 6 bytes long, a list request 2. The type is checked before it indexes the
            // map, which keeps the map to types 0 to 2.
            if ((edit && !r.U32(player)) || !r.AtEnd() || type > 2) {
                log("[card] message 199: malformed");
                return out;
            }
            // A type the account has no list for starts here as an empty one, hence the type set
            // on the next line.
            Account::ChosenList& l = s.lists[type];
            l.type = type;
            std::uint8_t result = 0;
            switch (sub) {
            case 0:
                // The first check that applies gives the result: 2 for a full list, 5 for a player
                // id that is 0, too large or refused, 4 for one already in the list. Adding a held
                // player to a full list therefore answers 2, not 4.
                result = l.players.size() >= Maximum(type)                       ? 2
                         : player == 0 || player > 0x7fffffff || Holds(l.refused, player) ? 5
                         : Holds(l.players, player)                                ? 4
                                                                                   : 0;
                if (result == 0)
                    l.players.push_back(player);
                break;
            case 1: {
                // Searches from the back, so the latest of several equal entries goes: removing 5
                // from 5, 7, 5 leaves 5, 7. The `next(it).base()` turns the reverse iterator into
                // the forward one for the same element.
                auto it = std::find(l.players.rbegin(), l.players.rend(), player);
                result = it == l.players.rend() ? 5 : 0;
                if (result == 0)
                    l.players.erase(std::next(it).base());
                break;
            }
            // A copy, so later edits leave the defaults intact for the next reset. Sub-code 2
            // changes nothing and just has the list sent.
            case 3: l.players = l.defaults; break;
            default: break;
            }
            if (edit) {
                log("[card] chosen list " + std::to_string(type) + (sub == 0 ? ": add " : ": remove ") +
                    std::to_string(player) + ", result " + std::to_string(result) + ", " +
                    std::to_string(l.players.size()) + " players");
                out.push_back({ChosenEditAnswer(type, sub, player, result)});
            } else {
                log("[card] chosen list " + std::to_string(type) + (sub == 2 ? " sent: " : " reset: ") +
                    std::to_string(l.players.size()) + " players");
                out.push_back({ChosenListAnswer(type, sub, l.players)});
            }
            return out;
        }
        // Only this exact body is taken. Other 182 messages open other cards and go on to the
        // inner responder.
        if (m.id == 182 && m.fields == Bytes {1, 1}) {
            log("[card] body 182: 0101");
            // The full list is also what makes `front()` below valid, and the check for 0 keeps
            // the unsigned count from wrapping when it is lowered.
            if (s.wBlackCards == 0 || s.lists[1].players.size() != Maximum(1)) {
                log("[card] W black card refused");
                out.push_back({CardOpenRefusal(226, u"W 블랙 물음표카드를 열 수 없습니다.")});
                return out;
            }
            --s.wBlackCards;
            CardRecord c;
            c.id = s.nextId++;
            c.serial = 1;
            // The card goes to the first player of the list, which is not consumed: without an
            // edit in between, the next opening gives the same player under a new id.
            c.playerId = s.lists[1].players.front();
            c.grade = 0;
            c.remaining = 30;
            c.price = 3000;
            c.rate = 50;
            log("[card] W black card opened, card " + std::to_string(c.id) + " of player " + std::to_string(c.playerId));
            // The card screen's road holds the card pool; this answer
            // carries the card alone.
            out.push_back({CardOpenAccepted(226, 1, c)});
            return out;
        }
        return inner(m, log);
    };
}

// The most bingo cards a user may hold: a card that comes on top of them
// is offered (250) instead.
constexpr std::size_t kMaxHeldBingoCards = 3;

// The boards are copied from the account and then live with the responder. `offer` says a card is
// waiting, `offered` that the client has been told of it.
Responder WithBingoMessages(Responder inner, const Account& account)
{
    auto boards = std::make_shared<std::vector<BingoBoard>>(account.bingoBoards);
    auto offer = std::make_shared<bool>(account.bingoOffer);
    auto offered = std::make_shared<bool>(false);
    auto lock = std::make_shared<std::mutex>();
    return [inner = std::move(inner), boards, offer, offered, lock](const InMessage& m,
                                                          const std::function<void(const std::string&)>& log) {
        if (m.id == 215) {
            // The inner responder runs before the lock is taken, and the boards are added behind
            // its answers, even when there are none to list.
            std::vector<Answer> welcome = inner(m, log);
            std::lock_guard<std::mutex> g(*lock);
            welcome.push_back({BingoBoardsMessage(*boards)});
            // Once: the card screen asks for the welcome again as it opens.
            if (*offer && !*offered && boards->size() >= kMaxHeldBingoCards) {
                *offered = true;
                log("[card] a bingo card waits: " + std::to_string(boards->size()) + " held, offer sent (250)");
                welcome.push_back({BingoCardOfferMessage()});
            }
            return welcome;
        }
        if (m.id == 202) {
            std::lock_guard<std::mutex> g(*lock);
            // Logged before the flag is cleared, since the text depends on whether an offer was
            // waiting. The body isn't read and no answer goes back.
            log(std::string("[card] bingo card offer ") + (*offer ? "refused (202): the card is dropped" : "refused (202) with none waiting"));
            *offer = false;
            return std::vector<Answer> {};
        }
        if (m.id != 201 && m.id != 203 && m.id != 204)
            return inner(m, log);
        std::vector<Answer> out;
        std::lock_guard<std::mutex> g(*lock);
        log("[card] body " + std::to_string(m.id) + ": " + HexBytes(m.fields));
        Reader r(m.fields);
        std::uint8_t slot = 0, closed = 0;
        std::uint32_t formation = 0, completed = 0, player = 0;
        std::array<std::uint32_t, 11> players {}, squares {};
        // The three messages share one layout of 98 bytes: slot, formation, eleven players, eleven
        // squares, the completed value and the closed byte. A 204 adds the player whose cell is
        // used, making 102. Once a read fails, `ok` skips the rest.
        bool ok = r.U8(slot) && r.U32(formation);
        for (std::uint32_t& p : players) ok = ok && r.U32(p);
        for (std::uint32_t& v : squares) ok = ok && r.U32(v);
        ok = ok && r.U32(completed) && r.U8(closed) && (m.id != 204 || r.U32(player)) && r.AtEnd();
        if (!ok) {
            log("[card] message " + std::to_string(m.id) + ": malformed");
            return out;
        }
        // Slot and all eleven players must match a board still open. The formation, squares and
        // closing fields are read for the length but not compared. After a 204 clears a cell, the
        // next message must carry 0 in that place to match.
        auto it = std::find_if(boards->begin(), boards->end(), [&](const BingoBoard& b) {
            return b.slot == slot && b.players == players && b.state == 0 && !b.done;
        });
        // Each answer's id lies 48 above its request: 201 gives 249, 203 gives 251 and 204 gives
        // 252.
        const std::uint16_t answer = static_cast<std::uint16_t>(m.id + 48);
        Writer w;
        if (it == boards->end()) {
            log("[card] bingo card " + std::to_string(slot) + " not held");
            // Only the answer to 203 starts with a result byte, 0 here and 1 on completion. The
            // other two carry just a text.
            if (m.id == 203)
                w.U8(0);
            w.Str(u"빙고카드를 찾을 수 없습니다.");
            out.push_back({OutMessage::Make(answer, w.bytes())});
            return out;
        }
        if (m.id == 201) {
            // Erasing ends the iterator's use, so the log line takes the slot from the message.
            boards->erase(it);
            log("[card] bingo card " + std::to_string(slot) + " discarded");
            w.Str(u"빙고카드를 버렸습니다.");
        } else if (m.id == 203) {
            // A completed board stays in the list and is still sent, but its state no longer
            // matches the search above, so a second 203 for it is answered as not held.
            it->state = 1;
            log("[card] bingo card " + std::to_string(slot) + " completed");
            // The reward (one stamina recovery item, 850100, a product of
            // the sample catalogue, so that the reward dialog names it),
            // the LP, the bank's payout and the deposits left.
            w.U8(1).U32(0).U32(850100).U32(1).U32(5000).U32(0).U32(2);
        } else {
            auto cell = std::find(it->players.begin(), it->players.end(), player);
            if (cell != it->players.end())
                *cell = 0;
            log("[card] bingo card " + std::to_string(slot) + ": cell of player " + std::to_string(player) +
                (cell != it->players.end() ? " cleared" : " not on the card"));
            w.Str(u"빙고 퍼즐 조각을 사용했습니다.");
        }
        out.push_back({OutMessage::Make(answer, w.bytes())});
        // Sent after the answer and built from the changed boards, so the client's cards follow
        // the discard, completion or cleared cell.
        out.push_back({BingoBoardsMessage(*boards)});
        return out;
    };
}

} // namespace ob2test
