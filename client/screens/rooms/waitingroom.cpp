// The waiting room's tables, its readers of the room messages and its
// requests.
#include "client/screens/rooms/waitingroom.h"
#include "client/data/managers/leaguecontext.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/userrecords.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/rooms/waitingroomseats.h"
#include "client/screens/team/parts/accessory.h"

#include "client/core/framework/zexception.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns the room's server messages into client state, and that state into texts, picture names,
// screen choices and requests. The CWaitingRoomModel readers take fields in wire order, store them
// in the model and in the shared CGameContext, and keep per-user data partly in the context's user
// record and partly in extras, keyed by user number. The match preparation and countdown classes
// get the current tick passed in and return what the caller has to do. Between them stand small
// lookups that answer an index outside their table with an empty or default value.
constexpr int kWrCapacity[8][5] = {
    {2, 4, 3, 4, 5}, {4, 8, 0, 0, 0}, {8, 16, 0, 0, 0}, {2, 4, 0, 0, 0},
    {2, 4, 0, 0, 0}, {4, 4, 0, 0, 0}, {4, 4, 3, 4, 5}, {4, 4, 3, 4, 5},
};
constexpr char16_t const* kWrKindNames[8] = {u"단판승부", u"토너먼트4", u"토너먼트8", u"시뮬레이션매치",
                                             u"결선월드컵매치", u"", u"클럽리그투어", u"협동플레이"};
// Indexed by setup, the same number that picks the column in kWrCapacity.
constexpr char16_t const* kWrSetupNames[5] = {u"싱글플레이", u"더블플레이", u"2 VS 1", u"3 VS 1", u"4 VS 1"};
constexpr char16_t const* kWrTimeNames[4] = {u"5분", u"10분", u"18분", u"24분"};
constexpr char16_t const* kWrWeatherNames[7] = {u"맑음", u"해질녘", u"밤", u"흐림", u"비", u"비오는 해질녘 ", u"비오는 밤"};
// Runs parallel to kWrBallPictures: the index is the ball kind. Kind 4 is item 270200 with picture
// 53. The items are not in numeric order, so a kind can't be computed from the item number and
// both tables must be changed together.
constexpr std::int32_t kWrBallItems[8] = {270400, 270500, 270600, 270700, 270200, 270300, 270800, 270900};
constexpr int kWrBallPictures[8] = {10, 56, 50, 55, 53, 54, 66, 67};

std::u16string WrString(CInPacket& in)
{
    const ZXString<char16_t> s = in.ReadString();
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// Assembles a little-endian word byte by byte, so it needs no alignment and doesn't depend on the
// host's byte order. Bytes 10 27 00 00 (hex) give 10000. Each byte is widened to unsigned before
// its shift; otherwise a high top byte would be shifted into the sign bit of an int.
std::uint32_t WrWord(std::uint8_t const* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Reads a ball list of `count` records: each record is read before it is
// kept, so a false count runs out of bytes and throws.
void ReadWrBalls(CInPacket& in, std::uint32_t count, std::vector<std::array<std::uint8_t, kBallItemBytes>>& out)
{
    // The old contents go first and records are added one at a time, so a throw midway leaves a
    // partial list. Callers therefore pass a local list and store it in the model only after the
    // read has succeeded.
    out.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::array<std::uint8_t, kBallItemBytes> rec;
        in.ReadBytes(rec.data(), kBallItemBytes);
        out.push_back(rec);
    }
}

} // namespace

bool IsBracketKind(int kind) { return kind == 1 || kind == 2 || kind == 4; }

// Kind picks the row and setup the column: kind 2 with setup 1 gives 16. A result of 0 means the
// pair doesn't exist, whether it lies outside the table or holds a zero, as kind 1 with setup 2
// does. RoomSummary relies on that.
int RoomCapacity(int kind, int setup)
{
    if (kind < 0 || kind > 7 || setup < 0 || setup > 4)
        return 0;
    return kWrCapacity[kind][setup];
}

std::u16string RoomKindName(int kind) { return kind >= 0 && kind < 8 ? Localized(kWrKindNames[kind]) : std::u16string(); }

std::u16string RoomSetupName(int setup)
{
    return setup >= 0 && setup < 5 ? Localized(kWrSetupNames[setup]) : std::u16string();
}

std::u16string RoomSummary(int kind, int setup)
{
    // Pairs without a capacity get no text at all, even though each half might have a name of its
    // own.
    if (RoomCapacity(kind, setup) == 0)
        return {};
    const std::u16string name = RoomKindName(kind);
    // Kind 5 has a blank entry in the name table, so an empty kind name drops the separator too
    // and leaves just the setup name.
    return name.empty() ? RoomSetupName(setup) : name + u" / " + RoomSetupName(setup);
}

std::u16string MatchTimeName(int index) { return index >= 0 && index < 4 ? Localized(kWrTimeNames[index]) : std::u16string(); }

std::u16string WeatherName(int index)
{
    return index >= 0 && index < 7 ? Localized(kWrWeatherNames[index]) : std::u16string();
}

// An unknown item gives 0, which is also the kind of item 270400, so the result can't tell the two
// apart.
int BallKindOfItem(std::int32_t item)
{
    for (int k = 0; k < 8; ++k)
        if (kWrBallItems[k] == item)
            return k;
    return 0;
}

int BallPictureNumber(int kind) { return kind >= 0 && kind < 8 ? kWrBallPictures[kind] : kWrBallPictures[0]; }

// Accepts exactly 270400, 270500, 270600 and 270700. The remainder test rejects numbers in
// between, such as 270450.
bool IsUnlimitedBall(std::int32_t item) { return item >= 270400 && item <= 270700 && item % 100 == 0; }

// A code packs group and position with five positions to a group: code 7 is group 1, position 2.
// Codes above 100 and kNoSlot give the default seat, which the readers below recognise by
// comparing its team with kNoGroup.
SSeat SeatOf(std::uint8_t code)
{
    if (code == kNoSlot || code > 100)
        return {};
    return {code / 5, code % 5};
}

// Chooses the warning by region: at or above kNoExpeditionRegion the room is no expedition and
// leaving counts as a 0:3 defeat, below it leaving costs kLeavePenaltyPoints.
std::u16string LeavePenaltyQuestion(std::uint32_t expeditionRegion)
{
    if (expeditionRegion >= kNoExpeditionRegion)
        return Localized(u"지금 나가시면 0:3 패배 처리됩니다.\n그래도 나가시겠습니까?");
    std::u16string text = Localized(
        u"경기 시작 이전에 방에서 나갈 경우  <font color='red'>%d점</font>을 잃게 됩니다.\n그래도 나가시겠습니까?");
    // The placeholder is looked up in the localized text, because a translation may put it
    // elsewhere. If it is missing, the text is returned unchanged.
    const std::size_t at = text.find(u"%d");
    if (at != std::u16string::npos) {
        std::u16string n;
        // The digits are plain ASCII, so each char widens to exactly one UTF-16 unit.
        for (char c : std::to_string(kLeavePenaltyPoints))
            n += static_cast<char16_t>(c);
        text.replace(at, 2, n);
    }
    return text;
}

// The order of the tests is the priority. An expedition wins over everything else, and the world
// tour and club league matching fields matter only with multiPlay set. A multiPlay room of kind 6
// without the earlier flags therefore returns to MultiPlay; the Club answer for kind 6 further
// down is never reached for it.
EMainScreen LeaveReturnScreen(SLeaveReturnState const& s)
{
    if (s.expedition)
        return EMainScreen::Fellowship;
    if (s.worldCupPvp)
        return EMainScreen::WorldCupPVPLobby;
    if (s.multiPlay) {
        if (s.worldTour == 1)
            return EMainScreen::WorldTourLobby;
        if (s.worldTour == 2)
            return EMainScreen::WorldTourPreSeason;
        if (s.clubLeagueMatching)
            return EMainScreen::Club;
        return EMainScreen::MultiPlay;
    }
    if (s.leadSeat && s.gameType == 2)
        return EMainScreen::AFCLobby;
    if (s.leadSeat && s.gameType == 3)
        return EMainScreen::WorldCupPvELobby;
    if (s.roomKind == 6)
        return EMainScreen::Club;
    return EMainScreen::LeaguePlay;
}

std::int32_t SelectedBallItem(std::vector<std::array<std::uint8_t, kBallItemBytes>> const& balls, std::uint32_t index)
{
    // An index outside the list counts as an empty list.
    if (index >= balls.size())
        return kDefaultBallItem;
    // The item number sits in bytes 4 to 7 of a record. A zero there is treated like an empty list
    // and gives the default ball.
    const std::int32_t id = static_cast<std::int32_t>(WrWord(balls[index].data() + 4));
    return id ? id : kDefaultBallItem;
}

// Takes the word at byte 40 of the first record carrying this item. A result of 0 can mean that
// the item isn't in the list or that its count is zero.
std::uint32_t BallGamesLeft(std::vector<std::array<std::uint8_t, kBallItemBytes>> const& balls, std::int32_t item)
{
    for (auto const& rec : balls)
        if (static_cast<std::int32_t>(WrWord(rec.data() + 4)) == item)
            return WrWord(rec.data() + 40);
    return 0;
}

// ---- the model

void CWaitingRoomModel::Reset()
{
    settings = SRoomSettings {};
    info = SRoomInfo {};
    extras.clear();
    sideTeams[0].reset();
    sideTeams[1].reset();
    firstLeaver = 0;
    firstLeaverLead = false;
    infoRead = false;
    expeditionOwn.reset();
    expeditionOpponent.reset();
}

// flagD counts only together with multiPlay, while each of the other conditions is enough by
// itself. It reads info, so the answer is meaningful only after ReadRoomInfo.
bool CWaitingRoomModel::IsSpecialRoom() const
{
    return (info.multiPlay && info.flagD) || info.worldTour || info.expeditionRegion < kNoExpeditionRegion ||
           info.flagC || info.flagE || info.flagF;
}

// Returns the user's number, or 0 when the seat code is out of range. The reads follow the wire
// order, so moving one shifts every field after it. An exception on the way leaves the context's
// users and extras untouched, since both are written at the very end.
long CWaitingRoomModel::ReadUserAdd(CInPacket& in, CGameContext& ctx, std::function<void(CInPacket&)> const& tail)
{
    // Into a temporary record; the room changes only once the whole body
    // was read.
    USERINFO u;
    SRoomUserExtra x;
    u.slot = in.ReadU8();
    // Read as signed, so FFFFFFFF on the wire becomes user -1. ReadUserState depends on the sign:
    // it never marks a negative user as ready.
    const long usn = static_cast<std::int32_t>(in.ReadU32());
    u.csn = in.ReadU32();
    u.teamAttribute = static_cast<std::int32_t>(in.ReadU32());
    u.baseTeamId = static_cast<std::int32_t>(in.ReadU32());
    u.name = in.ReadString();
    // userValues is filled in three stages as the fields turn up: 0 to 3 here, 4 to 8 after the
    // blessing, and 9 after the history list.
    for (int i = 0; i < 4; ++i)
        x.userValues[i] = in.ReadU32();
    x.userBytes[0] = in.ReadU8();
    x.userBytes[1] = in.ReadU8();
    x.chatOff = in.ReadU8();
    in.ReadBytes(u.tactics, kRecordBlockBytes);
    ZArray<SUserTeamRecord> teams;
    ReadRoomUserTeams(in, teams);
    u.flagged = in.ReadU8() ? 1 : 0;
    in.ReadBytes(u.profile, kMatchRecordBytes);
    // The selector decides both the target block and its length. Reading the other length would
    // misalign the rest of the message.
    x.extraSelector = in.ReadU8();
    if (x.extraSelector)
        in.ReadBytes(u.blockB, kExtraRecordBytesLong);
    else
        in.ReadBytes(u.blockA, kExtraRecordBytes);
    x.blessing = in.ReadU32();
    for (int i = 4; i < 8; ++i)
        x.userValues[i] = in.ReadU32();
    x.userValues[8] = in.ReadU32();
    x.expeditionTeam = in.ReadU32();
    x.expeditionRegion = in.ReadU8();
    // The two extra words are on the wire only for regions 0 to 7. Reading them for another region
    // would swallow the bytes that follow.
    if (x.expeditionRegion <= 7) {
        x.expeditionValues[0] = in.ReadU32();
        x.expeditionValues[1] = in.ReadU32();
    }
    x.userBytes[3] = in.ReadU8();
    in.ReadU8();
    ZList<OBWorldCupPVPHistory> history;
    OBWorldCupPVPHistory::ReadList(in, history);
    // Kept one higher than sent. The sum is unsigned, so FFFFFFFF wraps to 0 and a sent 0 is
    // stored as 1.
    x.storedPlusOne = in.ReadU32() + 1;
    x.userValues[9] = in.ReadU32();
    x.isOperator = in.ReadU8();
    std::uint8_t blessings[kOperatorBlessingBytes];
    in.ReadBytes(blessings, kOperatorBlessingBytes);
    for (int i = 0; i < 9; ++i) {
        // Each pair takes eight bytes, two little-endian words: pair 3 comes from bytes 24 to 31.
        u.pairs[i][0] = static_cast<std::int32_t>(WrWord(blessings + i * 8));
        u.pairs[i][1] = static_cast<std::int32_t>(WrWord(blessings + i * 8 + 4));
    }
    const int decks = in.ReadU8();
    x.deckCount = decks;
    for (int d = 0; d < decks && d < 2; ++d) {
        x.decks[d].Read(in);
        // A wire byte of 1 becomes state 0, any other value state 2. The same state is then handed
        // to StoreRoomDeck, so the extra record and the user record agree.
        x.deckStates[d] = in.ReadU8() == 1 ? 0 : 2;
        // Side assembly reads the decks from the context's record.
        StoreRoomDeck(x.decks[d], static_cast<std::uint8_t>(x.deckStates[d]), u.decks[d]);
    }
    // The caller's reader for trailing fields runs before anything is stored, so an exception from
    // it also leaves the room unchanged.
    if (tail)
        tail(in);
    // kNoSlot passes as a user without a seat; other codes above 100 are refused. The test waits
    // until here so that the packet has been consumed even for a refused user.
    if (u.slot != kNoSlot && u.slot > 100)
        return 0;
    x.ownTeams = static_cast<int>(teams.GetCount());
    // The picker's rows of the user's own teams, each by its record's own
    // serial (a record without one stands under the user's team serial).
    for (SUserTeamRecord const& t : teams) {
        TEAMITEM item;
        item.teamId = t.profile.GetTeamId();
        const std::uint32_t serial = TeamRecordSerial(t);
        item.teamSerial = static_cast<std::int32_t>(serial ? serial : u.csn);
        item.name = t.profile.GetTeamName();
        item.kind = 1;
        // The row's number: the stats of the team's starters.
        item.statTotal = SumStartingStats(t.players);
        x.ownTeamItems.push_back(item);
    }
    x.teams.assign(teams.begin(), teams.end());
    for (OBWorldCupPVPHistory const& h : history)
        x.worldCupHistory.push_back(h);
    // Side assembly reads the user's team records from the context.
    u.teamRecords.assign(teams.begin(), teams.end());
    // A user already here keeps the values the message does not carry.
    if (USERINFO* old = ctx.FindUser(usn)) {
        u.ready = old->ready;
        u.status = old->status;
    }
    ctx.AddUser(usn) = std::move(u);
    extras[usn] = std::move(x);
    return usn;
}

// Stores the user as an expedition opponent only if both he and the local user sit on a side and
// the sides differ. It takes the seats from the context, so the local user's own slot must be
// known first.
void RecordExpeditionOpponent(CGameContext const& ctx, long usn, USERINFO const& u, SRoomUserExtra const& x)
{
    const int mine = SeatSide(ctx, ctx.GetMySlot()), theirs = SeatSide(ctx, u.slot);
    if (usn == ctx.LocalUsn() || mine < 0 || theirs < 0 || mine == theirs)
        return;
    CFellowshipClient* f = CFellowshipClient::Published();
    if (!f)
        return;
    // Gets or creates the entry by user number, so a repeated message updates the same opponent
    // instead of adding a second one.
    CFellowshipClient::SOpponent& o = f->Opponents().GetOrAdd(usn);
    o.usn = static_cast<std::uint32_t>(usn);
    o.csn = u.csn;
    o.fellowshipId = x.expeditionTeam;
    o.values[0] = x.expeditionValues[0];
    o.values[1] = x.expeditionValues[1];
    o.values[2] = x.expeditionRegion;
    o.nickname = u.name;
}

// Returns the number of the removed user, or 0 for an unknown one, in which case name is left
// untouched.
long CWaitingRoomModel::ReadUserRemove(CInPacket& in, CGameContext& ctx, ZXString<char16_t>* name)
{
    const long usn = static_cast<std::int32_t>(in.ReadU32());
    USERINFO* u = ctx.FindUser(usn);
    if (!u)
        return 0;
    // Copied out before RemoveUser, because u points into the record that is about to go.
    if (name)
        *name = u->name;
    // Only the first departure since the last Reset is recorded; later ones leave both fields
    // alone.
    if (!firstLeaver) {
        firstLeaver = usn;
        // Tells whether the local user, not the leaver, holds a lead position at that moment. The
        // kNoSlot test keeps an unseated local user from counting as a lead.
        firstLeaverLead = SlotPosition(ctx.GetMySlot()) == 0 && ctx.GetMySlot() != kNoSlot;
    }
    ctx.RemoveUser(usn);
    extras.erase(usn);
    return usn;
}

// Reads the complete message into locals and only then replaces settings, info and the context's
// copies, so a message that ends early leaves the previous room data in place.
void CWaitingRoomModel::ReadRoomInfo(CInPacket& in, CGameContext& ctx)
{
    SRoomSettings s;
    SRoomInfo n;
    n.roomNumber = in.ReadU32();
    s.flag = in.ReadU8();
    s.kind = in.ReadU8();
    s.setup = in.ReadU8();
    s.matchTime = in.ReadU8();
    s.title = WrString(in);
    s.password = WrString(in);
    n.hostUsn = in.ReadU32();
    s.ballIndex = in.ReadU32();
    s.stadium = in.ReadU32();
    s.weather = in.ReadU8();
    s.difficulty = in.ReadU32();
    n.value16 = in.ReadU16();
    n.badgeSeat = in.ReadU8();
    n.badgeCount = in.ReadU8();
    n.multiPlay = in.ReadU8();
    n.worldTour = in.ReadU8();
    n.flagC = in.ReadU8();
    n.flagD = in.ReadU8();
    n.flagE = in.ReadU8();
    n.flagF = in.ReadU8();
    n.clubLeagueMatching = in.ReadU8();
    n.expeditionRegion = in.ReadU32();
    Fellowship::TeamData teams[2];
    // The two team records follow only for a real expedition region. Reading them otherwise would
    // misalign everything from the game type on.
    const bool expedition = n.expeditionRegion < kNoExpeditionRegion;
    if (expedition) {
        teams[0].Read(in);
        teams[1].Read(in);
    }
    n.gameType = in.ReadU8();
    n.matchValue = in.ReadU16();
    std::uint16_t w[3] = {};
    std::uint8_t last = 2;
    std::uint8_t wc[4] = {};
    std::uint16_t wc16 = 0;
    // Game types 1 to 3 carry twelve more bytes: three 16-bit values, two bytes, another 16-bit
    // value and two bytes. For other types the ball list follows at once.
    const bool worldCupFields = n.gameType >= 1 && n.gameType <= 3;
    if (worldCupFields) {
        for (std::uint16_t& v : w)
            v = in.ReadU16();
        last = in.ReadU8();
        wc[0] = in.ReadU8();
        wc16 = in.ReadU16();
        wc[1] = in.ReadU8();
        wc[2] = in.ReadU8();
    }
    ReadWrBalls(in, in.ReadU32(), n.balls);
    // Worked out here because the message carries only an index. An index past the end gives the
    // default ball.
    n.selectedBall = SelectedBallItem(n.balls, s.ballIndex);

    settings = s;
    info = n;
    infoRead = true;
    expeditionOwn.reset();
    expeditionOpponent.reset();
    if (expedition) {
        // The record of the local user's expedition team is the own one.
        auto me = extras.find(ctx.LocalUsn());
        std::uint32_t mine = me != extras.end() ? me->second.expeditionTeam : 0;
        // The local user's entry may not have been read yet or may hold no team, so the fellowship
        // client is asked as a second source.
        if (!mine)
            if (CFellowshipClient* f = CFellowshipClient::Published())
                mine = f->MyFellowshipId();
        // The second team is the own one only if it matches and the first doesn't. With team
        // numbers 40 and 70 and mine 70, own is 1. If neither matches, or both do, the first team
        // is taken as the own one.
        const int own = teams[1].values[0] == mine && teams[0].values[0] != mine ? 1 : 0;
        expeditionOwn = teams[own];
        expeditionOpponent = teams[1 - own];
        if (CFellowshipClient* f = CFellowshipClient::Published())
            f->SetOpponentTeam(teams[1 - own]);
    }
    // From here the values are mirrored into the context for code that doesn't see the model. A
    // new room field has to be added on both sides to stay in step.
    ctx.roomNumber = n.roomNumber;
    ctx.roomAttribute = s.flag;
    ctx.roomKind = s.kind;
    ctx.roomSize = s.setup;
    ctx.matchTime = s.matchTime;
    ctx.roomTitle = ZXString<char16_t>(s.title.c_str());
    ctx.roomPassword = ZXString<char16_t>(s.password.c_str());
    ctx.hostUsn = n.hostUsn;
    ctx.roomSelection = s.ballIndex;
    ctx.stadiumId = static_cast<std::int32_t>(s.stadium);
    ctx.weather = s.weather;
    ctx.SetDifficulty(static_cast<std::int32_t>(s.difficulty));
    ctx.roomCode16 = n.value16;
    ctx.directMatch = n.multiPlay;
    ctx.roomMode = n.worldTour;
    ctx.roomFlagC = n.flagC;
    ctx.autoRoom = n.flagD;
    // The letters don't correspond here: the model's flagE goes to roomFlagB, and its flagF goes
    // to roomFlagE.
    ctx.roomFlagB = n.flagE;
    ctx.roomFlagE = n.flagF;
    ctx.clubLeagueMatching = n.clubLeagueMatching;
    ctx.fellowshipIndex = n.expeditionRegion;
    if (worldCupFields) {
        ctx.matchOptionA = wc[0];
        ctx.matchOption16 = static_cast<std::int16_t>(wc16);
        ctx.matchOptionB = wc[1];
        ctx.matchOptionC = wc[2];
    }
    if (worldCupFields)
        ctx.SetMatchSettings(n.gameType, static_cast<std::int16_t>(n.matchValue), static_cast<std::int16_t>(w[0]),
                             static_cast<std::int16_t>(w[1]), static_cast<std::int16_t>(w[2]), last);
    else
        ctx.SetMatchSettings(n.gameType, static_cast<std::int16_t>(n.matchValue), 0, 0, 0, 2);
    ctx.ballCode = n.selectedBall;
}

// Returns the user's number, or 0 for a user not in the room, whose remaining fields are then left
// unread. The user record changes only after the last card has been read.
long CWaitingRoomModel::ReadUserState(CInPacket& in, CGameContext& ctx)
{
    const long usn = static_cast<std::int32_t>(in.ReadU32());
    USERINFO* u = ctx.FindUser(usn);
    if (!u)
        return 0;
    const std::uint8_t ready = in.ReadU8();
    const std::uint32_t csn = in.ReadU32();
    const std::int32_t league = static_cast<std::int32_t>(in.ReadU32());
    const std::int32_t team = static_cast<std::int32_t>(in.ReadU32());
    const std::uint32_t kit = in.ReadU32();
    const std::uint8_t variant = in.ReadU8();
    const std::uint32_t value = in.ReadU32();
    const std::uint8_t chatOff = in.ReadU8();
    const std::uint32_t difficulty = in.ReadU32();
    // Read and dropped; the two bytes still have to be consumed to reach the card list.
    in.ReadU16();
    ZList<SCard> cards;
    // Each card record takes at least one byte.
    const std::uint32_t count = in.ReadBoundedCount(4, 1);
    for (std::uint32_t i = 0; i < count; ++i)
        cards.AddTailNew()->ReadWithStdPrice(in);
    // Any nonzero byte counts as ready, but a negative user number is forced to not ready whatever
    // the message says.
    u->ready = usn < 0 ? 0 : (ready ? 1 : 0);
    u->csn = csn;
    u->teamAttribute = league;
    u->baseTeamId = team;
    // The variant is stored twice, here and as kitVariant in the extra record. ReadKitVariant
    // writes both places as well, and a new writer must do the same.
    u->teamByte = variant;
    u->teamValue = value;
    SRoomUserExtra& x = extras[usn];
    x.kitNumber = kit;
    x.kitVariant = variant;
    x.chatOff = chatOff;
    // The user's cards, which his side's card bonuses are reckoned from.
    u->cards = std::move(cards);
    ctx.SetDifficulty(static_cast<std::int32_t>(difficulty));
    return usn;
}

void CWaitingRoomModel::ReadBallList(CInPacket& in, CGameContext& ctx)
{
    std::vector<std::array<std::uint8_t, kBallItemBytes>> balls;
    ReadWrBalls(in, in.ReadU32(), balls);
    // The index follows the list on the wire, so both are read before the model is touched.
    const std::uint32_t index = in.ReadU32();
    info.balls = std::move(balls);
    settings.ballIndex = index;
    // Uses info.balls, because the local list has been moved from by now.
    info.selectedBall = SelectedBallItem(info.balls, index);
    ctx.roomSelection = index;
    ctx.ballCode = info.selectedBall;
}

long CWaitingRoomModel::ReadUserStateByte(CInPacket& in, CGameContext& ctx)
{
    const long usn = static_cast<std::int32_t>(in.ReadU32());
    USERINFO* u = ctx.FindUser(usn);
    if (!u)
        return 0;
    u->status = in.ReadU8();
    return usn;
}

// Exchanges two seats, or moves one user if the other seat is empty. Returns false and changes
// nothing for equal codes, codes outside the seat range or two empty seats.
bool CWaitingRoomModel::ReadSeatSwap(CInPacket& in, CGameContext& ctx)
{
    const std::uint8_t a = in.ReadU8();
    const std::uint8_t b = in.ReadU8();
    if (a == b || SeatOf(a).team == kNoGroup || SeatOf(b).team == kNoGroup)
        return false;
    // Both users are looked up before either slot is changed. Otherwise, once the first user had
    // moved to b, the search for b could find him instead of the second user.
    USERINFO* ua = ctx.FindUserBySlot(a);
    USERINFO* ub = ctx.FindUserBySlot(b);
    if (!ua && !ub)
        return false;
    if (ua)
        ua->slot = b;
    if (ub)
        ub->slot = a;
    // In co-op rooms a swap of the local user takes back its ready state.
    if (info.gameType == 6)
        if (USERINFO* me = ctx.FindMyUser(); me && (me == ua || me == ub))
            me->ready = 0;
    return true;
}

// The message names a seat, not a user, so the change goes to whoever sits there now. Returns 0
// for an invalid or empty seat.
long CWaitingRoomModel::ReadKitVariant(CInPacket& in, CGameContext& ctx)
{
    const std::uint8_t variant = in.ReadU8();
    const std::uint8_t seat = in.ReadU8();
    if (SeatOf(seat).team == kNoGroup)
        return 0;
    const long usn = ctx.GetUserKeyBySlot(seat);
    USERINFO* u = ctx.FindUser(usn);
    if (!u)
        return 0;
    u->teamByte = variant;
    extras[usn].kitVariant = variant;
    return usn;
}

// Word 0 of a block is shown as wins, word 2 as losses and word 3 as Dis. The flags choose the
// block: profile for the world tour, blockB for competition, blockA for other multiPlay rooms.
// Expeditions and rooms without multiPlay show wins and losses from profile.
std::u16string LeadRecordText(USERINFO const& lead, bool multiPlay, bool worldTour, bool competition, bool expedition)
{
    const auto word = [](std::uint8_t const* block, int w) { return static_cast<int>(WrWord(block + w * 4)); };
    if (multiPlay && !expedition) {
        if (worldTour || competition) {
            std::uint8_t const* b = worldTour ? lead.profile : lead.blockB;
            return LobbyFormat(u"%d 승  %d 패  %d Dis", word(b, 0), word(b, 2), word(b, 3));
        }
        // The total is added up from the three words: 5, 3 and 1 give 9 games with 1 Dis.
        const int games = word(lead.blockA, 0) + word(lead.blockA, 2) + word(lead.blockA, 3);
        return LobbyFormat(u"총 %d 경기 %d Dis", games, word(lead.blockA, 3));
    }
    return LobbyFormat(u"%d승 %d패", word(lead.profile, 0), word(lead.profile, 2));
}

std::u16string LeagueStandingText(COBLeagueContext const& league, std::int32_t teamId)
{
    OBMMTeamStats const* row = league.FindTeamStats(teamId);
    if (!row)
        return {};
    // Three points for a win and one for a draw: 4 wins and 2 draws show 14 points.
    return LobbyFormat(u"순위 %d, 승점 %d", league.GetTeamRank(teamId), row->wins * 3 + row->draws);
}

// Thresholds run from the top down: 9 and more give 2, 6 to 8 give 1, 3 to 5 give 0, and fewer
// than 3 give -1 for no badge.
int SeatBadgeState(int count)
{
    if (count >= 9)
        return 2;
    if (count >= 6)
        return 1;
    return count >= 3 ? 0 : -1;
}

SWorldTourPreview PreviewWorldTourPoints(std::int32_t opponentRating, std::int32_t seasonFlag, std::int32_t points,
                                         std::int32_t rating, std::int32_t multiplierKey,
                                         WorldTourMultipliers const& table)
{
    SWorldTourPreview out;
    ComputeRatingChange(opponentRating, seasonFlag, points, rating, multiplierKey, table, &out.win, &out.loss);
    return out;
}

// ---- grades, blessings, rewards and the friend record

namespace {

constexpr char16_t const* kWrGradeNames[5] = {u"플래티넘", u"골드", u"실버", u"브론즈", u"루키"};
constexpr char16_t const* kWrGradeImages[5] = {u"worldtour\\grade_platinum1", u"worldtour\\grade_gold1",
                                               u"worldtour\\grade_silver1", u"worldtour\\grade_bronze1",
                                               u"worldtour\\grade_rookey1"};
// The operator blessings' effect texts by entry (1 to 8); the others have none.
constexpr char16_t const* kWrBlessingEffects[9] = {
    nullptr, nullptr, u"- 효과: 모든 선수의 재계약 기간이 %d경기 증가합니다.",
    u"- 효과: 모든 유니폼 카드의 기간이 %d경기 증가합니다.", nullptr, nullptr, nullptr,
    u"- 효과: 모든 선수의 옐로우/레드 카드가 삭제됩니다.", nullptr};

} // namespace

std::u16string GetWorldTourGradeName(std::uint32_t grade)
{
    return grade < 5 ? Localized(kWrGradeNames[grade]) : std::u16string();
}

std::u16string GetWorldTourGradeImage(std::uint32_t grade, int kind)
{
    if (grade >= 5)
        return {};
    // Kind 1 takes the plain picture and every other kind the one with the _b suffix.
    return std::u16string(kWrGradeImages[grade]) + (kind == 1 ? u".tga" : u"_b.tga");
}

bool HasOperatorBlessing(std::int32_t const (&pairs)[9][2])
{
    // Pair 0 holds the block's two leading words; the entries follow.
    for (int n = 1; n <= 8; ++n)
        if (pairs[n][0])
            return true;
    return false;
}

// Lists the entries whose first word is nonzero. The second word is the number put into the effect
// text, and an entry without an effect text still gets its heading.
std::u16string OperatorBlessingTooltip(std::int32_t const (&pairs)[9][2])
{
    std::u16string text;
    for (int n = 1; n <= 8; ++n) {
        if (!pairs[n][0])
            continue;
        // The line break goes in front of every entry but the first, so the tooltip never starts
        // with an empty line.
        if (!text.empty())
            text += u"\n";
        text += LobbyFormat(u"[운영자의 은총 %d]\n", n);
        if (char16_t const* effect = kWrBlessingEffects[n])
            text += pairs[n][1] >= 1 ? LobbyFormat(effect, pairs[n][1]) : Localized(effect);
    }
    return text;
}

// A team without this entry counts as 0, the same as one whose stored value is 0.
std::int32_t WorldTourRewardValue(SUserTeamRecord const& team)
{
    FreeData const* f = team.freeData.Lookup(kWorldTourRewardFreeData);
    return f ? f->m_nArg1 : 0;
}

std::u16string BlessingBackground(std::uint32_t blessing)
{
    switch (blessing) {
    case 1: return u"common\\gold_bless_bg.tga";
    case 2: return u"common\\silver_bless_bg.tga";
    case 3: return u"common\\bronze_bless_bg.tga";
    default: return u"waitingroom\\_id_bg.tga";
    }
}

std::u16string SeatNameBackground(bool ready, bool doublePlay, std::uint32_t blessing)
{
    // A blessing of 1 to 3 takes precedence, so such a seat has the same background whether or not
    // its user is ready.
    if (blessing >= 1 && blessing <= 3)
        return BlessingBackground(blessing);
    if (doublePlay)
        return ready ? u"waitingroom\\ready_club.tga" : u"waitingroom\\_id_bg1.tga";
    return ready ? u"waitingroom\\ready_club_1.tga" : u"waitingroom\\_id_bg.tga";
}

// Returns a child number, or -1 for no decoration. The weekly leader mark wins over a title badge.
// Badges come in pairs per title with the side 0 version second: mark 2 gives kWrFirstTitleBadge +
// 5 on side 0 and + 4 on side 1.
int SideDecorationChild(int side, bool weeklyLeader, std::uint32_t titleItem)
{
    const int home = side == 0 ? 1 : 0;
    if (weeklyLeader)
        return kWrWeeklyLeaderMark + home;
    const int n = SpecialItemMark(titleItem);
    return n < 0 ? -1 : kWrFirstTitleBadge + 2 * n + home;
}

SFriendRecordNotice FriendRecordNotice(std::uint32_t wins, std::uint32_t losses)
{
    SFriendRecordNotice n;
    if (wins > losses) {
        n.picture = u"waitingroom\\friend_record_1.tga";
        n.verdict = Localized(u"상대보다  <font color=red>우세</font>");
    } else if (wins == losses) {
        // A record of 0 to 0 lands here too, so a pair that has never played is shown as even.
        n.picture = u"waitingroom\\friend_record_2.tga";
        n.verdict = Localized(u"상대와 비등");
    } else {
        n.picture = u"waitingroom\\friend_record_3.tga";
        n.verdict = Localized(u"상대보다  <font color=blue>열세</font>");
    }
    n.tally = LobbyFormat(u"<font color=yellow>%d승</font>  <font color=grayblue>%d패</font>", static_cast<int>(wins),
                          static_cast<int>(losses));
    return n;
}

// Keeps the current player while he is still in the list, otherwise falls back to the first one; 0
// stands for an empty list.
std::uint32_t FeaturedPlayerOf(std::vector<std::uint32_t> const& ids, std::uint32_t current)
{
    if (ids.empty())
        return 0;
    return std::find(ids.begin(), ids.end(), current) != ids.end() ? current : ids.front();
}

// Steps around in a circle: with 11, 12 and 13, next after 13 is 11 and the one before 11 is 13. A
// current player no longer in the list starts at the first for next and at the last for previous.
std::uint32_t StepFeaturedPlayer(std::vector<std::uint32_t> const& ids, std::uint32_t current, bool next)
{
    if (ids.empty())
        return 0;
    const auto at = std::find(ids.begin(), ids.end(), current);
    if (next)
        return at == ids.end() || at + 1 == ids.end() ? ids.front() : *(at + 1);
    return at == ids.end() || at == ids.begin() ? ids.back() : *(at - 1);
}

// Answers true once for each new pair of leads, so the caller can run it on every change without
// repeating its request. Leads 5 and 9 give true, then false while they stay; 9 and 5 count as a
// new pair.
bool CBlessingRequestWatch::OnLeads(bool host, bool worldTour, long homeLead, long awayLead)
{
    if (!host || !worldTour || !homeLead || !awayLead) {
        // A lead seat emptied: the next pair asks again.
        home = away = 0;
        return false;
    }
    if (homeLead == home && awayLead == away)
        return false;
    home = homeLead;
    away = awayLead;
    return true;
}

// Returns 0 if the team belongs to the local user's group, 1 for another group and -1 for an
// invalid one. The local user's group must therefore be known before this message is read.
int CWaitingRoomModel::ReadSideTeam(CInPacket& in, CGameContext& ctx)
{
    const std::uint8_t team = in.ReadU8();
    SUserTeamRecord record;
    ReadRoomUserTeam(in, record);
    // Tested after the record was read, so an invalid group still consumes its bytes and sideTeams
    // stays unchanged.
    if (team >= kNoGroup)
        return -1;
    const int side = team == ctx.GetMyGroup() ? 0 : 1;
    sideTeams[side] = std::move(record);
    return side;
}

void CWaitingRoomModel::ReadResults(CInPacket& in, CGameContext& ctx)
{
    ZList<SMatchIncident> results;
    // Filled locally first: if the read throws, the context keeps its earlier bracket.
    ReadMatchIncidents(results, in);
    ctx.bracket = std::move(results);
}

// Returns false and leaves records alone in multiPlay rooms, so ReadRoomInfo must have set info
// before. The first word is read only to get past it.
bool CWaitingRoomModel::ReadHeadToHead(CInPacket& in, std::uint32_t (&records)[2][3]) const
{
    in.ReadU32();
    if (info.multiPlay)
        return false;
    // An intermediate copy, so records is never left half filled when the message is too short.
    std::uint32_t read[2][3];
    for (auto& r : read)
        for (std::uint32_t& v : r)
            v = in.ReadU32();
    std::memcpy(records, read, sizeof read);
    return true;
}

// ---- the bridge's match

int PingGrade(int bridgeState, int pingMs)
{
    if (bridgeState != kBridgeConnected || pingMs < 0)
        return 3;
    return pingMs < 50 ? 0 : pingMs < 100 ? 1 : 2;
}

std::u16string PingPicture(int grade)
{
    static constexpr char16_t const* kPictures[5] = {u"<img>common\\ping1.tga</img>", u"<img>common\\ping2.tga</img>",
                                                     u"<img>common\\ping3.tga</img>", u"<img>common\\ping4.tga</img>",
                                                     u"<img>common\\ping5.tga</img>"};
    return grade >= 0 && grade < 5 ? kPictures[grade] : std::u16string();
}

// Rebuilds the bridge's match when two or more team users are present with ready leads, and resets
// it when a removal leaves fewer than two. The result tells the caller to start, stop or keep the
// ping timer.
CRoomMatchPrep::EPingTimer CRoomMatchPrep::InitParMatchUser(bool remove, int teamUsers, bool leadsReady,
                                                            std::uint32_t now, IRoomBridge& bridge,
                                                            std::function<void()> const& logSides)
{
    LogInfo("[%s::InitParMatchUser] start. fRemove-%d", logClass, remove ? 1 : 0);
    LogInfo("[%s::InitParMatchUser] userCount-%d, time-%u", logClass, teamUsers, lastReset);
    EPingTimer timer = EPingTimer::Keep;
    // Unsigned differences: the tick count wraps.
    const std::uint32_t since = now - lastReset;
    if (teamUsers >= 2) {
        if (logSides)
            logSides();
        else
            LogInfo("[%s::InitParMatchUser] home-%u, away-%u", logClass, homeLead, awayLead);
        if (leadsReady) {
            LogInfo("[%s::InitParMatchUser] curTime-%u, time-%u, dif-%u", logClass, now, lastReset, since);
            // Limits how often the bridge is rebuilt, as several user changes can arrive close
            // together. The reset after a removal uses the same lastReset, so either one delays
            // the other.
            if (since > kBridgeRebuildMs) {
                lastReset = now;
                ++rebuilds;
                LogInfo("[%s::InitParMatchUser] ResetState", logClass);
                // The steps depend on their order: the reset comes before the match is set up, and
                // the users are updated between two InitUpdate calls.
                bridge.ResetState();
                LogInfo("[%s::InitParMatchUser] OBInitializeMatchOnly", logClass);
                bridge.InitializeMatchOnly();
                LogInfo("[%s::InitParMatchUser] InitUpdate", logClass);
                bridge.InitUpdate();
                LogInfo("[%s::InitParMatchUser] UpdateParMatchUser", logClass);
                bridge.UpdateParMatchUser();
                LogInfo("[%s::InitParMatchUser] InitUpdate", logClass);
                bridge.InitUpdate();
            }
            // Outside the interval check on purpose of the flow: the timer is started for ready
            // leads even if the rebuild was skipped as too recent.
            timer = EPingTimer::Start;
        }
    } else if (remove) {
        LogInfo("[%s::InitParMatchUser] curTime-%u, time-%u, dif-%u", logClass, now, lastReset, since);
        // Within the interval nothing is reset and the timer keeps running, since Stop is returned
        // only together with a reset.
        if (since > kBridgeRebuildMs) {
            lastReset = now;
            LogInfo("[%s::InitParMatchUser] ResetState", logClass);
            bridge.ResetState();
            timer = EPingTimer::Stop;
        }
    }
    LogInfo("[%s::InitParMatchUser] end", logClass);
    return timer;
}

// Says whether to ask the server for the match users now. State 0 never asks, and a true answer
// also records the time, so the caller should send the request whenever it gets one.
bool CRoomMatchPrep::ShouldRequestMatchUsers(int bridgeState, std::uint32_t now)
{
    if (bridgeState == 0)
        return false;
    // The first tick with a bridge at work starts the wait.
    if (!pingSeen) {
        pingSeen = true;
        // Makes the difference below 0 on the first tick, so that tick can't trigger a request.
        lastUsersRequest = now;
    }
    LogInfo("[%s::OnTimer] TC_PINGUPDATE curTime-%u, time-%u, dif-%u", logClass, now, lastUsersRequest,
            now - lastUsersRequest);
    if (bridgeState != kBridgeWantsUsers || now - lastUsersRequest <= kMatchUsersRequestMs)
        return false;
    lastUsersRequest = now;
    return true;
}

// ---- the room's countdowns

namespace {

// Whole seconds left of a countdown of `total` seconds; 0 once it ran out
// and for a start after now (a clock that went back).
int WrSecondsLeft(std::uint32_t start, std::uint32_t now, int total)
{
    // The unsigned difference survives a wrap of the tick count: a start at FFFFFF00 and a now of
    // 100 (hex) give 512 ms. Read as signed, a start later than now turns negative and is caught
    // below.
    const std::int32_t elapsed = static_cast<std::int32_t>(now - start);
    if (elapsed < 0)
        return 0;
    // Elapsed time is cut to whole seconds, so 2999 ms of a 60 second countdown leave 58.
    const int left = total - elapsed / 1000;
    return left < 0 || left > total ? 0 : left;
}

} // namespace

// Returns false if the countdown already runs, so a repeated call can't extend it.
bool CRoomTimeSpan::Start(std::uint32_t now)
{
    if (start != 0)
        return false;
    // 0 means not started, so a tick count of exactly 0 is stored as 1, at the cost of one
    // millisecond.
    start = now ? now : 1;
    // No remaining second equals -1, so the first one is never taken for already handled.
    lastHandled = -1;
    return true;
}

int CRoomTimeSpan::Remaining(std::uint32_t now) const { return WrSecondsLeft(start, now, kTimeSpanSeconds); }

// Can be called many times a second: lastHandled lets each remaining second act once. The first
// test that fires claims the second, so a second used for a ping or user check gives no notice.
CRoomTimeSpan::STick CRoomTimeSpan::Tick(std::uint32_t now, bool host, int bridgeState, int bridgeUsers, int teamUsers)
{
    STick t;
    const int left = Remaining(now);
    if (left == kTimeSpanPingCheck && lastHandled != left && host && bridgeState != kBridgeConnected) {
        t.requestUsers = t.pingCheck = true;
        lastHandled = left;
    }
    if (left == kTimeSpanUserCheck && lastHandled != left && bridgeUsers != teamUsers) {
        t.requestUsers = true;
        lastHandled = left;
    }
    // Notices come at every full ten and then each second from 9 down to 0.
    if ((left % 10 == 0 || left < 10) && lastHandled != left) {
        t.notice = left;
        lastHandled = left;
    }
    if (left > 0) {
        // ended is cleared while time remains and set here, so end is reported on one tick only.
        ended = false;
    } else if (!ended) {
        ended = true;
        t.end = true;
    }
    return t;
}

// Decides from each ready change whether the wait starts, stops or goes on. It runs while the room
// is full, somebody is not ready and the local user himself isn't ready.
CRoomReadyWait::EAction CRoomReadyWait::OnUserState(bool own, bool readyNow, bool full, bool allReady,
                                                    std::uint32_t now)
{
    const bool running = phase != EPhase::Off;
    // Reports Stop only if something was running; running was taken before phase changes, so the
    // answer reflects the state at entry.
    const auto stop = [&] {
        phase = EPhase::Off;
        return running ? EAction::Stop : EAction::Keep;
    };
    const auto begin = [&] {
        phase = EPhase::Wait;
        start = now;
        return EAction::Start;
    };
    if (own) {
        ownReady = readyNow;
        if (readyNow)
            return stop();
        // Taking back the own ready state starts a wait only if none is running, so toggling it
        // doesn't restart the clock.
        return !running && full && !allReady ? begin() : EAction::Keep;
    }
    if (!ownReady && !running && full && !allReady)
        return begin();
    if (!full || allReady)
        return stop();
    return EAction::Keep;
}

CRoomReadyWait::STick CRoomReadyWait::TickWait(std::uint32_t now)
{
    STick t;
    if (phase != EPhase::Wait)
        return t;
    const int left = WrSecondsLeft(start, now, kReadyWaitSeconds);
    // Rounded down to full tens: 47 seconds left are announced as 40.
    t.notice = left / 10 * 10;
    if (left < 20) {
        phase = EPhase::Final;
        // The final phase counts its own kReadyFinalSeconds from this tick, not from the start of
        // the wait.
        start = now;
        t.toFinal = true;
    }
    return t;
}

CRoomReadyWait::STick CRoomReadyWait::TickFinal(std::uint32_t now)
{
    STick t;
    if (phase != EPhase::Final)
        return t;
    const int left = WrSecondsLeft(start, now, kReadyFinalSeconds);
    // The phase goes to Off together with the leave signal, so later ticks return early and leave
    // is given once.
    if (left < 1) {
        phase = EPhase::Off;
        t.leave = true;
    } else {
        t.notice = left;
    }
    return t;
}

SHostLimitTick HostLimitTick(std::uint32_t start, std::uint32_t now, std::uint32_t lastShown)
{
    SHostLimitTick t;
    t.remaining = WrSecondsLeft(start, now, kHostLimitSeconds);
    // Shows full tens and the last nine seconds, and skips a value equal to lastShown: 35 gives no
    // notice, 30 gives one unless it was shown last.
    if (static_cast<std::uint32_t>(t.remaining) != lastShown && (t.remaining % 10 == 0 || t.remaining <= 9))
        t.notice = t.remaining;
    t.restart = t.remaining > 0;
    t.expired = t.remaining == 0;
    return t;
}

// ---- requests

void WriteReadyRequest(CSendPacket& p, USERINFO const& user, SRoomUserExtra const& extra, bool computerSide)
{
    p.WriteU8(user.ready ? 1 : 0);
    p.WriteU32(user.csn);
    p.WriteU32(static_cast<std::uint32_t>(user.teamAttribute));
    p.WriteU32(static_cast<std::uint32_t>(user.baseTeamId));
    p.WriteU32(extra.kitNumber);
    p.WriteU8(extra.kitVariant);
    p.WriteU32(user.teamValue);
    p.WriteU8(computerSide ? 1 : 0);
    p.WriteU16(0);
}

// Title and password come first here, while ReadRoomInfo has them after the four setting bytes, so
// the two layouts can't share one field order.
void WriteSettingsRequest(CSendPacket& p, SRoomSettings const& s)
{
    PutString(p, s.title);
    PutString(p, s.password);
    p.WriteU8(s.flag);
    p.WriteU8(s.kind);
    p.WriteU8(s.setup);
    p.WriteU8(s.matchTime);
    p.WriteU32(s.ballIndex);
    p.WriteU32(s.stadium);
    p.WriteU8(s.weather);
    p.WriteU32(s.difficulty);
}
