#pragma once
// The card auction market's server side: an economy of sample auctions
// (running, ended, won, outbid and unsold, with standard prices), the
// clock as the seconds each has left, and the answers (218) to the
// market's requests (177 sub-codes 2, 4 to 11 and 13), failures with a
// text included; sub-code 1 stays the quick auction's. Every 177 body is
// logged in hexadecimal for the walk's decoder.
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/userrecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ob2test {

struct AuctionLot {
    std::uint64_t serial = 0;
    std::uint32_t id = 0, topBidder = 0;
    std::int32_t remaining = 0;
    std::uint32_t start = 0, instant = 0, player = 0;
    std::uint8_t grade = 0;
    std::uint16_t number = 0;
    std::uint32_t bid = 0;
    std::uint8_t special = 0;
    std::uint32_t stdPrice = 10000;
    std::uint16_t rate = 50;
    std::uint32_t myBid = 0; // the user's own bid (my bids)
};

struct AuctionEconomy {
    std::uint32_t user = 0;
    std::vector<AuctionLot> recommended, myBids, myGoods;
    // Running auctions that only a search finds (99001 of player 1029).
    std::vector<AuctionLot> searchOnly;
    // The players of the last list the user was sent (13 or a search).
    std::vector<std::uint32_t> shownPlayers;
    // The searches (sub-code 0) asked so far.
    std::uint32_t searches = 0;
};
// The sample economy of a user: auctions 15001-15030 of the sample players
// the formations recommend (1001, 1005, 1008, 1010, 1011) and of players 1075-1079.
AuctionEconomy SampleAuctionEconomy(std::uint32_t user);
// The lots of a player and grade that one of the account's cards names take
// that card's standard price and rate: the client keeps one price per
// player and grade, whichever message brought it last, so the market's
// limits agree with the card screen's.
void TakeStandardPrices(AuctionEconomy& e, const std::vector<CardRecord>& cards);
// The highest bid a lot takes: its standard price raised by its rate.
std::uint32_t AuctionUpperLimit(const AuctionLot& lot);
// A record with its standard price and rate, as the client reads it.
void PutAuctionLot(class Writer& w, const AuctionLot& lot);
// Hexadecimal bytes, two digits each.

// What a walk asks of the market beyond the plain answers.
struct AuctionCues {
    // The lobby's welcome also carries 221 (the finished bids and sales),
    // the economy holds one more sold sale (42001 of player 1080), and the
    // lists' requests with a 0 (7, 8) are answered as well.
    bool report = false;
    // Once the user's first bid is taken, another bidder raises auction
    // 15002 and the market list of the players last shown (the last
    // search's, else the recommended ones) is pushed (219).
    bool pushAfterBid = false;
    // Searches (sub-code 0) go unanswered: all of them, or those after the
    // first `answeredSearches`.
    bool silentSearch = false;
    std::uint32_t answeredSearches = 0;
};
// Sub-code 0 answers the market-list format for the ids asked (the running
// auctions of the economy, those found only by a search included);
// sub-code 11 takes the coupon flag as a u8 (market) or a u32 (finished
// dialog). A bid (2) above the lot's upper limit is refused; one at or
// above its instant price (or, without one, at its upper limit) buys the
// card at once: the auction ends with the user as its winner. `cards`
// are the account's (their standard prices, above).
Responder WithAuctionMarket(Responder inner, std::uint32_t user, AuctionCues cues = {},
                            const std::vector<CardRecord>& cards = {});
// The market-list format (219, and a search's answer after its header):
// the auctions grouped by player in the order of players.
void PutMarketList(Writer& w, const std::vector<std::uint32_t>& players, const std::vector<AuctionLot>& pool);
// The welcome's report: the ended auctions of my bids and my goods.
OutMessage MakeAuctionFinishedReport(const AuctionEconomy& e);

} // namespace ob2test
