// The team selection's tables: the league point table (the team points a
// league asks for, one row per entry) and the selectable-team table (the
// teams a league offers while feature 30 is on). Both are optional: a data
// set without them offers no league until they are added.
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"

#include <algorithm>

int COBPermanentData::LoadLeaguePointTable()
{
    CTableLoad t(*this, "LeaguePoint.db");
    m_leaguePoints.clear();
    if (!t.Open(false)) {
        LogInfo("[%s] not in the data: no league is offered for a new team\n", t.File());
        return 1;
    }
    // Columns: league id, required team points.
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        const std::int32_t league = r.NextInt();
        const std::int32_t required = r.NextInt();
        m_leaguePoints.push_back({league, required});
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_leaguePoints.size()));
    return 1;
}

int COBPermanentData::LoadSelectableTeamTable()
{
    CTableLoad t(*this, "SelectableTeam.db");
    m_selectableTeams.RemoveAll();
    if (!t.Open(false)) {
        LogInfo("[%s] not in the data: no selectable-team list\n", t.File());
        return 1;
    }
    // Columns: league id, team id.
    CDbTableReader& r = t.Reader();
    int rows = 0;
    while (r.NextRecord()) {
        const std::int32_t league = r.NextInt();
        const std::int32_t team = r.NextInt();
        m_selectableTeams.GetOrAdd(league).Add(team);
        ++rows;
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), rows);
    return 1;
}

void COBPermanentData::GetSelectableLeagues(std::vector<std::int32_t>& out) const
{
    out.clear();
    for (auto const& [league, required] : m_leaguePoints)
        if (std::find(out.begin(), out.end(), league) == out.end())
            out.push_back(league);
}

bool COBPermanentData::IsSelectableLeague(std::int32_t league) const
{
    return m_selectableTeams.Lookup(league) != nullptr;
}

bool COBPermanentData::IsSelectableTeam(std::int32_t team) const
{
    for (auto const& p : m_selectableTeams)
        for (std::int32_t t : p.value)
            if (t == team)
                return true;
    return false;
}

bool COBPermanentData::IsLeagueOpen(std::int32_t league, std::int64_t teamPoints) const
{
    for (auto const& [id, required] : m_leaguePoints)
        if (id == league && required <= teamPoints)
            return true;
    return false;
}
