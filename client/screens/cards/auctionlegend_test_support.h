#pragma once
// The auction tests' static data: one legend (player kind 3) and ordinary
// players, all goalkeepers of team 700 (league set 1), named 박전설 and
// 박보통.
#include "client/data/static/permanentdata.h"

#include <cstdint>
#include <memory>
#include <vector>

inline std::unique_ptr<COBPermanentData> MakeLegendAndOthers(std::int32_t legend, std::vector<std::int32_t> const& others)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    OBTeam team;
    team.leagueInfoSet = 1;
    data->m_teams.SetAt(700, team);
    std::vector<std::int32_t> ids {legend};
    ids.insert(ids.end(), others.begin(), others.end());
    for (std::int32_t id : ids) {
        OBPlayer p;
        p.lastName = ZXStringW(u"박");
        p.firstName = ZXStringW(id == legend ? u"전설" : u"보통");
        p.playerClass = id == legend ? 3 : 0;
        OBPlayerVarAttrAndPosition b {};
        b.position = 0;
        p.blocks.SetAt(700, b);
        data->m_players.SetAt(id, p);
    }
    return data;
}
