/*
 * Keeps the room's users in a map by serial and works out seats, groups, counts and match settings
 * from it. The local user's record is built in stages: PrepareLocalUser seats him and merges the
 * own team records, the Build method sets the base team and attribute, FinishLocalUser adds cards
 * and players, and BuildMatchTeams then builds the sides from the result. Seat and group questions
 * start from the local user's slot, and those about the opponent also go through the bracket. User
 * pointers point into the map, so one taken before RemoveUser or RemoveAllUsers must not be used
 * for a removed user afterwards.
 */
#include "client/bridge/gamecontext.h"

#include "client/bridge/roomuserteams.h"

#include "client/core/app/log.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "platform/base/utf.h"

#include <cstring>
#include <string>

namespace {

std::string Narrow(ZXString<char16_t> const& s)
{
    return platform::Utf16ToUtf8(std::u16string_view(s.c_str(), std::size_t(s.GetLength())));
}

// Rows are the room kind (0 to 7), columns the room size (0 to 4). Kind 0 with size 2 seats 3
// players; a 0 marks a pair that seats nobody. Read it through Capacity, which checks both
// indexes.
constexpr int kCapacity[8][5] = {
    {2, 4, 3, 4, 5}, {4, 8, 0, 0, 0}, {8, 16, 0, 0, 0}, {2, 4, 0, 0, 0},
    {2, 4, 0, 0, 0}, {4, 4, 0, 0, 0}, {4, 4, 3, 4, 5}, {4, 4, 3, 4, 5},
};

} // namespace

int SlotGroup(std::uint8_t slot)
{
    // The test for kNoSlot has to come first: 'M' is 77, which the division would turn into group
    // 15. Seat 99 gives group 19, the highest real one; 100 gives 20, which equals kNoGroup.
    if (slot == kNoSlot || slot > 100)
        return kNoGroup;
    return slot / 5;
}

CGameContext::CGameContext()
{
    users.RebuildTable(31);
    users.SetLoadFactor(100);
    // Ball item codes to the ball type index. The types do not follow the numeric order of the
    // codes: 270400 is type 0, while 270200 is type 4.
    const long codes[][2] = {{270400, 0}, {270500, 1}, {270600, 2}, {270700, 3},
                             {270200, 4}, {270300, 5}, {270800, 6}, {270900, 7}};
    for (auto const& c : codes) ballTypeByCode.SetAt(c[0], c[1]);
    battlePlayerInfos.RebuildTable(31);
    battlePlayerInfos.SetLoadFactor(100);
}

void CGameContext::WriteTeam(bool rebuild, CSendPacket& out)
{
    (void)rebuild;
    INSTANTTEAM* team = ownTeam.get();
    if (!team) {
        // Without a team the message keeps its layout, a count and then one formation block, so
        // whatever follows it still starts at the expected place.
        out.WriteU16(0);
        const SFormationSlots empty;
        out.WriteBytes(&empty, sizeof empty);
        return;
    }
    // Arranging comes before Order and the position codes are read, so the message carries the
    // arranged squad.
    team->ArrangeSquad(true, 0);
    // The players are collected before the count is written, because an id in Order without a
    // player is skipped. Writing Order's own size could announce more entries than follow.
    std::vector<INSTANTPLAYER const*> players;
    for (std::int32_t id : team->Order)
        if (INSTANTPLAYER const* p = team->GetPlayer(static_cast<std::uint32_t>(id)))
            players.push_back(p);
    out.WriteU16(static_cast<std::uint16_t>(players.size()));
    for (INSTANTPLAYER const* p : players) {
        out.WriteU32(p->PlayerId);
        // The set 0 code goes out twice: here cut to one byte, then again in full as the first of
        // the position codes.
        out.WriteU8(static_cast<std::uint8_t>(p->PositionCodes[0]));
        for (std::int16_t code : p->PositionCodes) out.WriteU16(static_cast<std::uint16_t>(code));
    }
    out.WriteBytes(&team->TacticSets[0], sizeof team->TacticSets[0]);
}

void CGameContext::SetLocalUsn(long usn)
{
    // Serial 0 is no user's: a record under it is the local user's, made
    // before a screen set the serial.
    if (usn != m_localUsn && m_localUsn == 0)
        if (USERINFO* old = users.Lookup(m_localUsn)) {
            // A record already in the map under the new serial wins, and the one made under 0 is
            // dropped. Otherwise the old record moves over whole.
            if (!users.Lookup(usn)) {
                // A copy, not a reference: old points into the map entry that the next line
                // removes.
                const USERINFO kept = *old;
                users.RemoveKey(m_localUsn);
                users.GetOrAdd(usn) = kept;
            } else {
                users.RemoveKey(m_localUsn);
            }
        }
    m_localUsn = usn;
}

SUserTeamRecord* CGameContext::PrepareLocalUser(bool rebuild, SLocalTeamData const& team, std::uint32_t serial)
{
    USERINFO* me = FindMyUser();
    // RemoveAllUsers also drops the record me points to, so me is taken again from AddUser.
    // Without a rebuild an existing record keeps its seat and address, and the other users stay.
    if (rebuild || !me) {
        RemoveAllUsers();
        me = &AddUser(m_localUsn);
        me->slot = 0;
        me->address = 0;
    }
    me->name = team.name;
    me->managerLevel = team.managerLevel;
    // The serial must be set before the final lookup, which searches by it.
    me->csn = serial;
    // Every own team into the record by its serial: a record the user held
    // already is updated in place (every one of that serial), a new one is
    // appended; records of teams the own data no longer holds stay.
    for (SUserTeamRecord const& own : team.records) {
        const std::uint32_t id = TeamRecordSerial(own);
        SetRoomUserTeam(*me, id, own.profile, own.tacticSets);
        SetRoomUserTeamDeck(*me, std::nullopt, id, own.tail);
        SetRoomUserTeamFreeData(id, own.freeData, *me);
    }
    // Null when the user has no record of this serial. A record left from an earlier call counts
    // too, even if the own data no longer lists it. On null the name, level and serial have
    // already been changed.
    return FindRoomUserTeam(*me, me->csn);
}

void CGameContext::FinishLocalUser(USERINFO& me, SLocalTeamData const& team)
{
    // Value 0 only; BuildLocalUser fills values 1 to 3 from the free data.
    me.managerValues[0] = team.managerValue;
    me.cards = team.cards;
    // The active team's players from the last own record of its serial,
    // the record the lookups find.
    for (auto own = team.records.rbegin(); own != team.records.rend(); ++own)
        if (TeamRecordSerial(*own) == me.csn) {
            SetRoomUserTeamPlayers(me.csn, own->players, me);
            break;
        }
}

void CGameContext::BuildLocalUser(bool rebuild, SLocalTeamData const& team)
{
    if (gameType == 2 || IsPracticeRoom())
        return;
    SUserTeamRecord* active = PrepareLocalUser(rebuild, team, team.serial);
    if (!active)
        return;
    USERINFO& me = *FindMyUser();
    me.teamAttribute = 0;
    me.baseTeamId = active->profile.GetTeamId();
    // Both rows are emptied first, so with fewer than two active decks no old deck stays behind.
    ClearSideLists(me);
    int copied = 0;
    for (SDeck const& deck : team.decks)
        if (deck.active && copied < 2)
            StoreRoomDeck(deck, RoomDeck::kNewRowState, me.decks[copied++]);
    FinishLocalUser(me, team);
    if (team.hasFreeData)
        for (int i = 0; i < 3; ++i) me.managerValues[1 + i] = team.freeData[i];
    // Has to come last, since the sides are assembled from the user record filled above.
    BuildMatchTeams();
}

void CGameContext::BuildLocalUserFromMyTeam(SLocalTeamData const& team)
{
    if (!PrepareLocalUser(false, team, team.serial))
        return;
    USERINFO& me = *FindMyUser();
    me.teamAttribute = team.teamAttribute;
    me.baseTeamId = team.baseTeamId;
    FinishLocalUser(me, team);
    // The size is that of the destination; both tactic blocks are declared with 134 bytes.
    std::memcpy(me.tactics, team.tactics, sizeof me.tactics);
    BuildMatchTeams();
}

void CGameContext::BuildLocalModeUser(SLocalTeamData const& team, SLocalWorldCupTeam const& mode, std::int32_t attribute)
{
    // The mode's serial, not the own team's, becomes the active one. The mode's squad therefore
    // has to be among the team records under that serial, or nothing beyond the first steps is
    // done.
    if (!PrepareLocalUser(false, team, mode.serial))
        return;
    USERINFO& me = *FindMyUser();
    me.teamAttribute = attribute;
    me.baseTeamId = mode.baseTeamId;
    FinishLocalUser(me, team);
    std::memcpy(me.tactics, mode.tactics, sizeof me.tactics);
    BuildMatchTeams();
}

void CGameContext::BuildLocalWorldCupUser(SLocalTeamData const& team, SLocalWorldCupTeam const& worldCup)
{
    BuildLocalModeUser(team, worldCup, kWorldCupTeamAttribute);
}

void CGameContext::BuildLocalAFCUser(SLocalTeamData const& team, SLocalWorldCupTeam const& afc)
{
    BuildLocalModeUser(team, afc, 0);
}

void CGameContext::ClearSideLists(USERINFO& user)
{
    for (auto& deck : user.decks)
        ClearRoomDeck(deck);
}

SUserTeamRecord OwnTeamRecord(SUserTeamRecord const& session, COBLeagueContext const* league)
{
    // The own team is the league context's record (the login's and 116's):
    // its team block opens with the team serial the rooms know the team by.
    // The session's record keeps only what later messages (117, 136) wrote
    // into it; its block is blank until a 136 comes, so its serial is 0.
    if (!league || league->GetCsn() == 0)
        return session;
    SUserTeamRecord r;
    r.profile = league->m_teamBlock;
    // Bounded by both constants, so a difference between the two set counts cannot run past either
    // array.
    for (int k = 0; k < SUserTeamRecord::kTacticSets && k < COBLeagueContext::kTacticBlocks; ++k)
        r.tacticSets[k] = league->m_tactics[k];
    for (OBMMPlayer const& p : league->m_squad)
        r.players.AddTail(p);
    for (auto const& f : league->m_freeData)
        r.freeData.SetAt(static_cast<std::int32_t>(f.key), f.value);
    std::memcpy(r.tail, session.tail, sizeof r.tail);
    return r;
}

// Passes false for rebuild, so the other users in the room keep their records when the local user
// is already there.
void RebuildLocalUserFromOwnTeam() { CGameContext::GetInstance()->BuildLocalUser(false, OwnLocalTeamData()); }

SLocalTeamData OwnLocalTeamData()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    CMyInfo const& info = *CMyInfo::GetInstance();
    SLocalTeamData own;
    own.name = info.GetName();
    own.records = {OwnTeamRecord(info.m_teamRecord, GetMyLeagueContext().get())};
    // Taken from the record just built, so that the active serial always matches the one record in
    // the list and the lookups by serial succeed.
    own.serial = TeamRecordSerial(own.records.front());
    CMyCardPool::GetInstance()->CopyCards(own.cards);
    if (FreeData const* free = info.FindFreeData(kLocalUserFreeDataKey)) {
        own.hasFreeData = true;
        own.freeData[0] = static_cast<std::uint32_t>(free->m_nArg1);
        own.freeData[1] = static_cast<std::uint32_t>(free->arg2);
        own.freeData[2] = static_cast<std::uint32_t>(free->arg3);
    }
    USERINFO const* me = ctx.FindMyUser();
    // The level from the manager's experience through the level table; with
    // no table loaded (no static data yet) the level the record held stays.
    COBPermanentData const* data = COBPermanentData::Published();
    // The experience comes from the session's record, even when the team record above came from
    // the league context.
    if (data && data->m_managerExp.GetCount() > 0)
        own.managerLevel = data->GetManagerLevel(static_cast<std::int32_t>(info.m_teamRecord.profile.GetExperience()));
    else if (me)
        own.managerLevel = me->managerLevel;
    // FinishLocalUser overwrites manager value 0, so the present one is carried through the own
    // data to survive the rebuild.
    if (me)
        own.managerValue = me->managerValues[0];
    TakeDeckSystemDecks(own, *CDeckSystemBase::GetInstance());
    return own;
}

void TakeDeckSystemDecks(SLocalTeamData& own, CDeckSystemBase const& model)
{
    own.decks.clear();
    for (auto const& deck : model.Decks())
        own.decks.push_back(deck.value);
}

void CGameContext::EnterAutoRoom(std::int32_t teamId, std::int32_t kind)
{
    if (USERINFO* me = FindMyUser()) {
        // 78 is 'N', the same attribute PrepareWorldCupEntry sets.
        me->teamAttribute = 78;
        me->baseTeamId = teamId;
    }
    autoRoomKind = kind;
    // IsAutoRoom needs both this flag and directMatch. They are set before the sides are built, so
    // the assembly sees the room as a direct match.
    autoRoom = 1;
    directMatch = 1;
    BuildMatchTeams();
}

void CGameContext::PrepareWorldCupEntry(std::uint32_t teamId, std::int32_t kind)
{
    if (USERINFO* me = FindMyUser()) {
        me->teamAttribute = 'N';
        me->baseTeamId = static_cast<std::int32_t>(teamId);
    }
    pvpTournamentKind = kind;
    // Both flags go on together, because InWorldCupEntry and HasStartOptions test them as a pair.
    roomFlagA = roomFlagB = 1;
    BuildMatchTeams();
}

bool CGameContext::HasStartOptions() const
{
    if (roomFlagA != 0 && roomFlagB != 0)
        return true;
    // Options 0 (the match kind) and 3 are left out: setting one of them alone does not give the
    // room start options.
    for (int i : {1, 2, 4, 5})
        if (tournamentOptions[i] != 0)
            return true;
    // A fellowship index of 8 means none, so values 0 to 7 count as a fellowship match.
    return tournamentOptionValue != 0 || fellowshipIndex < 8;
}

CGameContext::~CGameContext() = default;

USERINFO* CGameContext::FindUserByName(ZXString<char16_t> const& name) const
{
    for (auto& p : users)
        if (p.value.name == name)
            return &p.value;
    return nullptr;
}

SUserTeamRecord const* CGameContext::FindTeamRecord(std::uint32_t serial) const
{
    for (auto& p : users)
        for (SUserTeamRecord const& r : p.value.teamRecords)
            if (TeamRecordSerial(r) == serial)
                return &r;
    return nullptr;
}

// Returns the map key of the first user in that seat: above 0 for a person, below 0 for a computer
// seat, 0 for an empty seat. A record still kept under key 0 therefore reads as an empty seat here
// and in FindUserBySlot.
long CGameContext::GetUserKeyBySlot(std::uint8_t slot) const
{
    for (auto& p : users)
        if (p.value.slot == slot)
            return p.key;
    return 0;
}

USERINFO* CGameContext::FindUserBySlot(std::uint8_t slot) const
{
    const long key = GetUserKeyBySlot(slot);
    return key ? FindUser(key) : nullptr;
}

std::uint32_t CGameContext::GetCsnBySlot(std::uint8_t slot) const
{
    USERINFO* u = FindUserBySlot(slot);
    return u ? u->csn : 0;
}

// One below the smallest key, so computer users never collide with each other or with real
// serials. Keys 500, -1 and -2 give -3; with no negative key the result is -1.
long CGameContext::NextCpuUserKey() const
{
    long smallest = 0;
    for (auto& p : users)
        if (p.key < smallest)
            smallest = p.key;
    return smallest - 1;
}

void CGameContext::RemoveAllUsers()
{
    while (!users.IsEmpty()) users.RemoveKey(users.GetStartPosition()->key);
}

// Puts the room and match settings back to their defaults. The user map, the own team and the
// bracket are not touched; users go through RemoveAllUsers.
void CGameContext::Reset()
{
    roomAttribute = 0;
    // Kind 8 and size 5 lie just outside the capacity table, so Capacity gives -1 and IsRoomFull
    // stays false until the server names both.
    roomKind = 8;
    roomSize = 5;
    // Index 4 is the unset match time, which HalfLengthSeconds reads as 300 seconds.
    matchTime = 4;
    roomSelection = 0;
    ballCode = 270400;
    roomValues.clear();
    roomRecord = SRoomRecord();
    roomNumber = 0;
    roomId = 0;
    roomFlagA = 0;
    stadiumId = 108;
    weather = 7;
    difficulty = 2;
    computerSideMode = 0;
    settingA = settingB = settingC = settingD = 0;
    matchOption16 = 0;
    matchOptionA = matchOptionB = matchOptionC = 0;
    reserved1 = reserved2 = reserved3 = 0;
    roomMode = roomFlagB = autoRoom = resultViewFlag = autoRoomKind = 0;
    roomFlagC = roomFlagD = tieFlag = directMatch = 0;
    clubLeagueMatching = 0;
    gameType = 9;
    settingsByte = 2;
    matchKey = 0;
    mySlotMark = opponentSlotMark = kNoSlot;
    tieMode = 255;
    fellowshipIndex = 8;
    pvpTournamentKind = 0;
    for (auto& b : tournamentOptions) b = 0;
    tournamentOptionValue = 0;
    for (auto& b : roomBlock) b = 0;
    hostUsn = 0;
    // New empty sides: whoever still holds the old instances keeps them.
    for (ZRef<INSTANTTEAM>& t : m_sides)
        t = new INSTANTTEAM();
}

bool CGameContext::IsUserAgainstUser() const
{
    const std::uint8_t s = GetOpponentSlot();
    // The seat must be held by a user whose key is not negative; a computer user has a seat and a
    // record too.
    return s != kNoSlot && FindUserBySlot(s) && !IsCpuSlot(s);
}

std::uint8_t CGameContext::GetMySlot() const
{
    USERINFO* me = FindMyUser();
    return me ? me->slot : kNoSlot;
}

// kNoGroup is 20, above every real group, so without an opponent the own group is the lower one
// and GetHigherGroup returns kNoGroup.
int CGameContext::GetLowerGroup() const
{
    const int mine = GetMyGroup(), other = GetOpponentGroup();
    return mine < other ? mine : other;
}

int CGameContext::GetHigherGroup() const
{
    const int mine = GetMyGroup(), other = GetOpponentGroup();
    return mine > other ? mine : other;
}

bool CGameContext::IsMyGroupHigher() const
{
    // The opponent is tested first, because IsMyGroupHigher must be false when there is nobody to
    // compare with.
    const int other = GetOpponentGroup();
    return other != kNoGroup && GetMyGroup() >= other;
}

// 0 for the own group, 1 for the opponent's, 2 for any other. The own group is tested first, so it
// wins when both are kNoGroup.
int CGameContext::GetGroupRelation(std::uint8_t slot) const
{
    const int g = SlotGroup(slot);
    if (g == GetMyGroup())
        return 0;
    if (g == GetOpponentGroup())
        return 1;
    return 2;
}

std::uint8_t CGameContext::GetOpponentSlot() const
{
    const std::uint8_t mine = GetMySlot();
    const int other = GetOpponentGroup();
    if (mine == kNoSlot || other == kNoGroup)
        return kNoSlot;
    // The seat facing the local user: same position, other group. From seat 2 against group 3 this
    // gives 3 * 5 + 2 = 17.
    return std::uint8_t(other * 5 + SlotPosition(mine));
}

// Maps a seat to its index among the match's users. Outside direct matches, sizes 0, 1 and 5 up
// number both groups alike, so the two leads share index 0. In a direct match the players are
// numbered through, lower group first. Position 4 seats come after the players, and the higher
// group's moves up by one when the lower group's is taken. Direct match, size 1, groups 0 and 1:
// seats 0, 1, 5, 6 give 0 to 3, seat 4 gives 4, and seat 9 gives 5, or 4 if seat 4 is empty.
int CGameContext::GetMatchUserIndex(std::uint8_t slot) const
{
    const int lower = GetLowerGroup(), higher = GetHigherGroup();
    // A seat of "no group" is no seat.
    auto seat = [](int group, int position) { return group == kNoGroup ? -1 : group * 5 + position; };
    const int L0 = seat(lower, 0), L1 = seat(lower, 1), L4 = seat(lower, 4);
    const int H0 = seat(higher, 0), H1 = seat(higher, 1), H4 = seat(higher, 4);
    const int s = slot;
    // The check for -1 comes before the cast, which would turn it into seat 255. The comparisons
    // below need no such check, since s is never negative.
    const bool l4Taken = L4 >= 0 && FindUserBySlot(std::uint8_t(L4)) != nullptr;
    if (!directMatch) {
        if (roomSize == 0) {
            if (s == L0 || s == H0)
                return 0;
            if (s == L4)
                return 1;
            if (s == H4)
                return l4Taken ? 2 : 1;
        } else if (roomSize >= 2 && roomSize <= 4) {
            // In these sizes seats 0 to 3 are their own index, whichever groups are playing.
            if (s <= 3)
                return s;
            if (s == L4)
                return 4;
            if (s == H4)
                return l4Taken ? 5 : 4;
        } else {
            if (s == L0 || s == H0)
                return 0;
            if (s == L1 || s == H1)
                return 1;
            if (s == L4)
                return 2;
            if (s == H4)
                return l4Taken ? 3 : 2;
        }
    } else if (roomSize == 0) {
        if (s == L0)
            return 0;
        if (s == H0)
            return 1;
        if (s == L4)
            return 2;
        if (s == H4)
            return l4Taken ? 3 : 2;
    } else {
        if (s == L0)
            return 0;
        if (s == L1)
            return 1;
        if (s == H0)
            return 2;
        if (s == H1)
            return 3;
        if (s == L4)
            return 4;
        if (s == H4)
            return l4Taken ? 5 : 4;
    }
    return kNoMatchUser;
}

int CGameContext::IsSpecialMatch() const
{
    return (IsAutoRoom() || roomMode || roomFlagC || roomFlagD || roomFlagB || roomFlagE || IsFellowshipMatch()) ? 1
                                                                                                               : 0;
}

bool CGameContext::IsMatchEntryMode() const
{
    if (!IsCoopMatch())
        return false;
    const int group = GetMyGroup();
    if (group == kNoGroup)
        return false;
    // Position 0 of the group is its lead seat: group 2 is led from seat 10.
    USERINFO* leader = FindUserBySlot(std::uint8_t(group * 5));
    return leader && leader->teamAttribute == 0;
}

int CGameContext::CountSpectators() const
{
    int n = 0;
    // Position 4 of any group is the spectator seat: 4, 9, 14 and so on. An unseated user has slot
    // 77, which is position 2, so CountPlayers includes him.
    for (auto& p : users) n += SlotPosition(p.value.slot) == 4 ? 1 : 0;
    return n;
}

int CGameContext::CountPlayers() const
{
    return int(users.GetCount()) - CountSpectators();
}

int CGameContext::CountTeamUsers() const
{
    int n = 0;
    for (auto& p : users) n += p.value.csn > 0 ? 1 : 0;
    return n;
}

int CGameContext::Capacity(int kind, int size)
{
    // Size 5 and kind 8, the unset defaults, are turned away here before they can index past the
    // table.
    if (kind < 0 || kind > 7 || size < 0 || size > 4)
        return -1;
    return kCapacity[kind][size];
}

// While the kind or the size is still unset, no count fills the room.
bool CGameContext::IsRoomFull() const
{
    return CountPlayers() == Capacity(roomKind, roomSize);
}

// A full room with at least one ready player is enough; the flags of spectators do not count.
bool CGameContext::IsRoomReady() const
{
    if (!IsRoomFull())
        return false;
    for (auto& p : users)
        if (SlotPosition(p.value.slot) != 4 && p.value.ready)
            return true;
    return false;
}

int CGameContext::HalfLengthSeconds() const
{
    constexpr int kSeconds[4] = {150, 300, 540, 720};
    return matchTime < 4 ? kSeconds[matchTime] : 300;
}

void CGameContext::OnMatchSetupInfo(CInPacket& packet)
{
    LogInfo("[CGameContext::OnMatchSetupInfo] start");
    const long usn = long(std::int32_t(packet.ReadU32()));
    USERINFO* u = FindUser(usn);
    // For a user not in the room the rest of the body is left unread and nothing is stored.
    if (!u) {
        LogInfo("[CGameContext::OnMatchSetupInfo] end");
        return;
    }
    // Read whole before anything is stored: a short body changes nothing.
    const std::uint32_t address = packet.ReadU32();
    const std::uint32_t port = packet.ReadU32();
    const std::uint8_t controllerId = packet.ReadU8();
    const std::uint32_t controllerConfig = packet.ReadU32();
    const std::uint8_t mouse = packet.ReadU8();
    ZXString<char16_t> service = packet.ReadString();
    ZXString<char16_t> relay = packet.ReadString();
    const std::uint8_t force = packet.ReadU8();
    u->address = address;
    u->port = std::int32_t(port);
    u->controllerId = controllerId;
    u->controllerConfig = controllerConfig;
    u->useMouse = mouse;
    // A name that is empty or starts with a null character means there is no service.
    if (service.GetLength() == 0 || service.c_str()[0] == 0)
        noNatService = 1;
    natServiceName = service;
    relayAddress = relay;
    forceRelay = force;
    // Only another user's record still at the initial state 5 moves to 3; a state set in the
    // meantime is kept.
    if (directMatch && roomKind == 0 && usn != m_localUsn && u->natState == 5)
        u->natState = 3;
    // The converted strings are temporaries that live until the end of this call, so their c_str
    // pointers hold while the line is written.
    LogInfo("[CGameContext::OnMatchSetupInfo] csn-%d, name-%s, address-%d, port-%d, conID-%d, conCOnfig-%d, Cgt-%s, "
            "Relay-%s, ForceRelay-%d",
            int(u->csn), Narrow(u->name).c_str(), int(u->address), u->port, int(std::int8_t(u->controllerId)),
            int(u->controllerConfig), Narrow(natServiceName).c_str(), Narrow(relayAddress).c_str(), forceRelay);
    LogInfo("[CGameContext::OnMatchSetupInfo] end");
}

void CGameContext::SetMatchSettings(std::uint8_t type, std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d,
                                    std::uint8_t last)
{
    gameType = type;
    settingA = a;
    settingB = b;
    settingC = c;
    settingD = d;
    settingsByte = last;
}

