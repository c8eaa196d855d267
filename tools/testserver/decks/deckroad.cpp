// The deck system screen's requests (see deckroad.h).
#include "tools/testserver/decks/deckroad.h"

#include "tools/testserver/cards/auctionmarket.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/rooms/roomroad.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace ob2test {
namespace {

constexpr std::uint32_t kUnlimited = 0xFFFFFFFFu;

struct DeckState {
    std::mutex lock;
    std::vector<DeckFields> decks = SampleUserDecks();
    bool mysterySent = false;
    std::uint32_t nextComposed = kComposedDeck;
};

DeckFields Deck(std::uint32_t id, std::uint32_t grade, std::uint32_t condition, std::uint32_t a1, std::uint32_t a2,
                std::uint32_t games, std::uint8_t rechargeable, std::uint8_t scope, std::uint8_t active = 0)
{
    DeckFields d = SampleRoomDeck(id, grade, condition, a1, a2, games, rechargeable);
    d.active = active;
    d.targetMode = scope;
    return d;
}

OutMessage Notice(const std::u16string& text)
{
    Writer w;
    w.Str(text);
    return OutMessage::Make(349, w.bytes());
}

void PutDeck(Writer& w, const DeckFields& d)
{
    w.U32(d.kind).U8(d.active).U32(d.id).U8(d.targetMode).U32(d.condition).U32(d.ability1).U32(d.ability2)
        .U32(d.remaining).U8(d.rechargeable);
}

}  // namespace

std::vector<DeckFields> SampleUserDecks()
{
    std::vector<DeckFields> decks {SampleRoomDeck(303, 9, 2, 1, 0, 12, 1), SampleRoomDeck(304, 12, 1, 1, 2, 5, 0),
                                   Deck(305, 3, 1, 2, 0, 8, 1, 0)};
    // Every grade's range, the three combination kinds (condition 1 both
    // clauses, 2 either, 3 two groups) and target scopes, unlimited
    // matches, ten and eleven left, none left, and ability 3.
    decks.push_back(Deck(63001, 17, 1, 1, 2, 10, 1, 0));
    decks.push_back(Deck(63002, 1, 1, 3, 0, 11, 1, 1));
    decks.push_back(Deck(63003, 5, 3, 1, 2, kUnlimited, 1, 2));
    decks.push_back(Deck(63004, 14, 2, 2, 1, 0, 1, 0));
    decks.push_back(Deck(63005, 7, 1, 2, 0, 3, 0, 1));
    decks.push_back(Deck(63006, 11, 2, 3, 2, 6, 1, 2));
    decks.push_back(Deck(63007, 10, 3, 2, 0, 9, 1, 0));
    decks.push_back(Deck(63008, 2, 1, 1, 0, 4, 1, 1));
    decks.push_back(Deck(63009, 15, 2, 1, 2, 7, 1, 2));
    decks.push_back(Deck(63010, 9, 2, 3, 1, 2, 1, 0));
    decks.push_back(Deck(63011, 16, 1, 2, 2, 1, 1, 1));
    decks.push_back(Deck(63012, 4, 3, 3, 0, 5, 1, 0));
    return decks;
}

std::optional<DeckRequest> ReadDeckRequest(std::uint16_t id, const Bytes& fields)
{
    Reader r(fields);
    DeckRequest q;
    bool ok = false;
    if (id == 294) {
        ok = r.U8(q.state) && r.U32(q.deckId);
    } else if (id == 293 || id == 295) {
        ok = r.U32(q.deckId) && r.Str(q.title);
    } else if (id == 291 || id == 292) {
        std::uint8_t n = 0;
        ok = r.U8(n) && n <= 16;
        for (std::uint8_t i = 0; ok && i < n; ++i) {
            std::uint32_t pick = 0;
            ok = r.U32(pick);
            q.picks.push_back(pick);
        }
        for (int i = 0; ok && id == 292 && i < 4; ++i) {
            std::uint8_t choice = 0;
            ok = r.U8(choice);
            q.choices.push_back(choice);
        }
    }
    if (!ok || !r.AtEnd())
        return std::nullopt;
    return q;
}

DeckFields ComposeDecks(const DeckFields& base, const DeckFields& material, const std::vector<std::uint8_t>& choices,
                        std::uint32_t id, std::uint8_t& code)
{
    code = 0;
    std::vector<std::uint32_t> abilities;
    const std::uint32_t offered[4] = {base.ability1, material.ability1, base.ability2, material.ability2};
    for (std::size_t i = 0; i < 4 && i < choices.size(); ++i)
        if (choices[i] && offered[i]) {
            abilities.push_back(offered[i]);
            code |= i % 2 == 0 ? 1 : 2;
        }
    const std::uint8_t scope = std::max(base.targetMode, material.targetMode);
    if (material.targetMode > base.targetMode)
        code |= 4;
    const std::uint32_t grade = std::min<std::uint32_t>(std::max(base.kind, material.kind) + 1, 17);
    if (grade >= 11)
        code |= 8;
    return Deck(id, grade, base.condition, abilities.empty() ? 0 : abilities[0], abilities.size() > 1 ? abilities[1] : 0,
                kRechargeMatches, 1, scope);
}

Responder WithDeckRoad(Responder inner)
{
    auto state = std::make_shared<DeckState>();
    return [inner = std::move(inner), state](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        if (m.id != 294 && m.id != 293 && m.id != 295 && m.id != 291 && m.id != 292)
            return out;
        const std::string name = "[deck] message " + std::to_string(m.id);
        log("[deck] body " + std::to_string(m.id) + ": " + HexBytes(m.fields));
        const std::optional<DeckRequest> q = ReadDeckRequest(static_cast<std::uint16_t>(m.id), m.fields);
        if (!q) {
            log(name + ": malformed");
            return out;
        }
        std::lock_guard<std::mutex> hold(state->lock);
        std::vector<DeckFields>& decks = state->decks;
        const auto find = [&decks](std::uint32_t id) {
            return std::find_if(decks.begin(), decks.end(), [id](const DeckFields& d) { return d.id == id; });
        };
        if (m.id == 294) {
            auto at = find(q->deckId);
            const auto active = std::count_if(decks.begin(), decks.end(), [](const DeckFields& d) { return d.active; });
            if (at == decks.end()) {
                log(name + ": deck " + std::to_string(q->deckId) + " unknown");
            } else if (q->state == 1 && active >= 2 && !at->active) {
                out.push_back({Notice(u"덱은 2개까지 등록할 수 있습니다.")});
                log(name + ": deck " + std::to_string(q->deckId) + " refused, two are active (349)");
            } else {
                at->active = q->state ? 1 : 0;
                out.push_back({MakeDeckList(decks)});
                log(name + ": deck " + std::to_string(q->deckId) + " state " + std::to_string(q->state) +
                    "; the list (345) back");
            }
        } else if (m.id == 293) {
            auto at = find(q->deckId);
            if (at != decks.end())
                decks.erase(at);
            Writer w;
            w.U8(1).U32(q->deckId).Str(q->title);
            out.push_back({OutMessage::Make(348, w.bytes())});
            log(name + ": deck " + std::to_string(q->deckId) + " deleted (348), " +
                std::to_string(q->title.size()) + " title characters");
        } else if (m.id == 295) {
            auto at = find(q->deckId);
            if (at == decks.end() || !at->rechargeable || at->remaining == kUnlimited) {
                out.push_back({Notice(u"충전할 수 없는 덱입니다.")});
                log(name + ": deck " + std::to_string(q->deckId) + " cannot be recharged (349)");
            } else {
                at->remaining += kRechargeMatches;
                out.push_back({MakeDeckList(decks)});
                out.push_back({Notice(u"덱이 충전되었습니다.")});
                log(name + ": deck " + std::to_string(q->deckId) + " recharged to " + std::to_string(at->remaining) +
                    " matches; the list (345) and a notice (349) back");
            }
        } else if (m.id == 292) {
            const auto chosen = std::count_if(q->choices.begin(), q->choices.end(), [](std::uint8_t c) { return c; });
            const bool two = q->picks.size() == 2 && q->picks[0] != q->picks[1];
            auto base = two ? find(q->picks[0]) : decks.end();
            auto material = two ? find(q->picks[1]) : decks.end();
            Writer w;
            if (base == decks.end() || material == decks.end() || !base->rechargeable || !material->rechargeable ||
                chosen != 2) {
                w.U8(kComposeRefused).Str(u"합성할 수 없는 덱입니다.");
                out.push_back({OutMessage::Make(347, w.bytes())});
                log(name + ": refused (347, code 240)");
                return out;
            }
            std::uint8_t code = 0;
            const DeckFields made = ComposeDecks(*base, *material, q->choices, state->nextComposed++, code);
            const std::uint32_t baseId = base->id, materialId = material->id;
            Writer removed;
            removed.U8(0).U32(materialId).Str(u"");
            decks.erase(find(materialId));
            decks.erase(find(baseId));
            decks.push_back(made);
            out.push_back({OutMessage::Make(348, removed.bytes())});
            w.U8(code).U32(baseId);
            PutDeck(w, made);
            out.push_back({OutMessage::Make(347, w.bytes())});
            log(name + ": decks " + std::to_string(baseId) + " and " + std::to_string(materialId) + " composed into " +
                std::to_string(made.id) + ", grade " + std::to_string(made.kind) + ", code " + std::to_string(code) +
                " (348, 347)");
        } else {
            std::string ids;
            bool held = q->picks.size() == 4;
            for (std::uint32_t id : q->picks) {
                ids += " " + std::to_string(id);
                held = held && find(id) != decks.end() && find(id)->rechargeable;
            }
            Writer w;
            if (!held) {
                w.U8(0).Str(u"재활용할 수 없는 덱입니다.");
                out.push_back({OutMessage::Make(346, w.bytes())});
                log(name + ": picks" + ids + " refused (346)");
                return out;
            }
            for (std::uint32_t id : q->picks)
                decks.erase(find(id));
            const DeckFields made = Deck(kRecycledDeck, 12, 2, 2, 1, 10, 1, 0);
            decks.push_back(made);
            w.U8(1).U32(4);
            for (std::uint32_t id : q->picks)
                w.U32(id);
            PutDeck(w, made);
            out.push_back({OutMessage::Make(346, w.bytes())});
            log(name + ": picks" + ids + " recycled into deck " + std::to_string(kRecycledDeck) + " (346)");
            if (!state->mysterySent) {
                state->mysterySent = true;
                const DeckFields mystery = Deck(kMysteryDeck, 11, 1, 2, 0, 10, 1, 1);
                decks.push_back(mystery);
                Writer opened;
                PutDeck(opened, mystery);
                out.push_back({OutMessage::Make(344, opened.bytes())});
                log("[deck] mystery deck " + std::to_string(kMysteryDeck) + " opened (344)");
            }
        }
        return out;
    };
}

}  // namespace ob2test
