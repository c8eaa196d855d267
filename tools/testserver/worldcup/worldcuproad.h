#pragma once
// The server's side of the World Cup lobby: the real tournament's
// schedules and tables (164 answered by 200), the users' points ranking
// (165 by 202), a new single-player season (167 by 208), and the logged
// requests of the notice dialog and the entry guard (125, 170, 171, 172,
// each with its body in hex). On entering the lobby (the first 165) it
// pushes the status record (204, the account's values), a level-up (207)
// and a championship (205); the first guide opening (14) after that brings
// an invitation (198).
#include "tools/testserver/core/testserver.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ob2test {

// One match as 200 carries it.
struct WorldCupLobbyMatch {
    std::uint16_t code = 0, stage = 0, venue = 0, group = 0;
    std::uint32_t team1 = 0, team2 = 0;
    std::int32_t score1 = 0, score2 = 0;
    std::array<std::uint16_t, 8> kickOff {};  // year, month, day of week, day, hour, minute, second, ms
};
// One table row: country, rank, spare, won, drawn, lost, points; goal difference.
struct WorldCupLobbyRank {
    std::uint16_t country = 0, rank = 0, spare = 0, wins = 0, draws = 0, losses = 0, points = 0;
    std::int32_t goalDiff = 0;
};
struct WorldCupLobbyStage {
    std::uint16_t stage = 0;
    std::vector<std::pair<std::uint16_t, std::vector<WorldCupLobbyMatch>>> keys;  // group or tie
};
struct WorldCupLobbyTable {
    std::uint16_t group = 0;
    std::vector<WorldCupLobbyRank> rows;
};
Bytes WriteWorldCupLobby(const std::vector<WorldCupLobbyStage>& stages, const std::vector<WorldCupLobbyTable>& tables);
struct WorldCupUserRank {
    std::uint32_t key = 0, points = 0;
    std::uint16_t rank = 0;
    std::u16string name;
};
Bytes WriteWorldCupUserRanks(const std::vector<WorldCupUserRank>& ranks);

// The sample tournament: eight groups of four (group B with a seventh
// match), the last sixteen and two quarter-finals played before the
// sample clock's 17 December, two quarter-finals on the 18th, the semi-finals,
// third place and final still undecided; the tables from the results.
struct WorldCupSample {
    std::vector<WorldCupLobbyStage> stages;
    std::vector<WorldCupLobbyTable> tables;
};
WorldCupSample SampleWorldCupTournament();
std::vector<WorldCupUserRank> SampleWorldCupRanking();

// The invitation's sender of the pushed 198.
constexpr std::uint32_t kWorldCupInviter = 54001;
Responder WithWorldCupRoad(Responder inner, std::array<std::int32_t, 6> status);

}  // namespace ob2test
