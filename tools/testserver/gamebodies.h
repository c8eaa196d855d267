#pragma once
// Bodies of game messages the test server writes, field by field in the
// layouts the client reads (docs/protocol-notes.md for those no other
// description gives).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/wire.h"

namespace ob2test {

// A squad player for the deck rules: the fields a test sets, the rest 0
// (condition 2, positions 38 where not given).
struct DeckPlayer {
    std::uint32_t id = 0;
    std::uint32_t levelIndex = 0;
    std::u16string displayName;
    std::uint16_t positions[12] = {38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38};
};

// Message 352: u32 count, then each player's long form.
Bytes DeckPlayersBody(const std::vector<DeckPlayer>& players);

}  // namespace ob2test
