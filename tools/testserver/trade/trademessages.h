#pragma once
// The server's side of the trade screen, the ultimate match, the match
// simulation, the card transfer views and dialog and the friend store: the
// trade list and its replies (147 -> 167), the ultimate match result (146),
// the team query (49 -> 41), the card lock (198 -> 223) and the logged
// requests 90, 20 and 18.
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/userrecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ob2test {

// An offer of the trade list: the player, his present team, the position
// code he is offered for, the price in LP, the flags byte (bit 4 free with
// the coupon, bit 5 a third off) and the player value of its 35-byte record.
struct TradeOffer {
    std::uint32_t player = 0, team = 0, position = 0, price = 0;
    std::uint8_t flags = 0;
    std::uint32_t worth = 0;
};
// The sample market: two players of team 21 (the second free with the
// coupon) and nine each of teams 30 and 31, some a third off; 20 offers, a
// page and a bit of the client's list.
std::vector<TradeOffer> SampleTradeOffers();
// 167 sub-type 1: the trade record (u16 count, 35-byte records).
OutMessage MakeTradeList(const std::vector<TradeOffer>& offers);
// 167 sub-type 16: the recruiting result (text, player).
OutMessage MakeRecruitResult(const std::u16string& text, std::uint32_t player);
// (167 with a bare sub-type: MakeTradeSubtype of the lobby messages.)
// 146: the LP of a finished ultimate match.
OutMessage MakeUltimateMatchResult(std::uint32_t amount);
// 41 for a team query: a user team record whose profile's first word is
// the team's number, with uniform cards of the players given and the squad
// players given.
// The nation's switches decide the record's optional blocks.
OutMessage MakeTeamQueryAnswer(std::uint32_t team, const std::vector<std::uint32_t>& cardPlayers, int nation = 0,
                               const std::vector<std::uint32_t>& squad = {});
// Player transfer: the squad of the account's other manager as the team
// query answers it (three players of the sample team 21, far below the 29
// a manager may hold).
inline const std::vector<std::uint32_t> kOtherManagerSquad = {1047, 1048, 1049};
// The uniform cards of that manager: players of the sample's static data
// (the card transfer's receiving list shows only cards whose player it
// finds there).
inline const std::vector<std::uint32_t> kOtherManagerCards = {1050, 1051};

struct TeamQuery {
    std::uint32_t user = 0;
    std::uint16_t kind = 0;
    std::uint32_t team = 0;
    std::uint8_t last = 0;
};
// 49: u32, u16, u8 0, u32, u8.
std::optional<TeamQuery> ReadTeamQuery(const Bytes& fields);
// 148 sub-code 16, the contract: u8 16, u32 player, u32 team.
struct TradeContract {
    std::uint32_t player = 0, team = 0;
};
std::optional<TradeContract> ReadTradeContract(const Bytes& fields);
// 177 sub-code 1, a card put on the auction: u8 1, u32 card id, u32 card
// serial, u8 days, u32 start price, u32 buy-now price.
struct AuctionListing {
    std::uint32_t cardId = 0, cardSerial = 0, start = 0, buyNow = 0;
    std::uint8_t days = 0;
};
std::optional<AuctionListing> ReadAuctionListing(const Bytes& fields);
// 218 for a registration: kind 1, the result, two words, the text.
OutMessage MakeAuctionAnswer(bool listed, const std::u16string& text);
// 90: the four bytes of the simulation flags.
std::optional<std::array<std::uint8_t, 4>> ReadSimulationStart(const Bytes& fields);

// 198, a card's lock: u64 card (id, then serial), u8 1 lock / 0 unlock.
struct CardLock {
    std::uint32_t cardId = 0, cardSerial = 0;
    std::uint8_t lock = 0;
};
std::optional<CardLock> ReadCardLock(const Bytes& fields);

// Answers 147 with the sample offers, a contract (148/16) with its success
// and the market without the signed player, a card put on the auction
// (177/1) with its registration (218), 49 with its team's record, and logs
// 90, 20 and 18, a card's lock (198) with the pool it leaves (223); the rest
// goes to inner. cards: the user's card pool the locks change.
Responder WithTradeMessages(Responder inner, int nation = 0, std::vector<CardRecord> cards = {});

} // namespace ob2test
