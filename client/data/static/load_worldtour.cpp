// The world tour's static tables: the skill-point weights, the pre-season
// AI teams, rewards, event matches and analysis texts, and the draw of
// pre-season opponents from the league table.
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

#include <algorithm>
#include <string>

namespace {

// Indexed by the analysis kind, so the order here and the 0 to 2 check in
// LoadWorldTourPreSeasonAnalysis must change together.
const char* const kAnalysisFiles[] = {
    "WorldTour_Preseason_AnalysisString_Point.db",
    "WorldTour_Preseason_AnalysisString_Multi.db",
    "WorldTour_Preseason_AnalysisString_Stat.db",
};

} // namespace

int COBPermanentData::LoadWorldTourSkillPointWeightTable()
{
    // Emptied before the open: after a failed load GetWorldTourSkillPointWeight finds no rows and
    // answers 1.
    m_worldTourSkillPointWeights.RemoveAll();
    CTableLoad t(*this, "WorldTour_SkillPoint_Weight.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    std::vector<SWorldTourSkillPointWeight> rows;
    while (r.NextRecord()) {
        // The reference is good only until the next emplace_back, which may move the rows, so it
        // is filled within its own pass.
        SWorldTourSkillPointWeight& w = rows.emplace_back();
        w.threshold = r.NextInt();
        w.weight = r.NextInt();
    }
    AppendAll(m_worldTourSkillPointWeights, rows);
    LogInfo("COBPermanentData::LoadWorldTourSkillPointWeightTable Succeeded.\n");
    return 1;
}

int COBPermanentData::LoadWorldTourPreSeasonAiTeam()
{
    m_preSeasonAiTeams.RemoveAll();
    CTableLoad t(*this, "WorldTour_Preseason_AIList.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        SWorldTourPreSeasonAiTeam row;
        row.id = r.NextInt();
        row.group = r.NextInt();
        row.name = ToZ(r.NextField());
        row.valueD = r.NextInt();
        row.values.SetSize(16);
        for (std::int32_t& v : row.values)
            v = r.NextInt();
        row.valueU = r.NextInt();
        // The file interleaves these columns: P, Q, R, S for the first element, then the same four
        // for the second. Reading one whole array after another would mix them up.
        for (int i = 0; i < 2; ++i) {
            row.fieldP[i] = r.NextInt();
            row.fieldQ[i] = r.NextInt();
            row.fieldR[i] = r.NextInt();
            row.fieldS[i] = r.NextInt();
        }
        row.valueZ = r.NextInt();
        // The first row of a group creates its array; later rows are appended, so a group keeps
        // the file's order.
        m_preSeasonAiTeams[row.group].Add(row);
    }
    LogInfo("COBPermanentData::LoadWorldTourPreSeasonAiTeam Succeeded.\n");
    return 1;
}

int COBPermanentData::LoadWorldTourPreSeasonReward()
{
    m_preSeasonRewards.RemoveAll();
    CTableLoad t(*this, "WorldTour_Preseason_Reward.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    std::vector<SWorldTourPreSeasonReward> rows;
    while (r.NextRecord()) {
        SWorldTourPreSeasonReward& w = rows.emplace_back();
        for (std::int32_t& v : w.values)
            v = r.NextInt();
    }
    AppendAll(m_preSeasonRewards, rows);
    LogInfo("COBPermanentData::LoadWorldTourPreSeasonReward Succeeded.\n");
    return 1;
}

int COBPermanentData::LoadWorldTourPreSeasonEventMatch()
{
    m_preSeasonEventMatches.RemoveAll();
    // A ZException while reading is reported and turned into a plain 0 instead of reaching the
    // caller. Rows stored before it was thrown stay in the map.
    try {
        CTableLoad t(*this, "WorldTour_Preseason_EventMatch.db");
        if (!t.Open())
            return 0;
        CDbTableReader& r = t.Reader();
        while (r.NextRecord()) {
            SWorldTourPreSeasonEventMatchValues m;
            for (std::int32_t& v : m.values)
                v = r.NextInt();
            // The first column is both the key and values[0]. A later row with the same key
            // replaces the earlier one.
            m_preSeasonEventMatches.SetAt(m.values[0], m);
        }
    } catch (const ZException& e) {
        ReportTableReadError("COBPermanentData::LoadWorldTourPreSeasonEventMatch", "WorldTour_Preseason_EventMatch.db",
                             e.GetCode());
        return 0;
    }
    LogInfo("COBPermanentData::LoadWorldTourPreSeasonEventMatch Succeeded.\n");
    return 1;
}

int COBPermanentData::LoadWorldTourPreSeasonAnalysis(int kind)
{
    // Must come before the two lookups below: a kind out of range would read past kAnalysisFiles
    // and index the lists with a kind that has no file.
    if (kind < 0 || kind > 2)
        return 0;
    ZArray<SWorldTourPreSeasonAnalysis>& list = m_preSeasonAnalysis[kind];
    list.RemoveAll();
    CTableLoad t(*this, kAnalysisFiles[kind]);
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    std::vector<SWorldTourPreSeasonAnalysis> rows;
    while (r.NextRecord()) {
        SWorldTourPreSeasonAnalysis& a = rows.emplace_back();
        a.kind = kind;
        a.value1 = r.NextInt();
        a.value2 = r.NextInt();
        a.text = ToZ(r.NextField());
    }
    AppendAll(list, rows);
    LogInfo("COBPermanentData::LoadWorldTourPreSeasonAnalysis Succeeded.\n");
    return 1;
}

// Walks the rows in file order and expects rising thresholds, since it stops at the first one
// above the value. With 10|2 and 20|3, a value of 9 gives the default 1, 19 gives 2 and 25 gives
// 3. Stopping on an equal threshold means that the first of two equal rows wins.
std::int32_t COBPermanentData::GetWorldTourSkillPointWeight(std::int32_t value) const
{
    std::int32_t result = 1;
    for (const SWorldTourSkillPointWeight& w : m_worldTourSkillPointWeights) {
        if (value < w.threshold)
            break;
        result = w.weight;
        if (value == w.threshold)
            break;
    }
    return result;
}

// Both keys are needed because the same team id may occur in several groups. The pointer leads
// into the loaded table, so it must not be kept across a reload.
const SWorldTourPreSeasonAiTeam* COBPermanentData::FindPreSeasonAiTeam(std::int32_t group, std::int32_t teamId) const
{
    const ZArray<SWorldTourPreSeasonAiTeam>* teams = m_preSeasonAiTeams.Lookup(group);
    if (!teams)
        return nullptr;
    for (const SWorldTourPreSeasonAiTeam& t : *teams)
        if (t.id == teamId)
            return &t;
    return nullptr;
}

int COBPermanentData::PickPreSeasonOpponents(ZArray<std::int32_t>& out, std::int32_t excludedLeague) const
{
    ZArray<std::int32_t> leagues;
    GetMainLeagueIds(leagues);
    std::vector<std::int32_t> candidates;
    // Leagues and teams are gathered from back to front. That order feeds the shuffle, so changing
    // it changes the draw for a given generator state.
    for (int i = leagues.GetCount() - 1; i >= 0; --i) {
        const std::int32_t id = leagues[i];
        const OBLeague* league = FindLeague(id);
        if (!league)
            continue;
        if (std::find(std::begin(kPreSeasonBarredLeagues), std::end(kPreSeasonBarredLeagues), id) !=
            std::end(kPreSeasonBarredLeagues))
            continue;
        // The test is made per league: one that has recommended teams contributes all its teams,
        // not just the recommended ones.
        if (Feature(eFEATURE_RECOMMENDED) && !HasRecommendedTeams(id))
            continue;
        for (int k = league->teams.GetCount() - 1; k >= 0; --k)
            if (league->teams[k] != 0)
                candidates.push_back(league->teams[k]);
    }
    // Fisher-Yates with the client's generator.
    for (std::size_t i = candidates.size(); i > 1; --i) {
        const std::size_t j = static_cast<std::uint32_t>(RandomInRange(static_cast<std::uint32_t>(i), 0));
        std::swap(candidates[i - 1], candidates[j]);
    }
    for (std::int32_t teamId : candidates) {
        // The output is not emptied first, so ids already in it count towards the limit. Rejected
        // candidates take no place, because filtering comes after the shuffle.
        if (out.GetCount() >= kPreSeasonOpponents)
            break;
        const OBTeam* team = FindTeam(teamId);
        // The exclusion compares the first league that holds the team, which need not be the one
        // that supplied the candidate. An excluded league of 0 removes no team that
        // FindLeagueOfTeam can place.
        if (team && team->teamClass == 0 && FindLeagueOfTeam(teamId) != excludedLeague)
            out.Add(teamId);
    }
    // Returns 1 even when fewer teams than the limit, or none, were found.
    return 1;
}
