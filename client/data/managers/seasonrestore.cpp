// Season restores: the cup and Asian champions-league schedules rebuilt
// from the round teams and the static pairing tables, their results laid
// on, and the group standings, ranks and two-leg tie outcomes over them.
#include "client/core/app/log.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"

#include <algorithm>
#include <vector>

namespace {

// Builds one round's schedule; false on failure (logged where the variant
// logs).
bool RestoreRound(const SSeasonRestore& r, std::int32_t round, const COBPermanentData* data)
{
    // A round needs an entry in the round teams before any of its groups can be built; without
    // one, RestoreSeason gives up on the whole season.
    const auto* teams = r.roundTeams->Lookup(round);
    if (!teams) {
        LogInfo("[%s] pCupRoundSchedule null [iRound:%d] csn:%d", r.name, round, static_cast<int>(r.csn));
        // The callback is optional: the cup uses it to lower its round count, while the AFC
        // variant sets none.
        if (r.onMissingRound)
            r.onMissingRound(round);
        return false;
    }
    // The round is added before its table is looked up, so a failure further down leaves it in the
    // schedule with only the groups finished so far.
    OBCupRound& groups = r.schedule->GetOrAdd(round);
    SRoundTable table;
    if (!r.roundTable(round, table))
        return false;
    for (const auto& [g, entries] : table) {
        ZArray<OBDayMatchInfo>& days = groups.GetOrAdd(g);
        ZArray<STeamSlot> slots;
        for (const STableEntry& e : entries) {
            // Two group numbers are in play: g is the group being built in the schedule, while
            // e.group is the key under which the round teams hold the ids. The tests build group 0
            // from key 100.
            const ZArray<std::int32_t>* ids = teams->Lookup(e.group);
            // An empty group fails either way. With emptyGroupFails it does so silently here;
            // without it, the range check below turns down every index and logs it.
            if (!ids || (r.emptyGroupFails && ids->IsEmpty()))
                return false;
            if (e.index < 0 || e.index >= ids->GetCount()) {
                LogInfo("[%s] team index past the group [iRound:%d group:%d index:%d] csn:%d", r.name, round, e.group,
                        e.index, static_cast<int>(r.csn));
                return false;
            }
            // The slot keeps the source group beside the team id, so that each match can later say
            // where both of its sides came from.
            AppendTeamSlot(slots, STeamSlot {static_cast<std::uint32_t>(e.group),
                                             static_cast<std::uint32_t>((*ids)[e.index])});
        }
        const int n = slots.GetCount();
        // Pairings exist for even counts, so an odd count is rounded up: 5 teams use the pairing
        // for 6, and 4 teams stay at 4.
        const OBSchedule* pairing = data->FindScheduleByTeam(n + n % 2);
        if (!pairing) {
            LogInfo("can't find schedule by team number [%d]\n", n + n % 2);
            return false;
        }
        // The days are appended below, so a second restore would double them if the old ones
        // stayed.
        days.RemoveAll();
        const int legs = r.legs(round);
        // Each leg repeats all days of the pairing in order. Five teams get 5 days a leg, so with
        // two legs the second leg starts at day index 5.
        for (int leg = 0; leg < legs; ++leg) {
            for (int d = 0; d < pairing->days.GetCount(); ++d) {
                OBDayMatchInfo& day = *days.InsertAt(-1);
                for (const OBMatchEntry& p : pairing->days[d].matches) {
                    // The pairing numbers its teams from 1, the slots from 0.
                    int home = p.home - 1, away = p.away - 1;
                    // A negative swapDay turns home and away round in every odd leg, which gives
                    // the return matches. Otherwise only the pairing day with that index is turned
                    // round, in each leg alike.
                    if (r.swapDay < 0 ? leg % 2 == 1 : d == r.swapDay)
                        std::swap(home, away);
                    // The extra slot of an odd count rests.
                    if (home < 0 || away < 0 || home >= n || away >= n)
                        continue;
                    // A new entry starts with goals of -1, which BuildGroupTable reads as not
                    // played.
                    OBMatchEntry m;
                    // The two fields named unused carry the source groups of the home and the away
                    // team.
                    m.unused[0] = slots[home].group;
                    m.unused[1] = slots[away].group;
                    m.home = static_cast<std::int32_t>(slots[home].teamId);
                    m.away = static_cast<std::int32_t>(slots[away].teamId);
                    day.matches.Add(m);
                }
            }
        }
    }
    return true;
}

// Lays the stored results on a round that RestoreRound has built. Absent results are no error at
// round, group or day level; a round or group absent from the schedule is.
bool ApplyResults(const SSeasonRestore& r, std::int32_t round)
{
    const OBCupRound* groups = r.schedule->Lookup(round);
    if (!groups)
        return false;
    const OBResultGroups* results = r.results->Lookup(round);
    if (!results)
        return true;
    // Groups are visited by number and not by iterating the map, so their keys must run from 0
    // without a gap: keys 0 and 2 fail at g = 1.
    for (std::int32_t g = 0; g < static_cast<std::int32_t>(groups->GetCount()); ++g) {
        ZArray<OBDayMatchInfo>* days = groups->Lookup(g);
        if (!days)
            return false;
        const OBResultDays* groupResults = results->Lookup(g);
        if (!groupResults)
            continue;
        // The day index runs on across the legs, so the return match of a two-team tie is day 1.
        for (int k = 0; k < days->GetCount(); ++k) {
            const ZArray<OBCupResult>* dayResults = groupResults->Lookup(k);
            if (!dayResults)
                continue;
            ZArray<OBMatchEntry>& matches = (*days)[k].matches;
            // matchIndex counts the matches really stored for the day, after pairs with a resting
            // slot were dropped. A result whose index fits no match is ignored, and of two results
            // for one match the later one stays.
            for (int i = 0; i < matches.GetCount(); ++i)
                for (const OBCupResult& res : *dayResults)
                    if (res.matchIndex == i) {
                        matches[i].homeGoals = res.homeGoals;
                        matches[i].awayGoals = res.awayGoals;
                        matches[i].extra[0] = res.homePenalties;
                        matches[i].extra[1] = res.awayPenalties;
                    }
        }
    }
    return true;
}

// Brings the cup's static entries into the form RestoreRound works on: source becomes the key into
// the round teams, place the index within that group.
bool CupRoundTable(const OBCups* cups, SRoundTable& out)
{
    if (!cups)
        return false;
    for (const auto& p : *cups)
        for (const OBCup& c : p.value)
            out[p.key].push_back(STableEntry {c.source, c.place});
    return true;
}

} // namespace

void AppendTeamSlot(ZArray<STeamSlot>& slots, const STeamSlot& slot) { slots.Add(slot); }

int RestoreSeason(const SSeasonRestore& r, const COBPermanentData* data)
{
    // Without the static data there are no pairing tables to restore from.
    if (!data)
        return 0;
    // All rounds are built before any result is applied. A failure in either pass returns 0 and
    // leaves what was built so far in the schedule; a lastRound of -1 runs neither loop and
    // returns 1.
    for (std::int32_t round = 0; round <= r.lastRound; ++round)
        if (!RestoreRound(r, round, data))
            return 0;
    for (std::int32_t round = 0; round <= r.lastRound; ++round)
        if (!ApplyResults(r, round))
            return 0;
    return 1;
}

// The final is round 4 for kind 1 and round 2 for kind 2, the same numbers as finalRound in
// RestoreCupSeason, so the two must change together.
bool IsCupFinalRound(int cupKind, std::int32_t round, int value)
{
    return value == 2 && ((cupKind == 1 && round == 4) || (cupKind == 2 && round == 2));
}

int RestoreCupSeason(COBLeagueContext& context, const COBPermanentData* data)
{
    // If this still gives null, RestoreSeason returns before it calls the lambdas below, which use
    // data without a test of their own.
    data = data ? data : GetPermanentData();
    const int kind = context.GetCupKind();
    if (kind != 1 && kind != 2)
        return 0;
    const std::int32_t finalRound = kind == 1 ? 4 : 2;
    SSeasonRestore r;
    r.name = "RestoreCupSeason";
    r.roundTeams = &context.m_cupRoundTeams;
    r.results = &context.m_cupResults;
    r.schedule = &context.m_cupSchedule;
    // The context stores a count of rounds, while the restore wants the last index: 5 rounds end
    // at round 4.
    r.lastRound = context.GetCupRounds() - 1;
    r.csn = context.GetCsn();
    r.emptyGroupFails = true;
    // The lambdas capture locals by reference, which holds because r is used up before this
    // function returns.
    r.roundTable = [&](std::int32_t round, SRoundTable& out) {
        const auto& bracket = kind == 1 ? data->m_cupBracket : data->m_smallCupBracket;
        if (CupRoundTable(bracket.Lookup(round), out))
            return true;
        LogInfo(kind == 1 ? "can't find Cup Schedule by Group [%d]\n" : "can't find Extra Cup Schedule by Group [%d]\n",
                round);
        return false;
    };
    r.legs = [&](std::int32_t round) { return round == finalRound ? 1 : 2; };
    // A gap at round 3 sets the count to 2; gaps at rounds 1 and 0 both set it to 0. The running
    // restore is unaffected, as lastRound was taken earlier.
    r.onMissingRound = [&](std::int32_t round) {
        context.SetCupRounds(static_cast<std::int16_t>(std::max(round - 1, 0)));
    };
    return RestoreSeason(r, data);
}

int RestoreAFCSeason(COBLeagueContext& context, const COBPermanentData* data)
{
    data = data ? data : GetPermanentData();
    SSeasonRestore r;
    r.name = "RestoreAFCSeason";
    r.roundTeams = &context.m_afcRoundTeams;
    r.results = &context.m_afcResults;
    r.schedule = &context.m_afcSchedule;
    r.lastRound = context.m_afc.values[1];
    r.csn = context.GetCsn();
    r.roundTable = [&](std::int32_t round, SRoundTable& out) {
        const OBAfcs* afcs = data->m_afcBracket.Lookup(round);
        // Unlike the cup, a missing bracket fails here without a log line.
        if (!afcs)
            return false;
        for (const auto& p : *afcs)
            for (const OBAfc& a : p.value)
                out[p.key].push_back(STableEntry {a.source, a.place});
        return true;
    };
    // Rounds 0, 2 and 3 are played over two legs, all others over one.
    r.legs = [](std::int32_t round) { return round == 0 || round == 2 || round == 3 ? 2 : 1; };
    return RestoreSeason(r, data);
}

// Fills one round's standings in either of two ways. With zero set, every scheduled team gets a
// blank entry; otherwise only teams with a played match appear. Penalties do not count here.
void BuildGroupTable(const OBCupSchedule& schedule, std::int32_t round, bool zero, OBGroupStandings& out)
{
    // Emptied before the lookup, so an unknown round leaves no standings of an earlier one behind.
    out.RemoveAll();
    const OBCupRound* groups = schedule.Lookup(round);
    if (!groups)
        return;
    for (const auto& g : *groups) {
        auto& table = out.GetOrAdd(g.key);
        for (const OBDayMatchInfo& day : g.value)
            for (const OBMatchEntry& m : day.matches) {
                if (zero) {
                    table.GetOrAdd(m.home) = OBMMTeamStats {m.home};
                    table.GetOrAdd(m.away) = OBMMTeamStats {m.away};
                    continue;
                }
                if (m.homeGoals < 0 || m.awayGoals < 0)
                    continue;
                // Called once for each side with the goals turned round: 3-2 adds a win with 3 for
                // and 2 against to the home team, and a loss with 2 for and 3 against to the away
                // team.
                const auto add = [&](std::int32_t team, int own, int other) {
                    OBMMTeamStats& s = table.GetOrAdd(team);
                    s.teamId = team;
                    s.goalsFor += own;
                    s.goalsAgainst += other;
                    // The conditional yields the counter itself, not a copy, so the increment
                    // lands in the team's entry.
                    ++(own > other ? s.wins : own == other ? s.draws : s.losses);
                };
                add(m.home, m.homeGoals, m.awayGoals);
                add(m.away, m.awayGoals, m.homeGoals);
            }
    }
}

// The standings are keyed by group alone, so the rank belongs to whichever round they were last
// built for. 0 means no table for the group.
int COBLeagueContext::GetCupGroupRank(std::int32_t group, std::int32_t team, bool strict) const
{
    const auto* table = m_cupStandings.Lookup(group);
    return table ? RankInTable(*table, team, strict) : 0;
}

int COBLeagueContext::GetAFCGroupRank(std::int32_t group, std::int32_t team, bool strict) const
{
    const auto* table = m_afcStandings.Lookup(group);
    return table ? RankInTable(*table, team, strict) : 0;
}

// Expects a tie that is level on the standings and does not check this itself. Away goals decide
// unless the last leg has penalties; 0 means undecided.
std::int32_t SecondLegTieWinner(const OBCupSchedule& schedule, std::int32_t round, std::int32_t group)
{
    const OBCupRound* groups = schedule.Lookup(round);
    const ZArray<OBDayMatchInfo>* days = groups ? groups->Lookup(group) : nullptr;
    // A tied group without a first and a last leg stays undecided.
    if (!days || days->IsEmpty() || (*days)[0].matches.IsEmpty() || (*days)[days->GetCount() - 1].matches.IsEmpty())
        return 0;
    const OBMatchEntry& first = (*days)[0].matches[0];
    // With a single day, first and second are the same match, so away goals cannot differ and only
    // penalties can decide.
    const OBMatchEntry& second = (*days)[days->GetCount() - 1].matches[0];
    if (second.extra[0] == 0 && second.extra[1] == 0) {
        // The return leg has the sides turned round, so the two awayGoals belong to different
        // teams. After 1-0 and 2-1 the first home side has 1 away goal against 0 and wins as
        // second.away.
        if (second.awayGoals < first.awayGoals)
            return first.away;
        if (second.awayGoals > first.awayGoals)
            return second.away;
        return 0;
    }
    if (second.extra[0] != second.extra[1])
        return second.extra[0] > second.extra[1] ? second.home : second.away;
    return 0;
}

// Gives -1 for a team outside the standings, its rank if the table separates the teams, and
// otherwise 1 for the tie winner. The loser of such a tie gets 0, the same as an undecided one.
// The standings must have been built for this same round.
int COBLeagueContext::GetCupTieRank(std::int32_t round, std::int32_t group, std::int32_t team) const
{
    const auto* table = m_cupStandings.Lookup(group);
    if (!table || !table->Lookup(team))
        return -1;
    if (const int rank = RankInTable(*table, team, true))
        return rank;
    const std::int32_t winner = SecondLegTieWinner(m_cupSchedule, round, group);
    return winner != 0 && winner == team ? 1 : 0;
}

std::int32_t FindGroupListingTeam(const OBCupSchedule& schedule, std::int32_t round, std::int32_t team)
{
    const OBCupRound* groups = schedule.Lookup(round);
    std::int32_t found = -1;
    if (!groups)
        return found;
    for (const auto& g : *groups) {
        // Keeps the lowest key whatever order the map yields: once group 5 is found, only groups
        // below 5 are still searched.
        if (found >= 0 && g.key >= found)
            continue;
        for (const OBDayMatchInfo& day : g.value)
            for (const OBMatchEntry& m : day.matches)
                if (m.home == team || m.away == team)
                    found = g.key;
    }
    return found;
}

int COBLeagueContext::FindCupTeamGroup(std::int32_t team, std::int32_t round) const
{
    // Shifts the group to count from 1, so 0 can stand for a team in no group.
    return FindGroupListingTeam(m_cupSchedule, round, team) + 1;
}

int COBLeagueContext::GetCupTeamPlacement(int current, std::int32_t team, std::int32_t round)
{
    // The decrement runs only when current is 0, which asks for the round before; any other value
    // asks for the round itself. Round 0 has none before it, hence -1.
    if (current == 0 && --round < 0)
        return -1;
    // Has a side effect: the context's standings are rebuilt for this round, which later rank
    // queries will see.
    BuildCupGroupTable(round);
    if (!m_cupSchedule.Lookup(round))
        return 0;
    // Takes back the shift made by FindCupTeamGroup.
    return GetCupTieRank(round, FindCupTeamGroup(team, round) - 1, team);
}

bool COBLeagueContext::BuildAFCTeamTable(const COBPermanentData* data)
{
    data = data ? data : GetPermanentData();
    m_afcTable.RemoveAll();
    for (std::uint32_t id : m_afc.teams) {
        // Empty places are skipped, so table positions close up: teams in places 0 and 3 become
        // entries 0 and 1. The record indexes below count these entries, not the places.
        if (id == 0)
            continue;
        OBMatchEntry e;
        e.unused[0] = m_afc.season;
        e.unused[1] = static_cast<std::uint32_t>(data->FindLeagueOfTeam(static_cast<std::int32_t>(id)));
        e.home = static_cast<std::int32_t>(m_afc.id);
        e.away = static_cast<std::int32_t>(id);
        m_afcTable.Add(e);
    }
    for (const SAfcResult& r : m_afcRecords) {
        // Stops at the first index outside the table; results of earlier records stay applied.
        if (r.index < 0 || r.index >= m_afcTable.GetCount())
            return false;
        OBMatchEntry& e = m_afcTable[r.index];
        e.homeGoals = r.homeGoals;
        e.awayGoals = r.awayGoals;
        e.extra[0] = r.homePenalties;
        e.extra[1] = r.awayPenalties;
    }
    return true;
}

bool COBLeagueContext::HasNoAFCMatch() const
{
    const OBMatchEntry* m = nullptr;
    // A state other than 0 takes the match from the restored schedule, state 0 from the team table
    // by the index in values[3].
    if (m_afc.state != 0) {
        m = FindCupTeamMatch(m_afcSchedule, m_afc.values[1], m_afc.values[0], m_afc.values[2],
                             static_cast<std::int32_t>(m_afc.id));
    } else if (m_afc.values[3] >= 0 && m_afc.values[3] < m_afcTable.GetCount()) {
        m = &m_afcTable[m_afc.values[3]];
    }
    // A match with no team on one side counts as no match.
    return !m || m->home == 0 || m->away == 0;
}
