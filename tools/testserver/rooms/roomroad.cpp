// The server's side of the waiting room.
#include "tools/testserver/rooms/roomroad.h"

#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/club/clublobbyroad.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/lobby/lobbyroad.h"
#include "tools/testserver/core/matchroad.h"
#include "tools/testserver/rooms/resultroad.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/team/teammgmtroad.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace ob2test {

namespace {

constexpr std::uint32_t kRoomBallItem = 270200;
constexpr std::uint32_t kRoomBallGames = 3;

void RoomBall(Writer& w)
{
    // The user item record: u32, the item id at byte 4, the games left at
    // byte 40.
    std::uint8_t rec[44] = {};
    auto put = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            rec[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, 1);
    put(4, kRoomBallItem);
    put(40, kRoomBallGames);
    w.Raw(rec, sizeof rec);
}

// The messages a waiting room sends.
bool IsRoomRoadRequest(std::uint16_t id)
{
    static const std::uint16_t kIds[] = {15, 33, 36, 49, 54, 57, 58, 59, 60, 61, 66, 68, 69, 77, 80, 83, 85, 108, 121, 216, 297};
    for (std::uint16_t k : kIds)
        if (k == id)
            return true;
    return false;
}

std::string RoomRoadHex(const Bytes& b)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (std::uint8_t c : b) {
        s += kDigits[c >> 4];
        s += kDigits[c & 15];
    }
    return s.empty() ? "-" : s;
}

}  // namespace

std::optional<ReadyRequest> ReadReadyRequest(const Bytes& fields)
{
    Reader r(fields);
    ReadyRequest q;
    std::uint16_t tail = 0;
    if (!r.U8(q.ready) || !r.U32(q.csn) || !r.U32(q.league) || !r.U32(q.teamId) || !r.U32(q.kitNumber) ||
        !r.U8(q.kitVariant) || !r.U32(q.teamValue) || !r.U8(q.computerSide) || !r.U16(tail) || tail != 0 || !r.AtEnd())
        return std::nullopt;
    return q;
}

std::optional<LocalNetInfo> ReadLocalNetInfo(const Bytes& fields)
{
    Reader r(fields);
    LocalNetInfo q;
    if (!r.U32(q.address) || !r.U32(q.port) || !r.U8(q.controller) || !r.U32(q.keys) || !r.U8(q.flag) || !r.AtEnd())
        return std::nullopt;
    return q;
}

OutMessage MakeAutoMatch(std::uint32_t roomKey)
{
    Writer w;
    // Kind 0, found; this server (0); the room key, two options, the flag,
    // two numbers, the room type and the last number.
    w.U8(0).U8(1).U32(0).U32(roomKey).U8(0).U8(0).U8(0).U32(0).U32(0).U8(0).U32(8);
    return OutMessage::Make(73, w.bytes());
}

OutMessage MakeRoomInfo(std::uint32_t room, const std::u16string& title, std::uint32_t host, bool multiPlay,
                        std::uint8_t kind, std::uint8_t setup, std::uint8_t gameType, std::uint32_t stadium)
{
    return MakeRoomInfoWithModes(room, title, host, {static_cast<std::uint8_t>(multiPlay ? 1 : 0), 0, 0, 0, 0, 0}, kind,
                                 setup, gameType, 8, {}, 0, stadium);
}

OutMessage MakeRoomInfoWithModes(std::uint32_t room, const std::u16string& title, std::uint32_t host,
                                 const std::array<std::uint8_t, 6>& modes, std::uint8_t kind, std::uint8_t setup,
                                 std::uint8_t gameType, std::uint32_t expeditionRegion, const Bytes& expeditionTeams,
                                 std::uint8_t clubLeague, std::uint32_t stadium)
{
    Writer w;
    w.U32(room).U8(0).U8(kind).U8(setup).U8(1).Str(title).Str(u"").U32(host);
    // Ball index 0, the stadium (1: a stadium of the sample table), weather 0 (clear), difficulty 2.
    w.U32(0).U32(stadium).U8(0).U32(2);
    w.U16(0).U8(kSampleBadgeSeat).U8(kSampleBadgeCount);
    // The six mode flags (the multi-play lobby's first, the tournaments'
    // after it), the club league matching, the expedition region (8: none)
    // with its two fellowships' records.
    for (std::uint8_t m : modes)
        w.U8(m);
    w.U8(clubLeague).U32(expeditionRegion);
    if (expeditionRegion < 8)
        w.Raw(expeditionTeams);
    // The game type and its match value; the world-cup game types (1 to 3)
    // carry their fields after it, all zero here.
    w.U8(gameType).U16(0);
    if (gameType >= 1 && gameType <= 3)
        w.U16(0).U16(0).U16(0).U8(0).U8(0).U16(0).U8(0).U8(0);
    w.U32(1);
    RoomBall(w);
    return OutMessage::Make(49, w.bytes());
}

OutMessage MakeRoomUserAdd(const RoomUser& u)
{
    Writer w;
    w.U8(1).U8(u.seat).U32(u.usn).U32(u.csn).U32(u.league).U32(u.teamId).Str(u.name);
    w.U32(0).U32(3).U32(0).U32(0).U8(0).U8(0).U8(0);
    // The user's tactic block: its formation first.
    Bytes tactic(134, 0);
    for (int i = 0; i < 4; ++i)
        tactic[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u.tacticFormation >> (8 * i));
    w.Raw(tactic);
    if (u.squad.empty() && u.titleItem == 0) {
        w.U8(0);  // no own teams
    } else {
        w.U8(1);
        ProfileFields profile;
        profile.serial = u.csn;
        profile.teamId = u.teamId;
        profile.ownTeamName = u.teamName;
        std::vector<FreeDataFields> free;
        if (u.titleItem) {
            free.emplace_back();
            free.back().key = 1013;
            free.back().arg1 = static_cast<std::int32_t>(u.titleItem);
        }
        PutRoomUserTeam(w, profile, u.squad, free, u.formation);
    }
    w.U8(1);
    auto put = [](Bytes& block, int word, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            block[word * 4 + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // The world tour record: wins (word 0), losses (word 2).
    Bytes record(168, 0);
    put(record, 0, u.wins);
    put(record, 2, u.losses);
    w.Raw(record);
    // The multi-play record, or the competition record (all zero here).
    Bytes extra(u.extraSelector ? 36 : 28, 0);
    if (!u.extraSelector)
        for (int word = 0; word < 4; ++word)
            put(extra, word, u.multiRecord[word]);
    w.U8(u.extraSelector).Raw(extra);
    w.U32(u.blessing);
    w.U32(0).U32(0).U32(0).U32(0).U32(0);  // user values 5 to 9
    w.U32(0).U8(u.expeditionRegion);
    if (u.expeditionRegion <= 7)
        w.U32(0).U32(0);
    w.U8(0).U8(0);
    // The world-cup PvP history: u32, u16, five u32 (team, points,
    // strength, two more), u8, the name.
    w.U32(static_cast<std::uint32_t>(u.worldCupHistory.size()));
    for (RoomUser::PvpHistory const& h : u.worldCupHistory)
        w.U32(h.usn).U16(0).U32(h.team).U32(h.points).U32(h.strength).U32(0).U32(0).U8(1).Str(h.name);
    w.U32(u.worldCupLevel).U32(u.worldCupPoints).U8(0);
    // The operator blessings: two words, then eight {active, value} entries.
    std::uint32_t blessings[9][2] = {};
    for (auto const& [entry, value] : u.operatorBlessings)
        if (entry >= 1 && entry <= 8) {
            blessings[entry][0] = 1;
            blessings[entry][1] = value;
        }
    for (auto const& pair : blessings)
        w.U32(pair[0]).U32(pair[1]);
    w.U8(static_cast<std::uint8_t>(u.decks.size()));
    for (auto const& [d, state] : u.decks)
        w.U32(d.kind).U8(d.active).U32(d.id).U8(d.targetMode).U32(d.condition).U32(d.ability1).U32(d.ability2)
            .U32(d.remaining).U8(d.rechargeable).U8(state);
    return OutMessage::Make(48, w.bytes());
}

RoomUser SampleSeatedUser(std::uint8_t seat, std::uint32_t usn, const std::u16string& name)
{
    RoomUser u;
    u.seat = seat;
    u.usn = usn;
    u.csn = usn + 4000;
    u.league = 78;
    u.teamId = 21;
    u.name = name;
    return u;
}

DeckFields SampleRoomDeck(std::uint32_t id, std::uint32_t grade, std::uint32_t condition, std::uint32_t ability1,
                          std::uint32_t ability2, std::uint32_t games, std::uint8_t rechargeable)
{
    DeckFields d;
    d.kind = grade;
    d.active = 1;
    d.id = id;
    d.condition = condition;
    d.ability1 = ability1;
    d.ability2 = ability2;
    d.remaining = games;
    d.rechargeable = rechargeable;
    return d;
}

std::vector<DeckPlayer> SampleRoomSquad(std::uint32_t firstPlayer, const std::uint16_t (&codes)[11], std::int16_t stat)
{
    std::vector<DeckPlayer> squad;
    for (std::uint32_t i = 0; i < 14; ++i) {
        DeckPlayer p;
        p.id = firstPlayer + i;
        p.stat = stat;
        const std::uint16_t code = i < 11 ? codes[i] : i < 13 ? 32 : 33;
        for (int k = 0; k < 4; ++k)
            p.positions[k] = code;
        squad.push_back(p);
    }
    return squad;
}

std::vector<OutMessage> MakeCoopRoom(std::uint32_t localUser, const std::u16string& localName)
{
    RoomUser local = SampleSeatedUser(0, localUser, localName);
    local.league = 0;
    local.squad = SampleRoomSquad(1029, {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30}, 60);
    local.formation = 1;
    RoomUser partner = SampleSeatedUser(1, kCoopPartnerUser, u"최감독");
    partner.league = 0;
    partner.teamValue = kCoopPartnerTeamValue;
    partner.squad = SampleRoomSquad(1101, {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30}, 58);
    partner.squad[12].positions[0] = 36;
    partner.squad[13].positions[0] = 37;
    // Contracts with matches to spare, but for one of the partner's
    // substitutes (10 left: the warning).
    for (RoomUser* u : {&local, &partner})
        for (DeckPlayer& p : u->squad)
            p.contract = 30;
    partner.squad[11].contract = 10;
    partner.formation = 1;
    // A grade-3 card with games left for the partner's 1102.
    CardRecord card;
    card.id = 9101;
    card.playerId = 1102;
    card.grade = 3;
    card.remaining = 5;
    partner.cards.push_back(card);
    RoomUser opponent = SampleSeatedUser(5, kSampleHostUser, u"이감독");
    opponent.squad = SampleRoomSquad(1043, {0, 4, 5, 6, 15, 16, 17, 18, 19, 29, 31}, 62);
    opponent.formation = 3;
    local.teamName = u"박감독 FC";
    partner.teamName = u"최감독 유나이티드";
    opponent.teamName = u"이감독 시티";
    for (RoomUser* u : {&local, &partner, &opponent})
        u->teamId = static_cast<std::uint32_t>(-1);
    std::vector<OutMessage> out {MakeRoomInfo(kSampleRoomNumber, u"협동 경기 한 판", localUser, false, 6)};
    for (RoomUser const* u : {&local, &partner, &opponent}) {
        out.push_back(MakeRoomUserAdd(*u));
        out.push_back(MakeUserState(*u, false));
    }
    return out;
}

OutMessage MakeRoomUserRemove(std::uint32_t usn)
{
    Writer w;
    w.U8(2).U32(usn);
    return OutMessage::Make(48, w.bytes());
}

OutMessage MakeUserState(const RoomUser& u, bool ready, std::uint32_t difficulty)
{
    Writer w;
    w.U32(u.usn).U8(ready ? 1 : 0).U32(u.csn).U32(u.league).U32(u.teamId).U32(1).U8(0).U32(u.teamValue).U8(0).U32(difficulty).U16(0);
    PutCardPool(w, u.cards);
    return OutMessage::Make(52, w.bytes());
}

OutMessage MakeSideTeamUpdate(std::uint8_t teamIndex, std::uint32_t teamId, std::uint32_t reward,
                              const std::vector<std::uint32_t>& players)
{
    std::vector<DeckPlayer> squad;
    for (std::uint32_t id : players) {
        DeckPlayer p;
        p.id = id;
        squad.push_back(p);
    }
    return MakeSideTeamSquad(teamIndex, teamId, reward, squad);
}

OutMessage MakeSideTeamSquad(std::uint8_t teamIndex, std::uint32_t teamId, std::uint32_t reward,
                             const std::vector<DeckPlayer>& squad, std::uint32_t formation)
{
    Writer w;
    w.U8(teamIndex);
    ProfileFields profile;
    profile.teamId = teamId;
    FreeDataFields free;
    free.key = 197;
    free.arg1 = static_cast<std::int32_t>(reward);
    PutRoomUserTeam(w, profile, squad, {free}, formation);
    return OutMessage::Make(56, w.bytes());
}

OutMessage MakeBallList()
{
    Writer w;
    w.U32(1);
    RoomBall(w);
    w.U32(0);
    return OutMessage::Make(55, w.bytes());
}

OutMessage MakeLeaveAnswer() { return OutMessage::Make(44); }

OutMessage MakeKickTakersReply(std::uint32_t usn, const KickTakers& t)
{
    Writer w;
    w.U8(4).U32(usn).U32(t.captain).U32(t.leftCorner).U32(t.rightCorner).U32(t.freeKick).U32(t.penalty);
    for (auto const& [marker, target] : t.markers)
        w.U32(marker).U32(target);
    w.U32(0);
    return OutMessage::Make(64, w.bytes());
}

OutMessage MakeStartPreparation() { return OutMessage::Make(65); }

OutMessage MakeSideTeamData(std::uint32_t usn, std::uint32_t teamId, const std::vector<DeckPlayer>& players)
{
    Writer w;
    w.U32(usn).U32(0);
    ProfileFields profile;
    profile.teamId = teamId;
    PutRoomUserTeam(w, profile, players, {});
    return OutMessage::Make(66, w.bytes());
}

OutMessage MakeMatchCancelled() { return OutMessage::Make(54); }

Responder WithRoomRoad(Responder inner, std::uint32_t localUser, std::u16string localName, std::uint32_t localTeam,
                       std::uint32_t localExperience, std::function<Bytes()> ownTeam, std::uint8_t roomGameType,
                       PlayLeagueDay playLeagueDay)
{
    struct State {
        std::mutex lock;
        int guideOpenings = 0;
        bool seated = false;
        // Moved on to team management (63 sent), and the sides uploaded.
        bool teamManagement = false;
        // The room was made by the user against the computer (52).
        bool computer = false;
        // The last after-match report of the room against the computer,
        // which the result screen's report (80) is answered from.
        std::optional<MatchRecordSummary> played;
        // The result screen is up (its report came) and the room it made,
        // for the messages that seat the user in it again.
        bool resultShown = false;
        // The connection's matches reported today (the daily match-count
        // bonus counts them in free-data record 10008).
        std::int32_t matchesToday = 0;
        // The user's multi-play record, the matches reported counted in:
        // the room's user entry carries it when he is seated again.
        std::uint32_t multiRecord[4] = {};
        std::u16string title;
        std::uint8_t playTime = 0;
        // The game type of the room made (the club league tour's 5).
        std::uint8_t gameType = 0;
        // The automatic match's room as it seated the user (49, 48 x2, 56)
        // in a mode's room: a called-off start seats him in it once
        // more, as the room screen he goes back to starts empty.
        std::vector<OutMessage> seating;
    };
    auto state = std::make_shared<State>();
    RoomUser host {5, kSampleHostUser, 5002, 78, 21, u"이감독", 7, 3};
    // A gold-blessed host with two operator blessings: contracts longer by
    // 3 games, cards cleared.
    host.blessing = 1;
    host.operatorBlessings = {{2, 3}, {7, 0}};
    RoomUser local {0, localUser, localUser, 78, localTeam, localName, 12, 4};
    // Active decks of the sample deck tables: the host's grade b deck is
    // met and its grade a deck not; the user's one grade b deck is met.
    host.decks = {{SampleRoomDeck(301, 9, 1, 1, 2, 5, 0), 1}, {SampleRoomDeck(302, 12, 2, 2, 0, 0xFFFFFFFFu, 1), 0}};
    local.decks = {{SampleRoomDeck(303, 9, 2, 1, 0, 12, 1), 1}};
    // Both users' own teams, as the sample data's team table lines them up:
    // team 20 (players 1029 on) in formation 1 (4-4-2), team 21 (1043 on)
    // in formation 3 (3-5-2).
    local.squad = SampleRoomSquad(1029, {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30}, 60);
    local.formation = 1;
    host.squad = SampleRoomSquad(1043, {0, 4, 5, 6, 15, 16, 17, 18, 19, 29, 31}, 62);
    host.formation = 3;
    // The computer side plays the account's league computer team 21.
    const RoomUser computer = ComputerRoomUser(21, 78);
    const bool homeAway = HomeAwayRoomFromEnvironment();
    const std::uint8_t worldTour = WorldTourRoomFromEnvironment();
    return [inner = std::move(inner), state, host, local, computer, localExperience, ownTeam,
            roomGameType, playLeagueDay, homeAway, worldTour](const InMessage& m,
                                                          const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        std::lock_guard<std::mutex> hold(state->lock);
        // The room's requests as they came, for the checks that decode them
        // on their own (tools/testserver/walks/check_roombodies.py).
        if (state->seated && IsRoomRoadRequest(m.id))
            log("[room] body " + std::to_string(m.id) + ": " + RoomRoadHex(m.fields));
        switch (m.id) {
        case 14:
            if (++state->guideOpenings == 2) {
                out.push_back({MakeAutoMatch(kSampleRoomKey)});
                log("[room] automatic match found: room key " + std::to_string(kSampleRoomKey) + " (73)");
            }
            break;
        case 53: {
            const std::optional<QuickJoin> q = ReadQuickJoin(m.fields);
            // The league's automatic match (its room key), or a club league
            // tour room joined by its number (key 0) with its password when
            // it has one; either is hosted by the sample host, who is ready.
            const ClubLobbyTourRoom* tour = q && q->room == 0 ? FindClubLobbyTourRoom(q->roomNumber) : nullptr;
            if (tour && !tour->password.empty() && tour->password != q->password) {
                log("[room] league tour room " + std::to_string(tour->number) + ": wrong password (53)");
                tour = nullptr;
            } else if (tour && tour->state != kTourRoomWaiting) {
                log("[room] league tour room " + std::to_string(tour->number) + ": not waiting (53)");
                tour = nullptr;
            }
            if (q && (q->room == kSampleRoomKey || tour) && !state->seated) {
                state->seated = true;
                state->gameType = tour ? kTourGameType : roomGameType;
                const std::uint32_t number = tour ? tour->number : kSampleRoomNumber;
                // No option set.
                RoomEntry entry;
                entry.room = number;
                out.push_back({MakeJoinRoomEntered(entry)});
                const std::size_t seatingFrom = out.size();
                out.push_back({MakeRoomInfo(number, tour ? tour->title : u"리그 경기 한 판 어때요?", kSampleHostUser, false, 0,
                                            0, state->gameType)});
                // In a mode's room (the champions league's, the World Cup
                // season's) two of the user's starters come in tired: the
                // mode's team management has something to recover. The
                // modes' matches play each user's tactic block (the
                // season's), here his own team's formation.
                RoomUser seated = local, opposing = host;
                if (state->gameType == 2 || state->gameType == 3) {
                    seated.squad[1].fatigue = kModeRoomFatigue[0];
                    seated.squad[2].fatigue = kModeRoomFatigue[1];
                    seated.tacticFormation = seated.formation;
                    opposing.tacticFormation = opposing.formation;
                }
                out.push_back({MakeRoomUserAdd(opposing)});
                out.push_back({MakeRoomUserAdd(seated)});
                out.push_back({MakeUserState(host, true)});
                // The host's team as the room holds it (eleven starters from
                // 1043 on in formation 3): the room's team management lists
                // them on the opponent's page and the marking popup offers
                // its ten field players.
                out.push_back({MakeSideTeamSquad(host.seat / 5, host.teamId, kSampleSideReward, host.squad,
                                                 host.formation)});
                // The modes' rooms only: their leave picks the mode's lobby
                // from the room's game type, which the room screen has again
                // only from the server. The other rooms' walks go on in the
                // empty room. The host's state (52) is not sent again: the
                // room's first state message asks the popular-team question
                // once more, a box no walk waits for after a called-off start.
                state->seating.clear();
                if (state->gameType == 2 || state->gameType == 3)
                    for (std::size_t i = seatingFrom; i < out.size(); ++i)
                        if (i != seatingFrom + 3)
                            state->seating.push_back(out[i].message);
                if (tour)
                    log("[room] league tour room " + std::to_string(number) + " joined (53): game type " +
                        std::to_string(state->gameType));
                else if (roomGameType != 0)
                    log("[room] the automatic match's room is of game type " + std::to_string(roomGameType));
                log("[room] user seated in room " + std::to_string(number) +
                    ": 46, 49, 48 for users " + std::to_string(host.usn) + " and " + std::to_string(local.usn) +
                    ", 52 (" + ToUtf8(host.name) + " ready), 56 (team " + std::to_string(host.teamId) +
                    ", reward " + std::to_string(kSampleSideReward) + ")");
            }
            break;
        }
        case 51:
            if (auto q = ReadRoomListRequest(m.fields)) {
                log("[room] room list (51): page " + std::to_string(q->page) + ", filter " + std::to_string(q->filter) +
                    ", tab " + std::to_string(q->tab) + "; 45 back" +
                    (q->tab == kPlayOffRoomTab ? " with the final tournament's rooms" : ""));
                out.push_back({q->tab == kPlayOffRoomTab ? MakePlayOffRoomListPage(q->page) : MakeRoomListPage(q->page)});
            } else {
                log("[room] message 51: malformed");
            }
            break;
        case 52:
            if (auto c = ReadCreateRoom(m.fields); c && !state->seated) {
                // The user hosts the room it made; the computer takes the
                // other lead seat.
                state->seated = true;
                state->computer = true;
                state->resultShown = false;
                state->title = c->title;
                state->playTime = c->d;
                // A club league tour room (kind 6) plays a tour match.
                state->gameType = c->b == kTourRoomKind ? kTourGameType : 0;
                RoomUser me = local;
                std::copy(std::begin(state->multiRecord), std::end(state->multiRecord), me.multiRecord);
                RoomEntry entry = ComputerRoomEntry(kComputerRoomNumber);
                if (homeAway) {
                    entry.kind = kHomeAwayRoomKind;
                    log("[room] a home-and-away room (kind " + std::to_string(kHomeAwayRoomKind) + ")");
                }
                out.push_back({MakeJoinRoomEntered(entry)});
                out.push_back({MakeComputerRoomInfo(kComputerRoomNumber, c->title, me.usn, c->d, state->gameType, true,
                                                    worldTour)});
                if (worldTour != 0)
                    log("[room] a World Tour room (world-tour byte " + std::to_string(worldTour) + ")");
                if (state->gameType != 0)
                    log("[room] a club league tour room (kind " + std::to_string(c->b) + "): game type " +
                        std::to_string(state->gameType));
                out.push_back({MakeRoomUserAdd(me)});
                out.push_back({MakeRoomUserAdd(computer)});
                out.push_back({MakeUserState(computer, false, kComputerRoomDifficulty)});
                log("[room] room " + std::to_string(kComputerRoomNumber) + " made against the computer: 46, 49 (difficulty " +
                    std::to_string(kComputerRoomDifficulty) + "), 48 for users " + std::to_string(me.usn) + " and " +
                    std::to_string(static_cast<std::int32_t>(computer.usn)) + " (team " + std::to_string(computer.teamId) +
                    "), 52");
            }
            break;
        case 77:
            if (auto q = ReadLocalNetInfo(m.fields))
                log("[room] message 77: port " + std::to_string(q->port) + ", controller " +
                    std::to_string(q->controller));
            else
                log("[room] message 77: malformed");
            break;
        case 57: {
            Reader r(m.fields);
            std::uint32_t zero = 1;
            if (r.U32(zero) && zero == 0 && r.AtEnd()) {
                log("[room] message 57: ball list");
                out.push_back({MakeBallList()});
            } else {
                log("[room] message 57: malformed");
            }
            break;
        }
        case 58:
            if (auto q = ReadReadyRequest(m.fields)) {
                const std::uint32_t difficulty = state->computer ? kComputerRoomDifficulty : 2;
                log("[room] message 58: ready " + std::to_string(q->ready) + ", team " + std::to_string(q->teamId) +
                    " of league " + std::to_string(q->league));
                if (state->seated && state->teamManagement) {
                    // In team management both sides ready: the start
                    // preparation (65) follows the user's state.
                    out.push_back({MakeUserState(local, q->ready != 0, difficulty)});
                    if (q->ready) {
                        out.push_back({MakeStartPreparation()});
                        log("[room] team management: all ready, start preparation (65)");
                    }
                } else if (state->seated) {
                    out.push_back({MakeUserState(local, q->ready != 0, difficulty)});
                    // Both users ready: the room goes on to team management.
                    if (q->ready) {
                        state->teamManagement = true;
                        out.push_back({MakeLeaveRoom(1, u"")});
                        log("[room] all ready: team management (63)");
                    }
                }
            } else {
                log("[room] message 58: malformed");
            }
            break;
        case 108:
        case 297:
            log("[room] team management: message " + std::to_string(m.id) + (m.fields.empty() ? "" : " (malformed)"));
            break;
        case 68:
            // Outside team management the edits are a stand-alone screen's,
            // which the formation road answers.
            if (!state->teamManagement)
                break;
            if (auto t = ReadKickTakers(m.fields)) {
                // The starters' pairs, and those that name a marking target.
                const auto marking = std::count_if(t->markers.begin(), t->markers.end(),
                                                   [](auto const& pair) { return pair.second != 0; });
                log("[room] message 68/4: captain " + std::to_string(t->captain) + ", penalty " +
                    std::to_string(t->penalty) + ", " + std::to_string(t->markers.size()) + " markers, " +
                    std::to_string(marking) + " marking; 64/4 to the room");
                out.push_back({MakeKickTakersReply(local.usn, *t)});
            } else if (auto a = AnswerTeamEdit(m.fields, local.usn)) {
                log("[room] message 68/" + std::to_string(m.fields[2]) + ": 64 to the room");
                out.push_back({*a});
            } else {
                log("[room] message 68: not read");
            }
            break;
        case 62:
            if (auto e = state->teamManagement ? ReadCoopEntry(m.fields) : std::nullopt)
                log("[room] message 62: co-op entry (flag " + std::to_string(e->flag) + ", " +
                    std::to_string(e->owners.size()) + " players) for the group");
            else
                log("[room] message 62: not read");
            break;
        case 135:
        case 89:
            // Item use elsewhere is another road's.
            if (!state->teamManagement)
                break;
            if (auto a = m.id == 135 ? AnswerRecovery(m.fields) : AnswerItemPool(m.fields)) {
                log("[room] team management: message " + std::to_string(m.id) + " answered");
                out.push_back({*a});
            } else {
                log("[room] message " + std::to_string(m.id) + ": not read");
            }
            break;
        case 65:
            if (state->teamManagement && state->computer) {
                // The computer side has no team data to send: only the
                // user's own comes back.
                log("[room] team upload (65): " + std::to_string(m.fields.size()) + " bytes; 66 for the user's side");
                out.push_back({MakeSideTeamData(local.usn, local.teamId, local.squad)});
            } else if (state->teamManagement) {
                log("[room] team upload (65): " + std::to_string(m.fields.size()) + " bytes; 66 for both sides");
                // The local user's and the host's teams as the room holds them.
                std::vector<DeckPlayer> mine(3), theirs(3);
                const std::uint32_t mineIds[3] = {1043, 1044, 1045}, theirIds[3] = {1044, 1045, 1043};
                const std::uint16_t codes[3] = {0, 12, 32};
                for (int i = 0; i < 3; ++i) {
                    mine[i].id = mineIds[i];
                    theirs[i].id = theirIds[i];
                    for (int k = 0; k < 4; ++k)
                        mine[i].positions[k] = theirs[i].positions[k] = codes[i];
                }
                out.push_back({MakeSideTeamData(local.usn, local.teamId, mine)});
                out.push_back({MakeSideTeamData(host.usn, host.teamId, theirs)});
            }
            break;
        case 66: {
            Reader r(m.fields);
            std::uint8_t one = 0;
            const bool sidesIn = state->teamManagement && r.U8(one) && one == 1 && r.AtEnd();
            if (sidesIn && state->computer) {
                // Nobody to connect: the match starts.
                log("[room] message 66 {1}: the user's side received; ticket event (151), match start (160)");
                // The result screen opens before the match and takes the
                // running event for its gift boxes then.
                out.push_back({MakeTicketEvent()});
                out.push_back({MakeMatchStart(kMatchStartValue)});
            } else if (sidesIn) {
                // No peers to connect here: the match is called off and
                // the room goes on.
                state->teamManagement = false;
                out.push_back({MakeMatchCancelled()});
                for (OutMessage const& again : state->seating)
                    out.push_back({again});
                log("[room] message 66 {1}: both sides received; match cancelled (54)" +
                    std::string(state->seating.empty() ? "" : ", the room again (49, 48 x2, 56)"));
            } else {
                log("[room] message 66: malformed");
            }
            break;
        }
        case 54:
            if (m.fields.empty() && state->seated && state->computer && state->resultShown) {
                // The result screen's leave: answered, and the room goes on
                // with the user back in it (54 kind 0) and its messages
                // once more, the computer not ready.
                state->resultShown = false;
                state->teamManagement = false;
                out.push_back({MakeLeaveAnswer()});
                Writer back;
                back.U8(0).U8(0);
                out.push_back({OutMessage::Make(54, back.bytes())});
                out.push_back({MakeComputerRoomInfo(kComputerRoomNumber, state->title, local.usn, state->playTime,
                                                    state->gameType, true, worldTour)});
                RoomUser again = local;
                std::copy(std::begin(state->multiRecord), std::end(state->multiRecord), again.multiRecord);
                out.push_back({MakeRoomUserAdd(again)});
                out.push_back({MakeRoomUserAdd(computer)});
                out.push_back({MakeUserState(computer, false, kComputerRoomDifficulty)});
                log("[room] message 54 from the result screen: 44, back to room " + std::to_string(kComputerRoomNumber) +
                    " (54 kind 0), 49, 48, 52");
            } else if (m.fields.empty() && state->seated) {
                state->seated = false;
                state->seating.clear();
                state->teamManagement = false;
                state->computer = false;
                log("[room] message 54: leave; answer 44");
                out.push_back({MakeLeaveAnswer()});
            } else {
                log("[room] message 54: malformed or not in a room");
            }
            break;
        case 82:
            // The after-match report of the room's match: recorded.
            if (state->computer) {
                auto report = ReadAfterGameReport(m.fields);
                auto summary = report ? ReadMatchRecordSummary(report->record) : std::nullopt;
                log(summary ? "[room] after-match report (82): " + MatchRecordLine(*summary)
                            : std::string("[room] after-match report (82): not a match record"));
                if (summary) {
                    log("[room] after-match report's performance record: " + PerformanceLine(*summary));
                    log("[room] after-match report's team statistics: " + TeamStatisticsLine(*summary));
                    // The match in the user's multi-play record (the
                    // user's side first): a win, a draw or a loss.
                    const std::uint8_t result = FirstTeamResult(EvaluationFromMatch(*summary));
                    ++state->multiRecord[result == 0 ? 0 : result == 2 ? 1 : 2];
                    log("[room] multi-play record: " + std::to_string(state->multiRecord[0]) + " won, " +
                        std::to_string(state->multiRecord[1]) + " drawn, " + std::to_string(state->multiRecord[2]) +
                        " lost");
                }
                state->played = summary;
            }
            break;
        case 80:
            // The result screen's report: the evaluation of the played
            // match (328), as the after-match report recorded it.
            if (state->computer && state->played && ReadMatchReport(m.fields)) {
                const EvaluationRecord evaluation = EvaluationFromMatch(*state->played);
                state->resultShown = true;
                if (ReadMatchReport(m.fields)->series)
                    log("[room] result report (80) of an online match: the series block came");
                log("[room] result report (80): evaluation (328), " + EvaluationLine(evaluation));
                out.push_back({MakeEvaluation(evaluation)});
                if (homeAway) {
                    // The tie's record, the match just played its second leg.
                    const auto [leg1, leg2] = HomeAwayTie(evaluation, local.usn, computer.usn);
                    out.push_back({MakeTwoLegRecord(leg1, leg2)});
                    const std::uint32_t winner = TwoLegWinner(leg1, leg2);
                    log("[room] home-and-away record (80): leg 1 " + std::to_string(leg1.firstGoals) + ":" +
                        std::to_string(leg1.secondGoals) + ", leg 2 " + std::to_string(leg2.firstGoals) + ":" +
                        std::to_string(leg2.secondGoals) + " (shoot-out " + std::to_string(leg2.firstShootOut) + ":" +
                        std::to_string(leg2.secondShootOut) + "), winner " +
                        (winner == local.usn ? ToUtf8(local.name) : winner == computer.usn ? ToUtf8(computer.name)
                                                                                           : std::string("none")));
                }
                // The user's side is the first (the room's own team).
                if (playLeagueDay)
                    log("[room] league day: " +
                        playLeagueDay(static_cast<std::uint8_t>(evaluation.stats[0][4]),
                                      static_cast<std::uint8_t>(evaluation.stats[1][4])));
                // Then what the result screen shows besides the ratings.
                for (OutMessage& push :
                     ResultPushes(evaluation, false, kRoomWorldTourReward, ownTeam ? ownTeam() : Bytes {}))
                    out.push_back({push});
                log("[room] result pushes: " + ResultPushesLine(evaluation, false, kRoomWorldTourReward));
                // The computer room is made in the multi-play lobby (its 49).
                const Settlement settlement = SettlementOfMatch(evaluation, localExperience, state->computer);
                out.push_back({MakeSettlement(settlement)});
                log("[room] settlement (137): " + SettlementLine(settlement));
                FreeDataFields count;
                count.key = 10008;
                count.arg1 = ++state->matchesToday;
                out.push_back({MakeFreeData(count)});
                log("[room] match count (130): " + std::to_string(count.arg1) + " today");
            } else if (state->computer) {
                log("[room] result report (80): malformed or no match played");
            }
            break;
        case 191: {
            // A gift box opened on the result screen: the won card and
            // what the other two boxes held.
            Reader r(m.fields);
            std::uint8_t nonRoom = 0, kind = 0, box = 0, second = 0;
            if (state->resultShown && r.U8(nonRoom) && r.U8(kind) && r.U8(box) && r.U8(second) && r.AtEnd() &&
                box < 3) {
                log("[room] gift box (191): box " + std::to_string(box) + (second ? ", the second" : ", the first") +
                    "; answer 235 with player " + std::to_string(kGiftBoxPlayer));
                out.push_back({MakeGiftBoxResult(box, kGiftBoxPlayer, kGiftBoxOther1, kGiftBoxOther2)});
                // The won card joins the user's pool, which the result screen's
                // auction and conversion look it up in.
                const CardRecord won = GiftBoxCard(box, kGiftBoxPlayer);
                out.push_back({MakeCardPool({won})});
                log("[room] card pool (223): card " + std::to_string(won.id) + "/" + std::to_string(won.serial) +
                    " of player " + std::to_string(won.playerId));
                // The room's ticket event gives its gift with the box: an
                // item of the catalogue (236), which the screen announces.
                out.push_back({MakeEventReward(kEventRewardItem)});
                log("[room] event reward (236): item " + std::to_string(kEventRewardItem));
            } else {
                log("[room] gift box (191): malformed or no result shown");
            }
            break;
        }
        case 179:
            if (m.fields.empty())
                log("[room] gift box result seen (179)");
            break;
        case 83: {
            Reader r(m.fields);
            std::uint8_t type = 0;
            log(r.U8(type) && r.AtEnd() ? "[room] message 83: game type " + std::to_string(type)
                                        : std::string("[room] message 83: malformed"));
            break;
        }
        case 36: {
            // A chat line of the room: the server's 32 back to the room.
            Reader r(m.fields);
            std::u16string text;
            if (state->seated && r.Str(text) && r.AtEnd()) {
                Writer own;
                own.U32(local.usn).Str(text);
                out.push_back({OutMessage::Make(32, own.bytes())});
                log("[room] chat (36): \"" + ToUtf8(text) + "\"; 32 back");
            } else if (state->seated) {
                log("[room] message 36: malformed");
            }
            break;
        }
        default: break;
        }
        if (inner) {
            std::vector<Answer> more = inner(m, log);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    };
}

}  // namespace ob2test
