// World-cup data: the team table, the fixed groups and pots, the PvE draws,
// queries and season restore, the reward table and the message readers.
#include "client/data/managers/worldcup.h"

#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/worldcuprewards.h"
#include "client/data/static/dbtable.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <algorithm>
#include <cstring>

namespace {

// The position in a row matters. Place 0 is the group's head, which DrawWorldCupPveGroup never
// replaces, and places 1 to 3 can be given up to the user's team. Apart from kApartTeam, each id
// here also stands in exactly one pot of kPotTeams, so a change to one table needs the same change
// in the other.
constexpr std::int32_t kFixedGroups[CWorldCupTeamData::kGroups][CWorldCupTeamData::kGroupSize] = {
    {1111099, 1001386, 1001377, 1001335}, {1001369, 1001393, 1000974, 1001338},
    {1001318, 1001387, 1111448, 1001361}, {1001337, 1001415, 1110082, 1111462},
    {1105035, 1001331, 1001411, 1001395}, {1001343, 1001375, 1111473, 1001360},
    {1001370, 1111549, 1111112, 1001354}, {1001362, 1001364, 1111548, 1111459},
};

// The pots of the random draw: the seven other group heads, then three pots
// of eight.
const std::vector<std::int32_t> kPotTeams[CWorldCupTeamData::kPots] = {
    {1001370, 1001362, 1001343, 1001337, 1001318, 1001369, 1105035},
    {1000974, 1111549, 1001415, 1001411, 1111548, 1001386, 1001387, 1111473},
    {1111459, 1001375, 1001377, 1111448, 1001395, 1111112, 1111462, 1001393},
    {1001335, 1001354, 1001331, 1001338, 1110082, 1001360, 1001361, 1001364},
};

// Indexed by the step in m_status.values[2]; GetWorldCupPvpTargetScore does the range check.
constexpr std::int32_t kPvpTargetScores[] = {300, 600, 900, 1100, 1200, 1300, 1400, 1400, 1400};

CLocalizedTextRelease g_rewardTextsRelease(g_worldCupRewardTexts);
CLocalizedTextRelease g_usageTextsRelease(g_worldCupUsageTexts);

// A null store means the process-wide permanent data.
const COBPermanentData* Store(const COBPermanentData* data) { return data ? data : GetPermanentData(); }

} // namespace

// Fills entries 1 to 9 from rows 0 to 8. Entry 0 and the last entry, 10, keep their default empty
// values.
CWorldCupRewardInfo::CWorldCupRewardInfo()
{
    // The texts are translated on the first construction and kept.
    for (int i = 0; i < kFilledRewards - 1; ++i) {
        // Entries are shifted one up from the rows: row 0 goes to entry 1 and carries index 1.
        SWorldCupRewardData& r = m_rewards[i + 1];
        const SWorldCupRewardRow& row = kWorldCupRewardRows[i];
        r.itemCode = row.code;
        r.secondItemCode = row.secondCode;
        r.index = static_cast<std::int16_t>(i + 1);
        r.description = g_worldCupRewardTexts[i].Get();
        // The usage text is chosen by the row's own number, not by i, so several rewards can share
        // one text.
        r.usage = g_worldCupUsageTexts[row.usage].Get();
    }
}

// The team table must be loaded before the groups, because FillGroups and the pots copy whole rows
// out of m_teams. Groups built first would hold only empty rows.
CWorldCupTeamData::CWorldCupTeamData()
{
    ZXStringW text;
    const TableTextSource source = TableSourceFromPacks(nullptr);
    // Runs the parts one after another on the calling thread, so they are finished when the runner
    // returns.
    const ZPartRunner inLine = [](int parts, const std::function<void(int)>& part) {
        for (int i = 0; i < parts; ++i)
            part(i);
    };
    // A failed read is only logged and construction goes on. Teams missing from the table then
    // stand in the groups as empty rows with team id 0, while the groups keep their four places.
    if (!source || !source(ZXStringW(u"db\\WorldCupTeam.db"), text, inLine))
        LogError("can't open file [%s]\n", "WorldCupTeam.db");
    LoadTeamTable(text.c_str());
    LoadFixedGroups();
    BuildScheduleByGroup();
}

// Takes the same steps in the same order as the default constructor, but with the caller's text
// and without touching the packs.
CWorldCupTeamData::CWorldCupTeamData(const char16_t* tableText)
{
    LoadTeamTable(tableText);
    LoadFixedGroups();
    BuildScheduleByGroup();
}

void CWorldCupTeamData::LoadTeamTable(const char16_t* text)
{
    m_teams.RemoveAll();
    // A null text is read as an empty table.
    CDbTableReader r(text ? text : u"");
    while (r.NextRecord()) {
        SWorldcupTeam t;
        // Each NextInt call takes the next column, so these five reads must stay in the column
        // order zone, team, country, head, finalist.
        t.zone = r.NextInt();
        t.teamId = r.NextInt();
        t.countryId = r.NextInt();
        t.head = r.NextInt();
        t.finalist = r.NextInt();
        m_teams.SetAt(t.teamId, t);
    }
}

// Emptying the output first keeps each group at exactly kGroupSize entries however often this
// runs. The rows are copies, so replacing a team in one set of groups leaves the other sets and
// m_teams as they were.
void CWorldCupTeamData::FillGroups(SWorldcupGroups& out, const std::int32_t (*ids)[kGroupSize], int groups)
{
    out.RemoveAll();
    for (int g = 0; g < groups; ++g) {
        ZArray<SWorldcupTeam>& group = out.GetOrAdd(g);
        for (int k = 0; k < kGroupSize; ++k)
            group.Add(GetTeam(ids[g][k]));
    }
}

// Also run at the start of DrawWorldCupPveGroup, where it undoes the replacement an earlier draw
// made in m_pveGroups and m_pots.
void CWorldCupTeamData::LoadFixedGroups()
{
    FillGroups(m_fixedGroups, kFixedGroups, kGroups);
    FillGroups(m_pveGroups, kFixedGroups, kGroups);
    m_pots.RemoveAll();
    for (int p = 0; p < kPots; ++p) {
        ZArray<SWorldcupTeam>& pot = m_pots.GetOrAdd(p);
        for (std::int32_t id : kPotTeams[p])
            pot.Add(GetTeam(id));
    }
}

// Builds, for rounds 0 to 4, which places meet in each group or tie. An entry is a pair: the group
// or tie of the round before, then the place in it, counted from 0. In round 0 the pair is simply
// the group and the place within it.
void CWorldCupTeamData::BuildScheduleByGroup()
{
    m_scheduleByGroup.clear();
    for (int g = 0; g < kGroups; ++g)
        for (int k = 0; k < kGroupSize; ++k)
            m_scheduleByGroup[0][g].push_back({g, k});
    // The round of 16 pairs a group's winner with a neighbouring group's
    // runner-up.
    const int second[kGroups][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {1, 0}, {3, 2}, {5, 4}, {7, 6}};
    // Tie 0 is {0, 0} against {1, 1} and tie 4 is {1, 0} against {0, 1}. Ties 0 to 3 and 4 to 7
    // feed different halves of the later rounds, so two teams of one group can't meet again before
    // round 4.
    for (int g = 0; g < kGroups; ++g) {
        m_scheduleByGroup[1][g].push_back({second[g][0], 0});
        m_scheduleByGroup[1][g].push_back({second[g][1], 1});
    }
    // The number of ties halves from 4 to 2 to 1 over rounds 2, 3 and 4. Tie k takes the winners
    // of ties 2k and 2k + 1: in round 2, tie 3 joins ties 6 and 7 of round 1.
    for (int round = 2, ties = 4; round <= 4; ++round, ties /= 2)
        for (int k = 0; k < ties; ++k) {
            m_scheduleByGroup[round][k].push_back({2 * k, 0});
            m_scheduleByGroup[round][k].push_back({2 * k + 1, 0});
        }
}

SWorldcupTeam CWorldCupTeamData::GetTeam(std::int32_t teamId) const { return m_teams.GetValue(teamId); }

std::int32_t CWorldCupTeamData::GetWorldCupTeamCountry(std::int32_t teamId) const { return GetTeam(teamId).countryId; }

// Appends to both arrays without emptying them. Equal positions belong to the same team, so the
// caller should pass arrays of equal length.
void CWorldCupTeamData::CollectWorldCupTeamsOfZone(int zone, ZArray<std::int32_t>& teamIds,
                                                   ZArray<std::int32_t>& countryIds) const
{
    for (const auto& p : m_teams)
        if (zone == kAllZones || p.value.zone == zone) {
            teamIds.Add(p.value.teamId);
            countryIds.Add(p.value.countryId);
        }
}

void CWorldCupTeamData::CollectWorldCupTeamsOfChoice(bool finalists, int zone, ZArray<std::int32_t>& teamIds,
                                                     ZArray<std::int32_t>& countryIds) const
{
    // The zone counts only when finalists is false; the finalists come from all eight fixed
    // groups.
    if (!finalists) {
        CollectWorldCupTeamsOfZone(zone, teamIds, countryIds);
        return;
    }
    for (int g = 0; g < kGroups; ++g)
        GetWorldCupFixedGroupTeams(g, teamIds, countryIds);
}

namespace {

// Appends a team and its country at matching positions, in place order. A group that isn't in the
// map adds nothing.
void GroupTeams(const SWorldcupGroups& groups, int group, ZArray<std::int32_t>& teamIds, ZArray<std::int32_t>& countryIds)
{
    if (const ZArray<SWorldcupTeam>* g = groups.Lookup(group))
        for (const SWorldcupTeam& t : *g) {
            teamIds.Add(t.teamId);
            countryIds.Add(t.countryId);
        }
}

} // namespace

// Reads m_fixedGroups, which the draws don't replace teams in, so the answer stays the same after
// a draw.
void CWorldCupTeamData::GetWorldCupFixedGroupTeams(int group, ZArray<std::int32_t>& teamIds,
                                                   ZArray<std::int32_t>& countryIds) const
{
    GroupTeams(m_fixedGroups, group, teamIds, countryIds);
}

void CWorldCupTeamData::GetWorldCupGroupTeams(int group, ZArray<std::int32_t>& teamIds,
                                              ZArray<std::int32_t>& countryIds) const
{
    // Group -1 asks for the group in the season record. With no record attached it stays -1, while
    // the draws only fill groups 0 to 7.
    if (group == -1)
        group = m_reward ? m_reward->m_status.pveGroup : -1;
    GroupTeams(m_pveGroups, group, teamIds, countryIds);
}

// The result points into m_pveSquad, so don't keep it across ReadWorldCupPveSeason, which empties
// that list.
const OBMMPlayer* CWorldCupTeamData::FindWorldCupPvePlayer(std::uint32_t playerId) const
{
    return m_pveSquad.FindIf([&](const OBMMPlayer& p) { return p.playerId == playerId; });
}

// Reads the standings as last built by InitWorldCupPveGroupTable or BuildWorldCupPveGroupTable, so
// one of them has to run first. A group without a table gives 0.
int CWorldCupTeamData::GetWorldCupPveGroupRank(std::int32_t group, std::int32_t team) const
{
    const auto* table = m_pveStandings.Lookup(group);
    return table ? RankInTable(*table, team, false, true) : 0;
}

bool CWorldCupTeamData::HasNoWorldCupPveMatch() const
{
    if (!m_reward)
        return true;
    const auto& s = m_reward->m_status;
    const OBMatchEntry* m = FindCupTeamMatch(m_pveSchedule, s.pveRound, s.pveGroup, s.pveDay, s.pveTeam);
    // A match that is listed but still has team id 0 on either side counts as no match.
    return !m || m->home == 0 || m->away == 0;
}

bool CWorldCupTeamData::IsWorldCupPveKnockoutStarted() const
{
    // Day 0 of round 4 still gives false, and so does a missing status record.
    return m_reward && m_reward->m_status.pveRound == 4 && m_reward->m_status.pveDay > 0;
}

std::int16_t CWorldCupTeamData::FindWorldCupPveTeamGroup(std::int32_t team) const
{
    // A negative search result becomes 0, so the caller can't tell a team that wasn't found from
    // one in group 0.
    return static_cast<std::int16_t>(std::max(FindGroupListingTeam(m_pveSchedule, 0, team), 0));
}

// Setting m_random lets a caller decide the numbers of every draw. Random(3, 1) gives 1, 2 or 3.
std::int32_t CWorldCupTeamData::Random(std::uint32_t range, std::int32_t base) const
{
    return m_random ? m_random(range, base) : RandomInRange(range, base);
}

// Puts the user's team into the fixed groups and sets m_userGroup; m_userTeam must be set
// beforehand. A finalist already has a place, so only its group is looked up. Another team takes
// over a non-head place, in the groups and in the pots alike.
void CWorldCupTeamData::DrawWorldCupPveGroup()
{
    LoadFixedGroups();
    const SWorldcupTeam user = GetTeam(m_userTeam);
    if (user.finalist) {
        for (int g = 0; g < kGroups; ++g)
            for (const SWorldcupTeam& t : *m_pveGroups.Lookup(g))
                if (t.teamId == user.teamId)
                    m_userGroup = g;
        return;
    }
    // A group and a place 1 to 3 (never a head) drawn until the team there
    // is of the user's zone. A zone no such place holds would never end the
    // draw; a generator that keeps missing ends on one of the places.
    struct SPlace
    {
        int group, place;
    };
    // Lists all matching places up front, which tells whether the loop below can hit at all and
    // gives a fallback when it doesn't.
    std::vector<SPlace> places;
    for (int g = 0; g < kGroups; ++g)
        for (int k = 1; k < kGroupSize; ++k)
            if ((*m_pveGroups.Lookup(g))[k].zone == user.zone)
                places.push_back({g, k});
    SPlace at {};
    if (!places.empty()) {
        bool hit = false;
        for (int tries = 0; tries < kMaxPlaceDraws && !hit; ++tries) {
            at.group = Random(kGroups, 0);
            // Range 3 with base 1 gives places 1 to 3, which leaves out the head at place 0.
            at.place = Random(kGroupSize - 1, 1);
            hit = (*m_pveGroups.Lookup(at.group))[at.place].zone == user.zone;
        }
        if (!hit)
            at = places[static_cast<std::size_t>(Random(static_cast<std::uint32_t>(places.size()), 0))];
    } else {
        at = {Random(kGroups, 0), Random(kGroupSize - 1, 1)};
        LogInfo("[DrawWorldCupPveGroup] no team of zone %d to replace; team %d takes group %d place %d", user.zone,
                user.teamId, at.group, at.place);
    }
    SWorldcupTeam& slot = (*m_pveGroups.Lookup(at.group))[at.place];
    // The id has to be saved before the slot is overwritten, since the pot search below looks for
    // it.
    const std::int32_t displaced = slot.teamId;
    slot = user;
    m_userGroup = at.group;
    // The pots must carry the replacement too, because DrawWorldCupPveGroupsRandom deals from them
    // alone and would otherwise leave the user's team out. A team stands in one pot only, so the
    // search ends at the first match.
    for (int p = 0; p < kPots; ++p)
        for (SWorldcupTeam& t : *m_pots.Lookup(p))
            if (t.teamId == displaced) {
                t = user;
                return;
            }
}

// Shuffles the pots in place, then deals each pot across the groups, one team to a group. The
// return value tells DrawWorldCupPveGroupsRandom whether to accept the draw.
bool CWorldCupTeamData::DrawRandomOnce()
{
    for (int p = 0; p < kPots; ++p) {
        ZArray<SWorldcupTeam>& pot = *m_pots.Lookup(p);
        const int n = pot.GetCount();
        for (int pass = 0; pass < 10; ++pass)
            for (int i = 0; i < n; ++i)
                std::swap(pot[i], pot[Random(static_cast<std::uint32_t>(n), 0)]);
    }
    m_pveGroups.RemoveAll();
    // All eight groups have to exist before dealing, because the Lookup results below are
    // dereferenced without a test.
    for (int g = 0; g < kGroups; ++g)
        m_pveGroups.GetOrAdd(g);
    m_pveGroups.Lookup(0)->Add(GetTeam(kApartTeam));
    for (int p = 0; p < kPots; ++p) {
        const ZArray<SWorldcupTeam>& pot = *m_pots.Lookup(p);
        for (int k = 0; k < pot.GetCount(); ++k) {
            // Group 0 already has kApartTeam as its first team, so the seven teams of pot 0 go to
            // groups 1 to 7. The pots of eight go to groups 0 to 7, which gives every group four
            // teams.
            const int g = p == 0 ? k + 1 : k;
            if (g >= kGroups)
                continue;
            m_pveGroups.Lookup(g)->Add(pot[k]);
            // kApartTeam isn't in a pot, so when it is the user's team m_userGroup isn't written
            // here and keeps its earlier value, which DrawWorldCupPveGroup sets to 0.
            if (pot[k].teamId == m_userTeam)
                m_userGroup = g;
        }
    }
    const ZArray<SWorldcupTeam>& first = *m_pots.Lookup(0);
    const ZArray<SWorldcupTeam>& last = *m_pots.Lookup(kPots - 1);
    for (int k = 0; k < std::min(first.GetCount(), last.GetCount()); ++k)
        if (first[k].zone == last[k].zone && first[k].zone != 1)
            return false;
    return true;
}

// Call after DrawWorldCupPveGroup, which puts the user's team into the pots. Each try deals all
// groups afresh, so they are fully dealt even when the limit is reached.
void CWorldCupTeamData::DrawWorldCupPveGroupsRandom()
{
    for (int draw = 0; draw < kMaxRandomDraws; ++draw)
        if (DrawRandomOnce())
            return;
    LogInfo("[DrawWorldCupPveGroupsRandom] no draw without a zone clash in %d tries; the last one stands",
            kMaxRandomDraws);
}

namespace {

// Shared by the status and season messages, so a change to the field order here affects both.
void ReadPveRecord(CInPacket& in, CWorldCupRewardInfo::SStatus& s)
{
    s.pveTeam = static_cast<std::int32_t>(in.ReadU32());
    s.pveDay = static_cast<std::int32_t>(in.ReadU32());
    s.pveGroup = static_cast<std::int32_t>(in.ReadU32());
    s.pveRound = static_cast<std::int32_t>(in.ReadU32());
    // Copied as raw bytes: the size and layout of SFormationSlots are part of the message format.
    in.ReadBytes(&s.pveTactics, sizeof s.pveTactics);
}

void AddToPveGroup(void* context, std::int32_t round, std::int32_t group, std::int32_t teamId)
{
    auto* data = static_cast<CWorldCupTeamData*>(context);
    // Only round 0 describes the groups; teams of later rounds are passed over. Teams are
    // appended, so the caller has to empty m_pveGroups first.
    if (round == 0)
        data->m_pveGroups.GetOrAdd(group).Add(data->GetTeam(teamId));
}

} // namespace

// Reads straight into the record. The choice field isn't part of the message and keeps its value.
void ReadWorldCupStatus(CInPacket& in, CWorldCupRewardInfo& reward)
{
    auto& s = reward.m_status;
    in.ReadBytes(s.blockA, sizeof s.blockA);
    in.ReadBytes(s.blockB, sizeof s.blockB);
    for (std::int32_t& v : s.values)
        v = static_cast<std::int32_t>(in.ReadU32());
    ReadPveRecord(in, s);
}

// Reads the season in message order: record, results, round teams, squad. It doesn't touch
// m_pveSchedule; RestoreWorldcupPveSeason works on that from the results and round teams read
// here.
void ReadWorldCupPveSeason(CWorldCupTeamData& data, CInPacket& in)
{
    // Without the status record to hold it, the season record is read and
    // dropped.
    CWorldCupRewardInfo::SStatus scratch;
    ReadPveRecord(in, data.m_reward ? data.m_reward->m_status : scratch);
    ReadResultTree(in, data.m_pveResults);
    data.m_pveGroups.RemoveAll();
    ReadRoundTeams(in, data.m_pveRoundTeams, AddToPveGroup, &data);
    data.m_pveSquad.RemoveAll();
    const std::uint32_t n = in.ReadBoundedCount(1, 4);
    for (std::uint32_t i = 0; i < n; ++i)
        data.m_pveSquad.AddTailNew()->Read(in);
}

void ReadWorldCupLobby(CInPacket& in, CWorldCupInfo& model)
{
    // Everything is collected in local containers first, so a read that throws part way leaves the
    // model unchanged.
    decltype(model.m_schedules) schedules;
    decltype(model.m_ranks) ranks;
    // A group takes at least 6 bytes: a 2-byte key and a 4-byte count.
    std::uint32_t groups = in.ReadBoundedCount(4, 6);
    for (std::uint32_t g = 0; g < groups; ++g) {
        // A key seen again in the same reply adds to what it holds.
        auto& days = schedules.GetOrAdd(in.ReadU16());
        const std::uint32_t nd = in.ReadBoundedCount(4, 6);
        for (std::uint32_t d = 0; d < nd; ++d) {
            ZArray<OBWorldCupLobbySchedule>& entries = days.GetOrAdd(in.ReadU16());
            // One entry is 40 bytes: four 16-bit values, four 32-bit values and 16 raw bytes. The
            // sum must follow OBWorldCupLobbySchedule when that changes.
            const std::uint32_t n = in.ReadBoundedCount(4, 8 + 16 + 16);
            for (std::uint32_t i = 0; i < n; ++i) {
                OBWorldCupLobbySchedule e;
                for (std::int16_t& v : e.s)
                    v = static_cast<std::int16_t>(in.ReadU16());
                for (std::int32_t& v : e.v)
                    v = static_cast<std::int32_t>(in.ReadU32());
                in.ReadBytes(e.raw, sizeof e.raw);
                entries.Add(e);
            }
        }
    }
    groups = in.ReadBoundedCount(4, 6);
    for (std::uint32_t g = 0; g < groups; ++g) {
        ZArray<OBWorldCupLobbyRank>& rows = ranks.GetOrAdd(in.ReadU16());
        // A row is seven 16-bit values and one 32-bit value, 18 bytes.
        const std::uint32_t n = in.ReadBoundedCount(4, 14 + 4);
        for (std::uint32_t i = 0; i < n; ++i) {
            OBWorldCupLobbyRank r;
            for (std::int16_t& v : r.s)
                v = static_cast<std::int16_t>(in.ReadU16());
            r.v = static_cast<std::int32_t>(in.ReadU32());
            rows.Add(r);
        }
    }
    // Read whole: only now does it replace the previous reply.
    CCriticalSectionScope lock(model.m_lock);
    // Both containers are replaced under one lock, so a reader that takes the lock sees schedules
    // and ranks of the same reply.
    model.m_schedules = schedules;
    model.m_ranks = ranks;
}

void ReadWorldCupUserRanks(CInPacket& in, CWorldCupInfo& model)
{
    ZArray<SWorldCupUserRank> ranks;
    const std::uint32_t n = in.ReadBoundedCount(4, 4 + 4 + 2 + 2);
    for (std::uint32_t i = 0; i < n; ++i) {
        SWorldCupUserRank r;
        r.a = static_cast<std::int32_t>(in.ReadU32());
        r.b = static_cast<std::int32_t>(in.ReadU32());
        r.c = static_cast<std::int16_t>(in.ReadU16());
        r.name = in.ReadString();
        // Longer names are cut to their first 14 characters.
        if (r.name.GetLength() > SWorldCupUserRank::kNameChars)
            r.name = r.name.Left(SWorldCupUserRank::kNameChars);
        ranks.Add(r);
    }
    // The lock is taken only after the whole list is read, so it is held just for the move.
    CCriticalSectionScope lock(model.m_lock);
    model.m_userRanks = std::move(ranks);
}

void ReadWorldCupPlayOff(CInPacket& in, SWorldCupPlayOffRoomInfos& map)
{
    map.RemoveAll();
    // An entry is 13 bytes: the slot key and the 12 bytes of SWorldCupPlayOffTeam.
    const std::uint32_t n = in.ReadBoundedCount(1, 13);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t key = in.ReadU8();
        // The bytes are stored as received and decoded on demand by Word, lowest byte first. A
        // slot sent twice keeps the later entry.
        in.ReadBytes(map.GetOrAdd(key).bytes, sizeof(SWorldCupPlayOffTeam));
    }
}

// Describes the PvE season to RestoreSeason and returns its result. ReadWorldCupPveSeason must
// have filled the results and round teams before this runs.
int RestoreWorldcupPveSeason(CWorldCupTeamData& data, std::uint32_t csn, const COBPermanentData* store)
{
    SSeasonRestore r;
    r.name = "RestoreWorldcupPveSeason";
    r.roundTeams = &data.m_pveRoundTeams;
    r.results = &data.m_pveResults;
    r.schedule = &data.m_pveSchedule;
    // Without a status record the restore is given round 0 as its last round.
    r.lastRound = data.m_reward ? data.m_reward->m_status.pveRound : 0;
    r.csn = csn;
    // Captures by reference, which holds because r is used only within this call. Rounds 0 to 4
    // have a table; another round is logged and reported as false.
    r.roundTable = [&](std::int32_t round, SRoundTable& out) {
        auto it = data.m_scheduleByGroup.find(round);
        if (it == data.m_scheduleByGroup.end()) {
            LogInfo("can't find Cup Schedule by Group [%d]\n", round);
            return false;
        }
        out = it->second;
        return true;
    };
    // Every round is played over a single leg.
    r.legs = [](std::int32_t) { return 1; };
    r.swapDay = 2;
    return RestoreSeason(r, Store(store));
}

void GetWorldCupReward(int index, SWorldCupRewardData& out, const CWorldCupRewardInfo* info)
{
    // The limit is kFilledRewards, so index 10 is refused although the array has an entry for it.
    // Resetting the output keeps a reused record from showing the previous reward.
    if (index < 0 || index >= CWorldCupRewardInfo::kFilledRewards) {
        out = SWorldCupRewardData {};
        return;
    }
    // A null info falls back to the shared instance.
    out = (info ? info : CWorldCupRewardInfo::GetInstance())->m_rewards[index];
}

std::int32_t GetWorldCupPvpTargetScore(const CWorldCupRewardInfo& info)
{
    const std::int32_t step = info.m_status.values[2];
    // The lower bound is tested before indexing, so a negative step gives 0 just like one past the
    // end.
    return step >= 0 && step < static_cast<std::int32_t>(std::size(kPvpTargetScores)) ? kPvpTargetScores[step] : 0;
}

float GetWorldCupPvpTeamFactor(std::int32_t value)
{
    // Only the two exact values count, with nothing in between: 15000 gives 0.
    return value == 14000 ? 1.3f : value == 17000 ? 1.0f : 0.0f;
}
