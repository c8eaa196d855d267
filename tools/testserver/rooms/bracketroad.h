#pragma once
// The server's side of a tournament room of four (room kind 1). The
// make-room request (52) of that kind opens it with the user as its host in
// the first entrant's seat (0) and three sample users in the others (seats
// 5, 10 and 15, ready), and tells the first round's results (72): the user
// beat entrant 1 by 2:1, entrant 3 beat entrant 2 on penalties after 2:2
// (the record names entrant 3 first). The user's ready (58) is answered by
// his state (52) and the final's result (72: the user beat entrant 3 by
// 3:1), which wins him the tournament. While in it the room's ball list
// (57, answered by 55) and leave (54, answered by 44) are the road's; 77,
// 69, 80 and 83 are logged.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

constexpr std::uint32_t kBracketRoomNumber = 1401;
constexpr std::uint8_t kBracketRoomKind = 1;
// The three other entrants.
constexpr std::uint32_t kBracketEntrants[3] = {2101, 2102, 2103};
// The title item (a muffler) of the last entrant, the user's opponent in
// the final.
constexpr std::uint32_t kBracketFinalistTitleItem = 390350;

// One match of the bracket (72's 36-byte record): entrants A and B, the
// winner, the goals and the shoot-out goals of A and B.
struct BracketMatch {
    std::uint8_t a = 0, b = 0, winner = 0;
    std::uint32_t goalsA = 0, goalsB = 0, shootOutA = 0, shootOutB = 0;
};
OutMessage MakeBracketResults(const std::vector<BracketMatch>& matches);
// The first round's two matches, and the same with the final after them.
std::vector<BracketMatch> BracketFirstRound();
std::vector<BracketMatch> BracketWithFinal();

Responder WithBracketRoomRoad(Responder inner, std::uint32_t localUser, std::u16string localName,
                              std::uint32_t localTeam);

}  // namespace ob2test
