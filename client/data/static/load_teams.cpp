// Formations, teams, kits, line-ups, squads and what is derived from them:
// squad order, team ratings, jersey names and recommended teams.
#include "client/core/app/log.h"
#include "client/data/static/loadworkers.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/playerorder.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A team's grade from the stat sum of its starters (at least 1); a team
// with a player missing from the tables is grade 1.
int TeamGradeOfSum(int starterStatSum, bool playerMissing)
{
    return playerMissing ? 1 : std::max(1, (starterStatSum - 10000) / 150);
}

// Grid distances for team strengths computed on several threads: a code
// off the grid is noted (with the distance asked for) instead of logged,
// and the notes are logged afterwards in the order one thread would have
// logged them.
struct SDistanceContext
{
    const COBPermanentData* store;
    // The grid's cells of the codes 0 to 63 (null: not on the grid), looked
    // up once for all teams.
    const std::array<const tagPOINT*, 64>* cells;
    struct SOffGrid
    {
        std::int16_t a, b;
        bool vertical;
    };
    std::vector<SOffGrid> offGrid;

    const tagPOINT* Cell(int code) const
    {
        return code >= 0 && code < 64 ? (*cells)[static_cast<std::size_t>(code)]
                                      : store->m_positionGrid.Lookup(static_cast<std::int16_t>(code));
    }
};
int Distance(int a, int b, void* context, bool vertical)
{
    auto* c = static_cast<SDistanceContext*>(context);
    const tagPOINT* pa = c->Cell(a);
    const tagPOINT* pb = c->Cell(b);
    if (!pa || !pb) {
        c->offGrid.push_back({static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), vertical});
        return 0;
    }
    return vertical ? std::abs(pa->y - pb->y) : std::abs(pa->x - pb->x);
}
int HorizontalOf(int a, int b, void* context) { return Distance(a, b, context, false); }
int VerticalOf(int a, int b, void* context) { return Distance(a, b, context, true); }

// The columns from value B to J9, the same run in team.db and team_old.db.
void ReadTeamValues(CDbTableReader& r, OBTeam& team)
{
    team.valueB = r.NextInt();
    team.valueC = NextShort(r);
    team.valueD = r.NextInt();
    team.homeStadium = r.NextInt();
    team.flagE = CheckBool(r.NextField());
    for (auto& v : team.valuesFGH)
        v = r.NextInt();
    team.valueK = r.NextInt();
    team.overallRating = NextShort(r);
    r.Skip(); // read and not kept
    for (auto& v : team.valuesJ)
        v = r.NextInt();
}

} // namespace

void COBPermanentData::PrefetchPlayer(std::uint32_t slot, bool names) const
{
    if (slot >= m_playerSlots.Count())
        return;
    const auto* p = static_cast<const OBPlayer*>(m_playerSlots.Record(slot));
    if (!p)
        return;
    if (names) {
        FetchRecord(p, &p->displayName);
        __builtin_prefetch(&p->jerseyName);
        __builtin_prefetch(&p->nationality);
    } else {
        FetchRecord(p, &p->blocks);
        OBBlockMap::Prefetch(&p->blocks);
    }
}

void COBPermanentData::RunParts(int parts, const std::function<void(int)>& part) const
{
    if (s_workers) {
        s_workers->Run(parts, part);
    } else if (parts > 1 && m_loadThreads > 1 && !m_loading) {
        CLoadWorkers workers(std::min(parts, m_loadThreads));
        workers.Run(parts, part);
    } else {
        for (int i = 0; i < parts; ++i)
            part(i);
    }
}

int COBPermanentData::PartsFor(std::size_t n) const
{
    // A few parts per thread even out uneven ones; tiny walks stay whole.
    constexpr std::size_t kLeast = 64;
    if (m_loadThreads <= 1 || n < 2 * kLeast)
        return 1;
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(m_loadThreads) * 4, n / kLeast));
}

void COBPermanentData::VisitByPlayer(const std::vector<std::int32_t>& ids, const PlayerVisit& visit, bool names,
                                     std::initializer_list<SPlaceArray> placeArrays)
{
    const std::size_t n = ids.size();
    const int parts = PartsFor(n);
    // Places in slot order; ids without a slot (players the table did not
    // keep, or added since) share one more slot at the end, and within it
    // are put in id order and given slots of their own.
    const std::uint32_t known = m_playerSlots.Count();
    SSlotOrder sorted = OrderBySlot(n, known + 1, [&](std::size_t i) {
        if (i + kFetchAhead < n)
            m_playerSlots.Prefetch(ids[i + kFetchAhead]);
        const std::int32_t s = m_playerSlots.Find(ids[i]);
        return s >= 0 ? static_cast<std::uint32_t>(s) : known;
    });
    const std::vector<std::uint32_t>& order = sorted.order;
    std::vector<std::uint32_t>& slotAt = sorted.slotAt;
    const std::size_t firstUnknown = static_cast<std::size_t>(
        std::lower_bound(slotAt.begin(), slotAt.end(), known) - slotAt.begin());
    std::stable_sort(sorted.order.begin() + static_cast<std::ptrdiff_t>(firstUnknown), sorted.order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return ids[a] < ids[b]; });
    for (std::size_t k = firstUnknown; k < n; ++k)
        slotAt[k] = k == firstUnknown ? known : slotAt[k - 1] + (ids[order[k]] != ids[order[k - 1]] ? 1 : 0);
    // Cut points moved on to the next player, so that no player is split.
    std::vector<std::size_t> cut(static_cast<std::size_t>(parts) + 1, n);
    cut[0] = 0;
    for (int p = 1; p < parts; ++p) {
        std::size_t k = std::max(n * static_cast<std::size_t>(p) / static_cast<std::size_t>(parts), cut[p - 1]);
        while (k > 0 && k < n && slotAt[k] == slotAt[k - 1])
            ++k;
        cut[static_cast<std::size_t>(p)] = k;
    }
    RunParts(parts, [&](int p) {
        const std::size_t begin = cut[static_cast<std::size_t>(p)], end = cut[static_cast<std::size_t>(p) + 1];
        // The places' entries are read in player order, out of index order:
        // they are fetched a few players ahead, as the records are.
        std::size_t fetched = begin;
        for (std::size_t k = begin; k < end;) {
            const std::uint32_t s = slotAt[k];
            std::size_t next = k + 1;
            while (next < end && slotAt[next] == s)
                ++next;
            for (const std::size_t want = std::min(end, next + kFetchAhead * 3); fetched < want; ++fetched) {
                const std::uint32_t i = order[fetched];
                __builtin_prefetch(&ids[i]);
                for (const SPlaceArray& a : placeArrays)
                    __builtin_prefetch(static_cast<const char*>(a.data) + i * a.stride);
            }
            if (next + kFetchAhead < end) {
                PrefetchPlayer(slotAt[next + kFetchAhead], names);
                m_players.PrefetchBucket(ids[order[next + kFetchAhead]]);
            }
            visit(m_players.Lookup(ids[order[k]]), order.data() + k, next - k);
            k = next;
        }
    });
}

int COBPermanentData::LoadFormationTable()
{
    CTableLoad t(*this, "formation.db");
    if (!t.Open())
        return 0;
    std::vector<std::int32_t> ids;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        const std::int32_t id = r.NextInt();
        OBFormation& f = m_formations.GetOrAdd(id);
        ids.push_back(id);
        f.name = ToZ(r.NextField());
        for (auto& c : f.positions)
            c = NextShort(r);
    }
    AssignArray(m_formationIds, ids);
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_formations.GetCount()));
    return 1;
}

int COBPermanentData::LoadTeamTable()
{
    LanguageMap local;
    if (!LoadLocalNames(u"team.db", local))
        return 0;
    CTableLoad t(*this, "team.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        const std::int32_t id = r.NextInt();
        ZXStringW name = ToZ(r.NextField());
        ZXStringW shortName = ToZ(r.NextField());
        ZXStringW korean = ToZ(r.NextField());
        const std::int32_t cls = r.NextInt();
        const std::int32_t valueA = r.NextInt();
        std::u16string words(r.NextField());
        if (!IsForCurrentNation(words, m_nation) || (NamesThailand(words) && !Feature(eFEATURE_THAILAND_DATA)) ||
            (cls == 4 && !Feature(eFEATURE_WORLD_ELEVEN)))
            continue;
        if (!m_leagueOfTeam.Lookup(id)) {
            FindLeague(0);
            LogError("this team does not belong to any league[team:%d]", id);
        }
        OBTeam& team = m_teams.GetOrAdd(id);
        team.name = name;
        team.untranslatedName = name;
        team.shortName = shortName;
        if (m_nation == 0 && !korean.IsEmpty())
            team.name = korean;
        if (const ZXStringW* n = local.Lookup(id))
            team.name = *n;
        team.teamClass = cls;
        team.valueA = valueA;
        ReadTeamValues(r, team); // columns 8 to 27
        if (!FindStadium(team.homeStadium))
            team.homeStadium = 27;
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_teams.GetCount()));
    return 1;
}

int COBPermanentData::LoadOldTeamTable()
{
    CTableLoad t(*this, "team_old.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        const std::int32_t id = r.NextInt();
        OBTeam& team = m_oldTeams.GetOrAdd(id);
        team.name = ToZ(r.NextField());
        team.untranslatedName = team.name;
        team.shortName = ToZ(r.NextField());
        r.Skip();
        team.teamClass = r.NextInt();
        team.valueA = r.NextInt();
        ReadTeamValues(r, team); // columns 7 to 26; the stadium is not checked
    }
    LogInfo("Load [%s] success. num[%d]\n", "team_old.db", static_cast<int>(m_oldTeams.GetCount()));
    return 1;
}

int COBPermanentData::LoadTeamKitTable()
{
    CTableLoad t(*this, "teamkit.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        const std::int32_t teamId = r.NextInt();
        const std::int32_t kitId = r.NextInt();
        if (!m_teams.Lookup(teamId)) {
            LogError("[LoadTeamKitTable] OBTeamKit, but not in OBTeam [%d]\n", teamId);
            if (!m_leagueOfTeam.Lookup(teamId)) {
                LogError("[LoadTeamKitTable] can't find league by team ID [%d]\n", teamId);
                continue;
            }
        }
        OBTeamKit& kit = m_teams.GetOrAdd(teamId).kits.GetOrAdd(kitId);
        kit.kitId = static_cast<std::int16_t>(kitId);
        for (auto& v : kit.values)
            v = NextShort(r);
        kit.value32 = r.NextInt();
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_teams.GetCount()));
    return 1;
}

int COBPermanentData::LoadTeamWriteTable()
{
    CTableLoad t(*this, "teamwrite.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        const std::int32_t teamId = r.NextInt();
        OBTeam* team = m_teams.Lookup(teamId);
        if (!team) {
            LogError("can't find OBTeam by ID [%d]\n", teamId);
            continue;
        }
        r.Skip(2);
        team->formationId = r.NextInt(); // 4
        r.Skip();                        // 5
        for (int i = 0; i < 5; ++i)      // 6-10: L0 to L4
            team->lineupL[i] = NextShort(r);
        for (auto& v : team->lineupM)    // 11-15
            v = r.NextInt();
        team->lineupL[5] = NextShort(r);     // 16
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_teams.GetCount()));
    return 1;
}

// teamplayer.db's rows as read, up to the record that ended the table; the
// teams are looked up at the step's turn.
struct COBPermanentData::SSquadRows
{
    struct SRow
    {
        std::int32_t teamId, playerId;
        std::int16_t number, position;
        OBTeam* team;
    };
    std::vector<SRow> rows;
    bool opened = false, cut = false;
    bool teamsLookedUp = false;

    void LookUpTeams(const ZMap<std::int32_t, OBTeam, std::int32_t>& teams)
    {
        teamsLookedUp = true;
        // Rows of one team usually follow each other: its look-up is kept.
        std::int32_t lastTeamId = 0;
        OBTeam* lastTeam = nullptr;
        bool looked = false;
        for (SRow& row : rows) {
            if (!looked || row.teamId != lastTeamId) {
                lastTeamId = row.teamId;
                lastTeam = teams.Lookup(row.teamId);
                looked = true;
            }
            row.team = lastTeam;
        }
    }

    void Read(const COBPermanentData& store, CTableLoad& t)
    {
        if (!(opened = t.Open()))
            return;
        // In parts (on the loading threads when there are any), joined in
        // table order up to the part that met the table's end.
        t.CutIntoParts(store.PartsFor(static_cast<std::size_t>(t.Text().GetLength()) / 32));
        struct SPart
        {
            std::vector<SRow> rows;
            bool endedTable = false, cut = false;
        };
        std::vector<SPart> found(static_cast<std::size_t>(t.PartCount()));
        store.RunParts(t.PartCount(), [&](int i) {
            std::vector<SRow> rows; // handed over at the end: parts share cache lines
            // Room for the part's rows at a dozen characters a row (a row
            // takes about 15): growing the vector would copy the rows again.
            rows.reserve(static_cast<std::size_t>(t.Text().GetLength() / t.PartCount() / 12 + 16));
            auto r = t.PartReader(i);
            while (r->NextRecord()) {
                SRow row;
                row.teamId = r->NextInt();
                row.playerId = r->NextInt();
                row.number = NextShort(*r);
                row.position = NextShort(*r);
                row.team = nullptr;
                rows.push_back(row);
            }
            SPart& part = found[static_cast<std::size_t>(i)];
            part.rows = std::move(rows);
            part.endedTable = r->EndedTable();
            part.cut = r->WasCut();
        });
        std::size_t count = 0;
        for (SPart& part : found) {
            count += part.rows.size();
            if (part.endedTable)
                break;
        }
        rows.reserve(count);
        for (SPart& part : found) {
            cut = cut || part.cut;
            rows.insert(rows.end(), part.rows.begin(), part.rows.end());
            if (part.endedTable)
                break;
        }
    }
};

// The squad table read ahead of its turn on a thread of its own, while the
// player table loads: reading it needs nothing loaded. Its lines are held
// for the step's turn.
struct COBPermanentData::SSquadRowsAhead
{
    SSquadRows read;
    std::vector<CLog::HeldLine> lines;
    CAheadThread thread; // last: waited for before the rest goes
};

void COBPermanentData::StartSquadRowsAhead()
{
    auto ahead = std::make_shared<SSquadRowsAhead>();
    ahead->thread.Start([this, a = ahead.get()] {
        CLogHold hold;
        struct SKeep
        {
            CLogHold& hold;
            std::vector<CLog::HeldLine>& lines;
            ~SKeep() { lines = hold.Take(); } // also when reading throws
        } keep {hold, a->lines};
        // Its own table load: a cut is noted at the step's turn, where the
        // line that reports it belongs.
        CTableLoad t(*this, "teamplayer.db");
        a->read.Read(*this, t);
        // Once the team tables are there (they load ahead too, and nothing
        // changes the team map after them), the rows' teams are looked up
        // here rather than at the player table's end.
        if (a->read.opened && TeamTablesAhead())
            a->read.LookUpTeams(m_teams);
    });
    m_squadRowsAhead = std::move(ahead);
}

void COBPermanentData::WaitSquadRowsAhead() noexcept
{
    if (m_squadRowsAhead)
        m_squadRowsAhead->thread.Wait();
}

COBPermanentData::SSlotPlaces COBPermanentData::SquadPlacesAhead()
{
    SSlotPlaces out;
    if (!m_squadRowsAhead || !TeamTablesAhead())
        return out;
    SSquadRowsAhead& ahead = *m_squadRowsAhead;
    ahead.thread.Wait(); // what it threw is seen at the squad step's turn
    SSquadRows& read = ahead.read;
    if (!read.opened)
        return out;
    // The teams as the squad step finds them: the team tables are complete
    // and nothing changes them before that step; every player with a slot
    // is there then. The team tables are all the steps between the player
    // table and the squad step, and they have succeeded: LoadAll reaches
    // the squad step, which takes the blocks made.
    if (!read.teamsLookedUp)
        read.LookUpTeams(m_teams);
    const std::vector<SSquadRows::SRow>& rows = read.rows;
    const std::size_t n = rows.size();
    // Each row's player slot; rows without a team or player go to one
    // more slot after the players', which is left out.
    const std::uint32_t slots = m_playerSlots.Count();
    m_squadRowsFound.assign(n, 0);
    SSlotOrder sorted = OrderBySlot(n, slots + 1, [&](std::size_t i) {
        if (i + kFetchAhead < n)
            m_playerSlots.Prefetch(rows[i + kFetchAhead].playerId);
        const std::int32_t slot = rows[i].team ? m_playerSlots.Find(rows[i].playerId) : -1;
        m_squadRowsFound[i] = slot >= 0;
        return slot >= 0 ? static_cast<std::uint32_t>(slot) : slots;
    }, true);
    // Slot s's places start where slot s - 1's end; those without a player
    // (slot "slots") come last.
    out.first.resize(slots + 1);
    out.first[0] = 0;
    std::copy(sorted.ends.begin(), sorted.ends.begin() + slots, out.first.begin() + 1);
    const std::size_t placed = out.first[slots];
    out.places.resize(placed);
    const int parts = PartsFor(placed);
    RunParts(parts, [&](int part) {
        const std::size_t from = placed * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
        const std::size_t to = placed * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
        for (std::size_t k = from; k < to; ++k) {
            if (k + kFetchAhead < to)
                __builtin_prefetch(&rows[sorted.order[k + kFetchAhead]]);
            const SSquadRows::SRow& row = rows[sorted.order[k]];
            out.places[k] = SSlotPlaces::SPlace {row.teamId, row.number, row.position};
        }
    });
    // Rows without a player lie past the places: their blocks stay null.
    m_squadPlaceBlocks.assign(n, nullptr);
    m_squadPlaceOfRow = std::move(sorted.rankOf);
    return out;
}

const OBPlayerVarAttrAndPosition* COBPermanentData::AddSquadBlock(OBPlayer& player, const SSlotPlaces::SPlace& place)
{
    OBPlayerVarAttrAndPosition& block = player.blocks.GetOrAdd(place.teamId);
    block = player.blocks.GetOrAdd(0);
    block.block.extra[0] = place.number;
    block.position = place.position;
    return &block;
}

int COBPermanentData::LoadTeamPlayerTable()
{
    CTableLoad t(*this, "teamplayer.db");
    SSquadRows own;
    SSquadRows* readAt = &own;
    const std::shared_ptr<SSquadRowsAhead> ahead = std::move(m_squadRowsAhead);
    if (ahead) {
        ahead->thread.Wait();
        GetLog().Release(ahead->lines);
        ahead->thread.Join(); // what reading threw
        readAt = &ahead->read;
    } else {
        own.Read(*this, t);
    }
    SSquadRows& read = *readAt;
    if (!read.opened)
        return 0;
    if (read.cut)
        t.NoteCut();
    using SRow = SSquadRows::SRow;
    const std::vector<SRow>& rows = read.rows;
    // Looked up already when the blocks were made ahead; nothing changes
    // the teams between.
    if (!read.teamsLookedUp)
        read.LookUpTeams(m_teams);
    // Which rows found their player, and the place of each row (with the
    // block it made). Made with the player records when the squad table
    // was read ahead.
    const bool made = std::exchange(m_squadBlocksAhead, false) && m_squadRowsFound.size() == rows.size() &&
                      m_squadPlaceOfRow.size() == rows.size() && m_squadPlaceBlocks.size() == rows.size();
    std::vector<char> playerFound = std::move(m_squadRowsFound);
    m_squadRowsFound.clear();
    if (!made) {
        // The players' blocks are filled in player order: rows of one
        // player keep their order, and no player's blocks depend on
        // another's. The rows' few fields are copied out in that order so
        // that only the player records are visited out of table order.
        using SPlace = SSlotPlaces::SPlace;
        std::vector<std::int32_t> ids;
        std::vector<SPlace> places;
        ids.reserve(rows.size());
        places.reserve(rows.size());
        m_squadPlaceOfRow.assign(rows.size(), 0);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].team) {
                m_squadPlaceOfRow[i] = static_cast<std::uint32_t>(ids.size());
                ids.push_back(rows[i].playerId);
                places.push_back(SPlace {rows[i].teamId, rows[i].number, rows[i].position});
            }
        std::vector<char> foundAt(ids.size(), 0); // by place
        m_squadPlaceBlocks.assign(ids.size(), nullptr);
        VisitByPlayer(
            ids,
            [&](OBPlayer* player, const std::uint32_t* at, std::size_t count) {
                if (!player)
                    return;
                for (std::size_t j = 0; j < count; ++j) {
                    foundAt[at[j]] = 1;
                    m_squadPlaceBlocks[at[j]] = AddSquadBlock(*player, places[at[j]]);
                }
            },
            false, {PlaceArray(places), PlaceArray(foundAt), PlaceArray(m_squadPlaceBlocks)});
        playerFound.assign(rows.size(), 0);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].team)
                playerFound[i] = foundAt[m_squadPlaceOfRow[i]];
    }
    // Squad places are gathered per team and appended once at the end: the
    // lists grow one element per append otherwise. The log lines keep the
    // table's order.
    struct STeamPlaces
    {
        std::vector<std::int32_t> ids;
        std::vector<std::uint32_t> places;
    };
    std::unordered_map<OBTeam*, STeamPlaces> teamLists;
    // Rows of one team usually follow each other: what depends on the team
    // alone is looked up once per run of rows.
    const SRow* last = nullptr;
    STeamPlaces* teamPlaces = nullptr;
    bool inLeague = false;
    const OBFormation* formation = nullptr;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SRow& row = rows[i];
        const std::int32_t teamId = row.teamId, playerId = row.playerId;
        const std::int16_t position = row.position;
        if (!row.team) {
            LogError("[LoadTeamPlayerTable] can't find OBTeam by ID [%d]\n", teamId);
            continue;
        }
        if (!last || last->team != row.team) {
            last = &row;
            teamPlaces = &teamLists[row.team];
            inLeague = m_leagueOfTeam.Lookup(teamId) != nullptr;
            formation = teamId != 111205 && teamId != 4000001 ? m_formations.Lookup(row.team->formationId) : nullptr;
            // Room for the whole run at once (a squad's lists would
            // otherwise grow a few times each); never less than doubling,
            // so that a team's rows scattered in short runs stay linear.
            std::size_t end = i + 1;
            while (end < rows.size() && rows[end].team == row.team)
                ++end;
            const auto room = [n = end - i](auto& list) {
                if (list.size() + n > list.capacity())
                    list.reserve(std::max(list.size() + n, 2 * list.capacity()));
            };
            room(teamPlaces->ids);
            room(teamPlaces->places);
        }
        teamPlaces->ids.push_back(playerId);
        teamPlaces->places.push_back(m_squadPlaceOfRow[i]);
        if (!playerFound[i]) {
            LogError("can't find OBPlayer by ID [%d]\n", playerId);
            continue;
        }
        if (!inLeague)
            LogError("[LoadTeamPlayerTable] can't find belonging league by tID [%d] pID[%d]\n", teamId, playerId);
        if (formation &&
            std::find(std::begin(formation->positions), std::end(formation->positions), position) ==
                std::end(formation->positions))
            LogError("[LoadTeamPlayerTable] invalid position [teamid:%d] [playerid:%d] [position:%d] [formation:%d]",
                     teamId, playerId, position, row.team->formationId);
        if (!inLeague)
            LogInfo("[LoadTeamPlayerTable] player's team does not belong to any league. he will not be in randomcard "
                    "[pid:%d] [tid:%d]",
                    playerId, teamId);
    }
    m_squadPlaces.clear();
    for (auto& [team, list] : teamLists) {
        ZArray<std::int32_t>& squad = team->squad;
        const int n0 = squad.GetCount();
        squad.SetSize(n0 + static_cast<int>(list.ids.size()));
        std::copy(list.ids.begin(), list.ids.end(), squad.begin() + n0);
        if (n0 == 0 && m_loading)
            m_squadPlaces.emplace(team, std::move(list.places));
    }
    FreeMembers(m_squadPlaceOfRow, teamLists);
    if (!m_loading)
        m_squadPlaceBlocks.clear();
    LogInfo("Load [%s] success. num[%d]\n", "teamplayer.db", static_cast<int>(m_teams.GetCount()));
    return 1;
}

const std::vector<const OBPlayerVarAttrAndPosition*>* COBPermanentData::SRatingBlocks::Find(const OBTeam* team) const
{
    const auto it = std::lower_bound(teams.begin(), teams.end(), std::make_pair(team, std::uint32_t {0}));
    return it != teams.end() && it->first == team ? &blocks[it->second] : nullptr;
}

void COBPermanentData::SortSquads()
{
    using Block = OBPlayerVarAttrAndPosition;
    std::vector<OBTeam*> teams;
    std::vector<std::int32_t> teamIds;
    teams.reserve(static_cast<std::size_t>(m_teams.GetCount()));
    teamIds.reserve(static_cast<std::size_t>(m_teams.GetCount()));
    for (auto& p : m_teams) {
        teams.push_back(&p.value);
        teamIds.push_back(p.key);
    }
    // Within LoadAll the team ratings' walk comes two steps later over the
    // same places (the squads of teams in leagues) and looks up, or adds
    // empty, each place's block: the blocks are found here instead.
    // Nothing between the two steps touches squads or blocks, and a block
    // found is the one the ratings would find (values never move). Should
    // a league place lack its block, the ratings walk on their own, which
    // adds it in their order.
    const bool ratingsAhead = m_loading;
    m_ratingBlocks = {};
    std::vector<char> inLeague(ratingsAhead ? teams.size() : 0, 0);
    if (ratingsAhead) {
        // A team is in a league when its id is on some league's list.
        std::vector<std::int32_t> listed;
        for (auto& l : m_leagues)
            listed.insert(listed.end(), l.value.teams.begin(), l.value.teams.end());
        std::sort(listed.begin(), listed.end());
        for (std::size_t t = 0; t < teams.size(); ++t)
            inLeague[t] = std::binary_search(listed.begin(), listed.end(), teamIds[t]) ? 1 : 0;
    }
    // Every squad place's block (its position code sorts it; null for an
    // id without a player record, which goes last): as the squad step of
    // this LoadAll left them, else looked up player by player.
    std::vector<const std::uint32_t*> placesOf(teams.size(), nullptr);
    bool left = m_loading;
    for (std::size_t t = 0; t < teams.size() && left; ++t) {
        if (teams[t]->squad.IsEmpty())
            continue;
        const auto it = m_squadPlaces.find(teams[t]);
        left = it != m_squadPlaces.end() && it->second.size() == static_cast<std::size_t>(teams[t]->squad.GetCount());
        if (left)
            placesOf[t] = it->second.data();
    }
    std::vector<const Block*> found;
    std::vector<std::uint32_t> foundPlaces;
    std::atomic<bool> blockMissing {false};
    if (!left) {
        std::vector<std::int32_t> ids, teamOfPlace;
        std::vector<std::uint32_t> teamIndexOfPlace;
        for (std::uint32_t t = 0; t < teams.size(); ++t)
            for (std::int32_t id : teams[t]->squad) {
                ids.push_back(id);
                teamIndexOfPlace.push_back(t);
            }
        for (auto& p : m_teams)
            teamOfPlace.insert(teamOfPlace.end(), static_cast<std::size_t>(p.value.squad.GetCount()), p.key);
        found.assign(ids.size(), nullptr);
        VisitByPlayer(
            ids,
            [&](OBPlayer* player, const std::uint32_t* at, std::size_t count) {
                if (!player)
                    return;
                for (std::size_t j = 0; j < count; ++j) {
                    const std::uint32_t place = at[j];
                    const Block* b = player->blocks.Lookup(teamOfPlace[place]);
                    found[place] = b;
                    if (!b && ratingsAhead && inLeague[teamIndexOfPlace[place]])
                        blockMissing.store(true, std::memory_order_relaxed);
                }
            },
            false, {PlaceArray(teamOfPlace), PlaceArray(teamIndexOfPlace), PlaceArray(found)});
        foundPlaces.resize(found.size());
        std::iota(foundPlaces.begin(), foundPlaces.end(), 0u);
        std::size_t first = 0;
        for (std::size_t t = 0; t < teams.size(); ++t) {
            placesOf[t] = foundPlaces.data() + first;
            first += static_cast<std::size_t>(teams[t]->squad.GetCount());
        }
    }
    const std::vector<const Block*>& blockOf = left ? m_squadPlaceBlocks : found;
    // Each team's places sorted on their own (teams share nothing); the
    // ratings' blocks follow their places.
    std::vector<std::vector<const Block*>> sortedBlocks(ratingsAhead ? teams.size() : 0);
    std::size_t places = 0;
    for (const OBTeam* team : teams)
        places += static_cast<std::size_t>(team->squad.GetCount());
    const int parts = PartsFor(places);
    RunParts(parts, [&](int part) {
        const std::size_t begin = teams.size() * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
        const std::size_t end = teams.size() * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
        struct SRow
        {
            int code;
            std::int32_t id;
            const Block* block;
        };
        std::vector<SRow> rows;
        for (std::size_t t = begin; t < end; ++t) {
            OBTeam* team = teams[t];
            const std::uint32_t* at = placesOf[t];
            const std::size_t n = static_cast<std::size_t>(team->squad.GetCount());
            rows.clear();
            // The blocks lie in the player records, out of squad order, and
            // so do their entries in blockOf: an entry is fetched first,
            // its block once the entry has arrived.
            for (std::size_t i = 0; i < std::min(n, 2 * kFetchAhead); ++i)
                __builtin_prefetch(&blockOf[at[i]]);
            for (std::size_t i = 0; i < std::min(n, kFetchAhead); ++i)
                if (const Block* b = blockOf[at[i]])
                    __builtin_prefetch(&b->position);
            for (std::size_t i = 0; i < n; ++i) {
                if (i + 2 * kFetchAhead < n)
                    __builtin_prefetch(&blockOf[at[i + 2 * kFetchAhead]]);
                if (i + kFetchAhead < n)
                    if (const Block* ahead = blockOf[at[i + kFetchAhead]])
                        __builtin_prefetch(&ahead->position);
                const Block* b = blockOf[at[i]];
                rows.push_back(SRow {b ? b->position : 0x10000, team->squad[static_cast<int>(i)], b});
            }
            std::stable_sort(rows.begin(), rows.end(), [](const SRow& a, const SRow& b) { return a.code < b.code; });
            for (size_t i = 0; i < rows.size(); ++i)
                team->squad[static_cast<int>(i)] = rows[i].id;
            if (ratingsAhead && inLeague[t]) {
                sortedBlocks[t].reserve(rows.size());
                for (const SRow& r : rows)
                    sortedBlocks[t].push_back(r.block);
            }
        }
    });
    FreeMembers(m_squadPlaces, m_squadPlaceBlocks);
    if (ratingsAhead && !blockMissing) {
        for (std::uint32_t t = 0; t < teams.size(); ++t)
            if (inLeague[t])
                m_ratingBlocks.teams.emplace_back(teams[t], t);
        std::sort(m_ratingBlocks.teams.begin(), m_ratingBlocks.teams.end());
        m_ratingBlocks.blocks = std::move(sortedBlocks);
    }
}

int COBPermanentData::GetTeamGrade(std::int32_t teamId) const
{
    const OBTeam* team = m_teams.Lookup(teamId);
    if (!team)
        return 1;
    int sum = 0;
    for (std::int32_t id : team->squad) {
        const OBPlayer* player = m_players.Lookup(id);
        const OBPlayerVarAttrAndPosition* b = player ? player->blocks.Lookup(teamId) : nullptr;
        if (!b)
            return TeamGradeOfSum(0, true);
        if (b->position < 32)
            sum += SumPlayerStats(b->block, true);
    }
    return TeamGradeOfSum(sum, false);
}

void COBPermanentData::BuildTeamRatings()
{
    // Every (league, team) in map order with its squad places; the blocks
    // of the places are found (or made empty) player by player first. A
    // player's blocks see the same GetOrAdd calls in the same order, and a
    // block made early is only read for its own team.
    struct SVisit
    {
        std::int32_t leagueId, teamId;
        OBTeam* team;
        size_t begin, end;
        const OBPlayerVarAttrAndPosition* const* blocks; // of its places, in squad order
    };
    std::vector<SVisit> visits;
    std::size_t places = 0;
    for (auto& l : m_leagues)
        for (std::int32_t teamId : l.value.teams)
            if (OBTeam* team = m_teams.Lookup(teamId)) {
                const size_t begin = places;
                places += static_cast<std::size_t>(team->squad.GetCount());
                visits.push_back(SVisit {l.key, teamId, team, begin, places, nullptr});
            }
    // Found by the squad order's walk in this LoadAll (see SortSquads): read
    // where they lie.
    bool ahead = !m_ratingBlocks.empty();
    for (std::size_t k = 0; k < visits.size() && ahead; ++k) {
        const auto* blocks = m_ratingBlocks.Find(visits[k].team);
        ahead = blocks && blocks->size() == visits[k].end - visits[k].begin;
        visits[k].blocks = ahead ? blocks->data() : nullptr;
    }
    std::vector<const OBPlayerVarAttrAndPosition*> blockOf;
    if (!ahead) {
        std::vector<std::int32_t> ids, teamOfPlace;
        ids.reserve(places);
        teamOfPlace.reserve(places);
        for (const SVisit& v : visits)
            for (std::int32_t id : v.team->squad) {
                ids.push_back(id);
                teamOfPlace.push_back(v.teamId);
            }
        blockOf.assign(places, nullptr);
        VisitByPlayer(
            ids,
            [&](OBPlayer* player, const std::uint32_t* at, std::size_t count) {
                if (!player)
                    return;
                for (std::size_t j = 0; j < count; ++j)
                    blockOf[at[j]] = &player->blocks.GetOrAdd(teamOfPlace[at[j]]);
            },
            false, {PlaceArray(teamOfPlace), PlaceArray(blockOf)});
        for (SVisit& v : visits)
            v.blocks = blockOf.data() + v.begin;
    }

    // Each visit's figures on their own; a team in several leagues is
    // visited more than once, so the teams are written in visit order after.
    struct SFigures
    {
        std::int32_t starters;
        int grade;
        STeamStrength strength;
        std::vector<SDistanceContext::SOffGrid> offGrid;
    };
    std::vector<SFigures> figures(visits.size());
    std::array<const tagPOINT*, 64> cells;
    for (std::size_t code = 0; code < cells.size(); ++code)
        cells[code] = m_positionGrid.Lookup(static_cast<std::int16_t>(code));
    const int parts = PartsFor(places);
    RunParts(parts, [&](int part) {
        const std::size_t first = visits.size() * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
        const std::size_t last = visits.size() * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
        std::vector<const OBPlayerVarAttrAndPosition*> blocks;
        for (std::size_t k = first; k < last; ++k) {
            const SVisit& v = visits[k];
            blocks.clear();
            std::int32_t starters = 0;
            // GetTeamGrade's sum in the same pass: every player found has a
            // block of this team once it has been looked up here.
            int gradeSum = 0;
            bool playerMissing = false;
            const std::size_t n = v.end - v.begin;
            for (size_t i = 0; i < n; ++i) {
                // The blocks were found in player order and are read here in
                // squad order: the ones a few places on are fetched early.
                if (i + kFetchAhead < n && v.blocks[i + kFetchAhead]) {
                    const auto* next = reinterpret_cast<const char*>(v.blocks[i + kFetchAhead]);
                    __builtin_prefetch(next);
                    __builtin_prefetch(next + sizeof(OBPlayerVarAttrAndPosition) - 1);
                }
                const OBPlayerVarAttrAndPosition* b = v.blocks[i];
                if (!b) {
                    playerMissing = true;
                    continue;
                }
                blocks.push_back(b);
                if (b->position < 32) {
                    starters += SumPlayerStats(b->block, false);
                    gradeSum += SumPlayerStats(b->block, true);
                }
            }
            SDistanceContext distances {this, &cells, {}};
            const STeamStrength strength = ComputeTeamStrength(blocks.data(), static_cast<int>(blocks.size()),
                                                               &HorizontalOf, &VerticalOf, &distances);
            figures[k] = SFigures {starters, TeamGradeOfSum(gradeSum, playerMissing), strength,
                                   std::move(distances.offGrid)};
        }
    });
    FreeMembers(m_ratingBlocks); // read through the visits until here

    std::vector<SLeagueStrength> entries;
    entries.reserve(visits.size());
    for (std::size_t k = 0; k < visits.size(); ++k) {
        const SVisit& v = visits[k];
        const SFigures& f = figures[k];
        for (const auto& o : f.offGrid)
            LogOffGrid(o.a, o.b, o.vertical);
        OBTeam* team = v.team;
        team->startersStatSum = f.starters;
        team->ratings[0] = static_cast<std::int16_t>(f.strength.attack);
        team->ratings[1] = static_cast<std::int16_t>(f.strength.midfield);
        team->ratings[2] = static_cast<std::int16_t>(f.strength.defence);
        if (team->overallRating == 0)
            team->overallRating = static_cast<std::int16_t>(f.strength.mean);
        team->teamRating = f.strength.power;
        entries.push_back(SLeagueStrength {v.leagueId, v.teamId, f.grade, f.strength.power});
    }
    AssignArray(m_leagueStrength, entries);
}

void COBPermanentData::SetJerseyNameAndLeagueInfo()
{
    SetJerseyNames(GatherJerseyVisits());
}

void COBPermanentData::ForEachJerseyTeam(const std::function<void(OBTeam&, std::int32_t, std::int32_t)>& visit)
{
    // SetTeamInfo's team part for every team of every league, then for
    // the three special teams.
    for (auto& l : m_leagues)
        for (std::int32_t teamId : l.value.teams)
            if (OBTeam* team = m_teams.Lookup(teamId)) {
                visit(*team, l.key, teamId);
                MarkTeamInfo(*team, l.key, teamId);
            }
    for (std::int32_t teamId : {111994, 111205, 4000001}) {
        if (OBTeam* team = m_teams.Lookup(teamId)) {
            visit(*team, 0, teamId);
            MarkTeamInfo(*team, 0, teamId);
        } else {
            LogError("[SetJerseyNameAndLeagueInfo] cannot set team info : no OBteam [%d]", teamId);
        }
    }
}

COBPermanentData::SJerseyVisits COBPermanentData::GatherJerseyVisits()
{
    // The players' part runs in player order afterwards (SetJerseyNames).
    // A player's names depend only on the player and the teams it was
    // visited for, in that order, so each player's visits keep their order
    // while the records are walked as they lie in memory rather than at
    // random; the order of the players within a squad plays no part.
    SJerseyVisits v;
    ForEachJerseyTeam([&](OBTeam& team, std::int32_t leagueId, std::int32_t teamId) {
        for (std::int32_t id : team.squad) {
            v.ids.push_back(id);
            v.visits.emplace_back(leagueId, teamId);
        }
    });
    return v;
}

void COBPermanentData::SetJerseyNames(const SJerseyVisits& v)
{
    // Outside the Korean-name rule a visit overwrites every name the
    // earlier ones set, so only a player's last visit is run.
    VisitByPlayer(
        v.ids,
        [&](OBPlayer* player, const std::uint32_t* at, std::size_t count) {
            if (!player)
                return;
            const std::int32_t id = v.ids[at[0]];
            for (std::size_t j = UsesKoreanNameRule(*player) ? 0 : count - 1; j < count; ++j) {
                const auto& [leagueId, teamId] = v.visits[at[j]];
                SetPlayerTeamInfo(*player, id, leagueId, teamId);
            }
        },
        true, {PlaceArray(v.visits)});
    m_searchKeysBuilt = false;
}

void COBPermanentData::SetJerseyNamesBySlot(const SSlotPlaces& squad,
                                             std::vector<std::pair<OBTeam*, std::int32_t>>* marks)
{
    // Each team's visits, numbered in the jersey step's order. A player's
    // visits are those of the teams of its places; they run ordered by
    // that number and, within one team's visit, by the place's row (the
    // squad lists the team's rows in table order, and a player's places
    // keep table order).
    struct SVisit
    {
        std::uint32_t number;
        std::int32_t leagueId;
    };
    std::unordered_map<std::int32_t, std::vector<SVisit>> visitsOf;
    std::uint32_t number = 0;
    ForEachJerseyTeam([&](OBTeam& team, std::int32_t leagueId, std::int32_t teamId) {
        if (marks)
            marks->emplace_back(&team, team.leagueInfoSet);
        visitsOf[teamId].push_back(SVisit {number++, leagueId});
    });
    const std::uint32_t slots = m_playerSlots.Count();
    const int parts = PartsFor(slots);
    RunParts(parts, [&](int part) {
        const std::uint32_t begin = static_cast<std::uint32_t>(std::uint64_t(slots) * part / parts);
        const std::uint32_t end = static_cast<std::uint32_t>(std::uint64_t(slots) * (part + 1) / parts);
        struct SRun
        {
            std::uint32_t number, place;
            std::int32_t leagueId, teamId;
        };
        std::vector<SRun> runs;
        for (std::uint32_t s = begin; s < end; ++s) {
            if (s + kFetchAhead < end)
                PrefetchPlayer(s + kFetchAhead, true);
            // Halfway there the record has arrived: the headers of its
            // names (read for the short name, and counted when shared) are
            // fetched next; they lie all over memory.
            if (s + kFetchAhead / 2 < end)
                if (const auto* q = static_cast<const OBPlayer*>(m_playerSlots.Record(s + kFetchAhead / 2)))
                    for (const ZXStringW* name : {&q->firstName, &q->lastName})
                        FetchText(*name);
            runs.clear();
            for (std::uint32_t k = squad.first[s]; k < squad.first[s + 1]; ++k) {
                const std::int32_t teamId = squad.places[k].teamId;
                const auto it = visitsOf.find(teamId);
                if (it != visitsOf.end())
                    for (const SVisit& v : it->second)
                        runs.push_back(SRun {v.number, k, v.leagueId, teamId});
            }
            if (runs.empty())
                continue;
            OBPlayer& player = *static_cast<OBPlayer*>(m_playerSlots.Record(s));
            const std::int32_t id = m_playerSlots.Id(s);
            auto before = [](const SRun& a, const SRun& b) {
                return a.number != b.number ? a.number < b.number : a.place < b.place;
            };
            if (UsesKoreanNameRule(player)) {
                std::sort(runs.begin(), runs.end(), before);
                for (const SRun& r : runs)
                    SetPlayerTeamInfo(player, id, r.leagueId, r.teamId);
            } else {
                const SRun& r = *std::max_element(runs.begin(), runs.end(), before);
                SetPlayerTeamInfo(player, id, r.leagueId, r.teamId);
            }
        }
    });
    m_searchKeysBuilt = false;
}

void COBPermanentData::SetTeamInfo(OBTeam& team, std::int32_t leagueId, std::int32_t teamId)
{
    MarkTeamInfo(team, leagueId, teamId);
    for (std::int32_t id : team.squad)
        if (OBPlayer* p = m_players.Lookup(id))
            SetPlayerTeamInfo(*p, id, leagueId, teamId);
}

void COBPermanentData::MarkTeamInfo(OBTeam& team, std::int32_t leagueId, std::int32_t teamId)
{
    if (team.formationId != 0 && !m_formations.Lookup(team.formationId))
        LogError("[SetTeamInfo] invalid formation[%d] of team[%d:%d]", team.formationId, team.valueK, teamId);
    if (leagueId != 78)
        team.leagueInfoSet = 1;
}

void COBPermanentData::SetPlayerTeamInfo(OBPlayer& player, std::int32_t id, std::int32_t leagueId, std::int32_t teamId)
{
    OBPlayer* p = &player;
    const OBPlayerKorName* local = UsesLocalScriptNames() ? m_playerNames.Lookup(id) : nullptr;
    if (local) {
        p->localFirstName = local->firstName;
        p->localLastName = local->lastName;
        p->displayName = local->fullName.IsEmpty() ? ShortNameOf(*p) : local->fullName;
    } else {
        p->localFirstName = p->spareName1;
        p->localLastName = p->spareName2;
        p->displayName = ShortNameOf(*p);
    }
    if (UsesKoreanNameRule(*p)) {
        if (!p->matchName.IsEmpty() && !p->jerseyName.IsEmpty())
            return;
        ZXStringW lastFirst;
        lastFirst.Format(u"%s %s", p->lastName, p->firstName);
        if (leagueId == 78) {
            if (p->matchName.IsEmpty())
                p->matchName = FullNameOf(*p);
            p->jerseyName = FirstWord(View(lastFirst));
        } else if (leagueId == 83 || teamId == 111685) {
            p->matchName = FullNameOf(*p);
        } else {
            p->matchName = MakeInitialsName(View(lastFirst));
            p->jerseyName = p->matchName;
        }
    } else if (leagueId == 83 && m_nation != 3) {
        p->jerseyName = p->lastName;
        p->matchName = p->displayName;
    } else {
        p->jerseyName = p->lastName;
        p->matchName = p->lastName;
    }
}

bool COBPermanentData::UsesKoreanNameRule(const OBPlayer& p) const
{
    return p.nationality == 166 || (p.nationality == 167 && m_nation != 3);
}

void COBPermanentData::BuildRecommendedTeams()
{
    static const std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> kTable = {
        {13, {10, 5, 11, 9, 1, 7, 18}},
        {53, {241, 243, 483, 240, 481, 461}},
        {31, {44, 52, 47, 45, 46, 55, 110374}},
        {308, {234, 236, 237}},
        {19, {21, 32, 34, 36, 175, 22, 28, 38}},
        {16, {66, 219, 59, 65, 73}},
        {7, {1041, 1048, 568, 598, 1053}},
        {10, {245, 247, 1908, 246, 1906}},
        {68, {326, 325, 327}},
    };
    m_recommendedTeams.RemoveAll();
    for (const auto& [league, teams] : kTable)
        AssignArray(m_recommendedTeams.GetOrAdd(league), teams);
}

int COBPermanentData::IsRecommendedTeam(std::int32_t teamId) const
{
    for (auto& p : m_recommendedTeams)
        if (ArrayHolds(p.value, teamId))
            return 1;
    return 0;
}

int COBPermanentData::HasRecommendedTeams(std::int32_t leagueId) const
{
    return m_recommendedTeams.Lookup(leagueId) ? 1 : 0;
}

void COBPermanentData::GetTeamIds(std::int32_t leagueId, ZArray<std::int32_t>& out) const
{
    std::vector<std::int32_t> ids;
    if (leagueId == 0) {
        for (auto& p : m_teams)
            if (p.key != 112000)
                ids.push_back(p.key);
    } else if (const OBLeague* l = m_leagues.Lookup(leagueId)) {
        ids.assign(l->teams.begin(), l->teams.end());
    }
    AssignArray(out, ids);
}

void COBPermanentData::GetMainLeagueIds(ZArray<std::int32_t>& out) const
{
    std::vector<std::int32_t> ids;
    for (std::int32_t id : m_leaguesByCategory[0])
        if (id != 76 && id != 78)
            ids.push_back(id);
    AssignArray(out, ids);
}

int COBPermanentData::HasLeagueTeamOfGrade(std::int32_t grade, std::int32_t leagueId) const
{
    for (const SLeagueStrength& e : m_leagueStrength)
        if (e.leagueId == leagueId && e.teamGrade <= grade)
            return 1;
    return 0;
}

std::int32_t COBPermanentData::FindTeamOfPlayer(std::int32_t playerId, std::int32_t wanted) const
{
    const OBPlayer* p = m_players.Lookup(playerId);
    if (!p)
        return 0;
    std::int32_t any = 0;
    for (auto& b : p->blocks) {
        const OBTeam* team = m_teams.Lookup(b.key);
        if (!team)
            continue;
        if (team->leagueInfoSet == wanted)
            return b.key;
        if (!any)
            any = b.key;
    }
    return any;
}

std::int32_t COBPermanentData::FindMainTeamOfPlayer(std::int32_t playerId) const
{
    if (IsWorldElevenPlayer(playerId)) {
        const OBPlayer* p = m_players.Lookup(playerId);
        return p ? FindTeamOfPlayer(p->linkedPlayerId, 1) : 0;
    }
    return FindTeamOfPlayer(playerId, 1);
}

OBPlayerVarAttrAndPosition* COBPermanentData::FindTeamPlayer(std::int32_t playerId, std::int32_t wanted) const
{
    const std::int32_t teamId = FindTeamOfPlayer(playerId, wanted);
    const OBPlayer* p = m_players.Lookup(playerId);
    return p && teamId ? p->blocks.Lookup(teamId) : nullptr;
}
