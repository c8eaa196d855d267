// Side assembly: the game context's two side instances of a match, built
// from the room's users, their team records and the static data, with the
// line-up rules making the eleven and the bench whole.
#include "client/bridge/gamecontext.h"

#include "client/bridge/lineup.h"
#include "client/bridge/sidelineup.h"
#include "client/core/app/log.h"
#include "client/data/managers/itempools.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The process's static data only once it exists: side assembly runs on
// every room-record change, and making the store here would read the pack
// files from inside a message handler (ending a process that has none).
COBPermanentData const* SideDataOf(COBPermanentData const* data)
{
    // The result is still null when nothing has been published, so a caller that dereferences it
    // must test it first, as CheckTacticSet does.
    return data ? data : COBPermanentData::Published();
}

// The callbacks keep the raw data pointer and dereference it without a test, so the data must be
// non-null and outlive the returned object.
SLineupData SideLineupData(COBPermanentData const* data)
{
    SLineupData d;
    d.line = [](int code) { return GetPositidaZuri(code); };
    d.fitness = [data](int kind, int position) {
        const auto k = static_cast<std::int16_t>(kind), p = static_cast<std::int16_t>(position);
        return PositionFitOfDistances(data->GetHorizonalDist(k, p), data->GetVerticalDist(k, p));
    };
    d.formation = [data](int id, int (&codes)[11]) {
        OBFormation const* f = data->FindFormation(id);
        if (!f)
            return false;
        // Just the low byte of a formation entry is the position code; RepairLineup masks the same
        // way before it compares.
        for (int i = 0; i < 11; ++i) codes[i] = f->positions[i] & 0xFF;
        return true;
    };
    return d;
}

// Flattens one instance into the plain values the line-up rules work on. The id is the caller's
// map key, kept apart from the base player id so that CopySideCodesBack can find the instance
// again.
SLineupPlayer SideLineupPlayer(INSTANTPLAYER const& ip, std::int32_t id)
{
    SLineupPlayer p;
    p.id = id;
    p.basePlayerId = static_cast<std::int32_t>(ip.PlayerId);
    std::copy(std::begin(ip.PositionCodes), std::end(ip.PositionCodes), p.codes);
    p.mainPosition = static_cast<std::int16_t>(ip.EffectiveStats.preferredPosition);
    // The main position stands for the kind: 0 a goalkeeper, and the
    // position grid gives its fitness for another position.
    p.kind = p.mainPosition;
    // The squad player's availability rule on the instance's copy.
    const bool fit = ip.Status.injury == 0 && ip.Status.fatigue < 80 &&
                     (ip.SpecialKind == 0 || ip.BaseStats.termWord != 0);
    // The two flags share the fitness test and differ in the counter they read. An uninjured
    // player at fatigue 79 passes and one at 80 does not; with counters[4] at 2 and counters[5] at
    // 1, he is available for B but not for A.
    p.availableA = fit && ip.Status.counters[4] < 2;
    p.availableB = fit && ip.Status.counters[5] < 2;
    p.rating = static_cast<int>(ip.PositionRating);
    p.stat9 = ip.EffectiveStats.attr[9];
    p.stat14 = ip.EffectiveStats.attr[14];
    p.stat22 = ip.EffectiveStats.attr[22];
    p.statSum = SumPlayerStats(ip.EffectiveStats, false);
    return p;
}

namespace {

// The stamina a static team's player has spent when no item bonus spares it.
constexpr std::int16_t kStaticStaminaSpent = 40;

// A battle statistics entry's five values in the player: the status byte,
// the level (0 to 4), the stamina spent, a further value and the playable
// mark.
void TakeBattleValues(INSTANTPLAYER& p, SBattlePlayerStats const& s)
{
    p.Status.condition = static_cast<std::uint8_t>(s.values[0]);
    p.LevelIndex = s.values[1];
    p.Status.fatigue = static_cast<std::int16_t>(s.values[2]);
    p.Status.word = static_cast<std::uint32_t>(s.values[3]);
    p.StateFlag = s.values[4];
}

} // namespace

std::uint32_t ScaledPlayerValue(OBMMPlayer const& mp, USERINFO const* user, std::int32_t penalty)
{
    // The player's fee at the grade of his card among the user's (none: 0).
    int grade = 0;
    if (user)
        for (SCard const& c : user->cards)
            if (c.playerId == mp.playerId && c.grade != SCard::kNoGrade) {
                // The first graded card of this player decides; later cards for him are not looked
                // at.
                grade = static_cast<int>(c.grade);
                break;
            }
    const std::int64_t value = mp.GetPriceValue(grade, static_cast<int>(mp.levelIndex));
    // The 64-bit product is divided last, so the fraction is dropped once: 1001 at a penalty of 30
    // gives 70070 / 100 = 700. A penalty above 100 turns the result negative, and the clamp below
    // keeps that from wrapping to a huge unsigned value.
    const std::int64_t scaled = value * (100 - penalty) / 100;
    return static_cast<std::uint32_t>(std::max<std::int64_t>(scaled, 0));
}

namespace {

// The side's players as the line-up rules read them, in map order.
std::vector<SLineupPlayer> SideLineupPlayers(INSTANTTEAM const& team)
{
    std::vector<SLineupPlayer> out;
    for (auto const& e : team.Players)
        out.push_back(SideLineupPlayer(e.value->value, e.key));
    return out;
}

// Writes back the position codes alone, so any other change the rules make to their copies stays
// out of the side. Ids the side does not hold are skipped.
void CopySideCodesBack(INSTANTTEAM& team, std::vector<SLineupPlayer> const& players)
{
    for (SLineupPlayer const& p : players)
        if (INSTANTPLAYER* ip = team.GetPlayer(static_cast<std::uint32_t>(p.id)))
            std::copy(std::begin(p.codes), std::end(p.codes), ip->PositionCodes);
}

} // namespace

// Runs the rules on copies of the players and takers, which leaves the team unchanged. A set out
// of range or missing static data gives 3, the result an unknown formation also gives.
int CheckTacticSet(INSTANTTEAM const& team, int set, bool roomMode, COBPermanentData const* data)
{
    data = SideDataOf(data);
    if (set < 0 || set >= INSTANTTEAM::kSets || !data)
        return 3;
    std::vector<SLineupPlayer> players = SideLineupPlayers(team);
    std::int32_t takers[5];
    for (int i = 0; i < 5; ++i) takers[i] = static_cast<std::int32_t>(team.TacticSets[set].roles[i]);
    return CheckLineup(players, takers, static_cast<int>(team.TacticSets[set].formationId), set, SideLineupData(data),
                       roomMode);
}

// The user may be null; the fields taken from him then become 0. The data may be null too, in
// which case an empty record name simply stays empty.
void SetSideIdentity(INSTANTTEAM& team, std::int32_t baseTeamId, SUserTeamRecord const& record, USERINFO const* user,
                     COBPermanentData const* data)
{
    // Identity: the record's serial, base team and kit, the user's team
    // value and mark.
    team.OwnerId = TeamRecordSerial(record);
    team.TeamId = static_cast<std::uint32_t>(baseTeamId);
    team.SquadKind = user ? static_cast<std::uint32_t>(user->teamAttribute) : 0;
    team.TeamByte = record.profile.U32(SUserBaseInfo::kOwnCrestAt);
    team.TeamName = record.profile.GetOwnTeamName();
    if (team.TeamName.IsEmpty() && data)
        if (OBTeam const* t = data->FindTeam(baseTeamId))
            team.TeamName = t->name;
    team.TeamWord = user ? user->teamValue : 0;
    team.ModeByte = user ? static_cast<std::uint32_t>(user->flagged) : 0;
    // A team of the user's own making carries its two custom-team words.
    if (baseTeamId == -1) {
        // Both words lie directly behind the team id in the profile block, at byte offsets 4 and 8
        // from it.
        team.LinkA = record.profile.U32(SUserBaseInfo::kTeamIdAt + 4);
        team.LinkB = record.profile.U32(SUserBaseInfo::kTeamIdAt + 8);
    } else {
        team.LinkA = team.LinkB = 0;
    }
}

// Benches players whose code in the chosen set does not suit its formation, and returns whether
// anyone moved. It neither fills the vacated places nor rebuilds the order. False can also mean
// that the formation was not found. The free function of the same name is a different routine,
// used by FillTeamFromRecord.
bool CGameContext::RepairLineup(INSTANTTEAM& team, int set, COBPermanentData const* data)
{
    data = data ? data : COBPermanentData::Published();
    // An out-of-range set is pulled to the nearest valid one: -1 reads set 0.
    const int s = std::clamp(set, 0, INSTANTTEAM::kSets - 1);
    OBFormation const* formation =
        data ? data->FindFormation(static_cast<std::int32_t>(team.TacticSets[s].formationId)) : nullptr;
    if (!formation)
        return false;
    bool moved = false;
    for (auto const& entry : team.Players) {
        INSTANTPLAYER* p = entry.value ? &entry.value->value : nullptr;
        const std::int16_t code = p ? p->PositionCodes[s] : ePOS_NONE;
        // Leaves alone players without a place and those already on the bench or beyond. This also
        // catches a null entry, which must not reach the dereference below.
        if (code < 0 || code >= ePOS_SUB)
            continue;
        bool placed = false;
        for (int i = 0; i < 11; ++i)
            placed = placed || (formation->positions[i] & 0xFF) == code;
        const bool keeper = p->BaseStats.preferredPosition == 0;
        // Staying needs both a code the formation has and the right role for it. A goalkeeper on
        // code 3 is benched even if the formation uses 3, and so is a field player on code 0.
        if (placed && keeper == (code == 0))
            continue;
        // The player loses his place in all tactic sets, not just in the one examined.
        for (std::int16_t& c : p->PositionCodes)
            c = ePOS_SUB;
        p->PositionCode = ePOS_SUB;
        moved = true;
    }
    return moved;
}

// Any side other than 1 means side 0. The instance is made on first use and then reused, so its
// contents last until something clears or refills it.
INSTANTTEAM& CGameContext::SideTeam(int side)
{
    ZRef<INSTANTTEAM>& t = m_sides[side == 1 ? 1 : 0];
    if (!t)
        t = new INSTANTTEAM();
    return *t;
}

bool CGameContext::SidesHoldTeams() const
{
    // Reads the members directly, because SideTeam would create a missing side. A side counts as
    // empty only when it has neither a team id nor players.
    for (ZRef<INSTANTTEAM> const& t : m_sides)
        if (!t || (t->TeamId == 0 && t->Players.GetCount() == 0))
            return false;
    return true;
}

// Builds side 0 from the local group and side 1 from the opposing one, stopping at the first
// failure. Side 0 has to be finished before localSideRules adjusts it.
bool CGameContext::BuildMatchTeams()
{
    const int group = GetMyGroup();
    if (group == kNoGroup)
        return false;
    // On the co-op and formation screens the own seat alone makes side 0.
    if (ownSeatScreen && ownSeatScreen())
        if (USERINFO const* own = FindUserBySlot(GetMySlot())) {
            if (BuildSideTeam(0, *own))
                return true;
            // A failed fill can leave the side half built, so it is emptied before the failure is
            // reported.
            SideTeam(0).Clear();
            return false;
        }
    // Groups occupy five seats each and the first seat leads: group 0 is led from slot 0, group 1
    // from slot 5.
    USERINFO const* leader = FindUserBySlot(std::uint8_t(group * 5));
    const std::uint8_t opponentSlot = GetOpponentSlot();
    USERINFO const* opponent =
        opponentSlot == kNoSlot ? nullptr : FindUserBySlot(std::uint8_t(SlotGroup(opponentSlot) * 5));
    // Without a leader side 0 is neither built nor cleared, and the work goes on with the
    // opponent.
    if (leader && !(IsCoopGuest() && roomId != 0 ? BuildCoopSideTeam() : BuildSideTeam(0, *leader)))
        return false;
    if (leader && localSideRules)
        localSideRules(SideTeam(0));
    // Having no opponent is a success; side 1 then keeps whatever it held.
    return !opponent || BuildSideTeam(1, *opponent);
}

// Chooses the source of a side: a static team, the user's record with its own tactics, or the
// record with the user's current tactic. A user without a team attribute always goes to the
// record, so a serial of 0 fails there.
bool CGameContext::BuildSideTeam(int side, USERINFO const& user)
{
    INSTANTTEAM& team = SideTeam(side);
    const std::uint32_t c = user.csn;
    const std::int32_t d = user.teamAttribute, e = user.baseTeamId;
    // Set before any source is tried, so the flag changes even if the build then fails. Building
    // side 1 leaves it as it is.
    if (side == 0)
        playsChosenTeam = d != 0 && (IsCoopMatch() || (directMatch == 1 && roomMode == 0 && !IsAutoRoom()));
    SFormationSlots userTactic;
    std::memcpy(&userTactic, user.tactics, sizeof userTactic);
    const bool caseA = c == 0 || directMatch || roomFlagA || gameType == 2 || IsPracticeRoom() || IsCoopMatch();
    if (caseA && d != 0) {
        // Traced for serial 7 and attribute 78: with directMatch 1 and game type 0 this branch is
        // taken and the static team plays. With game type 2 it is skipped, and record 7 plays with
        // the user's current tactic.
        if (c == 0 || !(gameType == 2 || IsPracticeRoom())) {
            if (side == 1 && roomMode == 2) {
                SUserTeamRecord const* record = c ? FindTeamRecord(c) : nullptr;
                if (!record) {
                    LogError("[CGameContext::BuildSideTeam] no team record %u for side %d", c, side);
                    return false;
                }
                return FillTeamFromRecord(team, e, *record, record->tacticSets[0], true, &user, nullptr, 0);
            }
            if (e != 0)
                return FillStaticTeam(team, d, e, &user);
            // An attribute without a base team is a valid empty side, not an error.
            team.Clear();
            return true;
        }
        SUserTeamRecord const* record = FindTeamRecord(c);
        if (!record) {
            LogError("[CGameContext::BuildSideTeam] no team record %u for side %d", c, side);
            return false;
        }
        // With fourBlocks false the user's tactic fills set 0 and the other sets are blank.
        return FillTeamFromRecord(team, e, *record, userTactic, false, &user, nullptr, 0);
    }
    SUserTeamRecord const* record = c ? FindTeamRecord(c) : nullptr;
    if (!record) {
        LogError("[CGameContext::BuildSideTeam] no team record %u for side %d", c, side);
        return false;
    }
    // The ordinary record path is the one that hands over the user's decks; the other calls here
    // pass null and get empty decks.
    if (!FillTeamFromRecord(team, e, *record, record->tacticSets[0], true, &user, user.decks, 0))
        return false;
    // This arranges the side again after the fill, now with the first argument true. The outcome
    // does not change the return value.
    if (side == 0 || directMatch)
        team.ArrangeSquad(true, 0, sideData);
    return true;
}

// Rebuilds the whole side from one record. On false the team is already partly overwritten, so a
// caller must not go on using it as the earlier side.
bool CGameContext::FillTeamFromRecord(INSTANTTEAM& team, std::int32_t baseTeamId, SUserTeamRecord const& record,
                                      SFormationSlots const& tactic, bool fourBlocks, USERINFO const* user,
                                      std::uint8_t const (*decks)[RoomDeck::kBytes], std::uint32_t flags,
                                      bool takeSkills)
{
    COBPermanentData const* data = SideDataOf(sideData);
    team.Clear();
    if (user)
        team.SetCards(user->cards, 0);
    SetSideIdentity(team, baseTeamId, record, user, data);
    team.TacticSets[0] = tactic;
    for (int k = 1; k < INSTANTTEAM::kSets; ++k)
        team.TacticSets[k] = fourBlocks ? record.tacticSets[k] : SFormationSlots {};
    for (int k = 0; k < 2; ++k)
        team.Decks[k] = decks ? LoadRoomDeck(decks[k]) : SDeck {};
    team.Order.RemoveAll();
    team.Players.RemoveAll();
    for (OBMMPlayer const& mp : record.players) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        SInstantPlayerSources sources;
        sources.data = data;
        p->value.Fill(mp, false, nullptr, ScaledPlayerValue(mp, user, cardUsePenalty), true, flags, sources);
        // The record names the player even where the static data lack him.
        p->value.PlayerId = mp.playerId;
        team.Players.SetAt(static_cast<std::int32_t>(mp.playerId), p);
        // The order holds the record's field and bench players (reserves
        // and locked players stay out); arranging a side with a base team
        // makes it again from the formation.
        if (mp.GetPosition(0) <= ePOS_SUB)
            team.Order.Add(static_cast<std::int32_t>(mp.playerId));
    }
    if (takeSkills)
        team.SkillItems = CSkillItemPool::GetInstance()->Items();
    // Without a base team the record's line-up is taken as it stands, so an unknown formation does
    // no harm. A team of the user's own making has base team -1 and does go through the repair.
    if (baseTeamId != 0 && data) {
        std::vector<SLineupPlayer> players = SideLineupPlayers(team);
        std::int32_t takers[5];
        for (int i = 0; i < 5; ++i) takers[i] = static_cast<std::int32_t>(team.TacticSets[0].roles[i]);
        std::int32_t formations[4];
        for (int k = 0; k < 4; ++k) formations[k] = static_cast<std::int32_t>(team.TacticSets[k].formationId);
        // The leading :: is needed, since the member RepairLineup would otherwise hide the free
        // function. It works on the local copies, and nothing reaches the side until it has
        // succeeded.
        if (!::RepairLineup(players, takers, formations[0], 0, SideLineupData(data), roomMode != 0, &formations)) {
            LogError("[CGameContext::FillTeamFromRecord] no formation %u for team %u",
                     team.TacticSets[0].formationId, team.OwnerId);
            return false;
        }
        // The repaired codes, formations and takers must be back in the side before ArrangeSquad,
        // which works on the side and not on the copies.
        CopySideCodesBack(team, players);
        for (int k = 1; k < 4; ++k) team.TacticSets[k].formationId = static_cast<std::uint32_t>(formations[k]);
        for (int i = 0; i < 5; ++i) team.TacticSets[0].roles[i] = static_cast<std::uint32_t>(takers[i]);
        if (!team.ArrangeSquad(false, 0, data)) {
            LogError("[CGameContext::FillTeamFromRecord] the squad of team %u cannot be arranged", team.OwnerId);
            return false;
        }
    }
    return true;
}

bool CGameContext::FillStaticTeam(INSTANTTEAM& team, std::int32_t teamAttribute, std::int32_t staticTeamId,
                                  USERINFO const* user)
{
    COBPermanentData const* data = SideDataOf(sideData);
    OBTeam const* st = data ? data->FindTeam(staticTeamId) : nullptr;
    if (!st) {
        LogError("[CGameContext::FillStaticTeam] no static team %d", staticTeamId);
        return false;
    }
    // Clearing waits until the static team is found, so an unknown id leaves the side's earlier
    // contents in place.
    team.Clear();
    if (user)
        team.SetCards(user->cards, 0);
    team.SquadKind = static_cast<std::uint32_t>(teamAttribute);
    team.OwnerId = 0;
    team.TeamId = static_cast<std::uint32_t>(staticTeamId);
    // A negative id gets an empty name even though its static entry was found.
    team.TeamName = staticTeamId < 0 ? ZXStringW() : st->name;
    team.TacticSets[0].formationId = static_cast<std::uint32_t>(st->formationId);
    team.TeamWord = static_cast<std::uint16_t>(st->valueC);
    // One entry for any player marks the whole room as a battle: all players of the team get the
    // attribute cut, while the five battle values go just to those listed.
    const bool battle = !battlePlayerInfos.IsEmpty();
    std::vector<std::int32_t> order;
    // The list is walked backwards here and the ids are reversed again below. A squad of 101, 102,
    // 103 is filled as 103, 102, 101 and still ordered 101, 102, 103.
    for (int i = st->squad.GetCount() - 1; i >= 0; --i) {
        const std::int32_t id = st->squad[i];
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        SInstantPlayerSources sources;
        sources.data = data;
        p->value.FillFromGameData(id, 0, 0, staticTeamId, sources);
        INSTANTPLAYER& ip = p->value;
        // Both stat blocks are cut, so base and effective values stay in step. The product is
        // computed as int and truncated: 99 becomes 8415 / 100 = 84.
        if (battle)
            for (PlayerStatBlock* b : {&ip.BaseStats, &ip.EffectiveStats})
                for (std::int16_t& a : b->attr) a = static_cast<std::int16_t>(a * 85 / 100);
        // This must follow FillFromGameData, whose status it overrides. A listed player takes his
        // fatigue from the entry, and the item bonus is not asked for him; for others an unset
        // bonus callback counts as no bonus.
        if (SBattlePlayerStats const* stats = battlePlayerInfos.Lookup(id))
            TakeBattleValues(ip, *stats);
        else
            ip.Status.fatigue = user && user->roomByteA && itemBonusKind6 && itemBonusKind6(user->userValue)
                                    ? 0
                                    : kStaticStaminaSpent;
        team.Players.SetAt(id, p);
        order.push_back(id);
    }
    // The order follows the team's own list.
    for (auto it = order.rbegin(); it != order.rend(); ++it) team.Order.Add(*it);
    // Positions come from the formation first, since ArrangeSquad then works with them.
    team.ApplyFormationPositions(0, data);
    if (!team.ArrangeSquad(true, 0, data))
        return false;
    // A taker who is not in the squad is replaced by the eleventh player in the order, so that
    // index needs more than ten entries. A taker of 0 means none and is left alone.
    for (std::uint32_t& taker : team.TacticSets[0].roles)
        if (taker && !team.GetPlayer(taker) && team.Order.GetCount() > 10)
            taker = static_cast<std::uint32_t>(team.Order[10]);
    return true;
}

// Counts by the sum of effective stats: 1499 goes to in1400s, 1500 to atLeast1500, and 1399 to
// neither. Both outputs are reset first, so earlier totals are not carried on.
void CGameContext::CountRatedPlayers(SUserTeamRecord const& record, int& atLeast1500, int& in1400s,
                                     bool countLocked) const
{
    atLeast1500 = in1400s = 0;
    SInstantPlayerSources sources;
    sources.data = SideDataOf(sideData);
    for (OBMMPlayer const& mp : record.players) {
        INSTANTPLAYER p;
        // The temporary player serves only for his stats and first position code, so the value
        // passed is 0.
        p.Fill(mp, false, nullptr, 0, false, 0, sources);
        if (p.PositionCodes[0] == kPositionLocked && !countLocked)
            continue;
        const int sum = SumPlayerStats(p.EffectiveStats, false);
        if (sum >= 1500)
            ++atLeast1500;
        else if (sum >= 1400)
            ++in1400s;
    }
}

// Writes the tactic index, 13 bytes for each player in map order, then tactic set 0. No player
// count is written: fourteen players and a 134-byte set make 2 + 14 * 13 + 134 = 318 bytes.
void CGameContext::WriteLocalTeam(bool rebuild, SLocalTeamData const& own, CSendPacket& out)
{
    if (rebuild)
        BuildLocalUser(true, own);
    INSTANTTEAM& team = SideTeam(0);
    // Arranged even without a rebuild, so the codes written below are the current ones.
    team.ArrangeSquad(true, 0, sideData);
    USERINFO const* me = FindMyUser();
    // A missing user or a negative index is sent as 0 and cannot wrap in the unsigned field.
    out.WriteU16(static_cast<std::uint16_t>(me && me->tacticIndex > 0 ? me->tacticIndex : 0));
    for (auto const& e : team.Players) {
        INSTANTPLAYER const& p = e.value->value;
        out.WriteU32(static_cast<std::uint32_t>(e.key));
        out.WriteU8(static_cast<std::uint8_t>(p.PositionCodes[0]));
        // These are the raw in-memory codes, as is the tactic set below, so changing either type's
        // layout changes the message.
        out.WriteBytes(p.PositionCodes, sizeof p.PositionCodes);
    }
    out.WriteBytes(&team.TacticSets[0], sizeof(SFormationSlots));
}
