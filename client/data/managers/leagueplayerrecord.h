#pragma once
// A squad player's league statistics of the running season, kept as the
// server sends it (96 bytes); the league record screens read its fields.
#include <cstdint>

struct OBPlayerLeagueRecord
{
    static constexpr int kBytes = 96;
    // Offsets 0 to 16 hold the graph's five floats; the goals are the squad
    // entry's (OBMMPlayer::leagueGoals), not the record's.
    std::uint8_t bytes[kBytes] = {};
};
