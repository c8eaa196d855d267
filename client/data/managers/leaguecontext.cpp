// The league context: its reader in wire order, the repair of computer
// teams sent without players, the league restore and the queries.
#include "client/data/managers/leaguecontext.h"

#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/net/packet.h"

#include <cstring>

namespace {

// Lets a caller pass its own static data; null falls back to the process-wide one.
const COBPermanentData* Data(const COBPermanentData* data) { return data ? data : GetPermanentData(); }

// The smallest wire forms, for the bounded counts.
constexpr std::uint32_t kMinPlayerBytes = 4 + 4 + 4 + 68 + 68 + 15 + 4 + 56 + 4 + 2 + 2 + 1 + 4 + 2 + 8 + 24 + 4 + 4 + 4;
// These sums are the least bytes one element can take, 19 for a quest. A new field in a reader
// must be matched here, or the bound no longer fits the element.
constexpr std::uint32_t kMinQuestBytes = 4 + 1 + 1 + 4 + 4 + 2 + 2 + 1;
constexpr std::uint32_t kMinFreeDataBytes = 4 * 4 + 2 + 1;
constexpr std::uint32_t kMinComTeamBytes = 4 + 134 + 1;

} // namespace

// The record is a plain byte array, so fields are copied out with memcpy, which works at an offset
// of any alignment. Nothing checks the offset: at + 4 must stay within the array.
std::int32_t SComPlayerFields::Get32(const OBMMComPlayer& p, int at)
{
    std::int32_t v;
    std::memcpy(&v, p.bytes + at, 4);
    return v;
}

void SComPlayerFields::Set32(OBMMComPlayer& p, int at, std::int32_t v) { std::memcpy(p.bytes + at, &v, 4); }

std::int16_t SComPlayerFields::Age(const OBMMComPlayer& p)
{
    std::int16_t v;
    std::memcpy(&v, p.bytes + kAgeAt, 2);
    return v;
}

void SComPlayerFields::SetAge(OBMMComPlayer& p, std::int16_t age) { std::memcpy(p.bytes + kAgeAt, &age, 2); }

// Rebuilds the tree from nested counts: round key, group key, day key, then the results of that
// day. The bound of 8 holds at each level, as an outer element is at least a 4-byte key and a
// 4-byte count, and a result is 2 + 2 + 4 single bytes. A key that comes twice adds to the
// existing branch, because GetOrAdd returns it again.
void ReadResultTree(CInPacket& in, OBResultTree& tree)
{
    tree.RemoveAll();
    const std::uint32_t rounds = in.ReadBoundedCount(4, 8);
    for (std::uint32_t r = 0; r < rounds; ++r) {
        OBResultGroups& groups = tree.GetOrAdd(static_cast<std::int32_t>(in.ReadU32()));
        const std::uint32_t ng = in.ReadBoundedCount(4, 8);
        for (std::uint32_t g = 0; g < ng; ++g) {
            OBResultDays& days = groups.GetOrAdd(static_cast<std::int32_t>(in.ReadU32()));
            const std::uint32_t nd = in.ReadBoundedCount(4, 8);
            for (std::uint32_t d = 0; d < nd; ++d) {
                ZArray<OBCupResult>& results = days.GetOrAdd(static_cast<std::int32_t>(in.ReadU32()));
                const std::uint32_t n = in.ReadBoundedCount(4, 8);
                for (std::uint32_t i = 0; i < n; ++i) {
                    OBCupResult res;
                    res.unused = in.ReadU16();
                    res.matchIndex = static_cast<std::int16_t>(in.ReadU16());
                    res.homeGoals = in.ReadU8();
                    res.awayGoals = in.ReadU8();
                    res.homePenalties = in.ReadU8();
                    res.awayPenalties = in.ReadU8();
                    results.Add(res);
                }
            }
        }
    }
}

// Fills the map of rounds to groups to team ids, and reports each team through the optional
// callback in wire order.
void ReadRoundTeams(CInPacket& in, OBRoundTeams& teams, RoundTeamVisit onTeam, void* context)
{
    teams.RemoveAll();
    // A round carries no key on the wire and is numbered by its place, so its least size is just
    // the 4-byte group count, not 8 as for the groups below.
    const std::uint32_t rounds = in.ReadBoundedCount(4, 4);
    for (std::uint32_t r = 0; r < rounds; ++r) {
        auto& groups = teams.GetOrAdd(static_cast<std::int32_t>(r));
        const std::uint32_t ng = in.ReadBoundedCount(4, 8);
        for (std::uint32_t g = 0; g < ng; ++g) {
            const auto key = static_cast<std::int32_t>(in.ReadU32());
            ZArray<std::int32_t>& ids = groups.GetOrAdd(key);
            const std::uint32_t n = in.ReadBoundedCount(4, 4);
            for (std::uint32_t i = 0; i < n; ++i) {
                const auto id = static_cast<std::int32_t>(in.ReadU32());
                ids.Add(id);
                // The id is already in the list when the callback runs.
                if (onTeam)
                    onTeam(context, static_cast<std::int32_t>(r), key, id);
            }
        }
    }
}

// The record is allocated up front, so Read can dereference it without a test.
COBLeagueContext::COBLeagueContext() : m_record22(std::make_unique<SCoopInstanceRecords>()) {}
COBLeagueContext::~COBLeagueContext() = default;

// The team block is raw bytes too; the offset must leave two bytes within it.
std::int16_t COBLeagueContext::GetS16(int at) const
{
    std::int16_t v;
    std::memcpy(&v, m_teamBlock.block + at, 2);
    return v;
}

void COBLeagueContext::SetCupRounds(std::int16_t n) { std::memcpy(m_teamBlock.block + kCupRoundsAt, &n, 2); }

// Empties the lists Read appends to, so that a second Read does not pile onto the first. Player
// records, quests, free data, codes and past formations are not touched here, since Read empties
// each just before filling it. The schedule and the standings keep their contents as well.
void COBLeagueContext::Clear()
{
    m_squad.RemoveAll();
    m_comTeams.RemoveAll();
    m_matchRecords.RemoveAll();
    m_ratings.RemoveAll();
    m_matchValues.RemoveAll();
    m_formationRecords.RemoveAll();
    m_records57.RemoveAll();
    m_cupSchedule.RemoveAll();
    m_cupResults.RemoveAll();
    m_cupRoundTeams.RemoveAll();
    // The AFC record: only the first 24 bytes of its tactic block (the
    // formation id and the role players) are reset.
    const SFormationSlots keep = m_afc.tactics;
    m_afc = SAfc {};
    // The assignment above wiped the whole record, so the tactic block is put back from byte 24 to
    // its end out of the copy taken before.
    std::memcpy(reinterpret_cast<std::uint8_t*>(&m_afc.tactics) + 24, reinterpret_cast<const std::uint8_t*>(&keep) + 24,
                sizeof keep - 24);
    m_afcSquad.RemoveAll();
    m_afcRecords.RemoveAll();
    m_afcResults.RemoveAll();
    m_afcRoundTeams.RemoveAll();
    m_afcSchedule.RemoveAll();
    m_afcStandings.RemoveAll();
}

// Takes the feature switch from the process's permanent data; the other overload lets the caller
// decide it.
void COBLeagueContext::Read(CInPacket& in) { Read(in, Data(nullptr)->Feature(kFeature34)); }

// Reads the sections in the order of their numbers. Nothing between them marks a type or a length,
// so a section read in another order or with a wrong size shifts all that follow. The repair comes
// last because it needs the user's team, the squad and the computer teams already in place.
void COBLeagueContext::Read(CInPacket& in, bool feature34, const COBPermanentData* data)
{
    Clear();
    m_teamBlock.Read(in); // 1, 2
    // ReadFull is bounded at 24 bytes more per player than the plain Read of the AFC squad in
    // section 20.
    std::uint32_t n = in.ReadBoundedCount(1, kMinPlayerBytes + 24); // 3
    for (std::uint32_t i = 0; i < n; ++i)
        m_squad.AddTailNew()->ReadFull(in);
    in.ReadBytes(m_tactics, sizeof m_tactics); // 4
    m_playerRecords.RemoveAll(); // 5
    n = in.ReadBoundedCount(1, 4 + 96);
    for (std::uint32_t i = 0; i < n; ++i) {
        // Each entry is a 4-byte key and 96 raw bytes, which is the bound above. A repeated key
        // overwrites the same record.
        const std::uint32_t key = in.ReadU32();
        in.ReadBytes(m_playerRecords.GetOrAdd(key).bytes, 96);
    }
    in.ReadBytes(m_teamStats, sizeof m_teamStats); // 6
    m_quests.RemoveAll(); // 7
    n = in.ReadBoundedCount(4, kMinQuestBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
        QuestRecord q;
        q.Read(in);
        m_quests.SetAt(q.questId, q);
    }
    m_freeData.RemoveAll(); // 8
    n = in.ReadBoundedCount(4, kMinFreeDataBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
        FreeData f;
        f.Read(in);
        m_freeData.SetAt(f.id, f);
    }
    m_codes.RemoveAll(); // 9
    n = in.ReadBoundedCount(4, 4);
    for (std::uint32_t i = 0; i < n; ++i)
        m_codes.Add(in.ReadU32());
    n = in.ReadBoundedCount(1, kMinComTeamBytes); // 10
    for (std::uint32_t i = 0; i < n; ++i)
        m_comTeams.AddTailNew()->Read(in);
    n = in.ReadBoundedCount(2, 8); // 11
    for (std::uint32_t i = 0; i < n; ++i) {
        OBMMMatchRecord r;
        r.day = static_cast<std::int16_t>(in.ReadU16());
        r.match = static_cast<std::int16_t>(in.ReadU16());
        r.goals1 = in.ReadU8();
        r.goals2 = in.ReadU8();
        in.ReadU16(); // the record's last two bytes carry nothing the restore reads
        m_matchRecords.Add(r);
    }
    n = in.ReadBoundedCount(2, 8); // 12
    for (std::uint32_t i = 0; i < n; ++i) {
        // One 8-byte entry feeds two maps under the same key: the 4-byte rating goes to m_ratings
        // and the last 2 bytes to m_matchValues.
        const auto key = static_cast<std::int16_t>(in.ReadU16());
        const std::uint32_t bits = in.ReadU32();
        float rating;
        // The float travels as its bit pattern, so it is copied and not converted: 0xBF800000
        // becomes -1.0, the mark GetAverageRating skips.
        std::memcpy(&rating, &bits, 4);
        m_ratings.SetAt(key, rating);
        m_matchValues.SetAt(key, static_cast<std::int16_t>(in.ReadU16()));
    }
    m_pastFormations.RemoveAll(); // 13
    n = in.ReadBoundedCount(2, 2 + OBFormationPastLeagueRecord::kWireBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
        const auto key = static_cast<std::int16_t>(in.ReadU16());
        m_pastFormations.GetOrAdd(key).Read(in);
    }
    ReadResultTree(in, m_cupResults);      // 14
    ReadRoundTeams(in, m_cupRoundTeams);   // 15
    {
        // 16: the champions-league season, in the league season record's
        // form; its 40-byte block holds the ten teams.
        SLeagueSeasonRecord season;
        ReadLeagueSeasonRecord(in, season);
        // The loops and the memcpy below rely on these sizes: 40 bytes are ten 4-byte team ids.
        static_assert(sizeof season.raw40 == sizeof m_afc.teams && sizeof season.raw30 == sizeof m_afc.tail);
        m_afc.state = season.flag;
        m_afc.id = season.a;
        m_afc.season = season.b;
        for (int i = 0; i < 4; ++i)
            m_afc.values[i] = static_cast<std::int16_t>(season.words[i]);
        for (int i = 0; i < kAfcTeams; ++i) {
            // The ids are put together low byte first, whatever the byte order of the machine: 2A
            // 01 00 00 gives 0x12A, which is 298.
            const std::uint8_t* b = season.raw40 + 4 * i;
            m_afc.teams[i] = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                             std::uint32_t(b[3]) << 24;
        }
        m_afc.tactics = season.tactics;
        std::memcpy(m_afc.tail, season.raw30, sizeof m_afc.tail);
    }
    n = in.ReadBoundedCount(4, 8); // 17
    for (std::uint32_t i = 0; i < n; ++i) {
        SAfcResult r;
        r.index = static_cast<std::int16_t>(in.ReadU16());
        r.unused = in.ReadU16();
        r.homeGoals = in.ReadU8();
        r.awayGoals = in.ReadU8();
        r.homePenalties = in.ReadU8();
        r.awayPenalties = in.ReadU8();
        m_afcRecords.Add(r);
    }
    ReadResultTree(in, m_afcResults);    // 18
    ReadRoundTeams(in, m_afcRoundTeams); // 19
    n = in.ReadBoundedCount(1, kMinPlayerBytes); // 20
    for (std::uint32_t i = 0; i < n; ++i)
        m_afcSquad.AddTailNew()->Read(in);
    n = in.ReadBoundedCount(4, 57); // 21
    for (std::uint32_t i = 0; i < n; ++i)
        in.ReadBytes(m_records57.InsertAt(-1)->bytes, 57);
    ReadCoopInstanceRecords(in, *m_record22); // 22
    // The section is in the stream only with the feature on, so the switch must agree with the
    // sender's. A wrong one either reads bytes that belong to no list or leaves the section
    // unread.
    if (feature34) { // 23
        m_feature34List.RemoveAll();
        n = in.ReadBoundedCount(4, 4);
        for (std::uint32_t i = 0; i < n; ++i)
            m_feature34List.Add(in.ReadU32());
        // Any nonzero byte is stored as 1.
        m_feature34Flag = in.ReadU8() != 0 ? 1 : 0;
    }
    RepairComTeams(Data(data));
}

// Works in two passes. The first gives teams that came without players a squad from the static
// data; the second puts odd values right in the players of all computer teams, the recreated ones
// included, so it has to run after the first.
void COBLeagueContext::RepairComTeams(const COBPermanentData* data)
{
    using F = SComPlayerFields;
    const auto csn = static_cast<int>(GetCsn());
    for (OBMMComTeam& team : m_comTeams) {
        // A team with even one player is left as sent; it is not topped up from the static squad.
        if (!team.players.IsEmpty())
            continue;
        LogInfo("[%d] doesn't have com player, recreate", csn);
        // A team unknown to the static data stays empty, and the later lookups then find no player
        // in it.
        const OBTeam* stat = data->FindTeam(team.teamId);
        if (!stat) {
            LogInfo("can't find team[%d] while recreating com player of [%d]", team.teamId, csn);
            continue;
        }
        for (std::int32_t id : stat->squad) {
            const OBPlayer* player = data->FindPlayer(id);
            const OBPlayerVarAttrAndPosition* block = player ? player->blocks.Lookup(team.teamId) : nullptr;
            // The first id with no player, or with no attribute block for this team, ends the
            // copying; the ids after it are not looked at.
            if (!block)
                break;
            OBMMComPlayer e;
            F::Set32(e, F::kIdAt, id);
            // This value and the position are the two that GetPlayerVarAttr later takes from the
            // record in place of the static block's.
            F::Set32(e, F::kValue46At, block->block.extra[0]);
            F::Set32(e, F::kPositionAt, block->position);
            F::Set32(e, F::kNaturalAt, block->block.preferredPosition);
            F::SetAge(e, static_cast<std::int16_t>(PlayerAge(data, id)));
            AppendComPlayer(team, e);
        }
        LogInfo("[%d] recreate complete [%d/%d]", csn, team.teamId, team.players.GetCount());
    }
    for (OBMMComTeam& team : m_comTeams) {
        for (OBMMComPlayer& e : team.players) {
            // The flag byte may be 0 or 1; a 7 becomes 0, not 1.
            if (e.bytes[F::kFlagAt] > 1)
                e.bytes[F::kFlagAt] = 0;
            const std::int32_t id = F::Get32(e, F::kIdAt);
            const std::int16_t age = F::Age(e);
            // Ages from 0 to 100 are kept as sent. A -1 or a 101 is replaced by the age worked out
            // from the static data.
            if (age < 0 || age > 100)
                F::SetAge(e, static_cast<std::int16_t>(PlayerAge(data, id)));
            OBPlayerVarAttrAndPosition attr;
            // For a computer team the preferred position found here comes from the static data, so
            // it wins over the one sent. If the lookup fails, the sent value stays and the lookup
            // logs the reason.
            if (GetPlayerVarAttr(team.teamId, static_cast<std::uint32_t>(id), attr, data) &&
                attr.block.preferredPosition != F::Get32(e, F::kNaturalAt))
                F::Set32(e, F::kNaturalAt, attr.block.preferredPosition);
        }
    }
}

// Hands the static data a character made of the user's team, that team's league and the rounds
// played, along with the results that Read stored. Read fills neither m_schedule nor m_standings,
// while this call passes both on, so queries on rounds and ranks belong after it.
int COBLeagueContext::RestoreLeague(const COBPermanentData* data)
{
    data = Data(data);
    // The league follows the user's team in the static data; the saved
    // results are the running season's, played up to the current round.
    OBMMCharacter character;
    character.userTeamId = GetTeamId();
    character.leagueId = data->FindLeagueOfTeam(character.userTeamId);
    // The round is signed and the field is not: without the lower limit a round of -1 would become
    // 65535 days played.
    character.daysPlayed = static_cast<std::uint16_t>(std::max<std::int16_t>(GetCurrentRound(), 0));
    return data->RestoreLeague(character, m_comTeams, m_schedule, m_standings, m_matchRecords, m_matchValues,
                               m_ratings, m_formationRecords);
}

int COBLeagueContext::GetFreeData(std::int32_t key, FreeData& out) const { return m_freeData.Lookup(key, out) ? 1 : 0; }

float COBLeagueContext::GetAFSPenalty() const { return GetAFSPenalty(GetNationCode()); }

// Returns a factor from 0 to 1, where 1 means no reduction. Missing data, type 0 and an unknown
// type all give 1. Type 1 gives 0.5 and type 2 gives 0, except for nation 6, which takes its
// percentages from m_afsPercent: 70 gives 0.7.
float COBLeagueContext::GetAFSPenalty(int nation) const
{
    const FreeData* afs = m_freeData.Lookup(kAfsFreeData);
    if (!afs) {
        LogInfo("COBLeagueContext::GetAFSPenalty - can't fine AFS FreeDate");
        return 1.0f;
    }
    float factor;
    switch (afs->m_nArg1) {
    case 0:
        return 1.0f;
    case 1:
        factor = nation == 6 ? static_cast<float>(m_afsPercent[0]) / 100.0f : 0.5f;
        break;
    case 2:
        factor = nation == 6 ? static_cast<float>(m_afsPercent[1]) / 100.0f : 0.0f;
        break;
    default:
        LogInfo("COBLeagueContext::GetAFSPenalty - can't get AFS Type(AFSData.m_nArg1 %d)", afs->m_nArg1);
        return 1.0f;
    }
    // A percentage outside 0 to 100 is dropped altogether and not clamped to the nearer end: 150
    // gives 1.5 and so 1, and -20 gives 1 as well.
    return factor > 1.0f || factor < 0.0f ? 1.0f : factor;
}

// The rank is one more than the number of teams strictly ahead on points, then goal difference,
// then goals scored if goalsFor is set. Level teams share a rank and the next one is skipped: with
// 10, 10 and 7 points and the first two level on goals, the ranks are 1, 1 and 3. A team not in
// the table gets 0.
int RankInTable(const ZMap<std::int32_t, OBMMTeamStats, std::int32_t>& table, std::int32_t team, bool strict,
                bool goalsFor)
{
    const OBMMTeamStats* own = table.Lookup(team);
    if (!own)
        return 0;
    const auto points = [](const OBMMTeamStats& s) { return 3 * s.wins + s.draws; };
    const auto diff = [](const OBMMTeamStats& s) { return s.goalsFor - s.goalsAgainst; };
    int rank = 1;
    bool tied = false;
    for (const auto& p : table) {
        if (p.key == team)
            continue;
        const OBMMTeamStats& o = p.value;
        // Each later measure counts only when the earlier ones are equal, so a better goal
        // difference never makes up for fewer points.
        if (points(o) > points(*own) || (points(o) == points(*own) && diff(o) > diff(*own)) ||
            (goalsFor && points(o) == points(*own) && diff(o) == diff(*own) && o.goalsFor > own->goalsFor))
            ++rank;
        else if (points(o) == points(*own) && diff(o) == diff(*own) && (!goalsFor || o.goalsFor == own->goalsFor))
            tied = true;
    }
    // In strict mode a shared rank is no rank: the two level teams of the example get 0, the third
    // still gets 3.
    return strict && tied ? 0 : rank;
}

// The standings are a list and the ranking wants a map by team, so a copy is built on each call.
// Ties are allowed here, and 0 means the team is not in the standings.
int COBLeagueContext::GetTeamRank(std::int32_t teamId) const
{
    ZMap<std::int32_t, OBMMTeamStats, std::int32_t> table;
    for (const OBMMTeamStats& s : m_standings)
        table.SetAt(s.teamId, s);
    return RankInTable(table, teamId, false);
}

const OBMMTeamStats* COBLeagueContext::FindTeamStats(std::int32_t teamId) const
{
    return m_standings.FindIf([&](const OBMMTeamStats& s) { return s.teamId == teamId; });
}

// Rounds count from 0: with 38 in the schedule, round 37 is the last to play and 38 means the
// season is over. An empty schedule counts as over from round 0.
bool COBLeagueContext::IsSeasonOver() const { return GetCurrentRound() >= m_schedule.GetCount(); }

// The pointer leads into m_squad, so it must not be kept across a Clear or Read. Null means the
// player is not the user's.
const OBMMPlayer* COBLeagueContext::FindPlayer(std::uint32_t playerId) const
{
    return m_squad.FindIf([&](const OBMMPlayer& p) { return p.playerId == playerId; });
}

const OBMMPlayer* COBLeagueContext::FindAFCPlayer(std::uint32_t playerId) const
{
    return m_afcSquad.FindIf([&](const OBMMPlayer& p) { return p.playerId == playerId; });
}

ZXStringW COBLeagueContext::GetPlayerOwnName(std::uint32_t playerId) const
{
    const OBMMPlayer* p = FindPlayer(playerId);
    return p ? p->displayName : ZXStringW();
}

const OBMMComTeam* COBLeagueContext::FindComTeam(std::int32_t teamId) const
{
    return m_comTeams.FindIf([&](const OBMMComTeam& t) { return t.teamId == teamId; });
}

namespace {

const OBMMComPlayer* FindComPlayer(const OBMMComTeam& team, std::uint32_t playerId)
{
    return team.players.FindIf([&](const OBMMComPlayer& e) {
        return static_cast<std::uint32_t>(SComPlayerFields::Get32(e, SComPlayerFields::kIdAt)) == playerId;
    });
}

} // namespace

// Looks in the user's squad first, then in the computer teams in list order. 0 means not found;
// the user's own id can be negative, so compare the result with 0 and do not test for a positive
// one.
std::int32_t COBLeagueContext::FindPlayerTeam(std::uint32_t playerId) const
{
    if (FindPlayer(playerId))
        return GetTeamId();
    for (const OBMMComTeam& t : m_comTeams)
        if (FindComPlayer(t, playerId))
            return t.teamId;
    return 0;
}

// The second test matters when the user's team id is itself 0: FindPlayerTeam then returns 0 even
// for a player it found.
bool COBLeagueContext::IsPlayerInLeague(std::uint32_t playerId) const { return FindPlayerTeam(playerId) != 0 || FindPlayer(playerId); }

// Players outside the league are looked up in the static data instead. Either output may be null
// when the caller does not want it.
void COBLeagueContext::GetPlayerTeamInfo(std::uint32_t playerId, std::int32_t* teamId, ZXStringW* name,
                                         const COBPermanentData* data) const
{
    data = Data(data);
    std::int32_t team = FindPlayerTeam(playerId);
    if (team == 0)
        team = data->FindTeamOfPlayer(static_cast<std::int32_t>(playerId), 1);
    const std::int32_t own = GetTeamId();
    // A negative team id marks the user's custom team. Its id is then given as the negated word of
    // the team block, 57 becoming -57, and its name comes from the block and not from the static
    // data.
    if (team == own && own < 0) {
        if (teamId)
            *teamId = -static_cast<std::int32_t>(m_teamBlock.U32(kCustomTeamAt));
        if (name)
            *name = m_teamBlock.GetOwnTeamName();
        return;
    }
    if (teamId)
        *teamId = team;
    if (name)
        *name = m_teamBlock.GetTeamName(team, data);
}

// Fills out from one of two sources: the squad for the user's team, or the static attributes
// overlaid with the saved record for a computer team. On each failure it logs the reason and
// returns false with out unchanged.
bool COBLeagueContext::GetPlayerVarAttr(std::int32_t teamId, std::uint32_t playerId, OBPlayerVarAttrAndPosition& out,
                                        const COBPermanentData* data) const
{
    data = Data(data);
    const auto csn = static_cast<int>(GetCsn());
    const int id = static_cast<int>(playerId);
    if (teamId == GetTeamId()) {
        const OBMMPlayer* p = FindPlayer(playerId);
        if (!p) {
            LogInfo("(%d)GetPlayerVarAttr - no user player with id (%d)", csn, id);
            return false;
        }
        out.block = p->baseStats;
        out.position = p->GetPosition(0);
        return true;
    }
    const OBMMComTeam* team = FindComTeam(teamId);
    if (!team) {
        LogInfo("(%d)GetPlayerVarAttr - no team with id (%d)", csn, teamId);
        return false;
    }
    const OBMMComPlayer* e = FindComPlayer(*team, playerId);
    if (!e) {
        LogInfo("(%d)GetPlayerVarAttr - no com player with id (%d/%d)", csn, teamId, id);
        return false;
    }
    if (!data->FindPlayer(id)) {
        LogInfo("(%d)GetPlayerVarAttr - no permanent player with id (%d)", csn, id);
        return false;
    }
    const OBPlayerVarAttrAndPosition* block = data->FindTeamPlayer(id, 1);
    if (!block) {
        LogInfo("(%d)can't find pva of com player [%d:%d]", csn, teamId, id);
        return false;
    }
    out = *block;
    // The record keeps these as 32-bit words and the block as 16-bit ones, so both are narrowed.
    // They must be set after the static block is copied, which would otherwise overwrite them.
    out.block.extra[0] = static_cast<std::int16_t>(SComPlayerFields::Get32(*e, SComPlayerFields::kValue46At));
    out.position = static_cast<std::int16_t>(SComPlayerFields::Get32(*e, SComPlayerFields::kPositionAt));
    return true;
}

bool COBLeagueContext::IsUserInCurrentRound() const
{
    const int round = GetCurrentRound();
    // The current round equals the schedule's length once the season is over, so it has to be
    // tested before it is used as an index.
    if (round < 0 || round >= m_schedule.GetCount())
        return false;
    const std::int32_t team = GetTeamId();
    for (const OBMatchEntry& m : m_schedule[round].matches)
        if (m.home == team || m.away == team)
            return true;
    return false;
}

void COBLeagueContext::GetTopScorer(std::int32_t* value, std::uint32_t* playerId) const
{
    std::int32_t best = 0;
    std::uint32_t who = 0;
    for (const OBMMPlayer& p : m_squad) {
        // Only a higher count replaces the leader, so the first of equals stays: goals of 3, 7 and
        // 7 give the second player. If nobody has scored, both results are 0.
        if (p.leagueGoals > best) {
            best = p.leagueGoals;
            who = p.playerId;
        }
    }
    if (value)
        *value = best;
    if (playerId)
        *playerId = who;
}

// Averages the ratings under keys 0 to matches - 1. Matches with no rating, or with -1, are left
// out of the divisor too: 6.0, -1 and 7.0 give 6.5. With nothing to average, flag chooses between
// -1 and 0 as the answer.
float COBLeagueContext::GetAverageRating(int matches, bool flag) const
{
    float sum = 0;
    int counted = 0;
    for (int k = 0; k < matches; ++k) {
        const float* r = m_ratings.Lookup(static_cast<std::int16_t>(k));
        if (!r || *r == -1.0f)
            continue;
        sum += *r;
        ++counted;
    }
    if (counted == 0)
        return flag ? -1.0f : 0.0f;
    return sum / static_cast<float>(counted);
}

void COBLeagueContext::GetFeature34List(ZArray<std::uint32_t>& list, std::uint8_t& flag) const
{
    list = m_feature34List;
    flag = m_feature34Flag;
}

bool COBLeagueContext::HasCode1103() const
{
    for (std::uint32_t c : m_codes)
        if (c == kCode1103)
            return true;
    return false;
}

int COBLeagueContext::CountLockedPlayers() const
{
    int n = 0;
    for (const OBMMPlayer& p : m_squad)
        n += p.GetPosition(0) == ePOS_LOCK;
    return n;
}

// Both values are copied whatever the kind; IsOver then uses just the one that fits it.
STrainingProgress::STrainingProgress(const OBTrainingRecord& record)
{
    timed = record.bytes[kKindAt] != 0;
    std::memcpy(&remaining, record.bytes + kRemainingAt, sizeof remaining);
    std::memcpy(&end, record.bytes + kEndAt, sizeof end);
}

// A timed training is over from the second it ends, as a difference of 0 counts. The other kind is
// over when nothing remains.
bool STrainingProgress::IsOver(const SYSTEMTIME& serverNow) const
{
    return timed ? SystemTimeDiffSeconds(serverNow, end) >= 0 : remaining == 0;
}

const OBTrainingRecord* FindCurrentTraining(const OBMMPlayer& player)
{
    // Region ids are the records' one-byte keys: a larger word names none.
    if (player.carried4 > 0xFF)
        return nullptr;
    // Without the test above, the cast would cut 257 to 1 and find the record of region 1.
    return player.training.Lookup(static_cast<std::uint8_t>(player.carried4));
}

int COBLeagueContext::CountReturnedTrainees() const
{
    SYSTEMTIME now {};
    return CountReturnedTrainees(GetServerTime(now));
}

// Counts players still at the training position whose training is over. One with no current record
// is not counted.
int COBLeagueContext::CountReturnedTrainees(const SYSTEMTIME& serverNow) const
{
    int n = 0;
    for (const OBMMPlayer& p : m_squad) {
        if (p.GetPosition(0) != ePOS_TRA)
            continue;
        const OBTrainingRecord* record = FindCurrentTraining(p);
        n += record && STrainingProgress(*record).IsOver(serverNow);
    }
    return n;
}

// Asks the pool about those players whose position in the first tactic block lies from 0 to
// ePOS_SUB; the rest of the squad cannot make the answer false. Without a pool the answer is
// false.
bool COBLeagueContext::HasCardsForSquad(CCardPool* cardPool) const
{
    if (!cardPool)
        return false;
    ZList<std::int32_t> ids;
    for (const OBMMPlayer& p : m_squad)
        if (p.GetPosition(0) >= 0 && p.GetPosition(0) <= ePOS_SUB)
            ids.AddTail(static_cast<std::int32_t>(p.playerId));
    return cardPool->HasCardsForAll(ids);
}

void COBLeagueContext::CountClassPlayers(CCardPool* cardPool, int* top, int* second, bool includeLocked,
                                         std::uint32_t option, const SInstantPlayerSources& sources) const
{
    // The question is settled once for the squad, and the same answer goes into each Fill.
    const bool cards = HasCardsForSquad(cardPool);
    int a = 0, b = 0;
    for (const OBMMPlayer& p : m_squad) {
        if (!includeLocked && p.GetPosition(0) == ePOS_LOCK)
            continue;
        INSTANTPLAYER ip;
        ip.Fill(p, cards, cardPool, option, false, 0, sources);
        const int sum = SumPlayerStats(ip.EffectiveStats, false);
        // The two classes do not overlap: a player who reaches kTopClassSum is counted in the
        // first and not again in the second.
        a += sum >= kTopClassSum;
        b += sum >= kSecondClassSum && sum < kTopClassSum;
    }
    if (top)
        *top = a;
    if (second)
        *second = b;
}

// Finds where the player's position code stands in the formation of the given block. -1 covers a
// block out of range, a player not in the squad, an unknown formation and a code the formation
// lacks.
int COBLeagueContext::GetTacticSlotIndex(std::uint32_t playerId, int block, const COBPermanentData* data) const
{
    if (block < 0 || block >= kTacticBlocks)
        return -1;
    const OBMMPlayer* p = FindPlayer(playerId);
    const OBFormation* f = p ? Data(data)->FindFormation(static_cast<std::int32_t>(m_tactics[block].formationId)) : nullptr;
    if (!f)
        return -1;
    const std::int16_t code = p->GetPosition(block);
    for (int i = 0; i < 13; ++i)
        if (f->positions[i] == code)
            return i;
    return -1;
}

void COBLeagueContext::GetTacticSlotValues(int block, std::uint32_t playerId, std::uint32_t& a, std::uint32_t& b,
                                           const COBPermanentData* data) const
{
    // Zeroed first, so a player without a slot yields two zeros, which the caller cannot tell from
    // stored zeros.
    a = b = 0;
    const int index = GetTacticSlotIndex(playerId, block, data);
    // A formation has 13 codes but a block only eleven entries.
    if (index < 0 || index >= 11)
        return;
    a = m_tactics[block].slots[index].a;
    b = m_tactics[block].slots[index].b;
}

int SumStartingStats(ZList<OBMMPlayer> const& squad)
{
    std::int16_t sum = 0;
    for (OBMMPlayer const& p : squad) {
        const int line = GetPositidaZuri(p.GetPosition(0));
        if (line >= 0 && line <= 3)
            sum = static_cast<std::int16_t>(sum + static_cast<std::int16_t>(SumPlayerStats(p.baseStats, false)));
    }
    return sum;
}
