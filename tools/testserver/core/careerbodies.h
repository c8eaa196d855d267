#pragma once
// The career sections the test server sends: the league context and the
// world-cup status and single-player season, written field by field on
// their own so a fault in the client's readers cannot hide behind the same
// fault here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/testserver/core/gamebodies.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

// round -> groups of {key, days of {key, results}}
struct CupResult {
    std::int16_t matchIndex = 0;
    std::uint8_t homeGoals = 0, awayGoals = 0, homePenalties = 0, awayPenalties = 0;
};
struct ResultDay { std::uint32_t key = 0; std::vector<CupResult> results; };
struct ResultGroup { std::uint32_t key = 0; std::vector<ResultDay> days; };
struct ResultRound { std::uint32_t key = 0; std::vector<ResultGroup> groups; };
// rounds in order, each a list of groups of {key, team ids}
using RoundTeams = std::vector<std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>>;

struct ComPlayer {
    std::uint32_t id = 0;
    std::int32_t value46 = 0, position = 0, natural = 0;
    std::uint8_t flag = 0;
    std::int16_t age = 20;
};
struct ComTeam {
    std::uint32_t id = 0;
    std::vector<ComPlayer> players;
};
struct FreeDataEntry {
    std::uint32_t key = 0;
    std::int32_t arg1 = 0, arg2 = 0, arg3 = 0;
    std::u16string text;
    std::uint8_t flag = 0;
};
struct LeagueRecord { std::int16_t day = 0, match = 0; std::uint8_t goals1 = 0, goals2 = 0; };
struct MatchRating { std::int16_t key = 0; float rating = 0; std::uint16_t value = 0; };
struct AfcResult { std::int16_t index = 0; std::uint8_t homeGoals = 0, awayGoals = 0, homePenalties = 0, awayPenalties = 0; };

struct LeagueContextData {
    // Team block fields.
    std::uint32_t csn = 0;
    std::uint32_t experience = 0;
    std::int32_t teamId = 0;
    std::u16string teamName;
    std::uint32_t customTeam = 0;
    std::int16_t round = 0, cupKind = 0, cupRounds = 0, cupDay = 0;
    // The user's group in the current cup round (1-based; 0 outside a cup).
    std::int16_t cupGroup = 0;
    std::uint16_t limitCount = 0;
    std::uint8_t limitKind = 0;
    std::uint32_t lp = 0, teamPoints = 0, gp = 0;
    std::uint16_t starPoints = 0;
    std::vector<DeckPlayer> squad;
    std::uint32_t formationOfSet[12] = {};
    // The set-piece takers of the first tactic block in its order: captain,
    // left corner, right corner, free kick, penalty (0: none).
    std::array<std::uint32_t, 5> takers {};
    std::vector<std::pair<std::uint32_t, Bytes>> playerRecords;  // league records: id, 96 bytes as sent
    // The relative-evaluation grades that end the team statistics block:
    // previous grade in the tens digit, current grade in the units digit.
    std::array<std::uint8_t, 5> evaluation {};
    std::vector<std::uint32_t> questIds;  // blank records of these quests
    std::vector<QuestFields> quests;      // then these records as they stand
    std::vector<FreeDataEntry> freeData;
    std::vector<std::uint32_t> codes;
    std::vector<ComTeam> comTeams;
    std::vector<LeagueRecord> records;
    std::vector<MatchRating> ratings;
    std::vector<ResultRound> cupResults;
    RoundTeams cupRoundTeams;
    std::uint8_t afcState = 0;
    std::uint32_t afcId = 0, afcSeason = 0;
    std::array<std::int16_t, 4> afcValues {};
    std::array<std::uint32_t, 10> afcTeams {};
    std::vector<AfcResult> afcRecords;
    std::vector<ResultRound> afcResults;
    RoundTeams afcRoundTeams;
    std::vector<DeckPlayer> afcSquad;
    // The season's set-piece takers in its tactic block's order: captain,
    // penalty, free kick, left corner, right corner.
    std::array<std::uint32_t, 5> afcTakers {};
    std::optional<std::pair<std::vector<std::uint32_t>, std::uint8_t>> feature34;  // only while switch 34 is on
    // The own co-op career's runs (the record before the switch-34 list).
    std::vector<CoopRunFields> coopRuns;
};
// The league context as messages 116, 103, 104 and 119 carry it (the
// trailing u8 included).
Bytes WriteLeagueContext(const LeagueContextData& d);
// The context record alone, as the login data carries it before the trade
// record.
Bytes WriteLeagueContextRecord(const LeagueContextData& d);
// The trade record: u16 count, then the market's 35-byte entries.
using TradeEntry = std::array<std::uint8_t, 35>;
Bytes WriteTradeRecord(const std::vector<TradeEntry>& entries);

struct WorldCupPveSeason {
    std::int32_t team = 0, day = 0, group = 0, round = 0;
    std::vector<ResultRound> results;
    RoundTeams roundTeams;
    std::vector<DeckPlayer> squad;
    // The season's tactic block's formation.
    std::uint32_t formation = 0;
};
// The status record: two 16-byte blocks, six s32 (the third the PvP step),
// the PvE season record.
Bytes WriteWorldCupStatus(const std::array<std::int32_t, 6>& values, const WorldCupPveSeason& season);
Bytes WriteWorldCupPveSeason(const WorldCupPveSeason& season);

}  // namespace ob2test
