// League schedules: the round-robin pairing tables, seasons built from
// them, and the restore of a saved career season.
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"

#include <cstring>
#include <map>
#include <vector>

// Turns pairing tables into season fixtures and replays saved results over them to rebuild
// standings and per-formation records. LoadScheduleTable must run first, as BuildLeagueSchedule
// picks its pairings by number of teams. RestoreLeague builds the current season and, if the
// season values differ, the previous one with the teams from GetMMComTeamOld. It then writes the
// saved scores into the fixtures, passes the user's matches to AddMatchResult and adds up the
// table. Recompute derives games, goal difference and win rate whenever the counts change through
// Init or AddMatchResult.
void OBFormationLeagueRecord::Recompute()
{
    games = static_cast<std::uint16_t>(wins + draws + losses);
    // Guards the division below. With no games the difference and the rate keep their former
    // values.
    if (games == 0)
        return;
    // Goals are unsigned, so 12 - 15 wraps round and the cast turns it into -3.
    goalDifference = static_cast<std::int32_t>(goalsFor - goalsAgainst);
    // Draws add to the games but not to the wins: 3 wins in 8 games give 37.5.
    winRate = static_cast<float>(static_cast<double>(wins) * 100.0 / games);
}

void OBFormationLeagueRecord::AddMatchResult(std::uint32_t goalsForMatch, std::uint32_t goalsAgainstMatch, float value)
{
    if (goalsForMatch > goalsAgainstMatch)
        ++wins;
    else if (goalsForMatch == goalsAgainstMatch)
        ++draws;
    else
        ++losses;
    goalsFor += goalsForMatch;
    goalsAgainst += goalsAgainstMatch;
    Recompute();
    // One count has just gone up, so games can be 0 here only after its 16-bit total has wrapped.
    if (games == 0)
        return;
    if (value > best)
        best = value;
    sum += value;
    // The mean comes from the running sum, not from the recent list, which forgets older values.
    // Ratings 7.5 and -1 give a sum of 6.5 and an average of 3.25.
    average = sum / games;
    recent.AddTail(value);
    // New values go to the tail and the oldest leaves at the head: 5, 9, 6, 7, 8, 4, -1 ends as 6,
    // 7, 8, 4, -1.
    if (recent.GetCount() > 5)
        recent.RemoveHead();
}

// Copies field by field and leaves recent out, so the target keeps its own list. A field added to
// the record must be added here too if copies are to carry it.
OBFormationPastLeagueRecord& OBFormationPastLeagueRecord::operator=(OBFormationPastLeagueRecord const& o)
{
    wins = o.wins;
    draws = o.draws;
    losses = o.losses;
    goalsFor = o.goalsFor;
    goalsAgainst = o.goalsAgainst;
    best = o.best;
    average = o.average;
    sum = o.sum;
    games = o.games;
    winRate = o.winRate;
    goalDifference = o.goalDifference;
    markedRate = o.markedRate;
    markedSeasons = o.markedSeasons;
    seasons = o.seasons;
    return *this;
}

void OBFormationPastLeagueRecord::Init(std::uint16_t w, std::uint16_t d, std::uint16_t l, std::uint32_t gf,
                                       std::uint32_t ga, float bestValue, float averageValue)
{
    wins = w;
    draws = d;
    losses = l;
    goalsFor = gf;
    goalsAgainst = ga;
    // Needs the five counts above to be set. The best and average ratings are taken as given, and
    // sum is not touched.
    Recompute();
    best = bestValue;
    average = averageValue;
}

void OBFormationPastLeagueRecord::AddSeason(std::uint32_t a, std::uint32_t b)
{
    // Equal values don't mark a season: (5, 5) followed by (5, 4) gives one marked season of two,
    // a rate of 50.
    if (b < a)
        ++markedSeasons;
    ++seasons;
    markedRate = static_cast<float>(static_cast<double>(markedSeasons) * 100.0 / seasons);
}

// The reads must stay in packet order, as each one moves the position for the next. Games, win
// rate and goal difference are taken from the packet and not recomputed.
void OBFormationPastLeagueRecord::Read(CInPacket& in)
{
    // Floats arrive as 32-bit patterns; memcpy reinterprets the bits without converting the
    // number.
    const auto f32 = [&in] {
        const std::uint32_t bits = in.ReadU32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    };
    std::uint8_t unused[20];
    // These 4 bytes, and 20 more further down, are read only to reach the next field. One buffer
    // of the larger size serves both.
    in.ReadBytes(unused, 4);
    wins = in.ReadU16();
    draws = in.ReadU16();
    losses = in.ReadU16();
    goalsFor = in.ReadU32();
    goalsAgainst = in.ReadU32();
    best = f32();
    average = f32();
    sum = f32();
    games = in.ReadU16();
    winRate = f32();
    goalDifference = static_cast<std::int32_t>(in.ReadU32());
    in.ReadBytes(unused, sizeof unused);
    // The packet fills no recent values, so those of an earlier record are dropped.
    recent.RemoveAll();
    markedRate = f32();
    markedSeasons = in.ReadU32();
    seasons = in.ReadU32();
}

int COBPermanentData::LoadScheduleTable()
{
    CTableLoad t(*this, "schedule.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        // Rows with the same number of teams add their days to one schedule.
        OBSchedule& schedule = m_schedules.GetOrAdd(r.NextInt());
        r.Skip(); // the day number: days are kept in file order
        OBDayMatchInfo& day = *schedule.days.InsertAt(-1);
        // The first empty field ends the day, so pairs after a gap would not be read.
        for (std::u16string_view f = r.NextField(); !f.empty(); f = r.NextField()) {
            // "1&4" gives home 1 and away 4. Without '&' the whole field is the home number and
            // away is 0, a pair that BuildLeagueSchedule later leaves out.
            const std::size_t amp = f.find(u'&');
            OBMatchEntry m;
            m.home = ScanInt(f.substr(0, amp));
            m.away = amp == std::u16string_view::npos ? 0 : ScanInt(f.substr(amp + 1));
            day.matches.Add(m);
        }
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_schedules.GetCount()));
    return 1;
}

// Returns null and logs when no table has exactly this number of teams; callers with an odd number
// must round up first.
OBSchedule* COBPermanentData::FindScheduleByTeam(std::int32_t teams) const
{
    OBSchedule* s = m_schedules.Lookup(teams);
    if (!s)
        LogError("can't find schedule by team number [%d]\n", teams);
    return s;
}

// Fills days with one entry per pairing day and cycle. The teams must be in ascending order and
// must not contain the user, who is inserted here. An unknown league or one without cycles empties
// days, while a missing pairing table leaves it as it was.
int COBPermanentData::BuildLeagueSchedule(std::int32_t userTeam, std::int32_t leagueId, ZArray<OBDayMatchInfo>& days,
                                          const ZArray<std::int32_t>& teams, int previousSeason) const
{
    const OBLeague* league = previousSeason == 1 ? FindOldLeague(leagueId) : FindLeague(leagueId);
    if (!league || league->cycles == 0) {
        days.RemoveAll();
        return 0;
    }
    std::vector<std::int32_t> participants;
    bool placed = false;
    for (std::int32_t id : teams) {
        // The user goes before the first larger id, because the position decides the pairing
        // number: user 7 among 3, 9 and 12 becomes number 2.
        if (!placed && id > userTeam) {
            participants.push_back(userTeam);
            placed = true;
        }
        participants.push_back(id);
    }
    // No id was larger, so the user comes last.
    if (!placed)
        participants.push_back(userTeam);
    const int n = static_cast<int>(participants.size());
    // An odd league uses the next even table: 5 teams play by the pairings of 6.
    const OBSchedule* pairing = FindScheduleByTeam(n + n % 2);
    if (!pairing)
        return 0;
    days.RemoveAll();
    for (int cycle = 0; cycle < league->cycles; ++cycle) {
        for (const OBDayMatchInfo& pairingDay : pairing->days) {
            OBDayMatchInfo& day = *days.InsertAt(-1);
            for (const OBMatchEntry& p : pairingDay.matches) {
                // Pairing numbers start at 1, list positions at 0. With five teams, number 6
                // becomes 5 and its match is dropped, so match indexes in saved records count only
                // the matches kept.
                int home = p.home - 1, away = p.away - 1;
                if (cycle % 2)
                    std::swap(home, away);
                // The odd league's extra number rests; numbers outside the
                // table's range are left out too.
                if (home < 0 || away < 0 || home >= n || away >= n)
                    continue;
                OBMatchEntry m;
                m.home = participants[static_cast<std::size_t>(home)];
                m.away = participants[static_cast<std::size_t>(away)];
                // A match keeps 0:0 until a record overwrites it, and RestoreLeague counts it as a
                // draw if its day has been played.
                m.homeGoals = m.awayGoals = 0;
                day.matches.Add(m);
            }
        }
    }
    return 1;
}

// Lists the other teams of a previous-season league in league order. An unknown league leaves out
// untouched; a missing team stops the work with out partly filled.
int COBPermanentData::GetMMComTeamOld(std::int32_t leagueId, std::int32_t userTeam, ZList<OBMMComTeam>& out) const
{
    const OBLeague* league = FindOldLeague(leagueId);
    if (!league)
        return 0;
    out.RemoveAll();
    for (std::int32_t listed : league->teams) {
        if (listed == userTeam)
            continue;
        // Negative entries all become the same team id, so a league with several of them lists
        // that team more than once.
        const std::int32_t id = listed < 0 ? 111685 : listed;
        // Id 0 is not looked up but fails all the same, with only the second message.
        const OBTeam* team = id != 0 ? FindOldTeam(id) : nullptr;
        if (!team) {
            if (id != 0)
                LogError("Can't find team by ID [%d]\n", id);
            LogError("fail to GetMMComTeamOld[%d] [%d:%d]", id, leagueId, userTeam);
            return 0;
        }
        OBMMComTeam& c = *out.AddTailNew();
        c.teamId = id;
        c.formationId = team->formationId;
        std::copy(std::begin(team->lineupL), std::end(team->lineupL), c.lineupL);
        std::copy(std::begin(team->lineupM), std::end(team->lineupM), c.lineupM);
    }
    return 1;
}

namespace {

// Keeps the list order, which BuildLeagueSchedule relies on to place the user.
ZArray<std::int32_t> TeamIds(const ZList<OBMMComTeam>& teams)
{
    ZArray<std::int32_t> ids;
    for (OBMMComTeam* p = teams.GetHeadPosition(); p;)
        ids.Add(teams.GetNext(p)->teamId);
    return ids;
}

bool Involves(const OBMatchEntry& m, std::int32_t team) { return m.home == team || m.away == team; }

} // namespace

// Rebuilds fixtures, standings and formation records from saved results. A return of 0 can leave
// the outputs partly filled, and records itself is changed where a previous-season result replaces
// the user's score.
int COBPermanentData::RestoreLeague(const OBMMCharacter& character, const ZList<OBMMComTeam>& comTeams,
                                    ZArray<OBDayMatchInfo>& schedule, ZList<OBMMTeamStats>& standings,
                                    ZArray<OBMMMatchRecord>& records, const ZMap<std::int16_t, std::int16_t, std::int16_t>& dayFormations,
                                    const ZMap<std::int16_t, float, std::int16_t>& dayRatings,
                                    ZMap<std::int16_t, OBFormationLeagueRecord, std::int16_t>& formationRecords) const
{
    formationRecords.RemoveAll();
    std::int32_t league = character.leagueId, user = character.userTeamId;
    // Both leagues are restored as league 13 with team 1 as the user; the computer teams still
    // come from the caller.
    if (league == 68 || league == 319) {
        league = 13;
        user = 1;
    }
    if (league == 0 && user == 0)
        return 0;
    // The user's results of the previous season's schedule, by day.
    struct SRemembered
    {
        OBMMMatchRecord record;
        bool userHome;
    };
    std::map<int, SRemembered> previous;
    if (character.seasonA != character.seasonB) {
        ZList<OBMMComTeam> oldTeams;
        ZArray<OBDayMatchInfo> oldDays;
        if (!GetMMComTeamOld(league, user, oldTeams) || !BuildLeagueSchedule(user, league, oldDays, TeamIds(oldTeams), 1))
            return 0;
        for (const OBMMMatchRecord& r : records) {
            // A day outside the season fails the restore, while an unknown match number on a valid
            // day is only skipped. The second pass below does the same.
            if (r.day < 0 || r.day >= oldDays.GetCount())
                return 0;
            ZArray<OBMatchEntry>& matches = oldDays[r.day].matches;
            if (r.match < 0 || r.match >= matches.GetCount())
                continue;
            OBMatchEntry& m = matches[r.match];
            m.homeGoals = r.goals1;
            m.awayGoals = r.goals2;
            // The side is stored with the score, since the user may play the same day on the other
            // side this season.
            if (Involves(m, user))
                previous[r.day] = SRemembered {r, m.home == user};
        }
    }
    if (!BuildLeagueSchedule(user, league, schedule, TeamIds(comTeams), 0))
        return 0;
    standings.RemoveAll();
    // The user's row comes first, then the computer teams in the order given.
    standings.AddTailNew()->teamId = user;
    for (OBMMComTeam* p = comTeams.GetHeadPosition(); p;)
        standings.AddTailNew()->teamId = comTeams.GetNext(p)->teamId;
    for (OBMMMatchRecord& r : records) {
        if (r.day < 0 || r.day >= schedule.GetCount())
            return 0;
        ZArray<OBMatchEntry>& matches = schedule[r.day].matches;
        if (r.match < 0 || r.match >= matches.GetCount())
            continue;
        OBMatchEntry& m = matches[r.match];
        m.homeGoals = r.goals1;
        m.awayGoals = r.goals2;
        if (!Involves(m, user))
            continue;
        const bool userHome = m.home == user;
        if (auto it = previous.find(r.day); it != previous.end()) {
            const OBMMMatchRecord& old = it->second.record;
            const bool same = it->second.userHome == userHome;
            // The goals follow the user, not the home side: a 2:1 won at home last season becomes
            // 1:2 when the user is now away.
            r.goals1 = same ? old.goals1 : old.goals2;
            r.goals2 = same ? old.goals2 : old.goals1;
            m.homeGoals = r.goals1;
            m.awayGoals = r.goals2;
        }
        const std::int16_t* formation = dayFormations.Lookup(r.day);
        // Without a formation for the day, the match counts in the standings but in no formation
        // record.
        if (formation && *formation != 0) {
            const float* rating = dayRatings.Lookup(r.day);
            const std::uint32_t own = static_cast<std::uint16_t>(userHome ? m.homeGoals : m.awayGoals);
            const std::uint32_t other = static_cast<std::uint16_t>(userHome ? m.awayGoals : m.homeGoals);
            // A day without a rating enters as -1, which lowers the sum and the average.
            formationRecords.GetOrAdd(*formation).AddMatchResult(own, other, rating ? *rating : -1.0f);
        }
    }
    // Keeps the day index inside the season if the character has more days played than the
    // schedule holds.
    const int played = std::min<int>(character.daysPlayed, schedule.GetCount());
    for (OBMMTeamStats* s = standings.GetHeadPosition(); s;) {
        OBMMTeamStats& stats = *standings.GetNext(s);
        for (int d = 0; d < played; ++d) {
            for (const OBMatchEntry& m : schedule[d].matches) {
                if (!Involves(m, stats.teamId))
                    continue;
                const int own = m.home == stats.teamId ? m.homeGoals : m.awayGoals;
                const int other = m.home == stats.teamId ? m.awayGoals : m.homeGoals;
                stats.goalsFor += own;
                stats.goalsAgainst += other;
                // The conditional picks the counter itself, so the increment changes exactly one
                // of the three.
                ++(own > other ? stats.wins : own == other ? stats.draws : stats.losses);
                // A team plays at most once a day, so the search stops at its match. A resting
                // team finds none and its row stays unchanged for that day.
                break;
            }
        }
    }
    return 1;
}
