#pragma once
// Shared by the guide's tests and its benchmark: a synthetic static table
// of players, each with a team record in one of 40 teams of 8 leagues, in
// the shape FilterGuideTable reads.
#include "client/data/static/permanentdata.h"

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

struct SyntheticGuideTable {
    std::vector<std::pair<std::int32_t, OBPlayer>> players;
    std::vector<std::int32_t> mainTeam;
    explicit SyntheticGuideTable(int n)
    {
        std::mt19937 rng(7);
        players.resize(static_cast<std::size_t>(n));
        mainTeam.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            auto& [id, p] = players[static_cast<std::size_t>(i)];
            id = 100000 + i;
            p.playerClass = static_cast<std::int32_t>(rng() % 5 == 0 ? 3 : 0);
            const std::int32_t team = 1 + static_cast<std::int32_t>(rng() % 40);
            mainTeam[static_cast<std::size_t>(i)] = team;
            OBPlayerVarAttrAndPosition& r = p.blocks[team];
            r.position = static_cast<std::int16_t>(rng() % 32);
            for (auto& a : r.block.attr)
                a = static_cast<std::int16_t>(60 + rng() % 70);
        }
    }
    template <class F>
    void ForEachPlayer(F&& f) const
    {
        for (auto const& [id, p] : players)
            f(id, p);
    }
    std::int32_t LeagueOfTeam(std::int32_t team) const { return 1000 + team % 8; }
    OBPlayerVarAttrAndPosition const* MainRecord(std::int32_t id) const
    {
        const std::size_t i = static_cast<std::size_t>(id - 100000);
        return players[i].second.blocks.Lookup(mainTeam[i]);
    }
};

