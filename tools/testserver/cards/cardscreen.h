#pragma once
// The card screen's server side: the unopened card counts pushed with the
// lobby's welcome (243, 244), the question card opening (180-183 answered
// by 224-227, then the counts and the card pool 223), the roll's end (179)
// and the dialog's close (12), a card's lock (198), extension (197, 143)
// and conversion (193, 237), and the item cards' use (89, then 233 or
// 234), each answered from one card pool.
#include "tools/testserver/core/helditems.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/userrecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ob2test {

// What the server holds for the card screen.
struct CardScreenState {
    std::vector<CardRecord> cards;
    std::array<std::uint32_t, 7> question {};
    std::array<std::uint32_t, 8> league {};
    // The next opened card's id and the players the openings give in turn.
    std::uint32_t nextId = 9100;
    std::vector<std::uint32_t> prizes {1021, 1022, 1023};
    std::size_t opened = 0;
    // The W group card dialog (182 {8, group + 8}): the W group cards the
    // account holds (each open takes one; with none the open is refused)
    // and the next opened card's id.
    std::uint32_t wGroupCards = 0;
    std::uint32_t wGroupNextId = 9050;
    // The national-team card dialog (184 {6, team}, answered by 228): the
    // cards held and the next opened card's id.
    std::uint32_t nationalCards = 0;
    std::uint32_t nationalNextId = 43000;
    // The item cards' (89 {7, 442000 or 442100, 1}, answered by 233 or
    // 234) next opened card's id.
    std::uint32_t itemCardNextId = 98000;
    // The +7 card conversions' (89 {7, item, 1, kind, card, serial},
    // answered by 247) next card id.
    std::uint32_t convertedNextId = 82000;
    // The workshop (cardworkshop.h): the cards recycled so far.
    std::uint32_t recycled = 0;
    // The account's items in use, shared with the roads that add to them
    // (purchases, gifts): a failed strengthening of a card up to +6 names
    // the first protection coupon held, else the first one the catalogue
    // sells with a use count (the one to buy), and the 93 that settles the
    // failure spends the coupon when one is held by then. None without them.
    std::shared_ptr<HeldItems> held;
    // The failure whose card waits on that 93: kept with the coupon, back
    // to +1 without.
    struct PendingFailure {
        std::uint32_t id = 0, serial = 0, coupon = 0;
    };
    std::optional<PendingFailure> pending;
};
// The held card of that id and serial, or null.
CardRecord* FindHeldCard(CardScreenState& s, std::uint32_t id, std::uint32_t serial);
// The counts as 243 and 244 carry them.
OutMessage QuestionCountsMessage(const CardScreenState& s);
OutMessage LeagueCountsMessage(const CardScreenState& s);
// 245: the W cards' counts, kinds 0 to 8.
OutMessage WCountsMessage(const CardScreenState& s);
// 224-227: refused with a text, or the open type and the card.
OutMessage CardOpenRefusal(std::uint16_t id, const std::u16string& text);
OutMessage CardOpenAccepted(std::uint16_t id, std::uint8_t type, const CardRecord& card);
// The card screen's road; its protection coupons are counted in `held`
// (the account's own items when null).
Responder WithCardScreenMessages(Responder inner, const Account& account, std::shared_ptr<HeldItems> held = nullptr);

} // namespace ob2test
