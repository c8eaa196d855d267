#pragma once
// The server's side of the deck system screen: the user's decks (the
// lobby's welcome sends them, 345), a deck activated or released (294,
// answered with the whole list, or the notice 349 when two are active),
// deleted (293, answered with 348), recharged (295: ten more matches and
// the list, or 349 for a deck that cannot be recharged) and four recycled
// into one (291, answered with 346; a pick the user does not hold gets
// the failure text), after which a mystery deck is opened for the user
// (344); two composed into one (292: the material deck removed, 348, and
// the new deck in the base deck's place, 347; code 240 with a text for a
// request that does not name two held, rechargeable decks and two
// abilities).
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/core/testserver.h"

#include <optional>
#include <vector>

namespace ob2test {

// The sample's decks: the three the room and formation screens know
// (303 and 304 active) and the deck screen's own, 63001 on.
std::vector<DeckFields> SampleUserDecks();
// The deck the recycle makes, and the mystery deck opened after it.
constexpr std::uint32_t kRecycledDeck = 63090;
constexpr std::uint32_t kMysteryDeck = 63091;
constexpr std::uint32_t kRechargeMatches = 10;
// The first deck a composition makes; each further one the next id.
constexpr std::uint32_t kComposedDeck = 63092;
constexpr std::uint8_t kComposeRefused = 240;

struct DeckRequest {
    std::uint32_t deckId = 0;
    std::uint8_t state = 0;
    std::u16string title;
    std::vector<std::uint32_t> picks;
    // 292: the four ability choices (base 1, material 1, base 2, material 2).
    std::vector<std::uint8_t> choices;
};
// 294 {u8 state, u32 id}; 293 and 295 {u32 id, string}; 291 {u8 n, n u32};
// 292 {u8 n, n u32, four u8}: nothing when the body does not read to its
// end.
std::optional<DeckRequest> ReadDeckRequest(std::uint16_t id, const Bytes& fields);

// The deck a composition of `base` and `material` makes with the choices
// (1 a chosen ability, in the request's order) and its result code: bit 1
// a base ability kept, 2 a material ability taken, 4 the wider target
// scope taken from the material, 8 a grade of 11 or more.
DeckFields ComposeDecks(const DeckFields& base, const DeckFields& material, const std::vector<std::uint8_t>& choices,
                        std::uint32_t id, std::uint8_t& code);

Responder WithDeckRoad(Responder inner);

}  // namespace ob2test
