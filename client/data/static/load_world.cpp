// Countries, stadiums, leagues and the AFC and World Cup nation lists.
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

#include <algorithm>
#include <vector>

namespace {

// The team the every-team list of league 0 leaves out.
constexpr std::int32_t kLeagueTeamIdsLeftOut = 111994;

// Ids ordered by name (wide-character order; equal names keep the order
// they were collected in).
void SortIdsByName(std::vector<std::pair<std::int32_t, ZXStringW>>& rows, ZArray<std::int32_t>& out)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second.Compare(b.second) < 0; });
    out.RemoveAll();
    out.SetSize(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        out[static_cast<int>(i)] = rows[i].first;
}

} // namespace

// Only area 1 is split by country: country 45 there gives group 1 and country 208 gives group 3,
// while a country not listed gives 8. In the other areas the country id plays no part, and areas 4
// and 6 share group 4.
std::int32_t COBPermanentData::GetNationGroup(std::int32_t areaCode, std::int32_t countryId)
{
    switch (areaCode) {
    case 1:
        switch (countryId) {
        case 1: case 3: case 5: case 8: case 9: case 10: case 11: case 15: case 19: case 20: case 22: case 23:
        case 27: case 29: case 32: case 33: case 39: case 41: case 44: case 47: case 48: case 51:
            return 0;
        case 2: case 38: case 45:
            return 1;
        case 7: case 14: case 16: case 18: case 24: case 25: case 31: case 35: case 42: case 50:
            return 2;
        case 4: case 6: case 12: case 13: case 17: case 21: case 28: case 30: case 34: case 36: case 37: case 40:
        case 43: case 46: case 49: case 208:
            return 3;
        default:
            return 8;
        }
    case 2: return 5;
    case 3: return 6;
    case 4: return 4;
    case 5: return 7;
    case 6: return 4;
    default: return 8;
    }
}

int COBPermanentData::LoadCountryTable()
{
    LanguageMap local;
    // The local names are read before the table is emptied, so a failure here or in the open below
    // leaves the countries loaded earlier in place.
    if (!LoadLocalNames(u"country.db", local))
        return 0;
    CTableLoad t(*this, "country.db");
    if (!t.Open())
        return 0;
    m_countries.RemoveAll();
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        std::int32_t id = r.NextInt();
        ZXStringW name = ToZ(r.NextField());
        ZXStringW korean = ToZ(r.NextField());
        std::int32_t area = r.NextInt();
        if (id == 0) {
            LogError("[LoadCountryTable] country id is null [%d]", id);
            continue;
        }
        // A repeated id gets the same record back, and the later row overwrites its fields.
        OBCountry& c = m_countries.GetOrAdd(id);
        // Korean clients always take the Korean column, even when empty.
        c.name = m_nation == 0 ? korean : name;
        // A local name wins over both name columns, whatever the nation.
        if (const ZXStringW* n = local.Lookup(id))
            c.name = *n;
        c.areaCode = area;
        // The group is worked out once per row and stored, so it has to be set again if the area
        // code is ever changed.
        c.nationGroup = GetNationGroup(area, id);
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_countries.GetCount()));
    return 1;
}

int COBPermanentData::LoadStadiumTable()
{
    LanguageMap local;
    if (!LoadLocalNames(u"stadium.db", local))
        return 0;
    CTableLoad t(*this, "stadium.db");
    if (!t.Open())
        return 0;
    m_stadiums.RemoveAll();
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        std::int32_t id = r.NextInt();
        std::int32_t valueA = r.NextInt();
        ZXStringW name = ToZ(r.NextField());
        ZXStringW korean = ToZ(r.NextField());
        std::u16string words(r.NextField());
        // Rows for other nations are dropped before GetOrAdd, so they leave no half-filled stadium
        // behind. A row whose nation words name Thailand also needs the Thailand data feature. The
        // remaining columns of a dropped row are simply not read.
        if (!IsForCurrentNation(words, m_nation) || (NamesThailand(words) && !Feature(eFEATURE_THAILAND_DATA)))
            continue;
        OBStadium& s = m_stadiums.GetOrAdd(id);
        s.valueA = valueA;
        // Here an empty Korean name falls back to the common one, unlike in the country table.
        s.name = (m_nation == 0 && !korean.IsEmpty()) ? korean : name;
        if (const ZXStringW* n = local.Lookup(id))
            s.name = *n;
        s.size = r.NextInt();
        for (auto& v : s.values)
            v = static_cast<std::int16_t>(r.NextInt());
        s.flags[0] = CheckBool(r.NextField());
        s.flags[1] = CheckBool(r.NextField());
        s.value16 = static_cast<std::int16_t>(r.NextInt());
        // The four cells are read into locals first because the file's order (rain, clear, night,
        // dusk) differs from the order in which the weather kinds are set below. Each NextField
        // takes one column, so these lines cannot be rearranged.
        const int rain = CheckBool(r.NextField());
        const int clear = CheckBool(r.NextField());
        const int night = CheckBool(r.NextField());
        const int dusk = CheckBool(r.NextField());
        // Dropping this call would make value22 read the wrong column.
        CheckBool(r.NextField()); // read and not kept
        s.value22 = static_cast<std::int16_t>(r.NextInt());
        s.weather[eWEATHER_CLEAR] = clear;
        s.weather[eWEATHER_DUSK] = dusk;
        s.weather[eWEATHER_NIGHT] = night;
        // Cloudy has no column of its own and follows rain. The two combined kinds need both
        // flags: with rain 1, dusk 1 and night 0, rainy dusk is available and rainy night is not.
        s.weather[eWEATHER_CLOUDY] = rain;
        s.weather[eWEATHER_RAIN] = rain;
        s.weather[eWEATHER_RAINY_DUSK] = rain && dusk;
        s.weather[eWEATHER_RAINY_NIGHT] = rain && night;
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_stadiums.GetCount()));
    return 1;
}

namespace {

// The ten columns of league.db and league_old.db after id and names.
void ReadLeagueValues(CDbTableReader& r, OBLeague& l)
{
    // The statement order is the column order, and both league tables rely on it. The team list is
    // not touched here; it is filled from a separate table.
    l.category = r.NextInt();
    l.valueB = r.NextInt();
    l.valueC = static_cast<std::int16_t>(r.NextInt());
    l.valueD = r.NextInt();
    l.valueE = static_cast<std::int16_t>(r.NextInt());
    l.cycles = static_cast<std::int16_t>(r.NextInt());
}

} // namespace

int COBPermanentData::LoadLeagueTable()
{
    LanguageMap local;
    if (!LoadLocalNames(u"league.db", local))
        return 0;
    CTableLoad t(*this, "league.db");
    if (!t.Open())
        return 0;
    m_leagues.RemoveAll();
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        std::int32_t id = r.NextInt();
        ZXStringW name = ToZ(r.NextField());
        ZXStringW korean = ToZ(r.NextField());
        std::u16string words(r.NextField());
        if (!IsForCurrentNation(words, m_nation) || (NamesThailand(words) && !Feature(eFEATURE_THAILAND_DATA)))
            continue;
        // Each row starts from a fresh record with no teams, and SetAt stores it whole.
        // LoadLeagueTeamTable must therefore run after this method, and again after every reload,
        // or the leagues stay without teams.
        OBLeague l;
        l.name = m_nation == 0 ? korean : name;
        if (const ZXStringW* n = local.Lookup(id))
            l.name = *n;
        ReadLeagueValues(r, l);
        m_leagues.SetAt(id, l);
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_leagues.GetCount()));
    return 1;
}

int COBPermanentData::LoadOldLeagueTable()
{
    CTableLoad t(*this, "league_old.db");
    if (!t.Open())
        return 0;
    m_oldLeagues.RemoveAll();
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        std::int32_t id = r.NextInt();
        ZXStringW name = ToZ(r.NextField());
        // The Korean column is passed over, but it must be consumed so that the nation words are
        // read from the right cell. Old leagues show the common name to every nation and take no
        // local names.
        r.Skip();
        std::u16string words(r.NextField());
        if (!IsForCurrentNation(words, m_nation))
            continue;
        OBLeague l;
        l.name = name;
        ReadLeagueValues(r, l);
        m_oldLeagues.SetAt(id, l);
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_oldLeagues.GetCount()));
    return 1;
}

// Appends each row's team to its league; rows of unknown leagues are
// skipped. onRow sees every accepted (team, league).
template <class OnRow>
static int ReadLeagueTeams(CTableLoad& t, ZMap<std::int32_t, OBLeague, std::int32_t>& leagues, OnRow onRow)
{
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        std::int32_t league = r.NextInt();
        std::int32_t team = r.NextInt();
        // A league that its own loader left out for this nation is unknown here too, so its team
        // rows end in the error log and do not stop the load.
        OBLeague* l = leagues.Lookup(league);
        if (!l) {
            LogError("can't find OBLeague by ID [%d]\n", league);
            continue;
        }
        l->teams.Add(team);
        onRow(team, league);
    }
    // The number logged is that of the leagues in the map, not of the rows accepted.
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(leagues.GetCount()));
    return 1;
}

int COBPermanentData::LoadLeagueTeamTable()
{
    CTableLoad t(*this, "leagueteam.db");
    // Emptied before the file is opened, so a failed load leaves no team-to-league entries. When a
    // team appears in several leagues, the last accepted row decides its entry, though the team is
    // added to each league's list.
    m_leagueOfTeam.RemoveAll();
    return ReadLeagueTeams(t, m_leagues, [this](std::int32_t team, std::int32_t league) { m_leagueOfTeam.SetAt(team, league); });
}

int COBPermanentData::LoadOldLeagueTeamTable()
{
    CTableLoad t(*this, "leagueteam_old.db");
    // No team-to-league map is kept for the old leagues, hence the callback that does nothing.
    return ReadLeagueTeams(t, m_oldLeagues, [](std::int32_t, std::int32_t) {});
}

// Team-to-nation rows: each nation enters the list once, in first-seen
// order; the map takes the last nation of each team.
static void ReadTeamNations(CDbTableReader& r, ZArray<std::int16_t>& nations,
                            ZMap<std::int32_t, std::int16_t, std::int32_t>& teams, const char* listName,
                            const char* mapName)
{
    while (r.NextRecord()) {
        std::int32_t team = r.NextInt();
        std::int16_t nation = static_cast<std::int16_t>(r.NextInt());
        // With the rows 10/5, 11/5 and 10/6 (team/nation) the list becomes 5, 6, while the map
        // ends with team 10 at 6 and team 11 at 5.
        if (!nations.FindLast(nation)) {
            nations.Add(nation);
            LogInfo("Added to %s nationid : [%d]", listName, nation);
        }
        teams.SetAt(team, nation);
        LogInfo("Added to %s : teamID [%d], nation id [%d]", mapName, team, nation);
    }
}

int COBPermanentData::LoadAFCTeamCountryTable()
{
    CTableLoad t(*this, "afcteamcountry.db");
    if (!t.Open())
        return 0;
    m_aAFCCountry.RemoveAll();
    // The client's own nation comes first.
    switch (m_nation) {
    // ReadTeamNations looks for a nation before adding it, so the one placed here keeps the first
    // position and is not repeated when the file names it too. Nations without a case start with
    // an empty list.
    case 0: m_aAFCCountry.Add(167); break;
    case 1: m_aAFCCountry.Add(155); break;
    case 3: m_aAFCCountry.Add(163); break;
    case 4:
    case 7: m_aAFCCountry.Add(184); break;
    case 5: m_aAFCCountry.Add(188); break;
    default: break;
    }
    ReadTeamNations(t.Reader(), m_aAFCCountry, m_mAFCTeamCountry, "m_aAFCCountry", "m_mAFCTeamCountry");
    LogInfo("Load [%s] success. afc team country num[%d]\n", t.File(), m_aAFCCountry.GetCount());
    return 1;
}

int COBPermanentData::LoadWorldCupTeamCountryTable()
{
    CTableLoad t(*this, "worldcupteamcontry.db");
    if (!t.Open())
        return 0;
    m_aWorldCupCountry.RemoveAll();
    ReadTeamNations(t.Reader(), m_aWorldCupCountry, m_mWorldCupTeamContry, "m_aWorldCupCountry",
                    "m_mWorldCupTeamContry");
    LogInfo("Load [%s] success. worldcup team country num[%d]\n", t.File(),
            static_cast<int>(m_mWorldCupTeamContry.GetCount()));
    return 1;
}

// An unknown stadium has no weather available, but a kind outside 0 to 6 is reported as available
// for a known one. The range test also keeps the index inside the weather array.
int COBPermanentData::IsStadiumWeatherAvailable(std::int32_t stadiumId, int kind) const
{
    OBStadium* s = FindStadium(stadiumId);
    if (!s)
        return 0;
    if (kind < 0 || kind > 6)
        return 1;
    return s->weather[kind] ? 1 : 0;
}

// Scans the team lists of the leagues and returns the first match in map order, or 0 when no
// league holds the team. For a team in several leagues this can differ from GetLeagueOfTeam, which
// follows the last row read.
std::int32_t COBPermanentData::FindLeagueOfTeam(std::int32_t teamId) const
{
    for (auto& p : m_leagues)
        if (ArrayHolds(p.value.teams, teamId))
            return p.key;
    return 0;
}

void COBPermanentData::GetLeagueTeamIds(std::int32_t leagueId, ZArray<std::int32_t>& out) const
{
    out.RemoveAll();
    if (leagueId == 0) {
        // League 0 stands for all loaded teams, with or without a league, except the one id left
        // out.
        for (auto const& t : m_teams)
            if (t.key != kLeagueTeamIdsLeftOut)
                out.Add(t.key);
        return;
    }
    // Runs from the last team to the first: a league holding 1, 2, 3 gives 3, 2, 1. An unknown
    // league leaves the output empty.
    if (OBLeague const* l = m_leagues.Lookup(leagueId))
        for (int i = l->teams.GetCount() - 1; i >= 0; --i)
            out.Add(l->teams[i]);
}

// Answers from the map that LoadLeagueTeamTable fills, without searching the leagues.
std::int32_t COBPermanentData::GetLeagueOfTeam(std::int32_t teamId) const { return m_leagueOfTeam.GetValue(teamId); }

// League 2080 is only the last resort. A team in both 2080 and 13 gives 13 whichever is met first,
// a team in 2080 alone gives 2080, and a team in no league gives 0.
std::int32_t COBPermanentData::FindMainLeagueOfTeam(std::int32_t teamId) const
{
    bool in2080 = false;
    for (auto& p : m_leagues) {
        if (!ArrayHolds(p.value.teams, teamId))
            continue;
        if (p.key != 2080)
            return p.key;
        in2080 = true;
    }
    return in2080 ? 2080 : 0;
}

// The list is a snapshot of ids, so it must be built after the stadiums are loaded and again
// whenever they or their names change.
void COBPermanentData::BuildStadiumNameList()
{
    std::vector<std::pair<std::int32_t, ZXStringW>> rows;
    for (auto& p : m_stadiums)
        rows.emplace_back(p.key, p.value.name);
    SortIdsByName(rows, m_stadiumsByName);
}

void COBPermanentData::BuildLeagueCategoryLists()
{
    std::vector<std::pair<std::int32_t, ZXStringW>> rows[12];
    // A league whose category lies outside 0 to 11 enters no list; the test also guards the index
    // into rows.
    for (auto& p : m_leagues)
        if (p.value.category >= 0 && p.value.category < 12)
            rows[p.value.category].emplace_back(p.key, p.value.name);
    // All twelve lists are rebuilt, including those with no rows, so ids from an earlier build do
    // not linger.
    for (int c = 0; c < 12; ++c)
        SortIdsByName(rows[c], m_leaguesByCategory[c]);
}
