#pragma once
// A squad player's league statistics of the running season, kept as the
// server sends it (96 bytes); the league record screens read its fields.
#include <cstdint>
#include <cstring>

struct OBPlayerLeagueRecord
{
    static constexpr int kBytes = 96;
    // The league goal count the top-scorer query reads.
    static constexpr int kGoalsAt = 0;
    std::uint8_t bytes[kBytes] = {};
    std::int16_t Goals() const
    {
        std::int16_t v;
        std::memcpy(&v, bytes + kGoalsAt, sizeof v);
        return v;
    }
};
