#pragma once
// Bodies of game messages the test server writes, field by field in the
// layouts the client reads (docs/protocol-notes.md for those no other
// description gives).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/core/wire.h"

namespace ob2test {

// A squad player for the deck rules: the fields a test sets, the rest 0
// (condition 2, positions 38 where not given).
struct DeckPlayer {
    std::uint32_t id = 0;
    std::uint32_t levelIndex = 0;
    std::u16string displayName;
    std::uint16_t positions[12] = {38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38};
    // Every attribute of the base block, whose main position is then the
    // first position code; 0 leaves the block zero.
    std::int16_t stat = 0;
    // Matches left on his contract (the base block's term word).
    std::uint32_t contract = 0;
    // His current training, match-based with no matches left: region (0:
    // none) and option.
    std::uint8_t trainingRegion = 0, trainingOption = 0;
    // The training camp's records of his, each 28 bytes (they replace the
    // one above); currentRegion names his current one (0: none).
    std::vector<Bytes> trainingRecords;
    std::uint32_t currentRegion = 0;
    // Attribute raises: his unspent stat points (the base block's value
    // 30), what each attribute rose above `stat`, and the accessories he
    // wears (item codes, 0 an empty slot).
    std::int16_t points = 0;
    std::int16_t raised[23] = {};
    std::uint32_t worn[14] = {};
    // Squad care: his cautions (the ordinary count), fatigue and injury
    // days, and his condition.
    std::uint8_t cautions = 0, condition = 2;
    std::int16_t fatigue = 0, injury = 0;
    // Co-op record popup: his co-op match count (the word after the
    // position extras).
    std::uint32_t coopCount = 0;
};

// Message 352: u32 count, then each player's long form.
Bytes DeckPlayersBody(const std::vector<DeckPlayer>& players);
// A player's short form (with his one training record, if any).
void WriteShortPlayer(Writer& w, const DeckPlayer& p);

// An account team slot as the login replies 2 and 3 and reply 9 carry it
// (docs/protocol-notes.md).
struct ManagerSlot {
    std::uint32_t teamId = 0;
    std::u16string managerName;
    std::uint32_t licensedTeamId = 0;  // 0: a custom team
    std::uint32_t leagueId = 0;
    std::uint32_t managerExperience = 0;
    std::u16string customTeamName;
    std::uint32_t crest = 0;
    std::uint8_t special = 0;  // PC room
    std::uint32_t emblem = 0;
    DeckPlayer shownPlayer;
    std::uint16_t words[5] = {};
    std::uint8_t byte = 0;
    std::uint8_t raw[24] = {};
    std::uint32_t values[6] = {};
};
void WriteManagerSlot(Writer& w, const ManagerSlot& slot);

// One league news item's state.
struct NewsItem {
    std::uint32_t id = 0;
    std::uint8_t published = 0;
    std::uint8_t second = 0;
    std::uint32_t age = 0;
    std::u16string parameter;
};
// Message 213 (and the board inside the lobby entry): u32 count, then the
// items in order.
Bytes LeagueNewsBody(const std::vector<NewsItem>& items);

// The room record of message 57: u8 code, index and state, then u8-counted
// entries (five u32 and a u8) and u8-counted u32 values.
struct RoomRecord {
    struct Entry {
        std::uint32_t values[5] = {};
        std::uint8_t flag = 0;
    };
    std::uint8_t code = 0, index = 0, state = 0;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> values;
};
Bytes RoomRecordBody(const RoomRecord& r);

// A co-op run of a user's career, as the user team record (41) and the
// league context carry it: u32, game id, run value, the matches (27 bytes
// each: u8 255, header people, opponent, own and opponent goals and
// penalty goals, row people, the rating as f32).
struct CoopMatchFields {
    std::uint8_t headerPeople = 0;
    std::uint32_t opponent = 0;
    std::uint32_t own = 0, opponentGoals = 0, ownPenalties = 0, opponentPenalties = 0;
    std::uint8_t rowPeople = 0;
    float rating = 0;
};
struct CoopRunFields {
    std::uint8_t gameId = 0;
    std::uint32_t runValue = 0;
    std::vector<CoopMatchFields> matches;
};
void WriteCoopRun(Writer& w, const CoopRunFields& run);

}  // namespace ob2test
