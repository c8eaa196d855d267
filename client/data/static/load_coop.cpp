// The co-op instance games and the teams of each co-op region.
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/tableload.h"

#include <algorithm>

namespace {

// Fills the co-op game table and one entry per co-op region, then gives each region its countries,
// leagues and teams. The order of calls matters: the team pass only fills regions that the game
// rows have created, and it also needs the leagues, countries and teams in place. Games are found
// by region and key byte together, regions by a linear search on their id.
template <class T>
bool Holds(const ZArray<T>& a, const T& v)
{
    return std::find(a.begin(), a.end(), v) != a.end();
}

} // namespace

int SCoopInstanceGame::GetMatchCountIndex() const
{
    // Any count other than 4 or 5 shares index 0.
    switch (matchCount) {
    case 4: return 1;
    case 5: return 2;
    default: return 0;
    }
}

int COBPermanentData::LoadCoopInstanceGame()
{
    // Neither the games nor the regions are emptied first.
    try {
        CTableLoad t(*this, "CoopInstanceGame.db");
        if (!t.OpenNonEmpty())
            return 0;
        CDbTableReader& r = t.Reader();
        while (r.NextRecord()) {
            SCoopInstanceGame g;
            g.regionId = r.NextInt();
            const std::int32_t level = r.NextInt();
            // File levels 1 to 4 become 0 to 3, and any other number becomes 4. So 2 gives 1,
            // while 0 and 9 both give 4.
            g.level = static_cast<std::uint8_t>(level >= 1 && level <= 4 ? level - 1 : 4);
            g.matchCount = static_cast<std::uint8_t>(r.NextInt());
            g.keyByte = static_cast<std::uint8_t>(r.NextInt());
            g.valueE = r.NextInt();
            g.valueF = r.NextInt();
            g.valueG = r.NextInt();
            g.valueH = r.NextInt();
            // Grades are forced into 0 to 11 so that a later index stays in that range: -3 becomes
            // 0 and 15 becomes 11.
            for (std::int32_t& grade : g.grades)
                grade = std::clamp(r.NextInt(), 0, 11);
            for (std::int32_t& v : g.valuesJ)
                v = r.NextInt();
            for (std::int32_t& v : g.valuesK)
                v = r.NextInt();
            // Tested after the cut to 8 bits, so a column of 256 counts as zero too. A zero ends
            // the whole load, and the games stored from earlier rows stay.
            if (g.matchCount == 0) {
                LogInfo("COBPermanentData::LoadCoopInstanceGame, Zero bMatchCnt!!\n");
                return 0;
            }
            m_coopInstanceGames.SetAt(CoopInstanceGameKey(static_cast<std::uint16_t>(g.regionId), g.keyByte), g);
            // The first row of a region sets its level and match count. Later rows with the same
            // region add games but leave that entry as it is.
            if (!FindCoopRegionInfo(g.regionId)) {
                SCoopRegionInfo info;
                info.regionId = g.regionId;
                info.level = g.level;
                info.matchCount = g.matchCount;
                m_aCoopInstanceGameRegionInfo.Add(info);
            }
        }
    } catch (const ZException& e) {
        ReportTableReadError("COBPermanentData::LoadCoopInstanceGame", "CoopInstanceGame.db", e.GetCode());
        return 0;
    }
    LogInfo("Load [%s] success.\n", "CoopInstanceGame.db");
    return 1;
}

int COBPermanentData::MakeSortedRegionTeams()
{
    for (auto const& l : m_leagues) {
        const OBLeague& league = l.value;
        // Only leagues of category 0 take part, less the one excluded by key.
        if (league.category != 0 || l.key == kCoopExcludedLeague)
            continue;
        const OBCountry* country = m_countries.Lookup(league.valueD);
        if (!country || country->nationGroup == 8)
            continue;
        // The nation group of the league's country serves as the region id.
        const std::int32_t region = country->nationGroup;
        SCoopRegionInfo* info = nullptr;
        // Searched here because the entry is changed below, while FindCoopRegionInfo returns a
        // const one. The pointer stays good, as no region is added during this pass.
        for (SCoopRegionInfo& entry : m_aCoopInstanceGameRegionInfo)
            if (entry.regionId == region && !info)
                info = &entry;
        if (!info) {
            LogError("COBPermanentData::MakeSortedRegionTeams, Can't m_aCoopInstanceGameRegionInfo, Region[%d]\n", region);
            continue;
        }
        // Several leagues can share a country, which must be listed once.
        if (!Holds(info->countries, league.valueD))
            info->countries.Add(league.valueD);
        if (!Holds(info->leagues, l.key))
            info->leagues.Add(l.key);
        for (std::int32_t teamId : league.teams) {
            // An unknown team ends the pass before the sort below, so the teams gathered so far
            // stay in league order.
            if (!FindTeam(teamId))
                return 0;
            info->teams.Add({teamId, GetTeamStatTotal(*this, teamId, false)});
        }
    }
    for (SCoopRegionInfo& info : m_aCoopInstanceGameRegionInfo)
        std::stable_sort(info.teams.begin(), info.teams.end(),
                         [](const SCoopRegionInfo::STeam& a, const SCoopRegionInfo::STeam& b) {
                             // Strongest first; teams of equal strength keep the order in which
                             // they were added.
                             return a.strength > b.strength;
                         });
    return 1;
}

const SCoopInstanceGame* COBPermanentData::FindCoopInstanceGame(std::uint16_t region, std::uint8_t keyByte) const
{
    return m_coopInstanceGames.Lookup(CoopInstanceGameKey(region, keyByte));
}

const SCoopRegionInfo* COBPermanentData::FindCoopRegionInfo(std::int32_t regionId) const
{
    for (const SCoopRegionInfo& info : m_aCoopInstanceGameRegionInfo)
        if (info.regionId == regionId)
            return &info;
    return nullptr;
}
